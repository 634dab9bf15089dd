/*
 * Locale-free text helpers: trimming, splitting on a delimiter set, byte-wise widening and
 * narrowing, ASCII upper-casing and in-place pattern replacement.
 */
#include "engine/data/text_utils.h"

namespace {

template <class Ch>
bool IsTrimmed(Ch c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

template <class Ch>
void TrimBoth(std::basic_string<Ch>& text) {
  // Scanning the end first bounds the start scan. For "  ab\n", end is 4 and begin is 2, and
  // erasing the tail before the head leaves "ab"; an all-blank text gives 0 and 0 and ends empty.
  size_t end = text.size();
  while (end > 0 && IsTrimmed(text[end - 1])) --end;
  size_t begin = 0;
  while (begin < end && IsTrimmed(text[begin])) ++begin;
  text.erase(end);
  text.erase(0, begin);
}

}  // namespace

void Trim(std::string& text) { TrimBoth(text); }

void TrimW(WString& text) { TrimBoth(text); }

void SplitString(std::string_view text, std::vector<std::string>& pieces, std::string_view delimiters) {
  size_t i = 0;
  while (i < text.size()) {
    // find_first_not_of skips whole delimiter runs, so "a,,b" split on "," gives "a" and "b".
    size_t begin = text.find_first_not_of(delimiters, i);
    if (begin == std::string_view::npos) return;
    size_t end = text.find_first_of(delimiters, begin);
    if (end == std::string_view::npos) end = text.size();
    pieces.emplace_back(text.substr(begin, end - begin));
    i = end;
  }
}

WString Widen(std::string_view text) {
  WString result(text.size(), u'\0');
  // The cast through unsigned char keeps bytes 0x80 to 0xFF from sign-extending into large code
  // units.
  for (size_t i = 0; i < text.size(); ++i) result[i] = static_cast<unsigned char>(text[i]);
  return result;
}

std::string Narrow(WStringView text) {
  std::string result(text.size(), '\0');
  for (size_t i = 0; i < text.size(); ++i) result[i] = text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
  return result;
}

std::string ToUpper(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

void ReplaceWithChar(WString& text, WStringView pattern, char16_t c) {
  if (pattern.empty()) return;
  size_t at = text.find(pattern);
  while (at != WString::npos) {
    text.replace(at, pattern.size(), 1, c);
    // Searching from at + 1 skips the character just written, so "---" with pattern "--" and c '-'
    // becomes "--" and stops.
    at = text.find(pattern, at + 1);
  }
}

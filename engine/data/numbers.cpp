/*
 * Parses and prints numbers with std::from_chars and std::to_chars. These ignore the locale, so
 * "." is the decimal point whatever setlocale chose. The loose parsers skip leading blanks and a
 * "+" and read the longest number at the start. The strict parsers trim both ends and need the
 * whole text to be read.
 */
#include "engine/data/numbers.h"

#include <charconv>
#include <clocale>
#include <climits>
#include <cmath>

// The other categories keep the "C" locale that every C program starts in.
void SetProgramLocale() { setlocale(LC_CTYPE, ""); }

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view SkipBlanks(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  return text.substr(i);
}

std::string_view TrimBlanks(std::string_view text) {
  text = SkipBlanks(text);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// from_chars rejects a leading "+", which atoi and atof accept.
std::string_view SkipPlus(std::string_view text) {
  // "+-5" keeps its "+", so from_chars fails and gives 0, as atoi does. A lone "+" becomes empty.
  if (!text.empty() && text[0] == '+' && (text.size() < 2 || text[1] != '-')) text.remove_prefix(1);
  return text;
}

}  // namespace

int ParseInt(std::string_view text) {
  text = SkipPlus(SkipBlanks(text));
  long long value = 0;
  // On failure, including a value beyond long long, from_chars leaves value at 0. Values beyond
  // int are clamped below: "3000000000" gives INT_MAX.
  std::from_chars(text.data(), text.data() + text.size(), value);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

float ParseFloat(std::string_view text) {
  text = SkipPlus(SkipBlanks(text));
  float value = 0.0f;
  auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // A float out of range also returns 0 here, not infinity.
  if (result.ec != std::errc()) return 0.0f;
  return value;
}

bool TryParseInt(std::string_view text, int& value) {
  text = SkipPlus(TrimBlanks(text));
  int parsed = 0;
  auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // Rejects an empty or all-blank text and trailing characters such as "12x"; value stays as it
  // was.
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
  value = parsed;
  return true;
}

bool TryParseFloat(std::string_view text, float& value) {
  text = SkipPlus(TrimBlanks(text));
  float parsed = 0.0f;
  auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
  value = parsed;
  return true;
}

std::string FloatToText(float value) {
  char buffer[32];
  // The buffer is larger than the longest shortest form of a float, such as "-1.17549435e-38".
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

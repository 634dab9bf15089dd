/*
 * Splits the buffer into lines and appends them to out without clearing it, so entries already in
 * out stay ahead of the new ones.
 */
#include "screens/precache_list.h"

#include "engine/platform/utf.h"

void SplitPrecacheLines(const uint8_t* data, uint32_t size, std::vector<std::string>& out) {
  if (data == nullptr) return;
  const std::string_view text = WithoutUtf8Mark(std::string_view(reinterpret_cast<const char*>(data), size));
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') continue;
    out.emplace_back(text.substr(start, i - start));
    // Skipping the line feed here keeps "a\r\nb\n" at two lines, "a" and "b", rather than adding
    // an empty line between them.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;  // the pair ends one line
    start = i + 1;
  }
}

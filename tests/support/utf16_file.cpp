/*
 * Writes each UTF-16 unit low byte first, after the FF FE mark unless mark is false.
 */
#include "support/utf16_file.h"

#include "engine/platform/utf.h"

std::string Utf16File(const std::u16string& text, bool mark) {
  std::string bytes = mark ? "\xFF\xFE" : "";
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

std::string Utf16File(const std::string& utf8) { return Utf16File(Utf8ToUtf16(utf8)); }

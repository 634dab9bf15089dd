#pragma once
// Player-visible text is UTF-16 on every system: char16_t code units, never
// wchar_t (32 bits here, while the files and saves store 16-bit units).
#include <cstddef>
#include <string>
#include <string_view>

using WString = std::u16string;
using WStringView = std::u16string_view;

// Length of a terminated UTF-16 string; 0 for null.
inline size_t WStrLen(const char16_t* s) {
  return s ? std::char_traits<char16_t>::length(s) : 0;
}

#pragma once

#include <string>

// The bytes of a UTF-16LE text file, as the build writes string files:
// with a byte-order mark unless asked otherwise.
std::string Utf16File(const std::u16string& text, bool mark = true);
// The same from UTF-8 text.
std::string Utf16File(const std::string& utf8);

#pragma once
// UTF-8 <-> UTF-16, used only at the edges where the system speaks UTF-8
// (window title, text input, message box, login name, a string file that an
// editor saved as UTF-8). Malformed input and lone surrogates become U+FFFD.
#include <string>
#include <string_view>

#include "engine/platform/wstring.h"

WString Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(WStringView text);

// Editors on some systems begin a text file with a UTF-8 byte-order mark
// (EF BB BF). It is never part of the text: every reader of a text file
// takes the file's bytes through this, so a file with the mark reads exactly
// as it does without it. (UTF-16 readers also drop their own mark, and read
// a file that begins with the UTF-8 one as UTF-8.)
bool HasUtf8Mark(std::string_view text);
std::string_view WithoutUtf8Mark(std::string_view text);

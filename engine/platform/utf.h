#pragma once
// UTF-8 <-> UTF-16, used only at the edges where the system speaks UTF-8
// (window title, text input, message box, login name). Malformed input and
// lone surrogates become U+FFFD.
#include <string>
#include "engine/platform/wstring.h"

WString Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(WStringView text);

#pragma once
// Number parsing and printing with "." as the decimal point whatever the
// user's locale; the program only ever selects LC_CTYPE.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

// Selects the user's character-type locale and nothing else.
void SetProgramLocale();

// Like atoi/atof: leading blanks, an optional sign, as many digits as there
// are; anything unparsable gives 0. Never reads past the view.
int ParseInt(std::string_view text);
float ParseFloat(std::string_view text);
// Strict forms: true only when the whole (trimmed) text is a number.
bool TryParseInt(std::string_view text, int& value);
bool TryParseFloat(std::string_view text, float& value);
// Shortest text that reads back as the same float, with "." as the point.
std::string FloatToText(float value);

// A sum or product made in 64 bits, held to the 32-bit range.
inline int32_t SaturateToInt32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

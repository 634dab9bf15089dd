#pragma once
// Small text helpers. All are locale-free: upper-casing is ASCII only, and
// widening and narrowing map code units to bytes one to one.
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/wstring.h"

// Removes blanks, tabs, line feeds and carriage returns from both ends.
void Trim(std::string& text);
void TrimW(WString& text);

// Appends every maximal run of non-delimiter characters to pieces, in order;
// empty pieces never occur.
void SplitString(std::string_view text, std::vector<std::string>& pieces, std::string_view delimiters);

// Each byte becomes the code unit of the same value.
WString Widen(std::string_view text);
// Code units below 0x80 become that byte, all others "?".
std::string Narrow(WStringView text);
// An ASCII upper-cased copy; other bytes are kept.
std::string ToUpper(std::string_view text);

// Replaces every occurrence of pattern, left to right and without overlaps,
// by the single character c. An empty pattern changes nothing.
void ReplaceWithChar(WString& text, WStringView pattern, char16_t c);

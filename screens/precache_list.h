#pragma once
// The lines of "precache.txt": one resource name per line, taken exactly as
// written (not trimmed). A line ends at a line feed, a carriage return and
// line feed pair, or a lone carriage return; a last line without an end is
// not taken, and an empty line gives an empty name.
#include <cstdint>
#include <string>
#include <vector>

void SplitPrecacheLines(const uint8_t* data, uint32_t size, std::vector<std::string>& out);

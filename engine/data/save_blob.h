#pragma once
// The content of every save file: a zlib stream of the payload followed by
// the payload's length as a little-endian u32. A base64 text form of the
// whole blob exists behind a switch that the game always leaves off; the two
// forms cannot read each other.
#include <cstdint>
#include <string>
#include <vector>

// The largest payload written or accepted; saved levels are far smaller, and
// a damaged trailer must not turn into a huge allocation.
constexpr uint32_t kMaxSavePayload = 16u << 20;

// False when data is null (with a size), the payload is too large or zlib fails.
bool PackSaveData(const void* data, uint32_t size, bool base64, std::vector<uint8_t>& blob);
// False for a damaged blob: shorter than its trailer, a length above the cap,
// or a stream that does not inflate within that length. A stream that ends
// early gives the bytes it holds (readers check the exact size they need).
bool UnpackSaveData(const std::vector<uint8_t>& blob, bool base64, std::vector<uint8_t>& payload);

// Base64 in lines of 72 characters, each ending in a newline; decoding skips
// everything outside the alphabet.
std::string Base64Encode(const uint8_t* data, size_t size);
std::vector<uint8_t> Base64Decode(const char* text, size_t size);

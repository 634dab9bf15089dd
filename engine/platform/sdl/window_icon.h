#pragma once
// The program's own window icon.
#include <cstdint>

constexpr int WindowIconSide = 32;
extern const uint32_t WindowIconPixels[WindowIconSide * WindowIconSide];

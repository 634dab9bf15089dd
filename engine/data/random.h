#pragma once
// The game's one random generator: the classic linear congruential step with
// results 0..32767. The game's formulas divide by 32767 and rely on that range.
#include <cstdint>

constexpr int kRandMax = 32767;

void SeedRand(uint32_t seed);
int Rand();

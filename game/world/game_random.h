#pragma once
// The game's random numbers: a thin face over the engine's generator (the
// same state, seeded by App at start-up), so that every draw of the game
// comes from one sequence that tests can seed. Nothing calls the C library.
#include <cstdint>

namespace GameRandom {
void Seed(uint32_t seed);
// 0..Max().
int32_t Next();
// The largest value Next gives (32767).
int32_t Max();
// Uniform in 0..n-1; 0 for n of 0 or less. Ranges above Max() + 1 take two
// draws, so that long waits are not cut at 32.767 s.
int32_t Below(int32_t n);
// Uniform in [-range, range].
float Signed(float range);
}  // namespace GameRandom

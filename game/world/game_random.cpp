/*
 * Passes the game's draws to the engine generator and shapes them into integer ranges or signed
 * floats.
 */
#include "game/world/game_random.h"

#include "engine/data/random.h"

namespace GameRandom {

void Seed(uint32_t seed) { SeedRand(seed); }

int32_t Next() { return Rand(); }

int32_t Max() { return kRandMax; }

int32_t Below(int32_t n) {
  if (n <= 0) return 0;
  if (n <= kRandMax + 1) return Rand() % n;
  // For a large n, two 15-bit draws form one value: a high draw of 3 and a low draw of 5 give
  // 98309.
  const int32_t high = Rand();
  return static_cast<int32_t>(((static_cast<uint32_t>(high) << 15) | static_cast<uint32_t>(Rand())) % static_cast<uint32_t>(n));
}

float Signed(float range) {
  const float half = kRandMax / 2.0f;
  return (static_cast<float>(Rand()) - half) / half * range;
}

}  // namespace GameRandom

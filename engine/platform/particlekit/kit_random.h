#pragma once
// The kit's own random numbers (xorshift32), one generator per emitter, so
// that particles never touch the game's sequence and a seed replays exactly.
#include <cstdint>

namespace particlekit {

class KitRandom {
 public:
  explicit KitRandom(uint32_t seed) { Seed(seed); }

  // Mixes the seed so that neighbouring seeds start far apart; never zero,
  // which xorshift cannot leave.
  void Seed(uint32_t seed) {
    uint32_t z = seed + 0x9E3779B9u;
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    z ^= z >> 16;
    state_ = z ? z : 0x6D2B79F5u;
  }

  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }

  // Uniform in [0, 1).
  float Unit() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
  float Between(float lo, float hi) { return lo + (hi - lo) * Unit(); }

 private:
  uint32_t state_ = 1;
};

}  // namespace particlekit

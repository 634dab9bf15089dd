#pragma once
// Inside the kit: the state of one running emitter and the texture slots of
// a file, shared by the file (which makes emitters) and the simulation.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/particlekit/kit_random.h"
#include "engine/platform/particlekit/particle_kit.h"

namespace particlekit {

// One texture of a file; emitters point at the slot, so textures made or
// destroyed after an emitter exists are picked up on its next draw.
struct FileTexture {
  std::string key;
  ITexture* texture = nullptr;
};

struct Particle {
  float x, y;    // kit space, or relative to the emitter when it follows
  float vx, vy;
  float age, life;
  float size;    // start size
  float angle;   // radians
  float spin;    // radians per second
  uint16_t frame;
};

constexpr int kColorTableSize = 256;
// Large steps are cut into pieces of at most this many seconds.
constexpr float kMaxStep = 1.0f / 30.0f;

struct EmitterState {
  EmitterState(const EmitterDesc& d, uint32_t seed) : desc(d), random(seed) {}

  EmitterDesc desc;
  KitRandom random;
  const FileTexture* texture = nullptr;
  IDevice* device = nullptr;
  IVertexBuffer* vertices = nullptr;  // room for every particle's quad
  std::array<uint32_t, kColorTableSize> colors{};  // ARGB over the life fraction
  std::vector<Particle> particles;  // capacity desc.maxParticles, never exceeded
  float matrix[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  float x = 0.0f, y = 0.0f, z = 0.0f;  // where the emitter is now
  bool placed = false;                  // false until the first Move
  float clock = 0.0f;                   // seconds of simulation so far
  float spawnDebt = 0.0f;               // fractional particles owed by the rate
  bool burstDone = false;
  bool switchOn = true;
  float factor = 1.0f;
};

// Fills the colour table from the description's keys.
void BuildColorTable(EmitterState& state);

}  // namespace particlekit

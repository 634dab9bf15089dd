// 50 effects of about 200 live particles each, updated and drawn every frame
// through the kit, its adapters and the renderer, against the same simulation
// written by hand (spawning from a circle, life, gravity, spin, size and
// colour over life) that writes its quads straight into the renderer's batch:
// the ratio is what the kit and its adapters add.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/render/effect_manager.h"
#include "engine/render/renderer.h"
#include "engine/platform/particlekit/kit_random.h"
#include "engine/render/texture_manager.h"

namespace {

constexpr int kEffects = 50;
// 60 frames a second: 16.67 ms, which the kit's Update takes as is and the hand loop takes divided
// by 1000 as seconds.
constexpr float kFrameMs = 1000.0f / 60.0f;

// A rate of 200 a second with a life of 1 s keeps about 200 particles alive, under the cap of 256;
// 50 of them make the 10,000 that main's title names.
const char kSwarm[] = R"([effect]
version = 1
[emitter]
name = swarm
texture = spark
blend = additive
rate = 200
life = 1
max_particles = 256
shape = circle
extent = 20
speed = 20, 80
spread = 180
gravity = 0, 30
size = 6, 12
size_end = 0.3
spin = -90, 90
colors = FFFFFFFF FFFFC040 00FF4000
)";

// The renderer over a device that draws nothing and keeps nothing.
struct Scene {
  Scene() {
    SetGraphicsDeviceFactory(MakeQuietDevice);
    Renderer::Create();
    Renderer::instance->SetAspectMode(2);
    Renderer::instance->Init(false);
    TextureManager::Create();
  }
  // Torn down in the reverse order of the constructor: textures go before the renderer releases
  // its device, and the factory is cleared last.
  ~Scene() {
    delete TextureManager::instance;
    Renderer::instance->ReleaseDevice();
    delete Renderer::instance;
    SetGraphicsDeviceFactory(nullptr);
  }
};

// Everything before the loop is set-up and is not timed; only updating, drawing and flushing the
// 50 effects is.
void Effects(benchmark::State& state) {
  Scene scene;
  EffectManager manager;
  manager.LoadAll();  // no file system: just the device and the kit
  TextIO io(kSwarm);
  particlekit::File* file = manager.library->Load(&io);
  file->CreateTextures();
  manager.effects["swarm"] = file;
  std::vector<std::unique_ptr<Effect>> effects;
  for (int i = 0; i < kEffects; ++i) {
    effects.emplace_back(manager.CreateEffect("swarm"));
    effects.back()->x = static_cast<float>(-600 + (i % 10) * 130);
    effects.back()->y = static_cast<float>(-300 + (i / 10) * 150);
    // 2000 ms is two lifetimes of 1 s, so births and deaths balance before timing starts.
    effects.back()->Update(2000);  // to the steady state
  }
  for (auto _ : state) {
    for (auto& effect : effects) {
      effect->Update(kFrameMs);
      effect->Render();
    }
    // Ending the frame with a flush puts every batched quad through within the timed iteration;
    // the baseline ends its frames the same way.
    Renderer::instance->SetBlendMode(0);
    Renderer::instance->Flush();
  }
  // The live count on each side shows that both reached the same population.
  int live = 0;
  for (auto& effect : effects) live += effect->emitters[0]->ParticleCount();
  state.counters["particles"] = live;
  effects.clear();
}

// ---- The baseline: the swarm's simulation by hand ----

struct HandParticle {
  // Age and life are in seconds; angle and spin are in radians.
  float x, y, vx, vy, age, life, size, angle, spin;
};

struct HandEmitter {
  float x = 0, y = 0;  // kit space: y down
  // Fractional spawns carried from one step to the next.
  float debt = 0;
  std::vector<HandParticle> particles;
  particlekit::KitRandom random{1};
};

// Each of the four 8-bit channels is blended separately and rounded: 0xFF to 0xC0 at t = 0.5 gives
// 255 - 31.5 = 223.5, which rounds to 224.
uint32_t Mix(uint32_t a, uint32_t b, float t) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const float ca = static_cast<float>((a >> shift) & 0xFF), cb = static_cast<float>((b >> shift) & 0xFF);
    out |= static_cast<uint32_t>(std::lround(ca + (cb - ca) * t)) << shift;
  }
  return out;
}

// The swarm's colours (FFFFFFFF, FFFFC040, 00FF4000 at 0, 0.5, 1) over 256 steps of life.
std::vector<uint32_t> SwarmColours() {
  std::vector<uint32_t> table(256);
  for (int i = 0; i < 256; ++i) {
    // Each entry is sampled at the centre of its step: entry 127 has t = 127.5/256, still on the
    // first gradient; entry 128 has t = 128.5/256, on the second.
    const float t = (static_cast<float>(i) + 0.5f) / 256.0f;
    table[i] = t < 0.5f ? Mix(0xFFFFFFFF, 0xFFFFC040, t * 2) : Mix(0xFFFFC040, 0x00FF4000, t * 2 - 1);
  }
  return table;
}

void SpawnHand(HandEmitter& e, float age) {
  constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;
  // 256 is the swarm's max_particles.
  if (e.particles.size() >= 256) return;
  // The square root spreads points evenly over the disc of radius 20 (the extent), rather than
  // crowding them at the centre.
  const float r = 20.0f * std::sqrt(e.random.Unit());
  const float a = e.random.Between(0.0f, 2.0f * std::numbers::pi_v<float>);
  const float direction = (270.0f + e.random.Between(-180.0f, 180.0f)) * kDegrees;
  const float speed = e.random.Between(20.0f, 80.0f);
  HandParticle p{e.x + r * std::cos(a), e.y + r * std::sin(a), std::cos(direction) * speed,
                 std::sin(direction) * speed, age, 1.0f, e.random.Between(6.0f, 12.0f), 0.0f,
                 e.random.Between(-90.0f, 90.0f) * kDegrees};
  // A particle born partway through a step is moved on by the part of the step it has already
  // lived.
  p.x += p.vx * age;
  p.y += p.vy * age;
  e.particles.push_back(p);
}

// Survivors are copied back in place to the front, in their order, and the tail is cut off. At h =
// 1/60, debt grows by 3.33 a step: 3 particles spawn and 0.33 carries over. Their ages are
// h·2.5/3, h·1.5/3 and h·0.5/3, spread evenly over the step.
void StepHand(HandEmitter& e, float h) {
  size_t kept = 0;
  for (HandParticle p : e.particles) {
    p.age += h;
    if (p.age >= p.life) continue;
    p.vy += 30.0f * h;
    p.x += p.vx * h;
    p.y += p.vy * h;
    p.angle += p.spin * h;
    e.particles[kept++] = p;
  }
  e.particles.resize(kept);
  e.debt += 200.0f * h;
  const int count = static_cast<int>(e.debt);
  e.debt -= static_cast<float>(count);
  for (int i = 0; i < count; ++i) SpawnHand(e, h * (static_cast<float>(count - i) - 0.5f) / static_cast<float>(count));
}

// Rotated, shrinking, coloured quads; kit space y down becomes screen y up.
void DrawHand(const HandEmitter& e, const std::vector<uint32_t>& colours, Texture* texture) {
  Renderer* renderer = Renderer::instance;
  renderer->SetTexture(texture);
  renderer->SetBlendMode(BlendAddAlpha);
  size_t next = 0;
  while (next < e.particles.size()) {
    // Particles go out in chunks of at most 512 quads: 2048 vertices and 3072 indices per
    // DrawVertices call.
    const size_t n = std::min<size_t>(512, e.particles.size() - next);
    Vertex* v = renderer->GetVertexBuffer();
    for (size_t i = 0; i < n; ++i, v += 4) {
      const HandParticle& p = e.particles[next + i];
      const float t = p.age / p.life;
      // The size shrinks linearly to 0.3 of its start at the end of life, matching size_end.
      const float half = 0.5f * p.size * (1.0f - 0.7f * t);
      const float c = std::cos(p.angle) * half, s = std::sin(p.angle) * half;
      // The index is clamped so that t close to 1 stays on the last entry.
      const uint32_t colour = colours[std::min(static_cast<int>(t * 256), 255)];
      const float x = p.x, y = -p.y;
      // The corners are rotated by the particle's angle, with c and s already scaled to half the
      // size.
      v[0] = {x - c + s, y + s + c, 0, colour, 0, 0};
      v[1] = {x + c + s, y - s + c, 0, colour, 1, 0};
      v[2] = {x + c - s, y - s - c, 0, colour, 1, 1};
      v[3] = {x - c - s, y + s - c, 0, colour, 0, 1};
    }
    renderer->DrawVertices(static_cast<int>(n * 4), static_cast<int>(n * 6), 0);
    next += n;
  }
}

void HandWrittenIntoTheBatch(benchmark::State& state) {
  Scene scene;
  const std::vector<uint32_t> colours = SwarmColours();
  std::vector<uint32_t> pixels(32 * 32, 0xFFFFFFFF);
  Texture* texture =
      TextureManager::instance->CreateFromPixels("bench_spark", 32, 32, 0, TextureFlag::HasAlpha, pixels.data());
  std::vector<HandEmitter> emitters(kEffects);
  for (int i = 0; i < kEffects; ++i) {
    emitters[i].x = static_cast<float>(-600 + (i % 10) * 130);
    // Rows run downward in kit space, so after DrawHand negates y they land where the Effects case
    // places its rows.
    emitters[i].y = static_cast<float>(300 - (i / 10) * 150);
    emitters[i].random = particlekit::KitRandom(static_cast<uint32_t>(i + 1));
    emitters[i].particles.reserve(256);
    // 60 steps of 1/30 s make the same 2 s as Update(2000).
    for (int k = 0; k < 60; ++k) StepHand(emitters[i], 1.0f / 30.0f);  // to the steady state, as the effects
  }
  const float dt = kFrameMs / 1000.0f;
  for (auto _ : state) {
    for (HandEmitter& e : emitters) {
      StepHand(e, dt);
      DrawHand(e, colours, texture);
    }
    Renderer::instance->SetBlendMode(0);
    Renderer::instance->Flush();
  }
  int live = 0;
  for (const HandEmitter& e : emitters) live += static_cast<int>(e.particles.size());
  state.counters["particles"] = live;
}

BENCHMARK(Effects)->Unit(benchmark::kMicrosecond);
BENCHMARK(HandWrittenIntoTheBatch)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The kit's median thread CPU time per frame must stay at or below 1.3 times the hand loop's.
  return RunComparisons(argc, argv,
                        {{"particles: 50 emitters, 10,000 particles, against the same simulation by hand", "Effects",
                          "HandWrittenIntoTheBatch", 1.3, Measure::ThreadCpu}});
}

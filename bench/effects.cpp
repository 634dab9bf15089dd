// 50 effects of about 200 live particles each, updated and drawn every frame
// through the kit, its adapters and the renderer, against the limit: the same
// number of particles moved and written straight into the renderer's batch.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/render/effect_manager.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_manager.h"

namespace {

constexpr int kEffects = 50;
constexpr int kParticlesPerEffect = 200;
constexpr float kFrameMs = 1000.0f / 60.0f;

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
  ~Scene() {
    delete TextureManager::instance;
    Renderer::instance->ReleaseDevice();
    delete Renderer::instance;
    SetGraphicsDeviceFactory(nullptr);
  }
};

double effectsMicroseconds = 0;
double straightMicroseconds = 0;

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
    effects.back()->Update(2000);  // to the steady state
  }
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (auto& effect : effects) {
      effect->Update(kFrameMs);
      effect->Render();
    }
    Renderer::instance->SetBlendMode(0);
    Renderer::instance->Flush();
  }
  effectsMicroseconds = MicrosecondsPerFrame(std::chrono::steady_clock::now() - start, state.iterations());
  int live = 0;
  for (auto& effect : effects) live += effect->emitters[0]->ParticleCount();
  state.counters["particles"] = live;
  effects.clear();
}

struct Dot {
  float x, y, vx, vy;
};

void StraightIntoTheBatch(benchmark::State& state) {
  Scene scene;
  std::vector<Dot> dots(kEffects * kParticlesPerEffect);
  for (size_t i = 0; i < dots.size(); ++i) {
    dots[i] = {static_cast<float>(i % 1280) - 640, static_cast<float>(i % 800) - 400, 10, -20};
  }
  Renderer* renderer = Renderer::instance;
  const float dt = kFrameMs / 1000.0f;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    size_t next = 0;
    while (next < dots.size()) {
      size_t n = std::min<size_t>(512, dots.size() - next);
      Vertex* v = renderer->GetVertexBuffer();
      for (size_t i = 0; i < n; ++i, v += 4) {
        Dot& d = dots[next + i];
        d.x += d.vx * dt;
        d.y += d.vy * dt;
        v[0] = {d.x - 4, d.y + 4, 0, 0xFFFFFFFF, 0, 0};
        v[1] = {d.x + 4, d.y + 4, 0, 0xFFFFFFFF, 1, 0};
        v[2] = {d.x + 4, d.y - 4, 0, 0xFFFFFFFF, 1, 1};
        v[3] = {d.x - 4, d.y - 4, 0, 0xFFFFFFFF, 0, 1};
      }
      renderer->DrawVertices(static_cast<int>(n * 4), static_cast<int>(n * 6), 0);
      next += n;
    }
  }
  straightMicroseconds = MicrosecondsPerFrame(std::chrono::steady_clock::now() - start, state.iterations());
}

BENCHMARK(Effects)->Unit(benchmark::kMicrosecond);
BENCHMARK(StraightIntoTheBatch)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (straightMicroseconds > 0 && effectsMicroseconds > 0) {
    std::printf("effects: %.1f us per frame, straight into the batch: %.1f us per frame, ratio %.2f\n",
                effectsMicroseconds, straightMicroseconds, effectsMicroseconds / straightMicroseconds);
  }
  return 0;
}

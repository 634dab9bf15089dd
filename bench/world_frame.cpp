// One frame of a busy level, its world tick and its picture, through the
// world, the renderer and a device that keeps nothing: 400 objects, 13
// workers walking their roads and 20 burning effects. Against the limit: a
// plain loop that submits the same quads and runs the same effects.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/data/constants.h"
#include "engine/render/effect_manager.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/texture_manager.h"
#include "game/world/game_data.h"
#include "game/world/level.h"
#include "game/world/road_graph.h"
#include "game/world/world_host.h"

namespace {

constexpr float kFrameMs = 1000.0f / 60.0f;
constexpr int kObjects = 400;
constexpr int kRoads = 100;  // of the objects; never drawn
constexpr int kBurning = 20;

const char kFire[] = R"([effect]
version = 1
[emitter]
name = flames
texture = spark
blend = additive
rate = 60
life = 0.5
max_particles = 64
speed = 20, 40
direction = 90
spread = 20
size = 8, 14
size_end = 0.4
colors = FFFFE080 C0FF8020 00FF2000
)";

class FrameHost : public WorldHost {
 public:
  float FrameMs() const override { return kFrameMs; }
};

void MakeTexture(const char* name, int w, int h) {
  std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4, 0xFF);
  TextureManager::instance->CreateFromPixels(name, w, h, 1, TextureFlag::HasAlpha, pixels.data());
}

// The renderer, textures, the fire effect and a level of 400 objects whose
// workers walk a ring of roads for as long as the benchmark runs.
struct Scene {
  Scene() {
    SetGraphicsDeviceFactory(MakeQuietDevice);
    Renderer::Create();
    Renderer::instance->SetAspectMode(2);
    Renderer::instance->Init(false);
    TextureManager::Create();
    SpriteAtlas::Create();
    effects.LoadAll();
    TextIO io(kFire);
    particlekit::File* file = effects.library->Load(&io);
    file->CreateTextures();
    effects.effects["fire"] = file;
    SetWorldHost(&host);
    Constants::Create(nullptr);
    for (const char* name : {"tree", "rock", "house", "bush"}) MakeTexture(name, 64, 64);
    MakeTexture("w_walk", 256, 512);
    WorkerAnims[0] = {"w_walk", 4, 4, 8, 60};
    BuildLevel();
  }
  ~Scene() {
    LevelInstance.Clear();
    ReleaseMarkers();
    GameData::Clear();
    SetWorldHost(nullptr);
    delete Constants::instance;
    effects.effects.clear();
    delete SpriteAtlas::instance;
    delete TextureManager::instance;
    Renderer::instance->ReleaseDevice();
    delete Renderer::instance;
    SetGraphicsDeviceFactory(nullptr);
  }

  void BuildLevel() {
    Level& level = LevelInstance;
    level.Clear();
    const char* textures[] = {"tree", "rock", "house", "bush"};
    for (int i = 0; i < kObjects; ++i) {
      const auto id = static_cast<uint16_t>(i + 1);
      const float x = static_cast<float>(-600 + (i * 37) % 1200), y = static_cast<float>(-340 + (i * 53) % 680);
      if (i < kRoads) {
        LevelObject* road = level.Objects.Create(id, "", {x, y});
        road->Class = ClassRoad;
        road->ObjID = i == 0 ? 1 : 0;
        road->Links[0] = i + 1 < kRoads ? i + 2 : 1;  // a ring
        auto* node = new RoadNode;
        node->Index = i;
        node->Object = road;
        level.Nodes.push_back(node);
        road->Payload.SetNode(node);
        continue;
      }
      LevelObject* o = level.Objects.Create(id, textures[i % 4], {x, y});
      o->Class = i % 4 == 0 ? ClassResource : ClassPlain;
      if (i % 8 == 1) {  // an animated sheet of 2 x 2 cells with its shadow
        o->Set(FlagShadow | FlagAnimated);
        o->Anim = std::make_unique<SpriteAnim>();
        o->Anim->Columns = o->Anim->Rows = 2;
        o->Anim->FrameMs = 100;
        o->ApplySprite();
      }
      if (i - kRoads < kBurning) o->Set(FlagBurning);
    }
    level.ObjectsFromFile = kObjects;
    level.WorkerLayer = kRoads + 1;
    for (LevelObject* o : level.Objects) {
      o->ResolveLinks();
      if (o->Has(FlagBurning)) o->AttachEffect("fire");
    }
    level.Start();
    for (int n = 0; n < kSavedWorkerCount; ++n) {
      LevelObject* w = level.Workers[static_cast<size_t>(n)];
      WorkerTask& task = *w->Payload.Task();
      // Round and round the ring, long enough never to come home.
      for (int k = 0; k < 30000; ++k) task.WorkPath.push_back((30000 - k + n * 7) % kRoads);
      task.WorkDest = level.GetNodePosition(task.WorkPath.back());
      w->Box.x = task.WorkDest.x;
      w->Box.y = task.WorkDest.y;
      w->Set(FlagBusy);
      w->SetVisible(true);
      w->Anim->Step = 1;
    }
    for (int k = 0; k < 60; ++k) {  // to the steady state of the flames
      level.Update();
      level.Draw();
    }
  }

  EffectManager effects;
  FrameHost host;
};

// The quads of one picture of the level, in its order, as plain records.
struct Quad {
  Texture* texture;
  float corners[4][3];
  float uv[4];
  uint32_t colour;
};

void AddQuad(std::vector<Quad>& quads, const LevelObject& o) {
  Quad q{o.Sprite ? o.Sprite->texture : nullptr, {}, {o.UV[0], o.UV[1], o.UV[2], o.UV[3]}, o.Colour};
  for (int k = 0; k < 4; ++k) {
    q.corners[k][0] = o.Box.x + o.Box.corners[k].x;
    q.corners[k][1] = o.Box.y + o.Box.corners[k].y;
    q.corners[k][2] = 0;
  }
  if (o.Has(FlagShadow) && o.Anim) quads.push_back(q);
  quads.push_back(q);
}

// The limit: what the world draws, taken once as plain quads and effects.
struct PlainFrame {
  PlainFrame() {
    const Level& level = LevelInstance;
    for (size_t i = 0; i < level.Objects.size(); ++i) {
      if (static_cast<int>(i) == level.WorkerLayer) {
        for (const LevelObject* w : level.Workers) AddQuad(quads, *w);
      }
      const LevelObject& o = *level.Objects[i];
      if (o.Class == ClassRoad) continue;
      AddQuad(quads, o);
      if (o.AttachedEffect && o.AttachedEffect->Instance) effects.push_back(o.AttachedEffect->Instance);
    }
  }
  void Draw() {
    Renderer* r = Renderer::instance;
    for (const Quad& q : quads) {
      r->SetTexture(q.texture);
      r->DrawQuadCorners(q.corners[0], q.corners[1], q.corners[2], q.corners[3], q.uv, q.colour);
    }
    for (Effect* e : effects) {
      e->Update(kFrameMs);
      e->Render();
    }
    r->SetBlendMode(0);
    r->Flush();
  }

  std::vector<Quad> quads;
  std::vector<Effect*> effects;
};

// The two are timed frame by frame in turn, so that both see the same load
// of the machine.
void WorldFrameAgainstPlainLoop(benchmark::State& state) {
  Scene scene;
  PlainFrame plain;
  using Clock = std::chrono::steady_clock;
  Clock::duration world{}, limit{};
  const uint32_t drawCalls = Renderer::instance->drawCallCount;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    LevelInstance.Update();
    LevelInstance.Draw();
    Renderer::instance->Flush();
    const Clock::time_point t1 = Clock::now();
    plain.Draw();
    limit += Clock::now() - t1;
    world += t1 - t0;
  }
  state.counters["world_us"] = MicrosecondsPerFrame(world, state.iterations());
  state.counters["plain_us"] = MicrosecondsPerFrame(limit, state.iterations());
  state.counters["quads"] = static_cast<double>(plain.quads.size());
  state.counters["draw_calls"] =
      static_cast<double>(Renderer::instance->drawCallCount - drawCalls) / static_cast<double>(state.iterations()) / 2;
}

BENCHMARK(WorldFrameAgainstPlainLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RunComparisons(argc, argv,
                        {SameCase("world frame: 400 objects, 13 workers, 20 fires against a plain loop of its quads",
                                  "WorldFrameAgainstPlainLoop", "world_us", "plain_us", "us", 1.5)});
}

// A whole level simulated at 100 ms steps from its start to its win: every
// frame the controller's update and drawing (with the world inside them)
// into the recording device, the sites clicked as their workers come free;
// against the same level's world update and drawing alone over as many
// frames (the floor).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/app/app.h"
#include "engine/data/format.h"
#include "engine/platform/null/recording_device.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/texture_manager.h"
#include "game/level/game_logic.h"
#include "game/world/game_data.h"
#include "game/world/level.h"
#include "support/fake_hud.h"

namespace {

constexpr int kTrees = 40;
constexpr float kStepMs = 100.0f;
constexpr int kMostFrames = 20000;

// A road along the bottom with a site and a tree (an objective) every 24
// units, a house of eight workers at its start.
std::string LevelText() {
  std::string text =
      "[Level]\nGameMode=0\nLevelTime=3600\nDeadline=3000\nRedline=2400\nStorageSpace=500\n"
      "[Object]\nID=1\nClass=2\nObjID=101\nPos=(-480,-300)\nSize=(60,50)\n"
      "[Object]\nID=2\nClass=3\nObjID=1\nPos=(-480,-340)\nSize=(8,8)\nLinks=(100)\n";
  for (int i = 0; i < kTrees; ++i) {
    const int road = 100 + i, site = 200 + i, tree = 300 + i;
    const int x = -460 + i * 24;
    const int y = i % 2 == 0 ? -200 : 100;
    text += Format("[Object]\nID=%d\nClass=3\nPos=(%d,-340)\nSize=(8,8)\nLinks=(%d", road, x, site);
    text += i + 1 < kTrees ? Format(",%d)\n", road + 1) : std::string(")\n");
    text += Format("[Object]\nID=%d\nClass=3\nPos=(%d,%d)\nSize=(20,20)\nObjLink=%d\n", site, x, y - 40, tree);
    text += Format("[Object]\nID=%d\nClass=1\nObjID=2\nFlags=o\nPos=(%d,%d)\nSize=(20,30)\n", tree, x, y);
  }
  return text;
}

struct Scene {
  Scene() {
    SetGraphicsDeviceFactory(MakeQuietDevice);
    Renderer::Create()->Init(false);
    TextureManager::Create();
    SpriteAtlas::Create();
    App::Create();
    ObjectRecord& tree = ObjectTable.emplace_back();
    tree.id = 2;
    tree.workTime = 3;
    tree.carry = 1;
    tree.yield[1] = 2;
    BuildingRecord& house = BuildingTable.emplace_back();
    house.id = 101;
    house.kind = BuildingRecord::KindWorkers;
    house.value = 8;
    for (AnimRecord& anim : WorkerAnims) anim = AnimRecord{"worker", 4, 4, 8, 50};
    for (AnimRecord& anim : SpecialWorkerAnims) anim = AnimRecord{"worker", 4, 4, 8, 50};
    BirdAnims.push_back(AnimRecord{"bird_a", 8, 4, 2, 70});
    GameLogicInstance.Attach(&hud);
    text = LevelText();
  }
  ~Scene() {
    GameLogicInstance.Reset();
    GameLogicInstance.Attach(nullptr);
    ReleaseMarkers();
    GameData::Clear();
    App::Destroy();
    delete SpriteAtlas::instance;
    delete TextureManager::instance;
    Renderer::instance->ReleaseDevice();
    delete Renderer::instance;
    SetGraphicsDeviceFactory(nullptr);
  }
  void Start() {
    GameLogic& logic = GameLogicInstance;
    logic.Reset();
    LevelInstance.Load(text.data(), static_cast<uint32_t>(text.size()));
    logic.StartLevel();
    logic.OnBriefingClosed();
    hud.startOverlay = false;
    logic.BeginPlay();
  }
  // The player's clicks: every open site while a worker is free; the sites
  // that took a worker are noted.
  std::vector<uint16_t> ClickOpenSites() {
    GameLogic& logic = GameLogicInstance;
    std::vector<uint16_t> sent;
    for (LevelObject* site : LevelInstance.Objects) {
      if (logic.CountFreeWorkers() == 0) break;
      if (site->Class != ClassRoad || !site->Linked || !site->Linked->Has(FlagPulsing)) continue;
      Click(site);
      if (site->Linked->Has(FlagOrdered)) sent.push_back(site->ID);
    }
    return sent;
  }
  static void Click(LevelObject* site) {
    GameLogicInstance.UpdateHint(site);
    GameLogicInstance.OnObjectClick(site);
  }
  FakeHud hud;
  std::string text;
};

Scene* scene = nullptr;
// The sites each frame of the played level sent a worker to, for the floor.
std::vector<std::vector<uint16_t>> clicks;

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Plays the level from its start to its win, noting the clicks of every
// frame; the milliseconds its frames took.
double PlayWholeLevel() {
  App& app = *App::instance;
  scene->Start();
  clicks.clear();
  double ms = 0;
  while (!GameLogicInstance.ResultComputed && static_cast<int>(clicks.size()) < kMostFrames) {
    clicks.push_back(scene->ClickOpenSites());
    app.lastTime += static_cast<uint32_t>(kStepMs);
    const auto start = std::chrono::steady_clock::now();
    scene->hud.Frame(kStepMs);
    ms += Since(start);
  }
  return ms;
}

void WholeLevel(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(PlayWholeLevel() / 1000.0);
  state.counters["frames"] = static_cast<double>(clicks.size());
}

// The same clicks on the same frames, the work bars driven as the screen
// drives them, and of each frame only the world's own update and drawing.
void WorldAlone(benchmark::State& state) {
  App& app = *App::instance;
  app.frameMs = kStepMs;
  for (auto _ : state) {
    scene->Start();
    Level& level = LevelInstance;
    double ms = 0;
    for (const std::vector<uint16_t>& sent : clicks) {
      for (uint16_t id : sent) Scene::Click(level.FindObject(id));
      app.lastTime += static_cast<uint32_t>(kStepMs);
      const auto start = std::chrono::steady_clock::now();
      level.UpdateVisuals();
      level.GameTime += static_cast<int32_t>(kStepMs);
      level.Update();
      Renderer::instance->BeginScene();
      level.Draw();
      Renderer::instance->EndScene();
      ms += Since(start);
      scene->hud.AdvanceWorkBars(kStepMs);
    }
    state.SetIterationTime(ms / 1000.0);
  }
}

BENCHMARK(WholeLevel)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(WorldAlone)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  Scene built;
  scene = &built;
  PlayWholeLevel();  // the clicks, whichever case runs first
  return RunComparisons(argc, argv,
                        {NoGoal("whole level: 40 trees won through the controller against the world alone",
                                "WholeLevel", "WorldAlone", "the controller's share of a frame, watched for change")});
}

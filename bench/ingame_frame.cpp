// One frame of the in-game screen at play on the first level of the built
// content (the world, the HUD, a work bar and rising texts) drawn through the
// screen, the renderer and the recording device with its log off; against a
// plain loop doing the same work, as the world benchmark's plain loop does:
// the frame's quads, recorded once, submitted through the renderer (their
// texture and blend mode set before each, the caches dropping the repeats),
// and the frame's particle effects advanced and drawn (their particles are
// not among the recorded quads). When a display is there (Xvfb), also whole
// presented ticks through the OpenGL device, for the record.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "bench/bench_support.h"
#include "engine/app/input.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/effect_manager.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_manager.h"
#include "game/level/game_dialogs.h"
#include "game/level/game_logic.h"
#include "game/level/mode_game.h"
#include "game/world/level.h"
#include "game/world/world_host.h"
#include "gui/gui_hint.h"
#include "screens/screen_state.h"
#include "support/app_driver.h"
#include "support/quad_decoder.h"

namespace {

// Boots the program on its menu and plays into the first level: briefing
// closed, opening words read, a work started, two rising texts on their way.
bool PlayFirstLevel(AppDriver& driver) {
  driver.gameDataLoader = &LoadGameData;
  if (!driver.BootOnMenu(3)) return false;
  driver.RunUntilIdle();
  StageNum = 1;
  LevelNum = 1;
  driver.app().SetMode(ModeGameInstance);
  driver.RunUntilIdle();
  ModeGame& screen = ModeGameScreen;
  driver.Key(KeyEscape);
  for (int i = 0; i < 6 && screen.dialogBubble && screen.dialogBubble->visible; ++i) screen.OnCommand(CmdContinue);
  driver.Tick(2);
  driver.ClickAt(0, 0);
  for (const LevelObject* o : LevelInstance.Objects) {
    if (o->Class != ClassRoad || o->ObjLink == 0 || o->Has(FlagHidden)) continue;
    screen.ShowWorkProgress(o->ObjLink, 60, o->Centre());
    screen.ShowResourceGain(2, 1, o->Centre());
    screen.ShowFloatingText(u"+1", o->Centre());
    break;
  }
  driver.Tick(10);
  return driver.Current() == ModeGameInstance;
}

// Every running effect that the frame draws: those of the objects and
// workers in view (roads are never drawn), the world's layer and overlay
// effects, the weather, the end and the top effects.
std::vector<Effect*> FrameEffects() {
  std::vector<Effect*> effects;
  auto add = [&](const ParticleEffect* e) {
    if (e && e->Instance) effects.push_back(e->Instance);
  };
  const Rect view = GetWorldHost().ViewRect();
  for (const LevelObjectList* list : {&LevelInstance.Objects, &LevelInstance.Workers}) {
    for (const LevelObject* o : *list) {
      if (o->Class == ClassRoad) continue;
      const bool drawn = o->Class == ClassFog || o->Has(FlagScreenTiled) || o->IsInRect(view);
      if (!drawn) continue;
      add(o->AttachedEffect.get());
      add(o->ObjParEffect.get());
    }
  }
  for (const ParticleEffectList* list : {&LevelInstance.LayerEffects, &LevelInstance.OverlayEffects,
                                         &GameLogicInstance.WeatherEffects, &GameLogicInstance.EndEffects,
                                         &GameLogicInstance.TopEffects}) {
    for (const auto& e : *list) add(e.get());
  }
  return effects;
}

bool SameQuad(const DrawnQuad& a, const DrawnQuad& b) {
  return a.texture == b.texture && std::memcmp(a.corners, b.corners, sizeof a.corners) == 0;
}

// The screen at play on the recording device, for the length of one case.
struct Scene {
  Scene() : driver(OLVANI_RUN_DIR "/") {
    ok = PlayFirstLevel(driver);
    if (!ok) return;
    driver.DrawFrameInPlace();
    quads = driver.FrameQuads();
    // The particles as they stand after that frame, drawn again alone, are
    // the quads the effects gave it.
    effects = FrameEffects();
    driver.device->ClearLog();
    for (Effect* e : effects) e->Render();
    Renderer::instance->Flush();
    for (const DrawnQuad& particle : driver.FrameQuads()) {
      auto found = std::find_if(quads.begin(), quads.end(), [&](const DrawnQuad& q) { return SameQuad(q, particle); });
      if (found != quads.end()) quads.erase(found);
    }
    driver.device->keepLog = false;
    driver.device->ClearLog();
  }
  AppDriver driver;
  bool ok = false;
  std::vector<DrawnQuad> quads;  // without the particles'
  std::vector<Effect*> effects;
};

// Stand-ins that carry only a device texture, so that the loop binds through
// the renderer exactly what the screen bound.
Texture* TextureOf(std::map<DeviceTexture, std::unique_ptr<Texture>>& made, DeviceTexture handle) {
  if (handle == 0) return nullptr;
  std::unique_ptr<Texture>& t = made[handle];
  if (!t) {
    t = std::make_unique<Texture>();
    t->handle = handle;
  }
  return t.get();
}

// The two are timed frame by frame in turn and run the same effects, so
// that both see the same load of the machine and the same particles.
void InGameFrameAgainstPlainLoop(benchmark::State& state) {
  Scene scene;
  if (!scene.ok) return state.SkipWithError("the first level did not start");
  std::map<DeviceTexture, std::unique_ptr<Texture>> made;
  struct Plain {
    Texture* texture;
    int blend;
    float corners[4][3];
    float uv[4];
    uint32_t colour;
  };
  std::vector<Plain> plain;
  for (const DrawnQuad& q : scene.quads) {
    Plain p{TextureOf(made, q.texture), q.blend, {}, {q.uv.x0, q.uv.y0, q.uv.x1, q.uv.y1}, q.colour};
    for (int k = 0; k < 4; ++k) {
      p.corners[k][0] = q.corners[k].x;
      p.corners[k][1] = q.corners[k].y;
      p.corners[k][2] = q.corners[k].z;
    }
    plain.push_back(p);
  }
  Renderer* r = Renderer::instance;
  const float frameMs = scene.driver.app().frameMs;
  using Clock = std::chrono::steady_clock;
  Clock::duration screen{}, limit{};
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    scene.driver.DrawFrameInPlace();
    const Clock::time_point t1 = Clock::now();
    scene.driver.device->ClearLog();
    r->BeginScene();
    for (const Plain& p : plain) {
      r->SetTexture(p.texture);
      r->SetBlendMode(p.blend);
      r->DrawQuadCorners(p.corners[0], p.corners[1], p.corners[2], p.corners[3], p.uv, p.colour);
    }
    for (Effect* e : scene.effects) {
      e->Update(frameMs);
      e->Render();
    }
    r->SetBlendMode(0);
    r->Flush();
    limit += Clock::now() - t1;
    screen += t1 - t0;
  }
  r->SetTexture(nullptr);  // the stand-ins go before the screen does
  state.counters["screen_us"] = MicrosecondsPerFrame(screen, state.iterations());
  state.counters["plain_us"] = MicrosecondsPerFrame(limit, state.iterations());
  state.counters["quads"] = static_cast<double>(scene.quads.size());
  state.counters["effects"] = static_cast<double>(scene.effects.size());
}

// Whole ticks, presented through OpenGL: the picture really reaches the
// screen (software OpenGL under Xvfb).
void InGameTicksOnOpenGL(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) return state.SkipWithError("needs a display (run under xvfb-run)");
  AppDriver driver(OLVANI_RUN_DIR "/");
  driver.recordingDevice = false;
  if (!driver.OpenWindow(1280, 720)) return state.SkipWithError("no window");
  if (!PlayFirstLevel(driver)) return state.SkipWithError("the first level did not start");
  for (auto _ : state) driver.Tick();
}

BENCHMARK(InGameFrameAgainstPlainLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(InGameTicksOnOpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return RunComparisons(
      argc, argv,
      {SameCase("in-game screen: a frame of level 1-1 at play against its quads and effects in a plain loop",
                "InGameFrameAgainstPlainLoop", "screen_us", "plain_us", "us", 2.0),
       NoGoal("in-game screen: whole ticks presented through software OpenGL", "InGameTicksOnOpenGL", "",
              "Mesa's rasteriser, not the game, sets it", Measure::Rate)});
}

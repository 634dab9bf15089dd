// One frame of the in-game screen at play on the first level of the built
// content (the world, the HUD, a work bar and rising texts) drawn through the
// screen, the renderer and the recording device; against the same frame's
// quads, recorded once, submitted by a plain loop straight to the device, one
// draw per run of texture and blend. Prints frames per second of both and the
// ratio; when a display is there (Xvfb), also whole presented ticks per
// second through the OpenGL device.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/app/input.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/renderer.h"
#include "game/level/game_dialogs.h"
#include "game/level/game_logic.h"
#include "game/level/mode_game.h"
#include "game/world/level.h"
#include "gui/gui_hint.h"
#include "screens/mode_splash.h"
#include "screens/screen_state.h"
#include "support/app_driver.h"
#include "support/quad_decoder.h"

namespace {

constexpr int kFrames = 300;

struct Run {
  double screenFps = 0;
  double rawFps = 0;
  size_t quads = 0;
  size_t rawDraws = 0;
};

// A run of quads drawn with one texture and one blend mode.
struct Batch {
  DeviceTexture texture = 0;
  int blend = 0;
  std::vector<Vertex> vertices;
  std::vector<uint16_t> indices;
};

std::vector<Batch> Batches(const std::vector<DrawnQuad>& quads) {
  std::vector<Batch> batches;
  for (const DrawnQuad& q : quads) {
    if (batches.empty() || batches.back().texture != q.texture || batches.back().blend != q.blend ||
        batches.back().vertices.size() + 4 > 2048) {
      batches.push_back(Batch{q.texture, q.blend, {}, {}});
    }
    Batch& b = batches.back();
    const auto base = static_cast<uint16_t>(b.vertices.size());
    b.vertices.insert(b.vertices.end(), q.corners, q.corners + 4);
    for (uint16_t k : {0, 1, 2, 0, 2, 3}) b.indices.push_back(static_cast<uint16_t>(base + k));
  }
  return batches;
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Boots the program to the first level and plays into it: briefing closed,
// opening words read, a work started, two rising texts on their way.
bool PlayFirstLevel(AppDriver& driver) {
  if (!driver.Boot(ModeSplashInstance, 3)) return false;
  App::instance->gameDataLoader = &LoadGameData;
  if (!driver.TickUntil([&] { return driver.Current() == ModeMenuInstance; })) return false;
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

Run MeasureOn(bool gl) {
  Run run;
  {
    AppDriver driver(OLVANI_RUN_DIR "/");
    driver.recordingDevice = !gl;
    if (PlayFirstLevel(driver)) {
      GraphicsDevice* device = Renderer::instance->GetGraphicsDevice();
      auto start = std::chrono::steady_clock::now();
      if (gl) {
        // Whole ticks, presented: the picture really reaches the screen.
        driver.Tick(kFrames);
        run.screenFps = kFrames / Seconds(start);
        return run;
      }
      // The drawing of the frame: the world, the HUD and the pop-ups.
      for (int f = 0; f < kFrames; ++f) driver.DrawFrameInPlace();
      run.screenFps = kFrames / Seconds(start);
      const std::vector<DrawnQuad> quads = driver.FrameQuads();
      const std::vector<Batch> batches = Batches(quads);
      run.quads = quads.size();
      run.rawDraws = batches.size();
      start = std::chrono::steady_clock::now();
      for (int f = 0; f < kFrames; ++f) {
        static_cast<RecordingDevice*>(device)->ClearLog();
        device->BeginScene();
        for (const Batch& b : batches) {
          device->SetTexture(b.texture);
          device->SetBlendMode(b.blend);
          device->DrawIndexed(0, static_cast<int>(b.vertices.size()), b.vertices.data(),
                              static_cast<int>(b.indices.size()), b.indices.data());
        }
      }
      run.rawFps = kFrames / Seconds(start);
    }
  }
  return run;
}

Run Measure(bool gl) {
  if (!gl) return MeasureOn(false);
  if (!std::getenv("DISPLAY") || !InitVideo()) return Run{};
  Run run;
  if (CreateMainWindow(1280, 720, false, false)) {
    run = MeasureOn(true);
    DestroyMainWindow();
  }
  QuitVideo();
  return run;
}

void Print(const char* device, const Run& run) {
  if (run.screenFps <= 0) {
    std::printf("%s: not measured\n", device);
    return;
  }
  if (run.rawFps <= 0) {
    std::printf("%s: whole ticks of the in-game screen %.0f frames/s\n", device, run.screenFps);
    return;
  }
  std::printf("%s: the in-game screen %.0f frames/s, the raw loop of its %zu quads (%zu draws) %.0f frames/s, "
              "ratio %.2f (goal <= 1.5)\n",
              device, run.screenFps, run.quads, run.rawDraws, run.rawFps, run.rawFps / run.screenFps);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Print("recording device", Measure(false));
  Print("OpenGL device", Measure(true));
  return 0;
}

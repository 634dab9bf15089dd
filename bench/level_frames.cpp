// The worst frame of play: every shipped level entered on the in-game screen
// of the program (headless, on the recording device), its briefing closed,
// and its first minute played by the test player in frames of 100 ms; the
// figure is the main thread's CPU time of the slowest frame of all levels,
// from the click that closes the briefing on. Loading belongs behind the
// briefing: a picture decoded the first time it shows costs a frame of
// several milliseconds. Between levels the screen's textures are unloaded
// as the game unloads them when it goes on to the next level.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/bench_support.h"
#include "engine/render/texture_manager.h"
#include "game/level/mode_game.h"
#include "game/world/level.h"
#include "screens/screen_state.h"
#include "support/app_driver.h"
#include "support/level_player.h"

namespace {

constexpr int kFramesOfAMinute = 600;  // of 100 ms

// Every shipped level: stage x 100 + level.
constexpr int kShipped[] = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111,  //
                            201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211,  //
                            301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 311,  //
                            401, 402, 403, 404, 405, 406, 407, 408, 409, 410, 411};

void WorstFrameOfPlay(benchmark::State& state) {
  AppDriver driver(OLVANI_RUN_DIR "/");
  driver.gameDataLoader = &LoadGameData;
  if (!driver.BootOnMenu()) return state.SkipWithError("the program did not start");
  driver.RunUntilIdle();
  driver.tickMs = 100;
  double worst = 0;
  int worstLevel = 0;
  for (auto _ : state) {
    for (int shipped : kShipped) {
      TextureManager::instance->UnloadGroup();
      StageNum = shipped / 100;
      LevelNum = shipped % 100;
      driver.app().SetMode(ModeGameInstance);
      driver.RunUntilIdle();
      if (driver.Current() != ModeGameInstance) return state.SkipWithError("a level did not start");
      driver.worstFrameCpuMs = 0;
      PlayOnScreen(driver, kFramesOfAMinute);
      if (driver.worstFrameCpuMs > worst) worst = driver.worstFrameCpuMs, worstLevel = shipped;
    }
  }
  state.counters["worst_frame_ms"] = worst;
  state.counters["worst_level"] = worstLevel;
}

BENCHMARK(WorstFrameOfPlay)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return RunComparisons(argc, argv,
                        {{"play: the worst frame's main-thread CPU in the first minute of every shipped level",
                          "WorstFrameOfPlay", "", 4.0, Measure::Counter, "worst_frame_ms", "ms"}});
}

// Start-up with the shipped content, from nothing to the first drawn frame
// of the main menu, in the program's own order: the window and the graphics
// device, the shared resources (game data, texts, fonts) on the splash
// screen's second frame, and the precache of every sound and listed texture
// up to the menu. The splash pictures' fixed 1200 ms are design, not cost:
// each tick moves the clock on by a further 100 ms, so they pass in a few
// frames and are reported apart. The floor is reading every file of the same
// content tree into memory. Needs a display (Xvfb) and the built content.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/app/app.h"
#include "engine/data/player_profiles.h"
#include "engine/platform/platform.h"
#include "engine/platform/save_files.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/renderer.h"
#include "screens/mode_splash.h"
#include "screens/screen_state.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The real clock, plus 100 ms for every tick run so far.
uint32_t skipped = 0;
uint32_t SkippingClock() {
  static const Clock::time_point zero = Clock::now();
  return static_cast<uint32_t>(MsSince(zero)) + skipped;
}

std::string RunFolder() { return GetExecutableFolder() + "../run/"; }

// A save folder of the benchmark's own, so that no player's saves are touched.
class TempSaves {
 public:
  TempSaves() {
    char pattern[] = "/tmp/olvani-bench-startup-XXXXXX";
    if (mkdtemp(pattern)) folder = std::string(pattern) + "/";
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    InitSaveFolder("Kestrune\\Olvani");
  }
  ~TempSaves() {
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }
  std::string folder;
};

struct Phases {
  double window = 0, resources = 0, pictures = 0, precache = 0;
  double residentMiB = 0, textureMiB = 0;  // in the menu's first frame
  bool ok = false;
};

constexpr double kMiB = 1024.0 * 1024.0;

// The process's resident size, from /proc.
double ResidentMiB() {
  long pages = 0, resident = 0;
  if (FILE* statm = fopen("/proc/self/statm", "r")) {
    if (fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    fclose(statm);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / kMiB;
}

// One whole start-up, ended in the main menu's first frame, then shut down.
Phases StartToMenu() {
  Phases p;
  TempSaves saves;
  Clock::time_point start = Clock::now();
  if (!InitVideo()) return p;
  SetTimeSource(&SkippingClock);
  App* app = App::Create();
  app->Init();
  PlayerProfiles::instance->settings.flags &= ~SettingFullScreen;
  Renderer::instance->SetAspectMode(3);
  bool ok = CreateMainWindow(1280, 720, false, false) && app->InitGraphics();
  if (ok) {
    app->SetMode(ModeSplashInstance);
    app->ResetTimer();
    p.window = MsSince(start);
    auto* splash = static_cast<ModeSplash*>(ModeSplashInstance);
    int ticks = 0;
    for (; app->current != ModeMenuInstance && ticks < 5000; ++ticks) {
      const bool loading = splash->frameCount == 1;
      const bool waiting = !splash->precacheOn;
      start = Clock::now();
      skipped += 100;
      if (!app->Tick()) break;
      const double ms = MsSince(start);
      if (loading) p.resources += ms;
      else if (waiting) p.pictures += ms;
      else p.precache += ms;
    }
    p.ok = app->current == ModeMenuInstance;
    p.residentMiB = ResidentMiB();
    p.textureMiB = static_cast<double>(Renderer::instance->GetGraphicsDevice()->GetTextureBytes()) / kMiB;
  }
  app->Shutdown();
  App::Destroy();
  SetTimeSource(nullptr);
  DestroyMainWindow();
  QuitVideo();
  return p;
}

void BM_StartupToMenu(benchmark::State& state) {
  if (!getenv("DISPLAY")) {
    state.SkipWithError("needs a display (run under xvfb-run)");
    return;
  }
  const std::string saved = std::filesystem::current_path().string();
  std::filesystem::current_path(RunFolder());
  Phases sum;
  int runs = 0;
  double residentMiB = 0, textureMiB = 0;
  for (auto _ : state) {
    Phases p = StartToMenu();
    if (!p.ok) {
      state.SkipWithError("the program did not reach the main menu");
      break;
    }
    sum.window += p.window;
    sum.resources += p.resources;
    sum.pictures += p.pictures;
    sum.precache += p.precache;
    residentMiB = std::max(residentMiB, p.residentMiB);
    textureMiB = std::max(textureMiB, p.textureMiB);
    ++runs;
  }
  std::filesystem::current_path(saved);
  if (runs == 0) return;
  state.counters["window_device_ms"] = sum.window / runs;
  state.counters["resources_ms"] = sum.resources / runs;
  state.counters["pictures_ms"] = sum.pictures / runs;
  state.counters["precache_ms"] = sum.precache / runs;
  state.counters["resident_mib"] = residentMiB;
  state.counters["texture_mib"] = textureMiB;
}
BENCHMARK(BM_StartupToMenu)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The floor: every file of the content tree read into memory.
void BM_BaselineReadContent(benchmark::State& state) {
  std::vector<std::string> paths;
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(RunFolder() + "content/", error))
    if (entry.is_regular_file()) paths.push_back(entry.path().string());
  if (paths.empty()) state.SkipWithError("no built content");
  for (auto _ : state) {
    size_t bytes = 0;
    for (const std::string& path : paths) {
      std::ifstream file(path, std::ios::binary);
      std::vector<char> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
      bytes += data.size();
      benchmark::DoNotOptimize(data.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
  }
}
BENCHMARK(BM_BaselineReadContent)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return RunComparisons(
      argc, argv,
      {{"start-up to the menu's first frame against reading the content files", "BM_StartupToMenu",
        "BM_BaselineReadContent", 0},
       {"memory: every engine texture after start-up", "BM_StartupToMenu", "", 64, Measure::Counter, "texture_mib",
        "MiB"},
       {"memory: resident size after start-up", "BM_StartupToMenu", "", 0, Measure::Counter, "resident_mib", "MiB"}});
}

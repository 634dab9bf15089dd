// Start-up with the shipped content, from nothing to the first drawn frame
// of the main menu, in the program's own order: the graphics device, the
// shared resources (game data, texts, fonts) on the splash screen's second
// frame, and the precache of every sound and listed texture up to the menu.
// The splash pictures' fixed 1200 ms are design, not cost: each tick moves
// the clock on by a further 100 ms, so they pass in a few frames, and their
// frames are left out of the figures (reported apart). The goal is set on
// the start-up of the game's own work, headless on the recording device;
// through a window and software OpenGL, Mesa's rasteriser adds most of the
// time (every frame drawn, every texture made), which is shown beside it.
// The floor is reading every file of the same content tree into memory and
// decoding what start-up shows with the libraries alone: every picture that
// has a texture by the menu's first frame, and every sound, which start-up
// decodes whole. Beside them, the memory of start-up and inside the largest
// shipped level. Needs a display (Xvfb) and the built content.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/plain_decode.h"
#include "engine/app/app.h"
#include "engine/data/vfs.h"
#include "engine/data/player_profiles.h"
#include "engine/platform/platform.h"
#include "engine/platform/save_files.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_manager.h"
#include "game/level/game_logic.h"
#include "game/level/mode_game.h"
#include "game/world/level.h"
#include "screens/mode_splash.h"
#include "screens/screen_state.h"
#include "support/app_driver.h"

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

void AddTimes(Phases& sum, const Phases& p) {
  sum.window += p.window;
  sum.resources += p.resources;
  sum.pictures += p.pictures;
  sum.precache += p.precache;
}

// Each phase's mean over the runs, in ms; the first phase under the name given.
void SetTimeCounters(benchmark::State& state, const Phases& sum, int runs, const char* windowName) {
  state.counters[windowName] = sum.window / runs;
  state.counters["resources_ms"] = sum.resources / runs;
  state.counters["pictures_ms"] = sum.pictures / runs;
  state.counters["precache_ms"] = sum.precache / runs;
}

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

// One whole start-up, ended in the main menu's first frame, then shut down;
// atMenu, when given, runs in the menu before the shut-down.
Phases StartToMenu(const std::function<void()>& atMenu = nullptr) {
  Phases p;
  TempSaves saves;
  Clock::time_point start = Clock::now();
  if (!InitVideo()) return p;
  SetTimeSource(&SkippingClock);
  App* app = App::Create();
  app->gameDataLoader = &LoadGameData;  // as the entry point installs it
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
    if (p.ok && atMenu) atMenu();
  }
  app->Shutdown();
  App::Destroy();
  SetTimeSource(nullptr);
  DestroyMainWindow();
  QuitVideo();
  return p;
}

// The same start-up headless: the App driver's recording device and its
// clock, which each tick moves on by 100 ms; the splash screen's loader
// thread is waited for, as a tick of the window would wait on its frames.
Phases StartHeadless() {
  Phases p;
  Clock::time_point start = Clock::now();
  AppDriver driver(RunFolder());
  driver.gameDataLoader = &LoadGameData;
  driver.tickMs = 100;
  if (!driver.Boot(ModeSplashInstance, 3)) return p;
  p.window = MsSince(start);
  auto* splash = static_cast<ModeSplash*>(ModeSplashInstance);
  for (int ticks = 0; driver.Current() != ModeMenuInstance && ticks < 5000; ++ticks) {
    const bool loading = splash->frameCount == 1;
    const bool waiting = !splash->precacheOn;
    start = Clock::now();
    if (!driver.Tick()) break;
    const double ms = MsSince(start);
    if (loading) p.resources += ms;
    else if (waiting) p.pictures += ms;
    else p.precache += ms;
  }
  p.ok = driver.Current() == ModeMenuInstance;
  p.residentMiB = ResidentMiB();
  return p;
}

// Runs in the run folder, whose "content/" the program reads.
class InRunFolder {
 public:
  InRunFolder() : saved_(std::filesystem::current_path().string()) { std::filesystem::current_path(RunFolder()); }
  ~InRunFolder() { std::filesystem::current_path(saved_); }

 private:
  std::string saved_;
};

void BM_StartupToMenu(benchmark::State& state) {
  if (!getenv("DISPLAY")) return state.SkipWithError("needs a display (run under xvfb-run)");
  InRunFolder here;
  Phases sum;
  int runs = 0;
  double residentMiB = 0, textureMiB = 0;
  for (auto _ : state) {
    Phases p = StartToMenu();
    if (!p.ok) {
      state.SkipWithError("the program did not reach the main menu");
      break;
    }
    state.SetIterationTime((p.window + p.resources + p.precache) / 1000.0);
    AddTimes(sum, p);
    residentMiB = std::max(residentMiB, p.residentMiB);
    textureMiB = std::max(textureMiB, p.textureMiB);
    ++runs;
  }
  if (runs == 0) return;
  SetTimeCounters(state, sum, runs, "window_device_ms");
  state.counters["resident_mib"] = residentMiB;
  state.counters["texture_mib"] = textureMiB;
}
BENCHMARK(BM_StartupToMenu)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_StartupToMenuHeadless(benchmark::State& state) {
  Phases sum;
  int runs = 0;
  for (auto _ : state) {
    const Phases p = StartHeadless();
    if (!p.ok) {
      state.SkipWithError("the program did not reach the main menu");
      break;
    }
    state.SetIterationTime((p.window + p.resources + p.precache) / 1000.0);
    AddTimes(sum, p);
    ++runs;
  }
  if (runs == 0) return;
  SetTimeCounters(state, sum, runs, "device_ms");
}
BENCHMARK(BM_StartupToMenuHeadless)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// The shipped level of the most objects, and its stage and level numbers.
bool LargestLevel(int& stage, int& level, int& objects) {
  objects = -1;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(RunFolder() + "content/levels/", error)) {
    int s = 0, l = 0;
    if (sscanf(entry.path().filename().c_str(), "lvl_%d_%d.dat", &s, &l) != 2) continue;
    std::ifstream file(entry.path());
    int count = 0;
    for (std::string line; std::getline(file, line);) count += line.rfind("[Object]", 0) == 0;
    if (count > objects) stage = s, level = l, objects = count;
  }
  return objects > 0;
}

// The memory inside the largest level: started as the map starts it, its
// briefing closed and a few seconds played.
void BM_InsideTheLargestLevel(benchmark::State& state) {
  if (!getenv("DISPLAY")) return state.SkipWithError("needs a display (run under xvfb-run)");
  int stage = 0, level = 0, objects = 0;
  if (!LargestLevel(stage, level, objects)) return state.SkipWithError("no built levels");
  InRunFolder here;
  double residentMiB = 0, textureMiB = 0;
  bool played = false;
  for (auto _ : state) {
    StartToMenu([&] {
      App* app = App::instance;
      StageNum = stage;
      LevelNum = level;
      app->SetMode(ModeGameInstance);
      for (int tick = 0; tick < 50 && app->Tick(); ++tick) skipped += 100;
      GameLogicInstance.OnBriefingClosed();
      for (int tick = 0; tick < 50 && app->Tick(); ++tick) skipped += 100;
      played = app->current == ModeGameInstance;
      residentMiB = std::max(residentMiB, ResidentMiB());
      textureMiB = std::max(textureMiB,
                            static_cast<double>(Renderer::instance->GetGraphicsDevice()->GetTextureBytes()) / kMiB);
    });
  }
  if (!played) return state.SkipWithError("the largest level did not start");
  state.counters["objects"] = objects;
  state.counters["resident_mib"] = residentMiB;
  state.counters["texture_mib"] = textureMiB;
}
BENCHMARK(BM_InsideTheLargestLevel)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// What start-up shows: every picture file whose texture exists in the menu
// (a packed "_name_comp" variant counts for its plain name), found by one
// start-up before the cases run.
std::vector<std::string> shownPictures;

std::string TextureNameOf(std::string base) {
  if (base.size() > 6 && base.front() == '_' && base.compare(base.size() - 5, 5, "_comp") == 0)
    return base.substr(1, base.size() - 6);
  return base;
}

void FindShownPictures() {
  InRunFolder here;
  StartToMenu([] {
    for (const char* extension : {".png", ".jpg", ".jpa", ".bp4"}) {
      for (VfsEntry* entry : Vfs::instance->ListFiles("", extension)) {
        const std::string base = entry->baseName.substr(0, entry->baseName.size() - 4);
        if (TextureManager::instance->Find(TextureNameOf(base).c_str())) shownPictures.push_back(entry->path);
      }
    }
  });
}

std::vector<char> ReadWhole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<char>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void DecodePicture(const std::string& path, const std::vector<char>& bytes, std::vector<uint8_t>& out) {
  const std::vector<uint8_t> data(bytes.begin(), bytes.end());
  const std::string extension = std::filesystem::path(path).extension().string();
  if (extension == ".png") PlainPng(data, out);
  if (extension == ".jpg") PlainJpeg(data.data(), data.size(), out);
  if (extension == ".jpa") PlainJpa(data, out);
  if (extension == ".bp4" && data.size() > 12) out.assign(data.begin() + 12, data.end());
}

// Every sample of the sound, into memory.
void DecodeSound(const std::string& path, std::vector<char>& pcm) {
  OggVorbis_File vf;
  if (ov_fopen(path.c_str(), &vf) != 0) return;
  pcm.resize(static_cast<size_t>(std::max<ogg_int64_t>(ov_pcm_total(&vf, -1), 0)) * 4 + 4096);
  size_t done = 0;
  int section = 0;
  for (long got; done < pcm.size() && (got = ov_read(&vf, pcm.data() + done, static_cast<int>(pcm.size() - done), 0, 2,
                                                      1, &section)) > 0;) {
    done += static_cast<size_t>(got);
  }
  ov_clear(&vf);
}

// The floor: every file of the content tree read into memory, the pictures
// start-up shows decoded, every sound decoded whole.
void BM_BaselineReadAndDecode(benchmark::State& state) {
  std::vector<std::string> paths;
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(RunFolder() + "content/", error))
    if (entry.is_regular_file()) paths.push_back(entry.path().string());
  if (paths.empty() || shownPictures.empty()) return state.SkipWithError("no built content");
  const std::string root = RunFolder();
  std::vector<uint8_t> pixels;
  std::vector<char> pcm;
  for (auto _ : state) {
    size_t bytes = 0;
    for (const std::string& path : paths) {
      const std::vector<char> data = ReadWhole(path);
      bytes += data.size();
      benchmark::DoNotOptimize(data.data());
    }
    for (const std::string& picture : shownPictures) {
      const std::string path = root + picture;
      DecodePicture(path, ReadWhole(path), pixels);
      benchmark::DoNotOptimize(pixels.data());
    }
    for (const std::string& path : paths) {
      if (path.find("/content/sounds/") == std::string::npos || path.size() < 4 ||
          path.compare(path.size() - 4, 4, ".ogg") != 0)
        continue;
      DecodeSound(path, pcm);
      benchmark::DoNotOptimize(pcm.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["pictures"] = static_cast<double>(shownPictures.size());
  }
}
BENCHMARK(BM_BaselineReadAndDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (getenv("DISPLAY")) FindShownPictures();
  return RunComparisons(
      argc, argv,
      {{"start-up to the menu, headless, splash pictures' frames left out, against reading and decoding what it "
        "shows",
        "BM_StartupToMenuHeadless", "BM_BaselineReadAndDecode", 1.5},
       NoGoal("start-up to the menu through software OpenGL, splash pictures' frames left out, against the same",
              "BM_StartupToMenu", "BM_BaselineReadAndDecode", "Mesa's rasteriser draws most of it"),
       NoGoal("memory: every engine texture after start-up", "BM_StartupToMenu", "", "a figure to watch",
              Measure::Counter, "texture_mib", "MiB"),
       NoGoal("memory: resident size after start-up", "BM_StartupToMenu", "", "a figure to watch", Measure::Counter,
              "resident_mib", "MiB"),
       NoGoal("memory: every engine texture inside the largest level", "BM_InsideTheLargestLevel", "",
              "a figure to watch", Measure::Counter, "texture_mib", "MiB"),
       NoGoal("memory: resident size inside the largest level", "BM_InsideTheLargestLevel", "", "a figure to watch",
              Measure::Counter, "resident_mib", "MiB")});
}

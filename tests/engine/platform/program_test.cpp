// The program's run from the entry point, each in a child process of its own
// (the run changes the working folder and makes the process-wide services):
// whatever way the start-up ends, it leaves nothing running or held.
#include "engine/platform/program.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/app/app.h"
#include "engine/data/player_profiles.h"
#include "engine/data/vfs.h"
#include "engine/platform/null/recording_device.h"
#include "engine/platform/platform.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_manager.h"
#include "engine/sound/sound_manager.h"
#include "support/temp_folder.h"

namespace {

GraphicsDevice* MakeFailingDevice() {
  RecordingDevice* device = new RecordingDevice(1280, 800);
  device->failCreateDevice = true;
  return device;
}

GraphicsDevice* MakeWorkingDevice() { return new RecordingDevice(1280, 800); }

// A first screen that ends the program as it is entered, or at its first update.
class QuittingScreen : public Mode {
 public:
  explicit QuittingScreen(bool onEnter) : onEnter_(onEnter) {}
  void Enter() override {
    Mode::Enter();
    if (onEnter_) App::instance->quit = true;
  }
  void Update() override { App::instance->quit = true; }

 private:
  bool onEnter_;
};

// What a run left behind, by name; empty when it cleaned up.
std::string Leftovers(const std::string& lockPath) {
  std::string left;
  auto note = [&left](bool there, const char* what) {
    if (there) left += std::string(what) + " ";
  };
  note(App::instance, "app");
  note(PlayerProfiles::instance, "profiles");
  note(Vfs::instance, "vfs");
  note(Renderer::instance, "renderer");
  note(TextureManager::instance, "textures");
  note(SoundManager::instance, "sound");
  note(GetMainWindow() != nullptr, "window");
  const int lock = LockFileExclusive(lockPath);
  note(lock < 0, "lock");
  UnlockFile(lock);
  return left;
}

// Runs the program in a fresh folder; what was wrong, or empty.
std::string RunInFolder(GraphicsDeviceFactory device, Mode* firstScreen, int expected) {
  TempFolder folder;
  folder.Write("content/readme.txt", "a content folder keeps the run here");
  setenv("XDG_DATA_HOME", (folder.path() + "data").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", folder.path().c_str(), 1);
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (chdir(folder.path().c_str()) != 0) return "cannot enter the folder";
  SetGraphicsDeviceFactory(device);
  char name[] = "olvani";
  char* argv[] = {name, nullptr};
  const int code = RunProgram(1, argv, firstScreen);
  const std::string left = Leftovers(folder.path() + "data/Kestrune/Olvani/Olvani.lock");
  const bool saved = FileExists(folder.path() + "data/Kestrune/Olvani/Settings.sav");
  if (code == expected && left.empty() && saved) return "";
  return "exit code " + std::to_string(code) + ", left: " + left + (saved ? "" : ", settings not saved");
}

// In the child process: exits 0 when the run returned expected and left
// nothing behind (a sanitizer build also finds no leak at the exit).
[[noreturn]] void RunAndCheck(GraphicsDeviceFactory device, Mode* firstScreen, int expected) {
  const std::string problem = RunInFolder(device, firstScreen, expected);
  if (!problem.empty()) fprintf(stderr, "%s\n", problem.c_str());
  std::exit(problem.empty() ? 0 : 1);
}

}  // namespace

TEST(ProgramDeathTest, EveryEndOfTheStartUpTearsDownWhatItMade) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  QuittingScreen quitsOnEnter(true);
  QuittingScreen quitsLater(false);
  struct Case {
    const char* what;
    GraphicsDeviceFactory device;
    Mode* firstScreen;
    int expected;
  } cases[] = {
      {"no graphics device", &MakeFailingDevice, &quitsLater, 0},
      {"the first screen quits as it is entered", &MakeWorkingDevice, &quitsOnEnter, -1},
      {"the first screen ends the main loop", &MakeWorkingDevice, &quitsLater, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(RunAndCheck(c.device, c.firstScreen, c.expected), testing::ExitedWithCode(0), "") << c.what;
  }
}

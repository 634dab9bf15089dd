// The sanitizer build of the program (AddressSanitizer, UndefinedBehavior-
// Sanitizer and LeakSanitizer, built in build-asan/ by the test command), on
// an X server of its own with Mesa's OpenGL, played as a player would: the
// splash screen, the menu, Play, stage 1, level 1 of its map, then the end
// of the program in the level (which saves it). It has to end cleanly: exit
// status 0, no sanitizer report, the level saved again.
//
// Where to click comes from the same screens run headless on the same
// content, aspect and saves; the program is clicked with xdotool. The level
// is known to have started once its save exists.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/data/player_profiles.h"
#include "engine/data/save_blob.h"
#include "game/level/game_logic.h"
#include "game/level/mode_game.h"
#include "game/world/level.h"
#include "gui/gui_control.h"
#include "gui/gui_control_list.h"
#include "gui/gui_dialog.h"
#include "gui/message_box.h"
#include "screens/mode_menu.h"
#include "screens/screen_state.h"
#include "support/app_driver.h"
#include "support/harness.h"
#include "support/own_x_server.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;  // "/16x9", aspect mode 3
const std::string kProgram = OLVANI_BINARY_DIR "-asan/run/olvani";

using Clock = std::chrono::steady_clock;

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

struct WindowPoint {
  int x = 0, y = 0;
};

// The window pixel at the centre of a control's rect (screen coordinates).
WindowPoint CentreOf(const GUIControl& c) {
  const float x = (c.rect.x0 + c.rect.x1) / 2, y = (c.rect.y0 + c.rect.y1) / 2;
  return {static_cast<int>(kWidth / 2 + x), static_cast<int>(kHeight / 2 - y)};
}

// Nanoseconds since the epoch of the file's last change; 0 when it is missing.
int64_t ModifiedAt(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return 0;
  return int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
}

bool Inside(const Rect& r, float x, float y) { return x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1; }

class SanitizerProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(kProgram.c_str(), X_OK) != 0) GTEST_SKIP() << kProgram << " is not built (./olvani.sh test builds it)";
    if (std::system("command -v xdotool >/dev/null && command -v Xvfb >/dev/null") != 0) {
      GTEST_SKIP() << "xdotool or Xvfb is missing";
    }
  }

  // The headless run on the same save folder: a player whose game has
  // begun, and where Play on the menu, stage 1 on the stage select and level
  // 1 on the map are on the screen; it walks that way itself first.
  void PrepareSavesAndFindButtons() {
    driver = std::make_unique<AppDriver>(OLVANI_RUN_DIR "/");
    driver->gameDataLoader = &LoadGameData;
    ASSERT_TRUE(driver->BootOnMenu(3));
    BeginGame(PlayerProfiles::instance->progress);
    PlayerProfiles::instance->progress.Save();
    ASSERT_TRUE(driver->RunUntilIdle());
    const GUIControl* play = TargetOn(nullptr, ModeMenu::kPlay);
    ASSERT_NE(play, nullptr);
    targets[0] = CentreOf(*play);
    ASSERT_TRUE(ClickTarget(play, ModeStageInstance));
    const GUIControl* stage = TargetOn(driver->ScreenControls(), -1);
    ASSERT_NE(stage, nullptr) << "no button of stage 1";
    targets[1] = CentreOf(*stage);
    ASSERT_TRUE(ClickTarget(stage, ModeMapInstance));
    const GUIControl* level = TargetOn(nullptr, 100);
    ASSERT_NE(level, nullptr);
    targets[2] = CentreOf(*level);
    ASSERT_TRUE(ClickTarget(level, ModeGameInstance));
    ASSERT_TRUE(SavedGameExists()) << "a new level is saved when it starts";
    savedLevelFile = SavedGameFile();
    dataHome = getenv("XDG_DATA_HOME");
    driver->Shutdown();  // writes the profiles, settings and progress
    std::remove(savedLevelFile.c_str());  // the program's own run makes it again
  }
  // The button with this id on the current screen (the first of its class
  // in list, when given), once it is there; null when there is none.
  const GUIControl* TargetOn(const GUIControlList* list, int id) const {
    if (!list) return driver->Find(id);
    for (const GUIControl* c : list->controls) {
      if (c->id == id && c->type == GUIControlType::Button && c->visible && c->enabled) return c;
    }
    return nullptr;
  }
  // Clicks the target and waits for the screen it leads to. The program is
  // clicked at all three points on every screen: on each screen the points
  // of the others must meet no button.
  bool ClickTarget(const GUIControl* target, Mode* next) {
    const GUIControlList* list = driver->ScreenControls();
    for (const WindowPoint& p : targets) {
      const float x = static_cast<float>(p.x - kWidth / 2), y = static_cast<float>(kHeight / 2 - p.y);
      if (p.x == 0 && p.y == 0) continue;
      for (const GUIControl* c : list->controls) {
        const bool hit = c->visible && c->type == GUIControlType::Button && Inside(c->rect, x, y);
        EXPECT_FALSE(hit && c != target) << "a click meant for another screen meets button " << c->id;
      }
    }
    const WindowPoint at = CentreOf(*target);
    driver->ClickAt(static_cast<float>(at.x - kWidth / 2), static_cast<float>(kHeight / 2 - at.y));
    return driver->TickUntil([&] { return driver->Current() == next; }) && driver->RunUntilIdle();
  }

  bool InTheLevel() const { return access(savedLevelFile.c_str(), F_OK) == 0; }

  TempFolder folder;
  std::unique_ptr<AppDriver> driver;
  WindowPoint targets[3];
  std::string savedLevelFile, dataHome;
};

}  // namespace

TEST_F(SanitizerProgramTest, PlaysFromTheMenuIntoALevelAndEndsCleanly) {
  PrepareSavesAndFindButtons();
  if (HasFatalFailure()) return;
  OwnXServer x(folder.path());
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  ProgramRun program(kProgram, folder.path(),
                     "DISPLAY=" + x.display() + " XDG_DATA_HOME='" + dataHome + "' XDG_RUNTIME_DIR='" +
                         folder.path() + "' ALSOFT_DRIVERS=null LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=1 "
                                         "UBSAN_OPTIONS=print_stacktrace=1",
                     "/wn /16x9");
  ASSERT_GT(program.pid(), 0);
  // Deadlines for a busy two-core machine, where the sanitizer build starts
  // and plays many times slower than alone; each wait ends with what it waits on.
  EXPECT_TRUE(program.WaitForWindow(x.display(), 300)) << program.Stderr();

  // Play, stage 1 and level 1, over and over, until the level has started
  // (it is saved then): the splash screen and the fades take the clicks
  // they come too early for.
  const auto deadline = Clock::now() + std::chrono::seconds(300);
  while (program.Running() && !InTheLevel() && Clock::now() < deadline) {
    for (const WindowPoint& p : targets) {
      program.Click(x.display(), p.x, p.y);
      Pause(300);
    }
  }
  const bool reached = InTheLevel();
  if (reached) Pause(2000);  // a few frames of the level with its briefing
  const int64_t startedAt = ModifiedAt(savedLevelFile);
  program.Signal(SIGTERM);  // as the window system asks it to end
  const int status = program.WaitForExit(180);
  const std::string said = program.Stderr();
  EXPECT_TRUE(reached) << "the level never came up\n" << said;
  EXPECT_EQ(status, 0) << said;
  for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "olvani: "}) {
    EXPECT_EQ(said.find(report), std::string::npos) << said;
  }
  // Ending in the level saved it again, as a level of the game.
  EXPECT_GT(ModifiedAt(savedLevelFile), startedAt) << "the level was not saved at the end";
  const std::string blob = ReadWholeFile(savedLevelFile);
  std::vector<uint8_t> text;
  ASSERT_TRUE(UnpackSaveData(std::vector<uint8_t>(blob.begin(), blob.end()), false, text));
  EXPECT_NE(std::string(text.begin(), text.end()).find("[Level]\nStageNum=1\nLevelNum=1\n"), std::string::npos);
}

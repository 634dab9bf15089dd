/*
 * Boots an App driver the way the program boots, then jumps to the screen under test. It reads or
 * edits the current player's progress through PlayerProfiles::instance. TearDown destroys the
 * driver and clears the UnlockAll and ReturnedFromComic globals, so no test inherits them.
 * CopyBuiltContentWithout prepares a trimmed tree for contentRoot to point at before BootTo.
 */
#include "support/screen_scenario.h"

#include <filesystem>

#include "engine/app/app.h"
#include "screens/screen_state.h"
#include "support/harness.h"

void ScreenScenario::TearDown() {
  driver.reset();
  UnlockAll = false;
  ReturnedFromComic = false;
}

bool ScreenScenario::BootTo(Mode* screen, AspectMode aspect) {
  driver = std::make_unique<AppDriver>(contentRoot);
  if (!driver->Boot(ModeSplashInstance, aspect)) return false;
  if (!driver->Tick(2)) return false;  // the second frame loads the resources
  driver->app().SetMode(screen, true);
  // RunUntilIdle lets the switch and its fade finish. The Current check fails the boot when the
  // screen moved on somewhere else.
  return driver->RunUntilIdle() && driver->Current() == screen;
}

ProgressRecord& ScreenScenario::Progress() { return PlayerProfiles::instance->progress; }

ProgressRecord ScreenScenario::SavedProgress() {
  ProgressRecord saved{};
  // A missing player or unreadable file leaves this cleared record as the result, rather than
  // uninitialised bytes.
  saved.Clear();
  std::vector<uint8_t> payload;
  const PlayerProfiles* profiles = PlayerProfiles::instance;
  if (profiles && profiles->LoadBlob(profiles->ProfileFileName("Progress"), payload)) saved.FromPayload(payload);
  return saved;
}

void ScreenScenario::Win(int stage, int level, int grade) {
  ASSERT_TRUE(WinLevel(Progress(), stage, level, grade)) << "no level " << stage << "-" << level;
}

void ScreenScenario::BeginGame() { ::BeginGame(Progress()); }

void ScreenScenario::SwitchTo(Mode* screen) { driver->SwitchTo(screen); }

void CopyBuiltContentWithout(const std::string& folder, const std::vector<std::string>& leftOut) {
  namespace fs = std::filesystem;
  const fs::path to = fs::path(folder) / "content";
  std::error_code error;
  fs::copy(fs::path(OLVANI_RUN_DIR) / "content", to, fs::copy_options::recursive, error);
  EXPECT_FALSE(error) << "copying the built content: " << error.message();
  // fs::remove returns false when nothing was removed. So a name in leftOut that is not in the
  // copied tree fails the expectation, naming that file.
  for (const std::string& name : leftOut) EXPECT_TRUE(fs::remove(to / name, error)) << name;
}

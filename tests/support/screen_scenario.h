#pragma once
// Scenarios across the menus and progression screens on the built content:
// an App driver booted as the program boots (the splash screen loads the
// shared resources on its second frame), then switched to the screen under
// test, with the current player's progress set up by the test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/data/player_profiles.h"
#include "support/app_driver.h"

class ScreenScenario : public ::testing::Test {
 protected:
  void TearDown() override;

  // Boots on the built content in the aspect mode, lets the splash screen
  // load the strings, values and fonts, and enters screen once its fade-in
  // has run. False when the App could not start.
  bool BootTo(Mode* screen, AspectMode aspect = 0);
  // The current player's progress as the screens see it.
  ProgressRecord& Progress();
  // The current player's "Progress" as saved on disk; a fresh record when
  // there is none.
  ProgressRecord SavedProgress();
  // Marks a level won at best grade (0..2): its stars up to the grade.
  void Win(int stage, int level, int grade = 0);
  // A game begun as a new game begins it: stage 1 started, all four bought.
  void BeginGame();
  // The switch to screen through a fade-out, as the screens make it.
  void SwitchTo(Mode* screen);
  Mode* Current() const { return driver->Current(); }

  std::unique_ptr<AppDriver> driver;
  // The folder that holds "content/"; a test may point it at a trimmed copy
  // before BootTo.
  std::string contentRoot = OLVANI_RUN_DIR "/";
};

// Copies the built content tree into folder (as its "content/"), leaving out
// the files named relative to the tree ("layouts/map.ini").
void CopyBuiltContentWithout(const std::string& folder, const std::vector<std::string>& leftOut);

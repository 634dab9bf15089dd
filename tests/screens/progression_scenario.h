#pragma once
// Scenarios of the progression screens (market, castle, achievements, story
// pages) through the App driver, on a small content tree: the repo's own
// layouts, texts and values, plain pictures in place of the art. The screens
// start from a stand-in opener, as the map or the stage select would open
// them; stand-ins also take the place of screens a scenario only passes
// through.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/data/player_profiles.h"
#include "gui/gui_mode.h"
#include "support/app_driver.h"
#include "support/screen_content.h"

// A screen that does nothing but switch on at the end of its fade-out.
class StandInScreen : public GUIMode {
 public:
  void OnFadeDone(FadeKind kind) override;
  int entered = 0;
  void Enter() override;
};

class ProgressionScenario : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the App on the content with the opener as its first screen.
  void Boot();
  // The opener opens screen, which returns to it, and the fades run out.
  void Open(Mode* screen);
  ProgressRecord& Progress() { return PlayerProfiles::instance->progress; }
  // How often the driver heard a name ("sound firework", "effect fire").
  int Heard(const std::string& name) const;
  void ForgetHeard() { driver->names.clear(); }
  // The screen's control showing the sprite of that name, or null.
  GUIControl* WithSprite(const std::string& name) const;

  ScreenContent content;
  std::unique_ptr<AppDriver> driver;
  StandInScreen opener;
  StandInScreen stage;  // in ModeStageInstance's place
  StandInScreen map;    // in ModeMapInstance's place

 private:
  Mode* savedStage = nullptr;
  Mode* savedMap = nullptr;
};

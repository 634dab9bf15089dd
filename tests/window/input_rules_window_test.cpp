// The input rules on the program's real window, under a window manager
// (openbox) with a real pointer and keyboard (xdotool), where the batches of
// the event sweep (scenarios/input_rules_tour_test.cpp) cannot show them:
//   - the click that activates the window acts: the window manager hands the
//     window the focus with that very click, and the window system drops such
//     a press unless told not to; a dialog that opened before the window went
//     inactive takes it;
//   - Alt+Enter, typed by the keyboard faster than the window is pumped, is
//     read as a chord: the release of Alt in the same pump comes too late to
//     undo it.
// The window's events reach the App as the program's loop hands them over:
// the whole pump first, then a tick.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/app/app.h"
#include "engine/data/player_profiles.h"
#include "engine/platform/platform.h"
#include "engine/platform/sdl/sdl_window.h"
#include "gui/gui_dialog.h"
#include "gui/message_box.h"
#include "screens/mode_stage.h"
#include "screens/screen_state.h"
#include "support/app_window_test.h"
#include "support/rules_table.h"
#include "support/x_client.h"

namespace {

// The stage select's button to the market, which answers with a message
// while the market is locked.
constexpr int kMarketButton = 6;

// Named *AloneTest: ctest runs it with no other window on the screen, so
// that the window manager and the pointer deal with this one only.
class InputRulesAloneTest : public AppWindowTest {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    manager = std::make_unique<WindowManager>();
    if (!manager->Running()) GTEST_SKIP() << "no window manager (openbox) to run";
    BootOnMenu();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(PumpAndTickUntil([] { return SDL_GetKeyboardFocus() == GetMainWindow() && App::instance->active; }))
        << "the window manager gave the window no focus";
  }

  void TearDown() override {
    RunXdotool("mouseup 1");
    AppWindowTest::TearDown();
    manager.reset();
  }

  static std::string ScreenPoint(Point p) {
    int x = 0, y = 0;
    ScreenPointOf(p, x, y);
    return std::to_string(x) + " " + std::to_string(y);
  }

  static bool FullScreen() { return (PlayerProfiles::instance->settings.flags & SettingFullScreen) != 0; }

  std::unique_ptr<WindowManager> manager;
};

}  // namespace

TEST_F(InputRulesAloneTest, TheClickThatActivatesTheWindowActsOnTheDialogItShows) {
  if (PlayerProfiles::instance->UsedCount() == 0) PlayerProfiles::instance->CreateProfile(u"tester");
  ASSERT_TRUE(driver->SwitchTo(ModeStageInstance));
  ASSERT_TRUE(driver->Click(kMarketButton));
  const GUIOkDialog* box = static_cast<ModeStage*>(ModeStageInstance)->marketLockedDialog;
  ASSERT_TRUE(box && box->visible) << driver->DumpControls();
  const GUIControl* ok = CancelButton(*box);
  ASSERT_NE(ok, nullptr);
  // Another program takes the focus as soon as the box is up.
  AnotherClientsWindow other;
  ASSERT_TRUE(other.Activate());
  ASSERT_TRUE(PumpAndTickUntil([] { return !App::instance->active; })) << "the window stayed active";
  RunXdotool("mousemove " + ScreenPoint(ok->GetCenter()) + " click 1");
  EXPECT_TRUE(PumpAndTickUntil([&] { return !box->visible || box->result != 0; }))
      << "the click that activated the window was lost; the window is " << (App::instance->active ? "" : "not ")
      << "active";
  EXPECT_TRUE(App::instance->active);
}

TEST_F(InputRulesAloneTest, AltEnterTypedWithinOnePumpTogglesFullScreen) {
  const bool before = FullScreen();
  for (const bool toggled : {true, false}) {
    SCOPED_TRACE(toggled ? "to full screen" : "and back");
    // The keys go down and up before the window is pumped again.
    RunXdotool("key alt+Return");
    SleepMs(300);
    PumpToApp();
    EXPECT_EQ(FullScreen(), before != toggled);
    // The window follows its new mode and has the keyboard again.
    ASSERT_TRUE(PumpAndTickUntil([] { return SDL_GetKeyboardFocus() == GetMainWindow(); }));
    driver->Tick(10);
  }
}

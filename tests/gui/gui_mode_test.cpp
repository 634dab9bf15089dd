/*
 * Checks that a GUIMode passes the frame time, drawing and pointer input on to its controls. It
 * also checks that Enter loads the mode, starts a fade-in and drops any pressed or hovered
 * control, and that a failed Load asks the App to quit. Screen wraps Load so that a test can force
 * it to fail. The fixture's Add creates a ProbeControl and adds it to the screen, which then owns
 * it.
 */
#include "gui/gui_mode.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/app/app.h"
#include "engine/app/input.h"
#include "probe_control.h"
#include "support/harness.h"

namespace {

class Screen : public GUIMode {
 public:
  // Load succeeds only if the base Load succeeds and loadResult is true.
  bool Load() override { return GUIMode::Load() && loadResult; }
  bool loadResult = true;
};

class GUIModeTest : public HarnessTest {
 protected:
  ProbeControl* Add(int id, const Rect& r) {
    auto* c = new ProbeControl(id, r);
    screen.AddControl(c);
    return c;
  }
  Screen screen;
};

}  // namespace

TEST_F(GUIModeTest, ForwardsTheFrameAndInputToItsControls) {
  ProbeControl* shown = Add(4, Rect(0, 0, 10, 10));
  ProbeControl* hidden = Add(5, Rect(0, 0, 10, 10));
  hidden->visible = false;
  EXPECT_EQ(screen.controls.controls.back(), hidden);  // added on top

  // The mode's Update takes its time step from App::instance->frameMs, which is why 25 shows up in
  // each control's list of updates.
  App::instance->frameMs = 25;
  screen.Update();
  screen.Draw();
  EXPECT_EQ(shown->updates, std::vector<float>{25});
  EXPECT_EQ(hidden->updates, std::vector<float>{25});
  EXPECT_EQ(shown->draws, 1);
  EXPECT_EQ(hidden->draws, 0);

  h.SetPointer(5, 5);
  // The press captures the control but reports 0. Only the release over the control reports its
  // id, 4.
  EXPECT_EQ(screen.OnInput(InputLButtonDown, 0), 0);
  EXPECT_EQ(screen.OnInput(InputLButtonUp, 0), 4);

  bool deleted = false;
  hidden->deleted = &deleted;
  // RemoveControl deletes the control as well, which sets the flag the probe was given.
  screen.RemoveControl(hidden);
  EXPECT_TRUE(deleted);
  screen.ClearControls();
  EXPECT_TRUE(screen.controls.controls.empty());
  Add(6, Rect());
  screen.Release();
  EXPECT_TRUE(screen.controls.controls.empty());
}

TEST_F(GUIModeTest, EnterLoadsFadesInAndForgetsPressedControls) {
  ProbeControl* button = Add(4, Rect(0, 0, 10, 10));
  h.SetPointer(5, 5);
  screen.OnInput(InputLButtonDown, 0);
  ASSERT_EQ(screen.controls.captured, button);

  // Enter clears captured and hovered and resets every control, so the press made before Enter is
  // dropped.
  screen.Enter();
  EXPECT_TRUE(screen.loaded);
  EXPECT_EQ(App::instance->fadeKind, FadeIn);
  EXPECT_EQ(screen.controls.captured, nullptr);
  EXPECT_EQ(screen.controls.hovered, nullptr);
  EXPECT_EQ(button->resets, 1);
  EXPECT_FALSE(button->pressed);
}

TEST_F(GUIModeTest, AFailedLoadEndsTheProgramWithoutTouchingTheControls) {
  ProbeControl* button = Add(4, Rect(0, 0, 10, 10));
  screen.loadResult = false;
  screen.Enter();
  EXPECT_TRUE(App::instance->quit);
  EXPECT_EQ(button->resets, 0);
}

// A screen entered between the two presses of a double click (its fade run
// out at once) takes none of the second: its controls did not hear the
// first, which went to what stood there before. The next press is its own.
TEST_F(GUIModeTest, AScreenEnteredSinceTheFirstPressTakesNoneOfTheSecond) {
  ProbeControl* button = Add(4, Rect(0, 0, 10, 10));
  App& app = *App::instance;
  h.SetPointer(5, 5);
  app.NotePress(InputLButtonDown, true);  // on the screen before
  app.SetMode(&screen);
  // Setting FadeNone stands for the fade having run out at once, so the double click reaches the
  // new screen's controls.
  app.fadeKind = FadeNone;
  app.OnInput(InputLButtonDblClk, 0);
  EXPECT_EQ(screen.controls.captured, nullptr);
  EXPECT_FALSE(button->pressed);
  app.OnInput(InputLButtonUp, 0);
  app.OnInput(InputLButtonDown, 0);
  EXPECT_EQ(screen.controls.captured, button);
  // screen is a fixture member, so the App must stop referring to it before the fixture is
  // destroyed.
  app.current = nullptr;
  app.modes.erase(std::remove(app.modes.begin(), app.modes.end(), &screen), app.modes.end());
}

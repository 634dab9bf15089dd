// The main menu under a real pointer: xdotool moves and presses it as a
// player's mouse does, and the window's events reach the App as the
// program's loop hands them over (the whole batch first, then a tick). The
// press of a batch must act where it happened, hover must follow each move
// at once, and a pointer that left the window is still read there.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/input.h"
#include "engine/platform/platform.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/platform/window_event.h"
#include "gui/gui_control.h"
#include "gui/gui_control_list.h"
#include "support/app_window_test.h"

namespace {

// What one pump of the window brought.
struct Batch {
  bool moved = false;
  bool pressed = false;
};

// Named *AloneTest: ctest runs it with no other window on the screen, so
// that the pointer lands on this one.
class MenuPointerAloneTest : public AppWindowTest {
 protected:
  void SetUp() override {
    BootOnMenu();
    if (IsSkipped() || HasFatalFailure()) return;
    list = driver->ScreenControls();
    ASSERT_NE(list, nullptr);
    for (GUIControl* c : list->controls)
      if (c->type == GUIControlType::Button && c->visible && c->enabled) buttons.push_back(c);
    ASSERT_GE(buttons.size(), 2u) << driver->DumpControls();
    ASSERT_EQ(Renderer::instance->GetWidth(), float(kWidth));
    SDL_GetWindowPosition(GetMainWindow(), &left, &top);
    // The keyboard, as a window manager gives it to the active window (Xvfb
    // has none): outside the window the pointer is read for that window.
    SDL_SetWindowInputFocus(GetMainWindow());
    ASSERT_TRUE(WaitFor([] { return SDL_GetKeyboardFocus() == GetMainWindow(); }));
    // The pointer starts on none of the buttons, and the App has seen it there.
    MoveToScreen(left + 5, top + 5);
    ASSERT_TRUE(WaitFor([&] { return App::instance->mouseX < -Renderer::instance->GetWidth() * 0.5f + 20; }));
  }

  void TearDown() override {
    Run("mouseup 1");
    AppWindowTest::TearDown();
  }

  static void Run(const std::string& commands) { RunXdotool(commands); }

  void MoveTo(Point p) {
    int x = 0, y = 0;
    ScreenPointOf(p, x, y);
    MoveToScreen(x, y);
  }

  void MoveToScreen(int x, int y) { Run("mousemove " + std::to_string(x) + " " + std::to_string(y)); }

  // One pump of the window, every event handed to the App, no tick.
  static Batch Pump() {
    Batch batch;
    for (const WindowEvent& e : PumpToApp()) {
      batch.moved = batch.moved || e.message == WindowMessage::MouseMove;
      batch.pressed = batch.pressed || e.message == WindowMessage::LButtonDown;
    }
    return batch;
  }

  // Pumps until a batch with a move came; that batch's events are handled
  // and no tick follows it. False when none came in time.
  bool PumpUntilMoved(Batch& batch, uint32_t deadlineMs = kRealDeadlineMs) {
    for (const uint32_t end = SDL_GetTicks() + deadlineMs; SDL_GetTicks() < end;) {
      batch = Pump();
      if (batch.moved) return true;
      SleepMs(5);
    }
    return false;
  }

  bool WaitFor(const std::function<bool()>& done) { return PumpAndTickUntil(done); }

  GUIControlList* list = nullptr;
  std::vector<GUIControl*> buttons;
  int left = 0, top = 0;
};

}  // namespace

TEST_F(MenuPointerAloneTest, HoverFollowsEachMoveAsItIsHandled) {
  for (GUIControl* button : {buttons[0], buttons[1], buttons[0]}) {
    SCOPED_TRACE(testing::Message() << "to button " << button->id);
    // Sent again, a pixel to the side, while no move came: a busy X server
    // may have merged it away, and a pointer already there makes none.
    Batch batch;
    for (int attempt = 0; attempt < 10 && !batch.moved; ++attempt) {
      const Point centre = button->GetCenter();
      MoveTo(Point{centre.x + float(attempt % 2), centre.y});
      PumpUntilMoved(batch, 2000);
    }
    ASSERT_TRUE(batch.moved) << "no move reached the window; the pointer is "
                             << (SDL_GetMouseFocus() ? "over" : "not over") << " it";
    EXPECT_EQ(list->hovered, button) << "hover is one move behind";
    driver->Tick();
  }
}

TEST_F(MenuPointerAloneTest, APressThatCameWithItsMoveActsWhereItHappened) {
  GUIControl* button = buttons[1];
  int x = 0, y = 0;
  ScreenPointOf(button->GetCenter(), x, y);
  // Both in one go, and both queued before the window is pumped again.
  Run("mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1");
  SleepMs(300);
  Batch batch;
  ASSERT_TRUE(PumpUntilMoved(batch)) << "no move reached the window";
  if (!batch.pressed) {
    ASSERT_TRUE(WaitFor([&] { return list->captured != nullptr; }));
  }
  EXPECT_EQ(list->captured, button) << "the press went to " << (list->captured ? list->captured->id : 0);
  EXPECT_EQ(list->hovered, button);
}

TEST_F(MenuPointerAloneTest, APointerThatLeftTheWindowIsReadWhereItIs) {
  MoveTo(buttons[0]->GetCenter());
  ASSERT_TRUE(WaitFor([&] { return list->hovered == buttons[0]; }));
  // Above the window's top edge, then beside nothing but the screen's top
  // left corner: the game's cursor follows and no control stays lit.
  const float halfHeight = Renderer::instance->GetHeight() * 0.5f;
  for (const int above : {30, 10}) {
    SCOPED_TRACE(testing::Message() << above << " pixels above the window");
    MoveToScreen(left + 200, top - above);
    EXPECT_TRUE(WaitFor([&] { return App::instance->mouseY > halfHeight + float(above) - 5; }))
        << "the pointer is read at " << App::instance->mouseX << ", " << App::instance->mouseY;
    EXPECT_EQ(list->hovered, nullptr) << "a control stays lit after the pointer left";
  }
}

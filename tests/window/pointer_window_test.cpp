// The pointer as the game reads it, in a real window under X, moved the way
// input tools and remote desktops move it (another client warps it, as
// xdotool does): each move must be where the game sees the pointer, before
// any button is pressed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <vector>

#include "engine/platform/platform.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/platform/window_event.h"

namespace {

constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 360;

// Named *AloneTest: ctest runs it with no other window on the screen, so
// that the pointer lands on this one.
class PointerAloneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(InitVideo());
    ASSERT_TRUE(CreateMainWindow(kWindowWidth, kWindowHeight, false, false));
    ShowMainWindow();
    UseSystemCursor(false);  // as while the game draws its own cursor
    // The keyboard, as a window manager gives it to the active window (Xvfb
    // has none): outside the window the pointer is read for that window.
    SDL_SetWindowInputFocus(GetMainWindow());
    for (int i = 0; i < 400 && SDL_GetKeyboardFocus() != GetMainWindow(); ++i) Pump(5);
    ASSERT_EQ(SDL_GetKeyboardFocus(), GetMainWindow()) << "the window did not get the keyboard";
    Pump(200);
  }

  void TearDown() override {
    DestroyMainWindow();
    QuitVideo();
    if (display) XCloseDisplay(display);
  }

  // Window messages and a read of the pointer, as each tick of the game
  // does, for about ms milliseconds; true when a move came.
  bool Pump(uint32_t ms) {
    bool moved = false;
    for (uint32_t waited = 0; waited < ms; waited += 5) {
      std::vector<WindowEvent> events;
      PumpWindowEvents(events);
      for (const WindowEvent& e : events) moved = moved || e.message == WindowMessage::MouseMove;
      int x = 0, y = 0, w = 0, h = 0;
      ReadPointerInWindow(x, y, w, h);
      SleepMs(5);
    }
    return moved;
  }

  // Moves the pointer to (x, y) of the X screen as an input tool does.
  void WarpTo(int x, int y) {
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
    XFlush(display);
  }

  // The game reads the pointer at (x, y) of the window.
  static void ExpectReadAt(int x, int y) {
    int readX = -1, readY = -1, w = 0, h = 0;
    ASSERT_TRUE(ReadPointerInWindow(readX, readY, w, h));
    EXPECT_EQ(readX, x);
    EXPECT_EQ(readY, y);
    EXPECT_EQ(w, kWindowWidth);
    EXPECT_EQ(h, kWindowHeight);
  }

  Display* display = nullptr;
};

}  // namespace

TEST_F(PointerAloneTest, EveryMoveOfAnInputToolIsWhereThePointerIsRead) {
  int left = 0, top = 0;
  SDL_GetWindowPosition(GetMainWindow(), &left, &top);
  // Two points inside the window, then back to the first: a stale position
  // would still show one of the earlier points.
  const int points[][2] = {{100, 80}, {500, 300}, {100, 80}, {320, 20}};
  for (const auto& p : points) {
    SCOPED_TRACE(testing::Message() << "move to (" << p[0] << ", " << p[1] << ") of the window");
    WarpTo(left + p[0], top + p[1]);
    EXPECT_TRUE(Pump(150)) << "no move reached the game";
    ExpectReadAt(p[0], p[1]);
  }
}

TEST_F(PointerAloneTest, APointerOutsideTheWindowIsReadWhereItIsWithNoButtonHeld) {
  int left = 0, top = 0;
  SDL_GetWindowPosition(GetMainWindow(), &left, &top);
  // Beyond each edge, then back inside: outside there is no motion event of
  // the window, and inside its own events count again.
  const int points[][2] = {{-300, -60}, {700, 200}, {100, 80}, {200, kWindowHeight + 40}};
  for (const auto& p : points) {
    SCOPED_TRACE(testing::Message() << "move to (" << p[0] << ", " << p[1] << ") of the window");
    WarpTo(left + p[0], top + p[1]);
    Pump(150);
    ExpectReadAt(p[0], p[1]);
  }
}

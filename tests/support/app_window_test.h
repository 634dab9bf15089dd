#pragma once
// Window tests of the program's screens: the App driver on the built content
// with the real OpenGL device in an Xvfb window of 1280 x 720 (the 16:9
// screen), with the game-data loader the entry point installs. A test skips
// without a display, or when another test of its process holds the window
// (ctest runs each test on its own).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/window_event.h"
#include "support/app_driver.h"
#include "support/frame_pixels.h"
#include "support/screen_shape.h"

class GUIControl;

class AppWindowTest : public ::testing::Test {
 public:
  static constexpr int kWidth = kShape16x9.width;
  static constexpr int kHeight = kShape16x9.height;

 protected:
  void TearDown() override { driver.reset(); }

  // For a fixture's SetUp (check IsSkipped() after them). On the splash
  // screen, as the program starts.
  void BootOnSplash();
  // Straight on the main menu (AppDriver::BootOnMenu), settled; on the
  // 16:9 screen unless a shape is given.
  void BootOnMenu(const ScreenShape& shape = kShape16x9);

  // The skips of a window test and a driver on the built content, without a
  // window yet; for a fixture that opens its window itself (or none).
  void MakeDriver();
  // MakeDriver, then the main window of the shape, not booted yet: for a
  // fixture that sets something up before the App starts (the screen tour
  // boots it, a test may set the login name first).
  void OpenWindow(const ScreenShape& shape);

  // The in-game screen entered with the level, from the screen at hand,
  // and its briefing closed by Escape.
  void EnterLevel(int stage, int level);

  // The pixels of the frame (width x height) that change when the control
  // is not drawn: what the control itself shows.
  std::vector<Pixel> PixelsOf(GUIControl* c, const std::vector<uint8_t>& frame, int width, int height);

  // ---- A real pointer and keyboard, for the tests that have the screen to
  // themselves (suites named *AloneTest) ----
  // Real time for the X server and xdotool on a busy machine (the App's
  // clock is the driver's fake one).
  static constexpr uint32_t kRealDeadlineMs = 20000;
  // xdotool with these commands, all sent before it ends.
  static void RunXdotool(const std::string& commands);
  // Where a point of the screen lies on the X screen (windowed: both axes
  // scale by the width ratio, about the centre).
  static void ScreenPointOf(Point p, int& x, int& y);
  // One pump of the window, every message handed to the App as the
  // program's loop hands them over, no tick; the messages it brought.
  static std::vector<WindowEvent> PumpToApp();
  // Pumps and ticks, as the program's loop does, until done() holds; false
  // when it still does not after the deadline.
  bool PumpAndTickUntil(const std::function<bool()>& done);

  std::unique_ptr<AppDriver> driver;
  // The back buffer must be the window's size, one pixel per unit; a fixture
  // that scales its frame from units to the back buffer's pixels sets this
  // false before it boots.
  bool unitIsPixel = true;
};

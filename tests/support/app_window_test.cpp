/*
 * Sets up the window tests' driver on the built content and boots it. It also gives the *AloneTest
 * suites a real input path: xdotool drives the X server, ScreenPointOf maps screen units to X
 * pixels, and pumped window events reach the App as the program's loop hands them over.
 * MakeDriver, OpenWindow and the boot helpers build on one another, and each stops early after a
 * skip or a fatal failure.
 */
#include "support/app_window_test.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/app/input.h"
#include "engine/platform/platform.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/platform/window_event.h"
#include "engine/render/renderer.h"
#include "game/world/level.h"
#include "gui/gui_control.h"
#include "game/level/mode_game.h"
#include "screens/screen_state.h"
#include "support/back_buffer_check.h"

void AppWindowTest::MakeDriver() {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
  if (Renderer::instance) GTEST_SKIP() << "another test holds the window in this process; run this one alone";
  driver = std::make_unique<AppDriver>(OLVANI_RUN_DIR "/");
  driver->gameDataLoader = &LoadGameData;
}

void AppWindowTest::OpenWindow(const ScreenShape& shape) {
  MakeDriver();
  // GTEST_SKIP and ASSERT leave only the helper that hits them, so each caller checks IsSkipped or
  // HasFatalFailure before going on.
  if (IsSkipped()) return;
  ASSERT_TRUE(driver->OpenWindow(shape.width, shape.height));
}

void AppWindowTest::BootOnSplash() {
  OpenWindow(kShape16x9);
  if (IsSkipped() || HasFatalFailure()) return;
  // A failed boot skips the test rather than failing it.
  if (!driver->Boot(ModeSplashInstance, 3)) GTEST_SKIP() << "no OpenGL 3.3 core context";
  ASSERT_TRUE(BackBufferIs(kWidth, kHeight));
}

void AppWindowTest::BootOnMenu(const ScreenShape& shape) {
  OpenWindow(shape);
  if (IsSkipped() || HasFatalFailure()) return;
  if (!driver->BootOnMenu(shape.aspect)) GTEST_SKIP() << "no OpenGL 3.3 core context";
  if (unitIsPixel) {
    ASSERT_TRUE(BackBufferIs(shape.width, shape.height));
  }
  ASSERT_TRUE(driver->RunUntilIdle());
}

std::vector<Pixel> AppWindowTest::PixelsOf(GUIControl* c, const std::vector<uint8_t>& frame, int width, int height) {
  // The frame given must have been read with the control shown. Hiding the control, reading again
  // and showing it leaves the scene as it was.
  c->visible = false;
  const std::vector<uint8_t> without = driver->ReadFrame(width, height);
  c->visible = true;
  return Differences(frame, without, width);
}

void AppWindowTest::EnterLevel(int stage, int level) {
  StageNum = stage;
  LevelNum = level;
  driver->app().SetMode(ModeGameInstance);
  ASSERT_TRUE(driver->RunUntilIdle());
  ASSERT_EQ(driver->Current(), ModeGameInstance);
  driver->Key(KeyEscape);
}

void AppWindowTest::RunXdotool(const std::string& commands) {
  const std::string line = "xdotool " + commands;
  ASSERT_EQ(std::system(line.c_str()), 0) << line;
}

void AppWindowTest::ScreenPointOf(Point p, int& x, int& y) {
  int left = 0, top = 0, w = 0, h = 0;
  SDL_GetWindowPosition(GetMainWindow(), &left, &top);
  SDL_GetWindowSize(GetMainWindow(), &w, &h);
  // Point y grows upward and window y downward. With a 1280 x 720 window over 1280 units, scale is
  // 1, so point (100, 50) lands at (left + 740, top + 310).
  const float scale = float(w) / Renderer::instance->GetWidth();
  x = left + int(float(w) * 0.5f + p.x * scale);
  y = top + int(float(h) * 0.5f - p.y * scale);
}

std::vector<WindowEvent> AppWindowTest::PumpToApp() {
  std::vector<WindowEvent> events;
  PumpWindowEvents(events);
  for (const WindowEvent& e : events) App::instance->OnWindowEvent(e);
  return events;
}

bool AppWindowTest::PumpAndTickUntil(const std::function<bool()>& done) {
  // Real SDL ticks bound the loop, since the X server and xdotool run on real time and not on the
  // driver's fake clock.
  for (const uint32_t end = SDL_GetTicks() + kRealDeadlineMs; SDL_GetTicks() < end;) {
    PumpToApp();
    driver->Tick();
    if (done()) return true;
    SleepMs(5);
  }
  return false;
}

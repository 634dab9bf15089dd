#include "support/app_window_test.h"

#include <cstdlib>

#include "engine/app/input.h"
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
  if (IsSkipped()) return;
  ASSERT_TRUE(driver->OpenWindow(shape.width, shape.height));
}

void AppWindowTest::BootOnSplash() {
  OpenWindow(kShape16x9);
  if (IsSkipped() || HasFatalFailure()) return;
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

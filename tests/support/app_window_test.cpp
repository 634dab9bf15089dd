#include "support/app_window_test.h"

#include <cstdlib>

#include "engine/render/renderer.h"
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

// The in-game screen on the built content through the program's own App
// and the real OpenGL device in an Xvfb window of 1280 x 720 (the 16:9
// screen): the first level's briefing, the level at play with a worker on
// his way and a work bar, and the win dialog after a forced win, left as
// ingame_briefing.png, ingame_play.png and ingame_win.png; the start line
// under the opening character dialog, new and continued.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/app/input.h"
#include "engine/data/player_profiles.h"
#include "game/level/game_dialogs.h"
#include "game/level/game_logic.h"
#include "game/level/mode_game.h"
#include "game/world/level.h"
#include "gui/gui_button.h"
#include "gui/gui_hint.h"
#include "gui/gui_progress_bar.h"
#include "gui/gui_text.h"
#include "screens/screen_state.h"
#include "support/app_window_test.h"
#include "support/frame_pixels.h"
#include "support/harness.h"

namespace {

class InGameFrameTest : public AppWindowTest {
 protected:
  void SetUp() override { BootOnMenu(); }

  // Mean brightness of a block of the frame, (x, y) from its top left.
  static int Brightness(const std::vector<uint8_t>& frame, int x0, int y0, int size) {
    long sum = 0;
    for (int y = y0; y < y0 + size; ++y) {
      for (int x = x0; x < x0 + size; ++x) {
        const uint8_t* p = &frame[(size_t(y) * kWidth + size_t(x)) * 4];
        sum += p[0] + p[1] + p[2];
      }
    }
    return static_cast<int>(sum / (3L * size * size));
  }
  // Clicks the work sites of the level in turn until one gets its work bar.
  bool StartSomeWork() {
    ModeGame& screen = ModeGameScreen;
    const GameLogic& logic = GameLogicInstance;
    for (const LevelObject* o : LevelInstance.Objects) {
      if (o->Class != ClassRoad || o->ObjLink == 0 || o->Has(FlagHidden)) continue;
      const Point c = o->Centre();
      const float z = 1 + logic.CameraScale;
      driver->ClickAt((c.x + logic.CameraOffset.x) / z, (c.y + logic.CameraOffset.y) / z);
      if (driver->TickUntil([&] { return !screen.workBars.empty(); }, 600)) return true;
    }
    return false;
  }
};

}  // namespace

TEST_F(InGameFrameTest, TheFirstLevelFromItsBriefingToTheWin) {
  ModeGame& screen = ModeGameScreen;
  StageNum = 1;
  LevelNum = 1;
  driver->app().SetMode(ModeGameInstance);
  ASSERT_TRUE(driver->RunUntilIdle());
  ASSERT_EQ(driver->Current(), ModeGameInstance);
  ASSERT_TRUE(Shown(screen.briefingDlg));
  driver->Tick(20);
  std::vector<uint8_t> frame = driver->SaveFrame("ingame_briefing", kWidth, kHeight);
  // The briefing dims the level around it (the grass there is at 140 in play).
  EXPECT_LT(Brightness(frame, 20, 300, 40), 100);

  driver->Key(KeyEscape);
  ASSERT_FALSE(Shown(screen.briefingDlg));
  // The level's opening words come as a character dialog; its button goes on.
  for (int i = 0; i < 6 && Shown(screen.dialogBubble); ++i) {
    driver->Tick(40);
    const Point b = screen.dialogButton->GetCenter();
    driver->ClickAt(b.x, b.y);
  }
  ASSERT_FALSE(Shown(screen.dialogBubble));
  if (Shown(screen.startOverlay)) driver->ClickAt(0, 0);
  ASSERT_FALSE(Shown(screen.startOverlay));
  ASSERT_EQ(LevelInstance.GameState, GameStatePlaying);
  ASSERT_TRUE(StartSomeWork());
  driver->Tick(30);
  frame = driver->SaveFrame("ingame_play", kWidth, kHeight);
  // In play nothing dims the level.
  EXPECT_GT(Brightness(frame, 20, 300, 40), 110);

  screen.OpenMenu();
  screen.OnCommand(CmdDebugWon);
  ASSERT_TRUE(driver->TickUntil([&] { return Shown(screen.winDlg) || Shown(screen.trophyDlg); }, 2000));
  for (int i = 0; i < 25 && Shown(screen.trophyDlg); ++i) {
    driver->Key(KeyEscape);
    driver->Tick(5);
  }
  ASSERT_TRUE(Shown(screen.winDlg));
  driver->Tick(150);  // the score has counted up, the texts have appeared
  frame = driver->SaveFrame("ingame_win", kWidth, kHeight);
  EXPECT_TRUE(screen.winDlg->crystalText->visible);
  // Next level: the screen fades out and comes back with level 2.
  const GUIControl* next = screen.winDlg->controls.FindControl(CmdNextLevel);
  ASSERT_NE(next, nullptr);
  driver->ClickAt(next->GetCenter().x, next->GetCenter().y);
  EXPECT_EQ(LevelNum, 2);
  ASSERT_TRUE(driver->RunUntilIdle());
  EXPECT_EQ(driver->Current(), ModeGameInstance);
  EXPECT_EQ(LevelNum, 2);
}

// The first level's opening words come as a character dialog under which
// "Click to start!" waits greyed; continued later while the dialog showed,
// the level shows the line the same way, not bright over the dim. Left as
// ingame_start_dialog.png and ingame_continued_dialog.png.
TEST_F(InGameFrameTest, AContinuedLevelShowsItsStartLineUnderTheDialogsDimAsANewOne) {
  ModeGame& screen = ModeGameScreen;
  // The brightest of the pixels the line itself shows.
  auto brightestOfTheLine = [&](const std::vector<uint8_t>& frame) {
    int most = 0;
    for (const Pixel& p : PixelsOf(screen.startOverlay, frame, kWidth, kHeight)) {
      const uint8_t* rgb = &frame[(size_t(p.y) * kWidth + size_t(p.x)) * 4];
      most = std::max(most, (rgb[0] + rgb[1] + rgb[2]) / 3);
    }
    return most;
  };
  EnterLevel(1, 1);
  driver->Tick(40);
  ASSERT_TRUE(Shown(screen.dialogBubble));
  ASSERT_TRUE(Shown(screen.startOverlay));
  const int underTheDim = brightestOfTheLine(driver->SaveFrame("ingame_start_dialog", kWidth, kHeight));

  driver->Key(KeyEscape);  // the menu, which saves the level with its dialog
  ASSERT_TRUE(Shown(screen.mainMenu));
  driver->app().SetMode(ModeMenuInstance);
  ASSERT_TRUE(driver->RunUntilIdle());
  GameLogicInstance.ResumeSavedGame = true;
  driver->app().SetMode(ModeGameInstance);
  ASSERT_TRUE(driver->RunUntilIdle());
  driver->Tick(40);
  ASSERT_TRUE(Shown(screen.dialogBubble));
  ASSERT_TRUE(Shown(screen.startOverlay));
  const int continued = brightestOfTheLine(driver->SaveFrame("ingame_continued_dialog", kWidth, kHeight));
  EXPECT_GT(underTheDim, 0) << "the line shows";
  EXPECT_LE(continued, underTheDim + 10) << "the line is as grey as in the new level";
  EXPECT_LT(continued, 200) << "not white over the dim (a new level's line: " << underTheDim << ")";
}

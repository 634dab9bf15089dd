// What the in-game screen writes, as the player sees it through the real
// OpenGL device in an Xvfb window of 1280 x 720 (the 16:9 screen) with the
// built content: the speech bubbles with the speaker on either side, the
// bonus level's quest line at the right edge, the rings of the sites along
// the bottom edge in a level of each land and "Click to start!" on a
// continued level with a message at the bottom. Each check compares the
// frame with the same frame drawn without the thing looked at, so that only
// its own pixels count. The frames are left as hud_*.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/app/input.h"
#include "game/level/game_dialogs.h"
#include "game/level/game_logic.h"
#include "game/level/mode_game.h"
#include "game/world/level.h"
#include "gui/gui_button.h"
#include "gui/gui_hint.h"
#include "gui/gui_pic.h"
#include "gui/gui_text.h"
#include "gui/gui_tile_pic.h"
#include "screens/screen_state.h"
#include "support/app_window_test.h"
#include "support/harness.h"

namespace {

std::vector<Pixel> Differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  return ::Differences(a, b, AppWindowTest::kWidth);
}
PixelBox ToPixels(const Rect& r) { return ::ToPixels(r, AppWindowTest::kWidth, AppWindowTest::kHeight); }

class HudTextsFrameTest : public AppWindowTest {
 protected:
  void SetUp() override { BootOnMenu(); }

  ModeGame& screen = ModeGameScreen;

  // The level entered and its briefing closed.
  void Enter(int stage, int level) {
    EnterLevel(stage, level);
    driver->Tick(30);
  }
  std::vector<Pixel> PixelsOf(GUIControl* c, const std::vector<uint8_t>& frame) {
    return AppWindowTest::PixelsOf(c, frame, kWidth, kHeight);
  }
  // The message or character dialog of the level's object with that text,
  // shown.
  void ShowDialog(int32_t text) {
    for (const LevelObject* o : LevelInstance.Objects) {
      if (o->Dialog && o->Dialog->text == text) {
        const DialogRecord r = *o->Dialog;
        screen.ShowMessage(r);
        driver->Tick(40);  // the figure has slid in
        return;
      }
    }
  }
};

struct BubbleCase {
  int stage, level;
  int32_t text;  // dialog_NNNN
  const char* side;
};

}  // namespace

// A speech bubble's text keeps clear of the bubble's round edge and of the
// tail, on the speaker's side too: its lines were wrapped to within 8 units
// of the edges, and the first one ran under the tail of a speaker on the
// right. The text's pixels are those that go when the bubble shows no text.
TEST_F(HudTextsFrameTest, ASpeechBubblesTextKeepsClearOfItsEdgeAndTailOnEitherSide) {
  const BubbleCase cases[] = {{1, 2, 1021, "right"}, {1, 4, 1041, "right"}, {2, 1, 2011, "left"}};
  for (const BubbleCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "dialog_" << c.text << ", the speaker on the " << c.side);
    Enter(c.stage, c.level);
    ShowDialog(c.text);
    ASSERT_TRUE(Shown(screen.dialogBubble));
    char name[40];
    std::snprintf(name, sizeof name, "hud_bubble_%02d_%02d", c.stage, c.level);
    const std::vector<uint8_t> frame = driver->SaveFrame(name, kWidth, kHeight);
    const WString text = screen.dialogBubble->text;
    screen.dialogBubble->GUIText::SetText(u"");
    const std::vector<Pixel> glyphs = Differences(frame, driver->ReadFrame(kWidth, kHeight));
    screen.dialogBubble->GUIText::SetText(text);
    ASSERT_GT(glyphs.size(), 500u) << "the text shows";
    const PixelBox bubble = ToPixels(screen.dialogBubble->background->rect);
    const PixelBox tail = ToPixels(screen.dialogTail->rect);
    int nearEdge = 0, underTail = 0;
    for (const Pixel& p : glyphs) {
      nearEdge += bubble.Holds(p) && (p.x < bubble.x0 + 16 || p.x >= bubble.x1 - 16);
      underTail += tail.Holds(p);
    }
    EXPECT_EQ(nearEdge, 0) << "text pixels within 16 of the bubble's left or right edge";
    EXPECT_EQ(underTail, 0) << "text pixels in the tail's place";
    screen.OnCommand(CmdContinue);
  }
}

// The bonus level's quest line, at its widest when the moles are all
// caught, ends on its panel, clear of the screen's right edge: "0/30" was
// cut there.
TEST_F(HudTextsFrameTest, TheBonusLevelsQuestLineEndsClearOfTheRightEdge) {
  Enter(1, 11);
  GUIText* quest = screen.questTexts[0];
  ASSERT_TRUE(Shown(quest));
  screen.UpdateQuestProgress(screen.questIds[0], screen.questTargets[0]);
  driver->Tick(2);
  const std::vector<uint8_t> frame = driver->SaveFrame("hud_quest_01_11", kWidth, kHeight);
  const std::vector<Pixel> glyphs = PixelsOf(quest, frame);
  ASSERT_GT(glyphs.size(), 40u) << "the quest line shows";
  int nearEdge = 0;
  for (const Pixel& p : glyphs) nearEdge += p.x >= kWidth - 8;
  EXPECT_EQ(nearEdge, 0) << "quest pixels within 8 of the right edge";
}

// The rings that mark the sites along the bottom show whole, in a level of
// each land: the bushes of 1-2 and 2-9, the bush and stones of 1-5, the
// bush and pond of 3-5 and the cactus of 4-7 stood so low that the lower
// half of their rings was off the screen. The rings' pixels are those that
// go without the marker.
TEST_F(HudTextsFrameTest, TheRingsOfTheSitesAlongTheBottomShowWhole) {
  for (const int level : {102, 105, 209, 305, 407}) {
    SCOPED_TRACE(testing::Message() << "level " << level / 100 << "-" << level % 100);
    Enter(level / 100, level % 100);
    for (int i = 0; i < 6 && Shown(screen.dialogBubble); ++i) screen.OnCommand(CmdContinue);
    screen.HideMessage();
    screen.DismissStartOverlay();
    driver->Tick(30);
    char name[40];
    std::snprintf(name, sizeof name, "hud_rings_%02d_%02d", level / 100, level % 100);
    const std::vector<uint8_t> frame = driver->SaveFrame(name, kWidth, kHeight);
    LevelObject* marker = SelectionMarker;
    ASSERT_NE(marker, nullptr);
    SelectionMarker = nullptr;
    const std::vector<uint8_t> without = driver->ReadFrame(kWidth, kHeight);
    SelectionMarker = marker;
    // The sites along the bottom are open and cost nothing, so their rings
    // are tinted a bright green that nothing else has (a bird flying in
    // along the edge beats its wings from one draw to the next).
    std::vector<Pixel> rings;
    for (const Pixel& p : Differences(frame, without)) {
      const uint8_t* c = &frame[(size_t(p.y) * kWidth + size_t(p.x)) * 4];
      if (c[1] > 200 && c[0] < 100 && c[2] < 100) rings.push_back(p);
    }
    ASSERT_GT(rings.size(), 1000u) << "the rings show";
    std::string atEdge;
    for (const Pixel& p : rings) {
      if (p.y >= kHeight - 2) atEdge += " " + std::to_string(p.x);
    }
    EXPECT_EQ(atEdge, "") << "ring pixels on the bottom edge, in these columns";
    driver->app().SetMode(ModeMapInstance);
    ASSERT_TRUE(driver->RunUntilIdle());
  }
}

// "Click to start!" shows whole on a continued level that was left with a
// plain message at the bottom (level 1-3's, when the brambles show): the
// message's frame, drawn over the line, hid its lower half.
TEST_F(HudTextsFrameTest, ClickToStartShowsWholeOverAContinuedLevelsMessage) {
  Enter(1, 3);
  for (int i = 0; i < 6 && Shown(screen.dialogBubble); ++i) screen.OnCommand(CmdContinue);
  ShowDialog(1032);
  ASSERT_TRUE(Shown(screen.messageFrame));
  screen.OpenMenu();  // saves the level
  ASSERT_TRUE(driver->Click(CmdLeaveToMap));
  ASSERT_TRUE(driver->RunUntilIdle());
  GameLogicInstance.ResumeSavedGame = true;
  driver->app().SetMode(ModeGameInstance);
  ASSERT_TRUE(driver->RunUntilIdle());
  driver->Tick(30);
  ASSERT_TRUE(Shown(screen.startOverlay));
  ASSERT_TRUE(Shown(screen.messageFrame)) << "the message comes back with the level";
  const std::vector<uint8_t> frame = driver->SaveFrame("hud_continued_01_03", kWidth, kHeight);
  const size_t shown = PixelsOf(screen.startOverlay, frame).size();
  screen.messageFrame->visible = false;
  const size_t whole = PixelsOf(screen.startOverlay, driver->ReadFrame(kWidth, kHeight)).size();
  ASSERT_GT(whole, 1000u) << "the line shows";
  EXPECT_GE(shown * 100, whole * 98) << shown << " of its " << whole << " pixels show";
}

// The win dialog of level 1-4 over the HUD that the level's end faded: the
// income counters ("+2", "+1" at the top left) and a resource counter that
// flashed in the level's last second came back at full alpha over it. Each
// counter's pixels are those inside it that go when it is not drawn (the
// dialog's sparkles move from one draw to the next).
TEST_F(HudTextsFrameTest, TheWinDialogShowsOverAHudThatStaysFaded) {
  Enter(1, 4);
  for (int i = 0; i < 6 && Shown(screen.dialogBubble); ++i) screen.OnCommand(CmdContinue);
  screen.DismissStartOverlay();
  driver->Tick(30);
  auto pixelsIn = [this](GUIControl* c, const std::vector<uint8_t>& frame) {
    const PixelBox box = ToPixels(c->rect);
    size_t n = 0;
    for (const Pixel& p : PixelsOf(c, frame)) n += box.Holds(p);
    return n;
  };
  // The field and the woodcutter's hut raised: food and wood come in.
  LevelInstance.Income[0] = 2;
  LevelInstance.Income[1] = 1;
  screen.SetIncomeCounter(0, 2);
  screen.SetIncomeCounter(1, 1);
  driver->Tick(2);
  const std::vector<uint8_t> play = driver->ReadFrame(kWidth, kHeight);
  for (int i = 0; i < 2; ++i) {
    ASSERT_GT(pixelsIn(screen.incomeCounters[i], play), 40u) << "income counter " << i << " shows in play";
  }
  GameLogicInstance.SetResult(LevelWon);
  ASSERT_TRUE(driver->TickUntil([&] { return Shown(screen.trophyDlg) || Shown(screen.winDlg); }, 600));
  // Wood gained as the dialog opens: its flash runs on under the dialog.
  screen.FlashResourceCounter(1, false);
  driver->Tick(40);  // the flash over, the score counted and the texts shown
  const std::vector<uint8_t> frame = driver->SaveFrame("hud_win_01_04", kWidth, kHeight);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(pixelsIn(screen.incomeCounters[i], frame), 0u) << "income counter " << i;
    EXPECT_EQ(pixelsIn(screen.resourceCounters[i], frame), 0u) << "resource counter " << i;
  }
}

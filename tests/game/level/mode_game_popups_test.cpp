// The in-game screen's world-attached controls and its messages on the
// fixture level: upgrade timers and arrows, work bars, rising texts, score
// carriers, command icons, the hint arrow and the cleanup; plain messages in
// their corners, character dialogs on both sides and their chains, the
// automatic close, the first-dialog rule on a replay, and the start overlay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/data/format.h"
#include "engine/data/value_table.h"
#include "game/world/game_data.h"
#include "gui/gui_button.h"
#include "gui/gui_hint.h"
#include "gui/gui_pic.h"
#include "gui/gui_progress_bar.h"
#include "gui/gui_text.h"
#include "mode_game_fixture.h"
#include "support/hud_cover.h"

namespace {

class PopupsTest : public ModeGameTest {
 protected:
  void Play(const std::vector<std::string>& levelLines = {}) {
    WriteLevel(FixtureLevelWith(levelLines));
    EnterLevel();
    ASSERT_FALSE(LevelInstance.Objects.empty());
    StartPlaying();
  }
  LevelObject& Object(uint16_t id) {
    LevelObject* o = LevelInstance.FindObject(id);
    EXPECT_NE(o, nullptr) << id;
    return *o;
  }
  // Gives the object a record of trigger 4 that continues a chain.
  void Chain(uint16_t id, const DialogRecord& r) {
    LevelObject& o = Object(id);
    o.Dialog = std::make_unique<DialogRecord>(r);
    o.Set(FlagHasDialog);
  }
};

// ---- World-attached controls ----

TEST_F(PopupsTest, UpgradeControlsOfABuildingAndTheirClock) {
  Play();
  // The house (ID 10) has a next stage: a bar and an arrow with id -10.
  GUIProgressBar* bar = screen.FindUpgradeTimer(10);
  GUIButton* arrow = screen.FindUpgradeArrow(10);
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(bar->id, -10);
  const Point c = Object(10).Centre();
  EXPECT_FLOAT_EQ(bar->rect.x0, c.x - 50);  // "progress" is 100 x 20
  EXPECT_FLOAT_EQ(bar->rect.x1 - bar->rect.x0, 100);
  EXPECT_FLOAT_EQ(bar->rect.y0 - bar->rect.y1, 10);  // upper edge first
  EXPECT_FALSE(bar->visible);
  EXPECT_FALSE(arrow->enabled);
  EXPECT_TRUE(screen.IsUpgradeTimerDone(999));  // no timer: done
  screen.StartUpgradeTimer(10, 4);
  EXPECT_FALSE(screen.AllUpgradeTimersDone());
  EXPECT_TRUE(bar->visible);
  EXPECT_FLOAT_EQ(bar->total, 4000 * logic.GetUpgradeTimeScale());
  EXPECT_FALSE(screen.IsUpgradeTimerDone(10));
  bar->Advance(bar->total + 1);
  EXPECT_TRUE(screen.IsUpgradeTimerDone(10));
  EXPECT_TRUE(screen.AllUpgradeTimersDone());
}

TEST_F(PopupsTest, WorkBarsRunWithTheWorkAndGoWhenDone) {
  Play();
  EXPECT_EQ(screen.GetWorkTimeLeft(0), 0);
  EXPECT_EQ(screen.GetWorkTimeLeft(31), 0);
  GUIProgressBar* bar = screen.ShowWorkProgress(31, 2, Point{0, -185});
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->id, 10031);
  EXPECT_FLOAT_EQ(bar->rect.x1 - bar->rect.x0, 80);  // 0.8 of the sprite
  const int32_t left = screen.GetWorkTimeLeft(31);
  EXPECT_GT(left, 0);
  Frames(5, 100);
  EXPECT_NEAR(screen.GetWorkTimeLeft(31), left - 500 * logic.GetTimerSpeed(), 2);
  Frames(30, 100);
  EXPECT_TRUE(screen.workBars.empty());
  EXPECT_EQ(screen.GetWorkTimeLeft(31), 0);
  EXPECT_EQ(screen.WorldControls.FindControl(10031), nullptr);
}

// A bar that would lie under the HUD stands over its object, where it shows:
// 1-3's bush along the bottom had its work bar wholly under the bonus band of
// the 4:3 screen, and 3-6's house its upgrade bar under the crystal counter.
// A bar in the open stands where it is made, below its object.
TEST_F(PopupsTest, ABarThatWouldLieUnderTheHudStandsOverItsObject) {
  UseHudPictures();
  for (int32_t& level : BonusLevels) level = 101;  // the bonus band shows
  // The house with its upgrade bar on the crystal counter's board.
  const BuildingRecord* house = FindBuildingRecord(101);
  ASSERT_NE(house, nullptr);
  const float houseY = -258.0f + static_cast<float>(house->indicatorOffset) + 18;
  std::string text = FixtureLevel();
  for (size_t at; (at = text.find("Pos=(-440,-190)")) != std::string::npos;) {
    text.replace(at, 15, Format("Pos=(-430,%d)", static_cast<int>(houseY)));
  }
  WriteLevel(text);
  EnterLevel();
  StartPlaying();
  ASSERT_TRUE(Shown(screen.bonusButtons[0]));
  const LevelObject& building = Object(10);
  const float houseTop = building.Centre().y + building.Box.hh;
  GUIProgressBar* upgrade = screen.FindUpgradeTimer(10);
  ASSERT_NE(upgrade, nullptr);
  EXPECT_EQ(HudPiecesUnder(screen, upgrade->rect), "");
  EXPECT_GE(std::min(upgrade->rect.y0, upgrade->rect.y1), houseTop);
  screen.StartUpgradeTimer(10, 4);
  EXPECT_EQ(HudPiecesUnder(screen, upgrade->rect), "");
  // The boulder down on the bonus band.
  LevelObject& boulder = Object(31);
  boulder.Box.x = -170;
  boulder.Box.y = -300;
  const GUIProgressBar* work = screen.ShowWorkProgress(31, 2, boulder.GetIndicatorPoint());
  EXPECT_EQ(HudPiecesUnder(screen, work->rect), "");
  EXPECT_GE(std::min(work->rect.y0, work->rect.y1), boulder.Centre().y + boulder.Box.hh);
  // The tree in the open: below it, as made.
  const Point p = Object(33).GetIndicatorPoint();
  const GUIProgressBar* open = screen.ShowWorkProgress(33, 2, p);
  EXPECT_FLOAT_EQ(open->rect.y0, p.y - 20);
  EXPECT_EQ(HudPiecesUnder(screen, open->rect), "");
}

// An upgrade arrow that would bob onto the HUD stands a little towards the
// middle, still over its building, where it bobs clear: on 3:2 the arrows of
// four houses by the left edge bobbed on the bonus board, on 4:3 4-10's one
// on the briefing button. An arrow in the open stands where it is made.
TEST_F(PopupsTest, AnUpgradeArrowThatWouldBobUnderTheHudStandsTowardsTheMiddle) {
  UseHudPictures();
  for (int32_t& level : BonusLevels) level = 101;  // the bonus band shows
  WriteLevel(FixtureLevel());
  EnterLevel();
  StartPlaying();
  ASSERT_TRUE(Shown(screen.bonusButtons[0]));
  LevelObject& house = Object(10);
  GUIButton* arrow = screen.FindUpgradeArrow(10);
  ASSERT_NE(arrow, nullptr);
  screen.SetUpgradeArrow(10, false, false);
  screen.SetUpgradeArrow(10, true, true);
  const Rect made = arrow->rect;
  EXPECT_FLOAT_EQ((made.x0 + made.x1) / 2, house.Centre().x);
  EXPECT_EQ(HudPiecesUnder(screen, BobbingReach(*arrow)), "");
  // The house moved to the right edge, where its arrow would stand 16 units
  // onto the briefing button, and as it bobs down reach over it.
  const GUIControl* briefing = nullptr;
  for (const GUIControl* c : ShownOverTheWorld(screen)) {
    if (c->id == 17) briefing = c;
  }
  ASSERT_NE(briefing, nullptr);
  const float briefingLeft = std::min(briefing->rect.x0, briefing->rect.x1);
  const float briefingTop = std::max(briefing->rect.y0, briefing->rect.y1);
  house.Box.x += briefingLeft + 16 - std::max(made.x0, made.x1);
  house.Box.y += briefingTop + 4 - std::min(made.y0, made.y1);
  screen.SetUpgradeArrow(10, false, false);
  screen.SetUpgradeArrow(10, true, true);
  const Rect moved = arrow->rect;
  EXPECT_EQ(HudPiecesUnder(screen, BobbingReach(*arrow)), "");
  EXPECT_LT(std::max(moved.x0, moved.x1), briefingLeft);  // towards the middle
  EXPECT_FLOAT_EQ(std::min(moved.y0, moved.y1), briefingTop + 4);
  const float hw = std::fabs(house.Box.hw);
  EXPECT_LT(std::min(moved.x0, moved.x1), house.Centre().x + hw);  // still over the house
  EXPECT_GT(std::max(moved.x0, moved.x1), house.Centre().x - hw);
}

TEST_F(PopupsTest, PopUpsLiveAsLongAsTheirAnimations) {
  Play();
  // A rising text: fully opaque at first, gone after 5 s.
  screen.ShowResourceGain(3, 1, Point{0, 0});
  ASSERT_EQ(screen.floatingTexts.size(), 1u);
  GUIText* text = screen.floatingTexts[0];
  EXPECT_EQ(text->text, FormatW(u"+%d%c", 3, 157));
  Frames(1, 100);
  EXPECT_EQ(text->GetAlpha(), 255);
  Frames(49, 100);
  EXPECT_EQ(screen.floatingTexts.size(), 1u);
  Frames(2, 100);
  EXPECT_TRUE(screen.floatingTexts.empty());
  // Two clicks on one object leave one icon, the second.
  screen.ShowCommandIcon(true, Point{10, 10}, 30);
  screen.ShowCommandIcon(false, Point{10, 10}, 30);
  ASSERT_EQ(screen.commandIcons.size(), 1u);
  EXPECT_EQ(screen.commandIcons[0]->sprite, FindSprite("cmd_no"));
  Frames(8, 100);
  EXPECT_TRUE(screen.commandIcons.empty());
}

TEST_F(PopupsTest, ScoreCarriersCreditTheirPointsWhenTheyArrive) {
  Play();
  const int32_t before = screen.targetScore;
  screen.ShowScorePopup(40, Point{0, 0});
  Frames(2, 100);
  EXPECT_EQ(screen.targetScore, before);
  Frames(40, 100);
  EXPECT_TRUE(screen.scorePopups.empty());
  EXPECT_EQ(screen.targetScore, before + 40);
  // Leaving before the flight ends drops the points.
  screen.ShowScorePopup(25, Point{0, 0});
  screen.ClearWorldControls();
  Frames(40, 100);
  EXPECT_EQ(screen.targetScore, before + 40);
}

TEST_F(PopupsTest, TheHintArrowHoldsThenFades) {
  Play();
  GUIPic& arrow = *screen.pointer;
  screen.PointAt(&Object(30));
  EXPECT_TRUE(arrow.visible);
  Frames(34, 100);  // 3.4 s of the 3.5 s hold
  EXPECT_EQ(arrow.GetAlpha(), 255);
  Frames(3, 100);
  EXPECT_TRUE(arrow.visible);
  EXPECT_LT(arrow.GetAlpha(), 255);
  Frames(6, 100);
  EXPECT_FALSE(arrow.visible);
  // Without a target a visible arrow fades within 0.2 s.
  screen.PointAt(&Object(30));
  Frames(1, 100);
  screen.PointAt(nullptr);
  Frames(4, 100);
  EXPECT_FALSE(arrow.visible);
}

TEST_F(PopupsTest, TheHintArrowOfALevelLeftBehindNeverShowsInTheNext) {
  Play();
  screen.PointAt(&Object(30));
  Frames(10, 100);
  screen.OnCommand(CmdRestart);  // while the arrow still holds
  StartPlaying();
  Frames(45, 100);
  EXPECT_FALSE(screen.pointer->visible);
  EXPECT_TRUE(screen.pointer->changers.empty());
}

TEST_F(PopupsTest, TheSavedLevelKeepsTheRunningUpgradesAndWorkBars) {
  Play();
  LevelInstance.Resources[1] = 20;
  logic.StartUpgrade(&Object(10));  // 20 s to the house of two
  screen.ShowWorkProgress(31, 6, Point{});
  Frames(10, 100);
  std::string text;
  screen.WriteHudState(text);
  EXPECT_EQ(text,
            "\n[Upgrade]\nId=10\nCurTime=1000\nMaxTime=20000\n"
            "\n[Obstacle]\nId=31\nCurTime=1000\nMaxTime=6000\n"
            "\n[Objective]\nId=30\n");
  Frames(60, 100);  // the work is done; the upgrade runs on
  text.clear();
  screen.WriteHudState(text);
  EXPECT_EQ(text, "\n[Upgrade]\nId=10\nCurTime=7000\nMaxTime=20000\n\n[Objective]\nId=30\n");
}

TEST_F(PopupsTest, ClearingKeepsThePointerTheMessageArrowAndTheWorkerIcons) {
  Play();
  screen.ShowWorkProgress(31, 5, Point{});
  screen.ShowFloatingText(u"+1", Point{});
  screen.ShowScorePopup(5, Point{});
  screen.ShowCommandIcon(true, Point{}, 30);
  screen.ShowFreeWorkers(2);
  screen.ClearWorldControls();
  EXPECT_TRUE(screen.workBars.empty() && screen.floatingTexts.empty() && screen.scorePopups.empty() &&
              screen.commandIcons.empty() && screen.upgradeTimers.empty() && screen.upgradeArrows.empty());
  EXPECT_NE(screen.WorldControls.FindControlAs<GUIPic>(0), nullptr);
  int pictures = 0;
  for (GUIControl* c : screen.WorldControls.controls) pictures += c->type == GUIControlType::Pic;
  EXPECT_EQ(pictures, kWorkerIconCount + 2);  // the icons, the pointer, the message arrow
  for (GUIPic* icon : screen.workerIcons) EXPECT_FALSE(icon->visible);
  EXPECT_EQ(screen.WorldControls.GetHovered(), nullptr);
}

// ---- Messages ----

TEST_F(PopupsTest, PlainMessagesStandInTheirCorners) {
  Play();
  struct Row {
    int placement;
    float x, y;  // the frame's lower-left corner, from interface.txt
    bool left;
  };
  const float top = ValueTable::instance->GetFloat("if_gm_msg_top", 220);
  const float bottom = ValueTable::instance->GetFloat("if_gm_msg_bottom", -320);
  const float leftX = ValueTable::instance->GetFloat("if_gm_msg_left", -350);
  const float rightX = ValueTable::instance->GetFloat("if_gm_msg_right", -250);
  const Row rows[] = {{0, leftX, top, true}, {1, rightX, top, false}, {2, leftX, bottom, true}, {3, rightX, bottom, false}};
  for (const Row& row : rows) {
    DialogRecord r;
    r.text = 1;
    r.picture = 1;
    r.placement = row.placement;
    screen.ShowMessage(r);
    SCOPED_TRACE(row.placement);
    EXPECT_TRUE(Shown(screen.messageFrame));
    EXPECT_FLOAT_EQ(screen.messageFrame->rect.x0, row.x);
    EXPECT_NEAR(screen.messageFrame->rect.y0, row.y, 6.01f);
    const Rect& p = screen.messagePortrait->rect;
    EXPECT_EQ(p.x0 > p.x1, !row.left);  // mirrored on the right
    const float w = screen.messageFrame->rect.x1 - screen.messageFrame->rect.x0;
    EXPECT_FLOAT_EQ(screen.messageHeadFrame->GetCenter().x, row.left ? row.x - 38 : row.x + w + 38);
    // A plain message neither dims nor pauses.
    EXPECT_FALSE(Shown(screen.messageDim));
  }
  Frames(2);
  EXPECT_TRUE(screen.worldRunning);
  EXPECT_FALSE(screen.paused);
}

TEST_F(PopupsTest, AChainOfThreeWithSpeakersOnBothSides) {
  Play();
  DialogRecord first{1, 1, 4, 0, 30, 0, 0};  // left, continued by object 30
  Chain(30, DialogRecord{2, 2, 5, 4, 33, 0, 0});  // right, continued by 33
  Chain(33, DialogRecord{3, 2, 5, 4, 0, 0, 0});   // right again, the last
  screen.ShowMessage(first);
  EXPECT_TRUE(Shown(screen.dialogBubble));
  EXPECT_TRUE(Shown(screen.dialogFigure));
  EXPECT_FALSE(screen.dialogFigure->changers.empty());  // it slides in
  Frames(1);
  EXPECT_TRUE(Shown(screen.messageDim));
  EXPECT_TRUE(screen.paused);
  const Rect& f = screen.dialogFigure->rect;
  EXPECT_LT(f.x0, f.x1);  // the left speaker faces right
  // Continue: the right speaker, mirrored; a figure already shown only takes
  // its new place.
  screen.OnCommand(CmdContinue);
  EXPECT_EQ(screen.message.text, 2);
  EXPECT_GT(screen.dialogFigure->rect.x0, screen.dialogFigure->rect.x1);
  EXPECT_TRUE(screen.dialogFigure->changers.empty());
  screen.OnCommand(CmdContinue);
  EXPECT_EQ(screen.message.text, 3);
  TakeNames();
  // The last one closes every piece and the dim, with a click.
  screen.OnCommand(CmdContinue);
  for (const GUIControl* c : {static_cast<const GUIControl*>(screen.dialogBubble), static_cast<const GUIControl*>(screen.dialogFigure),
                              static_cast<const GUIControl*>(screen.dialogTail),
                              static_cast<const GUIControl*>(screen.dialogButton),
                              static_cast<const GUIControl*>(screen.messageDim)}) {
    EXPECT_FALSE(Shown(c));
  }
  EXPECT_TRUE(Heard("sound button_click"));
  Frames(2);
  EXPECT_TRUE(screen.worldRunning);
  EXPECT_FALSE(screen.paused);
}

TEST_F(PopupsTest, ChainsThatLoopOrLeadNowhereClose) {
  Play();
  // A record that chains to its own object: shown once, then it is gone.
  Chain(30, DialogRecord{2, 1, 4, 4, 30, 0, 0});
  screen.ShowMessage(DialogRecord{1, 1, 4, 0, 30, 0, 0});
  screen.OnCommand(CmdContinue);
  EXPECT_EQ(screen.message.text, 2);
  screen.OnCommand(CmdContinue);
  EXPECT_FALSE(Shown(screen.dialogBubble));
  // "next" names an object without a continuation: the dialog closes.
  screen.ShowMessage(DialogRecord{1, 1, 4, 0, 33, 0, 0});
  screen.OnCommand(CmdContinue);
  EXPECT_FALSE(Shown(screen.dialogBubble));
  Frames(2);
  EXPECT_FALSE(Shown(screen.messageDim));
  EXPECT_TRUE(screen.worldRunning);
  // A plain message of text 0 that names itself ends too.
  Chain(30, DialogRecord{0, 0, 0, 4, 30, 0, 0});
  screen.ShowMessage(DialogRecord{0, 0, 0, 0, 30, 0, 0});
  EXPECT_FALSE(Object(30).Has(FlagHasDialog));
}

TEST_F(PopupsTest, APlainMessageClosesAfterItsSecondsOfRunningPlay) {
  Play();
  Chain(33, DialogRecord{3, 1, 1, 4, 0, 0, 0});
  screen.ShowMessage(DialogRecord{1, 1, 0, 0, 33, 30, 5});
  EXPECT_TRUE(Shown(screen.messageArrow));  // pointing at object 30
  // Ten seconds under the menu do not count.
  screen.OpenMenu();
  Frames(100, 100);
  EXPECT_EQ(screen.message.text, 1);
  screen.OnCommand(CmdResume);
  Frames(45, 100);
  EXPECT_EQ(screen.message.text, 1);
  Frames(10, 100);
  // Closed, and the next object's record shown.
  EXPECT_EQ(screen.message.text, 3);
  EXPECT_FALSE(Object(33).Has(FlagHasDialog));
  // Seconds 0 stays.
  screen.ShowMessage(DialogRecord{4, 1, 2, 0, 0, 0, 0});
  Frames(100, 100);
  EXPECT_EQ(screen.message.text, 4);
  EXPECT_TRUE(Shown(screen.messageFrame));
}

TEST_F(PopupsTest, TheFirstCharacterDialogIsSkippedOnAReplayOfABonusLevel) {
  struct Row {
    const char* what;
    bool replay;    // level 1 completed before, its bonus offered again
    bool restored;  // GameState 2
    bool shown;
  };
  const Row rows[] = {
      {"first play", false, false, true}, {"replay", true, false, false}, {"restored replay", true, true, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    for (int32_t& level : BonusLevels) level = 0;
    BonusLevels[0] = 101;
    Progress().LevelRec(1, 1)->stars[0] = row.replay ? 1 : 0;
    // Shown as the level loads, while a restored level is still GameState 2.
    WriteLevel(FixtureLevelWith(row.restored ? std::vector<std::string>{"GameState=2"} : std::vector<std::string>{}));
    EnterLevel();
    screen.ShowMessage(DialogRecord{1, 1, 4, 0, 0, 0, 0});
    EXPECT_EQ(Shown(screen.dialogBubble), row.shown);
    screen.HideMessage();
    if (screen.messageDim) screen.messageDim->visible = false;
  }
}

TEST_F(PopupsTest, TheStartOverlayPulsesAndTheFirstClickStartsPlay) {
  WriteLevel(FixtureLevel());
  EnterLevel();
  Frames(1);
  screen.OnCommand(CmdBriefingClosed);
  EXPECT_TRUE(Shown(screen.startOverlay));
  EXPECT_FALSE(screen.startOverlay->changers.empty());
  EXPECT_EQ(screen.controls.controls.back(), screen.startOverlay);
  Frames(2);
  EXPECT_TRUE(screen.paused);
  TakeNames();
  ClickAt(0, 300);
  EXPECT_FALSE(Shown(screen.startOverlay));
  EXPECT_FALSE(screen.paused);
  EXPECT_EQ(LevelInstance.GameState, GameStatePlaying);
  const std::vector<std::string> names = TakeNames();
  int starts = 0;
  for (const std::string& n : names) starts += n.rfind("sound start_game_", 0) == 0;
  EXPECT_EQ(starts, 1);
  // The free workers stand over the house.
  EXPECT_TRUE(Shown(screen.workerIcons[0]));
  EXPECT_FLOAT_EQ(screen.workerIcons[0]->scale, 1.0f);
}

}  // namespace

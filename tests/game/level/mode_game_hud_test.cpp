// The HUD on the fixture level: the level timer with the easy difficulty and
// the timer-stop bonus, the crowns, the income period, the counters, the
// score, the bonus buttons with their prices, timers, hint and
// achievements, the quest entries and the briefing's objectives.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "engine/data/format.h"
#include "engine/data/string_table.h"
#include "engine/data/value_table.h"
#include "engine/render/font_manager.h"
#include "engine/render/renderer.h"
#include "game/level/hud_geometry.h"
#include "game/world/world_records.h"
#include "gui/gui_button.h"
#include "gui/gui_hint.h"
#include "gui/gui_pic.h"
#include "gui/gui_progress_bar.h"
#include "gui/gui_round_progress.h"
#include "gui/gui_text.h"
#include "mode_game_fixture.h"
#include "support/hud_cover.h"

namespace {

class HudTest : public ModeGameTest {
 protected:
  void Play(const std::vector<std::string>& levelLines = {}, const std::string& extra = "") {
    WriteLevel(FixtureLevelWith(levelLines, extra));
    EnterLevel();
    ASSERT_FALSE(LevelInstance.Objects.empty());
    StartPlaying();
  }
  // Every bonus introduced by the level being played (level 1 of stage 1).
  void OfferEveryBonus() {
    for (int32_t& level : BonusLevels) level = 101;
  }
  // The boulder's site moved to the point, with the pointer resting there
  // for a frame.
  LevelObject* BoulderSiteUnderThePointerAt(Point at) {
    LevelObject* site = LevelInstance.FindObject(23);
    EXPECT_NE(site, nullptr);
    site->Box.x = at.x;
    site->Box.y = at.y;
    h.SetPointer(at.x, at.y);
    Send(InputMouseMove);
    Frames(1);
    return site;
  }
};

TEST_F(HudTest, LevelTimerRunsSlowerOnEasyAndStandsStillWithTheTimerStop) {
  Progress().flags |= ProgressEasyDifficulty;
  Play({"LevelTime=360"});
  EXPECT_FLOAT_EQ(screen.levelTimer->total, 360000);
  const float before = screen.levelTimer->current;
  Frames(10, 100);
  EXPECT_NEAR(screen.levelTimer->current, before - 1000 * 0.666f, 0.1f);
  // 360 s on the clock last 360 / 0.666 s of play.
  Progress().flags &= ~ProgressEasyDifficulty;
  const float normal = screen.levelTimer->current;
  Frames(10, 100);
  EXPECT_NEAR(screen.levelTimer->current, normal - 1000, 0.1f);
  // The timer-stop bonus freezes the level timer, not its own.
  BonusTimes[BonusTimerStop] = 15;
  screen.ActivateBonus(BonusTimerStop);
  const float frozen = screen.levelTimer->current;
  const float bonusLeft = screen.bonusTimers[BonusTimerStop]->current;
  Frames(10, 100);
  EXPECT_FLOAT_EQ(screen.levelTimer->current, frozen);
  EXPECT_NEAR(screen.bonusTimers[BonusTimerStop]->current, bonusLeft - 1000, 0.01f);
}

TEST_F(HudTest, CrownsStandAtTheirLimitsAndHideWhenTheyPass) {
  Play();  // LevelTime 300, Deadline 200, Redline 120
  const Rect bar = screen.levelTimer->rect;
  for (int k = 0; k < 2; ++k) {
    const float limit = k == 0 ? 200 : 120;
    const Point want = CrownCentre(false, bar, limit * 0.98f / 300 + 0.01f, 10);
    const Point got = screen.crowns[k]->GetCenter();
    EXPECT_NEAR(got.x, want.x, 0.01f) << k;
    EXPECT_NEAR(got.y, want.y, 0.01f) << k;
    EXPECT_TRUE(Shown(screen.crowns[k])) << k;
  }
  TakeNames();
  // Live play: the gold crown goes with its effect once 120 s have passed.
  GUIProgressBar& timer = *screen.levelTimer;
  timer.Advance(119990 - (timer.total - timer.current));
  Frames(1, 5);
  EXPECT_TRUE(Shown(screen.crowns[1]));
  Frames(1, 10);
  EXPECT_FALSE(Shown(screen.crowns[1]));
  EXPECT_TRUE(Shown(screen.crowns[0]));
  EXPECT_TRUE(Heard("effect crown_hide"));
}

TEST_F(HudTest, ARestoredLevelPastTheRedlineHidesTheGoldCrownQuietly) {
  Play({"GameState=2", "LevelTimeCur=150000"});
  // Restored at 150 s left (the first frames of play have run since).
  EXPECT_NEAR(screen.levelTimer->current, 150000, 50);
  EXPECT_TRUE(Shown(screen.crowns[0]));
  EXPECT_FALSE(Shown(screen.crowns[1]));
  EXPECT_FALSE(Heard("effect crown_hide"));
}

TEST_F(HudTest, ARestoredLevelWhoseTimerRanOutResumesFinished) {
  Play({"GameState=2", "LevelTimeCur=0"});
  EXPECT_TRUE(screen.levelTimer->finished);
  EXPECT_EQ(screen.GetLevelTimerValue(), 0);
}

// A saved time left below 0 is none left; the time run was computed in 32
// bits and overflowed.
TEST_F(HudTest, ARestoredLevelWithLessThanNoTimeLeftResumesFinished) {
  Play({"GameState=2", "LevelTimeCur=-2147483648"});
  EXPECT_TRUE(screen.levelTimer->finished);
  EXPECT_EQ(screen.GetLevelTimerValue(), 0);
}

TEST_F(HudTest, WalkerLevelsMeasureTheCrownsAgainstTheRedline) {
  Play({"GameMode=3", "LevelTime=300", "Deadline=100", "Redline=200"});
  const Rect bar = screen.levelTimer->rect;
  const Point want = CrownCentre(false, bar, 100 * 0.98f / 200 + 0.01f, 10);
  EXPECT_NEAR(screen.crowns[0]->GetCenter().x, want.x, 0.01f);
}

TEST_F(HudTest, NoTimeNoCrownsAndNoPeriodNoIncome) {
  Play({"LevelTime=0", "PeriodTime=0"});
  EXPECT_FALSE(Shown(screen.crowns[0]));
  EXPECT_FALSE(Shown(screen.crowns[1]));
  EXPECT_TRUE(std::isfinite(screen.crowns[0]->rect.x0));
  const int32_t food = LevelInstance.Resources[0];
  Frames(20, 100);
  EXPECT_FALSE(screen.RestartIncomeTimer());
  EXPECT_EQ(LevelInstance.Resources[0], food);
}

// A level time beyond what the timer's milliseconds hold runs as the longest
// they do; it overflowed into a negative time, and the level was lost on its
// first frame.
TEST_F(HudTest, AnEndlessLevelTimeRunsAsTheLongestTheTimerHolds) {
  testing::internal::CaptureStderr();
  Play({"LevelTime=3000000", "Deadline=2000000", "Redline=1000000"});
  testing::internal::GetCapturedStderr();
  EXPECT_FLOAT_EQ(screen.levelTimer->total, 2147483000.0f);
  Frames(3, 100);
  EXPECT_LT(logic.EndTimer, 0);
  EXPECT_FALSE(screen.IsLevelTimerFinished());
  EXPECT_NEAR(screen.GetLevelTimerValue(), 2147482700, 256);  // a float's steps this high
}

TEST_F(HudTest, TheIncomeTimerCompletesOncePerPeriod) {
  Play();  // PeriodTime 10
  EXPECT_EQ(screen.incomePeriodMs, 10000);
  GUIRoundProgress& clock = *screen.incomeTimer;
  clock.Advance(10000 - clock.current - 1);
  EXPECT_FALSE(screen.RestartIncomeTimer());
  clock.Advance(2);
  EXPECT_TRUE(screen.RestartIncomeTimer());
  EXPECT_FALSE(screen.RestartIncomeTimer());
  EXPECT_FLOAT_EQ(clock.current, 0);
  EXPECT_FALSE(screen.incomeCounters[0]->changers.empty());
  // In play the period pays the income: food 1 a period.
  const int32_t food = LevelInstance.Resources[0];
  clock.Advance(9990);
  Frames(1, 20);
  EXPECT_EQ(LevelInstance.Resources[0], food + 1);
}

TEST_F(HudTest, CountersFlashAndIncomeOfNothingStaysInvisible) {
  Play();  // income (1, 0, 0, 0)
  Frames(1);
  EXPECT_EQ(screen.incomeCounters[0]->GetAlpha(), 255);
  EXPECT_EQ(screen.incomeCounters[1]->GetAlpha(), 0);
  EXPECT_EQ(screen.incomeCounters[0]->text, u"+1");
  screen.FlashResourceCounter(1, true);
  GUIText& wood = *screen.resourceCounters[1];
  EXPECT_EQ(wood.changers.size(), 2u);
  EXPECT_NEAR(wood.fontSize, 16 + 16 / 5.5f, 0.01f);
  Frames(70, 16);
  EXPECT_TRUE(wood.changers.empty());
  EXPECT_FLOAT_EQ(wood.fontSize, 16);
  EXPECT_EQ(wood.color, 0xFF323232u);
  // A missing resource's ring shows, stays opaque, fades and hides.
  screen.FlashResourceIcon(2);
  GUIControl& ring = *screen.resourceIcons[2];
  EXPECT_TRUE(ring.visible);
  Frames(30, 16);  // 0.48 s
  EXPECT_EQ(ring.GetAlpha(), 255);
  Frames(20, 16);
  EXPECT_FALSE(ring.visible);
}

TEST_F(HudTest, IncomeOfNothingStaysInvisibleWhenAPeriodStartsAgain) {
  Play();  // income (1, 0, 0, 0)
  GUIRoundProgress& clock = *screen.incomeTimer;
  clock.Advance(10000 - clock.current - 10);
  Frames(1, 20);  // the period ends and starts again in this frame
  ASSERT_FLOAT_EQ(clock.current, 0);
  EXPECT_EQ(screen.incomeCounters[0]->GetAlpha(), 255);
  for (int r = 1; r < 4; ++r) EXPECT_EQ(screen.incomeCounters[r]->GetAlpha(), 0) << r;
}

TEST_F(HudTest, TheScoreCountsUpInSteps) {
  Play();
  screen.SetScore(0);
  EXPECT_EQ(screen.scoreText->text, u"Score: 0");
  screen.targetScore = 5000;
  Frames(1, 16);
  EXPECT_EQ(screen.shownScore, 454);
  Frames(200, 16);
  EXPECT_EQ(screen.shownScore, 5000);
  EXPECT_EQ(screen.scoreText->text, u"Score: 5000");
  EXPECT_FALSE(screen.scoreText->visible);
}

// A continued level shows the running score it was saved with.
TEST_F(HudTest, AContinuedLevelShowsTheScoreItHad) {
  Play();
  logic.ScoreWork(LevelInstance.FindObject(30));
  const int32_t score = logic.Score;
  ASSERT_GT(score, 0);
  Frames(100, 50);  // the score carrier arrives
  ASSERT_EQ(screen.targetScore, score);
  screen.OpenMenu();  // saves the level
  logic.ResumeSavedGame = true;
  EnterLevel();
  EXPECT_EQ(logic.Score, score);
  EXPECT_EQ(screen.shownScore, score);
  EXPECT_EQ(screen.targetScore, score);
  EXPECT_EQ(screen.scoreText->text, FormatW(u"%s: %d", StringTable::instance->GetString(u"score"), score));
  // A new level starts from nothing.
  EnterLevel();
  EXPECT_EQ(logic.Score, 0);
  EXPECT_EQ(screen.shownScore, 0);
}

TEST_F(HudTest, BonusPricesEnableRuleAndPayment) {
  OfferEveryBonus();
  StageNum = 2;  // every price times 2
  Progress().crystals = 7;
  Play();
  for (int i = 0; i < kHudBonusCount; ++i) EXPECT_TRUE(Shown(screen.bonusButtons[i])) << i;
  // Prices 2, 2, 3, 3, 2, 4 times 2: 7 crystals buy all but the last.
  for (int i = 0; i < kHudBonusCount; ++i) {
    EXPECT_EQ(screen.bonusButtons[i]->enabled, i != 5) << i;
    EXPECT_EQ(AlphaOf(screen.bonusButtons[i]->overlayColor), i != 5 ? 255 : 127) << i;
  }
  EXPECT_EQ(screen.controls.FindControlAs<GUIText>(70)->text, u"7");
  TakeNames();
  screen.OnCommand(CmdBonusFirst + 2);
  EXPECT_EQ(Progress().crystals, 1);
  EXPECT_EQ(screen.controls.FindControlAs<GUIText>(70)->text, u"1");
  const std::vector<std::string> names = TakeNames();
  EXPECT_TRUE(Contains(names, "effect crystal_dec"));
  EXPECT_TRUE(Contains(names, "effect bonus_on"));
  ProgressRecord saved;
  saved.Load();
  EXPECT_EQ(saved.crystals, 1);
  for (int i = 0; i < kHudBonusCount; ++i) EXPECT_FALSE(screen.bonusButtons[i]->enabled) << i;
}

// Prices from the value table at the ends of the 32-bit range: the test of
// the crystals is made on the whole price, and the hint shows it held to
// the range. A negative price or stage factor, which paid the player up to
// all the crystals a player can hold, counts as 0.
TEST_F(HudTest, HugeBonusPricesNeitherWrapNorOverflowTheCrystals) {
  struct Row {
    const char* values;
    int32_t crystals;
    bool enabled;
    int32_t shownPrice;  // in the hint; both only when enabled
    int32_t left;        // crystals after buying
  };
  const Row rows[] = {
      {"ct_bonus_cost_1 = 5\nct_bonus_1_cost = 2147483647\n", INT32_MAX, false, 0, 0},
      {"ct_bonus_cost_1 = 2147483647\nct_bonus_1_cost = 2147483647\n", INT32_MAX, false, 0, 0},
      {"ct_bonus_cost_1 = 2147483647\nct_bonus_1_cost = -5\n", 100, true, 0, 100},
      {"ct_bonus_cost_1 = 1\nct_bonus_1_cost = -2147483648\n", 100, true, 0, 100},
      {"ct_bonus_cost_1 = -2147483648\nct_bonus_1_cost = 2\n", 0, true, 0, 0},
      {"ct_bonus_cost_1 = -2147483648\nct_bonus_1_cost = 2\n", -3, false, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.values);
    // The row's prices first: a value file keeps the first of a key.
    delete ValueTable::instance;
    ValueTable::Create()->Parse(row.values, static_cast<uint32_t>(std::strlen(row.values)));
    for (const char* file : {"costs.txt", "interface.txt", "fonts.txt"}) ASSERT_TRUE(ValueTable::instance->Load(file));
    OfferEveryBonus();
    Progress().crystals = row.crystals;
    Play();
    GUIButton& button = *screen.bonusButtons[0];
    EXPECT_EQ(button.enabled, row.enabled);
    // A disabled button is hovered by nothing, and shows no hint.
    if (!row.enabled) continue;
    const Point c = button.GetCenter();
    h.SetPointer(c.x, c.y);
    Send(InputMouseMove);
    Frames(1);
    const int crystal = FontManager::instance->GetIconChar(u"%CRYSTAL%");
    EXPECT_EQ(screen.hintPopup->text, FormatW(u"%s\\%d %c", StringTable::instance->GetString(u"bonus_run_speed_desc"),
                                              row.shownPrice, crystal));
    screen.OnCommand(CmdBonusFirst);
    EXPECT_EQ(Progress().crystals, row.left);
    EXPECT_EQ(screen.controls.FindControlAs<GUIText>(70)->text, FormatW(u"%d", row.left));
  }
}

TEST_F(HudTest, BonusesShowOnlyWhereOffered) {
  // Nothing offered: no buttons, no shelves.
  Play();
  for (int i = 0; i < kHudBonusCount; ++i) EXPECT_FALSE(Shown(screen.bonusButtons[i])) << i;
  EXPECT_FALSE(Shown(screen.controls.FindControl(72)));
  // One on the right: the 4:3 screen shows both groups.
  BonusLevels[BonusExtraWorker] = 101;
  screen.PrepareHud();
  EXPECT_TRUE(Shown(screen.bonusButtons[0]));
  EXPECT_TRUE(Shown(screen.bonusButtons[5]));
  EXPECT_TRUE(Shown(screen.controls.FindControl(72)));
  EXPECT_TRUE(Shown(screen.controls.FindControl(73)));
  // Only objectives levels have bonuses.
  LevelInstance.GameMode = ModeQuest;
  screen.PrepareHud();
  EXPECT_FALSE(Shown(screen.bonusButtons[3]));
}

TEST_F(HudTest, BonusTimersRunOutAndEndTheirBonus) {
  OfferEveryBonus();
  BonusTimes[BonusWorkSpeed] = 2;
  Play();
  screen.OnCommand(CmdBonusFirst + int{BonusWorkSpeed});
  GUIProgressBar& timer = *screen.bonusTimers[BonusWorkSpeed];
  EXPECT_TRUE(timer.visible);
  EXPECT_GT(logic.state.WorkSpeedFactor, 1.0f);
  TakeNames();
  Frames(16, 100);  // 1.6 s: below 500 ms left
  std::vector<std::string> names = TakeNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "sound bonus_end"), 1);
  EXPECT_TRUE(Contains(names, "effect bonus_off"));
  Frames(3, 100);
  names = TakeNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "sound bonus_end"), 0);
  Frames(3, 100);
  EXPECT_FALSE(timer.visible);
  EXPECT_FLOAT_EQ(logic.state.WorkSpeedFactor, 1.0f);
}

TEST_F(HudTest, TheEndOfABonusIsAnnouncedOnceEvenWhenAPauseLetsItsFadeFinish) {
  OfferEveryBonus();
  BonusTimes[BonusWorkSpeed] = 2;
  Play();
  screen.OnCommand(CmdBonusFirst + int{BonusWorkSpeed});
  GUIProgressBar& timer = *screen.bonusTimers[BonusWorkSpeed];
  Frames(16, 100);  // 400 ms left: the warning
  std::vector<std::string> names = TakeNames();
  ASSERT_EQ(std::count(names.begin(), names.end(), "sound bonus_end"), 1);
  screen.OpenMenu();
  Frames(8, 100);  // the bar's fade ends under the menu
  ASSERT_EQ(timer.GetAlpha(), 0);
  screen.OnCommand(CmdResume);
  Frames(3, 100);
  ASSERT_TRUE(timer.visible);
  names = TakeNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "sound bonus_end"), 0);
  EXPECT_FALSE(Contains(names, "effect bonus_off"));
  EXPECT_EQ(timer.GetAlpha(), 0);
}

TEST_F(HudTest, ABonusBoughtOnAContinuedLevelBeforeItsFirstClickGivesWhatItCosts) {
  OfferEveryBonus();
  Progress().crystals = 20;
  WriteLevel(FixtureLevel());
  EnterLevel();  // a new level is saved at once
  logic.ResumeSavedGame = true;
  EnterLevel();
  ASSERT_TRUE(Shown(screen.startOverlay));
  TakeNames();
  screen.OnCommand(CmdBonusFirst + int{BonusAddResources});
  EXPECT_EQ(Progress().crystals, 18);
  EXPECT_EQ(LevelInstance.Resources[0], 12);
  EXPECT_TRUE(Heard("sound bonus_extra_res"));
}

TEST_F(HudTest, BonusesWithoutTimeApplyAtOnceAndCanBeBoughtAgain) {
  OfferEveryBonus();
  BonusTimes[BonusAddResources] = 0;
  Play();
  const int32_t stone = LevelInstance.Resources[2];
  screen.OnCommand(CmdBonusFirst + int{BonusAddResources});
  EXPECT_FALSE(Shown(screen.bonusTimers[BonusAddResources]));
  EXPECT_EQ(LevelInstance.Resources[2], stone + 2);
  screen.OnCommand(CmdBonusFirst + int{BonusAddResources});
  EXPECT_EQ(LevelInstance.Resources[2], stone + 4);
}

TEST_F(HudTest, BonusAchievementsTenAndEleven) {
  OfferEveryBonus();
  BonusTimes[BonusRunSpeed] = 20;
  BonusTimes[BonusWorkSpeed] = 20;
  Play();
  screen.ActivateBonus(BonusRunSpeed);
  EXPECT_FALSE(Progress().HasAchievement(10));
  screen.ActivateBonus(BonusWorkSpeed);
  EXPECT_TRUE(Progress().HasAchievement(10));
  EXPECT_FALSE(Progress().HasAchievement(11));
  // A running bonus started again: its timer starts over, achievement 11.
  Frames(5, 100);
  screen.ActivateBonus(BonusRunSpeed);
  EXPECT_TRUE(Progress().HasAchievement(11));
  EXPECT_FLOAT_EQ(screen.bonusTimers[BonusRunSpeed]->current, 20000);
  EXPECT_EQ(screen.TrophyQueue.size(), 2u);
  // A bonus id from a saved level outside 0..5 is ignored.
  screen.ActivateBonus(6);
  screen.ActivateBonus(-1);
}

// A click on the button of a running bonus that the player can pay for buys
// it again: its timer starts over at its full time, the bonus is not applied
// a second time, and achievement 11 is earned. One too dear is not bought.
TEST_F(HudTest, ARunningBonusBoughtAgainStartsOverAndEarnsItsAchievement) {
  OfferEveryBonus();
  BonusTimes[BonusRunSpeed] = 20;
  Progress().crystals = 5;  // the run bonus costs 2 on stage 1
  Play();
  GUIButton& button = *screen.bonusButtons[BonusRunSpeed];
  const Point c = button.GetCenter();
  ClickAt(c.x, c.y);
  ASSERT_TRUE(Shown(screen.bonusTimers[BonusRunSpeed]));
  EXPECT_EQ(Progress().crystals, 3);
  const float speed = logic.GetWorkerSpeed();
  Frames(5, 100);
  ASSERT_LT(screen.bonusTimers[BonusRunSpeed]->current, 20000);
  TakeNames();
  ClickAt(c.x, c.y);
  EXPECT_EQ(Progress().crystals, 1);
  EXPECT_FLOAT_EQ(screen.bonusTimers[BonusRunSpeed]->current, 20000);
  EXPECT_FLOAT_EQ(logic.GetWorkerSpeed(), speed);
  EXPECT_TRUE(Progress().HasAchievement(11));
  EXPECT_TRUE(Heard("effect crystal_dec"));
  // One crystal does not pay for it: the button is off and the click buys nothing.
  ASSERT_FALSE(button.enabled);
  Frames(5, 100);
  ClickAt(c.x, c.y);
  EXPECT_EQ(Progress().crystals, 1);
  EXPECT_LT(screen.bonusTimers[BonusRunSpeed]->current, 20000);
}

TEST_F(HudTest, TheBonusHintShowsTheDescriptionAndThePrice) {
  OfferEveryBonus();
  Progress().crystals = 100;
  Play();
  GUIButton& button = *screen.bonusButtons[1];
  const Point c = button.GetCenter();
  h.SetPointer(c.x, c.y);
  Send(InputMouseMove);
  Frames(1);
  const int crystal = FontManager::instance->GetIconChar(u"%CRYSTAL%");
  EXPECT_NE(crystal, 0);
  EXPECT_EQ(screen.hintPopup->text,
            FormatW(u"%s\\%d %c", StringTable::instance->GetString(u"bonus_work_speed_desc"), 2, crystal));
  EXPECT_EQ(screen.hintPopup->GetAlpha(), 255);
  Frames(30, 16);
  EXPECT_EQ(screen.hintPopup->GetAlpha(), 255);
  // The pointer leaves: the hint fades out.
  h.SetPointer(0, 0);
  Send(InputMouseMove);
  Frames(30, 16);
  EXPECT_EQ(screen.hintPopup->fadeTimer, 0);  // faded out: drawn no more
}

// The bonus band takes the pointer while it shows: a click on a button too
// dear to buy, or on its shelf, neither dismisses the start overlay nor
// reaches the site under it.
TEST_F(HudTest, AClickOnTheBonusBandNeverReachesTheWorld) {
  // The shelves with a picture of their own size.
  screen.Release();
  h.MakeSprite("bonus_back_std", 248, 100);
  ASSERT_TRUE(screen.Load());
  logic.Attach(&screen);
  OfferEveryBonus();
  Progress().crystals = 0;
  WriteLevel(FixtureLevel());
  EnterLevel();
  Frames(1);
  screen.OnCommand(CmdBriefingClosed);
  Frames(1);
  GUIButton& button = *screen.bonusButtons[1];
  ASSERT_TRUE(Shown(&button));
  ASSERT_FALSE(button.enabled);
  const Point c = button.GetCenter();
  ClickAt(c.x, c.y);
  Frames(1);
  EXPECT_TRUE(Shown(screen.startOverlay));
  EXPECT_NE(LevelInstance.GameState, GameStatePlaying);
  GUIControl* shelf = screen.controls.FindControl(72);
  ASSERT_TRUE(Shown(shelf));
  const Point onShelf{shelf->rect.x0 + 4, (shelf->rect.y0 + shelf->rect.y1) / 2};
  ClickAt(onShelf.x, onShelf.y);
  EXPECT_TRUE(Shown(screen.startOverlay));
  ClickAt(0, 300);
  Frames(1);
  ASSERT_EQ(LevelInstance.GameState, GameStatePlaying);
  // In play, the boulder's site under the button is neither hovered nor
  // clicked.
  for (const Point& at : {c, onShelf}) {
    BoulderSiteUnderThePointerAt(at);
    EXPECT_EQ(logic.HoveredObject, nullptr);
    ClickAt(at.x, at.y);
    Frames(1);
    EXPECT_TRUE(screen.commandIcons.empty());
  }
}

// Every picture the HUD shows takes the pointer: a site under the resource
// panel, the timers, the crystal counter and its board, the quest panel, the
// crowns or the bonus band is neither hovered (no hint) nor clicked (the
// crystal counter of the 4:3 screen upgraded the house behind it, and paid
// for it). Each shown control of the screen in turn has the boulder's site
// under its middle.
TEST_F(HudTest, EveryPictureOfTheHudTakesThePointerFromTheWorld) {
  UseHudPictures();
  OfferEveryBonus();
  Progress().crystals = 0;  // no bonus to buy
  Play();
  screen.AddQuest(-6, 4, 0);
  Frames(1);
  const std::vector<const GUIControl*> shown = ShownOverTheWorld(screen);
  ASSERT_GT(shown.size(), 15u);
  LevelInstance.Resources[0] = LevelInstance.Resources[1] = LevelInstance.Resources[2] = 99;
  for (const GUIControl* c : shown) {
    const Point at = c->GetCenter();
    SCOPED_TRACE(testing::Message() << "control " << c->id << " of type " << int(c->type) << " at (" << at.x << ", "
                                    << at.y << ")");
    BoulderSiteUnderThePointerAt(at);
    EXPECT_EQ(logic.HoveredObject, nullptr);
    EXPECT_FALSE(Shown(screen.hintPopup) && screen.hintPopup->fadeTimer > 0);
    ClickAt(at.x, at.y);
    Frames(1);
    EXPECT_TRUE(screen.commandIcons.empty());
    EXPECT_EQ(LevelInstance.Resources[0], 99);
    // The menu and briefing buttons open their own.
    screen.mainMenu->Show(false);
    screen.briefingDlg->Show(false);
    Frames(1);
  }
  // Away from the HUD the site is hovered and clicked.
  LevelObject* site = BoulderSiteUnderThePointerAt(Point{0, 0});
  EXPECT_EQ(logic.HoveredObject, site);
  ClickAt(0, 0);
  EXPECT_FALSE(screen.commandIcons.empty());
  // What the level's end has faded out shows nothing and takes nothing.
  screen.controls.SetAlpha(0);
  for (const GUIControl* c : shown) EXPECT_FALSE(screen.TakesPointer(c->GetCenter())) << "control " << c->id;
}

// The bonus hint does not come back over a character dialog's dim while the
// pointer rests on the button.
TEST_F(HudTest, TheBonusHintStaysUnderACharacterDialog) {
  OfferEveryBonus();
  Progress().crystals = 100;
  Play();
  const Point c = screen.bonusButtons[0]->GetCenter();
  h.SetPointer(c.x, c.y);
  Send(InputMouseMove);
  Frames(1);
  ASSERT_TRUE(Shown(screen.hintPopup));
  screen.ShowMessage(DialogRecord{7, 1, 4, 0, 0, 0, 0});
  Frames(10);
  ASSERT_TRUE(Shown(screen.messageDim));
  const auto& list = screen.controls.controls;
  const auto dim = std::find(list.begin(), list.end(), screen.messageDim);
  const auto hint = std::find(list.begin(), list.end(), screen.hintPopup);
  EXPECT_TRUE(!Shown(screen.hintPopup) || hint < dim);
}

TEST_F(HudTest, QuestEntries) {
  Play();
  TakeNames();
  screen.AddQuest(1, 10, 3);
  EXPECT_TRUE(Shown(screen.questPanel));
  EXPECT_EQ(screen.questTexts[0]->text, FormatW(u"%c 3/10", 157));
  EXPECT_EQ(screen.questTexts[0]->color, 0xFF702200u);
  EXPECT_FALSE(Shown(screen.questIcons[0]));
  // A collectible: its icon, and the count alone beside it.
  screen.AddQuest(-6, 4, 0);
  EXPECT_TRUE(Shown(screen.questIcons[1]));
  EXPECT_EQ(screen.questIcons[1]->sprite->name, "icon_mushroom");
  EXPECT_EQ(screen.questTexts[1]->text, u"0/4");
  // The 4:3 panel: the newest entry rightmost, 73 apart.
  const float x1 = screen.questPanel->rect.x1;
  EXPECT_FLOAT_EQ(screen.questIcons[1]->GetCenter().x, x1 - 77);
  EXPECT_GE(std::min(screen.questTexts[1]->rect.x0, screen.questTexts[1]->rect.x1), screen.questIcons[1]->rect.x1);
  EXPECT_FLOAT_EQ(screen.questTexts[0]->GetCenter().x, x1 - 42 - 73);
  EXPECT_FLOAT_EQ(screen.questPanel->rect.x0, x1 - 185);
  // A third quest: the message box, nothing shown.
  screen.AddQuest(2, 5, 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "error: Maximum 2 quests allowed");
  // Progress: green at the target, the sound once.
  screen.UpdateQuestProgress(1, 10);
  EXPECT_EQ(screen.questTexts[0]->color, 0xFF10B010u);
  screen.UpdateQuestProgress(1, 12);
  EXPECT_EQ(screen.questTexts[0]->text, FormatW(u"%c 10/10", 157));
  screen.UpdateQuestProgress(1, 9);
  screen.UpdateQuestProgress(1, 10);
  std::vector<std::string> names = TakeNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "sound quest_finish"), 1);
  // Nothing for an id no entry has.
  screen.UpdateQuestProgress(3, 1);
}

// A continued level shows its quest where it stood, without a sound: only a
// catch made in play finishes a quest with "quest_finish".
TEST_F(HudTest, AContinuedQuestComesBackSilently) {
  for (const int32_t caught : {4, 3}) {
    SCOPED_TRACE(caught);
    WriteLevel(FixtureLevelWith({"GameState=2", Format("Collectibles=(6,4,%d)", caught)}));
    TakeNames();
    EnterLevel();
    ASSERT_EQ(logic.Collectibles[2], caught);
    EXPECT_EQ(screen.questTexts[0]->text, FormatW(u"%d/4", caught));
    EXPECT_EQ(screen.questTexts[0]->color, caught == 4 ? 0xFF10B010u : 0xFF702200u);
    EXPECT_FALSE(Heard("sound quest_finish"));
    screen.UpdateQuestProgress(-6, 4);
    std::vector<std::string> names = TakeNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "sound quest_finish"), caught == 4 ? 0 : 1);
    screen.Release();
    ASSERT_TRUE(screen.Load());
    logic.Attach(&screen);
  }
}

TEST_F(HudTest, CaughtCollectiblesEarnAchievementsSixteenAndSeventeen) {
  Play();
  // 6 mushroom rides 4000 in place, 8 butterfly rides and moves.
  screen.AddQuest(-6, 2, 0);
  screen.UpdateQuestProgress(-6, 2);
  EXPECT_TRUE(Progress().HasAchievement(16));
  EXPECT_FALSE(Progress().HasAchievement(17));
  screen.ResetHud();
  screen.AddQuest(-8, 1, 0);
  screen.UpdateQuestProgress(-8, 1);
  EXPECT_TRUE(Progress().HasAchievement(17));
}

TEST_F(HudTest, WalkerLevelsShowTheCountOnlyAndNeverTurnGreen) {
  Play({"GameMode=3"});
  screen.AddQuest(-40, 5, 0);
  screen.UpdateQuestProgress(-40, 7);
  EXPECT_EQ(screen.questTexts[0]->text, u"7");
  EXPECT_EQ(screen.questTexts[0]->color, 0xFF702200u);
}

TEST_F(HudTest, ObjectivesOnePicturePerKindWithArt) {
  // Two more objectives: a tree of the same kind, and a boulder without art
  // (its sprite name is made unknown).
  const std::string extra =
      "\n[Object]\nID=60\nTex=tree\nClass=1\nObjID=2\nFlags=o\nPos=(100,0)\nSize=(55,75)\n"
      "\n[Object]\nID=61\nTex=no_such_picture\nClass=1\nObjID=11\nFlags=o\nPos=(150,0)\nSize=(60,48)\n";
  WriteLevel(FixtureLevelWith({}, extra));
  EnterLevel();
  ASSERT_NE(LevelInstance.FindObject(60), nullptr);
  EXPECT_EQ(screen.ObjectiveIds, std::vector<int32_t>({30}));
  ASSERT_EQ(screen.briefingDlg->items.size(), 1u);
  // The restored form takes the saved IDs as they are.
  screen.SetObjectives({30, 60, 61, 999});
  EXPECT_EQ(screen.ObjectiveIds, std::vector<int32_t>({30, 60}));
  EXPECT_EQ(screen.briefingDlg->items.size(), 2u);
}

}  // namespace

// A character dialog dims the screen while a bonus button is held: the dim
// takes the release, and the bonus is neither bought nor started.
TEST_F(HudTest, ABonusButtonHeldAsACharacterDialogDimsTheScreenDoesNotActOnTheRelease) {
  OfferEveryBonus();
  Progress().crystals = 50;
  Play();
  GUIButton& button = *screen.bonusButtons[1];
  ASSERT_TRUE(button.enabled);
  const Point c = button.GetCenter();
  h.SetPointer(c.x, c.y);
  Send(InputMouseMove);
  Send(InputLButtonDown);
  screen.message.text = 0;  // past the level's first dialog
  screen.ShowMessage(DialogRecord{1, 1, 5, 0, 0, 0, 0});
  ASSERT_TRUE(Shown(screen.messageDim));
  Send(InputLButtonUp);
  Frames(3);
  EXPECT_EQ(Progress().crystals, 50);
  EXPECT_FALSE(Shown(screen.bonusTimers[1]));
}

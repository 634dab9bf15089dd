// The in-game dialogs on the fixture level: the achievement announcements
// before the result, the loss dialog on top of every HUD control, the win
// dialog's counted score and its texts appearing in turn, the briefing's
// task list, and the achievement texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/data/format.h"
#include "engine/data/string_table.h"
#include "game/world/game_data.h"
#include "gui/gui_button.h"
#include "gui/gui_pic.h"
#include "gui/gui_progress_bar.h"
#include "gui/gui_text.h"
#include "mode_game_fixture.h"
#include "support/changer_giver.h"

namespace {

class DialogsTest : public ModeGameTest {
 protected:
  void Play() {
    WriteLevel(FixtureLevel());
    EnterLevel();
    StartPlaying();
  }
  // Forces the result through the debug command and runs the end phase
  // until the result dialogs open.
  void FinishWith(int command) {
    screen.OpenMenu();
    screen.OnCommand(command);
    for (int i = 0; i < 100 && !Shown(screen.trophyDlg) && !Shown(screen.winDlg) && !Shown(screen.looseDlg); ++i) {
      Frames(1, 100);
    }
  }
  int StarSounds() {
    int n = 0;
    for (const std::string& name : TakeNames()) n += name.rfind("sound star_", 0) == 0;
    return n;
  }
};

TEST_F(DialogsTest, QueuedAchievementsComeFirstOldestFirstThenTheWin) {
  Play();
  screen.TrophyQueue.assign({4, 7, 12});
  FinishWith(CmdDebugWon);
  // Escape steps through them like their button.
  for (int n : {4, 7, 12}) {
    ASSERT_TRUE(Shown(screen.trophyDlg)) << n;
    EXPECT_EQ(screen.trophyDlg->trophyId, n);
    EXPECT_EQ(screen.trophyDlg->nameText->text, StringTable::instance->GetString(FormatW(u"ach_%02d_name", n + 1)));
    EXPECT_FALSE(Shown(screen.winDlg));
    EXPECT_EQ(StarSounds(), 0);
    Key(KeyEscape);
  }
  EXPECT_FALSE(Shown(screen.trophyDlg));
  EXPECT_TRUE(Shown(screen.winDlg));
  EXPECT_TRUE(screen.TrophyQueue.empty());
  EXPECT_EQ(StarSounds(), 1);
}

// An achievement earned in a level that is then restarted is still
// announced, once, at the end of the level played after; a continued level
// does not announce its saved one twice.
TEST_F(DialogsTest, AnAchievementEarnedBeforeARestartIsStillAnnouncedOnce) {
  Play();
  logic.AwardAchievement(12);
  ASSERT_TRUE(Progress().HasAchievement(12));
  screen.OpenMenu();
  screen.OnCommand(CmdRestart);
  EXPECT_EQ(screen.TrophyQueue, (std::deque<int32_t>{12}));
  StartPlaying();
  screen.OpenMenu();  // saves the level with its announcement
  logic.ResumeSavedGame = true;
  EnterLevel();
  EXPECT_EQ(screen.TrophyQueue, (std::deque<int32_t>{12}));
  StartPlaying();
  FinishWith(CmdDebugWon);
  ASSERT_TRUE(Shown(screen.trophyDlg));
  EXPECT_EQ(screen.trophyDlg->trophyId, 12);
  Key(KeyEscape);
  EXPECT_TRUE(Shown(screen.winDlg));
}

// Whatever the end phase faded stays faded under the dialogs that follow:
// the income counters (their rule runs every frame) and a resource counter
// flashed in the level's last second (its colour flash ends opaque).
TEST_F(DialogsTest, TheFadedHudStaysFadedUnderTheEndDialogs) {
  Play();
  LevelInstance.Income[0] = 2;
  LevelInstance.Income[1] = 1;
  Frames(2);
  ASSERT_EQ(screen.incomeCounters[0]->GetAlpha(), 255);
  ASSERT_EQ(screen.incomeCounters[2]->GetAlpha(), 0);
  auto expectFaded = [this](const char* under) {
    for (int frame = 0; frame < 25; ++frame) {
      Frames(1, 50);
      for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(screen.incomeCounters[i]->GetAlpha(), 0) << under << ": income counter " << i << ", frame " << frame;
        ASSERT_EQ(screen.resourceCounters[i]->GetAlpha(), 0) << under << ": resource counter " << i << ", frame " << frame;
      }
    }
  };
  screen.OpenMenu();
  screen.OnCommand(CmdDebugWon);
  Frames(4, 100);
  ASSERT_GT(logic.EndTimer, 255);
  screen.FlashResourceCounter(1, false);
  screen.OpenMenu();
  expectFaded("the menu");
  screen.OnCommand(CmdResume);
  for (int i = 0; i < 100 && !Shown(screen.winDlg); ++i) Frames(1, 100);
  ASSERT_TRUE(Shown(screen.winDlg));
  screen.FlashResourceCounter(0, true);
  expectFaded("the win dialog");
  // The next level shows them again.
  screen.OnCommand(CmdPlayAgain);
  Frames(2);
  EXPECT_EQ(screen.incomeCounters[0]->GetAlpha(), LevelInstance.Income[0] != 0 ? 255 : 0);
  EXPECT_EQ(screen.resourceCounters[0]->GetAlpha(), 255);
}

TEST_F(DialogsTest, ALostLevelEndsWithTheLossDialogOnTopAndSpendsNothingBelowIt) {
  for (int32_t& level : BonusLevels) level = 101;
  Progress().crystals = 50;
  Play();
  screen.TrophyQueue.assign({3});
  FinishWith(CmdDebugLost);
  ASSERT_TRUE(Shown(screen.trophyDlg));
  TakeNames();
  screen.OnCommand(CmdNextTrophy);
  EXPECT_TRUE(Shown(screen.looseDlg));
  EXPECT_FALSE(Shown(screen.winDlg));
  EXPECT_EQ(screen.controls.controls.back(), screen.looseDlg);
  EXPECT_EQ(StarSounds(), 0);
  // A click where a bonus button lies reaches the dialog, not the button.
  const Point c = screen.bonusButtons[0]->GetCenter();
  ClickAt(c.x, c.y);
  Frames(2);
  EXPECT_EQ(Progress().crystals, 50);
  EXPECT_FALSE(Shown(screen.bonusTimers[0]));
  // And a bonus command after the end buys nothing either.
  screen.OnCommand(CmdBonusFirst);
  EXPECT_EQ(Progress().crystals, 50);
}

TEST_F(DialogsTest, TheWinDialogCountsItsScoreAndShowsItsTextsInTurn) {
  Play();
  WinDlg& win = *screen.winDlg;
  screen.ShowWinTexts(1, u"Crystals: 3", u"Task bonus: 2", u"Score: ", 1000);
  win.Open(screen.controls);
  EXPECT_EQ(win.scoreText->text, u"Score: 0");
  EXPECT_FALSE(win.crystalText->visible);
  EXPECT_FALSE(win.questText->visible);
  TakeNames();
  auto run = [&win](int ms) {
    for (int t = 0; t < ms; t += 16) win.Update(16);
  };
  run(600);
  EXPECT_TRUE(win.crystalText->visible);
  EXPECT_FALSE(win.questText->visible);
  run(500);
  EXPECT_TRUE(win.questText->visible);
  run(800);  // 1904 ms: not quite there
  EXPECT_NE(win.scoreText->text, u"Score: 1000");
  run(100);
  EXPECT_EQ(win.scoreText->text, u"Score: 1000");
  run(500);
  EXPECT_EQ(win.scoreText->text, u"Score: 1000");
  const std::vector<std::string> names = TakeNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "effect aftermath_dlg_sparkle"), 1);
  // A score of 0 leaves the text empty and counts nothing.
  win.Show(false);
  screen.ShowWinTexts(1, u"", u"", u"Score: ", 0);
  win.Open(screen.controls);
  TakeNames();
  win.Update(1000);
  EXPECT_TRUE(win.scoreText->text.empty());
  // An empty quest text gets no sparkle when the crystal text appears.
  EXPECT_FALSE(Contains(TakeNames(), "effect aftermath_dlg_sparkle"));
}

// The win dialog counts its score up in the screen's own update pass, frame
// after frame, standing directly above a control that gives it a growth in
// the pass, which it runs in that pass too.
TEST_F(DialogsTest, TheScreensUpdatePassCountsTheWinDialogsScoreUp) {
  Play();
  WinDlg& win = *screen.winDlg;
  screen.ShowWinTexts(1, u"", u"", u"Score: ", 1000);
  win.Open(screen.controls);
  screen.controls.Add(new ChangerGiver(&win, ChangerGiver::Gives::Growth));
  screen.controls.BringToTop(&win);
  screen.controls.UpdateAll(50);
  EXPECT_FLOAT_EQ(win.scale, 1.25f) << "the growth given it in the pass";
  screen.controls.UpdateAll(200);
  ASSERT_TRUE(win.changers.empty());
  for (int frame = 0; frame < 3; ++frame) {
    const float before = win.shownScore;
    screen.controls.UpdateAll(16);
    EXPECT_GT(win.shownScore, before) << "frame " << frame;
  }
}

// A HUD button held down as the level ends and its result opens: the result
// dialog takes the release, and the menu does not open over it.
TEST_F(DialogsTest, AButtonHeldAsAResultDialogOpensDoesNotActOnTheRelease) {
  struct Case {
    const char* what;
    int command;
    std::deque<int32_t> trophies;
    std::function<GUIDialog*()> dialog;
  } cases[] = {
      {"won", CmdDebugWon, {}, [this] { return screen.winDlg; }},
      {"lost", CmdDebugLost, {}, [this] { return screen.looseDlg; }},
      {"an achievement first", CmdDebugWon, {4}, [this] { return screen.trophyDlg; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Play();
    screen.TrophyQueue.assign(c.trophies.begin(), c.trophies.end());
    screen.OpenMenu();
    screen.OnCommand(c.command);
    const Point held = screen.menuButton->GetCenter();
    h.SetPointer(held.x, held.y);
    Send(InputMouseMove);
    Send(InputLButtonDown);
    for (int i = 0; i < 100 && !Shown(c.dialog()); ++i) Frames(1, 100);
    ASSERT_TRUE(Shown(c.dialog()));
    Send(InputLButtonUp);
    Frames(2);
    EXPECT_FALSE(Shown(screen.mainMenu));
    EXPECT_EQ(screen.controls.controls.back(), c.dialog());
  }
}

// The end phase fades the HUD out, and what has faded takes no click: a click
// where a HUD button was opens nothing and buys nothing, and reaches the
// world instead, which cuts short the wait for the result.
TEST_F(DialogsTest, WhatTheEndPhaseFadedOutTakesNoClick) {
  for (int32_t& level : BonusLevels) level = 101;  // the bonus buttons show
  for (size_t n = 0;; ++n) {
    Progress().crystals = 1000;
    Play();
    screen.OpenMenu();
    screen.OnCommand(CmdDebugWon);
    Frames(4, 100);
    ASSERT_GT(logic.EndTimer, 255);
    ASSERT_LT(logic.EndTimer, 2000);
    std::vector<const GUIControl*> faded;
    for (const GUIControl* c : screen.controls.controls) {
      if (c->visible && c->enabled && c->type != GUIControlType::Dialog && c != screen.messageDim) {
        ASSERT_EQ(c->GetAlpha(), 0) << "control " << c->id;
        faded.push_back(c);
      }
    }
    if (n == 0) {
      ASSERT_GE(faded.size(), 8u) << "the menu and briefing buttons and six bonuses";
    }
    if (n >= faded.size()) break;
    const GUIControl* c = faded[n];
    SCOPED_TRACE("control " + std::to_string(c->id));
    const Point at = c->GetCenter();
    const int32_t crystals = Progress().crystals;
    ClickAt(at.x, at.y);
    EXPECT_EQ(logic.EndTimer, 2999) << "the click reached the world";
    Frames(1);
    EXPECT_FALSE(Shown(screen.mainMenu));
    EXPECT_FALSE(Shown(screen.briefingDlg));
    EXPECT_EQ(Progress().crystals, crystals);
    for (const GUIProgressBar* timer : screen.bonusTimers) {
      EXPECT_FALSE(Shown(timer));
    }
  }
}

// A result dialog opens amid the clicks of a player who clicks every 70 ms:
// none of them lands on its buttons before its score has counted up (the
// loss dialog, with no score, for half a second); the next click then acts.
TEST_F(DialogsTest, AResultDialogTakesNoClickUntilItHasCountedItsScore) {
  struct Case {
    const char* what;
    int command;
    std::function<GUIDialog*()> dialog;
    float lockMs;
  } cases[] = {
      {"won", CmdDebugWon, [this] { return screen.winDlg; }, 2000},
      {"lost", CmdDebugLost, [this] { return screen.looseDlg; }, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Play();
    screen.OpenMenu();
    screen.OnCommand(c.command);
    const GUIControl* map = c.dialog()->controls.FindControl(CmdToMap);
    ASSERT_NE(map, nullptr);
    const Point at = map->GetCenter();
    float openMs = -1, actedMs = -1;
    for (float t = 0; t < 10000 && actedMs < 0; t += 70) {
      ClickAt(at.x, at.y);
      Frames(1, 70);
      if (openMs < 0 && Shown(c.dialog())) openMs = t;
      if (openMs >= 0 && !Shown(c.dialog())) actedMs = t;
    }
    ASSERT_GE(openMs, 0) << "the dialog opened";
    ASSERT_GE(actedMs, 0) << "a click acted at last";
    if (c.command == CmdDebugWon) {
      EXPECT_GT(screen.winDlg->targetScore, 0);
    }
    EXPECT_GE(actedMs - openMs, c.lockMs);
    EXPECT_LE(actedMs - openMs, c.lockMs + 150);
    EXPECT_EQ(LevelNum, 0) << "the map button's command";
    LevelNum = 1;
    App::instance->fadeKind = FadeNone;
  }
}

TEST_F(DialogsTest, TheBriefingListsTheQuestsInHudOrder) {
  Play();
  screen.AddQuest(1, 5, 0);   // wood
  screen.AddQuest(-8, 3, 0);  // the butterfly moves: "catch"
  screen.SetBriefing(u"Gather wood.");
  const WString tasks = screen.briefingDlg->tasksText->text;
  const StringTable& s = *StringTable::instance;
  const int butterflyIcon = FindCollectibleRecord(8)->iconCode;
  EXPECT_EQ(tasks, FormatW(u"^3^s%s:", s.GetString(u"sec_task")) +
                       FormatW(u"\\%s ^5%d %c", s.GetString(u"gather"), 5, 157) +
                       FormatW(u"\\%s ^5%d %c", s.GetString(u"catch"), 3, butterflyIcon));
  EXPECT_EQ(screen.briefingDlg->briefingText->text, u"Gather wood.");
  struct Row {
    int32_t mode;
    int32_t what;
    bool listed;
  };
  const Row rows[] = {{0, -6, true}, {1, 2, true}, {2, 0, false}, {3, 0, false}, {0, -99, false}};
  for (const Row& row : rows) {
    const int32_t what[2] = {row.what, 0};
    const int32_t target[2] = {4, 0};
    const WString list = BriefingTaskList(row.mode, what, target, 1);
    EXPECT_EQ(!list.empty(), row.listed) << row.mode << " " << row.what;
  }
  // Without entries there is no list, and its board goes too.
  screen.ResetHud();
  screen.SetBriefing(u"Gather wood.");
  EXPECT_TRUE(screen.briefingDlg->tasksText->text.empty());
  const GUIControl* board = screen.briefingDlg->controls.FindControl(1024);
  ASSERT_NE(board, nullptr);
  EXPECT_FALSE(board->visible);
}

TEST_F(DialogsTest, TheAchievementDialogShowsTheNextNumbersTexts) {
  Play();
  screen.trophyDlg->SetTrophy(10);
  const StringTable& s = *StringTable::instance;
  EXPECT_EQ(screen.trophyDlg->descText->text, s.GetString(u"ach_11_desc"));
  EXPECT_EQ(screen.trophyDlg->earnText->text, s.GetString(u"ach_11_earn"));
  const GUIPic* picture = screen.trophyDlg->controls.FindControlAs<GUIPic>(1044);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->sprite, FindSprite("ach_11"));
}

}  // namespace

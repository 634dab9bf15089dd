// The in-game screen's frame and flow on the fixture level: what the layouts
// make, a new level's briefing and save, the start overlay, the key table,
// pauses and focus, the dialogs' commands, the saved level's HUD part and
// the screen's release.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/data/format.h"
#include "engine/data/player_profiles.h"
#include "engine/platform/platform.h"
#include "engine/sound/sound_manager.h"
#include "game/level/game_dialogs.h"
#include "game/level/settings_dlg.h"
#include "gui/gui_button.h"
#include "gui/gui_hint.h"
#include "gui/gui_pic.h"
#include "gui/gui_progress_bar.h"
#include "gui/gui_round_progress.h"
#include "gui/gui_text.h"
#include "mode_game_fixture.h"
#include "screens/screen_state.h"

namespace {

using ScreenFlowTest = ModeGameTest;

TEST_F(ScreenFlowTest, TheStandardLayoutGivesEveryControlTheScreenLooksFor) {
  EXPECT_NE(screen.levelTimer, nullptr);
  EXPECT_TRUE(screen.levelTimer->markerStyle);
  EXPECT_NE(screen.incomeTimer, nullptr);
  EXPECT_NE(screen.questPanel, nullptr);
  EXPECT_NE(screen.menuButton, nullptr);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NE(screen.resourceCounters[i], nullptr) << i;
    EXPECT_NE(screen.incomeCounters[i], nullptr) << i;
    EXPECT_NE(screen.lostCounters[i], nullptr) << i;
    EXPECT_NE(screen.resourceIcons[i], nullptr) << i;
    // The constants keep the lost resources out of sight.
    EXPECT_FALSE(screen.lostCounters[i]->visible);
  }
  EXPECT_NE(screen.controls.FindControlAs<GUIText>(70), nullptr);
  for (GUIDialog* d : std::initializer_list<GUIDialog*>{screen.mainMenu, screen.settingsDlg, screen.briefingDlg,
                                                        screen.winDlg, screen.looseDlg, screen.trophyDlg}) {
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->visible);
  }
  EXPECT_NE(screen.briefingDlg->briefingText, nullptr);
  EXPECT_NE(screen.winDlg->scoreText, nullptr);
  EXPECT_NE(screen.trophyDlg->nameText, nullptr);
  // The dim layer is upright, so that it takes the pointer.
  EXPECT_LT(screen.messageDim->rect.y0, screen.messageDim->rect.y1);
}

TEST_F(ScreenFlowTest, ALayoutWithoutItsTimersCountersAndPanelStillPlays) {
  screen.Release();
  h.WriteContent("layouts/game_gui.ini", "[button]\nID=16\nSPR=cmd_ok\n\n[pic]\nID=30\nSPR=cmd_ok\n");
  h.Mount();
  // Control 30 of the wrong class counts as missing.
  ASSERT_TRUE(screen.Load());
  EXPECT_EQ(screen.levelTimer, nullptr);
  EXPECT_EQ(screen.incomeTimer, nullptr);
  EXPECT_EQ(screen.questPanel, nullptr);
  WriteLevel(FixtureLevel());
  EnterLevel();
  ASSERT_EQ(LevelInstance.Objects.size(), 16u);
  const int32_t crystals = Progress().crystals;
  StartPlaying();
  Frames(30, 100);
  // Full time reported, never finished; without control 70 nothing is paid.
  EXPECT_EQ(screen.GetLevelTimerValue(), 300000);
  EXPECT_FALSE(screen.IsLevelTimerFinished());
  screen.UpdateBonusButtons(-3);
  EXPECT_EQ(Progress().crystals, crystals);
  screen.AddQuest(0, 5, 1);
  screen.AddQuest(-6, 3, 0);
  EXPECT_TRUE(Shown(screen.questTexts[1]));
}

TEST_F(ScreenFlowTest, ANewLevelShowsItsBriefingAndIsSaved) {
  WriteLevel(FixtureLevel());
  DeleteSavedGame();
  EnterLevel();
  EXPECT_TRUE(Shown(screen.briefingDlg));
  EXPECT_TRUE(SavedGameExists());
  EXPECT_FALSE(Shown(screen.startOverlay));
  Frames(3);
  EXPECT_FALSE(screen.worldRunning);
  EXPECT_TRUE(screen.paused);
  // Escape closes the briefing (1021) and opens no menu in the same press.
  Key(KeyEscape);
  EXPECT_FALSE(Shown(screen.briefingDlg));
  EXPECT_FALSE(Shown(screen.mainMenu));
  EXPECT_TRUE(Shown(screen.startOverlay));
  EXPECT_TRUE(Heard("sound button_click"));
  Frames(2);
  EXPECT_TRUE(screen.paused);
  EXPECT_EQ(LevelInstance.GameState, GameStateNotStarted);
  // The first click dismisses the overlay and reaches the world.
  ClickAt(0, 300);
  EXPECT_FALSE(Shown(screen.startOverlay));
  EXPECT_FALSE(screen.paused);
  EXPECT_EQ(LevelInstance.GameState, GameStatePlaying);
  int starts = 0;
  for (const std::string& name : TakeNames()) starts += name.rfind("sound start_game_", 0) == 0;
  EXPECT_EQ(starts, 1);
}

TEST_F(ScreenFlowTest, KeyTable) {
  WriteLevel(FixtureLevel());
  EnterLevel();
  StartPlaying();
  struct Row {
    const char* what;
    int open;  // 0 play, 1 briefing, 2 menu, 3 win, 4 loss, 5 trophy, 6 settings
    int key;
    int after;  // the same numbering; -1 for a fade to the map
  };
  const Row rows[] = {
      {"Escape with the briefing: 1021, no menu", 1, KeyEscape, 0},
      {"the menu key in play opens the menu", 0, KeyMenu, 2},
      {"Escape in play opens the menu", 0, KeyEscape, 2},
      {"the menu key never cancels a dialog", 1, KeyMenu, 1},
      {"the back key with the menu leaves for the map", 2, KeyBack, -1},
      {"Escape with the menu closes it", 2, KeyEscape, 0},
      {"the menu key with the menu closes it", 2, KeyMenu, 0},
      {"Escape with the win dialog: 102", 3, KeyEscape, -1},
      {"Escape with the loss dialog: 102", 4, KeyEscape, -1},
      {"Escape with an achievement: 1045, then the win dialog", 5, KeyEscape, 3},
      {"Escape with the settings: 1035", 6, KeyEscape, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    GUIDialog* dialogs[] = {nullptr, screen.briefingDlg, screen.mainMenu, screen.winDlg,
                            screen.looseDlg, screen.trophyDlg, screen.settingsDlg};
    if (row.open > 0) ShowOnTop(screen.controls, dialogs[row.open]);
    App::instance->fadeKind = FadeNone;
    Frames(1);
    Key(row.key);
    if (row.after < 0) {
      EXPECT_EQ(App::instance->fadeKind, FadeOut);
      EXPECT_EQ(LevelNum, 0);
      EXPECT_TRUE(logic.ResultShown);
      LevelNum = 1;
      logic.ResultShown = false;
    }
    for (int d = 1; d <= 6; ++d) {
      EXPECT_EQ(Shown(dialogs[d]), d == row.after) << "dialog " << d;
      dialogs[d]->Show(false);
    }
    App::instance->fadeKind = FadeNone;
    Frames(1);
  }
}

TEST_F(ScreenFlowTest, PausesWhileAnythingStopsTheWorld) {
  WriteLevel(FixtureLevel());
  EnterLevel();
  StartPlaying();
  Frames(2);
  EXPECT_FALSE(screen.paused);
  const int32_t gameTime = LevelInstance.GameTime;
  Frames(1, 100);
  EXPECT_GT(LevelInstance.GameTime, gameTime);
  // A dialog: the controller is not updated.
  ShowOnTop(screen.controls, screen.mainMenu);
  Frames(3, 100);
  const int32_t frozen = LevelInstance.GameTime;
  Frames(3, 100);
  EXPECT_EQ(LevelInstance.GameTime, frozen);
  EXPECT_TRUE(screen.paused);
  screen.OnCommand(CmdResume);
  Frames(2, 100);
  EXPECT_FALSE(screen.paused);
  // The start overlay pauses.
  screen.ShowStartOverlay();
  Frames(1);
  EXPECT_TRUE(screen.paused);
}

TEST_F(ScreenFlowTest, LosingTheFocusInPlayOpensTheMenuPausesAndSaves) {
  WriteLevel(FixtureLevel());
  EnterLevel();
  StartPlaying();
  Frames(2);
  DeleteSavedGame();
  EXPECT_TRUE(screen.OnAppActivate(true));
  EXPECT_TRUE(Shown(screen.mainMenu));
  EXPECT_TRUE(screen.paused);
  EXPECT_TRUE(SavedGameExists());
  // With a dialog open it does nothing.
  Frames(1);
  DeleteSavedGame();
  EXPECT_FALSE(screen.OnAppActivate(false));
  EXPECT_FALSE(SavedGameExists());
}

std::string SavedLevelText() {
  std::vector<uint8_t> text;
  if (!ReadSavedGame(text)) return std::string();
  return std::string(text.begin(), text.end());
}

// Once the level is being left for the map, the save made before it stands:
// neither a focus loss nor the shut-down during the fade writes the level
// again, under a level number that is none.
TEST_F(ScreenFlowTest, NothingIsSavedOnceTheLevelIsBeingLeft) {
  struct Row {
    const char* what;
    void (*leave)(ScreenFlowTest&);
    void (*interrupt)(ScreenFlowTest&);
  };
  const Row rows[] = {
      {"the menu's leave, then the focus lost",
       [](ScreenFlowTest& t) {
         t.screen.OpenMenu();
         t.screen.OnCommand(CmdLeaveToMap);
       },
       [](ScreenFlowTest& t) { t.screen.OnAppActivate(false); }},
      {"Escape and back, then the shut-down",
       [](ScreenFlowTest& t) {
         t.Key(KeyEscape);
         t.Frames(1);
         t.Key(KeyBack);
       },
       [](ScreenFlowTest& t) { t.screen.Release(); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    LevelNum = 1;
    ASSERT_TRUE(screen.Load());
    WriteLevel(FixtureLevel());
    EnterLevel();
    StartPlaying();
    Frames(2);
    row.leave(*this);
    ASSERT_EQ(LevelNum, 0);
    ASSERT_NE(SavedLevelText().find("\nLevelNum=1\n"), std::string::npos);
    Frames(2);
    row.interrupt(*this);
    const std::string saved = SavedLevelText();
    EXPECT_NE(saved.find("\nLevelNum=1\n"), std::string::npos);
    EXPECT_EQ(saved.find("\nLevelNum=0\n"), std::string::npos);
    App::instance->current = nullptr;
    screen.Release();
  }
}

TEST_F(ScreenFlowTest, ADoubleClickOnASiteIsOneClickAndItsFirstPressDismissesTheOverlay) {
  WriteLevel(FixtureLevel());
  EnterLevel();
  Frames(1);
  screen.OnCommand(CmdBriefingClosed);
  Frames(1);
  // The tree's site: a click sends the worker, a second one is refused.
  const LevelObject* site = LevelInstance.FindObject(22);
  ASSERT_NE(site, nullptr);
  h.SetPointer(site->Centre().x, site->Centre().y);
  Send(InputMouseMove);
  Frames(1);
  Send(InputLButtonDown);
  EXPECT_FALSE(Shown(screen.startOverlay));
  EXPECT_EQ(screen.commandIcons.size(), 1u);
  Send(InputLButtonUp);
  const int32_t refused = GameLogicInstance.state.RefusedClickCount;
  Send(InputLButtonDblClk);
  Send(InputLButtonUp);
  // The second press is on the object the first was on: it does nothing.
  EXPECT_EQ(screen.commandIcons.size(), 1u);
  EXPECT_EQ(GameLogicInstance.state.RefusedClickCount, refused);
  EXPECT_EQ(GameLogicInstance.PressedObject, site);
}

// The fixture level with its tree opening a character dialog as the
// briefing's close reveals it: entered, and its briefing closed.
void EnterWithAStartDialog(ModeGameTest& t) {
  std::string level = ModeGameTest::FixtureLevel();
  const std::string tree = "ID=30\nTex=tree\nClass=1\nObjID=2\nFlags=o\n";
  ASSERT_NE(level.find(tree), std::string::npos);
  level.replace(level.find(tree), tree.size(), "ID=30\nTex=tree\nClass=1\nObjID=2\nFlags=om\nDialog=(1,1,4,0,0,0,0)\n");
  t.WriteLevel(level);
  t.EnterLevel();
  t.Frames(1);
  t.screen.OnCommand(CmdBriefingClosed);
  t.Frames(1);
  ASSERT_TRUE(Shown(t.screen.dialogBubble));
}

// The tree opens a character dialog as the briefing's close reveals it: the
// dialog and the start overlay show together, the dialog's button closes the
// dialog only, and the first click on the world after it starts play and
// reaches the controller.
TEST_F(ScreenFlowTest, ACharacterDialogAtTheStartComesBeforeTheClickThatStartsPlay) {
  EnterWithAStartDialog(*this);
  EXPECT_TRUE(Shown(screen.messageDim));
  EXPECT_TRUE(Shown(screen.startOverlay));
  const LevelObject* site = LevelInstance.FindObject(22);
  ASSERT_NE(site, nullptr);
  const Point world = site->Centre();
  // Under the dim the world takes no click.
  ClickAt(world.x, world.y);
  Frames(1);
  EXPECT_TRUE(Shown(screen.startOverlay));
  EXPECT_TRUE(screen.commandIcons.empty());
  const Point button = screen.dialogButton->GetCenter();
  Frames(32);  // the bubble has shown for half a second: its button takes presses
  ClickAt(button.x, button.y);
  Frames(1);
  EXPECT_FALSE(Shown(screen.dialogBubble));
  EXPECT_FALSE(Shown(screen.messageDim));
  EXPECT_TRUE(Shown(screen.startOverlay));
  EXPECT_TRUE(screen.paused);
  EXPECT_NE(LevelInstance.GameState, GameStatePlaying);
  // The pointer rests on the site for a frame, so that the controller hovers it.
  h.SetPointer(world.x, world.y);
  Send(InputMouseMove);
  Frames(1);
  ClickAt(world.x, world.y);
  Frames(1);
  EXPECT_FALSE(Shown(screen.startOverlay));
  EXPECT_EQ(LevelInstance.GameState, GameStatePlaying);
  EXPECT_EQ(screen.commandIcons.size(), 1u);
  EXPECT_FALSE(screen.paused);
}

// A character dialog comes up amid the player's clicks: its continue button
// takes no press in its first half second, a double click among them.
TEST_F(ScreenFlowTest, ACharacterDialogsButtonTakesNoPressInItsFirstHalfSecond) {
  EnterWithAStartDialog(*this);
  const Point button = screen.dialogButton->GetCenter();
  for (int frame = 0; frame < 30; ++frame) {
    ClickAt(button.x, button.y);
    Send(InputLButtonDblClk);
    Send(InputLButtonUp);
    Frames(1);
  }
  EXPECT_TRUE(Shown(screen.dialogBubble)) << "480 ms";
  Frames(2);
  ClickAt(button.x, button.y);
  Frames(1);
  EXPECT_FALSE(Shown(screen.dialogBubble));
  EXPECT_FALSE(Shown(screen.messageDim));
}

// "Click to start!" waits under a character dialog's dim, greyed like the
// rest, in a new level and in a level continued while the dialog showed;
// once the dialog is closed it stands out again.
TEST_F(ScreenFlowTest, TheStartLineLiesUnderACharacterDialogsDim) {
  EnterWithAStartDialog(*this);
  auto place = [this](const GUIControl* c) {
    const auto& list = screen.controls.controls;
    return std::find(list.begin(), list.end(), c) - list.begin();
  };
  auto expectUnderTheDim = [&](const char* what) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(Shown(screen.dialogBubble));
    ASSERT_TRUE(Shown(screen.messageDim));
    ASSERT_TRUE(Shown(screen.startOverlay));
    EXPECT_LT(place(screen.startOverlay), place(screen.messageDim));
  };
  expectUnderTheDim("a new level");
  screen.OpenMenu();  // saves the level with its dialog
  screen.OnCommand(CmdResume);
  logic.ResumeSavedGame = true;
  EnterLevel();
  Frames(1);
  expectUnderTheDim("the level continued");
  const Point button = screen.dialogButton->GetCenter();
  Frames(40);
  ClickAt(button.x, button.y);
  Frames(1);
  EXPECT_FALSE(Shown(screen.messageDim));
  EXPECT_TRUE(Shown(screen.startOverlay));
}

TEST_F(ScreenFlowTest, DialogsArePolledSettingsFirstThenMenuTrophyWinLossBriefing) {
  WriteLevel(FixtureLevel());
  EnterLevel();
  StartPlaying();
  // Two dialogs at once: the settings dialog's result is taken and cleared,
  // and it stays open.
  ShowOnTop(screen.controls, screen.briefingDlg);
  ShowOnTop(screen.controls, screen.settingsDlg);
  screen.briefingDlg->result = CmdBriefingClosed;
  screen.settingsDlg->result = CmdSoundVolume;
  Frames(1);
  EXPECT_EQ(screen.settingsDlg->result, 0);
  EXPECT_TRUE(Shown(screen.settingsDlg));
  EXPECT_TRUE(Shown(screen.briefingDlg));
  screen.settingsDlg->Show(false);
  // The menu comes before the briefing.
  ShowOnTop(screen.controls, screen.mainMenu);
  screen.mainMenu->result = CmdResume;
  Frames(1);
  EXPECT_FALSE(Shown(screen.mainMenu));
  EXPECT_TRUE(Shown(screen.briefingDlg));
  Frames(1);
  EXPECT_FALSE(Shown(screen.briefingDlg));
}

TEST_F(ScreenFlowTest, TheCloseButtonOfEveryDialogDoesItsEscape) {
  WriteLevel(FixtureLevel());
  EnterLevel();
  StartPlaying();
  struct Row {
    GUIDialog* dialog;
    bool toMap;
  };
  const Row rows[] = {{screen.mainMenu, false},  {screen.briefingDlg, false}, {screen.trophyDlg, false},
                      {screen.settingsDlg, false}, {screen.winDlg, true},     {screen.looseDlg, true}};
  for (const Row& row : rows) {
    ShowOnTop(screen.controls, row.dialog);
    row.dialog->Escape();  // what its close button does
    App::instance->fadeKind = FadeNone;
    Frames(1);
    EXPECT_FALSE(Shown(row.dialog)) << row.dialog;
    EXPECT_EQ(App::instance->fadeKind == FadeOut, row.toMap);
    // Nothing is left open: the next frame runs the world.
    for (const Row& other : rows) other.dialog->Show(false);
    LevelNum = 1;
    logic.ResultShown = false;
  }
}

TEST_F(ScreenFlowTest, MenuCommands) {
  WriteLevel(FixtureLevel());
  EnterLevel();
  StartPlaying();
  // Settings: the menu closes, the settings dialog opens on top.
  screen.OpenMenu();
  screen.OnCommand(CmdSettings);
  EXPECT_FALSE(Shown(screen.mainMenu));
  EXPECT_TRUE(Shown(screen.settingsDlg));
  EXPECT_EQ(screen.controls.controls.back(), screen.settingsDlg);
  // Closing it stores the volumes and writes the settings at once.
  SoundManager::instance->SetSoundVolume(0.35f);
  screen.OnCommand(CmdSettingsClosed);
  EXPECT_FALSE(Shown(screen.settingsDlg));
  EXPECT_EQ(PlayerProfiles::instance->settings.soundVolume, 35);
  SettingsRecord written;
  written.Load();
  EXPECT_EQ(written.soundVolume, 35);
  // Briefing again.
  screen.OpenMenu();
  screen.OnCommand(CmdShowBriefing);
  EXPECT_TRUE(Shown(screen.briefingDlg));
  screen.OnCommand(CmdBriefingClosed);
  // Restart: the saved level goes and the level starts anew (its briefing).
  screen.OpenMenu();
  ASSERT_TRUE(SavedGameExists());
  screen.OnCommand(CmdRestart);
  EXPECT_FALSE(Shown(screen.mainMenu));
  EXPECT_TRUE(Shown(screen.briefingDlg));
  // Leaving for the map.
  screen.OnCommand(CmdBriefingClosed);
  screen.OpenMenu();
  screen.OnCommand(CmdLeaveToMap);
  EXPECT_EQ(App::instance->fadeKind, FadeOut);
  EXPECT_EQ(LevelNum, 0);
}

TEST_F(ScreenFlowTest, DebugCommandsForceAResultAndAddResources) {
  WriteLevel(FixtureLevel());
  EnterLevel();
  StartPlaying();
  const int32_t food = LevelInstance.Resources[0];
  screen.OpenMenu();
  screen.OnCommand(CmdDebugResources);
  EXPECT_EQ(LevelInstance.Resources[0], std::min(food + 20, LevelInstance.StorageSpace));
  screen.OpenMenu();
  screen.OnCommand(CmdDebugWon);
  EXPECT_FALSE(Shown(screen.mainMenu));
  EXPECT_TRUE(logic.ResultForced);
  EXPECT_EQ(logic.ForcedResult, 2);
}

}  // namespace

namespace {

// The index of the first quad of the texture made for that sprite, or -1.
int FirstQuadOf(const Harness& h, const std::vector<DrawnQuad>& quads, const std::string& sprite) {
  for (size_t i = 0; i < quads.size(); ++i) {
    if (h.TextureName(quads[i].texture) == sprite) return static_cast<int>(i);
  }
  return -1;
}

TEST_F(ScreenFlowTest, MessagePiecesLieUnderAnOpenDialogAndOverThePlayingHud) {
  WriteLevel(FixtureLevel());
  EnterLevel();
  StartPlaying();
  screen.ShowMessage(DialogRecord{1, 1, 0, 0, 0, 0, 0});  // a plain message: the world runs
  Frames(1);
  std::vector<DrawnQuad> quads = h.Quads();
  const int frameInPlay = FirstQuadOf(h, quads, "dialog_frame");
  const int menuButton = FirstQuadOf(h, quads, "btn_menu");
  ASSERT_GE(frameInPlay, 0);
  EXPECT_GT(frameInPlay, menuButton);
  // The menu open: the message frame first, then the HUD and the menu over
  // it, the menu with its dim over the whole screen.
  screen.OpenMenu();
  Frames(1);
  quads = h.Quads();
  const int frameUnder = FirstQuadOf(h, quads, "dialog_frame");
  const int dim = FirstQuadOf(h, quads, "black");
  ASSERT_GE(frameUnder, 0);
  ASSERT_GE(dim, 0);
  EXPECT_LT(frameUnder, dim);
  EXPECT_EQ(quads[dim].colour >> 24, 0x7Fu);
  EXPECT_EQ(quads[dim].blend, 0) << "the dim darkens with plain alpha blending";
}

}  // namespace

namespace {

// Stand-ins for the screens that follow a level, for the next-level table.
class StandIn : public Mode {};

TEST_F(ScreenFlowTest, NextLevelLeadsOnThroughTheBonusLevelAndTheStoryPages) {
  StandIn map, stage, comics;
  Mode* const screens[] = {ModeMapInstance, ModeStageInstance, ModeComicsInstance};
  ModeMapInstance = &map;
  ModeStageInstance = &stage;
  ModeComicsInstance = &comics;
  struct Row {
    int32_t stage, level;
    int32_t next;         // LevelNum after "next level"
    const Mode* screen;   // current after the fade; null: this screen again
    int32_t comic;        // the story page, when one comes first
    const Mode* follower; // what follows the page
  };
  const Row rows[] = {
      {1, 5, 11, nullptr, 0, nullptr}, {1, 11, 6, nullptr, 0, nullptr}, {2, 3, 4, nullptr, 0, nullptr},
      {1, 10, 0, &comics, 1, &stage},  {4, 9, 10, &comics, 7, ModeGameInstance}, {4, 10, 0, &comics, 8, &stage},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.stage << "." << row.level);
    StageNum = 1;
    LevelNum = 1;
    WriteLevel(FixtureLevel());
    StageNum = row.stage;
    LevelNum = row.level;
    WriteLevel(FixtureLevel());
    if (row.next > 0 && row.next <= 11) {
      LevelNum = row.next;
      WriteLevel(FixtureLevel());
      LevelNum = row.level;
    }
    EnterLevel();
    comics.next = nullptr;
    ComicNumber = 0;
    screen.OnCommand(CmdNextLevel);
    EXPECT_EQ(App::instance->fadeKind, FadeOut);
    App::instance->fadeKind = FadeNone;
    screen.OnFadeDone(FadeOut);
    EXPECT_EQ(LevelNum, row.next);
    if (row.screen) {
      EXPECT_EQ(App::instance->pending, row.screen);
      EXPECT_EQ(ComicNumber, row.comic);
      EXPECT_EQ(comics.next, row.follower);
    } else {
      EXPECT_EQ(App::instance->current, &screen);
      EXPECT_EQ(LevelInstance.GameState, GameStateNotStarted);  // the next level, loaded anew
    }
    App::instance->pending = nullptr;
    App::instance->current = &screen;
  }
  ModeMapInstance = screens[0];
  ModeStageInstance = screens[1];
  ModeComicsInstance = screens[2];
}

}  // namespace

namespace {

TEST_F(ScreenFlowTest, ASavedLevelComesBackWithItsHudAndWithoutTheBriefing) {
  for (int32_t& level : BonusLevels) level = 101;
  Progress().crystals = 50;
  BonusTimes[BonusWorkSpeed] = 30;
  WriteLevel(FixtureLevel());
  EnterLevel();
  StartPlaying();
  screen.OnCommand(CmdBonusFirst + int{BonusWorkSpeed});
  screen.AddTrophy(3);
  screen.AddTrophy(5);
  screen.ShowMessage(DialogRecord{7, 1, 0, 0, 0, 0, 0});
  Frames(10, 100);
  const std::vector<int32_t> objectives = screen.ObjectiveIds;
  ASSERT_FALSE(objectives.empty());
  const float bonusLeft = screen.bonusTimers[BonusWorkSpeed]->current;
  const int32_t timeLeft = screen.GetLevelTimerValue();
  screen.OpenMenu();  // saves the level
  ASSERT_TRUE(SavedGameExists());
  // Continued later: the screen loads the saved level instead.
  logic.ResumeSavedGame = true;
  EnterLevel();
  EXPECT_FALSE(Shown(screen.briefingDlg));
  EXPECT_TRUE(Shown(screen.startOverlay));
  EXPECT_TRUE(Shown(screen.bonusTimers[BonusWorkSpeed]));
  EXPECT_NEAR(screen.bonusTimers[BonusWorkSpeed]->current, bonusLeft, 1);
  EXPECT_NEAR(screen.GetLevelTimerValue(), timeLeft, 1);
  EXPECT_EQ(screen.TrophyQueue, (std::deque<int32_t>{3, 5}));
  EXPECT_EQ(screen.ObjectiveIds, objectives);
  EXPECT_EQ(screen.message.text, 7);
  EXPECT_TRUE(Shown(screen.messageFrame));
}

}  // namespace

// The main menu and its dialogs end to end on the built content, through the
// App driver: where play leads, a new game on each difficulty, the dialog
// Escape answers, restarting the progress, the players and the settings. The screens
// the menu leads to are stand-ins here, so that these scenarios see only
// the menu's side of every switch.
#include "screens/mode_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/input.h"
#include "engine/data/player_profiles.h"
#include "engine/platform/utf.h"
#include "engine/platform/window_event.h"
#include "engine/sound/sound_manager.h"
#include "game/level/game_logic.h"
#include "game/level/settings_dlg.h"
#include "game/world/level.h"
#include "gui/endless_changers.h"
#include "gui/gui_check_box.h"
#include "gui/gui_dialog.h"
#include "gui/gui_input_line.h"
#include "gui/gui_listbox.h"
#include "gui/gui_mode.h"
#include "gui/gui_slider.h"
#include "gui/gui_text.h"
#include "gui/message_box.h"
#include "engine/render/font_manager.h"
#include "engine/render/renderer.h"
#include "screens/menu_dialogs.h"
#include "screens/screen_state.h"
#include "support/app_driver.h"
#include "support/save_folder.h"

namespace {

// The logins of the first player's name, and the name each gives: a login
// wider than the name line is cut where typing it would stop, and what the
// texts showing a name would read as markup is left out.
struct LoginCase {
  const char16_t* login;
  const char16_t* name;  // null: a prefix of the login that fits the name board
};

const LoginCase kLogins[] = {
    {u"tester", u"tester"},
    {u"maximilian.wolfgang.oberhuber", nullptr},
    {u"^clara", u"^lara"},
    {u"^7ann^sa", u"^ann^a"},
    {u"^c", u"^"},
};

// A screen the menu can switch to; it only shows that it was reached.
class StandIn : public GUIMode {};

struct StandIns {
  StandIn stage, game, comics, credits, trophy, map;
};

class MenuScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = {ModeStageInstance, ModeGameInstance, ModeComicsInstance, ModeCreditsInstance, ModeTrophyInstance,
              ModeMapInstance};
    ModeStageInstance = &standIns.stage;
    ModeGameInstance = &standIns.game;
    ModeComicsInstance = &standIns.comics;
    ModeCreditsInstance = &standIns.credits;
    ModeTrophyInstance = &standIns.trophy;
    ModeMapInstance = &standIns.map;
  }
  void TearDown() override {
    driver.reset();
    ModeStageInstance = saved_[0];
    ModeGameInstance = saved_[1];
    ModeComicsInstance = saved_[2];
    ModeCreditsInstance = saved_[3];
    ModeTrophyInstance = saved_[4];
    ModeMapInstance = saved_[5];
  }

  // Boots as the program does; the splash screen's second frame loads the
  // strings, values and fonts, then the menu is entered without the
  // precache. `prepare` sets up the player's progress before the menu loads.
  void BootToMenu(const std::function<void()>& prepare = {}) {
    driver.reset();  // the old run gives its working folder back first
    driver = std::make_unique<AppDriver>(OLVANI_RUN_DIR "/");
    ASSERT_TRUE(driver->Boot(ModeSplashInstance));
    ASSERT_TRUE(driver->Tick(2));
    if (prepare) prepare();
    driver->app().SetMode(ModeMenuInstance, true);
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_EQ(driver->Current(), ModeMenuInstance);
  }

  ModeMenu& menu() { return *static_cast<ModeMenu*>(ModeMenuInstance); }
  PlayerProfiles& profiles() { return *PlayerProfiles::instance; }
  ProgressRecord& progress() { return profiles().progress; }
  GUIDialog* Top() { return driver->TopDialog(); }
  static bool Open(const GUIDialog* d) { return d && d->visible; }
  WString Label() {
    const auto* label = menu().controls.FindControlAs<GUIText>(ModeMenu::kPlayerName);
    return label ? label->text : u"(no label)";
  }
  int Clicks() const {
    return static_cast<int>(std::count(driver->names.begin(), driver->names.end(), "sound button_click"));
  }
  ProgressRecord SavedProgress() {
    ProgressRecord saved{};
    saved.Clear();
    std::vector<uint8_t> payload;
    if (profiles().LoadBlob(profiles().ProfileFileName("Progress"), payload)) saved.FromPayload(payload);
    return saved;
  }
  // The menu's switch ran its fade-out; the screen now current.
  Mode* AfterSwitch() {
    driver->RunUntilIdle();
    return driver->Current();
  }
  void OpenSettings() {
    ASSERT_TRUE(driver->Click(ModeMenu::kPopup));
    ASSERT_TRUE(driver->Click(MenuPopupDlg::kSettings));
    ASSERT_TRUE(Open(menu().settingsDlg));
    ASSERT_EQ(Top(), menu().settingsDlg);
  }
  void OpenPlayers() {
    ASSERT_TRUE(driver->Click(ModeMenu::kPlayers));
    ASSERT_EQ(Top(), menu().playerDlg);
  }

  // The menu, first entered, holds the name the login gives on its name
  // board, and it is the name saved.
  // A first run on fresh saves with the login, on its splash screen, the
  // window shown and the resources loaded.
  void StartAFirstRun(const LoginCase& c) {
    driver.reset();
    driver = std::make_unique<AppDriver>(OLVANI_RUN_DIR "/");
    TempSaveFolder::SetLoginName(std::u16string(c.login));
    ASSERT_TRUE(driver->Boot(ModeSplashInstance));
    ASSERT_TRUE(driver->Tick(2));
  }

  void ExpectTheNameTheLoginGives(const LoginCase& c) {
    driver->app().SetMode(ModeMenuInstance, true);
    ASSERT_TRUE(driver->RunUntilIdle());
    const WString name = Label();
    if (c.name) {
      EXPECT_EQ(name, c.name);
    } else {
      const WString login = c.login;
      EXPECT_LT(name.size(), login.size());
      EXPECT_EQ(login.compare(0, name.size(), name), 0) << Utf16ToUtf8(name);
      const auto* board = menu().controls.FindControlAs<GUIText>(ModeMenu::kPlayerName);
      ASSERT_NE(board, nullptr);
      FontManager::instance->SelectFont(uint32_t(board->font));
      EXPECT_LE(FontManager::instance->GetTextWidth(name, board->fontSize, false),
                std::fabs(board->rect.x1 - board->rect.x0))
          << "the name is wider than the name board";
    }
    EXPECT_EQ(profiles().CurrentName(), name);
    std::vector<uint8_t> payload;
    ASSERT_TRUE(profiles().LoadBlob("Profiles", payload));
    int current = -1;
    WString saved[kProfileSlots];
    ASSERT_TRUE(DecodeProfiles(payload, current, saved));
    EXPECT_EQ(saved[0], name) << "the name saved is the one shown";
  }

  StandIns standIns;
  std::unique_ptr<AppDriver> driver;

 private:
  std::vector<Mode*> saved_;
};

void WriteAnySavedGame() {
  const std::string text = "[level]\n";
  WriteSavedGame(text.data(), static_cast<uint32_t>(text.size()));
}

}  // namespace


TEST_F(MenuScenario, BootsThroughTheSplashAndItsPrecacheToTheMenu) {
  driver = std::make_unique<AppDriver>(OLVANI_RUN_DIR "/");
  ASSERT_TRUE(driver->Boot(ModeSplashInstance));
  ASSERT_TRUE(driver->TickUntil([&] { return driver->Current() == ModeMenuInstance; }));
  ASSERT_TRUE(driver->RunUntilIdle());
  const std::vector<std::string>& names = driver->names;
  EXPECT_NE(std::find(names.begin(), names.end(), "music main_menu"), names.end());
  EXPECT_EQ(Label(), u"tester");
  // Every command of the signpost and the corners is there to click.
  for (int id : {ModeMenu::kPlay, ModeMenu::kExit, ModeMenu::kPopup, ModeMenu::kCredits, ModeMenu::kAchievements,
                 ModeMenu::kRate, ModeMenu::kPlayers}) {
    const GUIControl* c = driver->Find(id);
    ASSERT_NE(c, nullptr) << "control " << id;
    EXPECT_LT(c->rect.x0, c->rect.x1) << "control " << id;
  }
  EXPECT_FALSE(menu().parallaxLayers.empty()) << "the signpost's planks sway";
}

// The first player named from the login obeys the rule of a typed name.
TEST_F(MenuScenario, TheFirstPlayerFromTheLoginHasTheNameTypingTheLoginGives) {
  for (const LoginCase& c : kLogins) {
    SCOPED_TRACE(testing::Message() << "login " << Utf16ToUtf8(c.login));
    StartAFirstRun(c);
    ExpectTheNameTheLoginGives(c);
  }
}

// Whichever way the first run ends: closed on the splash screen, before the
// menu was ever entered, the next start still gives the name the login
// gives. The raw login was saved for good.
TEST_F(MenuScenario, AFirstRunEndedOnTheSplashScreenLeavesTheNameToBeFittedAtTheNextStart) {
  for (const LoginCase& c : kLogins) {
    SCOPED_TRACE(testing::Message() << "login " << Utf16ToUtf8(c.login));
    StartAFirstRun(c);
    driver->app().OnWindowEvent({WindowMessage::Close});
    EXPECT_FALSE(driver->Tick(10)) << "the close did not end it";
    EXPECT_NE(driver->Current(), ModeMenuInstance);
    driver->Shutdown();
    ASSERT_TRUE(driver->Boot(ModeSplashInstance));  // the next start, on the same saves
    ASSERT_TRUE(driver->Tick(2));
    ExpectTheNameTheLoginGives(c);
  }
}

TEST_F(MenuScenario, PlayGoesWhereTheProgressAndTheSavedLevelSay) {
  enum Target { kMenu, kStage, kGame };
  struct Case {
    const char* what;
    bool savedLevel;
    bool begun;
    int key;     // pressed once the question is open; 0 none
    int answer;  // clicked in the question; 0 none
    Target expected;
    bool savedLevelAfter;
  } cases[] = {
      {"a game begun: the stage select", false, true, 0, 0, kStage, false},
      {"a saved level, go on: the level", true, true, 0, 1, kGame, true},
      {"a saved level, no: deleted, the stage select", true, true, 0, 2, kStage, false},
      {"a saved level, Escape: the menu stays", true, false, KeyEscape, 0, kMenu, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BootToMenu([&] {
      if (c.begun) progress().flags |= ProgressStageStarted;
      if (c.savedLevel) WriteAnySavedGame();
    });
    ASSERT_TRUE(driver->Click(ModeMenu::kPlay));
    if (c.savedLevel) {
      ASSERT_EQ(Top(), static_cast<GUIDialog*>(menu().continueBox));
      if (c.key) driver->Key(c.key);
      if (c.answer) {
        ASSERT_TRUE(driver->Click(c.answer));
      }
    }
    Mode* const screens[] = {ModeMenuInstance, ModeStageInstance, ModeGameInstance};
    EXPECT_EQ(AfterSwitch(), screens[c.expected]);
    EXPECT_EQ(SavedGameExists(), c.savedLevelAfter);
    EXPECT_EQ(GameLogicInstance.ResumeSavedGame, c.expected == kGame) << "the level resumes the saved one";
    GameLogicInstance.ResumeSavedGame = false;
    if (c.expected == kMenu) {
      EXPECT_EQ(Top(), nullptr) << driver->DumpControls();
    }
  }
}

TEST_F(MenuScenario, ANewGameOnEachDifficultyStartsStageOneWithItsStory) {
  struct Case {
    int choice;
    bool easy;
  } cases[] = {{DiffSelDlg::kEasy, true}, {4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.easy ? "relaxed" : "normal");
    // A player who was on stage 3 before the progress was restarted.
    BootToMenu([&] { progress().lastStage = 3; });
    ASSERT_EQ(StageNum, 3);
    progress().lastStage = 0;  // as a restart leaves it, without a refresh
    ASSERT_TRUE(driver->Click(ModeMenu::kPlay));
    ASSERT_EQ(Top(), static_cast<GUIDialog*>(menu().diffSelDlg));
    EXPECT_FALSE(menu().diffSelDlg->controls.FindControl(kCloseButtonId)->visible) << "no close button";
    driver->Key(KeyEscape);
    ASSERT_EQ(Top(), static_cast<GUIDialog*>(menu().diffSelDlg)) << "Escape leaves the choice open";

    const int clicks = Clicks();
    ASSERT_TRUE(driver->Click(c.choice));
    EXPECT_EQ(Clicks(), clicks + 1);
    EXPECT_EQ(AfterSwitch(), ModeComicsInstance);
    EXPECT_EQ(ModeComicsInstance->next, ModeMapInstance);
    EXPECT_EQ(ComicNumber, 0);
    EXPECT_EQ(StageNum, 1);
    const ProgressRecord saved = SavedProgress();
    EXPECT_EQ(saved.flags, ProgressStageStarted | ProgressStageBought * 0xFu | (c.easy ? ProgressEasyDifficulty : 0));
    EXPECT_EQ(*saved.MarketLevel(1, 1), c.easy ? 3 : 0);
  }
}

TEST_F(MenuScenario, EscapeAnswersTheTopmostOpenDialog) {
  struct Case {
    const char* what;
    std::function<void()> open;
    std::function<void()> check;  // after one Escape
  } cases[] = {
      {"nothing open: the exit question", [] {},
       [&] { EXPECT_EQ(Top(), static_cast<GUIDialog*>(menu().exitBox)); }},
      {"the exit question: no", [&] { driver->Key(KeyEscape); },
       [&] {
         EXPECT_EQ(Top(), nullptr);
         EXPECT_FALSE(driver->app().quit);
       }},
      {"the options: closed", [&] { ASSERT_TRUE(driver->Click(ModeMenu::kPopup)); },
       [&] { EXPECT_EQ(Top(), nullptr); }},
      {"the settings: closed and stored", [&] { OpenSettings(); },
       [&] {
         EXPECT_EQ(Top(), nullptr);
         EXPECT_EQ(menu().settingsDlg->result, 0);
       }},
      {"the rate prompt: closed", [&] { ASSERT_TRUE(driver->Click(ModeMenu::kRate)); },
       [&] { EXPECT_EQ(Top(), nullptr); }},
      {"the delete question over the player list: the question closes, the list stays",
       [&] {
         OpenPlayers();
         ASSERT_TRUE(driver->Click(PlayerDlg::kDelete));
         ASSERT_EQ(Top(), static_cast<GUIDialog*>(menu().deleteBox));
       },
       [&] {
         EXPECT_FALSE(Open(menu().deleteBox));
         EXPECT_EQ(Top(), menu().playerDlg);
         EXPECT_EQ(profiles().UsedCount(), 1);
         // The next Escape closes the list, and only the one after asks to exit.
         driver->Key(KeyEscape);
         driver->Tick();
         EXPECT_EQ(Top(), nullptr);
         driver->Key(KeyEscape);
         driver->Tick();
         EXPECT_EQ(Top(), static_cast<GUIDialog*>(menu().exitBox));
         EXPECT_EQ(profiles().UsedCount(), 1);
       }},
      {"the player name over the player list: the name closes, the list stays",
       [&] {
         OpenPlayers();
         ASSERT_TRUE(driver->Click(PlayerDlg::kNew));
         ASSERT_EQ(Top(), menu().playerNameDlg);
       },
       [&] {
         EXPECT_FALSE(Open(menu().playerNameDlg));
         EXPECT_EQ(Top(), menu().playerDlg);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BootToMenu();
    c.open();
    driver->Key(KeyEscape);
    driver->Tick();
    c.check();
    EXPECT_EQ(driver->Current(), ModeMenuInstance);
  }
}

// Escape opens the exit question while a button is held: the question takes
// the release, and the button does nothing.
TEST_F(MenuScenario, AButtonHeldAsEscapeOpensTheExitQuestionDoesNotActOnTheRelease) {
  for (int held : {ModeMenu::kCredits, ModeMenu::kPlay}) {
    SCOPED_TRACE(held);
    BootToMenu();
    const GUIControl* button = driver->Find(held);
    ASSERT_NE(button, nullptr);
    const Point centre = button->GetCenter();
    driver->WaitForInput();
    driver->MoveTo(centre.x, centre.y);
    driver->Send(InputLButtonDown);
    driver->Tick();
    driver->Key(KeyEscape);
    ASSERT_EQ(Top(), static_cast<GUIDialog*>(menu().exitBox));
    driver->Send(InputLButtonUp);
    driver->Tick(3);
    EXPECT_EQ(AfterSwitch(), ModeMenuInstance);
    EXPECT_EQ(Top(), static_cast<GUIDialog*>(menu().exitBox)) << "no other dialog over it";
    EXPECT_EQ(menu().exitBox->result, 0);
  }
}

TEST_F(MenuScenario, TheBackKeyAnswersYesToTheExitQuestionAndTheProgramEndsOnTheMenu) {
  BootToMenu();
  driver->Key(KeyEscape);
  ASSERT_EQ(Top(), static_cast<GUIDialog*>(menu().exitBox));
  EXPECT_FALSE(menu().exitBox->controls.FindControl(kCloseButtonId)->visible) << "no close button";
  driver->Send(InputKeyDown, KeyBack);
  int ticks = 0;
  while (ticks < 200 && driver->Tick()) ++ticks;
  EXPECT_LT(ticks, 200) << "the App ends after the fade-out";
  EXPECT_TRUE(driver->app().quit);
  EXPECT_EQ(driver->Current(), ModeMenuInstance);
}

TEST_F(MenuScenario, OnlyYesToBothQuestionsRestartsTheProgressAndItIsSavedAtOnce) {
  struct Case {
    std::vector<int> answers;
    bool reset;
  } cases[] = {{{2}, false}, {{1, 2}, false}, {{1, 1}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.answers));
    BootToMenu([&] {
      progress().flags |= ProgressStageStarted;
      progress().crystals = 1234;
      progress().lastStage = 2;
      progress().Save();
      WriteAnySavedGame();
    });
    ASSERT_TRUE(driver->Click(ModeMenu::kPopup));
    ASSERT_TRUE(driver->Click(MenuPopupDlg::kRestart));
    ASSERT_EQ(Top(), static_cast<GUIDialog*>(menu().restartBox));
    for (int answer : c.answers) ASSERT_TRUE(driver->Click(answer));
    EXPECT_EQ(Top(), nullptr);
    const ProgressRecord saved = SavedProgress();
    EXPECT_EQ(saved.crystals, c.reset ? kStartCrystals : 1234);
    EXPECT_EQ(saved.flags, c.reset ? 0u : ProgressStageStarted);
    EXPECT_EQ(SavedGameExists(), !c.reset);
    EXPECT_EQ(StageNum, c.reset ? 1 : 2);
  }
}

TEST_F(MenuScenario, ANewPlayerIsTypedInBlanksAndDuplicatesAreRefused) {
  BootToMenu();
  OpenPlayers();
  ASSERT_TRUE(driver->Click(PlayerDlg::kNew));
  PlayerNameDlg* nameDlg = menu().playerNameDlg;
  ASSERT_EQ(Top(), nameDlg);

  // Blanks only: refused without a word.
  driver->Type(u"   ");
  ASSERT_TRUE(driver->Click(PlayerNameDlg::kAccept));
  EXPECT_EQ(Top(), nameDlg);
  EXPECT_EQ(profiles().UsedCount(), 1);

  // The name of a player there already: the notice, then typing goes on.
  driver->Type(u"tester\r");
  ASSERT_EQ(Top(), static_cast<GUIDialog*>(menu().playerExistsBox));
  driver->Type(u"x");
  EXPECT_EQ(nameDlg->nameLine->text, u"tester") << "the notice on top takes the typing";
  ASSERT_TRUE(driver->Click(1));
  ASSERT_EQ(Top(), nameDlg);
  EXPECT_EQ(menu().controls.controls.back(), nameDlg) << "brought back above the notice";
  driver->Type(u"\b\b\b\b\b\bTester  ");
  EXPECT_EQ(nameDlg->nameLine->text, u"Tester  ");
  ASSERT_TRUE(driver->Click(PlayerNameDlg::kAccept));

  // Another case is another name; the blanks at its end go.
  EXPECT_FALSE(Open(nameDlg));
  EXPECT_EQ(Top(), menu().playerDlg);
  ASSERT_EQ(profiles().UsedCount(), 2);
  EXPECT_EQ(profiles().CurrentName(), u"Tester");
  EXPECT_EQ(profiles().current, 1) << "the first free slot";
  EXPECT_EQ(Label(), u"Tester");
  EXPECT_EQ(menu().playerDlg->playerList->items, (std::vector<WString>{u"tester", u"Tester"}));
  EXPECT_EQ(menu().playerDlg->playerList->selected, 1);
}

TEST_F(MenuScenario, DeletingTheLastPlayerAsksForANewOneUntilOneIsMade) {
  BootToMenu();
  OpenPlayers();
  ASSERT_TRUE(driver->Click(PlayerDlg::kDelete));
  ASSERT_TRUE(driver->Click(1));  // yes
  EXPECT_EQ(profiles().UsedCount(), 0);
  ASSERT_EQ(Top(), static_cast<GUIDialog*>(menu().playerCreateBox)) << "the notice over the name dialog";
  EXPECT_TRUE(Open(menu().playerNameDlg));
  EXPECT_FALSE(menu().playerDlg->controls.FindControl(PlayerDlg::kDelete)->enabled);

  ASSERT_TRUE(driver->Click(1));  // the notice's OK
  ASSERT_EQ(Top(), menu().playerNameDlg);
  ASSERT_TRUE(driver->Click(PlayerNameDlg::kCancel));
  ASSERT_EQ(Top(), static_cast<GUIDialog*>(menu().playerCreateBox)) << "cancelling is not possible";
  ASSERT_TRUE(driver->Click(1));

  driver->Type(u"Mara\r");
  EXPECT_EQ(profiles().UsedCount(), 1);
  EXPECT_EQ(Label(), u"Mara");
  EXPECT_EQ(Top(), menu().playerDlg);
  EXPECT_TRUE(menu().playerDlg->controls.FindControl(PlayerDlg::kDelete)->enabled);
}

TEST_F(MenuScenario, ThePlayerListFollowsThePlayers) {
  BootToMenu([] {
    for (const char16_t* name : {u"Ana", u"Bo", u"Cy"}) PlayerProfiles::instance->CreateProfile(name);
  });
  OpenPlayers();
  PlayerDlg* dlg = menu().playerDlg;
  EXPECT_EQ(dlg->playerList->items, (std::vector<WString>{u"tester", u"Ana", u"Bo", u"Cy"}));
  EXPECT_EQ(dlg->playerList->selected, 3);
  EXPECT_FALSE(dlg->controls.FindControl(PlayerDlg::kNew)->enabled) << "four players";

  // Delete a player in the middle: the current one stays highlighted.
  dlg->playerList->selected = 1;
  ASSERT_TRUE(driver->Click(PlayerDlg::kDelete));
  ASSERT_TRUE(driver->Click(1));
  EXPECT_EQ(dlg->playerList->items, (std::vector<WString>{u"tester", u"Bo", u"Cy"}));
  EXPECT_EQ(dlg->playerList->selected, 2);
  EXPECT_TRUE(dlg->controls.FindControl(PlayerDlg::kNew)->enabled);

  // Select another player; with no row selected, select does nothing.
  dlg->playerList->selected = 1;
  ASSERT_TRUE(driver->Click(PlayerDlg::kSelect));
  EXPECT_FALSE(Open(dlg));
  EXPECT_EQ(Label(), u"Bo");
  OpenPlayers();
  dlg->playerList->selected = -1;
  ASSERT_TRUE(driver->Click(PlayerDlg::kSelect));
  EXPECT_EQ(profiles().CurrentName(), u"Bo");
}

// The settings are one record for all players: a switch made with Alt+Enter
// and not yet saved outlives the deletion of the current player.
TEST_F(MenuScenario, DeletingTheCurrentPlayerKeepsAnUnsavedFullScreenSwitch) {
  BootToMenu([] {
    PlayerProfiles::instance->CreateProfile(u"Ana");
    PlayerProfiles::instance->settings.Save();  // windowed, as "/wn" started it
  });
  ASSERT_FALSE(Renderer::instance->fullScreen);
  MainWindowInput().keys[vk::Menu] = 1;
  driver->Send(InputKeyDown, KeyEnter);
  MainWindowInput().keys[vk::Menu] = 0;
  driver->Tick();
  ASSERT_TRUE(Renderer::instance->fullScreen);
  OpenPlayers();
  ASSERT_EQ(menu().playerDlg->playerList->selected, 1) << "Ana, the current player";
  ASSERT_TRUE(driver->Click(PlayerDlg::kDelete));
  ASSERT_TRUE(driver->Click(GUIYesNoDialog::kYes));
  ASSERT_EQ(profiles().CurrentName(), u"tester");
  EXPECT_TRUE(profiles().settings.flags & SettingFullScreen) << "the setting says what the screen shows";
  EXPECT_TRUE(Renderer::instance->fullScreen);
  driver->Key(KeyEscape);
  OpenSettings();
  EXPECT_TRUE(menu().settingsDlg->fullScreenCheck->checked);
  driver->Shutdown();
  PlayerProfiles reread;
  EXPECT_TRUE(reread.settings.flags & SettingFullScreen) << "the next start is full screen";
}

TEST_F(MenuScenario, TheSlidersSetTheVolumesLiveAndReopeningKeepsThem) {
  BootToMenu();
  OpenSettings();
  SettingsDlg* dlg = menu().settingsDlg;
  for (GUISlider* slider : {dlg->soundSlider, dlg->musicSlider}) {
    ASSERT_NE(slider, nullptr);
    const Rect r = slider->rect;
    const float y = (r.y0 + r.y1) / 2;
    driver->Drag(r.x1 - 4, y, r.x0 + (r.x1 - r.x0) * 0.4f, y, 4);
  }
  const SoundManager& sound = *SoundManager::instance;
  EXPECT_FLOAT_EQ(sound.GetSoundVolume(), dlg->soundSlider->value / 100.0f) << "live while dragged";
  EXPECT_FLOAT_EQ(sound.GetMusicVolume(), dlg->musicSlider->value / 100.0f);
  EXPECT_LT(dlg->soundSlider->value, 60.0f);
  EXPECT_LT(dlg->musicSlider->value, 60.0f);

  ASSERT_TRUE(driver->Click(SettingsDlg::kClose));
  EXPECT_FALSE(Open(dlg));
  const SettingsRecord first = profiles().settings;
  SettingsRecord onDisk;
  onDisk.Load();
  EXPECT_EQ(onDisk.soundVolume, first.soundVolume);
  EXPECT_EQ(onDisk.musicVolume, first.musicVolume);

  OpenSettings();
  EXPECT_EQ(dlg->soundSlider->value, static_cast<float>(first.soundVolume));
  EXPECT_EQ(dlg->musicSlider->value, static_cast<float>(first.musicVolume));
  ASSERT_TRUE(driver->Click(SettingsDlg::kClose));
  EXPECT_EQ(profiles().settings.soundVolume, first.soundVolume);
  EXPECT_EQ(profiles().settings.musicVolume, first.musicVolume);
}

TEST_F(MenuScenario, EveryPercentSurvivesOpeningAndClosingTheSettings) {
  BootToMenu();
  OpenSettings();
  SettingsDlg* dlg = menu().settingsDlg;
  SoundManager& sound = *SoundManager::instance;
  for (int p = 0; p <= 100; ++p) {
    sound.SetSoundVolume(PercentToGain(p));
    sound.SetMusicVolume(PercentToGain(100 - p));
    ShowOnTop(menu().controls, dlg);
    dlg->Sync();
    driver->Key(KeyEscape);
    driver->Tick();
    ASSERT_FALSE(Open(dlg));
    EXPECT_EQ(profiles().settings.soundVolume, p);
    EXPECT_EQ(profiles().settings.musicVolume, 100 - p);
  }
}

TEST_F(MenuScenario, TheCheckBoxesToggleTheDrawnCursorAndFullScreen) {
  BootToMenu();
  const uint32_t before = profiles().settings.flags;
  OpenSettings();
  SettingsDlg* dlg = menu().settingsDlg;
  EXPECT_EQ(dlg->cursorCheck->checked, (before & SettingCustomCursor) != 0);
  EXPECT_EQ(dlg->fullScreenCheck->checked, (before & SettingFullScreen) != 0);
  ASSERT_TRUE(driver->Click(SettingsDlg::kCursorCheck));
  EXPECT_EQ(profiles().settings.flags, before ^ SettingCustomCursor);
  ASSERT_TRUE(driver->Click(SettingsDlg::kFullScreenCheck));
  EXPECT_EQ(profiles().settings.flags, before ^ SettingCustomCursor ^ SettingFullScreen);
  EXPECT_EQ(Renderer::instance->fullScreen, (profiles().settings.flags & SettingFullScreen) != 0);
  EXPECT_TRUE(Open(dlg)) << "the dialog stays open until closed";
  ASSERT_TRUE(driver->Click(SettingsDlg::kClose));
  SettingsRecord onDisk;
  onDisk.Load();
  EXPECT_EQ(onDisk.flags, profiles().settings.flags);
}

// Two clicks within one frame: the dialog keeps one result a frame, and each
// box toggles on every click; each flag follows its box all the same.
TEST_F(MenuScenario, TwoClicksInOneFrameOnTheCheckBoxesLeaveEveryFlagAsItsBox) {
  struct Case {
    const char* what;
    std::vector<int> boxes;  // clicked in turn, all within one frame
  } cases[] = {
      {"the cursor box twice", {SettingsDlg::kCursorCheck, SettingsDlg::kCursorCheck}},
      {"the cursor box, then the full-screen box", {SettingsDlg::kCursorCheck, SettingsDlg::kFullScreenCheck}},
      {"the full-screen box twice", {SettingsDlg::kFullScreenCheck, SettingsDlg::kFullScreenCheck}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BootToMenu();
    OpenSettings();
    driver->WaitForPresses();
    SettingsDlg* dlg = menu().settingsDlg;
    const uint32_t before = profiles().settings.flags;
    uint32_t expected = before;
    for (int id : c.boxes) {
      const Point centre = driver->Find(id)->GetCenter();
      driver->MoveTo(centre.x, centre.y);
      driver->Send(InputLButtonDown);
      driver->Send(InputLButtonUp);
      expected ^= id == SettingsDlg::kCursorCheck ? SettingCustomCursor : SettingFullScreen;
    }
    driver->Tick(2);
    const uint32_t flags = profiles().settings.flags;
    EXPECT_EQ(flags, expected);
    EXPECT_EQ(dlg->cursorCheck->checked, (flags & SettingCustomCursor) != 0);
    EXPECT_EQ(dlg->fullScreenCheck->checked, (flags & SettingFullScreen) != 0);
    EXPECT_EQ(Renderer::instance->fullScreen, (flags & SettingFullScreen) != 0);
  }
}

// Alt+Enter switches the mode while the dialog is open: the box shows the
// mode the game is in, so that a click on it asks for the other one.
TEST_F(MenuScenario, TheFullScreenBoxFollowsAltEnterWhileTheDialogIsOpen) {
  BootToMenu();
  OpenSettings();
  SettingsDlg* dlg = menu().settingsDlg;
  ASSERT_TRUE(driver->Click(SettingsDlg::kFullScreenCheck));
  ASSERT_TRUE(dlg->fullScreenCheck->checked);
  for (bool fullScreen : {false, true}) {
    MainWindowInput().keys[vk::Menu] = 1;
    driver->Send(InputKeyDown, KeyEnter);
    MainWindowInput().keys[vk::Menu] = 0;
    driver->Tick();
    EXPECT_EQ(Renderer::instance->fullScreen, fullScreen);
    EXPECT_EQ(dlg->fullScreenCheck->checked, fullScreen);
  }
  ASSERT_TRUE(driver->Click(SettingsDlg::kFullScreenCheck));
  EXPECT_FALSE(Renderer::instance->fullScreen);
  EXPECT_FALSE(dlg->fullScreenCheck->checked);
}

TEST_F(MenuScenario, TheParallaxInputPushesEverySwayingPlank) {
  BootToMenu();
  driver->Tick(5);
  std::vector<PosInfChanger2*> sways;
  for (GUIControl* c : menu().parallaxLayers)
    if (auto* sway = dynamic_cast<PosInfChanger2*>(c->changers.front())) sways.push_back(sway);
  ASSERT_FALSE(sways.empty());
  for (const PosInfChanger2* sway : sways) EXPECT_EQ(sway->count, 1) << "calm before the push";
  // x from the byte at bits 16-23 (0xFF: +1), y from bits 8-15 (0x00: -1).
  driver->Send(ModeMenu::kParallaxEvent, 0x00FF0000);
  for (const PosInfChanger2* sway : sways) EXPECT_GT(sway->count, 1);
}

TEST_F(MenuScenario, TheLastStageFromTheProgressIsKeptToTheFourStages) {
  BootToMenu();
  const struct {
    int32_t lastStage;
    int32_t stage;
  } cases[] = {{-5, 1}, {0, 1}, {1, 1}, {2, 2}, {4, 4}, {9, 4}, {INT32_MAX, 4}};
  for (const auto& c : cases) {
    progress().lastStage = c.lastStage;
    menu().RefreshPlayer();
    EXPECT_EQ(StageNum, c.stage) << "lastStage " << c.lastStage;
  }
}

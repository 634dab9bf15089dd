// A new player's journey through the whole program, as a player meets it,
// on the built content, in three runs of the program on one save folder.
// The first two run headless on the recording device, where a level plays
// fast: the splash screen, the menu, a new player, a new game and its
// opening story, the map of stage 1 and the stage select, level 1-1 played
// through the in-game screen to its result and back on the map, level 1-2
// left halfway; then a fresh run that continues that level where it was
// left and reads the progress back, and level 1-10 (opened by the cheat
// words, the stores filled by another) won on to the closing story of
// stage 1 and the stage select moving on. The third runs on the real OpenGL device in an Xvfb window of
// 1280 x 720: the progress once more, the stage select and the map as the
// wins left them, the market with a purchase, the castle that shows it, the
// achievements, the credits and the exit. At each step it checks what the
// player sees, in the window it leaves frames (journey_*.png), and at the
// end it checks that nothing was written to stderr on the shipped content.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/app/input.h"
#include "engine/data/format.h"
#include "engine/data/player_profiles.h"
#include "engine/data/string_table.h"
#include "engine/platform/utf.h"
#include "engine/render/font_manager.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"
#include "game/level/game_dialogs.h"
#include "game/level/game_logic.h"
#include "game/level/mode_game.h"
#include "game/world/level.h"
#include "gui/gui_button.h"
#include "gui/gui_dialog.h"
#include "gui/gui_text.h"
#include "screens/map_rules.h"
#include "screens/market_items.h"
#include "screens/menu_dialogs.h"
#include "screens/mode_castle.h"
#include "screens/mode_comics.h"
#include "screens/mode_map.h"
#include "screens/mode_market.h"
#include "screens/mode_menu.h"
#include "support/app_window_test.h"
#include "screens/mode_stage.h"
#include "screens/mode_trophy.h"
#include "screens/screen_common.h"
#include "screens/screen_state.h"
#include "screens/stage_rules.h"
#include "support/app_driver.h"
#include "support/back_buffer_check.h"
#include "support/level_player.h"

namespace {

class JourneyTest : public AppWindowTest {
 protected:
  void SetUp() override { MakeDriver(); }
  void TearDown() override {
    AppWindowTest::TearDown();
    UnlockAll = false;
    ReturnedFromComic = false;
  }

  // Starts the program as its entry point does, on the driver's save folder:
  // in the window, or headless on the recording device, where the long
  // level plays fast. False when no OpenGL 3.3 context can be had.
  bool Start(bool window) {
    if (!window) {
      driver->recordingDevice = true;
      return driver->Boot(ModeSplashInstance, 3);
    }
    if (!driver->OpenWindow(kWidth, kHeight) || !driver->Boot(ModeSplashInstance, 3)) return false;
    EXPECT_TRUE(BackBufferIs(kWidth, kHeight));
    return true;
  }
  // The program is quit and started again on the same save folder.
  bool Restart(bool window) {
    driver->Shutdown();
    return Start(window);
  }

  ProgressRecord& Progress() { return PlayerProfiles::instance->progress; }
  Mode* Current() const { return driver->Current(); }
  // The fades have run out and the screen is current.
  bool Reached(Mode* screen) {
    driver->RunUntilIdle();
    return Current() == screen;
  }
  std::string TextOf(int id) const {
    const auto* text = dynamic_cast<const GUIText*>(driver->Find(id));
    return text ? Utf16ToUtf8(text->text) : "(no text " + std::to_string(id) + ")";
  }
  std::string Str(const char* key) const {
    return Utf16ToUtf8(StringTable::instance->GetString(Utf8ToUtf16(key)));
  }
  std::string CrystalLabel(int crystals) const {
    const auto icon = static_cast<char16_t>(FontManager::instance->GetIconChar(u"%CRYSTAL%"));
    return std::to_string(crystals) + " " + Utf16ToUtf8(WString(1, icon));
  }
  std::string ScoreLabel(int score) const { return Str("score") + ": " + std::to_string(score); }
  bool Heard(const std::string& name) const {
    return std::find(driver->names.begin(), driver->names.end(), name) != driver->names.end();
  }
  // Answers the topmost dialog with its button of that id.
  void Answer(int id) {
    ASSERT_NE(driver->TopDialog(), nullptr) << "no dialog to answer";
    ASSERT_TRUE(driver->Click(id));
  }

  // The frame as the player sees it, left as journey_<name>.png; it must be
  // a picture, not a black or single-coloured screen. In the window only,
  // once the screen's animations of settleTicks frames have run.
  void LookAt(const std::string& name, int settleTicks = 20) {
    ASSERT_FALSE(driver->recordingDevice) << name << ": frames are read in the window";
    driver->Tick(settleTicks);
    const std::vector<uint8_t> frame = driver->SaveFrame("journey_" + name, kWidth, kHeight);
    ASSERT_EQ(frame.size(), size_t(kWidth) * kHeight * 4);
    size_t dark = 0;
    std::vector<uint32_t> colours;
    for (size_t i = 0; i < frame.size(); i += 4) {
      if (frame[i] + frame[i + 1] + frame[i + 2] < 48) ++dark;
      if (i % (4 * 997) == 0) colours.push_back(uint32_t(frame[i]) << 16 | uint32_t(frame[i + 1]) << 8 | frame[i + 2]);
    }
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    EXPECT_LT(dark, frame.size() / 4 / 2) << name << ": half the frame or more is black";
    EXPECT_GT(colours.size(), 20u) << name << ": a flat frame";
  }

  // ---- The steps, each from where the last one left the player ----
  void SplashToMenu();
  void NewPlayer(const char16_t* name);
  void NewGameToTheMap();
  void TheMapOfANewPlayer();
  void ThroughTheStageSelectBackToTheMap();
  // Plays level n of the map through the in-game screen to its result
  // dialog; returns the crystals and the score it shows, and the
  // achievements announced before it. With fillStores, the cheat word "res"
  // first fills every store (cheat mode on).
  void PlayFromTheMap(int level, int& crystals, int& score, std::vector<int>* announced = nullptr,
                      bool fillStores = false);
  void BackOnTheMapAfterTheWin(int crystals, int score);
  // Level 1-2 begun and left through the in-game menu; returns the time it
  // had left.
  void ALevelLeftHalfway(int32_t& left);
  // The second run: the level left halfway is continued from the main menu
  // where it stood, left again and dropped when asked again; the map and
  // the stage select show the progress of the first run.
  void AFreshRunSeesTheProgress(int crystals, int score, int32_t left);
  // Escape in play, then the in-game menu's way back to the map.
  void LeaveTheLevelToTheMap();
  // From the map by the back buttons to the main menu, then play: a level
  // left halfway asks whether to go on with it.
  void FromTheMapPlayAgain();
  // On the stage select, a click on stage 1's window opens its map.
  void IntoStageOne();
  void TheLastLevelAndTheClosingStory(int& crystals, int& score);
  void InTheWindowTheWinsShow(int crystals, int score);
  void MarketAndCastle(int& crystals);
  void Achievements();
  void CreditsAndExit();

  ModeMap& map() { return *static_cast<ModeMap*>(ModeMapInstance); }
  ModeStage& stage() { return *static_cast<ModeStage*>(ModeStageInstance); }
  GUIButton* LevelButton(int n) { return map().controls.FindControlAs<GUIButton>(kFirstLevelButton - 1 + n); }
  // The crown sprite over level n of the map ("crwn_01" not won), or "".
  std::string CrownOver(int n) {
    const GUIButton* b = LevelButton(n);
    for (const GUIControl* c : map().levelControls) {
      if (!b || c->id != 0 || !c->sprite || c->sprite->name.rfind("crwn_", 0) != 0) continue;
      const float dx = c->GetCenter().x - b->GetCenter().x, dy = c->GetCenter().y - b->GetCenter().y;
      if (dx > -0.5f && dx < 0.5f && dy > 45 && dy < 51) return c->sprite->name;
    }
    return "";
  }
  bool Pulses(int n) {
    const GUIButton* b = LevelButton(n);
    return b && b->overlay && b->overlay->name == "btn_map_ovr" && !b->changers.empty();
  }
  const char* const playerName = "Mara";
  static constexpr int kFullStores = 20;  // the achievement of all four stores full
  const int startCrystals = kStartCrystals;
};

void JourneyTest::SplashToMenu() {
  ASSERT_TRUE(driver->TickUntil([&] { return Current() == ModeMenuInstance; })) << "the splash never handed over";
  ASSERT_TRUE(Reached(ModeMenuInstance));
  EXPECT_TRUE(Heard("music main_menu"));
  EXPECT_TRUE(driver->messageBoxes.empty()) << driver->messageBoxes.front();
}

void JourneyTest::NewPlayer(const char16_t* name) {
  ASSERT_TRUE(driver->Click(ModeMenu::kPlayers));
  ASSERT_TRUE(driver->Click(PlayerDlg::kNew));
  driver->Type(name);
  Answer(PlayerNameDlg::kAccept);
  // The name dialog closed, the list stays open with the new player chosen.
  Answer(PlayerDlg::kSelect);
  EXPECT_EQ(driver->TopDialog(), nullptr);
  EXPECT_EQ(TextOf(ModeMenu::kPlayerName), playerName);
  EXPECT_EQ(Utf16ToUtf8(PlayerProfiles::instance->CurrentName()), playerName);
}

void JourneyTest::NewGameToTheMap() {
  ASSERT_TRUE(driver->Click(ModeMenu::kPlay));
  ASSERT_NE(driver->TopDialog(), nullptr) << "a new game asks how to play";
  Answer(4);  // normal
  ASSERT_TRUE(Reached(ModeComicsInstance)) << "the opening story comes first";
  auto& comics = *static_cast<ModeComics*>(ModeComicsInstance);
  EXPECT_EQ(ComicNumber, 0);
  EXPECT_GT(comics.pageCount, 2) << "stage 1's opening has pages";
  EXPECT_EQ(TextOf(5), Str("comics_001")) << "the caption of its first page";
  EXPECT_TRUE(Heard("music comics_theme"));
  // Next, page after page; next on the last page goes on to the map.
  for (int turns = 0; Current() == ModeComicsInstance && turns < 12; ++turns) {
    ASSERT_TRUE(driver->Click(4));
    driver->Tick(40);  // a page turn takes half a second
  }
  ASSERT_TRUE(Reached(ModeMapInstance));
  EXPECT_EQ(StageNum, 1);
}

void JourneyTest::TheMapOfANewPlayer() {
  EXPECT_TRUE(LevelButton(1) && LevelButton(1)->enabled);
  EXPECT_TRUE(Pulses(1)) << "level 1 is the next to play";
  EXPECT_EQ(CrownOver(1), "crwn_01");
  for (int n = 2; n <= kMapLevels; ++n) EXPECT_FALSE(LevelButton(n) && LevelButton(n)->enabled) << "level " << n;
  EXPECT_EQ(TextOf(4), Str("stage01"));
  EXPECT_EQ(TextOf(kScoreLabel), ScoreLabel(0));
  EXPECT_EQ(TextOf(kCrystalLabel), CrystalLabel(startCrystals));
  // The market is closed until level 10 is won.
  ASSERT_TRUE(driver->Click(kMarketCommand));
  ASSERT_NE(driver->TopDialog(), nullptr);
  EXPECT_EQ(TextOf(10), Str("market_locked"));
  Answer(1);
  EXPECT_EQ(driver->TopDialog(), nullptr);
  EXPECT_EQ(Current(), ModeMapInstance);
}

void JourneyTest::ThroughTheStageSelectBackToTheMap() {
  ASSERT_TRUE(driver->Click(kBack));
  ASSERT_TRUE(Reached(ModeStageInstance));
  EXPECT_EQ(stage().centredStage, 1);
  EXPECT_EQ(TextOf(kCrystalLabel), CrystalLabel(startCrystals));
  EXPECT_EQ(TextOf(-101), Utf16ToUtf8(FormatW(StringTable::instance->GetString(u"crystals_received"), 0,
                                               CrystalsPossible(GetStageCrystalValues(1)))))
      << "no crystals received in stage 1 yet, of ten three-star wins";
  // Stage 2 waits for level 10 of stage 1.
  ASSERT_GE(stage().pictureControls.size(), 2u);
  EXPECT_TRUE(stage().pictureControls[0]->enabled);
  EXPECT_FALSE(stage().pictureControls[1]->enabled);
  IntoStageOne();  // a started stage goes straight to its map
}

void JourneyTest::PlayFromTheMap(int level, int& crystals, int& score, std::vector<int>* announced,
                                 bool fillStores) {
  ASSERT_TRUE(LevelButton(level) && LevelButton(level)->enabled);
  ASSERT_TRUE(driver->Click(kFirstLevelButton - 1 + level));
  ASSERT_TRUE(Reached(ModeGameInstance));
  EXPECT_EQ(LevelNum, level);
  ASSERT_NE(driver->Find(CmdBriefingClosed), nullptr) << "the level opens with its briefing";
  auto& screen = ModeGameScreen;
  if (fillStores) {
    ASSERT_TRUE(driver->Click(CmdBriefingClosed));
    driver->Tick(10);
    driver->ClickAt(0, 0);  // the first click on the world starts the level
    ASSERT_FALSE(screen.IsStartOverlayVisible());
    const Level& world = LevelInstance;
    auto full = [&] {
      return std::all_of(std::begin(world.Resources), std::end(world.Resources),
                         [&](int32_t r) { return r >= world.StorageSpace; });
    };
    for (int n = 0; n < 10 && !full(); ++n) driver->Type(u"res");
    ASSERT_TRUE(full()) << "the stores fill up";
  }
  driver->tickMs = 100;
  const LevelRun run = PlayOnScreen(*driver);
  driver->tickMs = 16;
  std::printf("journey: %s\n", run.Summary().c_str());
  ASSERT_TRUE(run.finished) << run.Summary() << "\n" << run.trouble;
  ASSERT_FALSE(run.lost) << run.Summary();
  // Achievements are announced before the result.
  for (int n = 0; screen.trophyDlg && screen.trophyDlg->visible && n < 25; ++n) {
    if (announced) announced->push_back(screen.trophyDlg->trophyId);
    ASSERT_TRUE(driver->Click(CmdNextTrophy));
  }
  ASSERT_TRUE(screen.winDlg && screen.winDlg->visible) << "the win dialog";
  ASSERT_TRUE(driver->TickUntil([&] { return screen.winDlg->shownScore >= float(screen.winDlg->targetScore); }, 600))
      << "the score counts up";
  const std::string crystalText = TextOf(1022);
  ASSERT_EQ(crystalText.rfind("Crystals: ", 0), 0u) << crystalText;
  crystals = std::atoi(crystalText.c_str() + std::strlen("Crystals: "));
  EXPECT_GT(crystals, 0);
  score = screen.winDlg->targetScore;
  EXPECT_GT(score, 0);
  EXPECT_NE(TextOf(1026).find(std::to_string(score)), std::string::npos) << TextOf(1026);
}

void JourneyTest::BackOnTheMapAfterTheWin(int crystals, int score) {
  ASSERT_TRUE(driver->Click(CmdToMap));
  ASSERT_TRUE(Reached(ModeMapInstance));
  const std::string crown = CrownOver(1);
  EXPECT_TRUE(crown == "crwn_11" || crown == "crwn_22" || crown == "crwn_33") << crown;
  EXPECT_FALSE(Pulses(1));
  EXPECT_TRUE(LevelButton(2) && LevelButton(2)->enabled) << "level 2 opens";
  EXPECT_TRUE(Pulses(2)) << "and is the next to play";
  EXPECT_EQ(CrownOver(2), "crwn_01");
  EXPECT_FALSE(LevelButton(3)->enabled);
  EXPECT_EQ(TextOf(kCrystalLabel), CrystalLabel(crystals));
  EXPECT_EQ(TextOf(kScoreLabel), ScoreLabel(score));
}

void JourneyTest::ALevelLeftHalfway(int32_t& left) {
  ASSERT_TRUE(driver->Click(kFirstLevelButton + 1));
  ASSERT_TRUE(Reached(ModeGameInstance));
  auto& screen = ModeGameScreen;
  ASSERT_TRUE(driver->Click(CmdBriefingClosed));
  ASSERT_TRUE(screen.IsStartOverlayVisible());
  driver->Tick(10);  // the briefing closes
  driver->ClickAt(0, 0);  // the first click on the world starts the level
  EXPECT_FALSE(screen.IsStartOverlayVisible());
  driver->tickMs = 100;
  driver->Tick(100);  // ten seconds of play
  driver->tickMs = 16;
  left = screen.GetLevelTimerValue();
  EXPECT_LT(left, LevelInstance.LevelTime * 1000) << "the level timer runs";
  LeaveTheLevelToTheMap();
  EXPECT_TRUE(SavedGameExists()) << "the level was saved when the menu opened";
}

void JourneyTest::AFreshRunSeesTheProgress(int crystals, int score, int32_t left) {
  const std::string crownBefore = CrownOver(1);
  ASSERT_TRUE(Restart(false)) << "the second run";
  SplashToMenu();
  EXPECT_EQ(TextOf(ModeMenu::kPlayerName), playerName);
  // Play asks whether to go on with the level; yes is where it was left.
  ASSERT_TRUE(driver->Click(ModeMenu::kPlay));
  ASSERT_NE(driver->TopDialog(), nullptr);
  EXPECT_EQ(TextOf(10), Str("continue_saved_game"));
  Answer(1);
  ASSERT_TRUE(Reached(ModeGameInstance));
  auto& screen = ModeGameScreen;
  EXPECT_EQ(StageNum, 1);
  EXPECT_EQ(LevelNum, 2);
  EXPECT_TRUE(screen.IsStartOverlayVisible()) << "a continued level waits for the first click";
  EXPECT_NEAR(screen.GetLevelTimerValue(), left, 1000) << "the time left is the time it was left with";
  LeaveTheLevelToTheMap();
  EXPECT_EQ(CrownOver(1), crownBefore);
  EXPECT_TRUE(LevelButton(2) && LevelButton(2)->enabled);
  EXPECT_TRUE(Pulses(2));
  EXPECT_EQ(CrownOver(2), "crwn_01");
  EXPECT_EQ(TextOf(kCrystalLabel), CrystalLabel(crystals));
  EXPECT_EQ(TextOf(kScoreLabel), ScoreLabel(score));
  // Asked again, no drops the level and goes to the stage select.
  FromTheMapPlayAgain();
  Answer(2);
  ASSERT_TRUE(Reached(ModeStageInstance));
  EXPECT_FALSE(SavedGameExists());
  EXPECT_EQ(TextOf(kCrystalLabel), CrystalLabel(crystals));
  EXPECT_EQ(TextOf(kScoreLabel), ScoreLabel(score));
  IntoStageOne();
}

void JourneyTest::LeaveTheLevelToTheMap() {
  driver->Key(KeyEscape);
  ASSERT_TRUE(ModeGameScreen.mainMenu && ModeGameScreen.mainMenu->visible) << "Escape opens the in-game menu";
  ASSERT_TRUE(driver->Click(CmdLeaveToMap));
  ASSERT_TRUE(Reached(ModeMapInstance));
}

void JourneyTest::FromTheMapPlayAgain() {
  ASSERT_TRUE(driver->Click(kBack));
  ASSERT_TRUE(Reached(ModeStageInstance));
  ASSERT_TRUE(driver->Click(kBack));
  ASSERT_TRUE(Reached(ModeMenuInstance));
  ASSERT_TRUE(driver->Click(ModeMenu::kPlay));
  ASSERT_NE(driver->TopDialog(), nullptr);
  EXPECT_EQ(TextOf(10), Str("continue_saved_game"));
}

void JourneyTest::IntoStageOne() {
  ASSERT_FALSE(stage().pictureControls.empty());
  const Point panel = stage().pictureControls[0]->GetCenter();
  driver->ClickAt(panel.x, panel.y);
  ASSERT_TRUE(Reached(ModeMapInstance));
}

void JourneyTest::TheLastLevelAndTheClosingStory(int& crystals, int& score) {
  // The cheat words: cheat mode anywhere, then the unlock word on the map.
  driver->Type(u"plovik");
  ASSERT_TRUE(driver->app().cheatMode);
  driver->Type(u"unlock");
  ASSERT_TRUE(Reached(ModeMapInstance));
  ASSERT_TRUE(LevelButton(10) && LevelButton(10)->enabled);
  std::vector<int> announced;
  PlayFromTheMap(10, crystals, score, &announced, true);
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  EXPECT_NE(std::find(announced.begin(), announced.end(), kFullStores), announced.end())
      << "full stores earn their achievement, announced at the level's end";
  // Next level after level 10: the closing story of the stage.
  ASSERT_TRUE(driver->Click(CmdNextLevel));
  ASSERT_TRUE(Reached(ModeComicsInstance));
  EXPECT_EQ(ComicNumber, 1);
  EXPECT_EQ(TextOf(5), Str("comics_011"));
  for (int turns = 0; Current() == ModeComicsInstance && turns < 12; ++turns) {
    ASSERT_TRUE(driver->Click(4));
    driver->Tick(40);
  }
  // The stage select moves on to stage 2 by itself, now open.
  ASSERT_TRUE(Reached(ModeStageInstance));
  ASSERT_TRUE(driver->TickUntil([&] { return stage().centredStage == 2; }, 200)) << "the strip moves on";
  driver->Type(u"unlock");  // the cheat off again: what is open now is earned
  ASSERT_TRUE(Reached(ModeStageInstance));
  EXPECT_FALSE(UnlockAll);
  EXPECT_TRUE(stage().pictureControls[1]->enabled) << "stage 2 opens with level 10 of stage 1 won";
  EXPECT_FALSE(stage().pictureControls[2]->enabled);
}

void JourneyTest::InTheWindowTheWinsShow(int crystals, int score) {
  ASSERT_TRUE(Restart(true)) << "the third run, in the window";
  SplashToMenu();
  EXPECT_EQ(TextOf(ModeMenu::kPlayerName), playerName);
  LookAt("menu");
  ASSERT_TRUE(driver->Click(ModeMenu::kPlay));
  ASSERT_TRUE(Reached(ModeStageInstance));
  EXPECT_EQ(TextOf(kCrystalLabel), CrystalLabel(crystals));
  EXPECT_EQ(TextOf(kScoreLabel), ScoreLabel(score));
  // It opens on the stage last entered; the arrow brings the next one in.
  EXPECT_EQ(stage().centredStage, 1);
  EXPECT_TRUE(stage().pictureControls[1]->enabled);
  ASSERT_TRUE(driver->Click(4));
  ASSERT_TRUE(driver->TickUntil([&] { return stage().centredStage == 2; }, 100));
  EXPECT_EQ(TextOf(-102), Utf16ToUtf8(FormatW(StringTable::instance->GetString(u"crystals_received"), 0,
                                               CrystalsPossible(GetStageCrystalValues(2)))))
      << "stage 2: nothing received yet";
  LookAt("stage_two_open", 70);  // the panels take a second to change places
  ASSERT_TRUE(driver->Click(3));
  ASSERT_TRUE(driver->TickUntil([&] { return stage().centredStage == 1; }, 100));
  driver->Tick(40);  // clicks on a panel so soon after a scroll are ignored too
  IntoStageOne();
  // Levels 1 and 10 crowned, 2 the next to play, 11 (after 5) still shut.
  for (int n : {1, 10}) {
    const std::string crown = CrownOver(n);
    EXPECT_TRUE(crown == "crwn_11" || crown == "crwn_22" || crown == "crwn_33") << n << ": " << crown;
  }
  EXPECT_TRUE(Pulses(2));
  EXPECT_FALSE(LevelButton(3)->enabled);
  EXPECT_FALSE(LevelButton(11)->enabled);
  EXPECT_TRUE(map().controls.FindControl(8)->enabled) << "the closing story's icon opens with level 10";
  LookAt("map_after_win");
}

void JourneyTest::MarketAndCastle(int& crystals) {
  ASSERT_TRUE(driver->Click(kMarketCommand));
  ASSERT_TRUE(Reached(ModeMarketInstance)) << "level 10 of stage 1 won opens the market";
  EXPECT_EQ(TextOf(kCrystalLabel), CrystalLabel(crystals));
  // The castle's decorations: the first of them, level 1.
  ASSERT_TRUE(driver->Click(1002));
  const int price = static_cast<int>(ItemPrice(2, 1, 1));
  ASSERT_GE(crystals, price);
  LookAt("market");
  ASSERT_TRUE(driver->Click(2001));
  ASSERT_NE(driver->TopDialog(), nullptr) << "a purchase asks first";
  Answer(1);
  ASSERT_TRUE(Reached(ModeCastleInstance)) << "a castle item is shown in the castle";
  crystals -= price;
  EXPECT_TRUE(Heard("sound market_buy"));
  EXPECT_TRUE(Heard("sound firework"));
  EXPECT_EQ(Progress().marketLevels[8 * (2 - 1) + (1 - 1)], 1);
  EXPECT_EQ(TextOf(kCrystalLabel), CrystalLabel(crystals));
  const auto* castle = static_cast<ModeCastle*>(ModeCastleInstance);
  const bool shown = std::any_of(castle->controls.controls.begin(), castle->controls.controls.end(),
                                 [](const GUIControl* c) { return c->sprite && c->sprite->name == "item0201_1"; });
  EXPECT_TRUE(shown) << "the castle shows the bought item";
  LookAt("castle");
  // The castle's market, where the item's next level waits for stage 2.
  ASSERT_TRUE(driver->Click(5));  // the castle's market button
  ASSERT_TRUE(Reached(ModeMarketInstance));
  ASSERT_TRUE(driver->Click(2001));
  ASSERT_NE(driver->TopDialog(), nullptr);
  EXPECT_EQ(TextOf(10), Utf16ToUtf8(FormatW(StringTable::instance->GetString(u"finish_stage"), 2)));
  Answer(1);
  EXPECT_EQ(Progress().marketLevels[8 * (2 - 1) + (1 - 1)], 1) << "nothing more bought";
  EXPECT_EQ(TextOf(kCrystalLabel), CrystalLabel(crystals));
  ASSERT_TRUE(driver->Click(kBack));
  ASSERT_TRUE(Reached(ModeCastleInstance)) << "the market returns to the castle";
  ASSERT_TRUE(driver->Click(kBack));
  ASSERT_TRUE(Reached(ModeMapInstance)) << "and the castle where the first market was opened";
  EXPECT_EQ(TextOf(kCrystalLabel), CrystalLabel(crystals));
  ASSERT_TRUE(driver->Click(kBack));
  ASSERT_TRUE(Reached(ModeStageInstance));
  ASSERT_TRUE(driver->Click(kBack));
  ASSERT_TRUE(Reached(ModeMenuInstance));
}

void JourneyTest::Achievements() {
  ASSERT_TRUE(driver->Click(ModeMenu::kAchievements));
  ASSERT_TRUE(Reached(ModeTrophyInstance));
  const uint32_t earned = Progress().achievements;
  EXPECT_NE(earned & (1u << kFullStores), 0u) << "the stores filled in level 1-10";
  for (int a = 1; a <= ModeTrophy::kAchievements; ++a) {
    SCOPED_TRACE(a);
    const bool got = (earned >> (a - 1) & 1) != 0;
    const GUIControl* picture = driver->Find(199 + a);
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->sprite, nullptr);
    char sprite[16];
    std::snprintf(sprite, sizeof sprite, "ach_%02d", got ? a : 0);
    EXPECT_EQ(picture->sprite->name, sprite);
    char key[24];
    std::snprintf(key, sizeof key, "ach_%02d_%s", a, got ? "earn" : "desc");
    EXPECT_EQ(TextOf(99 + a), Str(key));
  }
  // Dragged up to its end, the column shows the earned row at the bottom.
  const GUIControl* last = driver->Find(199 + ModeTrophy::kAchievements);
  for (int n = 0; n < 6 && last->GetCenter().y < -300; ++n) {
    driver->Drag(0, -250, 0, 250, 10);
    driver->Tick(90);  // the fling runs out
  }
  EXPECT_GT(last->GetCenter().y, -300) << "the last row scrolls into view";
  LookAt("achievements");
  ASSERT_TRUE(driver->Click(kBack));
  ASSERT_TRUE(Reached(ModeMenuInstance));
}

void JourneyTest::CreditsAndExit() {
  ASSERT_TRUE(driver->Click(ModeMenu::kCredits));
  ASSERT_TRUE(Reached(ModeCreditsInstance));
  driver->Tick(200);
  LookAt("credits");
  // The roll ends by itself and goes back to the menu.
  driver->tickMs = 100;
  ASSERT_TRUE(driver->TickUntil([&] { return Current() == ModeMenuInstance; }, 3000)) << "the credits never ended";
  driver->tickMs = 16;
  ASSERT_TRUE(Reached(ModeMenuInstance));
  ASSERT_TRUE(driver->Click(ModeMenu::kExit));
  Answer(1);
  EXPECT_TRUE(driver->TickUntil([] { return App::instance->quit.load(); }, 200)) << "yes to the exit question quits";
}

}  // namespace

TEST_F(JourneyTest, ANewPlayerFromTheSplashToTheCredits) {
  testing::internal::CaptureStderr();
  int crystals = startCrystals, score = 0;
  auto steps = [&] {
    ASSERT_TRUE(Start(false));
    SplashToMenu();
    ASSERT_FALSE(HasFatalFailure());
    NewPlayer(u"Mara");
    ASSERT_FALSE(HasFatalFailure());
    NewGameToTheMap();
    ASSERT_FALSE(HasFatalFailure());
    TheMapOfANewPlayer();
    ASSERT_FALSE(HasFatalFailure());
    ThroughTheStageSelectBackToTheMap();
    ASSERT_FALSE(HasFatalFailure());
    int earned = 0, won = 0;
    PlayFromTheMap(1, earned, won);
    ASSERT_FALSE(HasFatalFailure());
    crystals += earned, score += won;
    BackOnTheMapAfterTheWin(crystals, score);
    ASSERT_FALSE(HasFatalFailure());
    int32_t left = 0;
    ALevelLeftHalfway(left);
    ASSERT_FALSE(HasFatalFailure());
    AFreshRunSeesTheProgress(crystals, score, left);
    ASSERT_FALSE(HasFatalFailure());
    TheLastLevelAndTheClosingStory(earned, won);
    ASSERT_FALSE(HasFatalFailure());
    crystals += earned, score += won;
    InTheWindowTheWinsShow(crystals, score);
    ASSERT_FALSE(HasFatalFailure());
    MarketAndCastle(crystals);
    ASSERT_FALSE(HasFatalFailure());
    Achievements();
    ASSERT_FALSE(HasFatalFailure());
    CreditsAndExit();
  };
  steps();
  driver->Shutdown();
  const std::string stderrText = testing::internal::GetCapturedStderr();
  EXPECT_EQ(stderrText, "") << "stderr on the shipped content";
}

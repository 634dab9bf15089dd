// The level map end to end on the built content: what a player's progress
// opens, the crowns by grade, the next level's pulse, the story-page icons,
// the rubber band, starting a level, the market and castle gate, the
// unlock word and the ways out.
#include "screens/mode_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/app/app.h"
#include "engine/app/input.h"
#include "engine/render/sprite_atlas.h"
#include "game/world/level.h"
#include "gui/gui_button.h"
#include "gui/gui_text.h"
#include "gui/message_box.h"
#include "gui/overlay_alpha_inf_changer.h"
#include "screens/map_rules.h"
#include "screens/mode_stage.h"
#include "screens/screen_common.h"
#include "screens/screen_state.h"
#include "support/screen_scenario.h"
#include "support/temp_folder.h"

namespace {

// Stands in for a screen that another part of the program builds: it only
// records that it was entered, and leaves as screens leave.
class StandInScreen : public Mode {
 public:
  // The base Enter runs first, and then the count goes up, so a scenario can tell how many times
  // the map handed control to this screen.
  void Enter() override {
    Mode::Enter();
    ++entered;
  }
  // Only a fade-out moves on, to next, the screen that whoever switched here set; other fade kinds
  // leave it where it is.
  void OnFadeDone(FadeKind kind) override {
    if (kind == FadeOut) App::instance->SetMode(next, false);
  }
  // Starts at zero and grows by one on each Enter, so 0 after a drag and 1 after a click means
  // exactly one start.
  int entered = 0;
};

// Opens the map on built content and finds things on it: level buttons by id, the pulse by overlay
// and changers, and crowns by where they stand.
class LevelMapScenario : public ScreenScenario {
 public:
  // For the tables of cases, whose set-ups take the fixture.
  using ScreenScenario::BeginGame;
  using ScreenScenario::Progress;
  using ScreenScenario::Win;

 protected:
  // The base clean-up runs first, then ModeGameInstance goes back. Tables of cases call this
  // between cases, and savedGame starts as the global itself, so restoring it without
  // UseStandInGame writes back the same pointer.
  void TearDown() override {
    ScreenScenario::TearDown();
    ModeGameInstance = savedGame;
  }
  // Boots to the menu, lets prepare set up the progress, then opens the map
  // of the stage.
  void Open(int stage, const std::function<void()>& prepare = {}, AspectMode aspect = 0) {
    // An ASSERT in a helper returns only from the helper, so a failed boot leaves the test running
    // on whatever screen is current.
    ASSERT_TRUE(BootTo(ModeMenuInstance, aspect));
    // Runs after the boot and before the switch, so the map reads the progress that prepare sets.
    if (prepare) prepare();
    StageNum = stage;
    // StageNum is set before this switch, so the map is built for that stage.
    SwitchTo(ModeMapInstance);
    ASSERT_EQ(Current(), ModeMapInstance);
  }
  ModeMap& screen() { return *static_cast<ModeMap*>(ModeMapInstance); }
  // Level n has id kFirstLevelButton - 1 + n, so level 1 is kFirstLevelButton and level 5 is
  // kFirstLevelButton + 4.
  GUIButton* Level(int n) { return screen().controls.FindControlAs<GUIButton>(kFirstLevelButton - 1 + n); }
  bool Pulses(int n) {
    const GUIButton* b = Level(n);
    // A pulsing level wears the btn_map_ovr overlay and has at least one changer; a missing button
    // counts as not pulsing.
    return b && b->overlay && b->overlay->name == "btn_map_ovr" && !b->changers.empty();
  }
  // The crown over a level, found by where it stands: centred on the
  // button, its centre 46 or 50 above the button's.
  const GUIControl* CrownOver(int n) {
    const GUIButton* b = Level(n);
    for (const GUIControl* c : screen().levelControls) {
      // A crown is an id-0 control whose sprite name begins with crwn_, because rfind at position
      // 0 only matches a prefix.
      const bool crown = c->id == 0 && c->sprite && c->sprite->name.rfind("crwn_", 0) == 0;
      if (!crown || !b) continue;
      const float dx = c->GetCenter().x - b->GetCenter().x, dy = c->GetCenter().y - b->GetCenter().y;
      // Within half a unit across, and between 45 and 51 down. A lift of 46 or 50 passes; 44 or 52
      // would not, and neither would a crown over a neighbouring button.
      if (std::abs(dx) < 0.5f && dy > 45 && dy < 51) return c;
    }
    return nullptr;
  }
  void UseStandInGame() {
    savedGame = ModeGameInstance;
    ModeGameInstance = &game;
  }

  StandInScreen game;
  Mode* savedGame = ModeGameInstance;
};

}  // namespace

TEST_F(LevelMapScenario, WhatProgressOpensAndWhichLevelPulses) {
  struct Case {
    const char* what;
    std::function<void(LevelMapScenario&)> prepare;
    // One character per level, in order, so "oooop------" means levels 1 to 4 are open, 5 is open
    // and pulsing, and 6 to 11 are locked.
    const char* open;  // levels 1..11: 'p' open and pulsing, 'o' open, '-' locked
  } cases[] = {
      {"a new player", [](LevelMapScenario&) {}, "p----------"},
      {"level 4 won", [](LevelMapScenario& t) { t.Win(1, 1), t.Win(1, 2), t.Win(1, 3), t.Win(1, 4); }, "oooop------"},
      {"level 5 won opens level 6 and the bonus level",
       [](LevelMapScenario& t) {
         // Winning 1 through 5 opens 6, which pulses, and the bonus level 11, which is open but
         // does not pulse.
         for (int l = 1; l <= 5; ++l) t.Win(1, l);
       },
       "ooooop----o"},
      {"a level won out of turn stays open, and opens the one after it",
       [](LevelMapScenario& t) { t.Win(1, 8); }, "p------op--"},
  };
  // Each case boots afresh through Open, and the TearDown at the end of the loop closes it, so no
  // progress carries over to the next case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(1, [&] { BeginGame(), c.prepare(*this); });
    for (int n = 1; n <= kMapLevels; ++n) {
      SCOPED_TRACE(n);
      ASSERT_NE(Level(n), nullptr);
      const bool open = c.open[n - 1] != '-';
      EXPECT_EQ(Level(n)->enabled, open);
      if (!open) {
        // A locked level has the lock sprite as its overlay, the same pointer the atlas hands out.
        EXPECT_EQ(Level(n)->overlay, SpriteAtlas::instance->GetSprite("btn_map_lock"));
      }
      // Crowns stand over exactly the open levels, and a not-won open level gets one too.
      EXPECT_EQ(CrownOver(n) != nullptr, open) << "a crown over every open level";
      EXPECT_EQ(Pulses(n), c.open[n - 1] == 'p');
    }
    // Ids 7 and 8 are the story-page icons. Stage 1 has only these two, so id 9 is absent.
    EXPECT_TRUE(screen().controls.FindControl(7)->enabled) << "the opening story page is always open";
    EXPECT_FALSE(screen().controls.FindControl(8)->enabled);
    EXPECT_EQ(screen().controls.FindControl(9), nullptr) << "two icons below stage 4";
    TearDown();
  }
}

TEST_F(LevelMapScenario, TheCrownShowsTheBestGradeAboveTheButton) {
  struct Case {
    int grade;  // -1: not won
    const char* sprite;
    float lift;
  } cases[] = {{-1, "crwn_01", 50}, {0, "crwn_11", 50}, {1, "crwn_22", 50}, {2, "crwn_33", 46}};
  Open(1, [&] {
    BeginGame();
    // Level 1 is won at grade 0, level 2 at grade 1, and level 3 at grade 2.
    for (int i = 1; i <= 3; ++i) Win(1, i, cases[i].grade);
  });
  for (int n = 1; n <= 4; ++n) {
    // Level 4 is open but not won, so it reuses entry 0: crwn_01 at a lift of 50.
    const auto& c = cases[n == 4 ? 0 : n];
    SCOPED_TRACE(c.sprite);
    const GUIControl* crown = CrownOver(n);
    ASSERT_NE(crown, nullptr);
    EXPECT_EQ(crown->sprite->name, c.sprite);
    // Only the top grade, crwn_33, sits 4 units lower, at 46.
    EXPECT_NEAR(crown->GetCenter().y - Level(n)->GetCenter().y, c.lift, 0.01f);
  }
}

TEST_F(LevelMapScenario, ButtonsStandWhereTheFileSaysAndHigherOnTheWideScreen) {
  struct Case {
    int stage;
    AspectMode aspect;
    float lift;
    int icons;
    float icon8x;
  } cases[] = {{1, 0, 0, 2, -468}, {2, 3, 8, 2, -468}, {4, 0, 0, 3, -158}, {4, 3, 8, 3, -158}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stage " << c.stage << " aspect " << c.aspect);
    Open(c.stage, [this] { BeginGame(); }, c.aspect);
    ASSERT_NE(Level(1), nullptr);
    EXPECT_FLOAT_EQ(Level(1)->origRect.x0, -448);
    EXPECT_FLOAT_EQ(Level(1)->origRect.y0, -238 + c.lift);
    EXPECT_FLOAT_EQ(Level(11)->origRect.y0, 92 + c.lift);
    // An icon exists only below 7 + icons. With 2 icons, ids 7 and 8 exist and 9 does not.
    for (int icon = 7; icon < 7 + 3; ++icon) {
      EXPECT_EQ(screen().controls.FindControl(icon) != nullptr, icon < 7 + c.icons) << icon;
    }
    EXPECT_FLOAT_EQ(screen().controls.FindControl(8)->origRect.x0, c.icon8x);
    const GUIText* title = screen().controls.FindControlAs<GUIText>(4);
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(title->text.empty());
    TearDown();
  }
}

TEST_F(LevelMapScenario, StageFourHasThreeStoryPageIconsWithTheirOwnRules) {
  Open(4, [this] {
    BeginGame();
    // Winning level 9 of stage 4 opens the page before level 10 (id 8) but not the third icon.
    Win(4, 9);
  });
  EXPECT_TRUE(screen().controls.FindControl(7)->enabled);
  EXPECT_TRUE(screen().controls.FindControl(8)->enabled) << "the page before level 10 opens after level 9";
  EXPECT_FALSE(screen().controls.FindControl(9)->enabled);
}

TEST_F(LevelMapScenario, AClickStartsTheLevelADragDoesNot) {
  UseStandInGame();
  Open(1, [this] {
    BeginGame();
    Win(1, 1);
  });
  GUIButton* two = Level(2);
  const Point at = two->GetCenter();
  // A drag that begins on the button pulls the level controls and springs back.
  driver->WaitForInput();
  driver->MoveTo(at.x, at.y);
  driver->Send(InputLButtonDown);
  driver->Tick();
  // Five moves of 20 units pull the pointer 100 units from where it was pressed.
  for (int i = 1; i <= 5; ++i) {
    driver->MoveTo(at.x + 20.0f * i, at.y);
    driver->Tick();
  }
  EXPECT_TRUE(screen().dragging);
  // The button is moved by the damped rubber-band offset for 100 units, not by the full 100.
  EXPECT_NEAR(two->rect.x0 - two->origRect.x0, RubberBandOffset(100), 0.01f);
  driver->Send(InputLButtonUp);
  driver->Tick();
  EXPECT_EQ(game.entered, 0) << "the release of a drag starts nothing";
  EXPECT_FALSE(two->changers.empty()) << "the spring back";
  // Sixty frames let the spring-back changer bring the button back to its original x.
  driver->Tick(60);
  EXPECT_NEAR(two->rect.x0, two->origRect.x0, 0.01f);
  EXPECT_TRUE(Pulses(2)) << "the pulse is back after the drag";

  // A plain press and release starts the level.
  driver->ClickAt(at.x, at.y);
  ASSERT_TRUE(driver->RunUntilIdle());
  EXPECT_EQ(Current(), &game);
  EXPECT_EQ(game.entered, 1);
  EXPECT_EQ(LevelNum, 2);
}

TEST_F(LevelMapScenario, APlainPressOnTheMapKeepsThePulse) {
  Open(1, [this] { BeginGame(); });
  ASSERT_TRUE(Pulses(1));
  // A press and release on the map itself must neither drop the pulse nor leave the map.
  driver->ClickAt(540, -100);
  EXPECT_TRUE(Pulses(1));
  EXPECT_EQ(Current(), ModeMapInstance);
}

TEST_F(LevelMapScenario, EveryClosedMarketMessageLeavesOnePulse) {
  Open(1, [this] { BeginGame(); });
  // Counts only the pulse changers, so other changers on the button do not change the count.
  const auto pulses = [this] {
    const GUIButton* b = Level(1);
    return std::count_if(b->changers.begin(), b->changers.end(),
                         [](const GUIChanger* c) { return dynamic_cast<const OverlayAlphaInfChanger*>(c); });
  };
  ASSERT_EQ(pulses(), 1);
  // Five rounds of opening and escaping the market message must still leave exactly one pulse, not
  // one added per round.
  for (int box = 1; box <= 5; ++box) {
    SCOPED_TRACE(box);
    ASSERT_TRUE(driver->Click(kMarketCommand));
    ASSERT_TRUE(screen().marketLockedDialog && screen().marketLockedDialog->visible);
    driver->Key(KeyEscape);
    driver->Tick();
    EXPECT_EQ(pulses(), 1);
  }
}

TEST_F(LevelMapScenario, AWinOpensTheNextLevelAndShowsItsCrown) {
  UseStandInGame();
  Open(1, [this] { BeginGame(); });
  ASSERT_TRUE(driver->Click(100));
  ASSERT_TRUE(driver->RunUntilIdle());
  ASSERT_EQ(Current(), &game);
  ASSERT_EQ(LevelNum, 1);
  // Grade 1 gives crwn_22, as in the crown table above.
  Win(1, 1, 1);  // as the level's end records it
  LevelNum = 0;  // as the level screen leaves it
  SwitchTo(ModeMapInstance);
  ASSERT_EQ(Current(), ModeMapInstance);
  EXPECT_TRUE(Level(2)->enabled);
  EXPECT_TRUE(Pulses(2));
  EXPECT_FALSE(Pulses(1));
  ASSERT_NE(CrownOver(1), nullptr);
  EXPECT_EQ(CrownOver(1)->sprite->name, "crwn_22");
  // The command that plays the current level refuses the stale number.
  screen().OnCommand(1);
  EXPECT_EQ(driver->app().fadeKind, FadeNone);
  EXPECT_EQ(LevelNum, 0);
}

TEST_F(LevelMapScenario, ALockedLevelStartsNothingAStoryPageIconOpensItsPage) {
  Open(2, [this] { BeginGame(); });
  // On a new stage 2, level 5 is locked, so its command starts no fade.
  screen().OnCommand(kFirstLevelButton + 4);  // level 5, locked
  EXPECT_EQ(driver->app().fadeKind, FadeNone);
  ASSERT_TRUE(driver->Click(7));
  ASSERT_TRUE(driver->RunUntilIdle());
  EXPECT_EQ(Current(), ModeComicsInstance);
  // Icon 7 opens the opening page of the stage shown, and the comics screen comes back to the map.
  EXPECT_EQ(ComicNumber, 2) << "stage 2's opening page";
  EXPECT_EQ(ModeComicsInstance->next, ModeMapInstance);
}

TEST_F(LevelMapScenario, MarketAndCastleStayLockedUntilLevelTenOfStageOne) {
  struct Case {
    const char* what;
    bool wonTen, unlockAll;
    bool locked;
  } cases[] = {
      {"a new player", false, false, true},
      {"the unlock word does not open them", false, true, true},
      {"level 10 of stage 1 won", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StandInScreen castle, market;
    // The real castle and market are restored after each case's TearDown, so the next case starts
    // with real screens again.
    Mode* saved[2] = {ModeCastleInstance, ModeMarketInstance};
    ModeCastleInstance = &castle;
    ModeMarketInstance = &market;
    Open(1, [&] {
      BeginGame();
      if (c.wonTen) Win(1, 10);
      UnlockAll = c.unlockAll;
    });
    ASSERT_TRUE(driver->Click(6));
    if (c.locked) {
      ASSERT_NE(screen().marketLockedDialog, nullptr);
      EXPECT_TRUE(screen().marketLockedDialog->visible);
      EXPECT_NE(screen().marketLockedDialog->textControl->text.find(u"market"), std::u16string::npos);
      driver->Key(KeyEscape);
      driver->Tick();
      EXPECT_FALSE(screen().marketLockedDialog->visible) << "Escape closes the message first";
      EXPECT_EQ(Current(), ModeMapInstance);
      // With UnlockAll set, the pulse check is waived, since the map then has every level open.
      EXPECT_TRUE(Pulses(1) || c.unlockAll) << "the pulse is back after the message";
    } else {
      ASSERT_TRUE(driver->RunUntilIdle());
      EXPECT_EQ(Current(), &market);
      EXPECT_EQ(market.next, ModeMapInstance) << "the market returns to the map";
    }
    TearDown();
    ModeCastleInstance = saved[0];
    ModeMarketInstance = saved[1];
  }
}

TEST_F(LevelMapScenario, TheUnlockWordOpensTheMapAndGoesBackToTheStageSelect) {
  Open(1, [this] { BeginGame(); });
  // Outside cheat mode the word changes nothing, so level 11 stays locked.
  driver->Type(u"unlock");
  EXPECT_FALSE(Level(11)->enabled) << "only in cheat mode";
  driver->app().cheatMode = true;
  driver->Type(u"unlock");
  ASSERT_TRUE(driver->RunUntilIdle());
  for (int n = 1; n <= kMapLevels; ++n) EXPECT_TRUE(Level(n)->enabled) << n;
  EXPECT_TRUE(screen().controls.FindControl(8)->enabled);
  // Typing the word a third time turns UnlockAll off and leaves for the stage select.
  driver->Type(u"unlock");
  ASSERT_TRUE(driver->RunUntilIdle());
  EXPECT_FALSE(UnlockAll);
  EXPECT_EQ(Current(), ModeStageInstance);
}

TEST_F(LevelMapScenario, EscapeAndTheBackButtonReturnToTheStageSelect) {
  for (const char* way : {"escape", "back button"}) {
    SCOPED_TRACE(way);
    Open(1, [this] { BeginGame(); });
    // The two ways are told apart by their first letter.
    if (way[0] == 'e') {
      driver->Key(KeyEscape);
    } else {
      ASSERT_TRUE(driver->Click(2));
    }
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(Current(), ModeStageInstance);
    TearDown();
  }
}

TEST_F(LevelMapScenario, StageFourWithoutItsOwnButtonFileUsesTheFirst) {
  TempFolder copy;
  // Without stage 4's own file, the positions come from map_buttons.ini, so icon 8 stands at -468
  // as on stage 1, not -158.
  CopyBuiltContentWithout(copy.path(), {"layouts/map_buttons_4.ini"});
  contentRoot = copy.path();
  Open(4, [this] { BeginGame(); });
  EXPECT_FLOAT_EQ(Level(1)->origRect.x0, -448);
  ASSERT_NE(screen().controls.FindControl(9), nullptr) << "stage 4 keeps its three icons";
  EXPECT_FLOAT_EQ(screen().controls.FindControl(8)->origRect.x0, -468) << "from map_buttons.ini";
}

TEST_F(LevelMapScenario, WithoutTheButtonFileTheProgramEnds) {
  TempFolder copy;
  CopyBuiltContentWithout(copy.path(), {"layouts/map_buttons.ini"});
  contentRoot = copy.path();
  ASSERT_TRUE(BootTo(ModeMenuInstance));
  StageNum = 1;
  SwitchTo(ModeMapInstance);
  // Without map_buttons.ini the map cannot be built, and the App is set to quit.
  EXPECT_TRUE(driver->app().quit);
}

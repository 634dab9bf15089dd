// The stage select end to end on the built content, entered from the main
// menu: the lock and bought states of the panels, the purchase of a stage,
// the repair of older progress, the strip's drag and snap, the sequence
// after a stage's closing story page, the unlock word and the ways out.
#include "screens/mode_stage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/app/input.h"
#include "engine/render/sprite_atlas.h"
#include "game/world/level.h"
#include "gui/gui_particles.h"
#include "gui/gui_text.h"
#include "gui/message_box.h"
#include "screens/screen_state.h"
#include "screens/stage_rules.h"
#include "support/screen_scenario.h"
#include "support/temp_folder.h"

namespace {

// Stage n's bought bit is ProgressStageBought shifted left by n - 1, so Bought(1) is the base flag
// and Bought(3) is that flag shifted by two; stage must be 1 or more.
constexpr uint32_t Bought(int stage) { return ProgressStageBought << (stage - 1); }
// The started bit of stage n, by the same shift. Set-ups OR these together to write older progress
// straight into Progress().flags, with no bought bits.
constexpr uint32_t Started(int stage) { return ProgressStageStarted << (stage - 1); }

// Panel n's controls carry the id -n, and its price ribbon and price text carry -110 - n. The
// helpers therefore tell a panel's picture, lock and background apart by sprite name as well as by
// id.
class StageSelectScenario : public ScreenScenario {
 public:
  // For the tables of cases, whose set-ups take the fixture.
  using ScreenScenario::BeginGame;
  using ScreenScenario::Progress;
  using ScreenScenario::Win;

 protected:
  // Boots to the menu, lets prepare set up the progress, then opens the
  // stage select as the menu does.
  void Open(const std::function<void()>& prepare = {}) {
    // An ASSERT in a void helper returns from Open alone; the failure still marks the test.
    ASSERT_TRUE(BootTo(ModeMenuInstance));
    // Runs on the menu, before the switch, so the progress it writes is what the stage select
    // reads as it loads.
    if (prepare) prepare();
    SwitchTo(ModeStageInstance);
    ASSERT_EQ(Current(), ModeStageInstance);
    AppDriver::Advance(1000);  // past the lockout of a scroll at start-up
  }
  // A static_cast, so every helper relies on ModeStageInstance being the ModeStage screen.
  ModeStage& screen() { return *static_cast<ModeStage*>(ModeStageInstance); }

  // The control of this id drawn with this sprite, or null.
  GUIControl* With(int id, const std::string& sprite) {
    // A linear search that returns the first control matching both id and sprite name; a control
    // without a sprite never matches.
    for (GUIControl* c : screen().controls.controls) {
      if (c->id == id && c->sprite && c->sprite->name == sprite) return c;
    }
    return nullptr;
  }
  // Stage 5 has its own sprite; the rest are "stg0" plus the number, so stage 3 is looked up as
  // "stg03".
  GUIControl* Picture(int stage) { return With(-stage, stage == 5 ? "stgtbc" : "stg0" + std::to_string(stage)); }
  GUIControl* Lock(int panel) { return With(-panel, "stglock"); }
  // Panel 2's ribbon, for example, has the id -112.
  GUIControl* PriceRibbon(int panel) { return With(-110 - panel, "stg_cost"); }
  GUIText* PriceText(int panel) {
    // The price text shares the ribbon's id and has no sprite to match, so it is told apart by
    // control type; that check is what the cast below leans on.
    for (GUIControl* c : screen().controls.controls) {
      if (c->id == -110 - panel && c->type == GUIControlType::Text) return static_cast<GUIText*>(c);
    }
    return nullptr;
  }
  void ClickPicture(int stage) {
    GUIControl* picture = Picture(stage);
    // Fails before clicking when the stage has no picture control.
    ASSERT_NE(picture, nullptr);
    const Point centre = picture->GetCenter();
    driver->ClickAt(centre.x, centre.y);
  }
  // Scrolls with the arrow until the panel is in the middle and the snap has ended.
  void CentrePanel(int panel) {
    // Each pass clicks control 4 while the centred stage is below the target and control 3 while
    // it is above, moving one panel at a time; going from 1 to 4 takes three clicks of 4. The
    // guard stops after eight passes.
    for (int guard = 0; screen().centredStage != panel && guard < 8; ++guard) {
      ASSERT_TRUE(driver->Click(screen().centredStage < panel ? 4 : 3));
      // The clock is moved on and 70 ticks run, so each step's snap ends before the next click.
      AppDriver::Advance(600);
      ASSERT_TRUE(driver->Tick(70));
    }
    // Fails the helper when eight passes did not reach the panel.
    ASSERT_EQ(screen().centredStage, panel);
  }
  // Dialogs are made afresh and may be null, so a null box counts as closed, as does a hidden one.
  bool Open(const GUIDialog* box) const { return box && box->visible; }
  // Clicks a button of the box.
  void Answer(const GUIDialog* box, int id) {
    ASSERT_TRUE(Open(box));
    // The button is looked up among the box's own controls, not the screen's.
    const GUIControl* button = box->controls.FindControl(id);
    ASSERT_NE(button, nullptr);
    const Point centre = button->GetCenter();
    driver->ClickAt(centre.x, centre.y);
  }
};

}  // namespace

TEST_F(StageSelectScenario, PanelsShowTheirLocksAndPricesByProgress) {
  // One case per kind of progress; locked and priced hold panels 1 to 5 at index panel - 1.
  struct Case {
    const char* what;
    std::function<void(StageSelectScenario&)> prepare;
    bool locked[5];  // panels 1..5
    bool priced[5];
  } cases[] = {
      {"a game begun as new games begin", [](StageSelectScenario& t) { t.BeginGame(); },
       {false, true, true, true, true}, {false, false, false, false, false}},
      {"stage 1 done: stage 2 opens, bought", [](StageSelectScenario& t) { t.BeginGame(), t.Win(1, 10); },
       {false, false, true, true, true}, {false, false, false, false, false}},
      {"older progress: stage 2 open but not bought",
       [](StageSelectScenario& t) { t.Progress().flags = Started(1), t.Win(1, 10); },
       {false, false, true, true, true}, {false, true, true, true, false}},
      {"a level won on stage 3 opens nothing", [](StageSelectScenario& t) { t.BeginGame(), t.Win(3, 9); },
       {false, true, true, true, true}, {false, false, false, false, false}},
      {"stages 1 to 3 done", [](StageSelectScenario& t) { t.BeginGame(), t.Win(1, 10), t.Win(2, 10), t.Win(3, 10); },
       {false, false, false, false, true}, {false, false, false, false, false}},
  };
  // In the third case stage 1 is started but never bought, as in older records. Winning it opens
  // stage 2 unbought, so panels 2 to 4 show a price while panel 5 shows none.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case boots afresh and the TearDown below ends it, so no progress leaks into the next
    // case.
    Open([&] { c.prepare(*this); });
    for (int panel = 1; panel <= 5; ++panel) {
      SCOPED_TRACE(panel);
      ASSERT_NE(Picture(panel), nullptr);
      // A locked panel's picture is disabled; an open one is enabled.
      EXPECT_EQ(Picture(panel)->enabled, !c.locked[panel - 1]);
      // Panel 1 is open in every case, and its lock and tint are not looked up.
      if (panel >= 2) {
        ASSERT_NE(Lock(panel), nullptr);
        EXPECT_EQ(Lock(panel)->visible, c.locked[panel - 1]);
        // Open pictures are drawn in opaque white, untinted.
        EXPECT_EQ(Picture(panel)->color, c.locked[panel - 1] ? ModeStage::kLockedColour : 0xFFFFFFFFu);
      }
      ASSERT_NE(PriceRibbon(panel), nullptr);
      // The ribbon and its text are shown and hidden together.
      EXPECT_EQ(PriceRibbon(panel)->visible, c.priced[panel - 1]);
      ASSERT_NE(PriceText(panel), nullptr);
      EXPECT_EQ(PriceText(panel)->visible, c.priced[panel - 1]);
    }
    TearDown();
  }
}

TEST_F(StageSelectScenario, FromTheMenuToTheMapOfAStageAlreadyBegun) {
  Open([this] { BeginGame(); });
  EXPECT_EQ(screen().centredStage, 1);
  ClickPicture(1);
  // The click starts a fade out at once; the map comes only after the fade has run.
  EXPECT_EQ(driver->app().fadeKind, FadeOut);
  ASSERT_TRUE(driver->RunUntilIdle());
  EXPECT_EQ(Current(), ModeMapInstance);
  EXPECT_EQ(StageNum, 1);
  // The stage entered is also written to the saved record as the last stage.
  EXPECT_EQ(SavedProgress().lastStage, 1);
}

TEST_F(StageSelectScenario, AStageNotYetBegunIsMarkedStartedOnEntry) {
  // Stage 2 bought as a new game buys it, its level 10 of stage 1 won, never entered.
  Open([this] { BeginGame(), Win(1, 10); });
  CentrePanel(2);
  ClickPicture(2);
  ASSERT_TRUE(driver->RunUntilIdle());
  // The stage's opening page first, then its map.
  EXPECT_EQ(Current(), ModeComicsInstance);
  EXPECT_EQ(ComicNumber, 2);
  EXPECT_EQ(ModeComicsInstance->next, ModeMapInstance);
  EXPECT_EQ(StageNum, 2);
  // The saved record is read apart from Progress(), so the started flag must have been written out
  // on entry.
  const ProgressRecord saved = SavedProgress();
  EXPECT_EQ(saved.lastStage, 2);
  EXPECT_TRUE(saved.flags & Started(2));
}

TEST_F(StageSelectScenario, BuyingAStageWithEnoughAndTooFewCrystals) {
  struct Case {
    const char* what;
    int32_t crystals;
    bool bought;
  } cases[] = {
      {"enough crystals", 900, true},
      {"too few crystals", 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Older progress: stage 1 started, nothing marked bought, stage 1 done.
    Open([&] { Progress().flags = Started(1), Win(1, 10), Progress().crystals = c.crystals; });
    // The price has to lie between the two crystal counts, so that one case can pay and the other
    // cannot; with a price of 500, for example, 900 crystals would leave 400.
    const int32_t price = StagePrice(2);
    ASSERT_GT(price, 10);
    ASSERT_LE(price, 900);
    CentrePanel(2);
    ClickPicture(2);
    ASSERT_TRUE(Open(screen().buyDialog)) << "an open stage that is not bought asks first";
    ASSERT_NE(screen().buyDialog->textControl, nullptr);
    EXPECT_NE(screen().buyDialog->textControl->text.find(u"Amber Woods"), std::u16string::npos);
    Answer(screen().buyDialog, 1);  // yes
    EXPECT_EQ(screen().buyDialog, nullptr) << "the question is made afresh each time";
    const ProgressRecord saved = SavedProgress();
    // Control 7 is the unlock effect; it exists in both cases, and only its visibility differs.
    auto* effect = screen().controls.FindControlAs<GUIParticles>(7);
    ASSERT_NE(effect, nullptr);
    if (c.bought) {
      // The price is taken from the running crystals and from the saved record alike.
      EXPECT_EQ(Progress().crystals, c.crystals - price);
      EXPECT_EQ(saved.crystals, c.crystals - price);
      EXPECT_TRUE(saved.flags & Bought(2));
      EXPECT_FALSE(PriceRibbon(2)->visible);
      EXPECT_TRUE(effect->visible) << "the unlock effect plays";
      EXPECT_EQ(driver->app().fadeKind, FadeIn) << "the entry fade again";
      EXPECT_FALSE(Open(screen().notEnoughDialog));
    } else {
      EXPECT_EQ(Progress().crystals, c.crystals);
      // Nothing is charged or marked bought, and the not-enough box opens in place of the effect.
      EXPECT_FALSE(Progress().flags & Bought(2));
      EXPECT_TRUE(PriceRibbon(2)->visible);
      EXPECT_FALSE(effect->visible);
      EXPECT_TRUE(Open(screen().notEnoughDialog));
      driver->Key(KeyEscape);
      driver->Tick();
      EXPECT_FALSE(Open(screen().notEnoughDialog)) << "Escape closes the box first";
      EXPECT_EQ(Current(), ModeStageInstance);
    }
    TearDown();
  }
}

TEST_F(StageSelectScenario, TheUnlockEffectHidesAfterFiveSeconds) {
  Open([this] { Progress().flags = Started(1), Win(1, 10), Progress().crystals = 900; });
  CentrePanel(2);
  ClickPicture(2);
  Answer(screen().buyDialog, 1);
  auto* effect = screen().controls.FindControlAs<GUIParticles>(7);
  ASSERT_NE(effect, nullptr);
  // Each tick now stands for 100 ms. After 45 ticks, 4.5 s have passed and the effect still shows;
  // 10 more ticks reach 5.5 s, past the five seconds.
  driver->tickMs = 100;
  driver->Tick(45);
  EXPECT_TRUE(effect->visible);
  driver->Tick(10);
  EXPECT_FALSE(effect->visible);
}

TEST_F(StageSelectScenario, AStartedStageOfOlderProgressIsMarkedBought) {
  // Stages 1 and 2 are started with no bought bits, as older progress stored them.
  Open([this] { Progress().flags = Started(1) | Started(2), Win(1, 10); });
  // Opening the screen sets the bought bit of each started stage and of no other, and saves it.
  EXPECT_TRUE(Progress().flags & Bought(1));
  EXPECT_TRUE(Progress().flags & Bought(2));
  EXPECT_FALSE(Progress().flags & Bought(3));
  EXPECT_TRUE(SavedProgress().flags & Bought(2));
  EXPECT_FALSE(PriceRibbon(2)->visible);
}

TEST_F(StageSelectScenario, TheStripFollowsADragAndSnapsToAPanel) {
  Open([this] { BeginGame(), Win(1, 10); });
  GUIControl* picture = Picture(1);
  // The picture's resting x with stage 1 centred, before any drag moves it.
  const float home = picture->origRect.x0;
  struct Case {
    const char* what;
    float dx;  // pointer travel, right positive
    int centred;
    float heldAt;  // how far the picture stood from home before the release
  } cases[] = {
      {"a pull to the right at stage 1 stops at 100", 140, 1, 100},
      {"a short pull to the left snaps back", -60, 1, -60},
      {"beyond 150 the strip moves on one panel", -200, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    driver->WaitForInput();
    driver->MoveTo(0, 200);
    driver->Send(InputLButtonDown);
    // The pointer travels in ten equal steps; for -200 that is -20, -40 and so on to -200.
    const int steps = 10;
    for (int i = 1; i <= steps; ++i) {
      driver->MoveTo(c.dx * float(i) / steps, 200);
      // Once the strip has moved on a panel, the rest of the pull is not sent.
      if (screen().centredStage != 1) break;
      driver->Tick();
    }
    // The held offset is checked only while stage 1 stays centred: 140 of travel is held at 100,
    // and -60 is followed exactly.
    if (c.centred == 1) {
      EXPECT_NEAR(picture->rect.x0 - home, c.heldAt, 0.01f);
    }
    driver->Send(InputLButtonUp);
    // 600 ms and 70 ticks let the snap after the release finish.
    AppDriver::Advance(600);
    driver->Tick(70);
    EXPECT_EQ(screen().centredStage, c.centred);
    EXPECT_NEAR(picture->rect.x0, picture->origRect.x0, 0.01f) << "the snap ends in place";
    // Each panel moved on shifts the resting x left by one panel width; centred on 2, origRect.x0
    // is home minus panelWidth.
    EXPECT_NEAR(picture->origRect.x0 - home, -(c.centred - 1) * screen().panelWidth, 0.01f);
  }
}

TEST_F(StageSelectScenario, TheStripIsInPlaceOnTheNextVisitAfterLeavingDuringADragOrASnap) {
  struct Case {
    const char* what;
    bool released;  // the drag ended, its snap still running, when Escape came
  } cases[] = {
      {"left in the middle of a drag", false},
      {"left as the snap began", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open([this] { BeginGame(), Win(1, 10), Win(2, 10); });
    CentrePanel(2);
    driver->WaitForInput();
    driver->MoveTo(0, 200);
    driver->Send(InputLButtonDown);
    // Six moves of 10 units make a 60-unit pull, under the 150 that would move the strip on.
    for (int i = 1; i <= 6; ++i) {
      driver->MoveTo(-10.0f * i, 200);
      driver->Tick();
    }
    ASSERT_TRUE(screen().dragging);
    // In the released case, the snap has just started when Escape comes.
    if (c.released) driver->Send(InputLButtonUp);
    driver->Key(KeyEscape);  // the release of a drag still held never comes: input stops with the fade
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_EQ(Current(), ModeMenuInstance);
    SwitchTo(ModeStageInstance);
    // The centred stage is kept across the visit; neither the drag nor the snap changed it.
    ASSERT_EQ(screen().centredStage, 2);
    // Every moving and background control must be back at its resting rect, not where the drag or
    // snap stopped it.
    for (GUIControl* moving : screen().movingControls) {
      EXPECT_NEAR(moving->rect.x0, moving->origRect.x0, 0.01f) << "control " << moving->id;
    }
    for (GUIControl* back : screen().backgroundControls) {
      EXPECT_NEAR(back->rect.x0, back->origRect.x0, 0.01f) << "background " << back->id;
    }
    // The centred panel's picture stands at x 0, the middle of the screen.
    EXPECT_NEAR(Picture(2)->GetCenter().x, 0, 0.01f) << "the middle panel stands in the middle";
    EXPECT_FLOAT_EQ(Picture(2)->scale, 1);
    EXPECT_FLOAT_EQ(Picture(1)->scale, ModeStage::kSideScale);
    // Only the centred panel's selection arc has changers; panel 1's arc is fully transparent.
    EXPECT_FALSE(With(-2, "stg_arc_sel")->changers.empty()) << "the middle panel's arc flickers";
    EXPECT_EQ(With(-1, "stg_arc_sel")->GetAlpha(), 0);
    TearDown();
  }
}

// Without stage 2's picture and background their controls are left out:
// what the screen does to a panel must still reach that panel's own.
TEST_F(StageSelectScenario, APanelWithoutItsPictureOrBackgroundLeavesTheOthersTheirOwnLooks) {
  TempFolder copy;
  CopyBuiltContentWithout(copy.path(), {"pictures/stg02_back.png"});
  const std::string atlas = copy.path() + "/content/atlases/stages.atl";
  std::stringstream kept;
  std::string line;
  // Keeps every atlas line except those that start with "Tex stg02 " (the rfind at position 0 is a
  // prefix test), so stage 2's picture has no sprite.
  for (std::ifstream in(atlas); std::getline(in, line);) {
    if (line.rfind("Tex stg02 ", 0) != 0) kept << line << "\n";
  }
  std::ofstream(atlas, std::ios::trunc) << kept.str();
  // Set before Open boots, so the whole run reads the altered copy.
  contentRoot = copy.path();
  Open([this] { BeginGame(), Win(1, 10); });  // stage 2 open, 3 and 4 locked
  ASSERT_EQ(Picture(2), nullptr);
  ASSERT_EQ(With(-2, "stg02_back"), nullptr);
  // The locked tint still reaches panels 3 and 4, though panel 2's controls were left out.
  EXPECT_EQ(With(-3, "stg03_back")->color, ModeStage::kLockedColour);
  EXPECT_EQ(With(-4, "stg04_back")->color, ModeStage::kLockedColour);
  CentrePanel(3);
  // The scales follow each panel's own stage number, not positions shifted by the missing
  // controls.
  EXPECT_FLOAT_EQ(Picture(3)->scale, 1) << "the middle panel's picture at full size";
  EXPECT_FLOAT_EQ(Picture(4)->scale, ModeStage::kSideScale);
  EXPECT_FLOAT_EQ(Picture(1)->scale, ModeStage::kSideScale);
}

TEST_F(StageSelectScenario, AfterAClosingStoryPageTheStripMovesOnOrTheEndIsShownOnce) {
  struct Case {
    const char* what;
    int stage;
    bool shownBefore;
    // The panel expected in the middle afterwards, and whether the completion box should open.
    int centred;
    bool message;
  } cases[] = {
      {"stage 1 done: on to stage 2", 1, false, 2, false},
      {"stage 3 done: on to stage 4", 3, false, 4, false},
      {"stage 4 done: the completion message", 4, false, 4, true},
      {"stage 4 again: no second message", 4, true, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The story pages set the flag before the switch that first loads this screen.
    Open([&] {
      BeginGame();
      for (int s = 1; s <= c.stage; ++s) Win(s, 10);
      // Marks the completion message as already shown.
      if (c.shownBefore) Progress().flags |= ProgressCompleteShown;
      // Set as the closing story page leaves them: the stage just finished, and the flag that says
      // a comic led here.
      StageNum = c.stage;
      ReturnedFromComic = true;
    });
    driver->Tick(70);
    // The flag is used once and cleared.
    EXPECT_FALSE(ReturnedFromComic);
    // The strip moves on one past the stage finished, except after stage 4, where it stays on 4.
    EXPECT_EQ(screen().centredStage, c.centred);
    ASSERT_NE(Picture(c.centred), nullptr);
    EXPECT_NEAR(Picture(c.centred)->GetCenter().x, 0, 1) << "the centred stage stands in the middle";
    // The completion box opens only after stage 4 and only when it was not shown before; opening
    // it saves the shown flag.
    EXPECT_EQ(Open(screen().completeDialog), c.message);
    if (c.message) {
      EXPECT_TRUE(SavedProgress().flags & ProgressCompleteShown);
    }
    TearDown();
  }
}

// The completion message is a box like the others: Escape closes it, with
// a click, and only the next Escape leaves the screen.
TEST_F(StageSelectScenario, EscapeClosesTheCompletionMessage) {
  Open([&] {
    BeginGame();
    for (int s = 1; s <= 4; ++s) Win(s, 10);
    StageNum = 4;
    ReturnedFromComic = true;
  });
  driver->Tick(70);
  ASSERT_TRUE(Open(screen().completeDialog));
  // Cleared so that only the sounds of the Escape below are counted.
  driver->names.clear();
  driver->Key(KeyEscape);
  driver->Tick();
  EXPECT_FALSE(Open(screen().completeDialog));
  EXPECT_EQ(std::count(driver->names.begin(), driver->names.end(), "sound button_click"), 1);
  ASSERT_TRUE(driver->RunUntilIdle());
  // The first Escape was used by the box, so the screen stays.
  EXPECT_EQ(Current(), ModeStageInstance);
  driver->Key(KeyEscape);
  ASSERT_TRUE(driver->RunUntilIdle());
  EXPECT_EQ(Current(), ModeMenuInstance);
}

// The player browsed the strip to another stage, then went on playing and
// finished stage 1: its closing story page leads here, and the strip moves
// on from stage 1 to stage 2, wherever it was left.
TEST_F(StageSelectScenario, AfterAClosingStoryPageTheStripMovesOnFromTheStageJustFinished) {
  Open([this] { BeginGame(), Win(1, 10), Win(2, 10); });
  // Panel 4 is centred and left there by Escape.
  CentrePanel(4);
  driver->Key(KeyEscape);
  ASSERT_TRUE(driver->RunUntilIdle());
  ASSERT_EQ(Current(), ModeMenuInstance);
  StageNum = 1;
  ReturnedFromComic = true;
  SwitchTo(ModeStageInstance);
  driver->Tick(70);
  EXPECT_FALSE(ReturnedFromComic);
  // The move starts from the stage just finished, 1, so panel 2 is centred rather than the panel
  // after 4.
  EXPECT_EQ(screen().centredStage, 2);
  ASSERT_NE(Picture(2), nullptr);
  EXPECT_NEAR(Picture(2)->GetCenter().x, 0, 1) << "stage 2 stands in the middle";
}

// The screen was first loaded on stage 3 and left by Back; after stage 3's
// closing story page the strip moves on to stage 4, in the middle, where it
// can be entered.
TEST_F(StageSelectScenario, AfterAClosingStoryPageTheStripMovesOnOnAScreenFirstLoadedOnALaterStage) {
  Open([this] {
    BeginGame(), Win(1, 10), Win(2, 10), Win(3, 10);
    // StageNum at the first load picks the centred panel, 3 here.
    StageNum = 3;
  });
  ASSERT_EQ(screen().centredStage, 3);
  driver->Key(KeyEscape);
  ASSERT_TRUE(driver->RunUntilIdle());
  ASSERT_EQ(Current(), ModeMenuInstance);
  // Set again after the visit, as stage 3's closing page would set it.
  StageNum = 3;
  ReturnedFromComic = true;
  SwitchTo(ModeStageInstance);
  driver->Tick(70);
  EXPECT_EQ(screen().centredStage, 4);
  ASSERT_NE(Picture(4), nullptr);
  EXPECT_NEAR(Picture(4)->GetCenter().x, 0, 1) << "stage 4 stands in the middle";
  // As Open does after a switch, the clock is moved past the start-up lockout before the click.
  AppDriver::Advance(1000);
  ClickPicture(4);
  ASSERT_TRUE(driver->RunUntilIdle());
  EXPECT_EQ(StageNum, 4);
  // The stage is entered, whether through its story page or straight to its map.
  EXPECT_NE(Current(), ModeStageInstance) << "stage 4 is entered";
}

TEST_F(StageSelectScenario, TheCentredPanelStaysWhereThePlayerLeftIt) {
  Open([this] { BeginGame(), Win(1, 10), Win(2, 10); });
  CentrePanel(3);
  driver->Key(KeyEscape);
  ASSERT_TRUE(driver->RunUntilIdle());
  ASSERT_EQ(Current(), ModeMenuInstance);
  // StageNum alone does not move a screen that is already loaded; only the comic return does.
  StageNum = 1;
  SwitchTo(ModeStageInstance);
  EXPECT_EQ(screen().centredStage, 3);
}

TEST_F(StageSelectScenario, TheUnlockWordOpensEveryStageOnlyInCheatMode) {
  Open([this] { BeginGame(); });
  // Without cheat mode, the word changes nothing.
  driver->Type(u"unlock");
  EXPECT_FALSE(UnlockAll);
  EXPECT_TRUE(Lock(3)->visible);
  driver->app().cheatMode = true;
  driver->Type(u"unlock");
  EXPECT_TRUE(UnlockAll);
  // Stages 2 to 4 lose their locks; stage 5 stays locked even then.
  for (int s = 2; s <= 4; ++s) EXPECT_FALSE(Lock(s)->visible) << s;
  EXPECT_TRUE(Lock(5)->visible);
  ASSERT_TRUE(driver->RunUntilIdle());
  // Typed again, the word turns the unlock off and the locks return.
  driver->Type(u"unlock");
  EXPECT_FALSE(UnlockAll);
  EXPECT_TRUE(Lock(3)->visible);
}

TEST_F(StageSelectScenario, MarketAndCastleAnswerWithAMessageUntilTheyOpen) {
  Open([this] { BeginGame(); });
  // In a fresh game, controls 5 and 6 each answer with the same locked box, which Escape closes
  // without leaving the screen.
  for (int id : {5, 6}) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(driver->Click(id));
    ASSERT_TRUE(Open(screen().marketLockedDialog));
    driver->Key(KeyEscape);
    driver->Tick();
    EXPECT_FALSE(Open(screen().marketLockedDialog));
    EXPECT_EQ(Current(), ModeStageInstance);
  }
}

TEST_F(StageSelectScenario, EscapeAndTheBackButtonReturnToTheMenu) {
  for (const char* way : {"escape", "back button"}) {
    SCOPED_TRACE(way);
    Open([this] { BeginGame(); });
    // The first letter picks the way: Escape, or a click on control 2.
    if (way[0] == 'e') {
      driver->Key(KeyEscape);
    } else {
      ASSERT_TRUE(driver->Click(2));
    }
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(Current(), ModeMenuInstance);
    TearDown();
  }
}

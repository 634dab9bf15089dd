// The achievements end to end: earned and open rows, every picture on
// command 3, the column's scrolling by wheel and drag, and the way back to
// the main menu.
#include "screens/mode_trophy.h"

#include <gtest/gtest.h>

#include "engine/app/input.h"
#include "engine/data/format.h"
#include "engine/render/sprite_atlas.h"
#include "gui/gui_text.h"
#include "progression_scenario.h"
#include "screens/screen_common.h"
#include "screens/screen_state.h"

namespace {

// The command id the test clicks to show every achievement picture; the click is also expected to
// play one button_click sound.
constexpr int kShowAll = 3;

class TrophyScenario : public ProgressionScenario {
 protected:
  void SetUp() override {
    ProgressionScenario::SetUp();
    std::string texts;
    for (int a = 1; a <= 21; ++a) {
      content.Picture(Format("ach_%02d", a), 64, 64);
      texts += Format("ach_%02d_name = Name %d\nach_%02d_desc = How %d\nach_%02d_earn = Earned %d\n", a, a, a, a, a, a);
    }
    content.Strings("achivements.txt", texts);
    content.Picture("ach_00", 64, 64);
    content.Picture("ach_panel", 96, 96);
    savedMenu = ModeMenuInstance;
    ModeMenuInstance = &menu;
    Boot();
  }
  void TearDown() override {
    ProgressionScenario::TearDown();
    ModeMenuInstance = savedMenu;
  }
  ModeTrophy& trophy() { return *static_cast<ModeTrophy*>(ModeTrophyInstance); }
  // Each kind of control is numbered from its own base plus the achievement number minus one:
  // descriptions from 100, pictures from 200, names from 300. Achievement 5's picture is therefore
  // control 204.
  GUIControl* Row(int first, int a) { return driver->ScreenControls()->FindControl(first + a - 1); }
  // The first row's top edge stands for the position of the whole column, so the scroll tests
  // compare it before and after input.
  float TopRowY() const { return static_cast<const ModeTrophy&>(*ModeTrophyInstance).rowControls.front()->rect.y0; }
  // 120 ticks give the column's scroll or spring-back motion time to finish before positions are
  // compared.
  void Settle() { driver->Tick(120); }

  StandInScreen menu;
  Mode* savedMenu = nullptr;
};

}  // namespace

// Bit a - 1 marks achievement a as earned. 21 achievements with 4 controls each give the 84 row
// controls.
TEST_F(TrophyScenario, EarnedRowsShowTheirPictureGoldenNameAndEarnedText) {
  Progress().achievements = (1u << 0) | (1u << 4);  // achievements 1 and 5
  Open(ModeTrophyInstance);
  ASSERT_EQ(trophy().rowControls.size(), 84u);
  struct Case {
    int a;
    bool earned;
  } cases[] = {{1, true}, {2, false}, {5, true}, {21, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a);
    GUIControl* picture = Row(200, c.a);
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->sprite, nullptr);
    EXPECT_EQ(picture->sprite->name, c.earned ? Format("ach_%02d", c.a) : std::string("ach_00"));
    // An earned achievement has a golden name and white earned text; an open one has both in grey
    // and shows its description instead.
    EXPECT_EQ(Row(300, c.a)->color, c.earned ? 0xFFFFD800u : 0xFFB5B5B5u);
    const auto* text = static_cast<GUIText*>(Row(100, c.a));
    EXPECT_EQ(text->text, FormatW(c.earned ? u"Earned %d" : u"How %d", c.a));
    EXPECT_EQ(text->color, c.earned ? 0xFFFFFFFFu : 0xFFB5B5B5u);
    EXPECT_EQ(static_cast<GUIText*>(Row(300, c.a))->text, FormatW(u"Name %d", c.a));
  }
  // Command 3 swaps each open row's ach_00 for that achievement's own picture.
  ASSERT_TRUE(driver->Click(kShowAll));
  EXPECT_EQ(Row(200, 2)->sprite->name, "ach_02");
  EXPECT_EQ(Row(200, 21)->sprite->name, "ach_21");
  EXPECT_EQ(Heard("sound button_click"), 1);
}

// One wheel notch of -120 moves the rows down by 24. An upward notch at the top springs back to
// where the column started.
TEST_F(TrophyScenario, TheWheelScrollsByTwentyFourButNeverAboveTheTop) {
  Open(ModeTrophyInstance);
  const float top = TopRowY();
  driver->Wheel(120);  // up, at the top already: springs back to where it was
  Settle();
  EXPECT_FLOAT_EQ(TopRowY(), top);
  driver->Wheel(-120);
  Settle();
  EXPECT_NEAR(TopRowY(), top + 24, 0.01);
  driver->Wheel(120);
  Settle();
  EXPECT_NEAR(TopRowY(), top, 0.01);
}

TEST_F(TrophyScenario, ADragDownAtTheTopIsDampedAndSpringsBack) {
  Open(ModeTrophyInstance);
  const float top = TopRowY();
  // Eight steps of 20 past the top, at about 10.5 each, total about 84, which falls inside the 40
  // to 100 window checked below.
  driver->Drag(0, 0, 0, -160, 8);  // pointer down by 160, 20 a step
  // Each step of 20 moves the rows by 20 - 20^0.75 = 10.5 past the top.
  EXPECT_LT(top - TopRowY(), 100);
  EXPECT_GT(top - TopRowY(), 40);
  Settle();
  EXPECT_NEAR(TopRowY(), top, 0.01);
}

// Escape leaves while the button is still held, so no release ever reaches the screen. Reopening
// the screen must still find the column at the top and not in a drag.
TEST_F(TrophyScenario, AColumnLeftInADragPastTheTopIsBackInPlaceOnTheNextVisit) {
  Open(ModeTrophyInstance);
  const float top = TopRowY();
  driver->WaitForInput();
  driver->MoveTo(0, 0);
  driver->Send(InputLButtonDown);
  for (int i = 1; i <= 8; ++i) {
    driver->MoveTo(0, -20.0f * i);
    driver->Tick();
  }
  ASSERT_GT(top - TopRowY(), 40);
  driver->Key(KeyEscape);  // leaves with the button held: the release never comes
  ASSERT_TRUE(driver->RunUntilIdle());
  ASSERT_EQ(driver->Current(), &menu);
  Open(ModeTrophyInstance);
  EXPECT_NEAR(TopRowY(), top, 0.01);
  EXPECT_FALSE(trophy().dragging);
}

TEST_F(TrophyScenario, PressingBackMovesNothingAndItsReleaseLeavesForTheMenu) {
  Open(ModeTrophyInstance);
  const float top = TopRowY();
  GUIControl* back = driver->Find(kBack);
  ASSERT_NE(back, nullptr);
  const Point centre = back->GetCenter();
  driver->WaitForInput();
  driver->MoveTo(centre.x, centre.y);
  driver->Send(InputLButtonDown);
  driver->MoveTo(centre.x, centre.y - 30);
  driver->MoveTo(centre.x, centre.y);
  driver->Tick();
  EXPECT_FLOAT_EQ(TopRowY(), top);
  driver->Send(InputLButtonUp);
  ASSERT_TRUE(driver->RunUntilIdle());
  EXPECT_EQ(driver->Current(), &menu);
  EXPECT_FLOAT_EQ(TopRowY(), top);
}

// The credits end to end on the built content: the roll of "credits.txt"
// under the logo, its automatic end and the ways out, all back to the menu.
#include "screens/mode_credits.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/app/input.h"
#include "engine/render/sprite_atlas.h"
#include "screens/mode_menu.h"
#include "screens/screen_state.h"
#include "support/screen_scenario.h"

namespace {

class CreditsScenario : public ScreenScenario {
 protected:
  void SetUp() override {
    ASSERT_TRUE(BootTo(ModeMenuInstance));
    static_cast<ModeMenu*>(ModeMenuInstance)->SwitchTo(ModeCreditsInstance);
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_EQ(Current(), ModeCreditsInstance);
  }
  ModeCredits& credits() { return *static_cast<ModeCredits*>(ModeCreditsInstance); }
  // Ticks until the menu is back; the ticks it took, or -1.
  int TicksToMenu(int maxTicks) {
    for (int i = 0; i < maxTicks; ++i) {
      if (Current() == ModeMenuInstance) return i;
      if (!driver->Tick()) return -1;
    }
    return -1;
  }
};

}  // namespace

TEST_F(CreditsScenario, TheRollReachesItsEndAndReturnsToTheMenu) {
  ASSERT_GE(credits().lines.size(), 2u);
  const CreditsLine& last = credits().lines.back();
  EXPECT_EQ(last.text, u"^5Thank you for playing!");
  // The logo in the middle until the first line has passed the top.
  driver->Tick();
  const Sprite* logo = SpriteAtlas::instance->GetSprite("game_logo");
  ASSERT_NE(logo, nullptr);
  int logos = 0;
  for (const DrawnQuad& q : driver->FrameQuads()) {
    const bool centred = q.pos.x0 == -logo->width / 2 && q.pos.x1 == logo->width / 2;
    logos += centred && q.pos.y0 == logo->height / 2 && q.pos.y1 == -logo->height / 2;
  }
  EXPECT_EQ(logos, 1) << "the logo stands in the middle until the roll moves";

  // The last line must pass the top edge (384 + 20 above the centre):
  // that takes last.y + 404 units at 80 a second, after the 100 units of
  // the start; at 100 ms a frame, 8 units a frame.
  driver->tickMs = 100;
  const float units = last.y + 404.0f - ModeCredits::kStartScroll;
  const int rollTicks = static_cast<int>(units / 8.0f);
  for (int i = 0; i < rollTicks - 30; ++i) {
    ASSERT_TRUE(driver->Tick());
    ASSERT_EQ(Current(), ModeCreditsInstance) << "left early, at tick " << i;
  }
  const int more = TicksToMenu(200);
  EXPECT_GE(more, 20) << "the fade ran out before the last line had gone";
  EXPECT_LE(more, 60);
  EXPECT_EQ(Current(), ModeMenuInstance);
  EXPECT_TRUE(credits().lines.empty()) << "the lines are read again on the next visit";
}

TEST_F(CreditsScenario, TheRollEndsWhenItsLastLinesLeaveInOneFrame) {
  // Two lines a unit apart cross the top edge in the same frame of 8 units.
  credits().lines.assign(3, CreditsLine());
  credits().lines[0].y = 500;
  credits().lines[1].y = 800;
  credits().lines[2].y = 801;
  driver->tickMs = 100;
  EXPECT_GT(TicksToMenu(400), 100);
  EXPECT_EQ(Current(), ModeMenuInstance);
}

TEST_F(CreditsScenario, TwoLinesRollInTakeAClickAndEndOnceTheLastHasGone) {
  // Lines 500 and 600 below the origin: the last one passes the top edge
  // (404 above the centre) once the roll has gone 1104 units, 8 a frame.
  credits().lines.assign(2, CreditsLine());
  credits().lines[0].y = 500;
  credits().lines[1].y = 600;
  driver->tickMs = 100;
  for (int i = 0; i < 130; ++i) {
    ASSERT_TRUE(driver->Tick());
    ASSERT_EQ(driver->app().fadeKind, FadeNone) << "no fade while the roll runs, at tick " << i;
  }
  const int more = TicksToMenu(40);
  EXPECT_GE(more, 8);
  EXPECT_EQ(Current(), ModeMenuInstance);

  static_cast<ModeMenu*>(ModeMenuInstance)->SwitchTo(ModeCreditsInstance);
  ASSERT_TRUE(driver->RunUntilIdle());
  credits().lines.assign(2, CreditsLine());
  credits().lines[1].y = 100;
  driver->Tick(10);
  driver->ClickAt(200, -100);  // taken at once
  EXPECT_EQ(driver->app().fadeKind, FadeOut);
  EXPECT_TRUE(driver->RunUntilIdle());
  EXPECT_EQ(Current(), ModeMenuInstance);
}

TEST_F(CreditsScenario, OneLineNeverEndsByItself) {
  credits().lines.assign(1, CreditsLine());
  driver->tickMs = 100;
  EXPECT_EQ(TicksToMenu(600), -1);
  EXPECT_EQ(Current(), ModeCreditsInstance);
  EXPECT_EQ(driver->app().fadeKind, FadeNone);
}

TEST_F(CreditsScenario, AClickEscapeOrTheBackKeyLeaves) {
  struct Way {
    const char* what;
    std::function<void(AppDriver&)> act;
  } ways[] = {
      {"click", [](AppDriver& d) { d.ClickAt(200, -100); }},
      {"escape", [](AppDriver& d) { d.Key(KeyEscape); }},
      {"back key", [](AppDriver& d) { d.Key(KeyBack); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    if (Current() != ModeCreditsInstance) {
      static_cast<ModeMenu*>(ModeMenuInstance)->SwitchTo(ModeCreditsInstance);
      ASSERT_TRUE(driver->RunUntilIdle());
    }
    driver->Tick(10);
    way.act(*driver);
    EXPECT_EQ(driver->app().fadeKind, FadeOut);
    EXPECT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(Current(), ModeMenuInstance);
  }
}

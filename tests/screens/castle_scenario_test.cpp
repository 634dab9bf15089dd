// The castle end to end: the pieces of the bought levels where
// "castle_items.ini" puts them, the firework of a new item on one visit only,
// and the way back to the screen that opened it.
#include "screens/mode_castle.h"

#include <gtest/gtest.h>

#include "engine/app/input.h"
#include "gui/gui_text.h"
#include "progression_scenario.h"
#include "screens/market_items.h"
#include "screens/screen_common.h"
#include "screens/screen_state.h"

namespace {

class CastleScenario : public ProgressionScenario {
 protected:
  void SetUp() override {
    ProgressionScenario::SetUp();
    for (const char* name : {"item0301_0", "item0301_1", "item0302_0", "item0302_1", "item0201_1"})
      content.Picture(name, 40, 60);
    Boot();
  }
  ModeCastle& castle() { return *static_cast<ModeCastle*>(ModeCastleInstance); }
};

}  // namespace

TEST_F(CastleScenario, ShowsEachItemAtItsBoughtLevelWhereTheFilePlacesIt) {
  *Progress().MarketLevel(3, 1) = 1;
  *Progress().MarketLevel(2, 1) = 1;
  Open(ModeCastleInstance);
  // castle_items.ini: the keep at level 1 stands at (-85, 226), top-left.
  GUIControl* keep = WithSprite("item0301_1");
  ASSERT_NE(keep, nullptr);
  EXPECT_FLOAT_EQ(keep->rect.x0, -85);
  EXPECT_FLOAT_EQ(keep->rect.y0, 226);
  EXPECT_FLOAT_EQ(keep->rect.x1, -45);
  EXPECT_FLOAT_EQ(keep->rect.y1, 166);
  EXPECT_EQ(WithSprite("item0301_0"), nullptr);
  EXPECT_NE(WithSprite("item0302_0"), nullptr);  // the walls' empty spot
  EXPECT_NE(WithSprite("item0201_1"), nullptr);
  // The fountain is not bought and has no level 0 key: nothing of it.
  EXPECT_EQ(driver->DumpControls().find("item0401"), std::string::npos);
  EXPECT_EQ(Heard("sound firework"), 0);
  // The labels show the player's score and crystals.
  const GUIText* crystals = driver->ScreenControls()->FindControlAs<GUIText>(89);
  ASSERT_NE(crystals, nullptr);
  EXPECT_EQ(crystals->text.substr(0, 4), u"500 ");
}

TEST_F(CastleScenario, ANewItemGetsItsFireworkOnceAndBackReturnsToTheOpener) {
  *Progress().MarketLevel(3, 2) = 1;
  NewItemIndex = CastleItemIndex(3, 2);
  Open(ModeCastleInstance);
  EXPECT_EQ(Heard("sound firework"), 1);
  EXPECT_EQ(Heard("effect castle_new_item"), 1);
  EXPECT_EQ(NewItemIndex, -1);
  ASSERT_TRUE(driver->Click(kBack));
  ASSERT_TRUE(driver->RunUntilIdle());
  EXPECT_EQ(driver->Current(), &opener);
  EXPECT_EQ(Heard("sound button_click"), 1);

  ForgetHeard();
  Open(ModeCastleInstance);
  EXPECT_EQ(Heard("sound firework"), 0);
  EXPECT_EQ(Heard("effect castle_new_item"), 0);
  driver->Key(KeyEscape);
  ASSERT_TRUE(driver->RunUntilIdle());
  EXPECT_EQ(driver->Current(), &opener);
}

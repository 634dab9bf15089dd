// The market's item model over small string and value tables: level counts,
// prices, what a click leads to, and paying for a level.
#include "screens/market_items.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/data/player_profiles.h"
#include "support/harness.h"

namespace {

// Fixture that installs small string and value tables in the harness before each test and gives
// each test a cleared ProgressRecord to work on.
class MarketItems : public HarnessTest {
 protected:
  void SetUp() override {
    // Item 0101 has three level texts, 0102 has one, 0103 skips level 2, 0104 has six, 0105 has
    // none, and 0109 lies past the items the progress table holds.
    h.UseStrings(
        "category01 = Village\n"
        "market0101 = Work queue\nmarket0101_1 = One\nmarket0101_2 = Two\nmarket0101_3 = Three\n"
        "market0102 = Spyglass\nmarket0102_1 = Sharp eyes\n"
        "market0103 = Gap\nmarket0103_1 = One\nmarket0103_3 = Three\n"  // level 2 missing
        "market0104 = Six\nmarket0104_1 = 1\nmarket0104_2 = 2\nmarket0104_3 = 3\nmarket0104_4 = 4\n"
        "market0104_5 = 5\nmarket0104_6 = 6\n"
        "market0105 = Bare\n"
        "market0109 = Beyond the table\nmarket0109_1 = One\n");
    // Only two of 0101's three levels and 0102's single level get prices. The missing third level
    // shows the default of 100, and 450.9 tests truncation when the price is paid.
    h.UseValues("ct_market0101_1 = 300\nct_market0101_2 = 450.9\nct_market0102_1 = 250\n");
    progress.Clear();
  }
  void Win(std::initializer_list<int> stages) {
    // A star on level 10 of a stage is what these tests treat as that stage being finished.
    for (int s : stages) progress.LevelRec(s, 10)->stars[0] = 1;
  }
  ProgressRecord progress{};
};

}  // namespace

TEST_F(MarketItems, LevelCountStopsAtTheFirstGapAndAtFive) {
  struct Case {
    int item, count;
  } cases[] = {{1, 3}, {2, 1}, {3, 1}, {4, 5}, {5, 0}, {7, 0}, {9, 1}};
  // Item 3 stops at 1 because its level 2 is missing, item 4 stops at 5 of its six texts, and
  // items 5 and 7 have no levels. ItemExists only needs the item's name, so item 5 exists even
  // with no levels.
  for (const Case& c : cases) EXPECT_EQ(GetItemLevelCount(1, c.item), c.count) << "item " << c.item;
  EXPECT_TRUE(CategoryExists(1));
  EXPECT_FALSE(CategoryExists(2));
  EXPECT_TRUE(ItemExists(1, 5));
  EXPECT_FALSE(ItemExists(1, 6));
}

TEST_F(MarketItems, PricesDefaultToOneHundredAndKeysHaveTwoDigits) {
  EXPECT_FLOAT_EQ(ItemPrice(1, 1, 1), 300);
  EXPECT_FLOAT_EQ(ItemPrice(1, 1, 2), 450.9f);
  EXPECT_FLOAT_EQ(ItemPrice(1, 1, 3), 100);
  EXPECT_FLOAT_EQ(ItemPrice(3, 7, 1), 100);
  // Keys pad category and item to two digits, so category 3, item 7, level 2 becomes market0307_2.
  EXPECT_EQ(ItemPictureName(3, 7, 2), "market0307_2");
  EXPECT_EQ(ItemLevelTextKey(2, 12, 5), u"market0212_5");
  EXPECT_EQ(ItemDescriptionKey(4, 1), u"market0401desc");
  EXPECT_EQ(CategoryDescriptionKey(3), u"category03desc");
}

TEST_F(MarketItems, ClicksAskForTheStageOfTheNextLevelAndMaxedItemsSaySoFirst) {
  struct Case {
    int item, bought;
    std::initializer_list<int> won;
    int crystals;
    ItemClick click;
    int shownLevel;
    bool affordable;
  } cases[] = {
      {1, 0, {}, 500, ItemClick::FinishStage, 1, true},      // level 1 needs stage 1
      {1, 0, {1}, 500, ItemClick::Confirm, 1, true},         // 300 of 500
      {1, 0, {1}, 299, ItemClick::Confirm, 1, false},        // asked, then refused on yes
      {1, 1, {1}, 500, ItemClick::FinishStage, 2, true},     // level 2 needs stage 2
      {1, 1, {2}, 500, ItemClick::Confirm, 2, true},         // stage 2 alone is enough
      {1, 2, {1, 2}, 500, ItemClick::FinishStage, 3, true},  // 100 (no price key)
      {1, 3, {1, 2, 3}, 500, ItemClick::Maxed, 3, true},     // all bought
      {1, 3, {}, 0, ItemClick::Maxed, 3, false},             // maxed before any stage is asked for
      {2, 1, {}, 500, ItemClick::Maxed, 1, true},            // one-level item
      {4, 4, {1, 2, 3, 4}, 500, ItemClick::FinishStage, 5, true},  // level 5 is never for sale
      {5, 0, {1}, 500, ItemClick::Maxed, 0, true},           // no level texts at all
  };
  // ShownLevel is bought + 1, capped at the level count: bought 1 of three shows 2, bought 3 shows
  // 3, and item 5, with no levels, shows 0. A click checks maxed first, then the stage gate (level
  // n needs stage n), then Confirm. Affordability is only judged on yes, so 299 crystals still get
  // Confirm.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "item " << c.item << " bought " << c.bought);
    // The cases share the fixture, so each one clears the record before setting its own won
    // stages, crystals and bought count.
    progress.Clear();
    Win(c.won);
    progress.crystals = c.crystals;
    *progress.MarketLevel(1, c.item) = c.bought;
    const MarketItem item = DescribeMarketItem(progress, 1, c.item);
    EXPECT_EQ(item.bought, c.bought);
    EXPECT_EQ(DecideItemClick(progress, item), c.click);
    EXPECT_EQ(item.ShownLevel(), c.shownLevel);
    EXPECT_EQ(item.CanAfford(progress.crystals), c.affordable);
  }
}

TEST_F(MarketItems, TheStageGateHasNoStageAboveFour) {
  Win({1, 2, 3, 4});
  for (int level = 1; level <= 4; ++level) EXPECT_TRUE(IsLevelForSale(progress, level)) << level;
  // Only levels 1 to 4 can be gated by a stage, so even with every stage won, any other level is
  // refused.
  for (int level : {0, 5, 8, 9, -3, 1000}) EXPECT_FALSE(IsLevelForSale(progress, level)) << level;
}

TEST_F(MarketItems, ItemsOutsideTheProgressTableAreNeverBought) {
  progress.marketLevels[0] = -7;  // a damaged file
  EXPECT_EQ(BoughtLevel(progress, 1, 1), 0);
  EXPECT_EQ(BoughtLevel(progress, 1, 9), 0);
  EXPECT_EQ(BoughtLevel(progress, 5, 1), 0);
  EXPECT_EQ(BoughtLevel(progress, 0, 1), 0);
  Win({1});
  const MarketItem beyond = DescribeMarketItem(progress, 1, 9);
  // Item 9 has a level text and stage 1 is won, yet because it lies outside the progress table it
  // cannot be bought, and the crystals stay at the starting count.
  EXPECT_FALSE(BuyItemLevel(progress, 1, 9, beyond));
  EXPECT_EQ(progress.crystals, kStartCrystals);
}

TEST_F(MarketItems, ADamagedCountOfLevelsBoughtIsKeptToFive) {
  Win({1, 2, 3});
  progress.crystals = 1000;
  *progress.MarketLevel(1, 1) = 2147483647;
  // An overflowing stored count reads as 5, the most levels an item can have, so the item counts
  // as maxed and a purchase spends nothing.
  EXPECT_EQ(BoughtLevel(progress, 1, 1), 5);
  const MarketItem item = DescribeMarketItem(progress, 1, 1);
  EXPECT_EQ(item.bought, 5);
  EXPECT_EQ(item.ShownLevel(), 3) << "the last of its three levels";
  EXPECT_FALSE(item.CanUpgrade());
  EXPECT_EQ(DecideItemClick(progress, item), ItemClick::Maxed);
  EXPECT_FALSE(BuyItemLevel(progress, 1, 1, item));
  EXPECT_EQ(progress.crystals, 1000);
}

TEST_F(MarketItems, BuyingPaysTheTruncatedPriceOfTheNextLevel) {
  Win({1, 2});
  progress.crystals = 800;
  MarketItem item = DescribeMarketItem(progress, 1, 1);
  // Trace: 800 - 300 = 500, then 500 - 450 = 50, then level 3's default price of 100 is refused
  // with only 50 left.
  ASSERT_TRUE(BuyItemLevel(progress, 1, 1, item));
  EXPECT_EQ(progress.crystals, 500);
  EXPECT_EQ(*progress.MarketLevel(1, 1), 1);
  item = DescribeMarketItem(progress, 1, 1);
  ASSERT_TRUE(BuyItemLevel(progress, 1, 1, item));
  EXPECT_EQ(progress.crystals, 50);  // 450.9 costs 450
  EXPECT_EQ(*progress.MarketLevel(1, 1), 2);
  item = DescribeMarketItem(progress, 1, 1);
  EXPECT_FALSE(BuyItemLevel(progress, 1, 1, item));  // 100 of 50
  EXPECT_EQ(progress.crystals, 50);
  progress.crystals = 1000;
  *progress.MarketLevel(1, 1) = 3;
  item = DescribeMarketItem(progress, 1, 1);
  EXPECT_FALSE(BuyItemLevel(progress, 1, 1, item));  // maxed
  EXPECT_EQ(progress.crystals, 1000);
  EXPECT_EQ(CastleItemIndex(3, 2), 17);
  EXPECT_EQ(CastleItemIndex(1, 1), 0);
}

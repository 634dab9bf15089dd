// Resources capped by the storage, income, deliveries, the score of work,
// and achievement 20.
#include "controller_fixture.h"
#include "engine/data/constants.h"

namespace {

// The fixture's records and objects: the tree (2) yields 3 of resource 1 over a work time of 4 and
// is carried home, the chest (29) costs 2 of resource 0 and 1 of resource 3 with a negative work
// time, and the field (140) brings 2 of resource 0. Object 10 is the objective tree, 11 the chest,
// 12 the quest seam, and 20 and 21 are a visible and a hidden field.
class EconomyTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    ObjectRecord& tree = AddObjectRecord(2, u"Tree");
    tree.yield[1] = 3;
    tree.workTime = 4;
    tree.carry = 1;
    ObjectRecord& chest = AddObjectRecord(29, u"Chest");
    chest.cost[0] = 2;
    chest.cost[3] = 1;
    chest.workTime = -2;
    AddObjectRecord(69, u"Seam").workTime = 1;
    BuildingRecord& field = AddBuildingRecord(140, u"Field");
    field.income[0] = 2;
    AddBuildingRecord(101, u"House", BuildingRecord::KindWorkers, 2);
    Road(1, 1, Point{-300, -200}, {});
    Add(10, ClassResource, 2, Point{100, 50}, FlagObjective);
    Add(11, ClassResource, 29, Point{0, 0});
    Add(12, ClassResource, 69, Point{0, 0}, FlagQuestObject);
    Add(20, ClassBuilding, 140, Point{-50, 120});
    Add(21, ClassBuilding, 140, Point{60, 120}, FlagHidden);
    Finish();
    // The cap that every test here checks against: at most 20 of each resource.
    LevelInstance.StorageSpace = 20;
  }
};

// Each delivery is the tree's yield of 3 plus the bonus and the extra, and the floating text shows
// the whole amount even when the cap swallows part of it. For example, 18 wood with a bonus of 1
// gets 4, and 22 is capped to 20 with 2 lost; a start of 25 gets 3 and ends at 20 with 8 lost.
TEST_F(EconomyTest, DeliveriesAreCappedAndTheExcessIsLost) {
  struct Row {
    int32_t wood, yieldBonus, extra, woodAfter, lostAfter;
    const char* text;
  } rows[] = {
      {18, 1, 0, 20, 2, "+4<157>"},
      {10, 0, 0, 13, 0, "+3<157>"},
      {19, 0, 1, 20, 3, "+4<157>"},
      {25, 0, 0, 20, 8, "+3<157>"},  // a level that starts above its storage
  };
  for (const Row& row : rows) {
    LevelInstance.Resources[1] = row.wood;
    logic.state.YieldBonus = row.yieldBonus;
    logic.state.ExtraResources = row.extra;
    logic.state.ResourcesLost[1] = 0;
    hud.log.clear();
    logic.DeliverResources(Find(10));
    EXPECT_EQ(LevelInstance.Resources[1], row.woodAfter) << row.wood;
    EXPECT_EQ(logic.state.ResourcesLost[1], row.lostAfter) << row.wood;
    EXPECT_EQ(hud.resources[1], row.woodAfter);
    EXPECT_EQ(hud.lost[1], row.lostAfter);
    // No house building: the text rises over the first start node.
    EXPECT_TRUE(Contains(hud.log, std::string("ShowFloatingText ") + row.text + " (-300,-200)")) << row.wood;
  }
  // The quest counts every unit delivered, lost ones included.
  EXPECT_EQ(logic.QuestResCollect[1], 4 + 3 + 4 + 3);
}

// The second delivery does not count the objective again, because the first one cleared its flag.
// The null delivery at the end is only called, so it must return without touching anything.
TEST_F(EconomyTest, ADeliveryOfAnObjectiveCountsItOnce) {
  ASSERT_EQ(LevelInstance.ObjectivesLeft, 1);
  logic.DeliverResources(Find(10));
  logic.DeliverResources(Find(10));
  EXPECT_EQ(LevelInstance.ObjectivesLeft, 0);
  EXPECT_FALSE(Find(10)->Has(FlagObjective));
  logic.DeliverResources(nullptr);
}

// The first call takes 15 to 18. The second fills every store to 20, yet since the resources are
// added and not delivered, no loss is counted. After the third call the trophy list holds
// achievement 20 just once.
TEST_F(EconomyTest, AddedResourcesCountNoLossAndFillingEveryStoreIsAnAchievementOnce) {
  for (int r = 0; r < 4; ++r) LevelInstance.Resources[r] = 15;
  logic.AddResources(3);
  EXPECT_EQ(LevelInstance.Resources[0], 18);
  EXPECT_TRUE(hud.trophies.empty());
  logic.AddResources(20);
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(LevelInstance.Resources[r], 20);
    EXPECT_EQ(logic.state.ResourcesLost[r], 0);
  }
  logic.AddResources(20);
  EXPECT_EQ(hud.trophies, std::deque<int32_t>{20});
  EXPECT_TRUE(Progress().HasAchievement(20));
}

// Both passes collect the same income: in the first, 19 plus 2 caps at 20 and loses 1, and in the
// second the full 2 is lost, giving 3 in all. The quest counts the income only when countBldIncome
// is set.
TEST_F(EconomyTest, IncomeRisesOverVisibleBuildingsAndCountsForTheQuestOnlyWhenAsked) {
  LevelInstance.Income[0] = 2;
  LevelInstance.Resources[0] = 19;
  for (bool countIncome : {false, true}) {
    Constants::Create(nullptr)->countBldIncome = countIncome;
    hud.log.clear();
    TakeNames();
    logic.QuestResCollect[0] = 0;
    logic.CollectIncome();
    EXPECT_TRUE(Contains(hud.log, "ShowResourceGain 2 0 (-50,120)"));
    EXPECT_FALSE(Contains(hud.log, "ShowResourceGain 2 0 (60,120)"));  // hidden
    EXPECT_TRUE(Contains(TakeNames(), "sound daily_income"));
    EXPECT_EQ(logic.QuestResCollect[0], countIncome ? 2 : 0);
    // This is paired with the Create above, so each pass works on constants of its own.
    delete Constants::instance;
  }
  EXPECT_EQ(LevelInstance.Resources[0], 20);
  EXPECT_EQ(logic.state.ResourcesLost[0], 1 + 2);
  LevelInstance.Income[0] = 0;
  logic.CollectIncome();
  EXPECT_FALSE(Contains(TakeNames(), "sound daily_income"));
}

// The points are 10 times the sum of the costs plus the absolute work time; the seam scores 10 x
// 1. Only the tree reports a carry. The chest earns achievement 13 and the quest seam earns 14.
TEST_F(EconomyTest, WorkScoresItsCostAndTimeAndCountsQuestObjects) {
  struct Row {
    uint16_t id;
    int32_t points;
    bool carries;
    int32_t achievement;
  } rows[] = {
      {10, 40, true, -1},   // 10 x (0 + 4)
      {11, 50, false, 13},  // 10 x (2 + 1 + |-2|)
      {12, 10, false, 14},
  };
  int32_t total = 0;
  for (const Row& row : rows) {
    hud.log.clear();
    EXPECT_EQ(logic.ScoreWork(Find(row.id)), row.carries) << row.id;
    total += row.points;
    EXPECT_EQ(logic.Score, total);
    const Point c = Find(row.id)->Centre();
    EXPECT_TRUE(Contains(hud.log, "ShowScorePopup " + std::to_string(row.points) + " " + PointText(c))) << row.id;
    if (row.achievement >= 0) {
      EXPECT_TRUE(Progress().HasAchievement(row.achievement)) << row.id;
    }
  }
  EXPECT_EQ(logic.QuestObjects[1], 1);
}

// Four costs at the top of their range, and the longest work a table
// holds, score as much as 32 bits hold; the level's score stays there.
TEST_F(EconomyTest, AScoreOfHugeCostsIsHeldAtItsLimit) {
  // The records sit in the order they were added (tree, chest, seam), so index 1 is the chest. The
  // sum saturates at INT32_MAX rather than wrapping, and a second score keeps it there.
  ObjectRecord& gold = ObjectTable[1];  // the chest
  for (int32_t& cost : gold.cost) cost = INT32_MAX;
  gold.workTime = -kMaxSeconds;
  logic.ScoreWork(Find(11));
  EXPECT_EQ(logic.Score, INT32_MAX);
  logic.ScoreWork(Find(11));
  EXPECT_EQ(logic.Score, INT32_MAX);
}

// A refused payment takes nothing, not even the 2 of resource 0 it could cover. Once resource 3
// holds 1, both costs are taken down to 0.
TEST_F(EconomyTest, PaymentsNeverGoBelowZero) {
  LevelInstance.Resources[0] = 2;
  LevelInstance.Resources[3] = 0;
  EXPECT_FALSE(CanAfford(Find(11)));
  EXPECT_FALSE(logic.PayCost(Find(11)));
  EXPECT_EQ(LevelInstance.Resources[0], 2);
  LevelInstance.Resources[3] = 1;
  EXPECT_TRUE(logic.PayCost(Find(11)));
  EXPECT_EQ(LevelInstance.Resources[0], 0);
  EXPECT_EQ(LevelInstance.Resources[3], 0);
  EXPECT_TRUE(Contains(hud.log, "FlashResourceCounter 3 spent"));
  // An object without a cost is always affordable.
  EXPECT_TRUE(logic.PayCost(Find(10)));
}

}  // namespace

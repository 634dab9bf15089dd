// The hint texts of sites and buildings, and the colours of the cost
// indicator.
#include "controller_fixture.h"
#include "engine/render/font_manager.h"
#include "gui/gui_progress_bar.h"

namespace {

class HintsTest : public ControllerTest {
 protected:
  // The strings, icons, records and level built here are the inputs behind every expected hint
  // below; icons 2 and 3 are what the "<2>" and "<3>" markers in the expected texts refer to.
  void SetUp() override {
    ControllerTest::SetUp();
    h.UseTestFont();
    FontManager::instance->RegisterIcon(2, "res");
    FontManager::instance->RegisterIcon(3, "worker");
    AddStrings(u"you_need = Cost\nincome = Brings\nwillbe = Produces\nunknown_blocker = Who knows\n"
               u"objective = Goal\nnow_building = Building:\nbuild = Build\nupgrade = Upgrade\n");
    ObjectRecord& rock = AddObjectRecord(3, u"Rock");
    rock.cost[0] = 5;
    rock.cost[1] = 3;
    rock.yield[2] = 2;
    ObjectRecord& plot = AddObjectRecord(20, u"Plot");
    plot.cost[1] = 4;
    AddObjectRecord(14, u"Great rock").workerSlot = 1;
    AddBuildingRecord(140, u"Field").income[0] = 2;
    AddBuildingRecord(112, u"Store", BuildingRecord::KindStorage, 30);
    BuildingRecord& bigger = AddBuildingRecord(113, u"Big store", BuildingRecord::KindStorage, 40);
    bigger.cost[1] = 5;
    bigger.income[0] = 1;
    bigger.upgradeTime = 10;
    AddBuildingRecord(101, u"House", BuildingRecord::KindWorkers, 2);
    Road(1, 1, Point{-300, -200}, {2, 3, 4});
    Road(2, 0, Point{-200, -200}, {}, 10);
    Road(3, 0, Point{-200, -100}, {}, 11);
    Road(4, 0, Point{-200, -300}, {}, 12);
    Road(5, 0, Point{-100, -100}, {1}, 13);
    // Every site target is open and pulsing, so only the extra flags added per object change its
    // hint or colour.
    const uint32_t open = FlagAvailable | FlagPulsing;
    Add(10, ClassResource, 3, Point{-200, -160}, open);
    Add(11, ClassResource, 20, Point{-200, -60}, open | FlagObjective, 15);  // a plot that becomes a field
    Add(12, ClassResource, 3, Point{-200, -340}, open | FlagFree);
    Add(13, ClassResource, 14, Point{-100, -60}, open);
    Add(15, ClassBuilding, 140, Point{-200, -60}, FlagHidden);
    // Store 30 chains through hidden plain object 31 to the hidden Big store 32, which supplies
    // the upgrade line of the Store's hint.
    Add(30, ClassBuilding, 112, Point{100, 100}, 0, 31);
    Add(31, ClassPlain, 0, Point{100, 100}, FlagHidden, 32);
    Add(32, ClassBuilding, 113, Point{100, 100}, FlagHidden);
    Add(40, ClassBuilding, 101, Point{300, 100});
    Finish();
    // Resource 0 at 2 is below the Rock's cost of 5, so the Rock site starts out unaffordable.
    LevelInstance.Resources[0] = 2;
    LevelInstance.Resources[1] = 9;
    logic.state.YieldBonus = 1;
  }
  // The hint is hidden first, so a call that sets no hint returns "-" instead of a stale text.
  std::string HintOf(uint16_t id) {
    hud.HideHint();
    logic.UpdateHint(Find(id));
    return hud.hint ? Narrow(*hud.hint) : std::string("-");
  }
};

TEST_F(HintsTest, SitesAndBuildingsDescribeThemselves) {
  const std::string res = "<2>";
  const std::string worker = "<3>";
  // "Brings" shows 3 because the Rock's yield of 2 is raised by the YieldBonus of 1.
  EXPECT_EQ(HintOf(2), "^s^9Rock\\Cost: ^65 <156>, ^03 <157>\\Brings: ^73 <158>");
  // The objective flag puts the Goal line on top, and "Produces" shows the income of 2 from
  // building 15, the Field that the plot becomes.
  EXPECT_EQ(HintOf(3), "^s^8Goal:\\^s^9Plot\\Cost: ^04 <157>\\Produces: ^72<156>");
  // Road 4 leads to the rock flagged free, which gets the unknown text and no cost line.
  EXPECT_EQ(HintOf(4), "Who knows");
  // The Upgrade cost of 5 and the "Brings" of 1 come from the Big store's record.
  EXPECT_EQ(HintOf(30), "^s^9Store\\^7+2 " + res + "\\Upgrade: ^05 <157>\\Brings: ^71<156> +3 " + res);
  EXPECT_EQ(HintOf(40), "^s^9House\\^72 " + worker);
  // With 5 in stock, the upgrade cost of 5 is exactly covered.
  LevelInstance.Resources[1] = 5;
  hud.AddUpgradeControls(*Find(30));
  logic.StartUpgrade(Find(30));
  // Once the upgrade has started, the hint names the building under way, and the selection is
  // cleared.
  EXPECT_EQ(HintOf(30), "Building:\\Big store...");
  EXPECT_EQ(logic.SelectedSite, nullptr);
}

TEST_F(HintsTest, HoveringSelectsTheSiteForTheNextClick) {
  HintOf(2);
  EXPECT_EQ(logic.SelectedSite, Find(2));
  EXPECT_EQ(logic.SelectedSiteState, SiteUnaffordable);
  // The target behind road 2 is marked as ordered.
  Find(10)->Set(FlagOrdered);
  HintOf(2);
  EXPECT_EQ(logic.SelectedSite, nullptr);  // ordered: there is nothing to click
  // UpdateHint is called directly, because HintOf would hide the previous hint first.
  logic.UpdateHint(Find(1));
  EXPECT_TRUE(hud.hint);  // a plain road keeps the last hint
  logic.EndTimer = 0;
  EXPECT_EQ(HintOf(2), "-");  // the end phase hides every hint
}

TEST_F(HintsTest, TheIndicatorTintsByTheCoveredShare) {
  struct Row {
    const char* name;
    uint16_t target;
    bool workerFree;
    int32_t food;
    uint32_t colour;
  } rows[] = {
      {"covered, a worker can go", 10, true, 5, 0xFF00FF00},
      {"covered, nobody free", 10, false, 5, 0x6800FF00},
      {"food 2 of 5", 10, true, 2, 0x80FF6600},
      {"free target", 12, true, 0, 0xFF7038D0},
      {"free target, nobody free", 12, false, 0, 0x687038D0},
      {"a special site the reveal did not reach", 13, true, 5, 0x80FF0000},
  };
  // The indicator's colour and position are written to this marker object.
  SelectionMarker = new LevelObject("selection");
  LevelInstance.WorkerTypes = 3;
  for (const Row& row : rows) {
    LevelInstance.Resources[0] = row.food;
    logic.state.AnyWorkerFree = row.workerFree;
    // Food 5 covers the Rock's cost of 5, and food 2 covers only part of it.
    logic.DrawCostIndicator(Find(row.target));
    EXPECT_EQ(SelectionMarker->Colour, row.colour) << row.name;
    // The marker is also moved onto the target's box.
    EXPECT_FLOAT_EQ(SelectionMarker->Box.x, Find(row.target)->Box.x) << row.name;
  }
  EXPECT_EQ(IndicatorColour(false, 0.0f, true), 0x80FF0000u);
  // A share just under one still gives a colour different from any covered row.
  EXPECT_EQ(IndicatorColour(false, 0.999f, false), 0x80FFFE00u);
}

TEST_F(HintsTest, QueueBadgesShowTheirPlaceInTheQueue) {
  // Both sprites must exist so that the badges have textures to draw.
  h.MakeSprite("queue", 96, 96);
  h.MakeSprite("selection", 96, 96);
  logic.PrepareLevel();
  for (uint16_t site : {2, 3, 4}) {
    Find(site)->Set(FlagQueued);
    logic.state.CommandQueue.push_back(Find(site));
  }
  // Each badge shows the marker's frame moved on by its place: 1, 2, 3.
  auto frames = [this]() {
    logic.SetupCamera();
    h.StartCapture();
    for (LevelObject* site : LevelInstance.Objects) {
      if (site->Has(FlagQueued)) logic.DrawQueueBadge(site);
    }
    std::vector<int> seen;
    for (const DrawnQuad& q : h.Quads()) {
      if (h.TextureName(q.texture) != "queue") continue;
      // The uv origin is turned into a frame index: for example, x0 0.5 and y0 0 gives 1*2+0 = 2.
      seen.push_back(static_cast<int>(q.uv.x0 * 2 + 0.5f) * 2 + static_cast<int>(q.uv.y0 * 2 + 0.5f));
    }
    return seen;
  };
  EXPECT_EQ(frames(), (std::vector<int>{1, 2, 3}));
  // Badges shift the marker's animation frame only while they draw.
  EXPECT_EQ(QueueMarker->Anim->Frame, 0);  // put back after each badge
  logic.OnObjectClick(nullptr);
  // Removing the head of the queue moves sites 3 and 4 up to places 1 and 2.
  Find(2)->Unset(FlagQueued);
  logic.state.CommandQueue.erase(logic.state.CommandQueue.begin());
  EXPECT_EQ(frames(), (std::vector<int>{1, 2}));
  // A site flagged queued but not in the queue shows no badge.
  Find(2)->Set(FlagQueued);
  EXPECT_EQ(frames(), (std::vector<int>{1, 2}));
}

}  // namespace

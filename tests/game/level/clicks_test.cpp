// Clicks on sites, buildings and collectibles; the site states, the refusal
// table, sending a worker, the command queue and the worker queries.
#include <functional>

#include "controller_fixture.h"

namespace {

// A small map: the start node 1, a junction 2 and sites around it.
//   3 -> tree 10 (open)        4 -> rock 11 (open, costs 5 food 3 wood)
//   5 -> great rock 12 (needs special type 1, open)
//   6 -> fallen log 13 (closed) -> 7 -> tree 14 (closed): 13 blocks 7
//   8 -> tree 16 (closed, nothing on the way)
//   9 -> berry bush 15 (open, yields food)
// House 20 -> 21 -> 22 (next stage), lodge 30 -> 31 -> 32 (gives type 1).
class ClicksTest : public ControllerTest {
 public:
  void SetUp() override {
    ControllerTest::SetUp();
    AddStrings(u"path_blocked = PATH\ninsuf_res = RES\nno_free_workers = NOWORK\n");
    ObjectRecord& tree = AddObjectRecord(2, u"Tree");
    tree.yield[1] = 3;
    tree.workTime = 2;
    ObjectRecord& rock = AddObjectRecord(3, u"Rock");
    rock.cost[0] = 5;
    rock.cost[1] = 3;
    AddObjectRecord(4, u"Great rock").workerSlot = 1;
    AddObjectRecord(5, u"Log");
    AddObjectRecord(6, u"Berries").yield[0] = 2;
    AddBuildingRecord(101, u"House", BuildingRecord::KindWorkers, 1);
    AddBuildingRecord(102, u"House II", BuildingRecord::KindWorkers, 2).cost[1] = 5;
    AddBuildingRecord(199, u"Camp");
    AddBuildingRecord(200, u"Lodge", BuildingRecord::KindWorkerType, 1);
    // A road object takes at most three links from others: 9 hangs off 1.
    Road(1, 1, Point{-300, -200}, {2, 9});
    Road(2, 0, Point{-200, -200}, {3, 4, 5});
    Road(3, 0, Point{-100, -100}, {}, 10);
    Road(4, 0, Point{-100, -300}, {}, 11);
    Road(5, 0, Point{-200, -100}, {}, 12);
    LevelObject* r6 = Road(6, 0, Point{-200, -300}, {7}, 13);
    r6->Links[1] = 2;
    Road(7, 0, Point{-200, -400}, {}, 14);
    Road(8, 0, Point{-300, -100}, {2}, 16);
    Road(9, 0, Point{-300, -300}, {}, 15);
    const uint32_t open = FlagAvailable | FlagPulsing;
    Add(10, ClassResource, 2, Point{-100, -60}, open);
    Add(11, ClassResource, 3, Point{-60, -300}, open);
    Add(12, ClassResource, 4, Point{-200, -60}, open);
    Add(13, ClassResource, 5, Point{-200, -340});
    Add(14, ClassResource, 2, Point{-200, -440});
    Add(16, ClassResource, 2, Point{-340, -100});
    Add(15, ClassResource, 6, Point{-340, -300}, open);
    Add(20, ClassBuilding, 101, Point{200, 100}, 0, 21);
    Add(21, ClassPlain, 0, Point{200, 100}, FlagHidden, 22);
    Add(22, ClassBuilding, 102, Point{200, 100}, FlagHidden);
    Add(30, ClassBuilding, 199, Point{300, 100}, 0, 31);
    Add(31, ClassPlain, 0, Point{300, 100}, FlagHidden, 32);
    Add(32, ClassBuilding, 200, Point{300, 100}, FlagHidden);
    Finish();
    logic.state.HouseBuilding = Find(20);
  }

  // The state of a site as its hover computes it.
  int32_t StateOf(LevelObject* site) {
    logic.SelectedSite = site;
    logic.CheckSiteState();
    return logic.SelectedSiteState;
  }
  // A click after the site was hovered, with the hint cleared in between.
  void Click(uint16_t id) {
    StateOf(Find(id));
    hud.HideHint();
    hud.pointer = nullptr;
    hud.log.clear();
    logic.OnObjectClick(Find(id));
  }
  void Occupy(int worker) {
    Worker(worker)->Set(FlagBusy);
  }
  // Busy, and one step from home (the start node 1).
  WorkerTask& AlmostHome(int worker) {
    Occupy(worker);
    WorkerTask& task = *Worker(worker)->Payload.Task();
    task.WorkPath = {0};
    task.WorkRevPath.clear();
    task.WorkDest = Point{-300, -200};
    Worker(worker)->Box.x = -305;
    Worker(worker)->Box.y = -200;
    return task;
  }
  std::string Hint() const { return hud.hint ? Narrow(*hud.hint) : std::string("-"); }
  bool Refused() const {
    for (const std::string& line : hud.log) {
      if (line.rfind("ShowCommandIcon no", 0) == 0) return true;
    }
    return false;
  }
};

TEST_F(ClicksTest, SiteStates) {
  EXPECT_EQ(StateOf(Find(3)), SiteReady);
  EXPECT_EQ(StateOf(Find(8)), SiteUnavailable);
  EXPECT_EQ(StateOf(Find(4)), SiteUnaffordable);
  Find(11)->Set(FlagFree);  // a free target is never unaffordable
  EXPECT_EQ(StateOf(Find(4)), SiteReady);
  EXPECT_EQ(StateOf(Find(5)), SiteNeedsWorkerType);
  LevelInstance.WorkerTypes |= 2;
  EXPECT_EQ(StateOf(Find(5)), SiteReady);
  Occupy(0);
  EXPECT_EQ(StateOf(Find(3)), SiteNoWorker);
  EXPECT_EQ(StateOf(Find(20)), SiteNoWorker);  // not a site
  EXPECT_EQ(StateOf(Find(2)), SiteNoWorker);   // a road without a target
  EXPECT_EQ(StateOf(nullptr), SiteNoWorker);
}

TEST_F(ClicksTest, RefusalsExplainPointAndQueue) {
  struct Row {
    const char* name;
    uint16_t site;
    int32_t capacity;
    int queuedBefore;  // sites 3 and 9 put in the queue first
    std::function<void(ClicksTest&)> setup;
    const char* hint;
    int32_t arrow;  // object ID, 0 none
    bool queued;
    bool refused;
  } rows[] = {
      {"blocked with a blocker", 7, 0, 0, nullptr, "PATH", 13, false, true},
      {"a blocker is never queued", 7, 3, 0, nullptr, "PATH", 13, false, true},
      {"blocked without a blocker", 8, 0, 0, nullptr, "PATH", 0, false, true},
      {"blocked without a blocker waits", 8, 3, 0, nullptr, "-", 0, true, false},
      {"unaffordable", 4, 0, 0, nullptr, "RES\\5<156>3<157>", 15, false, true},
      {"unaffordable waits", 4, 2, 0, nullptr, "RES\\5<156>3<157>", 15, true, false},
      {"unaffordable, queue full", 4, 2, 2, nullptr, "RES\\5<156>3<157>", 15, false, true},
      {"needs the worker type", 5, 0, 0, nullptr, "NOWORK", 30, false, true},
      {"no worker", 3, 0, 0, [](ClicksTest& t) { t.Occupy(0); }, "NOWORK", 20, false, true},
      {"no worker waits", 3, 3, 0, [](ClicksTest& t) { t.Occupy(0); }, "-", 0, true, false},
  };
  for (const Row& row : rows) {
    logic.ClearQueue();
    Worker(0)->Unset(FlagBusy);
    logic.state.QueueCapacity = row.capacity;
    if (row.queuedBefore >= 1) {
      Find(3)->Set(FlagQueued);
      logic.state.CommandQueue.push_back(Find(3));
    }
    if (row.queuedBefore >= 2) {
      Find(9)->Set(FlagQueued);
      logic.state.CommandQueue.push_back(Find(9));
    }
    if (row.setup) row.setup(*this);
    Click(row.site);
    EXPECT_EQ(Hint(), row.hint) << row.name;
    EXPECT_EQ(hud.pointer ? hud.pointer->ID : 0, row.arrow) << row.name;
    EXPECT_EQ(Find(row.site)->Has(FlagQueued), row.queued) << row.name;
    EXPECT_EQ(Refused(), row.refused) << row.name;
    EXPECT_EQ(logic.state.PendingSite, nullptr) << row.name;
  }
}

TEST_F(ClicksTest, UnaffordableClicksFlashEveryMissingResource) {
  Click(4);
  EXPECT_TRUE(Contains(hud.log, "FlashResourceIcon 0"));
  EXPECT_TRUE(Contains(hud.log, "FlashResourceIcon 1"));
}

TEST_F(ClicksTest, AClickOnAQueuedRefusedSiteUnqueuesIt) {
  logic.state.QueueCapacity = 3;
  Click(8);
  ASSERT_TRUE(Find(8)->Has(FlagQueued));
  Click(8);
  EXPECT_FALSE(Find(8)->Has(FlagQueued));
  EXPECT_TRUE(logic.state.CommandQueue.empty());
  EXPECT_FALSE(hud.hint);
}

TEST_F(ClicksTest, AWorkerAboutToComeHomeKeepsTheSite) {
  AlmostHome(0);
  Click(3);
  EXPECT_EQ(logic.state.PendingSite, Find(3));
  EXPECT_FALSE(hud.hint);
  EXPECT_FALSE(Refused());
}

TEST_F(ClicksTest, AClickKeptForAWorkerComingHomeWaitsForItOrIsRefusedAloud) {
  // The queue is full (site 8 waits for its closed tree) and the only worker
  // is one step from home.
  logic.state.QueueCapacity = 1;
  Click(8);
  ASSERT_TRUE(Find(8)->Has(FlagQueued));
  WorkerTask& task = AlmostHome(0);
  Click(3);
  ASSERT_EQ(logic.state.PendingSite, Find(3));
  logic.ProcessQueue();  // the worker is not home yet
  EXPECT_EQ(logic.state.PendingSite, Find(3));
  EXPECT_FALSE(hud.hint);
  EXPECT_EQ(logic.state.RefusedClickCount, 1);
  // Home: the kept click sends it out at once.
  task.WorkPath.clear();
  Worker(0)->Unset(FlagBusy);
  logic.ProcessQueue();
  EXPECT_EQ(logic.state.PendingSite, nullptr);
  EXPECT_TRUE(Find(10)->Has(FlagOrdered));
  EXPECT_TRUE(Worker(0)->Has(FlagBusy));

  // Another kept click, and the worker walks off again instead of coming home.
  AlmostHome(0);
  Click(9);
  ASSERT_EQ(logic.state.PendingSite, Find(9));
  task.WorkPath = {1, 0};
  hud.log.clear();
  logic.ProcessQueue();
  EXPECT_EQ(logic.state.PendingSite, nullptr);
  EXPECT_EQ(Hint(), "NOWORK");
  EXPECT_TRUE(Refused());
  EXPECT_FALSE(Find(15)->Has(FlagOrdered));
}

TEST_F(ClicksTest, AClickOnAnOrderedRespawningSiteChangesTheQueueOnce) {
  logic.state.QueueCapacity = 3;
  LevelObject* berries = Find(15);
  berries->Set(FlagOrdered | FlagRespawning);
  berries->ObjLink = 16;  // leads on to a resource
  berries->Linked = Find(16);
  Click(9);
  EXPECT_TRUE(Find(9)->Has(FlagQueued));
  EXPECT_EQ(logic.state.CommandQueue, std::vector<LevelObject*>{Find(9)});
  Click(9);
  EXPECT_FALSE(Find(9)->Has(FlagQueued));
  EXPECT_TRUE(logic.state.CommandQueue.empty());
}

TEST_F(ClicksTest, FiveRefusalsInARowOnOneTargetEarnAnAchievement) {
  for (int i = 0; i < 4; ++i) Click(8);
  Click(7);  // another target starts the count again
  for (int i = 0; i < 4; ++i) Click(8);
  EXPECT_FALSE(Progress().HasAchievement(12));
  Click(8);
  EXPECT_TRUE(Progress().HasAchievement(12));
  EXPECT_EQ(hud.trophies, std::deque<int32_t>{12});
}

TEST_F(ClicksTest, SendingAWorkerPaysAndSetsItOnItsWay) {
  LevelInstance.Resources[0] = 7;
  LevelInstance.Resources[1] = 3;
  Click(4);
  LevelObject* worker = Worker(0);
  const WorkerTask& task = *worker->Payload.Task();
  EXPECT_TRUE(Contains(hud.log, "ShowCommandIcon ok 4 (-60,-300)"));
  EXPECT_EQ(LevelInstance.Resources[0], 2);
  EXPECT_EQ(LevelInstance.Resources[1], 0);
  LevelObject* rock = Find(11);
  EXPECT_TRUE(rock->Has(FlagOrdered));
  EXPECT_FALSE(rock->Has(FlagAvailable) || rock->Has(FlagPulsing));
  // Target first, home last; the way back runs the other way round.
  EXPECT_EQ(task.WorkPath, (std::vector<int32_t>{3, 1, 0}));
  EXPECT_EQ(task.WorkRevPath, (std::vector<int32_t>{0, 1, 3}));
  EXPECT_TRUE(worker->Has(FlagBusy));
  EXPECT_FALSE(worker->Has(FlagHidden));
  EXPECT_FLOAT_EQ(worker->Box.x, -300);
  EXPECT_EQ(hud.freeWorkers, 0);
  EXPECT_TRUE(Contains(TakeNames(), "sound worker_out"));
  EXPECT_EQ(logic.SelectedSiteState, SiteNoWorker);
}

TEST_F(ClicksTest, AFailedDispatchChangesNothing) {
  // The way to site 7 is blocked, but its state says ready (stale).
  Find(14)->Set(FlagAvailable | FlagPulsing);
  logic.SelectedSite = Find(7);
  logic.SelectedSiteState = SiteReady;
  hud.log.clear();
  logic.OnObjectClick(Find(7));
  EXPECT_FALSE(Find(14)->Has(FlagOrdered));
  EXPECT_FALSE(Worker(0)->Has(FlagBusy));
  EXPECT_TRUE(Worker(0)->Payload.Task()->WorkPath.empty());
  EXPECT_EQ(logic.SelectedSiteState, SiteNoWorker);
  EXPECT_TRUE(Contains(hud.log, "ShowCommandIcon ok 7 (-200,-440)"));  // shown all the same
}

TEST_F(ClicksTest, TheQueueDispatchesOneSiteAtATime) {
  LevelInstance.AddHiredWorkers(1);  // two workers
  logic.state.QueueCapacity = 3;
  Occupy(0);
  Occupy(1);
  Click(3);
  Click(9);
  ASSERT_EQ(logic.state.CommandQueue.size(), 2u);
  Worker(0)->Unset(FlagBusy);
  Worker(1)->Unset(FlagBusy);
  logic.ProcessQueue();
  EXPECT_EQ(logic.state.CommandQueue, std::vector<LevelObject*>{Find(9)});
  EXPECT_TRUE(Find(10)->Has(FlagOrdered));
  logic.ProcessQueue();
  EXPECT_TRUE(logic.state.CommandQueue.empty());
  EXPECT_TRUE(Find(15)->Has(FlagOrdered));
  EXPECT_FALSE(Find(3)->Has(FlagQueued));
}

TEST_F(ClicksTest, AWorkerMoreSendsTheFirstWaitingSiteAtOnce) {
  struct Row {
    const char* name;
    std::function<void(ClicksTest&)> addWorker;
  } rows[] = {
      {"the extra-worker bonus", [](ClicksTest& t) { t.logic.ApplyBonus(BonusExtraWorker); }},
      {"a house raised by a worker", [](ClicksTest& t) { t.logic.CompleteBuilding(t.Find(20)); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    logic.ClearQueue();
    for (uint16_t target : {10, 15}) {
      Find(target)->Unset(FlagOrdered);
      Find(target)->Set(FlagAvailable | FlagPulsing);
    }
    for (int n = 0; n < kRegularWorkerCount; ++n) Worker(n)->Unset(FlagBusy);
    LevelInstance.WorkersHired = 1;
    logic.state.QueueCapacity = 3;
    Occupy(0);
    Click(3);
    Click(9);
    ASSERT_EQ(logic.state.CommandQueue.size(), 2u);
    row.addWorker(*this);
    EXPECT_EQ(LevelInstance.WorkersHired, 2);
    EXPECT_TRUE(Worker(1)->Has(FlagBusy));
    EXPECT_TRUE(Find(10)->Has(FlagOrdered));
    EXPECT_EQ(logic.state.CommandQueue, std::vector<LevelObject*>{Find(9)});
  }
}

TEST_F(ClicksTest, QueueEntriesStayOrLeaveByTheirTarget) {
  logic.state.QueueCapacity = 3;
  for (uint16_t site : {3, 4, 9}) {
    Find(site)->Set(FlagQueued);
    logic.state.CommandQueue.push_back(Find(site));
  }
  Find(10)->Set(FlagRespawning);  // waits for its respawn: stays
  Find(11)->Set(FlagOrdered);     // ordered another way, leads nowhere: leaves
  Find(15)->Set(FlagOrdered);
  Find(15)->ObjLink = 16;  // ordered but leads on to a resource: stays
  Find(15)->Linked = Find(16);
  logic.ProcessQueue();
  EXPECT_EQ(logic.state.CommandQueue, (std::vector<LevelObject*>{Find(3), Find(9)}));
  EXPECT_FALSE(Find(4)->Has(FlagQueued));
  logic.state.ExtraWorkerEnded = true;  // the extra worker must leave first
  Find(10)->Unset(FlagRespawning);
  logic.ProcessQueue();
  EXPECT_EQ(logic.state.CommandQueue.size(), 2u);
}

TEST_F(ClicksTest, TheQueueIsWrittenAndRestoredWithinItsCapacity) {
  std::string text;
  logic.WriteCommandQueue(text);
  EXPECT_EQ(text, "");
  *Progress().MarketLevel(1, 1) = 2;
  logic.RestoreQueue({8, 3, 4});
  EXPECT_EQ(logic.state.CommandQueue, (std::vector<LevelObject*>{Find(8), Find(3)}));
  EXPECT_FALSE(Find(4)->Has(FlagQueued));
  logic.WriteCommandQueue(text);
  EXPECT_EQ(text, "CommandQueue=(8,3)\n");
  // Zeros, unknown objects, objects that are not sites and repeats are skipped.
  *Progress().MarketLevel(1, 1) = 3;
  logic.RestoreQueue({0, 99, 3});
  EXPECT_EQ(logic.state.CommandQueue, std::vector<LevelObject*>{Find(3)});
  EXPECT_FALSE(Find(8)->Has(FlagQueued));
  logic.RestoreQueue({20, 3, 3});
  EXPECT_EQ(logic.state.CommandQueue, std::vector<LevelObject*>{Find(3)});
  // The easy difficulty's queue comes back too.
  *Progress().MarketLevel(1, 1) = 0;
  Progress().flags |= ProgressEasyDifficulty;
  logic.RestoreQueue({8, 3, 9});
  EXPECT_EQ(logic.state.CommandQueue.size(), 3u);
}

TEST_F(ClicksTest, BusyWorkersEarnTheirAchievements) {
  LevelInstance.AddHiredWorkers(7);
  LevelInstance.WorkerTypes = 0x3F;
  for (int n = 0; n < 4; ++n) Occupy(n);
  EXPECT_EQ(logic.FindFreeWorker(0), Worker(4));
  EXPECT_FALSE(Progress().HasAchievement(19));  // earned only by sending it out
  EXPECT_FALSE(Progress().HasAchievement(18));
  LevelInstance.GetSpecialWorker(2)->Set(FlagBusy);
  logic.FindFreeWorker(0);
  EXPECT_FALSE(Progress().HasAchievement(18));  // regular workers count once
  LevelInstance.GetSpecialWorker(5)->Set(FlagBusy);
  EXPECT_EQ(logic.FindFreeWorker(5), nullptr);
  EXPECT_TRUE(Progress().HasAchievement(18));
  EXPECT_EQ(logic.FindFreeWorker(3), LevelInstance.GetSpecialWorker(3));
}

TEST_F(ClicksTest, WorkerQueriesCountOnlyHiredRegularWorkers) {
  LevelInstance.WorkersHired = 20;  // a count above the eight that exist
  EXPECT_EQ(logic.CountFreeWorkers(), 8);
  LevelInstance.WorkersHired = 3;
  Occupy(1);
  Occupy(5);  // beyond the hired count
  EXPECT_EQ(logic.CountFreeWorkers(), 2);
  EXPECT_FALSE(logic.AllWorkersIdle());
  Worker(1)->Unset(FlagBusy);
  LevelInstance.GetSpecialWorker(4)->Set(FlagBusy);
  EXPECT_FALSE(logic.AllWorkersIdle());
  LevelInstance.GetSpecialWorker(4)->Unset(FlagBusy);
  EXPECT_TRUE(logic.AllWorkersIdle());
  LevelInstance.GameMode = ModePopUp;
  Occupy(0);
  EXPECT_TRUE(logic.AllWorkersIdle());
  EXPECT_EQ(logic.CountFreeWorkers(), 0);
}

TEST_F(ClicksTest, TheExtraWorkerLeavesFromTheLastHiredPlace) {
  LevelInstance.WorkersHired = 4;
  LevelObject* third = Worker(2);
  LevelObject* last = Worker(3);
  Occupy(3);
  Occupy(1);
  logic.ReleaseExtraWorker();
  // The free worker 2 takes the last place and leaves; the busy one stays hired.
  EXPECT_EQ(LevelInstance.WorkersHired, 3);
  EXPECT_EQ(Worker(2), last);
  EXPECT_EQ(Worker(3), third);
  Worker(2)->Unset(FlagBusy);
  logic.ReleaseExtraWorker();
  EXPECT_EQ(LevelInstance.WorkersHired, 2);
  EXPECT_EQ(Worker(2), last);
}

TEST_F(ClicksTest, AnUnaffordableBuildingListsWhatIsMissing) {
  hud.AddUpgradeControls(*Find(20));
  LevelInstance.Resources[1] = 2;
  Click(20);
  EXPECT_EQ(Hint(), "RES\\3<157>");
  EXPECT_TRUE(Contains(hud.log, "FlashResourceIcon 1"));
  EXPECT_TRUE(Contains(hud.log, "ShowCommandIcon no 20 (200,100)"));
  EXPECT_EQ(hud.pointer, Find(10));  // the open tree supplies wood
  LevelInstance.Resources[1] = 5;
  Click(20);
  EXPECT_TRUE(Contains(hud.log, "ShowCommandIcon ok 20 (200,100)"));
  EXPECT_TRUE(Contains(hud.log, "StartUpgradeTimer 20 0"));
  EXPECT_EQ(LevelInstance.Resources[1], 0);
  EXPECT_TRUE(Find(20)->Has(FlagDone));
}

TEST_F(ClicksTest, CollectiblesCountInTheEndPhaseToo) {
  LevelObject* item = Add(40, ClassCollectible, 6, Point{0, 0});
  logic.EndTimer = 0;
  logic.OnObjectClick(Find(3));
  EXPECT_FALSE(Find(10)->Has(FlagOrdered));  // sites wait for the next level
  logic.OnObjectClick(item);
  EXPECT_EQ(logic.Collectibles[2], 1);
  EXPECT_TRUE(item->Has(FlagOrdered));
  EXPECT_EQ(item->AlphaMode, -1);
  const std::vector<std::string> names = TakeNames();
  EXPECT_TRUE(Contains(names, "sound collect_click"));
  EXPECT_TRUE(Contains(names, "effect collectible"));
}

// The count of the level's end needs the collectibles clicked while the end
// phase waits; once the result is computed nothing counts any more: a press,
// on a collectible too, only shortens the end sequence.
TEST_F(ClicksTest, OnceTheResultIsComputedAPressOnlyShortensTheEnd) {
  LevelObject* item = Add(40, ClassCollectible, 6, Point{0, 0});
  App& app = *App::instance;
  app.mouseX = app.mouseY = 0;
  logic.EndTimer = 400;
  logic.ResultComputed = true;
  TakeNames();
  logic.OnMouseDown();
  EXPECT_EQ(logic.EndTimer, 2999) << "the wait is cut short";
  logic.OnObjectClick(item);
  logic.OnObjectClick(Find(3));
  EXPECT_EQ(logic.Collectibles[2], 0);
  EXPECT_FALSE(item->Has(FlagOrdered));
  EXPECT_EQ(item->AlphaMode, 0);
  EXPECT_FALSE(Find(10)->Has(FlagOrdered));
  EXPECT_TRUE(TakeNames().empty()) << "no click sound, no effect";
}

// In the end phase nothing is picked as the pointer moves: a click acts on
// the collectible under the pointer when it is made, not on the one the
// pointer was on when the level ended.
TEST_F(ClicksTest, AClickInTheEndPhaseCollectsOnlyWhatIsUnderThePointerNow) {
  LevelObject* item = Add(40, ClassCollectible, 6, Point{0, 0});
  App& app = *App::instance;
  app.mouseX = app.mouseY = 0;
  ASSERT_TRUE(logic.PickObject(Point{0, 0}));
  ASSERT_EQ(logic.HoveredObject, item);
  logic.EndTimer = 0;
  app.mouseX = 400;
  app.mouseY = 300;
  logic.OnMouseDown();
  EXPECT_EQ(logic.Collectibles[2], 0);
  EXPECT_FALSE(item->Has(FlagOrdered));
  app.mouseX = app.mouseY = 0;
  logic.OnMouseDown();
  EXPECT_EQ(logic.Collectibles[2], 1);
  EXPECT_TRUE(item->Has(FlagOrdered));
}

// In play too a press acts on what is under its own point, whatever the
// last frame hovered (a move and a press may come in one batch); the second
// press of a double click acts only on another object than the first.
TEST_F(ClicksTest, APressActsWhereItIsMadeAndASecondPressOnlyOnAnotherObject) {
  LevelObject* first = Add(40, ClassCollectible, 6, Point{0, 0});
  LevelObject* second = Add(41, ClassCollectible, 6, Point{200, 0});
  App& app = *App::instance;
  ASSERT_TRUE(logic.PickObject(Point{0, 0}));
  app.mouseX = 200;
  app.mouseY = 0;
  logic.OnMouseDown();
  EXPECT_TRUE(second->Has(FlagOrdered));
  EXPECT_FALSE(first->Has(FlagOrdered));
  second->Unset(FlagOrdered);  // there to be taken again
  logic.OnSecondPress();
  EXPECT_EQ(logic.Collectibles[2], 1) << "the same object: nothing";
  EXPECT_FALSE(second->Has(FlagOrdered));
  app.mouseX = 0;
  logic.OnSecondPress();
  EXPECT_EQ(logic.Collectibles[2], 2) << "another object: a click on it";
  EXPECT_TRUE(first->Has(FlagOrdered));
}

TEST_F(ClicksTest, ClickGamesCatchTargetsAndWalkers) {
  LevelInstance.GameMode = ModePopUp;
  logic.OnObjectClick(Find(3));
  EXPECT_TRUE(Find(10)->Has(FlagDone));
  EXPECT_EQ(Find(10)->AlphaMode, -2);
  logic.OnObjectClick(Find(3));  // done already: nothing more
  Find(13)->Set(FlagHidden);
  logic.OnObjectClick(Find(6));  // its target is hidden
  EXPECT_EQ(logic.QuestObjects[1], 1);
  LevelInstance.GameMode = ModeWalkers;
  LevelObject* walker = Worker(0);
  walker->Unset(FlagHidden);
  logic.OnObjectClick(walker);
  EXPECT_TRUE(walker->Has(FlagDone));
  EXPECT_EQ(logic.QuestObjects[1], 2);
  const std::vector<std::string> names = TakeNames();
  EXPECT_TRUE(Contains(names, "effect hh_click"));
}

}  // namespace

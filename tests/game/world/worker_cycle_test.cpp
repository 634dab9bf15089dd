// The worker's walk and work cycle against the recording host: the walk and
// its headings, the work at a site with its last 1275 ms, completion with its
// visibility swaps, relinking and hiring, and the return home.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/world/game_data.h"
#include "game/world/level.h"
#include "game/world/road_graph.h"
#include "support/play_fixture.h"
#include "support/temp_folder.h"

namespace {

constexpr int32_t kTreeWorkAnim = 0;

ObjectRecord Record(int32_t id, int32_t workTime, int32_t workAnim, int32_t kind = 0, int32_t param = 0) {
  ObjectRecord r;
  r.id = id;
  r.indicatorOffset = 40;
  r.workTime = workTime;
  r.workAnim = workAnim;
  r.carry = 1;
  r.kind = kind;
  r.param = param;
  return r;
}

class WorkerTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    UseWorkerSheets();
    AddEffects({"dust", "objective", "objective_done", "collect", "collect02", "build", "complete", "fire"});
    h.StartSound();
    ObjectTable.push_back(Record(2, 4, kTreeWorkAnim, ObjectRecord::KindGather, 2));
    ObjectTable.push_back(Record(11, 5, 1));
  }

  // The fixture level: the house (two stages with a construction picture),
  // the workers' home, a road that forks to the tree's site and to the
  // boulder's site, the path and fog behind the boulder, and a second tree
  // beyond. Nodes: 0 home, 1 fork, 2 tree site, 3 boulder site, 4 road
  // beyond, 5 second tree's site.
  void BuildFixtureMap() {
    const std::string text = ReadWholeFile(std::string(OLVANI_SOURCE_DIR) + "/tests/fixtures/levels/lvl_fixture.dat");
    ASSERT_TRUE(LevelInstance.Load(text.data(), static_cast<uint32_t>(text.size())));
    ASSERT_TRUE(LevelInstance.Start());
    tree = LevelInstance.FindObject(30);
    boulder = LevelInstance.FindObject(31);
    fog = LevelInstance.FindObject(40);
    ASSERT_TRUE(tree && boulder && fog);
  }

  LevelObject* Site(uint16_t id) { return LevelInstance.FindObject(id); }
  int32_t Node(uint16_t id) { return LevelInstance.FindNode(Site(id))->Index; }

  // Ticks until the worker works at its site (or gives up after 20 s).
  int TicksToSite(LevelObject* worker) {
    int ticks = 0;
    while (!worker->Has(FlagWorking) && ticks < 1250) {
      Tick();
      ++ticks;
    }
    return ticks;
  }
  int TicksHome(LevelObject* worker) {
    int ticks = 0;
    while (worker->Has(FlagBusy) && ticks < 1250) {
      Tick();
      ++ticks;
    }
    return ticks;
  }

  LevelObject* tree = nullptr;
  LevelObject* boulder = nullptr;
  LevelObject* fog = nullptr;
};

}  // namespace

TEST_F(WorkerTest, AWorkerGathersATreeAndBringsTheLoadHome) {
  BuildFixtureMap();
  host.startWork = kTreeWorkAnim;
  host.carries = true;
  LevelObject* worker = SendWorker(0, {Node(22), Node(21), Node(20)});
  WorkerTask& task = *worker->Payload.Task();

  // Out: through the fork to the site, stopping short of it by 60 % of the
  // site's half diagonal, with dust at each node passed.
  const int ticks = TicksToSite(worker);
  EXPECT_LT(ticks, 1250);
  ASSERT_EQ(LevelInstance.LayerEffects.size(), 2u);
  EXPECT_FLOAT_EQ(LevelInstance.LayerEffects[0]->Position.x, -360);  // home
  EXPECT_FLOAT_EQ(LevelInstance.LayerEffects[1]->Position.x, -220);  // the fork
  const float fromSite = VectorLength({worker->Box.x + 200, worker->Box.y + 70});
  EXPECT_NEAR(fromSite, 0.6f * std::sqrt(50.0f * 50 + 60.0f * 60), 1e-3);
  EXPECT_EQ(host.calls.back(), "start work 30");
  EXPECT_TRUE(tree->Has(FlagBusy) && tree->Has(FlagStarted));
  EXPECT_FALSE(tree->Has(FlagWasHidden));
  EXPECT_EQ(task.WorkAnim, kTreeWorkAnim + 2);
  EXPECT_EQ(worker->Tex, "w_work2");
  EXPECT_EQ(worker->Anim->FirstFrame, task.WorkAngle * 4);

  // Working while the bar runs; the last 1275 ms dissolve the tree.
  host.workTimeLeft[30] = 3000;
  Tick(5);
  EXPECT_FALSE(tree->Has(FlagFinishing));
  host.workTimeLeft[30] = 1275;
  Tick();
  EXPECT_TRUE(tree->Has(FlagFinishing));
  EXPECT_TRUE(Logged(host.calls, "fade bar 30"));
  EXPECT_EQ(tree->AlphaMode, -1);
  EXPECT_FLOAT_EQ(tree->AlphaMs, 1275);  // with nothing behind it, it fades out whole
  EXPECT_EQ(tree->GetAlpha(), 255);
  ASSERT_TRUE(tree->AttachedEffect);
  EXPECT_EQ(tree->AttachedEffect->Name, "collect02");  // the gather effect of its record
  ASSERT_FALSE(LevelInstance.OverlayEffects.empty());
  EXPECT_EQ(LevelInstance.OverlayEffects.back()->Name, "objective_done");

  // Done: the tree waits to respawn, the worker turns home carrying.
  host.workTimeLeft[30] = 0;
  Tick();
  EXPECT_TRUE(tree->Has(FlagDone));
  EXPECT_FALSE(tree->Has(FlagBusy) || tree->Has(FlagFinishing));
  EXPECT_TRUE(tree->Has(FlagRespawning));
  EXPECT_GE(tree->RespTime, LevelInstance.GameTime + 20000);
  EXPECT_FALSE(worker->Has(FlagWorking));
  EXPECT_EQ(worker->ObjLink, 30);
  EXPECT_EQ(task.WorkPath, (std::vector<int32_t>{Node(20), Node(21)}));
  EXPECT_TRUE(task.WorkRevPath.empty());
  EXPECT_EQ(worker->Tex, "w_carry");
  EXPECT_TRUE(Logged(h.names, "sound objective"));
  EXPECT_TRUE(Logged(host.calls, "score 30"));

  // Home: the load is delivered, then the queue may take the worker.
  host.calls.clear();
  TicksHome(worker);
  EXPECT_TRUE(worker->Has(FlagHidden));
  EXPECT_FALSE(worker->Has(FlagBusy));
  EXPECT_EQ(worker->ObjLink, 0);
  EXPECT_FLOAT_EQ(worker->Box.x, -360);
  EXPECT_FLOAT_EQ(worker->Box.y, -250);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"deliver 30", "process queue"}));
  EXPECT_TRUE(Logged(h.names, "sound worker_return"));
  EXPECT_EQ(worker->Tex, "w_walk");
}

TEST_F(WorkerTest, StepsAreSpeedTimesFrameTime) {
  struct Case {
    const char* what;
    float speed;
    float frameMs;
    float endTimer;
    float step;
  };
  const Case cases[] = {
      {"speed 20 at 16 ms", 20, 16, -1, 3.2f},
      {"twice as fast in the end phase", 20, 16, 0, 6.4f},
      {"speed 30 at 10 ms", 30, 10, -1, 3.0f},
  };
  BuildFixtureMap();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.workerSpeed = c.speed;
    host.frameMs = c.frameMs;
    host.endTimer = c.endTimer;
    LevelObject* worker = SendWorker(0, {Node(22), Node(21)});  // heads for the fork
    worker->Box.x = -360;
    worker->Box.y = -250;
    Tick();
    EXPECT_NEAR(VectorLength({worker->Box.x + 360, worker->Box.y + 250}), c.step, 1e-4);
  }
}

TEST_F(WorkerTest, HeadingsFollowTheWayAndTurnEarlyBeforeANode) {
  struct Case {
    const char* what;
    Point to;           // the node walked to, from the origin
    float beforeTurn;   // distance left to it when the heading is read
    int32_t heading;
  };
  const float d15 = std::cos(15 * 3.14159265f / 180), s15 = std::sin(15 * 3.14159265f / 180);
  const Case cases[] = {
      {"right", {500, 0}, 500, 2},
      {"up", {0, 500}, 500, 4},
      {"down-right", {500, -500}, 707, 1},
      {"down", {0, -500}, 500, 0},
      {"left", {-500, 0}, 500, 6},
      // 15 degrees above right, the next leg straight up: beyond 30 units it
      // faces its leg; at 15 units a quarter of the next leg's direction
      // turns it to up-right; at 29 units the share is too small.
      {"no turn beyond 30 units", {100 * d15, 100 * s15}, 31, 2},
      {"a quarter of the next leg at 15 units", {100 * d15, 100 * s15}, 15, 3},
      {"a sliver of it at 29 units", {100 * d15, 100 * s15}, 29, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelInstance.Clear();
    AddRoad(1, {0, 0}, {2}, 1);
    AddRoad(2, c.to, {3});
    AddRoad(3, {c.to.x, c.to.y + 400}, {}, 0);  // beyond the turn, straight up
    FinishReading();
    ASSERT_TRUE(LevelInstance.Start());
    LevelObject* worker = SendWorker(0, {2, 1});
    const float length = VectorLength(c.to);
    const float at = (length - c.beforeTurn) / length;
    worker->Box.x = c.to.x * at;
    worker->Box.y = c.to.y * at;
    worker->Payload.Task()->WorkDest = c.to;
    Tick();
    const WorkerTask& task = *worker->Payload.Task();
    EXPECT_EQ(task.WorkAngle, c.heading);
    EXPECT_EQ(worker->Anim->FirstFrame, c.heading * 4);
    EXPECT_EQ(worker->Anim->EndFrame, c.heading * 4 + 4);
  }
}

namespace {

// A level of one site: home (node 0) at the origin, the site (node 1) at
// (200, 0) leading to S, which may lead to T, which may lead to U.
class SiteTest : public WorkerTest {
 protected:
  void BuildSite(uint16_t sClass = ClassResource, uint16_t sObjId = 11) {
    AddRoad(1, {0, 0}, {2}, 1);
    site = AddRoad(2, {200, 0}, {}, 0, {30, 30});
    site->ObjLink = 3;
    s = AddObject(3, "boulder", sClass, sObjId, {210, 20}, {30, 25});
  }
  LevelObject* AddT(uint16_t tClass, bool hidden) {
    s->ObjLink = 4;
    t = AddObject(4, "t", tClass, tClass == ClassBuilding ? 102 : 2, {210, 20});
    if (hidden) t->Set(FlagHidden);
    return t;
  }
  LevelObject* AddU(uint16_t uClass, uint16_t uObjId, bool hidden) {
    t->ObjLink = 5;
    u = AddObject(5, "u", uClass, uObjId, {210, 20});
    if (hidden) u->Set(FlagHidden);
    return u;
  }
  // Starts the level, sends worker 0 to the site and ticks until it works.
  LevelObject* SendToSite() {
    FinishReading();
    EXPECT_TRUE(LevelInstance.Start());
    LevelObject* worker = SendWorker(0, {1, 0});
    EXPECT_LT(TicksToSite(worker), 1250);
    return worker;
  }

  LevelObject* site = nullptr;
  LevelObject* s = nullptr;
  LevelObject* t = nullptr;
  LevelObject* u = nullptr;
};

}  // namespace

TEST_F(SiteTest, CompletionSwapsWhatIsShown) {
  enum UKind { NoU, FogU, FogEffectU, OldStageU, HiddenStageU };
  struct Case {
    const char* what;
    bool started;  // the work had a work phase
    bool sHidden;
    int tClass;    // -1 none
    bool tHidden;
    UKind uKind;
    bool sHiddenAfter;
    bool tHiddenAfter;
    bool uHiddenAfter;
    const char* sound;
  };
  const Case cases[] = {
      {"no work phase: both toggle", false, false, ClassPlain, true, NoU, true, false, false, "work_end"},
      {"no work phase, hidden S: both toggle", false, true, ClassPlain, false, NoU, false, true, false, "work_end"},
      {"worked: S goes, T comes", true, false, ClassPlain, true, NoU, true, false, false, "work_end"},
      {"built: a hidden S comes, T goes", true, true, ClassPlain, false, NoU, false, true, false, "work_end"},
      {"worked, nothing behind", true, false, -1, false, NoU, true, false, false, "work_end"},
      {"built, nothing behind: S stays", true, true, -1, false, NoU, true, false, false, "work_end"},
      {"fog behind lifts", true, false, ClassPlain, true, FogU, true, false, true, "fog_hide"},
      {"fog with an effect lifts", true, false, ClassPlain, true, FogEffectU, true, false, true, "fog_hide"},
      {"a building raised: the old stage goes", true, false, ClassBuilding, true, OldStageU, true, false, true,
       "work_end"},
      {"a building raised: a hidden stage stays hidden", true, false, ClassBuilding, true, HiddenStageU, true, false,
       true, "work_end"},
      {"a road behind keeps its fog", true, false, ClassRoad, true, FogU, true, false, false, "fog_hide"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelInstance.Clear();
    h.names.clear();
    host.calls.clear();
    host.startWork = c.started ? 1 : -1;
    BuildSite();
    if (c.sHidden) s->Set(FlagHidden);
    if (c.tClass >= 0) AddT(static_cast<uint16_t>(c.tClass), c.tHidden);
    if (c.uKind == FogU || c.uKind == FogEffectU) AddU(ClassFog, c.uKind == FogU ? 0 : 1, false);
    if (c.uKind == OldStageU || c.uKind == HiddenStageU) AddU(ClassBuilding, 101, c.uKind == HiddenStageU);
    LevelObject* worker = SendToSite();
    Tick();  // no work bar is running: the work is complete
    EXPECT_TRUE(s->Has(FlagDone));
    EXPECT_EQ(s->Has(FlagHidden), c.sHiddenAfter);
    if (t) {
      EXPECT_EQ(t->Has(FlagHidden), c.tHiddenAfter);
    }
    if (u) {
      EXPECT_EQ(u->Has(FlagHidden), c.uHiddenAfter);
    }
    EXPECT_TRUE(Logged(h.names, std::string("sound ") + c.sound));
    EXPECT_EQ(Logged(host.calls, "achievement 15"), c.uKind == FogU);
    const bool building = c.tClass == ClassBuilding;
    EXPECT_EQ(Logged(host.calls, "building 4"), building);
    EXPECT_EQ(worker->ObjLink, building ? 0 : 3);
    EXPECT_EQ(s->RespTime, -1);  // it does not respawn
    EXPECT_FALSE(worker->Has(FlagWorking));
    EXPECT_EQ(worker->Payload.Task()->WorkPath, std::vector<int32_t>{0});
    t = u = nullptr;
  }
}

TEST_F(SiteTest, AWorkWithoutWorkPhaseCompletesOnTheNextTick) {
  BuildSite();
  s->Set(FlagObjective);
  s->AttachEffect("objective");
  host.startWork = -1;
  LevelObject* worker = SendToSite();
  // Arrival: the work effect at once, the objective marker gone.
  ASSERT_TRUE(s->AttachedEffect);
  EXPECT_EQ(s->AttachedEffect->Name, "collect");
  EXPECT_EQ(LevelInstance.OverlayEffects.back()->Name, "objective_done");
  EXPECT_FALSE(s->Has(FlagStarted));
  EXPECT_EQ(worker->Tex, "w_walk");
  Tick();
  EXPECT_TRUE(s->Has(FlagDone));
  EXPECT_FALSE(Logged(host.calls, "fade bar 3"));  // no finishing phase
  EXPECT_TRUE(Logged(h.names, "sound objective"));
}

TEST_F(SiteTest, AFreeSiteSendsTheWorkerStraightBack) {
  BuildSite();
  s->Set(FlagFree | FlagOrdered);
  FinishReading();
  ASSERT_TRUE(LevelInstance.Start());
  LevelObject* worker = SendWorker(0, {1, 0});
  while (s->Has(FlagFree)) Tick();
  EXPECT_FALSE(s->Has(FlagOrdered));
  EXPECT_FALSE(s->Has(FlagDone) || s->Has(FlagBusy));
  EXPECT_FALSE(worker->Has(FlagWorking));
  EXPECT_EQ(worker->Payload.Task()->WorkPath, std::vector<int32_t>{0});
  EXPECT_TRUE(Logged(host.calls, "clear hover"));
  EXPECT_FALSE(Logged(host.calls, "start work 3"));
  TicksHome(worker);
  EXPECT_FALSE(Logged(host.calls, "deliver 3"));
  EXPECT_TRUE(Logged(host.calls, "process queue"));
}

TEST_F(SiteTest, ASiteLeadsOnToTheNextResourceOfItsChain) {
  BuildSite();
  AddT(ClassResource, true);
  host.hovered = site;
  SendToSite();
  Tick();
  EXPECT_EQ(site->ObjLink, 4);
  EXPECT_EQ(site->Linked, t);
  EXPECT_EQ(host.hovered, nullptr);
  EXPECT_FALSE(t->Has(FlagHidden));
}

TEST_F(SiteTest, ARemovedTargetSendsTheWorkerHome) {
  BuildSite();
  FinishReading();
  ASSERT_TRUE(LevelInstance.Start());
  LevelObject* worker = SendWorker(0, {1, 0});
  ASSERT_TRUE(LevelInstance.RemoveObject(s));
  EXPECT_EQ(site->Linked, nullptr);
  EXPECT_LT(TicksHome(worker), 1250);
  EXPECT_FALSE(worker->Has(FlagBusy));
}

TEST_F(SiteTest, HiringSendsTheNewWorkerHomeBesideTheHirer) {
  ObjectTable.push_back(Record(30, 2, 2, ObjectRecord::KindHire, 0));
  ObjectTable.push_back(Record(33, 2, 2, ObjectRecord::KindHire, 3));
  struct Case {
    const char* what;
    int32_t type;
    int32_t hiredBefore;
    bool typeBefore;    // the special type's bit was already set
    bool specialBusy;   // the special worker is out on a task
    int32_t hiredAfter;
    int newWorker;      // -1: nobody walks home with the hirer
  };
  const Case cases[] = {
      {"a regular worker", 0, 1, false, false, 2, 1},
      {"the sixth regular worker", 0, 5, false, false, 6, 5},
      {"all eight are hired", 0, 8, false, false, 8, -1},
      {"a special worker", 3, 1, false, false, 1, 10},
      {"a special worker already there", 3, 1, true, false, 1, -1},
      {"a special worker out on a task", 3, 1, false, true, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelInstance.Clear();
    BuildSite(ClassResource, c.type == 0 ? 30 : 33);
    host.startWork = 2;
    if (c.specialBusy) AddRoad(6, {0, 5000});  // far enough to stay out while the hire happens
    FinishReading();
    ASSERT_TRUE(LevelInstance.Start());
    LevelInstance.WorkersHired = c.hiredBefore;
    if (c.typeBefore) LevelInstance.WorkerTypes |= 1 << 3;
    std::vector<int32_t> busyPath;
    if (c.specialBusy) {
      LevelObject* out = SendWorker(10, {2, 0});
      busyPath = out->Payload.Task()->WorkRevPath;
    }
    LevelObject* hirer = SendWorker(0, {1, 0});
    EXPECT_LT(TicksToSite(hirer), 1250);
    Tick();
    const WorkerTask& hirerTask = *hirer->Payload.Task();
    EXPECT_EQ(LevelInstance.WorkersHired, c.hiredAfter);
    EXPECT_EQ(LevelInstance.WorkersFree, c.hiredAfter - c.hiredBefore);
    EXPECT_EQ((LevelInstance.WorkerTypes & (1 << 3)) != 0, c.type != 0);
    if (c.specialBusy) {
      EXPECT_EQ(LevelInstance.Workers[10]->Payload.Task()->WorkRevPath, busyPath);  // still on its own way
    }
    for (int n = 1; n < kSavedWorkerCount; ++n) {
      LevelObject* w = LevelInstance.Workers[static_cast<size_t>(n)];
      if (n == 10 && c.specialBusy) continue;
      SCOPED_TRACE(n);
      EXPECT_EQ(!w->Has(FlagHidden), n == c.newWorker);
    }
    if (c.newWorker < 0) continue;
    LevelObject* w = LevelInstance.Workers[static_cast<size_t>(c.newWorker)];
    const WorkerTask& task = *w->Payload.Task();
    EXPECT_TRUE(w->Has(FlagBusy));
    EXPECT_EQ(task.WorkPath, hirerTask.WorkPath);
    // It set out from the hired object, and has taken its first step since.
    EXPECT_LE(VectorLength({w->Box.x - s->Box.x, w->Box.y - s->Box.y}), 3.2f + 1e-3f);
    EXPECT_EQ(task.WorkAngle, (hirerTask.WorkAngle + 4) % 8);
    EXPECT_EQ(w->Anim->FirstFrame, task.WorkAngle * 4);
    EXPECT_EQ(w->Tex, c.type == 0 ? "w_walk" : "s3_walk");
    EXPECT_LT(TicksHome(w), 1250);
    EXPECT_TRUE(w->Has(FlagHidden));
  }
}

TEST_F(WorkerTest, NothingRespawnsUnderAPassingWorker) {
  BuildFixtureMap();
  // The boulder's site is on the way to the second tree.
  // A done resource comes back on its own tick when it is due; in the end
  // phase it waits, and a worker passing its site puts it off.
  host.endTimer = 0;
  boulder->Set(FlagDone);
  boulder->RespTime = 5;
  LevelInstance.GameTime = 1000;
  LevelObject* worker = SendWorker(0, {Node(25), Node(24), Node(23), Node(21), Node(20)});
  while (worker->Payload.Task()->WorkPath.size() > 2) Tick();
  EXPECT_GE(boulder->RespTime, LevelInstance.GameTime + 1500);
  EXPECT_LT(boulder->RespTime, LevelInstance.GameTime + 3000);
  // At the end of the clock (a saved one can stand there) it is put off to
  // the end, not past it.
  boulder->RespTime = 5;
  LevelInstance.GameTime = 2147483000;
  SendWorker(1, {Node(25), Node(24), Node(23), Node(21), Node(20)});
  while (LevelInstance.GetWorker(1)->Payload.Task()->WorkPath.size() > 2) Tick();
  EXPECT_EQ(boulder->RespTime, 2147483647);
}

TEST_F(WorkerTest, WorkFramesFollowTheHeading) {
  struct Case {
    const char* what;
    uint16_t type;
    int32_t anim;
    int32_t framesPerHeading;
    int32_t angle;
    int32_t frame;
    int32_t first;
    int32_t frameAfter;
  };
  const Case cases[] = {
      {"walking right", 0, 0, 4, 2, 1, 8, 9},
      {"turning keeps the phase", 0, 0, 4, 5, 11, 20, 23},
      {"a special type's work sheet", 2, 1, 6, 3, 2, 18, 20},
      // Heading 2 of 13 frames would run past the 32 cells: it ends on the last.
      {"a negative animation counts 13 frames, on the sheet", 0, -1, 13, 2, 30, 19, 23},
  };
  BuildFixtureMap();
  SpecialWorkerAnims[5].frames = 6;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelObject* w = LevelInstance.Workers[c.type == 0 ? 0 : static_cast<size_t>(c.type + 7)];
    WorkerTask& task = *w->Payload.Task();
    task.WorkAnim = c.anim;
    task.WorkAngle = c.angle;
    w->Anim->Frame = c.frame;
    w->ApplyWorkAngle();
    EXPECT_EQ(w->Anim->FirstFrame, c.first);
    EXPECT_EQ(w->Anim->EndFrame, c.first + c.framesPerHeading);
    EXPECT_EQ(w->Anim->Frame, c.frameAfter);
  }
  // A sheet with no frames per heading leaves the animation alone.
  WorkerAnims[0].frames = 0;
  LevelObject* w = LevelInstance.Workers[0];
  w->Payload.Task()->WorkAnim = 0;
  w->Anim->Frame = 7;
  w->ApplyWorkAngle();
  EXPECT_EQ(w->Anim->Frame, 7);
}

TEST_F(SiteTest, TheWellDiggerTurnsWhileItWorks) {
  ObjectTable.push_back(Record(12, 9, 0));
  BuildSite(ClassResource, 12);
  host.startWork = 0;
  FinishReading();
  ASSERT_TRUE(LevelInstance.Start());
  LevelObject* digger = SendWorker(9, {1, 0});  // special type 2
  EXPECT_LT(TicksToSite(digger), 1250);
  host.workTimeLeft[3] = 5000;
  const int32_t angle = digger->Payload.Task()->WorkAngle;
  digger->Anim->Frame = digger->Anim->FirstFrame;
  Tick();
  EXPECT_EQ(digger->Payload.Task()->WorkAngle, (angle + 1) % 8);
  EXPECT_EQ(digger->Anim->Frame, digger->Anim->FirstFrame + 1);
}

TEST_F(WorkerTest, ClearingTheBoulderLiftsTheFogAndOpensTheWayBeyond) {
  BuildFixtureMap();
  host.startWork = 1;  // dig
  RevealFrom(LevelInstance.StartNodes[0]);
  LevelObject* path = LevelInstance.FindObject(32);
  LevelObject* secondTree = LevelInstance.FindObject(33);
  ASSERT_TRUE(boulder->Has(FlagPulsing));
  EXPECT_FALSE(secondTree->Has(FlagPulsing));  // beyond the boulder
  // As the controller's dispatch leaves the boulder.
  boulder->Unset(FlagAvailable | FlagPulsing);
  boulder->Set(FlagOrdered);
  boulder->SetAlphaState(0, 0);
  LevelObject* worker = SendWorker(0, {Node(23), Node(21), Node(20)});
  EXPECT_LT(TicksToSite(worker), 1250);
  EXPECT_EQ(worker->Tex, "w_work3");

  // The last 1275 ms: the boulder dissolves into the path, the fog lifts.
  host.workTimeLeft[31] = 1000;
  Tick();
  EXPECT_EQ(boulder->AlphaMode, -1);
  EXPECT_FALSE(path->Has(FlagHidden));
  EXPECT_EQ(path->AlphaMode, 1);
  EXPECT_TRUE(fog->Has(FlagFinishing));
  EXPECT_EQ(fog->AlphaMode, -1);

  host.workTimeLeft[31] = 0;
  Tick();
  EXPECT_TRUE(boulder->Has(FlagDone));
  EXPECT_TRUE(boulder->Has(FlagHidden));
  EXPECT_FALSE(path->Has(FlagHidden));
  EXPECT_TRUE(fog->Has(FlagHidden));
  EXPECT_TRUE(Logged(h.names, "sound fog_hide"));
  EXPECT_FALSE(Logged(host.calls, "achievement 15"));  // this fog carries an effect
  EXPECT_EQ(worker->ObjLink, 31);

  // The way is open: the flood now reaches the second tree.
  RevealFrom(LevelInstance.StartNodes[0]);
  EXPECT_TRUE(secondTree->Has(FlagPulsing) && secondTree->Has(FlagAvailable));
  host.calls.clear();
  TicksHome(worker);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"deliver 31", "process queue"}));
}

TEST_F(SiteTest, AnObjectiveBehindIsDoneWithTheWork) {
  struct Case {
    const char* what;
    uint16_t tClass;
    bool counted;
  };
  const Case cases[] = {
      {"a road opened", ClassPlain, true},
      {"a building raised counts with its upgrade, not here", ClassBuilding, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelInstance.Clear();
    h.names.clear();
    host.startWork = 1;
    BuildSite();
    AddT(c.tClass, true)->Set(FlagObjective);
    LevelInstance.ObjectivesLeft = 1;
    FinishReading();
    ASSERT_TRUE(LevelInstance.Start());  // the objective marker on T
    ASSERT_TRUE(t->AttachedEffect);
    LevelObject* worker = SendWorker(0, {1, 0});
    EXPECT_LT(TicksToSite(worker), 1250);
    Tick();
    EXPECT_EQ(LevelInstance.ObjectivesLeft, c.counted ? 0 : 1);
    EXPECT_EQ(t->Has(FlagObjective), !c.counted);
    EXPECT_EQ(t->AttachedEffect == nullptr, c.counted);
    EXPECT_EQ(Logged(h.names, "sound objective"), c.counted);
    const bool doneEffect = !LevelInstance.OverlayEffects.empty() &&
                            LevelInstance.OverlayEffects.back()->Name == "objective_done";
    EXPECT_EQ(doneEffect, c.counted);
    t = u = nullptr;
  }
}

// What objects do on the world's ticks: fades and pulses, respawns, rides,
// appearances and replays, the two click games, and the geometry they use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/data/player_profiles.h"
#include "game/world/game_data.h"
#include "game/world/game_random.h"
#include "game/world/level.h"
#include "support/play_fixture.h"
#include "support/save_folder.h"

TEST_F(PlayTest, FadesTakeTheirTimeAndEnd) {
  struct Case {
    const char* what;
    int32_t mode;
    int32_t clock;
    bool neverFades;
    uint32_t startAlpha;
    float endsAfterMs;  // -1: it never runs
    uint32_t alphaAt500;
  };
  const Case cases[] = {
      {"a fade-out from 0 takes the whole 1275 ms", -1, 0, false, 255, 1275, 155},
      {"a clock of 1775 holds full alpha for 500 ms", -1, 1775, false, 255, 1775, 255},
      {"speed 2 halves the time", -2, 0, false, 255, 637.5f, 55},
      {"a fade-in rises from 0", 1, 0, false, 0, 1275, 100},
      {"respawn (1, 1) never fades", -1, 0, true, 255, -1, 255},
  };
  host.frameMs = 12.5f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelObject o;
    if (c.neverFades) o.Respawn[0] = o.Respawn[1] = 1;
    o.SetAlphaState(c.mode, c.clock);
    EXPECT_EQ(o.GetAlpha(), c.startAlpha);
    float ms = 0, endedAt = -1;
    uint32_t at500 = 0;
    while (ms < 3000) {
      o.Update();
      ms += host.frameMs;
      if (ms == 500) at500 = o.GetAlpha();
      if (endedAt < 0 && o.AlphaMode == 0 && !c.neverFades) endedAt = ms;
    }
    EXPECT_EQ(at500, c.alphaAt500);
    if (c.endsAfterMs < 0) {
      EXPECT_EQ(o.AlphaMode, 0);
    } else {
      // It ends on the first tick past the end of its clock, faded all the
      // way: no alpha is left over from the last tick's step past it.
      EXPECT_GT(endedAt, c.endsAfterMs);
      EXPECT_LE(endedAt, c.endsAfterMs + host.frameMs);
      EXPECT_EQ(o.AlphaMs, 0);
      EXPECT_EQ(o.GetAlpha(), c.mode < 0 ? 0u : 255u);
    }
  }
}

TEST_F(PlayTest, RevealedObjectsPulseOutOfPhase) {
  struct Case {
    uint16_t id;
    int32_t gameTime;
    int alpha;
  };
  const Case cases[] = {
      {0, 0, 100},
      {0, 314, 0},    // sin = 1 at a quarter period
      {0, 942, 200},  // sin = -1 at three quarters
      {1, 0, 15},     // the ID shifts the phase by one radian
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gameTime);
    LevelObject o;
    o.ID = c.id;
    o.Set(FlagPulsing);
    o.SetAlphaState(-1, 0);  // a pulse overrides a fade
    LevelInstance.GameTime = c.gameTime;
    o.Update();
    EXPECT_NEAR(o.GetAlpha(), c.alpha, 1);
  }
}

TEST_F(PlayTest, WorkedResourcesRespawnOnTheGameClock) {
  AddEffects({"respawn"});
  h.StartSound();
  struct Case {
    const char* what;
    float scale;
    float endTimer;
    int32_t backAfterMs;  // -1: not within the test
  };
  const Case cases[] = {
      {"scale 1 waits the whole 5 s", 1.0f, -1, 5000},
      {"scale 2 comes back after half the wait", 2.0f, -1, 2500},
      {"no countdown in the end phase", 2.0f, 0, -1},
  };
  host.frameMs = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelInstance.Clear();
    h.names.clear();
    host.respawnScale = c.scale;
    host.endTimer = c.endTimer;
    LevelObject* tree = AddObject(30, "", ClassResource, 2, {50, 60});
    tree->Respawn[0] = tree->Respawn[1] = 5;
    tree->Set(FlagDone | FlagOrdered | FlagHidden);
    LevelInstance.GameTime = 1000;
    Tick();
    if (c.endTimer < 0) {
      // The first tick schedules it: visible, half-transparent, waiting.
      EXPECT_EQ(tree->StartTime, 1010);
      EXPECT_FALSE(tree->Has(FlagHidden));
      EXPECT_TRUE(tree->Has(FlagRespawning));
      EXPECT_EQ(tree->GetAlpha(), 90);
    }
    int32_t waited = 0;
    while (tree->Has(FlagDone) && waited < 8000) {
      Tick();
      waited += 10;
    }
    if (c.backAfterMs < 0) {
      EXPECT_TRUE(tree->Has(FlagDone));
      EXPECT_FALSE(Logged(h.names, "sound object_respawn"));
      continue;
    }
    EXPECT_NEAR(waited, c.backAfterMs, 20);
    EXPECT_FALSE(tree->Has(FlagOrdered) || tree->Has(FlagRespawning));
    EXPECT_EQ(tree->RespTime, -1);
    EXPECT_EQ(tree->AlphaMode, 1);  // it fades back in
    EXPECT_TRUE(Logged(h.names, "sound object_respawn"));
    ASSERT_EQ(LevelInstance.OverlayEffects.size(), 1u);
    EXPECT_EQ(LevelInstance.OverlayEffects[0]->Name, "respawn");
    EXPECT_FLOAT_EQ(LevelInstance.OverlayEffects[0]->Position.x, 50);
  }
}

TEST_F(PlayTest, RespawnWaitsStayInTheirRange) {
  struct Case {
    int32_t min;
    int32_t max;
    int64_t lo;
    int64_t hi;  // exclusive
  };
  const Case cases[] = {
      {5, 10, 5000, 10000},
      {20, 20, 20000, 20001},  // no random part
      {10, 3, 10000, 10001},   // a maximum below the minimum adds nothing
      {40, 100, 40000, 100000},  // a spread above 32767 ms is not cut short
      {2000000000, 2100000000, 2147483647, 2147483648},  // held at the clock's limit
  };
  LevelObject o;
  o.Class = ClassResource;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.min);
    int64_t highest = 0;
    for (int n = 0; n < 200; ++n) {
      o.Respawn[0] = c.min;
      o.Respawn[1] = c.max;
      o.StartRespawn();
      EXPECT_GE(o.RespTime, c.lo);
      EXPECT_LT(o.RespTime, c.hi);
      highest = std::max<int64_t>(highest, o.RespTime);
    }
    if (c.hi - c.lo > 50000) {
      EXPECT_GT(highest, c.lo + 32767);
    }
  }
}

TEST_F(PlayTest, HiddenCollectiblesAnnounceThemselvesWithTheMarketItem) {
  AddEffects({"hidden_obj"});
  h.StartSound();
  TempSaveFolder saves;
  auto profiles = std::make_unique<PlayerProfiles>();
  CollectibleTable.push_back({7, "shell", 0, CollectibleRecord::InPlace, 1});
  CollectibleTable.push_back({8, "feather", 4000, CollectibleRecord::RidesAndBobs, 2});
  for (int32_t bought : {0, 1}) {
    for (uint16_t kind : {7, 8}) {
      SCOPED_TRACE(testing::Message() << "bought " << bought << " kind " << kind);
      LevelInstance.Clear();
      h.names.clear();
      *profiles->progress.MarketLevel(1, 2) = bought;
      LevelObject* item = AddObject(60, "", ClassCollectible, kind, {10, 20});
      item->Respawn[1] = 3;
      item->Set(FlagHidden);
      item->RespTime = 500;
      item->Start();
      LevelInstance.GameTime = 500;
      item->Update();
      EXPECT_FALSE(item->Has(FlagHidden));
      EXPECT_EQ(Logged(h.names, "sound hidden_obj"), bought != 0);
      // A bobbing rider carries the sparkle along; others leave it in place.
      const bool attached = item->AttachedEffect && item->AttachedEffect->Name == "hidden_obj";
      EXPECT_EQ(attached, bought != 0 && kind == 8);
      EXPECT_EQ(LevelInstance.OverlayEffects.size(), bought != 0 && kind == 7 ? 1u : 0u);
    }
  }
}

TEST_F(PlayTest, CollectiblesRideTheirChainAndComeBack) {
  CollectibleTable.push_back({8, "feather", 1000, CollectibleRecord::Rides, 1});
  AddObject(1, "", ClassPlain, 0, {0, 0})->ObjLink = 2;
  AddObject(2, "", ClassPlain, 0, {100, 0})->ObjLink = 3;
  AddObject(3, "", ClassPlain, 0, {100, 100});
  LevelObject* item = AddObject(60, "", ClassCollectible, 8, {500, 500});
  item->ObjLink = 1;
  item->Respawn[0] = item->Respawn[1] = 2;
  item->Set(FlagHidden);
  FinishReading();
  item->Start();
  Tick();  // schedules its first appearance 2 s on
  EXPECT_EQ(item->RespTime, LevelInstance.GameTime + 2000);
  const int32_t start = LevelInstance.GameTime = item->RespTime;
  item->Update();
  ASSERT_FALSE(item->Has(FlagHidden));
  EXPECT_EQ(item->StartTime, start);
  EXPECT_FLOAT_EQ(item->Box.x, 0);

  struct Step {
    int32_t ms;
    Point at;
  };
  const Step steps[] = {{250, {50, 0}}, {500, {100, 0}}, {750, {100, 50}}, {999, {100, 99.8f}}};
  for (const Step& s : steps) {
    LevelInstance.GameTime = start + s.ms;
    item->Update();
    EXPECT_NEAR(item->Box.x, s.at.x, 1e-3) << s.ms;
    EXPECT_NEAR(item->Box.y, s.at.y, 1e-3) << s.ms;
    EXPECT_FALSE(item->Has(FlagHidden));
  }
  LevelInstance.GameTime = start + 1000;  // the ride is over: hidden, and the next one scheduled
  item->Update();
  EXPECT_TRUE(item->Has(FlagHidden));
  EXPECT_EQ(item->RespTime, LevelInstance.GameTime + 2000);
}

// A rider of one ride time on a chain from (0, 0) to (length, 0), setting
// off now, with both Respawn values; ticks of 100 ms.
class RideTest : public PlayTest {
 protected:
  LevelObject* SetOffAlong(float length, int32_t rideMs, int32_t respawn) {
    CollectibleTable.push_back({8, "feather", rideMs, CollectibleRecord::Rides, 1});
    AddObject(1, "", ClassPlain, 0, {0, 0})->ObjLink = 2;
    AddObject(2, "", ClassPlain, 0, {length, 0});
    LevelObject* item = AddObject(60, "", ClassCollectible, 8, {0, 0});
    item->ObjLink = 1;
    item->Respawn[0] = item->Respawn[1] = respawn;
    FinishReading();
    item->Start();
    item->StartTime = LevelInstance.GameTime;
    host.frameMs = 100;
    return item;
  }
};

// A ride runs on the game's clock: while the world stands (the menu, a
// dialog, a lost focus) the App's clock goes on, and the rider waits.
TEST_F(RideTest, ARideWaitsOutAPause) {
  LevelObject* item = SetOffAlong(900, 9000, 2);
  Tick(10);  // 1 s of the ride
  EXPECT_NEAR(item->Box.x, 100, 1e-3);
  host.appTime += 10000;  // a pause of 10 s, then one tick
  Tick();
  EXPECT_FALSE(item->Has(FlagHidden));
  EXPECT_NEAR(item->Box.x, 110, 1e-3);
}

// A rider that never goes away (Respawn 1, 1) rides its chain again from its
// start as each ride ends, rather than hiding and showing on every tick.
TEST_F(RideTest, ARiderThatNeverGoesAwayRidesAgain) {
  LevelObject* item = SetOffAlong(1000, 1000, 1);
  Tick(10);  // the ride's end
  EXPECT_FALSE(item->Has(FlagHidden));
  EXPECT_EQ(item->StartTime, LevelInstance.GameTime);
  EXPECT_NEAR(item->Box.x, 0, 1e-3);
  for (int k = 1; k <= 5; ++k) {
    Tick();
    EXPECT_FALSE(item->Has(FlagHidden)) << k;
    EXPECT_NEAR(item->Box.x, k * 100, 1e-3) << k;
  }
}

// Without an ObjLink there is no chain to ride: a rider stays where it
// stands for its ride time, and a bobbing one bobbed off the screen.
TEST_F(PlayTest, ARiderWithoutAChainStaysWhereItStands) {
  CollectibleTable.push_back({8, "feather", 1000, CollectibleRecord::RidesAndBobs, 1});
  CollectibleTable.push_back({9, "kite", 1000, CollectibleRecord::Rides, 2});
  for (uint16_t kind : {8, 9}) {
    SCOPED_TRACE(kind);
    LevelInstance.Clear();
    LevelObject* item = AddObject(60, "", ClassCollectible, kind, {40, -30});
    item->Respawn[0] = item->Respawn[1] = 2;
    FinishReading();
    item->Start();
    item->StartTime = LevelInstance.GameTime;
    host.frameMs = 16;
    Tick(60);
    EXPECT_FLOAT_EQ(item->Box.x, 40);
    EXPECT_FLOAT_EQ(item->Box.y, -30);
    EXPECT_FLOAT_EQ(item->Box.rotation, 0);
    EXPECT_FALSE(item->Has(FlagHidden));
    host.frameMs = 40;  // 1000 ms after it set off
    Tick();
    EXPECT_TRUE(item->Has(FlagHidden));
  }
}

TEST_F(PlayTest, DecorationsReplayOnTheirTimer) {
  LevelObject* mill = AddObject(5, "", ClassPlain, 0, {});
  mill->Anim = std::make_unique<SpriteAnim>();
  mill->Anim->EndFrame = 6;
  mill->Anim->RestFrame = 1;
  mill->Respawn[0] = mill->Respawn[1] = 3;
  mill->Start();
  EXPECT_EQ(mill->Anim->Step, 0);
  EXPECT_TRUE(mill->Has(FlagRespawning));
  LevelInstance.GameTime = 100;
  mill->Update();  // rests at its rest frame until its first play
  EXPECT_EQ(mill->Anim->Frame, 1);
  EXPECT_EQ(mill->RespTime, 3100);
  LevelInstance.GameTime = 3100;
  mill->Update();
  EXPECT_EQ(mill->Anim->Step, 1);
  EXPECT_EQ(mill->RespTime, -1);
  mill->Anim->Advance(4 * 50 + 1);  // plays to its last frame
  EXPECT_EQ(mill->Anim->Frame, 5);
  mill->Update();
  EXPECT_EQ(mill->Anim->Frame, 1);
  EXPECT_EQ(mill->Anim->Step, 0);
  EXPECT_EQ(mill->RespTime, 6100);
}

TEST_F(PlayTest, PositionAlongLinks) {
  struct Case {
    const char* what;
    std::vector<Point> chain;
    bool cyclic;
    float fraction;
    Point at;
  };
  const std::vector<Point> corner = {{0, 0}, {100, 0}, {100, 100}};
  const Case cases[] = {
      {"fraction 0 is the first centre", corner, false, 0, {0, 0}},
      {"a quarter of the length", corner, false, 0.25f, {50, 0}},
      {"half of the length", corner, false, 0.5f, {100, 0}},
      {"fraction 1 is the last centre", corner, false, 1, {100, 100}},
      {"beyond the chain is the first centre", corner, false, 1.5f, {0, 0}},
      {"a cycle ends where it returns", corner, true, 0.75f, {100, 50}},
      {"two centres at one place", {{0, 0}, {0, 0}, {100, 0}}, false, 0, {0, 0}},
      {"two centres at one place, halfway", {{0, 0}, {0, 0}, {100, 0}}, false, 0.5f, {50, 0}},
      {"only one object", {{7, 8}}, false, 0.5f, {7, 8}},
      {"no length at all", {{7, 8}, {7, 8}}, false, 0.5f, {7, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelInstance.Clear();
    for (size_t k = 0; k < c.chain.size(); ++k) {
      LevelObject* o = AddObject(static_cast<uint16_t>(k + 1), "", ClassPlain, 0, c.chain[k]);
      if (k + 1 < c.chain.size()) o->ObjLink = static_cast<int32_t>(k + 2);
      if (k + 1 == c.chain.size() && c.cyclic) o->ObjLink = 1;
    }
    FinishReading();
    const Point p = LevelInstance.PositionAlongLinks(LevelInstance.Objects[0], c.fraction);
    EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y));
    EXPECT_NEAR(p.x, c.at.x, 1e-3);
    EXPECT_NEAR(p.y, c.at.y, 1e-3);
  }
}

TEST(ObjectHitTests, EllipsesBuildingsAndTheView) {
  LevelObject box;
  box.Box.Set({100, 50}, {10, 5}, 90);
  EXPECT_TRUE(box.HitTest({100, 59}));   // (0, 9) from the centre
  EXPECT_FALSE(box.HitTest({109, 50}));  // (9, 0)
  box.Box.SetRotation(0);
  EXPECT_FALSE(box.HitTest({100, 59}));
  EXPECT_TRUE(box.HitTest({109, 50}));
  box.Box.Set({0, 0}, {0, 5}, 0);
  EXPECT_FALSE(box.HitTest({0, 0}));

  BuildingRecord record;
  record.indicatorOffset = 40;
  LevelObject house;
  house.Record.Set(&record);
  house.Box.Set({0, 0}, {80, 60}, 0);
  EXPECT_TRUE(house.HitTest({75, -20}));
  EXPECT_FALSE(house.HitTestBuilding({75, -20}));  // narrowed to 0.75 of the width
  EXPECT_TRUE(house.HitTestBuilding({59, -20}));
  EXPECT_TRUE(house.HitTest({0, 30}));
  EXPECT_FALSE(house.HitTestBuilding({0, 30}));  // lowered by half the offset, 20 high
  EXPECT_TRUE(house.HitTestBuilding({0, -39}));
  house.Box.Set({0, 0}, {80, 40}, 0);  // offset = half height: no ellipse left
  EXPECT_FALSE(house.HitTestBuilding({0, -20}));

  LevelObject tilted;
  tilted.Box.Set({0, 0}, {10, 10}, 45);  // corners reach 14.1 from the centre
  EXPECT_TRUE(tilted.IsInRect(Rect(13, 20, 40, -20)));
  EXPECT_FALSE(tilted.IsInRect(Rect(15, 20, 40, -20)));
  EXPECT_TRUE(tilted.IsInRect(Rect(-40, -13, 40, -40)));
  EXPECT_FALSE(tilted.IsInRect(Rect(-40, -15, 40, -40)));
}

TEST_F(PlayTest, PopUpsComeShowAndGo) {
  AddEffects({"hh_spawn"});
  h.StartSound();
  // Each time the target's state changes: when, hidden, fade mode.
  struct Change {
    int32_t ms;
    bool hidden;
    int32_t fade;
    bool operator==(const Change&) const = default;
  };
  struct Case {
    const char* what;
    int32_t clickAt;  // 0: never clicked
    std::vector<Change> expected;
  };
  const Case cases[] = {
      // The first wait of 1 s; a 2x fade-in, cut 500 ms later by a 2x
      // fade-out of 625 ms; the later waits of 2 s run from the fade-out.
      {"left alone", 0, {{1025, false, 2}, {1550, false, -2}, {2175, true, 0}, {3575, false, 2}, {4100, false, -2},
                         {4725, true, 0}}},
      // A click fades it out at once (from its alpha) and starts the next
      // wait when the fade is over.
      {"clicked while shown", 1200, {{1025, false, 2}, {1200, false, -2}, {1375, true, 0}, {3400, false, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelInstance.Clear();
    LevelInstance.GameMode = ModePopUp;
    LevelInstance.StorageSpace = 5;  // shown for 500 ms
    const int32_t quest[4] = {10, 0, 20, 0};
    std::copy(std::begin(quest), std::end(quest), LevelInstance.QuestRes);
    LevelObject* mole = AddObject(40, "", ClassResource, 40, {});
    mole->Set(FlagHidden);
    host.frameMs = 25;
    std::vector<Change> seen;
    Change last{0, true, 0};
    for (int32_t ms = 25; ms <= 4800; ms += 25) {
      if (ms == c.clickAt) {
        // As the controller's click does.
        mole->SetAlphaState(-2, mole->GetAlpha() * 5);
        mole->Set(FlagDone);
      }
      Tick();
      const Change now{ms, mole->Has(FlagHidden), mole->AlphaMode};
      if (now.hidden != last.hidden || now.fade != last.fade) seen.push_back(now);
      last = now;
    }
    ASSERT_GE(seen.size(), c.expected.size());
    seen.resize(c.expected.size());
    for (size_t k = 0; k < seen.size(); ++k) {
      EXPECT_EQ(seen[k].ms, c.expected[k].ms) << k;
      EXPECT_EQ(seen[k].hidden, c.expected[k].hidden) << k;
      EXPECT_EQ(seen[k].fade, c.expected[k].fade) << k;
    }
    EXPECT_TRUE(Logged(h.names, "sound hh_spawn"));
  }
}

TEST_F(PlayTest, AWalkerThatGetsThroughLosesTheLevel) {
  h.MakeSprite("mole", 40, 30);
  struct Case {
    const char* what;
    float from;   // x of the spawn node; the start node is at 0
    int clickAt;  // tick of the click, -1 never
    bool lost;
  };
  const Case cases[] = {
      {"unclicked from the right", 200, -1, true},
      {"unclicked from the left", -200, -1, true},
      {"clicked far out fades before it arrives", 200, 5, false},
      {"clicked near the start arrives and still does not win", 200, 55, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelInstance.Clear();
    host.endTimer = -1;
    host.lost = false;
    LevelInstance.GameMode = ModeWalkers;
    AddRoad(1, {0, 0}, {2}, 1);
    AddRoad(2, {c.from / 2, 0}, {3});
    AddRoad(3, {c.from, 0});
    FinishReading();
    LevelObject* walker = LevelInstance.Workers.Create(9, "mole", {c.from, 0});
    walker->Class = ClassWorker;
    WorkerTask& task = walker->Payload.MakeTask();
    task.WorkPath = {0, 1, 2};
    task.WorkDest = {c.from, 0};
    bool mirrored = false, arrived = false;
    for (int tick = 0; tick < 200 && !LevelInstance.Workers.empty(); ++tick) {
      if (tick == c.clickAt) {
        walker->Set(FlagDone);
        walker->SetAlphaState(-1, 0);
      }
      Tick();
      if (LevelInstance.Workers.empty()) break;
      mirrored = mirrored || walker->Box.hw < 0;
      arrived = arrived || std::fabs(walker->Box.x) < 5;
    }
    EXPECT_EQ(host.lost, c.lost);
    EXPECT_EQ(host.endTimer, c.lost ? 0 : -1);
    EXPECT_EQ(mirrored, c.from < 0);  // sheets face left; walking right mirrors them
    if (c.lost) {
      ASSERT_EQ(LevelInstance.Workers.size(), 1u);
      EXPECT_EQ(walker->Class, ClassPlain);
      EXPECT_TRUE(walker->Payload.Empty());
      EXPECT_NEAR(std::fabs(walker->Box.x), 0.4f * std::sqrt(128.0f), 1e-3);  // stops short of the start
    } else {
      EXPECT_TRUE(LevelInstance.Workers.empty());  // removed once faded
      EXPECT_EQ(arrived, c.clickAt > 50);
    }
  }
}

TEST_F(PlayTest, ABurrowSendsWalkersWhileTheLevelTimerRuns) {
  AddEffects({"hh_spawn"});
  h.StartSound();
  h.MakeSprite("mole", 40, 30);
  struct Case {
    const char* what;
    bool connected;
    int32_t timerEndsAt;  // ms, 0 never
    std::vector<int32_t> spawnsAt;
  };
  const Case cases[] = {
      // The first wait of 1 s, then waits of 2 s from the tick after a spawn.
      {"a walker after each wait", true, 0, {1025, 3050, 5075}},
      {"none once the level timer has run out", true, 4000, {1025, 3050}},
      {"none without a way to the start", false, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelInstance.Clear();
    h.names.clear();
    host.levelTimerFinished = false;
    LevelInstance.GameMode = ModeWalkers;
    const int32_t quest[4] = {10, 0, 20, 0};
    std::copy(std::begin(quest), std::end(quest), LevelInstance.QuestRes);
    AddRoad(1, {0, 0}, {2}, 1);
    AddRoad(2, {100, 0}, {c.connected ? 3 : 0});
    AddRoad(3, {200, 0})->ObjLink = 4;
    AddObject(4, "", ClassResource, 45, {200, 10})->ObjLink = 5;
    AddObject(5, "mole", ClassPlain, 0, {0, 0})->Set(FlagHidden);
    FinishReading();
    ASSERT_TRUE(LevelInstance.Start());
    host.frameMs = 25;
    std::vector<int32_t> spawns;
    size_t walkers = 0;
    for (int32_t ms = 25; ms <= 6000; ms += 25) {
      if (ms == c.timerEndsAt) host.levelTimerFinished = true;
      Tick();
      if (LevelInstance.Workers.size() > walkers) {
        spawns.push_back(ms);
        const LevelObject& walker = *LevelInstance.Workers.back();
        EXPECT_EQ(walker.Class, ClassWorker);
        EXPECT_EQ(walker.Tex, "mole");
        EXPECT_FALSE(walker.Has(FlagHidden));
      }
      walkers = LevelInstance.Workers.size();
    }
    EXPECT_EQ(spawns, c.spawnsAt);
    EXPECT_EQ(Logged(h.names, "sound hh_spawn"), !c.spawnsAt.empty());
  }
  // A walker starts at the burrow's node and heads for the start node.
  LevelInstance.Clear();
  LevelInstance.GameMode = ModeWalkers;
  LevelInstance.QuestRes[0] = 1;
  AddRoad(1, {0, 0}, {2}, 1);
  AddRoad(2, {100, 0}, {3});
  AddRoad(3, {200, 0})->ObjLink = 4;
  AddObject(4, "", ClassResource, 45, {200, 10})->ObjLink = 5;
  AddObject(5, "mole", ClassPlain, 0, {0, 0})->Set(FlagHidden);
  FinishReading();
  ASSERT_TRUE(LevelInstance.Start());
  while (LevelInstance.Workers.empty()) Tick();
  const WorkerTask& task = *LevelInstance.Workers[0]->Payload.Task();
  EXPECT_EQ(task.WorkPath, (std::vector<int32_t>{0, 1}));  // the burrow's node is left already
  EXPECT_FLOAT_EQ(task.WorkDest.x, 100);
  EXPECT_EQ(LevelInstance.OverlayEffects.back()->Name, "hh_spawn");
}

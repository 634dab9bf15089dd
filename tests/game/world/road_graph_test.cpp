// The road graph: shortest paths and their tie-breaks, obstacles, blockers,
// the reveal flood and reachability of special sites.
#include "game/world/road_graph.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/game_data.h"
#include "game/world/game_random.h"
#include "game/world/level.h"
#include "support/world_fixture.h"

namespace {

using Path = std::vector<int32_t>;

class RoadGraphTest : public WorldTest {
 protected:
  LevelObject* Road(uint16_t id, std::initializer_list<int32_t> links = {}, uint16_t startSlot = 0) {
    return AddRoad(id, links, startSlot);
  }
  // A worked object of objects.txt record 1 (regular workers) or 2 (type 2).
  LevelObject* Thing(uint16_t id, int32_t record = 1) {
    LevelObject* object = AddObject(id, ClassResource);
    object->ObjID = static_cast<uint16_t>(record);
    return object;
  }
  // A road site leading to a worked object.
  LevelObject* Site(uint16_t id, std::initializer_list<int32_t> links, uint16_t thing, int32_t record = 1) {
    LevelObject* site = Road(id, links);
    site->ObjLink = thing;
    Thing(thing, record);
    return site;
  }
  void Finish() {
    ObjectTable.clear();
    for (int32_t slot : {0, 2}) {
      ObjectRecord r;
      r.id = slot == 0 ? 1 : 2;
      r.workerSlot = slot;
      ObjectTable.push_back(r);
    }
    for (LevelObject* object : LevelInstance.Objects) object->ResolveLinks();
    for (RoadNode* node : LevelInstance.Nodes) {
      const int k = node->Object->ObjID;
      if (k >= 1 && k <= kStartSlotCount) LevelInstance.StartNodes[k - 1] = node;
    }
  }
  LevelObject& Object(uint16_t id) { return *LevelInstance.FindObject(id); }
  int32_t Index(uint16_t id) { return Object(id).Payload.Node()->Index; }
  Path Indexes(std::initializer_list<uint16_t> ids) {
    Path path;
    for (uint16_t id : ids) path.push_back(Index(id));
    return path;
  }
  // The path by both searches, which must agree.
  Path PathTo(int32_t slot, uint16_t id, bool* found = nullptr) {
    Path fast, scan{99};
    const bool ok = FindPath(slot, &Object(id), fast);
    EXPECT_EQ(FindPathByScan(slot, &Object(id), scan), ok);
    EXPECT_EQ(fast, scan);
    if (found) *found = ok;
    return fast;
  }
};

}  // namespace

TEST_F(RoadGraphTest, EqualRoutesGoThroughTheNodeReadFirst) {
  // 1 -> (3 or 2) -> 4: node 2 is read before node 3, whatever the link order.
  Road(1, {3, 2}, 1);
  Road(2, {4});
  Road(3, {4});
  Road(4);
  Finish();
  EXPECT_EQ(PathTo(0, 4), Indexes({4, 2, 1}));
}

TEST_F(RoadGraphTest, AGridRouteIsPinned) {
  // 0 1 2 / 3 4 5 / 6 7 8, linked right and down, start at 0.
  for (uint16_t n = 0; n < 9; ++n) {
    std::vector<int32_t> links;
    if (n % 3 != 2) links.push_back(n + 11);
    if (n < 6) links.push_back(n + 13);
    LevelObject* road = Road(static_cast<uint16_t>(n + 10), {}, n == 0 ? 1 : 0);
    for (size_t k = 0; k < links.size(); ++k) road->Links[k] = links[k];
  }
  Finish();
  EXPECT_EQ(PathTo(0, 18), (Path{8, 5, 2, 1, 0}));
  EXPECT_EQ(PathTo(0, 16), (Path{6, 3, 0}));
  EXPECT_EQ(PathTo(0, 14), (Path{4, 1, 0}));
  EXPECT_EQ(PathTo(0, 10), (Path{0}));  // the start is the target: one node
}

TEST_F(RoadGraphTest, ObstaclesAreSkippedUntilDoneButTargetsAreEntered) {
  // 1 - 2 (boulder site) - 3 ; 1 - 4 - 5 - 6 - 3 ; 3 - 7 (tree site)
  Road(1, {2, 4}, 1);
  Site(2, {3}, 20);
  Road(3, {7});
  Road(4, {5});
  Road(5, {6});
  Road(6, {3});
  Site(7, {}, 21);
  Finish();
  EXPECT_EQ(PathTo(0, 7), Indexes({7, 3, 6, 5, 4, 1}));
  EXPECT_EQ(PathTo(0, 2), Indexes({2, 1}));  // an undone site is itself a target
  Object(20).Set(FlagDone);
  EXPECT_EQ(PathTo(0, 7), Indexes({7, 3, 2, 1}));
  // Cut the long way: with the boulder undone nothing passes.
  Object(20).Unset(FlagDone);
  Object(5).Payload.Node()->Out[0] = nullptr;
  Object(6).Payload.Node()->In[0] = nullptr;
  bool found = true;
  EXPECT_TRUE(PathTo(0, 7, &found).empty());
  EXPECT_FALSE(found);
}

TEST_F(RoadGraphTest, SearchesWithoutAStartOrATargetNodeFail) {
  Road(1, {2}, 1);
  Road(2);
  Thing(9);
  Finish();
  Path path{5};
  for (int32_t slot : {-1, 1, 6}) {
    EXPECT_FALSE(FindPath(slot, &Object(2), path)) << slot;
    EXPECT_TRUE(path.empty());
    EXPECT_EQ(FindPathBlocker(slot, &Object(2)), nullptr);
  }
  EXPECT_FALSE(FindPath(0, &Object(9), path));  // no node
  EXPECT_FALSE(FindPath(0, nullptr, path));
  LevelObject stranger;
  EXPECT_EQ(LevelInstance.FindNode(&stranger), nullptr);
  EXPECT_EQ(LevelInstance.FindNode(&Object(2)), LevelInstance.Nodes[1]);
  EXPECT_EQ(LevelInstance.GetNodePosition(1).x, 2);
  EXPECT_EQ(LevelInstance.GetNodePosition(7).x, 0);  // no such node: the origin
}

TEST_F(RoadGraphTest, TheBlockerIsTheFirstUndoneUnorderedObstacleFromTheStart) {
  // 1 - 2 (queued) - 3 (ordered) - 4 - 5 - 6 (target)
  Road(1, {2}, 1);
  Site(2, {3}, 20);
  Site(3, {4}, 21);
  Site(4, {5}, 22);
  Site(5, {6}, 23);
  Site(6, {}, 24);
  Finish();
  Object(2).Set(FlagQueued);
  Object(21).Set(FlagOrdered);
  EXPECT_EQ(FindPathBlocker(0, &Object(6)), &Object(22));
  Object(22).Set(FlagDone);
  EXPECT_EQ(FindPathBlocker(0, &Object(6)), &Object(23));
  Object(23).Set(FlagOrdered);
  EXPECT_EQ(FindPathBlocker(0, &Object(6)), nullptr);  // the target itself never counts
  Object(4).Payload.Node()->Out[0] = nullptr;
  Object(5).Payload.Node()->In[0] = nullptr;
  EXPECT_EQ(FindPathBlocker(0, &Object(6)), nullptr);  // not reachable at all
}

TEST_F(RoadGraphTest, TheFloodRevealsTheFirstSiteOfEveryBranch) {
  // From 1: branch a: site 2 then site 3 behind it; branch b: site 4 ordered
  // and done, then site 5; branch c: hidden road 6, then site 7.
  Road(1, {2, 4, 6}, 1);
  Site(2, {3}, 20);
  Site(3, {}, 21);
  Site(4, {5}, 22);
  Site(5, {}, 23);
  Road(6, {7});
  Site(7, {}, 24);
  Finish();
  Object(22).Set(FlagOrdered | FlagDone);
  Object(6).Set(FlagHidden);
  Object(20).Dialog = std::make_unique<DialogRecord>(DialogRecord{8, 0, 0, 0, 0, 0, 0});
  RevealFrom(LevelInstance.StartNodes[0]);
  EXPECT_TRUE(Object(20).Has(FlagAvailable | FlagPulsing));
  EXPECT_EQ(Object(20).GetAlpha(), 0);
  EXPECT_FALSE(Object(21).Has(FlagAvailable));  // behind an unordered site
  EXPECT_TRUE(Object(23).Has(FlagAvailable));   // an ordered, done site lets it pass
  EXPECT_FALSE(Object(24).Has(FlagAvailable));  // a hidden road stops it
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, 8);
  EXPECT_TRUE(RevealCandidates.empty());

  // An ordered site that is not done stops the flood too.
  Object(22).Unset(FlagDone);
  Object(23).Unset(FlagAvailable | FlagPulsing);
  RevealFrom(LevelInstance.StartNodes[0]);
  EXPECT_FALSE(Object(23).Has(FlagAvailable));
}

TEST_F(RoadGraphTest, ASpecialSiteIsReachableWithItsTypeAndAPath) {
  // 1 (slot 0) - 2 - 3 (site of a type-2 object); 4 (slot 2) - 5 (obstacle site) - 2
  Road(1, {2}, 1);
  Road(2, {3});
  Site(3, {}, 30, 2);
  Road(4, {5}, 3);
  Site(5, {2}, 31);
  Finish();
  LevelInstance.WorkerTypes = 1;
  RevealFrom(LevelInstance.StartNodes[0]);
  EXPECT_TRUE(Object(30).Has(FlagAvailable));
  EXPECT_FALSE(Object(30).Has(FlagReachable));  // no type-2 workers
  LevelInstance.WorkerTypes = 1 | 4;
  RevealFrom(LevelInstance.StartNodes[0]);
  EXPECT_FALSE(Object(30).Has(FlagReachable));  // their way is blocked
  Object(31).Set(FlagDone);
  RevealFrom(LevelInstance.StartNodes[0]);
  EXPECT_TRUE(Object(30).Has(FlagReachable));
}

// Random road maps with random obstacles: the search by distance finds the
// very paths of the plain scan, for every target.
TEST_F(RoadGraphTest, BothSearchesAgreeOnRandomMaps) {
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    LevelInstance.Clear();
    GameRandom::Seed(seed);
    const int count = 20 + GameRandom::Below(60);
    for (int n = 0; n < count; ++n) {
      const auto id = static_cast<uint16_t>(n + 1);
      std::vector<int32_t> links;
      for (int k = 0; k < 3; ++k) {
        if (GameRandom::Below(3) > 0) links.push_back(1 + GameRandom::Below(count));
      }
      LevelObject* road = Road(id, {}, n == 0 ? 1 : 0);
      for (size_t k = 0; k < links.size(); ++k) road->Links[k] = links[k];
      if (GameRandom::Below(4) == 0) {
        road->ObjLink = 1000 + n;
        LevelObject* thing = Thing(static_cast<uint16_t>(1000 + n));
        if (GameRandom::Below(2) == 0) thing->Set(FlagDone);
      }
    }
    Finish();
    int found = 0;
    for (int n = 1; n <= count; ++n) {
      bool ok = false;
      PathTo(0, static_cast<uint16_t>(n), &ok);
      found += ok ? 1 : 0;
    }
    EXPECT_GT(found, 1);
  }
}

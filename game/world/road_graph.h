#pragma once
// The road graph: every road object of a level is a node, its Links are the
// edges (entered in both directions), start nodes are the workers' homes and
// a road object whose ObjLink names an object is a work site. Shortest paths
// for workers, the object that blocks a path, and the flood that reveals the
// sites reachable from a start node.
#include <cstdint>
#include <vector>

class LevelObject;

constexpr int32_t kUnreached = 1000000;

struct RoadNode {
  int32_t Index = 0;  // position in Level::Nodes (reading order)
  LevelObject* Object = nullptr;
  uint8_t Visited = 0;
  int32_t Distance = kUnreached;  // hops from the search start
  int32_t Cursor = -1;            // neighbour slot being scanned
  int32_t Previous = -1;          // index of the node the path came from
  RoadNode* Out[3] = {};          // the nodes the object's Links name, slot for slot
  RoadNode* In[3] = {};           // the nodes whose Links name this one

  // Slots 0..2 are Out, 3..5 In; null for an empty slot or a negative cursor.
  RoadNode* Neighbour(int slot) const;
  RoadNode* CurrentNeighbour() const { return Neighbour(Cursor); }
};

constexpr int kNeighbourSlots = 6;

// Scratch list of the reveal flood: sites a special worker may reach.
extern std::vector<RoadNode*> RevealCandidates;

// A passable node: its road object leads nowhere, or what it leads to is done.
bool IsPassable(const RoadNode& node);
// The first unvisited node in index order whose distance is below every
// earlier one's; null when none is below kUnreached.
RoadNode* FindNearestUnvisitedNode();
// Shortest passable path from the start node of the slot to the target road
// object's node, target first and start last. False with an empty path when
// there is no start node, no node for the target or no passable path.
bool FindPath(int32_t slot, const LevelObject* target, std::vector<int32_t>& path);
// The same search as a plain linear scan for the nearest node: the reference
// that tests and the benchmark compare FindPath with.
bool FindPathByScan(int32_t slot, const LevelObject* target, std::vector<int32_t>& path);
// The first undone, unordered, unqueued obstacle on the shortest path that
// ignores obstacles, seen from the start end; null when nothing blocks.
LevelObject* FindPathBlocker(int32_t slot, const LevelObject* target);
// Reveals the first unordered site on every branch reachable from the node,
// then marks the special sites whose worker can reach them (FlagReachable).
void RevealFrom(RoadNode* from);
void RevealFlood(RoadNode* node);
void DeleteNodes(std::vector<RoadNode*>& nodes);

#include "game/world/road_graph.h"

#include <algorithm>

#include "game/world/game_data.h"
#include "game/world/level.h"
#include "game/world/level_object.h"

std::vector<RoadNode*> RevealCandidates;

RoadNode* RoadNode::Neighbour(int slot) const {
  if (slot < 0 || slot >= kNeighbourSlots) return nullptr;
  return slot < 3 ? Out[slot] : In[slot - 3];
}

RoadNode* Level::FindNode(const LevelObject* object) const {
  if (!object) return nullptr;
  for (RoadNode* node : Nodes) {
    if (node->Object == object) return node;
  }
  return nullptr;
}

Point Level::GetNodePosition(int32_t index) const {
  if (!IsNodeIndex(index)) return {};
  return Nodes[static_cast<size_t>(index)]->Object->Centre();
}

bool IsPassable(const RoadNode& node) {
  const LevelObject* linked = node.Object ? node.Object->Linked : nullptr;
  return !linked || linked->Has(FlagDone);
}

void DeleteNodes(std::vector<RoadNode*>& nodes) {
  for (RoadNode* node : nodes) delete node;
  nodes.clear();
}

RoadNode* FindNearestUnvisitedNode() {
  RoadNode* nearest = nullptr;
  int32_t bound = kUnreached;
  for (RoadNode* node : LevelInstance.Nodes) {
    if (!node->Visited && node->Distance < bound) {
      nearest = node;
      bound = node->Distance;
    }
  }
  return nearest;
}

namespace {

// The node of a road object: its payload, which the reader made for it.
RoadNode* NodeOf(const LevelObject* object) {
  RoadNode* node = object ? object->Payload.Node() : nullptr;
  return node && node->Object == object ? node : LevelInstance.FindNode(object);
}

RoadNode* StartNode(int32_t slot) {
  return slot >= 0 && slot < kStartSlotCount ? LevelInstance.StartNodes[slot] : nullptr;
}

void ResetSearch(RoadNode* start) {
  for (RoadNode* node : LevelInstance.Nodes) {
    node->Visited = 0;
    node->Previous = -1;
    node->Distance = kUnreached;
    node->Cursor = -1;
  }
  start->Distance = 0;
}

// One expansion: every neighbour in slot order that the search may enter
// gets the distance through cur when that is shorter; a neighbour already at
// that distance keeps its earlier predecessor. Newly reached nodes are added
// to reached when it is given. The slots are read straight from the node, so
// the cursor, which the search leaves at -1, is not walked.
void Expand(RoadNode& cur, const RoadNode* goal, bool obstaclesPass, std::vector<RoadNode*>* reached) {
  const int32_t distance = cur.Distance + 1;
  for (RoadNode* next : {cur.Out[0], cur.Out[1], cur.Out[2], cur.In[0], cur.In[1], cur.In[2]}) {
    if (!next || next->Visited || distance >= next->Distance) continue;
    if (next != goal && !obstaclesPass && !IsPassable(*next)) continue;
    if (reached && next->Distance == kUnreached) reached->push_back(next);
    next->Distance = distance;
    next->Previous = cur.Index;
  }
  cur.Visited = 1;
}

// The goal is tested before a node is expanded, so that a start that is the
// goal gives the one-node path.
bool SearchByScan(RoadNode* start, RoadNode* goal, bool obstaclesPass) {
  ResetSearch(start);
  for (RoadNode* cur = start; cur != goal; cur = FindNearestUnvisitedNode()) {
    if (!cur) return false;
    Expand(*cur, goal, obstaclesPass, nullptr);
  }
  return true;
}

// The scan always expands the unvisited node of the lowest distance, and of
// the lowest index among equals. Taking the nodes one distance at a time,
// each distance in index order, expands them in that very order, so the
// predecessors and paths are the same, for the cost of one sort per distance.
bool SearchByDistance(RoadNode* start, RoadNode* goal, bool obstaclesPass) {
  ResetSearch(start);
  std::vector<RoadNode*> current{start}, next;
  while (!current.empty()) {
    for (RoadNode* cur : current) {
      if (cur == goal) return true;
      Expand(*cur, goal, obstaclesPass, &next);
    }
    const auto byIndex = [](const RoadNode* a, const RoadNode* b) { return a->Index < b->Index; };
    if (!std::is_sorted(next.begin(), next.end(), byIndex)) std::sort(next.begin(), next.end(), byIndex);
    current.swap(next);
    next.clear();
  }
  return false;
}

// Target first, start last.
void BuildPath(const RoadNode* goal, std::vector<int32_t>& path) {
  const std::vector<RoadNode*>& nodes = LevelInstance.Nodes;
  for (const RoadNode* node = goal; node && path.size() <= nodes.size();) {
    path.push_back(node->Index);
    node = LevelInstance.IsNodeIndex(node->Previous) ? nodes[static_cast<size_t>(node->Previous)] : nullptr;
  }
}

using Search = bool (*)(RoadNode* start, RoadNode* goal, bool obstaclesPass);

bool FindPathWith(Search search, int32_t slot, const LevelObject* target, std::vector<int32_t>& path) {
  path.clear();
  RoadNode* start = StartNode(slot);
  RoadNode* goal = NodeOf(target);
  if (!start || !goal || !search(start, goal, false)) return false;
  BuildPath(goal, path);
  return true;
}

}  // namespace

bool FindPath(int32_t slot, const LevelObject* target, std::vector<int32_t>& path) {
  return FindPathWith(SearchByDistance, slot, target, path);
}

bool FindPathByScan(int32_t slot, const LevelObject* target, std::vector<int32_t>& path) {
  return FindPathWith(SearchByScan, slot, target, path);
}

LevelObject* FindPathBlocker(int32_t slot, const LevelObject* target) {
  RoadNode* start = StartNode(slot);
  RoadNode* goal = NodeOf(target);
  if (!start || !goal || !SearchByDistance(start, goal, true)) return nullptr;
  std::vector<int32_t> path;
  BuildPath(goal, path);
  for (auto at = path.rbegin(); at != path.rend(); ++at) {
    const LevelObject* road = LevelInstance.Nodes[static_cast<size_t>(*at)]->Object;
    LevelObject* linked = road->Linked;
    if (road == target || road->Has(FlagQueued) || !linked) continue;
    if (!linked->Has(FlagDone) && !linked->Has(FlagOrdered)) return linked;
  }
  return nullptr;
}

namespace {

// The flood's visit of one node: reveals what it must and says whether the
// flood goes on to the node's neighbours.
bool VisitForReveal(RoadNode& node) {
  node.Visited = 1;
  LevelObject* road = node.Object;
  if (road->Has(FlagHidden)) return false;
  LevelObject* linked = road->Linked;
  if (!linked) return true;
  if (!linked->Has(FlagOrdered)) {
    const ObjectRecord* record = linked->Record.Object();
    const int32_t type = record ? record->workerSlot : 0;
    if (type > 0 && !linked->Has(FlagReachable) && LevelInstance.HasWorkerType(type)) {
      RevealCandidates.push_back(&node);
    }
    if (!linked->Has(FlagPulsing)) {
      road->Reveal();
      linked->Reveal();
    }
    return false;  // the flood does not pass a site nobody was sent to
  }
  return linked->Has(FlagDone);
}

}  // namespace

// Depth first, neighbours in slot order, each node once: the order of a
// recursion, kept on a stack of nodes whose cursors say where they are.
void RevealFlood(RoadNode* root) {
  if (!root || !VisitForReveal(*root)) return;
  std::vector<RoadNode*> stack{root};
  root->Cursor = -1;
  while (!stack.empty()) {
    RoadNode* node = stack.back();
    RoadNode* next = nullptr;
    while (!next && ++node->Cursor < kNeighbourSlots) {
      RoadNode* candidate = node->CurrentNeighbour();
      if (candidate && !candidate->Visited) next = candidate;
    }
    if (!next) {
      node->Cursor = -1;
      stack.pop_back();
    } else if (VisitForReveal(*next)) {
      next->Cursor = -1;
      stack.push_back(next);
    }
  }
}

void RevealFrom(RoadNode* from) {
  if (!from) return;
  for (RoadNode* node : LevelInstance.Nodes) node->Visited = 0;
  RevealCandidates.clear();
  RevealFlood(from);
  std::vector<int32_t> scratch;
  for (RoadNode* candidate : RevealCandidates) {
    LevelObject* site = candidate->Object->Linked;
    const ObjectRecord* record = site ? site->Record.Object() : nullptr;
    if (record && FindPath(record->workerSlot, candidate->Object, scratch)) site->Set(FlagReachable);
  }
  RevealCandidates.clear();
}

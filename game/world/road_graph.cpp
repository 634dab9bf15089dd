#include "game/world/road_graph.h"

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

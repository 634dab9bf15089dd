// Where objects are: rides along link chains, the hit tests of picking and
// the overlap test of view culling.
#include <algorithm>
#include <cmath>
#include <vector>

#include "game/world/game_data.h"
#include "game/world/level.h"
#include "game/world/level_object.h"

Point Level::PositionAlongLinks(const LevelObject* first, float fraction) {
  if (!first) return {};
  std::vector<const LevelObject*>& chain = linkChain_;
  chain.clear();
  for (const LevelObject* o = first; o && std::find(chain.begin(), chain.end(), o) == chain.end(); o = o->Linked) {
    chain.push_back(o);
  }
  float total = 0;
  for (size_t i = 1; i < chain.size(); ++i) {
    total += VectorLength({chain[i]->Box.x - chain[i - 1]->Box.x, chain[i]->Box.y - chain[i - 1]->Box.y});
  }
  const float target = total * fraction;
  float before = 0;
  for (size_t i = 1; i < chain.size(); ++i) {
    const Point a = chain[i - 1]->Centre(), b = chain[i]->Centre();
    const float length = VectorLength({b.x - a.x, b.y - a.y});
    // Two centres at one place add no length and cannot be divided by.
    if (length == 0) continue;
    if (target <= before + length) {
      const float t = (target - before) / length;
      return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    before += length;
  }
  return first->Centre();
}

bool LevelObject::HitTest(const Point& p) const {
  if (Box.hw == 0 || Box.hh == 0) return false;
  const Point q = RotatePointAbout(p, -Box.rotation * kDegreesToRadians, Centre());
  const float dx = (Box.x - q.x) / Box.hw, dy = (Box.y - q.y) / Box.hh;
  return dx * dx + dy * dy < 1;
}

bool LevelObject::HitTestBuilding(const Point& p) const {
  if (Box.hw == 0 || Box.hh == 0) return false;
  const BuildingRecord* record = Record.Building();
  const float o = record ? static_cast<float>(record->indicatorOffset) : 0.0f;
  // An indicator offset equal to the half height leaves no ellipse.
  if (Box.hh - o == 0) return false;
  const float dx = (Box.x - p.x) / (0.75f * Box.hw), dy = (Box.y - 0.5f * o - p.y) / (Box.hh - o);
  return dx * dx + dy * dy < 1;
}


/*
 * Owns heap-allocated level objects in a vector kept in insertion order. Create and Add append,
 * and Remove and DeleteAll delete what they take out. The per-frame passes walk the vector front
 * to back.
 */
#include "game/world/level_object_list.h"

#include <algorithm>
#include <cmath>

#include "game/world/level.h"
#include "game/world/level_object.h"

LevelObject* LevelObjectList::Create(uint16_t id, const std::string& tex, Point pos) {
  auto* object = new LevelObject(tex);
  object->ID = id;
  // A background keeps the full-screen box its texture gave it; only other objects are moved to
  // pos.
  if (!object->Has(FlagBackground)) {
    object->Box.x = std::trunc(pos.x);
    object->Box.y = std::trunc(pos.y);
  }
  items.push_back(object);
  return object;
}

void LevelObjectList::Add(LevelObject* object) {
  if (object) items.push_back(object);
}

LevelObject* LevelObjectList::FindById(uint16_t id) const {
  for (LevelObject* object : items) {
    if (object->ID == id) return object;
  }
  return nullptr;
}

bool LevelObjectList::Remove(LevelObject* object) {
  auto at = std::find(items.begin(), items.end(), object);
  if (at == items.end()) return false;
  items.erase(at);
  // Only a pointer found in the list is deleted, so one the list does not hold is left untouched.
  delete object;
  return true;
}

void LevelObjectList::DeleteAll() {
  // Emptied first, so that nothing a destructor calls sees half-deleted objects.
  std::vector<LevelObject*> doomed;
  doomed.swap(items);
  for (LevelObject* object : doomed) delete object;
}

int LevelObjectList::IndexOf(const LevelObject* object) const {
  auto at = std::find(items.begin(), items.end(), object);
  // The distance from the start is the position: the third object gives 2.
  return at == items.end() ? -1 : static_cast<int>(at - items.begin());
}

void LevelObjectList::Swap(size_t a, size_t b) {
  if (a < items.size() && b < items.size()) std::swap(items[a], items[b]);
}

void LevelObjectList::UpdateAll() {
  const bool workerMode = IsWorkerMode(LevelInstance.GameMode);
  // Indexed, with the size read again each turn, so an object that an Update appends is reached in
  // this same pass.
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i]->MayChangeInUpdate(workerMode)) items[i]->Update();
  }
}

void LevelObjectList::DrawAll(const Rect& view) {
  for (LevelObject* object : items) {
    if (!object->Has(FlagHidden)) object->Draw(0, view);
  }
}

void LevelObjectList::UpdateTexScroll() {
  for (LevelObject* object : items) object->UpdateTexScroll();
}

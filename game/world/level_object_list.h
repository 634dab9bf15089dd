#pragma once
// An owning list of level objects in insertion order; it never holds null.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/geometry.h"

class LevelObject;

class LevelObjectList {
 public:
  LevelObjectList() = default;
  ~LevelObjectList() { DeleteAll(); }
  LevelObjectList(const LevelObjectList&) = delete;
  LevelObjectList& operator=(const LevelObjectList&) = delete;

  // A new object of the texture, appended. Unless the texture made it a
  // background, its centre is pos truncated towards zero.
  LevelObject* Create(uint16_t id, const std::string& tex, Point pos);
  // Takes ownership; null is ignored.
  void Add(LevelObject* object);
  // The first object with the ID, or null.
  LevelObject* FindById(uint16_t id) const;
  // Deletes the object and closes the gap; false (nothing done) when the
  // list does not hold it.
  bool Remove(LevelObject* object);
  void DeleteAll();
  // Forgets every object without deleting it (the static level at exit,
  // when the services their attachments would call are gone).
  void Abandon() { items.clear(); }
  // The position of the object, or -1.
  int IndexOf(const LevelObject* object) const;
  // Exchanges the places of two objects; nothing for a position out of range.
  void Swap(size_t a, size_t b);
  // Update of every object that may change (LevelObject::MayChangeInUpdate),
  // in order; objects appended meanwhile are updated too. Draw pass 0 of
  // every object without FlagHidden. Texture scrolls.
  void UpdateAll();
  void DrawAll(const Rect& view);
  void UpdateTexScroll();

  size_t size() const { return items.size(); }
  bool empty() const { return items.empty(); }
  LevelObject* operator[](size_t i) const { return items[i]; }
  LevelObject* back() const { return items.back(); }
  auto begin() const { return items.begin(); }
  auto end() const { return items.end(); }
  void reserve(size_t n) { items.reserve(n); }

 private:
  std::vector<LevelObject*> items;
};

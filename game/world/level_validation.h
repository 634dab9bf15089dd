#pragma once
// Checks of a level text once it is read, before anything relies on it: the
// values a saved level carries are used as indexes and pointers later, and a
// saved level is a file the player can change.
#include <cstdint>
#include <string>
#include <vector>

#include "game/world/world_host.h"

class Level;

// What a level text holds beyond the Level itself, handed to the controller
// and the screen only once the text is accepted.
struct SavedExtras {
  int32_t stage = 0;  // both 0 unless a saved level named them
  int32_t level = 0;
  QuestCounters counters;
  std::vector<int32_t> trophies;
  std::vector<int32_t> objectives;
  std::vector<int32_t> queue;
};

// Why the level cannot be used, or "" when it can.
std::string ValidateLevel(const Level& level, const SavedExtras& extras);
// A resource name without folders: no "/", "\" or "..".
bool IsBaseName(const std::string& name);

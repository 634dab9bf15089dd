/*
 * Reads the player's progress for the difficulty and the market queue size, and reads the current
 * level for its mode.
 */
#include "game/level/controller_services.h"

#include <algorithm>

#include "game/world/level.h"

bool IsEasyDifficulty() {
  const ProgressRecord* progress = PlayerProgress();
  return progress && (progress->flags & ProgressEasyDifficulty) != 0;
}

// Easy difficulty gets 3. Otherwise the market value is clamped to 0 to 3, and 0 is returned if
// there is no progress or no value.
int32_t MarketQueueCapacity() {
  const ProgressRecord* progress = PlayerProgress();
  if (!progress) return 0;
  if (IsEasyDifficulty()) return 3;
  const int32_t* bought = progress->MarketLevel(1, 1);
  return bought ? std::clamp(*bought, 0, 3) : 0;
}

bool IsWorkerLevel() { return IsWorkerMode(LevelInstance.GameMode); }

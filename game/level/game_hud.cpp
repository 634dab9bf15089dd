/*
 * The neutral HUD's timer reads LevelTime times 1000, clamped to 0..INT32_MAX.
 */
#include "game/level/game_hud.h"

#include <algorithm>

#include "game/world/level.h"

int32_t GameHud::GetLevelTimerValue() const {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{LevelInstance.LevelTime} * 1000, 0, INT32_MAX));
}

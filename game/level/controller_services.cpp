#include "game/level/controller_services.h"

#include <algorithm>

#include "engine/data/empty_strings.h"
#include "game/world/level.h"

const WString& GameText(WStringView key) {
  return StringTable::instance ? StringTable::instance->GetString(key) : EmptyWString;
}

void PlayGameSound(const char* name) { PlaySoundIfAny(name); }

ProgressRecord* PlayerProgress() { return PlayerProfiles::instance ? &PlayerProfiles::instance->progress : nullptr; }

bool IsEasyDifficulty() {
  const ProgressRecord* progress = PlayerProgress();
  return progress && (progress->flags & ProgressEasyDifficulty) != 0;
}

int32_t MarketQueueCapacity() {
  const ProgressRecord* progress = PlayerProgress();
  if (!progress) return 0;
  if (IsEasyDifficulty()) return 3;
  const int32_t* bought = progress->MarketLevel(1, 1);
  return bought ? std::clamp(*bought, 0, 3) : 0;
}

bool IsWorkerLevel() { return IsWorkerMode(LevelInstance.GameMode); }

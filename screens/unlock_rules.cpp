/*
 * Decides what progress opens by reading only the first star of level records, together with the
 * UnlockAll flag for levels, story icons and stages. Each level opens through the one earlier
 * level named by LevelOpener, and each stage opens through level 10 of the stage before it. The
 * market checks level 10 of stage 1 alone.
 */
#include "screens/unlock_rules.h"

#include "engine/data/player_profiles.h"
#include "screens/screen_state.h"

namespace {

constexpr int kBonusLevel = 11;
constexpr int kBonusOpener = 5;

}  // namespace

bool IsLevelWon(const ProgressRecord& progress, int stage, int level) {
  const LevelRecord* record = progress.LevelRec(stage, level);
  // A missing record counts as not won.
  return record && record->stars[0] != 0;
}

int LevelOpener(int level) {
  if (level == kBonusLevel) return kBonusOpener;
  return level > 1 && level <= kLastLevel ? level - 1 : 0;
}

bool IsLevelOpen(const ProgressRecord& progress, int stage, int level) {
  if (stage < 1 || stage > kStageCount || level < 1 || level > kBonusLevel) return false;
  if (level == 1 || UnlockAll) return true;
  // The level itself is checked too, so a won level stays open even when its opener has no winning
  // record.
  return IsLevelWon(progress, stage, LevelOpener(level)) || IsLevelWon(progress, stage, level);
}

bool IsComicIconOpen(const ProgressRecord& progress, int stage, int icon) {
  if (stage < 1 || stage > kStageCount) return false;
  if (icon == 7) return true;
  const bool lastStage = stage == kStageCount;
  // On the last stage, icon 8 follows level 9 and icon 9 takes level 10.
  if (icon == 8) return UnlockAll || IsLevelWon(progress, stage, lastStage ? kLastLevel - 1 : kLastLevel);
  if (icon == 9 && lastStage) return UnlockAll || IsLevelWon(progress, stage, kLastLevel);
  return false;
}

bool IsStageOpen(const ProgressRecord& progress, int stage) {
  if (stage < 1 || stage > kStageCount) return false;
  return stage == 1 || UnlockAll || IsLevelWon(progress, stage - 1, kLastLevel);
}

bool IsMarketUnlocked(const ProgressRecord& progress) { return IsLevelWon(progress, 1, kLastLevel); }

bool IsMarketUnlocked() {
  const PlayerProfiles* profiles = PlayerProfiles::instance;
  return profiles && IsMarketUnlocked(profiles->progress);
}

int Sign(float x) {
  if (x > 0) return 1;
  if (x < 0) return -1;
  return 0;
}

// The six paid bonuses of an objectives level and the 21 achievements.
#include "game/level/controller_services.h"
#include "game/level/game_logic.h"
#include "game/world/game_data.h"
#include "game/world/level.h"

namespace {

constexpr const char* kBonusSounds[kBonusCount] = {"bonus_run_speed", "bonus_work_speed", "bonus_extra_res",
                                                   "bonus_extra_worker", "bonus_extra_res", "bonus_timer_stop"};

bool IsBonus(int32_t bonus) { return bonus >= 0 && bonus < kBonusCount; }

}  // namespace

void GameLogic::ApplyBonus(int32_t bonus) {
  if (!IsBonus(bonus)) return;
  // A bonus restored from a saved level comes back silently.
  const bool restored = state.RestoringTimers;
  if (!restored) PlaySoundIfAny(kBonusSounds[bonus]);
  switch (bonus) {
    case BonusRunSpeed:
      state.RunSpeedBonus = 10.0f;
      break;
    case BonusWorkSpeed:
      state.WorkSpeedFactor = 2.0f;
      break;
    case BonusExtraResources:
      state.ExtraResources = 1;
      break;
    case BonusExtraWorker: {
      // At eight workers the extra one does not come, and so must not leave.
      const int32_t before = LevelInstance.WorkersHired;
      LevelInstance.AddHiredWorkers(1);
      state.ExtraWorkerAdded = LevelInstance.WorkersHired > before;
      ProcessQueue();
      break;
    }
    case BonusAddResources:
      // Its gift was paid when it started; a restored level shows its timer only.
      if (!restored) AddResources(2);
      return;
    case BonusTimerStop:
      state.TimerStopped = true;
      break;
  }
  state.ActiveBonusCount += 1;
  if (state.ActiveBonusCount == 1) {
    for (LevelObject* worker : LevelInstance.Workers) worker->AttachEffect("worker_bonus");
  }
}

void GameLogic::EndBonus(int32_t bonus) {
  if (!IsBonus(bonus)) return;
  switch (bonus) {
    case BonusRunSpeed:
      state.RunSpeedBonus = 0;
      break;
    case BonusWorkSpeed:
      state.WorkSpeedFactor = 1.0f;
      break;
    case BonusExtraResources:
      state.ExtraResources = 0;
      break;
    case BonusExtraWorker:
      state.ExtraWorkerEnded = state.ExtraWorkerAdded;
      state.ExtraWorkerAdded = false;
      break;
    case BonusAddResources:
      return;
    case BonusTimerStop:
      state.TimerStopped = false;
      break;
  }
  state.ActiveBonusCount -= 1;
  if (state.ActiveBonusCount > 0) return;
  state.ActiveBonusCount = 0;
  for (LevelObject* worker : LevelInstance.Workers) worker->DetachEffect(false);
}

void GameLogic::AwardAchievement(int32_t achievement) {
  ProgressRecord* progress = PlayerProgress();
  if (!progress || achievement < 0 || achievement >= kAchievementCount || progress->HasAchievement(achievement)) return;
  Hud().AddTrophy(achievement);
  progress->SetAchievement(achievement);
  progress->Save();
}

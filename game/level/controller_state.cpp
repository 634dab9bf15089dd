/*
 * Puts every field of the controller's state back to its declared default, so each level starts
 * with an empty queue, no remembered sites and no birds.
 */
#include "game/level/controller_state.h"

void ControllerState::Reset() {
  CommandQueue.clear();
  QueueCapacity = 0;
  PendingSite = nullptr;
  RefusedSite = nullptr;
  RefusedClickCount = 0;
  for (int32_t& lost : ResourcesLost) lost = 0;
  HouseBuilding = nullptr;
  YieldBonus = 0;
  AnyWorkerFree = false;
  RestoringTimers = false;
  ExtraWorkerAdded = false;
  ExtraWorkerEnded = false;
  TimerStopped = false;
  ActiveBonusCount = 0;
  ExtraResources = 0;
  RunSpeedBonus = 0;
  WorkSpeedFactor = 1.0f;
  QuestObjectKind = 0;
  Birds.DeleteAll();
}

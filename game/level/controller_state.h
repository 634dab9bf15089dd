#pragma once
// The controller's variables that live beside its record: the command queue,
// the sites it remembers, the economy's extras, the bonus state and the
// birds. One object owned by the controller; every level start puts it back
// to these values, so nothing carries over from one level (or test) to the
// next.
#include <cstdint>
#include <vector>

#include "game/world/level_object_list.h"

class LevelObject;

struct ControllerState {
  // Clicked sites waiting for a worker, in order (not owned). A site is in it
  // exactly when it has FlagQueued.
  std::vector<LevelObject*> CommandQueue;
  // Most sites the queue may hold; 0 is no queue.
  int32_t QueueCapacity = 0;
  // A site kept for a worker that is about to come home.
  LevelObject* PendingSite = nullptr;
  // The target of the last refused site click, and the refusals in a row.
  LevelObject* RefusedSite = nullptr;
  int32_t RefusedClickCount = 0;
  // Income and deliveries that did not fit into the storage, by resource.
  int32_t ResourcesLost[4] = {};
  // Where the free-worker icons stand and deliveries rise: the visible
  // building of the worker kind.
  LevelObject* HouseBuilding = nullptr;
  // Extra units of every delivery (one per storage upgrade).
  int32_t YieldBonus = 0;
  // Some regular worker is free (worked out before the cost indicators).
  bool AnyWorkerFree = false;

  // ---- Bonuses ----
  // Set only while a saved level's timers come back: its bonuses return
  // without their sound and without paying out again. A continued level
  // stays restored until its first click, and a bonus bought before it is new.
  bool RestoringTimers = false;
  bool ExtraWorkerAdded = false;  // the extra-worker bonus raised the worker count
  bool ExtraWorkerEnded = false;  // the extra worker leaves at the next free moment
  bool TimerStopped = false;      // the level timer stands still
  int32_t ActiveBonusCount = 0;   // timed bonuses running
  int32_t ExtraResources = 0;     // 1 while every delivery brings one more
  float RunSpeedBonus = 0;        // added to the walking speed
  float WorkSpeedFactor = 1.0f;   // speed of the work bars

  // The ObjID of the level's quest objects (their picture in the quest panel).
  int32_t QuestObjectKind = 0;

  // The two ambient birds.
  LevelObjectList Birds;

  // Back to the values above; the birds are deleted.
  void Reset();
};

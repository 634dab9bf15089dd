#pragma once
// Everything the world asks of the level controller and the in-game screen.
// The world includes neither: they install one host, which answers for both.
// Without one, a neutral host answers (no messages, no HUD, empty queue), so
// that tools and tests can read and write levels on their own.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/geometry.h"

struct DialogRecord;
class LevelObject;

// The controller's counters saved with the level: those of its secondary
// quest, and the running score.
struct QuestCounters {
  int32_t Collectibles[3] = {};     // kind (its ObjID), total, collected
  int32_t QuestResCollect[4] = {};  // gathered towards QuestRes, by resource
  int32_t QuestObjects[2] = {};     // total, done
  int32_t Score = 0;                // points of the work done so far

  bool operator==(const QuestCounters&) const = default;
};

class WorldHost {
 public:
  virtual ~WorldHost() = default;

  // ---- Clocks and screen ----
  // The App clock of the last tick, ms (App::lastTime).
  virtual uint32_t AppTimeMs() const;
  // The frame time, ms (App::frameMs).
  virtual float FrameMs() const;
  // The renderer's aspect mode is not 4:3.
  virtual bool IsWideScreen() const;

  // ---- In-game screen ----
  virtual void ShowMessage(const DialogRecord&) {}
  // The message showing now, or null.
  virtual const DialogRecord* CurrentMessage() const { return nullptr; }
  virtual void SetObjectives(const std::vector<int32_t>&) {}
  // An achievement waiting for its announcement (the trophy queue).
  virtual void AddTrophy(int32_t) {}
  // Appends the [Upgrade], [Obstacle], [Bonus], [Trophy] and [Objective]
  // sections of the HUD to a saved level.
  virtual void WriteHudState(std::string&) {}
  virtual int32_t GetLevelTimerValue() const { return 0; }
  virtual int32_t GetIncomeTimerValue() const { return 0; }
  // The world is frozen (ModeGame::paused).
  virtual bool Paused() const { return false; }
  virtual bool StartOverlayShown() const { return false; }
  // The dim layer of a character dialog is showing.
  virtual bool MessageDimShown() const { return false; }
  // The HUD's level timer has run out.
  virtual bool LevelTimerFinished() const { return false; }
  // Ms left on the work bar of the object ID; 0 when it ended or there is none.
  virtual int32_t GetWorkTimeLeft(int32_t) const { return 0; }
  virtual void FadeWorkTimer(int32_t) {}

  // ---- Level controller ----
  // The saved command queue, by site IDs in order.
  virtual void RestoreQueue(const std::vector<int32_t>&) {}
  // "CommandQueue=(12,15)\n", nothing for an empty queue.
  virtual void WriteCommandQueue(std::string&) {}
  virtual QuestCounters GetQuestCounters() const { return {}; }
  virtual void SetQuestCounters(const QuestCounters&) {}
  // The object is about to be deleted: drop every pointer to it (hover,
  // selection, queue, pending and refused sites).
  virtual void ForgetObject(const LevelObject*) {}
  // Below 0 while the level runs, 0 when it has ended, then growing.
  virtual float EndTimer() const { return -1.0f; }
  virtual void SetEndTimer(float) {}
  // The ended level counts as lost.
  virtual void SetLost(bool) {}
  // Walking speed of the workers (the level's, without a controller).
  virtual float GetWorkerSpeed() const;
  // Respawn countdowns lose an extra (scale - 1) x frame ms.
  virtual float GetRespawnScale() const { return 1.0f; }
  virtual const LevelObject* HoveredObject() const { return nullptr; }
  virtual void ClearHover() {}
  // The world area in view (x0 left, y0 top, x1 right, y1 bottom) and the
  // camera's pan; without a controller, the logical screen.
  virtual Rect ViewRect() const;
  virtual Point CameraOffset() const { return {}; }
  // Called by the world's drawing before the cost indicators.
  virtual void UpdateWorkerAvailability() {}
  virtual void DrawCostIndicator(LevelObject&) {}
  virtual void DrawQueueBadge(LevelObject&) {}
  // Once per frame, after the texture scrolls.
  virtual void UpdateMarkers() {}
  // A worker reached the object: starts its work bar and sound; the worker
  // animation index, or -1 when the object has no work phase.
  virtual int32_t StartWork(LevelObject&) { return -1; }
  // The work is scored; true when the worker carries a load home.
  virtual bool ScoreWork(LevelObject&) { return false; }
  // A worker came home with the yield of the object.
  virtual void DeliverResources(LevelObject&) {}
  // A worker raised the building stage.
  virtual void CompleteBuilding(LevelObject&) {}
  // A worker came home: the next queued site may take it.
  virtual void ProcessQueue() {}
  virtual void AwardAchievement(int32_t) {}
};

// The installed host, or the neutral one.
WorldHost& GetWorldHost();
// Null puts the neutral host back.
void SetWorldHost(WorldHost* host);

#pragma once
// Everything the world asks of the level controller and the in-game screen.
// The world includes neither: they install one host, which answers for both.
// Without one, a neutral host answers (no messages, no HUD, empty queue), so
// that tools and tests can read and write levels on their own.
#include <cstdint>
#include <string>
#include <vector>

struct DialogRecord;
class LevelObject;

// The controller's counters of the level's secondary quest, saved with it.
struct QuestCounters {
  int32_t Collectibles[3] = {};     // kind (its ObjID), total, collected
  int32_t QuestResCollect[4] = {};  // gathered towards QuestRes, by resource
  int32_t QuestObjects[2] = {};     // total, done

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
};

// The installed host, or the neutral one.
WorldHost& GetWorldHost();
// Null puts the neutral host back.
void SetWorldHost(WorldHost* host);

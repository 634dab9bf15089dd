#pragma once
// A world host for tests: installed for its lifetime, it records what the
// world asks of the controller and the screen, and answers with values the
// test sets.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/world/world_host.h"
#include "game/world/world_records.h"

class RecordingWorldHost : public WorldHost {
 public:
  RecordingWorldHost() { SetWorldHost(this); }
  ~RecordingWorldHost() override { SetWorldHost(nullptr); }
  RecordingWorldHost(const RecordingWorldHost&) = delete;
  RecordingWorldHost& operator=(const RecordingWorldHost&) = delete;

  uint32_t AppTimeMs() const override { return appTime; }
  float FrameMs() const override { return frameMs; }
  bool IsWideScreen() const override { return wide; }

  void ShowMessage(const DialogRecord& record) override { messages.push_back(record); }
  const DialogRecord* CurrentMessage() const override { return currentMessage ? &*currentMessage : nullptr; }
  void SetObjectives(const std::vector<int32_t>& ids) override { objectives = ids; }
  void AddTrophy(int32_t achievement) override { trophies.push_back(achievement); }
  void WriteHudState(std::string& out) override { out += hudState; }
  int32_t GetLevelTimerValue() const override { return levelTimer; }
  int32_t GetIncomeTimerValue() const override { return incomeTimer; }

  void RestoreQueue(const std::vector<int32_t>& ids) override { restoredQueue = ids; }
  void WriteCommandQueue(std::string& out) override { out += commandQueue; }
  QuestCounters GetQuestCounters() const override { return counters; }
  void SetQuestCounters(const QuestCounters& c) override { counters = c; }
  void ForgetObject(const LevelObject* object) override { forgotten.push_back(object); }

  // Answers.
  uint32_t appTime = 100000;
  float frameMs = 16.0f;
  bool wide = true;
  std::optional<DialogRecord> currentMessage;
  std::string hudState;      // appended as it stands by WriteHudState
  std::string commandQueue;  // appended as it stands by WriteCommandQueue
  int32_t levelTimer = 0;
  int32_t incomeTimer = 0;
  QuestCounters counters;

  // Records.
  std::vector<DialogRecord> messages;
  std::vector<int32_t> objectives;
  std::vector<int32_t> trophies;
  std::vector<int32_t> restoredQueue;
  std::vector<const LevelObject*> forgotten;
};

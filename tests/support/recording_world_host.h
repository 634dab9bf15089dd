/*
 * A WorldHost for tests. It installs itself as the world host on construction and sets none on
 * destruction, so destroying any instance leaves no host installed. Queries return public answer
 * fields that the test sets beforehand. Commands either store their arguments in record fields or
 * append a line to calls, which keeps the order of controller and screen requests across all of
 * them. onIndicator and onProcessQueue let a test act at the moment such a request arrives.
 */
#pragma once
// A world host for tests: installed for its lifetime, it records what the
// world asks of the controller and the screen, and answers with values the
// test sets.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/world/level_object.h"
#include "game/world/world_host.h"
#include "game/world/world_records.h"

class RecordingWorldHost : public WorldHost {
 public:
  RecordingWorldHost() { SetWorldHost(this); }
  ~RecordingWorldHost() override { SetWorldHost(nullptr); }
  // Copying is deleted because each instance registers its own address, and a copy's destructor
  // would clear the host the original installed.
  RecordingWorldHost(const RecordingWorldHost&) = delete;
  RecordingWorldHost& operator=(const RecordingWorldHost&) = delete;

  uint32_t AppTimeMs() const override { return appTime; }
  float FrameMs() const override { return frameMs; }
  bool IsWideScreen() const override { return wide; }

  void ShowMessage(const DialogRecord& record) override { messages.push_back(record); }
  // Points into currentMessage, so the pointer goes stale when the test resets or reassigns it. It
  // is null while no message is set.
  const DialogRecord* CurrentMessage() const override { return currentMessage ? &*currentMessage : nullptr; }
  void SetObjectives(const std::vector<int32_t>& ids) override { objectives = ids; }
  void AddTrophy(int32_t achievement) override { trophies.push_back(achievement); }
  // WriteHudState and WriteCommandQueue append rather than replace, so whatever out already holds
  // stays in front.
  void WriteHudState(std::string& out) override { out += hudState; }
  int32_t GetLevelTimerValue() const override { return levelTimer; }
  int32_t GetIncomeTimerValue() const override { return incomeTimer; }

  void RestoreQueue(const std::vector<int32_t>& ids) override { restoredQueue = ids; }
  void WriteCommandQueue(std::string& out) override { out += commandQueue; }
  QuestCounters GetQuestCounters() const override { return counters; }
  void SetQuestCounters(const QuestCounters& c) override { counters = c; }
  void ForgetObject(const LevelObject* object) override { forgotten.push_back(object); }

  bool Paused() const override { return paused; }
  bool StartOverlayShown() const override { return startOverlay; }
  bool MessageDimShown() const override { return messageDim; }
  bool LevelTimerFinished() const override { return levelTimerFinished; }
  // An ID absent from workTimeLeft answers 0.
  int32_t GetWorkTimeLeft(int32_t id) const override {
    auto found = workTimeLeft.find(id);
    return found == workTimeLeft.end() ? 0 : found->second;
  }
  void FadeWorkTimer(int32_t id) override { Note("fade bar", id); }
  float EndTimer() const override { return endTimer; }
  void SetEndTimer(float ms) override { endTimer = ms; }
  void SetLost(bool value) override { lost = value; }
  float GetWorkerSpeed() const override { return workerSpeed; }
  float GetRespawnScale() const override { return respawnScale; }
  const LevelObject* HoveredObject() const override { return hovered; }
  // Forgets the hovered object, so HoveredObject answers null afterwards, and logs the request.
  void ClearHover() override {
    hovered = nullptr;
    calls.push_back("clear hover");
  }
  Rect ViewRect() const override { return viewRect; }
  Point CameraOffset() const override { return cameraOffset; }
  void UpdateWorkerAvailability() override { calls.push_back("worker availability"); }
  // The cost indicator and the badge both log first and then call onIndicator, so anything the
  // test draws comes after the line is in calls.
  void DrawCostIndicator(LevelObject& object) override {
    Note("cost indicator", object.ID);
    if (onIndicator) onIndicator(object);
  }
  void DrawQueueBadge(LevelObject& object) override {
    Note("queue badge", object.ID);
    if (onIndicator) onIndicator(object);
  }
  void UpdateMarkers() override { calls.push_back("markers"); }
  int32_t StartWork(LevelObject& object) override {
    Note("start work", object.ID);
    return startWork;
  }
  bool ScoreWork(LevelObject& object) override {
    Note("score", object.ID);
    return carries;
  }
  void DeliverResources(LevelObject& object) override { Note("deliver", object.ID); }
  void CompleteBuilding(LevelObject& object) override { Note("building", object.ID); }
  // The line is recorded before onProcessQueue runs, so anything the callback causes is logged
  // after "process queue".
  void ProcessQueue() override {
    calls.push_back("process queue");
    if (onProcessQueue) onProcessQueue();
  }
  void AwardAchievement(int32_t n) override { Note("achievement", n); }

  // Answers.
  uint32_t appTime = 100000;
  // PlayTest::Tick also reads frameMs directly to advance GameTime.
  float frameMs = 16.0f;
  bool wide = true;
  std::optional<DialogRecord> currentMessage;
  std::string hudState;      // appended as it stands by WriteHudState
  std::string commandQueue;  // appended as it stands by WriteCommandQueue
  int32_t levelTimer = 0;
  int32_t incomeTimer = 0;
  QuestCounters counters;
  bool paused = false;
  bool startOverlay = false;
  bool messageDim = false;
  bool levelTimerFinished = false;
  std::map<int32_t, int32_t> workTimeLeft;  // by object ID
  // While it stays negative, PlayTest::Tick advances GameTime; SetEndTimer changes it.
  float endTimer = -1.0f;
  bool lost = false;
  float workerSpeed = 20.0f;
  float respawnScale = 1.0f;
  const LevelObject* hovered = nullptr;
  Rect viewRect{-512, 384, 512, -384};  // the 4:3 logical screen
  Point cameraOffset;
  int32_t startWork = -1;  // the work animation StartWork answers
  bool carries = false;    // what ScoreWork answers
  std::function<void(LevelObject&)> onIndicator;  // draws for cost indicators and badges
  std::function<void()> onProcessQueue;

  // Records.
  std::vector<DialogRecord> messages;
  std::vector<int32_t> objectives;
  std::vector<int32_t> trophies;
  std::vector<int32_t> restoredQueue;
  std::vector<const LevelObject*> forgotten;
  // What the world asked of the controller and the screen, in order:
  // "start work 30", "deliver 30", "process queue", ...
  std::vector<std::string> calls;

 private:
  // Formats "<what> <n>": Note("deliver", 30) gives "deliver 30".
  void Note(const char* what, int32_t n) { calls.push_back(std::string(what) + " " + std::to_string(n)); }
};

/*
 * Declares the WorldHost used while a level is played. Every override is a one-line forward to the
 * game logic, either to the logic itself or to its HUD. The first group of methods goes to the
 * HUD, the second to the logic.
 */
#pragma once
// The world's host while a level is played: the controller answers for
// itself, and passes the questions for the in-game screen on to its HUD.
#include "game/world/world_host.h"

class ControllerHost : public WorldHost {
 public:
  void ShowMessage(const DialogRecord& record) override;
  const DialogRecord* CurrentMessage() const override;
  void SetObjectives(const std::vector<int32_t>& ids) override;
  void AddTrophy(int32_t achievement) override;
  void WriteHudState(std::string& out) override;
  int32_t GetLevelTimerValue() const override;
  int32_t GetIncomeTimerValue() const override;
  bool Paused() const override;
  bool StartOverlayShown() const override;
  bool MessageDimShown() const override;
  bool LevelTimerFinished() const override;
  int32_t GetWorkTimeLeft(int32_t objectId) const override;
  void FadeWorkTimer(int32_t objectId) override;

  // From here on every call goes to the game logic rather than its HUD.
  void RestoreQueue(const std::vector<int32_t>& ids) override;
  void WriteCommandQueue(std::string& out) override;
  QuestCounters GetQuestCounters() const override;
  void SetQuestCounters(const QuestCounters& counters) override;
  void ForgetObject(const LevelObject* object) override;
  float EndTimer() const override;
  void SetEndTimer(float ms) override;
  void SetLost(bool lost) override;
  float GetWorkerSpeed() const override;
  float GetRespawnScale() const override;
  const LevelObject* HoveredObject() const override;
  void ClearHover() override;
  Rect ViewRect() const override;
  Point CameraOffset() const override;
  void UpdateWorkerAvailability() override;
  void DrawCostIndicator(LevelObject& object) override;
  void DrawQueueBadge(LevelObject& site) override;
  void UpdateMarkers() override;
  int32_t StartWork(LevelObject& object) override;
  bool ScoreWork(LevelObject& object) override;
  void DeliverResources(LevelObject& object) override;
  void CompleteBuilding(LevelObject& building) override;
  void ProcessQueue() override;
  void AwardAchievement(int32_t achievement) override;
};

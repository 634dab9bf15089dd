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

  void RestoreQueue(const std::vector<int32_t>& ids) override;
  void WriteCommandQueue(std::string& out) override;
  QuestCounters GetQuestCounters() const override;
  void SetQuestCounters(const QuestCounters& counters) override;
  void ForgetObject(const LevelObject* object) override;
};

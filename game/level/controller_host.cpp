#include "game/level/controller_host.h"

#include "game/level/game_logic.h"

namespace {

GameLogic& Logic() { return GameLogicInstance; }
GameHud& Hud() { return GameLogicInstance.Hud(); }

}  // namespace

void ControllerHost::ShowMessage(const DialogRecord& record) { Hud().ShowMessage(record); }
const DialogRecord* ControllerHost::CurrentMessage() const { return Hud().CurrentMessage(); }
void ControllerHost::SetObjectives(const std::vector<int32_t>& ids) { Hud().SetObjectives(ids); }
void ControllerHost::AddTrophy(int32_t achievement) { Hud().AddTrophy(achievement); }
void ControllerHost::WriteHudState(std::string& out) { Hud().WriteHudState(out); }
int32_t ControllerHost::GetLevelTimerValue() const { return Hud().GetLevelTimerValue(); }
int32_t ControllerHost::GetIncomeTimerValue() const { return Hud().GetIncomeTimerValue(); }

void ControllerHost::RestoreQueue(const std::vector<int32_t>& ids) { Logic().RestoreQueue(ids); }
void ControllerHost::WriteCommandQueue(std::string& out) { Logic().WriteCommandQueue(out); }
QuestCounters ControllerHost::GetQuestCounters() const { return Logic().GetQuestCounters(); }
void ControllerHost::SetQuestCounters(const QuestCounters& counters) { Logic().SetQuestCounters(counters); }
void ControllerHost::ForgetObject(const LevelObject* object) { Logic().ForgetObject(object); }

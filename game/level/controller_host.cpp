/*
 * Implements WorldHost for a level in play by forwarding every call to the single
 * GameLogicInstance at the moment of the call. Questions about the screen go to its HUD: messages,
 * objectives, trophies, timers, pause and overlays. Queue, quest, hover, camera and work calls go
 * to the logic itself. The host keeps no state of its own, and the reference parameters are passed
 * on as pointers.
 */
#include "game/level/controller_host.h"

#include "game/level/game_logic.h"

namespace {

// Both helpers look up the global on every call, so the host never caches a pointer.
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
bool ControllerHost::Paused() const { return Hud().IsPaused(); }
bool ControllerHost::StartOverlayShown() const { return Hud().IsStartOverlayVisible(); }
bool ControllerHost::MessageDimShown() const { return Hud().IsMessageDimVisible(); }
bool ControllerHost::LevelTimerFinished() const { return Hud().IsLevelTimerFinished(); }
int32_t ControllerHost::GetWorkTimeLeft(int32_t objectId) const { return Hud().GetWorkTimeLeft(objectId); }
void ControllerHost::FadeWorkTimer(int32_t objectId) { Hud().FadeWorkTimer(objectId); }

void ControllerHost::RestoreQueue(const std::vector<int32_t>& ids) { Logic().RestoreQueue(ids); }
void ControllerHost::WriteCommandQueue(std::string& out) { Logic().WriteCommandQueue(out); }
QuestCounters ControllerHost::GetQuestCounters() const { return Logic().GetQuestCounters(); }
void ControllerHost::SetQuestCounters(const QuestCounters& counters) { Logic().SetQuestCounters(counters); }
void ControllerHost::ForgetObject(const LevelObject* object) { Logic().ForgetObject(object); }
// Reads and writes the logic's fields directly. An end timer of 0 or more makes OnObjectClick
// ignore most clicks, and a positive one makes DrawOverlay dim the world.
float ControllerHost::EndTimer() const { return Logic().EndTimer; }
void ControllerHost::SetEndTimer(float ms) { Logic().EndTimer = ms; }
// A lost level gets the dimming but no fireworks in DrawOverlay.
void ControllerHost::SetLost(bool lost) { Logic().Lost = lost; }
float ControllerHost::GetWorkerSpeed() const { return Logic().GetWorkerSpeed(); }
float ControllerHost::GetRespawnScale() const { return Logic().GetRespawnScale(); }
const LevelObject* ControllerHost::HoveredObject() const { return Logic().HoveredObject; }
void ControllerHost::ClearHover() { Logic().ClearHover(); }
Rect ControllerHost::ViewRect() const { return Logic().ViewRect; }
Point ControllerHost::CameraOffset() const { return Logic().CameraOffset; }
void ControllerHost::UpdateWorkerAvailability() { Logic().UpdateWorkerAvailability(); }
void ControllerHost::DrawCostIndicator(LevelObject& object) { Logic().DrawCostIndicator(&object); }
void ControllerHost::DrawQueueBadge(LevelObject& site) { Logic().DrawQueueBadge(&site); }
void ControllerHost::UpdateMarkers() { Logic().UpdateMarkers(); }
int32_t ControllerHost::StartWork(LevelObject& object) { return Logic().StartWork(&object); }
bool ControllerHost::ScoreWork(LevelObject& object) { return Logic().ScoreWork(&object); }
void ControllerHost::DeliverResources(LevelObject& object) { Logic().DeliverResources(&object); }
void ControllerHost::CompleteBuilding(LevelObject& building) { Logic().CompleteBuilding(&building); }
// Runs the logic's command queue. It does nothing once the extra worker has ended, and otherwise
// may send one queued worker.
void ControllerHost::ProcessQueue() { Logic().ProcessQueue(); }
void ControllerHost::AwardAchievement(int32_t achievement) { Logic().AwardAchievement(achievement); }

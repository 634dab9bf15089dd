/*
 * Gives the game logic a HUD that notes each call it gets, through Note, and keeps the state the
 * logic asks about: the level timer, the bonus, upgrade and work bars, quests, the message and the
 * hint. Frame drives one tick: it sets the app's frame time, updates the level's visuals and the
 * logic, draws, and then steps the bars. The level and bonus timers only step while EndTimer is
 * negative and neither a pause nor the start overlay holds, and nothing steps while messageDim is
 * set. WriteHudState writes the bars, trophies and objectives out, and SaveAndContinue saves the
 * level and enters it again from that save.
 */
#include "support/fake_hud.h"

#include <cmath>

#include "engine/app/app.h"
#include "engine/render/renderer.h"
#include "game/level/game_logic.h"
#include "game/level/hud_state.h"
#include "game/world/game_data.h"
#include "game/world/level.h"

namespace {

// Ids tell the bars apart: upgrade bars take the building's negated ID, work bars ID+10000, and
// bonus bars 0.
std::unique_ptr<GUIProgressBar> NewBar(int id) {
  // Their own stepping is off: the screen (Frame) or the controller drives them.
  return std::make_unique<GUIProgressBar>(id, 0.0f, 0.0f, 10.0f, 2.0f, nullptr, false, true);
}

}  // namespace

// lround rounds halves away from zero: (2.5,-1.5) gives "(3,-2)".
std::string PointText(Point p) {
  return "(" + std::to_string(static_cast<int>(std::lround(p.x))) + "," +
         std::to_string(static_cast<int>(std::lround(p.y))) + ")";
}

// Printable ASCII is kept, and every other UTF-16 unit becomes its decimal code in angle brackets
// (233 gives "<233>"); a surrogate pair gives two codes.
std::string Narrow(const WString& text) {
  std::string out;
  for (char16_t c : text) {
    if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      out += "<" + std::to_string(static_cast<int>(c)) + ">";
    }
  }
  return out;
}

// Each bonus bar starts hidden; a visible bar marks a bonus that is running.
FakeHud::FakeHud() : levelTimer(30, 0, 0, 100, 10, nullptr, false, true) {
  for (int i = 0; i < kBonusCount; ++i) {
    bonusTimers[i] = NewBar(0);
    bonusTimers[i]->visible = false;
  }
}

FakeHud::~FakeHud() = default;

void FakeHud::Frame(float dtMs) {
  // The frame time is set before the logic updates, so the logic's tick sees this dt.
  if (App::instance) App::instance->frameMs = dtMs;
  GameLogic& logic = GameLogicInstance;
  LevelInstance.UpdateVisuals();
  logic.Update();
  Draw();
  // While the message dim is set, no bar steps, work bars included.
  if (messageDim) return;
  if (logic.EndTimer < 0) {
    if (paused || startOverlay) return;
    // The level timer steps only once it is set up and while the logic has not stopped it.
    if (hasLevelTimer && !logic.IsTimerStopped()) levelTimer.Advance(dtMs);
    for (int i = 0; i < kBonusCount; ++i) {
      GUIProgressBar& timer = *bonusTimers[i];
      if (!timer.visible) continue;
      timer.Advance(dtMs);
      // A finished bonus bar is hidden, so EndBonus runs once; hidden bars are skipped on later
      // frames.
      if (!timer.finished) continue;
      timer.visible = false;
      logic.EndBonus(i);
    }
  }
  AdvanceWorkBars(dtMs);
}

void FakeHud::AdvanceWorkBars(float dtMs) {
  // Work bars run in the end phase too, ten times faster.
  for (auto it = workBars.begin(); it != workBars.end();) {
    it->second->Advance(dtMs * GameLogicInstance.GetTimerSpeed());
    it = it->second->finished ? workBars.erase(it) : std::next(it);
  }
}

void FakeHud::Draw() {
  // Without a renderer nothing is drawn, but Frame has already updated the logic.
  if (!Renderer::instance) return;
  Renderer::instance->BeginScene();
  GameLogicInstance.Draw();
  GameLogicInstance.DrawTopEffects();
  Renderer::instance->EndScene();
}

void FakeHud::PrepareHud() {
  Note("PrepareHud");
  // A message that shows stays, so that the next save writes it again.
}

void FakeHud::ResetHud() {
  Note("ResetHud");
  // Clears all HUD state, bonus bars included; ResetLevelHud clears only the world controls.
  hint.reset();
  pointer = nullptr;
  message.reset();
  quests.clear();
  trophies.clear();
  objectives.clear();
  briefingShown = false;
  winTexts.reset();
  resultsShown = 0;
  ClearWorldControls();
  for (auto& timer : bonusTimers) timer->visible = false;
}

void FakeHud::ResetLevelHud() { ClearWorldControls(); }

void FakeHud::SetupLevelTimer(int32_t seconds) {
  Note("SetupLevelTimer " + std::to_string(seconds));
  StartLevelTimer(levelTimer, seconds);
}

void FakeHud::SetLevelTitle(int32_t stage, int32_t level) {
  Note("SetLevelTitle " + std::to_string(stage) + "." + std::to_string(level));
}

void FakeHud::ShowBriefing() {
  Note("ShowBriefing");
  briefingShown = true;
}

void FakeHud::ShowStartOverlay() {
  Note("ShowStartOverlay");
  startOverlay = true;
}

int32_t FakeHud::GetLevelTimerValue() const {
  // Without a level timer, the value comes from GameHud's own answer.
  return hasLevelTimer ? levelTimer.GetTimeLeft() : GameHud::GetLevelTimerValue();
}

bool FakeHud::IsLevelTimerFinished() const { return hasLevelTimer && levelTimer.finished; }

void FakeHud::FlashResourceCounter(int kind, bool spent) {
  Note("FlashResourceCounter " + std::to_string(kind) + (spent ? " spent" : " gained"));
}

void FakeHud::FlashResourceIcon(int kind) { Note("FlashResourceIcon " + std::to_string(kind)); }

void FakeHud::AddQuest(int32_t what, int32_t target, int32_t current) {
  // Count starts at 0 and is then set through UpdateQuestProgress. With duplicate what values,
  // every matching quest is updated.
  quests.push_back(Quest{what, target, 0});
  UpdateQuestProgress(what, current);
}

void FakeHud::UpdateQuestProgress(int32_t what, int32_t count) {
  for (Quest& quest : quests) {
    if (quest.what == what) quest.count = count;
  }
}

void FakeHud::AddUpgradeControls(const LevelObject& building) {
  // A second call for the same building replaces its bar and resets its arrow to a default Arrow.
  auto timer = NewBar(-building.ID);
  timer->visible = false;
  upgradeTimers[building.ID] = std::move(timer);
  arrows[building.ID] = Arrow();
}

GUIProgressBar* FakeHud::FindUpgradeTimer(int32_t objectId) {
  auto found = upgradeTimers.find(objectId);
  return found == upgradeTimers.end() ? nullptr : found->second.get();
}

void FakeHud::StartUpgradeTimer(int32_t objectId, int32_t seconds) {
  GUIProgressBar* timer = FindUpgradeTimer(objectId);
  if (!timer) return;
  Note("StartUpgradeTimer " + std::to_string(objectId) + " " + std::to_string(seconds));
  timer->visible = true;
  // Duration in ms is the scale times seconds times 1000, truncated. Example: scale 0.5 and 30 s
  // give 15000.
  timer->Start(TruncateToInt(GameLogicInstance.GetUpgradeTimeScale() * static_cast<float>(seconds) * 1000.0f), 0, 1);
}

void FakeHud::FadeUpgradeTimer(int32_t objectId) {
  if (FindUpgradeTimer(objectId)) Note("FadeUpgradeTimer " + std::to_string(objectId));
}

// An unknown object counts as done; AllUpgradeTimersDone is true when no bars exist.
bool FakeHud::IsUpgradeTimerDone(int32_t objectId) const {
  auto found = upgradeTimers.find(objectId);
  return found == upgradeTimers.end() || found->second->finished;
}

bool FakeHud::AllUpgradeTimersDone() const {
  for (const auto& [id, timer] : upgradeTimers) {
    if (!timer->finished) return false;
  }
  return true;
}

void FakeHud::SetUpgradeArrow(int32_t objectId, bool visible, bool enabled) {
  auto found = arrows.find(objectId);
  // Only buildings registered through AddUpgradeControls take an arrow; other IDs are ignored.
  if (found != arrows.end()) found->second = Arrow{visible, enabled};
}

GUIProgressBar* FakeHud::ShowWorkProgress(int32_t objectId, int32_t seconds, Point at) {
  Note("ShowWorkProgress " + std::to_string(objectId) + " " + std::to_string(seconds) + " " + PointText(at));
  // Replaces any bar already running for the object. The returned pointer is owned by workBars and
  // dies when the bar finishes or the world controls are cleared.
  auto bar = NewBar(objectId + 10000);
  bar->Start(TruncateToInt(GameLogicInstance.GetWorkTimeScale() * static_cast<float>(seconds) * 1000.0f), 0, 1);
  GUIProgressBar* shown = bar.get();
  workBars[objectId] = std::move(bar);
  return shown;
}

int32_t FakeHud::GetWorkTimeLeft(int32_t objectId) const {
  auto found = workBars.find(objectId);
  // Object 0 always has 0 time left.
  return objectId == 0 || found == workBars.end() ? 0 : found->second->GetTimeLeft();
}

void FakeHud::FadeWorkTimer(int32_t objectId) { Note("FadeWorkTimer " + std::to_string(objectId)); }

void FakeHud::ShowFloatingText(const WString& text, Point at) {
  Note("ShowFloatingText " + Narrow(text) + " " + PointText(at));
}

void FakeHud::ShowResourceGain(int32_t amount, int kind, Point at) {
  Note("ShowResourceGain " + std::to_string(amount) + " " + std::to_string(kind) + " " + PointText(at));
}

void FakeHud::ShowScorePopup(int32_t points, Point at) {
  Note("ShowScorePopup " + std::to_string(points) + " " + PointText(at));
}

void FakeHud::ShowCommandIcon(bool ok, Point at, int32_t objectId) {
  Note(std::string("ShowCommandIcon ") + (ok ? "ok " : "no ") + std::to_string(objectId) + " " + PointText(at));
}

void FakeHud::PointAt(const LevelObject* target) {
  pointer = target;
  Note("PointAt " + (target ? std::to_string(target->ID) : std::string("none")));
}

void FakeHud::ClearWorldControls() {
  upgradeTimers.clear();
  arrows.clear();
  workBars.clear();
}

void FakeHud::ShowHint(const WString& text, const ObjectBox& anchor) {
  hint = text;
  hintAnchor = anchor;
}

void FakeHud::HideHint() { hint.reset(); }

void FakeHud::ShowMessage(const DialogRecord& record) {
  Note("ShowMessage " + std::to_string(record.text));
  message = record;
  // The arrow shows only when the message's target exists in the level.
  messageArrow = LevelInstance.FindObject(record.target) != nullptr;
}

void FakeHud::HideMessage() {
  Note("HideMessage");
  message.reset();
  messageArrow = false;
}

void FakeHud::HideMessageArrowFor(int32_t objectId) {
  if (message && message->target == objectId) messageArrow = false;
}

void FakeHud::ActivateBonus(int bonus) {
  GUIProgressBar* timer = FindBonusTimer(bonus);
  if (!timer) return;
  Note("ActivateBonus " + std::to_string(bonus));
  // FindBonusTimer has already checked the range, so indexing BonusTimes stays within
  // 0..kBonusCount-1.
  const int32_t seconds = BonusTimes[bonus];
  // A bonus with no duration applies at once and leaves its bar hidden.
  if (seconds == 0) {
    GameLogicInstance.ApplyBonus(bonus);
    return;
  }
  // The bar restarts in either case. If the bonus was already running, achievement 11 is awarded
  // instead of applying the bonus again.
  timer->Start(seconds * 1000, 0, -1);
  if (timer->visible) {
    GameLogicInstance.AwardAchievement(11);
    return;
  }
  timer->visible = true;
  GameLogicInstance.ApplyBonus(bonus);
}

GUIProgressBar* FakeHud::FindBonusTimer(int bonus) {
  return bonus >= 0 && bonus < kBonusCount ? bonusTimers[bonus].get() : nullptr;
}

void FakeHud::ShowWinTexts(int32_t starValue, const WString& crystalText, const WString& questText,
                           const WString& scoreText, int32_t points) {
  winTexts = WinTexts{starValue, crystalText, questText, scoreText, points};
}

void FakeHud::ShowResults() {
  Note("ShowResults");
  ++resultsShown;
}

void FakeHud::WriteHudState(std::string& out) {
  SavedHudState state;
  for (const auto& [id, timer] : upgradeTimers) state.upgrades.push_back({id, timer.get()});
  for (const auto& [id, bar] : workBars) state.workBars.push_back({id, bar.get()});
  // Every bonus bar is written, hidden ones included.
  for (int i = 0; i < kBonusCount; ++i) state.bonuses.push_back({i, bonusTimers[i].get()});
  state.trophies.assign(trophies.begin(), trophies.end());
  state.objectives = objectives;
  state.Write(out);
}

// Order matters: save, reset, set ResumeSavedGame, then Enter, which must leave the level restored
// or false is returned. Clearing startOverlay lets Frame step the timers again before BeginPlay
// starts the level.
bool SaveAndContinue(FakeHud& hud) {
  GameLogic& logic = GameLogicInstance;
  logic.SaveGame();
  logic.Reset();
  logic.ResumeSavedGame = true;
  logic.Enter();
  if (LevelInstance.GameState != GameStateRestored) return false;
  hud.startOverlay = false;
  logic.BeginPlay();
  return true;
}

#pragma once
// The level controller: one static object for the whole run. The in-game
// screen drives it (enter, one update per frame, draw, the input no control
// claimed); the world holds the map, the controller the play around it: the
// level's end and result, the hovered and selected object, the secondary
// quest's counters, clicks turned into work, the economy and upgrades,
// bonuses, achievements, hints and markers, the level's preparation, the
// weather, fireworks and birds. While a HUD is attached, the controller
// answers the world's questions as its host (controller_host.h).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/wstring.h"
#include "engine/render/geometry.h"
#include "game/level/controller_state.h"
#include "game/level/game_hud.h"
#include "game/level/level_result.h"
#include "game/world/level.h"
#include "game/world/particle_effect.h"
#include "game/world/world_host.h"

class GUIProgressBar;
class LevelObject;
class Renderer;
struct BuildingRecord;
struct ObjectRecord;

// The state of the selected site.
enum SiteState : int32_t {
  SiteReady = 0,            // a free worker of the needed type, open and affordable
  SiteUnavailable = 1,      // not open yet: the way is blocked
  SiteUnaffordable = 2,     // the resources do not cover the cost
  SiteNeedsWorkerType = 4,  // the needed worker type is not in the level yet
  SiteNoWorker = 8,         // nothing selected, no target record, or no free worker
};

// The bonuses the HUD's buttons start.
enum BonusId : int32_t {
  BonusRunSpeed = 0,
  BonusWorkSpeed = 1,
  BonusExtraResources = 2,
  BonusExtraWorker = 3,
  BonusAddResources = 4,
  BonusTimerStop = 5,
};

// What follows a building stage: the construction object (its ObjLink) and
// the next stage (the construction's ObjLink) with its record. A building
// has a next stage exactly when the record is there.
struct NextStage {
  LevelObject* construction = nullptr;
  LevelObject* next = nullptr;
  const BuildingRecord* record = nullptr;
  explicit operator bool() const { return record != nullptr; }
};
NextStage FindNextStage(const LevelObject* building);
// An upgrade's next stage comes up, and its old stage goes, in its last two
// seconds.
constexpr int kUpgradeSwapBeforeEndMs = 2000;
// The plot a worker raises the building from, or null.
const LevelObject* FindPlotOf(const LevelObject* building);
// The extra units per delivery that a storage stage gives while it stands,
// as play adds them up: the chain's first stage gives its ObjID mod 10 when
// the level starts with it standing, one more once a worker raised it from a
// plot, and every upgrade since adds one.
int32_t StorageYieldBonus(const LevelObject* stage);

// The ObjectRecord a site's target is worked by, or null (a building linked
// straight to a site has none).
const ObjectRecord* WorkRecord(const LevelObject* target);
// The stock holds the cost of one resource kind, or of every kind (a cost
// of 0 is always covered). Inline: the cost indicators ask it for every
// resource of every open site in every frame.
inline bool StockCovers(int kind, int32_t cost) { return cost <= 0 || LevelInstance.Resources[kind] >= cost; }
bool StockCovers(const int32_t (&cost)[4]);
// The stock covers the cost of the object's work (one without a record
// costs nothing).
bool CanAfford(const LevelObject* object);
// The inline icon of a resource kind in texts.
char16_t ResourceGlyph(int kind);
// The selection marker's colour (ARGB) over a work target: violet when it
// is free, green when the stock covers its cost, else from red towards
// yellow by the covered share; dimmed when no worker can go.
uint32_t IndicatorColour(bool free, float share, bool workerGoes);

class GameLogic {
 public:
  GameLogic() = default;
  ~GameLogic();
  GameLogic(const GameLogic&) = delete;
  GameLogic& operator=(const GameLogic&) = delete;

  // The screen that shows the level; null puts the neutral HUD back. While a
  // HUD is attached the controller is the world's host.
  void Attach(GameHud* hud);
  GameHud& Hud() const { return hud_ ? *hud_ : neutralHud_; }

  // ---- Level flow ----
  // Loads and starts the level of StageNum and LevelNum, or the player's
  // saved level; one that cannot start sends the player to the main menu.
  void Enter();
  bool LoadLevel();
  bool StartLevel();
  bool RestartLevel();
  // Writes the running level as the player's saved level (not once its
  // result is computed).
  void SaveGame();
  // Before every load and when the screen is released: the level is emptied.
  void Reset();
  // Once per frame of the in-game screen.
  void Update();
  void MaybeTick();
  // The world with its overlay and the world-attached controls.
  void Draw();
  // The effects over the HUD.
  void DrawTopEffects();
  // The object under the pointer becomes the hovered one; true when it
  // changed to an object. Under the HUD nothing is hovered.
  bool PickObject(Point screen);
  // The topmost object of the world that a click at the screen point would
  // take, whatever lies over it on the screen; null when none.
  LevelObject* ObjectAt(Point screen) const;
  // A press in the world: a click on the object under the press's own
  // point (the hover that the frames pick may lag behind a move that came
  // with the press), in every phase.
  void OnMouseDown();
  // The second press of a double click whose first was the world's: a click
  // only on another object than the first press's, so that it never undoes
  // or repeats what the first did (two fast clicks on two targets take both).
  void OnSecondPress();
  void OnMouseUp() {}
  // The time-scale keys of the cheat mode.
  void OnKey(int key);
  // The cheat words "res", "win", "loose" and "trophy".
  void CheatWords(int character);
  // The first click after the start overlay.
  void BeginPlay();
  void OnBriefingClosed();
  // The view of the world; true when it changed the transforms.
  bool SetupCamera();

  // ---- Level end and results ----
  // Every frame while the level runs: ends it when its condition holds.
  void CheckLevelEnd();
  // The goal of an objectives or quest level.
  bool IsLevelGoalReached() const;
  // Every frame once the level has ended: waits for the workers and
  // upgrades, computes the result once, then opens the result dialogs.
  void UpdateLevelEnd();
  // Forces the result of the next level-end check; returns it.
  int32_t SetResult(int32_t result);
  // The facts the level's result is judged by, as they stand now.
  LevelEndFacts EndFacts() const;

  // ---- Clicks, workers and the command queue ----
  // A click on an object (null: on nothing).
  void OnObjectClick(LevelObject* object);
  // Sends a free worker to the selected site.
  void SendWorker();
  // A worker of the type that is not busy, or null (achievement 18).
  LevelObject* FindFreeWorker(int32_t type);
  bool AllWorkersIdle() const;
  int32_t CountFreeWorkers() const;
  void UpdateWorkerAvailability();
  // A regular worker is one step from home.
  bool IsWorkerArriving() const;
  // The extra worker's bonus ended: one regular worker leaves.
  void ReleaseExtraWorker();
  // A worker reached the object: the work bar and sound; the worker's work
  // animation, or -1 when the object needs no work time.
  int32_t StartWork(LevelObject* object);
  void StartWorkSound(LevelObject* object);
  // An object that can supply the resource, or null.
  LevelObject* FindResourceSource(int kind) const;
  // Sets SelectedSiteState for SelectedSite.
  void CheckSiteState();
  // At most one queued site is dispatched.
  void ProcessQueue();
  void ClearQueue();
  // The saved queue, by site IDs in order (the level text's CommandQueue).
  void RestoreQueue(const std::vector<int32_t>& ids);
  // "CommandQueue=(12,15)\n"; nothing for an empty queue.
  void WriteCommandQueue(std::string& out) const;

  // ---- Resources, income and upgrades ----
  bool PayCost(LevelObject* object);
  // Adds n of every resource (capped; nothing counts as lost).
  void AddResources(int32_t n);
  // The end of an income period.
  void CollectIncome();
  // A worker is home with the yield of the object (null does nothing).
  void DeliverResources(LevelObject* object);
  // The work on the object completed; true when the worker carries a load.
  bool ScoreWork(LevelObject* object);
  void StartUpgrade(LevelObject* building);
  // Every frame of an objectives or quest level.
  void Tick();
  // A building raised by a worker.
  void CompleteBuilding(LevelObject* building);
  void UpdateUpgradeArrows();
  // Market help at a level's start.
  void AddStartingHelp(int kind, int32_t amount);

  // ---- Bonuses and achievements ----
  void ApplyBonus(int32_t bonus);
  void EndBonus(int32_t bonus);
  // Sets the achievement's bit once, queues its announcement and saves.
  void AwardAchievement(int32_t achievement);

  // ---- Hints and markers ----
  // Builds and shows the hint of the hovered object; selects its site.
  void UpdateHint(LevelObject* object);
  void ClearHover();
  // The selection marker over an open work target, tinted by its cost.
  void DrawCostIndicator(LevelObject* object);
  // The position number and marker of a queued site.
  void DrawQueueBadge(LevelObject* site);
  void UpdateMarkers();

  // ---- Preparation and ambience ----
  void PrepareLevel();
  void DrawOverlay();
  // An effect over the HUD at a screen point.
  void AddTopEffect(const std::string& name, Point screen);
  void SpawnBird(int slot);
  void MoveBirds();

  // ---- Speeds and scales ----
  // The work bars' speed: 10 in the end phase, else the work-speed bonus.
  float GetTimerSpeed() const;
  float GetWorkerSpeed() const;
  float GetWorkTimeScale() const { return WorkTimeScale; }
  float GetUpgradeTimeScale() const { return UpgradeTimeScale; }
  float GetRespawnScale() const { return RespawnScale; }
  float GetIncomeTimeScale() const { return IncomeTimeScale; }
  bool IsTimerStopped() const { return state.TimerStopped; }
  bool AllUpgradeTimersIdle() const { return Hud().AllUpgradeTimersDone(); }

  // ---- For the world ----
  QuestCounters GetQuestCounters() const;
  void SetQuestCounters(const QuestCounters& counters);
  // The object is about to be deleted: every pointer to it is dropped.
  void ForgetObject(const LevelObject* object);
  // The App's frame time and clock (0 without an App).
  static float FrameMs();
  static uint32_t AppTimeMs();

  // ---- The record ----
  float EndTimer = -1;  // ms: -1 while the level runs, 0 while the end waits, then growing
  int32_t Score = 0;    // work done in this level
  LevelObject* HoveredObject = nullptr;  // under the pointer as the last frame or press found it
  LevelObject* PressedObject = nullptr;  // what the last press in the world was on
  LevelObject* SelectedSite = nullptr;   // the site whose state was last computed
  int32_t SelectedSiteState = SiteReady;
  bool ResultShown = false;     // the result dialogs opened, or the screen leaves with a fade
  bool ResultComputed = false;  // the level's result was computed
  bool ResultForced = false;    // ForcedResult decides the level
  bool TrophyCheat = false;     // the typed word "trophy"
  bool Lost = false;            // the ended level counts as lost
  bool ResumeSavedGame = false;  // the next load reads the player's saved level
  int32_t ForcedResult = LevelNone;
  int32_t Collectibles[3] = {};     // kind (its ObjID), total, collected
  int32_t QuestResCollect[4] = {};  // gathered towards QuestRes, by resource
  int32_t QuestObjects[2] = {};     // total, done
  float WorkerSpeedScale = 1.0f;
  float WorkTimeScale = 1.0f;
  float UpgradeTimeScale = 1.0f;
  float RespawnScale = 1.0f;
  float IncomeTimeScale = 1.0f;
  Point CameraOffset;
  float CameraScale = 0;          // the view shows (1 + scale) times the logical screen
  uint32_t LastFireworkTime = 0;  // App time of the last end-phase firework
  ParticleEffectList WeatherEffects;
  ParticleEffectList EndEffects;
  ParticleEffectList TopEffects;
  Rect ViewRect;  // x0 left, y0 top, x1 right, y1 bottom

  ControllerState state;

 private:
  // Flow.
  void ResetPlayState();
  void AbandonLevel();
  void StartWeather();
  // Level end.
  bool IsLevelQuestDone() const;
  void ComputeResult();
  void AwardStageAchievements();
  // Clicks.
  // A press reaches the world: not in a pause but for the start line's; in
  // the end phase it hurries the end on.
  bool WorldTakesPress();
  // What is under the pointer as the press is handled, now hovered.
  LevelObject* ObjectUnderPress();
  void CatchInMiniGame(LevelObject* object);
  void Collect(LevelObject* collectible);
  void ClickBuilding(LevelObject* building);
  void ClickSite(LevelObject* site);
  // wasQueued: the site was in the queue before the click.
  void RefuseSite(LevelObject* site, LevelObject* target, bool wasQueued);
  // Lists "%d%c" of every missing amount and flashes its icon; source is the
  // first place that supplies a missing resource.
  WString MissingResources(const int32_t (&cost)[4], LevelObject*& source);
  // Queue.
  bool QueueHasRoom() const;
  void Enqueue(LevelObject* site);
  void Unqueue(LevelObject* site);
  // The kept click of the selected site would only be kept again: its worker
  // is still on the last step home (the site's state is computed).
  bool PendingClickWaits(const LevelObject& site) const;
  // Economy and upgrades.
  Point HomePoint() const;
  void AddCapped(int kind, int32_t amount, bool countLost);
  // What one delivery of the record brings of a resource: its yield, the
  // bonus's one more and the storage shed's, held to what 32 bits hold.
  int32_t DeliveryAmount(const ObjectRecord& record, int kind) const;
  // Counts a gain towards the level's quest of that resource.
  void CountForQuest(int kind, int32_t amount);
  // One more of a quest's count (a quest object done, a target caught, a
  // collectible collected), shown on the quest panel's entry; a count a
  // saved level gave at the most stays there.
  void CountQuestStep(int32_t& count, int32_t entry);
  void TestFullStorage();
  void UpdateIncomeCounters();
  void AdvanceUpgrade(LevelObject* building);
  void CompleteUpgrade(LevelObject* building, const NextStage& stage, GUIProgressBar* timer);
  void ApplyStageKind(LevelObject* stage, int32_t kind, int64_t amount, int32_t value);
  void FinishStageObjective(LevelObject* stage, bool withSound);
  // Hints.
  WString SiteHintText(const LevelObject* target, const ObjectRecord& record) const;
  WString BuildingHintText(const LevelObject* building) const;
  float CostShare(const LevelObject& object) const;
  // Preparation and ambience.
  void ScanObjects(bool restored);
  void ResetBonusState();
  void FillQuestPanel();
  void RestoreTimers();
  // A restored bar shows as play left it: the fade it came up with has run
  // as long as the bar has, and a bar that play had begun to fade out in its
  // last moments (a work in its finishing, an upgrade whose next stage has
  // come up, a bonus in its last half second) fades from where its time
  // crossed into them, a frame behind as in play.
  void ShowBarAsSaved(GUIProgressBar& bar, const LevelTimer& saved);
  // Every object of a restored level shows, from its first frame, what play
  // showed when it was saved: the alpha its saved state means, and a goal's
  // pennant only while the goal's work has not ended.
  void ShowAsSaved();
  // The work on a goal has come to its end, which took the goal's pennant
  // off, while the object stays a goal until its goods are home: it is in
  // its last moments or done (its goods on their way home), or it is
  // worked without a work phase (busy, with no work bar).
  bool GoalWorkEnded(const LevelObject& goal) const;
  void DrawEndDimming(Renderer& renderer);
  void LaunchFireworks(Renderer& renderer);

  GameHud* hud_ = nullptr;
  static inline GameHud neutralHud_;
};

extern GameLogic GameLogicInstance;

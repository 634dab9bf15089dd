#pragma once
// Everything the level controller asks of the in-game screen: its state, the
// level's life on screen, the timers, counters, world-attached pop-ups,
// hints, messages, bonuses, results and the HUD's part of a saved level. The
// in-game screen implements it; without one, this neutral HUD answers (no
// timers, nothing shown), so that tools, benchmarks and fuzzing can drive a
// level on its own.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/wstring.h"
#include "engine/render/geometry.h"

class GUIProgressBar;
class LevelObject;
struct DialogRecord;
struct ObjectBox;

// A timed bonus's timer fades out over its last half second.
constexpr int32_t kBonusEndFadeMs = 500;

class GameHud {
 public:
  virtual ~GameHud() = default;

  // ---- Screen state the controller reads ----
  // The world is frozen (a switch, a dialog, the start overlay, focus lost).
  virtual bool IsPaused() const { return false; }
  virtual bool IsStartOverlayVisible() const { return false; }
  // A character dialog dims the screen; the world and its clicks wait.
  virtual bool IsMessageDimVisible() const { return false; }
  // What the HUD shows at this screen point takes the pointer: the world
  // picks nothing there (no hover, no hint, no click).
  virtual bool TakesPointer(Point /*screen*/) const { return false; }

  // ---- The level's life on screen ----
  // At every level start. A message that is showing stays, so that the next
  // save writes it again.
  virtual void PrepareHud() {}
  // Before every level load: hides every pop-up and dialog and empties the
  // trophy queue, so that no announcement of another level is shown.
  virtual void ResetHud() {}
  virtual void ResetLevelHud() {}
  // Starts the level timer full, or at the Level's LevelTimeCur for a saved
  // level (where 0 means the timer had run out: it starts finished, never
  // full), and the income timer at PeriodTimeCur.
  virtual void SetupLevelTimer(int32_t /*seconds*/) {}
  virtual void SetLevelTitle(int32_t /*stage*/, int32_t /*level*/) {}
  virtual void SetBriefing(const WString& /*text*/) {}
  virtual void ShowBriefing() {}
  virtual void ShowStartOverlay() {}
  // The briefing's pictures of the level's objectives (a new level).
  virtual void CollectObjectives() {}
  // Behind the briefing: the textures of every picture the HUD can show in
  // play (its dialogs, messages and pop-ups, and the pictures they are
  // given), so that no frame of play stops to decode one.
  virtual void LoadPictures() {}
  // A level that cannot start: straight to the main menu, without a fade.
  virtual void LeaveToMainMenu() {}
  // A short text over the screen (the cheat words).
  virtual void ShowInfo(const WString& /*text*/) {}

  // ---- Level and income timers ----
  // Ms left on the level timer; without a timer, the full time (so that a
  // save never writes 0, which means a timer that ran out).
  virtual int32_t GetLevelTimerValue() const;
  virtual bool IsLevelTimerFinished() const { return false; }
  // Ms elapsed in the income period.
  virtual int32_t GetIncomeTimerValue() const { return 0; }

  // ---- Counters and the quest panel ----
  // The resource counter shows "%d", the income counter "+%d", the counter of
  // resources lost to a full storage "%d".
  virtual void SetResourceCounter(int /*kind*/, int32_t /*value*/) {}
  virtual void SetIncomeCounter(int /*kind*/, int32_t /*value*/) {}
  virtual void SetLostCounter(int /*kind*/, int32_t /*value*/) {}
  virtual void FlashResourceCounter(int /*kind*/, bool /*spent*/) {}
  virtual void FlashResourceIcon(int /*kind*/) {}
  virtual void SetScore(int32_t /*score*/) {}
  // what: a resource kind 0..3, or minus the ObjID of a collectible or a
  // quest object.
  virtual void AddQuest(int32_t /*what*/, int32_t /*target*/, int32_t /*current*/) {}
  virtual void UpdateQuestProgress(int32_t /*what*/, int32_t /*count*/) {}

  // ---- World-attached pop-ups (world coordinates) ----
  // The upgrade timer bar and arrow of a building that has a next stage.
  virtual void AddUpgradeControls(const LevelObject& /*building*/) {}
  virtual GUIProgressBar* FindUpgradeTimer(int32_t /*objectId*/) { return nullptr; }
  virtual void StartUpgradeTimer(int32_t /*objectId*/, int32_t /*seconds*/) {}
  virtual void FadeUpgradeTimer(int32_t /*objectId*/) {}
  // True when the building has no timer or its timer has finished.
  virtual bool IsUpgradeTimerDone(int32_t /*objectId*/) const { return true; }
  virtual bool AllUpgradeTimersDone() const { return true; }
  // Nothing for a building without an arrow.
  virtual void SetUpgradeArrow(int32_t /*objectId*/, bool /*visible*/, bool /*enabled*/) {}
  // A work bar over an object, counting up; the caller may advance it.
  virtual GUIProgressBar* ShowWorkProgress(int32_t /*objectId*/, int32_t /*seconds*/, Point /*at*/) { return nullptr; }
  // Ms left on the object's work bar; 0 when it finished or there is none.
  virtual int32_t GetWorkTimeLeft(int32_t /*objectId*/) const { return 0; }
  virtual void FadeWorkTimer(int32_t /*objectId*/) {}
  virtual void ShowFloatingText(const WString& /*text*/, Point /*at*/) {}
  // A rising "+%d" and the resource's glyph.
  virtual void ShowResourceGain(int32_t /*amount*/, int /*kind*/, Point /*at*/) {}
  virtual void ShowScorePopup(int32_t /*points*/, Point /*at*/) {}
  virtual void ShowCommandIcon(bool /*ok*/, Point /*at*/, int32_t /*objectId*/) {}
  virtual void ShowFreeWorkers(int32_t /*count*/) {}
  virtual void SetWorkerRowAnchor(Point /*at*/) {}
  // The hint arrow at an object; null fades it out.
  virtual void PointAt(const LevelObject* /*target*/) {}
  virtual void ClearWorldControls() {}
  // Draws them, with the world's transforms still set.
  virtual void DrawWorldControls() {}

  // ---- Hints and messages ----
  // The hint pop-up with its rich text, anchored on the object's box.
  virtual void ShowHint(const WString& /*text*/, const ObjectBox& /*anchor*/) {}
  // Fades the hint pop-up out.
  virtual void HideHint() {}
  virtual void ShowMessage(const DialogRecord& /*record*/) {}
  // The message showing now, or null.
  virtual const DialogRecord* CurrentMessage() const { return nullptr; }
  virtual void HideMessage() {}
  // Hides the message arrow when it points at the object.
  virtual void HideMessageArrowFor(int32_t /*objectId*/) {}

  // ---- Bonuses ----
  // Starts a bonus's timer and applies it (GameLogic::ApplyBonus).
  virtual void ActivateBonus(int /*bonus*/) {}
  virtual GUIProgressBar* FindBonusTimer(int /*bonus*/) { return nullptr; }
  // A bonus's end comes: its timer fades out, once.
  virtual void FadeBonusTimer(int /*bonus*/) {}

  // ---- Results and achievements ----
  virtual void ShowWinTexts(int32_t /*starValue*/, const WString& /*crystalText*/, const WString& /*questText*/,
                            const WString& /*scoreText*/, int32_t /*score*/) {}
  // The achievement announcements, then the win or loss dialog.
  virtual void ShowResults() {}
  // An achievement waiting for its announcement (the trophy queue).
  virtual void AddTrophy(int32_t /*achievement*/) {}

  // ---- The saved level ----
  virtual void SetObjectives(const std::vector<int32_t>& /*ids*/) {}
  // Appends the [Upgrade], [Obstacle], [Bonus], [Trophy] and [Objective]
  // sections.
  virtual void WriteHudState(std::string& /*out*/) {}
};

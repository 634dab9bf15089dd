#pragma once
// A HUD for tests of the level controller: it keeps what the controller
// writes (counters, quests, hints, icons, trophies, results) and a line per
// call in `log`, and runs the timers the controller relies on as real
// progress bars: the level timer, upgrade timers, work bars and bonus timers.
// Its level timer starts and its part of a saved level is written by the
// screen's own code (game/level/hud_state.h). Frame() plays one frame of the
// in-game screen around GameLogic::Update.
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/level/game_hud.h"
#include "game/world/object_box.h"
#include "game/world/world_records.h"
#include "gui/gui_progress_bar.h"

class FakeHud : public GameHud {
 public:
  FakeHud();
  ~FakeHud() override;

  // One frame as the in-game screen plays it: the world's visuals, the
  // controller's update and drawing (into the renderer, when there is one),
  // the level and bonus timers while the level runs, then the work bars.
  void Frame(float dtMs);
  void Draw();
  void AdvanceWorkBars(float dtMs);

  // ---- GameHud ----
  bool IsPaused() const override { return paused; }
  bool IsStartOverlayVisible() const override { return startOverlay; }
  bool IsMessageDimVisible() const override { return messageDim; }

  void PrepareHud() override;
  void ResetHud() override;
  void ResetLevelHud() override;
  void SetupLevelTimer(int32_t seconds) override;
  void SetLevelTitle(int32_t stage, int32_t level) override;
  void SetBriefing(const WString& text) override { briefing = text; }
  void ShowBriefing() override;
  void ShowStartOverlay() override;
  void CollectObjectives() override { Note("CollectObjectives"); }
  void LeaveToMainMenu() override { Note("LeaveToMainMenu"); }
  void ShowInfo(const WString& text) override { info = text; }

  int32_t GetLevelTimerValue() const override;
  bool IsLevelTimerFinished() const override;
  int32_t GetIncomeTimerValue() const override { return 0; }

  void SetResourceCounter(int kind, int32_t value) override { resources[kind] = value; }
  void SetIncomeCounter(int kind, int32_t value) override { income[kind] = value; }
  void SetLostCounter(int kind, int32_t value) override { lost[kind] = value; }
  void FlashResourceCounter(int kind, bool spent) override;
  void FlashResourceIcon(int kind) override;
  void SetScore(int32_t value) override { score = value; }
  void AddQuest(int32_t what, int32_t target, int32_t current) override;
  void UpdateQuestProgress(int32_t what, int32_t count) override;

  void AddUpgradeControls(const LevelObject& building) override;
  GUIProgressBar* FindUpgradeTimer(int32_t objectId) override;
  void StartUpgradeTimer(int32_t objectId, int32_t seconds) override;
  void FadeUpgradeTimer(int32_t objectId) override;
  bool IsUpgradeTimerDone(int32_t objectId) const override;
  bool AllUpgradeTimersDone() const override;
  void SetUpgradeArrow(int32_t objectId, bool visible, bool enabled) override;
  GUIProgressBar* ShowWorkProgress(int32_t objectId, int32_t seconds, Point at) override;
  int32_t GetWorkTimeLeft(int32_t objectId) const override;
  void FadeWorkTimer(int32_t objectId) override;
  void ShowFloatingText(const WString& text, Point at) override;
  void ShowResourceGain(int32_t amount, int kind, Point at) override;
  void ShowScorePopup(int32_t points, Point at) override;
  void ShowCommandIcon(bool ok, Point at, int32_t objectId) override;
  void ShowFreeWorkers(int32_t count) override { freeWorkers = count; }
  void SetWorkerRowAnchor(Point at) override { workerRow = at; }
  void PointAt(const LevelObject* target) override;
  void ClearWorldControls() override;
  void DrawWorldControls() override {}

  void ShowHint(const WString& text, const ObjectBox& anchor) override;
  void HideHint() override;
  void ShowMessage(const DialogRecord& record) override;
  const DialogRecord* CurrentMessage() const override { return message ? &*message : nullptr; }
  void HideMessage() override;
  void HideMessageArrowFor(int32_t objectId) override;

  void ActivateBonus(int bonus) override;
  GUIProgressBar* FindBonusTimer(int bonus) override;

  void ShowWinTexts(int32_t starValue, const WString& crystalText, const WString& questText,
                    const WString& scoreText, int32_t score) override;
  void ShowResults() override;
  void AddTrophy(int32_t achievement) override { trophies.push_back(achievement); }
  void SetObjectives(const std::vector<int32_t>& ids) override { objectives = ids; }
  void WriteHudState(std::string& out) override;

  // ---- What the tests set ----
  bool paused = false;
  bool startOverlay = false;
  bool messageDim = false;
  bool hasLevelTimer = true;  // false: a layout without the level timer

  // ---- What the controller wrote ----
  std::vector<std::string> log;  // one line per call that shows something
  int32_t resources[4] = {};
  int32_t income[4] = {};
  int32_t lost[4] = {};
  int32_t score = -1;
  int32_t freeWorkers = -1;
  Point workerRow;
  WString briefing;
  WString info;
  bool briefingShown = false;
  struct Quest {
    int32_t what = 0;
    int32_t target = 0;
    int32_t count = 0;
  };
  std::vector<Quest> quests;
  std::optional<WString> hint;  // the hint showing, if any
  ObjectBox hintAnchor;
  std::optional<DialogRecord> message;
  bool messageArrow = false;
  const LevelObject* pointer = nullptr;  // what the hint arrow points at
  struct Arrow {
    bool visible = false;
    bool enabled = false;
  };
  std::map<int32_t, Arrow> arrows;  // by building ID
  std::deque<int32_t> trophies;
  std::vector<int32_t> objectives;
  struct WinTexts {
    int32_t starValue = 0;
    WString crystals, quest, score;
    int32_t points = 0;
  };
  std::optional<WinTexts> winTexts;
  int resultsShown = 0;

  // ---- The timers ----
  GUIProgressBar levelTimer;
  std::map<int32_t, std::unique_ptr<GUIProgressBar>> upgradeTimers;  // by building ID
  std::map<int32_t, std::unique_ptr<GUIProgressBar>> workBars;       // by object ID
  std::unique_ptr<GUIProgressBar> bonusTimers[6];

 private:
  void Note(const std::string& line) { log.push_back(line); }
};

// Saves the level in play as the screen saves it and continues it as the
// main menu does, past the start overlay; false when it did not come back
// as a restored level.
bool SaveAndContinue(FakeHud& hud);

// "(x,y)" with whole numbers, for log lines.
std::string PointText(Point p);
// UTF-16 to 8-bit for log lines and assertions (code units above 127 as
// "<n>", so glyphs and icons stay readable).
std::string Narrow(const WString& text);

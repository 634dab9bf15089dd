#pragma once
// The screen a level is played in: one static object for the whole run. It
// owns the HUD (timers, counters, quest entries, bonus buttons), the
// controls attached to world objects (upgrade timers and arrows, work bars,
// rising texts, score carriers, command icons, the free-worker row), the
// messages and character dialogs with the start overlay, and the six
// in-game dialogs. Every frame it advances the level controller and the
// HUD's timers, hands the input no control claimed to the controller, acts
// on its buttons' and dialogs' commands, and after a level decides where the
// game goes. It is the HUD the controller drives (GameHud).
//
// The operations are spread over five files by topic: mode_game.cpp (life
// cycle, frame, input, commands), mode_game_hud.cpp (construction, timers,
// counters, bonuses, quests), mode_game_world_controls.cpp, mode_game_messages.cpp
// and game_dialogs.cpp.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/platform/wstring.h"
#include "engine/render/geometry.h"
#include "game/level/game_hud.h"
#include "game/world/world_records.h"
#include "gui/gui_mode.h"
#include "gui/press_lock.h"

class BriefingDlg;
class GUIButton;
class GUIControl;
class GUIDialog;
class GUIHint;
class GUIPic;
class GUIProgressBar;
class GUIRoundProgress;
class GUIText;
class LevelObject;
class LooseDlg;
class MainMenu;
class SettingsDlg;
class TrophyDlg;
class WinDlg;
struct Sprite;

constexpr int kHudBonusCount = 6;
constexpr int kWorkerIconCount = 8;
// The control ids of the world-attached timers: an upgrade timer's is minus
// its building's ID, a work bar's its object's ID plus this.
constexpr int kWorkBarIdBase = 10000;

// The commands of the screen's buttons and dialogs.
enum GameCommand : int {
  CmdContinue = 10,
  CmdMenuButton = 16,
  CmdBriefingButton = 17,
  CmdBonusFirst = 80,
  CmdBonusLast = 85,
  CmdPlayAgain = 100,
  CmdNextLevel = 101,
  CmdToMap = 102,
  CmdResume = 1000,
  CmdRestart = 1001,
  CmdSettings = 1002,
  CmdShowBriefing = 1003,
  CmdLeaveToMap = 1010,
  CmdBriefingClosed = 1021,
  CmdSoundVolume = 1030,
  CmdMusicVolume = 1031,
  CmdCursor = 1032,
  CmdFullScreen = 1033,
  CmdSettingsClosed = 1035,
  CmdNextTrophy = 1045,
  CmdDebugLost = 1050,
  CmdDebugWon = 1051,
  CmdDebugWonWithQuest = 1052,
  CmdDebugResources = 1053,
};

// The sprite's size, or 0 x 0 for a missing sprite: controls are still made.
Point SpriteSize(const Sprite* sprite);
// The sprite of that name, or null (also without an atlas).
Sprite* FindSprite(const std::string& name);

class ModeGame : public GUIMode, public GameHud {
 public:
  ModeGame() = default;
  ~ModeGame() override;

  // ---- Screen (mode_game.cpp) ----
  bool Load() override;
  void Enter() override;
  void Leave() override;
  // Saves the running level when this screen is current, then deletes every
  // control of the three lists; a later Load builds the screen afresh.
  void Release() override;
  void Update() override;
  void Draw() override;
  int OnInput(int event, int param) override;
  // The screen's lists and its character dialog's list.
  bool ChangedUnderPointer() const override;
  void OnCommand(int id) override;
  void OnFadeDone(FadeKind kind) override;
  bool OnAppActivate(bool previous) override;

  void OpenMenu();
  void ShowBriefing() override;
  void ShowResults() override;
  void WriteHudState(std::string& out) override;

  // ---- GameHud: screen state ----
  bool IsPaused() const override { return paused; }
  bool IsStartOverlayVisible() const override;
  bool IsMessageDimVisible() const override;
  void LeaveToMainMenu() override;
  void ShowInfo(const WString& text) override { GUIMode::ShowInfo(text); }

  // ---- HUD (mode_game_hud.cpp) ----
  void BuildGui();
  void PrepareHud() override;
  void LoadPictures() override;
  void ResetHud() override;
  void ResetLevelHud() override;
  void SetupLevelTimer(int32_t seconds) override;
  void StartIncomeTimer(int32_t periodSeconds, int32_t elapsedMs);
  // True once per completed income period (the timer starts again).
  bool RestartIncomeTimer();
  int32_t GetIncomeTimerValue() const override;
  int32_t GetLevelTimerValue() const override;
  bool IsLevelTimerFinished() const override;
  void SetResourceCounter(int kind, int32_t value) override;
  void SetIncomeCounter(int kind, int32_t value) override;
  void SetLostCounter(int kind, int32_t value) override;
  void FlashResourceCounter(int kind, bool spent) override;
  void FlashResourceIcon(int kind) override;
  void SetScore(int32_t score) override;
  // units: the crystals paid, in bonus units (0 pays nothing).
  void UpdateBonusButtons(int64_t units);
  void ActivateBonus(int bonus) override;
  GUIProgressBar* FindBonusTimer(int bonus) override;
  void FadeBonusTimer(int bonus) override;
  void AddQuest(int32_t what, int32_t target, int32_t current) override;
  void UpdateQuestProgress(int32_t what, int32_t count) override;
  void CollectObjectives() override;
  void SetObjectives(const std::vector<int32_t>& ids) override;
  void SetLevelTitle(int32_t stage, int32_t level) override;
  void AddTrophy(int32_t achievement) override;

  // ---- What the HUD covers (mode_game_hud.cpp) ----
  // Whether a shown picture of the HUD lies over any of the area, in screen
  // coordinates (a point is an area of no size): the layout's pictures,
  // counters and buttons, the quest entries, the crowns and the bonus band.
  // What the HUD covers takes the pointer from the world, and the bars of
  // the world stand clear of it; looking ahead, as the bars do, a picture
  // still to fade in covers, and the bonus band too where a running bonus
  // would show its timer.
  bool HudCovers(const Rect& area, bool ahead = false) const;
  bool TakesPointer(Point at) const override;

  // ---- World-attached controls (mode_game_world_controls.cpp) ----
  void AddUpgradeControls(const LevelObject& building) override;
  GUIProgressBar* FindUpgradeTimer(int32_t objectId) override;
  GUIButton* FindUpgradeArrow(int32_t objectId);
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
  void ShowFreeWorkers(int32_t count) override;
  void SetWorkerRowAnchor(Point at) override;
  void PointAt(const LevelObject* target) override;
  void ClearWorldControls() override;
  void DrawWorldControls() override;

  // ---- Messages, hints, start overlay (mode_game_messages.cpp) ----
  void ShowMessage(const DialogRecord& record) override;
  const DialogRecord* CurrentMessage() const override;
  void HideMessage() override;
  void HideMessageArrowFor(int32_t objectId) override;
  void ShowHint(const WString& text, const ObjectBox& anchor) override;
  void HideHint() override;
  void ShowStartOverlay() override;
  void DismissStartOverlay();

  // ---- Dialogs (game_dialogs.cpp) ----
  void ShowWinTexts(int32_t starValue, const WString& crystalText, const WString& questText, const WString& scoreText,
                    int32_t score) override;
  void ShowNextTrophy();
  void SetBriefing(const WString& text) override;

  // ---- The record ----
  int32_t shownScore = 0;
  int32_t targetScore = 0;
  Point workerRowAnchor;
  std::vector<GUIProgressBar*> upgradeTimers;  // the lists name controls WorldControls owns
  std::vector<GUIButton*> upgradeArrows;
  std::vector<GUIText*> floatingTexts;
  std::vector<GUIProgressBar*> workBars;
  std::vector<GUIText*> scorePopups;
  std::vector<GUIPic*> commandIcons;
  GUIPic* workerIcons[kWorkerIconCount] = {};
  GUIPic* messageDim = nullptr;
  GUIText* startOverlay = nullptr;
  GUIControl* menuButton = nullptr;
  GUIHint* hintPopup = nullptr;
  GUIProgressBar* levelTimer = nullptr;
  GUIRoundProgress* incomeTimer = nullptr;
  GUIText* resourceCounters[4] = {};
  GUIText* incomeCounters[4] = {};
  GUIText* lostCounters[4] = {};
  GUIControl* resourceIcons[4] = {};
  GUIText* scoreText = nullptr;
  GUIButton* bonusButtons[kHudBonusCount] = {};
  GUIProgressBar* bonusTimers[kHudBonusCount] = {};
  GUIPic* pointer = nullptr;
  GUIPic* crowns[2] = {};
  GUIControl* questPanel = nullptr;
  GUIPic* questIcons[2] = {};
  GUIText* questTexts[2] = {};
  int32_t questIds[2] = {};
  int32_t questTargets[2] = {};
  int32_t questProgress[2] = {};
  GUIHint* messageFrame = nullptr;
  GUIPic* messageHeadFrame = nullptr;
  GUIPic* messagePortrait = nullptr;
  GUIPic* dialogFigure = nullptr;
  GUIHint* dialogBubble = nullptr;
  GUIPic* dialogTail = nullptr;
  GUIPic* messageArrow = nullptr;
  GUIButton* dialogButton = nullptr;
  // How long the character dialog's bubble has shown: its continue button,
  // come up amid the player's clicks, takes none of them at first.
  PressLock bubbleLock;
  DialogRecord message;
  int32_t incomePeriodMs = 0;
  bool paused = false;
  bool worldRunning = false;
  float closeDelayMs = 0;
  int32_t starValue = 0;
  std::deque<int32_t> TrophyQueue;
  std::vector<int32_t> ObjectiveIds;
  SettingsDlg* settingsDlg = nullptr;
  MainMenu* mainMenu = nullptr;
  BriefingDlg* briefingDlg = nullptr;
  WinDlg* winDlg = nullptr;
  LooseDlg* looseDlg = nullptr;
  TrophyDlg* trophyDlg = nullptr;
  GUIControlList HudControls;    // drawn over everything: the message pieces
  GUIControlList WorldControls;  // drawn in world space: pop-ups, timers, arrows, worker icons

 private:
  // mode_game.cpp
  void PollDialogs();
  // The dialog's result, when it has one, as its command.
  void ActOnResult(GUIDialog* dialog);
  void RunWorld();
  // The alpha of every HUD and world-attached control.
  void FadeHud(uint8_t alpha);
  void AdvanceLevelTimers(float dtMs);
  void AdvanceWorldControls(float dtMs);
  bool AnyDialogVisible() const;
  // A press that reached the world, as the world takes it.
  void PressTheWorld(PressKind press);
  // Escape, the menu key and the back key with no dialog open: the menu.
  void OnMenuKey(int key);
  void OnContinue();
  void StopTimers();
  void ForgetControls();
  // mode_game_world_controls.cpp
  // On the screen and clear of the HUD, looking ahead (HudCovers).
  bool ShowsClear(const Rect& r) const;
  // Where a bar of the object stands: below it as made; where that lies
  // under the HUD or off the screen, over it, or either moved a little
  // towards the middle beside the wide screens' bonus boards.
  Rect WhereBarShows(const Rect& below, const LevelObject& object) const;
  // The first of the places (bobbing that far up and down) that shows
  // clear, or one moved a step at a time towards the middle while it stands
  // by the object; else the first.
  Rect WhereShowsClear(std::initializer_list<Rect> places, float bob, const LevelObject& object) const;
  // The arrow at the building, where it shows clear, bobbing from there.
  void PlaceUpgradeArrow(GUIButton* arrow, const LevelObject& building);
  // mode_game_hud.cpp
  void BuildQuestEntries(bool wide);
  void BuildCrowns(bool wide);
  void FindCounters();
  void BuildMessagePieces();
  void LoadPopUpPictures();
  void BuildBonusControls(bool wide);
  void PlaceCrowns();
  void UpdateCrowns(bool withEffect);
  void AdvanceBonusTimers(float dtMs);
  void ShowBonusHint();
  // The pointer is on the HUD (HudCovers).
  bool PointerOnHud() const;
  void SetScoreText(int32_t score);
  // Income counters show only where there is income.
  void ShowIncomeCounters();
  // mode_game_messages.cpp
  void ShowPlainMessage(const DialogRecord& r, const WString& text);
  void ShowCharacterDialog(const DialogRecord& r, const WString& text);
  void CloseCharacterDialog();
  void UpdateMessageClose(float dtMs);
  // Counts the messages shown, so that "continue" knows whether it showed one.
  uint32_t messagesShown_ = 0;
  bool wideLayout_ = false;  // the HUD was built from the wide layout
  // The pictures the HUD is made of: the layout's controls, the quest
  // entries, the crowns, the bonus buttons and their timers.
  std::vector<GUIControl*> hudPieces_;
  uint8_t endFadeAlpha_ = 255;  // how far the level's end has faded the HUD
  // The end of this run of the bonus was announced: once its bar's fade has
  // ended (under a pause, say), the bar has no changer left to tell.
  bool bonusEndAnnounced_[kHudBonusCount] = {};
};

// The one in-game screen.
extern ModeGame ModeGameScreen;

// The sound of pattern (with one "%d") numbered 1 to count, chosen at random.
void PlayRandomSound(const char* pattern, int32_t count);

// The loader the engine calls at start-up: the game data tables, then
// "market.txt", "costs.txt" and "interface.txt"; false at the first failure.
bool LoadGameData();

// The in-game screen's life cycle, its frame, its input and its commands, and
// where the game goes after a level.
#include "game/level/mode_game.h"

#include <cstdio>

#include "engine/app/app.h"
#include "engine/app/input.h"
#include "engine/data/format.h"
#include "engine/data/string_table.h"
#include "engine/data/value_table.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/texture_manager.h"
#include "game/level/controller_services.h"
#include "game/level/game_dialogs.h"
#include "game/level/game_logic.h"
#include "game/level/hud_geometry.h"
#include "game/level/hud_helpers.h"
#include "game/level/hud_state.h"
#include "game/level/screen_instances.h"
#include "game/level/settings_dlg.h"
#include "game/world/game_data.h"
#include "game/world/level.h"
#include "gui/gui_button.h"
#include "gui/gui_hint.h"
#include "gui/gui_pic.h"
#include "gui/gui_progress_bar.h"
#include "gui/gui_round_progress.h"
#include "gui/gui_text.h"

ModeGame ModeGameScreen;

Point SpriteSize(const Sprite* sprite) { return sprite ? Point{sprite->width, sprite->height} : Point{}; }

Sprite* FindSprite(const std::string& name) {
  return SpriteAtlas::instance ? SpriteAtlas::instance->GetSprite(name) : nullptr;
}

bool LoadGameData() {
  if (!GameData::Load()) return false;
  if (!StringTable::instance || !StringTable::instance->Load("market.txt")) return false;
  if (!ValueTable::instance || !ValueTable::instance->Load("costs.txt")) return false;
  return ValueTable::instance->Load("interface.txt");
}

// At exit the services are gone; Release has emptied the lists already when
// the screen was used, and the controller is a static of its own.
ModeGame::~ModeGame() = default;

// ---- Life cycle ----

bool ModeGame::Load() {
  if (!Mode::Load()) return true;
  StringTable* strings = StringTable::instance;
  for (const char* file : {"briefings.txt", "dialogs.txt"}) {
    if (strings && strings->Load(file)) continue;
    std::fprintf(stderr, "olvani: the level screen cannot start without the string file \"%s\"\n", file);
    loaded = false;
    return false;
  }
  BuildGui();
  return true;
}

void ModeGame::Enter() {
  GUIMode::Enter();
  if (TheApp().quit) return;
  HudControls.ResetAll();
  GameLogicInstance.Attach(this);
  GameLogicInstance.Enter();
}

void ModeGame::StopTimers() {
  if (levelTimer) levelTimer->Start(0, 0, -1);
  if (incomeTimer) incomeTimer->Start(0, -1);
}

void ModeGame::Leave() {
  if (TheApp().quit) return;
  ClearWorldControls();
  StopTimers();
}

void ModeGame::Release() {
  if (App::instance && App::instance->current == this) GameLogicInstance.SaveGame();
  GameLogicInstance.Attach(this);
  GameLogicInstance.Reset();
  ClearWorldControls();
  StopTimers();
  ReleaseMarkers();
  GameLogicInstance.Attach(nullptr);
  // Every control goes now, while the services they were made with exist.
  HudControls.Clear();
  WorldControls.Clear();
  GUIMode::Release();
  ForgetControls();
}

void ModeGame::ForgetControls() {
  upgradeTimers.clear();
  upgradeArrows.clear();
  floatingTexts.clear();
  workBars.clear();
  scorePopups.clear();
  commandIcons.clear();
  for (GUIPic*& icon : workerIcons) icon = nullptr;
  messageDim = nullptr;
  startOverlay = nullptr;
  menuButton = nullptr;
  hintPopup = nullptr;
  levelTimer = nullptr;
  incomeTimer = nullptr;
  for (int i = 0; i < 4; ++i) {
    resourceCounters[i] = incomeCounters[i] = lostCounters[i] = nullptr;
    resourceIcons[i] = nullptr;
  }
  scoreText = nullptr;
  for (int i = 0; i < kHudBonusCount; ++i) {
    bonusButtons[i] = nullptr;
    bonusTimers[i] = nullptr;
  }
  pointer = nullptr;
  crowns[0] = crowns[1] = nullptr;
  questPanel = nullptr;
  for (int i = 0; i < 2; ++i) {
    questIcons[i] = nullptr;
    questTexts[i] = nullptr;
    questIds[i] = questTargets[i] = questProgress[i] = 0;
  }
  hudPieces_.clear();
  messageFrame = dialogBubble = nullptr;
  messageHeadFrame = messagePortrait = dialogFigure = dialogTail = messageArrow = nullptr;
  dialogButton = nullptr;
  message = DialogRecord();
  settingsDlg = nullptr;
  mainMenu = nullptr;
  briefingDlg = nullptr;
  winDlg = nullptr;
  looseDlg = nullptr;
  trophyDlg = nullptr;
  shownScore = targetScore = 0;
  paused = worldRunning = false;
  closeDelayMs = 0;
  starValue = 0;
  TrophyQueue.clear();
  ObjectiveIds.clear();
}

// ---- Frame ----

bool ModeGame::IsStartOverlayVisible() const { return IsShown(startOverlay); }

bool ModeGame::IsMessageDimVisible() const { return IsShown(messageDim); }

bool ModeGame::AnyDialogVisible() const {
  const GUIDialog* dialogs[] = {settingsDlg, mainMenu, briefingDlg, winDlg, looseDlg, trophyDlg};
  for (const GUIDialog* d : dialogs) {
    if (IsShown(d)) return true;
  }
  return false;
}

void ModeGame::Update() {
  App& app = TheApp();
  const float dt = app.frameMs;
  GUIMode::Update();
  WorldControls.UpdateAll(dt);
  HudControls.UpdateAll(dt);
  if (IsMessageDimVisible()) bubbleLock.Advance(dt);
  ShowIncomeCounters();
  // Under the dialogs of the end phase nothing the fade took comes back.
  if (GameLogicInstance.EndTimer >= 0 && endFadeAlpha_ < 255) FadeHud(endFadeAlpha_);
  const bool pause = app.pending || app.deactivating || IsStartOverlayVisible() || !worldRunning ||
                     IsMessageDimVisible();
  if (pause != paused) {
    paused = pause;
    LevelInstance.PauseWorkSounds(pause);
  }
  if (!app.pending) LevelInstance.UpdateVisuals();
  worldRunning = false;
  PollDialogs();
  if (IsShown(hintPopup) && !IsMessageDimVisible() && worldRunning) controls.BringToTop(hintPopup);
  if (app.pending) return;
  if (targetScore > shownScore) {
    shownScore += ScoreStep(targetScore, shownScore, dt);
    SetScoreText(shownScore);
  }
  if (!worldRunning || IsMessageDimVisible()) return;
  if (GameLogicInstance.EndTimer < 0) {
    if (paused) return;
    AdvanceLevelTimers(dt);
  }
  AdvanceWorldControls(dt);
}

void ModeGame::PollDialogs() {
  if (IsShown(settingsDlg)) {
    ActOnResult(settingsDlg);
    return;
  }
  GUIDialog* const order[] = {mainMenu, trophyDlg, winDlg, looseDlg, briefingDlg};
  for (GUIDialog* dialog : order) {
    if (!IsShown(dialog)) continue;
    ActOnResult(dialog);
    return;
  }
  RunWorld();
}

void ModeGame::ActOnResult(GUIDialog* dialog) {
  const int result = dialog->result;
  if (result == 0) return;
  // The settings dialog stays open: its result is cleared after each command.
  if (dialog == settingsDlg) settingsDlg->result = 0;
  OnCommand(result);
}

void ModeGame::RunWorld() {
  if (messageDim && dialogBubble) messageDim->visible = dialogBubble->visible;
  worldRunning = true;
  GameLogic& logic = GameLogicInstance;
  logic.Update();
  if (logic.EndTimer >= 0) {
    // The HUD fades out with the level's end.
    endFadeAlpha_ = TruncateToByte(255.0f - static_cast<float>(TruncateToInt(logic.EndTimer)));
    FadeHud(endFadeAlpha_);
  } else if (IsWorkerLevel() && !IsMessageDimVisible()) {
    // The hover stands until the next pointer event: under a character
    // dialog's dim the hint would come back over it.
    ShowBonusHint();
  }
}

void ModeGame::FadeHud(uint8_t alpha) {
  controls.SetAlpha(alpha);
  WorldControls.SetAlpha(alpha);
}

void ModeGame::AdvanceLevelTimers(float dtMs) {
  GameLogic& logic = GameLogicInstance;
  if (levelTimer && !logic.IsTimerStopped()) levelTimer->Advance(dtMs * (IsEasyDifficulty() ? 0.666f : 1.0f));
  if (incomeTimer) incomeTimer->Advance(dtMs);
  UpdateCrowns(true);
  UpdateMessageClose(dtMs);
  AdvanceBonusTimers(dtMs);
  if (IsWorkerLevel() && RestartIncomeTimer()) logic.CollectIncome();
}

void ModeGame::Draw() {
  GameLogic& logic = GameLogicInstance;
  logic.Draw();
  if (!worldRunning) HudControls.DrawAll();
  GUIMode::Draw();
  if (worldRunning || logic.EndTimer >= 0) {
    logic.DrawTopEffects();
    HudControls.DrawAll();
  }
}

// ---- Input ----

int ModeGame::OnInput(int event, int param) {
  if (GUIDialog* escaped = EscapeTopmostDialog(controls, event, param)) {
    ActOnResult(escaped);  // at once: Escape gives the dialog's cancel command
    return 0;
  }
  int id = controls.HandleInput(event, param);
  if (id > 0) {
    OnCommand(id);
    return id;
  }
  // Under an open dialog the continue button of a character dialog must not
  // take a click through it, nor keep one it held as the dialog opened; a
  // bubble just come up takes no press yet.
  if (AnyDialogVisible()) {
    HudControls.EndCapture();
  } else if (!IsPress(event) || bubbleLock.Passed()) {
    id = HudControls.HandleInput(event, param);
    if (id > 0) {
      OnCommand(id);
      return id;
    }
  } else if (IsMessageDimVisible()) {
    EatPress();
  }
  if (event != InputKeyDown) {
    const bool blocked = controls.HasInteractiveHover() || HudControls.HasInteractiveHover() ||
                         IsShown(briefingDlg) || IsShown(mainMenu) || IsShown(winDlg) ||
                         IsShown(looseDlg) || IsShown(trophyDlg) || IsMessageDimVisible() ||
                         PointerOnHud();
    if (blocked) return 0;
  }
  GameLogic& logic = GameLogicInstance;
  switch (event) {
    case InputChar:
      logic.CheatWords(param);
      break;
    case InputKeyDown:
      if (param == KeyEscape || param == KeyMenu || param == KeyBack) {
        OnMenuKey(param);
      } else {
        logic.OnKey(param);
      }
      break;
    case InputLButtonDown:
    case InputLButtonDblClk:
      if (worldRunning) PressTheWorld(TakeOwnPress(event));
      break;
    case InputLButtonUp:
      logic.OnMouseUp();
      break;
    default:
      break;
  }
  return 0;
}

// A first press dismisses the start line and clicks what lies under it; the
// second of a double click whose first the world took acts only on another
// object than the first.
void ModeGame::PressTheWorld(PressKind press) {
  GameLogic& logic = GameLogicInstance;
  if (press == PressKind::First) {
    DismissStartOverlay();
    logic.OnMouseDown();
  } else if (press == PressKind::Second) {
    logic.OnSecondPress();
  }
}

bool ModeGame::ChangedUnderPointer() const {
  const App* app = App::instance;
  return GUIMode::ChangedUnderPointer() || (app && HudControls.ChangedAt(Point{app->mouseX, app->mouseY}));
}

// Escape and the back key reach here only with no dialog open (the open one
// took them); the menu key never cancels a dialog, and closes only the menu.
void ModeGame::OnMenuKey(int key) {
  if (worldRunning) {
    PlayClick();
    OpenMenu();
  } else if (key == KeyMenu && IsShown(mainMenu)) {
    PlayClick();
    mainMenu->Show(false);
  }
  GameLogicInstance.OnKey(key);
}

// ---- Commands ----

void ModeGame::OnCommand(int id) {
  GameLogic& logic = GameLogicInstance;
  App& app = TheApp();
  auto hide = [](GUIDialog* dialog) {
    if (dialog) dialog->Show(false);
  };
  if (id >= CmdBonusFirst && id <= CmdBonusLast) {
    // Nothing is bought once the level is over.
    if (logic.EndTimer >= 0) return;
    const int bonus = id - CmdBonusFirst;
    // A running bonus bought again starts over (and earns achievement 11);
    // it is not applied twice, so only the click sounds.
    if (IsShown(bonusTimers[bonus])) PlayClick();
    ActivateBonus(bonus);
    if (bonusButtons[bonus]) logic.AddTopEffect("bonus_on", bonusButtons[bonus]->GetCenter());
    UpdateBonusButtons(-int64_t{BonusPrice(bonus)});
    return;
  }
  if (id >= CmdSoundVolume && id <= CmdSettingsClosed) {
    // The settings dialog acts on its own sliders, boxes and close, as in
    // the main menu (closing saves the settings at once).
    if (settingsDlg) settingsDlg->Act(id);
    return;
  }
  switch (id) {
    case CmdContinue:
      OnContinue();
      break;
    case CmdMenuButton:
      if (IsShown(mainMenu)) break;
      PlayClick();
      OpenMenu();
      break;
    case CmdBriefingButton:
      PlayClick();
      ShowBriefing();
      break;
    case CmdPlayAgain:
      hide(winDlg);
      hide(looseDlg);
      OnCommand(CmdRestart);
      break;
    case CmdNextLevel:
      LevelNum = NextLevelNum(LevelNum);
      hide(winDlg);
      PlayClick();
      hide(mainMenu);
      app.StartFade(FadeOut);
      logic.ResultShown = true;
      break;
    case CmdToMap:
      LevelNum = 0;
      hide(winDlg);
      hide(looseDlg);
      OnCommand(CmdLeaveToMap);
      break;
    case CmdResume:
      PlayClick();
      hide(mainMenu);
      break;
    case CmdRestart:
      if (mainMenu && !mainMenu->changers.empty()) break;
      PlayClick();
      hide(mainMenu);
      DeleteSavedGame();
      logic.RestartLevel();
      break;
    case CmdSettings:
      PlayClick();
      hide(mainMenu);
      if (settingsDlg) {
        settingsDlg->Sync();
        ShowOnTop(controls, settingsDlg);
      }
      break;
    case CmdShowBriefing:
      PlayClick();
      hide(mainMenu);
      ShowBriefing();
      break;
    case CmdLeaveToMap:
      PlayClick();
      hide(mainMenu);
      app.StartFade(FadeOut);
      logic.ResultShown = true;
      LevelNum = 0;
      break;
    case CmdBriefingClosed:
      PlayClick();
      hide(briefingDlg);
      logic.OnBriefingClosed();
      break;
    case CmdNextTrophy:
      ShowNextTrophy();
      break;
    case CmdDebugLost:
    case CmdDebugWon:
    case CmdDebugWonWithQuest:
      PlayClick();
      hide(mainMenu);
      DismissStartOverlay();
      logic.SetResult(id - 1049);
      break;
    case CmdDebugResources:
      PlayClick();
      hide(mainMenu);
      logic.AddResources(20);
      break;
    default:
      break;
  }
}

void ModeGame::OnContinue() {
  const uint32_t shownBefore = messagesShown_;
  if (LevelObject* next = LevelInstance.FindObject(message.next)) next->TriggerDialog(4);
  // Nothing new to show: the bubble closes, so the world never stays paused.
  if (messagesShown_ == shownBefore) CloseCharacterDialog();
}

void ModeGame::OpenMenu() {
  GameLogicInstance.SaveGame();
  ShowOnTop(controls, mainMenu);
}

void ModeGame::ShowBriefing() { ShowOnTop(controls, briefingDlg); }

void ModeGame::ShowResults() {
  if (winDlg) controls.BringToTop(winDlg);
  ShowNextTrophy();
}

bool ModeGame::OnAppActivate(bool /*previous*/) {
  if (!worldRunning) return false;
  if (!IsShown(mainMenu)) {
    GameLogicInstance.SaveGame();
    ShowOnTop(controls, mainMenu);
  }
  paused = true;
  LevelInstance.PauseWorkSounds(true);
  return true;
}

void ModeGame::LeaveToMainMenu() {
  if (App::instance) App::instance->SetMode(ModeMenuInstance);
}

void ModeGame::OnFadeDone(FadeKind kind) {
  if (kind != FadeOut) return;
  paused = false;
  TextureManager* textures = TextureManager::instance;
  const LevelFollower follower = FollowerAfterFade(StageNum, LevelNum);
  switch (follower.screen) {
    case AfterLevel::Map:
      GameLogicInstance.Reset();
      if (textures) textures->UnloadGroup();
      TheApp().SetMode(ModeMapInstance);
      break;
    case AfterLevel::Comic:
      ComicNumber = follower.comic;
      if (!follower.comicThenGame) LevelNum = 0;
      ModeComicsInstance->next = follower.comicThenGame ? ModeGameInstance : ModeStageInstance;
      GameLogicInstance.Reset();
      if (textures) textures->UnloadGroup();
      TheApp().SetMode(ModeComicsInstance);
      break;
    case AfterLevel::Level:
      if (textures) textures->UnloadGroup();
      Enter();
      break;
  }
}

// ---- The saved level ----

void ModeGame::WriteHudState(std::string& out) {
  SavedHudState state;
  for (const GUIProgressBar* bar : upgradeTimers) state.upgrades.push_back({-bar->id, bar});
  for (const GUIProgressBar* bar : workBars) state.workBars.push_back({bar->id - kWorkBarIdBase, bar});
  for (int i = 0; i < kHudBonusCount; ++i) state.bonuses.push_back({i, bonusTimers[i]});
  state.trophies.assign(TrophyQueue.begin(), TrophyQueue.end());
  state.objectives = ObjectiveIds;
  state.Write(out);
}

/*
 * Runs the main menu screen. Load builds the layout, the parallax list and the exit question.
 * OnInput and OnCommand turn presses and keys into actions. Update polls each dialog's result once
 * per frame, always in the same order. The dialogs are made lazily by Make, and Release clears the
 * pointers so that the next run makes them again. Moving on goes through SwitchTo, which hands the
 * target to LeaveFor; OnFadeDone then either sets the next mode or ends the program when that
 * target is null. StageNum, ComicNumber and the current profile's progress are the state it shares
 * with the stage, comic and game screens.
 */
#include "screens/mode_menu.h"

#include <algorithm>

#include "engine/app/app.h"
#include "engine/app/input.h"
#include "engine/data/player_profiles.h"
#include "engine/data/string_table.h"
#include "engine/render/texture_manager.h"
#include "engine/sound/sound_manager.h"
#include "game/level/game_logic.h"
#include "game/level/settings_dlg.h"
#include "game/world/level.h"
#include "gui/endless_changers.h"
#include "gui/gui_dialog.h"
#include "gui/gui_listbox.h"
#include "gui/gui_text.h"
#include "gui/message_box.h"
#include "screens/menu_dialogs.h"
#include "screens/screen_common.h"
#include "screens/screen_state.h"

namespace {

// PollPlayerDlg and PollPlayerNameDlg treat this result as a plain close: the dialog is hidden and
// nothing else happens.
constexpr int kCloseResult = 3;
// The market level written into slot (1, 1) of the progress when a new game starts on easy.
constexpr int kEasyMarketLevel = 3;

// A dialog takes part in the polling while it exists, is shown and has a result.
bool HasResult(const GUIDialog* dialog) { return dialog && dialog->visible && dialog->result != 0; }

// A dialog counts as open whenever it is shown, whatever its result; this decides whether the name
// dialog is raised again.
bool IsOpen(const GUIDialog* dialog) { return dialog && dialog->visible; }

// The dialog's result, and the dialog closed.
int Close(GUIDialog* dialog) {
  const int result = dialog->result;
  dialog->Show(false);
  return result;
}

// Made on first use, owned by the list from then on.
template <class T>
T* Make(T*& dialog, GUIControlList& controls) {
  // A null pointer means the dialog is not made yet, including after Release has nulled every
  // pointer. The dialog is therefore created and added to controls once, and later calls return
  // that same dialog.
  if (!dialog) {
    dialog = new T();
    controls.Add(dialog, false);
  }
  return dialog;
}

}  // namespace

bool ModeMenu::Load() {
  // A failed base load still reports success, but the layout, the exit box and the player refresh
  // are all skipped.
  if (!GUIMode::Load()) return true;
  controls.LoadLayout("menu.ini", false);
  // Every control of the layout that wobbles also takes the parallax push.
  for (GUIControl* c : controls.controls)
    if (!c->changers.empty()) parallaxLayers.push_back(c);
  // With its close button hidden, the exit question can only be answered yes or no, or through the
  // keys set below.
  MessageBoxOnce(controls, exitBox, GameText(u"really_exit"))->ShowCloseButton(false);
  // Escape answers no, the back key yes.
  exitBox->escapeResult = GUIYesNoDialog::kNo;
  exitBox->backResult = GUIYesNoDialog::kYes;
  // Runs before RefreshPlayer, so the label shows the name after any fitting.
  FitLoginName();
  RefreshPlayer();
  return true;
}

void ModeMenu::FitLoginName() {
  PlayerProfiles* profiles = PlayerProfiles::instance;
  // The mark is cleared and written out, so the fitting happens at most once per login-named
  // profile.
  if (!profiles || !profiles->firstNameFromLogin) return;
  profiles->firstNameFromLogin = false;
  PlayerNameDlg typing;
  // A throwaway name dialog applies its own typing rules to the login. If nothing is left, the
  // name falls back to "Player".
  const WString fitted = typing.AsTyped(profiles->names[0]);
  profiles->names[0] = fitted.empty() ? WString(u"Player") : fitted;
  profiles->WriteProfiles();  // the name, and no longer the mark
}

void ModeMenu::Release() {
  GUIMode::Release();
  // These dialogs belonged to controls, which the base Release has just emptied. Nulling the
  // pointers makes Make build fresh dialogs. parallaxLayers also pointed into controls, so it is
  // cleared too.
  exitBox = continueBox = restartBox = replayBox = deleteBox = nullptr;
  settingsDlg = nullptr;
  popupDlg = nullptr;
  playerDlg = nullptr;
  playerNameDlg = nullptr;
  playerExistsBox = playerCreateBox = nullptr;
  rateDlg = nullptr;
  diffSelDlg = nullptr;
  parallaxLayers.clear();
}

void ModeMenu::Enter() {
  GUIMode::Enter();
  // While the program is quitting, neither the music nor the player refresh runs.
  if (App::instance->quit) return;
  if (SoundManager::instance) SoundManager::instance->PlayMusic("main_menu");
  // Runs on every entry, so the label and StageNum follow the current profile each time the menu
  // is shown.
  RefreshPlayer();
}

void ModeMenu::Leave() {
  if (TextureManager::instance) TextureManager::instance->UnloadGroup();
}

void ModeMenu::RefreshPlayer() {
  const PlayerProfiles* profiles = PlayerProfiles::instance;
  if (!profiles) return;
  if (GUIText* label = controls.FindControlAs<GUIText>(kPlayerName)) label->SetText(profiles->CurrentName());
  // A stage from the file outside 1..4 would index past the level records.
  const int32_t last = profiles->progress.lastStage;
  // Worked examples: a lastStage of 0 or 1 gives 1, 3 gives 3, 7 gives 4, and any negative value
  // gives 1.
  StageNum = last >= 2 ? std::min(last, 4) : 1;
}

void ModeMenu::SwitchTo(Mode* target) { LeaveFor(this, target); }

void ModeMenu::OnFadeDone(FadeKind kind) {
  if (kind != FadeOut) return;
  App* app = App::instance;
  // next is null only after SwitchTo(nullptr), which comes from a yes to the exit question.
  if (next == nullptr) {
    app->quit = true;  // the program ends at the next tick, on this screen
    return;
  }
  if (TextureManager::instance) TextureManager::instance->UnloadGroup();
  // The second argument is true only when the target is the stage screen or the game screen.
  app->SetMode(next, next == ModeStageInstance || next == ModeGameInstance);
}

void ModeMenu::ShowDialog(GUIDialog* dialog) { ShowOnTop(controls, dialog); }

// ---- Commands ----------------------------------------------------------------

void ModeMenu::OnCommand(int id) {
  // The settings dialog's ids form one contiguous range and go to the dialog itself. This also
  // covers the results that PollDialogs replays through OnCommand.
  if (id >= SettingsDlg::kSoundSlider && id <= SettingsDlg::kClose) {
    if (settingsDlg) settingsDlg->Act(id);
    return;
  }
  switch (id) {
    case kPlay:
      PlayClick();
      Play();
      break;
    case kExit:
      PlayClick();
      ShowDialog(exitBox);
      break;
    case kPopup:
      PlayClick();
      ShowDialog(Make(popupDlg, controls));
      break;
    case kCredits:
      PlayClick();
      SwitchTo(ModeCreditsInstance);
      break;
    case kAchievements:
      PlayClick();
      SwitchTo(ModeTrophyInstance);
      break;
    case kRate:
      PlayClick();
      ShowDialog(Make(rateDlg, controls));
      break;
    // These ids only play the click.
    case 12:
    case 13:
    case 14:
    case 15:
      PlayClick();
      break;
    case kPlayers:
      PlayClick();
      // The player dialog opens through its own Open, not through ShowDialog.
      Make(playerDlg, controls)->Open(controls);
      break;
    default:
      break;
  }
}

void ModeMenu::Play() {
  // There are three routes. A saved level leads to the resume question. A started progress leads
  // to the stage select screen. Otherwise the difficulty choice begins a new game.
  if (SavedGameExists()) {
    ShowMessageBox(controls, continueBox, GameText(u"continue_saved_game"));
  } else if (PlayerProfiles::instance->progress.flags & ProgressStageStarted) {
    SwitchTo(ModeStageInstance);
  } else {
    ShowDialog(Make(diffSelDlg, controls));
  }
}

void ModeMenu::StartNewGame(bool easy) {
  PlayerProfiles* profiles = PlayerProfiles::instance;
  ProgressRecord& progress = profiles->progress;
  if (easy) {
    // Easy sets its flag and overwrites market slot (1, 1) with kEasyMarketLevel.
    progress.flags |= ProgressEasyDifficulty;
    *progress.MarketLevel(1, 1) = kEasyMarketLevel;
  }
  progress.flags |= ProgressStageStarted;
  // One bought bit is set per stage, shifted by the stage's index. With four stages these are
  // ProgressStageBought shifted by 0, 1, 2 and 3.
  for (int stage = 0; stage < kStageCount; ++stage) progress.flags |= ProgressStageBought << stage;
  // The progress is saved before the switch, so the new game stays even if the run ends during the
  // story.
  progress.Save();
  // The opening story of the first stage, then its map.
  StageNum = 1;
  ComicNumber = 0;
  // The comic screen goes on to the map once page 0 is done.
  ModeComicsInstance->next = ModeMapInstance;
  SwitchTo(ModeComicsInstance);
}

// ---- Input -------------------------------------------------------------------

int ModeMenu::OnInput(int event, int param) {
  // An open dialog takes Escape first, so the exit question below only answers keys when no dialog
  // is open.
  if (EscapeTopmostDialog(controls, event, param)) return 0;
  const int id = GUIMode::OnInput(event, param);
  if (id != 0) OnCommand(id);
  // The parallax push is applied after the normal handling of the same event.
  if (event == kParallaxEvent) Parallax(param);
  // With no dialog open, Escape and the back key ask to exit.
  if (event == InputKeyDown && (param == KeyEscape || param == KeyBack)) OnCommand(kExit);
  return id;
}

// The parallax push: two bytes of the parameter, each mapped to -1..1.
void ModeMenu::Parallax(int param) {
  // Bits 16 to 23 give x and bits 8 to 15 give y. A byte of 0 maps to -1, 255 maps to 1 and 128
  // maps to about 0.004.
  const auto axis = [param](int shift) { return static_cast<float>((param >> shift) & 0xFF) / 255.0f * 2.0f - 1.0f; };
  const Point v{axis(16), axis(8)};
  for (GUIControl* c : parallaxLayers) {
    if (c->changers.empty()) continue;
    // Only a wobble that sits first in the control's changers takes the push; any other changer is
    // left alone.
    if (auto* wobble = dynamic_cast<PosInfChanger2*>(c->changers.front())) wobble->Push(v, c);
  }
}

// ---- The dialogs' results ----------------------------------------------------

void ModeMenu::Update() {
  GUIMode::Update();
  // The return value is ignored here. A false result only stops the rest of this frame's checks.
  PollDialogs();
}

bool ModeMenu::PollDialogs() {
  if (HasResult(exitBox)) {
    const int answer = Close(exitBox);
    // Any result other than yes or no closes the question without a click.
    if (answer == GUIYesNoDialog::kYes || answer == GUIYesNoDialog::kNo) PlayClick();
    if (answer == GUIYesNoDialog::kYes) SwitchTo(nullptr);
  }
  if (HasResult(rateDlg)) {
    Close(rateDlg);
    PlayClick();
  }
  if (HasResult(diffSelDlg)) {
    const int choice = Close(diffSelDlg);
    PlayClick();
    // Any non-zero result other than easy starts a normal game.
    StartNewGame(choice == DiffSelDlg::kEasy);
  }
  if (HasResult(playerExistsBox)) {
    Close(playerExistsBox);
    PlayClick();
    // The name dialog takes the typing again.
    if (IsOpen(playerNameDlg)) controls.BringToTop(playerNameDlg);
  }
  if (HasResult(playerCreateBox)) {
    Close(playerCreateBox);
    PlayClick();
    // Here the name dialog is raised whenever it exists, because a player must be created.
    if (playerNameDlg) controls.BringToTop(playerNameDlg);
  }
  if (HasResult(deleteBox)) {
    const int answer = Close(deleteBox);
    PlayClick();
    if (answer == GUIYesNoDialog::kYes) DeleteSelectedPlayer();
  }
  // The player dialog is not closed here: its handler decides whether it stays open.
  if (HasResult(playerDlg)) PollPlayerDlg();
  // A refused name ends this frame's polling, so the dialogs checked after it wait for the next
  // frame.
  if (HasResult(playerNameDlg) && !PollPlayerNameDlg()) return false;
  if (HasResult(continueBox)) PollContinueBox();
  if (HasResult(popupDlg)) PollPopupDlg();
  if (HasResult(restartBox)) {
    const int answer = Close(restartBox);
    PlayClick();
    // Restarting takes two confirmations: a yes to the first question leads to the replay warning,
    // and only a yes there resets the progress.
    if (answer == GUIYesNoDialog::kYes) ShowMessageBox(controls, replayBox, GameText(u"replay_warning"));
  }
  if (HasResult(replayBox)) {
    const int answer = Close(replayBox);
    PlayClick();
    if (answer == GUIYesNoDialog::kYes) {
      // Saved at once, so that no crash brings back the old progress
      // without its saved level.
      PlayerProfiles::instance->progress.Reset();
      PlayerProfiles::instance->progress.Save();
      RefreshPlayer();
    }
  }
  if (HasResult(settingsDlg)) {
    // The settings result is replayed as a command and then cleared, so it is handled only once.
    OnCommand(settingsDlg->result);
    settingsDlg->result = 0;
  }
  return true;
}

void ModeMenu::PollContinueBox() {
  const int answer = Close(continueBox);
  PlayClick();
  if (answer == GUIYesNoDialog::kYes) {
    // The flag is set before the switch, so the game screen finds it when it is entered.
    GameLogicInstance.ResumeSavedGame = true;
    SwitchTo(ModeGameInstance);
  } else if (answer == GUIYesNoDialog::kNo) {
    // Answering no discards the saved level and opens the stage select screen. Any other answer
    // only closes the box.
    DeleteSavedGame();
    SwitchTo(ModeStageInstance);
  }
}

void ModeMenu::PollPopupDlg() {
  const int choice = Close(popupDlg);
  PlayClick();
  if (choice == MenuPopupDlg::kSettings) {
    ShowDialog(Make(settingsDlg, controls));
    // Sync runs on every opening, not only on the first one.
    settingsDlg->Sync();
  } else if (choice == MenuPopupDlg::kCredits) {
    SwitchTo(ModeCreditsInstance);
  } else if (choice == MenuPopupDlg::kRestart) {
    ShowMessageBox(controls, restartBox, GameText(u"restart_confirm"));
  }
}

void ModeMenu::PollPlayerDlg() {
  // The result is read without Close. Only select and close hide the dialog; the other results are
  // reset to 0, so the dialog stays open and is not polled again.
  const int choice = playerDlg->result;
  PlayClick();
  switch (choice) {
    case PlayerDlg::kSelect: {
      playerDlg->Show(false);
      // With no list, or no row selected (-1), no profile is selected, but the label is still
      // refreshed.
      const int row = playerDlg->playerList ? playerDlg->playerList->selected : -1;
      if (row >= 0) PlayerProfiles::instance->SelectProfile(row);
      RefreshPlayer();
      break;
    }
    case kCloseResult:
      playerDlg->Show(false);
      break;
    case PlayerDlg::kNew:
      playerDlg->result = 0;
      OpenPlayerNameDlg();
      break;
    case PlayerDlg::kDelete:
      playerDlg->result = 0;
      ShowMessageBox(controls, deleteBox, GameText(u"are_you_sure"));
      break;
    default:
      playerDlg->result = 0;
      break;
  }
}

void ModeMenu::OpenPlayerNameDlg() { Make(playerNameDlg, controls)->Open(controls); }

void ModeMenu::DeleteSelectedPlayer() {
  PlayerProfiles* profiles = PlayerProfiles::instance;
  // The row comes from the player dialog's list; with no dialog, no list or no selection, nothing
  // is deleted.
  const int row = playerDlg && playerDlg->playerList ? playerDlg->playerList->selected : -1;
  if (row < 0) return;
  profiles->DeleteProfile(row);
  if (playerDlg) playerDlg->FillList();
  RefreshPlayer();
  // If any profile is left after the deletion, nothing more happens.
  if (profiles->UsedCount() > 0) return;
  // Nobody is left: a player must be made before anything else.
  OpenPlayerNameDlg();
  // The box is shown above the name dialog. When it closes, the name dialog is raised again during
  // polling.
  ShowMessageBox(controls, playerCreateBox, GameText(u"player_create"));
}

bool ModeMenu::PollPlayerNameDlg() {
  const int choice = playerNameDlg->result;
  PlayClick();
  playerNameDlg->result = 0;
  // Both the accept button and the line's own submit count as accepting the name.
  if (choice == PlayerNameDlg::kAccept || choice == PlayerNameDlg::kLine) {
    const WString name = playerNameDlg->GetName();
    // The result has already been reset to 0, so returning false ends this frame's polling without
    // handling the same result again.
    if (name.empty()) return false;  // refused without a word; the dialog stays
    const PlayerProfiles* profiles = PlayerProfiles::instance;
    // The name is compared with the name in every slot. A match shows the duplicate-name box,
    // after which the name dialog is raised again.
    for (int n = 0; n < kProfileSlots; ++n) {
      if (name != profiles->UsedName(n)) continue;
      ShowMessageBox(controls, playerExistsBox, GameText(u"player_exists"));
      return false;
    }
    PlayerProfiles::instance->CreateProfile(name);
    if (playerDlg) playerDlg->FillList();
    playerNameDlg->Show(false);
    RefreshPlayer();
  } else if (choice == PlayerNameDlg::kCancel || choice == kCloseResult) {
    // Cancelling or closing only hides the dialog when a profile exists. With none, the dialog
    // stays and the box asks for a player to be created.
    if (PlayerProfiles::instance->UsedCount() > 0) {
      playerNameDlg->Show(false);
    } else {
      ShowMessageBox(controls, playerCreateBox, GameText(u"player_create"));
    }
  }
  return true;
}

#pragma once
// The main menu: the hub between the splash screen and the game. From it the
// player starts or continues a game (the difficulty choice and the first
// story page for a new game, the question to resume a saved level, else the
// stage select screen), chooses, creates and deletes player profiles,
// changes the settings, restarts the progress, watches the credits or the
// achievements, and quits. Its thirteen dialogs and message boxes are each
// made on first use, owned by its control list, and polled once per frame
// in a fixed order.
#include <vector>

#include "gui/gui_mode.h"

class DiffSelDlg;
class GUIControl;
class GUIDialog;
class GUIOkDialog;
class GUIYesNoDialog;
class MenuPopupDlg;
class PlayerDlg;
class PlayerNameDlg;
class RateDlg;
class SettingsDlg;

class ModeMenu : public GUIMode {
 public:
  // Ids of "menu.ini".
  static constexpr int kPlay = 1;
  static constexpr int kExit = 2;
  static constexpr int kPopup = 3;
  static constexpr int kCredits = 4;
  static constexpr int kAchievements = 10;
  static constexpr int kRate = 11;
  static constexpr int kPlayerName = 19;
  static constexpr int kPlayers = 20;
  // The parallax input: a screen's own event, never made by the window.
  static constexpr int kParallaxEvent = 12;

  // "menu.ini", the exit question and the player's stage; a missing file
  // leaves the menu without its buttons and label.
  bool Load() override;
  // Polls the dialogs, then nothing else: the base update runs first.
  void Update() override;
  // Deletes every control; the dialogs are made again on the next run.
  void Release() override;
  void OnFadeDone(FadeKind kind) override;
  void Enter() override;
  void Leave() override;
  void OnCommand(int id) override;
  int OnInput(int event, int param) override;

  // The player's label, and the stage the player was last on (1..4).
  void RefreshPlayer();
  // next = target (null: quit), then a fade-out.
  void SwitchTo(Mode* target);

  // Every one null until first made; owned by controls.
  GUIYesNoDialog* exitBox = nullptr;
  GUIYesNoDialog* continueBox = nullptr;
  GUIYesNoDialog* restartBox = nullptr;
  GUIYesNoDialog* replayBox = nullptr;
  SettingsDlg* settingsDlg = nullptr;
  MenuPopupDlg* popupDlg = nullptr;
  PlayerDlg* playerDlg = nullptr;
  PlayerNameDlg* playerNameDlg = nullptr;
  GUIOkDialog* playerExistsBox = nullptr;
  GUIOkDialog* playerCreateBox = nullptr;
  GUIYesNoDialog* deleteBox = nullptr;
  RateDlg* rateDlg = nullptr;
  DiffSelDlg* diffSelDlg = nullptr;
  std::vector<GUIControl*> parallaxLayers;  // the controls that wobble; not owned

 private:
  // The dialogs' results, in the fixed order; false ends this frame's polling.
  bool PollDialogs();
  void PollPlayerDlg();
  bool PollPlayerNameDlg();
  void PollPopupDlg();
  void PollContinueBox();
  // Shows the dialog on top of every control.
  void ShowDialog(GUIDialog* dialog);
  void Play();
  void StartNewGame(bool easy);
  void OpenPlayerNameDlg();
  void DeleteSelectedPlayer();
  void Parallax(int param);
  // A first player named from the login this run gets the name that typing
  // the login into the name line would give (the login can be wider than
  // every box that shows a name, or hold what those read as markup).
  void FitLoginName();
};

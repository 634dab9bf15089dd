#pragma once
// The settings dialog of the main menu and of the in-game screen
// ("settings_dlg.ini"): the sound and music sliders (1030, 1031), which
// change the volumes live while they move, the check boxes of the drawn
// cursor (1032) and of full screen (1033), and its close button (1035,
// which Escape and the frame's close button also send). The owning screen
// polls the result and hands it to Act.
#include "gui/gui_dialog.h"

class GUICheckBox;
class GUISlider;

class SettingsDlg : public GUIDialog {
 public:
  static constexpr int kSoundSlider = 1030;
  static constexpr int kMusicSlider = 1031;
  static constexpr int kCursorCheck = 1032;
  static constexpr int kFullScreenCheck = 1033;
  static constexpr int kClose = 1035;

  SettingsDlg();

  // The sliders' values / 100; 0 without the slider.
  float GetSoundVolume() const;
  float GetMusicVolume() const;
  // The controls from the current volumes and settings flags; on every opening.
  void Sync();
  // The full-screen box keeps to the mode the game is in: Alt+Enter switches
  // it while the dialog is open, and a click then asks for the other one.
  void Update(float dtMs) override;
  // What a result does: the volumes follow their sliders, each settings
  // flag is set from its check box and applied, and close (1035) hides the
  // dialog with a click and stores both volumes in whole percent, rounded
  // so that an opening and closing keeps them, then saves the settings. The
  // result is cleared; the dialog stays open until closed. False for a
  // result that is none of these.
  bool Act(int id);

  GUISlider* soundSlider = nullptr;
  GUISlider* musicSlider = nullptr;
  GUICheckBox* cursorCheck = nullptr;
  GUICheckBox* fullScreenCheck = nullptr;

 private:
  void FollowFullScreenMode();
  void ApplyCheckBoxes();

  bool fullScreenShown = false;  // the mode the full-screen box last showed
};

#pragma once
// The dialogs of the in-game screen: the menu, the level briefing with its
// task list and objective pictures, the win dialog with its counted score,
// the loss dialog and the achievement announcement. (The settings dialog is
// the main menu's.) Each is made hidden once from its layout; the controls
// the code fills are looked up by id and class, and a layout without one of
// them simply loses that part.
#include <cstdint>
#include <vector>

#include "engine/platform/wstring.h"
#include "gui/gui_dialog.h"

class GUIPic;
class GUIText;
class LevelObject;

// Commands 1000 resume (Escape), 1001 restart, 1002 settings, 1003
// briefing, 1010 leave to the map (the back key).
class MainMenu : public GUIDialog {
 public:
  MainMenu();
};

// Command 1021 closes it (and starts the level).
class BriefingDlg : public GUIDialog {
 public:
  BriefingDlg();
  ~BriefingDlg() override;

  // Control 1018: "Level s.l".
  void SetLevelTitle(int32_t stage, int32_t level);
  // A row of the objects' pictures, centred above the briefing text, at most
  // 100 high each.
  void SetObjectives(const std::vector<const LevelObject*>& objects);
  void ClearItems();

  GUIText* briefingText = nullptr;  // 1022
  GUIText* tasksText = nullptr;     // 1023
  std::vector<GUIPic*> items;       // owned by the dialog's list
};

// Commands 100 play again, 101 next level, 102 map.
class WinDlg : public GUIDialog {
 public:
  WinDlg();
  // Control 1028 shows the medal of the level's grade.
  void SetMedal(int32_t starValue);
  // Its controls' pictures and every medal it may show.
  void LoadPictures() override;
  // The score at 0, the stars, the dialog opened on the screen's list, and
  // its texts appearing in turn.
  void Open(GUIControlList& screen);
  // Not before its score has counted up, and never in its first half second.
  bool TakesPresses() const override;
  // The dialog's own update, then the score count-up and the sparkle at the
  // quest text once the crystal text has appeared.
  void Update(float dtMs) override;

  GUIText* crystalText = nullptr;  // 1022
  GUIText* questText = nullptr;    // 1023
  GUIText* scoreText = nullptr;    // 1026
  int32_t targetScore = 0;
  float shownScore = 0;
  WString scorePrefix;
};

// Commands 100 play again, 102 map.
class LooseDlg : public GUIDialog {
 public:
  LooseDlg();
};

// Command 1045 shows the next announcement.
class TrophyDlg : public GUIDialog {
 public:
  TrophyDlg();
  // Achievement n (from 0): its texts and picture "ach_%02d" of n + 1.
  void SetTrophy(int32_t n);
  // Its controls' pictures and every achievement's.
  void LoadPictures() override;

  int32_t trophyId = -1;
  GUIText* descText = nullptr;  // 1041
  GUIText* nameText = nullptr;  // 1042
  GUIText* earnText = nullptr;  // 1043
};

// The task list of the briefing for the HUD's quest entries (what, target),
// in order: "Tasks:" and a line per entry; empty for the click games and
// when no entry gives a line.
WString BriefingTaskList(int32_t gameMode, const int32_t (&what)[2], const int32_t (&target)[2], int entries);

#pragma once
// The main menu's own dialogs, each a GUIDialog from one layout file. A
// dialog only reports the id of its control that acted as its result; the
// main menu polls the results and acts on them (mode_menu.cpp).
//   MenuPopupDlg  "menu_hide.ini"    1001 settings, 1002 credits, 1003 restart, 3 close
//   RateDlg       "rate_dlg.ini"     any button closes it
//   DiffSelDlg    "diff_sel_dlg.ini" 1 easy, any other id normal; no close button
//   PlayerDlg     "player_select.ini" list 23; 1 select, 21 new, 22 delete, 3 close
//   PlayerNameDlg "player_name.ini"  line 25; 1 or 25 (Enter) accept, 2 or 3 cancel
#include "engine/platform/wstring.h"
#include "gui/gui_dialog.h"

class GUIInputLine;
class GUIListbox;

class MenuPopupDlg : public GUIDialog {
 public:
  static constexpr int kSettings = 1001;
  static constexpr int kCredits = 1002;
  static constexpr int kRestart = 1003;
  MenuPopupDlg() : GUIDialog(0, 0, 0, 0, 0, "menu_hide.ini") {}
};

class RateDlg : public GUIDialog {
 public:
  RateDlg() : GUIDialog(0, 0, 0, 0, 0, "rate_dlg.ini") {}
};

class DiffSelDlg : public GUIDialog {
 public:
  static constexpr int kEasy = 1;
  // The choice is always made: there is no close button, and Escape does nothing.
  DiffSelDlg();
};

class PlayerDlg : public GUIDialog {
 public:
  static constexpr int kSelect = 1;
  static constexpr int kNew = 21;
  static constexpr int kDelete = 22;
  static constexpr int kList = 23;
  PlayerDlg();
  // The used player names in slot order, the current one selected; new is
  // possible below four players, delete with one at least.
  void FillList();
  // The list filled, then opened on the screen's list.
  void Open(GUIControlList& screen);

  GUIListbox* playerList = nullptr;
};

class PlayerNameDlg : public GUIDialog {
 public:
  static constexpr int kAccept = 1;
  static constexpr int kCancel = 2;
  static constexpr int kLine = 25;
  PlayerNameDlg();
  // An empty line, then opened on the screen's list.
  void Open(GUIControlList& screen);
  // The typed name without blanks, tabs and line ends at either end.
  WString GetName() const;
  // The name the line would hold had name been typed into it, as GetName
  // gives it; the line is left empty.
  WString AsTyped(const WString& name);

  GUIInputLine* nameLine = nullptr;
};

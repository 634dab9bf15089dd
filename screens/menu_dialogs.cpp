/*
 * Builds the main menu's dialogs from their layout files and keeps the player dialogs' list and
 * name line in step with the profiles. The constructors look the controls up once and may find
 * none, so every method that uses them checks for null first.
 */
#include "screens/menu_dialogs.h"

#include "engine/data/player_profiles.h"
#include "engine/data/text_utils.h"
#include "gui/gui_input_line.h"
#include "gui/gui_listbox.h"

// The choice must be made: no close button, and Escape does nothing.
DiffSelDlg::DiffSelDlg() : GUIDialog(0, 0, 0, 0, 0, "diff_sel_dlg.ini") {
  ShowCloseButton(false);
  escapeResult = 0;
}

PlayerDlg::PlayerDlg() : GUIDialog(0, 0, 0, 0, 0, "player_select.ini") {
  playerList = controls.FindControlAs<GUIListbox>(kList);
}

void PlayerDlg::FillList() {
  const PlayerProfiles* profiles = PlayerProfiles::instance;
  if (!profiles) return;
  if (playerList) {
    playerList->ClearItems();
    for (int n = 0; n < kProfileSlots; ++n) {
      const WString& name = profiles->UsedName(n);
      if (name.empty()) continue;
      // Read before AddItem, the list's size is the row the current name is about to take; skipped
      // empty names take no row.
      if (profiles->SlotOfUsed(n) == profiles->current) playerList->selected = static_cast<int>(playerList->items.size());
      playerList->AddItem(name);
    }
  }
  const int used = profiles->UsedCount();
  // The buttons follow the profile count even when the list control is missing.
  if (GUIControl* add = controls.FindControl(kNew)) add->enabled = used < kProfileSlots;
  if (GUIControl* remove = controls.FindControl(kDelete)) remove->enabled = used > 0;
}

void PlayerDlg::Open(GUIControlList& screen) {
  FillList();
  ShowOnTop(screen, this);
}

PlayerNameDlg::PlayerNameDlg() : GUIDialog(0, 0, 0, 0, 0, "player_name.ini") {
  nameLine = controls.FindControlAs<GUIInputLine>(kLine);
}

void PlayerNameDlg::Open(GUIControlList& screen) {
  if (nameLine) nameLine->text.clear();
  ShowOnTop(screen, this);
}

WString PlayerNameDlg::GetName() const {
  WString name = nameLine ? nameLine->text : WString();
  TrimW(name);
  return name;
}

WString PlayerNameDlg::AsTyped(const WString& name) {
  if (!nameLine) return name;
  // Cleared first so that Type starts from an empty line, and cleared again afterwards so the
  // dialog shows nothing typed.
  nameLine->text.clear();
  nameLine->Type(name);
  const WString typed = GetName();
  nameLine->text.clear();
  return typed;
}

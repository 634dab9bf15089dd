#pragma once
// A modal dialog: a control that covers the whole screen, dims what lies
// below it, and owns a list of its own built from "base_dlg.ini" (the frame,
// the body and the close button, id 3) and the dialog's own layout. While
// shown it takes every pointer event of its screen and keeps the id of the
// first of its controls that acted as its result, which the screen polls in
// its Update. Hidden, it takes nothing: no pointer event and no typed
// character, which pass on to the controls below it.
#include <string>

#include "gui/gui_control.h"
#include "gui/gui_control_list.h"

class GUIPic;

// The close button of every dialog, from "base_dlg.ini".
constexpr int kCloseButtonId = 3;

class GUIDialog : public GUIControl {
 public:
  // The rect (x, y, x + w, y + h) is the dialog's box while the layouts
  // load; a "dialog" section of layout overrides it: W and H centre it on
  // the screen, X and Y then shift it. Afterwards rect is the whole screen.
  GUIDialog(int id, float x, float y, float w, float h, const char* layout);

  // result 0, visible and enabled as b, and every control of the dialog
  // forgets its pressed and hovered state.
  void Show(bool b);
  // Every control of the dialog forgets its pressed and hovered state, and
  // the dialog's list its capture: another dialog opened over a held button
  // takes the release.
  void ResetInput() override;
  // The dialog's changers, then its controls, shown or not.
  void Update(float dtMs) override;
  void Draw() override;
  // The dialog's own list gets the event; the first id it reports becomes
  // the result (the close button's as escapeResult). True while shown, so
  // that the screen's list looks no further.
  bool HandleEvent(int event, int arg) override;
  // What Escape does to the dialog, and so what its close button does: the
  // result becomes escapeResult (3 unless the dialog says otherwise).
  void Escape() { result = escapeResult; }
  void ShowCloseButton(bool b);
  // Adds the controls of a layout file. Before the body is found, a control
  // with a negative id is a frame piece laid round the dialog's box, and the
  // first with an id of 0 or more becomes the body and takes the box; later
  // controls anchor to the body.
  void LoadLayout(const std::string& path);

  GUIControlList controls;
  GUIControl* body = nullptr;   // in controls
  GUIPic* dimPic = nullptr;     // in controls, at the bottom
  int result = 0;               // the first id since the last Show; 0 none
  int escapeResult = kCloseButtonId;

 private:
  // Lays a control of the layouts out before the body is found.
  void Attach(GUIControl* c);
};

// Shows a dialog above every other control of its screen's list, as boxes
// are shown.
void ShowOnTop(GUIControlList& list, GUIDialog* dialog);

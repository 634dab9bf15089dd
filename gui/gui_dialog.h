#pragma once
// A modal dialog: a control that covers the whole screen, dims what lies
// below it, and owns a list of its own built from "base_dlg.ini" (the frame,
// the body and the close button, id 3) and the dialog's own layout. While
// shown it takes every pointer event of its screen and keeps the id of the
// first of its controls that acted as its result, which the screen polls in
// its Update. Hidden, it takes nothing: no pointer event and no typed
// character, which pass on to the controls below it.
//
// Every dialog opens through ShowOnTop, and Escape and the back key go to the
// topmost shown dialog of a screen through EscapeTopmostDialog, on every
// screen alike.
#include <string>

#include "gui/gui_control.h"
#include "gui/gui_control_list.h"
#include "gui/press_lock.h"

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
  // forgets its pressed and hovered state. Shown, it takes no press for a
  // while (TakesPresses).
  void Show(bool b);
  // Every control of the dialog forgets its pressed and hovered state, and
  // the dialog's list its capture: another dialog opened over a held button
  // takes the release.
  void ResetInput() override;
  // Its look is its own controls, which the screen's fades do not reach: the
  // alpha of the dialog's own colour is drawn nowhere.
  bool FadedOut() const override { return false; }
  // The dialog's changers, then its controls, shown or not.
  void Update(float dtMs) override;
  void Draw() override;
  // Its own controls' pictures.
  void LoadPictures() override { controls.LoadPictures(); }
  // The dialog's own list gets the event; the first id it reports becomes
  // the result (the close button's as escapeResult). A press that comes
  // before the dialog takes presses goes nowhere. True while shown, so that
  // the screen's list looks no further.
  bool HandleEvent(int event, int arg) override;
  // Half a second after it was shown: the clicks of the moment it opened
  // were meant for what stood there before.
  virtual bool TakesPresses() const { return pressLock.Passed(); }
  // What Escape does to the dialog, and so what its close button does: a
  // result not yet given becomes escapeResult (3 unless the dialog says
  // otherwise); the back key gives backResult where the dialog has one.
  void Escape(bool backKey = false);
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
  int escapeResult = kCloseButtonId;  // 0: Escape does nothing (a choice that must be made)
  int backResult = 0;                 // the back key's own answer; 0: as Escape
  PressLock pressLock;                // how long the dialog has been shown

 private:
  // Lays a control of the layouts out before the body is found.
  void Attach(GUIControl* c);
};

// Opens a dialog: what the list held lets go without acting, and the dialog
// is shown above every other control of its screen's list. Every dialog of
// the game opens so.
void ShowOnTop(GUIControlList& list, GUIDialog* dialog);

// The shown dialog nearest the top of the list, or null.
GUIDialog* TopmostShownDialog(const GUIControlList& list);

// Escape and the back key (a key-down of either) go to the topmost shown
// dialog of a screen's list, whatever lies under it and wherever the pointer
// is: it gets what its close button gives. The dialog that took the key, and
// the screen does nothing more with it; null when none is shown.
GUIDialog* EscapeTopmostDialog(GUIControlList& list, int event, int param);

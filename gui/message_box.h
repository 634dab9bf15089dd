#pragma once
// The message boxes: an OK box and a yes/no box sized to their text, made
// from "ok_dlg.ini" and "yesno_dlg.ini". The text goes to the layout's text
// control 10, a band 44 units in from the box's left edge and 40 from its
// right; the buttons' ids come from the layouts (OK any, yes 1, no 2).
// A screen keeps each of its boxes in a pointer and makes it on first use
// with MessageBoxOnce or ShowMessageBox.
#include "engine/platform/wstring.h"
#include "gui/gui_dialog.h"

class GUIText;

class GUIOkDialog : public GUIDialog {
 public:
  // A w x h box centred on the screen.
  GUIOkDialog(float w, float h, const WString& text);
  // A new box as wide and high as the text needs (the layout's "dialog"
  // section gives the minimum, the margins and the steps).
  static GUIOkDialog* Create(const WString& text);
  // Nothing when the layout has no text control 10.
  void SetText(const WString& text);

  GUIText* textControl = nullptr;  // in controls

 protected:
  GUIOkDialog(float w, float h, const WString& text, const char* layout);
};

class GUIYesNoDialog : public GUIOkDialog {
 public:
  // The results of its buttons.
  static constexpr int kYes = 1;
  static constexpr int kNo = 2;

  GUIYesNoDialog(float w, float h, const WString& text);
  static GUIYesNoDialog* Create(const WString& text);
};

// The size of a message box for the text: the widest line plus the margin
// (at most 960 units) and the text's height (times 1.5 for an OK box) plus
// the margin, each at least the minimum and rounded up to its step.
Point MessageBoxSize(const char* layout, const WString& text, bool okBox);

// The screen's box in box, made from the text on first use and added on top
// of the list, which owns it from then on; later calls keep the box as it is.
template <class Box>
Box* MessageBoxOnce(GUIControlList& list, Box*& box, const WString& text) {
  if (!box) {
    box = Box::Create(text);
    list.Add(box);
  }
  return box;
}

// The same, and the box shown above every other control of the list.
template <class Box>
Box* ShowMessageBox(GUIControlList& list, Box*& box, const WString& text) {
  ShowOnTop(list, MessageBoxOnce(list, box, text));
  return box;
}

#pragma once
// Sets a text control's text once, at its first run with a real time step
// (the frame after it was added, or after the blocking changer before it
// has gone). It keeps its own copy of the text, so that the caller's string
// may go at once. On a control that is not a text or a hint it changes
// nothing.
#include "engine/platform/wstring.h"
#include "gui/gui_changer.h"

class TextChanger : public GUIChanger {
 public:
  using GUIChanger::GUIChanger;
  bool Update(float dtSeconds, GUIControl* control) override;

  WString text;
};

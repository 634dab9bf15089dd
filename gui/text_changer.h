#pragma once
// Sets a text control's text once, at its first run with a real time step
// (the frame after it was added, or after the blocking changer before it
// has gone). The text stays owned elsewhere (a string-table text lives until
// shut-down). On a control that is not a text or a hint it changes nothing.
#include "engine/platform/wstring.h"
#include "gui/gui_changer.h"

class TextChanger : public GUIChanger {
 public:
  using GUIChanger::GUIChanger;
  bool Update(float dtSeconds, GUIControl* control) override;

  const WString* text = nullptr;  // not owned
};

#pragma once
// A control that answers input like a push button (it acts on a release over
// it after a press on it) and remembers what the list told it, for tests of
// the list and the screens.
#include <string>
#include <vector>

#include "engine/app/input.h"
#include "gui/gui_control.h"

class ProbeControl : public GUIControl {
 public:
  ProbeControl(int id, const Rect& r) {
    this->id = id;
    rect = r;
    enabled = true;
  }
  ~ProbeControl() override {
    if (deleted) *deleted = true;
  }

  bool HandleEvent(int event, int arg) override {
    events.push_back(event);
    if (event == InputChar) {
      chars += static_cast<char>(arg);
      return acceptsChars;
    }
    if (event == InputLButtonDown) pressed = true;
    if (event != InputLButtonUp) return false;
    const bool acted = pressed && hover;
    pressed = false;
    return acted;
  }
  void SetHover(bool h) override { hover = h; }
  void SetFocus(bool f) override {
    focus = f;
    ++focusCalls;
  }
  void ResetInput() override {
    pressed = hover = false;
    ++resets;
  }
  void Update(float dtMs) override {
    GUIControl::Update(dtMs);
    updates.push_back(dtMs);
  }
  void Draw() override { ++draws; }

  bool pressed = false, hover = false, focus = false, acceptsChars = true;
  int focusCalls = 0, resets = 0, draws = 0;
  std::vector<int> events;
  std::vector<float> updates;
  std::string chars;
  bool* deleted = nullptr;
};

#pragma once
// A track with a knob that maps the pointer to a value between min and max
// (the sound and music volumes). It reports its id on the press, on the
// release and on every move while the knob is dragged; screens read value.
// The sprite holds the track in its upper 15/32 (left cap, middle, right
// cap by quarters) and the knob in the middle of its lower part. A slider
// too small for its pieces draws nothing.
#include "gui/gui_control.h"

class GUISlider : public GUIControl {
 public:
  // Not passive, visible, enabled; rect = (x, y, x + w, y + h); range
  // 0..100 at 50.
  GUISlider(int id, float x, float y, float w, float h, Sprite* sprite, bool vertical);

  // Clamped into [min, max].
  void SetValue(float v);
  bool HandleEvent(int event, int arg) override;
  // Forgets a drag whose release never came (its dialog was hidden mid-drag).
  void ResetInput() override { dragging = false; }
  // Always opaque white: the control's colour plays no part.
  void Draw() override;
  // Nor in what takes the pointer: a slider at alpha 0 shows all the same.
  bool FadedOut() const override { return false; }

  bool dragging = false;
  bool vertical = false;  // the pointer's y sets the value
  float min = 0.0f;
  float max = 100.0f;
  float value = 50.0f;

 private:
  // The value from the pointer; false when the track has no length to map.
  bool FollowPointer();
};

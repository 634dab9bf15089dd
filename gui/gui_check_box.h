#pragma once
// A two-state box that toggles when the left button is released over it
// after a press on it. Its sprite holds the unchecked image in its left half
// and the checked one in its right half; there is no hover or pressed image.
#include "gui/gui_control.h"

class GUICheckBox : public GUIControl {
 public:
  // Not passive, visible, enabled; rect = (x, y, x + w, y + h).
  GUICheckBox(int id, float x, float y, float w, float h, Sprite* sprite);

  // True (the list reports the id) when a release toggled the box.
  bool HandleEvent(int event, int arg) override;
  void SetHover(bool h) override { hovered = h; }
  // Forgets a press whose release never came (its dialog was hidden
  // mid-press), so that a later release alone toggles nothing.
  void ResetInput() override { pressed = hovered = false; }
  // Nothing without a sprite or at alpha 0.
  void Draw() override;

  bool pressed = false;
  bool hovered = false;
  bool checked = false;  // screens read and set it
};

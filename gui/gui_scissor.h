#pragma once
// Switches the renderer's scissor test on (to its rectangle) or off at its
// place in the drawing order: a screen puts one that clips below the
// controls to be clipped and one that stops clipping above them. Its rect
// is in the scissor's own units, top-left origin with y down, not in
// centre-origin screen coordinates.
#include "gui/gui_control.h"

class GUIScissor : public GUIControl {
 public:
  GUIScissor(int id, float x, float y, float w, float h, bool clipOn);
  void Draw() override;

  bool clipOn = false;
};

/*
 * Sets a button's overlay alpha each step from a sine wave over elapsed time, scaled to a byte.
 */
#include "gui/overlay_alpha_inf_changer.h"

#include <algorithm>
#include <cmath>

#include "gui/gui_button.h"

void OverlayAlphaInfChanger::Step(GUIControl* control) {
  if (control->type != GUIControlType::Button) return;
  const float v = (std::sin(elapsed * time) + 1.0f) * amplitude * 0.5f + base;
  // Clamping to [0, 1] first keeps the product within 0 to 255.
  static_cast<GUIButton*>(control)->SetOverlayAlpha(TruncateToByte(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

#pragma once
// Pulses the alpha of a button's overlay icon:
// (sin(elapsed x time) + 1) x amplitude / 2 + base, clamped into [0, 1].
// On any other control it changes nothing.
#include "gui/endless_changers.h"

class OverlayAlphaInfChanger : public EndlessChanger {
 public:
  using EndlessChanger::EndlessChanger;
  float amplitude = 0.0f, base = 0.0f;

 protected:
  void Step(GUIControl* control) override;
};

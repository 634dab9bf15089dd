#pragma once
// A particle effect shown at the centre of the control's rectangle.
#include <string>

#include "gui/gui_control.h"

class Effect;

class GUIParticles : public GUIControl {
 public:
  // rect = (x, y, x + 1, y + 1); an unknown effect name gives no effect.
  GUIParticles(int id, float x, float y, const char* effectName);
  ~GUIParticles() override;
  // Plays the effect again from its beginning (or tries the name again).
  void Restart();
  // The changer pass, then the effect moves to the centre and advances.
  void Update(float dtMs) override;
  // The effect, then blend mode 0 again.
  void Draw() override;

  Effect* effect = nullptr;  // owned
  std::string effectName;
};

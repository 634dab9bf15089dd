#pragma once
// A sprite stretched over the control's rectangle, or, for a packed
// full-screen picture, the whole screen whatever the rectangle.
#include "gui/gui_control.h"

class GUIPic : public GUIControl {
 public:
  // With a sprite, a w of 0 takes its width and an h of 0 minus its height
  // (so y0 is the upper edge), and uv is its texture rectangle; without one,
  // uv is the whole texture.
  GUIPic(int id, float x, float y, float w, float h, Sprite* sprite);
  // Nothing without a sprite with its texture, or at alpha 0.
  void Draw() override;

 protected:
  // For classes that set their own fields (layouts, frames).
  GUIPic() = default;
  // The drawn rectangle: rect, or scaled about its centre with y0 on top.
  Rect ScaledRect() const;
};

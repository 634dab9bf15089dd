/*
 * Handles a two-state box: a press arms it, and a release while still hovered flips checked and
 * reports it. Draw takes the sprite's left or right half by checked.
 */
#include "gui/gui_check_box.h"

#include <cmath>

#include "engine/app/input.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"
#include "gui/input_control.h"

GUICheckBox::GUICheckBox(int id, float x, float y, float w, float h, Sprite* s) {
  // Its Update is GUIControl's, so the list runs it only while it has changers.
  UpdatesOnlyChangers<GUICheckBox>();
  SetUpInputControl(*this, id, GUIControlType::CheckBox, x, y, w, h, s);
}

bool GUICheckBox::HandleEvent(int event, int) {
  if (event == InputLButtonDown) {
    pressed = true;
    return false;
  }
  if (event != InputLButtonUp) return false;
  const bool toggled = pressed && hovered;
  if (toggled) checked = !checked;
  pressed = false;
  return toggled;
}

void GUICheckBox::Draw() {
  if (GetAlpha() == 0 || !sprite || !sprite->texture) return;
  const float half = std::fabs(sprite->u0 - sprite->u1) * 0.5f;
  const float k = checked ? 1.0f : 0.0f;
  // Checked shifts the texture rectangle one half-width right: for u from 0 to 1, the checked face
  // spans 0.5 to 1.
  const Rect face(sprite->u0 + k * half, sprite->v0, sprite->u0 + (k + 1) * half, sprite->v1);
  Renderer::instance->SetTexture(sprite->texture);
  Renderer::instance->DrawQuad(Rect(rect.x0, rect.y1, rect.x1, rect.y0), face, color);
}

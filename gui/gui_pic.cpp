/*
 * Draws a sprite as one textured quad over the rect, scaled about its centre when scale is not 1,
 * or fills the screen's background for a packed texture. Texture wrapping is turned on only around
 * this one draw.
 */
#include "gui/gui_pic.h"

#include <cmath>

#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/texture_manager.h"

GUIPic::GUIPic(int id, float x, float y, float w, float h, Sprite* s) {
  UpdatesOnlyChangers<GUIPic>();
  this->id = id;
  type = GUIControlType::Pic;
  passive = true;
  visible = true;
  enabled = false;
  sprite = s;
  if (s) {
    if (w == 0) w = s->width;
    // A sprite 64 high placed at y 100 gives y1 36.
    if (h == 0) h = -s->height;
    uv = Rect(s->u0, s->v0, s->u1, s->v1);
  } else {
    uv = Rect(0, 0, 1, 1);
  }
  rect = Rect(x, y, x + w, y + h);
}

Rect GUIPic::ScaledRect() const {
  if (scale == 1.0f) return rect;
  // A 100 by 40 rect at scale 1.5 becomes 150 by 60 about the same centre.
  return Rect(rect.GetCenter(), std::fabs(rect.x0 - rect.x1) * scale, std::fabs(rect.y0 - rect.y1) * scale);
}

void GUIPic::Draw() {
  if (!sprite || !sprite->texture || GetAlpha() == 0) return;
  Renderer* r = Renderer::instance;
  r->SetTexture(sprite->texture);
  if (wrapUV) r->EnableTextureMode(TextureWrapUV);
  if (sprite->texture->Has(TextureFlag::Packed)) {
    r->DrawBackground(color);
  } else {
    r->DrawQuad(ScaledRect(), uv, color);
  }
  // Wrapping goes off again so that later draws do not wrap.
  if (wrapUV) r->DisableTextureMode(TextureWrapUV);
}

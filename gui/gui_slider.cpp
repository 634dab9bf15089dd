/*
 * Maps the pointer's position to a value in [min, max] while the left button is held, and draws a
 * three-piece track with a knob placed by that value. HandleEvent starts a drag on a press and
 * follows the pointer at once, and ends the drag on a release. On a move it follows the pointer
 * only during a drag. Draw reads value and never writes it.
 */
#include "gui/gui_slider.h"

#include <algorithm>
#include <cmath>

#include "engine/app/app.h"
#include "engine/app/input.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"
#include "gui/input_control.h"

namespace {

constexpr float kTrackV = 0.46875f;  // the track's share of the sprite's height (15/32)
constexpr float kCapShare = 0.53333336f;  // a cap is 8/15 of the height wide
constexpr float kKnobU0 = 0.234375f, kKnobU1 = 0.765625f;

}  // namespace

GUISlider::GUISlider(int id, float x, float y, float w, float h, Sprite* s, bool vert) : vertical(vert) {
  UpdatesOnlyChangers<GUISlider>();
  SetUpInputControl(*this, id, GUIControlType::Slider, x, y, w, h, s);
}

void GUISlider::SetValue(float v) {
  if (v < min) {
    value = min;
  } else if (v > max) {
    value = max;
  } else {
    value = v;
  }
}

bool GUISlider::HandleEvent(int event, int) {
  if (event == InputLButtonDown) {
    dragging = true;
    // The press alone sets the value, so a click without a move jumps the value to the pointer.
    FollowPointer();
    return true;
  }
  if (event == InputLButtonUp) {
    dragging = false;
    return true;
  }
  // A move outside a drag is left unhandled.
  if (event == InputMouseMove && dragging) return FollowPointer();
  return false;
}

// The knob's centre runs from half the height in from the left end to half
// the height in from the right end (or over the height, vertically).
bool GUISlider::FollowPointer() {
  if (!App::instance) return false;
  const Point c{App::instance->mouseX, App::instance->mouseY};
  const float h = rect.y1 - rect.y0;
  if (vertical) {
    // Vertically the value grows with the pointer's distance from y0, clamped to 0..h. A slider
    // without height maps nothing.
    if (!(h > 0)) return false;
    float dy = c.y - rect.y0;
    dy = std::min(dy, h);
    if (dy < 0) dy = 0;
    value = min + (max - min) * dy / h;
    return true;
  }
  // Example: a rect from x 0 to 200 with height 20 gives half 10 and track 190. Pointer x 10 or
  // less maps to min, 190 or more maps to max, and 100 maps to min + (max - min) x 90 / 180, the
  // midpoint.
  const float half = h * 0.5f;
  const float track = rect.x1 - rect.x0 - half;
  if (!(track - half > 0)) return false;
  float dx = c.x - rect.x0;
  dx = std::min(dx, track);
  dx = std::max(dx, half);
  value = (max - min) * (dx - half) / (track - half) + min;
  return true;
}

void GUISlider::Draw() {
  if (!sprite || !sprite->texture) return;
  const float h = std::fabs(rect.y0 - rect.y1);
  const float cap = h * kCapShare;
  // Caps under one unit, which means a height below 1.875, draw nothing.
  if (!(cap >= 1.0f)) return;
  const float range = max - min;
  // An empty range puts the knob at the left end.
  const float t = range != 0 ? (value - min) / range : 0.0f;
  const float u0 = sprite->u0, v0 = sprite->v0, v1 = sprite->v1;
  const float du = std::fabs(sprite->u0 - sprite->u1), dv = std::fabs(sprite->v0 - sprite->v1);
  const float top = std::max(rect.y0, rect.y1), bottom = std::min(rect.y0, rect.y1);
  const float trackV1 = v0 + dv * kTrackV;
  Renderer* r = Renderer::instance;
  r->SetTexture(sprite->texture);
  r->DrawQuad(Rect(rect.x0, top, rect.x0 + cap, bottom), Rect(u0, v0, u0 + du * 0.25f, trackV1), 0xFFFFFFFF);
  r->DrawQuad(Rect(rect.x0 + cap, top, rect.x1 - cap, bottom), Rect(u0 + du * 0.25f, v0, u0 + du * 0.75f, trackV1),
              0xFFFFFFFF);
  r->DrawQuad(Rect(rect.x1 - cap, top, rect.x1, bottom), Rect(u0 + du * 0.75f, v0, u0 + du, trackV1), 0xFFFFFFFF);
  const float knob = h * 34.0f / 30.0f;
  const float kx = rect.x0 + (rect.x1 - h - rect.x0) * t;
  const float cy = (rect.y0 + rect.y1) / 2;
  r->DrawQuad(Rect(kx, cy + knob / 2, kx + knob, cy - knob / 2),
              Rect(u0 + du * kKnobU0, v0 + dv * kTrackV, u0 + du * kKnobU1, v1), 0xFFFFFFFF);
}

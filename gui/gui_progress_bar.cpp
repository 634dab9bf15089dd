/*
 * Runs a bar's timer and draws it in one of two styles. Step moves current up toward total or down
 * toward 0, by direction. The plain style draws the empty half of the sprite over the rect and a
 * fraction of the full half over the fill. The marker style cuts its fill and marker from fixed
 * parts of the sprite, switches the fill's art variant once IsNearEnd holds, and places the marker
 * where current reaches total - marker.
 */
#include "gui/gui_progress_bar.h"

#include <cmath>

#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"

GUIProgressBar::GUIProgressBar(int id, float x, float y, float w, float h, Sprite* s, bool vert, bool pause)
    : vertical(vert) {
  Place(id, GUIControlType::ProgressBar, x, y, w, h, s);
  paused = pause;
}

void GUIProgressBar::Start(int totalMs, int markerMs, int dir) {
  marker = static_cast<float>(markerMs);
  StartTimer(totalMs, dir);
}

// A bar finishes one step after its time has exactly run out.
void GUIProgressBar::Step(float dtMs) {
  if (finished) return;
  if (direction > 0) {
    current += dtMs;
    // With total 1000, current 990 and a step of 16, current reaches 1006, is held at 1000 and the
    // bar finishes.
    if (current > total) {
      current = total;
      finished = true;
    }
    // A negative step cannot take current below 0.
    if (current < 0) current = 0;
  } else {
    current -= dtMs;
    if (current < 0) {
      current = 0;
      finished = true;
    }
    if (current > total) current = total;
  }
}

// With total 10000 and marker 3000, this holds from current 7000 on, whatever the direction.
bool GUIProgressBar::IsNearEnd() const { return current >= total - marker; }

// Counting down, current itself is the time left.
int GUIProgressBar::GetTimeLeft() const { return TruncateToInt(direction > 0 ? total - current : current); }

void GUIProgressBar::Draw() {
  if (GetAlpha() == 0 || !sprite) return;
  Renderer::instance->SetTexture(sprite->texture);
  // Without a total the bar is empty rather than a division by zero.
  const bool timed = total > 0;
  if (markerStyle) {
    DrawMarkerStyle(timed ? current / total : 0.0f);
  } else {
    // The fraction works out as current/total: 250 of 1000 gives 0.25.
    DrawPlain(timed ? 1.0f - (total - current) / total : 0.0f);
  }
}

void GUIProgressBar::DrawPlain(float f) const {
  Renderer* r = Renderer::instance;
  const float u0 = sprite->u0, v0 = sprite->v0, u1 = sprite->u1, v1 = sprite->v1;
  const float du = std::fabs(u0 - u1), dv = std::fabs(v0 - v1);
  // The empty art is the first half of v; the full art is the second, cut to the fraction f along
  // u.
  const Rect empty(u0, v0, u1, v0 + dv * 0.5f);
  const Rect full(u0, v0 + dv * 0.5f, u0 + du * f, v1);
  const uint32_t white = WithAlpha(0xFFFFFF, GetAlpha());
  // A current of 0 draws no fill.
  const bool filled = current != 0 && total > 0;
  if (vertical) {
    r->DrawQuadTransposed(rect, empty, white);
    // The fill grows from y0 toward larger y.
    if (filled) r->DrawQuadTransposed(Rect(rect.x0, rect.y0, rect.x1, rect.y0 + std::fabs(rect.y0 - rect.y1) * f), full, color);
  } else {
    r->DrawQuad(rect, empty, white);
    if (filled) r->DrawQuad(Rect(rect.x0, rect.y0, rect.x0 + std::fabs(rect.x0 - rect.x1) * f, rect.y1), full, color);
  }
}

void GUIProgressBar::DrawMarkerStyle(float f) const {
  Renderer* r = Renderer::instance;
  const float u0 = sprite->u0, v0 = sprite->v0, u1 = sprite->u1, v1 = sprite->v1;
  const float du = std::fabs(u0 - u1), dv = std::fabs(v0 - v1);
  const bool hasMarker = marker != 0;
  // The second art variant shows while time is left.
  const bool timeLeft = hasMarker && !IsNearEnd();
  // Without a total there is no place for the marker.
  const bool showMarker = hasMarker && total > 0;
  const float w = std::fabs(rect.x0 - rect.x1), h = std::fabs(rect.y0 - rect.y1);
  if (!vertical) {
    // f 0 gives F about 0.008, f 0.5 gives 0.5 and f 1 about 0.992, so the fill never vanishes
    // entirely.
    const float F = f * 241.0f / 245.0f + 0.008163265f;
    Rect uv(u0, v0, u0 + du * F * 245.0f / 259.0f, v0 + dv * 0.5f);
    // While time is left, the art moves to the second half of v.
    if (timeLeft) uv.y0 += dv * 0.5f, uv.y1 += dv * 0.5f;
    r->DrawQuad(Rect(rect.x0, rect.y0, rect.x0 + w * F, rect.y1), uv, color);
    if (!showMarker) return;
    // In a bar 200 wide with marker 3000 of 10000, the marker stands 140 from x0.
    const float mx = rect.x0 + (1.0f - marker / total) * w;
    // The marker is 13 wide and inset 4 and 5 from the edges; its art is the last 13/259 of u and
    // the first 30/42 of v.
    r->DrawQuad(Rect(mx - 6, rect.y0 + 4, mx + 7, rect.y1 - 5),
                Rect(u1 - du * 13.0f / 259.0f, v0, u1, v0 + dv * 30.0f / 42.0f), 0xFFFFFFFF);
    return;
  }
  // Vertically, f 0 gives F about 0.008 and f 1 gives 1.
  const float F = f * 242.0f / 244.0f + 0.008196721f;
  Rect uv(u0, v0 + (1.0f - F) * dv * 244.0f / 258.0f, u0 + du * 0.5f, v1 - dv * 14.0f / 258.0f);
  // While time is left, the art moves to the second half of u.
  if (timeLeft) uv.x0 += du * 0.5f, uv.x1 += du * 0.5f;
  // The fill grows from y1 toward larger y.
  r->DrawQuad(Rect(rect.x0, rect.y1 + h * F, rect.x1, rect.y1), uv, color);
  if (!showMarker) return;
  // The marker sits marker/total of the height from y0: with marker 3000 of 10000 and h 200, it
  // sits 60 below y0.
  const float my = rect.y0 - (marker / total) * h;
  r->DrawQuad(Rect(rect.x0 - 7, my - 7, rect.x1 + 1, my + 6),
              Rect(u0, v1 - dv * 13.0f / 258.0f, u0 + du * 30.0f / 44.0f, v1), 0xFFFFFFFF);
}

/*
 * Implements the endless changers. EndlessChanger::Update adds the step to elapsed and calls the
 * subclass's Step, which writes the control directly; Update always returns false. PosInfChanger2
 * has its own Update instead. It keeps a home point, glides from `from` to `target`, and keeps a
 * count that Push raises and each new target lowers.
 */
#include "gui/endless_changers.h"

#include <cmath>

#include "engine/data/random.h"
#include "gui/gui_control.h"

namespace {

// Rand() / 32767: uniform in [0, 1].
float Unit() { return static_cast<float>(Rand()) / static_cast<float>(kRandMax); }

// Uniform in [-1, 1].
float Signed() { return (static_cast<float>(Rand()) - 16383.5f) / 16383.5f; }

// +1 below -1, -1 above 1, else 0: keeps a scrolling coordinate near 0.
float WrapShift(float v) { return v < -1.0f ? 1.0f : (v > 1.0f ? -1.0f : 0.0f); }

}  // namespace

bool EndlessChanger::Update(float dtSeconds, GUIControl* control) {
  if (!active) return false;
  elapsed += dtSeconds;
  Step(control);
  return false;
}

void ScaleInfChanger::Step(GUIControl* control) { control->scale = 1.0f + amplitude * std::sin(elapsed * time); }

void FontSizeInfChanger::Step(GUIControl* control) {
  control->fontSize = base + amplitude * std::sin(elapsed * time);
}

PosInfChanger::PosInfChanger(const Point& amplitude, float time)
    : EndlessChanger(ChangerTiming::BySpeed, time), amplitude(amplitude) {}

void PosInfChanger::Step(GUIControl* control) {
  const float s = std::sin(elapsed * time);
  const Point offset{amplitude.x * s, amplitude.y * s};
  // Move receives only the change since the last frame, so moves made by other code add to the
  // sway instead of being overwritten.
  control->Move(Point{offset.x - lastOffset.x, offset.y - lastOffset.y});
  lastOffset = offset;
}

void AlphaInfChanger::Step(GUIControl* control) {
  // When a step ends, the current alpha becomes the new start and a new target is drawn, and no
  // alpha is written on that frame. Example: amplitude 0.3 gives low 0.7, so targets fall in
  // 0.7..1.
  if (elapsed >= time) {
    from = static_cast<float>(control->GetAlpha()) / 255.0f;
    const float low = 1.0f - amplitude;
    target = Unit() * (1.0f - low) + low;
    elapsed = 0.0f;
    return;
  }
  // Clamped: an amplitude above 1 from a layout must not wrap the byte.
  control->SetAlpha(TruncateToByte(((elapsed / time) * (target - from) + from) * 255.0f));
}

void TCInfChanger::Step(GUIControl* control) {
  Rect& uv = control->uv;
  const float du = time * speedX;
  const float dv = time * speedY;
  uv.x0 += du;
  uv.x1 += du;
  uv.y0 += dv;
  uv.y1 += dv;
  // Only x0 and y0 are tested, and both edges shift by the same whole unit, so the rect keeps its
  // size. Example: x0 1.05 becomes 0.05.
  const float wu = WrapShift(uv.x0);
  uv.x0 += wu;
  uv.x1 += wu;
  const float wv = WrapShift(uv.y0);
  uv.y0 += wv;
  uv.y1 += wv;
  control->wrapUV = true;
}

PosInfChanger2::PosInfChanger2(const Point& amplitude, float time)
    : GUIChanger(ChangerTiming::BySpeed, time), amplitude(amplitude) {}

bool PosInfChanger2::Update(float dtSeconds, GUIControl* control) {
  if (!active) return false;
  if (!started) {
    home = from = control->GetCenter();
    started = true;
    count = 1;
    // Because period is time / 1 here, setting elapsed to time makes this first Update pick a
    // target at once.
    elapsed = time;  // a step at once
  }
  elapsed += dtSeconds;
  // Example: time 2 with count 4 after pushes gives 0.5 s steps, and each pick lowers count by one
  // until it is back to 1.
  const float period = time / static_cast<float>(count);
  if (elapsed >= period) {
    PickTarget(control);
  } else {
    Glide(control, period);
  }
  return false;
}

void PosInfChanger2::PickTarget(GUIControl* control) {
  // k is 1 when calm and 1.75 at count 4, so pushed targets spread wider. r2 drives x and r1
  // drives y.
  const float k = 2.0f - 1.0f / static_cast<float>(count);
  from = control->GetCenter();
  const float r1 = Signed();
  const float r2 = Signed();
  target = Point{home.x + amplitude.x * k * r2, home.y + amplitude.y * k * r1};
  elapsed = 0.0f;
  if (count > 1) --count;
}

void PosInfChanger2::Glide(GUIControl* control, float period) {
  Point p;
  LerpPoint(p, from, target, elapsed / period);
  const Rect& r = control->rect;
  // The size stays; y0 becomes the lower edge.
  control->SetRect(Rect(p, std::fabs(r.x0 - r.x1), -std::fabs(r.y0 - r.y1)));
}

void PosInfChanger2::Push(const Point& v, GUIControl* control) {
  // Example: a movement of (0.05, 0.05) has a squared length of 0.005 and is ignored.
  if (v.x * v.x + v.y * v.y < 0.01f) return;
  from = control->GetCenter();
  const float s1 = Unit() * 0.4f + 0.6f;
  const float s2 = Unit() * 0.4f + 0.6f;
  // The push's y offsets the target in x, and its x offsets it in y with the sign flipped. Each
  // offset is scaled by a random factor in 0.6..1.
  target = Point{home.x + amplitude.x * v.y * 40.0f * s2, home.y - amplitude.y * v.x * 30.0f * s1};
  elapsed = 0.0f;
  if (count < 4) ++count;
}

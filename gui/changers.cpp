/*
 * Implements the finite changers. FiniteChanger::Update adds the step to elapsed and takes the
 * duration from `time` or from the subclass's SpeedDuration. It then passes the subclass's Apply
 * either the eased factor or the end flag. Each subclass only turns that factor into its one
 * control property.
 */
#include "gui/changers.h"

#include <algorithm>
#include <cmath>

#include "gui/gui_control.h"

namespace {

// With atEnd the end value is returned as it is, so float rounding in from + (to - from) x 1
// cannot leave the control just short of `to`.
float Between(float from, float to, float k, bool atEnd) { return atEnd ? to : from + (to - from) * k; }

// |from - to| / (time x 10): the speed rule of scales, sizes and alphas.
float ChangePerSpeed(float from, float to, float time) { return std::fabs(from - to) / (time * 10.0f); }

}  // namespace

bool FiniteChanger::Update(float dtSeconds, GUIControl* control) {
  if (!active) return false;
  elapsed += dtSeconds;
  const float d = timing == ChangerTiming::ByDuration ? time : SpeedDuration();
  // The negated comparison also catches a NaN duration. A speed of 0 gives |from - to| / 0, which
  // is inf or, for equal ends, NaN, and either one ends the changer here.
  if (finishNow || !(d > 0.0f) || !std::isfinite(d) || elapsed >= d) {
    Apply(control, 1.0f, true);
    return true;
  }
  // With the swing curves the factor can pass 1 on the way. Only the finishing frame writes `to`
  // exactly.
  Apply(control, easing(elapsed / d), false);
  return false;
}

// Example: scale 1 to 2 at speed 0.5 takes 1 / (0.5 x 10) = 0.2 seconds.
float ScaleChanger::SpeedDuration() const { return ChangePerSpeed(from, to, time); }

void ScaleChanger::Apply(GUIControl* control, float k, bool atEnd) { control->scale = Between(from, to, k, atEnd); }

float FontSizeChanger::SpeedDuration() const { return ChangePerSpeed(from, to, time); }

void FontSizeChanger::Apply(GUIControl* control, float k, bool atEnd) {
  control->fontSize = Between(from, to, k, atEnd);
}

float AlphaChanger::SpeedDuration() const { return ChangePerSpeed(from, to, time); }

void AlphaChanger::Apply(GUIControl* control, float k, bool atEnd) {
  // Clamping before the byte conversion keeps a swing overshoot or a from or to outside 0..1
  // within 0..255.
  const float v = std::clamp(Between(from, to, k, atEnd), 0.0f, 1.0f);
  control->SetAlpha(TruncateToByte(v * 255.0f));
}

void ColorChanger::SetColors(uint32_t fromARGB, uint32_t toARGB) {
  from.SetARGB(fromARGB);
  to.SetARGB(toARGB);
}

// Example: time 2 gives 1 / 20 = 0.05 seconds.
float ColorChanger::SpeedDuration() const { return 1.0f / (time * 10.0f); }

void ColorChanger::Apply(GUIControl* control, float k, bool atEnd) {
  ColorRGBA c = atEnd ? to : Lerp4(from, to, k);
  c.Clamp();
  control->color = c.ToARGB();
}

void RectChanger::SetRects(const Rect& fromRect, const Rect& toRect) {
  from = fromRect;
  to = toRect;
}

float RectChanger::SpeedDuration() const {
  const float dx = from.x0 - to.x0;
  const float dy = from.y0 - to.y0;
  // Example: moving the corner from (0, 0) to (300, 400) covers 500 units, so time 0.5 gives 500 /
  // 100 = 5 seconds.
  return std::sqrt(dx * dx + dy * dy) / (time * 200.0f);
}

void RectChanger::Apply(GUIControl* control, float k, bool atEnd) {
  control->SetRect(atEnd ? to : Lerp4(from, to, k));
}

bool VisibleChanger::Update(float dtSeconds, GUIControl* control) {
  // It returns true right after the toggle, so the switch happens once. Inactive or zero-step runs
  // leave it pending.
  if (!active || dtSeconds == 0.0f) return false;
  control->visible = !control->visible;
  return true;
}

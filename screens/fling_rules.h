#pragma once
// The scrolling of the market's item strip and of the achievements column:
// while dragged they follow the pointer, damped once pulled past an end;
// released, they travel on by a multiple of the recent movement (the fling)
// and stop with a swing at an end, or spring back when they were pulled past
// one. These functions decide the shift; the screens animate it.
#include "gui/easing.h"

// The shift of a release: the controls move by -shift over
// timeFactor x 0.001 x |shift| seconds with the easing. A shift of 0 moves
// nothing.
struct FlingStop {
  float shift = 0;
  EasingCurve easing = nullptr;
  float timeFactor = 1;

  bool Moves() const { return shift != 0; }
};

// A pointer movement d past an end of the strip or column, damped to
// d - sign(d) x |d|^power. Movements under one unit would change sign that
// way (|d|^power > |d|); they give 0.
float DampPastEnd(float d, float power);

// The market's strip, with m how far its first frame stands right of its
// start (positive: pulled past the start), r how far its last frame's right
// edge, plus 32, stands right of the item area's right edge (negative: the
// end has come inside), and F = 4 x the fling.
FlingStop MarketRelease(float m, float r, float F);

// The achievements column, with m how far the first row stands above its
// start (negative: pulled down past the start), r how far the last row
// stands above a line 64 units over the screen's bottom edge (positive: the
// end has come up past it), and F = 8 x the fling.
FlingStop TrophyRelease(float m, float r, float F);

#pragma once
// The plain float records of screen geometry. Screen coordinates have their
// origin at the centre of the logical screen, x to the right and y up.

struct Point {
  float x = 0;
  float y = 0;
};

// Never normalised: which of y0 and y1 is the upper edge depends on how the
// rect was built, and drawing relies on both orientations.
struct Rect {
  float x0 = 0;
  float y0 = 0;
  float x1 = 0;
  float y1 = 0;

  Rect() = default;
  Rect(float left, float top, float right, float bottom) : x0(left), y0(top), x1(right), y1(bottom) {}
  // Keeps the absolute width and height and centres the rect on c, with y0
  // as the upper edge.
  void CenterOn(const Point& c);
};

// out = a + (b - a) * t per coordinate.
void LerpPoint(Point& out, const Point& a, const Point& b, float t);

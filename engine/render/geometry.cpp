#include "engine/render/geometry.h"

#include <cmath>

void Rect::CenterOn(const Point& c) {
  const float w = std::fabs(x1 - x0);
  const float h = std::fabs(y1 - y0);
  x0 = c.x - w / 2;
  y0 = c.y + h / 2;
  x1 = c.x + w / 2;
  y1 = c.y - h / 2;
}

void LerpPoint(Point& out, const Point& a, const Point& b, float t) {
  out.x = a.x + (b.x - a.x) * t;
  out.y = a.y + (b.y - a.y) * t;
}

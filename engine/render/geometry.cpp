/*
 * Rect, interpolation and ARGB colour helpers on plain floats, with no normalisation of rect
 * edges.
 */
#include "engine/render/geometry.h"

#include <algorithm>
#include <cmath>

// E.g. (10, 5)-(2, 9) gives a size of (8, 4) whichever corner is which.
Point Rect::GetSize() const { return Point{std::fabs(x0 - x1), std::fabs(y0 - y1)}; }

void Rect::Offset(const Point& d) {
  x0 += d.x;
  x1 += d.x;
  y0 += d.y;
  y1 += d.y;
}

// E.g. centre (0, 0), w 4, h 2 gives x0 -2, y0 1, x1 2, y1 -1.
void Rect::SetCentered(const Point& c, float w, float h) {
  const float hw = w * 0.5f;
  const float hh = h * 0.5f;
  x0 = c.x - hw;
  y0 = c.y + hh;
  x1 = c.x + hw;
  y1 = c.y - hh;
}

// A rect built with y0 below y1 comes out flipped, with y0 on top.
void Rect::CenterOn(const Point& c) {
  const float w = std::fabs(x1 - x0);
  const float h = std::fabs(y1 - y0);
  x0 = c.x - w / 2;
  y0 = c.y + h / 2;
  x1 = c.x + w / 2;
  y1 = c.y - h / 2;
}

// A rect from SetCentered with a positive height has y0 1 and y1 -1 for h 2, so no p.y satisfies
// both tests.
bool RectContains(const Rect& r, const Point& p) { return r.x0 <= p.x && p.x <= r.x1 && r.y0 <= p.y && p.y <= r.y1; }

void Lerp4(const float from[4], const float to[4], float t, float out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = from[i] + (to[i] - from[i]) * t;
}

// Interpolates the corners as stored, so both rects should share an orientation.
Rect Lerp4(const Rect& from, const Rect& to, float t) {
  const float a[4] = {from.x0, from.y0, from.x1, from.y1};
  const float b[4] = {to.x0, to.y0, to.x1, to.y1};
  float out[4];
  Lerp4(a, b, t, out);
  return Rect(out[0], out[1], out[2], out[3]);
}

void LerpPoint(Point& out, const Point& a, const Point& b, float t) {
  out.x = a.x + (b.x - a.x) * t;
  out.y = a.y + (b.y - a.y) * t;
}

// E.g. 0x80FF0000 gives r 1, g 0, b 0 and a 128/255.
void ColorRGBA::SetARGB(uint32_t argb) {
  r = static_cast<float>((argb >> 16) & 255) / 255.0f;
  g = static_cast<float>((argb >> 8) & 255) / 255.0f;
  b = static_cast<float>(argb & 255) / 255.0f;
  a = static_cast<float>(argb >> 24) / 255.0f;
}

namespace {

// The low 8 bits of trunc(v * 255), wrapping as the colour packing does.
uint32_t ComponentByte(float v) { return static_cast<uint32_t>(TruncateToInt(v * 255.0f)) & 0xFFu; }

}  // namespace

uint32_t ColorRGBA::ToARGB() const {
  // Blue in the low byte and alpha in the top byte, the layout SetARGB reads.
  return ComponentByte(b) | ComponentByte(g) << 8 | ComponentByte(r) << 16 | ComponentByte(a) << 24;
}

void ColorRGBA::Clamp() {
  r = std::clamp(r, 0.0f, 1.0f);
  g = std::clamp(g, 0.0f, 1.0f);
  b = std::clamp(b, 0.0f, 1.0f);
  a = std::clamp(a, 0.0f, 1.0f);
}

ColorRGBA Lerp4(const ColorRGBA& from, const ColorRGBA& to, float t) {
  const float a[4] = {from.r, from.g, from.b, from.a};
  const float b[4] = {to.r, to.g, to.b, to.a};
  float out[4];
  Lerp4(a, b, t, out);
  return ColorRGBA{out[0], out[1], out[2], out[3]};
}

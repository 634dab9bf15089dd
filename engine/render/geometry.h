#pragma once
// The plain float records of screen geometry and colour. Screen coordinates
// have their origin at the centre of the logical screen, x to the right and
// y up.
#include <bit>
#include <cstdint>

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
  // As SetCentered.
  Rect(const Point& c, float w, float h) { SetCentered(c, w, h); }

  Point GetCenter() const { return Point{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f}; }
  // The absolute width and height.
  Point GetSize() const;
  void Offset(const Point& d);
  // w x h around c; a positive h puts y0 above y1, a negative one below.
  void SetCentered(const Point& c, float w, float h);
  // Keeps the absolute width and height and centres the rect on c, with y0
  // as the upper edge.
  void CenterOn(const Point& c);
};

// Inclusive on every edge. Only a rect with x0 <= x1 and y0 <= y1 contains
// anything, which is how controls that cannot be hit are made.
bool RectContains(const Rect& r, const Point& p);

// out[i] = from[i] + (to[i] - from[i]) * t.
void Lerp4(const float from[4], const float to[4], float t, float out[4]);
Rect Lerp4(const Rect& from, const Rect& to, float t);
// out = a + (b - a) * t per coordinate.
void LerpPoint(Point& out, const Point& a, const Point& b, float t);

// A colour as four floats, nominally 0..1.
struct ColorRGBA {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 0;

  // From a 32-bit ARGB word, alpha in the top byte.
  void SetARGB(uint32_t argb);
  // Each component times 255, truncated toward zero, keeping its low 8 bits:
  // no clamping, so 1.2 wraps to 50. Callers that may overshoot clamp first.
  uint32_t ToARGB() const;
  // Each component into [0, 1].
  void Clamp();
};
ColorRGBA Lerp4(const ColorRGBA& from, const ColorRGBA& to, float t);

// Equal bit for bit: what a value laid out from a float again needs, so
// that a NaN (unequal to itself) matches and -0 does not match 0.
inline bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// The alpha byte of an ARGB word, and the word with its alpha byte replaced.
inline uint8_t AlphaOf(uint32_t argb) { return static_cast<uint8_t>(argb >> 24); }
inline uint32_t WithAlpha(uint32_t argb, uint8_t alpha) { return (argb & 0x00FFFFFFu) | (uint32_t{alpha} << 24); }

// Truncation toward zero that never overflows: values past the range give
// its ends and NaN gives 0, so a bad number from a file or a zero time can
// never make an undefined conversion. Inline: controls call them per frame.
inline uint8_t TruncateToByte(float v) {
  if (!(v > 0.0f)) return 0;  // NaN too
  if (v >= 255.0f) return 255;
  return static_cast<uint8_t>(v);
}
inline int TruncateToInt(float v) {
  if (!(v > -2147483648.0f)) return v != v ? 0 : INT32_MIN;  // NaN gives 0
  if (v >= 2147483648.0f) return INT32_MAX;
  return static_cast<int>(v);
}

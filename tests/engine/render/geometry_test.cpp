/*
 * Checks the small geometry helpers on exact values: centring rectangles with either sign of
 * height, inclusive containment, ARGB packing and unpacking of float colours, linear interpolation
 * of rectangles, colours and points, and the truncating conversions that survive NaN and
 * infinities.
 */
#include "engine/render/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Compares all four edges with float tolerance.
void ExpectRect(const Rect& got, const Rect& want) {
  EXPECT_FLOAT_EQ(got.x0, want.x0);
  EXPECT_FLOAT_EQ(got.y0, want.y0);
  EXPECT_FLOAT_EQ(got.x1, want.x1);
  EXPECT_FLOAT_EQ(got.y1, want.y1);
}

}  // namespace

TEST(Geometry, CentringKeepsTheSignOfTheHeight) {
  struct Case {
    Point centre;
    float w, h;
    Rect want;
  };
  const Case cases[] = {
      {{0, 0}, 10, 4, {-5, 2, 5, -2}},    // positive h: y0 is the upper edge
      {{0, 0}, 10, -4, {-5, -2, 5, 2}},   // negative h: y0 is the lower edge
      {{100, -50}, 3, 1, {98.5f, -49.5f, 101.5f, -50.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.h);
    // Starting at 7 on every edge shows that SetCentered writes all four.
    Rect r(7, 7, 7, 7);
    r.SetCentered(c.centre, c.w, c.h);
    ExpectRect(r, c.want);
    ExpectRect(Rect(c.centre, c.w, c.h), c.want);
    EXPECT_FLOAT_EQ(r.GetCenter().x, c.centre.x);
    EXPECT_FLOAT_EQ(r.GetCenter().y, c.centre.y);
    // Size is reported as a magnitude even when h is negative.
    EXPECT_FLOAT_EQ(r.GetSize().x, std::fabs(c.w));
    EXPECT_FLOAT_EQ(r.GetSize().y, std::fabs(c.h));
  }
  Rect moved(0, 10, 20, -10);
  // Offset shifts both corners by the same amount.
  moved.Offset(Point{5, -3});
  ExpectRect(moved, Rect(5, 7, 25, -13));
}

TEST(Geometry, ContainsIsInclusiveAndNeedsYUpward) {
  const Rect r(0, 0, 10, 20);
  struct Case {
    Point p;
    bool inside;
  };
  const Case cases[] = {
      {{0, 0}, true},   {{10, 0}, true},   {{0, 20}, true},  {{10, 20}, true},  // corners
      {{5, 0}, true},   {{10, 7}, true},   {{5, 10}, true},                     // edges and inside
      {{-0.01f, 5}, false}, {{10.01f, 5}, false}, {{5, 20.01f}, false}, {{5, -0.01f}, false},
  };
  // Both edges are inclusive on both axes, and containment needs y0 <= y1.
  for (const Case& c : cases) EXPECT_EQ(RectContains(r, c.p), c.inside) << c.p.x << "," << c.p.y;
  // Built top edge first (y0 > y1), a rect holds no point, not even its centre.
  EXPECT_FALSE(RectContains(Rect(0, 20, 10, 0), Point{5, 10}));
}

TEST(Geometry, ColourPacking) {
  struct Case {
    ColorRGBA c;
    uint32_t argb;
  };
  const Case cases[] = {
      {{1, 1, 1, 1}, 0xFFFFFFFF},
      {{0.5f, 0.5f, 0.5f, 0.5f}, 0x7F7F7F7F},  // truncated, not rounded
      {{1, 0, 0.25f, 1}, 0xFFFF003F},
      {{1.2f, 0, 0, 1}, 0xFF320000},  // 306 keeps its low byte, 50: no clamping
  };
  for (const Case& c : cases) EXPECT_EQ(c.c.ToARGB(), c.argb) << std::hex << c.argb;

  ColorRGBA c;
  // SetARGB divides each byte by 255, so 0x80 becomes alpha 128/255.
  c.SetARGB(0x80FF0033);
  EXPECT_FLOAT_EQ(c.a, 128 / 255.0f);
  EXPECT_FLOAT_EQ(c.r, 1.0f);
  EXPECT_FLOAT_EQ(c.g, 0.0f);
  EXPECT_FLOAT_EQ(c.b, 51 / 255.0f);

  ColorRGBA wild{1.5f, -0.5f, 0.25f, 2};
  // Clamp limits each channel to 0..1, so packing afterwards gives 0xFF, 0x00 and 0x3F.
  wild.Clamp();
  EXPECT_EQ(wild.ToARGB(), 0xFFFF003Fu);
}

TEST(Geometry, LerpOfRectsAndColours) {
  // Each edge moves a quarter of the way: x1 10 + (30 - 10) x 0.25 = 15 and y1 10 + (50 - 10) x
  // 0.25 = 20.
  const Rect r = Lerp4(Rect(0, 0, 10, 10), Rect(10, -10, 30, 50), 0.25f);
  ExpectRect(r, Rect(2.5f, -2.5f, 15, 20));
  const ColorRGBA c = Lerp4(ColorRGBA{0, 1, 0, 1}, ColorRGBA{1, 0, 0, 0}, 0.5f);
  EXPECT_FLOAT_EQ(c.r, 0.5f);
  EXPECT_FLOAT_EQ(c.g, 0.5f);
  EXPECT_FLOAT_EQ(c.a, 0.5f);
  Point p;
  LerpPoint(p, Point{0, 10}, Point{10, 0}, 0.5f);
  EXPECT_FLOAT_EQ(p.x, 5);
  EXPECT_FLOAT_EQ(p.y, 5);
}

TEST(Geometry, SafeTruncation) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float v;
    int asByte, asInt;
  };
  const Case cases[] = {
      {191.25f, 191, 191}, {-3.7f, 0, -3}, {255.9f, 255, 255}, {1e9f, 255, 1000000000},
      {nan, 0, 0},         {inf, 255, std::numeric_limits<int>::max()},
      {-inf, 0, std::numeric_limits<int>::min()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TruncateToByte(c.v), c.asByte) << c.v;
    EXPECT_EQ(TruncateToInt(c.v), c.asInt) << c.v;
  }
  // WithAlpha replaces only the top byte, and AlphaOf reads that byte back.
  EXPECT_EQ(WithAlpha(0x12345678, 0xAB), 0xAB345678u);
  EXPECT_EQ(AlphaOf(0xAB345678), 0xAB);
}

#include "engine/render/matrix.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/geometry.h"

namespace {

// p x M for a row vector (x, y, z, 1).
void Transform(const Matrix& m, float x, float y, float z, float out[3]) {
  for (int col = 0; col < 3; ++col) {
    out[col] = x * m.At(0, col) + y * m.At(1, col) + z * m.At(2, col) + m.At(3, col);
  }
}

}  // namespace

TEST(Matrix, TranslateAndRotateMatchHandValues) {
  Matrix t;
  t.Translate(3, -4, 5);
  float p[3];
  Transform(t, 1, 1, 1, p);
  EXPECT_FLOAT_EQ(p[0], 4);
  EXPECT_FLOAT_EQ(p[1], -3);
  EXPECT_FLOAT_EQ(p[2], 6);

  Matrix r;
  r.RotateAxis(static_cast<float>(M_PI / 2), 0, 0, 1);  // a quarter turn about z
  Transform(r, 1, 0, 0, p);
  EXPECT_NEAR(p[0], 0, 1e-6);
  EXPECT_NEAR(p[1], 1, 1e-6);
  EXPECT_NEAR(p[2], 0, 1e-6);
}

TEST(Matrix, SpinnerRotatesAboutTheCentreThenMoves) {
  // Rotate, then translate to where the sign is drawn: translation applied to
  // a rotated matrix happens first, so compose as rotation x translation.
  Matrix rotation;
  rotation.RotateAxis(static_cast<float>(M_PI), 0, 0, 1);
  Matrix translation;
  translation.Translate(100, 50, 0);
  Matrix spinner;
  translation.Multiply(spinner, rotation);  // spinner = rotation x translation
  float p[3];
  Transform(spinner, 10, 0, 0, p);
  EXPECT_NEAR(p[0], 90, 1e-4);
  EXPECT_NEAR(p[1], 50, 1e-4);
  Transform(spinner, 0, 0, 0, p);  // the centre stays on the spot
  EXPECT_NEAR(p[0], 100, 1e-4);
  EXPECT_NEAR(p[1], 50, 1e-4);
}

TEST(Matrix, OrthoMapsTheLogicalScreenToClipSpace) {
  Matrix m;
  m.SetOrtho(1280, 720, 1, 300);
  float p[3];
  Transform(m, 640, -360, 1, p);
  EXPECT_FLOAT_EQ(p[0], 1);
  EXPECT_FLOAT_EQ(p[1], -1);
  EXPECT_FLOAT_EQ(p[2], 0);
  Transform(m, 0, 0, 300, p);
  EXPECT_FLOAT_EQ(p[2], 1);
}

TEST(Geometry, CenterOnKeepsTheSizeWithTheTopFirst) {
  Rect r(10, -5, 30, 15);  // 20 x 20, upper edge in y1
  r.CenterOn(Point{0, 0});
  EXPECT_FLOAT_EQ(r.x0, -10);
  EXPECT_FLOAT_EQ(r.y0, 10);
  EXPECT_FLOAT_EQ(r.x1, 10);
  EXPECT_FLOAT_EQ(r.y1, -10);
  Point out;
  LerpPoint(out, Point{0, 10}, Point{10, 20}, 0.25f);
  EXPECT_FLOAT_EQ(out.x, 2.5f);
  EXPECT_FLOAT_EQ(out.y, 12.5f);
}

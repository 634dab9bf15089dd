#pragma once
// A 4x4 transform in the row-vector convention: a point is a row vector
// multiplied on the left, and row 3 holds the translation. The sixteen floats
// go to the graphics device unchanged.

struct Matrix {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // identity

  float& At(int row, int col) { return m[row * 4 + col]; }
  float At(int row, int col) const { return m[row * 4 + col]; }

  static Matrix Identity() { return Matrix(); }
  // M = T(x, y, z) x M: the translation happens before this transform.
  void Translate(float x, float y, float z);
  // out = other x this; returns out.
  Matrix& Multiply(Matrix& out, const Matrix& other) const;
  // M = R x M, angle in radians about the axis (ax, ay, az), which callers pass
  // as a unit vector.
  void RotateAxis(float angle, float ax, float ay, float az);
  // Overwrites the matrix with an orthographic projection of a w x h screen
  // centred on the origin, mapping z from zNear..zFar to 0..1.
  void SetOrtho(float w, float h, float zNear, float zFar);
};

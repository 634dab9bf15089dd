/*
 * Translate and RotateAxis premultiply this matrix in place, so in the row-vector convention the
 * new step applies before the existing transform; Multiply builds the product in a temporary
 * first, and RotateAxis relies on that when it passes itself as out.
 */
#include "engine/render/matrix.h"

#include <cmath>

void Matrix::Translate(float x, float y, float z) {
  for (int col = 0; col < 4; ++col) {
    // Only row 3 changes: T has the identity in its upper rows, and row 3 of T x M is x·row0 +
    // y·row1 + z·row2 + row3 of M.
    At(3, col) += x * At(0, col) + y * At(1, col) + z * At(2, col);
  }
}

Matrix& Matrix::Multiply(Matrix& out, const Matrix& other) const {
  Matrix result;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += other.At(row, k) * At(k, col);
      result.At(row, col) = sum;
    }
  }
  out = result;  // out may alias this or other
  return out;
}

void Matrix::RotateAxis(float angle, float ax, float ay, float az) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  const float t = 1 - c;
  Matrix r;
  r.At(0, 0) = t * ax * ax + c;
  r.At(0, 1) = t * ax * ay + s * az;
  r.At(0, 2) = t * ax * az - s * ay;
  r.At(1, 0) = t * ax * ay - s * az;
  r.At(1, 1) = t * ay * ay + c;
  r.At(1, 2) = t * ay * az + s * ax;
  r.At(2, 0) = t * ax * az + s * ay;
  r.At(2, 1) = t * ay * az - s * ax;
  r.At(2, 2) = t * az * az + c;
  Multiply(*this, r);
}

void Matrix::SetOrtho(float w, float h, float zNear, float zFar) {
  for (float& value : m) value = 0;
  At(0, 0) = 2 / w;
  At(1, 1) = 2 / h;
  At(2, 2) = 1 / (zFar - zNear);
  At(3, 2) = zNear / (zNear - zFar);
  At(3, 3) = 1;
}

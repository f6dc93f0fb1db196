/*
 * Computes the transform pair as plain 8x8 matrix products with one shared cosine basis. Both
 * directions copy the block into doubles and multiply it by the basis and its transpose, in
 * opposite order; only the inverse returns to integers.
 */
#include "tools/mkdisc/video/block_transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace reelout::mkdisc {

namespace {

using Matrix = std::array<double, 64>;  // 8 * row + column

Matrix Multiply(const Matrix& a, const Matrix& b) {
  Matrix product{};
  for (int i = 0; i < 8; ++i) {
    for (int j = 0; j < 8; ++j) {
      double sum = 0;
      for (int k = 0; k < 8; ++k) sum += a[8 * i + k] * b[8 * k + j];
      product[8 * i + j] = sum;
    }
  }
  return product;
}

Matrix Transpose(const Matrix& m) {
  Matrix t{};
  // Entry 10, row 1 and column 2, moves to 17, row 2 and column 1.
  for (int i = 0; i < 64; ++i) t[8 * (i % 8) + i / 8] = m[i];
  return t;
}

// The orthonormal basis C[k][x] = c(k) / 2 * cos((2x + 1) k pi / 16): the forward transform is
// C S C', the inverse C' F C.
struct Basis {
  Basis() {
    for (int k = 0; k < 8; ++k) {
      // The smaller scale for k = 0 makes the rows orthonormal, so the transpose is the inverse. A
      // flat block of 100 gives a first coefficient of 800 and comes back as 100.
      double scale = k == 0 ? std::sqrt(0.125) : 0.5;
      for (int x = 0; x < 8; ++x) {
        c[8 * k + x] = scale * std::cos((2 * x + 1) * k * std::numbers::pi / 16);
      }
    }
    transposed = Transpose(c);
  }
  Matrix c, transposed;
};

// Built on the first call and shared from then on.
const Basis& TheBasis() {
  static const Basis basis;
  return basis;
}

Matrix ToMatrix(const SampleBlock& block) {
  Matrix m{};
  std::copy(block.begin(), block.end(), m.begin());
  return m;
}

}  // namespace

CoefficientBlock ForwardDct(const SampleBlock& samples) {
  const Basis& b = TheBasis();
  return Multiply(Multiply(b.c, ToMatrix(samples)), b.transposed);
}

SampleBlock InverseDct(const SampleBlock& coefficients) {
  const Basis& b = TheBasis();
  Matrix m = Multiply(Multiply(b.transposed, ToMatrix(coefficients)), b.c);
  SampleBlock out{};
  for (int i = 0; i < 64; ++i) {
    out[i] = std::clamp(static_cast<int>(std::lround(m[i])), -256, 255);
  }
  return out;
}

}  // namespace reelout::mkdisc

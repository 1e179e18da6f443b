/*
 * Filters a series of (value, rate) pairs by predicting each state from the one before and pulling
 * it towards the measurement by the gain. The state x0, x1 and its covariance p carry over from
 * pair to pair, so the pairs must be in time order, dt apart.
 */
#include "numerics/kalman.h"

namespace {

struct Matrix2 {
  float a = 0, b = 0, c = 0, d = 0;  // rows (a, b), (c, d)
};

Matrix2 Multiply(const Matrix2& x, const Matrix2& y) {
  return {x.a * y.a + x.b * y.c, x.a * y.b + x.b * y.d, x.c * y.a + x.d * y.c, x.c * y.b + x.d * y.d};
}

Matrix2 Transpose(const Matrix2& x) {
  return {x.a, x.c, x.b, x.d};
}
Matrix2 Add(const Matrix2& x, const Matrix2& y) {
  return {x.a + y.a, x.b + y.b, x.c + y.c, x.d + y.d};
}

}  // namespace

void KalmanSmooth2(float* output, int n, float dt, const float* measurements, float sigma0, float sigma1) {
  if (n < 1) return;
  const Matrix2 f{1, dt, 0, 1};
  const Matrix2 noise{sigma0 * sigma0, 0, 0, sigma1 * sigma1};
  float x0 = measurements[0], x1 = measurements[1];
  // A zero covariance takes the first measurement as exact; p grows from the noise added in the
  // next prediction.
  Matrix2 p;
  output[0] = x0;
  output[1] = x1;
  for (int k = 1; k < n; ++k) {
    const float predicted0 = x0 + dt * x1, predicted1 = x1;
    const Matrix2 pp = Add(Multiply(Multiply(f, p), Transpose(f)), noise);
    const Matrix2 s = Add(pp, noise);
    const float det = s.a * s.d - s.b * s.c;
    Matrix2 gain{1, 0, 0, 1};  // a singular S only arises without noise: trust the measurement
    if (det != 0.0f) gain = Multiply(pp, Matrix2{s.d / det, -s.b / det, -s.c / det, s.a / det});
    // Both measurements are read before output is written, so the two arrays may be the same.
    const float r0 = measurements[2 * k] - predicted0, r1 = measurements[2 * k + 1] - predicted1;
    x0 = predicted0 + gain.a * r0 + gain.b * r1;
    x1 = predicted1 + gain.c * r0 + gain.d * r1;
    p = Multiply(Matrix2{1 - gain.a, -gain.b, -gain.c, 1 - gain.d}, pp);
    output[2 * k] = x0;
    output[2 * k + 1] = x1;
  }
}

/*
 * Computes the three offsets for one angle by refitting a cubic to two small tables on each call.
 */
#include "data/motionfile/lsk_offsets.h"

#include <cmath>

#include "numerics/interpolation.h"

namespace {
// Takes at most 8 points, the size of the local array.
float FitCubicAt(const float* angles, const float* values, int n, float scale, float angle) {
  float scaled[8];
  for (int i = 0; i < n; ++i) scaled[i] = values[i] * scale;
  float c[4] = {};
  FitPolynomial(3, n, angles, scaled, c);
  return c[0] + angle * (c[1] + angle * (c[2] + angle * c[3]));
}
}  // namespace

void ComputeLskOffsets(float out[3], float angle, float value) {
  static const float kAnglesY[8] = {0, -10, -20, -40, -60, -80, -100, -120};
  static const float kValuesY[8] = {-0.00525f, -0.0031f, -0.001f,  0.00212f,
                                    0.0041f,   0.00411f, 0.00179f, -0.0032f};
  static const float kAnglesZ[6] = {0, -10, -20, -30, -70, -120};
  static const float kValuesZ[6] = {-0.396f, -0.3966f, -0.3976f, -0.399f, -0.4082f, -0.4226f};
  // Only the size of value counts: 0.396 and -0.396 both give 1, 0.198 gives 0.5, and 0 flattens
  // both tables to zero.
  const float scale = std::fabs(value / 0.396f);
  out[0] = 0.0f;
  out[1] = FitCubicAt(kAnglesY, kValuesY, 8, scale, angle);
  out[2] = FitCubicAt(kAnglesZ, kValuesZ, 6, scale, angle);
}

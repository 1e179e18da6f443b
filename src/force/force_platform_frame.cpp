/*
 * Turns raw platform samples into force, centre of pressure (COP) and free moment in the
 * laboratory. ComputeFrame does one sample: it rejects missing channels, subtracts the zero
 * offsets, lets the type's routine fill a PlateSample in plate axes, then applies the threshold,
 * rotation and translation. The single-sample entry point calls it directly, while the run entry
 * point picks a RunFrames instance by type and loops over it. The platform's rotation,
 * translation, origin and zero offsets are only read here, so they must be set before either entry
 * point is called.
 */
#include "force/force_platform_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Below this magnitude the vertical force counts as absent, which keeps it out of the divisions
// that give the COP.
constexpr float kFzPresent = 1e-7f;

// One sample in plate axes. The COP starts as missing, so a type routine that finds no vertical
// force just leaves it alone. Of the free moment only the z component is ever filled before the
// rotation.
struct PlateSample {
  float f[3] = {0.0f, 0.0f, 0.0f};
  float cop[3] = {kForceMissing, kForceMissing, kForceMissing};
  float fm[3] = {0.0f, 0.0f, 0.0f};
};

bool FzPresent(float fz) {
  return std::fabs(fz) >= kFzPresent;
}

void SetMissing(float v[3]) {
  v[0] = v[1] = v[2] = kForceMissing;
}

// o = block(rows x columns of M) u, computed as a square product of the larger size.
void MultiplyBlock(const float* matrix, int rows, int columns, const float* u, float* o) {
  // The result has max(rows, columns) entries, not rows: a 6 x 8 block writes o[0] to o[7], the
  // last two being 0 from the padding. The caller's o must have room for that, and neither size
  // may pass 12.
  const int n = rows > columns ? rows : columns;
  float block[12 * 12] = {};
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) block[n * r + c] = matrix[12 * r + c];
  float in[12] = {};
  for (int c = 0; c < columns; ++c) in[c] = u[c];
  for (int r = 0; r < n; ++r) {
    float sum = 0.0f;
    for (int c = 0; c < n; ++c) sum += block[n * r + c] * in[c];
    o[r] = sum;
  }
}

// Offsets of the COP from the sensor origin, from force and moments.
void MomentOffsets(float c, const float f[3], float mx, float my, float& xp, float& yp) {
  // Moves the moments to the surface at height c and divides by the vertical force, so callers
  // check FzPresent first. With c = -0.04, Fx = 100, My = 50 and Fz = -1000, xp = (-4 - 50) /
  // -1000 = 0.054.
  xp = (c * f[0] - my) / f[2];
  yp = (c * f[1] + mx) / f[2];
}

// Types 2, 4, 5 and 100: force and moments about the sensor origin.
void SixComponent(const float* o, float momentScale, float c, PlateSample& s) {
  s.f[0] = o[0];
  s.f[1] = o[1];
  s.f[2] = o[2];
  const float mx = momentScale * o[3], my = momentScale * o[4], mz = momentScale * o[5];
  float xp = 0.0f, yp = 0.0f;
  if (FzPresent(s.f[2])) {
    MomentOffsets(c, s.f, mx, my, xp, yp);
    s.cop[0] = xp;
    s.cop[1] = yp;
    s.cop[2] = c;
  }
  // Takes the moment of the shear forces acting at the COP out of Mz. With Mz = 5, Fx = 100, Fy =
  // 0 and yp = -0.02 the shear part is 2 and 3 remains. Without vertical force xp and yp are still
  // 0 and Mz passes unchanged.
  s.fm[2] = mz - (xp * s.f[1] - s.f[0] * yp);
}

// Result for the sensor types: COP at (a + X', b + Y', c) and the free moment about it.
void SensorResult(float a, float b, float c, float mx, float my, float mz, PlateSample& s) {
  float xp = 0.0f, yp = 0.0f;
  if (FzPresent(s.f[2])) {
    MomentOffsets(c, s.f, mx, my, xp, yp);
    s.cop[0] = a + xp;
    s.cop[1] = b + yp;
    s.cop[2] = c;
  }
  // Uses the offsets from the sensor centre, not the COP with a and b added, because mz was formed
  // about that centre.
  s.fm[2] = mz - (xp * s.f[1] - s.f[0] * yp);
}

// Types 3 and 7 (Fx12, Fx34, Fy14, Fy23, Fz1..Fz4).
void FourSensorsEight(const float* o, const float* origin, PlateSample& s) {
  const float a = origin[0], b = origin[1], c = origin[2];
  s.f[0] = o[0] + o[1];
  s.f[1] = o[2] + o[3];
  s.f[2] = o[4] + o[5] + o[6] + o[7];
  // Moments about the sensor plane's centre; the offsets below move them to the surface.
  const float mx = b * (o[4] + o[5] - o[6] - o[7]);
  // Sensor 1 lies at (+a, +b). With a = 0.2, b = 0.1, c = 0 and only Fz1 = -400, mx = -40 and my =
  // 80, so the offsets come out as 0.2 and 0.1, the sensor's own place.
  const float my = a * (-o[4] + o[5] + o[6] - o[7]);
  const float mz = b * (o[1] - o[0]) + a * (o[2] - o[3]);
  SensorResult(a, b, c, mx, my, mz, s);
}

void CorrectCopPolynomial(const float* p, PlateSample& s) {
  // A missing COP must stay exactly the marker value, since later steps recognise it by equality.
  if (s.cop[0] == kForceMissing) return;
  // Both corrections work from the uncorrected x and y, so the second line must not read the COP
  // the first one has already changed. With only p[5] = 0.1 set, x = 0.2 becomes 0.2 - 0.02 =
  // 0.18.
  const float x = s.cop[0], y = s.cop[1];
  const float x2 = x * x, y2 = y * y;
  s.cop[0] = x - ((p[0] * y2 * y2 + p[1] * y2 + p[2]) * x2 * x + (p[3] * y2 * y2 + p[4] * y2 + p[5]) * x);
  s.cop[1] = y - ((p[6] * x2 * x2 + p[7] * x2 + p[8]) * y2 * y + (p[9] * x2 * x2 + p[10] * x2 + p[11]) * y);
}

// Type 6: four three-axis sensors.
void FourSensorsTwelve(const float* o, const float* origin, PlateSample& s) {
  const float a = origin[0], b = origin[1], c = origin[2];
  const float fx[4] = {o[0], o[3], o[6], o[9]};
  const float fy[4] = {o[1], o[4], o[7], o[10]};
  const float fz[4] = {o[2], o[5], o[8], o[11]};
  s.f[0] = fx[0] + fx[1] + fx[2] + fx[3];
  s.f[1] = fy[0] + fy[1] + fy[2] + fy[3];
  s.f[2] = fz[0] + fz[1] + fz[2] + fz[3];
  // Moments about the sensor plane's centre; the offsets below move them to the surface.
  const float mx = b * (fz[0] + fz[1] - fz[2] - fz[3]);
  const float my = a * (-fz[0] + fz[1] + fz[2] - fz[3]);
  // Each sensor's shear forces take their lever arms from its corner: the y arm is +b for sensors
  // 1 and 2, the x arm +a for sensors 1 and 4.
  const float mz = b * (-fx[0] - fx[1] + fx[2] + fx[3]) + a * (fy[0] - fy[1] - fy[2] + fy[3]);
  SensorResult(a, b, c, mx, my, mz, s);
}

// Type 8: strain-gauge cells with per-channel constants in the matrix rows.
void StrainGauge(const float* u, const float* m, const float* origin, PlateSample& s) {
  const float q = 4.88281e-3f;
  float f[8];
  float p[8];
  for (int k = 0; k < 8; ++k) {
    // Here the matrix is a table, not a transform: column k belongs to channel k and rows 0 to 5
    // hold its constants, 12 floats apart.
    const float r0 = m[k], r1 = m[12 + k], r2 = m[24 + k], r3 = m[36 + k], r4 = m[48 + k], r5 = m[60 + k];
    p[k] = 0.001f * r5;
    const float span = r2 - r3;
    if (span == 0.0f) {  // no usable calibration for this cell
      f[k] = 0.0f;
      continue;
    }
    // r1 is subtracted in steps of q, so the signal is divided by q first and multiplied back
    // after. The result is in single precision, so regrouping these steps can change its last
    // digits.
    float t = u[k] / q;
    t = t - r1;
    t = t * q;
    t = t * (2.0f * r0 / span);
    const float gain = r4 / q / q;
    f[k] = gain * t;
  }
  const float a = origin[0], b = origin[1], c = origin[2];
  s.f[0] = f[6] + f[7];
  s.f[1] = f[4] + f[5];
  // The first four cells carry the vertical load, cells 4 and 5 the y shear and cells 6 and 7 the
  // x shear.
  s.f[2] = f[0] + f[1] + f[2] + f[3];
  const float mz = b * (f[5] - f[4]) + a * (f[6] - f[7]);
  float xp = 0.0f, yp = 0.0f;
  if (FzPresent(s.f[2])) {
    const float fz = std::fabs(s.f[2]);
    // The COP is a load-weighted mean of the cell positions: p[4] to p[7] are the x arms of the
    // four vertical cells and p[0] to p[3] their y arms. The shear forces and c play no part in
    // it.
    xp = (p[4] * f[0] + p[5] * f[1] + p[6] * f[2] + p[7] * f[3]) / fz;
    yp = (p[0] * f[0] + p[1] * f[1] + p[2] * f[2] + p[3] * f[3]) / fz;
    s.cop[0] = a + xp;
    s.cop[1] = b + yp;
    s.cop[2] = c;
  }
  s.fm[2] = mz - (xp * s.f[1] - s.f[0] * yp);
}

// Type 9: six outputs, COP offset by (a, b).
void Surrey(const float* o, const float* origin, PlateSample& s) {
  const float a = origin[0], b = origin[1], c = origin[2];
  s.f[0] = o[0];
  s.f[1] = o[1];
  s.f[2] = o[2];
  const float mx = o[3], my = o[4], mz = o[5];
  if (FzPresent(s.f[2])) {
    float xp, yp;
    MomentOffsets(c, s.f, mx, my, xp, yp);
    s.cop[0] = a + xp;
    s.cop[1] = b + yp;
    s.cop[2] = c;
    s.fm[2] = mz - (s.cop[0] * s.f[1] - s.f[0] * s.cop[1]);
  } else {
    s.fm[2] = mz;
  }
}

// Type 10: outputs in reversed force order; the COP stays at the sensor axis.
void Forcelink(const float* o, const float* origin, PlateSample& s) {
  const float c = origin[2];
  s.f[0] = o[2];
  s.f[1] = o[1];
  s.f[2] = o[0];
  const float mz = o[3], my = o[4], mx = o[5];
  float xp = 0.0f, yp = 0.0f;
  if (FzPresent(s.f[2])) {
    // The offsets serve only the free moment below; the reported COP is fixed at x = y = 0.
    MomentOffsets(c, s.f, mx, my, xp, yp);
    s.cop[0] = 0.0f;
    s.cop[1] = 0.0f;
    s.cop[2] = c;
  }
  s.fm[2] = mz - (xp * s.f[1] - s.f[0] * yp);
}

// Fills s for the type; false for a type that computes nothing.
[[gnu::always_inline]] inline bool ComputePlateSample(const CForceItem& p, int type, const float* u,
                                                      float lengthFactor, PlateSample& s) {
  float o[12] = {};
  switch (type) {
    case 1:
      s.f[0] = u[0];
      s.f[1] = u[1];
      s.f[2] = u[2];
      // This type's channels deliver the COP itself, so nothing is divided by the vertical force
      // and the COP is set even when that force is zero.
      s.cop[0] = lengthFactor * u[3];
      s.cop[1] = lengthFactor * u[4];
      s.cop[2] = lengthFactor * p.origin[2];
      s.fm[2] = lengthFactor * u[5];
      return true;
    case 2:
      SixComponent(u, lengthFactor, p.origin[2], s);
      return true;
    case 4:
      MultiplyBlock(p.calMatrix, 6, 6, u, o);
      SixComponent(o, 1.0f, p.origin[2], s);
      return true;
    case 5:
      MultiplyBlock(p.calMatrix, 6, 8, u, o);
      SixComponent(o, 1.0f, p.origin[2], s);
      return true;
    case 100:
      // The seventh output is computed but not read by SixComponent.
      MultiplyBlock(p.calMatrix, 7, 7, u, o);
      SixComponent(o, 1.0f, p.origin[2], s);
      return true;
    case 3:
      // Takes the channels as they are, whereas type 7 shares the routine after a matrix product.
      FourSensorsEight(u, p.origin, s);
      return true;
    case 7:
      MultiplyBlock(p.calMatrix, 8, 8, u, o);
      FourSensorsEight(o, p.origin, s);
      CorrectCopPolynomial(p.copPolynomial, s);
      return true;
    case 6:
      MultiplyBlock(p.calMatrix, 12, 12, u, o);
      FourSensorsTwelve(o, p.origin, s);
      return true;
    case 8:
      StrainGauge(u, p.calMatrix, p.origin, s);
      return true;
    case 9:
      MultiplyBlock(p.calMatrix, 6, 12, u, o);
      Surrey(o, p.origin, s);
      return true;
    case 10:
      MultiplyBlock(p.calMatrix, 6, 6, u, o);
      Forcelink(o, p.origin, s);
      return true;
    default:
      return false;
  }
}

void Copy3(const float* from, float* to) {
  to[0] = from[0];
  to[1] = from[1];
  to[2] = from[2];
}

// One sample, inlined into both the single-sample and the run entry points.
[[gnu::always_inline]] inline void ComputeFrame(const CForceItem& platform, int type, const float raw[12],
                                                float lengthFactor, float threshold, float force[3],
                                                float cop[3], float freeMoment[3],
                                                float* plateVerticalForce) {
  for (int k = 0; k < 12; ++k) {
    // All twelve entries are tested, so one missing channel makes the whole sample missing. The
    // test is for the exact marker and must come before the zero offsets, which would shift it out
    // of recognition.
    if (raw[k] == kForceMissing) {
      SetMissing(force);
      SetMissing(cop);
      SetMissing(freeMoment);
      return;
    }
  }
  // These channels already hold finished results, nine values in output order, so offsets,
  // threshold and frame changes are skipped.
  if (type == 666) {
    Copy3(raw, force);
    Copy3(raw + 3, cop);
    Copy3(raw + 6, freeMoment);
    return;
  }

  float u[12];
  for (int k = 0; k < 12; ++k) u[k] = raw[k] - platform.zeroOffsets[k];
  PlateSample s;
  if (!ComputePlateSample(platform, type, u, lengthFactor, s)) return;
  // Reported before the threshold, so that a caller also sees loads the threshold goes on to
  // suppress, including their direction.
  if (plateVerticalForce != nullptr) *plateVerticalForce = s.f[2];

  if (type < 100) {
    // Load is negative in plate axes. With a threshold of 20, Fz = -15 gives zero force and so
    // does +800, while -800 passes.
    if (threshold > -s.f[2]) {
      force[0] = force[1] = force[2] = 0.0f;
      SetMissing(cop);
      freeMoment[0] = freeMoment[1] = freeMoment[2] = 0.0f;
      return;
    }
    platform.RotateToLab(s.f);
    // The COP can still be missing here, for instance with a threshold of 0 and no load; rotating
    // the marker would turn it into ordinary-looking coordinates.
    if (s.cop[0] != kForceMissing) platform.RotateToLab(s.cop);
    platform.RotateToLab(s.fm);
  }
  // Forces and moments are directions and are only rotated; the COP is a position and also needs
  // the plate's place. Types from 100 up reach this without threshold or rotation.
  if (s.cop[0] != kForceMissing)
    for (int r = 0; r < 3; ++r) s.cop[r] += platform.translation[r];
  Copy3(s.f, force);
  Copy3(s.cop, cop);
  Copy3(s.fm, freeMoment);
}

int PlatformType(const CForceItem& platform) {
  // Read as unsigned, a cleared type of -1 becomes 65535, which matches no case, and no platform's
  // type can equal kTypeOfPlatform.
  return static_cast<uint16_t>(platform.type);
}

struct FrameRun {
  const CForceItem& platform;
  const PlatformChannels& channels;
  size_t count;
  float lengthFactor, threshold;
  const PlatformTargets& targets;
  // References to the caller's maxima, so RunFrames can update them through a const run.
  float &pushedIn, &pushedOut;
};

// Stands for the platform's own type, read at run time.
constexpr int kTypeOfPlatform = -1;

// The samples of a run for one platform type, the type's work inlined.
template <int kType>
void RunFrames(const FrameRun& run) {
  // With a constant type the inlined switch can be settled at compile time instead of for each
  // sample.
  const int type = kType == kTypeOfPlatform ? PlatformType(run.platform) : kType;
  const PlatformChannels& channels = run.channels;
  const size_t used = static_cast<size_t>(std::clamp(channels.used, 0, 12));
  float pushedIn = run.pushedIn, pushedOut = run.pushedOut;
  for (size_t i = 0; i < run.count; ++i) {
    float raw[12] = {};
    for (size_t c = 0; c < used; ++c) raw[c] = i < channels.length[c] ? channels.data[c][i] : 0.0f;
    // Zeroed for each sample, because an unknown type writes nothing and would otherwise repeat
    // the previous sample's result.
    float out[3][3] = {};
    float vertical = 0.0f;
    ComputeFrame(run.platform, type, raw, run.lengthFactor, run.threshold, out[0], out[1], out[2],
                 &vertical);
    // The maxima extend what the caller passed in, so several runs can be chained; a caller
    // starting afresh sets them first.
    pushedIn = std::max(pushedIn, -vertical);
    pushedOut = std::max(pushedOut, vertical);
    for (size_t t = 0; t < 3; ++t) {
      float* row = run.targets.rows[t];
      if (row == nullptr) continue;
      float* sample = row + i * run.targets.stride[t];
      sample[0] = out[t][0];
      sample[1] = out[t][1];
      sample[2] = out[t][2];
    }
  }
  run.pushedIn = pushedIn;
  run.pushedOut = pushedOut;
}

}  // namespace

void ComputeForcePlatformFrame(const CForceItem& platform, const float raw[12], float lengthFactor,
                               float threshold, float force[3], float cop[3], float freeMoment[3],
                               float* plateVerticalForce) {
  ComputeFrame(platform, PlatformType(platform), raw, lengthFactor, threshold, force, cop, freeMoment,
               plateVerticalForce);
}

void ComputeForcePlatformFrames(const CForceItem& platform, const PlatformChannels& channels, size_t count,
                                float lengthFactor, float threshold, const PlatformTargets& targets,
                                float& pushedIn, float& pushedOut) {
  const FrameRun run{platform, channels, count, lengthFactor, threshold, targets, pushedIn, pushedOut};
  switch (PlatformType(platform)) {
    case 1:
      return RunFrames<1>(run);
    case 2:
      return RunFrames<2>(run);
    case 3:
      return RunFrames<3>(run);
    case 4:
      return RunFrames<4>(run);
    case 5:
      return RunFrames<5>(run);
    case 6:
      return RunFrames<6>(run);
    case 7:
      return RunFrames<7>(run);
    case 8:
      return RunFrames<8>(run);
    case 9:
      return RunFrames<9>(run);
    case 10:
      return RunFrames<10>(run);
    case 100:
      return RunFrames<100>(run);
    case 666:
      return RunFrames<666>(run);
    default:
      return RunFrames<kTypeOfPlatform>(run);  // a type without its own loop: the same work, not inlined
  }
}

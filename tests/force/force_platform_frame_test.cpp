/*
 * Feeds hand-computed channel samples through the platform calculation and checks the force,
 * centre of pressure and free moment for the platform types. Most tests start from a platform with
 * identity rotation, so the expected numbers are in plate axes; some then set floor corners to
 * bring in the turn to laboratory axes. Calibration matrices and zero offsets are filled in before
 * the call, which takes the platform as const. The last test runs whole channels through the run
 * entry point and holds it to the single-sample results.
 */
#include "force/force_platform_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// A platform with identity rotation and zero translation.
CForceItem IdentityPlatform(int type, float a, float b, float c) {
  // The corners stay at zero and ComputeGeometry is not called, so centres of pressure keep the
  // plate's own z, such as -0.04, instead of lying at the surface height. Both rotation arrays are
  // set because ComputeGeometry fills both alike.
  CForceItem p;
  p.type = static_cast<int16_t>(type);
  p.origin[0] = a;
  p.origin[1] = b;
  p.origin[2] = c;
  for (int i = 0; i < 3; ++i) p.rotation[4 * i] = p.rotationCopy[4 * i] = 1.0f;
  return p;
}

// A 0.4 x 0.6 m floor platform centred at the laboratory origin, corners numbered as in C3D
// (plate z pointing down): rotation diag(1, -1, -1).
void SetFloorCorners(CForceItem& p) {
  const float corners[4][3] = {{0.2f, -0.3f, 0}, {-0.2f, -0.3f, 0}, {-0.2f, 0.3f, 0}, {0.2f, 0.3f, 0}};
  for (int i = 0; i < 4; ++i)
    for (int r = 0; r < 3; ++r) p.corners[i][r] = corners[i][r];
  // This replaces the identity rotation and derives the translation from the origin as well, so
  // the origin must be set before the corners.
  p.ComputeGeometry();
}

void SetIdentityMatrix(CForceItem& p, int n, float value = 1.0f) {
  // Rows are 12 elements wide, so a step of 13 walks the diagonal, also when n is less than 12.
  for (int i = 0; i < n; ++i) p.calMatrix[13 * i] = value;
}

// The starting values differ from one another and from zero, so a test can tell when the
// calculation left an output alone.
struct Output {
  float force[3] = {1, 2, 3};
  float cop[3] = {4, 5, 6};
  float fm[3] = {7, 8, 9};
};

Output Compute(const CForceItem& p, const float raw[12], float lengthFactor = 1.0f, float threshold = 20.0f) {
  Output o;
  ComputeForcePlatformFrame(p, raw, lengthFactor, threshold, o.force, o.cop, o.fm);
  return o;
}

void ExpectVec(const float* v, float x, float y, float z, float tol = 1e-6f) {
  EXPECT_NEAR(v[0], x, tol);
  EXPECT_NEAR(v[1], y, tol);
  EXPECT_NEAR(v[2], z, tol);
}

const float kType2Raw[12] = {10, 20, -500, 5, -10, 2, 0, 0, 0, 0, 0, 0};

}  // namespace

TEST(ForcePlatformFrame, Type2CentreOfPressureAndFreeMoment) {
  const CForceItem p = IdentityPlatform(2, 0, 0, -0.04f);
  const Output o = Compute(p, kType2Raw, 0.001f);
  ExpectVec(o.force, 10, 20, -500);
  // The length factor turns the moments into (0.005, -0.01, 0.002), while the origin is used as it
  // stands. X = (c Fx - My) / Fz = (-0.4 + 0.01) / -500 = 0.00078 and Y = (c Fy + Mx) / Fz = (-0.8
  // + 0.005) / -500 = 0.00159.
  ExpectVec(o.cop, 0.00078f, 0.00159f, -0.04f, 1e-7f);
  // The free moment is Mz - X Fy + Y Fx = 0.002 - 0.0156 + 0.0159 = 0.0023.
  ExpectVec(o.fm, 0, 0, 0.0023f, 1e-7f);
}

TEST(ForcePlatformFrame, Type2OnFloorPlatformReachesLaboratory) {
  CForceItem p = IdentityPlatform(2, 0, 0, -0.04f);
  SetFloorCorners(p);
  const Output o = Compute(p, kType2Raw, 0.001f);
  // Plate z points down: the load becomes an upward force, the COP lies on the surface.
  ExpectVec(o.force, 10, -20, 500, 1e-4f);
  // The rotation turns plate z -0.04 into +0.04 and the translation of -0.04 brings it to 0.
  ExpectVec(o.cop, 0.00078f, -0.00159f, 0.0f, 1e-7f);
  ExpectVec(o.fm, 0, 0, -0.0023f, 1e-7f);
}

TEST(ForcePlatformFrame, ZeroOffsetsAreSubtracted) {
  CForceItem p = IdentityPlatform(2, 0, 0, -0.04f);
  float raw[12] = {};
  for (int k = 0; k < 6; ++k) {
    p.zeroOffsets[k] = static_cast<float>(k + 1);
    // Each channel is raised by its own offset, so the results match the plain type 2 case if the
    // offsets come off before the moments are scaled.
    raw[k] = kType2Raw[k] + p.zeroOffsets[k];
  }
  const Output o = Compute(p, raw, 0.001f);
  ExpectVec(o.force, 10, 20, -500, 1e-4f);
  ExpectVec(o.fm, 0, 0, 0.0023f, 1e-6f);
}

TEST(ForcePlatformFrame, Threshold) {
  const CForceItem p = IdentityPlatform(2, 0, 0, -0.04f);
  float raw[12] = {10, 20, -19, 5, -10, 2};
  Output o = Compute(p, raw, 0.001f, 20.0f);
  // An unloaded sample has zero force and zero free moment but a missing centre of pressure, since
  // no point of application exists.
  ExpectVec(o.force, 0, 0, 0);
  ExpectVec(o.cop, kForceMissing, kForceMissing, kForceMissing);
  ExpectVec(o.fm, 0, 0, 0);
  raw[2] = -20;  // equal to the threshold counts as loaded
  o = Compute(p, raw, 0.001f, 20.0f);
  ExpectVec(o.force, 10, 20, -20);
  EXPECT_NE(o.cop[0], kForceMissing);
}

TEST(ForcePlatformFrame, MissingChannelAnywhereGivesMissingOutputs) {
  const CForceItem p = IdentityPlatform(2, 0, 0, -0.04f);
  float raw[12];
  std::copy(std::begin(kType2Raw), std::end(kType2Raw), raw);
  raw[11] = kForceMissing;  // a channel type 2 does not read
  const Output o = Compute(p, raw, 0.001f);
  // A missing input makes the force and free moment missing too, unlike an unloaded sample, where
  // they are zero.
  ExpectVec(o.force, kForceMissing, kForceMissing, kForceMissing);
  ExpectVec(o.cop, kForceMissing, kForceMissing, kForceMissing);
  ExpectVec(o.fm, kForceMissing, kForceMissing, kForceMissing);
}

TEST(ForcePlatformFrame, Type1ExplicitCop) {
  const CForceItem p = IdentityPlatform(1, 0, 0, -10.0f);
  const float raw[12] = {10, 20, -500, 100, 200, 3};
  const Output o = Compute(p, raw, 0.001f);
  ExpectVec(o.force, 10, 20, -500);
  // Channels 4 and 5 already hold the position, so they are just scaled. The type 1 origin is
  // scaled as well: -10 becomes -0.01.
  ExpectVec(o.cop, 0.1f, 0.2f, -0.01f);
  ExpectVec(o.fm, 0, 0, 0.003f);
}

TEST(ForcePlatformFrame, Type3FourSensorPlatform) {
  const CForceItem p = IdentityPlatform(3, 0.12f, 0.2f, -0.05f);
  const float raw[12] = {5, 5, -3, -7, -100, -200, -300, -400};
  const Output o = Compute(p, raw);
  // F = (10, -10, -1000); sensor-plane moments Mx = 80, My = 0, Mz = 0.48. The surface lies c
  // from the sensors, so the force's slope moves the COP: X' = (c Fx - My) / Fz = 0.0005,
  // Y' = (c Fy + Mx) / Fz = -0.0805.
  ExpectVec(o.force, 10, -10, -1000);
  // The origin's a and b are added to the offsets: 0.12 + 0.0005 and 0.2 - 0.0805.
  ExpectVec(o.cop, 0.1205f, 0.1195f, -0.05f, 1e-6f);
  // Mz - X' Fy + Y' Fx = 0.48 + 0.005 - 0.805 = -0.32, with X' and Y' taken before a and b are
  // added.
  ExpectVec(o.fm, 0, 0, -0.32f, 1e-5f);
}

TEST(ForcePlatformFrame, Type7AppliesMatrixAndCopPolynomial) {
  CForceItem p = IdentityPlatform(7, 0.12f, 0.2f, -0.05f);
  SetIdentityMatrix(p, 8);
  // The polynomial has two rows of six terms, and its value is subtracted from the position after
  // a and b are added: 0.1205 - 0.1 * 0.1205 = 0.1205 * 0.9.
  p.copPolynomial[5] = 0.1f;   // X term of COPx
  p.copPolynomial[11] = 0.2f;  // Y term of COPy
  const float raw[12] = {5, 5, -3, -7, -100, -200, -300, -400};
  const Output o = Compute(p, raw);
  ExpectVec(o.cop, 0.1205f * 0.9f, 0.1195f * 0.8f, -0.05f, 1e-6f);
  ExpectVec(o.fm, 0, 0, -0.32f, 1e-5f);  // from the uncorrected offsets
}

TEST(ForcePlatformFrame, Type4CalibrationMatrixWithScaledMomentRows) {
  CForceItem p = IdentityPlatform(4, 0, 0, -0.04f);
  SetIdentityMatrix(p, 6, 2.0f);
  p.calMatrix[1] = 0.5f;  // cross-talk of channel Fy into Fx
  // Scaling the moment elements puts the length factor into the matrix, so the call below keeps
  // its default factor of 1. Fx becomes 2 * 5 + 0.5 * 10 = 15.
  ScaleCalMatrixMomentElements(6, 6, p.calMatrix, 0.001f, 4, "BYROW");
  const float raw[12] = {5, 10, -250, 2.5f, -5, 1};
  const Output o = Compute(p, raw);
  // o = (15, 20, -500, 0.005, -0.01, 0.002)
  ExpectVec(o.force, 15, 20, -500, 1e-4f);
  ExpectVec(o.cop, 0.00118f, 0.00159f, -0.04f, 1e-7f);
  ExpectVec(o.fm, 0, 0, 0.00225f, 1e-7f);
}

TEST(ForcePlatformFrame, Type6TwelveChannels) {
  CForceItem p = IdentityPlatform(6, 0.1f, 0.2f, -0.01f);
  SetIdentityMatrix(p, 12);
  const float raw[12] = {0, 0, -100, 0, 0, -100, 0, 0, 0, 0, 0, 0};
  const Output o = Compute(p, raw);
  // Mx = 0.2 (-200) = -40, My = 0: X' = 0, Y' = 0.2.
  ExpectVec(o.force, 0, 0, -200);
  // The two loaded sensors carry equal shares, so X stays at a = 0.1, and Y = 0.2 + 0.2 = 0.4.
  ExpectVec(o.cop, 0.1f, 0.4f, -0.01f, 1e-6f);
  ExpectVec(o.fm, 0, 0, 0);
}

TEST(ForcePlatformFrame, Type8StrainGaugeCells) {
  CForceItem p = IdentityPlatform(8, 0.1f, 0.2f, 0.0f);
  const float q = 4.88281e-3f;
  const float positions[8] = {100, 200, 300, 400, 10, 20, 30, 40};
  // The matrix holds cell constants here, one column per channel and one quantity per row, instead
  // of coefficients to multiply by.
  for (int k = 0; k < 8; ++k) {
    p.calMatrix[0 * 12 + k] = 0.5f;  // 2 r0 / (r2 - r3) = 1
    p.calMatrix[2 * 12 + k] = 2.0f;
    p.calMatrix[3 * 12 + k] = 1.0f;
    p.calMatrix[4 * 12 + k] = q * q;  // unit gain
    p.calMatrix[5 * 12 + k] = positions[k];
  }
  const float raw[12] = {-10, -20, -30, -40, 1, 2, 3, 4};
  const Output o = Compute(p, raw);
  ExpectVec(o.force, 7, 3, -100, 1e-4f);
  // X' = -3 / 100, Y' = -30 / 100; Mz = 0.2 (1) + 0.1 (-1) = 0.1.
  ExpectVec(o.cop, 0.1f - 0.03f, 0.2f - 0.3f, 0.0f, 1e-5f);
  // X' Fy - Y' Fx = -0.09 + 2.1 = 2.01, so the free moment is 0.1 - 2.01 = -1.91.
  ExpectVec(o.fm, 0, 0, 0.1f - (-0.03f * 3 - 7 * -0.3f), 1e-5f);
}

TEST(ForcePlatformFrame, Type10CopAtSensorAxis) {
  CForceItem p = IdentityPlatform(10, 0.05f, 0.07f, -0.02f);
  SetFloorCorners(p);
  SetIdentityMatrix(p, 6);
  const float raw[12] = {-300, 4, 6, 0, 0, 0};  // outputs reversed: F = (6, 4, -300)
  const Output o = Compute(p, raw);
  ExpectVec(o.force, 6, -4, 300, 1e-4f);
  // centre of the corners - rotation (a, b, 0)
  ExpectVec(o.cop, -0.05f, 0.07f, 0.0f, 1e-6f);
}

TEST(ForcePlatformFrame, Type100NotThresholded) {
  CForceItem p = IdentityPlatform(100, 0, 0, 0);
  SetIdentityMatrix(p, 7);
  const float raw[12] = {3, 4, 0, 0, 0, 5, 9};
  const Output o = Compute(p, raw, 1.0f, 20.0f);
  // Fz is 0, below the threshold of 20, and the horizontal force still comes through. The free
  // moment is the sixth channel as it stands.
  ExpectVec(o.force, 3, 4, 0);
  ExpectVec(o.cop, kForceMissing, kForceMissing, kForceMissing);
  ExpectVec(o.fm, 0, 0, 5);
}

TEST(ForcePlatformFrame, Type666PassesThrough) {
  CForceItem p = IdentityPlatform(666, 0, 0, 0);
  SetFloorCorners(p);
  // The offset, the floor rotation and the high threshold are set because applying one of them
  // would change the expected values.
  p.zeroOffsets[0] = 100;
  const float raw[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  const Output o = Compute(p, raw, 1.0f, 1000.0f);
  ExpectVec(o.force, 1, 2, 3);
  ExpectVec(o.cop, 4, 5, 6);
  ExpectVec(o.fm, 7, 8, 9);
}

TEST(ForcePlatformFrame, ClearedAndUnknownTypesLeaveOutputs) {
  // Types without a calculation must not write to the outputs, so the starting values of Output
  // have to survive.
  for (int type : {-1, 11, 55}) {
    CForceItem p = IdentityPlatform(type, 0, 0, 0);
    const Output o = Compute(p, kType2Raw);
    ExpectVec(o.force, 1, 2, 3);
    ExpectVec(o.cop, 4, 5, 6);
    ExpectVec(o.fm, 7, 8, 9);
  }
}

TEST(ForcePlatformFrame, TinyVerticalForceLeavesCopMissingButFreeMomentNumeric) {
  const CForceItem p = IdentityPlatform(2, 0, 0, -0.04f);
  const float raw[12] = {10, 20, 0, 5, -10, 2};
  // The load test compares -Fz = 0 with -1 and passes, which leads to a division by zero force
  // unless it is caught. With no position to use, the free moment is Mz alone.
  const Output o = Compute(p, raw, 1.0f, -1.0f);  // threshold below -Fz: loaded
  ExpectVec(o.cop, kForceMissing, kForceMissing, kForceMissing);
  ExpectVec(o.fm, 0, 0, 2);
}

// The run entry point gives, for every platform type, what the single-sample one gives sample by
// sample, bit for bit: over loaded, unloaded and missing samples, and a channel shorter than the run.
TEST(ForcePlatformFrame, RunMatchesSampleBySample) {
  constexpr size_t kCount = 64;
  for (const int type : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 42, 100, 666}) {
    SCOPED_TRACE(type);
    CForceItem p = IdentityPlatform(type, 0.01f, -0.02f, -0.04f);
    SetFloorCorners(p);
    // The larger diagonal keeps the channels distinct, while small terms elsewhere make every
    // matrix element count.
    for (int i = 0; i < 144; ++i)
      p.calMatrix[i] = (i % 13 == 0 ? 1.0f : 0.01f) * static_cast<float>(1 + i % 5);
    for (int k = 0; k < 12; ++k) {
      p.zeroOffsets[k] = 0.1f * static_cast<float>(k);
      p.copPolynomial[k] = 1e-3f * static_cast<float>(k + 1);
    }
    std::vector<std::vector<float>> channels(12, std::vector<float>(kCount));
    for (size_t c = 0; c < 12; ++c)
      for (size_t i = 0; i < kCount; ++i) {
        const float load = (i / 8) % 2 == 0 ? -600.0f : 5.0f;  // loaded and unloaded in turn
        // Every third channel swings between 0 and twice the load, so it keeps one sign within a
        // block of 8 samples. The others swing around 0.
        channels[c][i] = (c % 3 == 2 ? load : 30.0f) * std::sin(0.3f * static_cast<float>(i + c) + 1.0f) +
                         (c % 3 == 2 ? load : 0.0f);
      }
    channels[4][kCount / 2] = kForceMissing;
    PlatformChannels inputs;
    inputs.used = 12;
    for (size_t c = 0; c < 12; ++c) {
      inputs.data[c] = channels[c].data();
      // Channel 7 ends 5 samples early; the reference loop below feeds a raw 0 for samples 59 to
      // 63.
      inputs.length[c] = c == 7 ? kCount - 5 : kCount;
    }
    // The fill of 7 shows which elements were written. The second target has stride 4 to prove
    // that rows need not be packed.
    std::vector<float> rows[3] = {std::vector<float>(3 * kCount, 7.0f), std::vector<float>(4 * kCount, 7.0f),
                                  std::vector<float>(3 * kCount, 7.0f)};
    PlatformTargets targets;
    targets.rows[0] = rows[0].data();
    targets.stride[0] = 3;
    targets.rows[1] = rows[1].data();
    targets.stride[1] = 4;
    targets.rows[2] = rows[2].data();
    targets.stride[2] = 3;
    float pushedIn = 0.0f, pushedOut = 0.0f;
    ComputeForcePlatformFrames(p, inputs, kCount, 0.001f, 20.0f, targets, pushedIn, pushedOut);

    float expectedIn = 0.0f, expectedOut = 0.0f;
    for (size_t i = 0; i < kCount; ++i) {
      float raw[12] = {};
      for (size_t c = 0; c < 12; ++c) raw[c] = i < inputs.length[c] ? channels[c][i] : 0.0f;
      // Zeroed locals are the reference, so where a type writes nothing, the run must still put
      // zeros over the fill.
      float force[3] = {}, cop[3] = {}, fm[3] = {}, vertical = 0.0f;
      ComputeForcePlatformFrame(p, raw, 0.001f, 20.0f, force, cop, fm, &vertical);
      // The two peaks start at 0 and so cannot go negative, whichever way the plate is loaded.
      expectedIn = std::max(expectedIn, -vertical);
      expectedOut = std::max(expectedOut, vertical);
      for (int r = 0; r < 3; ++r) {
        // Comparing bit patterns tells -0 from +0 and lets identical NaNs match, which a float
        // comparison would not.
        EXPECT_EQ(std::bit_cast<uint32_t>(rows[0][3 * i + r]), std::bit_cast<uint32_t>(force[r])) << i;
        EXPECT_EQ(std::bit_cast<uint32_t>(rows[1][4 * i + r]), std::bit_cast<uint32_t>(cop[r])) << i;
        EXPECT_EQ(std::bit_cast<uint32_t>(rows[2][3 * i + r]), std::bit_cast<uint32_t>(fm[r])) << i;
      }
      EXPECT_EQ(rows[1][4 * i + 3], 7.0f);  // a stride's unused component stays
    }
    EXPECT_EQ(pushedIn, expectedIn);
    EXPECT_EQ(pushedOut, expectedOut);
  }
}

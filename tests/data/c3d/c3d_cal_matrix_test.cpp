// The calibration matrix of a type-4 platform is read in the format's own order: the first of
// CAL_MATRIX's dimensions runs over a column's rows, the rows being the outputs (forces, then
// moments). The reference is the format's sample10: its spreadsheet TYPE-4.xls computes the
// outputs of unit steps of each channel from the CAL_MATRIX its TYPE-4.C3D holds, and its
// TYPE-2.C3D is the same recording described by the matrix's diagonal alone.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "c3d_trial_fixture.h"

namespace {

// FORCE_PLATFORM:CAL_MATRIX of sample10/TYPE-4.C3D, as stored.
const float kSampleMatrix[36] = {
    1.52699995f,   0.0140000004f, 0.0460000001f,  -4.28399992f,  -5.49399996f,   2.85599995f,
    -0.00499999989f, 1.53900003f, -0.0189999994f, 17.1599998f,   5.66800022f,    -9.63899994f,
    0.0f,          -0.00899999961f, 5.98799992f,  13.2329998f,   13.25f,         4.60900021f,
    0.0f,          0.00200000009f, 0.0f,          741.870972f,   -0.538999975f,  -0.597000003f,
    0.00200000009f, -0.00100000005f, 0.0f,        -1.68200004f,  739.630981f,    2.04200006f,
    -0.00200000009f, -0.00499999989f, -0.00200000009f, -3.25f,   -0.593999982f,  391.878998f};

// The spreadsheet's "Scaled Values - TYPE-4" forces for a step of one channel from 2047 to 3000
// counts (Fx, Fy, Fz, Mx, My, Mz in turn), with its ANALOG:SCALE values.
const double kStepForces[6][3] = {
    {-177.79698681312698, -1.628401762840548, -5.3017695252349535},
    {0.5399893293199686, -179.19045184643957, 2.155438771607787},
    {-0.010413302463157586, 1.0632543187389183, -697.0083441475147},
    {0.0006878876254257038, -0.2667975386176817, 0.002799272810879937},
    {-0.2623397677093094, 0.13364195146422456, -0.008031186544439222},
    {0.2075229536376987, 0.5642682061457149, 0.272744490346929}};
const float kStepScales[6] = {-0.12220625473777029f, -0.12220625473777029f, -0.12213817246862357f,
                              -0.12220625473777029f, -0.12220625473777029f, -0.12220625473777029f};

CRow* Force(Trial& t, const std::string& platform = "FP1") {
  return t.table->FindSignal(t.file->m_FileName, platform, SignalTypes::FORCE, false, "");
}

}  // namespace

// Six frames, each the Fz step (to load the plate past its threshold) plus the step of one other
// channel (frame 3: Fz alone): the forces are the spreadsheet's sums, to within what the file's
// matrix, rounded to three decimals, gives (read row by row they are up to 2 N off).
TEST(C3DCalMatrix, TypeFourForcesAreThoseOfTheFormatsReferenceSpreadsheet) {
  Trial t = MakeTrial(0, 6, 6, 1, -1.0f);
  C3DFile& f = *t.file;
  for (int c = 0; c < 6; ++c) {
    CRow* row = t.table->FindSignal(f.m_FileName, "A" + std::to_string(c + 1), SignalTypes::ANALOG, false, "");
    ASSERT_NE(row, nullptr);
    for (int frame = 0; frame < 6; ++frame) {
      const bool stepped = c == 2 || c == frame;
      row->samples[static_cast<size_t>(frame)] = stepped ? (3000.0f - 2047.0f) * kStepScales[c] : 0.0f;
    }
  }
  f.UpdateParameterGroups();
  // A plate whose corners give the laboratory's axes, at the origin; no MATRIX_STORE, no maker.
  f.WriteIntScalar("USED", "FORCE_PLATFORM", 1, "");
  const int16_t type[1] = {4};
  f.WriteIntListParameter("TYPE", "FORCE_PLATFORM", 1, type, "");
  const int16_t channels[6] = {1, 2, 3, 4, 5, 6};
  const int channelDims[2] = {6, 1};
  f.WriteIntParameter("CHANNEL", "FORCE_PLATFORM", channelDims, channels, "");
  const float corners[12] = {200, 200, 0, -200, 200, 0, -200, -200, 0, 200, -200, 0};
  const int cornerDims[3] = {3, 4, 1};
  f.WriteFloatParameter("CORNERS", "FORCE_PLATFORM", cornerDims, corners, "");
  const float origin[3] = {0, 0, 0};
  const int originDims[2] = {3, 1};
  f.WriteFloatParameter("ORIGIN", "FORCE_PLATFORM", originDims, origin, "");
  const int matrixDims[3] = {6, 6, 1};
  f.WriteFloatParameter("CAL_MATRIX", "FORCE_PLATFORM", matrixDims, kSampleMatrix, "");
  const fs::path path = TempPath("type4_steps.c3d");
  ASSERT_TRUE(f.SaveC3D(path.string())) << f.GetWriteError();
  Trial back = Read(path);
  ASSERT_TRUE(back.file->ReadSucceeded()) << back.file->GetReadError();
  CRow* force = Force(back);
  ASSERT_NE(force, nullptr);
  ASSERT_EQ(force->GetFrameCount(), 6);
  // The platform's reaction may be stored with either sign: the Fz step fixes it.
  const double sign = force->GetValue(3, 2) * kStepForces[2][2] > 0 ? 1.0 : -1.0;
  for (int frame = 0; frame < 6; ++frame) {
    for (int axis = 0; axis < 3; ++axis) {
      const double expected = kStepForces[2][axis] + (frame == 2 ? 0.0 : kStepForces[frame][axis]);
      EXPECT_NEAR(sign * force->GetValue(frame + 1, axis), expected, 0.15) << "frame " << frame + 1 << " axis " << axis;
    }
  }
}

// The format's sample trial: TYPE-4.C3D (no MATRIX_STORE, no maker named) gives the forces of its
// channels through its matrix in the format's order, in the laboratory's axes of its corners.
TEST(C3DCalMatrix, TheSampleTypeFourTrialIsItsChannelsThroughTheMatrixInTheFormatsOrder) {
  const fs::path path = fs::path(KESTROVA_TESTDATA) / "c3d/c3d.org/sample10/TYPE-4.C3D";
  if (!fs::exists(path)) GTEST_SKIP() << path << " is not there";
  Trial four = Read(path);
  ASSERT_TRUE(four.file->ReadSucceeded()) << four.file->GetReadError();
  CRow* force = Force(four);
  ASSERT_NE(force, nullptr);
  std::vector<CRow*> channels;
  for (const char* name : {"FX1", "FY1", "FZ1", "MX1", "MY1", "MZ1"}) {
    channels.push_back(four.table->FindSignal(four.file->m_FileName, name, SignalTypes::ANALOG, false, ""));
    ASSERT_NE(channels.back(), nullptr) << name;
  }
  const CForceItem& plate = four.file->m_ForceItems.items[0];
  // The worst difference, for each sign of the stored reaction, from the products of the matrix
  // read column by column (the format's order) and row by row.
  double largest = 0.0;
  double worst[2][2] = {{0, 0}, {0, 0}};  // [order][sign]
  const size_t samples = force->samples.size() / 3;
  ASSERT_EQ(samples, channels[0]->samples.size());
  for (size_t i = 0; i < samples; ++i) {
    if (force->samples[3 * i + 2] == 0.0f) continue;  // below the threshold
    float u[6];
    for (int c = 0; c < 6; ++c) u[c] = channels[static_cast<size_t>(c)]->samples[i] - plate.zeroOffsets[c];
    for (int order = 0; order < 2; ++order) {
      double plateAxes[3];
      for (int r = 0; r < 3; ++r) {
        plateAxes[r] = 0.0;
        for (int c = 0; c < 6; ++c)
          plateAxes[r] += order == 0 ? kSampleMatrix[6 * c + r] * u[c]
                                     : kSampleMatrix[6 * r + c] * u[c] * (c >= 3 ? 0.001 : 1.0);
      }
      for (int r = 0; r < 3; ++r) {
        double lab = 0.0;
        for (int k = 0; k < 3; ++k) lab += plate.rotation[3 * r + k] * plateAxes[k];
        const double value = force->samples[3 * i + static_cast<size_t>(r)];
        largest = std::max(largest, std::fabs(value));
        worst[order][0] = std::max(worst[order][0], std::fabs(value - lab));
        worst[order][1] = std::max(worst[order][1], std::fabs(value + lab));
      }
    }
  }
  EXPECT_GT(largest, 300.0);
  EXPECT_LT(std::min(worst[0][0], worst[0][1]), 0.01) << "the format's order";
  EXPECT_GT(std::min(worst[1][0], worst[1][1]), 1.0) << "row by row";
}

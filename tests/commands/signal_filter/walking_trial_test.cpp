// A walking trial (c3d.org sample 26): the filtered sacrum's speed, and the marker gaps Interpolate
// fills or leaves by MAXIMUM_GAP.
#include <filesystem>
#include <numeric>

#include "commands/signal_commands_fixture.h"
#include "data/c3d/c3d_file.h"

namespace {

namespace fs = std::filesystem;
const fs::path kTrial = fs::path(KESTROVA_TESTDATA) / "c3d" / "c3d.org" / "sample26" / "Walking_Hybrid_2.c3d";

class WalkingTrialTest : public SignalCommandTest {
 protected:
  // A skip or a failed assertion in SetUp keeps the test body from running, so the tests can rely
  // on an open, selected file and a set path. The selection comes after the file is added so that
  // it takes the file in.
  void SetUp() override {
    if (!fs::exists(kTrial)) GTEST_SKIP() << "no C3D sample at " << kTrial;
    auto* file = new C3DFile(kTrial.string(), g_pDataTable);
    ASSERT_EQ(file->m_OpenStatus, 0);
    g_pWorkspaceFileList->AddFileToWorkspace(file);
    workspace.files->SetSelection("ALL_FILES", false);
    path = file->GetFileName();
  }
  // The frames (1-based) where component 0 of a marker is missing.
  std::vector<int32_t> MissingFrames(const CRow* row) const {
    // A null row gives an empty list, the same result as a row without gaps.
    std::vector<int32_t> frames;
    for (int32_t f = 1; row && f <= row->GetFrameCount(); ++f)
      if (row->GetValue(f, 0) == kNo) frames.push_back(f);
    return frames;
  }
  std::string path;
};

TEST_F(WalkingTrialTest, FilteredSacrumSpeed) {
  // The order matters: the derivative reads SACRUM from PROCESSED, where the low-pass filter has
  // put its result.
  RunText(
      "Lowpass_Filter\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=SACRUM\n;\n"
      "First_Derivative\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=SACRUM\n/SIGNAL_FOLDER=PROCESSED\n/"
      "RESULT_SUFFIX=_V\n"
      ";\n");
  EXPECT_EQ(ErrorCount(), 0);
  const std::vector<float> speed = Values(path, "SACRUM_V", SignalTypes::TARGET);
  ASSERT_FALSE(speed.empty());
  double sum = 0;
  int count = 0;
  for (float v : speed)
    if (v != kNo) {
      // Missing frames hold the marker value kNo, which would distort the mean if it were added.
      sum += v;
      ++count;
    }
  ASSERT_GT(count, 0);
  EXPECT_NEAR(sum / count, 1.27, 0.02);  // m/s along X
}

TEST_F(WalkingTrialTest, InterpolateFillsGapsUpToMaximumGap) {
  const CRow* original = Find(path, "L_SHANK_3", SignalTypes::TARGET, false);
  ASSERT_TRUE(original);
  // The two gaps are 20 frames (16 to 35) and 17 frames (344 to 360) long.
  std::vector<int32_t> gaps;
  for (int32_t f = 16; f <= 35; ++f) gaps.push_back(f);
  for (int32_t f = 344; f <= 360; ++f) gaps.push_back(f);
  const std::vector<int32_t> missing = MissingFrames(original);
  // The gaps must exist in the original row, or finding them filled later would prove nothing.
  for (int32_t f : gaps) EXPECT_NE(std::find(missing.begin(), missing.end(), f), missing.end()) << f;

  // Different suffixes keep the two results in separate rows, so both can be compared afterwards.
  RunText(
      "Interpolate\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=L_SHANK_3\n/MAXIMUM_GAP=20\n/RESULT_SUFFIX=_20\n;\n"
      "Interpolate\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=L_SHANK_3\n/MAXIMUM_GAP=10\n/RESULT_SUFFIX=_10\n;\n");
  const std::vector<int32_t> after20 = MissingFrames(Find(path, "L_SHANK_3_20", SignalTypes::TARGET));
  const std::vector<int32_t> after10 = MissingFrames(Find(path, "L_SHANK_3_10", SignalTypes::TARGET));
  // The limit is inclusive: the gap of exactly 20 frames is filled with MAXIMUM_GAP=20. With 10
  // both gaps are too long, and each of their frames stays missing rather than being filled in
  // part.
  for (int32_t f : gaps) {
    EXPECT_EQ(std::find(after20.begin(), after20.end(), f), after20.end()) << f;
    EXPECT_NE(std::find(after10.begin(), after10.end(), f), after10.end()) << f;
  }
}

}  // namespace

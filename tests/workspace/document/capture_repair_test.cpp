/*
 * Runs the capture repair against a real C3D sample and checks what it leaves behind. The fixture
 * opens the sample, registers it in the workspace and lists its name in the settings. A test then
 * fills in the settings it is about, calls the repair and reads the result back from two places:
 * the parameters held by the file object and the signal rows in g_pDataTable. These two must
 * agree, so several tests look at both. The trial tests are skipped where the sample is not on
 * disk.
 */
#include <gtest/gtest.h>

#include "data/c3d/c3d_file.h"
#include "document_fixture.h"
#include "workspace/document/capture_repair.h"

namespace {
namespace fs = std::filesystem;
// The tests count on what this sample holds: two or more markers, more than three raw analog
// signals and 24 force platform corner values. Another trial cannot simply take its place.
const fs::path kTrial = fs::path(KESTROVA_TESTDATA) / "c3d" / "c3d.org" / "sample02" / "pc_real.c3d";

// Returns the names in row order. A file the table does not know gives an empty list and no
// failure, so two such lists would compare equal; the analog test therefore checks the size first.
std::vector<std::string> Signals(const std::string& file, SignalType type) {
  std::vector<std::string> names;
  int32_t entry = 0;
  if (!g_pDataTable->FindFileEntry(file, entry)) return names;
  for (const auto& row : *g_pDataTable->FileEntries[static_cast<size_t>(entry)]->Slot(type)) {
    if (!row->processed) names.push_back(row->signalName);
  }
  return names;
}
std::vector<std::string> Targets(const std::string& file) { return Signals(file, SignalTypes::TARGET); }
}  // namespace

TEST(CaptureRepair, ChannelsPerPlatformAndCalibrationName) {
  // One width covers the whole list of types: type 100 alone gives 7, and with type 6 beside it
  // 12. An empty list and the type 42 both fall back to 6.
  EXPECT_EQ(ChannelsPerPlatform({1, 3}), 8);
  EXPECT_EQ(ChannelsPerPlatform({6, 100}), 12);
  EXPECT_EQ(ChannelsPerPlatform({100}), 7);
  EXPECT_EQ(ChannelsPerPlatform({}), 6);
  EXPECT_EQ(ChannelsPerPlatform({42}), 6);
  EXPECT_EQ(CorrectedCalibrationName("static.c3d"), "statica.c3d");
  // Only the ending is changed: the ".c3d" inside the folder name stays, and the upper case ending
  // comes out in lower case.
  EXPECT_EQ(CorrectedCalibrationName("/Data/My.c3d.files/Static.C3D"), "/Data/My.c3d.files/Statica.c3d");
  // An empty result tells the caller that the name does not end in .c3d.
  EXPECT_EQ(CorrectedCalibrationName("/Data/static.trc"), "");
}

class CaptureRepairOnTrial : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so no test meets the null file
    // pointer.
    if (!fs::exists(kTrial)) GTEST_SKIP() << "no C3D sample at " << kTrial;
    fixture = std::make_unique<DocumentFixture>();
    file = new C3DFile(kTrial.string(), g_pDataTable);
    ASSERT_EQ(file->m_OpenStatus, 0);
    g_pWorkspaceFileList->AddFileToWorkspace(file);
    // The name is taken from the file object because the rows in g_pDataTable are looked up by
    // that same name.
    settings.fileNames = {file->GetFileName()};
  }
  std::unique_ptr<DocumentFixture> fixture;
  C3DFile* file = nullptr;
  CaptureFixSettings settings;
};

TEST_F(CaptureRepairOnTrial, PointScaleBecomesNegativeAndMarkersSwap) {
  // In a C3D file a negative POINT scale marks samples stored as floating point numbers. Starting
  // from a positive value makes the change of sign visible.
  file->m_PointScale = 0.1f;
  // Entry 0 of m_PointLabels is left out, so labels[0] is entry 1 there.
  std::vector<std::string> labels(file->m_PointLabels.begin() + 1, file->m_PointLabels.end());
  ASSERT_GE(labels.size(), 2u);
  const std::vector<std::string> before = Targets(file->GetFileName());
  std::swap(labels[0], labels[1]);
  settings.pointLabels = labels;
  std::string error;
  ASSERT_TRUE(RewriteCaptureParameters(settings, error)) << error;
  EXPECT_FLOAT_EQ(file->m_PointScale, -0.1f);
  float stored = 0.0f;
  ASSERT_TRUE(file->GetParameterFloat("SCALE", "POINT", stored));
  EXPECT_FLOAT_EQ(stored, -0.1f);
  EXPECT_EQ(Targets(file->GetFileName()).size(), before.size());  // the swap clashed with nothing

  // Repairing twice must not flip the sign back: -0.1 stays -0.1.
  ASSERT_TRUE(RewriteCaptureParameters(settings, error)) << error;
  EXPECT_FLOAT_EQ(file->m_PointScale, -0.1f);
}

TEST_F(CaptureRepairOnTrial, ShortListsFailAndMismatchedAnalogLabelsAreLeft) {
  settings.pointLabels = {"ONLY_ONE"};
  std::string error;
  EXPECT_FALSE(RewriteCaptureParameters(settings, error));
  EXPECT_NE(error.find("POINT_LABELS"), std::string::npos);

  // An empty list leaves the marker labels alone. With the single name still in it, the next call
  // would fail as the first one did.
  settings.pointLabels.clear();
  const std::vector<std::string> analog = Signals(file->GetFileName(), SignalTypes::ANALOG);
  ASSERT_GT(analog.size(), 3u);
  // Two names for more than three channels: unlike the marker list, this is no error, and the
  // signals keep their old names.
  settings.analogLabels = {"A", "B"};
  ASSERT_TRUE(RewriteCaptureParameters(settings, error)) << error;
  EXPECT_EQ(Signals(file->GetFileName(), SignalTypes::ANALOG), analog);

  settings.platformTypes = {2, 2};
  // Three channel numbers are too few for two platforms, and the error names the parameter
  // concerned.
  settings.platformChannels = {1, 2, 3};
  EXPECT_FALSE(RewriteCaptureParameters(settings, error));
  EXPECT_NE(error.find("FP_CHANNEL"), std::string::npos);
}

// A corner list with a value not given leaves the corners the file has, for the one platform the
// repair keeps of its two.
TEST_F(CaptureRepairOnTrial, MissingCornerKeepsTheCorners) {
  std::vector<float> cornersBefore;
  file->GetParameterFloats("CORNERS", "FORCE_PLATFORM", cornersBefore);
  // Two platforms of four corners with three coordinates each; the first 12 values belong to the
  // platform that is kept.
  ASSERT_EQ(cornersBefore.size(), 24u);
  cornersBefore.resize(12);
  settings.platformTypes = {2};
  // The gap is the second coordinate of the third corner. One missing value is enough to drop the
  // whole list, while the complete origin below is still written.
  settings.platformCorners = {{0, 0, 0, 1, 1, 0, 1, kNotGiven, 0, 0, 1, 0}};
  settings.platformOrigins = {{0.1f, 0.2f, -40.0f}};
  std::string error;
  ASSERT_TRUE(RewriteCaptureParameters(settings, error)) << error;
  int used = 0;
  ASSERT_TRUE(file->GetParameterInt("USED", "FORCE_PLATFORM", used));
  EXPECT_EQ(used, 1);
  std::vector<float> cornersAfter;
  file->GetParameterFloats("CORNERS", "FORCE_PLATFORM", cornersAfter);
  EXPECT_EQ(cornersAfter, cornersBefore);
  std::vector<float> origin;
  ASSERT_TRUE(file->GetParameterFloats("ORIGIN", "FORCE_PLATFORM", origin));
  ASSERT_EQ(origin.size(), 3u);
  EXPECT_FLOAT_EQ(origin[2], -40.0f);
}

TEST_F(CaptureRepairOnTrial, CalibrationCopyIsSaved) {
  const std::string copy = fixture->temp.Path("static.c3d");
  // The repair writes its result beside the calibration file, so it works on a copy in the
  // temporary folder and not in the test data.
  fs::copy_file(kTrial, copy);
  auto* calibration = new C3DFile(copy, g_pDataTable);
  SetCalibrationFileFlag(calibration, true);
  g_pWorkspaceFileList->AddFileToWorkspace(calibration);
  settings.calibrationFileName = copy;
  std::string error;
  ASSERT_TRUE(RelabelCalibrationFile(settings, error)) << error;
  EXPECT_TRUE(fs::exists(fixture->temp.Path("statica.c3d")));
  // The calibration name alone is not enough: without a trial in fileNames the call returns false.
  settings.fileNames.clear();
  EXPECT_FALSE(RelabelCalibrationFile(settings, error));
}

TEST_F(CaptureRepairOnTrial, AnalogChannelsSwapAndTheLabelsParameterHoldsTheNewNames) {
  std::vector<std::string> labels;
  for (int32_t k = 0; k < file->m_AnalogUsed; ++k) labels.push_back(file->GetAnalogLabel(k));
  ASSERT_GE(labels.size(), 2u);
  // Stored labels can be padded with blanks. For a label of blanks alone, npos + 1 wraps to 0 and
  // the text becomes empty.
  for (std::string& l : labels) l = l.substr(0, l.find_last_not_of(' ') + 1);
  std::swap(labels[0], labels[1]);
  // After the swap labels[1] is the name channel 0 still has in the table, so this finds the row
  // of channel 0.
  CRow* first = g_pDataTable->FindSignal(file->GetFileName(), labels[1], SignalTypes::ANALOG, false, "");
  ASSERT_NE(first, nullptr);
  const std::vector<float> firstSamples = first->samples;
  settings.kind = 4;  // no sample conversion
  settings.analogLabels = labels;
  std::string error;
  ASSERT_TRUE(RewriteCaptureParameters(settings, error)) << error;
  // The names move and the samples stay: channel 0 now answers to labels[0] with the data it had
  // before.
  CRow* renamed = g_pDataTable->FindSignal(file->GetFileName(), labels[0], SignalTypes::ANALOG, false, "");
  ASSERT_NE(renamed, nullptr);
  EXPECT_EQ(renamed->samples, firstSamples);
  std::vector<std::string> stored;
  ASSERT_TRUE(file->GetParameterStrings("LABELS", "ANALOG", stored));
  ASSERT_GE(stored.size(), 2u);
  EXPECT_EQ(stored[0], labels[0]);
  EXPECT_EQ(stored[1], labels[1]);
  // The call changes the settings it is given, here by adding a suffix to the label. A caller that
  // needs the plain names must keep its own list, as labels does here.
  EXPECT_EQ(settings.analogLabels[0], labels[0] + "9376");
}

// Past 255 channels the repair's labels, descriptions and unit scales go on in LABELS2,
// DESCRIPTIONS2 and SCALE2: every channel reads back with its new label and scale.
TEST_F(CaptureRepairOnTrial, LabelsAndScalesPast255ChannelsAreRewrittenWhole) {
  // The added channels get a scale of 0.5, so the 1.0 expected below can only come from the
  // repair.
  for (int32_t k = file->m_AnalogUsed; k < 300; ++k)
    file->AddAnalogChannel("X" + std::to_string(k + 1), "", "V", 0.5f);
  ASSERT_EQ(file->m_AnalogUsed, 300);
  std::vector<std::string> labels;
  for (int k = 1; k <= 300; ++k) labels.push_back("R" + std::to_string(k));
  settings.kind = 4;  // unit scales, no sample conversion
  settings.analogLabels = labels;
  std::string error;
  ASSERT_TRUE(RewriteCaptureParameters(settings, error)) << error;
  ASSERT_EQ(file->m_AnalogUsed, 300);
  // Zero-based positions: 254 is the last channel in the first parameter and 255 the first in the
  // second, where a slip by one would show.
  for (int k : {0, 254, 255, 299}) {
    std::string label = file->GetAnalogLabel(k);
    EXPECT_EQ(label.substr(0, label.find_last_not_of(' ') + 1), labels[static_cast<size_t>(k)]) << k;
    std::string description = file->GetAnalogDescription(k);
    EXPECT_EQ(description.substr(0, description.find_last_not_of(' ') + 1), labels[static_cast<size_t>(k)]) << k;
    ASSERT_LT(static_cast<size_t>(k), file->m_AnalogScales.size());
    EXPECT_FLOAT_EQ(file->m_AnalogScales[static_cast<size_t>(k)], 1.0f) << k;
  }
}

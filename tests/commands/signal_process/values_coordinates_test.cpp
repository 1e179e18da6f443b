// Set_Data_To_New_Values, Remove_Slope and Transform_Data_Coordinate_System.
#include <cmath>

#include "commands/signal_commands_fixture.h"
#include "core/strings.h"

namespace {

const float kNan = std::numeric_limits<float>::quiet_NaN();

class SetDataTest : public SignalCommandTest {
 protected:
  SetDataTest() {
    AddFile(kWalk, 4, 100.0f, 2);
    AddRow(kWalk, "M", SignalTypes::TARGET, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}, 100.0f);
    AddRow(kWalk, "FZ", SignalTypes::FORCE, {{0, 0, 50}, {0, 0, 100}, {0, 0, 150}, {0, 0, 99}}, 200.0f);
    AddSeries(kWalk, "EMG", SignalTypes::ANALOG, {1, kNan, 3, 4, 5, kNan, 7, 8}, 200.0f);
  }
  void Set(const std::string& signal, SignalType type, const std::string& parameters) {
    log.entries.clear();
    RunText("Set_Data_To_New_Values\n/SIGNAL_TYPES=" + SignalTypeName(type) + "\n/SIGNAL_NAMES=" + signal +
            "\n" + parameters + ";\n");
  }
};

TEST_F(SetDataTest, ComponentsThresholdsAndNotANumber) {
  // Every frame by default; X and Z of a marker become missing and so does its residual.
  Set("M", SignalTypes::TARGET, "/SIGNAL_COMPONENTS=X+Z\n");
  const CRow* marker = Find(kWalk, "M", SignalTypes::TARGET);
  ASSERT_TRUE(marker);
  EXPECT_EQ(Component(marker, 0), std::vector<float>(4, kNo));
  EXPECT_EQ(Component(marker, 1), (std::vector<float>{2, 5, 8, 11}));
  EXPECT_EQ(Component(marker, 3), std::vector<float>(4, -1.0f));
  EXPECT_EQ(marker->history.back().name, "Set_Data_To_New_Values");
  EXPECT_EQ(marker->history.back().endFrame, 4);

  // A high threshold alone replaces samples at or above it (equality included).
  Set("FZ", SignalTypes::FORCE, "/SIGNAL_COMPONENTS=Z\n/THRESHOLD_HIGH=100\n/REPLACEMENT_VALUES=0\n");
  EXPECT_EQ(Values(kWalk, "FZ", SignalTypes::FORCE, 2), (std::vector<float>{50, 0, 0, 99}));

  // NAN thresholds on an analog channel replace exactly its not-a-number samples.
  Set("EMG", SignalTypes::ANALOG, "/THRESHOLD_LOW=NAN\n/THRESHOLD_HIGH=nan\n/REPLACEMENT_VALUES=0\n");
  EXPECT_EQ(Values(kWalk, "EMG", SignalTypes::ANALOG), (std::vector<float>{1, 0, 3, 4, 5, 0, 7, 8}));

  // Point frames 2 to 3 of an analog channel at two samples per frame are samples 3 to 6.
  Set("EMG", SignalTypes::ANALOG,
      "/START_FRAME=2\n/END_FRAME=3\n/REPLACEMENT_VALUES=-1\n/RESULT_SUFFIX=_P\n");
  const std::vector<float> range = Values(kWalk, "EMG_P", SignalTypes::ANALOG);
  EXPECT_TRUE(std::isnan(range[1]));  // sample 2 keeps its not-a-number
  EXPECT_EQ((std::vector<float>(range.begin() + 2, range.begin() + 6)), (std::vector<float>{-1, -1, -1, -1}));
  EXPECT_EQ(range[6], 7.0f);
}

TEST_F(SetDataTest, RefusalsKeepACopy) {
  Set("M", SignalTypes::TARGET, "/SIGNAL_COMPONENTS=X+Y+Z\n/REPLACEMENT_VALUES=1+2\n/RESULT_SUFFIX=_C\n");
  EXPECT_TRUE(
      Logged("\t\tSignal M_C\tNo action taken. There are 2 ReplacementValues and 3 Components Specified"));
  const CRow* copy = Find(kWalk, "M_C", SignalTypes::TARGET);
  ASSERT_TRUE(copy);
  EXPECT_EQ(Component(copy, 0), (std::vector<float>{1, 4, 7, 10}));
  EXPECT_TRUE(copy->history.empty());

  // A negative component is none: refused before anything is written.
  Set("M", SignalTypes::TARGET, "/SIGNAL_COMPONENTS=-1\n/RESULT_SUFFIX=_N\n");
  EXPECT_TRUE(Logged("\tError! SIGNAL_COMPONENTS holds \"-1\", which is no component (X, Y, Z, R, ALL_COMPONENTS or "
                     "a whole number from 0); the command was not run."));
  EXPECT_EQ(Find(kWalk, "M_N", SignalTypes::TARGET), nullptr);

  // A frame past the signal's is refused, naming it and the frames there are; a range in them is
  // replaced, its frames read as the check took them ("1e0" is frame 1).
  Set("M", SignalTypes::TARGET, "/START_FRAME=10\n/RESULT_SUFFIX=_E\n");
  EXPECT_TRUE(Logged(std::string("\tError! START_FRAME holds \"10\", which is no frame of ") + kWalk +
                     " (frames 1 to 4); nothing was done for " + kWalk + "."));
  EXPECT_EQ(Find(kWalk, "M_E", SignalTypes::TARGET), nullptr);
  Set("M", SignalTypes::TARGET, "/START_FRAME=0.2e1\n/END_FRAME=EOF-1\n/REPLACEMENT_VALUES=0+0+0\n/RESULT_SUFFIX=_R\n");
  EXPECT_EQ(Values(kWalk, "M_R", SignalTypes::TARGET), (std::vector<float>{1, 0, 0, 10}));
  Set("M", SignalTypes::TARGET, "/RESULT_FOLDER=ORIGINAL\n/RESULT_SUFFIX=_O\n");
  EXPECT_TRUE(Logged("\t\tThe results will be saved in the PROCESSED folder"));
  EXPECT_TRUE(Find(kWalk, "M_O", SignalTypes::TARGET));
  Set("M", SignalTypes::TARGET, "/REPLACEMENT_VALUES=DERIVED::ORIGINAL::NONE\n/RESULT_SUFFIX=_X\n");
  EXPECT_TRUE(ErrorWith("REPLACEMENT_VALUES holds \"DERIVED::ORIGINAL::NONE\", which gives no number for the files "
                        "selected"));
  EXPECT_FALSE(Find(kWalk, "M_X", SignalTypes::TARGET));
}

TEST_F(SetDataTest, EventInstances) {
  AddEvents(kWalk, "ON", {0.01f, 0.03f});
  AddEvents(kWalk, "OFF", {0.012f, 0.032f});
  Set("M", SignalTypes::TARGET, "/EVENT_SEQUENCE=ON+OFF\n/SIGNAL_COMPONENTS=Y\n/REPLACEMENT_VALUES=0\n");
  const CRow* marker = Find(kWalk, "M", SignalTypes::TARGET);
  EXPECT_EQ(Component(marker, 1), (std::vector<float>{2, 0, 8, 0}));
  // One history entry of the run, holding the last instance's frames.
  ASSERT_EQ(marker->history.size(), 1u);
  EXPECT_EQ(marker->history.back().startFrame, 4);
}

class CoordinateTest : public SignalCommandTest {
 protected:
  CoordinateTest() { file = AddFile(kWalk, 3, 100.0f); }
  ZIdCapDataFile* file = nullptr;
};

TEST_F(CoordinateTest, RemoveSlope) {
  AddRow(kWalk, "M", SignalTypes::TARGET, {{1, 1, 5}, {0, 0, 5}, {2, 0, 5}}, 100.0f);
  AddRow(kWalk, "S", SignalTypes::METRIC, {{0}, {0}, {0}}, 0.0f, true);
  AddRow(kWalk, "E", SignalTypes::METRIC, {{1}, {1}, {0}}, 0.0f, true);
  RunText("Remove_Slope\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M\n/START_METRIC=S\n/END_METRIC=E\n;\n");
  const CRow* result = Find(kWalk, "M", SignalTypes::TARGET);
  ASSERT_TRUE(result);
  // The line from S to E (45 degrees) is laid along X.
  EXPECT_NEAR(result->GetValue(1, 0), std::sqrt(2.0f), 1e-5);
  EXPECT_NEAR(result->GetValue(1, 1), 0.0f, 1e-5);
  EXPECT_NEAR(result->GetValue(3, 0), std::sqrt(2.0f), 1e-5);
  EXPECT_NEAR(result->GetValue(3, 1), -std::sqrt(2.0f), 1e-5);
  EXPECT_EQ(result->GetValue(3, 2), 0.0f);  // the plane of the rotation is placed at Z = 0
  EXPECT_EQ(result->GetValue(3, 3), 0.0f);
  EXPECT_EQ(result->history.back().name, "Remove Slope");

  log.entries.clear();
  RunText(
      "Remove_Slope\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M\n/START_METRIC=S\n/END_METRIC=E\n/DIRECTION1=x\n"
      "/DIRECTION2=X\n;\n");
  EXPECT_TRUE(Logged("WARNING!!! Can't process the data if Direction1 and Direction2 are the same"));
  EXPECT_TRUE(catalogue.FindPrototype("Remove_Slope")->IsHidden);
}

// A model whose segment PELVIS (index 1) is tracked by A, B and C; its fit gives a rotation of 90
// degrees about Z whenever all three are present.
class TrackedModel : public FakeModel {
 public:
  using FakeModel::FakeModel;
  int32_t FindSegmentIndex(const std::string& name) const override {
    if (CompareNoCase(name, "LAB") == 0) return 0;
    return CompareNoCase(name, "PELVIS") == 0 ? 1 : -1;
  }
  std::string GetSegmentName(int32_t index) const override { return index == 1 ? "PELVIS" : std::string(); }
  std::vector<std::string> SegmentTrackingTargets(const std::string& segment) const override {
    return segment == "PELVIS" ? std::vector<std::string>{"A", "B", "C"} : std::vector<std::string>{};
  }
  float ComputeSegmentPoseFromTargets(int32_t, const std::vector<std::string>&,
                                      const std::vector<std::array<float, 3>>& positions,
                                      std::array<float, 9>& rotation, std::array<float, 3>&) const override {
    for (const auto& p : positions)
      if (p[0] == kNo) return -1.0f;
    rotation = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    return 0.0f;
  }
  int32_t LaboratoryVerticalAxis() const override { return 2; }
};

TEST_F(CoordinateTest, TransformIntoASegment) {
  auto* model = new TrackedModel("/models/static.c3d");
  workspace.objects->Add(model);
  file->SetModelName("/models/static.c3d");
  file->AllocateSegmentPoseBuffers(2);
  for (int32_t f = 1; f <= 3; ++f) {
    file->GetSegmentPosition(f, 1)[0] = 1.0f;  // the segment's origin at (1, 0, 0)
    file->SetSegmentResidual(f, 1, 0.0f);
  }
  AddRow(kWalk, "A", SignalTypes::TARGET, {{0, 0, 0}, {kNo, 0, 0}, {0, 0, 0}}, 100.0f);
  AddRow(kWalk, "B", SignalTypes::TARGET, {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}}, 100.0f);
  AddRow(kWalk, "C", SignalTypes::TARGET, {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}}, 100.0f);
  AddRow(kWalk, "P", SignalTypes::TARGET, {{2, 0, 0}, {2, 0, 0}, {1, 0, 0}}, 100.0f);
  AddSeries(kWalk, "H", SignalTypes::DERIVED, {4, 4, 4}, 100.0f);
  RunText(
      "Transform_Data_Coordinate_System\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=P\n/TO_SEGMENT_CS=PELVIS\n"
      "/RESULT_SUFFIX=_P\n;\n"
      "Transform_Data_Coordinate_System\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=P\n/TO_SEGMENT_CS=PELVIS\n"
      "/ORIENTATION_ONLY=TRUE\n/RESULT_SUFFIX=_O\n;\n"
      "Transform_Data_Coordinate_System\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=H\n/TO_SEGMENT_CS=PELVIS\n"
      "/RESULT_SUFFIX=_P\n;\n");
  const CRow* p = Find(kWalk, "P_P", SignalTypes::TARGET);
  ASSERT_TRUE(p);
  // (2, 0, 0) less the origin, in the rotated axes; frame 2 has no fit (A missing); frame 3 is the origin.
  EXPECT_EQ(Component(p, 0), (std::vector<float>{0, kNo, 0}));
  EXPECT_EQ(Component(p, 1), (std::vector<float>{-1, kNo, 0}));
  EXPECT_EQ(Component(p, 3), (std::vector<float>{0, -1, 0}));
  EXPECT_EQ(Values(kWalk, "P_O", SignalTypes::TARGET, 1), (std::vector<float>{-2, kNo, -1}));
  // A scalar lies along the laboratory's vertical axis.
  EXPECT_EQ(Values(kWalk, "H_P", SignalTypes::DERIVED, 2), (std::vector<float>{4, kNo, 4}));
  EXPECT_TRUE(Logged("\tFrom CS: LAB\t\tTo CS: PELVIS"));
}

}  // namespace

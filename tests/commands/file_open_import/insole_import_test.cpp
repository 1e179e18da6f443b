// Import_Pedar_Data and its steps over trials of our writer and insole files of our writers: the
// trigger shift and the resampling to the point rate, the force and centre of pressure, the
// refusals that leave the trial as it was, the laboratory transform through a shoe calibration
// trial and the model's foot segments, and the display model that follows playback.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "commands/file_open_import/import_fixture.h"
#include "commands/file_open_import/insole_display.h"
#include "commands/file_open_import/insole_import.h"
#include "commands/file_open_import/insole_import_command.h"
#include "support/insole_texts.h"
#include "workspace/workspace_model.h"

namespace {

using kw::importers::kInsoleMissing;

// Left sensors 0 and 1 loaded (10 and 30) from insole frame 5 on, the right sensor 2 alone (20).
float LeftLoad(int32_t s, int32_t f) { return f < 5 ? 0.0f : s == 0 ? 10.0f : s == 1 ? 30.0f : 0.0f; }
float RightLoad(int32_t s, int32_t f) { return s == 2 ? 20.0f + static_cast<float>(f) : 0.0f; }

class InsoleImport : public kw::test::ImportTest {
 protected:
  // A 100 Hz trial of 100 frames whose RCATrigger drops after sample dropAfter (none for 0).
  C3DFile* OpenWalk(int dropAfter) {
    C3DFile* trial = OpenTrial("walk.c3d", 100, 100.0f, {"RCATrigger"}, 1);
    CRow* trigger = Signal(trial->GetFileName(), "RCATrigger", SignalTypes::ANALOG);
    EXPECT_NE(trigger, nullptr);
    if (trigger != nullptr) {
      for (int32_t i = 0; i < trigger->GetFrameCount(); ++i)
        trigger->samples[static_cast<size_t>(i) * static_cast<size_t>(trigger->componentsStored)] =
            dropAfter > 0 && i < dropAfter ? 5.0f : 0.0f;
    }
    return trial;
  }
  // The insole files of a 50 Hz recording of 40 samples, two 99-sensor insoles.
  void WriteInsoleFiles() {
    combined = scratch.File("both.asc");
    left = scratch.File("left.asc");
    right = scratch.File("right.asc");
    sole = scratch.File("sole.def");
    WriteText(combined, kw::test::CombinedInsoleText(99, 99, 40, 50, LeftLoad, RightLoad));
    WriteText(left, kw::test::SingleInsoleText("left", 99, 40, 50, LeftLoad));
    WriteText(right, kw::test::SingleInsoleText("right", 99, 40, 50, RightLoad));
    WriteText(sole, kw::test::SoleDefinitionText(kw::test::GridSole(99)));
  }
  std::string Script(const C3DFile& trial, const std::string& leftData, const std::string& rightData,
                     const std::string& leftDef, const std::string& rightDef) const {
    return "Import_Pedar_Data\n/RIGHT_DEF_FILE=" + rightDef + "\n/RIGHT_DATA_FILE=" + rightData +
           "\n/C3D_FILE=" + trial.GetFileName() + "\n/LEFT_DEF_FILE=" + leftDef + "\n/LEFT_DATA_FILE=" + leftData +
           "\n/SHOE_CAL_FILE=\n;\n";
  }
  const CRow* Pedar(const C3DFile& trial, const std::string& name, SignalType type = SignalTypes::DERIVED) const {
    return g_pDataTable->FindSignal(trial.GetFileName(), name, type, true, type == SignalTypes::DERIVED ? "PEDAR" : "DERIVED");
  }
  std::string combined, left, right, sole;
};

TEST_F(InsoleImport, SignalsAtThePointRateShiftedByTheTrigger) {
  C3DFile* trial = OpenWalk(60);
  WriteInsoleFiles();
  Run(Script(*trial, combined, combined, sole, sole));
  // No shoe calibration trial is given: the signals stand, the transform says why it stopped.
  EXPECT_TRUE(Logged("\tError! Unable to load calibration file! No shoe calibration file is given (SHOE_CAL_FILE)."));

  std::vector<int16_t> rightCount, leftCount;
  ASSERT_TRUE(trial->ReadIntListParameter(rightCount, "PEDAR", "R_Signal_Count"));
  ASSERT_TRUE(trial->ReadIntListParameter(leftCount, "PEDAR", "L_Signal_Count"));
  EXPECT_EQ(rightCount, std::vector<int16_t>{99});
  EXPECT_EQ(leftCount, std::vector<int16_t>{99});
  const CRow* coords = Pedar(*trial, "LH_Coords");
  ASSERT_NE(coords, nullptr);
  EXPECT_EQ(coords->GetFrameCount(), 99);
  EXPECT_EQ(coords->GetValue(2, 2), 22.0f);  // sensor 2's second corner x
  EXPECT_EQ(coords->GetValue(2, 3), 0.0f);

  // The last drop at trigger sample 60 (frame 60): trunc(40 - 60 × 50 / 100 + 1) = 11 insole
  // samples, 22 point frames. Insole sample k lands on frame 23 + 2k, halfway values between.
  const CRow* raw = Pedar(*trial, "Right_Raw_3");
  ASSERT_NE(raw, nullptr);
  ASSERT_EQ(raw->GetFrameCount(), 100);
  EXPECT_EQ(raw->rate, 100.0f);
  EXPECT_EQ(raw->GetValue(22, 2), kInsoleMissing);
  EXPECT_FLOAT_EQ(raw->GetValue(23, 2), RightLoad(2, 0));
  EXPECT_FLOAT_EQ(raw->GetValue(24, 2), 0.5f * (RightLoad(2, 0) + RightLoad(2, 1)));
  EXPECT_FLOAT_EQ(raw->GetValue(43, 2), RightLoad(2, 10));
  EXPECT_FLOAT_EQ(raw->GetValue(100, 2), 0.5f * (RightLoad(2, 38) + RightLoad(2, 39)));

  // Insole frame 10 is point frame 43: the left force is area × pressure / 1000 of sensors 0 and
  // 1, its centre of pressure their force-weighted centre with x mirrored, in metres.
  const CRow* force = Pedar(*trial, "PEDAR_Force_Left", SignalTypes::FORCE);
  const CRow* cop = Pedar(*trial, "PEDAR_COP_Left", SignalTypes::COFP);
  ASSERT_NE(force, nullptr);
  ASSERT_NE(cop, nullptr);
  const double f0 = 100 * 10 * 0.001, f1 = 101 * 30 * 0.001;
  EXPECT_NEAR(force->GetValue(43, 2), f0 + f1, 1e-4);
  EXPECT_NEAR(cop->GetValue(43, 0), (f0 * -5 + f1 * -17) / (f0 + f1) / 1000, 1e-7);
  EXPECT_NEAR(cop->GetValue(43, 1), 0.005, 1e-7);
  // An unloaded frame has a zero force and no centre of pressure; a frame before the shift none.
  EXPECT_EQ(force->GetValue(23, 2), 0.0f);
  EXPECT_EQ(cop->GetValue(23, 0), kInsoleMissing);
  EXPECT_EQ(force->GetValue(1, 2), kInsoleMissing);
  EXPECT_NE(Pedar(*trial, "PEDAR_Freemoment_Right", SignalTypes::FREEMOMENT),
            nullptr);

  // Two one-insole files of the same recording give the same signals; a repeat keeps the first.
  const std::vector<float> first = raw->samples;
  WriteText(right, kw::test::SingleInsoleText("right", 99, 40, 50, [](int32_t, int32_t) { return 7.0f; }));
  Run(Script(*trial, left, right, sole, sole));
  EXPECT_EQ(Pedar(*trial, "Right_Raw_3")->samples, first);
}

// An output file and a sole definition whose last lines the end of the file cut short of their
// fields: the cut frame and sensor are left out, each with a warning that names the file and
// quotes the line.
// A shoe calibration trial that is not open is named in the error that says it could not be used.
TEST_F(InsoleImport, AShoeCalibrationTrialThatIsNotOpenIsNamed) {
  C3DFile* trial = OpenWalk(60);
  WriteInsoleFiles();
  const std::string shoe = scratch.File("shoe_not_open.c3d");
  WriteText(shoe, "not opened");
  std::string script = Script(*trial, combined, combined, sole, sole);
  script.replace(script.find("/SHOE_CAL_FILE=\n"), 16, "/SHOE_CAL_FILE=" + shoe + "\n");
  Run(script);
  std::string errors;
  for (const std::string& line : Lines(LOG_ERROR)) errors += line + "\n";
  EXPECT_TRUE(Logged("\tError! Unable to load calibration file! " + shoe + " is not an open trial.")) << errors;
}

TEST_F(InsoleImport, CutLastLinesAreLeftOutWithAWarning) {
  C3DFile* trial = OpenWalk(0);
  WriteInsoleFiles();
  std::string both = kw::test::CombinedInsoleText(99, 99, 40, 50, LeftLoad, RightLoad);
  both.erase(both.find_last_not_of("\t\n") + 1);
  both.erase(both.find_last_of('\t'));  // the last pressure
  WriteText(combined, both);
  std::string definition = kw::test::SoleDefinitionText(kw::test::GridSole(99));
  definition.erase(definition.size() - 2);  // inside the last number
  WriteText(sole, definition);
  Run(Script(*trial, combined, combined, sole, sole));
  auto LogText = [&] {
    std::string text;
    for (const auto& entry : log.entries) text += entry.text + "\n";
    return text;
  };
  EXPECT_TRUE(LoggedContaining("\tWarning! " + combined + ": the file ends inside line 47 without a line end, in the "
                               "row of frame 40 (\"0.78 10 30 0 "))
      << LogText();
  EXPECT_TRUE(LoggedContaining("\tWarning! " + sole + ": the file ends inside line 198 without a line end, in the row "
                               "of sensor 99 (\"168 0  168 10  178 0  178 10  173\"), which holds 9 of the 10 fields "
                               "of a row and is left out."))
      << LogText();
  const CRow* coords = Pedar(*trial, "LH_Coords");
  ASSERT_NE(coords, nullptr);
  EXPECT_EQ(coords->GetValue(98, 2), 82.0f);  // sensor 98's second corner x
  EXPECT_EQ(coords->GetValue(99, 2), 0.0f);   // sensor 99 is left out
  const CRow* raw = Pedar(*trial, "Right_Raw_3");
  ASSERT_NE(raw, nullptr);
  EXPECT_FLOAT_EQ(raw->GetValue(77, 2), RightLoad(2, 38));
  EXPECT_EQ(raw->GetValue(79, 2), kInsoleMissing);
}

TEST_F(InsoleImport, ResamplingAndTheResultant) {
  kw::importers::InsolePressures pressures;
  pressures.sensors = 1;
  pressures.frames = 4;
  pressures.values = {1, 2, kInsoleMissing, 4};
  std::vector<float> out(8);
  // Equal rates: frame d is sample d - offset - 1; a missing sample stays missing.
  kw::insole::ResampleInsoleSeries(pressures, 0, 100, 100.0f, 2, 8, out.data(), 1);
  EXPECT_EQ(out, (std::vector<float>{kInsoleMissing, kInsoleMissing, 1, 2, kInsoleMissing, 4, kInsoleMissing,
                                     kInsoleMissing}));
  // Twice the rate: halfway values, missing beside a missing sample; a negative offset drops the
  // first samples.
  kw::insole::ResampleInsoleSeries(pressures, 0, 50, 100.0f, -1, 8, out.data(), 1);
  EXPECT_EQ(out, (std::vector<float>{1.5f, 2, kInsoleMissing, kInsoleMissing, kInsoleMissing, 4, 4, kInsoleMissing}));

  kw::insole::InsoleResultant resultant;
  resultant.AddPointForce(1.0f, 2.0, 4.0);
  resultant.AddPointForce(3.0f, 6.0, 8.0);
  EXPECT_EQ(resultant.Force(), (std::array<float, 3>{0, 0, 4}));
  EXPECT_EQ(resultant.CentreOfPressure(), (std::array<float, 3>{0.005f, 0.007f, 0}));
  resultant.AddPointForce(kInsoleMissing, 0.0, 0.0);
  EXPECT_EQ(resultant.Force()[2], kInsoleMissing);
  kw::insole::InsoleResultant unloaded;
  unloaded.AddPointForce(0.0f, 5.0, 5.0);
  EXPECT_EQ(unloaded.Force()[2], 0.0f);
  EXPECT_EQ(unloaded.CentreOfPressure()[0], kInsoleMissing);

  EXPECT_EQ(kw::insole::BuildSensorMirrorTable()[0], 4);
  EXPECT_EQ(kw::insole::BuildSensorMirrorTable()[6], 10);
  EXPECT_EQ(kw::insole::BuildSensorMirrorTable()[98], 95);
}

TEST_F(InsoleImport, RefusalsLeaveTheTrialAsItWas) {
  C3DFile* trial = OpenWalk(0);
  WriteInsoleFiles();
  const std::string before = SavedBytes(*trial);
  const std::string bad = scratch.File("bad.asc");
  struct Case {
    const char* what;
    std::string text;  // the combined output file, or the sole definition for a .def case
    bool definition;
    const char* reason;
  };
  const std::string rows = "time[secs]\nu\n0\t1\t2\t\n0.01\t1\t2\t\n";
  const std::string times = kw::test::InsoleTotalTimesLine(0.02, 0.01);
  auto text = [&](const std::string& t, int32_t l, int32_t r) {
    return t + kw::test::InsoleHeaderLine("left", l) + kw::test::InsoleHeaderLine("right", r) + "x\n" + rows;
  };
  const std::vector<Case> cases = {
      {"short total times", text("total times 0.02\tinterval 0.01\n", 1, 1), false, "too short"},
      {"interval 0", text(kw::test::InsoleTotalTimesLine(0.02, 0), 1, 1), false, "not a time above 0"},
      {"0 sensors", text(times, 0, 1), false, "0 sensors"},
      {"120 sensors", text(times, 1, 120), false, "120 sensors"},
      {"nine-integer line", "5\n1 2 3 4 5 6 7 8 9\n", true, "holds 9 integers"},
      {"empty file", "", false, "lacks"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteText(bad, c.text);
    const std::string data = c.definition ? combined : bad;
    const std::string def = c.definition ? bad : sole;
    Run(Script(*trial, data, data, def, def));
    const char* format = c.definition ? "a sole definition file" : "an insole output file";
    EXPECT_TRUE(LoggedContaining("\tError! " + bad + " could not be read as " + std::string(format) + ": "));
    EXPECT_TRUE(LoggedContaining(c.reason));
    EXPECT_EQ(SavedBytes(*trial), before);
  }
  // Without the trigger: a warning and no shift.
  Run(Script(*trial, combined, combined, sole, sole));
  EXPECT_TRUE(LoggedContaining("has no ANALOG signal RCATrigger") || LoggedContaining("holds no drop"));
  EXPECT_FLOAT_EQ(Pedar(*trial, "Right_Raw_3")->GetValue(1, 2), RightLoad(2, 0));

  // A trial on disk that is not open in the workspace.
  Trial("closed.c3d");
  Run("Import_Pedar_Data\n/RIGHT_DEF_FILE=" + sole + "\n/RIGHT_DATA_FILE=" + combined + "\n/C3D_FILE=" +
      scratch.File("closed.c3d") + "\n/LEFT_DEF_FILE=" + sole + "\n/LEFT_DATA_FILE=" + combined + "\n;\n");
  EXPECT_TRUE(Logged("Couldn't open the motion file"));
  EXPECT_TRUE(Logged("\tError! " + scratch.File("closed.c3d") + " is not a motion file open in the workspace."));

  // In a run no dialog opens: an empty file parameter is named, a file that does not open too.
  Run("Import_Pedar_Data\n/RIGHT_DEF_FILE=\n/C3D_FILE=" + trial->GetFileName() + "\n;\n");
  EXPECT_TRUE(Logged("\t\tError! Processing aborted because Command Parameter right sole definition file was empty"));
  Run(Script(*trial, combined, combined, scratch.File("none.def"), scratch.File("none.def")));
  EXPECT_TRUE(LoggedContaining("Could not open the following file :\t" + scratch.File("none.def")));
}

// A recording that came without a sample rate is refused naming the files it was read from.
TEST_F(InsoleImport, ARecordingWithoutARateIsRefusedNamingItsFiles) {
  C3DFile* trial = OpenWalk(0);
  kw::insole::InsoleImportData data;
  data.dataFiles = "/lab/right.asc and /lab/left.asc";
  kw::insole::InsoleSignalRows rows;
  EXPECT_FALSE(kw::insole::BuildInsoleSignals(*trial, data, *g_pDataTable, rows, log));
  EXPECT_TRUE(Logged("\tError! The insole data of /lab/right.asc and /lab/left.asc have no sample rate."));
}

class NamedModel : public IWorkspaceLinkModel {
 public:
  std::string GetName() const override { return "feet"; }
  void SetName(const std::string&) override {}
};

// A model of two foot segments (RFT at 1, LFT at 2 when asked) tracked by three shoe targets each.
class FootModel : public NamedModel {
 public:
  explicit FootModel(bool withLeft) : withLeft_(withLeft) {}
  int32_t FindSegmentIndex(const std::string& name) const override {
    if (name == "RFT") return 1;
    if (name == "LFT" && withLeft_) return 2;
    return -1;
  }
  bool SegmentTrackingTargetLocations(const std::string& segment, std::vector<std::string>& names,
                                      std::vector<std::array<float, 3>>& locations) const override {
    if (FindSegmentIndex(segment) < 0) return false;
    const std::string tag = segment == "RFT" ? "_R" : "_L";
    names.clear();
    locations = Heel();
    for (int h = 1; h <= 3; ++h) names.push_back("SHOE" + tag + ":SHOE" + tag + "_H" + std::to_string(h));
    return true;
  }
  static std::vector<std::array<float, 3>> Heel() { return {{0.0f, 0.0f, 0.05f}, {0.1f, 0.0f, 0.05f}, {0.0f, 0.1f, 0.06f}}; }

 private:
  bool withLeft_;
};

TEST_F(InsoleImport, ForceAndCentreOfPressureInTheLaboratoryFrame) {
  // The shoe trial: at calibration the foot frames are the laboratory's; the insole lies 0.1 m
  // along x and 0.2 m along y in them, so its sensor centres (in mm) sit at centre / 1000 + t.
  const std::array<double, 3> t = {0.1, 0.2, 0.0};
  const std::vector<int32_t> numbers = {7, 11, 28};
  const std::vector<int32_t> mirror = kw::insole::BuildSensorMirrorTable();
  const auto grid = kw::test::GridSole(99);
  std::vector<std::string> markers;
  for (const char* tag : {"_R", "_L"}) {
    for (int32_t n : numbers) markers.push_back(std::string("INSOLE") + tag + ":INSOLE_" + (n < 10 ? "0" : "") + std::to_string(n));
    for (int h = 1; h <= 3; ++h) markers.push_back(std::string("SHOE") + tag + ":SHOE" + tag + "_H" + std::to_string(h));
  }
  kw::test::TrialSpec spec;
  spec.frames = 5;
  spec.markers = markers;
  spec.channels = {};
  C3DFile* shoe = Open(Trial("shoe.c3d", spec));
  for (size_t m = 0; m < markers.size(); ++m) {
    const bool rightSide = m < 6;
    const size_t k = m % 6;
    std::array<double, 3> at{};
    if (k < 3) {
      const auto& centre = grid[static_cast<size_t>(mirror[static_cast<size_t>(numbers[k] - 1)])].centre;
      at = {(rightSide ? centre[0] : -centre[0]) * 0.001 + t[0], centre[1] * 0.001 + t[1], t[2]};
    } else {
      const auto heel = FootModel::Heel()[k - 3];
      at = {heel[0], heel[1], heel[2]};
    }
    CRow* row = Signal(shoe->GetFileName(), markers[m]);
    ASSERT_NE(row, nullptr) << markers[m];
    for (int32_t f = 0; f < row->GetFrameCount(); ++f)
      for (size_t c = 0; c < 3; ++c) row->samples[static_cast<size_t>(f) * 5 + c] = static_cast<float>(at[c]);
  }

  // The motion trial: the right foot turned 90° about x and moved to o at every frame.
  C3DFile* trial = OpenWalk(0);
  const std::array<float, 9> rotation = {1, 0, 0, 0, 0, 1, 0, -1, 0};
  const std::array<float, 3> o = {1.0f, 2.0f, 3.0f};
  trial->AllocateSegmentPoseBuffers(3);
  for (int32_t f = 0; f <= trial->m_PoseFrames; ++f)
    for (int32_t segment : {1, 2}) {
      std::copy(rotation.begin(), rotation.end(), trial->GetSegmentRotation(f, segment));
      std::copy(o.begin(), o.end(), trial->GetSegmentPosition(f, segment));
      trial->SetSegmentResidual(f, segment, 0.0f);
    }

  kw::insole::InsoleImportData data;
  std::string error;
  ASSERT_TRUE(kw::importers::ReadCombinedInsoleText(kw::test::CombinedInsoleText(99, 99, 40, 50, LeftLoad, RightLoad),
                                                    data.recording, error));
  ASSERT_TRUE(kw::importers::ReadSoleDefinitionText(kw::test::SoleDefinitionText(grid), 99, data.left, error));
  data.right = data.left;
  kw::insole::InsoleSignalRows rows;
  ASSERT_TRUE(kw::insole::BuildInsoleSignals(*trial, data, *g_pDataTable, rows, log));
  const std::vector<float> leftForce = rows.forceLeft->samples;

  // Without LFT: the right insole is carried into the laboratory, the left one stays as it was.
  FootModel rightOnly(false);
  log.entries.clear();
  EXPECT_FALSE(kw::insole::TransformInsoleSignalsToLab(data, rows, shoe->GetFileName(), trial->GetFileName(), numbers,
                                                       *g_pWorkspaceFileList, &rightOnly, *g_pDataTable, log));
  EXPECT_TRUE(Logged("\tError! Segment LFT does not exist in the active model!"));
  EXPECT_TRUE(LoggedContaining("right insole is placed by the shoe calibration targets INSOLE_R:INSOLE_07"));
  EXPECT_EQ(rows.forceLeft->samples, leftForce);
  // Unshifted, point frame 43 is insole frame 21: the right sensor 2 (centre 29, 5 mm) alone
  // carries it.
  const double force = 102 * RightLoad(2, 21) * 0.001;
  EXPECT_NEAR(rows.forceRight->GetValue(43, 0), 0.0, 1e-5);
  EXPECT_NEAR(rows.forceRight->GetValue(43, 1), -force, 1e-4);
  EXPECT_NEAR(rows.forceRight->GetValue(43, 2), 0.0, 1e-5);
  // Rᵀ × (c + t) + o, c the sensor centre in metres: (x, y, z) turns to (x, -z, y).
  EXPECT_NEAR(rows.copRight->GetValue(43, 0), 0.029 + t[0] + o[0], 1e-3);
  EXPECT_NEAR(rows.copRight->GetValue(43, 1), -t[2] + o[1], 1e-3);
  EXPECT_NEAR(rows.copRight->GetValue(43, 2), 0.005 + t[1] + o[2], 1e-3);

  // Without RFT nothing moves.
  const std::vector<float> rightForce = rows.forceRight->samples;
  NamedModel noFeet;
  log.entries.clear();
  EXPECT_FALSE(kw::insole::TransformInsoleSignalsToLab(data, rows, shoe->GetFileName(), trial->GetFileName(), numbers,
                                                       *g_pWorkspaceFileList, &noFeet, *g_pDataTable, log));
  EXPECT_TRUE(Logged("\tError! Segment RFT does not exist in the active model!"));
  EXPECT_EQ(rows.forceRight->samples, rightForce);
  EXPECT_EQ(rows.forceLeft->samples, leftForce);

  // Refusals stop at their side with the reason: fewer than three pairs, a target missing in every
  // frame of the shoe trial, a foot target that is not among the side's targets.
  FootModel both(true);
  struct Refusal {
    const char* what;
    std::vector<int32_t> numbers;
    const char* blanked;  // a shoe marker missing throughout
    std::string logged;
  };
  // Each names the shoe calibration trial.
  const std::string named = " The shoe calibration trial is " + shoe->GetFileName() + ".";
  const Refusal refusals[] = {
      {"two pairs", {7, 11}, nullptr,
       "\tError! The right insole needs 3 or more shoe calibration targets; 2 were found." + named},
      {"missing target", numbers, "INSOLE_R:INSOLE_11",
       "\tError! Target INSOLE_R:INSOLE_11 of the shoe calibration trial is missing in every frame." + named},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    CRow* blanked = r.blanked != nullptr ? Signal(shoe->GetFileName(), r.blanked) : nullptr;
    const std::vector<float> kept = blanked != nullptr ? blanked->samples : std::vector<float>{};
    if (blanked != nullptr)
      for (size_t i = 0; i < blanked->samples.size(); i += 5) blanked->samples[i] = kInsoleMissing;
    log.entries.clear();
    EXPECT_FALSE(kw::insole::TransformInsoleSignalsToLab(data, rows, shoe->GetFileName(), trial->GetFileName(),
                                                         r.numbers, *g_pWorkspaceFileList, &both, *g_pDataTable, log));
    EXPECT_TRUE(Logged(r.logged));
    if (blanked != nullptr) blanked->samples = kept;
  }
  EXPECT_EQ(rows.forceLeft->samples, leftForce);
  class OtherHeel : public FootModel {
   public:
    OtherHeel() : FootModel(true) {}
    bool SegmentTrackingTargetLocations(const std::string& segment, std::vector<std::string>& names,
                                        std::vector<std::array<float, 3>>& locations) const override {
      FootModel::SegmentTrackingTargetLocations(segment, names, locations);
      names[0] = "HEEL_R";
      return true;
    }
  } otherHeel;
  log.entries.clear();
  EXPECT_FALSE(kw::insole::TransformInsoleSignalsToLab(data, rows, shoe->GetFileName(), trial->GetFileName(), numbers,
                                                       *g_pWorkspaceFileList, &otherHeel, *g_pDataTable, log));
  EXPECT_TRUE(
      Logged("\tError! Tracking target HEEL_R of RFT is not among the shoe calibration targets of the right insole." +
             named));
  // A line of the transform's own texts without "Error!" is followed by one.
  kw::insole::InsoleImportData undefined = data;
  undefined.right.read = 0;
  log.entries.clear();
  EXPECT_FALSE(kw::insole::TransformInsoleSignalsToLab(undefined, rows, shoe->GetFileName(), trial->GetFileName(),
                                                       numbers, *g_pWorkspaceFileList, &both, *g_pDataTable, log));
  EXPECT_TRUE(Logged("Insole .DEF file wasn't loaded - no location data"));
  EXPECT_TRUE(Logged("\tError! The insole forces were not carried into the laboratory frame." + named));

  // Both feet: the left insole, mirrored, lands at its mirrored place.
  log.entries.clear();
  EXPECT_TRUE(kw::insole::TransformInsoleSignalsToLab(data, rows, shoe->GetFileName(), trial->GetFileName(), numbers,
                                                      *g_pWorkspaceFileList, &both, *g_pDataTable, log));
  const double leftX = (100 * 10 * 0.001 * -5 + 101 * 30 * 0.001 * -17) / (100 * 10 * 0.001 + 101 * 30 * 0.001) / 1000;
  EXPECT_NEAR(rows.copLeft->GetValue(43, 0), leftX + t[0] + o[0], 1e-3);
  EXPECT_NEAR(rows.copLeft->GetValue(43, 2), 0.005 + t[1] + o[2], 1e-3);
}

TEST_F(InsoleImport, DisplayModelFollowsPlayback) {
  // The colour table.
  const auto zero = kw::insole::InsolePressureColour(0.0f);
  EXPECT_FLOAT_EQ(zero.red, 0.4392f);
  EXPECT_FLOAT_EQ(zero.green, 0.5412f);
  EXPECT_FLOAT_EQ(zero.blue, 1.0f);
  const auto missing = kw::insole::InsolePressureColour(kInsoleMissing);
  EXPECT_EQ(missing.red + missing.green + missing.blue, 0.0f);
  const auto sixty = kw::insole::InsolePressureColour(60.0f);
  EXPECT_FLOAT_EQ(sixty.red, 0.5f);
  EXPECT_FLOAT_EQ(sixty.green, 0.5f);
  EXPECT_FLOAT_EQ(kw::insole::InsolePressureColour(300.0f).green, 0.75f);

  // A trial without insole signals draws nothing.
  C3DFile* trial = OpenWalk(0);
  kw::insole::InsoleDisplayModel model;
  model.Load(trial, g_pDataTable);
  EXPECT_EQ(model.RightCount() + model.LeftCount(), 0);
  EXPECT_TRUE(model.SetFrame(1, 5, g_pDataTable));
  EXPECT_TRUE(model.Sensors().empty());
  model.Load(nullptr, nullptr);
  EXPECT_TRUE(model.Sensors().empty());

  WriteInsoleFiles();
  Run(Script(*trial, combined, combined, sole, sole));
  model.Load(trial, g_pDataTable);
  ASSERT_EQ(model.RightCount(), 99);
  ASSERT_EQ(model.LeftCount(), 99);
  std::vector<kw::insole::InsoleDisplayModel::DrawnSensor> sensors = model.Sensors();
  // Every corner within the view; the left insole, mirrored, left of the right one.
  for (const auto& sensor : sensors)
    for (float v : sensor.outline) {
      EXPECT_GE(v, -1.0f);
      EXPECT_LE(v, 1.0f);
    }
  EXPECT_LT(sensors[99].outline[0], sensors[0].outline[0]);

  // Frames read from the raw signals, one window of 100 read forward; a frame handed twice does
  // nothing; each step back refills with the step negated.
  const CRow* raw = Pedar(*trial, "Right_Raw_3");
  for (int32_t frame = 1; frame <= 30; ++frame) ASSERT_TRUE(model.SetFrame(1, frame, g_pDataTable));
  EXPECT_FALSE(model.SetFrame(1, 30, g_pDataTable));
  EXPECT_EQ(model.Refills(), 1);
  EXPECT_EQ(model.Sensors()[2].value, raw->GetValue(30, 2));
  EXPECT_TRUE(model.SetFrame(-1, 29, g_pDataTable));
  EXPECT_EQ(model.Refills(), 2);
  EXPECT_FALSE(model.Forward());
  EXPECT_EQ(model.Step(), 1);
  EXPECT_EQ(model.Sensors()[2].value, raw->GetValue(29, 2));
  EXPECT_TRUE(model.SetFrame(-1, 28, g_pDataTable));
  EXPECT_EQ(model.Refills(), 3);
  EXPECT_EQ(model.Sensors()[2].value, raw->GetValue(28, 2));
  // The next forward frame refills again; a wrap to frame 1 refills with the step kept.
  EXPECT_TRUE(model.SetFrame(1, 29, g_pDataTable));
  EXPECT_EQ(model.Refills(), 4);
  EXPECT_TRUE(model.Forward());
  EXPECT_TRUE(model.SetFrame(1, 1, g_pDataTable));
  EXPECT_EQ(model.Refills(), 5);
  EXPECT_EQ(model.Step(), 1);
  EXPECT_EQ(model.Sensors()[2].value, raw->GetValue(1, 2));
}

}  // namespace

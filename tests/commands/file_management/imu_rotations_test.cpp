// Joint rotations from inertial sensors: the raw decoder and the trigger, known sensor angles
// recovered through the calibrations and filters into the joint series, the refusals (which
// change nothing), and the dialog's part in the parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "commands/file_management/imu_rotations_command.h"
#include "file_commands_fixture.h"
#include "models/core/classic_segment.h"
#include "models/core/inverse_kinematics.h"
#include "models/core/link_model_base.h"
#include "pipeline/scripted_interaction.h"

namespace {

constexpr float kSensorMissing = -999999.0f;
constexpr double kRadian = 3.141592653589793 / 180.0;

std::string SensorRecord(int id, int x, int y, int z) {
  const auto c = [](int v) { return static_cast<char>(v); };
  return {c(id), c(0x80 | (x >> 5)), c(0x80 | (x & 31)), c(0xA0 | (y >> 5)), c(0xA0 | (y & 31)), c(0xC0 | (z >> 5)), c(0xC0 | (z & 31))};
}

const std::string kValidRecord = "\x41\x81\x82\xA3\xA4\xC5\xC6";  // X 34, Y 100, Z 166

TEST(ImuRecords, FramesRecordsAndInvalidRuns) {
  std::string tenValid;
  for (int s = 0; s < 10; ++s) tenValid += kValidRecord;
  struct Case {
    const char* what;
    std::string bytes;
    int32_t frames;
    std::vector<std::array<int, 3>> valid;  // (frame, sensor, X) of the valid cells; every other cell missing
  };
  std::string badY = kValidRecord;
  badY[3] = '\x81';
  const std::vector<Case> cases = {
      {"bytes before the first frame are ignored", "xyz!" + tenValid, 1,
       {{0, 0, 34}, {0, 1, 34}, {0, 2, 34}, {0, 3, 34}, {0, 4, 34}, {0, 5, 34}, {0, 6, 34}, {0, 7, 34}, {0, 8, 34}, {0, 9, 34}}},
      {"a failed record ends the frame, the next frame is valid again",
       "!" + kValidRecord + badY + kValidRecord + "!" + kValidRecord, 2, {{0, 0, 34}, {1, 3, 34}}},
      {"records and slots carry on across a frame mark", "!" + kValidRecord + kValidRecord.substr(0, 3) + "!" + kValidRecord.substr(3), 2,
       {{0, 0, 34}, {1, 1, 34}}},
      {"no frame mark, no frame", kValidRecord, 0, {}},
  };
  for (const Case& c : cases) {
    const kw::files::ImuRecording r = kw::files::DecodeImuRecords(c.bytes);
    ASSERT_EQ(r.frames, c.frames) << c.what;
    for (int32_t f = 0; f < r.frames; ++f)
      for (int s = 0; s < 10; ++s) {
        bool expected = false;
        for (const auto& v : c.valid) expected = expected || (v[0] == f && v[1] == s);
        EXPECT_EQ(r.X(f, s), expected ? 34.0f : kSensorMissing) << c.what << " frame " << f << " sensor " << s;
        if (expected) EXPECT_EQ(r.Y(f, s), 100.0f);
        if (expected) EXPECT_EQ(r.Z(f, s), 166.0f);
      }
  }
}

TEST(ImuRecords, TriggerIsTheLastExaminedDrop) {
  struct Case {
    std::vector<float> samples;
    int32_t perFrame;
    int32_t frame;
  };
  const std::vector<Case> cases = {
      {{5, 5, 5, 5}, 1, 0},
      {{5, 0, 5, 5, 0, 5, 5}, 1, 5},        // two drops: the later one (its index + 1)
      {{5, 0, 5, 5, 0}, 1, 2},              // a drop into the last sample is not examined
      {{5, -999999.0f, 5, 5}, 1, 0},        // a missing sample is no drop
      {{5, 5, 5, 5, 5, 0, 0, 0}, 2, 3},     // 6 samples of 2 per frame
  };
  for (const Case& c : cases) {
    CRow row("f.c3d", "RCATrigger", "", SignalTypes::ANALOG, 1);
    row.componentsStored = row.componentsUsed = 1;
    row.samples = c.samples;
    EXPECT_EQ(kw::files::ImuTriggerFrame(row, c.perFrame), c.frame) << ::testing::PrintToString(c.samples);
  }
}

// The angle of sensor s (degrees) relative to its standing posture at time t.
double SensorAngle(int s, double t) { return (10.0 + 3.0 * s) * std::sin(3.141592653589793 * t + 0.3 * s); }
double SensorRate(int s, double t) {
  return (10.0 + 3.0 * s) * 3.141592653589793 * std::cos(3.141592653589793 * t + 0.3 * s);
}
double StandingAngle(int s) { return 4.0 * s - 10.0; }
// The pelvis tilt of the motion-capture pose at a frame (degrees).
double PelvisTilt(int32_t frame) { return 5.0 * std::sin(0.02 * frame); }

// Raw channels of a sensor at a tilt (degrees) and rate (degrees per second) over zero offsets of 512.
std::string SensorAt(int s, double tilt, double rate) {
  const double offset = s >= 3 && s <= 5 ? 1.0 : 0.0;
  const double x = 3.0 * std::sin(tilt * kRadian), y = 3.0 * std::cos(tilt * kRadian);
  return SensorRecord('A' + s, static_cast<int>(std::lround(512 + (x - offset) / -0.009765625)),
                      static_cast<int>(std::lround(512 + y / 0.009765625)), static_cast<int>(std::lround(512 + rate / -3.8828125)));
}

class ImuRotations : public kw::test::FileCommandsTest {
 protected:
  static constexpr int32_t kMotionFrames = 150;
  ImuRotations() {
    std::string floor, standing, motion;
    for (int f = 0; f < 5; ++f) {
      floor += "!";
      for (int s = 0; s < 10; ++s) floor += SensorRecord('A' + s, 512, 512, 512);
    }
    for (int f = 0; f < 20; ++f) {
      standing += "!";
      for (int s = 0; s < 10; ++s) standing += SensorAt(s, StandingAngle(s), 0.0);
    }
    // Sensors A to H turn the other way round.
    for (int f = 0; f < kMotionFrames; ++f) {
      motion += "!";
      const double t = f / 50.0;
      for (int s = 0; s < 10; ++s) {
        const double sign = s < 8 ? -1.0 : 1.0;
        motion += SensorAt(s, StandingAngle(s) + sign * SensorAngle(s, t), sign * SensorRate(s, t));
      }
    }
    floorPath = Raw("floor.bin", floor);
    standingPath = Raw("standing.bin", standing);
    motionPath = Raw("motion.bin", motion);
    kw::test::TrialSpec spec;
    spec.frames = 400;
    spec.channels = {"RCATrigger"};
    c3dPath = Trial("walk.c3d", spec);
    file = Open(c3dPath);
    // Drops at samples 100 and 799 (the later one counts: frame 200), and one into the last sample.
    CRow* trigger = Signal(c3dPath, "RCATrigger", SignalTypes::ANALOG);
    EXPECT_EQ(trigger->samples.size(), 1600u);
    for (size_t i = 0; i < trigger->samples.size(); ++i)
      trigger->samples[i] = (i >= 100 && i < 200) || i >= 799 ? 0.0f : 5.0f;
    trigger->samples[1598] = 10.0f;
    // The model's poses: the laboratory, the pelvis tilted about X (missing at frame 200), a thigh.
    model.initializeModel();
    model.CreateLabSegment();
    for (const char* name : {"RPV", "RTH"}) model.segments.push_back(std::make_unique<CSegment>(name, 70.0f));
    model.numSegments = 3;
    g_pWorkspaceModelList->currentModel = &model;
    file->AllocateSegmentPoseBuffers(3);
    for (int32_t i = 0; i <= 400; ++i) {
      const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
      std::copy(identity, identity + 9, file->GetSegmentRotation(i, 0));
      file->SetSegmentResidual(i, 0, 0.0f);
      const float a = static_cast<float>(PelvisTilt(i) * kRadian);
      const float tilted[9] = {1, 0, 0, 0, std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a)};
      std::copy(tilted, tilted + 9, file->GetSegmentRotation(i, 1));
      file->SetSegmentResidual(i, 1, i == 200 ? kSensorMissing : 0.0f);
    }
  }
  ~ImuRotations() override { g_pWorkspaceModelList->currentModel = nullptr; }

  std::string Raw(const std::string& name, const std::string& bytes) {
    const std::string path = scratch.File(name);
    EXPECT_TRUE(kw::core::SafeWriteBytes(path, bytes).ok);
    return path;
  }
  std::string Script(const std::string& floor, const std::string& c3d) const {
    return "Joint_Rotations_From_ZIR_IMU\n/MOTION_FILE=" + motionPath + "\n/FLOOR_FILE=" + floor +
           "\n/SUBJECT_CAL_FILE=" + standingPath + "\n/C3D_FILE=" + c3d + "\n;\n";
  }
  std::string Script() const { return Script(floorPath, c3dPath); }
  float Series(const char* segment, int32_t frame) const {
    return file->m_ImuRotations.series[static_cast<size_t>(kw::models::ImuSeriesOfSegment(segment))][static_cast<size_t>(frame)];
  }

  std::string floorPath, standingPath, motionPath, c3dPath;
  C3DFile* file = nullptr;
  LinkModelBase model;
};

TEST_F(ImuRotations, KnownSensorAnglesBecomeTheJointSeries) {
  Run(Script());
  ASSERT_EQ(ErrorCount(), 0) << log.entries.front().text;
  // 150 sensor frames, trigger frame 200: the series cover frames 51 to 350.
  EXPECT_EQ(file->m_ImuRotations.firstFrame, 51);
  EXPECT_EQ(file->m_ImuRotations.lastFrame, 350);
  const auto truth = [](int s, int32_t frame) { return SensorAngle(s, (frame - 51) / 100.0); };
  double worst = 0.0;
  for (int32_t i = 51; i <= 350; ++i) {
    const struct {
      const char* segment;
      double degrees;
    } expected[] = {{"RFT", truth(0, i) - truth(1, i)}, {"RSK", truth(1, i) - truth(2, i)}, {"LSK", truth(1, i) - truth(2, i)},
                    {"RTH", truth(2, i) - PelvisTilt(i)}, {"RTA", truth(4, i) - PelvisTilt(i)}, {"RHE", truth(5, i) - truth(4, i)},
                    {"RAR", truth(8, i) - truth(4, i)},   {"RFA", truth(9, i) - truth(8, i)},   {"LAR", truth(6, i) - truth(4, i)},
                    {"LFA", truth(7, i) - truth(6, i)}};
    for (const auto& e : expected) {
      const float value = Series(e.segment, i);
      // Frame 200 has no pelvis pose: the series relative to it are missing there.
      if (i == 200 && (std::string(e.segment) == "RTH" || std::string(e.segment) == "RTA")) {
        EXPECT_EQ(value, kSensorMissing) << e.segment;
        continue;
      }
      worst = std::max(worst, std::fabs(value / kRadian - e.degrees));
    }
    worst = std::max(worst, std::fabs(file->m_ImuRotations.series[12][static_cast<size_t>(i)] / kRadian - truth(3, i)));
  }
  EXPECT_LT(worst, 0.5);
  for (const int32_t i : {0, 1, 50, 351, 400}) EXPECT_EQ(Series("RSK", i), kSensorMissing) << i;
  // The model now takes its poses from the series, over every frame, unfiltered.
  EXPECT_EQ(model.poseMethod, 1);
  EXPECT_TRUE(model.poseFromIMU);
  EXPECT_EQ(model.ikUseAllFrames, 1);
  EXPECT_FALSE(model.fitCalibrationFile);
  for (const auto& segment : model.segments) EXPECT_EQ(segment->ikFilterFrequency, 0.0f) << segment->GetName();
  EXPECT_EQ(g_pWorkspaceFileList->GetActiveFile(), file);
}

TEST_F(ImuRotations, RefusalsChangeNeitherTheModelNorTheFile) {
  std::string noFrame = Raw("noframe.bin", "abc");
  std::string deadE;
  for (int f = 0; f < 3; ++f) {
    deadE += "!";
    for (int s = 0; s < 4; ++s) deadE += SensorRecord('A' + s, 512, 512, 512);
    std::string bad = SensorRecord('E', 512, 512, 512);
    bad[3] = '\x81';  // Y without its marks: E to J missing
    deadE += bad;
  }
  deadE = Raw("deadE.bin", deadE);
  const std::string huge = scratch.File("huge.bin");
  { std::ofstream{huge}; }
  std::filesystem::resize_file(huge, kw::files::kImuFileLimit + 1);
  kw::test::TrialSpec plain;
  plain.frames = 10;
  const std::string untriggered = Trial("plain.c3d", plain);
  Open(untriggered);
  struct Case {
    std::string script;
    const char* message;
    std::function<void()> spoil;
  };
  const std::vector<Case> cases = {
      {Script("", c3dPath), "Processing aborted because Command Parameter floor calibration file was empty", nullptr},
      {Script(scratch.File("none.bin"), c3dPath), "Could not open the following file", nullptr},
      {Script(noFrame, c3dPath), "holds no sensor frame", nullptr},
      {Script(deadE, c3dPath), "sensor E has no valid sample in the floor calibration file", nullptr},
      {Script(huge, c3dPath), "is larger than 1 GiB", nullptr},
      {Script(floorPath, motionPath), "is not loaded", nullptr},
      {Script(floorPath, untriggered), "has no analog signal RCATrigger", nullptr},
      {Script(), "has no segment poses", [this] { file->FreeSegmentPoseBuffers(); }},
      {Script(), "the model has no segment RPV", [this] { model.segments[1] = std::make_unique<CSegment>("PELVIS", 70.0f); }},
      {Script(), "there is no active link model", [] { g_pWorkspaceModelList->currentModel = nullptr; }},
  };
  for (const Case& c : cases) {
    if (c.spoil) c.spoil();
    Run(c.script);
    EXPECT_TRUE(LoggedContaining(c.message)) << c.message;
    EXPECT_GT(ErrorCount(), 0) << c.message;
    EXPECT_FALSE(model.poseFromIMU) << c.message;
    EXPECT_EQ(model.poseMethod, 0) << c.message;
    EXPECT_EQ(file->m_ImuRotations.lastFrame, 0) << c.message;
  }
}

TEST_F(ImuRotations, TooFewSensorFramesCannotBeFiltered) {
  motionPath = Raw("short.bin", "!" + SensorAt(0, 0, 0));
  Run(Script());
  EXPECT_TRUE(LoggedContaining("cannot be low-pass filtered")) << log.entries.front().text;
  EXPECT_FALSE(model.poseFromIMU);
}

TEST_F(ImuRotations, TheDialogStartsFromTheFilesAndOnlyOkChangesThem) {
  kw::pipeline::ScriptedCommandDialog<ImuInputValues> dialog;
  // A file missing in a run: the dialog shows what is there; Cancel keeps it, and the run fails
  // on the first empty file.
  dialog.Cancel([](ImuInputValues& v) { v.motionFile.clear(); });
  Run("Joint_Rotations_From_ZIR_IMU\n/MOTION_FILE=" + motionPath + "\n;\n");
  ASSERT_EQ(dialog.shown.size(), 1u);
  EXPECT_EQ(dialog.shown[0].motionFile, motionPath);
  EXPECT_EQ(dialog.shown[0].loadedFiles, std::vector<std::string>{c3dPath});
  EXPECT_TRUE(LoggedContaining("Command Parameter floor calibration file was empty"));
  EXPECT_FALSE(model.poseFromIMU);
  // OK with the other files: the run goes on with them.
  dialog.Accept([this](ImuInputValues& v) {
    v.floorFile = floorPath;
    v.standingFile = standingPath;
    v.c3dFile = v.loadedFiles.front();
  });
  Run("Joint_Rotations_From_ZIR_IMU\n/MOTION_FILE=" + motionPath + "\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_TRUE(model.poseFromIMU);

  // The editor: Cancel leaves the command as it was, OK takes every file.
  CCommandFileCreateTrackingTargetsForLinkModelBasedRotationsFromZIR_IMU command;
  command.SetValue("FLOOR_FILE", floorPath);
  dialog.Cancel([](ImuInputValues& v) { v.floorFile = "other"; });
  EXPECT_FALSE(command.EditParameters());
  EXPECT_EQ(dialog.shown.back().floorFile, floorPath);
  EXPECT_EQ(command.GetValue("FLOOR_FILE"), floorPath);
  dialog.Accept([](ImuInputValues& v) {
    v.motionFile = "m.bin";
    v.c3dFile = "c.c3d";
  });
  EXPECT_TRUE(command.EditParameters());
  EXPECT_EQ(command.GetValue("MOTION_FILE"), "m.bin");
  EXPECT_EQ(command.GetValue("FLOOR_FILE"), floorPath);
  EXPECT_NE(command.GetScriptText().find("/C3D_FILE=c.c3d"), std::string::npos);
}

}  // namespace

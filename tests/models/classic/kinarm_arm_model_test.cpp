// The robot-arm model: its fixed segments and standing pose, the per-frame pose from the joint
// angles of a synthetic trial, the derived signals and the joint torques of a forward-simulated
// two-link arm.
#include "models/classic/kinarm_arm_model.h"

#include <gtest/gtest.h>

#include <cmath>

#include "kinarm_arm_test_support.h"
#include "models/core/model_results.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Frames count from 1. A position the file cannot give reads as the origin, so a caller expecting
// coordinates that are not all zero still fails, without a null pointer being read.
std::array<float, 3> Position(ZIdCapDataFile& file, int frame, int segment) {
  const float* o = file.GetSegmentPosition(frame, segment);
  return o == nullptr ? std::array<float, 3>{} : std::array<float, 3>{o[0], o[1], o[2]};
}

// The tolerance is absolute and applied to each coordinate by itself, so a failure names the axis
// by its index, 0 to 2.
void ExpectArmNear(const std::array<float, 3>& actual, const std::array<double, 3>& expected, double tolerance,
                const std::string& what) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(actual[k], expected[k], tolerance) << what << " [" << k << "]";
}

TEST(KinArmModel, InitializeGivesTheFixedArmAndItsStandingPose) {
  CDataTable table;
  LinkModel_KinArm model(&table);
  std::vector<std::string> names;
  for (const auto& segment : model.segments) names.push_back(segment->GetName());
  // The order matters as much as the names, because these tests reach segments by index: 2 is RAR,
  // 3 is RFA, 4 is RHA, and 5 to 7 are LK3 to LK5.
  EXPECT_EQ(names, (std::vector<std::string>{"LAB", "RTK", "RAR", "RFA", "RHA", "LK3", "LK4", "LK5"}));
  EXPECT_FLOAT_EQ(static_cast<float>(model.GetSubjectMass()), 4.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(model.GetSubjectHeight()), 0.7f);
  EXPECT_EQ(model.numSegments, 8u);
  EXPECT_EQ(model.segments[4]->kinematicOnly, 1);
  for (int i = 5; i <= 7; ++i) EXPECT_EQ(model.segments[i]->inertiaShape, 1) << i;
  const auto* upper = dynamic_cast<const CSegment*>(model.segments[2].get());
  ASSERT_NE(upper, nullptr);
  EXPECT_FLOAT_EQ(upper->inertiaZZ, 0.0009696f);
  EXPECT_NEAR(std::atof(upper->GetProxCGAxialText().c_str()), -0.0696, 1e-6);
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(model.segments[i]->isBuilt, 1) << i;

  // A quarter turn about the second axis, whether the nine values are read by rows or by columns.
  const std::array<float, 9> upperRotation{0, 0, 1, 0, 1, 0, -1, 0, 0};
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(model.segments[2]->currentRotation[k], upperRotation[k], 1e-6) << k;
  // At zero angles the arm lies stretched along the first axis. RFA starts one upper-arm length
  // out, at 0.313, and RHA a forearm further, at 0.313 + 0.26 = 0.573. LK5 shares its origin with
  // RFA.
  ExpectArmNear(model.segments[3]->currentOrigin, {0.313, 0, 0}, 1e-5, "RFA");
  ExpectArmNear(model.segments[4]->currentOrigin, {0.573, 0, 0}, 1e-5, "RHA");
  ExpectArmNear(model.segments[7]->currentOrigin, {0.313, 0, 0}, 1e-5, "LK5");
  // The standing pose is the frame pose at zero angles.
  ExpectArmNear(model.segments[6]->currentOrigin, {-0.2356, -0.1099, -0.0002}, 5e-5, "LK4");

  // A later model-file read may leave a segment out: its dependants go unposed, the rest stays.
  model.segments.erase(model.segments.begin() + 2);
  // Erasing RAR moved the later segments down by one, so index 2 is now RFA and index 5 is LK4.
  // The origin is set to a value no pose would give, which makes any write to it visible.
  model.segments[2]->currentOrigin = {9, 9, 9};
  model.SetReferencePose();
  // Zero tolerance: the marker value must come through the reference pose untouched, not merely
  // come close.
  ExpectArmNear(model.segments[2]->currentOrigin, {9, 9, 9}, 0, "RFA without RAR");
  ExpectArmNear(model.segments[5]->currentOrigin, {-0.2356, -0.1099, -0.0002}, 5e-5, "LK4 without RAR");
}

// Holds what a trial test shares. The table is declared before the model that takes its address,
// so it is built first and destroyed last. A file returned by Open was also given that address, so
// it must not outlive the fixture; the tests keep it in a local variable.
class KinArmTrial : public ::testing::Test {
 protected:
  // Each call writes under a new number, so several trials in one test never share a path, by
  // which their signals are looked up in the common table. Returns null when writing or reading
  // back fails, so callers assert on the result before using it.
  std::unique_ptr<C3DFile> Open(const armtest::ArmTrial& trial) {
    auto file = armtest::WriteAndOpen(scratch.File("arm" + std::to_string(++count) + ".c3d"), trial, table);
    if (file) model.modelName = "arm";
    return file;
  }
  ScratchFolder scratch;
  CDataTable table;
  LinkModel_KinArm model{&table};
  int count = 0;
};

TEST_F(KinArmTrial, PosesFollowTheJointAnglesAndMissingSamplesLeaveNoPose) {
  // Table cases of the shoulder and elbow angles, one per frame; frame 5 has a missing elbow.
  struct Case {
    double t1, t2;
    // Angles are in radians and the elbow angle adds to the shoulder's. For 0.7 and 1.1 the
    // forearm points along 1.8: the elbow is at (0.2394, 0.2016) and the hand at (0.2394 - 0.0591,
    // 0.2016 + 0.2532) = (0.1803, 0.4548).
    std::array<double, 3> elbow, hand;
  };
  const std::vector<Case> cases = {
      {0, 0, {0.313, 0, 0}, {0.573, 0, 0}},
      {kPi / 2, 0, {0, 0.313, 0}, {0, 0.573, 0}},
      {0, kPi / 2, {0.313, 0, 0}, {0.313, 0.26, 0}},
      {0.7, 1.1, {0.313 * std::cos(0.7), 0.313 * std::sin(0.7), 0},
       {0.313 * std::cos(0.7) + 0.26 * std::cos(1.8), 0.313 * std::sin(0.7) + 0.26 * std::sin(1.8), 0}},
  };
  for (int spf : {1, 2}) {
    armtest::ArmTrial trial;
    trial.frames = 5;
    trial.samplesPerFrame = spf;
    // The second sample of a frame differs: the pose reads the first.
    trial.channels["SHOANG"] = [&](int f, int s) { return s > 0 ? 5.0f : f < 4 ? static_cast<float>(cases[f].t1) : 0.0f; };
    // Index 4 is frame 5, where the elbow carries the missing-sample value while the shoulder is a
    // valid 0. One missing angle is thus enough to leave the frame unposed.
    trial.channels["ELBANG"] = [&](int f, int s) {
      return s > 0 ? 5.0f : f < 4 ? static_cast<float>(cases[f].t2) : -999999.0f;
    };
    auto file = Open(trial);
    ASSERT_TRUE(file);
    CProcessingLog log;
    model.ComputeModelPose(*file, log);
    for (int f = 1; f <= 4; ++f) {
      // File frames count from 1 but the table cases and channel functions from 0, hence f - 1.
      const Case& c = cases[static_cast<size_t>(f - 1)];
      ExpectArmNear(Position(*file, f, 3), c.elbow, 1e-4, "RFA frame " + std::to_string(f));
      ExpectArmNear(Position(*file, f, 4), c.hand, 1e-4, "RHA frame " + std::to_string(f));
      ExpectArmNear(Position(*file, f, 7), c.elbow, 1e-4, "LK5 frame " + std::to_string(f));
      EXPECT_EQ(file->GetSegmentResidual(f, 3), 0.0f);
    }
    ExpectArmNear(Position(*file, 1, 6), {-0.2356, -0.1099, -0.0002}, 5e-5, "LK4");
    // The laboratory depends on no angle, so it keeps a residual of 0 in the frame where all seven
    // other segments, the trunk among them, are marked missing.
    EXPECT_EQ(file->GetSegmentResidual(5, 0), 0.0f);
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(file->GetSegmentResidual(5, i), -999999.0f) << i;
  }
}

TEST_F(KinArmTrial, AFileWithoutAnAngleIsPosedOnlyAtTheLaboratory) {
  armtest::ArmTrial trial;
  trial.frames = 4;
  // ELBANG is left out altogether, unlike a channel with missing samples, so no frame can be
  // posed.
  trial.channels["SHOANG"] = [](int, int) { return 0.1f; };
  auto file = Open(trial);
  ASSERT_TRUE(file);
  CProcessingLog log;
  model.ComputeModelPose(*file, log);
  for (int f = 1; f <= 4; ++f) {
    EXPECT_EQ(file->GetSegmentResidual(f, 0), 0.0f);
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(file->GetSegmentResidual(f, i), -999999.0f);
  }
  // The signals are still made: the shoulder's derivatives and the stimulation channels.
  EXPECT_NE(table.FindSignal(file->GetFileName(), "SHOVEL", SignalTypes::DERIVED, false, ""), nullptr);
  EXPECT_NE(table.FindSignal(file->GetFileName(), "SHOSTIM", SignalTypes::ANALOG, false, ""), nullptr);
}

TEST_F(KinArmTrial, DerivedSignalsFilteredCopiesAndCutoffs) {
  armtest::ArmTrial trial;
  trial.frames = 60;
  // With two samples per frame at the default 100 frames per second, the analog rate is 200 per
  // second; sample s of frame f lies at f + 0.5 * s frames.
  trial.samplesPerFrame = 2;
  // Smooth over the analog samples (two per frame).
  trial.channels["SHOANG"] = [](int f, int s) { return static_cast<float>(0.5 * std::sin((f + 0.5 * s) * 0.1)); };
  trial.channels["ELBANG"] = [](int f, int s) { return static_cast<float>(1.0 + 0.3 * std::cos((f + 0.5 * s) * 0.1)); };
  trial.channels["ELBTORV"] = [](int, int) { return 0.2f; };
  trial.derivedParameters["ARM_CUTOFF"] = 6.0f;
  trial.derivedParameters["MOTOR2_CUTOFF"] = 8.0f;
  auto file = Open(trial);
  ASSERT_TRUE(file);
  const std::string path = file->GetFileName();
  CProcessingLog log;
  // The second run works on a table that already holds the first run's results. It must replace
  // them: a derived row that grew with each run would show more than one history entry below.
  for (int run = 0; run < 2; ++run) model.ComputeModelPose(*file, log);

  for (const char* name : {"SHOVEL", "SHOACC", "ELBVEL", "ELBACC", "SHOTORQUE", "ELBPOWER"}) {
    const CRow* row = table.FindSignal(path, name, SignalTypes::DERIVED, false, "");
    ASSERT_NE(row, nullptr) << name;
    EXPECT_LE(row->history.size(), 1u) << name;
  }
  // A processed shoulder angle at the file's cut-off; none for the elbow (no cut-off).
  const CRow* shoulder = table.FindSignal(path, "SHOANG", SignalTypes::ANALOG, true, "");
  ASSERT_NE(shoulder, nullptr);
  ASSERT_EQ(shoulder->history.size(), 1u);
  EXPECT_EQ(shoulder->history[0].name, "Lowpass Filter");
  EXPECT_FLOAT_EQ(shoulder->history[0].cutoffFrequency, 6.0f);
  EXPECT_EQ(shoulder->history[0].reflectedPoints, 10);
  EXPECT_EQ(table.FindSignal(path, "ELBANG", SignalTypes::ANALOG, true, ""), nullptr);
  EXPECT_NE(table.FindSignal(path, "ELBTORV", SignalTypes::ANALOG, true, ""), nullptr);
  std::vector<float> values;
  ASSERT_TRUE(file->GetParameterFloats("ARM_CUTOFF", "DERIVED", values));
  EXPECT_FLOAT_EQ(values.at(0), 6.0f);
  ASSERT_TRUE(file->GetParameterFloats("MOTOR2_CUTOFF", "DERIVED", values));
  EXPECT_FLOAT_EQ(values.at(0), 8.0f);
  // Zero stimulation channels, one value per analog sample.
  for (const char* name : {"SHOSTIM", "ELBSTIM"}) {
    // 60 frames of 2 samples give the 120 values.
    const CRow* row = table.FindSignal(path, name, SignalTypes::ANALOG, false, "");
    ASSERT_NE(row, nullptr) << name;
    EXPECT_EQ(row->samples.size(), 120u) << name;
    for (float v : row->samples) EXPECT_EQ(v, 0.0f);
  }
  // The derived velocities are derivatives at the analog rate (the shoulder's of the filtered
  // angle); the torque reads the first sample of each frame.
  const CRow* velocity = table.FindSignal(path, "ELBVEL", SignalTypes::DERIVED, false, "");
  // The slope of 1 + 0.3 * cos(0.1 * x), with x in frames, times 100 frames per second. Frame 31
  // is index 30, so this is -0.03 * sin(3) * 100, about -0.423. A numerical derivative is not
  // exact, hence the tolerance of one percent.
  const double expected = -0.3 * 0.1 * std::sin(30 * 0.1) * 100.0;
  EXPECT_NEAR(kw::models::kinarm_arm::FirstSampleOfFrame(*velocity, *file, 31), expected, 0.01 * std::abs(expected));
}

// The stimulation channels the model adds to a trial whose section is all but full: both are added
// and the trial is exported with them, or neither is, an error names the trial and what had no
// room, and the trial is exported as it was.
TEST_F(KinArmTrial, StimulationChannelsAreAddedTogetherOrNotAtAll) {
  int added = 0, refused = 0;
  // The sizes run from ample room to almost none, so that both outcomes occur; the two counters
  // checked after the loop fail the test if a change in record sizes makes every case fall on one
  // side.
  for (const std::size_t free : {1500u, 600u, 300u, 200u, 120u, 60u}) {
    SCOPED_TRACE(std::to_string(free) + " bytes free");
    armtest::ArmTrial trial;
    trial.frames = 10;
    trial.channels["SHOANG"] = [](int f, int) { return 0.01f * static_cast<float>(f); };
    trial.channels["ELBANG"] = [](int f, int) { return 1.0f + 0.01f * static_cast<float>(f); };
    trial.leaveFree = free;
    auto file = Open(trial);
    ASSERT_TRUE(file);
    CProcessingLog log, notices;
    {
      // The refusal is looked for in notices, not in the log passed to the model. The scope ends
      // before the export, so the entries checked below come from the pose computation.
      const kw::models::NoticeLogScope scope(notices);
      model.ComputeModelPose(*file, log);
    }
    const std::string path = file->GetFileName();
    const bool shoulder = table.FindSignal(path, "SHOSTIM", SignalTypes::ANALOG, false, "") != nullptr;
    const bool elbow = table.FindSignal(path, "ELBSTIM", SignalTypes::ANALOG, false, "") != nullptr;
    EXPECT_EQ(shoulder, elbow);
    // Exported as Export_C3DFile writes it, and read back.
    const std::string out = scratch.File("out" + std::to_string(free) + ".c3d");
    EXPECT_TRUE(file->ExportC3D(C3DExportOptions(), out)) << file->GetWriteError();
    CDataTable backTable;
    const C3DFile back(out, &backTable, "back");
    // The two angle channels alone, or those two plus both stimulation channels. Three would mean
    // a half-finished add.
    EXPECT_EQ(back.m_AnalogUsed, shoulder ? 4 : 2);
    std::string errors;
    for (const CProcessingLogEntry& entry : notices.entries) errors += entry.text + "\n";
    if (shoulder) {
      ++added;
      EXPECT_EQ(file->m_AnalogUsed, 4);
      continue;
    }
    ++refused;
    EXPECT_EQ(file->m_AnalogUsed, 2);
    EXPECT_NE(errors.find("Error! " + path + " is left as it was, without the stimulation channels: "), std::string::npos)
        << errors;
    EXPECT_NE(errors.find("has no room for"), std::string::npos) << errors;
  }
  EXPECT_GT(added, 0) << "no add had room";
  EXPECT_GT(refused, 0) << "every add had room";
}

TEST(KinArmDynamics, DefaultTermsAndTheTorqueEdgeCases) {
  CDataTable table;
  LinkModel_KinArm model(&table);
  model.ComputeRobotDynamicParameters();
  const auto& d = model.dynamics;
  EXPECT_NEAR(d.L1, 0.313, 1e-6);
  // The products P2 and P4 keep the sign of the centre-of-mass offset, so both are negative: about
  // -0.01083 and -0.00899.
  EXPECT_NEAR(d.P2, 0.558 * 0.313 * -0.062, 1e-7);
  EXPECT_NEAR(d.P4, 0.558 * 0.26 * -0.062, 1e-7);
  // Two segment inertias, each mass times its squared centre-of-mass distance, and the forearm
  // mass carried at the upper arm's length: about 0.0654 in all. The offset's sign drops out in
  // the squares.
  EXPECT_NEAR(d.IA, 0.0009696 + 0.0054217 + 0.456 * 0.0696 * 0.0696 + 0.558 * 0.062 * 0.062 + 0.558 * 0.313 * 0.313,
              1e-6);
  EXPECT_NEAR(d.IB, 0.0054217 + 0.0054217 + 2 * 0.558 * 0.062 * 0.062 + 0.558 * 0.26 * 0.26, 1e-6);
  const float alpha = model.linkageOffset;
  double t1 = 0, t2 = 0;
  // With the two angles equal and a unit shoulder velocity as the one motion, the elbow torque
  // reduces to the P2 term and the shoulder torque to zero.
  kw::models::kinarm_arm::JointTorques(d, alpha, alpha, 1, 0, 0, 0, 0, 0, t1, t2);
  EXPECT_NEAR(t1, 0.0, 1e-9);
  EXPECT_NEAR(t2, d.P2 * std::sin(alpha), 1e-7);
  // At rest just the last two inputs, 0.3 and 0.2, remain. The shoulder gets the negative of their
  // sum, -0.5, and the elbow the negative of the second.
  kw::models::kinarm_arm::JointTorques(d, alpha, 0.4, 0, 0, 0, 0, 0.3, 0.2, t1, t2);
  EXPECT_NEAR(t1, -0.5, 1e-9);
  EXPECT_NEAR(t2, -0.2, 1e-9);
}

// A two-link arm driven by known torques (textbook equations of motion, RK4) gives those torques
// back from its angle, velocity and acceleration channels; a missing acceleration sample leaves
// all six outputs missing in that frame only.
TEST_F(KinArmTrial, ForwardSimulatedTorquesAreRecovered) {
  // The simulated arm has two links, so LK3 to LK5 must add no mass or inertia; otherwise the
  // model would report extra torque that the equations below never applied.
  for (int i = 5; i <= 7; ++i) {
    model.segments[i]->mass = 0.0f;
    model.segments[i]->inertiaZZ = 0.0f;
  }
  // These must equal the model's own default masses, offsets, inertias and length for RAR and RFA,
  // as the torques come back right just when both sides describe the same arm.
  const double m1 = 0.456, c1 = -0.0696, i1 = 0.0009696, l1 = 0.313, m2 = 0.558, c2 = -0.062, i2 = 0.0054217;
  auto torque = [](double t) { return std::array<double, 2>{0.05 * std::sin(3 * t), 0.02 * std::cos(2 * t)}; };
  // state: q1, q2, w1, w2 -> accelerations
  auto accelerations = [&](double t, const std::array<double, 4>& s) {
    const double c = std::cos(s[1]), sn = std::sin(s[1]);
    const double a11 = i1 + m1 * c1 * c1 + i2 + m2 * (l1 * l1 + c2 * c2 + 2 * l1 * c2 * c);
    const double a12 = i2 + m2 * (c2 * c2 + l1 * c2 * c);
    const double a22 = i2 + m2 * c2 * c2;
    const double h = m2 * l1 * c2 * sn;
    const auto tau = torque(t);
    const double b1 = tau[0] + h * s[3] * (s[3] + 2 * s[2]);
    const double b2 = tau[1] - h * s[2] * s[2];
    const double det = a11 * a22 - a12 * a12;
    return std::array<double, 2>{(a22 * b1 - a12 * b2) / det, (a11 * b2 - a12 * b1) / det};
  };
  const int frames = 200;
  const double dt = 0.01;
  std::vector<std::array<double, 6>> rows;
  std::array<double, 4> s{0.3, 1.2, 0.0, 0.0};
  for (int f = 0; f < frames; ++f) {
    const double t = f * dt;
    const auto a = accelerations(t, s);
    // Stored before the state is advanced, so row f holds angles, velocities and accelerations of
    // the same instant, f * dt. The column order is the one the channel names follow further down.
    rows.push_back({s[0], s[1], s[2], s[3], a[0], a[1]});
    // Twenty steps of 0.0005 s per frame keep the integration error well below the 1e-3 allowed
    // for the torques.
    const int sub = 20;
    const double h = dt / sub;
    for (int k = 0; k < sub; ++k) {
      const double tk = t + k * h;
      auto deriv = [&](double tt, const std::array<double, 4>& x) {
        const auto acc = accelerations(tt, x);
        return std::array<double, 4>{x[2], x[3], acc[0], acc[1]};
      };
      auto add = [](const std::array<double, 4>& x, const std::array<double, 4>& d, double w) {
        return std::array<double, 4>{x[0] + w * d[0], x[1] + w * d[1], x[2] + w * d[2], x[3] + w * d[3]};
      };
      // Each stage uses the one before it; declarators in one declaration are initialised from
      // left to right, so k1 is ready when k2 needs it.
      const auto k1 = deriv(tk, s), k2 = deriv(tk + h / 2, add(s, k1, h / 2)), k3 = deriv(tk + h / 2, add(s, k2, h / 2)),
                 k4 = deriv(tk + h, add(s, k3, h));
      for (int j = 0; j < 4; ++j) s[j] += h / 6 * (k1[j] + 2 * k2[j] + 2 * k3[j] + k4[j]);
    }
  }
  armtest::ArmTrial trial;
  trial.frames = frames;
  const char* names[6] = {"SHOANG", "ELBANG", "SHOVEL", "ELBVEL", "SHOACC", "ELBACC"};
  // The functions run later, inside Open, when this loop has ended. So k is captured by value,
  // while rows is captured by reference and outlives the call.
  for (int k = 0; k < 6; ++k)
    trial.channels[names[k]] = [&, k](int f, int) {
      // Column 5 is ELBACC, and index 100 is frame 101, the one frame expected to have no outputs.
      return k == 5 && f == 100 ? -999999.0f : static_cast<float>(rows[static_cast<size_t>(f)][k]);
    };
  auto file = Open(trial);
  ASSERT_TRUE(file);
  CProcessingLog log;
  model.ComputeModelPose(*file, log);
  const std::string path = file->GetFileName();
  const CRow* shoulder = table.FindSignal(path, "SHOTORQUE", SignalTypes::DERIVED, false, "");
  const CRow* elbow = table.FindSignal(path, "ELBTORQUE", SignalTypes::DERIVED, false, "");
  const CRow* power = table.FindSignal(path, "SHOPOWER", SignalTypes::DERIVED, false, "");
  ASSERT_TRUE(shoulder && elbow && power);
  for (int f = 1; f <= frames; ++f) {
    if (f == 101) {
      for (const char* name : {"SHOTORQUE", "ELBTORQUE", "SHOPOWER", "ELBPOWER", "SHODIRECTEDPOWER", "ELBDIRECTEDPOWER"})
        EXPECT_EQ(table.FindSignal(path, name, SignalTypes::DERIVED, false, "")->GetValue(f, 0), -999999.0f) << name;
      continue;
    }
    // Frame 1 is time zero, so the driving torque is evaluated at (f - 1) * dt. For frame 51 that
    // is 0.5 s.
    const auto tau = torque((f - 1) * dt);
    ASSERT_NEAR(shoulder->GetValue(f, 0), tau[0], 1e-3) << f;
    ASSERT_NEAR(elbow->GetValue(f, 0), tau[1], 1e-3) << f;
    // Power is the joint's torque times its angular velocity; column 2 of the row is the
    // shoulder's velocity.
    ASSERT_NEAR(power->GetValue(f, 0), tau[0] * rows[static_cast<size_t>(f - 1)][2], 1e-3) << f;
  }
}

}  // namespace

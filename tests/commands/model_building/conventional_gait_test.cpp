// The conventional gait model on two public walking trials, made by Create_HH_Derived_Model (or
// named by a model file), calibrated from one frame of the trial and applied to a copy of it: the
// marker names, the measurements, the hip regression against a hand computation, the chord
// geometry of knees and ankles, and the knee, hip and ankle angles of the walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/model_based_data/compute_model_based_data.h"
#include "commands/model_building/model_building_commands.h"
#include "commands/model_management/model_management_commands.h"
#include "data/c3d/c3d_file.h"
#include "data/row.h"
#include "models/classic/vcm_model.h"
#include "models/hybrid/hybrid_test_support.h"
#include "models/hybrid/model_definitions.h"
#include "models/hybrid/segment_hh.h"
#include "models/hybrid/segment_kinds.h"
#include "pipeline/pipeline_fixture.h"
#include "platform/scripted_user_interface.h"
#include "workspace/open_close.h"

namespace {

namespace fs = std::filesystem;
using GaitVec = std::array<double, 3>;

GaitVec Sub(const GaitVec& a, const GaitVec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
GaitVec Add(const GaitVec& a, const GaitVec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
GaitVec Scale(const GaitVec& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
double Dot(const GaitVec& a, const GaitVec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double Norm(const GaitVec& a) { return std::sqrt(Dot(a, a)); }
GaitVec Unit(const GaitVec& a) { return Scale(a, 1.0 / Norm(a)); }
GaitVec Cross(const GaitVec& a, const GaitVec& b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
template <typename P>
GaitVec ToVec(const P& p) {
  return {p[0], p[1], p[2]};
}

fs::path Trial(const char* relative) { return fs::path(KESTROVA_TESTDATA) / "c3d" / relative; }

struct FactoriesFirst {
  FactoriesFirst() {
    kw::models::AddModelBuildingCommandFactories();
    kw::models::AddModelManagementCommandFactories();
    kw::models::AddModelBasedDataCommandFactories();
  }
};

// A workspace over C3D files read from disk: the standing copy becomes the model's calibration
// file, the walking copy (the same trial) its motion file.
class ConventionalGait : private FactoriesFirst, public PipelineTest {
 protected:
  ConventionalGait() {
    g_pWorkspaceModelList = &workspace.models;
    kw::models::InstallClassicModels();
    kw::workspace::Readers().readC3DFile = [](const std::string& path) -> ZIdCapDataFile* {
      auto* file = new C3DFile(path, g_pDataTable);
      if (file->m_OpenStatus == 0) return file;
      delete file;
      return nullptr;
    };
  }
  ~ConventionalGait() override {
    kw::workspace::Readers() = WorkspaceReaders();
    kw::models::RemoveClassicModels();
    g_pWorkspaceModelList = nullptr;
  }

  // Copies the trial twice into the scratch folder; false when the sample is absent.
  bool CopyTrial(const fs::path& source) {
    if (!fs::exists(source)) return false;
    standingPath = scratch.File("standing.c3d");
    walkingPath = scratch.File("walking.c3d");
    fs::copy_file(source, standingPath);
    fs::copy_file(source, walkingPath);
    return true;
  }

  LinkModel_VCM* Model() {
    return dynamic_cast<LinkModel_VCM*>(workspace.models.FindWorkspaceModel(standingPath));
  }

  // The walking copy in the workspace, assigned to the model and computed.
  ZIdCapDataFile* ApplyToWalk() {
    auto* walk = new C3DFile(walkingPath, g_pDataTable);
    if (walk->m_OpenStatus != 0) {
      delete walk;
      return nullptr;
    }
    workspace.files.AddFileToWorkspace(walk);
    walk->SetModelName(standingPath);
    CProcessingLog recompute;
    Model()->RecomputeAssignedFiles(recompute);
    return walk;
  }

  // The joint angle of segment against reference in the walk, per frame (-999999 missing).
  std::vector<std::array<float, 3>> JointAngle(const std::string& segment, const std::string& reference) {
    const std::string name = segment + "_" + reference + "_ANGLE";
    workspace.files.SetSelection(walkingPath, false);
    RunText("Compute_Model_Based_Data\n/RESULT_NAME=" + name + "\n/FUNCTION=JOINT_ANGLE\n/SEGMENT=" + segment +
            "\n/REFERENCE_SEGMENT=" + reference + "\n;\n");
    std::vector<std::array<float, 3>> values;
    const CRow* row = g_pDataTable->FindSignal(walkingPath, name, SignalTypes::LINK_MODEL_BASED, false, "");
    if (row == nullptr) return values;
    const size_t n = static_cast<size_t>(row->componentsStored);
    for (size_t f = 0; (f + 1) * n <= row->samples.size(); ++f)
      values.push_back({row->samples[f * n], row->samples[f * n + 1], row->samples[f * n + 2]});
    return values;
  }

  GaitVec Static(const std::string& label) {
    kw::models::gait::Point p{};
    EXPECT_TRUE(Model()->StaticPosition(label, p)) << label;
    return ToVec(p);
  }

  std::string Errors() const {
    std::string text;
    for (const std::string& line : Lines(LOG_ERROR)) text += line + "\n";
    return text;
  }

  hybridtest::Workspace workspace;
  std::string standingPath, walkingPath;
};

// The hip regression done by hand: the published constants in the pelvis frame that best fits
// the canonical ASIS and sacrum points (right ASIS at (|RA - m|, 0, 0), left at (-|LA - m|, 0, 0),
// sacrum at (0, -|S - m|, 0)) onto the markers. Both triangles are planar, so the fit maps the
// canonical plane onto the markers' plane and is a plane rotation within it.
GaitVec HandHip(const GaitVec& ra, const GaitVec& la, const GaitVec& sacrum, const GaitMeasurements& m, bool right) {
  const GaitVec mid = Scale(Add(ra, la), 0.5);
  const double canonical[3][2] = {{Norm(Sub(ra, mid)), 0.0}, {-Norm(Sub(la, mid)), 0.0}, {0.0, -Norm(Sub(sacrum, mid))}};
  const GaitVec u = Unit(Sub(ra, la));
  const GaitVec n = Unit(Cross(Sub(la, ra), Sub(sacrum, ra)));
  const GaitVec v = Cross(n, u);
  const GaitVec centroid = Scale(Add(Add(ra, la), sacrum), 1.0 / 3.0);
  const double cx = (canonical[0][0] + canonical[1][0] + canonical[2][0]) / 3.0;
  const double cy = (canonical[0][1] + canonical[1][1] + canonical[2][1]) / 3.0;
  const GaitVec measured[3] = {ra, la, sacrum};
  double sine = 0.0, cosine = 0.0;
  for (int i = 0; i < 3; ++i) {
    const double px = canonical[i][0] - cx, py = canonical[i][1] - cy;
    const double qx = Dot(Sub(measured[i], centroid), u), qy = Dot(Sub(measured[i], centroid), v);
    sine += px * qy - py * qx;
    cosine += px * qx + py * qy;
  }
  const double phi = std::atan2(sine, cosine);
  const double d = m.asisDistance, c = m.hipOffset, ap = m.apDistance, r = m.markerRadius;
  const double theta = 0.4956735, beta = 0.3141593;
  const double hx = (right ? 1.0 : -1.0) * (d / 2.0 - c * std::sin(theta)) - cx;
  const double hy = -(ap + r) * std::cos(beta) + c * std::cos(theta) * std::sin(beta) - cy;
  const double hz = -(ap + r) * std::sin(beta) - c * std::cos(theta) * std::cos(beta);
  const double x = hx * std::cos(phi) - hy * std::sin(phi), y = hx * std::sin(phi) + hy * std::cos(phi);
  return Add(centroid, Add(Scale(u, x), Add(Scale(v, y), Scale(n, hz))));
}

// The frames of a series' local maxima above a level, one per run above it.
std::vector<std::pair<int, float>> Peaks(const std::vector<float>& series, float level) {
  std::vector<std::pair<int, float>> peaks;
  for (size_t i = 0; i < series.size();) {
    if (series[i] == -999999.0f || series[i] < level) {
      ++i;
      continue;
    }
    size_t best = i;
    while (i < series.size() && series[i] != -999999.0f && series[i] >= level) {
      if (series[i] > series[best]) best = i;
      ++i;
    }
    peaks.emplace_back(static_cast<int>(best) + 1, series[best]);
  }
  return peaks;
}

TEST_F(ConventionalGait, GaitRawBuildsFromOneFrameAndWalks) {
  if (!CopyTrial(Trial("c3d.org/sample03/gait-raw.c3d"))) GTEST_SKIP() << "sample03/gait-raw.c3d is not in the test data";
  RunText("Create_HH_Derived_Model\n/CALIBRATION_FILE=" + standingPath + "\n;\n");
  LinkModel_VCM* model = Model();
  ASSERT_NE(model, nullptr) << Errors();
  EXPECT_EQ(workspace.models.currentModel, nullptr) << "the new model is not made the active one";
  RunText("Assign_Range_For_Subject_Calibration\n/CALIBRATION_FILE=" + standingPath + "\n/RANGE=1+1\n;\n");
  EXPECT_EQ(Errors(), "");

  // Marker names from the trial's labels; two device markers per side are not a device.
  EXPECT_FALSE(model->useKad);
  EXPECT_EQ(model->pelvisMarkers, (CStringTriple{"RASI", "LASI", "SACR"}));
  EXPECT_EQ(model->rightLeg.thigh, (CStringPair{"RTHI", "RKNE"}));
  EXPECT_EQ(model->leftLeg.thigh, (CStringPair{"LTHI", "LKNE"}));
  EXPECT_EQ(model->rightLeg.shank, (CStringPair{"RTIB", "RANK"}));
  EXPECT_EQ(model->leftLeg.shank, (CStringPair{"LTIB", "LANK"}));
  EXPECT_EQ(model->rightLeg.foot, (CStringPair{"RANK", "RTOE"}));
  EXPECT_EQ(model->leftLeg.foot, (CStringPair{"LANK", "LTOE"}));

  // Measurements: lengths measured, widths and marker radius at their defaults.
  const GaitMeasurements& m = model->gaitMeasurements;
  const GaitVec ra = Static("RASI"), la = Static("LASI"), sacrum = Static("SACR");
  EXPECT_NEAR(m.rightLegLength, Norm(Sub(ra, Static("RANK"))), 1e-4);
  EXPECT_NEAR(m.leftLegLength, Norm(Sub(la, Static("LANK"))), 1e-4);
  EXPECT_NEAR(m.asisDistance, 0.252, 0.01);
  EXPECT_NEAR(m.asisDistance, Norm(Sub(ra, la)), 1e-4);
  EXPECT_FLOAT_EQ(m.markerRadius, 0.0125f);
  EXPECT_FLOAT_EQ(m.rightKneeWidth, 0.087f);
  EXPECT_FLOAT_EQ(m.leftAnkleWidth, 0.056f);

  // Every segment built; the hips where the regression puts them.
  for (const char* code : {"RPV", "RTH", "LTH", "RSK", "LSK", "RFT", "LFT", "RMF", "LMF"}) {
    const CSegment_Base* segment = model->FindSegment(code);
    ASSERT_NE(segment, nullptr) << code;
    EXPECT_TRUE(segment->isBuilt) << code << "\n" << Errors();
  }
  for (bool right : {true, false}) {
    const GaitVec hip = ToVec(model->Leg(right).hipLab);
    EXPECT_LT(Norm(Sub(hip, HandHip(ra, la, sacrum, m, right))), 0.001) << (right ? "right" : "left") << " hip";
  }

  // Knees and ankles: half a width from their marker, with a right angle at the centre.
  struct Chord {
    const char* what;
    GaitVec proximal, marker, centre;
    float width;
  };
  const VcmLeg &r = model->rightLeg, &l = model->leftLeg;
  const Chord chords[] = {
      {"right knee", ToVec(r.hipLab), Static("RKNE"), ToVec(r.kneeLab), m.rightKneeWidth},
      {"left knee", ToVec(l.hipLab), Static("LKNE"), ToVec(l.kneeLab), m.leftKneeWidth},
      {"right ankle", ToVec(r.kneeLab), Static("RANK"), ToVec(r.ankleLab), m.rightAnkleWidth},
      {"left ankle", ToVec(l.kneeLab), Static("LANK"), ToVec(l.ankleLab), m.leftAnkleWidth},
  };
  for (const Chord& chord : chords) {
    EXPECT_NEAR(Norm(Sub(chord.marker, chord.centre)), chord.width / 2.0, 1e-4) << chord.what;
    const double cosine = Dot(Unit(Sub(chord.marker, chord.centre)), Unit(Sub(chord.proximal, chord.centre)));
    EXPECT_NEAR(cosine, 0.0, 1e-3) << chord.what;
  }

  // The walk: every angle defined in frames 1-114; knee flexion about the thigh's x axis.
  ASSERT_NE(ApplyToWalk(), nullptr);
  const struct {
    const char* segment;
    const char* reference;
  } joints[] = {{"RTH", "RPV"}, {"LTH", "RPV"}, {"RSK", "RTH"}, {"LSK", "LTH"}, {"RFT", "RSK"}, {"LFT", "LSK"}};
  std::vector<std::vector<float>> flexion;
  for (const auto& joint : joints) {
    const auto angles = JointAngle(joint.segment, joint.reference);
    ASSERT_GE(angles.size(), 114u) << joint.segment;
    std::vector<float> x;
    for (int f = 0; f < 114; ++f) {
      EXPECT_NE(angles[static_cast<size_t>(f)][0], -999999.0f) << joint.segment << " frame " << f + 1;
      x.push_back(angles[static_cast<size_t>(f)][0]);
    }
    flexion.push_back(x);
  }
  // One sign throughout: knee flexion is positive (the series is turned when the convention is
  // the other one).
  for (size_t k : {2u, 3u}) {
    std::vector<float>& knee = flexion[k];
    const float extreme = *std::max_element(knee.begin(), knee.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    if (extreme < 0.0f)
      for (float& v : knee) v = -v;
  }
  const auto expectSwingPeaks = [&](const std::vector<float>& knee, std::vector<int> frames, const char* side) {
    const auto peaks = Peaks(knee, 40.0f);
    ASSERT_EQ(peaks.size(), frames.size()) << side;
    for (size_t i = 0; i < peaks.size(); ++i) {
      EXPECT_NEAR(peaks[i].first, frames[i], 6) << side << " swing " << i;
      EXPECT_GE(peaks[i].second, 50.0f) << side << " swing " << i;
      EXPECT_LE(peaks[i].second, 70.0f) << side << " swing " << i;
    }
  };
  expectSwingPeaks(flexion[2], {39, 85}, "right knee");
  expectSwingPeaks(flexion[3], {13, 63, 109}, "left knee");
  // Mid-stance, half way between the swings: the knee nearly straight.
  EXPECT_LT(std::fabs(flexion[2][62 - 1]), 15.0f);
  EXPECT_LT(std::fabs(flexion[3][39 - 1]), 15.0f);
  const auto range = [](const std::vector<float>& series, int first, int last) {
    const auto [lo, hi] = std::minmax_element(series.begin() + first - 1, series.begin() + last);
    return *hi - *lo;
  };
  // One stride of each side: hip and ankle ranges.
  for (const auto& [hip, ankle, first, last] :
       {std::tuple{0, 4, 39, 85}, std::tuple{1, 5, 13, 63}, std::tuple{1, 5, 63, 109}}) {
    EXPECT_GE(range(flexion[static_cast<size_t>(hip)], first, last), 30.0f) << "hip " << first;
    EXPECT_LE(range(flexion[static_cast<size_t>(hip)], first, last), 55.0f) << "hip " << first;
    EXPECT_GE(range(flexion[static_cast<size_t>(ankle)], first, last), 15.0f) << "ankle " << first;
    EXPECT_LE(range(flexion[static_cast<size_t>(ankle)], first, last), 45.0f) << "ankle " << first;
  }
}

// The markers of a trial whose sacrum and tibia wands the marker matching does not know, named
// by a model file's TARGET statements (a repeated label resolves to its first target).
std::string GaitModelFile() {
  std::string text = "!\n! conventional gait, named markers\n!\nweight  /kgs=70.000000;\nheight  /meters=1.700000;\n";
  for (const char* code : {"RPV", "RTH", "RSK", "RFT", "LTH", "LSK", "LFT"}) text += "segment /seg_name=\"" + std::string(code) + "\";\n";
  const std::pair<const char*, std::vector<const char*>> tracking[] = {
      {"RPV", {"RASI", "LASI", "VSAC"}},     {"RTH", {"RKNE", "RTHI", "HH_RHIP"}},
      {"RSK", {"RANK", "RSHA", "HH_RKNEE"}}, {"RFT", {"RTOE", "RANK", "HH_RANKLE"}},
      {"LTH", {"LKNE", "LTHI", "HH_LHIP"}},  {"LSK", {"LANK", "LSHA", "HH_LKNEE"}},
      {"LFT", {"LTOE", "LANK", "HH_LANKLE"}}};
  for (const auto& [code, labels] : tracking) {
    for (const char* label : labels)
      text += "target /seg_name=\"" + std::string(code) + "\" /type=tracking /pt_no=\"" + label + "\";\n";
  }
  return text;
}

TEST_F(ConventionalGait, ModelFileNamesTheMarkersOfAnotherLab) {
  if (!CopyTrial(Trial("btkdata/others/Gait.c3d"))) GTEST_SKIP() << "btkdata/others/Gait.c3d is not in the test data";
  RunText("Create_HH_Derived_Model\n/CALIBRATION_FILE=" + standingPath + "\n;\n");
  LinkModel_VCM* model = Model();
  ASSERT_NE(model, nullptr) << Errors();
  const std::string file = scratch.Write("gait.mod", GaitModelFile());
  RunText("Assign_Range_For_Subject_Calibration\n/CALIBRATION_FILE=" + standingPath + "\n/RANGE=140+140\n;\n");
  log.entries.clear();
  RunText("Apply_Model_Template\n/MODEL_TEMPLATE=" + file + "\n/CALIBRATION_FILE=" + standingPath + "\n;\n");
  EXPECT_EQ(Errors(), "");
  EXPECT_EQ(model->pelvisMarkers, (CStringTriple{"RASI", "LASI", "VSAC"}));
  EXPECT_EQ(model->rightLeg.shank, (CStringPair{"RSHA", "RANK"}));
  EXPECT_EQ(model->leftLeg.shank, (CStringPair{"LSHA", "LANK"}));
  EXPECT_EQ(model->rightLeg.thighTracking, (std::vector<std::string>{"RKNE", "RTHI", "HH_RHIP"}));
  const ZIdCapDataFile* calibration = model->CalibrationFile();
  ASSERT_NE(calibration, nullptr);
  const CSegment_Base* thigh = model->FindSegment("RTH");
  ASSERT_NE(thigh, nullptr);
  EXPECT_EQ(thigh->GetTrackingTargetNumber(0), calibration->FindTargetNumber("RKNE")) << "the first RKNE";
  for (const char* code : {"RPV", "RTH", "LTH", "RSK", "LSK", "RFT", "LFT"}) {
    const CSegment_Base* segment = model->FindSegment(code);
    ASSERT_NE(segment, nullptr) << code;
    EXPECT_TRUE(segment->isBuilt) << code;
  }
  // The trial's thigh and tibia markers stand in front of the segments rather than beside them,
  // which turns the segment frames about their long axes; the flexion is therefore measured as
  // the angle between the thigh's and the shank's long axes in the poses.
  ZIdCapDataFile* walk = ApplyToWalk();
  ASSERT_NE(walk, nullptr);
  for (const auto& [shank, thigh] : {std::pair{"RSK", "RTH"}, std::pair{"LSK", "LTH"}}) {
    const int32_t s = model->FindSegmentIndex(shank), t = model->FindSegmentIndex(thigh);
    std::vector<float> knee;
    for (int32_t f = 1; f <= walk->m_FrameCount; ++f) {
      const float* rs = walk->GetSegmentRotation(f, s);
      const float* rt = walk->GetSegmentRotation(f, t);
      if (rs == nullptr || rt == nullptr || walk->GetSegmentResidual(f, s) == -999999.0f ||
          walk->GetSegmentResidual(f, t) == -999999.0f) {
        knee.push_back(-999999.0f);
        continue;
      }
      const double cosine = std::clamp(Dot({rs[6], rs[7], rs[8]}, {rt[6], rt[7], rt[8]}), -1.0, 1.0);
      knee.push_back(static_cast<float>(std::acos(cosine) * 180.0 / 3.141592653589793));
    }
    const auto peaks = Peaks(knee, 35.0f);
    EXPECT_GE(peaks.size(), 2u) << shank;
    for (const auto& [frame, value] : peaks) {
      EXPECT_GE(value, 50.0f) << shank << " swing at frame " << frame;
      EXPECT_LE(value, 70.0f) << shank << " swing at frame " << frame;
    }
  }
}


// A model file read by a pipeline command: what the model would have shown in a box (here the
// virtual ankle targets it makes for a moved ankle) is a line of the command's log.
TEST_F(ConventionalGait, ModelNoticesOfAPipelineRunAreLinesOfItsLog) {
  if (!CopyTrial(Trial("c3d.org/sample03/gait-raw.c3d"))) GTEST_SKIP() << "sample03/gait-raw.c3d is not in the test data";
  RunText("Create_HH_Derived_Model\n/CALIBRATION_FILE=" + standingPath + "\n;\n");
  ASSERT_NE(Model(), nullptr) << Errors();
  RunText("Assign_Range_For_Subject_Calibration\n/CALIBRATION_FILE=" + standingPath + "\n/RANGE=1+1\n;\n");
  const std::string file = scratch.Write("moved.mod", "RightShankLengthAdjust /length=0.01;\n");
  kw::platform::ScriptedUserInterface ui;
  log.entries.clear();
  RunText("Apply_Model_Template\n/MODEL_TEMPLATE=" + file + "\n/CALIBRATION_FILE=" + standingPath + "\n;\n");
  EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.front().text;
  bool logged = false;
  for (const CProcessingLogEntry& entry : log.entries) logged = logged || entry.text.find("Virtual Ankle targets") != std::string::npos;
  EXPECT_TRUE(logged);
  EXPECT_EQ(Model()->rightLeg.foot.first, "HH_MRANKLE");
}

// The hybrid model's Helen Hayes set on the same standing frame: the same measurements, hips from
// the same regression, knees and ankles by the same chords; a Coda pelvis beside it puts its hips
// at its fixed fractions. A model template keeps both kinds.
TEST_F(ConventionalGait, TheHelenHayesKindAgreesWithTheConventionalModel) {
  if (!CopyTrial(Trial("c3d.org/sample03/gait-raw.c3d"))) GTEST_SKIP() << "sample03/gait-raw.c3d is not in the test data";
  RunText("Create_HH_Derived_Model\n/CALIBRATION_FILE=" + standingPath + "\n;\n");
  LinkModel_VCM* conventional = Model();
  ASSERT_NE(conventional, nullptr) << Errors();
  RunText("Assign_Range_For_Subject_Calibration\n/CALIBRATION_FILE=" + standingPath + "\n/RANGE=1+1\n;\n");
  ASSERT_EQ(Errors(), "");
  ZIdCapDataFile* standing = workspace.files.FindCalibrationFileByPath(standingPath);
  ASSERT_NE(standing, nullptr);

  // A hybrid model of the standing file, outside the workspace's list.
  const auto calibrated = [&](LinkModel_Hybrid& hybrid) {
    hybrid.SetName(standingPath);
    hybrid.calibrationFilePath = standingPath;
    hybrid.calibrationFirstFrame = hybrid.calibrationLastFrame = 1;
    CProcessingLog setLog;
    EXPECT_TRUE(kw::models::SetModelMetric(hybrid, "Mass", "70", setLog));
    hybrid.CalibrateFromStaticTrial(standing, 0);
  };
  LinkModel_Hybrid hybrid(g_pDataTable);
  calibrated(hybrid);
  ASSERT_NE(kw::models::AddHybridSegment(hybrid, kKindHelenHayes, kHelenHayesSetName), nullptr);
  ASSERT_NE(kw::models::AddHybridSegment(hybrid, kKindCoda, "RPV_C"), nullptr);
  CProcessingLog buildLog;
  hybrid.BuildModel(buildLog);
  for (const char* code : {"RPV", "RTH", "LTH", "RSK", "LSK", "RFT", "LFT", "RPV_C"})
    EXPECT_EQ(hybrid.FindBodySegment(code)->isBuilt, 1) << code;

  const GaitMeasurements& m = conventional->gaitMeasurements;
  const auto metric = [&](const char* name) { return hybrid.modelMetrics.EvaluateItemValue(name); };
  EXPECT_NEAR(metric("HH_Calculated_Asis_Distance"), m.asisDistance, 1e-5);
  EXPECT_NEAR(metric("HH_Calculated_Right_Leg_Length"), m.rightLegLength, 1e-5);
  EXPECT_NEAR(metric("HH_Calculated_Left_Leg_Length"), m.leftLegLength, 1e-5);
  const auto landmark = [&](LinkModel_Hybrid& model, const char* name) {
    const CLandmarkItem* item = model.FindLandmark(name);
    EXPECT_NE(item, nullptr) << name;
    return item != nullptr ? ToVec(item->location) : GaitVec{0, 0, 0};
  };
  const VcmLeg &r = conventional->rightLeg, &l = conventional->leftLeg;
  const struct {
    const char* landmark;
    GaitVec expected;
    double tolerance;
  } centres[] = {{"HH_RIGHT_HIP", ToVec(r.hipLab), 1e-4},  {"HH_LEFT_HIP", ToVec(l.hipLab), 1e-4},
                 {"HH_RIGHT_KNEE", ToVec(r.kneeLab), 1e-3}, {"HH_LEFT_KNEE", ToVec(l.kneeLab), 1e-3},
                 {"HH_RIGHT_ANKLE", ToVec(r.ankleLab), 1e-3}, {"HH_LEFT_ANKLE", ToVec(l.ankleLab), 1e-3}};
  for (const auto& centre : centres)
    EXPECT_LT(Norm(Sub(landmark(hybrid, centre.landmark), centre.expected)), centre.tolerance) << centre.landmark;

  // The Coda hips in the Coda pelvis's frame.
  const CSegment_Base* coda = hybrid.FindBodySegment("RPV_C");
  const double d = metric("ASIS_Distance_C");
  EXPECT_NEAR(d, m.asisDistance, 1e-5);
  const kw::models::gait::Pose codaPose{coda->currentRotation, coda->currentOrigin};
  const auto local = [&](const char* name) {
    const GaitVec p = landmark(hybrid, name);
    return ToVec(kw::models::gait::ToLocal(
        codaPose, {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])}));
  };
  const GaitVec right = local("RIGHT_HIP_C"), left = local("LEFT_HIP_C");
  EXPECT_NEAR(right[0], 0.36 * d, 1e-5);
  EXPECT_NEAR(left[0], -0.36 * d, 1e-5);
  EXPECT_NEAR(right[1], -0.19 * d, 1e-5);
  EXPECT_NEAR(right[2], -0.3 * d, 1e-5);

  // Saved as a template and applied to a fresh model, both kinds come back and build the same.
  const std::string path = scratch.File("helen_hayes.mdh");
  workspace.models.currentModel = &hybrid;
  RunText("Save_Model_Template\n/MODEL_TEMPLATE=" + path + "\n;\n");
  ASSERT_EQ(Errors(), "");
  LinkModel_Hybrid fresh(g_pDataTable);
  calibrated(fresh);
  workspace.models.currentModel = &fresh;
  RunText("Apply_Model_Template\n/MODEL_TEMPLATE=" + path + "\n;\n");
  workspace.models.currentModel = nullptr;
  EXPECT_EQ(Errors(), "");
  ASSERT_EQ(fresh.segments.size(), hybrid.segments.size());
  for (size_t i = 1; i < hybrid.segments.size(); ++i) {
    const auto* from = dynamic_cast<const CSegment_Hybrid_Base*>(hybrid.segments[i].get());
    const auto* to = dynamic_cast<const CSegment_Hybrid_Base*>(fresh.FindBodySegment(from->GetName()));
    ASSERT_NE(to, nullptr) << from->GetName();
    EXPECT_EQ(to->KindCode(), from->KindCode()) << from->GetName();
    EXPECT_EQ(to->isBuilt, 1) << from->GetName();
  }
  for (const char* name : {"HH_RIGHT_HIP", "HH_LEFT_KNEE", "RIGHT_HIP_C"})
    EXPECT_LT(Norm(Sub(landmark(fresh, name), landmark(hybrid, name))), 1e-5) << name;
}

}  // namespace

// Inverse kinematics of the seven-segment model on the sample26 walk: the links come from
// IK_DEGREES_OF_FREEDOM statements in the model's script (the pelvis free on the laboratory,
// hips turning about three axes, knees about one, ankles about three). Against the same model's
// six-degree-of-freedom fit: marker residuals (equal to it with every degree of freedom free),
// joints that stay together, sagittal angles; a thigh marker lost; the OpenSim files per version;
// and the Bayesian prior of two solved trials, which then poses the walk.
#include "manual_examples.h"
#include "road_fixture.h"
#include "road_model.h"
#include "scripted_model_road.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "commands/model_based_data/compute_model_based_data.h"
#include "commands/model_building/model_building_commands.h"
#include "commands/model_management/model_management_commands.h"
#include "commands/other/other_commands.h"
#include "core/safe_write.h"
#include "exporters/opensim_files.h"
#include "exporters/opensim_motion_reader.h"
#include "models/core/inverse_kinematics.h"
#include "numerics/rotation.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_dialogs.h"
#include "pipeline/scripted_interaction.h"
#include "support/segment_poses.h"

namespace road {
namespace {

constexpr float kNone = -999999.0f;
constexpr double kRadiansPerDegree = 3.141592653589793 / 180.0;

// The links as statements: the pelvis on the laboratory, then each leg; free: every joint takes
// all six degrees of freedom and nothing is filtered (the six-degree-of-freedom fit in one link).
std::string IKStatements(bool free = false) {
  struct Member {
    const char* segment;
    const char* parent;
    std::array<bool, 3> rotations;
  };
  const Member members[] = {{"RPV", "LAB", {true, true, true}},    {"RTH", "RPV", {true, true, true}},
                            {"RSK", "RTH", {true, false, false}}, {"RFT", "RSK", {true, true, true}},
                            {"LTH", "RPV", {true, true, true}},   {"LSK", "LTH", {true, false, false}},
                            {"LFT", "LSK", {true, true, true}}};
  const auto flag = [](bool on) { return on ? "TRUE" : "FALSE"; };
  std::string text;
  for (const Member& m : members) {
    const bool translations = free || std::string(m.parent) == "LAB";
    text += std::string("IK_DEGREES_OF_FREEDOM\n/SEGMENT_NAME=") + m.segment + "\n/PARENT_NAME=" + m.parent +
            "\n/LINK_NAME=Body\n";
    if (free) text += "/FILTER_FREQUENCY=0\n";
    for (const char* axis : {"X", "Y", "Z"}) text += std::string("/TRANSLATION_") + axis + "=" + flag(translations) + "\n";
    for (int r = 0; r < 3; ++r)
      text += "/ROTATION_" + std::to_string(r + 1) + "=" + flag(free || m.rotations[static_cast<size_t>(r)]) + "\n";
    text += ";\n";
  }
  return text;
}

const char* const kSegments[] = {"RPV", "RTH", "RSK", "RFT", "LTH", "LSK", "LFT"};
const char* const kSagittal[][3] = {{"RHIP", "RTH", "RPV"}, {"RKNEE", "RSK", "RTH"}, {"RANKLE", "RFT", "RSK"}};

std::string AngleScript(const char* suffix) {
  std::string text;
  for (const auto& joint : kSagittal)
    text += std::string("Compute_Model_Based_Data\n/RESULT_NAME=") + joint[0] + suffix + "\n/FUNCTION=JOINT_ANGLE\n/SEGMENT=" +
            joint[1] + "\n/REFERENCE_SEGMENT=" + joint[2] + "\n;\n";
  return text;
}

// What a fit leaves in the walking trial, kept before the next fit replaces it.
struct Fit {
  std::map<std::string, std::vector<float>> residuals;  // per residual signal, one value a frame
  std::map<std::string, std::vector<float>> flexion;    // per joint, the angle's x a frame
};

class IKRoad : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!fs::exists(StandingPath()) || !fs::exists(WalkingPath())) return;
    kw::models::AddModelBuildingCommandFactories();
    kw::models::AddModelManagementCommandFactories();
    kw::models::AddModelBasedDataCommandFactories();
    kw::commands::AddOtherCommandFactories();
    kw::exporters::InstallOpenSimFileExport();
    workspace_ = new RoadWorkspace;
    catalogue_ = new CCommandCatalogue;
    interaction_ = new kw::pipeline::ScriptedPipelineInteraction;
    RegisterAllCommands(*catalogue_);
    OpenFileIntoWorkspace(WalkingPath());
    Run(LowerBodyModelScript(IKStatements()));
    ZIdCapDataFile* walking = workspace_->Walking();
    if (walking == nullptr) return;
    g_pWorkspaceFileList->SetSelection(walking->GetFileName(), false);
    Run("Compute_Inverse_Kinematics_Residuals\n;\n" + AngleScript("_FREE"));
    free_ = Keep("_FREE");
    gaps_ = JointGaps();
    Run("Set_Model_Pose_Algorithm\n/ALGORITHM=Inverse Kinematics\n;\nBuild_Model\n;\nCompute_Inverse_Kinematics_Residuals\n;\n" +
        AngleScript("_IK"));
    ik_ = Keep("_IK");
    for (int32_t f = 1; f <= walking->m_FrameCount; ++f) solved_.push_back(Solved(f));
    // The same link with every joint free, then constrained again for the tests that follow.
    Run(IKStatements(true) + "Build_Model\n;\nCompute_Inverse_Kinematics_Residuals\n;\n");
    open_ = Keep("_OPEN");
    Run(IKStatements() + "Build_Model\n;\n");
  }
  static void TearDownTestSuite() {
    kw::models::SetOpenSimMotionExport(nullptr);
    delete workspace_;
    delete interaction_;
    delete catalogue_;
    workspace_ = nullptr;
  }
  void SetUp() override {
    if (workspace_ == nullptr) GTEST_SKIP() << "no sample26 trials under " << SampleFolder();
    ASSERT_NE(workspace_->Walking(), nullptr);
    // Each test starts on the walk, as the suite's setup left it: a test that opened another trial
    // made that one active, and with it its model (none) the current one.
    g_pWorkspaceFileList->SetActiveFile(workspace_->Walking());
    g_pWorkspaceFileList->SetSelection(WalkingPath(), false);
    ASSERT_NE(workspace_->Model(), nullptr);
  }
  static void Run(const std::string& text) { RunScriptText(text, log_); }

  static ZIdCapDataFile& Walking() { return *workspace_->Walking(); }
  static std::vector<float> Column(const CRow& row, int component) {
    std::vector<float> values;
    for (int32_t f = 1; f <= row.GetFrameCount(); ++f) values.push_back(row.GetValue(f, component));
    return values;
  }
  static Fit Keep(const std::string& suffix) {
    Fit fit;
    int32_t entry = 0;
    if (!g_pDataTable->FindFileEntry(WalkingPath(), entry)) return fit;
    for (const auto& row : *g_pDataTable->FileEntries[static_cast<size_t>(entry)]->Slot(SignalTypes::DERIVED))
      if (row->folder == "IK_TARGET_RESIDUALS") fit.residuals[row->signalName] = Column(*row, 0);
    for (const auto& joint : kSagittal) {
      const CRow* angle = g_pDataTable->FindSignal(WalkingPath(), joint[0] + suffix, SignalTypes::LINK_MODEL_BASED, false, "");
      if (angle != nullptr) fit.flexion[joint[0]] = Column(*angle, 0);
    }
    return fit;
  }
  // Per child segment, the mean distance of its free-fit origin from the joint its parent's free
  // fit places (the joint location of the links in the parent's frame).
  static std::map<std::string, double> JointGaps() {
    std::map<std::string, double> gaps;
    LinkModel_Hybrid& model = *workspace_->Model();
    ZIdCapDataFile& file = Walking();
    for (const char* name : kSegments) {
      const CSegment_Base& child = *model.FindSegment(name);
      if (child.ikParentName == "LAB") continue;
      const int32_t c = model.FindSegmentIndex(name), p = model.FindSegmentIndex(child.ikParentName);
      double sum = 0.0;
      int count = 0;
      for (int32_t f = 1; f <= file.m_FrameCount; ++f) {
        if (file.GetSegmentResidual(f, c) < 0.0f || file.GetSegmentResidual(f, p) < 0.0f) continue;
        sum += JointGap(file, f, p, c, child.ikJointLocation);
        ++count;
      }
      gaps[name] = count > 0 ? sum / count : 0.0;
    }
    return gaps;
  }
  static double JointGap(ZIdCapDataFile& file, int32_t f, int32_t parent, int32_t child, const std::array<float, 3>& joint) {
    const float* pr = file.GetSegmentRotation(f, parent);
    const float* po = file.GetSegmentPosition(f, parent);
    const float* co = file.GetSegmentPosition(f, child);
    double squared = 0.0;
    for (int k = 0; k < 3; ++k) {
      const double d = co[k] - (po[k] + pr[k] * joint[0] + pr[3 + k] * joint[1] + pr[6 + k] * joint[2]);
      squared += d * d;
    }
    return std::sqrt(squared);
  }
  static CRow* IKSignal(const std::string& name) {
    return g_pDataTable->FindSignal(WalkingPath(), name, SignalTypes::DERIVED, true, "INVERSE_KINEMATICS");
  }
  // Whether the inverse kinematics solved the frame (every value present).
  static bool Solved(int32_t frame) {
    const ZIdCapDataFile& file = Walking();
    if (frame < file.m_InverseKinematicsFirst || frame > file.m_InverseKinematicsSecond) return false;
    for (const CRow* row : file.m_InverseKinematicsRows)
      if (row->GetValue(frame, 0) == kNone) return false;
    return !file.m_InverseKinematicsRows.empty();
  }
  // The mean marker distance of a segment's tracking markers over the frames both fits solved.
  static double MeanResidual(const Fit& fit, const std::string& segment) {
    double sum = 0.0;
    int count = 0;
    for (const auto& [name, x] : fit.residuals) {
      if (name.rfind(segment + "_", 0) != 0 || name.back() != 'X') continue;
      const std::string stem = name.substr(0, name.size() - 1);
      const std::vector<float>& y = fit.residuals.at(stem + "Y");
      const std::vector<float>& z = fit.residuals.at(stem + "Z");
      for (size_t f = 0; f < x.size(); ++f) {
        if (!solved_[f] || x[f] == kNone || y[f] == kNone || z[f] == kNone) continue;
        if (free_.residuals.at(name)[f] == kNone) continue;
        sum += std::sqrt(x[f] * x[f] + y[f] * y[f] + z[f] * z[f]);
        ++count;
      }
    }
    return count > 0 ? sum / count : -1.0;
  }

  static inline RoadWorkspace* workspace_ = nullptr;
  static inline CCommandCatalogue* catalogue_ = nullptr;
  static inline kw::pipeline::ScriptedPipelineInteraction* interaction_ = nullptr;
  static inline CProcessingLog log_;
  static inline Fit free_, ik_, open_;
  static inline std::map<std::string, double> gaps_;
  static inline std::vector<bool> solved_;  // per frame, by the constrained link
};

TEST_F(IKRoad, OneSignalPerDegreeOfFreedomAndTheWalkSolved) {
  EXPECT_EQ(ErrorLines(log_), "");
  // 6 for the pelvis, 3 per hip and ankle, 1 per knee.
  EXPECT_EQ(Walking().m_InverseKinematicsRows.size(), 20u);
  for (const char* name : {"RPV_X", "RPV_Rot3", "RTH_Rot2", "RSK_Rot1", "LFT_Rot3"}) EXPECT_NE(IKSignal(name), nullptr) << name;
  EXPECT_EQ(IKSignal("RSK_Rot2"), nullptr);
  int solved = 0;
  for (int32_t f = 1; f <= Walking().m_FrameCount; ++f) solved += Solved(f) ? 1 : 0;
  EXPECT_GT(solved, Walking().m_FrameCount / 2);
}

// With every joint free the link is the free fit; held together, a segment's markers move away
// from their measured places by no more than the free fit's joints lie apart at that segment.
TEST_F(IKRoad, MarkerResidualsReachTheFreeFitAndGrowOnlyByTheJointGaps) {
  LinkModel_Hybrid& model = *workspace_->Model();
  for (const char* segment : kSegments) {
    const double free = MeanResidual(free_, segment), open = MeanResidual(open_, segment), ik = MeanResidual(ik_, segment);
    ASSERT_GE(free, 0.0) << segment;
    EXPECT_NEAR(open, free, 5e-5) << segment;
    double gap = gaps_.count(segment) ? gaps_.at(segment) : 0.0;
    for (const char* other : kSegments)
      if (model.FindSegment(other)->ikParentName == segment) gap = std::max(gap, gaps_.at(other));
    EXPECT_LE(ik, free + std::max(0.003, gap))
        << segment << ": free " << free << " m, inverse kinematics " << ik << " m, joint gap " << gap << " m";
  }
}

TEST_F(IKRoad, ChildrenStayOnTheirParentsJointsAndLockedRotationsStayLocked) {
  LinkModel_Hybrid& model = *workspace_->Model();
  ZIdCapDataFile& file = Walking();
  double worstJoint = 0.0, worstLocked = 0.0;
  int frames = 0;
  for (int32_t f = 1; f <= file.m_FrameCount; ++f) {
    if (!Solved(f)) continue;
    ++frames;
    for (const char* name : kSegments) {
      const CSegment_Base& child = *model.FindSegment(name);
      if (child.ikParentName == "LAB") continue;
      const int32_t c = model.FindSegmentIndex(name), p = model.FindSegmentIndex(child.ikParentName);
      worstJoint = std::max(worstJoint, JointGap(file, f, p, c, child.ikJointLocation));
      const float* pr = file.GetSegmentRotation(f, p);
      const float* cr = file.GetSegmentRotation(f, c);
      // The knee turns about its first axis only.
      if (name[1] != 'S') continue;
      float relative[9];
      for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
          relative[3 * r + k] = cr[3 * r] * pr[3 * k] + cr[3 * r + 1] * pr[3 * k + 1] + cr[3 * r + 2] * pr[3 * k + 2];
      float x = 0, y = 0, z = 0;
      MatrixToXYZAngles(relative, x, y, z);
      worstLocked = std::max({worstLocked, std::fabs(y * kRadiansPerDegree), std::fabs(z * kRadiansPerDegree)});
    }
  }
  EXPECT_GT(frames, 0);
  EXPECT_LT(worstJoint, 1e-4);
  EXPECT_LT(worstLocked, 1e-4);
}

TEST_F(IKRoad, SagittalAnglesFollowTheFreeFit) {
  for (const auto& joint : kSagittal) {
    const std::vector<float>& free = free_.flexion.at(joint[0]);
    const std::vector<float>& ik = ik_.flexion.at(joint[0]);
    double sum = 0.0;
    int count = 0;
    for (size_t f = 0; f < free.size() && f < ik.size(); ++f) {
      if (free[f] == kNone || ik[f] == kNone) continue;
      sum += (free[f] - ik[f]) * (free[f] - ik[f]);
      ++count;
    }
    ASSERT_GT(count, 100) << joint[0];
    EXPECT_LT(std::sqrt(sum / count), 5.0) << joint[0];
  }
}

// Without one of its four markers the thigh still fits wherever the link fitted before (its
// minimum lowered to two), and the knee hardly moves.
TEST_F(IKRoad, AThighMarkerLostEveryFrameStillFitsAndTheKneeStays) {
  LinkModel_Hybrid& model = *workspace_->Model();
  CRow* marker = g_pDataTable->FindSignal(WalkingPath(), "R_THIGH_2", SignalTypes::TARGET, false, "");
  ASSERT_NE(marker, nullptr);
  const std::vector<float> kept = marker->samples;
  for (size_t f = 0; f < marker->samples.size() / 5; ++f) {
    for (size_t c = 0; c < 3; ++c) marker->samples[5 * f + c] = kNone;
    marker->samples[5 * f + 3] = -1.0f;
  }
  model.FindSegment("RTH")->ikMinTrackingMarkers = 2;
  Run("Build_Model\n;\n" + AngleScript("_THREE"));
  const Fit three = Keep("_THREE");
  int frames = 0;
  double worst = 0.0;
  const std::vector<float>& full = ik_.flexion.at("RKNEE");
  const std::vector<float>& fewer = three.flexion.at("RKNEE");
  for (int32_t f = 1; f <= Walking().m_FrameCount; ++f) {
    if (!solved_[static_cast<size_t>(f - 1)]) continue;
    EXPECT_TRUE(Solved(f)) << f;
    const size_t i = static_cast<size_t>(f - 1);
    if (full[i] == kNone || fewer[i] == kNone) continue;
    worst = std::max(worst, static_cast<double>(std::fabs(full[i] - fewer[i])));
    ++frames;
  }
  EXPECT_GT(frames, 100);
  EXPECT_LT(worst, 3.0);
  marker->samples = kept;
  model.FindSegment("RTH")->ikMinTrackingMarkers = 3;
  Run("Build_Model\n;\n");
}

// Frames the link could not solve (a shank marker lost) are missing in every pose of the link and
// in the angles between its segments, the solve's log names them and why, the solved range is
// the frames solved, and the rebuild from the stored signals (as a workspace read does) gives
// the same poses.
TEST_F(IKRoad, UnsolvedFramesAreMissingAndTheStoredRebuildMatchesTheSolve) {
  LinkModel_Hybrid& model = *workspace_->Model();
  ZIdCapDataFile& file = Walking();
  Run(AngleScript("_NOW"));
  const Fit now = Keep("_NOW");
  int32_t unsolved = 0, first = 0, last = 0;
  for (int32_t f = 1; f <= file.m_FrameCount; ++f) {
    const bool solved = !file.m_InverseKinematicsRows.empty() &&
                        std::all_of(file.m_InverseKinematicsRows.begin(), file.m_InverseKinematicsRows.end(),
                                    [f](const CRow* row) { return row->GetValue(f, 0) != kNone; });
    if (solved) {
      first = first == 0 ? f : first;
      last = f;
      continue;
    }
    ++unsolved;
    for (const char* name : kSegments)
      EXPECT_EQ(file.GetSegmentResidual(f, model.FindSegmentIndex(name)), kNone) << name << " frame " << f;
    for (const auto& joint : kSagittal) EXPECT_EQ(now.flexion.at(joint[0])[static_cast<size_t>(f - 1)], kNone) << f;
  }
  EXPECT_GT(unsolved, 0) << "the walk loses a marker somewhere";
  EXPECT_EQ(file.m_InverseKinematicsFirst, first);
  EXPECT_EQ(file.m_InverseKinematicsSecond, last);
  // The solve's log names those frames, and why, in warnings about the link.
  CProcessingLog solve;
  model.RecomputeAssignedFiles(solve);
  std::set<int32_t> named;
  const std::string lead = "Inverse Kinematics for Link Body: frames ", tail = " have no pose (";
  for (const CProcessingLogEntry& entry : solve.entries) {
    const size_t at = entry.text.find(lead), end = entry.text.find(tail);
    if (at == std::string::npos || end == std::string::npos || entry.text.find("Warning!") == std::string::npos) continue;
    std::stringstream ranges(entry.text.substr(at + lead.size(), end - at - lead.size()));
    for (std::string range; std::getline(ranges, range, ',');) {
      const int32_t low = std::stoi(range);
      const size_t dash = range.find('-');
      const int32_t high = dash == std::string::npos ? low : std::stoi(range.substr(dash + 1));
      for (int32_t f = low; f <= high; ++f) named.insert(f);
    }
  }
  EXPECT_EQ(static_cast<int32_t>(named.size()), unsolved);
  for (int32_t f : named) EXPECT_EQ(file.GetSegmentResidual(f, model.FindSegmentIndex("RSK")), kNone) << f;
  const std::vector<float> solved = kw::test::SegmentPoses(file, model.segments.size());
  model.reuseStoredIKResults = true;
  CProcessingLog rebuild;
  model.RecomputeAssignedFiles(rebuild);
  EXPECT_TRUE(kw::test::SegmentPoses(file, model.segments.size()) == solved);
  EXPECT_EQ(file.m_InverseKinematicsFirst, first);
  EXPECT_EQ(file.m_InverseKinematicsSecond, last);
}

// File > Export > OpenSim Motion File for each version: the Part's header lines with the rows
// written, CRLF line ends, 42 columns (19 in the ground reactions of 2.3), one frame interval
// between rows; the scale set beside the files keeps its form.
TEST_F(IKRoad, OpenSimFilesOfTheWalkPerVersion) {
  const std::string folder = workspace_->scratch.Path("opensim") + "/";
  fs::create_directories(folder);
  const std::string scaleSet = folder + kw::exporters::kOpenSimScaleSetName;
  const std::string scaleTemplate =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OpenSimDocument Version=\"20302\">\n<ScaleSet name=\"walk\">\n"
      "<objects>\n<Scale name=\"pelvis\">\n<scales> 1 1 1 </scales>\n<segment>pelvis</segment>\n</Scale>\n"
      "</objects>\n</ScaleSet>\n</OpenSimDocument>\n";
  ASSERT_TRUE(kw::core::SafeWriteBytes(scaleSet, scaleTemplate).ok);
  const float rate = Walking().GetPointRate();
  using kw::models::OpenSimVersion;
  for (const OpenSimVersion version : {OpenSimVersion::kUpTo19, OpenSimVersion::k20To22, OpenSimVersion::k23AndNewer}) {
    SCOPED_TRACE(static_cast<int>(version));
    kw::pipeline::ScopedCommandDialog<kw::models::IKFrameRangeValues> range([version](kw::models::IKFrameRangeValues& v) {
      v.version = version;
      return true;
    });
    workspace_->ui.textAnswers.push_back(folder);  // an unsaved workspace: the folder is asked for
    g_pWorkspaceFileList->SetSelection(WalkingPath(), false);
    workspace_->document->OnExportOpenSimMotion();
    const std::string motionPath = folder + kw::exporters::OpenSimMotionName(WalkingPath());
    const kw::test::ParsedMotion motion = kw::test::ParseMotion(ReadFileText(motionPath));
    ASSERT_GT(motion.rows.size(), 100u);
    const std::string rows = std::to_string(motion.rows.size());
    if (version == OpenSimVersion::kUpTo19) {
      EXPECT_EQ(motion.header, (std::vector<std::string>{"first trial", "nRows=" + rows, "nColumns=42", "inDegrees=yes",
                                                         "endheader"}));
    } else {
      ASSERT_EQ(motion.header.size(), 6u);
      EXPECT_EQ(motion.header[0], "name Walking_Hybrid_2.mot");
      EXPECT_EQ(motion.header[1], "datacolumns 42");
      EXPECT_EQ(motion.header[2], "datarows " + rows);
      EXPECT_EQ(motion.header[3], FormatStdString("range %f %f", motion.rows.front()[0], motion.rows.back()[0]));
      EXPECT_EQ(motion.header[4], "inDegrees=yes");
      EXPECT_EQ(motion.header[5], "endheader");
    }
    EXPECT_TRUE(motion.crlf);
    EXPECT_EQ(motion.columns.size(), 42u);
    double worstStep = 0.0;
    for (size_t r = 0; r < motion.rows.size(); ++r) {
      ASSERT_EQ(motion.rows[r].size(), 42u) << r;
      if (r == 0) continue;
      const double step = motion.rows[r][0] - motion.rows[r - 1][0];
      // Unsolved frames leave whole intervals out.
      const double frames = std::round(step * rate);
      EXPECT_GE(frames, 1.0);
      worstStep = std::max(worstStep, std::fabs(step - frames / rate));
    }
    EXPECT_LT(worstStep, 1e-5);
    const std::string groundPath = folder + kw::exporters::OpenSimGroundName(WalkingPath());
    if (version == OpenSimVersion::k23AndNewer) {
      const kw::test::ParsedMotion ground = kw::test::ParseMotion(ReadFileText(groundPath));
      EXPECT_EQ(ground.header[2], "datarows " + rows);
      EXPECT_EQ(ground.columns.size(), 19u);
      ASSERT_EQ(ground.rows.size(), motion.rows.size());
      EXPECT_EQ(ground.rows.front().size(), 19u);
    }
    fs::remove(motionPath);
    fs::remove(groundPath);
  }
  // The scale set: only its scales line changed, and it is still well-formed XML.
  const std::string written = ReadFileText(scaleSet);
  EXPECT_NE(written, scaleTemplate);
  const auto linesBesideTheScales = [](const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);)
      if (line.find("<scales>") == std::string::npos) lines.push_back(line);
    return lines;
  };
  EXPECT_EQ(linesBesideTheScales(written), linesBesideTheScales(scaleTemplate));
  if (std::system("command -v xmllint > /dev/null 2>&1") == 0)
    EXPECT_EQ(std::system(("xmllint --noout '" + scaleSet + "'").c_str()), 0);
  // The export's clean-up leaves the model on its own links.
  EXPECT_EQ(workspace_->Model()->poseMethod, 1);
  EXPECT_EQ(Walking().m_InverseKinematicsRows.size(), 20u);
}

TEST_F(IKRoad, ThePriorOfTwoSolvedTrialsReadsBackAndPosesTheWalk) {
  LinkModel_Hybrid& model = *workspace_->Model();
  // A second trial: the walk under another name, assigned to the model and solved with it.
  const std::string copy = workspace_->scratch.Path("Walking_Again.c3d");
  fs::copy_file(WalkingPath(), copy, fs::copy_options::overwrite_existing);
  OpenFileIntoWorkspace(copy);
  Run("Assign_Model_File\n/MOTION_FILE_NAMES=" + WalkingPath() + "+" + copy + "\n;\nBuild_Model\n;\n"
      "Compute_Inverse_Kinematics_Residuals\n;\n");
  ZIdCapDataFile* again = g_pWorkspaceFileList->FindFile(copy);
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(again->m_InverseKinematicsRows.size(), 20u);
  // Covariance_Matrix makes each solved trial's curves itself. The manual's examples write the prior
  // and set it.
  const std::string folder = workspace_->scratch.Path("prior");
  fs::create_directories(folder);
  const std::vector<std::string> examples = ManualExamples("inverse-kinematics.md", folder, "The Bayesian pose");
  ASSERT_EQ(examples.size(), 2u);
  const std::string prior = folder + "/walking_prior.txt";
  log_ = CProcessingLog();
  Run(examples[0]);
  EXPECT_EQ(ErrorLines(log_), "");
  for (const std::string& trial : {WalkingPath(), copy})
    EXPECT_NE(g_pDataTable->FindSignal(trial, "RSK_Rot1", SignalTypes::P2D, true, "INVERSE_KINEMATICS"), nullptr) << trial;
  kw::models::BayesianPriorText parsed;
  std::string refusal;
  ASSERT_TRUE(kw::models::ParseBayesianPrior(ReadFileText(prior), parsed, refusal)) << refusal;
  EXPECT_EQ(parsed.variableNames.size(), 20u);
  kw::models::CBayesianIKPrior mapped;
  ASSERT_TRUE(kw::models::MapBayesianPrior(parsed, model, 0, mapped, refusal)) << refusal;

  // The Bayesian pose from it solves the walk (the copy has done its part); the prior file is the
  // model's setting, so nothing asks for it.
  g_pWorkspaceFileList->RemoveFile(copy);
  Run(examples[1] + "Build_Model\n;\n" + AngleScript("_BAYES"));
  EXPECT_EQ(model.bayesianPriorFile, prior);
  EXPECT_EQ(ErrorLines(log_), "");
  int solved = 0, both = 0;
  for (int32_t f = 1; f <= Walking().m_FrameCount; ++f) {
    if (!solved_[static_cast<size_t>(f - 1)]) continue;
    ++both;
    solved += Solved(f) ? 1 : 0;
  }
  EXPECT_EQ(solved, both);
  Run("Set_Model_Pose_Algorithm\n/ALGORITHM=Inverse Kinematics\n;\nBuild_Model\n;\n");
}

}  // namespace
}  // namespace road

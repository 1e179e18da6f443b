// The road of a gait trial through the program, on the sample26 standing and walking trials:
// Model > Create > Hybrid Model from the standing trial, the seven-segment lower-body model
// defined and built, the walking trial opened and assigned to the model. Later steps of the road
// (angles, moments, events, metrics, graphs, reports, exports) are further tests of this suite.
#include "road_fixture.h"
#include "road_model.h"

#include <fstream>
#include <set>

#include "commands/file_save_export/file_save_export_commands.h"
#include "core/number_text.h"
#include "core/raw_stream.h"
#include "models/core/model_results.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/pipeline.h"

namespace road {
namespace {

class Road : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!fs::exists(StandingPath()) || !fs::exists(WalkingPath())) return;
    workspace_ = new RoadWorkspace;
    RoadWorkspace& w = *workspace_;
    // Model > Create > Hybrid Model, choosing the standing trial.
    w.dialogs.open = StandingPath();
    w.views.selectedModel = StandingPath();
    w.document->OnCreateHybridModel();
    LinkModel_Hybrid* model = w.Model();
    model_ = model;
    if (model == nullptr) return;
    CProcessingLog log = kw::models::NewModelLog();
    defined_ = DefineLowerBodyModel(*model, log);
    model->BuildModel(log);
    model->RecomputeAssignedFiles(log);
    // File > Open the walking trial, then Model > Assign Model to it.
    OpenFileIntoWorkspace(WalkingPath());
    // The assignment dialog: the model chosen for the walking trial.
    w.dialogs.assign = [&w, model] {
      if (ZIdCapDataFile* walking = w.Walking()) model->AssignToMotionFile(*walking);
    };
    w.document->OnAssignModelToMotionFiles();
  }
  static void TearDownTestSuite() {
    model_ = nullptr;
    delete workspace_;
    workspace_ = nullptr;
  }
  void SetUp() override {
    if (workspace_ == nullptr) GTEST_SKIP() << "no sample26 trials under " << SampleFolder();
    std::string shown;
    for (const auto& box : workspace_->ui.boxes) shown += box.text + "\n";
    ASSERT_NE(model_, nullptr) << "Model > Create > Hybrid Model made no model\n" << shown;
  }

  static LinkModel_Hybrid& Model() { return *model_; }
  static std::string ModelReport() {
    std::string text;
    for (const CProcessingLogEntry& entry : Model().modelLog->entries) text += entry.text + "\n";
    return text;
  }
  static Vec Standing(const std::string& label) { return MarkerMean(StandingPath(), label); }
  static Vec Location(const CLandmarkItem& landmark) {
    return {landmark.location[0], landmark.location[1], landmark.location[2]};
  }

  static RoadWorkspace* workspace_;
  static LinkModel_Hybrid* model_;
  static bool defined_;
};

RoadWorkspace* Road::workspace_ = nullptr;
LinkModel_Hybrid* Road::model_ = nullptr;
bool Road::defined_ = false;

// The hip centre placed by hand from the marker means: origin at this side's ASIS, axial axis from
// the other ASIS, medio-lateral axis towards the sacrum in the plane of the three markers.
Vec HandHip(const Vec& asis, const Vec& otherAsis, const Vec& sacrum, const Vec& offsets) {
  const Vec axial = Unit(Sub(asis, otherAsis));
  const Vec toSacrum = Sub(sacrum, asis);
  const Vec ml = Unit(Sub(toSacrum, Scale(axial, Dot(toSacrum, axial))));
  const Vec ap = Cross(axial, ml);
  Vec hip = asis;
  hip = Add(hip, Scale(ml, -offsets[0]));
  hip = Add(hip, Scale(ap, -offsets[1]));
  return Add(hip, Scale(axial, -offsets[2]));
}

TEST_F(Road, EverySegmentBuildsFromTheStandingTrial) {
  EXPECT_TRUE(defined_);
  LinkModel_Hybrid& model = Model();
  ASSERT_EQ(model.segments.size(), 8u) << ModelReport();
  for (size_t i = 1; i < model.segments.size(); ++i)
    EXPECT_TRUE(model.segments[i]->isBuilt) << model.segments[i]->GetName() << "\n" << ModelReport();
  EXPECT_FALSE(kw::models::HasWarningsOrErrors(*model.modelLog)) << ModelReport();
}

TEST_F(Road, HipKneeAndAnkleJointsAreFound) {
  std::set<std::string> joints;
  for (const LinkModelJoint& joint : Model().joints)
    joints.insert(joint.name + ":" + joint.firstSegment + ">" + joint.secondSegment);
  const std::set<std::string> expected = {"RHIP:RPV>RTH",   "LHIP:RPV>LTH",   "RKNEE:RTH>RSK",
                                          "LKNEE:LTH>LSK",  "RANKLE:RSK>RFT", "LANKLE:LSK>LFT"};
  EXPECT_EQ(joints, expected) << ModelReport();
  // The pelvis chain reaches every segment; a foot's chain is the foot alone.
  ASSERT_EQ(Model().kineticChains.size(), 8u);
  EXPECT_EQ(Model().kineticChains[1].size(), 7u);
  EXPECT_EQ(Model().kineticChains[4].size(), 1u);
}

TEST_F(Road, LandmarksMatchTheMarkerMeans) {
  for (const bool right : {true, false}) {
    const CLandmarkItem* hip = Model().FindLandmark(right ? "R_HIP" : "L_HIP");
    ASSERT_NE(hip, nullptr);
    const CLandmarkItem definition = HipLandmark(right);
    const Vec offsets{std::stod(definition.offsetExpressions[0]), std::stod(definition.offsetExpressions[1]),
                      std::stod(definition.offsetExpressions[2])};
    const Vec expected = HandHip(Standing(right ? "R_ASIS" : "L_ASIS"), Standing(right ? "L_ASIS" : "R_ASIS"),
                                 Standing("SACRUM"), offsets);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(Location(*hip)[static_cast<size_t>(c)], expected[static_cast<size_t>(c)], 1e-4);
    // Below the ASIS, near the level of the greater trochanter.
    EXPECT_LT(std::fabs(Location(*hip)[2] - Standing(right ? "R_TROCH" : "L_TROCH")[2]), 0.05);
  }
}

TEST_F(Road, LengthsRadiiMassesAndInertiaMatchHandComputation) {
  LinkModel_Hybrid& model = Model();
  const Vec rHip = Location(*model.FindLandmark("R_HIP"));
  const Vec lHip = Location(*model.FindLandmark("L_HIP"));
  struct Expected {
    const char* segment;
    double length, proximal, distal, massFraction;
  };
  std::vector<Expected> table;
  const Vec pelvisTop = Mid(Standing("R_ILIAC"), Standing("L_ILIAC"));
  table.push_back({"RPV", Norm(Sub(pelvisTop, Mid(rHip, lHip))), Norm(Sub(Standing("R_ILIAC"), Standing("L_ILIAC"))) / 2,
                   Norm(Sub(rHip, lHip)) / 2, 0.142});
  for (const char side : {'R', 'L'}) {
    const std::string s(1, side);
    const Vec hip = side == 'R' ? rHip : lHip;
    const Vec kneeLateral = Standing(s + "_KNEE_LAT"), kneeMedial = Standing(s + "_KNEE_MED");
    const Vec ankleLateral = Standing(s + "_ANKLE_LAT"), ankleMedial = Standing(s + "_ANKLE_MED");
    const Vec knee = Mid(kneeLateral, kneeMedial), ankle = Mid(ankleLateral, ankleMedial);
    // Thigh: the distal radius is the medial knee marker's distance from the hip-knee line.
    const Vec axis = Unit(Sub(knee, hip));
    const Vec toMedial = Sub(kneeMedial, knee);
    const double thighDistal = Norm(Sub(toMedial, Scale(axis, Dot(toMedial, axis))));
    table.push_back({(s + "TH").c_str(), Norm(Sub(hip, knee)), kThighProximalRadius, thighDistal, 0.1});
    table.back().segment = side == 'R' ? "RTH" : "LTH";
    table.push_back({side == 'R' ? "RSK" : "LSK", Norm(Sub(knee, ankle)), Norm(Sub(kneeLateral, kneeMedial)) / 2,
                     Norm(Sub(ankleLateral, ankleMedial)) / 2, 0.0465});
    const Vec toes = Mid(Standing(s + "_MT_5"), Standing(s + "_MT_1"));
    table.push_back({side == 'R' ? "RFT" : "LFT", Norm(Sub(ankle, toes)), Norm(Sub(ankleLateral, ankleMedial)) / 2,
                     Norm(Sub(Standing(s + "_MT_5"), Standing(s + "_MT_1"))) / 2, 0.0145});
  }
  for (const Expected& row : table) {
    const CSegment_Base* segment = model.FindBodySegment(row.segment);
    ASSERT_NE(segment, nullptr) << row.segment;
    SCOPED_TRACE(row.segment);
    EXPECT_NEAR(segment->segmentLength, row.length, 1e-4);
    EXPECT_NEAR(segment->proximalRadius, row.proximal, 1e-4);
    EXPECT_NEAR(segment->distalRadius, row.distal, 1e-4);
    const double mass = row.massFraction * kSubjectMass;
    EXPECT_NEAR(segment->mass, mass, 1e-4);
    if (std::string(row.segment) == "RPV") {
      const double l = segment->segmentLength, d = kPelvisDepth, r = segment->distalRadius;
      EXPECT_NEAR(segment->inertiaXX, mass * (l * l + 3 * d * d) / 12, 1e-6);
      EXPECT_NEAR(segment->inertiaYY, mass * (l * l + 3 * r * r) / 12, 1e-6);
      EXPECT_NEAR(segment->inertiaZZ, 0.25 * mass * (d * d + r * r), 1e-6);
    } else {
      const auto moments = FrustumMoments(mass, segment->segmentLength, segment->proximalRadius, segment->distalRadius);
      EXPECT_NEAR(segment->inertiaXX, moments[0], 1e-4 * moments[0]);
      EXPECT_NEAR(segment->inertiaYY, moments[0], 1e-4 * moments[0]);
      EXPECT_NEAR(segment->inertiaZZ, moments[1], 1e-4 * moments[1]);
    }
  }
  EXPECT_NEAR(model.FindBodySegment("RSK")->segmentLength, 0.37, 0.01);
}

TEST_F(Road, WalkingPosesExistWhereThreeTrackingMarkersAreValid) {
  ZIdCapDataFile* walking = workspace_->Walking();
  ASSERT_NE(walking, nullptr);
  ASSERT_EQ(walking->GetModelName(), Model().GetName());
  LinkModel_Hybrid& model = Model();
  for (size_t s = 1; s < model.segments.size(); ++s) {
    const auto* segment = model.HybridSegmentAt(s);
    std::vector<const CRow*> rows;
    for (const std::string& name : segment->trackingTargetNames)
      rows.push_back(g_pDataTable->FindSignal(WalkingPath(), name, SignalTypes::TARGET, false, ""));
    int posed = 0;
    for (int32_t f = 1; f <= walking->m_FrameCount; ++f) {
      int valid = 0;
      for (const CRow* row : rows) {
        if (row == nullptr) continue;
        const float* v = row->samples.data() + static_cast<size_t>(f - 1) * row->componentsStored;
        valid += v[3] >= 0.0f && v[0] != -999999.0f;
      }
      const bool hasPose = walking->GetSegmentResidual(f, static_cast<int32_t>(s)) != -999999.0f;
      EXPECT_EQ(hasPose, valid >= 3) << segment->GetName() << " frame " << f;
      posed += hasPose;
      if (HasFailure()) return;
    }
    EXPECT_GT(posed, walking->m_FrameCount / 2) << segment->GetName();
    for (const char* quantity : {"CGPos", "AngVel", "SegResidual", "ProxEndPos", "DistEndPos"}) {
      EXPECT_NE(g_pDataTable->FindSignal(WalkingPath(), quantity, SignalTypes::KINETIC_KINEMATIC, true, segment->GetName()),
                nullptr)
          << quantity << " of " << segment->GetName();
    }
  }
  const CRow* centre = g_pDataTable->FindSignal(WalkingPath(), "CenterOfMass", SignalTypes::KINETIC_KINEMATIC, true, "Model");
  ASSERT_NE(centre, nullptr);
  int present = 0;
  for (size_t f = 0; f < centre->samples.size() / 3; ++f) present += centre->samples[3 * f] != -999999.0f;
  EXPECT_GT(present, 0);
  // Landmarks follow the pelvic markers into the walking trial.
  EXPECT_NE(g_pDataTable->FindSignal(WalkingPath(), "R_HIP", SignalTypes::LANDMARK, false, ""), nullptr);
}

// Export_Data_To_Ascii_File of the walking trial: the pelvis' origin from the model's poses and a
// marker, read back equal to the poses and samples at the written precision, with empty cells
// where a frame has no pose or the marker is missing.
TEST_F(Road, ExportOfPosesAndMarkersReadsBackAsComputed) {
  ZIdCapDataFile* walking = workspace_->Walking();
  ASSERT_NE(walking, nullptr);
  const int32_t segment = 1;
  const std::string segmentName = Model().HybridSegmentAt(static_cast<size_t>(segment))->GetName();
  const std::string path = workspace_->scratch.Path("walk export.txt");
  kw::exporters::AddFileSaveExportCommandFactories();
  CCommandCatalogue catalogue;
  RegisterAllCommands(catalogue);
  g_pWorkspaceFileList->SetSelection(WalkingPath(), false);
  CPipeline pipeline;
  pipeline.LoadScriptText("Export_Data_To_Ascii_File\n/FILE_NAME=" + path +
                          "\n/SIGNAL_TYPES=LINK_MODEL_BASED+TARGET\n/SIGNAL_FOLDER=" + segmentName +
                          "+ORIGINAL\n/SIGNAL_NAMES=ORIGIN+R_ASIS\n/COMPONENT_SEQUENCE=ALL\n;\n");
  CProcessingLog log;
  pipeline.Run(nullptr, log, false, false);
  std::string shown;
  for (const CProcessingLogEntry& entry : log.entries) shown += entry.text + "\n";
  std::ifstream in(path);
  ASSERT_TRUE(in) << shown;
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    rows.push_back(fields);
  }
  ASSERT_EQ(rows.size(), 5u + static_cast<size_t>(walking->m_FrameCount)) << shown;
  ASSERT_EQ(rows[1].size(), 7u) << shown;
  EXPECT_EQ(rows[1][1], "ORIGIN");
  EXPECT_EQ(rows[1][4], "R_ASIS");
  const CRow* marker = g_pDataTable->FindSignal(WalkingPath(), "R_ASIS", SignalTypes::TARGET, false, "");
  ASSERT_NE(marker, nullptr);
  int posed = 0;
  for (int32_t f = 1; f <= walking->m_FrameCount; ++f) {
    const std::vector<std::string>& row = rows[static_cast<size_t>(4 + f)];
    ASSERT_EQ(row.size(), 7u) << "frame " << f;
    const bool hasPose = walking->GetSegmentResidual(f, segment) != -999999.0f;
    posed += hasPose;
    const float* origin = hasPose ? walking->GetSegmentPosition(f, segment) : nullptr;
    for (int k = 0; k < 3; ++k) {
      ASSERT_EQ(row[static_cast<size_t>(1 + k)], hasPose ? kw::core::FormatFixed(origin[k]) : "") << "frame " << f;
      const float value = marker->GetValue(f, k);
      ASSERT_EQ(row[static_cast<size_t>(4 + k)], value == -999999.0f ? "" : kw::core::FormatFixed(value))
          << "frame " << f;
    }
  }
  EXPECT_GT(posed, walking->m_FrameCount / 2);
}

// The model's own record as bytes (raw flavour), for comparing two models.
std::string ModelBytes(LinkModel_Hybrid& model) {
  CRawStream stream;
  stream.OpenMemoryForWriting();
  model.SerializeRaw(stream);
  return stream.WrittenBytes();
}

struct PoseSnapshot {
  std::vector<float> residuals, rotations, origins;
  bool operator==(const PoseSnapshot&) const = default;
};

PoseSnapshot Poses(ZIdCapDataFile& file, size_t segments) {
  PoseSnapshot poses;
  for (int32_t f = 1; f <= file.m_FrameCount; ++f) {
    for (int32_t s = 0; s < static_cast<int32_t>(segments); ++s) {
      poses.residuals.push_back(file.GetSegmentResidual(f, s));
      if (poses.residuals.back() == -999999.0f) continue;
      const float* r = file.GetSegmentRotation(f, s);
      const float* o = file.GetSegmentPosition(f, s);
      poses.rotations.insert(poses.rotations.end(), r, r + 9);
      poses.origins.insert(poses.origins.end(), o, o + 3);
    }
  }
  return poses;
}

// Saved as .kwo and as .kwz, the workspace reopens with an equal model, the same assignment and
// the same poses. The road goes on with the workspace reopened from the .kwz file.
TEST_F(Road, WorkspaceReopensWithEqualModelAndPoses) {
  RoadWorkspace& w = *workspace_;
  const std::string model = ModelBytes(Model());
  const size_t segments = Model().segments.size();
  const PoseSnapshot poses = Poses(*w.Walking(), segments);
  for (const char* extension : {".kwo", ".kwz"}) {
    SCOPED_TRACE(extension);
    const std::string path = w.scratch.Path(std::string("road") + extension);
    ASSERT_TRUE(w.document->SaveWorkspaceFile(path)) << (w.ui.boxes.empty() ? "" : w.ui.boxes.back().text);
    model_ = nullptr;
    w.document->ClearWorkspace();
    ASSERT_TRUE(w.document->OnOpenDocument(path)) << (w.ui.boxes.empty() ? "" : w.ui.boxes.back().text);
    model_ = dynamic_cast<LinkModel_Hybrid*>(CWorkspaceModelList::FindModelByName(StandingPath(), g_pWorkspaceFileList->objectList));
    ASSERT_NE(model_, nullptr);
    const std::string after = ModelBytes(Model());
    EXPECT_TRUE(after == model);
    ZIdCapDataFile* walking = w.Walking();
    ASSERT_NE(walking, nullptr);
    EXPECT_EQ(walking->GetModelName(), Model().GetName());
    EXPECT_NE(w.Standing(), nullptr) << "the standing trial is the model's calibration file again";
    const PoseSnapshot again = Poses(*walking, segments);
    EXPECT_TRUE(again == poses);
  }
}

}  // namespace
}  // namespace road

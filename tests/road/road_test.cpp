// The road of a gait trial through the program, on the sample26 standing and walking trials:
// Model > Create > Hybrid Model from the standing trial, the seven-segment lower-body model
// defined and built, the walking trial opened and assigned to the model. Later steps of the road
// (angles, moments, events, metrics, graphs, reports, exports) are further tests of this suite.
#include "road_fixture.h"
#include "road_model.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include "commands/file_save_export/file_save_export_commands.h"
#include "commands/reports/print_report_command.h"
#include "core/number_text.h"
#include "core/raw_stream.h"
#include "data/motionfile/force_signals.h"
#include "models/core/force_signal_rows.h"
#include "models/core/model_results.h"
#include "pipeline/command_catalogue.h"
#include "commands/event_creation/event_creation_commands.h"
#include "commands/reports/print_report_command.h"
#include "pipeline/pipeline.h"
#include "reports/graphs/report_graph.h"
#include "reports/items/report_item_classes.h"
#include "workspace/document/document_globals.h"
#include "shape_recorder.h"
#include "view3d/scene/scene.h"
#include "view3d/scene/scene_workspace.h"
#include "view3d/scene/view_options.h"
#include "reports/graphs/graph2d.h"
#include "reports/page_view.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/object_list.h"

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
    // The walking markers low-pass filtered at 6 Hz before the model takes their derivatives.
    if (ZIdCapDataFile* walking = w.Walking()) filtered_ = FilterTargets(*walking, 6.0f);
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
  static bool filtered_;
};

RoadWorkspace* Road::workspace_ = nullptr;
LinkModel_Hybrid* Road::model_ = nullptr;
bool Road::defined_ = false;
bool Road::filtered_ = false;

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

// A three-component sample of a row at a 1-based frame (the frame's first sample for a row at the
// analog rate); missing when the row lacks it.
std::optional<Vec> SampleAt(const CRow* row, const ZIdCapDataFile& file, int32_t frame) {
  if (row == nullptr || row->componentsStored < 3) return std::nullopt;
  const size_t stride = static_cast<size_t>(row->componentsStored);
  const size_t samples = row->samples.size() / stride;
  const size_t step = samples >= static_cast<size_t>(file.m_FrameCount) * file.m_AnalogSamplesPerFrame && file.m_AnalogSamplesPerFrame > 1
                          ? file.m_AnalogSamplesPerFrame
                          : 1;
  const size_t i = static_cast<size_t>(frame - 1) * step;
  if (frame < 1 || i >= samples) return std::nullopt;
  const float* v = row->samples.data() + i * stride;
  if (v[0] == -999999.0f) return std::nullopt;
  return Vec{v[0], v[1], v[2]};
}

const CRow* Kinetic(const std::string& quantity, const std::string& segment) {
  return g_pDataTable->FindSignal(WalkingPath(), quantity, SignalTypes::KINETIC_KINEMATIC, true, segment);
}

// The walking trial's contacts: plate 1 under the right foot, plate 2 under the left one.
TEST_F(Road, PlatesGoToTheFootOnThemOverTheirContacts) {
  ZIdCapDataFile* walking = workspace_->Walking();
  ASSERT_NE(walking, nullptr);
  EXPECT_TRUE(filtered_);
  struct Expected {
    int32_t plate;
    const char* segment;
    int32_t first, last;
  };
  const Expected table[] = {{1, "RFT", 62, 201}, {2, "LFT", 180, 322}};
  ASSERT_EQ(walking->m_SegmentForceAssignments.size(), 2u);
  for (const Expected& row : table) {
    SCOPED_TRACE(row.segment);
    const CSegmentForceAssignment* found = nullptr;
    for (const CSegmentForceAssignment& a : walking->m_SegmentForceAssignments)
      if (a.platformNumber == row.plate && a.structureNumber == 0) found = &a;
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->segmentIndex, Model().FindSegmentIndex(row.segment));
    EXPECT_NEAR(found->firstFrame, row.first, 2);
    EXPECT_NEAR(found->lastFrame, row.last, 2);
  }
}

// Each plate's vertical force over its contact: two humps of 560-630 N (the left foot's first one
// is 566 N) about a valley of 380-420 N (the subject weighs about 510 N); the foot's proximal-end
// force mirrors it within 3 % of body weight in single support.
TEST_F(Road, GroundReactionsHaveTwoHumpsAndTheFootCarriesThem) {
  ZIdCapDataFile* walking = workspace_->Walking();
  ASSERT_NE(walking, nullptr);
  const LinkModel_Hybrid& model = Model();
  const int vertical = model.labAxialAxisIndex;
  const double sign = model.labAxialAxis[static_cast<size_t>(vertical)] < 0.0f ? -1.0 : 1.0;
  const double weight = kSubjectMass * 9.81;
  std::map<int32_t, const CSegmentForceAssignment*> byPlate;
  for (const CSegmentForceAssignment& a : walking->m_SegmentForceAssignments) byPlate[a.platformNumber] = &a;
  ASSERT_EQ(byPlate.size(), 2u);
  for (const auto& [plate, assignment] : byPlate) {
    SCOPED_TRACE(plate);
    const CRow* force = kw::models::PlatformRow(*g_pDataTable, *walking, ForcePlatformSignalName(plate), SignalTypes::FORCE, true);
    ASSERT_NE(force, nullptr);
    const int32_t first = assignment->firstFrame, last = assignment->lastFrame;
    std::vector<double> vz;
    for (int32_t f = first; f <= last; ++f) vz.push_back(sign * SampleAt(force, *walking, f).value_or(Vec{})[static_cast<size_t>(vertical)]);
    // The humps: the largest values of the first and the last 40 % of the contact; the valley:
    // the smallest value between them.
    const size_t n = vz.size(), split = n * 2 / 5;
    const auto firstPeak = std::max_element(vz.begin(), vz.begin() + split);
    const auto secondPeak = std::max_element(vz.end() - split, vz.end());
    const double valley = *std::min_element(firstPeak, secondPeak);
    EXPECT_GE(*firstPeak, 560.0);
    EXPECT_LE(*firstPeak, 630.0);
    EXPECT_GE(*secondPeak, 560.0);
    EXPECT_LE(*secondPeak, 630.0);
    EXPECT_GE(valley, 380.0);
    EXPECT_LE(valley, 420.0);

    // Single support: from the other foot's toe-off to its next heel strike, which comes one
    // cycle after its heel strike on its plate (the cycle from the two heel strikes, the double
    // support as long as the plates' overlap).
    const CSegmentForceAssignment* other = byPlate.at(plate == 1 ? 2 : 1);
    const bool leading = first < other->firstFrame;
    const CSegmentForceAssignment& lead = leading ? *assignment : *other;
    const CSegmentForceAssignment& trail = leading ? *other : *assignment;
    const int32_t halfCycle = trail.firstFrame - lead.firstFrame, overlap = lead.lastFrame - trail.firstFrame + 1;
    ASSERT_GT(halfCycle, 0);
    ASSERT_GT(overlap, 0);
    const int32_t singleFirst = leading ? lead.firstFrame + overlap : lead.lastFrame + 1;
    const int32_t singleLast = leading ? trail.firstFrame - 1 : lead.firstFrame + 2 * halfCycle - 1;
    const CRow* proximal = Kinetic("ProxEndForce", model.GetSegmentName(assignment->segmentIndex));
    ASSERT_NE(proximal, nullptr);
    int compared = 0;
    double worst = 0.0;
    for (int32_t f = singleFirst; f <= singleLast; ++f) {
      const auto grf = SampleAt(force, *walking, f);
      const auto joint = SampleAt(proximal, *walking, f);
      if (!grf || !joint) continue;
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::fabs((*joint)[static_cast<size_t>(c)] + (*grf)[static_cast<size_t>(c)]));
      ++compared;
    }
    EXPECT_GT(compared, (singleLast - singleFirst) * 9 / 10) << singleFirst << "-" << singleLast;
    EXPECT_LE(worst, 0.03 * weight);
  }
}

// The ankle's sagittal moment per kilogram peaks late in stance at 1.0-1.8 N m/kg and stays below
// 0.1 N m/kg in swing; the knee and hip moments exist wherever their chains have kinematics.
TEST_F(Road, AnkleKneeAndHipMomentsFollowTheStance) {
  ZIdCapDataFile* walking = workspace_->Walking();
  ASSERT_NE(walking, nullptr);
  LinkModel_Hybrid& model = Model();
  // The medio-lateral axis: the horizontal axis along which the pelvis travels least.
  const int vertical = model.labAxialAxisIndex;
  const CRow* pelvis = Kinetic("CGPos", "RPV");
  ASSERT_NE(pelvis, nullptr);
  std::optional<Vec> start, end;
  for (int32_t f = 1; f <= walking->m_FrameCount; ++f) {
    if (const auto p = SampleAt(pelvis, *walking, f)) {
      if (!start) start = p;
      end = p;
    }
  }
  ASSERT_TRUE(start && end);
  int ml = -1;
  for (int c = 0; c < 3; ++c) {
    if (c == vertical) continue;
    if (ml < 0 || std::fabs((*end)[c] - (*start)[c]) < std::fabs((*end)[ml] - (*start)[ml])) ml = c;
  }
  for (const CSegmentForceAssignment& contact : walking->m_SegmentForceAssignments) {
    const std::string foot = model.GetSegmentName(contact.segmentIndex);
    SCOPED_TRACE(foot);
    const CRow* ankle = Kinetic("ProxEndTorque", foot);
    ASSERT_NE(ankle, nullptr);
    double peak = 0.0, swing = 0.0;
    int32_t peakFrame = 0, swingFrames = 0;
    for (int32_t f = 1; f <= walking->m_FrameCount; ++f) {
      const auto m = SampleAt(ankle, *walking, f);
      if (!m) continue;
      const double perKg = std::fabs((*m)[static_cast<size_t>(ml)]) / kSubjectMass;
      if (f >= contact.firstFrame && f <= contact.lastFrame) {
        if (perKg > peak) peak = perKg, peakFrame = f;
      } else if (f < contact.firstFrame - 5 || f > contact.lastFrame + 5) {
        swing = std::max(swing, perKg);
        ++swingFrames;
      }
    }
    EXPECT_GE(peak, 1.0);
    EXPECT_LE(peak, 1.8);
    EXPECT_GT(peakFrame, (contact.firstFrame + contact.lastFrame) / 2) << "the peak comes late in stance";
    EXPECT_GT(swingFrames, 0);
    EXPECT_LT(swing, 0.1);
  }
  // Knee and hip: every frame whose chain members have poses two frames either side has both loads.
  for (const char* segment : {"RSK", "LSK", "RTH", "LTH"}) {
    SCOPED_TRACE(segment);
    const int32_t s = model.FindSegmentIndex(segment);
    ASSERT_GT(s, 0);
    const CRow* force = Kinetic("ProxEndForce", segment);
    const CRow* torque = Kinetic("ProxEndTorque", segment);
    ASSERT_NE(force, nullptr);
    ASSERT_NE(torque, nullptr);
    int defined = 0;
    for (int32_t f = 3; f <= walking->m_FrameCount - 2; ++f) {
      bool posed = true;
      for (int32_t k : model.kineticChains[static_cast<size_t>(s)])
        for (int32_t g = f - 2; g <= f + 2; ++g) posed = posed && walking->GetSegmentResidual(g, k) != -999999.0f;
      if (!posed) continue;
      EXPECT_TRUE(SampleAt(force, *walking, f).has_value()) << "frame " << f;
      EXPECT_TRUE(SampleAt(torque, *walking, f).has_value()) << "frame " << f;
      ++defined;
      if (HasFailure()) return;
    }
    EXPECT_GT(defined, walking->m_FrameCount / 2);
  }
}

// The 3D view of the walking trial: every posed segment's shape is drawn at its pose, the shank's
// pose stays with its markers as the subject walks, and the hip landmarks are drawn where the
// trial's landmark signals put them.
TEST_F(Road, TheViewDrawsTheSegmentsWhereTheyFollowTheMarkers) {
  ZIdCapDataFile* walking = workspace_->Walking();
  ASSERT_NE(walking, nullptr);
  AnimationScene view(walking);
  CViewOptions& options = view.options;
  options.Set(VIEW_OPTION_SEGMENT_GEOMETRY, true);
  options.Set(VIEW_OPTION_LANDMARKS, true);
  ASSERT_NE(view.scenery.ModelNamed(walking->GetModelName()), nullptr) << "the hybrid model draws through the view's seam";
  kw::view3d::Scene& scene = view.scene;

  const int32_t shank = Model().FindSegmentIndex("RSK");
  ASSERT_GT(shank, 0);
  // Frames where the shank is posed from all its markers.
  std::vector<const CRow*> markers;
  for (const std::string& name : Model().HybridSegmentAt(static_cast<size_t>(shank))->trackingTargetNames)
    markers.push_back(g_pDataTable->FindSignal(WalkingPath(), name, SignalTypes::TARGET, false, ""));
  const auto posed = [&](int32_t f) {
    if (walking->GetSegmentResidual(f, shank) == -999999.0f) return false;
    return std::all_of(markers.begin(), markers.end(), [f](const CRow* row) {
      return row != nullptr && row->GetValue(f, 0) != -999999.0f && row->GetValue(f, 3) >= 0.0f;
    });
  };
  int32_t first = 1;
  while (first <= walking->m_FrameCount && !posed(first)) ++first;
  int32_t second = first + 120;
  while (second <= walking->m_FrameCount && !posed(second)) ++second;
  ASSERT_LE(second, walking->m_FrameCount) << "two posed frames of the right shank";
  const CRow* hip = g_pDataTable->FindSignal(WalkingPath(), "R_HIP", SignalTypes::LANDMARK, false, "");
  ASSERT_NE(hip, nullptr);

  // The markers' mean in the shank's own axes (the rows of its rotation) at each frame.
  std::vector<Vec> shankAt, markersAt, markersInShank;
  for (const int32_t frame : {first, second}) {
    SCOPED_TRACE(frame);
    ShapeRecorder sink;
    scene.currentFrame = frame;
    scene.Render(sink, RenderMode::Normal, 800, 600);
    // Two passes (front and back faces) of each posed segment's shape, each at the segment's pose.
    int posedSegments = 0;
    for (int32_t s = 1; s < static_cast<int32_t>(Model().segments.size()); ++s) {
      if (walking->GetSegmentResidual(frame, s) == -999999.0f) continue;
      ++posedSegments;
      const float* p = walking->GetSegmentPosition(frame, s);
      const int at = static_cast<int>(std::count_if(sink.cylinders.begin(), sink.cylinders.end(), [p](const auto& c) {
        return std::abs(c[0] - p[0]) < 1e-3f && std::abs(c[1] - p[1]) < 1e-3f && std::abs(c[2] - p[2]) < 1e-3f;
      }));
      EXPECT_GE(at, 2) << Model().segments[static_cast<size_t>(s)]->GetName();
    }
    EXPECT_EQ(static_cast<int>(sink.cylinders.size()), 2 * posedSegments);
    const float* p = walking->GetSegmentPosition(frame, shank);
    shankAt.push_back({p[0], p[1], p[2]});
    Vec mean{0, 0, 0};
    for (const CRow* row : markers) mean = Add(mean, Vec{row->GetValue(frame, 0), row->GetValue(frame, 1), row->GetValue(frame, 2)});
    markersAt.push_back(Scale(mean, 1.0 / static_cast<double>(markers.size())));
    const float* r = walking->GetSegmentRotation(frame, shank);
    const Vec offset = Sub(markersAt.back(), shankAt.back());
    markersInShank.push_back({Dot({r[0], r[1], r[2]}, offset), Dot({r[3], r[4], r[5]}, offset), Dot({r[6], r[7], r[8]}, offset)});
    // The shank's origin lies within a segment length of its markers.
    EXPECT_LT(Norm(Sub(shankAt.back(), markersAt.back())), Model().segments[static_cast<size_t>(shank)]->segmentLength);
    // The hip landmark of the frame is drawn at its signal's position.
    if (hip->GetValue(frame, 0) != -999999.0f) {
      const Vec expected{hip->GetValue(frame, 0), hip->GetValue(frame, 1), hip->GetValue(frame, 2)};
      EXPECT_TRUE(std::any_of(sink.placed.begin(), sink.placed.end(), [&](const auto& c) {
        return Norm(Sub(Vec{c[0], c[1], c[2]}, expected)) < 1e-3;
      }));
    }
  }
  // Between the two frames the markers move, and the shank with them: they keep their place in its axes.
  EXPECT_GT(Norm(Sub(markersAt[1], markersAt[0])), 0.05);
  EXPECT_LT(Norm(Sub(markersInShank[1], markersInShank[0])), 0.015)
      << markersInShank[0][0] << " " << markersInShank[0][1] << " " << markersInShank[0][2] << " / "
      << markersInShank[1][0] << " " << markersInShank[1][1] << " " << markersInShank[1][2];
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

// The report of the walking trial: right heel strikes found from the heel marker, a graph of the
// heel's height over the heel-strike cycles with its mean and band, stored with the workspace and
// in a report template that rebuilds the curves when it is opened again.
TEST_F(Road, HeelStrikeCycleGraphInTheWorkspaceAndAReportTemplate) {
  RoadWorkspace& w = *workspace_;
  kw::reports::items::LinkAllReportItemClasses();
  kw::events::AddEventCreationCommandFactories();
  kw::commands::reports::RegisterReportCommandFactories();
  CCommandCatalogue catalogue;
  RegisterAllCommands(catalogue);
  const int32_t savedMode = g_ApplicationMode;
  g_ApplicationMode = kModeReport;
  auto run = [](const std::string& text) {
    CPipeline pipeline;
    pipeline.LoadScriptText(text);
    CProcessingLog log;
    pipeline.Run(nullptr, log, false, false);
    std::string shown;
    for (const CProcessingLogEntry& entry : log.entries) shown += entry.text + "\n";
    return shown;
  };
  g_pWorkspaceFileList->SetSelection(WalkingPath(), false);
  std::string shown = run(
      "Event_Minimum\n/RESULT_EVENT_NAME=RHS\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL\n/SELECT_Z=TRUE\n"
      "/FRAME_WINDOW=60\n;\n");
  const CRow* strikes = g_pDataTable->FindSignal(WalkingPath(), "RHS", SignalTypes::EVENT_LABEL, false, "");
  ASSERT_NE(strikes, nullptr) << shown;
  ASSERT_GE(strikes->samples.size(), 2u) << shown;
  shown = run(
      "Make_Line_Graph\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n/X_DATA_TYPE=FRAME_NUMBERS\n"
      "/X_DATA_NAME=TIME\n/Y_DATA_TYPE=TARGET\n/Y_DATA_NAME=R_HEEL\n/Y_DATA_COMPONENT=Z\n/USE_EVENT_RANGE=TRUE\n"
      "/START_EVENT_LABEL=RHS\n/END_EVENT_LABEL=RHS\n/GRAPH_MEAN=TRUE\n/GRAPH_STDDEV=TRUE\n;\n");
  auto graphOnPage = []() -> ReportGraph2D* {
    for (int32_t i = 0; i < g_pObjList->GetSize(); ++i) {
      if (auto* graph = dynamic_cast<ReportGraph2D*>(g_pObjList->GetAt(i))) return graph;
    }
    return nullptr;
  };
  ReportGraph2D* graph = graphOnPage();
  ASSERT_NE(graph, nullptr) << shown;
  const size_t cycles = strikes->samples.size() - 1;
  // The cycles of the walking trial (the standing trial, which has no strikes, keeps an empty curve).
  auto walkingCycles = [](const ReportGraph2D& g) {
    size_t count = 0;
    for (const GraphTemplate& trace : g.traces) {
      if (trace.y.fileName == WalkingPath() && trace.lastFrame > trace.firstFrame + 100) ++count;
    }
    return count;
  };
  EXPECT_EQ(walkingCycles(*graph), cycles) << shown;
  ASSERT_TRUE(graph->templates[0].meanY);
  EXPECT_EQ(graph->templates[0].meanY->GetFrameCount(), 101);

  const std::string kwz = w.scratch.Path("report road.kwz");
  ASSERT_TRUE(w.document->SaveWorkspaceFile(kwz));
  const std::string rgt = w.scratch.Path("walk report.rgt");
  ASSERT_TRUE(w.document->SaveReportTemplate(rgt));
  model_ = nullptr;
  w.document->ClearWorkspace();
  ASSERT_TRUE(w.document->OnOpenDocument(kwz)) << (w.ui.boxes.empty() ? "" : w.ui.boxes.back().text);
  model_ = dynamic_cast<LinkModel_Hybrid*>(
      CWorkspaceModelList::FindModelByName(StandingPath(), g_pWorkspaceFileList->objectList));
  graph = graphOnPage();
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(walkingCycles(*graph), cycles);
  ASSERT_TRUE(graph->templates[0].meanY);
  // The template replaces the report's graphs and builds their curves from the open trial.
  ASSERT_TRUE(w.document->ReadReportTemplate(rgt, 0, false));
  graph = graphOnPage();
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->templates.size(), 1u);
  EXPECT_EQ(walkingCycles(*graph), cycles);
  ASSERT_TRUE(graph->templates[0].meanY);
  // The report pages of the later cases hold only their own graphs.
  while (ReportGraph2D* left = graphOnPage()) g_pObjList->RemoveAndDelete(left);
  g_ApplicationMode = savedMode;
}

// The report page: a graph of the walking trial's heel height, exported by Export_Graph as SVG
// and rasterised by rsvg-convert, with the curve's colour inside the plot.
TEST_F(Road, ReportPageExportsAsSvg) {
  const CRow* heel = g_pDataTable->FindSignal(WalkingPath(), "R_HEEL", SignalTypes::TARGET, false, "");
  if (heel == nullptr) GTEST_SKIP() << "the walking trial has no R_HEEL";
  const int32_t savedMode = g_ApplicationMode;
  g_ApplicationMode = kModeReport;
  auto graph = std::make_unique<Graph2D>();
  graph->kind = kModeReport;
  graph->page = 9;  // a page of its own: the cycle graph of the test before stays on page 1
  std::string x = "TIME";
  std::string y = "R_HEEL";
  graph->AddTrace(WalkingPath(), x, SignalTypes::FRAME_NUMBERS, 0, "", 0, WalkingPath(), y, SignalTypes::TARGET, 0, "",
                  2, 1, heel->GetFrameCount(), true);
  graph->traces[0].lineColor = 0x00FF0000;  // blue
  Graph2D* added = graph.get();
  g_pObjList->Add(std::move(graph));
  {
    kw::reports::CInteractiveGraphView view;
    view.InitializeAsGraphView();
    view.RecalcPageLayout();
    kw::commands::reports::RegisterReportCommandFactories();
    CCommandCatalogue catalogue;
    RegisterAllCommands(catalogue);
    const std::string svg = workspace_->scratch.Path("report page.svg");
    CPipeline pipeline;
    pipeline.LoadScriptText("Export_Graph\n/PAGE_NUMBER=9\n/EXPORT_FILENAME=" + svg + "\n;\n");
    CProcessingLog log;
    pipeline.Run(nullptr, log, false, false);
    std::string shown;
    for (const CProcessingLogEntry& entry : log.entries) shown += entry.text + "\n";
    EXPECT_NE(shown.find("\tExported File : " + svg), std::string::npos) << shown;
    view.currentPage = 9;
    view.PrepareLayoutAtZoom(100);
    const Graph2D::PlotGeometry g = added->ComputePlotGeometry(100);
    EXPECT_TRUE(SvgPageShowsColourInBox(svg, workspace_->scratch.Path("report page.png"),
                                        {added->rect.left + g.plotLeft, -(added->rect.top + g.plotTop),
                                         added->rect.left + g.plotRight, -(added->rect.top + g.plotBottom)},
                                        2))
        << "no curve colour inside the plot of " << svg;
  }
  g_pObjList->RemoveAndDelete(added);
  g_ApplicationMode = savedMode;
}

}  // namespace
}  // namespace road

// The Helen Hayes and Coda segment kinds on hand-made standing trials: the lower-body set and its
// names, the hip regression, the chord geometry of the generic thighs and shanks, the knee
// alignment devices, the calibration's refusals, the Coda pelvis's frame and hips, the subject
// data a deleted pelvis leaves, and the records of both kinds in both flavours.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "core/strings.h"
#include "hybrid_test_support.h"
#include "models/gait_subject.h"
#include "models/core/frame_targets.h"
#include "models/core/gait_geometry.h"
#include "models/hybrid/segment_hh.h"
#include "models/hybrid/segment_kinds.h"
#include "models/hybrid/segment_ksx.h"
#include "numerics/missing_value.h"

namespace {

using hybridtest::Point;
using kw::numerics::kMissing;
using Markers = std::map<std::string, Point>;
namespace gait = kw::models::gait;

// A subject standing at the origin facing +y, z up, its right side at +x (metres).
Markers Standing() { return gaitsubject::StandingMarkers(); }

// The same subject with knee alignment devices centred 2 cm outside the knee markers (arm 0.1).
Markers StandingWithKad() {
  // The device's three markers lie 0.1 from its centre along perpendicular directions, with KAX
  // pointing outwards on both sides. The centre is at x = 0.16, 2 cm beyond the knee marker's
  // 0.14.
  Markers m = Standing();
  for (bool right : {true, false}) {
    const float s = right ? 1.0f : -1.0f;
    const Point o{s * 0.16f, -0.01f, 0.50f};
    const std::string side = right ? "R" : "L";
    // The left device is not a plain mirror image of the right: it is also turned a quarter turn
    // about x, so KAD1 points up on the left and back on the right. The knee must come out the
    // same way for both.
    m[side + "KAD1"] = right ? Point{o[0], o[1] - 0.1f, o[2]} : Point{o[0], o[1], o[2] + 0.1f};
    m[side + "KAD2"] = right ? Point{o[0], o[1], o[2] + 0.1f} : Point{o[0], o[1] + 0.1f, o[2]};
    m[side + "KAX"] = {o[0] + s * 0.1f, o[1], o[2]};
  }
  return m;
}

Point Sub(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
// The factors are widened to double before they are multiplied, because some results are compared
// to within 1e-6.
double Dot(const Point& a, const Point& b) { return double(a[0]) * b[0] + double(a[1]) * b[1] + double(a[2]) * b[2]; }
double Norm(const Point& a) { return std::sqrt(Dot(a, a)); }
Point Cross(const Point& a, const Point& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Owns the workspace and one model at a time, which the helpers below read. The tests differ in
// the markers they pass to NewModel and the segments they add afterwards.
class HelenHayes : public ::testing::Test {
 protected:
  // A model calibrated from a standing trial of the markers (one frame).
  LinkModel_Hybrid& NewModel(const Markers& markers) {
    // Kept in a member because the tests read the positions back later and the argument is often a
    // temporary, as in NewModel(Standing()).
    markers_ = markers;
    hybridtest::Trial trial;
    // The counter gives each trial of a test its own path: hh1.c3d, hh2.c3d and so on.
    trial.path = "/trials/hh" + std::to_string(++count_) + ".c3d";
    trial.frames = 1;
    for (const auto& [name, p] : markers_) trial.labels.push_back(name);
    // The labels come from the same map, so at() finds every name it is asked for. The frame
    // number is ignored: the subject stands still.
    ZIdCapDataFile* standing = workspace.Add(trial, [this](const std::string& n, int32_t) { return markers_.at(n); }, true);
    // Replaces and destroys the model of an earlier call. References and segment pointers taken
    // from that one must not be used after a second NewModel in the same test.
    model = std::make_unique<LinkModel_Hybrid>(g_pDataTable);
    model->SetName(standing->GetFileName());
    model->calibrationFilePath = standing->GetFileName();
    standing->SetModelName(model->GetName());
    CProcessingLog log;
    // The mass has to be there before segments are added, since a pelvis without one refuses to
    // calibrate.
    EXPECT_TRUE(kw::models::SetModelMetric(*model, "Mass", "70", log));
    model->CalibrateFromStaticTrial(standing, 0);
    return *model;
  }
  // Reports a landmark that is not there as a failure and returns missing values, so the
  // comparisons that follow fail too instead of ending the run on a null pointer.
  Point Landmark(const std::string& name) {
    const CLandmarkItem* landmark = model->FindLandmark(name);
    EXPECT_NE(landmark, nullptr) << name;
    return landmark != nullptr ? landmark->location : Point{kMissing, kMissing, kMissing};
  }
  CSegment_Base* Segment(const std::string& name) { return model->FindBodySegment(name); }
  // The value an item evaluates to, where Expression gives its text: an item may hold the name of
  // another item and still have a number here.
  double Metric(const std::string& name) { return model->modelMetrics.EvaluateItemValue(name); }
  std::string Expression(const std::string& name) { return model->modelMetrics.GetItemExpression(name); }

  // Declared before the model, so it is destroyed after it.
  hybridtest::Workspace workspace;
  std::unique_ptr<LinkModel_Hybrid> model;
  Markers markers_;
  int count_ = 0;
};

// The regression in the standard pelvis frame (x right, y forward, z up) by hand.
Point HandHip(double asis, double legs, double markerRadius, bool right) {
  // Both angles are in radians, about 28.4 and 18 degrees.
  const double theta = 0.4956735, beta = 0.3141593;
  // For the standing subject the legs sum to about 1.7493, so ap is about 0.0641, c about 0.0853
  // and p about -0.0766. With an ASIS distance of 0.24 the right hip's x is then 0.12 - 0.0853 *
  // 0.4756, about 0.0794.
  const double ap = 0.0644 * legs - 0.04856, c = 0.0575 * legs - 0.0153, p = -ap - markerRadius;
  const double x = asis / 2.0 - c * std::sin(theta);
  return {static_cast<float>(right ? x : -x), static_cast<float>(c * std::cos(theta) * std::sin(beta) + p * std::cos(beta)),
          static_cast<float>(p * std::sin(beta) - c * std::cos(theta) * std::cos(beta))};
}

TEST_F(HelenHayes, TheLowerBodySetBuildsAroundItsPelvis) {
  LinkModel_Hybrid& m = NewModel(Standing());
  // One call under the set's name adds all seven segments and returns the pelvis. The other
  // segments are looked up by name.
  auto* pelvis = dynamic_cast<CSegment_HH*>(kw::models::AddHybridSegment(m, kKindHelenHayes, "hh pelvis and lower body"));
  ASSERT_NE(pelvis, nullptr);
  EXPECT_EQ(pelvis->GetName(), "RPV");
  EXPECT_EQ(pelvis->nameSuffix, "");
  std::vector<std::string> names;
  // Starts at 1 to skip the model's first segment, which is not part of the set.
  for (size_t i = 1; i < m.segments.size(); ++i) names.push_back(m.segments[i]->GetName());
  EXPECT_EQ(names, (std::vector<std::string>{"RPV", "RTH", "LTH", "RSK", "LSK", "RFT", "LFT"}));
  for (const std::string& name : names) EXPECT_EQ(Segment(name)->isBuilt, 1) << name;
  EXPECT_EQ(dynamic_cast<CSegment_KSX*>(Segment("RTH")) != nullptr, true);

  // Measured values in the calculated metrics; the hips in the pelvis frame from the regression.
  const Markers& k = markers_;
  const double asis = Norm(Sub(k.at("RASI"), k.at("LASI")));
  const double legs = Norm(Sub(k.at("RANK"), k.at("RASI"))) + Norm(Sub(k.at("LANK"), k.at("LASI")));
  EXPECT_NEAR(Metric("HH_Calculated_Asis_Distance"), asis, 1e-6);
  // Only the sum enters the regression, so only the sum is checked, with the tolerance doubled for
  // its two terms.
  EXPECT_NEAR(Metric("HH_Right_Leg_Length") + Metric("HH_Left_Leg_Length"), legs, 2e-6);
  EXPECT_NEAR(Metric("HH_AP_Distance"), 0.0644 * legs - 0.04856, 1e-6);
  gait::Pose pose{pelvis->currentRotation, pelvis->currentOrigin};
  for (bool right : {true, false}) {
    // Landmarks are stored in lab coordinates, while the hand calculation is in the pelvis frame,
    // so they are taken into the pelvis's pose first.
    const Point local = gait::ToLocal(pose, Landmark(right ? "HH_RIGHT_HIP" : "HH_LEFT_HIP"));
    // 0.0125 is the marker radius the set starts with, as the Marker_Radius_2 expression further
    // down shows.
    const Point hand = HandHip(asis, legs, 0.0125, right);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(local[c], hand[c], 2e-6) << right << c;
  }
  // Half the distance between the hip centres, about 0.0794 here. The thigh must take its proximal
  // radius from this metric.
  const double hipRadius = Norm(Sub(Landmark("HH_RIGHT_HIP"), Landmark("HH_LEFT_HIP"))) / 2.0;
  EXPECT_NEAR(Metric("HH_RTH_Proximal_Radius"), hipRadius, 1e-6);
  EXPECT_NEAR(Segment("RTH")->proximalRadius, hipRadius, 1e-6);

  // Knees and ankles half a width from their markers, with a right angle at the centre, in the
  // plane of the proximal centre, the marker and the wand.
  struct Chord {
    const char* centre;
    const char* proximal;
    const char* marker;
    const char* wand;
    // Left and right widths differ by a millimetre, so half widths differ by 0.0005, far above the
    // tolerance of 1e-5: a swapped side fails.
    double width;
  } chords[] = {{"HH_RIGHT_KNEE", "HH_RIGHT_HIP", "RKNE", "RTHI", 0.087}, {"HH_LEFT_KNEE", "HH_LEFT_HIP", "LKNE", "LTHI", 0.086},
                {"HH_RIGHT_ANKLE", "HH_RIGHT_KNEE", "RANK", "RTIB", 0.057}, {"HH_LEFT_ANKLE", "HH_LEFT_KNEE", "LANK", "LTIB", 0.056}};
  for (const Chord& chord : chords) {
    const Point centre = Landmark(chord.centre), proximal = Landmark(chord.proximal);
    const Point toMarker = Sub(k.at(chord.marker), centre), toProximal = Sub(proximal, centre);
    EXPECT_NEAR(Norm(toMarker), chord.width / 2.0, 1e-5) << chord.centre;
    // The right angle puts the centre on the circle that has the line from proximal centre to
    // marker as its diameter. Together with the half width this fixes the centre within the plane,
    // up to the side the wand decides.
    EXPECT_NEAR(Dot(toMarker, toProximal) / (Norm(toMarker) * Norm(toProximal)), 0.0, 1e-4) << chord.centre;
    // Normal of the plane through the proximal centre, the marker and the wand. The marker lies in
    // that plane, so a line from it at right angles to the normal keeps the centre in the plane as
    // well.
    const Point normal = Cross(Sub(k.at(chord.marker), proximal), Sub(k.at(chord.wand), proximal));
    EXPECT_NEAR(Dot(toMarker, normal) / (Norm(normal) * Norm(toMarker)), 0.0, 1e-4) << chord.centre;
  }

  // A pelvis poses from its markers whether calibrated or not; a static one keeps its pose.
  std::vector<TargetDataV2> frame;
  for (const char* name : {"RASI", "LASI", "SACR"}) {
    TargetDataV2 target;
    target.SetName(name);
    target.valid = 1;
    // The whole pelvis is moved 0.1 in x, so a pose taken from the frame can be told from the
    // calibrated one.
    target.x = k.at(name)[0] + 0.1f;
    target.y = k.at(name)[1];
    target.z = k.at(name)[2];
    frame.push_back(target);
  }
  pelvis->isBuilt = 0;
  float rotation[9], origin[3];
  EXPECT_LT(pelvis->ComputeSegmentPose(frame, rotation, origin), 1e-5f);
  EXPECT_NEAR(origin[0], pelvis->currentOrigin[0] + 0.1f, 1e-5f);
  pelvis->useFixedPose = true;
  // With a fixed pose an empty frame is no failure: the residual is 0 and the origin is the
  // calibrated one, without the 0.1 shift.
  EXPECT_EQ(pelvis->ComputeSegmentPose({}, rotation, origin), 0.0f);
  EXPECT_EQ(origin[0], pelvis->currentOrigin[0]);

  // A second set takes the suffix _2 for its pelvis, metrics and landmarks.
  auto* second = dynamic_cast<CSegment_HH*>(kw::models::AddHybridSegment(m, kKindHelenHayes, kHelenHayesSetName));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetName(), "RPV_2");
  EXPECT_EQ(second->nameSuffix, "_2");
  // The suffix has to appear inside the expression as well, or the second pelvis would follow the
  // first one's measurement.
  EXPECT_EQ(Expression("HH_Asis_Distance_2"), "HH_Calculated_Asis_Distance_2");
  EXPECT_EQ(Expression("Marker_Radius_2"), "0.0125");
  EXPECT_NE(Segment("RTH_2"), nullptr);
  EXPECT_EQ(m.FindLandmark("HH_RIGHT_KNEE_2")->segmentName, "RTH_2");
  EXPECT_EQ(Segment("RPV_2")->isBuilt, 1);
  EXPECT_NEAR(Metric("HH_Right_Leg_Length_2"), Metric("HH_Right_Leg_Length"), 1e-6) << "its own feet";
}

TEST_F(HelenHayes, KneeAlignmentDevicesGiveTheKneesMedialToTheirCentres) {
  LinkModel_Hybrid& m = NewModel(StandingWithKad());
  ASSERT_NE(kw::models::AddHybridSegment(m, kKindHelenHayes, kHelenHayesKadSetName), nullptr);
  for (const char* name : {"RKAD", "LKAD"}) {
    auto* device = dynamic_cast<CSegment_HH*>(Segment(name));
    ASSERT_NE(device, nullptr) << name;
    EXPECT_EQ(device->kinematicOnly, 1);
    // The device only carries a frame, so its mass is a token value instead of a share of the
    // body's.
    EXPECT_FLOAT_EQ(device->mass, 0.0001f);
    EXPECT_EQ(device->isBuilt, 1) << name;
    EXPECT_TRUE(device->trackingTargetNames.empty());
  }
  // The item holds a marker's name, not a number. The leading apostrophe belongs to the
  // expression; the landmark made from it is called plain RKNE.
  EXPECT_EQ(Expression("RKNE_MARKER_FROM_KAD"), "'RKNE");
  EXPECT_EQ(Expression("LKNE_MARKER_FROM_KAD"), "'LKNE");
  // The device centre less half the knee width and the marker radius along its axis.
  for (bool right : {true, false}) {
    const float s = right ? 1.0f : -1.0f;
    // Right: 0.0435 + 0.0125 = 0.056, so the knee is at x = 0.16 - 0.056 = 0.104. Left: 0.043 +
    // 0.0125 = 0.0555, so it is at -0.1045.
    const double inset = (right ? 0.087 : 0.086) / 2.0 + 0.0125;
    const Point knee = Landmark(right ? "HH_RIGHT_KNEE_FROM_KAD" : "HH_LEFT_KNEE_FROM_KAD");
    EXPECT_NEAR(knee[0], s * (0.16 - inset), 1e-5) << right;
    EXPECT_NEAR(knee[1], -0.01, 1e-5);
    EXPECT_NEAR(knee[2], 0.50, 1e-5);
    const CLandmarkItem* joint = m.FindLandmark(right ? "HH_RIGHT_KNEE_FROM_KAD" : "HH_LEFT_KNEE_FROM_KAD");
    // The inset is a length, so the offset must not be read as a fraction of the device's size.
    EXPECT_FALSE(joint->usePercentage);
    EXPECT_TRUE(joint->calibrationOnly);
    // The thigh ends there.
    const CSegment_Base* thigh = Segment(right ? "RTH" : "LTH");
    EXPECT_EQ(thigh->isBuilt, 1);
    // The thigh's end is compared by distance, so an error in one direction cannot hide behind the
    // other two.
    EXPECT_NEAR(Norm(Sub(thigh->distalEndPosition, knee)), 0.0, 1e-4);
  }
  // The virtual knee marker sits at the device centre; a new name moves it.
  EXPECT_NEAR(m.FindLandmark("RKNE")->location[0], 0.16f, 1e-5f);
  model->modelMetrics.SetItemText("", m.GetName(), "RKNE_MARKER_FROM_KAD", "'RKNEE");
  CProcessingLog log;
  EXPECT_TRUE(dynamic_cast<CSegment_HH*>(Segment("RKAD"))->Calibrate(m, log));
  EXPECT_EQ(m.FindLandmark("RKNE"), nullptr) << "renamed, not left behind";
  ASSERT_NE(m.FindLandmark("RKNEE"), nullptr);

  // A device whose ML direction is flipped still puts the knee medially.
  auto* device = dynamic_cast<CSegment_HH*>(Segment("RKAD"));
  // The direction turns the device's axis round, so an inset applied without regard to it would
  // land outside the centre, at 0.216 instead of 0.104.
  device->mlDirection = {-1.0f, 0.0f, 0.0f};
  EXPECT_TRUE(device->Calibrate(m, log));
  model->BuildModel(log);
  EXPECT_NEAR(Landmark("HH_RIGHT_KNEE_FROM_KAD")[0], 0.16 - 0.087 / 2.0 - 0.0125, 1e-5);
}

TEST_F(HelenHayes, APelvisThatCannotCalibrateSaysWhy) {
  struct Case {
    const char* what;
    const char* dropped;  // marker left out of the trial
    const char* metric;   // subject data set before the calibration
    const char* value;
    const char* expected;
    // Whether Calibrate accepts the pelvis. Missing leg lengths only give a warning, while the
    // other cases refuse.
    bool calibrated;
  } cases[] = {
      {"no sacrum marker", "SACR", nullptr, nullptr, "Sacrum marker is needed", false},
      {"a typo in the AP distance", nullptr, "HH_AP_Distance", "HH_AP_Distanse", "HH_AP_Distance gives no value", false},
      {"a typo in a leg length", nullptr, "HH_Left_Leg_Length", "LegLenth", "HH_Left_Leg_Length gives no value", false},
      {"no feet and no AP distance", nullptr, nullptr, nullptr, "Leg lengths and/or AP Distance are not defined", true},
      {"no mass", nullptr, nullptr, nullptr, "requires a mass", false},
  };
  for (const Case& c : cases) {
    Markers markers = Standing();
    if (c.dropped != nullptr) markers.erase(c.dropped);
    LinkModel_Hybrid& m = NewModel(markers);
    // Adds the pelvis alone, without thighs, shanks or feet. There are then no leg lengths to
    // measure, even though the ankle markers are in the trial.
    auto* pelvis = dynamic_cast<CSegment_HH*>(kw::models::AddHybridSegment(m, kKindHelenHayes, "RPV"));
    ASSERT_NE(pelvis, nullptr);
    // Set after the pelvis is added and before it is calibrated again, so the typo is what that
    // calibration finds.
    if (c.metric != nullptr) m.modelMetrics.SetItemText("", m.GetName(), c.metric, c.value);
    // Both the expression and the number are cleared, so neither can supply a mass.
    if (std::string(c.what) == "no mass") pelvis->massExpression = "0", pelvis->mass = 0.0f;
    CProcessingLog log;
    EXPECT_EQ(pelvis->Calibrate(m, log), c.calibrated) << c.what;
    EXPECT_EQ(pelvis->isBuilt, c.calibrated ? 1 : 0) << c.what;
    // The expected words may be in one of several entries, so all of them are joined before the
    // search.
    std::string text;
    for (const CProcessingLogEntry& entry : log.entries) text += entry.text + "\n";
    EXPECT_NE(text.find(c.expected), std::string::npos) << c.what << ":\n" << text;
  }
  // Without feet the hip offset is -0.0153 and the AP distance 0.
  const CSegment_HH& pelvis = *dynamic_cast<CSegment_HH*>(Segment("RPV"));
  const double c = -0.0153, theta = 0.4956735;
  EXPECT_NEAR(pelvis.rightHip[0], 0.12 - c * std::sin(theta), 1e-6);
}

TEST_F(HelenHayes, DeletingAPelvisRemovesOrReleasesItsSubjectData) {
  for (bool remove : {true, false}) {
    LinkModel_Hybrid& m = NewModel(Standing());
    ASSERT_NE(kw::models::AddHybridSegment(m, kKindHelenHayes, kHelenHayesSetName), nullptr);
    // Must be set before the erase, because the pelvis handles its subject data as it is
    // destroyed.
    dynamic_cast<CSegment_HH*>(Segment("RPV"))->removeSubjectDataOnDelete = remove;
    // The list owns its segments, so erasing the entry destroys the pelvis.
    m.segments.erase(m.segments.begin() + m.FindSegmentIndex("RPV"));
    const int marker = m.modelMetrics.FindItem("Marker_Radius");
    const int calculated = m.modelMetrics.FindItem("HH_Calculated_Asis_Distance");
    EXPECT_GE(m.modelMetrics.FindItem("RTH_Proximal_Radius"), 0) << "the thigh keeps its metric";
    if (remove) {
      EXPECT_LT(marker, 0);
      EXPECT_LT(calculated, 0);
      continue;
    }
    ASSERT_GE(marker, 0);
    ASSERT_GE(calculated, 0);
    // Released items stay in the model but are unlocked. The marker radius, which the user enters,
    // may then be renamed, while the calculated distance may not.
    EXPECT_FALSE(m.modelMetrics.items[static_cast<size_t>(marker)].locked);
    EXPECT_TRUE(m.modelMetrics.items[static_cast<size_t>(marker)].renamable);
    EXPECT_FALSE(m.modelMetrics.items[static_cast<size_t>(calculated)].renamable);
  }
}

TEST_F(HelenHayes, TheCodaPelvisPlacesItsHipsFromTheAsisDistance) {
  // The ASIS markers lie along x at the same height as the sacrum, so the pelvis frame is exactly
  // the lab's, with its origin at (0, 0, 1).
  const Markers markers = {{"RASI", {0.125f, 0.0f, 1.0f}}, {"LASI", {-0.125f, 0.0f, 1.0f}}, {"SACR", {0.0f, -0.16f, 1.0f}}};
  LinkModel_Hybrid& m = NewModel(markers);
  auto* pelvis = dynamic_cast<CSegment_Coda*>(kw::models::AddHybridSegment(m, kKindCoda, "RPV"));
  ASSERT_NE(pelvis, nullptr);
  CProcessingLog log;
  m.BuildModel(log);
  ASSERT_EQ(pelvis->isBuilt, 1);
  EXPECT_EQ(pelvis->trackingTargetNames, (std::vector<std::string>{"RASI", "LASI", "SACR"})) << "the sacrum once";
  EXPECT_EQ(pelvis->currentRotation, (std::array<float, 9>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
  EXPECT_EQ(Expression("ASIS_Distance_Calculated"), "0.250000");
  EXPECT_EQ(Expression("RPV_Depth"), "0.160000");
  // Half of the ASIS distance of 0.25, and below it half of the depth of 0.16. The distal end is
  // one length down: 1.0 - 0.125 = 0.875.
  EXPECT_FLOAT_EQ(pelvis->segmentLength, 0.125f);
  EXPECT_FLOAT_EQ(pelvis->segmentDepth, 0.08f);
  EXPECT_NEAR(pelvis->distalEndPosition[2], 0.875f, 1e-6f);
  // The scale is the ASIS distance in use. With 0.25 the right hip is at (0.09, -0.0475, 0.925);
  // with 0.3 it is at x = 0.108 and z = 0.91.
  const auto hipsAre = [&](double scale, const char* what) {
    const Point right = Landmark("RIGHT_HIP"), left = Landmark("LEFT_HIP");
    EXPECT_NEAR(right[0], 0.36 * scale, 1e-5) << what;
    EXPECT_NEAR(left[0], -0.36 * scale, 1e-5) << what;
    EXPECT_NEAR(right[1], -0.19 * scale, 1e-5) << what;
    EXPECT_NEAR(right[2], 1.0 - 0.3 * scale, 1e-5) << what;
  };
  hipsAre(0.25, "measured");
  // A flipped ML direction keeps the right hip on the right.
  pelvis->mlDirection = {-1.0f, 0.0f, 0.0f};
  m.BuildModel(log);
  EXPECT_EQ(Expression("RPV_ML_Direction"), "-1.000000");
  EXPECT_EQ(pelvis->currentRotation[0], -1.0f);
  // The x axis now points to the subject's left, but the hip's offset also carries the direction
  // as a factor. The two signs cancel: 0.36 * 0.25 * -1 along an axis of -1 is again 0.09.
  hipsAre(0.25, "flipped");
  pelvis->mlDirection = {1.0f, 0.0f, 0.0f};
  // The user's distance wins over the measured one.
  m.modelMetrics.SetItemText("", m.GetName(), "ASIS_Distance", "0.3");
  m.BuildModel(log);
  // The measurement is still recorded next to the user's value. Only the item the hips are
  // computed from has changed.
  EXPECT_EQ(Expression("ASIS_Distance_Calculated"), "0.250000");
  EXPECT_FLOAT_EQ(pelvis->proximalRadius, 0.15f);
  hipsAre(0.3, "the user's distance");
  // A second pelvis keeps its own items.
  auto* second = dynamic_cast<CSegment_Coda*>(kw::models::AddHybridSegment(m, kKindCoda, "RPV_2"));
  m.BuildModel(log);
  EXPECT_EQ(second->isBuilt, 1);
  // All names in the expression carry the second pelvis's own suffix, so a change to the first
  // one's distance or direction does not move these hips.
  EXPECT_EQ(m.FindLandmark("RIGHT_HIP_2")->offsetExpressions[0], "0.36*ASIS_Distance_2*RPV_2_ML_Direction");
  EXPECT_EQ(Expression("ASIS_Distance_2"), "ASIS_Distance_Calculated_2");

  // Coinciding ASIS markers define no frame.
  LinkModel_Hybrid& flat = NewModel({{"RASI", {0.0f, 0.0f, 1.0f}}, {"LASI", {0.0f, 0.0f, 1.0f}}, {"SACR", {0.0f, -0.16f, 1.0f}}});
  auto* degenerate = dynamic_cast<CSegment_Coda*>(kw::models::AddHybridSegment(flat, kKindCoda, "RPV"));
  CProcessingLog refused;
  EXPECT_FALSE(degenerate->Calibrate(flat, refused));
  ASSERT_FALSE(refused.entries.empty());
  // The reason is looked for in the last entry, so the refusal has to be the final thing logged.
  EXPECT_NE(refused.entries.back().text.find("define no frame"), std::string::npos);
}

TEST_F(HelenHayes, BothKindsReadBackFromTheirRecordsInBothFlavours) {
  // The alignment device set and a Coda pelvis in one model cover both kinds in a single record.
  LinkModel_Hybrid& m = NewModel(StandingWithKad());
  ASSERT_NE(kw::models::AddHybridSegment(m, kKindHelenHayes, kHelenHayesKadSetName), nullptr);
  // The suffix leaves the name RPV to the Helen Hayes pelvis, and its survival is checked at the
  // end.
  ASSERT_NE(kw::models::AddHybridSegment(m, kKindCoda, "RPV_9"), nullptr);
  CProcessingLog log;
  // Built before it is written, so that the records hold calculated poses and radii and not just
  // defaults.
  m.BuildModel(log);
  const std::string raw = hybridtest::RawBytes(m);
  const std::vector<std::uint8_t> archive = hybridtest::ArchiveBytes(m);
  for (bool rawFlavour : {true, false}) {
    LinkModel_Hybrid copy;
    // The default constructor is given no table, so it is set before the records are read.
    copy.dataTable = g_pDataTable;
    if (rawFlavour) {
      CRawStream stream;
      stream.OpenMemory(raw);
      ASSERT_TRUE(copy.SerializeRaw(stream) && !stream.Failed());
      // Writing the copy again must give the same bytes; an empty string means that no difference
      // was found.
      EXPECT_EQ(hybridtest::FirstDifference(hybridtest::RawBytes(copy), raw), "");
    } else {
      CMemFile file(archive);
      CArchive ar(&file, CArchive::load);
      copy.Serialize(ar);
      EXPECT_EQ(hybridtest::ArchiveBytes(copy), archive);
    }
    ASSERT_EQ(copy.segments.size(), m.segments.size());
    // Segment 0 is skipped, as in the first test; the sizes were compared before, so both lists
    // can share the index.
    for (size_t i = 1; i < m.segments.size(); ++i) {
      const auto* from = dynamic_cast<CSegment_Hybrid_Base*>(m.segments[i].get());
      const auto* to = dynamic_cast<CSegment_Hybrid_Base*>(copy.segments[i].get());
      EXPECT_EQ(to->KindCode(), from->KindCode()) << from->GetName();
      EXPECT_EQ(to->GetName(), from->GetName());
      EXPECT_EQ(to->properties, from->properties) << from->GetName();
      EXPECT_EQ(to->currentOrigin, from->currentOrigin) << from->GetName();
      EXPECT_EQ(to->proximalRadius, from->proximalRadius) << from->GetName();
      EXPECT_EQ(to->kinematicOnly, from->kinematicOnly) << from->GetName();
    }
    // The cast also shows that the segment came back as a Coda pelvis and not merely under the
    // right name.
    EXPECT_EQ(dynamic_cast<CSegment_Coda*>(copy.FindBodySegment("RPV_9"))->nameSuffix, "_9");
  }
}

}  // namespace

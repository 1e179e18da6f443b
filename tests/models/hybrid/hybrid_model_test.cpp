/*
 * Runs gtest cases over a hybrid link model, from its default state through calibration and
 * building to posing, landmarks and drawing. The fixture keeps a workspace of simulated marker
 * files, one standing trial and the current model. Most cases take the same path: segments are
 * defined, the standing trial is averaged into static targets, the model is built from those, and
 * a motion file is then assigned so that its frames get poses. Files and model find each other by
 * name through the shared g_pDataTable and the model name stored in each file, so the order of
 * these steps matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "data/motionfile/recording_sink.h"
#include "data/row.h"
#include "hybrid_test_support.h"
#include "models/hybrid/segment_ksx.h"
#include "numerics/missing_value.h"

namespace {

using hybridtest::Point;
using hybridtest::Property;
using hybridtest::Shank;
using hybridtest::StandingMarkers;
using hybridtest::StandingTrial;
using hybridtest::Trial;
using kw::numerics::kMissing;

// Six frames of the shank's three tracking markers.
Trial WalkTrial() {
  Trial walk;
  walk.path = "/trials/walk.c3d";
  // The knee and ankle markers are absent here, so a pose in this trial must come from the
  // tracking markers plus what calibration learned about where the segment lies relative to them.
  walk.labels = {"T1", "T2", "T3"};
  walk.frames = 6;
  return walk;
}

// Members are destroyed in reverse order of declaration, so the model goes before the workspace
// whose files it was calibrated from. Keep `workspace` declared first.
struct HybridModelTest : ::testing::Test {
  // A new model of 70 kg, named for the standing trial, with no segment yet.
  LinkModel_Hybrid& NewModel(CProcessingLog& log) {
    // The standing trial is added once and reused, so a test may call this in a loop without
    // piling up files under the same path.
    if (standing == nullptr) standing = workspace.Add(StandingTrial(), [](const std::string& name, int32_t) { return StandingMarkers().at(name); }, true);
    // Replacing the pointer destroys the previous model, so a reference returned by an earlier
    // call dangles from here on.
    model = std::make_unique<LinkModel_Hybrid>(g_pDataTable);
    model->SetName(standing->GetFileName());
    model->calibrationFilePath = standing->GetFileName();
    // From here the standing file counts as assigned to this model; a test that wants to assign it
    // afresh has to clear the name first.
    standing->SetModelName(model->GetName());
    EXPECT_TRUE(kw::models::SetModelMetric(*model, "Mass", "70", log));
    return *model;
  }
  // A calibrated, built model of one shank on the standing trial.
  LinkModel_Hybrid& BuildShankModel(const kw::models::HybridSegmentDefinition& definition = Shank()) {
    CProcessingLog log;
    NewModel(log);
    EXPECT_TRUE(kw::models::DefineHybridSegment(*model, definition, log));
    // Calibration has to come before the build, since the segment ends are located from the
    // averaged target positions that it stores.
    model->CalibrateFromStaticTrial(standing, 0);
    model->BuildModel(log);
    return *model;
  }
  // The six-frame walk: the standing markers moved forward 0.1 m a frame and, by `lean`, leaning
  // further each frame.
  ZIdCapDataFile* AddWalk(float lean = 0.0f) {
    return workspace.Add(
        WalkTrial(),
        [lean](const std::string& name, int32_t f) -> Point {
          // The point is copied, so moving it leaves the standing set as it was. A label that the
          // standing set does not know makes at() throw.
          Point p = StandingMarkers().at(name);
          p[1] += 0.1f * static_cast<float>(f);
          // The shift grows with height and with the square of the frame: at 0.01 and a height of
          // 0.5 m it is 0.005 m in frame 1 and 0.18 m in frame 6. The tilt therefore differs from
          // frame to frame, and a pose taken from a neighbouring frame shows up in the rotation as
          // well as the position.
          if (lean != 0.0f) p[0] += lean * static_cast<float>(f * f) * p[2];
          return p;
        },
        false);
  }
  hybridtest::Workspace workspace;
  // Points into the workspace, which holds the file; it stays null until a test or NewModel adds a
  // standing trial.
  ZIdCapDataFile* standing = nullptr;
  std::unique_ptr<LinkModel_Hybrid> model;
};

TEST_F(HybridModelTest, ANewModelHoldsTheLaboratoryAndTheSubjectMetrics) {
  LinkModel_Hybrid model(g_pDataTable);
  model.initializeModel();
  ASSERT_EQ(model.segments.size(), 1u);
  EXPECT_EQ(model.segments[0]->GetName(), "LAB");
  EXPECT_EQ(model.segments[0]->proximalRadius, 1.0f);
  EXPECT_TRUE(model.landmarks.empty());
  EXPECT_TRUE(model.ikLinks.empty());
  EXPECT_EQ(model.poseMethod, 0);
  EXPECT_EQ(model.jointTolerance, 1.0e-7f);
  // Metrics are kept as expression text, which is why the defaults are compared as strings and not
  // as numbers.
  EXPECT_EQ(model.modelMetrics.GetItemExpression("Mass"), "0");
  EXPECT_EQ(model.modelMetrics.GetItemExpression("Height"), "0");
  EXPECT_EQ(model.modelMetrics.GetItemExpression("Gravity"), "9.81");
  EXPECT_EQ(model.modelMetrics.GetItemExpression("Segment_to_COFP_Distance"), "0.2");
  // The laboratory sits in the segment list but is no body segment, so this lookup must pass over
  // it.
  EXPECT_EQ(model.FindBodySegment("LAB"), nullptr);
}

// Lookup ignores letter case but not blanks: "rsk" finds RSK while "RSK " finds nothing. The mass
// is a fraction of the subject's: 0.0465 * 70 = 3.255 kg, and 1.6275 kg once the subject weighs
// 35.
TEST_F(HybridModelTest, BodySegmentLookupAndSubjectMass) {
  LinkModel_Hybrid& m = BuildShankModel();
  CSegment_Base* shank = m.FindBodySegment("rsk");
  ASSERT_NE(shank, nullptr);
  EXPECT_EQ(m.FindBodySegment("RSK "), nullptr);
  EXPECT_NEAR(shank->mass, 0.0465f * 70.0f, 1e-5f);
  m.SetSubjectMass(35.0);
  EXPECT_EQ(m.modelMetrics.GetItemExpression("Mass"), "35");
  // EvaluatedMass works from the model passed in, so it reflects the new metric without another
  // build.
  EXPECT_NEAR(dynamic_cast<CSegment_Hybrid_Base*>(shank)->EvaluatedMass(&m), 0.0465f * 35.0f, 1e-5f);
}

TEST_F(HybridModelTest, CalibrationAveragesValidFramesOfTheStoredRange) {
  Trial trial = StandingTrial();
  trial.frames = 30;
  trial.labels.push_back(" t4 ");
  standing = workspace.Add(
      trial,
      [](const std::string& name, int32_t f) -> Point {
        if (name == " t4 ") return {NAN, 0.0f, 0.0f};  // never seen
        // KL rises 1 mm per frame, so its mean height tells exactly which frames were averaged.
        if (name == "KL") return {0.05f, 0.0f, 0.5f + 0.001f * static_cast<float>(f)};
        return StandingMarkers().at(name);
      },
      true);
  LinkModel_Hybrid m(g_pDataTable);
  m.SetName(standing->GetFileName());
  // A first frame of 0 selects the whole trial, so the given last frame of 20 is dropped for 30. A
  // last frame beyond the end is cut to 30. A last frame before the first leaves the single frame
  // 25. The mean KL heights are then 0.5155, 0.52 and 0.525.
  struct Case {
    int32_t first, last, firstAfter, lastAfter;
  } cases[] = {{0, 20, 1, 30}, {10, 5000, 10, 30}, {25, 20, 25, 25}};
  for (const Case& c : cases) {
    // Both ends are set again on each pass because calibration writes the corrected range back
    // into the model.
    m.calibrationFirstFrame = c.first;
    m.calibrationLastFrame = c.last;
    m.CalibrateFromStaticTrial(standing, 0);
    EXPECT_EQ(m.calibrationFirstFrame, c.firstAfter);
    EXPECT_EQ(m.calibrationLastFrame, c.lastAfter);
    // Slot 0 is taken by ORIGIN, so the third label in name order has index 3.
    const int kl = 3;  // labels in name order: AL, AM, KL, ...
    ASSERT_EQ(m.staticTargetNames[static_cast<size_t>(kl)], "KL");
    // KL climbs linearly, so its mean over the range is its height at the midpoint of the first
    // and last frame.
    const float mean = 0.5f + 0.001f * 0.5f * static_cast<float>(c.firstAfter + c.lastAfter);
    EXPECT_NEAR(m.staticTargetPositions[static_cast<size_t>(kl)][2], mean, 1e-5f);
  }
  // The label " t4 " is stored trimmed and in capitals. As no frame shows it, it keeps its slot
  // but is marked by -1 in the fourth component and by a zero in targetInUse. The count leaves out
  // the leading ORIGIN, so it doubles as the index of the last target.
  EXPECT_EQ(m.staticTargetNames.back(), "T4");
  EXPECT_EQ(m.staticTargetPositions[static_cast<size_t>(m.staticTargetCount)][3], -1.0f);
  EXPECT_EQ(m.targetInUse[static_cast<size_t>(m.staticTargetCount)], 0);
  // Calibrating again from the same file in another letter case records it once.
  standing->m_FileName = "/TRIALS/STATIC.C3D";
  m.CalibrateFromStaticTrial(standing, 0);
  EXPECT_EQ(m.calibrationFiles.size(), 1u);
}

TEST_F(HybridModelTest, SeveralStandingTrialsNumberTheirTargetsInTurn) {
  Trial first;
  first.path = "/trials/a.c3d";
  first.labels = {"A1", "A2", "A3"};
  Trial second;
  second.path = "/trials/b.c3d";
  second.labels = {"B1", "B2"};
  const auto at = [](const std::string&, int32_t) { return Point{0.1f, 0.2f, 0.3f}; };
  ZIdCapDataFile* a = workspace.Add(first, at, true);
  ZIdCapDataFile* b = workspace.Add(second, at, true);
  LinkModel_Hybrid m(g_pDataTable);
  m.SetName(a->GetFileName());
  m.CalibrateFromStaticTrial(a, 0);
  m.CalibrateFromStaticTrial(b, 0);
  // Each trial's block opens with its own ORIGIN, giving 1 + 3 + 1 + 2 = 7 names. The count is 6
  // because the first ORIGIN is left out, so B1 is number 5 and B2 number 6.
  EXPECT_EQ(m.staticTargetCount, 6);
  EXPECT_EQ(m.staticTargetNames, (std::vector<std::string>{"ORIGIN", "A1", "A2", "A3", "ORIGIN", "B1", "B2"}));
  // A standing trial that left the workspace keeps its block, so later numbers stay.
  workspace.objects.RemoveAndDelete(a);
  // If the four entries of the removed trial were dropped, B1 would slide from 5 to 1, and
  // anything that refers to a target by number, such as the parent of a virtual target, would
  // point at the wrong one.
  m.CalibrateFromStaticTrial(b, 0);
  EXPECT_EQ(m.staticTargetNames, (std::vector<std::string>{"ORIGIN", "A1", "A2", "A3", "ORIGIN", "B1", "B2"}));
}

// The call takes the wanted kind and reports the kind it actually found. On failure it echoes the
// wanted kind and leaves kMissing in the location. Text for a FLOAT has to be a finite number from
// end to end, so "12abc", "1,5", the empty text and "nan" all fail.
TEST_F(HybridModelTest, StaticItemsByKind) {
  LinkModel_Hybrid& m = BuildShankModel();
  struct Case {
    const char* name;
    const char* kind;
    bool found;
    const char* foundKind;
    float x;
  } cases[] = {
      {"KL", "LANDMARK", true, "TARGET", 0.05f},  // a target of that name comes first
      {"kl", "TARGET", true, "TARGET", 0.05f},
      {"NOPE", "TARGET", false, "TARGET", kMissing},
      {"1.5", "FLOAT", true, "FLOAT", 1.5f},
      {"3e2", "FLOAT", true, "FLOAT", 300.0f},  // a number given as text is read whole
      {"12abc", "FLOAT", false, "FLOAT", kMissing},
      {"1,5", "FLOAT", false, "FLOAT", kMissing},
      {"", "FLOAT", false, "FLOAT", kMissing},
      {"nan", "FLOAT", false, "FLOAT", kMissing},
      {"Mass", "METRIC", true, "METRIC", 70.0f},
      {"KL", "SOMETHING", false, "SOMETHING", kMissing},
  };
  for (const Case& c : cases) {
    std::string kind;
    std::array<float, 3> location{};
    EXPECT_EQ(m.GetStaticItemLocation(c.name, kind, c.kind, location), c.found) << c.name << " " << c.kind;
    EXPECT_EQ(kind, c.foundKind) << c.name << " " << c.kind;
    EXPECT_NEAR(location[0], c.x, 1e-5f) << c.name << " " << c.kind;
  }
}

TEST_F(HybridModelTest, VirtualTargetsAreNamedAfterTheirParentAndResolveToIt) {
  LinkModel_Hybrid& m = BuildShankModel();
  const int kl = 3;
  ASSERT_EQ(m.staticTargetNames[static_cast<size_t>(kl)], "KL");
  const float offset[3] = {0.0f, 0.1f, 0.0f};
  const float other[3] = {0.0f, 0.0f, 0.2f};
  // The result is -1 when a target was added, its index when the same parent and offset already
  // exist, and -2 when the parent is refused. These four calls therefore leave just two virtual
  // targets.
  EXPECT_EQ(m.FindOrAddVirtualTarget(kl, offset, 1), -1);
  EXPECT_EQ(m.FindOrAddVirtualTarget(kl, offset, 1), 0);
  EXPECT_EQ(m.FindOrAddVirtualTarget(kl, other, 1), -1);
  EXPECT_EQ(m.FindOrAddVirtualTarget(0, other, 1), -2);  // the origin is no target
  ASSERT_EQ(m.virtualTargets.size(), 2u);
  EXPECT_EQ(m.virtualTargets[0].name, "vKL0");
  EXPECT_EQ(m.virtualTargets[1].name, "vKL1");
  // A virtual target on the first one resolves through it.
  const float up[3] = {0.0f, 0.0f, 0.05f};
  // Virtual targets are numbered on from the static ones, so count + 1 is vKL0 and CHAIN itself
  // becomes count + 3.
  EXPECT_EQ(m.AddNamedVirtualTarget("CHAIN", m.staticTargetCount + 1, up, 1), -1);
  float sum[3];
  int root = 0;
  // Resolving walks up the parents and adds their offsets: (0, 0, 0.05) for CHAIN plus (0, 0.1, 0)
  // for vKL0 gives (0, 0.1, 0.05) from the real target KL.
  ASSERT_TRUE(m.ResolveVirtualTarget(m.staticTargetCount + 3, sum, root));
  EXPECT_EQ(root, kl);
  EXPECT_FLOAT_EQ(sum[1], 0.1f);
  EXPECT_FLOAT_EQ(sum[2], 0.05f);
  // A measured target is not virtual, so there is nothing to resolve; a number past the last
  // virtual target fails in the same way.
  EXPECT_FALSE(m.ResolveVirtualTarget(kl, sum, root));
  EXPECT_FALSE(m.ResolveVirtualTarget(m.staticTargetCount + 9, sum, root));
  std::string kind;
  std::array<float, 3> location{};
  // KL stands at (0.05, 0, 0.5), so adding the summed offset puts CHAIN at (0.05, 0.1, 0.55).
  ASSERT_TRUE(m.GetStaticItemLocation("CHAIN", kind, "VIRTUAL TARGET", location));
  EXPECT_NEAR(location[1], 0.1f, 1e-6f);
  EXPECT_NEAR(location[2], 0.55f, 1e-6f);
}

TEST_F(HybridModelTest, TheShankBuildsFromItsEndMarkers) {
  LinkModel_Hybrid& m = BuildShankModel();
  auto* shank = m.FindHybridSegment("RSK");
  ASSERT_NE(shank, nullptr);
  EXPECT_EQ(shank->isBuilt, 1);
  EXPECT_NEAR(shank->segmentLength, 0.4f, 1e-5f);
  EXPECT_NEAR(shank->proximalRadius, 0.05f, 1e-5f);
  EXPECT_NEAR(shank->distalRadius, 0.04f, 1e-5f);
  // Building also publishes the length as a metric named after the segment, which expressions can
  // then use. Only the first digits are compared, as the text of a float may run on past 0.4.
  EXPECT_EQ(m.modelMetrics.GetItemExpression("RSK_Seg_Length").substr(0, 3), "0.4");
}

// Looks for the fragment in each entry, with letter case counting, so that the expected messages
// can leave out the wording around them. An empty fragment would match the first entry of any log.
bool LogHas(const CProcessingLog& log, const std::string& fragment) {
  for (const CProcessingLogEntry& entry : log.entries) {
    if (entry.text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

TEST_F(HybridModelTest, CalibrationFailuresNameTheirCause) {
  const auto with = [](std::vector<SegmentProperty> references, std::vector<std::string> tracking = {"T1", "T2", "T3"}) {
    kw::models::HybridSegmentDefinition shank = Shank();
    shank.referenceObjects = std::move(references);
    shank.trackingNames = tracking;
    // Names and types are parallel lists, so the types are resized along with whatever tracking
    // names the case passes.
    shank.trackingTypes.assign(tracking.size(), "TARGET");
    return shank;
  };
  // Each end needs two locations, or one location with a radius; a third location on an end is
  // refused as well. The distal radius of 1.0 fails against a shank of about 0.4 m. In "two
  // measured points" both ends are complete, yet the typed radii add no positions, so KL and AL
  // alone fall short of three.
  struct Case {
    const char* what;
    kw::models::HybridSegmentDefinition definition;
    const char* message;  // empty: the segment builds
  } cases[] = {
      {"two ends at one place",
       with({Property("Lateral Proximal", "TARGET", "KL"), Property("Medial Proximal", "TARGET", "KL"),
             Property("Lateral Distal", "TARGET", "AL"), Property("Medial Distal", "TARGET", "AM")}),
       "Anatomical markers must have unique locations"},
      {"a joint without a radius",
       with({Property("Proximal Joint", "TARGET", "KL"), Property("Lateral Distal", "TARGET", "AL"),
             Property("Medial Distal", "TARGET", "AM")}),
       "requires two proximal locations or a proximal location and radius"},
      {"a joint with a radius",
       with({Property("Proximal Joint", "TARGET", "KL"), Property("Proximal Radius", "FLOAT", "0.05"),
             Property("Lateral Distal", "TARGET", "AL"), Property("Medial Distal", "TARGET", "AM")}),
       ""},
      {"three proximal locations",
       with({Property("Lateral Proximal", "TARGET", "KL"), Property("Medial Proximal", "TARGET", "KM"),
             Property("Proximal Joint", "TARGET", "T3"), Property("Lateral Distal", "TARGET", "AL"),
             Property("Distal Radius", "FLOAT", "0.04")}),
       "requires two proximal locations or a proximal location and radius"},
      {"a distal radius beyond the segment",
       with({Property("Lateral Proximal", "TARGET", "KL"), Property("Medial Proximal", "TARGET", "KM"),
             Property("Lateral Distal", "TARGET", "AL"), Property("Distal Radius", "FLOAT", "1.0")}),
       "because the distal radius > segment length"},
      {"two measured points",
       with({Property("Proximal Joint", "TARGET", "KL"), Property("Proximal Radius", "FLOAT", "0.05"),
             Property("Distal Joint", "TARGET", "AL"), Property("Distal Radius", "FLOAT", "0.04")}),
       "requires at least three valid calibration locations"},
      {"a tracking marker not in the standing trial",
       with({Property("Lateral Proximal", "TARGET", "KL"), Property("Medial Proximal", "TARGET", "KM"),
             Property("Lateral Distal", "TARGET", "AL"), Property("Medial Distal", "TARGET", "AM")},
            {"T1", "T2", "NOPE"}),
       "Tracking TARGET::NOPE not present in static trial"},
      {"two tracking markers",
       with({Property("Lateral Proximal", "TARGET", "KL"), Property("Medial Proximal", "TARGET", "KM"),
             Property("Lateral Distal", "TARGET", "AL"), Property("Medial Distal", "TARGET", "AM")},
            {"T1", "T2"}),
       "requires 3 or more tracking markers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each pass replaces the fixture's model, so no messages or segments carry over from the case
    // before.
    LinkModel_Hybrid& m = BuildShankModel(c.definition);
    auto* shank = m.FindHybridSegment("RSK");
    ASSERT_NE(shank, nullptr);
    const bool builds = std::string(c.message).empty();
    EXPECT_EQ(shank->isBuilt != 0, builds);
    // The log passed to the build was local to BuildShankModel and is gone by now; the model's own
    // log still holds the messages.
    if (!builds) EXPECT_TRUE(LogHas(*m.modelLog, c.message));
  }
}

TEST_F(HybridModelTest, PosesFollowTheTrackingMarkersFrameByFrame) {
  LinkModel_Hybrid& m = BuildShankModel();
  const Trial walk = WalkTrial();
  // The shank moves forward 0.1 m per frame; T2 is unseen at frame 4.
  ZIdCapDataFile* moving = workspace.Add(
      walk,
      [](const std::string& name, int32_t f) -> Point {
        // A NaN coordinate marks the marker as unseen. Two tracking markers remain, too few to fix
        // a pose in three dimensions.
        if (name == "T2" && f == 4) return {NAN, 0.0f, 0.0f};
        Point p = StandingMarkers().at(name);
        p[1] += 0.1f * static_cast<float>(f);
        return p;
      },
      false);
  m.AssignToMotionFile(*moving);
  const int shank = m.FindSegmentIndex("RSK");
  for (int32_t f = 1; f <= walk.frames; ++f) {
    // The frame must stay missing instead of taking over the pose of frame 3, while frame 5 has to
    // be posed again.
    if (f == 4) {
      EXPECT_EQ(moving->GetSegmentResidual(f, shank), kMissing);
      continue;
    }
    ASSERT_NE(moving->GetSegmentResidual(f, shank), kMissing) << f;
    // The origin lies midway between the two knee markers, at x = 0 and a height of 0.5 m,
    // although neither of them is in this trial.
    const float* origin = moving->GetSegmentPosition(f, shank);
    EXPECT_NEAR(origin[0], 0.0f, 1e-4f) << f;
    EXPECT_NEAR(origin[1], 0.1f * static_cast<float>(f), 1e-4f) << f;
    EXPECT_NEAR(origin[2], 0.5f, 1e-4f) << f;
    const float* r = moving->GetSegmentRotation(f, shank);
    EXPECT_NEAR(std::fabs(r[8]), 1.0f, 1e-4f) << f;  // the axial axis stays vertical
  }
  EXPECT_NE(g_pDataTable->FindSignal(walk.path, "CGPos", SignalTypes::KINETIC_KINEMATIC, true, "RSK"), nullptr);
  // A file whose model name differs only in letter case is not the model's.
  moving->SetModelName("/TRIALS/STATIC.C3D");
  // The poses of the first assignment must go, or the check below would find those old values
  // whether or not the recompute touched the file.
  moving->FreeSegmentPoseBuffers();
  CProcessingLog log;
  m.RecomputeAssignedFiles(log);
  EXPECT_EQ(moving->GetSegmentResidual(1, shank), kMissing);
}

// A segment tracked by landmarks of a segment after it finds them only once that segment is posed in
// the frame (the frame's records grow meanwhile): it follows the shank as the shank's own markers do.
TEST_F(HybridModelTest, ASegmentTrackedByLandmarksOfALaterSegmentIsPosedInTheSameFrame) {
  CProcessingLog log;
  NewModel(log);
  // Apart from its name and tracking, the follower has the shank's own definition, so a correct
  // pose is identical to the shank's.
  kw::models::HybridSegmentDefinition follower = Shank();
  follower.name = "FOLLOWER";
  follower.trackingNames = {"ON_1", "ON_2", "ON_3"};
  follower.trackingTypes = {"LANDMARK", "LANDMARK", "LANDMARK"};
  follower.kinematicOnly = true;
  // Defined first so that it gets the lower index and is met before the shank. The landmarks it
  // tracks do not exist yet, which the definition accepts; they only have to be there by the time
  // of the build.
  ASSERT_TRUE(kw::models::DefineHybridSegment(*model, follower, log));
  ASSERT_TRUE(kw::models::DefineHybridSegment(*model, Shank(), log));
  // Offsets in metres in the shank's frame. The three points do not lie on one line, as otherwise
  // the rotation about that line would be left open.
  const char* offsets[3][3] = {{"0.06", "0.02", "-0.1"}, {"0.06", "-0.02", "-0.2"}, {"0", "0.06", "-0.15"}};
  for (int i = 0; i < 3; ++i) {
    CLandmarkItem on;
    on.name = "ON_" + std::to_string(i + 1);
    on.segmentName = "RSK";
    on.usePercentage = false;
    on.offsetExpressions = {offsets[i][0], offsets[i][1], offsets[i][2]};
    ASSERT_TRUE(kw::models::DefineLandmark(*model, on, log)) << on.name;
  }
  model->CalibrateFromStaticTrial(standing, 0);
  model->BuildModel(log);
  const int shank = model->FindSegmentIndex("RSK"), followed = model->FindSegmentIndex("FOLLOWER");
  ASSERT_LT(followed, shank);
  const Trial walk = WalkTrial();
  // The lean changes the rotation in each frame, so the comparison below covers orientation too. A
  // follower one frame late would already be off by 0.1 m in y.
  ZIdCapDataFile* moving = AddWalk(0.01f);
  model->AssignToMotionFile(*moving);
  for (int32_t f = 1; f <= walk.frames; ++f) {
    ASSERT_NE(moving->GetSegmentResidual(f, shank), kMissing) << f;
    ASSERT_NE(moving->GetSegmentResidual(f, followed), kMissing) << f;
    for (int e = 0; e < 3; ++e)
      EXPECT_NEAR(moving->GetSegmentPosition(f, followed)[e], moving->GetSegmentPosition(f, shank)[e], 1e-4f) << f;
    for (int e = 0; e < 9; ++e)
      EXPECT_NEAR(moving->GetSegmentRotation(f, followed)[e], moving->GetSegmentRotation(f, shank)[e], 1e-4f) << f;
  }
}

// A landmark whose name holds a NUL (which no definition gives, but a model may hold) is looked up
// as no record, and stored under the name before the NUL: it writes over that record of the frame,
// and a segment after it tracks the record as written, though one before it found the record as
// it came.
TEST_F(HybridModelTest, ASegmentAfterALandmarkThatWritesOverARecordTracksTheRecordAsWritten) {
  CProcessingLog log;
  NewModel(log);
  // The order of definition sets the order of posing: one segment ahead of the landmark's segment
  // and one behind it.
  for (const char* name : {"BEFORE", "RSK", "AFTER"}) {
    kw::models::HybridSegmentDefinition segment = Shank();
    segment.name = name;
    segment.kinematicOnly = segment.name != "RSK";
    ASSERT_TRUE(kw::models::DefineHybridSegment(*model, segment, log)) << name;
  }
  CLandmarkItem over;
  over.name = "T1_OVER";
  over.segmentName = "RSK";
  over.usePercentage = false;
  over.offsetExpressions = {"0.1", "0.05", "-0.2"};
  ASSERT_TRUE(kw::models::DefineLandmark(*model, over, log));
  model->CalibrateFromStaticTrial(standing, 0);
  model->BuildModel(log);
  // The length of 7 is needed: without it the string would end at the NUL and be plain "T1". The
  // landmark was defined and built under an ordinary name, and back() is that landmark because it
  // was the last one defined.
  model->landmarks.back()->name = std::string("T1\0OVER", 7);
  const int before = model->FindSegmentIndex("BEFORE"), shank = model->FindSegmentIndex("RSK"),
            after = model->FindSegmentIndex("AFTER");
  ASSERT_LT(before, shank);
  ASSERT_LT(shank, after);
  const Trial walk = WalkTrial();
  // No lean here: the markers move as a rigid set, so any residual can only come from the
  // overwritten record.
  ZIdCapDataFile* moving = AddWalk();
  model->AssignToMotionFile(*moving);
  for (int32_t f = 1; f <= walk.frames; ++f) {
    ASSERT_NE(moving->GetSegmentResidual(f, before), kMissing) << f;
    ASSERT_NE(moving->GetSegmentResidual(f, after), kMissing) << f;
    // The markers as they came fit exactly; with the landmark in T1's place they do not.
    EXPECT_NEAR(moving->GetSegmentResidual(f, before), 0.0f, 1e-4f) << f;
    EXPECT_GT(moving->GetSegmentResidual(f, after), 0.01f) << f;
  }
}

// The expected places follow from the offsets. Knee_Width/2 gives 0.086 / 2 = 0.043. MID_SHANK
// lies half of the 0.4 m length below the knee, at 0.5 - 0.2 = 0.3. ABOVE adds 0.1 to the height
// of LATER and ends at 0.4.
TEST_F(HybridModelTest, LandmarksFromOffsetsTargetsAndOtherLandmarks) {
  LinkModel_Hybrid& m = BuildShankModel();
  CProcessingLog log;
  ASSERT_TRUE(kw::models::SetModelMetric(m, "Knee_Width", "0.086", log));
  CLandmarkItem onLab;
  onLab.name = "ON_LAB";
  onLab.segmentName = "LAB";
  onLab.usePercentage = false;
  onLab.offsetExpressions = {"0.1", "0.2", "0.3"};
  CLandmarkItem onShank;
  onShank.name = "HALF_WIDTH";
  onShank.segmentName = "RSK";
  onShank.usePercentage = false;
  onShank.offsetExpressions = {"Knee_Width/2", "0", "0"};
  CLandmarkItem fraction = onShank;
  fraction.name = "MID_SHANK";
  fraction.usePercentage = true;
  fraction.offsetExpressions = {"0", "0", "-0.5"};
  CLandmarkItem onLandmark;  // defined before the landmark it stands on
  onLandmark.name = "ABOVE";
  onLandmark.segmentName = "LAB";
  onLandmark.usePercentage = false;
  // The name refers to a landmark that comes later in the list, so the build cannot simply place
  // landmarks in the order they were defined.
  onLandmark.targetNames = {"LATER"};
  onLandmark.targetTypes = {"LANDMARK"};
  onLandmark.offsetExpressions = {"0", "0", "0.1"};
  CLandmarkItem later = onLab;
  later.name = "LATER";
  CLandmarkItem unseen;
  unseen.name = "UNSEEN";
  unseen.segmentName = "LAB";
  unseen.useTargets = true;
  // One missing marker is enough to leave the landmark without a location, even though KL is
  // there.
  unseen.targetNames = {"KL", "NOT_THERE"};
  unseen.targetTypes = {"TARGET", "TARGET"};
  CLandmarkItem standingOnly = onLab;
  standingOnly.name = "STANDING_ONLY";
  standingOnly.calibrationOnly = true;
  for (const CLandmarkItem* landmark : {&onLab, &onShank, &fraction, &onLandmark, &later, &unseen, &standingOnly})
    ASSERT_TRUE(kw::models::DefineLandmark(m, *landmark, log)) << landmark->name;
  // A second build needs no new calibration, since the static targets from the first one are still
  // in the model.
  m.BuildModel(log);
  struct Case {
    const char* name;
    bool placed;
    Point at;  // x compared by its size for the point on the medio-lateral axis
  } cases[] = {
      {"ON_LAB", true, {0.1f, 0.2f, 0.3f}},
      {"HALF_WIDTH", true, {0.043f, 0.0f, 0.5f}},
      {"MID_SHANK", true, {0.0f, 0.0f, 0.3f}},
      {"ABOVE", true, {0.1f, 0.2f, 0.4f}},
      {"UNSEEN", false, {}},
  };
  for (const Case& c : cases) {
    const CLandmarkItem* landmark = m.FindLandmark(c.name);
    ASSERT_NE(landmark, nullptr) << c.name;
    ASSERT_EQ(landmark->HasLocation(), c.placed) << c.name;
    if (!c.placed) continue;
    // The sign along this axis depends on which way the segment's side axis points, so only the
    // distance is checked.
    const bool sideways = std::string(c.name) == "HALF_WIDTH";
    EXPECT_NEAR(sideways ? std::fabs(landmark->location[0]) : landmark->location[0], c.at[0], 1e-4f) << c.name;
    EXPECT_NEAR(landmark->location[1], c.at[1], 1e-4f) << c.name;
    EXPECT_NEAR(landmark->location[2], c.at[2], 1e-4f) << c.name;
  }
  int failures = 0;
  for (const CProcessingLogEntry& entry : m.modelLog->entries) failures += entry.text.find("UNSEEN") != std::string::npos;
  EXPECT_EQ(failures, 3) << "processing and failure lines, once each, and the warning naming its missing marker";
  // In a motion file: a landmark row per landmark, none for the calibration-only one.
  standing->SetModelName("");
  // The standing trial serves as a motion file here; NewModel had already given it the model's
  // name, so it goes in with that name cleared.
  m.AssignToMotionFile(*standing);
  EXPECT_NE(g_pDataTable->FindSignal(standing->GetFileName(), "HALF_WIDTH", SignalTypes::LANDMARK, false, ""), nullptr);
  EXPECT_EQ(g_pDataTable->FindSignal(standing->GetFileName(), "STANDING_ONLY", SignalTypes::LANDMARK, false, ""),
            nullptr);
}

TEST_F(HybridModelTest, VirtualTargetUsesCountTrackingSegments) {
  LinkModel_Hybrid& m = BuildShankModel();
  const float offset[3] = {0.0f, 0.0f, 0.05f};
  ASSERT_EQ(m.AddNamedVirtualTarget("VT", 1, offset, 1), -1);
  // The first number after the static targets belongs to VT, the only virtual target in this
  // model.
  const int number = m.staticTargetCount + 1;
  for (const char* name : {"RSK", "LSK"}) {
    kw::models::HybridSegmentDefinition segment = Shank();
    segment.name = name;
    segment.trackingNames = {"T1", "T2", "VT"};
    segment.trackingTypes = {"TARGET", "TARGET", "VIRTUAL TARGET"};
    CProcessingLog log;
    ASSERT_TRUE(kw::models::DefineHybridSegment(m, segment, log));
  }
  EXPECT_EQ(m.CountVirtualTargetUses(number), 2);
  // Number 1 is the measured target that VT is attached to. Being a parent does not count as a
  // use.
  EXPECT_EQ(m.CountVirtualTargetUses(1), 0);
}

TEST_F(HybridModelTest, DrawingShowsTriadsOfBuiltSegmentsAndJointSpheres) {
  LinkModel_Hybrid& m = BuildShankModel();
  kw::models::HybridSegmentDefinition loose = Shank();
  loose.name = "RFT";
  loose.trackingNames = {"T1"};  // never builds
  loose.trackingTypes = {"TARGET"};
  CProcessingLog log;
  ASSERT_TRUE(kw::models::DefineHybridSegment(m, loose, log));
  // Both sides of the joint name the shank, so its sphere does not depend on the unbuilt foot.
  m.joints.push_back({"RANK", "RSK", "RSK"});
  ModelDrawOptions options;
  options.targetSize = 0.01f;
  options.highlightedSegments = {m.FindSegmentIndex("RSK")};
  RecordingSink sink;
  uint32_t next = 0;
  // Selection names start from 40. The single joint takes 41, which comes back both as the result
  // and through `next`.
  const uint32_t last = m.Draw(sink, RenderMode::Selection, true, false, false, 40, next, 0.02f, options);
  EXPECT_EQ(next, 41u);
  EXPECT_EQ(last, 41u);  // the current name plus one per joint
  // A depth of zero means that each push onto the sink was matched by a pop, so drawing leaves no
  // state behind for the next caller.
  EXPECT_EQ(sink.depth, 0);
  // A triad opens one primitive per axis, hence three begins for a single segment.
  EXPECT_EQ(sink.Count("begin"), 3) << "one triad: the unbuilt foot draws none";
  EXPECT_TRUE(sink.Has("width 5"));
  const CSegment_Base* shank = m.FindBodySegment("RSK");
  // The sink records calls as text, so the expected vertex has to be formatted in exactly the same
  // way to be found.
  EXPECT_TRUE(sink.Has(FormatStdString("vertex %g %g %g", shank->currentOrigin[0], shank->currentOrigin[1],
                                       shank->currentOrigin[2])));
  EXPECT_TRUE(sink.Has("name 41"));
  EXPECT_TRUE(sink.Has("sphere 0.02 10 10"));
  RecordingSink plain;
  // Without selection or joints no name is used up, so the starting value 40 comes back. Without a
  // highlighted segment the lines are drawn at width 1 instead of 5.
  EXPECT_EQ(m.Draw(plain, RenderMode::Normal, false, false, false, 40, next, 0.02f, ModelDrawOptions()), 40u);
  EXPECT_EQ(plain.Count("name"), 0);
  EXPECT_EQ(plain.Count("sphere"), 0);
  EXPECT_TRUE(plain.Has("width 1"));
}

}  // namespace

// The six-degree-of-freedom model on a hand-made standing leg: the build from four and from three
// end points, its refusals, the joint threshold, the segment chains, the per-frame poses of a
// swinging shank, the target-use count, the drawing and the conversion to a hybrid model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "models/classic/ksx_model.h"
#include "models/classic/ksx_test_support.h"
#include "platform/scripted_user_interface.h"
#include "support/pick_range_view.h"
#include "support/recording_draw_sink.h"
#include "workspace/model_factory.h"

namespace {

using ksxtest::Point;

// A NaN coordinate makes the result NaN, and EXPECT_NEAR fails on NaN, so a missing position
// cannot pass for a distance of zero.
float KsxDistance(const Point& a, const Point& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The laboratory position of a local point in a pose (origin + R^T l).
Point KsxPlace(const float* r, const float* o, const Point& l) {
  // The matrix is stored by rows, with the local axes as its rows, so stepping through it by three
  // applies the transpose. For an upright segment, whose third row is (0, 0, 1), the local point
  // (0, 0, -0.4) lands 0.4 below the origin.
  return {o[0] + r[0] * l[0] + r[3] * l[1] + r[6] * l[2], o[1] + r[1] * l[0] + r[4] * l[1] + r[7] * l[2],
          o[2] + r[2] * l[0] + r[5] * l[1] + r[8] * l[2]};
}

// Searches all boxes since the last clear and accepts a part of the text, so neither the order of
// the messages nor the words around the quoted part matter.
bool KsxBoxSaid(const kw::platform::ScriptedUserInterface& ui, const std::string& text) {
  return std::any_of(ui.boxes.begin(), ui.boxes.end(),
                     [&text](const auto& box) { return box.text.find(text) != std::string::npos; });
}

// The leg's model file with every line containing `drop` removed and `add` appended.
std::string LegFileWith(const std::vector<std::string>& drop, const std::string& add = "") {
  std::string out;
  std::string text = ksxtest::kLegModelFile;
  size_t start = 0;
  while (start < text.size()) {
    // Relies on the leg text ending in a newline: the character after the one found is where the
    // next line starts. The newline stays with its line, so kept lines join up unchanged.
    const size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end - start + 1);
    start = end + 1;
    // One pattern found anywhere in the line is enough to drop it. "segment /seg_name=RSK" removes
    // the shank's segment statement but keeps its targets, whose lines read "target
    // /seg_name=RSK".
    if (std::none_of(drop.begin(), drop.end(), [&line](const std::string& d) { return line.find(d) != std::string::npos; }))
      out += line;
  }
  return out + add;
}

class KsxModelTest : public ::testing::Test {
 protected:
  kw::platform::ScriptedUserInterface ui;
};

TEST_F(KsxModelTest, FourEndPointsGiveLengthRadiiEndsAndTheKnee) {
  ksxtest::LegWorkspace workspace;
  LinkModel_KSX* model = workspace.NewModel();
  ASSERT_TRUE(model->ReadModelFileText(ksxtest::kLegModelFile));
  EXPECT_FLOAT_EQ(model->subjectMass, 70.0f);
  EXPECT_FLOAT_EQ(model->subjectHeight, 1.8f);
  // The thigh runs from height 0.9 to 0.5 and the shank from 0.5 to 0.1, hence 0.4 for both. A
  // radius is half the distance between the lateral and medial markers of an end, here 0.1 / 2 =
  // 0.05.
  for (const char* code : {"RTH", "RSK"}) {
    const CSegment& segment = ksxtest::Segment(*model, code);
    EXPECT_TRUE(segment.isBuilt) << code;
    EXPECT_NEAR(segment.segmentLength, 0.4f, 1e-5) << code;
    EXPECT_NEAR(segment.proximalRadius, 0.05f, 1e-6) << code;
    EXPECT_NEAR(segment.distalRadius, 0.05f, 1e-6) << code;
  }
  const CSegment& thigh = ksxtest::Segment(*model, "RTH");
  EXPECT_NEAR(KsxDistance(thigh.proximalEndPosition, {0.1f, 0.0f, 0.9f}), 0.0f, 1e-5);
  EXPECT_NEAR(KsxDistance(thigh.distalEndPosition, {0.1f, 0.0f, 0.5f}), 0.0f, 1e-5);
  // The tracking targets' local positions put them back where they stood.
  for (size_t k = 0; k < 3; ++k) {
    // Applies the pose found by the build to the local positions stored by the same build. The two
    // must belong together: a rotation that was transposed, or an origin taken from another step,
    // would move the targets away from where they stood.
    const Point placed = KsxPlace(thigh.currentRotation.data(), thigh.currentOrigin.data(), thigh.calibratedTargetPositions[k]);
    EXPECT_NEAR(KsxDistance(placed, thigh.standingTargetPositions[k]), 0.0f, 1e-5);
  }
  ASSERT_EQ(model->joints.size(), 1u);
  EXPECT_EQ(model->joints[0], (LinkModelJoint{"RKNEE", "RTH", "RSK"}));
  const int32_t rth = model->FindSegmentIndex("RTH"), rsk = model->FindSegmentIndex("RSK");
  ASSERT_EQ(model->kineticChains.size(), 3u);
  // There is one chain per segment, the laboratory included, which makes three. A chain starts
  // with its own segment and goes on to those joined below it, so the thigh's holds the shank
  // while the shank's holds just itself.
  EXPECT_EQ(model->kineticChains[static_cast<size_t>(rth)], (std::vector<int32_t>{rth, rsk}));
  EXPECT_EQ(model->kineticChains[static_cast<size_t>(rsk)], (std::vector<int32_t>{rsk}));
  // A second build starts the joints afresh.
  CProcessingLog log;
  model->BuildModel(log);
  EXPECT_EQ(model->joints.size(), 1u);
}

TEST_F(KsxModelTest, ThreeEndPointsSatisfyTheRightTriangle) {
  ksxtest::LegWorkspace workspace;
  LinkModel_KSX* model = workspace.NewModel();
  // The medial ankle marker is taken out and a distal radius put in its place, so the distal end
  // has to be found from one marker, the radius and the proximal end.
  const std::string text =
      LegFileWith({"RSK /type=med_dist", "segment /seg_name=RSK"}, "segment /seg_name=RSK /dist_rad=0.05;\n");
  ASSERT_TRUE(model->ReadModelFileText(text));
  const CSegment& shank = ksxtest::Segment(*model, "RSK");
  ASSERT_TRUE(shank.isBuilt);
  // The distance from the lateral ankle marker to the knee centre is the hypotenuse: d * d = 0.05
  // * 0.05 + 0.4 * 0.4 = 0.1625. Taking off the squared radius leaves 0.16, a length of 0.4. Using
  // d itself as the length would give about 0.403.
  const float d = KsxDistance({0.15f, 0.0f, 0.1f}, {0.1f, 0.0f, 0.5f});
  EXPECT_NEAR(shank.segmentLength * shank.segmentLength + 0.05f * 0.05f, d * d, 1e-5);
  // The lateral ankle marker sits at one radius from the distal end, square to the axis.
  const Point ankle{0.15f, 0.0f, 0.1f};
  EXPECT_NEAR(KsxDistance(shank.distalEndPosition, ankle), 0.05f, 1e-4);
}

TEST_F(KsxModelTest, RefusalsSayWhyASegmentStaysUnbuilt) {
  struct Case {
    const char* what;
    std::vector<std::string> drop;
    std::string add;
    const char* box;  // null: no box is expected
  };
  const Case cases[] = {
      {"cylinder without depth", {"segment /seg_name=RSK"}, "segment /seg_name=RSK /geometry=cylinder;\n",
       "Segment is a cylinder and Depth=0"},
      {"no distal targets", {"RSK /type=lat_dist", "RSK /type=med_dist"}, "",
       "There is a either a distal marker or distal radius missing"},
      {"no proximal targets", {"RSK /type=lat_prox", "RSK /type=med_prox"}, "",
       "There is a either a proximal marker or proximal radius missing"},
      {"two tracking targets", {"pt_no=RSK3"}, "", "There are not enough tracking markers identified"},
      {"no mass", {"segment /seg_name=RSK"}, "segment /seg_name=RSK /mass=0 /geometry=cone;\n", "Segment Mass = 0"},
      {"custom shape without inertia", {"segment /seg_name=RSK"},
       "segment /seg_name=RSK /mass=3 /geometry=custom_segment;\n",
       "CUSTOM geometry requires the inertia values to be greater than zero"},
      {"only two valid ends", {"RSK /type=lat_prox", "RSK /type=lat_dist"}, "",
       " At least three valid targets are required to calibrate RSK "},
      {"an end never seen standing", {"RSK /type=med_dist"}, "target /seg_name=RSK /type=med_dist /pt_no=RHID;\n",
       "was not seen in the standing trial"},
  };
  for (const Case& c : cases) {
    std::map<std::string, Point> leg = ksxtest::StandingLeg();
    // This marker exists by name but has no position. The statement naming it is therefore
    // accepted by the reader, and it is the build that has to refuse the segment.
    leg["RHID"] = {NAN, NAN, NAN};
    vcmtest::Workspace workspace(leg);
    // The workspace is put together by hand because the marker set differs from the usual leg. The
    // plain pointer is taken before ownership moves to the workspace's objects, and is good for as
    // long as the workspace lives.
    auto created = std::make_unique<LinkModel_KSX>(g_pDataTable);
    LinkModel_KSX* model = created.get();
    model->SetName(vcmtest::Workspace::kStanding);
    workspace.objects.Add(std::move(created));
    // The calibration comes before the read, because the file names its targets by the labels of
    // the standing trial.
    model->CalibrateFromStaticTrial(workspace.standing, 1);
    ui.boxes.clear();
    ASSERT_TRUE(model->ReadModelFileText(LegFileWith(c.drop, c.add))) << c.what;
    // A refusal concerns one segment and not the file: the read still returns true and the thigh
    // is built. With the shank unbuilt the knee lacks one of its two sides, so no joint may
    // appear.
    EXPECT_FALSE(ksxtest::Segment(*model, "RSK").isBuilt) << c.what;
    EXPECT_TRUE(ksxtest::Segment(*model, "RTH").isBuilt) << c.what;
    EXPECT_TRUE(KsxBoxSaid(ui, c.box)) << c.what;
    EXPECT_TRUE(model->joints.empty()) << c.what;
  }
}

TEST_F(KsxModelTest, JointsNeedTheEndsWithinTheLargerRadius) {
  // A shank whose proximal end lies 0.06 below the thigh's distal end: joined only when the
  // larger radius reaches (1.1 times 0.06 but not 1.1 times 0.05).
  const struct {
    float radius;
    bool joined;
    bool kinematicsOnly;
  } cases[] = {{0.05f, false, false}, {0.06f, true, false}, {0.06f, false, true}};
  for (const auto& c : cases) {
    // No trial and no file are involved. The segments get their ends and radii by hand and
    // FindJoints is called directly, so nothing but the joint rule decides the outcome.
    LinkModel_KSX model(nullptr);
    for (const char* code : {"RTH", "RSK"}) model.segments.push_back(std::make_unique<CSegment>(code, 70.0f));
    CSegment& thigh = ksxtest::Segment(model, "RTH");
    CSegment& shank = ksxtest::Segment(model, "RSK");
    thigh.isBuilt = shank.isBuilt = 1;
    thigh.proximalEndPosition = {0, 0, 0.9f};
    thigh.distalEndPosition = {0, 0, 0.5f};
    shank.proximalEndPosition = {0, 0, 0.44f};
    shank.distalEndPosition = {0, 0, 0.04f};
    thigh.distalRadius = c.radius;
    // Smaller than the thigh's radius in all cases, so the thigh's decides. The gap is 0.5 - 0.44
    // = 0.06: a radius of 0.05 reaches 0.055 and fails, 0.06 reaches 0.066 and joins. A rule that
    // added the radii would reach 0.09 in the first case and join wrongly.
    shank.proximalRadius = 0.04f;
    // The third case repeats the radius that joins in the second, so the missing joint can come
    // from this flag alone.
    shank.kinematicOnly = c.kinematicsOnly ? 1 : 0;
    model.FindJoints();
    EXPECT_EQ(model.joints.size(), c.joined ? 1u : 0u) << c.radius;
  }
}

TEST_F(KsxModelTest, PosesFollowTheSwingingShankAndMissAFrameWithoutItsTargets) {
  ksxtest::LegWorkspace workspace;
  LinkModel_KSX* model = workspace.NewModel();
  ASSERT_TRUE(model->ReadModelFileText(ksxtest::kLegModelFile));
  C3DFile* walk = workspace.AddWalking("/trials/walk.c3d", 30, "RSK3", 10);
  CProcessingLog log;
  model->ComputeModelPose(*walk, log);
  ASSERT_TRUE(walk->HasSegmentPoseBuffers());
  const int32_t rth = model->FindSegmentIndex("RTH"), rsk = model->FindSegmentIndex("RSK");
  const CSegment& shank = ksxtest::Segment(*model, "RSK");
  // Without RSK3 the shank has two tracking targets left in frame 10, too few for a pose. The
  // thigh has its own targets and must keep its pose in that frame.
  EXPECT_EQ(walk->GetSegmentResidual(10, rsk), kModelMissing);
  EXPECT_NE(walk->GetSegmentResidual(10, rth), kModelMissing);
  // Frames count from 1. The choice takes both ends of the trial and the neighbours of the gap,
  // where a pose carried over from frame 10 or a shift by one frame would show.
  for (int32_t f : {1, 9, 11, 30}) {
    ASSERT_NE(walk->GetSegmentResidual(f, rsk), kModelMissing) << f;
    EXPECT_NEAR(walk->GetSegmentResidual(f, rsk), 0.0f, 1e-4) << f;
    // The distal end is no tracking target, so placing it through the pose checks rotation and
    // origin together against the path the ankle was given.
    const Point distal = KsxPlace(walk->GetSegmentRotation(f, rsk), walk->GetSegmentPosition(f, rsk), shank.pointB);
    EXPECT_NEAR(KsxDistance(distal, ksxtest::Walking("RAN", {0.1f, 0.0f, 0.1f}, f)), 0.0f, 1e-4) << f;
    const Point knee = KsxPlace(walk->GetSegmentRotation(f, rth), walk->GetSegmentPosition(f, rth),
                                ksxtest::Segment(*model, "RTH").pointB);
    EXPECT_NEAR(KsxDistance(knee, {0.1f, 0.0f, 0.5f}), 0.0f, 1e-4) << f;
  }
  // A file without frames gets its buffers and no pose.
  C3DFile* empty = workspace.AddWalking("/trials/empty.c3d", 0);
  model->ComputeModelPose(*empty, log);
  EXPECT_TRUE(empty->HasSegmentPoseBuffers());
}

TEST_F(KsxModelTest, StaticSegmentsKeepTheirPoseAndAnUncalibratedModelPosesNothing) {
  ksxtest::LegWorkspace workspace;
  LinkModel_KSX* model = workspace.NewModel();
  ASSERT_TRUE(model->ReadModelFileText(LegFileWith({"segment /seg_name=RSK"},
                                                   "segment /seg_name=RSK /STATIC_MODEL=TRUE;\n")));
  // RSK1 is absent in frame 2. A segment that was fitted from its targets would be missing there;
  // a static one must not notice.
  C3DFile* walk = workspace.AddWalking("/trials/walk.c3d", 5, "RSK1", 2);
  CProcessingLog log;
  model->ComputeModelPose(*walk, log);
  const int32_t rsk = model->FindSegmentIndex("RSK");
  for (int32_t f = 1; f <= 5; ++f) {
    // An exact comparison is meant: the residual of a static segment is set and not the outcome of
    // a fit, so rounding has no part in it.
    EXPECT_EQ(walk->GetSegmentResidual(f, rsk), 0.0f) << f;
    EXPECT_EQ(walk->GetSegmentPosition(f, rsk)[2], 0.0f) << f;
  }
  model->SetCalibrated(false);
  // A second file is needed, since the first already has its pose buffers. An uncalibrated model
  // must not even make them, unlike a calibrated one given a file without frames.
  C3DFile* other = workspace.AddWalking("/trials/other.c3d", 5);
  model->ComputeModelPose(*other, log);
  EXPECT_FALSE(other->HasSegmentPoseBuffers());
}

TEST_F(KsxModelTest, TargetUseCountsSegmentsWhoseEndsNameIt) {
  ksxtest::LegWorkspace workspace;
  LinkModel_KSX* model = workspace.NewModel();
  // The knee's lateral marker moved 1 cm outwards: one virtual target for both segments.
  const std::string text = LegFileWith({"/type=lat_dist /pt_no=RKNL", "/type=lat_prox /pt_no=RKNL"},
                                       "target /seg_name=RTH /type=lat_dist /pt_no=RKNL /xoff=0.01;\n"
                                       "target /seg_name=RSK /type=lat_prox /pt_no=RKNL /xoff=0.01;\n");
  ASSERT_TRUE(model->ReadModelFileText(text));
  // Both segments name the same marker with the same offset, so they share one entry.
  ASSERT_EQ(model->virtualTargets.size(), 1u);
  // Virtual targets are numbered on from the standing trial's own, so the first one is the static
  // count plus 1.
  const int32_t number = model->staticTargetCount + 1;
  CProcessingLog log;
  model->RecomputeAssignedFiles(log);
  EXPECT_EQ(model->CountSegmentsUsingTarget(number), 2);
  EXPECT_EQ(model->CountSegmentsUsingTarget(number + 1), 0);
  // The end's radius comes from the moved marker.
  EXPECT_NEAR(ksxtest::Segment(*model, "RTH").distalRadius, 0.055f, 1e-5);
}

TEST_F(KsxModelTest, ConvertsToAHybridModelWithItsSegments) {
  ksxtest::LegWorkspace workspace;
  LinkModel_KSX* model = workspace.NewModel();
  ASSERT_TRUE(model->ReadModelFileText(ksxtest::kLegModelFile));
  // Has to come before ModelFactory() is used below; the removal at the end takes the factory out
  // again so that later tests do not find it.
  kw::models::InstallClassicModels();
  std::unique_ptr<KWObject> hybrid = kw::workspace::ModelFactory()->ConvertToHybrid(*model);
  ASSERT_NE(hybrid, nullptr);
  IWorkspaceLinkModel* converted = kw::workspace::AsLinkModel(hybrid.get());
  ASSERT_NE(converted, nullptr);
  // Index 0 is the laboratory, so 1 is the lowest index a converted segment can have.
  EXPECT_GE(converted->FindSegmentIndex("RTH"), 1);
  EXPECT_GE(converted->FindSegmentIndex("RSK"), 1);
  // The factory makes the model for the document's command.
  std::unique_ptr<KWObject> made = kw::workspace::ModelFactory()->Create(LinkModelKind::KSX);
  ASSERT_NE(dynamic_cast<LinkModel_KSX*>(made.get()), nullptr);
  EXPECT_EQ(dynamic_cast<LinkModel_KSX*>(made.get())->SegmentCount(), 1);
  kw::models::RemoveClassicModels();
}

TEST_F(KsxModelTest, DrawingHasATriadPerBuiltSegmentAndPickableJoints) {
  ksxtest::LegWorkspace workspace;
  LinkModel_KSX* model = workspace.NewModel();
  ASSERT_TRUE(model->ReadModelFileText(ksxtest::kLegModelFile));
  RecordingDrawSink sink;
  drawtest::PickView view;
  // The range set under 3 ends at 4, so the numbers under 4 have to go on at 5. The leg has a
  // single joint, the knee, and the first and last number are therefore both 5.
  view.SetPickRange(3, 1, 4);
  ModelDrawRequest request;
  request.mode = RenderMode::Selection;
  sink.selection = true;
  model->Drawing().Draw(sink, view, request);
  int triads = 0;
  // The sink records calls as text; the comparison counts as 1 or 0, so the sum is the number of
  // triads drawn, taking one "lighting off" for each.
  for (const std::string& call : sink.calls) triads += call == "lighting off";
  EXPECT_EQ(triads, 2);  // no laboratory triad
  EXPECT_EQ(sink.spheres.size(), 1u);
  int32_t first = 0, last = 0;
  view.GetPickRange(4, first, last);
  EXPECT_EQ(first, 5);
  EXPECT_EQ(last, 5);
}

}  // namespace

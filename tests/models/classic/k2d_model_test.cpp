// The planar model on the hand-made standing leg: the build from the lateral end targets, its
// refusals, the joints, the per-frame poses of the shank swinging about the medio-lateral axis with
// two tracking targets, the model file's planar rules and round trip, and the workspace records in
// both flavours; and a workspace write, which keeps the planar model under its own type code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/raw_stream.h"
#include "core/record_io.h"
#include "models/classic/chain_models.h"
#include "models/classic/k2d_model.h"
#include "models/classic/ksx_test_support.h"
#include "platform/scripted_user_interface.h"
#include "workspace/object_records.h"

namespace {

using ksxtest::Point;
using K2dBytes = std::vector<std::uint8_t>;

// The tests compare this distance with 0, so one tolerance covers all three coordinates.
float K2dDistance(const Point& a, const Point& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Takes a segment point l to laboratory coordinates. Each three consecutive values of r are one
// segment axis, so the sum is o + l[0]*axis0 + l[1]*axis1 + l[2]*axis2. With unit axes, o = (0.1,
// 0, 0.5) and l = (0, 0, -0.4) this gives (0.1, 0, 0.1).
Point K2dPlace(const float* r, const float* o, const Point& l) {
  return {o[0] + r[0] * l[0] + r[3] * l[1] + r[6] * l[2], o[1] + r[1] * l[0] + r[4] * l[1] + r[7] * l[2],
          o[2] + r[2] * l[0] + r[5] * l[1] + r[8] * l[2]};
}

// The leg's model file without the lines holding any of drop, with add appended.
std::string K2dLegFile(const std::vector<std::string>& drop, const std::string& add = "") {
  // Works line by line, each line with its line break, so the leg file has to end in one for start
  // to arrive at the text's size.
  std::string out, text = ksxtest::kLegModelFile;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end - start + 1);
    start = end + 1;
    // A line goes when it contains one of the drop texts anywhere. "segment /seg_name=RSK"
    // therefore removes the shank's segment line but leaves its target lines. With an empty drop
    // list every line stays.
    if (std::none_of(drop.begin(), drop.end(), [&line](const std::string& d) { return line.find(d) != std::string::npos; }))
      out += line;
  }
  return out + add;
}

// The workspace's object list owns the model; the returned pointer is taken before the move and is
// valid while the workspace keeps it. The calibration path names the standing trial, which the
// pose computation depends on later, so it is set along with the calibration itself.
LinkModel_K2D* NewPlanarModel(vcmtest::Workspace& workspace) {
  auto created = std::make_unique<LinkModel_K2D>(g_pDataTable);
  LinkModel_K2D* model = created.get();
  model->SetName(vcmtest::Workspace::kStanding);
  model->SetCalibrationFilePath(vcmtest::Workspace::kStanding);
  workspace.objects.Add(std::move(created));
  model->CalibrateFromStaticTrial(workspace.standing, 1);
  return model;
}

// Searches all boxes, not just the last, because building other segments may add boxes after the
// one looked for.
bool K2dBoxSaid(const kw::platform::ScriptedUserInterface& ui, const std::string& text) {
  return std::any_of(ui.boxes.begin(), ui.boxes.end(),
                     [&text](const auto& box) { return box.text.find(text) != std::string::npos; });
}

class K2dModelTest : public ::testing::Test {
 protected:
  // As a fixture member it is built before each test's workspace and outlives it, so boxes raised
  // at any point of a test are caught.
  kw::platform::ScriptedUserInterface ui;
};

TEST_F(K2dModelTest, LateralEndsGiveJointCentresLengthsAndTheKnee) {
  ksxtest::LegWorkspace workspace;
  LinkModel_K2D* model = NewPlanarModel(workspace);
  EXPECT_EQ(model->Kind(), LinkModelKind::K2D);
  ASSERT_TRUE(model->ReadModelFileText(ksxtest::kLegModelFile));
  for (const char* code : {"RTH", "RSK"}) {
    const CSegment& segment = ksxtest::Segment(*model, code);
    ASSERT_TRUE(segment.isBuilt) << code;
    // Follows from the joint centre heights: 0.9 - 0.5 for the thigh and 0.5 - 0.1 for the shank.
    EXPECT_NEAR(segment.segmentLength, 0.4f, 1e-5) << code;
    EXPECT_NEAR(segment.proximalRadius, 0.05f, 1e-6) << code;
  }
  const CSegment& thigh = ksxtest::Segment(*model, "RTH");
  // The joint centres lie one radius medial of the lateral targets along laboratory x.
  EXPECT_NEAR(K2dDistance(thigh.proximalEndPosition, {0.1f, 0.0f, 0.9f}), 0.0f, 1e-5);
  EXPECT_NEAR(K2dDistance(thigh.distalEndPosition, {0.1f, 0.0f, 0.5f}), 0.0f, 1e-5);
  ASSERT_EQ(model->joints.size(), 1u);
  EXPECT_EQ(model->joints[0], (LinkModelJoint{"RKNEE", "RTH", "RSK"}));
  // Copies, not references, so that the second build has something to be compared with. Building
  // again must not add the knee a second time or alter the chains.
  const auto joints = model->joints;
  const auto chains = model->kineticChains;
  CProcessingLog log;
  model->BuildModel(log);
  EXPECT_EQ(model->joints, joints);
  EXPECT_EQ(model->kineticChains, chains);
}

TEST_F(K2dModelTest, RefusalsAndRadiiFromTheFile) {
  // One variation of the leg file and what becomes of the shank. Lines are dropped before add is
  // appended, so a case replaces a statement by doing both.
  struct Case {
    const char* what;
    std::vector<std::string> drop;
    std::string add;
    const char* box;  // null: the shank is built
    // Compared only when the shank is built; the refused cases leave it at 0.
    float distalRadius;
  };
  // The planar model gets by with two tracking targets and refuses one. Without the medial ankle
  // the radius cannot come from the marker distance, so the file's dist_rad of 0.04 stands.
  const Case cases[] = {
      {"two tracking targets are enough", {"pt_no=RSK3"}, "", nullptr, 0.05f},
      {"one tracking target", {"pt_no=RSK3", "pt_no=RSK2"}, "", "Error Building Segment RSK", 0.0f},
      {"no medial ankle: the file's radius", {"RSK /type=med_dist", "segment /seg_name=RSK"},
       "segment /seg_name=RSK /dist_rad=0.04;\n", nullptr, 0.04f},
      {"lateral ankle never seen standing", {"RSK /type=lat_dist"},
       "target /seg_name=RSK /type=lat_dist /pt_no=RHID;\n", " At least two lateral targets are required to calibrate RSK ",
       0.0f},
      {"no mass", {"segment /seg_name=RSK"}, "segment /seg_name=RSK /mass=0 /geometry=cone;\n",
       "Segment requires a mass to continue", 0.0f},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh leg. RHID exists by name but has no coordinates in the
    // standing trial, so the fourth case tests a target that resolves and yet has no position.
    std::map<std::string, Point> leg = ksxtest::StandingLeg();
    leg["RHID"] = {NAN, NAN, NAN};
    vcmtest::Workspace workspace(leg);
    LinkModel_K2D* model = NewPlanarModel(workspace);
    // The interface is shared by all cases; a box left from an earlier refusal would otherwise
    // satisfy a later check.
    ui.boxes.clear();
    // Reading succeeds even when the shank is refused: a failed build is reported by a box and by
    // isBuilt, and the thigh is still built.
    ASSERT_TRUE(model->ReadModelFileText(K2dLegFile(c.drop, c.add))) << c.what;
    const CSegment& shank = ksxtest::Segment(*model, "RSK");
    EXPECT_EQ(shank.isBuilt != 0, c.box == nullptr) << c.what;
    EXPECT_TRUE(ksxtest::Segment(*model, "RTH").isBuilt) << c.what;
    if (c.box != nullptr) EXPECT_TRUE(K2dBoxSaid(ui, c.box)) << c.what;
    if (c.box == nullptr) EXPECT_NEAR(shank.distalRadius, c.distalRadius, 1e-6) << c.what;
  }
}

TEST_F(K2dModelTest, PosesFollowTheSwingWithTwoTrackingTargets) {
  ksxtest::LegWorkspace workspace;
  LinkModel_K2D* model = NewPlanarModel(workspace);
  ASSERT_TRUE(model->ReadModelFileText(K2dLegFile({"pt_no=RSK3"})));
  // RSK2 is missing in frame 10. As RSK3 was dropped from the model, the shank has a single
  // tracking target left there, too few for a pose.
  C3DFile* walk = workspace.AddWalking("/trials/walk.c3d", 30, "RSK2", 10);
  CProcessingLog log;
  model->ComputeModelPose(*walk, log);
  const int32_t rsk = model->FindSegmentIndex("RSK");
  const CSegment& shank = ksxtest::Segment(*model, "RSK");
  EXPECT_EQ(walk->GetSegmentResidual(10, rsk), kModelMissing);
  // Segment 0 is the laboratory, which needs no targets and keeps its pose in the gap.
  EXPECT_EQ(walk->GetSegmentResidual(10, 0), 0.0f);
  // The first and last frames and both neighbours of the gap, since a missing frame must not
  // affect those beside it.
  for (int32_t f : {1, 9, 11, 30}) {
    ASSERT_NE(walk->GetSegmentResidual(f, rsk), kModelMissing) << f;
    // pointB is the distal end in the shank's own coordinates. Placed by the frame's pose, it has
    // to meet the standing ankle centre (0.1, 0, 0.1) carried along by the same swing.
    const Point distal = K2dPlace(walk->GetSegmentRotation(f, rsk), walk->GetSegmentPosition(f, rsk), shank.pointB);
    EXPECT_NEAR(K2dDistance(distal, ksxtest::Walking("RAN", {0.1f, 0.0f, 0.1f}, f)), 0.0f, 1e-4) << f;
  }
  // Without its standing trial no segment has a pose.
  model->SetCalibrationFilePath("/trials/closed.c3d");
  C3DFile* other = workspace.AddWalking("/trials/other.c3d", 3);
  model->ComputeModelPose(*other, log);
  // Frames count from 1. The thigh is checked too: its targets are present, so only the absent
  // calibration trial can explain the missing pose.
  for (int32_t f = 1; f <= 3; ++f) {
    EXPECT_EQ(other->GetSegmentResidual(f, rsk), kModelMissing) << f;
    EXPECT_EQ(other->GetSegmentResidual(f, model->FindSegmentIndex("RTH")), kModelMissing) << f;
  }
}

TEST_F(K2dModelTest, ModelFileKeepsThePlanarRulesAndRoundTrips) {
  ksxtest::LegWorkspace workspace;
  LinkModel_K2D* model = NewPlanarModel(workspace);
  // Adds one statement for each planar rule checked below: a segment with only a length, an axial
  // fraction, a landmark with a formula, and a scale statement.
  const std::string text = ksxtest::kLegModelFile + std::string(
                               "segment /seg_name=RPA /length=0.1;\n"
                               "segment /seg_name=RFT /mass=1.2 /geometry=custom_segment /prox_cg_axial=0.4;\n"
                               "landmark /lan_name=K1 /seg_name=RSK /mcsx=0.05 /mcsy=0.433*RTH_SEG_LENGTH;\n"
                               "SCALE /SEG_NAME=RTH /FACTOR=1.1;\n");
  ASSERT_TRUE(model->ReadModelFileText(text));
  // RPA, given only a length, stays kinematics-only, while the shank does not.
  EXPECT_EQ(ksxtest::Segment(*model, "RPA").kinematicOnly, 1);
  EXPECT_EQ(ksxtest::Segment(*model, "RSK").kinematicOnly, 0);
  // The planar rules do not take the axial fraction from the file, and the writer gives no PROX_CG
  // item either.
  EXPECT_NE(ksxtest::Segment(*model, "RFT").GetProxCGAxialText(), "0.4");
  ASSERT_EQ(model->landmarks.size(), 1u);
  EXPECT_EQ(model->landmarks[0]->offsetExpressions[0], "0.050000");
  // Only the leading number of an offset is kept: 0.433*RTH_SEG_LENGTH becomes 0.433000 and the
  // length factor is gone.
  EXPECT_EQ(model->landmarks[0]->offsetExpressions[1], "0.433000");
  EXPECT_EQ(model->landmarks[0]->offsetExpressions[2], "0.0");
  std::string written, reason;
  ASSERT_TRUE(model->ModelFileText(written, reason)) << reason;
  EXPECT_EQ(written.find("PROX_CG"), std::string::npos);
  EXPECT_NE(written.find("/geometry=CUSTOM_SEGMENT"), std::string::npos);
  // The scale statement is kept as text and written without its blanks.
  EXPECT_NE(written.find("SCALE/SEG_NAME=RTH/FACTOR=1.1"), std::string::npos);
  LinkModel_K2D* again = NewPlanarModel(workspace);
  ASSERT_TRUE(again->ReadModelFileText(written));
  // An absent offset reads as "0.0" and is written so; read again it is a number: from the second
  // write on the bytes stay the same.
  std::string rewritten, third;
  ASSERT_TRUE(again->ModelFileText(rewritten, reason));
  // The shape given by custom_segment survives the trip through the file as its keyword.
  EXPECT_EQ(ksxtest::Segment(*again, "RFT").inertiaShape, 5);
  LinkModel_K2D* once = NewPlanarModel(workspace);
  ASSERT_TRUE(once->ReadModelFileText(rewritten));
  ASSERT_TRUE(once->ModelFileText(third, reason));
  EXPECT_EQ(third, rewritten);
  EXPECT_EQ(again->joints, model->joints);
  EXPECT_EQ(again->scaleStatements, model->scaleStatements);
}

// One way of storing the model, as a write and a read over the same byte type, so a single test
// body serves both flavours.
struct K2dFlavour {
  const char* name;
  std::function<K2dBytes(LinkModel_K2D&)> write;
  std::function<bool(LinkModel_K2D&, const K2dBytes&)> read;
};

const K2dFlavour kK2dFlavours[] = {
    {"raw",
     [](LinkModel_K2D& model) {
       // The raw writer gives a string, which is copied into the byte vector that the archive
       // flavour already uses.
       const std::string bytes = recordtest::RawBytes(model);
       return K2dBytes(bytes.begin(), bytes.end());
     },
     recordtest::ReadWholeRaw<LinkModel_K2D>},
    {"archive", [](LinkModel_K2D& model) { return recordtest::ArchiveBytes(model); },
     recordtest::ReadWholeArchive<LinkModel_K2D>},
};

class K2dRecords : public ::testing::TestWithParam<K2dFlavour> {
 protected:
  kw::platform::ScriptedUserInterface ui;
  ksxtest::LegWorkspace workspace;
};

TEST_P(K2dRecords, APlanarModelReadsBackWhole) {
  LinkModel_K2D* model = NewPlanarModel(workspace);
  // The offset makes a virtual target, so the comparison of virtual targets below is not between
  // two empty lists.
  ASSERT_TRUE(model->ReadModelFileText(ksxtest::kLegModelFile +
                                       std::string("target /seg_name=RSK /type=lat_dist /pt_no=RANL /xoff=0.02;\n")));
  // Set by hand, so the value in the copy can only have come through the record.
  model->jointTolerance = 0.002f;
  const K2dBytes bytes = GetParam().write(*model);
  LinkModel_K2D copy;
  copy.dataTable = g_pDataTable;
  ASSERT_TRUE(GetParam().read(copy, bytes));
  EXPECT_EQ(copy.Kind(), LinkModelKind::K2D);
  EXPECT_EQ(copy.joints, model->joints);
  EXPECT_EQ(copy.kineticChains, model->kineticChains);
  EXPECT_EQ(copy.virtualTargets, model->virtualTargets);
  EXPECT_EQ(copy.jointTolerance, 0.002f);
  ASSERT_EQ(copy.segments.size(), model->segments.size());
  // Starts after the laboratory segment. The casts are to references, so a segment of another type
  // would throw and fail the test.
  for (size_t i = 1; i < copy.segments.size(); ++i) {
    const auto& a = dynamic_cast<const CSegment&>(*copy.segments[i]);
    const auto& b = dynamic_cast<const CSegment&>(*model->segments[i]);
    EXPECT_EQ(a.GetName(), b.GetName());
    EXPECT_EQ(a.endTargetDefinitions, b.endTargetDefinitions);
    EXPECT_EQ(a.trackingTargetNumbers, b.trackingTargetNumbers);
  }
  EXPECT_TRUE(copy.scaleStatements.empty());
  // Writing the copy again must give identical bytes, which also covers stored fields that are not
  // compared one by one.
  EXPECT_EQ(GetParam().write(copy), bytes);
  // Every cut of the bytes fails without harm.
  for (size_t cut = 0; cut < bytes.size(); cut += 7) {
    // A new model for each cut, so nothing half read carries over. Cuts go 0, 7, 14 and so on,
    // staying below the full size, so none of them is a whole record.
    LinkModel_K2D cutCopy;
    EXPECT_FALSE(GetParam().read(cutCopy, K2dBytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut))))
        << cut;
  }
}

// The flavour's name becomes the test's suffix, and GoogleTest requires it to be unique and free
// of blanks.
INSTANTIATE_TEST_SUITE_P(BothFlavours, K2dRecords, ::testing::ValuesIn(kK2dFlavours),
                         [](const auto& info) { return std::string(info.param.name); });

// The workspace stores a planar model under its own type code (after the older codes), which
// makes a planar model again when read; a balance model is still left out, and named.
TEST_F(K2dModelTest, AWorkspaceWriteKeepsThePlanarModel) {
  ksxtest::LegWorkspace workspace;
  LinkModel_K2D* planar = NewPlanarModel(workspace);
  planar->SetName("planar leg");
  // A six-degree-of-freedom model goes in beside the planar one, so the list of unstored names
  // must pass over both.
  workspace.NewModel();
  EXPECT_EQ(kw::workspace::ClassCodeOf(planar), kw::workspace::kLinkModelK2D);
  // Pins the number itself, because it identifies the class in a stored workspace; renumbering
  // would make existing workspaces unreadable for this model.
  EXPECT_EQ(kw::workspace::kLinkModelK2D, 18);
  const CRuntimeClass* stored = kw::workspace::ItemClass(kw::workspace::kLinkModelK2D);
  ASSERT_NE(stored, nullptr);
  // CreateObject hands over a new object, which the caller has to delete.
  std::unique_ptr<CObject> made(stored->CreateObject());
  EXPECT_NE(dynamic_cast<LinkModel_K2D*>(made.get()), nullptr);
  auto balance = std::make_unique<LinkModel_2dBalance>(g_pDataTable);
  balance->SetName("balance");
  workspace.objects.Add(std::move(balance));
  CRawStream stream;
  stream.OpenMemoryForWriting();
  RawRecordIo io(stream);
  bool renamed = false;
  SerializeObjectRecords(workspace.objects, io, renamed);
  // Read after the write, which collects the names. Only the balance model is listed, so the
  // planar model was stored.
  EXPECT_EQ(kw::workspace::TakeUnstoredModelNames(), std::vector<std::string>{"balance"});
}

}  // namespace

// The six-degree-of-freedom model file: the statement reader's cases as one table, the distal end
// completed from one side, the round trip of the writer's bytes, and the refusals that leave the
// model as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/strings.h"
#include "models/classic/ksx_model.h"
#include "models/classic/ksx_test_support.h"
#include "platform/scripted_user_interface.h"

namespace {

// gtest builds this fixture anew for each test, so the recorded boxes start empty there but pile
// up within a test. No test hands the interface to the model, yet the model's messages are read
// back from it; as a member it exists before the workspace is made and outlives it.
class KsxModelFile : public ::testing::Test {
 protected:
  kw::platform::ScriptedUserInterface ui;
};

std::string KsxReordered() {
  // HEIGHT, TARGET, SEGMENT, WEIGHT: the passes read by keyword, not in file order.
  std::string text = ksxtest::kLegModelFile;
  // Both searches are case sensitive and take the first hit. The first segment statement must
  // stand before the first target statement, because the difference of the two positions is used
  // as a length. Whatever stands ahead of the segments is dropped; height and weight are written
  // anew by hand.
  const size_t segments = text.find("segment");
  const size_t targets = text.find("target");
  // Targets now come before the segments they name and the mass comes last, so a reader working in
  // file order would meet targets of segments it had not seen and would build without the 70 kg.
  return "height /meters=1.8;\n" + text.substr(targets) + text.substr(segments, targets - segments) +
         "weight /kgs=70;\n";
}

TEST_F(KsxModelFile, StatementsReadByKeywordPasses) {
  struct Case {
    const char* what;
    std::string text;
    std::function<void(LinkModel_KSX&, const kw::platform::ScriptedUserInterface&)> check;
  };
  // The deduced return type drops the reference, so this hands out a copy of the shank's list. The
  // checks compare its size with the leg file's three tracking targets, or its last entry with the
  // target just appended.
  const auto tracking = [](LinkModel_KSX& model) { return ksxtest::Segment(model, "RSK").trackingTargetNumbers; };
  const std::string leg = ksxtest::kLegModelFile;
  // A case with a weight of its own takes the leg file from its height statement on, so that a
  // weight ahead of it does not count as well. 686.4655 N divided by 9.80665 gives the 70 kg
  // expected. Statements appended to the complete leg must either leave its three tracking targets
  // alone (/pt_no=0, type trac) or add one at the end (4 for /pt_no=4, 3 for rgtl).
  const Case cases[] = {
      {"sections out of order", KsxReordered(),
       [](LinkModel_KSX& model, const auto&) {
         EXPECT_FLOAT_EQ(model.subjectMass, 70.0f);
         EXPECT_TRUE(ksxtest::Segment(model, "RTH").isBuilt);
         EXPECT_TRUE(ksxtest::Segment(model, "RSK").isBuilt);
         EXPECT_EQ(model.joints.size(), 1u);
       }},
      {"weight in newtons", "weight /nwt=686.4655;\n" + leg.substr(leg.find("height")),
       [](LinkModel_KSX& model, const auto&) { EXPECT_NEAR(model.subjectMass, 70.0f, 1e-4); }},
      {"weight without a value", "weight /pounds=154;\n" + leg.substr(leg.find("height")),
       [](LinkModel_KSX& model, const auto& ui) {
         // A weight in pounds is not taken as a mass: the read still succeeds, with the mass at 1
         // and a box about it. The check for boxes has to be an ASSERT, as front() on an empty
         // list is undefined.
         EXPECT_FLOAT_EQ(model.subjectMass, 1.0f);
         ASSERT_FALSE(ui.boxes.empty());
         EXPECT_EQ(ui.boxes.front().text, kw::models::ksx::kTextNoMass);
       }},
      {"target number 0", leg + "target /seg_name=RSK /type=tracking /pt_no=0;\n",
       [&](LinkModel_KSX& model, const auto&) { EXPECT_EQ(tracking(model).size(), 3u); }},
      // The trial's labels in name order: RANL 1, RANM 2, RGTL 3, RGTM 4, RKNL 5, ...
      {"a target by its number", leg + "target /seg_name=RSK /type=tracking /pt_no=4;\n",
       [&](LinkModel_KSX& model, const auto&) { EXPECT_EQ(tracking(model).back(), 4); }},
      {"a label in other letter case", leg + "target /seg_name=rsk /type=tracking /pt_no=rgtl;\n",
       [&](LinkModel_KSX& model, const auto&) { EXPECT_EQ(tracking(model).back(), 3); }},
      {"the laboratory is no segment of the file", "segment /seg_name=LAB /mass=5;\n" + leg,
       [](LinkModel_KSX& model, const auto&) {
         // The three are the laboratory at index 0, RTH and RSK: the LAB statement adds no fourth
         // segment, and its mass of 5 does not reach the laboratory either.
         EXPECT_EQ(model.SegmentCount(), 3);
         EXPECT_NE(model.segments[0]->mass, 5.0f);
       }},
      {"a type of fewer than five characters", leg + "target /seg_name=RSK /type=trac /pt_no=RGTL;\n",
       [&](LinkModel_KSX& model, const auto&) { EXPECT_EQ(tracking(model).size(), 3u); }},
      {"landmarks, muscles and scale statements",
       leg + "landmark /lan_name=knee_out /seg_name=RSK /mcsx=0.05 /mcsy=0;\n"
             "landmark /lan_name=ankle_out /seg_name=RSK /mcsz=-0.4;\n"
             "muscle /mus_name=gastroc /ori_lan=knee_out /ins_lan=ankle_out;\n"
             "scale /seg_name=RSK /factor=1.1;\n",
       [](LinkModel_KSX& model, const auto&) {
         ASSERT_EQ(model.landmarks.size(), 2u);
         EXPECT_EQ(model.landmarks[0]->name, "KNEE_OUT");
         EXPECT_EQ(model.landmarks[0]->segmentName, "RSK");
         // Offsets stay text as typed, "0.05" and "0", and the omitted /mcsz is filled with "0.0".
         // Names, in contrast, are turned to upper case.
         EXPECT_EQ(model.landmarks[0]->offsetExpressions, (std::array<std::string, 3>{"0.05", "0", "0.0"}));
         ASSERT_EQ(model.muscles.size(), 1u);
         EXPECT_EQ(model.muscles[0]->path, (std::vector<std::string>{"KNEE_OUT", "ANKLE_OUT"}));
         ASSERT_EQ(model.scaleStatements.size(), 1u);
         EXPECT_EQ(CompareNoCase(model.scaleStatements[0].substr(0, 5), "SCALE"), 0) << model.scaleStatements[0];
       }},
      {"a statement shorter than ten characters", leg + "height/m;\n",
       [](LinkModel_KSX& model, const auto&) { EXPECT_FLOAT_EQ(model.subjectHeight, 1.8f); }},
  };
  for (const Case& c : cases) {
    // A new workspace and model for each case keep appended targets and landmarks out of the next
    // one. The boxes belong to the fixture, so they are cleared separately, after the set-up and
    // before the read.
    ksxtest::LegWorkspace workspace;
    LinkModel_KSX* model = workspace.NewModel();
    ui.boxes.clear();
    // ASSERT returns from the function, so a failed read ends the whole test and not just this
    // case. The trace is set up after it, hence the case name is streamed by hand.
    ASSERT_TRUE(model->ReadModelFileText(c.text)) << c.what;
    SCOPED_TRACE(c.what);
    c.check(*model, ui);
  }
}

TEST_F(KsxModelFile, ADistalEndGivenOnOneSideGetsTheOtherTwoRadiiAway) {
  ksxtest::LegWorkspace workspace;
  LinkModel_KSX* model = workspace.NewModel();
  std::string text = ksxtest::kLegModelFile;
  // Each string must match the leg file to the character, newline included: on a miss find gives
  // npos and erase throws. The shank's segment line goes too, since its replacement has to carry
  // the radii.
  for (const char* drop : {"target /seg_name=RSK /type=med_prox /pt_no=RKNM;\n",
                           "target /seg_name=RSK /type=lat_dist /pt_no=RANL;\n",
                           "target /seg_name=RSK /type=med_dist /pt_no=RANM;\n", "segment /seg_name=RSK;\n"})
    text.erase(text.find(drop), std::string(drop).size());
  text += "segment /seg_name=RSK /prox_rad=0.05 /dist_rad=0.05;\n"
          "target /seg_name=RSK /type=lat_dist /pt_no=RANL /xoff=0.02;\n";
  ASSERT_TRUE(model->ReadModelFileText(text));
  const CSegment& shank = ksxtest::Segment(*model, "RSK");
  EXPECT_EQ(shank.endTargetIndices[CSegment::kMedialDistal], shank.endTargetIndices[CSegment::kLateralDistal]);
  // The medial point is the lateral marker moved by two radii, counted from the marker's own
  // offset: 0.02 - 2 * 0.05 = -0.08. Starting from the bare marker would give -0.10.
  EXPECT_NEAR(shank.endTargetOffsets[CSegment::kMedialDistal][0], -0.08f, 1e-6);
  // Both distal points are virtual targets of the model.
  EXPECT_GT(shank.endTargetDefinitions[CSegment::kMedialDistal], model->staticTargetCount);
  EXPECT_GT(shank.endTargetDefinitions[CSegment::kLateralDistal], model->staticTargetCount);
  EXPECT_EQ(model->virtualTargets.size(), 2u);
}

TEST_F(KsxModelFile, WrittenReadAndRewrittenGivesTheSameBytes) {
  ksxtest::LegWorkspace workspace;
  LinkModel_KSX* model = workspace.NewModel();
  const std::string text = std::string(ksxtest::kLegModelFile) +
                           "segment /seg_name=RXX /mass=2 /geometry=custom_segment /ixx=0.1 /iyy=0.1 /izz=0.01 "
                           "/prox_cg_axial=0.3 /kinematics_only=false /ap_direction=+Z /axial_direction=-Y;\n"
                           "segment /seg_name=LFT /STATIC_MODEL=TRUE;\n"
                           "target /seg_name=RTH /type=lat_prox /pt_no=RGTL /xoff=0.01 /zoff=-0.02;\n"
                           "target /seg_name=RXX /type=lat_prox /lcsx=0.1 /lcsy=0 /lcsz=0;\n"
                           "landmark /lan_name=knee_out /seg_name=RSK /mcsx=0.05;\n"
                           "landmark /lan_name=ankle_out /seg_name=RSK /mcsz=-0.4;\n"
                           "landmark /lan_name=mid /seg_name=RSK /mcsz=-0.2;\n"
                           "muscle /mus_name=gastroc /ori_lan=knee_out /tether_lan=mid /ins_lan=ankle_out;\n"
                           "muscle /mus_name=single /ori_lan=knee_out;\n"
                           "scale /seg_name=RSK /factor=1.1;\n";
  ASSERT_TRUE(model->ReadModelFileText(text));
  std::string first, reason;
  ASSERT_TRUE(model->ModelFileText(first, reason)) << reason;
  EXPECT_NE(first.find("geometry=CUSTOM_SEGMENT"), std::string::npos) << first;
  EXPECT_NE(first.find("\r\n"), std::string::npos);
  LinkModel_KSX* again = workspace.NewModel();
  ASSERT_TRUE(again->ReadModelFileText(first));
  std::string second;
  ASSERT_TRUE(again->ModelFileText(second, reason)) << reason;
  // The comparison is with the first writing and not with the text above, because the writer has
  // its own form: custom_segment becomes CUSTOM_SEGMENT and line ends become \r\n. Once in that
  // form, reading and writing must change nothing.
  EXPECT_EQ(second, first);
  // What came back.
  ASSERT_EQ(again->SegmentCount(), model->SegmentCount());
  for (int32_t i = 1; i < model->SegmentCount(); ++i) {
    // Index 0 is the laboratory and is passed over. The cast is dereferenced at once, which relies
    // on the other segments being CSegment; the counts were asserted equal, so the index fits both
    // models.
    const auto& a = *dynamic_cast<CSegment*>(model->segments[static_cast<size_t>(i)].get());
    const auto& b = *dynamic_cast<CSegment*>(again->segments[static_cast<size_t>(i)].get());
    EXPECT_EQ(a.GetName(), b.GetName());
    EXPECT_EQ(a.endTargetIndices, b.endTargetIndices) << a.GetName();
    EXPECT_EQ(a.endTargetOffsets, b.endTargetOffsets) << a.GetName();
    EXPECT_EQ(a.trackingTargetNumbers, b.trackingTargetNumbers) << a.GetName();
    EXPECT_EQ(a.useFixedPose, b.useFixedPose) << a.GetName();
    EXPECT_EQ(a.axialDirection, b.axialDirection) << a.GetName();
  }
  EXPECT_EQ(again->scaleStatements, model->scaleStatements);
  ASSERT_EQ(again->muscles.size(), 2u);
  // The tether landmark has to come back between origin and insertion, as the order of the path
  // carries its meaning.
  EXPECT_EQ(again->muscles[0]->path, (std::vector<std::string>{"KNEE_OUT", "MID", "ANKLE_OUT"}));
  // A one-landmark path is written with the name only and reads back empty.
  EXPECT_TRUE(again->muscles[1]->path.empty());
}

TEST_F(KsxModelFile, RefusedReadsAndWritesLeaveTheModelAndSayWhy) {
  ksxtest::LegWorkspace workspace;
  LinkModel_KSX* model = workspace.NewModel();
  ASSERT_TRUE(model->ReadModelFileText(ksxtest::kLegModelFile));
  // The written bytes serve as a fingerprint: after a refusal the model is written again and
  // compared with this snapshot, which covers everything the writer puts out.
  std::string before, reason;
  ASSERT_TRUE(model->ModelFileText(before, reason));
  // Axes not at right angles, anywhere in the file.
  // An A/P axis given alone along the axial axis its segment has.
  for (const char* text : {"weight /kgs=50;\nsegment /seg_name=RFT /ap_direction=+Z /axial_direction=-Z;\n",
                           "weight /kgs=50;\nsegment /seg_name=RFT /ap_direction=-Z;\n"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(model->ReadModelFileText(text));
    EXPECT_EQ(ui.boxes.back().text, "Select an Axial Axis at Right Angle to A/P");
    std::string now;
    ASSERT_TRUE(model->ModelFileText(now, reason));
    EXPECT_EQ(now, before);
  }
  // The whole file is checked before the model changes.
  const std::string leg = ksxtest::kLegModelFile;
  // The second text is given its length of 18, because the constructor from a plain literal would
  // stop at the zero byte after 16 characters and leave a readable weight statement. The third
  // ends two characters before its last semicolon. The last two add one unknown target to a
  // complete leg, so a single bad statement must refuse the whole file.
  const struct {
    std::string text;
    const char* reason;
  } refused[] = {
      {"", "it is empty"},
      {std::string("weight /kgs=70;\n\0\x7f", 18), "it is not a text file"},
      {leg.substr(0, leg.rfind(';') - 2), "it ends inside a statement"},
      {"colour /red=1;\nshape /round=yes;\n", "it holds no statement of this model's file"},
      {leg + "target /seg_name=RSK /type=tracking /pt_no=99;\n", "names the target 99"},
      {leg + "target /seg_name=RSK /type=lat_dist /pt_no=NOSUCH;\n", "names the target NOSUCH"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.reason);
    EXPECT_FALSE(model->ReadModelFileText(r.text, "leg.mod"));
    ASSERT_FALSE(ui.boxes.empty());
    // rfind from position 0 can match at the very start alone, which makes this a test of the
    // prefix; the reason is then looked for anywhere in the text.
    EXPECT_EQ(ui.boxes.back().text.rfind("Error! The model file leg.mod was not read: ", 0), 0u) << ui.boxes.back().text;
    EXPECT_NE(ui.boxes.back().text.find(r.reason), std::string::npos) << ui.boxes.back().text;
    std::string now;
    ASSERT_TRUE(model->ModelFileText(now, reason));
    EXPECT_EQ(now, before);
  }
  // A file that cannot be opened.
  EXPECT_FALSE(model->LoadModelFile("/nonexistent/folder/leg.mod", false, 0));
  std::string after;
  ASSERT_TRUE(model->ModelFileText(after, reason));
  EXPECT_EQ(after, before);
  // A value the file cannot hold, and a file that cannot be made.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "ksx_model_file_test";
  std::filesystem::create_directories(folder);
  CProcessingLog log;
  EXPECT_FALSE(model->SaveModelFile((folder / "missing" / "leg.mod").string(), log));
  ASSERT_FALSE(log.entries.empty());
  EXPECT_NE(log.entries.back().text.find("Error!"), std::string::npos);
  // A slash opens a parameter in a statement, so a name that holds one could not be read back. The
  // writer refuses and names the landmark, and the save below must refuse without leaving a file
  // behind.
  model->AddLandmark("A/B", "RSK", {"0", "0", "0"}, false);
  EXPECT_FALSE(model->ModelFileText(after, reason));
  EXPECT_NE(reason.find("Landmark A/B"), std::string::npos);
  EXPECT_FALSE(model->SaveModelFile((folder / "leg.mod").string(), log));
  EXPECT_FALSE(std::filesystem::exists(folder / "leg.mod"));
  // Takes back the landmark added above, so the model matches the snapshot again and the saved
  // file can be compared with it. That file is opened in binary to keep its \r\n line ends.
  model->landmarks.pop_back();
  ASSERT_TRUE(model->SaveModelFile((folder / "leg.mod").string(), log));
  std::ifstream written(folder / "leg.mod", std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>()), before);
  std::filesystem::remove_all(folder);
}

}  // namespace

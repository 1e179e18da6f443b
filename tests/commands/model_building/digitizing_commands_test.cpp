// The digitizing point, wand and functional-joint statements, the template that writes them back,
// and the .kdp, .kdw and .kfj files, which may hold only their own statements.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "commands/model_building/model_config_fixture.h"
#include "core/scratch_folder.h"
#include "digitizing/wand_setup.h"
#include "models/core/landmark_item.h"
#include "models/hybrid/model_template.h"
#include "kestrova_test_paths.h"

namespace {

using modelconfig::Script;

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class DigitizingCommandsTest : public modelconfig::ModelConfigTest {
 protected:
  // In a template's order: the functional joint (which makes its landmark), the points, the wand
  // (which makes its segment and tips).
  void DefineAll() {
    RunText(Script("HYBRID_FUNCTIONAL_JOINT", "/FUNCTIONAL_JOINT_NAME=RKJC /USE_TRACKING_SEGMENT=TRUE "
                                              "/TRACKING_SEGMENT=RSK /USE_OTHER_SEGMENT=FALSE /OTHER_TARGETS=T1+T2+T3 "
                                              "/COMPUTE_AXIS=TRUE /SEARCH_RADIUS=0.3 /NUMBER_OF_ITERATIONS=20"));
    RunText(Script("HYBRID_DIGITIZING_POINT", "/DIGITIZING_POINT_NAME=RFLE /TRACKING_TARGETS=T1+T2+T3 "
                                              "/CALIBRATION_ONLY=FALSE /SOUND_PROMPT=lateral.wav"));
    RunText(Script("HYBRID_DIGITIZING_POINT", "/DIGITIZING_POINT_NAME=RFME /TRACKING_TARGETS=T1+T2+T3"));
    RunText(Script("HYBRID_DIGITIZING_WAND", "/WAND_ORIENTATION_MARKER1=KL /WAND_ORIENTATION_MARKER2=KM "
                                             "/WAND_ORIENTATION_MARKER3=AL /OFFSET_X=0.01 /OFFSET_Z=-0.15 "
                                             "/OFFSET_Z2=-0.05 /WAND_HAS_SPRING=TRUE /WAND_TRIGGER_MARKER1=AM"));
    ASSERT_EQ(ErrorCount(), 0) << Errors();
  }
  // A rigid tracked wand: no spring, a third marker and tracking markers.
  void DefineRigidWand() {
    RunText(Script("HYBRID_DIGITIZING_WAND", "/WAND_ORIENTATION_MARKER1=KL /WAND_ORIENTATION_MARKER2=KM "
                                             "/WAND_ORIENTATION_MARKER3=AL /OFFSET_X=0.01 /OFFSET_Z=-0.15 "
                                             "/OFFSET_Z2=-0.05 /WAND_HAS_SPRING=FALSE /WAND_TRACKING_MARKERS=KL+KM+AL+AM"));
    ASSERT_EQ(ErrorCount(), 0) << Errors();
  }

  // A fresh model of the standing trial, made the active one.
  LinkModel_Hybrid* FreshModel() {
    LinkModel_Hybrid* copy = NewModel(kStanding, {hybridtest::Shank()});
    g_pWorkspaceModelList->currentModel = copy;
    return copy;
  }

  ScratchFolder scratch;
};

TEST_F(DigitizingCommandsTest, StatementsDefineWhatTheTemplateWritesBack) {
  DefineAll();
  ASSERT_EQ(model->digitizingPoints.size(), 2u);
  EXPECT_FALSE(model->digitizingPoints[0].calibrationOnly);
  EXPECT_EQ(model->digitizingPoints[0].soundPrompt, "lateral.wav");
  EXPECT_EQ(model->digitizingWand.tipOffset, (std::array<float, 3>{0.01f, 0.0f, -0.15f}));
  // The script defines the wand's tips, as the wand dialog does: on its orientation markers.
  ASSERT_NE(model->FindLandmark("Tip"), nullptr);
  EXPECT_EQ(model->FindLandmark("Tip")->targetNames, (std::vector<std::string>{"KL", "KM", "AL"}));
  EXPECT_EQ(model->FindLandmark("Tip")->offsetExpressions[2], "-0.150000");
  ASSERT_NE(model->FindLandmark("Tip_Offset2"), nullptr);
  ASSERT_EQ(model->functionalJoints.size(), 1u);
  EXPECT_EQ(model->functionalJoints[0].iterations, 20);
  EXPECT_TRUE(model->functionalJoints[0].computeAxis);

  CProcessingLog writing;
  const std::optional<std::string> text = kw::models::ModelTemplateText(*model, writing);
  ASSERT_TRUE(text.has_value());
  EXPECT_NE(text->find("HYBRID_DIGITIZING_WAND"), std::string::npos);
  LinkModel_Hybrid* copy = FreshModel();
  ASSERT_TRUE(copy->LoadModelTemplateBytes(scratch.File("model.mdh"), *text, false, log)) << Errors();
  EXPECT_EQ(copy->digitizingPoints, model->digitizingPoints);
  EXPECT_EQ(copy->digitizingWand, model->digitizingWand);
  EXPECT_EQ(copy->functionalJoints[0].name, "RKJC");
  EXPECT_EQ(kw::models::ModelTemplateText(*copy, writing), text);
}

// A rigid tracked wand (no spring, a third marker, tracking markers) gets its WAND segment and the
// tip on it; a wand without a second offset has no second tip.
TEST_F(DigitizingCommandsTest, ARigidWandGetsItsSegmentAndTip) {
  DefineRigidWand();
  ASSERT_NE(model->FindBodySegment("WAND"), nullptr);
  ASSERT_NE(model->FindLandmark("Tip"), nullptr);
  EXPECT_EQ(model->FindLandmark("Tip")->segmentName, "WAND");
  EXPECT_EQ(model->FindLandmark("Tip")->offsetExpressions[2], "-0.150000");
  ASSERT_NE(model->FindLandmark("Tip_Offset2"), nullptr);
  // Without a second offset there is no second tip.
  RunText(Script("HYBRID_DIGITIZING_WAND", "/WAND_ORIENTATION_MARKER1=KL /WAND_ORIENTATION_MARKER2=KM "
                                           "/WAND_ORIENTATION_MARKER3=AL /OFFSET_Z=-0.15 /WAND_HAS_SPRING=FALSE "
                                           "/WAND_TRACKING_MARKERS=KL+KM+AL+AM"));
  EXPECT_EQ(model->FindLandmark("Tip_Offset2"), nullptr);
}

TEST_F(DigitizingCommandsTest, OmittedValuesTakeTheirDefaults) {
  const struct {
    const char* value;
    bool calibrationOnly;
  } flags[] = {{"FALSE", false}, {"no", false}, {"0", false}, {"TRUE", true}, {"", true}};
  for (const auto& flag : flags) {
    RunText(Script("HYBRID_DIGITIZING_POINT", std::string("/DIGITIZING_POINT_NAME=P /TRACKING_TARGETS=T1 /CALIBRATION_ONLY=") +
                                                  flag.value));
    ASSERT_EQ(model->digitizingPoints.size(), 1u) << flag.value;
    EXPECT_EQ(model->digitizingPoints[0].calibrationOnly, flag.calibrationOnly) << flag.value;
  }
  // A switch is one of its words: another is refused, and the point stays as it was.
  RunText(Script("HYBRID_DIGITIZING_POINT", "/DIGITIZING_POINT_NAME=P /TRACKING_TARGETS=T1 /CALIBRATION_ONLY=maybe"));
  EXPECT_NE(Errors().find("CALIBRATION_ONLY holds \"maybe\", which is neither TRUE nor FALSE"), std::string::npos);
  EXPECT_TRUE(model->digitizingPoints[0].calibrationOnly);
  log.entries.clear();
  // A wand statement sets the whole wand: what it leaves out goes back to its default.
  DefineAll();
  RunText(Script("HYBRID_DIGITIZING_WAND", "/WAND_ORIENTATION_MARKER1=KL /WAND_ORIENTATION_MARKER2=KM"));
  EXPECT_TRUE(model->digitizingWand.hasSpring);
  EXPECT_TRUE(model->digitizingWand.trackingMarkers.empty());
  EXPECT_EQ(model->digitizingWand.secondOffset, (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
  // A maximum helical angle the joints do not keep is said to be dropped, not taken silently.
  log.entries.clear();
  RunText(Script("HYBRID_FUNCTIONAL_JOINT", "/FUNCTIONAL_JOINT_NAME=RKJC /USE_TRACKING_SEGMENT=TRUE /TRACKING_SEGMENT=RSK "
                                            "/USE_OTHER_SEGMENT=FALSE /OTHER_TARGETS=T1+T2+T3 /MAXIMUM_HELICAL_ANGLE=40"));
  bool noted = false;
  for (const auto& entry : log.entries) noted = noted || entry.text.find("MAXIMUM_HELICAL_ANGLE is not used") != std::string::npos;
  EXPECT_TRUE(noted);
  // No model to hold them: each statement says so.
  g_pWorkspaceModelList->currentModel = nullptr;
  for (const char* command : {"HYBRID_DIGITIZING_POINT", "HYBRID_DIGITIZING_WAND", "HYBRID_FUNCTIONAL_JOINT"}) {
    log.entries.clear();
    RunText(Script(command, "/DIGITIZING_POINT_NAME=Q /FUNCTIONAL_JOINT_NAME=Q /WAND_ORIENTATION_MARKER1=KL "
                            "/WAND_ORIENTATION_MARKER2=KM /USE_TRACKING_SEGMENT=TRUE /USE_OTHER_SEGMENT=TRUE "
                            "/COMPUTE_AXIS=FALSE"));
    EXPECT_EQ(ErrorCount(), 1) << command;
    EXPECT_NE(Errors().find("A model must be specified or active"), std::string::npos) << command;
  }
}

TEST_F(DigitizingCommandsTest, DigitizingFilesHoldOneKindAndLoadOnlyTheirStatements) {
  DefineAll();
  DefineRigidWand();
  // The wand dialog's application: the segment WAND, "Tip" and "Tip_Offset2" on it.
  ASSERT_TRUE(kw::digitizing::ApplyWandToModel(*model, kw::digitizing::DescribeWand(*model), false));
  for (const char* name : {"points.kdp", "wand.kdw", "joints.kfj"})
    ASSERT_TRUE(kw::models::SaveDigitizingFile(*model, scratch.File(name), log)) << name << Errors();
  const std::string points = FileText(scratch.File("points.kdp")), wand = FileText(scratch.File("wand.kdw")),
                    joints = FileText(scratch.File("joints.kfj"));
  // The template target's seeds are these files (written again with KESTROVA_WRITE_FUZZ_SEEDS set).
  if (std::getenv("KESTROVA_WRITE_FUZZ_SEEDS") != nullptr)
    for (const auto& [name, text] : {std::pair{"points.kdp", points}, {"wand.kdw", wand}, {"joints.kfj", joints}})
      std::ofstream(std::string(KESTROVA_FUZZ_SEEDS) + "/model_template_load/" + name, std::ios::binary) << text;
  EXPECT_NE(points.find("HYBRID_DIGITIZING_POINT"), std::string::npos);
  EXPECT_EQ(points.find("HYBRID_DIGITIZING_WAND"), std::string::npos);
  EXPECT_NE(wand.find("HYBRID_DIGITIZING_WAND"), std::string::npos);
  EXPECT_NE(wand.find("Tip"), std::string::npos);
  EXPECT_EQ(wand.find("HYBRID_FUNCTIONAL_JOINT"), std::string::npos);
  EXPECT_NE(joints.find("HYBRID_FUNCTIONAL_JOINT"), std::string::npos);
  EXPECT_EQ(joints.find("HYBRID_DIGITIZING_POINT"), std::string::npos);
  EXPECT_FALSE(kw::models::SaveDigitizingFile(*model, scratch.File("other.txt"), log));

  // Each file added to a fresh model brings its own kind.
  LinkModel_Hybrid* copy = FreshModel();
  for (const char* name : {"points.kdp", "wand.kdw", "joints.kfj"})
    EXPECT_TRUE(copy->LoadModelTemplate(scratch.File(name), true, log)) << name << Errors();
  EXPECT_EQ(copy->digitizingPoints, model->digitizingPoints);
  EXPECT_EQ(copy->digitizingWand, model->digitizingWand);
  EXPECT_EQ(copy->functionalJoints, model->functionalJoints);
  ASSERT_NE(copy->FindBodySegment("WAND"), nullptr);
  for (const char* name : {"Tip", "Tip_Offset2"}) {
    ASSERT_NE(copy->FindLandmark(name), nullptr) << name;
    EXPECT_EQ(copy->FindLandmark(name)->offsetExpressions, model->FindLandmark(name)->offsetExpressions) << name;
  }

  // A file holding another statement is refused before anything runs, naming the statement.
  const std::string marker = scratch.File("ran.txt");
  const struct {
    const char* name;
    std::string text;
  } crafted[] = {
      {"crafted.kfj", joints + "\nCall_EXE\n/EXE_PATH=/bin/touch\n/ARGUMENTS=" + marker + "\n;\n"},
      {"crafted.kdp", points + joints},
  };
  for (const auto& c : crafted) {
    LinkModel_Hybrid* target = FreshModel();
    log.entries.clear();
    EXPECT_FALSE(target->LoadModelTemplateBytes(scratch.File(c.name), c.text, true, log)) << c.name;
    EXPECT_TRUE(target->functionalJoints.empty() && target->digitizingPoints.empty()) << c.name;
    EXPECT_NE(Errors().find(std::string(c.name) == "crafted.kfj" ? "Call_EXE" : "HYBRID_FUNCTIONAL_JOINT"),
              std::string::npos)
        << c.name << "\n" << Errors();
  }
  EXPECT_FALSE(std::ifstream(marker).good());
}

}  // namespace

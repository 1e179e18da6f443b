// IK_DEGREES_OF_FREEDOM and Set_Model_Global_Optimization_Constraints on the shank workspace: the
// numbers they give, what a second definition of the same segment replaces, and what they refuse.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "model_config_fixture.h"

namespace {

using Numbers = std::array<int32_t, 6>;

// Runs inverse kinematics statements against one shank segment and reads back the numbering,
// links, weight and parent they leave on the model. Statements within a test share that model, so
// each later one meets what the earlier ones stored, which is how replacement and refusal are
// checked.
class IKCommands : public modelconfig::ModelConfigTest {
 protected:
  // Three translations come first, then three rotations. Zero means the direction is locked; the
  // others are numbered in order.
  Numbers Freedoms() const { return model->FindSegment("RSK")->ikDegreesOfFreedom; }
  // How often the shank is listed over all links.
  int Listed() const {
    int count = 0;
    for (const auto& link : model->ikLinks)
      for (const std::string& name : link->segmentNames) count += name == "RSK" ? 1 : 0;
    return count;
  }
};

TEST_F(IKCommands, DegreesOfFreedomReplaceAnEarlierDefinition) {
  RunText("IK_DEGREES_OF_FREEDOM\n/SEGMENT_NAME=RSK\n/PARENT_NAME=LAB\n/LINK_NAME=Leg\n;\n");
  // Omitted switches leave all six directions free.
  EXPECT_EQ(Freedoms(), (Numbers{1, 2, 3, 4, 5, 6}));
  // The same segment again (a template loaded twice, then a .kik): one entry, numbered from 1.
  RunText("IK_DEGREES_OF_FREEDOM\n/SEGMENT_NAME=RSK\n/PARENT_NAME=LAB\n/LINK_NAME=leg\n/TRANSLATION_X=FALSE\n"
          "/TRANSLATION_Y=FALSE\n/TRANSLATION_Z=YES\n/ROTATION_2=FALSE\n/ROTATION_3=FALSE\n"
          "/ROTATION_1_DIRECTION=0+2+0\n/WEIGHT_FACTOR=2\n;\n");
  // Only rotation 1, which is not mentioned, stays free and takes number 1. YES does not free
  // translation Z.
  EXPECT_EQ(Freedoms(), (Numbers{0, 0, 0, 1, 0, 0}));
  EXPECT_EQ(Listed(), 1);
  // Leg and leg name the same link, so no second one appears.
  ASSERT_EQ(model->ikLinks.size(), 1u);
  EXPECT_EQ(model->ikLinks[0]->dofCount, 1);
  // The direction 0+2+0 is stored at unit length.
  EXPECT_EQ(model->FindSegment("RSK")->ikRotationAxes[1], 1.0f);
  EXPECT_EQ(model->FindSegment("RSK")->ikWeightFactor, 2.0f);
  EXPECT_EQ(ErrorCount(), 0) << Errors();

  RunText("IK_DEGREES_OF_FREEDOM\n/SEGMENT_NAME=RSK\n/PARENT_NAME=rsk\n;\n");
  EXPECT_TRUE(Logged("\tError! Segment RSK cannot be its own inverse kinematics parent."));
  RunText("IK_DEGREES_OF_FREEDOM\n/SEGMENT_NAME=XYZ\n/PARENT_NAME=LAB\n;\n");
  // The log was not cleared, so this counts both refusals.
  EXPECT_EQ(ErrorCount(), 2) << Errors();
  EXPECT_EQ(Listed(), 1);
}

TEST_F(IKCommands, GlobalOptimizationConstraintsNumberAfterTheLinkAndReplace) {
  RunText("Set_Model_Global_Optimization_Constraints\n/SEGMENT=RSK\n/PARENT=LAB\n;\n");
  ASSERT_EQ(model->ikLinks.size(), 1u);
  EXPECT_EQ(model->ikLinks[0]->name, "DEFAULT");
  // Here omitted translations are locked and omitted rotations are free.
  EXPECT_EQ(Freedoms(), (Numbers{0, 0, 0, 1, 2, 3}));
  EXPECT_EQ(model->FindSegment("RSK")->ikWeightFactor, 1.0f);
  EXPECT_EQ(model->FindSegment("RSK")->ikFilterFrequency, 6.0f);
  RunText("Set_Model_Global_Optimization_Constraints\n/SEGMENT=RSK\n/PARENT=LAB\n/LINK_NAME=default\n/POS_X=2\n"
          "/ROT_Y=no\n/WEIGHT=-2\n/CUTOFF_FREQUENCY=\n;\n");
  // POS_X=2 counts as on, and numbering restarts at 1 across the directions that remain.
  EXPECT_EQ(Freedoms(), (Numbers{1, 0, 0, 2, 0, 3}));
  EXPECT_EQ(Listed(), 1);
  EXPECT_EQ(model->ikLinks.size(), 1u);
  // A negative weight is stored as 0, and the empty cutoff leaves 6.
  EXPECT_EQ(model->FindSegment("RSK")->ikWeightFactor, 0.0f);
  EXPECT_EQ(model->FindSegment("RSK")->ikFilterFrequency, 6.0f);
  EXPECT_EQ(ErrorCount(), 0) << Errors();

  for (const char* parent : {"", "NOPE"}) {
    log = CProcessingLog();
    RunText(std::string("Set_Model_Global_Optimization_Constraints\n/SEGMENT=RSK\n/PARENT=") + parent + "\n;\n");
    EXPECT_TRUE(Logged("Error! - The Specified Segment Does Not Exist")) << parent;
  }
  log = CProcessingLog();
  RunText("Set_Model_Global_Optimization_Constraints\n/SEGMENT=RSK\n/PARENT=RSK\n;\n");
  EXPECT_TRUE(Logged("\tError! Segment RSK cannot be its own inverse kinematics parent."));
  // The refused statement keeps the earlier parent.
  EXPECT_EQ(model->FindSegment("RSK")->ikParentName, "LAB");
}

}  // namespace

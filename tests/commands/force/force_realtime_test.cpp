// The real-time forms of Modify_Force_Platform_Parameters, Modify_One_Force_Platform and
// Update_Force_Corners: what they write into the live platforms, in capture units, when a change
// asks for it, and when they leave them.
#include "commands/force/fix_force_platform.h"
#include "commands/force/modify_one_force_platform.h"
#include "force_fixture.h"
#include "support/live_signals.h"

namespace {

using kw::workspace::RealTimeForcePlatforms;

class ForceRealTimeTest : public ForceTest {
 protected:
  ForceRealTimeTest() {
    pipeline.RealTime = true;
    engine.live.platforms.used = 2;
    engine.live.platforms.items.resize(2);
    for (CForceItem& item : engine.live.platforms.items) item.origin[2] = -0.04f;
  }
  // Loads the text into the real-time pipeline once; each pass runs it.
  void Load(const std::string& text) {
    pipeline.DeleteCommands();
    pipeline.LoadScriptText(text);
  }
  void Pass() { pipeline.Run(nullptr, log, false, false); }
  CForceItems& Platforms() { return engine.live.platforms; }

  ScopedLiveSignals engine;
};

TEST_F(ForceRealTimeTest, TheParametersGoInOnceAndAgainAfterAChange) {
  engine.live.captureUnitsPerMetre = 1000.0f;
  Load("Modify_Force_Platform_Parameters\n/FP_USED=2\n/FP_TYPE=2+11\n/FP_CHANNEL=1+2+3+4+5+6+7+8+9+10+11+12+13+14+15+16\n"
       "/FP_ORIGIN=200+300+40+10+20+30\n/FP_CORNER1=1000+2000+0+3000+4000+0\n/FP_ZERO=5\n/FP_ZEROS=1+20+3+40\n"
       "/FP_COP_TRANSLATION=100+0+0+0+0+0\n/FP_COP_ROTATION=90+0+0+0+0+0\n;\n");
  Pass();
  EXPECT_EQ(engine.live.source, kw::workspace::kForcesAsCommandsSet);
  const CForceItem& first = Platforms().items[0];
  EXPECT_FLOAT_EQ(first.origin[0], 0.2f);
  EXPECT_FLOAT_EQ(first.origin[1], 0.3f);
  EXPECT_FLOAT_EQ(first.origin[2], -0.04f);  // the z kept
  EXPECT_EQ(Platforms().items[1].type, 3);
  EXPECT_EQ(Platforms().items[1].channels[7], 16);  // groups of the type-3 platform's eight
  EXPECT_FLOAT_EQ(Platforms().items[1].corners[0][1], 4.0f);
  EXPECT_EQ(Platforms().defaultZeroRange[0], 1);  // one FP_ZERO item leaves the pair
  EXPECT_EQ(Platforms().items[1].zeroRange[1], 40);
  EXPECT_FLOAT_EQ(first.copTranslation[0], 0.1f);
  EXPECT_FLOAT_EQ(first.copRotation[0], 90.0f);
  // The changed type is told as a line; no box, nothing logged.
  ASSERT_EQ(engine.lines.size(), 1u);
  EXPECT_NE(engine.lines[0].find("FP2"), std::string::npos);
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_TRUE(log.entries.empty() || ErrorCount() == 0);
  // A second pass changes nothing; a new capture unit or the re-apply flag applies again.
  Platforms().items[0].origin[0] = 9.0f;
  Pass();
  EXPECT_EQ(Platforms().items[0].origin[0], 9.0f);
  engine.live.reapply = true;
  Pass();
  EXPECT_FLOAT_EQ(Platforms().items[0].origin[0], 0.2f);
  EXPECT_FALSE(engine.live.reapply);
  engine.live.captureUnitsPerMetre = 100.0f;
  Pass();
  EXPECT_FLOAT_EQ(Platforms().items[0].origin[0], 2.0f);
}

TEST_F(ForceRealTimeTest, TheCalibrationFilesPlatformsAreLeftAloneAndAnEmptyCountLeavesNoPlatforms) {
  engine.live.source = kw::workspace::kForcesFromCalibrationFile;
  Load("Modify_Force_Platform_Parameters\n/FP_USED=1\n/FP_ORIGIN=1+2+3\n;\n");
  Pass();
  EXPECT_EQ(Platforms().used, 2);
  EXPECT_EQ(Platforms().items[0].origin[0], 0.0f);
  EXPECT_EQ(engine.live.source, kw::workspace::kForcesFromCalibrationFile);
  // From the plug-in: taken over; the count given keeps the two platforms, an empty FP_USED (as
  // FP_USED=0) leaves none.
  engine.live.source = kw::workspace::kForcesFromPlugin;
  Load("Modify_Force_Platform_Parameters\n/FP_USED=2\n/FP_ORIGIN=1+2+3\n;\n");
  Pass();
  EXPECT_EQ(Platforms().used, 2);
  EXPECT_EQ(Platforms().items.size(), 2u);
  EXPECT_FLOAT_EQ(Platforms().items[0].origin[0], 1.0f);
  Load("Modify_Force_Platform_Parameters\n/FP_ORIGIN=1+2+3\n;\n");
  Pass();
  EXPECT_EQ(Platforms().used, 0);
  EXPECT_TRUE(Platforms().items.empty());
  Load("Modify_Force_Platform_Parameters\n/FP_USED=2\n;\n");
  Pass();
  Load("Modify_Force_Platform_Parameters\n/FP_USED=0\n;\n");
  Pass();
  EXPECT_EQ(Platforms().used, 0);
}

TEST_F(ForceRealTimeTest, CornersComeFromTheActiveModelsLandmarks) {
  auto* model = new ForceModel("standing");
  workspace.objects->Add(model);
  // A quadrilateral: B and C a metre further along y than A and D.
  for (const char* letter : {"A", "B", "C", "D"})
    model->landmarks.push_back(
        {letter, {static_cast<float>(letter[0] - 'A'), letter[0] == 'B' || letter[0] == 'C' ? 2.0f : 1.0f, 0.0f}});
  model->landmarks.push_back({"NOWHERE", {-999999.0f, -999999.0f, -999999.0f}});
  model->landmarks.push_back({"E", {4.0f, 0.0f, 0.0f}});  // on the line of C and D
  g_pWorkspaceModelList->currentModel = model;
  Load("Update_Force_Corners\n/CALIBRATION_FILE=standing\n/MOTION_FILE_NAMES=walk\n/FORCE_OBJECT_NAMES=FS1+FP9+FP2+FP1\n"
       "/CORNER_LANDMARK_1=A+NOWHERE\n/CORNER_LANDMARK_2=B+B\n/CORNER_LANDMARK_3=C+C\n/CORNER_LANDMARK_4=D+D\n;\n");
  Pass();
  // FS1 and FP9 take no set: FP2 takes the first, FP1 the second, which has no location.
  EXPECT_EQ(Platforms().items[1].corners[3][0], 3.0f);
  EXPECT_EQ(Platforms().items[1].corners[0][1], 1.0f);
  EXPECT_EQ(Platforms().items[0].corners[0][0], 0.0f);
  EXPECT_EQ(Platforms().items[0].corners[3][0], 0.0f);
  EXPECT_EQ(engine.live.source, kw::workspace::kForcesAsCommandsSet);
  // An unknown landmark changes nothing.
  Platforms().items[1].corners[3][0] = 7.0f;
  Load("Update_Force_Corners\n/CALIBRATION_FILE=standing\n/MOTION_FILE_NAMES=walk\n/FORCE_OBJECT_NAMES=FP2\n"
       "/CORNER_LANDMARK_1=A\n/CORNER_LANDMARK_2=B\n/CORNER_LANDMARK_3=C\n/CORNER_LANDMARK_4=UNKNOWN\n;\n");
  Pass();
  EXPECT_EQ(Platforms().items[1].corners[3][0], 7.0f);
  // Four landmarks on a line would give the live platform no force: it keeps its corners.
  Load("Update_Force_Corners\n/CALIBRATION_FILE=standing\n/MOTION_FILE_NAMES=walk\n/FORCE_OBJECT_NAMES=FP2\n"
       "/CORNER_LANDMARK_1=A\n/CORNER_LANDMARK_2=A\n/CORNER_LANDMARK_3=D\n/CORNER_LANDMARK_4=D\n;\n");
  Pass();
  EXPECT_EQ(Platforms().items[1].corners[3][0], 7.0f);
  // Nor do landmarks that give no plane (corners 2, 3 and 4 on one line, or at one point).
  for (const char* set : {"/CORNER_LANDMARK_2=C\n/CORNER_LANDMARK_3=D\n/CORNER_LANDMARK_4=E\n",
                          "/CORNER_LANDMARK_2=B\n/CORNER_LANDMARK_3=D\n/CORNER_LANDMARK_4=D\n"}) {
    Load(std::string("Update_Force_Corners\n/CALIBRATION_FILE=standing\n/MOTION_FILE_NAMES=walk\n"
                     "/FORCE_OBJECT_NAMES=FP2\n/CORNER_LANDMARK_1=A\n") +
         set + ";\n");
    Pass();
    EXPECT_EQ(Platforms().items[1].corners[3][0], 7.0f) << set;
  }
  g_pWorkspaceModelList->currentModel = nullptr;
}

// Modify_One_Force_Platform: the selected live platform takes the parameters in capture units; the
// stream's channel scales and zero offsets stay; a number beyond the list grows it.
TEST_F(ForceRealTimeTest, OnePlatformTakesTheParametersAndKeepsTheStreamsScales) {
  engine.live.captureUnitsPerMetre = 1000.0f;
  Platforms().items[1].channelScales[0] = 2.5f;
  Platforms().items[1].zeroOffsets[2] = 7.0f;
  Platforms().items[1].channels[7] = 99;
  std::string matrix = "/FP_CALMATRIX=1";
  for (int k = 2; k <= 36; ++k) matrix += "+" + std::to_string(k);
  const std::string corners = "/FP_CORNER2=0+1000+0\n/FP_CORNER3=0+0+0\n/FP_CORNER4=1000+0+0\n";
  // A corner item without a number changes nothing and says so.
  Load("Modify_One_Force_Platform\n/FP_SELECTED=2\n/FP_TYPE=4\n/FP_CHANNEL=7+8+9+10+11+12\n" + matrix +
       "\n/FP_CORNER1=1000+x+0\n" + corners + ";\n");
  Platforms().items[1].corners[1][1] = 0.25f;
  Pass();
  EXPECT_FLOAT_EQ(Platforms().items[1].corners[1][1], 0.25f);
  EXPECT_TRUE(ErrorWith("FP_CORNER1 holds \"1000+x+0\", whose item \"x\" names no signal, metric or tag")) << LogText();
  EXPECT_TRUE(engine.lines.empty());
  Load("Modify_One_Force_Platform\n/FP_SELECTED=2\n/FP_TYPE=4\n/FP_CHANNEL=7+8+9+10+11+12\n/FP_ORIGIN=100+200+30\n" +
       matrix + "\n/FP_ZEROS=2+9\n/FP_CORNER1=1000+2*500+0\n" + corners + ";\n");
  Pass();
  EXPECT_EQ(engine.live.source, kw::workspace::kForcesAsCommandsSet);
  const CForceItem& item = Platforms().items[1];
  EXPECT_EQ(item.type, 4);
  EXPECT_EQ(item.channels[2], 9);
  EXPECT_EQ(item.channels[5], 12);
  EXPECT_EQ(item.channels[7], 0);  // beyond the type's six
  EXPECT_FLOAT_EQ(item.origin[0], 0.1f);
  EXPECT_FLOAT_EQ(item.origin[2], 0.03f);
  EXPECT_EQ(item.calMatrix[0], 1.0f);
  EXPECT_EQ(item.calMatrix[12 * 5 + 2], 33.0f);
  EXPECT_FLOAT_EQ(item.calMatrix[3], 0.004f);  // a moment element, by row: N mm into N m
  EXPECT_FLOAT_EQ(item.calMatrix[12 * 5 + 5], 0.036f);
  EXPECT_EQ(item.zeroRange[0], 2);
  EXPECT_EQ(item.zeroRange[1], 9);
  EXPECT_FLOAT_EQ(item.corners[0][0], 1.0f);
  EXPECT_FLOAT_EQ(item.corners[0][1], 1.0f);  // an expression
  EXPECT_FLOAT_EQ(item.corners[1][1], 1.0f);
  EXPECT_EQ(item.channelScales[0], 2.5f);
  EXPECT_EQ(item.zeroOffsets[2], 7.0f);
  EXPECT_TRUE(engine.lines.empty());
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(Platforms().used, 2);

  // A number beyond the list adds default platforms up to it; type 100 is written as type 1.
  Load("Modify_One_Force_Platform\n/FP_SELECTED=4\n/FP_TYPE=100\n/FP_ORIGIN=1+2+3\n"
       "/FP_CHANNEL=1+2+3+4+5+6\n/FP_CORNER1=1000+1000+0\n" + corners + ";\n");
  Pass();
  ASSERT_EQ(Platforms().items.size(), 4u);
  EXPECT_EQ(Platforms().used, 4);
  EXPECT_EQ(Platforms().items[2].type, -1);
  EXPECT_EQ(Platforms().items[3].type, 1);
  EXPECT_EQ(Platforms().items[3].calMatrix[0], 0.0f);
  EXPECT_FLOAT_EQ(Platforms().items[3].origin[2], 0.003f);
}

// When the real-time form applies: once, again after a reload of the live platforms, a new length
// scale or an OK of the dialog. Every force command of the pipeline applies again after a reload,
// not only the first one. An empty, small or too large FP_SELECTED changes nothing.
TEST_F(ForceRealTimeTest, OnePlatformAppliesAgainAfterEachReloadLikeTheOtherForceCommands) {
  const std::string plate =
      "/FP_CHANNEL=1+2+3+4+5+6\n/FP_CORNER1=0+0+0\n/FP_CORNER2=500+0+0\n/FP_CORNER3=500+600+0\n/FP_CORNER4=0+600+0\n";
  Load("Modify_Force_Platform_Parameters\n/FP_USED=2\n/FP_ORIGIN=5+6+0+0+0+0\n;\nModify_One_Force_Platform\n/FP_SELECTED=2\n"
       "/FP_TYPE=2\n/FP_ORIGIN=1+2+3\n" + plate + ";\n");
  ASSERT_EQ(pipeline.Commands.size(), 2u);
  auto* one = dynamic_cast<CCommandModifyOneForcePlatform*>(pipeline.Commands[1].get());
  ASSERT_NE(one, nullptr);
  Pass();
  EXPECT_EQ(Platforms().items[0].origin[0], 5.0f);
  EXPECT_EQ(Platforms().items[1].origin[0], 1.0f);
  auto poke = [this] { Platforms().items[0].origin[0] = Platforms().items[1].origin[0] = 9.0f; };
  poke();
  Pass();
  EXPECT_EQ(Platforms().items[0].origin[0], 9.0f);
  EXPECT_EQ(Platforms().items[1].origin[0], 9.0f);
  engine.live.reapply = true;
  Pass();
  EXPECT_EQ(Platforms().items[0].origin[0], 5.0f);
  EXPECT_EQ(Platforms().items[1].origin[0], 1.0f);
  EXPECT_FALSE(engine.live.reapply);
  poke();
  engine.live.captureUnitsPerMetre = 1.000001f;  // the same to five decimals
  Pass();
  EXPECT_EQ(Platforms().items[1].origin[0], 9.0f);
  engine.live.captureUnitsPerMetre = 10.0f;
  Pass();
  EXPECT_FLOAT_EQ(Platforms().items[1].origin[0], 0.1f);
  poke();
  one->changedForRealTime = true;  // what OK in the dialog sets
  Pass();
  EXPECT_FLOAT_EQ(Platforms().items[1].origin[0], 0.1f);
  EXPECT_EQ(Platforms().items[0].origin[0], 9.0f);

  for (const char* selected : {"", "0", "-3", "256"}) {
    Load(std::string("Modify_One_Force_Platform\n/FP_SELECTED=") + selected + "\n/FP_TYPE=2\n/FP_ORIGIN=4+4+4\n" + plate +
         ";\n");
    Pass();
    EXPECT_EQ(Platforms().items.size(), 2u) << selected;
    EXPECT_FLOAT_EQ(Platforms().items[1].origin[1], 0.2f) << selected;
  }
  EXPECT_NE(engine.lines.back().find("FP256"), std::string::npos);
  // The calibration file's platforms are left alone.
  engine.live.source = kw::workspace::kForcesFromCalibrationFile;
  Load("Modify_One_Force_Platform\n/FP_SELECTED=1\n/FP_ORIGIN=4+4+4\n;\n");
  Pass();
  EXPECT_FLOAT_EQ(Platforms().items[0].origin[1], 0.6f);
}

// A day-long stream's zero range past frame 32767 goes into the live platforms whole, from both
// commands' real-time forms; a frame past what the file's float holds exactly changes nothing.
TEST_F(ForceRealTimeTest, ZeroFramesPastAWordReachTheLivePlatforms) {
  engine.live.captureUnitsPerMetre = 1000.0f;
  const std::string plate = "/FP_TYPE=2\n/FP_CHANNEL=1+2+3+4+5+6\n/FP_CORNER1=1000+1000+0\n/FP_CORNER2=0+1000+0\n"
                            "/FP_CORNER3=0+0+0\n/FP_CORNER4=1000+0+0\n";
  const struct {
    std::string script;
    int first, last;
  } cases[] = {
      {"Modify_Force_Platform_Parameters\n/FP_USED=1\n" + plate + "/FP_ZERO=33000+70000\n/FP_ZEROS=39001+40000\n;\n", 39001,
       40000},
      {"Modify_One_Force_Platform\n/FP_SELECTED=1\n" + plate + "/FP_ZEROS=65536+16777216\n;\n", 65536, 16777216},
      {"Modify_One_Force_Platform\n/FP_SELECTED=1\n" + plate + "/FP_ZEROS=1+16777217\n;\n", 65536, 16777216},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    Load(c.script);
    engine.live.reapply = true;  // the platforms reloaded: each command applies anew
    Pass();
    ASSERT_GE(Platforms().items.size(), 1u);
    EXPECT_EQ(Platforms().items[0].zeroRange[0], c.first) << (engine.lines.empty() ? "" : engine.lines.back());
    EXPECT_EQ(Platforms().items[0].zeroRange[1], c.last);
  }
  EXPECT_EQ(Platforms().defaultZeroRange[0], 33000);
  EXPECT_EQ(Platforms().defaultZeroRange[1], 70000);
}

}  // namespace

// The numbers the real-time forms of both platform commands take from an item that is an
// expression (its rule takes one), read as the batch forms read it: a corner or zero frame "2*500"
// is 1000 in each, never 0; one that gives no number changes no platform and is said in a line.
TEST_F(ForceRealTimeTest, ExpressionItemsGiveTheirNumbersInBothCommands) {
  engine.live.captureUnitsPerMetre = 1000.0f;
  const std::string corners = "/FP_CORNER2=0+1000+0\n/FP_CORNER3=0+0+0\n/FP_CORNER4=1000+0+0\n";
  const std::string all = "/FP_USED=2\n/FP_TYPE=2+2\n/FP_CHANNEL=1+2+3+4+5+6+7+8+9+10+11+12\n";
  const std::string both = "/FP_CORNER2=0+1000+0+0+1000+0\n/FP_CORNER3=0+0+0+0+0+0\n/FP_CORNER4=1000+0+0+1000+0+0\n";
  const struct {
    std::string script;
    size_t platform;
  } cases[] = {
      {"Modify_Force_Platform_Parameters\n" + all + "/FP_CORNER1=1000+1000+0+1000+2*500+0\n" + both +
           "/FP_ZEROS=1+10+2*3+4*5\n;\n",
       1},
      {"Modify_Force_Platform_Parameters\n" + all + "/FP_CORNER1=2*500+1000+0+1000+1000+0\n" + both +
           "/FP_ZEROS=2*3+4*5+1+10\n;\n",
       0},
      {"Modify_One_Force_Platform\n/FP_SELECTED=2\n/FP_TYPE=2\n/FP_CHANNEL=7+8+9+10+11+12\n/FP_CORNER1=1000+2*500+0\n" +
           corners + "/FP_ZEROS=2*3+4*5\n;\n",
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    for (CForceItem& item : Platforms().items) item.corners[0][0] = item.corners[0][1] = 0.25f;
    Load(c.script);
    engine.live.reapply = true;
    Pass();
    ASSERT_EQ(Platforms().items.size(), 2u);
    const CForceItem& item = Platforms().items[c.platform];
    EXPECT_FLOAT_EQ(item.corners[0][0], 1.0f);
    EXPECT_FLOAT_EQ(item.corners[0][1], 1.0f);
    EXPECT_EQ(item.zeroRange[0], 6);
    EXPECT_EQ(item.zeroRange[1], 20);
  }
  // An item that gives no number in the stream (or a decimal comma) leaves the platforms' corners.
  for (const char* item : {"UNKNOWN::X", "1000,5"}) {
    SCOPED_TRACE(item);
    engine.lines.clear();
    log.entries.clear();
    for (CForceItem& platform : Platforms().items) platform.corners[0][1] = 0.25f;
    Load("Modify_Force_Platform_Parameters\n" + all + "/FP_CORNER1=1000+1000+0+1000+" + item + "+0\n" + both + ";\n");
    engine.live.reapply = true;
    Pass();
    EXPECT_FLOAT_EQ(Platforms().items[1].corners[0][1], 0.25f);
    EXPECT_FLOAT_EQ(Platforms().items[0].corners[0][1], 0.25f);
    const std::string said = (engine.lines.empty() ? std::string() : engine.lines.back()) + LogText();
    EXPECT_NE(said.find("FP_CORNER1"), std::string::npos) << said;
  }
}

// The conventional gait model's model file: the keyword passes and their statements, the shared
// SEGMENT and TARGET rules, the refusals, and the writer's bytes over read and write cycles.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/scratch_folder.h"
#include "core/strings.h"
#include "models/classic/classic_model_file.h"
#include "models/classic/vcm_model.h"
#include "models/classic/vcm_test_support.h"
#include "models/core/classic_segment.h"
#include "platform/scripted_user_interface.h"

namespace {

// Gives each test a built model in its own workspace and short ways to feed it text, write it back
// and read the message boxes. The members are public because the case tables' lambdas reach them
// through a reference to the fixture.
class VcmModelFile : public ::testing::Test {
 public:
  // The body runs after the members are initialised, so the null pointer below is set first and
  // then replaced.
  VcmModelFile() { model = workspace.NewModel(); }

  // Goes straight to the parser without a file on disk. The name test.mod only serves the
  // messages, where the refusals below look for it.
  bool Read(const std::string& text) { return model->ReadModelFileText("test.mod", text); }
  // The model as file text, which the tests also use as a snapshot: equal text before and after a
  // refused read shows that nothing the file can hold has changed. It uses EXPECT because ASSERT
  // works only in functions that return void.
  std::string Written() {
    std::string text, reason;
    EXPECT_TRUE(model->ModelFileText(text, reason)) << reason;
    return text;
  }
  // Null both for an unknown code and for a segment of another class, so callers use it for codes
  // they have just read.
  CSegment* Segment(const char* code) { return dynamic_cast<CSegment*>(model->FindSegment(code)); }
  // Joins the text of the boxes shown since the last clear. The list keeps growing, so a loop has
  // to clear it before each read or it would find an earlier case's message.
  std::string Boxes() const {
    std::string text;
    for (const auto& box : ui.boxes) text += box.text + "\n";
    return text;
  }

  // Declared before the workspace, so it is there when the model is built and is destroyed last.
  kw::platform::ScriptedUserInterface ui;
  vcmtest::Workspace workspace;
  LinkModel_VCM* model = nullptr;
};

// Adds nothing to the fixture; it only gives the table of statements a suite name of its own.
class VcmModelFileCases : public VcmModelFile {};

// The cases run one after another on the same model, so each check looks at what its own text
// sets. Each text must be accepted, including those that bring up a warning.
TEST_F(VcmModelFileCases, StatementsTakeEffectPassByPass) {
  struct Case {
    const char* what;
    std::string text;
    std::function<void(VcmModelFile&)> check;
  };
  const Case cases[] = {
      // Read as well, the ASIS distance would lose its calculated flag.
      {"MarkerRadius wins over AsisDistance", "Measurements /MarkerRadius=0.02 /AsisDistance=0.3 /Calculated=\"NO\";",
       [](VcmModelFile& t) {
         EXPECT_FLOAT_EQ(t.model->gaitMeasurements.markerRadius, 0.02f);
         EXPECT_TRUE(t.model->gaitMeasurements.calculated[GaitMeasurements::kAsisDistance]);
       }},
      {"a value without Calculated is recomputed", "Measurements /LeftLegLength=0.8;",
       [](VcmModelFile& t) { EXPECT_TRUE(t.model->gaitMeasurements.calculated[GaitMeasurements::kLeftLegLength]); }},
      {"Calculated=no keeps the value", "Measurements /LeftLegLength=0.8 /Calculated=\"no\";",
       [](VcmModelFile& t) {
         // The flag is cleared together with storing the value; without that the next build would
         // compute the length again and lose the 0.8.
         EXPECT_FALSE(t.model->gaitMeasurements.calculated[GaitMeasurements::kLeftLegLength]);
         EXPECT_FLOAT_EQ(t.model->gaitMeasurements.leftLegLength, 0.8f);
       }},
      {"one shank adjustment", "LeftShankLengthAdjust /Length=0.02;",
       [](VcmModelFile& t) {
         // The left adjustment is set alone, and the right one stays at 0.
         EXPECT_FLOAT_EQ(t.model->gaitMeasurements.leftShankLengthAdjust, 0.02f);
         EXPECT_FLOAT_EQ(t.model->gaitMeasurements.rightShankLengthAdjust, 0.0f);
       }},
      {"NWT is not a mass", "weight /nwt=686.5;",
       [](VcmModelFile& t) {
         // Only a mass in kilograms counts. The file is still read, the mass becomes 1, and a box
         // tells the user.
         EXPECT_DOUBLE_EQ(t.model->GetSubjectMass(), 1.0);
         EXPECT_NE(t.Boxes().find("No total body mass"), std::string::npos);
       }},
      {"use_kad with any value", "use_kad /VALUE=NO;", [](VcmModelFile& t) { EXPECT_TRUE(t.model->useKad); }},
      {"a short statement", "use_kad;", [](VcmModelFile& t) { EXPECT_TRUE(t.model->useKad); }},
      {"a six-degree-of-freedom file",
       "weight /kgs=70;\nsegment /seg_name=\"XYZ\" /kinematics_only=false;\n"
       "landmark /lan_name=\"R HEEL\" /seg_name=\"RFT\";\nmuscle /mus_name=\"SOL\" /ori_lan=\"A\";\n"
       "target /seg_name=\"LAB\" /type=tracking /pt_no=\"RASI\";",
       [](VcmModelFile& t) {
         // The item's presence is what counts, not its value: even false switches it on, just as
         // use_kad does with NO.
         EXPECT_EQ(t.Segment("XYZ")->kinematicOnly, 1);
         // Statements this model has no use for are kept as text, without the blank after the
         // keyword but with their quotes, so that saving can write them out again.
         EXPECT_EQ(t.model->modelFileStatements,
                   (std::vector<std::string>{"landmark/lan_name=\"R HEEL\"/seg_name=\"RFT\"", "muscle/mus_name=\"SOL\"/ori_lan=\"A\""}));
         // The laboratory, the first segment, takes no tracking targets; the statement is passed
         // over without refusing the file.
         EXPECT_EQ(t.model->segments[0]->GetTrackingTargetCount(), 0);
       }},
      {"RTHIGH next to RTH", "weight /kgs=70;\nsegment /seg_name=\"RTH\";\nsegment /seg_name=\"RTHIGH\";",
       [](VcmModelFile& t) {
         // RTHIGH ends up under the name RTH, but as a second segment: it is not taken for a
         // repeated RTH statement that would edit the first.
         int count = 0;
         for (const auto& segment : t.model->segments) count += segment->GetName() == "RTH";
         EXPECT_EQ(count, 2);
       }},
      {"LAB is never edited", "weight /kgs=70;\nsegment /seg_name=\"LAB\" /mass=5;",
       [](VcmModelFile& t) {
         // The statement neither adds a second LAB nor puts its mass on the existing one.
         int count = 0;
         for (const auto& segment : t.model->segments) count += segment->GetName() == "LAB";
         EXPECT_EQ(count, 1);
         EXPECT_NE(t.model->segments[0]->mass, 5.0f);
       }},
      {"a missing device label with the device",
       "weight /kgs=70;\nsegment /seg_name=\"RTH\";\ntarget /seg_name=\"RTH\" /type=tracking /pt_no=\"RKAD1\";\nuse_kad;",
       [](VcmModelFile& t) {
         // With the device in use, a device label the standing trial lacks is added to the trial
         // as a target, and the thigh tracks that new number. The use_kad line stands last in the
         // text, so it must be known before the targets are resolved.
         const int32_t made = t.workspace.standing->FindTargetNumber("RKAD1");
         EXPECT_GT(made, 0);
         ASSERT_EQ(t.Segment("RTH")->GetTrackingTargetCount(), 1);
         EXPECT_EQ(t.Segment("RTH")->GetTrackingTargetNumber(0), made);
       }},
      {"device names in the writer's order",
       "use_kad;\ntarget /type=KAD /pt_no=\"RK1\";\ntarget /type=KAD /pt_no=\"RK2\";\ntarget /type=KAD /pt_no=\"RKX\";\n"
       "target /type=KAD /pt_no=\"LK1\";\ntarget /type=KAD /pt_no=\"LK2\";\ntarget /type=KAD /pt_no=\"LKX\";",
       [](VcmModelFile& t) {
         // These targets carry no side and no role, so their position decides: the first three
         // fill the right leg and the next three the left, the axis marker last in each.
         EXPECT_EQ(t.model->rightLeg.kadMarkers, (CStringTriple{"RK1", "RK2", "RKX"}));
         EXPECT_EQ(t.model->leftLeg.kadMarkers, (CStringTriple{"LK1", "LK2", "LKX"}));
       }},
      {"names from the tracking targets",
       "weight /kgs=70;\nsegment /seg_name=\"RTH\";\ntarget /seg_name=\"RTH\" /type=tracking /pt_no=\"RKNE\";\n"
       "target /seg_name=\"RTH\" /type=tracking /pt_no=\"RTHI\";",
       [](VcmModelFile& t) {
         // The pair has fixed places, wand first and knee second, whatever the order in the file.
         // The tracking list below keeps the file's order.
         EXPECT_EQ(t.model->rightLeg.thigh, (CStringPair{"RTHI", "RKNE"}));
         EXPECT_EQ(t.model->rightLeg.thighTracking, (std::vector<std::string>{"RKNE", "RTHI"}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui.boxes.clear();
    EXPECT_TRUE(Read(c.text));
    c.check(*this);
  }
}

// Both texts hold the same five statements. In the second the target comes before the segment it
// belongs to, and the measurements come first, so reading strictly from top to bottom would give
// another result.
TEST_F(VcmModelFile, PassOrderNotFileOrder) {
  const std::string ordered =
      "weight /kgs=70;\nuse_kad;\nsegment /seg_name=\"RTH\" /mass=7;\ntarget /seg_name=\"RTH\" /type=tracking "
      "/pt_no=\"RKNE\";\nMeasurements /AsisDistance=0.3 /Calculated=\"NO\";\n";
  const std::string shuffled =
      "Measurements /AsisDistance=0.3 /Calculated=\"NO\";\ntarget /seg_name=\"RTH\" /type=tracking "
      "/pt_no=\"RKNE\";\nsegment /seg_name=\"RTH\" /mass=7;\nweight /kgs=70;\nuse_kad;\n";
  ASSERT_TRUE(Read(ordered));
  // The written text is compared instead of single fields, so a difference in any item the file
  // holds would show.
  const std::string first = Written();
  ASSERT_TRUE(Read(shuffled));
  EXPECT_EQ(Written(), first);
}

// A segment's A/P axis given alone meets the segment's own axial axis: along it, the file is refused
// (its model would be saved as a file no read takes); at right angles, what is written reads back.
TEST_F(VcmModelFile, AnAPAxisAloneMeetsTheSegmentsAxialAxis) {
  // A snapshot of the untouched model. The refused texts also carry a new body mass, which must
  // not remain behind either.
  const std::string before = Written();
  // Along the axial axis of a new segment, of one the model has, and of one an earlier statement set:
  // refused whole, the model as it was.
  for (const char* segments : {"segment /seg_name=\"XYZ\" /mass=1.0 /geometry=CUSTOM_SEGMENT /ap_direction=+Z;",
                               "segment /seg_name=\"RTH\" /mass=5 /ap_direction=-Z;",
                               "segment /seg_name=\"RTH\" /ap_direction=+Y /axial_direction=+X;\n"
                               "segment /seg_name=\"rth\" /mass=5 /ap_direction=-X;"}) {
    SCOPED_TRACE(segments);
    ui.boxes.clear();
    // The opposite sign is no right angle: -Z lies along the axial +Z just as +Z does. In the
    // third text the axial axis is +X from the first statement, and rth in lower case still means
    // that segment, so -X collides with it.
    EXPECT_FALSE(Read(std::string("weight /kgs=62.5;\n") + segments));
    EXPECT_NE(Boxes().find("Select an Axial Axis at Right Angle to A/P"), std::string::npos);
    EXPECT_EQ(Written(), before);
  }
  ui.boxes.clear();
  // The same new segment as in the first refused text, now with +X, which is at right angles to
  // the axial axis +Z it starts with.
  ASSERT_TRUE(Read("weight /kgs=62.5;\nsegment /seg_name=\"XYZ\" /mass=1.0 /geometry=CUSTOM_SEGMENT /ap_direction=+X;"));
  const std::string written = Written();
  // The writer puts out both axes although only one was given, so the next read does not depend on
  // a default.
  EXPECT_NE(written.find("/ap_direction=\"+X\" /axial_direction=\"+Z\""), std::string::npos) << written;
  ASSERT_TRUE(Read(written)) << Boxes();
  EXPECT_EQ(Written(), written);
  // The third axis is the cross product of the A/P and the axial axis: (1, 0, 0) x (0, 0, 1) = (0,
  // -1, 0).
  EXPECT_EQ(Segment("XYZ")->mlDirection, (std::array<float, 3>{0, -1, 0}));
}

// Covers a file that is not there, axes that contradict each other and texts that fail the check
// of the whole file. In each case the user gets a reason and the model's written text stays the
// same.
TEST_F(VcmModelFile, RefusedFilesLeaveTheModelAsItWas) {
  const std::string before = Written();
  EXPECT_FALSE(model->LoadModelFile("/no/such/folder/model.mod", false, 1));
  EXPECT_NE(Boxes().find("Error! The model file /no/such/folder/model.mod was not read: it does not exist."), std::string::npos);
  // Here both axes are given in one statement and are exactly opposed. The weight before it is
  // valid on its own but must not be applied.
  EXPECT_FALSE(Read("weight /kgs=50;\nsegment /seg_name=\"RTH\" /ap_direction=\"+Z\" /axial_direction=\"-Z\";"));
  EXPECT_NE(Boxes().find("Select an Axial Axis at Right Angle to A/P"), std::string::npos);
  EXPECT_EQ(Written(), before);
  // The whole file is checked before the model changes.
  const std::string file = "weight /kgs=70;\nsegment /seg_name=\"RTH\";\ntarget /seg_name=\"RTH\" /type=tracking /pt_no=\"RKNE\";\n";
  // The texts are std::string because one holds a zero byte, where a plain C string would end; its
  // length of 19 is 16 characters of statement and line end plus three control bytes. Cutting four
  // characters off the good file removes the closing quote and the semicolon as well as the last
  // letter, so the statement never ends.
  const struct {
    std::string text;
    const char* reason;
  } refused[] = {
      {"", "it is empty"},
      {"! only remarks\n\n", "it is empty"},
      {std::string("weight /kgs=70;\n\0\x01\x02", 19), "it is not a text file"},
      {file.substr(0, file.size() - 4), "it ends inside a statement"},
      {"colour /red=1;\nshape /round=yes;\n", "it holds no statement of this model's file"},
      {file + "target /seg_name=\"RTH\" /type=tracking /pt_no=\"RKAD1\";\n",
       "names the target RKAD1, which the standing trial does not hold"},
      // With the device only its markers and the knees are made.
      {file + "use_kad;\ntarget /seg_name=\"RTH\" /type=tracking /pt_no=\"NOTAKNEE\";\n",
       "names the target NOTAKNEE, which the standing trial does not hold"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.reason);
    ui.boxes.clear();
    EXPECT_FALSE(Read(r.text));
    EXPECT_NE(Boxes().find("Error! The model file test.mod was not read: "), std::string::npos) << Boxes();
    EXPECT_NE(Boxes().find(r.reason), std::string::npos) << Boxes();
    EXPECT_EQ(Written(), before);
    // Targets live in the standing trial and not in the model's text, so they are checked
    // separately: -999999 means not found, and a refused file has added none.
    EXPECT_EQ(workspace.standing->FindTargetNumber("RKAD1"), -999999);
  }
}

// Every number of a model file is a plain decimal number a float holds, of 0 or more where it is a
// size: anything else refuses the file, naming the statement, the item and the text, the model as
// it was. A rotation, an offset or the A/P distance may be negative.
TEST_F(VcmModelFile, NumbersThatAreNoPlainDecimalNumberRefuseTheFile) {
  // These texts go through a real file and LoadModelFile, so the path from disk to parser is
  // covered too, and the message has to name the full path.
  ScratchFolder scratch;
  const std::string path = scratch.File("odd.mod");
  const std::string before = Written();
  // The reasons are parts of the message, some without the statement's keyword. The two range
  // cases differ: 1e39 fits a double but not a float, whose limit is about 3.4e38, while 1e400
  // fits neither.
  const struct {
    const char* statement;
    const char* reason;
  } refused[] = {
      {"weight /kgs=70,5;", "its WEIGHT statement gives KGS=70,5, which is not a number"},
      {"height /meters=1,5;", "its HEIGHT statement gives METERS=1,5, which is not a number"},
      {"height /meters=-1;", "its HEIGHT statement gives METERS=-1, which is below 0"},
      {"Measurements /MarkerRadius=nan;", "gives MARKERRADIUS=nan, which is not a number within a float's range"},
      {"Measurements /MarkerRadius=inf;", "gives MARKERRADIUS=inf, which is not a number within a float's range"},
      {"Measurements /RightKneeWidth=abc /Calculated=\"NO\";", "gives RightKneeWidth=abc, which is not a number"},
      {"Measurements /LeftAnkleWidth=-0.1;", "gives LeftAnkleWidth=-0.1, which is below 0"},
      {"Measurements /AsisDistance=0x10;", "gives AsisDistance=0x10, which is not a number"},
      {"SegmentRotation /RightThighRotation=1e39;",
       "its SEGMENTROTATION statement gives RightThighRotation=1e39, which is not a number within a float's range"},
      {"SegmentRotation /LeftFootRotation=1e400;", "gives LeftFootRotation=1e400, which is not a number within"},
      {"segment /seg_name=\"RTH\" /depth=-0.05;", "its SEGMENT statement gives DEPTH=-0.05, which is below 0"},
      {"segment /seg_name=\"RTH\" /mass=7abc;", "its SEGMENT statement gives MASS=7abc, which is not a number"},
      {"segment /seg_name=\"RTH\" /graphics_rotx=;", "gives GRAPHICS_ROTX=, which is no number"},
      {"target /seg_name=\"RTH\" /type=tracking /pt_no=\"RKNE\" /xoff=0,01;", "gives XOFF=0,01, which is not a number"},
      // The centre of mass: the axial item, and an exact side item behind the axial one it abbreviates.
      {"segment /seg_name=\"RTH\" /prox_cg=0.4abc;", "its SEGMENT statement gives PROX_CG=0.4abc, which is not a number"},
      {"segment /seg_name=\"RTH\" /prox_cg=0.4 /prox_cg_ml=0,1;", "gives PROX_CG_ML=0,1, which is not a number"},
      {"segment /seg_name=\"RTH\" /prox_cg_ap=nan /prox_cg=0.4;", "gives PROX_CG_AP=nan, which is not a number within"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.statement);
    ui.boxes.clear();
    // A valid mass comes first, so the faulty number is the only reason left to refuse the file,
    // and a mass applied too early would show in the text compared below.
    scratch.Write("odd.mod", std::string("weight /kgs=70;\n") + r.statement + "\n");
    EXPECT_FALSE(model->LoadModelFile(path, false, 1));
    EXPECT_NE(Boxes().find("Error! The model file " + path + " was not read: "), std::string::npos) << Boxes();
    EXPECT_NE(Boxes().find(r.reason), std::string::npos) << Boxes();
    EXPECT_EQ(Written(), before);
  }
  // Negative rotations and offsets, and numbers in quotes, are numbers.
  ui.boxes.clear();
  // The counterpart to the table, so that the check is not too strict: a quoted number, negative
  // values where they make sense, and an exponent, 7e-3 for 0.007.
  scratch.Write("odd.mod", "weight /kgs=\"70.5\";\nheight /meters=1.75;\n"
                          "SegmentRotation /RightThighRotation=-5.5;\nMeasurements /MarkerRadius=7e-3;\n"
                          "Measurements /APDistance=-0.02 /Calculated=\"NO\";\n");
  EXPECT_TRUE(model->LoadModelFile(path, false, 1)) << Boxes();
  EXPECT_DOUBLE_EQ(model->GetSubjectMass(), 70.5);
  EXPECT_FLOAT_EQ(model->gaitMeasurements.rightThighRotation, -5.5f);
  EXPECT_FLOAT_EQ(model->gaitMeasurements.markerRadius, 0.007f);
  EXPECT_FLOAT_EQ(model->gaitMeasurements.apDistance, -0.02f);  // a regression's, which may be below 0
}

// Saves a model with changed settings, then loads and saves it twice and compares bytes, so a
// value that is lost, rounded differently or written in another order would show.
TEST(VcmModelFileBytes, WrittenReadAndRewrittenGivesTheSameBytes) {
  kw::platform::ScriptedUserInterface ui;
  vcmtest::Workspace workspace(vcmtest::StandingMarkersWithKad());
  LinkModel_VCM* model = workspace.NewModel();
  // The six device markers in the trial switch the device on, so the file has KAD statements to
  // write.
  ASSERT_TRUE(model->useKad);
  for (const char* code : {"RTH", "LTH", "RSK", "LSK"}) EXPECT_TRUE(model->FindSegment(code)->isBuilt) << code;
  ScratchFolder scratch;
  model->gaitMeasurements.rightThighRotation = 5.0f;
  model->gaitMeasurements.calculated[GaitMeasurements::kRightKneeWidth] = false;
  model->gaitMeasurements.rightKneeWidth = 0.1f;
  // Statements the model only carries along; they have to survive each cycle.
  model->modelFileStatements = {"landmark/lan_name=\"R HEEL\"/seg_name=\"RFT\"/mcsx=\"0.01\"", "scale/x=\"1\""};
  const std::string path = scratch.File("model.mod");
  CProcessingLog log;
  // The settings were changed after the first build, so the model is built again before it is
  // saved.
  model->BuildModel(log);
  ASSERT_TRUE(model->SaveModelFile(path, log));
  const std::string first = scratch.ReadBytes("model.mod");
  // The file is compared as raw bytes, since its lines end in carriage return and line feed.
  EXPECT_NE(first.find("\r\n"), std::string::npos);
  EXPECT_NE(first.find("target /type=KAD /pt_no=\"RKAD1\";\r\n"), std::string::npos);
  EXPECT_NE(first.find("Measurements /RightKneeWidth=0.100000 /Calculated=\"NO\";\r\n"), std::string::npos);
  EXPECT_NE(first.find("SegmentRotation /RightThighRotation=5.000000;"), std::string::npos);
  // Emptied so that the load has to bring the names back from the file. Otherwise they would
  // survive in memory and the last check would prove nothing.
  model->rightLeg.kadMarkers = {};
  // The first cycle shows that loading loses nothing; the second shows that a model which came
  // from a file saves the same file again.
  for (int cycle = 0; cycle < 2; ++cycle) {
    ASSERT_TRUE(model->LoadModelFile(path, false, 1));
    ASSERT_TRUE(model->SaveModelFile(path, log));
    EXPECT_EQ(scratch.ReadBytes("model.mod"), first) << "cycle " << cycle;
  }
  EXPECT_EQ(model->rightLeg.kadMarkers, (CStringTriple{"RKAD1", "RKAD2", "RKAX"}));
}

// A saved file names the joint-centre targets the build makes (HH_RHIP ...): a new model, whose
// trial holds none of them yet, reads it.
TEST(VcmModelFileBytes, ANewModelReadsTheJointCentresASavedFileNames) {
  kw::platform::ScriptedUserInterface ui;
  std::string saved;
  {
    // The first workspace lives only in this block, so the text is all that passes to the new
    // model.
    vcmtest::Workspace workspace(vcmtest::StandingMarkersWithKad());
    LinkModel_VCM* model = workspace.NewModel();
    model->SetSubjectMass(61.5);  // a file without the subject's mass would be read with a warning
    std::string reason;
    ASSERT_TRUE(model->ModelFileText(saved, reason)) << reason;
  }
  // Makes sure the text does name a joint centre; without one the read below would succeed for the
  // wrong reason.
  ASSERT_NE(saved.find("/pt_no=\"HH_RHIP\""), std::string::npos);
  vcmtest::Workspace workspace(vcmtest::StandingMarkersWithKad());
  // Not built yet, so its trial holds only the markers. HH_RHIP must be accepted as a target the
  // build will make, and not refused like an unknown label.
  LinkModel_VCM* model = workspace.NewModel(false);
  EXPECT_TRUE(model->ReadModelFileText("saved.mod", saved));
  // The message after the check is evaluated only when the check fails, so front() is never called
  // on an empty list.
  EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.front().text;
}

// A semicolon ends a statement in this format, so a name that holds one would be cut in two on the
// next read. The save is refused instead, and the log names the segment.
TEST_F(VcmModelFile, NamesTheFileCannotHoldAreRefused) {
  ScratchFolder scratch;
  model->modelFileStatements = {"landmark/lan_name=\"A\"/seg_name=\"RFT\""};
  model->segments[static_cast<size_t>(model->FindSegmentIndex("RTH"))]->graphicsFile = "thigh;segment.obj";
  const std::string path = scratch.File("model.mod");
  CProcessingLog log;
  EXPECT_FALSE(model->SaveModelFile(path, log));
  // The refusal comes before the file is opened, so no empty or half-written file is left.
  EXPECT_FALSE(std::filesystem::exists(path));
  // Stops the test here if nothing was logged, because back() on an empty list is undefined.
  ASSERT_FALSE(log.entries.empty());
  EXPECT_NE(log.entries.back().text.find("Error! The model file " + path + " was not written: Segment RTH"), std::string::npos)
      << log.entries.back().text;
}

// The text itself is fine here, but the folder does not exist. The save returns false and logs an
// error with the path, so a caller sees the failure both ways.
TEST_F(VcmModelFile, AFileThatCannotBeWrittenIsReported) {
  CProcessingLog log;
  EXPECT_FALSE(model->SaveModelFile("/no/such/folder/model.mod", log));
  ASSERT_FALSE(log.entries.empty());
  EXPECT_EQ(log.entries.back().severity, LOG_ERROR);
  EXPECT_NE(log.entries.back().text.find("/no/such/folder/model.mod"), std::string::npos) << log.entries.back().text;
}

}  // namespace

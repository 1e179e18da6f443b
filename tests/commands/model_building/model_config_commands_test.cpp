// The model-management commands of a model's set-up on the shank workspace: the calibration range,
// closing models, markers made from landmarks and the landmark-database entry and its read-back.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "commands/model_building/landmark_commands.h"
#include "commands/model_management/model_config_commands.h"
#include "pipeline/command_table.h"
#include "core/strings.h"
#include "model_config_fixture.h"
#include "workspace/object_list.h"

namespace {

using modelconfig::ExpectNear;
using modelconfig::ModelConfigTest;
using modelconfig::Point;

// Runs the commands against the fixture's workspace, mostly as script text, and judges them by the
// log's error lines, the model's own fields and the rows of the global signal table. The log
// gathers lines over runs, so a test assigns a fresh CProcessingLog before a step whose errors it
// counts alone. The database tests go full circle: define a landmark, build the model to place it,
// save it, remove it, run the written entry and compare positions. The last test holds the command
// prototypes against the static command table.
class ModelConfigCommands : public ModelConfigTest {};

// A range is two frames of the standing trial (a whole number, EOF or EOF-N each), the end not before
// the start; any other is refused naming RANGE and its text, and the range stays as it was.
TEST_F(ModelConfigCommands, CalibrationRangeIsTwoFramesOfTheTrialOrAllFrames) {
  // The shared end of the refusals for pairs that are well formed but do not fit the trial's ten
  // frames: reversed (6+5), end too late (3+25) or both too late (25+30).
  const std::string noFrames = "names no frames of /trials/static.c3d (frames 1 to 10)";
  // The rows run in order on one model, so a refused row expects what the last accepted one left:
  // 3 and 5 from "3+5" stand through the seven refusals until "1e0+0.5e1" is read as 1 and 5. On
  // ten frames "EOF-4+EOF" gives 10 - 4 = 6 to 10. Moving a row changes what its neighbours must
  // expect.
  struct Case {
    const char* range;
    int32_t first, last;  // the range afterwards
    std::string line;     // a refusal's line, else empty
  } cases[] = {
      {"3+5", 3, 5, ""},
      {"0+5", 3, 5, "RANGE holds \"0+5\", whose item \"0\" is below 1"},
      {"-5+50", 3, 5, "RANGE holds \"-5+50\", whose item \"-5\" is below 1"},
      {"6+5", 3, 5, "RANGE holds \"6+5\", which " + noFrames},
      {"3+5+9", 3, 5, "RANGE holds \"3+5+9\", which is not 2 numbers joined by '+'"},
      {"3+25", 3, 5, "RANGE holds \"3+25\", which " + noFrames},
      {"25+30", 3, 5, "RANGE holds \"25+30\", which " + noFrames},
      {"7", 3, 5, "RANGE holds \"7\", which is not 2 numbers joined by '+'"},
      {"1e0+0.5e1", 1, 5, ""},
      {"EOF-4+EOF", 6, 10, ""},
      {"all_frames", 1, 10, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    // Without a fresh log the refusals of earlier rows would still count, and the accepted rows
    // near the end would fail their check for 0 errors.
    log = CProcessingLog();
    RunText(std::string("Assign_Range_For_Subject_Calibration\n/CALIBRATION_FILE=/trials/static.c3d\n/RANGE=") +
            c.range + "\n;\n");
    EXPECT_EQ(model->calibrationFirstFrame, c.first);
    EXPECT_EQ(model->calibrationLastFrame, c.last);
    if (!c.line.empty()) {
      EXPECT_NE(Errors().find(c.line), std::string::npos) << Errors();
      EXPECT_GE(ErrorCount(), 1);
    } else {
      EXPECT_EQ(ErrorCount(), 0) << Errors();
    }
  }
  log = CProcessingLog();
  // The range 1+2 would fit, so the two lines come from the missing file name. The current model
  // is not taken in its place.
  RunText("Assign_Range_For_Subject_Calibration\n/RANGE=1+2\n;\n");
  EXPECT_TRUE(Logged("ERROR! - You must specify a file name!"));
  EXPECT_TRUE(Logged("\tError! Model file  is not present."));
}

TEST_F(ModelConfigCommands, CloseModelFileKeepsAModelATrialUsesWhateverItsLetterCase) {
  hybridtest::Trial second;
  second.path = "/trials/static2.c3d";
  second.labels = {"KL"};
  // A second standing trial with its own model, which no trial is assigned to. The model gets no
  // segments, so one marker at the origin is enough.
  workspace.Add(second, [](const std::string&, int32_t) { return Point{0, 0, 0}; }, true);
  NewModel("/trials/static2.c3d", {});
  // The trial is tied to its model by name alone. Upper case here shows that the check for use
  // ignores letter case; a plain comparison would find no user and close the model.
  walk->SetModelName("/TRIALS/STATIC.C3D");
  // Both files go in one statement, the refused one first, so the second must still be closed
  // after the first is kept.
  RunText("Close_Model_File\n/CALIBRATION_FILE=/trials/static.c3d+/trials/static2.c3d\n;\n");
  EXPECT_TRUE(Logged("\tError! Cannot close model file /trials/static.c3d"));
  EXPECT_NE(g_pWorkspaceModelList->FindWorkspaceModel("/trials/static.c3d"), nullptr);
  EXPECT_EQ(g_pWorkspaceModelList->FindWorkspaceModel("/trials/static2.c3d"), nullptr);
  EXPECT_EQ(workspace.files.FindCalibrationFileByPath("/trials/static2.c3d"), nullptr);
  EXPECT_NE(workspace.files.FindCalibrationFileByPath("/trials/static.c3d"), nullptr);

  log = CProcessingLog();
  RunText("Close_Model_File\n;\n");
  EXPECT_TRUE(Logged("\tError! Parameter CALIBRATION_FILE is not specified, and it is a required parameter!"));
  // With the name cleared no trial uses the standing model any more, so the file refused above can
  // now be closed. From the next command on the test asks the workspace list and leaves the
  // fixture's model pointer alone, as closing does not update that pointer.
  walk->SetModelName("");
  log = CProcessingLog();
  RunText("Close_Calibration_File\n/CALIBRATION_FILE=ALL_FILES\n;\n");
  EXPECT_EQ(ErrorCount(), 0) << Errors();
  EXPECT_EQ(g_pWorkspaceModelList->FindWorkspaceModel("/trials/static.c3d"), nullptr);
}

TEST_F(ModelConfigCommands, MarkerFromLandmarkFillsEveryFrameOfTheFile) {
  auto* landmark = new CRow(kWalk, "HIP", "", SignalTypes::LANDMARK, 0);
  landmark->componentsStored = landmark->componentsUsed = 3;
  landmark->samples = {-999999.0f, -999999.0f, -999999.0f, 0.1f, 0.2f, 0.3f};  // two of three frames
  g_pDataTable->AddSignal(landmark);
  // The script below names no file, so the files are selected beforehand.
  workspace.files.SetSelection("ALL_FILES", false);
  // The second run meets the HIP_M of the first and must give the same row: 15 values again, not
  // 30, and no error for the existing name.
  for (int run = 0; run < 2; ++run) {
    log = CProcessingLog();
    RunText("Create_Marker_From_Landmark\n/LANDMARK_NAME=HIP\n/NEW_MARKER_NAME=HIP_M\n;\n");
    EXPECT_EQ(ErrorCount(), 0) << Errors();
    const CRow* marker = Target(kWalk, "HIP_M");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->componentsStored, 5);
    EXPECT_FLOAT_EQ(marker->rate, walk->GetPointRate());
    // Three frames of five values. Frame 1 is missing in the landmark, frame 2 holds its position,
    // and frame 3 lies past the landmark's two frames and is filled as missing. The fourth value
    // is -1 in a missing frame and 0 in a present one; the fifth is 0 throughout.
    const std::vector<float> expected = {-999999.0f, -999999.0f, -999999.0f, -1.0f, 0.0f, 0.1f, 0.2f, 0.3f, 0.0f, 0.0f,
                                         -999999.0f, -999999.0f, -999999.0f, -1.0f, 0.0f};
    EXPECT_EQ(marker->samples, expected);
  }
  log = CProcessingLog();
  RunText("Create_Marker_From_Landmark\n/LANDMARK_NAME=HIP\n;\n");
  EXPECT_GE(ErrorCount(), 1);
}

TEST_F(ModelConfigCommands, ADatabaseEntryReadsBackToTheSameLandmark) {
  CLandmarkItem joint;
  joint.name = "JC";
  joint.segmentName = "RSK";
  joint.usePercentage = false;
  joint.offsetExpressions = {"0.01", "-0.02", "0.15"};
  CProcessingLog setup;
  ASSERT_TRUE(kw::models::DefineLandmark(*model, joint, setup));
  model->BuildModel(setup);
  // Copied by value, because RemoveLandmark below takes the item away. The position exists only
  // after BuildModel, hence the HasLocation check before anything is compared with it.
  const Point placed = model->FindLandmark("JC")->location;
  ASSERT_TRUE(model->FindLandmark("JC")->HasLocation());
  const std::string path = scratch.File("jc.txt");
  // Each pass saves the landmark that the pass before read back, while the comparison stays with
  // the first position, so drift over the three round trips must also remain within 1e-4. The last
  // case sets values for a fourth marker and therefore names four.
  for (const char* scaling : {"/SCALE_QELVO_ML=TRUE\n", "/SCALE_QELVO_AXIAL=FALSE\n", "/QELVO_MARKER4=2+3+4\n"}) {
    SCOPED_TRACE(scaling);
    log = CProcessingLog();
    const std::string names = std::string(scaling).find("MARKER4") != std::string::npos ? "KL+KM+T1+T2" : "KL+KM+T1";
    RunText("Save_Landmark_To_Qelvo_Database\n/SAVE_QELVO_FILENAME=" + path +
            "\n/LANDMARK_NAME=JC\n/CALIBRATION_FILE=/trials/static.c3d\n/SEGMENT_NAME=RSK\n/LINKMODEL_MARKER_NAMES=" +
            names + "\n" + scaling + ";\n");
    ASSERT_EQ(ErrorCount(), 0) << Errors();
    // Removed before the entry runs, so that FindLandmark can only find a landmark the entry
    // itself has made.
    model->RemoveLandmark("JC");
    log = CProcessingLog();
    EXPECT_TRUE(kw::models::RunLandmarkDatabaseEntry(path, log)) << Errors();
    const CLandmarkItem* back = model->FindLandmark("JC");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->segmentName, "RSK");
    ExpectNear(back->location, placed, 1e-4f, "read back");
  }
  // All passes use one path, and the text is read after the last, which explains the fourth marker
  // in the expected lines. Names given as KL+KM come out joined by " + ", and 2+3+4 is written
  // with six decimals.
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("\nAdd_Qelvo_Database_Landmark\n/LANDMARK_NAME=JC\n"), std::string::npos);
  EXPECT_NE(text.str().find("/LINKMODEL_MARKER_NAMES=KL + KM + T1 + T2\n"), std::string::npos);
  EXPECT_NE(text.str().find("/QELVO_MARKER4=2.000000 + 3.000000 + 4.000000\n"), std::string::npos);
}

// A landmark named as the dialog gives it, with separators of the entry's script text: it comes
// back from the database under that name; one the entry's "/LANDMARK_NAME=" line cannot hold as
// written (a blank its reader trims at either end, a line end, a ";" that ends the entry) is
// refused with an Error! line and no file is written.
TEST_F(ModelConfigCommands, ALandmarkNameComesBackFromTheDatabaseOrIsRefused) {
  const struct {
    const char* name;
    bool refused;
  } cases[] = {
      {"J,C=1/x'y", false}, {"J C", false}, {" JC", true}, {"JC ", true}, {"J\tC ", true}, {"J\nC", true}, {"J;C", true},
  };
  int k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CLandmarkItem joint;
    joint.name = c.name;
    joint.segmentName = "RSK";
    joint.usePercentage = false;
    joint.offsetExpressions = {"0.01", "-0.02", "0.15"};
    CProcessingLog setup;
    // The model may refuse a name before the command sees it. That is accepted only for names the
    // table marks as refused, so a name that should work cannot drop out unnoticed.
    if (!kw::models::DefineLandmark(*model, joint, setup)) {
      // A name the model itself refuses never reaches the database.
      EXPECT_TRUE(c.refused);
      continue;
    }
    model->BuildModel(setup);
    const CLandmarkItem* defined = model->FindLandmark(c.name);
    ASSERT_NE(defined, nullptr);
    const Point placed = defined->location;
    // Each name gets its own file. With a shared one, the entry of an accepted name would still be
    // there when a later refused name checks that nothing was written.
    const std::string path = scratch.File("entry_" + std::to_string(++k) + ".txt");
    // The parameters are set on the command object directly. Passed as script text, a name such as
    // "J;C" would end the statement at its semicolon and the command would never receive it whole.
    kw::models::CCommandSaveLandmarkToQelvoDatabase save;
    save.SetValue("SAVE_QELVO_FILENAME", path);
    save.SetValue("LANDMARK_NAME", c.name);
    save.SetValue("CALIBRATION_FILE", kStanding);
    save.SetValue("SEGMENT_NAME", "RSK");
    save.SetValue("LINKMODEL_MARKER_NAMES", "KL+KM+T1");
    log = CProcessingLog();
    const bool saved = save.Execute(log, false);
    // Done before the branch, so a refused name leaves no landmark for the next case and an
    // accepted one has to come from the file.
    model->RemoveLandmark(c.name);
    if (c.refused) {
      EXPECT_FALSE(saved);
      EXPECT_NE(Errors().find("Error!"), std::string::npos) << Errors();
      EXPECT_FALSE(std::ifstream(path).good());
      continue;
    }
    ASSERT_TRUE(saved) << Errors();
    log = CProcessingLog();
    EXPECT_TRUE(kw::models::RunLandmarkDatabaseEntry(path, log)) << Errors();
    const CLandmarkItem* back = model->FindLandmark(c.name);
    ASSERT_NE(back, nullptr) << "no landmark of the name written";
    ExpectNear(back->location, placed, 1e-4f, "read back");
    model->RemoveLandmark(c.name);
  }
}

TEST_F(ModelConfigCommands, DatabaseEntriesRefuseOtherCommandsAndUnwritableNames) {
  const std::string path = scratch.File("entry.txt");
  std::ofstream(path) << "Add_Qelvo_Database_Landmark\n/LANDMARK_NAME=JC\n;\n\nCall_EXE\n/EXE_PATH=/bin/true\n;\n";
  EXPECT_FALSE(kw::models::RunLandmarkDatabaseEntry(path, log));
  EXPECT_GE(ErrorCount(), 1);
  EXPECT_NE(Errors().find("Line 5"), std::string::npos) << Errors();
  EXPECT_NE(Errors().find("Call_EXE"), std::string::npos) << Errors();

  CLandmarkItem odd;
  odd.name = "J;C";
  odd.segmentName = "RSK";
  // Put straight into the model's list, past DefineLandmark, so the save command meets this name
  // whatever the definition step thinks of it.
  model->landmarks.push_back(std::make_unique<CLandmarkItem>(odd));
  kw::models::CCommandSaveLandmarkToQelvoDatabase save;
  save.SetValue("SAVE_QELVO_FILENAME", scratch.File("odd.txt"));
  save.SetValue("LANDMARK_NAME", "J;C");
  save.SetValue("CALIBRATION_FILE", kStanding);
  save.SetValue("SEGMENT_NAME", "RSK");
  save.SetValue("LINKMODEL_MARKER_NAMES", "KL+KM+T1");
  log = CProcessingLog();
  EXPECT_FALSE(save.Execute(log, false));
  EXPECT_GE(ErrorCount(), 1);
  EXPECT_FALSE(std::ifstream(scratch.File("odd.txt")).good());
}

}  // namespace

namespace {

// The set-up commands carry the names, category and flags of their rows of the command table.
TEST_F(ModelConfigCommands, CommandsMatchTheirTableRows) {
  const std::vector<std::string> ours = {
      "VIRTUAL_TARGET", "Modify_Landmark", "Add_Landmark_From_Event", "Add_Landmark_Wrt_Markers_From_Event",
      "Add_Landmarks_For_Marker_Offset", "Add_Landmark_Using_Affine_Scaling", "Add_Optotrack_Landmark",
      "Set_Anatomical_Measurements", "Set_Subject_Height", "Set_Subject_Weight", "Get_Vicon_Model_Metric",
      "Set_Segment_Properties", "Create_Virtual_Foot_Segments", "Assign_Range_For_Subject_Calibration",
      "Close_Calibration_File", "Create_Marker_From_Landmark", "Save_Landmark_To_Qelvo_Database"};
  size_t found = 0;
  for (size_t i = 0; i < kw::pipeline::kCommandTableSize; ++i) {
    const kw::pipeline::CommandTableRow& row = kw::pipeline::kCommandTable[i];
    // Prototypes and table rows are paired by index, so the catalogue has to keep the order of the
    // table.
    const CCommandBase& prototype = *catalogue.Prototypes[i];
    if (std::find(ours.begin(), ours.end(), prototype.ScriptName()) == ours.end()) continue;
    ++found;
    // The names are compared as one joined text, so their order counts as well as their spelling.
    EXPECT_EQ(kw::pipeline::JoinList(prototype.Names, "|"), row.names);
    EXPECT_EQ(prototype.GetCategory(), row.category) << row.names;
    EXPECT_EQ(prototype.IsHidden, row.hidden) << row.names;
    EXPECT_EQ(prototype.IsRealTimeCapable, row.realTime) << row.names;
  }
  // A name in the list that no prototype carries is skipped silently by the loop; only this count
  // shows it.
  EXPECT_EQ(found, ours.size());
}

}  // namespace

// The muscle commands on the shank workspace: Delp muscles from a database fixture, landmark-based
// muscles, muscle lengths over the walking trial, the signal binding with its colour ramp and the
// polynomial evaluation over a coefficients fixture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <algorithm>
#include <string>

#include "commands/model_based_data/compute_model_based_data.h"
#include "commands/model_based_data/muscle_signals.h"
#include "commands/model_building/muscle_commands.h"
#include "commands/model_management/muscle_mapping.h"
#include "core/ini_file.h"
#include "models/core/landmark_item.h"
#include "models/core/muscle.h"
#include "models/hybrid/hybrid_test_support.h"
#include "models/hybrid/model_operations.h"
#include "models/hybrid/model_template.h"
#include "models/hybrid/muscle_databases.h"
#include "model_config_fixture.h"
#include "kestrova_test_paths.h"

namespace {

using modelconfig::ModelConfigTest;

// Feeds the muscle commands a small database held as text, runs script statements and checks the
// muscles, landmarks, signal rows and log lines they leave. The database is state outside the
// fixture: the constructor installs this text, the destructor resets it, and a test needing other
// data installs its own in its body. Lengths depend on an order of calls, with landmarks defined,
// the model built and the assigned files recomputed before a length is taken. The polynomial tests
// read coefficients from a temporary folder named by an environment variable. The last test saves
// and reloads the muscles in three forms.
constexpr const char* kDelpFixture =
    "[VASTUS]\nNumber_Of_Landmarks=3\n"
    "Landmark1_Segment=RSK\nLandmark1_ML=0.01\nLandmark1_AP=0.02\nLandmark1_Axial=0.03\n"
    "Landmark2_Segment=RSK\nLandmark2_Axial=-0.1\n"
    "Landmark3_Segment=LAB\n"
    "[QUADS]\nNumber_Of_Muscles=2\nMuscle_0=VASTUS\nMuscle_1=RECTUS\n"
    "[RECTUS]\nNumber_Of_Landmarks=1\nLandmark1_Segment=RSK\n"
    "[LOOP_A]\nNumber_Of_Muscles=1\nMuscle_0=LOOP_B\n"
    "[LOOP_B]\nNumber_Of_Muscles=1\nMuscle_0=LOOP_A\n"
    "[GREEDY]\nNumber_Of_Landmarks=100000\n"
    "[CUT]\nNumber_Of_Landmarks=2abc\nLandmark_0=A\nLandmark_1=B\n"
    "[RSK]\nLENGTH=0.4\n";

// A base class rather than a call in the constructor body: bases are built from left to right, so
// the factories are registered before PipelineTest is constructed.
struct MuscleFactories {
  MuscleFactories() { kw::models::AddModelBasedDataCommandFactories(); }
};

// The database text has a section for each path the tests take. VASTUS has a landmark on LAB, for
// which no LENGTH is given; QUADS is a group of two; LOOP_A and LOOP_B name each other; GREEDY
// claims 100000 landmarks and holds none; CUT has a count that is no number; RSK gives the length
// that offsets are scaled by.
class MuscleCommands : private MuscleFactories, public ModelConfigTest {
 protected:
  MuscleCommands() { kw::models::UseDelpDatabaseText(kDelpFixture); }
  // Also covers tests that installed another text in their body, so no test hands its database on
  // to the next.
  ~MuscleCommands() override { kw::models::ResetDelpDatabase(); }

  // Defines a landmark on the shank but does not place it; the caller still has to run BuildModel.
  // A failing ASSERT in this helper leaves only the helper, and the calling test goes on.
  void AddLandmark(const std::string& name, const std::array<std::string, 3>& offsets) {
    CLandmarkItem landmark;
    landmark.name = name;
    landmark.segmentName = "RSK";
    landmark.usePercentage = false;
    landmark.offsetExpressions = offsets;
    CProcessingLog setup;
    ASSERT_TRUE(kw::models::DefineLandmark(*model, landmark, setup));
  }
  // Null when the model has no such muscle. The pointer belongs to the model, so fetch it again
  // after a statement that may replace the muscle.
  CMuscle* Muscle(const std::string& name) { return model->FindMuscle(name); }
  // Some log entry holds the text.
  bool LoggedPart(const std::string& text) const {
    // Looks through entries of every level, while Errors() gathers only the error lines; warnings
    // have to be looked for here.
    for (const auto& entry : log.entries)
      if (entry.text.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(MuscleCommands, DelpMusclesComeFromTheDatabaseScaledBySegmentLength) {
  RunText("Muscle_Delp\n/MUSCLE_NAME=QUADS\n/MUSCLES_IN_GROUP=VASTUS+RECTUS\n;\n");
  EXPECT_EQ(ErrorCount(), 0) << Errors();
  CMuscle* group = Muscle("QUADS");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetKindName(), "Delp");
  EXPECT_TRUE(group->isGroup);
  EXPECT_EQ(group->groupMembers, (std::vector<std::string>{"VASTUS", "RECTUS"}));
  CMuscle* vastus = Muscle("VASTUS");
  ASSERT_NE(vastus, nullptr);
  // Landmark names are made from the muscle's name and the number in the database key, counted
  // from 1.
  EXPECT_EQ(vastus->path, (std::vector<std::string>{"VASTUS_Landmark1", "VASTUS_Landmark2", "VASTUS_Landmark3"}));
  const CLandmarkItem* first = model->FindLandmark("VASTUS_Landmark1");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->segmentName, "RSK");
  // The offset stays an expression, scaled by the model's segment length over the database's. With
  // a shank of 0.2 against the database's 0.4, 0.01 becomes 0.005.
  EXPECT_EQ(first->offsetExpressions[0], "0.01* (RSK_Seg_Length/0.4)");
  EXPECT_EQ(first->offsetExpressions[2], "0.03* (RSK_Seg_Length/0.4)");
  // The scaling is part of the expression itself, so the percentage flag is off.
  EXPECT_FALSE(first->usePercentage);
  // LAB has no LENGTH: the default length is taken (a number the expressions read), and said.
  EXPECT_EQ(model->FindLandmark("VASTUS_Landmark3")->offsetExpressions[1], "0.0* (LAB_Seg_Length/9999999.9)");
  EXPECT_TRUE(LoggedPart("\tWarning! The Delp muscle database gives no LENGTH for the segment LAB"));
  // One landmark: an origin only, and no insertion item in the statement.
  EXPECT_EQ(Muscle("RECTUS")->path, (std::vector<std::string>{"RECTUS_Landmark1"}));
  EXPECT_EQ(Muscle("RECTUS")->MuscleText().find("INS_LAN"), std::string::npos);
}

// One database muscle named alone keeps the database's path; a statement that names a path still
// replaces it.
TEST_F(MuscleCommands, OneDatabaseMuscleKeepsTheDatabasesPath) {
  RunText("Muscle_Delp\n/MUSCLE_NAME=VASTUS\n;\n");
  EXPECT_EQ(ErrorCount(), 0) << Errors();
  ASSERT_NE(Muscle("VASTUS"), nullptr);
  EXPECT_EQ(Muscle("VASTUS")->path, (std::vector<std::string>{"VASTUS_Landmark1", "VASTUS_Landmark2", "VASTUS_Landmark3"}));
  // Its landmarks are placed in the walk (the third lies on LAB, which has no length metric to
  // scale by, so it is not).
  CProcessingLog build;
  // Two steps are needed: BuildModel places the landmarks in the model, and RecomputeAssignedFiles
  // writes their rows for the walk, which the lookup below reads.
  model->BuildModel(build);
  model->RecomputeAssignedFiles(build);
  for (const char* name : {"VASTUS_Landmark1", "VASTUS_Landmark2"}) {
    const CRow* row = g_pDataTable->FindSignal(kWalk, name, SignalTypes::LANDMARK, false, "");
    ASSERT_NE(row, nullptr) << name;
    EXPECT_NE(row->GetValue(1, 0), -999999.0f) << name;
  }
  // A and B are not landmarks of the model, yet the path is taken over as written.
  RunText("Muscle_Delp\n/MUSCLE_NAME=VASTUS\n/ORI_LAN=A\n/INS_LAN=B\n;\n");
  EXPECT_EQ(Muscle("VASTUS")->path, (std::vector<std::string>{"A", "B"}));
  // A database group named alone keeps its members.
  RunText("Muscle_Delp\n/MUSCLE_NAME=QUADS\n;\n");
  EXPECT_EQ(Muscle("QUADS")->groupMembers, (std::vector<std::string>{"VASTUS", "RECTUS"}));
}

// A name the database does not hold makes no muscle when the statement gives no path, and is
// named; with a path the muscle is the statement's, and the name is said to be missing. A group
// member the database lacks is named too.
TEST_F(MuscleCommands, NamesTheDelpDatabaseLacksAreNamed) {
  // The order matters, since muscles stay in the model between cases: SARTORIUS must first fail to
  // appear, then be made from the statement's path. In the last case the group is made although
  // its member GRACILIS is not in the database.
  const struct {
    const char* statement;
    const char* name;
    bool made;
    const char* line;
  } cases[] = {
      {"/MUSCLE_NAME=SARTORIUS\n", "SARTORIUS", false, "Error!"},
      {"/MUSCLE_NAME=SARTORIUS\n/ORI_LAN=A\n/INS_LAN=B\n", "SARTORIUS", true, "Warning!"},
      {"/MUSCLE_NAME=QUADS\n/MUSCLES_IN_GROUP=VASTUS+GRACILIS\n", "GRACILIS", true, "Warning!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    log = CProcessingLog();
    RunText(std::string("Muscle_Delp\n") + c.statement + ";\n");
    bool named = false;
    // One single entry must hold the level word, the missing name and the mention of the database;
    // the three spread over several lines would not do.
    for (const auto& entry : log.entries)
      named = named || (entry.text.find(c.line) != std::string::npos && entry.text.find(c.name) != std::string::npos &&
                        entry.text.find("Delp muscle database") != std::string::npos);
    EXPECT_TRUE(named) << Errors();
    // Takes the name out of the statement by skipping the 13 characters of "/MUSCLE_NAME=" and
    // stopping at the line end, which gives "SARTORIUS". Each statement in the table must
    // therefore begin with that parameter.
    const std::string muscle = c.statement + std::string("/MUSCLE_NAME=").size();
    EXPECT_EQ(Muscle(muscle.substr(0, muscle.find('\n'))) != nullptr, c.made);
  }
  EXPECT_EQ(Muscle("SARTORIUS")->path, (std::vector<std::string>{"A", "B"}));
}

TEST_F(MuscleCommands, DelpCyclesAndOversizedCountsAreRefusedWithALine) {
  // LOOP_A leads to LOOP_B, which leads back to LOOP_A. The chain is cut at that return: both
  // muscles exist, but LOOP_B is left without members.
  RunText("Muscle_Delp\n/MUSCLE_NAME=LOOP_A\n;\n");
  EXPECT_TRUE(LoggedPart("(the groups form a cycle)"));
  ASSERT_NE(Muscle("LOOP_A"), nullptr);
  ASSERT_NE(Muscle("LOOP_B"), nullptr);
  EXPECT_TRUE(Muscle("LOOP_B")->groupMembers.empty());
  log = CProcessingLog();
  RunText("Muscle_Delp\n/MUSCLE_NAME=GREEDY\n;\n");
  // The count is refused with a line giving the number and the muscle, and no landmark is made for
  // it.
  EXPECT_TRUE(LoggedPart("Number_Of_Landmarks 100000 for GREEDY"));
  // A count that is no number is named with the database and keeps its default of 0.
  log = CProcessingLog();
  // "2abc" is not cut down to 2. The count falls back to 0, so CUT exists without any database
  // landmark.
  RunText("Muscle_Delp\n/MUSCLE_NAME=CUT\n;\n");
  EXPECT_TRUE(LoggedPart(": [CUT] Number_Of_Landmarks holds \"2abc\", which is not a whole number; 0 is used")) << Errors();
  ASSERT_NE(Muscle("CUT"), nullptr);
  EXPECT_EQ(model->FindLandmark("CUT_Landmark1"), nullptr);
  ASSERT_NE(Muscle("GREEDY"), nullptr);
  EXPECT_EQ(Muscle("GREEDY")->path, (std::vector<std::string>{"", ""})) << "the statement's empty ends only";
  EXPECT_EQ(model->FindLandmark("GREEDY_Landmark1"), nullptr);
}

// An offset or a segment length of the database that is no plain decimal number leaves its
// landmark out with a line naming it ("-0,38" read as an expression would be two numbers).
TEST_F(MuscleCommands, DelpNumbersThatAreNoPlainNumberLeaveTheirLandmarkOut) {
  // Takes the place of the fixture's text for this test. Landmarks 1 to 4 each fail in their own
  // way: a decimal comma, a nan, a value beyond a float's range of about 3.4e38, and a segment
  // length of 0 that the offset would be divided by. Landmark 5 is good and shows that the rest of
  // the muscle survives.
  kw::models::UseDelpDatabaseText(
      "[ODD]\nNumber_Of_Landmarks=5\n"
      "Landmark1_Segment=RSK\nLandmark1_ML=-0,38\n"
      "Landmark2_Segment=RSK\nLandmark2_AP=nan\n"
      "Landmark3_Segment=RSK\nLandmark3_Axial=1e39\n"
      "Landmark4_Segment=RTH\nLandmark4_ML=0.01\n"
      "Landmark5_Segment=RSK\nLandmark5_ML=-0.38\n"
      "[RSK]\nLENGTH=0.4\n[RTH]\nLENGTH=0\n");
  RunText("Muscle_Delp\n/MUSCLE_NAME=ODD\n;\n");
  for (const char* line : {"ODD's Landmark1_ML as \"-0,38\", which is not a number (decimals are written with a point)",
                           "ODD's Landmark2_AP as \"nan\", which is not a number within a float's range; ODD_Landmark2",
                           "ODD's Landmark3_Axial as \"1e39\", which is not a number within a float's range",
                           "RTH's LENGTH as \"0\", which is not above 0; ODD_Landmark4 is left out."})
    EXPECT_TRUE(ErrorWith(line)) << line << "\n" << Errors();
  for (const char* left : {"ODD_Landmark1", "ODD_Landmark2", "ODD_Landmark3", "ODD_Landmark4"})
    EXPECT_EQ(model->FindLandmark(left), nullptr) << left;
  ASSERT_NE(Muscle("ODD"), nullptr);
  // The remaining landmark keeps its number from the database; it is not renumbered to 1 when
  // those before it are left out.
  EXPECT_EQ(Muscle("ODD")->path, (std::vector<std::string>{"ODD_Landmark5"}));
  ASSERT_NE(model->FindLandmark("ODD_Landmark5"), nullptr);
  EXPECT_EQ(model->FindLandmark("ODD_Landmark5")->offsetExpressions[0], "-0.38* (RSK_Seg_Length/0.4)");
}

TEST_F(MuscleCommands, DelpListsAndTheQelvoNamesAnswerByTheDatabase) {
  // The fuzz target's seed is this database (written again with KESTROVA_WRITE_FUZZ_SEEDS=<corpus>).
  if (const char* seeds = std::getenv("KESTROVA_WRITE_FUZZ_SEEDS")) {
    // Runs only when the variable is set. The stream creates no folders, so delp_database must
    // already exist under the given path, or nothing is written.
    std::ofstream(std::string(seeds) + "/delp_database/muscles.ini", std::ios::binary)
        << kw::models::DelpDatabase().ToText();
  }
  CHybridMuscleDelpDB delp;
  std::vector<std::string> muscles, groups;
  delp.ListDatabaseEntries(muscles, groups);
  // Both lists follow the order of the sections in the text. A section with Number_Of_Muscles is
  // listed as a group and the others as muscles, which is why RSK, holding only a length, is among
  // the muscles.
  EXPECT_EQ(muscles, (std::vector<std::string>{"VASTUS", "RECTUS", "GREEDY", "CUT", "RSK"}));
  EXPECT_EQ(groups, (std::vector<std::string>{"QUADS", "LOOP_A", "LOOP_B"}));
  // The database is asked in lower case for a section written in upper case, so the lookup must
  // ignore letter case.
  EXPECT_TRUE(delp.HasDatabaseEntry("vastus"));
  EXPECT_FALSE(delp.HasDatabaseEntry("SOLEUS"));
  CHybridMuscleQelvoDB qelvo;
  EXPECT_TRUE(qelvo.HasDatabaseEntry("right_vastus_intermedius"));
  EXPECT_EQ(qelvo.GetKindName(), "Qelvo DB");
}

// The database is the shared application data's, else the example beside the program.
TEST(DelpDatabaseFile, TheSharedFileComesFirstThenTheOneBesideTheProgram) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kestrova_delp_choice";
  std::filesystem::create_directories(folder);
  const std::string shared = (folder / "shared.ini").string(), beside = (folder / "beside.ini").string();
  // A run that was cut short may have left this file behind, and the first check needs it to be
  // absent.
  std::filesystem::remove(shared);
  std::ofstream(beside) << "[A]\n";
  EXPECT_EQ(kw::models::ChooseDelpDatabasePath(shared, beside), beside);
  std::ofstream(shared) << "[B]\n";
  // Both files exist now, so this shows the precedence and not merely which file is there.
  EXPECT_EQ(kw::models::ChooseDelpDatabasePath(shared, beside), shared);
  std::filesystem::remove(shared);
  std::filesystem::remove(beside);
  // With neither file present the answer is still a path, so a caller must not take the result as
  // proof that the file exists.
  EXPECT_EQ(kw::models::ChooseDelpDatabasePath(shared, beside), shared) << "neither: the shared one, unread";
  EXPECT_EQ(kw::models::ChooseDelpDatabasePath(shared, ""), shared);
  std::filesystem::remove_all(folder);
}

// The example database the program comes with lists its muscles and groups, and a group of it
// builds its members with their paths scaled by the segments' lengths.
TEST_F(MuscleCommands, TheExampleDatabaseBuildsItsGroups) {
  std::ifstream file(std::string(KESTROVA_SAMPLES) + "/config/Delp_Muscles.ini", std::ios::binary);
  ASSERT_TRUE(file.good());
  // Replaces the fixture's text with the whole sample file, read to its end in binary so that line
  // ends stay as stored.
  kw::models::UseDelpDatabaseText(std::string(std::istreambuf_iterator<char>(file), {}));
  CHybridMuscleDelpDB delp;
  std::vector<std::string> muscles, groups;
  delp.ListDatabaseEntries(muscles, groups);
  // The exact list in file order: adding, renaming or moving a group in the sample means changing
  // this line too.
  EXPECT_EQ(groups, (std::vector<std::string>{"RIGHT_QUADRICEPS", "RIGHT_TRICEPS_SURAE"}));
  EXPECT_NE(std::find(muscles.begin(), muscles.end(), "RIGHT_SOLEUS"), muscles.end());
  // The statement names only the group; its members, their paths and their landmarks all have to
  // come from the database.
  RunText("Muscle_Delp\n/MUSCLE_NAME=RIGHT_QUADRICEPS\n;\n");
  EXPECT_EQ(ErrorCount(), 0) << Errors();
  ASSERT_NE(Muscle("RIGHT_QUADRICEPS"), nullptr);
  EXPECT_TRUE(Muscle("RIGHT_QUADRICEPS")->isGroup);
  CMuscle* rectus = Muscle("RIGHT_RECTUS_FEMORIS");
  ASSERT_NE(rectus, nullptr);
  EXPECT_EQ(rectus->path, (std::vector<std::string>{"RIGHT_RECTUS_FEMORIS_Landmark1", "RIGHT_RECTUS_FEMORIS_Landmark2"}));
  const CLandmarkItem* origin = model->FindLandmark("RIGHT_RECTUS_FEMORIS_Landmark1");
  ASSERT_NE(origin, nullptr);
  // The landmark is defined on RPV although the fixture defines one segment only, the shank. Its
  // expression divides by the database's own length for RPV, 0.15.
  EXPECT_EQ(origin->segmentName, "RPV");
  EXPECT_EQ(origin->offsetExpressions[0], "0.03* (RPV_Seg_Length/0.15)");
  EXPECT_NE(Muscle("RIGHT_VASTUS_LATERALIS"), nullptr);
}

TEST_F(MuscleCommands, ADelpMuscleWithSeveralTethersComesBackFromItsTemplateStatement) {
  RunText("Muscle_Delp\n/MUSCLE_NAME=Custom\n/ORI_LAN=A\n/TETHER_LAN=T1\n/INS_LAN=B\n;\n");
  CMuscle* custom = Muscle("Custom");
  ASSERT_NE(custom, nullptr);
  // The second tether is set on the object directly, to get a path with more than one point
  // between its ends before the statement is written.
  custom->path = {"A", "T1", "T2", "B"};
  const std::string statement = custom->MuscleText();
  // Each tether gets an item of its own under the same key, in path order. The spelling of the
  // keys is compared exactly, lower case included.
  EXPECT_EQ(statement, "Muscle_Delp\n/mus_name=Custom\n/ori_lan=A\n/TETHER_LAN=T1\n/TETHER_LAN=T2\n/INS_LAN=B\n");
  // Emptied first, so the path checked below can only come from the statement. MuscleText ends
  // without the closing semicolon, which is added when it is run.
  custom->path.clear();
  RunText(statement + ";\n");
  EXPECT_EQ(Muscle("Custom")->path, (std::vector<std::string>{"A", "T1", "T2", "B"}));
  // Muscle_KSX splits its one item at '+' instead.
  RunText("Muscle_KSX\n/MUSCLE_NAME=Plain\n/ORI_LAN=A\n/TETHER_LAN=T1+T2\n/INS_LAN=B\n;\n");
  EXPECT_EQ(Muscle("Plain")->path, (std::vector<std::string>{"A", "T1", "T2", "B"}));
}

TEST_F(MuscleCommands, LandmarkBasedMusclesReplaceByNameAndRefuseMissingEnds) {
  AddLandmark("KNEE_IN", {"0.0", "0.0", "0.0"});
  AddLandmark("ANKLE_IN", {"0.0", "0.0", "-0.3"});
  RunText("Add_Landmark_Based_Muscle\n/MUSCLE_NAME=Soleus\n/LANDMARK_ORIGIN=KNEE_IN\n/LANDMARK_INSERTION=ANKLE_IN\n"
          "/CALIBRATION_FILE=/trials/static.c3d\n;\n");
  RunText("Add_Landmark_Based_Muscle\n/MUSCLE_NAME=Other\n/LANDMARK_ORIGIN=KNEE_IN\n/LANDMARK_INSERTION=ANKLE_IN\n"
          "/CALIBRATION_FILE=/trials/static.c3d\n;\n");
  // SOLEUS differs from Soleus only in letter case and must replace it instead of becoming a third
  // muscle. X and Y are no landmarks of the model and are still accepted as tethers, whereas an
  // unknown origin is refused further down.
  RunText("Add_Landmark_Based_Muscle\n/MUSCLE_NAME=SOLEUS\n/LANDMARK_ORIGIN=knee_in\n/LANDMARK_TETHERS=X+Y\n"
          "/LANDMARK_INSERTION=ANKLE_IN\n/CALIBRATION_FILE=/trials/static.c3d\n;\n");
  EXPECT_EQ(ErrorCount(), 0) << Errors();
  ASSERT_EQ(model->muscles.size(), 2u);
  // The replacement stands at the end of the list, behind Other, under the name and with the
  // landmark spelling of the newest statement.
  EXPECT_EQ(model->muscles.back()->name, "SOLEUS");
  EXPECT_EQ(model->muscles.back()->path, (std::vector<std::string>{"knee_in", "X", "Y", "ANKLE_IN"}));
  struct Case {
    const char* text;
    const char* line;
  } cases[] = {
      {"/MUSCLE_NAME=SOLEUS\n/LANDMARK_ORIGIN=NOPE\n/LANDMARK_INSERTION=ANKLE_IN\n/CALIBRATION_FILE=/trials/static.c3d\n",
       "the model has no landmark \"NOPE\""},
      {"/MUSCLE_NAME=SOLEUS\n/LANDMARK_ORIGIN=KNEE_IN\n/LANDMARK_INSERTION=ANKLE_IN\n",
       "WARNING! CALIBRATION_FILE has not been specified"},
      {"/MUSCLE_NAME=\n/LANDMARK_ORIGIN=KNEE_IN\n/LANDMARK_INSERTION=ANKLE_IN\n/CALIBRATION_FILE=/trials/static.c3d\n",
       "MUSCLE_NAME is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    log = CProcessingLog();
    RunText(std::string("Add_Landmark_Based_Muscle\n") + c.text + ";\n");
    EXPECT_TRUE(LoggedPart(c.line));
    EXPECT_GE(ErrorCount(), 1);
    // SOLEUS still has its four points. Had a refused statement gone through, its path would hold
    // only the two ends.
    EXPECT_EQ(model->muscles.back()->path.size(), 4u);
  }
}

TEST_F(MuscleCommands, MuscleLengthIsThePathOverTheLandmarkRowsFrameByFrame) {
  AddLandmark("P1", {"0.0", "0.0", "0.0"});
  AddLandmark("P2", {"0.05", "0.0", "-0.1"});
  AddLandmark("P3", {"0.0", "0.02", "-0.3"});
  CProcessingLog build;
  // The landmarks must be placed before the recompute below, which writes the rows the muscle
  // length is measured from.
  model->BuildModel(build);
  model->muscles.push_back(std::make_unique<CMuscle>("Gastroc", 1));
  model->muscles.back()->path = {"P1", "P2", "P3"};
  model->RecomputeAssignedFiles(build);
  CRow* p2 = g_pDataTable->FindSignal(kWalk, "P2", SignalTypes::LANDMARK, false, "");
  ASSERT_NE(p2, nullptr) << "the recompute writes the landmark rows";
  // Only one component of one path point goes missing, in frame 3, and that has to be enough to
  // make the whole length of that frame missing.
  p2->SetValue(3, 0, -999999.0f);
  RunText("Compute_Muscle_Length\n/MUSCLE_NAME=gastroc\n/CALIBRATION_FILE=/trials/static.c3d\n"
          "/MOTION_FILE_NAMES=/trials/walk.c3d\n;\n");
  EXPECT_EQ(ErrorCount(), 0) << Errors();
  const CRow* length = g_pDataTable->FindSignal(kWalk, "gastroc_LENGTH", SignalTypes::DERIVED, true, "");
  ASSERT_NE(length, nullptr);
  EXPECT_EQ(length->GetFrameCount(), 3);
  // Frame 3 is left out here because its P2 is missing. The expected length is the sum of the
  // straight pieces P1 to P2 and P2 to P3, taken from the same rows the command reads. By the
  // offsets defined above that is about 0.112 + 0.207 = 0.319.
  for (int32_t f = 1; f <= 2; ++f) {
    double expected = 0.0;
    const auto at = [f](const char* name, int c) {
      return g_pDataTable->FindSignal(kWalk, name, SignalTypes::LANDMARK, false, "")->GetValue(f, c);
    };
    for (const auto& [a, b] : {std::pair{"P1", "P2"}, std::pair{"P2", "P3"}}) {
      const double dx = at(a, 0) - at(b, 0), dy = at(a, 1) - at(b, 1), dz = at(a, 2) - at(b, 2);
      expected += std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    EXPECT_NEAR(length->GetValue(f, 0), expected, 1e-6) << "frame " << f;
  }
  // The missing value itself is stored, not a length worked out from it; squared into a distance
  // it would give a huge number.
  EXPECT_EQ(length->GetValue(3, 0), -999999.0f);
  // A muscle the model lacks is refused before any file gets a row; an empty list processes none.
  log = CProcessingLog();
  RunText("Compute_Muscle_Length\n/MUSCLE_NAME=Nope\n/CALIBRATION_FILE=/trials/static.c3d\n"
          "/MOTION_FILE_NAMES=/trials/walk.c3d\n;\n");
  EXPECT_TRUE(LoggedPart("has no muscle Nope"));
  EXPECT_EQ(g_pDataTable->FindSignal(kWalk, "Nope_LENGTH", SignalTypes::DERIVED, true, ""), nullptr);
}

TEST_F(MuscleCommands, SignalMappingBindsTheFirstMuscleWithTheFixedRamp) {
  // Three stops give 255 entries, not 256. In the first half the expected entries fall by 2 in red
  // and rise by 2 in green: entry 63 has red 252 - 126 = 126 and green 126. From entry 127 on
  // green gives way to blue.
  const std::vector<uint32_t> ramp = kw::models::BuildColourRamp({{0, 255, 0, 0}, {127, 0, 255, 0}, {255, 0, 0, 255}});
  ASSERT_EQ(ramp.size(), 255u);
  // Packs red into the lowest byte, green into the second and blue into the third, so rgb(0, 252,
  // 0) is 252 * 256 = 64512.
  const auto rgb = [](uint8_t r, uint8_t g, uint8_t b) { return r + 256u * g + 65536u * b; };
  const std::pair<size_t, uint32_t> entries[] = {{0, rgb(252, 0, 0)},   {1, rgb(250, 2, 0)},     {63, rgb(126, 126, 0)},
                                                 {126, rgb(0, 252, 0)}, {127, rgb(0, 253, 0)},   {128, rgb(0, 251, 1)},
                                                 {191, rgb(0, 125, 127)}, {254, rgb(0, 0, 253)}};
  for (const auto& [index, colour] : entries) EXPECT_EQ(ramp[index], colour) << "entry " << index;
  // A single stop spans no interval, so the ramp is empty.
  EXPECT_TRUE(kw::models::BuildColourRamp({{0, 1, 2, 3}}).empty());

  model->muscles.push_back(std::make_unique<CMuscle>("First", 1));
  model->muscles.push_back(std::make_unique<CMuscle>("Second", 1));
  // Two names are given but only the first muscle is bound, as the check on Second shows. This run
  // sets component Z; the next one leaves the component out, so the default must replace Z and the
  // ramp must still hold 255 entries.
  RunText("Map_Signal_To_Muscle\n/CALIBRATION_FILE=/trials/static.c3d\n/MUSCLE_NAMES=first+Second\n"
          "/SIGNAL_TYPE=TARGET\n/SIGNAL_NAME=KL\n/SIGNAL_FOLDER=ORIGINAL\n/COMPONENT=Z\n;\n");
  RunText("Map_Signal_To_Muscle\n/CALIBRATION_FILE=/trials/static.c3d\n/MUSCLE_NAMES=first\n"
          "/SIGNAL_TYPE=TARGET\n/SIGNAL_NAME=KL\n;\n");
  EXPECT_EQ(ErrorCount(), 0) << Errors();
  const CMuscle* first = Muscle("First");
  EXPECT_TRUE(first->colourMapped);
  EXPECT_EQ(first->mapSignalName, "KL");
  EXPECT_EQ(first->mapSignalType, SignalTypes::TARGET);
  EXPECT_EQ(first->mapComponent, 3) << "the default component is the magnitude";
  EXPECT_EQ(first->colourTable, ramp) << "rebuilt, not appended to";
  EXPECT_FALSE(Muscle("Second")->colourMapped);
  log = CProcessingLog();
  RunText("Map_Signal_To_Muscle\n/CALIBRATION_FILE=/trials/static.c3d\n/MUSCLE_NAMES=Missing\n"
          "/SIGNAL_TYPE=TARGET\n/SIGNAL_NAME=KL\n;\n");
  EXPECT_TRUE(LoggedPart("The model has no muscle Missing."));
}

// Gives each test a data folder of its own with a small coefficient file. Sections are muscles,
// and [expressions] holds the formulas by equation and number of joint coordinates. The variable
// is changed for the whole process, so it has to be put back at the end.
class MenegaldoPolynomial : public MuscleCommands {
 protected:
  MenegaldoPolynomial() {
    // The process id keeps test processes running side by side out of each other's folder.
    folder_ = std::filesystem::temp_directory_path() / ("kestrova_menegaldo_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_ / "config");
    const char* old = std::getenv("KESTROVA_DATA_DIR");
    // Copied before setenv, since the pointer from getenv may no longer be valid once the variable
    // is changed.
    if (old != nullptr) previous_ = old;
    ::setenv("KESTROVA_DATA_DIR", (folder_.string() + "/").c_str(), 1);
    std::ofstream(folder_ / "config" / "MenegaldoPolynomialData.ini")
        << "[expressions]\neq.3_0GCs=a1*2\neq.3_1GCs=a1+a2*Q1\n"
           "[semimem]\nNumber_Of_GCs=0\nBest_Fit_LMT=3\nLMT_eq.3_a1=0.25\nLMT_MFE_eq.3=0.5\n"
           "[odd]\nNumber_Of_GCs=1\nGC_1=ZZ\nLMT_eq.3_a1=1\nLMT_eq.3_a2=1\n"
           "[whole]\nNumber_Of_GCs= 0 \nBest_Fit_LMT=3e0\nLMT_eq.3_a1=2.5e-1\n"
           "[cut]\nNumber_Of_GCs=0\nBest_Fit_LMT=3\nLMT_eq.3_a1=1,5\nLMT_MFE_eq.3=12abc\n";
    // The polynomial statements name no motion file; the walk is selected here for them.
    workspace.files.selectedNames = {kWalk};
  }
  ~MenegaldoPolynomial() override {
    // An empty previous_ stands for a variable that was not set, which is then removed again
    // instead of being left pointing at the deleted folder.
    if (previous_.empty()) ::unsetenv("KESTROVA_DATA_DIR");
    else ::setenv("KESTROVA_DATA_DIR", previous_.c_str(), 1);
    std::filesystem::remove_all(folder_);
  }
  std::filesystem::path folder_;
  std::string previous_;
};

TEST_F(MenegaldoPolynomial, ThePolynomialIsEvaluatedPerFrameWithItsCoefficients) {
  EXPECT_EQ(kw::models::MenegaldoCoefficientCount("eq.2", 3), 7);
  EXPECT_EQ(kw::models::MenegaldoCoefficientCount("EQ.1", 2), 7);
  EXPECT_EQ(kw::models::MenegaldoCoefficientCount("eq.4", 2), 6);
  // An equation that is not known answers -1, which a caller must tell apart from a count. The
  // call with "EQ.1" shows that letter case does not matter.
  EXPECT_EQ(kw::models::MenegaldoCoefficientCount("eq.0", 2), -1);
  // best_fit takes the equation from Best_Fit_LMT, here 3. With no joint coordinates the formula
  // is eq.3_0GCs, a1*2, so a1 = 0.25 gives 0.5 in each of the three frames.
  RunText("Compute_Menegaldo_Polynomial\n/MUSCLE=semimem\n/EQUATION_NUMBER=best_fit\n;\n");
  EXPECT_EQ(ErrorCount(), 0) << Errors();
  const CRow* result = g_pDataTable->FindSignal(kWalk, "semimem_LMT", SignalTypes::DERIVED, true, "");
  ASSERT_NE(result, nullptr);
  ASSERT_EQ(result->GetFrameCount(), 3);
  for (int32_t f = 1; f <= 3; ++f) EXPECT_NEAR(result->GetValue(f, 0), 0.5, 1e-6);
  const CRow* error = g_pDataTable->FindSignal(kWalk, "semimem_LMT_MFE", SignalTypes::DERIVED, true, "");
  ASSERT_NE(error, nullptr);
  EXPECT_NEAR(error->GetValue(1, 0), 0.5, 1e-6);
  // An unknown coordinate code is said and leaves every frame missing.
  log = CProcessingLog();
  // With one coordinate the formula is a1+a2*Q1, and ZZ gives no value for Q1. The row is still
  // created, filled as missing instead of left out.
  RunText("Compute_Menegaldo_Polynomial\n/MUSCLE=odd\n/EQUATION_NUMBER=3\n;\n");
  EXPECT_TRUE(LoggedPart("GC_1 of odd (\"ZZ\") names no joint coordinate"));
  const CRow* odd = g_pDataTable->FindSignal(kWalk, "odd_LMT", SignalTypes::DERIVED, true, "");
  ASSERT_NE(odd, nullptr);
  EXPECT_EQ(odd->GetValue(2, 0), -999999.0f);
  log = CProcessingLog();
  // The file has formulas for equation 3 only, so equation 2 has nothing to evaluate.
  RunText("Compute_Menegaldo_Polynomial\n/MUSCLE=odd\n/EQUATION_NUMBER=2\n;\n");
  EXPECT_TRUE(LoggedPart("\tError! Expression does not exist in INI file!"));
}

// The data file's numbers are read whole ("3e0" is equation 3, "2.5e-1" a quarter); a coefficient
// that is no number keeps its default of 0, and an Error! names the file, the key and the text, once.
TEST_F(MenegaldoPolynomial, TheDataFilesNumbersAreReadWholeAndOnesThatAreNoneAreNamed) {
  // Blanks around the 0 in Number_Of_GCs must not matter either. Read whole, the numbers give 0.25
  // * 2 = 0.5; stopping "2.5e-1" at the e would give 5.
  RunText("Compute_Menegaldo_Polynomial\n/MUSCLE=whole\n/EQUATION_NUMBER=best_fit\n;\n");
  EXPECT_EQ(ErrorCount(), 0) << Errors();
  const CRow* whole = g_pDataTable->FindSignal(kWalk, "whole_LMT", SignalTypes::DERIVED, true, "");
  ASSERT_NE(whole, nullptr);
  EXPECT_NEAR(whole->GetValue(2, 0), 0.5, 1e-6);

  log = CProcessingLog();
  RunText("Compute_Menegaldo_Polynomial\n/MUSCLE=cut\n/EQUATION_NUMBER=best_fit\n/MEAN_FITTING_ERROR=TRUE\n;\n");
  const std::string file = (folder_ / "config" / "MenegaldoPolynomialData.ini").string();
  EXPECT_TRUE(LoggedPart("Error! " + file + ": [cut] LMT_eq.3_a1 holds \"1,5\", which is not a number; 0.000000 is used"))
      << Errors();
  EXPECT_TRUE(LoggedPart("Error! " + file + ": [cut] LMT_MFE_eq.3 holds \"12abc\", which is not a number")) << Errors();
  // Exactly two, one for each bad key, although the coefficient is used in all three frames. The
  // unreadable a1 counts as 0, so the result is 0 * 2 = 0.
  EXPECT_EQ(ErrorCount(), 2) << Errors();
  const CRow* cut = g_pDataTable->FindSignal(kWalk, "cut_LMT", SignalTypes::DERIVED, true, "");
  ASSERT_NE(cut, nullptr);
  EXPECT_NEAR(cut->GetValue(2, 0), 0.0, 1e-6);
}

}  // namespace

namespace {

// Muscles of each kind saved in both workspace flavours and as a template come back equal, their
// kinds kept.
TEST_F(MuscleCommands, MusclesComeBackFromBothWorkspaceFlavoursAndTheTemplate) {
  RunText("Muscle_Delp\n/MUSCLE_NAME=QUADS\n/MUSCLES_IN_GROUP=VASTUS+RECTUS\n;\n");
  // Uses landmarks that the QUADS statement before it created along with VASTUS, so the two
  // statements cannot be swapped.
  RunText("Muscle_KSX\n/MUSCLE_NAME=Plain\n/ORI_LAN=VASTUS_Landmark1\n/INS_LAN=VASTUS_Landmark2\n;\n");
  ASSERT_EQ(ErrorCount(), 0) << Errors();
  // Turns the muscles into one text, in list order, with name, kind, group mark, path and members.
  // The colour binding is not part of it, so these comparisons do not cover it.
  const auto describe = [](const LinkModel_Hybrid& m) {
    std::string text;
    for (const auto& muscle : m.muscles) {
      text += muscle->name + " " + muscle->GetKindName() + (muscle->isGroup ? " group" : "") + ":";
      for (const std::string& point : muscle->path) text += " " + point;
      for (const std::string& member : muscle->groupMembers) text += " +" + member;
      text += "\n";
    }
    return text;
  };
  const std::string expected = describe(*model);
  // Makes sure there is something to compare: with an empty list on both sides the checks below
  // would pass without proving anything.
  ASSERT_NE(expected.find("VASTUS Delp"), std::string::npos);
  ASSERT_NE(expected.find("Plain Kestrova"), std::string::npos);
  {
    auto copy = std::make_unique<LinkModel_Hybrid>();
    // The copy is made without a data table, so it is given the original's before it is loaded.
    copy->dataTable = model->dataTable;
    const std::string bytes = hybridtest::RawBytes(*model);
    CRawStream stream;
    stream.OpenMemory(bytes);
    ASSERT_TRUE(copy->SerializeRaw(stream));
    EXPECT_EQ(describe(*copy), expected) << "raw flavour";
  }
  {
    auto copy = std::make_unique<LinkModel_Hybrid>();
    copy->dataTable = model->dataTable;
    const std::vector<std::uint8_t> bytes = hybridtest::ArchiveBytes(*model);
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    copy->Serialize(ar);
    EXPECT_EQ(describe(*copy), expected) << "archive flavour";
  }
  CProcessingLog written;
  const std::optional<std::string> text = kw::models::ModelTemplateText(*model, written);
  ASSERT_TRUE(text.has_value());
  std::unique_ptr<LinkModel_Hybrid> copy = kw::models::CopyHybridModel(*model);
  // The copied model keeps its landmarks and segments but loses its muscles, so those described
  // below can only come from the template text.
  copy->muscles.clear();
  CProcessingLog read;
  ASSERT_TRUE(copy->LoadModelTemplateBytes("muscles.mdh", *text, true, read));
  EXPECT_EQ(describe(*copy), expected) << "template";
}

}  // namespace

/*
 * Checks the command that rewrites a trial's force platform parameters, from its script text to
 * the stored parameters, the recomputed signals, the report and the saved file. Most tests add a
 * trial with one loaded platform, run the command with a few values and compare the FORCE_PLATFORM
 * group with what it held or should hold. Refused values must leave the group as it was, while
 * accepted ones reach the signals and the report as well. The report and the editor dialog are
 * also driven directly, and the closing test walks through the catalogue's Force commands to check
 * the limit on whole numbers.
 */
#include "commands/force/fix_force_platform.h"

#include <filesystem>
#include <map>

#include "commands/force/force_platform_report.h"
#include "force_fixture.h"
#include "pipeline/parameter_numbers.h"
#include "pipeline/scripted_interaction.h"

namespace {

class FixForcePlatformTest : public ForceTest {
 protected:
  // One type-2 platform loaded with 500 N at (50, -20) mm from its centre over frames 11 to 20.
  C3DFile* AddLoadedTrial(const std::string& name = "trial.c3d") {
    // There are two analog samples per frame here, so samples 20 to 39, counted from 0, are frames
    // 11 to 20.
    return AddPlateTrial(name, 30, 2, 1, [](int, int s) {
      return s >= 20 && s < 40 ? VerticalLoad(500.0f, 50.0f, -20.0f) : VerticalLoad(0.0f);
    });
  }
  // Reads the values as the file stores them, in the file's own units, not the platform items held
  // in memory.
  std::vector<float> Floats(C3DFile& file, const char* name) {
    std::vector<float> values;
    file.GetParameterFloats(name, "FORCE_PLATFORM", values);
    return values;
  }
  bool Has(C3DFile& file, const char* name) { return file.FindParameter(name, "FORCE_PLATFORM") != nullptr; }
};

// Each parameter set breaks one size rule. The expected line gives the count found, and a closing
// line names the file at which the command stopped.
TEST_F(FixForcePlatformTest, EachConsistencyCheckStopsTheCommandWithItsLine) {
  struct Case {
    const char* parameters;
    const char* line;  // empty: the check fails without a line of its own
  };
  // The sizes depend on the number of platforms and their types. One platform takes 3 origin
  // values, so 2 are too few. Type 3 needs 8 channels, so 7 are too few. Type 7 needs 12
  // polynomial coefficients, and that case gives a translation and a rotation but no coefficients,
  // hence the 0 in its line.
  const Case cases[] = {
      {"/FP_CORNER1=1+2+3+4+5+6", "\t\tError! FP_Corner1 has 6 corners but should contain a corner for each Force Platform.\n"},
      {"/FP_ORIGIN=1+2", "\t\tFP_ORIGIN has 2 values, but it should contain 3 values for each Force Platform.\n"},
      {"/FP_USED=2\n/FP_TYPE=4+7\n/FP_CALMATRIX=1+2+3",
       "\t\tFP_CALMATRIX has 3 values, but it should contain a 8 x 8 matrix for each Force Platform.\n"},
      {"/FP_USED=2\n/FP_TYPE=4+9\n/FP_CALMATRIX=1+2+3", ""},
      {"/FP_TYPE=2+2",
       "\t\tFP_TYPE has 2 values, which is inconsistent with the number of Force Platfoms used (=1).\n"},
      {"/FP_TYPE=3\n/FP_CHANNEL=1+2+3+4+5+6+7",
       "\t\tFP_CHANNEL : number of channels (=7 < expected 8) is inconsistent with the types of channels and/or the "
       "number of force plates.\n"},
      {"/FP_TYPE=7\n/FP_COP_TRANSLATION=0+0+0\n/FP_COP_ROTATION=0+0+0",
       "\t\tFP_POLYNOMIAL : number of cop polynomial coefficients (0) is inconsistent with the types of force "
       "platformts (expected 12.\n"},
  };
  for (const Case& c : cases) {
    // Each case gets an emptied workspace, a new signal table and a new trial, so it cannot build
    // on platforms left by the case before.
    workspace.ResetWorkspace();
    g_pDataTable = new CDataTable;
    C3DFile* file = AddLoadedTrial();
    const std::vector<float> corners = Floats(*file, "CORNERS");
    Run(std::string("Modify_Force_Platform_Parameters\n") + c.parameters + "\n;\n");
    SCOPED_TRACE(c.parameters);
    // An empty expected line is skipped, because that case is recognised only by the closing line
    // checked next.
    if (*c.line) EXPECT_TRUE(Logged(c.line)) << LogText();
    EXPECT_TRUE(Logged("\tError! Modify_Force_Platform_Parameters stopped at " + file->GetFileName() +
                       "; no file was changed."))
        << LogText();
    EXPECT_EQ(Floats(*file, "CORNERS"), corners);
    // The report must be absent as well: a failed check ends the command before it lists any
    // platforms.
    EXPECT_FALSE(Logged("\t\tNumber of Force Platforms=  1"));
  }
}

// Values no platform can hold leave every file as it was with a line naming them: a zero frame past
// what a float holds exactly (2^24) or no number, a channel the trial does not have, corners that span no plane.
TEST_F(FixForcePlatformTest, NumbersNoPlatformCanHoldChangeNoFile) {
  struct Case {
    const char* parameters;
    const char* line;
  };
  // 16777217 is the first whole number a float cannot hold; it would be rounded to 16777216. An
  // item that is not a number is looked up as a name, which is why the line for abc speaks of
  // signals, metrics and tags. The last two cases put the corners at one point and along the x
  // axis, where the edges have no cross product to give a normal.
  const Case cases[] = {
      {"/FP_ZERO=1+16777217", "FP_ZERO holds \"1+16777217\", whose item \"16777217\" is above 16777216"},
      {"/FP_ZERO=1+abc", "FP_ZERO holds \"1+abc\", whose item \"abc\" names no signal, metric or tag"},
      {"/FP_CHANNEL=1+2+3+4+5+999", "whose item \"999\" is not an analog channel of"},
      {"/FP_CORNER1=0+0+0\n/FP_CORNER2=0+0+0\n/FP_CORNER3=0+0+0\n/FP_CORNER4=0+0+0",
       "FP1 corners that span no plane (they are at one place or on one line)"},
      {"/FP_CORNER1=0+0+0\n/FP_CORNER2=100+0+0\n/FP_CORNER3=200+0+0\n/FP_CORNER4=300+0+0",
       "FP1 corners that span no plane (they are at one place or on one line)"},
  };
  for (const Case& c : cases) {
    workspace.ResetWorkspace();
    g_pDataTable = new CDataTable;
    C3DFile* file = AddLoadedTrial();
    // Comparing all parameter bytes is stricter than comparing the corners: a change to any other
    // parameter would show up too.
    const std::vector<uint8_t> before = file->ParameterBytes();
    Run(std::string("Modify_Force_Platform_Parameters\n") + c.parameters + "\n;\n");
    SCOPED_TRACE(c.parameters);
    EXPECT_TRUE(ErrorWith(c.line)) << LogText();
    EXPECT_EQ(file->ParameterBytes(), before);
  }
}

TEST_F(FixForcePlatformTest, PassingChecksRewriteThePlatformsAndItsSignals) {
  C3DFile* file = AddLoadedTrial();
  // Eight channel numbers where six are needed pass; the corners move the plate by 100 mm in x.
  Run("Modify_Force_Platform_Parameters\n/FP_CHANNEL=1+2+3+4+5+6+0+0\n"
      "/FP_CORNER1=500+0+0\n/FP_CORNER2=100+0+0\n/FP_CORNER3=100+600+0\n/FP_CORNER4=500+600+0\n;\n");
  EXPECT_EQ(ErrorCount(), 0) << LogText();
  // The corners are stored in the order given, three values each, still in millimetres.
  EXPECT_EQ(Floats(*file, "CORNERS"), (std::vector<float>{500, 0, 0, 100, 0, 0, 100, 600, 0, 500, 600, 0}));
  const CRow* cop = Signal(*file, "FP1", SignalTypes::COFP);
  ASSERT_NE(cop, nullptr);
  // The row holds one value per analog sample, so 25 is a sample and not a frame: it belongs to
  // frame 13, inside the loaded stretch. The corners' x values run from 100 to 500 mm, which puts
  // the centre at 300 mm.
  EXPECT_NEAR(cop->GetValue(25, 0), 0.35f, 1e-5f);  // centre 0.3 m plus 0.05 m
  // The centre is at 300 mm in y and the load sits 20 mm below it, which gives 0.28 m.
  EXPECT_NEAR(cop->GetValue(25, 1), 0.28f, 1e-5f);
  EXPECT_TRUE(Logged("\t\tNumber of Force Platforms=  1"));
  EXPECT_TRUE(Logged("\t\t\tCORNERS=\t500.000000 ,\t0.000000 ,\t0.000000"));
}

// The first run gives only an origin, so the stored zero range and the type 7 corrections have to
// survive it. The second changes the type to 2, which drops the corrections although no parameter
// mentions them.
TEST_F(FixForcePlatformTest, TheZeroRangeAndTheCopCorrectionsStayUnlessGiven) {
  C3DFile* file = AddLoadedTrial();
  SetForcePlatformZero(*file, {2, 8});
  SetForcePlatformTypes(*file, {7});
  // Twelve coefficients are what one type 7 platform needs, so the stored set passes the size
  // check in the run below.
  SetForcePlatformCopPolynomials(*file, std::vector<float>(12, 0.5f));
  SetForcePlatformCopTranslations(*file, {1, 2, 3});
  Run("Modify_Force_Platform_Parameters\n/FP_ORIGIN=1+2+3\n;\n");
  EXPECT_EQ(ErrorCount(), 0) << LogText();
  std::vector<int> zero;
  file->GetParameterInts("ZERO", "FORCE_PLATFORM", zero);
  EXPECT_EQ(zero, (std::vector<int>{2, 8}));
  EXPECT_EQ(Floats(*file, "FPCOPPOLY").size(), 12u);
  EXPECT_TRUE(Has(*file, "FPCOPTRANS"));

  Run("Modify_Force_Platform_Parameters\n/FP_TYPE=2\n/FP_ZERO=3+9\n;\n");
  EXPECT_EQ(ErrorCount(), 0) << LogText();
  file->GetParameterInts("ZERO", "FORCE_PLATFORM", zero);
  EXPECT_EQ(zero, (std::vector<int>{3, 9}));
  EXPECT_FALSE(Has(*file, "FPCOPPOLY"));
  EXPECT_FALSE(Has(*file, "FPCOPTRANS"));
}

// Raising the count from 1 to 3 adds platforms that are marked as drawn and listed in the report.
TEST_F(FixForcePlatformTest, PlatformCountsGrowWithDrawnPlatformsAndShrinkWithTheirSignals) {
  C3DFile* file = AddLoadedTrial();
  Run("Modify_Force_Platform_Parameters\n/FP_USED=3\n;\n");
  EXPECT_EQ(file->m_ForceItems.used, 3);
  // The size is asserted first because the next lines index the list.
  ASSERT_GE(file->m_ForcePlatformDrawn.size(), 3u);
  EXPECT_TRUE(file->m_ForcePlatformDrawn[1]);
  EXPECT_TRUE(file->m_ForcePlatformDrawn[2]);
  EXPECT_TRUE(Logged("\t\tForce Platform FP3"));

  // Zero is a valid count: the signals of FP1 go away with the platform, and the report is still
  // written.
  Run("Modify_Force_Platform_Parameters\n/FP_USED=0\n;\n");
  EXPECT_EQ(file->m_ForceItems.used, 0);
  EXPECT_EQ(Signal(*file, "FP1", SignalTypes::FORCE), nullptr);
  EXPECT_TRUE(Logged("\t\tNumber of Force Platforms=  0"));
}

// Type 11 is stored as type 3, which needs eight channel numbers, hence the two zeros at the end
// of the list. The user is told in one message box that names the platform.
TEST_F(FixForcePlatformTest, OldTypesTurnIntoTheirSuccessorsWithAMessage) {
  C3DFile* file = AddLoadedTrial();
  Run("Modify_Force_Platform_Parameters\n/FP_TYPE=11\n/FP_CHANNEL=1+2+3+4+5+6+0+0\n;\n");
  EXPECT_EQ(file->m_ForceItems.items[0].type, 3);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_NE(ui.boxes[0].text.find("Force Platform FP1 "), std::string::npos);
  EXPECT_NE(ui.boxes[0].text.find("revert to type 3"), std::string::npos);
}

// Three values would be too few for a matrix, but type 2 uses none, so they are neither counted
// nor stored.
TEST_F(FixForcePlatformTest, CalibrationValuesWithoutMatrixTypesAreDropped) {
  C3DFile* file = AddLoadedTrial();
  Run("Modify_Force_Platform_Parameters\n/FP_CALMATRIX=1+2+3\n;\n");
  EXPECT_EQ(ErrorCount(), 0) << LogText();
  EXPECT_FALSE(Has(*file, "CAL_MATRIX"));
}

// The plus sign right after the equals sign leaves the first corner's x empty. The origin given in
// the same run is not written either, so the platforms change as a whole or not at all. Unlike a
// failed size check, this still ends in the report.
TEST_F(FixForcePlatformTest, ACornerWithoutAValueLeavesThePlatformsButStillReports) {
  C3DFile* file = AddLoadedTrial();
  const std::vector<float> corners = Floats(*file, "CORNERS");
  Run("Modify_Force_Platform_Parameters\n/FP_ORIGIN=5+5+5\n"
      "/FP_CORNER1=+0+0\n/FP_CORNER2=0+0+0\n/FP_CORNER3=0+0+0\n/FP_CORNER4=0+0+0\n;\n");
  EXPECT_TRUE(Logged("\tError! One or more of the CORNERS was specified as NO_DATA"));
  EXPECT_EQ(Floats(*file, "CORNERS"), corners);
  EXPECT_EQ(Floats(*file, "ORIGIN"), (std::vector<float>{0, 0, 0}));
  EXPECT_TRUE(Logged("\t\tNumber of Force Platforms=  1"));
}

// Three runs without a trial to change. With no file loaded, the line reads as information but the
// run counts one error. With GLOBAL selected there is only a warning and no error.
TEST_F(FixForcePlatformTest, FilesComeFromTheSelectionOrTheCalibrationFile) {
  Run("Modify_Force_Platform_Parameters\n/FP_ORIGIN=1+2+3\n;\n");
  EXPECT_TRUE(Logged("\tInfo! No action taken because there were no active files"));
  EXPECT_EQ(ErrorCount(), 1) << LogText();

  AddLoadedTrial();
  workspace.files->SetSelection("GLOBAL", false);
  Run("Modify_Force_Platform_Parameters\n/FP_ORIGIN=1+2+3\n;\n");
  EXPECT_TRUE(Logged("Warning! - Cannot modify force platforms in a GLOBAL workspace!"));
  EXPECT_EQ(ErrorCount(), 0);

  // MODIFY_CAL_FILE turns from the selection to the calibration file. This test has set none up,
  // so the run ends in an error and not in the warning about GLOBAL.
  Run("Modify_Force_Platform_Parameters\n/MODIFY_CAL_FILE=TRUE\n;\n");
  EXPECT_EQ(ErrorCount(), 1) << LogText();
}

TEST_F(FixForcePlatformTest, SavingWritesTheFileOrSaysWhyNot) {
  C3DFile* file = AddLoadedTrial();
  Run("Modify_Force_Platform_Parameters\n/FP_ORIGIN=1+2+3\n/UPDATE_C3D_FILE=TRUE\n;\n");
  EXPECT_EQ(ErrorCount(), 0) << LogText();
  // A second object reads the file from disk, so the origin can only come from what was saved and
  // not from the trial in memory.
  C3DFile reread(file->GetFileName(), nullptr);
  std::vector<float> origin;
  reread.GetParameterFloats("ORIGIN", "FORCE_PLATFORM", origin);
  EXPECT_EQ(origin, (std::vector<float>{1, 2, 3}));

  // The test never creates the folder gone, so saving has to end in a warning that names the file.
  file->SetFileName(scratch.File("gone/trial.c3d"));
  Run("Modify_Force_Platform_Parameters\n/FP_ORIGIN=1+2+3\n/UPDATE_C3D_FILE=TRUE\n;\n");
  EXPECT_TRUE(Logged("\tWarning! " + file->GetFileName() + " was not saved: its folder does not exist."))
      << LogText();
  EXPECT_EQ(ui.prompts.size(), 1u);
}

// Calls the report function directly on an empty file with its own table and log, without the
// fixture. It returns false when there are no platforms and true when there are some.
TEST(ForcePlatformReport, LinesOfEachTypeInTheFileUnits) {
  CDataTable table;
  std::unique_ptr<C3DFile> file = C3DFile::CreateEmpty("report.c3d", &table, 5);
  file->m_PointUnits = "mm";
  CProcessingLog log;
  EXPECT_FALSE(LogForcePlatformReport(log, *file));
  // Without platforms the three file lines, two blanks before each value.
  ASSERT_EQ(log.entries.size(), 3u);
  EXPECT_EQ(log.entries[0].text, "\t\tNumber of Force Platforms=  0");
  EXPECT_EQ(log.entries[1].text, "\t\tCalMatrix is stored  BYROW");
  EXPECT_EQ(log.entries[2].text, FormatStdString("\t\tZERO= %d , %d", file->m_ForceItems.defaultZeroRange[0],
                                                 file->m_ForceItems.defaultZeroRange[1]));

  // What the report should print for a type: the number of channels, and the rows and columns of
  // its calibration matrix, 0 for a type without one.
  struct Case {
    int type;
    int channels, rows, columns;
  };
  for (const Case& c : {Case{2, 6, 0, 0}, Case{6, 12, 12, 12}, Case{9, 12, 6, 12}, Case{100, 7, 7, 7}, Case{7, 8, 8, 8}}) {
    SCOPED_TRACE(c.type);
    file->m_ForceItems.used = 2;
    file->m_ForceItems.items.assign(2, CForceItem());
    for (CForceItem& item : file->m_ForceItems.items) {
      item.type = static_cast<int16_t>(c.type);
      // The origin is held in metres and printed in the file's units, so 0.5 has to appear as
      // 500.000000.
      item.origin[0] = 0.5f;
      item.origin[1] = 0.25f;
      // All twelve channel slots are filled for each type, so the number printed shows how many
      // the report takes for that type.
      for (int k = 0; k < 12; ++k) item.channels[k] = static_cast<int16_t>(k + 1);
      for (int k = 0; k < 12; ++k) item.copPolynomial[k] = static_cast<float>(k);
    }
    // Sets the two platforms apart, so that a report printing the first one's coefficients twice
    // would be noticed.
    file->m_ForceItems.items[1].copPolynomial[0] = 42.0f;
    log.entries.clear();
    EXPECT_TRUE(LogForcePlatformReport(log, *file));
    std::vector<std::string> lines;
    for (const auto& entry : log.entries) lines.push_back(entry.text);
    EXPECT_EQ(lines[3], "\t\tForce Platform FP1");
    EXPECT_EQ(lines[6], "\t\t\tORIGIN=\t\t500.000000 ,\t250.000000 ,\t0.000000");
    std::string channels = "\t\t\tCHANNEL=";
    for (int k = 1; k <= c.channels; ++k) channels += (k == 1 ? "\t" : " ,\t") + std::to_string(k);
    EXPECT_EQ(lines[7], channels);
    int matrixLines = 0;
    for (const std::string& line : lines) {
      // Only a matrix's first row carries the CAL_MATRIX label, so this counts matrices and not
      // rows. A row of 12 columns has 11 commas.
      if (line.rfind("\t\t\tCAL_MATRIX=", 0) == 0) {
        ++matrixLines;
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), c.columns - 1);
      }
    }
    EXPECT_EQ(matrixLines, c.rows > 0 ? 2 : 0);  // one first line per platform
    // A platform takes 9 lines, one more per matrix row, and two more for the type 7 corrections.
    // Type 7 gives 9 + 8 + 2 = 19, so the whole report has 3 + 2 * 19 + 1 = 42 lines.
    const size_t perPlatform = 9 + static_cast<size_t>(c.rows) + (c.type == 7 ? 2 : 0);
    // The platforms of a file without analog channels give no force, and the report's last line says so.
    ASSERT_EQ(lines.size(), 3 + 2 * perPlatform + 1);
    EXPECT_EQ(lines.back().rfind("\tWarning! report.c3d: FP1 to FP2 give no force (their samples are missing): ", 0), 0u)
        << lines.back();
    if (c.type == 7) {
      // The coefficient line is the last but one of a platform's block: for type 7 that is index
      // 20 for the first platform and 39 for the second.
      EXPECT_EQ(lines[3 + perPlatform - 2], "\t\t\tFPCOPPOLY=\t0.000000 ,\t1.000000 ,\t2.000000 ,\t3.000000 ,\t4.000000 ,\t5.000000");
      EXPECT_EQ(lines[3 + 2 * perPlatform - 2].substr(0, 22), "\t\t\tFPCOPPOLY=\t42.00000");
    }
  }
}

// The scripted dialog stands in for the user: Cancel and Accept set the answer to the next
// EditParameters call, and shown keeps the values each call presented.
TEST_F(FixForcePlatformTest, TheEditorDialogTakesAndGivesTheParameters) {
  kw::pipeline::ScriptedCommandDialog<ForcePlatformDialogValues> dialog;
  CCommandFixForcePlatform command;
  std::string text =
      "Modify_Force_Platform_Parameters\n/FP_USED=2\n/FP_TYPE=4+2+2\n/STORE_CALMATRIX=bycolumn\n"
      "/FP_CALMATRIX=" +
      [] {
        std::string values;
        // Builds 0+1+...+35, the 36 values of one 6 x 6 matrix. Each value equals its position in
        // the list, so a wrong storage order is easy to spot.
        for (int k = 0; k < 36; ++k) values += (k ? "+" : "") + std::to_string(k);
        return values;
      }() +
      "\n/FP_ZEROS=1+10\n/FP_CORNER1=1+2+3\n/FP_CORNER2=4+5+6\n/FP_CORNER3=7+8+9\n/FP_CORNER4=a+b+c\n;\n";
  ParseCommandText(text, command);
  const std::string before = command.GetScriptText();
  // Cancelling must leave the script text exactly as it was.
  dialog.Cancel();
  EXPECT_FALSE(command.EditParameters());
  EXPECT_EQ(command.GetScriptText(), before);

  dialog.Accept();
  EXPECT_TRUE(command.EditParameters());
  // Entry 0 belongs to the cancelled call. Three platforms are shown although FP_USED says 2,
  // because FP_TYPE lists three.
  const ForcePlatformDialogValues& shown = dialog.shown[1];
  ASSERT_EQ(shown.platforms.size(), 3u);
  EXPECT_EQ(shown.storage, "BYCOLUMN");
  EXPECT_EQ(shown.platforms[0].calMatrix[12 * 1 + 0], 1.0f);  // value 1: row 1, column 0
  // Rows are 12 apart in the dialog's array. Stored by column, values 0 to 5 fill column 0, so
  // value 6 opens column 1 at row 0.
  EXPECT_EQ(shown.platforms[0].calMatrix[12 * 0 + 1], 6.0f);
  EXPECT_EQ(shown.platforms[0].zeros, (std::vector<std::string>{"1", "10"}));
  EXPECT_TRUE(shown.platforms[1].zeros.empty());
  EXPECT_EQ(shown.platforms[0].corners[3], (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(command.GetValue("FP_USED"), "3");
  // The lists are padded to three platforms: two zero frames each make 6 items, and three
  // coordinates each make 9 for a corner. Missing ones stay empty between the plus signs instead
  // of turning into 0.
  EXPECT_EQ(command.GetValue("FP_ZEROS"), "1+10++++");
  EXPECT_EQ(command.GetValue("FP_CORNER4"), "a+b+c++++++");
  std::vector<float> matrix;
  command.GetDoubleListValue("FP_CALMATRIX", matrix);
  // One platform with a matrix type is enough for all three to get 36 values. The first 36 return
  // in their old order, so the change to rows and columns is undone on the way back.
  ASSERT_EQ(matrix.size(), 3u * 36u);
  for (int k = 0; k < 36; ++k) EXPECT_EQ(matrix[static_cast<size_t>(k)], static_cast<float>(k));

  // Platforms of types 1 to 3 only: no matrix, but every platform's centre-of-pressure numbers.
  dialog.Accept([](ForcePlatformDialogValues& v) {
    for (auto& p : v.platforms) p.type = 2;
  });
  EXPECT_TRUE(command.EditParameters());
  EXPECT_EQ(command.GetValue("FP_CALMATRIX"), "");
  std::vector<float> polynomial, translation;
  command.GetDoubleListValue("FP_COP_POLYNOMIAL", polynomial);
  command.GetDoubleListValue("FP_COP_TRANSLATION", translation);
  // Twelve polynomial coefficients and three translation values for each of the three platforms.
  EXPECT_EQ(polynomial.size(), 36u);
  EXPECT_EQ(translation.size(), 9u);
  EXPECT_NE(command.GetScriptText().find("/FP_TYPE=2+2+2\n"), std::string::npos);
}

}  // namespace

namespace {

// The whole numbers of the Force commands that a file's FORCE_PLATFORM or FORCE_STRUCTURE group
// does not keep as a 16-bit word, each with what it is instead.
const std::map<std::string, std::string> kNotAWord = {
    {"FP_ZERO", "a zeroing frame, stored as a float past a word"},
    {"FP_ZEROS", "a zeroing frame, stored as a float past a word"},
    {"Modify_One_Force_Platform/FP_TYPE", "a type outside 1 to 12 is type 1"},
    {"SPEED_CHANNELS", "an analog channel of the trial, kept in the workspace"},
    {"FORCE_PLATFORM_NUMBER", "one of the file's platforms, held to its count"},
};

}  // namespace

// Every whole number a Force command writes into the file as a 16-bit word is refused past the
// word, wherever it stands in its list, before any file changes: a platform index of 70000 was
// reported as taken, computed with and saved as 32767. The words themselves are taken.
TEST_F(FixForcePlatformTest, EveryWholeNumberTheFileKeepsInAWordIsRefusedPastIt) {
  C3DFile* file = AddPlateTrial("words.c3d", 10, 1, 2, [](int, int) { return VerticalLoad(300.0f); });
  // Taken once before the loop: since no refused run may change the file, this one copy serves all
  // of them.
  const std::vector<uint8_t> before = file->ParameterBytes();
  int checked = 0;
  // Failures are gathered into one text, so a single run of the test names every command and
  // parameter that breaks the rule.
  std::string failures;
  for (const auto& prototype : catalogue.Prototypes) {
    if (prototype->GetCategory() != "Force") continue;
    const std::string command = prototype->ScriptName();
    for (const CCommandParameter& parameter : prototype->Parameters) {
      const kw::pipeline::NumberRule rule = kw::pipeline::EffectiveNumberRule(parameter);
      const std::string& name = parameter.CanonicalName();
      // Leaves out parameters that are not whole numbers, those holding frames, and the exceptions
      // above, which are listed either by parameter name alone or together with their command.
      if (rule.kind != kw::pipeline::NumberRule::Kind::kWhole || rule.frame || kNotAWord.count(name) != 0 ||
          kNotAWord.count(command + "/" + name) != 0)
        continue;
      ++checked;
      // 32768 is one past the largest signed 16-bit value. In a list the bad item stands first, in
      // the middle and last, so a check that reads only the first item would be caught.
      const std::vector<std::string> values =
          rule.list ? std::vector<std::string>{"32768+1+1", "1+70000+1", "1+1+32768"} : std::vector<std::string>{"32768"};
      for (const std::string& value : values) {
        Run(command + "\n/" + name + "=" + value + "\n;\n");
        // Two conditions count as one result: the error quotes the parameter with its full value,
        // and the file's bytes are unchanged.
        if (!ErrorWith(name + " holds \"" + value + "\"") || file->ParameterBytes() != before)
          failures += "\n  " + command + " /" + name + "=" + value + ":\n" + LogText();
      }
      // An empty text means the value is accepted. 32767 still fits, so a rule that is one too
      // strict fails here.
      if (!kw::pipeline::RefusedNumberText(rule, "32767", parameter.DefaultValue).empty())
        failures += "\n  " + command + " /" + name + " refuses the word 32767";
    }
  }
  // Without a minimum the test would also pass if the filter above let nothing through.
  EXPECT_GE(checked, 8);
  EXPECT_EQ(failures, "");
}

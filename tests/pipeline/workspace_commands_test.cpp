/*
 * Runs pipeline command text through RunText and checks the parameter values and log lines it
 * leaves behind; the first two tests call the name matching helpers directly. Open files are
 * entries added to the workspace, while folders and files on disk are made under scratch. Commands
 * within one test share a pipeline and a log, so values and lines can outlast the command that
 * made them, and some tests empty the log in between.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "pipeline/file_patterns.h"
#include "pipeline_fixture.h"
#include "workspace/workspace_fixture.h"

namespace {

using Names = std::vector<std::string>;

class WorkspaceCommandsTest : public PipelineTest {
 protected:
  WorkspaceCommandsTest() {
    workspace.ResetWorkspace();
    g_pDataTable = new CDataTable;  // the object list deletes it
  }
  std::string Folder(const std::string& name) {
    std::filesystem::create_directories(scratch.File(name));
    return scratch.File(name);
  }
  WorkspaceFixture workspace;
};

// Extra lines go between the value and the closing semicolon, so each must bring its own line
// break; without it the semicolon would join the last argument.
std::string FolderCommand(const std::string& value, const std::string& extra = "") {
  return "Set_Pipeline_Parameter_To_Folder_Path\n/PARAMETER_NAME=F\n/PARAMETER_VALUE=" + value + "\n" + extra + ";\n";
}

}  // namespace

TEST_F(WorkspaceCommandsTest, FileNameValuesExpandOverTheOpenFiles) {
  workspace.Add("/data/s1/Walk01.c3d", {"Left"});
  workspace.Add("/data/s1/run02.c3d");
  workspace.Add("/data/s2/walk03.c3d.bak");
  workspace.AddCalibration("/data/s1/static.c3d");
  Names names;
  // The keyword is matched in any case and takes the open files except the calibration one, which
  // the false third argument keeps out. The order ignores case: run02 precedes Walk01, where byte
  // order would put the capital W first.
  kw::pipeline::ExpandFileNamePatterns("all_files", true, false, "", names);
  EXPECT_EQ(names, (Names{"/data/s1/run02.c3d", "/data/s1/Walk01.c3d", "/data/s2/walk03.c3d.bak"}));
  kw::pipeline::ExpandFileNamePatterns("LEFT", true, false, "", names);
  EXPECT_EQ(names, (Names{"/data/s1/Walk01.c3d"}));
  kw::pipeline::ExpandFileNamePatterns("*WALK*", true, false, "", names);
  EXPECT_EQ(names, (Names{"/data/s1/Walk01.c3d", "/data/s2/walk03.c3d.bak"}));
  // With the third argument true the calibration file joins in. The mask has to reach the end of
  // the name, so walk03.c3d.bak drops out.
  kw::pipeline::ExpandFileNamePatterns("*.c3d", true, true, "", names);
  EXPECT_EQ(names, (Names{"/data/s1/Walk01.c3d", "/data/s1/run02.c3d", "/data/s1/static.c3d"}));
  // A full path finds its open file whatever the case, yet the result keeps the caller's spelling,
  // not the workspace's.
  kw::pipeline::ExpandFileNamePatterns("/DATA/S1/RUN02.C3D", true, false, "", names);
  EXPECT_EQ(names, (Names{"/DATA/S1/RUN02.C3D"}));
  kw::pipeline::ExpandFileNamePatterns("/data/none.c3d", true, false, "", names);
  EXPECT_TRUE(names.empty());

  // Names that differ only in case or a trailing blank count as equal, and the first spelling
  // stays: A.C3D is absorbed by the existing entry, B.c3d by the b.c3d just added.
  Names merged = {"a.c3d "};
  kw::pipeline::MergeUniqueFileNames(merged, {"A.C3D", "b.c3d", "B.c3d"});
  EXPECT_EQ(merged, (Names{"a.c3d ", "b.c3d"}));
}

TEST_F(WorkspaceCommandsTest, FoldersOnDiskMatchTheLastPartOfAPattern) {
  Folder("trial_a");
  Folder("trial_b");
  scratch.Write("trial_c.txt", "x");
  std::filesystem::create_directory_symlink(scratch.File("trial_a"), scratch.File("trial_link"));
  Names paths;
  kw::pipeline::ListMatchingFiles(scratch.File("TRIAL_?.*"), paths);
  EXPECT_EQ(paths, (Names{scratch.File("trial_c.txt")}));
  kw::pipeline::ListMatchingFiles(scratch.File("trial_*"), paths);
  EXPECT_EQ(paths.size(), 4u);
  // The folder listing ends its results in a slash and leaves out trial_link, whereas
  // ListMatchingFiles above counted both folders, the text file and the link.
  kw::pipeline::ListMatchingFolders(scratch.File("trial_*") + "/", paths);
  EXPECT_EQ(paths, (Names{scratch.File("trial_a") + "/", scratch.File("trial_b") + "/"}));
  Names untouched = {"kept"};
  kw::pipeline::ListMatchingFolders("", untouched);
  EXPECT_EQ(untouched, Names{"kept"});
  // The first star takes xx, the second yy, and the question mark needs exactly one character: z
  // here, nothing in the next text.
  EXPECT_TRUE(kw::pipeline::WildcardMatch("*a*b?", "xxAyyBz"));
  EXPECT_FALSE(kw::pipeline::WildcardMatch("*a*b?", "xxAyyB"));
}

TEST_F(WorkspaceCommandsTest, FolderParameterFromAValueAKeywordOrAMotionFile) {
  const std::string data = Folder("data");
  RunText(FolderCommand(data));
  EXPECT_EQ(pipeline.Parameters.GetValue("F"), data + "/");

  const std::string reports = Folder("reports");
  WriteProfileStdString("Recent Folder", "DefaultReportPath", reports + "/");
  log.entries.clear();
  RunText(FolderCommand("kestrova_default_report_folder", "/PARAMETER_VALUE_APPEND=template.rgt\n"));
  EXPECT_EQ(pipeline.Parameters.GetValue("F"), reports + "/template.rgt");
  EXPECT_TRUE(Logged("\tUsing Kestrova Default Report Template Folder\t=\t" + reports + "/"));

  const std::string trials = Folder("trials");
  workspace.Add(trials + "/walk.c3d");
  RunText(FolderCommand("", "/PARAMETER_VALUE_MOTION_FILE=*walk*\n"));
  EXPECT_EQ(pipeline.Parameters.GetValue("F"), trials + "/");

  // Replacing happens before the folder is looked up, so DATA has become data by the time the path
  // is checked.
  RunText(FolderCommand(scratch.path() + "/DATA", "/PARAMETER_VALUE_SEARCH_FOR=DATA\n/PARAMETER_VALUE_REPLACE_WITH=data\n"));
  EXPECT_EQ(pipeline.Parameters.GetValue("F"), data + "/");
}

TEST_F(WorkspaceCommandsTest, FolderParameterAsksForAFolderThatIsMissing) {
  const std::string chosen = Folder("chosen");
  ui.textAnswers = {chosen};
  RunText(FolderCommand(scratch.File("missing")));
  EXPECT_TRUE(Logged("Folder :  " + scratch.File("missing") + " cannot be found; Parameter is not set"));
  EXPECT_EQ(ui.prompts, Names{"Select a directory"});
  EXPECT_EQ(pipeline.Parameters.GetValue("F"), chosen + "/");

  log.entries.clear();
  // Plus signs separate the entries: three to search for against two replacements. The mismatch
  // ends the command before any folder prompt, so the count of prompts stays at one.
  RunText(FolderCommand("x", "/PARAMETER_VALUE_SEARCH_FOR=a+b+c\n/PARAMETER_VALUE_REPLACE_WITH=1+2\n"));
  EXPECT_TRUE(Logged("\tError! You must have the same number of SEARCH and REPLACE values!"));
  EXPECT_EQ(ui.prompts.size(), 1u);
}

TEST_F(WorkspaceCommandsTest, ExpressionIsEvaluatedInTheSelectedFile) {
  workspace.Add("/data/a.c3d");
  workspace.files->SetSelection("ALL_FILES", false);
  // The expression gives 6.4 and the parameter holds 6, a result that rounding and truncation
  // share.
  RunText("Set_Pipeline_Parameter_From_Expression\n/PARAMETER_NAME=N\n/EXPRESSION=2*3+0.4\n;\n");
  EXPECT_TRUE(Logged("\tFile:      \t/data/a.c3d"));
  EXPECT_EQ(pipeline.Parameters.GetValue("N"), "6");
}

TEST_F(WorkspaceCommandsTest, ListOfFilesWalksFoldersLevelByLevel) {
  const std::string data = Folder("data");
  Folder("data/sub");
  Folder("data/sub/deeper.kwo");  // a folder is never a result
  scratch.Write("data/b.kwo", "");
  scratch.Write("data/a.kwo", "");
  scratch.Write("data/notes.txt", "");
  scratch.Write("data/sub/c.KWO", "");
  std::filesystem::create_directory_symlink(data, scratch.File("data/sub/loop"));  // not followed
  const std::string command =
      "Set_Pipeline_Parameter_To_List_Of_Files\n/PARAMETER_NAME=FILES\n/FOLDER=" + data + "\n/SEARCH_SUBFOLDERS=%s\n;\n";
  // Each run fills in a fresh copy, so the marker is still in the template for the next call.
  auto run = [&](const char* sub) {
    std::string text = command;
    ReplaceAll(text, "%s", sub);
    RunText(text);
  };
  run("FALSE");
  EXPECT_EQ(pipeline.Parameters.GetValue("FILES"), data + "/a.kwo+" + data + "/b.kwo");
  EXPECT_TRUE(Logged("\tFILES=\t" + data + "/a.kwo"));
  run("TRUE");
  EXPECT_EQ(pipeline.Parameters.GetValue("FILES"), data + "/a.kwo+" + data + "/b.kwo+" + data + "/sub/c.KWO");

  log.entries.clear();
  // A search that finds nothing also drops the parameter set by the earlier runs: Find returns
  // null, not an entry with the old list.
  RunText("Set_Pipeline_Parameter_To_List_Of_Files\n/PARAMETER_NAME=FILES\n/FOLDER=" + scratch.File("none") + "\n;\n");
  EXPECT_TRUE(Logged("\tNo Files Were Found"));
  EXPECT_EQ(pipeline.Parameters.Find("FILES"), nullptr);

  // An empty mask or folder refuses to walk (an empty folder would be the file system's root).
  for (const std::string& text :
       {"Set_Pipeline_Parameter_To_List_Of_Files\n/PARAMETER_NAME=F\n/FOLDER=" + data + "\n/FILE_MASK= \n;\n",
        std::string("Set_Pipeline_Parameter_To_List_Of_Files\n/PARAMETER_NAME=F\n/SEARCH_SUBFOLDERS=TRUE\n;\n")}) {
    log.entries.clear();
    RunText(text);
    EXPECT_EQ(ErrorCount(), 1) << text;
    EXPECT_TRUE(Logged("\t###\tRunning Command or Plugin failed###")) << text;
  }
}

TEST_F(WorkspaceCommandsTest, ListOfSignalNamesAcrossTheSelectedFiles) {
  workspace.Add("/data/a.c3d");
  workspace.Add("/data/b.c3d");
  const SignalType target = SignalTypeFromName("TARGET");
  for (auto [file, signal, processed] : std::vector<std::tuple<std::string, std::string, int>>{
           {"/data/a.c3d", "LASI", 0}, {"/data/a.c3d", "RASI", 0}, {"/data/b.c3d", "LASI", 0},
           {"/data/b.c3d", "LKNE", 0}, {"/data/b.c3d", "RFIN", 1}}) {
    g_pDataTable->AddSignal(new CRow(file, signal, "", target, processed));
  }
  workspace.files->SetSelection("ALL_FILES", false);
  // LASI is in both files but listed once, and names keep the order in which they are first met.
  // RFIN is left out because its row is marked processed; ANALOG only brings the warning.
  RunText("Set_Pipeline_Parameter_To_List_Of_Signal_Names\n/PARAMETER_NAME=S\n/SIGNAL_TYPE=TARGET+ANALOG\n"
          "/SIGNAL_FOLDER=original\n;\n");
  EXPECT_EQ(pipeline.Parameters.GetValue("S"), "LASI+RASI+LKNE");
  EXPECT_TRUE(Logged("\tWarning! Only one SIGNAL_TYPE can be specified; using the first SIGNAL_TYPE"));

  RunText("Set_Pipeline_Parameter_To_List_Of_Signal_Names\n/PARAMETER_NAME=S\n/SIGNAL_TYPE=TARGET\n"
          "/SIGNAL_FOLDER=PROCESSED\n;\n");
  EXPECT_EQ(pipeline.Parameters.GetValue("S"), "RFIN");
  log.entries.clear();
  RunText("Set_Pipeline_Parameter_To_List_Of_Signal_Names\n/PARAMETER_NAME=S\n;\n");
  EXPECT_TRUE(Logged("\tWarning! Command Aborted. SIGNAL_TYPE was not specified"));
  EXPECT_TRUE(Logged("\t###\tRunning Command or Plugin failed###"));
}

TEST_F(WorkspaceCommandsTest, ListOfTaggedFiles) {
  workspace.Add("/data/b.c3d", {"Left"});
  workspace.Add("/data/a.c3d");
  workspace.Add("/lib/c.c3d", {}, true);
  const std::string command = "Set_Pipeline_Parameter_To_List_Of_Tagged_Files\n/PARAMETER_NAME=T\n/TAG_NAME=";
  // c.c3d, added with true as the last argument, is not among ALL_FILES; the other two come in
  // name order with their folders cut off.
  RunText(command + "ALL_FILES\n/USE_SHORT_FILENAMES=TRUE\n;\n");
  EXPECT_EQ(pipeline.Parameters.GetValue("T"), "a.c3d+b.c3d");
  RunText(command + "left\n;\n");
  EXPECT_EQ(pipeline.Parameters.GetValue("T"), "/data/b.c3d");
  RunText(command + "nothing\n;\n");
  EXPECT_EQ(pipeline.Parameters.GetValue("T"), "");
  workspace.files->SetSelection("GLOBAL", false);
  // The tag is left blank and the current selection supplies the result: its own name, GLOBAL, not
  // a list of files.
  RunText(command + "\n/GET_CURRENT_SELECTED_FILES=TRUE\n;\n");
  EXPECT_EQ(pipeline.Parameters.GetValue("T"), "GLOBAL");
}

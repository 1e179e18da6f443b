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
    g_pDataTable = new CDataTable;
    workspace.ResetWorkspace();
  }
  std::string Folder(const std::string& name) {
    std::filesystem::create_directories(scratch.File(name));
    return scratch.File(name);
  }
  WorkspaceFixture workspace;
};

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
  kw::pipeline::ExpandFileNamePatterns("all_files", true, false, "", names);
  EXPECT_EQ(names, (Names{"/data/s1/run02.c3d", "/data/s1/Walk01.c3d", "/data/s2/walk03.c3d.bak"}));
  kw::pipeline::ExpandFileNamePatterns("LEFT", true, false, "", names);
  EXPECT_EQ(names, (Names{"/data/s1/Walk01.c3d"}));
  kw::pipeline::ExpandFileNamePatterns("*WALK*", true, false, "", names);
  EXPECT_EQ(names, (Names{"/data/s1/Walk01.c3d", "/data/s2/walk03.c3d.bak"}));
  kw::pipeline::ExpandFileNamePatterns("*.c3d", true, true, "", names);
  EXPECT_EQ(names, (Names{"/data/s1/Walk01.c3d", "/data/s1/run02.c3d", "/data/s1/static.c3d"}));
  kw::pipeline::ExpandFileNamePatterns("/DATA/S1/RUN02.C3D", true, false, "", names);
  EXPECT_EQ(names, (Names{"/DATA/S1/RUN02.C3D"}));
  kw::pipeline::ExpandFileNamePatterns("/data/none.c3d", true, false, "", names);
  EXPECT_TRUE(names.empty());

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
  kw::pipeline::ListMatchingFolders(scratch.File("trial_*") + "/", paths);
  EXPECT_EQ(paths, (Names{scratch.File("trial_a") + "/", scratch.File("trial_b") + "/"}));
  Names untouched = {"kept"};
  kw::pipeline::ListMatchingFolders("", untouched);
  EXPECT_EQ(untouched, Names{"kept"});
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
  RunText(FolderCommand("x", "/PARAMETER_VALUE_SEARCH_FOR=a+b+c\n/PARAMETER_VALUE_REPLACE_WITH=1+2\n"));
  EXPECT_TRUE(Logged("\tError! You must have the same number of SEARCH and REPLACE values!"));
  EXPECT_EQ(ui.prompts.size(), 1u);
}

TEST_F(WorkspaceCommandsTest, ExpressionIsEvaluatedInTheSelectedFile) {
  workspace.Add("/data/a.c3d");
  workspace.files->SetSelection("ALL_FILES", false);
  RunText("Set_Pipeline_Parameter_From_Expression\n/PARAMETER_NAME=N\n/EXPRESSION=2*3+0.4\n;\n");
  EXPECT_TRUE(Logged("\tFile:      \t/data/a.c3d"));
  EXPECT_EQ(pipeline.Parameters.GetValue("N"), "6");
}

// The one rule for where a command writes a file it is given by name, the trial parameters every
// run starts with, and file-name values that name an open file by another spelling of its path.
#include <gtest/gtest.h>

#include <filesystem>

#include "pipeline/file_patterns.h"
#include "pipeline/output_paths.h"
#include "pipeline/parameter_commands.h"
#include "pipeline_fixture.h"
#include "workspace/workspace_fixture.h"

namespace {

namespace fs = std::filesystem;

class OutputPathsTest : public PipelineTest {
 protected:
  OutputPathsTest() {
    workspace.ResetWorkspace();
    g_pDataTable = new CDataTable;  // the object list deletes it
  }
  ~OutputPathsTest() override { kw::pipeline::SetWorkspaceDocumentPath(nullptr); }
  WorkspaceFixture workspace;
};

}  // namespace

// Relative names land beside the trial the command writes for, the active file or, with no
// trial open, the saved workspace; absolute names and names that step up are taken as given.
TEST_F(OutputPathsTest, RelativeNamesLandBesideTheTrial) {
  using kw::pipeline::ResolveOutputPath;
  EXPECT_EQ(ResolveOutputPath("knee.txt"), "knee.txt") << "nothing open: as given";
  kw::pipeline::SetWorkspaceDocumentPath([] { return std::string("/lab/study/all.kwo"); });
  EXPECT_EQ(ResolveOutputPath("knee.txt"), "/lab/study/knee.txt");

  workspace.Add("/lab/s1/walk1.c3d");
  ZIdCapDataFile* second = workspace.Add("/lab/s2/walk2.c3d");
  workspace.files->SetSelection("ALL_FILES", false);
  EXPECT_EQ(ResolveOutputPath("knee.txt"), "/lab/s1/knee.txt") << "no active file: the first open one";
  workspace.files->SetActiveFile(second);
  struct Case {
    const char* name;
    const char* forFile;
    const char* expected;
  };
  const Case cases[] = {
      {"knee.txt", "", "/lab/s2/knee.txt"},
      {"knee.txt", "/lab/s1/walk1.c3d", "/lab/s1/knee.txt"},
      {"out/knee.txt", "/lab/s1/walk1.c3d", "/lab/s1/out/knee.txt"},
      {"out\\knee.txt", "", "/lab/s2/out/knee.txt"},
      {"./knee.txt", "", "/lab/s2/knee.txt"},
      {"/tmp/knee.txt", "/lab/s1/walk1.c3d", "/tmp/knee.txt"},
      {"../knee.txt", "/lab/s1/walk1.c3d", "../knee.txt"},
      {"out/../knee.txt", "", "out/../knee.txt"},
      {"C:\\data\\knee.txt", "", "C:/data/knee.txt"},
      {"knee.txt", "/lab/s1/walk1.c3d Copy", "/lab/s1/knee.txt"},
      {"", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveOutputPath(c.name, c.forFile), c.expected) << c.name << " for " << c.forFile;
  // A trial opened by a relative name: its folder from the working folder, absolute.
  EXPECT_EQ(ResolveOutputPath("knee.txt", "trials/walk3.c3d"), (fs::current_path() / "trials/knee.txt").string());
}

// Every run starts with its trial's name and folder beside the escape entries, so an output can
// be named after the trial it is written for.
TEST_F(OutputPathsTest, EveryRunHasItsTrialsNameAndFolder) {
  RunText("Set_Pipeline_Parameter\n/PARAMETER_NAME=OUT\n/PARAMETER_VALUE=::TRIAL_FOLDER&::TRIAL_NAME&_knee.txt\n;\n");
  EXPECT_EQ(pipeline.Parameters.GetValue("OUT"), "_knee.txt") << "no trial: both empty";
  EXPECT_EQ(pipeline.Parameters.GetValue("TRIAL_FOLDER"), "");

  workspace.files->SetActiveFile(workspace.Add("/lab/s1/Walking_Hybrid_2.c3d"));
  RunText("Set_Pipeline_Parameter\n/PARAMETER_NAME=OUT\n/PARAMETER_VALUE=::TRIAL_FOLDER&::TRIAL_NAME&_knee.txt\n;\n");
  EXPECT_EQ(pipeline.Parameters.GetValue("TRIAL_NAME"), "Walking_Hybrid_2");
  EXPECT_EQ(pipeline.Parameters.GetValue("TRIAL_FOLDER"), "/lab/s1/");
  EXPECT_EQ(pipeline.Parameters.GetValue("OUT"), "/lab/s1/Walking_Hybrid_2_knee.txt");

  // The caller's trial (a batch run's first file) stands over the active file.
  CCommandProperties extra;
  kw::pipeline::AddTrialParameters(extra, "/lab/s3/Standing.c3d");
  pipeline.Run(&extra, log, false, false);
  EXPECT_EQ(pipeline.Parameters.GetValue("OUT"), "/lab/s3/Standing_knee.txt");
}

// A file-name value that names an open file by its full path finds it when it was opened by a
// relative one, and the other way round.
TEST_F(OutputPathsTest, AFullPathNamesAFileOpenedByARelativeOne) {
  const std::string relative = "trials/walk.c3d";
  const std::string absolute = (fs::current_path() / relative).string();
  workspace.Add(relative);
  workspace.AddCalibration("/lab/standing.c3d");
  std::vector<std::string> names;
  kw::pipeline::ExpandFileNamePatterns(absolute, true, false, "", names);
  EXPECT_EQ(names, std::vector<std::string>{relative});
  kw::pipeline::ExpandFileNamePatterns("./" + relative, true, false, "", names);
  EXPECT_EQ(names, std::vector<std::string>{relative});
  kw::pipeline::ExpandFileNamePatterns("/lab/x/../standing.c3d", false, true, "", names);
  EXPECT_EQ(names, std::vector<std::string>{"/lab/standing.c3d"});
  kw::pipeline::ExpandFileNamePatterns("/elsewhere/walk.c3d", true, true, "", names);
  EXPECT_TRUE(names.empty());
}

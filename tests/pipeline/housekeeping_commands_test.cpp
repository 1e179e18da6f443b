/*
 * Runs scripts through the pipeline and checks what the housekeeping commands do to the document:
 * append a report template, clear the recalc pipeline, clear the history. The commands reach the
 * document through callbacks installed with SetDocumentServices, so each test passes lambdas that
 * note the calls in local variables and compares those after the run.
 */
#include <gtest/gtest.h>

#include "pipeline/housekeeping_commands.h"
#include "pipeline_fixture.h"

namespace {

class HousekeepingTest : public PipelineTest {
 protected:
  // The installed lambdas hold references to locals of the test body, so they are replaced by
  // empty ones before a later test could call them.
  ~HousekeepingTest() override { kw::pipeline::SetDocumentServices({}); }
};

}  // namespace

TEST_F(HousekeepingTest, ReportTemplatePathsAndTheirReading) {
  std::vector<std::string> read;
  int refreshes = 0;
  kw::pipeline::SetDocumentServices({nullptr, {},
                                     [&](const std::string& path) {
                                       read.push_back(path);
                                       // Any path containing "bad" reports a failed read, which
                                       // produces the error line expected for the fourth command.
                                       return path.find("bad") == std::string::npos;
                                     },
                                     [&] { ++refreshes; },
                                     {}});
  WriteProfileStdString("Recent Folder", "ReportTemplatePath", "/templates");
  RunText("Append_Report_Template\n/FILE_NAME=/abs/gait.rgt\n;\n"
          "Append_Report_Template\n/REPORT_TEMPLATE=gait.rgt\n;\n"
          "Append_Report_Template\n/REPORT_TEMPLATE=D:\\t\\gait.rgt\n;\n"
          "Append_Report_Template\n/REPORT_TEMPLATE=bad.rgt\n;\n");
  // A bare template name is joined to the folder from the profile; a name with a drive letter is
  // left as it is.
  EXPECT_EQ(read, (std::vector<std::string>{"/abs/gait.rgt", "/templates/gait.rgt", "D:\\t\\gait.rgt",
                                            "/templates/bad.rgt"}));
  EXPECT_TRUE(Logged("\tError! Could not append Report Template :  /templates/bad.rgt"));
  // The failed read is followed by a refresh too: four commands, four refreshes.
  EXPECT_EQ(refreshes, 4);

  // No template given: the user chooses one, which is remembered; Cancel fails the command.
  interaction.fileAnswers = {{"/chosen/x.rgt"}};
  // One answer serves two commands: the first takes it, the second finds none left, which counts
  // as Cancel.
  RunText("Append_Report_Template\n;\nAppend_Report_Template\n;\n");
  EXPECT_EQ(read.back(), "/chosen/x.rgt");
  EXPECT_EQ(GetProfileStdString("Recent Folder", "ReportTemplatePath"), "/chosen/");
  EXPECT_TRUE(Logged("\t###\tRunning Command or Plugin failed###"));
}

TEST_F(HousekeepingTest, ClearRecalcPipelineAndHistory) {
  CPipeline recalc;
  recalc.LoadScriptText("**__Add_a_Comment__**\n;\nClear_Recalc_Pipeline\n;\n**__Add_a_Comment__**\n;");
  bool historyCleared = false;
  kw::pipeline::SetDocumentServices({&recalc, [&] { historyCleared = true; }, {}, {}, {}});
  recalc.Run(nullptr, log, false, false);  // the recalc pipeline clears itself while it runs
  EXPECT_TRUE(recalc.Commands.empty());
  EXPECT_TRUE(Logged("\tError! No more commands in pipeline to run!  Check for File_New in recalc pipeline!"));
  RunText("Remove_KWO_History\n;\n");
  EXPECT_TRUE(historyCleared);
}

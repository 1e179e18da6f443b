// Script files that may hold only some commands: refused whole, before anything loads or runs.
#include <gtest/gtest.h>

#include <fstream>

#include "pipeline/restricted_script.h"
#include "pipeline_fixture.h"

namespace {

using kw::pipeline::ScriptCommandLine;

// Adds a file writer and the list of permitted commands. Files go into the scratch folder, so
// every test starts without them.
class RestrictedScriptTest : public PipelineTest {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = scratch.File(name);
    // Binary mode keeps line ends and zero bytes as given. The unnamed stream is closed at the end
    // of the statement, so the file is complete before its path is handed out.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  const std::vector<std::string> allowed{"Set_Pipeline_Parameter", "Save_Global_Parameter"};
};

TEST_F(RestrictedScriptTest, CommandLinesSkipCommentsAndEmptyCommands) {
  const std::string text =
      "! heading\n!\nSet_Pipeline_Parameter\n/PARAMETER_NAME=A\n;\n;\n\n"
      "! a note\r\n  Save_Global_Parameter\n/PARAMETER_NAME=B\n;\n"
      "! c\n\nSet_Pipeline_Parameter /PARAMETER_NAME=C\n;";
  const std::vector<ScriptCommandLine> lines = kw::pipeline::ScriptCommandLines(text);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2].line, 14);
  EXPECT_EQ(lines[0].name, "Set_Pipeline_Parameter");
  EXPECT_EQ(lines[0].line, 3);
  EXPECT_EQ(lines[1].name, "Save_Global_Parameter");
  EXPECT_EQ(lines[1].line, 9);
  EXPECT_TRUE(kw::pipeline::ScriptCommandLines("").empty());
  EXPECT_TRUE(kw::pipeline::ScriptCommandLines("! only a remark\n").empty());
}

TEST_F(RestrictedScriptTest, AllowedCommandsLoad) {
  const std::string path = Write("ok.txt",
                                 "Set_Pipeline_Parameter\n/PARAMETER_NAME=A\n/PARAMETER_VALUE=1\n;\n"
                                 "save_global_parameter\n/PARAMETER_NAME=B\n/PARAMETER_VALUE=2\n;\n");
  // The second command is written in lower case in the file, so names are matched with the list
  // regardless of case.
  EXPECT_TRUE(kw::pipeline::LoadRestrictedScriptFile(pipeline, path, allowed, log));
  EXPECT_EQ(pipeline.Commands.size(), 2u);
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(RestrictedScriptTest, RefusalsNameTheirCauseAndLoadNothing) {
  struct Case {
    const char* what;
    std::string text;
    const char* error;
  } cases[] = {
      {"another command", "Set_Pipeline_Parameter\n/PARAMETER_NAME=A\n;\n\nCall_EXE\n/EXE_PATH=x\n;\n",
       "Line 5 of"},
      {"an unknown command", "Set_Pipeline_Parameter\n/PARAMETER_NAME=A\n;\nNo_Such_Command\n;\n", "No_Such_Command"},
      {"no command", "! nothing here\n", "holds no command"},
      {"an empty file", "", "is empty"},
      {"bytes that are not text", std::string("Set_Pipeline_Parameter\n\0\x01\xff;\n", 28), "is not a text file"},
      {"a file cut inside its last command",
       "Set_Pipeline_Parameter\n/PARAMETER_NAME=A\n;\nSave_Global_Parameter\n/PARAMETER_NAME=B ! cut\n",
       "ends inside a command (Save_Global_Parameter"},
  };
  for (const Case& c : cases) {
    log.entries.clear();
    pipeline.DeleteCommands();
    const std::string path = Write("refused.txt", c.text);
    EXPECT_FALSE(kw::pipeline::LoadRestrictedScriptFile(pipeline, path, allowed, log)) << c.what;
    EXPECT_TRUE(pipeline.Commands.empty()) << c.what;
    // Stops the test unless there is exactly one error, as the checks below index the first one.
    ASSERT_EQ(ErrorCount(), 1) << c.what;
    EXPECT_NE(Lines(LOG_ERROR)[0].find(c.error), std::string::npos) << c.what << ": " << Lines(LOG_ERROR)[0];
    EXPECT_NE(Lines(LOG_ERROR)[0].find("Error!"), std::string::npos) << c.what;
  }
  log.entries.clear();
  // A file that does not exist is also refused with one error.
  EXPECT_FALSE(kw::pipeline::LoadRestrictedScriptFile(pipeline, scratch.File("absent.txt"), allowed, log));
  EXPECT_EQ(ErrorCount(), 1);
}

}  // namespace

#include <gtest/gtest.h>

#include "pipeline/meta_command_file.h"
#include "pipeline/parameter_commands.h"
#include "pipeline_fixture.h"

using MetaCommandFileTest = PipelineTest;

TEST_F(MetaCommandFileTest, FileHoldsTheHeaderAndTheBodyWithTextModeLineEnds) {
  CCommandComment comment;
  const std::string body = kw::pipeline::MetaCommandBody({&comment});
  EXPECT_EQ(body,
            "! ----------------------------------------\r\n! **__Add_a_Comment__**\r\n"
            "! ----------------------------------------\r\n\r\n**__Add_a_Comment__**\r\n! /COMMENT=\r\n;\r\n\r\n");
  EXPECT_EQ(kw::pipeline::SaveMetaCommandFile(scratch.path(), "Gait_Steps", body), kw::pipeline::MetaCommandSave::Saved);
  const std::string bytes = scratch.ReadBytes("Gait_Steps.ksm");
  EXPECT_EQ(bytes.substr(0, 52), "! BEGIN_META\r\r\n! META_CMD_NAME=Gait_Steps\r\r\n! META_P");
  EXPECT_EQ(bytes.find("\r\n"), bytes.find("\r\r\n") + 1);  // every line ends in CR CR LF
  EXPECT_EQ(ui.boxes.back().text, "New meta-command was saved.");

  // The loader reads the file back: the header is comment, the command follows.
  CPipeline loaded;
  EXPECT_EQ(loaded.LoadScriptFile(scratch.File("Gait_Steps.ksm")), 1);
  EXPECT_EQ(loaded.Commands[0]->ScriptName(), "**__Add_a_Comment__**");
}

TEST_F(MetaCommandFileTest, NamesThatLeaveTheFolderAreRefused) {
  for (const char* name : {"../escape", "sub/name", "a\\b", "C:x", "", "  ", "x..y", "tab\tname"}) {
    EXPECT_FALSE(kw::pipeline::IsValidMetaCommandName(name)) << name;
    EXPECT_EQ(kw::pipeline::SaveMetaCommandFile(scratch.path(), name, ""), kw::pipeline::MetaCommandSave::InvalidName);
  }
  EXPECT_TRUE(kw::pipeline::IsValidMetaCommandName("Gait Steps-2_b"));
  EXPECT_FALSE(std::filesystem::exists(scratch.path() + "/../escape.ksm"));
}

TEST_F(MetaCommandFileTest, AnExistingFileIsReplacedOnlyWhenTheUserAgrees) {
  scratch.Write("Same.ksm", "old");
  ui.boxAnswers = {kw::platform::IDNO};
  EXPECT_EQ(kw::pipeline::SaveMetaCommandFile(scratch.path(), "Same", "new\r\n"),
            kw::pipeline::MetaCommandSave::KeptExisting);
  EXPECT_EQ(scratch.ReadBytes("Same.ksm"), "old");
  ui.boxAnswers = {kw::platform::IDYES};
  EXPECT_EQ(kw::pipeline::SaveMetaCommandFile(scratch.path(), "Same", "new\r\n"), kw::pipeline::MetaCommandSave::Saved);
  EXPECT_NE(scratch.ReadBytes("Same.ksm").find("new\r\r\n"), std::string::npos);

  EXPECT_EQ(kw::pipeline::SaveMetaCommandFile(scratch.File("no such folder"), "X", ""),
            kw::pipeline::MetaCommandSave::NotSaved);
  EXPECT_EQ(ui.boxes.back().text, "New meta-command was not saved.  Check the destination location.");
}

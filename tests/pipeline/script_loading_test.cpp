/*
 * Turns script text into a pipeline's commands and back, starting from a file, from the file's
 * bytes, from a string or from the text of a single command. Each command keeps the piece of text
 * it was read from, so writing the pipeline out gives back comments, aliases and unknown commands.
 * The file loader returns the number of commands, and its complaints arrive as message boxes
 * collected in ui.
 */
#include <gtest/gtest.h>

#include "pipeline/flow_commands.h"
#include "pipeline_fixture.h"

using ScriptLoadingTest = PipelineTest;

namespace {

// A script as the program writes it: each command's text followed by a blank line.
const char kSavedScript[] =
    "! Comments above a command stay with it\n"
    "Set_Pipeline_Parameter\n"
    "/PARAMETER_NAME=TRIAL\n"
    "/PARAMETER_VALUE=walk 1 ! the first trial\n"
    "! /PARAMETER_VALUE_SEARCH_FOR=\n"
    "! /PARAMETER_VALUE_REPLACE_WITH=\n"
    "! /PARAMETER_VALUE_PREFIX=\n"
    "! /PARAMETER_VALUE_APPEND=\n"
    ";\n"
    "\n"
    "Lowpass_Filter\n"
    "/SIGNAL_TYPES=TARGET\n"
    ";\n"
    "\n"
    "Unknown_Vendor_Command\n"
    "/X=1\n"
    ";\n"
    "\n";

}  // namespace

TEST_F(ScriptLoadingTest, SavedScriptReadsBackToTheSameText) {
  const std::string path = scratch.Write("saved.kss", kSavedScript);
  EXPECT_EQ(pipeline.LoadScriptFile(path), 3);
  EXPECT_EQ(pipeline.Commands[0]->ScriptName(), "Set_Pipeline_Parameter");
  // The value ends before the "!" and loses its trailing blank, while the comment lives on in the
  // command's text.
  EXPECT_EQ(pipeline.Commands[0]->GetValue("PARAMETER_VALUE"), "walk 1");
  // An unknown name still counts as a command and holds its place in the order, which the
  // comparison of the whole text below depends on.
  EXPECT_NE(dynamic_cast<CCommandUnknown*>(pipeline.Commands[2].get()), nullptr);
  EXPECT_EQ(pipeline.GetScriptText(), kSavedScript);

  // Written and read again: still the same text, with CR LF line ends as well.
  std::string crlf;
  for (char c : pipeline.GetScriptText()) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  CPipeline again;
  EXPECT_EQ(again.LoadScriptFile(scratch.Write("crlf.kss", crlf)), 3);
  EXPECT_EQ(again.GetScriptText(), kSavedScript);
  // Loading an unknown command opens no message box.
  EXPECT_TRUE(ui.boxes.empty());
}

// The file loader on bytes reads as on the file, whether or not the last line ends in a break.
TEST_F(ScriptLoadingTest, FileBytesLoadAsTheFile) {
  const std::string unterminated = std::string(kSavedScript) + "! a last comment without a line break";
  for (const std::string& text : {std::string(kSavedScript), unterminated, std::string("no command")}) {
    CPipeline fromFile;
    CPipeline fromBytes;
    // The file loader sets the expected count, so the two loaders are held to each other and not
    // to a fixed number.
    const int count = fromFile.LoadScriptFile(scratch.Write("bytes.kss", text));
    EXPECT_EQ(fromBytes.LoadScriptFileBytes(text), count);
    EXPECT_EQ(fromBytes.GetScriptText(), fromFile.GetScriptText());
  }
}

TEST_F(ScriptLoadingTest, ExitStopsLoadingInAnyCase) {
  const std::string text =
      "**__Add_a_Comment__**\n/COMMENT=one\n;\n"
      "exit; ! the rest is not loaded\n"
      "**__Add_a_Comment__**\n/COMMENT=two\n;\n";
  // The end mark is a command too: one comment plus "exit" makes 2, and the second comment is
  // never created.
  EXPECT_EQ(pipeline.LoadScriptFile(scratch.Write("exit.kss", text)), 2);
  EXPECT_EQ(pipeline.Commands[1]->ScriptName(), "exit");
  pipeline.Run(nullptr, log, true, false);
  EXPECT_EQ(Comments(), (std::vector<std::string>{"one"}));
  EXPECT_EQ(ErrorCount(), 0);  // the end mark is not reported as an unknown command

  CPipeline fromText;
  fromText.LoadScriptText(text);
  EXPECT_EQ(fromText.Commands.size(), 2u);
}

TEST_F(ScriptLoadingTest, CommentsAreKeptWithTheirCommands) {
  const std::string text =
      "! a;b holds a semicolon\n"
      "**__Add_a_Comment__**\n/COMMENT=x ; ! after the semicolon\n"
      "**__Add_a_Comment__**\n/COMMENT=y\n;\n"
      "! trailing note\n";
  EXPECT_EQ(pipeline.LoadScriptFile(scratch.Write("c.kss", text)), 2);
  // The semicolon inside the comment line does not end the command. The one after "x" does, and
  // the rest of its line stays with this command instead of opening the next one.
  EXPECT_EQ(pipeline.Commands[0]->GetScriptText(),
            "! a;b holds a semicolon\n**__Add_a_Comment__**\n/COMMENT=x ; ! after the semicolon");
  EXPECT_EQ(pipeline.Commands[0]->GetValue("COMMENT"), "x");
  // Text after the last command is appended to it as it stands.
  EXPECT_EQ(pipeline.Commands[1]->GetScriptText(), "**__Add_a_Comment__**\n/COMMENT=y\n;! trailing note\n");
}

TEST_F(ScriptLoadingTest, AliasCreatesTheCommandAndKeepsTheAliasInItsText) {
  pipeline.LoadScriptText("Create_Global_Parameter\n/PARAMETER_NAME=A\n/PARAMETER_VALUE=1\n;");
  ASSERT_EQ(pipeline.Commands.size(), 1u);
  // The command answers to its main name, while its text keeps the name that was typed.
  EXPECT_EQ(pipeline.Commands[0]->ScriptName(), "Set_Pipeline_Parameter");
  EXPECT_EQ(pipeline.Commands[0]->GetScriptText(), "Create_Global_Parameter\n/PARAMETER_NAME=A\n/PARAMETER_VALUE=1\n;");
}

TEST_F(ScriptLoadingTest, UnreadableOrEmptyFilesLoadNothingAndSaySo) {
  EXPECT_EQ(pipeline.LoadScriptFile(scratch.File("absent.kss")), 0);
  // A lone semicolon and a line that no semicolon ends produce no command, which is reported
  // differently from a file that can't be opened.
  EXPECT_EQ(pipeline.LoadScriptFile(scratch.Write("first.kss", ";\nno commands here\n")), 0);
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[0].text, "\tInfo! Could not open the following file :\t" + scratch.File("absent.kss"));
  EXPECT_EQ(ui.boxes[1].text, "Warning! There were no valid Kestrova commands in this file");
  EXPECT_TRUE(pipeline.Commands.empty());
}

TEST_F(ScriptLoadingTest, CommandFromTextStripsCommentsAndBlanks) {
  std::string text = "! note\n  \n  For_Each /ITERATION_PARAMETER_NAME=X\n;";
  // The argument is changed in place: the leading comment and blank lines are cut from text, while
  // the command keeps the full original, as the checks below show.
  std::unique_ptr<CCommandBase> command = CreateCommandFromText(text);
  EXPECT_NE(dynamic_cast<CCommandForEach*>(command.get()), nullptr);
  EXPECT_EQ(text, "For_Each /ITERATION_PARAMETER_NAME=X\n;");
  EXPECT_EQ(command->GetValue("ITERATION_PARAMETER_NAME"), "X");
  EXPECT_EQ(command->GetScriptText(), "! note\n  \n  For_Each /ITERATION_PARAMETER_NAME=X\n;");

  std::string bare = "for_each";
  EXPECT_EQ(CreateCommandFromText(bare)->GetCachedScriptText(), "");
}

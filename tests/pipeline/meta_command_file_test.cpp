/*
 * Checks how commands become a meta-command file and how its header is read back. MetaCommandBody
 * turns commands into text, SaveMetaCommandFile checks the name, asks before replacing a file and
 * writes header plus body, and ReadMetaCommandHeader parses the declarations again. The saving
 * tests work in the fixture's scratch folder, and the user's part is played by scripted answers in
 * ui.boxAnswers, with the boxes shown collected in ui.boxes.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "pipeline/meta_command_file.h"
#include "pipeline/parameter_commands.h"
#include "pipeline_fixture.h"

using kw::pipeline::MetaCommandSave;
using kw::pipeline::SaveMetaCommandFile;
using MetaCommandFileTest = PipelineTest;

TEST_F(MetaCommandFileTest, BodyHoldsACommentBlockAndTheTextOfEachCommand) {
  // Built directly instead of loaded from a script, so its COMMENT has no value.
  CCommandComment empty;
  CPipeline p;
  p.LoadScriptText("**__Add_a_Comment__**\n/COMMENT=a\n;\n");
  const std::string rule = "! ----------------------------------------";
  // A parameter without a value is written commented out, as "! /COMMENT=", while one with a value
  // becomes a live line. Each command is preceded by a block that names it and ends with an empty
  // line.
  EXPECT_EQ(kw::pipeline::MetaCommandBody({&empty, p.Commands[0].get()}),
            rule + "\r\n! **__Add_a_Comment__**\r\n" + rule + "\r\n\r\n**__Add_a_Comment__**\r\n! /COMMENT=\r\n;\r\n\r\n" +
                rule + "\r\n! **__Add_a_Comment__**\r\n" + rule + "\r\n\r\n**__Add_a_Comment__**\r\n/COMMENT=a\r\n;\r\n\r\n");
  EXPECT_EQ(kw::pipeline::MetaCommandBody({}), "");
}

TEST_F(MetaCommandFileTest, FileHoldsTheHeaderTwoEmptyLinesAndTheBodyWithTextModeLineEnds) {
  CPipeline p;
  p.LoadScriptText("**__Add_a_Comment__**\n/COMMENT=a\n;\n");
  const std::string body = kw::pipeline::MetaCommandBody({p.Commands[0].get()});
  ASSERT_EQ(SaveMetaCommandFile(scratch.path(), "One", body), MetaCommandSave::Saved);
  EXPECT_EQ(ui.boxes.back().text, "New meta-command was saved.");
  const std::string bytes = scratch.ReadBytes("One.ksm");
  const std::string rule = "! ----------------------------------------";
  // The body already ends its lines in CR LF, and text mode puts one more CR before each LF, so
  // "\r\n" reaches the disk as "\r\r\n". The header lines get the same ending.
  EXPECT_EQ(bytes,
            "! BEGIN_META\r\r\n! META_CMD_NAME=One\r\r\n! META_PARAM=    MODEL_NAME  :    string ::yes\r\r\n"
            "! END_META\r\r\n\r\r\n\r\r\n" +
                rule + "\r\r\n! **__Add_a_Comment__**\r\r\n" + rule + "\r\r\n\r\r\n**__Add_a_Comment__**\r\r\n/COMMENT=a\r\r\n;"
                "\r\r\n\r\r\n");
  EXPECT_EQ(bytes, kw::pipeline::MetaCommandFileBytes("One", body));
  // Every line ends in CR CR LF.
  for (size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1)) {
    // The offset is unsigned: with a line feed at 0 or 1, at - 2 would wrap round and substr would
    // throw.
    ASSERT_GE(at, 2u);
    EXPECT_EQ(bytes.substr(at - 2, 2), "\r\r");
  }
  // The loader reads the file back: the header is comment, the body's command follows.
  CPipeline back;
  EXPECT_EQ(back.LoadScriptFile(scratch.File("One.ksm")), 1);
  EXPECT_EQ(back.Commands[0]->GetValue("COMMENT"), "a");
}

TEST_F(MetaCommandFileTest, NamesThatLeaveTheFolderAreRefused) {
  // Blanks, hyphens, underscores and single dots inside a name pass. Refused are separators of
  // either kind, a colon, a tab, two dots in a row, and names made up of nothing but dots or
  // blanks.
  struct Case {
    const char* name;
    bool valid;
  } cases[] = {
      {"Lower_Body", true}, {"Gait Steps-2_b", true}, {"v1.2", true},      {"", false},         {"  ", false},
      {"../escape", false}, {"sub/name", false},      {"a\\b", false},     {"C:x", false},      {"..", false},
      {"x..y", false},      {"...", false},           {" . ", false},      {"tab\tname", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kw::pipeline::IsValidMetaCommandName(c.name), c.valid) << c.name;
    if (c.valid) continue;
    // Counting the boxes first shows that this very call put up one box; otherwise the message
    // left by the previous case could satisfy the check.
    const size_t shown = ui.boxes.size();
    EXPECT_EQ(SaveMetaCommandFile(scratch.path(), c.name, ""), MetaCommandSave::InvalidName) << c.name;
    ASSERT_EQ(ui.boxes.size(), shown + 1);
    EXPECT_NE(ui.boxes.back().text.find("cannot be used as a meta-command name"), std::string::npos);
  }
  // This is where "../escape" would have landed, one level above the scratch folder.
  EXPECT_FALSE(std::filesystem::exists(scratch.path() + "/../escape.ksm"));
}

TEST_F(MetaCommandFileTest, AnExistingFileIsReplacedOnlyWhenTheUserAgrees) {
  scratch.Write("Same.ksm", "old");
  // The answer No must leave the old bytes alone, and the result KeptExisting tells this apart
  // from a failed save.
  ui.boxAnswers = {kw::platform::IDNO};
  EXPECT_EQ(SaveMetaCommandFile(scratch.path(), "Same", "new\r\n"), MetaCommandSave::KeptExisting);
  EXPECT_NE(ui.boxes.back().text.find("exists already"), std::string::npos);
  EXPECT_EQ(scratch.ReadBytes("Same.ksm"), "old");
  ui.boxAnswers = {kw::platform::IDYES};
  EXPECT_EQ(SaveMetaCommandFile(scratch.path(), "Same", "new\r\n"), MetaCommandSave::Saved);
  EXPECT_EQ(scratch.ReadBytes("Same.ksm"), kw::pipeline::MetaCommandFileBytes("Same", "new\r\n"));

  // A link of that name: the question names the file it would replace.
  const std::string theirs = scratch.Write("theirs.txt", "theirs"), link = scratch.File("Linked.ksm");
  // The link sits in the folder under the name the save will use, while its target is a file with
  // a different name.
  std::filesystem::create_symlink(theirs, link);
  ui.boxAnswers = {kw::platform::IDNO};
  EXPECT_EQ(SaveMetaCommandFile(scratch.path(), "Linked", "new\r\n"), MetaCommandSave::KeptExisting);
  EXPECT_EQ(ui.boxes.back().text, "The meta-command file " + link + " exists already.\nDo you want to replace it?\n\n" +
                                      link + " is a symbolic link: the file replaced is " + theirs + ".");
  // Read through the target's own name, to show that declining left the linked file untouched as
  // well.
  EXPECT_EQ(scratch.ReadBytes("theirs.txt"), "theirs");

  // The folder does not exist, so the save already fails at the temporary file it creates beside
  // the destination. The box carries the system's reason after the general advice.
  EXPECT_EQ(SaveMetaCommandFile(scratch.File("no such folder"), "X", ""), MetaCommandSave::NotSaved);
  EXPECT_EQ(ui.boxes.back().text, "New meta-command was not saved.  Check the destination location.\n\nUnable to write " +
                                      scratch.File("no such folder") +
                                      "/X.ksm: no temporary file could be created in its folder: No such file or directory");
}

TEST(MetaCommandHeaderTest, TheHeaderGivesTheNameAndEachValidDeclaration) {
  // Round trip: the header comes from the writer itself, so a change of format on one side only
  // fails here.
  const kw::pipeline::MetaCommandHeader saved =
      kw::pipeline::ReadMetaCommandHeader(kw::pipeline::MetaCommandFileBytes("One", "Body\r\n;\r\n"));
  ASSERT_TRUE(saved.valid);
  EXPECT_EQ(saved.name, "One");
  ASSERT_EQ(saved.parameters.size(), 1u);
  EXPECT_EQ(saved.parameters[0].name, "MODEL_NAME");
  // The written declaration has the type word "string", an empty default between its two last
  // colons and "yes" at the end, hence text and optional.
  EXPECT_EQ(saved.parameters[0].typeCode, PARAM_TEXT);
  EXPECT_TRUE(saved.parameters[0].optional);

  // Eight declarations: three good ones, four with a problem, and AFTER, which stands behind
  // END_META and is ignored.
  const std::string text =
      "! BEGIN_META\n"
      "! META_PARAM= COUNT : integer : 3 : no\n"
      "! META_PARAM= GAIN : float : 1.5\n"
      "! META_PARAM= ON : bool : TRUE : yes\n"
      "! META_PARAM= : float : 1\n"
      "! META_PARAM= BAD/NAME : float : 1\n"
      "! META_PARAM= KIND : colour : red\n"
      "! META_PARAM= count : int : 4\n"
      "! END_META\n"
      "! META_PARAM= AFTER : int : 1\n";
  const kw::pipeline::MetaCommandHeader header = kw::pipeline::ReadMetaCommandHeader(text);
  ASSERT_TRUE(header.valid);
  std::vector<std::tuple<std::string, int32_t, std::string, bool>> read;
  for (const auto& p : header.parameters) read.emplace_back(p.name, p.typeCode, p.defaultValue, p.optional);
  // The fourth field decides whether a parameter is optional: "no" makes COUNT required, and GAIN,
  // which leaves the field out, is optional.
  EXPECT_EQ(read, (std::vector<std::tuple<std::string, int32_t, std::string, bool>>{
                      {"COUNT", PARAM_INT, "3", false}, {"GAIN", PARAM_REAL, "1.5", true}, {"ON", PARAM_SWITCH, "TRUE", true}}));
  // The four problems are the missing name, the slash in BAD/NAME, the unknown type colour, and
  // count, which repeats COUNT because names are compared without regard to case. A bad line does
  // not make the header invalid.
  EXPECT_EQ(header.problems.size(), 4u);

  // Without BEGIN_META there is no header; without END_META its declarations are not used.
  EXPECT_FALSE(kw::pipeline::ReadMetaCommandHeader("Body\n;\n").valid);
  // The declaration of A is well formed, so the single problem reported is the missing end mark.
  const auto open = kw::pipeline::ReadMetaCommandHeader("! BEGIN_META\n! META_PARAM= A : int : 1\n");
  EXPECT_FALSE(open.valid);
  EXPECT_TRUE(open.parameters.empty());
  EXPECT_EQ(open.problems.size(), 1u);
}

/*
 * Writes a command's parameters as "/NAME=value" lines, parses such lines back, and checks the
 * features built on that: cached text, the check for required parameters, the editor and the
 * placeholder for unknown commands. Parsing goes through the declared parameters, gives those not
 * mentioned their defaults, and removes comments from the string it was handed. TestCommand
 * provides the parameters for most tests and does nothing when run, so the results depend on the
 * text handling alone.
 */
#include <gtest/gtest.h>

#include "pipeline/command_catalogue.h"
#include "pipeline/scripted_interaction.h"

namespace {

class TestCommand : public CCommandBase {
 public:
  TestCommand() {
    SetNames({"Test_Command"});
    // The last argument says whether the parameter is optional. This is the only required one
    // here, so it is written without "! " even at its default.
    AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, false);
    // The type comes before the default here, whereas AddAliasedParameter takes the default first.
    AddParameter("FOLDER", PARAM_TEXT, "ORIGINAL", true);
    AddParameter("EXPRESSION", PARAM_TEXT, "", true);
    AddParameter("PATH", PARAM_TEXT, "", true);
  }
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<TestCommand>(); }
  bool CheckParameters(CCommandProperties& p, CProcessingLog& log) override {
    bool ok = true;
    CheckRequiredParameters(ok, log, p, *this);
    return ok;
  }
  bool Execute(CProcessingLog&, bool) override { return true; }
};

// A command without parameters, for the edge case of generated text: an empty line stands between
// the name and the semicolon.
class Bare : public TestCommand {
 public:
  Bare() {
    Parameters.clear();
    SetNames({"Bare"});
  }
};

// Takes the text by value because ParseCommandText rewrites its argument. Callers can pass
// literals and get the rewritten text back.
std::string Parse(TestCommand& c, std::string text) {
  ParseCommandText(text, c);
  return text;
}

}  // namespace

TEST(ScriptText, GeneratedTextCommentsOptionalDefaults) {
  TestCommand c;
  EXPECT_EQ(c.GetScriptText(), "Test_Command\n/SIGNAL_NAMES=\n! /FOLDER=ORIGINAL\n! /EXPRESSION=\n! /PATH=\n;");
  // An alias in lower case reaches the same parameter as SIGNAL_NAMES, and the text is written
  // under the main name.
  c.SetValue("signalname", "LHEE+RHEE");
  c.SetValue("FOLDER", "PROCESSED");
  EXPECT_EQ(c.GetScriptText(),
            "Test_Command\n/SIGNAL_NAMES=LHEE+RHEE\n/FOLDER=PROCESSED\n! /EXPRESSION=\n! /PATH=\n;");
  EXPECT_EQ(Bare().GetScriptText(), "Bare\n\n;");
}

TEST(ScriptText, ParsingFollowsTheValueRules) {
  struct Case {
    const char* text;
    const char* names;
    const char* path;
    const char* expression;
  };
  // A "/" belongs to the value when the parameter has its own line, so "C:/data/x.c3d" survives,
  // but in the one-line form "C:/x" is cut to "C:". A "!" ends a value even inside a word, so
  // "A!B" gives "A". Surrounding quotes are taken off PATH but kept for EXPRESSION.
  const Case cases[] = {
      {"Test_Command\n/ Signal_Name  =  LHEE \n;", "", "", ""},  // "/ Signal_Name" is no parameter
      {"Test_Command\n/Signal_Name  =  LHEE \n;", "LHEE", "", ""},
      {"Test_Command\n/SIGNAL_NAME=A\n/SIGNAL_NAMES=B\n;", "B", "", ""},  // names are tried in order
      {"Test_Command\n/PATH=C:/data/x.c3d\n/SIGNAL_NAMES=A\n;", "A", "C:/data/x.c3d", ""},
      {"Test_Command /SIGNAL_NAMES=A /PATH=C:/x;", "A", "C:", ""},  // one line: a "/" ends a value
      {"Test_Command\n/PATH=\"D:\\a b\\\"\n/EXPRESSION=\"x\"\n;", "", "D:\\a b\\", "\"x\""},
      {"Test_Command\n/SIGNAL_NAMES=A!B\n! /PATH=ignored\n;", "A", "", ""},
      {"Test_Command\n/SIGNAL_NAMES value\n;", "", "", ""},  // no "=": keeps the default
  };
  for (const Case& c : cases) {
    TestCommand command;
    command.SetValue("PATH", "stale");  // a parameter not mentioned returns to its default
    Parse(command, c.text);
    EXPECT_EQ(command.GetValue("SIGNAL_NAMES"), c.names) << c.text;
    EXPECT_EQ(command.GetValue("PATH"), c.path) << c.text;
    EXPECT_EQ(command.GetValue("EXPRESSION"), c.expression) << c.text;
    EXPECT_EQ(command.GetValue("FOLDER"), "ORIGINAL") << c.text;
  }
}

TEST(ScriptText, GeneratedTextParsesBackToTheSameValues) {
  TestCommand source;
  // The values hold blanks, "+", "/" and quotes, the characters the parser could misread.
  source.SetValue("SIGNAL_NAMES", "L HEE+R/HEE");
  source.SetValue("PATH", "/home/user/data/trial 1.c3d");
  source.SetValue("EXPRESSION", "\"q\"");
  TestCommand copy;
  Parse(copy, source.GetScriptText());
  for (size_t i = 0; i < source.Parameters.size(); ++i) {
    EXPECT_EQ(copy.Parameters[i].Value, source.Parameters[i].Value) << source.Parameters[i].CanonicalName();
  }
  EXPECT_EQ(copy.GetScriptText(), source.GetScriptText());
}

TEST(ScriptText, ASecondParseOfATextReadsItAsAFirstParseWould) {
  // Between two parses into one command: what changed, and the text of the second parse.
  // FILE and EXTRA are no parameters of the command until a case declares them.
  const std::string text = "Test_Command\n/SIGNAL_NAMES=A+B ! two\n/FILE=/x/y.c3d\n/EXTRA=e\n;";
  struct Case {
    const char* what;
    // Applied both to the command that has already parsed once and to the fresh one, so the two
    // differ only in that first parse.
    void (*change)(TestCommand&);
    std::string second;
  };
  const Case cases[] = {
      {"nothing", [](TestCommand&) {}, text},
      {"values set", [](TestCommand& c) { c.SetValue("SIGNAL_NAMES", "C"); c.SetValue("FOLDER", "USER"); }, text},
      {"a default", [](TestCommand& c) { c.AddParameter("FOLDER", PARAM_TEXT, "PROCESSED", true); }, text},
      {"an alias", [](TestCommand& c) { c.AddAliasedParameter({"PATH", "FILE"}, "", PARAM_TEXT, true); }, text},
      {"a record", [](TestCommand& c) { c.AddParameter("EXTRA", PARAM_TEXT, "E", true); }, text},
      {"the text", [](TestCommand&) {}, "Test_Command\n/SIGNAL_NAMES=A ! one\n;"},
  };
  for (const Case& c : cases) {
    TestCommand command;
    const std::string first = Parse(command, text);
    // Only the comment is cut, so the blank before "!" stays. The lines for FILE and EXTRA stay
    // too, although no parameter takes them yet.
    EXPECT_EQ(first, "Test_Command\n/SIGNAL_NAMES=A+B \n/FILE=/x/y.c3d\n/EXTRA=e\n;");
    c.change(command);
    TestCommand fresh;
    c.change(fresh);
    // The fresh command is the reference: a difference in text or values would mean that something
    // remembered from the first parse had leaked into the second.
    const std::string second = Parse(command, c.second);
    EXPECT_EQ(second, Parse(fresh, c.second)) << c.what;
    ASSERT_EQ(command.Parameters.size(), fresh.Parameters.size()) << c.what;
    for (size_t i = 0; i < fresh.Parameters.size(); ++i)
      EXPECT_EQ(command.Parameters[i].Value, fresh.Parameters[i].Value) << c.what << ": " << i;
  }
}

// Records sharing a name: a value read for one record by that name goes to every record of the
// name, in the records' order (a later record's default may overwrite an earlier one's value).
TEST(ScriptText, AValueReadByASharedNameGoesToEveryRecordOfIt) {
  struct Case {
    const char* text;
    const char* one;
    const char* both;
  };
  // In the second row the first record reads "a" from ONE. The second record then finds no BOTH,
  // takes its default "d1" and writes it to every record named BOTH, which includes the first, so
  // "a" is lost.
  const Case cases[] = {
      {"Shared\n/BOTH=v\n;", "v", "v"},
      {"Shared\n/ONE=a\n;", "d1", "d1"},  // BOTH absent: the second record's default goes to both
      {"Shared\n/ONE=a\n/BOTH=b\n;", "b", "b"},
      {"Shared\n;", "d1", "d1"},
  };
  for (const Case& c : cases) {
    for (int parse = 0; parse < 2; ++parse) {  // a fresh parse, then a repeated one
      CCommandProperties block;
      block.AddAliasedParameter({"ONE", "BOTH"}, "d0", PARAM_TEXT, true);
      // The second record is appended by hand, so that two records share the name BOTH with
      // different defaults.
      block.Parameters.emplace_back();
      block.Parameters.back().Init({"BOTH"}, PARAM_TEXT, "d1", true);
      std::string text = c.text;
      ParseCommandText(text, block);
      if (parse == 1) {
        // Stale values show that the repeated parse really writes both records; the text is
        // restored next because the first parse rewrote it.
        block.Parameters[0].Value = block.Parameters[1].Value = "stale";
        text = c.text;
        ParseCommandText(text, block);
      }
      EXPECT_EQ(block.Parameters[0].Value, c.one) << c.text << " parse " << parse;
      EXPECT_EQ(block.Parameters[1].Value, c.both) << c.text << " parse " << parse;
    }
  }
}

TEST(ScriptText, CachedTextStaysUntilRefreshedAndKeepsLeadingComments) {
  TestCommand c;
  // Caching a text does not read values from it: FOLDER is still ORIGINAL after the refresh below,
  // although this text says X.
  c.SetCachedScriptText("! my note   \n\nTest_Command\n/SIGNAL_NAMES=A\n! between\n/FOLDER=X\n;");
  c.SetValue("SIGNAL_NAMES", "B");
  EXPECT_EQ(c.GetScriptText(), "! my note   \n\nTest_Command\n/SIGNAL_NAMES=A\n! between\n/FOLDER=X\n;");
  // Rebuilds the text from the current values. The comment above the command is kept without its
  // trailing blanks, while "! between" inside the command is dropped.
  c.RefreshScriptText();
  EXPECT_EQ(c.GetScriptText(), "! my note\n\nTest_Command\n/SIGNAL_NAMES=B\n! /FOLDER=ORIGINAL\n! /EXPRESSION=\n! /PATH=\n;");
}

TEST(ScriptText, RequiredParametersAtTheirDefaultAreReported) {
  TestCommand c;
  CProcessingLog log;
  bool ok = true;
  CheckRequiredParameters(ok, log, c, c);
  EXPECT_FALSE(ok);
  // One line only: optional parameters at their defaults are not reported.
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0].text, "\tError! Parameter SIGNAL_NAMES is not specified, and it is a required parameter!");
  EXPECT_EQ(log.entries[0].severity, LOG_ERROR);
}

TEST(ScriptText, EditorRefusesAnInvalidTextThenAcceptsTheCorrection) {
  // The command is never handed this object, yet its prompts arrive here, so it has to exist
  // before EditParameters is called.
  kw::pipeline::ScriptedPipelineInteraction ui;
  // The first answer comments out the required parameter and fails the check. The editor then
  // opens again under the same caption and takes the second answer.
  ui.editAnswers = {std::string("Test_Command\n! /SIGNAL_NAMES=\n;"), std::string("Test_Command\n/SIGNAL_NAMES=A ! kept\n;")};
  TestCommand c;
  EXPECT_TRUE(c.EditParameters());
  EXPECT_EQ(ui.editCaptions, (std::vector<std::string>{"Test_Command - Command Editor", "Test_Command - Command Editor"}));
  ASSERT_EQ(ui.results.size(), 1u);
  EXPECT_EQ(ui.results[0].title, "Pipeline Command Validation Results");
  ASSERT_EQ(ui.results[0].log.entries.size(), 1u);
  EXPECT_EQ(c.GetValue("SIGNAL_NAMES"), "A");
  // The accepted text is kept as typed, comment included.
  EXPECT_EQ(c.GetScriptText(), "Test_Command\n/SIGNAL_NAMES=A ! kept\n;");

  ui.editAnswers = {std::nullopt};  // Cancel changes nothing
  EXPECT_FALSE(c.EditParameters());
  EXPECT_EQ(c.GetValue("SIGNAL_NAMES"), "A");
}

TEST(ScriptText, UnknownCommandWritesItsTextBackAndReportsItselfWhenRun) {
  CCommandUnknown unknown;
  unknown.UnrecognisedText = "Lost_Command\n/X=1\n;";
  EXPECT_EQ(unknown.GetScriptText(), "Lost_Command\n/X=1\n;");
  // A refresh leaves the text alone, as there are no parameters from which it could be rebuilt.
  unknown.RefreshScriptText();
  EXPECT_EQ(unknown.GetScriptText(), "Lost_Command\n/X=1\n;");
  CProcessingLog log;
  // The return value is true even though an error is logged, so the log is the place to look for
  // the problem.
  EXPECT_TRUE(unknown.Execute(log, true));
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0].text, "\tError! Unrecognized command will be ignored!");
  // The wand statement is a command of its own now: text that reaches the placeholder under its
  // name reports itself like any other; only the end mark stays silent.
  unknown.UnrecognisedText = "hybrid_digitizing_wand\n;";
  unknown.Execute(log, true);
  EXPECT_EQ(log.entries.size(), 2u);
  unknown.UnrecognisedText = "exit;";
  unknown.Execute(log, true);
  EXPECT_EQ(log.entries.size(), 2u);
}

TEST(ScriptText, FileChooserSortsAndDropsBlankNames) {
  kw::pipeline::ScriptedPipelineInteraction ui;
  // The blank name is dropped, the blanks around "/a/y.c3d" are trimmed, and the sorting goes by
  // whole path, which puts /a before /b.
  ui.fileAnswers = {{"/b/z.c3d", " /a/y.c3d ", "", "/b/a.c3d"}};
  std::vector<std::string> paths;
  GetFileNamesOrPrompt(paths, "Open", "C3D (*.c3d)|*.c3d", false, "/start");
  EXPECT_EQ(paths, (std::vector<std::string>{"/a/y.c3d", "/b/a.c3d", "/b/z.c3d"}));
}

/*
 * Drives the pipeline runner with script text assembled from small builders and judges it mostly
 * by the comment lines left in the log. Parameters are substituted into a command just for its
 * run, and its own text and values return afterwards. Further tests follow control through loops,
 * called scripts, early ends, halt-on-error and breakpoints. Most of them use RunText, which
 * replaces the commands but keeps the log, so tests with several runs empty the log between them.
 */
#include <gtest/gtest.h>

#include "pipeline/flow_commands.h"
#include "pipeline_fixture.h"

namespace {

// Like the other builders, it returns a complete command ending in ";" and a line break, so the
// pieces can simply be added together.
std::string Set(const std::string& name, const std::string& value) {
  return "Set_Pipeline_Parameter\n/PARAMETER_NAME=" + name + "\n/PARAMETER_VALUE=" + value + "\n;\n";
}
std::string Comment(const std::string& text) { return "**__Add_a_Comment__**\n/COMMENT=" + text + "\n;\n"; }
// The items are separated by "+", and an empty string makes a loop without passes. The name has to
// match the one given to EndForEach.
std::string ForEach(const std::string& name, const std::string& items) {
  return "For_Each\n/ITERATION_PARAMETER_NAME=" + name + "\n/ITEMS=" + items + "\n;\n";
}
std::string EndForEach(const std::string& name) { return "End_For_Each\n/ITERATION_PARAMETER_NAME=" + name + "\n;\n"; }

// Empties the pipeline that runs it.
class ClearingCommand : public CCommandBase {
 public:
  // The parameter X lets a script give this command a value that needs substitution, so there is
  // something to put back after a run that has emptied the pipeline.
  ClearingCommand() { SetNames({"Test_Clear_Pipeline"}); AddParameter("X", PARAM_TEXT, "", true); }
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<ClearingCommand>(); }
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog&, bool) override {
    // Removes the running command from its own pipeline, so nothing after this call reads a
    // member.
    Pipeline->DeleteCommands();
    return true;
  }
};

// Reads its own script text into its parameters when it runs, as the signal commands do, and
// keeps the value of X it then has.
class OwnTextCommand : public CCommandBase {
 public:
  OwnTextCommand() { SetNames({"Test_Own_Text"}); AddParameter("X", PARAM_TEXT, "", true); }
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<OwnTextCommand>(); }
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog&, bool) override {
    std::string own = GetScriptText();
    // Parses the text as it stands at this moment, overwriting whatever value X had. The value
    // recorded next therefore comes from the text and not from an earlier SetValue.
    ParseCommandText(own, *this);
    seen.push_back(GetValue("X"));
    // Leaves a changed value behind on purpose; the test checks that it does not outlive the run.
    SetValue("X", "written by the run");
    return true;
  }
  // Gains one value per run and belongs to the instance in the pipeline, not to the registered
  // one.
  std::vector<std::string> seen;
};

}  // namespace

using RunnerTest = PipelineTest;

// "&" joins the pieces of an item that holds a parameter, so "pre_&::P&_post" becomes
// "pre_1_post". An item without one keeps its "&": "x&y+::P" becomes "x&y+1". Names such as ::AMP
// and ::SEMICOLON yield characters that would otherwise be read as syntax. An undefined name gives
// an empty text, which Comments leaves out, hence the empty expected list.
TEST_F(RunnerTest, SubstitutionJoinsPiecesAndEscapes) {
  struct Case { const char* value; const char* expected; };
  const Case cases[] = {
      {"::AMP", "&"},          {"A&::AMP&B", "A&B"},      {"x&y+::P", "x&y+1"},  {"::P+x&y", "1+xy"},
      {"::UNDEFINED", ""},     {"a&::PLUS&b", "a+b"},     {"a&::SEMICOLON&b", "a;b"},
      {"c&::COLON&::COLON&d", "c::d"}, {"pre_&::P&_post", "pre_1_post"}, {" ::P + two ", "1+two"},
  };
  for (const Case& c : cases) {
    log.entries.clear();
    RunText(Set("P", "1") + Comment(c.value));
    const std::vector<std::string> expected = *c.expected ? std::vector<std::string>{c.expected} : std::vector<std::string>{};
    EXPECT_EQ(Comments(), expected) << c.value;
    // The command's own text and value are back as they were written.
    std::string written = c.value;
    TrimLeftWhitespace(written);
    TrimRightWhitespace(written);
    // The value comes back trimmed, while the script text below keeps the blanks exactly as
    // written.
    EXPECT_EQ(pipeline.Commands[1]->GetValue("COMMENT"), written);
    EXPECT_EQ(pipeline.Commands[1]->GetScriptText(), "**__Add_a_Comment__**\n/COMMENT=" + std::string(c.value) + "\n;");
  }
}

TEST_F(RunnerTest, EveryParameterOfACommandBecomesAPipelineParameter) {
  // PARAMETER_VALUE was never set by name. It is the parameter of the first command, and running
  // that command made it available with the value "walk".
  RunText(Set("TRIAL", "walk") + Comment("::PARAMETER_VALUE&-&::TRIAL"));
  EXPECT_EQ(Comments(), (std::vector<std::string>{"walk-walk"}));
  // Names are looked up regardless of case, and the character names such as SEMICOLON can be read
  // like any other parameter.
  EXPECT_EQ(pipeline.Parameters.GetValue("trial"), "walk");
  EXPECT_EQ(pipeline.Parameters.GetValue("SEMICOLON"), ";");
}

TEST_F(RunnerTest, EachCommandIsLoggedWithSeparatorsNameAndSubstitutedText) {
  // Created before the run and passed to nothing, it still receives the run's events, so it has to
  // exist before RunText is called.
  kw::pipeline::RecordingRunObserver observer;
  RunText(Set("P", "1") + Comment("::P"));
  ASSERT_GE(log.entries.size(), 11u);
  const std::vector<std::pair<std::string, int32_t>> second = {
      {"", 2}, {std::string(75, '-'), 2}, {"", 2}, {"**__Add_a_Comment__**", 4},
      {"**__Add_a_Comment__**\n/COMMENT=1\n;", 3}, {"1", 2}};
  // Compares the last six entries, which belong to the second command: three separator lines, its
  // name, its text with ::P already replaced by 1, and finally its own output.
  const size_t start = log.entries.size() - second.size();
  for (size_t i = 0; i < second.size(); ++i) {
    EXPECT_EQ(log.entries[start + i].text, second[i].first) << i;
    EXPECT_EQ(log.entries[start + i].severity, second[i].second) << i;
  }
  EXPECT_EQ(observer.rows, (std::vector<std::string>{"Set_Pipeline_Parameter", "**__Add_a_Comment__**"}));
  EXPECT_EQ(observer.values.back(), (std::pair<std::string, std::string>{"COMMENT", "1"}));
  EXPECT_EQ(observer.afterCommands, 2);
}

TEST_F(RunnerTest, EmptyPipelineLogsNothing) {
  // Both switches are on, and still neither separators nor a closing line may appear.
  pipeline.Run(nullptr, log, true, true);
  EXPECT_TRUE(log.entries.empty());
}

TEST_F(RunnerTest, ReturnAndBreakEndTheRun) {
  RunText(Comment("one") + "Return;\n" + Comment("two"));
  EXPECT_EQ(Comments(), (std::vector<std::string>{"one"}));
  EXPECT_TRUE(Logged("Return\n;\n"));
  EXPECT_TRUE(Logged("\tReturn directly from Meta-Command\n"));
  // The position stays on the Return command itself, index 1 after the first comment, and does not
  // move past it.
  EXPECT_EQ(pipeline.NextIndex, 1u);

  log.entries.clear();
  // Break writes its text with the same severity as comments, so it shows up among them; the text
  // of Return above does not.
  RunText(Comment("one") + "break;\n" + Comment("two"));
  EXPECT_EQ(Comments(), (std::vector<std::string>{"one", "\nBreak\n;\n"}));
  EXPECT_TRUE(Logged("\tEnd Pipeline Processing\n"));
}

TEST_F(RunnerTest, HaltOnErrorStopsAfterTheFirstErrorLine) {
  // Without halt-on-error the run goes on and the examined position stays.
  RunText(Comment("one") + "Not_A_Command;\n" + Comment("two"));
  EXPECT_EQ(Comments(), (std::vector<std::string>{"one", "two"}));
  // Nothing is searched for errors while halting is off, so the position stays at 0 and earlier
  // errors can still be found later.
  EXPECT_EQ(pipeline.LogPosition, 0u);

  // An "Error!" line logged as information counts as an error.
  log.entries.clear();
  // The same script with halting on ends at the unknown command, before "two".
  RunText(Comment("one") + "Not_A_Command;\n" + Comment("two"), true);
  EXPECT_EQ(Comments(), (std::vector<std::string>{"one"}));
  EXPECT_TRUE(Logged("\nThe pipeline has exited on the first error message\n"));

  // Switched on during the run; the first check sees the error logged before the switch.
  log.entries.clear();
  // The error comes first and halting is switched on two commands later. "one" is logged in
  // between, and the run then ends before "two" because of the old error.
  RunText("Not_A_Command;\n" + Comment("one") + "Halt_Pipeline_On_Error\n/HALT=yes\n;\n" + Comment("two"));
  EXPECT_EQ(Comments(), (std::vector<std::string>{"one"}));
  log.entries.clear();
  // The reverse case: the run starts with halting on, the script turns it off before the error,
  // and "two" is reached.
  RunText("Halt_Pipeline_On_Error\n/HALT=no\n;\nNot_A_Command;\n" + Comment("two"), true);
  EXPECT_EQ(Comments(), (std::vector<std::string>{"two"}));
}

TEST_F(RunnerTest, ACommandThatEmptiesItsPipelineEndsTheRun) {
  catalogue.RegisterCommand(std::make_unique<ClearingCommand>());
  // The value ::AMP needs substitution, so the runner would have a text to restore on a command
  // that no longer exists once the pipeline is empty.
  RunText(Comment("one") + "Test_Clear_Pipeline\n/X=::AMP\n;\n" + Comment("two"));
  EXPECT_EQ(Comments(), (std::vector<std::string>{"one"}));
  EXPECT_TRUE(Logged("\tError! No more commands in pipeline to run!  Check for File_New in recalc pipeline!"));
  EXPECT_TRUE(pipeline.Commands.empty());
}

TEST_F(RunnerTest, ACommandReadsItsTextAsItStandsAtEachRun) {
  catalogue.RegisterCommand(std::make_unique<OwnTextCommand>());
  RunText("Test_Own_Text\n/X=first\n;\n");
  // The registered command creates the one in the pipeline, so the recorded values must be read
  // here. From now on the pipeline is run directly, because RunText would delete this instance.
  auto& command = dynamic_cast<OwnTextCommand&>(*pipeline.Commands[0]);
  EXPECT_EQ(command.GetValue("X"), "first");  // the run's own value is gone with the run
  pipeline.Run(nullptr, log, false, false);
  // The command still has its script text, and that text wins: the third run sees "first" again.
  command.SetValue("X", "set between runs");
  pipeline.Run(nullptr, log, false, false);
  command.SetCachedScriptText("Test_Own_Text\n/X=edited\n;");
  pipeline.Run(nullptr, log, false, false);
  // With no text of its own the command builds one from its values, so the last run sees "from a
  // dialog".
  command.SetCachedScriptText("");  // the text is made from the values again
  command.SetValue("X", "from a dialog");
  pipeline.Run(nullptr, log, false, false);
  EXPECT_EQ(command.seen, (std::vector<std::string>{"first", "first", "first", "edited", "from a dialog"}));
  EXPECT_EQ(command.GetValue("X"), "from a dialog");
}

TEST_F(RunnerTest, ForEachRunsItsBodyOncePerItem) {
  RunText(ForEach("X", "L1+L2+L3") + Comment("::X") + EndForEach("X") + Comment("done"));
  EXPECT_EQ(Comments(), (std::vector<std::string>{"\tFor_Each Started. X", "L1", "L2", "L3", "\tFor_Each completed. X",
                                                  "done"}));
  EXPECT_TRUE(Logged("\t::X = L2"));
  // Three passes of the body and the closing comment make four names. The loop commands themselves
  // are not listed by name.
  EXPECT_EQ(Lines(LOG_COMMAND_NAME), (std::vector<std::string>{"**__Add_a_Comment__**", "**__Add_a_Comment__**",
                                                               "**__Add_a_Comment__**", "**__Add_a_Comment__**"}));

  log.entries.clear();
  // An empty list skips the body but still logs the start and the end of the loop.
  RunText(ForEach("X", "") + Comment("body") + EndForEach("X") + Comment("done"));
  EXPECT_EQ(Comments(), (std::vector<std::string>{"\tFor_Each Started. X", "\tFor_Each completed. X", "done"}));
}

TEST_F(RunnerTest, NestedLoopsWithDistinctNames) {
  // The inner loop has to start afresh on each outer pass. If its finished state were kept, "b1"
  // and "b2" would be missing.
  RunText(ForEach("X", "a+b") + ForEach("Y", "1+2") + Comment("::X&::Y") + EndForEach("Y") + EndForEach("X"));
  std::vector<std::string> bodies;
  for (const std::string& line : Comments()) {
    if (line.find("For_Each") == std::string::npos) bodies.push_back(line);
  }
  EXPECT_EQ(bodies, (std::vector<std::string>{"a1", "a2", "b1", "b2"}));
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(RunnerTest, LoopsThatCouldNeverEndAreErrors) {
  // Same-name nesting.
  RunText(ForEach("X", "a+b") + ForEach("X", "1+2") + Comment("::X") + EndForEach("X") + EndForEach("X") +
          Comment("after"));
  // The emptiness check comes first because back() may not be called on an empty list.
  EXPECT_TRUE(Comments().empty() || Comments().back() != "after");
  EXPECT_EQ(ErrorCount(), 1);

  // A second End_For_Each after a finished loop would restart it forever.
  log.entries.clear();
  RunText(ForEach("X", "a") + Comment("::X") + EndForEach("X") + EndForEach("X") + Comment("after"));
  // The stray End_For_Each costs one error and the run goes on to "after"; the loop body is logged
  // just once.
  EXPECT_EQ(Comments(), (std::vector<std::string>{"\tFor_Each Started. X", "a", "\tFor_Each completed. X", "after"}));
  EXPECT_EQ(ErrorCount(), 1);

  // Partners missing.
  log.entries.clear();
  RunText(EndForEach("Q") + Comment("after"));
  EXPECT_TRUE(Logged("\tError! Matching For_Each not found for iteration parameter Q"));
  EXPECT_EQ(Comments().back(), "after");
  log.entries.clear();
  // This loop has neither a name nor an end. Without an end the runner cannot know where the body
  // stops, so it ends the run instead of skipping ahead.
  RunText("For_Each\n/ITEMS=a\n;\n" + Comment("body"));
  EXPECT_TRUE(Logged("\tError! End_For_Each not found, terminating pipeline execution.."));
  EXPECT_TRUE(Comments().empty() || Comments().back() != "body");
}

TEST_F(RunnerTest, CallScriptRunsANestedScriptOnTheSameLog) {
  // ::OUTER is unknown inside the called script and becomes empty, leaving "inner". The return
  // ends just this script, so the caller still reaches its last comment.
  scratch.Write("inner.kss", Comment("inner&::OUTER") + Set("INNER", "1") + "return;\n" + Comment("not reached"));
  RunText(Set("OUTER", "o") + "Call_Script\n/SCRIPT_FILE_NAME=inner.kss\n/SCRIPT_PATH=" + scratch.path() + "\n;\n" +
          Comment("after&::INNER"));
  // The nested run sees none of the caller's parameters and gives none back.
  EXPECT_EQ(Comments(), (std::vector<std::string>{"inner", "after"}));
  EXPECT_TRUE(Logged("Script Start ----------------------------------------"));
  EXPECT_TRUE(Logged("Script End ------------------------------------------"));

  // A bare name runs from the scripts folder setting; an absolute name runs as written.
  WriteProfileStdString("Recent Folder", "ScriptsAndWizardsPath", scratch.path() + "/");
  log.entries.clear();
  RunText("Call_Script\n/SCRIPT_FILE_NAME=inner.kss\n;\n");
  EXPECT_EQ(Comments(), (std::vector<std::string>{"inner"}));
  log.entries.clear();
  // The path in /SCRIPT_PATH does not exist for this purpose: the file name is absolute, and the
  // folder given beside it is ignored.
  RunText("Call_Script\n/SCRIPT_FILE_NAME=" + scratch.File("inner.kss") + "\n/SCRIPT_PATH=/elsewhere\n;\n");
  EXPECT_EQ(Comments(), (std::vector<std::string>{"inner"}));
}

TEST_F(RunnerTest, ScriptsThatCallThemselvesEndWithAnError) {
  const std::string self = scratch.File("self.kss");
  scratch.Write("self.kss", Comment("in") + "Call_Script\n/SCRIPT_FILE_NAME=" + self + "\n;\n");
  scratch.Write("a.kss", Comment("a") + "Call_Script\n/SCRIPT_FILE_NAME=" + scratch.File("b.kss") + "\n;\n");
  // The script a.kss calls b.kss, which calls back with "/./" in the path. The same file has to be
  // recognised although its path is spelled differently, or the two would call each other without
  // end.
  scratch.Write("b.kss", Comment("b") + "Call_Script\n/SCRIPT_FILE_NAME=" + scratch.path() + "/./a.kss\n;\n");
  RunText("Call_Script\n/SCRIPT_FILE_NAME=" + self + "\n;\n" + Comment("after"));
  EXPECT_EQ(Comments(), (std::vector<std::string>{"in", "after"}));
  EXPECT_EQ(Lines(LOG_ERROR), (std::vector<std::string>{"\tError! The script " + self +
                                                        " is already running; a script cannot call itself."}));
  log.entries.clear();
  RunText("Call_Script\n/SCRIPT_FILE_NAME=" + scratch.File("a.kss") + "\n;\n", true);
  EXPECT_EQ(Comments(), (std::vector<std::string>{"a", "b"}));
  // The error is logged once, at the innermost call, and not again by the scripts that halt
  // because of it.
  EXPECT_EQ(ErrorCount(), 1);
}

TEST_F(RunnerTest, ErrorInACalledScriptHaltsTheCaller) {
  scratch.Write("bad.kss", "Not_A_Command;\n" + Comment("inner after"));
  // Halting applies inside the called script as well, so neither "inner after" nor "outer after"
  // is logged.
  RunText("Call_Script\n/SCRIPT_FILE_NAME=" + scratch.File("bad.kss") + "\n;\n" + Comment("outer after"), true);
  EXPECT_TRUE(Comments().empty());
}

TEST_F(RunnerTest, BreakpointStopsAndResumesAtTheNextCommand) {
  RunText(Set("P", "kept") + "Pipeline_Breakpoint\n/PAUSE_MESSAGE=Check the events\n;\n" + Comment("after &::P"));
  EXPECT_EQ(Comments(), std::vector<std::string>{});
  // Must stop the test when no breakpoint was recorded, as the first one is used right below.
  ASSERT_EQ(interaction.breakpoints.size(), 1u);
  kw::pipeline::CPipelineResumePoint& point = *interaction.breakpoints[0];
  EXPECT_EQ(point.Message(), "Check the events");
  EXPECT_TRUE(point.Resume());
  bool resumed = false;
  // The resumed part writes to the log of the resume point, not to the one passed to the first
  // run. "after kept" also shows that parameter P outlived the pause.
  for (const auto& entry : point.Log().entries) resumed = resumed || entry.text == "after kept";
  EXPECT_TRUE(resumed);

  // After the commands were replaced (or the pipeline is gone) there is nothing to resume.
  RunText("Pipeline_Breakpoint\n/PAUSE_MESSAGE=x\n;\n" + Comment("b"));
  // Changes the commands while the second breakpoint is still waiting, so its saved position no
  // longer fits them and Resume must return false.
  pipeline.LoadScriptText(Comment("c"));
  EXPECT_FALSE(interaction.breakpoints[1]->Resume());
  {
    // The inner block destroys this pipeline while its resume point lives on in the interaction
    // object. The point has to notice that and refuse, instead of reaching for a pipeline that is
    // gone.
    CPipeline nested;
    nested.LoadScriptText("Pipeline_Breakpoint\n/PAUSE_MESSAGE=x\n;\n" + Comment("d"));
    nested.Run(nullptr, log, false, false);
  }
  EXPECT_FALSE(interaction.breakpoints[2]->CanResume());
  EXPECT_FALSE(interaction.breakpoints[2]->Resume());
}

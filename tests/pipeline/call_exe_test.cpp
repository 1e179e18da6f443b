/*
 * Checks the pipeline command that starts an outside program, from splitting its command line to
 * logging how it ended. Some cases start a real helper program, while others use a scripted runner
 * that records the calls and starts nothing. Before a start come the parameter checks, a
 * confirmation when the pipeline did not come from the user, and the export of signals; the import
 * follows the run. The signal exchange is set globally, so the test that installs one also clears
 * it.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "pipeline/call_exe.h"
#include "pipeline/process_runner.h"
#include "pipeline_fixture.h"
#include "kestrova_test_paths.h"

namespace {

// The command line goes in unquoted and ends at the line break, so a caller must quote any part
// that contains blanks.
std::string CallExe(const std::string& commandLine) { return "Call_EXE\n/EXE_FILE_NAME=" + commandLine + "\n;\n"; }
// The quotes keep the helper's path one argument even if its folder has blanks in its name.
std::string Helper() { return std::string("\"") + KESTROVA_CALL_EXE_HELPER + "\""; }

}  // namespace

using CallExeTest = PipelineTest;

TEST(CommandLine, SplitsAtBlanksWithQuotesGrouping) {
  using kw::pipeline::SplitCommandLine;
  EXPECT_EQ(SplitCommandLine("prog a  b"), (std::vector<std::string>{"prog", "a", "b"}));
  // Quotes can start inside a word: x\"y z\" becomes the single argument xy z, and the quotes
  // themselves are dropped.
  EXPECT_EQ(SplitCommandLine("\"/opt/my tools/prog\" \"two words\" x\"y z\""),
            (std::vector<std::string>{"/opt/my tools/prog", "two words", "xy z"}));
  // An empty pair of quotes still counts as an argument, and backslashes stay as they are, so
  // Windows paths need no doubling.
  EXPECT_EQ(SplitCommandLine("prog \"\" C:\\data\\a.txt"), (std::vector<std::string>{"prog", "", "C:\\data\\a.txt"}));
  EXPECT_EQ(SplitCommandLine("  \t "), std::vector<std::string>{});
  // A quote left open groups everything up to the end of the line.
  EXPECT_EQ(SplitCommandLine("p \"open"), (std::vector<std::string>{"p", "open"}));
}

TEST_F(CallExeTest, RunsTheProgramWithItsArgumentsAndNoShell) {
  const std::string out = scratch.File("args out.txt");
  RunText(CallExe(Helper() + " echo \"" + out + "\" plain \"two words\" $HOME `id` a|b *"), true);
  // The helper writes each argument after the file name on its own line. A shell would have
  // expanded $HOME and *, run id and set up a pipe; here they arrive unchanged.
  EXPECT_EQ(scratch.ReadBytes("args out.txt"), "plain\ntwo words\n$HOME\n`id`\na|b\n*\n");
  EXPECT_EQ(ErrorCount(), 0);
  bool statusLogged = false;
  // The status line is searched for among all entries because the run logs other lines too.
  for (const auto& entry : log.entries) {
    statusLogged = statusLogged || entry.text.find("ended with exit status 0") != std::string::npos;
  }
  EXPECT_TRUE(statusLogged);
}

TEST_F(CallExeTest, ExitStatusAndStartFailureAreLogged) {
  RunText(CallExe(Helper() + " exit 3") + "**__Add_a_Comment__**\n/COMMENT=after\n;\n", true);
  // A nonzero exit status means that the program did run, so it is a warning and the next command
  // still executes.
  EXPECT_EQ(Lines(LOG_WARNING).size(), 1u);
  EXPECT_NE(Lines(LOG_WARNING)[0].find("exit status 3"), std::string::npos);
  EXPECT_EQ(Comments(), (std::vector<std::string>{"after"}));  // a warning does not halt

  // The log carries over between runs in one test, so it is emptied before the second outcome is
  // checked.
  log.entries.clear();
  const std::string missing = scratch.File("no such program");
  RunText(CallExe("\"" + missing + "\" x") + "**__Add_a_Comment__**\n/COMMENT=after\n;\n", true);
  EXPECT_TRUE(Logged("\tError! Cannot call EXEFile \"" + missing + "\" x"));
  EXPECT_EQ(ErrorCount(), 1);
  EXPECT_TRUE(Comments().empty());  // a start failure is an error: halt-on-error stops there
}

TEST_F(CallExeTest, TheWaitCanBeCancelled) {
  kw::pipeline::SystemProcessRunner runner;
  const auto start = std::chrono::steady_clock::now();
  int polls = 0;
  const kw::pipeline::ProcessResult result =
      runner.Run({KESTROVA_CALL_EXE_HELPER, "sleep", "30"}, false, [&] { return ++polls > 10; });
  EXPECT_TRUE(result.started);
  EXPECT_TRUE(result.cancelled);
  // The helper would sleep for 30 seconds, so finishing within 10 shows that the wait was cut
  // short.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));

  // The scripted runner is never passed to the pipeline; creating it is enough for the command to
  // use it in place of the real one.
  kw::pipeline::ScriptedProcessRunner scripted;
  kw::pipeline::ProcessResult cancelled;
  cancelled.started = cancelled.cancelled = true;
  scripted.results = {cancelled};
  RunText(CallExe("prog"));
  EXPECT_TRUE(Logged("\tError! The outside program was cancelled: prog"));
}

TEST_F(CallExeTest, CheckRefusesUnequalListsAndMissingProgram) {
  kw::pipeline::ScriptedProcessRunner runner;
  // The first command lists three names but two types, and the second has no program. Without
  // halt-on-error both are checked in one run, and neither reaches the runner.
  RunText("Call_EXE\n/EXE_FILE_NAME=prog\n/OUTPUT_SIGNAL_NAMES=A+B+C\n/OUTPUT_SIGNAL_TYPES=TARGET+TARGET\n"
          "/OUTPUT_SIGNAL_PROCESSED=ORIGINAL+ORIGINAL+ORIGINAL\n;\n"
          "Call_EXE\n;\n");
  EXPECT_TRUE(runner.runs.empty());
  EXPECT_TRUE(Logged("\tError! There must be the same number of OUTPUT_SIGNAL_NAMES, OUTPUT_SIGNAL_TYPES and "
                     "OUTPUT_SIGNAL_PROCESSED entries!"));
  EXPECT_TRUE(Logged("\tError! Parameter EXE_FILE_NAME is not specified, and it is a required parameter!"));

  log.entries.clear();
  RunText("Call_EXE\n/EXE_FILE_NAME=prog a\n/SHOW_WINDOW=yes\n;\n");
  ASSERT_EQ(runner.runs.size(), 1u);
  EXPECT_EQ(runner.runs[0], (std::vector<std::string>{"prog", "a"}));
  EXPECT_TRUE(runner.showWindows[0]);
}

TEST_F(CallExeTest, PipelinesNotFromTheUserAskFirst) {
  kw::pipeline::ScriptedProcessRunner runner;
  pipeline.Origin = kw::pipeline::PipelineOrigin::WorkspaceFile;
  // The answers are used in order, one for each question: the first program is refused and the
  // second allowed.
  interaction.confirmAnswers = {false, true};
  RunText(CallExe("prog refused"));
  RunText(CallExe("prog allowed"));
  EXPECT_EQ(interaction.confirmations, (std::vector<std::string>{"prog refused", "prog allowed"}));
  ASSERT_EQ(runner.runs.size(), 1u);
  EXPECT_EQ(runner.runs[0][1], "allowed");
  // The refusal counts as one error, and the allowed run adds none.
  EXPECT_EQ(ErrorCount(), 1);

  // A script called from such a pipeline inherits its origin.
  scratch.Write("inner.kss", CallExe("prog nested"));
  RunText("Call_Script\n/SCRIPT_FILE_NAME=" + scratch.File("inner.kss") + "\n;\n");
  EXPECT_EQ(interaction.confirmations.back(), "prog nested");
  // Both prepared answers are used up, so this question is not granted and the number of runs
  // stays at 1.
  EXPECT_EQ(runner.runs.size(), 1u);

  pipeline.Origin = kw::pipeline::PipelineOrigin::User;
  RunText(CallExe("prog user"));
  // For a user's own pipeline no question is added to the three already asked, yet the program
  // runs.
  EXPECT_EQ(interaction.confirmations.size(), 3u);
  EXPECT_EQ(runner.runs.size(), 2u);
}

TEST_F(CallExeTest, SignalFilesNeedTheExchange) {
  kw::pipeline::ScriptedProcessRunner runner;
  RunText("Call_EXE\n/EXE_FILE_NAME=prog\n/OUTPUT_FILE=/tmp/x.txt\n;\n");
  // With no exchange installed the signals cannot be written, so the command fails before the
  // program starts.
  EXPECT_TRUE(runner.runs.empty());
  EXPECT_EQ(ErrorCount(), 1);

  std::vector<std::string> calls;
  kw::pipeline::SetSignalExchange(
      {[&](const std::string& file, const std::vector<std::string>& names, const std::vector<std::string>&,
           const std::vector<std::string>&, CProcessingLog&) {
         calls.push_back("export " + file + " " + names.at(0));
         return true;
       },
       [&](const std::string& file, CProcessingLog&) {
         calls.push_back("import " + file);
         return true;
       }});
  RunText("Call_EXE\n/EXE_FILE_NAME=prog\n/OUTPUT_FILE=out.txt\n/OUTPUT_SIGNAL_NAMES=LHEE\n/OUTPUT_SIGNAL_TYPES=TARGET\n"
          "/OUTPUT_SIGNAL_FOLDER=ORIGINAL\n/INPUT_FILE=in.txt\n;\n");
  // The export comes before the import. The program has to run between them, since it reads the
  // first file and produces the second.
  EXPECT_EQ(calls, (std::vector<std::string>{"export out.txt LHEE", "import in.txt"}));
  EXPECT_EQ(runner.runs.size(), 1u);

  // Signals that could not be written are not handed to the program, whose input would be an older
  // file or none, nor is its output read back.
  calls.clear();
  log.entries.clear();
  kw::pipeline::SetSignalExchange(
      {[&](const std::string& file, const std::vector<std::string>&, const std::vector<std::string>&,
           const std::vector<std::string>&, CProcessingLog&) {
         calls.push_back("export " + file);
         return false;
       },
       [&](const std::string& file, CProcessingLog&) {
         calls.push_back("import " + file);
         return true;
       }});
  RunText("Call_EXE\n/EXE_FILE_NAME=prog\n/OUTPUT_FILE=out.txt\n/OUTPUT_SIGNAL_NAMES=LHEE\n/OUTPUT_SIGNAL_TYPES=TARGET\n"
          "/OUTPUT_SIGNAL_FOLDER=ORIGINAL\n/INPUT_FILE=in.txt\n;\n");
  // The installed functions hold references to the local list of calls, so they must be removed
  // before this test returns and that list is destroyed.
  kw::pipeline::SetSignalExchange({});
  EXPECT_EQ(calls, (std::vector<std::string>{"export out.txt"}));
  // The count is still 1 from the successful exchange above, so the failed export started nothing.
  EXPECT_EQ(runner.runs.size(), 1u);
  EXPECT_TRUE(Logged("\tError! Call_EXE: the signals could not be written to out.txt; the outside program was not run."));
}

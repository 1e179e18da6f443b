/*
 * Feeds small hand-made logs to the renderer and checks which lines come out, with what text,
 * colour and weight, and which of them count as errors. RenderResults works from entries and a set
 * of filters, and several rules depend on neighbouring entries: a command's block, a
 * meta-command's span, the nesting depth and the turn of landmark lines. ResultsMessages is tested
 * as the store that gathers entries and keeps the counts, including its limit on stream lines.
 * ErrorNavigator only steps through a number of errors, independent of the text.
 */
#include <gtest/gtest.h>

#include "controls/results_render.h"

using namespace kw::controls;

namespace {
// The number in each pair is the entry's severity, on which the filters and colours depend; the
// order given is the order of the log.
std::vector<CProcessingLogEntry> Entries(std::initializer_list<std::pair<const char*, int>> lines) {
  std::vector<CProcessingLogEntry> entries;
  for (auto& [text, severity] : lines) entries.push_back({text, severity});
  return entries;
}
ResultsFilters Shown() {
  ResultsFilters f;
  f.SetShownDefaults();
  return f;
}
std::vector<std::string> Texts(const ResultsRender& render) {
  std::vector<std::string> texts;
  for (const RenderedLine& line : render.lines) texts.push_back(line.text);
  return texts;
}
}  // namespace

TEST(ResultsRender, EmptyLog) {
  ResultsRender render = RenderResults({}, Shown());
  EXPECT_TRUE(render.lines.empty());
  EXPECT_TRUE(render.errorLines.empty());
  ErrorNavigator navigator;
  // With no errors there is nothing to select, so both directions answer -1 instead of wrapping.
  EXPECT_EQ(navigator.Next(0), -1);
  EXPECT_EQ(navigator.Previous(0), -1);
}

TEST(ResultsRender, BlockColouringAndErrorsBeforeTheFirstCommand) {
  auto entries = Entries({{"Error! early", 11}, {"Lowpass_Filter", 4}, {"\tWarning! w", 10},
                          {"Error! e", 11}, {"Metric_Mean", 4}, {"\tinfo", 9}});
  ResultsFilters f = Shown();
  f.commands = false;  // command names are shown only with Commands off
  ResultsRender render = RenderResults(entries, f);
  ASSERT_EQ(render.lines.size(), 6u);
  // No command precedes this error, so it has no block to colour and takes plain red itself.
  EXPECT_EQ(render.lines[0].colour, kRedColour);
  EXPECT_TRUE(render.lines[0].bold);
  // One error colours its whole block, including the command name and the warning that come before
  // it, so a line's colour can depend on later entries.
  for (int i : {1, 2, 3}) EXPECT_EQ(render.lines[i].colour, kDarkRedColour) << i;
  EXPECT_TRUE(render.lines[3].bold);
  EXPECT_EQ(render.lines[4].colour, kBlueColour);
  EXPECT_EQ(render.lines[5].colour, kPlainColour);
  EXPECT_EQ(render.errorLines, (std::vector<int>{0, 3}));
}

TEST(ResultsRender, WarningBlockIsDarkGreen) {
  auto entries = Entries({{"Cmd", 4}, {"\tWarning! w", 10}});
  ResultsFilters f = Shown();
  f.commands = false;
  ResultsRender render = RenderResults(entries, f);
  // Without an error in the block, the warning decides the colour of the command name too.
  for (const RenderedLine& line : render.lines) EXPECT_EQ(line.colour, kDarkGreenColour);
}

TEST(ResultsRender, CommandsAndSummaryFilters) {
  auto entries = Entries({{"----", 2}, {"Name", 4}, {"Name /A=1;", 3}});
  ResultsFilters f = Shown();  // Commands on
  // Commands chooses between two forms of the same command: severity 3 with its parameters when
  // on, severity 4 with the bare name when off.
  EXPECT_EQ(Texts(RenderResults(entries, f)), (std::vector<std::string>{"----", "Name /A=1;"}));
  f.commands = false;
  EXPECT_EQ(Texts(RenderResults(entries, f)), (std::vector<std::string>{"----", "Name"}));
  f.summary = false;
  // The bare name needs Summary as well as Commands off, so nothing is left here.
  EXPECT_TRUE(RenderResults(entries, f).lines.empty());
}

TEST(ResultsRender, MetaCommandsAndNesting) {
  auto entries = Entries({{"Outer", 4}, {"Meta", 5}, {"Inner", 4}, {"Meta", 5}, {"After", 4},
                          {"begin", 6}, {"one", 9}, {"begin", 6}, {"two", 9}, {"end", 7}, {"end", 7},
                          {"three", 9}});
  ResultsFilters f = Shown();
  f.commands = false;
  ResultsRender render = RenderResults(entries, f);
  EXPECT_EQ(render.lines[0].colour, kBlueColour);
  // The first severity 5 entry opens the meta-command and the second closes it: Inner between them
  // is purple, After is blue again.
  EXPECT_EQ(render.lines[1].text, "Meta-Command : Meta");
  EXPECT_EQ(render.lines[1].colour, kPurpleColour);
  EXPECT_EQ(render.lines[2].colour, kPurpleColour);
  EXPECT_EQ(render.lines[4].colour, kBlueColour);
  // The outermost begin and end get no tab; each deeper level adds one, on its begin and end lines
  // too. The tab goes when the inner block ends, so "three" stands at the margin.
  EXPECT_EQ(Texts(render), (std::vector<std::string>{"Outer", "Meta-Command : Meta", "Inner",
                                                     "Meta-Command : Meta", "After", "begin", "one",
                                                     "\tbegin", "\ttwo", "\tend", "end", "three"}));
  EXPECT_TRUE(render.lines[5].bold);
}

TEST(ResultsRender, HiddenBlockEndStillClosesItsBlock) {
  // Two levels are needed, since one alone adds no tab: were the hidden ends not counted, the last
  // line would come out as "\tx".
  auto entries = Entries({{"b", 6}, {"b", 6}, {"e", 7}, {"e", 7}, {"x", 9}});
  ResultsFilters f = Shown();
  f.summary = false;
  EXPECT_EQ(Texts(RenderResults(entries, f)), (std::vector<std::string>{"x"}));
}

TEST(ResultsRender, LandmarkLinesAlternateWithInfoOff) {
  auto entries = Entries({{"l1", 13}, {"l2", 13}, {"l3", 15}, {"l4", 13}, {"s1", 14}});
  ResultsFilters f = Shown();
  f.info = false;
  // The severity 15 line takes a turn in the alternation as well: hide l1, show l2, hide l3, show
  // l4. Counting only severity 13, l4 would be third and hidden.
  EXPECT_EQ(Texts(RenderResults(entries, f)), (std::vector<std::string>{"l2", "l4"}));
  f.info = true;
  EXPECT_EQ(RenderResults(entries, f).lines.size(), 5u);
}

TEST(ResultsRender, UnknownSeveritiesNeverShow) {
  ResultsFilters all;
  all.errors = all.warnings = all.info = all.summary = all.commands = all.recalc = all.file =
      all.signalNames = true;
  // Even with each filter on, severities outside the known range are dropped rather than shown
  // plain.
  EXPECT_TRUE(RenderResults(Entries({{"zero", 0}, {"eighteen", 18}}), all).lines.empty());
}

TEST(ResultsMessages, CountsAppendedEntriesNotShownOnes) {
  CProcessingLog log;
  log.entries = {{"Error! a", 11}, {"Warning! b", 10}, {"Error! c", 11}};
  ResultsMessages messages;
  messages.Append(log);
  messages.Append(log);
  // The log holds two errors and one warning and is appended twice.
  EXPECT_EQ(messages.ErrorCount(), 4);
  EXPECT_EQ(messages.WarningCount(), 2);
  messages.Clear();
  EXPECT_EQ(messages.ErrorCount(), 0);
  ResultsMessages modal;
  log.entries = {{"\terror! lower", 1}, {"   Warning! x", 9}, {"    Warning! y", 9}, {"nothing here ERROR!", 11}};
  modal.AppendClassified(log);
  // AppendClassified judges by the text, not the severity given: case is ignored, but the word
  // must stand near the start. Three leading blanks still make a warning, four do not, and
  // "ERROR!" at the end of a line is no error.
  EXPECT_EQ(modal.ErrorCount(), 1);
  EXPECT_EQ(modal.WarningCount(), 1);
  EXPECT_EQ(modal.Entries()[2].severity, 1);
}

TEST(ResultsRender, PlainRenderAndMultiLineEntries) {
  auto entries = Entries({{"one\ntwo", 1}, {"Error! x", 1}, {"                    Error!", 11}});
  ResultsRender render = RenderPlain(entries, 20);
  EXPECT_EQ(render.errorLines, (std::vector<int>{2}));
  EXPECT_EQ(render.lineCount, 4);
}

TEST(ErrorNavigator, WrapsBothWays) {
  ErrorNavigator navigator;
  EXPECT_EQ(navigator.Previous(3), 2);  // the first Previous selects the last error
  EXPECT_EQ(navigator.Next(3), 0);
  EXPECT_EQ(navigator.Next(3), 1);
  navigator.Reset();
  EXPECT_EQ(navigator.Next(3), 0);
  EXPECT_EQ(navigator.Previous(3), 2);
}

// A live stream's lines keep the newest kStreamLinesKept, with one line where the first dropped one
// stood saying how many were dropped; the other lines (a run's, before, among and after the
// stream's) all stay, and the counts follow the lines kept.
TEST(ResultsMessages, KeepsTheNewestStreamLinesAndEveryOtherLine) {
  constexpr size_t kept = ResultsMessages::kStreamLinesKept;
  // The sizes cover a full but uncut stream, the single dropped line with its singular wording,
  // and longer overruns in which the note has to be updated.
  for (const size_t said : {kept, kept + 1, kept + 50, 2 * kept + 100}) {
    SCOPED_TRACE(said);
    ResultsMessages messages;
    messages.AppendEntry("run 0", LOG_INFORMATION);
    messages.AppendEntry("Error! run 0", LOG_ERROR);
    for (size_t k = 1; k <= said; ++k) {
      CProcessingLog log;
      log.AddString("Warning! stream " + std::to_string(k), LOG_WARNING);
      messages.AppendStream(log);
      // Other lines are mixed in among the stream's, so that dropping by position alone would
      // remove some of them.
      if (k % 300 == 0) messages.AppendEntry("run " + std::to_string(k), LOG_INFORMATION);
    }
    messages.AppendEntry("run last", LOG_INFORMATION);
    const size_t dropped = said - std::min(said, kept);
    std::vector<std::string> runs, stream, notes;
    for (const CProcessingLogEntry& entry : messages.Entries()) {
      if (entry.text.rfind("Warning! stream ", 0) == 0) {
        stream.push_back(entry.text);
      } else if (entry.text.find("of the stream") != std::string::npos) {
        EXPECT_TRUE(stream.empty()) << "the note stands after a kept stream line";
        notes.push_back(entry.text);
      } else {
        runs.push_back(entry.text);
      }
    }
    // The 3 are "run 0", its error and "run last"; the rest come one for every 300 stream lines.
    EXPECT_EQ(runs.size(), 3 + said / 300);
    EXPECT_EQ(runs.back(), "run last");
    ASSERT_EQ(stream.size(), std::min(said, kept));
    EXPECT_EQ(stream.front(), "Warning! stream " + std::to_string(dropped + 1));
    EXPECT_EQ(stream.back(), "Warning! stream " + std::to_string(said));
    // Dropped warnings leave the count, and the note that replaces them is not counted as a
    // warning.
    EXPECT_EQ(messages.WarningCount(), static_cast<int>(stream.size()));
    EXPECT_EQ(messages.ErrorCount(), 1);
    EXPECT_EQ(messages.StreamLinesDropped(), static_cast<int64_t>(dropped));
    if (dropped == 0) {
      EXPECT_TRUE(notes.empty());
    } else {
      ASSERT_EQ(notes.size(), 1u);
      EXPECT_EQ(notes[0], std::to_string(dropped) + (dropped == 1 ? " older line of the stream was" : " older lines of the stream were") +
                              " dropped; the newest " + std::to_string(kept) + " are kept.");
    }
    messages.Clear();
    EXPECT_EQ(messages.StreamLinesDropped(), 0);
  }
}

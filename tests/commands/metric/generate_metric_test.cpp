// Generate_Metric: processes per file, the pooled GLOBAL rows, windows and refusals; and
// Metric_Explicit's values, vectors and GLOBAL names.
#include "commands/metric/metric_fixture.h"
#include "pipeline/command_catalogue.h"
#include "workspace/file_list.h"

namespace {

void SelectOne(WorkspaceFixture& workspace, const std::string& file) { workspace.files->SetSelection(file, false); }

TEST_F(MetricTest, GenerateMetricProcesses) {
  // Peaks 5 and 8 in two files, made with Metric_Explicit one file at a time.
  SelectOne(workspace, kFileA);
  RunText("Metric_Explicit\n/RESULT_METRIC_NAME=PEAK\n/METRIC_VALUE=5\n;\n");
  SelectOne(workspace, kFileB);
  RunText("Metric_Explicit\n/RESULT_METRIC_NAME=PEAK\n/METRIC_VALUE=8\n;\n");
  workspace.files->SetSelection("ALL_FILES", false);
  const std::string common = "/SIGNAL_TYPE=METRIC\n/SIGNAL_NAME=PEAK\n/SIGNAL_FOLDER=PROCESSED\n";
  RunText("Generate_Metric\n/METRIC_NAME=HI\n" + common + "/METRIC_PROCESS=MAXIMUM\n;\n");
  ExpectNear(Metric(kFileA, "HI"), {5}, 0);
  ExpectNear(Metric(kFileB, "HI"), {8}, 0);
  ExpectNear(Metric("GLOBAL", "HI"), {8}, 0);
  EXPECT_TRUE(Logged("\tCompute Maximum :"));
  // SUM writes per-file rows only; a lower-case process runs with an empty heading.
  RunText("Generate_Metric\n/METRIC_NAME=TOTAL\n" + common + "/METRIC_PROCESS=sum\n;\n");
  ExpectNear(Metric(kFileA, "TOTAL"), {5}, 0);
  EXPECT_FALSE(Find("GLOBAL", "TOTAL", SignalTypes::METRIC));
  EXPECT_FALSE(Logged("\tCompute Sum :"));
  EXPECT_EQ(ErrorCount(), 0);

  // A metric of three frames 2, 4, 6 gives mean 4 and deviation 2.
  AddSeries(kFileA, "THREE", SignalTypes::METRIC, {2, 4, 6}, 0, true);
  RunText("Generate_Metric\n/METRIC_NAME=_MEAN\n/APPEND_SUFFIX=TRUE\n/SIGNAL_TYPE=METRIC\n/SIGNAL_NAME=THREE\n"
          "/SIGNAL_FOLDER=PROCESSED\n/METRIC_PROCESS=MEAN\n;\n"
          "Generate_Metric\n/METRIC_NAME=_STDDEV\n/APPEND_SUFFIX=TRUE\n/SIGNAL_TYPE=METRIC\n/SIGNAL_NAME=THREE\n"
          "/SIGNAL_FOLDER=PROCESSED\n/METRIC_PROCESS=STANDARD_DEVIATION\n;\n");
  ExpectNear(Metric(kFileA, "THREE_MEAN"), {4}, 1e-6);
  ExpectNear(Metric(kFileA, "THREE_STDDEV"), {2}, 1e-6);
  ExpectNear(Metric("GLOBAL", "THREE_STDDEV"), {2}, 1e-6);
}

// EACH_KWO_WORKSPACE: every library workspace's GLOBAL pools its files, and the current
// workspace's GLOBAL pools the workspaces (the deviation over the workspaces' means).
// Metric_Explicit makes its vector of the items its check took: a signed exponent, a leading '+' and
// an expression's '+' stay in their item.
TEST_F(MetricTest, ExplicitMetricTakesTheItemsItsCheckTook) {
  SelectOne(workspace, kFileA);
  RunText("Metric_Explicit\n/RESULT_METRIC_NAME=SIGNED\n/METRIC_VALUE=1+0.010e+03+5\n;\n"
          "Metric_Explicit\n/RESULT_METRIC_NAME=PLUS\n/METRIC_VALUE=+300\n;\n"
          "Metric_Explicit\n/RESULT_METRIC_NAME=SUM\n/METRIC_VALUE=(1+2)+4\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  ExpectNear(Metric(kFileA, "SIGNED", 0), {1}, 0);
  ExpectNear(Metric(kFileA, "SIGNED", 1), {10}, 0);
  ExpectNear(Metric(kFileA, "SIGNED", 2), {5}, 0);
  ExpectNear(Metric(kFileA, "PLUS"), {300}, 0);
  ExpectNear(Metric(kFileA, "SUM", 0), {3}, 0);
  ExpectNear(Metric(kFileA, "SUM", 1), {4}, 0);
}

TEST_F(MetricTest, GenerateMetricOverLibraryWorkspaces) {
  const std::vector<LibraryWorkspace> library = {{"w1.kwo\\", {"t1.c3d", "t2.c3d"}}, {"w2.kwo\\", {"t3.c3d"}}};
  workspace.files->document.libraryWorkspaces = &library;
  const std::vector<std::pair<std::string, float>> peaks = {
      {"w1.kwo\\t1.c3d", 2}, {"w1.kwo\\t2.c3d", 4}, {"w2.kwo\\t3.c3d", 9}};
  for (const auto& [file, peak] : peaks) {
    workspace.Add(file, {}, true)->m_PointRate = 100.0f;
    AddSeries(file, "PEAK", SignalTypes::METRIC, {peak}, 0, true);
  }
  workspace.files->SetSelection("EACH_KWO_WORKSPACE", false);
  const std::string common = "/SIGNAL_TYPE=METRIC\n/SIGNAL_NAME=PEAK\n/SIGNAL_FOLDER=PROCESSED\n";
  RunText("Generate_Metric\n/METRIC_NAME=AVG\n" + common + "/METRIC_PROCESS=MEAN\n;\n"
          "Generate_Metric\n/METRIC_NAME=HI\n" + common + "/METRIC_PROCESS=MAXIMUM\n;\n"
          "Generate_Metric\n/METRIC_NAME=SD\n" + common + "/METRIC_PROCESS=STANDARD_DEVIATION\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  ExpectNear(Metric("w1.kwo\\GLOBAL", "AVG"), {3}, 1e-6);
  ExpectNear(Metric("w2.kwo\\GLOBAL", "AVG"), {9}, 1e-6);
  ExpectNear(Metric("GLOBAL", "AVG"), {6}, 1e-6);
  ExpectNear(Metric("GLOBAL", "HI"), {9}, 0);
  ExpectNear(Metric("w1.kwo\\GLOBAL", "SD"), {std::sqrt(2.0)}, 1e-5);
  ExpectNear(Metric("GLOBAL", "SD"), {std::sqrt(18.0)}, 1e-5);  // over the means 3 and 9
  EXPECT_FALSE(Find("TEMP_MEANS", "SD", SignalTypes::METRIC));
  workspace.files->SetSelection("ALL_FILES", false);
  workspace.files->document.libraryWorkspaces = nullptr;
}

TEST_F(MetricTest, GenerateMetricWindowsAndRefusals) {
  // Windows from RHS to the following LTO-less RHS: per-file pooled over every window.
  RunText("Generate_Metric\n/METRIC_NAME=W\n/SIGNAL_TYPE=TARGET\n/SIGNAL_NAME=M\n/METRIC_PROCESS=MINIMUM\n"
          "/RANGE_START=4\n/RANGE_END=8\n;\n");
  ExpectNear(Metric(kFileA, "W"), {4}, 0);
  ExpectNear(Metric(kFileB, "W"), {8}, 0);
  ExpectNear(Metric("GLOBAL", "W"), {4}, 0);
  // Events a file lacks: that file's metric is deleted with the information line.
  log.entries.clear();
  RunText("Generate_Metric\n/METRIC_NAME=W\n/SIGNAL_TYPE=TARGET\n/SIGNAL_NAME=M\n/METRIC_PROCESS=MEAN\n"
          "/RANGE_START=LTO\n/RANGE_END=RHS\n;\n");
  EXPECT_TRUE(Logged("\tInfo! - No metrics generated for signal W in the file " + kFileB + "!"));
  EXPECT_FALSE(Find(kFileB, "W", SignalTypes::METRIC));
  ExpectNear(Metric(kFileA, "W"), {5.5}, 1e-5);  // frames 5..6: LTO at 0.035 s rounds up

  struct Case {
    std::string parameters, message;
  };
  const std::vector<Case> cases = {
      {"/METRIC_NAME=X\n/METRIC_PROCESS=MODE\n", "\tError! MODE is not a valid metric process!"},
      {"/METRIC_PROCESS=MEAN\n", "\tError! METRIC_NAME must be specified for GENERATE_METRIC processing!"},
      {"/METRIC_NAME=A+B\n/APPEND_SUFFIX=TRUE\n/METRIC_PROCESS=MEAN\n",
       "\tError! There must be a METRIC_NAME specified when APPEND_SUFFIX is true for GENERATE_METRIC processing!"},
  };
  for (const Case& c : cases) {
    log.entries.clear();
    RunText("Generate_Metric\n/SIGNAL_TYPE=TARGET\n/SIGNAL_NAME=M\n" + c.parameters + ";\n");
    EXPECT_TRUE(Logged(c.message)) << c.parameters;
    EXPECT_GE(ErrorCount(), 1);
  }
  const CCommandBase* prototype = g_pCommandCatalogue->FindPrototype("Generate_Metric");
  ASSERT_TRUE(prototype);
  EXPECT_TRUE(prototype->IsHidden);
}

TEST_F(MetricTest, ExplicitMetricValues) {
  RunText("Metric_Explicit\n/RESULT_METRIC_NAME=ONE\n/METRIC_VALUE=3.5\n;\n"
          "Explicit_Metric\n/RESULT_METRIC_NAME=VEC\n/RESULT_METRIC_FOLDER=MINE\n/METRIC_VALUE=1+2+3\n;\n");
  ExpectNear(Metric(kFileA, "ONE"), {3.5}, 0);
  ExpectNear(Metric(kFileB, "ONE"), {3.5}, 0);
  EXPECT_TRUE(Logged("\tMetric Value :\t3.500000"));
  const CRow* vec = Find(kFileA, "VEC", SignalTypes::METRIC, true, "MINE");
  ASSERT_TRUE(vec);
  EXPECT_TRUE(Logged("\tMetric Expression :\tVECTOR(1,2,3)"));
  EXPECT_EQ(vec->componentsUsed, 3);
  EXPECT_EQ(vec->samples, (std::vector<float>{1, 2, 3}));

  // Missing values and unevaluable text store nothing; an old row keeps its place.
  log.entries.clear();
  RunText("Metric_Explicit\n/RESULT_METRIC_NAME=ONE\n/METRIC_VALUE=-999999\n;\n"
          "Metric_Explicit\n/RESULT_METRIC_NAME=BAD\n/METRIC_VALUE=NOSUCH::THING(\n;\n"
          "Metric_Explicit\n/RESULT_METRIC_NAME=EMPTY\n;\n");
  EXPECT_TRUE(Logged("\tMetric Value :\tDATA_NOT_FOUND"));
  EXPECT_TRUE(Logged("\tError! Metric not Computed"));
  EXPECT_TRUE(Logged("\tInfo! Metric has no Value"));
  EXPECT_FALSE(Find(kFileA, "BAD", SignalTypes::METRIC));
  EXPECT_FALSE(Find(kFileA, "EMPTY", SignalTypes::METRIC));
  ExpectNear(Metric(kFileA, "ONE"), {3.5}, 0);

  // No file selected: a GLOBAL:: name writes into GLOBAL and the selection comes back.
  workspace.files->SetSelection("/data/none.c3d", false);
  ASSERT_EQ(workspace.files->GetSelectedCount(), 0);
  RunText("Metric_Explicit\n/RESULT_METRIC_NAME=GLOBAL::G\n/METRIC_VALUE=7\n;\n");
  ExpectNear(Metric("GLOBAL", "G"), {7}, 0);
  EXPECT_EQ(workspace.files->GetSelectedCount(), 0);
}

}  // namespace

namespace {

// A window given by frames reads EOF and EOF-N as the frames they name: the same metric in both
// spellings, in files of their own lengths, with no event labels of those names.
TEST_F(MetricTest, WindowFramesCountedFromTheEnd) {
  struct Case {
    std::string start, end, startFrame, endFrame;
  };
  const std::vector<Case> cases = {
      {"1", "EOF", "1", "11"}, {"EOF-2", "EOF", "9", "11"}, {"3", "EOF-1", "3", "10"}, {"EOF-10", "EOF-10", "1", "1"}};
  const auto generate = [&](const std::string& start, const std::string& end) {
    RunText("Generate_Metric\n/METRIC_NAME=G\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M\n/METRIC_PROCESS=SUM\n"
            "/RANGE_START=" + start + "\n/RANGE_END=" + end + "\n;\n");
    return std::vector<std::vector<float>>{Metric(kFileA, "G", 0), Metric(kFileA, "G", 2), Metric(kFileB, "G", 0)};
  };
  for (const Case& c : cases) {
    const auto expected = generate(c.startFrame, c.endFrame);
    ASSERT_FALSE(expected[0].empty()) << c.startFrame << ".." << c.endFrame;
    EXPECT_EQ(generate(c.start, c.end), expected) << c.start << ".." << c.end;
  }
  // Sums of x = frame over the last three frames of each file (B: x = 2 x frame); a third file of
  // six frames at another rate has its own last frames.
  const std::string c = "/data/C.c3d";
  AddFile(c, 6, 50.0f);
  AddRow(c, "M", SignalTypes::TARGET, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}}, 50.0f);
  EXPECT_EQ(generate("EOF-2", "EOF")[0], std::vector<float>{30});
  EXPECT_EQ(Metric(kFileB, "G"), std::vector<float>{60});
  EXPECT_EQ(Metric(c, "G"), std::vector<float>{15});
}

}  // namespace

namespace {

// A range that names nothing says why: a trial without an event of the range is warned of by name
// (the other trial's metric is made), and texts that are no range at all (an expression, a frame with
// an event) are refused with an Error! before any metric is made.
TEST_F(MetricTest, GenerateMetricRangeThatNamesNothing) {
  const auto generate = [&](const std::string& start, const std::string& end) {
    log.entries.clear();
    RunText("Generate_Metric\n/METRIC_NAME=W\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M\n/METRIC_PROCESS=MEAN\n"
            "/RANGE_START=" + start + "\n/RANGE_END=" + end + "\n;\n");
  };
  struct Warned {
    std::string start, end;
    std::vector<std::string> warnings;
    bool madeInA;
  };
  const std::string b = "; no metric was made for it.";
  const std::vector<Warned> warned = {
      {"LTO", "RHS", {"\tWarning! Generate_Metric: the event LTO was not found in " + kFileB + b}, true},
      {"RHX", "RHS",
       {"\tWarning! Generate_Metric: the event RHX was not found in " + kFileA + b,
        "\tWarning! Generate_Metric: the event RHX was not found in " + kFileB + b}, false},
      {"RHS", "LTX",
       {"\tWarning! Generate_Metric: the event LTX was not found in " + kFileA + b,
        "\tWarning! Generate_Metric: the event LTX was not found in " + kFileB + b}, false},
  };
  for (const Warned& c : warned) {
    generate(c.start, c.end);
    EXPECT_EQ(Lines(LOG_WARNING), c.warnings) << c.start << " " << c.end;
    EXPECT_EQ(ErrorCount(), 0) << c.start << " " << c.end;
    EXPECT_EQ(Find(kFileA, "W", SignalTypes::METRIC) != nullptr, c.madeInA) << c.start << " " << c.end;
    EXPECT_FALSE(Find(kFileB, "W", SignalTypes::METRIC));
  }

  struct Refused {
    std::string start, end, error;
  };
  const std::string none = ", which is neither a frame (a whole number, EOF or EOF-N) nor an event name; no metric was made.";
  const std::vector<Refused> refused = {
      {"1+2", "EOF", "\tError! Generate_Metric: RANGE_START holds \"1+2\"" + none},
      {"1", "2.5", "\tError! Generate_Metric: RANGE_END holds \"2.5\"" + none},
      {"EOF-3", "2*3", "\tError! Generate_Metric: RANGE_END holds \"2*3\"" + none},
      {"1", "RHS",
       "\tError! Generate_Metric: the range from \"1\" to \"RHS\" mixes a frame and an event name; a range is two "
       "frames or two events; no metric was made."},
  };
  for (const Refused& c : refused) {
    RunText("Metric_Explicit\n/RESULT_METRIC_NAME=W\n/RESULT_METRIC_FOLDER=PROCESSED\n/METRIC_VALUE=-1\n;\n");
    generate(c.start, c.end);
    EXPECT_EQ(Lines(LOG_ERROR), std::vector<std::string>{c.error}) << c.start << " " << c.end;
    // The run stopped before the files: an earlier metric of the name is left as it was.
    EXPECT_EQ(Metric(kFileA, "W"), std::vector<float>{-1}) << c.start << " " << c.end;
  }
}

}  // namespace

namespace {

// A range given by one text alone names no range: the whole signal is measured, as with both texts
// empty, and a Warning! names the text given and the one left empty; the given side first or last.
TEST_F(MetricTest, GenerateMetricHalfARange) {
  const auto generate = [&](const std::string& start, const std::string& end) {
    log.entries.clear();
    RunText("Generate_Metric\n/METRIC_NAME=H\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M\n/METRIC_PROCESS=SUM\n"
            "/RANGE_START=" + start + "\n/RANGE_END=" + end + "\n;\n");
    return std::vector<std::vector<float>>{Metric(kFileA, "H"), Metric(kFileB, "H")};
  };
  const auto whole = generate("", "");
  ASSERT_FALSE(whole[0].empty());
  EXPECT_TRUE(Lines(LOG_WARNING).empty());
  const std::string tail = " is empty; a range needs both, so the whole signal was measured.";
  struct Case {
    std::string start, end, warning;
  };
  const std::vector<Case> cases = {
      {"4", "", "\tWarning! Generate_Metric: RANGE_START is \"4\" but RANGE_END" + tail},
      {"", "EOF-2", "\tWarning! Generate_Metric: RANGE_END is \"EOF-2\" but RANGE_START" + tail},
      {"LTO", "", "\tWarning! Generate_Metric: RANGE_START is \"LTO\" but RANGE_END" + tail},
      {"", "RHS", "\tWarning! Generate_Metric: RANGE_END is \"RHS\" but RANGE_START" + tail},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(generate(c.start, c.end), whole) << c.start << ".." << c.end;
    EXPECT_EQ(Lines(LOG_WARNING), std::vector<std::string>{c.warning}) << c.start << ".." << c.end;
    EXPECT_EQ(ErrorCount(), 0) << c.start << ".." << c.end;
  }
}

}  // namespace

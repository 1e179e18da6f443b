/*
 * Exercises the base class of commands that reduce a signal of three components to a result of
 * one. The base reads and checks the parameters, finds the source signals, splits the frames into
 * ranges by events and hands the points of each range to ComputeFromPoints; the values returned
 * end up in a DERIVED row of the data table. A small distance command stands on top of it so that
 * the expected numbers can be worked out by hand. The fixture supplies one file of five frames
 * with two TARGET signals, and parameter values stay set from one run to the next within a test.
 */
#include "pipeline/signal_3d_to_1d.h"

#include <gtest/gtest.h>

#include <cmath>

#include "data/data_table.h"
#include "data/motionfile/motion_file_services.h"
#include "data/row.h"
#include "pipeline/parameter_evaluation.h"
#include "pipeline_fixture.h"
#include "workspace/workspace_fixture.h"

namespace {

// Marks a missing sample. It is compared for exact equality, so it has to be stored unchanged and
// never computed with.
constexpr float kNoValue = -999999.0f;

// The distance of each point from the first point of its range; missing where either is.
class CDistanceFromFirst : public CCommandSignal3Dto1DBase {
 public:
  CDistanceFromFirst() {
    SetNames({"Test_Distance_From_First"});
    Description = "Distance from the first point of each range";
  }
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CDistanceFromFirst>(); }
  // Called with one range at a time. It appends one value per point, in order, so that the values
  // can be matched to the frames of the range.
  bool ComputeFromPoints(const std::vector<FramePoint>& points, std::vector<float>& values) override {
    // Recorded before the check for an empty range, so the tests can count every call.
    rangeSizes.push_back(points.size());
    if (points.empty()) return false;
    const FramePoint& first = points.front();
    for (const FramePoint& p : points) {
      bool missing = false;
      // One missing component makes the whole distance missing, and a missing first point does so
      // for the entire range. Otherwise the marker would enter the distance as an ordinary
      // coordinate.
      for (int c = 0; c < 3; ++c) missing = missing || p[c] == kNoValue || first[c] == kNoValue;
      values.push_back(
          missing ? kNoValue
                  : static_cast<float>(std::hypot(p[0] - first[0], p[1] - first[1], p[2] - first[2])));
    }
    return true;
  }
  // Number of points in each call. It is not cleared between runs, so it adds up over the life of
  // the command.
  std::vector<size_t> rangeSizes;
};

class Signal3Dto1DTest : public PipelineTest {
 protected:
  Signal3Dto1DTest() {
    workspace.ResetWorkspace();
    g_pDataTable = new CDataTable;  // the object list deletes it
    ZIdCapDataFile* file = workspace.Add(kFile);
    file->m_FrameCount = 5;
    file->m_PointRate = 100.0f;
    workspace.files->SetSelection("ALL_FILES", false);
    // From the first point (0,0,0) the distances are 0, 5 for (3,4,0), missing, 5 for (0,0,5) and
    // 3 for (1,2,2). RHEE moves one unit in z per frame and gives 0 to 4.
    lhee = AddTarget("LHEE", {{0, 0, 0}, {3, 4, 0}, {kNoValue, 1, 1}, {0, 0, 5}, {1, 2, 2}});
    rhee = AddTarget("RHEE", {{1, 1, 1}, {1, 1, 2}, {1, 1, 3}, {1, 1, 4}, {1, 1, 5}});
  }
  // The search function is global and may hold references to locals of a test, so it must be
  // removed before the next test runs.
  ~Signal3Dto1DTest() override { kw::motionfile::SetEventSequenceSearch(nullptr); }

  CRow* AddTarget(const std::string& name, const std::vector<FramePoint>& points) {
    auto* row = new CRow(kFile, name, "", SignalTypes::TARGET, 0);
    // Five floats are stored per frame: x, y, z and two zeros. Frame f, counted from 1, therefore
    // starts at index (f - 1) * 5.
    for (const FramePoint& p : points) row->samples.insert(row->samples.end(), {p[0], p[1], p[2], 0.0f, 0.0f});
    // The source gets a history entry so that a result with an empty history shows that nothing
    // was copied over.
    row->history.resize(1);
    g_pDataTable->AddSignal(row);
    return row;
  }
  // Looks only among processed DERIVED signals. Without a folder argument it finds results in
  // PROCESSED but not those in a folder of their own, and it gives null when there is none.
  CRow* Result(const std::string& name, const std::string& folder = "") const {
    return g_pDataTable->FindSignal(kFile, name, SignalTypes::DERIVED, true, folder);
  }
  static std::vector<float> Values(const CRow* row) { return row->CopyComponentToArray(0); }
  // Runs the command with these parameter values (over a fresh log).
  void Execute(const std::vector<std::pair<std::string, std::string>>& values) {
    // Values from earlier calls stay in place, so an empty list repeats the last run. A failed
    // assertion here leaves only this helper, and the calling test goes on.
    for (const auto& [name, value] : values) ASSERT_TRUE(command.SetValue(name, value)) << name;
    log.entries.clear();
    EXPECT_TRUE(command.Execute(log, false));
  }

  static constexpr const char* kFile = "/data/a.c3d";
  WorkspaceFixture workspace;
  CDistanceFromFirst command;
  CRow* lhee = nullptr;
  CRow* rhee = nullptr;
};

}  // namespace

TEST_F(Signal3Dto1DTest, ParametersAndTheirScriptText) {
  EXPECT_EQ(command.GetCategory(), "Signal Process");
  // SIGNAL_TYPES and EVENT_SEQUENCE are written as active lines even at their defaults; the other
  // parameters are commented out.
  EXPECT_EQ(command.GeneratedScriptText(),
            "Test_Distance_From_First\n"
            "/SIGNAL_TYPES=\n"
            "! /SIGNAL_NAMES=\n"
            "! /SIGNAL_FOLDER=ORIGINAL\n"
            "! /RESULT_NAMES=\n"
            "! /RESULT_FOLDERS=PROCESSED\n"
            "! /RESULT_SUFFIX=\n"
            "! /EVENT_NAME=\n"
            "/EVENT_SEQUENCE=\n"
            "! /EXCLUDE_EVENTS=\n"
            ";");

  // Aliases are read into the canonical parameters, and the text written reads back the same.
  std::string text =
      "Test_Distance_From_First\n/SIGNAL_TYPE=TARGET\n/SIGNALNAME=LHEE+RHEE\n/SIGNAL_PROCESSED=PROCESSED\n"
      "/RESULT_NAME=A+B\n/RESULT_FOLDER=Mine\n/RESULT_SUFFIX=_len\n/EVENT_NAME=LHS\n/EVENT_SEQUENCE=LHS+RHS\n"
      "/EXCLUDE_EVENTS=LTO\n;";
  ParseCommandText(text, command);
  // The names on the left are the main ones, while the text used aliases for several of them:
  // SIGNAL_PROCESSED, for instance, sets SIGNAL_FOLDER.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"SIGNAL_TYPES", "TARGET"}, {"SIGNAL_NAMES", "LHEE+RHEE"}, {"SIGNAL_FOLDER", "PROCESSED"},
      {"RESULT_NAMES", "A+B"},    {"RESULT_FOLDERS", "Mine"},    {"RESULT_SUFFIX", "_len"},
      {"EVENT_NAME", "LHS"},      {"EVENT_SEQUENCE", "LHS+RHS"}, {"EXCLUDE_EVENTS", "LTO"}};
  for (const auto& [name, value] : expected) EXPECT_EQ(command.GetValue(name), value) << name;
  // A separate variable is needed because parsing rewrites the string it is given.
  std::string written = command.GeneratedScriptText();
  CDistanceFromFirst copy;
  ParseCommandText(written, copy);
  EXPECT_EQ(copy.GeneratedScriptText(), command.GeneratedScriptText());
  EXPECT_EQ(command.GeneratedScriptText().find('!'), std::string::npos);  // nothing left at its default
}

TEST_F(Signal3Dto1DTest, ChecksAndTheirErrorLines) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> values;
    bool ok;
    std::string line;  // the error line logged, empty for none
  };
  const std::string names = "\tError! The number of Result_Names does not equal the number of Signal_Names";
  const std::string folders = "\tError! The number of Result_Folders does not equal the number of Signal_Names";
  // Result names and folders may number either one or as many as the signal names. With two
  // signals, "A" and "A+B" pass while "A+B+C" fails; with no signal names given, a single result
  // name is enough. A suffix can take the place of result names.
  const std::vector<Case> cases = {
      {{{"SIGNAL_TYPES", "TARGET"}, {"RESULT_NAMES", "D"}}, true, ""},
      {{{"SIGNAL_TYPES", "TARGET"}, {"RESULT_SUFFIX", "_len"}}, true, ""},
      {{{"SIGNAL_TYPES", "TARGET"}}, false, "\tError! You must specify the Result_Names"},
      {{{"SIGNAL_TYPES", "TARGET"}, {"SIGNAL_NAMES", "LHEE+RHEE"}, {"RESULT_NAMES", "A+B+C"}}, false, names},
      {{{"SIGNAL_TYPES", "TARGET"}, {"SIGNAL_NAMES", "LHEE+RHEE"}, {"RESULT_NAMES", "A"}}, true, ""},
      {{{"SIGNAL_TYPES", "TARGET"}, {"SIGNAL_NAMES", "LHEE+RHEE"}, {"RESULT_NAMES", "A+B"}, {"RESULT_FOLDERS", "F+G"}},
       true, ""},
      {{{"SIGNAL_TYPES", "TARGET"}, {"RESULT_NAMES", "D"}, {"RESULT_FOLDERS", ""}},
       false, "\tError! You must specify the Result_Folders"},
      {{{"SIGNAL_TYPES", "TARGET"}, {"SIGNAL_NAMES", "LHEE+RHEE"}, {"RESULT_NAMES", "D"}, {"RESULT_FOLDERS", "F+G+H"}},
       false, folders},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    // A new command for each case keeps the values of one case out of the next.
    CDistanceFromFirst fresh;
    for (const auto& [name, value] : cases[i].values) fresh.SetValue(name, value);
    log.entries.clear();
    EXPECT_EQ(fresh.CheckParameters(fresh, log), cases[i].ok) << i;
    const std::vector<std::string> errors = Lines(LOG_ERROR);
    EXPECT_EQ(errors, cases[i].line.empty() ? std::vector<std::string>{} : std::vector<std::string>{cases[i].line})
        << i;
  }

  // Missing signal types fail the signal check, whose line is information, and the run makes nothing.
  log.entries.clear();
  // The helper expects Execute to return true, so a run stopped for want of signal types does not
  // count as a failure.
  Execute({{"RESULT_NAMES", "D"}});
  EXPECT_TRUE(Logged("\tInfo! Command aborted because no Signal_Types were found."));
  EXPECT_EQ(Result("D"), nullptr);
  EXPECT_TRUE(command.rangeSizes.empty());
}

TEST_F(Signal3Dto1DTest, SuffixedResultsPerSignalInPROCESSED) {
  Execute({{"SIGNAL_TYPES", "TARGET"}, {"SIGNAL_NAMES", "LHEE+RHEE"}, {"RESULT_SUFFIX", "_len"}});
  CRow* left = Result("LHEE_len");
  CRow* right = Result("RHEE_len");
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(Values(left), (std::vector<float>{0, 5, kNoValue, 5, 3}));
  EXPECT_EQ(Values(right), (std::vector<float>{0, 1, 2, 3, 4}));
  EXPECT_EQ(left->type, SignalTypes::DERIVED);
  // Each frame of the result holds a single float, unlike the five of its source.
  EXPECT_EQ(left->componentsStored, 1);
  EXPECT_EQ(left->componentsUsed, 1);
  EXPECT_TRUE(left->history.empty());
  EXPECT_EQ(command.rangeSizes, (std::vector<size_t>{5, 5}));  // BOF to EOF, once per signal
  EXPECT_EQ(Lines(LOG_FILE), std::vector<std::string>{"\tFile:      \t/data/a.c3d"});

  // Found again rather than created, and reset before being filled.
  left->samples.assign(20, 7.0f);
  left->history.resize(3);
  // Frame 2 becomes (6,8,0), which lies 10 from the first point instead of 5.
  lhee->samples[5] = 6.0f;  // frame 2, x
  lhee->samples[6] = 8.0f;  // frame 2, y
  Execute({});
  EXPECT_EQ(Result("LHEE_len"), left);
  EXPECT_EQ(Values(left), (std::vector<float>{0, 10, kNoValue, 5, 3}));
  EXPECT_TRUE(left->history.empty());
}

TEST_F(Signal3Dto1DTest, ResultNamesAndFolders) {
  // One result name for every signal in one folder: the second result would replace the first, so
  // nothing is made; in a folder each, each signal has its result.
  for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"SIGNAL_TYPES", "TARGET"}, {"SIGNAL_NAMES", "LHEE+RHEE"}, {"RESULT_NAMES", "BOTH"}})
    ASSERT_TRUE(command.SetValue(name, value)) << name;
  log.entries.clear();
  // Called directly because the helper expects success, and this run must be refused.
  EXPECT_FALSE(command.Execute(log, false));
  EXPECT_EQ(Result("BOTH"), nullptr);
  EXPECT_EQ(ErrorCount(), 1);
  // RESULT_NAMES is still BOTH. Folders pair with signals by position, so LHEE goes to Left and
  // RHEE to Right, as the values 0 to 4 confirm.
  Execute({{"RESULT_FOLDERS", "Left+Right"}});
  ASSERT_NE(Result("BOTH", "Right"), nullptr);
  EXPECT_EQ(Values(Result("BOTH", "Right")), (std::vector<float>{0, 1, 2, 3, 4}));
  EXPECT_NE(Result("BOTH", "Left"), nullptr);
  // The run wrote the selection back one item per signal: one type and folder for the cases below.
  for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"SIGNAL_TYPES", "TARGET"}, {"SIGNAL_FOLDER", "ORIGINAL"}, {"RESULT_FOLDERS", "PROCESSED"}})
    ASSERT_TRUE(command.SetValue(name, value)) << name;

  // ORIGINAL names no user folder: the result is processed, in PROCESSED.
  Execute({{"SIGNAL_NAMES", "LHEE"}, {"RESULT_NAMES", "ORIG"}, {"RESULT_FOLDERS", "ORIGINAL"}});
  ASSERT_NE(Result("ORIG"), nullptr);
  EXPECT_TRUE(Result("ORIG")->processed);

  Execute({{"SIGNAL_NAMES", "LHEE+RHEE"}, {"RESULT_NAMES", "L+R"}, {"RESULT_FOLDERS", "Mine+PROCESSED"}});
  EXPECT_NE(Result("L", "Mine"), nullptr);
  // "L" went to the folder Mine, so a search without a folder must not find it.
  EXPECT_EQ(Result("L"), nullptr);
  ASSERT_NE(Result("R"), nullptr);
  EXPECT_EQ(Values(Result("R")), (std::vector<float>{0, 1, 2, 3, 4}));

  // A source missing in the file is skipped without a line.
  Execute({{"SIGNAL_TYPES", "TARGET"}, {"SIGNAL_FOLDER", "ORIGINAL"}, {"SIGNAL_NAMES", "NONE"}, {"RESULT_NAMES", "N"},
           {"RESULT_FOLDERS", "PROCESSED"}});
  EXPECT_EQ(Result("N"), nullptr);
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_EQ(Lines(LOG_INFORMATION), std::vector<std::string>{});
}

TEST_F(Signal3Dto1DTest, MissingSamplesAndRates) {
  // Samples stop after frame 3 and the source stores one component: y and z are missing too.
  lhee->samples.resize(3 * 5);
  auto* single = new CRow(kFile, "ONE", "", SignalTypes::DERIVED, 0);
  // Five floats at one per frame, so x is present throughout but each point still lacks y and z.
  single->samples = {1, 2, 3, 4, 5};
  g_pDataTable->AddSignal(single);
  Execute({{"SIGNAL_TYPES", "TARGET+DERIVED"}, {"SIGNAL_NAMES", "LHEE+ONE"}, {"RESULT_SUFFIX", "_d"},
           {"SIGNAL_FOLDER", "ORIGINAL"}});
  ASSERT_NE(Result("LHEE_d"), nullptr);
  // Frame 3 is missing through the marker in its data, frames 4 and 5 because the samples end. The
  // result keeps the file's five frames all the same.
  EXPECT_EQ(Values(Result("LHEE_d")), (std::vector<float>{0, 5, kNoValue, kNoValue, kNoValue}));
  ASSERT_NE(Result("ONE_d"), nullptr);
  EXPECT_EQ(Values(Result("ONE_d")), (std::vector<float>{kNoValue, kNoValue, kNoValue, kNoValue, kNoValue}));

  // A source without samples gives a result of missing values over the file's frames; a
  // negative rate warns and is used.
  rhee->samples.clear();
  lhee->rate = -100.0f;
  // The suffix "_d" is left over from the previous run, so the same two result names are in play.
  Execute({{"SIGNAL_TYPES", "TARGET"}, {"SIGNAL_NAMES", "RHEE+LHEE"}});
  ASSERT_NE(Result("RHEE_d"), nullptr);
  EXPECT_EQ(Values(Result("RHEE_d")), (std::vector<float>{kNoValue, kNoValue, kNoValue, kNoValue, kNoValue}));
  EXPECT_EQ(Result("LHEE_d")->rate, -100.0f);
  // Only LHEE with its rate of -100 warns; RHEE without samples adds no line.
  EXPECT_EQ(Lines(LOG_INFORMATION), std::vector<std::string>{"\tWarning! Signal did not have a valid data rate."});
  // A rate of zero, unlike a negative one, gives no warning.
  lhee->rate = 0.0f;
  Execute({});
  EXPECT_EQ(Lines(LOG_INFORMATION), std::vector<std::string>{});
}

TEST_F(Signal3Dto1DTest, AResultThatIsItsOwnSourceIsComputedFromItsData) {
  auto* own = new CRow(kFile, "SELF", "", SignalTypes::DERIVED, 1);
  own->componentsStored = 3;
  own->componentsUsed = 3;
  // Three floats per frame make three points: (0,0,0), (0,3,4) and (0,0,1), at distances 0, 5 and
  // 1.
  own->samples = {0, 0, 0, 0, 3, 4, 0, 0, 1};
  g_pDataTable->AddSignal(own);
  Execute({{"SIGNAL_TYPES", "DERIVED"}, {"SIGNAL_NAMES", "SELF"}, {"SIGNAL_FOLDER", "PROCESSED"},
           {"RESULT_NAMES", "SELF"}});
  // Source and result are the same row, so the points have to be read before the row is reset to
  // one component; otherwise there would be nothing left to compute from.
  EXPECT_EQ(Result("SELF"), own);
  EXPECT_EQ(own->componentsStored, 1);
  EXPECT_EQ(Values(own), (std::vector<float>{0, 5, 1, kNoValue, kNoValue}));  // the file has 5 frames
}

TEST_F(Signal3Dto1DTest, EventSequencesGiveTheRanges) {
  // Without an event finder only BOF to EOF is known: another sequence finds no range.
  Execute({{"SIGNAL_TYPES", "TARGET"}, {"SIGNAL_NAMES", "LHEE"}, {"RESULT_NAMES", "E"}, {"EVENT_NAME", "LHS"}});
  EXPECT_TRUE(Logged("\tWarning! No Valid Range of Frames Found."));
  EXPECT_EQ(Result("E"), nullptr);

  std::vector<std::vector<std::string>> asked;
  // Stands in for the event finder and is steered by start alone. A negative start gives 0.01 to
  // 0.02, the next call gives 0.03 to 0.04, and a start of 0.03 ends the search. At 100 frames per
  // second, time t is frame t * 100 + 1, so the ranges are frames 2 to 3 and 4 to 5.
  kw::motionfile::SetEventSequenceSearch([&](int32_t, float& start, const std::vector<std::string>& sequence,
                                             const std::string&, const std::vector<std::string>& exclusions,
                                             float& end, float) {
    // Each call adds two items, so even indexes hold sequences and odd ones exclusions.
    asked.push_back(sequence);
    asked.push_back(exclusions);
    if (start < 0) {
      start = 0.01f;
      end = 0.02f;
    } else if (start < 0.02f) {
      start = 0.03f;
      end = 0.04f;
    } else {
      return false;
    }
    return true;
  });
  // One event: from that event to EOF; the exclusions are passed on.
  Execute({{"EXCLUDE_EVENTS", "LTO"}});
  ASSERT_NE(Result("E"), nullptr);
  const std::vector<float> values = Values(Result("E"));
  ASSERT_EQ(values.size(), 5u);
  // Frame 1 lies in no range and stays missing. Frames 2 and 4 each open a range and so have
  // distance 0, and frame 3 is missing in the source.
  EXPECT_EQ(std::vector<float>(values.begin(), values.begin() + 4),
            (std::vector<float>{kNoValue, 0, kNoValue, 0}));
  // The difference between (1,2,2) and (0,0,5) is (1,2,-3), and 1 + 4 + 9 = 14.
  EXPECT_FLOAT_EQ(values[4], std::sqrt(14.0f));  // frame 5 from frame 4
  EXPECT_EQ(command.rangeSizes, (std::vector<size_t>{2, 2}));
  ASSERT_GE(asked.size(), 2u);
  EXPECT_EQ(asked[0], (std::vector<std::string>{"LHS", "EOF"}));
  EXPECT_EQ(asked[1], std::vector<std::string>{"LTO"});

  // An explicit sequence wins over the event name.
  asked.clear();
  // EVENT_NAME is still LHS from the first run, so both parameters are set here.
  Execute({{"EVENT_SEQUENCE", "RHS+RTO+RHS"}});
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked[0], (std::vector<std::string>{"RHS", "RTO", "RHS"}));
}

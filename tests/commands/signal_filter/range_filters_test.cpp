// The range filter base (per-file values, ranges, components, in place) and its members GCVSPL,
// Butterworth_Filter_Onepass and Teager_Kaiser_Energy; the filter dialog's model.
#include "commands/signal_filter/range_filters.h"

#include <cmath>
#include <cstring>

#include "commands/signal_commands_fixture.h"

namespace {


// Sample i is amplitude * sin(w * (i + phase)), so w is in radians per sample and phase shifts by
// whole samples, not radians. With w = 0.37 and phase 3 the first value is amplitude * sin(1.11).
std::vector<float> Sine(float amplitude, float w, int n, int phase = 0) {
  std::vector<float> out;
  for (int i = 0; i < n; ++i) out.push_back(amplitude * std::sin(w * static_cast<float>(i + phase)));
  return out;
}

class RangeFilterTest : public SignalCommandTest {
 protected:
  // 31 frames at 100 Hz put frame f (1-based) at (f - 1) / 100 s: frame 6 at 0.05, frame 31 at
  // 0.30. The run lengths and times in the tests depend on both numbers.
  RangeFilterTest() { AddFile(kWalk, 31, 100.0f); }
};

TEST_F(RangeFilterTest, TeagerKaiserOnRunsOfNineAndTen) {
  // A run of 10, a gap, a run of 9, a gap, the rest: x[i]^2 - x[i-1] x[i+1] = A^2 sin^2(w) inside a run.
  const float a = 2.0f, w = 0.3f;
  std::vector<float> x = Sine(a, w, 31);
  x[10] = x[20] = kNo;
  AddSeries(kWalk, "EMG", SignalTypes::ANALOG, x, 100.0f);
  RunText("Teager_Kaiser_Energy\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=EMG\n/RESULT_FOLDER=TKE\n;\n");
  const std::vector<float> energy = Values(kWalk, "EMG", SignalTypes::ANALOG, 0, true, "TKE");
  ASSERT_EQ(energy.size(), 31u);
  // The index cancels out of the operator for a sine, so one constant holds for the whole run: 4 *
  // sin^2(0.3), about 0.349.
  const float expected = a * a * std::sin(w) * std::sin(w);
  // An end frame lacks a neighbour inside its run, so the run at 0 to 9 has values at 1 to 8.
  EXPECT_EQ(energy[0], kNo);
  EXPECT_EQ(energy[9], kNo);
  for (int i = 1; i < 9; ++i) EXPECT_NEAR(energy[static_cast<size_t>(i)], expected, 1e-5) << i;
  // Index 11 is 0.11 s. The end time reported for this run, 0.20 s, is that of index 20, the gap
  // after it, not of its last present sample.
  for (int i = 11; i < 20; ++i) EXPECT_EQ(energy[static_cast<size_t>(i)], kNo) << i;  // nine samples only
  EXPECT_EQ(energy[30], kNo);
  for (int i = 22; i < 30; ++i) EXPECT_NEAR(energy[static_cast<size_t>(i)], expected, 1e-5) << i;
  // The short run is reported once, with its times.
  EXPECT_TRUE(
      Logged("\tInfo! Could not find 10 contiguous reliable frames of data between time= 0.110000 and "
             "0.200000"));
}

// The energy of every component over each run of present frames, bit for bit, on every layout the
// command reads and writes: one component into a new row, in place, with gaps, and three
// components with gaps in some. A run of fewer than ten frames and each run's end frames stay
// missing; nothing else is written.
TEST_F(RangeFilterTest, TeagerKaiserIsTheOperatorOverEachRunOnEveryLayout) {
  // A plain form of the operator for one component, used as the reference for the command's
  // output. It starts with kNo everywhere, so frames that no run fills stay missing.
  const auto expected = [](const std::vector<float>& x) {
    std::vector<float> e(x.size(), kNo);
    for (size_t begin = 0; begin < x.size();) {
      if (x[begin] == kNo) {
        ++begin;
        continue;
      }
      // The run is the half-open range from begin to end; end stops at the first missing frame or
      // at the size of x.
      size_t end = begin;
      while (end < x.size() && x[end] != kNo) ++end;
      // With frames 9 and 19 missing out of 31, the runs have 9, 9 and 11 frames: the first two
      // are skipped and the last, 20 to 30, fills e[21] to e[29].
      if (end - begin >= 10)
        for (size_t i = begin + 1; i + 1 < end; ++i) e[i] = x[i] * x[i] - x[i - 1] * x[i + 1];
      // The loop cannot stall here: x[begin] was present, so end is at least begin + 1.
      begin = end;
    }
    return e;
  };
  struct Case {
    const char* name;
    SignalType type;
    bool processed;
    const char* folder;  // the result's; "" in place
    // The outer size also sets the number of components, so {{}} means one component without gaps,
    // not a row without components.
    std::vector<std::vector<size_t>> gaps;  // the missing frames (0-based) of each component
  };
  // GAPS has runs of 11 and 16 frames, INPLACEGAPS of 5, 19 and 5. In THREE the second component
  // has runs of 3, 13 and 13 and the third one of 26, so runs must be found for each component on
  // its own and not for the row as a whole.
  const std::vector<Case> cases = {
      {"ONE", SignalTypes::ANALOG, false, "TKE", {{}}},
      {"INPLACE", SignalTypes::DERIVED, true, "", {{}}},
      {"GAPS", SignalTypes::ANALOG, false, "TKE", {{0, 12, 13, 30}}},
      {"INPLACEGAPS", SignalTypes::DERIVED, true, "", {{5, 25}}},
      {"THREE", SignalTypes::DERIVED, false, "TKE", {{}, {3, 17}, {0, 1, 2, 29, 30}}},
      {"SHORT", SignalTypes::ANALOG, false, "TKE", {{9, 19}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::vector<float>> components;
    for (size_t k = 0; k < c.gaps.size(); ++k) {
      // Amplitudes 1.5, 2.5, 3.5 and phases 0, 3, 6 keep the components distinct, so a result
      // stored under the wrong component fails the comparison.
      components.push_back(Sine(1.5f + static_cast<float>(k), 0.37f, 31, static_cast<int>(3 * k)));
      for (size_t f : c.gaps[k]) components.back()[f] = kNo;
    }
    // The series are built per component, but AddRow takes one vector of components per frame,
    // hence the transposition.
    std::vector<std::vector<float>> frames(31);
    for (size_t f = 0; f < 31; ++f)
      for (const auto& x : components) frames[f].push_back(x[f]);
    AddRow(kWalk, c.name, c.type, frames, 100.0f, c.processed);
    // An empty folder leaves RESULT_FOLDER out of the text, which makes the command write over its
    // input row. The in-place cases therefore also need SIGNAL_FOLDER=PROCESSED to select that
    // row.
    RunText(std::string("Teager_Kaiser_Energy\n/SIGNAL_TYPES=") + (c.type == SignalTypes::ANALOG ? "ANALOG" : "DERIVED") +
            "\n/SIGNAL_NAMES=" + c.name + (c.processed ? "\n/SIGNAL_FOLDER=PROCESSED" : "") +
            (*c.folder ? std::string("\n/RESULT_FOLDER=") + c.folder : std::string()) + "\n;\n");
    const CRow* result = Find(kWalk, c.name, c.type, true, c.folder);
    ASSERT_TRUE(result);
    // This must hold before the loop below, which uses k as a component index into the result.
    ASSERT_EQ(result->componentsStored, static_cast<int32_t>(components.size()));
    for (size_t k = 0; k < components.size(); ++k) {
      const std::vector<float> want = expected(components[k]);
      const std::vector<float> got = Component(result, static_cast<int32_t>(k));
      ASSERT_EQ(got.size(), want.size()) << k;
      // There is no tolerance here: regrouping the formula or computing it in another precision
      // can change the last bit and fail the test. Missing frames must hold exactly kNo as well.
      EXPECT_EQ(std::memcmp(got.data(), want.data(), want.size() * sizeof(float)), 0) << "component " << k;
    }
  }
}

TEST_F(RangeFilterTest, ComponentsRangesAndMarkerResiduals) {
  std::vector<std::vector<float>> marker;
  // A constant X would have energy 1 * 1 - 1 * 1 = 0 if it were filtered, so the kNo expected for
  // it below shows that the component was left out.
  for (int i = 0; i < 30; ++i) marker.push_back({1.0f, Sine(1, 0.2f, 30)[static_cast<size_t>(i)], 3.0f});
  AddRow(kWalk, "LHEE", SignalTypes::TARGET, marker, 100.0f);
  AddEvents(kWalk, "ON", {0.05f});
  AddEvents(kWalk, "OFF", {0.25f});
  RunText(
      "Teager_Kaiser_Energy\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=LHEE\n/SIGNAL_COMPONENTS=Y\n"
      "/EVENT_SEQUENCE=ON+OFF\n;\n");
  const CRow* result = Find(kWalk, "LHEE", SignalTypes::TARGET);
  ASSERT_TRUE(result);
  // Only Y, only frames 6 to 26 (times 0.05 to 0.25); the run's inner frames are valid markers.
  EXPECT_EQ(result->GetValue(10, 0), kNo);
  EXPECT_NE(result->GetValue(10, 1), kNo);
  // Frames 3 and 28 lie at 0.02 and 0.27 s, one on each side of the event range.
  EXPECT_EQ(result->GetValue(3, 1), kNo);
  EXPECT_EQ(result->GetValue(28, 1), kNo);
  // Component 3 is the residual: 0 marks frame 10 as valid even though its X is missing, and -1
  // marks a frame outside the range as invalid.
  EXPECT_EQ(result->GetValue(10, 3), 0.0f);
  EXPECT_EQ(result->GetValue(3, 3), -1.0f);
  EXPECT_TRUE(Logged("\t\tEvent Time Range : 0.050000 to 0.250000"));

  // ORIGINAL is refused as a result folder for markers.
  log.entries.clear();
  // The lower-case name shows that the check ignores case.
  RunText("Teager_Kaiser_Energy\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=LHEE\n/RESULT_FOLDER=original\n;\n");
  EXPECT_TRUE(Logged(
      "\tError! Processing aborted because the Result Folder cannot be ORIGINAL for TARGET and ANALOG data"));
}

TEST_F(RangeFilterTest, PerFileValuesAndTheirChecks) {
  AddSeries(kWalk, "SIG", SignalTypes::DERIVED, Sine(1, 0.2f, 30), 100.0f, true);
  // A half makes the rounding visible: 7.5 becomes 8 reflected frames, where truncation would give
  // 7.
  AddSeries(kWalk, "HALF", SignalTypes::METRIC, {7.5f});
  // Filtered in place through a working row: no row with a working name is left.
  RunText(
      "Butterworth_Filter_Onepass\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=SIG\n/SIGNAL_FOLDER=PROCESSED\n"
      "/CUTOFF_FREQUENCY=4+6\n/NUM_REFLECTED_FRAMES=METRIC::ORIGINAL::HALF\n/NUM_BUFFERED_FRAMES=2\n;\n");
  EXPECT_TRUE(Logged("\tNum Reflected Frames \tExpression Result :\tMETRIC::ORIGINAL::HALF"));
  EXPECT_TRUE(Logged("\tNum Reflected Frames \tExpression Result :\t8"));
  // The plus sign in 4+6 separates entries; a sum would be reported as 10.
  EXPECT_TRUE(Logged("\tCutoff Freq \tExpression Result :\t6"));
  const CRow* filtered = Find(kWalk, "SIG", SignalTypes::DERIVED);
  EXPECT_EQ(filtered->history.back().name, "Butterworth_Filter_Onepass");
  // The filtered row is the input of the cases below, so a number at frame 15 here gives the last
  // check of this test its meaning.
  EXPECT_NE(filtered->GetValue(15, 0), kNo);
  EXPECT_EQ(g_pDataTable->FindSignal(kWalk, "SIGXXXXXX", SignalTypes::DERIVED, true, ""), nullptr);

  struct Case {
    std::string command, parameters, message;
  };
  // A cutoff of 60 passes the check for being above 0 but exceeds half the 100 Hz rate, so it ends
  // in a warning for the run from 0.00 to 0.29 s, all 30 samples, and not in a refusal.
  // DERIVATIVE_ORDER=3 is compared with the spline order in effect, which is 2 when the command
  // sets none.
  const std::vector<Case> cases = {
      {"Butterworth_Filter_Onepass", "/CUTOFF_FREQUENCY=6\n/NUM_REFLECTED_FRAMES=2\n",
       "\t\tError! Processing aborted because Command Parameter NUM_BUFFERED_FRAMES was empty"},
      {"Butterworth_Filter_Onepass", "/CUTOFF_FREQUENCY=0\n/NUM_REFLECTED_FRAMES=2\n/NUM_BUFFERED_FRAMES=2\n",
       "\tError! CUTOFF_FREQUENCY holds \"0\", which is not above 0; the command was not run."},
      {"Butterworth_Filter_Onepass",
       "/CUTOFF_FREQUENCY=60\n/NUM_REFLECTED_FRAMES=2\n/NUM_BUFFERED_FRAMES=2\n",
       "\tWarning! Could not Filter between time= 0.000000 and 0.290000"},
      // An expression without a number in any file is refused before anything is filtered.
      {"Butterworth_Filter_Onepass",
       "/CUTOFF_FREQUENCY=METRIC::ORIGINAL::NONE\n/NUM_REFLECTED_FRAMES=2\n"
       "/NUM_BUFFERED_FRAMES=2\n",
       "\tError! CUTOFF_FREQUENCY holds \"METRIC::ORIGINAL::NONE\", which gives no number for the files selected; the "
       "command was not run."},
      {"GCVSPL", "/NUM_SPLINE_ORDER=5\n",
       "\tError! NUM_SPLINE_ORDER holds \"5\", which is above 4; the command was not run."},
      {"GCVSPL", "/OPTIMIZATION_MODE=4\n",
       "\tError! OPTIMIZATION_MODE holds \"4\", which is above 3; the command was not run."},
      {"GCVSPL", "/DERIVATIVE_ORDER=3\n",
       "\tError! Derivative_Order = 3, but the order must be from 0 to the spline order 2"},
      {"GCVSPL", "/ERROR_VARIANCE=-1\n",
       "\tError! ERROR_VARIANCE holds \"-1\", which is below 0; the command was not run."},
  };
  for (const Case& c : cases) {
    // Without clearing, a message left by an earlier case could satisfy this one.
    log.entries.clear();
    RunText(c.command +
            "\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=SIG\n/SIGNAL_FOLDER=PROCESSED\n/RESULT_FOLDER=OUT\n" +
            c.parameters + ";\n");
    EXPECT_TRUE(Logged(c.message)) << c.parameters;
  }
  // The cases share the folder OUT. Either no row there or a missing frame 15 is accepted, and the
  // first Find keeps GetValue from being called on a null row.
  EXPECT_FALSE(Find(kWalk, "SIG", SignalTypes::DERIVED, true, "OUT") &&
               Find(kWalk, "SIG", SignalTypes::DERIVED, true, "OUT")->GetValue(15, 0) != kNo);
}

TEST_F(RangeFilterTest, SplinePiecesAcrossAGap) {
  std::vector<float> x = Sine(1, 0.2f, 30);
  // The gap leaves 14 samples before it and 15 after it.
  x[14] = kNo;
  AddSeries(kWalk, "SIG", SignalTypes::DERIVED, x, 100.0f);
  // MAX_GAP 0 fits the two sides apart; MAX_GAP 5 spans the gap, which stays missing.
  RunText(
      "GCVSPL\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=SIG\n/RESULT_FOLDER=APART\n/ERROR_VARIANCE=0\n;\n"
      "GCVSPL\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=SIG\n/RESULT_FOLDER=SPAN\n/MAX_GAP=5\n/"
      "ERROR_VARIANCE=0\n;\n");
  const std::vector<float> apart = Values(kWalk, "SIG", SignalTypes::DERIVED, 0, true, "APART");
  const std::vector<float> span = Values(kWalk, "SIG", SignalTypes::DERIVED, 0, true, "SPAN");
  ASSERT_EQ(apart.size(), 30u);
  EXPECT_EQ(apart[14], kNo);
  EXPECT_EQ(span[14], kNo);
  // An interpolating spline (variance 0) passes through every sample.
  for (size_t i : {0u, 13u, 15u, 29u}) {
    // Indices 13 and 15 border the gap and 0 and 29 end the series, so these are the ends of the
    // separately fitted pieces.
    EXPECT_NEAR(apart[i], x[i], 1e-5) << i;
    EXPECT_NEAR(span[i], x[i], 1e-5) << i;
  }
  EXPECT_TRUE(
      Logged("\tVariance = 0.000000 is = 0, so an interpolating spline is computed by the gcvspl algorithm"));
}

TEST(FilterDialogModel, EventListsAndFields) {
  CCommandSignalGCVSPL gcvspl;
  gcvspl.SetValue("EVENT_SEQUENCE", "RHS+RTO");
  FilterDialogModel model = ReadFilterDialogModel(gcvspl);
  EXPECT_EQ(model.title, "GCVSPL");
  ASSERT_EQ(model.fields.size(), 5u);
  EXPECT_EQ(model.fields[0].label, "Num Spline Order");
  EXPECT_EQ(model.fields[0].editId, 1467);
  model.definedEvents = {"RHS", "LHS", "RTO"};
  // The argument is an index into definedEvents: 0 is RHS, already in the sequence, and 1 is LHS.
  // Adding LHS twice gives no message and no second entry.
  EXPECT_EQ(model.AddToExcluded(0),
            "Cannot add to exclude list, it is already in the include event sequence list!");
  EXPECT_EQ(model.AddToExcluded(1), "");
  EXPECT_EQ(model.AddToExcluded(1), "");
  EXPECT_EQ(model.excluded, std::vector<std::string>{"LHS"});
  // Unlike the exclude list, the sequence accepts duplicates: it becomes RHS, RTO, RHS. Moving
  // entry 1 up by one then gives RTO, RHS, RHS, and the call returns the entry's new index.
  model.AddToSequence(0);
  EXPECT_EQ(model.MoveSequenceEntry(2, 1), 2u);  // already last
  EXPECT_EQ(model.MoveSequenceEntry(1, -1), 0u);
  EXPECT_EQ(model.sequence, (std::vector<std::string>{"RTO", "RHS", "RHS"}));
  model.fields[0].text = "3";
  // Writing back joins each list with plus signs, the form in which EVENT_SEQUENCE was read.
  WriteFilterDialogModel(gcvspl, model);
  EXPECT_EQ(gcvspl.GetValue("NUM_SPLINE_ORDER"), "3");
  EXPECT_EQ(gcvspl.GetValue("EVENT_SEQUENCE"), "RTO+RHS+RHS");
  EXPECT_EQ(gcvspl.GetValue("EXCLUDE_EVENTS"), "LHS");
}

}  // namespace

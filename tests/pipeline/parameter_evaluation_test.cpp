/*
 * Checks the functions that turn parameter texts into time ranges, component indices, numbers and
 * samples. The fixture opens one file with a known rate and length, and replaces the search for
 * event sequences by a finder that serves a fixed list, so the expected times can be worked out by
 * hand. Compute wraps ComputeEventFrameRanges and returns its starts and ends as pairs.
 */
#include <gtest/gtest.h>

#include "data/motionfile/motion_file_services.h"
#include "data/row.h"
#include "pipeline/parameter_evaluation.h"
#include "pipeline_fixture.h"
#include "workspace/workspace_fixture.h"

namespace {

using Ranges = std::vector<std::pair<float, float>>;

class ParameterEvaluationTest : public PipelineTest {
 protected:
  ParameterEvaluationTest() {
    workspace.ResetWorkspace();
    g_pDataTable = new CDataTable;  // the object list deletes it
    ZIdCapDataFile* file = workspace.Add("/data/a.c3d");
    file->m_PointRate = 10.0f;
    // Frame numbers start at 1, so frame f lies at (f - 1) / 10 seconds: frame 11 at 1 s, frame 41
    // at 4 s.
    file->m_FrameCount = 41;  // 0 s to 4 s
  }
  // The finder is shared by the whole program and would otherwise still serve this test's list in
  // the next one.
  ~ParameterEvaluationTest() override { kw::motionfile::SetEventSequenceSearch({}); }

  // Instances of any sequence from a fixed list.
  void UseInstances(Ranges instances) {
    // The list is captured by value, because the finder is called after this function has
    // returned.
    kw::motionfile::SetEventSequenceSearch(
        [instances](int32_t, float& s, const std::vector<std::string>&, const std::string&,
                    const std::vector<std::string>&, float& e, float) {
          // Passes over instances that start at or before s, so a caller that hands back the last
          // start gets the next one: with starts 0.5 and 2.5, s = 0.5 yields 2.5. A negative s
          // passes over none.
          size_t next = 0;
          while (next < instances.size() && s >= 0 && instances[next].first <= s) ++next;
          if (next >= instances.size()) return false;
          s = instances[next].first;
          e = instances[next].second;
          return true;
        });
  }
  Ranges Compute(const std::string& start, const std::string& end, bool overlap, bool* ok = nullptr) {
    std::vector<float> starts, ends;
    EventRangeRequest request;
    request.FileName = "/data/a.c3d";
    request.Rate = 10.0f;
    request.StartText = start;
    request.EndText = end;
    // The ends come back through this pointer while the starts are an argument; the two lists are
    // parallel, entry i of both forming one range.
    request.EndTimes = &ends;
    request.AllowOverlap = overlap;
    request.Sequence = {"LHS", "LHS"};
    const bool result = ComputeEventFrameRanges(request, log, starts);
    if (ok) *ok = result;
    Ranges ranges;
    for (size_t i = 0; i < starts.size(); ++i) ranges.emplace_back(starts[i], ends[i]);
    return ranges;
  }
  WorkspaceFixture workspace;
};

}  // namespace

TEST_F(ParameterEvaluationTest, ExplicitAndEventRangesInStartOrder) {
  // A finder without instances, which leaves the explicit range alone: frame 1 is 0 s and EOF is
  // the last frame, 4 s.
  kw::motionfile::SetEventSequenceSearch([](auto&&...) { return false; });
  EXPECT_EQ(Compute("1", "EOF", false), (Ranges{{0.0f, 4.0f}}));

  UseInstances({{0.5f, 0.9f}, {2.5f, 3.0f}});
  // Frames 11 and 21 are 1 s and 2 s; that range is sorted in between the two found instances.
  EXPECT_EQ(Compute("11", "21", false), (Ranges{{0.5f, 0.9f}, {1.0f, 2.0f}, {2.5f, 3.0f}}));

  // 1.5 to 2.5 s begins inside the explicit range of 1 to 2 s and ends outside it. Without
  // AllowOverlap the call fails and returns no ranges at all.
  UseInstances({{1.5f, 2.5f}});
  bool ok = true;
  EXPECT_TRUE(Compute("11", "21", false, &ok).empty());
  EXPECT_FALSE(ok);
  EXPECT_TRUE(Logged("\tError! There cannot be overlapping ranges of data"));
  EXPECT_EQ(Compute("11", "21", true), (Ranges{{1.0f, 2.0f}, {1.5f, 2.5f}}));

  UseInstances({{0.5f, 3.0f}});  // enclosing passes
  // 0.5 to 3 s contains 1 to 2 s completely, which is not treated as an overlap, so both are
  // returned.
  EXPECT_EQ(Compute("11", "21", false).size(), 2u);

  log.entries.clear();
  UseInstances({});
  // An end that cannot be read drops the explicit range with a warning, and the empty finder adds
  // none.
  EXPECT_TRUE(Compute("11", "NOT_A_FRAME", false).empty());
  EXPECT_TRUE(Logged("\tWarning! Could not compute End Frame= NOT_A_FRAME"));

  EventRangeRequest unknown;
  unknown.FileName = "/data/none.c3d";
  std::vector<float> starts;
  EXPECT_FALSE(ComputeEventFrameRanges(unknown, log, starts));
}

TEST_F(ParameterEvaluationTest, SequenceInstancesByNumber) {
  UseInstances({{0.5f, 1.0f}, {1.0f, 2.0f}, {2.0f, 3.5f}});
  Ranges ranges;
  SequenceRangeRequest request;
  // Three names are refused; a start and an end name are accepted below.
  request.Sequence = {"A", "B", "C"};
  EXPECT_FALSE(ListEventSequenceRanges(request, "/data/a.c3d", ranges));
  request.Sequence = {"LHS", "LHS"};
  // A negative instance counts from the end, so -1 is the last of the three.
  request.Instance = -1;
  EXPECT_TRUE(ListEventSequenceRanges(request, "/data/a.c3d", ranges));
  EXPECT_EQ(ranges, (Ranges{{2.0f, 3.5f}}));
  // Asking for a fourth instance of three is no failure: the call returns true, and the result of
  // the previous call is cleared.
  request.Instance = 4;
  EXPECT_TRUE(ListEventSequenceRanges(request, "/data/a.c3d", ranges));
  EXPECT_TRUE(ranges.empty());
  // Instance 0 takes all of them, limited here by the time window: 2.0 to 3.5 s ends after 2 s and
  // is left out.
  request.Instance = 0;
  request.MinTime = 0.0f;
  request.MaxTime = 2.0f;
  ListEventSequenceRanges(request, "/data/a.c3d", ranges);
  EXPECT_EQ(ranges, (Ranges{{0.5f, 1.0f}, {1.0f, 2.0f}}));

  // Without an installed finder, BOF to EOF is the whole file.
  kw::motionfile::SetEventSequenceSearch({});
  request.Sequence = {"bof", "EOF"};
  // Negative limits lift the window, which would have excluded a range that ends at 4 s.
  request.MinTime = request.MaxTime = -1.0f;
  ListEventSequenceRanges(request, "/data/a.c3d", ranges);
  EXPECT_EQ(ranges, (Ranges{{0.0f, 4.0f}}));

  // A finder that repeats itself is stopped.
  kw::motionfile::SetEventSequenceSearch([](int32_t, float& s, auto&&, auto&&, auto&&, float& e, float) {
    // Returns the same range whatever start it is given, so the caller never sees the end of the
    // search and has to stop by itself.
    s = 1.0f;
    e = 2.0f;
    return true;
  });
  ListEventSequenceRanges(request, "/data/a.c3d", ranges);
  EXPECT_EQ(ranges.size(), 1u);
}

TEST_F(ParameterEvaluationTest, ComponentsAndNumbers) {
  // The result has three values: 1 for selected, 0 for not selected, -1 when the list holds no
  // component names. Letters ignore case, and a number is compared with the index itself, so "y"
  // is index 1 and "2" is index 2.
  EXPECT_EQ(ComponentListSelects({"y"}, 1), 1);
  EXPECT_EQ(ComponentListSelects({"X", "Z"}, 1), 0);
  EXPECT_EQ(ComponentListSelects({"LEFT", "RIGHT"}, 1), -1);
  EXPECT_EQ(ComponentListSelects({"ALL_COMPONENTS"}, 7), 1);
  EXPECT_EQ(ComponentListSelects({" 2 "}, 2), 1);

  EXPECT_EQ(EvaluateIntParameter("7", "/data/a.c3d", log), 7);
  // The division is done in real numbers and rounded afterwards, halves away from zero: 2.5
  // becomes 3 and -2.5 becomes -3.
  EXPECT_EQ(EvaluateIntParameter("5/2", "/data/a.c3d", log), 3);
  EXPECT_EQ(EvaluateIntParameter("-5/2", "/data/a.c3d", log), -3);
  EXPECT_DOUBLE_EQ(EvaluateRealParameter("5/2", "/data/a.c3d", log), 2.5);
  // An empty text also yields 0, so only the log tells it apart from a real zero.
  EXPECT_EQ(EvaluateIntParameter("", "/data/a.c3d", log), 0);
  EXPECT_TRUE(Logged("\t\tError! Processing aborted because Command Parameter  was empty"));

  CRow target("/data/a.c3d", "LHEE", "", SignalTypes::TARGET, 0);
  EXPECT_EQ(EvaluateComponentParameter("R", &target, log), 3);
  EXPECT_EQ(EvaluateComponentParameter("5", &target, log), -1);
  EXPECT_TRUE(Logged("\tWarning! Component 5 could not be found."));
  CRow analog("/data/a.c3d", "EMG", "", SignalTypes::ANALOG, 0);
  // Which components exist depends on the signal type: an analog row has no y, so the answer is
  // -1.
  EXPECT_EQ(EvaluateComponentParameter("y", &analog, log), -1);
  EXPECT_EQ(EvaluateComponentParameter("", nullptr, log), 0);
}

TEST_F(ParameterEvaluationTest, SamplesOfComponentsBetweenTwoTimes) {
  CRow target("/data/a.c3d", "LHEE", "", SignalTypes::TARGET, 0);
  for (int frame = 1; frame <= 3; ++frame) {
    // Each value spells out its place, frame times ten plus component: 23 is frame 2, component 3.
    for (int c = 0; c < 5; ++c) target.SetValue(frame, c, static_cast<float>(frame * 10 + c));
  }
  std::vector<std::vector<float>> samples;
  // At 10 frames per second 0.1 s and 0.2 s are frames 2 and 3, both included. The result follows
  // the order of the request, and component 4 keeps an empty place, so positions still match.
  EXPECT_TRUE(ExtractComponentSamples(samples, target, {3, 4, 0}, 0.1f, 0.2f));
  EXPECT_EQ(samples, (std::vector<std::vector<float>>{{23.0f, 33.0f}, {}, {20.0f, 30.0f}}));
  // With nothing but component 4 requested no samples remain, and the call fails.
  EXPECT_FALSE(ExtractComponentSamples(samples, target, {4}, 0.0f, 0.2f));
  EXPECT_FALSE(ExtractComponentSamples(samples, target, {0}, 0.2f, 0.0f));

  std::unique_ptr<CRow> signal;
  // A plain number is returned as the value and creates no row; an expression returns 0 and
  // delivers its result in the row instead.
  EXPECT_EQ(EvaluateSignalParameter("12", "/data/a.c3d", signal), 12);
  EXPECT_EQ(signal, nullptr);
  EXPECT_EQ(EvaluateSignalParameter("2*3", "/data/a.c3d", signal), 0);
  ASSERT_NE(signal, nullptr);
  EXPECT_EQ(signal->signalName, "XXXXX");
  EXPECT_EQ(signal->samples, std::vector<float>{6.0f});
}

// Every sequence-bounded part of the program finds its instances through the one event-sequence
// search: the 3D-to-1D commands' ranges, the pipeline's event frame ranges, the motion files'
// sequence times and the windows of the window statistics.
#include <gtest/gtest.h>

#include "commands/event_creation/event_sequences.h"
#include "commands/event_fixture.h"
#include "data/row_statistics.h"
#include "pipeline/parameter_evaluation.h"
#include "pipeline/signal_3d_to_1d.h"

namespace {

using Ranges = std::vector<std::pair<float, float>>;

// Records the frame ranges the 3D-to-1D base hands it.
class CRangeRecorder : public CCommandSignal3Dto1DBase {
 public:
  CRangeRecorder() { SetNames({"Test_Range_Recorder"}); }
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CRangeRecorder>(); }
  bool ComputeFromPoints(const std::vector<FramePoint>& points, std::vector<float>& values) override {
    sizes.push_back(points.size());
    values.assign(points.size(), 1.0f);
    return true;
  }
  std::vector<size_t> sizes;
};

class OneSearchTest : public EventTest {
 protected:
  OneSearchTest() {
    file = AddFile(kWalkTrial, 300, 100.0f);
    AddLabel(kWalkTrial, "RHS", {0.5f, 1.5f, 2.5f});
    AddLabel(kWalkTrial, "LHS", {1.0f, 2.0f});
    std::vector<float> marker;
    for (int32_t f = 1; f <= 300; ++f) marker.insert(marker.end(), {1.0f, 1.0f, 1.0f, 0.0f, 0.0f});
    heel = AddSignal(kWalkTrial, "RHEE", SignalTypes::TARGET, marker);
  }
  ZIdCapDataFile* file = nullptr;
  CRow* heel = nullptr;
};

}  // namespace

TEST_F(OneSearchTest, EveryUserFindsTheSameInstances) {
  const Ranges expected = {{0.5f, 1.5f}, {1.5f, 2.5f}};
  EXPECT_EQ(FindAllEventSequenceRanges({"RHS", "RHS"}, kWalkTrial, {}), expected);

  Ranges fromFile;
  float start = -1.0f, end = -1.0f;
  while (file->FindEventSequenceTimes(start, end, {"RHS", "RHS"}, {}, -1.0f)) fromFile.emplace_back(start, end);
  EXPECT_EQ(fromFile, expected);

  EventRangeRequest request;
  request.FileName = kWalkTrial;
  request.Sequence = {"RHS", "RHS"};
  std::vector<float> starts, ends;
  request.EndTimes = &ends;
  ASSERT_TRUE(ComputeEventFrameRanges(request, log, starts));
  Ranges fromPipeline;
  for (size_t i = 0; i < starts.size(); ++i) fromPipeline.emplace_back(starts[i], ends[i]);
  EXPECT_EQ(fromPipeline, expected);

  CRangeRecorder recorder;
  for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"SIGNAL_TYPES", "TARGET"}, {"SIGNAL_NAMES", "RHEE"}, {"RESULT_NAMES", "R"}, {"EVENT_SEQUENCE", "RHS+RHS"}})
    recorder.SetValue(name, value);
  recorder.Execute(log, false);
  EXPECT_EQ(recorder.sizes, (std::vector<size_t>{101, 101}));  // frames 51 … 151 and 151 … 251

  CRow sums;
  ComputeWindowSum("RHS", "RHS", sums, *heel);
  EXPECT_EQ(sums.samples, std::vector<float>(6, 101.0f));  // x, y and z of each of the two windows

  // An exclusion reaches every user alike.
  request.Exclusions = {"LHS"};
  ASSERT_TRUE(ComputeEventFrameRanges(request, log, starts));
  EXPECT_TRUE(starts.empty());
  start = end = -1.0f;
  EXPECT_FALSE(file->FindEventSequenceTimes(start, end, {"RHS", "RHS"}, {"LHS"}, -1.0f));
}

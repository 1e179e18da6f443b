// The per-frame cost of a biofeedback processing pipeline in the real-time engine: two live
// expressions and a planar angle over synthetic markers, two threshold events, the gait events,
// and four metrics over the events (cycle time, value at event, mean and displacement per
// cycle), with a window of 300 frames at 100 Hz. The walk repeats a one-second cycle. The second
// benchmark adds six biofeedback graphs (three line graphs, three bar charts) that the pass queues
// and the view's overlay list draws each frame, here into a sink that discards the calls.
// Goals: at least 1,000 frames a second for the pass and 200 with the six graphs (ten and two times a
// 100 Hz stream).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "data/motionfile/draw_sink.h"
#include "pipeline/command_catalogue.h"
#include "realtime/biofeedback_graph.h"
#include "realtime/realtime_engine.h"
#include "null_draw_sink.h"
#include "realtime/support/turn_taking_pipeline.h"
#include "support/live_targets.h"

namespace {

using bench::NullDrawSink;

TargetDataV2 Marker(const char* name, float x, float y, float z) { return LiveTarget(name, x, y, z); }

const char* const kPipeline =
    "Evaluate_Expression\n/EXPRESSION=TARGET::ORIGINAL::RHEE\n/RESULT_NAME=RHEE\n;\n"
    "Evaluate_Expression\n/EXPRESSION=TARGET::ORIGINAL::LHEE\n/RESULT_NAME=LHEE\n;\n"
    "Compute_Planar_Angle\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=RHIP+RKNE+RANK\n/RESULT_NAME=RKNEE\n"
    "/PROJECTION_PLANE=YZ\n;\n"
    "Event_Threshold\n/RESULT_EVENT_NAME=RUP\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=RHEE\n/SIGNAL_FOLDER=PROCESSED\n"
    "/SELECT_Z=TRUE\n/THRESHOLD=0.1\n/ON_ASCENT=TRUE\n/FRAME_WINDOW=4\n;\n"
    "Event_Threshold\n/RESULT_EVENT_NAME=LUP\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=LHEE\n/SIGNAL_FOLDER=PROCESSED\n"
    "/SELECT_Z=TRUE\n/THRESHOLD=0.1\n/ON_ASCENT=TRUE\n/FRAME_WINDOW=4\n;\n"
    "Automatic_Gait_Events\n/SELECT_Z=TRUE\n;\n"
    "Metric_Time_Between_Events\n/RESULT_METRIC_NAME=CYCLE\n/EVENT_SEQUENCE=RUP+RUP\n;\n"
    "Metric_Signal_Value_At_Event\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=RKNEE\n/SIGNAL_FOLDER=PROCESSED\n"
    "/EVENT_NAME=RUP\n/RESULT_METRIC_NAME=KNEE_AT_UP\n;\n"
    "Metric_Mean\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=RKNEE\n/SIGNAL_FOLDER=PROCESSED\n/EVENT_SEQUENCE=RUP+RUP\n"
    "/METRIC_NAME=KNEE_MEAN\n;\n"
    "Metric_Vector_Between_Events\n/START_SIGNAL_TYPE=DERIVED\n/START_SIGNAL_NAME=RHEE\n/START_SIGNAL_FOLDER=PROCESSED\n"
    "/END_SIGNAL_TYPE=DERIVED\n/END_SIGNAL_NAME=RHEE\n/END_SIGNAL_FOLDER=PROCESSED\n/EVENT_SEQUENCE=RUP+RUP\n"
    "/RESULT_METRIC_NAME=STRIDE\n;\n";

// Six graphs over the pipeline's signals and metrics: the knee angle and the two heel heights as
// line graphs, the knee angle, the knee at heel rise and the cycle time as bar charts.
std::string GraphCommands() {
  const char* const graphs[][3] = {
      {"RKNEE", "DERIVED", ""},
      {"RHEE", "DERIVED", "/SIGNAL_COMPONENT=Z\n"},
      {"LHEE", "DERIVED", "/SIGNAL_COMPONENT=Z\n"},
      {"RKNEE", "DERIVED", "/USE_BAR_CHART_FORMAT=TRUE\n/BAR_CHART_FRAMES_TO_GRAPH=20\n"},
      {"KNEE_AT_UP", "METRIC", "/USE_BAR_CHART_FORMAT=TRUE\n"},
      {"CYCLE", "METRIC", "/USE_BAR_CHART_FORMAT=TRUE\n"},
  };
  std::string text;
  for (const auto& graph : graphs) {
    text += std::string("Biofeedback_Graph\n/SIGNAL_NAME=") + graph[0] + "\n/SIGNAL_TYPE=" + graph[1] +
            "\n/SIGNAL_FOLDER=PROCESSED\n/HIGHLIGHT_MEAN=TRUE\n/HIGHLIGHT_STANDARD_DEVIATION=TRUE\n" + graph[2] + ";\n";
  }
  return text;
}

void RunPipelineFrames(benchmark::State& state, bool graphs) {
  CCommandCatalogue catalogue;
  kw::realtime::testing::RegisterLivePipelineCommands(catalogue);
  kw::realtime::CRealTimeEngine engine;
  engine.SetModel(nullptr);
  engine.cameraFrameRate = 100.0f;
  engine.processingPipeline.LoadScriptText(graphs ? kPipeline + GraphCommands() : std::string(kPipeline));
  for (auto* graph : kw::realtime::GraphCommandsOf(engine.processingPipeline)) graph->LoadGraphInfoFromParameters();
  NullDrawSink sink;
  int32_t frame = 0;
  for (auto _ : state) {
    ++frame;
    const float t = (frame - 1) / 100.0f;
    const float phase = 2.0f * 3.14159265f * t;
    engine.currentTargets.records = {
        Marker("RHIP", 0.1f, 1.2f * t, 0.9f), Marker("RKNE", 0.1f, 1.2f * t + 0.1f * std::sin(phase), 0.5f),
        Marker("RANK", 0.1f, 1.2f * t, 0.1f), Marker("RHEE", 0.1f, 1.2f * t, 0.1f + 0.05f * std::sin(phase)),
        Marker("LHEE", -0.1f, 1.2f * t, 0.1f + 0.05f * std::sin(phase + 3.14159265f))};
    engine.currentTargets.sorted = false;
    engine.NumberFrame(t);
    engine.ApplyFrame(nullptr);
    if (graphs) engine.DrawOverlays(sink);
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  if (graphs) {
    state.counters["primitives/frame"] = static_cast<double>(sink.begins) / static_cast<double>(state.iterations());
    state.counters["vertices/frame"] = static_cast<double>(sink.vertices) / static_cast<double>(state.iterations());
  }
}

void BM_BiofeedbackPipelineFrame(benchmark::State& state) { RunPipelineFrames(state, false); }
BENCHMARK(BM_BiofeedbackPipelineFrame)->Unit(benchmark::kMicrosecond);

// The same pass with six graphs drawn into the overlay list each frame.
void BM_BiofeedbackPipelineFrameWithSixGraphs(benchmark::State& state) { RunPipelineFrames(state, true); }
BENCHMARK(BM_BiofeedbackPipelineFrameWithSixGraphs)->Unit(benchmark::kMicrosecond);

}  // namespace

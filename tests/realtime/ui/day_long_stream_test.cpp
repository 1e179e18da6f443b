// A stream that has run for hours, through the program's sockets from the loopback server into the
// engine's processing pipeline at 1,000 frames a second: the threshold events of a marker that
// rises every 100 frames, the time between them and the marker's height at each, come out at the
// stream's own frames, once each, whether the connection is new, a day old or eleven days old, also
// across the moment the engine moves the origin of its live times or the server's 32-bit frame
// counter wraps, and whether the clock the frames
// come in by keeps time or falls behind, and frames go missing. That clock counts the frames the
// engine stepped, from the time of the case.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "commands/event_creation/event_creation_commands.h"
#include "commands/metric/metric_commands.h"
#include "commands/signal_math/signal_math_commands.h"
#include "core/text_catalogue.h"
#include "event_pump.h"
#include "pipeline/command_catalogue.h"
#include "data/row.h"
#include "realtime/biofeedback_graph.h"
#include "realtime/realtime_engine.h"
#include "realtime/streaming_client.h"
#include "realtime/support/stream_server.h"
#include "realtime/support/turn_taking_pipeline.h"
#include "stream_connect.h"
#include "realtime/ui/qt_stream_transport.h"
#include "support/recording_draw_sink.h"
#include "workspace/live_lock.h"

namespace kw::realtime::ui {
namespace {

constexpr double kDayRate = 1000.0;
constexpr int32_t kDayFrames = 1000;
constexpr float kDayNone = -999999.0f;

// Frame f: marker M at height 1 in the second half of every 100 frames, else 0 (it rises at frames
// 51, 151, ..., 951).
std::string RisingDocument(int32_t f) {
  TargetDataV2 record;
  record.SetName("M");
  record.x = static_cast<float>((f - 1) / 50 % 2);
  record.y = 0.0f;
  record.z = 0.0f;
  record.residual = 0.0f;
  return BuildLabDocument({record});
}

// At the end of a case, also one a failed check ends early: the client stops taking frames and
// the engine calls no handler before the locals their functions capture go out of scope.
struct StreamEnd {
  testing::LoopbackStreamServer& server;
  CStreamingClient& client;
  CRealTimeEngine& engine;
  ~StreamEnd() {
    server.StopReplay();
    client.Disconnect();
    engine.SetFrameAppliedHandler(nullptr);
    client.clock = nullptr;
  }
};

// A stream of the rising marker through the sockets into the engine's pipeline, and what came of
// it: the frames' times, the threshold events, the time between them and the marker's height at
// each.
struct RisingStream {
  const char* name;
  double start;  // seconds since the connection of the stream's first frame here
  // The clock the frames come in by falls behind by lag seconds from the lagFrom-th frame the
  // engine steps on, and stays behind (a machine that woke late and did not catch up); 0: none.
  int32_t lagFrom = 0;
  double lag = 0.0;
  // Frames the server numbered that never come (the first and how many; 0: none).
  int32_t missingFrom = 0;
  int32_t missing = 0;
  // The server's number of the first frame, on a 32-bit counter that wraps (written signed: past
  // 2^31 - 1 below 0).
  int64_t firstNumber = 1;
  bool signed32 = false;
};

// The server's number of frame f (from 1) of the case.
int64_t ServerNumber(const RisingStream& c, int32_t f) {
  int64_t number = (c.firstNumber + f - 1) % (int64_t{1} << 32);
  if (c.signed32 && number >= (int64_t{1} << 31)) number -= int64_t{1} << 32;
  return number;
}

void ExpectEventsAtTheStreamsFrames(const RisingStream& c) {
  SCOPED_TRACE(c.name);
  std::vector<std::string> datagrams;
  for (int32_t f = 1; f <= kDayFrames; ++f)
    if (f < c.missingFrom || f >= c.missingFrom + c.missing) datagrams.push_back(BuildFrameDatagram(RisingDocument(f), ServerNumber(c, f)));
  const int32_t frames = static_cast<int32_t>(datagrams.size());
  const double halfFrame = 0.5 / kDayRate;
  QtStreamTransport transport;
  CStreamingClient client(&transport);
  CRealTimeEngine engine;
  engine.SetClient(&client);
  engine.cameraFrameRate = static_cast<float>(kDayRate);
  engine.graphSettings.framesToGraph = 2 * kDayFrames;
  client.clock = [&engine, c] {
    const int64_t stepped = engine.FramesStepped();
    return c.start + static_cast<double>(stepped) / kDayRate + (c.lagFrom > 0 && stepped >= c.lagFrom ? c.lag : 0.0);
  };
  engine.processingPipeline.LoadScriptText(
      "Evaluate_Expression\n/EXPRESSION=TARGET::ORIGINAL::M::X\n/RESULT_NAME=MX\n;\n"
      "Event_Threshold\n/RESULT_EVENT_NAME=UP\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=MX\n/SIGNAL_FOLDER=PROCESSED\n"
      "/SELECT_X=TRUE\n/THRESHOLD=0.5\n/ON_ASCENT=TRUE\n/FRAME_WINDOW=4\n;\n"
      "Metric_Time_Between_Events\n/RESULT_METRIC_NAME=CYCLE\n/EVENT_SEQUENCE=UP+UP\n;\n"
      "Metric_Signal_Value_At_Event\n/RESULT_METRIC_NAME=AT_UP\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=MX\n"
      "/SIGNAL_FOLDER=PROCESSED\n/EVENT_NAME=UP\n/GENERATE_MEAN_AND_STDDEV=FALSE\n;\n");
  ASSERT_EQ(engine.processingPipeline.Commands.size(), 4u);

  testing::LoopbackStreamServer server;
  ASSERT_TRUE(testing::ConnectToServer(client, transport, server));
  std::atomic<int32_t> stepped{0};
  const StreamEnd end{server, client, engine};
  engine.SetFrameAppliedHandler([&stepped] { ++stepped; });
  server.StartReplay(datagrams, kDayRate);
  testing::PumpWhileProgressing([&] { return server.DatagramsSent() >= datagrams.size(); },
                                [&] { return static_cast<int64_t>(server.DatagramsSent()); });
  testing::PumpWhileProgressing([&] { return stepped >= frames; }, [&] { return int64_t{stepped}; });
  server.StopReplay();
  engine.SetFrameAppliedHandler(nullptr);
  const kw::workspace::LiveLockGuard live;
  ASSERT_EQ(stepped.load(), frames);
  ASSERT_EQ(client.FramesOutOfSequence() + client.FramesLost() + client.FramesNotTaken(), 0);

  // The stream's time of the newest frame, and where the live times count from.
  EXPECT_NEAR(engine.FrameTime(), c.start + (kDayFrames - 1) / kDayRate, 1e-9);
  const double origin = engine.FrameTime() - engine.RecentFrameTimes()[4];
  const CRow* label = engine.Table().FindSignal(kRealTimeFileName, "UP", SignalTypes::EVENT_LABEL, false, "");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->samples.size(), 10u);
  for (size_t k = 0; k < label->samples.size(); ++k)
    EXPECT_NEAR(origin + label->samples[k], c.start + (50.0 + 100.0 * static_cast<double>(k)) / kDayRate, halfFrame)
        << "event " << k;
  const CRow* cycle = engine.Table().FindSignal(kRealTimeFileName, "CYCLE", SignalTypes::METRIC, true, "");
  ASSERT_NE(cycle, nullptr);
  std::vector<float> cycles;
  for (const float v : cycle->samples)
    if (v != kDayNone) cycles.push_back(v);
  EXPECT_EQ(cycles.size(), 9u);
  for (const float v : cycles) EXPECT_NEAR(v, 0.1, halfFrame);
  // The marker's height at each event's frame, once an event.
  const CRow* at = engine.Table().FindSignal(kRealTimeFileName, "AT_UP", SignalTypes::METRIC, true, "");
  ASSERT_NE(at, nullptr);
  std::vector<float> heights;
  for (const float v : at->samples)
    if (v != kDayNone) heights.push_back(v);
  EXPECT_EQ(heights, std::vector<float>(10, 1.0f));
  client.Disconnect();
}

// The pipeline's commands in the catalogue (which the pipeline loads them from while it lives).
void RegisterRisingStreamCommands(CCommandCatalogue& catalogue) {
  CreateTextCatalogue();
  kw::commands::AddSignalMathCommandFactories();
  kw::events::AddEventCreationCommandFactories();
  kw::commands::AddMetricCommandFactories();
  RegisterAllCommands(catalogue);
}

TEST(DayLongStream, EventsAndTheirSpacingKeepTheFramesOfALongStream) {
  CCommandCatalogue catalogue;
  RegisterRisingStreamCommands(catalogue);
  const RisingStream cases[] = {
      {"a new connection", 0.0},
      // (the engine moves its origin 2^20 frames on: here at the 577th frame)
      {"across the origin's move", 1048.0},
      {"a day on", 86400.0},
      {"eleven days on", 1.0e6},
      // (the counter wraps at the 501st frame)
      {"a 32-bit counter wrapping 49.7 days on", 4294967.0, 0, 0.0, 0, 0, (int64_t{1} << 32) - 500},
      {"a signed 32-bit counter past 2^31 - 1, 24.9 days on", 2147483.0, 0, 0.0, 0, 0, (int64_t{1} << 31) - 500, true},
  };
  for (const RisingStream& c : cases) ExpectEventsAtTheStreamsFrames(c);
}

// A frame's time is its place in the stream: neither a clock that falls behind (the engine woke
// late on a busy machine and took the frames when it could) nor frames that never came move the
// times of the frames after them, their events or the time between those.
TEST(DayLongStream, FrameTimesAreTheStreamsWhenTheEngineWakesLateOrFramesGoMissing) {
  CCommandCatalogue catalogue;
  RegisterRisingStreamCommands(catalogue);
  const RisingStream cases[] = {
      {"the clock 4 ms behind from the 200th frame", 0.0, 200, 0.004},
      {"the clock 0.6 ms behind from the 120th frame", 0.0, 120, 0.0006},
      {"frames 300 to 304 never come", 0.0, 0, 0.0, 300, 5},
      {"a day on, 6.3 ms behind from the 650th frame, frames 420 to 426 never come", 86400.0, 650, 0.0063, 420, 7},
  };
  for (const RisingStream& c : cases) ExpectEventsAtTheStreamsFrames(c);
}

// What the stream keeps that could grow with its frames: every live row's samples and history
// entries, the engine's lines, the client's notifications, the captured frames and the graphs'
// values.
std::map<std::string, size_t> KeptSizes(CRealTimeEngine& engine, const CStreamingClient& client) {
  std::map<std::string, size_t> sizes;
  int32_t entry = 0;
  if (engine.Table().FindFileEntry(kRealTimeFileName, entry))
    for (const SignalType type : {SignalTypes::DERIVED, SignalTypes::METRIC, SignalTypes::EVENT_LABEL})
      for (int32_t k = 0;; ++k) {
        const CRow* row = engine.Table().GetSignalAt(entry, type, k);
        if (row == nullptr) break;
        sizes[row->signalName + " samples"] = row->samples.size();
        sizes[row->signalName + " history"] = row->history.size();
      }
  sizes["reported lines"] = engine.reportedLines.size();
  sizes["notifications"] = client.notifications.size();
  sizes["captured frames"] = engine.capture.FrameCount();
  sizes["row cursors"] = engine.RowCursorsKept();
  for (CCommandBiofeedbackGraph* graph : GraphCommandsOf(engine.processingPipeline))
    sizes["graph values"] += graph->Graph.history.size();
  return sizes;
}

// A biofeedback pipeline whose commands take turns at rows (the mean and the maximum of each
// cycle into one metric, the marker's height at its rises and at its falls into another) with a bar
// graph of the first, drawn every frame as the live scene draws it. What the stream keeps after
// 2,000 frames is what it keeps after 1,000; each command stands once in a row's history, counting
// its passes.
TEST(DayLongStream, WhatTheStreamKeepsStaysTheSameOverTwiceTheFrames) {
  CCommandCatalogue catalogue;
  testing::RegisterLivePipelineCommands(catalogue);
  constexpr int32_t kFrames = 1000;
  std::vector<std::string> datagrams;
  for (int32_t f = 1; f <= 2 * kFrames; ++f) datagrams.push_back(BuildFrameDatagram(RisingDocument(f), f));
  QtStreamTransport transport;
  CStreamingClient client(&transport);
  CRealTimeEngine engine;
  engine.SetClient(&client);
  engine.cameraFrameRate = static_cast<float>(kDayRate);
  engine.graphSettings.framesToGraph = 200;
  client.clock = [&engine] { return static_cast<double>(engine.FramesStepped()) / kDayRate; };
  engine.processingPipeline.LoadScriptText(testing::TurnTakingPipeline());
  ASSERT_EQ(engine.processingPipeline.Commands.size(), 8u);
  for (CCommandBiofeedbackGraph* graph : GraphCommandsOf(engine.processingPipeline)) graph->LoadGraphInfoFromParameters();

  testing::LoopbackStreamServer server;
  ASSERT_TRUE(testing::ConnectToServer(client, transport, server));
  RecordingDrawSink sink;
  std::atomic<int32_t> stepped{0};
  std::map<std::string, size_t> once;
  std::vector<CProcessingStep> firstHistory;
  const auto metricHistory = [&engine](const char* name) {
    const CRow* row = engine.Table().FindSignal(kRealTimeFileName, name, SignalTypes::METRIC, true, "");
    return row != nullptr ? row->history : std::vector<CProcessingStep>{};
  };
  const StreamEnd end{server, client, engine};
  // (on the frame socket's thread, under the live data lock, right after the frame)
  engine.SetFrameAppliedHandler([&] {
    sink.Reset();
    engine.DrawOverlays(sink);
    if (++stepped != kFrames) return;
    once = KeptSizes(engine, client);
    firstHistory = metricHistory("CYCLE_X");
  });
  server.StartReplay(datagrams, kDayRate);
  testing::PumpWhileProgressing([&] { return server.DatagramsSent() >= datagrams.size(); },
                                [&] { return static_cast<int64_t>(server.DatagramsSent()); });
  testing::PumpWhileProgressing([&] { return stepped >= 2 * kFrames; }, [&] { return int64_t{stepped}; });
  server.StopReplay();
  engine.SetFrameAppliedHandler(nullptr);
  const kw::workspace::LiveLockGuard live;
  ASSERT_EQ(stepped.load(), 2 * kFrames) << client.CountsText();
  ASSERT_EQ(client.FramesOutOfSequence() + client.FramesLost() + client.FramesNotTaken(), 0);
  EXPECT_EQ(KeptSizes(engine, client), once);
  EXPECT_EQ(once.at("CYCLE_X history"), 2u);
  EXPECT_EQ(once.at("AT_EVENT history"), 2u);
  EXPECT_GT(once.at("graph values"), 0u);

  // The history still says what was done to the row, in the order the commands came to it, and
  // how often: every pass of each once the row's first cycle completed.
  const std::vector<CProcessingStep> history = metricHistory("CYCLE_X");
  ASSERT_EQ(history.size(), 2u);
  ASSERT_EQ(firstHistory.size(), 2u);
  EXPECT_EQ(history[0].name, "Metric_Mean");
  EXPECT_EQ(history[1].name, "Metric_Maximum");
  for (size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(history[k].runs - firstHistory[k].runs, kFrames) << history[k].name;
    EXPECT_NE(history[k].scriptText.find("/METRIC_NAME=CYCLE_X"), std::string::npos);
  }
  EXPECT_EQ(ProcessingHistoryText(history), history[0].scriptText + "\n" + history[1].scriptText + "\n");
  // One run at the row for each of the 20 rises (frames 51, 151, ..., 1951) and 19 falls (101,
  // ..., 1901) of 2,000 frames.
  const std::vector<CProcessingStep> atEvents = metricHistory("AT_EVENT");
  ASSERT_EQ(atEvents.size(), 2u);
  EXPECT_EQ(atEvents[0].runs, 20);
  EXPECT_EQ(atEvents[1].runs, 19);
  client.Disconnect();
}

}  // namespace
}  // namespace kw::realtime::ui

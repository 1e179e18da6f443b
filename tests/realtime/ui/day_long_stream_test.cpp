// A stream that has run for hours, through the program's sockets from the loopback server into the
// engine's processing pipeline at 1,000 frames a second: the threshold events of a marker that
// rises every 100 frames, the time between them and the marker's height at each, come out at the
// stream's own frames, once each, whether
// the connection is new, a day old or eleven days old, also across the moment the engine moves the
// origin of its live times. The frames are stamped with their place in the stream (as a loaded
// machine would not stamp them on time), starting at the time of the case.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "commands/event_creation/event_creation_commands.h"
#include "commands/metric/metric_commands.h"
#include "commands/signal_math/signal_math_commands.h"
#include "core/text_catalogue.h"
#include "event_pump.h"
#include "pipeline/command_catalogue.h"
#include "realtime/realtime_engine.h"
#include "realtime/streaming_client.h"
#include "realtime/support/stream_server.h"
#include "stream_connect.h"
#include "realtime/ui/qt_stream_transport.h"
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

TEST(DayLongStream, EventsAndTheirSpacingKeepTheFramesOfALongStream) {
  CreateTextCatalogue();
  kw::commands::AddSignalMathCommandFactories();
  kw::events::AddEventCreationCommandFactories();
  kw::commands::AddMetricCommandFactories();
  CCommandCatalogue catalogue;
  RegisterAllCommands(catalogue);
  std::vector<std::string> datagrams;
  for (int32_t f = 1; f <= kDayFrames; ++f) datagrams.push_back(BuildFrameDatagram(RisingDocument(f), f));
  const double halfFrame = 0.5 / kDayRate;
  struct Case {
    const char* name;
    double start;  // seconds since the connection of the stream's first frame here
  };
  const Case cases[] = {
      {"a new connection", 0.0},
      // (the engine moves its origin 2^20 frames on: here at the 577th frame)
      {"across the origin's move", 1048.0},
      {"a day on", 86400.0},
      {"eleven days on", 1.0e6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QtStreamTransport transport;
    CStreamingClient client(&transport);
    CRealTimeEngine engine;
    engine.SetClient(&client);
    engine.cameraFrameRate = static_cast<float>(kDayRate);
    engine.graphSettings.framesToGraph = 2 * kDayFrames;
    client.clock = [&engine, start = c.start] { return start + static_cast<double>(engine.FramesStepped()) / kDayRate; };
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
    int32_t stepped = 0;
    engine.SetFrameAppliedHandler([&stepped] { ++stepped; });
    server.StartReplay(datagrams, kDayRate);
    testing::PumpUntil([&] { return server.DatagramsSent() >= datagrams.size(); }, 20000);
    testing::PumpUntil([&] { return stepped >= kDayFrames; }, 10000);
    server.StopReplay();
    engine.SetFrameAppliedHandler(nullptr);
    const kw::workspace::LiveLockGuard live;
    ASSERT_EQ(stepped, kDayFrames);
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
}

}  // namespace
}  // namespace kw::realtime::ui

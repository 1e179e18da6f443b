// The sample26 walk streamed through the loopback server at a quarter of its rate into the engine's
// processing pipeline: the right heel's threshold events and the cycle times between them come
// out live as the trial's own crossings give them, and a disconnect in the middle of a stride
// leaves the live rows as they were and the engine idle until the next connection.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "commands/event_creation/event_creation_commands.h"
#include "commands/metric/metric_commands.h"
#include "commands/signal_math/signal_math_commands.h"
#include "event_pump.h"
#include "pipeline/command_catalogue.h"
#include "realtime/realtime_engine.h"
#include "realtime/streaming_client.h"
#include "realtime/support/stream_server.h"
#include "realtime/support/walk_markers.h"
#include "realtime/ui/qt_stream_transport.h"
#include "road/road_fixture.h"
#include "road/road_model.h"

namespace kw::realtime::ui {
namespace {

constexpr float kNoValue = -999999.0f;
// Streamed frames take their times from their arrival: on a loaded machine the spacing of two
// live events moves by a few frames of the trial's rate.
constexpr float kJitter = 0.025f;

// The walk is streamed at a quarter of its rate, every fourth frame, so that the engine of a
// test build keeps up with it on a loaded machine.
constexpr int32_t kEvery = 4;

// The streamed frames (1-based, every kEvery-th of the walk) at which the right heel's height first
// reaches b from below.
std::vector<int32_t> RisingFrames(const CRow& heel, float b) {
  std::vector<int32_t> frames;
  float prev = kNoValue;
  for (int32_t f = 1, streamed = 1; f <= heel.GetFrameCount(); f += kEvery, ++streamed) {
    const float z = heel.GetValue(f, 2);
    if (z == kNoValue) continue;
    if (prev != kNoValue && prev < b && b <= z) frames.push_back(streamed);
    prev = z;
  }
  return frames;
}

TEST(StreamProcessingRoad, EventsAndMetricsOfTheStreamedWalkSurviveADisconnect) {
  if (!road::fs::exists(road::StandingPath()) || !road::fs::exists(road::WalkingPath()))
    GTEST_SKIP() << "no sample26 trials under " << road::SampleFolder();
  road::RoadWorkspace w;
  LinkModel_Hybrid* model = road::CalibrateOnTheWalk(w);
  ASSERT_NE(model, nullptr);
  ZIdCapDataFile* walking = w.Walking();
  ASSERT_NE(walking, nullptr);
  g_pWorkspaceFileList->SetActiveFile(walking);
  kw::commands::AddSignalMathCommandFactories();
  kw::events::AddEventCreationCommandFactories();
  kw::commands::AddMetricCommandFactories();
  CCommandCatalogue catalogue;
  RegisterAllCommands(catalogue);

  const CRow* heel = g_pDataTable->FindSignal(walking->GetFileName(), "R_HEEL", SignalTypes::TARGET, false, "");
  ASSERT_NE(heel, nullptr);
  float low = 1e9f, high = -1e9f;
  for (int32_t f = 1; f <= heel->GetFrameCount(); ++f)
    if (const float z = heel->GetValue(f, 2); z != kNoValue) low = std::min(low, z), high = std::max(high, z);
  const float threshold = 0.5f * (low + high);
  const std::vector<int32_t> rising = RisingFrames(*heel, threshold);
  ASSERT_GE(rising.size(), 2u);

  QtStreamTransport transport;
  CStreamingClient client(&transport);
  CRealTimeEngine engine;
  engine.SetClient(&client);
  const float rate = walking->GetPointRate() / kEvery;
  engine.cameraFrameRate = rate;
  engine.graphSettings.framesToGraph = walking->m_FrameCount + 200;
  engine.processingPipeline.LoadScriptText(
      "Evaluate_Expression\n/EXPRESSION=TARGET::ORIGINAL::R_HEEL::Z\n/RESULT_NAME=RHEEL_Z\n;\n"
      "Event_Threshold\n/RESULT_EVENT_NAME=RHEEL_UP\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=RHEEL_Z\n"
      "/SIGNAL_FOLDER=PROCESSED\n/SELECT_X=TRUE\n/THRESHOLD=" +
      std::to_string(threshold) +
      "\n/ON_ASCENT=TRUE\n/FRAME_WINDOW=4\n;\n"
      "Metric_Time_Between_Events\n/RESULT_METRIC_NAME=HEEL_CYCLE\n/EVENT_SEQUENCE=RHEEL_UP+RHEEL_UP\n;\n");
  ASSERT_EQ(engine.processingPipeline.Commands.size(), 3u);

  testing::LoopbackStreamServer server;
  ASSERT_TRUE(server.Listening());
  client.tcpPort = server.Port();
  ASSERT_TRUE(client.Connect("127.0.0.1", kServerPipelineScript));
  ASSERT_TRUE(testing::PumpUntil([&] { return server.Received().size() >= 3 && transport.UdpOpen(); }));

  // The walk up to the middle of the stride after the second rise, at the trial's rate.
  const int32_t streamedFrames = (walking->m_FrameCount - 1) / kEvery + 1;
  const int32_t stop = std::min(streamedFrames, rising[1] + (rising.size() > 2 ? (rising[2] - rising[1]) / 2 : 3));
  std::vector<std::string> datagrams;
  for (int32_t frame = 1; frame <= stop; ++frame)
    datagrams.push_back(
        BuildFrameDatagram(BuildLabDocument(testing::MarkersAt(*walking, 1 + (frame - 1) * kEvery)), frame));
  server.StartReplay(datagrams, rate);
  // Each frame is applied as it arrives, as the live scene has it.
  int32_t stepped = 0;
  engine.SetFrameAppliedHandler([&stepped] { ++stepped; });
  QElapsedTimer timer;
  timer.start();
  const int limitMs = static_cast<int>(2000 + 3000.0 * stop / rate);
  while (server.DatagramsSent() < datagrams.size() && timer.elapsed() < limitMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  // The last datagrams.
  testing::PumpUntil([&] { return stepped >= static_cast<int32_t>(datagrams.size()); }, 500);
  server.StopReplay();
  engine.SetFrameAppliedHandler(nullptr);
  ASSERT_GT(stepped, stop * 9 / 10) << "frames stepped of " << stop;

  // The rises the stream reached, one live event each, their spacing the trial's within the arrival jitter.
  const CRow* label = engine.Table().FindSignal(kRealTimeFileName, "RHEEL_UP", SignalTypes::EVENT_LABEL, false, "");
  ASSERT_NE(label, nullptr);
  ASSERT_EQ(label->samples.size(), 2u);
  const float spacing = static_cast<float>(rising[1] - rising[0]) / rate;
  EXPECT_NEAR(label->samples[1] - label->samples[0], spacing, kJitter);
  const CRow* cycle = engine.Table().FindSignal(kRealTimeFileName, "HEEL_CYCLE", SignalTypes::METRIC, true, "");
  ASSERT_NE(cycle, nullptr);
  ASSERT_FALSE(cycle->samples.empty());
  EXPECT_NEAR(cycle->samples.back(), spacing, kJitter);

  // Disconnected mid-stride: the live rows stay, and no frame comes.
  client.Disconnect();
  EXPECT_FALSE(client.IsConnected());
  EXPECT_FALSE(engine.StepFrame());
  EXPECT_EQ(label->samples.size(), 2u);
  EXPECT_NEAR(cycle->samples.back(), spacing, kJitter);
}

}  // namespace
}  // namespace kw::realtime::ui

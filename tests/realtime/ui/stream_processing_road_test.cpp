// The sample26 walk streamed through the loopback server at a quarter of its rate into the engine's
// processing pipeline: the right heel's threshold events and the cycle times between them come
// out live at the trial's own crossings, every frame applied in its turn, and a disconnect in the
// middle of a stride leaves the live rows as they were and the engine idle until the next
// connection. The frames are stamped with their place in the stream rather than their arrival, so
// that a starved test process (a loaded machine) gives the times a punctual stream gives.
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
#include "stream_connect.h"
#include "realtime/support/walk_markers.h"
#include "realtime/ui/qt_stream_transport.h"
#include "road/road_fixture.h"
#include "road/road_model.h"

namespace kw::realtime::ui {
namespace {

constexpr float kNoValue = -999999.0f;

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
  // Frame k of the stream is stamped (k - 1) / rate as it is taken.
  client.clock = [&engine, rate] { return static_cast<double>(engine.FramesStepped()) / rate; };
  const float halfFrame = 0.5f / rate;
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
  ASSERT_TRUE(testing::ConnectToServer(client, transport, server));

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
  // The last datagrams (a starved process may still be taking them).
  testing::PumpWhileProgressing([&] { return stepped >= static_cast<int32_t>(datagrams.size()); },
                                [&] { return int64_t{stepped}; });
  server.StopReplay();
  engine.SetFrameAppliedHandler(nullptr);
  ASSERT_EQ(stepped, static_cast<int32_t>(datagrams.size())) << "frames stepped of " << datagrams.size();

  // The rises the stream reached, one live event each at its frame's time, their spacing the trial's.
  const CRow* label = engine.Table().FindSignal(kRealTimeFileName, "RHEEL_UP", SignalTypes::EVENT_LABEL, false, "");
  ASSERT_NE(label, nullptr);
  ASSERT_EQ(label->samples.size(), 2u);
  EXPECT_NEAR(label->samples[0], static_cast<float>(rising[0] - 1) / rate, halfFrame);
  EXPECT_NEAR(label->samples[1], static_cast<float>(rising[1] - 1) / rate, halfFrame);
  const float spacing = static_cast<float>(rising[1] - rising[0]) / rate;
  const CRow* cycle = engine.Table().FindSignal(kRealTimeFileName, "HEEL_CYCLE", SignalTypes::METRIC, true, "");
  ASSERT_NE(cycle, nullptr);
  ASSERT_FALSE(cycle->samples.empty());
  EXPECT_NEAR(cycle->samples.back(), spacing, halfFrame);

  // Disconnected mid-stride: the live rows stay, and no frame comes.
  client.Disconnect();
  EXPECT_FALSE(client.IsConnected());
  EXPECT_FALSE(engine.StepFrame());
  EXPECT_EQ(label->samples.size(), 2u);
  EXPECT_NEAR(cycle->samples.back(), spacing, halfFrame);
}

}  // namespace
}  // namespace kw::realtime::ui

// The stream through the program's sockets from the loopback server into the engine, each frame
// applied as it arrives (as the live scene has it): datagrams that hold no frame are dropped and
// never applied, a pause of the stream stays in a trial captured from it, and a new connection
// starts without the last stream's lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <span>
#include <string>
#include <vector>

#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "event_pump.h"
#include "realtime/realtime_engine.h"
#include "realtime/stream_protocol.h"
#include "realtime/streaming_client.h"
#include "realtime/support/stream_server.h"
#include "realtime/ui/qt_stream_transport.h"
#include "workspace/live_lock.h"

namespace kw::realtime::ui {
namespace {

using testing::LoopbackStreamServer;
using testing::PumpUntil;

constexpr float kNotCaptured = -999999.0f;

// Frame f of the stream: marker M at x = f.
std::string FrameDocument(int32_t f) {
  TargetDataV2 record;
  record.SetName("M");
  record.x = static_cast<float>(f);
  record.y = 0.5f;
  record.z = 1.0f;
  record.residual = 0.0f;
  return BuildLabDocument({record});
}

// A frame datagram as a server writes one without frame numbers.
std::string UnnumberedDatagram(const std::string& document) {
  const std::string numbered = BuildFrameDatagram(document, 0);
  const std::string attribute = " frameno=\"0\"";
  std::string datagram = numbered;
  datagram.erase(datagram.find(attribute), attribute.size());
  return datagram;
}

class StreamCaptureTest : public ::testing::Test {
 protected:
  StreamCaptureTest() : client(&transport) {
    engine.SetClient(&client);
    engine.SetFrameAppliedHandler([this] { ++applied; });
    engine.cameraFrameRate = 100.0f;
  }
  ~StreamCaptureTest() override {
    client.Disconnect();
    engine.SetFrameAppliedHandler(nullptr);
  }
  // A new connection, the live data started anew as the server window has it.
  bool Connect(LoopbackStreamServer& server) {
    engine.Reset();
    client.tcpPort = server.Port();
    return client.Connect("127.0.0.1", kServerPipelineScript) &&
           PumpUntil([&] { return server.Received().size() >= 3 && transport.UdpOpen(); });
  }
  int64_t Applied() {
    const kw::workspace::LiveLockGuard live;
    return applied;
  }
  // The datagrams at the rate; true when the server sent them all (the last ones given time to
  // be applied).
  bool Replay(LoopbackStreamServer& server, const std::vector<std::string>& datagrams, double rate) {
    const size_t before = server.DatagramsSent();
    server.StartReplay(datagrams, rate);
    const bool sent = PumpUntil([&] { return server.DatagramsSent() - before >= datagrams.size(); },
                                static_cast<int>(5000 + 2000 * datagrams.size() / rate));
    PumpUntil([] { return false; }, 150);
    server.StopReplay();
    return sent;
  }
  // The static trial captured from the stream, as the model wizard captures it, read back.
  struct Trial {
    int32_t frames = 0;
    std::vector<float> x;  // M's x per frame
    std::vector<std::string> warnings;
  };
  Trial Captured() {
    std::string bytes, error;
    std::vector<std::string> warnings;
    {
      const kw::workspace::LiveLockGuard live;
      EXPECT_TRUE(engine.capture.TrialBytes(engine.FrameRate(), engine.forcePlatforms.captureUnitsPerMetre, bytes,
                                            error, &warnings))
          << error;
    }
    Trial trial;
    trial.warnings = warnings;
    CDataTable table;
    C3DFile file(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), &table,
                 "live.c3d");
    EXPECT_TRUE(file.ReadSucceeded()) << file.GetReadError();
    trial.frames = file.m_FrameCount;
    const CRow* m = table.FindSignal("live.c3d", "M", SignalTypes::TARGET, false, "");
    EXPECT_NE(m, nullptr);
    for (int32_t f = 1; m != nullptr && f <= trial.frames; ++f) trial.x.push_back(m->GetValue(f, 0));
    return trial;
  }

  QtStreamTransport transport;
  CStreamingClient client;
  CRealTimeEngine engine;
  int64_t applied = 0;
};

// 300 datagrams, one in four of which holds no frame: the 225 frames are applied once each, the
// others never, and a trial captured from the stream has a missing sample where each was.
TEST_F(StreamCaptureTest, DatagramsWithoutAFrameAreDroppedNeverApplied) {
  LoopbackStreamServer server;
  ASSERT_TRUE(server.Listening());
  ASSERT_TRUE(Connect(server));
  const std::string whole = FrameDocument(7);
  const std::vector<std::string> malformed = {
      "this is not a lab document",                                 // decodes to no document
      whole.substr(0, whole.find("<t v=\"TARGET\"")),                  // cut before its marker group
      "<lab><cmdt><o><t v=\"ANALOG\"><a><c v=\"FZ\"><d d=\"1\" /></c></a></t></o></cmdt></lab>",  // no TARGET group
      "",                                                              // an empty payload
  };
  std::vector<std::string> datagrams;
  for (int32_t f = 1; f <= 300; ++f)
    datagrams.push_back(BuildFrameDatagram(f % 4 == 2 ? malformed[static_cast<size_t>(f / 4) % 4] : FrameDocument(f), f));
  ASSERT_TRUE(Replay(server, datagrams, 200.0));
  EXPECT_EQ(Applied(), 225);
  {
    const kw::workspace::LiveLockGuard live;
    EXPECT_EQ(engine.frameSequence, 225);
    EXPECT_EQ(client.FramesDropped(), 75);
    EXPECT_EQ(client.FramesArrived(), 300);
  }
  // Said once.
  EXPECT_EQ(client.notifications, std::vector<std::string>{kDroppedDatagramText});
  const Trial trial = Captured();
  // The newest 250 frame numbers, 51 to 300.
  ASSERT_EQ(trial.frames, 250);
  ASSERT_EQ(trial.x.size(), 250u);
  for (int32_t f = 51; f <= 300; ++f)
    EXPECT_EQ(trial.x[static_cast<size_t>(f - 51)], f % 4 == 2 ? kNotCaptured : static_cast<float>(f)) << "frame " << f;
}

// Frames at 100 a second with a pause of 1.01 s (101 frame periods) between frames 50 and 151:
// the trial keeps the pause as 100 missing samples, and frame 151 stays 1.5 s after frame 1.
TEST_F(StreamCaptureTest, APauseOfTheStreamStaysInTheCapturedTrial) {
  LoopbackStreamServer server;
  ASSERT_TRUE(server.Listening());
  ASSERT_TRUE(Connect(server));
  std::vector<std::string> before, after;
  for (int32_t f = 1; f <= 50; ++f) before.push_back(BuildFrameDatagram(FrameDocument(f), f));
  for (int32_t f = 151; f <= 200; ++f) after.push_back(BuildFrameDatagram(FrameDocument(f), f));
  ASSERT_TRUE(Replay(server, before, 100.0));
  PumpUntil([] { return false; }, 850);  // the rest of the 1.01 s
  ASSERT_TRUE(Replay(server, after, 100.0));
  ASSERT_EQ(Applied(), 100);
  const Trial trial = Captured();
  ASSERT_EQ(trial.frames, 200);
  ASSERT_EQ(trial.x.size(), 200u);
  for (int32_t f = 1; f <= 200; ++f)
    EXPECT_EQ(trial.x[static_cast<size_t>(f - 1)], f <= 50 || f > 150 ? static_cast<float>(f) : kNotCaptured)
        << "frame " << f;
  EXPECT_TRUE(trial.warnings.empty());
}

// A stream without frame numbers cannot place the frames after a pause: they follow at once, and
// a warning says after which frame of the trial how much time was dropped.
TEST_F(StreamCaptureTest, APauseOfAStreamWithoutFrameNumbersIsSaidWhereTimeWasDropped) {
  LoopbackStreamServer server;
  ASSERT_TRUE(server.Listening());
  ASSERT_TRUE(Connect(server));
  std::vector<std::string> before, after;
  for (int32_t f = 1; f <= 50; ++f) before.push_back(UnnumberedDatagram(FrameDocument(f)));
  for (int32_t f = 151; f <= 200; ++f) after.push_back(UnnumberedDatagram(FrameDocument(f)));
  ASSERT_TRUE(Replay(server, before, 100.0));
  PumpUntil([] { return false; }, 850);
  ASSERT_TRUE(Replay(server, after, 100.0));
  ASSERT_EQ(Applied(), 100);
  const Trial trial = Captured();
  ASSERT_EQ(trial.frames, 100);
  EXPECT_EQ(trial.x[50], 151.0f);
  ASSERT_EQ(trial.warnings.size(), 1u);
  const std::string& warning = trial.warnings[0];
  std::smatch seconds;
  ASSERT_TRUE(std::regex_match(warning, seconds,
                               std::regex("Warning! The stream gave its frames no numbers, and none came for ([0-9.]+) s "
                                          "after frame 50 of the captured trial: that time is not in the trial, whose "
                                          "frames from 51 on come ([0-9.]+) s early\\.")))
      << warning;
  // The pause as the test made it (1 s, give or take the event loop's turns), less a frame period.
  EXPECT_NEAR(std::stod(seconds[1]), 1.0, 0.1);
  EXPECT_NEAR(std::stod(seconds[1]) - std::stod(seconds[2]), 0.01, 0.0051);
}

// The stream's rate replaced the camera's with a warning; a new connection shows nothing of it
// before its own stream gives a reason.
TEST_F(StreamCaptureTest, ANewConnectionDoesNotRepeatTheLastStreamsRateWarning) {
  engine.cameraFrameRate = 50.0f;
  {
    LoopbackStreamServer server;
    ASSERT_TRUE(server.Listening());
    ASSERT_TRUE(Connect(server));
    std::vector<std::string> datagrams;
    for (int32_t f = 1; f <= 240; ++f) datagrams.push_back(BuildFrameDatagram(FrameDocument(f), f));
    ASSERT_TRUE(Replay(server, datagrams, 240.0));
    const kw::workspace::LiveLockGuard live;
    EXPECT_EQ(engine.cameraFrameRate, 240.0f);
    EXPECT_EQ(engine.StatusText(),
              "Warning! The camera frame rate is 50 frames/s, but the stream runs at 240 frames/s: 240 is used.");
    client.Disconnect();
  }
  LoopbackStreamServer server;
  ASSERT_TRUE(server.Listening());
  ASSERT_TRUE(Connect(server));
  const int64_t before = Applied();
  std::vector<std::string> datagrams;
  for (int32_t f = 1; f <= 20; ++f) datagrams.push_back(BuildFrameDatagram(FrameDocument(f), f));
  ASSERT_TRUE(Replay(server, datagrams, 240.0));
  EXPECT_EQ(Applied() - before, 20);
  const kw::workspace::LiveLockGuard live;
  EXPECT_EQ(engine.StatusText(), "");
}

}  // namespace
}  // namespace kw::realtime::ui

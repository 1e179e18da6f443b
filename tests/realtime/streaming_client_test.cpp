// The streaming client over a transport without sockets: the conversation, the frame socket's
// port, the first pending frame, and every way a connection ends (each once, with a
// notification, the next Connect working).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "core/scratch_folder.h"
#include "core/settings.h"
#include "fake_transport.h"
#include "realtime/streaming_client.h"

namespace kw::realtime {
namespace {

using testing::FakeTransport;

std::string ConnectElement(const std::string& port) {
  return "<acquire3d from=\"server\"><connect broadcastport=\"" + port + "\" /></acquire3d>";
}

class StreamingClientTest : public ::testing::Test {
 protected:
  StreamingClientTest() : client(&transport) {
    client.tcpPort = 4321;
    client.connectionLost = [this] { ++lost; };
  }
  void Connect() { ASSERT_TRUE(client.Connect("127.0.0.1", kServerPipelineScript)); }
  FakeTransport transport;
  CStreamingClient client;
  int lost = 0;
};

TEST_F(StreamingClientTest, TheConversation) {
  Connect();
  EXPECT_EQ(transport.connects, std::vector<std::string>{"127.0.0.1:4321"});
  EXPECT_GT(transport.lastTimeout, 0);
  transport.DeliverMessage(ConnectElement("12100"));
  EXPECT_EQ(transport.udpOpens, std::vector<std::string>{"127.0.0.1:12100"});
  EXPECT_EQ(client.BroadcastPort(), 12100);
  transport.DeliverMessage("<acquire3d><systemsget /><systemsset /></acquire3d>");
  EXPECT_EQ(transport.SentMessages(),
            (std::vector<std::string>{ConnectMessageText(), SystemsAnswerText(), PipelineAnswerText(kServerPipelineScript)}));
  // The same port keeps its socket; another closes it first.
  transport.DeliverMessage(ConnectElement("12100"));
  EXPECT_EQ(transport.udpOpens.size(), 1u);
  transport.DeliverMessage(ConnectElement("12101"));
  EXPECT_EQ(transport.udpOpens.back(), "127.0.0.1:12101");
  EXPECT_EQ(transport.udpCloses, 1);
  EXPECT_EQ(client.notifications,
            std::vector<std::string>{
                "The streaming server names another frame port: its frames now arrive on UDP port 12101 (before: 12100)."});
}

TEST_F(StreamingClientTest, AMissingOrOutOfRangePortIsSaidOnce) {
  Connect();
  for (const char* port : {"", "0", "70000", "x"}) transport.DeliverMessage(ConnectElement(port));
  transport.DeliverMessage("<acquire3d><connect /></acquire3d>");
  EXPECT_EQ(client.notifications, std::vector<std::string>{kMissingPortText});
  EXPECT_TRUE(transport.udpOpens.empty());
  EXPECT_TRUE(client.IsConnected());
  // A frame socket that cannot be opened is said with the system's reason, and the connection
  // ends: no frame could come. The elements after it are not taken.
  transport.acceptUdp = false;
  transport.udpError = "Address already in use";
  std::string many = "<acquire3d>";
  for (int k = 0; k < 250; ++k) many += "<connect broadcastport=\"" + std::to_string(1000 + k) + "\" />";
  transport.DeliverMessage(many + "<systemsget /></acquire3d>");
  EXPECT_FALSE(client.IsConnected());
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(transport.udpOpens.size(), 1u);
  EXPECT_EQ(client.notifications,
            (std::vector<std::string>{kMissingPortText,
                                      "Error! Kestrova could not open the frame socket on UDP port 1000: Address already "
                                      "in use. No frame of the streaming server can arrive: the connection is closed."}));
  EXPECT_EQ(transport.SentMessages(), std::vector<std::string>{ConnectMessageText()});
}

TEST_F(StreamingClientTest, TheFirstPendingFrameWins) {
  std::vector<TargetDataV2> targets;
  transport.DeliverDatagram(BuildFrameDatagram(BuildLabDocument({testing::Target("A", 1, 2, 3)}), 1));
  EXPECT_FALSE(client.ParseLabFrame(targets));  // not connected: dropped
  Connect();
  transport.DeliverDatagram(BuildFrameDatagram(BuildLabDocument({testing::Target("A", 1, 2, 3)}), 1));
  transport.DeliverDatagram(BuildFrameDatagram(BuildLabDocument({testing::Target("B", 4, 5, 6)}), 2));
  ASSERT_TRUE(client.ParseLabFrame(targets));
  ASSERT_EQ(targets.size(), 1u);
  EXPECT_STREQ(targets[0].name, "A");
  EXPECT_FALSE(client.ParseLabFrame(targets));
  // A value that is not base64 is kept but is no frame.
  transport.DeliverDatagram("<acquire3d><pipelineget><result value=\"plain\" /></pipelineget></acquire3d>");
  EXPECT_FALSE(client.FramePending());
  EXPECT_EQ(client.LastResult(), "plain");
}

TEST_F(StreamingClientTest, EveryEndOfTheConnectionDisconnectsOnceSaysWhyAndTheNextConnectWorks) {
  std::string connectBytes;
  EncodeStreamMessage(ConnectElement("12100"), connectBytes);
  const std::string closed = "The streaming server connection has been closed: ";
  struct End {
    const char* name;
    std::function<void(FakeTransport&)> end;
    std::string says;
  };
  const std::vector<End> ends = {
      {"garbage", [](FakeTransport& t) { t.Deliver("HTTP/1.1 400 Bad Request\r\n\r\n"); },
       closed + "the message does not carry the frame marker."},
      {"a length of 4", [](FakeTransport& t) { t.Deliver(std::string("\0\0\0\4\x42\xF8\x7D\x89", 8)); },
       closed + "the message length 4 lies outside 8 to 131079 bytes."},
      {"a huge length", [](FakeTransport& t) { t.Deliver(std::string("\xFF\xFF\xFF\xFF\x42\xF8\x7D\x89", 8)); },
       closed + "the message length 4294967295 lies outside 8 to 131079 bytes."},
      {"the server closing", [](FakeTransport& t) { t.ServerCloses(); }, closed + "the server closed it."},
      {"the server closing mid-message",
       [&connectBytes](FakeTransport& t) {
         t.Deliver(connectBytes.substr(0, 10));
         t.ServerCloses();
       },
       closed + "the server closed it."},
      {"half a message, then nothing",
       [&connectBytes](FakeTransport& t) {
         t.Deliver(connectBytes.substr(0, 10));
         ASSERT_TRUE(t.timerRunning);
         EXPECT_EQ(t.timerMs, 2000);
         t.TimerRunsOut();
       },
       closed + "the server sent part of a message and nothing more for 2 s."},
  };
  for (const End& e : ends) {
    client.notifications.clear();
    lost = 0;
    Connect();
    transport.DeliverMessage(ConnectElement("12100"));
    transport.DeliverDatagram(BuildFrameDatagram(BuildLabDocument({testing::Target("A", 1, 2, 3)}), 1));
    e.end(transport);
    EXPECT_FALSE(client.IsConnected()) << e.name;
    EXPECT_FALSE(client.FramePending()) << e.name;
    EXPECT_FALSE(transport.tcpOpen) << e.name;
    EXPECT_FALSE(transport.udpOpen) << e.name;
    EXPECT_FALSE(transport.timerRunning) << e.name;
    EXPECT_EQ(client.notifications, std::vector<std::string>{e.says}) << e.name;
    EXPECT_EQ(lost, 1) << e.name;
    // Nothing more is taken from that connection.
    transport.DeliverMessage("<acquire3d><systemsget /></acquire3d>");
    transport.ServerCloses();
    transport.TimerRunsOut();
    EXPECT_EQ(client.notifications.size(), 1u) << e.name;
  }
  transport.sent.clear();
  Connect();
  transport.DeliverMessage("<acquire3d><systemsget /></acquire3d>");
  EXPECT_EQ(transport.SentMessages().size(), 2u);
}

TEST_F(StreamingClientTest, TheStallTimerRunsOnlyWhileAMessageIsUnfinished) {
  Connect();
  std::string bytes;
  EncodeStreamMessage("<acquire3d><systemsget /></acquire3d>", bytes);
  // Whole messages leave no timer; a message split over deliveries keeps it running from its
  // first bytes, and its end stops it.
  transport.Deliver(bytes);
  EXPECT_FALSE(transport.timerRunning);
  transport.Deliver(bytes.substr(0, 5));
  EXPECT_TRUE(transport.timerRunning);
  transport.timerMs = 0;
  transport.Deliver(bytes.substr(5, 10));
  EXPECT_EQ(transport.timerMs, 0);  // still the timer of the message's first bytes
  transport.Deliver(bytes.substr(15));
  EXPECT_FALSE(transport.timerRunning);
  // A message that completes with the start of the next one starts the timer again.
  transport.Deliver(bytes + bytes.substr(0, 3));
  EXPECT_TRUE(transport.timerRunning);
  EXPECT_EQ(transport.timerMs, 2000);
  // A timer that runs out after the message came whole ends nothing.
  transport.Deliver(bytes.substr(3));
  client.OnTimer();
  EXPECT_TRUE(client.IsConnected());
  // The stall time is the client's setting; 0 switches the limit off.
  client.stallTimeoutMs = 0;
  transport.Deliver(bytes.substr(0, 3));
  EXPECT_FALSE(transport.timerRunning);
  EXPECT_TRUE(client.IsConnected());
  EXPECT_TRUE(client.notifications.empty());
}

// A connection that brings no frame for the stall time stays open, stalls and says so once; the
// next frame ends the stall (said once too), and a disconnect forgets it.
TEST_F(StreamingClientTest, AStreamWithoutFramesStallsAndRecovers) {
  client.stallTimeoutMs = 20;
  Connect();
  ASSERT_TRUE(transport.watchRunning);
  EXPECT_EQ(transport.watchMs, 20);
  transport.DeliverMessage(ConnectElement("12100"));
  int32_t number = 0;
  const auto frame = [&number] { return BuildFrameDatagram(BuildLabDocument({testing::Target("A", 1, 2, 3)}), ++number); };
  const auto silence = [] { std::this_thread::sleep_for(std::chrono::milliseconds(30)); };
  silence();
  transport.WatchRunsOut();
  EXPECT_TRUE(client.IsConnected());
  EXPECT_TRUE(client.IsStalled());
  EXPECT_EQ(client.StateText(), "Stream stalled: no frame for 0.02 s");
  EXPECT_EQ(client.notifications,
            std::vector<std::string>{"Warning! The streaming server has sent no frame for 0.02 s: the stream is stalled."});
  // Still stalled: looked at again soon, said no more.
  ASSERT_TRUE(transport.watchRunning);
  EXPECT_EQ(transport.watchMs, CStreamingClient::kStalledPollMs);
  transport.WatchRunsOut();
  EXPECT_EQ(client.notifications.size(), 1u);
  // A frame ends it.
  transport.DeliverDatagram(frame());
  EXPECT_TRUE(client.FramePending());
  transport.WatchRunsOut();
  EXPECT_FALSE(client.IsStalled());
  EXPECT_EQ(client.StateText(), "");
  EXPECT_EQ(client.notifications.back(), kStreamRecoveredText);
  // Frames that keep coming keep it going; a new silence stalls it again.
  std::vector<TargetDataV2> targets;
  client.ParseLabFrame(targets);
  transport.DeliverDatagram(frame());
  transport.WatchRunsOut();
  EXPECT_FALSE(client.IsStalled());
  silence();
  transport.WatchRunsOut();
  EXPECT_TRUE(client.IsStalled());
  EXPECT_EQ(client.notifications.size(), 3u);
  EXPECT_EQ(lost, 0);
  client.Disconnect();
  EXPECT_FALSE(client.IsStalled());
  EXPECT_FALSE(transport.watchRunning);
  // The stall time 0 switches the watch off.
  client.stallTimeoutMs = 0;
  Connect();
  EXPECT_FALSE(transport.watchRunning);
}

// Datagrams whose document gives no frame bring none: they neither keep the stream from stalling
// nor end a stall.
TEST_F(StreamingClientTest, DatagramsWithoutAFrameDoNotKeepTheStreamGoing) {
  client.stallTimeoutMs = 20;
  Connect();
  transport.DeliverMessage(ConnectElement("12100"));
  const std::string empty = BuildFrameDatagram("<lab><cmdt><o><t v=\"ANALOG\"></t></o></cmdt></lab>", 1);
  for (int k = 0; k < 6; ++k) {
    std::this_thread::sleep_for(std::chrono::milliseconds(6));
    transport.DeliverDatagram(empty);
  }
  transport.WatchRunsOut();
  EXPECT_TRUE(client.IsStalled());
  transport.DeliverDatagram(empty);
  transport.WatchRunsOut();
  EXPECT_TRUE(client.IsStalled());
  EXPECT_EQ(client.DatagramsRefused(), 7);
  transport.DeliverDatagram(BuildFrameDatagram(BuildLabDocument({testing::Target("A", 1, 2, 3)}), 2));
  transport.WatchRunsOut();
  EXPECT_FALSE(client.IsStalled());
}

// The stream's rate from its frames: the server's numbers over the arrival times (frames it
// numbered but the client never saw count), frames held back by a busy machine left out, whole
// when close to a whole number; frames without numbers, or with a number that never advances,
// are counted.
TEST(StreamRateEstimate, FitsTheServersNumbersOverTheArrivalTimes) {
  struct Case {
    const char* name;
    double rate;
    int every;  // every n-th numbered frame arrives
    int numbering;  // 0: none, 1: from 1000 on, 2: always 7
    std::function<double(int)> late;  // seconds frame k arrives late
    double expected;
  };
  const auto punctual = [](int) { return 0.0; };
  const Case cases[] = {
      {"240 frames a second", 240.0, 1, 1, punctual, 240.0},
      {"late by up to a millisecond", 240.0, 1, 1, [](int k) { return 0.001 * ((k * 7) % 5) / 4.0; }, 240.0},
      // The machine busy for a tenth of a second every half second: those frames come at once.
      {"held back in bursts", 240.0, 1, 1, [](int k) { return k % 120 < 24 ? (24 - k % 120) / 240.0 : 0.0; }, 240.0},
      {"every third datagram arrives", 240.0, 3, 1, punctual, 240.0},
      {"not numbered", 100.0, 1, 0, [](int k) { return 0.0005 * (k % 2); }, 100.0},
      {"a number that never advances", 100.0, 1, 2, punctual, 100.0},
      {"119.9 frames a second: a whole 120", 119.9, 1, 1, punctual, 120.0},
      {"59.5 frames a second", 59.5, 1, 1, punctual, 59.5},
  };
  for (const Case& c : cases) {
    StreamRateEstimate estimate;
    for (int k = 0; k < static_cast<int>(c.rate * 2); k += c.every) {
      estimate.Frame(5.0 + k / c.rate + c.late(k), c.numbering == 0 ? -1 : c.numbering == 1 ? 1000 + k : 7);
      // Not known before half a second of frames.
      if (k / c.rate < 0.45) EXPECT_EQ(estimate.Rate(), 0.0) << c.name;
    }
    EXPECT_NEAR(estimate.Rate(), c.expected, 1e-9) << c.name;
  }
  // Numbers that go back (a server started again) start it anew; after a second without frames
  // the rate stands (the frames after it come late).
  StreamRateEstimate estimate;
  for (int k = 0; k < 200; ++k) estimate.Frame(k / 100.0, k);
  EXPECT_EQ(estimate.Rate(), 100.0);
  estimate.Frame(2.0, 3);
  EXPECT_EQ(estimate.Rate(), 0.0);
  for (int k = 1; k < 100; ++k) estimate.Frame(2.0 + k / 50.0, 3 + k);
  EXPECT_EQ(estimate.Rate(), 50.0);
  estimate.Frame(10.0, 500);
  EXPECT_EQ(estimate.Rate(), 50.0);
}

// Frames the frame socket had no room for, as the system counts them, are said with how many,
// when and after which frame, in the number's singular or plural.
TEST_F(StreamingClientTest, FramesLostAreSaidForOneAndForMany) {
  double now = 1.0;
  client.clock = [&now] { return now; };
  Connect();
  transport.DeliverMessage(ConnectElement("12100"));
  const struct {
    int64_t number;
    int64_t drops;  // the socket's count when the frame came
    double seconds;
    const char* said;  // "" for nothing said
  } frames[] = {
      {1, 0, 1.0, ""},
      {3, 1, 1.01,
       "Warning! 1 frame of the stream was lost at 1.01 s of the stream, after frame 1 (1 in all since the connection): "
       "the program did not read it before the frame socket's buffer was full."},
      {7, 4, 2.5,
       "Warning! 3 frames of the stream were lost at 2.50 s of the stream, the first after frame 3 (4 in all since the "
       "connection): the program did not read them before the frame socket's buffer was full."},
  };
  for (const auto& f : frames) {
    SCOPED_TRACE(f.number);
    client.notifications.clear();
    now = f.seconds;
    DatagramOrigin origin;
    origin.socketDrops = f.drops;
    transport.DeliverDatagram(BuildFrameDatagram(BuildLabDocument({testing::Target("M", 1, 0, 0)}), f.number), origin);
    std::vector<std::string> said;
    if (*f.said != '\0') said.push_back(f.said);
    EXPECT_EQ(client.notifications, said);
    std::vector<TargetDataV2> records;
    EXPECT_TRUE(client.ParseLabFrame(records));
  }
  EXPECT_EQ(client.FramesLost(), 4);
  client.clock = nullptr;
}

// A server that falls behind its pace for a while (it stalls, or sends slower) and catches up
// again, at once or gradually, or stays behind, is no slower stream: the rate stays the stream's.
// A stream whose rate does change is taken at its new rate within a few seconds, from about where
// it changed.
TEST(StreamRateEstimate, AServerThatFallsBehindAndCatchesUpLeavesTheRate) {
  constexpr double kRate = 400.0;
  // How late the frame due at t (seconds) is sent: a stall of d seconds at a, caught up at speed
  // times the pace; a lag that grows to most over up seconds from a and goes back over down.
  const auto stall = [](double a, double d, double speed) {
    return [=](double t) { return t < a ? 0.0 : std::max(0.0, a + d + (t - a) / speed - t); };
  };
  const auto lag = [](double a, double up, double most, double down) {
    return [=](double t) {
      if (t < a) return 0.0;
      if (t < a + up) return most * (t - a) / up;
      return down > 0.0 ? std::max(0.0, most - most * (t - a - up) / down) : most;
    };
  };
  const struct {
    const char* name;
    std::function<double(double)> late;
  } cases[] = {
      {"a stall of a second, caught up at 1.5 times the pace", stall(2.0, 1.0, 1.5)},
      {"a stall of 1.2 s, all it held sent at once", stall(2.0, 1.2, 1e6)},
      {"a stall of 0.6 s, caught up at 1.2 times the pace", stall(2.0, 0.6, 1.2)},
      {"640 ms behind over 0.8 s, caught up over a second", lag(0.8, 0.8, 0.64, 1.0)},
      {"640 ms behind over 1.2 s, caught up over 0.5 s", lag(1.5, 1.2, 0.64, 0.5)},
      {"300 ms behind over a second, and staying behind", lag(1.0, 1.0, 0.3, 0.0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StreamRateEstimate estimate;
    int64_t offRate = 0;
    for (int64_t k = 0; k < static_cast<int64_t>(12 * kRate); ++k) {
      const double t = static_cast<double>(k) / kRate;
      estimate.Frame(t + c.late(t), k + 1);
      if (t >= 0.75 && estimate.Rate() != kRate) ++offRate;
    }
    EXPECT_EQ(offRate, 0) << "at the end: " << estimate.Rate();
  }
  // A stream that goes from 400 frames a second to 200 (at frame 801), or to 300, and one that
  // stalls a second and comes back at 200.
  const struct {
    const char* name;
    double after;
    double stalled;
  } changes[] = {{"to 200", 200.0, 0.0}, {"to 300", 300.0, 0.0}, {"to 200 after a stall", 200.0, 1.0}};
  for (const auto& c : changes) {
    SCOPED_TRACE(c.name);
    StreamRateEstimate estimate;
    double takenAt = -1.0;
    for (int64_t k = 0; k < 4000; ++k) {
      const double t = k < 800 ? static_cast<double>(k) / kRate : 2.0 + c.stalled + static_cast<double>(k - 800) / c.after;
      estimate.Frame(t, k + 1);
      if (takenAt < 0.0 && estimate.Rate() == c.after) takenAt = t;
    }
    EXPECT_EQ(estimate.Rate(), c.after);
    ASSERT_GE(takenAt, 0.0);
    EXPECT_LT(takenAt - 2.0 - c.stalled, 4.0);
    EXPECT_NEAR(estimate.RateSince(), 801.0, 10.0);
  }
}

// Ten minutes of a 1,000 frames/s stream whose period lengthens a little all the while (a server's
// clock against this computer's, which its time service slews): the measure keeps a bounded
// number of points, and the rate stays known across the measure's new starts.
TEST(StreamRateEstimate, ALongStreamKeepsItsMeasureBounded) {
  StreamRateEstimate estimate;
  constexpr int64_t kFrames = 600000;
  size_t most = 0;
  int64_t unknown = 0;
  for (int64_t k = 0; k < kFrames; ++k) {
    const double n = static_cast<double>(k);
    estimate.Frame(1e-3 * n + 1e-12 * n * n, k);
    most = std::max(most, estimate.PointsKept());
    if (k >= 1000 && estimate.Rate() == 0.0) ++unknown;
  }
  EXPECT_LE(most, 40000u);
  EXPECT_EQ(unknown, 0);
  // The period at the end: 1 ms and 1.2 us.
  EXPECT_NEAR(estimate.Rate(), 1.0 / (1e-3 + 2e-12 * kFrames), 1.0);
}

// A whole day of a 200 frames/s stream, its frames late by up to 3 ms and every 10,000th lost on
// the way: each frame's place is its number's, the rate stays the stream's all day, and what the
// measure keeps stays bounded.
TEST(StreamRateEstimate, ADayOfFramesKeepsItsPlacesItsRateAndABoundedMeasure) {
  constexpr double kRate = 200.0;
  constexpr int64_t kFrames = static_cast<int64_t>(24 * 3600 * kRate);
  StreamRateEstimate estimate;
  StreamNumbering numbering;
  size_t most = 0;
  int64_t misplaced = 0, offRate = 0;
  for (int64_t k = 0; k < kFrames; ++k) {
    if (k % 10000 == 9999) continue;
    const double seconds = static_cast<double>(k) / kRate + 0.001 * static_cast<double>((k * 7) % 4);
    const StreamNumbering::Verdict verdict = numbering.Take(k + 1, seconds, estimate.Rate());
    if (verdict.place != k + 1) ++misplaced;
    estimate.Frame(seconds, verdict.place);
    if (k >= 200 && estimate.Rate() != kRate) ++offRate;
    if (k % 1000 == 0) most = std::max(most, estimate.PointsKept());
  }
  EXPECT_EQ(misplaced, 0);
  EXPECT_EQ(offRate, 0);
  EXPECT_LE(most, 2000u);
}

TEST_F(StreamingClientTest, ConnectFailuresLeaveTheClientIdle) {
  EXPECT_FALSE(client.Connect("", kServerPipelineScript));
  EXPECT_FALSE(client.Connect("127.0.0.1", ""));
  EXPECT_EQ(client.notifications, (std::vector<std::string>{kInvalidServerText, kInvalidServerText}));
  EXPECT_TRUE(transport.connects.empty());
  // No server: silence, and the next click tries again.
  transport.acceptConnect = false;
  EXPECT_FALSE(client.Connect("127.0.0.1", kServerPipelineScript));
  EXPECT_FALSE(client.Connect("127.0.0.1", kServerPipelineScript));
  EXPECT_EQ(transport.connects.size(), 2u);
  EXPECT_EQ(client.notifications.size(), 2u);
  CStreamingClient noSockets;
  EXPECT_FALSE(noSockets.Connect("127.0.0.1", kServerPipelineScript));
  EXPECT_EQ(noSockets.notifications, std::vector<std::string>{kNoSocketLibraryText});
}

// The stall time's setting is a number of seconds from 0 to 3600, the whole text; any other text
// leaves the default of 2 s.
TEST(StreamStallSetting, TakesTheWholeNumberOfSecondsElseTheDefault) {
  ScratchFolder folder;
  kw::core::SetSettingsFilePath(folder.File("Kestrova.ini"));
  const struct {
    const char* text;
    int32_t ms;
  } cases[] = {{"", 2000},    {"5", 5000},       {" 0.25 ", 250},   {"0", 0},          {"3600", 3600000},
               {"1e1", 10000}, {"1.2.3", 2000},   {"1,5", 2000},     {"5s", 2000},      {"-1", 2000},
               {"3601", 2000}, {"nan", 2000},     {"inf", 2000},     {"abc", 2000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(WriteProfileStdString(kStallSettingSection, kStallSettingKey, c.text));
    EXPECT_EQ(StallTimeoutMsFromSettings(), c.ms);
  }
  kw::core::SetSettingsFilePath("");
}

}  // namespace
}  // namespace kw::realtime

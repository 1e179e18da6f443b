// The stream through the program's sockets from the loopback server into the engine, each frame
// applied as it arrives (as the live scene has it): datagrams that hold no frame are dropped and
// never applied, a pause of the stream stays in a trial captured from it, and a new connection
// starts without the last stream's lines.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "core/strings.h"
#include "event_pump.h"
#include "realtime/realtime_engine.h"
#include "realtime/stream_protocol.h"
#include "realtime/streaming_client.h"
#include "realtime/support/captured_trial.h"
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

// A frame datagram whose frame number is the text given.
std::string DatagramNumbered(const std::string& document, const std::string& number) {
  std::string datagram = BuildFrameDatagram(document, 0);
  const std::string attribute = "frameno=\"0\"";
  datagram.replace(datagram.find(attribute), attribute.size(), "frameno=\"" + number + "\"");
  return datagram;
}

// Frame f with M at x = f and four markers after it, written as a server writes it.
std::string WideDocument(int32_t f, const std::string& my = "0.5") {
  std::vector<TargetDataV2> records;
  for (const char* name : {"M", "N1", "N2", "N3", "N4"}) {
    TargetDataV2& record = records.emplace_back();
    record.SetName(name);
    record.x = name[0] == 'M' ? static_cast<float>(f) : 2.0f;
    record.y = 0.5f;
    record.z = 1.0f;
    record.residual = 0.0f;
  }
  std::string document = BuildLabDocument(records);
  // M's y as the text given.
  const std::string y = "<c d=\"0.5\" />";
  document.replace(document.find(y), y.size(), "<c d=\"" + my + "\" />");
  return document;
}

// A second sender on the program's frame port: a socket of its own on the address (IPv4).
class ForeignSender {
 public:
  explicit ForeignSender(const std::string& at = "127.0.0.1") : socket_(::socket(AF_INET, SOCK_DGRAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, at.c_str(), &address.sin_addr);
    if (socket_ >= 0 && bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      socklen_t size = sizeof address;
      getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size);
      port_ = ntohs(address.sin_port);
    }
  }
  ~ForeignSender() {
    if (socket_ >= 0) close(socket_);
  }
  uint16_t Port() const { return port_; }
  bool Send(uint16_t to, const std::string& bytes) const {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(to);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return sendto(socket_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&address), sizeof address) ==
           static_cast<ssize_t>(bytes.size());
  }

 private:
  int socket_;
  uint16_t port_ = 0;
};

class StreamCaptureTest : public ::testing::Test {
 protected:
  StreamCaptureTest() : client(&transport) {
    engine.SetClient(&client);
    engine.SetFrameAppliedHandler(onApplied);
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
  std::vector<float> AppliedX() {
    const kw::workspace::LiveLockGuard live;
    return appliedX;
  }
  // The datagrams at the rate; true when the server sent them all (the last ones given time to
  // be applied). beforeSending(k), when given, runs on the server's thread just before datagram k
  // is sent.
  bool Replay(LoopbackStreamServer& server, const std::vector<std::string>& datagrams, double rate,
              const std::function<void(size_t)>& beforeSending = {}) {
    const size_t before = server.DatagramsSent();
    server.StartReplay(
        [&](size_t k) {
          if (beforeSending) beforeSending(k);
          return datagrams[k];
        },
        datagrams.size(), rate);
    const bool sent = PumpUntil([&] { return server.DatagramsSent() - before >= datagrams.size(); },
                                static_cast<int>(5000 + 2000 * datagrams.size() / rate));
    PumpUntil([] { return false; }, 150);
    server.StopReplay();
    return sent;
  }
  // A new connection and the frames before and after a pause, 100 a second, the pause 1 s from
  // the start of the one to that of the other; true when the server sent them all.
  bool StreamAroundAPause(LoopbackStreamServer& server, const std::vector<std::string>& before,
                          const std::vector<std::string>& after) {
    if (!server.Listening() || !Connect(server) || !Replay(server, before, 100.0)) return false;
    PumpUntil([] { return false; }, 850);  // the rest of the 1.01 s
    return Replay(server, after, 100.0);
  }
  // The static trial captured from the stream, as the model wizard captures it, read back.
  testing::CapturedTrial Captured() {
    testing::CapturedTrial trial = testing::CaptureTrial(engine, "M");
    EXPECT_EQ(trial.error, "");
    return trial;
  }

  QtStreamTransport transport;
  CStreamingClient client;
  CRealTimeEngine engine;
  int64_t applied = 0;
  std::vector<float> appliedX;
  // The live scene's handler: each frame applied as it arrives.
  const std::function<void()> onApplied = [this] {
    ++applied;
    // The moment of the frame applied: its marker M's x.
    float x = kNotCaptured;
    for (const TargetDataV2& record : engine.CurrentTargets().records)
      if (std::string(record.name) == "M") x = record.x;
    appliedX.push_back(x);
  };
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
    EXPECT_EQ(client.DatagramsRefused(), 75);
    EXPECT_EQ(client.FramesArrived(), 300);
  }
  // Each fault said once: documents that are no XML, cut or empty, and one without a marker group.
  EXPECT_EQ(client.notifications, (std::vector<std::string>{RefusalText(FrameFault::NotWholeDocument),
                                                            kDroppedDatagramText}));
  const testing::CapturedTrial trial = Captured();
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
  std::vector<std::string> before, after;
  for (int32_t f = 1; f <= 50; ++f) before.push_back(BuildFrameDatagram(FrameDocument(f), f));
  for (int32_t f = 151; f <= 200; ++f) after.push_back(BuildFrameDatagram(FrameDocument(f), f));
  ASSERT_TRUE(StreamAroundAPause(server, before, after));
  ASSERT_EQ(Applied(), 100);
  const testing::CapturedTrial trial = Captured();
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
  std::vector<std::string> before, after;
  for (int32_t f = 1; f <= 50; ++f) before.push_back(UnnumberedDatagram(FrameDocument(f)));
  for (int32_t f = 151; f <= 200; ++f) after.push_back(UnnumberedDatagram(FrameDocument(f)));
  ASSERT_TRUE(StreamAroundAPause(server, before, after));
  ASSERT_EQ(Applied(), 100);
  const testing::CapturedTrial trial = Captured();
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

// A pause of the stream whose frame numbers go on from where they stopped: the trial follows the
// numbers (no frame is missing), and a warning says after which frame how long no frame came.
TEST_F(StreamCaptureTest, APauseTheFrameNumbersGoOnOverIsSaid) {
  LoopbackStreamServer server;
  std::vector<std::string> before, after;
  for (int32_t f = 1; f <= 50; ++f) before.push_back(BuildFrameDatagram(FrameDocument(f), f));
  for (int32_t f = 51; f <= 100; ++f) after.push_back(BuildFrameDatagram(FrameDocument(f), f));
  ASSERT_TRUE(StreamAroundAPause(server, before, after));
  ASSERT_EQ(Applied(), 100);
  const testing::CapturedTrial trial = Captured();
  ASSERT_EQ(trial.frames, 100);
  for (int32_t f = 1; f <= 100; ++f) EXPECT_EQ(trial.x[static_cast<size_t>(f - 1)], static_cast<float>(f)) << f;
  ASSERT_EQ(trial.warnings.size(), 1u);
  std::smatch seconds;
  ASSERT_TRUE(std::regex_match(trial.warnings[0], seconds,
                               std::regex("Warning! No frame of the source came for ([0-9.]+) s after frame 50 of the "
                                          "captured trial, though the source's frame numbers go on from it by 1: the "
                                          "trial follows the numbers, and its frames from 51 on come ([0-9.]+) s "
                                          "early\\.")))
      << trial.warnings[0];
  EXPECT_NEAR(std::stod(seconds[1]), 1.0, 0.1);
  EXPECT_NEAR(std::stod(seconds[1]) - std::stod(seconds[2]), 0.01, 0.0051);
}

// Frame numbers that do not follow the server's numbering, each datagram carrying another moment
// of the walk (a number repeated, one back by 1 or by 50, " k+1" after frame k+1, a second frameno
// attribute, a stray number far ahead), are not the stream's next frames: none is applied live,
// none is in a captured trial, and the first is said once; frames lost on the way (said, with
// their numbers), a counter that wraps (past 2^16 or 2^32, or a signed 32-bit one past 2^31 - 1 to -2^31) and a server that starts
// again go on. Frame numbers that are none (-5 within a numbering, 2^63-1) are refused
// as what they are. The server's frames that nothing applies (the live scene not shown, or their
// document holds no marker group) go on in the numbering, however long: the frames after them
// follow it, and their places stay missing in the trial. Throughout, the stream runs at the
// server's 100 frames/s and no other rate is said (a number 50 back made the stream's rate 5120
// frames/s half a second later).
TEST_F(StreamCaptureTest, FramesWhoseNumberDoesNotFollowAreDroppedAndSaidOnce) {
  struct Datagram {
    std::string number;
    int32_t x;  // the moment it carries (0: the frame is lost on the way; -1: its document has no marker group)
  };
  // The server's frames numbered from..to, moments from x on.
  const auto run = [](int64_t from, int64_t to, int32_t x) {
    std::vector<Datagram> datagrams;
    for (int64_t n = from; n <= to; ++n) datagrams.push_back({std::to_string(n), x++});
    return datagrams;
  };
  const auto join = [](std::vector<Datagram> a, const std::vector<Datagram>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const auto moments = [](int32_t from, int32_t to) {
    std::vector<float> x;
    for (int32_t k = from; k <= to; ++k) x.push_back(static_cast<float>(k));
    return x;
  };
  const auto with = [](std::vector<float> a, const std::vector<float>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<float> all = moments(1, 120);
  // Frames 1 to 120 with one datagram of another moment after frame `after`.
  const auto oneOdd = [&](int32_t after, const std::string& number) {
    return join(join(run(1, after, 1), {{number, 1000 + after}}), run(after + 1, 120, after + 1));
  };
  const auto dropped = [](long long number, long long after) {
    return FormatStdString(kOutOfSequenceText, number, after);
  };
  struct Case {
    const char* name;
    std::vector<Datagram> datagrams;
    std::vector<float> live;   // the moments applied, in order
    std::vector<float> trial;  // the moments of the captured trial's frames
    std::vector<std::string> said;
    // The live scene not shown from datagram `leave` on until just before datagram `back` (counted
    // from 1; 0: shown throughout).
    int32_t leave = 0, back = 0;
  };
  const std::vector<float> missing2(2, kNotCaptured), missing10(10, kNotCaptured), missing49(49, kNotCaptured);
  const auto noMarkers = [&](int64_t from, int64_t to) {
    std::vector<Datagram> datagrams = run(from, to, 0);
    for (Datagram& d : datagrams) d.x = -1;
    return datagrams;
  };
  const std::vector<Case> cases = {
      {"a number repeated", oneOdd(60, "60"), all, all, {dropped(60, 60)}},
      {"a number back by 1", oneOdd(60, "59"), all, all, {dropped(59, 60)}},
      {"a number back by 50", oneOdd(60, "10"), all, all, {dropped(10, 60)}},
      {"\" k+1\" after frame k+1", oneOdd(61, " 61"), all, all, {dropped(61, 61)}},
      {"a second frameno attribute", oneOdd(60, "60\" FRAMENO=\"61"), all, all, {dropped(60, 60)}},
      {"a stray number far ahead", oneOdd(60, "1060"), all, all, {dropped(1060, 60)}},
      {"frame number -5", oneOdd(60, "-5"), all, all, {RefusalText(FrameFault::NegativeFrameNumber)}},
      {"frame number 2^63-1", oneOdd(60, "9223372036854775807"), all, all,
       {RefusalText(FrameFault::FrameNumberTooLarge)}},
      {"frames lost on the way", join(join(run(1, 60, 1), std::vector<Datagram>(10, {"", 0})), run(71, 120, 71)),
       with(moments(1, 60), moments(71, 120)),
       with(with(moments(1, 60), missing10), moments(71, 120)),
       {FormatStdString(kFramesMissingText, 10LL, "s", 60LL, 71LL, 10LL)}},
      {"a 16-bit counter wraps", join(run(65486, 65535, 1), run(0, 69, 51)), all, all, {}},
      {"a 32-bit counter wraps", join(run(4294967246, 4294967295, 1), run(0, 69, 51)), all, all, {}},
      // (past 2^31 - 1 a signed counter writes -2^31, and counts up to -1 and 0)
      {"a signed 32-bit counter wraps", join(run(2147483598, 2147483647, 1), run(-2147483648, -2147483579, 51)), all,
       all, {}},
      // (a server whose signed counter was past 2^31 - 1 before the connection)
      {"a signed 32-bit counter from below 0 wraps to 0", join(run(-50, -1, 1), run(0, 69, 51)), all, all, {}},
      {"numbers that go on past 2^32", run(4294967246, 4294967365, 1), all, all, {}},
      {"the server starts again", join(run(1, 60, 1), run(1, 60, 61)), with(moments(1, 60), moments(63, 120)),
       with(with(moments(1, 60), missing2), moments(63, 120)),
       {dropped(1, 60), FormatStdString(kNumberingStartedAgainText, 3LL, 60LL)}},
      {"a number that never advances", [&] {
         std::vector<Datagram> sevens;
         for (int32_t x = 1; x <= 120; ++x) sevens.push_back({"7", x});
         return sevens;
       }(),
       with({1.0f}, moments(3, 120)), with({1.0f}, moments(3, 120)),
       {dropped(7, 7), FormatStdString(kNumbersNumberNothingText, 7LL)}},
      // Before the stream's rate is known (0.5 s), and more frames than may go by without it.
      {"the live scene left for 2.6 s right after the start", run(1, 295, 1), with(moments(1, 6), moments(266, 295)),
       moments(266, 295), {kNotFollowedText}, 6, 266},
      {"the live scene left for half a second", run(1, 150, 1), with(moments(1, 61), moments(111, 150)),
       with(with(moments(1, 61), missing49), moments(111, 150)), {kNotFollowedText}, 61, 111},
      {"2.6 s of frames without a marker group right after the start",
       join(join(run(1, 5, 1), noMarkers(6, 265)), run(266, 295, 266)), with(moments(1, 5), moments(266, 295)),
       moments(266, 295),
       // (datagrams without a frame do not keep the stream going)
       {kDroppedDatagramText, FormatStdString(kStreamStalledText, client.stallTimeoutMs / 1000.0),
        kStreamRecoveredText}},
  };
  const std::string withoutMarkers =
      "<lab><cmdt><o><t v=\"ANALOG\"><a><c v=\"FZ\"><d d=\"1\" /></c></a></t></o></cmdt></lab>";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackStreamServer server;
    ASSERT_TRUE(server.Listening());
    ASSERT_TRUE(Connect(server));
    client.notifications.clear();
    {
      const kw::workspace::LiveLockGuard live;
      appliedX.clear();
      engine.reportedLines.clear();
    }
    // (a frame lost on the way: an empty datagram in its place, which the program takes as none)
    std::vector<std::string> datagrams;
    for (const Datagram& d : c.datagrams)
      datagrams.push_back(d.x == 0    ? std::string()
                          : d.x < 0 ? DatagramNumbered(withoutMarkers, d.number)
                                    : DatagramNumbered(FrameDocument(d.x), d.number));
    // The live scene left and shown again between two datagrams, once the one before was handled.
    const auto leaveOrReturn = [&](size_t k) {
      const int32_t n = static_cast<int32_t>(k) + 1;
      if (n != c.leave && n != c.back) return;
      const auto handled = [&] { return client.FramesArrived() + client.DatagramsRefused() >= static_cast<int64_t>(k); };
      for (int wait = 0; wait < 2000 && !handled(); ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      engine.SetFrameAppliedHandler(n == c.leave ? std::function<void()>() : onApplied);
    };
    ASSERT_TRUE(Replay(server, datagrams, 100.0, leaveOrReturn));
    EXPECT_EQ(AppliedX(), c.live);
    const testing::CapturedTrial trial = Captured();
    EXPECT_EQ(trial.x, c.trial);
    EXPECT_EQ(trial.warnings, std::vector<std::string>{});
    EXPECT_EQ(client.notifications, c.said);
    const kw::workspace::LiveLockGuard live;
    // No other rate than the server's was said or used.
    for (const std::string& line : engine.reportedLines) EXPECT_EQ(line.find("frames/s"), std::string::npos) << line;
    EXPECT_EQ(engine.cameraFrameRate, 100.0f);
    client.Disconnect();
  }
}

// A long stream whose markers come and go under names of their own (as unlabelled markers are
// named by their track): the captured trial holds the markers of its frames only, and a marker
// that first came after hours of others, here after 1,500 names, is in it.
TEST_F(StreamCaptureTest, ATrialOfALongStreamHoldsTheMarkersOfItsFrames) {
  LoopbackStreamServer server;
  ASSERT_TRUE(server.Listening());
  ASSERT_TRUE(Connect(server));
  constexpr int32_t kFrames = 3000;
  std::vector<std::string> datagrams;
  for (int32_t f = 1; f <= kFrames; ++f) {
    std::vector<TargetDataV2> records(2);
    records[0].SetName("M");
    records[0].x = static_cast<float>(f);
    // A new track every two frames; the last 250 frames see the marker RTOE as well.
    records[1].SetName(("*" + std::to_string(f / 2)).c_str());
    if (f > kFrames - 250) records.emplace_back().SetName("RTOE");
    for (TargetDataV2& record : records) record.residual = 0.0f;
    datagrams.push_back(BuildFrameDatagram(BuildLabDocument(records), f));
  }
  ASSERT_TRUE(Replay(server, datagrams, 1000.0));
  ASSERT_EQ(Applied(), kFrames);
  const testing::CapturedTrial trial = testing::CaptureTrial(engine, "RTOE");
  ASSERT_EQ(trial.error, "");
  EXPECT_EQ(trial.frames, 250);
  // ORIGIN, then M, RTOE and the 126 tracks of the kept frames, in the order they first came.
  ASSERT_EQ(trial.labels.size(), 129u);
  EXPECT_EQ(std::vector<std::string>(trial.labels.begin() + 1, trial.labels.begin() + 4),
            (std::vector<std::string>{"M", "*1375", "RTOE"}));
  EXPECT_EQ(trial.labels.back(), "*1500");
  EXPECT_EQ(trial.x, std::vector<float>(250, 0.0f));
  EXPECT_EQ(trial.warnings, std::vector<std::string>{});
}

// Only a whole, well-formed frame document is a frame. Between good frames the server sends frame
// documents cut at many points inside the value, datagrams cut short or with bytes after their
// end, frame numbers that are no numbers and marker values that are no numbers: none is applied
// (the frames around each are, once each), the captured trial has a missing sample at each, and
// each kind of fault is said once.
TEST_F(StreamCaptureTest, OnlyWholeWellFormedFrameDocumentsAreFrames) {
  LoopbackStreamServer server;
  ASSERT_TRUE(server.Listening());
  ASSERT_TRUE(Connect(server));
  const std::string document = WideDocument(0);
  std::vector<std::function<std::string(int32_t)>> faults;
  for (size_t k = 1; k <= 16; ++k)  // the frame document cut inside the value
    faults.push_back([k](int32_t f) {
      const std::string whole = WideDocument(f);
      return BuildFrameDatagram(whole.substr(0, whole.size() * k / 17), f);
    });
  for (size_t k = 1; k <= 6; ++k)  // the datagram cut short
    faults.push_back([k](int32_t f) {
      const std::string whole = BuildFrameDatagram(WideDocument(f), f);
      return whole.substr(0, whole.size() * k / 7);
    });
  for (const std::string tail : {"x", "<acquire3d />", "\n</acquire3d>", "<!-- c --><x/>"})  // bytes after it
    faults.push_back([tail](int32_t f) { return BuildFrameDatagram(WideDocument(f), f) + tail; });
  faults.push_back([](int32_t f) {
    const std::string one = BuildFrameDatagram(WideDocument(f), f);
    return one + one;
  });
  for (const std::string number : {"abc", "", "12x", "-3", "4.5", "99999999999999999999", "0x10"})
    faults.push_back([number](int32_t f) { return DatagramNumbered(WideDocument(f), number); });
  for (const std::string value : {"abc", "1,5", "", "3x", "0.5.1", "1e", "--1"})
    faults.push_back([value](int32_t f) { return BuildFrameDatagram(WideDocument(f, value), f); });
  std::vector<std::string> datagrams;
  std::vector<float> expected;
  int32_t f = 1;
  for (const auto& fault : faults) {
    datagrams.push_back(BuildFrameDatagram(WideDocument(f), f));
    expected.push_back(static_cast<float>(f++));
    datagrams.push_back(fault(f++));
    expected.push_back(kNotCaptured);
  }
  datagrams.push_back(BuildFrameDatagram(WideDocument(f), f));
  expected.push_back(static_cast<float>(f));
  ASSERT_TRUE(Replay(server, datagrams, 200.0));
  EXPECT_EQ(Applied(), static_cast<int64_t>(faults.size() + 1));
  const testing::CapturedTrial trial = Captured();
  EXPECT_EQ(trial.x, expected);
  {
    const kw::workspace::LiveLockGuard live;
    EXPECT_EQ(engine.CurrentTargets().records.size(), 5u);
    EXPECT_EQ(client.DatagramsRefused(), static_cast<int64_t>(faults.size()));
    EXPECT_EQ(client.DatagramsRefused(FrameFault::NotWholeDocument), 16);
    EXPECT_EQ(client.DatagramsRefused(FrameFault::NotWholeDatagram), 11);
    EXPECT_EQ(client.DatagramsRefused(FrameFault::BadFrameNumber), 5);
    EXPECT_EQ(client.DatagramsRefused(FrameFault::NegativeFrameNumber), 1);
    EXPECT_EQ(client.DatagramsRefused(FrameFault::FrameNumberTooLarge), 1);
    EXPECT_EQ(client.DatagramsRefused(FrameFault::BadValue), 7);
    // Frame datagrams of the server's, their documents whole or not.
    EXPECT_EQ(client.FramesArrived(), static_cast<int64_t>(datagrams.size() - 11 - 7));
  }
  // Each fault said once, in the order it first came.
  EXPECT_EQ(client.notifications,
            (std::vector<std::string>{RefusalText(FrameFault::NotWholeDocument), RefusalText(FrameFault::NotWholeDatagram),
                                      RefusalText(FrameFault::BadFrameNumber),
                                      RefusalText(FrameFault::NegativeFrameNumber),
                                      RefusalText(FrameFault::FrameNumberTooLarge), RefusalText(FrameFault::BadValue)}));
}

// A frame whose marker position is nan or inf is applied with that marker missing (in the live
// records and in a captured trial, never 0), counted and said once.
TEST_F(StreamCaptureTest, ANanPositionIsAMissingMarkerSaidOnce) {
  LoopbackStreamServer server;
  ASSERT_TRUE(server.Listening());
  ASSERT_TRUE(Connect(server));
  const std::vector<std::string> values = {"nan", "-nan", "inf", "-INF", "NaN", "1.#QNAN", "-1.#IND00", "1e39"};
  std::vector<std::string> datagrams;
  std::vector<float> expected;
  int32_t f = 1;
  for (const std::string& value : values) {
    datagrams.push_back(BuildFrameDatagram(WideDocument(f), f));
    expected.push_back(static_cast<float>(f++));
    datagrams.push_back(BuildFrameDatagram(WideDocument(f, value), f));
    expected.push_back(kNotCaptured);
    ++f;
  }
  ASSERT_TRUE(Replay(server, datagrams, 200.0));
  EXPECT_EQ(Applied(), static_cast<int64_t>(datagrams.size()));
  {
    const kw::workspace::LiveLockGuard live;
    const std::vector<TargetDataV2>& records = engine.CurrentTargets().records;
    ASSERT_EQ(records.size(), 5u);
    for (const TargetDataV2& record : records) {
      if (std::string(record.name) != "M") continue;
      EXPECT_EQ(record.valid, 0);
      EXPECT_EQ(record.x, kNotCaptured);
      EXPECT_EQ(record.y, kNotCaptured);
      EXPECT_EQ(record.z, kNotCaptured);
    }
    EXPECT_EQ(client.MarkersNotFinite(), static_cast<int64_t>(values.size()));
    EXPECT_EQ(client.DatagramsRefused(), 0);
    EXPECT_EQ(engine.StatusText(), kNotFiniteText);
  }
  const testing::CapturedTrial trial = Captured();
  EXPECT_EQ(trial.x, expected);
  EXPECT_EQ(client.notifications, std::vector<std::string>{kNotFiniteText});
}

// Which sender is the server's does not hang on who speaks first. A stranger on the server's
// computer that sent before the server was given its pipeline, or one at another address of that
// computer, gives way to the server's frames when they come (the live data start anew), and one
// like the server in both, sending after the server's frames began, is dropped; the server that
// sends from another address of its computer is the server. In each case the frames applied after
// the server's first and a captured trial hold the server's frames alone, and one warning says
// which sender is taken and why.
TEST_F(StreamCaptureTest, TheServersFramesAreTakenWhoeverSpeaksFirst) {
  struct Case {
    const char* name;
    std::string serverFrom;       // where the server's frames leave from (empty: its address)
    std::string stranger;         // the stranger's address (empty: none)
    bool strangerBeforePipeline;  // the stranger sends before the server is given its pipeline
    bool strangerFirst;           // the stranger's frame before the server's in each pair
    const char* why;              // the ground the warning gives (empty: no warning)
    bool changed;                 // the stranger was taken first: the live data start anew
    int64_t foreign;              // the stranger's datagrams dropped
  };
  const std::vector<Case> cases = {
      {"the server alone", "", "", false, false, "", false, 0},
      {"the server sends from another address of its computer", "127.0.0.2", "", false, false, "", false, 0},
      {"a stranger that sent before the server was given its pipeline", "", "127.0.0.1", true, true,
       "they began after the server was given its pipeline, the others before", true, 99},
      {"a stranger at another address of the server's computer first", "", "127.0.0.2", false, true,
       "they come from the address the server was reached at (127.0.0.1)", true, 99},
      {"a stranger after the server", "", "127.0.0.1", false, false,
       "they came first and go on (the two are alike in address and in when they began)", false, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackStreamServer server({"127.0.0.1", false, c.serverFrom});
    ASSERT_TRUE(server.Listening());
    ASSERT_NE(server.SenderPort(), 0) << "no loopback address " << c.serverFrom << " here";
    if (c.strangerBeforePipeline) server.HoldPipelineRequest();
    engine.Reset();
    client.tcpPort = server.Port();
    ASSERT_TRUE(client.Connect("127.0.0.1", kServerPipelineScript));
    ASSERT_TRUE(PumpUntil([&] { return server.Received().size() >= 2 && transport.UdpOpen(); }));
    {
      const kw::workspace::LiveLockGuard live;
      appliedX.clear();
    }
    std::unique_ptr<ForeignSender> stranger;
    if (!c.stranger.empty()) {
      stranger = std::make_unique<ForeignSender>(c.stranger);
      ASSERT_NE(stranger->Port(), 0);
    }
    int32_t strangerFrames = 0;
    const auto strangerSends = [&] {
      ++strangerFrames;
      return stranger->Send(server.FramePort(), BuildFrameDatagram(FrameDocument(2000 + strangerFrames), strangerFrames));
    };
    if (c.strangerBeforePipeline) {
      for (int k = 0; k < 10; ++k) ASSERT_TRUE(strangerSends());
      ASSERT_TRUE(PumpUntil([&] { return client.FramesArrived() + client.ForeignDatagrams() >= 10; }));
      server.ReleasePipelineRequest();
    }
    ASSERT_TRUE(PumpUntil([&] { return server.Received().size() >= 3; }));
    for (int32_t f = 1; f <= 100; ++f) {
      if (stranger && c.strangerFirst) ASSERT_TRUE(strangerSends());
      ASSERT_TRUE(server.SendDatagram(BuildFrameDatagram(FrameDocument(f), f)));
      if (stranger && !c.strangerFirst) ASSERT_TRUE(strangerSends());
      if (f % 20 == 0) PumpUntil([&] { const std::vector<float> x = AppliedX(); return !x.empty() && x.back() == f; }, 2000);
    }
    EXPECT_TRUE(PumpUntil([&] { const std::vector<float> x = AppliedX(); return !x.empty() && x.back() == 100.0f; }));
    PumpUntil([] { return false; }, 100);
    // Live: from the server's first frame on, its frames alone, each once.
    const std::vector<float> live = AppliedX();
    const auto first = std::find(live.begin(), live.end(), 1.0f);
    std::vector<float> expected;
    for (int32_t f = 1; f <= 100; ++f) expected.push_back(static_cast<float>(f));
    EXPECT_EQ(std::vector<float>(first, live.end()), expected);
    const testing::CapturedTrial trial = Captured();
    EXPECT_EQ(trial.x, expected);
    EXPECT_EQ(client.ForeignDatagrams(), c.foreign);
    std::vector<std::string> said;
    const std::string serverSender =
        (c.serverFrom.empty() ? std::string("127.0.0.1") : c.serverFrom) + ":" + std::to_string(server.SenderPort());
    if (*c.why != '\0')
      said.push_back(FormatStdString(c.changed ? kSenderChangedText : kSenderChosenText, serverSender.c_str(), c.why,
                                     (c.stranger + ":" + std::to_string(stranger->Port())).c_str()));
    EXPECT_EQ(client.notifications, said);
    client.notifications.clear();
    client.Disconnect();
  }
}

// Frames the program could not read in time (the frame thread held while a burst fills the frame
// socket's buffer) are said, with how many and when: those applied and those said lost are all
// the server sent.
TEST_F(StreamCaptureTest, FramesLostWhileTheProgramIsHeldAreSaid) {
  LoopbackStreamServer server;
  ASSERT_TRUE(server.Listening());
  transport.frameSocketBuffer = 32768;
  transport.frameQueueBytes = 32768;
  ASSERT_TRUE(Connect(server));
  // A burst that comes while the frame thread is held, and frames after it (or none), numbered on
  // as a server numbers them.
  int32_t number = 0;
  for (const int32_t after : {20, 0}) {
    SCOPED_TRACE(after);
    constexpr int32_t kBurst = 2000;
    const int64_t appliedBefore = Applied();
    const int64_t lostBefore = client.FramesLost();
    std::vector<std::string> burst;
    for (int32_t f = 1; f <= kBurst; ++f) burst.push_back(BuildFrameDatagram(FrameDocument(f), ++number));
    const size_t sentBefore = server.DatagramsSent();
    {
      // The frame thread waits for the lock while the burst arrives (a send the system refuses
      // under the burst is not counted as sent).
      const kw::workspace::LiveLockGuard live;
      server.StartReplay(burst, 0.0);
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (server.Replaying() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      server.StopReplay();
    }
    std::vector<std::string> more;
    for (int32_t f = kBurst + 1; f <= kBurst + after; ++f) more.push_back(BuildFrameDatagram(FrameDocument(f), ++number));
    ASSERT_TRUE(Replay(server, more, 200.0));
    // Said with how many and when, on the status line too, within a second or two of the losses
    // (at most once a second; the rest when the frames stop).
    const std::regex lostLine("Warning! ([0-9]+) frames of the stream were lost (at|between) [0-9.]+ s.* "
                              "\\(([0-9]+) in all since the connection\\): the program did not read them "
                              "before its room for frames waiting to be read \\(a queue of 0\\.03125 MiB beside "
                              "the frame socket's buffer\\) was full\\.");
    const auto saidInAll = [&] {
      const kw::workspace::LiveLockGuard live;
      std::smatch said;
      const std::string status = engine.StatusText();
      return std::regex_match(status, said, lostLine) ? std::stoll(said[3]) : -1;
    };
    EXPECT_TRUE(PumpUntil([&] { return saidInAll() == client.FramesLost(); }, 4000))
        << engine.StatusText() << " (" << client.FramesLost() << " lost)";
    const kw::workspace::LiveLockGuard live;
    const int64_t applied = Applied() - appliedBefore;
    const int64_t lost = client.FramesLost() - lostBefore;
    ASSERT_LT(applied, kBurst) << "the burst fit the frame socket's buffer";
    // What was applied and what is said lost are every frame sent.
    EXPECT_EQ(applied + lost, static_cast<int64_t>(server.DatagramsSent() - sentBefore));
    // The status line is the last line said but for a stall (and the frames' coming again): the
    // last losses are said when the frames stop, in the same turn as the stall where a loaded
    // machine comes to them only at the stall time.
    const std::string stalled = FormatStdString(kStreamStalledText, client.stallTimeoutMs / 1000.0);
    const auto last = std::find_if(client.notifications.rbegin(), client.notifications.rend(), [&](const std::string& line) {
      return line != stalled && line != kStreamRecoveredText;
    });
    ASSERT_NE(last, client.notifications.rend());
    EXPECT_EQ(*last, engine.StatusText());
    client.notifications.clear();
  }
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

// The stream through the program's sockets from the loopback server into the engine, each frame
// applied as it arrives (as the live scene has it): datagrams that hold no frame are dropped and
// never applied, a pause of the stream stays in a trial captured from it, and a new connection
// starts without the last stream's lines.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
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

// A second sender on the program's frame port: a socket of its own on 127.0.0.1.
class ForeignSender {
 public:
  ForeignSender() : socket_(::socket(AF_INET, SOCK_DGRAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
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

// Frame numbers that do not place a frame after the newest (a server that starts again, a counter
// stuck at one number, a stray number far ahead) lose no frame: each such frame follows the one
// before and the trial says so; a counter that wraps, and a datagram that comes a little late, take
// their places. In every case the trial holds the source's frames 1 to n in their order, no gap.
TEST_F(StreamCaptureTest, FrameNumbersThatDoNotAdvanceLoseNoFrame) {
  const auto run = [](int64_t from, int64_t to) {
    std::vector<int64_t> numbers;
    for (int64_t n = from; n <= to; ++n) numbers.push_back(n);
    return numbers;
  };
  const auto join = [](std::vector<int64_t> a, const std::vector<int64_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct Case {
    const char* name;
    std::vector<int64_t> numbers;  // of the datagrams in the order sent
    std::vector<int32_t> order;    // the frames' places in the source (x); empty: the order sent
    const char* warning;           // the start of the one warning expected; empty: none
  };
  std::vector<int64_t> stray = run(1, 200);
  stray[99] = int64_t{1} << 31;
  std::vector<int32_t> lateOrder, firstPair;
  for (int32_t n = 1; n <= 100; ++n) lateOrder.push_back(n == 51 ? 52 : n == 52 ? 51 : n);
  for (int32_t n = 1; n <= 100; ++n) firstPair.push_back(n == 1 ? 2 : n == 2 ? 1 : n);
  const std::vector<Case> cases = {
      {"the server starts again", join(run(1, 100), run(1, 100)), {},
       "Warning! The source's frame numbers went back (as when the source starts again) at 1 frame of the captured "
       "trial (at frame 101: 1 after 100): it follows the frame before it by one frame period, and no frame was "
       "dropped."},
      {"a number that never advances", std::vector<int64_t>(100, 7), {},
       "Warning! The source's frame numbers did not advance at 99 frames of the captured trial (the first at frame 2: "
       "7 after 7): each follows"},
      {"a stray number", stray, {},
       "Warning! The source's frame numbers jumped further on than the time that passed allows at 1 frame of the "
       "captured trial (at frame 100: 2147483648 after 99)"},
      {"a 16-bit counter wraps", join(run(65486, 65535), run(0, 49)), {}, ""},
      {"a 31-bit counter wraps", join(run(2147483598, 2147483647), run(0, 49)), {}, ""},
      {"a 32-bit counter wraps", join(run(4294967246, 4294967295), run(0, 49)), {}, ""},
      {"a datagram a little late", join(join(run(1, 50), {52, 51}), run(53, 100)), lateOrder, ""},
      {"the first two frames out of order", join({2, 1}, run(3, 100)), firstPair, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackStreamServer server;
    ASSERT_TRUE(server.Listening());
    ASSERT_TRUE(Connect(server));
    std::vector<std::string> datagrams;
    for (size_t k = 0; k < c.numbers.size(); ++k)
      datagrams.push_back(DatagramNumbered(FrameDocument(c.order.empty() ? static_cast<int32_t>(k + 1) : c.order[k]),
                                           std::to_string(c.numbers[k])));
    const int64_t before = Applied();
    ASSERT_TRUE(Replay(server, datagrams, 200.0));
    ASSERT_EQ(Applied() - before, static_cast<int64_t>(datagrams.size()));
    const testing::CapturedTrial trial = Captured();
    EXPECT_EQ(trial.frames, static_cast<int32_t>(datagrams.size()));
    std::vector<float> expected;
    for (size_t f = 1; f <= datagrams.size(); ++f) expected.push_back(static_cast<float>(f));
    EXPECT_EQ(trial.x, expected);
    if (*c.warning == '\0') {
      EXPECT_EQ(trial.warnings, std::vector<std::string>{});
    } else {
      EXPECT_EQ(trial.warnings.size(), 1u);
      if (!trial.warnings.empty()) EXPECT_EQ(trial.warnings[0].rfind(c.warning, 0), 0u) << trial.warnings[0];
    }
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
    EXPECT_EQ(client.DatagramsRefused(FrameFault::BadFrameNumber), 7);
    EXPECT_EQ(client.DatagramsRefused(FrameFault::BadValue), 7);
    // Frame datagrams of the server's, their documents whole or not.
    EXPECT_EQ(client.FramesArrived(), static_cast<int64_t>(datagrams.size() - 11 - 7));
  }
  // Each fault said once, in the order it first came.
  EXPECT_EQ(client.notifications,
            (std::vector<std::string>{RefusalText(FrameFault::NotWholeDocument), RefusalText(FrameFault::NotWholeDatagram),
                                      RefusalText(FrameFault::BadFrameNumber), RefusalText(FrameFault::BadValue)}));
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

// Frames come only from the server the program connected to: a second sender on the frame port,
// frame for frame between the server's, is dropped, counted and said once, naming it.
TEST_F(StreamCaptureTest, ASecondSenderOnTheFramePortIsDroppedAndSaidOnce) {
  LoopbackStreamServer server;
  ASSERT_TRUE(server.Listening());
  ASSERT_TRUE(Connect(server));
  ForeignSender other;
  ASSERT_NE(other.Port(), 0);
  ASSERT_TRUE(server.SendDatagram(BuildFrameDatagram(FrameDocument(1), 1)));
  ASSERT_TRUE(PumpUntil([&] { return Applied() == 1; }));
  for (int32_t f = 2; f <= 200; ++f) {
    ASSERT_TRUE(other.Send(server.FramePort(), BuildFrameDatagram(FrameDocument(1000 + f), f)));
    ASSERT_TRUE(server.SendDatagram(BuildFrameDatagram(FrameDocument(f), f)));
    if (f % 20 == 0) PumpUntil([&] { return Applied() == f; }, 2000);
  }
  ASSERT_TRUE(PumpUntil([&] { return Applied() == 200; }));
  PumpUntil([] { return false; }, 100);
  EXPECT_EQ(Applied(), 200);
  const testing::CapturedTrial trial = Captured();
  std::vector<float> expected;
  for (int32_t f = 1; f <= 200; ++f) expected.push_back(static_cast<float>(f));
  EXPECT_EQ(trial.x, expected);
  EXPECT_EQ(client.ForeignDatagrams(), 199);
  EXPECT_EQ(client.DatagramsRefused(), 0);
  EXPECT_EQ(client.notifications,
            std::vector<std::string>{FormatStdString(kForeignSenderText,
                                                     ("127.0.0.1:" + std::to_string(other.Port())).c_str(),
                                                     ("127.0.0.1:" + std::to_string(server.SenderPort())).c_str())});
}

// Frames the program could not read in time (the frame thread held while a burst fills the frame
// socket's buffer) are said, with how many and when: those applied and those said lost are all
// the server sent.
TEST_F(StreamCaptureTest, FramesLostWhileTheProgramIsHeldAreSaid) {
  LoopbackStreamServer server;
  ASSERT_TRUE(server.Listening());
  transport.frameSocketBuffer = 32768;
  ASSERT_TRUE(Connect(server));
  // A burst that comes while the frame thread is held, and frames after it (or none).
  for (const int32_t after : {20, 0}) {
    SCOPED_TRACE(after);
    constexpr int32_t kBurst = 2000;
    const int64_t appliedBefore = Applied();
    const int64_t lostBefore = client.FramesLost();
    std::vector<std::string> burst;
    for (int32_t f = 1; f <= kBurst; ++f) burst.push_back(BuildFrameDatagram(FrameDocument(f), f));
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
    for (int32_t f = kBurst + 1; f <= kBurst + after; ++f) more.push_back(BuildFrameDatagram(FrameDocument(f), f));
    ASSERT_TRUE(Replay(server, more, 200.0));
    // Said with how many and when, on the status line too, within a second or two of the losses
    // (at most once a second; the rest when the frames stop).
    const std::regex lostLine("Warning! ([0-9]+) frames of the stream were lost (at|between) [0-9.]+ s.* "
                              "\\(([0-9]+) in all since the connection\\): the program did not read them "
                              "before the frame socket's buffer was full\\.");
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
    EXPECT_EQ(client.notifications.back(), engine.StatusText());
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

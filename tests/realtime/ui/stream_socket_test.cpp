// The streaming client over the program's sockets against the loopback server: the conversation
// byte for byte, a frame over UDP, and the hostile servers (garbage, a message cut off, one byte at
// a time, a server that never answers, one that never accepts, one that closes): each ends as it
// should, the program keeps answering, and the next Connect works.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <arpa/inet.h>
#include <pthread.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <new>
#include <stdexcept>

#include "event_pump.h"
#include "stream_connect.h"
#include "realtime/realtime_engine.h"
#include "realtime/streaming_client.h"
#include "realtime/support/stream_server.h"
#include "realtime/ui/qt_stream_transport.h"

namespace kw::realtime::ui {
namespace {

using testing::LoopbackStreamServer;

using testing::PumpUntil;

// Whether a timer of the event loop still fires within the time: the program answers.
bool StillAnswers() {
  bool fired = false;
  QTimer::singleShot(1, [&fired] { fired = true; });
  return PumpUntil([&fired] { return fired; }, 1000);
}

std::string Encoded(const std::string& text) {
  std::string bytes;
  EncodeStreamMessage(text, bytes);
  return bytes;
}

// A UDP port free on every address now, other than the one given.
uint16_t FreeFramePort(uint16_t besides = 0) {
  for (int tries = 0; tries < 20; ++tries) {
    const int probe = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    socklen_t size = sizeof address;
    uint16_t port = 0;
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) == 0)
      port = ntohs(address.sin_port);
    close(probe);
    if (port != 0 && port != besides) return port;
  }
  return 0;
}

class StreamSocketTest : public ::testing::Test {
 protected:
  StreamSocketTest() : client(&transport) { client.connectTimeoutMs = 2000; }
  bool ConnectTo(const LoopbackStreamServer& server) {
    client.tcpPort = server.Port();
    return client.Connect("127.0.0.1", kServerPipelineScript);
  }
  // A full conversation with a fresh server, and a frame through it.
  void ExpectAWorkingConnection() {
    LoopbackStreamServer server;
    ASSERT_TRUE(server.Listening());
    ASSERT_TRUE(ConnectTo(server));
    ASSERT_TRUE(PumpUntil([&] { return server.Received().size() >= 3; }));
    EXPECT_EQ(server.Received(),
              (std::vector<std::string>{ConnectMessageText(), SystemsAnswerText(), PipelineAnswerText(kServerPipelineScript)}));
    ASSERT_TRUE(PumpUntil([&] { return transport.UdpOpen(); }));
    EXPECT_EQ(transport.UdpPort(), server.FramePort());
    TargetDataV2 target;
    target.SetName("RASIS");
    target.x = 0.25f;
    target.residual = 0.0f;
    ASSERT_TRUE(server.SendDatagram(BuildFrameDatagram(BuildLabDocument({target}), 1)));
    ASSERT_TRUE(PumpUntil([&] { return client.FramePending(); }));
    std::vector<TargetDataV2> targets;
    ASSERT_TRUE(client.ParseLabFrame(targets));
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_STREQ(targets[0].name, "RASIS");
    EXPECT_EQ(targets[0].x, 0.25f);
    EXPECT_EQ(targets[0].valid, 1);
    client.Disconnect();
  }
  QtStreamTransport transport;
  CStreamingClient client;
};

TEST_F(StreamSocketTest, TheConversationAndAFrame) {
  ExpectAWorkingConnection();
  EXPECT_TRUE(client.notifications.empty());
}

TEST_F(StreamSocketTest, HostileServersEndAsMendedAndTheNextConnectWorks) {
  const std::string connect = Encoded("<acquire3d><connect broadcastport=\"1\" /></acquire3d>");
  struct Case {
    const char* name;
    LoopbackStreamServer::Mode mode;
    std::string bytes;
    bool byByte;
    bool staysConnected;  // nothing wrong was received (nor a frame): the user disconnects
  };
  const std::vector<Case> cases = {
      {"garbage", LoopbackStreamServer::Mode::Raw, "\x01\x02garbage that is no message at all", false, false},
      {"a wrong marker", LoopbackStreamServer::Mode::Raw, std::string("\0\0\0\x10\x42\xF8\x7D\x88 12345678", 16), false, false},
      {"a message cut off (ended after the stall time)", LoopbackStreamServer::Mode::Raw,
       connect.substr(0, connect.size() / 2), false, false},
      {"garbage one byte at a time", LoopbackStreamServer::Mode::Raw, "GET / HTTP/1.0\r\n\r\n", true, false},
      {"a server that never answers", LoopbackStreamServer::Mode::NeverAnswer, "", false, true},
      {"a server that closes", LoopbackStreamServer::Mode::CloseAtOnce, "", false, false},
  };
  client.stallTimeoutMs = 100;
  for (const Case& c : cases) {
    client.notifications.clear();
    LoopbackStreamServer server(c.mode, c.bytes, c.byByte);
    ASSERT_TRUE(server.Listening()) << c.name;
    ASSERT_TRUE(ConnectTo(server)) << c.name;
    if (c.staysConnected) {
      // Nothing wrong, but no frame either: the stream stalls after the stall time, and says so
      // once.
      PumpUntil([] { return false; }, 300);
      EXPECT_TRUE(client.IsConnected()) << c.name;
      EXPECT_TRUE(client.IsStalled()) << c.name;
      EXPECT_EQ(client.notifications,
                std::vector<std::string>{"Warning! The streaming server has sent no frame for 0.1 s: the stream is stalled."})
          << c.name;
      client.Disconnect();
      EXPECT_FALSE(client.IsStalled()) << c.name;
    } else {
      EXPECT_TRUE(PumpUntil([&] { return !client.IsConnected(); })) << c.name;
      PumpUntil([] { return false; }, 50);
      ASSERT_EQ(client.notifications.size(), 1u) << c.name;
      // Each names its reason.
      EXPECT_GT(client.notifications[0].size(), std::string("The streaming server connection has been closed: .").size())
          << c.name;
    }
    EXPECT_FALSE(transport.TcpOpen()) << c.name;
    EXPECT_FALSE(transport.UdpOpen()) << c.name;
    EXPECT_TRUE(StillAnswers()) << c.name;
  }
  client.stallTimeoutMs = CStreamingClient::kDefaultStallTimeoutMs;
  ExpectAWorkingConnection();
}

// A frame whose handling on the frame socket's thread throws (out of memory, as the allocator
// throws, or a fault of another kind) is dropped and said once a connection, with its reason;
// the frames after it are applied, and the program goes on.
TEST_F(StreamSocketTest, AFrameWhoseHandlingThrowsIsDroppedSaidAndTheStreamGoesOn) {
  struct Case {
    std::function<void()> fail;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {[] { throw std::bad_alloc(); }, "its work needs more memory than the program could have"},
      {[] { throw std::runtime_error("the frame's document is no lab document"); }, "the frame's document is no lab document"},
  };
  CRealTimeEngine engine;
  engine.SetClient(&client);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    client.notifications.clear();
    engine.Reset();
    LoopbackStreamServer server;
    ASSERT_TRUE(server.Listening());
    ASSERT_TRUE(ConnectTo(server));
    ASSERT_TRUE(PumpUntil([&] { return server.Received().size() >= 3 && transport.UdpOpen(); }));
    // The picture of frames 2 and 4 (after they were applied, as the live scene draws it) throws.
    std::vector<int64_t> shown;
    const int64_t before = engine.FramesStepped();
    engine.SetFrameAppliedHandler([&] {
      const int64_t frame = engine.FramesStepped() - before;
      if (frame == 2 || frame == 4) c.fail();
      shown.push_back(frame);
    });
    TargetDataV2 target;
    target.SetName("RASIS");
    target.residual = 0.0f;
    for (int32_t frame = 1; frame <= 5; ++frame) {
      target.x = static_cast<float>(frame);
      ASSERT_TRUE(server.SendDatagram(BuildFrameDatagram(BuildLabDocument({target}), frame)));
      ASSERT_TRUE(PumpUntil([&] { return engine.FramesStepped() - before >= frame; }, 60000)) << frame;
    }
    engine.SetFrameAppliedHandler(nullptr);
    EXPECT_EQ(shown, (std::vector<int64_t>{1, 3, 5}));
    EXPECT_EQ(engine.CurrentTargets().records.at(0).x, 5.0f);
    EXPECT_EQ(client.DatagramsFailed(), 2);
    EXPECT_EQ(client.notifications,
              std::vector<std::string>{"Error! A frame datagram of the streaming server could not be handled: " +
                                       c.reason + ". It was dropped, as every such datagram is, and counted; the stream goes on."});
    EXPECT_EQ(engine.StatusText(), client.notifications.back());
    EXPECT_TRUE(client.IsConnected());
    EXPECT_TRUE(StillAnswers());
    client.Disconnect();
  }
  engine.SetClient(nullptr);
}

// The frame socket's thread whose own work throws (out of memory, or a fault of another kind)
// ends, said once with its reason, the connection shown as ended and the live data emptied; the
// program goes on, and the next connection reads frames on a new thread.
TEST_F(StreamSocketTest, AFrameThreadWhoseOwnWorkThrowsEndsTheConnectionSaid) {
  struct Case {
    std::function<void()> fail;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {[] { throw std::bad_alloc(); }, "its work needs more memory than the program could have"},
      {[] { throw std::runtime_error("the frame socket could not be watched"); }, "the frame socket could not be watched"},
  };
  CRealTimeEngine engine;
  engine.SetClient(&client);
  // Frames are applied as they arrive, as while the live scene is shown.
  engine.SetFrameAppliedHandler([] {});
  int stateChanges = 0;
  client.stateChanged = [&stateChanges] { ++stateChanges; };
  std::atomic<bool> failing{false};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    client.notifications.clear();
    failing = false;
    transport.frameThreadTurn = [&failing, &c] {
      if (failing.load()) c.fail();
    };
    LoopbackStreamServer server;
    ASSERT_TRUE(server.Listening());
    ASSERT_TRUE(ConnectTo(server));
    ASSERT_TRUE(PumpUntil([&] { return server.Received().size() >= 3 && transport.UdpOpen(); }));
    TargetDataV2 target;
    target.SetName("RASIS");
    target.residual = 0.0f;
    const int64_t before = engine.FramesStepped();
    ASSERT_TRUE(server.SendDatagram(BuildFrameDatagram(BuildLabDocument({target}), 1)));
    ASSERT_TRUE(PumpUntil([&] { return engine.FramesStepped() > before; }));
    ASSERT_EQ(engine.CurrentTargets().records.size(), 1u);
    // The next datagram that wakes the thread makes its work throw. One sent while the thread is
    // still reading the datagrams before it is read in that turn, so frames go until one wakes it.
    failing = true;
    const int changesBefore = stateChanges;
    bool ended = false;
    for (int frame = 2; frame < 40 && !ended; ++frame) {
      ASSERT_TRUE(server.SendDatagram(BuildFrameDatagram(BuildLabDocument({target}), frame)));
      ended = PumpUntil([&] { return !client.IsConnected(); }, 250);
    }
    EXPECT_TRUE(ended);
    PumpUntil([] { return false; }, 50);
    EXPECT_EQ(client.notifications,
              std::vector<std::string>{"Error! The program stopped reading the streaming server's frames: " + c.reason +
                                       ". No frame can arrive: the connection is closed."});
    EXPECT_GT(stateChanges, changesBefore);
    EXPECT_FALSE(transport.UdpOpen());
    EXPECT_FALSE(transport.TcpOpen());
    EXPECT_TRUE(engine.CurrentTargets().records.empty());
    EXPECT_TRUE(StillAnswers());
  }
  transport.frameThreadTurn = nullptr;
  client.stateChanged = nullptr;
  engine.SetFrameAppliedHandler(nullptr);
  engine.SetClient(nullptr);
  client.notifications.clear();
  ExpectAWorkingConnection();
  EXPECT_TRUE(client.notifications.empty());
}

// A frame thread that cannot be started (the system refuses the thread), for the first frame socket
// or after the thread before ended on its own fault: the connection ends, said with the reason; the
// program goes on, and the next connection works.
TEST_F(StreamSocketTest, AFrameThreadThatCannotStartEndsTheConnectionSaid) {
  pthread_attr_t usual;
  ASSERT_EQ(pthread_getattr_default_np(&usual), 0);
  // Threads started while it holds ask for more stack than the process can map.
  const auto refuseThreads = [](bool refused, const pthread_attr_t& usual) {
    pthread_attr_t attributes = usual;
    if (refused) pthread_attr_setstacksize(&attributes, size_t{1} << 46);
    return pthread_setattr_default_np(&attributes) == 0;
  };
  for (const bool afterAnEnd : {false, true}) {
    SCOPED_TRACE(afterAnEnd ? "after the thread before ended" : "the first frame socket");
    QtStreamTransport fresh;
    CStreamingClient connecting(&fresh);
    connecting.connectTimeoutMs = 2000;
    if (afterAnEnd) {
      std::atomic<bool> failing{false};
      fresh.frameThreadTurn = [&failing] {
        if (failing.load()) throw std::runtime_error("the frame socket could not be watched");
      };
      LoopbackStreamServer server;
      ASSERT_TRUE(testing::ConnectToServer(connecting, fresh, server));
      failing = true;
      ASSERT_TRUE(server.SendDatagram("wake"));
      ASSERT_TRUE(PumpUntil([&] { return !connecting.IsConnected(); }));
      fresh.frameThreadTurn = nullptr;
      connecting.notifications.clear();
    }
    LoopbackStreamServer server;  // its own thread started first
    ASSERT_TRUE(server.Listening());
    connecting.tcpPort = server.Port();
    ASSERT_TRUE(refuseThreads(true, usual));
    const bool connected = connecting.Connect("127.0.0.1", kServerPipelineScript);
    const bool ended = PumpUntil([&] { return !connecting.IsConnected(); });
    ASSERT_TRUE(refuseThreads(false, usual));
    EXPECT_TRUE(connected);
    EXPECT_TRUE(ended);
    ASSERT_EQ(connecting.notifications.size(), 1u);
    EXPECT_EQ(connecting.notifications[0].rfind("Error! Kestrova could not open the frame socket on UDP port " +
                                                     std::to_string(server.FramePort()) +
                                                     ": its reading thread could not be started (",
                                                 0),
              0u)
        << connecting.notifications[0];
    EXPECT_FALSE(fresh.UdpOpen());
    EXPECT_TRUE(StillAnswers());
  }
  pthread_attr_destroy(&usual);
  ExpectAWorkingConnection();
}

// The control messages as servers may send them, through the program's sockets: each is handled
// or refused with a word, never with a silent wrong port.
TEST_F(StreamSocketTest, ControlMessagesAreTakenWholeOrRefusedWithAWord) {
  const auto connect = [](const std::string& attribute) {
    return Encoded("<acquire3d from=\"server\"><connect " + attribute + " /></acquire3d>");
  };
  const std::string systems = Encoded("<acquire3d from=\"server\"><systemsget /><systemsset /></acquire3d>");
  const std::string closed = "The streaming server connection has been closed: ";
  std::string header(8, '\0');
  const auto length = [&header](uint32_t total) {
    std::string bytes = header;
    for (int k = 0; k < 4; ++k) bytes[static_cast<size_t>(k)] = static_cast<char>((total >> (24 - 8 * k)) & 0xFF);
    bytes.replace(4, 4, "\x42\xF8\x7D\x89");
    return bytes;
  };
  std::string many;
  for (int k = 0; k < 300; ++k) many += Encoded("<acquire3d><systemsget /></acquire3d>");
  // The longest text, 131071 bytes: an acquire3d element padded with a comment.
  std::string longest = "<acquire3d><systemsget /></acquire3d><!--";
  longest += std::string(kMaxStreamText - longest.size() - 3, 'x') + "-->";
  struct Case {
    const char* name;
    std::string bytes;
    bool byByte;
    bool connected;            // after the bytes
    uint16_t framePort;        // the frame socket's port then (0: none)
    size_t answers;            // the client's messages after its connect message
    std::vector<std::string> said;
  };
  const uint16_t port = FreeFramePort(), other = FreeFramePort(port);
  const std::vector<Case> cases = {
      {"the conversation one byte at a time", connect("broadcastport=\"" + std::to_string(port) + "\"") + systems, true,
       true, port, 2, {}},
      {"300 messages in one send", many, false, true, 0, 300, {}},
      {"the longest text", Encoded(longest), false, true, 0, 1, {}},
      {"a length past the longest", length(kMaxStreamText + kStreamHeaderSize + 1) + std::string(64, 'x'), false,
       false, 0, 0, {closed + "the message length 131080 lies outside 8 to 131079 bytes."}},
      {"a wrong marker after a good message", systems + std::string("\0\0\0\x10\x42\xF8\x7D\x88 12345678", 16), false,
       false, 0, 2, {closed + "the message does not carry the frame marker."}},
      {"a port that is no number", connect("broadcastport=\"abc\""), false, true, 0, 0, {kMissingPortText}},
      {"port 0", connect("broadcastport=\"0\""), false, true, 0, 0, {kMissingPortText}},
      {"port 70000 (no port 4464)", connect("broadcastport=\"70000\""), false, true, 0, 0, {kMissingPortText}},
      {"no port", connect("") + connect("broadcastport=\"\""), false, true, 0, 0, {kMissingPortText}},
      {"a second connect naming another port",
       connect("broadcastport=\"" + std::to_string(port) + "\"") + connect("broadcastport=\"" + std::to_string(other) + "\""),
       false, true, other, 0,
       {"The streaming server names another frame port: its frames now arrive on UDP port " + std::to_string(other) +
        " (before: " + std::to_string(port) + ")."}},
  };
  for (const Case& c : cases) {
    client.notifications.clear();
    LoopbackStreamServer server(LoopbackStreamServer::Mode::Raw, c.bytes, c.byByte);
    ASSERT_TRUE(server.Listening()) << c.name;
    ASSERT_TRUE(ConnectTo(server)) << c.name;
    const size_t wanted = 1 + c.answers;
    EXPECT_TRUE(PumpUntil([&] { return server.Received().size() >= wanted && client.IsConnected() == c.connected &&
                                       transport.UdpPort() == c.framePort && client.notifications.size() >= c.said.size(); },
                          8000))
        << c.name << ": " << server.Received().size() << " messages, frame port " << transport.UdpPort();
    PumpUntil([] { return false; }, 50);
    EXPECT_EQ(server.Received().size(), wanted) << c.name;
    EXPECT_EQ(client.IsConnected(), c.connected) << c.name;
    EXPECT_EQ(transport.UdpPort(), c.framePort) << c.name;
    EXPECT_EQ(client.notifications, c.said) << c.name;
    EXPECT_TRUE(StillAnswers()) << c.name;
    client.Disconnect();
  }
}

TEST_F(StreamSocketTest, ServersThatDoNotAcceptLeaveTheClientIdle) {
  // Nobody listens: the connect fails at once and says nothing.
  {
    LoopbackStreamServer gone;
    client.tcpPort = gone.Port();
  }
  QElapsedTimer timer;
  timer.start();
  EXPECT_FALSE(client.Connect("127.0.0.1", kServerPipelineScript));
  EXPECT_LT(timer.elapsed(), 2500);
  EXPECT_TRUE(client.notifications.empty());
  // A listener that never accepts: the connection waits in its queue, and nothing arrives.
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  socklen_t size = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
  client.tcpPort = ntohs(address.sin_port);
  timer.restart();
  client.Connect("127.0.0.1", kServerPipelineScript);
  EXPECT_LT(timer.elapsed(), 2500);
  PumpUntil([] { return false; }, 100);
  EXPECT_FALSE(client.FramePending());
  EXPECT_TRUE(StillAnswers());
  client.Disconnect();
  close(listener);
  ExpectAWorkingConnection();
}

}  // namespace
}  // namespace kw::realtime::ui

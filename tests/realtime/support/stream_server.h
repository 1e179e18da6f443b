// A streaming server on the loopback interface for the tests and the benchmark: it listens on
// 127.0.0.1 (or another loopback address, IPv4 or IPv6) with a port of the system's choosing,
// speaks the server's side of the conversation (its connect element naming a frame port,
// systemsget, systemsset) and sends frame datagrams from its address to its address, or to the
// client's address as the control connection shows it (as a server on another computer does),
// one per request or a bounded replay at a rate. Its raw modes send any bytes, one byte
// at a time, stop in the middle of a message, close, or never answer. Every wait is bounded in
// time and every loop in count; the server thread stops by itself.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "realtime/stream_protocol.h"

namespace kw::realtime::testing {

class LoopbackStreamServer {
 public:
  enum class Mode {
    Conversation,  // the three server messages after the client's connect message
    Raw,           // only the bytes given, after accepting
    NeverAnswer,   // accepts and reads, sends nothing
    CloseAtOnce,   // accepts and closes the connection
  };
  // Where the server is: its address (numeric), whether its frames go to the client's address
  // as the control connection shows it (else to the server's own address), and the address of its
  // computer they leave from (empty: the server's).
  struct Where {
    std::string address = "127.0.0.1";
    bool framesToClient = false;
    std::string framesFrom;
  };
  // rawBytes: what Raw mode sends; byByte: one byte per send, with a short pause between.
  explicit LoopbackStreamServer(Mode mode = Mode::Conversation, std::string rawBytes = {}, bool byByte = false);
  explicit LoopbackStreamServer(const Where& where, Mode mode = Mode::Conversation, std::string rawBytes = {},
                                bool byByte = false);
  ~LoopbackStreamServer();
  LoopbackStreamServer(const LoopbackStreamServer&) = delete;
  LoopbackStreamServer& operator=(const LoopbackStreamServer&) = delete;

  bool Listening() const { return listener_ >= 0; }
  // A conversation held after its connect and systemsget elements, as a server that takes a while
  // to start its stream: systemsset (asking for the pipeline) follows on ReleasePipelineRequest, or
  // after the server's life. Called before the client connects.
  void HoldPipelineRequest() { holdPipeline_ = true; }
  void ReleasePipelineRequest() { holdPipeline_ = false; }
  uint16_t Port() const { return port_; }
  // The frame port the connect element names (a free port when the server started).
  uint16_t FramePort() const { return framePort_; }
  // The port on the server's address the frame datagrams leave from.
  uint16_t SenderPort() const { return senderPort_; }
  const std::string& Address() const { return where_.address; }
  // Whether a client connected, and the messages it sent, in order.
  bool Accepted() const { return accepted_; }
  std::vector<std::string> Received() const;

  // One frame datagram to the frame port (of the client's address once it connected, when the
  // frames go there); false when it could not be sent.
  bool SendDatagram(const std::string& bytes) const;
  // Sends the datagrams on a thread of its own at the rate (frames per second), each once.
  void StartReplay(std::vector<std::string> datagrams, double rate);
  // The same for count datagrams, datagram k made by make(k) just before it is sent.
  void StartReplay(std::function<std::string(size_t)> make, size_t count, double rate);
  // The same, datagram k sent at secondsOf(k) after the replay began.
  void StartReplayAt(std::function<std::string(size_t)> make, size_t count, std::function<double(size_t)> secondsOf);
  void StopReplay();
  // Closes the control connection now, as a server that ends its stream (its replay goes on).
  void CloseConnection() { closeNow_ = true; }
  // Whether a replay is still sending.
  bool Replaying() const { return replaying_; }
  size_t DatagramsSent() const { return sent_; }
  // How late the replay sent its latest datagram at most, in seconds after its time (a thread that
  // shares a loaded machine falls behind, and its frames come later and later).
  double MostBehindSeconds() const { return behind_; }

  // The longest life of the server thread: longer than any test takes on a loaded machine, so that
  // the server never ends a connection its test still reads (the destructor ends it at once).
  static constexpr int kLifeMs = 600000;

 private:
  void Serve();
  void Converse(int client);
  bool ReadMessages(int client, size_t wanted, int timeoutMs);
  void SendAll(int client, const std::string& bytes);

  Where where_;
  Mode mode_;
  std::string raw_;
  bool byByte_;
  int listener_ = -1;
  int datagram_ = -1;
  uint16_t port_ = 0;
  uint16_t framePort_ = 0;
  uint16_t senderPort_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> accepted_{false};
  std::atomic<bool> holdPipeline_{false};
  std::atomic<bool> closeNow_{false};
  // The client's address as the control connection shows it (sockaddr bytes; length 0: none yet).
  alignas(8) unsigned char client_[128] = {};
  std::atomic<unsigned> clientLength_{0};
  std::atomic<bool> replayStop_{false};
  std::atomic<size_t> sent_{0};
  std::atomic<double> behind_{0.0};
  std::atomic<bool> replaying_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> received_;
  std::string pending_;
  // The server thread's reader of the client's messages.
  StreamMessageReader reader_;
  std::thread thread_;
  std::thread replay_;
};

}  // namespace kw::realtime::testing

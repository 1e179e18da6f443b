// A streaming server on the loopback interface for the tests and the benchmark: it listens on
// 127.0.0.1 with a port of the system's choosing, speaks the server's side of the conversation
// (its connect element naming a frame port, systemsget, systemsset) and sends frame datagrams to
// 127.0.0.1, one per request or a bounded replay at a rate. Its raw modes send any bytes, one byte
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

namespace kw::realtime::testing {

class LoopbackStreamServer {
 public:
  enum class Mode {
    Conversation,  // the three server messages after the client's connect message
    Raw,           // only the bytes given, after accepting
    NeverAnswer,   // accepts and reads, sends nothing
    CloseAtOnce,   // accepts and closes the connection
  };
  // rawBytes: what Raw mode sends; byByte: one byte per send, with a short pause between.
  explicit LoopbackStreamServer(Mode mode = Mode::Conversation, std::string rawBytes = {}, bool byByte = false);
  ~LoopbackStreamServer();
  LoopbackStreamServer(const LoopbackStreamServer&) = delete;
  LoopbackStreamServer& operator=(const LoopbackStreamServer&) = delete;

  bool Listening() const { return listener_ >= 0; }
  uint16_t Port() const { return port_; }
  // The frame port the connect element names (a free port when the server started).
  uint16_t FramePort() const { return framePort_; }
  // The port on 127.0.0.1 the frame datagrams leave from.
  uint16_t SenderPort() const { return senderPort_; }
  // Whether a client connected, and the messages it sent, in order.
  bool Accepted() const { return accepted_; }
  std::vector<std::string> Received() const;

  // One frame datagram to the frame port; false when it could not be sent.
  bool SendDatagram(const std::string& bytes) const;
  // Sends the datagrams on a thread of its own at the rate (frames per second), each once.
  void StartReplay(std::vector<std::string> datagrams, double rate);
  // The same for count datagrams, datagram k made by make(k) just before it is sent.
  void StartReplay(std::function<std::string(size_t)> make, size_t count, double rate);
  void StopReplay();
  // Whether a replay is still sending.
  bool Replaying() const { return replaying_; }
  size_t DatagramsSent() const { return sent_; }

  // The longest life of the server thread.
  static constexpr int kLifeMs = 30000;

 private:
  void Serve();
  void Converse(int client);
  bool ReadMessages(int client, size_t wanted, int timeoutMs);
  void SendAll(int client, const std::string& bytes);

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
  std::atomic<bool> replayStop_{false};
  std::atomic<size_t> sent_{0};
  std::atomic<bool> replaying_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> received_;
  std::string pending_;
  std::thread thread_;
  std::thread replay_;
};

}  // namespace kw::realtime::testing

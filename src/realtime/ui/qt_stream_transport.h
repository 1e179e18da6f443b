// The streaming client's sockets: the control connection over Qt Network on the user-interface
// thread (connect waits a bounded time, small writes leave at once, the bytes that arrive are
// handed on as they come, under the live data lock), two single-shot timers, and the frame socket,
// which a thread of its own reads: each datagram is handed on there at once, under the live data
// lock, so that the frame it brings is applied while the user-interface thread draws or paints.
// The frame thread asks the system for short turns, as a task that wakes for each datagram and
// runs briefly. A socket closed from inside an event is only aborted there; the objects stay until
// the transport goes.
#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "realtime/stream_transport.h"

class QTcpSocket;

namespace kw::realtime::ui {

class FrameSocketThread;

class QtStreamTransport : public QObject, public IStreamTransport {
  Q_OBJECT
 public:
  explicit QtStreamTransport(QObject* parent = nullptr);
  ~QtStreamTransport() override;

  bool ConnectTcp(const std::string& address, uint16_t port, int32_t timeoutMs) override;
  bool SendTcp(const std::string& bytes) override;
  void CloseTcp() override;
  bool TcpOpen() const override;
  bool OpenUdp(const std::string& address, uint16_t port) override;
  void CloseUdp() override;
  bool UdpOpen() const override;
  uint16_t UdpPort() const override;
  void StartTimer(int32_t milliseconds) override;
  void StopTimer() override;
  void StartWatchTimer(int32_t milliseconds) override;
  void StopWatchTimer() override;

  // The frame socket's receive buffer in bytes (the system may give less).
  static constexpr int kFrameSocketBuffer = 4 << 20;

 private:
  void OnTcpReadable();
  void OnTcpGone();
  // A datagram read by the frame thread from the socket of that opening.
  void OnDatagram(const char* data, size_t size, uint64_t opening);
  // Runs the action on the transport's thread (at once when called there).
  void OnOwnThread(std::function<void()> action);

  QTcpSocket* tcp_;
  bool tcpOpen_ = false;
  QTimer timer_;
  QTimer watchTimer_;
  std::unique_ptr<FrameSocketThread> frames_;
  // Changed under the live data lock: whether the frame socket is open, and which opening it is.
  bool udpOpen_ = false;
  uint64_t opening_ = 0;
  uint16_t udpPort_ = 0;
};

// The frame socket and its thread: a datagram socket bound on the caller's thread, read on the
// thread, every datagram handed to the reader with the opening it came from. Closing waits until
// the thread has let go of the socket (with the live data lock given up meanwhile), so that the
// port can be bound again at once.
class FrameSocketThread {
 public:
  using Reader = std::function<void(const char* data, size_t size, uint64_t opening)>;
  explicit FrameSocketThread(Reader reader);
  ~FrameSocketThread();
  FrameSocketThread(const FrameSocketThread&) = delete;
  FrameSocketThread& operator=(const FrameSocketThread&) = delete;

  // Binds a socket to the address (IPv4 or IPv6 text) and port for the opening, closing the one
  // before; false when it cannot be bound. port: the port bound.
  bool Open(const std::string& address, uint16_t port, uint64_t opening, int receiveBuffer, uint16_t& bound);
  void Close();
  // Whether the thread could ask for short turns.
  bool ShortTurns() const;

  // The most datagrams read in a row before the thread looks for requests again.
  static constexpr int kMaxDatagramsInARow = 4096;

 private:
  struct State;
  void Run();
  std::unique_ptr<State> state_;
};

}  // namespace kw::realtime::ui

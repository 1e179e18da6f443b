// The sockets the streaming client talks through, without a socket library: a control connection
// (connect within a bounded time, send, close), a frame socket (bind to a port, close) and two
// one-shot timers. What arrives is handed to the events: "bytes arrived" on the connection,
// "datagram arrived", "closed" when the server ends the connection or it fails, and "timer" when
// a timer ran out. Every call and every event but "datagram arrived" happens on the
// user-interface thread; datagrams (each with where it came from) may arrive on a thread of the
// transport's own, which holds the live data lock (workspace/live_lock.h) for each, as the
// user-interface thread does for the other events. No call waits for the server beyond the
// connect's bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kw::realtime {

// Where a datagram came from, and what the frame socket knew when it was read.
struct DatagramOrigin {
  // The sender's address as text (empty: not known) and port, whether the address is the one the
  // frame socket was opened for (the server's), and whether it is an address of the server's
  // computer (its own, or, for a server on this computer, any address of this computer).
  std::string_view address;
  uint16_t port = 0;
  bool fromServerAddress = true;
  bool fromServerHost = true;
  // The datagrams the frame socket had no room for since it opened, as the system counts them
  // (-1: not counted).
  int64_t socketDrops = -1;
  // When the datagram arrived, in seconds of std::chrono::steady_clock (-1: not known).
  double arrivalSeconds = -1.0;
  // The datagram's number among those the transport read (0: not numbered), the same for its
  // PrepareDatagram and its OnDatagram.
  uint64_t serial = 0;
};

class IStreamTransportEvents {
 public:
  virtual ~IStreamTransportEvents() = default;
  virtual void OnTcpBytes(const char* data, size_t size) = 0;
  virtual void OnDatagram(const char* data, size_t size, const DatagramOrigin& origin) = 0;
  // Called where the datagram arrived just before its OnDatagram, without the live data lock (a
  // transport may leave it out): it may read the datagram, touching nothing the lock guards.
  virtual void PrepareDatagram(const char* /*data*/, size_t /*size*/, const DatagramOrigin& /*origin*/) {}
  // The frame socket's count of datagrams it had no room for (since it opened) rose to socketDrops
  // with no datagram after them yet (as when a burst ends); where datagrams arrive.
  virtual void OnDatagramsLost(int64_t /*socketDrops*/) {}
  // The handling of a datagram (its PrepareDatagram or OnDatagram) stopped for the reason (as
  // kw::core::ThreadFaultReason gives it), where datagrams arrive: the datagram was dropped, and
  // the stream goes on.
  virtual void OnDatagramFailed(const std::string& /*reason*/) {}
  // The transport's reading of the frame socket stopped for the reason (as
  // kw::core::ThreadFaultReason gives it): the transport has closed the frame socket, and no frame
  // arrives until it is opened again. On the user-interface thread.
  virtual void OnFramesEnded(const std::string& /*reason*/) {}
  // The server closed the connection, or it failed; the transport has closed it.
  virtual void OnTcpClosed() = 0;
  // The timer started with StartTimer ran out.
  virtual void OnTimer() {}
  // The watch timer started with StartWatchTimer ran out.
  virtual void OnWatchTimer() {}
};

class IStreamTransport {
 public:
  virtual ~IStreamTransport() = default;
  void SetEvents(IStreamTransportEvents* events) { events_ = events; }

  // Connects to the address and port, waiting at most timeoutMs (no event is delivered while it
  // waits); false when the connection was not made. Small writes leave at once (no Nagle).
  virtual bool ConnectTcp(const std::string& address, uint16_t port, int32_t timeoutMs) = 0;
  // Queues every byte for sending; false when the connection is closed or refuses them.
  virtual bool SendTcp(const std::string& bytes) = 0;
  // Closes the connection (no closed event follows); safe to call from inside an event.
  virtual void CloseTcp() = 0;
  virtual bool TcpOpen() const = 0;
  // Opens the frame socket on the port, for the frames of the server at the address (numeric IPv4
  // or IPv6): bound on this computer's side, every address of the server address's family, so
  // that a server on another computer reaches it; the sender of each datagram tells whether it is
  // the server's. False when it cannot be opened, UdpError then telling the system's reason.
  virtual bool OpenUdp(const std::string& address, uint16_t port) = 0;
  virtual std::string UdpError() const { return {}; }
  virtual void CloseUdp() = 0;
  virtual bool UdpOpen() const = 0;
  virtual uint16_t UdpPort() const = 0;
  // The room, in bytes, of the queue the frames wait in for their handling, beside the frame
  // socket's own buffer (0: none), as the frame socket opened last has it.
  virtual size_t FrameQueueBytes() const { return 0; }
  // A one-shot timer: OnTimer after milliseconds (a new start replaces the running one). A
  // transport without a timer never calls OnTimer.
  virtual void StartTimer(int32_t /*milliseconds*/) {}
  virtual void StopTimer() {}
  // A second one-shot timer, of the watch over the frames' arrival (OnWatchTimer).
  virtual void StartWatchTimer(int32_t /*milliseconds*/) {}
  virtual void StopWatchTimer() {}

 protected:
  IStreamTransportEvents* events_ = nullptr;
};

}  // namespace kw::realtime

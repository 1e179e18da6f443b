// The streaming client's sockets: the control connection over Qt Network on the user-interface
// thread (connect waits a bounded time, small writes leave at once, the bytes that arrive are
// handed on as they come, under the live data lock), two single-shot timers, and the frame socket,
// which a thread of its own reads into a bounded queue as datagrams come (the frames of a burst
// wait there while the handling of one before is slow): the frame thread hands each on from the
// queue, under the live data lock, so that the frame it brings is applied while the
// user-interface thread draws or paints.
// The frame thread takes the priority the system's limits grant an ordinary user (a real-time one
// where RLIMIT_RTPRIO allows it, a nice value below 0 where RLIMIT_NICE does), and asks for short
// turns, as a task that wakes for each datagram and runs briefly. A socket closed from inside an
// event is only aborted there; the objects stay until the transport goes. When the server closes
// the connection, the datagrams that arrived before it did (a thread behind a fast stream leaves
// them in the socket) are handed on first, and the close is told after them.
#pragma once

#include <QObject>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "realtime/stream_transport.h"

class QTcpSocket;

namespace kw::realtime::ui {

class FrameSocketThread;

// Where and when the frame thread read a datagram: the sender's address (sockaddr bytes), how many
// datagrams the socket had no room for since it opened (-1: not counted), and its arrival in
// seconds of the steady clock (-1: not known).
struct FrameArrival {
  alignas(8) unsigned char sender[128] = {};
  unsigned senderLength = 0;
  int64_t drops = -1;
  double arrivalSeconds = -1.0;
  // The datagram's number among those the thread read (from 1).
  uint64_t serial = 0;
};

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
  std::string UdpError() const override { return udpError_; }
  void CloseUdp() override;
  bool UdpOpen() const override;
  uint16_t UdpPort() const override;
  void StartTimer(int32_t milliseconds) override;
  void StopTimer() override;
  void StartWatchTimer(int32_t milliseconds) override;
  void StopWatchTimer() override;

  // The frame socket's receive buffer in bytes (the system may give less), the next time it opens.
  static constexpr int kFrameSocketBuffer = 4 << 20;
  int frameSocketBuffer = kFrameSocketBuffer;
  // The room of the queue the frame socket is read into, in bytes of datagrams, the next time it
  // opens: the frames that wait there while the handling of one before is slow.
  static constexpr size_t kFrameQueueBytes = size_t{32} << 20;
  size_t frameQueueBytes = kFrameQueueBytes;
  size_t FrameQueueBytes() const override { return queueBytes_; }

  // How long the frame thread waited for the live data lock before it handed a datagram on: the
  // datagrams, the longest wait and the waits in all (milliseconds), and the waits over 1 ms.
  struct LockWaits {
    int64_t datagrams = 0;
    double longestMs = 0.0;
    double totalMs = 0.0;
    int64_t overOneMs = 0;
  };
  LockWaits FrameLockWaits() const;
  void ResetFrameLockWaits();
  // What the frame thread got of the scheduler ("ordinary", "short turns", "nice", "real-time");
  // empty before the frame socket first opened.
  std::string FrameThreadPriority() const;
  // Work the frame thread does at each turn of its loop besides its own, from the next opening of
  // the frame socket on (empty: none); what it throws ends the thread as a fault of its own would.
  std::function<void()> frameThreadTurn;
  // The wall clock the frame socket's stamps are read against, from the next opening on: the
  // system's wall clock in nanoseconds since the epoch (CLOCK_REALTIME) as this one shows it, for
  // the system's stamp of each datagram and for each reading of the clock (empty: as it is). The
  // frame thread calls it.
  std::function<int64_t(int64_t)> wallClock;

 private:
  void OnTcpReadable();
  void OnTcpGone();
  // The server's close of the connection, told once the frames that came before it were handed on
  // (dropped when the connection was made again meanwhile).
  void OnTcpGoneAfterFrames(uint64_t connection);
  // A datagram read by the frame thread from the socket of that opening.
  void OnDatagram(const char* data, size_t size, uint64_t opening, const FrameArrival& arrival);
  // What the handling of a datagram of that opening threw, on the frame thread: told to the events
  // (IStreamTransportEvents::OnDatagramFailed) under the live data lock.
  void OnDatagramFault(uint64_t opening, const std::exception_ptr& error);
  // What ended the frame thread, on that thread: the frame socket of that opening is closed and
  // the events told (IStreamTransportEvents::OnFramesEnded) on the transport's thread.
  void OnFrameThreadEnded(uint64_t opening, const std::exception_ptr& error);
  // Whether the address is one of this computer's (a loopback one, or one of its interfaces').
  bool OnThisComputer(const FrameArrival& address) const;
  // Runs the action on the transport's thread (at once when called there).
  void OnOwnThread(std::function<void()> action);

  QTcpSocket* tcp_;
  bool tcpOpen_ = false;
  // Counts the connections made, so that a close told late is told only of its own.
  uint64_t tcpConnection_ = 0;
  QTimer timer_;
  QTimer watchTimer_;
  std::unique_ptr<FrameSocketThread> frames_;
  // Changed under the live data lock: whether the frame socket is open, and which opening it is,
  // and the server's address it was opened for (sockaddr bytes, its port 0).
  bool udpOpen_ = false;
  uint64_t opening_ = 0;
  uint16_t udpPort_ = 0;
  FrameArrival server_;
  // Whether the server is on this computer, and this computer's addresses when the frame socket
  // opened (sockaddr bytes, ports 0).
  bool serverLocal_ = false;
  std::vector<FrameArrival> localAddresses_;
  // Why the frame socket could not be opened last.
  std::string udpError_;
  // The room of the frame queue of the socket opened last.
  size_t queueBytes_ = 0;
  // The frame thread's own: the text of the sender seen last (kept while the sender stays the same).
  FrameArrival lastSender_;
  std::string lastSenderText_;
  uint16_t lastSenderPort_ = 0;
  // Under the live data lock: whether the sender seen last is on the server's computer, for the
  // opening it was seen in (0: not known).
  FrameArrival hostSender_;
  uint64_t hostOpening_ = 0;
  bool hostSenderOnServer_ = false;
  // Who reads each datagram before the lock is taken for it: the events while the frame socket
  // is open.
  std::atomic<IStreamTransportEvents*> preparer_{nullptr};
  // The frame thread's waits for the lock (nanoseconds).
  std::atomic<int64_t> waitedDatagrams_{0}, waitLongestNs_{0}, waitTotalNs_{0}, waitsOverOneMs_{0};
};

// The frame socket and its threads: a datagram socket bound on the caller's thread, read as fast
// as datagrams come by a thread of its own into a queue bounded in bytes (a datagram without room
// there is dropped and counted with those the socket had no room for), and the queue read on the
// frame thread, every datagram handed to the reader with the opening it came from. What the reader
// throws for a datagram is caught at the thread's edge and handed to the fault handler (the
// datagram is dropped, the thread reads on). What the thread's own work throws ends it: its socket
// is closed and the ended handler told, on the thread, with the opening it read for; the next Open
// starts a new thread. Closing waits until the thread has let go of the socket (with the live data
// lock given up meanwhile), so that the port can be bound again at once.
class FrameSocketThread {
 public:
  using Reader = std::function<void(const char* data, size_t size, uint64_t opening, const FrameArrival& arrival)>;
  using Fault = std::function<void(uint64_t opening, const std::exception_ptr& error)>;
  using Ended = std::function<void(uint64_t opening, const std::exception_ptr& error)>;
  // Throws what starting the thread throws.
  explicit FrameSocketThread(Reader reader, Fault fault = nullptr, Ended ended = nullptr);
  ~FrameSocketThread();
  FrameSocketThread(const FrameSocketThread&) = delete;
  FrameSocketThread& operator=(const FrameSocketThread&) = delete;

  // Binds a socket to the port on every address of the family of the server's address (IPv4 or
  // IPv6 text) for the opening, closing the one before; false with the system's reason when it
  // cannot be bound. bound: the port bound.
  // queueBytes: the room of the queue the socket is read into.
  bool Open(const std::string& address, uint16_t port, uint64_t opening, int receiveBuffer, size_t queueBytes,
            uint16_t& bound, std::string& error);
  void Close();
  // Calls done, on the thread, once every datagram of the socket that arrived up to untilSeconds
  // (of the steady clock) has been handed on: when the socket runs dry, at the first datagram that
  // arrived later, or when the socket is closed or replaced meanwhile; at once when no thread
  // reads. A drain asked again ends the one before.
  void DrainThen(double untilSeconds, std::function<void()> done);
  // What the thread got of the scheduler: nothing more than any thread, short turns, a nice value
  // below 0 (with short turns where it could ask), or a real-time priority.
  enum class Priority { Ordinary, ShortTurns, Nice, RealTime };
  Priority GetPriority() const;
  // Work done at each turn of the thread's loop, on the thread (empty: none).
  void SetTurn(std::function<void()> turn);
  // The wall clock of the sockets opened next (QtStreamTransport::wallClock).
  void SetWallClock(std::function<int64_t(int64_t)> clock);

  // The most datagrams read in a row before the thread looks for requests again.
  static constexpr int kMaxDatagramsInARow = 4096;

 private:
  struct State;
  void Run();
  void Read();
  // Hands a datagram to the reader; what it throws goes to the fault handler.
  void Hand(const char* data, size_t size, uint64_t opening, const FrameArrival& arrival);
  std::unique_ptr<State> state_;
};

}  // namespace kw::realtime::ui

// The streaming client's sockets over Qt Network, on the user-interface thread: the control
// connection (connect waits a bounded time, small writes leave at once, the bytes that arrive are
// handed on as they come), the frame socket (every datagram waiting is handed on when the
// socket says it can be read) and a single-shot timer. A socket closed from inside an event is only aborted there; the
// objects stay until the transport goes.
#pragma once

#include <QObject>
#include <QTimer>
#include <string>
#include <vector>

#include "realtime/stream_transport.h"

class QTcpSocket;
class QUdpSocket;

namespace kw::realtime::ui {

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

  // The most datagrams handed on per read notification (the rest wait for the next one).
  static constexpr int kMaxDatagramsPerRead = 4096;
  // The frame socket's receive buffer in bytes (the system may give less).
  static constexpr int kFrameSocketBuffer = 4 << 20;

 private:
  void OnTcpReadable();
  void OnTcpGone();
  void OnUdpReadable();

  QTcpSocket* tcp_;
  QUdpSocket* udp_;
  bool tcpOpen_ = false;
  bool udpOpen_ = false;
  QTimer timer_;
  std::vector<char> datagram_;
};

}  // namespace kw::realtime::ui

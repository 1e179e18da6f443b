#include "realtime/ui/qt_stream_transport.h"

#include <algorithm>

#include <QHostAddress>
#include <QTcpSocket>
#include <QUdpSocket>

#include "realtime/stream_protocol.h"

namespace kw::realtime::ui {

QtStreamTransport::QtStreamTransport(QObject* parent)
    : QObject(parent), tcp_(new QTcpSocket(this)), udp_(new QUdpSocket(this)), datagram_(kDatagramRoom) {
  connect(tcp_, &QTcpSocket::readyRead, this, &QtStreamTransport::OnTcpReadable);
  connect(tcp_, &QTcpSocket::disconnected, this, &QtStreamTransport::OnTcpGone);
  connect(tcp_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) { OnTcpGone(); });
  connect(udp_, &QUdpSocket::readyRead, this, &QtStreamTransport::OnUdpReadable);
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (events_ != nullptr) events_->OnTimer();
  });
}

QtStreamTransport::~QtStreamTransport() {
  events_ = nullptr;
  timer_.stop();
  tcpOpen_ = udpOpen_ = false;
  tcp_->abort();
  udp_->abort();
}

bool QtStreamTransport::ConnectTcp(const std::string& address, uint16_t port, int32_t timeoutMs) {
  CloseTcp();
  const QHostAddress host(QString::fromStdString(address));
  if (host.isNull()) return false;
  tcp_->connectToHost(host, port);
  if (!tcp_->waitForConnected(timeoutMs > 0 ? timeoutMs : 1)) {
    tcp_->abort();
    return false;
  }
  tcp_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  tcpOpen_ = true;
  // Bytes that came with the connection are handed on once the caller has finished connecting.
  if (tcp_->bytesAvailable() > 0) QMetaObject::invokeMethod(this, &QtStreamTransport::OnTcpReadable, Qt::QueuedConnection);
  return true;
}

bool QtStreamTransport::SendTcp(const std::string& bytes) {
  if (!tcpOpen_) return false;
  const qint64 written = tcp_->write(bytes.data(), static_cast<qint64>(bytes.size()));
  if (written != static_cast<qint64>(bytes.size())) return false;
  tcp_->flush();
  return true;
}

void QtStreamTransport::CloseTcp() {
  tcpOpen_ = false;
  tcp_->abort();
}

bool QtStreamTransport::TcpOpen() const { return tcpOpen_; }

bool QtStreamTransport::OpenUdp(const std::string& address, uint16_t port) {
  CloseUdp();
  const QHostAddress host(QString::fromStdString(address));
  if (host.isNull() || !udp_->bind(host, port, QAbstractSocket::DontShareAddress)) {
    udp_->abort();
    return false;
  }
  // Room for a tenth of a second of a fast stream while the program draws: the frames wait in
  // the socket rather than being lost.
  udp_->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, kFrameSocketBuffer);
  udpOpen_ = true;
  return true;
}

void QtStreamTransport::CloseUdp() {
  udpOpen_ = false;
  udp_->abort();
}

bool QtStreamTransport::UdpOpen() const { return udpOpen_; }

uint16_t QtStreamTransport::UdpPort() const { return udpOpen_ ? udp_->localPort() : 0; }

void QtStreamTransport::StartTimer(int32_t milliseconds) { timer_.start(std::max(milliseconds, 0)); }

void QtStreamTransport::StopTimer() { timer_.stop(); }

void QtStreamTransport::OnTcpReadable() {
  // Each read is handed on at once; an event may close the connection, which ends the loop.
  char buffer[16384];
  int reads = 0;
  while (tcpOpen_ && tcp_->bytesAvailable() > 0 && reads++ < 1024) {
    const qint64 got = tcp_->read(buffer, sizeof buffer);
    if (got <= 0) break;
    if (events_ != nullptr) events_->OnTcpBytes(buffer, static_cast<size_t>(got));
  }
  if (tcpOpen_ && tcp_->bytesAvailable() > 0)
    QMetaObject::invokeMethod(this, &QtStreamTransport::OnTcpReadable, Qt::QueuedConnection);
}

void QtStreamTransport::OnTcpGone() {
  if (!tcpOpen_) return;
  // What the server sent before it closed is read first.
  OnTcpReadable();
  if (!tcpOpen_) return;
  tcpOpen_ = false;
  tcp_->abort();
  if (events_ != nullptr) events_->OnTcpClosed();
}

void QtStreamTransport::OnUdpReadable() {
  int taken = 0;
  while (udpOpen_ && udp_->hasPendingDatagrams() && taken++ < kMaxDatagramsPerRead) {
    const qint64 got = udp_->readDatagram(datagram_.data(), static_cast<qint64>(datagram_.size()));
    if (got < 0) break;
    if (events_ != nullptr) events_->OnDatagram(datagram_.data(), static_cast<size_t>(got));
  }
}

}  // namespace kw::realtime::ui

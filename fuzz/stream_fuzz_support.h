// A transport without sockets for the stream targets: every connect, send and bind succeeds, and
// the target hands the client what the server would send.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "realtime/stream_transport.h"

namespace fuzzing {

// Two flags stand in for the TCP and UDP sockets. What a target passes to Bytes or Datagram
// reaches the listener inside that same call, and is dropped while no listener is set or the
// matching side is closed, so the client has to connect first.
class LoopTransport : public kw::realtime::IStreamTransport {
 public:
  bool ConnectTcp(const std::string&, uint16_t, int32_t) override { return tcpOpen_ = true; }
  bool SendTcp(const std::string& bytes) override {
    sentBytes += bytes.size();
    return tcpOpen_;
  }
  void CloseTcp() override { tcpOpen_ = false; }
  bool TcpOpen() const override { return tcpOpen_; }
  bool OpenUdp(const std::string&, uint16_t port) override {
    udpPort_ = port;
    return udpOpen_ = true;
  }
  void CloseUdp() override {
    udpOpen_ = false;
    udpPort_ = 0;
  }
  bool UdpOpen() const override { return udpOpen_; }
  uint16_t UdpPort() const override { return udpPort_; }

  void Bytes(const uint8_t* data, size_t size) {
    if (events_ != nullptr && tcpOpen_) events_->OnTcpBytes(reinterpret_cast<const char*>(data), size);
  }
  void Datagram(const uint8_t* data, size_t size) {
    if (events_ != nullptr && udpOpen_) events_->OnDatagram(reinterpret_cast<const char*>(data), size, {});
  }
  void ServerCloses() {
    // The flag is cleared before the listener is told, so TcpOpen already gives false inside
    // OnTcpClosed. The saved value keeps a repeated call, or one after CloseTcp, from reporting
    // another close.
    const bool open = tcpOpen_;
    tcpOpen_ = false;
    if (events_ != nullptr && open) events_->OnTcpClosed();
  }

  size_t sentBytes = 0;

 private:
  bool tcpOpen_ = false;
  bool udpOpen_ = false;
  uint16_t udpPort_ = 0;
};

}  // namespace fuzzing

// A transport without sockets for the client's tests: it records what the client sends and opens,
// and lets the test deliver bytes, datagrams, the server's close and the timer running out.
#pragma once

#include <string>
#include <vector>

#include "realtime/stream_protocol.h"
#include "realtime/stream_transport.h"
#include "support/live_targets.h"

namespace kw::realtime::testing {

class FakeTransport : public IStreamTransport {
 public:
  bool ConnectTcp(const std::string& address, uint16_t port, int32_t timeoutMs) override {
    connects.push_back(address + ":" + std::to_string(port));
    lastTimeout = timeoutMs;
    tcpOpen = acceptConnect;
    return acceptConnect;
  }
  bool SendTcp(const std::string& bytes) override {
    if (!tcpOpen) return false;
    sent += bytes;
    return true;
  }
  void CloseTcp() override { tcpOpen = false; }
  bool TcpOpen() const override { return tcpOpen; }
  bool OpenUdp(const std::string& address, uint16_t port) override {
    udpOpens.push_back(address + ":" + std::to_string(port));
    udpOpen = acceptUdp;
    udpPort = acceptUdp ? port : 0;
    return acceptUdp;
  }
  std::string UdpError() const override { return acceptUdp ? std::string() : udpError; }
  void CloseUdp() override {
    if (udpOpen) ++udpCloses;
    udpOpen = false;
    udpPort = 0;
  }
  bool UdpOpen() const override { return udpOpen; }
  uint16_t UdpPort() const override { return udpPort; }
  void StartTimer(int32_t milliseconds) override {
    timerRunning = true;
    timerMs = milliseconds;
  }
  void StopTimer() override { timerRunning = false; }
  void StartWatchTimer(int32_t milliseconds) override {
    watchRunning = true;
    watchMs = milliseconds;
  }
  void StopWatchTimer() override { watchRunning = false; }

  // --- The server's side ---
  void Deliver(const std::string& bytes) {
    if (events_ != nullptr) events_->OnTcpBytes(bytes.data(), bytes.size());
  }
  void DeliverMessage(const std::string& text) {
    std::string bytes;
    EncodeStreamMessage(text, bytes);
    Deliver(bytes);
  }
  void DeliverDatagram(const std::string& bytes, const DatagramOrigin& origin = {}) {
    if (events_ != nullptr) events_->OnDatagram(bytes.data(), bytes.size(), origin);
  }
  // The running timer runs out (nothing when none runs).
  void TimerRunsOut() {
    if (!timerRunning) return;
    timerRunning = false;
    if (events_ != nullptr) events_->OnTimer();
  }
  // The running watch timer runs out (nothing when none runs).
  void WatchRunsOut() {
    if (!watchRunning) return;
    watchRunning = false;
    if (events_ != nullptr) events_->OnWatchTimer();
  }
  void ServerCloses() {
    tcpOpen = false;
    if (events_ != nullptr) events_->OnTcpClosed();
  }
  // The texts of the whole messages the client sent, in order.
  std::vector<std::string> SentMessages() const {
    StreamMessageReader reader;
    reader.Append(sent.data(), sent.size());
    std::vector<std::string> texts;
    std::string text;
    while (reader.Next(text) == StreamMessageReader::Status::Message) texts.push_back(text);
    return texts;
  }

  bool acceptConnect = true;
  bool acceptUdp = true;
  std::string udpError;
  bool tcpOpen = false;
  bool udpOpen = false;
  uint16_t udpPort = 0;
  int udpCloses = 0;
  int32_t lastTimeout = 0;
  bool timerRunning = false;
  int32_t timerMs = 0;
  bool watchRunning = false;
  int32_t watchMs = 0;
  std::string sent;
  std::vector<std::string> connects, udpOpens;
};

// One target record.
inline TargetDataV2 Target(const std::string& name, float x, float y, float z, float residual = 0.0f) {
  return LiveTarget(name, x, y, z, residual);
}

}  // namespace kw::realtime::testing

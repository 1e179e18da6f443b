#include "realtime/support/stream_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "realtime/stream_protocol.h"

namespace kw::realtime::testing {

namespace {

using Clock = std::chrono::steady_clock;

sockaddr_in Loopback(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

uint16_t BoundPort(int socket) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  if (getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0) return 0;
  return ntohs(address.sin_port);
}

// A UDP port free on the loopback interface now.
uint16_t FreeDatagramPort() {
  const int probe = socket(AF_INET, SOCK_DGRAM, 0);
  if (probe < 0) return 0;
  sockaddr_in address = Loopback(0);
  uint16_t port = 0;
  if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) port = BoundPort(probe);
  close(probe);
  return port;
}

std::string Encoded(const std::string& text) {
  std::string bytes;
  EncodeStreamMessage(text, bytes);
  return bytes;
}

}  // namespace

LoopbackStreamServer::LoopbackStreamServer(Mode mode, std::string rawBytes, bool byByte)
    : mode_(mode), raw_(std::move(rawBytes)), byByte_(byByte) {
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  if (listener_ < 0) return;
  const int on = 1;
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address = Loopback(0);
  if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 1) != 0) {
    close(listener_);
    listener_ = -1;
    return;
  }
  port_ = BoundPort(listener_);
  framePort_ = FreeDatagramPort();
  // The frames leave from a port of their own on 127.0.0.1.
  datagram_ = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in sender = Loopback(0);
  if (datagram_ >= 0 && bind(datagram_, reinterpret_cast<sockaddr*>(&sender), sizeof sender) == 0)
    senderPort_ = BoundPort(datagram_);
  thread_ = std::thread([this] { Serve(); });
}

LoopbackStreamServer::~LoopbackStreamServer() {
  StopReplay();
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) close(listener_);
  if (datagram_ >= 0) close(datagram_);
}

std::vector<std::string> LoopbackStreamServer::Received() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

void LoopbackStreamServer::Serve() {
  const auto end = Clock::now() + std::chrono::milliseconds(kLifeMs);
  while (!stop_ && Clock::now() < end) {
    pollfd waiting{listener_, POLLIN, 0};
    if (poll(&waiting, 1, 20) <= 0) continue;
    const int client = accept(listener_, nullptr, nullptr);
    if (client < 0) continue;
    accepted_ = true;
    Converse(client);
    close(client);
    return;  // one client per server
  }
}

void LoopbackStreamServer::SendAll(int client, const std::string& bytes) {
  if (!byByte_) {
    size_t at = 0;
    for (int tries = 0; at < bytes.size() && tries < 1000; ++tries) {
      const ssize_t n = send(client, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
      if (n <= 0) return;
      at += static_cast<size_t>(n);
    }
    return;
  }
  for (const char c : bytes) {
    if (stop_ || send(client, &c, 1, MSG_NOSIGNAL) != 1) return;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

bool LoopbackStreamServer::ReadMessages(int client, size_t wanted, int timeoutMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  StreamMessageReader reader;
  char buffer[65536];
  while (!stop_ && Clock::now() < end) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (received_.size() >= wanted) return true;
    }
    pollfd readable{client, POLLIN, 0};
    if (poll(&readable, 1, 20) <= 0) continue;
    const ssize_t n = recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) return false;  // the client closed
    reader.Append(buffer, static_cast<size_t>(n));
    std::string text;
    for (StreamMessageReader::Status s; (s = reader.Next(text)) == StreamMessageReader::Status::Message;) {
      const std::lock_guard<std::mutex> lock(mutex_);
      received_.push_back(text);
    }
  }
  const std::lock_guard<std::mutex> lock(mutex_);
  return received_.size() >= wanted;
}

void LoopbackStreamServer::Converse(int client) {
  switch (mode_) {
    case Mode::CloseAtOnce:
      return;
    case Mode::Raw:
      SendAll(client, raw_);
      break;
    case Mode::NeverAnswer:
      break;
    case Mode::Conversation:
      if (!ReadMessages(client, 1, 5000)) return;
      SendAll(client, Encoded("<acquire3d from=\"server\"><connect broadcastport=\"" + std::to_string(framePort_) +
                              "\" /></acquire3d>") +
                          Encoded("<acquire3d from=\"server\"><systemsget /></acquire3d>") +
                          Encoded("<acquire3d from=\"server\"><systemsset /></acquire3d>"));
      break;
  }
  // Read what the client sends until it closes, the test ends or the server's life is over.
  ReadMessages(client, static_cast<size_t>(-1), kLifeMs);
}

bool LoopbackStreamServer::SendDatagram(const std::string& bytes) const {
  if (datagram_ < 0 || framePort_ == 0) return false;
  const sockaddr_in address = Loopback(framePort_);
  return sendto(datagram_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&address),
                sizeof address) == static_cast<ssize_t>(bytes.size());
}

void LoopbackStreamServer::StartReplay(std::vector<std::string> datagrams, double rate) {
  const size_t count = datagrams.size();
  StartReplay([datagrams = std::move(datagrams)](size_t k) { return datagrams[k]; }, count, rate);
}

void LoopbackStreamServer::StartReplay(std::function<std::string(size_t)> make, size_t count, double rate) {
  StopReplay();
  replayStop_ = false;
  replaying_ = true;
  replay_ = std::thread([this, make = std::move(make), count, rate] {
    const auto period = std::chrono::duration<double>(rate > 0.0 ? 1.0 / rate : 0.0);
    const auto start = Clock::now();
    for (size_t k = 0; k < count && !replayStop_; ++k) {
      std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(period * static_cast<double>(k)));
      if (SendDatagram(make(k))) ++sent_;
    }
    replaying_ = false;
  });
}

void LoopbackStreamServer::StopReplay() {
  replayStop_ = true;
  if (replay_.joinable()) replay_.join();
}

}  // namespace kw::realtime::testing

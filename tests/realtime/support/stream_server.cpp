/*
 * Runs a small TCP server on its own thread that accepts one client, plays the chosen mode towards
 * it and gathers the messages it sends. Frame datagrams leave by a separate UDP socket, either one
 * at a time from the caller's thread or from a replay thread that keeps a timetable. The
 * constructor opens the sockets and settles the ports before the server thread starts, so they can
 * be read as soon as it returns. The threads share atomics and the mutex-guarded message list, and
 * waits on the sockets are cut into 20 ms polls so that a stop request is noticed soon.
 */
#include "realtime/support/stream_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "realtime/stream_protocol.h"

namespace kw::realtime::testing {

namespace {

using Clock = std::chrono::steady_clock;

// The address (numeric IPv4 or IPv6) and port as a socket address; length 0 when it is no address.
struct SocketAddress {
  sockaddr_storage storage{};
  socklen_t length = 0;
  int Family() const { return storage.ss_family; }
  const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&storage); }
};

// Tries IPv4 first, then IPv6. Only numeric text parses, so a host name such as "localhost" gives
// length 0, which callers test before use. Port 0 leaves the choice to the system when the address
// is bound.
SocketAddress AddressOf(const std::string& text, uint16_t port) {
  SocketAddress address;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&address.storage);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&address.storage);
  if (inet_pton(AF_INET, text.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port);
    address.length = sizeof(sockaddr_in);
  } else if (inet_pton(AF_INET6, text.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port);
    address.length = sizeof(sockaddr_in6);
  }
  return address;
}

// Asks the socket which port it got, needed after binding to port 0. Returns 0 on failure.
uint16_t BoundPort(int socket) {
  sockaddr_storage address{};
  socklen_t size = sizeof address;
  if (getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0) return 0;
  return ntohs(address.ss_family == AF_INET6 ? reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port
                                             : reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
}

// A UDP port free now on every address of the family (as a frame socket binds it).
uint16_t FreeDatagramPort(int family) {
  const int probe = socket(family, SOCK_DGRAM, 0);
  if (probe < 0) return 0;
  const SocketAddress address = AddressOf(family == AF_INET6 ? "::" : "0.0.0.0", 0);
  uint16_t port = 0;
  if (bind(probe, address.Get(), address.length) == 0) port = BoundPort(probe);
  // The probe is closed so that the receiver of the frames can bind the same port itself.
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
    : LoopbackStreamServer(Where(), mode, std::move(rawBytes), byByte) {}

LoopbackStreamServer::LoopbackStreamServer(const Where& where, Mode mode, std::string rawBytes, bool byByte)
    : where_(where), mode_(mode), raw_(std::move(rawBytes)), byByte_(byByte) {
  const SocketAddress address = AddressOf(where_.address, 0);
  // An early return here or below starts no thread and leaves the listener at -1, so Listening()
  // is false.
  if (address.length == 0) return;
  listener_ = socket(address.Family(), SOCK_STREAM, 0);
  if (listener_ < 0) return;
  const int on = 1;
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (bind(listener_, address.Get(), address.length) != 0 || listen(listener_, 1) != 0) {
    close(listener_);
    // Reset so that Listening() reports the failure and the destructor does not close the
    // descriptor a second time.
    listener_ = -1;
    return;
  }
  port_ = BoundPort(listener_);
  framePort_ = FreeDatagramPort(address.Family());
  // The frames leave from a port of their own on the server's address (or the one given).
  const SocketAddress from = where_.framesFrom.empty() ? address : AddressOf(where_.framesFrom, 0);
  datagram_ = socket(address.Family(), SOCK_DGRAM, 0);
  if (datagram_ >= 0 && from.length != 0 && bind(datagram_, from.Get(), from.length) == 0) senderPort_ = BoundPort(datagram_);
  // Started last, since Serve and Converse read the listener and the frame port set above. A
  // client that connects before accept runs waits in the listen backlog.
  thread_ = std::thread([this] { Serve(); });
}

LoopbackStreamServer::~LoopbackStreamServer() {
  // Both threads are joined before the sockets they use are closed.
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
    sockaddr_storage peer{};
    socklen_t peerLength = sizeof peer;
    const int client = accept(listener_, reinterpret_cast<sockaddr*>(&peer), &peerLength);
    if (client < 0) continue;
    // The address bytes are written before the length. SendDatagram reads the length first and
    // takes 0 as no client yet, so it never copies a half-written address.
    std::memcpy(client_, &peer, std::min<size_t>(peerLength, sizeof client_));
    clientLength_ = std::min<unsigned>(peerLength, sizeof client_);
    accepted_ = true;
    Converse(client);
    close(client);
    return;  // one client per server
  }
}

// One send may take only part of the bytes, so the loop goes on from where it stopped.
// MSG_NOSIGNAL makes a closed peer an error return rather than a SIGPIPE that would end the test
// process.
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

// Waits until the messages received since the server started, not since this call, number at least
// wanted. A message cut by a timeout is finished by a later call, because the reader is a member
// and keeps its partial bytes.
bool LoopbackStreamServer::ReadMessages(int client, size_t wanted, int timeoutMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  StreamMessageReader& reader = reader_;
  char buffer[65536];
  while (!stop_ && !closeNow_ && Clock::now() < end) {
    {
      // Held only for the count, so Received() is not blocked during the poll below.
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
      // The client must speak first: without a complete message within 5 seconds the connection is
      // closed unanswered.
      if (!ReadMessages(client, 1, 5000)) return;
      SendAll(client, Encoded("<acquire3d from=\"server\"><connect broadcastport=\"" + std::to_string(framePort_) +
                              "\" /></acquire3d>") +
                          Encoded("<acquire3d from=\"server\"><systemsget /></acquire3d>"));
      if (holdPipeline_) {
        // The systems answer is read meanwhile.
        const auto end = Clock::now() + std::chrono::milliseconds(kLifeMs);
        while (holdPipeline_ && !stop_ && !closeNow_ && Clock::now() < end) ReadMessages(client, static_cast<size_t>(-1), 20);
      }
      SendAll(client, Encoded("<acquire3d from=\"server\"><systemsset /></acquire3d>"));
      break;
  }
  // Read what the client sends until it closes, the test ends or the server's life is over.
  ReadMessages(client, static_cast<size_t>(-1), kLifeMs);
}

bool LoopbackStreamServer::SendDatagram(const std::string& bytes) const {
  if (datagram_ < 0 || framePort_ == 0) return false;
  SocketAddress to = AddressOf(where_.address, framePort_);
  if (where_.framesToClient) {
    // The client's address as the connection shows it, at the frame port.
    const unsigned length = clientLength_;
    // No client has connected yet, so there is nowhere to send.
    if (length == 0) return false;
    std::memcpy(&to.storage, client_, length);
    to.length = length;
    // The copied address carries the port of the client's TCP connection, which is replaced by the
    // frame port.
    if (to.Family() == AF_INET6) reinterpret_cast<sockaddr_in6*>(&to.storage)->sin6_port = htons(framePort_);
    else reinterpret_cast<sockaddr_in*>(&to.storage)->sin_port = htons(framePort_);
  }
  return sendto(datagram_, bytes.data(), bytes.size(), 0, to.Get(), to.length) == static_cast<ssize_t>(bytes.size());
}

void LoopbackStreamServer::StartReplay(std::vector<std::string> datagrams, double rate) {
  // Taken before the move below empties the vector.
  const size_t count = datagrams.size();
  StartReplay([datagrams = std::move(datagrams)](size_t k) { return datagrams[k]; }, count, rate);
}

void LoopbackStreamServer::StartReplay(std::function<std::string(size_t)> make, size_t count, double rate) {
  // At rate 100 the period is 0.01 s, so datagram 250 is due 2.5 s after the start. A rate of zero
  // or less makes every datagram due at once.
  const double period = rate > 0.0 ? 1.0 / rate : 0.0;
  StartReplayAt(std::move(make), count, [period](size_t k) { return period * static_cast<double>(k); });
}

void LoopbackStreamServer::StartReplayAt(std::function<std::string(size_t)> make, size_t count,
                                         std::function<double(size_t)> secondsOf) {
  // A running replay is joined first, as assigning to a joinable std::thread would terminate the
  // program. The lateness starts again from 0, while the count of datagrams sent carries on across
  // replays.
  StopReplay();
  replayStop_ = false;
  // Set before the thread exists, so Replaying() is already true when this call returns, unless
  // the replay has finished by then.
  replaying_ = true;
  behind_ = 0.0;
  replay_ = std::thread([this, make = std::move(make), count, secondsOf = std::move(secondsOf)] {
    const auto start = Clock::now();
    for (size_t k = 0; k < count && !replayStop_; ++k) {
      // Due times are counted from the start, not from the previous datagram, so one late send
      // does not shift the rest. They are clamped to 0 to 600 s, which bounds each sleep.
      const auto at = start + std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(std::clamp(secondsOf(k), 0.0, kLifeMs / 1000.0)));
      std::this_thread::sleep_until(at);
      const std::string datagram = make(k);
      // Measured after make(k), so the time spent building the datagram counts as lateness too.
      behind_ = std::max(behind_.load(), std::chrono::duration<double>(Clock::now() - at).count());
      if (SendDatagram(datagram)) ++sent_;
    }
    replaying_ = false;
  });
}

void LoopbackStreamServer::StopReplay() {
  // The flag is looked at between datagrams, so the join can last until the one being waited for
  // has been sent.
  replayStop_ = true;
  if (replay_.joinable()) replay_.join();
}

}  // namespace kw::realtime::testing

// Live frames over loopback through the streaming client and the real-time engine: the markers of
// sample 26's walk sent as lab datagrams to the client's frame socket on 127.0.0.1, each frame
// applied to the lower-body hybrid model calibrated on the standing trial, with a
// Compute_Model_Based_Data pipeline (a joint angle and a proximal joint position) run per frame.
// Goals: at least 2,000 frames a second through client and engine; from datagram sent to frame
// applied, a median under 1 ms and a 99th percentile under 5 ms; over a session of 15 minutes of
// frames, the last minute's frames costing at most 1.1 times the first minute's.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "live_walk.h"
#include "null_draw_sink.h"
#include "realtime/biofeedback_graph.h"
#include "realtime/live_data_rows.h"
#include "realtime/realtime_engine.h"
#include "realtime/stream_protocol.h"
#include "realtime/streaming_client.h"
#include "realtime/support/walk_markers.h"

namespace {

using Clock = std::chrono::steady_clock;

// The client's sockets: the control connection is the benchmark's (it hands the client the
// server's messages), the frame socket a real UDP socket bound on 127.0.0.1.
class LoopbackUdpTransport : public kw::realtime::IStreamTransport {
 public:
  ~LoopbackUdpTransport() override { CloseUdp(); }
  bool ConnectTcp(const std::string&, uint16_t, int32_t) override { return tcpOpen_ = true; }
  bool SendTcp(const std::string&) override { return tcpOpen_; }
  void CloseTcp() override { tcpOpen_ = false; }
  bool TcpOpen() const override { return tcpOpen_; }
  bool OpenUdp(const std::string&, uint16_t port) override {
    CloseUdp();
    socket_ = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    if (socket_ < 0) return false;
    const int room = 4 << 20;
    setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      CloseUdp();
      return false;
    }
    port_ = port;
    return true;
  }
  void CloseUdp() override {
    if (socket_ >= 0) close(socket_);
    socket_ = -1;
    port_ = 0;
  }
  bool UdpOpen() const override { return socket_ >= 0; }
  uint16_t UdpPort() const override { return port_; }

  size_t received = 0;  // datagrams handed to the client

  void ServerSays(const std::string& text) {
    std::string bytes;
    if (events_ != nullptr && kw::realtime::EncodeStreamMessage(text, bytes)) events_->OnTcpBytes(bytes.data(), bytes.size());
  }
  // Waits at most timeoutMs for a datagram and hands every one waiting to the client.
  bool Receive(int timeoutMs) {
    pollfd waiting{socket_, POLLIN, 0};
    if (poll(&waiting, 1, timeoutMs) <= 0) return false;
    bool any = false;
    for (int k = 0; k < 64; ++k) {
      const ssize_t n = recv(socket_, buffer_.data(), buffer_.size(), 0);
      if (n < 0) break;
      any = true;
      ++received;
      if (events_ != nullptr) events_->OnDatagram(buffer_.data(), static_cast<size_t>(n), {});
    }
    return any;
  }

 private:
  bool tcpOpen_ = false;
  int socket_ = -1;
  uint16_t port_ = 0;
  std::vector<char> buffer_ = std::vector<char>(kw::realtime::kDatagramRoom);
};

// A free UDP port on 127.0.0.1.
uint16_t FreeLoopbackPort() {
  const int probe = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  uint16_t port = 0;
  if (bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  close(probe);
  return port;
}

// The walk, the model, a connected client and the engine with its pipeline; the frames'
// datagrams made once.
class LiveWalk {
 public:
  LiveWalk() {
    if (!setup_.Prepare(engine, error)) return;
    ZIdCapDataFile* walking = setup_.walking;
    // Each datagram kept as the text around its frame number, which goes on over the walk's rounds
    // as a server's does.
    for (int32_t frame = 1; frame <= walking->m_FrameCount; ++frame) {
      const std::string datagram = kw::realtime::BuildFrameDatagram(
          kw::realtime::BuildLabDocument(kw::realtime::testing::MarkersAt(*walking, frame)), 0);
      const size_t at = datagram.find("frameno=\"0\"") + std::string("frameno=\"").size();
      datagrams.push_back({datagram.substr(0, at), datagram.substr(at + 1)});
    }
    markers = kw::realtime::testing::MarkersAt(*walking, 1).size();
    engine.SetClient(&client_);

    const uint16_t port = FreeLoopbackPort();
    client_.connectTimeoutMs = 100;
    if (port == 0 || !client_.Connect("127.0.0.1", kw::realtime::kServerPipelineScript)) {
      error = "the client did not connect";
      return;
    }
    transport_.ServerSays("<acquire3d from=\"server\"><connect broadcastport=\"" + std::to_string(port) +
                          "\" /></acquire3d>");
    if (!transport_.UdpOpen()) {
      error = "the frame socket did not open";
      return;
    }
    sender_ = socket(AF_INET, SOCK_DGRAM, 0);
    to_.sin_family = AF_INET;
    to_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to_.sin_port = htons(port);
  }
  ~LiveWalk() {
    if (sender_ >= 0) close(sender_);
    client_.Disconnect();
  }
  LiveWalk(const LiveWalk&) = delete;
  LiveWalk& operator=(const LiveWalk&) = delete;

  bool Send(size_t frame) {
    const auto& [before, after] = datagrams[frame % datagrams.size()];
    bytes_.assign(before).append(std::to_string(frame + 1)).append(after);
    return sendto(sender_, bytes_.data(), bytes_.size(), 0, reinterpret_cast<const sockaddr*>(&to_), sizeof to_) ==
           static_cast<ssize_t>(bytes_.size());
  }
  // The next frame received and applied: the 0-based number of its datagram (the first of those
  // that came together), or -1 when none came within the time.
  int64_t ApplyNext(int timeoutMs) {
    const size_t first = transport_.received;
    while (!client_.FramePending())
      if (!transport_.Receive(timeoutMs)) return -1;
    return engine.StepFrame() ? static_cast<int64_t>(first) : -1;
  }

  std::string error;
  std::vector<std::pair<std::string, std::string>> datagrams;
  size_t markers = 0;
  kw::realtime::CRealTimeEngine engine;

 private:
  bench::WalkEngineSetup setup_;
  LoopbackUdpTransport transport_;
  kw::realtime::CStreamingClient client_{&transport_};
  int sender_ = -1;
  sockaddr_in to_{};
  std::string bytes_;
};

// Each iteration sends the next frame's datagram and applies it: frames a second through the
// client and the engine.
void BM_LiveFramesThroughClientAndEngine(benchmark::State& state) {
  LiveWalk walk;
  if (!walk.error.empty()) return state.SkipWithError(walk.error.c_str());
  size_t frame = 0;
  for (auto _ : state) {
    if (!walk.Send(frame++) || walk.ApplyNext(1000) < 0) return state.SkipWithError("a frame was lost on loopback");
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["markers"] = static_cast<double>(walk.markers);
  state.counters["pipeline_rows"] = bench::WalkEngineSetup::PipelineRows(walk.engine);
}
BENCHMARK(BM_LiveFramesThroughClientAndEngine)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();

// A sender thread streams the walk at 500 frames a second while the engine waits on the frame
// socket: from each datagram sent to its frame applied, the median and the 99th percentile.
void BM_LatencyFromDatagramToFrameApplied(benchmark::State& state) {
  LiveWalk walk;
  if (!walk.error.empty()) return state.SkipWithError(walk.error.c_str());
  constexpr size_t kFrames = 2000;
  std::vector<double> latencies;
  for (auto _ : state) {
    std::vector<Clock::time_point> sent(kFrames);
    std::atomic<size_t> count{0};
    std::atomic<bool> finished{false};
    std::thread sender([&] {
      const Clock::time_point start = Clock::now();
      for (size_t k = 0; k < kFrames; ++k) {
        std::this_thread::sleep_until(start + std::chrono::microseconds(2000 * k));
        sent[k] = Clock::now();
        count.store(k + 1, std::memory_order_release);
        walk.Send(k);
      }
      finished.store(true);
    });
    const Clock::time_point limit = Clock::now() + std::chrono::seconds(30);
    for (int64_t index = 0; index + 1 < static_cast<int64_t>(kFrames) && Clock::now() < limit;) {
      const int64_t got = walk.ApplyNext(100);
      if (got < 0) {
        if (finished.load()) break;
        continue;
      }
      const Clock::time_point done = Clock::now();
      if (count.load(std::memory_order_acquire) <= static_cast<size_t>(got)) continue;
      latencies.push_back(std::chrono::duration<double, std::milli>(done - sent[static_cast<size_t>(got)]).count());
      index = got;
    }
    sender.join();
  }
  if (latencies.empty()) return state.SkipWithError("no frame was applied");
  std::sort(latencies.begin(), latencies.end());
  state.counters["median_ms"] = latencies[latencies.size() / 2];
  state.counters["p99_ms"] = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
  state.counters["frames"] = static_cast<double>(latencies.size());
}
BENCHMARK(BM_LatencyFromDatagramToFrameApplied)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The client's sockets as the frame socket's thread hands their datagrams on: nothing is sent or
// bound, and the benchmark hands the client each datagram with the arrival it gives it.
class DirectTransport : public kw::realtime::IStreamTransport {
 public:
  bool ConnectTcp(const std::string&, uint16_t, int32_t) override { return tcp_ = true; }
  bool SendTcp(const std::string&) override { return tcp_; }
  void CloseTcp() override { tcp_ = false; }
  bool TcpOpen() const override { return tcp_; }
  bool OpenUdp(const std::string&, uint16_t port) override {
    port_ = port;
    return true;
  }
  void CloseUdp() override { port_ = 0; }
  bool UdpOpen() const override { return port_ != 0; }
  uint16_t UdpPort() const override { return port_; }
  void Control(const std::string& text) {
    std::string bytes;
    kw::realtime::EncodeStreamMessage(text, bytes);
    events_->OnTcpBytes(bytes.data(), bytes.size());
  }
  void Hand(const std::string& bytes, const kw::realtime::DatagramOrigin& origin) {
    events_->PrepareDatagram(bytes.data(), bytes.size(), origin);
    events_->OnDatagram(bytes.data(), bytes.size(), origin);
  }

 private:
  bool tcp_ = false;
  uint16_t port_ = 0;
};

// A session of 15 minutes of a 1,000 frames/s stream at the engine's own pace: the walk's
// datagrams (numbered on, as a server numbers them) handed to the client as the frame socket's
// thread hands them, each applied as it arrives with the arrival and stream time of a 1,000
// frames/s stream, and, every 40 frames as the live road has them, the live table's rows made and
// the two live graphs drawn into a sink that discards the calls. Counters: the mean and the 99th
// percentile of a frame's cost (handing it on, applying it, its rows and graphs) in the session's
// first minute and in its last; goal: last_over_first (the last minute's mean over the first's)
// at most 1.1, nothing a frame does growing with the session.
void BM_ALongSessionsLastFramesCostWhatItsFirstDid(benchmark::State& state) {
  constexpr size_t kSessionFrames = 900000, kMinute = 60000;
  constexpr double kRate = 1000.0;
  kw::realtime::AddBiofeedbackCommandFactories();
  bench::WalkEngineSetup setup;
  kw::realtime::CRealTimeEngine engine;
  std::string error;
  if (!setup.Prepare(engine, error)) return state.SkipWithError(error.c_str());
  engine.cameraFrameRate = static_cast<float>(kRate);
  engine.graphPipeline.LoadScriptText(
      "Biofeedback_Graph\n/SIGNAL_NAME=LIVE_KNEE_ANGLE\n/SIGNAL_TYPE=LINK_MODEL_BASED\n/SIGNAL_FOLDER=PROCESSED\n;\n"
      "Biofeedback_Graph\n/SIGNAL_NAME=LIVE_FOOT_ORIGIN\n/SIGNAL_TYPE=LINK_MODEL_BASED\n/SIGNAL_FOLDER=PROCESSED\n"
      "/SIGNAL_COMPONENTS=Z\n/ROW=2\n;\n");
  engine.ReloadGraphDescriptions();
  if (kw::realtime::GraphCommandsOf(engine.graphPipeline).size() != 2) return state.SkipWithError("no live graphs");
  std::vector<std::pair<std::string, std::string>> walk;
  for (int32_t frame = 1; frame <= setup.walking->m_FrameCount; ++frame) {
    const std::string datagram = kw::realtime::BuildFrameDatagram(
        kw::realtime::BuildLabDocument(kw::realtime::testing::MarkersAt(*setup.walking, frame)), 0);
    const size_t at = datagram.find("frameno=\"0\"") + std::string("frameno=\"").size();
    walk.push_back({datagram.substr(0, at), datagram.substr(at + 1)});
  }
  std::vector<double> first, last;
  for (auto _ : state) {
    DirectTransport transport;
    kw::realtime::CStreamingClient client(&transport);
    client.stallTimeoutMs = 0;
    engine.SetClient(&client);
    size_t k = 0;
    // The stream's time: that of frame k of a 1,000 frames/s stream.
    client.clock = [&k] { return static_cast<double>(k) / kRate; };
    if (!client.Connect("127.0.0.1", kw::realtime::kServerPipelineScript))
      return state.SkipWithError("the client did not connect");
    transport.Control("<acquire3d><connect broadcastport=\"12100\" /><systemsget /><systemsset /></acquire3d>");
    engine.Reset();
    engine.SetFrameAppliedHandler([] {});
    kw::realtime::CLiveDataRows rows;
    bench::NullDrawSink sink;
    const double start = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    std::string bytes;
    first.clear();
    last.clear();
    for (k = 0; k < kSessionFrames; ++k) {
      const auto& [before, after] = walk[k % walk.size()];
      bytes.assign(before).append(std::to_string(k + 1)).append(after);
      kw::realtime::DatagramOrigin origin;
      origin.address = "127.0.0.1";
      origin.port = 40000;
      origin.arrivalSeconds = start + static_cast<double>(k) / kRate;
      origin.serial = k + 1;
      const Clock::time_point began = Clock::now();
      transport.Hand(bytes, origin);
      if (k % 40 == 0) {
        rows.Update(engine);
        engine.DrawOverlays(sink);
      }
      const double us = std::chrono::duration<double, std::micro>(Clock::now() - began).count();
      if (k < kMinute) first.push_back(us);
      else if (k >= kSessionFrames - kMinute) last.push_back(us);
    }
    if (engine.frameSequence != static_cast<int64_t>(kSessionFrames)) return state.SkipWithError("a frame was not applied");
    engine.SetFrameAppliedHandler(nullptr);
    engine.SetClient(nullptr);
  }
  const auto mean = [](const std::vector<double>& v) {
    double sum = 0.0;
    for (const double x : v) sum += x;
    return v.empty() ? 0.0 : sum / static_cast<double>(v.size());
  };
  const auto p99 = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[std::min(v.size() - 1, v.size() * 99 / 100)];
  };
  state.counters["first_min_us"] = mean(first);
  state.counters["last_min_us"] = mean(last);
  state.counters["first_min_p99_us"] = p99(first);
  state.counters["last_min_p99_us"] = p99(last);
  state.counters["last_over_first"] = mean(first) > 0.0 ? mean(last) / mean(first) : 0.0;
}
BENCHMARK(BM_ALongSessionsLastFramesCostWhatItsFirstDid)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

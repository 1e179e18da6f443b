#include "realtime/streaming_client.h"

#include <algorithm>
#include <cmath>

#include "core/number_text.h"
#include "core/settings.h"
#include "core/strings.h"
#include "workspace/live_lock.h"

namespace kw::realtime {

namespace {
CStreamingClient* g_client = nullptr;
}

CStreamingClient* StreamingClient() { return g_client; }
CStreamingClient* SetStreamingClient(CStreamingClient* client) {
  CStreamingClient* previous = g_client;
  g_client = client;
  return previous;
}

int32_t StallTimeoutMsFromSettings() {
  const std::string text = TrimmedBlanks(GetProfileStdString(kStallSettingSection, kStallSettingKey));
  if (text.empty()) return CStreamingClient::kDefaultStallTimeoutMs;
  // A number of seconds, read without the locale.
  if (text.find_first_not_of("0123456789.") != std::string::npos || text.find_first_of("0123456789") == std::string::npos)
    return CStreamingClient::kDefaultStallTimeoutMs;
  const double seconds = kw::core::ParseDoublePrefix(text);
  if (!std::isfinite(seconds) || seconds > 3600.0) return CStreamingClient::kDefaultStallTimeoutMs;
  return static_cast<int32_t>(std::lround(seconds * 1000.0));
}

void StreamRateEstimate::Reset() { *this = StreamRateEstimate(); }

void StreamRateEstimate::Frame(double arrivalSeconds, int64_t serverFrame) {
  const bool numbered = serverFrame >= 0;
  // Frames that come together come in their order.
  if (frames_ > 0) arrivalSeconds = std::max(arrivalSeconds, lastTime_);
  // A server that numbers again from the start, a change of numbering or a second without frames
  // start the measure anew.
  if (frames_ > 0 && (numbered != numbered_ || (numbered && serverFrame <= lastNumber_) ||
                      arrivalSeconds - lastTime_ > 1.0))
    Reset();
  if (frames_ == 0) {
    numbered_ = numbered;
    firstNumber_ = numbered ? serverFrame : 0;
    firstTime_ = arrivalSeconds;
  }
  const double n = numbered ? static_cast<double>(serverFrame - firstNumber_) : static_cast<double>(frames_);
  const double t = arrivalSeconds - firstTime_;
  // The lower hull, the points coming in the order of n: the last point goes while it lies on or
  // above the line from the one before it to the new one.
  while (hull_.size() >= 2) {
    const auto& [n1, t1] = hull_[hull_.size() - 2];
    const auto& [n2, t2] = hull_.back();
    if ((n2 - n1) * (t - t1) - (t2 - t1) * (n - n1) > 0.0) break;
    hull_.pop_back();
  }
  hull_.emplace_back(n, t);
  ++frames_;
  lastNumber_ = numbered ? serverFrame : frames_ - 1;
  lastTime_ = arrivalSeconds;
}

double StreamRateEstimate::Rate() const {
  if (frames_ < 10 || lastTime_ - firstTime_ < 0.5 || hull_.size() < 2) return 0.0;
  // The hull's corners nearest a quarter and three quarters of the numbers.
  const double span = hull_.back().first;
  const auto nearest = [this](double n) {
    size_t best = 0;
    for (size_t k = 1; k < hull_.size(); ++k)
      if (std::fabs(hull_[k].first - n) < std::fabs(hull_[best].first - n)) best = k;
    return best;
  };
  size_t a = nearest(0.25 * span), b = nearest(0.75 * span);
  if (a == b) {
    if (b + 1 < hull_.size()) ++b;
    else if (a > 0) --a;
  }
  const double frames = hull_[b].first - hull_[a].first;
  const double seconds = hull_[b].second - hull_[a].second;
  if (!(frames > 0.0 && seconds > 0.0)) return 0.0;
  const double rate = frames / seconds;
  if (!(rate > 0.0 && rate < 10000.0)) return 0.0;
  const double whole = std::round(rate);
  if (whole > 0.0 && std::fabs(rate - whole) <= 0.002 * rate) return whole;
  return std::round(rate * 100.0) / 100.0;
}

CStreamingClient::CStreamingClient(IStreamTransport* transport) { SetTransport(transport); }

CStreamingClient::~CStreamingClient() {
  if (transport_ != nullptr) {
    transport_->CloseUdp();
    transport_->CloseTcp();
    transport_->SetEvents(nullptr);
  }
  if (g_client == this) g_client = nullptr;
}

void CStreamingClient::SetTransport(IStreamTransport* transport) {
  if (transport_ != nullptr) {
    Disconnect();
    transport_->SetEvents(nullptr);
  }
  transport_ = transport;
  if (transport_ != nullptr) transport_->SetEvents(this);
}

void CStreamingClient::Notify(const std::string& text) {
  if (notifications.size() >= kNotificationsKept) notifications.erase(notifications.begin());
  notifications.push_back(text);
  if (notify) notify(text);
}

int64_t CStreamingClient::SteadyNanoseconds() const {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - connectedAt_).count();
}

std::string CStreamingClient::StateText() const {
  if (!connected_.load() || !stalled_.load()) return {};
  return FormatStdString(kStreamStalledState, stallTimeoutMs / 1000.0);
}

double CStreamingClient::StreamFrameRate() const { return rate_.Rate(); }

void CStreamingClient::StateChanged() {
  if (stateChanged) stateChanged();
}

bool CStreamingClient::Connect(const std::string& address, const std::string& script) {
  const kw::workspace::LiveLockGuard live;
  if (address.empty() || script.empty()) {
    Notify(kInvalidServerText);
    return connected_;
  }
  if (transport_ == nullptr) {
    Notify(kNoSocketLibraryText);
    return connected_;
  }
  // A connection still open is closed first: one control connection at a time.
  if (connected_ || transport_->TcpOpen() || transport_->UdpOpen()) Disconnect();
  address_ = address;
  reader_.Reset();
  portMessageGiven_ = false;
  broadcastPort_ = 0;
  if (!transport_->ConnectTcp(address, tcpPort, connectTimeoutMs)) {
    transport_->CloseTcp();
    return connected_;
  }
  script_ = script;
  connectedAt_ = std::chrono::steady_clock::now();
  std::string message;
  connected_ = EncodeStreamMessage(ConnectMessageText(), message) && transport_->SendTcp(message);
  if (!connected_) {
    transport_->CloseTcp();
    return false;
  }
  // The frames are watched from now on: none for the stall time stalls the stream.
  rate_.Reset();
  framesArrived_ = 0;
  framesDropped_ = 0;
  takenNumber_ = -1;
  framesAtStall_ = 0;
  lastFrameAt_ = SteadyNanoseconds();
  stalled_ = false;
  watching_ = stallTimeoutMs > 0;
  if (watching_) transport_->StartWatchTimer(stallTimeoutMs);
  StateChanged();
  return true;
}

bool CStreamingClient::Disconnect() {
  const kw::workspace::LiveLockGuard live;
  const bool was = connected_.exchange(false);
  if (transport_ != nullptr) {
    transport_->CloseUdp();
    transport_->CloseTcp();
  }
  framePending_ = false;
  reader_.Reset();
  if (stallTimerRunning_ && transport_ != nullptr) transport_->StopTimer();
  stallTimerRunning_ = false;
  if (watching_ && transport_ != nullptr) transport_->StopWatchTimer();
  watching_ = false;
  stalled_ = false;
  if (was) StateChanged();
  return false;
}

double CStreamingClient::SecondsSinceConnect() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - connectedAt_).count();
}

void CStreamingClient::ConnectionEnded(std::string reason) {
  // The reason is a copy: Disconnect empties the reader that may have given it.
  const bool wasConnected = connected_;
  Disconnect();
  if (!wasConnected) return;
  Notify("The streaming server connection has been closed: " + reason + ".");
  if (connectionLost) connectionLost();
}

void CStreamingClient::Send(const std::string& text) {
  if (transport_ == nullptr || !EncodeStreamMessage(text, sendBuffer_)) return;
  transport_->SendTcp(sendBuffer_);
}

void CStreamingClient::OnTcpBytes(const char* data, size_t size) {
  if (!connected_) return;
  reader_.Append(data, size);
  std::string text;
  bool completed = false;
  while (connected_) {
    const StreamMessageReader::Status status = reader_.Next(text);
    if (status == StreamMessageReader::Status::NeedMore) break;
    if (status == StreamMessageReader::Status::Error) {
      ConnectionEnded(reader_.Error());
      return;
    }
    completed = true;
    OnTcpMessage(text);
  }
  UpdateStallTimer(completed);
}

void CStreamingClient::UpdateStallTimer(bool messageCompleted) {
  if (transport_ == nullptr) return;
  if (!connected_ || reader_.Pending() == 0 || stallTimeoutMs <= 0) {
    if (stallTimerRunning_) transport_->StopTimer();
    stallTimerRunning_ = false;
    return;
  }
  if (stallTimerRunning_ && !messageCompleted) return;
  transport_->StartTimer(stallTimeoutMs);
  stallTimerRunning_ = true;
}

void CStreamingClient::OnTimer() {
  if (!stallTimerRunning_) return;
  stallTimerRunning_ = false;
  if (!connected_ || reader_.Pending() == 0) return;
  ConnectionEnded(kStalledReason + FormatStdString("%g s", stallTimeoutMs / 1000.0));
}

void CStreamingClient::OnWatchTimer() {
  if (!watching_ || !connected_.load() || transport_ == nullptr) return;
  const int64_t now = SteadyNanoseconds();
  const int64_t silentMs = (now - lastFrameAt_.load()) / 1000000;
  if (stalled_.load()) {
    // Frames came again since the stall.
    if (framesArrived_.load() > framesAtStall_) {
      stalled_ = false;
      Notify(kStreamRecoveredText);
      StateChanged();
      transport_->StartWatchTimer(static_cast<int32_t>(std::max<int64_t>(stallTimeoutMs - silentMs, 1)));
    } else {
      transport_->StartWatchTimer(kStalledPollMs);
    }
    return;
  }
  // A message the server has begun and not finished is the connection's own stall, which ends it.
  if (silentMs >= stallTimeoutMs && reader_.Pending() > 0) {
    transport_->StartWatchTimer(kStalledPollMs);
    return;
  }
  if (silentMs >= stallTimeoutMs) {
    stalled_ = true;
    framesAtStall_ = framesArrived_.load();
    Notify(FormatStdString(kStreamStalledText, stallTimeoutMs / 1000.0));
    StateChanged();
    transport_->StartWatchTimer(kStalledPollMs);
    return;
  }
  transport_->StartWatchTimer(static_cast<int32_t>(std::max<int64_t>(stallTimeoutMs - silentMs, 1)));
}

void CStreamingClient::OnTcpMessage(const std::string& text) {
  for (const ControlElement& element : ParseControlMessage(text)) {
    if (!connected_) return;
    switch (element.kind) {
      case ControlElement::Connect:
        if (element.port == 0) {
          if (!portMessageGiven_) Notify(kMissingPortText);
          portMessageGiven_ = true;
          break;
        }
        // The same port keeps its open socket; another closes it first.
        if (transport_->UdpOpen() && transport_->UdpPort() == element.port) break;
        transport_->CloseUdp();
        broadcastPort_ = element.port;
        if (!transport_->OpenUdp(address_, element.port))
          Notify("Kestrova could not open the frame socket on UDP port " + std::to_string(element.port) + ".");
        break;
      case ControlElement::SystemsGet:
        Send(SystemsAnswerText());
        break;
      case ControlElement::SystemsSet:
        Send(PipelineAnswerText(script_));
        break;
    }
  }
}

void CStreamingClient::OnTcpClosed() { ConnectionEnded(kServerClosedReason); }

void CStreamingClient::OnDatagram(const char* data, size_t size) {
  if (!connected_.load() || size == 0) return;
  const DatagramPayload payload = ParseFrameDatagram(std::string_view(data, size));
  if (!payload.anyValue) return;
  if (payload.frame) {
    // Every frame counts for the stream's rate and its watch, also one dropped below.
    const int64_t now = SteadyNanoseconds();
    lastFrameAt_ = now;
    ++framesArrived_;
    rate_.Frame(static_cast<double>(now) / 1e9, payload.frameNumber);
  }
  // The first frame after the engine's last fetch wins; later ones are dropped.
  if (framePending_.load()) return;
  lastResult_ = payload.lastResult;
  if (!payload.frame) return;
  // A document that gives no frame (cut before its marker group, or none at all) is dropped and
  // counted: the engine never applies the frame before it again.
  if (!ParseLabDocument(lastResult_, static_cast<float>(FrameSeconds()), pendingTargets_)) {
    if (framesDropped_.fetch_add(1) == 0) Notify(kDroppedDatagramText);
    return;
  }
  pendingNumber_ = payload.frameNumber;
  framePending_ = true;
  if (framePending) framePending();
}

bool CStreamingClient::ParseLabFrame(std::vector<TargetDataV2>& targets) {
  if (!framePending_.load()) return false;
  framePending_ = false;
  targets.swap(pendingTargets_);
  takenNumber_ = pendingNumber_;
  return true;
}

}  // namespace kw::realtime

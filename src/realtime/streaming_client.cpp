#include "realtime/streaming_client.h"

#include <cmath>

#include "core/number_text.h"
#include "core/settings.h"
#include "core/strings.h"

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

bool CStreamingClient::Connect(const std::string& address, const std::string& script) {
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
  if (!connected_) transport_->CloseTcp();
  return connected_;
}

bool CStreamingClient::Disconnect() {
  connected_ = false;
  if (transport_ != nullptr) {
    transport_->CloseUdp();
    transport_->CloseTcp();
  }
  framePending_ = false;
  reader_.Reset();
  if (stallTimerRunning_ && transport_ != nullptr) transport_->StopTimer();
  stallTimerRunning_ = false;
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
  if (!connected_ || size == 0) return;
  // The first frame after the engine's last fetch wins; later ones are dropped.
  if (framePending_) return;
  const DatagramPayload payload = ParseFrameDatagram(std::string_view(data, size));
  if (!payload.anyValue) return;
  lastResult_ = payload.lastResult;
  if (!payload.frame) return;
  framePending_ = true;
  if (framePending) framePending();
}

bool CStreamingClient::ParseLabFrame(std::vector<TargetDataV2>& targets) {
  if (!framePending_) return false;
  framePending_ = false;
  ParseLabDocument(lastResult_, static_cast<float>(SecondsSinceConnect()), targets);
  return true;
}

}  // namespace kw::realtime

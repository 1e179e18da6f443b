#include "realtime/streaming_client.h"

#include <algorithm>
#include <cmath>
#include <tuple>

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
  // A number of seconds, the whole text, read without the locale.
  const std::optional<double> seconds = kw::core::TypedNumber(text, kw::core::NumberPrecision::kDouble, 0.0);
  if (!seconds || *seconds > 3600.0) return CStreamingClient::kDefaultStallTimeoutMs;
  return static_cast<int32_t>(std::lround(*seconds * 1000.0));
}

void StreamRateEstimate::Reset() { *this = StreamRateEstimate(); }

void StreamRateEstimate::MeasureAnew() {
  measure_ = Measure();
  recent_ = Measure();
  slower_ = Measure();
}

void StreamRateEstimate::Restart() {
  MeasureAnew();
  afterPause_ = false;
  rate_ = 0.0;
  rateSince_ = -1.0;
}

void StreamRateEstimate::Frame(double arrivalSeconds, int64_t serverFrame) {
  if (serverFrame >= 0 && !ignoreNumbers_) {
    repeats_ = serverFrame == lastSeenNumber_ ? repeats_ + 1 : 0;
    lastSeenNumber_ = serverFrame;
    if (repeats_ >= 2) {
      ignoreNumbers_ = true;
      Restart();
    }
  }
  if (ignoreNumbers_) serverFrame = -1;
  const bool numbered = serverFrame >= 0;
  const Measure& m = measure_;
  // Frames that come together come in their order.
  if (m.frames > 0) arrivalSeconds = std::max(arrivalSeconds, m.lastTime);
  if (m.frames > 0 && (numbered != m.numbered || (numbered && serverFrame <= m.lastNumber))) {
    // A server that numbers again from the start, or a change of numbering, starts it anew.
    Restart();
  } else if (m.frames > 0 && arrivalSeconds - m.lastTime > 1.0) {
    // After a second without frames the frames come late (a server that stalled sends what it
    // held back and catches up): the measure starts anew, the rate in use and its edge standing.
    MeasureAnew();
    afterPause_ = true;
  } else if (m.frames > 0 && arrivalSeconds - m.firstTime > kMeasureSeconds) {
    // A measure as long as this starts anew, the rate it gave standing meanwhile.
    measure_ = Measure();
  }
  if (recent_.frames > 0 && (recent_.frames > measure_.frames || arrivalSeconds - recent_.firstTime > kRecentSeconds))
    recent_ = Measure();
  if (slower_.frames > 0 && arrivalSeconds - slower_.firstTime > kMeasureSeconds) slower_ = Measure();
  measure_.Add(arrivalSeconds, serverFrame, numbered);
  recent_.Add(arrivalSeconds, serverFrame, numbered);
  if (slower_.frames > 0) slower_.Add(arrivalSeconds, serverFrame, numbered);
  const double n = numbered ? static_cast<double>(serverFrame) : static_cast<double>(counted_++);
  const double recent = recent_.Rate(), measured = measure_.Rate();
  const auto agree = [](double a, double b) { return std::fabs(a - b) <= kRateChanges * std::max(a, b); };
  // The first number of a measure, and a corner of its lower edge (number, arrival).
  const auto firstOf = [&](const Measure& m) {
    return numbered ? static_cast<double>(m.firstNumber) : n - static_cast<double>(m.frames - 1);
  };
  const auto cornerOf = [&](const Measure& m, size_t quarters) {
    const auto& [cornerN, cornerT] = m.hull[m.hull.size() * quarters / 4];
    return std::pair<double, double>(cornerN + firstOf(m), cornerT + m.firstTime);
  };
  // The stream runs at a new rate from where the lower edges of the rate in use and of the new
  // one meet (no earlier than the measure of the rate before began, no later than this frame):
  // the new one's corner in its last quarter, past frames of the rate before that its first part
  // may still hold. Its measure goes on.
  const auto change = [&](const Measure& to, double rate) {
    const auto [toN, toT] = cornerOf(to, 3);
    const double meet = (toT - edgeTime_ + edgeNumber_ / rate_ - toN / rate) / (1.0 / rate_ - 1.0 / rate);
    rateSince_ = std::isfinite(meet) ? std::clamp(meet, firstOf(measure_), n) : n;
    measure_ = to;
    slower_ = Measure();
    rate_ = rate;
    afterPause_ = false;
  };
  if (measured > 0.0 && recent > 0.0 && agree(recent, measured) && (rate_ <= 0.0 || agree(measured, rate_))) {
    // The rate the recent frames keep too, and a corner of the lower edge it lies on.
    if (rate_ <= 0.0) rateSince_ = firstOf(measure_);
    afterPause_ = false;
    rate_ = measured;
    std::tie(edgeNumber_, edgeTime_) = cornerOf(measure_, 1);
    slower_ = Measure();
    return;
  }
  // Frames earlier than the rate in use allows tell a faster stream as soon as a measure knows its
  // pace: in the first seconds after a second without frames, while the recent measure starts
  // anew, the measure's, which holds only the frames since.
  const auto early = [&] { return arrivalSeconds < edgeTime_ + (n - edgeNumber_ - kEarlyPeriods) / rate_; };
  if (afterPause_ && arrivalSeconds - measure_.firstTime > kAfterPauseSeconds) afterPause_ = false;
  if (afterPause_ && !(recent > 0.0) && rate_ > 0.0 && measured > rate_ && !agree(measured, rate_) && early()) {
    change(measure_, measured);
    return;
  }
  if (!(recent > 0.0 && rate_ > 0.0)) return;
  if (agree(recent, rate_)) {
    slower_ = Measure();
  } else if (recent > rate_) {
    // Frames held back and sent faster than the stream's rate come late, never early: a faster
    // pace is the stream's when its frames come earlier than the rate in use allows.
    slower_ = Measure();
    if (early()) change(recent_, recent);
  } else {
    // Frames that come later and later are a server that falls behind as well as a slower stream:
    // the slower pace is the stream's once it has held, on one straight lower edge, for
    // kSlowerSeconds (a server that falls behind catches up, which bends that edge).
    if (slower_.frames == 0) slower_ = recent_;
    const double slower = slower_.Rate();
    if (slower > 0.0 && slower < rate_ && !agree(slower, rate_) && agree(recent, slower) &&
        slower_.lastTime - slower_.firstTime >= kSlowerSeconds)
      change(slower_, slower);
  }
}

void StreamRateEstimate::Measure::Add(double arrivalSeconds, int64_t serverFrame, bool isNumbered) {
  if (frames == 0) {
    numbered = isNumbered;
    firstNumber = isNumbered ? serverFrame : 0;
    firstTime = arrivalSeconds;
  }
  const double n = isNumbered ? static_cast<double>(serverFrame - firstNumber) : static_cast<double>(frames);
  const double t = arrivalSeconds - firstTime;
  // The lower hull, the points coming in the order of n: the last point goes while it lies on or
  // above the line from the one before it to the new one.
  while (hull.size() >= 2) {
    const auto& [n1, t1] = hull[hull.size() - 2];
    const auto& [n2, t2] = hull.back();
    if ((n2 - n1) * (t - t1) - (t2 - t1) * (n - n1) > 0.0) break;
    hull.pop_back();
  }
  hull.emplace_back(n, t);
  ++frames;
  lastNumber = isNumbered ? serverFrame : frames - 1;
  lastTime = arrivalSeconds;
}

double StreamRateEstimate::Measure::Rate() const {
  if (frames < 10 || lastTime - firstTime < 0.5 || hull.size() < 2) return 0.0;
  // The hull's corners nearest a quarter and three quarters of the numbers (the corners lie in
  // the order of the numbers).
  const double span = hull.back().first;
  const auto nearest = [this](double n) {
    const auto after = std::lower_bound(hull.begin(), hull.end(), n,
                                        [](const std::pair<double, double>& corner, double m) { return corner.first < m; });
    size_t best = static_cast<size_t>(after - hull.begin());
    if (best == hull.size() || (best > 0 && std::fabs(hull[best - 1].first - n) <= std::fabs(hull[best].first - n)))
      --best;
    return best;
  };
  size_t a = nearest(0.25 * span), b = nearest(0.75 * span);
  if (a == b) {
    if (b + 1 < hull.size()) ++b;
    else if (a > 0) --a;
  }
  const double frames = hull[b].first - hull[a].first;
  const double seconds = hull[b].second - hull[a].second;
  if (!(frames > 0.0 && seconds > 0.0)) return 0.0;
  const double rate = frames / seconds;
  if (!(rate > 0.0 && rate < 10000.0)) return 0.0;
  // Frames held back and sent at once when the measure began lie on the lower edge too, which is
  // then flatter in its first part: the edge's two quarters of the middle half must agree.
  const auto at = [this](double n) {
    const auto after = std::lower_bound(hull.begin(), hull.end(), n,
                                        [](const std::pair<double, double>& corner, double m) { return corner.first < m; });
    if (after == hull.begin()) return after->second;
    if (after == hull.end()) return hull.back().second;
    const auto& [n1, t1] = *(after - 1);
    const auto& [n2, t2] = *after;
    return t1 + (t2 - t1) * (n - n1) / (n2 - n1);
  };
  const double first = at(0.5 * span) - at(0.25 * span);
  const double second = at(0.75 * span) - at(0.5 * span);
  // The eighth after them keeps the pace too (its time doubled): a sender that catches up on
  // frames it held back at its own steady pace makes the first three quarters one flat line.
  const double third = 2.0 * (at(0.875 * span) - at(0.75 * span));
  const double longest = std::max({first, second, third});
  const double shortest = std::min({first, second, third});
  if (!(shortest > 0.0) || longest - shortest > kQuartersAgree * longest) return 0.0;
  const double whole = std::round(rate);
  if (whole > 0.0 && std::fabs(rate - whole) <= 0.002 * rate) return whole;
  return std::round(rate * 100.0) / 100.0;
}

int64_t FrameNumberAdvance(int64_t before, int64_t number, int64_t wrapSteps) {
  const int64_t step = number - before;
  if (step > 0) return step;
  // (never further than an eighth of the counter: a number that far back started again)
  for (const int64_t wrap : {int64_t{1} << 16, int64_t{1} << 31, int64_t{1} << 32})
    if (before < wrap && number + wrap - before > 0 && number + wrap - before <= std::min(wrapSteps, wrap / 8))
      return number + wrap - before;
  return step;
}

int64_t MostFrameNumberSteps(double gap, double rate, int64_t lost) {
  lost = std::max<int64_t>(lost, 0);
  if (!(rate > 0.0) || !(gap >= 0.0)) return StreamNumbering::kStepsWithoutRate + lost;
  const double most = 2.0 * gap * rate + static_cast<double>(lost + StreamNumbering::kStepSlack);
  return most < 1e15 ? static_cast<int64_t>(std::floor(most)) : int64_t{1000000000000000};
}

int64_t StreamNumbering::MostSteps(double gap, double rate, int64_t lost) const {
  return MostFrameNumberSteps(gap, rate, lost);
}

int64_t StreamNumbering::MostSkipped(double rate, int64_t lost) const {
  lost = std::max<int64_t>(lost, 0);
  const double most = (rate > 0.0 ? rate : kRateWithoutRate) * kLongestSkipSeconds + static_cast<double>(lost + kStepSlack);
  return most < 1e15 ? static_cast<int64_t>(std::floor(most)) : int64_t{1000000000000000};
}

bool StreamNumbering::WouldFollow(int64_t number, double seconds, double rate, int64_t lost) const {
  if (number < 0) return false;
  if (ignored_ || newest_ < 0) return true;
  const int64_t most = MostSteps(seconds - newestSeconds_, rate, lost);
  const int64_t step = FrameNumberAdvance(newest_, number, most);
  return step > 0 && step <= most;
}

void StreamNumbering::StartAnew() {
  newest_ = -1;
  newestSeconds_ = -1.0;
  lastSeen_ = -1;
  repeats_ = 0;
  run_ = 0;
  ignored_ = false;
}

StreamNumbering::Verdict StreamNumbering::Take(int64_t number, double seconds, double rate, int64_t lost) {
  Verdict verdict;
  verdict.before = newest_;
  if (number < 0 || ignored_) return verdict;
  repeats_ = number == lastSeen_ ? repeats_ + 1 : 0;
  lastSeen_ = number;
  if (repeats_ >= 2) {
    ignored_ = true;
    verdict.kind = Kind::NumbersNothing;
    return verdict;
  }
  const auto take = [&](int64_t step) {
    place_ = placed_ ? place_ + std::max<int64_t>(step, 1) : 1;
    placed_ = true;
    newest_ = number;
    newestSeconds_ = seconds;
    run_ = 0;
    verdict.place = place_;
  };
  if (newest_ < 0) {
    take(1);
    return verdict;
  }
  const int64_t most = MostSteps(seconds - newestSeconds_, rate, lost);
  const int64_t step = FrameNumberAdvance(newest_, number, most);
  if (step > 0 && step <= most) {
    take(step);
    verdict.skipped = step - 1;
    return verdict;
  }
  // Not the next frame; but frames that follow one another below or beyond the numbering start it
  // again.
  const int64_t mostOnRun = MostSteps(seconds - runSeconds_, rate, 0);
  const int64_t onRun = run_ > 0 ? FrameNumberAdvance(runLast_, number, mostOnRun) : 0;
  if (onRun > 0 && onRun <= mostOnRun) {
    ++run_;
  } else {
    run_ = 1;
    runFirst_ = number;
  }
  runLast_ = number;
  runSeconds_ = seconds;
  // A run ahead of the newest is a stretch the server skipped (one that caught up after a busy
  // while sends its current frame at once): the numbering goes on over it, the run's frames before
  // this one dropped, the numbers between missing.
  // (A counter's wrap is no such stretch: a server that starts anew may look like one.)
  if (run_ >= kSkipFrames && runFirst_ > newest_ && number > runFirst_) {
    const int64_t skip = number - newest_;
    if (runFirst_ - newest_ <= MostSkipped(rate, lost)) {
      const int32_t dropped = run_ - 1;
      take(skip);
      verdict.kind = Kind::Skips;
      verdict.skipped = std::max<int64_t>(skip - 1 - dropped, 0);
      return verdict;
    }
  }
  if (run_ >= kNewNumberingFrames) {
    // The run's frames before this one were dropped: their places stay missing.
    take(1 + FrameNumberAdvance(runFirst_, number));
    verdict.kind = Kind::StartsAgain;
    return verdict;
  }
  verdict.kind = step == 0 ? Kind::Repeats : step < 0 ? Kind::GoesBack : Kind::Strays;
  return verdict;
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
  connectedAtNs_ = std::chrono::duration_cast<std::chrono::nanoseconds>(connectedAt_.time_since_epoch()).count();
  std::string message;
  connected_ = EncodeStreamMessage(ConnectMessageText(), message) && transport_->SendTcp(message);
  if (!connected_) {
    transport_->CloseTcp();
    return false;
  }
  // The frames are watched from now on: none for the stall time stalls the stream.
  rate_.Reset();
  framesArrived_ = 0;
  framesBrought_ = 0;
  for (auto& count : refused_) count = 0;
  refusalSaid_ = {};
  foreign_ = 0;
  notFinite_ = 0;
  lost_ = 0;
  notTaken_ = 0;
  outOfSequence_ = 0;
  missing_ = 0;
  missingUnsaid_ = 0;
  missingAfter_ = missingBefore_ = -1;
  missingSaidAt_ = -1.0;
  foreignSaid_ = notFiniteSaid_ = notTakenSaid_ = outOfSequenceSaid_ = numbersNothingSaid_ = false;
  failed_ = 0;
  failureSaid_ = false;
  senderKnown_ = false;
  senderRank_ = 0;
  senderSeconds_ = -1.0;
  pipelineGiven_ = false;
  earlySenders_.clear();
  numbering_.Reset();
  held_ = HeldFrame();
  heldConfirmed_ = false;
  lostAtNewest_ = 0;
  unnumberedSinceNewest_ = 0;
  takenPlace_ = -1;
  numberingUnbroken_ = pendingCountsOn_ = takenCountsOn_ = false;
  socketDropsSeen_ = 0;
  lossesUnsaid_ = 0;
  lossesFrom_ = lossesSaidAt_ = -1.0;
  lossesAfter_ = -1;
  takenNumber_ = -1;
  takenSeconds_ = -1.0;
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
  EndConnection("The streaming server connection has been closed: " + reason + ".");
}

void CStreamingClient::EndConnection(const std::string& said) {
  const bool wasConnected = connected_;
  Disconnect();
  if (!wasConnected) return;
  Notify(said);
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
  // Losses and missing frames not yet said when the frames stopped.
  SayLosses(SecondsSinceConnect(), true);
  SayMissing(SecondsSinceConnect(), true);
  const int64_t now = SteadyNanoseconds();
  const int64_t silentMs = (now - lastFrameAt_.load()) / 1000000;
  if (stalled_.load()) {
    // Frames came again since the stall.
    if (framesBrought_.load() > framesAtStall_) {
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
    framesAtStall_ = framesBrought_.load();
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
        // The same port keeps its open socket; another closes it first, with a word.
        if (transport_->UdpOpen() && transport_->UdpPort() == element.port) break;
        if (transport_->UdpOpen())
          Notify(FormatStdString(kFramePortMovedText, static_cast<unsigned>(element.port),
                                 static_cast<unsigned>(transport_->UdpPort())));
        transport_->CloseUdp();
        broadcastPort_ = element.port;
        // A new frame socket: its sender is the one of its first frame, its drops counted anew, and
        // the server's numbering starts anew.
        senderKnown_ = false;
        socketDropsSeen_ = 0;
        numbering_.StartAnew();
        if (!transport_->OpenUdp(address_, element.port)) {
          // Without its frame socket the connection brings nothing: it ends, saying why.
          const std::string reason = transport_->UdpError();
          EndConnection(FormatStdString(kFrameSocketFailedText, static_cast<unsigned>(element.port),
                                        reason.empty() ? "" : (": " + reason).c_str()));
          return;
        }
        break;
      case ControlElement::SystemsGet:
        Send(SystemsAnswerText());
        break;
      case ControlElement::SystemsSet:
        Send(PipelineAnswerText(script_));
        // The server runs the pipeline from now on: its stream (and numbering) begins.
        if (!pipelineGiven_)
          pipelineGivenAt_ = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        pipelineGiven_ = true;
        numbering_.StartAnew();
        break;
    }
  }
}

void CStreamingClient::OnTcpClosed() { ConnectionEnded(kServerClosedReason); }

int64_t CStreamingClient::DatagramsRefused() const {
  int64_t total = 0;
  for (const auto& count : refused_) total += count.load();
  return total;
}

std::string RefusalText(FrameFault fault) {
  const char* what = "";
  switch (fault) {
    case FrameFault::None: return {};
    case FrameFault::NoTargetGroup: return kDroppedDatagramText;
    case FrameFault::NotWholeDatagram:
      what = "is not one whole XML document (cut short, malformed, or with bytes after its end)";
      break;
    case FrameFault::NoFrameValue: what = "carries no frame (no base64 result in a pipelineget element)"; break;
    case FrameFault::BadFrameNumber: what = "gives a frame number that is no whole number"; break;
    case FrameFault::NegativeFrameNumber: what = "gives a frame number below 0"; break;
    case FrameFault::FrameNumberTooLarge:
      what = "gives a frame number of more than 18 digits, beyond the frame numbers the program counts";
      break;
    case FrameFault::NotWholeDocument:
      what = "carries a frame document that is not one whole XML document (cut short or malformed)";
      break;
    case FrameFault::BadValue: what = "gives a marker value that is no number"; break;
  }
  return std::string("Warning! The streaming server sent a frame datagram that ") + what +
         ": it was dropped, as every such datagram is, and counted.";
}

std::string CStreamingClient::CountsText() const {
  std::vector<std::string> parts;
  const auto add = [&parts](int64_t count, const char* one, const char* many) {
    if (count > 0) parts.push_back(std::to_string(count) + " " + (count == 1 ? one : many));
  };
  add(lost_.load(), "frame lost", "frames lost");
  add(DatagramsRefused(), "datagram refused", "datagrams refused");
  add(foreign_.load(), "datagram of another sender", "datagrams of another sender");
  add(missing_.load(), "frame missing", "frames missing");
  add(outOfSequence_.load(), "frame out of sequence", "frames out of sequence");
  add(notTaken_.load(), "frame not followed", "frames not followed");
  add(notFinite_.load(), "marker not a number", "markers not a number");
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
  return text;
}

void CStreamingClient::Warn(const std::string& text) {
  Notify(text);
  if (streamWarning) streamWarning(text);
}

void CStreamingClient::Refuse(FrameFault fault) {
  const size_t k = static_cast<size_t>(fault);
  ++refused_[k];
  if (refusalSaid_[k]) return;
  refusalSaid_[k] = true;
  Warn(RefusalText(fault));
}

double CStreamingClient::DatagramSeconds(const DatagramOrigin& origin) const {
  if (clock) return clock();
  if (origin.arrivalSeconds < 0.0) return SecondsSinceConnect();
  return origin.arrivalSeconds - static_cast<double>(connectedAtNs_.load()) / 1e9;
}

int32_t CStreamingClient::SenderRank(const DatagramOrigin& origin) const {
  const bool early = std::any_of(earlySenders_.begin(), earlySenders_.end(), [&](const auto& sender) {
    return sender.second == origin.port && sender.first == origin.address;
  });
  return (origin.fromServerAddress ? 2 : 0) + (early ? 0 : 1);
}

void CStreamingClient::RefuseSender(const DatagramOrigin&, const std::string& text) {
  ++foreign_;
  if (foreignSaid_) return;
  foreignSaid_ = true;
  Warn(text);
}

bool CStreamingClient::FromServer(const DatagramOrigin& origin, const DatagramPayload& payload, double seconds) {
  const auto named = [](std::string_view address, uint16_t port) {
    return std::string(address) + ":" + std::to_string(port);
  };
  const std::string sender = named(origin.address, origin.port);
  if (!origin.fromServerHost) {
    const std::string server = senderKnown_ ? named(senderAddress_, senderPort_) : address_ + " (its address)";
    RefuseSender(origin, FormatStdString(kForeignSenderText, sender.c_str(), server.c_str()));
    return false;
  }
  if (senderKnown_ && origin.port == senderPort_ && origin.address == senderAddress_) {
    senderSeconds_ = seconds;
    return true;
  }
  // Until the server's sender is known, what is no frame is refused as such; after, it is another
  // sender's.
  const bool frame = payload.fault == FrameFault::None;
  if (!senderKnown_ && !frame) return true;
  const int32_t rank = SenderRank(origin);
  // The first ground on which one of two senders stands above the other.
  const auto ground = [this](int32_t above, int32_t below) {
    if ((above & 2) > (below & 2)) return "they come from the address the server was reached at (" + address_ + ")";
    if ((above & 1) > (below & 1))
      return std::string("they began after the server was given its pipeline, the others before");
    return std::string("they came first and go on (the two are alike in address and in when they began)");
  };
  std::string why;
  if (senderKnown_ && frame) {
    if (rank > senderRank_) why = ground(rank, senderRank_);
    else if (seconds - senderSeconds_ >= kSenderSilenceSeconds)
      why = FormatStdString("those of %s stopped %.1f s ago", named(senderAddress_, senderPort_).c_str(),
                            seconds - senderSeconds_);
  }
  if (!senderKnown_ || !why.empty()) {
    const std::string before = named(senderAddress_, senderPort_);
    const bool changed = senderKnown_;
    senderKnown_ = true;
    senderAddress_.assign(origin.address);
    senderPort_ = origin.port;
    senderRank_ = rank;
    senderSeconds_ = seconds;
    if (changed) {
      // What was taken of the sender before is not the server's stream.
      numbering_.StartAnew();
      held_ = HeldFrame();
      rate_.Reset();
      framePending_ = false;
      if (senderChanged) senderChanged();
      foreignSaid_ = true;
      Warn(FormatStdString(kSenderChangedText, sender.c_str(), why.c_str(), before.c_str()));
    }
    return true;
  }
  RefuseSender(origin, FormatStdString(kSenderChosenText, named(senderAddress_, senderPort_).c_str(),
                                       ground(senderRank_, rank).c_str(), sender.c_str()));
  return false;
}

void CStreamingClient::SayOutOfSequence(int64_t number, int64_t before) {
  if (outOfSequenceSaid_) return;
  outOfSequenceSaid_ = true;
  Warn(FormatStdString(kOutOfSequenceText, static_cast<long long>(number), static_cast<long long>(before)));
}

bool CStreamingClient::FollowsNumbering(int64_t number, double seconds, int64_t& place, bool countDropped) {
  const StreamNumbering::Verdict verdict = numbering_.Take(number, seconds, rate_.Rate(), lost_.load() - lostAtNewest_);
  // The frame held before was the first of a skipped stretch when this one shows the skip.
  heldConfirmed_ = false;
  if (held_.waiting) {
    held_.waiting = false;
    if (verdict.kind == StreamNumbering::Kind::Skips) {
      --outOfSequence_;
      heldConfirmed_ = true;
    } else {
      held_.targets.clear();
      SayOutOfSequence(held_.number, held_.before);
    }
  }
  if (!verdict.Taken()) {
    if (!countDropped) return false;
    ++outOfSequence_;
    if (verdict.kind == StreamNumbering::Kind::Strays) {
      held_.waiting = true;
      held_.number = number;
      held_.before = verdict.before;
      held_.hasFrame = false;
      held_.targets.clear();
      return false;
    }
    SayOutOfSequence(number, verdict.before);
    return false;
  }
  // The numbers skipped that no datagram came with: neither one the socket lost nor one refused
  // before its number could be read.
  const int64_t skipped = verdict.skipped - (lost_.load() - lostAtNewest_) - unnumberedSinceNewest_;
  lostAtNewest_ = lost_.load();
  unnumberedSinceNewest_ = 0;
  // A frame without a place, or the first of a numbering, breaks the count of places; a stretch
  // skipped does not, but the frames before it came late.
  if ((verdict.kind != StreamNumbering::Kind::Follows && verdict.kind != StreamNumbering::Kind::Skips) ||
      verdict.before < 0 || verdict.place < 0)
    numberingUnbroken_ = false;
  if (verdict.kind == StreamNumbering::Kind::Skips) rate_.MeasureAnew();
  if (verdict.kind == StreamNumbering::Kind::StartsAgain) {
    Warn(FormatStdString(kNumberingStartedAgainText, static_cast<long long>(number),
                         static_cast<long long>(verdict.before)));
  } else if (verdict.kind == StreamNumbering::Kind::NumbersNothing && !numbersNothingSaid_) {
    numbersNothingSaid_ = true;
    Warn(FormatStdString(kNumbersNumberNothingText, static_cast<long long>(number)));
  }
  place = verdict.place;
  CountMissing(skipped, verdict.before, number, seconds);
  return true;
}

void CStreamingClient::CountMissing(int64_t skipped, int64_t before, int64_t number, double seconds) {
  if (skipped > 0) {
    missing_ += skipped;
    if (missingUnsaid_ == 0) missingAfter_ = before;
    missingUnsaid_ += skipped;
    missingBefore_ = number;
  }
  SayMissing(seconds, false);
}

void CStreamingClient::SayMissing(double seconds, bool force) {
  if (missingUnsaid_ <= 0) return;
  if (!force && missingSaidAt_ >= 0.0 && seconds - missingSaidAt_ < kLossReportSeconds) return;
  const long long count = static_cast<long long>(missingUnsaid_);
  Warn(FormatStdString(kFramesMissingText, count, count == 1 ? "" : "s", static_cast<long long>(missingAfter_),
                       static_cast<long long>(missingBefore_), static_cast<long long>(missing_.load())));
  missingUnsaid_ = 0;
  missingSaidAt_ = seconds;
}

double CStreamingClient::RateSeconds(const DatagramOrigin& origin, int64_t now) const {
  return origin.arrivalSeconds >= 0.0 ? origin.arrivalSeconds - static_cast<double>(connectedAtNs_.load()) / 1e9
                                      : static_cast<double>(now) / 1e9;
}

void CStreamingClient::MeasureRate(const DatagramOrigin& origin, int64_t now, int64_t place) {
  rate_.Frame(RateSeconds(origin, now), place);
}

void CStreamingClient::TakeHeldFrame(int64_t place, int64_t number) {
  if (!heldConfirmed_) return;
  heldConfirmed_ = false;
  const int64_t heldPlace = place >= 0 ? place - std::max<int64_t>(FrameNumberAdvance(held_.number, number), 1) : -1;
  rate_.Frame(held_.rateSeconds, heldPlace);
  lastFrameAt_ = std::max(lastFrameAt_.load(), held_.now);
  ++framesBrought_;
  if (!held_.hasFrame || framePending_.load()) {
    ++notTaken_;
    held_.targets.clear();
    return;
  }
  if (held_.notFinite > 0) {
    notFinite_ += held_.notFinite;
    if (!notFiniteSaid_) {
      notFiniteSaid_ = true;
      Warn(kNotFiniteText);
    }
  }
  pendingTargets_.swap(held_.targets);
  held_.targets.clear();
  pendingNumber_ = held_.number;
  pendingPlace_ = heldPlace;
  pendingCountsOn_ = numberingUnbroken_;
  numberingUnbroken_ = true;
  pendingSeconds_ = held_.seconds;
  framePending_ = true;
  if (framePending) framePending();
}

void CStreamingClient::SayLosses(double seconds, bool force) {
  if (lossesUnsaid_ <= 0) return;
  if (!force && lossesSaidAt_ >= 0.0 && seconds - lossesSaidAt_ < kLossReportSeconds) return;
  const std::string when = lossesFrom_ >= 0.0 && seconds - lossesFrom_ >= 0.005
                               ? FormatStdString("between %.2f s and %.2f s of the stream", lossesFrom_, seconds)
                               : FormatStdString("at %.2f s of the stream", seconds);
  const long long count = static_cast<long long>(lossesUnsaid_);
  const std::string after =
      lossesAfter_ < 0 ? std::string()
                       : FormatStdString(count == 1 ? ", after frame %lld" : ", the first after frame %lld",
                                         static_cast<long long>(lossesAfter_));
  const size_t queue = transport_ != nullptr ? transport_->FrameQueueBytes() : 0;
  const std::string room = queue > 0 ? FormatStdString(kFrameQueueRoomText, static_cast<double>(queue) / (1 << 20))
                                     : std::string(kFrameSocketRoomText);
  Warn(FormatStdString(kFramesLostText, count, count == 1 ? "" : "s", count == 1 ? "was" : "were", when.c_str(),
                       after.c_str(), static_cast<long long>(lost_.load()), count == 1 ? "it" : "them", room.c_str()));
  lossesUnsaid_ = 0;
  lossesFrom_ = -1.0;
  lossesAfter_ = -1;
  lossesSaidAt_ = seconds;
}

void CStreamingClient::CountLosses(const DatagramOrigin& origin, double seconds) {
  if (origin.socketDrops >= 0) {
    // A count below the one seen belongs to a socket opened anew.
    const int64_t dropped = origin.socketDrops - std::min(socketDropsSeen_, origin.socketDrops);
    socketDropsSeen_ = origin.socketDrops;
    if (dropped > 0) {
      lost_ += dropped;
      if (lossesUnsaid_ == 0) {
        lossesFrom_ = seconds;
        lossesAfter_ = numbering_.Newest();
      }
      lossesUnsaid_ += dropped;
    }
  }
  SayLosses(seconds, false);
}

void CStreamingClient::OnDatagramsLost(int64_t socketDrops) {
  if (!connected_.load()) return;
  DatagramOrigin origin;
  origin.socketDrops = socketDrops;
  CountLosses(origin, SecondsSinceConnect());
}

void CStreamingClient::OnDatagramFailed(const std::string& reason) {
  // What the datagram's handling had made of it is not taken.
  prepared_.serial = 0;
  if (!connected_.load()) return;
  ++failed_;
  if (failureSaid_) return;
  failureSaid_ = true;
  Warn(FormatStdString(kDatagramFailedText, reason.c_str()));
}

void CStreamingClient::OnFramesEnded(const std::string& reason) {
  EndConnection(FormatStdString(kFramesEndedText, reason.c_str()));
}

void CStreamingClient::PrepareDatagram(const char* data, size_t size, const DatagramOrigin& origin) {
  prepared_.serial = 0;
  if (origin.serial == 0 || !connected_.load() || size == 0) return;
  prepared_.payload = ParseFrameDatagram(std::string_view(data, size));
  // A frame that would wait behind a pending one is not read.
  prepared_.documentRead = prepared_.payload.fault == FrameFault::None && !framePending_.load();
  if (prepared_.documentRead) {
    prepared_.timestamp = static_cast<float>(DatagramSeconds(origin));
    prepared_.reading = ParseLabDocument(prepared_.payload.lastResult, prepared_.timestamp, prepared_.targets);
  }
  prepared_.serial = origin.serial;
}

void CStreamingClient::OnDatagram(const char* data, size_t size, const DatagramOrigin& origin) {
  const bool ready = origin.serial != 0 && prepared_.serial == origin.serial;
  prepared_.serial = 0;
  if (!connected_.load() || size == 0) return;
  const double seconds = DatagramSeconds(origin);
  CountLosses(origin, seconds);
  DatagramPayload payload;
  if (ready) payload.swap(prepared_.payload);
  else payload = ParseFrameDatagram(std::string_view(data, size));
  // A sender of the server's computer whose datagrams came before the server was given its
  // pipeline was sending before the server's stream could begin.
  if (origin.fromServerHost &&
      (!pipelineGiven_ || (origin.arrivalSeconds >= 0.0 && origin.arrivalSeconds < pipelineGivenAt_)) &&
      SenderRank(origin) % 2 == 1) {
    if (earlySenders_.size() >= kEarlySendersKept) earlySenders_.erase(earlySenders_.begin());
    earlySenders_.emplace_back(std::string(origin.address), origin.port);
  }
  // A signed 32-bit counter past 2^31 - 1: its number below 0 is its 32 bits where they follow.
  if (payload.fault == FrameFault::NegativeFrameNumber && payload.frameNumber >= 0 &&
      numbering_.WouldFollow(payload.frameNumber, seconds, rate_.Rate(), lost_.load() - lostAtNewest_)) {
    payload.fault = FrameFault::None;
    payload.frame = true;
  }
  if (!FromServer(origin, payload, seconds)) return;
  const int64_t now = SteadyNanoseconds();
  if (payload.fault != FrameFault::None) {
    // A value of another encoding is still the last result (nothing applies it).
    if (payload.anyValue && !framePending_.load()) lastResult_.swap(payload.lastResult);
    ++unnumberedSinceNewest_;
    Refuse(payload.fault);
    return;
  }
  ++framesArrived_;
  const auto brought = [&] {
    lastFrameAt_ = now;
    ++framesBrought_;
  };
  // Every frame of the server's goes through its numbering and counts for its rate, also one that
  // is not taken: the numbering's newest is the server's newest frame, not the engine's last.
  int64_t place = -1;
  // A frame that follows the numbering while the engine has not fetched the one before.
  const auto dropNotTaken = [&] {
    MeasureRate(origin, now, place);
    brought();
    ++notTaken_;
    if (!notTakenSaid_) {
      notTakenSaid_ = true;
      Warn(kNotFollowedText);
    }
  };
  // The first frame after the engine's last fetch wins; later ones are dropped (the frames of a
  // stream that nothing follows: said once in each such stretch), their places missing in a
  // capture, as those of frames lost on the way.
  if (framePending_.load()) {
    if (!FollowsNumbering(payload.frameNumber, seconds, place)) {
      if (held_.waiting) held_.rateSeconds = RateSeconds(origin, now), held_.now = now;
      return;
    }
    TakeHeldFrame(place, payload.frameNumber);
    dropNotTaken();
    return;
  }
  lastResult_.swap(payload.lastResult);
  // A document that gives no frame (cut, malformed, with a value that is no number, or without a
  // marker group) is dropped and counted: the engine never applies the frame before it again.
  const float timestamp = static_cast<float>(seconds);
  LabReading reading;
  if (ready && prepared_.documentRead) {
    reading = prepared_.reading;
    if (reading) {
      pendingTargets_.swap(prepared_.targets);
      if (prepared_.timestamp != timestamp)
        for (TargetDataV2& record : pendingTargets_) record.timestamp = timestamp;
    }
  } else {
    reading = ParseLabDocument(lastResult_, timestamp, pendingTargets_);
  }
  if (!reading) {
    Refuse(reading.fault);
    // Its number still goes on in the numbering (the datagram counted as refused only).
    if (FollowsNumbering(payload.frameNumber, seconds, place, false)) {
      TakeHeldFrame(place, payload.frameNumber);
      MeasureRate(origin, now, place);
    }
    return;
  }
  // A frame whose number does not follow the server's numbering is not the stream's next frame
  // (but for the first of a stretch the server skipped, held until the next frame shows it).
  if (!FollowsNumbering(payload.frameNumber, seconds, place)) {
    if (held_.waiting) {
      held_.hasFrame = true;
      held_.seconds = seconds;
      held_.rateSeconds = RateSeconds(origin, now);
      held_.now = now;
      held_.notFinite = reading.notFinite;
      held_.targets.swap(pendingTargets_);
    }
    return;
  }
  if (heldConfirmed_) {
    // The held frame first: the one now waits behind it unless it was applied on arrival.
    std::vector<TargetDataV2> current;
    current.swap(pendingTargets_);
    TakeHeldFrame(place, payload.frameNumber);
    if (framePending_.load()) {
      dropNotTaken();
      return;
    }
    pendingTargets_.swap(current);
  }
  MeasureRate(origin, now, place);
  if (reading.notFinite > 0) {
    notFinite_ += reading.notFinite;
    if (!notFiniteSaid_) {
      notFiniteSaid_ = true;
      Warn(kNotFiniteText);
    }
  }
  brought();
  pendingNumber_ = payload.frameNumber;
  pendingPlace_ = place;
  pendingCountsOn_ = numberingUnbroken_;
  numberingUnbroken_ = true;
  pendingSeconds_ = seconds;
  framePending_ = true;
  if (framePending) framePending();
}

bool CStreamingClient::ParseLabFrame(std::vector<TargetDataV2>& targets) {
  if (!framePending_.load()) return false;
  framePending_ = false;
  targets.swap(pendingTargets_);
  takenNumber_ = pendingNumber_;
  takenPlace_ = pendingPlace_;
  takenCountsOn_ = pendingCountsOn_;
  takenSeconds_ = pendingSeconds_;
  notTakenSaid_ = false;
  return true;
}

}  // namespace kw::realtime

#include "realtime/realtime_engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/processing_log.h"
#include "core/strings.h"
#include "data/motionfile/draw_sink.h"
#include "data/motionfile/motion_file.h"
#include "data/motionfile/motion_file_services.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "force/force_platform_frame.h"
#include "models/core/link_model_base.h"
#include "plugins/plugin_host.h"
#include "realtime/biofeedback_graph.h"
#include "realtime/streaming_client.h"
#include "workspace/file_list.h"
#include "workspace/live_lock.h"

namespace kw::realtime {

namespace {

CRealTimeEngine* g_engine = nullptr;
constexpr float kNoValue = -999999.0f;
constexpr int32_t kMaxChannelNumber = 512;
constexpr int32_t kMaxBufferedFrames = 100000;

// A flag set while it lives (or until End), also where what it guards throws.
class ScopedFlag {
 public:
  explicit ScopedFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~ScopedFlag() { End(); }
  ScopedFlag(const ScopedFlag&) = delete;
  ScopedFlag& operator=(const ScopedFlag&) = delete;
  void End() const { flag_ = false; }

 private:
  bool& flag_;
};

bool ByName(const TargetDataV2& a, const TargetDataV2& b) { return std::strcmp(a.name, b.name) < 0; }

std::array<float, 3> FromVector(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 ToVector(const std::array<float, 3>& v) { return Vector3(v[0], v[1], v[2]); }

}  // namespace

CRealTimeEngine* RealTimeEngine() { return g_engine; }

CRealTimeEngine::CRealTimeEngine() {
  processingPipeline.RealTime = true;
  processingPipeline.RecordParameterValues = false;
  graphPipeline.RecordParameterValues = false;
  // The live signals are the stream's, not the workspace's: they modify nothing saved, from
  // whichever thread applies the frames.
  table_.partOfWorkspace = false;
  table_.AddFileEntry(kRealTimeFileName);
  if (g_engine == nullptr) g_engine = this;
  if (kw::workspace::RealTimeSignals() == nullptr) {
    kw::workspace::SetRealTimeSignals(this);
    published_ = true;
  }
  IExpressionRealTime* previous = kw::expression::SetExpressionRealTime(this);
  if (previous == nullptr) {
    expressionsPublished_ = true;
  } else {
    kw::expression::SetExpressionRealTime(previous);
  }
}

CRealTimeEngine::~CRealTimeEngine() {
  if (published_ && kw::workspace::RealTimeSignals() == this) kw::workspace::SetRealTimeSignals(nullptr);
  if (expressionsPublished_) kw::expression::SetExpressionRealTime(nullptr);
  if (g_engine == this) g_engine = nullptr;
}

void CRealTimeEngine::SetClient(CStreamingClient* client) {
  if (client_ != nullptr && client_ != client) {
    client_->connectionLost = nullptr;
    client_->framePending = nullptr;
    client_->streamWarning = nullptr;
    client_->senderChanged = nullptr;
  }
  client_ = client;
  if (client_ == nullptr) return;
  client_->connectionLost = [this] { currentTargets.records.clear(); };
  client_->framePending = [this] { OnFramePending(); };
  // Another sender taken as the server's: what the one before gave is not the stream's.
  client_->senderChanged = [this] { Reset(); };
  // What the client says of the stream's datagrams is the live status line (which the live scene
  // shows with its pictures) and is kept with the engine's lines.
  client_->streamWarning = [this](const std::string& line) { ReportLine(line); };
}

bool CRealTimeEngine::AppliesOnArrival() const { return static_cast<bool>(frameApplied_) && ClientConnected(); }

void CRealTimeEngine::SetFrameAppliedHandler(std::function<void()> applied) {
  const kw::workspace::LiveLockGuard live;
  frameApplied_ = std::move(applied);
  // A frame that arrived without a handler waits, and the client drops every frame behind it
  // without a word: it is applied now, so that the next ones arrive as frames again.
  if (AppliesOnArrival() && Client()->FramePending()) OnFramePending();
}

std::string CRealTimeEngine::SourceStateText() const {
  const CStreamingClient* client = Client();
  return client != nullptr ? client->StateText() : std::string();
}

void CRealTimeEngine::OnFramePending() {
  const kw::workspace::LiveLockGuard live;
  if (!frameApplied_ || steppingOnArrival_) return;
  // Back to false also when the step throws (it ran out of memory), so that the next frames are applied.
  const ScopedFlag stepping(steppingOnArrival_);
  const bool applied = StepFrame();
  stepping.End();
  // A copy: the handler may replace itself.
  if (const std::function<void()> handler = frameApplied_; applied && handler) handler();
}

CStreamingClient* CRealTimeEngine::Client() const { return client_ != nullptr ? client_ : StreamingClient(); }

kw::plugins::CPluginHost* CRealTimeEngine::PluginHost() const {
  return host_ != nullptr ? host_ : kw::plugins::PluginHost();
}

LinkModelBase* CRealTimeEngine::Model() const {
  if (model_ != nullptr) return model_;
  if (g_pWorkspaceModelList == nullptr) return nullptr;
  // The model of the active file's static trial, else the current one.
  if (const ZIdCapDataFile* file = g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->GetActiveFile() : nullptr)
    if (auto* own = dynamic_cast<LinkModelBase*>(g_pWorkspaceModelList->FindWorkspaceModel(file->GetCalibrationFileName())))
      return own;
  return dynamic_cast<LinkModelBase*>(g_pWorkspaceModelList->currentModel);
}

bool CRealTimeEngine::ClientConnected() const {
  const CStreamingClient* client = Client();
  return client != nullptr && client->IsConnected();
}

bool CRealTimeEngine::PluginStreaming() const {
  const kw::plugins::CPluginHost* host = PluginHost();
  return host != nullptr && host->streaming && host->LoadedModule() != nullptr;
}

bool CRealTimeEngine::HasLiveSource() const {
  const kw::plugins::CPluginHost* host = PluginHost();
  return ClientConnected() || (host != nullptr && (host->dataCaptureActive || host->streaming));
}

float CRealTimeEngine::LengthFactor() const {
  const float units = forcePlatforms.captureUnitsPerMetre;
  return units > 0.0f && std::isfinite(units) ? 1.0f / units : 1.0f;
}

float CRealTimeEngine::MinimumForce() const {
  return forceThreshold >= 0.0f ? forceThreshold : kw::motionfile::DefaultMinimumForce();
}

int32_t CRealTimeEngine::BufferedFrameCount() const {
  return std::clamp(graphSettings.framesToGraph, 1, kMaxBufferedFrames);
}

float CRealTimeEngine::FrameRate() const {
  return cameraFrameRate > 0.0f ? cameraFrameRate : (measuredRate > 0.0f ? measuredRate : 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Frames

bool CRealTimeEngine::AcquireFrame() {
  // A new source of the live platforms is taken at once: the plug-in's parameters fetched again,
  // or the active file's platforms copied.
  if (forcePlatforms.source != lastSource_) {
    if (forcePlatforms.source == kw::workspace::kForcesFromPlugin) pluginParametersPending_ = true;
    if (forcePlatforms.source == kw::workspace::kForcesFromCalibrationFile) forcePlatforms.reloadFromFile = true;
    lastSource_ = forcePlatforms.source;
  }
  CStreamingClient* client = Client();
  capturePlace_ = LiveCapture::Place();
  if (client != nullptr && client->IsConnected()) {
    if (!client->ParseLabFrame(currentTargets.records)) return false;
    // The frame's place in the stream: the server's numbers, gone on over wraps and new numberings.
    capturePlace_.number = client->TakenFramePlace();
    const float rateBefore = cameraFrameRate;
    TakeStreamRate(client->StreamFrameRate());
    if (cameraFrameRate != rateBefore) streamRateSince_ = client->StreamRateSincePlace();
  } else if (PluginStreaming()) {
    kw::plugins::CPluginHost& host = *PluginHost();
    const kw::plugins::DataCaptureExports exports = host.LoadedDataCapture();
    RefreshUnitsAndRate();
    KestrovaFrameInfo info{};
    std::vector<TargetDataV2> records;
    const kw::plugins::FetchResult fetched = exports.FetchTargetFrame(records, info);
    if (fetched == kw::plugins::FetchResult::NotExported) return false;
    if (fetched == kw::plugins::FetchResult::Failed) {
      exports.CallStopStreaming();
      exports.CallDisconnect();
      host.streaming = false;
      statusText = kBadPluginReturnText;
      if (notify) notify(kBadPluginReturnText);
      return false;
    }
    // No records, number or time: no new frame (none yet, or none after the last). It changes
    // nothing shown and no time, origin or count; the analog records are still the last frame's.
    // A plug-in that has sent no marker frame this connection may send analog samples alone: a
    // fetch with them is a frame.
    const bool given = !records.empty() || info.frameNumber != -1 || (info.timestamp >= 0.0f && std::isfinite(info.timestamp));
    if (given) {
      if (RepeatsMarkerFrame(records, info)) return false;
      pluginGivesMarkerFrames_ = true;
      currentTargets.records = std::move(records);
      exports.FetchAnalogFrame(currentAnalogs.records);
    } else {
      std::vector<AnalogDataV2> analogs;
      if (!pluginGivesMarkerFrames_) exports.FetchAnalogFrame(analogs);
      if (analogs.empty() || RepeatsAnalogFrame(analogs)) return false;
      currentTargets.records.clear();
      currentAnalogs.records = std::move(analogs);
    }
    capturePlace_.number = PluginFramePlace(info.frameNumber, given);
    capturePlace_.sourceSeconds = info.timestamp;
    if (forcePlatforms.source == kw::workspace::kForcesFromPlugin) {
      std::string clamped;
      const bool changed =
          exports.FetchForceParameters(host.ForceParameterTable(), &clamped) == kw::plugins::FetchResult::Fetched;
      if (!clamped.empty()) statusText = clamped;
      TakePluginForceParameters(changed);
    }
  } else {
    return false;
  }
  currentTargets.sorted = false;
  currentTargets.SortByName();
  // The frame's time: a stream frame's arrival as the client took it (the records hold it in
  // single precision, which after hours no longer tells frames apart), else the first target
  // timestamp that is not -1, else the analog records'; a numbered stream frame counts on from it
  // by its place (StreamFrameTime).
  const bool streamed = client != nullptr && client->IsConnected();
  double time = streamed ? client->TakenFrameSeconds() : -1.0;
  if (time == -1.0)
    for (const TargetDataV2& record : currentTargets.records)
      if (record.timestamp != -1.0f) {
        time = record.timestamp;
        break;
      }
  if (time == -1.0)
    for (const AnalogDataV2& record : currentAnalogs.records)
      if (record.timestamp != -1.0f) {
        time = record.timestamp;
        break;
      }
  if (time == -1.0 && streamed) time = client->FrameSeconds();
  const double arrival = time;
  time = streamed ? StreamFrameTime(client->TakenFramePlace(), client->TakenPlaceCountsOn(), time, streamRateSince_)
                  : PluginFrameTime(time);
  streamRateSince_ = -1.0;
  NumberFrame(time);
  // The stream's targets carry their arrival; a plug-in's, its own time.
  if (streamed) {
    capturePlace_.arrivalSeconds = arrival;
  } else {
    if (capturePlace_.sourceSeconds < 0.0 && time != -1.0) capturePlace_.sourceSeconds = time;
    capturePlace_.arrivalSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
  return true;
}

bool CRealTimeEngine::RepeatsAnalogFrame(const std::vector<AnalogDataV2>& analogs) const {
  const std::vector<AnalogDataV2>& last = currentAnalogs.records;
  if (analogs.size() != last.size() || !currentTargets.records.empty()) return false;
  const float t = analogs.front().timestamp;
  if (!(t >= 0.0f) || !std::isfinite(t)) return false;
  // Where single precision no longer tells a quarter of a frame, the same time may be a new frame.
  const double resolution = static_cast<double>(std::nextafter(t, std::numeric_limits<float>::infinity()) - t);
  if (resolution * FrameRate() > 0.25) return false;
  for (size_t k = 0; k < analogs.size(); ++k)
    if (analogs[k].timestamp != last[k].timestamp || analogs[k].value != last[k].value ||
        std::strncmp(analogs[k].name, last[k].name, sizeof analogs[k].name) != 0)
      return false;
  return true;
}

bool CRealTimeEngine::RepeatsMarkerFrame(const std::vector<TargetDataV2>& records, const KestrovaFrameInfo& info) {
  const auto bits = [](float value) {
    uint32_t word = 0;
    std::memcpy(&word, &value, sizeof word);
    return static_cast<uint64_t>(word);
  };
  // The print of every record: its name's hash, its flag and time, its position and residual.
  thread_local std::vector<std::array<uint64_t, 4>> print;
  print.clear();
  float recordTime = -1.0f;
  for (const TargetDataV2& record : records) {
    uint64_t hash = 14695981039346656037ull;
    for (size_t k = 0; k < sizeof record.name && record.name[k] != '\0'; ++k)
      hash = (hash ^ static_cast<unsigned char>(record.name[k])) * 1099511628211ull;
    print.push_back({hash, (static_cast<uint64_t>(record.valid) << 32) | bits(record.timestamp),
                     (bits(record.x) << 32) | bits(record.y), (bits(record.z) << 32) | bits(record.residual)});
    if (recordTime < 0.0f && record.timestamp >= 0.0f) recordTime = record.timestamp;
  }
  const bool same = print == lastMarkerPrint_ && info.frameNumber == lastMarkerNumber_ &&
                    bits(info.timestamp) == bits(lastMarkerTime_);
  if (lastMarkerNumber_ != -2 && info.frameNumber != lastMarkerNumber_) markerNumbersAdvanced_ = true;
  lastMarkerPrint_.swap(print);
  lastMarkerNumber_ = info.frameNumber;
  lastMarkerTime_ = info.timestamp;
  if (!same) return false;
  // A number repeated tells a repeat once the numbers have advanced; before (the first frame given
  // again, or numbers that never advance and so number no frame), and without a number, a time
  // does, where single precision tells a quarter of a frame.
  if (info.frameNumber != -1 && markerNumbersAdvanced_) return true;
  const float t = recordTime >= 0.0f ? recordTime : info.timestamp;
  if (!(t >= 0.0f) || !std::isfinite(t)) return false;
  const double resolution = static_cast<double>(std::nextafter(t, std::numeric_limits<float>::infinity()) - t);
  return resolution * FrameRate() <= 0.25;
}

double CRealTimeEngine::StreamFrameTime(int64_t place, bool countsOn, double arrival, double rateSince) {
  const double rate = FrameRate();
  if (place >= 0 && countsOn && streamPlace_ >= 0 && place > streamPlace_) {
    // A new rate counts on from the frame before, the stream's own from the place it runs at it
    // from (no earlier than the count's rate held from): the frames since then at the new rate.
    if (rate != streamRate_) {
      const double before = static_cast<double>(streamPlace_);
      const double since = rateSince >= 0.0 ? std::clamp(rateSince, std::min(streamSince_, before), before) : before;
      const double sinceTime = (static_cast<double>(streamFrames_) - (before - since)) / streamRate_;
      const double frames = sinceTime * rate + (before - since);
      streamFrames_ = std::fabs(frames) < 1e15 ? std::llround(frames) : std::llround(rawTime_ * rate);
      streamRate_ = rate;
      streamSince_ = since;
    }
    // Never back: where the new rate times this frame before the one before (the frames between
    // a change to a faster rate and its detection were timed at the slower one), the times go on
    // at half the rate's pace until they meet the count, and no nearer the frame before's time as
    // it was numbered (on the frames of its rate) than NumberFrame's nearest frame of this rate
    // allows.
    double least = streamTime_ + 0.5 * static_cast<double>(place - streamPlace_) / rate;
    if (frameTime >= 0.0 && frameTime * rate < 1e15)
      least = std::max(least, (std::ceil(frameTime * rate - 1e-6) - 0.5 + 1e-6) / rate);
    streamFrames_ += place - streamPlace_;
    streamPlace_ = place;
    streamTime_ = std::max(static_cast<double>(streamFrames_) / rate, least);
    return streamTime_;
  }
  streamPlace_ = -1;
  if (place < 0 || !(arrival >= 0.0) || !(arrival * rate < 1e15)) return arrival;
  // The first frame of a numbering: its arrival, on the frames of the rate.
  streamFrames_ = std::llround(arrival * rate);
  streamPlace_ = place;
  streamRate_ = rate;
  streamSince_ = static_cast<double>(place);
  streamTime_ = static_cast<double>(streamFrames_) / rate;
  return streamTime_;
}

double CRealTimeEngine::PluginFrameTime(double recordTime) {
  const double rate = FrameRate();
  const int64_t number = capturePlace_.number;
  const double infoTime = capturePlace_.sourceSeconds;
  if (recordTime == -1.0 && infoTime >= 0.0 && std::isfinite(infoTime)) recordTime = infoTime;
  // A frame the plug-in only numbers is timed by its number: frame 1 at 0, or frame 0 when the
  // connection's numbers start there.
  if (number >= 0 && pluginNumberOrigin_ < 0) pluginNumberOrigin_ = std::min<int64_t>(number, 1);
  if (recordTime == -1.0 && number >= 0) {
    // A new rate counts on from the frame before (on the frames of the rate); a number before the
    // count's start (a source that started again) counts from the connection's origin.
    const int64_t origin = std::max<int64_t>(pluginNumberOrigin_, 0);
    if (!(numberedRate_ > 0.0) || number < numberedFrom_) {
      numberedFrom_ = origin;
      numberedAt_ = 0.0;
      numberedRate_ = rate;
    } else if (rate != numberedRate_ && lastNumbered_ > numberedFrom_) {
      const double before = numberedAt_ + static_cast<double>(lastNumbered_ - numberedFrom_) / numberedRate_;
      numberedAt_ = before * rate < 1e15 ? static_cast<double>(std::llround(before * rate)) / rate : before;
      numberedFrom_ = lastNumbered_;
      numberedRate_ = rate;
    } else if (rate != numberedRate_) {
      numberedRate_ = rate;
    }
    recordTime = numberedAt_ + static_cast<double>(std::max<int64_t>(number - numberedFrom_, 0)) / rate;
    lastNumbered_ = number;
  }
  if (recordTime != -1.0 || (currentTargets.records.empty() && currentAnalogs.records.empty()))
    return CarryPluginTime(recordTime, number);
  // Records with neither a time nor a number: one frame period after the frame before, said once.
  if (!untimedPluginWarned_) {
    const kw::plugins::CPluginHost* host = PluginHost();
    const std::string warning = "Warning! The plug-in " + (host != nullptr ? host->LoadedPluginName() : std::string()) +
                                " gives its frames neither a time nor a frame number: each is taken one frame period "
                                "after the one before.";
    untimedPluginWarned_ = true;
    ReportLine(warning);
    if (notify) notify(warning);
  }
  if (carryOrigin_ >= 0.0 && carryRate_ == rate && pluginNumber_ < 0) {
    ++carryFrames_;
  } else {
    carryOrigin_ = rawTime_ >= 0.0 ? rawTime_ + 1.0 / rate : 0.0;
    carryFrames_ = 0;
    carryRate_ = rate;
  }
  pluginNumber_ = -1;
  return carryOrigin_ + static_cast<double>(carryFrames_) / rate;
}

double CRealTimeEngine::CarryPluginTime(double time, int64_t number) {
  const double rate = FrameRate();
  if (time < 0.0 || !std::isfinite(time)) {
    carryOrigin_ = -1.0;
    pluginNumber_ = -1;
    return time;
  }
  // The steps of single precision at the time, in frames.
  const float t = static_cast<float>(time);
  const double resolution = static_cast<double>(std::nextafter(t, std::numeric_limits<float>::infinity()) - t);
  if (carryOrigin_ >= 0.0 && carryRate_ == rate && (number >= 0) == (pluginNumber_ >= 0) && resolution * rate > 0.25) {
    const double before = carryOrigin_ + static_cast<double>(carryFrames_) / rate;
    // The frames since the one before: the numbers' step, else the fewest the time allows.
    int64_t step = 0;
    if (number >= 0) {
      step = FrameNumberAdvance(pluginNumber_, number);
    } else if (const double frames = std::ceil((time - resolution - before) * rate); std::fabs(frames) < 1e15) {
      step = std::max<int64_t>(static_cast<int64_t>(frames), 1);
    }
    const double carried = carryOrigin_ + static_cast<double>(carryFrames_ + step) / rate;
    // The count's time while the plug-in's agrees with it (a source that jumped is taken at its word).
    if (step > 0 && std::fabs(carried - time) <= resolution) {
      carryFrames_ += step;
      pluginNumber_ = number;
      return carried;
    }
  }
  carryOrigin_ = time;
  carryFrames_ = 0;
  carryRate_ = rate;
  pluginNumber_ = number;
  return time;
}

int64_t CRealTimeEngine::PluginFramePlace(int32_t number, bool frameGiven) {
  constexpr int64_t kWord = int64_t{1} << 32;
  // The steps the time since the number before allows (frames fetched far apart on a busy
  // machine), also across a wrap.
  const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  const int64_t most =
      pluginCounter_ >= 0 ? std::max<int64_t>(MostFrameNumberSteps(now - pluginCounterSeconds_, FrameRate()), 16) : 0;
  const bool belowTop = pluginCounter_ >= 0 && kWord - 1 - pluginCounter_ >= 1 && kWord - 1 - pluginCounter_ <= most;
  if (!frameGiven || (number == -1 && !belowTop)) return -1;
  const int64_t counter = number >= 0 ? number : number + kWord;
  int64_t place = counter;
  // A repeat keeps its place; a number that goes back (a source that started again) is its own.
  if (pluginCounter_ >= 0)
    if (const int64_t step = FrameNumberAdvance(pluginCounter_, counter, most); step >= 0) place = pluginPlace_ + step;
  pluginCounter_ = counter;
  pluginCounterSeconds_ = now;
  pluginPlace_ = place;
  return place;
}

void CRealTimeEngine::NumberFrame(double timestamp) {
  const double rate = FrameRate();
  if (timestamp < 0.0 || !std::isfinite(timestamp)) timestamp = 0.0;
  const double number = std::floor(rate * timestamp + 1.5);
  // (a stream of days at thousands of frames a second numbers more frames than an int32 holds)
  frameNumber = static_cast<int64_t>(std::clamp(number, -9.0e15, 9.0e15));
  frameTime = (number - 1.0) / rate;
  // The live times count from the origin: a time before it (a source that started again) takes
  // the origin back to 0, one kLiveFrames on moves it on.
  if (timestamp < liveOrigin_) MoveLiveOrigin(-liveOrigin_, -std::llround(liveOrigin_ * rate));
  if (const double ahead = rate * (timestamp - liveOrigin_); ahead >= static_cast<double>(kLiveFrames)) {
    const int64_t frames =
        (static_cast<int64_t>((ahead - static_cast<double>(kLiveFrames)) / kLiveOriginStep) + 1) * kLiveOriginStep;
    MoveLiveOrigin(static_cast<double>(frames) / rate, frames);
  }
  const double live = std::floor(rate * (timestamp - liveOrigin_) + 1.5);
  for (size_t k = 0; k < 4; ++k) {
    recentNumbers_[k] = recentNumbers_[k + 1];
    recentTimes_[k] = recentTimes_[k + 1];
  }
  recentNumbers_[4] = static_cast<int32_t>(std::clamp(live, -2147483647.0, 2147483647.0));
  recentTimes_[4] = (recentNumbers_[4] - 1) / rate;
  rawTime_ = timestamp;
}

void CRealTimeEngine::MoveLiveOrigin(double seconds, int64_t frames) {
  if (seconds == 0.0) return;
  liveOrigin_ += seconds;
  for (size_t k = 0; k < 5; ++k) {
    if (recentNumbers_[k] < 0) continue;
    recentNumbers_[k] = static_cast<int32_t>(recentNumbers_[k] - frames);
    recentTimes_[k] -= seconds;
  }
  // The live event labels and the times kept of them.
  int32_t entry = 0;
  if (table_.FindFileEntry(kRealTimeFileName, entry))
    for (int32_t k = 0;; ++k) {
      CRow* row = table_.GetSignalAt(entry, SignalTypes::EVENT_LABEL, k);
      if (row == nullptr) break;
      for (float& t : row->samples) t = static_cast<float>(static_cast<double>(t) - seconds);
    }
  for (auto& [name, t] : eventSnapshot_)
    if (t != kNoEventTime) t = static_cast<float>(static_cast<double>(t) - seconds);
  if (panelEventTime_ > kNoEventTime) panelEventTime_ = static_cast<float>(static_cast<double>(panelEventTime_) - seconds);
}

bool RatesDiffer(double a, double b) { return std::fabs(a - b) > kRateTolerance * std::max(std::fabs(a), std::fabs(b)); }

std::string RateText(double rate) {
  std::string text = FormatStdString("%.3f", rate);
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

void CRealTimeEngine::TakeSourceRate(double rate, const char* source) {
  if (!(rate > 0.0 && rate < 10000.0) || !RatesDiffer(rate, cameraFrameRate)) return;
  const std::string warning = "Warning! The camera frame rate is " + RateText(cameraFrameRate) + " frames/s, but " +
                              source + " " + RateText(rate) + " frames/s: " + RateText(rate) + " is used.";
  cameraFrameRate = static_cast<float>(rate);
  ReportLine(warning);
  if (notify) notify(warning);
  if (bars_ != nullptr) bars_->ShowFrameRate(cameraFrameRate);
}

void CRealTimeEngine::TakeStreamRate(double rate) { TakeSourceRate(rate, "the stream runs at"); }

void CRealTimeEngine::RefreshUnitsAndRate() {
  kw::plugins::CPluginHost* host = PluginHost();
  if (host == nullptr || host->LoadedModule() == nullptr) return;
  const kw::plugins::DataCaptureExports exports = host->LoadedDataCapture();
  if (const std::optional<float> toMetres = exports.UnitConversionToMeters();
      toMetres && *toMetres > 0.0f && std::isfinite(*toMetres))
    forcePlatforms.captureUnitsPerMetre = 1.0f / *toMetres;
  if (const std::optional<float> rate = exports.FramesPerSecond(); rate && *rate > 0.0f && *rate < 10000.0f) {
    TakeSourceRate(*rate, "the plug-in gives");
    cameraFrameRate = *rate;
  }
  if (bars_ != nullptr) {
    bars_->ShowUnits(forcePlatforms.captureUnitsPerMetre);
    bars_->ShowFrameRate(cameraFrameRate);
  }
}

void CRealTimeEngine::TakePluginForceParameters(bool changed) {
  if (!changed && !pluginParametersPending_) return;
  pluginParametersPending_ = false;
  kw::plugins::CPluginHost* host = PluginHost();
  if (host == nullptr) return;
  const kw::plugins::DataCaptureForceParameterTable& table = host->ForceParameterTable();
  CForceItems& items = forcePlatforms.platforms;
  items.used = static_cast<uint16_t>(table.count & 0xFFFF);
  items.items.resize(static_cast<size_t>(table.count));
  for (int32_t k = 0; k < table.count; ++k) items.items[static_cast<size_t>(k)].TakeRecord(table.Record(k));
}

void CRealTimeEngine::ReloadPlatformsFromFile() {
  forcePlatforms.reloadFromFile = false;
  const ZIdCapDataFile* file = g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->GetActiveFile() : nullptr;
  if (file == nullptr) {
    forcePlatforms.platforms = CForceItems();
    forcePlatforms.structures = CForceStructureItems();
    return;
  }
  forcePlatforms.platforms = file->m_ForceItems;
  forcePlatforms.structures = file->m_ForceStructureItems;
}

void CRealTimeEngine::ComputeFrameForces() {
  kw::workspace::RealTimeForcePlatforms& live = forcePlatforms;
  CForceItems& items = live.platforms;
  items.EnsureItems();
  const size_t count = std::min<size_t>(items.used, items.items.size());
  live.force.assign(count, {kNoValue, kNoValue, kNoValue});
  live.cop.assign(count, {kNoValue, kNoValue, kNoValue});
  live.freeMoment.assign(count, {kNoValue, kNoValue, kNoValue});
  const float threshold = MinimumForce();
  const float lengthFactor = LengthFactor();
  const std::vector<AnalogDataV2>& analogs = currentAnalogs.records;
  if (zeroBaselineRequest && zeroFramesTaken_ == 0) zeroSums_.assign(count, {});
  std::vector<kw::models::RealTimeForceSample> sources;
  sources.reserve(count);
  for (size_t p = 0; p < count; ++p) {
    CForceItem& item = items.items[p];
    item.ComputeGeometry();
    // A channel the frame does not carry leaves the platform without a force (a stream of
    // markers alone gives no force at all, rather than the negated zero baseline).
    float raw[12] = {};
    for (int c = 0; c < 12; ++c) {
      const int32_t channel = item.channels[c];
      if (channel < 1 || channel > kMaxChannelNumber) continue;
      raw[c] = static_cast<size_t>(channel) > analogs.size()
                   ? kNoValue
                   : analogs[static_cast<size_t>(channel - 1)].value * item.channelScales[c];
    }
    if (zeroBaselineRequest && p < zeroSums_.size())
      for (int c = 0; c < 12; ++c)
        if (raw[c] != kNoValue) zeroSums_[p][static_cast<size_t>(c)] += raw[c];
    float force[3] = {kNoValue, kNoValue, kNoValue}, cop[3] = {kNoValue, kNoValue, kNoValue},
          moment[3] = {kNoValue, kNoValue, kNoValue};
    ComputeForcePlatformFrame(item, raw, lengthFactor, threshold, force, cop, moment);
    live.force[p] = {force[0], force[1], force[2]};
    live.cop[p] = {cop[0], cop[1], cop[2]};
    live.freeMoment[p] = {moment[0], moment[1], moment[2]};
    kw::models::RealTimeForceSample sample;
    sample.force = live.force[p];
    sample.cop = live.cop[p];
    sample.freeMoment = live.freeMoment[p];
    sample.enabled = item.useForKinetics;
    sample.platform = static_cast<int32_t>(p) + 1;
    sources.push_back(sample);
  }
  // A new zero baseline: the mean raw values of the frames to average.
  if (zeroBaselineRequest && ++zeroFramesTaken_ >= std::max(framesToAverage, 1)) {
    for (size_t p = 0; p < count && p < zeroSums_.size(); ++p)
      for (int c = 0; c < 12; ++c)
        items.items[p].zeroOffsets[c] = static_cast<float>(zeroSums_[p][static_cast<size_t>(c)] / zeroFramesTaken_);
    zeroBaselineRequest = false;
    zeroFramesTaken_ = 0;
  }
  // The force structures' surfaces from their input platforms.
  for (size_t s = 0; s < live.structures.items.size(); ++s) {
    CForceStructureItem& structure = live.structures.items[s];
    std::vector<Vector3> forces, cops, moments, outForces, outCops, outMoments;
    std::vector<int32_t> inputs;
    for (const int32_t number : structure.inputPlatforms) {
      if (number < 1 || static_cast<size_t>(number) > count) continue;
      inputs.push_back(number);
      forces.push_back(ToVector(live.force[static_cast<size_t>(number - 1)]));
      cops.push_back(ToVector(live.cop[static_cast<size_t>(number - 1)]));
      moments.push_back(ToVector(live.freeMoment[static_cast<size_t>(number - 1)]));
    }
    std::vector<int> surfaces;
    ComputeForceStructureSignals(structure, forces, cops, moments, outForces, outCops, outMoments, surfaces);
    for (size_t k = 0; k < outForces.size(); ++k) {
      kw::models::RealTimeForceSample sample;
      sample.force = FromVector(outForces[k]);
      sample.cop = FromVector(outCops[k]);
      sample.freeMoment = FromVector(outMoments[k]);
      sample.enabled = structure.useForKinetics;
      sample.structure = static_cast<int32_t>(s) + 1;
      sample.platform = !structure.combineForces && k < inputs.size() ? inputs[k] : 0;
      sample.surface = k < surfaces.size() ? surfaces[k] : -1;
      sources.push_back(sample);
    }
  }
  recentSources[0] = std::move(recentSources[1]);
  recentSources[1] = std::move(recentSources[2]);
  recentSources[2] = std::move(sources);
}

void CRealTimeEngine::CountFrameRate() {
  ++frameSequence;
  const int64_t second = static_cast<int64_t>(std::floor(frameTime));
  if (rateSecond_ < 0) {
    rateSecond_ = second;
    rateStart_ = frameTime;
    rateFrames_ = 1;
    return;
  }
  if (second != rateSecond_) {
    const double span = frameTime - rateStart_;
    if (span > 0.0) measuredRate = static_cast<float>(rateFrames_ / span);
    rateSecond_ = second;
    rateStart_ = frameTime;
    rateFrames_ = 1;
  } else {
    ++rateFrames_;
  }
}

void CRealTimeEngine::ShiftDelayedRecords() {
  // The frames' record lists change places (a frame object would be copied whole).
  for (size_t k = 0; k < 2; ++k) {
    targetHistory_[k].records.swap(targetHistory_[k + 1].records);
    std::swap(targetHistory_[k].frameNumber, targetHistory_[k + 1].frameNumber);
  }
  targetHistory_[2].records = currentTargets.records;
  targetHistory_[2].sorted = true;
  std::swap(analogHistory_[0], analogHistory_[1]);
  std::swap(analogHistory_[1], analogHistory_[2]);
  analogHistory_[2].records = currentAnalogs.records;
}

const TargetFrameV2& CRealTimeEngine::DelayedTargets() const { return targetHistory_[0]; }
const AnalogFrameV2& CRealTimeEngine::DelayedAnalogs() const { return analogHistory_[0]; }

void CRealTimeEngine::ApplyFrame(LinkModelBase* model) {
  ForgetDeletedRowCursors();
  CountFrameRate();
  ShiftDelayedRecords();
  capture.Keep(currentTargets.records, capturePlace_, FrameRate());
  capturePlace_ = LiveCapture::Place();
  if (forcePlatforms.source == kw::workspace::kForcesFromCalibrationFile && forcePlatforms.reloadFromFile)
    ReloadPlatformsFromFile();
  ComputeFrameForces();
  if (model != nullptr) {
    for (size_t k = 0; k < 4; ++k) model->recentFrameTimes[k] = model->recentFrameTimes[k + 1];
    model->recentFrameTimes[4] = rawTime_;
    // The model's lookups search the records by name in byte order: the frame's own records when
    // they are in it already, else a copy in that order (the records are sorted through their
    // positions, each copied once).
    const std::vector<TargetDataV2>& records = currentTargets.records;
    const bool inOrder = std::is_sorted(records.begin(), records.end(), ByName);
    if (!inOrder) {
      poseOrder_.resize(records.size());
      for (size_t k = 0; k < poseOrder_.size(); ++k) poseOrder_[k] = k;
      std::stable_sort(poseOrder_.begin(), poseOrder_.end(),
                       [&](size_t a, size_t b) { return ByName(records[a], records[b]); });
      poseTargets_.resize(records.size());
      for (size_t k = 0; k < poseOrder_.size(); ++k) poseTargets_[k] = records[poseOrder_[k]];
    }
    kw::models::ComputeRealTimePose(*model, inOrder ? records : poseTargets_, kineticsSwitch);
    if (kineticsSwitch) {
      const float threshold = MinimumForce();
      kw::models::ComputeRealTimeKinetics(*model, recentSources[0], threshold, forcePlatforms.platforms,
                                          forcePlatforms.structures);
    }
    std::vector<std::string>& older = contactSegments_[2];
    older.clear();
    for (const int32_t index : model->rtSourceSegments) {
      const bool known = kineticsSwitch && index > 0 && static_cast<size_t>(index) < model->segments.size() &&
                         model->segments[static_cast<size_t>(index)] != nullptr;
      older.push_back(known ? model->segments[static_cast<size_t>(index)]->name : std::string());
    }
    if (kineticsSwitch) AssignNewerContacts(*model);
    else contactSegments_[0].clear(), contactSegments_[1].clear();
  }
  overlays_.clear();
  graphOverlays_.clear();
  processingGraphs_ = 0;
  if (graphSettings.playSounds)
    for (CCommandBiofeedbackGraph* graph : DrawnGraphsOf(graphPipeline))
      PlayBiofeedbackWarningSounds(graph->Graph, graphSettings, table_);
  // The graphs' commands never run: their parameters are taken by the rules a pass takes them by,
  // said as for the processing pipeline's.
  if (!graphPipeline.Commands.empty() && SayUnusedParametersOnce(graphPipeline, graphParametersSaidFor_)) {
    CProcessingLog log;
    log.minimumSeverity = LOG_COMMAND_NAME;
    (void)graphPipeline.CheckLiveParameters(log);
    ReportPassLines(log);
  }
  if (!processingPipeline.Commands.empty()) {
    // The pass takes its commands' parameters by the rules a run of the pipeline takes them by,
    // said once for the commands loaded and again for each new source, not at every frame: what a
    // command's text names that it does not take, and in the first pass what the pass refused (a
    // number its rule does not take leaves the command undone at every frame). The other passes
    // keep no log.
    const bool first = SayUnusedParametersOnce(processingPipeline, parametersSaidFor_);
    TakeEventSnapshot();
    CProcessingLog log;
    log.minimumSeverity = first ? LOG_COMMAND_NAME : 0;
    const ScopedFlag running(pipelineRunning_);
    processingPipeline.Run(nullptr, log, false, false);
    if (first) ReportPassLines(log);
  }
}

bool CRealTimeEngine::SayUnusedParametersOnce(const CPipeline& pipeline, std::optional<unsigned long long>& saidFor) {
  if (saidFor == pipeline.CommandsGeneration()) return false;
  saidFor = pipeline.CommandsGeneration();
  for (const std::string& line : pipeline.UnusedParameterLines()) ReportLine(line);
  return true;
}

void CRealTimeEngine::SayCommandParameters(CCommandBase& command) {
  std::vector<std::string> said = command.UnusedParameterLines(command.CachedScriptText);
  for (const std::string& line : said) ReportLine(line);
  CProcessingLog log;
  log.minimumSeverity = LOG_COMMAND_NAME;
  log.AddString(command.ScriptName(), LOG_COMMAND_NAME);
  (void)CPipeline::LiveParametersAccepted(command, log);
  const std::vector<std::string> refused = ReportPassLines(log);
  said.insert(said.end(), refused.begin(), refused.end());
  // The status line shows with the next live frame: said now, with or without a stream.
  if (notify)
    for (const std::string& line : said) notify(line);
}

std::vector<std::string> CRealTimeEngine::ReportPassLines(const CProcessingLog& log) {
  std::vector<std::string> said;
  // Each line names the command it is of, as the run's log shows it above the line.
  std::string command;
  for (const CProcessingLogEntry& entry : log.entries) {
    if (entry.severity == LOG_COMMAND_NAME || entry.severity == LOG_META_COMMAND_NAME) command = entry.text;
    const size_t start = entry.text.find_first_not_of("\t\n ");
    if (start == std::string::npos) continue;
    const size_t word = entry.text.compare(start, 6, "Error!") == 0     ? 6
                        : entry.text.compare(start, 8, "Warning!") == 0 ? 8
                                                                         : 0;
    if (word == 0) continue;
    std::string line = entry.text.substr(start);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    const std::string rest = TrimmedBlanks(line.substr(word));
    if (!command.empty() && rest.rfind(command, 0) != 0) line = line.substr(0, word) + " " + command + ": " + rest;
    ReportLine(line);
    said.push_back(std::move(line));
  }
  return said;
}

bool CRealTimeEngine::StepFrame() {
  const kw::workspace::LiveLockGuard live;
  if (!AcquireFrame()) return false;
  ApplyFrame(Model());
  if (afterFrame) afterFrame();
  return true;
}

void CRealTimeEngine::Reset() {
  const kw::workspace::LiveLockGuard live;
  ++liveGeneration;
  parametersSaidFor_.reset();
  graphParametersSaidFor_.reset();
  capture.Clear();
  currentTargets.records.clear();
  currentAnalogs.records.clear();
  for (TargetFrameV2& frame : targetHistory_) frame.records.clear();
  for (AnalogFrameV2& frame : analogHistory_) frame.records.clear();
  forcePlatforms.platforms = CForceItems();
  forcePlatforms.force.clear();
  forcePlatforms.cop.clear();
  forcePlatforms.freeMoment.clear();
  if (forcePlatforms.source == kw::workspace::kForcesFromPlugin) forcePlatforms.structures = CForceStructureItems();
  forcePlatforms.reloadFromFile = true;
  for (auto& sources : recentSources) sources.clear();
  if (LinkModelBase* model = Model()) kw::models::ResetRealTimePose(*model);
  recentNumbers_ = {-1, -1, -1, -1, -1};
  recentTimes_ = {-1.0, -1.0, -1.0, -1.0, -1.0};
  frameTime = -1.0;
  rawTime_ = -1.0;
  liveOrigin_ = 0.0;
  streamPlace_ = -1;
  carryOrigin_ = -1.0;
  carryFrames_ = 0;
  carryRate_ = 0.0;
  pluginNumber_ = -1;
  pluginCounter_ = -1;
  pluginCounterSeconds_ = -1.0;
  pluginPlace_ = -1;
  pluginGivesMarkerFrames_ = false;
  lastMarkerPrint_.clear();
  lastMarkerNumber_ = -2;
  lastMarkerTime_ = -2.0f;
  markerNumbersAdvanced_ = false;
  untimedPluginWarned_ = false;
  pluginNumberOrigin_ = -1;
  numberedRate_ = 0.0;
  lastNumbered_ = -1;
  frameNumber = 0;
  rateSecond_ = -1;
  capturePlace_ = LiveCapture::Place();
  // A new source says nothing of the last one's (its rate warning, a plug-in's failure).
  statusText.clear();
  pluginParametersPending_ = true;
  overlays_.clear();
  graphOverlays_.clear();
  eventSnapshot_.clear();
  panelEventTime_ = -1.0e30f;
  panelEvents_ = 0;
  // The live rows start empty: no value or event of the source before, nor where each row stood;
  // those a live form put under GLOBAL as well.
  cursors_.clear();
  for (const auto& entry : table_.FileEntries)
    for (const auto& slot : entry->TypeSlots)
      for (const auto& row : slot) row->samples.clear();
}

void CRealTimeEngine::ReportLine(const std::string& line) {
  statusText = line;
  reportedLines.push_back(line);
  if (reportedLines.size() > 100) reportedLines.erase(reportedLines.begin());
}

void CRealTimeEngine::DrawOverlays(IDrawSink& sink) {
  for (const auto& draw : overlays_) draw(sink);
  if (sink.IsSelectionMode()) return;
  DrawGraphs(sink);
}

bool CRealTimeEngine::DrawGraphs(IDrawSink& sink) {
  const std::vector<CCommandBiofeedbackGraph*> graphs = DrawnGraphsOf(graphPipeline);
  if (graphs.empty() && graphOverlays_.empty()) return false;
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  sink.SetProjection(identity);
  sink.LoadIdentity();
  std::vector<BiofeedbackGraphInfo*> descriptions;
  for (CCommandBiofeedbackGraph* graph : graphs) descriptions.push_back(&graph->Graph);
  LayoutBiofeedbackGraphs(descriptions);
  for (CCommandBiofeedbackGraph* graph : graphs)
    DrawBiofeedbackGraph(sink, graph->Font, graph->Graph, graphSettings, table_);
  for (const auto& draw : graphOverlays_) draw(sink);
  sink.SetLighting(true);
  sink.SetDepthTest(true);
  return true;
}

void CRealTimeEngine::DrawBiofeedbackPanels(IDrawSink& sink, double streamTime) {
  if (sink.IsSelectionMode() || (DrawnGraphsOf(graphPipeline).empty() && graphOverlays_.empty())) return;
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  sink.SetProjection(identity);
  sink.LoadIdentity();
  sink.SetLighting(false);
  sink.SetDepthTest(false);
  sink.SetColor(0.6f, 1.0f, 0.8f);
  sink.PushMatrix();
  sink.Translate(-0.98f, 0.86f, 0);
  sink.DrawString(FormatStdString("%5.2fs - %5.2f FPS", streamTime, static_cast<double>(measuredRate)),
                  0.0006f, false, false);
  sink.PopMatrix();
  DrawGraphs(sink);
}

bool CRealTimeEngine::PanelsDue() {
  const std::vector<CCommandBiofeedbackGraph*> graphs = DrawnGraphsOf(graphPipeline);
  if (graphs.empty()) return true;
  const BiofeedbackGraphInfo& first = graphs.front()->Graph;
  if (!first.UpdateOnEvent) return true;
  const std::string& label = first.AnchorToStopEvent ? first.StopEventAnchor : first.StartEventAnchor;
  const CRow* row = table_.FindSignal(kRealTimeFileName, label, SignalTypes::EVENT_LABEL, false, "");
  if (row == nullptr || row->samples.empty()) return false;
  const float newest = row->samples.back();
  if (!(newest > panelEventTime_)) return false;
  panelEventTime_ = newest;
  if (++panelEvents_ < std::max(first.UpdateEventNumber, 1)) return false;
  panelEvents_ = 0;
  return true;
}

void CRealTimeEngine::ReloadGraphDescriptions() {
  for (CCommandBiofeedbackGraph* graph : GraphCommandsOf(graphPipeline)) graph->LoadGraphInfoFromParameters();
}

// ---------------------------------------------------------------------------------------------
// The signal table

void CRealTimeEngine::AppendRealTimeSample(CRow& row, float value) {
  const size_t components = static_cast<size_t>(std::max(row.componentsStored, 1));
  const size_t window = static_cast<size_t>(BufferedFrameCount()) * components;
  std::vector<float>& samples = row.samples;
  // A window of another length (the frames to graph changed) keeps its newest values.
  if (samples.size() > window) samples.erase(samples.begin(), samples.end() - static_cast<std::ptrdiff_t>(window));
  if (samples.size() < window) samples.insert(samples.begin(), window - samples.size(), kNoValue);
  const auto [found, made] = cursors_.try_emplace(&row);
  RowCursor& cursor = found->second;
  if (made) unsweptCursors_ = true;
  const auto shift = [&](size_t values, float fill) {
    values = std::min(values, window);
    std::move(samples.begin() + static_cast<std::ptrdiff_t>(values), samples.end(), samples.begin());
    std::fill(samples.end() - static_cast<std::ptrdiff_t>(values), samples.end(), fill);
  };
  if (cursor.frame != frameSequence) {
    if (cursor.frame >= 0 && frameSequence > cursor.frame + 1) {
      const int64_t skipped = std::min<int64_t>(frameSequence - cursor.frame - 1, BufferedFrameCount());
      shift(static_cast<size_t>(skipped) * components, kNoValue);
    }
    cursor.frame = frameSequence;
    cursor.written = 0;
  }
  shift(1, value);
  ++cursor.written;
}

void CRealTimeEngine::ForgetDeletedRowCursors() {
  if (cursors_.empty()) return;
  // Only a table whose rows changed (its change count, or its number of rows) is swept: the rows of
  // a large table are not sorted every frame.
  size_t rows = 0;
  for (const auto& entry : table_.FileEntries)
    if (entry != nullptr)
      for (const auto& slot : entry->TypeSlots) rows += slot.size();
  if (table_.ChangeCount == sweptChanges_ && rows == sweptRows_ && !unsweptCursors_) return;
  sweptChanges_ = table_.ChangeCount;
  sweptRows_ = rows;
  unsweptCursors_ = false;
  tableRows_.clear();
  for (const auto& entry : table_.FileEntries)
    if (entry != nullptr)
      for (const auto& slot : entry->TypeSlots)
        for (const auto& row : slot) tableRows_.push_back(row.get());
  std::sort(tableRows_.begin(), tableRows_.end());
  std::erase_if(cursors_, [this](const auto& cursor) {
    return !std::binary_search(tableRows_.begin(), tableRows_.end(), cursor.first);
  });
}

// ---------------------------------------------------------------------------------------------
// The expressions' live frame

bool CRealTimeEngine::FindTargetPosition(const std::string& name, Vector3d& position) {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  if (!::FindTargetPosition(name, pipelineRunning_ ? targetHistory_[0] : currentTargets, x, y, z)) return false;
  position = Vector3d(x, y, z);
  return true;
}

bool CRealTimeEngine::FindAnalogValue(const std::string& name, double& value) {
  float v = 0.0f;
  if (!::FindAnalogValue(name, pipelineRunning_ ? analogHistory_[0] : currentAnalogs, v)) return false;
  value = v;
  return true;
}

bool CRealTimeEngine::ForceRecord(int structure, int index, int quantity, Vector3d& value) {
  if (quantity < 0 || quantity > 2) return false;
  for (const kw::models::RealTimeForceSample& sample : recentSources[2]) {
    const bool match = structure == 0 ? sample.structure == 0 && sample.platform == index
                                      : sample.structure == structure && sample.surface == index;
    if (!match) continue;
    const std::array<float, 3>& v = quantity == 0 ? sample.force : (quantity == 1 ? sample.cop : sample.freeMoment);
    value = Vector3d(v[0], v[1], v[2]);
    return v[0] != kNoValue;
  }
  return false;
}

int CRealTimeEngine::CurrentFrame() { return BufferedFrameCount(); }

}  // namespace kw::realtime

// Event_Threshold on the live signals: each frame rescans the sliding window of a REAL_TIME signal
// and appends the time of each crossing the guards accepted during the newest frames to a live
// event label.
#include <algorithm>
#include <cstdlib>

#include "commands/event_creation/event_command_support.h"
#include "commands/event_creation/event_detection.h"
#include "commands/event_creation/event_labels.h"
#include "core/number_text.h"
#include "core/processing_log.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "pipeline/command_signals.h"
#include "workspace/real_time_signals.h"
#include "pipeline/parameter_numbers.h"

namespace {

constexpr float kLiveMissing = -999999.0f;

// The window frame reached from frame by stepping over |offset| frames that hold a sample; 0
// when the stepping reaches the window's first or last frame first.
int32_t OffsetLiveFrame(const std::vector<float>& values, int32_t frame, int32_t offset) {
  const int32_t last = static_cast<int32_t>(values.size());
  const int32_t step = offset > 0 ? 1 : -1;
  for (int32_t passed = 0; passed < std::abs(offset);) {
    if (frame <= 1 || frame >= last) return 0;
    frame += step;
    if (values[static_cast<size_t>(frame - 1)] != kLiveMissing) ++passed;
  }
  return frame;
}

}  // namespace

int32_t FindRealTimeThresholdCrossing(CRow& label, const CRow& signal, const RealTimeThresholdSettings& settings,
                                      const IRealTimeSignals& engine, int64_t& lastPlaced) {
  const float rate = engine.FrameRate() > 0.0f ? engine.FrameRate() : 1.0f;
  const std::array<int32_t, 5> numbers = engine.RecentFrameNumbers();
  const std::array<double, 5> times = engine.RecentFrameTimes();
  const int32_t stored = std::max(signal.componentsStored, 1);
  const int32_t u = static_cast<int32_t>(signal.samples.size()) / stored;
  const int32_t buffered = engine.BufferedFrameCount();
  const int32_t a = settings.frameWindow;
  const bool guarded = settings.ensureFramesBefore || settings.ensureFramesAfter;
  // The frames that arrived during the last c steps; every step moves the window by one frame
  // also when the stream's frame numbers repeat.
  const int32_t c = guarded ? std::clamp(a, 1, 2) : 1;
  int32_t e = numbers[2] - numbers[static_cast<size_t>(2 - c)];
  if (e > buffered || e < 0 || numbers[static_cast<size_t>(2 - c)] < 0) e = u;
  e = std::min(std::max(e, c), u);
  if (e < 1 || u < 1) return 0;
  const int32_t firstNew = u - e + 1;

  const int32_t k = signal.componentsUsed + (signal.type == SignalTypes::TARGET ? 1 : 0);
  const bool selected[4] = {settings.componentX, settings.componentY, settings.componentZ,
                            settings.componentResidual};
  // Window frame n was taken at step stepped - u + n.
  const int64_t stepped = engine.FramesStepped();
  std::vector<std::pair<double, int64_t>> found;
  std::vector<float> values(static_cast<size_t>(u));
  for (int32_t component = 0; component < 4; ++component) {
    if (!selected[component] || component >= k || component >= stored) continue;
    for (int32_t n = 1; n <= u; ++n)
      values[static_cast<size_t>(n - 1)] = signal.samples[static_cast<size_t>((n - 1) * stored + component)];
    // The batch search's counters over the whole window; events come only from acceptances
    // among the newest frames.
    const float b = settings.threshold;
    float prev = settings.onAscent ? kLiveMissing : 999999.0f;
    int64_t quiet = 0, beforeCount = 0, afterCount = static_cast<int64_t>(a) + 1;
    int32_t candidate = -1;
    for (int32_t n = 1; n <= u; ++n) {
      float h = values[static_cast<size_t>(n - 1)];
      if (h == kLiveMissing) h = prev;
      const bool valid = prev != kLiveMissing && prev != 999999.0f;
      const bool up = valid && prev < b && b <= h;
      const bool down = valid && prev > b && b >= h;
      const bool wanted = (settings.onAscent && up) || (settings.onDescent && down);
      if (wanted) {
        beforeCount = quiet;
        quiet = 1;
        afterCount = 1;
        candidate = n;
      } else if (up || down) {
        beforeCount = 0;
        quiet = settings.ensureFramesBefore ? 1 : quiet + 1;
        afterCount = settings.ensureFramesAfter ? a + 1 : afterCount + 1;
      } else {
        ++quiet;
        ++afterCount;
      }
      bool accept = false;
      if (settings.ensureFramesBefore && settings.ensureFramesAfter) accept = beforeCount >= a && afterCount == a;
      else if (settings.ensureFramesBefore) accept = wanted && beforeCount >= a;
      else if (settings.ensureFramesAfter) accept = afterCount == a;
      else accept = wanted && (afterCount == a || beforeCount >= a);
      prev = h;
      if (!accept || candidate < 0) continue;
      const int32_t frame =
          settings.frameOffset == 0 ? candidate : OffsetLiveFrame(values, candidate, settings.frameOffset);
      // New this pass: accepted, or (a later offset frame) reached, among the newest frames.
      if (frame >= 1 && std::max(n, frame) >= firstNew)
        found.emplace_back((static_cast<double>(numbers[2]) - u + frame - 1) / rate, stepped - u + frame);
    }
  }
  // An offset event can come after later crossings; the label keeps its times in order.
  std::sort(found.begin(), found.end());
  for (const auto& entry : found) {
    const double t = entry.first;
    const int64_t step = entry.second;
    const bool duplicate = step <= lastPlaced || std::any_of(label.samples.begin(), label.samples.end(),
                                                             [&](float x) { return std::abs(x - t) < 0.5 / rate; });
    if (!duplicate && (label.samples.empty() || t > label.samples.back())) {
      label.samples.push_back(static_cast<float>(t));
      lastPlaced = step;
    }
  }
  // Times older than the window, or later than the newest frame, leave the label.
  const double oldest = (static_cast<double>(numbers[4]) - buffered) / rate + 0.5 / rate;
  std::erase_if(label.samples, [&](float x) { return x < oldest || x > times[4] + 0.5 / rate; });
  return 1;
}

void CCommandEventThreshold::PrepareRealTime() {
  IRealTimeSignals* engine = kw::workspace::RealTimeSignals();
  if (engine == nullptr) return;
  CProcessingLog log;  // nothing of it is shown
  std::string text = GetScriptText();
  ParseCommandText(text, *this);
  const ResolvedSignals signals = kw::events::ResolveOwnSignals(*this, log);
  RealTimeThresholdSettings settings;
  const std::string eventName = GetValue("RESULT_NAME");
  if (eventName.empty()) {
    engine->ReportLine("Error! " + ScriptName() + ": the event name is missing.");
    return;
  }
  if (const std::string refusal = kw::events::GlobalEventNameRefusal(kRealTimeFileName, eventName); !refusal.empty()) {
    engine->ReportLine("Error! " + ScriptName() + ": " + refusal + "; no live event was placed.");
    return;
  }
  settings.componentX = GetBoolValue("SELECT_X");
  settings.componentY = GetBoolValue("SELECT_Y");
  settings.componentZ = GetBoolValue("SELECT_Z");
  settings.componentResidual = GetBoolValue("SELECT_RESIDUAL");
  settings.frameWindow = GetIntValue("FRAME_WINDOW");
  settings.frameOffset = GetIntValue("FRAME_OFFSET");
  settings.onAscent = GetBoolValue("ON_ASCENT");
  settings.onDescent = GetBoolValue("ON_DESCENT");
  if (!settings.onAscent && !settings.onDescent) settings.onAscent = settings.onDescent = true;
  settings.ensureFramesBefore = GetBoolValue("ENSURE_FRAMES_BEFORE");
  settings.ensureFramesAfter = GetBoolValue("ENSURE_FRAMES_AFTER");
  CDataTable& table = engine->Table();
  const std::string thresholdText = GetValue("THRESHOLD");
  if (const CRow* metric = table.FindSignal(kRealTimeFileName, thresholdText, SignalTypes::METRIC, true, "")) {
    settings.threshold = metric->samples.empty() ? kLiveMissing : metric->samples[0];
  } else {
    settings.threshold = static_cast<float>(kw::pipeline::PlainNumberOf(thresholdText).value_or(kLiveMissing));
  }
  for (size_t s = 0; s < signals.size(); ++s) {
    const CRow* signal = kw::events::FindResolvedSignalIn(table, kRealTimeFileName, s, signals);
    CRow* label = kw::workspace::LiveEventLabel(*engine, eventName);
    if (label == nullptr) continue;
    if (signal == nullptr) continue;
    if (settings.componentZ && signal->componentsUsed <= 2) continue;
    if (settings.componentY && signal->componentsUsed <= 1) continue;
    if (settings.componentResidual && signal->type != SignalTypes::TARGET) continue;
    // A new source starts its steps anew.
    int64_t& placed = lastPlaced_.try_emplace(signals.names[s], -1).first->second;
    if (placed > engine->FramesStepped()) placed = -1;
    FindRealTimeThresholdCrossing(*label, *signal, settings, *engine, placed);
  }
}

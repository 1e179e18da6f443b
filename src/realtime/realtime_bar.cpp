/*
 * Connects the real-time bar's choices to the plug-in host, the engine and the view. Selecting a
 * plug-in follows a fixed order: the library in use is stopped, disconnected and released, the
 * engine is reset, the new library is loaded, its units are read from its catalogue command, and
 * units and rate are handed to it. Handlers ask the host for its exports at each use instead of
 * keeping them, so they act on the library loaded at that moment. The host's streaming flag and
 * the engine's rate and force-platform settings are the state shared with the engine's frame step.
 * Engine, host and view may each be null.
 */
#include "realtime/realtime_bar.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "core/number_text.h"
#include "core/strings.h"
#include "pipeline/command_base.h"
#include "pipeline/pipeline.h"
#include "plugins/plugin_host.h"

namespace kw::realtime {

namespace {

// Not owned: SetRealTimeBar swaps the pointer and deletes nothing.
CRealTimeBarRules* g_bar = nullptr;

// The plug-in's command made from its name; null when the catalogue has none of that name.
std::unique_ptr<CCommandBase> PluginCommand(const std::string& name) {
  std::string text = name;
  std::unique_ptr<CCommandBase> command = CreateCommandFromText(text);
  // An unrecognised name can come back as a CCommandUnknown object, so it is dropped here and
  // callers need only a null test.
  if (command && dynamic_cast<CCommandUnknown*>(command.get()) != nullptr) command.reset();
  return command;
}

}  // namespace

CRealTimeBarRules* RealTimeBar() { return g_bar; }
CRealTimeBarRules* SetRealTimeBar(CRealTimeBarRules* bar) {
  CRealTimeBarRules* previous = g_bar;
  g_bar = bar;
  return previous;
}

// Does not register itself: RealTimeBar() finds a bar only after SetRealTimeBar. A short-lived
// instance therefore leaves the process-wide bar in place, though it still resets the shared rate
// and flags.
CRealTimeBarRules::CRealTimeBarRules(CRealTimeEngine* engine, kw::plugins::CPluginHost* host, IRealTimeBarView* view)
    : engine_(engine), host_(host), view_(view) {
  if (kw::plugins::CPluginHost* h = Host()) h->streaming = false;
  if (CRealTimeEngine* e = Engine()) {
    e->cameraFrameRate = 50.0f;
    e->forcePlatforms.reapply = false;
  }
  if (view_ != nullptr) {
    view_->CheckUnits(1.0f);
    view_->ShowConfigure(false);
    view_->ShowStartStreaming(false);
    view_->ShowPerformCapture(false);
  }
}

CRealTimeBarRules::~CRealTimeBarRules() {
  // A bar that was already replaced must not wipe out its successor's registration.
  if (g_bar == this) g_bar = nullptr;
}

// Resolved at each call, so an engine created after the bar is still found; the result can be
// null.
CRealTimeEngine* CRealTimeBarRules::Engine() const { return engine_ != nullptr ? engine_ : RealTimeEngine(); }

kw::plugins::CPluginHost* CRealTimeBarRules::Host() const {
  return host_ != nullptr ? host_ : kw::plugins::PluginHost();
}

// Stop and disconnect run through the library's own exports, so they must come before the release.
// The engine is reset even when there is no host. The host's flags are left to the callers.
void CRealTimeBarRules::StopAndRelease() {
  if (kw::plugins::CPluginHost* host = Host()) {
    const kw::plugins::DataCaptureExports exports = host->LoadedDataCapture();
    exports.CallStopStreaming();
    exports.CallDisconnect();
    host->ReleasePlugin();
  }
  if (CRealTimeEngine* engine = Engine()) engine->Reset();
}

// Without a command or a CAPTURE_UNITS value the scale in force stays. Otherwise "MM" gives 1000
// units per metre, "cm" gives 100, and any other text counts as metres.
void CRealTimeBarRules::ApplyCaptureUnits(const std::string& name) {
  const std::unique_ptr<CCommandBase> command = PluginCommand(name);
  if (!command) return;
  const std::string units = command->GetValue("CAPTURE_UNITS");
  if (units.empty()) return;
  if (CompareNoCase(units, "mm") == 0) {
    OnUnits(1000.0f);
  } else if (CompareNoCase(units, "cm") == 0) {
    OnUnits(100.0f);
  } else {
    OnUnits(1.0f);
  }
  if (view_ != nullptr) view_->CheckUnits(distanceScale_);
}

// Sends the units even if ApplyCaptureUnits has just done so: that method returns early when the
// command names none, and the new library must still learn the scale in force.
void CRealTimeBarRules::HandUnitsAndRate() {
  kw::plugins::CPluginHost* host = Host();
  if (host == nullptr) return;
  const kw::plugins::DataCaptureExports exports = host->LoadedDataCapture();
  exports.CallSetUnits(distanceScale_);
  if (const CRealTimeEngine* engine = Engine()) exports.CallSetFPS(engine->cameraFrameRate);
}

void CRealTimeBarRules::SelectPlugin(const std::string& name) {
  if (view_ != nullptr) view_->SetWaitCursor(true);
  StopAndRelease();
  kw::plugins::CPluginHost* host = Host();
  // Recorded before the load is tried, so a name whose library fails to load stays selected and
  // RefreshPlugins tries it again.
  if (!name.empty()) selectedPlugin_ = name;
  if (name.empty() || host == nullptr) {
    if (view_ != nullptr) view_->SetWaitCursor(false);
    return;
  }
  const bool loaded = host->LoadPluginLibrary(name);
  ApplyCaptureUnits(name);
  HandUnitsAndRate();
  const kw::plugins::DataCaptureExports exports = host->LoadedDataCapture();
  if (exports.CanStream()) {
    host->streaming = false;
    if (view_ != nullptr) {
      view_->ShowStartStreaming(true);
      // The plug-in before may have left the button on its stop text.
      view_->SetStartStreamingText(kStartStreamingText);
    }
  } else {
    // A library that cannot be started streams by itself; a name that loaded nothing streams
    // nothing.
    host->streaming = loaded && exports.HasModule();
    if (view_ != nullptr) view_->ShowStartStreaming(false);
  }
  // This flag alone makes the engine's HasLiveSource true, even before streaming starts, so it
  // needs a module that really loaded.
  host->dataCaptureActive = loaded && exports.HasModule();
  if (view_ != nullptr) {
    view_->ShowConfigure(exports.Configure() != nullptr);
    view_->ShowPerformCapture(exports.CanCapture());
  }
  if (CRealTimeEngine* engine = Engine()) engine->forcePlatforms.reapply = true;
  if (view_ != nullptr) view_->SetWaitCursor(false);
}

void CRealTimeBarRules::RefreshPlugins() {
  if (view_ != nullptr) view_->ClearPlugins();
  StopAndRelease();
  kw::plugins::CPluginHost* host = Host();
  if (host != nullptr && view_ != nullptr)
    for (const kw::plugins::DiscoveredPlugin& plugin : host->Plugins())
      if (plugin.type == kw::pipeline::kDataCapturePluginType) view_->AddPlugin(plugin.name);
  // The release above does not touch selectedPlugin_, so the same library can be loaded again; it
  // then needs its units and rate anew.
  if (host != nullptr && !selectedPlugin_.empty()) {
    host->dataCaptureActive = host->LoadPluginLibrary(selectedPlugin_);
    ApplyCaptureUnits(selectedPlugin_);
    HandUnitsAndRate();
  }
  UpdateSettingsDisplay();
}

// Writes the rate unconditionally and records its text in shownRate_, so that a following
// ShowFrameRate with the same rate writes nothing.
void CRealTimeBarRules::UpdateSettingsDisplay() {
  const CRealTimeEngine* engine = Engine();
  if (view_ == nullptr || engine == nullptr) return;
  // The rate in as few digits as it needs, so that the box shows it whole.
  shownRate_ = RateText(engine->cameraFrameRate);
  view_->SetFrameRateText(shownRate_);
  view_->SetFramesToAverageText(FormatStdString("%d", engine->framesToAverage));
  view_->ShowZeroBaseline(true);
}

void CRealTimeBarRules::ShowUnits(float unitsPerMetre) {
  if (view_ != nullptr && !view_->IsVisible()) return;
  distanceScale_ = unitsPerMetre == 1000.0f ? 1000.0f : (unitsPerMetre == 100.0f ? 100.0f : 1.0f);
  if (view_ != nullptr) view_->CheckUnits(distanceScale_);
}

void CRealTimeBarRules::ShowFrameRate(float framesPerSecond) {
  if (view_ == nullptr || !view_->IsVisible()) return;
  // Rates are compared as text with at most three decimals: 50 and 50.0001 both give "50" and
  // count as unchanged.
  const std::string text = RateText(framesPerSecond);
  // Only a changed rate is written, so what the user is typing stays until the rate changes.
  if (text == shownRate_) return;
  shownRate_ = text;
  view_->SetFrameRateText(text);
}

void CRealTimeBarRules::OnPluginSelChange(bool rowSelected, const std::string& text) {
  if (kw::plugins::CPluginHost* host = Host()) host->streaming = false;
  if (!rowSelected) {
    selectedPlugin_.clear();
    return;
  }
  if (!text.empty()) SelectPlugin(text);
}

void CRealTimeBarRules::OnDisconnect() {
  if (view_ != nullptr) {
    view_->SetWaitCursor(true);
    view_->SelectPluginRow(-1);
  }
  StopAndRelease();
  if (kw::plugins::CPluginHost* host = Host()) host->streaming = false;
  if (view_ != nullptr) {
    view_->ShowStartStreaming(false);
    view_->ShowConfigure(false);
    view_->ShowPerformCapture(false);
  }
  if (CRealTimeEngine* engine = Engine()) engine->forcePlatforms.reapply = true;
  if (view_ != nullptr) view_->SetWaitCursor(false);
}

// One button toggles both ways. The flag flips only after a stop or a successful start; a failed
// start returns earlier, so flag and button text stay in step.
void CRealTimeBarRules::OnStartStreaming() {
  kw::plugins::CPluginHost* host = Host();
  if (host == nullptr) return;
  const kw::plugins::DataCaptureExports exports = host->LoadedDataCapture();
  if (host->streaming) {
    exports.CallStopStreaming();
    if (view_ != nullptr) view_->SetStartStreamingText(kStartStreamingText);
  } else {
    // A start that could not be made keeps the button as it was and says so.
    if (!exports.CallStartStreaming()) {
      if (view_ != nullptr) view_->ShowStatus(kStreamNotStartedText);
      return;
    }
    if (view_ != nullptr) view_->SetStartStreamingText(kStopStreamingText);
  }
  host->streaming = !host->streaming;
  if (CRealTimeEngine* engine = Engine()) engine->forcePlatforms.reapply = true;
}

void CRealTimeBarRules::OnConfigure() {
  if (kw::plugins::CPluginHost* host = Host()) host->LoadedDataCapture().CallConfigure();
}

// The plug-in's own capture export goes first. Only when that call reports false, or there is no
// host, does the catalogue command of the same name run, and its log is shown only if it has
// entries.
void CRealTimeBarRules::OnPerformCapture() {
  kw::plugins::CPluginHost* host = Host();
  if (host != nullptr && host->LoadedDataCapture().CallC3DFile()) return;
  const std::unique_ptr<CCommandBase> command = PluginCommand(selectedPlugin_);
  if (!command) return;
  CProcessingLog log;
  log.minimumSeverity = 1;
  command->ExecuteWithinMemory(log, true);
  if (!log.entries.empty() && view_ != nullptr) view_->ShowCaptureResults(log);
}

void CRealTimeBarRules::OnResetZeroBaseline(const std::string& framesToAverageText) {
  CRealTimeEngine* engine = Engine();
  if (engine == nullptr) return;
  // A whole number of frames from 1, written as a plain decimal number.
  const std::optional<double> number =
      kw::core::TypedNumber(framesToAverageText, kw::core::NumberPrecision::kSingle, 1.0);
  // The upper limit is the largest int, so the cast cannot overflow. "30" is taken; "2.5" is
  // refused and the box gets back the count in force.
  if (number && *number == std::floor(*number) && *number <= 2147483647.0) {
    engine->framesToAverage = static_cast<int>(*number);
  } else if (view_ != nullptr) {
    view_->SetFramesToAverageText(FormatStdString("%d", engine->framesToAverage));
  }
  // Set even when the text was refused: the baseline is then averaged over the count in force. The
  // engine clears the request once it has summed that many frames.
  engine->zeroBaselineRequest = true;
}

void CRealTimeBarRules::OnUseCalfileForcePlatforms(bool checked) {
  CRealTimeEngine* engine = Engine();
  if (engine == nullptr) return;
  engine->forcePlatforms.reapply = true;
  engine->forcePlatforms.source = checked ? kw::workspace::kForcesFromCalibrationFile : kw::workspace::kForcesFromPlugin;
  // The engine asks for a reload itself only when the source changes; this also rereads the file
  // when the source was the file already. Going back to the plug-in needs no such flag, since the
  // engine notices the change at its next frame.
  if (checked) engine->forcePlatforms.reloadFromFile = true;
}

void CRealTimeBarRules::OnUnits(float unitsPerMetre) {
  distanceScale_ = unitsPerMetre;
  if (kw::plugins::CPluginHost* host = Host()) host->LoadedDataCapture().CallSetUnits(distanceScale_);
}

void CRealTimeBarRules::OnFrameRateChanged(const std::string& text) {
  // A plain decimal number above 0 and below 10000; any other text is not taken.
  const std::optional<double> rate = kw::core::TypedNumber(text, kw::core::NumberPrecision::kSingle, 0.0, false);
  if (!rate || *rate >= 10000.0) return;
  const double value = *rate;
  CRealTimeEngine* engine = Engine();
  if (engine == nullptr) return;
  engine->cameraFrameRate = static_cast<float>(value);
  shownRate_ = text;
  // While the plug-in streams, the engine reads the rate back from it and lets that value win, so
  // the plug-in must be told of the typed rate too.
  if (kw::plugins::CPluginHost* host = Host()) host->LoadedDataCapture().CallSetFPS(engine->cameraFrameRate);
}

}  // namespace kw::realtime

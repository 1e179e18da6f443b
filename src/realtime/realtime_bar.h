// The rules of the basic real-time bar, without widgets: the choice of the data-capture plug-in
// and the calls that drive it (stream, disconnect, configure, capture, units, frame rate), the
// zero baseline and the source of the live force platforms. The bar's widgets implement
// IRealTimeBarView; the rules call the plug-in only through the exports it has.
#pragma once

#include <string>
#include <vector>

#include "core/processing_log.h"
#include "realtime/realtime_engine.h"

namespace kw::plugins {
class CPluginHost;
}

namespace kw::realtime {

// The widgets of the bar as its rules reach them. Setting a text or a check here never runs a
// handler of the rules.
class IRealTimeBarView {
 public:
  virtual ~IRealTimeBarView() = default;
  // The plug-in list (sorted by the list itself).
  virtual void ClearPlugins() = 0;
  virtual void AddPlugin(const std::string& name) = 0;
  // The row of a name (any case), or -1.
  virtual int FindPlugin(const std::string& name) const = 0;
  // Selects and shows the row; -1 clears the selection.
  virtual void SelectPluginRow(int row) = 0;
  virtual void ShowStartStreaming(bool shown) = 0;
  virtual void SetStartStreamingText(const std::string& text) = 0;
  virtual void ShowConfigure(bool shown) = 0;
  virtual void ShowPerformCapture(bool shown) = 0;
  // Checks the one units button of 1000 (mm), 100 (cm) or anything else (m).
  virtual void CheckUnits(float unitsPerMetre) = 0;
  virtual void SetFrameRateText(const std::string& text) = 0;
  virtual std::string FrameRateText() const = 0;
  virtual void SetFramesToAverageText(const std::string& text) = 0;
  virtual void ShowZeroBaseline(bool shown) = 0;
  virtual bool IsVisible() const = 0;
  // A line for the user (the status bar).
  virtual void ShowStatus(const std::string& text) = 0;
  // The results of a capture command (modal, titled "File Capture Results").
  virtual void ShowCaptureResults(const CProcessingLog& log) = 0;
  virtual void SetWaitCursor(bool /*waiting*/) {}
};

inline constexpr const char* kStartStreamingText = "Start Streaming";
inline constexpr const char* kStopStreamingText = "Stop Streaming";
inline constexpr const char* kStreamNotStartedText = "The data-capture plug-in could not start streaming.";

class CRealTimeBarRules : public IRealTimeBars {
 public:
  // engine and host null: the process-wide ones; view null: no widgets. The engine's camera frame
  // rate becomes 50, the host's streaming flag and the platforms' re-apply flag are cleared.
  CRealTimeBarRules(CRealTimeEngine* engine, kw::plugins::CPluginHost* host, IRealTimeBarView* view);
  ~CRealTimeBarRules() override;
  CRealTimeBarRules(const CRealTimeBarRules&) = delete;
  CRealTimeBarRules& operator=(const CRealTimeBarRules&) = delete;

  // Makes the named plug-in the one in use (the one in use first stopped, disconnected and
  // released, the live data emptied); an empty name leaves none.
  void SelectPlugin(const std::string& name);
  // Refills the list with the data-capture plug-ins and loads the selected one again.
  void RefreshPlugins();
  void UpdateSettingsDisplay();

  // --- IRealTimeBars (the engine's step; shown only, nothing goes back to the plug-in) ---
  void ShowUnits(float unitsPerMetre) override;
  void ShowFrameRate(float framesPerSecond) override;

  // --- Handlers ---
  // The list's selection: the selected row's text, or none (empty) when no row is selected.
  void OnPluginSelChange(bool rowSelected, const std::string& text);
  void OnDisconnect();
  void OnStartStreaming();
  void OnConfigure();
  void OnPerformCapture();
  void OnResetZeroBaseline(const std::string& framesToAverageText);
  void OnUseCalfileForcePlatforms(bool checked);
  // 1000, 100 or 1 units per metre.
  void OnUnits(float unitsPerMetre);
  void OnFrameRateChanged(const std::string& text);

  const std::string& SelectedPlugin() const { return selectedPlugin_; }
  float DistanceScale() const { return distanceScale_; }
  CRealTimeEngine* Engine() const;
  kw::plugins::CPluginHost* Host() const;
  IRealTimeBarView* View() const { return view_; }

 private:
  void StopAndRelease();
  // CAPTURE_UNITS of the plug-in's command, applied to the units buttons.
  void ApplyCaptureUnits(const std::string& name);
  void HandUnitsAndRate();

  CRealTimeEngine* engine_;
  kw::plugins::CPluginHost* host_;
  IRealTimeBarView* view_;
  std::string selectedPlugin_;
  float distanceScale_ = 1.0f;
  std::string shownRate_;
};

// The process-wide bar (the main frame's), or null.
CRealTimeBarRules* RealTimeBar();
CRealTimeBarRules* SetRealTimeBar(CRealTimeBarRules* bar);

}  // namespace kw::realtime

// The basic real-time bar: the list of data-capture plug-ins and the buttons that drive the one in
// use, the force-platform zero baseline and source, the capture units and the camera frame rate.
// The widgets only; what each control does is CRealTimeBarRules'.
#pragma once

#include <QWidget>
#include <memory>

#include "realtime/realtime_bar.h"

class CPluginListBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;

namespace kw::realtime::ui {

class CRT_Basic_DlgBar : public QWidget, public IRealTimeBarView {
  Q_OBJECT
 public:
  // engine and host null: the process-wide ones. The bar publishes its rules as the process-wide
  // real-time bar while it lives (when none is published).
  explicit CRT_Basic_DlgBar(QWidget* parent = nullptr, CRealTimeEngine* engine = nullptr,
                            kw::plugins::CPluginHost* host = nullptr);
  ~CRT_Basic_DlgBar() override;

  CRealTimeBarRules& Rules() { return *rules_; }
  // What the engine shows on the bar at its steps: the rules' own, on the user-interface thread
  // (passed there from a thread that applied a frame).
  IRealTimeBars& EngineBars() { return engineBars_; }
  CPluginListBox* PluginList() const { return list_; }
  QPushButton* StartStreamingButton() const { return start_; }
  QPushButton* ConfigureButton() const { return configure_; }
  QPushButton* CaptureButton() const { return capture_; }
  QPushButton* DisconnectButton() const { return disconnect_; }
  QPushButton* ZeroBaselineButton() const { return zero_; }
  QCheckBox* CalfileBox() const { return calfile_; }
  QRadioButton* UnitsButton(int index) const { return units_[index]; }
  QLineEdit* FrameRateEdit() const { return rate_; }
  QLineEdit* FramesToAverageEdit() const { return frames_; }

  // --- IRealTimeBarView ---
  void ClearPlugins() override;
  void AddPlugin(const std::string& name) override;
  int FindPlugin(const std::string& name) const override;
  void SelectPluginRow(int row) override;
  void ShowStartStreaming(bool shown) override;
  void SetStartStreamingText(const std::string& text) override;
  void ShowConfigure(bool shown) override;
  void ShowPerformCapture(bool shown) override;
  void CheckUnits(float unitsPerMetre) override;
  void SetFrameRateText(const std::string& text) override;
  std::string FrameRateText() const override;
  void SetFramesToAverageText(const std::string& text) override;
  void ShowZeroBaseline(bool shown) override;
  bool IsVisible() const override;
  void ShowStatus(const std::string& text) override;
  void ShowCaptureResults(const CProcessingLog& log) override;
  void SetWaitCursor(bool waiting) override;

 private:
  class EngineBarsOnOwnThread : public IRealTimeBars {
   public:
    explicit EngineBarsOnOwnThread(CRT_Basic_DlgBar& bar) : bar_(bar) {}
    void ShowUnits(float unitsPerMetre) override;
    void ShowFrameRate(float framesPerSecond) override;

   private:
    template <typename Show>
    void OnBarThread(Show show);
    CRT_Basic_DlgBar& bar_;
  };
  kw::plugins::CPluginHost* host_;
  std::unique_ptr<CRealTimeBarRules> rules_;
  CPluginListBox* list_ = nullptr;
  QPushButton* disconnect_ = nullptr;
  QPushButton* start_ = nullptr;
  QPushButton* configure_ = nullptr;
  QPushButton* capture_ = nullptr;
  QCheckBox* calfile_ = nullptr;
  QGroupBox* zeroGroup_ = nullptr;
  QLabel* zeroLabel_ = nullptr;
  QLineEdit* frames_ = nullptr;
  QPushButton* zero_ = nullptr;
  QRadioButton* units_[3] = {};
  QLineEdit* rate_ = nullptr;
  bool published_ = false;
  bool waiting_ = false;
  EngineBarsOnOwnThread engineBars_{*this};
};

inline constexpr int kRealTimeBarTemplate = 406;
inline constexpr int kRealTimeBarId = 59397;

}  // namespace kw::realtime::ui

// Page 392, "Streaming", the tester sheet's last page: activating it switches to real-time mode
// with the tester's sheet kept on screen, and lists the active file's force platforms, of which the
// chosen one feeds the live rod computation of every displayed frame.
#pragma once

#include <functional>

#include <QWidget>

class QListWidget;
class QPushButton;

class CQuorvinRealtimePP : public QWidget {
 public:
  explicit CQuorvinRealtimePP(QWidget* parent = nullptr);
  ~CQuorvinRealtimePP() override;

  // The page's activation: real-time mode, the platform list refilled ("FP1", "FP2", ... for the
  // platforms of the active file's calibration file, when the workspace has a model), the sheet
  // shown again; the first activation sets the display flag and makes this the sheet's page.
  bool OnSetActive();
  // The list's selection is the platform the live computation reads (none: -1).
  void OnSelchangePlatform();

  QListWidget* PlatformList() const { return platforms_; }
  // How the sheet makes a page its active one (set by the sheet that holds the page).
  std::function<void(QWidget&)> activateInSheet;

 private:
  QListWidget* platforms_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

namespace kw::calibration::ui {
// The one page, reached by the real-time display (null when none exists).
CQuorvinRealtimePP* QuorvinRealtimePage();
}  // namespace kw::calibration::ui

// The modeless windows that bind a device-driven segment to its analog channels: "KINARM Segment
// Channels" (the angle, angular-velocity and angular-acceleration channels and the radii) and
// "Lokomat Signals" (the potentiometer channel, the proximal joint shown for reference). Every
// choice is stored in the segment at once; OK and Cancel only hide the window.
#pragma once

#include <QDialog>

#include <array>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QMainWindow;

namespace kw::modelbuilder::ui {

class CHybridKINARMSegmentMarkersDlg : public QDialog {
 public:
  explicit CHybridKINARMSegmentMarkersDlg(QWidget* parent = nullptr);
  // Attaches the segment of the active hybrid model (empty: none) and refills the window.
  void Attach(const std::string& segment);
  const std::string& Segment() const { return segment_; }
  void RefreshChannels();

 private:
  void OnChannelChosen(size_t channel);
  void OnChannelTyped(size_t channel);
  void OnRadiusEdited(bool proximal);
  std::string segment_;
  std::array<QComboBox*, 3> boxes_{};
  QLineEdit* proximal_ = nullptr;
  QLineEdit* distal_ = nullptr;
  bool refreshing_ = false;
};

class CHybridLOKOMATSignalsDlg : public QDialog {
 public:
  explicit CHybridLOKOMATSignalsDlg(QWidget* parent = nullptr);
  void Attach(const std::string& segment);
  const std::string& Segment() const { return segment_; }
  void RefreshSignals();

 private:
  void OnAngleChosen();
  std::string segment_;
  QLabel* title_ = nullptr;
  QComboBox* angle_ = nullptr;
  QComboBox* joint_ = nullptr;
  bool refreshing_ = false;
};

// Creates both windows, hidden, once.
void AttachDeviceDialogs(QMainWindow& frame);
CHybridKINARMSegmentMarkersDlg* KinarmChannelsDialog();
CHybridLOKOMATSignalsDlg* LokomatSignalsDialog();
// Hides and detaches both; shows the one of the segment's kind attached to it. False (both
// hidden) for a segment of another kind.
bool ShowDeviceDialogs(const std::string& segment);

}  // namespace kw::modelbuilder::ui

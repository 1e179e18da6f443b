// The camera perspective window (dialog 253): the main frame's modeless camera window, and the
// editor of Set_Camera_Perspective when opened modally in its pipeline-command mode.
#pragma once

#include <QDialog>

#include <array>
#include <string>

#include "app/camera_view_command.h"

class CSegmentComboBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kw::controls {
class IModelPickerSource;
}  // namespace kw::controls

namespace kw::app {
// Control ids of the dialog.
inline constexpr int kIdcStationaryCamera = 1325;
inline constexpr int kIdcTrackSegment = 1326;
inline constexpr int kIdcCameraSegment = 1327;
inline constexpr int kIdcCameraFirstValue = 1328;  // x, y, z centre, zoom, pan, tilt: 1328 to 1333
inline constexpr int kIdcCameraSave = 1334;
}  // namespace kw::app

class CSetSegmentPerspectiveDlg : public QDialog, public ICameraPerspectiveWindow {
  Q_OBJECT
 public:
  explicit CSetSegmentPerspectiveDlg(kw::controls::IModelPickerSource* segments = nullptr, QWidget* parent = nullptr);

  // Set before the dialog opens: the pipeline-command title and buttons.
  void SetPipelineCommandMode(bool on);
  bool PipelineCommandMode() const { return pipelineMode_; }

  void SetSegmentName(const std::string& name) { segmentName_ = name; }
  std::string GetSegmentName() const { return segmentName_; }

  // The dialog's values; read from its controls only when it is accepted or saved.
  bool tracking = false;
  std::array<float, 6> camera{0.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f};

  // Puts the members into the controls (the segment list is refilled first).
  void ShowValues();

  // ICameraPerspectiveWindow
  void SetTrackingChoice(bool tracking) override;
  void RefreshControls() override;
  void SelectSegment(const std::string& segmentName) override;

  void accept() override;

 protected:
  // Enter in the viewer window applies the typed camera to the 3D view; the window stays open.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // False, after the refusal is shown, when a value is no number; nothing is read then.
  bool ReadControls();
  void ApplyToView();
  void OnSave();

  bool pipelineMode_ = false;
  std::string segmentName_;
  QRadioButton* stationary_ = nullptr;
  QRadioButton* trackSegment_ = nullptr;
  CSegmentComboBox* segments_ = nullptr;
  std::array<QLineEdit*, 6> edits_{};
  QPushButton* ok_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* close_ = nullptr;
};

namespace kw::app {
// The editor of Set_Camera_Perspective: the dialog, modal, in its pipeline-command mode.
bool EditCameraPerspective(CameraPerspectiveValues& values, kw::controls::IModelPickerSource* segments,
                           QWidget* parent);
// Installs that editor as the command's dialog (segments may be null).
void InstallCameraPerspectiveDialog(kw::controls::IModelPickerSource* segments);
}  // namespace kw::app

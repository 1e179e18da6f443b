// The conventional gait model's marker bar ("VCM Model ControlBar") and the Helen Hayes and Coda
// segment marker dialogs: thin forms over the rules of modelbuilder/vcm_bar.h and
// modelbuilder/segment_markers.h. The main frame attaches them once, hidden; the conventional
// gait model shows its bar with its builder dialogs, and the Segments page shows a Helen Hayes or
// Coda segment's dialog in place of the generic calibration page. The dialogs hold the segment's
// name and read the model anew on every event.
#pragma once

#include <QDialog>
#include <QDockWidget>

#include <functional>

#include <array>
#include <string>
#include <vector>

#include "modelbuilder/segment_markers.h"
#include "modelbuilder/vcm_bar.h"

class IWorkspaceLinkModel;
class LinkModel_VCM;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QMainWindow;

namespace kw::view3d {
class Scene;
}

namespace kw::modelbuilder::ui {

class CModelVCMAssignTgtsDlgBar : public QDockWidget {
 public:
  explicit CModelVCMAssignTgtsDlgBar(QWidget* parent = nullptr);
  // The lists refilled from the model (nothing for another model or one whose calibration file
  // is not open).
  void RefreshFromModel(IWorkspaceLinkModel* model);
  void StoreIntoModel(LinkModel_VCM& model);
  void CreateVirtualAnkleTargets(LinkModel_VCM& model);
  QComboBox* List(size_t role) const { return lists_[role]; }
  // "Segment Properties": the classic models' segment properties dialog, run modally (installed by
  // the program, which has it).
  std::function<void()> openSegmentProperties;

 private:
  void Show(const VcmBarState& state);
  VcmBarState Read() const;
  std::array<QComboBox*, kVcmBarRoles> lists_{};
  std::vector<QWidget*> deviceControls_;
  QCheckBox* useLeft_ = nullptr;
  QCheckBox* useRight_ = nullptr;
  QCheckBox* useKad_ = nullptr;
  QCheckBox* thirdMetatarsal_ = nullptr;
};

class CSegmentMarkersDlg : public QDialog {
 public:
  CSegmentMarkersDlg(MarkerDialog kind, QWidget* parent = nullptr);
  // Attaches the dialog to the segment of the active hybrid model (empty: none) and refills it.
  void Attach(const std::string& segment);
  const std::string& Segment() const { return segment_; }
  void RefreshMarkers();
  void SetScene(kw::view3d::Scene* scene) { scene_ = scene; }
  MarkerDialog Kind() const { return kind_; }

 private:
  void OnRoleChosen(size_t role);
  void OnUseCalibrationTargets();
  void OnTrackingClicked();
  MarkerDialog kind_;
  std::string segment_;
  QGroupBox* group_ = nullptr;
  std::vector<QLabel*> roleLabels_;
  std::vector<QComboBox*> roleBoxes_;
  QCheckBox* useCalibration_ = nullptr;
  QListWidget* tracking_ = nullptr;
  kw::view3d::Scene* scene_ = nullptr;
  bool refreshing_ = false;
};

// Creates the bar (docked at the right) and both dialogs, hidden, once.
void AttachGaitWindows(QMainWindow& frame, kw::view3d::Scene* scene);
CModelVCMAssignTgtsDlgBar* ConventionalGaitBar();
CSegmentMarkersDlg* SegmentMarkersDialog(MarkerDialog kind);
// The bar shown (refilled from the model) or hidden.
void ShowConventionalGaitBar(bool show, IWorkspaceLinkModel* model);
// Shows the segment's marker dialog, hiding and detaching the other; false (both hidden) for a
// segment of another kind.
bool ShowSegmentMarkers(const std::string& segment);

}  // namespace kw::modelbuilder::ui

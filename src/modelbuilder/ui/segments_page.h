// The Segments page: the active hybrid model's segments listed, created, duplicated, copied to the
// other side, reordered and deleted, the pose method chosen and the model built; a segment opens
// its calibration page as a further tab of the same sheet.
#pragma once

#include <QWidget>

#include <string>
#include <vector>

#include "modelbuilder/ui/hybrid_model_bar.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QTableWidget;

namespace kw::modelbuilder::ui {

class CHybridSegmentKSXPP;
class CUpDown;

class CHybridModelPP : public QWidget, public IBuilderPage {
 public:
  explicit CHybridModelPP(CHybridModelDialogBar& bar);

  void RefreshPage() override { RefreshSegmentList(); }
  void RefreshSegmentList();
  // A segment of the kind under a unique name (the body mass dialog first when the mass is
  // missing); false when none was made.
  bool CreateSegment(const std::string& name, const std::string& kind);
  // Opens the calibration page of the selected row's segment.
  void ViewSelectedSegment();
  // The calibration page of a segment, made and added on first use; null for no body segment.
  CHybridSegmentKSXPP* ShowCalibrationPage(const std::string& segment);
  CHybridSegmentKSXPP* CalibrationPage(const std::string& segment) const;
  void CloseCalibrationPage(CHybridSegmentKSXPP* page);
  void CloseCalibrationPages();
  // The row of a segment index selected (the 3D view's pick).
  void SelectSegmentRow(int segment);

  void OnCreate();
  void OnDelete();
  void OnBuild();
  void OnDuplicate();
  void OnCopyAndReflect();
  void OnMove(int delta);
  void OnPoseChosen(int index);
  void OnSelectionChanged();
  void OfferKinds(const std::string& text, bool typed);

  QComboBox* NameBox() const { return name_; }
  QComboBox* KindBox() const { return kind_; }
  QCheckBox* KinematicOnly() const { return kinematicOnly_; }
  QTableWidget* List() const { return list_; }
  QComboBox* PoseBox() const { return pose_; }
  // The offered segment names, in order.
  static const std::vector<std::string>& OfferedNames();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::string SelectedName() const;
  bool EnsureMass();
  CHybridModelDialogBar& bar_;
  QComboBox* name_ = nullptr;
  QComboBox* kind_ = nullptr;
  QCheckBox* kinematicOnly_ = nullptr;
  QTableWidget* list_ = nullptr;
  CUpDown* upDown_ = nullptr;
  QPushButton* view_ = nullptr;
  QComboBox* pose_ = nullptr;
  std::vector<CHybridSegmentKSXPP*> calibrationPages_;
};

}  // namespace kw::modelbuilder::ui

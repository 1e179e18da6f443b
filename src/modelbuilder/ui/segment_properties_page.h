// The Segment Properties page: the inertial and graphical properties of one segment of the active
// model (geometry type, mass, centre of mass and inertia expressions with their values, length,
// kinematic-only flag, geometry and material files), written into the segment by Apply; the
// orientation and graphics-placement dialogs; Build Model. The page holds the name of the segment
// it shows and finds it anew in the active model each time.
#pragma once

#include <QWidget>

#include <array>
#include <functional>
#include <string>

#include "modelbuilder/segment_properties.h"
#include "modelbuilder/ui/hybrid_model_bar.h"

class CGeometryComboBox;
class CSegmentComboBox;
class QCheckBox;
class QLabel;
class QLineEdit;

namespace kw::modelbuilder::ui {

class CSegmentPropertiesPP : public QWidget, public IBuilderPage {
 public:
  explicit CSegmentPropertiesPP(CHybridModelDialogBar& bar);

  void RefreshPage() override { Refresh(); }
  // Shows the bar's current segment (the Segments page's choice).
  void Refresh();
  void FillPage(const CSegment_Base& segment);
  // The apply prompt when the page holds changes (leaving the segment or the page).
  void OnKillActive();
  void OnSegmentNameChange(int index);
  void OnGeometryChange(int index);
  void OnApply();
  void OnBuildModel();
  void OnBrowseModelFile();
  void OnBrowseMaterialFile();
  void OnModifySegmentCoordinateSystem();
  void OnRotateScaleGraphics();

  bool Modified() const { return modified_; }
  const std::string& ShownSegment() const { return shownName_; }
  CSegmentComboBox* SegmentBox() const { return segment_; }
  CGeometryComboBox* GeometryBox() const { return geometry_; }
  QLineEdit* MassEdit() const { return mass_; }
  QLineEdit* LengthEdit() const { return length_; }
  // Axial, medio-lateral, anterior-posterior.
  QLineEdit* CgEdit(int k) const { return cg_[static_cast<size_t>(k)]; }
  // Ixx, Iyy, Izz.
  QLineEdit* InertiaEdit(int k) const { return inertia_[static_cast<size_t>(k)]; }
  QLabel* InertiaValue(int k) const { return inertiaValues_[static_cast<size_t>(k)]; }
  // Along the medio-lateral, anterior-posterior and axial axes.
  QLabel* CgValue(int k) const { return cgValues_[static_cast<size_t>(k)]; }
  QLabel* MassValue() const { return massValue_; }
  QCheckBox* KinematicOnly() const { return kinematicOnly_; }
  QLineEdit* GeometryFileEdit() const { return geometryFile_; }
  QLineEdit* MaterialFileEdit() const { return materialFile_; }
  // The file dialogs of the two Browse buttons (geometry false, material true); empty when
  // cancelled.
  std::function<std::string(bool material)> chooseFile;

 protected:
  void hideEvent(QHideEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void NoteEdit();
  void ShowView(const SegmentPropertiesView& view);
  void SelectSegment(int index);

  CHybridModelDialogBar& bar_;
  CSegmentComboBox* segment_ = nullptr;
  CGeometryComboBox* geometry_ = nullptr;
  QLineEdit* mass_ = nullptr;
  QLineEdit* length_ = nullptr;
  std::array<QLineEdit*, 3> cg_{};
  std::array<QLineEdit*, 3> inertia_{};
  std::array<QLabel*, 3> inertiaValues_{};
  std::array<QLabel*, 3> cgValues_{};
  QLabel* massValue_ = nullptr;
  QCheckBox* kinematicOnly_ = nullptr;
  QLineEdit* geometryFile_ = nullptr;
  QLineEdit* materialFile_ = nullptr;
  // What the page showed when it was last filled, and the files last shown or applied.
  SegmentPropertiesView shown_;
  std::string lastGeometryFile_;
  std::string lastMaterialFile_;
  std::string shownName_;
  bool modified_ = false;
  bool prompting_ = false;
};

}  // namespace kw::modelbuilder::ui

// The builder windows of the classic models: the segment bar (210) with which a user picks each
// segment's end and tracking targets and rebuilds the model, the target tree (121) whose check
// boxes mark the targets the model uses, the segment properties dialog (211), the virtual target
// dialog (146) and the linkage name dialog (471). The bar and tree work on the active model when
// it keeps a standing trial (LinkModelWithStaticBase); their rules live in
// models/classic/classic_builder_rules.h. ClassicBuilderWindows puts both bars in front of the
// installed model windows and pick followers, handing on what is not theirs.
#pragma once

#include <QDialog>
#include <QDockWidget>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "controls/model_combo_boxes.h"
#include "view3d/scene/pick_followers.h"
#include "workspace/document/model_windows.h"

class LinkModelWithStaticBase;
class CSegment;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kw::view3d {
class Scene;
}

namespace kw::models::classic::builder {

// The workspace's active model when it keeps a standing trial; null otherwise.
LinkModelWithStaticBase* ActiveClassicModel();

// The pickers' view of the active classic model: its segments, the real targets of its standing
// trial and, for a six-degree-of-freedom model, its virtual targets.
class ClassicPickerSource : public kw::controls::IModelPickerSource {
 public:
  bool HasActiveModel() override { return ActiveClassicModel() != nullptr; }
  std::vector<std::string> SegmentNames() override;
  std::vector<std::string> VirtualTargetNames() override;
  bool HasCalibrationFile() override;
  std::vector<std::string> CalibrationTargetLabels() override;
};
ClassicPickerSource& ClassicPicker();

// The segment dialog bar.
class CSegmentDialogBar : public QDockWidget {
 public:
  explicit CSegmentDialogBar(QWidget* parent = nullptr);

  // The scene whose highlight lists show the bar's segment and targets (null: none).
  void SetScene(kw::view3d::Scene* scene) { scene_ = scene; }
  // The current segment's index in the active model (0: none).
  int CurrentSegment() const { return currentSegment_; }
  // A segment chosen elsewhere (a pick in the view): shown as if chosen in the picker.
  void SelectSegment(int index);

  // Refills the end-target pickers, the segment picker and the tracking list.
  void RefreshLists();
  void ShowSegment();
  void OnSegmentSelected();
  void OnEndTargetChanged(int end);
  void OnTrackingSelectionChanged();
  void OnCreateSegment();
  void OnProperties();
  void OnNewSegment();
  void OnDeleteSegment();

  CSegmentComboBox* SegmentPicker() const { return segment_; }
  // The pickers in the order lateral distal, medial distal, lateral proximal, medial proximal.
  CTargetsComboBox* EndPicker(int end) const { return ends_[static_cast<size_t>(end)]; }
  CTargetsListCtrl* TrackingList() const { return tracking_; }
  QLineEdit* ProximalRadius() const { return proximalRadius_; }
  QLineEdit* DistalRadius() const { return distalRadius_; }
  QLineEdit* Depth() const { return depth_; }

 private:
  CSegment* Current() const;
  void RefreshRadius(int end);
  void HighlightEnds(const CSegment& segment);
  // The depth edit: the depth of a cylinder, else empty and read-only.
  void ShowDepth(const CSegment& segment);
  // The radius of an end for a build: the edit's number, else asked; false stops the build.
  bool TakeRadius(bool proximal, CSegment& segment);

  kw::view3d::Scene* scene_ = nullptr;
  int currentSegment_ = 0;
  bool showing_ = false;
  CSegmentComboBox* segment_ = nullptr;
  std::array<CTargetsComboBox*, 4> ends_{};
  QLineEdit* proximalRadius_ = nullptr;
  QLineEdit* distalRadius_ = nullptr;
  CTargetsListCtrl* tracking_ = nullptr;
  QLineEdit* depth_ = nullptr;
};

// The target tree's bar: one tree of the standing trial's targets with the virtual targets under
// their bases; item data is the target number.
class CTargetTreeDialogBar : public QDockWidget {
 public:
  explicit CTargetTreeDialogBar(QWidget* parent = nullptr);
  void SetScene(kw::view3d::Scene* scene) { scene_ = scene; }
  QTreeWidget* Tree() const { return tree_; }

  void RebuildTree();
  // Re-marks the highlighted items and the selection from the view's highlighted targets.
  void SyncWithModel();
  // The current item's target number; -999999 for none.
  int SelectedTargetNumber() const;
  // "Create New Virtual Target" on the selected target, named after it.
  void OnCreateVirtualTarget();
  bool rebuildPending = true;

 private:
  void OnItemChanged();
  void OnCurrentChanged();

  kw::view3d::Scene* scene_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  std::vector<QTreeWidgetItem*> items_;  // by target number; null where none
  bool rebuilding_ = false;
};

// "Segment Properties".
class CSegmentPropertiesDialog : public QDialog {
 public:
  // segment: the index shown first (0, the laboratory, for none).
  CSegmentPropertiesDialog(int segment, QWidget* parent = nullptr);
  void LoadSegment(int index);
  void OnGeometryChanged();
  void OnApply();
  void OnSegmentCoordinateSystem();
  void OnRotateScale();
  // Browse: the chosen geometry file (with its material partner) or material file, as stored.
  void OnBrowseModelFile();
  void OnBrowseMaterialFile();

  // The file picker (material: a material file); an empty path cancels. Tests replace it.
  std::function<std::string(bool material)> chooseFile;

  CSegmentComboBox* SegmentPicker() const { return segment_; }
  CGeometryComboBox* GeometryPicker() const { return geometry_; }
  QLineEdit* Edit(int id) const;
  QCheckBox* KinematicOnly() const { return kinematicOnly_; }

 private:
  CSegmentComboBox* segment_ = nullptr;
  CGeometryComboBox* geometry_ = nullptr;
  QCheckBox* kinematicOnly_ = nullptr;
  std::vector<std::pair<int, QLineEdit*>> edits_;
  std::string loadedGeometry_, loadedMaterial_;
  std::array<std::string, 3> loadedInertia_;
};

// "Create New Virtual Target".
class CVirtualDialog : public QDialog {
 public:
  // reference: the initial reference target number; name: the initial name.
  CVirtualDialog(int reference, const std::string& name, QWidget* parent = nullptr);
  // The checks; on success the target is added, the bar and tree refreshed and the dialog accepted.
  void OnOK();
  QLineEdit* NameEdit() const { return name_; }
  CTargetsAndOriginComboBox* ReferencePicker() const { return reference_; }
  QLineEdit* OffsetEdit(int axis) const { return offsets_[static_cast<size_t>(axis)]; }
  QCheckBox* Visible() const { return visible_; }

 private:
  QLineEdit* name_ = nullptr;
  CTargetsAndOriginComboBox* reference_ = nullptr;
  std::array<QLineEdit*, 3> offsets_{};
  QCheckBox* visible_ = nullptr;
};

// "Create Linkage": the name as typed after OK, empty after Cancel.
class CLinkageNameDialog : public QDialog {
 public:
  explicit CLinkageNameDialog(QWidget* parent = nullptr);
  void accept() override;
  void reject() override;
  QLineEdit* NameEdit() const { return edit_; }
  std::string linkageName;

 private:
  QLineEdit* edit_ = nullptr;
};

// Both bars, installed in front of the model windows and pick followers that were there.
class ClassicBuilderWindows : public ChainedModelWindows, public kw::view3d::IPickFollowers {
 public:
  ClassicBuilderWindows(CSegmentDialogBar& bar, CTargetTreeDialogBar& tree);
  ~ClassicBuilderWindows() override;
  ClassicBuilderWindows(const ClassicBuilderWindows&) = delete;
  ClassicBuilderWindows& operator=(const ClassicBuilderWindows&) = delete;

  // The model builder's dialogs of a classic model: both bars shown (refilled) or hidden. False,
  // nothing done, when showing and the active model is no classic model.
  bool ShowBuilderDialogs(bool show);
  void RebuildTargetTree();
  // The bar's lists refilled and the tree rebuilt (a virtual target was added).
  void RefreshLists();

  // --- IModelWindows ---
  bool Exists(ModelWindow window) const override;
  bool IsVisible(ModelWindow window) const override;
  void Show(ModelWindow window, bool show) override;
  bool TargetTreeRebuildPending() const override;
  void SetTargetTreeRebuildPending(bool pending) override;
  void SyncTargetTree() override;

  // --- IPickFollowers ---
  bool SegmentBarVisible() const override;
  void SelectSegmentInBar(int32_t segment) override;
  bool SegmentListPageVisible() const override { return followers_->SegmentListPageVisible(); }
  void SelectSegmentInListPage(int32_t segment) override { followers_->SelectSegmentInListPage(segment); }
  void RefreshLandmarkPage() override { followers_->RefreshLandmarkPage(); }
  bool AddMuscleVisible() const override { return followers_->AddMuscleVisible(); }
  void GiveMusclePoint(const std::string& name, const std::array<float, 3>& position) override {
    followers_->GiveMusclePoint(name, position);
  }

 private:
  CSegmentDialogBar& bar_;
  CTargetTreeDialogBar& tree_;
  kw::view3d::IPickFollowers* followers_ = nullptr;  // never null
};

// The installed windows, or null.
ClassicBuilderWindows* ClassicWindows();

}  // namespace kw::models::classic::builder

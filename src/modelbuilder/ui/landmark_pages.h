// The Landmarks page (the model's landmarks listed, added, opened, deleted, reordered, the model
// built) and the Edit Landmark page of one landmark (its name, the segment or reference points
// that orient it, its offsets, an offset to an existing item, calibration only). An Edit Landmark
// page holds the name of the landmark it edits and finds it anew in the active model; a new
// landmark is the page's own until Apply or Build Model adds it to the model.
#pragma once

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "models/core/landmark_item.h"
#include "modelbuilder/ui/hybrid_model_bar.h"

class CSegmentComboBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;
class QTabWidget;

namespace kw::modelbuilder::ui {

class CEditLandmarkPP;
class CUpDown;

class CAddModifyLandmarksPP : public QWidget, public IBuilderPage {
 public:
  explicit CAddModifyLandmarksPP(CHybridModelDialogBar& bar);
  void RefreshPage() override { RefreshLandmarkList(); }
  void RefreshLandmarkList();
  CEditLandmarkPP* FindEditLandmarkPage(const std::string& landmark) const;
  // The deletion check: false, after its message, when the landmark is generated or in use.
  bool CanDeleteLandmark(const std::string& landmark) const;

  CEditLandmarkPP* OnAddNew();
  CEditLandmarkPP* OnModifySelected();
  void OnDeleteSelected();
  void OnMove(int delta);
  void OnBuild();
  // An Edit Landmark page went (Close Tab or its landmark deleted).
  void ForgetPage(CEditLandmarkPP* page);
  void ClosePages();
  void RenamePage(CEditLandmarkPP* page);

  QTableWidget* List() const { return list_; }
  CHybridModelDialogBar& Bar() const { return bar_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void OnSelectionChanged();
  CHybridModelDialogBar& bar_;
  QTableWidget* list_ = nullptr;
  CUpDown* upDown_ = nullptr;
  std::vector<CEditLandmarkPP*> pages_;
};

class CEditLandmarkPP : public QWidget, public IBuilderPage {
 public:
  // landmark: the name of a landmark of the active model; empty for a new landmark.
  CEditLandmarkPP(CAddModifyLandmarksPP& list, const std::string& landmark);
  void RefreshPage() override;
  // The landmark the page edits (null when the model no longer has it).
  CLandmarkItem* Landmark();
  bool IsNew() const { return own_.has_value(); }
  // The name of the model's landmark, or the new landmark's own name.
  std::string LandmarkName() const { return own_ ? own_->name : name_; }
  // The page's fields into the landmark; false (after its message) when nothing more may happen.
  bool StorePageToLandmark();

  void OnChooseReference(int index, const std::string& text);
  void OnChooseOffsetTarget(const std::string& text);
  void OnChooseSegment();
  void OnModeClicked(bool referencePoints);
  void OnOffsetToExistingClicked(bool existing);
  void OnCalibrationOnlyClicked();
  void OnApply();
  void OnBuild();
  void OnUndo();
  void OnCloseTab();

  QLineEdit* NameEdit() const { return nameEdit_; }
  QComboBox* ReferenceBox(int index) const { return references_[static_cast<size_t>(index)]; }
  QComboBox* OffsetTargetBox() const { return offsetTarget_; }
  CSegmentComboBox* SegmentBox() const { return segment_; }
  QLineEdit* OffsetEdit(int axis) const { return offsets_[static_cast<size_t>(axis)]; }
  QCheckBox* PercentCheck() const { return percent_; }
  QCheckBox* CalibrationOnlyCheck() const { return calibrationOnly_; }
  QRadioButton* SegmentMode() const { return segmentMode_; }
  QRadioButton* ReferenceMode() const { return referenceMode_; }
  QRadioButton* OffsetToExisting() const { return toExisting_; }
  QRadioButton* OffsetByValues() const { return byValues_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FillCombos(bool withOffsetTarget);
  void TrimReferencePoints(CLandmarkItem& landmark);
  std::string KindOf(const std::string& name) const;

  CAddModifyLandmarksPP& list_;
  std::string name_;
  std::optional<CLandmarkItem> own_;
  CLandmarkItem saved_;
  QLineEdit* nameEdit_ = nullptr;
  std::array<QComboBox*, 4> references_{};
  QComboBox* offsetTarget_ = nullptr;
  CSegmentComboBox* segment_ = nullptr;
  std::array<QLineEdit*, 3> offsets_{};
  std::array<QLabel*, 3> offsetLabels_{};
  QCheckBox* percent_ = nullptr;
  QCheckBox* calibrationOnly_ = nullptr;
  QRadioButton* segmentMode_ = nullptr;
  QRadioButton* referenceMode_ = nullptr;
  QRadioButton* toExisting_ = nullptr;
  QRadioButton* byValues_ = nullptr;
  bool refreshing_ = false;
};

}  // namespace kw::modelbuilder::ui

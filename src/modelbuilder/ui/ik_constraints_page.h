// The IK Constraints page: the inverse-kinematics linkages of the active model (created, deleted,
// rebuilt as the standard chain, all removed), each segment's parent, free degrees of freedom,
// weight and filter frequency, the pose algorithm, the IK degrees-of-freedom file loaded and
// saved, and the model built once every linkage is valid.
#pragma once

#include <QWidget>

#include <array>
#include <functional>
#include <string>

#include "modelbuilder/ui/hybrid_model_bar.h"

class CIKLink;
class CSegment_Base;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QTableWidget;

namespace kw::modelbuilder::ui {

class CGomConstraintsPP : public QWidget, public IBuilderPage {
 public:
  explicit CGomConstraintsPP(CHybridModelDialogBar& bar);
  void RefreshPage() override;
  void RefillLists();
  void DeleteIKInfo();

  void OnChooseLinkage(int index);
  void OnNewLinkage();
  void OnDeleteLinkage();
  void OnDefaults();
  void OnChooseSegment();
  void OnAdd();
  void OnDelete();
  void OnDegreeOfFreedom(int which, bool free);
  void OnWeightOrFrequency();
  void OnBuild(bool recompute);
  void OnLoad();
  void OnSave();

  int CurrentLink() const { return current_; }
  QComboBox* LinkageBox() const { return linkage_; }
  QComboBox* SegmentBox() const { return segment_; }
  QComboBox* ParentBox() const { return parent_; }
  QCheckBox* FreedomBox(int which) const { return freedoms_[static_cast<size_t>(which)]; }
  QLineEdit* WeightEdit() const { return weight_; }
  QLineEdit* FrequencyEdit() const { return frequency_; }
  QTableWidget* ChainList() const { return chain_; }
  // The file dialog of Load (save false) and Save; empty when cancelled.
  std::function<std::string(bool save)> chooseFile;
  // The name a new linkage gets; empty when cancelled.
  std::function<std::string()> askLinkageName;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The document marked modified and the lists and page refilled after a change of the model.
  void AfterModelChange();
  CIKLink* Link() const;
  CSegment_Base* SelectedSegment() const;
  bool InCurrentLink(const CSegment_Base& segment) const;
  void FillChain();

  CHybridModelDialogBar& bar_;
  int current_ = -1;
  QComboBox* linkage_ = nullptr;
  QComboBox* segment_ = nullptr;
  QComboBox* parent_ = nullptr;
  std::array<QCheckBox*, 6> freedoms_{};
  QLineEdit* weight_ = nullptr;
  QLineEdit* frequency_ = nullptr;
  QTableWidget* chain_ = nullptr;
  QComboBox* algorithm_ = nullptr;
  bool filling_ = false;
};

}  // namespace kw::modelbuilder::ui

// The IK Constraints page: the inverse-kinematics linkages of the active model (created, renamed,
// deleted, rebuilt as the standard chain, all removed), each segment's weight and filter
// frequency, the pose algorithm, the optimiser with its tolerances and flags, the event sequence
// whose frames build the model, and the model built once every linkage is valid. The editing
// controls (parent, free degrees of freedom, Add and Delete, the rotation axes, the IK
// degrees-of-freedom file) are part of the page and hidden whenever it is shown.
#pragma once

#include <QWidget>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "commands/event_creation/event_sequence_controls.h"
#include "modelbuilder/ui/hybrid_model_bar.h"

class CIKLink;
class CSegment_Base;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QTableWidget;
class QWidget;

namespace kw::dialogs {
class EventListsGroup;
}

namespace kw::modelbuilder::ui {

class CGomConstraintsPP : public QWidget, public IBuilderPage {
 public:
  explicit CGomConstraintsPP(CHybridModelDialogBar& bar);
  void RefreshPage() override;
  void RefillLists();
  void DeleteIKInfo();

  void OnChooseLinkage(int index);
  void OnNewLinkage();
  void OnRename();
  void OnDeleteLinkage();
  void OnDefaults();
  void OnChooseSegment();
  void OnAdd();
  void OnDelete();
  void OnDegreeOfFreedom(int which, bool free);
  void OnWeightOrFrequency();
  // The segment takes the weight and the filter frequency its edits give.
  void TakeWeightAndFrequency(CSegment_Base& segment) const;
  // Build Model (true) or Apply (false: the Bayesian flag kept, no file recomputed).
  void OnBuild(bool recompute);
  void OnDirectionOfRotations();
  void OnTolerance(int which, const std::string& text);
  void OnEventListsChanged();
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
  QComboBox* AlgorithmBox() const { return algorithm_; }
  QComboBox* OptimiserBox() const { return optimiser_; }
  // F, X and G tolerance.
  QLineEdit* ToleranceEdit(int which) const { return tolerances_[static_cast<size_t>(which)]; }
  QCheckBox* FitCheck() const { return fit_; }
  QCheckBox* AllFramesCheck() const { return allFrames_; }
  QCheckBox* AnnealingCheck() const { return annealing_; }
  QCheckBox* TrackWithoutCheckingCheck() const { return trackWithout_; }
  kw::dialogs::EventListsGroup* EventLists() const { return events_; }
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
  void EnableEventLists(bool enabled);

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
  QComboBox* optimiser_ = nullptr;
  std::array<QLineEdit*, 3> tolerances_{};
  QCheckBox* fit_ = nullptr;
  QCheckBox* allFrames_ = nullptr;
  QCheckBox* annealing_ = nullptr;
  QCheckBox* trackWithout_ = nullptr;
  // The lists shown of the model's build event sequence, written back after each change.
  kw::events::EventSequenceControls eventControls_;
  kw::dialogs::EventListsGroup* events_ = nullptr;
  // Hidden whenever the page is shown.
  std::vector<QWidget*> hidden_;
  bool filling_ = false;
};

}  // namespace kw::modelbuilder::ui

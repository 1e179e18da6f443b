// What every page of the model builder shares: the active hybrid model, the document's modified
// mark, the rebuild with a fresh log, message boxes, and the small controls the pages are made of
// (named by their control ids, report lists, the up-down arrows beside a list).
#pragma once

#include <QSpinBox>

#include "controls/model_combo_boxes.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class LinkModel_Hybrid;
class QLabel;
class QPushButton;
class QTableWidget;
class QWidget;

namespace kw::modelbuilder::ui {

// The workspace's active model when it is a hybrid model; null otherwise.
LinkModel_Hybrid* ActiveHybridModel();
void MarkDocumentModified();
// The body mass dialog when the model has no subject mass; whether it has one afterwards.
bool AskSubjectMass(LinkModel_Hybrid& model, QWidget* parent = nullptr);
// BuildModel with a fresh log under the wait cursor; recompute also recomputes the assigned files.
// The first build of a model without the subject's mass asks for it.
void RebuildModel(LinkModel_Hybrid& model, bool recompute);
// A message box with OK; the Yes/No question's answer.
void Tell(const std::string& text);
bool AskYesNo(const std::string& text);

QPushButton* MakeButton(QWidget* parent, int id, const char* text);
// The segment property pages' file picker: a material file (material) or a graphics file from the
// model folder; empty when cancelled.
std::string ChooseSegmentFile(QWidget* parent, bool material);
QLabel* MakeLabel(QWidget* parent, int id, const char* text);
// A report list (whole rows, one selected, not editable) with its columns (heading, width).
QTableWidget* MakeReportList(QWidget* parent, int id, const std::vector<std::pair<const char*, int>>& columns);
// Replaces the rows of a report list.
void FillRows(QTableWidget& list, const std::vector<std::vector<std::string>>& rows);
// The selected row of a list; -1 for none.
int SelectedRow(const QTableWidget& list);
void SelectRow(QTableWidget& list, int row);

// The segment and target pickers' view of the active hybrid model: its segments and the targets
// of its standing trial.
class ActiveModelPickerSource : public kw::controls::IModelPickerSource {
 public:
  bool HasActiveModel() override;
  std::vector<std::string> SegmentNames() override;
  std::vector<std::string> VirtualTargetNames() override { return {}; }
  bool HasCalibrationFile() override;
  std::vector<std::string> CalibrationTargetLabels() override;
};
ActiveModelPickerSource& ActiveModelPicker();

// The up-down arrows beside a list: each step calls moved (+1 toward the end of the list, the
// direction of the lower arrow).
class CUpDown : public QSpinBox {
 public:
  CUpDown(int id, QWidget* parent);
  void stepBy(int steps) override;
  std::function<void(int delta)> moved;

 protected:
  StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};

}  // namespace kw::modelbuilder::ui

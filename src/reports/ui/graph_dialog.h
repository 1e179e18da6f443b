// The Add / Modify Graph dialog (224): one line-graph template and its place on a report page,
// over the font block of the font-controls dialog. The form's state is a GraphRequest; Done builds
// the template, shows a refusal or the placement message, and accepts only a complete request.
#pragma once

#include <QLineEdit>

#include <string>

#include "controls/font_controls.h"
#include "reports/items/graph_request.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class QSpinBox;

namespace kw::reports::ui {

class CEdit2DGraph : public CFontControlsDialog {
 public:
  explicit CEdit2DGraph(QWidget* parent = nullptr);

  void OnInitDialog() override;
  // Done (1071): the template from the controls, checked and placed; the dialog ends on success.
  void OnDone();
  // The request from the controls (no checks).
  void ReadControls();
  // Clear Form (1075): the controls show a new request's defaults at the same place.
  void OnClearForm();
  // The event-sequence buttons: >> and << of the intermediate (1411, 1412) and the excluded
  // events (1415, 1416), from and to the available events (1410).
  void AddIntermediateEvent();
  void RemoveIntermediateEvent();
  void AddExcludedEvent();
  void RemoveExcludedEvent();
  // Annotations... (1420): the annotations editor on a copy of the request's annotations.
  void OnAnnotations();
  // Create/View/Modify Link_Model_Based (1034 X, 1035 Y): the link-model-based signal dialog
  // (through its command-dialog seam) on the axis's signal, then the axis lists again.
  void OnLinkModelBased(bool xAxis);
  // Page, row or column changed: the annotations of the graph anchored there, and its title and
  // labels in the edits the user has not typed into since the form was loaded.
  void OnLocationChanged();

  kw::reports::items::GraphRequest request;
  GraphTrace result;
  bool modify = false;
  kw::reports::items::GraphPlacement oldPlace;

 private:
  void FillNames(QComboBox* type, QComboBox* names);
  void LoadControls();
  // Whether the user typed into the title (0), X label (1) and Y label (2) since the form was loaded.
  bool typed_[3] = {false, false, false};

  QLineEdit* title_ = nullptr;
  QComboBox* files_ = nullptr;
  QComboBox* lineColor_ = nullptr;
  QComboBox* lineStyle_ = nullptr;
  QCheckBox* lineBold_ = nullptr;
  QCheckBox* mean_ = nullptr;
  QCheckBox* stdDev_ = nullptr;
  QComboBox* bandColor_ = nullptr;
  QComboBox* bandStyle_ = nullptr;
  QCheckBox* bandBold_ = nullptr;
  QComboBox* hatch_ = nullptr;
  QSpinBox* page_ = nullptr;
  QComboBox* column_ = nullptr;
  QComboBox* row_ = nullptr;
  QSpinBox* columnSpan_ = nullptr;
  QSpinBox* rowSpan_ = nullptr;
  QLineEdit* xLabel_ = nullptr;
  QLineEdit* yLabel_ = nullptr;
  QComboBox* xScale_ = nullptr;
  QComboBox* yScale_ = nullptr;
  QComboBox* xType_ = nullptr;
  QComboBox* yType_ = nullptr;
  QComboBox* xName_ = nullptr;
  QComboBox* yName_ = nullptr;
  QComboBox* xComponent_ = nullptr;
  QComboBox* yComponent_ = nullptr;
  QComboBox* xFolder_ = nullptr;
  QComboBox* yFolder_ = nullptr;
  QCheckBox* range_ = nullptr;
  QComboBox* rangeBegin_ = nullptr;
  QComboBox* rangeEnd_ = nullptr;
  QCheckBox* scientific_ = nullptr;
  QCheckBox* points_ = nullptr;
  QLineEdit* legend_ = nullptr;
  QListWidget* events_ = nullptr;
  QListWidget* intermediate_ = nullptr;
  QListWidget* excluded_ = nullptr;
  QCheckBox* p2dStdDev_ = nullptr;
  QComboBox* p2dComponent_ = nullptr;
  QCheckBox* p2dBar_ = nullptr;
  QLineEdit* barPosition_ = nullptr;
  QLineEdit* barWidth_ = nullptr;
};

// Opens the dialog on the values (the request, and the graph it modifies); true with the template
// in the values when Done accepted it. The command dialog of GraphDialogValues.
bool EditGraphDialog(kw::reports::items::GraphDialogValues& values, QWidget* parent = nullptr);

}  // namespace kw::reports::ui

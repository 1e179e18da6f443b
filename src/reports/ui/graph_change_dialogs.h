// The parameter dialogs of two graph commands: "Modify Report 2D Line Graph" (452) for
// Modify_Line_Graph and "Modify Report Graph Entities" (461) for Modify_Report_Graph_Entities.
// A value the lists cannot show (a row 6, an unknown scale) is kept unless the user chooses one.
#pragma once

#include <QDialog>

#include "commands/reports/graph_entities_command.h"
#include "commands/reports/modify_line_graph.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace kw::reports::ui {

class CModifyReportLineGraphDlg : public QDialog {
 public:
  CModifyReportLineGraphDlg(const ModifyLineGraphValues& values, QWidget* parent = nullptr);
  void OnOK();
  ModifyLineGraphValues values;
  int32_t lowestPage = 1;

 private:
  void OnScaleChosen(bool xAxis);
  QComboBox* column_ = nullptr;
  QComboBox* row_ = nullptr;
  QLabel* columnSpan_ = nullptr;
  QLabel* rowSpan_ = nullptr;
  QLabel* page_ = nullptr;
  QLineEdit* title_ = nullptr;
  QLineEdit* xLabel_ = nullptr;
  QLineEdit* yLabel_ = nullptr;
  QComboBox* xScale_ = nullptr;
  QComboBox* yScale_ = nullptr;
  QLineEdit* xMin_ = nullptr;
  QLineEdit* xMax_ = nullptr;
  QLineEdit* yMin_ = nullptr;
  QLineEdit* yMax_ = nullptr;
  QWidget* xLimits_[4] = {};
  QWidget* yLimits_[4] = {};
  QCheckBox* scientific_ = nullptr;
};

class CModifyGraphEntitiesDlg : public QDialog {
 public:
  CModifyGraphEntitiesDlg(const GraphEntitiesValues& values, QWidget* parent = nullptr);
  // The signals of the graph whose first cell is at the page, row and column (from 1), each once.
  void FillEntityList(int32_t page, int32_t row, int32_t column);
  void OnAddToOld();
  void OnAddToNew();
  void OnOK();
  GraphEntitiesValues values;
  int32_t lowestPage = 1;

 private:
  void Refill();
  QLabel* page_ = nullptr;
  QComboBox* row_ = nullptr;
  QComboBox* column_ = nullptr;
  QComboBox* signals_ = nullptr;
  QLineEdit* old_ = nullptr;
  QLineEdit* new_ = nullptr;
};

// Runs a dialog on the values; true (values changed) on OK.
bool EditModifyLineGraph(ModifyLineGraphValues& values, QWidget* parent);
bool EditGraphEntities(GraphEntitiesValues& values, QWidget* parent);

}  // namespace kw::reports::ui

// The "Pipeline Parameter Values" window (dialog 449): the table of recorded command
// parameters, "Clear List" and "Save List As...".
#pragma once

#include <QDialog>

#include <functional>
#include <string>

#include "app/parameter_values_table.h"

class QPushButton;
class QTableWidget;

class CParameterValuesModelessDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CParameterValuesModelessDlg(QWidget* parent = nullptr);

  void AddCommandRow(const std::string& commandName);
  void SetParameterValue(const std::string& value, const std::string& name);
  void OnClearList();
  void OnSaveListAs();

  const kw::app::ParameterValuesTable& Table() const { return table_; }
  // Asks for the file to save to, starting in a folder; empty when cancelled. The default
  // shows the save-file dialog.
  std::function<std::string(const std::string& startFolder)> chooseSavePath;

 private:
  void ShowTable();
  void UpdateButtons();

  kw::app::ParameterValuesTable table_;
  QTableWidget* list_ = nullptr;
  QPushButton* clear_ = nullptr;
  QPushButton* save_ = nullptr;
};

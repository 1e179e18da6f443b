/*
 * Shows the parameter table in a modeless window and saves it as CSV. The table object holds the
 * data and the widget is only a picture of it: each change goes to the table first, and ShowTable
 * then redraws everything and sets the buttons. Saving asks for a path through a replaceable
 * function, completes the file name, writes the file and remembers its folder.
 */
#include "app/parameter_values_window.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "controls/input_rules.h"
#include "controls/object_names.h"
#include "controls/save_file_prompt.h"
#include "core/message_boxes.h"
#include "core/paths.h"
#include "core/settings.h"

using kw::controls::ControlName;

namespace {
std::string AskSavePath(QWidget* parent, const std::string& startFolder) {
  kw::controls::SaveFilePrompt prompt = kw::controls::PromptOf(kw::controls::SaveDialog::parameterValues);
  prompt.start = QString::fromStdString(startFolder);
  return kw::controls::PromptSaveFile(parent, prompt).toStdString();
}

// A name typed without an extension gets ".csv".
std::string WithDefaultExtension(const std::string& path) {
  // Only the part after the last separator is checked, so a dot in a folder name doesn't count:
  // "runs.v2/list" becomes "runs.v2/list.csv", while "list.txt" is kept. Both kinds of slash are
  // accepted as separators.
  size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.find('.') == std::string::npos ? path + ".csv" : path;
}
}  // namespace

CParameterValuesModelessDlg::CParameterValuesModelessDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(449)));
  setWindowTitle("Pipeline Parameter Values");
  setModal(false);
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(5, 5, 5, 5);
  list_ = new QTableWidget(this);
  list_->setObjectName(QString::fromStdString(ControlName(5146)));
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setShowGrid(true);
  // Cells can't be edited, since a change typed into the widget would never reach table_ and would
  // be lost at the next redraw.
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->horizontalHeader()->setDefaultSectionSize(128);
  layout->addWidget(list_, 1);
  auto* buttons = new QHBoxLayout;
  clear_ = new QPushButton("Clear List", this);
  clear_->setObjectName(QString::fromStdString(ControlName(5147)));
  save_ = new QPushButton("Save List As...", this);
  save_->setObjectName(QString::fromStdString(ControlName(5148)));
  buttons->addWidget(clear_);
  buttons->addWidget(save_);
  buttons->addStretch();
  layout->addLayout(buttons);
  connect(clear_, &QPushButton::clicked, this, [this] { OnClearList(); });
  connect(save_, &QPushButton::clicked, this, [this] { OnSaveListAs(); });
  // A caller may replace this function to supply a path without showing a dialog.
  chooseSavePath = [this](const std::string& folder) { return AskSavePath(this, folder); };
  // Must follow the creation of the list and both buttons, because ShowTable and UpdateButtons use
  // all three pointers unchecked.
  ShowTable();
  resize(520, 300);
}

void CParameterValuesModelessDlg::ShowTable() {
  const auto& headings = table_.Headings();
  const auto& rows = table_.Rows();
  // Deletes the old items and headings but keeps the table's dimensions, which is why both counts
  // are set again next.
  list_->clear();
  list_->setColumnCount(static_cast<int>(headings.size()));
  list_->setRowCount(static_cast<int>(rows.size()));
  QStringList labels;
  for (const std::string& heading : headings) labels << QString::fromStdString(heading);
  // Labels only reach columns that exist, so the column count has to be set first.
  list_->setHorizontalHeaderLabels(labels);
  // Empty cells get no item and simply show blank. The table widget takes ownership of each item
  // it is given.
  for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    for (int c = 0; c < static_cast<int>(rows[r].size()); ++c)
      if (!rows[r][c].empty())
        list_->setItem(r, c, new QTableWidgetItem(QString::fromStdString(rows[r][c])));
  UpdateButtons();
}

void CParameterValuesModelessDlg::UpdateButtons() {
  const bool enabled = table_.ButtonsEnabled();
  clear_->setEnabled(enabled);
  save_->setEnabled(enabled);
  // A greyed button also gives up the default role, so it is not left as the button that Enter
  // would press.
  if (!enabled) {
    clear_->setDefault(false);
    save_->setDefault(false);
  }
}

void CParameterValuesModelessDlg::AddCommandRow(const std::string& commandName) {
  table_.AddCommandRow(commandName);
  ShowTable();
}

void CParameterValuesModelessDlg::SetParameterValue(const std::string& value, const std::string& name) {
  table_.SetParameterValue(value, name);
  ShowTable();
}

void CParameterValuesModelessDlg::OnClearList() {
  table_.Clear();
  ShowTable();
}

void CParameterValuesModelessDlg::OnSaveListAs() {
  // An unset function is treated like a cancelled dialog: the path is empty and nothing is
  // written.
  std::string path = chooseSavePath ? chooseSavePath(RecentFolderOrDefault("FilePath")) : "";
  if (path.empty()) return;
  path = WithDefaultExtension(path);
  std::string error;
  if (!kw::app::SaveParameterValues(table_, path, error)) {
    // The return keeps the remembered folder unchanged after a failed save.
    ShowMessageBox(error, nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONERROR);
    return;
  }
  WriteProfileStdString("Recent Folder", "FilePath", FolderWithSeparator(path));
}

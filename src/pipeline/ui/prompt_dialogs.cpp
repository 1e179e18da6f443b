/*
 * Shows the prompts for pipeline parameters: one value, chosen by radio button or typed, or a
 * table of parameters in which only the values can change. Each dialog is filled by its
 * constructor and read after it closes, through Answer or through rows.
 * EditMultiplePromptDefinitions runs the separate dialog that defines such a table, and writes its
 * result back only on OK.
 */
#include "pipeline/ui/prompt_dialogs.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/number_fields.h"
#include "pipeline/prompt_commands.h"
#include "pipeline/ui/multi_parameter_dialog.h"
#include "pipeline/ui/text_dialogs.h"

using kw::pipeline::ui::CInputNameTypeValue;

using kw::pipeline::PromptRow;
using kw::pipeline::ui::FromQt;
using kw::pipeline::ui::ToQt;

// A boolean prompt drops the refusal check, as its answer comes from the radio buttons and not
// from the text that accept would test.
CCommandPromptGlobalParameterDlg::CCommandPromptGlobalParameterDlg(const kw::pipeline::ValuePrompt& prompt,
                                                                   QWidget* parent)
    : QDialog(parent), refusal_(prompt.isBoolean ? nullptr : prompt.refusal) {
  setObjectName("341");
  setWindowTitle("Set pipeline parameter");
  promptText = new QLabel(ToQt(prompt.prompt), this);
  promptText->setObjectName("1455");
  promptText->setWordWrap(true);
  trueButton = new QRadioButton("TRUE", this);
  trueButton->setObjectName("1776");
  falseButton = new QRadioButton("FALSE", this);
  falseButton->setObjectName("1778");
  values = new QComboBox(this);
  values->setObjectName("2177");
  values->setEditable(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(promptText);
  layout->addWidget(trueButton);
  layout->addWidget(falseButton);
  layout->addWidget(values);
  layout->addLayout(kw::pipeline::ui::OkCancelRow(this));
  // All controls are created in either case and the unused ones hidden, so accept and Answer can
  // read them without a null check. Neither radio button starts checked.
  if (prompt.isBoolean) {
    values->hide();
    trueButton->setAutoExclusive(true);
    falseButton->setAutoExclusive(true);
  } else {
    trueButton->hide();
    falseButton->hide();
    for (const std::string& value : prompt.suggestions) values->addItem(ToQt(value));
    // The first suggestion is preselected; without suggestions there is no current entry.
    values->setCurrentIndex(prompt.suggestions.empty() ? -1 : 0);
  }
}

// An empty string from refusal_ means that the text is accepted. Any other result is shown as the
// reason, and returning before QDialog::accept keeps the dialog open for another try.
void CCommandPromptGlobalParameterDlg::accept() {
  if (refusal_) {
    if (const std::string refused = refusal_(FromQt(values->currentText())); !refused.empty()) {
      kw::controls::RefuseInDialog(this, refused, values);
      // Selects the refused text, so that typing replaces it.
      if (QLineEdit* edit = values->lineEdit()) edit->selectAll();
      return;
    }
  }
  QDialog::accept();
}

// Meant to be called after the dialog has closed, since ok comes from its result code. radio is 0
// for TRUE, 1 for FALSE and -1 when neither is checked, which is always so for a prompt that is
// not boolean. text is filled in both cases.
kw::pipeline::ValuePromptAnswer CCommandPromptGlobalParameterDlg::Answer() const {
  kw::pipeline::ValuePromptAnswer answer;
  answer.ok = result() == QDialog::Accepted;
  answer.text = FromQt(values->currentText());
  answer.radio = trueButton->isChecked() ? 0 : falseButton->isChecked() ? 1 : -1;
  return answer;
}

namespace {

// Here the column numbers match the order on screen.
enum PromptColumn { kPromptNameColumn = 0, kPromptTypeColumn = 1, kPromptValueColumn = 2 };

}  // namespace

CCommandPromptMultipleGlobalParameterDlg::CCommandPromptMultipleGlobalParameterDlg(
    const std::vector<PromptRow>& initialRows, QWidget* parent)
    : QDialog(parent), rows(initialRows) {
  setObjectName("348");
  setWindowTitle("Set the pipeline parameters");
  auto* label = new QLabel("Please edit the value of the parameters:", this);
  list_ = new QTreeWidget(this);
  list_->setObjectName("1779");
  list_->setRootIsDecorated(false);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setHeaderLabels({"Parameter name", "Type", "Value"});
  list_->setColumnWidth(kPromptNameColumn, 100);
  list_->setColumnWidth(kPromptTypeColumn, 60);
  list_->setColumnWidth(kPromptValueColumn, 80);
  for (const PromptRow& row : rows) {
    auto* item = new QTreeWidgetItem(list_, {ToQt(row.name), ToQt(row.type), ToQt(row.value)});
    // The flag covers the whole item, not one column, so the double-click handler below is what
    // confines editing to the value.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
  }
  // Only the value column is edited in place.
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    if (item->isSelected()) list_->editItem(item, kPromptValueColumn);
  });
  auto* modify = new QPushButton("Modify selected item", this);
  modify->setObjectName("1033");
  connect(modify, &QPushButton::clicked, this, &CCommandPromptMultipleGlobalParameterDlg::OnModifySelectedItem);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(list_);
  layout->addWidget(modify);
  layout->addLayout(kw::pipeline::ui::OkCancelRow(this));
}

// Returns -1 when the current item is missing or not selected.
int CCommandPromptMultipleGlobalParameterDlg::SelectedRow() const {
  QTreeWidgetItem* item = list_->currentItem();
  if (!item || !item->isSelected()) return -1;
  return list_->indexOfTopLevelItem(item);
}

void CCommandPromptMultipleGlobalParameterDlg::OnModifySelectedItem() {
  const int row = SelectedRow();
  if (row < 0) return;
  QTreeWidgetItem* item = list_->topLevelItem(row);
  CInputNameTypeValue input(this);
  input.setWindowTitle("Enter New Value for " + item->text(kPromptTypeColumn));
  input.SetLabels("Name", "Data type", "Value");
  input.SetValues(FromQt(item->text(kPromptNameColumn)), FromQt(item->text(kPromptTypeColumn)),
                  FromQt(item->text(kPromptValueColumn)));
  // Name and type are shown for orientation only; just the value is taken back from the input.
  input.name->setEnabled(false);
  input.type->setEnabled(false);
  // The name cannot be changed here, so it is not checked.
  if (!kw::pipeline::ui::RunNameTypeValueInput(input, false)) return;
  item->setText(kPromptValueColumn, ToQt(input.Value()));
}

void CCommandPromptMultipleGlobalParameterDlg::accept() {
  // Rebuilt from the list, which holds both the in-place edits and those made through the button.
  // After a cancel, rows still has the initial values.
  rows.clear();
  for (int i = 0; i < list_->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = list_->topLevelItem(i);
    rows.push_back({FromQt(item->text(kPromptNameColumn)), FromQt(item->text(kPromptTypeColumn)),
                    FromQt(item->text(kPromptValueColumn))});
  }
  QDialog::accept();
}

namespace kw::pipeline::ui {

bool EditMultiplePromptDefinitions(MultiplePromptDefinitions& rows, QWidget* parent) {
  CCommandCreateMultiGlobalParametersDlg dialog(parent);
  dialog.names = rows.names;
  dialog.types = rows.types;
  dialog.defaultValues = rows.defaultValues;
  // The names set the row count; missing types or default values show as empty cells.
  dialog.rowCount = static_cast<int>(rows.names.size());
  // A cancel leaves the caller's definitions untouched, because the dialog worked on copies.
  if (dialog.exec() != QDialog::Accepted) return false;
  const size_t count = static_cast<size_t>(std::max(0, dialog.rowCount));
  // The dialog's vectors can be longer than its row count: 3 definitions with one deleted come
  // back as 3 entries and a count of 2, and are cut to 2 here. Resizing all three to one count
  // also keeps them parallel.
  auto firstRows = [count](std::vector<std::string> v) {
    v.resize(count);
    return v;
  };
  rows.names = firstRows(dialog.names);
  rows.types = firstRows(dialog.types);
  rows.defaultValues = firstRows(dialog.defaultValues);
  return true;
}

}  // namespace kw::pipeline::ui

/*
 * Builds and runs the dialog in which the user pairs old event labels or file tags with new ones,
 * picks a scope and starts the replacement. The pairs and the scope live in engine_, and the
 * widgets are a view of them. Adding or removing goes to the engine first, and the list widget
 * changes only after the engine has accepted. Row n of the widget must stay item n of the engine,
 * because removal hands the widget's row straight to it.
 */
#include "reports/ui/search_replace_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "platform/user_interface.h"
#include "reports/ui/dialog_controls.h"

namespace kw::reports::ui {

namespace {
// Typed text is accepted as well as a listed choice, and NoInsert keeps Enter from adding that
// text to the choices.
QComboBox* Combo(QWidget* parent, int id) {
  auto* combo = Named(new QComboBox(parent), id);
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  return combo;
}
}  // namespace

CReportItemSearchReplaceDialog::CReportItemSearchReplaceDialog(int32_t pageNumber, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("249"));
  setWindowTitle(QStringLiteral("Search / Replace Report Items"));
  engine_.pageNumber = pageNumber;
  auto* grid = new QGridLayout(this);
  oldEvent_ = Combo(this, 1299);
  newEvent_ = Combo(this, 1031);
  oldTag_ = Combo(this, 1301);
  newTag_ = Combo(this, 1032);
  auto* addEvent = Named(new QPushButton(QStringLiteral("Add >>"), this), 1300);
  auto* addTag = Named(new QPushButton(QStringLiteral("Add >>"), this), 1302);
  list_ = Named(new QListWidget(this), 1298);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto* remove = Named(new QPushButton(QStringLiteral("Remove Item"), this), 1033);
  selectedPage_ = Named(new QRadioButton(QStringLiteral("Selected Page :"), this), 1303);
  auto* page = Named(new QLabel(QString::number(pageNumber), this), 1052);
  entireReport_ = Named(new QRadioButton(QStringLiteral("Entire Report"), this), 1304);
  auto* replace = Named(new QPushButton(QStringLiteral("Replace"), this), 1297);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("IDCANCEL"));

  grid->addWidget(new QLabel(QStringLiteral("Old Event Label"), this), 0, 0);
  grid->addWidget(oldEvent_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("New Event Label"), this), 1, 0);
  grid->addWidget(newEvent_, 1, 1);
  grid->addWidget(addEvent, 0, 2, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("Old File Tag"), this), 2, 0);
  grid->addWidget(oldTag_, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("New File Tag"), this), 3, 0);
  grid->addWidget(newTag_, 3, 1);
  grid->addWidget(addTag, 2, 2, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("Search Replace Items"), this), 0, 3);
  grid->addWidget(list_, 1, 3, 3, 2);
  grid->addWidget(remove, 4, 3);
  grid->addWidget(selectedPage_, 5, 0);
  grid->addWidget(page, 5, 1);
  grid->addWidget(entireReport_, 5, 2);
  grid->addWidget(replace, 6, 0);
  grid->addWidget(cancel, 6, 4);

  // The choices are collected once, while the dialog is built, so later changes to the report do
  // not appear in an open dialog.
  const items::SearchReplaceChoices choices = items::CReportItemSearchReplace::CollectChoices();
  Fill(oldEvent_, choices.oldEventLabels);
  Fill(newEvent_, choices.newEventLabels);
  Fill(oldTag_, choices.oldFileTags);
  Fill(newTag_, choices.newFileTags);
  // Page 0 starts with the whole report, page 5 with that page alone. The flag is set here
  // directly because setChecked does not emit clicked, the signal that the two scope handlers
  // below listen to.
  engine_.entireReport = pageNumber == 0;
  entireReport_->setChecked(engine_.entireReport);
  selectedPage_->setChecked(!engine_.entireReport);

  connect(addEvent, &QPushButton::clicked, this, &CReportItemSearchReplaceDialog::OnAddEventPair);
  connect(addTag, &QPushButton::clicked, this, &CReportItemSearchReplaceDialog::OnAddTagPair);
  connect(remove, &QPushButton::clicked, this, &CReportItemSearchReplaceDialog::OnRemoveItem);
  connect(replace, &QPushButton::clicked, this, &CReportItemSearchReplaceDialog::OnReplace);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(selectedPage_, &QRadioButton::clicked, this, [this] { engine_.entireReport = false; });
  connect(entireReport_, &QRadioButton::clicked, this, [this] { engine_.entireReport = true; });
}

// Adding the first item to an empty combo box makes it current, so the index and the edit text are
// cleared afterwards and each field starts blank.
void CReportItemSearchReplaceDialog::Fill(QComboBox* combo, const std::vector<std::string>& texts) {
  for (const std::string& text : texts) combo->addItem(QString::fromStdString(text));
  combo->setCurrentIndex(-1);
  combo->setEditText(QString());
}

void CReportItemSearchReplaceDialog::OnAddEventPair() {
  std::string message;
  // On refusal the engine leaves its reason in message, and the list widget stays as it was.
  if (!engine_.AddEventPair(oldEvent_->currentText().toStdString(), newEvent_->currentText().toStdString(), message)) {
    Show(message);
    return;
  }
  // The last engine line is taken as the text of the pair just added, which holds as long as the
  // engine appends new pairs at the end.
  list_->addItem(QString::fromStdString(engine_.ListLines().back()));
}

void CReportItemSearchReplaceDialog::OnAddTagPair() {
  std::string message;
  if (!engine_.AddTagPair(oldTag_->currentText().toStdString(), newTag_->currentText().toStdString(), message)) {
    Show(message);
    return;
  }
  // Tag pairs go into the same widget as event pairs, in the order they were added.
  list_->addItem(QString::fromStdString(engine_.ListLines().back()));
}

void CReportItemSearchReplaceDialog::OnRemoveItem() {
  // With no current item the row is -1. That value goes to the engine too, and its false return
  // brings up the message.
  const int row = list_->currentRow();
  if (!engine_.RemoveItem(row)) {
    Show("Nothing selected!  Select the item you want to remove from the search replace list.");
    return;
  }
  // takeItem gives up the widget's ownership of the item, so it has to be deleted here.
  delete list_->takeItem(row);
}

// Closing through reject() gives the dialog the result Rejected after a replacement just as after
// Cancel, so a caller cannot tell the two apart by the result code.
void CReportItemSearchReplaceDialog::OnReplace() {
  engine_.ApplyReplacements();
  Show("Search and Replace completed");
  reject();
}

}  // namespace kw::reports::ui

/*
 * Puts a ManufacturerChoices value on screen and reads the user's edits back into it, while the
 * decisions stay in the choices functions. An event goes round in one path: CurrentChoices lays
 * the combo contents over the last shown state, a choices function computes the next state, and
 * ShowChoices stores and displays it. The texts given through the setters feed the opening state
 * in OnInitDialog, and OnOK overwrites them once the vendor table accepts the combination.
 */
#include "dialogs/c3d_manufacturer_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "core/text_catalogue.h"
#include "dialogs/c3d_dialog_sources.h"
#include "dialogs/dialog_template.h"

namespace {

QString CatalogueText(int32_t id) { return QString::fromStdString(GetMessageText(id)); }

QComboBox* MakeChoiceCombo(QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->setEditable(true);
  // Without this, Enter would add the typed text to the list, and the list would no longer match
  // the items that the selected index counts into.
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->setDuplicatesEnabled(true);
  return combo;
}

void ShowCombo(QComboBox& combo, const ChoiceComboState& state) {
  const QSignalBlocker block(combo);
  combo.clear();
  for (const std::string& item : state.items) combo.addItem(QString::fromStdString(item));
  // The order matters: setCurrentIndex writes the entry's text (or nothing for -1) into the edit
  // field, so the saved edit text has to follow it or be lost.
  combo.setCurrentIndex(state.selected);
  combo.setEditText(QString::fromStdString(state.editText));
  combo.setVisible(state.visible);
}

// A typed text that differs from the current entry leaves no entry selected.
void ReadCombo(const QComboBox& combo, ChoiceComboState& state) {
  state.editText = combo.currentText().toStdString();
  const int index = combo.currentIndex();
  // Typing alone does not move currentIndex. With entry 2 reading "Alpha" and the field edited to
  // "Alph", the index is still 2 but the texts differ, so -1 is stored.
  state.selected = index >= 0 && combo.itemText(index) == combo.currentText() ? index : -1;
}

}  // namespace

CC3DManufacturerDlg::CC3DManufacturerDlg(QWidget* parent)
    : CInitDialog(parent), table_(MakeManufacturerDialogVendorTable()) {
  setObjectName(DialogObjectName(436));
  setWindowTitle("Identify the Manufacturer of This C3D File");
  const DialogTemplateLayout layout(*this, 327, 220);
  auto label = [&](int id, int x, int y, int w, int h, const char* text) {
    auto* control = new QLabel(text, this);
    control->setWordWrap(true);
    control->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout.Place(*control, id, x, y, w, h);
    return control;
  };
  auto combo = [&](int id, int x, int y, int w, int h) {
    QComboBox* control = MakeChoiceCombo(this);
    layout.Place(*control, id, x, y, w, h);
    return control;
  };
  auto button = [&](int id, int x, int y, int w, int h, const char* text) {
    auto* control = new QPushButton(text, this);
    // Push buttons in a QDialog are auto-default, so Enter would press the one with focus; with
    // that off, Enter goes to the default button, OK.
    control->setAutoDefault(false);
    layout.Place(*control, id, x, y, w, h);
    return control;
  };
  comment1_ = label(2232, 7, 7, 313, 28, "Comment1");
  comment2_ = label(2233, 7, 48, 313, 29, "Comment2");
  comment3_ = label(2234, 7, 90, 313, 11, "Comment3");
  notice_ = label(2231, 7, 106, 313, 15, "Comment4");
  manufacturerLabel_ = label(2235, 28, 130, 47, 11, "Manufacturer");
  manufacturer_ = combo(1028, 82, 128, 193, 91);
  softwareLabel_ = label(2230, 28, 147, 47, 11, "Software");
  softwareCombo_ = combo(1029, 82, 145, 193, 108);
  versionLabelLabel_ = label(2237, 28, 164, 47, 11, "Version Label");
  versionLabelCombo_ = combo(1031, 82, 162, 193, 98);
  versionTitle_ = label(2229, 28, 181, 47, 11, "Version");
  version_ = combo(1030, 82, 179, 193, 98);
  getCurrent_ = button(2236, 21, 199, 96, 14, "Get Current Parameters");
  ok_ = button(1, 205, 199, 50, 14, "OK");
  ok_->setDefault(true);
  cancel_ = button(2, 270, 199, 50, 14, "Cancel");

  connect(ok_, &QPushButton::clicked, this, &CC3DManufacturerDlg::OnOK);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  // activated fires for a user's choice and not for setCurrentIndex called from code, so the
  // refill in ShowCombo does not start the handlers again.
  connect(manufacturer_, &QComboBox::activated, this, &CC3DManufacturerDlg::OnManufacturerChanged);
  connect(softwareCombo_, &QComboBox::activated, this, &CC3DManufacturerDlg::OnSoftwareChanged);
  connect(getCurrent_, &QPushButton::clicked, this, &CC3DManufacturerDlg::OnGetCurrentParameters);
}

// Replaces the constructor's placeholder captions with catalogue texts, then builds the opening
// state. Texts and versions must be set before this runs, because a setter changes a member and
// not the controls.
void CC3DManufacturerDlg::OnInitDialog() {
  manufacturerLabel_->setText(CatalogueText(22004));
  softwareLabel_->setText(CatalogueText(22005));
  versionTitle_->setText(CatalogueText(22009));
  versionLabelLabel_->setText(CatalogueText(22007));
  comment1_->setText(CatalogueText(22000));
  comment2_->setText(CatalogueText(22001));
  comment3_->setText(CatalogueText(22002));
  notice_->setText(CatalogueText(22003));
  ShowChoices(InitialManufacturerChoices(table_, versions_, company_, software_, versionLabel_));
}

ManufacturerChoices CC3DManufacturerDlg::CurrentChoices() const {
  // The copy carries what no combo can give back: label visibility, the resolved texts, and each
  // combo's items and visibility. ReadCombo then replaces just the selection and edit text.
  ManufacturerChoices state = choices_;
  ReadCombo(*manufacturer_, state.manufacturer);
  ReadCombo(*softwareCombo_, state.software);
  ReadCombo(*versionLabelCombo_, state.versionLabel);
  ReadCombo(*version_, state.version);
  return state;
}

void CC3DManufacturerDlg::ShowChoices(const ManufacturerChoices& choices) {
  choices_ = choices;
  ShowCombo(*manufacturer_, choices.manufacturer);
  ShowCombo(*softwareCombo_, choices.software);
  ShowCombo(*versionLabelCombo_, choices.versionLabel);
  ShowCombo(*version_, choices.version);
  notice_->setVisible(choices.noticeVisible);
  softwareLabel_->setVisible(choices.softwareTitleVisible);
  if (choices.softwareTitleAsksForChoice) softwareLabel_->setText(CatalogueText(22006));
  versionLabelLabel_->setVisible(choices.versionLabelTitleVisible);
  versionTitle_->setVisible(choices.versionTitleVisible);
}

// At this point the combo has the new selection while choices_ still holds the old one, so the
// state is read from the controls again.
void CC3DManufacturerDlg::OnManufacturerChanged() {
  ShowChoices(OnManufacturerChosen(table_, CurrentChoices(), versions_));
}

void CC3DManufacturerDlg::OnSoftwareChanged() { ShowChoices(OnSoftwareChosen(table_, CurrentChoices(), versions_)); }

void CC3DManufacturerDlg::OnGetCurrentParameters() {
  if (selection == nullptr) return;
  // The state is read anew for each file, so each step builds on what the previous one displayed.
  // An empty selection leaves the dialog as it is.
  for (const C3DManufacturerTexts& texts : selection->SelectedC3DManufacturers())
    ShowChoices(UpdateChoices(table_, CurrentChoices(), versions_, texts.company, texts.software, texts.versionLabel));
}

// A combination the table does not know leaves the dialog open and company_, software_ and
// versionLabel_ unchanged, so the getters still return the earlier texts; choices_ records the
// answer either way.
void CC3DManufacturerDlg::OnOK() {
  const ManufacturerAnswer answer = AnswerFromChoices(table_, CurrentChoices());
  choices_.company = answer.company;
  choices_.softwareText = answer.software;
  choices_.versionLabelText = answer.versionLabel;
  if (!answer.accepted) return;
  company_ = answer.company;
  software_ = answer.software;
  versionLabel_ = answer.versionLabel;
  accept();
}

/*
 * Binds the widgets of the model-based signal dialog to a ModelSignalForm, which holds the state
 * and makes the decisions. Each user action follows one cycle: Collect copies the widgets into the
 * form's controls, a form handler reacts, and Show writes the controls back to the widgets.
 * Skipping Collect would lose typed text at the next Show, and skipping Show would hide what the
 * handler changed. The functions at the end run the dialog for editing, for creating, and for the
 * graph dialog, and install it for the command pipeline.
 */
#include "dialogs/model_signal_dialog.h"

#include "core/scoped_value.h"
#include "reports/items/graph_request.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/number_fields.h"
#include "controls/object_names.h"
#include "pipeline/command_dialogs.h"
#include "platform/user_interface.h"

namespace {

using kw::controls::ControlName;

// NoInsert keeps text typed by the user from becoming a list item on Enter. The widget's items
// therefore stay in step with the form's items, which CollectCombo relies on when it uses an index
// from one in the other.
QComboBox* Combo(int id, QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->setObjectName(QString::fromStdString(ControlName(id)));
  return combo;
}

// An id of 0 marks a label that gets no object name.
QLabel* Label(int id, const char* text, QWidget* parent) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  if (id != 0) label->setObjectName(QString::fromStdString(ControlName(id)));
  return label;
}

// The order matters: choosing an index puts that item's text in the edit field, so the form's own
// text is set afterwards and wins when it differs from the item. A selected value of -1 leaves no
// item chosen.
void ShowCombo(QComboBox* combo, const kw::models::FormCombo& form) {
  combo->clear();
  for (const auto& item : form.items) combo->addItem(QString::fromStdString(item.text));
  combo->setCurrentIndex(form.selected);
  combo->setEditText(QString::fromStdString(form.text));
  combo->setVisible(form.shown);
  combo->setEnabled(form.enabled);
}

// The current index can lag behind typed text. With items "A" and "B", index 0 chosen and "B"
// typed over it, the index may still be 0 while the text reads "B"; the mismatch sends the lookup
// to form.Find. When index and text agree the index is kept, so the second of two items with equal
// text stays the second.
void CollectCombo(const QComboBox* combo, kw::models::FormCombo& form) {
  form.text = combo->currentText().toStdString();
  const int index = combo->currentIndex();
  form.selected = index >= 0 && index < static_cast<int>(form.items.size()) &&
                          combo->itemText(index) == combo->currentText()
                      ? index
                      : form.Find(form.text);
}

}  // namespace

// Builds all the widgets first, then gives the form its two callbacks, starts it, and fills the
// widgets through Show. The user-action handlers are connected last. Widgets are parented to the
// dialog or to their group box, so Qt deletes them with the dialog.
CComputeLinkModelBasedDlg::CComputeLinkModelBasedDlg(const kw::models::ModelSignalDialogValues& values, bool createMode,
                                                     QWidget* parent)
    : QDialog(parent), form_(createMode) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(264)));
  setWindowTitle("Compute Model Based Data");
  auto* layout = new QVBoxLayout(this);
  auto* names = new QGridLayout;
  names->addWidget(Label(1397, "Data Name", this), 0, 0);
  dataName_ = Combo(1384, this);
  names->addWidget(dataName_, 0, 1);
  names->addWidget(Label(0, "Folder", this), 1, 0);
  folder_ = Combo(1385, this);
  names->addWidget(folder_, 1, 1);
  names->addWidget(Label(0, "Result Folder will always be Original", this), 2, 1);
  layout->addLayout(names);
  help_ = Label(1312, "Static", this);
  help_->setWordWrap(true);
  help_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The window grows with the help text of the chosen type (it is never shorter than its content).
  layout->setSizeConstraint(QLayout::SetMinimumSize);
  layout->addWidget(help_);
  auto* properties = new QGroupBox("Model Based Item Properties", this);
  properties->setObjectName(QString::fromStdString(ControlName(1399)));
  auto* grid = new QGridLayout(properties);
  type_ = Combo(1386, properties);
  grid->addWidget(type_, 0, 0, 1, 2);
  negateLabel_ = Label(1398, "Use Negative", properties);
  grid->addWidget(negateLabel_, 1, 0);
  auto* boxes = new QHBoxLayout;
  const char* letters[] = {"X", "Y", "Z"};
  // The three boxes take consecutive control ids, 1388 for X to 1390 for Z, and the same index
  // order as the form's negate and negateShown arrays.
  for (int i = 0; i < 3; ++i) {
    negate_[static_cast<size_t>(i)] = new QCheckBox(letters[i], properties);
    negate_[static_cast<size_t>(i)]->setObjectName(QString::fromStdString(ControlName(1388 + i)));
    boxes->addWidget(negate_[static_cast<size_t>(i)]);
  }
  grid->addLayout(boxes, 1, 1);
  segmentLabel_ = Label(1396, "Segment", properties);
  segment_ = Combo(1391, properties);
  referenceLabel_ = Label(1395, "Reference Segment", properties);
  reference_ = Combo(1392, properties);
  resolutionLabel_ = Label(1394, "Resolution Coordinate System", properties);
  resolution_ = Combo(1393, properties);
  cardanLabel_ = Label(1664, "Cardan Sequence", properties);
  cardan_ = Combo(1663, properties);
  useCardan_ = new QCheckBox("Use Cardan Sequence", properties);
  useCardan_->setObjectName(QString::fromStdString(ControlName(2063)));
  // Rows 0 and 1 hold the type and the negate boxes, so the four label and combo pairs take rows 2
  // to 5 and the Cardan check box row 6.
  int row = 2;
  for (auto [label, combo] : {std::pair<QLabel*, QComboBox*>{segmentLabel_, segment_}, {referenceLabel_, reference_},
                              {resolutionLabel_, resolution_}, {cardanLabel_, cardan_}}) {
    grid->addWidget(label, row, 0);
    grid->addWidget(combo, row++, 1);
  }
  grid->addWidget(useCardan_, row++, 1);
  layout->addWidget(properties);
  auto* normalisation = new QGroupBox("Normalization", this);
  normalisation->setObjectName(QString::fromStdString(ControlName(5338)));
  normalisationGroup_ = normalisation;
  auto* normal = new QGridLayout(normalisation);
  normalisation_ = Combo(1387, normalisation);
  // Here only listed choices are possible; the setEditText call in ShowCombo has no effect on a
  // combo that is not editable, so its index alone decides what it shows.
  normalisation_->setEditable(false);
  normal->addWidget(normalisation_, 0, 0, 1, 2);
  metricLabel_ = Label(1555, "Metric Items", normalisation);
  metric_ = Combo(1028, normalisation);
  normal->addWidget(metricLabel_, 1, 0);
  normal->addWidget(metric_, 1, 1);
  layout->addWidget(normalisation);
  auto* buttons = new QHBoxLayout;
  done_ = new QPushButton("Done", this);
  done_->setObjectName(QString::fromStdString(ControlName(1383)));
  auto* reset = new QPushButton("Reset Dialog", this);
  reset->setObjectName(QString::fromStdString(ControlName(1204)));
  cancel_ = new QPushButton("Cancel", this);
  cancel_->setObjectName(QString::fromStdString(ControlName(1059)));
  // Push buttons in a dialog are auto-default, and a focused one would take Enter as a click. With
  // that off, Enter passes on to keyPressEvent and means Done, even while Reset or Cancel has the
  // focus.
  for (QPushButton* button : {done_, reset, cancel_}) {
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  layout->addLayout(buttons);

  // Both callbacks are set before Start, so they are in place for anything the form has to say or
  // ask from its first call on. They capture this, which is sound because the form is a member of
  // the dialog.
  form_.tell = [this](const std::string& text) { kw::controls::RefuseInDialog(this, text); };
  form_.askYesNo = [this](const std::string& text) {
    kw::platform::MessageBoxRequest question;
    question.owner = static_cast<QWidget*>(this);
    question.text = text;
    question.caption = windowTitle().toStdString();
    question.style = kw::platform::MB_YESNO | kw::platform::MB_ICONEXCLAMATION;
    // Any answer other than Yes counts as no.
    return kw::platform::UserInterface().ShowMessageBox(question) == kw::platform::IDYES;
  };
  form_.Start(values.definition, values.resultName);
  Show();
  connect(done_, &QPushButton::clicked, this, &CComputeLinkModelBasedDlg::OnDone);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(reset, &QPushButton::clicked, this, [this] {
    Collect();
    form_.OnResetDialog();
    Show();
  });
  // activated fires only when the user picks an item, not when code sets the index, so the Show at
  // the end of the handler does not set it off again. The check box below uses clicked for the
  // same reason.
  connect(type_, &QComboBox::activated, this, [this] {
    Collect();
    form_.OnSignalTypeChanged();
    Show();
  });
  connect(dataName_, &QComboBox::activated, this, [this] {
    Collect();
    form_.OnDataNameChanged();
    Show();
  });
  connect(useCardan_, &QCheckBox::clicked, this, [this] {
    Collect();
    form_.OnUseCardanSequence();
    Show();
  });
  connect(normalisation_, &QComboBox::activated, this, [this] {
    Collect();
    form_.OnNormalizationChanged();
    Show();
  });
}

// Rewrites every bound widget from the form, since one choice can change the items, visibility and
// captions of others. A combo's caption label follows the shown flag of that combo, so the two
// appear and vanish together.
void CComputeLinkModelBasedDlg::Show() {
  const kw::core::ScopedValue filling(showing_, true);  // given back on every exit
  const auto& c = form_.controls;
  for (auto [combo, state] : {std::pair<QComboBox*, const kw::models::FormCombo*>{dataName_, &c.dataName}, {folder_, &c.folder},
                              {type_, &c.signalType}, {normalisation_, &c.normalisation}, {metric_, &c.metric},
                              {segment_, &c.segment}, {reference_, &c.reference}, {resolution_, &c.resolution},
                              {cardan_, &c.cardan}})
    ShowCombo(combo, *state);
  segmentLabel_->setText(QString::fromStdString(c.segmentLabel));
  segmentLabel_->setVisible(c.segment.shown);
  referenceLabel_->setVisible(c.reference.shown);
  resolutionLabel_->setVisible(c.resolution.shown);
  cardanLabel_->setVisible(c.cardan.shown);
  metricLabel_->setVisible(c.metric.shown);
  useCardan_->setVisible(c.useCardanShown);
  useCardan_->setChecked(c.useCardan);
  negateLabel_->setVisible(c.negateLabelShown);
  for (size_t i = 0; i < 3; ++i) {
    negate_[i]->setChecked(c.negate[i]);
    negate_[i]->setVisible(c.negateShown[i]);
  }
  normalisationGroup_->setVisible(c.normalisationShown);
  help_->setText(QString::fromStdString(c.help));
  // Comes after the new help text is set, because the needed height is worked out from that text.
  FitHelp();
  done_->setText(QString::fromStdString(c.doneText));
  cancel_->setText(QString::fromStdString(c.cancelText));
}

void CComputeLinkModelBasedDlg::FitHelp() {
  // A wrapped label's height for its width is not what the layout gives it when the text or the
  // width changes: the label asks for it as its minimum height.
  const int width = help_->width();
  // Before the dialog is on screen the label has no settled width to wrap at, so the call made by
  // Show in the constructor ends here and showEvent repeats it.
  if (width <= 0 || !isVisible()) return;
  const int needed = help_->text().isEmpty() ? 0 : help_->heightForWidth(width);
  // Stops the loop: activating the layout can resize the window, which brings resizeEvent back
  // here, and the second pass ends once the height already fits.
  if (needed == help_->minimumHeight()) return;
  help_->setMinimumHeight(needed);
  if (QLayout* own = layout()) own->activate();
}

void CComputeLinkModelBasedDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FitHelp();
}

// A new width wraps the help text differently, so its height is measured again.
void CComputeLinkModelBasedDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FitHelp();
}

// The counterpart of Show, reading hidden controls as well as visible ones. Only text, selection
// and check states come back; visibility, enabling and captions belong to the form and are never
// read from the widgets.
void CComputeLinkModelBasedDlg::Collect() {
  auto& c = form_.controls;
  for (auto [combo, state] : {std::pair<QComboBox*, kw::models::FormCombo*>{dataName_, &c.dataName}, {folder_, &c.folder},
                              {type_, &c.signalType}, {normalisation_, &c.normalisation}, {metric_, &c.metric},
                              {segment_, &c.segment}, {reference_, &c.reference}, {resolution_, &c.resolution},
                              {cardan_, &c.cardan}})
    CollectCombo(combo, *state);
  for (size_t i = 0; i < 3; ++i) c.negate[i] = negate_[i]->isChecked();
  c.useCardan = useCardan_->isChecked();
}

// Only the Accept outcome closes the dialog. After any other one the widgets are shown afresh, as
// the form may have changed its controls while handling the request.
void CComputeLinkModelBasedDlg::OnDone() {
  Collect();
  const auto outcome = form_.OnDone();
  if (outcome == kw::models::ModelSignalForm::Outcome::Accept) {
    QDialog::accept();
    return;
  }
  Show();
}

// Other keys go to QDialog, which is what keeps Escape working as Cancel.
void CComputeLinkModelBasedDlg::keyPressEvent(QKeyEvent* event) {
  // Enter is Done: the controls are read and checked.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    OnDone();
    return;
  }
  QDialog::keyPressEvent(event);
}

namespace kw::dialogs {

// The form works on its own state, so values is written only after acceptance and a cancelled edit
// leaves it as it was.
bool EditComputeModelBasedData(kw::models::ModelSignalDialogValues& values, QWidget* parent) {
  CComputeLinkModelBasedDlg dialog(values, false, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  values.definition = dialog.Form().definition;
  values.resultName = dialog.Form().resultName;
  return true;
}

void RunComputeModelBasedDataDialog(QWidget* parent) {
  CComputeLinkModelBasedDlg dialog({}, true, parent);
  dialog.exec();
}

void InstallComputeModelBasedDataDialog() {
  kw::pipeline::SetCommandDialog<kw::models::ModelSignalDialogValues>(
      [](kw::models::ModelSignalDialogValues& values) { return EditComputeModelBasedData(values, QApplication::activeWindow()); });
  // Here the result of exec is not consulted: the name and definition are taken from the form and
  // true is returned however the dialog was closed.
  kw::pipeline::SetCommandDialog<kw::reports::items::GraphModelSignalValues>(
      [](kw::reports::items::GraphModelSignalValues& values) {
        CComputeLinkModelBasedDlg dialog({values.name, values.definition}, true, QApplication::activeWindow());
        dialog.exec();
        values.name = dialog.Form().resultName;
        values.definition = dialog.Form().definition;
        return true;
      });
}

}  // namespace kw::dialogs

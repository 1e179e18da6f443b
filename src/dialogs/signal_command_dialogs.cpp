/*
 * Builds the modal forms in which a user edits the parameters of signal commands, one function for
 * each kind of command. Each function fills a CommandForm from the caller's values, keeps a
 * working copy named edited, installs an onAccept handler that reads the widgets into that copy,
 * and ends by passing form, values and copy to FinishForm. The handlers capture locals by
 * reference, so those locals must stay alive until FinishForm returns. InstallSignalCommandDialogs
 * registers the functions by value type, which is how a command reaches its form. The divide,
 * set-data and DFT forms also take their choices or defined events from the global data table.
 */
#include "dialogs/signal_command_dialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "controls/object_names.h"
#include "core/strings.h"
#include "core/text_catalogue.h"
#include "data/data_table.h"
#include "dialogs/command_form.h"
#include "pipeline/command_dialogs.h"
#include "pipeline/command_signals.h"

using kw::pipeline::EqualsNoCase;

using kw::controls::ControlName;

namespace kw::dialogs {

namespace {


// A number shown with "%.6g": text left as shown keeps the value as read.
void TakeShownNumber(const QLineEdit* edit, const QString& shown, float& value) {
  // Six significant digits can lose part of a float: 6.1234567 is shown as 6.12346. Parsing the
  // untouched text would store the rounded number, so the field is parsed only when its text
  // differs from what was first shown.
  if (edit->text() != shown) value = static_cast<float>(CommandForm::NumberOf(edit));
}

// A whole-number field, within [lowest, highest] when given.
kw::pipeline::NumberRule Whole(int lowest = std::numeric_limits<int32_t>::min(),
                               int highest = std::numeric_limits<int32_t>::max()) {
  // Without arguments the bounds are those of a 32-bit integer, so the rule then only asks for a
  // whole number that fits.
  return kw::pipeline::WholeNumber().AtLeast(lowest).AtMost(highest);
}

// Selects the item equal to text ignoring case, or writes the text into the edit field.
void SelectOrType(QComboBox* combo, const QString& text) {
  // MatchFixedString compares without regard to case, and findText gives -1 when nothing matches.
  const int at = combo->findText(text, Qt::MatchFixedString);
  // Index -1 clears the selection and, in an editable box, the edit text. The typed text therefore
  // has to be written after this call, not before it.
  combo->setCurrentIndex(at);
  if (at < 0 && combo->isEditable()) combo->setEditText(text);
}

// Sorts only the items given and appends them to whatever the box already holds. A caller that
// wants one sorted list must clear the box first.
void AddSorted(QComboBox* combo, std::vector<std::string> items) {
  items = kw::events::SortedForListBox(std::move(items));
  for (const std::string& item : items) combo->addItem(ToQ(item));
}

// "Edit" beside a value field: the value editor with the label given.
void EditButton(CommandForm& form, QGridLayout* grid, QLineEdit* edit, int id, const std::string& label) {
  // The button goes into the cell to the right of the field, so the field must already be in this
  // grid and that next column must be free.
  int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
  grid->getItemPosition(grid->indexOf(edit), &row, &column, &rowSpan, &columnSpan);
  QPushButton* button = form.Button(grid, id, "Edit", row, column + 1);
  // The label is captured by value because the reference parameter is gone by the time of a click.
  // The form is the connection's context object, so the connection ends with the form and the
  // captured reference is not used after it.
  QObject::connect(button, &QPushButton::clicked, &form, [&form, edit, label] {
    // The editor works on a local string taken from the field as it stands now, including unsaved
    // typing. The field changes only when EditValueText returns true.
    std::string value = FormText(edit);
    if (EditValueText(&form, label, value)) edit->setText(ToQ(value));
  });
}


}  // namespace

// One form serves both filter directions; highpass only picks the form number and the caption, and
// it is not itself editable here.
bool EditCutoffFilter(CutoffFilterDialogValues& values, QWidget* parent) {
  CommandForm form(values.highpass ? 285 : 284, values.highpass ? "Highpass Filter Signals" : "Lowpass Filter Signals",
                   parent);
  QGridLayout* grid = form.Group("");
  QComboBox* family = form.Combo(grid, 1028, "Select Digital Filter Class", false);
  family->addItems({"BUTTERWORTH", "CRITICALLY_DAMPED"});
  // The index stands for the filter class: 0 is BUTTERWORTH, 1 is CRITICALLY_DAMPED. The order of
  // addItems above and the comparison in onAccept must stay in step with it.
  family->setCurrentIndex(values.criticallyDamped ? 1 : 0);
  // Kept for the whole life of the form, because onAccept compares the field with this exact text
  // to tell whether the user changed it.
  const QString shownCutoff = ToQ(FormatStdString("%.6g", values.cutoff));
  QLineEdit* cutoff = form.Edit(grid, 1467, "Cutoff Frequency", FromQ(shownCutoff));
  form.NumberField(cutoff, kw::pipeline::RealNumber());
  QLineEdit* reflected = form.Edit(grid, 1468, "# Samples Reflected", std::to_string(values.numberReflected));
  form.NumberField(reflected, Whole());
  // The limits 1 and 32767 are given to the step buttons alone; the rule for typed text, set on
  // the line above, is the wider Whole().
  form.StepButtons(grid, reflected, 1470, 1, 32767);
  QLineEdit* buffer = form.Edit(grid, 1469, "Total # of Samples in Buffer", std::to_string(values.totalBufferSize));
  form.NumberField(buffer, Whole());
  form.StepButtons(grid, buffer, 2109, 1, 32767);
  QLineEdit* passes = form.Edit(grid, 1471, "# of Bidirectional Passes", std::to_string(values.passes));
  form.NumberField(passes, Whole());
  form.StepButtons(grid, passes, 2110, 1, 32767);
  form.Buttons(kw::controls::kIdOk, "Done");
  // Starting from a full copy keeps the fields this form does not show, such as highpass, at the
  // caller's values.
  CutoffFilterDialogValues edited = values;
  form.onAccept = [&] {
    edited.criticallyDamped = family->currentIndex() == 1;
    TakeShownNumber(cutoff, shownCutoff, edited.cutoff);
    edited.numberReflected = form.WholeOf(reflected);
    edited.totalBufferSize = form.WholeOf(buffer);
    edited.passes = form.WholeOf(passes);
    return true;
  };
  return FinishForm(form, values, edited);
}

bool EditButterworthFilter(ButterworthDialogValues& values, QWidget* parent) {
  CommandForm form(425, "Dialog Digital Butterworth Filter", parent);
  QGridLayout* buffering = form.Group("Buffering");
  QLineEdit* reflected = form.Edit(buffering, 2167, "# Samples Reflected", std::to_string(values.numberReflected));
  form.NumberField(reflected, Whole());
  form.StepButtons(buffering, reflected, 1470, 1, 32767);
  QLineEdit* buffer = form.Edit(buffering, 2168, "Total # of Samples in Buffer", std::to_string(values.totalBufferSize));
  form.NumberField(buffer, Whole());
  form.StepButtons(buffering, buffer, 2109, 1, 32767);
  QLineEdit* passes = form.Edit(buffering, 2169, "# of Bidirectional Passes", std::to_string(values.passes));
  // Here the typed number has the same limits as the step buttons, 1 to 32767, unlike the two
  // buffer fields above.
  form.NumberField(passes, Whole(1, 32767));
  form.StepButtons(buffering, passes, 2110, 1, 32767);
  QGridLayout* coefficients = form.Group("Coefficients");
  struct Row {
    int id;
    const char* label;
    double* value;
  };
  // Must be declared before the rows, since they store the addresses of its coefficient fields.
  // Writing through a row's pointer in onAccept then changes this copy and leaves the caller's
  // values alone.
  ButterworthDialogValues edited = values;
  // This table ties control number, label and target together, so the loop that builds the fields
  // and the loop that reads them use the same index. The order shown is A0, A1, B1, A2, B2.
  const Row rows[5] = {{2170, "A0", &edited.a0}, {2171, "A1", &edited.a1}, {2172, "B1", &edited.b1},
                       {2173, "A2", &edited.a2}, {2174, "B2", &edited.b2}};
  QLineEdit* edits[5];
  for (int i = 0; i < 5; ++i) {
    // Fifteen decimals are shown, and onAccept reads each coefficient back from its text whether
    // or not it was edited. One third, for instance, returns as 0.333333333333333.
    edits[i] = form.Edit(coefficients, rows[i].id, rows[i].label, FormatStdString("%2.15f", *rows[i].value));
    form.NumberField(edits[i], kw::pipeline::RealNumber());
  }
  form.Buttons(kw::controls::kIdOk, "OK");
  form.onAccept = [&] {
    for (int i = 0; i < 5; ++i) *rows[i].value = form.NumberOf(edits[i]);
    edited.numberReflected = form.WholeOf(reflected);
    edited.totalBufferSize = form.WholeOf(buffer);
    edited.passes = form.WholeOf(passes);
    return true;
  };
  return FinishForm(form, values, edited);
}

// The three values are carried as text from start to end. No number rule is attached to the
// fields, so whatever is typed is handed back unparsed.
bool EditInterpolate(InterpolateDialogValues& values, QWidget* parent) {
  CommandForm form(282, "Interpolate Missing Data Points", parent);
  QGridLayout* grid = form.Group("");
  QLineEdit* gap = form.Edit(grid, 1460, "Maximum Gap", values.maximumGap);
  QLineEdit* fit = form.Edit(grid, 1461, "Num Fit", values.numFit);
  QLineEdit* order = form.Edit(grid, 1462, "Polynomial Order", values.polynomialOrder);
  form.Buttons(kw::controls::kIdOk, "Done");
  InterpolateDialogValues edited = values;
  form.onAccept = [&] {
    // The braces fill the struct by position, so the order gap, fit, polynomial order must match
    // the order in which its fields are declared.
    edited = {FormText(gap), FormText(fit), FormText(order)};
    return true;
  };
  return FinishForm(form, values, edited);
}

bool EditReplace(ReplaceDialogValues& values, QWidget* parent) {
  CommandForm form(283, "Replace a range of data points", parent);
  QGridLayout* grid = form.Group("");
  QLineEdit* fit = form.Edit(grid, 1461, "Num Fit", std::to_string(values.numFit));
  form.NumberField(fit, Whole(1, 32767));
  form.StepButtons(grid, fit, 1464, 1, 32767);
  QLineEdit* order = form.Edit(grid, 1462, "Polynomial Order", std::to_string(values.polynomialOrder));
  // The lowest order accepted is 2, while the number of points to fit may go down to 1. The rule
  // and the step buttons carry the same pair of limits and should be changed together.
  form.NumberField(order, Whole(2, 32767));
  form.StepButtons(grid, order, 1465, 2, 32767);
  QLineEdit* start = form.Edit(grid, 1466, "Range", std::to_string(values.startFrame));
  form.NumberField(start, Whole(1, 999999), "Range start");
  // The range has two fields in one row under a single label. This second one is made by hand,
  // because form.Edit would give it a row and label of its own.
  auto* end = new QLineEdit(ToQ(std::to_string(values.endFrame)), &form);
  end->setObjectName(FormControlName(1036));
  // rowCount() - 1 is the row of the start field only as long as nothing else has been added to
  // the grid in between, so this has to follow directly on the start field.
  grid->addWidget(end, grid->rowCount() - 1, 2);
  // The extra name tells this field apart from the start field, since the visible label "Range"
  // covers both.
  form.NumberField(end, Whole(1, 999999), "Range end");
  form.Buttons(kw::controls::kIdOk, "Done");
  ReplaceDialogValues edited = values;
  form.onAccept = [&] {
    edited.numFit = form.WholeOf(fit);
    edited.polynomialOrder = form.WholeOf(order);
    edited.startFrame = form.WholeOf(start);
    edited.endFrame = form.WholeOf(end);
    return true;
  };
  return FinishForm(form, values, edited);
}

// Caption and labels come from the message catalogue by number, unlike the literal texts of the
// other forms. Shift and replacement are passed through as text with no number rule.
bool EditShiftFrames(ShiftFramesDialogValues& values, QWidget* parent) {
  CommandForm form(435, GetMessageText(25048), parent);
  QGridLayout* grid = form.Group("");
  QLineEdit* shift = form.Edit(grid, 1746, ToQ(GetMessageText(25049)), values.frameShift, 2221);
  QLineEdit* replacement = form.Edit(grid, 1747, ToQ(GetMessageText(25050)), values.replacementValue, 2222);
  form.Buttons(kw::controls::kIdOk, "OK");
  ShiftFramesDialogValues edited = values;
  form.onAccept = [&] {
    edited.replacementValue = FormText(replacement);
    edited.frameShift = FormText(shift);
    return true;
  };
  return FinishForm(form, values, edited);
}

bool EditSignalMath(SignalMathDialogValues& values, QWidget* parent) {
  CommandForm form(287, values.title.empty() ? "Command Signal Math Base" : values.title, parent);
  // Declared before the table because the itemChanged handler below writes result names into it
  // while the form is open.
  SignalMathDialogValues edited = values;
  QGridLayout* grid = form.Group("");
  QLineEdit* value = form.Edit(grid, 1485, ToQ(values.valueLabel), values.valueText, 5165);
  if (!values.showValue) {
    // A hidden value field still holds valueText, so onAccept reads the same text back and the
    // caller's value survives. The label is a separate widget, found by the number 5165 given to
    // form.Edit, and has to be hidden as well.
    value->hide();
    form.findChild<QLabel*>(FormControlName(5165))->hide();
  }
  QLineEdit* folder = form.Edit(grid, 1036, "Result Folder", values.folder);
  QLineEdit* suffix = form.Edit(grid, 1480, "Result Suffix", values.suffix);
  QCheckBox* applySuffix = form.Check(grid, 1487, "Apply Suffix to Original Signal Names", values.suffixMode);
  // The box is never shown, yet it carries suffixMode through the form: it is set from the values
  // and read again in onAccept.
  applySuffix->hide();
  const size_t rows = values.types.size();
  // The number of types decides the number of rows. With 3 types and 1 stored result name, two
  // empty names are added; surplus names are cut off.
  edited.resultNames.resize(rows);
  auto* table = new QTreeWidget(&form);
  table->setObjectName(FormControlName(1486));
  table->setRootIsDecorated(false);
  // Turns off the built-in ways to start editing, so a cell opens only through the double-click
  // handler below. That keeps the type, folder and name columns read-only although the item flag
  // set further down covers the whole row.
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QStringList headers{"Result Signal Name", "Signal Type", "Signal Folder", "Signal Name"};
  if (values.showComponents) headers << "Component";
  table->setHeaderLabels(headers);
  // The lists may be shorter than the list of types. An index past the end gives an empty cell
  // instead of reading outside the vector.
  auto at = [](const std::vector<std::string>& list, size_t i) { return i < list.size() ? list[i] : std::string(); };
  for (size_t i = 0; i < rows; ++i) {
    auto* item = new QTreeWidgetItem(table);
    item->setText(0, ToQ(at(edited.resultNames, i)));
    item->setText(1, ToQ(at(values.types, i)));
    item->setText(2, ToQ(CanonicalFolderName(at(values.folders, i))));
    item->setText(3, ToQ(at(values.names, i)));
    if (values.showComponents) item->setText(4, ToQ(at(values.components, i)));
    // editItem refuses an item without this flag, so the double click would have no effect if it
    // were missing.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
  }
  form.body->addWidget(table);
  form.body->addWidget(new QLabel("Double click to enter individual result names", &form));
  form.body->addWidget(new QLabel("If the Result Name is populated, the suffix is not used", &form));
  // A double click in any column opens the result name in column 0. Rows without a signal name
  // stay closed to editing.
  QObject::connect(table, &QTreeWidget::itemDoubleClicked, &form, [table](QTreeWidgetItem* item, int) {
    if (!item->text(3).isEmpty()) table->editItem(item, 0);
  });
  // Connected after the rows are filled, so the filling itself does not run the handler. Each
  // finished edit goes straight into the copy, which is why onAccept does not read the table.
  QObject::connect(table, &QTreeWidget::itemChanged, &form, [&edited, table](QTreeWidgetItem* item, int column) {
    if (column != 0) return;
    const size_t i = static_cast<size_t>(table->indexOfTopLevelItem(item));
    if (edited.resultNames.size() <= i) edited.resultNames.resize(i + 1);
    edited.resultNames[i] = FromQ(item->text(0));
  });
  form.Buttons(kw::controls::kIdOk, "Done");
  form.onAccept = [&] {
    edited.valueText = FormText(value);
    edited.suffix = FormText(suffix);
    edited.folder = FormText(folder);
    edited.suffixMode = applySuffix->isChecked();
    return true;
  };
  return FinishForm(form, values, edited);
}

bool EditDivideSignals(DivideSignalsDialogValues& values, QWidget* parent) {
  CommandForm form(329, "Divide Signals", parent);
  QGridLayout* grid = form.Group("");
  // Grid columns are row labels, numerator, the "/" sign, denominator and the "=" sign, numbered 0
  // to 4. Row 0 holds the headings, and rows 1 to 4 match rowLabels and the rows used in makeSide.
  grid->addWidget(new QLabel("Numerator", &form), 0, 1);
  grid->addWidget(new QLabel("Denominator", &form), 0, 3);
  const char* rowLabels[4] = {"Global", "Type", "Name", "Folder"};
  for (int r = 0; r < 4; ++r) grid->addWidget(new QLabel(rowLabels[r], &form), r + 1, 0);
  grid->addWidget(new QLabel("/", &form), 2, 2);
  grid->addWidget(new QLabel("=", &form), 2, 4);
  // Holds plain pointers to widgets that belong to the form. Copies of a Side are cheap and refer
  // to the same boxes, which the handlers below rely on.
  struct Side {
    QCheckBox* global;
    QComboBox* type;
    QComboBox* name;
    QComboBox* folder;
  };
  auto makeSide = [&](int column, int globalId, int typeId, int nameId, int folderId, bool global) {
    Side side{new QCheckBox(&form), new QComboBox(&form), new QComboBox(&form), new QComboBox(&form)};
    side.global->setObjectName(FormControlName(globalId));
    side.global->setChecked(global);
    side.type->setObjectName(FormControlName(typeId));
    side.name->setObjectName(FormControlName(nameId));
    side.folder->setObjectName(FormControlName(folderId));
    for (QComboBox* combo : {side.type, side.name, side.folder}) {
      combo->setEditable(true);
      // Text typed and confirmed with Enter stays in the edit field and is not added to the list
      // of choices.
      combo->setInsertPolicy(QComboBox::NoInsert);
    }
    grid->addWidget(side.global, 1, column);
    grid->addWidget(side.type, 2, column);
    grid->addWidget(side.name, 3, column);
    grid->addWidget(side.folder, 4, column);
    return side;
  };
  Side numerator = makeSide(1, 1722, 1724, 1028, 1725, values.numeratorGlobal);
  Side denominator = makeSide(3, 1721, 1726, 1720, 1727, values.denominatorGlobal);
  // The stored texts must be in the boxes before the first refresh: it looks up the choices from
  // the type text and then restores what each box showed.
  numerator.type->setEditText(ToQ(values.numeratorType));
  numerator.name->setEditText(ToQ(values.numeratorName));
  numerator.folder->setEditText(ToQ(values.numeratorFolder));
  denominator.type->setEditText(ToQ(values.denominatorType));
  denominator.name->setEditText(ToQ(values.denominatorName));
  denominator.folder->setEditText(ToQ(values.denominatorFolder));
  QLineEdit* resultName = form.Edit(grid, 1723, "Result", values.resultName);
  QLineEdit* resultFolder = form.Edit(grid, 1036, "", values.resultFolder);
  // Each refill keeps what the box shows (the chosen item or the typed text).
  auto refresh = [](const Side& side) {
    auto refill = [](QComboBox* combo, const std::vector<std::string>& items) {
      const QString kept = combo->currentText();
      // Keeps the box from announcing index and text changes while it is emptied and filled again.
      // The block ends when refill returns.
      const QSignalBlocker block(combo);
      combo->clear();
      AddSorted(combo, items);
      // A kept text that is missing from the new list is written back as typed text, so a change
      // of type does not wipe a folder or name the user has entered.
      SelectOrType(combo, kept);
    };
    // All three lists come from one lookup, made with the type and global setting as they are
    // before any box is refilled.
    const DivideSideChoices choices =
        DivideSignalsChoices(g_pDataTable, FromQ(side.type->currentText()), side.global->isChecked());
    refill(side.type, choices.types);
    refill(side.folder, choices.folders);
    refill(side.name, choices.names);
  };
  for (const Side* side : {&numerator, &denominator}) {
    // The handlers run long after this loop has ended, so they capture this copy by value and not
    // the loop's pointer.
    const Side s = *side;
    // Both clicked here and activated below are sent only for user actions, so a refresh cannot
    // trigger itself. The call at the end of the loop body does the first fill.
    QObject::connect(s.global, &QCheckBox::clicked, &form, [refresh, s] { refresh(s); });
    for (QComboBox* combo : {s.type, s.name, s.folder})
      QObject::connect(combo, &QComboBox::activated, &form, [refresh, s] { refresh(s); });
    refresh(s);
  }
  form.Buttons(kw::controls::kIdOk, "Done");
  DivideSignalsDialogValues edited = values;
  form.onAccept = [&] {
    edited.numeratorGlobal = numerator.global->isChecked();
    edited.numeratorType = FromQ(numerator.type->currentText());
    edited.numeratorName = FromQ(numerator.name->currentText());
    edited.numeratorFolder = FromQ(numerator.folder->currentText());
    edited.denominatorGlobal = denominator.global->isChecked();
    edited.denominatorType = FromQ(denominator.type->currentText());
    edited.denominatorName = FromQ(denominator.name->currentText());
    edited.denominatorFolder = FromQ(denominator.folder->currentText());
    edited.resultName = FormText(resultName);
    edited.resultFolder = FormText(resultFolder);
    return true;
  };
  return FinishForm(form, values, edited);
}

bool EditPlanarAngle(PlanarAngleDialogValues& values, QWidget* parent) {
  CommandForm form(381, "Compute the angle between two vectors, represented by 3 or 4 points", parent);
  PlanarAngleDialogValues edited = values;
  // The same list fills the four point boxes and is used by the check on OK, so the check judges
  // the entries against exactly what was offered.
  std::vector<std::string> choices = PlanarAngleChoices(values.points);
  QGridLayout* result = form.Group("Resulting Signal");
  QLineEdit* name = form.Edit(result, 2069, "Name", values.resultName);
  QLineEdit* folder = form.Edit(result, 1036, "Folder", values.resultFolder);

  auto radio = [&](QGridLayout* grid, QButtonGroup* group, int id, const char* text, int row, int column) {
    auto* button = new QRadioButton(text, &form);
    button->setObjectName(FormControlName(id));
    // The control number doubles as the button's id in its group. That lets the projection code
    // below work directly with numbers such as 1932 or 1940.
    group->addButton(button, id);
    grid->addWidget(button, row, column);
    return button;
  };
  QGridLayout* count = form.Group("Specify 3 or 4 points");
  auto* countGroup = new QButtonGroup(&form);
  QRadioButton* three = radio(count, countGroup, 1938, "3 Point", 0, 0);
  QRadioButton* four = radio(count, countGroup, 1939, "4 Point", 0, 1);
  QComboBox* points[4];
  QLabel* fourthLabel = nullptr;
  for (int i = 0; i < 4; ++i) {
    auto* label = new QLabel(QString::number(i + 1), &form);
    if (i == 3) {
      label->setObjectName(FormControlName(1928));
      fourthLabel = label;
    }
    points[i] = new QComboBox(&form);
    points[i]->setObjectName(FormControlName(1028 + i));
    points[i]->setEditable(true);
    points[i]->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& choice : choices) points[i]->addItem(ToQ(choice));
    count->addWidget(label, i + 1, 0);
    count->addWidget(points[i], i + 1, 1);
  }
  auto* threeFigure = new QLabel("3 Point", &form);
  threeFigure->setObjectName(FormControlName(1926));
  auto* fourFigure = new QLabel("4 Point", &form);
  fourFigure->setObjectName(FormControlName(1927));
  count->addWidget(threeFigure, 1, 2);
  count->addWidget(fourFigure, 1, 2);
  // Captures the widget pointers by value at this point, so every widget it uses must exist
  // already. The two figure labels share one grid cell, and showing one while hiding the other
  // keeps them from overlapping.
  auto showCount = [=](bool fourPoints) {
    threeFigure->setVisible(!fourPoints);
    fourFigure->setVisible(fourPoints);
    points[3]->setVisible(fourPoints);
    fourthLabel->setVisible(fourPoints);
  };
  // Only the text TRUE, in any case, means three points; anything else, including an empty text,
  // opens the form with four.
  const bool threePoint = EqualsNoCase(values.threePoint, "TRUE");
  (threePoint ? three : four)->setChecked(true);
  // setChecked does not send clicked, so the first display has to be set by hand.
  showCount(!threePoint);
  QObject::connect(three, &QRadioButton::clicked, &form, [=] { showCount(false); });
  QObject::connect(four, &QRadioButton::clicked, &form, [=] { showCount(true); });
  for (int i = 0; i < 4; ++i) {
    // Begins with no selection, since a filled box would otherwise show its first entry. A stored
    // point that is not among the choices gives -1 again and leaves the box empty; the fourth is
    // filled only in four-point mode.
    points[i]->setCurrentIndex(-1);
    if (static_cast<size_t>(i) < values.points.size() && (i < 3 || !threePoint))
      points[i]->setCurrentIndex(points[i]->findText(ToQ(values.points[static_cast<size_t>(i)]), Qt::MatchFixedString));
  }

  QGridLayout* direction = form.Group("Angle Direction");
  auto* directionGroup = new QButtonGroup(&form);
  QRadioButton* right = radio(direction, directionGroup, 1934, "Right Hand Rule", 0, 0);
  QRadioButton* left = radio(direction, directionGroup, 1935, "Left Hand Rule", 0, 1);
  (EqualsNoCase(values.rightHandRule, "TRUE") ? right : left)->setChecked(true);
  QGridLayout* range = form.Group("Use Range");
  auto* rangeGroup = new QButtonGroup(&form);
  QRadioButton* full = radio(range, rangeGroup, 1936, "0 to 360 degrees", 0, 0);
  QRadioButton* half = radio(range, rangeGroup, 1937, "-180 to 180 degrees", 0, 1);
  (EqualsNoCase(values.zeroTo360, "TRUE") ? full : half)->setChecked(true);

  QGridLayout* plane = form.Group("Projected onto Plane");
  // One button group spans the two boxes "Projected onto Plane" and "3D Space", so at most one of
  // the five buttons can be checked across both.
  auto* projectionGroup = new QButtonGroup(&form);
  radio(plane, projectionGroup, 1930, "XY", 0, 0);
  radio(plane, projectionGroup, 1931, "XZ", 0, 1);
  radio(plane, projectionGroup, 1932, "YZ", 0, 2);
  QGridLayout* space = form.Group("3D Space");
  radio(space, projectionGroup, 1933, "3D", 0, 0);
  space->addWidget(new QLabel("Always 0 to 180 degrees (Unspecified Direction)", &form), 0, 1);
  radio(space, projectionGroup, 1940, "3D", 1, 0);
  QLineEdit* normals[3];
  QLabel* normalLabels[3];
  const char* normalTexts[3] = {"Normal Vector     X", "Normal Vector     Y", "Normal Vector     Z"};
  const std::string normalValues[3] = {values.normalX, values.normalY, values.normalZ};
  for (int i = 0; i < 3; ++i) {
    normals[i] = form.Edit(space, 2223 + i, normalTexts[i], normalValues[i], 2226 + i);
    normalLabels[i] = form.findChild<QLabel*>(FormControlName(2226 + i));
  }
  // The middle label is never hidden. Without the vector fields it shows the hint, and with them
  // it becomes the Y label again.
  auto showNormal = [=](bool on) {
    for (int i = 0; i < 3; ++i) normals[i]->setVisible(on);
    normalLabels[0]->setVisible(on);
    normalLabels[2]->setVisible(on);
    normalLabels[1]->setText(on ? "Normal Vector     Y" : "Specify a Vector Normal to the Two Vectors");
  };
  const int projection = PlanarProjectionButton(values.projectionPlane);
  if (projection >= 0) {
    // Button numbers 0 to 3 map to controls 1930 to 1933, and 4 maps to 1940, which is outside the
    // run. So 2 checks 1932 (YZ), while 4 checks the second 3D button and shows the normal vector.
    // A negative number checks nothing.
    projectionGroup->button(projection == 4 ? 1940 : 1930 + projection)->setChecked(true);
    showNormal(projection == 4);
  }
  QObject::connect(projectionGroup, &QButtonGroup::idClicked, &form, [=](int id) { showNormal(id == 1940); });
  form.body->addWidget(new QLabel(
      "If the angle is projected onto one of the principle planes, the direction of the normal to the two vectors "
      "is the third prinicple axes. The Right Hand Rule and the Range are with respect to this normal.",
      &form));
  form.Buttons(kw::controls::kIdOk, "OK");
  form.onAccept = [&] {
    edited.resultName = FormText(name);
    edited.resultFolder = FormText(folder);
    // If neither button of a pair were checked, the earlier text would be kept; the next line
    // treats the hand rule the same way.
    edited.zeroTo360 = full->isChecked() ? "TRUE" : half->isChecked() ? "FALSE" : values.zeroTo360;
    edited.rightHandRule = right->isChecked() ? "TRUE" : left->isChecked() ? "FALSE" : values.rightHandRule;
    const int checked = projectionGroup->checkedId();
    // The reverse of the mapping used at opening: 1931 gives 1 and 1940 gives 4. With no button
    // checked, checkedId is -1 and so is the number passed, along with the earlier text.
    edited.projectionPlane =
        PlanarProjectionText(checked == 1940 ? 4 : checked >= 1930 ? checked - 1930 : -1, values.projectionPlane);
    edited.normalX = FormText(normals[0]);
    edited.normalY = FormText(normals[1]);
    edited.normalZ = FormText(normals[2]);
    const bool fourPoints = !three->isChecked();
    edited.threePoint = fourPoints ? "FALSE" : "TRUE";
    std::vector<std::string> boxes;
    // All four boxes are read, even the hidden fourth. The check is told through fourPoints how
    // many count, and the list is cut to three only afterwards.
    for (QComboBox* point : points) boxes.push_back(FromQ(point->currentText()));
    const std::string refusal = CheckPlanarAnglePoints(choices, boxes, fourPoints);
    // By now the copy already holds the other fields, but the caller's values are untouched and
    // the next OK writes those fields afresh. The points are stored only after the check has
    // passed.
    if (!refusal.empty()) return form.Refuse(refusal);
    boxes.resize(fourPoints ? 4 : 3);
    edited.points = boxes;
    return true;
  };
  return FinishForm(form, values, edited);
}

bool EditSetData(SetDataDialogValues& values, QWidget* parent) {
  CommandForm form(321, "Set a range of data points to specified value", parent);
  SetDataDialogValues edited = values;
  // Holds the state behind the event lists. The list group is built on this object and onAccept
  // reads the result from it, so it must live as long as the form.
  kw::events::EventSequenceControls events;
  events.SetLists(values.sequence, values.excluded);
  events.FillDefinedEvents(g_pDataTable);
  QGridLayout* result = form.Group("Result Signal");
  QLineEdit* suffix = form.Edit(result, 1480, "Result Suffix", values.resultSuffix);
  QLineEdit* folder = form.Edit(result, 1036, "Result Folder", values.resultFolder);
  QGridLayout* replacementGroup = form.Group("The Replacement Value can be NO_DATA, a FLOAT, or an EXPRESSION");
  QLineEdit* replacement = form.Edit(replacementGroup, 1681, "Replacement Value", values.replacement);
  EditButton(form, replacementGroup, replacement, 2168, "Replacement_Value");
  QGridLayout* thresholds = form.Group("Remove Data Only Outside Thresholds");
  QLineEdit* high = form.Edit(thresholds, 1682, "Threshold High", values.thresholdHigh, 2164);
  EditButton(form, thresholds, high, 2167, "High_Threshold");
  QLineEdit* low = form.Edit(thresholds, 1683, "Threshold Low", values.thresholdLow, 2165);
  EditButton(form, thresholds, low, 2166, "Low_Threshold");
  QGridLayout* ranges = form.Group("Select Ranges");
  QLineEdit* start = form.Edit(ranges, 1678, "Frame Numbers", values.startFrame);
  auto* end = new QLineEdit(ToQ(values.endFrame), &form);
  end->setObjectName(FormControlName(1679));
  // Puts the end frame beside the start frame in the row just added; a control added to this grid
  // in between would shift it to the wrong row.
  ranges->addWidget(end, ranges->rowCount() - 1, 2);
  QCheckBox* pointRate = form.Check(ranges, 1680, "Use Point Rate", values.usePointRate);
  auto* lists = new EventListsGroup(events, "", 1410, &form);
  form.body->addWidget(lists);
  QGridLayout* componentGrid = form.Group("");
  QLineEdit* components = form.Edit(componentGrid, 1684, "Components", values.components);
  QCheckBox* all = form.Check(componentGrid, 1750, "All", values.allComponents);
  form.Buttons(kw::controls::kIdOk, "OK");
  form.onAccept = [&] {
    edited.resultSuffix = FormText(suffix);
    edited.resultFolder = FormText(folder);
    edited.replacement = FormText(replacement);
    edited.thresholdHigh = FormText(high);
    edited.thresholdLow = FormText(low);
    edited.allComponents = all->isChecked();
    edited.components = FormText(components);
    edited.startFrame = FormText(start);
    edited.endFrame = FormText(end);
    edited.usePointRate = pointRate->isChecked();
    // The sequence is taken from the shared event state, not from the list widgets, while the
    // excluded events are obtained through ShownExcluded().
    edited.sequence = events.sequence;
    edited.excluded = events.ShownExcluded();
    return true;
  };
  return FinishForm(form, values, edited);
}

bool EditDft(DftDialogValues& values, QWidget* parent) {
  // The mode changes only captions and labels here. The same field and the same member,
  // frequencies, hold a cutoff frequency in filter mode and a number of frequencies otherwise, so
  // the reader of the values must look at filterMode too.
  const bool filter = values.filterMode;
  CommandForm form(432, filter ? "Filter signals using a DFT" : "Compute DFT Coefficients", parent);
  DftDialogValues edited = values;
  kw::events::EventSequenceControls events;
  events.SetLists(values.sequence, values.excluded);
  events.FillDefinedEvents(g_pDataTable);
  QGridLayout* result = form.Group("The Resulting Metric Signal");
  QLineEdit* folder = form.Edit(result, 2190, "Result Folder", values.resultFolder);
  QLineEdit* suffix = form.Edit(result, 2191, "Result Suffix", values.resultSuffix);
  QGridLayout* base = form.Group("The Base Frequency for the Reconstruction ");
  QLineEdit* baseFrequency = form.Edit(base, 2192, "Base Frequency", values.baseFrequency);
  EditButton(form, base, baseFrequency, 2193, "Base Frequency");
  QGridLayout* frequencies = form.Group(filter ? "The cutoff Frequency which is closest to one of the harmonics"
                                               : "The number of Frequencies (NOTE: 2 components per frequency)",
                                        5156);
  QLineEdit* frequency = form.Edit(frequencies, 2194, filter ? "Frequency Cutoff" : "No. of Frequencies",
                                   values.frequencies, 5157);
  EditButton(form, frequencies, frequency, 2195, filter ? "Frequency Cutoff" : "Num_Frequencies");
  QGridLayout* range = form.Group("Select Range by Expression");
  QLineEdit* start = form.Edit(range, 2196, "Start Frame", values.startFrame);
  // The last argument is the label passed to the value editor, not the button's caption, which is
  // "Edit" on each of these buttons.
  EditButton(form, range, start, 2169, "Start Frame");
  QLineEdit* end = form.Edit(range, 2197, "End Frame", values.endFrame);
  EditButton(form, range, end, 2170, "End Frame");
  form.Check(range, 2198, "Use Point Rate", false)->hide();
  form.body->addWidget(new EventListsGroup(events, "Or Select Range by Events", 1410, &form));
  QGridLayout* componentGrid = form.Group("");
  QLineEdit* components = form.Edit(componentGrid, 2199, "Components", values.components);
  QCheckBox* all = form.Check(componentGrid, 1750, "All", values.allComponents);
  QLineEdit* gap = form.Edit(componentGrid, 2200, "Maximum Gap", "", 5158);
  gap->hide();
  form.findChild<QLabel*>(FormControlName(5158))->hide();
  form.Buttons(kw::controls::kIdOk, "OK");
  form.onAccept = [&] {
    edited.resultFolder = FormText(folder);
    edited.resultSuffix = FormText(suffix);
    edited.baseFrequency = FormText(baseFrequency);
    edited.frequencies = FormText(frequency);
    edited.allComponents = all->isChecked();
    edited.components = FormText(components);
    // Frame expressions and event lists are both returned as entered; this form does not choose
    // between them or clear one when the other is used.
    edited.startFrame = FormText(start);
    edited.endFrame = FormText(end);
    edited.sequence = events.sequence;
    edited.excluded = events.ShownExcluded();
    return true;
  };
  return FinishForm(form, values, edited);
}

bool EditParameterToFiles(ParameterToFilesDialogValues& values, QWidget* parent) {
  CommandForm form(361, "Set pipeline parameter to files on disk", parent);
  ParameterToFilesDialogValues edited = values;
  QGridLayout* grid = form.Group("");
  QLineEdit* name = form.Edit(grid, 1746, "Pipeline Parameter Name", values.parameterName);
  QLineEdit* mask = form.Edit(grid, 1747, "File Mask (Default = *.kwo)", values.fileMask);
  QLineEdit* root = form.Edit(grid, 1833, "Root path to search for KWO Files", values.rootFolder);
  // Placed in the row of the root path by way of rowCount() - 1, so it must be created before the
  // subfolder box adds another row.
  QPushButton* browse = form.Button(grid, 1227, "Browse", grid->rowCount() - 1, 2);
  QCheckBox* subfolders = form.Check(grid, 1832, "Include KWO Fiies In Subfolders", values.includeSubfolders);
  QObject::connect(browse, &QPushButton::clicked, &form, [&edited, root] {
    // The typed path is copied in first, so that browsing works from what the field shows and not
    // from an older value. Afterwards the field is set from the member, whatever BrowseRootFolder
    // left there.
    edited.rootFolder = FormText(root);
    edited.BrowseRootFolder();
    root->setText(ToQ(edited.rootFolder));
  });
  form.Buttons(kw::controls::kIdOk, "OK");
  form.onAccept = [&] {
    edited.fileMask = FormText(mask);
    edited.parameterName = FormText(name);
    // Read again from the field, so a path typed after browsing replaces the browsed one.
    edited.rootFolder = FormText(root);
    edited.includeSubfolders = subfolders->isChecked();
    return true;
  };
  return FinishForm(form, values, edited);
}

void InstallSignalCommandDialogs() {
  using kw::pipeline::SetCommandDialog;
  // Called when a dialog opens, not at installation, so each form gets the window active at that
  // moment. With no active window this is null and the form has no parent.
  auto parent = [] { return QApplication::activeWindow(); };
  // The value type is the key that ties a command to its editor, so a new dialog needs its own
  // type and its own line here. The lambda returns the editor's bool to the caller.
  SetCommandDialog<CutoffFilterDialogValues>([=](auto& v) { return EditCutoffFilter(v, parent()); });
  SetCommandDialog<ButterworthDialogValues>([=](auto& v) { return EditButterworthFilter(v, parent()); });
  SetCommandDialog<InterpolateDialogValues>([=](auto& v) { return EditInterpolate(v, parent()); });
  SetCommandDialog<ReplaceDialogValues>([=](auto& v) { return EditReplace(v, parent()); });
  SetCommandDialog<ShiftFramesDialogValues>([=](auto& v) { return EditShiftFrames(v, parent()); });
  SetCommandDialog<SignalMathDialogValues>([=](auto& v) { return EditSignalMath(v, parent()); });
  SetCommandDialog<DivideSignalsDialogValues>([=](auto& v) { return EditDivideSignals(v, parent()); });
  SetCommandDialog<PlanarAngleDialogValues>([=](auto& v) { return EditPlanarAngle(v, parent()); });
  SetCommandDialog<SetDataDialogValues>([=](auto& v) { return EditSetData(v, parent()); });
  SetCommandDialog<DftDialogValues>([=](auto& v) { return EditDft(v, parent()); });
  SetCommandDialog<ParameterToFilesDialogValues>([=](auto& v) { return EditParameterToFiles(v, parent()); });
}

}  // namespace kw::dialogs

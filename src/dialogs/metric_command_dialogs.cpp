/*
 * Each Edit function builds a CommandForm from values and works on a local copy, edited; its
 * onAccept lambda reads the controls into that copy and returns false where input is refused.
 * FinishForm then receives the form, values and edited together, and up to that call values is
 * only read. The lambdas capture locals by reference, so they may run only while their Edit
 * function is still on the stack. Where a form has an EventListsGroup, the defined events are
 * filled into edited.events before the group is built. InstallMetricCommandDialogs registers one
 * function for each values type.
 */
#include "dialogs/metric_command_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "controls/number_fields.h"
#include "controls/object_names.h"
#include "data/data_table.h"
#include "dialogs/command_form.h"
#include "pipeline/command_dialogs.h"

using kw::controls::ControlName;
using namespace kw::metrics;

namespace kw::dialogs {

namespace {

// Button id of the four forms that end in Done; the other four use kIdOk.
constexpr int kIdcDone = 1383;


// Metric name and folder (1186, 1187) and, unless hidden, the two option boxes (1406, 1407).
struct MetricFields {
  QLineEdit* name;
  QLineEdit* folder;
  QCheckBox* mean;
  QCheckBox* append;
};
// Adds the group that five of the forms share, preset from the arguments.
MetricFields AddMetricFields(CommandForm& form, const std::string& name, const std::string& folder, bool mean,
                             bool append, bool hideOptions) {
  QGridLayout* grid = form.Group("");
  // A braced initialiser is evaluated from left to right, so the controls enter the grid in the
  // order written here, which must also match the order of the struct's fields.
  MetricFields fields{form.Edit(grid, 1186, "Resulting Metric Name", name),
                      form.Edit(grid, 1187, "Resulting Metric Folder", folder),
                      form.Check(grid, 1406, "Generate Global Mean and Standard Deviation ( _MEAN and _STDDEV)", mean),
                      form.Check(grid, 1407, "Append to existing metric values", append)};
  // The option boxes are created even when hidden, so callers can read isChecked without a test: a
  // hidden box gives back the value it was preset with, and the stored option passes through
  // unchanged.
  fields.mean->setHidden(hideOptions);
  fields.append->setHidden(hideOptions);
  return fields;
}

// The signal lines of the choice boxes, the preset line selected (none when it is not offered).
QComboBox* ChoiceBox(CommandForm& form, QGridLayout* grid, int id, const QString& label,
                     const std::vector<MetricSignalChoice>& choices, int preset) {
  QComboBox* box = form.Combo(grid, id, label, false);
  for (const MetricSignalChoice& choice : choices) box->addItem(ToQ(choice.Line()));
  // Qt selects the first line by itself when a combo box that is not editable gets its first item,
  // so the preset has to be set after filling. A preset of -1 clears that selection and shows an
  // empty box.
  box->setCurrentIndex(preset);
  return box;
}

}  // namespace

// The component boxes write to edited as they are clicked, while the other boxes are read only on
// accept.
bool EditMetricSimple(MetricSimpleDialogValues& values, QWidget* parent) {
  CommandForm form(333, values.scriptName, parent);
  MetricSimpleDialogValues edited = values;
  edited.events.FillDefinedEvents(g_pDataTable);
  MetricFields fields = AddMetricFields(form, values.metricName, values.metricFolder, values.meanAndStdDev,
                                        values.appendToExisting, false);
  QGridLayout* grid = form.Group("");
  QCheckBox* suffix = form.Check(grid, 1185, "Add as suffix to signal name", values.applyAsSuffix);
  QCheckBox* all = form.Check(grid, 1750, "All Components", values.allComponents);
  QCheckBox* axes[3] = {form.Check(grid, 1025, "X", values.x), form.Check(grid, 1026, "Y", values.y),
                        form.Check(grid, 1027, "Z", values.z)};
  // Redraws the four component boxes from edited, which holds the true state. Setting one
  // component may change the others, so a click on any box refreshes them all.
  auto show = [&edited, all, axes] {
    all->setChecked(edited.allComponents);
    axes[0]->setChecked(edited.x);
    axes[1]->setChecked(edited.y);
    axes[2]->setChecked(edited.z);
  };
  // clicked is emitted for user clicks but not for setChecked, so show can update the boxes
  // without calling these handlers again.
  QObject::connect(all, &QCheckBox::clicked, &form, [&edited, show](bool on) {
    edited.SetAllComponents(on);
    show();
  });
  // The loop index is captured by value, so each box keeps its own axis: 0 for X, 1 for Y and 2
  // for Z.
  for (int axis = 0; axis < 3; ++axis)
    QObject::connect(axes[axis], &QCheckBox::clicked, &form, [&edited, show, axis](bool on) {
      edited.SetAxis(axis, on);
      show();
    });
  QCheckBox* extreme = form.Check(grid, 5159, "Compute Global Value", values.globalExtreme);
  // An empty text means that this metric has no global value to offer. The box is then hidden, and
  // the accept lambda leaves globalExtreme as it was.
  extreme->setHidden(values.GlobalExtremeText().empty());
  if (!values.GlobalExtremeText().empty()) extreme->setText(ToQ(values.GlobalExtremeText()));
  form.body->addWidget(new EventListsGroup(edited.events, "", 1410, &form));
  form.Buttons(kw::controls::kIdOk, "OK");
  form.onAccept = [&] {
    edited.metricName = FormText(fields.name);
    edited.metricFolder = FormText(fields.folder);
    // Only the name and folder are copied before this check. A refusal returns before the
    // remaining options are read, and the next attempt reads everything again.
    const std::string refusal = edited.Accept();
    if (!refusal.empty()) return form.Refuse(refusal, fields.name);
    edited.meanAndStdDev = fields.mean->isChecked();
    edited.appendToExisting = fields.append->isChecked();
    edited.applyAsSuffix = suffix->isChecked();
    if (!edited.GlobalExtremeText().empty()) edited.globalExtreme = extreme->isChecked();
    return true;
  };
  return FinishForm(form, values, edited);
}

// The realTime flag has two effects here: it is passed on to choose the table that supplies the
// events, and it hides the two option boxes.
bool EditMetricTimeBetweenEvents(MetricTimeBetweenEventsDialogValues& values, QWidget* parent) {
  CommandForm form(278, "Time between events", parent);
  MetricTimeBetweenEventsDialogValues edited = values;
  edited.events.FillDefinedEvents(MetricDialogTable(values.realTime));
  MetricFields fields = AddMetricFields(form, values.metricName, values.metricFolder, values.meanAndStdDev,
                                        values.appendToExisting, values.realTime);
  form.body->addWidget(new EventListsGroup(edited.events, "", 1410, &form));
  form.Buttons(kIdcDone, "Done");
  form.onAccept = [&] {
    edited.metricName = FormText(fields.name);
    edited.metricFolder = FormText(fields.folder);
    edited.meanAndStdDev = fields.mean->isChecked();
    edited.appendToExisting = fields.append->isChecked();
    // Accept runs after all the controls are read, so it judges the values as the form shows them.
    // An empty refusal means accepted; otherwise the message is shown and the lambda returns
    // false.
    const std::string refusal = edited.Accept();
    return refusal.empty() || form.Refuse(refusal);
  };
  return FinishForm(form, values, edited);
}

// The expression and the lists are kept as the text typed; this function does no parsing of its
// own.
bool EditMetricSignalValuesInSequence(MetricSignalValuesInSequenceDialogValues& values, QWidget* parent) {
  CommandForm form(481, values.scriptName, parent);
  MetricSignalValuesInSequenceDialogValues edited = values;
  edited.events.FillDefinedEvents(g_pDataTable);
  MetricFields fields = AddMetricFields(form, values.metricName, values.metricFolder, values.meanAndStdDev,
                                        values.appendToExisting, false);
  QGridLayout* grid = form.Group("");
  QLineEdit* expression = form.Edit(grid, 1746, "Expression", values.expression);
  QLineEdit* percent = form.Edit(grid, 1747, "Percentages", values.percentList);
  QLineEdit* frames = form.Edit(grid, 1748, "Frame Offsets", values.frameOffsetList);
  QLineEdit* times = form.Edit(grid, 1749, "Time Offsets", values.timeOffsetList);
  QLineEdit* instance = form.Edit(grid, 1622, "Event Sequence Instance", values.sequenceInstance);
  QCheckBox* retain = form.Check(grid, 1409, "Retain No Data values", values.retainNoData);
  QRadioButton* types[3];
  const char* labels[3] = {"Use Point Frames", "Use Data Frames", "Interpolate between Frames"};
  // The buttons get the ids 5307, 5308 and 5309. They share one parent, so Qt keeps them
  // exclusive, and rowCount is asked anew on each pass so that each button gets a row of its own
  // across two columns.
  for (int i = 0; i < 3; ++i) {
    types[i] = new QRadioButton(labels[i], &form);
    types[i]->setObjectName(FormControlName(5307 + i));
    grid->addWidget(types[i], grid->rowCount(), 0, 1, 2);
  }
  // framesType counts from 1 and the buttons from 0. A value of 2 checks types[1], 3 checks
  // types[2], and anything else, such as 0 or 1, checks types[0].
  types[values.framesType == 2 ? 1 : values.framesType == 3 ? 2 : 0]->setChecked(true);
  form.body->addWidget(new EventListsGroup(edited.events, "", 1410, &form));
  form.Buttons(kw::controls::kIdOk, "OK");
  form.onAccept = [&] {
    edited.sequenceInstance = FormText(instance);
    edited.metricName = FormText(fields.name);
    edited.metricFolder = FormText(fields.folder);
    edited.expression = FormText(expression);
    edited.frameOffsetList = FormText(frames);
    edited.timeOffsetList = FormText(times);
    edited.percentList = FormText(percent);
    edited.meanAndStdDev = fields.mean->isChecked();
    edited.appendToExisting = fields.append->isChecked();
    edited.retainNoData = retain->isChecked();
    // The reverse of the preset above: the first button gives 1, the second 2 and the third 3. An
    // unknown stored value therefore becomes 1 if the user leaves the buttons alone.
    edited.framesType = types[0]->isChecked() ? 1 : types[1]->isChecked() ? 2 : types[2]->isChecked() ? 3 : 1;
    // Accept comes last so that it works on the complete set of fields. It has no say in closing
    // the form, as the lambda returns true in every case.
    edited.Accept();
    return true;
  };
  return FinishForm(form, values, edited);
}

// This form has a name and a folder but no mean or append option, so it adds the two edits itself
// instead of calling AddMetricFields.
bool EditMetricEventSequenceCount(MetricEventSequenceCountDialogValues& values, QWidget* parent) {
  CommandForm form(366, "Count the Events (Sequence)", parent);
  MetricEventSequenceCountDialogValues edited = values;
  edited.events.FillDefinedEvents(g_pDataTable);
  QGridLayout* grid = form.Group("");
  QLineEdit* name = form.Edit(grid, 1186, "Resulting Metric Name", values.metricName);
  QLineEdit* folder = form.Edit(grid, 1187, "Resulting Metric Folder", values.metricFolder);
  form.body->addWidget(new EventListsGroup(edited.events, "", 1410, &form));
  QCheckBox* total = form.Check(form.Group(""), 1852, "Create a total count in GLOBAL", values.countTotalInGlobal);
  form.Buttons(kIdcDone, "Done");
  form.onAccept = [&] {
    edited.metricName = FormText(name);
    edited.metricFolder = FormText(folder);
    edited.countTotalInGlobal = total->isChecked();
    // The check needs the name, folder and total option already copied, so it stays behind those
    // lines.
    const std::string refusal = edited.Accept();
    return refusal.empty() || form.Refuse(refusal);
  };
  return FinishForm(form, values, edited);
}

// All entries are taken as text, the dimensions and frame range included, and the accept lambda
// refuses nothing.
bool EditMetricConvexHull(MetricConvexHullDialogValues& values, QWidget* parent) {
  CommandForm form(438, "Compute the Convex Hull of a set of Vertices using Data from a Range of Frames", parent);
  MetricConvexHullDialogValues edited = values;
  edited.events.FillDefinedEvents(g_pDataTable);
  QGridLayout* result = form.Group("The Resulting Metric Signal");
  QLineEdit* name = form.Edit(result, 2248, "Result Name", values.resultName);
  QLineEdit* folder = form.Edit(result, 2249, "Result Folder", values.resultFolder);
  QLineEdit* dimensions =
      form.Edit(form.Group("Specify the Number of Dimensions"), 2250, "Number of Dimensions (2 or 3)", values.dimensions);
  QLineEdit* require =
      form.Edit(form.Group("Signal Requirements"), 2260, "Require All Signals to Exist", values.requireAllSignals);
  QGridLayout* range = form.Group("Select Range by Expression");
  QLineEdit* start = form.Edit(range, 2251, "Start Frame", values.startFrame);
  QLineEdit* end = form.Edit(range, 1075, "End Frame", values.endFrame);
  // Gives both frame edits an Edit button. The tuples keep each edit together with its button id
  // and the label shown when its text is edited.
  for (auto [edit, id, label] : {std::tuple{start, 2169, "Start Frame"}, std::tuple{end, 2170, "End Frame"}}) {
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    // form.Edit returns only the widget, so the layout is asked for its row. The button then goes
    // into column 2 of that same row.
    range->getItemPosition(range->indexOf(edit), &row, &column, &rowSpan, &columnSpan);
    QPushButton* button = form.Button(range, id, "Edit", row, 2);
    // The edit pointer and a string copy of the label are captured by value because the loop
    // variables are gone by the time the button is clicked.
    QObject::connect(button, &QPushButton::clicked, &form, [&form, edit = edit, label = std::string(label)] {
      std::string value = FormText(edit);
      // The dialog works on the local string, and the edit is changed only when EditValueText
      // returns true.
      if (EditValueText(&form, label, value)) edit->setText(ToQ(value));
    });
  }
  form.body->addWidget(new EventListsGroup(edited.events, "Select Range by Events", 2252, &form));
  form.Buttons(kw::controls::kIdOk, "OK");
  form.onAccept = [&] {
    edited.resultFolder = FormText(folder);
    edited.resultName = FormText(name);
    edited.dimensions = FormText(dimensions);
    edited.requireAllSignals = FormText(require);
    edited.startFrame = FormText(start);
    edited.endFrame = FormText(end);
    return true;
  };
  return FinishForm(form, values, edited);
}

// The option boxes stay visible here even in real time, where the flag only affects the choice of
// table.
bool EditMetricAtEvent(MetricAtEventDialogValues& values, QWidget* parent) {
  CommandForm form(267, "Signal Value at Event", parent);
  MetricAtEventDialogValues edited = values;
  std::vector<std::string> events;
  // One call delivers both lists: the signals as its result and the event names through the second
  // argument. It has to come before the event box is filled, and choices must stay unchanged until
  // accept because the signal is passed on as an index into it.
  const std::vector<MetricSignalChoice> choices = CollectMetricSignalChoices(MetricDialogTable(values.realTime), events);
  QGridLayout* grid = form.Group("");
  QComboBox* signal = ChoiceBox(form, grid, 1384, "Signal", choices,
                                FindMetricSignalChoice(choices, values.signalType, values.signalName, values.signalFolder));
  QComboBox* event = form.Combo(grid, 1028, "Event", false);
  for (const std::string& e : events) event->addItem(ToQ(e));
  // MatchFixedString compares without regard to case, so a stored "lhs" finds a listed "LHS". An
  // event that is not listed gives -1, which leaves the box without a selection.
  event->setCurrentIndex(event->findText(ToQ(values.eventName), Qt::MatchFixedString));
  QLineEdit* components = form.Edit(grid, 1684, "Components", values.components);
  MetricFields fields = AddMetricFields(form, values.metricName, values.metricFolder, values.meanAndStdDev,
                                        values.appendToExisting, false);
  QCheckBox* vector = form.Check(form.Group(""), 1408, "Generate Vector Length Metric", values.vectorLength);
  form.Buttons(kIdcDone, "Done");
  form.onAccept = [&] {
    edited.metricName = FormText(fields.name);
    edited.metricFolder = FormText(fields.folder);
    edited.meanAndStdDev = fields.mean->isChecked();
    edited.appendToExisting = fields.append->isChecked();
    edited.vectorLength = vector->isChecked();
    // Signal and event are passed to Accept instead of being copied here. With no event selected
    // an empty string is passed.
    const std::string refusal =
        edited.Accept(choices, signal->currentIndex(), event->currentIndex() < 0 ? "" : FromQ(event->currentText()));
    if (!refusal.empty()) return form.Refuse(refusal);
    // The components are copied only once Accept has agreed, so that check does not see newly
    // typed components.
    edited.components = FormText(components);
    return true;
  };
  return FinishForm(form, values, edited);
}

// Start and end signal are chosen from the same list, so both indices refer to the one choices
// vector.
bool EditMetricLengthInSequence(MetricLengthInSequenceDialogValues& values, QWidget* parent) {
  CommandForm form(268, "Vector Length During Event Sequence", parent);
  MetricLengthInSequenceDialogValues edited = values;
  // The event names go straight into edited.events.definedEvents, which takes the place of the
  // FillDefinedEvents call used in other forms. This must happen before the EventListsGroup is
  // built.
  const std::vector<MetricSignalChoice> choices =
      CollectMetricSignalChoices(MetricDialogTable(values.realTime), edited.events.definedEvents);
  QGridLayout* grid = form.Group("");
  QComboBox* start = ChoiceBox(form, grid, 1409, "Start Signal", choices,
                               FindMetricSignalChoice(choices, values.startType, values.startName, values.startFolder));
  QComboBox* end = ChoiceBox(form, grid, 1385, "End Signal", choices,
                             FindMetricSignalChoice(choices, values.endType, values.endName, values.endFolder));
  form.body->addWidget(new EventListsGroup(edited.events, "", 1410, &form));
  MetricFields fields = AddMetricFields(form, values.metricName, values.metricFolder, values.meanAndStdDev,
                                        values.appendToExisting, values.realTime);
  QCheckBox* vector = form.Check(form.Group(""), 1408, "Generate Vector Length Metric", values.vectorLength);
  form.Buttons(kIdcDone, "Done");
  form.onAccept = [&] {
    edited.metricName = FormText(fields.name);
    edited.metricFolder = FormText(fields.folder);
    edited.meanAndStdDev = fields.mean->isChecked();
    edited.appendToExisting = fields.append->isChecked();
    edited.vectorLength = vector->isChecked();
    // Both positions are passed on as they are; a box without a selection gives -1.
    const std::string refusal = edited.Accept(choices, start->currentIndex(), end->currentIndex());
    return refusal.empty() || form.Refuse(refusal);
  };
  return FinishForm(form, values, edited);
}

// The signal list is edited at once through Add, Modify and Delete, which change edited.entries,
// while the event names, prefixes and result fields are read only on accept. The boxes below the
// list describe one entry and reach the list only through the Add and Modify buttons.
bool EditSignalStats(SignalStatsDialogValues& values, QWidget* parent) {
  CommandForm form(426, "Create Gait Signal Statistics", parent);
  SignalStatsDialogValues edited = values;
  QGridLayout* eventsGrid = form.Group("");
  QLineEdit* lhs = form.Edit(eventsGrid, 2168, "Left Heel Strike Event", values.lhsEvent);
  QLineEdit* rhs = form.Edit(eventsGrid, 2169, "Right Heel Strike Event", values.rhsEvent);
  QLineEdit* lto = form.Edit(eventsGrid, 2170, "Left Toe Off Event", values.ltoEvent);
  QLineEdit* rto = form.Edit(eventsGrid, 2171, "Right Toe Off Event", values.rtoEvent);
  QGridLayout* prefix = form.Group("Result Name Prefix");
  QLineEdit* left = form.Edit(prefix, 1746, "Left Side", values.leftPrefix);
  QLineEdit* right = form.Edit(prefix, 1747, "Right Side", values.rightPrefix);
  QGridLayout* result = form.Group("");
  QLineEdit* suffix = form.Edit(result, 1480, "Result Name Suffix", values.suffix);
  QLineEdit* folder = form.Edit(result, 1036, "Result Folder", values.folder);
  QCheckBox* append = form.Check(result, 2209, "Append Component To Resulting Signal Name", values.appendComponent);
  auto* table = new QTreeWidget(&form);
  table->setObjectName(FormControlName(1486));
  table->setRootIsDecorated(false);
  table->setHeaderLabels({"Signal Type", "Signal Folder", "Signal Name", "Comp", "Compute Left", "Compute Right"});
  form.body->addWidget(new QLabel("Signals with components to generate statistics for ", &form));
  form.body->addWidget(table);
  QGridLayout* signal = form.Group("Signal Properties");
  QComboBox* type = form.Combo(signal, 1028, "Signal Type", true);
  QComboBox* name = form.Combo(signal, 1384, "Signal Name", true);
  QComboBox* signalFolder = form.Combo(signal, 1029, "Signal Folder", true);
  QComboBox* component = form.Combo(signal, 2070, "Signal Component", true);
  component->setToolTip("For DERIVED and P2D, use components 1, 2, 3, ..");
  // The position in this list counts from 0 while the text counts from 1, so "3 (Z)" is position
  // 2.
  component->addItems({"1 (X)", "2 (Y)", "3 (Z)", "4", "5"});
  component->setCurrentIndex(0);
  // A typed component is a whole number from 1 (a listed one is taken by its position).
  kw::controls::InstallNumberField(component->lineEdit(), "Signal Component",
                                   kw::pipeline::WholeNumber().AtLeast(1).EmptyRefused());
  for (const std::string& t : SignalStatsTypeChoices(g_pDataTable)) type->addItem(ToQ(t));
  // Filling the box can select its first type, so the selection is cleared. The folder and name
  // boxes are still empty and would not match a preselected type.
  type->setCurrentIndex(-1);
  QCheckBox* computeLeft = form.Check(signal, 2173, "Compute for Left Side Events", false);
  QCheckBox* computeRight = form.Check(signal, 2172, "Compute for Right Side Events", false);
  // The row is read once, before any button is added, because adding the first one would raise
  // rowCount and push Modify onto another row.
  const int buttonRow = signal->rowCount();
  QPushButton* add = form.Button(signal, 1306, "Add a New Signal", buttonRow, 0);
  QPushButton* modify = form.Button(signal, 1033, "Modify Selected", buttonRow, 1);
  QPushButton* remove = form.Button(signal, 1194, "Delete Selected", buttonRow + 1, 0);

  // Rebuilds the whole table from edited.entries. Row i always shows entry i, and Modify, Delete
  // and the click handler depend on that when they use a row number as an entry index.
  auto refresh = [&edited, table] {
    table->clear();
    for (size_t i = 0; i < edited.entries.size(); ++i) {
      auto* item = new QTreeWidgetItem(table);
      const std::vector<std::string> texts = edited.RowTexts(i);
      for (int c = 0; c < 6; ++c) item->setText(c, ToQ(texts[static_cast<size_t>(c)]));
    }
  };
  // The folder and name boxes of a type, from the signal index.
  auto fillFolders = [type, name, signalFolder](const QString& typeText) {
    // The index is built before it is read, so that the boxes reflect the signals now in the
    // table. Both boxes are cleared before the checks, which leaves them empty for an unknown type
    // or without a data table.
    if (g_pDataTable) g_pDataTable->BuildSignalIndex();
    signalFolder->clear();
    name->clear();
    if (!g_pDataTable) return;
    const int id = SignalTypeFromName(FromQ(typeText));
    // Type ids index the folder lists directly, and an id of 0 or less is treated as no type.
    if (id <= 0 || static_cast<size_t>(id) >= g_pDataTable->IndexFolders.size()) return;
    for (const std::string& f : g_pDataTable->IndexFolders[static_cast<size_t>(id)]) signalFolder->addItem(ToQ(f));
    signalFolder->setCurrentIndex(signalFolder->count() ? 0 : -1);
    // Names are stored by type and then by folder position. Entry 0 is used because the folder box
    // has just been set to its first folder.
    if (!g_pDataTable->IndexSignalNames[static_cast<size_t>(id)].empty())
      for (const std::string& n : g_pDataTable->IndexSignalNames[static_cast<size_t>(id)][0]) name->addItem(ToQ(n));
    name->setCurrentIndex(name->count() ? 0 : -1);
    (void)type;
  };
  // activated reports only choices made by the user. Code that sets the boxes, such as the row
  // click below, does not start a refill.
  QObject::connect(type, &QComboBox::activated, &form, [type, fillFolders] { fillFolders(type->currentText()); });
  // Choosing a folder swaps the name list for that folder's names. The position in the folder box
  // serves as the index into byFolder, so the box must keep the order of IndexFolders.
  QObject::connect(signalFolder, &QComboBox::activated, &form, [type, name, signalFolder] {
    if (!g_pDataTable) return;
    const int id = SignalTypeFromName(FromQ(type->currentText()));
    const int at = signalFolder->currentIndex();
    if (id <= 0 || at < 0 || static_cast<size_t>(id) >= g_pDataTable->IndexSignalNames.size()) return;
    const auto& byFolder = g_pDataTable->IndexSignalNames[static_cast<size_t>(id)];
    if (static_cast<size_t>(at) >= byFolder.size()) return;
    // The name is saved before clear, which would erase it. If the new folder also has that name,
    // whatever its case, it stays selected; otherwise the first name is taken, or none when the
    // folder is empty.
    const QString kept = name->currentText();
    name->clear();
    for (const std::string& n : byFolder[static_cast<size_t>(at)]) name->addItem(ToQ(n));
    const int found = name->findText(kept, Qt::MatchFixedString);
    name->setCurrentIndex(found >= 0 ? found : (name->count() ? 0 : -1));
  });
  // Typing in an editable combo box can leave currentIndex where it was, so the index alone does
  // not show what was entered. With position 0 selected and "7" typed, the text differs from "1
  // (X)" and counts as typed; picking "2 (Y)" matches its item and counts as listed.
  auto typedComponent = [component] {
    return component->currentIndex() < 0 || component->currentText() != component->itemText(component->currentIndex());
  };
  // False, after the refusal, when a typed component is no whole number from 1.
  auto componentTaken = [component, typedComponent] {
    // Listed texts such as "1 (X)" are not whole numbers and would fail the number check, so only
    // typed text goes through it.
    return !typedComponent() || kw::controls::NumberFieldsTaken({component->lineEdit()});
  };
  // Copies the widget pointers, not their contents, so each call reads the boxes as they are at
  // that moment. A typed component is passed as position -1 along with its text.
  auto read = [=] {
    const bool typed = typedComponent();
    return ReadSignalStatsEntry(FromQ(type->currentText()), FromQ(signalFolder->currentText()),
                                FromQ(name->currentText()), typed ? -1 : component->currentIndex(),
                                FromQ(component->currentText()), computeLeft->isChecked(), computeRight->isChecked());
  };
  QObject::connect(add, &QPushButton::clicked, &form, [&form, &edited, read, refresh, componentTaken] {
    if (!componentTaken()) return;
    // The list is redrawn after a refusal too, so the table matches edited.entries whatever Add
    // did.
    const std::string refusal = edited.Add(read());
    if (!refusal.empty()) form.Refuse(refusal);
    refresh();
  });
  QObject::connect(modify, &QPushButton::clicked, &form, [&form, &edited, table, read, refresh, componentTaken] {
    const int row = table->indexOfTopLevelItem(table->currentItem());
    // With no current row the index is -1 and the click does nothing; the component is not even
    // checked, so no message appears.
    if (row < 0 || !componentTaken()) return;
    const std::string refusal = edited.Modify(static_cast<size_t>(row), read());
    if (!refusal.empty()) form.Refuse(refusal);
    refresh();
  });
  QObject::connect(remove, &QPushButton::clicked, &form, [&edited, table, refresh] {
    const int row = table->indexOfTopLevelItem(table->currentItem());
    if (row < 0) return;
    edited.Remove(static_cast<size_t>(row));
    refresh();
  });
  // Copies the clicked entry back into the boxes, so that it can be changed and stored with
  // Modify.
  QObject::connect(table, &QTreeWidget::itemClicked, &form, [=, &edited](QTreeWidgetItem* item) {
    const int row = table->indexOfTopLevelItem(item);
    if (row < 0) return;
    const SignalStatsEntry& entry = edited.entries[static_cast<size_t>(row)];
    const QString typeText = item->text(0);
    const int at = type->findText(typeText, Qt::MatchFixedString);
    type->setCurrentIndex(at);
    // A type that is not offered is still shown, as typed text, instead of being lost.
    if (at < 0) type->setEditText(typeText);
    // This has to come before the name and folder are set, because it clears both boxes and
    // selects the first folder.
    fillFolders(typeText);
    // A text found in its box is selected, and any other is put into the edit line. The name box
    // holds the first folder's names at this point, so a name found only in another folder appears
    // as typed text.
    for (auto [box, text] : {std::pair{name, item->text(2)}, std::pair{signalFolder, item->text(1)}}) {
      const int found = box->findText(text, Qt::MatchFixedString);
      box->setCurrentIndex(found);
      if (found < 0) box->setEditText(text);
    }
    // Positions 0 to 4 select a listed component, so a stored 2 shows "3 (Z)". Any other value is
    // shown through the table's component text, which typedComponent then recognises as typed.
    if (entry.component >= 0 && entry.component < component->count())
      component->setCurrentIndex(entry.component);
    else
      component->setEditText(item->text(3));
    // The two flags are read from the row's displayed text, so this comparison depends on the
    // wording that RowTexts produces.
    computeLeft->setChecked(item->text(4) == "YES");
    computeRight->setChecked(item->text(5) == "YES");
  });
  refresh();
  form.Buttons(kw::controls::kIdOk, "OK");
  // The entries need no copying here, since the buttons have already changed them in edited.
  form.onAccept = [&] {
    edited.lhsEvent = FormText(lhs);
    edited.rhsEvent = FormText(rhs);
    edited.ltoEvent = FormText(lto);
    edited.rtoEvent = FormText(rto);
    edited.leftPrefix = FormText(left);
    edited.rightPrefix = FormText(right);
    edited.suffix = FormText(suffix);
    edited.folder = FormText(folder);
    edited.appendComponent = append->isChecked();
    return true;
  };
  return FinishForm(form, values, edited);
}

// Call this before a command asks for one of these dialogs through the seam. The values type in
// the template argument decides which function is used.
void InstallMetricCommandDialogs() {
  using kw::pipeline::SetCommandDialog;
  // The active window is looked up each time a dialog opens, not at installation, when the later
  // parent window may not exist yet.
  auto parent = [] { return QApplication::activeWindow(); };
  SetCommandDialog<MetricSimpleDialogValues>([=](auto& v) { return EditMetricSimple(v, parent()); });
  SetCommandDialog<MetricTimeBetweenEventsDialogValues>([=](auto& v) { return EditMetricTimeBetweenEvents(v, parent()); });
  SetCommandDialog<MetricSignalValuesInSequenceDialogValues>(
      [=](auto& v) { return EditMetricSignalValuesInSequence(v, parent()); });
  SetCommandDialog<MetricEventSequenceCountDialogValues>(
      [=](auto& v) { return EditMetricEventSequenceCount(v, parent()); });
  SetCommandDialog<MetricConvexHullDialogValues>([=](auto& v) { return EditMetricConvexHull(v, parent()); });
  SetCommandDialog<MetricAtEventDialogValues>([=](auto& v) { return EditMetricAtEvent(v, parent()); });
  SetCommandDialog<MetricLengthInSequenceDialogValues>([=](auto& v) { return EditMetricLengthInSequence(v, parent()); });
  SetCommandDialog<SignalStatsDialogValues>([=](auto& v) { return EditSignalStats(v, parent()); });
}

}  // namespace kw::dialogs

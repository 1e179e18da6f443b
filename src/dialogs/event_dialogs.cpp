/*
 * Builds the forms in which the parameters of the event commands are edited, with one function for
 * each type of values. Each function copies the caller's values into edited, builds the fields
 * from that copy and sets an onAccept that reads the fields back into it. FinishForm then runs the
 * form and assigns edited to the caller's values once it is accepted, so Cancel changes nothing.
 * The callbacks capture locals by reference, which holds because exec() runs and ends inside the
 * same function. InstallEventCommandDialogs registers the functions by the type of their values.
 */
#include "dialogs/event_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include "controls/object_names.h"
#include "data/data_table.h"
#include "dialogs/command_form.h"
#include "dialogs/pattern_dialogs.h"
#include "pipeline/command_dialogs.h"

namespace kw::dialogs {

namespace {

using kw::controls::kIdOk;

// The combo's text as a byte string.
std::string ComboText(const QComboBox* combo) { return FromQ(combo->currentText()); }

// An editable combo of the names, the given text selected (added first when missing).
void FillNameCombo(QComboBox* combo, const std::vector<std::string>& names, const std::string& current) {
  // Adding to an empty combo selects its first item by itself, so the selection is set explicitly
  // after the items are in.
  for (const std::string& name : kw::events::SortedForListBox(names)) combo->addItem(ToQ(name));
  // MatchFixedString ignores case, so a current name "rhs" counts as present when the list has
  // "RHS" and is not added a second time.
  if (!current.empty() && combo->findText(ToQ(current), Qt::MatchFixedString) < 0) combo->addItem(ToQ(current));
  // The search uses the normalised name, while a missing name was added as it stands. If the two
  // differ and nothing matches, the index is -1. An empty name also gives -1, which leaves no
  // event selected.
  combo->setCurrentIndex(current.empty() ? -1 : combo->findText(ToQ(kw::events::NormalisedEventName(current)),
                                                                Qt::MatchFixedString));
  // Without a matching item the text itself goes into the edit part, so the stored name is still
  // shown and read back on OK. This needs an editable combo.
  if (combo->currentIndex() < 0) combo->setEditText(ToQ(current));
}

// A whole-number field within [lowest, highest].
kw::pipeline::NumberRule WholeWithin(int lowest, int highest) {
  // This limits what may be typed and accepted. The limits given to StepButtons are separate and
  // bind the buttons alone, so the two ranges of one field can differ.
  return kw::pipeline::WholeNumber().AtLeast(lowest).AtMost(highest);
}

// The Edit button beside a value-or-expression edit.
void AddValueEditor(CommandForm& form, QGridLayout* grid, QLineEdit* edit, int id, const std::string& label,
                    const std::string& title) {
  // The grid is asked where the edit sits, so the button lands in the same row however many rows
  // came before. The edit must already be in this grid. For an edit in column 1 the button goes to
  // column 3, which leaves the column between them free.
  int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
  grid->getItemPosition(grid->indexOf(edit), &row, &column, &rowSpan, &columnSpan);
  QPushButton* button = form.Button(grid, id, "Edit", row, column + 2);
  // A click comes after this function has returned, so edit, label and title are captured by copy.
  // The form is captured by reference: it owns the button and outlives it.
  QObject::connect(button, &QPushButton::clicked, &form, [&form, edit, label, title] {
    std::string value = FormText(edit);
    // The field is rewritten only when the larger editor was accepted; otherwise its text stays as
    // it was.
    if (EditValueText(&form, label, value, title)) edit->setText(ToQ(value));
  });
}

}  // namespace

// ---- 480: the event command dialog ----

bool EditEventCommand(EventCommandDialogValues& values, QWidget* parent) {
  CommandForm form(480, values.commandName.empty() ? "Create Event Labels" : values.commandName, parent);
  EventCommandDialogValues edited = values;
  // Stored event names are dropped and read again from the data table, so the list offers the
  // events of the present workspace. The clear comes first so that old names do not remain among
  // the new ones.
  edited.sequence.definedEvents.clear();
  edited.sequence.FillDefinedEvents(g_pDataTable);
  // The subsequence group below shows no list of defined events of its own but takes its picks
  // from the list of the sequence group. Both editors therefore need the same names in the same
  // order.
  edited.subsequence.definedEvents = edited.sequence.definedEvents;
  // Decides which fields this command shows and how its name field is labelled. It is taken once,
  // before the fields are built, and is not updated while the form is open.
  const EventCommandDialogValues::Rows rows = edited.ShownRows();

  QGridLayout* grid = form.Group("");
  QLineEdit* name = form.Edit(grid, 1081, ToQ(rows.nameLabel), edited.ShownName(), 5295);
  QLineEdit* window = form.Edit(grid, 5292, "Select Frame Window", edited.frameWindow, 5294);
  QLineEdit* offset = form.Edit(grid, 1183, "Select Frame Offset", edited.frameOffset, 5296);
  QLineEdit* components = form.Edit(grid, 1747, "Signal Components", edited.ComponentsText(), 2187);
  QLineEdit* threshold = form.Edit(grid, 1748, "Threshold", edited.threshold, 5297);
  QLineEdit* instance = form.Edit(grid, 1622, "Event Instance to Create", edited.eventInstance, 1675);
  QCheckBox* ascent = form.Check(grid, 1427, "Label on Ascent", edited.onAscent);
  QCheckBox* descent = form.Check(grid, 1430, "Label on Descent", edited.onDescent);
  QCheckBox* before = form.Check(grid, 1428, "Ensure Window Before", edited.ensureFramesBefore);
  QCheckBox* after = form.Check(grid, 1429, "Ensure Window After", edited.ensureFramesAfter);
  // The label is found by its object name, so this works for edits that were given a label id. A
  // hidden edit keeps its text, and onAccept reads it like the others, so the stored value comes
  // back.
  auto hideRow = [&form](QLineEdit* edit, int labelId) {
    edit->hide();
    if (auto* label = form.findChild<QLabel*>(FormControlName(labelId))) label->hide();
  };
  if (!rows.frameWindow) hideRow(window, 5294);
  if (!rows.eventInstance) hideRow(instance, 1675);
  if (!rows.threshold) hideRow(threshold, 5297);
  // These boxes carry their own text and have no separate label, so hiding the box is enough.
  if (!rows.directions)
    for (QCheckBox* box : {ascent, descent, before, after}) box->hide();

  // The group works on edited.sequence itself, so onAccept has no sequence lists to copy back. Its
  // ids run from 1410 to 1417, the last being the up-down control.
  auto* sequence = new EventListsGroup(edited.sequence,
                                       "Optional: Select an event sequence and Instance for the range:", 1410, &form);
  form.body->addWidget(sequence);
  QGridLayout* sequenceGrid = form.Group("");
  QLineEdit* sequenceInstance =
      form.Edit(sequenceGrid, 5213, "Event Sequence Instance", edited.eventSequenceInstance);
  // The first id equals the last one of the sequence group, yet the two do not clash: with a
  // shared list of defined events this group leaves its first id unused.
  auto* subsequence =
      new EventListsGroup(edited.subsequence, "Optional: Select a subsequence and Instance within the Event Sequence",
                          1417, &form, sequence->DefinedList());
  form.body->addWidget(subsequence);
  QGridLayout* subGrid = form.Group("");
  QLineEdit* subInstance = form.Edit(subGrid, 5332, "Subsequence Instance", edited.eventSubsequenceInstance);
  for (const char* line : {"0 = Use all instances", "n = Use nth instance from start", "-n = Use nth instance from end"})
    subGrid->addWidget(new QLabel(line, &form), subGrid->rowCount(), 0, 1, 2);
  // Whether a subsequence can be chosen depends on the sequence picked so far, so edited is asked
  // again at every call instead of the answer being kept.
  auto enableSubsequence = [&] {
    const bool on = edited.SubsequenceEnabled();
    subsequence->SetListsEnabled(on);
    sequenceInstance->setEnabled(on);
  };
  sequence->changed = enableSubsequence;
  // The changed callback fires after changes made with the buttons, so the opening state has to be
  // set by this direct call.
  enableSubsequence();

  form.Buttons(kIdOk, "OK");
  form.onAccept = [&] {
    // The name is checked before the other fields are read. A non-empty text is the refusal: it is
    // shown, the name field becomes current and the form stays open with the typed texts in place.
    const std::string refusal = edited.AcceptName(FormText(name));
    if (!refusal.empty()) return form.Refuse(refusal, name);
    edited.eventSequenceInstance = FormText(sequenceInstance);
    edited.eventSubsequenceInstance = FormText(subInstance);
    edited.eventInstance = FormText(instance);
    edited.frameWindow = FormText(window);
    edited.frameOffset = FormText(offset);
    edited.threshold = FormText(threshold);
    edited.signalComponents = EventCommandDialogValues::SplitComponents(FormText(components));
    edited.onAscent = ascent->isChecked();
    edited.onDescent = descent->isChecked();
    edited.ensureFramesAfter = after->isChecked();
    edited.ensureFramesBefore = before->isChecked();
    return true;
  };
  return FinishForm(form, values, edited);
}

// ---- 222: copy event label ----

bool EditCopyEventLabel(CopyEventDialogValues& values, QWidget* parent) {
  CommandForm form(222, values.windowTitle.empty() ? "Copy Event Label" : values.windowTitle, parent);
  CopyEventDialogValues edited = values;
  kw::events::EventRangeEditor ranges;
  // The range lists are edited in this separate object and not in edited, so they are loaded here
  // and copied back in onAccept. Loading and filling come before the EventListsGroup that is built
  // over it.
  ranges.SetLists(edited.sequence, edited.exclusions);
  if (edited.showSequenceControls) ranges.FillNormalisedDefinedEvents(g_pDataTable);

  QGridLayout* grid = form.Group("");
  QComboBox* event = form.Combo(grid, 1028, "Event Label to Copy:", true);
  // Combo takes no label id, so the label is fetched from the first column of the row just added
  // and named here. The visibility step below finds it by that name, so nothing may be added to
  // the grid in between.
  if (auto* label = qobject_cast<QLabel*>(grid->itemAtPosition(grid->rowCount() - 1, 0)->widget()))
    label->setObjectName(FormControlName(5262));
  // Without the workspace events the list starts empty, and the combo then offers just the current
  // event name, if there is one.
  FillNameCombo(event,
                edited.fillEventsFromWorkspace ? kw::events::NormalisedWorkspaceEventNames(g_pDataTable)
                                               : std::vector<std::string>{},
                edited.eventName);
  event->setVisible(edited.showEventCombo);
  if (auto* label = form.findChild<QLabel*>(FormControlName(5262))) label->setVisible(edited.showEventCombo);
  QLineEdit* newName = form.Edit(grid, 1081, "New Event Label Name", edited.newEventName);
  QLineEdit* frames = form.Edit(grid, 1183, "Select Frame Offset", edited.frameOffset);
  QLineEdit* time = form.Edit(grid, 1184, "Select Time Offset", edited.timeOffset);
  QLineEdit* percent = form.Edit(grid, 1185, "Select Percent Offset", edited.percentOffset, 5222);
  // The hidden field keeps the stored offset, which onAccept reads back as text.
  percent->setVisible(edited.showPercentOffset);
  form.findChild<QLabel*>(FormControlName(5222))->setVisible(edited.showPercentOffset);

  auto* lists = new EventListsGroup(ranges, "Optional: Find event within range:", 1410, &form);
  lists->setVisible(edited.showSequenceControls);
  form.body->addWidget(lists);
  QGridLayout* rangeGrid = form.Group("Optional: Select Range Instance");
  QLineEdit* range = form.Edit(rangeGrid, 5212, "", std::to_string(edited.rangeInstance));
  // The edit has an empty label, so the name for refusal messages is passed explicitly.
  form.NumberField(range, WholeWithin(-32768, 32768), "Range Instance");
  form.StepButtons(rangeGrid, range, 1625, -32768, 32767);
  // The parent widget of the grid is the box made by Group, so the edit and its step buttons
  // disappear together. A hidden number field is not read, so it cannot hold up OK.
  rangeGrid->parentWidget()->setVisible(edited.showSequenceControls);
  QGridLayout* instanceGrid = form.Group("Optional: Select Event Instance", 5263);
  QLineEdit* instance = form.Edit(instanceGrid, 1622, "", std::to_string(edited.eventInstance));
  form.NumberField(instance, WholeWithin(-32768, 32768), "Event Instance");
  QWidget* instanceSpin = form.StepButtons(instanceGrid, instance, 1624, -32768, 32767);
  const std::pair<int, const char*> lines[] = {
      {5265, "0 = Copy all events"}, {5229, "n = Copy nth event from start"}, {5230, "-n = Copy nth event from end"}};
  for (const auto& [id, text] : lines) {
    auto* label = new QLabel(text, &form);
    label->setObjectName(FormControlName(id));
    instanceGrid->addWidget(label, instanceGrid->rowCount(), 0, 1, 2);
    label->setVisible(edited.showInstanceControls);
  }
  instanceGrid->parentWidget()->setVisible(edited.showInstanceControls);
  if (!edited.showSequenceControls) {
    // Without the range controls the instance edits are hidden; the instance labels may remain.
    instance->hide();
    // The step buttons are a widget of their own and would stay on screen beside the hidden edit.
    instanceSpin->hide();
    if (edited.showInstanceControls) instanceGrid->parentWidget()->setVisible(true);
  }

  form.Buttons(kIdOk, "Done");
  form.onAccept = [&] {
    // The number rules skip hidden fields, so a hidden edit's number is not taken and the stored
    // one stays. isVisibleTo also notices a hidden group box around the edit, not just a hidden
    // edit.
    if (instance->isVisibleTo(&form)) edited.eventInstance = form.WholeOf(instance);
    if (range->isVisibleTo(&form)) edited.rangeInstance = form.WholeOf(range);
    edited.eventName = ComboText(event);
    edited.newEventName = FormText(newName);
    edited.frameOffset = FormText(frames);
    edited.timeOffset = FormText(time);
    edited.percentOffset = FormText(percent);
    // Until this point the changes made with the list buttons exist in ranges alone.
    edited.sequence = ranges.sequence;
    edited.exclusions = ranges.excluded;
    // Comes last because it works on the values just stored; a field read after it would be
    // missed.
    edited.Accept();
    return true;
  };
  return FinishForm(form, values, edited);
}

// ---- 270: explicit event ----

bool EditExplicitEvent(ExplicitEventDialogValues& values, QWidget* parent) {
  CommandForm form(270, "Create an Event at an Explicit Frame", parent);
  ExplicitEventDialogValues edited = values;
  QGridLayout* grid = form.Group("");
  QLineEdit* name = form.Edit(grid, 1421, "Event Name", edited.eventName);
  QGridLayout* choice = form.Group("Select Either Frame or Time");
  QCheckBox* frameBox = form.Check(choice, 1884, "Frame", false);
  QLineEdit* frame = form.Edit(choice, 1420, "", edited.frameText);
  QCheckBox* timeBox = form.Check(choice, 1885, "Time", false);
  QLineEdit* time = form.Edit(choice, 1422, "", edited.timeText);
  for (const char* line : {"The Event can be specified as a frame or a time.",
                           "The Event will always be created at the nearest POINT frame", "Expressions are Permitted"})
    grid->addWidget(new QLabel(line, &form), grid->rowCount(), 0, 1, 2);
  // One of the two is always chosen: a click on the chosen box keeps it.
  auto choose = [=](bool onFrame) {
    // setChecked does not emit clicked, so setting both boxes here does not call this function
    // again through the connections below.
    frameBox->setChecked(onFrame);
    timeBox->setChecked(!onFrame);
    frame->setEnabled(onFrame);
    time->setEnabled(!onFrame);
  };
  choose(!edited.OpensOnTime());
  // A click on a checked box unchecks it first; clicked is emitted even then, and choose puts the
  // mark back.
  QObject::connect(frameBox, &QCheckBox::clicked, &form, [=] { choose(true); });
  QObject::connect(timeBox, &QCheckBox::clicked, &form, [=] { choose(false); });
  form.Buttons(kIdOk, "OK");
  form.onAccept = [&] {
    edited.eventName = FormText(name);
    edited.frameText = FormText(frame);
    edited.timeText = FormText(time);
    // Both texts were stored, the disabled one included, so the call has to be told which box is
    // checked.
    const std::string warning = edited.Accept(frameBox->isChecked());
    // The call may have changed the frame text, so the field is set again before a refusal can
    // return. The user then sees the text that the dialog now holds.
    frame->setText(ToQ(edited.frameText));
    // The refusal points to the field of the checked box, since the other one is disabled.
    if (!warning.empty()) return form.Refuse(warning, frameBox->isChecked() ? frame : time);
    return true;
  };
  return FinishForm(form, values, edited);
}

// ---- 274: onset ----

bool EditOnset(OnsetDialogValues& values, QWidget* parent) {
  CommandForm form(274, "Create Events on Onset", parent);
  OnsetDialogValues edited = values;
  QGridLayout* grid = form.Group("");
  QLineEdit* name = form.Edit(grid, 1421, "Event Name", edited.eventName);
  QCheckBox* x = form.Check(grid, 1025, "X", edited.selectX);
  QCheckBox* y = form.Check(grid, 1026, "Y", edited.selectY);
  QCheckBox* z = form.Check(grid, 1027, "Z", edited.selectZ);
  QLineEdit* threshold = form.Edit(grid, 1423, "Threshold", edited.threshold);
  // Threshold and baseline stay texts without a number rule and are stored as typed; the Edit
  // button opens the same text in a larger editor.
  AddValueEditor(form, grid, threshold, 5276, "Threshold", "Enter New Value for the Threshold");
  QLineEdit* instance = form.Edit(grid, 1622, "Theshold Instance ", std::to_string(edited.thresholdInstance), 1675);
  // No name is passed, so a refusal names this field by the text of its label.
  form.NumberField(instance, WholeWithin(-32768, 32767));
  form.StepButtons(grid, instance, 1624, -32768, 32767);
  QLineEdit* baseline = form.Edit(grid, 1424, "Baseline", edited.baseline);
  AddValueEditor(form, grid, baseline, 5278, "Baseline", "Enter New Value for the Baseline");
  QLineEdit* offset = form.Edit(grid, 1426, "Frame Offset", std::to_string(edited.frameOffset));
  form.NumberField(offset, WholeWithin(-32768, 32767));
  form.StepButtons(grid, offset, 1069, -32768, 32767);
  QLineEdit* window = form.Edit(grid, 1422, "Frame Window", std::to_string(edited.frameWindow));
  // The window starts at 1: a typed 0 is refused, while the frame offset above may be zero or
  // negative.
  form.NumberField(window, WholeWithin(1, 32767));
  form.StepButtons(grid, window, 1067, 1, 32767);
  QCheckBox* ascending = form.Check(grid, 1427, "Label on Ascent", edited.ascending);
  QCheckBox* descending = form.Check(grid, 1430, "Label on Descent", edited.descending);
  QGridLayout* range = form.Group("Find event within range:");
  // Read from the workspace once and used for both combos, so start and end offer the same events.
  const std::vector<std::string> events = kw::events::NormalisedWorkspaceEventNames(g_pDataTable);
  QComboBox* start = form.Combo(range, 1028, "Start Event", true);
  FillNameCombo(start, events, edited.startAtEvent);
  QComboBox* end = form.Combo(range, 1029, "End Event", true);
  FillNameCombo(end, events, edited.endAtEvent);
  form.Buttons(kIdOk, "Done");
  // The number fields have been checked by the time this runs, so WholeOf reads texts that their
  // rules accepted.
  form.onAccept = [&] {
    edited.frameOffset = form.WholeOf(offset);
    edited.frameWindow = form.WholeOf(window);
    edited.startAtEvent = ComboText(start);
    edited.endAtEvent = ComboText(end);
    edited.thresholdInstance = form.WholeOf(instance);
    edited.threshold = FormText(threshold);
    edited.baseline = FormText(baseline);
    edited.eventName = FormText(name);
    edited.selectX = x->isChecked();
    edited.selectY = y->isChecked();
    edited.selectZ = z->isChecked();
    edited.ascending = ascending->isChecked();
    edited.descending = descending->isChecked();
    return true;
  };
  return FinishForm(form, values, edited);
}

// ---- 273: threshold with the signal picker ----

bool EditThresholdPicker(ThresholdPickerDialogValues& values, QWidget* parent) {
  CommandForm form(273, "Create Events Using Signal Threshold Crossings", parent);
  ThresholdPickerDialogValues edited = values;
  QGridLayout* grid = form.Group("");
  QLineEdit* name = form.Edit(grid, 1421, "Event Name", edited.eventName);
  QLineEdit* threshold = form.Edit(grid, 1423, "Threshold", edited.threshold);
  QCheckBox* x = form.Check(grid, 1025, "X", edited.selectX);
  QCheckBox* y = form.Check(grid, 1026, "Y", edited.selectY);
  QCheckBox* z = form.Check(grid, 1027, "Z", edited.selectZ);
  QLineEdit* window = form.Edit(grid, 1422, "Frame Window", std::to_string(edited.frameWindow));
  // The rule asks for a whole number without the range of the step buttons. A typed 40000 passes
  // here although the buttons stop at 32767; the check of the edited values in FinishForm still
  // follows.
  form.NumberField(window, kw::pipeline::WholeNumber());
  form.StepButtons(grid, window, 1067, 1, 32767);
  QLineEdit* offset = form.Edit(grid, 1426, "Frame Offset", std::to_string(edited.frameOffset));
  form.NumberField(offset, kw::pipeline::WholeNumber());
  form.StepButtons(grid, offset, 1069, -32768, 32767);
  QCheckBox* ascending = form.Check(grid, 1427, "Label on Ascent", edited.ascending);
  QCheckBox* descending = form.Check(grid, 1430, "Label on Descent", edited.descending);
  QCheckBox* before = form.Check(
      grid, 1428, "Ensure 'Radius' Range of Frames BEFORE Threshold Crossing Remain Prior to Threshold Crossing",
      edited.ensureBefore);
  QCheckBox* after = form.Check(
      grid, 1429, "Ensure 'Radius' Range of Frames AFTER Threshold Crossing Remain Beyond Threshold Crossing",
      edited.ensureAfter);
  QComboBox* picker = form.Combo(grid, 2055, "Signal", true);
  int32_t current = -1;
  // PickerChoices also sets current, the index of the choice to select. It is called once, before
  // the first item is added, and the index is applied after the loop because the items must exist
  // by then.
  for (const std::string& choice : edited.PickerChoices(g_pDataTable, current)) picker->addItem(ToQ(choice));
  picker->setCurrentIndex(current);
  form.Buttons(kIdOk, "Done");
  form.onAccept = [&] {
    // The combo is editable, so its text need not be one of the choices. It is therefore checked
    // first, before any other field is stored, and a refusal keeps the form open.
    const std::string refusal = edited.AcceptPicker(ComboText(picker));
    if (!refusal.empty()) return form.Refuse(refusal, picker);
    edited.frameWindow = form.WholeOf(window);
    edited.frameOffset = form.WholeOf(offset);
    edited.eventName = FormText(name);
    edited.threshold = FormText(threshold);
    edited.selectX = x->isChecked();
    edited.selectY = y->isChecked();
    edited.selectZ = z->isChecked();
    edited.ascending = ascending->isChecked();
    edited.descending = descending->isChecked();
    edited.ensureBefore = before->isChecked();
    edited.ensureAfter = after->isChecked();
    return true;
  };
  return FinishForm(form, values, edited);
}

// ---- 272: automatic gait labels ----

bool EditGaitLabels(GaitLabelsDialogValues& values, QWidget* parent) {
  CommandForm form(272, "Create Events Using Automatic Gait Labels", parent);
  GaitLabelsDialogValues edited = values;
  QGridLayout* gravity = form.Group("FP Gravity Direction");
  QCheckBox* x = form.Check(gravity, 1022, "X", edited.selectX);
  QCheckBox* y = form.Check(gravity, 1023, "Y", edited.selectY);
  QCheckBox* z = form.Check(gravity, 1024, "Z", edited.selectZ);
  QGridLayout* grid = form.Group("");
  QCheckBox* tpr = form.Check(grid, 1425, "Use Pattern Recognition to Create (L/R)HS and (L/R)TO labels",
                              edited.usePatternRecognition);
  QLineEdit* window =
      form.Edit(grid, 1422, "Frame Window for Pattern Recognition", std::to_string(edited.frameWindow), 2164);
  // A typed 0 is accepted, while the step buttons go no lower than 1.
  form.NumberField(window, WholeWithin(0, 99999));
  QWidget* spin = form.StepButtons(grid, window, 1067, 1, 32767);
  // In real time the pattern recognition fields do not apply and are hidden with their label. As
  // the window edit is then hidden, its number rule is not read on OK.
  if (edited.realTime) {
    for (QWidget* w : {static_cast<QWidget*>(tpr), static_cast<QWidget*>(window), spin}) w->hide();
    form.findChild<QLabel*>(FormControlName(2164))->hide();
  }
  form.Buttons(kIdOk, "OK");
  form.onAccept = [&] {
    // Matches the hiding above: in real time the stored frame window stays untouched. The check
    // box can be read in either case, since a hidden box keeps the state it was given.
    if (!edited.realTime) edited.frameWindow = form.WholeOf(window);
    edited.selectX = x->isChecked();
    edited.selectY = y->isChecked();
    edited.selectZ = z->isChecked();
    edited.usePatternRecognition = tpr->isChecked();
    return true;
  };
  return FinishForm(form, values, edited);
}

// ---- 167: rename event label ----

bool EditRenameEvent(RenameEventValues& values, QWidget* parent) {
  CommandForm form(167, "Rename Event Label", parent);
  RenameEventValues edited = values;
  QGridLayout* grid = form.Group("");
  grid->addWidget(new QLabel("Old Label Name", &form), 0, 0);
  // The old name is a label and not an edit, so it can be seen but not changed. It is placed in
  // row 0 by hand, and the edit for the new name follows in the next row.
  auto* old = new QLabel(ToQ(edited.oldName), &form);
  old->setObjectName(FormControlName(1235));
  grid->addWidget(old, 0, 1);
  QLineEdit* name = form.Edit(grid, 1081, "New Label Name", "");
  form.Buttons(kIdOk, "Rename Event Label");
  form.onAccept = [&] {
    edited.newName = FormText(name);
    return true;
  };
  return FinishForm(form, values, edited);
}

// ---- 396: global normalised signal mean ----

bool EditGlobalMean(GlobalMeanDialogValues& values, QWidget* parent) {
  CommandForm form(396, "Create a Global Normalized Signal Mean of a signal between events", parent);
  GlobalMeanDialogValues edited = values;
  // The rows of signals are managed by this editor, which is built on the copy and not on the
  // caller's values. onAccept therefore reads just the result fields and no rows.
  kw::datamanagement::GlobalMeanDialogEditor editor(edited, g_pDataTable);

  QGridLayout* result = form.Group("Resulting P2D Signal Name (Stored in the Global Workspace)");
  QLineEdit* name = form.Edit(result, 2069, "P2D Result Signal Name", edited.resultName);
  QLineEdit* folder = form.Edit(result, 1036, "P2D Result Signal Folder", edited.resultFolder);
  QLineEdit* points = form.Edit(result, 1746, "Frames to Normalize to", std::to_string(edited.points));
  // Fewer than 3 points are refused: a typed 2 keeps the form open, 3 is taken.
  form.NumberField(points, WholeWithin(3, 99999));
  QCheckBox* deviation = form.Check(result, 2071, "Create Standard Deviation", edited.standardDeviation);
  QCheckBox* perFile = form.Check(result, 2072, "Also Generate a Mean For Each File", edited.perFile);

  form.body->addWidget(new QLabel("Signal and Events to generate a mean across trials (All signals wil be averaged "
                                  "into a one mean signal and one standard deviation)",
                                  &form));
  auto* list = new QTreeWidget(&form);
  list->setObjectName(FormControlName(1486));
  list->setRootIsDecorated(false);
  list->setHeaderLabels({"Signal Type", "Signal Folder", "Signal Name", "Comp", "Sequence", "Exclude"});
  // One width for each of the six header labels above. The loop bound is fixed, so a new column
  // needs a label, a width and a larger bound.
  const int widths[] = {140, 140, 160, 40, 100, 80};
  for (int i = 0; i < 6; ++i) list->setColumnWidth(i, widths[i]);
  form.body->addWidget(list);
  auto refresh = [&] {
    // The table is rebuilt from the editor, so its row i is the editor's row i and the index of an
    // item can be passed to the editor. Clearing also drops the current item.
    list->clear();
    for (size_t i = 0; i < editor.RowCount(); ++i) {
      QStringList texts;
      for (const std::string& text : editor.RowTexts(i)) texts << ToQ(text);
      list->addTopLevelItem(new QTreeWidgetItem(texts));
    }
  };
  QGridLayout* buttons = form.Group("");
  QPushButton* add = form.Button(buttons, 1306, "Add a New Signal", 0, 0);
  QPushButton* modify = form.Button(buttons, 1033, "Modify Selected", 0, 1);
  QPushButton* remove = form.Button(buttons, 1194, "Delete Selected", 0, 2);
  QGridLayout* properties = form.Group("Signal Properties");
  // A local declared after form is destroyed before it, so the form does not delete it as a child.
  SignalCascadeBoxes boxes(editor.picker, properties, &form);
  boxes.Show();
  auto* events = new EventListsGroup(editor.eventLists, "", 1410, &form);
  form.body->addWidget(events);
  // Gives the index of the current row, or -1 when no row is current. The callbacks below pass it
  // to the editor as it is.
  auto row = [list] { return list->currentItem() ? list->indexOfTopLevelItem(list->currentItem()) : -1; };
  QObject::connect(add, &QPushButton::clicked, &form, [&] {
    // The table is rebuilt only when the editor reports that a row was added.
    if (editor.Add()) refresh();
  });
  QObject::connect(modify, &QPushButton::clicked, &form, [&, row] {
    // Kept in a variable because refresh() clears the table and with it the current item.
    const int marked = row();
    const std::string refusal = editor.Modify(marked);
    if (!refusal.empty()) {
      form.Refuse(refusal);
      return;
    }
    refresh();
    // Marks the same row again, so that a further Modify acts on it. The index is checked against
    // the new row count: with three rows, 0 to 2 are valid and -1 is skipped.
    if (marked >= 0 && marked < list->topLevelItemCount()) list->setCurrentItem(list->topLevelItem(marked));
  });
  QObject::connect(remove, &QPushButton::clicked, &form, [&, row] {
    editor.Delete(row());
    refresh();
  });
  QObject::connect(list, &QTreeWidget::itemClicked, &form, [&, row] {
    // The editor loads the row first; the boxes and lists are then redrawn from the editor. In the
    // other order they would still show the row clicked before.
    editor.Show(row());
    boxes.Show();
    events->Refresh();
  });
  // Shows the rows the command already has, before the form opens.
  refresh();

  form.Buttons(kIdOk, "OK");
  form.onAccept = [&] {
    edited.points = form.WholeOf(points);
    edited.resultFolder = FormText(folder);
    edited.resultName = FormText(name);
    edited.standardDeviation = deviation->isChecked();
    edited.perFile = perFile->isChecked();
    return true;
  };
  return FinishForm(form, values, edited);
}

// Ties each type of values to its form, so that a command reaches its dialog through the pipeline
// without knowing this code. The forms get a null parent here. The pattern dialogs are installed
// by the same call, so one call sets up both groups.
void InstallEventCommandDialogs() {
  using kw::pipeline::SetCommandDialog;
  SetCommandDialog<EventCommandDialogValues>([](EventCommandDialogValues& v) { return EditEventCommand(v, nullptr); });
  SetCommandDialog<CopyEventDialogValues>([](CopyEventDialogValues& v) { return EditCopyEventLabel(v, nullptr); });
  SetCommandDialog<ExplicitEventDialogValues>(
      [](ExplicitEventDialogValues& v) { return EditExplicitEvent(v, nullptr); });
  SetCommandDialog<OnsetDialogValues>([](OnsetDialogValues& v) { return EditOnset(v, nullptr); });
  SetCommandDialog<ThresholdPickerDialogValues>(
      [](ThresholdPickerDialogValues& v) { return EditThresholdPicker(v, nullptr); });
  SetCommandDialog<GaitLabelsDialogValues>([](GaitLabelsDialogValues& v) { return EditGaitLabels(v, nullptr); });
  SetCommandDialog<RenameEventValues>([](RenameEventValues& v) { return EditRenameEvent(v, nullptr); });
  SetCommandDialog<GlobalMeanDialogValues>([](GlobalMeanDialogValues& v) { return EditGlobalMean(v, nullptr); });
  InstallPatternDialogs();
}

}  // namespace kw::dialogs

/*
 * Keeps an editable list of the events of the selected file, beside the values of one chosen
 * signal, and applies each edit to the event labels at once. Refresh copies the label times into
 * entries, and displayOrder holds indices into entries in the order shown; edits change the label
 * and the entry together. An entry's listedTime keeps the state at the last refresh and its time
 * the present one, and the difference between them drives both ways out. CommitChanges only writes
 * history steps for it, while UndoChanges puts the labels back. Both end in a Refresh, which
 * itself first asks about pending changes.
 */
#include "commands/event_management/all_events_editor.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "commands/event_creation/event_between.h"
#include "commands/event_creation/event_command_support.h"
#include "commands/event_management/create_event_editor.h"
#include "commands/event_management/event_views.h"
#include "core/message_boxes.h"
#include "core/number_text.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "numerics/interpolation.h"
#include "pipeline/command_dialogs.h"
#include "workspace/file_list.h"

namespace kw::events {

namespace {

// In an entry's time this means the event was deleted; in listedTime it means the event was added
// since the last refresh. Real times are expected not to be negative.
constexpr float kDeleted = -1.0f;

// time × rate + 1 held in single precision, rounded half away from zero.
int64_t FrameOfTime(float time, float rate) {
  const float f = time * rate + 1.0f;
  return static_cast<int64_t>(f < 0.0f ? f - 0.5f : f + 0.5f);
}

bool IsOfferedType(SignalType type) {
  switch (type) {
    case SignalTypes::TARGET: case SignalTypes::ANALOG: case SignalTypes::FORCE: case SignalTypes::COFP:
    case SignalTypes::FREEMOMENT: case SignalTypes::LINK_MODEL_BASED: case SignalTypes::IAA:
    case SignalTypes::DERIVED: case SignalTypes::ROTATION: case SignalTypes::EMG: case SignalTypes::PRESSURE:
      return true;
    default:
      return false;
  }
}

bool ShowsThreeValues(const CRow& signal) {
  switch (signal.type) {
    case SignalTypes::TARGET: case SignalTypes::FORCE: case SignalTypes::COFP: case SignalTypes::FREEMOMENT:
    case SignalTypes::LINK_MODEL_BASED: case SignalTypes::IAA: case SignalTypes::ROTATION:
      return true;
    default:
      // Other types show three columns only for these two component counts; the rest show the
      // first value alone.
      return signal.componentsUsed == 3 || signal.componentsUsed == 17;
  }
}

std::string ValueText(const CRow& signal, int64_t index) {
  // An index outside the samples and a stored kNoData both print as No Data, in the same width of
  // seven as a number, so that the columns stay aligned.
  const bool inside = index >= 0 && static_cast<size_t>(index) < signal.samples.size();
  const float value = inside ? signal.samples[static_cast<size_t>(index)] : kNoData;
  return value == kNoData ? FormatStdString("%7s", "No Data") : FormatStdString("%7.3f", static_cast<double>(value));
}

bool AskYesNo(const std::string& question) {
  return ShowMessageBox(question, nullptr, 0, kw::platform::MB_YESNO | kw::platform::MB_ICONEXCLAMATION) ==
         kw::platform::IDYES;
}

CProcessingStep HistoryStep(const char* name, const std::string& text) {
  CProcessingStep step;
  step.name = name;
  step.scriptText = text;
  return step;
}

}  // namespace

int32_t FindEventIndexAtFrame(const CRow& label, float time, float rate) {
  if (label.type != SignalTypes::EVENT_LABEL) return kNoDataInt;
  const int64_t target = FrameOfTime(time, rate);
  const int32_t frames = label.GetFrameCount();
  for (int32_t i = 1; i <= frames; ++i) {
    const float v = label.GetValue(i, 0);
    if (FrameOfTime(v, rate) == target) return i - 1;
  }
  return -1;
}

int32_t ListedEventFrame(float time, float rate) {
  // Adding 1.5 and truncating rounds to the nearest 1-based frame: 0.25 s at rate 100 gives 26.5,
  // so frame 26. The range test comes before the cast because converting a double that an int
  // cannot hold is undefined; NaN fails it too and gives 0.
  const double frame = static_cast<double>(time) * static_cast<double>(rate) + 1.5;
  return std::fabs(frame) < 2147483647.0 ? static_cast<int32_t>(frame) : 0;
}

// ---- the table ----

bool AllEventsEditor::AnyEventLabels() {
  if (g_pDataTable == nullptr) return false;
  for (const auto& entry : g_pDataTable->FileEntries) {
    // Labels of the GLOBAL entry do not count, as they belong to no single motion file.
    if (entry->FileName == "GLOBAL") continue;
    const DataTableFileEntry::RowList* slot = entry->Slot(SignalTypes::EVENT_LABEL);
    if (slot != nullptr && !slot->empty()) return true;
  }
  return false;
}

CRow* AllEventsEditor::EntryLabel(size_t entry) const {
  // The row is looked up by name on each use and not kept in the entry, because deleting a label's
  // last event removes the row. Callers must expect null.
  return g_pDataTable != nullptr ? FindEventLabel(fileName, entries[entry].name) : nullptr;
}

float AllEventsEditor::FileRate() const {
  const ZIdCapDataFile* file = FindMotionFile(fileName);
  const float rate = file != nullptr ? file->StoredPointRate() : 0.0f;
  // The fallback of 1 keeps the divisions by the rate in StepEvent and AddCopiedEntry defined when
  // there is no file or its rate is 0.
  return rate != 0.0f ? rate : 1.0f;
}

void AllEventsEditor::PromptSaveChanges() {
  if (!pendingChanges) return;
  if (AskYesNo(kSaveEventChangesQuestion))
    CommitChanges();
  else
    UndoChanges();
}

void AllEventsEditor::Refresh() {
  // Must come before fileName changes: commit and undo find the labels through it, and the entries
  // still belong to the old file.
  PromptSaveChanges();
  fileName = g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->GetSelectionText() : std::string();
  entries.clear();
  displayOrder.clear();
  offered_.clear();
  chooserLines_ = {"Select a signal"};
  chooserSelection_ = 0;
  signalShown_ = false;
  const bool selectedSignalFound = g_pDataTable != nullptr && selectedSignalType != 0 &&
                                   g_pDataTable->FindSignal(fileName, selectedSignalName, selectedSignalType,
                                                            selectedSignalProcessed, "") != nullptr;
  int32_t entryIndex = 0;
  if (g_pDataTable != nullptr && g_pDataTable->FindFileEntry(fileName, entryIndex)) {
    for (SignalType type = 1; type <= SignalTypes::LAST_SLOT; ++type) {
      for (int32_t i = 0;; ++i) {
        CRow* row = g_pDataTable->GetSignalAt(entryIndex, type, i);
        if (row == nullptr) break;
        if (type == SignalTypes::EVENT_LABEL) {
          AddLabelEntries(*row);
        } else if (IsOfferedType(type)) {
          offered_.push_back({type, row->signalName, row->processed});
          chooserLines_.push_back(FormatStdString("%10s : %s, %s", SignalTypeName(type).c_str(),
                                                  row->signalName.c_str(), row->processed ? "Processed" : "Original "));
          if (selectedSignalFound && row->signalName == selectedSignalName && type == selectedSignalType &&
              row->processed == selectedSignalProcessed)
            chooserSelection_ = static_cast<int32_t>(chooserLines_.size()) - 1;
        }
      }
    }
  }
  // If this file lacks the chosen signal, the line stays 0 and no values are shown, but the choice
  // itself is kept and takes effect again on a file that has it.
  signalShown_ = chooserSelection_ != 0;
  selectedLine = displayOrder.empty() ? -1 : 0;
  EventViews().RedrawGraphView();
}

void AllEventsEditor::AddLabelEntries(const CRow& label) {
  const float rate = FileRate();
  for (float t : EventTimes(label)) {
    size_t pos = 0;
    for (size_t k = 0; k < displayOrder.size(); ++k) {
      const AllEventsEntry& other = entries[displayOrder[k]];
      if (other.time == kDeleted) continue;
      // The new line goes after the last one that does not sort behind it, so equal keys keep
      // their order of arrival: 0.5 into 0.2, 0.5, 0.9 lands at position 2. Sorted by name, the
      // events of one label stay in the order EventTimes gives.
      if (sortByTime ? other.time <= t : other.name <= label.signalName) pos = k + 1;
    }
    // Both times start equal and unmodified, which commit and undo read as nothing to do. Entries
    // are only appended, so the indices in displayOrder remain valid.
    entries.push_back({label.signalName, ListedEventFrame(t, rate), t, t, false, false});
    displayOrder.insert(displayOrder.begin() + static_cast<std::ptrdiff_t>(pos), entries.size() - 1);
  }
}

// Lists an event that the caller has already put into its label. An offset of 10 at rate 100 turns
// 0.5 s, frame 51, into 0.6 s, frame 61. The deleted mark in listedTime makes commit record it as
// new and undo remove it.
void AllEventsEditor::AddCopiedEntry(const std::string& name, float time, int32_t offset) {
  const float rate = FileRate();
  const int32_t frame = ListedEventFrame(time, rate) + offset;
  const float newTime = static_cast<float>(offset) / rate + time;
  size_t pos = 0;
  for (size_t k = 0; k < displayOrder.size(); ++k) {
    const AllEventsEntry& other = entries[displayOrder[k]];
    if (other.time == kDeleted) continue;
    // Sorted by name, the events of the same label are ordered by time, and one at an equal time
    // ends up behind the new line.
    const bool before = sortByTime ? other.time <= newTime
                                   : (other.name == name && other.time < newTime) || other.name < name;
    if (before) pos = k + 1;
  }
  entries.push_back({name, frame, newTime, kDeleted, true, false});
  displayOrder.insert(displayOrder.begin() + static_cast<std::ptrdiff_t>(pos), entries.size() - 1);
}

void AllEventsEditor::DeleteEntry(CRow& label, size_t entry) {
  AllEventsEntry& e = entries[entry];
  // Uses the entry's present time, so it has to run before that time is overwritten with the
  // deleted mark below.
  RemoveEventTime(label, e.time);
  // A label without events is not kept. After this the caller must not use the row again.
  if (label.samples.empty()) {
    labelDeleted = true;
    RemoveEventLabelRow(label);
  }
  // An event added since the last refresh and deleted again leaves nothing to record or undo.
  if (e.listedTime == kDeleted) e.forgotten = true;
  e.time = kDeleted;
  e.modified = true;
}

// Takes the line out of the view only; its entry stays in entries, where commit and undo still
// need it.
void AllEventsEditor::RemoveLine(size_t line) {
  displayOrder.erase(displayOrder.begin() + static_cast<std::ptrdiff_t>(line));
  EventViews().SetGraphPanesMarkedFrame(0);
  // A selection of -1 becomes a huge unsigned value in the cast, so it passes this test and simply
  // stays -1.
  if (static_cast<size_t>(selectedLine) >= displayOrder.size()) selectedLine = -1;
}

const CRow* AllEventsEditor::ShownSignal() const {
  if (!signalShown_ || g_pDataTable == nullptr) return nullptr;
  return g_pDataTable->FindSignal(fileName, selectedSignalName, selectedSignalType, selectedSignalProcessed, "");
}

std::string AllEventsEditor::FormatEntryLine(size_t entry) const { return FormatEntryLine(entry, ShownSignal()); }

std::string AllEventsEditor::FormatEntryLine(size_t entry, const CRow* signal) const {
  const AllEventsEntry& e = entries[entry];
  const char* mark = e.modified ? "*" : " ";
  if (signal == nullptr)
    return FormatStdString("%1s%16s\t%10d\t%8.3f", mark, e.name.c_str(), e.frame, static_cast<double>(e.time));
  const CRow& s = *signal;
  const int64_t n = s.componentsStored > 0 ? s.componentsStored : 1;
  // Index of the frame's first value: frame 51 of a signal storing three components starts at 150.
  // For a signal not at point rate it is scaled by the samples per frame, so one component at 10
  // samples per frame starts at 500.
  int64_t first = static_cast<int64_t>(e.frame - 1) * n;
  if (!s.IsPointRateSignal()) {
    const ZIdCapDataFile* file = FindMotionFile(fileName);
    const int64_t perFrame = file != nullptr ? file->AnalogSamplesPerFrame() : 1;
    first *= perFrame;
  }
  const bool three = ShowsThreeValues(s);
  const std::string x = ValueText(s, first);
  const std::string y = three ? ValueText(s, first + 1) : std::string();
  const std::string z = three ? ValueText(s, first + 2) : std::string();
  return FormatStdString("%1s%16s\t%10d\t%8.2f\t%7s\t%7s\t%7s", mark, e.name.c_str(), e.frame,
                         static_cast<double>(e.time), x.c_str(), y.c_str(), z.c_str());
}

std::vector<std::string> AllEventsEditor::Lines() const {
  std::vector<std::string> lines;
  // Looked up once for the whole list and passed on, which spares a table search per line.
  const CRow* signal = ShownSignal();
  for (size_t entry : displayOrder) lines.push_back(FormatEntryLine(entry, signal));
  return lines;
}

void AllEventsEditor::SelectLine(int32_t line) {
  // A line out of range leaves the selection as it was; only the redraw below still happens.
  if (line >= 0 && static_cast<size_t>(line) < displayOrder.size()) {
    selectedLine = line;
    const int32_t frame = entries[displayOrder[static_cast<size_t>(line)]].frame;
    EventViews().ShowAnimationFrame(frame);
    EventViews().SetGraphPanesMarkedFrame(frame);
  }
  EventViews().RedrawGraphView();
}

void AllEventsEditor::SelectSignal(int32_t chooserLine) {
  if (chooserLine <= 0 || static_cast<size_t>(chooserLine) > offered_.size()) {
    selectedSignalType = 0;
    selectedSignalName.clear();
  } else {
    // The choice is copied out of offered_ before Refresh, which clears that list and would leave
    // this reference dangling.
    const Offered& o = offered_[static_cast<size_t>(chooserLine) - 1];
    selectedSignalType = o.type;
    selectedSignalName = o.name;
    selectedSignalProcessed = o.processed;
  }
  Refresh();
}

void AllEventsEditor::SortByName() {
  // A new order is made by rebuilding the list, so sorting with pending changes first asks whether
  // to save them.
  sortByTime = false;
  Refresh();
}

void AllEventsEditor::SortByFrame() {
  sortByTime = true;
  Refresh();
}

// ---- commit and undo ----

void AllEventsEditor::CommitChanges() {
  // Cleared first, because the Refresh at the end would otherwise ask about the same changes again
  // and come back here.
  pendingChanges = false;
  for (size_t n = entries.size(); n-- > 0;) {
    const AllEventsEntry& e = entries[n];
    // Skips events added and deleted again, and those never touched.
    if (e.forgotten || (!e.modified && e.time == e.listedTime)) continue;
    CRow* label = EntryLabel(n);
    // If the label went with its last event, there is no row left to carry the history, and the
    // deletion is not recorded.
    if (label == nullptr) continue;
    // The pair of times selects the step: no listed time means added, no present time means
    // deleted, and two real times mean moved. The labels already hold the result, so only history
    // is written.
    if (e.listedTime == kDeleted) {
      label->history.push_back(HistoryStep(
          "Explicit", FormatStdString("Explicit\n/EVENT_NAME=%s\n! /FRAME=\n/TIME=%g\n;", e.name.c_str(),
                                      static_cast<double>(e.time))));
    } else if (e.time == kDeleted) {
      label->history.push_back(HistoryStep(
          "Delete_Event",
          FormatStdString("Delete_Event\n/EVENT_NAME=%s\n! /EVENT_SEQUENCE=\n! /EXCLUDE_EVENTS=\n/TIME=%g\n;",
                          e.name.c_str(), static_cast<double>(e.listedTime))));
    } else {
      label->history.push_back(HistoryStep(
          "Modify_Event",
          FormatStdString("Modify_Event\n/EVENT_NAME=%s\n! /OLD_FRAME=\n! /NEW_FRAME=\n/OLD_TIME=%g\n/NEW_TIME=%g\n;",
                          e.name.c_str(), static_cast<double>(e.listedTime), static_cast<double>(e.time))));
    }
  }
  Refresh();
  if (labelDeleted) EventViews().EventLabelsChanged();
}

void AllEventsEditor::UndoChanges() {
  pendingChanges = false;
  for (size_t n = entries.size(); n-- > 0;) {
    AllEventsEntry& e = entries[n];
    if (e.forgotten || (!e.modified && e.time == e.listedTime)) continue;
    if (CRow* label = EntryLabel(n)) {
      if (e.listedTime == kDeleted) {
        // For an added event, undoing is deleting, which may also remove the label that was made
        // for it.
        DeleteEntry(*label, n);
      } else if (e.time == kDeleted) {
        AddEventTime(*label, e.listedTime, 0);
      } else {
        RemoveEventTime(*label, e.time);
        // If the label does not take the listed time back, the moved time is restored, so that the
        // event is not lost altogether.
        if (AddEventTime(*label, e.listedTime, 0) < 1) AddEventTime(*label, e.time, 0);
      }
    } else if (e.listedTime != kDeleted) {
      // Its label was deleted with its last event: made again with the listed time.
      AddEventTimeToNamedLabel(fileName, e.name, e.listedTime, 0);
    }
    e.modified = false;
  }
  Refresh();
  EventViews().EventLabelsChanged();
}

void AllEventsEditor::Close() {
  PromptSaveChanges();
  signalShown_ = false;
  EventViews().SetGraphPanesMarkedFrame(0);
  EventViews().RedrawGraphView();
}

// ---- edits ----

void AllEventsEditor::DeleteLabel() {
  if (ValidLine()) {
    const size_t line = static_cast<size_t>(selectedLine);
    const size_t e = displayOrder[line];
    if (CRow* label = EntryLabel(e)) DeleteEntry(*label, e);
    pendingChanges = true;
    RemoveLine(line);
    selectedLine = line < displayOrder.size() ? static_cast<int32_t>(line) : -1;
  }
  EventViews().RedrawGraphView();
}

void AllEventsEditor::DeleteAllLabels() {
  pendingChanges = true;
  labelDeleted = true;
  // Runs backwards so that erasing a line does not shift those still to come. The label is found
  // anew each time, since the previous deletion may have removed its row.
  for (size_t line = displayOrder.size(); line-- > 0;) {
    const size_t e = displayOrder[line];
    if (CRow* label = EntryLabel(e)) DeleteEntry(*label, e);
    displayOrder.erase(displayOrder.begin() + static_cast<std::ptrdiff_t>(line));
  }
  selectedLine = -1;
  EventViews().SetGraphPanesMarkedFrame(0);
  EventViews().RedrawGraphView();
}

bool AllEventsEditor::StepEvent(int direction) {
  bool moved = false;
  if (ValidLine()) {
    const size_t e = displayOrder[static_cast<size_t>(selectedLine)];
    AllEventsEntry& entry = entries[e];
    const float rate = FileRate();
    const float old = entry.time;
    float next = direction < 0 ? old - 1.0f / rate : old + 1.0f / rate;
    bool allowed = true;
    if (direction < 0) {
      // A step past the start stops at 0, unless the event is already on frame 1. At rate 100 an
      // event at 0.006 s, frame 2, goes to 0 and frame 1, while one at 0.004 s stays put.
      if (next < 0.0f) {
        if (entry.frame == 1) allowed = false;
        next = 0.0f;
      }
    } else {
      const ZIdCapDataFile* file = FindMotionFile(fileName);
      // A forward step must end before the time of the last point frame. Without a motion file the
      // limit is 0, which refuses forward steps.
      const float last = file != nullptr ? static_cast<float>(file->PointFrames() - 1) / rate : 0.0f;
      allowed = next < last;
    }
    CRow* label = allowed ? EntryLabel(e) : nullptr;
    // The entry changes only after the label has accepted the move, so a refused step leaves list
    // and label in agreement.
    if (label != nullptr && MoveEventTime(*label, old, next) == 1) {
      entry.frame += direction < 0 ? -1 : 1;
      entry.time = next;
      entry.modified = true;
      pendingChanges = true;
      EventViews().ShowAnimationFrame(entry.frame);
      EventViews().SetGraphPanesMarkedFrame(entry.frame);
      moved = true;
    }
  }
  EventViews().RedrawGraphView();
  return moved;
}

void AllEventsEditor::CopyLabel() {
  if (!ValidLine()) return;
  // A copy and not a reference, because AddCopiedEntry can reallocate entries.
  const AllEventsEntry entry = entries[displayOrder[static_cast<size_t>(selectedLine)]];
  CopyEventDialogValues values;
  values.windowTitle = "Copy Event Label";
  values.eventName = entry.name;
  values.frameOffset = "0";
  values.fillEventsFromWorkspace = false;
  values.showSequenceControls = false;
  if (!kw::pipeline::RunCommandDialog(values)) return;
  const std::string& newName = values.newEventName;
  std::string offsetText = values.frameOffset;
  TrimLeftWhitespace(offsetText);
  TrimRightWhitespace(offsetText);
  int32_t offset = 0;
  if (!offsetText.empty()) {
    // The whole text is the number, and its rounded value a frame offset an int holds.
    const std::optional<double> value = kw::core::TypedNumber(offsetText, kw::core::NumberPrecision::kDouble);
    const double rounded = value ? std::round(*value) : 0.0;
    // Written as a negated comparison so that NaN is refused as well. A blank offset never gets
    // here and counts as 0, while 2.5 rounds to 3.
    if (!value || !(std::fabs(rounded) <= static_cast<double>(INT32_MAX))) {
      ShowMessageBox("Enter a valid frame offset!", nullptr, 0, kw::platform::MB_OK);
      return;
    }
    offset = static_cast<int32_t>(rounded);
  }
  // The same name without an offset would put the event on top of itself.
  if (newName.empty() || (newName == entry.name && offset == 0)) return;
  if (const std::string refusal = GlobalEventNameRefusal(fileName, newName); !refusal.empty()) {
    ShowMessageBox("Error! " + refusal + "; nothing was copied.", nullptr, 0,
                   kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
    return;
  }
  if (!AskYesNo(FormatStdString("Are you sure you want to copy event %s at frame %d to event %s frame %d?\n\n"
                                "NOTE: Copying an event is instantly committed.",
                                entry.name.c_str(), entry.frame, newName.c_str(), entry.frame + offset)))
    return;
  // The label is made only for a time it takes.
  if (AddEventTimeToNamedLabel(fileName, newName, entry.time, offset) == 1)
    AddCopiedEntry(newName, entry.time, offset);
  // The commit takes all pending edits with it, not only the copy, and rebuilds the list.
  pendingChanges = true;
  CommitChanges();
  EventViews().EventLabelsChanged();
  EventViews().RedrawGraphView();
}

void AllEventsEditor::RenameLabel() {
  if (!ValidLine()) return;
  const size_t line = static_cast<size_t>(selectedLine);
  const size_t e = displayOrder[line];
  const AllEventsEntry entry = entries[e];
  std::string newName;
  if (!AskRenameEvent(entry.name, newName)) return;
  if (newName.empty() || newName == entry.name) return;
  if (const std::string refusal = GlobalEventNameRefusal(fileName, newName); !refusal.empty()) {
    ShowMessageBox("Error! " + refusal + "; " + entry.name + " keeps its event.", nullptr, 0,
                   kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
    return;
  }
  if (!AskYesNo(FormatStdString("Are you sure you want to rename event %s at frame %d to event %s?",
                                entry.name.c_str(), entry.frame, newName.c_str())))
    return;
  // The event is added under the new name before the old one is deleted, so if the new label
  // refuses the time, the old event survives. Unlike a copy, a rename stays pending: commit
  // records an addition and a deletion, and undo reverses both.
  if (AddEventTimeToNamedLabel(fileName, newName, entry.time, 0) == 1) {
    const size_t before = displayOrder.size();
    AddCopiedEntry(newName, entry.time, 0);
    // The new entry went in before the renamed one, or after it.
    size_t position = line;
    if (displayOrder.size() > before && displayOrder[line] != e) position = line + 1;
    if (CRow* label = EntryLabel(e)) DeleteEntry(*label, e);
    pendingChanges = true;
    RemoveLine(position);
    selectedLine = position < displayOrder.size() ? static_cast<int32_t>(position) : -1;
    EventViews().EventLabelsChanged();
  }
  EventViews().RedrawGraphView();
}

}  // namespace kw::events

/*
 * Holds the state and rules of the two assignment windows without any widgets. An editor is built
 * from a set of values, Open turns them into texts, entries and selections, the actions change
 * that state, and Accept writes it back into values. Open has to come first, since it fills the
 * lists that the actions index. Segments, events and signals are read from the active file's model
 * and the global data table. Indexes from a window are range-checked before use, and names in the
 * combo boxes are matched without regard to case.
 */
#include "dialogs/segment_assignment_editors.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <tuple>

#include "commands/force/force_command_support.h"
#include "core/message_boxes.h"
#include "core/number_text.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "force/segment_force_assignment.h"
#include "workspace/file_list.h"
#include "workspace/workspace_model.h"

namespace kw::dialogs {

namespace {

ZIdCapDataFile* ActiveFile() { return g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->GetActiveFile() : nullptr; }

// The display names of the model's segments from the second on, kinematic-only ones left out when
// asked.
std::vector<std::string> OfferedSegments(const IWorkspaceLinkModel& model, bool skipKinematicOnly) {
  // The loop starts at 1, so a position in the result is not a model index: position 0 is segment
  // 1, and each segment left out shifts the rest further. Callers therefore identify a segment by
  // its name.
  std::vector<std::string> names;
  for (int32_t i = 1; i < model.SegmentCount(); ++i) {
    if (skipKinematicOnly && model.IsSegmentKinematicOnly(i)) continue;
    names.push_back(kw::force::SegmentDisplayName(model.GetSegmentName(i)));
  }
  return names;
}

bool ContainsNoCase(const std::vector<std::string>& entries, const std::string& text) {
  return std::any_of(entries.begin(), entries.end(), [&](const std::string& e) { return CompareNoCase(e, text) == 0; });
}

}  // namespace

// The first match wins and its own spelling becomes the text, so "rfoot" shows as "RFoot" if the
// entry is written that way. Without a match the text is emptied; a caller that wants to keep an
// unlisted name must set text afterwards.
void ComboState::SelectText(const std::string& wanted) {
  selected = -1;
  if (!wanted.empty())
    for (size_t i = 0; i < entries.size(); ++i)
      if (CompareNoCase(entries[i], wanted) == 0) {
        selected = static_cast<int>(i);
        break;
      }
  text = selected >= 0 ? entries[static_cast<size_t>(selected)] : std::string();
}

// An index outside the entries, such as -1, clears both the selection and the text.
void ComboState::Select(int index) {
  selected = index >= 0 && static_cast<size_t>(index) < entries.size() ? index : -1;
  text = selected >= 0 ? entries[static_cast<size_t>(selected)] : std::string();
}

void ComboState::Clear() {
  entries.clear();
  selected = -1;
  text.clear();
}

// entries must already be in this case-insensitive order, as upper_bound is a binary search.
// Duplicates are kept, and an equal name goes after those present: "lhs" put into LHS, RHS gives
// LHS, lhs, RHS.
void InsertSorted(std::vector<std::string>& entries, const std::string& text) {
  const auto at = std::upper_bound(entries.begin(), entries.end(), text,
                                   [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
  entries.insert(at, text);
}

// ---------------------------------------------------------------------------------------------
// 322

OneAssignmentValues OneAssignmentValuesOf(const CSegmentForceAssignment& e, const IWorkspaceLinkModel& model,
                                          int frameCount, bool useProcessed) {
  OneAssignmentValues v;
  auto display = [&model](int32_t index) {
    return index < 0 ? std::string() : kw::force::SegmentDisplayName(model.GetSegmentName(index));
  };
  v.segment = display(e.segmentIndex);
  // True for an entry that has lost its segment but still knows the original one, for example
  // segmentIndex -1 with originalSegmentIndex 3. An entry that is assigned and unmodified gets
  // neither this flag nor an originalSegment text.
  v.restoreAvailable = e.segmentIndex == -1 && e.originalSegmentIndex >= 0;
  if (e.modifiedFlag || e.segmentIndex == -1) v.originalSegment = display(e.originalSegmentIndex);
  v.startFrame = e.firstFrame;
  v.endFrame = e.lastFrame;
  v.originalStartFrame = FormatStdString("%d", e.originalFirstFrame);
  v.originalEndFrame = FormatStdString("%d", e.originalLastFrame);
  v.frameCountText = FormatStdString("Number of Frames in File = %d", frameCount);
  // Structure 1 with platform 2 gives "FS1_2"; with structure number 0 the same platform gives
  // "FP2". The width of 1 is a minimum, so platform 12 is written in full.
  const std::string item = e.structureNumber > 0 ? FormatStdString("FS%1d_%1d", e.structureNumber, e.platformNumber)
                                                 : FormatStdString("FP%1d", e.platformNumber);
  v.itemDescription = item + (useProcessed ? " \tif it exists, use PROCESSED signal." : " \tuse ORIGINAL signal.");
  v.modified = e.modifiedFlag;
  return v;
}

OneAssignmentEditor::OneAssignmentEditor(OneAssignmentValues v) : values(std::move(v)) {}

// Returns false, with the fields not filled, when there is no active file or the file has no
// model. Kinematic-only segments are offered here, unlike in CustomAssignmentEditor::Open.
bool OneAssignmentEditor::Open() {
  ZIdCapDataFile* file = ActiveFile();
  const IWorkspaceLinkModel* model = file != nullptr ? kw::force::ModelOfFile(*file) : nullptr;
  if (model == nullptr) return false;
  segment.entries = OfferedSegments(*model, false);
  frameCount = file->PointFrames();
  segment.SelectText(kw::force::SegmentDisplayName(values.segment));
  startText = FormatStdString("%d", values.startFrame);
  endText = FormatStdString("%d", values.endFrame);
  restoreShown = values.modified || values.restoreAvailable;
  return true;
}

// Sets only the editable fields; the segment and frames in values follow when Accept runs, so
// canceling still drops the restore.
void OneAssignmentEditor::RestoreOriginal() {
  segment.SelectText(values.originalSegment);
  startText = values.originalStartFrame;
  endText = values.originalEndFrame;
  values.restoreAvailable = false;
}

// Clears values at once as well as the fields. No segment with both frames 0 is the same result
// that Accept gives for an empty segment box.
void OneAssignmentEditor::ResetAutoAssignment() {
  values.segment.clear();
  values.startFrame = values.endFrame = 0;
  segment.Select(-1);
  startText.clear();
  endText.clear();
}

std::string OneAssignmentEditor::Accept() {
  // An empty segment box means no assignment, so the frame texts are not even checked.
  if (segment.text.empty()) {
    values.segment.clear();
    values.startFrame = values.endFrame = 0;
    return {};
  }
  // The frames are whole numbers (the end may be EOF); any other text changes nothing.
  const std::string endTrimmed = TrimmedBlanks(endText);
  const bool endOfFile = CompareNoCase(endTrimmed, "EOF") == 0;
  // Both numbers are parsed into locals before values is touched, so a bad end frame cannot leave
  // a new start frame behind. EOF is parsed as 0 here and replaced by the file's frame count
  // below.
  int start = 0, end = 0;
  for (const auto& [name, text, value] : {std::tuple{"Start Frame", TrimmedBlanks(startText), &start},
                                          std::tuple{"End Frame", endOfFile ? std::string("0") : endTrimmed, &end}}) {
    const std::optional<int32_t> number = kw::core::TypedWholeNumber(text);
    if (!number)
      return std::string(name) + " holds \"" + text + "\", which is not a whole frame number; nothing was changed.";
    *value = *number;
  }
  values.segment = segment.text;
  // The start is brought into 1 to the frame count, the end is cut to the frame count, and then
  // the end is raised to the start if it lies before it. In a file of 200 frames, 250 to EOF
  // becomes 200 to 200, and 50 to 20 becomes 50 to 50. The raise comes last because the cut could
  // put the end below the start.
  values.startFrame = std::max(start, 1);
  values.endFrame = end;
  if (const ZIdCapDataFile* file = ActiveFile()) {
    const int frames = file->PointFrames();
    values.startFrame = std::min(values.startFrame, std::max(frames, 1));
    if (endOfFile || values.endFrame > frames) values.endFrame = frames;
  }
  values.endFrame = std::max(values.endFrame, values.startFrame);
  return {};
}

// ---------------------------------------------------------------------------------------------
// 325

CustomAssignmentEditor::CustomAssignmentEditor(SegmentForceDialogValues v) : values(std::move(v)) {}

void CustomAssignmentEditor::Open() {
  const bool addMode = !values.removeMode;
  caption = addMode ? "Add/Modify Segment Assignment to Force" : "Remove Segment Assignment to Force";
  autoBoxShown = addMode;
  ZIdCapDataFile* file = ActiveFile();
  if (file != nullptr) {
    // Event names are gathered from all entries of the data table, not just the active file's.
    // This comparison is case-sensitive, so LHS and lhs are both kept.
    definedEvents.clear();
    if (g_pDataTable != nullptr)
      for (const auto& entry : g_pDataTable->FileEntries)
        if (const auto* rows = entry->Slot(SignalTypes::EVENT_LABEL))
          for (const auto& row : *rows)
            if (std::find(definedEvents.begin(), definedEvents.end(), row->signalName) == definedEvents.end())
              definedEvents.push_back(row->signalName);
    if (const IWorkspaceLinkModel* model = kw::force::ModelOfFile(*file))
      segment.entries = OfferedSegments(*model, true);
    for (int p = 0; p < 3; ++p) RefreshPicker(p);
  } else {
    for (int p = 0; p < 3; ++p)
      for (int b = 0; b < 3; ++b) pickers[static_cast<size_t>(p)][static_cast<size_t>(b)].text = Member(p, b);
  }
  autoChecked = false;
  manualEnabled = true;
  // Automatic mode starts checked when the values ask for it, or when segment, frames and event
  // sequence are all blank. In remove mode it stays off, as its box is not shown.
  if (addMode && (values.autoAssign || (values.segment.empty() && values.startFrame.empty() &&
                                        values.endFrame.empty() && values.eventSequence.empty()))) {
    autoChecked = true;
    segment.Select(-1);
    manualEnabled = false;
  }
  const std::string display = kw::force::SegmentDisplayName(values.segment);
  segment.SelectText(display);
  // SelectText empties the text of a name it cannot find; putting it back keeps a segment that the
  // active model does not offer.
  if (segment.selected < 0) segment.text = display;
  startText = values.startFrame;
  endText = values.endFrame;
  defined = {};
  for (const std::string& name : definedEvents) InsertSorted(defined.entries, name);
  // The sequence keeps its given order and any repeats, since its order has meaning; the defined
  // and excluded lists are sorted for display.
  sequence = {values.eventSequence, -1};
  excluded = {};
  for (const std::string& name : values.excludeEvents) InsertSorted(excluded.entries, name);
}

// Rebuilds one picker from the top down: the type decides the folders, and type and folder decide
// the names. Member(p, b) holds the wanted text for each box and is corrected to what the file
// offers. Without an entry for the file, or without rows for the type, the folder and name boxes
// stay empty.
void CustomAssignmentEditor::RefreshPicker(int p) {
  ZIdCapDataFile* file = ActiveFile();
  if (file == nullptr) return;
  auto& boxes = pickers[static_cast<size_t>(p)];
  for (ComboState& box : boxes) box.Clear();
  int32_t entryIndex = -1;
  const DataTableFileEntry* entry = nullptr;
  if (g_pDataTable != nullptr && g_pDataTable->FindFileEntry(file->GetFileName(), entryIndex))
    entry = g_pDataTable->FileEntries[static_cast<size_t>(entryIndex)].get();
  const DataTableFileEntry::RowList* chosen = nullptr;
  std::string chosenName;
  if (entry != nullptr)
    for (SignalType id = SignalTypes::FIRST_SLOT; id <= SignalTypes::LAST_SLOT; ++id) {
      const std::string name = SignalTypeName(id);
      if (name.empty()) continue;
      boxes[0].entries.push_back(name);
      if (chosen == nullptr && CompareNoCase(name, Member(p, 0)) == 0) {
        chosen = entry->Slot(id);
        chosenName = name;
      }
    }
  Member(p, 0) = chosenName;
  boxes[0].SelectText(chosenName);
  if (chosen == nullptr) return;
  auto folderOf = [](const CRow& row) { return FolderNameFromFlag(row.processed, row.folder); };
  for (const auto& row : *chosen) {
    const std::string folder = folderOf(*row);
    // With no folder wanted yet, the first row's folder is taken, so the name list below has
    // something to filter by.
    if (Member(p, 1).empty()) Member(p, 1) = folder;
    if (!ContainsNoCase(boxes[1].entries, folder)) boxes[1].entries.push_back(folder);
  }
  boxes[1].SelectText(Member(p, 1));
  // A single folder leaves no choice, so it replaces even a different stored one: with RAW stored
  // and all rows in ORIGINAL, ORIGINAL is selected. The single-name case below works alike.
  if (boxes[0].selected >= 0 && boxes[1].entries.size() == 1) {
    boxes[1].Select(0);
    Member(p, 1) = boxes[1].text;
  }
  for (const auto& row : *chosen)
    if (CompareNoCase(folderOf(*row), Member(p, 1)) == 0) boxes[2].entries.push_back(row->signalName);
  boxes[2].SelectText(Member(p, 2));
  if (boxes[1].selected >= 0 && boxes[2].entries.size() == 1) {
    boxes[2].Select(0);
    Member(p, 2) = boxes[2].text;
  }
}

void CustomAssignmentEditor::SelectSignal(int p, int box, int index) {
  if (p < 0 || p > 2 || box < 0 || box > 2) return;
  ComboState& combo = pickers[static_cast<size_t>(p)][static_cast<size_t>(box)];
  if (index < 0 || static_cast<size_t>(index) >= combo.entries.size()) return;
  const std::string text = combo.entries[static_cast<size_t>(index)];
  Member(p, box) = text;
  // The later boxes depend on this one, so their old texts are dropped before the rebuild. A new
  // type thus takes its first row's folder, and a name only if that folder holds just one.
  for (int later = box + 1; later < 3; ++later) Member(p, later).clear();
  RefreshPicker(p);
}

// Turning it on overwrites the segment and both frames; turning it off only enables the fields
// again and does not bring the earlier entries back.
void CustomAssignmentEditor::SetAutomatic(bool on) {
  autoChecked = on;
  if (on) {
    segment.Select(-1);
    startText = endText = "0";
  }
  manualEnabled = !on;
}

// There is no test for duplicates, so an event can occur more than once in a sequence.
void CustomAssignmentEditor::AppendToSequence() {
  if (defined.selected < 0 || static_cast<size_t>(defined.selected) >= defined.entries.size()) return;
  sequence.entries.push_back(defined.entries[static_cast<size_t>(defined.selected)]);
}

void CustomAssignmentEditor::RemoveFromSequence() {
  if (sequence.selected < 0 || static_cast<size_t>(sequence.selected) >= sequence.entries.size()) return;
  sequence.entries.erase(sequence.entries.begin() + sequence.selected);
  // After the erase the old index would name the next entry or lie past the end, so the selection
  // is dropped.
  sequence.selected = -1;
}

void CustomAssignmentEditor::AddToExcluded() {
  if (defined.selected < 0 || static_cast<size_t>(defined.selected) >= defined.entries.size()) return;
  const std::string& name = defined.entries[static_cast<size_t>(defined.selected)];
  // An event in the sequence is refused with a message, because excluding it would contradict the
  // sequence; one that is already excluded is skipped silently.
  if (ContainsNoCase(sequence.entries, name)) {
    ShowMessageBox(kAlreadyInSequence, nullptr, 0, kw::platform::MB_OK);
    return;
  }
  if (!ContainsNoCase(excluded.entries, name)) InsertSorted(excluded.entries, name);
}

void CustomAssignmentEditor::RemoveFromExcluded() {
  if (excluded.selected < 0 || static_cast<size_t>(excluded.selected) >= excluded.entries.size()) return;
  excluded.entries.erase(excluded.entries.begin() + excluded.selected);
  excluded.selected = -1;
}

void CustomAssignmentEditor::MoveSequenceEntry(int delta) {
  const int k = sequence.selected;
  if (k < 0 || static_cast<size_t>(k) >= sequence.entries.size()) return;
  // Only the sign of delta counts, so a move is one place at most, and a move past either end does
  // nothing. In A, B, C with B selected and delta 1, erasing leaves A, C, inserting at 2 gives A,
  // C, B, and the selection follows to 2.
  const int to = delta > 0 ? k + 1 : (delta < 0 ? k - 1 : k);
  if (to < 0 || static_cast<size_t>(to) >= sequence.entries.size()) return;
  const std::string entry = sequence.entries[static_cast<size_t>(k)];
  sequence.entries.erase(sequence.entries.begin() + k);
  sequence.entries.insert(sequence.entries.begin() + to, entry);
  sequence.selected = to;
}

// Copies the state without checking it and cannot refuse; the frames stay text. The window checks
// them before this call and lets the edited command judge the values after it.
void CustomAssignmentEditor::Accept() {
  values.startFrame = startText;
  values.endFrame = endText;
  values.segment = kw::force::SegmentDisplayName(segment.text);
  values.eventSequence = sequence.entries;
  values.excludeEvents = excluded.entries;
  values.autoAssign = autoChecked;
  for (int p = 0; p < 3; ++p)
    for (int b = 0; b < 3; ++b) Member(p, b) = pickers[static_cast<size_t>(p)][static_cast<size_t>(b)].text;
}

}  // namespace kw::dialogs

/*
 * Edits the active file's own assignment list in place and rebuilds the text rows from it
 * afterwards. Row i stands for entry i of the list, so selected row numbers serve directly as list
 * indices. Open must run first: it fetches the file and model that the later edits test for null,
 * and takes the copy that Accept and Escape compare with and restore. Modify, Delete and
 * RemoveOverlaps do not recompute the file; Update and Commit do that.
 */
#include "dialogs/assignment_list_editor.h"

#include <algorithm>
#include <optional>

#include "commands/force/force_command_support.h"
#include "core/message_boxes.h"
#include "core/number_text.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "platform/user_interface.h"
#include "workspace/file_list.h"
#include "workspace/open_close.h"
#include "workspace/workspace_model.h"

namespace kw::dialogs {

// Fill writes the cells by number, so the order here must match it: 0 to 4 for each entry, 5 to 7
// for changed ones, 8 to 16 for custom ones.
const std::array<const char*, AssignmentListEditor::kColumnCount> AssignmentListEditor::kColumnTitles = {
    "Force Item",
    "Segment",
    "Start Frame",
    "End Frame",
    "Modified from Original",
    "Original Segment",
    "Original Start Frame",
    "Original End Frame",
    "Force Type - Custom",
    "Force Folder - Custom",
    "Force Name - Custom",
    "COP Type - Custom",
    "COP Folder - Custom",
    "COP Name - Custom",
    "Freemoment Type - Custom",
    "Freemoment Folder - Custom",
    "Freemoment Name - Custom",
};

namespace {

constexpr const char* kNotAssigned = "Not Assigned";

// Ids outside the slot range give an empty text and never reach the name lookup.
std::string TypeName(int32_t id) {
  return id >= SignalTypes::FIRST_SLOT && id <= SignalTypes::LAST_SLOT ? SignalTypeName(id) : std::string();
}

// A COP name is what makes an entry custom here; customFlag is a separate field that Delete
// consults.
bool IsCustom(const CSegmentForceAssignment& e) { return !e.copName.empty(); }

// Searches the message texts themselves, ignoring letter case. Each text is copied first, so the
// log keeps its own spelling.
bool ContainsErrorOrWarning(const CProcessingLog& log) {
  return std::any_of(log.entries.begin(), log.entries.end(), [](const CProcessingLogEntry& entry) {
    std::string upper = entry.text;
    MakeUpper(upper);
    return upper.find("ERROR") != std::string::npos || upper.find("WARNING") != std::string::npos;
  });
}

}  // namespace

// Binds the editor to the file that is active now; a later change of the active file does not
// affect it.
void AssignmentListEditor::Open() {
  file_ = g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->GetActiveFile() : nullptr;
  model_ = file_ != nullptr ? kw::force::ModelOfFile(*file_) : nullptr;
  rows.clear();
  columnsShown = false;
  if (model_ == nullptr) return;
  columnsShown = true;
  // Sorted before the copy is taken, because Changed compares the two lists position by position.
  file_->SortSegmentForceAssignments();
  snapshot_ = file_->m_SegmentForceAssignments;
  Fill();
  updateShown = removeOverlapsShown = false;
}

void AssignmentListEditor::Fill() {
  rows.clear();
  if (file_ == nullptr || model_ == nullptr) return;
  const int32_t count = model_->SegmentCount();
  // An index the model does not have (the model changed since) shows as not assigned.
  auto segmentText = [this, count](int32_t index, bool zeroIsNone) {
    // Index 0 is an ordinary segment in the current column but means none in the original column,
    // hence the flag. With 5 segments, -1 and 5 show as not assigned in both columns.
    if (index < 0 || index >= count || (zeroIsNone && index == 0)) return std::string(kNotAssigned);
    return kw::force::SegmentDisplayName(model_->GetSegmentName(index));
  };
  for (const CSegmentForceAssignment& e : file_->m_SegmentForceAssignments) {
    Row row;
    // Platform entries get a built name: structure 2 with platform 3 reads FS2_3, structure 0 with
    // platform 3 reads FP3.
    if (IsCustom(e))
      row[0] = e.copName;
    else
      row[0] = e.structureNumber > 0 ? FormatStdString("FS%1d_%1d", e.structureNumber, e.platformNumber)
                                     : FormatStdString("FP%1d", e.platformNumber);
    row[1] = segmentText(e.segmentIndex, false);
    row[2] = FormatStdString("%d", e.firstFrame);
    row[3] = FormatStdString("%d", e.lastFrame);
    // An unassigned entry counts as changed whatever its flag says, so its original columns are
    // filled too.
    const bool changed = e.modifiedFlag || e.segmentIndex == -1;
    row[4] = changed ? "Yes" : "No";
    if (changed) {
      row[5] = segmentText(e.originalSegmentIndex, true);
      row[6] = FormatStdString("%d", e.originalFirstFrame);
      row[7] = FormatStdString("%d", e.originalLastFrame);
    }
    if (IsCustom(e)) {
      row[8] = TypeName(e.forceType), row[9] = e.forceFolder, row[10] = e.forceName;
      row[11] = TypeName(e.copType), row[12] = e.copFolder, row[13] = e.copName;
      row[14] = TypeName(e.freeMomentType), row[15] = e.freeMomentFolder, row[16] = e.freeMomentName;
    }
    rows.push_back(row);
  }
}

void AssignmentListEditor::ShowIfWarned(const CProcessingLog& log) const {
  if (showResults && ContainsErrorOrWarning(log)) showResults(log);
}

void AssignmentListEditor::Add() {
  CProcessingLog log;
  SegmentForceDialogValues v;
  v.caption = "Add/Modify Segment Assignment to Force";
  v.autoAssign = true;
  v.signalTexts = {"FORCE", "PROCESSED", "", "COFP", "PROCESSED", "", "FREEMOMENT", "PROCESSED", ""};
  if (editCustom && editCustom(v)) {
    CCommandAddCustomForceAndCOP command;
    if (v.autoAssign) {
      command.SetValue("AUTO_ASSIGN", "TRUE");
      command.SetValue("SEGMENT_NAME", "");
      command.SetValue("START_FRAME", "");
      command.SetValue("END_FRAME", "");
    } else {
      command.SetValue("AUTO_ASSIGN", "FALSE");
      command.SetValue("SEGMENT_NAME", kw::force::SegmentCodeOf(v.segment));
      command.SetValue("START_FRAME", v.startFrame);
      command.SetValue("END_FRAME", v.endFrame);
      command.SetListValue("EVENT_SEQUENCE", v.eventSequence);
      command.SetListValue("EXCLUDE_EVENTS", v.excludeEvents);
    }
    // The nine texts go by position: type, folder and name of the force, then of the COP, then of
    // the free moment. Modify uses the same layout.
    for (size_t i = 0; i < 9; ++i) command.SetValue(kw::force::kSignalParameters[i], v.signalTexts[i]);
    command.RefreshScriptText();
    command.ExecuteWithinMemory(log, false);
    ShowIfWarned(log);
  }
  Fill();
}

// The loop neither sorts nor resizes the list, so the remaining row numbers stay valid while
// entries are changed in place.
void AssignmentListEditor::Modify(std::vector<int> selected) {
  if (file_ == nullptr || model_ == nullptr) return;
  std::sort(selected.begin(), selected.end());
  std::vector<CSegmentForceAssignment>& list = file_->m_SegmentForceAssignments;
  const int32_t count = model_->SegmentCount();
  const bool useProcessed = g_pDataTable != nullptr && g_pDataTable->UseProcessedForces != 0;
  for (int i : selected) {
    if (i < 0 || static_cast<size_t>(i) >= list.size()) continue;
    CSegmentForceAssignment& e = list[static_cast<size_t>(i)];
    // False for an index past the model's segments; the dialog then opens with its defaults
    // instead of asking the model for a segment it lacks.
    const bool known = e.segmentIndex < count;
    if (IsCustom(e)) {
      SegmentForceDialogValues v;
      v.caption = "Add/Modify Segment Assignment to Force";
      v.autoAssign = true;
      v.wholeFrames = true;
      if (known) {
        v.segment = e.segmentIndex < 0 ? std::string() : kw::force::SegmentDisplayName(model_->GetSegmentName(e.segmentIndex));
        v.startFrame = FormatStdString("%d", e.firstFrame);
        v.endFrame = FormatStdString("%d", e.lastFrame);
        v.signalTexts = {TypeName(e.forceType),      e.forceFolder,      e.forceName,
                     TypeName(e.copType),        e.copFolder,        e.copName,
                     TypeName(e.freeMomentType), e.freeMomentFolder, e.freeMomentName};
        v.autoAssign = e.autoFlag;
      }
      if (!editCustom || !editCustom(v)) continue;
      // The dialog refuses frames that are no whole numbers; in automatic mode they are 0 (none given).
      const std::optional<int32_t> first = kw::core::TypedWholeNumber(TrimmedBlanks(v.startFrame), 1);
      const std::optional<int32_t> last = kw::core::TypedWholeNumber(TrimmedBlanks(v.endFrame), 1);
      // Manual mode needs both frames. Nothing has been written to the entry yet, so leaving here
      // keeps it unchanged.
      if (!v.autoAssign && (!first || !last)) continue;
      e.firstFrame = first.value_or(0);
      e.lastFrame = last.value_or(0);
      e.segmentIndex = model_->FindSegmentIndex(kw::force::SegmentCodeOf(v.segment));
      e.forceType = SignalTypeFromName(v.signalTexts[0]), e.forceFolder = v.signalTexts[1], e.forceName = v.signalTexts[2];
      e.copType = SignalTypeFromName(v.signalTexts[3]), e.copFolder = v.signalTexts[4], e.copName = v.signalTexts[5];
      e.freeMomentType = SignalTypeFromName(v.signalTexts[6]), e.freeMomentFolder = v.signalTexts[7];
      e.freeMomentName = v.signalTexts[8];
      e.autoFlag = v.autoAssign;
    } else {
      OneAssignmentValues v;
      if (known) v = OneAssignmentValuesOf(e, *model_, file_->PointFrames(), useProcessed);
      if (!editForceItem || !editForceItem(v)) continue;
      e.firstFrame = v.startFrame;
      e.lastFrame = v.endFrame;
      // An empty segment means unassigned; the frames from the dialog are kept all the same.
      if (v.segment.empty()) {
        e.segmentIndex = -1;
        e.modifiedFlag = e.customFlag = e.autoFlag = false;
      } else {
        e.segmentIndex = model_->FindSegmentIndex(kw::force::SegmentCodeOf(v.segment));
      }
      // Derived by comparison, so editing a value back clears it. With an original of segment 3
      // over frames 10 to 50, an end frame of 60 gives true, and 50 again gives false.
      e.modifiedFlag = e.segmentIndex != e.originalSegmentIndex || e.firstFrame != e.originalFirstFrame ||
                       e.lastFrame != e.originalLastFrame;
    }
  }
  Fill();
}

// An unassigned entry has index -1 and is judged by its original segment instead.
bool AssignmentListEditor::SegmentKinematicOnly(const CSegmentForceAssignment& e) const {
  const int32_t index = e.segmentIndex >= 0 ? e.segmentIndex : e.originalSegmentIndex;
  // An index the model does not have is not a kinematic-only segment.
  return index >= 0 && index < model_->SegmentCount() && model_->IsSegmentKinematicOnly(index);
}

// Custom and kinematic-only entries are removed. A platform entry is normally only unassigned and
// stays in the list, so its original assignment can still be shown.
void AssignmentListEditor::Delete(std::vector<int> selected) {
  if (file_ == nullptr || model_ == nullptr) return;
  std::sort(selected.begin(), selected.end());
  // A row given twice would otherwise be handled twice, and its position could be erased twice.
  selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
  std::vector<CSegmentForceAssignment>& list = file_->m_SegmentForceAssignments;
  std::vector<size_t> removed;
  for (int i : selected) {
    if (i < 0 || static_cast<size_t>(i) >= list.size()) continue;
    CSegmentForceAssignment& e = list[static_cast<size_t>(i)];
    if (e.customFlag || SegmentKinematicOnly(e)) {
      removed.push_back(static_cast<size_t>(i));
    } else if (e.modifiedFlag) {
      // The stored original values are left alone here, so that an earlier edit does not replace
      // them.
      if (e.copName.empty() && e.platformNumber != 0)
        e.segmentIndex = -1;
      else
        removed.push_back(static_cast<size_t>(i));
    } else {
      // Saved before the index is overwritten: segment 3 over frames 10 to 50 becomes the
      // original, then the entry gets segment -1.
      e.originalSegmentIndex = e.segmentIndex;
      e.originalFirstFrame = e.firstFrame;
      e.originalLastFrame = e.lastFrame;
      e.segmentIndex = -1;
      e.modifiedFlag = true;
    }
  }
  // Erasing from the back keeps the lower positions valid. With 1 and 4 to remove, erasing 1 first
  // would move entry 4 to position 3.
  for (auto at = removed.rbegin(); at != removed.rend(); ++at) list.erase(list.begin() + static_cast<std::ptrdiff_t>(*at));
  Fill();
}

// Recomputes without asking and makes the result the new undo point, so Accept and Escape have no
// question to ask until the next change.
void AssignmentListEditor::Update() {
  if (file_ == nullptr || model_ == nullptr) return;
  CProcessingLog log;
  model_->RecomputeFile(*file_, log);
  kw::workspace::Views().FillDataTree();
  file_->SortSegmentForceAssignments();
  Fill();
  snapshot_ = file_->m_SegmentForceAssignments;
  for (const CSegmentForceAssignment& e : file_->m_SegmentForceAssignments) {
    const struct {
      const char* kind;
      int32_t type;
      const std::string& folder;
      const std::string& name;
    } signalsOfEntry[] = {{"Force", e.forceType, e.forceFolder, e.forceName},
                          {"COP", e.copType, e.copFolder, e.copName},
                          {"Free Moment", e.freeMomentType, e.freeMomentFolder, e.freeMomentName}};
    for (const auto& s : signalsOfEntry) {
      if (g_pDataTable == nullptr || s.name.empty()) continue;
      const bool processed = IsProcessedFolderName(s.folder);
      const CRow* row = g_pDataTable->FindSignal(file_->GetFileName(), s.name, s.type, processed,
                                                 FolderNameFromFlag(processed, s.folder));
      // A signal with fewer than 3 components adds a message naming its kind and name; one that is
      // not in the table is passed over.
      if (row != nullptr && row->componentsUsed < 3) log.AddMessageArgs(25102, s.kind, s.name);
    }
  }
  ShowIfWarned(log);
}

// Compares each entry with the others and acts on the code from Matches: 1 drops the entry, 3
// takes over the other's last frame, 4 its first frame, and 5 drops the later of two equal
// entries.
void AssignmentListEditor::RemoveOverlaps() {
  if (file_ == nullptr || model_ == nullptr) return;
  std::vector<CSegmentForceAssignment>& list = file_->m_SegmentForceAssignments;
  if (list.size() < 2) return;
  std::vector<CSegmentForceAssignment> kept;
  for (size_t i = 0; i < list.size(); ++i) {
    CSegmentForceAssignment a = list[i];
    bool keep = true;
    for (size_t j = 0; j < list.size(); ++j) {
      if (j == i) continue;
      const CSegmentForceAssignment& b = list[j];
      switch (CSegmentForceAssignment::Matches(a, b)) {
        case 1: keep = false; break;
        // Written to the list as well as to the copy, because later entries are compared with the
        // list. If code 3 comes back for 10 to 50 against 40 to 80, the entry becomes 10 to 80,
        // and the other one is then checked against that.
        case 3: a.lastFrame = list[i].lastFrame = b.lastFrame; break;
        case 4: a.firstFrame = list[i].firstFrame = b.firstFrame; break;
        case 5:
          // Equal entries meet twice, once from each side; without the position test both would be
          // dropped.
          if (j < i) keep = false;
          break;
        default: break;
      }
    }
    if (keep) kept.push_back(a);
  }
  list = std::move(kept);
  file_->SortSegmentForceAssignments();
  Fill();
}

// Needs file_ to be set, which the callers check first. Entries are compared by position, so a
// different order also counts as a change.
bool AssignmentListEditor::Changed() const {
  const std::vector<CSegmentForceAssignment>& list = file_->m_SegmentForceAssignments;
  if (list.size() != snapshot_.size()) return true;
  for (size_t i = 0; i < list.size(); ++i) {
    const CSegmentForceAssignment& was = snapshot_[i];
    const CSegmentForceAssignment& now = list[i];
    // The same item over the same frames, and also the same segment and automatic flag.
    if (CSegmentForceAssignment::Matches(was, now) != 5 || was.segmentIndex != now.segmentIndex ||
        was.autoFlag != now.autoFlag)
      return true;
  }
  return false;
}

// Both pointers must be set. The log only serves the call and is not shown, unlike in Update.
void AssignmentListEditor::Commit() {
  CProcessingLog log;
  model_->RecomputeFile(*file_, log);
  kw::workspace::Views().FillDataTree();
}

bool AssignmentListEditor::Accept() {
  if (file_ == nullptr || model_ == nullptr || !Changed()) return true;
  if (AskYesNoMessage(nullptr, 23036) == kw::platform::IDYES) {
    Commit();
    return true;
  }
  // Restoring the list alone would leave the edited rows on screen, so they are refilled as well.
  file_->m_SegmentForceAssignments = snapshot_;
  Fill();
  return false;
}

void AssignmentListEditor::Escape() {
  if (file_ == nullptr || model_ == nullptr || !Changed()) return;
  if (AskYesNoMessage(nullptr, 23036) == kw::platform::IDYES) {
    Commit();
    return;
  }
  file_->m_SegmentForceAssignments = snapshot_;
  Fill();
}

}  // namespace kw::dialogs

/*
 * Takes the event label behind a tree node through delete, rename, copy and highlight. The node is
 * decoded to a name; delete and rename then look that name up file by file over the selection and
 * pass over files without it. After the table has changed, the event editor's state is refreshed
 * and then the tree. The model's highlightedEvents and highlightedEventNodes are parallel lists
 * joined by index, so code that adds to them pads the node list first. The view overrides pass
 * their calls on to whichever tree the stored getter yields.
 */
#include "datatree/event_label_commands.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "commands/event_creation/event_command_support.h"
#include "commands/event_creation/event_labels.h"
#include "commands/event_management/create_event_editor.h"
#include "commands/event_management/event_copy.h"
#include "commands/event_management/event_views.h"
#include "core/message_boxes.h"
#include "core/out_of_memory.h"
#include "core/strings.h"
#include "core/text_catalogue.h"
#include "data/data_table.h"
#include "data/row.h"
#include "pipeline/command_dialogs.h"
#include "pipeline/interaction.h"
#include "pipeline/trial_changes.h"
#include "workspace/file_list.h"

namespace kw::datatree {

namespace {

// True means refused: the box has been shown and the caller must return without changing anything.
// The commands test it before the node is decoded, so this message comes ahead of any other check.
bool RefusedWhilePending(const char* message) {
  if (!kw::events::EventEditorState().HasPendingEdits()) return false;
  ShowMessageBox(message, nullptr, 0, kw::platform::MB_OK);
  return true;
}

std::string SelectionText() {
  return g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->GetSelectionText() : std::string();
}

// Rewrites the EVENT group of every selected open motion file.
void RewriteSelectedEventGroups() {
  for (const std::string& name : kw::events::SelectedNames())
    if (ZIdCapDataFile* file = kw::events::FindMotionFile(name)) kw::events::RewriteEventGroup(*file);
}

// Searches by node, where FindHighlightedEvent goes by name. With highlightedEventNodes {12, 7,
// 30}, node 7 gives 1, which is also the label's index in highlightedEvents; -1 means the node has
// no highlight.
int32_t HighlightPositionOfNode(const DataTreeModel& model, int32_t node) {
  for (size_t k = 0; k < model.highlightedEventNodes.size(); ++k)
    if (model.highlightedEventNodes[k] == node) return static_cast<int32_t>(k);
  return -1;
}

}  // namespace

void DataTreeEventViews::HighlightInDataTree(const std::string& label) {
  // The getter is asked again on every call, so a tree made or removed since the last one is
  // noticed.
  if (DataTree* tree = tree_()) tree->model.AddHighlightedEvent(label);
}

void DataTreeEventViews::RefreshDataTreeHighlightIcons() {
  if (DataTree* tree = tree_()) tree->model.RecolourHighlightedEvents(0);
}

void DataTreeEventViews::EventLabelsChanged() {
  if (DataTree* tree = tree_()) tree->Refresh();
}

bool DeleteContextEvent(DataTree& tree, int32_t node) {
  if (RefusedWhilePending(kCommitBeforeDeletingEvents) || g_pDataTable == nullptr) return false;
  const std::string name = tree.model.DecodeTreeItem(node).name;
  if (name.empty()) return false;
  const std::string question = FormatStdString("Are you sure you want to remove event label %s from %s?",
                                               name.c_str(), SelectionText().c_str());
  if (ShowMessageBox(question, nullptr, 0, kw::platform::MB_YESNO | kw::platform::MB_ICONEXCLAMATION) !=
      kw::platform::IDYES)
    return false;
  // Taken while the node still belongs to the tree that was clicked; the steps after the refresh
  // use this position and no longer the node.
  const int32_t highlighted = HighlightPositionOfNode(tree.model, node);
  bool changed = false;
  for (const std::string& fileName : kw::events::SelectedNames()) {
    // A selected file without the label is skipped. If none holds it, changed stays false, but the
    // editor and the tree are still refreshed.
    if (CRow* label = kw::events::FindEventLabel(fileName, name)) {
      DeleteEventLabel(*label);
      changed = true;
    }
  }
  kw::events::EventEditorState().Refresh();
  tree.Refresh();
  if (highlighted >= 0) {
    IEventViews& views = kw::events::EventViews();
    // The panes are told by name, so this has to come before the entry holding that name is
    // erased.
    views.SetGraphPanesEventHighlight(tree.model.highlightedEvents[static_cast<size_t>(highlighted)], false);
    tree.model.EraseHighlightedEvent(static_cast<size_t>(highlighted));
    // Entries behind the erased one have moved up a place, so the colours are dealt out again from
    // index 0.
    tree.model.RecolourHighlightedEvents(0);
    views.RedrawGraphView();
  }
  return changed;
}

// Asks for the name, changes the files within a trial, writes the event groups, lets the trial
// report what it put back, and last moves the highlight. The choice is made per file: the label is
// renamed where the new name is free and merged where it is taken, so one call may do both.
bool RenameContextEvent(DataTree& tree, int32_t node) {
  if (RefusedWhilePending(kCommitBeforeRenamingEvents) || g_pDataTable == nullptr) return false;
  const DecodedItem item = tree.model.DecodeTreeItem(node);
  if (item.name.empty()) return false;
  std::string newName;
  if (!kw::events::AskRenameEvent(item.name, newName) || newName.empty()) return false;

  // A trial whose section has no room for its change is put back whole, said in one box.
  kw::pipeline::TrialChanges changes;
  bool merged = false;
  std::vector<std::string> changedFiles;
  std::vector<std::pair<std::string, int32_t>> dropped;
  // A file's label keeps its name when the name is GLOBAL's label.
  std::string refusal, keptText;
  for (const std::string& fileName : kw::events::SelectedNames()) {
    CRow* old = g_pDataTable->FindSignal(fileName, item.name, item.type, item.processed, "");
    if (old == nullptr) continue;
    if (const std::string reason = kw::events::GlobalEventNameRefusal(old->fileName, newName);
        !reason.empty()) {
      // The box has one reason above the whole list of files, so a later refusal replaces the text
      // of an earlier one while keptText keeps growing.
      refusal = reason;
      keptText += "\n" + fileName;
      continue;
    }
    CRow* target = g_pDataTable->FindSignal(fileName, newName, item.type, item.processed, "");
    if (target == nullptr) {
      // Comes before the row is touched, here and in the merge below, so that the labels noted are
      // those the file had before the change.
      kw::events::NoteEventLabels(fileName);
      g_pDataTable->RenameSignal(newName, old);
      changedFiles.push_back(fileName);
    } else if (target != old) {
      kw::events::NoteEventLabels(fileName);
      int32_t refused = 0;
      for (float t : kw::events::EventTimes(*old)) {
        const int32_t added = AddEventTime(*target, t, 0);
        if (added == -3) break;  // the trial is put back
        // Any result but 1 counts as a time not taken over. With three times of which the second
        // is not added, refused ends at 1 and the file enters dropped with that count.
        if (added != 1) ++refused;
      }
      if (refused > 0) dropped.emplace_back(fileName, refused);
      merged = true;
      changedFiles.push_back(fileName);
      // The old label goes last, because the loop above reads its times from this row.
      g_pDataTable->DeleteSignal(item.name, item.type, fileName, item.processed, "");
    }
    // The same row (the names differ in letter case only): nothing to do.
  }
  // Must run before ReportInBox, so that the groups have been written when the trial tells which
  // files it put back.
  RewriteSelectedEventGroups();
  if (!keptText.empty())
    ShowMessageBox("Error! " + refusal + "; " + item.name + " keeps its name in:" + keptText, nullptr, 0,
                   kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
  std::vector<std::string> putBack;
  changes.ReportInBox(&putBack);
  const auto wasPutBack = [&](const std::string& file) {
    return std::find(putBack.begin(), putBack.end(), file) != putBack.end();
  };
  std::string droppedText;
  // A file that was put back has its old label again, so a count of times lost in a merge would
  // not hold for it.
  for (const auto& [file, count] : dropped)
    if (!wasPutBack(file)) droppedText += FormatStdString("\n%s: %d", file.c_str(), count);
  if (!droppedText.empty())
    ShowMessageBox(FormatStdString("Warning! Event times of %s not merged into %s (outside the file or within "
                                   "half a frame of one of its events):%s",
                                   item.name.c_str(), newName.c_str(), droppedText.c_str()),
                   nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
  // One lasting change is enough: with files A and B changed and only B put back, the result is
  // true. With both put back it is false and the highlight stays as it was.
  const bool changed = std::any_of(changedFiles.begin(), changedFiles.end(),
                                   [&](const std::string& file) { return !wasPutBack(file); });
  if (!changed) {
    kw::events::EventEditorState().Refresh();
    tree.Refresh();
    return false;
  }
  kw::events::EventEditorState().Refresh();

  const int32_t k = tree.model.FindHighlightedEvent(item.name);
  if (k >= 0) {
    IEventViews& views = kw::events::EventViews();
    views.SetGraphPanesEventHighlight(item.name, false);
    // Read before the erase, after which k no longer stands for this label. A node list shorter
    // than the name list gives -1.
    const int32_t kept = static_cast<size_t>(k) < tree.model.highlightedEventNodes.size()
                             ? tree.model.highlightedEventNodes[static_cast<size_t>(k)]
                             : -1;
    tree.model.EraseHighlightedEvent(static_cast<size_t>(k));
    // After a merge in at least one file the highlight is dropped and not handed on to the label
    // that took the times.
    if (!merged) {
      // GLOBAL's label renamed by a GLOBAL:: name takes the name after the prefix.
      const std::string renamedTo(WithoutGlobalPrefix(newName));
      views.SetGraphPanesEventHighlight(renamedTo, true);
      // Pads the node list so the two pushes below land on one index: with 3 names and 2 nodes,
      // the nodes become 3, and name and node both go in at index 3.
      tree.model.highlightedEventNodes.resize(tree.model.highlightedEvents.size(), -1);
      tree.model.highlightedEvents.push_back(renamedTo);
      tree.model.highlightedEventNodes.push_back(kept);
    }
    views.RedrawGraphView();
  }
  tree.Refresh();
  return changed;
}

bool CopyContextEvent(DataTree& tree, int32_t node) {
  if (RefusedWhilePending(kCommitBeforeCopyingEvents)) return false;
  const std::string name = tree.model.DecodeTreeItem(node).name;
  if (name.empty()) return false;
  CCommandEventCopy command;
  CopyEventDialogValues values = ReadEventCopyDialogValues(command);
  // Kept from the command's own values before the dialog runs, as the dialog works on the same
  // structure.
  const std::string timeOffset = values.timeOffset, percentOffset = values.percentOffset;
  values.eventName = name;
  values.frameOffset = "0";
  values.showPercentOffset = false;
  if (!kw::pipeline::RunCommandDialog(values)) return false;
  // The copy takes the frame offset only; the time and percent offsets keep the command's defaults.
  values.timeOffset = timeOffset;
  values.percentOffset = percentOffset;
  ApplyEventCopyDialogValues(command, values);
  CProcessingLog log;
  log.minimumSeverity = 1;
  log.catalogue = g_pTextCatalogue;
  bool copied = false;
  // The action sets copied by reference. When RunWindowAction itself returns false, no results are
  // shown and nothing is refreshed.
  if (!kw::core::RunWindowAction(command.ScriptName(), [&] { copied = command.Execute(log, false); })) return false;
  // A copy refused, or one that copied nothing, says why.
  if (!copied || log.HasErrorLine()) kw::pipeline::PipelineInteraction().ShowResults("Pipeline Processing Results", log);
  if (!copied) return false;
  kw::events::EventEditorState().Refresh();
  tree.Refresh();
  return true;
}

// A node that is not an event label leaves name and added untouched, so the caller may read them
// only after true.
bool ToggleEventHighlight(DataTreeModel& model, int32_t node, std::string& name, bool& added) {
  const DecodedItem item = model.DecodeTreeItem(node);
  if (item.type != SignalTypes::EVENT_LABEL || item.name.empty()) return false;
  name = item.name;
  model.highlightedEventNodes.resize(model.highlightedEvents.size(), -1);
  const int32_t position = HighlightPositionOfNode(model, node);
  if (position >= 0) {
    // The node leaves the list next and the recolouring will no longer reach it, so it gets its
    // plain event image here.
    model.SetNodeImage(node, kImageEvent);
    model.EraseHighlightedEvent(static_cast<size_t>(position));
    // Only entries from the erased place on have moved: removing B from A, B, C puts C at index 1
    // and recolouring starts there.
    model.RecolourHighlightedEvents(static_cast<size_t>(position));
    added = false;
    return true;
  }
  model.highlightedEvents.push_back(item.name);
  model.highlightedEventNodes.push_back(node);
  model.RecolourHighlightedEvents(model.highlightedEvents.size() - 1);
  added = true;
  return true;
}

}  // namespace kw::datatree

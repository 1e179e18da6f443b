// The widget-free "Edit Events" window: every event of the active motion file as one list
// (name, frame, time and, with a chosen signal, its values at the event's frame), sorted by time
// or by name, and the edits on it (delete, delete all, step one frame, copy, rename). Every edit
// changes the labels at once; the entry table keeps the listed times, so that the pending edits
// can be undone or recorded in the labels' histories (commit). While edits are pending the event
// commands refuse to change labels (IEventEditorState).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "commands/event_creation/event_labels.h"
#include "data/signal_types.h"

class CRow;

namespace kw::events {

inline constexpr const char* kNoEventLabelsToEdit = "\tWarning! There are no event labels to edit!";
inline constexpr const char* kSaveEventChangesQuestion = "Save modifications to event labels?";

// The index of the label's event at the time's frame (both rounded half away from zero from
// time × rate + 1); -1 when no event of the label falls on that frame, -999999 for a signal that
// is no event label.
int32_t FindEventIndexAtFrame(const CRow& label, float time, float rate);

// The point frame listed for an event time: trunc(time × rate + 1.5).
int32_t ListedEventFrame(float time, float rate);

struct AllEventsEntry {
  std::string name;
  int32_t frame = 0;
  float time = 0.0f;          // -1: deleted
  float listedTime = 0.0f;    // -1: added since the last refresh
  bool modified = false;
  bool forgotten = false;     // added and deleted again before a commit: nothing to record or undo
};

class AllEventsEditor : public IEventEditorState {
 public:
  // --- IEventEditorState ---
  bool HasPendingEdits() const override { return pendingChanges; }
  // Asks to save pending edits (commit or undo), then rebuilds the chooser, the table and the list
  // for the current active file.
  void Refresh() override;

  // True when some open file has an event label (the window is shown only then).
  static bool AnyEventLabels();
  // When edits are pending: asks, then commits or undoes them.
  void PromptSaveChanges();

  // --- The list ---
  std::vector<std::string> Lines() const;
  std::string FormatEntryLine(size_t entry) const;
  // A selection change: the animation and the graph panes show the entry's frame.
  void SelectLine(int32_t line);
  int32_t selectedLine = -1;

  // --- The signal chooser: "Select a signal", then the offered signals ---
  std::vector<std::string> ChooserLines() const { return chooserLines_; }
  int32_t ChooserSelection() const { return chooserSelection_; }
  void SelectSignal(int32_t chooserLine);

  void SortByName();
  void SortByFrame();

  // --- Edits of the selected line (without one they change nothing) ---
  void DeleteLabel();
  void DeleteAllLabels();
  // One frame earlier (direction -1) or later (+1); true when the event moved.
  bool StepEvent(int direction);
  // The copy and rename dialogs and their questions; a copy commits at once.
  void CopyLabel();
  void RenameLabel();

  void CommitChanges();
  void UndoChanges();
  // Close: pending edits resolved, no signal chosen, the graph mark cleared.
  void Close();

  // --- State ---
  std::string fileName;
  std::vector<AllEventsEntry> entries;
  std::vector<size_t> displayOrder;  // list line k shows entries[displayOrder[k]]
  bool pendingChanges = false;
  bool labelDeleted = false;
  bool sortByTime = true;
  std::string selectedSignalName;
  SignalType selectedSignalType = 0;
  bool selectedSignalProcessed = false;

 private:
  CRow* EntryLabel(size_t entry) const;
  const CRow* ShownSignal() const;
  std::string FormatEntryLine(size_t entry, const CRow* signal) const;
  float FileRate() const;
  void AddLabelEntries(const CRow& label);
  void AddCopiedEntry(const std::string& name, float time, int32_t offset);
  void DeleteEntry(CRow& label, size_t entry);
  void RemoveLine(size_t line);
  bool ValidLine() const { return selectedLine >= 0 && static_cast<size_t>(selectedLine) < displayOrder.size(); }

  struct Offered {
    SignalType type;
    std::string name;
    bool processed;
  };
  std::vector<Offered> offered_;
  std::vector<std::string> chooserLines_;
  int32_t chooserSelection_ = 0;
  // Whether the list shows the chosen signal's values; the row itself is looked up by its name
  // each time, so that a signal deleted or a workspace closed leaves nothing behind here.
  bool signalShown_ = false;
};

}  // namespace kw::events

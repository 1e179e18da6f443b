// The widget-free halves of the two bases of every event-bounded command dialog: the event-sequence
// controls (defined events, the sequence in order, the excluded events, and the moves between them)
// and the type -> folder -> name -> component cascade that picks one signal of the workspace.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class CDataTable;

namespace kw::events {

inline constexpr const char* kExcludeInSequenceMessage =
    "Cannot add to exclude list, it is already in the include event sequence list!";

// An event name as the event dialogs take it from the workspace and hand it back: upper-cased,
// white space trimmed at both ends.
std::string NormalisedEventName(std::string name);

// The order of a sorted list box: ignoring case, stable.
std::vector<std::string> SortedForListBox(std::vector<std::string> items);

class EventSequenceControls {
 public:
  std::vector<std::string> definedEvents;  // offered labels, no two identical (case-sensitive)
  std::vector<std::string> sequence;       // the include list, in order
  std::vector<std::string> excluded;

  // Presets the two lists. Empty items are dropped, so that a position in the shown list is the
  // same position in the held list.
  void SetLists(std::vector<std::string> sequenceItems, std::vector<std::string> excludedItems);
  // Appends the event labels of every file entry of the table (GLOBAL included), in table and slot
  // order, that are not offered yet; returns the number offered. A null table adds nothing.
  size_t FillDefinedEvents(const CDataTable* table);
  // The same with normalised names, each offered once ignoring case, empty names skipped.
  size_t FillNormalisedDefinedEvents(const CDataTable* table);

  // What the sorted list boxes show.
  std::vector<std::string> ShownDefinedEvents() const { return SortedForListBox(definedEvents); }
  std::vector<std::string> ShownExcluded() const { return SortedForListBox(excluded); }

  // Appends a label to the sequence (it may occur several times); an empty label does nothing.
  void AddToSequence(const std::string& label);
  void RemoveFromSequence(size_t index);
  // Adds a label to the exclusions unless it is there already (ignoring case). A label of the
  // sequence (ignoring case) is refused: the message to show, else an empty text.
  std::string AddToExcluded(const std::string& label);
  // Removes the first exclusion equal to the label.
  void RemoveFromExcluded(const std::string& label);
  // Moves sequence entry i one place by the sign of delta; its new index (i when it cannot move).
  size_t MoveSequenceEntry(size_t index, int delta);
};

// One signal picked by type, folder, name and components (type -1: none chosen).
struct SignalPick {
  int type = -1;
  std::string folder;
  std::string name;
  std::vector<std::string> components;
};

// The four drop-down boxes of the signal pickers, filled from the table's signal index as it
// stands (it is not rebuilt here). Each box is its choices and the selected position (-1: none).
class SignalPickerCascade {
 public:
  explicit SignalPickerCascade(const CDataTable* table) : table_(table) {}

  bool showComponents = false;
  bool offerAllComponents = false;
  bool offerEventAndMetricTypes = false;
  SignalPick signal;

  struct Box {
    std::vector<std::string> items;
    int selected = -1;
    std::string text;  // the edit field's text
    void Clear() { items.clear(), selected = -1, text.clear(); }
    void Select(int i) { selected = i, text = i >= 0 ? items[static_cast<size_t>(i)] : std::string(); }
  };
  Box type, folder, name, component;

  // The first fill: type choices (EVENT_LABEL and METRIC only when offered), and with components
  // shown the component choices with "1 (X)" selected and the pick's components set to X.
  void FillChoiceLists();
  // The boxes from the pick.
  void ShowCurrentValues();

  // Selection changes of the boxes (item positions).
  void TypeSelected(int index);
  void FolderSelected(int index);
  void NameSelected(int index);
  // Texts typed into the boxes' edit fields.
  void TypeEdited(const std::string& text);
  void FolderEdited(const std::string& text);
  void NameEdited(const std::string& text);
  void ComponentEdited(const std::string& text);

 private:
  void FillTypeBox();
  void FillFolderBox();
  void FillNameBox();
  void FillComponentBox();
  int IndexTypePosition(int typeId) const;

  const CDataTable* table_;
};

// The event range list controls shared by the event-bounded dialogs.
using EventRangeEditor = EventSequenceControls;

// Every event label name of the table's file entries in table and slot order, normalised, each
// once ignoring case (the event combos of the event dialogs).
std::vector<std::string> NormalisedWorkspaceEventNames(const CDataTable* table);

}  // namespace kw::events

// The widget-free halves of the two small event dialogs: the modeless "Create Event" window
// (names from the event-names INI file and the workspace, an event at the animation's frame,
// one-step undo, history entries that read like the Explicit and Delete_Event script texts) and
// the "Rename Event Label" question.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Dialog 167: the old name shown, the new name typed (handed back as typed, blanks included).
struct RenameEventValues {
  std::string oldName;
  std::string newName;
};

namespace kw::events {

// Asks for the new name of an event label through the command-dialog seam; false on Cancel (or
// without an installed dialog).
bool AskRenameEvent(const std::string& oldName, std::string& newName);

// The event-names file under the common application-data folder.
std::string EventNamesIniPath();

class CreateEventEditor {
 public:
  // Rebuilds the names: Event1 ... EventN of section "EventNames" of the INI file (N counts every
  // key of the section; a missing key reads "unknown"), then the workspace's labels not listed.
  void LoadEventNames(const std::string& iniPath);
  // The list box: INI names, then the workspace's and the user's names.
  std::vector<std::string> Lines() const;
  // A selection change of the list: the edit shows that line.
  void SelectLine(int32_t line);

  // Creates the event named by the edit in the single selected motion file at the frame the
  // animation's current-frame text names. Boxes say why nothing happened; true when an event was
  // added (the views are then refreshed).
  bool Create(const std::string& currentFrameText);
  // Removes the last created event again; false when there is nothing to undo.
  bool Undo();
  bool CanUndo() const { return !undoFiles.empty(); }

  std::string eventNameText;  // edit 1421
  int32_t selectedLine = -1;
  bool autoAdvance = true;

  std::vector<std::string> iniEventNames;
  std::vector<std::string> workspaceEventNames;
  std::vector<std::string> undoFiles;
  std::string lastEventName;
  float lastEventTime = -1.0f;
};

}  // namespace kw::events

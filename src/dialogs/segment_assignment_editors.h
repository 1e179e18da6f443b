// The two dialogs that edit one segment-to-force assignment, without widgets: "View / Modify
// Segment to Force Assignments" (322) for a force platform or a platform of a force structure
// (segment and frames only), and the custom force and COP dialog (325) in the terms of
// Assign_Segments_To_Force_And_COP (the three signals, the segment and frames or an event
// sequence, or automatic assignment), also in the remove mode of
// Remove_Segment_Assignment_To_Force_And_COP. Both work on the active motion file and its model.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "commands/force/segment_assignments.h"

class CSegmentForceAssignment;
class IWorkspaceLinkModel;
class ZIdCapDataFile;

namespace kw::dialogs {

// An editable combo box: its entries, the selected one (-1: none) and its window text.
struct ComboState {
  std::vector<std::string> entries;
  int selected = -1;
  std::string text;

  // Selects the entry equal to text ignoring case (none when there is none, or for an empty
  // text); the window text becomes the entry's, or empty.
  void SelectText(const std::string& wanted);
  void Select(int index);
  void Clear();
};

// A list box: its entries and the selected one (-1: none).
struct ListState {
  std::vector<std::string> entries;
  int selected = -1;
};

// --- 322: one platform or structure assignment ---

struct OneAssignmentValues {
  bool modified = false;
  int startFrame = 0;
  int endFrame = 0;
  std::string segment;  // display name; empty when not assigned
  bool restoreAvailable = false;
  std::string frameCountText;
  std::string itemDescription;
  std::string originalSegment;
  std::string originalStartFrame;
  std::string originalEndFrame;
};

// The values the assignment list prepares for entry e of a file with frameCount frames.
// useProcessed chooses the item description's form.
OneAssignmentValues OneAssignmentValuesOf(const CSegmentForceAssignment& e, const IWorkspaceLinkModel& model,
                                          int frameCount, bool useProcessed);

class OneAssignmentEditor {
 public:
  explicit OneAssignmentEditor(OneAssignmentValues values = {});

  OneAssignmentValues values;
  ComboState segment;  // 1391
  std::string startText, endText;
  int frameCount = 0;  // the spin controls' upper limit
  bool restoreShown = false;

  // False without an active motion file or its model (the dialog then does not open).
  bool Open();
  // 1693: the original segment and frames back in the controls.
  void RestoreOriginal();
  // 1696 (hidden in the template).
  void ResetAutoAssignment();
  // OK: the segment and the frames read back (an empty segment gives frames 0; the start at least
  // 1 and at most the file's frame count, the end "EOF" or at most the frame count, and not before
  // the start).
  // "" when taken; else the refusal (a frame that is no whole number), the values as they were.
  std::string Accept();
};

// --- 325: a custom force and COP assignment ---

class CustomAssignmentEditor {
 public:
  static constexpr const char* kAlreadyInSequence =
      "Cannot add to exclude list, it is already in the include event sequence list!";

  explicit CustomAssignmentEditor(SegmentForceDialogValues values = {});

  SegmentForceDialogValues values;
  std::string caption;
  bool autoBoxShown = true;  // 1749
  bool autoChecked = false;
  bool manualEnabled = true;  // 1391, 1076, 1075, spin 1417 and the lists 1414, 1413, 1410
  ComboState segment;
  std::string startText, endText;
  std::vector<std::string> definedEvents;  // collected at opening
  ListState defined, sequence, excluded;   // 1410 (sorted), 1413, 1414 (sorted)
  // The force, COP and free-moment pickers: type, folder and name combos each.
  std::array<std::array<ComboState, 3>, 3> pickers;

  void Open();
  // A signal combo's selection changed (picker 0 to 2, box 0 type, 1 folder, 2 name).
  void SelectSignal(int picker, int box, int index);
  void SetAutomatic(bool on);
  void AppendToSequence();       // 1411
  void RemoveFromSequence();     // 1412
  void AddToExcluded();          // 1415
  void RemoveFromExcluded();     // 1416
  // Spin 1417: the selected sequence entry moves down for a positive delta, up for a negative one.
  void MoveSequenceEntry(int delta);
  void Accept();

 private:
  void RefreshPicker(int picker);
  std::string& Member(int picker, int box) { return values.signalTexts[static_cast<size_t>(3 * picker + box)]; }
};

// A sorted list box's insertion: in order ignoring case, after equal entries.
void InsertSorted(std::vector<std::string>& entries, const std::string& text);

}  // namespace kw::dialogs

// What the "Modify C3D Trial Parameters" dialog (502) does, without widgets: three lists (notes,
// descriptions, subjects), each shown with one blank row after its entries, a marked row per
// list, label edits that replace an entry or add one from the blank row, Delete in one list, and
// the take-over of the active C3D file's TRIAL lists.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "commands/file_management/trial_parameters_command.h"

class ZIdCapDataFile;

namespace kw::dialogs {

// The text of the blank row that follows each list's entries.
inline constexpr const char* kTrialBlankRow = "   ";

class TrialParametersDialogModel {
 public:
  enum List { kNotes = 0, kDescriptions = 1, kSubjects = 2 };

  explicit TrialParametersDialogModel(TrialParametersDialogValues values = {}) : values(std::move(values)) {}

  TrialParametersDialogValues values;
  std::array<int, 3> marked = {-1, -1, -1};  // each list's selection mark; -1 for none

  std::vector<std::string>& Entries(List list);
  // The rows a list shows: its entries, then the blank row.
  std::vector<std::string> Rows(List list) const;
  void Mark(List list, int row) { marked[static_cast<size_t>(list)] = row; }
  // The end of an accepted label edit of the list's marked row: an entry takes the text, the
  // blank row appends it (a text of blanks only adds nothing). False when nothing changed.
  bool EndLabelEdit(List list, const std::string& text);
  // Delete or Backspace in a list: removes that list's marked entry (not the blank row).
  bool DeleteMarked(List list);
  // "Add Parameters from Current C3D File" (replace false) and "Replace with ..." (replace true):
  // the rows of the active file's TRIAL:NOTES, TRIAL:DESCRIPTIONS and TRIAL:DESCRIPTION (the
  // spelling the command writes), TRIAL:SUBJECTS appended to the lists, each list emptied first
  // when replacing. False, changing nothing, without an active file; a file that is not a C3D file
  // changes nothing.
  bool TakeOverFromFile(ZIdCapDataFile* active, bool replace);
};

}  // namespace kw::dialogs

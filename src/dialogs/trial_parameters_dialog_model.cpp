/*
 * Edits three string lists held by value, so nothing outside the model changes until its owner
 * reads them back. One mapping from list to member serves both reading and editing. Edits and
 * deletes act on the row last marked, and a mark equal to the entry count stands for the blank
 * row, so the mark must be set first.
 */
#include "dialogs/trial_parameters_dialog_model.h"

#include "core/strings.h"
#include "data/c3d/c3d_file.h"

namespace kw::dialogs {

namespace {

// Returning a pointer to member lets the const Rows and the mutable Entries share this one choice.
std::vector<std::string> TrialParametersDialogValues::*ListMember(TrialParametersDialogModel::List list) {
  switch (list) {
    case TrialParametersDialogModel::kNotes:
      return &TrialParametersDialogValues::notes;
    case TrialParametersDialogModel::kDescriptions:
      return &TrialParametersDialogValues::descriptions;
    case TrialParametersDialogModel::kSubjects:
      break;
  }
  return &TrialParametersDialogValues::subjects;
}

}  // namespace

std::vector<std::string>& TrialParametersDialogModel::Entries(List list) { return values.*ListMember(list); }

std::vector<std::string> TrialParametersDialogModel::Rows(List list) const {
  std::vector<std::string> rows = values.*ListMember(list);
  rows.emplace_back(kTrialBlankRow);
  return rows;
}

bool TrialParametersDialogModel::EndLabelEdit(List list, const std::string& text) {
  std::vector<std::string>& entries = Entries(list);
  const int row = marked[static_cast<size_t>(list)];
  // With two entries, marks 0 and 1 edit, 2 is the blank row and adds, and 3 or -1 is refused.
  if (row < 0 || row > static_cast<int>(entries.size())) return false;
  if (row < static_cast<int>(entries.size())) {
    if (entries[static_cast<size_t>(row)] == text) return false;
    entries[static_cast<size_t>(row)] = text;
    return true;
  }
  if (TrimmedBlanks(text).empty()) return false;
  entries.push_back(text);
  return true;
}

bool TrialParametersDialogModel::DeleteMarked(List list) {
  std::vector<std::string>& entries = Entries(list);
  const int row = marked[static_cast<size_t>(list)];
  if (row < 0 || row >= static_cast<int>(entries.size())) return false;
  // The mark stays put: deleting row 1 of two entries leaves it on the blank row.
  entries.erase(entries.begin() + row);
  return true;
}

bool TrialParametersDialogModel::TakeOverFromFile(ZIdCapDataFile* active, bool replace) {
  if (active == nullptr) return false;
  auto* file = dynamic_cast<C3DFile*>(active);
  if (file == nullptr) return true;
  const std::pair<List, const char*> sources[] = {
      {kNotes, "NOTES"}, {kDescriptions, "DESCRIPTIONS"}, {kDescriptions, "DESCRIPTION"}, {kSubjects, "SUBJECTS"}};
  // Clearing waits until the file is known to be C3D, so another kind cannot empty the lists.
  if (replace)
    for (List list : {kNotes, kDescriptions, kSubjects}) Entries(list).clear();
  for (const auto& [list, name] : sources) {
    std::vector<std::string> rows;
    file->ReadStringArrayParameter(rows, "TRIAL", name);
    std::vector<std::string>& entries = Entries(list);
    entries.insert(entries.end(), rows.begin(), rows.end());
  }
  return true;
}

}  // namespace kw::dialogs

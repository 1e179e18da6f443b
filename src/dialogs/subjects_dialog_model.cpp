/*
 * Keeps a list of subjects and the index of the selected one for a dialog, without touching
 * widgets. Operations that change the list or the selection end in Show(), which pulls an index
 * past the end back into range. The index is -1 when nothing is selected, and the accessors check
 * it before use. Accept() must run last, as Add and Delete do not update the stored count.
 */
#include "dialogs/subjects_dialog_model.h"

#include "data/c3d/c3d_file.h"
#include "data/text_fold.h"

namespace kw::dialogs {

std::vector<std::string> SubjectsDialogModel::Names() const {
  std::vector<std::string> names;
  for (const SubjectEntry& subject : values.subjects) names.push_back(subject.name);
  return names;
}

void SubjectsDialogModel::Init() {
  selected = values.subjects.empty() ? -1 : 0;
  Show();
}

void SubjectsDialogModel::Select(int index) {
  if (index < 0) return;  // only a selected item is shown
  selected = index;
  Show();
}

void SubjectsDialogModel::Show() {
  if (selected < 0) return;
  if (selected >= static_cast<int>(values.subjects.size())) selected = values.subjects.empty() ? -1 : 0;
}

const SubjectEntry* SubjectsDialogModel::Selected() const {
  if (selected < 0 || selected >= static_cast<int>(values.subjects.size())) return nullptr;
  return &values.subjects[static_cast<size_t>(selected)];
}

// The field is a pointer to member, so one function serves every text of a subject, for example
// &SubjectEntry::name.
void SubjectsDialogModel::SetText(std::string SubjectEntry::*field, const std::string& text) {
  if (selected < 0 || selected >= static_cast<int>(values.subjects.size())) return;
  values.subjects[static_cast<size_t>(selected)].*field = text;
}

void SubjectsDialogModel::Add(const std::string& name) {
  for (size_t i = 0; i < values.subjects.size(); ++i) {
    if (kw::data::EqualsNoCase(values.subjects[i].name, name)) {
      selected = static_cast<int>(i);
      Show();
      return;
    }
  }
  SubjectEntry subject;
  subject.name = name;
  values.subjects.push_back(subject);
  selected = static_cast<int>(values.subjects.size()) - 1;
  Show();
}

void SubjectsDialogModel::Delete() {
  if (selected < 0 || selected >= static_cast<int>(values.subjects.size())) return;
  values.subjects.erase(values.subjects.begin() + selected);
  // The last subject is selected, not the neighbour: deleting row 0 of three leaves two and
  // selects row 1. Deleting the only subject gives 0 - 1 = -1, meaning none.
  selected = static_cast<int>(values.subjects.size()) - 1;
  Show();
}

bool SubjectsDialogModel::GetFromFile(ZIdCapDataFile* active) {
  if (active == nullptr) return false;
  values.subjects.clear();
  if (auto* file = dynamic_cast<C3DFile*>(active)) {
    const SubjectsDialogValues read = ReadSubjectsParameters(*file);
    values.used = read.used;
    values.isStatic = read.isStatic;
    values.usesPrefixes = read.usesPrefixes;
    values.subjects = read.subjects;
  }
  // Both the count read from the file and the list must be non-empty for a selection, so a file
  // with a count of 0 selects nothing.
  selected = values.used >= 1 && !values.subjects.empty() ? 0 : -1;
  Show();
  return true;
}

void SubjectsDialogModel::Accept() { values.used = static_cast<int>(values.subjects.size()); }

}  // namespace kw::dialogs

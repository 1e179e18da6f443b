// What the "Modify C3D SUBJECTS Parameter" dialog (468) does, without widgets: the subject list
// with its selection, the Add and Delete rules, the texts of the selected subject and the filling
// from the SUBJECTS group of a C3D file.
#pragma once

#include <string>
#include <vector>

#include "commands/file_management/c3d_edit_commands.h"

class ZIdCapDataFile;

namespace kw::dialogs {

inline constexpr const char* kNoActiveFile = "There is no active file";

class SubjectsDialogModel {
 public:
  explicit SubjectsDialogModel(SubjectsDialogValues values = {}) : values(std::move(values)) {}

  SubjectsDialogValues values;
  int selected = -1;  // the combo box's selection; -1 for none

  // The combo box's items: the subjects' names in list order.
  std::vector<std::string> Names() const;
  // Selects item 0 (when there is one) and shows it.
  void Init();
  // The combo box selection changed to index.
  void Select(int index);
  // The selection made valid: past the end it becomes item 0, or none for an empty list.
  void Show();
  // The selected subject; null without a selection.
  const SubjectEntry* Selected() const;
  // An edit box's text stored into the selected subject (nothing without a selection).
  void SetText(std::string SubjectEntry::*field, const std::string& text);
  // Selects the subject of that name (letter case ignored) or appends a new one and selects it.
  void Add(const std::string& name);
  // Removes the selected subject and selects the last one (none when the list is empty).
  void Delete();
  // Fills the values from the active file: false, changing nothing, when there is none; a file
  // that is not a C3D file gives an empty list.
  bool GetFromFile(ZIdCapDataFile* active);
  // OK: the subject count becomes the number of subjects listed.
  void Accept();
};

}  // namespace kw::dialogs

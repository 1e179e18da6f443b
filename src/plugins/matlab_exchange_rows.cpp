/*
 * Gathers the signals and C3D parameters that can be exchanged with MATLAB and edits the rows sent
 * and returned. BuildMatlabExchangeChoices collects signals from the global data table and
 * parameters from the workspace's C3D files; the index of a line in Lines() is what
 * MatlabSentRows::AddChoice turns into a new row. A row is spread over parallel lists that may
 * differ in length, so the code pads before it appends, grows a list before it renames and gives a
 * default for a missing cell. Choices count signals first and then parameters, while sent rows
 * count parameters first.
 */
#include "plugins/matlab_exchange_rows.h"

#include <algorithm>
#include <set>
#include <span>

#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/c3d/c3d_layout.h"
#include "data/data_table.h"
#include "pipeline/command_properties.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"

namespace kw::plugins {

namespace {

// Byte offset at which the record walk starts; the section's bytes before it are not read as a
// record.
constexpr size_t kFirstParameterRecord = 4;

std::string UpperCopy(std::string text) {
  MakeUpper(text);
  return text;
}

// text upper-cased as MakeUpper does it, compared with upper (upper case already) as std::string
// compares: the box is filled a signal at a time against every signal there, so without a copy.
int CompareUpperCased(const std::string& text, const std::string& upper) {
  // When the shared length is equal, the shorter text sorts first: "ab" against "ABC" gives -1.
  const size_t common = std::min(text.size(), upper.size());
  for (size_t i = 0; i < common; ++i) {
    // Bytes are compared unsigned, as std::string does, so one above 0x7F sorts after the ASCII
    // letters instead of turning negative.
    auto a = static_cast<unsigned char>(text[i]);
    if (a >= 'a' && a <= 'z') a = static_cast<unsigned char>(a - 'a' + 'A');
    const auto b = static_cast<unsigned char>(upper[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  return text.size() < upper.size() ? -1 : text.size() > upper.size() ? 1 : 0;
}

std::string EntryOrEmpty(const std::vector<std::string>& list, size_t index) {
  return index < list.size() ? list[index] : std::string();
}

// A list too short to hold the entry is left alone, which lets DeleteRow run over parallel lists
// of different lengths.
template <typename List>
void EraseEntry(List& list, size_t index) {
  if (index < list.size()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
}

// Skipped places become empty names: setting index 2 in a list of one entry leaves three, the
// middle one empty.
void SetVariableAt(std::vector<std::string>& list, size_t index, const std::string& variable) {
  if (list.size() <= index) list.resize(index + 1);
  list[index] = variable;
}

}  // namespace

void MatlabExchangeChoices::AddSignal(const MatlabSignalChoice& choice) {
  const std::string folder = UpperCopy(choice.folder);
  const std::string name = UpperCopy(choice.name);
  // The whole list is searched for an equal choice first, because the insertion rule below does
  // not give a sorted list in which a duplicate would have one known place.
  for (const MatlabSignalChoice& existing : signalChoices) {
    if (existing.processed == choice.processed && existing.type == choice.type &&
        CompareUpperCased(existing.folder, folder) == 0 && CompareUpperCased(existing.name, name) == 0)
      return;
  }
  for (size_t i = 0; i < signalChoices.size(); ++i) {
    const MatlabSignalChoice& e = signalChoices[i];
    // The four conditions must hold together, so this is not a sort by type, then folder, then
    // name. With type 2 "A" in the list, adding type 1 "B" in the same folder finds no entry with
    // a higher name, and "B" goes to the end, after the higher type.
    if (e.type >= choice.type && e.processed >= choice.processed && CompareUpperCased(e.folder, folder) >= 0 &&
        CompareUpperCased(e.name, name) > 0) {
      signalChoices.insert(signalChoices.begin() + static_cast<std::ptrdiff_t>(i), choice);
      return;
    }
  }
  signalChoices.push_back(choice);
}

void MatlabExchangeChoices::AddParameter(const std::string& group, const std::string& parameter) {
  const MatlabParameterChoice choice{UpperCopy(group), UpperCopy(parameter)};
  // The binary search needs the list in operator< order, which inserting at the found place keeps.
  // Upper-casing beforehand makes names that differ in case alone meet as one entry.
  const auto at = std::lower_bound(parameters.begin(), parameters.end(), choice);
  if (at != parameters.end() && *at == choice) return;
  parameters.insert(at, choice);
}

// The order here must match the way AddChoice splits an index; changing one without the other
// would add the wrong row.
std::vector<std::string> MatlabExchangeChoices::Lines() const {
  std::vector<std::string> lines;
  for (const MatlabSignalChoice& s : signalChoices) {
    lines.push_back(SignalTypeName(s.type) + ": " + s.name + "   Folder: " + FolderNameFromFlag(s.processed, s.folder));
  }
  for (const MatlabParameterChoice& p : parameters) lines.push_back("Group: " + p.group + " -- Parameter: " + p.parameter);
  return lines;
}

void AddSectionParameterChoices(const std::vector<uint8_t>& section, int processorKind, MatlabExchangeChoices& choices) {
  std::vector<std::pair<int, std::string>> groups;
  const std::span<const uint8_t> bytes(section);
  size_t position = kFirstParameterRecord;
  c3d::RecordView record;
  while (position < bytes.size() && c3d::ParseRecord(bytes, processorKind, position, record)) {
    const std::string name(reinterpret_cast<const char*>(bytes.data() + record.position + 2),
                           static_cast<size_t>(record.nameSize));
    if (record.IsGroup()) {
      // A group record carries its number negated and its parameters carry it positive: a group
      // with id -3 is kept as 3 and matches parameters with id 3.
      groups.emplace_back(-record.id, name);
    } else if (record.IsParameter()) {
      for (const auto& [id, group] : groups) {
        // The first group with the number wins if two share it; a parameter that comes before its
        // group finds no match and is left out.
        if (id == record.id) {
          choices.AddParameter(TrimmedBlanks(group), TrimmedBlanks(name));
          break;
        }
      }
    }
    // A zero offset means that no record follows; a next position at or past the end stops the
    // walk as well.
    if (record.offset == 0 || record.Next() >= bytes.size()) break;
    position = record.Next();
  }
}

// Either global may be null; its part of the choices then stays empty, and the type names are
// still filled in.
MatlabExchangeChoices BuildMatlabExchangeChoices() {
  MatlabExchangeChoices choices;
  if (g_pDataTable != nullptr) {
    for (const auto& entry : g_pDataTable->FileEntries) {
      for (SignalType type = SignalTypes::FIRST_SLOT; type <= SignalTypes::LAST_SLOT; ++type) {
        const DataTableFileEntry::RowList* rows = entry->Slot(type);
        if (rows == nullptr) continue;
        for (const auto& row : *rows) choices.AddSignal({row->processed, row->type, row->folder, row->signalName});
      }
    }
  }
  if (g_pWorkspaceFileList != nullptr) {
    for (ZIdCapDataFile* file : g_pWorkspaceFileList->objectList.MotionFiles()) {
      // Motion files that are not C3D files fail the cast and add no parameters.
      if (auto* c3d = dynamic_cast<C3DFile*>(file))
        AddSectionParameterChoices(c3d->ParameterBytes(), c3d->GetInputProcessor(), choices);
    }
  }
  // The set sorts the names and merges types that share one.
  std::set<std::string> named;
  for (SignalType type = SignalTypes::FIRST_SLOT; type <= SignalTypes::LAST_SLOT; ++type) {
    const std::string name = SignalTypeName(type);
    if (!name.empty()) named.insert(name);
  }
  choices.typeNames.assign(named.begin(), named.end());
  return choices;
}

// With 2 parameter rows, row 3 is entry 1 of the signal lists. Cells that belong to the other kind
// stay empty, so a column has the same meaning for both kinds.
std::array<std::string, 6> MatlabSentRows::RowTexts(size_t row) const {
  std::array<std::string, 6> texts;
  if (row < ParameterRows()) {
    texts[0] = EntryOrEmpty(parameterVariables, row);
    texts[4] = EntryOrEmpty(parameterGroups, row);
    texts[5] = EntryOrEmpty(parameterNames, row);
    return texts;
  }
  const size_t k = row - ParameterRows();
  texts[0] = EntryOrEmpty(signalVariables, k);
  texts[1] = EntryOrEmpty(signalTypes, k);
  texts[2] = EntryOrEmpty(signalNames, k);
  texts[3] = k < signalFolders.size() ? FolderNameFromFlag(IsProcessedFolderName(signalFolders[k]), signalFolders[k])
                                      : std::string("ORIGINAL");
  return texts;
}

void MatlabSentRows::AddChoice(const MatlabExchangeChoices& choices, int index, const std::string& variable) {
  if (index < 0) return;
  const size_t i = static_cast<size_t>(index);
  if (i < choices.signalChoices.size()) {
    const MatlabSignalChoice& s = choices.signalChoices[i];
    // Shorter lists are padded first, so that the new row's entries line up (a row without a
    // folder entry is shown as ORIGINAL, and keeps that).
    if (signalFolders.size() < signalNames.size()) signalFolders.resize(signalNames.size(), "ORIGINAL");
    for (auto* list : {&signalTypes, &signalVariables}) {
      if (list->size() < signalNames.size()) list->resize(signalNames.size());
    }
    // signalNames decides the number of signal rows, so it grows after the other lists have been
    // padded to its old size.
    signalNames.push_back(s.name);
    signalFolders.push_back(FolderNameFromFlag(s.processed, s.folder));
    signalTypes.push_back(SignalTypeName(s.type));
    signalVariables.push_back(variable);
  } else if (i - choices.signalChoices.size() < choices.parameters.size()) {
    // With 5 signal choices, index 6 gives parameters[1].
    const MatlabParameterChoice& p = choices.parameters[i - choices.signalChoices.size()];
    for (auto* list : {&parameterGroups, &parameterVariables}) {
      if (list->size() < parameterNames.size()) list->resize(parameterNames.size());
    }
    parameterGroups.push_back(p.group);
    parameterNames.push_back(p.parameter);
    parameterVariables.push_back(variable);
  }
}

void MatlabSentRows::RenameRow(int row, const std::string& variable) {
  if (row < 0 || static_cast<size_t>(row) >= RowCount()) return;
  const size_t r = static_cast<size_t>(row);
  if (r < ParameterRows()) {
    SetVariableAt(parameterVariables, r, variable);
  } else {
    SetVariableAt(signalVariables, r - ParameterRows(), variable);
  }
}

// Deleting a parameter row moves the signal rows up by one, so a row index kept from before the
// call no longer fits.
void MatlabSentRows::DeleteRow(int row) {
  if (row < 0 || static_cast<size_t>(row) >= RowCount()) return;
  const size_t r = static_cast<size_t>(row);
  if (r < ParameterRows()) {
    for (auto* list : {&parameterGroups, &parameterNames, &parameterVariables}) EraseEntry(*list, r);
  } else {
    const size_t k = r - ParameterRows();
    for (auto* list : {&signalNames, &signalTypes, &signalFolders, &signalVariables}) EraseEntry(*list, k);
  }
}

std::array<std::string, 4> MatlabReturnedRows::RowTexts(size_t row) const {
  return {EntryOrEmpty(variables, row), EntryOrEmpty(types, row), EntryOrEmpty(folders, row), EntryOrEmpty(names, row)};
}

void MatlabReturnedRows::Add(const std::string& type, const std::string& folder, const std::string& name,
                             const std::string& variable) {
  // Lists shorter than the rows take empty entries first, so that the new row's entries line up.
  for (auto* list : {&folders, &names, &variables}) {
    if (list->size() < types.size()) list->resize(types.size());
  }
  // The size of types is the row count, so it must not grow before the padding above has used it.
  types.push_back(type);
  folders.push_back(folder);
  names.push_back(name);
  variables.push_back(variable);
}

// The row is checked against types, so a rename can lengthen the variable list but cannot create a
// row.
void MatlabReturnedRows::RenameRow(int row, const std::string& variable) {
  if (row < 0 || static_cast<size_t>(row) >= RowCount()) return;
  SetVariableAt(variables, static_cast<size_t>(row), variable);
}

void MatlabReturnedRows::DeleteRow(int row) {
  if (row < 0 || static_cast<size_t>(row) >= RowCount()) return;
  for (auto* list : {&types, &folders, &names, &variables}) EraseEntry(*list, static_cast<size_t>(row));
}

std::string MissingReturnedTypeMessage(bool importDialog) {
  return importDialog ? "You must select a Kestrova signal type!" : "You must select a returned signal type!";
}

}  // namespace kw::plugins

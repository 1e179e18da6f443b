/*
 * Builds the lists that the owner, signal and event pickers offer, and holds the rules for adding
 * to them. The index functions go through IndexedTable, which calls BuildSignalIndex before it
 * hands the table out, and they narrow step by step: a type name leads to its folders, and a
 * folder's position leads to its names. They return copies, and empty lists when there is no data
 * table.
 */
#include "exporters/signal_pickers.h"

#include <algorithm>
#include <cctype>

#include "core/message_boxes.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "pipeline/command_properties.h"
#include "platform/user_interface.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"

namespace kw::exporters {

namespace {

const CDataTable* IndexedTable() {
  if (g_pDataTable == nullptr) return nullptr;
  g_pDataTable->BuildSignalIndex();
  return g_pDataTable;
}

}  // namespace

void AddOwnerChoice(std::vector<std::string>& choices, const std::string& text) {
  if (text.empty()) return;
  for (const std::string& choice : choices) {
    if (CompareNoCase(choice, text) == 0) return;
  }
  // The first choice that sorts below text marks the place, so the list must already be in
  // descending order. The three fixed words alone end up as GLOBAL, ALL_KWO_GLOBALS, ALL_FILES.
  const auto at = std::find_if(choices.begin(), choices.end(),
                               [&](const std::string& choice) { return CompareNoCase(text, choice) > 0; });
  choices.insert(at, text);
}

std::vector<std::string> OwnerChoices() {
  std::vector<std::string> choices;
  if (g_pWorkspaceFileList != nullptr) {
    for (int32_t i = 0; i < g_pWorkspaceFileList->GetObjectListMotionFileCount(); ++i) {
      const ZIdCapDataFile* file = g_pWorkspaceFileList->GetObjectListMotionFileAt(i);
      if (file == nullptr || IsCalibrationFile(file)) continue;
      for (const std::string& tag : file->m_Tags) AddOwnerChoice(choices, tag);
    }
  }
  for (const char* word : {"ALL_FILES", "GLOBAL", "ALL_KWO_GLOBALS"}) AddOwnerChoice(choices, word);
  return choices;
}

std::vector<std::string> IndexTypeChoices() {
  std::vector<std::string> names;
  const CDataTable* table = IndexedTable();
  if (table == nullptr) return names;
  for (size_t i = 0; i < table->IndexTypeIds.size() && i < table->IndexTypeNames.size(); ++i) {
    // A negative id turns into a huge size_t here, so the one bound check below rejects it too.
    const auto type = static_cast<size_t>(table->IndexTypeIds[i]);
    if (type < table->IndexFolders.size() && !table->IndexFolders[type].empty()) names.push_back(table->IndexTypeNames[i]);
  }
  return names;
}

std::vector<std::string> IndexFolderChoices(const std::string& typeName) {
  const CDataTable* table = IndexedTable();
  const SignalType type = SignalTypeFromName(typeName);
  // The sign is tested before the cast, and types of zero or less have no folders to offer.
  if (table == nullptr || type <= 0 || static_cast<size_t>(type) >= table->IndexFolders.size()) return {};
  return table->IndexFolders[static_cast<size_t>(type)];
}

std::vector<std::string> IndexNameChoices(const std::string& typeName, const std::string& folder) {
  const CDataTable* table = IndexedTable();
  const std::vector<std::string> folders = IndexFolderChoices(typeName);
  const auto at = std::find_if(folders.begin(), folders.end(), [&](const std::string& f) { return kw::pipeline::EqualsNoCase(f, folder); });
  if (table == nullptr || at == folders.end()) return {};
  // Taken after both IndexedTable calls (the second is inside IndexFolderChoices), because
  // building the index again could invalidate an earlier reference. A folder was found, so the
  // type has passed that function's range check.
  const auto& names = table->IndexSignalNames[static_cast<size_t>(SignalTypeFromName(typeName))];
  const auto position = static_cast<size_t>(at - folders.begin());
  return position < names.size() ? names[position] : std::vector<std::string>{};
}

std::vector<std::string> DefinedEventNames() {
  std::vector<std::string> names = TableEventNames(g_pDataTable);
  std::sort(names.begin(), names.end());
  return names;
}

bool AddEventExclusion(std::vector<std::string>& exclusions, const std::vector<std::string>& sequence,
                  const std::string& event) {
  if (std::find(sequence.begin(), sequence.end(), event) != sequence.end()) {
    ShowMessageBox("Cannot add to exclude list, it is already in the include event sequence list!", nullptr, 0,
                   kw::platform::MB_OK);
    return false;
  }
  // The match is exact, unlike that of the owner choices: with LHS excluded, lhs is still added as
  // a separate event.
  if (std::find(exclusions.begin(), exclusions.end(), event) != exclusions.end()) return false;
  // The binary search relies on the exclusions being sorted by plain string order already.
  exclusions.insert(std::upper_bound(exclusions.begin(), exclusions.end(), event), event);
  return true;
}


std::vector<std::string> SplitComponentItems(const std::string& text) {
  std::vector<std::string> items;
  std::string item;
  auto flush = [&] {
    if (!item.empty()) items.push_back(item);
    item.clear();
  };
  for (const char c : text) {
    // The cast matters because std::isspace and std::toupper are undefined for negative char
    // values.
    if (c == '+' || c == ',' || std::isspace(static_cast<unsigned char>(c))) {
      flush();
    } else {
      item += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  // The last item has no separator after it: "x+y, z" gives X and Y in the loop and Z here.
  flush();
  return items;
}

}  // namespace kw::exporters

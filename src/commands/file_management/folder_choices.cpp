/*
 * Builds "TYPE : FOLDER" texts from the rows of a signal table and reads such a text back, joining
 * and splitting at the same colon, so a change to one form needs the matching change to the other.
 */
#include "commands/file_management/folder_choices.h"

#include <algorithm>

#include "core/strings.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/text_fold.h"

namespace kw::files {

std::string FolderChoiceText(SignalType type, const std::string& folder) {
  std::string text = SignalTypeName(type) + " : " + folder;
  MakeUpperLocale(text);
  return text;
}

std::vector<std::string> FolderChoices(const CDataTable& table, bool includeOriginal) {
  std::vector<std::string> choices;
  for (const auto& entry : table.FileEntries) {
    if (!entry) continue;
    for (SignalType type = 1; type <= SignalTypes::LAST_SLOT; ++type) {
      if (type == SignalTypes::EVENT_LABEL) continue;
      const DataTableFileEntry::RowList* slot = entry->Slot(type);
      if (slot == nullptr) continue;
      for (const auto& row : *slot) {
        if (!row) continue;
        const std::string folder = FolderNameFromFlag(row->processed, row->folder);
        if (!includeOriginal && kw::data::EqualsNoCase(folder, "ORIGINAL")) continue;
        std::string text = FolderChoiceText(type, folder);
        // The texts are compared after upper-casing, so folders "Raw" and "RAW" of one type become
        // a single choice.
        if (std::find(choices.begin(), choices.end(), text) == choices.end()) choices.push_back(std::move(text));
      }
    }
  }
  return choices;
}

bool ParseFolderChoice(const std::string& text, SignalType& type, std::string& folder) {
  // Only the first colon separates: "ANALOG : A:B" gives the name "ANALOG" and the folder "A:B".
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  // The blank in front of the colon is dropped.
  type = SignalTypeFromName(text.substr(0, colon > 0 ? colon - 1 : 0));
  folder = kw::data::TrimWhitespace(text.substr(colon + 1));
  return true;
}

}  // namespace kw::files

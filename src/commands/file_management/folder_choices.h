// The source folders the folder copy and rename dialog offers and the reading of what the user
// chose or typed: each folder of the signal table written "TYPE : FOLDER" in capitals.
#pragma once

#include <string>
#include <vector>

#include "data/signal_types.h"

class CDataTable;

namespace kw::files {

// "TYPE : FOLDER" for a type id and a folder as displayed, upper-cased.
std::string FolderChoiceText(SignalType type, const std::string& folder);

// Every folder of every file entry (the GLOBAL entry included) and type slot 1 to 26 except the
// event labels, once each, in the order first met; ORIGINAL folders only when includeOriginal.
std::vector<std::string> FolderChoices(const CDataTable& table, bool includeOriginal);

// The choice text read back: false when it holds no colon (type and folder then unchanged);
// otherwise the type is the id of the name before " :" (0 for no type name) and the folder the
// text after the first colon, trimmed.
bool ParseFolderChoice(const std::string& text, SignalType& type, std::string& folder);

}  // namespace kw::files

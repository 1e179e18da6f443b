// What the signal pickers of the export dialogs offer: owner choices, the signal table's index of
// types, folders and names, the defined events, and the event-list and component rules they share.
#pragma once

#include <string>
#include <vector>

namespace kw::exporters {

// Every tag of the workspace's motion files (calibration files left out), then ALL_FILES, GLOBAL
// and ALL_KWO_GLOBALS, each once (ignoring case), in descending order ignoring case.
std::vector<std::string> OwnerChoices();
// Inserts text into choices by that order; an empty text or one present already is ignored.
void AddOwnerChoice(std::vector<std::string>& choices, const std::string& text);

// From the signal table's index: the type names with signals, the folders of a type, and the
// names of a type's folder (none for a folder the index lacks).
std::vector<std::string> IndexTypeChoices();
std::vector<std::string> IndexFolderChoices(const std::string& typeName);
std::vector<std::string> IndexNameChoices(const std::string& typeName, const std::string& folder);

// Every EVENT_LABEL name of the signal table once, sorted.
std::vector<std::string> DefinedEventNames();

// Adds event to the sorted exclusions; an event of the sequence is refused with the message box
// "Cannot add to exclude list, it is already in the include event sequence list!", one excluded
// already is ignored. True when added.
bool AddEventExclusion(std::vector<std::string>& exclusions, const std::vector<std::string>& sequence,
                       const std::string& event);

// The items of text split at "+", "," and blanks, upper-cased, empty ones dropped.
std::vector<std::string> SplitComponentItems(const std::string& text);

}  // namespace kw::exporters

// Writing a meta-command file: a header that names the meta-command and declares its parameter,
// followed by the commands chosen in the Workshop.
#pragma once

#include <string>
#include <vector>

class CCommandBase;

namespace kw::pipeline {

// A name usable as a file name in the meta-command folder: no path separator, no "..", no drive
// colon, no control character, and not empty or only dots and blanks.
bool IsValidMetaCommandName(const std::string& name);

// The body the Workshop builds from the chosen commands (lines end in "\r\n").
std::string MetaCommandBody(const std::vector<const CCommandBase*>& commands);

// The file's bytes: the header lines, two empty lines and the body, written as a text-mode file
// writes them (each "\n" stored as "\r\n", so "\r\n" becomes "\r\r\n").
std::string MetaCommandFileBytes(const std::string& name, const std::string& body);

enum class MetaCommandSave { Saved, NotSaved, InvalidName, KeptExisting };

// Saves folder/name.ksm. An invalid name writes nothing; an existing file is replaced only after
// the user agrees. Shows "saved" or "not saved" for an attempted write.
MetaCommandSave SaveMetaCommandFile(const std::string& folder, const std::string& name, const std::string& body);

}  // namespace kw::pipeline

// Writing a meta-command file (a header that names the meta-command and declares its parameter,
// followed by the commands chosen in the Workshop) and reading its header back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pipeline/command_properties.h"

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

// One META_PARAM declaration of a header: name, parameter type code (PARAM_INT, PARAM_REAL,
// PARAM_TEXT, PARAM_SWITCH), default value and optional flag.
struct MetaCommandParameter {
  std::string name;
  int32_t typeCode = PARAM_TEXT;
  std::string defaultValue;
  bool optional = true;
};

// The header of a meta-command file.
struct MetaCommandHeader {
  bool valid = false;          // the first line is BEGIN_META and END_META follows
  std::string name;            // META_CMD_NAME (empty when the header names none)
  std::vector<MetaCommandParameter> parameters;
  std::vector<std::string> problems;  // declarations that were skipped, and why
};

// The most parameters and header lines a header is read with.
inline constexpr size_t kMaxMetaCommandParameters = 256;
inline constexpr size_t kMaxMetaCommandHeaderLines = 4096;

// Reads the header of a file's text: each line without its "! " mark, trimmed; the first line
// must be BEGIN_META and the header ends at END_META. A META_PARAM value is
// "name : type : default : flag" (types int or integer, float, string, boolean or bool, signal;
// the flag is false for FALSE, 0 or NO). A declaration without a name, with a name of other
// characters than letters, digits and "_", of an unknown type, of a name declared before or past
// kMaxMetaCommandParameters is skipped with a problem line.
MetaCommandHeader ReadMetaCommandHeader(const std::string& text);

enum class MetaCommandSave { Saved, NotSaved, InvalidName, KeptExisting };

// Saves folder/name.ksm. An invalid name writes nothing; an existing file is replaced only after
// the user agrees. Shows "saved" or "not saved" for an attempted write.
MetaCommandSave SaveMetaCommandFile(const std::string& folder, const std::string& name, const std::string& body);

}  // namespace kw::pipeline

/*
 * Writes commands out as a meta-command file and reads the declarations at the head of such a
 * file. When saving, the name is checked, an existing file is replaced only after a question, and
 * the body is written behind a generated header. When reading, lines are taken between BEGIN_META
 * and END_META, and declarations that cannot be used are gathered as problems instead of stopping
 * the read. Both directions must agree on the header's layout.
 */
#include "pipeline/meta_command_file.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "core/message_boxes.h"
#include "core/paths.h"
#include "core/safe_write.h"
#include "core/strings.h"
#include "core/text_catalogue.h"
#include "pipeline/output_paths.h"
#include "pipeline/command_base.h"
#include "pipeline/pipeline.h"

namespace kw::pipeline {

// The name becomes part of a file path, so separators, colons, control characters and ".."
// anywhere are refused, even in "a..b". An empty name, or one of only dots and blanks, fails
// because meaningful stays false; "v1.2" passes.
bool IsValidMetaCommandName(const std::string& name) {
  if (name.find("..") != std::string::npos) return false;
  bool meaningful = false;
  // The unsigned type matters: where char is signed, bytes from 0x80 up would be negative, fall
  // below 0x20 and refuse names with accented letters.
  for (unsigned char c : name) {
    if (c == '/' || c == '\\' || c == ':' || c < 0x20 || c == 0x7F) return false;
    meaningful = meaningful || (c != '.' && c != ' ');
  }
  return meaningful;
}

// The pointers are dereferenced untested, so none may be null. Each command is preceded by its
// name between two rules, all of them lines starting with "!".
std::string MetaCommandBody(const std::vector<const CCommandBase*>& commands) {
  const std::string rule = "! ----------------------------------------\r\n";
  std::string body;
  for (const CCommandBase* command : commands) {
    std::string text = command->GetScriptText();
    ReplaceAll(text, "\n", "\r\n");
    body += rule + "! " + command->ScriptName() + "\r\n" + rule + "\r\n" + text + "\r\n\r\n";
  }
  return body;
}

std::string MetaCommandFileBytes(const std::string& name, const std::string& body) {
  std::string text = "! BEGIN_META\r\n";
  text += "! META_CMD_NAME=" + name + "\r\n";
  // ReadParameterDeclaration reads this line as name MODEL_NAME, type string, an empty default and
  // the flag "yes", which makes the parameter optional.
  text += "! META_PARAM=    MODEL_NAME  :    string ::yes\r\n";
  text += "! END_META\r\n";
  text += "\r\n\r\n";
  text += body;
  ReplaceAll(text, "\n", "\r\n");
  return text;
}

namespace {

// The header line without its comment mark, trimmed.
std::string HeaderLineText(std::string line) {
  TrimBlanks(line);
  // Only one mark is removed, and a line without a mark is accepted too. The second trim is needed
  // for the blank behind the mark: " ! END_META" gives "END_META".
  if (!line.empty() && line.front() == '!') line.erase(0, 1);
  return TrimmedBlanks(line);
}

// Compares only the beginning of the line, ignoring its case; word itself must be given in
// capitals. A line shorter than word does not match.
bool StartsWithWord(const std::string& line, const char* word) {
  const std::string upper = [&] {
    std::string copy = line.substr(0, std::char_traits<char>::length(word));
    MakeUpper(copy);
    return copy;
  }();
  return upper == word;
}

// The text after the first "=", trimmed; empty when there is none.
std::string ValueAfterEquals(const std::string& line) {
  const size_t equals = line.find('=');
  return equals == std::string::npos ? std::string() : TrimmedBlanks(line.substr(equals + 1));
}

// Type names are taken in upper or lower case, and "signal" is stored as plain text. On an unknown
// type code is left untouched.
bool ParameterTypeCode(std::string type, int32_t& code) {
  MakeLower(type);
  if (type == "int" || type == "integer") {
    code = PARAM_INT;
  } else if (type == "float") {
    code = PARAM_REAL;
  } else if (type == "string" || type == "signal") {
    code = PARAM_TEXT;
  } else if (type == "boolean" || type == "bool") {
    code = PARAM_SWITCH;
  } else {
    return false;
  }
  return true;
}

// Takes "name : type : default : flag". A declaration that fails a check adds one problem and is
// dropped, while the declarations before and after it still count.
void ReadParameterDeclaration(const std::string& value, MetaCommandHeader& header) {
  std::vector<std::string> fields;
  size_t start = 0;
  // At most three colons split the value; whatever follows the third belongs to the flag, further
  // colons included.
  while (fields.size() < 3) {
    const size_t colon = value.find(':', start);
    if (colon == std::string::npos) break;
    fields.push_back(TrimmedBlanks(value.substr(start, colon - start)));
    start = colon + 1;
  }
  fields.push_back(TrimmedBlanks(value.substr(start)));
  // Fills up fields that were left out, so "COUNT:int" gets an empty default and an empty flag.
  fields.resize(4);
  MetaCommandParameter parameter;
  parameter.name = fields[0];
  parameter.defaultValue = fields[2];
  std::string flag = fields[3];
  MakeUpper(flag);
  // Only FALSE, 0 or NO make the parameter required; a missing or unknown flag leaves it optional.
  parameter.optional = !(flag == "FALSE" || flag == "0" || flag == "NO");
  if (parameter.name.empty()) {
    header.problems.push_back("A META_PARAM line declares no name: " + value);
    return;
  }
  if (!std::all_of(parameter.name.begin(), parameter.name.end(),
                   [](unsigned char c) { return std::isalnum(c) || c == '_'; })) {
    header.problems.push_back("The META_PARAM " + parameter.name + " has a name of other characters than letters, digits and \"_\".");
    return;
  }
  if (!ParameterTypeCode(fields[1], parameter.typeCode)) {
    header.problems.push_back("The META_PARAM " + parameter.name + " has the unknown type \"" + fields[1] + "\".");
    return;
  }
  for (const MetaCommandParameter& earlier : header.parameters) {
    if (EqualsNoCase(earlier.name, parameter.name)) {
      header.problems.push_back("The META_PARAM " + parameter.name + " is declared twice.");
      return;
    }
  }
  if (header.parameters.size() >= kMaxMetaCommandParameters) {
    header.problems.push_back("The META_PARAM " + parameter.name + " is past the most parameters a meta-command takes.");
    return;
  }
  header.parameters.push_back(std::move(parameter));
}

}  // namespace

// A header is valid only once END_META is reached within the line limit, which counts the
// BEGIN_META line too. A valid header may still carry problems about single declarations.
MetaCommandHeader ReadMetaCommandHeader(const std::string& text) {
  MetaCommandHeader header;
  size_t start = 0;
  size_t lines = 0;
  bool begun = false;
  while (start < text.size() && lines < kMaxMetaCommandHeaderLines) {
    const size_t end = text.find('\n', start);
    const std::string line = HeaderLineText(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    start = end == std::string::npos ? text.size() : end + 1;
    ++lines;
    if (!begun) {
      // BEGIN_META must be the very first line. Text without it is not an error: the header comes
      // back invalid but with no problem noted.
      if (!EqualsNoCase(line, "BEGIN_META")) return header;
      begun = true;
      continue;
    }
    if (EqualsNoCase(line, "END_META")) {
      header.valid = true;
      return header;
    }
    if (StartsWithWord(line, "META_CMD_NAME")) {
      header.name = ValueAfterEquals(line);
    } else if (StartsWithWord(line, "META_PARAM")) {
      ReadParameterDeclaration(ValueAfterEquals(line), header);
    }
  }
  // Reached when the text or the line limit ends first. What was collected is cleared so that no
  // caller works with half a header, but the problems remain for reporting.
  if (begun) header.problems.push_back("The header has no END_META line; its declarations are not used.");
  header.parameters.clear();
  header.name.clear();
  return header;
}

// Each way out except KeptExisting has already shown the user a message, so a caller has only the
// result to act on. The name is checked before a path is built from it.
MetaCommandSave SaveMetaCommandFile(const std::string& folder, const std::string& name, const std::string& body) {
  if (!IsValidMetaCommandName(name)) {
    ShowMessageBox(FormatStdString("\"%s\" cannot be used as a meta-command name: it may not hold \"/\", \"\\\", "
                                   "\":\" or \"..\", nor be only dots and blanks.",
                                   name.c_str()),
                   nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
    return MetaCommandSave::InvalidName;
  }
  const std::string path = NativePath(JoinPath(folder, name + ".ksm"));
  // With an error code exists does not throw; a path that cannot be queried is treated as not
  // existing, and the write below then reports its own failure.
  std::error_code error;
  if (std::filesystem::exists(path, error)) {
    // A link is asked about with the file it names, which is the one replaced.
    const std::string link = kw::core::LinkReplacementNote(path);
    const int answer = ShowMessageBox(
        FormatStdString("The meta-command file %s exists already.\nDo you want to replace it?", path.c_str()) +
            (link.empty() ? "" : "\n\n" + link),
        nullptr, 0, kw::platform::MB_YESNO | kw::platform::MB_ICONQUESTION);
    if (answer != kw::platform::IDYES) return MetaCommandSave::KeptExisting;
  }
  // A meta-command the program has read is written back; any other file read stays kept.
  const kw::pipeline::ScopedSameKindWriteBack writeBack(path, kPipelineScriptKind);
  const kw::core::SafeWriteResult written = kw::core::SafeWriteBytes(path, MetaCommandFileBytes(name, body));
  if (!written) {
    ShowMessageBox(GetMessageText(26017) + "\n\n" + written.Describe(path), nullptr, 0,
                   kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
    return MetaCommandSave::NotSaved;
  }
  ShowInfoMessage(26016);
  return MetaCommandSave::Saved;
}

}  // namespace kw::pipeline

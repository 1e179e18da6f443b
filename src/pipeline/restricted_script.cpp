/*
 * Checks the command names of a script against a list of allowed ones before loading it into a
 * pipeline. The file form reads the contents and hands them to the byte form, which cuts the text
 * into command names with line numbers, refuses at the first name not allowed, then loads the text
 * and checks the loaded commands once more. The reason for a refusal goes to the log, and the
 * caller gets only false. Names are resolved through the global command catalogue, and without one
 * they are compared as written.
 */
#include "pipeline/restricted_script.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/paths.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "core/text_lines.h"
#include "pipeline/command_base.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/pipeline.h"

namespace kw::pipeline {

namespace {

std::string StripLeading(std::string text) {
  // Text of nothing but blanks and line breaks gives npos here, which erases all of it.
  text.erase(0, text.find_first_not_of("\n "));
  return text;
}

// The canonical name of a command name (its prototype's first name), or the name itself.
std::string CanonicalName(const std::string& name) {
  const CCommandBase* prototype = g_pCommandCatalogue != nullptr ? g_pCommandCatalogue->FindPrototype(name) : nullptr;
  return prototype != nullptr ? prototype->ScriptName() : name;
}

std::string WithoutComments(std::string text) {
  RemoveComments(text);
  return text;
}

// Only the script's name is resolved, not the entry: a canonical entry admits each alias of its
// command, while an entry that is itself an alias admits that alias alone.
bool IsAllowed(const std::string& name, const std::vector<std::string>& allowed) {
  const std::string canonical = CanonicalName(name);
  return std::any_of(allowed.begin(), allowed.end(), [&](const std::string& entry) {
    return EqualsNoCase(entry, name) || EqualsNoCase(entry, canonical);
  });
}

}  // namespace

std::vector<ScriptCommandLine> ScriptCommandLines(std::string text, std::string* tail) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  std::replace(text.begin(), text.end(), '\t', ' ');
  std::vector<ScriptCommandLine> commands;
  if (tail != nullptr) tail->clear();
  // A single character cannot be a command with its ";", and the search below starts at index 1,
  // so such a text is all tail.
  if (text.size() < 2) {
    if (tail != nullptr) *tail = Trimmed(WithoutComments(text));
    return commands;
  }
  size_t start = 0;
  size_t end = text.find(';', 1);
  size_t counted = 0;  // line breaks before `counted` make up `startLine`
  int startLine = 1;
  while (end != std::string::npos) {
    const size_t chunkEnd = text.find('\n', end);
    const std::string chunk = text.substr(start, chunkEnd == std::string::npos ? std::string::npos : chunkEnd - start + 1);
    // The line of the chunk on which its command starts: the first with text outside comments.
    startLine += static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(counted),
                                             text.begin() + static_cast<std::ptrdiff_t>(start), '\n'));
    // The next pass counts line breaks only from here on, so the text is walked once however many
    // chunks it has.
    counted = start;
    int line = startLine;
    for (size_t at = 0; at < chunk.size();) {
      const size_t lineEnd = chunk.find('\n', at);
      std::string piece = chunk.substr(at, lineEnd == std::string::npos ? std::string::npos : lineEnd - at);
      at = lineEnd == std::string::npos ? chunk.size() : lineEnd + 1;
      RemoveComments(piece);
      if (piece.find_first_not_of(' ') != std::string::npos) break;
      ++line;
    }
    std::string stripped = chunk;
    RemoveComments(stripped);
    stripped = StripLeading(stripped);
    const std::string name = CommandNameOfText(stripped);
    std::string rest = Trimmed(stripped);
    // A chunk left with a bare ";" once its comments are gone is an empty command and is not
    // listed.
    if (!name.empty() && rest != ";") commands.push_back({name, line});
    // Nothing after EXIT; is listed, and tail stays empty, so unfinished text behind it does not
    // count as an open command.
    if (EqualsNoCase(rest, "EXIT;")) return commands;
    // The last ";" is on a line without a line break, so no text is left for a tail.
    if (chunkEnd == std::string::npos) return commands;
    start = chunkEnd + 1;
    end = text.find(';', start);
  }
  if (tail != nullptr) *tail = Trimmed(WithoutComments(text.substr(start)));
  return commands;
}

bool LoadRestrictedScriptFile(CPipeline& pipeline, const std::string& path, const std::vector<std::string>& allowed,
                              CProcessingLog& log) {
  std::string content;
  if (const std::string refusal = ReadWholeFile(path, content); !refusal.empty()) {
    log.AddString("\tError! Unable to read the file " + path + ": " + refusal + ".", LOG_ERROR);
    return false;
  }
  return LoadRestrictedScriptBytes(pipeline, path, content, allowed, log);
}

bool LoadRestrictedScriptBytes(CPipeline& pipeline, const std::string& path, const std::string& text,
                               const std::vector<std::string>& allowed, CProcessingLog& log) {
  if (!BytesAreText(text)) {
    log.AddString("\tError! The file " + path + " is not a text file: it was not run.", LOG_ERROR);
    return false;
  }
  std::string tail;
  const std::vector<ScriptCommandLine> commands = ScriptCommandLines(text, &tail);
  // A tail without any command passes here and is refused further down as a file that holds no
  // command.
  if (!commands.empty() && !tail.empty()) {
    log.AddString("\tError! The file " + path + " ends inside a command (" + tail.substr(0, 40) +
                      ", with no closing ;): it was not run.",
                  LOG_ERROR);
    return false;
  }
  for (const ScriptCommandLine& command : commands) {
    if (IsAllowed(command.name, allowed)) continue;
    log.AddString(FormatStdString("\tError! Line %d of %s holds the command %s, which this file may not hold: the file "
                                  "was not run.",
                                  command.line, path.c_str(), command.name.c_str()),
                  LOG_ERROR);
    return false;
  }
  // The old commands go only after the checks by name; from here on each failing path leaves the
  // pipeline empty.
  pipeline.DeleteCommands();
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    log.AddString("\tError! The file " + path + " is empty: it was not run.", LOG_ERROR);
    return false;
  }
  // The text is loaded only when the cut above found a command, since the test stops at the first
  // true half.
  if (commands.empty() || pipeline.LoadScriptFileBytes(text) == 0) {
    log.AddString("\tError! The file " + path + " holds no command.", LOG_ERROR);
    pipeline.DeleteCommands();
    return false;
  }
  // The loaded commands are checked again (the catalogue may map a text to another command).
  for (const auto& command : pipeline.Commands) {
    if (IsAllowed(command->ScriptName(), allowed)) continue;
    log.AddString("\tError! The file " + path + " holds the command " + command->ScriptName() +
                      ", which this file may not hold: the file was not run.",
                  LOG_ERROR);
    pipeline.DeleteCommands();
    return false;
  }
  return true;
}

}  // namespace kw::pipeline

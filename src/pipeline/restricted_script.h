// Loading a script file that may hold only some commands (model templates hold model commands):
// the file is refused before anything is loaded, and nothing runs, when it names any other command.
#pragma once

#include <string>
#include <vector>

class CPipeline;
class CProcessingLog;

namespace kw::pipeline {

// Loads the file into the pipeline only when each of its commands is one of allowed (a name or an
// alias of it, letter case ignored). Otherwise the pipeline is left empty and log receives an
// "Error!" line naming the file's line and the command. False, with an error too, when the file
// cannot be read, is not text, holds no command or ends inside one (text after its last ";").
bool LoadRestrictedScriptFile(CPipeline& pipeline, const std::string& path, const std::vector<std::string>& allowed,
                              CProcessingLog& log);
// The same check and load over a file's contents given as bytes (path names the file in messages).
bool LoadRestrictedScriptBytes(CPipeline& pipeline, const std::string& path, const std::string& text,
                               const std::vector<std::string>& allowed, CProcessingLog& log);

// The command names of a script text with the 1-based line each starts on, cut as a script file
// is cut into commands (comment-only pieces hold no command).
struct ScriptCommandLine {
  std::string name;
  int line = 0;
};
// With tail given, it receives the text after the last command (past an EXIT; nothing), comments
// removed: what a file that ends inside a command holds there.
std::vector<ScriptCommandLine> ScriptCommandLines(std::string text, std::string* tail = nullptr);

}  // namespace kw::pipeline

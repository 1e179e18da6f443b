// Cutting script files and texts into command texts and making commands from them.
#include <fstream>
#include <iterator>
#include <sstream>
#include <tuple>

#include "core/message_boxes.h"
#include "core/paths.h"
#include "core/program_messages.h"
#include "core/strings.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/pipeline.h"
#include "pipeline/output_paths.h"
#include "platform/files_read.h"

using kw::pipeline::EqualsNoCase;
using kw::pipeline::Trimmed;

namespace {

bool IsBlank(const std::string& s) { return s.find_first_not_of(" \t\n\r\f\v") == std::string::npos; }

void NormaliseScriptText(std::string& text) {
  kw::pipeline::EraseAllChars(text, '\r');
  for (char& c : text) {
    if (c == '\t') c = ' ';
  }
}

}  // namespace

std::string CommandNameOfText(const std::string& text) {
  std::string name = text.substr(0, text.find('\n'));
  name = name.substr(0, name.find(';'));
  name = name.substr(0, name.find('/'));
  return Trimmed(name);
}

std::unique_ptr<CCommandBase> CreateCommandFromText(std::string& text) {
  const std::string source = text;
  RemoveComments(text);
  while (!text.empty() && (text[0] == '\n' || text[0] == ' ')) {
    text.erase(0, text.find_first_not_of('\n'));
    text.erase(0, text.find_first_not_of(' '));
  }
  const std::string name = CommandNameOfText(text);
  const CCommandBase* prototype = g_pCommandCatalogue ? g_pCommandCatalogue->FindPrototype(name) : nullptr;
  if (prototype) {
    std::unique_ptr<CCommandBase> command = prototype->CreateInstance();
    if (!EqualsNoCase(source, name)) command->SetCachedScriptText(source);
    std::string copy = text;
    ParseCommandText(copy, *command);
    return command;
  }
  auto unknown = std::make_unique<CCommandUnknown>();
  unknown->SetNames({name});
  unknown->UnrecognisedText = text;
  return unknown;
}

namespace {

// Cuts the normalised text into chunks and appends their commands to the pipeline. A file chunk
// ends at the line break after its ";", a text chunk one character after it. Chunks holding only
// ";", blanks or comments are kept back and put in front of the next command's text.
// A ";" with more of its line after it (not a comment) cuts that line's value there: the rest is
// no part of it. Says so, with the escape that keeps a ";" in a value.
void NoteCutValue(const std::string& text, size_t semicolon, CProcessingLog& log) {
  const size_t lineStart = text.rfind('\n', semicolon) == std::string::npos ? 0 : text.rfind('\n', semicolon) + 1;
  const size_t lineEnd = std::min(text.find('\n', semicolon), text.size());
  const std::string line = Trimmed(text.substr(lineStart, lineEnd - lineStart));
  const std::string after = Trimmed(text.substr(semicolon + 1, lineEnd - semicolon - 1));
  if (line.empty() || line[0] != '/' || after.empty() || after[0] == '!' || after.find_first_not_of(';') == std::string::npos)
    return;
  log.AddMessageArgs(kw::messages::kSemicolonCutsValue, line, after);
}

// Where a command's text holds the start of another command, whose command before it has no ";":
// a line after the first command line that is a known command's name alone, followed by a line of
// a parameter or the ";" (a value going on over lines never reads so). npos when there is none.
size_t NextCommandStart(const std::string& chunk) {
  const auto lineAt = [&chunk](size_t at) {
    const size_t end = chunk.find('\n', at);
    std::string line = chunk.substr(at, end == std::string::npos ? std::string::npos : end - at);
    RemoveComments(line);
    return std::make_pair(Trimmed(line), end == std::string::npos ? chunk.size() : end + 1);
  };
  bool first = true;
  for (size_t at = 0; at < chunk.size();) {
    const auto [line, next] = lineAt(at);
    if (line.empty()) {
      at = next;
      continue;
    }
    if (first) {
      first = false;
      at = next;
      continue;
    }
    if (line[0] != '/' && line[0] != ';' && CommandNameOfText(line) == line && g_pCommandCatalogue != nullptr &&
        g_pCommandCatalogue->FindPrototype(line) != nullptr) {
      size_t after = next;
      std::string following;
      while (after < chunk.size() && following.empty()) std::tie(following, after) = lineAt(after);
      if (!following.empty() && (following[0] == '/' || following[0] == ';')) return at;
    }
    at = next;
  }
  return std::string::npos;
}

void LoadChunks(CPipeline& pipeline, const std::string& text, size_t firstSemicolon, bool fromFile,
                const std::string& source) {
  CProcessingLog loadLog;
  std::string pending;
  size_t start = 0;
  size_t end = firstSemicolon;
  while (true) {
    NoteCutValue(text, end, loadLog);
    size_t chunkEnd;
    if (fromFile) {
      chunkEnd = text.find('\n', end);
    } else {
      chunkEnd = end + 1 < text.size() ? end + 1 : end;
    }
    std::string chunk = text.substr(start, chunkEnd == std::string::npos ? std::string::npos : chunkEnd - start + 1);
    // A command without its ";" is no part of the command after it: it is not loaded, and said.
    for (size_t next = NextCommandStart(chunk); next != std::string::npos; next = NextCommandStart(chunk)) {
      std::string cut = chunk.substr(0, next), rest = chunk.substr(next);
      RemoveComments(cut);
      RemoveComments(rest);
      loadLog.AddString("\tError! " + (source.empty() ? std::string("The script") : source) + ": the command " +
                            CommandNameOfText(Trimmed(cut)) + " before " + CommandNameOfText(Trimmed(rest)) +
                            " has no \";\" at its end; it is not run.",
                        LOG_ERROR);
      chunk.erase(0, next);
      pending.clear();
    }
    const std::string trimmed = Trimmed(chunk);
    std::string stripped = trimmed;
    std::unique_ptr<CCommandBase> command;
    if (!trimmed.empty() && trimmed != ";") command = CreateCommandFromText(stripped);
    TrimRightWhitespace(stripped);
    if (!command || stripped.empty() || stripped == ";") {
      pending += chunk;
    } else {
      CCommandBase* added = command.get();
      if (pipeline.AddCommand(command, loadLog)) added->SetCachedScriptText(pending + added->GetCachedScriptText());
      pending.clear();
    }
    if (EqualsNoCase(stripped, "EXIT;")) break;  // start stays at this chunk
    if (chunkEnd == std::string::npos) {
      start = text.size();
      break;
    }
    start = chunkEnd + 1;
    end = text.find(';', start);
    if (end == std::string::npos) break;
  }
  if (start < text.size() && !pipeline.Commands.empty()) {
    const std::string rest = text.substr(start);
    std::string commands = rest;
    RemoveComments(commands);
    if (!IsBlank(commands)) {
      // A command after the last ";" has no end: it is not loaded, and is no part of the command
      // before it.
      const std::string name = CommandNameOfText(Trimmed(commands));
      loadLog.AddString("\tError! " + (source.empty() ? std::string("The script") : source) + ": the last command, " +
                            (name.empty() ? Trimmed(commands).substr(0, Trimmed(commands).find('\n')) : name) +
                            ", has no \";\" at its end; it is not run.",
                        LOG_ERROR);
    } else if (!IsBlank(rest)) {
      // Trailing comments stay with the last command; trailing blank lines are not kept, so a
      // script written back reads the same again.
      CCommandBase& last = *pipeline.Commands.back();
      last.SetCachedScriptText(last.GetCachedScriptText() + rest);
    }
  }
  if (loadLog.HasErrorLine()) kw::pipeline::PipelineInteraction().ShowResults("Parse Script Results", loadLog);
}

}  // namespace

int CPipeline::LoadScriptFile(const std::string& path) {
  const kw::platform::ScopedReadKind reading(kw::pipeline::kPipelineScriptKind);
  std::ifstream file = kw::platform::OpenInputFile(NativePath(path));
  if (!file) {
    ShowInfoMessageArg(25033, nullptr, path);
    return 0;
  }
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return LoadScriptFileBytes(std::move(bytes), path);
}

int CPipeline::LoadScriptFileBytes(std::string text, const std::string& source) {
  // Every line ends in a line break, the last one too.
  if (!text.empty() && text.back() != '\n') text += '\n';
  NormaliseScriptText(text);
  const size_t semicolon = text.size() > 1 ? text.find(';', 1) : std::string::npos;
  if (semicolon == std::string::npos) {
    ShowInfoMessage(21048);
    return 0;
  }
  LoadChunks(*this, text, semicolon, true, source);
  return static_cast<int>(Commands.size());
}

void CPipeline::LoadScriptText(std::string text) {
  NormaliseScriptText(text);
  TrimRightWhitespace(text);
  const size_t semicolon = text.size() > 1 ? text.find(';', 1) : std::string::npos;
  if (semicolon == std::string::npos) {
    if (!text.empty() && !Commands.empty()) {
      Commands.back()->SetCachedScriptText(Commands.back()->GetCachedScriptText() + text);
    }
    return;
  }
  LoadChunks(*this, text, semicolon, false, {});
}

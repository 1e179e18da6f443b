#include "pipeline/meta_command_file.h"

#include <filesystem>
#include <fstream>

#include "core/message_boxes.h"
#include "core/paths.h"
#include "core/safe_write.h"
#include "core/strings.h"
#include "pipeline/command_base.h"
#include "pipeline/pipeline.h"

namespace kw::pipeline {

bool IsValidMetaCommandName(const std::string& name) {
  if (name.find("..") != std::string::npos) return false;
  bool meaningful = false;
  for (unsigned char c : name) {
    if (c == '/' || c == '\\' || c == ':' || c < 0x20 || c == 0x7F) return false;
    meaningful = meaningful || (c != '.' && c != ' ');
  }
  return meaningful;
}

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
  text += "! META_PARAM=    MODEL_NAME  :    string ::yes\r\n";
  text += "! END_META\r\n";
  text += "\r\n\r\n";
  text += body;
  ReplaceAll(text, "\n", "\r\n");
  return text;
}

MetaCommandSave SaveMetaCommandFile(const std::string& folder, const std::string& name, const std::string& body) {
  if (!IsValidMetaCommandName(name)) {
    ShowMessageBox(FormatStdString("\"%s\" cannot be used as a meta-command name: it may not hold \"/\", \"\\\", "
                                   "\":\" or \"..\", nor be only dots and blanks.",
                                   name.c_str()),
                   nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
    return MetaCommandSave::InvalidName;
  }
  const std::string path = NativePath(JoinPath(folder, name + ".ksm"));
  std::error_code error;
  if (std::filesystem::exists(path, error)) {
    const int answer = ShowMessageBox(
        FormatStdString("The meta-command file %s exists already.\nDo you want to replace it?", path.c_str()), nullptr, 0,
        kw::platform::MB_YESNO | kw::platform::MB_ICONQUESTION);
    if (answer != kw::platform::IDYES) return MetaCommandSave::KeptExisting;
  }
  if (!kw::core::SafeWriteBytes(path, MetaCommandFileBytes(name, body))) {
    ShowInfoMessage(26017);
    return MetaCommandSave::NotSaved;
  }
  ShowInfoMessage(26016);
  return MetaCommandSave::Saved;
}

}  // namespace kw::pipeline

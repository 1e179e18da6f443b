/*
 * Checks the name, builds the whole file content in memory and writes it in one go, giving the
 * outcome as a result value.
 */
#include "pipeline/ui/meta_command_file.h"

#include <fstream>

#include "pipeline/ui/workshop_logic.h"

namespace kw::pipeline::ui {

bool IsSafeMetaCommandName(const std::string& name) {
  if (name.empty() || name.find("..") != std::string::npos) return false;
  bool meaningful = false;
  // Unsigned, so that bytes above 0x7F do not turn negative and fail the control character test.
  for (unsigned char c : name) {
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
    if (c != '.' && c != ' ') meaningful = true;
  }
  // "a.b" passes, " . " has no meaningful character, and "a..b" was already refused above.
  return meaningful;
}

std::string MetaCommandFileBytes(const std::string& name, const std::string& body) {
  std::string text = "! BEGIN_META\r\n";
  text += "! META_CMD_NAME=" + name + "\r\n";
  text += "! META_PARAM=    MODEL_NAME  :    string ::yes\r\n";
  text += "! END_META\r\n";
  text += "\r\n";
  text += "\r\n";
  text += body;
  return TextModeBytes(text);
}

MetaCommandSaveResult WriteMetaCommandFile(const std::string& folder, const std::string& name,
                                           const std::string& body) {
  if (!IsSafeMetaCommandName(name)) return MetaCommandSaveResult::RefusedName;
  // Binary mode keeps the line ends from being translated a second time; an existing file of that
  // name is replaced.
  std::ofstream out(folder + name + ".ksm", std::ios::binary | std::ios::trunc);
  if (!out) return MetaCommandSaveResult::NotSaved;
  out << MetaCommandFileBytes(name, body);
  out.close();
  // Closing flushes the buffer, so a failed write may show only now.
  return out ? MetaCommandSaveResult::Saved : MetaCommandSaveResult::NotSaved;
}

}  // namespace kw::pipeline::ui

// The Qt implementation of the engine's user-interface requests.
#pragma once

#include "platform/user_interface.h"

namespace kw::platform {

// Holds no state of its own. PlayNamedSound is inherited: "SystemAsterisk" arrives at Beep here,
// and other names return false. SetUserInterface does not take ownership, so an installed object
// must live until another is installed.
class QtUserInterface : public IUserInterface {
 public:
  int ShowMessageBox(const MessageBoxRequest& request) override;
  bool OpenAddress(const std::string& verb, const std::string& address) override;
  void Beep(unsigned sound) override;
  bool PlaySoundFile(const std::string& path) override;
  bool SetClipboardText(const std::string& text) override;
  std::string GetClipboardText() override;
  std::optional<std::string> BrowseForFolder(const std::string& title, const std::string& startFolder) override;
  std::optional<std::string> PromptText(const std::string& title, const std::string& label,
                                        const std::string& initial) override;
};

}  // namespace kw::platform

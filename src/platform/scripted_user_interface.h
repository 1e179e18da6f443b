// An IUserInterface that records what was shown and answers from a script: used by tests and
// by headless runs that must not block on a user. CapturingUserInterface records the boxes of a
// read whose messages its caller reports itself, answering each with its most cautious button.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/user_interface.h"

namespace kw::platform {

class ScriptedUserInterface : public IUserInterface {
 public:
  // Installs itself as the process-wide implementation; the destructor restores the previous one.
  ScriptedUserInterface();
  ~ScriptedUserInterface() override;
  ScriptedUserInterface(const ScriptedUserInterface&) = delete;
  ScriptedUserInterface& operator=(const ScriptedUserInterface&) = delete;

  // Answers, taken in order; when none is queued a box returns its default button
  // (IDOK, or IDYES for Yes/No boxes) and a prompt or folder browser is cancelled.
  std::deque<int> boxAnswers;
  std::deque<std::optional<std::string>> textAnswers;
  bool openAddressSucceeds = true;

  std::vector<MessageBoxRequest> boxes;
  std::vector<std::pair<std::string, std::string>> openedAddresses;  // verb, address
  std::vector<unsigned> beeps;
  std::vector<std::string> soundsPlayed;
  std::vector<std::string> prompts;  // titles of prompts and folder browsers
  std::string clipboard;

  int ShowMessageBox(const MessageBoxRequest& request) override;
  bool OpenAddress(const std::string& verb, const std::string& address) override;
  void Beep(unsigned sound) override;
  bool PlaySoundFile(const std::string& path) override;
  bool SetClipboardText(const std::string& text) override;
  std::string GetClipboardText() override;
  std::optional<std::string> BrowseForFolder(const std::string& title,
                                             const std::string& startFolder) override;
  std::optional<std::string> PromptText(const std::string& title, const std::string& label,
                                        const std::string& initial) override;

 private:
  IUserInterface* previous_ = nullptr;
};

class CapturingUserInterface : public IUserInterface {
 public:
  // Installs itself as the process-wide implementation; the destructor restores the previous one.
  CapturingUserInterface();
  ~CapturingUserInterface() override;
  CapturingUserInterface(const CapturingUserInterface&) = delete;
  CapturingUserInterface& operator=(const CapturingUserInterface&) = delete;

  std::vector<MessageBoxRequest> requests;

  // No, Cancel, else OK.
  int ShowMessageBox(const MessageBoxRequest& request) override;
  bool OpenAddress(const std::string&, const std::string&) override { return false; }
  void Beep(unsigned) override {}
  bool PlaySoundFile(const std::string&) override { return false; }
  bool SetClipboardText(const std::string&) override { return false; }
  std::string GetClipboardText() override { return {}; }
  std::optional<std::string> BrowseForFolder(const std::string&, const std::string&) override { return std::nullopt; }
  std::optional<std::string> PromptText(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }

 private:
  IUserInterface* previous_ = nullptr;
};

}  // namespace kw::platform

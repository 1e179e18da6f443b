/*
 * Routes message boxes, prompts, sounds and the clipboard to one process-wide implementation.
 * Until one is installed, a headless object answers at once with default buttons and cancelled
 * prompts. The capturing and scripted variants install themselves when constructed and put the
 * previous one back when destroyed, so nested ones must be destroyed in reverse order. The help
 * handler is a separate global with the same swap-and-return pattern.
 */
#include "platform/user_interface.h"

#include "platform/scripted_user_interface.h"

namespace kw::platform {
namespace {

int DefaultButton(unsigned style) {
  // The low four bits pick the set of buttons; the default-button flags lie outside them and are
  // tested separately. MB_YESNOCANCEL with MB_DEFBUTTON2 gives IDNO, and without a flag IDYES.
  switch (style & 0xF) {
    case MB_YESNO:
      return (style & MB_DEFBUTTON2) != 0 ? IDNO : IDYES;
    case MB_YESNOCANCEL:
      return (style & MB_DEFBUTTON3) != 0 ? IDCANCEL : (style & MB_DEFBUTTON2) != 0 ? IDNO : IDYES;
    case MB_OKCANCEL:
      return (style & MB_DEFBUTTON2) != 0 ? IDCANCEL : IDOK;
    default:
      return IDOK;
  }
}

class HeadlessUserInterface : public IUserInterface {
 public:
  int ShowMessageBox(const MessageBoxRequest& request) override { return DefaultButton(request.style); }
  bool OpenAddress(const std::string&, const std::string&) override { return false; }
  void Beep(unsigned) override {}
  bool PlaySoundFile(const std::string&) override { return false; }
  bool SetClipboardText(const std::string& text) override {
    clipboard_ = text;
    return true;
  }
  std::string GetClipboardText() override { return clipboard_; }
  // The braces make an empty optional, which means cancelled, not an empty string.
  std::optional<std::string> BrowseForFolder(const std::string&, const std::string&) override { return {}; }
  std::optional<std::string> PromptText(const std::string&, const std::string&, const std::string&) override {
    return {};
  }

 private:
  std::string clipboard_;
};

HeadlessUserInterface& Headless() {
  static HeadlessUserInterface headless;
  return headless;
}

IUserInterface* g_current = nullptr;
MessageBoxHelpHandler g_helpHandler = nullptr;

}  // namespace

IUserInterface& UserInterface() {
  return g_current ? *g_current : Headless();
}

// The pointer is not owned: whoever installs an object must take it out again before it is
// destroyed. Null brings back the headless one.
IUserInterface* SetUserInterface(IUserInterface* ui) {
  IUserInterface* previous = g_current;
  g_current = ui;
  return previous;
}

MessageBoxHelpHandler SetMessageBoxHelpHandler(MessageBoxHelpHandler handler) {
  MessageBoxHelpHandler previous = g_helpHandler;
  g_helpHandler = handler;
  return previous;
}

void InvokeMessageBoxHelp(unsigned helpContextId) {
  // A context id of 0 stands for no help topic and does not reach the handler.
  if (g_helpHandler && helpContextId != 0) g_helpHandler(helpContextId);
}

CapturingUserInterface::CapturingUserInterface() : previous_(SetUserInterface(this)) {}
CapturingUserInterface::~CapturingUserInterface() { SetUserInterface(previous_); }

int CapturingUserInterface::ShowMessageBox(const MessageBoxRequest& request) {
  requests.push_back(request);
  // Masked as in DefaultButton, but the default-button flags are ignored here: a Yes/No box gives
  // IDNO even when Yes is its default.
  const unsigned buttons = request.style & 0xF;
  if (buttons == MB_YESNO) return IDNO;
  if (buttons == MB_YESNOCANCEL || buttons == MB_OKCANCEL) return IDCANCEL;
  return IDOK;
}

ScriptedUserInterface::ScriptedUserInterface() {
  previous_ = SetUserInterface(this);
}
ScriptedUserInterface::~ScriptedUserInterface() {
  SetUserInterface(previous_);
}

int ScriptedUserInterface::ShowMessageBox(const MessageBoxRequest& request) {
  // Recorded before an answer is chosen, so boxes that fall back on their default button show up
  // too.
  boxes.push_back(request);
  // A box that holds no caller takes no answer meant for a later one.
  if (boxAnswers.empty() || (request.style & MB_NOWAIT) != 0) return DefaultButton(request.style);
  int answer = boxAnswers.front();
  boxAnswers.pop_front();
  return answer;
}

bool ScriptedUserInterface::OpenAddress(const std::string& verb, const std::string& address) {
  openedAddresses.emplace_back(verb, address);
  return openAddressSucceeds;
}

void ScriptedUserInterface::Beep(unsigned sound) {
  beeps.push_back(sound);
}

bool ScriptedUserInterface::PlaySoundFile(const std::string& path) {
  soundsPlayed.push_back(path);
  // Reports success although nothing is played; the path is only recorded.
  return true;
}

bool ScriptedUserInterface::SetClipboardText(const std::string& text) {
  clipboard = text;
  return true;
}

std::string ScriptedUserInterface::GetClipboardText() {
  return clipboard;
}

std::optional<std::string> ScriptedUserInterface::BrowseForFolder(const std::string& title,
                                                                  const std::string&) {
  prompts.push_back(title);
  // Folder browsers and prompts draw from the same queue, so a script must queue their answers in
  // the order both kinds will appear. A queued nullopt cancels just as an empty queue does.
  if (textAnswers.empty()) return {};
  auto answer = textAnswers.front();
  textAnswers.pop_front();
  return answer;
}

std::optional<std::string> ScriptedUserInterface::PromptText(const std::string& title, const std::string&,
                                                             const std::string&) {
  // Only the title is kept; the initial text is not used as an answer when the queue is empty.
  prompts.push_back(title);
  if (textAnswers.empty()) return {};
  auto answer = textAnswers.front();
  textAnswers.pop_front();
  return answer;
}

}  // namespace kw::platform

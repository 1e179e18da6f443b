// What the engine asks of a user or of the desktop: message boxes, the shell, the clipboard,
// the folder browser and sounds. The program installs a Qt implementation; tests install
// ScriptedUserInterface, which records every request and answers as told.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kw::platform {

// Message box styles and results (the Windows values, which stored code and callers use).
enum : unsigned {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_ICONERROR = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONEXCLAMATION = 0x30,
  MB_ICONINFORMATION = 0x40,
  // The button Return presses: the first (the default), the second or the third.
  MB_DEFBUTTON2 = 0x100,
  MB_DEFBUTTON3 = 0x200,
  MB_HELP = 0x4000,
  // A box that only tells (MB_OK): shown without holding its caller, which goes on at once with
  // IDOK, so that what an open noted stops neither the window nor a script it runs.
  MB_NOWAIT = 0x1000000,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// System sounds for Beep.
enum : unsigned {
  BEEP_DEFAULT = 0,
  BEEP_ERROR = 0x10,
  BEEP_QUESTION = 0x20,
  BEEP_WARNING = 0x30,
  BEEP_INFORMATION = 0x40
};

using WindowHandle = void*;

struct MessageBoxRequest {
  WindowHandle owner = nullptr;
  std::string text;
  std::string caption;
  unsigned style = MB_OK;      // button and icon bits, MB_HELP when help is offered
  unsigned helpContextId = 0;  // the message id the Help button opens, 0 for none
  std::string yesCaption;      // replacement labels for the Yes and No buttons (empty: standard)
  std::string noCaption;
};

class IUserInterface {
 public:
  virtual ~IUserInterface() = default;
  // Shows a modal message box and returns the button pressed (IDOK, IDYES, ...).
  virtual int ShowMessageBox(const MessageBoxRequest& request) = 0;
  // Opens a document or web address with the desktop (the shell's "open" verb). False on failure.
  virtual bool OpenAddress(const std::string& verb, const std::string& address) = 0;
  virtual void Beep(unsigned sound) = 0;
  // Plays a sound file; false when it cannot be played.
  virtual bool PlaySoundFile(const std::string& path) = 0;
  // Plays a named system sound ("SystemAsterisk" is the asterisk beep); false for a name the
  // platform has no sound for.
  virtual bool PlayNamedSound(const std::string& name) {
    if (name != "SystemAsterisk") return false;
    Beep(0x40u);
    return true;
  }
  virtual bool SetClipboardText(const std::string& text) = 0;
  virtual std::string GetClipboardText() = 0;
  // Lets the user pick a folder, starting at startFolder. Empty when cancelled.
  virtual std::optional<std::string> BrowseForFolder(const std::string& title,
                                                     const std::string& startFolder) = 0;
  // Asks for one line of text. Empty when cancelled.
  virtual std::optional<std::string> PromptText(const std::string& title, const std::string& label,
                                                const std::string& initial) = 0;
};

// What the Help button of a message box does: the program installs a handler that opens the
// help page of the box's help context id. Without one, Help does nothing.
using MessageBoxHelpHandler = void (*)(unsigned helpContextId);
MessageBoxHelpHandler SetMessageBoxHelpHandler(MessageBoxHelpHandler handler);
void InvokeMessageBoxHelp(unsigned helpContextId);

// The process-wide implementation. Never null: without an installed one, a headless
// implementation answers every box with its default button and shows nothing.
IUserInterface& UserInterface();
// Installs ui (not owned) and returns the previous one; nullptr restores the headless one.
IUserInterface* SetUserInterface(IUserInterface* ui);

}  // namespace kw::platform

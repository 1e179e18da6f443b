// Message boxes that show catalogue messages, with the program's name ("Kestrova") as caption
// and an optional Help button that opens the message's page on the help site.
#pragma once

#include <cstdint>
#include <string>

#include "platform/user_interface.h"

// Flags value of the wrappers that asks for a Help button (the message id is the help context).
inline constexpr unsigned kMessageHelpFlag = 0x4000;

using kw::platform::WindowHandle;

int ShowInfoMessage(int32_t id);
int ShowErrorMessage(int32_t id);
int ShowInfoMessageArg(int32_t id, WindowHandle owner, const std::string& t1, unsigned flags = 0);
// Message 21040 ("... %1 = %2") as an information box.
int ShowQuorvinErrorMessage(WindowHandle owner, const std::string& t1, const std::string& t2,
                            unsigned flags = 0);
// IDYES or IDNO.
int AskYesNoMessage(WindowHandle owner, int32_t id);
int AskYesNoMessageArg(int32_t id, WindowHandle owner, const std::string& t1, unsigned flags = 0);
// Message 26004 as a Yes/No/Cancel box whose Yes and No buttons read yesCaption and noCaption.
int AskYesNoCancelCustom(WindowHandle owner, const std::string& yesCaption, const std::string& noCaption,
                         unsigned flags = 0);
// "Error! " and message 103 (no event name to create) in a box with an OK button.
void ShowMissingEventNameError();
// Shows text modally; MB_HELP is added to style when helpContextId is not 0.
int ShowMessageBox(const std::string& text, WindowHandle owner, unsigned helpContextId, unsigned style);

// The Help button of a box: opens the help site's page for contextId (nothing for 0);
// beeps the error sound when the address cannot be opened.
void MessageBoxHelpCallback(unsigned contextId);
// The address MessageBoxHelpCallback opens: base site, script path, "?" and the id.
std::string MessageHelpAddress(unsigned contextId);

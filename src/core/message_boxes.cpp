/*
 * Shows message boxes: the helpers take a text from the catalogue, choose a style and pass a
 * request to the platform's user interface. All but the three-way question go through
 * ShowMessageBox. A help number other than 0 adds the help style to the box, and
 * MessageBoxHelpCallback turns such a number into an address to open.
 */
#include "core/message_boxes.h"

#include "core/strings.h"
#include "core/text_catalogue.h"
#include "platform/program_folders.h"

namespace ui = kw::platform;

namespace {

constexpr unsigned kInformationStyle = ui::MB_OK | ui::MB_ICONINFORMATION;
constexpr unsigned kErrorStyle = ui::MB_OK | ui::MB_ICONERROR;
constexpr unsigned kQuestionStyle = ui::MB_YESNO | ui::MB_ICONEXCLAMATION;
constexpr unsigned kThreeWayStyle = ui::MB_YESNOCANCEL | ui::MB_ICONEXCLAMATION;

// The first two numbers also serve as help numbers; the last three fetch the texts that
// MessageBoxHelpCallback needs to open the help.
constexpr int32_t kQuorvinErrorMessage = 21040;
constexpr int32_t kReplaceOrAppendMessage = 26004;
constexpr int32_t kHelpVerbMessage = 17100;
constexpr int32_t kHelpSiteMessage = 17101;
constexpr int32_t kHelpScriptMessage = 17102;

unsigned HelpContext(int32_t id, unsigned flags) {
  // Compares the whole of flags, not one bit, so the help flag combined with another gives 0,
  // which means no help.
  return flags == kMessageHelpFlag ? static_cast<unsigned>(id) : 0;
}

ui::MessageBoxRequest MakeRequest(const std::string& text, WindowHandle owner, unsigned helpContextId,
                                  unsigned style) {
  ui::MessageBoxRequest request;
  request.owner = owner;
  request.text = text;
  request.caption = kw::platform::ApplicationTitle();
  // Zero must not bring the help style, because MessageBoxHelpCallback does nothing for it.
  request.style = helpContextId != 0 ? (style | ui::MB_HELP) : style;
  request.helpContextId = helpContextId;
  return request;
}

}  // namespace

int ShowMessageBox(const std::string& text, WindowHandle owner, unsigned helpContextId, unsigned style) {
  return ui::UserInterface().ShowMessageBox(MakeRequest(text, owner, helpContextId, style));
}

int ShowInfoMessage(int32_t id) {
  return ShowMessageBox(GetMessageText(id), nullptr, 0, kInformationStyle);
}

int ShowErrorMessage(int32_t id) {
  return ShowMessageBox(GetMessageText(id), nullptr, 0, kErrorStyle);
}

int ShowInfoMessageArg(int32_t id, WindowHandle owner, const std::string& t1, unsigned flags) {
  return ShowMessageBox(CTextCatalogue::FormatPrintf(id, t1), owner, HelpContext(id, flags),
                        kInformationStyle);
}

int ShowQuorvinErrorMessage(WindowHandle owner, const std::string& t1, const std::string& t2,
                            unsigned flags) {
  // FormatPrintf2 takes the texts before the number, the reverse of FormatPrintf. The box has the
  // information style, not kErrorStyle.
  return ShowMessageBox(CTextCatalogue::FormatPrintf2(t1, t2, kQuorvinErrorMessage), owner,
                        HelpContext(kQuorvinErrorMessage, flags), kInformationStyle);
}

void ShowMissingEventNameError() {
  // No icon is set; the word before the text marks it as an error.
  ShowMessageBox("Error! " + GetMessageText(103), nullptr, 0, kw::platform::MB_OK);
}

// Returns the code of the chosen button as the platform gives it, not a truth value.
int AskYesNoMessage(WindowHandle owner, int32_t id) {
  return ShowMessageBox(GetMessageText(id), owner, 0, kQuestionStyle);
}

int AskYesNoMessageArg(int32_t id, WindowHandle owner, const std::string& t1, unsigned flags) {
  return ShowMessageBox(CTextCatalogue::FormatPrintf(id, t1), owner, HelpContext(id, flags), kQuestionStyle);
}

int AskYesNoCancelCustom(WindowHandle owner, const std::string& yesCaption, const std::string& noCaption,
                         unsigned flags) {
  // Builds the request itself because ShowMessageBox has no parameters for button captions.
  ui::MessageBoxRequest request = MakeRequest(GetMessageText(kReplaceOrAppendMessage), owner,
                                              HelpContext(kReplaceOrAppendMessage, flags), kThreeWayStyle);
  request.yesCaption = yesCaption;
  request.noCaption = noCaption;
  return ui::UserInterface().ShowMessageBox(request);
}

std::string MessageHelpAddress(unsigned contextId) {
  std::string address;
  // For 26004 the address is the site text, the script text and "?26004".
  return FormatString(address, "%s%s?%d", GetMessageText(kHelpSiteMessage).c_str(),
                      GetMessageText(kHelpScriptMessage).c_str(), static_cast<int>(contextId));
}

void MessageBoxHelpCallback(unsigned contextId) {
  if (contextId == 0) return;
  // The beep is the only sign to the user that the address didn't open.
  if (!ui::UserInterface().OpenAddress(GetMessageText(kHelpVerbMessage), MessageHelpAddress(contextId)))
    ui::UserInterface().Beep(ui::BEEP_ERROR);
}

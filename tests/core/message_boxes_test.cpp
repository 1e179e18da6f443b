/*
 * Calls the message box functions and checks the text, style, owner and help id of the box that a
 * scripted user interface records in place of a real one. The catalogue is created before each
 * test because the functions look their texts up by id. The functions are not handed the
 * interface, yet their boxes, beeps and opened addresses all appear in it, and its prepared
 * answers become their results.
 */
#include "core/message_boxes.h"

#include <gtest/gtest.h>

#include "core/default_messages.h"
#include "core/text_catalogue.h"
#include "platform/scripted_user_interface.h"

using namespace kw::platform;

namespace {

class MessageBoxesTest : public ::testing::Test {
 protected:
  void SetUp() override { CreateTextCatalogue(); }
  // Reads the latest box, so at least one must have been shown before the call.
  const MessageBoxRequest& Shown() const { return ui.boxes.back(); }
  ScriptedUserInterface ui;
};

TEST_F(MessageBoxesTest, WrappersShowCatalogueTextsWithTheirStyles) {
  int owner = 0;
  WindowHandle window = &owner;
  struct Case {
    // A plain function pointer, so the lambdas below can capture nothing and receive the window as
    // their argument.
    int (*show)(WindowHandle);
    std::string text;
    unsigned style;
    WindowHandle owner;
  };
  // The first two functions take no window, so their boxes have no owner even though the loop
  // passes one to the lambda.
  const Case cases[] = {
      {[](WindowHandle) { return ShowInfoMessage(26004); }, GetMessageText(26004), 0x40, nullptr},
      {[](WindowHandle) { return ShowErrorMessage(26004); }, GetMessageText(26004), 0x10, nullptr},
      {[](WindowHandle w) { return ShowInfoMessageArg(25000, w, "FP1", 0); },
       "FP1 - FP_ZERO should be empty or it should have two values!", 0x40, window},
      {[](WindowHandle w) { return ShowQuorvinErrorMessage(w, "Mass", "x", 0); }, "Quorvin Error! Mass = x",
       0x40, window},
      {[](WindowHandle w) { return AskYesNoMessage(w, 26004); }, GetMessageText(26004), 0x34, window},
      {[](WindowHandle w) { return AskYesNoMessageArg(25000, w, "FP2", 0); },
       "FP2 - FP_ZERO should be empty or it should have two values!", 0x34, window},
  };
  for (const Case& c : cases) {
    c.show(window);
    EXPECT_EQ(Shown().text, c.text);
    EXPECT_EQ(Shown().style, c.style) << c.text;
    EXPECT_EQ(Shown().owner, c.owner) << c.text;
    EXPECT_EQ(Shown().helpContextId, 0u);
    EXPECT_EQ(Shown().caption, "Kestrova");
  }
}

TEST_F(MessageBoxesTest, HelpButtonOnlyForExactlyTheHelpFlag) {
  struct Case {
    unsigned flags;
    unsigned helpId;
    unsigned style;
  };
  // The flags are compared whole, not tested for a bit: 0x4000 gives help id 25000 and style 0x40
  // + 0x4000 = 0x4040, while 0x4001 contains the same bit and gives neither.
  for (const Case& c : {Case{0x4000, 25000, 0x4040}, Case{0x4001, 0, 0x40}, Case{0, 0, 0x40}}) {
    ShowInfoMessageArg(25000, nullptr, "x", c.flags);
    EXPECT_EQ(Shown().helpContextId, c.helpId) << c.flags;
    EXPECT_EQ(Shown().style, c.style) << c.flags;
  }
  ShowQuorvinErrorMessage(nullptr, "a", "b", 0x4000);
  // This function brings its own help id, as the caller passes only the flag.
  EXPECT_EQ(Shown().helpContextId, 21040u);
  AskYesNoMessageArg(25000, nullptr, "x", 0x4000);
  EXPECT_EQ(Shown().style, 0x4034u);
  // No help flag is passed here; the nonzero 7 is enough to turn style 0x10 into 0x4010.
  ShowMessageBox("t", nullptr, 7, 0x10);
  EXPECT_EQ(Shown().style, 0x4010u);
}

TEST_F(MessageBoxesTest, YesNoCancelWithCustomCaptions) {
  // The answers are used up in order, one for each of the three calls below.
  ui.boxAnswers = {IDYES, IDNO, IDCANCEL};
  EXPECT_EQ(AskYesNoCancelCustom(nullptr, "Replace", "Append"), IDYES);
  EXPECT_EQ(Shown().text, "Would you like to replace or append to the existing pipeline?");
  EXPECT_EQ(Shown().style, 0x33u);
  EXPECT_EQ(Shown().yesCaption, "Replace");
  EXPECT_EQ(Shown().noCaption, "Append");
  EXPECT_EQ(AskYesNoCancelCustom(nullptr, "Replace", "Append"), IDNO);
  EXPECT_EQ(AskYesNoCancelCustom(nullptr, "Replace", "Append", 0x4000), IDCANCEL);
  EXPECT_EQ(Shown().helpContextId, 26004u);
  EXPECT_EQ(Shown().style, 0x4033u);
}

TEST_F(MessageBoxesTest, HelpCallbackOpensTheMessagePage) {
  MessageBoxHelpCallback(25000);
  ASSERT_EQ(ui.openedAddresses.size(), 1u);
  EXPECT_EQ(ui.openedAddresses[0].first, "open");
  // The address ends in the message id, which selects the page.
  EXPECT_EQ(ui.openedAddresses[0].second, std::string(kMakerWebSite) + "cgi-bin/help_idx2url.cgi?25000");
  EXPECT_TRUE(ui.beeps.empty());

  // Id 0 has no page, so the list still holds only the address from the first call.
  MessageBoxHelpCallback(0);
  EXPECT_EQ(ui.openedAddresses.size(), 1u);

  // A page that cannot be opened is signalled by a single error beep, with no exception or further
  // box expected.
  ui.openAddressSucceeds = false;
  MessageBoxHelpCallback(21040);
  EXPECT_EQ(ui.beeps, std::vector<unsigned>{BEEP_ERROR});
}

TEST_F(MessageBoxesTest, AbsentIdShowsAnEmptyText) {
  // An id without a text still brings up a box; Shown() needs one to have been recorded.
  ShowErrorMessage(999777);
  EXPECT_EQ(Shown().text, "");
}

}  // namespace

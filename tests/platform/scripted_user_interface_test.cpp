/*
 * Checks the scripted user interface: while one exists, UserInterface() returns it, and its end
 * brings back the one before, so nested objects must end in reverse order.
 */
#include "platform/scripted_user_interface.h"

#include <gtest/gtest.h>

using namespace kw::platform;

TEST(ScriptedUserInterface, RecordsBoxesAndAnswersInOrderThenWithDefaults) {
  ScriptedUserInterface ui;
  ui.boxAnswers = {IDNO};
  MessageBoxRequest question;
  question.text = "Replace?";
  question.style = MB_YESNO | MB_ICONEXCLAMATION;
  EXPECT_EQ(UserInterface().ShowMessageBox(question), IDNO);
  // The only queued answer is used up, so the default follows: IDYES for a yes/no box, IDOK for
  // the plain one below.
  EXPECT_EQ(UserInterface().ShowMessageBox(question), IDYES);
  MessageBoxRequest info;
  info.style = MB_ICONINFORMATION;
  EXPECT_EQ(UserInterface().ShowMessageBox(info), IDOK);
  ASSERT_EQ(ui.boxes.size(), 3u);
  EXPECT_EQ(ui.boxes[0].text, "Replace?");
  EXPECT_FALSE(UserInterface().PromptText("t", "l", "").has_value());
}

TEST(ScriptedUserInterface, RestoresThePreviousImplementation) {
  IUserInterface* before = &UserInterface();
  {
    ScriptedUserInterface outer;
    {
      ScriptedUserInterface inner;
      EXPECT_EQ(&UserInterface(), &inner);
    }
    EXPECT_EQ(&UserInterface(), &outer);
  }
  EXPECT_EQ(&UserInterface(), before);
}

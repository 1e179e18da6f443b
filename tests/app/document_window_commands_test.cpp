// The integer and check-box prompts of the document's commands: the answer given, or the starting value however
// the dialog is closed.
#include "app/document_window_commands.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "support/shell_test_support.h"

using namespace kw::app;

namespace {
template <typename T>
T* Control(QWidget* dialog, int id) {
  return dialog->findChild<T*>(QString("IDC_%1").arg(id));
}

class DocumentPromptsTest : public ShellTest {};
}  // namespace

TEST_F(DocumentPromptsTest, AnswersOrTheStartingValues) {
  OnNextModal([](QWidget* m) {
    Control<QLineEdit>(m, 1456)->setText("51");
    Control<QPushButton>(m, 1)->click();
  });
  EXPECT_EQ(AskIntegerInDialog("Enter the number of points that you want to normalize to.", 101), 51);
  OnNextModal([](QWidget* m) {
    Control<QLineEdit>(m, 1456)->setText("7");
    Control<QPushButton>(m, 2)->click();  // the hidden Cancel: what Escape does
  });
  EXPECT_EQ(AskIntegerInDialog("points", 101), 101);

  OnNextModal([](QWidget* m) {
    EXPECT_FALSE(Control<QCheckBox>(m, 2073)->isChecked());
    Control<QCheckBox>(m, 2073)->setChecked(true);
    Control<QPushButton>(m, 1)->click();
  });
  EXPECT_TRUE(
      AskBooleanInDialog("Create the normals only for graphs that have means already graphed", false));
}

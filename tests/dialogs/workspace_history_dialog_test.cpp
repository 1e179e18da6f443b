/*
 * Shows a workspace history in its dialog and compares the text with the expected lines. The first
 * half builds the dialog directly with one saved entry; the second reaches it through the
 * document's dialogs with an empty history.
 */
#include "dialogs/workspace_history_dialog.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>

#include "dialog_test_support.h"
#include "dialogs/document_dialogs.h"
#include "workspace/workspace_history.h"

namespace {

TEST(WorkspaceHistoryDialog, ShowsTheHistoryLinesModally) {
  CWorkspaceHistory history;
  history.kinds = {CWorkspaceHistory::kindSave};
  history.dates = {20261216};
  history.times = {235800};
  history.versions = {7.5f};
  history.paths = {"/data/walk.kwo"};
  // The heading uses this line twice, and it comes once more before the entry.
  const QString separator(92, '-');
  const QString expected = separator + "\n" + separator + "\n--     K W O    F I L E     H I S T O R Y\n" +
                           separator +
                           "\nSave\n\tDate: 20261216\tTime: 235800\n\tKestrova Version: 7.5\n"
                           "\tKWO: /data/walk.kwo";
  CWorkspaceHistoryDlg dialog(history);
  EXPECT_EQ(dialog.objectName(), "IDD_168");
  EXPECT_EQ(dialog.windowTitle(), "Workspace History");
  EXPECT_EQ(dialog.Text(), expected);
  EXPECT_TRUE(Control<QPlainTextEdit>(dialog, "IDC_1332")->isReadOnly());
  EXPECT_EQ(RunModal(dialog, [](QDialog& d) { Control<QPushButton>(d, "IDC_1")->click(); }),
            QDialog::Accepted);

  // Through the document's dialogs, over an empty history.
  QtDocumentDialogs dialogs;
  bool shown = false;
  // Queued beforehand because ViewWorkspaceHistory blocks while the dialog is open; the timer
  // fires inside its event loop and closes it.
  QTimer::singleShot(0, [&] {
    auto* modal = dynamic_cast<CWorkspaceHistoryDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(modal, nullptr);
    shown = true;
    // Two line breaks mean three lines, the heading without any entry.
    EXPECT_EQ(modal->Text().count('\n'), 2);
    modal->accept();
  });
  dialogs.ViewWorkspaceHistory(CWorkspaceHistory());
  EXPECT_TRUE(shown);
}

}  // namespace

/*
 * Exercises tag editing at two levels: the session alone, which works on a copy of the file list,
 * and the modal dialog run against an in-memory workspace. A session test calls Refresh first,
 * then changes rows or items and reads back rows, items and selection. A dialog test drives the
 * controls from a callback while the dialog is modal, then reads the workspace's call log, because
 * edits reach the workspace on OK and not on Cancel.
 */
#include "app/file_tags_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QApplication>
#include <QKeyEvent>
#include <QTreeWidget>

#include "support/modal_dialog_driver.h"

namespace {

using namespace kw::app;
using kw::test::Click;
using kw::test::Find;
using kw::test::RunModal;

// Stands in for the program's workspace: AddTag and RemoveTag change the list as well as log the
// call, so a test can check both the outcome and the order of the writes.
class FakeTags : public IFileTagsWorkspace {
 public:
  // Left and left differ in case alone, and the names are not in alphabetical order, so case
  // folding and sorting both show in the results.
  std::vector<TaggedFile> files{{"walk1", {"FTW", "Left"}}, {"walk2", {"left"}}, {"run", {}}};
  std::vector<std::string> calls;
  // True by default, so a missing "rebuild graphs" in the log has to come from the absence of
  // changes.
  bool graphsUseTags = true;
  std::vector<TaggedFile> MotionFiles() override { return files; }
  void AddTag(const std::string& file, const std::string& tag) override {
    calls.push_back("add " + file + " " + tag);
    for (auto& f : files)
      if (f.name == file) f.tags.push_back(tag);
  }
  void RemoveTag(const std::string& file, const std::string& tag) override {
    calls.push_back("remove " + file + " " + tag);
    // The comparison is exact: removing "Left" would leave "left" in place.
    for (auto& f : files)
      if (f.name == file) std::erase(f.tags, tag);
  }
  bool AnyGraphUsesTags() override { return graphsUseTags; }
  void RebuildTagGraphs() override { calls.push_back("rebuild graphs"); }
  void RefreshTagViews() override { calls.push_back("refresh views"); }
};

TEST(FileTagsSession, ListsTagsOnceIgnoringCaseAndSelectsTheFilesCarryingThem) {
  FakeTags ws;
  FileTagsSession session(ws.files);
  session.Refresh();
  // The spelling met first names the row: Left comes from walk1, and left on walk2 adds no second
  // row.
  EXPECT_EQ(session.Rows(), (std::vector<std::string>{"FTW", "Left"}));
  EXPECT_EQ(session.Items(), (std::vector<std::string>{"run", "walk1", "walk2"}));  // sorted
  EXPECT_EQ(session.SelectedRow(), 0);
  // The flags run parallel to Items(), not to the file list: FTW is on walk1, which sorts to index
  // 1.
  EXPECT_EQ(session.ItemSelection(), (std::vector<bool>{false, true, false}));
  session.ClickRow(1);
  EXPECT_EQ(session.ItemSelection(), (std::vector<bool>{false, true, true}));
  EXPECT_EQ(session.Labels().first, "Select a tag to view or modify");
}

TEST(FileTagsSession, CreatingATagThatDiffersOnlyInCaseSelectsTheExistingRow) {
  FakeTags ws;
  FileTagsSession session(ws.files);
  session.Refresh();
  session.CreateTag("LEFT");
  EXPECT_EQ(session.Rows().size(), 2u);
  EXPECT_EQ(session.SelectedRow(), 1);
  // Modified is true here although the call added no row.
  EXPECT_TRUE(session.Modified());
  session.CreateTag("KTW");
  EXPECT_EQ(session.Rows().back(), "KTW");
  EXPECT_EQ(session.SelectedRow(), 2);
  EXPECT_EQ(session.ItemSelection(), (std::vector<bool>{false, false, false}));
}

TEST(FileTagsSession, PreselectsTheCurrentTagAndAddsItWhenUnknown) {
  FakeTags ws;
  FileTagsSession session(ws.files);
  // Has to be set before Refresh, which is where the row is chosen or, for an unknown tag, added.
  session.currentTag = "left";
  session.Refresh();
  EXPECT_EQ(session.SelectedRow(), 1);
  FileTagsSession other(ws.files);
  other.currentTag = "WTO";
  other.Refresh();
  EXPECT_EQ(other.Rows().back(), "WTO");
  EXPECT_EQ(other.SelectedRow(), 2);
}

TEST(FileTagsSession, RenameDeleteAndTheFilesView) {
  FakeTags ws;
  FileTagsSession session(ws.files);
  session.Refresh();
  // Both spellings, Left on walk1 and left on walk2, become LEFT, so the rename finds its files
  // ignoring case.
  ASSERT_TRUE(session.RenameRow(1, "LEFT"));  // a change of case only
  EXPECT_EQ(session.Files()[0].tags, (std::vector<std::string>{"FTW", "LEFT"}));
  EXPECT_EQ(session.Files()[1].tags, (std::vector<std::string>{"LEFT"}));
  session.DeleteRow(0);
  EXPECT_EQ(session.Rows(), (std::vector<std::string>{"LEFT"}));
  EXPECT_EQ(session.Files()[0].tags, (std::vector<std::string>{"LEFT"}));

  session.SetViewByTags(false);
  EXPECT_EQ(session.Labels().second, "Select tags to apply to current file");
  // In the files view the rows keep the order of the file list, whereas the tags view sorts the
  // files as items.
  EXPECT_EQ(session.Rows(), (std::vector<std::string>{"walk1", "walk2", "run"}));
  EXPECT_EQ(session.Items(), (std::vector<std::string>{"LEFT"}));
  EXPECT_FALSE(session.RenameRow(0, "x"));
  session.DeleteRow(0);  // Delete by files removes nothing
  EXPECT_EQ(session.Rows().size(), 3u);
  session.ClickRow(2);
  // One flag per item; LEFT is the single tag that remains, so the vector has one element.
  session.SelectItems({true});  // tag "run" with LEFT
  EXPECT_EQ(session.Files()[2].tags, (std::vector<std::string>{"LEFT"}));
}

TEST(FileTagsDialog, OkWritesTheChangesAndRebuildsGraphs) {
  FakeTags ws;
  CEditFileTagsDlg dialog(ws);
  const int result = RunModal(dialog, [&] {
    EXPECT_EQ(dialog.windowTitle(), "Edit File Tags");
    EXPECT_EQ(Find<QLabel>(dialog, "IDC_1177")->text(), "Select a tag to view or modify");
    EXPECT_TRUE(Find<QRadioButton>(dialog, "IDC_1179")->isChecked());
    auto* items = Find<QListWidget>(dialog, "IDC_1079");
    ASSERT_EQ(items->count(), 3);
    // Row 0 (FTW) is selected on opening, and walk1, its one carrier, is item 1 of the sorted
    // list.
    EXPECT_TRUE(items->item(1)->isSelected());
    items->item(0)->setSelected(true);  // tag "run" with FTW
    items->item(1)->setSelected(false);  // walk1 loses FTW
    Click(dialog, "IDC_1");
  });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(ws.files[0].tags, (std::vector<std::string>{"Left"}));
  EXPECT_EQ(ws.files[2].tags, (std::vector<std::string>{"FTW"}));
  // run was ticked before walk1 was cleared, yet the removal is logged first: the writes do not
  // follow the order of the clicks. The graphs are rebuilt after the writes, and the views
  // refreshed last.
  EXPECT_EQ(ws.calls, (std::vector<std::string>{"remove walk1 FTW", "add run FTW", "rebuild graphs", "refresh views"}));
}

TEST(FileTagsDialog, OkWithoutChangesLeavesGraphsButRefreshesViews) {
  FakeTags ws;
  CEditFileTagsDlg dialog(ws);
  RunModal(dialog, [&] { Click(dialog, "IDC_1"); });
  EXPECT_EQ(ws.calls, (std::vector<std::string>{"refresh views"}));
}

TEST(FileTagsDialog, CancelLeavesEveryFileTagAsItWas) {
  FakeTags ws;
  const auto before = ws.files;
  CEditFileTagsDlg dialog(ws);
  const int result = RunModal(dialog, [&] {
    auto* rows = Find<QTreeWidget>(dialog, "IDC_1078");
    rows->setCurrentItem(rows->topLevelItem(0));
    // Sent straight to the row list; one of its two rows is gone as soon as sendEvent returns.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(rows, &press);
    EXPECT_EQ(rows->topLevelItemCount(), 1);
    Find<QLineEdit>(dialog, "IDC_1094")->setText("NEW");
    Click(dialog, "IDC_1093");
    Find<QListWidget>(dialog, "IDC_1079")->item(0)->setSelected(true);
    Click(dialog, "IDC_2");
  });
  EXPECT_EQ(result, QDialog::Rejected);
  // A deletion, a new tag and a new assignment were all pending, and none of them was written.
  EXPECT_TRUE(ws.calls.empty());
  ASSERT_EQ(ws.files.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(ws.files[i].tags, before[i].tags);
}

// A tag lives only in the files that carry it. UNUSED makes a third row, but no file receives it,
// so the next dialog builds its rows from FTW and Left again.
TEST(FileTagsDialog, ATagGivenToNoFileIsGoneNextTime) {
  FakeTags ws;
  {
    CEditFileTagsDlg dialog(ws);
    RunModal(dialog, [&] {
      Find<QLineEdit>(dialog, "IDC_1094")->setText("UNUSED");
      Click(dialog, "IDC_1093");
      EXPECT_EQ(Find<QTreeWidget>(dialog, "IDC_1078")->topLevelItemCount(), 3);
      Click(dialog, "IDC_1");
    });
  }
  CEditFileTagsDlg again(ws);
  RunModal(again, [&] { EXPECT_EQ(Find<QTreeWidget>(again, "IDC_1078")->topLevelItemCount(), 2); });
}

}  // namespace

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "app/frame_document.h"
#include "app/workspace_status_bar.h"
#include "app/workspace_status_rows.h"
#include "app_test_support.h"

using namespace kw::app;

namespace {
StatusInput Workspace() {
  StatusInput in;
  in.workspacePath = "/w/trial.kwo";
  in.tags = {"Left"};
  in.files = {
      {"/d/b.c3d", "b.c3d", "Model", true, "", false, true, {"Left"}},
      {"/d/a.c3d", "a.c3d", "", false, "", false, false, {}},
      {"/d/c.c3d", "c.c3d", "Model", true, "", false, false, {}},
      {"/lib/x/z.c3d", "z.c3d", "", false, "/lib/x/one.kwo", false, false, {}},
  };
  in.models = {{"Model", ""}, {"Spare", ""}};
  return in;
}
std::vector<std::string> Files(const std::vector<StatusRow>& rows) {
  std::vector<std::string> names;
  for (const StatusRow& r : rows)
    names.push_back(r.hasFile || r.record == 0 ? r.fileText : "[" + r.modelName + "]");
  return names;
}
}  // namespace

TEST(WorkspaceStatusRows, EmptyWorkspaceShowsOnlyGlobal) {
  std::vector<StatusRow> rows = BuildStatusRows(StatusInput{}, kStatusWorkspaceColumn);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].fileText, "GLOBAL");
  EXPECT_EQ(rows[0].colour, (TextColour{255, 255, 128}));
}

TEST(WorkspaceStatusRows, OrderPassesAndColours) {
  std::vector<StatusRow> rows = BuildStatusRows(Workspace(), kStatusFileColumn);
  // Own items by model (none first), files within a model by path; the library pass last.
  EXPECT_EQ(Files(rows), (std::vector<std::string>{"GLOBAL", "a.c3d", "[Spare]", "b.c3d", "c.c3d", "z.c3d"}));
  EXPECT_EQ(rows[1].kind, StatusRowKind::kFile);
  EXPECT_EQ(rows[2].kind, StatusRowKind::kModel);
  EXPECT_EQ(rows[2].colour, (TextColour{238, 255, 238}));
  EXPECT_EQ(rows[3].kind, StatusRowKind::kFileWithModel);
  EXPECT_EQ(rows[5].kind, StatusRowKind::kLibrary);
  EXPECT_EQ(rows[5].image, 3);
  EXPECT_EQ(rows[3].image, 0);  // selected own file
  EXPECT_TRUE(rows[3].tagBits[0]);
  EXPECT_EQ(rows[4].modelText, "Model");  // not blanked outside the group columns
  // The model is listed only on its files' rows: no model-only row for "Model".
  for (const StatusRow& r : rows) EXPECT_FALSE(!r.hasFile && r.modelName == "Model");
}

TEST(WorkspaceStatusRows, GroupColumnsBlankRepeatsAndSortingKeepsGlobalFirst) {
  std::vector<StatusRow> rows = BuildStatusRows(Workspace(), kStatusModelColumn);
  EXPECT_EQ(rows[3].modelText, "Model");
  EXPECT_EQ(rows[4].modelText, "");
  EXPECT_EQ(rows[1].workspaceText, "");  // same as the first row's
  EXPECT_EQ(rows[5].workspaceText, "/lib/x/one.kwo");
  for (bool descending : {false, true}) {
    std::vector<StatusRow> sorted = SortStatusRows(rows, kStatusFileColumn, descending, false);
    EXPECT_EQ(sorted[0].record, 0);
    // Ascending, the model-only row (no file text) comes next; descending, the last name.
    EXPECT_EQ(sorted[1].fileText, descending ? "z.c3d" : "");
  }
  std::vector<StatusRow> active = SortStatusRows(rows, kStatusActiveColumn, false, false);
  EXPECT_EQ(active[1].fileText, "b.c3d");
  std::vector<StatusRow> tagged = SortStatusRows(rows, 4, false, false);
  EXPECT_EQ(tagged[1].fileText, "b.c3d");
}

namespace {
class StatusDocument : public IFrameDocument {
 public:
  bool OnOpenDocument(const std::string&) override { return true; }
  std::vector<std::string> SelectedFileNames() const override { return {}; }
  StatusInput WorkspaceStatus() const override { return input; }
  void ToggleSelected(const std::string& path) override { toggled.push_back(path); }
  void ToggleTag(const std::string& path, const std::string& tag) override { tags.push_back(path + ":" + tag); }
  void SetSelection(const std::string& text) override { selection = text; }
  int ReportPageEntries() const override { return 1; }
  StatusInput input = Workspace();
  std::vector<std::string> toggled, tags;
  std::string selection;
};
}  // namespace

TEST(WorkspaceStatusBar, ClicksAndDoubleClicks) {
  StatusDocument document;
  CWorkspaceStatusDlgBar bar;
  bar.SetDocument(&document);
  int mode = 0;
  bar.switchToMode = [&](int m) { mode = m; };
  bar.UpdateStatus();
  QTableWidget* table = bar.Table();
  ASSERT_EQ(table->rowCount(), 6);
  EXPECT_EQ(table->columnCount(), 5);  // no data columns: the tag is column 4
  EXPECT_EQ(table->horizontalHeaderItem(3)->text(), "Active");
  EXPECT_EQ(table->horizontalHeader()->visualIndex(kStatusWorkspaceColumn), 0);
  int rowOfB = -1, rowOfSpare = -1;
  for (int r = 0; r < table->rowCount(); ++r) {
    if (table->item(r, 0)->text() == "b.c3d") rowOfB = r;
    if (table->item(r, 1)->text() == "Spare") rowOfSpare = r;
  }
  ASSERT_GE(rowOfB, 0);
  bar.OnClickTable(rowOfB, kStatusActiveColumn);
  bar.OnClickTable(rowOfB, 4);
  bar.OnClickTable(rowOfSpare, 4);  // a model-only row carries no tags
  EXPECT_EQ(document.toggled, (std::vector<std::string>{"/d/b.c3d"}));
  EXPECT_EQ(document.tags, (std::vector<std::string>{"/d/b.c3d:Left"}));
  bar.OnDblclkTable(rowOfB, kStatusFileColumn);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(document.selection, "/d/b.c3d");
  bar.OnDblclkTable(rowOfSpare, kStatusModelColumn);
  EXPECT_EQ(mode, 2);
  bar.OnHeaderItemClick(kStatusFileColumn);
  bar.OnHeaderItemClick(kStatusFileColumn);
  EXPECT_TRUE(bar.Descending());
  EXPECT_EQ(table->item(0, 0)->text(), "GLOBAL");
  EXPECT_EQ(bar.findChild<QLabel*>("IDC_1653")->text(), "0");
}

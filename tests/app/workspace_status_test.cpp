/*
 * Checks the workspace status table at two levels. Plain functions turn a StatusInput into rows,
 * fill in the data-column texts and sort the rows; the bar shows such rows in a QTableWidget and
 * passes clicks on to an IFrameDocument. Both levels start from the sample made by Workspace(), so
 * a change there shifts expected orders and row numbers in many tests. Data columns sit between
 * the four fixed columns and the tags, which is why the tag "Left" is column 4, 5 or 6, depending
 * on the number of data columns.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <fstream>

#include "app/column_editor_dialog.h"
#include "app/frame_document.h"
#include "app/workspace_status_bar.h"
#include "app/workspace_status_rows.h"
#include "support/shell_test_support.h"

using namespace kw::app;
using kw::controls::TextColour;

namespace {
// The files are listed out of path order on purpose for the order checks: b, a, c, then one that
// comes from a library workspace. Only b.c3d is selected and tagged, so it must lead when sorting
// by the active or the tag column. "Spare" has no file and therefore yields the one model-only
// row.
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
// Gives a row a printable label, so that a whole order can be compared at once. A model-only row
// has no file text and becomes "[Spare]"; record 0 is the GLOBAL row, which has no file either but
// keeps its own text.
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
  // Building for a group column blanks a value that repeats the one above it. Rows 3 and 4 both
  // belong to "Model", so only row 3 shows it; row 5 has a different workspace from the rows
  // before it, so its text stays.
  std::vector<StatusRow> rows = BuildStatusRows(Workspace(), kStatusModelColumn);
  EXPECT_EQ(rows[3].modelText, "Model");
  EXPECT_EQ(rows[4].modelText, "");
  EXPECT_EQ(rows[1].workspaceText, "");  // same as the first row's
  EXPECT_EQ(rows[5].workspaceText, "/lib/x/one.kwo");
  for (bool descending : {false, true}) {
    // Sorting returns a new list and leaves rows as it was, so both directions start from the same
    // order. GLOBAL stays first in either direction and takes no part in the comparison.
    std::vector<StatusRow> sorted = SortStatusRows(rows, kStatusFileColumn, descending, false);
    EXPECT_EQ(sorted[0].record, 0);
    // Ascending, the model-only row (no file text) comes next; descending, the last name.
    EXPECT_EQ(sorted[1].fileText, descending ? "z.c3d" : "");
  }
  std::vector<StatusRow> active = SortStatusRows(rows, kStatusActiveColumn, false, false);
  EXPECT_EQ(active[1].fileText, "b.c3d");
  // No data column count is passed here, so column 4 is the first tag column.
  std::vector<StatusRow> tagged = SortStatusRows(rows, 4, false, false);
  EXPECT_EQ(tagged[1].fileText, "b.c3d");
}

namespace {
// Records what the bar asks for and changes nothing: a toggle leaves input as it was, so a later
// refill shows the same tags and selection again.
class StatusDocument : public IFrameDocument {
 public:
  bool OnOpenDocument(const std::string&) override { return true; }
  std::vector<std::string> SelectedFileNames() const override { return {}; }
  StatusInput WorkspaceStatus() const override { return input; }
  void ToggleSelected(const std::string& path) override { toggled.push_back(path); }
  // Joins path and tag in one string, so a single comparison proves that the right pair was sent.
  void ToggleTag(const std::string& path, const std::string& tag) override {
    tags.push_back(path + ":" + tag);
  }
  void SetSelection(const std::string& text) override { selection = text; }
  int ReportPageCount() const override { return 2; }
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
  // Four files, the model-only row of "Spare" and GLOBAL make six rows.
  ASSERT_EQ(table->rowCount(), 6);
  EXPECT_EQ(table->columnCount(), 5);  // no data columns: the tag is column 4
  EXPECT_EQ(table->horizontalHeaderItem(3)->text(), "Active");
  // The workspace column is displayed first, but cells and clicks keep using logical columns:
  // item(r, 0) is still the file text and item(r, 1) the model text.
  EXPECT_EQ(table->horizontalHeader()->visualIndex(kStatusWorkspaceColumn), 0);
  // Rows are found by their text, because their position depends on the column the bar currently
  // sorts by.
  int rowOfB = -1, rowOfSpare = -1;
  for (int r = 0; r < table->rowCount(); ++r) {
    if (table->item(r, 0)->text() == "b.c3d") rowOfB = r;
    if (table->item(r, 1)->text() == "Spare") rowOfSpare = r;
  }
  ASSERT_GE(rowOfB, 0);
  bar.OnClickTable(rowOfB, kStatusActiveColumn);
  bar.OnClickTable(rowOfB, 4);
  bar.OnClickTable(rowOfSpare, 4);  // a model-only row carries no tags
  // Comparing the whole lists also proves that the click on the "Spare" row sent nothing.
  EXPECT_EQ(document.toggled, (std::vector<std::string>{"/d/b.c3d"}));
  EXPECT_EQ(document.tags, (std::vector<std::string>{"/d/b.c3d:Left"}));
  // A double click on a file switches to mode 1 and selects that file by its full path, not by the
  // name shown; one on a model-only row switches to mode 2.
  bar.OnDblclkTable(rowOfB, kStatusFileColumn);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(document.selection, "/d/b.c3d");
  bar.OnDblclkTable(rowOfSpare, kStatusModelColumn);
  EXPECT_EQ(mode, 2);
  // Two clicks on the same header end in descending order, and GLOBAL must still be the top row.
  bar.OnHeaderItemClick(kStatusFileColumn);
  bar.OnHeaderItemClick(kStatusFileColumn);
  EXPECT_TRUE(bar.Descending());
  EXPECT_EQ(table->item(0, 0)->text(), "GLOBAL");
  EXPECT_EQ(bar.findChild<QLabel*>("IDC_1653")->text(), "2");  // the report's pages
}

namespace {
// Data-column results by expression and file: "NAME" gives text, "SPEED" a number, "NONE" the
// missing value.
StatusDataValue FakeDataColumn(const std::string& file, const std::string& model,
                               const std::string& expression) {
  // A value left untouched counts as missing and is shown as an empty text. That covers "NONE",
  // and also "SPEED" for z.c3d and for a model-only row.
  StatusDataValue value;
  if (expression == "NAME") {
    value.isText = true;
    value.text =
        file.empty() ? "model " + model : (file == "/d/a.c3d" ? "zed" : (file == "/d/b.c3d" ? "Amy" : "bob"));
  } else if (expression == "SPEED") {
    if (file == "/d/a.c3d") value.number = 10;
    if (file == "/d/b.c3d") value.number = 9.87654321;
    if (file == "/d/c.c3d") value.number = -2;
  }
  return value;
}
}  // namespace

TEST(WorkspaceStatusRows, DataColumnTextsAndLayout) {
  // The tags start at four plus the number of data columns: 4 + 0 = 4 and 4 + 2 = 6. Without data
  // columns there is no first one, and the answer is -1.
  EXPECT_EQ(StatusColumnLayout{0}.FirstData(), -1);
  EXPECT_EQ(StatusColumnLayout{0}.FirstTag(), 4);
  EXPECT_EQ(StatusColumnLayout{2}.FirstData(), 4);
  EXPECT_EQ(StatusColumnLayout{2}.FirstTag(), 6);
  EXPECT_EQ(StatusTitleWidth("Speed"), 64);
  EXPECT_EQ(StatusNewTagWidth("Left"), 44);
  // Numbers are shown with six significant digits, so 1234567 becomes 1.23457e+06. The number
  // -999999 marks a missing value and gives an empty text, while a text result is passed on with
  // its spaces.
  EXPECT_EQ(StatusDataText({false, "", 1234567.0}), "1.23457e+06");
  EXPECT_EQ(StatusDataText({false, "", -999999.0}), "");
  EXPECT_EQ(StatusDataText({true, " as is ", 0}), " as is ");

  std::vector<StatusRow> rows = BuildStatusRows(Workspace(), kStatusFileColumn);
  // Fills dataTexts and dataTextBits in the rows themselves, with one entry per expression in the
  // order given. The bits remember whether a result was text or a number, which the sorting needs
  // later.
  ComputeDataColumns(rows, {"NAME", "SPEED", "NONE"}, FakeDataColumn);
  // Rows: GLOBAL, a, [Spare], b, c, z.
  EXPECT_EQ(rows[0].dataTexts, (std::vector<std::string>{"", "", ""}));  // the first row has none
  EXPECT_EQ(rows[1].dataTexts, (std::vector<std::string>{"zed", "10", ""}));
  EXPECT_EQ(rows[1].dataTextBits, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(rows[2].dataTexts[0], "model Spare");  // a model-only row has no file
  EXPECT_EQ(rows[3].dataTexts[1], "9.87654");
  EXPECT_EQ(rows[5].dataTexts[1], "");  // no value: empty
}

TEST(WorkspaceStatusRows, DataAndTagColumnsSort) {
  std::vector<StatusRow> rows = BuildStatusRows(Workspace(), kStatusFileColumn);
  // The data texts have to be filled in before sorting, since columns 4 and 5 are compared by
  // them.
  ComputeDataColumns(rows, {"NAME", "SPEED"}, FakeDataColumn);
  struct Case {
    int column;
    bool descending;
    std::vector<std::string> order;
  };
  // Equal rows keep their earlier order in both directions. c.c3d and z.c3d both have the name
  // "bob" and stay c, z when descending too; "[Spare]" and z.c3d both lack a speed and stay in
  // that order as well.
  const Case cases[] = {
      // Text ignoring case.
      {4, false, {"GLOBAL", "b.c3d", "c.c3d", "z.c3d", "[Spare]", "a.c3d"}},
      {4, true, {"GLOBAL", "a.c3d", "[Spare]", "c.c3d", "z.c3d", "b.c3d"}},
      // Numbers, not texts ("10" after "9.87654"); no value sorts as -999999.
      {5, false, {"GLOBAL", "[Spare]", "z.c3d", "c.c3d", "b.c3d", "a.c3d"}},
      {5, true, {"GLOBAL", "a.c3d", "b.c3d", "c.c3d", "[Spare]", "z.c3d"}},
      // The tag column follows the two data columns.
      {6, false, {"GLOBAL", "b.c3d", "a.c3d", "[Spare]", "c.c3d", "z.c3d"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << c.column << (c.descending ? " descending" : ""));
    // The last argument is the number of data columns. With 2, columns 4 and 5 are data and column
    // 6 is the tag.
    EXPECT_EQ(Files(SortStatusRows(rows, c.column, c.descending, false, 2)), c.order);
  }
}

TEST(WorkspaceStatusRows, ScriptPathsAndNewTags) {
  // A separator is added only where the folder does not already end in one of either kind, and
  // none is added to an empty folder, which would otherwise turn the name into a path from the
  // root.
  EXPECT_EQ(StatusScriptPath("/s/scripts", "Gait.kss"), "/s/scripts/Gait.kss");
  EXPECT_EQ(StatusScriptPath("/s/scripts/", "Gait.kss"), "/s/scripts/Gait.kss");
  EXPECT_EQ(StatusScriptPath("C:\\scripts\\", "Gait.kss"), "C:\\scripts\\Gait.kss");
  EXPECT_EQ(StatusScriptPath("", "Gait.kss"), "Gait.kss");  // listed from the current folder
  std::vector<std::string> tags = {"Left", "Right"};
  // The list stays sorted without regard to case: "middle" goes between "Left" and "Right" at 1,
  // whereas a plain byte comparison would put it after "Right" at 2. The result is the index of
  // the new tag, or -1 with the list unchanged for a duplicate or an empty name.
  EXPECT_EQ(InsertStatusTag(tags, "middle"), 1);
  EXPECT_EQ(InsertStatusTag(tags, "Zero"), 3);
  EXPECT_EQ(InsertStatusTag(tags, "Left"), -1);
  EXPECT_EQ(InsertStatusTag(tags, ""), -1);
  EXPECT_EQ(tags, (std::vector<std::string>{"Left", "middle", "Right", "Zero"}));
}

namespace {
class DataColumnDocument : public StatusDocument {
 public:
  StatusDataValue EvaluateDataColumn(const std::string& file, const std::string& model,
                                     const std::string& expression) const override {
    return FakeDataColumn(file, model, expression);
  }
  void RunScriptFileInWorkshop(const std::string& path) override { scripts.push_back(path); }
  std::vector<std::string> scripts;
};

class WorkspaceStatusControls : public ShellTest {
 protected:
  WorkspaceStatusControls() {
    bar.SetDocument(&document);
    bar.UpdateStatus();
  }
  // Looks the row up anew after each refill, since a refill may move it; -1 means that no row
  // shows this file.
  int RowOf(const QString& file) const {
    for (int r = 0; r < bar.Table()->rowCount(); ++r)
      if (bar.Table()->item(r, 0)->text() == file) return r;
    return -1;
  }
  // Runs "Modify Data Columns", adds one column in the dialog and closes it with Close or Esc.
  void AddDataColumn(const char* title, const char* expression, bool close) {
    // The handler has to be registered before the click below, because that click opens the dialog
    // and returns only when the dialog has been closed.
    OnNextModal([=](QWidget* modal) {
      auto* dialog = qobject_cast<CAddModifyWorkspaceColumnsDlg*>(modal);
      ASSERT_NE(dialog, nullptr);
      dialog->findChild<QLineEdit*>("IDC_1911")->setText(title);
      dialog->findChild<QLineEdit*>("IDC_1746")->setText(expression);
      dialog->findChild<QPushButton*>("IDC_1306")->click();
      if (close)
        dialog->findChild<QPushButton*>("IDC_1")->click();
      else
        dialog->reject();
    });
    bar.findChild<QPushButton*>("IDC_1907")->click();
  }
  // Declared before bar, so that it is destroyed after it; the bar holds a pointer to this
  // document.
  DataColumnDocument document;
  CWorkspaceStatusDlgBar bar;
};
}  // namespace

TEST_F(WorkspaceStatusControls, ModifyDataColumnsTakesTheListsOnCloseOnly) {
  QTableWidget* table = bar.Table();
  AddDataColumn("Speed", "SPEED", true);
  EXPECT_EQ(bar.DataExpressions(), (std::vector<std::string>{"SPEED"}));
  EXPECT_EQ(bar.DataTitles(), (std::vector<std::string>{"Speed"}));
  // Four fixed columns, one data column and one tag.
  ASSERT_EQ(table->columnCount(), 6);
  EXPECT_EQ(table->horizontalHeaderItem(3)->text(), "Active");
  EXPECT_EQ(table->horizontalHeaderItem(4)->text(), "Speed");
  EXPECT_EQ(table->horizontalHeaderItem(5)->text(), "Left");
  EXPECT_EQ(table->columnWidth(4), 64);
  EXPECT_EQ(table->horizontalHeader()->visualIndex(4), 4);
  const int rowOfB = RowOf("b.c3d");
  ASSERT_GE(rowOfB, 0);
  EXPECT_EQ(table->item(rowOfB, 4)->text(), "9.87654");
  EXPECT_EQ(table->item(RowOf("z.c3d"), 4)->text(), "");
  bar.OnClickTable(rowOfB, 5);  // the tag column moved behind the data column
  EXPECT_EQ(document.tags, (std::vector<std::string>{"/d/b.c3d:Left"}));

  AddDataColumn("Name", "NAME", false);  // Esc: nothing changes
  // The column had already been added inside the dialog, so this shows that the dialog works on
  // its own lists and the bar takes them over on Close.
  EXPECT_EQ(bar.DataExpressions(), (std::vector<std::string>{"SPEED"}));
  EXPECT_EQ(table->columnCount(), 6);
}

TEST_F(WorkspaceStatusControls, ScriptsListExecuteAndNewFileTag) {
  const std::string folder = settings.folder.File("scripts");
  // Creates the scripts folder as well, which the files below need. The inner folder carries a
  // script's extension and must still be left out of the list.
  std::filesystem::create_directories(folder + "/folder.kss");
  for (const char* name : {"gait.kss", "Alpha.KSS", "notes.txt"}) std::ofstream(folder + "/" + name) << "\n";
  WriteProfileStdString("Recent Folder", "ScriptsAndWizardsPath", folder);  // no separator at the end
  // The constructor filled the bar before this path was stored, so the list has to be filled
  // again. It matches the extension in either case, drops notes.txt and shows names without their
  // extension.
  bar.UpdateStatus();
  QListWidget* scripts = bar.ScriptsList();
  ASSERT_EQ(scripts->count(), 2);
  EXPECT_EQ(scripts->item(0)->text(), "Alpha");
  EXPECT_EQ(scripts->item(1)->text(), "gait");
  // isHidden() is true for a child widget only after an explicit hide, not merely because its
  // parent was never shown. The clicks below still work, as click() needs an enabled button, not a
  // visible one.
  for (const char* hidden : {"IDC_1652", "IDC_1659", "IDC_1660", "IDC_1997"})
    EXPECT_TRUE(bar.findChild<QWidget*>(hidden)->isHidden()) << hidden;
  bar.findChild<QPushButton*>("IDC_1659")->click();  // nothing selected
  scripts->setCurrentRow(1);
  bar.findChild<QPushButton*>("IDC_1659")->click();
  emit scripts->itemDoubleClicked(scripts->item(0));
  // Two entries prove that the click without a selection ran nothing. The path keeps the ".KSS" of
  // the file on disk, although the list shows just "Alpha".
  EXPECT_EQ(document.scripts, (std::vector<std::string>{folder + "/gait.kss", folder + "/Alpha.KSS"}));

  QTableWidget* table = bar.Table();
  // The answer must be queued before the click that prompts for it. The second click on this
  // button finds the queue empty, which counts as cancelling.
  ui.textAnswers.push_back(std::string("Middle"));
  bar.findChild<QPushButton*>("IDC_1652")->click();
  ASSERT_EQ(ui.prompts.size(), 1u);
  EXPECT_EQ(bar.Tags(), (std::vector<std::string>{"Left", "Middle"}));
  ASSERT_EQ(table->columnCount(), 6);
  EXPECT_EQ(table->horizontalHeaderItem(5)->text(), "Middle");
  EXPECT_EQ(table->columnWidth(5), 60);
  const int rowOfB = RowOf("b.c3d");
  // "x" marks a file that has the tag and "-" one that does not, so a new tag starts out unset.
  EXPECT_EQ(table->item(rowOfB, 4)->text(), "x");
  EXPECT_EQ(table->item(rowOfB, 5)->text(), "-");
  bar.OnClickTable(rowOfB, 5);
  EXPECT_EQ(document.tags, (std::vector<std::string>{"/d/b.c3d:Middle"}));
  bar.findChild<QPushButton*>("IDC_1652")->click();  // cancelled: nothing added
  EXPECT_EQ(bar.Tags().size(), 1u);                  // the click refilled from the workspace's tags
}

// A data column compares its texts as numbers read whole: a text result beside numbers that is no
// number counts as no value, never as its leading digits.
TEST(WorkspaceStatusRows, DataColumnTextsCompareAsWholeNumbers) {
  // The fixed side is 11, so "1e1" is 10 and sorts before it, while "3e2" is 300 and sorts after
  // it. "12abc" read by its leading digits would be 12 and give -1; as no value it gives 1.
  const struct {
    const char* other;
    int order;  // of the row showing "11" against the other
  } cases[] = {{"12abc", 1}, {"1,5", 1}, {"1e1", 1}, {"3e2", -1}, {" 7 ", 1}, {"+40", -1},
               {"", 1},      {"nan", 1}, {"1e", 1},  {"70000", -1}, {"11", 0}};
  for (const auto& c : cases) {
    StatusRow a, b;
    // Records other than 0 keep both rows from counting as the GLOBAL row. They differ, yet the
    // case "11" expects 0, so the record does not break ties.
    a.record = 1;
    b.record = 2;
    a.dataTexts = {"x", "11", "y"};
    a.dataTextBits = {false, false, false};
    b.dataTexts = {"x", c.other, "y"};
    b.dataTextBits = {false, true, false};
    // With three data columns starting at 4, column 5 is dataTexts[1]; the "x" and "y" around it
    // would give a different result if the index were off by one.
    EXPECT_EQ(CompareStatusRows(a, b, 5, false, false, 3), c.order) << c.other;
  }
}

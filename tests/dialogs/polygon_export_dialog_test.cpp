// The Polygon export dialog offscreen through the command's editor: OK stores the edits as the
// command's parameters, Cancel leaves them; and the rules of Add and Modify Selected as a table.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

#include "commands/file_save_export/polygon_export_command.h"
#include "dialog_test_support.h"
#include "dialogs/polygon_export_dialog.h"
#include "pipeline/command_dialogs.h"
#include "platform/scripted_user_interface.h"

namespace {

using kw::exporters::PolygonMappingEditor;

// EditParameters opens the dialog through an installed editor, so the fixture installs it before
// each test and removes the registered dialogs afterwards, keeping them out of other tests.
class PolygonExportDialogTest : public ::testing::Test {
 protected:
  PolygonExportDialogTest() { kw::dialogs::InstallPolygonExportDialog(); }
  ~PolygonExportDialogTest() override { kw::pipeline::RemoveCommandDialogs(); }

  // The four event lists are parallel: index 2 in each gives one row, RMAX shown as "Knee Max",
  // context Right, icon 0. Keep their lengths equal when adding an event. The refresh comes last
  // so that the script text reflects all the values.
  static void Fill(CCommandExportPolygonC3DFile& command) {
    command.SetValue("OLD_FILE_NAME", "walk.c3d");
    command.SetListValue("KSX_EVENT_NAME", {"RHS", "LHS", "RMAX"});
    command.SetListValue("POLYGON_EVENT_NAME", {"Foot Strike", "Foot Strike", "Knee Max"});
    command.SetListValue("POLYGON_EVENT_CONTEXT", {"Right", "Left", "Right"});
    command.SetListValue("POLYGON_EVENT_ICON", {"1", "1", "0"});
    command.RefreshScriptText();
  }
  kw::platform::ScriptedUserInterface ui;
  // Types into the box instead of choosing an entry, so a text that the list may not offer can be
  // entered too.
  static void SetBox(QDialog& dialog, const char* name, const char* text) {
    Control<QComboBox>(dialog, name)->setEditText(text);
  }
};

TEST_F(PolygonExportDialogTest, OkStoresTheEditsAndCancelLeavesTheParameters) {
  CCommandExportPolygonC3DFile command;
  Fill(command);
  const std::string before = command.GetScriptText();
  // EditParameters blocks while the dialog is open; the second function runs against the open
  // dialog and must end it. Cancel makes it return false.
  WithDialog([&] { EXPECT_FALSE(command.EditParameters()); },
             [&](QDialog& dialog) {
               EXPECT_EQ(dialog.objectName(), "IDD_486");
               // This is the field OK stores as SUFFIX. Without an edit before Cancel, the
               // unchanged script text would prove nothing.
               Control<QLineEdit>(dialog, "IDC_5324")->setText("_edited");
               Click(dialog, "IDC_2");
             });
  EXPECT_EQ(command.GetScriptText(), before);

  WithDialog([&] { EXPECT_TRUE(command.EditParameters()); },
             [&](QDialog& dialog) {
               EXPECT_EQ(Text(dialog, "IDC_5321"), "walk.c3d");
               // Fill sets no endian, so this is the value the field shows when none was given.
               EXPECT_EQ(Text(dialog, "IDC_5325"), "2");
               auto* segments = Control<QTreeWidget>(dialog, "IDC_1192");
               // Fill gives no segment mappings either; the rows are the standard codes, which are
               // listed even while unmapped.
               ASSERT_EQ(segments->topLevelItemCount(), 15);
               // Add refuses a standard code; Modify Selected maps its row.
               SetBox(dialog, "IDC_1337", "PEL");
               SetBox(dialog, "IDC_1333", "RPV");
               Click(dialog, "IDC_1036");
               EXPECT_EQ(segments->topLevelItemCount(), 15);
               // Row 0 is PEL. The boxes still hold PEL and RPV after the refused Add, so
               // selecting the row is all that Modify Selected needs.
               segments->setCurrentItem(segments->topLevelItem(0));
               Click(dialog, "IDC_1033");
               EXPECT_EQ(segments->topLevelItem(0)->text(1), "RPV");
               // A custom event row, its icon from its name.
               SetBox(dialog, "IDC_1334", "LTO");
               SetBox(dialog, "IDC_1340", "Heel Rise");
               SetBox(dialog, "IDC_1336", "Left");
               // No icon is entered for this row. "Heel Rise" gets icon "0", as the stored icon
               // list shows further down.
               Click(dialog, "IDC_1037");
               Control<QLineEdit>(dialog, "IDC_5324")->setText("_polygon");
               Control<QLineEdit>(dialog, "IDC_5323")->setText("/out/");
               // An endian that is no whole number is named, and the dialog stays.
               Control<QLineEdit>(dialog, "IDC_5325")->setText("x3");
               Click(dialog, "IDC_1");
               // The remaining steps need the open dialog, so the test gives up here if the
               // refused OK closed it.
               ASSERT_TRUE(dialog.isVisible());
               EXPECT_EQ(ui.boxes.back().text, "Error! Endian holds \"x3\", which is not a number; nothing was changed.");
               // Correcting the endian is enough: the segment, event, suffix and folder edits
               // survive the refusal and are stored by the second OK.
               Control<QLineEdit>(dialog, "IDC_5325")->setText("3");
               Click(dialog, "IDC_1");
             });
  // One vector serves all the reads, so each GetListValue is expected to replace its contents, not
  // append to them.
  std::vector<std::string> list;
  command.GetListValue("POLYGON_SEGMENT_ARRAY", list);
  // Of the 15 rows just PEL was given a segment, and unmapped rows are not stored.
  EXPECT_EQ(list, std::vector<std::string>{"PEL"});
  command.GetListValue("KSX_SEGMENT_ARRAY", list);
  EXPECT_EQ(list, std::vector<std::string>{"RPV"});
  command.GetListValue("KSX_EVENT_NAME", list);
  // The new row goes to the end, and its icon takes the same position in the icon list, which
  // keeps the lists parallel.
  EXPECT_EQ(list, (std::vector<std::string>{"RHS", "LHS", "RMAX", "LTO"}));
  command.GetListValue("POLYGON_EVENT_ICON", list);
  EXPECT_EQ(list, (std::vector<std::string>{"1", "1", "0", "0"}));
  EXPECT_EQ(command.GetValue("SUFFIX"), "_polygon");
  EXPECT_EQ(command.GetValue("DESTINATION_FOLDER"), "/out/") << "the typed destination is kept";
  EXPECT_EQ(command.GetValue("EXPORT_ENDIAN"), "3");
  const std::string script = command.GetScriptText();
  // The script writes a list as its entries joined by +.
  EXPECT_NE(script.find("/KSX_EVENT_NAME=RHS+LHS+RMAX+LTO"), std::string::npos) << script;
  EXPECT_NE(script.find("/SUFFIX=_polygon"), std::string::npos) << script;
}

// Merging empty mappings after loading leaves the editor with its standard rows. The cases then
// run in table order on this one editor, so a later case sees the rows added by earlier ones.
TEST(PolygonMappingEditor, AddAndModifyRefusals) {
  PolygonMappingEditor editor;
  editor.LoadPolygonSegmentCodes();
  editor.LoadPolygonItemNames();
  editor.MergeEventMappings({});
  editor.MergeSegmentMappings({}, [](const std::string& s) { return s; });
  editor.MergeItemMappings({});
  // Taken before any edit, so the checks after the loop measure the net effect of the whole table.
  const size_t events = editor.events.size(), segments = editor.segments.size(), items = editor.items.size();
  // The edit is stored as a function and runs in the loop, so building the table changes nothing.
  // Its result says whether the editor accepted the change.
  struct Case {
    const char* what;
    std::function<bool()> edit;
    bool changes;
  };
  const Case cases[] = {
      {"a standard code is not added", [&] { return editor.AddSegment("PEL", "RPV", ""); }, false},
      {"a custom code is", [&] { return editor.AddSegment("XYZ", "RPV", ""); }, true},
      {"a custom code needs a segment", [&] { return editor.AddSegment("XYZ", "", "d"); }, false},
      {"a row does not become another standard code", [&] { return editor.ModifySegment(0, "RFE", "RPV", ""); }, false},
      {"its own code in lower case is fine", [&] { return editor.ModifySegment(0, "pel", "RPV", ""); }, true},
      {"a foot event is not added", [&] { return editor.AddEvent("RHS", "Foot Strike", "Right", "", ""); }, false},
      {"typed in lower case it is a custom row", [&] { return editor.AddEvent("RHS", "foot strike", "Right", "", ""); }, true},
      {"a standard item name is not added", [&] { return editor.AddItem("RKneeAngle", "LINK_MODEL_BASED", "", ""); }, false},
      {"a custom item is", [&] { return editor.AddItem("RKneeVel", "LINK_MODEL_BASED", "ORIGINAL", "V"); }, true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.edit(), c.changes) << c.what;
  // Three segment cases succeed or fail without adding a row, and "XYZ" with RPV is the one that
  // adds: modifying row 0 keeps the count.
  EXPECT_EQ(editor.segments.size(), segments + 1);
  EXPECT_EQ(editor.events.size(), events + 1);
  // The icon was passed empty and filled in from the name. Case does not matter for this lookup,
  // although "foot strike" in lower case did count as a custom row when it was added.
  EXPECT_EQ(editor.events.back().icon, "1");
  EXPECT_EQ(editor.items.size(), items + 1);
  // Clearing a row's three texts removes it.
  EXPECT_TRUE(editor.ModifySegment(0, "", "", ""));
  // One row added and one removed gives the starting count again. The removed row is the standard
  // PEL row, so the custom XYZ row is still there.
  EXPECT_EQ(editor.segments.size(), segments);
}

}  // namespace

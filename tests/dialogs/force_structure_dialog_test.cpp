// "Modify Force Structure Parameters" offscreen: the lists in record order, adding and removing
// structures and surfaces, the corner exchange, the platform list of the source, the take-over,
// and the command's editor writing back on OK only.
#include "dialogs/force_structure_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "data/c3d/c3d_file.h"
#include "dialog_test_support.h"
#include "pipeline/command_dialogs.h"
#include "platform/scripted_user_interface.h"
#include "workspace/workspace_fixture.h"

namespace {

// Collects the texts in row order, so one comparison checks the content, the number and the order
// of the entries.
QStringList FsItems(QWidget& dialog, const char* name) {
  QStringList items;
  auto* list = Control<QListWidget>(dialog, name);
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  return items;
}
QStringList FsRow(QWidget& dialog, const char* x, const char* y, const char* z) {
  return {Text(dialog, x), Text(dialog, y), Text(dialog, z)};
}
// setText emits textChanged but not textEdited, so a dialog that takes over edits as they happen
// has to react to the former to see this input.
void FsType(QWidget& dialog, const char* name, const char* text) { Control<QLineEdit>(dialog, name)->setText(text); }

// Gives every coordinate its own number: corner k (from 0) holds base + 10k, plus 0, 1 and 2 for
// the three coordinates. FsSurface(100) has 120, 121, 122 as its third corner, so a mixed-up
// corner or axis shows in the text.
CStructureSurfaceParameters FsSurface(int base) {
  CStructureSurfaceParameters surface;
  for (int k = 0; k < 4; ++k)
    surface.corners[static_cast<size_t>(k)] = {std::to_string(base + 10 * k), std::to_string(base + 10 * k + 1),
                                               std::to_string(base + 10 * k + 2)};
  return surface;
}

class ForceStructureDialogTest : public ::testing::Test {
 protected:
  // The table must exist before AddFile, which passes it to every file it creates.
  ForceStructureDialogTest() { g_pDataTable = new CDataTable; }
  // Gives up the unique_ptr before the file is added to the workspace. The returned pointer is for
  // changing the file afterwards, as the take-over test does when it adds structures. With active
  // false, the previous active file remains the source.
  C3DFile* AddFile(const std::string& name, int platforms, bool active = true) {
    C3DFile* file = C3DFile::CreateEmpty(name, g_pDataTable, 4).release();
    file->SetPointUnits("mm");
    // The platform list is filled from this count: 3 gives FP1 to FP3.
    file->m_ForceItems.used = static_cast<uint16_t>(platforms);
    workspace.files->AddFileToWorkspace(file);
    if (active) workspace.files->SetActiveFile(file);
    return file;
  }
  WorkspaceFixture workspace;
  kw::platform::ScriptedUserInterface ui;
};

TEST_F(ForceStructureDialogTest, StructuresAndSurfacesAreAddedAndRemovedInRecordOrder) {
  AddFile("/data/walk.c3d", 3);
  CForceStructureParameterItems records;
  // The second record is left as constructed, with no surfaces and no kinetics flag, which later
  // tells it apart from the first.
  records.items.resize(2);
  records.items[0].surfaces = {FsSurface(100), FsSurface(200)};
  records.items[0].inputPlatforms = {1, 3};
  records.items[0].useForKinetics = true;
  CModifyForceStructuresDlg dialog(records);
  dialog.InitDialog();
  EXPECT_EQ(dialog.objectName(), "IDD_422");
  EXPECT_EQ(FsItems(dialog, "IDC_2152"), (QStringList{"FS1", "FS2"}));
  EXPECT_EQ(FsItems(dialog, "IDC_2153"), (QStringList{"FP1", "FP2", "FP3"}));
  // A surface entry is its index from 0 followed by the first corner only.
  EXPECT_EQ(FsItems(dialog, "IDC_2154"), (QStringList{"0: 100, 101, 102", "1: 200, 201, 202"}));
  // These three edits are the row of corner 3, hence 100 + 20 and up.
  EXPECT_EQ(FsRow(dialog, "IDC_1041", "IDC_1042", "IDC_1043"), (QStringList{"120", "121", "122"}));
  EXPECT_TRUE(Control<QCheckBox>(dialog, "IDC_2160")->isChecked());
  auto* platforms = Control<QListWidget>(dialog, "IDC_2153");
  EXPECT_TRUE(platforms->item(0)->isSelected() && !platforms->item(1)->isSelected() && platforms->item(2)->isSelected());
  // isVisibleTo is needed because the dialog is never shown here: isVisible would be false for
  // every control and prove nothing.
  EXPECT_FALSE(Control<QComboBox>(dialog, "IDC_1028")->isVisibleTo(&dialog));

  // Platforms chosen in the list become the structure's inputs, ascending.
  platforms->item(0)->setSelected(false);
  // Rows count from 0 and platforms from 1, so the selected rows 1 and 2 become inputs 2 and 3.
  platforms->item(1)->setSelected(true);
  EXPECT_EQ(dialog.Structures().items[0].inputPlatforms, (std::vector<int32_t>{2, 3}));

  // An edited coordinate reaches the record; the surface list shows it once shown again.
  FsType(dialog, "IDC_2157", "-5.5");
  EXPECT_EQ(dialog.Structures().items[0].surfaces[0].corners[0][0], "-5.5");
  EXPECT_EQ(FsItems(dialog, "IDC_2154")[0], "0: 100, 101, 102");
  Click(dialog, "IDC_2155");  // a new last surface, shown
  EXPECT_EQ(FsItems(dialog, "IDC_2154"),
            (QStringList{"0: -5.5, 101, 102", "1: 200, 201, 202", "2: 0, 0, 0"}));
  EXPECT_EQ(Control<QListWidget>(dialog, "IDC_2154")->currentRow(), 2);
  Click(dialog, "IDC_2156");
  Click(dialog, "IDC_2156");
  Click(dialog, "IDC_2156");  // the last one: the list and the edits are empty
  EXPECT_TRUE(FsItems(dialog, "IDC_2154").isEmpty());
  EXPECT_EQ(Text(dialog, "IDC_2157"), "");
  FsType(dialog, "IDC_1044", "7");  // no surface: nothing changes
  EXPECT_TRUE(dialog.Structures().items[0].surfaces.empty());

  // Ten structures or more still follow record order; removing shows the one before.
  for (int i = 0; i < 9; ++i) Click(dialog, "IDC_2161");
  // Two original structures plus nine added.
  EXPECT_EQ(FsItems(dialog, "IDC_2152").size(), 11);
  // Sorting by text would put "FS10" straight after "FS1"; at index 9 it is in record order.
  EXPECT_EQ(FsItems(dialog, "IDC_2152")[9], "FS10");
  // The structure added last is the one shown, and a new structure comes with one surface of
  // zeros.
  EXPECT_EQ(FsItems(dialog, "IDC_2154"), QStringList{"0: 0, 0, 0"});
  Control<QListWidget>(dialog, "IDC_2152")->setCurrentRow(0);
  // There is no structure before the first, so the selection stays on row 0, which now holds the
  // next record.
  Click(dialog, "IDC_1846");
  EXPECT_EQ(FsItems(dialog, "IDC_2152").size(), 10);
  EXPECT_EQ(Control<QListWidget>(dialog, "IDC_2152")->currentRow(), 0);
  EXPECT_FALSE(Control<QCheckBox>(dialog, "IDC_2160")->isChecked());  // the former FS2
  // Removes the ten that remain. With no structure to show, the platform list empties too,
  // although the active file still has three platforms.
  for (int i = 0; i < 10; ++i) Click(dialog, "IDC_1846");
  EXPECT_TRUE(FsItems(dialog, "IDC_2152").isEmpty());
  EXPECT_TRUE(FsItems(dialog, "IDC_2153").isEmpty());
  EXPECT_EQ(Text(dialog, "IDC_1046"), "");
}

// Choosing "Corner 3" in row 1 exchanges corners 1 and 3; the rows read Corner 1 to 4 again.
TEST_F(ForceStructureDialogTest, ACornerListExchangesTwoCorners) {
  CForceStructureParameterItems records;
  records.items.resize(1);
  records.items[0].surfaces = {FsSurface(100)};
  CModifyForceStructuresDlg dialog(records);
  dialog.InitDialog();
  // Index 2 is the entry for corner 3, chosen in the first row.
  Control<QComboBox>(dialog, "IDC_2166")->setCurrentIndex(2);
  EXPECT_EQ(FsRow(dialog, "IDC_2157", "IDC_1036", "IDC_1037"), (QStringList{"120", "121", "122"}));
  EXPECT_EQ(FsRow(dialog, "IDC_1041", "IDC_1042", "IDC_1043"), (QStringList{"100", "101", "102"}));
  const char* lists[] = {"IDC_2166", "IDC_2167", "IDC_2168", "IDC_2169"};
  // Each list must return to its own row's corner; otherwise the next choice in it would start
  // from the wrong position.
  for (int row = 0; row < 4; ++row) EXPECT_EQ(Control<QComboBox>(dialog, lists[row])->currentIndex(), row);
  // The exchange refreshes the surface list at once, unlike typing a coordinate, since the entry's
  // text comes from the first corner.
  EXPECT_EQ(FsItems(dialog, "IDC_2154"), QStringList{"0: 120, 121, 122"});
}

// The take-over: none without a source; from the active file (corners in its units, the type
// kept); in the model-builder mode from the calibration file, whose platforms alone are listed.
TEST_F(ForceStructureDialogTest, GetCurrentTakesTheSourceFilesStructures) {
  CForceStructureParameterItems records;
  records.items.resize(1);
  // Makes InitDialog perform the take-over itself, so the dialogs built from these records need no
  // click.
  records.loadCurrentAtStart = true;
  {
    CModifyForceStructuresDlg dialog(records);
    dialog.InitDialog();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "There must be a single active file to obtain force structure parameters!");
    // A failed take-over leaves the given structure in place instead of clearing the list.
    EXPECT_EQ(dialog.Structures().items.size(), 1u);
  }
  C3DFile* file = AddFile("/data/walk.c3d", 2);
  // Open but not active: it supplies no structures, yet its four platforms count for the length of
  // the platform list.
  AddFile("/data/other.c3d", 4, false);
  {
    CModifyForceStructuresDlg dialog(records);
    dialog.InitDialog();  // a file without structures empties the list
    EXPECT_TRUE(FsItems(dialog, "IDC_2152").isEmpty());
    EXPECT_FALSE(Control<QCheckBox>(dialog, "IDC_2159")->isChecked());
  }
  file->m_ForceStructureItems.items.resize(1);
  CForceStructureItem& structure = file->m_ForceStructureItems.items[0];
  structure.type = 3;
  structure.combineForces = true;
  structure.inputPlatforms = {2};
  structure.surfaces.resize(1);
  // The file's point units are mm, so this 0.25 appears as "250.000000" in the dialog. 0.25 is
  // exact in a float, so no rounding digits disturb the text comparison.
  structure.surfaces[0].corners[0][0] = 0.25f;
  CModifyForceStructuresDlg dialog(records);
  dialog.InitDialog();
  EXPECT_EQ(FsItems(dialog, "IDC_2152"), QStringList{"FS1"});
  EXPECT_EQ(FsItems(dialog, "IDC_2153").size(), 4);  // the most platforms of any open file
  EXPECT_TRUE(Control<QCheckBox>(dialog, "IDC_2159")->isChecked());
  EXPECT_EQ(Text(dialog, "IDC_2157"), "250.000000");
  // The type comes from the file's structure, not from the record passed in.
  EXPECT_EQ(dialog.Structures().items[0].type, 3);

  C3DFile* calibration = C3DFile::CreateEmpty("/data/static.c3d", g_pDataTable, 4).release();
  calibration->m_ForceItems.used = 1;
  workspace.files->AddFileToWorkspace(calibration);
  // The walking file stays the active one, so the checks below can tell which of the two files the
  // dialog uses.
  workspace.files->activeCalibrationFile = calibration;
  records.useCalibrationFile = true;
  records.items[0].surfaces = {FsSurface(1)};
  // The dialog now opens with the given record, and only the click on IDC_2163 takes over.
  records.loadCurrentAtStart = false;
  CModifyForceStructuresDlg builder(records);
  builder.InitDialog();
  EXPECT_EQ(FsItems(builder, "IDC_2153"), QStringList{"FP1"});
  Click(builder, "IDC_2163");
  // The calibration file has no structures while the active file has one, so an empty result shows
  // that the calibration file was read.
  EXPECT_TRUE(builder.Structures().items.empty());
  ui.boxes.clear();
}

TEST_F(ForceStructureDialogTest, TheCommandsEditorWritesBackOnOkOnly) {
  // Must come before EditParameters, which relies on the installed dialog. The removal at the end
  // keeps the installation from reaching other tests.
  kw::dialogs::InstallForceStructureDialog();
  CCommandModifyForceStructure command;
  command.SetValue("USED", "1");
  command.SetValue("TYPE", "2");
  command.SetValue("NUM_SURFACES_OUT", "1");
  // A plus sign separates the values in one parameter; here it joins the three coordinates of a
  // corner of the single surface.
  for (const char* corner : {"CORNER1", "CORNER2", "CORNER3", "CORNER4"}) command.SetValue(corner, "1+2+3");
  // Brings the script text up to date with the values just set, so the copy taken next is a fair
  // baseline for the cancelled edit.
  command.RefreshScriptText();
  const std::string before = command.GetScriptText();
  WithDialog([&] { EXPECT_FALSE(command.EditParameters()); },
             [](QDialog& dialog) {
               Click(dialog, "IDC_2161");
               Click(dialog, "IDC_2");
             });
  EXPECT_EQ(command.GetScriptText(), before);
  WithDialog([&] { EXPECT_TRUE(command.EditParameters()); },
             [](QDialog& dialog) {
               // Changes the third coordinate of corner 1 from 3 to 9. The structure added next
               // brings type 0 and one zero surface, which are appended to the lists: TYPE goes
               // from "2" to "2+0", and CORNER1 from "1+2+3" to "1+2+9+0+0+0".
               FsType(dialog, "IDC_1037", "9");
               Click(dialog, "IDC_2161");
               Click(dialog, "IDC_1");
             });
  EXPECT_EQ(command.GetValue("USED"), "2");
  EXPECT_EQ(command.GetValue("TYPE"), "2+0");
  EXPECT_EQ(command.GetValue("CORNER1"), "1+2+9+0+0+0");
  kw::pipeline::RemoveCommandDialogs();
}

}  // namespace

// The one-platform editor (491): what each type shows, the scaled view and its read-back, corner
// rows moved by their order numbers, the type change, taking a platform over from a millimetre
// file, Done's checks; and the Qt dialog by control id, as the command's editor.
#include "dialogs/one_force_platform_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/text_catalogue.h"
#include "data/c3d/c3d_file.h"
#include "data/c3d/c3d_force_parameters.h"
#include "dialog_test_support.h"
#include "dialogs/force_platform_dialog.h"
#include "pipeline/command_dialogs.h"
#include "platform/scripted_user_interface.h"
#include "type4_platforms_file.h"
#include "workspace/workspace_fixture.h"

namespace {

using kw::dialogs::OneForcePlatformEditor;

OneForcePlatformDialogValues OnePlatformValues(int type) {
  OneForcePlatformDialogValues v;
  v.selectedPlatform = 0;
  v.record.type = type;
  v.record.calMatrixStore = "BYROW";
  v.record.zeros = {"1", "10"};
  v.record.corners = {std::vector<std::string>{"400", "0", "0"}, {"0", "0", "0"}, {"0", "600", "0"},
                      {"400", "600", "0"}};
  for (size_t i = 0; i < 12; ++i) v.record.channels[i] = static_cast<int>(i) + 1;
  for (size_t i = 0; i < 12; ++i) v.record.calMatrix[13 * i] = 1.0f;
  v.record.calMatrix[3] = 2000.0f;  // row 1, column 4: a moment element of a type-4 matrix by row
  return v;
}

class OneForcePlatformEditorTest : public ::testing::Test {
 protected:
  OneForcePlatformEditorTest() {
    CreateTextCatalogue();
    g_pDataTable = new CDataTable;
  }
  // An active C3D file in millimetres with two type-4 platforms (the second one's origin at
  // 700, 300, -40 mm and its matrix 1 to 36 by row).
  C3DFile* AddMillimetreFile() {
    return AddType4PlatformsFile(workspace, "/data/one.c3d", "BYROW", {{100, 300, -40}, {700, 300, -40}},
                                 [](int p, int k) { return std::array<float, 3>{400.0f + 600.0f * p, 150.0f * k, 0.0f}; });
  }
  static OneForcePlatformEditor OpenedOn(const OneForcePlatformDialogValues& values) {
    OneForcePlatformEditor editor(values);
    editor.Open();
    return editor;
  }
  WorkspaceFixture workspace;
  kw::platform::ScriptedUserInterface ui;
};

// What each type puts in use: channel edits, the matrix block, the Kistler section, the captions.
TEST_F(OneForcePlatformEditorTest, EachTypeShowsItsChannelsBlockAndSection) {
  const struct {
    int type;
    int channels, rows, columns;
    bool cop;
    int typeIndex;
  } cases[] = {
      {2, 6, 0, 0, false, 1},
      {7, 8, 8, 8, true, 6},
      {11, 6, 6, 6, false, -1},  // not in the list: no selection
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    OneForcePlatformEditor editor = OpenedOn(OnePlatformValues(c.type));
    const auto& controls = editor.controls;
    EXPECT_EQ(controls.typeIndex, c.typeIndex);
    for (int k = 0; k < 12; ++k) EXPECT_EQ(controls.channelEnabled[static_cast<size_t>(k)], k < c.channels) << k;
    for (int r = 0; r < 12; ++r)
      for (int col = 0; col < 12; ++col) {
        const size_t cell = static_cast<size_t>(12 * r + col);
        const bool inBlock = r < c.rows && col < c.columns;
        EXPECT_EQ(controls.cellEnabled[cell], inBlock);
        EXPECT_EQ(controls.cells[cell].empty(), !inBlock);
      }
    EXPECT_EQ(controls.copShown, c.cop);
  }
  const std::array<std::string, 12> captions = {"Fx", "Fy", "Fz", "Mx", "My", "Mz"};
  EXPECT_EQ(OpenedOn(OnePlatformValues(2)).controls.rowCaptions, captions);
  OneForcePlatformEditor kistler = OpenedOn(OnePlatformValues(7));
  EXPECT_EQ(kistler.controls.cop[11], "0.000000");
  EXPECT_EQ(kistler.controls.copMiscellaneous[2], "0.000000");
  // An unknown type: Done does nothing until a type is chosen.
  OneForcePlatformEditor unknown = OpenedOn(OnePlatformValues(11));
  EXPECT_FALSE(unknown.Accept());
  unknown.SelectType(3);
  EXPECT_TRUE(unknown.Accept());
  EXPECT_EQ(unknown.values.record.type, 4);
}

// The scaled view of a millimetre file shows metres; a typed value is stored back in millimetres,
// and a value left as shown keeps its exact value through toggles, type changes and Done.
TEST_F(OneForcePlatformEditorTest, TheScaledViewShowsMetresAndReadsBackInPointUnits) {
  AddMillimetreFile();
  OneForcePlatformDialogValues values = OnePlatformValues(4);
  values.record.origin = {500.0f, 123.456f, 0.1234567f};
  values.record.corners[0] = {"1234.56789", "FP1_X+2", "0"};
  OneForcePlatformEditor editor = OpenedOn(values);
  EXPECT_TRUE(editor.fileButtonsShown);
  EXPECT_EQ(editor.controls.origin[1], "123.46");
  editor.SetDisplayScaled(true);
  EXPECT_EQ(editor.controls.origin[0], "0.5");
  EXPECT_EQ(editor.controls.cells[3], "2.");  // a moment element, in metres
  EXPECT_EQ(editor.controls.cells[0], "1.");
  EXPECT_EQ(editor.controls.corners[0][0], "1.23457");
  EXPECT_EQ(editor.controls.corners[0][1], "FP1_X+2");
  editor.controls.origin[0] = "0.25";
  editor.SetDisplayScaled(false);
  editor.SelectType(4);  // type 5: a change of type reads back and refills
  editor.SelectType(3);
  ASSERT_TRUE(editor.Accept());
  const ForcePlatformDialogPlatform& r = editor.values.record;
  EXPECT_FLOAT_EQ(r.origin[0], 250.0f);
  EXPECT_EQ(r.origin[1], 123.456f);
  EXPECT_EQ(r.origin[2], 0.1234567f);
  EXPECT_EQ(r.calMatrix[3], 2000.0f);
  EXPECT_EQ(r.corners[0], (std::vector<std::string>{"1234.56789", "FP1_X+2", "0"}));
  // A typed value carries the precision it was typed with.
  editor.controls.cells[3] = "1234.5678912";
  editor.controls.corners[0][0] = "0.1234567";
  ASSERT_TRUE(editor.Accept());
  EXPECT_FLOAT_EQ(editor.values.record.calMatrix[3], 1234.5678912f);
  EXPECT_EQ(editor.values.record.corners[0][0], "0.12346");
}

// A type change reads the cells back under the moment rule of the type they were shown for.
TEST_F(OneForcePlatformEditorTest, ATypeChangeReadsTheCellsUnderTheShownTypesRule) {
  AddMillimetreFile();
  OneForcePlatformEditor editor = OpenedOn(OnePlatformValues(4));
  editor.SetDisplayScaled(true);
  editor.controls.cells[3] = "3";   // 3 m, a moment element of type 4
  editor.controls.cells[1] = "0.5";  // a force element
  editor.SelectType(5);             // type 6: no moment elements
  EXPECT_FLOAT_EQ(editor.values.record.calMatrix[3], 3000.0f);
  EXPECT_EQ(editor.values.record.calMatrix[1], 0.5f);
  EXPECT_EQ(editor.controls.cells[3], "3000.");
  // From type 4 to type 2 the refill leaves no cell in use, and Done reads the empty cells.
  editor.SelectType(3);
  editor.SelectType(1);
  ASSERT_TRUE(editor.Accept());
  for (float value : editor.values.record.calMatrix) EXPECT_EQ(value, 0.0f);
}

TEST_F(OneForcePlatformEditorTest, OrderNumbersMoveCornerRowsAndDoneChecksThemFirst) {
  OneForcePlatformEditor editor = OpenedOn(OnePlatformValues(2));
  editor.controls.cornerOrder[0] = "2";
  editor.controls.cornerOrder[1] = "1";
  editor.controls.cornerOrder[2] = "5";
  EXPECT_FALSE(editor.Accept());
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Error! Corner order 3 holds \"5\", which is above 4; nothing was changed.");
  EXPECT_EQ(editor.values.record.corners[0][0], "400");  // nothing was read
  editor.controls.cornerOrder[2] = "x";
  EXPECT_FALSE(editor.Accept());
  EXPECT_EQ(ui.boxes.back().text, "Error! Corner order 3 holds \"x\", which is not a number; nothing was changed.");
  editor.controls.cornerOrder[2] = "3";
  ASSERT_TRUE(editor.Accept());
  const auto& corners = editor.values.record.corners;
  EXPECT_EQ(corners[0], (std::vector<std::string>{"0", "0", "0"}));
  EXPECT_EQ(corners[1], (std::vector<std::string>{"400", "0", "0"}));
  EXPECT_EQ(editor.values.cornerOrder, (std::array<int, 4>{2, 1, 3, 4}));
  // Two rows under one number give that corner six texts and leave another corner empty.
  OneForcePlatformEditor twice = OpenedOn(OnePlatformValues(2));
  twice.controls.cornerOrder[1] = "1";
  ASSERT_TRUE(twice.Accept());
  EXPECT_EQ(twice.values.record.corners[0].size(), 6u);
  EXPECT_TRUE(twice.values.record.corners[1].empty());
}

// Get Current C3D Parameters takes the numbered platform over in millimetres; a number beyond the
// file's platforms leaves the values and says so; 0 only clears the selection.
TEST_F(OneForcePlatformEditorTest, GetCurrentTakesThePlatformOverInPointUnits) {
  AddMillimetreFile();
  OneForcePlatformDialogValues values = OnePlatformValues(7);
  values.record.copRotation[2] = 12.0f;
  OneForcePlatformEditor editor = OpenedOn(values);
  editor.platformNumber = "3";
  editor.GetCurrentParameters();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, OneForcePlatformEditor::NoSuchPlatformText(3, 2));
  EXPECT_EQ(editor.values.record.type, 7);

  editor.platformNumber = "2";
  editor.GetCurrentParameters();
  const ForcePlatformDialogPlatform& r = editor.values.record;
  EXPECT_EQ(editor.values.selectedPlatform, 1);
  EXPECT_EQ(r.type, 4);
  EXPECT_FLOAT_EQ(r.origin[0], 700.0f);
  EXPECT_FLOAT_EQ(r.origin[2], -40.0f);
  EXPECT_EQ(r.corners[2], (std::vector<std::string>{"1000.000000", "300.000000", "0.000000"}));
  EXPECT_EQ(r.zeros, (std::vector<std::string>{"2", "12"}));
  EXPECT_EQ(r.channels[0], 7);
  EXPECT_EQ(r.calMatrixStore, "BYROW");
  EXPECT_EQ(r.calMatrix[12 * 1 + 0], 7.0f);  // a force element: unchanged
  EXPECT_FLOAT_EQ(r.calMatrix[12 * 1 + 4], 11.0f);  // a moment element: back in millimetres
  EXPECT_EQ(r.copRotation[2], 12.0f);  // the Kistler values stay
  EXPECT_EQ(editor.controls.origin[0], "700");

  // A number that is not the whole text takes nothing over ("1abc" once read platform 1).
  for (const char* typed : {"1abc", "1e999", "1.5"}) {
    SCOPED_TRACE(typed);
    ui.boxes.clear();
    editor.platformNumber = typed;
    editor.GetCurrentParameters();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text.rfind("Error! Selected Force Platform holds \"" + std::string(typed) + "\", ", 0), 0u)
        << ui.boxes[0].text;
    EXPECT_EQ(editor.values.selectedPlatform, 1);
    EXPECT_EQ(editor.platformNumber, typed);
  }

  editor.platformNumber = "0";
  editor.GetCurrentParameters();
  EXPECT_EQ(editor.values.selectedPlatform, -1);
  EXPECT_EQ(editor.platformNumber, "0");
  EXPECT_EQ(editor.values.record.type, 4);
}

TEST_F(OneForcePlatformEditorTest, TheDialogShowsTheEditorByControlIdAndTheCommandKeepsCancel) {
  kw::dialogs::InstallForcePlatformDialogs();
  CCommandModifyOneForcePlatform command;
  OneForcePlatformDialogValues values = OnePlatformValues(4);
  command.FromDialogValues(values);
  const std::string before = command.GetScriptText();
  WithDialog([&] { EXPECT_FALSE(command.EditParameters()); },
             [](QDialog& dialog) {
               Control<QLineEdit>(dialog, "IDC_1491")->setText("77");
               Click(dialog, "IDC_2");
             });
  EXPECT_EQ(command.GetScriptText(), before);
  WithDialog([&] { EXPECT_TRUE(command.EditParameters()); },
             [](QDialog& dialog) {
               EXPECT_EQ(dialog.objectName(), "IDD_491");
               EXPECT_FALSE(Control<QPushButton>(dialog, "IDC_1035")->isVisible());  // no file
               EXPECT_FALSE(Control<QCheckBox>(dialog, "IDC_5196")->isVisible());
               EXPECT_EQ(Text(dialog, "IDC_1544"), "1");
               EXPECT_EQ(Control<QComboBox>(dialog, "IDC_1028")->currentIndex(), 3);
               EXPECT_EQ(Text(dialog, "IDC_1510"), "0.");
               EXPECT_FALSE(Control<QLineEdit>(dialog, "IDC_1558")->isEnabled());  // row 7
               EXPECT_FALSE(Control<QLineEdit>(dialog, "IDC_1835")->isVisible());  // no Kistler section
               EXPECT_EQ(Control<QLabel>(dialog, "IDC_1787")->text(), "Mx");
               Control<QLineEdit>(dialog, "IDC_1491")->setText("77");
               Control<QLineEdit>(dialog, "IDC_1544")->setText("2");
               Control<QCheckBox>(dialog, "IDC_1677")->setChecked(true);
               Control<QComboBox>(dialog, "IDC_1028")->setCurrentIndex(6);
               emit Control<QComboBox>(dialog, "IDC_1028")->activated(6);  // type 7, as a click
               EXPECT_TRUE(Control<QLineEdit>(dialog, "IDC_1835")->isVisibleTo(&dialog));
               EXPECT_EQ(Text(dialog, "IDC_1491"), "77");
               Click(dialog, "IDC_1");
             });
  EXPECT_EQ(command.GetValue("FP_SELECTED"), "2");
  EXPECT_EQ(command.GetValue("FP_TYPE"), "7");
  EXPECT_EQ(command.GetValue("UPDATE_C3D_FILE"), "TRUE");
  std::vector<float> origin;
  command.GetDoubleListValue("FP_ORIGIN", origin);
  ASSERT_EQ(origin.size(), 3u);
  EXPECT_EQ(origin[0], 77.0f);
}

// OK with a field that holds no plain decimal number shows a box naming the field and the text and
// keeps the dialog open; cancelled, the command is as it was.
TEST_F(OneForcePlatformEditorTest, DoneRefusesAFieldThatIsNoNumberNamingIt) {
  kw::dialogs::InstallForcePlatformDialogs();
  CCommandModifyOneForcePlatform command;
  command.FromDialogValues(OnePlatformValues(4));
  const std::string before = command.GetScriptText();
  const struct {
    const char* control;
    const char* text;
    const char* line;
  } cases[] = {
      {"IDC_1491", "6,5", "Origin X holds \"6,5\", which is not a number (decimals are written with a point)"},
      {"IDC_1491", "nan", "Origin X holds \"nan\", which is not a number within a float's range"},
      {"IDC_1510", "0x10", "Calibration matrix row 1, column 2 holds \"0x10\", which is not a number"},
      {"IDC_1544", "2abc", "Selected Force Platform holds \"2abc\", which is not a number"},
      {"IDC_1544", "1e999", "Selected Force Platform holds \"1e999\", "},
      {"IDC_1544", "1.5", "Selected Force Platform holds \"1.5\", which is not a whole number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ui.boxes.clear();
    WithDialog([&] { EXPECT_FALSE(command.EditParameters()); },
               [&c, this](QDialog& dialog) {
                 Control<QLineEdit>(dialog, c.control)->setText(c.text);
                 Click(dialog, "IDC_1");
                 EXPECT_TRUE(dialog.isVisible());
                 ASSERT_EQ(ui.boxes.size(), 1u);
                 EXPECT_EQ(ui.boxes[0].text.rfind(std::string("Error! ") + c.line, 0), 0u) << ui.boxes[0].text;
                 Click(dialog, "IDC_2");
               });
    EXPECT_EQ(command.GetScriptText(), before);
  }
}

}  // namespace

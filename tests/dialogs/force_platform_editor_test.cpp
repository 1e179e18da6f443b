// The force-platform editor (291) without widgets: number texts, the list and the shown platform,
// adding and deleting, the display scale, the matrix operations, loading from the file, OK and the
// direct-mode parameters.
#include "dialogs/force_platform_editor.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/text_catalogue.h"
#include "data/c3d/c3d_file.h"
#include "data/c3d/c3d_force_parameters.h"
#include "dialogs/force_platform_fields.h"
#include "platform/scripted_user_interface.h"
#include "workspace/document/kestrova_doc.h"
#include "support/live_signals.h"
#include "type4_platforms_file.h"
#include "workspace/workspace_fixture.h"

namespace {

using kw::dialogs::ForcePlatformEditor;

ForcePlatformDialogPlatform Platform(int type, std::array<float, 3> origin = {}) {
  ForcePlatformDialogPlatform p;
  p.type = type;
  p.origin = origin;
  p.zeros = {"1", "10"};
  p.corners = {std::vector<std::string>{"400", "0", "0"}, {"0", "0", "0"}, {"0", "600", "0"}, {"400", "600", "0"}};
  for (size_t i = 0; i < 6; ++i) p.channels[i] = static_cast<int>(i) + 1;
  return p;
}

ForcePlatformEditor Opened(std::vector<ForcePlatformDialogPlatform> platforms, bool direct = false) {
  ForcePlatformDialogValues values;
  values.platforms = std::move(platforms);
  values.directMode = direct;
  ForcePlatformEditor editor(values);
  editor.Open();
  return editor;
}

class ForcePlatformEditorTest : public ::testing::Test {
 protected:
  ForcePlatformEditorTest() {
    CreateTextCatalogue();
    g_pDataTable = new CDataTable;
  }
  ~ForcePlatformEditorTest() override { g_ApplicationMode = previousMode_; }
  // An active C3D file in millimetres with type-4 platforms from its FORCE_PLATFORM group.
  C3DFile* AddActiveFile(int platforms, const std::string& storage = "BYROW") {
    return AddType4PlatformsFile(workspace, "/data/walk.c3d", storage,
                                 std::vector<std::array<float, 3>>(static_cast<size_t>(platforms), {200, 300, 0}),
                                 [](int, int k) { return std::array<float, 3>{400.0f, 100.0f * k, 0.0f}; });
  }
  WorkspaceFixture workspace;
  kw::platform::ScriptedUserInterface ui;

 private:
  int32_t previousMode_ = g_ApplicationMode;
};

TEST(ForcePlatformFields, NumberTexts) {
  using namespace kw::dialogs;
  const struct {
    std::string shown;
    std::string expected;
  } cases[] = {
      {TrimmedNumber(0.0), "0."},
      {TrimmedNumber(2.5), "2.5"},
      {TrimmedNumber(0.1234567), "0.12346"},
      {CornerShownText("400.00000", 1.0), "400."},
      {CornerShownText("1234.56789", 1.0), "1234.568"},
      {CornerShownText(" 400 ", 0.001), "0.4"},
      {CornerShownText("FP1_X+2", 0.001), "FP1_X+2"},
      {CornerStoredText("0.2", 0.001), "200."},
      {CornerStoredText("Origin::X", 0.001), "Origin::X"},
      // An expression that starts like a number stays the expression.
      {CornerStoredText("400-2", 0.001), "400-2"},
      {CornerShownText("400-2", 0.001), "400-2"},
      {CornerStoredText("4e2", 0.001), "400000."},
  };
  for (const auto& c : cases) EXPECT_EQ(c.shown, c.expected);
  EXPECT_EQ(RoundHalfAway(3.5), 4);
  EXPECT_EQ(RoundHalfAway(-3.5), -4);
  EXPECT_EQ(SizesOfPlatformType(5).columns, 8);
  EXPECT_EQ(SizesOfPlatformType(11).rows, 6);  // any other code above 3
  EXPECT_EQ(SizesOfPlatformType(2).rows, 0);
}

TEST_F(ForcePlatformEditorTest, AnEmptyDialogAndTheCountItWrites) {
  ForcePlatformEditor editor = Opened({}, true);
  EXPECT_TRUE(editor.listRows.empty());
  EXPECT_FALSE(editor.controls.enabled);
  EXPECT_EQ(editor.selectedPlatform, -1);
  CCommandFixForcePlatform command;
  ASSERT_TRUE(editor.Accept());
  kw::dialogs::SetForcePlatformDirectParameters(editor.values, nullptr, command);
  EXPECT_EQ(command.GetValue("FP_USED"), "");
  editor.AddPlatform();
  editor.DeletePlatform();
  kw::dialogs::SetForcePlatformDirectParameters(editor.values, nullptr, command);
  EXPECT_EQ(command.GetValue("FP_USED"), "0");
}

// A new platform without a file-wide zero pair gets two empty zero texts while it is shown; the
// command editor's OK empties them again. Deleting selects the row before; the last leaves none.
TEST_F(ForcePlatformEditorTest, AddingAndDeletingPlatforms) {
  ForcePlatformEditor editor = Opened({Platform(2)});
  editor.AddPlatform();
  ASSERT_EQ(editor.values.platforms.size(), 2u);
  EXPECT_EQ(editor.selectedPlatform, 1);
  EXPECT_EQ(editor.values.platforms[1].zeros, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(editor.listRows[1][4], "-");
  EXPECT_EQ(editor.values.platforms[1].calMatrix[13], 1.0f);  // identity
  EXPECT_EQ(editor.controls.typeIndex, 0);                    // a default platform is type 1

  editor.values.platforms[0].zeros = {"", ""};
  ASSERT_TRUE(editor.Accept());
  EXPECT_TRUE(editor.values.platforms[0].zeros.empty());
  EXPECT_TRUE(editor.values.platforms[1].zeros.empty());

  editor.DeletePlatform();
  EXPECT_EQ(editor.selectedPlatform, 0);
  EXPECT_TRUE(editor.controls.enabled);
  editor.DeletePlatform();
  EXPECT_EQ(editor.selectedPlatform, -1);
  EXPECT_FALSE(editor.controls.enabled);
  EXPECT_TRUE(editor.values.platformsDeleted);
}

// What the controls hold reaches the platform only when it is stored: moving to another row (by
// click or keyboard), Done, or the scale box; a type change shows the stored values again.
TEST_F(ForcePlatformEditorTest, TheShownPlatformIsStoredBeforeAnotherIsShown) {
  ForcePlatformEditor editor = Opened({Platform(2, {1, 2, 3}), Platform(4)});
  editor.values.updateFile = true;
  editor.controls.origin[0] = "50";
  editor.SelectRow(1);
  EXPECT_EQ(editor.values.platforms[0].origin[0], 50.0f);
  EXPECT_TRUE(editor.values.updateFile);  // one flag for the dialog, not reset per platform
  EXPECT_EQ(editor.controls.channelEnabled[6], false);
  EXPECT_TRUE(editor.controls.cellEnabled[12 * 5 + 5]);
  EXPECT_FALSE(editor.controls.cellEnabled[12 * 6 + 6]);

  editor.controls.origin[1] = "77";
  editor.SelectType(4);  // type 5: the typed origin goes, the stored one comes back
  EXPECT_EQ(editor.values.platforms[1].type, 5);
  EXPECT_EQ(editor.controls.origin[1], "0.");
  EXPECT_EQ(editor.listRows[1][0], "5");
  EXPECT_TRUE(editor.controls.cellEnabled[12 * 5 + 7]);  // 6 x 8

  // Channels: an empty edit keeps the number, and so does one that is no number ("1,5", once 1);
  // "3.6" stores 4 while typing and when stored, "1e1" 10.
  editor.SetChannelText(0, "");
  EXPECT_EQ(editor.values.platforms[1].channels[0], 1);
  editor.SetChannelText(0, "1,5");
  EXPECT_EQ(editor.values.platforms[1].channels[0], 1);
  editor.SetChannelText(0, "1e1");
  EXPECT_EQ(editor.values.platforms[1].channels[0], 10);
  editor.SetChannelText(0, "3.6");
  EXPECT_EQ(editor.values.platforms[1].channels[0], 4);
  editor.StorePlatform(1);
  EXPECT_EQ(editor.values.platforms[1].channels[0], 4);

  // Two corner rows with one number: six texts in that corner, another corner empty, which the
  // next showing pads with "0".
  editor.controls.cornerOrder[1] = "1";
  editor.controls.corners[1] = {"7", "8", "9"};
  editor.StorePlatform(1);
  EXPECT_EQ(editor.values.platforms[1].corners[0].size(), 6u);
  EXPECT_TRUE(editor.values.platforms[1].corners[1].empty());
  editor.ShowPlatform();
  EXPECT_EQ(editor.controls.corners[1][0], "0.");
}

// Done refuses a corner number outside 1 to 4 before anything is stored, so direct mode runs once.
TEST_F(ForcePlatformEditorTest, DoneChecksTheCornerNumbersFirst) {
  ForcePlatformEditor editor = Opened({Platform(2)}, true);
  editor.controls.origin[2] = "5";
  editor.controls.cornerOrder[3] = "5";
  EXPECT_FALSE(editor.Accept());
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Error! Corner order 4 holds \"5\", which is above 4; nothing was changed.");
  EXPECT_EQ(editor.values.platforms[0].origin[2], 0.0f);
  editor.controls.cornerOrder[3] = "4";
  editor.controls.corners[0][0] = "4e2";  // a number with an exponent, no name
  EXPECT_TRUE(editor.Accept());
  EXPECT_EQ(editor.values.platforms[0].origin[2], 5.0f);
}

// Done holds the channels and zero frames to the rules of the command it runs: a channel past a
// 16-bit word or a zero frame outside -32768 to 16777216 was taken here and then refused by the
// command, after the window had closed with the edit. Any channel the type shows, first or last.
TEST_F(ForcePlatformEditorTest, DoneHoldsChannelsAndZerosToTheCommandsRules) {
  const struct {
    int type;
    const char* field;  // channels: "c<k>", zeros: "z<k>" (0-based)
    const char* text;
    const char* refused;  // "" when taken
  } cases[] = {
      {2, "c0", "32768", "Error! Channel 1 holds \"32768\", which is above 32767; nothing was changed."},
      {2, "c5", "70000", "Error! Channel 6 holds \"70000\", which is above 32767; nothing was changed."},
      {6, "c11", "40000", "Error! Channel 12 holds \"40000\", which is above 32767; nothing was changed."},
      {6, "c11", "32767", ""},
      {2, "z0", "-32769", "Error! Zero 1 holds \"-32769\", which is below -32768; nothing was changed."},
      {2, "z1", "16777217", "Error! Zero 2 holds \"16777217\", which is above 16777216; nothing was changed."},
      {2, "z1", "16777216", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + "=" + c.text);
    ui.boxes.clear();
    ForcePlatformEditor editor = Opened({Platform(c.type)}, true);
    const int k = std::atoi(c.field + 1);
    if (c.field[0] == 'c') {
      ASSERT_TRUE(editor.controls.channelEnabled[static_cast<size_t>(k)]);
      editor.controls.channels[static_cast<size_t>(k)] = c.text;
    } else {
      editor.controls.zeros[static_cast<size_t>(k)] = c.text;
    }
    EXPECT_EQ(editor.Accept(), *c.refused == 0);
    if (*c.refused == 0) {
      EXPECT_TRUE(ui.boxes.empty()) << ui.boxes[0].text;
    } else {
      ASSERT_EQ(ui.boxes.size(), 1u);
      EXPECT_EQ(ui.boxes[0].text, c.refused);
    }
  }
}

TEST_F(ForcePlatformEditorTest, TheScaledViewShowsMetresAndStoresPointUnits) {
  AddActiveFile(1);
  ForcePlatformEditor editor = Opened({Platform(4, {100, 0, 0})}, true);
  editor.values.platforms[0].calMatrix[12 * 0 + 3] = 2000.0f;  // a moment element of type 4, BYROW
  editor.ShowPlatform();
  editor.SetDisplayScaled(true);
  EXPECT_EQ(editor.controls.origin[0], "0.1");
  EXPECT_EQ(editor.controls.cells[3], "2.");
  EXPECT_EQ(editor.controls.corners[0][0], "0.4");
  editor.controls.origin[0] = "0.2";
  editor.SetDisplayScaled(false);
  EXPECT_EQ(editor.values.platforms[0].origin[0], 200.0f);
  EXPECT_FLOAT_EQ(editor.values.platforms[0].calMatrix[3], 2000.0f);
  EXPECT_EQ(editor.controls.origin[0], "200.");
}

TEST_F(ForcePlatformEditorTest, TransposeStateAndTranspose) {
  const struct {
    std::vector<int> types;
    int state;
  } cases[] = {{{1, 2, 3}, 0}, {{4, 6}, 1}, {{5}, 2}, {{9, 4}, 2}, {{100}, 1}};
  for (const auto& c : cases) {
    std::vector<ForcePlatformDialogPlatform> platforms;
    for (int type : c.types) platforms.push_back(Platform(type));
    EXPECT_EQ(Opened(platforms).TransposeState(), c.state);
  }
  ForcePlatformDialogPlatform p = Platform(4);
  for (size_t r = 0; r < 6; ++r)
    for (size_t c = 0; c < 6; ++c) p.calMatrix[12 * r + c] = static_cast<float>(10 * r + c) + 0.25f;
  ForcePlatformEditor editor = Opened({p});
  editor.Transpose();
  EXPECT_EQ(editor.values.platforms[0].calMatrix[1], 10.25f);
  EXPECT_EQ(editor.values.platforms[0].calMatrix[12], 1.25f);
  editor.Transpose();
  EXPECT_EQ(editor.values.platforms[0].calMatrix, p.calMatrix);
}

TEST_F(ForcePlatformEditorTest, KyowaDengyoAndPcsCoordinates) {
  ForcePlatformDialogPlatform kyowa = Platform(8);
  for (size_t r = 0; r < 6; ++r)
    for (size_t c = 0; c < 8; ++c) kyowa.calMatrix[12 * r + c] = static_cast<float>(10 * r + c);
  ForcePlatformEditor editor = Opened({kyowa});
  editor.ModifyKyowaDengyo();
  const ForcePlatformDialogPlatform& k = editor.values.platforms[0];
  EXPECT_EQ(k.calMatrix[1], 10.0f);  // row 1, column 2 holds the old row 2, column 1
  EXPECT_EQ(k.calMatrix[12], 21.0f);  // row 2 starts with the ninth value of the column-wise sequence
  EXPECT_EQ(k.zeros, (std::vector<std::string>{"0", "0"}));
  EXPECT_EQ(k.corners[0], kyowa.corners[1]);
  EXPECT_EQ(k.corners[3], kyowa.corners[0]);

  // A type-9 platform past the coordinates' third dimension (or past their values) gets rows 4 to 6
  // of zeros and keeps its origin.
  C3DFile* file = AddActiveFile(2);
  std::vector<float> coordinates(16, 1.0f);
  const int dims[3] = {4, 4, 1};
  file->WriteFloatParameter("FPPCSCOORDINATES", "FORCE_PLATFORM", dims, coordinates.data(), "");
  ForcePlatformDialogPlatform surrey = Platform(9, {0, 0, 7});
  surrey.calMatrix.fill(3.0f);
  ForcePlatformEditor pcs = Opened({Platform(9), surrey}, true);
  pcs.SelectRow(1);
  pcs.ModifyFromPcsCoordinates();
  const ForcePlatformDialogPlatform& s = pcs.values.platforms[1];
  EXPECT_EQ(s.origin[2], 7.0f);
  for (size_t c = 0; c < 12; ++c) EXPECT_EQ(s.calMatrix[12 * 4 + c], 0.0f);
  EXPECT_EQ(s.calMatrix[12 * 6], 3.0f);
  pcs.SelectRow(0);
  pcs.ModifyFromPcsCoordinates();
  EXPECT_EQ(pcs.values.platforms[0].origin[2], -1.0f);  // w = 1
  EXPECT_EQ(pcs.values.platforms[0].calMatrix[12 * 5 + 3], -1.0f);
}

// Get Current C3D Parameters: the file's platforms in its millimetres, the zero pair and the
// storage order; without a file the catalogue's message, in real time the seam's message.
TEST_F(ForcePlatformEditorTest, GetCurrentLoadsTheFilesPlatformsInItsUnits) {
  ForcePlatformEditor none = Opened({Platform(2)});
  none.GetCurrentParameters();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_NE(ui.boxes[0].text.find("No action taken because there were no active files"), std::string::npos);
  EXPECT_EQ(none.values.platforms.size(), 1u);
  g_ApplicationMode = kModeModelBuilder;
  none.GetCurrentParameters();
  EXPECT_NE(ui.boxes.back().text.find("there is no Active model"), std::string::npos);
  g_ApplicationMode = kModeRealTime;
  none.GetCurrentParameters();
  EXPECT_EQ(ui.boxes.back().text, ForcePlatformEditor::kRealTimeNotAvailable);
  EXPECT_EQ(none.values.platforms.size(), 1u);
  g_ApplicationMode = kModeEventProcessing;

  AddActiveFile(2, "BYCOLUMN");
  ForcePlatformDialogValues values;
  values.directMode = values.readFileOnOpen = true;
  ForcePlatformEditor editor(values);
  editor.Open();
  ASSERT_EQ(editor.values.platforms.size(), 2u);
  EXPECT_TRUE(editor.values.valuesFromFile);
  EXPECT_EQ(editor.selectedPlatform, 0);
  EXPECT_EQ(editor.values.zeroPair, (std::vector<std::string>{"2", "12"}));
  EXPECT_EQ(editor.values.platforms[1].origin, (std::array<float, 3>{200, 300, 0}));
  EXPECT_EQ(editor.values.platforms[1].corners[0][0], "400.00000");
  EXPECT_EQ(editor.controls.corners[0][0], "400.");
  EXPECT_EQ(editor.frame.storageOrder, "BYCOLUMN");
  EXPECT_EQ(editor.values.platforms[1].calMatrixStore, "BYCOLUMN");
  EXPECT_EQ(editor.frame.unitLine, "Current Data File POINT Units : 0.001 *m");
  editor.SetDisplayScaled(true);
  EXPECT_EQ(editor.controls.origin, (std::array<std::string, 3>{"0.2", "0.3", "0."}));
}

// In real time Get Current takes the engine's platforms in use, even with a file active: lengths
// and moment elements into the file's point units, else into the capture units; no platforms in
// use leave the dialog's as they were, without a message.
TEST_F(ForcePlatformEditorTest, GetCurrentInRealTimeLoadsTheLivePlatformsInPointUnits) {
  ScopedLiveSignals engine;
  engine.live.captureUnitsPerMetre = 100.0f;
  CForceItems& items = engine.live.platforms;
  items.items.resize(3);
  items.used = 2;
  items.matricesByColumn = true;
  CForceItem& second = items.items[1];
  second.type = 4;
  second.origin[0] = 0.2f;
  second.corners[2][1] = 0.4f;
  second.channels[5] = 12;
  second.calMatrix[12 * 3 + 0] = 2.0f;  // row 4: a moment element by column
  second.calMatrix[3] = 5.0f;           // column 4 of row 1: a force element by column
  g_ApplicationMode = kModeRealTime;

  ForcePlatformEditor none = Opened({Platform(2)});
  none.GetCurrentParameters();
  EXPECT_TRUE(ui.boxes.empty());
  ASSERT_EQ(none.values.platforms.size(), 2u);
  EXPECT_EQ(none.selectedPlatform, 0);
  EXPECT_FLOAT_EQ(none.values.platforms[1].origin[0], 20.0f);  // centimetres without a file
  EXPECT_EQ(none.values.platforms[1].corners[2][1], "40");

  AddActiveFile(1);
  ForcePlatformEditor editor = Opened({Platform(2)});
  editor.GetCurrentParameters();
  ASSERT_EQ(editor.values.platforms.size(), 2u);  // the engine's, not the file's one
  const ForcePlatformDialogPlatform& p = editor.values.platforms[1];
  EXPECT_EQ(p.type, 4);
  EXPECT_FLOAT_EQ(p.origin[0], 200.0f);
  EXPECT_EQ(p.corners[2][1], "400");
  EXPECT_EQ(p.corners[0][0], "0");
  EXPECT_EQ(p.channels[5], 12);
  EXPECT_FLOAT_EQ(p.calMatrix[12 * 3], 2000.0f);
  EXPECT_EQ(p.calMatrix[3], 5.0f);
  EXPECT_EQ(p.calMatrixStore, "BYCOLUMN");
  EXPECT_EQ(editor.values.storage, "BYCOLUMN");
  EXPECT_TRUE(p.zeros.empty());

  items.used = 0;
  editor.GetCurrentParameters();
  EXPECT_EQ(editor.values.platforms.size(), 2u);
  items.used = 4;  // more in use than the items hold
  editor.GetCurrentParameters();
  EXPECT_EQ(editor.values.platforms.size(), 2u);
  EXPECT_TRUE(ui.boxes.empty());
}

// Re-reading the matrices: the other order switches, a count that differs from the dialog's says
// so and reads nothing; the parameter's values fill columns under BYCOLUMN.
TEST_F(ForcePlatformEditorTest, ReReadingTheMatricesInTheOtherOrder) {
  C3DFile* file = AddActiveFile(2);
  ForcePlatformDialogValues values;
  values.readFileOnOpen = values.directMode = true;
  ForcePlatformEditor editor(values);
  editor.Open();
  const float before = editor.values.platforms[1].calMatrix[1];  // row 1, column 2: value 2
  EXPECT_EQ(before, 2.0f);
  editor.ReReadCalMatrix();
  EXPECT_EQ(editor.values.storage, "BYCOLUMN");
  EXPECT_EQ(editor.values.platforms[1].calMatrix[1], 7.0f);  // the second column's first value
  EXPECT_EQ(editor.values.platforms[1].calMatrix[12], 2.0f);

  SetForcePlatformUsed(*file, 3);
  editor.ReReadCalMatrix();
  EXPECT_EQ(ui.boxes.back().text, ForcePlatformEditor::kInconsistentCount);
  EXPECT_EQ(editor.values.storage, "BYROW");
  EXPECT_EQ(editor.values.platforms[1].calMatrix[1], 7.0f);

  // A matrix parameter larger than 12 x 12 or shorter than its dimensions fills what it holds.
  SetForcePlatformUsed(*file, 2);
  std::vector<float> big(14 * 14, 5.0f);
  const int dims[3] = {14, 14, 1};
  file->WriteFloatParameter("CAL_MATRIX", "FORCE_PLATFORM", dims, big.data(), "");
  const std::array<float, 144> second = editor.values.platforms[1].calMatrix;
  editor.ReReadCalMatrix();
  EXPECT_EQ(editor.values.platforms[0].calMatrix[143], 5.0f);
  EXPECT_EQ(editor.values.platforms[1].calMatrix, second);  // no matrix of its own: unchanged
}

// A number left as shown keeps its exact value (the text is rounded for the display only).
TEST_F(ForcePlatformEditorTest, ANumberLeftAsShownKeepsItsValue) {
  ForcePlatformDialogPlatform p = Platform(4, {1.234567f, 0, 0});
  p.calMatrix[0] = 0.001234567f;
  p.corners[0][0] = "1234.56789";
  ForcePlatformEditor editor = Opened({p});
  EXPECT_EQ(editor.controls.origin[0], "1.23457");
  EXPECT_EQ(editor.controls.cells[0], "0.00123");
  ASSERT_TRUE(editor.Accept());
  EXPECT_EQ(editor.values.platforms[0].origin[0], 1.234567f);
  EXPECT_EQ(editor.values.platforms[0].calMatrix[0], 0.001234567f);
  EXPECT_EQ(editor.values.platforms[0].corners[0][0], "1234.56789");
  editor.ShowPlatform();
  editor.controls.cells[0] = "0.5";
  ASSERT_TRUE(editor.Accept());
  EXPECT_EQ(editor.values.platforms[0].calMatrix[0], 0.5f);
}

TEST_F(ForcePlatformEditorTest, DirectModeLeavesUnchangedRecordsAlone) {
  ForcePlatformEditor editor = Opened({Platform(4, {10, 20, 30}), Platform(2)}, true);
  const ForcePlatformDialogValues baseline = editor.values;
  editor.controls.origin[2] = "40";
  editor.values.calibrationFile = true;
  ASSERT_TRUE(editor.Accept());
  CCommandFixForcePlatform command;
  kw::dialogs::SetForcePlatformDirectParameters(editor.values, &baseline, command);
  EXPECT_EQ(command.GetValue("FP_ORIGIN"), "10+20+40+0+0+0");
  // The count, the types and the storage order stay with the file when nothing they lay out changes.
  for (const char* name : {"FP_TYPE", "FP_USED", "FP_CORNER1", "FP_CALMATRIX", "STORE_CALMATRIX", "FP_CHANNEL"})
    EXPECT_EQ(command.GetValue(name), "") << name;
  EXPECT_EQ(command.GetValue("MODIFY_CAL_FILE"), "TRUE");
  // A matrix edit takes the types (which lay the matrices out) and the storage order along.
  ForcePlatformDialogValues edited = editor.values;
  edited.platforms[0].calMatrix[0] = 2.0F;
  CCommandFixForcePlatform matrixOnly;
  kw::dialogs::SetForcePlatformDirectParameters(edited, &editor.values, matrixOnly);
  EXPECT_EQ(matrixOnly.GetValue("FP_TYPE"), "4+2");
  EXPECT_EQ(matrixOnly.GetValue("STORE_CALMATRIX"), "BYROW");
  EXPECT_NE(matrixOnly.GetValue("FP_CALMATRIX"), "");
  EXPECT_EQ(matrixOnly.GetValue("FP_USED"), "");
  EXPECT_EQ(matrixOnly.GetValue("FP_ORIGIN"), "");
  // One corner moved sends the four corner lists, which the command takes only as a whole.
  edited = editor.values;
  edited.platforms[1].corners[2][0] = "7";
  CCommandFixForcePlatform cornerOnly;
  kw::dialogs::SetForcePlatformDirectParameters(edited, &editor.values, cornerOnly);
  for (const char* name : {"FP_CORNER1", "FP_CORNER2", "FP_CORNER3", "FP_CORNER4"})
    EXPECT_NE(cornerOnly.GetValue(name), "") << name;
  EXPECT_EQ(cornerOnly.GetValue("FP_TYPE"), "");
  CCommandFixForcePlatform full;
  kw::dialogs::SetForcePlatformDirectParameters(editor.values, nullptr, full);
  EXPECT_EQ(full.GetValue("FP_CORNER1"), "400+0+0+400+0+0");
  EXPECT_EQ(full.GetValue("FP_CHANNEL"), "1+2+3+4+5+6+1+2+3+4+5+6");
  const std::string matrix = full.GetValue("FP_CALMATRIX");  // the type-2 platform gives the identity
  EXPECT_EQ(std::count(matrix.begin(), matrix.end(), '+'), 2 * 36 - 1);
  EXPECT_EQ(full.GetValue("FP_COP_POLYNOMIAL"), "");
  EXPECT_EQ(full.GetValue("FP_COP_TRANSLATION"), "0+0+0+0+0+0");
}

}  // namespace

// "Modify Force Platform Parameters" offscreen: the controls by id show the editor, what the user
// types reaches the platform, keyboard moves in the list store like clicks, and the command's
// editor writes back on Done only.
#include "dialogs/force_platform_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "dialog_test_support.h"
#include "dialogs/force_platform_fields.h"
#include "pipeline/command_dialogs.h"
#include "platform/scripted_user_interface.h"

namespace {

void TypeInto(QWidget& dialog, const char* name, const char* text) {
  auto* edit = Control<QLineEdit>(dialog, name);
  edit->setText(text);
  emit edit->textEdited(text);
}

ForcePlatformDialogValues TwoPlatforms() {
  ForcePlatformDialogValues values;
  values.platforms.resize(2);
  values.platforms[0].type = 4;
  values.platforms[0].origin = {1, 2, 3};
  for (size_t i = 0; i < 6; ++i) values.platforms[0].calMatrix[13 * i] = 1.0f;
  values.platforms[1].type = 2;
  return values;
}

TEST(ForcePlatformDialog, TheControlsShowTheShownPlatformAndKeyboardMovesStore) {
  CCommandFixForcePlatformDlg dialog(TwoPlatforms());
  dialog.InitDialog();
  EXPECT_EQ(dialog.objectName(), "IDD_291");
  auto* list = Control<QTreeWidget>(dialog, "IDC_1488");
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->topLevelItem(0)->text(0), "4");
  EXPECT_EQ(list->topLevelItem(0)->text(3), "3.00000");
  EXPECT_EQ(Text(dialog, "IDC_1493"), "3.");
  EXPECT_EQ(Text(dialog, "IDC_1507"), "1.");
  EXPECT_TRUE(Control<QLineEdit>(dialog, "IDC_1518")->isEnabled());   // row 6, column 1
  EXPECT_FALSE(Control<QLineEdit>(dialog, "IDC_1558")->isEnabled());  // row 7
  EXPECT_EQ(Control<QComboBox>(dialog, "IDC_1028")->currentIndex(), 3);

  TypeInto(dialog, "IDC_1491", "9");
  Control<QCheckBox>(dialog, "IDC_1677")->setChecked(true);
  list->setCurrentItem(list->topLevelItem(1));  // as the arrow keys do
  EXPECT_EQ(dialog.Editor().values.platforms[0].origin[0], 9.0f);
  EXPECT_EQ(Text(dialog, "IDC_1491"), "0.");
  EXPECT_FALSE(Control<QLineEdit>(dialog, "IDC_1507")->isEnabled());  // type 2: no matrix
  EXPECT_TRUE(Control<QCheckBox>(dialog, "IDC_1677")->isChecked());   // the dialog's flag stays

  TypeInto(dialog, "IDC_1494", "5");  // a zero edit stores at once
  EXPECT_EQ(list->topLevelItem(1)->text(4), "5");
  Click(dialog, "IDC_1489");
  EXPECT_EQ(list->topLevelItemCount(), 3);
  EXPECT_EQ(list->currentItem(), list->topLevelItem(2));
  Click(dialog, "IDC_1034");
  EXPECT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->currentItem(), list->topLevelItem(1));
}

TEST(ForcePlatformDialog, TheCommandsEditorWritesBackOnDoneOnly) {
  kw::platform::ScriptedUserInterface ui;
  kw::dialogs::InstallForcePlatformDialogs();
  CCommandFixForcePlatform command;
  command.FromDialogValues(TwoPlatforms());
  const std::string before = command.GetScriptText();
  WithDialog([&] { EXPECT_FALSE(command.EditParameters()); },
             [](QDialog& dialog) {
               TypeInto(dialog, "IDC_1492", "50");
               Click(dialog, "IDC_2");
             });
  EXPECT_EQ(command.GetScriptText(), before);
  WithDialog([&] { EXPECT_TRUE(command.EditParameters()); },
             [&ui](QDialog& dialog) {
               TypeInto(dialog, "IDC_1492", "50");
               TypeInto(dialog, "IDC_1747", "7");
               Click(dialog, "IDC_1");  // refused: the dialog stays open
               EXPECT_TRUE(dialog.isVisible());
               EXPECT_EQ(ui.boxes.size(), 1u);
               TypeInto(dialog, "IDC_1747", "2");
               Click(dialog, "IDC_1");
             });
  EXPECT_EQ(command.GetValue("FP_ORIGIN"), "1+50+3+0+0+0");
  EXPECT_EQ(command.GetValue("FP_TYPE"), "4+2");
  kw::pipeline::RemoveCommandDialogs();
}

// A corner typed as an expression whose start is a number ("400-2") reaches the command as that
// expression, and a plain number in any form as its value, wherever the corner stands.
TEST(ForcePlatformDialog, ACornerIsReadWholeByTheRuleThatTookIt) {
  kw::platform::ScriptedUserInterface ui;
  kw::dialogs::InstallForcePlatformDialogs();
  const struct {
    const char* typed;
    const char* sent;
  } cases[] = {{"400-2", "400-2"}, {"5-1e1", "5-1e1"}, {"4e2", "400."}, {" 7 ", "7."}, {"-2.5", "-2.5"}};
  const size_t places[3][2] = {{0, 0}, {1, 1}, {3, 2}};  // corner and axis: first, middle, last
  for (const auto& c : cases)
    for (const auto& place : places) {
      CCommandFixForcePlatform command;
      command.FromDialogValues(TwoPlatforms());
      const int id = kw::dialogs::kCornerEditIds[place[0]][place[1]];
      WithDialog([&] { EXPECT_TRUE(command.EditParameters()) << c.typed; },
                 [&](QDialog& dialog) {
                   TypeInto(dialog, ("IDC_" + std::to_string(id)).c_str(), c.typed);
                   Click(dialog, "IDC_1");
                 });
      const std::string name = "FP_CORNER" + std::to_string(place[0] + 1);
      std::vector<std::string> items(1);
      for (char ch : command.GetValue(name)) {
        if (ch == '+') items.emplace_back();
        else items.back().push_back(ch);
      }
      ASSERT_GT(items.size(), place[1]) << name << " " << command.GetValue(name);
      // An expression's own '+' would split it: the cases hold none.
      EXPECT_EQ(items[place[1]], c.sent) << c.typed << " in " << name << ": " << command.GetValue(name);
    }
  EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.front().text;
  kw::pipeline::RemoveCommandDialogs();
}

}  // namespace

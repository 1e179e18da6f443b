// Dialog 264 offscreen: Compute_Model_Based_Data's editor round-trips the command's parameters,
// Enter runs Done, and the Model menu opens it in create mode.
#include "dialogs/model_signal_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "dialog_test_support.h"
#include "core/text_catalogue.h"
#include "dialogs/document_dialogs.h"
#include "pipeline/command_dialogs.h"

namespace {

TEST(ModelSignalDialog, TheCommandsEditorRoundTripsItsParameters) {
  kw::dialogs::InstallComputeModelBasedDataDialog();
  kw::models::CCommandComputeLinkModelBasedSignal command;
  command.SetValue("RESULT_NAME", "RKNEE");
  command.SetValue("FUNCTION", "JOINT_ANGLE");
  command.SetValue("SEGMENT", "RSK");
  command.SetValue("REFERENCE_SEGMENT", "RTH");
  command.SetValue("AXIS1", "Z");
  command.SetValue("AXIS2", "Y");
  command.SetValue("AXIS3", "X");
  command.SetValue("NEGATEY", "TRUE");
  bool accepted = false;
  WithDialog([&] { accepted = command.EditParameters(); },
             [](QDialog& dialog) {
               EXPECT_EQ(dialog.objectName(), "IDD_264");
               EXPECT_EQ(Control<QComboBox>(dialog, "IDC_1386")->currentText(), "JOINT_ANGLE");
               EXPECT_EQ(Control<QComboBox>(dialog, "IDC_1663")->currentText(), "Z--Y--X");
               EXPECT_TRUE(Control<QCheckBox>(dialog, "IDC_1389")->isChecked());
               EXPECT_TRUE(Control<QLabel>(dialog, "IDC_1312")->text().startsWith("Joint Angle (degrees):"));
               EXPECT_EQ(Control<QPushButton>(dialog, "IDC_1383")->text(), "Done");
               Control<QComboBox>(dialog, "IDC_1384")->setEditText("RKNEE_FLEXION");
               Control<QCheckBox>(dialog, "IDC_1388")->setChecked(true);
               // Enter is Done: the controls are read back.
               QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
               QApplication::sendEvent(&dialog, &enter);
             });
  EXPECT_TRUE(accepted);
  EXPECT_EQ(command.GetValue("RESULT_NAME"), "RKNEE_FLEXION");
  EXPECT_EQ(command.GetValue("NEGATEX"), "TRUE");
  EXPECT_EQ(command.GetValue("NEGATEY"), "TRUE");
  EXPECT_EQ(command.GetValue("AXIS1"), "Z");
  EXPECT_EQ(command.GetValue("FUNCTION"), "JOINT_ANGLE");
  EXPECT_NE(command.GetScriptText().find("/RESULT_NAME=RKNEE_FLEXION"), std::string::npos);
  kw::pipeline::RemoveCommandDialogs();
}

TEST(ModelSignalDialog, TheModelMenuOpensItInCreateMode) {
  QtDocumentDialogs dialogs;
  bool ran = false;
  WithDialog([&] { ran = dialogs.RunComputeModelBasedData(); },
             [](QDialog& dialog) {
               EXPECT_EQ(Control<QPushButton>(dialog, "IDC_1383")->text(), "Create");
               EXPECT_EQ(Control<QPushButton>(dialog, "IDC_1059")->text(), "Close");
               // Create without a type stays open (the message box is answered by the test run).
               Control<QPushButton>(dialog, "IDC_1059")->click();
             });
  EXPECT_TRUE(ran);
}

// The help text of every signal type shows whole: the label is as tall as its wrapped text at
// its width, whichever type came before (the dialog opens from the Model menu with none).
TEST(ModelSignalDialog, TheHelpTextOfEveryTypeShowsWhole) {
  if (g_pTextCatalogue == nullptr) CreateTextCatalogue();  // the types' texts are catalogue messages
  QtDocumentDialogs dialogs;
  WithDialog([&] { dialogs.RunComputeModelBasedData(); },
             [](QDialog& dialog) {
               QComboBox* type = Control<QComboBox>(dialog, "IDC_1386");
               QLabel* help = Control<QLabel>(dialog, "IDC_1312");
               ASSERT_GT(type->count(), 10);
               int checked = 0;
               for (int i = 0; i < type->count(); ++i) {
                 type->setCurrentIndex(i);
                 emit type->activated(i);
                 QApplication::processEvents();
                 if (help->text().isEmpty()) continue;
                 ++checked;
                 EXPECT_TRUE(help->isVisible());
                 EXPECT_GE(help->height(), help->heightForWidth(help->width())) << type->itemText(i).toStdString();
               }
               EXPECT_GT(checked, 10);
               dialog.reject();
             });
}

}  // namespace

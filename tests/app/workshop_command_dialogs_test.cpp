// A command edited from the Workshop opens its own dialog (installed as the program installs it):
// OK rewrites the pipeline's command, Cancel leaves its text byte-identical.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "dialogs/signal_command_dialogs.h"
#include "pipeline/command_dialogs.h"
#include "pipeline/ui/ui_fixture.h"
#include "pipeline/ui/workshop_window.h"

using namespace kw::pipeline::ui;

namespace {

class WorkshopCommandDialogsTest : public UiTest {
 protected:
  WorkshopCommandDialogsTest() {
    kw::dialogs::InstallSignalCommandDialogs();
    recalc.IsRecalcPipeline = true;
    mainPipeline.LoadScriptText(
        "Set_Pipeline_Parameter_To_List_Of_Files\n/PARAMETER_NAME=OLD\n/FOLDER=/data/\n;\n");
    window = std::make_unique<CPipelineProcessingDlg>(mainPipeline, recalc, catalogue);
    window->show();
  }
  ~WorkshopCommandDialogsTest() override { kw::pipeline::RemoveCommandDialogs(); }

  CPipeline mainPipeline;
  CPipeline recalc;
  std::unique_ptr<CPipelineProcessingDlg> window;
};

TEST_F(WorkshopCommandDialogsTest, EditOpensTheCommandsDialog) {
  ASSERT_EQ(mainPipeline.Commands.size(), 1u);
  const std::string before = mainPipeline.Commands[0]->GetScriptText();
  window->selCmdWithIdx(0);
  ASSERT_TRUE(window->findChild<QPushButton*>("5138")->isEnabled());
  OnNextModal([](QWidget* modal) {
    ASSERT_EQ(modal->objectName(), "IDD_361");
    modal->findChild<QLineEdit*>("IDC_1746")->setText("NEW");
    modal->findChild<QPushButton*>("IDC_2")->click();
  });
  window->findChild<QPushButton*>("5138")->click();
  EXPECT_EQ(mainPipeline.Commands[0]->GetScriptText(), before);

  window->selCmdWithIdx(0);
  ASSERT_TRUE(window->findChild<QPushButton*>("5138")->isEnabled());
  OnNextModal([](QWidget* modal) {
    ASSERT_EQ(modal->objectName(), "IDD_361");
    EXPECT_EQ(modal->findChild<QLineEdit*>("IDC_1833")->text(), "/data/");
    modal->findChild<QLineEdit*>("IDC_1746")->setText("NEW");
    modal->findChild<QPushButton*>("IDC_1")->click();
  });
  window->findChild<QPushButton*>("5138")->click();
  EXPECT_EQ(mainPipeline.Commands[0]->GetValue("PARAMETER_NAME"), "NEW");
  EXPECT_NE(mainPipeline.Commands[0]->GetScriptText().find("/PARAMETER_NAME=NEW"), std::string::npos);
}

}  // namespace

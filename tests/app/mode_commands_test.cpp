/*
 * Runs workspace commands by name against a live main window or data table and checks the state
 * they leave behind. Each command takes the same path: a prototype is looked up in the catalogue,
 * an instance is created from it, its text is parsed into that instance, and the instance is
 * executed with a log. The mode tests then read the frame and its page bar, while the view test
 * swaps its own table into g_pDataTable and puts the former one back at the end.
 */
#include <QApplication>
#include <gtest/gtest.h>

#include <algorithm>

#include "app/dialog_bars.h"
#include "app/kestrova_application.h"
#include "app/main_frame.h"
#include "app/mode_commands.h"
#include "support/shell_test_support.h"
#include "pipeline/command_catalogue.h"

using namespace kw::app;

namespace {
class ModeCommandsTest : public ShellTest {
 protected:
  // The command factories are registered before the catalogue is filled, the same order the view
  // test keeps.
  void SetUp() override {
    RegisterModeCommandFactories();
    RegisterAllCommands(catalogue);
    frame.reset(static_cast<CMainFrame*>(CreateMainWindow()));
    frame->show();
  }
  // EXPECT_NE records an unknown name without stopping the test, so null is still returned and Run
  // answers false for it.
  std::unique_ptr<CCommandBase> Make(const char* name) {
    const CCommandBase* prototype = catalogue.FindPrototype(name);
    EXPECT_NE(prototype, nullptr) << name;
    return prototype ? prototype->CreateInstance() : nullptr;
  }
  // Each pair is parsed as a command text of its own into the same instance: PAGE_NUMBER with 3
  // becomes "Switch_to_Report_Mode /PAGE_NUMBER=3;".
  bool Run(const char* name, std::initializer_list<std::pair<const char*, const char*>> values = {}) {
    std::unique_ptr<CCommandBase> command = Make(name);
    if (!command) return false;
    for (auto& [key, value] : values) {
      std::string text = std::string(name) + " /" + key + "=" + value + ";";
      ParseCommandText(text, *command);
    }
    return command->Execute(log, false);
  }
  CCommandCatalogue catalogue;
  CProcessingLog log;
  // Declared last, so the window is destroyed before the log and the catalogue.
  std::unique_ptr<CMainFrame> frame;
};
}  // namespace

TEST_F(ModeCommandsTest, SwitchCommandsAndTheirListing) {
  EXPECT_TRUE(Run("Switch_to_Event_Processing_Mode"));
  EXPECT_EQ(frame->CurrentMode(), 1);
  const int switches = frame->ModeSwitchCount();
  EXPECT_TRUE(Run("Switch_to_Event_Processing_Mode"));  // already current: nothing changes
  EXPECT_EQ(frame->ModeSwitchCount(), switches);
  EXPECT_TRUE(Run("Switch_to_Tarvel_Mode"));
  EXPECT_EQ(frame->CurrentMode(), 9);
  auto listed = [&](const char* name) {
    return std::find(catalogue.ListedNames.begin(), catalogue.ListedNames.end(), name) != catalogue.ListedNames.end();
  };
  EXPECT_TRUE(listed("Switch_to_Model_Builder_Mode"));
  EXPECT_FALSE(listed("Switch_to_Realtime_Mode"));
  EXPECT_FALSE(listed("Switch_to_Quorvin_Mode"));
  EXPECT_TRUE(Make("Exit_Workspace")->GetCategory() == "File Management");
}

TEST_F(ModeCommandsTest, ReportModeWithPages) {
  // Six entries give pages 1 to 5, so a request for 9 ends at 5, and 0 is accepted with the page
  // still at 5.
  frame->PageBar()->reportPageEntries = [] { return 6; };  // pages 1 to 5
  EXPECT_TRUE(Run("Switch_to_Report_Mode", {{"PAGE_NUMBER", "3"}}));
  EXPECT_EQ(frame->CurrentMode(), 3);
  EXPECT_EQ(frame->PageBar()->pageNumber, 3);
  EXPECT_TRUE(Run("Switch_to_Report_Mode", {{"PAGE_NUMBER", "9"}}));
  EXPECT_EQ(frame->PageBar()->pageNumber, 5);
  EXPECT_TRUE(Run("Switch_to_Report_Mode", {{"PAGE_NUMBER", "0"}}));
  EXPECT_EQ(frame->PageBar()->pageNumber, 5);
  // Made by hand rather than through Run, because the parameter check alone is wanted here,
  // without Execute.
  std::unique_ptr<CCommandBase> command = Make("Switch_to_Report_Mode");
  std::string text = "Switch_to_Report_Mode /PAGE_NUMBER=-2;";
  ParseCommandText(text, *command);
  EXPECT_FALSE(command->CheckParameters(*command, log));
  ASSERT_FALSE(log.entries.empty());
  EXPECT_EQ(log.entries.back().text, "\tError! PAGE_NUMBER must be greater than ZERO");
}

TEST_F(ModeCommandsTest, PostProcessingModes) {
  EXPECT_TRUE(Run("Switch_to_FJ_PostProcessing_Tab", {{"MODE", "1"}}));
  EXPECT_EQ(frame->CurrentMode(), 2);
  EXPECT_EQ(frame->PostProcessingPage(), 1);
  // Mode 7 differs from the 2 reached above, so a rejected command that still switched would show
  // in the last check.
  frame->SwitchToMode(7, false);
  for (const char* bad : {"2", "-1"}) {
    EXPECT_FALSE(Run("Switch_to_FJ_PostProcessing_Tab", {{"MODE", bad}}));
    EXPECT_EQ(log.entries.back().text,
              std::string("\tError! Processing aborted because the mode = ") + bad + " is invalid");
  }
  EXPECT_EQ(frame->CurrentMode(), 7);
}

TEST_F(ModeCommandsTest, ExitGoesThroughTheWindowsCloseOnceTheMessageIsDone) {
  EXPECT_TRUE(Run("Exit_Workspace"));
  EXPECT_TRUE(frame->isVisible());  // commands after it still run first
  QApplication::processEvents();
  EXPECT_FALSE(frame->isVisible());
}

#include "app/view_commands.h"
#include "data/data_table.h"

TEST(ViewCommands, ResultsModesAndFavourites) {
  ScratchSettings settings;
  RegisterViewCommandFactories();
  CCommandCatalogue catalogue;
  RegisterAllCommands(catalogue);
  CDataTable table;
  CDataTable* previous = g_pDataTable;
  g_pDataTable = &table;
  CProcessingLog log;
  // The name is all text before the first blank, so a command without parameters must still be
  // given with a blank before its semicolon.
  auto run = [&](const std::string& text) {
    std::string copy = text;
    const CCommandBase* prototype = catalogue.FindPrototype(copy.substr(0, copy.find(' ')));
    EXPECT_NE(prototype, nullptr) << text;
    if (!prototype) return false;
    std::unique_ptr<CCommandBase> command = prototype->CreateInstance();
    ParseCommandText(copy, *command);
    return command->Execute(log, false);
  };
  // 5 draws a range warning yet is stored and the command succeeds; the empty value leaves the
  // other mode at 0 and logs nothing.
  EXPECT_TRUE(run("Set_View_Processing_Results /VIEW_PROCESSING_RESULTS=5 /VIEW_BUILDMODEL_RESULTS=;"));
  EXPECT_EQ(table.ResultsWindowMode, 5);
  EXPECT_EQ(table.ModelResultsWindowMode, 0);
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0].text, "\tWarning! VIEW_PROCESSING_RESULTS is out of range");
  EXPECT_TRUE(run("Show_Hide_Popup_Wizard /SHOW_WINDOW=no;"));
  // Found under one name, the command reports another as its script name.
  std::unique_ptr<CCommandBase> wizard = catalogue.FindPrototype("Show_Hide_Popup_Wizard")->CreateInstance();
  EXPECT_EQ(wizard->ScriptName(), "Show_Hide_Pipeline_Favorites");
  EXPECT_EQ(wizard->GetCategory(), "Pipeline Control");
  g_pDataTable = previous;
}

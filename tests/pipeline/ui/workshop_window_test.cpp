/*
 * Drives the workshop window the way a user would: tests pick tree items, click buttons found by
 * object name, and check the two pipelines, the labels, the results window and the settings. The
 * window works directly on the fixture's pipelines. What it asks of the outside is replaced: file
 * choices come from a queue of answers, message boxes from the scripted user interface, and signal
 * selection and the results mode from shell hooks. Modal dialogs are answered by an action that
 * must be queued before the click that opens them. A test that changes a pipeline behind the
 * window's back refills the tree itself.
 */
#include "pipeline/ui/workshop_window.h"

#include <QCheckBox>
#include <QLineEdit>
#include <filesystem>
#include <fstream>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include "pipeline/meta_command_file.h"
#include "pipeline/ui/pause_dialog.h"
#include "pipeline/ui/qt_pipeline_interaction.h"
#include "pipeline/ui/shell_hooks.h"
#include "pipeline/ui/text_dialogs.h"
#include "pipeline/ui/ui_fixture.h"
#include "support/shell_test_support.h"

using kw::pipeline::ui::CEditTextDlg;

using namespace kw::pipeline::ui;

namespace {

class WorkshopWindowTest : public UiTest {
 protected:
  WorkshopWindowTest() {
    // Set before the window is built, so that the window gets this pipeline already marked as the
    // recalc one.
    recalc.IsRecalcPipeline = true;
    window = std::make_unique<CPipelineProcessingDlg>(mainPipeline, recalc, catalogue);
    // Stands in for the file dialog: it records each request and hands out the queued answers in
    // order. An empty string means Cancel, and so does an empty queue.
    window->fileDialog = [this](const WorkshopFileRequest& request) {
      fileRequests.push_back(request);
      if (fileAnswers.empty()) return std::string();
      std::string answer = fileAnswers.front();
      fileAnswers.erase(fileAnswers.begin());
      return answer;
    };
    // Makes the window the owner of what the interaction opens; the breakpoint test finds the
    // pause window among its children.
    interaction.owner = window.get();
    // Qt reports a child widget as not visible while its window is hidden, so the isVisible checks
    // need the window shown.
    window->show();
  }
  // The hooks are shared by the whole program, and some capture a test's local variables by
  // reference. Resetting them keeps the next test from calling into a dead one.
  ~WorkshopWindowTest() override { Shell() = ShellHooks{}; }

  // Looks a control up by its object name. An unknown id is reported as a test failure with that
  // id, and null is returned.
  template <typename T>
  T* Find(const char* id) const {
    T* widget = window->findChild<T*>(id);
    EXPECT_NE(widget, nullptr) << id;
    return widget;
  }
  QPushButton* ButtonAt(const char* id) const { return Find<QPushButton>(id); }
  QString LabelText(const char* id) const { return Find<QLabel>(id)->text(); }

  // Makes the available command named text the current item.
  void PickAvailable(const std::string& text) {
    // The search goes below the categories as well, because the commands are their children. The
    // text must match exactly one item in the whole tree.
    auto items = window->AvailableTree()->findItems(ToQt(text), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(items.size(), 1) << text;
    window->AvailableTree()->setCurrentItem(items.front());
  }
  void AddCommand(const std::string& text) {
    // The add button works on the current item of the available tree, so picking comes first.
    PickAvailable(text);
    ButtonAt("5122")->click();
  }
  // Types text into the next command editor and presses OK.
  void AnswerEditor(const std::string& text) {
    // Call this before the click that opens the editor: the click does not return until the modal
    // dialog has closed.
    OnNextModal([text](QWidget* modal) {
      ASSERT_EQ(modal->objectName(), "CEditTextDlg");
      modal->findChild<QPlainTextEdit*>("text")->setPlainText(ToQt(text));
      // Button "1" is OK; button "2" is Cancel.
      modal->findChild<QPushButton*>("1")->click();
    });
  }
  std::vector<std::string> TopLevelTexts() const {
    std::vector<std::string> texts;
    // Leaves out the sub-commands of meta-commands, so the result can be compared directly with
    // the pipeline's command names.
    for (int i = 0; i < window->PipelineTree()->topLevelItemCount(); ++i) {
      texts.push_back(FromQt(window->PipelineTree()->topLevelItem(i)->text(0)));
    }
    return texts;
  }

  QtPipelineInteraction interaction;
  CPipeline mainPipeline;
  CPipeline recalc;
  // Declared after both pipelines, so it is destroyed before them and does not outlive the
  // commands it works on.
  std::unique_ptr<CPipelineProcessingDlg> window;
  std::vector<WorkshopFileRequest> fileRequests;
  std::vector<std::string> fileAnswers;
};

const char* const kComment = "**__Add_a_Comment__**";
const char* const kSetParameter = "Set_Pipeline_Parameter";

}  // namespace

TEST_F(WorkshopWindowTest, OpensWithBothTreesFilledFromTheCatalogue) {
  EXPECT_EQ(window->objectName(), "250");
  EXPECT_EQ(window->windowTitle(), "Dodezivu Reduzuro (Main Pipeline)");
  EXPECT_TRUE(Find<QRadioButton>("5100")->isChecked());
  QTreeWidget* available = window->AvailableTree();
  ASSERT_EQ(available->topLevelItemCount(), static_cast<int>(catalogue.Categories.size()));
  const std::vector<TreeNode> expected = BuildAvailableTree(catalogue, ShownPipeline::Main);
  // Only the end of the label is compared, so a count of selected items in front of the total is
  // accepted. The total counts an empty category as one item.
  EXPECT_TRUE(LabelText("5116").endsWith(QString("%1 available comm&ands:").arg(CountLeafItems(expected))))
      << LabelText("5116").toStdString();
  EXPECT_EQ(LabelText("5126"), "0 comma&nds in Main pipeline::");
  EXPECT_EQ(LabelText("5120"), "No command selected.");
  // With an empty pipeline and nothing selected, the buttons that act on commands must be off.
  for (const char* id : {"5106", "5108", "5110", "5112", "5124", "5136", "5138", "5140"}) {
    EXPECT_FALSE(ButtonAt(id)->isEnabled()) << id;
  }
  // Opening a file and clearing the parameters make sense without any commands.
  EXPECT_TRUE(ButtonAt("5104")->isEnabled());
  EXPECT_TRUE(ButtonAt("5109")->isEnabled());
  // This button shows only while a meta-command's sub-command is current.
  EXPECT_FALSE(ButtonAt("5139")->isVisible());

  // A category shows its command count when it is current; a command its description.
  PickAvailable("Pipeline Control");
  EXPECT_TRUE(LabelText("5116").contains(" of "));
  // A category cannot be added, and the pipeline has no items that would keep the button on.
  EXPECT_FALSE(ButtonAt("5122")->isEnabled());
  PickAvailable("End_For_Each");
  EXPECT_EQ(LabelText("5120"), "End of a For_Each loop.");

  // The recalc pipeline: its own commands, a pink list and the title.
  Find<QRadioButton>("5102")->click();
  EXPECT_EQ(window->Shown(), ShownPipeline::Recalc);
  EXPECT_EQ(window->windowTitle(), "Dodezivu Reduzuro (KWO Recalc Pipeline)");
  EXPECT_EQ(window->PipelineTree()->palette().color(QPalette::Base), QColor(255, 223, 223));
  const std::vector<TreeNode> recalcTree = BuildAvailableTree(catalogue, ShownPipeline::Recalc);
  // The available tree was rebuilt for the recalc pipeline, so the total has to follow it.
  EXPECT_TRUE(LabelText("5116").endsWith(QString("%1 available comm&ands:").arg(CountLeafItems(recalcTree))));
  EXPECT_EQ(LabelText("5126"), "0 comma&nds in KWO recalc pipeline::");
}

// Labels show "&" as meant: the access keys of the list labels lead to their lists (a label with
// a buddy reads the key instead of showing it), and a description's doubled "&&" reads as one.
TEST_F(WorkshopWindowTest, LabelsShowAmpersandsAsMeant) {
  EXPECT_EQ(Find<QLabel>("5116")->buddy(), window->AvailableTree());
  EXPECT_EQ(Find<QLabel>("5126")->buddy(), window->PipelineTree());
  EXPECT_EQ(Find<QLabel>("5132")->buddy(), Find<QTextEdit>("5134"));
  PickAvailable(kSetParameter);
  EXPECT_TRUE(LabelText("5120").contains("separated by an ampersand (&) .")) << LabelText("5120").toStdString();
  AddCommand(kSetParameter);
  // The same description appears in a second label, for the command selected in the pipeline.
  EXPECT_TRUE(LabelText("5142").contains("(&) .")) << LabelText("5142").toStdString();
}

TEST_F(WorkshopWindowTest, AddMoveEditRunAndSaveAPipeline) {
  AddCommand(kComment);
  AddCommand(kSetParameter);
  ASSERT_EQ(CommandNames(mainPipeline), (std::vector<std::string>{kComment, kSetParameter}));
  EXPECT_EQ(TopLevelTexts(), CommandNames(mainPipeline));
  EXPECT_EQ(LabelText("5126"), "2 comma&nds in Main pipeline::");
  // A newly added command becomes the selected one, so a series of additions keeps its order.
  EXPECT_EQ(window->SelectedPositions(), std::vector<int>{1});

  // Inserted after the selected command, not at the end.
  window->selCmdWithIdx(0);
  AddCommand("Halt_Pipeline_On_Error");
  EXPECT_EQ(CommandNames(mainPipeline), (std::vector<std::string>{kComment, "Halt_Pipeline_On_Error", kSetParameter}));
  ButtonAt("5124")->click();  // removes the new, selected command
  EXPECT_EQ(CommandNames(mainPipeline), (std::vector<std::string>{kComment, kSetParameter}));
  // Nothing is selected after a removal, so a second click cannot remove a neighbour by accident.
  EXPECT_TRUE(window->SelectedPositions().empty());
  EXPECT_FALSE(ButtonAt("5124")->isEnabled());

  // Edit the parameter command in the text editor and the comment in its own editor.
  window->selCmdWithIdx(1);
  ASSERT_TRUE(ButtonAt("5140")->isEnabled());
  // The answer is queued first, since the click on the next line waits inside the editor.
  AnswerEditor("Set_Pipeline_Parameter\n/PARAMETER_NAME=WHO\n/PARAMETER_VALUE=world\n;");
  ButtonAt("5140")->click();
  EXPECT_EQ(mainPipeline.Commands[1]->GetValue("PARAMETER_VALUE"), "world");
  window->selCmdWithIdx(0);
  AnswerEditor("**__Add_a_Comment__**\n/COMMENT=hello &::WHO\n;");
  ButtonAt("5138")->click();
  // The parameter reference is stored as written. It is replaced by its value only when the
  // pipeline runs, as the result "hello world" further down shows.
  EXPECT_EQ(mainPipeline.Commands[0]->GetValue("COMMENT"), "hello &::WHO");
  // The text box must show the edited text without the command being selected again.
  EXPECT_EQ(Find<QTextEdit>("5134")->toPlainText(), "**__Add_a_Comment__**\n/COMMENT=hello &::WHO\n;");

  // Move the comment below the parameter command; moving further down changes nothing.
  Find<QToolButton>("5130.down")->click();
  EXPECT_EQ(CommandNames(mainPipeline), (std::vector<std::string>{kSetParameter, kComment}));
  // The selection moves along with the command, so the next click acts on the same command, now at
  // the end.
  EXPECT_EQ(window->SelectedPositions(), std::vector<int>{1});
  Find<QToolButton>("5130.down")->click();
  EXPECT_EQ(CommandNames(mainPipeline), (std::vector<std::string>{kSetParameter, kComment}));
  EXPECT_EQ(TopLevelTexts(), CommandNames(mainPipeline));

  // Run: the comment sees the parameter set before it.
  ButtonAt("5112")->click();
  ASSERT_TRUE(window->ResultsWindow()->isVisible());
  EXPECT_NE(window->ResultsWindow()->Text().find("hello world"), std::string::npos) << window->ResultsWindow()->Text();

  // Save, then open the file again with Replace and with Append.
  const std::string path = scratch.File("built.kss");
  fileAnswers = {path};
  ButtonAt("5106")->click();
  ASSERT_EQ(fileRequests.size(), 1u);
  EXPECT_TRUE(fileRequests[0].save);
  EXPECT_EQ(fileRequests[0].title, "Save Main Pipeline");
  EXPECT_EQ(fileRequests[0].filter, "Script File (*.kss)|*.kss|Script Text File (*.txt)|*.txt|All Files (*.*)|*.*||");
  // The file holds the pipeline's text with its line ends converted for text mode.
  EXPECT_EQ(scratch.ReadBytes("built.kss"), TextModeBytes(mainPipeline.GetScriptText()));
  // A successful save enters the path in the recent list and remembers the folder, with its
  // closing slash.
  EXPECT_EQ(GetProfileStdString("Recent Script Files", "File1"), path);
  EXPECT_EQ(GetProfileStdString("Recent Folder", "ScriptPath"), scratch.path() + "/");

  const std::string saved = mainPipeline.GetScriptText();
  ui.boxAnswers = {kw::platform::IDYES};  // Replace
  fileAnswers = {path};
  ButtonAt("5104")->click();
  // The box has its own captions, so IDYES stands for Replace and IDNO for Append.
  EXPECT_EQ(ui.boxes.back().yesCaption, "Replace");
  EXPECT_EQ(ui.boxes.back().noCaption, "Append");
  EXPECT_EQ(fileRequests.back().title, "Open Main Pipeline");
  // The dialog starts in the folder that the save has just stored.
  EXPECT_EQ(fileRequests.back().startFolder, scratch.path() + "/");
  // Had Replace kept the old commands, the text would now be there twice.
  EXPECT_EQ(mainPipeline.GetScriptText(), saved);
  ui.boxAnswers = {kw::platform::IDNO};  // Append
  fileAnswers = {path};
  ButtonAt("5104")->click();
  EXPECT_EQ(CommandNames(mainPipeline), (std::vector<std::string>{kSetParameter, kComment, kSetParameter, kComment}));
  // The tree has to be refilled after an append too.
  EXPECT_EQ(TopLevelTexts(), CommandNames(mainPipeline));

  // Cancel in the question, or an empty file choice, changes nothing.
  ui.boxAnswers = {kw::platform::IDCANCEL};
  ButtonAt("5104")->click();
  ui.boxAnswers = {kw::platform::IDYES};
  fileAnswers = {""};
  ButtonAt("5104")->click();
  // Still the four commands from the append: neither cancelled attempt has emptied the pipeline
  // before giving up.
  EXPECT_EQ(mainPipeline.Commands.size(), 4u);

  // Clear asks first.
  ui.boxAnswers = {kw::platform::IDNO};
  ButtonAt("5108")->click();
  EXPECT_EQ(mainPipeline.Commands.size(), 4u);
  ui.boxAnswers = {kw::platform::IDYES};
  ButtonAt("5108")->click();
  EXPECT_TRUE(mainPipeline.Commands.empty());
  EXPECT_EQ(window->PipelineTree()->topLevelItemCount(), 0);
  EXPECT_FALSE(ButtonAt("5112")->isEnabled());
}

TEST_F(WorkshopWindowTest, SaveFailureKeepsRecentListAndFolder) {
  AddCommand(kComment);
  // The folder does not exist, so the file cannot be written.
  fileAnswers = {scratch.File("no/such/folder/x.kss")};
  ButtonAt("5106")->click();
  ASSERT_FALSE(ui.boxes.empty());
  // The message, then the file and the system's reason.
  EXPECT_EQ(ui.boxes.back().text.rfind(GetMessageText(26002), 0), 0u) << ui.boxes.back().text;
  // The message must name the full path that could not be written.
  EXPECT_NE(ui.boxes.back().text.find("Unable to write " + scratch.File("no/such/folder/x.kss")), std::string::npos)
      << ui.boxes.back().text;
  // The path may be recorded only after the write has succeeded. Otherwise the recent list would
  // offer a file that was never made.
  EXPECT_EQ(GetProfileStdString("Recent Script Files", "File1"), "");
  EXPECT_EQ(GetProfileStdString("Recent Folder", "ScriptPath"), "");
}

TEST_F(WorkshopWindowTest, TextEditedIntoTwoCommandsReplacesItInPlace) {
  AddCommand(kComment);
  AddCommand(kComment);
  window->selCmdWithIdx(0);
  // The editor's text now holds two commands, although only one was opened for editing.
  AnswerEditor("Halt_Pipeline_On_Error\n/HALT=FALSE\n;\nFor_Each\n/ITERATION_PARAMETER_NAME=X\n;");
  ButtonAt("5140")->click();
  // Both new commands stand where the first comment was, and the second comment moves from
  // position 1 to 2.
  EXPECT_EQ(CommandNames(mainPipeline), (std::vector<std::string>{"Halt_Pipeline_On_Error", "For_Each", kComment}));
  EXPECT_EQ(TopLevelTexts(), CommandNames(mainPipeline));

  // Cancel in the editor leaves the command as it was.
  const std::string before = mainPipeline.Commands[2]->GetScriptText();
  window->selCmdWithIdx(2);
  ASSERT_TRUE(ButtonAt("5140")->isEnabled());
  // Button "2" is Cancel, and the action is again queued before the click.
  OnNextModal([](QWidget* modal) { modal->findChild<QPushButton*>("2")->click(); });
  ButtonAt("5140")->click();
  EXPECT_EQ(mainPipeline.Commands[2]->GetScriptText(), before);
  EXPECT_EQ(mainPipeline.Commands.size(), 3u);
}

TEST_F(WorkshopWindowTest, StepRunsTheSelectedCommandsAndSelectsTheNextOne) {
  mainPipeline.LoadScriptText(
      "**__Add_a_Comment__**\n/COMMENT=one\n;\n**__Add_a_Comment__**\n/COMMENT=two\n;\n"
      "**__Add_a_Comment__**\n/COMMENT=three\n;\n");
  // Loading directly into the pipeline does not touch the tree, so it must be refilled before
  // anything can be selected.
  window->FillPipelineTree();
  window->selCmdWithIdx(0);
  // Adds the second command to the selection without clearing the first.
  window->PipelineTree()->topLevelItem(1)->setSelected(true);
  ButtonAt("5110")->click();
  const std::string text = window->ResultsWindow()->Text();
  EXPECT_NE(text.find("one"), std::string::npos);
  EXPECT_NE(text.find("two"), std::string::npos);
  // Step must stop after the selected commands and not run on to the end.
  EXPECT_EQ(text.find("three"), std::string::npos);
  // Positions 0 and 1 have run, so 2 is next. This lets the user walk through a pipeline by
  // clicking the same button.
  EXPECT_EQ(window->SelectedPositions(), std::vector<int>{2});
  ButtonAt("5110")->click();
  EXPECT_NE(window->ResultsWindow()->Text().find("three"), std::string::npos);
  EXPECT_TRUE(window->SelectedPositions().empty());  // nothing after the last command
}

TEST_F(WorkshopWindowTest, ExecuteInTheRecalcPipelineOnlyExplains) {
  recalc.LoadScriptText("**__Add_a_Comment__**\n/COMMENT=recalc\n;\n");
  Find<QRadioButton>("5102")->click();
  ButtonAt("5112")->click();
  // A message box is shown instead of a run, and the results window stays closed.
  ASSERT_FALSE(ui.boxes.empty());
  EXPECT_EQ(ui.boxes.back().text, "Use the RECALC button on the toolbar to recalculate the workspace.");
  EXPECT_FALSE(window->ResultsWindow()->isVisible());
}

TEST_F(WorkshopWindowTest, ResultsFollowTheDisplayMode) {
  mainPipeline.LoadScriptText("**__Add_a_Comment__**\n/COMMENT=quiet\n;\n");
  window->FillPipelineTree();
  int mode = 0;
  // The hook reads the variable by reference, so changing mode below changes the answer without
  // setting the hook again.
  Shell().resultsDisplayMode = [&mode] { return mode; };
  ButtonAt("5112")->click();
  EXPECT_FALSE(window->ResultsWindow()->isVisible());
  mode = 2;
  // The run has no errors, and in mode 2 the results then stay hidden.
  ButtonAt("5112")->click();
  EXPECT_FALSE(window->ResultsWindow()->isVisible());
  mainPipeline.LoadScriptText("No_Such_Command_Here\n;\nFor_Each\n;\n");  // an error line
  window->FillPipelineTree();
  ButtonAt("5112")->click();
  // The mode is still 2: the error is what brings the results window up.
  EXPECT_TRUE(window->ResultsWindow()->isVisible());
}

TEST_F(WorkshopWindowTest, CopyAndPasteCommandText) {
  AddCommand(kComment);
  // Gives the command a value of its own, so that the copied text can be told from the default
  // text.
  mainPipeline.Commands[0]->SetValue("COMMENT", "configured");
  mainPipeline.Commands[0]->RefreshScriptText();
  window->selCmdWithIdx(0);
  // The pipeline tree copies the default text of the command kind.
  window->CopyPipelineCommandText();
  // The value "configured" is not in the copy, and the parameter appears commented out. Lines on
  // the clipboard end in a carriage return and a newline.
  EXPECT_EQ(ui.clipboard, "**__Add_a_Comment__**\r\n! /COMMENT=\r\n;");

  // Paste goes to the main pipeline even while the recalc pipeline is shown.
  ui.clipboard = "**__Add_a_Comment__**\r\n/COMMENT=pasted\r\n;\r\nFor_Each\r\n/ITERATION_PARAMETER_NAME=X\r\n;\r\n";
  Find<QRadioButton>("5102")->click();
  window->PasteFromClipboard();
  // The pasted commands follow the one that was there.
  EXPECT_EQ(CommandNames(mainPipeline), (std::vector<std::string>{kComment, kComment, "For_Each"}));
  EXPECT_EQ(mainPipeline.Commands[1]->GetValue("COMMENT"), "pasted");
  // The tree still shows the recalc pipeline, which has no commands, so the paste must not appear
  // in it.
  EXPECT_EQ(window->PipelineTree()->topLevelItemCount(), 0);
}

TEST_F(WorkshopWindowTest, SoundSettingsAndChoice) {
  EXPECT_EQ(window->Sound(), "tada");
  EXPECT_FALSE(window->PlaySound());
  // Opening the window has written the defaults to the settings, since a setting that was never
  // stored reads as an empty string.
  EXPECT_EQ(GetProfileStdString("GUI_Properties", "PipelineSoundFile"), "tada");
  EXPECT_EQ(GetProfileStdString("GUI_Properties", "PlayPipelineSound"), "FALSE");
  fileAnswers = {"/sounds/done.wav"};
  ButtonAt("5180")->click();
  EXPECT_EQ(window->Sound(), "/sounds/done.wav");
  EXPECT_EQ(fileRequests.back().filter, "WAV File (*.wav)|*.wav|All Files (*.*)|*.*||");
  fileAnswers = {""};
  ButtonAt("5180")->click();  // Cancel keeps the chosen sound
  // The dialog starts in the folder of the current sound, here without a closing slash, unlike the
  // script folder.
  EXPECT_EQ(fileRequests.back().startFolder, "/sounds");
  EXPECT_EQ(window->Sound(), "/sounds/done.wav");
  EXPECT_EQ(GetProfileStdString("GUI_Properties", "PipelineSoundFile"), "/sounds/done.wav");
  WriteProfileStdString("GUI_Properties", "PipelineSoundFile", "");
  CPipelineProcessingDlg fresh(mainPipeline, recalc, catalogue);
  EXPECT_EQ(fresh.Sound(), "tada");  // an empty setting gives the default sound
  // The second window has its own dialog hook. Copying the first one's lets both draw from the
  // same queue of answers.
  fresh.fileDialog = window->fileDialog;
  fileAnswers = {"/sounds/new.wav"};
  fresh.OnChooseSound();
  fileAnswers = {""};
  fresh.OnChooseSound();
  // The cancelled second choice leaves the sound chosen just before.
  EXPECT_EQ(fresh.Sound(), "/sounds/new.wav");
  // The queue is empty by now, which counts as Cancel. The window keeps its own sound even though
  // the other window has chosen a different one since.
  window->OnChooseSound();
  EXPECT_EQ(window->Sound(), "/sounds/done.wav");

  Find<QCheckBox>("1942")->setChecked(true);
  mainPipeline.LoadScriptText("**__Add_a_Comment__**\n/COMMENT=x\n;\n");
  window->FillPipelineTree();
  ButtonAt("5112")->click();
  // One run plays the sound exactly once, and only now that the box is ticked.
  EXPECT_EQ(ui.soundsPlayed, std::vector<std::string>{"/sounds/done.wav"});
}

namespace {

// A command with the three signal parameters, for Import Selected Signals.
class SignalTestCommand : public CCommandBase {
 public:
  SignalTestCommand() {
    SetNames({"Test_Signal_Command"});
    // The parameters are registered under the shared alias lists, the same names by which the
    // import has to find them.
    AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, false);
    AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, false);
    AddAliasedParameter(g_SignalFolderAliases, "", PARAM_TEXT, true);
  }
  // The registered object is only a prototype; this makes the fresh command for each use.
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<SignalTestCommand>(); }
  // Checking and execution are stubs that succeed, because the test is about filling in the
  // parameters and not about running.
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog&, bool) override { return true; }
  // This answer reaches the selection hook as its last argument.
  bool AcceptsBothFolders() const override { return true; }
};

}  // namespace

TEST_F(WorkshopWindowTest, ImportSelectedSignalsGivesLaterCommandsTheProcessedFolder) {
  // The command must be registered before the script is loaded, so that the text is turned into
  // this class and not an unknown command.
  catalogue.RegisterCommand(std::make_unique<SignalTestCommand>());
  mainPipeline.LoadScriptText("Test_Signal_Command\n;\nTest_Signal_Command\n;\n**__Add_a_Comment__**\n;\n");
  std::vector<bool> askedBoth;
  Shell().collectSelectedSignals = [] { return true; };
  Shell().selectedSignalsForCommand = [&askedBoth](SelectedSignals& out, bool, bool both) {
    askedBoth.push_back(both);
    // Three parallel lists, one place per signal. Each list is joined with "+" into one parameter,
    // for example "LKNEE+RKNEE".
    out = {{"LKNEE", "RKNEE"}, {"LINK_MODEL_BASED", "LINK_MODEL_BASED"}, {"ORIGINAL", "ORIGINAL"}};
    return true;
  };
  window->FillPipelineTree();
  window->selCmdWithIdx(0);
  window->PipelineTree()->topLevelItem(1)->setSelected(true);
  ASSERT_TRUE(ButtonAt("5136")->isEnabled());
  ButtonAt("5136")->click();
  // The hook is asked once for each selected command, each time with the value of
  // AcceptsBothFolders.
  EXPECT_EQ(askedBoth, (std::vector<bool>{true, true}));
  for (int i : {0, 1}) {
    EXPECT_EQ(mainPipeline.Commands[i]->GetValue("SIGNAL_NAMES"), "LKNEE+RKNEE");
    EXPECT_EQ(mainPipeline.Commands[i]->GetValue("SIGNAL_TYPES"), "LINK_MODEL_BASED+LINK_MODEL_BASED");
  }
  EXPECT_EQ(mainPipeline.Commands[0]->GetValue("SIGNAL_FOLDER"), "ORIGINAL+ORIGINAL");
  // The hook answered ORIGINAL both times. The window itself changes the folder for the second
  // command, once for every signal.
  EXPECT_EQ(mainPipeline.Commands[1]->GetValue("SIGNAL_FOLDER"), "PROCESSED+PROCESSED");
  // The script text must be refreshed as well, since it is what the user sees and what gets saved.
  EXPECT_NE(mainPipeline.Commands[1]->GetScriptText().find("/SIGNAL_FOLDER=PROCESSED+PROCESSED"), std::string::npos);

  // A refusal of the data tree leaves the command alone.
  Shell().selectedSignalsForCommand = [](SelectedSignals&, bool, bool) { return false; };
  window->selCmdWithIdx(2);
  const std::string before = mainPipeline.Commands[2]->GetScriptText();
  ButtonAt("5136")->click();
  // The text must be unchanged to the letter, so nothing may be written before the hook has
  // agreed.
  EXPECT_EQ(mainPipeline.Commands[2]->GetScriptText(), before);
}

TEST_F(WorkshopWindowTest, BreakpointWindowResumesTheRunAfterTheBreakpoint) {
  mainPipeline.LoadScriptText(
      "**__Add_a_Comment__**\n/COMMENT=before\n;\nPipeline_Breakpoint\n/PAUSE_MESSAGE=Look now\n;\n"
      "**__Add_a_Comment__**\n/COMMENT=after\n;\n");
  window->FillPipelineTree();
  // The rest of the run is started from the pause window, not from the execute button, so the
  // results window is refreshed through this callback.
  interaction.resultsRefresher = [this](const CProcessingLog& log) { window->RefreshResultsAfterResume(log); };
  ButtonAt("5112")->click();
  // The click has returned although the pipeline is not finished: the run stops at the breakpoint
  // and does not block.
  EXPECT_EQ(window->ResultsWindow()->Text().find("after"), std::string::npos);
  auto* pause = window->findChild<CPipelinePauseDlg*>("483");
  ASSERT_NE(pause, nullptr);
  EXPECT_TRUE(pause->isVisible());
  EXPECT_EQ(pause->windowTitle(), "Pipeline Breakpoint");
  EXPECT_EQ(pause->message()->text(), "Look now");
  pause->findChild<QPushButton*>("1")->click();  // Resume Pipeline
  EXPECT_NE(window->ResultsWindow()->Text().find("after"), std::string::npos);
  QApplication::processEvents();
  // The pause window is deleted through a posted event. processEvents does not handle deferred
  // deletes here, so they are sent explicitly before the check.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(window->findChild<CPipelinePauseDlg*>("483"), nullptr);  // deleted itself

  // A pipeline replaced meanwhile is not resumed.
  ButtonAt("5112")->click();
  pause = window->findChild<CPipelinePauseDlg*>("483");
  ASSERT_NE(pause, nullptr);
  // The commands that were paused are gone, and the new pipeline has nothing to do with the
  // breakpoint still on screen.
  mainPipeline.DeleteCommands();
  mainPipeline.LoadScriptText("**__Add_a_Comment__**\n/COMMENT=other\n;\n");
  // Clears the text of the first part, so that the check below sees only what resuming would add.
  window->ResultsWindow()->Clear();
  pause->findChild<QPushButton*>("1")->click();
  EXPECT_EQ(window->ResultsWindow()->Text().find("other"), std::string::npos);
}

namespace {

// A meta-command prototype: its file is supplied by the test's loader.
class MetaTestCommand : public CCommandBase {
 public:
  MetaTestCommand() {
    SetNames({"My_Meta"});
    Description = "A meta-command.";
  }
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<MetaTestCommand>(); }
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog&, bool) override { return true; }
  // The category marks the command as a meta-command, and its sub-commands are then requested from
  // the loader.
  std::string GetCategory() const override { return "Meta_Commands"; }
};

}  // namespace

TEST_F(WorkshopWindowTest, MetaCommandsShowTheirSubCommandsAndOpenTheirFileInAnEditor) {
  // Registered before the script is loaded, or My_Meta would be an unknown command without this
  // category.
  catalogue.RegisterCommand(std::make_unique<MetaTestCommand>());
  window->metaCommandLoader = [](const std::string& name) -> std::unique_ptr<CPipeline> {
    if (name != "My_Meta") return nullptr;
    auto file = std::make_unique<CPipeline>();
    file->LoadScriptText("**__Add_a_Comment__**\n/COMMENT=inside\n;\nFor_Each\n/ITERATION_PARAMETER_NAME=X\n;\n");
    return file;
  };
  std::vector<std::pair<std::string, std::string>> editors;
  // Records the call instead of starting a program, and reports success.
  window->startEditor = [&editors](const std::string& program, const std::string& path) {
    editors.emplace_back(program, path);
    return true;
  };
  mainPipeline.LoadScriptText("**__Add_a_Comment__**\n;\nMy_Meta\n;\n");
  window->FillPipelineTree();
  QTreeWidgetItem* meta = window->PipelineTree()->topLevelItem(1);
  ASSERT_EQ(meta->childCount(), 2);
  EXPECT_TRUE(meta->isSelected());  // the meta-command's item, not a sub-command
  // The leaves are the comment and the two sub-commands, which makes 3. Selecting the meta-command
  // counts its sub-commands, not itself, which gives 2.
  EXPECT_EQ(LabelText("5126"), "2 of 3 comma&nds in Main pipeline:");

  // A sub-command: its text from the file, Edit w/Notepad instead of Edit and Text.
  window->PipelineTree()->setCurrentItem(meta->child(0));
  EXPECT_EQ(Find<QTextEdit>("5134")->toPlainText(), "**__Add_a_Comment__**\n/COMMENT=inside\n;");
  EXPECT_FALSE(ButtonAt("5138")->isVisible());
  EXPECT_FALSE(ButtonAt("5140")->isVisible());
  EXPECT_TRUE(ButtonAt("5139")->isVisible());
  EXPECT_TRUE(ButtonAt("5139")->isEnabled());
  // A sub-command belongs to the meta-command's file, so signals cannot be imported into it from
  // here.
  EXPECT_FALSE(ButtonAt("5136")->isEnabled());
  ButtonAt("5139")->click();
  ASSERT_EQ(editors.size(), 1u);
  // An empty program name is passed on, with the path of the meta-command's file.
  EXPECT_EQ(editors[0].first, "");
  EXPECT_EQ(editors[0].second, MetaCommandPath("My_Meta"));

  // Adding while a sub-command is current inserts after its meta-command.
  AddCommand("End_For_Each");
  EXPECT_EQ(CommandNames(mainPipeline), (std::vector<std::string>{kComment, "My_Meta", "End_For_Each"}));
  // The new command went into the pipeline itself; the meta-command still has its own two
  // sub-commands.
  EXPECT_EQ(window->PipelineTree()->topLevelItem(1)->childCount(), 2);
}

TEST_F(WorkshopWindowTest, RecentScriptRunsInTheMainPipelineAndClearParametersAsksFirst) {
  const std::string path = scratch.Write("recent.kss", "**__Add_a_Comment__**\r\n/COMMENT=from recent\r\n;\r\n");
  // The recalc pipeline has content and is shown, so the test can tell that the script still goes
  // to the main one.
  recalc.LoadScriptText("**__Add_a_Comment__**\n;\n");
  Find<QRadioButton>("5102")->click();
  window->RunScriptInWorkshop(path);
  EXPECT_EQ(window->Shown(), ShownPipeline::Main);
  // Only the script's single command is there, and the window has switched to show it.
  EXPECT_EQ(mainPipeline.Commands.size(), 1u);
  EXPECT_EQ(GetProfileStdString("Recent Script Files", "File1"), path);
  // The script is also run at once, without a click on the execute button.
  EXPECT_NE(window->ResultsWindow()->Text().find("from recent"), std::string::npos);

  mainPipeline.Parameters.AddParameter("KEEP", PARAM_TEXT, "v", true);
  ui.boxAnswers = {kw::platform::IDNO};
  ButtonAt("5109")->click();
  EXPECT_EQ(ui.boxes.back().text, "Remove all pipeline parameters, and reinit the pipeline commands?");
  // After No the parameter must survive; only Yes may remove it.
  EXPECT_NE(mainPipeline.Parameters.Find("KEEP"), nullptr);
  ui.boxAnswers = {kw::platform::IDYES};
  ButtonAt("5109")->click();
  EXPECT_EQ(mainPipeline.Parameters.Find("KEEP"), nullptr);
}

TEST_F(WorkshopWindowTest, SelectedCommandsBecomeANewMetaCommand) {
  // The new file is written into this folder, so the test creates it first.
  std::filesystem::create_directories(MetaCommandFolder());
  mainPipeline.LoadScriptText("**__Add_a_Comment__**\n/COMMENT=one\n;\nFor_Each\n/ITERATION_PARAMETER_NAME=X\n;\n"
                              "**__Add_a_Comment__**\n/COMMENT=three\n;\n");
  window->FillPipelineTree();
  window->selCmdWithIdx(0);
  // Selects the first and third commands and leaves For_Each between them out.
  window->PipelineTree()->topLevelItem(2)->setSelected(true);
  // The action types the name into the field, saves with "445" and closes the dialog with "2". It
  // is queued before the call that opens the dialog.
  OnNextModal([](QWidget* modal) {
    ASSERT_EQ(modal->objectName(), "443");
    modal->findChild<QLineEdit*>("446")->setText("Two_Comments");
    modal->findChild<QPushButton*>("445")->click();
    modal->findChild<QPushButton*>("2")->click();
  });
  window->CreateMetaCommandFromSelection();
  const std::vector<const CCommandBase*> chosen = {mainPipeline.Commands[0].get(), mainPipeline.Commands[2].get()};
  std::ifstream in(MetaCommandPath("Two_Comments"), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The expected bytes are built from the two chosen commands alone, so a stray For_Each or a
  // changed order would fail here.
  EXPECT_EQ(bytes, kw::pipeline::MetaCommandFileBytes("Two_Comments", kw::pipeline::MetaCommandBody(chosen)));
  EXPECT_EQ(ui.boxes.back().text, "New meta-command was saved.");
}

TEST_F(WorkshopWindowTest, AvailableTreeCopiesTheDefaultCommandText) {
  PickAvailable("End_For_Each");
  window->CopyAvailableCommandText();
  EXPECT_EQ(ui.clipboard, "End_For_Each\r\n/ITERATION_PARAMETER_NAME=\r\n;");
  // Emptied first, so that the next check is not satisfied or spoiled by the earlier copy.
  ui.clipboard.clear();
  PickAvailable("Pipeline Control");
  window->CopyAvailableCommandText();  // a category: nothing
  EXPECT_EQ(ui.clipboard, "");
}

// Save Pipeline As through its own file dialog onto a link to another script: the question names
// the file the link reaches; No keeps it, Yes writes the pipeline into it and keeps the link.
TEST_F(WorkshopWindowTest, SaveAsAsksAboutTheFileALinkNames) {
  // Without the replacement the window opens its own dialog, which the driver below operates.
  window->fileDialog = nullptr;
  mainPipeline.LoadScriptText("Set_Pipeline_Parameter\n/PARAMETER_NAME=STEP\n/PARAMETER_VALUE=1\n;\n");
  window->FillPipelineTree();
  window->selCmdWithIdx(0);
  const std::string target = scratch.Write("theirs.kss", "theirs");
  const std::string link = scratch.File("chosen.kss");
  std::filesystem::create_symlink(target, link);
  // The order matters: No leaves the target's text alone, so the second round starts with the same
  // file, and Yes then overwrites it.
  for (const int answer : {kw::platform::IDNO, kw::platform::IDYES}) {
    SCOPED_TRACE(answer == kw::platform::IDYES ? "Yes" : "No");
    ui.boxes.clear();
    ui.boxAnswers = {answer};
    // Created before the click, since it has to be ready when the dialog opens.
    SaveDialogDriver driver(link);
    ASSERT_TRUE(ButtonAt("5106")->isEnabled());
    ButtonAt("5106")->click();
    // The dialog must not ask about replacing by itself, or the user would get two questions for
    // one save.
    EXPECT_TRUE(driver.ownQuestions.empty()) << driver.ownQuestions.front();
    ASSERT_EQ(ui.boxes.size(), 1u);
    // The question names the target and not the link, because the target's contents are what would
    // be lost.
    EXPECT_NE(ui.boxes[0].text.find("the file replaced is " + target + "."), std::string::npos) << ui.boxes[0].text;
    const std::string written = scratch.ReadBytes("theirs.kss");
    if (answer == kw::platform::IDNO) EXPECT_EQ(written, "theirs");
    else EXPECT_NE(written.find("/PARAMETER_NAME=STEP"), std::string::npos) << written;
  }
  // Writing went through the link; replacing the link with a regular file would have left the
  // target with its old text.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
}

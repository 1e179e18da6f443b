/*
 * Drives the pipeline's prompt, editor and definition dialogs as real Qt widgets and checks what
 * reaches the pipeline parameters, the commands and the dialogs' own lists. A modal dialog blocks
 * its caller, so a test first queues the answer, with OnNextModal or a zero timer, and only then
 * makes the call that opens the dialog. The queued callback finds widgets by object name and
 * presses "1" to accept or "2" to cancel. Message boxes take another path: the fixture's ui object
 * collects their texts in boxes and replies from boxAnswers, which must be filled before the
 * question comes up.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>

#include "pipeline/prompt_commands.h"
#include "pipeline/ui/kw_edit.h"
#include "pipeline/ui/multi_parameter_dialog.h"
#include "pipeline/ui/prompt_dialogs.h"
#include "pipeline/ui/qt_pipeline_interaction.h"
#include "pipeline/ui/text_dialogs.h"
#include "pipeline/ui/ui_fixture.h"
#include "support/shell_test_support.h"

using kw::pipeline::ui::CInputNameAndStringDlg;
using kw::pipeline::ui::CInputNameTypeValue;
using kw::pipeline::ui::CProcessingResultsDlg;

using namespace kw::pipeline::ui;

namespace {

// GoogleTest builds a new fixture object for each test, so parameters set in one test are not seen
// by the next. Within a test the pipeline and log are shared by successive RunText calls.
class DialogsTest : public UiTest {
 protected:
  QtPipelineInteraction interaction;
  CProcessingLog log;
  CPipeline pipeline;

  // The old commands are dropped first so that a test can run several scripts in turn on one
  // pipeline. Run does not return until the script's prompts are closed, so queue their answers
  // before calling this.
  void RunText(const std::string& text) {
    pipeline.DeleteCommands();
    pipeline.LoadScriptText(text);
    pipeline.Run(nullptr, log, false, false);
  }
  std::string Parameter(const std::string& name) const { return pipeline.Parameters.GetValue(name); }
  // Tells an absent parameter (null) from one that exists with empty text, which Parameter alone
  // cannot do.
  const CCommandParameter* ParameterRecord(const std::string& name) const { return pipeline.Parameters.Find(name); }
};

// sendEvent delivers at once, so a dialog opened by the double-click has already been answered and
// closed when this returns. Callers can check the widget's text on the next line.
void DoubleClick(QWidget* widget) {
  const QPointF at(5, 5);
  QMouseEvent event(QEvent::MouseButtonDblClick, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// A failed ASSERT leaves only this helper, and the calling test goes on. QPushButton::click does
// nothing on a disabled button.
void Click(QWidget* dialog, const char* id) {
  auto* button = dialog->findChild<QPushButton*>(id);
  ASSERT_NE(button, nullptr) << id;
  button->click();
}

// Answers the next name-type-value input (347) with the values, then OK.
void AnswerRowInput(const std::string& name, const std::string& type, const std::string& value,
                    std::function<void(QWidget*)> then = {}) {
  // The timer fires inside the event loop of the dialog opened later, after this function has
  // returned. The strings are therefore captured by copy; references to the caller's temporaries
  // would dangle.
  QTimer::singleShot(0, [=] {
    auto* input = qobject_cast<CInputNameTypeValue*>(QApplication::activeModalWidget());
    ASSERT_NE(input, nullptr);
    // Runs before SetValues, so it can still inspect the values the input opened with.
    if (then) then(input);
    input->SetValues(name, type, value);
    Click(input, "1");
  });
}

}  // namespace

TEST_F(DialogsTest, KWEditShowsTheFirstLineAsTipAndEditsInALargerBox) {
  // The tip is cut by length as well as at the line end: 200 characters give 79.
  EXPECT_EQ(KWEdit::ToolTipText(std::string(200, 'x')), std::string(79, 'x'));
  EXPECT_EQ(KWEdit::ToolTipText("first\nsecond"), "first");
  EXPECT_EQ(KWEdit::ToolTipText(""), "");

  KWEdit edit;
  edit.setText("A+B");
  edit.show();
  // An expression has no name of its own, so the shared name-and-value dialog opens with its name
  // box empty and disabled, and only the value box is used.
  OnNextModal([](QWidget* modal) {
    EXPECT_EQ(modal->objectName(), "313");
    EXPECT_EQ(modal->windowTitle(), "Enter Expression");
    auto* dialog = static_cast<CInputNameAndStringDlg*>(modal);
    EXPECT_FALSE(dialog->name->isEnabled());
    EXPECT_TRUE(dialog->name->text().isEmpty());
    EXPECT_EQ(dialog->valueLabel->text(), "Value or Expression");
    EXPECT_EQ(dialog->value->toPlainText(), "A+B");
    dialog->value->setPlainText("MEAN(A)");
    Click(modal, "1");
  });
  DoubleClick(&edit);
  EXPECT_EQ(edit.text(), "MEAN(A)");

  // Second round, closed with Cancel: the typed text is dropped and the edit keeps the value
  // accepted in the first round.
  OnNextModal([](QWidget* modal) {
    static_cast<CInputNameAndStringDlg*>(modal)->value->setPlainText("ignored");
    Click(modal, "2");
  });
  DoubleClick(&edit);
  EXPECT_EQ(edit.text(), "MEAN(A)");
}

// The handlers are nested because each dialog opens from the click that ends the one before:
// editor, validation results, editor again. Each inner handler is queued just before that click.
TEST_F(DialogsTest, CommandEditorRefusesAMissingRequiredParameterAndReturnsToTheText) {
  pipeline.LoadScriptText("For_Each\n/ITERATION_PARAMETER_NAME=X\n;\n");
  CCommandBase& command = *pipeline.Commands[0];
  OnNextModal([](QWidget* editor) {
    EXPECT_EQ(editor->windowTitle(), "For_Each - Command Editor");
    editor->findChild<QPlainTextEdit*>("text")->setPlainText("For_Each\n/ITEMS=a+b\n;");
    OnNextModal([](QWidget* results) {
      EXPECT_EQ(results->windowTitle(), "Pipeline Command Validation Results");
      const std::string text = static_cast<CProcessingResultsDlg*>(results)->Text();
      EXPECT_NE(text.find("Error! Parameter ITERATION_PARAMETER_NAME is not specified, and it is a required parameter!"),
                std::string::npos);
      // The reopened editor holds the rejected text, not the command's stored script, so the user
      // can correct it. Cancel here ends the loop and makes EditParameters return false.
      OnNextModal([](QWidget* again) {
        EXPECT_EQ(again->findChild<QPlainTextEdit*>("text")->toPlainText(), "For_Each\n/ITEMS=a+b\n;");
        Click(again, "2");
      });
      Click(results, "1");
    });
    Click(editor, "1");
  });
  EXPECT_FALSE(command.EditParameters());
  // Neither half of the rejected text reached the command: the parameter it left out keeps X, and
  // the ITEMS it added is still empty.
  EXPECT_EQ(command.GetValue("ITERATION_PARAMETER_NAME"), "X");
  EXPECT_EQ(command.GetValue("ITEMS"), "");
}

TEST_F(DialogsTest, SingleValuePromptOffersTheSuggestionsOrTrueAndFalse) {
  // The default a+b+c is split at the plus signs into three suggestions, and the first one, a, is
  // preselected. Accepting without touching the combo box therefore stores a.
  OnNextModal([](QWidget* modal) {
    EXPECT_EQ(modal->objectName(), "341");
    EXPECT_EQ(modal->windowTitle(), "Set pipeline parameter");
    EXPECT_EQ(modal->findChild<QLabel*>("1455")->text(), "Pick one");
    auto* combo = modal->findChild<QComboBox*>("2177");
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), "a");
    // isVisibleTo asks whether the widget is hidden within the dialog, whatever the state of the
    // dialog itself.
    EXPECT_FALSE(modal->findChild<QRadioButton*>("1776")->isVisibleTo(modal));
    Click(modal, "1");
  });
  RunText("Prompt_For_Pipeline_Parameter_Value\n/PIPELINE_PARAMETER_NAME=P\n/PROMPT=Pick one\n/DEFAULT_VALUE=a+b+c\n;\n");
  EXPECT_EQ(Parameter("P"), "a");

  // Boolean, written with a capital B: the radio buttons; TRUE stores 1 with type code 3.
  OnNextModal([](QWidget* modal) {
    EXPECT_FALSE(modal->findChild<QComboBox*>("2177")->isVisibleTo(modal));
    modal->findChild<QRadioButton*>("1776")->setChecked(true);
    Click(modal, "1");
  });
  RunText("Prompt_For_Pipeline_Parameter_Value\n/PIPELINE_PARAMETER_NAME=B\n/PROMPT=Sure?\n/DATA_TYPE=Boolean\n;\n");
  EXPECT_EQ(Parameter("B"), "1");
  ASSERT_NE(ParameterRecord("B"), nullptr);
  EXPECT_EQ(ParameterRecord("B")->TypeCode, PARAM_SWITCH);

  // Cancel still creates the parameter: empty text, or "0" for a boolean.
  OnNextModal([](QWidget* modal) { Click(modal, "2"); });
  RunText("Prompt_For_Pipeline_Parameter_Value\n/PIPELINE_PARAMETER_NAME=C\n/PROMPT=x\n/DEFAULT_VALUE=z\n;\n");
  // The default z is not taken over on Cancel. The record check that follows is needed because
  // empty text alone would not show that the parameter exists.
  EXPECT_EQ(Parameter("C"), "");
  ASSERT_NE(ParameterRecord("C"), nullptr);
}

TEST_F(DialogsTest, MultipleValuePromptEditsTheValueColumnOnly) {
  OnNextModal([](QWidget* modal) {
    EXPECT_EQ(modal->objectName(), "348");
    EXPECT_EQ(modal->windowTitle(), "Set the pipeline parameters");
    auto* list = modal->findChild<QTreeWidget*>("1779");
    // Two names and two types but one default value: the name list sets the number of rows, and
    // the missing default of B becomes empty text.
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(1)->text(0), "B");
    EXPECT_EQ(list->topLevelItem(1)->text(2), "");  // padded
    list->setCurrentItem(list->topLevelItem(1));
    // Queued by hand instead of through AnswerRowInput because only the value box is to be filled,
    // as the disabled name and type boxes are part of the check.
    QTimer::singleShot(0, [] {
      auto* input = qobject_cast<CInputNameTypeValue*>(QApplication::activeModalWidget());
      ASSERT_NE(input, nullptr);
      EXPECT_EQ(input->windowTitle(), "Enter New Value for float");
      EXPECT_FALSE(input->name->isEnabled());
      EXPECT_FALSE(input->type->isEnabled());
      input->value->setText("2.5");
      Click(input, "1");
    });
    // Opens the input for the marked row and returns once it is closed, so the new value can be
    // read from the list straight away.
    Click(modal, "1033");
    EXPECT_EQ(list->topLevelItem(1)->text(2), "2.5");
    Click(modal, "1");
  });
  RunText("Prompt_For_Multiple_Pipeline_Parameter_Values\n/PIPELINE_PARAMETER_NAME=A+B\n/DATATYPE=int+float\n"
          "/DEFAULT_VALUE=5\n;\n");
  EXPECT_EQ(Parameter("A"), "5");
  EXPECT_EQ(Parameter("B"), "2.5");
  EXPECT_EQ(ParameterRecord("A")->TypeCode, PARAM_INT);

  // Cancel creates nothing.
  OnNextModal([](QWidget* modal) { Click(modal, "2"); });
  RunText("Prompt_For_Multiple_Pipeline_Parameter_Values\n/PIPELINE_PARAMETER_NAME=Q\n/DATATYPE=string\n;\n");
  EXPECT_EQ(ParameterRecord("Q"), nullptr);
}

// Calls the slot directly, without running the dialog itself; only the nested input is modal. The
// same name is refused when a row is added in the definition dialog, where the name box can be
// edited.
TEST_F(DialogsTest, ModifyInTheMultiplePromptAcceptsANameWithABlankItCannotChange) {
  // The name box is disabled, so a blank in the name must not trap the user in the input.
  CCommandPromptMultipleGlobalParameterDlg dialog({{"my param", "string", "old"}});
  auto* list = dialog.list();
  list->setCurrentItem(list->topLevelItem(0));
  AnswerRowInput("my param", "string", "new");
  dialog.OnModifySelectedItem();
  EXPECT_EQ(list->topLevelItem(0)->text(2), "new");
  // No message box means the name was not refused on the way.
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(DialogsTest, DefinitionDialogAddsModifiesAndDeletesRows) {
  CCommandCreateMultiGlobalParametersDlg dialog;
  dialog.names = {"one", "two", "three"};
  dialog.types = {"int", "float", "string"};
  dialog.defaultValues = {"1", "2", "3"};
  dialog.rowCount = 3;
  OnNextModal([&dialog, this](QWidget* modal) {
    EXPECT_EQ(modal->objectName(), "349");
    EXPECT_EQ(modal->windowTitle(), "Set pipeline parameters");
    auto* list = dialog.list();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    // The default value is logical column 0, although it is displayed last. Code that reads item
    // texts must use logical numbers: here text(0) would be the default, while in the multiple
    // value prompt it is the name.
    EXPECT_EQ(list->headerItem()->text(0), "Default Value");
    EXPECT_EQ(list->header()->logicalIndex(0), 1);  // shown as name, type, default
    EXPECT_EQ(list->header()->logicalIndex(2), 0);

    // Modify or delete with no marked row does nothing.
    dialog.OnModifyParameter();
    dialog.OnDeleteParameter();
    EXPECT_TRUE(ui.boxes.empty());

    // Delete the second row (asked first), then add one: an inner blank is refused and the
    // input comes back with the values entered; blanks around a name are trimmed.
    list->setCurrentItem(list->topLevelItem(1));
    // The answer has to be in place before the call, since the question is asked inside
    // OnDeleteParameter.
    ui.boxAnswers = {kw::platform::IDYES};
    dialog.OnDeleteParameter();
    EXPECT_EQ(ui.boxes.back().text, "Are you sure you want to delete item two");
    QTimer::singleShot(0, [this] {
      auto* input = qobject_cast<CInputNameTypeValue*>(QApplication::activeModalWidget());
      ASSERT_NE(input, nullptr);
      EXPECT_EQ(input->windowTitle(), "Enter new parameter");
      input->SetValues("my param", "bool", "1");
      // Queued before OK is pressed on the first input, so it meets the input that comes back
      // after the refusal. Its check runs first and sees the refused name still filled in, then "
      // speed  " replaces it.
      AnswerRowInput("  speed  ", "float", "9.5", [this](QWidget* again) {
        EXPECT_EQ(static_cast<CInputNameTypeValue*>(again)->Name(), "my param");
        EXPECT_EQ(ui.boxes.back().text, "A data item name may not contain a space!");
      });
      Click(input, "1");
    });
    dialog.OnAddParameter();
    // Three rows, less the deleted one, plus one added. The refused attempt added no row.
    EXPECT_EQ(dialog.rowCount, 3);
    EXPECT_EQ(dialog.lastName, "speed");

    // A double-click edit changes only the default value.
    list->setCurrentItem(list->topLevelItem(0));
    const std::string five = "5";
    // Acts on the marked row: the default of "one" goes from 1 to 5, its name and type stay.
    dialog.OnEndLabelEditList(&five);
    Click(modal, "1");
  });
  ASSERT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_EQ(dialog.rowCount, 3);
  // Row "two" is gone, the later row moved up and the new one was appended at the end.
  EXPECT_EQ(dialog.names, (std::vector<std::string>{"one", "three", "speed"}));
  EXPECT_EQ(dialog.types, (std::vector<std::string>{"int", "string", "float"}));
  EXPECT_EQ(dialog.defaultValues, (std::vector<std::string>{"5", "3", "9.5"}));
}

TEST_F(DialogsTest, DefinitionDialogAfterDeletingTwoRowsKeepsEmptyEntriesAndCancelKeepsTheLists) {
  CCommandCreateMultiGlobalParametersDlg dialog;
  dialog.names = {"a", "b", "c"};
  dialog.types = {"int", "int", "int"};
  dialog.defaultValues = {"1", "2", "3"};
  dialog.rowCount = 3;
  OnNextModal([&dialog, this](QWidget* modal) {
    for (int i = 0; i < 2; ++i) {
      // Row 0 is marked both times because the remaining rows move up: the first pass removes a,
      // the second b, and c is left.
      dialog.list()->setCurrentItem(dialog.list()->topLevelItem(0));
      ui.boxAnswers = {kw::platform::IDYES};
      dialog.OnDeleteParameter();
    }
    Click(modal, "1");
  });
  dialog.exec();
  EXPECT_EQ(dialog.rowCount, 1);
  // The vectors keep their length of three, with empty text behind the remaining row. Only
  // rowCount tells how many entries count, so names.size() must not be used for that.
  EXPECT_EQ(dialog.names, (std::vector<std::string>{"c", "", ""}));

  CCommandCreateMultiGlobalParametersDlg cancelled;
  cancelled.names = {"a"};
  cancelled.types = {"int"};
  cancelled.defaultValues = {"1"};
  cancelled.rowCount = 1;
  OnNextModal([&cancelled](QWidget* modal) {
    cancelled.list()->setCurrentItem(cancelled.list()->topLevelItem(0));
    const std::string changed = "99";
    cancelled.OnEndLabelEditList(&changed);
    Click(modal, "2");
  });
  cancelled.exec();
  // The edit changed the list on screen only; the vectors take over the rows on OK, not on Cancel.
  EXPECT_EQ(cancelled.defaultValues, std::vector<std::string>{"1"});
}

TEST_F(DialogsTest, MultiplePromptEditorWritesTheRowsBackIntoTheCommand) {
  pipeline.LoadScriptText("Prompt_For_Multiple_Pipeline_Parameter_Values\n/PIPELINE_PARAMETER_NAME=A\n/DATATYPE=int\n;\n");
  CCommandBase& command = *pipeline.Commands[0];
  OnNextModal([](QWidget* modal) {
    auto* dialog = static_cast<CCommandCreateMultiGlobalParametersDlg*>(modal);
    ASSERT_EQ(dialog->list()->topLevelItemCount(), 1);
    // Queued before OnAddParameter, which blocks until the input is closed.
    AnswerRowInput("B", "string", "hi");
    dialog->OnAddParameter();
    Click(modal, "1");
  });
  EXPECT_TRUE(command.EditParameters());
  EXPECT_EQ(command.GetValue("PIPELINE_PARAMETER_NAME"), "A+B");
  EXPECT_EQ(command.GetValue("DATATYPE"), "int+string");
  // Row A has no default, so its part before the plus sign is empty. The sign must stay, or "hi"
  // would move to A when the values are split by position.
  EXPECT_EQ(command.GetValue("DEFAULT_VALUE"), "+hi");
  EXPECT_NE(command.GetScriptText().find("/PIPELINE_PARAMETER_NAME=A+B"), std::string::npos);

  // Cancel changes nothing.
  const std::string before = command.GetScriptText();
  OnNextModal([](QWidget* modal) { Click(modal, "2"); });
  EXPECT_FALSE(command.EditParameters());
  EXPECT_EQ(command.GetScriptText(), before);
}

TEST_F(DialogsTest, ProcessingResultsOpenWithTheLinesBeginningsInView) {
  CProcessingResultsDlg results;
  CProcessingLog runLog;
  runLog.AddEntry("Executing Lowpass_Filter", LOG_PLAIN);
  // The 400 extra characters make the line wider than the view. Without a scroll range, a position
  // of 0 would prove nothing, which is why the maximum is checked first.
  runLog.AddEntry("Filtered::LANK LKNE LHEE LTOE LASI RASI " + std::string(400, 'x') + " 0 error(s)", LOG_PLAIN);
  results.AddMessages(runLog);
  results.show();
  auto* lines = results.findChild<QPlainTextEdit*>("lines");
  ASSERT_NE(lines, nullptr);
  // Focus and ensureCursorVisible scroll the view to the text cursor. A cursor left at the end of
  // the long line would push the beginnings out of sight.
  lines->setFocus();
  lines->ensureCursorVisible();
  QApplication::processEvents();
  EXPECT_GT(lines->horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(lines->horizontalScrollBar()->value(), 0);
}

// The questions before outside code runs name what would run: a program for Call_EXE, the
// command itself for one a workspace's recalc pipeline brought (an export is no program).
TEST_F(DialogsTest, TheRecalcQuestionNamesTheCommandNotAProgram) {
  // Used up in order: No goes to the carried command, Yes to the external program, and each method
  // returns the matching bool.
  ui.boxAnswers = {kw::platform::IDNO, kw::platform::IDYES};
  const std::string exportText = "Export_Data_To_Ascii_File\n/FILE_NAME=/tmp/knee.txt\n;";
  EXPECT_FALSE(interaction.ConfirmCarriedCommand(exportText, kw::pipeline::PipelineOrigin::WorkspaceFile));
  EXPECT_TRUE(interaction.ConfirmExternalProgram("/usr/bin/prog --all", kw::pipeline::PipelineOrigin::WorkspaceFile));
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[0].text, "The recalc pipeline of the workspace file holds this command, which may write files or "
                              "start programs:\n\n" + exportText + "\n\nDo you want to run it?");
  EXPECT_EQ(ui.boxes[0].text.find("this program"), std::string::npos);
  EXPECT_EQ(ui.boxes[1].text, "A command stored in the workspace file wants to start this program:\n\n/usr/bin/prog "
                              "--all\n\nDo you want to run it?");
}

// A command's save-file prompt onto a link to another file: the question names the file the link
// reaches (the file dialog's own would name only the link), No chooses nothing, Yes the link.
TEST_F(DialogsTest, TheSaveFilePromptAsksAboutTheFileALinkNames) {
  const std::string target = scratch.File("kept.txt");
  const std::string link = scratch.File("chosen.txt");
  std::ofstream(target, std::ios::binary) << "theirs";
  std::filesystem::create_symlink(target, link);
  // Boxes are cleared in each round, so a size of one means that this answer was asked for exactly
  // once.
  for (const int answer : {kw::platform::IDNO, kw::platform::IDYES}) {
    SCOPED_TRACE(answer == kw::platform::IDYES ? "Yes" : "No");
    ui.boxes.clear();
    ui.boxAnswers = {answer};
    // Must exist before ChooseSaveFile is called, because that call blocks until a file is chosen.
    SaveDialogDriver driver(link);
    const std::string chosen =
        kw::pipeline::PipelineInteraction().ChooseSaveFile("Select Output ASCII File", "Text (*.txt)|*.txt||", "txt");
    // The streamed front() is evaluated only when the check fails, and then the list has an entry.
    EXPECT_TRUE(driver.ownQuestions.empty()) << driver.ownQuestions.front();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_NE(ui.boxes[0].text.find(link + " is a symbolic link: the file replaced is " + target + "."),
              std::string::npos)
        << ui.boxes[0].text;
    // Yes returns the path of the link as chosen, not the resolved target.
    EXPECT_EQ(chosen, answer == kw::platform::IDYES ? link : "");
  }
  // Choosing a file writes nothing, so the target keeps its content even after Yes.
  EXPECT_EQ(scratch.ReadBytes("kept.txt"), "theirs");
}

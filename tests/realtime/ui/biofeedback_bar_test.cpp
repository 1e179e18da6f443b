// The biofeedback bar offscreen: processes added from the tree, removed, moved and cleared; graphs
// added (kept on Cancel), deleted and moved; the settings edits applied when editing finishes;
// Open and Save with scripted file choices.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <unistd.h>

#include "core/text_catalogue.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/pipeline.h"
#include "pipeline/scripted_interaction.h"
#include "platform/scripted_user_interface.h"
#include "realtime/biofeedback_bar.h"
#include "realtime/biofeedback_graph.h"
#include "realtime/realtime_commands.h"
#include "realtime/realtime_engine.h"
#include "realtime/support/realtime_catalogue.h"
#include "realtime/ui/biofeedback_bar_widget.h"
#include "realtime/ui/biofeedback_graph_dialog.h"
#include "support/recording_draw_sink.h"
#include "workspace/real_time_signals.h"

namespace kw::realtime::ui {
namespace {

class BiofeedbackBarWidgetTest : public testing::RealTimeCatalogueTest {
 protected:
  template <typename T>
  T* Find(const char* name) {
    T* widget = bar->findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  void SelectTreeItem(const QString& text) {
    const auto items = bar->ProcessTree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(items.isEmpty());
    bar->ProcessTree()->setCurrentItem(items.front());
  }

  CRealTimeEngine engine;
  kw::platform::ScriptedUserInterface ui;
  kw::pipeline::ScriptedPipelineInteraction interaction;
  std::unique_ptr<CRT_Biofeedback_DlgBar> bar = std::make_unique<CRT_Biofeedback_DlgBar>(nullptr, &engine);
  // What the engine notified (the program's status bar and log).
  std::vector<std::string> notified;
  BiofeedbackBarWidgetTest() {
    engine.notify = [this](const std::string& line) { notified.push_back(line); };
  }
};

TEST_F(BiofeedbackBarWidgetTest, ProcessesAreAddedRemovedMovedAndCleared) {
  EXPECT_EQ(bar->objectName(), "IDD_263");
  Find<QPushButton>("IDC_1306")->click();  // nothing selected
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, kSelectProcessText);
  SelectTreeItem("Real Time and Biofeedback");
  Find<QPushButton>("IDC_1306")->click();  // a category: nothing, silently
  EXPECT_EQ(ui.boxes.size(), 1u);
  SelectTreeItem("Animated_Line");
  Find<QPushButton>("IDC_1306")->click();
  SelectTreeItem("Modify_RTGraph_Settings");
  Find<QPushButton>("IDC_1306")->click();
  ASSERT_EQ(engine.processingPipeline.Commands.size(), 2u);
  QListWidget* list = bar->ProcessList();
  EXPECT_EQ(list->item(1)->text(), "Modify_RTGraph_Settings");
  // Move the selected last item up.
  Find<QToolButton>("IDC_2064_up")->click();
  EXPECT_EQ(engine.processingPipeline.Commands[0]->ScriptName(), "Modify_RTGraph_Settings");
  EXPECT_EQ(list->item(0)->text(), "Modify_RTGraph_Settings");
  EXPECT_TRUE(list->item(0)->isSelected());
  Find<QPushButton>("IDC_1035")->click();
  ASSERT_EQ(engine.processingPipeline.Commands.size(), 1u);
  EXPECT_EQ(list->count(), 1);
  // Clearing asks first: No keeps, Yes empties.
  ui.boxAnswers = {kw::platform::IDNO, kw::platform::IDYES};
  Find<QPushButton>("IDC_1359")->click();
  EXPECT_EQ(engine.processingPipeline.Commands.size(), 1u);
  Find<QPushButton>("IDC_1359")->click();
  EXPECT_TRUE(engine.processingPipeline.Commands.empty());
  EXPECT_EQ(list->count(), 0);
}

TEST_F(BiofeedbackBarWidgetTest, GraphsAreAddedDeletedAndSavedAndOpened) {
  // Without a dialog the text editor runs; a Cancel still keeps the graph.
  interaction.editAnswers.push_back(std::nullopt);
  Find<QPushButton>("IDC_1699")->click();
  ASSERT_EQ(engine.graphPipeline.Commands.size(), 1u);
  EXPECT_EQ(bar->GraphList()->count(), 1);
  Find<QPushButton>("IDC_1033")->click();  // nothing focused
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, kNoGraphToDeleteText);
  bar->GraphList()->setCurrentRow(0);
  Find<QPushButton>("IDC_1033")->click();
  EXPECT_TRUE(engine.graphPipeline.Commands.empty());
  // A graph given as text is the graph the text describes, in the list and where it is drawn.
  interaction.editAnswers.push_back(
      "Biofeedback_Graph\n/SIGNAL_NAME=LKneeAngle\n/SIGNAL_TYPE=LINK_MODEL_BASED\n/SIGNAL_FOLDER=PROCESSED\n/ROW=2\n;\n");
  Find<QPushButton>("IDC_1699")->click();
  ASSERT_EQ(GraphCommandsOf(engine.graphPipeline).size(), 1u);
  EXPECT_EQ(bar->GraphList()->item(0)->text(), "LKneeAngle\tLINK_MODEL_BASED");
  EXPECT_EQ(GraphCommandsOf(engine.graphPipeline)[0]->Graph.Row, 2);
  engine.graphPipeline.DeleteCommands();

  engine.graphPipeline.LoadScriptText(
      "Biofeedback_Graph\n/SIGNAL_NAME=LKneeAngle\n/SIGNAL_TYPE=LINK_MODEL_BASED\n/SIGNAL_FOLDER=PROCESSED\n;\n");
  bar->UpdateControls();
  EXPECT_EQ(bar->GraphList()->item(0)->text(), "LKneeAngle\tLINK_MODEL_BASED");
  const std::string path =
      (std::filesystem::temp_directory_path() / ("kw_bar_" + std::to_string(::getpid()) + ".agv")).string();
  interaction.saveAnswers.push_back(path);
  Find<QPushButton>("IDC_2065")->click();
  engine.graphPipeline.DeleteCommands();
  bar->UpdateControls();
  interaction.fileAnswers.push_back({path});
  Find<QPushButton>("IDC_2066")->click();
  ASSERT_EQ(bar->GraphList()->count(), 1);
  EXPECT_EQ(bar->GraphList()->item(0)->text(), "LKneeAngle\tLINK_MODEL_BASED");
  std::filesystem::remove(path);
}

// A process added from the tree, or edited, with what a live pass refuses or does not take is
// said at once, as a pass says it of a pipeline loaded (no pass says it of a command added later).
TEST_F(BiofeedbackBarWidgetTest, WhatAProcessAddedOrEditedDoesNotTakeIsSaid) {
  SelectTreeItem("Animated_Line");
  Find<QPushButton>("IDC_1306")->click();
  ASSERT_EQ(engine.processingPipeline.Commands.size(), 1u);
  EXPECT_EQ(engine.reportedLines, std::vector<std::string>{});
  interaction.editAnswers.push_back("Animated_Line\n/NO_SUCH_WORD=1\n;\n");
  bar->ProcessList()->setCurrentRow(0);
  Find<QPushButton>("IDC_1355")->click();
  ASSERT_EQ(engine.reportedLines.size(), 1u);
  EXPECT_EQ(engine.reportedLines[0], "Warning! Animated_Line has no parameter NO_SUCH_WORD; its value is not used.");
  EXPECT_EQ(notified, engine.reportedLines);
}

// A graph added through the graph dialog with a number the graph's rules refuse (the dialog takes
// any whole or real number) is kept, as every added graph is, but said in an Error! line naming
// the parameter and not drawn; one the rules take is drawn, and said of nothing. Editing it again
// with a number the rules take draws it.
TEST_F(BiofeedbackBarWidgetTest, AGraphAddedWithANumberTheRulesRefuseIsSaidAndNotDrawn) {
  CRow* knee = kw::workspace::LiveRow(engine, "KNEE", SignalTypes::LINK_MODEL_BASED, true, "", 3);
  ASSERT_NE(knee, nullptr);
  knee->samples = {1, 0, 0, 2, 0, 0, 3, 0, 0};
  const GraphEditor before = SetGraphEditor([](BiofeedbackGraphInfo& graph) { return EditBiofeedbackGraph(nullptr, graph); });
  // Fills the graph dialog when it shows: the knee's signal, and the text into the field.
  const auto answerDialog = [](int field, const char* text) {
    QTimer::singleShot(0, [field, text] {
      auto* dialog = qobject_cast<CRT_Add_Modify_Biofeedback_Graph_Dlg*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      qobject_cast<QComboBox*>(dialog->Control(1028))->setCurrentText("LINK_MODEL_BASED::PROCESSED::KNEE");
      if (field != 0) qobject_cast<QLineEdit*>(dialog->Control(field))->setText(text);
      dialog->accept();
    });
  };
  const auto drawn = [this] {
    RecordingDrawSink sink;
    engine.DrawOverlays(sink);
    return sink.Count("begin") > 0;
  };
  struct Case {
    const char* name;
    int field;
    const char* text;
    const char* parameter;  // named in the Error! line; null: none said
  };
  const Case cases[] = {
      {"as the dialog opens", 0, "", nullptr},
      {"no cycles to display", 1752, "0", "NUMBER_OF_CYCLES_TO_DISPLAY"},
      {"every -2nd cycle", 1751, "-2", "UPDATE_ON_EVENT_NUMBER"},
      {"a target range below 0", 1750, "-0.5", "HIGHLIGHT_TARGET_SD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine.graphPipeline.DeleteCommands();
    engine.reportedLines.clear();
    notified.clear();
    answerDialog(c.field, c.text);
    Find<QPushButton>("IDC_1699")->click();
    ASSERT_EQ(engine.graphPipeline.Commands.size(), 1u);
    EXPECT_EQ(bar->GraphList()->item(0)->text(), "KNEE\tLINK_MODEL_BASED");
    if (c.parameter == nullptr) {
      EXPECT_TRUE(engine.reportedLines.empty()) << engine.reportedLines.front();
      EXPECT_TRUE(drawn());
      continue;
    }
    EXPECT_FALSE(drawn());
    ASSERT_EQ(engine.reportedLines.size(), 1u);
    // (in the status line with the next live frame, and notified now)
    EXPECT_EQ(notified, engine.reportedLines);
    EXPECT_EQ(engine.reportedLines[0].rfind("Error! Biofeedback_Graph: ", 0), 0u) << engine.reportedLines[0];
    EXPECT_NE(engine.reportedLines[0].find(c.parameter), std::string::npos) << engine.reportedLines[0];
    // Double-clicked and given a number the rules take, the graph is drawn.
    answerDialog(c.field, "1");
    bar->GraphList()->setCurrentRow(0);
    emit bar->GraphList()->itemDoubleClicked(bar->GraphList()->item(0));
    EXPECT_TRUE(drawn());
    EXPECT_EQ(engine.reportedLines.size(), 1u);
  }
  SetGraphEditor(before);
}

TEST_F(BiofeedbackBarWidgetTest, SettingsFollowTheControls) {
  QLineEdit* frames = Find<QLineEdit>("IDC_1700");
  EXPECT_EQ(frames->text(), "300");
  // Typing changes nothing until the edit is finished; then the value is clamped.
  frames->setText("6");
  EXPECT_EQ(engine.graphSettings.framesToGraph, 300);
  frames->setText("600");
  emit frames->editingFinished();
  EXPECT_EQ(engine.graphSettings.framesToGraph, 600);
  frames->setText("0");
  emit frames->editingFinished();
  EXPECT_EQ(engine.graphSettings.framesToGraph, 1);
  EXPECT_EQ(frames->text(), "1");
  Find<QCheckBox>("IDC_2149")->click();
  EXPECT_TRUE(engine.graphSettings.fullScreenDisplay);
  EXPECT_EQ(engine.graphSettings.paneAxes, (std::array<int32_t, 2>{0, 1}));
  Find<QCheckBox>("IDC_2149")->click();
  EXPECT_EQ(engine.graphSettings.paneAxes, (std::array<int32_t, 2>{1, 2}));
  Find<QCheckBox>("IDC_1942")->click();
  EXPECT_TRUE(engine.graphSettings.playSounds);
  // The settings command shows its values on the bar.
  engine.processingPipeline.LoadScriptText("Modify_RTGraph_Settings\n/FRAMES_TO_GRAPH=250\n/GRAPH_DISPLAY_PANE=XZ\n;\n");
  CProcessingLog log;
  engine.processingPipeline.Commands[0]->Execute(log, false);
  EXPECT_EQ(frames->text(), "250");
  EXPECT_TRUE(Find<QRadioButton>("IDC_1704")->isChecked());
}

}  // namespace
}  // namespace kw::realtime::ui

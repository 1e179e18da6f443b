// The Add / Modify Graph dialog offscreen: Done builds the template Make_Line_Graph builds from the
// same inputs; incomplete requests are refused with a message and the dialog stays open.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>

#include "commands/reports/make_line_graph.h"
#include "core/processing_log.h"
#include "data/data_table.h"
#include "pipeline/command_dialogs.h"
#include "reports/graphs/report_graph.h"
#include "reports/items/graph_request.h"
#include "reports/ui/annotation_dialogs.h"
#include "reports/ui/graph_dialog.h"
#include "support/modal_dialog_driver.h"
#include "support/shell_test_support.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/workspace_fixture.h"

using kw::reports::ui::CEdit2DGraph;

namespace {

// The workspace holds one file, WALK, with three signals: TIME for the X axis, R_HEEL as a TARGET
// for the Y axis, and RHS as the single event label. The names and counts the tests expect follow
// from these, so a signal added here can change what the dialog's lists offer.
class GraphDialogTest : public ShellTest, public WorkspaceFixture {
 protected:
  GraphDialogTest() {
    // The tests put graphs into the fixture's own list, and code that reads the global must see
    // that same list. The former pointer is kept so that the destructor can put it back.
    savedObjects = g_pObjList;
    g_pObjList = objects.get();
    g_pDataTable = new CDataTable;
    ZIdCapDataFile* file = Add("/t/walk.c3d", {"WALK"});
    // The frame count matches the three samples given to each signal below.
    file->m_FrameCount = 3;
    g_pDataTable->AddFileEntry("/t/walk.c3d");
    for (auto [name, type] : {std::pair<const char*, SignalType>{"TIME", SignalTypes::FRAME_NUMBERS},
                              {"R_HEEL", SignalTypes::TARGET}, {"RHS", SignalTypes::EVENT_LABEL}}) {
      auto* row = new CRow("/t/walk.c3d", name, "", type, 0);
      row->componentsStored = row->componentsUsed = 1;
      row->samples = {0.0f, 0.1f, 0.2f};
      EXPECT_TRUE(g_pDataTable->AddSignal(row));
    }
  }
  ~GraphDialogTest() override { g_pObjList = savedObjects; }

  // Fills a control by its object name, trying a combo box first and a line edit second. A name
  // that matches neither is passed over without a failure, so a mistyped name shows up only in
  // later expectations.
  static void Set(QDialog& d, const char* name, const QString& text) {
    if (auto* combo = kw::test::Find<QComboBox>(d, name)) {
      const int at = combo->findText(text);
      // An editable combo takes free text such as a signal name. On a fixed list setCurrentText
      // ignores a text that is not an entry, so the old choice would stay.
      if (combo->isEditable() || at < 0) {
        combo->setCurrentText(text);
      } else {
        combo->setCurrentIndex(at);
      }
    } else if (auto* edit = kw::test::Find<QLineEdit>(d, name)) {
      edit->setText(text);
    }
  }
  CObjList* savedObjects = nullptr;
};

TEST_F(GraphDialogTest, DoneBuildsTheTemplateOfMakeLineGraph) {
  CEdit2DGraph dialog;
  dialog.request.xType = "FRAME_NUMBERS";
  dialog.request.xName = "TIME";
  GraphTrace viaDialog;
  // The lambda works on the dialog while it is open, and the click on IDC_1071 (Done) comes last
  // because it reads what the other controls hold. The return value tells whether Done was
  // accepted.
  const int answer = kw::test::RunModal(dialog, [&] {
    Set(dialog, "IDC_1107", "TARGET");
    Set(dialog, "IDC_1109", "R_HEEL");
    Set(dialog, "IDC_1115", "Z");
    Set(dialog, "IDC_1104", "Green");
    Set(dialog, "IDC_1112", "Dot");
    Set(dialog, "IDC_1028", "WALK");
    kw::test::Find<QCheckBox>(dialog, "IDC_1111")->setChecked(true);
    kw::test::Click(dialog, "IDC_1071");
  });
  // On a refusal the text of the last message box is printed, which names the input the dialog
  // objected to.
  ASSERT_EQ(answer, QDialog::Accepted) << (ui.boxes.empty() ? "" : ui.boxes.back().text);
  viaDialog = dialog.result;
  CCommandReportMakeLineGraph command;
  command.SetValue("PAGE_NUMBER", "1");
  command.SetValue("COLUMN_NUMBER", "1");
  command.SetValue("ROW_NUMBER", "1");
  command.SetValue("X_DATA_TYPE", "FRAME_NUMBERS");
  command.SetValue("X_DATA_NAME", "TIME");
  command.SetValue("Y_DATA_TYPE", "TARGET");
  command.SetValue("Y_DATA_NAME", "R_HEEL");
  command.SetValue("Y_DATA_COMPONENT", "Z");
  command.SetValue("LINE_COLOR", "Green");
  command.SetValue("LINE_STYLE", "Dot");
  command.SetValue("FILES_TO_GRAPH", "WALK");
  command.SetValue("GRAPH_MEAN", "TRUE");
  CProcessingLog log;
  kw::reports::items::GraphRequest request;
  // The command's values first fill a GraphRequest, and BuildTemplate turns that into the trace
  // compared below. Page, row and column are not among the compared fields.
  command.FillGraphRequest(request, log);
  GraphTrace viaCommand;
  std::string refusal;
  std::vector<std::string> warnings;
  ASSERT_TRUE(request.BuildTemplate(viaCommand, refusal, warnings));
  EXPECT_TRUE(viaDialog.x.signalName == viaCommand.x.signalName && viaDialog.y.signalName == viaCommand.y.signalName);
  // Components count from 0, so Z is 2. The literal catches the case where both routes agree on
  // the same wrong component.
  EXPECT_EQ(viaDialog.y.component, 2);
  EXPECT_EQ(viaDialog.y.component, viaCommand.y.component);
  EXPECT_EQ(viaDialog.lineColor, viaCommand.lineColor);
  EXPECT_EQ(viaDialog.lineStyle, viaCommand.lineStyle);
  EXPECT_EQ(viaDialog.filesToGraph, viaCommand.filesToGraph);
  EXPECT_EQ(viaDialog.graphMean, viaCommand.graphMean);
  // Neither route sets the standard deviation styles, so these two lines compare the defaults.
  EXPECT_EQ(viaDialog.stdDevFillStyle, viaCommand.stdDevFillStyle);
  EXPECT_EQ(viaDialog.meanStdDevLineStyle, viaCommand.meanStdDevLineStyle);
}

// Each case has one fault: P2D on one axis only, an empty Y name, or no column chosen. The X name
// is filled in beforehand so that it cannot cause the refusal.
TEST_F(GraphDialogTest, RefusalsKeepTheDialogOpen) {
  struct Case {
    const char* xType;
    const char* yType;
    const char* yName;
    int column;
    const char* message;
  };
  const Case cases[] = {
      {"P2D", "TARGET", "R_HEEL", 0, "You must graph P2D data against P2D data!"},
      {"FRAME_NUMBERS", "TARGET", "", 0, "You must specify a signal name for the Y Axis!"},
      {"FRAME_NUMBERS", "TARGET", "R_HEEL", -1, "Choose a row and a column for the graph."},
  };
  for (const Case& c : cases) {
    // Boxes of the previous case are dropped, so the last box read below belongs to this one.
    ui.boxes.clear();
    CEdit2DGraph dialog;
    dialog.request.xName = "TIME";
    // Visibility has to be read inside the lambda: once RunModal returns, the dialog is closed
    // whether or not Done was refused.
    bool stayedOpen = false;
    kw::test::RunModal(dialog, [&] {
      Set(dialog, "IDC_1099", c.xType);
      Set(dialog, "IDC_1107", c.yType);
      Set(dialog, "IDC_1109", c.yName);
      // Index -1 clears a combo's selection, which is how the third case leaves the column
      // unchosen.
      kw::test::Find<QComboBox>(dialog, "IDC_1114")->setCurrentIndex(c.column);
      kw::test::Click(dialog, "IDC_1071");
      stayedOpen = dialog.isVisible();
    });
    EXPECT_TRUE(stayedOpen) << c.message;
    ASSERT_FALSE(ui.boxes.empty()) << c.message;
    EXPECT_EQ(ui.boxes.back().text, c.message);
  }
}

TEST_F(GraphDialogTest, EventSequencesP2DOptionsAndClearForm) {
  CEdit2DGraph dialog;
  dialog.request.xType = "FRAME_NUMBERS";
  dialog.request.xName = "TIME";
  const int answer = kw::test::RunModal(dialog, [&] {
    Set(dialog, "IDC_1107", "TARGET");
    Set(dialog, "IDC_1109", "R_HEEL");
    kw::test::Find<QCheckBox>(dialog, "IDC_1151")->setChecked(true);
    Set(dialog, "IDC_1105", "RHS");
    Set(dialog, "IDC_1106", "RHS");
    auto* events = kw::test::Find<QListWidget>(dialog, "IDC_1410");
    // A failed ASSERT inside a lambda leaves only the lambda, not the test; the check of the
    // answer after RunModal still follows.
    ASSERT_NE(events, nullptr);
    ASSERT_EQ(events->count(), 1);  // the one event label of the workspace
    events->setCurrentRow(0);
    kw::test::Click(dialog, "IDC_1411");
    kw::test::Click(dialog, "IDC_1411");  // no repeat
    // The same event is put into the excluded list and then taken out again, so that list has to
    // end empty while the intermediate one keeps its single RHS.
    kw::test::Click(dialog, "IDC_1415");
    kw::test::Find<QListWidget>(dialog, "IDC_1414")->setCurrentRow(0);
    kw::test::Click(dialog, "IDC_1416");
    kw::test::Click(dialog, "IDC_1071");
  });
  ASSERT_EQ(answer, QDialog::Accepted) << (ui.boxes.empty() ? "" : ui.boxes.back().text);
  EXPECT_EQ(dialog.result.intermediateEvents, std::vector<std::string>{"RHS"});
  EXPECT_TRUE(dialog.result.excludedEvents.empty());

  CEdit2DGraph cleared;
  cleared.request.page = 3;
  cleared.request.yName = "R_HEEL";
  cleared.request.legendText = "old";
  cleared.request.intermediateEvents = {"RHS"};
  kw::test::RunModal(cleared, [&] {
    kw::test::Click(cleared, "IDC_1075");
    // Done is never pressed here, so ReadControls is called by hand to bring the emptied controls
    // into the request before the dialog is rejected.
    cleared.ReadControls();
    cleared.reject();
  });
  EXPECT_EQ(cleared.request.page, 3);  // the place stays
  EXPECT_TRUE(cleared.request.yName.empty());
  EXPECT_TRUE(cleared.request.legendText.empty());
  EXPECT_TRUE(cleared.request.intermediateEvents.empty());
}

TEST_F(GraphDialogTest, AnnotationsGoWithTheGraphAtTheLocation) {
  // A graph already at page 2, row 1, column 1 with a title and an annotation for every graph there.
  auto anchored = std::make_unique<ReportGraph2D>();
  // Only the page is set. Row and column count from 0 in the graph, so their defaults mean row 1
  // and column 1, while the page number is the one shown in the spin box.
  anchored->page = 2;
  anchored->title = "Knee";
  anchored->yLabel = "deg";
  GraphEventEntry there;
  there.text = "LHS";
  there.scope = 0;
  anchored->annotations.push_back(there);
  // The list takes over the graph, and it has to be there before the dialog looks up the location.
  objects->Add(std::move(anchored));

  CEdit2DGraph dialog;
  dialog.request.xType = "FRAME_NUMBERS";
  dialog.request.xName = "TIME";
  kw::test::RunModal(dialog, [&] {
    // Moving to page 2 finds the anchored graph, and its title and label appear in the edits,
    // which nobody has typed into.
    kw::test::Find<QSpinBox>(dialog, "IDC_1100")->setValue(2);
    EXPECT_EQ(kw::test::Find<QLineEdit>(dialog, "IDC_1065")->text(), "Knee");
    EXPECT_EQ(kw::test::Find<QLineEdit>(dialog, "IDC_1066")->text(), "deg");
    Set(dialog, "IDC_1107", "TARGET");
    Set(dialog, "IDC_1109", "R_HEEL");
    // The driver is set up before the click on IDC_1420, because that click does not return until
    // the annotation list it opens has been closed.
    kw::test::DriveNextModal([](QDialog& editor) {
      auto& list = dynamic_cast<kw::reports::ui::CEditReport2DAnnotationsDlg&>(editor);
      EXPECT_EQ(list.annotations.size(), 1u);  // the one of the location
      // This replaces the inner dialog for a single annotation: the function fills in the fields
      // and returns true as if the user had accepted.
      list.runAnnotationDialog = [](kw::reports::ui::CEditAnnotationDlg& one) {
        one.event = "RHS";
        one.colour = "Blue";
        one.style = "Box";
        one.size = "Small";
        // Scope 1 ties the annotation to this graph alone, whereas the existing one with scope 0
        // belongs to the location.
        one.scope = 1;
        return true;
      };
      kw::test::Click(editor, "IDC_1423");
      kw::test::Click(editor, "IDOK");
    });
    kw::test::Click(dialog, "IDC_1420");
    kw::test::Click(dialog, "IDC_1071");
  });
  ASSERT_EQ(dialog.result.annotations.size(), 1u);  // the local one goes with the template
  EXPECT_EQ(dialog.result.annotations[0].text, "RHS");
  // The request keeps both, the existing LHS first and the new RHS after it: 1 + 1 = 2. The
  // template above takes only the one with scope 1.
  ASSERT_EQ(dialog.request.annotations.size(), 2u);
  EXPECT_EQ(dialog.request.annotations[0].text, "LHS");
}

TEST_F(GraphDialogTest, LinkModelButtonsOpenTheModelSignalDialogThroughItsSeam) {
  CEdit2DGraph dialog;
  dialog.request.yType = "LINK_MODEL_BASED";
  kw::test::RunModal(dialog, [&] {
    kw::test::Click(dialog, "IDC_1035");  // no dialog behind the seam
    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_EQ(ui.boxes.back().text, "The link-model-based signal dialog is not installed.");
    // The start value differs from the empty name expected later, so the check also proves that
    // the handler was called.
    std::string asked = "none";
    kw::pipeline::SetCommandDialog<kw::reports::items::GraphModelSignalValues>(
        [&asked](kw::reports::items::GraphModelSignalValues& values) {
          asked = values.name;
          auto* row = new CRow("/t/walk.c3d", "KNEE_ANGLE", "", SignalTypes::LINK_MODEL_BASED, 0);
          // The signal goes into the table before its name is handed back, as the real dialog's
          // result would be a signal that exists. EXPECT is used because ASSERT cannot return from
          // a lambda with a bool result.
          EXPECT_TRUE(g_pDataTable->AddSignal(row));
          values.name = "KNEE_ANGLE";
          return true;
        });
    Set(dialog, "IDC_1107", "LINK_MODEL_BASED");
    kw::test::Click(dialog, "IDC_1035");
    // The handler refers to the local variable asked, so it must be removed before that goes out
    // of scope. This also leaves the seam empty for other tests.
    kw::pipeline::SetCommandDialog<kw::reports::items::GraphModelSignalValues>(nullptr);
    EXPECT_EQ(asked, "");  // no signal of that name yet
    EXPECT_EQ(kw::test::Find<QComboBox>(dialog, "IDC_1109")->currentText(), "KNEE_ANGLE");
    dialog.reject();
  });
}

}  // namespace

// A title or label typed before the Row is chosen stays as typed (it goes with the graph on Done);
// the edits the user has not typed into show those of the graph anchored there, or nothing.
TEST_F(GraphDialogTest, ChoosingARowKeepsWhatTheUserTyped) {
  auto anchored = std::make_unique<ReportGraph2D>();
  anchored->page = 1;
  anchored->row = 1;  // Row 2
  anchored->title = "Knee";
  anchored->yLabel = "deg";
  objects->Add(std::move(anchored));

  CEdit2DGraph dialog;
  dialog.request.xType = "FRAME_NUMBERS";
  dialog.request.xName = "TIME";
  const int answer = kw::test::RunModal(dialog, [&] {
    auto* title = kw::test::Find<QLineEdit>(dialog, "IDC_1065");
    auto* yLabel = kw::test::Find<QLineEdit>(dialog, "IDC_1066");
    auto* row = kw::test::Find<QComboBox>(dialog, "IDC_1113");
    // Qt emits activated only when a user picks an entry, not on setCurrentIndex, so the helper
    // emits it as well to imitate a real choice.
    const auto choose = [row](int index) {
      row->setCurrentIndex(index);
      Q_EMIT row->activated(index);
    };
    // Real key events mark the edit as changed by the user; setText would not, and the title would
    // then look untouched.
    QTest::keyClicks(title, "Stride");
    choose(1);  // the graph "Knee" is anchored there
    EXPECT_EQ(title->text(), "Stride");
    EXPECT_EQ(yLabel->text(), "deg");
    choose(2);  // nothing there
    EXPECT_EQ(title->text(), "Stride");
    // The "deg" shown a moment ago came from the anchored graph and was not typed, so it goes
    // again when the new row has no graph.
    EXPECT_EQ(yLabel->text(), "");
    Set(dialog, "IDC_1107", "TARGET");
    Set(dialog, "IDC_1109", "R_HEEL");
    kw::test::Click(dialog, "IDC_1071");
  });
  ASSERT_EQ(answer, QDialog::Accepted) << (ui.boxes.empty() ? "" : ui.boxes.back().text);
  EXPECT_EQ(dialog.request.title, "Stride");
  // Index 2 in the combo is Row 3: the request counts rows from 1, the graph objects from 0.
  EXPECT_EQ(dialog.request.row, 3);
}

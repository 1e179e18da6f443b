// The report commands' dialogs offscreen, opened as the commands open them: OK writes the script
// text, Cancel leaves the parameters; the balloon and image dialogs' spins and texts, the
// annotation dialogs' checks, and the line-graph and graph-entity dialogs keeping what their
// lists cannot show.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

#include "commands/reports/graph_entities_command.h"
#include "commands/reports/image_item_command.h"
#include "commands/reports/modify_line_graph.h"
#include "commands/reports/text_commands.h"
#include "data/data_table.h"
#include "data/row.h"
#include "pipeline/command_dialogs.h"
#include "pipeline/pipeline_fixture.h"
#include "reports/balloon_item.h"
#include "reports/graphs/report_graph.h"
#include "reports/report_fixture.h"
#include "reports/ui/annotation_dialogs.h"
#include "reports/ui/item_dialogs.h"
#include "support/modal_dialog_driver.h"

using kw::test::Click;
using kw::test::DriveNextModal;
using kw::test::Find;

namespace {

// Drives each dialog the way a user would and then checks what it left behind. A test queues a
// callback with DriveNextModal before calling EditParameters or EditAnnotations, or passes it to
// RunModal with a dialog it built itself; the callback works the controls of the open dialog by
// object name and presses its buttons. After the dialog returns, the test reads the command's
// values or script text, or the dialog's own result. The tests share the fixture's object list
// through g_pObjList, and ui.boxes, which collects the message boxes shown, so a test that counts
// boxes over several rounds has to clear it first.
class ReportCommandDialogsTest : public PipelineTest {
 protected:
  ReportCommandDialogsTest() {
    kw::reports::ui::InstallReportCommandDialogs();
    g_pObjList = &objects;
  }
  // The list is emptied in the destructor body, while globals and the list itself still exist;
  // members are destroyed only after the body ends.
  ~ReportCommandDialogsTest() override {
    kw::reports::ui::RemoveReportCommandDialogs();
    objects.DeleteAll();
  }

  // The script text is refreshed once, after the last value is set, so that a GetScriptText taken
  // right afterwards already holds these parameters and can serve as the "before" text of a
  // comparison.
  static void SetParameters(CCommandBase& command, const std::vector<std::pair<const char*, const char*>>& values) {
    for (const auto& [name, value] : values) command.SetValue(name, value);
    command.RefreshScriptText();
  }
  // The newline after the line keeps a longer value from matching: "/PAGE_NUMBER=2" is not found
  // in a script that holds "/PAGE_NUMBER=25". The start is not anchored, so text in front of the
  // line, such as "! ", does not prevent a match.
  static bool Has(const std::string& script, const std::string& line) {
    return script.find(line + "\n") != std::string::npos || script.find(line + "\n;") != std::string::npos;
  }
  static QString LabelText(QDialog& d, const char* name) { return Find<QLabel>(d, name)->text(); }

  // Declared ahead of the object list, so it is constructed before the list and destroyed after
  // it.
  ReportGlobals globals{kModeReport};
  CObjList objects;
};

TEST_F(ReportCommandDialogsTest, BalloonDialogWritesTheScriptOnOkOnly) {
  CCommandReportMakeBalloonText command;
  SetParameters(command, {{"ANNOTATION_NAME", "Note"}, {"PAGE_NUMBER", "2"}, {"X_POS", "10"}, {"Y_POS", "20"},
                          {"BALLOON_TEXT", "old"}});
  const std::string before = command.GetScriptText();
  // The callback has to be queued first, because EditParameters does not return until the dialog
  // is closed. The edit made before Cancel gives the unchanged script something to prove.
  DriveNextModal([](QDialog& d) {
    Find<QPlainTextEdit>(d, "IDC_1385")->setPlainText("changed");
    Click(d, "IDCANCEL");
  });
  EXPECT_FALSE(command.EditParameters());
  EXPECT_EQ(command.GetScriptText(), before);

  DriveNextModal([](QDialog& d) {
    EXPECT_EQ(d.objectName(), "IDD_469");
    EXPECT_EQ(Find<QLineEdit>(d, "IDC_5241")->text(), "10");  // the across text as given
    EXPECT_EQ(Find<QPlainTextEdit>(d, "IDC_1385")->toPlainText(), "old");
    Find<QLineEdit>(d, "IDC_5241")->setText("37.6");
    Find<QLineEdit>(d, "IDC_1036")->setText("2.5");
    Find<QPlainTextEdit>(d, "IDC_1385")->setPlainText("Left stance");
    Find<QCheckBox>(d, "IDC_5242")->setChecked(false);
    auto* page = Find<QSpinBox>(d, "IDC_1051");
    // 25 is the upper bound of the page spin: the step to 26 is not taken, and both the label and
    // the script stay at 25.
    page->setValue(25);
    page->stepBy(1);
    EXPECT_EQ(LabelText(d, "IDC_1052"), "25");
    Click(d, "IDC_5238");  // bold
    Click(d, "IDOK");
  });
  ASSERT_TRUE(command.EditParameters());
  const std::string script = command.GetScriptText();
  // ANNOTATION_NAME is not touched in the callback; finding it here shows that OK keeps the
  // parameters that were not edited.
  for (const char* line : {"/X_POS=37.6", "/Y_POS=2.5", "/PAGE_NUMBER=25", "/BALLOON_TEXT=Left stance",
                           "/ANNOTATION_NAME=Note", "/DRAW_BOX=FALSE", "/FONT_BOLD=TRUE"}) {
    EXPECT_TRUE(Has(script, line)) << line << "\n" << script;
  }
}

// Opens the dialog without a command, so that the numeric result can be read directly. The across
// position is given only as a number and the down position only as text, which covers both ways of
// filling the fields. Each result carries the exact percentage and a rounded whole one: 37.6 gives
// 38, and 2.5 gives 3.
TEST_F(ReportCommandDialogsTest, BalloonDialogPositionsAndPageBounds) {
  kw::reports::ui::CEditBalloonTextDlg dialog;
  dialog.source.xPercent = 50.0f;
  dialog.source.page = 1;
  dialog.downText = "2.5";
  kw::test::RunModal(dialog, [&] {
    EXPECT_EQ(Find<QLineEdit>(dialog, "IDC_5241")->text(), "50.000000");  // empty text: the value
    // Page 1 is the lower bound, so stepping down leaves the label at "1".
    Find<QSpinBox>(dialog, "IDC_1051")->stepBy(-1);
    EXPECT_EQ(LabelText(dialog, "IDC_1052"), "1");
    Find<QLineEdit>(dialog, "IDC_5241")->setText("37.6");
    Click(dialog, "IDOK");
  });
  EXPECT_FLOAT_EQ(dialog.result.xPercent, 37.6f);
  EXPECT_EQ(dialog.result.legacyXPercent, 38);
  EXPECT_FLOAT_EQ(dialog.result.yPercent, 2.5f);
  EXPECT_EQ(dialog.result.legacyYPercent, 3);  // half away from zero
}

// A place the command would refuse (below 1 %, past 100 %) is refused by the dialog naming the
// field, and the dialog stays open; the ends are taken and the command places the balloon there.
TEST_F(ReportCommandDialogsTest, BalloonDialogTakesOnlyThePlacesTheCommandTakes) {
  // Each refused row has just one coordinate out of range, so the field named in the message can
  // only be that one. The last row puts both coordinates on the ends of the range, 1 and 100.
  const struct {
    const char* across;
    const char* down;
    const char* refused;  // the field named, or none
  } cases[] = {{"-2.5", "50", "Across"}, {"50", "0.5", "Down"}, {"1000.5", "50", "Across"},
               {"50", "5000", "Down"},   {"1", "100", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.across) + " " + c.down);
    CCommandReportMakeBalloonText command;
    SetParameters(command, {{"ANNOTATION_NAME", "Note"}, {"PAGE_NUMBER", "1"}, {"X_POS", "10"}, {"Y_POS", "20"},
                            {"BALLOON_TEXT", "Heel"}});
    // Cleared for each case, since the callback expects exactly one box from its own OK.
    ui.boxes.clear();
    DriveNextModal([&](QDialog& d) {
      Find<QLineEdit>(d, "IDC_5241")->setText(c.across);
      Find<QLineEdit>(d, "IDC_1036")->setText(c.down);
      Click(d, "IDOK");
      // An accepted OK has already closed the dialog, so there is nothing more to do. A refused
      // one leaves it open, and the callback must go on to Cancel for EditParameters to return
      // false.
      if (c.refused == nullptr) return;
      EXPECT_TRUE(d.isVisible());
      ASSERT_EQ(ui.boxes.size(), 1u);
      EXPECT_NE(ui.boxes[0].text.find(c.refused), std::string::npos) << ui.boxes[0].text;
      Click(d, "IDCANCEL");
    });
    EXPECT_EQ(command.EditParameters(), c.refused == nullptr);
    if (c.refused != nullptr) continue;
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(command.Execute(log, false));
    // The balloon just made is looked up as the last object in the list; the cast also checks its
    // type.
    auto* balloon = dynamic_cast<CBalloonReportItem*>(objects.GetAt(objects.GetSize() - 1));
    ASSERT_NE(balloon, nullptr);
    EXPECT_FLOAT_EQ(balloon->xPercent, 1.0f);
    EXPECT_FLOAT_EQ(balloon->yPercent, 100.0f);
  }
}

TEST_F(ReportCommandDialogsTest, ImageDialogShowsThePlacementAndBrowseCancelledKeepsTheFile) {
  CCommandReportAddBitmap command;
  SetParameters(command, {{"IMAGE_FILE", "/lab/logo.png"}, {"PAGE_NUMBER", "2"}, {"COLUMN_NUMBER", "3"},
                          {"ROW_NUMBER", "1"}, {"COLUMN_SPAN", "2"}});
  DriveNextModal([&](QDialog& d) {
    EXPECT_EQ(d.objectName(), "IDD_140");
    EXPECT_EQ(Find<QComboBox>(d, "IDC_1114")->currentText(), "3");
    EXPECT_EQ(Find<QComboBox>(d, "IDC_1113")->currentText(), "1");
    EXPECT_EQ(LabelText(d, "IDC_1444"), "2");
    Click(d, "IDC_1033");  // no answer queued: cancelled
    EXPECT_EQ(Find<QLineEdit>(d, "IDC_1384")->text(), "/lab/logo.png");
    Click(d, "IDOK");
  });
  ASSERT_TRUE(command.EditParameters());
  // One recorded title proves that the Browse button did ask for a file, so the unchanged name
  // comes from the cancelled answer and not from a button that did nothing.
  ASSERT_EQ(interaction.fileTitles.size(), 1u);
  std::string script = command.GetScriptText();
  for (const char* line : {"/IMAGE_FILE=/lab/logo.png", "/COLUMN_NUMBER=3", "/ROW_NUMBER=1", "! /COLUMN_SPAN=2"}) {
    // The span line is accepted with or without its leading "! "; substr(2) drops those two
    // characters for the second try.
    EXPECT_TRUE(Has(script, line) || Has(script, std::string(line).substr(2))) << line << "\n" << script;
  }

  // A chosen file replaces the name; the span spin stops at 1.
  interaction.fileAnswers.push_back({"/lab/walk.png"});
  // The same command is edited again, so this dialog starts from the values the first OK stored,
  // with the span still at 2.
  DriveNextModal([&](QDialog& d) {
    Click(d, "IDC_1033");
    Find<QSpinBox>(d, "IDC_1442")->setValue(1);
    Find<QSpinBox>(d, "IDC_1442")->stepBy(-1);
    EXPECT_EQ(LabelText(d, "IDC_1444"), "1");
    Click(d, "IDOK");
  });
  ASSERT_TRUE(command.EditParameters());
  script = command.GetScriptText();
  EXPECT_TRUE(Has(script, "/IMAGE_FILE=/lab/walk.png")) << script;
  EXPECT_EQ(command.GetValue("COLUMN_SPAN"), "1");
}

TEST_F(ReportCommandDialogsTest, ImageDialogRefusesOkWithoutACell) {
  kw::reports::ui::CEditBitmapReportItem dialog;
  dialog.result.column = 7;  // outside the list
  bool stayedOpen = false;
  // Visibility is read inside the callback, while the dialog is still running; once RunModal has
  // returned it would no longer tell whether OK was refused.
  kw::test::RunModal(dialog, [&] {
    Click(dialog, "IDOK");
    stayedOpen = dialog.isVisible();
  });
  EXPECT_TRUE(stayedOpen);
  ASSERT_FALSE(ui.boxes.empty());
  EXPECT_EQ(ui.boxes.back().text, "Choose a row and a column for the image.");
}

TEST_F(ReportCommandDialogsTest, AnnotationDialogChecksItsEntriesAndOffersEachEventOnce) {
  CDataTable table;
  // The dialog takes its events from the global table, so the global is pointed at a local one and
  // must be put back before that goes out of scope. The ASSERT in the callback leaves only the
  // lambda, so the restoring line at the end is still reached.
  CDataTable* saved = std::exchange(g_pDataTable, &table);
  // "rhs" is added from two files and "LTO" after it. The dialog merges the pair and shows the
  // name in capitals, so three signals make two entries, LTO first although it was added last.
  for (const char* file : {"/a.c3d", "/b.c3d"}) EXPECT_TRUE(table.AddSignal(new CRow(file, "rhs", "", SignalTypes::EVENT_LABEL, 0)));
  EXPECT_TRUE(table.AddSignal(new CRow("/a.c3d", "LTO", "", SignalTypes::EVENT_LABEL, 0)));

  kw::reports::ui::CEditAnnotationDlg dialog;
  dialog.colour = "Mauve";  // not a colour of the list: nothing chosen
  dialog.style = "vertical";
  dialog.event = "RHS";
  kw::test::RunModal(dialog, [&] {
    auto* events = Find<QComboBox>(dialog, "IDC_1030");
    ASSERT_EQ(events->count(), 2);
    EXPECT_EQ(events->itemText(0), "LTO");
    EXPECT_EQ(events->itemText(1), "RHS");
    // The short, lower-case "vertical" selects the full list entry. The size was not set by the
    // test and shows as "Normal".
    EXPECT_EQ(Find<QComboBox>(dialog, "IDC_1029")->currentText(), "Vertical Line");
    EXPECT_EQ(Find<QComboBox>(dialog, "IDC_1028")->currentText(), "Normal");
    // This OK is refused because no colour is chosen. The next one has a colour but an empty event
    // and is refused too, which accounts for the two boxes counted below.
    Click(dialog, "IDOK");
    EXPECT_TRUE(dialog.isVisible());
    auto* colours = Find<QComboBox>(dialog, "IDC_1031");
    colours->setCurrentIndex(colours->findText("Blue"));
    Find<QComboBox>(dialog, "IDC_1030")->setCurrentText("");
    Click(dialog, "IDOK");
    EXPECT_TRUE(dialog.isVisible());
    // The event box takes typed text that is not among its entries; "125" is returned as the
    // entry's text unchanged.
    Find<QComboBox>(dialog, "IDC_1030")->setCurrentText("125");
    Click(dialog, "IDC_1431");
    Click(dialog, "IDOK");
  });
  EXPECT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes.back().text, "Please fill in all the entries!");
  const GraphEventEntry entry = dialog.Entry();
  EXPECT_EQ(entry.text, "125");
  EXPECT_EQ(entry.scope, 1);
  EXPECT_EQ(entry.colour, kw::reports::graphs::AnnotationColorFromName("Blue"));
  EXPECT_EQ(entry.style, kw::reports::graphs::AnnotationStyleFromName("Vertical Line"));
  g_pDataTable = saved;
}

TEST_F(ReportCommandDialogsTest, AnnotationsEditorAddsEditsInPlaceAndDeletes) {
  auto entry = [](const char* text, const char* colour) {
    GraphEventEntry e;
    e.text = text;
    e.colour = kw::reports::graphs::AnnotationColorFromName(colour);
    e.style = kw::reports::graphs::AnnotationStyleFromName("Box");
    e.size = "Small";
    return e;
  };
  kw::reports::ui::CEditReport2DAnnotationsDlg editor;
  editor.annotations = {entry("RHS", "Red"), entry("LHS", "Green")};
  // Replaces the nested dialog, so no second modal has to be driven. It tells the calls apart by
  // the event it is handed: "LHS" means the selected row is being edited and only its colour
  // changes, while the other call is the addition and fills in every field. Returning true counts
  // as OK.
  editor.runAnnotationDialog = [](kw::reports::ui::CEditAnnotationDlg& d) {
    if (d.event == "LHS") {
      EXPECT_EQ(d.colour, "Green");
      d.colour = "Blue";
    } else {
      d.event = "LTO";
      d.colour = "Black";
      d.style = "Cross";
      d.size = "Large";
      d.scope = 1;
    }
    return true;
  };
  kw::test::RunModal(editor, [&] {
    auto* list = Find<QTreeWidget>(editor, "IDC_1426");
    Click(editor, "IDC_1424");  // nothing selected
    Click(editor, "IDC_1425");  // nothing selected: silent
    // From RHS and LHS, row 1 is edited to Blue, LTO is appended as row 2, and row 0 is deleted,
    // which leaves LHS and LTO.
    list->setCurrentItem(list->topLevelItem(1));
    Click(editor, "IDC_1424");
    EXPECT_EQ(list->topLevelItem(1)->text(1), "Blue");
    Click(editor, "IDC_1423");
    ASSERT_EQ(list->topLevelItemCount(), 3);
    // The scope of 1 set by the replacement dialog is shown in this column as "local".
    EXPECT_EQ(list->topLevelItem(2)->text(3), "local");
    list->setCurrentItem(list->topLevelItem(0));
    Click(editor, "IDC_1425");
    Click(editor, "IDOK");
  });
  // Edit and Delete were both pressed with nothing selected, but only Edit reports it, hence a
  // single box.
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "No annotation is selected!");
  ASSERT_EQ(editor.annotations.size(), 2u);
  EXPECT_EQ(editor.annotations[0].text, "LHS");  // edited in its place
  EXPECT_EQ(editor.annotations[0].colour, kw::reports::graphs::AnnotationColorFromName("Blue"));
  // The edit changed the colour alone, so the style the entry started with has to survive.
  EXPECT_EQ(editor.annotations[0].style, kw::reports::graphs::AnnotationStyleFromName("Box"));
  EXPECT_EQ(editor.annotations[1].text, "LTO");

  // The editor on a copy: Cancel leaves the list.
  std::vector<GraphEventEntry> kept = {entry("RHS", "Red")};
  // The row is really deleted in the dialog before Cancel, so the size of 1 afterwards shows that
  // the caller's list was not touched.
  DriveNextModal([](QDialog& d) {
    auto* list = Find<QTreeWidget>(d, "IDC_1426");
    list->setCurrentItem(list->topLevelItem(0));
    Click(d, "IDC_1425");
    Click(d, "IDCANCEL");
  });
  EXPECT_FALSE(kw::reports::ui::EditAnnotations(kept, nullptr));
  EXPECT_EQ(kept.size(), 1u);
}

TEST_F(ReportCommandDialogsTest, LineGraphDialogKeepsWhatItsListsCannotShow) {
  struct Case {
    const char* row;
    const char* xScale;
    const char* pageText;  // the page shown
    const char* rowAfter;
    const char* xScaleAfter;
  };
  const Case cases[] = {
      {"2", "GLOBAL MIN TO MAX", "3", "2", "Global Min to Max"},  // capitals: the list's own text
      {"6", "By Explicit Setting", "3", "6", "By Explicit Setting"},  // a row the list has not
      {"1", "Sideways", "3", "1", "Sideways"},                      // a scale the list has not
  };
  for (const Case& c : cases) {
    CCommandReportModifyLineGraph command;
    // "ANG_MAX*2" is an expression and not a number; it must reach the field and come back as the
    // same text.
    SetParameters(command, {{"PAGE_NUMBER", "3"}, {"ROW_NUMBER", c.row}, {"X_AXIS_SCALE", c.xScale},
                            {"GRAPH_TITLE", "Knee"}, {"Y_AXIS_MAX", "ANG_MAX*2"}});
    DriveNextModal([&](QDialog& d) {
      EXPECT_EQ(d.objectName(), "IDD_452");
      EXPECT_EQ(LabelText(d, "IDC_1052"), c.pageText);
      EXPECT_EQ(Find<QLineEdit>(d, "IDC_1071")->text(), "ANG_MAX*2");
      // The title and the check box are changed in each case, so that OK is known to have written
      // the parameters even where the row and the scale stay as they were.
      Find<QLineEdit>(d, "IDC_1065")->setText("Knee flexion");
      Find<QCheckBox>(d, "IDC_5162")->setChecked(true);
      Click(d, "IDOK");
    });
    ASSERT_TRUE(command.EditParameters()) << c.row;
    EXPECT_EQ(command.GetValue("ROW_NUMBER"), c.rowAfter);
    EXPECT_EQ(command.GetValue("X_AXIS_SCALE"), c.xScaleAfter);
    EXPECT_EQ(command.GetValue("GRAPH_TITLE"), "Knee flexion");
    EXPECT_EQ(command.GetValue("Y_AXIS_MAX"), "ANG_MAX*2");
    EXPECT_EQ(command.GetValue("Y_USE_SCIENTIFIC_NOTATION"), "TRUE");
  }

  // The page spin stops at 125; Cancel leaves the parameters.
  CCommandReportModifyLineGraph command;
  SetParameters(command, {{"PAGE_NUMBER", "124"}});
  DriveNextModal([](QDialog& d) {
    auto* spin = Find<QSpinBox>(d, "IDC_1100");
    // From 124, five steps would give 129; the spin stops at its maximum.
    spin->stepBy(5);
    EXPECT_EQ(d.findChild<QLabel*>("IDC_1052")->text(), "125");
    Click(d, "IDCANCEL");
  });
  EXPECT_FALSE(command.EditParameters());
  EXPECT_EQ(command.GetValue("PAGE_NUMBER"), "124");
}

TEST_F(ReportCommandDialogsTest, GraphEntitiesDialogListsTheGraphsSignalsAndSplitsTheChoice) {
  auto graph = std::make_unique<ReportGraph2D>();
  graph->kind = kModeReport;
  // The graph's row and column count from 0 while the command's count from 1: column 1 and row 0
  // here are COLUMN_NUMBER 2 and ROW_NUMBER 1 below.
  graph->page = 1;
  graph->column = 1;
  graph->row = 0;
  GraphTrace t;
  t.x.signalType = SignalTypes::FRAME_NUMBERS;
  t.x.signalName = "TIME";
  t.y.signalType = SignalTypes::TARGET;
  t.y.signalName = "R_HEEL";
  // The same trace is stored twice to show that a repeated signal is listed once: four axis
  // entries become two.
  graph->templates = {t, t};
  // The list takes ownership of the graph, and the fixture's destructor deletes it.
  objects.Add(std::move(graph));

  CCommandReportModifyGraphEntities command;
  SetParameters(command, {{"PAGE_NUMBER", "1"}, {"ROW_NUMBER", "6"}, {"COLUMN_NUMBER", "2"}});
  DriveNextModal([](QDialog& d) {
    EXPECT_EQ(d.objectName(), "IDD_461");
    auto* list = Find<QComboBox>(d, "IDC_1028");
    EXPECT_EQ(list->count(), 0);  // row 6 holds no graph
    auto* rows = Find<QComboBox>(d, "IDC_1113");
    rows->setCurrentIndex(0);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is emitted by
    // hand to make the dialog fill its signal list for the new row.
    emit rows->activated(0);
    ASSERT_EQ(list->count(), 2);  // X then Y, each once
    list->setCurrentIndex(0);
    Click(d, "IDC_5181");
    // The text is split at "::" into type, folder, name and component, so its second part,
    // PROCESSED, ends up in X_DATA_FOLDER_NEW.
    Find<QLineEdit>(d, "IDC_5183")->setText("FRAME_NUMBERS::PROCESSED::TIME::X");
    Click(d, "IDOK");
  });
  ASSERT_TRUE(command.EditParameters());
  EXPECT_EQ(command.GetValue("ROW_NUMBER"), "1");
  EXPECT_EQ(command.GetValue("X_DATA_NAME_OLD"), "TIME");
  // The trace was given no folder by the test; the old signal is reported under ORIGINAL.
  EXPECT_EQ(command.GetValue("X_DATA_FOLDER_OLD"), "ORIGINAL");
  EXPECT_EQ(command.GetValue("X_DATA_FOLDER_NEW"), "PROCESSED");

  // OK without a choice: the row the list cannot show stays.
  CCommandReportModifyGraphEntities kept;
  SetParameters(kept, {{"ROW_NUMBER", "6"}});
  DriveNextModal([](QDialog& d) { Click(d, "IDOK"); });
  ASSERT_TRUE(kept.EditParameters());
  EXPECT_EQ(kept.GetValue("ROW_NUMBER"), "6");
}

// Opened for a command, each dialog's Help opens that command's reference page; with no command
// being edited there is no Help button.
TEST_F(ReportCommandDialogsTest, HelpOpensTheReferencePageOfTheCommandEdited) {
  std::vector<std::string> opened;
  // The handler captures a local vector by reference, so the previous one is kept and put back at
  // the end of the test; otherwise a later Help click would write to a vector that no longer
  // exists.
  const kw::pipeline::CommandHelp previous =
      kw::pipeline::SetCommandHelp([&](const std::string& name) { opened.push_back(name); });
  CCommandReportMakeBalloonText balloon;
  CCommandReportAddBitmap image;
  CCommandReportModifyLineGraph lineGraph;
  CCommandReportModifyGraphEntities entities;
  for (CCommandBase* command : std::initializer_list<CCommandBase*>{&balloon, &image, &lineGraph, &entities}) {
    DriveNextModal([](QDialog& d) {
      EXPECT_EQ(d.findChild<QPushButton*>("Help"), nullptr);
      Click(d, "IDCANCEL");
    });
    command->EditParameters();
    {
      // The command counts as the one being edited only while this object lives, so the dialog has
      // to be opened inside the block. The first opening, outside it, finds no Help button.
      const kw::pipeline::EditingCommandScope editing(*command);
      DriveNextModal([](QDialog& d) {
        Click(d, "Help");
        Click(d, "IDCANCEL");
      });
      command->EditParameters();
    }
  }
  // Four names in the order of the loop: each command's page was opened exactly once, by the
  // second of its two dialogs.
  EXPECT_EQ(opened, (std::vector<std::string>{"Make_Text_Annotation", "Make_Image_Item", "Modify_Line_Graph",
                                              "Modify_Report_Graph_Entities"}));
  kw::pipeline::SetCommandHelp(previous);
}

}  // namespace

// The report view offscreen: clicks select, a drag pans the selected graph, a drag with nothing
// selected hands a page picture to the drag, arrow keys move the data cursor, tooltips, the
// right-button menu by mode, and its copies, exports and messages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "../graphs/graph_fixture.h"
#include "controls/save_file_prompt.h"
#include "core/scratch_folder.h"
#include "core/text_catalogue.h"
#include "platform/scripted_user_interface.h"
#include "reports/graphs/report_graph.h"
#include "reports/ui/report_options_dialogs.h"
#include "reports/items/graph_request.h"
#include "reports/ui/graph_dialog.h"
#include "reports/ui/report_view.h"
#include "pipeline/scripted_interaction.h"
#include "support/shell_test_support.h"
#include "reports/ui/search_replace_dialog.h"

using kw::reports::PagePoint;
using kw::reports::ui::CView2d;

namespace {

class ReportViewInteractionTest : public GraphTest {
 protected:
  ReportViewInteractionTest() {
    g_pObjList = objects.get();
    File("/t/a.c3d", 100, 100.0f, 10, {"WALK"});
    Time("/t/a.c3d", 100, 100.0f);
    Row("/t/a.c3d", "KNEE", SignalTypes::TARGET, 1, Ramp(100, 0.0f, 1.0f), 100.0f);
    for (int32_t column : {0, 1}) {
      auto item = std::make_unique<ReportGraph2D>();
      item->page = 1;
      item->column = column;
      std::string x = "TIME";
      std::string y = "KNEE";
      item->AddTrace("/t/a.c3d", x, SignalTypes::FRAME_NUMBERS, 0, "", 0, "/t/a.c3d", y, SignalTypes::TARGET, 0, "",
                     0, 1, 100, true);
      graphs.push_back(item.get());
      objects->Add(std::move(item));
    }
    view = std::make_unique<CView2d>();
    view->resize(900, 700);
    view->show();
    previousCatalogue = std::exchange(g_pTextCatalogue, &catalogue);
    model().currentPage = 1;
    model().autoRange = false;
    model().pageItemCounts = {0, 2};
    model().PrepareLayoutAtZoom(model().zoomPercent);
  }
  ~ReportViewInteractionTest() override {
    view.reset();
    g_pTextCatalogue = previousCatalogue;
  }

  kw::reports::CInteractiveGraphView& model() { return view->Model(); }

  // The viewport position of a page point (the view's mapping is linear).
  QPoint PositionOf(PagePoint p) {
    const PagePoint origin = view->LogicalPoint({0, 0});
    const PagePoint far = view->LogicalPoint({500, 500});
    const double sx = (far.x - origin.x) / 500.0;
    const double sy = (far.y - origin.y) / 500.0;
    return {static_cast<int>(std::lround((p.x - origin.x) / sx)), static_cast<int>(std::lround((p.y - origin.y) / sy))};
  }
  QPoint CentreOf(const Graph2D& graph) {
    const CRect r = model().GetItemRect(graph, 2);
    return PositionOf({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }

  CTextCatalogue catalogue;
  CTextCatalogue* previousCatalogue = nullptr;
  std::vector<ReportGraph2D*> graphs;
  std::unique_ptr<CView2d> view;
  kw::platform::ScriptedUserInterface ui;
};

TEST_F(ReportViewInteractionTest, ClickDragAndPageDrag) {
  QWidget* port = view->viewport();
  QTest::mouseClick(port, Qt::LeftButton, {}, CentreOf(*graphs[0]));
  ASSERT_EQ(model().selection.size(), 1u);
  EXPECT_EQ(model().selection[0], graphs[0]);
  QTest::mouseClick(port, Qt::LeftButton, Qt::ControlModifier, CentreOf(*graphs[1]));
  EXPECT_EQ(model().selection.size(), 2u);

  // A sideways drag pans the selected graphs by 5 % of their visible range.
  model().selection = {graphs[0]};
  graphs[0]->SetXAxisScale(2, 1.0f, 0.0f);
  graphs[0]->xLimitsAccepted = true;
  graphs[0]->SetXAxisScale(4, 0.8f, 0.2f);
  const QPoint start = CentreOf(*graphs[0]);
  QTest::mousePress(port, Qt::LeftButton, {}, start);
  QTest::mouseMove(port, start + QPoint(6, 0));
  QTest::mouseRelease(port, Qt::LeftButton, {}, start + QPoint(6, 0));
  EXPECT_NEAR(graphs[0]->xMax, 0.83f, 1e-5f);
  EXPECT_NEAR(graphs[0]->xMin, 0.23f, 1e-5f);
  EXPECT_EQ(model().selection.size(), 1u);

  // With nothing selected a drag carries a picture of the page.
  model().selection.clear();
  QImage dragged;
  view->DropTarget().runDrag = [&dragged](QMimeData* data) {
    dragged = qvariant_cast<QImage>(data->imageData());
    delete data;
    return Qt::CopyAction;
  };
  QTest::mousePress(port, Qt::LeftButton, {}, start);
  QTest::mouseMove(port, start + QPoint(1, 1));
  QTest::mouseRelease(port, Qt::LeftButton, {}, start + QPoint(1, 1));
  EXPECT_FALSE(dragged.isNull());
  EXPECT_EQ(view->DropTarget().lastDropEffect, static_cast<int>(Qt::CopyAction));
}

TEST_F(ReportViewInteractionTest, CursorKeysAndTooltips) {
  model().selection = {graphs[0]};
  float x = 0.0f;
  float y = 0.0f;
  const PagePoint p = graphs[0]->GetCurvePoint(0, 40, x, y);
  const QPoint at = PositionOf(p);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::AltModifier, at);
  ASSERT_TRUE(model().cursorOn);
  const int32_t sample = model().cursorSample;
  QTest::keyClick(view.get(), Qt::Key_Right);
  EXPECT_EQ(model().cursorSample, sample + 1);
  QTest::keyClick(view.get(), Qt::Key_Left);
  QTest::keyClick(view.get(), Qt::Key_Left);
  EXPECT_EQ(model().cursorSample, sample - 1);

  EXPECT_TRUE(view->TooltipAt(at).startsWith("a.c3d\nKNEE\nFrame "));
  EXPECT_TRUE(view->TooltipAt({-5, -5}).isEmpty());
}

TEST_F(ReportViewInteractionTest, MenuByMode) {
  struct Case {
    int32_t mode;
    bool menu;
    bool reportOptions;
    bool removeGraphs;
  } cases[] = {{kModeReport, true, true, false}, {kModeEventProcessing, true, false, true}, {kModeQuorvin, false, false, false},
               {kModeModelBuilder, true, false, false}};
  for (const Case& c : cases) {
    g_ApplicationMode = c.mode;
    std::unique_ptr<QMenu> menu = view->BuildContextMenu();
    ASSERT_EQ(menu != nullptr, c.menu) << c.mode;
    if (!menu) continue;
    EXPECT_EQ(menu->findChild<QAction*>("32804") != nullptr, c.reportOptions) << c.mode;
    EXPECT_EQ(menu->findChild<QAction*>("32791") != nullptr, c.removeGraphs) << c.mode;
    EXPECT_EQ(menu->findChild<QAction*>("32808") != nullptr, c.removeGraphs) << c.mode;
  }
  g_ApplicationMode = kModeReport;
  model().xAxisControl = true;
  model().selection.clear();
  std::unique_ptr<QMenu> menu = view->BuildContextMenu();
  QAction* xControl = menu->findChild<QAction*>("32788");
  ASSERT_NE(xControl, nullptr);
  EXPECT_EQ(xControl->text(), "&X-Axis Contol");
  EXPECT_TRUE(xControl->isChecked());
  EXPECT_FALSE(xControl->isEnabled());
  EXPECT_TRUE(menu->findChild<QAction*>("32787")->isEnabled());
  for (const char* id : {"32783", "33066", "33062", "32962", "33064", "33059", "33068"})
    EXPECT_FALSE(menu->findChild<QAction*>(id)->isEnabled()) << id;
  EXPECT_TRUE(menu->findChild<QAction*>("32784")->isEnabled());

  view->RunMenuCommand(32787);
  EXPECT_FALSE(model().xAxisControl);
  view->RunMenuCommand(32792);
  EXPECT_TRUE(model().autoRange);
  view->RunMenuCommand(32789);
  EXPECT_EQ(model().selection.size(), 2u);
  view->RunMenuCommand(32782);  // Format Graph: the modeless dialog on the selection
  ASSERT_NE(view->FormatDialog(), nullptr);
  EXPECT_TRUE(view->FormatDialog()->isVisible());
  EXPECT_TRUE(ui.boxes.empty());
}

// The Add / Modify Graph dialog opens on the graph double-clicked (modifying its template) and
// from the menu's "Add / Modify Graph..." (adding a graph where no graph is under the pointer); the
// program's dialog is the graph dialog itself.
TEST_F(ReportViewInteractionTest, TheGraphDialogOpensFromADoubleClickAndTheMenu) {
  using kw::reports::items::GraphDialogValues;
  g_ApplicationMode = kModeReport;
  GraphTrace knee;
  knee.x.signalName = "TIME";
  knee.x.signalType = SignalTypes::FRAME_NUMBERS;
  knee.y.signalName = "KNEE";
  knee.y.signalType = SignalTypes::TARGET;
  knee.drawOrder = 0;
  graphs[0]->templates = {knee};
  view->RecomputeLayout();
  view->RenderPage();
  kw::pipeline::ScriptedCommandDialog<GraphDialogValues> dialog;
  const auto done = [](const std::string& title, int32_t column) {
    return [title, column](GraphDialogValues& values) {
      values.request.title = title;
      values.request.column = column;
      values.request.xType = "FRAME_NUMBERS";
      values.request.xName = "TIME";
      values.request.yType = "TARGET";
      values.request.yName = "KNEE";
      std::string refusal;
      std::vector<std::string> warnings;
      ASSERT_TRUE(values.request.BuildTemplate(values.result, refusal, warnings)) << refusal;
    };
  };
  dialog.Accept(done("Knee", 1));
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, CentreOf(*graphs[0]));
  ASSERT_EQ(dialog.shown.size(), 1u);
  EXPECT_TRUE(dialog.shown[0].modify);
  EXPECT_EQ(dialog.shown[0].request.yName, "KNEE");
  EXPECT_EQ(dialog.shown[0].request.yType, "TARGET");
  EXPECT_EQ(dialog.shown[0].request.column, 1);
  EXPECT_EQ(graphs[0]->title, "Knee");
  EXPECT_EQ(graphs[0]->templates.size(), 1u);
  EXPECT_FALSE(graphs[0]->traces.empty());

  // The menu away from the graphs adds one.
  dialog.Accept(done("Second knee", 3));
  std::unique_ptr<QMenu> menu = view->BuildContextMenu();
  ASSERT_NE(menu->findChild<QAction*>("33310"), nullptr);
  view->RunMenuCommand(33310);
  ASSERT_EQ(dialog.shown.size(), 2u);
  EXPECT_FALSE(dialog.shown[1].modify);
  ASSERT_EQ(objects->GetSize(), 4);  // the trial, the two graphs and the new one
  auto* added = dynamic_cast<ReportGraph2D*>(objects->GetAt(3));
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->column, 2);
  EXPECT_EQ(added->title, "Second knee");

  // In the program the dialog shown is the graph dialog, whose Cancel changes nothing.
  kw::pipeline::ScopedCommandDialog<GraphDialogValues> real(
      [](GraphDialogValues& values) { return kw::reports::ui::EditGraphDialog(values, nullptr); });
  QString shown;
  OnNextModal([&shown](QWidget* modal) {
    shown = modal->objectName();
    modal->close();
  });
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, CentreOf(*graphs[0]));
  EXPECT_EQ(shown, "IDD_224");
  EXPECT_EQ(graphs[0]->title, "Knee");
}

TEST_F(ReportViewInteractionTest, CopiesAndExportsFromTheMenu) {
  model().selection = {graphs[1]};
  graphs[1]->title = "Knee <&>";
  view->RunMenuCommand(33068);
  const QString svg = QGuiApplication::clipboard()->text();
  EXPECT_TRUE(svg.startsWith("<?xml"));
  EXPECT_TRUE(svg.contains("Knee &lt;&amp;&gt;"));

  ScratchFolder scratch;
  QString chosen = QString::fromStdString(scratch.File("page.svg"));
  const CView2d::SaveFileChooser previous =
      CView2d::SetSaveFileChooser(
          [&chosen](const QString&, const QString&, const QString&, const CView2d::Writes&) { return chosen; });
  view->RunMenuCommand(32981);
  EXPECT_TRUE(std::ifstream(chosen.toStdString()).good());
  EXPECT_TRUE(ui.boxes.empty());
  chosen = QString::fromStdString(scratch.File("absent/page.svg"));
  view->RunMenuCommand(32980);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_NE(ui.boxes[0].text.find("scalable vector graphic"), std::string::npos);
  chosen.clear();  // cancelled: nothing written, nothing said
  view->RunMenuCommand(32962);
  EXPECT_EQ(ui.boxes.size(), 1u);
  CView2d::SetSaveFileChooser(previous);
}

// Selected graphs exported as SVG from the menu, through the program's own save dialog: the
// question before a file is replaced names the numbered graphs the export writes too, No leaves
// every one as it was, Yes replaces them all.
TEST_F(ReportViewInteractionTest, TheSelectionSvgQuestionNamesTheNumberedGraphsItReplaces) {
  g_ApplicationMode = kModeReport;
  ScratchFolder scratch;
  const std::string chosen = scratch.File("graph.svg"), numbered = scratch.File("graph1.svg");
  const struct {
    bool chosenThere;
    int answer;
    std::string asked;
  } cases[] = {
      {false, kw::platform::IDNO, numbered + " already exists.\nDo you want to replace it?"},
      {true, kw::platform::IDNO, chosen + " and " + numbered + " already exist.\nDo you want to replace them?"},
      {true, kw::platform::IDYES, chosen + " and " + numbered + " already exist.\nDo you want to replace them?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked + (c.answer == kw::platform::IDYES ? " Yes" : " No"));
    std::filesystem::remove(chosen);
    if (c.chosenThere) std::ofstream(chosen, std::ios::binary) << "their page";
    std::ofstream(numbered, std::ios::binary) << "their graph";
    model().selectionStale = false;  // the page as drawn on screen
    view->RunMenuCommand(32789);     // Select All: both graphs, in page order
    ASSERT_EQ(model().selection.size(), 2u);
    ui.boxes.clear();
    ui.boxAnswers = {c.answer};
    QString shown;
    OnNextModal([&chosen, &shown](QWidget* modal) {
      shown = modal->objectName();
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (dialog == nullptr) return;
      dialog->selectFile(QString::fromStdString(chosen));
      QMetaObject::invokeMethod(dialog, "accept");
    });
    view->RunMenuCommand(32962);
    EXPECT_EQ(shown, kw::controls::SaveDialogObjectName(kw::controls::SaveDialog::reportExport));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, c.asked);
    std::ifstream page(chosen, std::ios::binary), graph(numbered, std::ios::binary);
    const std::string pageText(std::istreambuf_iterator<char>(page), {}), graphText(std::istreambuf_iterator<char>(graph), {});
    if (c.answer == kw::platform::IDYES) {
      EXPECT_EQ(pageText.rfind("<?xml", 0), 0u);
      EXPECT_EQ(graphText.rfind("<?xml", 0), 0u);
    } else {
      EXPECT_EQ(pageText, c.chosenThere ? "their page" : "");
      EXPECT_EQ(graphText, "their graph");
    }
  }
}

// A symbolic link where a numbered graph of the selection goes: the export would refuse it (the
// graph is written in its own place, beside the chosen file), so the question does not offer to
// replace the file it names; the refusal is said first, and nothing is written. A link at the chosen
// name itself is followed, as the question says.
TEST_F(ReportViewInteractionTest, ALinkWhereANumberedGraphGoesIsRefusedBeforeTheQuestion) {
  g_ApplicationMode = kModeReport;
  ScratchFolder scratch;
  const std::string folder = scratch.File("linked");
  std::filesystem::create_directories(folder + "/elsewhere");
  const std::string chosen = folder + "/graph.svg", numbered = folder + "/graph1.svg";
  const std::string theirs = folder + "/elsewhere/theirs.svg";
  const struct {
    std::string linked;  // the name made a link to theirs
    std::string says;    // in the one box shown
    bool asked;          // a question (else a refusal)
  } cases[] = {
      {numbered,
       "Error! Unable to write " + numbered + ": it is a symbolic link to " + theirs + ", and a file written beside " +
           chosen + " is written in its own place, never through a link",
       false},
      {chosen, chosen + " is a symbolic link: the file replaced is " + theirs + ".", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.linked);
    std::filesystem::remove(chosen);
    std::filesystem::remove(numbered);
    std::ofstream(theirs, std::ios::binary) << "their graph";
    std::filesystem::create_symlink(theirs, c.linked);
    model().selectionStale = false;
    view->RunMenuCommand(32789);  // Select All: both graphs
    ASSERT_EQ(model().selection.size(), 2u);
    ui.boxes.clear();
    ui.boxAnswers = {kw::platform::IDNO};
    OnNextModal([&chosen](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (dialog == nullptr) return;
      dialog->selectFile(QString::fromStdString(chosen));
      QMetaObject::invokeMethod(dialog, "accept");
    });
    view->RunMenuCommand(32962);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_NE(ui.boxes[0].text.find(c.says), std::string::npos) << ui.boxes[0].text;
    EXPECT_EQ(ui.boxes[0].text.find("Do you want to replace") != std::string::npos, c.asked) << ui.boxes[0].text;
    std::ifstream in(theirs, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "their graph");
    EXPECT_TRUE(std::filesystem::is_symlink(c.linked));
  }
}

// One graph exported from the menu where an earlier export of two left graph1.svg: the warning
// names it as a file of another export, and it is left as it was.
TEST_F(ReportViewInteractionTest, TheSelectionSvgExportNamesAnOldNumberedGraphItLeaves) {
  g_ApplicationMode = kModeReport;
  ScratchFolder scratch;
  const std::string chosen = scratch.File("graph.svg"), numbered = scratch.File("graph1.svg");
  std::ofstream(numbered, std::ios::binary) << "earlier";
  model().selection = {graphs[1]};
  const CView2d::SaveFileChooser previous = CView2d::SetSaveFileChooser(
      [&chosen](const QString&, const QString&, const QString&, const CView2d::Writes&) {
        return QString::fromStdString(chosen);
      });
  ui.boxes.clear();
  view->RunMenuCommand(32962);
  CView2d::SetSaveFileChooser(previous);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Warning! " + numbered + " is of an earlier export, not of this one, which wrote " + chosen +
                                  "; it was left as it is.");
  std::ifstream page(chosen, std::ios::binary), graph(numbered, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(page), {}).rfind("<?xml", 0), 0u);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(graph), {}), "earlier");
}

// An export of the page that names a trial the workspace has open leaves the trial as it was and
// tells the user why.
TEST_F(ReportViewInteractionTest, AnExportNamingAnOpenTrialKeepsIt) {
  ScratchFolder scratch;
  const std::string trial = scratch.File("open.c3d");
  const std::string bytes(512, 'k');
  std::ofstream(trial, std::ios::binary) << bytes;
  Add(trial);
  const CView2d::SaveFileChooser previous = CView2d::SetSaveFileChooser(
      [&trial](const QString&, const QString&, const QString&, const CView2d::Writes&) {
        return QString::fromStdString(trial);
      });
  // The page's exports: the image too, whose format the name's extension (here none) would give,
  // is refused for the trial, not blamed on the disk.
  const struct {
    int id;
    const char* menu;
  } exports[] = {{32793, "page as image"}, {33236, "page as PDF"}, {32980, "page as SVG"}, {32981, "page as thin SVG"}};
  for (const auto& e : exports) {
    SCOPED_TRACE(e.menu);
    ui.boxes.clear();
    view->RunMenuCommand(e.id);
    std::ifstream in(trial, std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == bytes) << "the trial was replaced";
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_NE(ui.boxes[0].text.find("would replace the trial " + trial + ", which the workspace has open"),
              std::string::npos)
        << ui.boxes[0].text;
    EXPECT_EQ(ui.boxes[0].text.find("Windows Explorer"), std::string::npos) << ui.boxes[0].text;
  }
  CView2d::SetSaveFileChooser(previous);
}

TEST_F(ReportViewInteractionTest, SearchReplaceDialog) {
  graphs[0]->page = 2;
  graphs[0]->templates.resize(1);
  graphs[0]->templates[0].filesToGraph = "WALK";
  kw::reports::ui::CReportItemSearchReplaceDialog dialog(0);
  auto* oldTag = dialog.findChild<QComboBox*>("IDC_1301");
  auto* newTag = dialog.findChild<QComboBox*>("IDC_1032");
  ASSERT_NE(oldTag, nullptr);
  ASSERT_NE(newTag, nullptr);
  EXPECT_GE(oldTag->findText("WALK"), 0);
  dialog.OnAddTagPair();  // nothing chosen
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "You must select an old file tag and a new file tag!");
  dialog.OnRemoveItem();
  EXPECT_EQ(ui.boxes.back().text, "Nothing selected!  Select the item you want to remove from the search replace list.");
  oldTag->setEditText("WALK");
  newTag->setEditText("RUN");
  dialog.OnAddTagPair();
  EXPECT_EQ(dialog.findChild<QListWidget*>("IDC_1298")->count(), 1);
  dialog.OnReplace();
  EXPECT_EQ(ui.boxes.back().text, "Search and Replace completed");
  EXPECT_EQ(graphs[0]->templates[0].filesToGraph, "RUN");
}

}  // namespace

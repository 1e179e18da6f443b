// The report view in the program: the main frame's 2D view, the page bar, report templates saved,
// opened and appended from the File menu and by Append_Report_Template, and File > Print.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QImage>
#include <QPrinter>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>

#include "app/document_adapter.h"
#include "app/dialog_bars.h"
#include "app/kestrova_application.h"
#include "app/main_frame.h"
#include "app/main_menu.h"
#include "app/mode_tab_bar.h"
#include "core/text_catalogue.h"
#include "dialog_fit.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/pipeline.h"
#include "reports/balloon_item.h"
#include "reports/graphs/report_graph.h"
#include "reports/image_item.h"
#include "reports/page_view.h"
#include "reports/ui/report_options_dialogs.h"
#include "reports/ui/report_printer.h"
#include "reports/ui/report_view.h"
#include "program_session_fixture.h"
#include "support/mode_tabs.h"
#include "support/shell_test_support.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"

using kw::app::CKestrovaApp;
using kw::app::ProgramSession;
namespace fs = std::filesystem;

namespace {

class TemplateDialogs : public IDocumentDialogs {
 public:
  std::optional<std::string> templatePath;
  std::optional<std::string> ChooseReportTemplate(bool, const std::string&) override { return templatePath; }
  std::optional<std::string> savePath;
  std::optional<std::string> ChooseSavePath(const std::string&) override { return savePath; }
  std::vector<std::string> openPaths;
  std::vector<std::string> ChooseMotionFiles(const std::string&, int32_t, const std::string&) override {
    return openPaths;
  }
};


class ReportProgramTest : public ShellTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app.InitInstance({"kestrova", "-nologo"}, ProgramSessionOptions(*session, dialogs, settings.folder.path())));
    frame = app.MainFrame();
    ASSERT_NE(frame, nullptr);
    view = qobject_cast<kw::reports::ui::CView2d*>(frame->View2d());
    ASSERT_NE(view, nullptr);
  }
  void TearDown() override {
    kw::reports::ui::SetPrinterFactory(nullptr);
    app.ExitInstance();
  }

  // A balloon and an image on a page of the report.
  void AddPageItems(int32_t page, const std::string& text) {
    auto balloon = std::make_unique<CBalloonReportItem>();
    balloon->page = page;
    balloon->annotationName = text;
    balloon->balloonText = text;
    g_pObjList->Add(std::move(balloon));
    auto image = std::make_unique<CBitmapReportItem>();
    image->page = page;
    image->imageFile = picture;
    image->LoadImageFromFile();
    g_pObjList->Add(std::move(image));
  }
  template <class T>
  std::vector<T*> Items() const {
    std::vector<T*> items;
    for (int32_t i = 0; i < g_pObjList->GetSize(); ++i) {
      if (auto* item = dynamic_cast<T*>(g_pObjList->GetAt(i))) items.push_back(item);
    }
    return items;
  }

  void PrintFromAnotherTab(bool withEditReport);

  TemplateDialogs dialogs;
  std::unique_ptr<ProgramSession> session = std::make_unique<ProgramSession>();
  CKestrovaApp app;
  CMainFrame* frame = nullptr;
  kw::reports::ui::CView2d* view = nullptr;
  std::string picture;
};

TEST_F(ReportProgramTest, TheFramesViewIsTheReportViewAndFollowsTheMode) {
  EXPECT_EQ(g_pReportView, &view->Model());
  EXPECT_EQ(g_pReport, &view->Model());
  frame->SwitchToMode(kModeReport, false);
  EXPECT_EQ(g_ApplicationMode, kModeReport);
  EXPECT_EQ(view->Model().pageWidth, 15120);
  EXPECT_EQ(view->Model().pageMargins.left, 360);
  EXPECT_EQ(session->Adapter().ReportPageEntries(), static_cast<int>(view->Model().pageItemCounts.size()));
  // The page bar shows pages on the view.
  frame->PageBar()->pageNumber = 1;
  frame->PageBar()->ApplyPage();
  EXPECT_EQ(view->Model().currentPage, 1);
}

// The Report Viewer shows its page whichever tab the user comes from and however the mode is
// entered: its tab, F4 or the tool bar's Edit Report button (which shows the Edit Report window
// and gives the page the whole width; pressed again, the 3D view comes back beside the page). The
// first time, the whole page is in view.
TEST_F(ReportProgramTest, TheReportViewerShowsItsPageAfterEveryOtherTab) {
  frame->resize(1280, 1024);
  frame->show();
  frame->SwitchToMode(kModeEventProcessing, false);
  AddPageItems(1, "Page");
  view->Model().RecalcPageLayout();
  g_pDocument->UpdateModelessDialogs();
  QTabBar& tabs = *frame->ModeTabBar()->Tabs();
  const auto click = [&](const QString& label) { return kw::test::ClickTab(tabs, label); };
  const int client = frame->MainSplitter()->parentWidget()->width();
  const auto pageShown = [&] {
    QApplication::processEvents();
    return frame->CurrentMode() == kModeReport && view->isVisible() && view->width() >= client / 3;
  };
  const auto wholePage = [&] {
    return view->horizontalScrollBar()->maximum() == 0 && view->verticalScrollBar()->maximum() == 0;
  };
  ASSERT_TRUE(click("Report Viewer"));
  ASSERT_TRUE(pageShown());
  EXPECT_TRUE(wholePage()) << "zoom " << view->Model().zoomPercent;
  EXPECT_GE(view->Model().zoomPercent, 30);
  EXPECT_EQ(frame->PageBar()->GetZoomPercent(), view->Model().zoomPercent);

  const std::vector<std::pair<QString, int>> before = {
      {"PCA", kModePca},        {"Simulation", kModeSimulation}, {"Old KINARM", kModeKinarm},
      {"Models", kModeModelBuilder}, {"Workspace", kModeWorkspace}, {"Signals and Events", kModeEventProcessing}};
  enum Way { kTab, kKey, kButton };
  for (const Way way : {kTab, kKey, kButton}) {
    for (const auto& [label, mode] : before) {
      SCOPED_TRACE(label.toStdString() + " then " + (way == kTab ? "the tab" : way == kKey ? "F4" : "Edit Report"));
      ASSERT_TRUE(click(label));
      ASSERT_EQ(frame->CurrentMode(), mode);
      // The 3D view of the mode is there again, whatever the report left.
      if (mode != kModeWorkspace) EXPECT_GT(frame->AnimationSplitter()->width(), 0);
      if (way == kTab) ASSERT_TRUE(click("Report Viewer"));
      if (way == kKey) EXPECT_TRUE(frame->TranslateAccelerator(Qt::Key_F4, Qt::NoModifier));
      if (way == kButton) frame->Action(kw::app::ID_SWITCH_REPORT)->trigger();
      EXPECT_TRUE(pageShown()) << "the page is " << view->width() << " of " << client << " pixels wide";
      if (way == kButton) {
        // The Edit Report window, docked beside the page, lists its items; pressed again in the
        // mode, the button puts the 3D view back in its place, or the window again.
        const bool full = frame->MainSplitter()->sizes().front() == 0;
        EXPECT_EQ(frame->EditReportDock()->isVisible(), full);
        if (full) {
          auto* items = frame->EditReportDock()->findChild<QTreeWidget*>("ReportItems");
          ASSERT_NE(items, nullptr);
          EXPECT_TRUE(items->isVisible());
          EXPECT_EQ(items->topLevelItemCount(), 2);
        }
        frame->Action(kw::app::ID_SWITCH_REPORT)->trigger();
        EXPECT_TRUE(pageShown());
        EXPECT_NE(frame->MainSplitter()->sizes().front() == 0, full);
        EXPECT_EQ(frame->EditReportDock()->isVisible(), !full);
      }
    }
  }
}

// What the user sees of the report: the mode, the page shown, the 3D view or the Edit Report window
// beside the page, and whether the page is fitted to the view.
struct ReportLayout {
  int mode = 0;
  int page = 0;
  bool animation = false;
  bool editReport = false;
  bool fitted = false;
  bool operator==(const ReportLayout&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ReportLayout& l) {
  return out << "mode " << l.mode << " page " << l.page << (l.animation ? " with the 3D view" : "")
             << (l.editReport ? " with Edit Report" : "") << (l.fitted ? " fitted" : " not fitted");
}

// Printing from another tab, and the document's own switch to the report (the calibration pages'
// way in), leave the report as the user left it: its page, the 3D view or the Edit Report window
// beside it as the frame lays them out from the tab, and the page still fitted, so that a wider
// window shows the whole page across it, with no grey band beside it.
void ReportProgramTest::PrintFromAnotherTab(bool withEditReport) {
  frame->resize(1000, 1024);
  frame->show();
  AddPageItems(1, "First");
  AddPageItems(2, "Second");
  view->Model().RecalcPageLayout();
  g_pDocument->UpdateModelessDialogs();
  QDockWidget& dock = *frame->EditReportDock();
  const auto layout = [&] {
    QApplication::processEvents();
    return ReportLayout{frame->CurrentMode(), view->Model().currentPage,
                        frame->AnimationSplitter()->isVisible() && frame->MainSplitter()->sizes().front() > 0,
                        dock.isVisible() && frame->EditReportWindow()->isVisible(),
                        view->FitsPage() && view->Model().zoomPercent == view->FittingZoom()};
  };
  frame->SwitchToMode(kModeReport, false);
  if (withEditReport) frame->Action(kw::app::ID_SWITCH_REPORT)->trigger();
  frame->ShowReportPage(2);
  const ReportLayout left = layout();
  ASSERT_EQ(left, (ReportLayout{kModeReport, 2, !withEditReport, withEditReport, true}));
  for (const bool printing : {true, false}) {
    SCOPED_TRACE(printing ? "File > Print from the Workspace tab" : "the document's switch to the report");
    frame->SwitchToMode(kModeWorkspace, false);
    if (printing) {
      // With no trial and no saved workspace the report is printed to the working folder: the
      // test's own, not the folder the tests were started in.
      const fs::path started = fs::current_path();
      fs::current_path(settings.folder.path());
      kw::reports::ui::SetSetupPrintsToFile(true);
      g_pReportView->showPrintDialog = false;
      EXPECT_TRUE(frame->Router().Dispatch(kw::app::kCmdFilePrint));
      kw::reports::ui::SetSetupPrintsToFile(false);
      fs::current_path(started);
      EXPECT_TRUE(fs::exists(fs::path(settings.folder.path()) / "report.pdf"));
      EXPECT_EQ(frame->CurrentMode(), kModeWorkspace);
    } else {
      g_pDocument->SwitchToMode(kModeReport, false);
      EXPECT_EQ(layout(), left);
      g_pDocument->SwitchToMode(kModeWorkspace, false);
    }
    frame->SwitchToMode(kModeReport, false);
    EXPECT_EQ(layout(), left);
  }
  // A wider window: the page is fitted to it again and reaches across the view (or down it).
  frame->resize(1280, 1024);
  EXPECT_TRUE(layout().fitted) << "zoom " << view->Model().zoomPercent << ", fitting " << view->FittingZoom();
  EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(view->verticalScrollBar()->maximum(), 0);
  const QImage shown = view->viewport()->grab().toImage();
  const QColor grey(192, 192, 192);
  int right = 0;
  int bottom = 0;
  for (int x = 0; x < shown.width(); ++x)
    if (shown.pixelColor(x, 20) != grey) right = x + 1;
  for (int y = 0; y < shown.height(); ++y)
    if (shown.pixelColor(20, y) != grey) bottom = y + 1;
  EXPECT_GE(std::max(right * 100 / shown.width(), bottom * 100 / shown.height()), 97)
      << "the page is " << right << " x " << bottom << " of the view's " << shown.width() << " x " << shown.height();
}

TEST_F(ReportProgramTest, PrintingFromAnotherTabLeavesThePageBesideThe3dView) { PrintFromAnotherTab(false); }
TEST_F(ReportProgramTest, PrintingFromAnotherTabLeavesThePageWithEditReport) { PrintFromAnotherTab(true); }

// Every dialog of the report view's menu in the Report Viewer and in Signals and Events, and those
// their buttons open, fits a 1280 x 1024 screen: the dialog and its buttons within it.
TEST_F(ReportProgramTest, EveryDialogOfTheReportAndGraphMenusFitsTheScreen) {
  frame->resize(1280, 1024);
  frame->show();
  frame->SwitchToMode(kModeReport, false);
  auto graph = std::make_unique<ReportGraph2D>();
  graph->page = 1;
  g_pObjList->Add(std::move(graph));
  AddPageItems(1, "Page");
  view->Model().RecalcPageLayout();
  dialog_fit::Explorer explorer;
  explorer.openers = {{"Add / Modify Graph", {"Annotations...", "Create/View/Modify Link_Model_Based"}},
                      {"Annotations Editor", {"Add"}},
                      {"Report Options", {"Page &Number Format"}},
                      {"Graph Format", {"Modify Legend"}}};
  for (const int mode : {kModeReport, kModeEventProcessing}) {
    frame->SwitchToMode(mode, false);
    std::unique_ptr<QMenu> menu = view->BuildContextMenu();
    ASSERT_NE(menu, nullptr);
    for (QAction* action : dialog_fit::Commands(*menu)) {
      SCOPED_TRACE(action->text().toStdString());
      explorer.Run([&] {
        view->Interaction().SelectAll();  // the legend's dialog takes the first selected graph
        view->RunMenuCommand(action->data().toInt());
      });
      // The modeless one.
      if (kw::reports::ui::CInteractiveGraphFormatDialog* format = view->FormatDialog();
          format != nullptr && format->isVisible()) {
        explorer.Explore(format);
        format->hide();
      }
    }
  }
  for (const char* title : {"Add / Modify Graph", "Annotations", "Annotations Editor", "Report Options", "Page Numbers",
                            "Graph Format", "Legend Properties"})
    EXPECT_EQ(explorer.seen.count(title), 1u) << title << " was not shown";
  EXPECT_TRUE(explorer.outside.empty()) << ::testing::PrintToString(explorer.outside);
}

TEST_F(ReportProgramTest, TemplatesSavedOpenedAndAppended) {
  QImage logo(4, 2, QImage::Format_RGB32);
  logo.fill(QColor(10, 200, 30));
  picture = settings.folder.File("logo.png");
  ASSERT_TRUE(logo.save(QString::fromStdString(picture)));
  frame->SwitchToMode(kModeReport, false);
  AddPageItems(1, "First");
  view->Model().pageTitles = {"", "Gait"};
  view->Model().RecalcPageLayout();

  const std::string path = settings.folder.File("layout.rgt");
  dialogs.templatePath = path;
  g_pDocument->SetModifiedFlag(false);
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::kCmdSaveReportTemplate));
  ASSERT_TRUE(fs::exists(path));
  EXPECT_FALSE(g_pDocument->IsModified());  // saving a template leaves the workspace as it was

  // Opening replaces the report: the items come back from the template, the picture from its file.
  Items<CBalloonReportItem>()[0]->balloonText = "changed";
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::kCmdOpenReportTemplate));
  ASSERT_EQ(Items<CBalloonReportItem>().size(), 1u);
  EXPECT_EQ(Items<CBalloonReportItem>()[0]->balloonText, "First");
  ASSERT_EQ(Items<CBitmapReportItem>().size(), 1u);
  CBitmapReportItem* image = Items<CBitmapReportItem>()[0];
  EXPECT_TRUE(image->imageFromFile);
  ASSERT_TRUE(image->image);
  EXPECT_EQ(image->image->width, 4);
  EXPECT_EQ(view->Model().pageTitles[1], "Gait");

  // Appending puts the template's page 1 after the last page, from the menu and from a script.
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::kCmdAppendReportTemplate));
  ASSERT_EQ(Items<CBalloonReportItem>().size(), 2u);
  EXPECT_EQ(Items<CBalloonReportItem>()[1]->page, 2);
  EXPECT_EQ(Items<CBitmapReportItem>()[1]->page, 2);
  CPipeline script;
  script.LoadScriptText("Append_Report_Template\n/REPORT_TEMPLATE=" + path + "\n;\n");
  CProcessingLog log;
  script.Run(nullptr, log, false, false);
  for (const auto& entry : log.entries) EXPECT_NE(entry.severity, LOG_ERROR) << entry.text;
  ASSERT_EQ(Items<CBalloonReportItem>().size(), 3u);
  EXPECT_EQ(Items<CBalloonReportItem>()[2]->page, 3);
  EXPECT_EQ(view->Model().pageItemCounts.size(), 4u);
  EXPECT_EQ(view->Model().pageTitles[3], "Gait");

  // A file that is not a template changes nothing.
  dialogs.templatePath = picture;
  frame->Router().Dispatch(kw::app::kCmdOpenReportTemplate);
  EXPECT_EQ(Items<CBalloonReportItem>().size(), 3u);

  // The items the templates made are the workspace's: File > Save As keeps them, File > Open
  // brings them back on their pages.
  const auto pages = [this] {
    std::vector<std::pair<std::string, int32_t>> placed;
    for (CBalloonReportItem* item : Items<CBalloonReportItem>()) placed.emplace_back(item->balloonText, item->page);
    for (CBitmapReportItem* item : Items<CBitmapReportItem>()) placed.emplace_back("picture", item->page);
    return placed;
  };
  const auto made = pages();
  dialogs.savePath = settings.folder.File("templated.kwo");
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::ID_FILE_SAVE_AS));
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::ID_FILE_NEW));
  EXPECT_TRUE(pages().empty());
  dialogs.openPaths = {*dialogs.savePath};
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::ID_FILE_OPEN));
  EXPECT_EQ(pages(), made);
  EXPECT_EQ(view->Model().pageTitles.at(3), "Gait");
}

TEST_F(ReportProgramTest, FilePrintGoesToThePrinter) {
  frame->SwitchToMode(kModeReport, false);
  AddPageItems(1, "Printed");
  view->Model().RecalcPageLayout();
  view->Model().showPrintDialog = false;
  const std::string pdf = settings.folder.File("printed.pdf");
  kw::reports::ui::SetPrinterFactory([pdf] {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(pdf));
    return printer;
  });
  ASSERT_TRUE(frame->Router().State(kw::app::kCmdFilePrint).enabled);
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::kCmdFilePrint));
  EXPECT_TRUE(fs::exists(pdf));
  EXPECT_GT(fs::file_size(pdf), 1000u);
}

// Print Preview from another tab previews the report's pages in report mode, and the tab comes back.
TEST_F(ReportProgramTest, PrintPreviewFromAnotherTabShowsTheReport) {
  frame->SwitchToMode(kModeWorkspace, false);
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::kCmdFilePrintPreview));
  ASSERT_EQ(ui.boxes.size(), 1u);  // nothing to print yet
  EXPECT_EQ(ui.boxes[0].text.rfind("There is nothing to print", 0), 0u);
  AddPageItems(1, "Previewed");
  int previewMode = 0;
  QString preview;
  OnNextModal([&](QWidget* modal) {
    previewMode = g_ApplicationMode;
    preview = modal->metaObject()->className();
    modal->close();
  });
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::kCmdFilePrintPreview));
  EXPECT_EQ(preview, "QPrintPreviewDialog");
  EXPECT_EQ(previewMode, kModeReport);
  EXPECT_EQ(g_ApplicationMode, kModeWorkspace);
  EXPECT_EQ(frame->CurrentMode(), kModeWorkspace);
}

// The view's commands of the frame: the report options sheet; the graph commands with no graph to
// take out, and the graph layouts, change nothing and say nothing.
TEST_F(ReportProgramTest, ReportOptionsOpenTheSheetAndTheGraphCommandsAreTheViews) {
  int sheets = 0;
  auto previous = kw::reports::ui::CView2d::RunReportOptions();
  kw::reports::ui::CView2d::RunReportOptions() = [&sheets](kw::reports::ui::CReportOptionsSheet&) { ++sheets; };
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::kCmdReportOptions));
  kw::reports::ui::CView2d::RunReportOptions() = previous;
  EXPECT_EQ(sheets, 1);
  for (int id : {kw::app::kCmdRemoveAllGraphs, kw::app::kCmdRemoveAGraph, kw::app::kCmdSaveGraphLayout,
                 kw::app::kCmdLoadGraphLayout}) {
    EXPECT_EQ(frame->Router().HandlerName(id), "report view") << id;
    EXPECT_TRUE(frame->Router().Dispatch(id)) << id;
  }
  EXPECT_TRUE(ui.boxes.empty());
}

}  // namespace

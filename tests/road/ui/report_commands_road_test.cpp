// A whole report of the sample26 walk built by script: knee and heel graphs over the heel-strike
// cycles of the automatic gait events, a graph's title, labels and explicit Y limits changed, the
// heel strikes marked on it, a balloon, a picture, a page title and a file tag replaced, a graph
// and a page deleted, A4 portrait with page numbers; the page exported as PDF, SVG and PNG and
// the report printed to PDF, checked by pdftoppm, rsvg-convert and Python PIL. Running the placing
// commands again places nothing twice.
#include "road/scripted_model_road.h"

#include <QImage>
#include <QPrinter>

#include <memory>
#include <sstream>

#include "commands/event_creation/event_creation_commands.h"
#include "commands/event_creation/event_services.h"
#include "commands/file_management/file_management_commands.h"
#include "commands/metric/metric_commands.h"
#include "commands/model_based_data/compute_model_based_data.h"
#include "commands/reports/print_report_command.h"
#include "core/settings.h"
#include "reports/balloon_item.h"
#include "reports/graphs/report_graph.h"
#include "reports/image_item.h"
#include "reports/items/report_item_classes.h"
#include "reports/log_scroll.h"
#include "reports/page_view.h"
#include "reports/ui/page_export.h"
#include "reports/ui/report_printer.h"
#include "reports/ui/report_view.h"
#include "support/command_output.h"
#include "workspace/document/document_globals.h"

namespace road {
namespace {

// A graph over the right heel strikes' cycles of the walk.
std::string Graph(int page, int column, int row, const std::string& type, const std::string& name,
                  const std::string& component, const std::string& extra = "") {
  return "Make_Line_Graph\n/PAGE_NUMBER=" + std::to_string(page) + "\n/COLUMN_NUMBER=" + std::to_string(column) +
         "\n/ROW_NUMBER=" + std::to_string(row) + "\n/X_DATA_TYPE=FRAME_NUMBERS\n/X_DATA_NAME=TIME\n/Y_DATA_TYPE=" +
         type + "\n/Y_DATA_NAME=" + name + "\n/Y_DATA_COMPONENT=" + component +
         "\n/LINE_COLOR=Red\n/USE_EVENT_RANGE=TRUE\n/START_EVENT_LABEL=RHS\n/END_EVENT_LABEL=RHS\n" + extra + ";\n";
}

// The commands that place things on a report already built: run once more they change nothing.
std::string Decorations(const std::string& picture) {
  return "Make_Text_Annotation\n/ANNOTATION_NAME=Note\n/PAGE_NUMBER=1\n/X_POS=50\n/Y_POS=97\n"
         "/BALLOON_TEXT=Walking trial\n;\n"
         "Make_Image_Item\n/IMAGE_FILE=" + picture + "\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=1\n/ROW_NUMBER=2\n;\n"
         "Add_Graph_Annotation\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n/DRAW_ORDER=1\n"
         "/ANNOTATION_EVENT=RHS\n/ANNOTATION_STYLE=Vertical Line\n/ANNOTATION_COLOR=Green\n;\n"
         "Add_Graph_Annotation\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n/DRAW_ORDER=1\n"
         "/ANNOTATION_EVENT=LHS\n/ANNOTATION_STYLE=Vertical Line\n/ANNOTATION_COLOR=Blue\n;\n";
}

// Counts, with Python PIL, the pixels of a PNG inside a box (left, top, right, bottom) that match
// a test: "green", "blue" (the channel above the others by 40), "logo" (within 8 of 0,200,100) or
// "ink" (not white); the first line is "format width height".
std::string PilCounts(const std::string& png, const std::vector<std::pair<std::string, QRect>>& boxes) {
  std::string arguments;
  for (const auto& [test, box] : boxes)
    arguments += " " + test + "," + std::to_string(box.left()) + "," + std::to_string(box.top()) + "," +
                 std::to_string(box.right()) + "," + std::to_string(box.bottom());
  return CommandOutput(
      "/usr/bin/python3 -c \"import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1]); im.load()\n"
      "print(im.format, im.size[0], im.size[1])\nrgb = im.convert('RGB')\n"
      "tests = {'green': lambda r, g, b: g > r + 40 and g > b + 40, 'blue': lambda r, g, b: b > r + 40 and b > g + 40,\n"
      "         'logo': lambda r, g, b: abs(r) < 9 and abs(g - 200) < 9 and abs(b - 100) < 9,\n"
      "         'ink': lambda r, g, b: (r, g, b) != (255, 255, 255)}\n"
      "for a in sys.argv[2:]:\n"
      "  t, l, tp, rt, bt = a.split(','); l, tp, rt, bt = int(l), int(tp), int(rt), int(bt)\n"
      "  print(sum(1 for y in range(max(tp, 0), min(bt, im.size[1])) for x in range(max(l, 0), min(rt, im.size[0]))"
      " if tests[t](*rgb.getpixel((x, y)))))\" '" +
      png + "'" + arguments + " 2>/dev/null");
}

class ReportCommandsRoad : public ScriptedModelRoad {
 protected:
  static void SetUpTestSuite() {
    kw::models::AddModelBasedDataCommandFactories();
    kw::events::AddEventCreationCommandFactories();
    kw::commands::AddMetricCommandFactories();
    kw::files::AddFileManagementCommandFactories();
    kw::commands::reports::RegisterReportCommandFactories();
    kw::reports::items::LinkAllReportItemClasses();
    kw::events::InstallEventSearches();
    ScriptedModelRoad::SetUpTestSuite();
  }
  static void TearDownTestSuite() {
    ScriptedModelRoad::TearDownTestSuite();
    kw::events::RemoveEventSearches();
  }
  void SetUp() override {
    ScriptedModelRoad::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    savedMode_ = g_ApplicationMode;
    g_ApplicationMode = kModeReport;
    kw::reports::ui::InstallReportServices();  // pictures decode through Qt's image reader
    previousExporter_ = kw::reports::SetReportImageExporter(&exporter_);
    view_ = std::make_unique<kw::reports::ui::CView2d>();
    view_->resize(900, 700);
  }
  void TearDown() override {
    view_.reset();
    kw::reports::SetReportImageExporter(previousExporter_);
    kw::reports::ui::RemoveReportServices();
    g_ApplicationMode = savedMode_;
  }

  template <class T>
  static std::vector<T*> Items() {
    std::vector<T*> items;
    for (int32_t i = 0; i < g_pObjList->GetSize(); ++i)
      if (auto* item = dynamic_cast<T*>(g_pObjList->GetAt(i))) items.push_back(item);
    return items;
  }
  static ReportGraph2D* GraphAt(int32_t page, int32_t column, int32_t row) {
    for (ReportGraph2D* graph : Items<ReportGraph2D>())
      if (graph->page == page && graph->column == column && graph->row == row) return graph;
    return nullptr;
  }

  kw::reports::ui::QtReportImageExporter exporter_;
  kw::reports::IReportImageExporter* previousExporter_ = nullptr;
  std::unique_ptr<kw::reports::ui::CView2d> view_;
  int32_t savedMode_ = 0;
};

TEST_F(ReportCommandsRoad, AWholeReportByScriptExportedInThreeFormats) {
  g_pWorkspaceFileList->SetSelection(WalkingPath(), false);
  QImage logo(40, 20, QImage::Format_RGB32);
  logo.fill(QColor(0, 200, 100));
  const std::string picture = workspace_->scratch.Path("logo.png");
  ASSERT_TRUE(logo.save(QString::fromStdString(picture)));

  Run("Compute_Model_Based_Data\n/RESULT_NAME=RKNEE_ANGLE\n/FUNCTION=JOINT_ANGLE\n/SEGMENT=RSK\n/REFERENCE_SEGMENT=RTH\n;\n"
      "Automatic_Gait_Events\n/USE_TPR=TRUE\n;\n"
      "Assign_Tags_To_Files\n/MOTION_FILE_NAMES=" + WalkingPath() + "\n/TAGS=WALK+GAIT\n;\n" +
      Graph(1, 1, 1, "LINK_MODEL_BASED", "RKNEE_ANGLE", "X") + Graph(1, 2, 1, "TARGET", "R_HEEL", "Z") +
      Graph(1, 2, 2, "TARGET", "L_HEEL", "Z") + Graph(2, 1, 1, "TARGET", "R_HEEL", "Z", "/FILES_TO_GRAPH=WALK\n") +
      Graph(3, 1, 1, "TARGET", "L_HEEL", "Z") +
      "Modify_Line_Graph\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n/GRAPH_TITLE=Right knee\n"
      "/X_AXIS_LABEL=Gait cycle (%)\n/Y_AXIS_LABEL=Flexion\n/Y_AXIS_SCALE=By Explicit Setting\n/Y_AXIS_MIN=-20*4\n"
      "/Y_AXIS_MAX=10+10\n/Y_USE_SCIENTIFIC_NOTATION=TRUE\n;\n" +
      Decorations(picture) +
      "Set_Report_Page_Title\n/PAGE_NUMBER=1\n/PAGE_TITLE=Knee and heels\n;\n"
      "Search_and_Replace_Tags\n/PAGE_NUMBER=2\n/FIND_TAG=WALK\n/REPLACE_WITH_TAG=GAIT\n;\n"
      "Delete_Report_Item\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=2\n/ROW_NUMBER=2\n;\n"
      "Delete_Report_Page\n/PAGE_NUMBER=3\n;\n"
      "Set_Report_Options\n/PAGE_LAYOUT=PORTRAIT\n/PAPER_SIZE=A4\n/MARGIN_TOP=0.5\n/MARGIN_BOTTOM=0.5\n"
      "/MARGIN_LEFT=0.5\n/MARGIN_RIGHT=0.5\n/PAGE_NUMBER_POSITION=BOTTOM\n/PAGE_NUMBER_ALIGNMENT=CENTER\n"
      "/COLLECTOR=Gait laboratory\n/ADDRESS_LINE_1=1 Walk Street\n;\n");
  ASSERT_EQ(Errors(), "");

  // The report as the commands left it.
  ReportGraph2D* knee = GraphAt(1, 0, 0);
  ASSERT_NE(knee, nullptr);
  EXPECT_EQ(knee->title, "Right knee");
  EXPECT_EQ(knee->xLabel, "Gait cycle (%)");
  EXPECT_EQ(knee->yLabel, "Flexion");
  EXPECT_FLOAT_EQ(knee->yMin, -80.0f);
  EXPECT_FLOAT_EQ(knee->yMax, 20.0f);
  EXPECT_TRUE(knee->yScientific);
  EXPECT_FALSE(knee->traces.empty());  // a curve a cycle
  EXPECT_EQ(GraphAt(1, 1, 1), nullptr);
  ASSERT_NE(GraphAt(2, 0, 0), nullptr);
  EXPECT_EQ(GraphAt(2, 0, 0)->templates[0].filesToGraph, "GAIT");
  EXPECT_FALSE(GraphAt(2, 0, 0)->traces.empty());  // the walk is graphed under its other tag
  EXPECT_EQ(Items<ReportGraph2D>().size(), 3u);      // the third page went with its graph
  kw::reports::CInteractiveGraphView& model = view_->Model();
  ASSERT_GE(model.pageTitles.size(), 2u);
  EXPECT_EQ(model.pageTitles[1], "Knee and heels");
  EXPECT_TRUE(model.IsModePortrait(kModeReport));
  EXPECT_EQ(model.paperKind, 2);
  EXPECT_EQ(model.pageNumberPosition, 1);
  EXPECT_EQ(model.pageNumberAlignment, 1);
  EXPECT_EQ(GetProfileStdString("RegInfo", "RegUser"), "Gait laboratory");
  EXPECT_EQ(GetProfileStdString("RegInfo", "LabAddress1"), "1 Walk Street");

  // Once more: one balloon, one picture, each heel strike marked once.
  Run(Decorations(picture));
  ASSERT_EQ(Errors(), "");
  EXPECT_EQ(Items<CBalloonReportItem>().size(), 1u);
  EXPECT_EQ(Items<CBitmapReportItem>().size(), 1u);
  ASSERT_FALSE(knee->templates.empty());
  ASSERT_EQ(knee->templates[0].annotations.size(), 2u);
  EXPECT_EQ(knee->templates[0].annotations[0].text, "RHS");
  EXPECT_EQ(knee->templates[0].annotations[1].text, "LHS");

  // The page in three formats.
  const std::string stem = workspace_->scratch.Path("report page");
  for (const char* extension : {".pdf", ".svg", ".png"}) {
    Run("Export_Graph\n/PAGE_NUMBER=1\n/EXPORT_FILENAME=" + stem + extension + "\n;\n");
    EXPECT_TRUE(Logged("\tExported File : " + stem + extension)) << Errors();
  }
  // The PDF is the report's page: A4 portrait less the quarter inch the printer keeps on each side
  // (7.7 by 11.1 inches, in points of 1/72 inch).
  model.PrepareLayoutAtZoom(100);
  EXPECT_EQ(model.pageWidth, 11088);
  EXPECT_EQ(model.pageHeight, 15984);
  CommandOutput("pdftoppm -png -r 72 -singlefile '" + stem + ".pdf' '" + stem + " pdf'");
  const QImage pdfPage(QString::fromStdString(stem + " pdf.png"));
  ASSERT_FALSE(pdfPage.isNull()) << "pdftoppm is not installed (scripts/setup installs poppler-utils)";
  EXPECT_NEAR(pdfPage.width(), 11088 / 20, 1);
  EXPECT_NEAR(pdfPage.height(), 15984 / 20, 1);
  // Printed, the report is its two pages on A4 portrait paper.
  const std::string printed = workspace_->scratch.Path("printed report.pdf");
  kw::reports::ui::SetPrinterFactory([printed] {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(printed));
    return printer;
  });
  Run("Print_Report\n/USE_SYSTEM_PRINTER_DEFAULTS=FALSE\n/SHOW_PRINTER_PROMPT=FALSE\n/PAPER_SIZE=A4\n/PORTRAIT=TRUE\n;\n");
  kw::reports::ui::SetPrinterFactory(nullptr);
  EXPECT_EQ(Errors(), "");
  const std::string info = CommandOutput("pdfinfo '" + printed + "' 2>/dev/null");
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  EXPECT_NE(info.find("595 x 842 pts (A4)"), std::string::npos) << info;
  CommandOutput("pdftoppm -png -r 72 -f 1 -l 1 -singlefile '" + printed + "' '" + stem + " printed'");
  const QImage printedPage(QString::fromStdString(stem + " printed.png"));
  ASSERT_FALSE(printedPage.isNull());
  EXPECT_EQ(printedPage.size(), QSize(595, 842));
  model.PrepareLayoutAtZoom(100);

  CommandOutput("rsvg-convert -b white -w 800 -o '" + stem + " svg.png' '" + stem + ".svg' 2>&1");
  const QImage svgPage(QString::fromStdString(stem + " svg.png"));
  ASSERT_FALSE(svgPage.isNull()) << "rsvg-convert did not render the page";
  EXPECT_LT(svgPage.width(), svgPage.height());

  // The PNG by cells: the picture in its cell, the marks in the knee's plot, nothing where the
  // deleted graph stood.
  const int wide = kw::reports::LogicalToPixels(model.pageWidth, static_cast<int32_t>(kw::reports::ui::ScreenDpi()));
  const int high = kw::reports::LogicalToPixels(model.pageHeight, static_cast<int32_t>(kw::reports::ui::ScreenDpi()));
  auto box = [&](int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const double fx = static_cast<double>(wide) / model.pageWidth;
    const double fy = static_cast<double>(high) / model.pageHeight;
    return QRect(QPoint(static_cast<int>(left * fx), static_cast<int>(-top * fy)),
                 QPoint(static_cast<int>(right * fx), static_cast<int>(-bottom * fy)));
  };
  const Graph2D::PlotGeometry g = knee->ComputePlotGeometry(100);
  const QRect plot = box(knee->rect.left + g.plotLeft, knee->rect.top + g.plotTop, knee->rect.left + g.plotRight,
                         knee->rect.top + g.plotBottom);
  const CBitmapReportItem& image = *Items<CBitmapReportItem>()[0];
  const QRect cell = box(image.rect.left, image.rect.top, image.rect.right, image.rect.bottom);
  const ReportGraph2D& heel = *GraphAt(1, 1, 0);
  const QRect emptied = box(heel.rect.left, image.rect.top, heel.rect.right, image.rect.bottom).adjusted(4, 4, -4, -4);
  std::istringstream counts(PilCounts(stem + ".png", {{"logo", cell}, {"green", plot}, {"blue", plot}, {"ink", emptied}}));
  ASSERT_FALSE(counts.str().empty()) << "Python PIL is not installed (scripts/setup installs python3-pil)";
  std::string format;
  int w = 0, h = 0, logoPixels = 0, green = 0, blue = 0, ink = -1;
  counts >> format >> w >> h >> logoPixels >> green >> blue >> ink;
  EXPECT_EQ(format, "PNG");
  EXPECT_EQ(w, wide);
  EXPECT_EQ(h, high);
  EXPECT_GT(logoPixels, 100) << "the picture in its cell";
  EXPECT_GT(green, 10) << "the heel strikes' marks";
  EXPECT_GT(blue, 10) << "the left heel strikes' marks";
  EXPECT_EQ(ink, 0) << "drawing where the deleted graph stood";
}

}  // namespace
}  // namespace road

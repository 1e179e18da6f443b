// The road of a report: a walking trial with events, a page with a balloon, an image and two graphs
// against time, the page image the view shows, a mean over the event-bounded cycles, and
// Print_Report to a PDF printer.
#include <gtest/gtest.h>

#include <QImage>
#include <QPrinter>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "commands/reports/print_report_command.h"
#include "commands/reports/report_export_commands.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "pipeline/pipeline_fixture.h"
#include "pipeline/ui/qt_pipeline_interaction.h"
#include "reports/balloon_item.h"
#include "reports/graphs/graph2d.h"
#include "reports/image_item.h"
#include "reports/log_scroll.h"
#include "reports/ui/page_export.h"
#include "reports/ui/qt_report_surface.h"
#include "reports/ui/report_printer.h"
#include "reports/ui/report_view.h"
#include "support/command_output.h"
#include "support/shell_test_support.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/workspace_fixture.h"

namespace fs = std::filesystem;
using kw::reports::Rgb;

namespace {

// The trial is read from the test data folder. OpenTrial returns false when the file is absent,
// and the tests then skip instead of failing.
const fs::path kWalk = fs::path(KESTROVA_TESTDATA) / "c3d" / "c3d.org" / "sample26" / "Walking_Hybrid_2.c3d";
constexpr float kRate = 240.0f;
// Right heel strikes at these frames bound two cycles.
constexpr int32_t kStrikes[] = {120, 250, 380};

// Joins the pipeline and workspace fixtures and points the process-wide globals at this test's own
// object list, data table and report mode. A test calls OpenTrial first, then AddGraph, then
// RecalcPageLayout on the view's model, and after that renders, prints or exports. The order
// matters: AddGraph reads the frame count of the opened trial, and the geometry checks read
// rectangles that the layout step fills.
class ReportRoadTest : public PipelineTest, public WorkspaceFixture {
 protected:
  // The bases and the members with initialisers, the view among them, are already built when this
  // body runs. The old object list and mode are saved before they are replaced, so the destructor
  // has something to put back.
  ReportRoadTest() {
    kw::commands::reports::RegisterReportCommandFactories();
    RegisterAllCommands(road);
    savedObjects = g_pObjList;
    savedMode = g_ApplicationMode;
    g_pObjList = objects.get();
    g_ApplicationMode = kModeReport;
    g_pDataTable = new CDataTable;
    kw::reports::ui::InstallReportPrinting(kw::reports::ui::PrintingMode::kInteractive);
  }
  // The view goes first, while the globals it was used with still point at this test's objects.
  // This body runs before the base fixtures are destroyed, so g_pObjList has left their list by
  // the time that list goes. Clearing the printer factory drops the one a test may have installed,
  // which would otherwise reach into the next test.
  ~ReportRoadTest() override {
    view.reset();
    kw::reports::ui::RemoveReportPrinting();
    kw::reports::ui::SetPrinterFactory(nullptr);
    g_pObjList = savedObjects;
    g_ApplicationMode = savedMode;
  }
  // Loads the trial under the name "walk", makes it the active file and adds a signal RHS holding
  // the strike times. A false result means either that the sample is absent or that the table did
  // not take the event signal.
  bool OpenTrial() {
    if (!fs::exists(kWalk)) return false;
    trial = new C3DFile(kWalk.string(), g_pDataTable, "walk");
    files->AddFileToWorkspace(trial);
    files->SetActiveFile(trial);
    std::vector<float> times;
    // Frames count from 1 and time from 0, hence the minus one: frame 120 becomes 119 / 240, about
    // 0.496 s, and frame 250 becomes 249 / 240 = 1.0375 s.
    for (int32_t frame : kStrikes) times.push_back(static_cast<float>(frame - 1) / kRate);
    auto* events = new CRow("walk", "RHS", "", SignalTypes::EVENT_LABEL, 0);
    // One component whose samples are the event times themselves, so the row holds three values
    // for the three strikes and not one per trial frame.
    events->componentsStored = events->componentsUsed = 1;
    events->samples = times;
    return g_pDataTable->AddSignal(events);
  }
  // Builds a one-curve graph on page 1, row 0, running over the whole trial against TIME. The
  // object list owns the graph, so the returned reference holds only as long as the list keeps it.
  // Columns here count from 0, whereas the export scripts count from 1: column 1 here is
  // /COLUMN_NUMBER=2 there.
  Graph2D& AddGraph(int32_t column, const std::string& signal, SignalType type, int32_t component,
                    kw::reports::ColorRef colour) {
    auto graph = std::make_unique<Graph2D>();
    graph->kind = kModeReport;
    graph->page = 1;
    graph->column = column;
    graph->row = 0;
    graph->showEvents = true;
    std::string x = "TIME";
    std::string y = signal;
    graph->AddTrace("walk", x, SignalTypes::FRAME_NUMBERS, 0, "", 0, "walk", y, type, 0, "", component, 1,
                    trial->m_FrameCount, true);
    graph->traces[0].lineColor = static_cast<int32_t>(colour);
    // The reference is taken before the move, because the unique_ptr is null afterwards.
    Graph2D& added = *graph;
    objects->Add(std::move(graph));
    return added;
  }
  // The pixel of a page point in the page image.
  QPoint Pixel(kw::reports::PagePoint p) const {
    // Page points are in thousandths of an inch with y growing upwards from the top edge, so
    // points on the page have negative y and the sign is flipped. At 96 dpi the point (1000,
    // -2000) becomes pixel (96, 192).
    const double dpi = view->viewport()->logicalDpiX();
    return {static_cast<int>(p.x * dpi / 1000.0), static_cast<int>(-p.y * dpi / 1000.0)};
  }
  // Whether some pixel of the colour lies in the box around a pixel.
  static bool ColourNear(const QImage& image, QPoint at, QColor colour, int dx, int dy) {
    // The box reaches dx and dy to both sides, so dx 2 and dy 12 search 5 by 25 pixels. Each pixel
    // is tested against the image bounds, which lets a box hang over the edge.
    for (int y = at.y() - dy; y <= at.y() + dy; ++y) {
      for (int x = at.x() - dx; x <= at.x() + dx; ++x) {
        if (x >= 0 && y >= 0 && x < image.width() && y < image.height() && image.pixelColor(x, y) == colour)
          return true;
      }
    }
    return false;
  }
  static bool ColourInside(const QImage& image, QRect box, QColor colour) {
    // Clipping keeps pixelColor within the image. A box wholly outside becomes empty, the loops do
    // not run and the answer is false.
    box = box.intersected(image.rect());
    for (int y = box.top(); y <= box.bottom(); ++y) {
      for (int x = box.left(); x <= box.right(); ++x) {
        if (image.pixelColor(x, y) == colour) return true;
      }
    }
    return false;
  }

  CCommandCatalogue road;
  CObjList* savedObjects = nullptr;
  int32_t savedMode = 0;
  C3DFile* trial = nullptr;
  std::unique_ptr<kw::reports::ui::CView2d> view = std::make_unique<kw::reports::ui::CView2d>();
};

// Works in three stages on the same two graphs: the page image on screen, the mean over the strike
// cycles, and the printed PDF. The last stage lays the page out again for the paper, so rectangles
// taken from the first stage do not apply there.
TEST_F(ReportRoadTest, PageImageMeanAndPrintedPage) {
  if (!OpenTrial()) GTEST_SKIP() << "The sample trial " << kWalk << " is not here.";
  view->resize(900, 700);

  auto balloon = std::make_unique<CBalloonReportItem>();
  balloon->page = 1;
  balloon->balloonText = "Walking trial";
  balloon->xPercent = 40.0f;
  balloon->yPercent = 80.0f;
  objects->Add(std::move(balloon));
  QImage logo(40, 20, QImage::Format_RGB32);
  // This green differs from both curve colours and from the event mark colour, so finding it on
  // the page points to the image and not to a graph.
  logo.fill(QColor(0, 200, 100));
  const std::string logoPath = scratch.File("logo.png");
  ASSERT_TRUE(logo.save(QString::fromStdString(logoPath)));
  auto image = std::make_unique<CBitmapReportItem>();
  image->page = 1;
  image->column = 0;
  image->row = 1;
  image->imageFile = logoPath;
  image->LoadImageFromFile();
  ASSERT_TRUE(image->image && !image->image->Empty());
  objects->Add(std::move(image));
  Graph2D& force = AddGraph(0, "A002", SignalTypes::ANALOG, 0, Rgb(255, 0, 0));
  Graph2D& heel = AddGraph(1, "R_HEEL", SignalTypes::TARGET, 2, Rgb(0, 0, 255));
  view->Model().RecalcPageLayout();
  // Four objects were added to page 1, yet the expected count is three. The balloon is the one
  // placed by percentages instead of by column and row.
  ASSERT_EQ(view->Model().pageItemCounts, (std::vector<int32_t>{0, 3}));

  const QImage page = view->RenderPage();
  for (Graph2D* graph : {&force, &heel}) {
    // The plot edges are relative to the graph's rectangle, so its left and top are added before
    // converting to pixels.
    const Graph2D::PlotGeometry g = graph->ComputePlotGeometry(100);
    const QRect plot(Pixel({graph->rect.left + g.plotLeft, graph->rect.top + g.plotTop}),
                     Pixel({graph->rect.left + g.plotRight, graph->rect.top + g.plotBottom}));
    const QColor colour = kw::reports::ui::ToQColor(static_cast<kw::reports::ColorRef>(graph->traces[0].lineColor));
    EXPECT_TRUE(ColourInside(page, plot, colour)) << graph->traces[0].y.signalName;
    for (int32_t frame : kStrikes) {
      float x = 0.0f;
      float y = 0.0f;
      // Asks for the point of the first curve at the strike frame, and the event mark is then
      // looked for around it. An x of 0 is treated as no point found, and the test stops there
      // instead of searching near the page edge.
      const kw::reports::PagePoint at = graph->GetCurvePoint(0, frame, x, y);
      ASSERT_NE(at.x, 0) << frame;
      EXPECT_TRUE(ColourNear(page, Pixel(at), QColor(176, 0, 176), 2, 12)) << graph->traces[0].y.signalName << frame;
    }
  }
  EXPECT_TRUE(ColourInside(page, page.rect(), QColor(0, 200, 100)));  // the image

  // The mean over the heel-strike cycles.
  Graph2D cycles;
  // The owner names are left empty and the files come from filesToGraph. Using RHS for both start
  // and end makes each strike close one cycle and open the next: three strikes give the cycles 120
  // to 250 and 250 to 380, which share frame 250.
  GraphTrace t;
  t.x = {"", "TIME", SignalTypes::FRAME_NUMBERS, 0, "", 0};
  t.y = {"", "R_HEEL", SignalTypes::TARGET, 0, "", 2};
  t.filesToGraph = "ALL_FILES";
  t.startEvent = "RHS";
  t.endEvent = "RHS";
  t.graphMean = true;
  cycles.templates.push_back(t);
  std::vector<std::string> names;
  EXPECT_EQ(cycles.BuildTracesFromTemplate(names, cycles.templates[0]), 1);
  // Fatal on a mismatch, since the lines below index both traces.
  ASSERT_EQ(cycles.traces.size(), 2u);
  EXPECT_EQ(cycles.traces[0].firstFrame, kStrikes[0]);
  EXPECT_EQ(cycles.traces[1].lastFrame, kStrikes[2]);
  const GraphTrace& mean = cycles.templates[0];
  ASSERT_TRUE(mean.meanY);
  // The mean is on 101 points, that is 100 steps from the start of a cycle to its end, whatever
  // the cycle's length in frames. Both cycles here span 130 frame steps.
  ASSERT_EQ(mean.meanY->GetFrameCount(), 101);
  const CRow* heelRow = g_pDataTable->FindSignal("walk", "R_HEEL", SignalTypes::TARGET, false, "");
  ASSERT_NE(heelRow, nullptr);
  std::vector<CRow> resampled;
  // Repeats the resampling independently of the graph: each cycle is cut from the raw heel row by
  // the frame range of its trace and brought to the same 101 points, so point f of both cycles and
  // of the mean can be compared directly.
  for (const GraphTemplate& curve : cycles.traces) {
    CRow cycle;
    cycle.type = heelRow->type;
    cycle.componentsStored = heelRow->componentsStored;
    cycle.componentsUsed = heelRow->componentsUsed;
    ASSERT_TRUE(cycle.ResampleFrom(*heelRow, 101, curve.firstFrame, curve.lastFrame));
    resampled.push_back(cycle);
  }
  for (int32_t f = 1; f <= 101; ++f) {
    const float a = resampled[0].GetValue(f, 2);
    const float b = resampled[1].GetValue(f, 2);
    const float m = mean.meanY->GetValue(f, 2);
    // A mean of two values cannot lie outside them, so the test bounds it at each point with a
    // small allowance for float rounding. With 80 and 84 the mean must fall between 79.999 and
    // 84.001.
    EXPECT_GE(m, std::min(a, b) - 1e-3f) << f;
    EXPECT_LE(m, std::max(a, b) + 1e-3f) << f;
  }

  // Print_Report with its own paper and no prompt, from another mode, onto a PDF printer.
  const std::string pdf = scratch.File("report.pdf");
  // The path is captured by value because the factory stays installed until the fixture's
  // destructor, after this function's locals are gone.
  kw::reports::ui::SetPrinterFactory([pdf] {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(pdf));
    return printer;
  });
  // The mode and the dialog flag are set to the opposite of what the printing uses. The checks
  // after the run then show that the command put the mode back and that its prompt and paper
  // options did not stay in the model.
  g_ApplicationMode = kModeWorkspace;
  view->Model().showPrintDialog = true;
  pipeline.DeleteCommands();
  pipeline.LoadScriptText(
      "Print_Report\n/USE_SYSTEM_PRINTER_DEFAULTS=FALSE\n/SHOW_PRINTER_PROMPT=FALSE\n/PAPER_SIZE=A4\n/PORTRAIT=FALSE\n;\n");
  ASSERT_EQ(pipeline.Commands.size(), 1u);
  pipeline.Commands[0]->Run(log, false, &pipeline);
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_EQ(g_ApplicationMode, kModeWorkspace);
  EXPECT_TRUE(view->Model().showPrintDialog);
  EXPECT_EQ(view->Model().paperKind, 0);
  ASSERT_TRUE(fs::exists(pdf));

  // Error output is dropped, so a missing tool gives an empty string. The skip ends the test here,
  // but the checks above have already run.
  const std::string info = CommandOutput("pdfinfo '" + pdf + "' 2>/dev/null");
  if (info.empty()) GTEST_SKIP() << "pdfinfo is not installed";
  EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
  EXPECT_NE(info.find("842 x 595 pts (A4)"), std::string::npos) << info;  // A4 landscape
  const std::string png = scratch.File("page");
  // At 72 dpi one pixel is one PDF point, so the raster is as wide as the page is in points. With
  // -singlefile no page number is added to the name, and the result is page.png.
  CommandOutput("pdftoppm -png -r 72 -singlefile '" + pdf + "' '" + png + "'");
  QImage printed(QString::fromStdString(png + ".png"));
  ASSERT_FALSE(printed.isNull());
  EXPECT_EQ(printed.width(), 842);
  // Both plots hold drawing: the A4 page laid out as it printed, in 1/1440 inch from a quarter-inch margin.
  g_ApplicationMode = kModeReport;
  view->Model().paperKind = 2;
  view->Model().RecalcPageLayout();
  view->Model().PrepareLayoutAtZoom(100);
  for (Graph2D* graph : {&force, &heel}) {
    const Graph2D::PlotGeometry g = graph->ComputePlotGeometry(100);
    // Converts layout units of 1/1440 inch to pixels at 72 per inch. The 18 is the quarter-inch
    // margin, and y is flipped as on screen: (1440, -2880) becomes (90, 162).
    auto toPixel = [](int32_t x, int32_t y) { return QPoint(18 + x * 72 / 1440, 18 - y * 72 / 1440); };
    // Shrinking the box by three pixels on each side keeps lines on or next to the plot's border
    // from counting as ink, so the count speaks for what is drawn inside.
    const QRect plot = QRect(toPixel(graph->rect.left + g.plotLeft, graph->rect.top + g.plotTop),
                             toPixel(graph->rect.left + g.plotRight, graph->rect.top + g.plotBottom))
                           .adjusted(3, 3, -3, -3);
    int ink = 0;
    for (int y = plot.top(); y <= plot.bottom(); ++y) {
      for (int x = plot.left(); x <= plot.right(); ++x) ink += printed.pixelColor(x, y) != QColor(Qt::white);
    }
    EXPECT_GT(ink, 50) << graph->traces[0].y.signalName;
  }
}

// Colour of a curve in an antialiased raster: the channel clearly above the others.
bool Dominant(QColor c, int channel) {
  const int v[3] = {c.red(), c.green(), c.blue()};
  for (int i = 0; i < 3; ++i) {
    // The channel must lead both others by at least 40. With red asked for, (200, 150, 160)
    // passes, while (200, 150, 161) fails because 161 + 40 exceeds 200. White, black and greys
    // fail for any channel, as their channels are equal.
    if (i != channel && v[channel] < v[i] + 40) return false;
  }
  return true;
}

// Looks for one pixel in the box where the channel dominates. An exact colour match would not do
// here, since antialiasing and JPEG compression shift the values.
bool DominantInside(const QImage& source, QRect box, int channel) {
  // The conversion gives 32 bits per pixel whatever the source format, which is what makes reading
  // the scan line as QRgb valid. A null image has an empty rectangle and yields false.
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  box = box.intersected(image.rect());
  for (int y = box.top(); y <= box.bottom(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = box.left(); x <= box.right(); ++x) {
      if (Dominant(QColor(line[x]), channel)) return true;
    }
  }
  return false;
}

// One line "format width height non-white-pixels" per image as Python PIL reads it; empty without
// PIL.
std::string PilSummary(const std::vector<std::string>& paths) {
  std::string arguments;
  for (const std::string& path : paths) arguments += " '" + path + "'";
  // Opening an image in PIL reads only its header, so load() is called to force a full decode and
  // a damaged file raises an error. The ink count is the grey histogram without its last bin:
  // levels 0 to 254 count, pure white does not.
  return CommandOutput("/usr/bin/python3 -c \"import sys\nfrom PIL import Image\nfor p in sys.argv[1:]:\n"
               "  im = Image.open(p); im.load()\n"
               "  print(im.format, im.size[0], im.size[1], sum(im.convert('L').histogram()[:255]))\"" +
               arguments + " 2>/dev/null");
}

// The exports that write several files for the name the window's save dialog gives them, each
// run without a file name: the question before a file is replaced names the files the export
// writes (a place's numbered SVG graphs, the XML graph's four files, the metric table's file with
// its extension), whichever of them is there,
// and No leaves it as it was and writes none.
TEST_F(ReportRoadTest, TheSaveQuestionOfAnExportOfSeveralFilesNamesTheFilesItWrites) {
  if (!OpenTrial()) GTEST_SKIP() << "The sample trial " << kWalk << " is not here.";
  view->resize(900, 700);
  AddGraph(0, "A002", SignalTypes::ANALOG, 0, Rgb(255, 0, 0));
  AddGraph(0, "R_HEEL", SignalTypes::TARGET, 2, Rgb(0, 0, 255));  // two graphs in one place
  view->Model().RecalcPageLayout();
  files->SetSelection("walk", false);
  // The fixture filled its own catalogue before these factories were added, so a second catalogue
  // is registered after them.
  kw::exporters::AddReportExportCommandFactories();
  CCommandCatalogue withExports;  // the catalogue of the run, with the signal exports
  RegisterAllCommands(withExports);
  const kw::pipeline::ui::QtPipelineInteraction dialogs;
  const std::string folder = scratch.File("asked");
  fs::create_directories(folder);
  // Pairs the name typed in the save dialog with the files the export really writes, which can
  // differ: heel.xml leads to four suffixed files, and peaks gains an extension. The order of the
  // written files matters, as the checks below use the first and the last.
  const struct {
    const char* kind;
    std::string script, chosen;
    std::vector<std::string> written;
  } exports[] = {
      {"place as SVG", "Export_Graph\n/PAGE_NUMBER=1\n/EXPORT_PAGE=FALSE\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n"
                       "/EXPORT_FORMAT=SVG\n;\n",
       folder + "/place.svg", {folder + "/place.svg", folder + "/place1.svg"}},
      {"XML graph", "Export_Signals_To_XML_Graph\n/OWNERS=ALL_FILES\n/XSIGNAL_TYPE=FRAME_NUMBERS\n/XSIGNAL_NAME=TIME\n"
                    "/XSIGNAL_COMPONENTS=X\n/YSIGNAL_TYPE=TARGET\n/YSIGNAL_NAME=R_HEEL\n/YSIGNAL_COMPONENTS=X\n"
                    "/LINE_LEGEND=heel\n;\n",
       folder + "/heel.xml",
       {folder + "/heel_SS.xml", folder + "/heel_CA.xml", folder + "/heel_CS.xml", folder + "/heel_TT.xml"}},
      {"XML metric table", "Export_Signals_To_XML_Metric_Table\n/TABLE_NAME=Peaks\n/OWNERS=ALL_FILES\n"
                           "/SIGNAL_TYPES=METRIC\n/SIGNAL_FOLDER=PROCESSED\n/SIGNAL_NAMES=PEAK\n/SIGNAL_COMPONENTS=X\n"
                           "/ROW=1\n/COLUMN=1\n;\n",
       folder + "/peaks", {folder + "/peaks.xml"}},
  };
  // Runs the export through the save dialog, answering No to a box; the dialog's own questions.
  const auto runAnsweringNo = [&](const auto& e) {
    // Boxes, answers, log and commands are reset so that what a run leaves behind belongs to that
    // run alone. The dialog driver must exist before the commands run, because the save dialog
    // opens inside Run.
    ui.boxes.clear();
    ui.boxAnswers = {kw::platform::IDNO};
    log.entries.clear();
    pipeline.DeleteCommands();
    pipeline.LoadScriptText(e.script);
    SaveDialogDriver driver(e.chosen);
    for (auto& command : pipeline.Commands) command->Run(log, false, &pipeline);
    return driver.ownQuestions;
  };
  for (const auto& e : exports) {
    // Tries the first and the last file as the one already there: indexes 0 and 1 for the SVG
    // place, 0 and 3 for the XML graph. The metric table has one file, so it gets index 0 twice.
    for (const size_t there : {size_t{0}, e.written.size() - 1}) {
      SCOPED_TRACE(std::string(e.kind) + ", " + e.written[there] + " there");
      for (const std::string& file : e.written) fs::remove(file);
      std::ofstream(e.written[there], std::ios::binary) << "theirs";
      const std::vector<std::string> ownQuestions = runAnsweringNo(e);
      // The streamed message is evaluated only on failure, when the list is known not to be empty,
      // so front() has an element to return.
      EXPECT_TRUE(ownQuestions.empty()) << ownQuestions.front();
      EXPECT_EQ(ui.boxes.size(), 1u);
      // The size check above does not stop the test, so this guard keeps the index valid when no
      // box was shown.
      if (ui.boxes.size() == 1) EXPECT_EQ(ui.boxes[0].text, e.written[there] + " already exists.\nDo you want to replace it?");
      for (const std::string& file : e.written) {
        std::ifstream in(file, std::ios::binary);
        // The "(none)" marker tells an absent file from one that was created but left empty.
        const std::string text = in ? std::string(std::istreambuf_iterator<char>(in), {}) : "(none)";
        EXPECT_EQ(text, file == e.written[there] ? "theirs" : "(none)") << file;
      }
    }
    // A symbolic link where the last file goes: where that file is written beside the first, the
    // export would refuse the link, so the refusal is said and nothing asked; a link at the file
    // the export is named for is asked about with the file it names. Nothing is written.
    SCOPED_TRACE(std::string(e.kind) + ", a link at " + e.written.back());
    for (const std::string& file : e.written) fs::remove(file);
    const std::string theirs = folder + "/theirs.txt";
    std::ofstream(theirs, std::ios::binary) << "theirs";
    fs::create_symlink(theirs, e.written.back());
    runAnsweringNo(e);
    // With several files the last one is a companion of the first and the link is refused. With
    // one file the link sits at the export's own target, and the question names the file behind
    // it. Both outcomes appear as a single box.
    const bool beside = e.written.size() > 1;
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text,
              beside ? "Error! Unable to write " + e.written.back() + ": it is a symbolic link to " + theirs +
                           ", and a file written beside " + e.written.front() +
                           " is written in its own place, never through a link"
                     : e.written.back() + " already exists.\nDo you want to replace it?\n\n" + e.written.back() +
                           " is a symbolic link: the file replaced is " + theirs + ".");
    EXPECT_TRUE(fs::is_symlink(e.written.back()));
    // Covers all files but the last, which is the link itself. Writing i + 1 < size avoids
    // subtracting from an unsigned size, and for a single file the loop does not run.
    for (size_t i = 0; i + 1 < e.written.size(); ++i) EXPECT_FALSE(fs::exists(e.written[i])) << e.written[i];
    std::ifstream in(theirs, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "theirs");
    // Removes the link, not the file it points to.
    fs::remove(e.written.back());
  }
}

// A place's graphs exported as SVG where an earlier export of more graphs left numbered files:
// the new set is written whole, and the old numbered files beyond it are named in a warning (they
// are of another export), each left as it was; with none, nothing more is said.
TEST_F(ReportRoadTest, AnExportOfFewerGraphsNamesTheOldNumberedGraphsLeftBesideIt) {
  if (!OpenTrial()) GTEST_SKIP() << "The sample trial " << kWalk << " is not here.";
  view->resize(900, 700);
  AddGraph(0, "A002", SignalTypes::ANALOG, 0, Rgb(255, 0, 0));
  AddGraph(0, "R_HEEL", SignalTypes::TARGET, 2, Rgb(0, 0, 255));  // two graphs in one place
  view->Model().RecalcPageLayout();
  const std::string folder = scratch.File("stale");
  fs::create_directories(folder);
  const std::string named = folder + "/place.svg";
  // The two graphs write place.svg and place1.svg. In the third case the old place1.svg is
  // therefore replaced, and the warning names just place2.svg and place3.svg. The verb is part of
  // the warned text because it changes with the number of names.
  const struct {
    std::vector<std::string> old;  // files of an earlier export there
    std::string warned;            // the warning's names; empty: none
  } cases[] = {
      {{}, ""},
      {{folder + "/place2.svg"}, folder + "/place2.svg is"},
      {{folder + "/place1.svg", folder + "/place2.svg", folder + "/place3.svg"},
       folder + "/place2.svg and " + folder + "/place3.svg are"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.warned);
    // The folder is emptied for each case, otherwise files written by the case before would pass
    // for old ones.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
    for (const std::string& file : c.old) std::ofstream(file, std::ios::binary) << "earlier";
    log.entries.clear();
    pipeline.DeleteCommands();
    pipeline.LoadScriptText("Export_Graph\n/PAGE_NUMBER=1\n/EXPORT_PAGE=FALSE\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n"
                            "/EXPORT_FILENAME=" + named + "\n;\n");
    for (auto& command : pipeline.Commands) command->Run(log, false, &pipeline);
    EXPECT_EQ(ErrorCount(), 0);
    EXPECT_TRUE(Logged("\tExported File : " + folder + "/place1.svg"));
    const std::string warning = "\tWarning! " + c.warned + " of an earlier export, not of this one, which wrote " +
                                named + " and " + folder + "/place1.svg; " +
                                (c.old.size() == 1 ? "it was left as it is." : "they were left as they are.");
    size_t warnings = 0;
    for (const CProcessingLogEntry& entry : log.entries) warnings += entry.text.find("Warning!") != std::string::npos;
    // Counting the warnings catches an extra one, which looking for the expected text alone would
    // miss.
    EXPECT_EQ(warnings, c.warned.empty() ? 0u : 1u);
    if (!c.warned.empty()) EXPECT_TRUE(Logged(warning)) << warning;
    for (const std::string& file : c.old) {
      std::ifstream in(file, std::ios::binary);
      const std::string text(std::istreambuf_iterator<char>(in), {});
      // Compares two truths: the file still reads "earlier" exactly when it is not place1.svg. For
      // place1.svg both sides must be false, meaning the new export has replaced it.
      EXPECT_EQ(text == "earlier", file != folder + "/place1.svg") << file;
    }
  }
}

TEST_F(ReportRoadTest, ExportGraphPagesAndPlacesInEveryFormat) {
  if (!OpenTrial()) GTEST_SKIP() << "The sample trial " << kWalk << " is not here.";
  kw::reports::ui::QtReportImageExporter exporter;
  kw::reports::IReportImageExporter* previous = kw::reports::SetReportImageExporter(&exporter);
  view->resize(900, 700);
  Graph2D& force = AddGraph(0, "A002", SignalTypes::ANALOG, 0, Rgb(255, 0, 0));
  Graph2D& heel = AddGraph(1, "R_HEEL", SignalTypes::TARGET, 2, Rgb(0, 0, 255));
  // The title holds characters that XML reserves, so the xmllint check below fails if they reach
  // the SVG unescaped.
  force.title = "Force <&> plate";
  view->Model().RecalcPageLayout();
  g_ApplicationMode = kModeWorkspace;
  // Runs one Export_Graph on page 1 and reports whether it logged no error. Each parameter must
  // end with its own newline, since the closing semicolon is appended directly.
  auto run = [this](const std::string& parameters) {
    log.entries.clear();
    pipeline.DeleteCommands();
    pipeline.LoadScriptText("Export_Graph\n/PAGE_NUMBER=1\n" + parameters + ";\n");
    for (auto& command : pipeline.Commands) command->Run(log, false, &pipeline);
    return ErrorCount() == 0;
  };

  // SVG of the page, rasterised by an independent renderer: each curve's colour inside its plot.
  const std::string svg = scratch.File("page.svg");
  ASSERT_TRUE(run("/EXPORT_FILENAME=" + svg + "\n"));
  EXPECT_EQ(g_ApplicationMode, kModeWorkspace);
  // xmllint prints nothing for a well-formed file and its errors are merged into the output, so
  // exactly "ok" means it parsed without a message.
  EXPECT_EQ(CommandOutput("xmllint --noout '" + svg + "' 2>&1 && echo ok"), "ok\n");
  const std::string svgPng = scratch.File("page-svg.png");
  CommandOutput("rsvg-convert -b white -w 4536 -o '" + svgPng + "' '" + svg + "' 2>&1");
  const QImage rendered(QString::fromStdString(svgPng));
  // Not fatal, so the raster and PDF exports below are still checked when the renderer gives no
  // image.
  if (rendered.isNull()) {
    ADD_FAILURE() << "rsvg-convert did not render " << svg;
  } else {
    // The plot rectangles are worked out in report mode at zoom 100, and the workspace mode is
    // restored afterwards so the next exports again start from another mode.
    kw::commands::reports::SwitchApplicationMode(kModeReport);
    view->Model().PrepareLayoutAtZoom(100);
    // Pixels per layout unit over the page width of 15120: 4536 / 15120 = 0.3, so a plot edge at x
    // 5000 falls on pixel 1500.
    const double f = rendered.width() / 15120.0;
    for (auto [graph, channel] : {std::pair{&force, 0}, std::pair{&heel, 2}}) {
      const Graph2D::PlotGeometry g = graph->ComputePlotGeometry(100);
      const QRect plot(QPoint(static_cast<int>((graph->rect.left + g.plotLeft) * f), static_cast<int>(-(graph->rect.top + g.plotTop) * f)),
                       QPoint(static_cast<int>((graph->rect.left + g.plotRight) * f),
                              static_cast<int>(-(graph->rect.top + g.plotBottom) * f)));
      EXPECT_TRUE(DominantInside(rendered, plot, channel)) << graph->traces[0].y.signalName;
      // With channels 0 and 2 in use, 2 - channel is the other curve's colour. Each plot must show
      // its own curve and no trace of its neighbour's.
      EXPECT_FALSE(DominantInside(rendered, plot, 2 - channel)) << graph->traces[0].y.signalName;
    }
    kw::commands::reports::SwitchApplicationMode(kModeWorkspace);
  }

  // The page and one place as images and PDF.
  const int pageWide = kw::reports::LogicalToPixels(15120, static_cast<int32_t>(kw::reports::ui::ScreenDpi()));
  const int pageHigh = kw::reports::LogicalToPixels(11520, static_cast<int32_t>(kw::reports::ui::ScreenDpi()));
  struct Case {
    const char* name;
    const char* format;
  } cases[] = {{"page.png", "PNG"}, {"page.jpg", "JPEG"}, {"page.bmp", "BMP"}, {"page.gif", "GIF"}};
  std::vector<std::string> images;
  for (const Case& c : cases) {
    images.push_back(scratch.File(c.name));
    ASSERT_TRUE(run("/EXPORT_FILENAME=" + images.back() + "\n")) << c.name;
    EXPECT_TRUE(Logged("\tExported File : " + images.back()));
  }
  std::istringstream summary(PilSummary(images));
  if (summary.str().empty()) ADD_FAILURE() << "Python PIL is not installed (scripts/setup installs python3-pil)";
  for (const Case& c : cases) {
    std::string format;
    int w = 0, h = 0, ink = 0;
    // Lines come in the order the paths were passed, which is the order of the cases. The
    // variables are fresh in each round, so a missing line leaves an empty format and zeros, and
    // the checks fail instead of seeing old values.
    summary >> format >> w >> h >> ink;
    EXPECT_EQ(format, c.format) << c.name;
    EXPECT_EQ(w, pageWide) << c.name;
    EXPECT_EQ(h, pageHigh) << c.name;
    EXPECT_GT(ink, 2000) << c.name;
  }
  const std::string placePng = scratch.File("place.png");
  ASSERT_TRUE(run("/EXPORT_PAGE=FALSE\n/COLUMN_NUMBER=2\n/ROW_NUMBER=1\n/EXPORT_FILENAME=" + placePng + "\n"));
  const QImage place(QString::fromStdString(placePng));
  ASSERT_FALSE(place.isNull());
  EXPECT_TRUE(DominantInside(place, place.rect(), 2));  // the heel curve
  EXPECT_FALSE(DominantInside(place, place.rect(), 0));  // not the force graph
  const std::string placeSvg = scratch.File("place.svg");
  ASSERT_TRUE(run("/EXPORT_PAGE=FALSE\n/COLUMN_NUMBER=2\n/ROW_NUMBER=1\n/EXPORT_FILENAME=" + placeSvg + "\n"));
  const std::string placeSvgPng = scratch.File("place-svg.png");
  CommandOutput("rsvg-convert -b white -w 1800 -o '" + placeSvgPng + "' '" + placeSvg + "' 2>&1");
  const QImage placeRendered(QString::fromStdString(placeSvgPng));
  ASSERT_FALSE(placeRendered.isNull());
  EXPECT_TRUE(DominantInside(placeRendered, placeRendered.rect(), 2));
  // No graph stands in the third column, so the export must log an error.
  EXPECT_FALSE(run("/EXPORT_PAGE=FALSE\n/COLUMN_NUMBER=3\n/ROW_NUMBER=1\n/EXPORT_FILENAME=" + placeSvg + "\n"));
  EXPECT_FALSE(run("/EXPORT_FILENAME=" + scratch.File("absent/page.png") + "\n"));
  EXPECT_TRUE(Logged("\tError! Could not open the file! Unable to write " + scratch.File("absent/page.png") +
                     ": no temporary file could be created in its folder: No such file or directory"));

  // The empty string exports the whole page, the other the first place alone. The force curve
  // belongs to both, so the same red check serves them.
  for (const char* parameters : {"", "/EXPORT_PAGE=FALSE\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n"}) {
    const std::string pdf = scratch.File("export.pdf");
    // Both rounds use the same name, so the first PDF is removed and cannot stand in for the
    // second.
    fs::remove(pdf);
    ASSERT_TRUE(run(std::string(parameters) + "/EXPORT_FILENAME=" + pdf + "\n"));
    const std::string png = scratch.File("export-pdf");
    CommandOutput("pdftoppm -png -r 50 -singlefile '" + pdf + "' '" + png + "'");
    const QImage pdfPage(QString::fromStdString(png + ".png"));
    ASSERT_FALSE(pdfPage.isNull()) << parameters;
    EXPECT_TRUE(DominantInside(pdfPage, pdfPage.rect(), 0)) << parameters;  // the force curve
  }
  kw::reports::SetReportImageExporter(previous);
}

}  // namespace

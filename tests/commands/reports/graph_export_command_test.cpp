/*
 * Runs Export_Graph and Export_Metric_Table from script text against a small in-memory report and
 * checks the log lines, the files written and the state left behind. The fixture puts its object
 * list and a recording exporter behind the globals the commands work through, then takes them away
 * again. PNG, JPG, GIF, BMP, EMF and PDF jobs reach the exporter, which writes nothing and notes
 * the view's state during the call, because the command puts that state back before the test can
 * look. SVG and table text are written to real files in a scratch folder and read back.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "commands/reports/print_report_command.h"
#include "commands/reports/report_commands_registered.h"
#include "commands/reports/report_graph_export.h"
#include "core/scratch_folder.h"
#include "pipeline/pipeline_fixture.h"
#include "reports/graphs/graph2d.h"
#include "reports/items/metric_table.h"
#include "reports/page_view.h"
#include "reports/report_export.h"
#include "reports/report_fixture.h"

namespace {

// Records what it was asked to write and in which mode and page the view was.
class FakeExporter : public kw::reports::IReportImageExporter {
 public:
  // The four overrides differ only in the text they record, so a test can tell which export path
  // was taken from one string.
  kw::core::SafeWriteResult ExportPageImage(kw::reports::CInteractiveGraphView& view, const std::string& path) override {
    return Record(view, "page image " + path);
  }
  kw::core::SafeWriteResult ExportPagePdf(kw::reports::CInteractiveGraphView& view, const std::string& path) override {
    return Record(view, "page pdf " + path);
  }
  kw::core::SafeWriteResult ExportSelectionImage(kw::reports::CInteractiveGraphView& view, const std::string& path) override {
    // The selection's size goes into the text because the selection is emptied again after the
    // export; "of 1" shows that just the graph at the asked place was selected.
    return Record(view, "selection image " + path + " of " + std::to_string(view.selection.size()));
  }
  kw::core::SafeWriteResult ExportSelectionPdf(kw::reports::CInteractiveGraphView& view, const std::string& path) override {
    return Record(view, "selection pdf " + path);
  }
  // Takes a snapshot of the global mode and the view's page at the moment of the call. With fail
  // set it returns no_space_on_device, whose system text ends up in the command's error line.
  kw::core::SafeWriteResult Record(kw::reports::CInteractiveGraphView& view, const std::string& call) {
    calls.push_back(call);
    modes.push_back(g_ApplicationMode);
    pages.push_back(view.currentPage);
    kw::core::SafeWriteResult result;
    result.ok = !fail;
    if (fail) result.error = std::make_error_code(std::errc::no_space_on_device);
    return result;
  }
  // The three lists grow together, one entry a call, but a test may clear calls alone; read modes
  // and pages from the back.
  std::vector<std::string> calls;
  std::vector<int32_t> modes;
  std::vector<int32_t> pages;
  bool fail = false;
};

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class GraphExportCommandTest : public PipelineTest {
 protected:
  // Event processing is the mode the tests start in, so a switch to report mode during an export,
  // and the return from it, can both be seen.
  GraphExportCommandTest() : globals(kModeEventProcessing) {
    // The initializer of this constant registers the report command factories that turn the script
    // text into commands.
    EXPECT_TRUE(kReportCommandsRegistered);
    g_pObjList = &objects;
    // Pages count from 1 both here and in scripts, but columns count from 0 here: column 1 is
    // COLUMN_NUMBER=2 in a script. The page 1 graph goes in first, and a later test fetches it by
    // index 0.
    for (int32_t page : {1, 2}) {
      auto graph = std::make_unique<Graph2D>();
      graph->kind = kModeReport;
      graph->page = page;
      graph->column = 1;
      graph->title = "graph on page " + std::to_string(page);
      objects.Add(std::move(graph));
    }
    auto table = std::make_unique<CTextItem>();
    table->page = 1;
    table->title = "Steps";
    ReportCellContent label;
    label.label = "Left";
    table->AddCell(1, 1, 0, 0, label);
    // The raw pointer must be taken before the move; afterwards the local unique_ptr is empty and
    // the list owns the table.
    this->table = table.get();
    objects.Add(std::move(table));
    view.InitializeAsGraphView();
    // Indexed by page number, so entry 0 stands for no page: page 1 holds a graph and the table,
    // page 2 one graph. An export of page 3 is refused with 2 as the last page.
    view.pageItemCounts = {0, 2, 1};
    view.zoomPercent = 50;
    previous = kw::reports::SetReportImageExporter(&exporter);
  }
  // The exporter is a member, so the global pointer has to be put back before it is destroyed.
  // This also holds for the test that sets the pointer to null on its way.
  ~GraphExportCommandTest() override {
    kw::reports::SetReportImageExporter(previous);
    objects.DeleteAll();
  }
  // Declared first, so it is constructed before the list, view and exporter and destroyed after
  // them.
  ReportGlobals globals;
  CObjList objects;
  kw::reports::CInteractiveGraphView view;
  FakeExporter exporter;
  kw::reports::IReportImageExporter* previous = nullptr;
  // Does not own the table; valid until objects.DeleteAll().
  CTextItem* table = nullptr;
  ScratchFolder scratch;
};

// The extension is matched without regard to case and .jpeg becomes JPG. An unknown extension
// gives an empty string, while no extension gives SVG. The dot in "a.b/noext" belongs to the
// folder and "svg" has no dot, so both count as having none.
TEST_F(GraphExportCommandTest, FormatFromName) {
  struct Case {
    const char* name;
    const char* format;
  } cases[] = {{"a.png", "PNG"}, {"a.Png", "PNG"}, {"a.jpeg", "JPG"}, {"a.JPG", "JPG"}, {"a.gif", "GIF"},
               {"a.bmp", "BMP"}, {"a.emf", "EMF"}, {"a.pdf", "PDF"}, {"a.svg", "SVG"}, {"a.tiff", ""},
               {"a.b/noext", "SVG"}, {"svg", "SVG"}};
  for (const Case& c : cases) EXPECT_EQ(CCommandReportExportGraph::FormatFromFileName(c.name), c.format) << c.name;
}

TEST_F(GraphExportCommandTest, PageAndPlaceExports) {
  const std::string svg = scratch.File("page.svg");
  // The view stands on page 1 while page 2 is exported, so finding the second title proves that
  // PAGE_NUMBER was followed and not the current page.
  RunText("Export_Graph\n/PAGE_NUMBER=2\n/EXPORT_FORMAT=svg\n/EXPORT_FILENAME=" + svg + "\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_TRUE(Logged("\tExported File : " + svg));
  EXPECT_NE(Read(svg).find(">graph on page 2</text>"), std::string::npos);
  EXPECT_EQ(g_ApplicationMode, kModeEventProcessing);  // the mode, page and zoom come back
  EXPECT_EQ(view.currentPage, 1);
  EXPECT_EQ(view.zoomPercent, 50);

  struct Case {
    std::string parameters;
    std::string call;
  } cases[] = {
      {"/EXPORT_FILENAME=/out/p.png", "page image /out/p.png"},
      {"/EXPORT_FILENAME=/out/p.jpeg", "page image /out/p.jpeg"},
      {"/EXPORT_FORMAT=GIF\n/EXPORT_FILENAME=/out/p.gif", "page image /out/p.gif"},
      {"/EXPORT_FILENAME=/out/p.emf", "page pdf /out/p.emf"},
      {"/EXPORT_FORMAT=pdf\n/EXPORT_FILENAME=/out/p", "page pdf /out/p"},
      {"/EXPORT_PAGE=FALSE\n/COLUMN_NUMBER=2\n/ROW_NUMBER=1\n/EXPORT_FILENAME=/out/g.bmp", "selection image /out/g.bmp of 1"},
      {"/EXPORT_PAGE=FALSE\n/COLUMN_NUMBER=2\n/ROW_NUMBER=1\n/EXPORT_FILENAME=/out/g.pdf", "selection pdf /out/g.pdf"},
  };
  // EMF goes out through the PDF call, and an EXPORT_FORMAT decides for a name without an
  // extension, as with "/out/p". COLUMN_NUMBER=2 with ROW_NUMBER=1 is the place of the page 1
  // graph.
  for (const Case& c : cases) {
    // Emptied so that the size check below counts the calls of this case alone.
    exporter.calls.clear();
    log.entries.clear();
    RunText("Export_Graph\n/PAGE_NUMBER=1\n" + c.parameters + "\n;\n");
    ASSERT_EQ(exporter.calls.size(), 1u) << c.parameters;
    EXPECT_EQ(exporter.calls[0], c.call);
    EXPECT_EQ(exporter.modes.back(), kModeReport);
    EXPECT_EQ(exporter.pages.back(), 1);
    EXPECT_EQ(ErrorCount(), 0) << c.parameters;
  }
  EXPECT_TRUE(view.selection.empty());  // the selection comes back

  // A name without an extension is an SVG document.
  const std::string bare = scratch.File("page");
  // The name is used as given, with no .svg added; the rfind at position 0 below tests that the
  // file starts with the XML declaration.
  RunText("Export_Graph\n/PAGE_NUMBER=1\n/EXPORT_FILENAME=" + bare + "\n;\n");
  EXPECT_TRUE(Logged("\tExported File : " + bare));
  EXPECT_EQ(Read(bare).rfind("<?xml version=\"1.0\"?>", 0), 0u);

  const std::string place = scratch.File("place.svg");
  RunText("Export_Graph\n/PAGE_NUMBER=1\n/EXPORT_PAGE=FALSE\n/COLUMN_NUMBER=2\n/ROW_NUMBER=1\n/EXPORT_FILENAME=" + place +
          "\n;\n");
  EXPECT_NE(Read(place).find(">graph on page 1</text>"), std::string::npos);
  EXPECT_EQ(Read(place).find("<defs>"), std::string::npos);  // a graph document, not a page
}

// The graphs of one place as SVG: each file written is logged, the numbered ones too, and no file
// that is not written (where the place's first item is no graph).
TEST_F(GraphExportCommandTest, APlacesGraphsAsSvgLogEveryFileWritten) {
  // Shares page 1, column 1 with the fixture's first graph and stands behind both that graph and
  // the table in the list.
  auto second = std::make_unique<Graph2D>();
  second->kind = kModeReport;
  second->page = 1;
  second->column = 1;
  second->title = "second graph";
  objects.Add(std::move(second));
  Graph2D* first = dynamic_cast<Graph2D*>(objects.GetAt(0));
  ASSERT_NE(first, nullptr);
  // With the graph first, the place holds two graphs, giving graphs.svg and graphs1.svg. With the
  // table first, only table1.svg appears: the number follows the item's position at the place, not
  // the count of graphs written.
  for (const bool graphFirst : {true, false}) {
    SCOPED_TRACE(graphFirst ? "a graph first" : "the table first");
    // The place holds the first page's graph and the second graph, or the table and the second graph.
    first->column = graphFirst ? 1 : 4;
    table->kind = kModeReport;
    table->column = graphFirst ? 0 : 1;
    // A new stem for each pass keeps the files of the first pass from answering for the second.
    const std::string stem = scratch.File(graphFirst ? "graphs" : "table");
    log.entries.clear();
    RunText("Export_Graph\n/PAGE_NUMBER=1\n/EXPORT_PAGE=FALSE\n/COLUMN_NUMBER=2\n/ROW_NUMBER=1\n/EXPORT_FORMAT=SVG\n"
            "/EXPORT_FILENAME=" + stem + ".svg\n;\n");
    EXPECT_EQ(ErrorCount(), 0);
    EXPECT_EQ(std::ifstream(stem + ".svg").good(), graphFirst);
    EXPECT_TRUE(std::ifstream(stem + "1.svg").good());
    for (const std::string& file : {stem + ".svg", stem + "1.svg", stem + "2.svg"})
      EXPECT_EQ(Logged("\tExported File : " + file), std::ifstream(file).good()) << file;
  }
}

// Each refusal must leave its exact line and at least one error. The missing folder case shows
// that the writer starts with a temporary file in the target folder, so that is where it fails.
TEST_F(GraphExportCommandTest, RefusalsAndFailures) {
  struct Case {
    std::string parameters;
    std::string line;
    bool ok;
  } cases[] = {
      {"/PAGE_NUMBER=0\n/EXPORT_FILENAME=/out/a.svg",
       "\tError! PAGE_NUMBER holds \"0\", which is below 1; the command was not run.", true},
      {"/PAGE_NUMBER=1\n/EXPORT_PAGE=FALSE\n/EXPORT_FILENAME=/out/a.svg",
       "Command Aborted! Column Number <=0 or Row Number <= 0", false},
      {"/PAGE_NUMBER=1\n/EXPORT_FILENAME=/out/a.tiff", "\tError! Export_Graph: the extension of /out/a.tiff is none of "
                                                       ".jpg, .jpeg, .gif, .png, .bmp, .emf, .pdf and .svg; give EXPORT_FORMAT.",
       true},
      {"/PAGE_NUMBER=1\n/EXPORT_FORMAT=TIFF\n/EXPORT_FILENAME=/out/a.tif",
       "\tError! Export_Graph: EXPORT_FORMAT TIFF is none of JPG, GIF, PNG, BMP, EMF, PDF and SVG; nothing was written.",
       true},
      {"/PAGE_NUMBER=1\n/EXPORT_PAGE=FALSE\n/COLUMN_NUMBER=3\n/ROW_NUMBER=1\n/EXPORT_FILENAME=/out/a.svg",
       "\tError! Export_Graph: there is no graph at page 1, column 3, row 1.", true},
      {"/PAGE_NUMBER=1\n/EXPORT_FILENAME=" + scratch.File("absent/a.svg"),
       "\tError! Could not open the file! Unable to write " + scratch.File("absent/a.svg") +
           ": no temporary file could be created in its folder: No such file or directory",
       true},
      {"/PAGE_NUMBER=3\n/EXPORT_FILENAME=/out/a.svg",
       "\tError! Export_Graph: the report has no page 3 (its last page is 2); nothing was written.", true},
      {"/PAGE_NUMBER=3\n/EXPORT_FILENAME=/out/a.png",
       "\tError! Export_Graph: the report has no page 3 (its last page is 2); nothing was written.", true},
  };
  for (const Case& c : cases) {
    log.entries.clear();
    RunText("Export_Graph\n" + c.parameters + "\n;\n");
    EXPECT_TRUE(Logged(c.line)) << c.parameters;
    EXPECT_GE(ErrorCount(), 1) << c.parameters;
    EXPECT_FALSE(Logged("\tExported File : /out/a.svg"));
  }
  // No refusal got as far as the exporter, not even the PNG of page 3: the page is checked before
  // an image is asked for.
  EXPECT_TRUE(exporter.calls.empty());

  exporter.fail = true;
  log.entries.clear();
  RunText("Export_Graph\n/PAGE_NUMBER=1\n/EXPORT_FILENAME=/out/a.png\n;\n");
  EXPECT_TRUE(Logged("\tError! Could not open the file! Unable to write /out/a.png: No space left on device"));
  // Without an exporter a PNG is refused by name of its format. It stays null for the rest of the
  // test, so the SVG written at the end shows that this format does not need one.
  kw::reports::SetReportImageExporter(nullptr);
  log.entries.clear();
  RunText("Export_Graph\n/PAGE_NUMBER=1\n/EXPORT_FILENAME=/out/a.png\n;\n");
  EXPECT_TRUE(Logged("\tError! Export_Graph: PNG files can only be written where the report view is shown."));

  // No file name: the save chooser, with the format's filter; no answer cancels.
  log.entries.clear();
  RunText("Export_Graph\n/PAGE_NUMBER=1\n/EXPORT_FORMAT=SVG\n;\n");
  EXPECT_GE(ErrorCount(), 1);
  const std::string chosen = scratch.File("chosen.svg");
  // The run before had no answer waiting and ended in an error; this one answers the chooser of
  // the next run.
  interaction.saveAnswers.push_back(chosen);
  RunText("Export_Graph\n/PAGE_NUMBER=1\n/EXPORT_FORMAT=SVG\n;\n");
  EXPECT_TRUE(Logged("\tExported File : " + chosen));
}

// The table stands in column 0, which scripts call COLUMN_NUMBER=1. Its single cell is written as
// the text, a tab and a line end of carriage return and line feed.
TEST_F(GraphExportCommandTest, MetricTable) {
  const std::string path = scratch.File("t.txt");
  RunText("Export_Metric_Table\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n/EXPORT_FILENAME=" + path + "\n;\n");
  EXPECT_EQ(Read(path), "Left\t\r\n");
  EXPECT_EQ(ErrorCount(), 0);
  RunText("Export_Metric_Table\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=2\n/ROW_NUMBER=1\n/EXPORT_FILENAME=" + path + "\n;\n");
  EXPECT_TRUE(Logged("\tWarning! Did not find any table at specified location!"));  // a graph stands there
  const std::string absent = scratch.File("absent/t.txt");
  RunText("Export_Metric_Table\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n/EXPORT_FILENAME=" + absent + "\n;\n");
  EXPECT_TRUE(Logged("\tError! Export_Metric_Table: the table could not be written to " + absent + "."));
  log.entries.clear();
  // The file name is missing here too, but the two bad numbers are what is looked for; the last
  // run repeats it with good numbers to reach the file name check.
  RunText("Export_Metric_Table\n/PAGE_NUMBER=0\n/COLUMN_NUMBER=1\n/ROW_NUMBER=-1\n;\n");
  // Every number the command cannot take is named at once.
  EXPECT_TRUE(Logged("\tError! PAGE_NUMBER holds \"0\", which is below 1; the command was not run."));
  EXPECT_TRUE(Logged("\tError! ROW_NUMBER holds \"-1\", which is below 1; the command was not run."));
  log.entries.clear();
  RunText("Export_Metric_Table\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n;\n");
  EXPECT_TRUE(Logged("\tError! A filename is required in EXPORT_FILENAME!"));
}

}  // namespace

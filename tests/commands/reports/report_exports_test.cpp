// The metric-table and graph exports run from scripts: into a document made with libzip (read
// back by the office program), as XML files (read back by xmllint), their checks and refusals,
// and their dialog exchanges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "commands/event_fixture.h"
#include "commands/reports/graph_export_commands.h"
#include "commands/reports/metric_table_commands.h"
#include "commands/reports/report_export_commands.h"
#include "exporters/odt_chart.h"
#include "exporters/odt_fixture.h"
#include "pipeline/scripted_interaction.h"

namespace {

namespace fs = std::filesystem;
using kw::exporters::GraphExportDialogValues;
using kw::exporters::MetricTableDialogValues;

// Passes only if xmllint ends with status 0 and prints nothing, so a warning that leaves the
// status at 0 fails as well. Its output goes to a .lint file beside the checked one.
bool XmllintQuiet(const std::string& path) {
  const std::string output = path + ".lint";
  const int status = std::system(("xmllint --noout '" + path + "' > '" + output + "' 2>&1").c_str());
  return status == 0 && fs::file_size(output) == 0;
}

class ReportExportsTest : public EventTest {
 protected:
  // Each test starts with two trials of 101 frames at 100 Hz, tagged Left and Right, and a newly
  // written document. STEP_LENGTH belongs to the trials and MEAN_STEP to GLOBAL, so merging over
  // owners can be told apart by the values.
  ReportExportsTest() : EventTest(kw::exporters::AddReportExportCommandFactories) {
    AddFile("/w/a.c3d", 101, 100.0f)->m_Tags = {"Left"};
    AddFile("/w/b.c3d", 101, 100.0f)->m_Tags = {"Right"};
    AddSignal("/w/a.c3d", "STEP_LENGTH", SignalTypes::METRIC, {1.25f});
    AddSignal("/w/b.c3d", "STEP_LENGTH", SignalTypes::METRIC, {1.5f});
    AddSignal("GLOBAL", "MEAN_STEP", SignalTypes::METRIC, {2.5f});
    for (const char* file : {"/w/a.c3d", "/w/b.c3d"}) {
      std::vector<float> samples;
      for (int f = 1; f <= 101; ++f) {
        // Five values a frame: X is the frame number, Y a sine of it, the rest zero. X against Y
        // therefore draws a curve within -1 and 1.
        for (float v : {static_cast<float>(f), std::sin(f / 10.0f), 0.0f, 0.0f, 0.0f}) samples.push_back(v);
      }
      AddSignal(file, "KNEE", SignalTypes::TARGET, samples)->rate = 100.0f;
      // Three strikes in seconds bound two cycles in each trial, so RHS to RHS gives four cycles
      // over both files.
      AddLabel(file, "RHS", {0.1f, 0.5f, 0.9f});
    }
    document = scratch.File("report.odt");
    EXPECT_TRUE(odt_fixture::WritePackage(document, odt_fixture::DocumentEntries()));
  }
  std::string document;
};

TEST_F(ReportExportsTest, MetricValuesMergedIntoTheDocumentAndReadByTheOfficeProgram) {
  // The lists run in parallel: STEP_LENGTH goes to row 1, column 1 with all components, MEAN_STEP
  // to row 1, column 2 with X. Components are separated by commas between signals, since a plus
  // sign joins several components of one signal.
  Run("Export_Metric_Table_To_ODT\n/FILE_NAME=" + document +
      "\n/TABLE_NAME=results\n/OWNERS=ALL_FILES+GLOBAL\n/SIGNAL_TYPES=METRIC\n/SIGNAL_NAMES=STEP_LENGTH+MEAN_STEP\n"
      "/SIGNAL_COMPONENTS=ALL, X\n/ROW=1+1\n/COLUMN=1+2\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_TRUE(Logged("\tExported File :\t" + document));
  const std::string content = odt_fixture::EntryText(document, "content.xml");
  // Both trials' values share one paragraph, joined by a comma in file order. GLOBAL is an owner
  // too but has no STEP_LENGTH, so it adds nothing.
  EXPECT_NE(content.find("<text:p>1.250000,1.500000</text:p>"), std::string::npos);
  EXPECT_NE(content.find("<text:p>2.500000</text:p>"), std::string::npos);

  // The chart goes into a package of its own, so the first document keeps only the merged table
  // for the conversion below.
  ASSERT_TRUE(odt_fixture::WritePackage(scratch.File("chart.odt"), odt_fixture::DocumentEntries()));
  Run("Export_Signals_To_ODT_Graph\n/FILE_NAME=" + scratch.File("chart.odt") +
      "\n/GRAPH_NAME=Knee\n/OWNERS=ALL_FILES\n/XSIGNAL_TYPE=TARGET\n/XSIGNAL_NAME=KNEE\n/XSIGNAL_COMPONENTS=X\n"
      "/YSIGNAL_TYPE=TARGET\n/YSIGNAL_NAME=KNEE\n/YSIGNAL_COMPONENTS=Y\n/LINE_LEGEND=Knee\n/EVENT_SEQUENCE=RHS+RHS\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_TRUE(Logged("\tExported File :\t" + scratch.File("chart.odt")));
  const std::string chart = odt_fixture::EntryText(scratch.File("chart.odt"), "Object 1/content.xml");
  EXPECT_NE(chart.find(">Knee-4<"), std::string::npos);  // two files, two cycles each

  // The checks of the package contents are done by now; only the reading by outside programs is
  // skipped.
  if (!odt_fixture::OfficeAvailable()) GTEST_SKIP() << "the office program (soffice) is not installed";
  const std::string out = scratch.File("converted");
  fs::create_directories(out);
  ASSERT_TRUE(odt_fixture::Convert({document}, "txt", out)) << odt_fixture::ReadBytes(out + "/convert.log");
  const std::string text = odt_fixture::ReadBytes(out + "/report.txt");
  EXPECT_NE(text.find("1.250000,1.500000"), std::string::npos) << text;
  EXPECT_NE(text.find("2.500000"), std::string::npos) << text;
  // Text around the table has to survive the rewriting of content.xml.
  EXPECT_NE(text.find("Before spanned after"), std::string::npos) << text;
  ASSERT_TRUE(odt_fixture::Convert({scratch.File("chart.odt")}, "pdf", out)) << odt_fixture::ReadBytes(out + "/convert.log");
  ASSERT_TRUE(fs::exists(out + "/chart.pdf"));
  if (std::system("command -v pdftotext > /dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext is not installed";
  ASSERT_EQ(std::system(("pdftotext '" + out + "/chart.pdf' '" + out + "/chart.txt'").c_str()), 0);
  // The chart is drawn from our table: its vertical axis is labelled with the Y range of the curves.
  const std::string labels = odt_fixture::ReadBytes(out + "/chart.txt");
  EXPECT_NE(labels.find("0.5"), std::string::npos) << labels;
}

TEST_F(ReportExportsTest, MetricTableRefusalsAndFailures) {
  // Kept to prove, after the refused runs, that the document was not touched by a single byte.
  const std::string bytes = odt_fixture::ReadBytes(document);
  // Starts with a line break so that it can follow either the file name or, where no file is
  // given, the bare command name.
  const std::string common = "\n/TABLE_NAME=Results\n/OWNERS=ALL_FILES\n/SIGNAL_TYPES=METRIC\n/SIGNAL_NAMES=STEP_LENGTH\n"
                             "/ROW=1\n/COLUMN=1\n";
  // No component would empty the paragraphs: refused.
  Run("Export_Metric_Table_To_ODT\n/FILE_NAME=" + document + common + ";\n");
  EXPECT_TRUE(Logged("\tError! SIGNAL_COMPONENTS is empty: name the component (X, Y, Z, R, a number or ALL) of each "
                     "signal."));
  // No document chosen, a missing folder, a document that is not a package, a table it lacks.
  Run("Export_Metric_Table_To_ODT" + common + "/SIGNAL_COMPONENTS=X\n;\n");
  // Without FILE_NAME the command opens a file chooser. No answer is waiting for it, which counts
  // as cancelled.
  EXPECT_EQ(interaction.fileTitles.back(), "Export Metric Table to ODT");
  EXPECT_TRUE(Logged("\tError! No File Exported"));
  Run("Export_Metric_Table_To_ODT\n/FILE_NAME=" + scratch.File("absent/x.odt") + common + "/SIGNAL_COMPONENTS=X\n;\n");
  EXPECT_TRUE(Logged("\tError! Processing aborted because folder = " + scratch.File("absent/x.odt") + " does not exist"));
  // The file exists but is plain text, so it fails when it is opened as a package and not at the
  // folder check.
  Run("Export_Metric_Table_To_ODT\n/FILE_NAME=" + scratch.Write("text.odt", "plain") + common + "/SIGNAL_COMPONENTS=X\n;\n");
  EXPECT_TRUE(Logged("\tError! No File Exported"));
  Run("Export_Metric_Table_To_ODT\n/FILE_NAME=" + document +
      "\n/TABLE_NAME=Other\n/OWNERS=ALL_FILES\n/SIGNAL_TYPES=METRIC\n/SIGNAL_NAMES=STEP_LENGTH\n/ROW=1\n/COLUMN=1\n"
      "/SIGNAL_COMPONENTS=X\n;\n");
  EXPECT_TRUE(Logged("\tError! No File Exported"));
  EXPECT_EQ(odt_fixture::ReadBytes(document), bytes);
  // TABLE_NAME, SIGNAL_NAMES, ROW and COLUMN are all left out, so the run ends at the parameter
  // check.
  Run("Export_Metric_Table_To_ODT\n/FILE_NAME=" + document + "\n/OWNERS=ALL_FILES\n/SIGNAL_TYPES=METRIC\n"
      "/SIGNAL_COMPONENTS=X\n;\n");
  EXPECT_TRUE(Logged("\tError! Export_Metric_Table_To_ODT: the parameters were refused."));
}

// The table file writes every place up to its largest row and column: places that would make it
// larger than it is written with are refused before anything is laid out or written, wherever the
// largest place stands in the lists.
TEST_F(ReportExportsTest, XmlMetricTableOfMorePlacesThanItIsWrittenWithIsRefused) {
  struct Case { const char* rows; const char* columns; const char* size; };
  // The size is the largest row times the largest column, even when they come from different
  // places: 70000+1 and 1+70000 make 4900000000. That exceeds 32 bits, and 2147483647 times 2
  // would wrap to -2 in a signed 32-bit product and slip under the limit, so the product needs 64
  // bits. The last case is one row beyond the limit: 1024 times 1024 is 1048576, and 1025 times
  // 1024 is 1049600.
  const Case cases[] = {{"70000+1", "1+70000", "ROW (70000) and COLUMN (70000) lay out a table of 4900000000 cells"},
                        {"1+2147483647", "2+1", "ROW (2147483647) and COLUMN (2) lay out a table of 4294967294 cells"},
                        {"1025+1", "1+1024", "ROW (1025) and COLUMN (1024) lay out a table of 1049600 cells"}};
  for (const Case& c : cases) {
    log.entries.clear();
    const std::string path = scratch.File("big.xml");
    Run("Export_Signals_To_XML_Metric_Table\n/FILE_NAME=" + path + "\n/TABLE_NAME=T\n/OWNERS=ALL_FILES\n"
        "/SIGNAL_TYPES=METRIC\n/SIGNAL_NAMES=STEP_LENGTH+MEAN_STEP\n/SIGNAL_COMPONENTS=X\n/ROW=" + std::string(c.rows) +
        "\n/COLUMN=" + c.columns + "\n;\n");
    EXPECT_TRUE(Logged(std::string("\tError! Export_Signals_To_XML_Metric_Table: the largest ") + c.size +
                       ", more than the 1048576 this table file is written with; nothing was written."))
        << c.rows << " " << c.columns;
    // The refusal comes before the file is created, so not even an empty one is left.
    EXPECT_FALSE(std::filesystem::exists(path)) << c.rows;
  }
}

TEST_F(ReportExportsTest, XmlMetricTableFile) {
  // The name has no extension and the file becomes metrics.xml. The table name holds an ampersand,
  // angle brackets and quotes to show that attribute values are escaped.
  Run("Export_Signals_To_XML_Metric_Table\n/FILE_NAME=" + scratch.File("metrics") +
      "\n/TABLE_NAME=A&B <\"x\">\n/OWNERS=ALL_FILES+GLOBAL\n/SIGNAL_TYPES=METRIC\n/SIGNAL_NAMES=STEP_LENGTH+MEAN_STEP\n"
      "/SIGNAL_COMPONENTS=X\n/ROW=1+2\n/COLUMN=2+1\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  const std::string path = scratch.File("metrics.xml");
  EXPECT_TRUE(Logged("\tExported File :\t" + path));
  // The pieces the expected text is built from: the start of a body cell, a whole empty cell and
  // the start of a paragraph.
  const std::string cell = "<table:table-cell table:style-name=\"Metric1.A2\" office:value-type=\"string\">";
  const std::string empty = cell + "</table:table-cell>";
  const std::string value = "<text:p text:style-name=\"Table_20_Contents\">";
  // STEP_LENGTH stands at row 1, column 2 and MEAN_STEP at row 2, column 1. The other two places
  // are still written, as empty cells, so each row has both columns. Unlike in the ODT export, the
  // two trials' values are separate paragraphs of one cell.
  EXPECT_EQ(odt_fixture::ReadBytes(path),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><office:document-content "
            "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
            "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\">"
            "<table:table table:name=\"A&amp;B &lt;&quot;x&quot;&gt;\" table:style-name=\"A&amp;B &lt;&quot;x&quot;&gt;\">"
            "<table:table-column table:style-name=\"A&amp;B &lt;&quot;x&quot;&gt;\" table:number-columns-repeated=\"2\"/>"
            "<table:table-header-rows><table:table-row>"
            "<table:table-cell table:style-name=\"Metric1.A1\" office:value-type=\"string\">"
            "<text:p text:style-name=\"Table_20_Heading\">HEAD1</text:p></table:table-cell>"
            "<table:table-cell table:style-name=\"Metric1.A1\" office:value-type=\"string\">"
            "<text:p text:style-name=\"Table_20_Heading\">HEAD2</text:p></table:table-cell>"
            "</table:table-row></table:table-header-rows>"
            "<table:table-row>" +
                empty + cell + value + "1.250000</text:p>" + value + "1.500000</text:p></table:table-cell></table:table-row>"
                "<table:table-row>" + cell + value + "2.500000</text:p></table:table-cell>" + empty +
                "</table:table-row></table:table></office:document-content>");
  if (std::system("command -v xmllint > /dev/null 2>&1") != 0) GTEST_SKIP() << "xmllint is not installed";
  EXPECT_TRUE(XmllintQuiet(path));
}

TEST_F(ReportExportsTest, XmlGraphFileSet) {
  // Describes two lines over the same signal: Y against X, cut into cycles, and X against X.
  // Single entries such as the type serve both lines, but the one EVENT_SEQUENCE belongs to the
  // first line only.
  Run("Export_Signals_To_XML_Graph\n/FILE_NAME=" + scratch.File("knee.xml") +
      "\n/OWNERS=ALL_FILES\n/XSIGNAL_TYPE=TARGET\n/XSIGNAL_NAME=KNEE+KNEE\n/XSIGNAL_COMPONENTS=X\n"
      "/YSIGNAL_TYPE=TARGET\n/YSIGNAL_NAME=KNEE\n/YSIGNAL_COMPONENTS=Y+X\n/LINE_LEGEND=a&b+c\n"
      "/EVENT_SEQUENCE=RHS+RHS\n/LINE_COLOR=#ff0000\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  // One export writes four files whose names add a suffix to the given stem; this is also the
  // order in which they are logged.
  const std::vector<std::string> files = {scratch.File("knee_SS.xml"), scratch.File("knee_CA.xml"),
                                          scratch.File("knee_CS.xml"), scratch.File("knee_TT.xml")};
  std::vector<std::string> exported;
  for (const auto& entry : log.entries) {
    // The prefix, with its two tabs, is 17 characters long, so the rest of the line is the path.
    if (entry.text.rfind("\tExported File :\t", 0) == 0) exported.push_back(entry.text.substr(17));
  }
  EXPECT_EQ(exported, files);  // one line per file, in order; both lines had the one owner
  // The four carry one stamp of the set, after their declarations.
  const std::string declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
  // The stamp comment is 43 characters long: 23 for the fixed start checked below, the rest for
  // its value and the closing of the comment. A change in its length breaks this and the
  // comparisons after it.
  const std::string stamp = odt_fixture::ReadBytes(files[0]).substr(declaration.size(), 43);
  EXPECT_EQ(stamp.rfind("<!-- graph set stamp = ", 0), 0u) << stamp;
  std::vector<std::string> texts;
  for (const std::string& file : files) {
    texts.push_back(odt_fixture::ReadBytes(file));
    EXPECT_EQ(texts.back().substr(0, declaration.size() + stamp.size()), declaration + stamp) << file;
  }
  // The exporter's own check must accept the four texts as one set.
  EXPECT_EQ(kw::exporters::CheckGraphXmlSet(texts), kw::exporters::PairCheck::matches);
  EXPECT_EQ(odt_fixture::ReadBytes(files[1]),
            declaration + stamp + "\n<office:document-content "
            "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:chart=\"urn:oasis:names:tc:opendocument:xmlns:chart:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
            "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
            "xmlns:chartooo=\"http://openoffice.org/2010/chart\">"
            "\n\t<chart:axis chart:dimension=\"x\" chart:name=\"primary-x\" chart:style-name=\"XAXIS\" "
            "chartooo:axis-type=\"text\">\n\t\t<chart:categories table:cell-range-address=\"local-table.$A$2:.$A$1\"/>"
            "\n\t</chart:axis>\n\t<chart:axis chart:dimension=\"y\" chart:name=\"primary-y\" chart:style-name=\"YAXIS\">"
            "\n\t\t<chart:grid chart:style-name=\"YGRID\" chart:class=\"major\"/>\n\t</chart:axis>"
            "\n</office:document-content>");
  // Four cycles and two whole trials make six curves, numbered from 0, so Line_5 is the last.
  // Column A is not used by a curve and each curve takes two columns, X then Y: curve 5 lands in L
  // and M. Row 1 holds the label and rows 2 to 102 the 101 points.
  const std::string series = odt_fixture::ReadBytes(files[2]);
  // Four cycles of the first line (RHS to RHS in each file), the whole trial of each file for the second.
  EXPECT_NE(series.find("<chart:series chart:style-name=\"Line_5\" chart:values-cell-range-address=\"local-table.$M$2:.$M$102\" "
                        "chart:label-cell-address=\"local-table.$M$1\" chart:class=\"chart:scatter\">\n\t\t"
                        "<chart:domain table:cell-range-address=\"local-table.$L$2:.$L$102\"/>\n\t\t"
                        "<chart:data-point chart:repeated=\"101\"/>\n\t</chart:series>\n</office:document-content>"),
            std::string::npos);
  const std::string table = odt_fixture::ReadBytes(files[3]);
  // Curves are numbered within their legend: the first line ends at 4 (two files, two cycles
  // each), the second at 2 (one trial from each file).
  EXPECT_NE(table.find("<text:p>a&amp;b-4</text:p>"), std::string::npos);
  EXPECT_NE(table.find("<text:p>c-2</text:p>"), std::string::npos);
  // X runs from 0 to 100 in each cycle.
  EXPECT_NE(table.find("office:value=\"0.000000\""), std::string::npos);
  EXPECT_NE(table.find("office:value=\"100.000000\""), std::string::npos);
  const std::string styles = odt_fixture::ReadBytes(files[0]);
  // The one LINE_COLOR is used for both the stroke and the fill.
  EXPECT_NE(styles.find("svg:stroke-color=\"#ff0000\" draw:fill-color=\"#ff0000\""), std::string::npos);
  EXPECT_NE(styles.find("</number:number-style><style:style style:name=\"XAXIS\""), std::string::npos);
  if (std::system("command -v xmllint > /dev/null 2>&1") != 0) GTEST_SKIP() << "xmllint is not installed";
  for (const std::string& file : files) EXPECT_TRUE(XmllintQuiet(file)) << file;
}

TEST_F(ReportExportsTest, GraphChecks) {
  struct Case {
    const char* parameters;
    const char* message;
  };
  // Leaves out what the cases vary. Code that needs OWNERS to be missing cannot use it and writes
  // its parameters in full.
  const std::string base = "/FILE_NAME=" + scratch.File("g.xml") + "\n/OWNERS=ALL_FILES\n/YSIGNAL_COMPONENTS=Y\n";
  // Each case breaks one rule about the lists. Two types for three names are refused, while one
  // type would serve all three; likewise two legends for three lines. M1 to M3 are not signals of
  // the fixture, but the refusals named here concern the parameters.
  const Case cases[] = {
      {"/XSIGNAL_TYPE=TARGET+ANALOG\n/XSIGNAL_NAME=M1+M2+M3\n/YSIGNAL_TYPE=TARGET\n/YSIGNAL_NAME=M1\n/LINE_LEGEND=L\n"
       "/XSIGNAL_COMPONENTS=X\n",
       "\tInfo! Command aborted because there were an inconsistent number of entries for Signal_Types."},
      {"/XSIGNAL_TYPE=TARGET\n/XSIGNAL_NAME=M1\n/YSIGNAL_TYPE=TARGET\n/YSIGNAL_NAME=M1\n/XSIGNAL_COMPONENTS=X\n"
       "/XSIGNAL_FOLDER=\n",
       "\tInfo! Command aborted because no Signal_Folders were found."},
      {"/XSIGNAL_TYPE=TARGET\n/XSIGNAL_NAME=M1+M2+M3\n/YSIGNAL_TYPE=TARGET\n/YSIGNAL_NAME=M1\n/XSIGNAL_COMPONENTS=X\n"
       "/LINE_LEGEND=a+b\n",
       "\tError! LINE_LEGEND gives 2 legends for 3 lines: give one legend for every line, or one for each."},
      {"/XSIGNAL_TYPE=TARGET\n/XSIGNAL_NAME=M1\n/YSIGNAL_TYPE=TARGET\n/YSIGNAL_NAME=M1\n/LINE_LEGEND=L\n/LINE_STYLE=\n"
       "/XSIGNAL_COMPONENTS=X\n",
       "\tInfo! Command aborted because no Signal_Types were found."},
      {"/XSIGNAL_TYPE=TARGET\n/XSIGNAL_NAME=M1\n/YSIGNAL_TYPE=TARGET\n/YSIGNAL_NAME=M1\n/LINE_LEGEND=L\n/XSIGNAL_COMPONENTS=-1\n",
       "\tError! XSIGNAL_COMPONENTS holds \"-1\", which is no component (ALL, X, Y, Z, R or a whole number from 0); the "
       "command was not run."},
      {"/XSIGNAL_NAME=M1\n/YSIGNAL_TYPE=TARGET\n/YSIGNAL_NAME=M1\n/LINE_LEGEND=L\n/XSIGNAL_COMPONENTS=X\n",
       "\tError! Parameter XSIGNAL_TYPE is not specified, and it is a required parameter!"},
  };
  for (const Case& c : cases) {
    Run("Export_Signals_To_XML_Graph\n" + base + c.parameters + ";\n");
    EXPECT_TRUE(Logged(c.message)) << c.parameters;
    // Some of these messages begin with "Info!", yet they have to count as errors.
    EXPECT_GT(ErrorCount(), 0) << c.parameters;
    // The _SS file is the first of the set, so its absence shows that writing never began.
    EXPECT_FALSE(fs::exists(scratch.File("g_SS.xml"))) << c.parameters;
  }
  // Without OWNERS the refusal names it.
  log.entries.clear();
  Run("Export_Signals_To_XML_Graph\n/FILE_NAME=" + scratch.File("g.xml") +
      "\n/XSIGNAL_TYPE=TARGET\n/XSIGNAL_NAME=KNEE\n/YSIGNAL_TYPE=TARGET\n/YSIGNAL_NAME=KNEE\n/LINE_LEGEND=L\n"
      "/XSIGNAL_COMPONENTS=X\n/YSIGNAL_COMPONENTS=Y\n;\n");
  ASSERT_GT(ErrorCount(), 0);
  // The first error is the one that has to name OWNERS, so a user reading from the top finds the
  // cause.
  EXPECT_NE(Lines(LOG_ERROR).front().find("OWNERS"), std::string::npos) << Lines(LOG_ERROR).front();
  EXPECT_FALSE(fs::exists(scratch.File("g_SS.xml")));
  // The component 0 and the word ALL pass.
  Run("Export_Signals_To_XML_Graph\n" + base +
      "/XSIGNAL_TYPE=TARGET\n/XSIGNAL_NAME=KNEE\n/YSIGNAL_TYPE=TARGET\n/YSIGNAL_NAME=KNEE\n/LINE_LEGEND=L\n"
      "/XSIGNAL_COMPONENTS=0\n/YSIGNAL_COMPONENTS=ALL\n;\n");
  // The run before this one left errors and this count is 0, so Run() starts each count afresh.
  EXPECT_EQ(ErrorCount(), 0);
  // A document without the chart frame is an error, never "Exported".
  Run("Export_Signals_To_ODT_Graph\n/FILE_NAME=" + document +
      "\n/GRAPH_NAME=Hip\n/OWNERS=ALL_FILES\n/XSIGNAL_TYPE=TARGET\n/XSIGNAL_NAME=KNEE\n/XSIGNAL_COMPONENTS=X\n"
      "/YSIGNAL_TYPE=TARGET\n/YSIGNAL_NAME=KNEE\n/YSIGNAL_COMPONENTS=Y\n/LINE_LEGEND=L\n;\n");
  // Two lines are expected: the reason, naming the frame and the document, and then the general
  // one that nothing was exported.
  EXPECT_TRUE(Logged("\tError! no chart frame named Hip in a table of " + document));
  EXPECT_TRUE(Logged("\tError! No File Exported"));
}

TEST_F(ReportExportsTest, DialogExchanges) {
  {
    // The command is parsed but never run. RefreshScriptText comes before EditParameters here, as
    // the text and the values have to agree when the dialog opens.
    CCommandExportMetricsToODT command;
    std::string text =
        "Export_Metric_Table_To_ODT\n/TABLE_NAME=T\n/OWNERS=Left+Right\n/SIGNAL_TYPES=METRIC\n"
        "/SIGNAL_NAMES=STEP_LENGTH+MEAN_STEP\n/SIGNAL_COMPONENTS=X+Y, ALL\n/ROW=1+2\n/COLUMN=3\n;";
    ParseCommandText(text, command);
    command.RefreshScriptText();
    kw::pipeline::ScriptedCommandDialog<MetricTableDialogValues> dialog;
    // The dialog's answer changes only the second cell's component and the table name, so what the
    // other parameters become shows how unedited values survive the exchange.
    dialog.Accept([](MetricTableDialogValues& values) {
      values.cells[1].component = "Z";
      values.tableName = "U";
    });
    EXPECT_TRUE(command.EditParameters());
    ASSERT_EQ(dialog.shown.size(), 1u);
    ASSERT_EQ(dialog.shown[0].cells.size(), 2u);
    // SIGNAL_COMPONENTS is split at the comma for each signal first; the plus signs inside an
    // entry stay together and are shown with spaces.
    EXPECT_EQ(dialog.shown[0].cells[0].component, "X + Y");
    EXPECT_EQ(dialog.shown[0].cells[1].owner, "Right");
    // COLUMN has one entry for two cells. The missing one is shown empty rather than filled with
    // 3.
    EXPECT_EQ(dialog.shown[0].cells[1].column, "");
    EXPECT_EQ(command.GetValue("TABLE_NAME"), "U");
    EXPECT_EQ(command.GetValue("OWNERS"), "Left+Right");
    // The empty second column is written back as an empty entry after the plus sign, which keeps
    // the list as long as the number of cells.
    EXPECT_EQ(command.GetValue("COLUMN"), "3+");
    EXPECT_EQ(command.GetValue("SIGNAL_COMPONENTS"), "X+Y, Z");
    // The same type for both cells goes back as a single METRIC, unlike the graph command below,
    // which writes one entry for each line.
    EXPECT_EQ(command.GetValue("SIGNAL_TYPES"), "METRIC");
  }
  {
    CCommandExportXmlSignals command;
    std::string text =
        "Export_Signals_To_XML_Graph\n/OWNERS=ALL_FILES\n/XSIGNAL_TYPE=TARGET\n/XSIGNAL_NAME=A+B+C\n"
        "/YSIGNAL_TYPE=TARGET\n/YSIGNAL_NAME=D\n/LINE_LEGEND=L\n/EVENT_SEQUENCE=RHS+RHS\n;";
    ParseCommandText(text, command);
    command.RefreshScriptText();
    kw::pipeline::ScriptedCommandDialog<GraphExportDialogValues> dialog;
    dialog.Accept();
    EXPECT_TRUE(command.EditParameters());
    // The longest list sets the number of lines: three X names give three, with the single Y name,
    // type and owner serving each.
    ASSERT_EQ(dialog.shown[0].lines.size(), 3u);
    // The XML files have no chart frame to look for, so the dialog does not offer a graph name.
    EXPECT_FALSE(dialog.shown[0].showGraphName);
    EXPECT_EQ(dialog.shown[0].lines[1].owners, "ALL_FILES");
    EXPECT_EQ(dialog.shown[0].lines[0].eventSequence, (std::vector<std::string>{"RHS", "RHS"}));
    // The event sequence is not repeated like the owners: "RHS+RHS" is one sequence, for the first
    // line, and the others have none.
    EXPECT_TRUE(dialog.shown[0].lines[1].eventSequence.empty());
    EXPECT_EQ(command.GetValue("XSIGNAL_TYPE"), "TARGET+TARGET+TARGET");
    // The accepted dialog spells out the shared value for each of the three lines.
    EXPECT_EQ(command.GetValue("OWNERS"), "ALL_FILES+ALL_FILES+ALL_FILES");
    // Removing all lines is accepted too and empties the parameters instead of leaving the old
    // values in place.
    dialog.Accept([](GraphExportDialogValues& values) { values.lines.clear(); });
    EXPECT_TRUE(command.EditParameters());
    EXPECT_EQ(command.GetValue("XSIGNAL_NAME"), "");
    EXPECT_EQ(command.GetValue("EVENT_SEQUENCE"), "");
  }
}

}  // namespace

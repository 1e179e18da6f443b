// A report page drawn by a batch run shows what its signals hold when it is drawn: after the signal
// is recomputed, renamed (by signal or by folder) or removed, the page the run exports is the page
// the saved workspace gives when it is opened again. A graph merged into an ODT document is drawn by
// the office program.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "batch_fixture.h"
#include "exporters/odt_fixture.h"
#include "support/command_output.h"
#include "kestrova_test_paths.h"

namespace batch {
namespace {

namespace fs = std::filesystem;

class BatchGraphsTest : public BatchTest {
 protected:
  // The heel strikes of the walk, the left heel low-pass filtered, and its height graphed on page
  // 1 by stride with its mean.
  static std::string GraphedHeel() {
    return "Select_Active_File\n/FILE_NAME=*Walking_Hybrid_2.c3d\n;\n"
           "Event_Threshold\n/EVENT_NAME=LHS\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=L_HEEL\n/SELECT_Z=TRUE\n"
           "/THRESHOLD=0.03\n/ON_DESCENT=TRUE\n;\n"
           "Lowpass_Filter\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=L_HEEL\n/FREQUENCY_CUTOFF=6\n;\n"
           "Make_Line_Graph\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n/X_DATA_TYPE=FRAME_NUMBERS\n"
           "/X_DATA_NAME=TIME\n/Y_DATA_TYPE=TARGET\n/Y_DATA_NAME=L_HEEL\n/Y_DATA_COMPONENT=Z\n"
           "/Y_DATA_PROCESSED=PROCESSED\n/GRAPH_MEAN=TRUE\n/USE_EVENT_RANGE=TRUE\n/START_EVENT_LABEL=LHS\n"
           "/END_EVENT_LABEL=LHS\n;\n";
  }
  static std::string ExportPage(const std::string& file) {
    return "Export_Graph\n/PAGE_NUMBER=1\n/EXPORT_FILENAME=" + file + "\n;\n";
  }
  // The curves and means the page's SVG draws.
  static int Curves(const std::string& svg) {
    static const std::regex drawn(R"re(<path id="item_1-1-(Line|Mean)")re");
    return static_cast<int>(std::distance(std::sregex_iterator(svg.begin(), svg.end(), drawn), std::sregex_iterator()));
  }
};

TEST_F(BatchGraphsTest, TheReportPageDrawsItsSignalsAsTheyAreNow) {
  struct Case {
    const char* what;
    const char* change;
    int curves;  // the stride's curve and its mean, or none
  };
  const Case cases[] = {
      {"recomputed", "Lowpass_Filter\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=L_HEEL\n/FREQUENCY_CUTOFF=1\n;\n", 2},
      {"renamed", "Rename_Signals\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=L_HEEL\n/SIGNAL_FOLDER=PROCESSED\n"
                  "/NEW_SIGNAL_NAME=HEEL_LEFT\n;\n", 2},
      {"its folder renamed", "Rename_Folder\n/SIGNAL_TYPE=TARGET\n/EXISTING_FOLDER=PROCESSED\n/NEW_FOLDER_NAME=SMOOTH\n;\n", 2},
      {"removed", "Remove_Signals\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=L_HEEL\n/SIGNAL_FOLDER=PROCESSED\n;\n", 0},
      {"its folder deleted", "Delete_Folder\n/SIGNAL_TYPE=TARGET\n/FOLDER=PROCESSED\n;\n", 0},
  };
  const fs::path folder = CopiedSamples("samples");
  Write("reopened.kss", ExportPage("reopened.svg"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(folder / "page.svg");
    fs::remove(folder / "reopened.svg");
    Write("graph.kss", GraphedHeel() + c.change + ExportPage("page.svg") + "File_Save_As\n/FILE_NAME=graphs.kwo\n;\n");
    std::string out;
    ASSERT_EQ(Batch("Walking_Hybrid_2.c3d -s '" + settings.folder.File("graph.kss") + "' --batch", out, folder.string()),
              0)
        << out;
    ASSERT_EQ(Batch("graphs.kwo -s '" + settings.folder.File("reopened.kss") + "' --batch", out, folder.string()), 0)
        << out;
    const std::string page = ReadAll((folder / "page.svg").string());
    EXPECT_EQ(Curves(page), c.curves);
    EXPECT_TRUE(page == ReadAll((folder / "reopened.svg").string())) << "the page differs after the workspace is reopened";
  }
}

// A graph merged into an ODT document without LINE_LEGEND, both folders given: the export names
// each line by its Y signal and component and says so; the office program draws the chart from the
// table written, a curve over the plot, the page it prints the page of the same graph given a legend.
// One X signal against two Y signals is two lines, in the ODT chart and in the XML graph alike.
TEST_F(BatchGraphsTest, AnOdtGraphWithoutLegendsNamesItsLinesByTheirSignals) {
  const fs::path folder = CopiedSamples("samples");
  const auto graph = [](const std::string& document, const std::string& legend, const std::string& y = "L_HEEL",
                        const std::string& command = "Export_Signals_To_ODT_Graph\n/GRAPH_NAME=Knee") {
    return command + "\n/FILE_NAME=" + document + "\n/OWNERS=ALL_FILES\n"
           "/XSIGNAL_TYPE=TARGET\n/XSIGNAL_FOLDER=ORIGINAL\n/XSIGNAL_NAME=L_HEEL\n/XSIGNAL_COMPONENTS=X\n"
           "/YSIGNAL_TYPE=TARGET\n/YSIGNAL_FOLDER=ORIGINAL\n/YSIGNAL_NAME=" + y + "\n/YSIGNAL_COMPONENTS=Z\n"
           "/EVENT_SEQUENCE=LHS+LHS\n" + legend + ";\n";
  };
  for (const char* document : {"unnamed.odt", "named.odt", "two.odt"}) ASSERT_TRUE(WriteOdtDocument(folder / document));
  Write("odt.kss",
        "Event_Threshold\n/EVENT_NAME=LHS\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=L_HEEL\n/SELECT_Z=TRUE\n"
        "/THRESHOLD=0.03\n/ON_DESCENT=TRUE\n;\n" + graph("unnamed.odt", "") + graph("named.odt", "/LINE_LEGEND=heel\n") +
        graph("two.odt", "/LINE_LEGEND=left+right\n", "L_HEEL+R_HEEL") +
        graph("two.xml", "/LINE_LEGEND=left+right\n", "L_HEEL+R_HEEL", "Export_Signals_To_XML_Graph"));
  std::string out;
  ASSERT_EQ(Batch("Walking_Hybrid_2.c3d -s '" + settings.folder.File("odt.kss") + "' --batch", out, folder.string()), 0)
      << out;
  const std::string said = "\tInfo! No LINE_LEGEND was given: each line is named by its Y signal and component.";
  const size_t first = out.find(said);
  EXPECT_NE(first, std::string::npos) << out;
  EXPECT_EQ(out.find(said, first + 1), std::string::npos) << out;
  EXPECT_EQ(out.find("Signal_Folders"), std::string::npos) << out;
  const auto chart = [&folder](const std::string& document) {
    return CommandOutput("python3 -c 'import sys, zipfile; sys.stdout.write(zipfile.ZipFile(sys.argv[1])"
                         ".read(\"Object 1/content.xml\").decode())' '" + (folder / document).string() + "'");
  };
  const std::string unnamed = chart("unnamed.odt");
  EXPECT_NE(unnamed.find(">L_HEEL Z-1<"), std::string::npos) << unnamed.substr(0, 2000);
  EXPECT_EQ(Replaced(unnamed, ">L_HEEL Z-", ">heel-"), chart("named.odt"));
  const std::string two = chart("two.odt");
  for (const char* line : {">left-1<", ">right-1<"}) EXPECT_NE(two.find(line), std::string::npos) << line;
  const std::string titles = ReadAll((folder / "two_TT.xml").string());
  for (const char* line : {"left", "right"}) EXPECT_NE(titles.find(line), std::string::npos) << line << ":\n" << titles;

  if (!odt_fixture::OfficeAvailable()) GTEST_SKIP() << "the office program (soffice) is not installed";
  if (CommandOutput("command -v pdftoppm").empty()) GTEST_SKIP() << "poppler's tools are not installed";
  const std::string converted = (folder / "converted").string();
  fs::create_directories(converted);
  ASSERT_TRUE(odt_fixture::Convert({(folder / "unnamed.odt").string(), (folder / "named.odt").string()}, "pdf",
                                   converted))
      << ReadAll(converted + "/convert.log");
  const auto page = [&converted](const std::string& name) {
    CommandOutput("pdftoppm -png -r 50 -singlefile '" + converted + "/" + name + ".pdf' '" + converted + "/" + name + "'");
    return QImage(QString::fromStdString(converted + "/" + name + ".png")).convertToFormat(QImage::Format_RGB32);
  };
  const QImage printed = page("unnamed");
  ASSERT_FALSE(printed.isNull());
  // The plot's upper left quarter of the page holds the curve: dark pixels in many of its rows.
  int rows = 0;
  for (int y = printed.height() / 8; y < printed.height() / 2; ++y) {
    bool dark = false;
    for (int x = printed.width() / 5; x < printed.width() * 2 / 3; ++x) dark = dark || qGray(printed.pixel(x, y)) < 96;
    rows += dark ? 1 : 0;
  }
  EXPECT_GT(rows, printed.height() / 8) << converted;
  EXPECT_TRUE(printed == page("named")) << "the graph without legends prints otherwise than the one with them";
}

// A P2D mean graphed as on/off bars: the graph exported as SVG (drawn by rsvg-convert), and the
// graph and its page as PDF (drawn by pdftoppm), show the bars the program's own picture of the
// graph (PNG) shows, in the same share of the picture.
TEST_F(BatchGraphsTest, P2DBarsAreInEveryExportOfTheGraph) {
  if (CommandOutput("command -v rsvg-convert").empty()) GTEST_SKIP() << "rsvg-convert is not installed";
  if (CommandOutput("command -v pdftoppm").empty()) GTEST_SKIP() << "poppler's tools are not installed";
  const fs::path folder = CopiedSamples("samples");
  const auto exported = [](const std::string& file, bool page) {
    return "Export_Graph\n/PAGE_NUMBER=1\n/EXPORT_PAGE=" + std::string(page ? "TRUE" : "FALSE") +
           "\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n/EXPORT_FILENAME=" + file + "\n;\n";
  };
  Write("bars.kss",
        "Event_Threshold\n/EVENT_NAME=LHS\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=L_HEEL\n/SELECT_Z=TRUE\n"
        "/THRESHOLD=0.03\n/ON_DESCENT=TRUE\n;\n"
        "Global_Normalized_Signal_Mean\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=L_HEEL\n/COMPONENT_SEQUENCE=Z\n"
        "/EVENT_SEQUENCE=LHS+LHS\n/RESULT_NAME=NORM\n/CREATE_STANDARD_DEVIATION=TRUE\n;\n"
        "Make_Line_Graph\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n/X_DATA_TYPE=P2D\n/X_DATA_NAME=NORM\n"
        "/X_DATA_COMPONENT=X\n/Y_DATA_TYPE=P2D\n/Y_DATA_NAME=NORM\n/Y_DATA_COMPONENT=Y\n/LINE_COLOR=Red\n"
        "/USE_P2D_BARGRAPH=TRUE\n/P2D_BARGRAPH_WIDTH=300\n/P2D_BARGRAPH_POSITION=10\n;\n" +
            exported("bars.png", false) + exported("bars.svg", false) + exported("bars.pdf", false) +
            exported("page.png", true) + exported("page.pdf", true));
  std::string out;
  ASSERT_EQ(Batch("Walking_Hybrid_2.c3d -s '" + settings.folder.File("bars.kss") + "' --batch", out, folder.string()), 0)
      << out;
  const auto image = [&folder](const std::string& name) {
    return QImage(QString::fromStdString((folder / name).string())).convertToFormat(QImage::Format_RGB32);
  };
  // The share of the picture the red bars (and the thin red curve) cover.
  const auto red = [](const QImage& picture) {
    int64_t count = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        const QRgb p = picture.pixel(x, y);
        count += qRed(p) > 200 && qGreen(p) < 90 && qBlue(p) < 90 ? 1 : 0;
      }
    return picture.isNull() ? 0.0 : static_cast<double>(count) / (static_cast<double>(picture.width()) * picture.height());
  };
  const auto drawn = [&](const std::string& tool, const std::string& name) {
    const std::string from = (folder / name).string();
    const std::string to = (folder / (name + ".drawn")).string();
    if (tool == "svg")
      CommandOutput("rsvg-convert -w 700 -b white '" + from + "' -o '" + to + ".png'");
    else
      CommandOutput("pdftoppm -png -r 60 -singlefile '" + from + "' '" + to + "'");
    return image(name + ".drawn.png");
  };
  const double graph = red(image("bars.png"));
  const double page = red(image("page.png"));
  ASSERT_GT(graph, 0.05) << "the program's picture of the graph shows no bars";
  ASSERT_GT(page, 0.01) << "the program's picture of the page shows no bars";
  const struct {
    const char* file;
    const char* tool;
    double expected;
  } cases[] = {{"bars.svg", "svg", graph}, {"bars.pdf", "pdf", graph}, {"page.pdf", "pdf", page}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const QImage picture = drawn(c.tool, c.file);
    ASSERT_FALSE(picture.isNull());
    EXPECT_NEAR(red(picture), c.expected, c.expected * 0.2);
  }
}

// The graph defaults of the settings file are counts the page draws: one past what an axis draws
// (the int limit among them) is refused with a Warning! naming the settings file, the key and the
// text, and the default stands in for it; the largest an axis draws, and the leading-digits form
// of the settings, are taken. The key stands first, in the middle or last of its section.
TEST_F(BatchGraphsTest, AGraphCountOfTheSettingsPastWhatAnAxisDrawsIsRefusedAndSaid) {
  struct Case {
    const char* key;
    const char* text;
    int where;  // 0 first, 1 middle, 2 last of the section
    int xTicks, yTicks, gridLines;
    bool refused;
  };
  const Case cases[] = {
      {"XTics", "2000000000", 0, 5, 5, 4, true},
      {"YTics", "99999999999", 2, 5, 5, 4, true},
      {"XGridLines", "1001", 1, 5, 5, 2, true},
      {"YGridLines", "2147483647", 2, 5, 5, 2, true},
      {"XTics", "1000", 1, 1000, 5, 4, false},
      {"YTics", "7abc", 0, 5, 7, 4, false},
  };
  const fs::path folder = CopiedSamples("graph");
  const std::string script = Write("graph.kss", "Make_Line_Graph\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n/X_DATA_TYPE=FRAME_NUMBERS\n"
                     "/X_DATA_NAME=TIME\n/Y_DATA_TYPE=TARGET\n/Y_DATA_NAME=L_HEEL\n/Y_DATA_COMPONENT=Z\n;\n" +
                         ExportPage("page.svg"));
  const auto count = [](const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return static_cast<int>(n);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.text);
    std::vector<std::string> lines = {"ShowGrid=TRUE", "XGridLines=2", "YGridLines=2", "ShowLegend=FALSE"};
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [&c](const std::string& line) { return line.rfind(std::string(c.key) + "=", 0) == 0; }),
                lines.end());
    const size_t at = c.where == 0 ? 0 : c.where == 1 ? lines.size() / 2 : lines.size();
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::string(c.key) + "=" + c.text);
    std::string ini = "[Settings]\r\nmouseSensitivity=0.5\r\n[GraphFormat]\r\n";
    for (const std::string& line : lines) ini += line + "\r\n";
    ini += "[GUI_Properties]\r\nLongFilename=0\r\n";
    std::ofstream(ConfigFile(), std::ios::binary | std::ios::trunc) << ini;
    fs::remove(folder / "page.svg");
    std::string out;
    EXPECT_EQ(Batch("Walking_Hybrid_2.c3d -s '" + script + "' --batch", out, folder.string(), "timeout 300"), 0) << out;
    const std::string said = "Warning! The settings file " + ConfigFile() + " holds " + c.key + "=" + c.text;
    EXPECT_EQ(count(out, said), c.refused ? 1 : 0) << out;
    const std::string svg = ReadAll((folder / "page.svg").string());
    ASSERT_FALSE(svg.empty()) << out;
    EXPECT_EQ(count(svg, "-x-axis-tic"), c.xTicks);
    EXPECT_EQ(count(svg, "-y-axis-tic"), c.yTicks);
    EXPECT_EQ(count(svg, "stroke-dasharray=\"60 60\""), c.gridLines);
    EXPECT_EQ(Shell("xmllint --noout page.svg", folder.string()), 0);
  }
}

}  // namespace
}  // namespace batch

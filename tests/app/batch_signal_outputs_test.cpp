// What batch runs write of small hand-made trials: the signal text of per-file means and of a row
// longer than its trial, the XML metric table's cells, report pages exported on their own paper
// with their margins, analog channels graphed against frames, numbers a float cannot hold, and C3D
// exports of frame numbers past a header word. Files are read by their real consumers where one is
// installed (xmllint, rsvg-convert) and C3D files by the independent decoder.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/batch_run.h"
#include "batch_fixture.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "support/command_output.h"
#include "kestrova_test_paths.h"

namespace batch {

namespace fs = std::filesystem;

namespace {

// A trial at 100 Hz of `frames` frames and `spf` analog samples a frame: the marker M (its X the
// value markerX gives frame f, counted from 1; Y and Z 0) and the analog channel A1 (sample s,
// counted from 0, the value analog gives).
void WriteTrial(const fs::path& path, int frames, int spf, const std::function<float(int)>& markerX,
                const std::function<float(int)>& analog, float markerYZ = 0.0f) {
  CDataTable table;
  std::unique_ptr<C3DFile> file = C3DFile::CreateEmpty(path.string(), &table, 5);
  table.AddFileEntry(file->m_FileName);
  file->SetPointRate(100.0f);
  file->SetAnalogToPointRatio(spf);
  file->SetFrameRange(1, frames);
  file->SetPointScale(-1.0f);
  file->CreateEmptyTarget(false, "M", "");
  CRow* marker = table.FindSignal(file->m_FileName, "M", SignalTypes::TARGET, false, "");
  for (int f = 0; f < frames; ++f) {
    float* s = &marker->samples[static_cast<size_t>(f) * 5];
    s[0] = markerX(f + 1);
    s[1] = s[2] = markerYZ;
    s[3] = 0.5f;
    s[4] = 1.0f;
  }
  file->AddAnalogChannel("A1", "", "V", 1.0f);
  CRow* channel = table.FindSignal(file->m_FileName, "A1", SignalTypes::ANALOG, false, "");
  for (size_t i = 0; i < channel->samples.size(); ++i) channel->samples[i] = analog(static_cast<int>(i));
  file->UpdateParameterGroups();
  ASSERT_TRUE(file->SaveC3D(path.string())) << path;
}

// The rows of a tab-separated table, each split into its cells.
std::vector<std::vector<std::string>> Cells(const std::string& table) { return SplitRows(table); }

class BatchSignalOutputsTest : public MadeTrialsBatchTest {
 protected:
  // The 300-frame trial of 10 analog samples a frame: M's X is the frame, A1's samples 0 to 2999.
  void WriteLongChannelTrial(const std::string& name) {
    WriteTrial(
        Folder() / name, 300, 10, [](int f) { return static_cast<float>(f); },
        [](int s) { return static_cast<float>(s); });
  }
};

std::string Explicit(const std::string& label, int frame) {
  return "Event_Explicit\n/EVENT_NAME=" + label + "\n/FRAME=" + std::to_string(frame) + "\n;\n";
}

// The mean of M's X over the ON-to-OFF strides, with its standard deviation.
std::string StrideMean(const std::string& result, const std::string& more) {
  return "Global_Normalized_Signal_Mean\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M\n/COMPONENT_SEQUENCE=X\n"
         "/EVENT_SEQUENCE=ON+OFF\n/RESULT_NAME=" +
         result + "\n/CREATE_STANDARD_DEVIATION=TRUE\n" + more + ";\n";
}

// A line graph of A1 (against x, given as its type and name lines) in a cell of a page.
std::string AnalogGraph(int page, const std::string& x, const std::string& more = {}) {
  return "Make_Line_Graph\n/PAGE_NUMBER=" + std::to_string(page) + "\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n" + x +
         "/Y_DATA_TYPE=ANALOG\n/Y_DATA_NAME=A1\n/Y_DATA_COMPONENT=X\n" + more + ";\n";
}

// The value xmllint's XPath gives of an SVG file (namespaces matched by local name).
std::string SvgValue(const std::string& svg, const std::string& xpath) {
  std::string value =
      CommandOutput("xmllint --nonet --xpath \"string(" + xpath + ")\" '" + svg + "' 2>/dev/null");
  while (!value.empty() && (value.back() == '\n' || value.back() == ' ')) value.pop_back();
  return value;
}

// The largest number among the graph's tick labels of one axis (X labels are centred on their
// ticks, Y labels end at theirs).
double LargestTick(const std::string& svg, const std::string& anchor) {
  const std::string text = batch::ReadAll(svg);
  const std::regex label("<text [^>]*text-anchor=\"" + anchor + "\"[^>]*>(-?[0-9.]+)</text>");
  double largest = -1e30;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), label); it != std::sregex_iterator(); ++it)
    largest = std::max(largest, std::stod((*it)[1]));
  return largest;
}

}  // namespace

// Two trials of two strides each, M's X constant over a stride: 0.001 and 0.003 in g, 0.005 and
// 0.007 in h. MEAN is made per file and for GLOBAL, NORM for GLOBAL alone: the signal text shows
// each file's own MEAN in that file's columns, and GLOBAL's NORM in both.
TEST_F(BatchSignalOutputsTest, PerFileMeansAreWrittenInTheirOwnFilesColumns) {
  struct Strides {
    const char* trial;
    float first, second;
  } trials[] = {{"g.c3d", 0.001f, 0.003f}, {"h.c3d", 0.005f, 0.007f}};
  for (const Strides& strides : trials) {
    WriteTrial(
        Folder() / strides.trial, 40, 1,
        [strides](int f) { return f <= 20 ? strides.first : strides.second; }, [](int) { return 0.0f; });
  }
  Run("g.c3d h.c3d",
      "Select_Active_File\n/FILE_NAME=ALL_FILES\n;\n" + Explicit("ON", 1) + Explicit("ON", 21) +
          Explicit("OFF", 20) + Explicit("OFF", 40) + StrideMean("MEAN", "/CALCULATE_PER_FILE=TRUE\n") +
          StrideMean("NORM", "") +
          "Export_Data_To_Ascii_File\n/FILE_NAME=means.txt\n/SIGNAL_TYPES=P2D+P2D\n/SIGNAL_NAMES=MEAN+NORM\n"
          "/USE_SHORT_FILENAME=TRUE\n;\n");
  const auto rows = Cells(ReadAll((Folder() / "means.txt").string()));
  ASSERT_EQ(rows.size(), 5u + 101u);
  // Columns: per file, MEAN's point, mean and deviation, then NORM's.
  const std::vector<std::string> files = {"",      "g.c3d", "g.c3d", "g.c3d", "g.c3d", "g.c3d", "g.c3d",
                                          "h.c3d", "h.c3d", "h.c3d", "h.c3d", "h.c3d", "h.c3d"};
  EXPECT_EQ(rows[0], files);
  EXPECT_EQ(rows[1][1], "MEAN");
  EXPECT_EQ(rows[1][4], "NORM");
  const std::vector<std::string>& point50 = rows[5 + 49];
  ASSERT_EQ(point50.size(), 13u);
  EXPECT_EQ(point50[1], "50.000000");
  struct Column {
    size_t at;
    double mean, deviation;
  } expected[] = {{2, 0.002, 0.001414}, {5, 0.004, 0.002582}, {8, 0.006, 0.001414}, {11, 0.004, 0.002582}};
  for (const Column& column : expected) {
    SCOPED_TRACE("column " + std::to_string(column.at));
    EXPECT_NEAR(std::stod(point50[column.at]), column.mean, 1e-6);
    EXPECT_NEAR(std::stod(point50[column.at + 1]), column.deviation, 1e-6);
  }
}

// Merge_Data puts M's X (300 frames) and A1 (3,000 samples) side by side in a row of 3,000
// frames: its signal text holds its own 3,000 samples, one line each, beside M's 300.
TEST_F(BatchSignalOutputsTest, ARowLongerThanTheTrialWritesOneLinePerSample) {
  WriteLongChannelTrial("long.c3d");
  Run("long.c3d",
      "Merge_Data\n/SIGNAL_NAMES=M+A1\n/SIGNAL_TYPES=TARGET+ANALOG\n/SIGNAL_FOLDER=ORIGINAL+ORIGINAL\n"
      "/SIGNAL_COMPONENTS=X+\n/RESULT_NAME=MERGED\n/MERGE_TYPE=MERGE_AS_NEW_COMPONENTS\n;\n"
      "Export_Data_To_Ascii_File\n/FILE_NAME=merged.txt\n/SIGNAL_TYPES=DERIVED+TARGET\n/"
      "SIGNAL_FOLDER=PROCESSED+ORIGINAL\n"
      "/SIGNAL_NAMES=MERGED+M\n/COMPONENT_SEQUENCE=ALL, X\n/SIGNAL_PRECISION=1\n;\n");
  const auto rows = Cells(ReadAll((Folder() / "merged.txt").string()));
  ASSERT_EQ(rows.size(), 5u + 3000u);
  // Item, MERGED's two components, M's X.
  EXPECT_EQ(rows[5 + 0], (std::vector<std::string>{"1", "1.0", "0.0", "1.0"}));
  EXPECT_EQ(rows[5 + 299], (std::vector<std::string>{"300", "300.0", "299.0", "300.0"}));
  EXPECT_EQ(rows[5 + 300], (std::vector<std::string>{"301", "", "300.0", ""}));
  EXPECT_EQ(rows[5 + 2999], (std::vector<std::string>{"3000", "", "2999.0", ""}));
}

// A metric's cell of a component it lacks is empty in the XML metric table, beside the cell of
// the component it has; xmllint reads the table.
TEST_F(BatchSignalOutputsTest, AnXmlMetricCellOfAComponentTheMetricLacksIsEmpty) {
  WriteLongChannelTrial("metric.c3d");
  Run("metric.c3d",
      Explicit("START", 1) + Explicit("END", 300) +
          "Metric_Maximum\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=A1\n/SIGNAL_FOLDER=ORIGINAL\n/"
          "EVENT_SEQUENCE=START+END\n"
          "/RESULT_METRIC_NAME=PEAK\n;\n"
          "Export_Signals_To_XML_Metric_Table\n/FILE_NAME=::TRIAL_FOLDER&/table.xml\n/TABLE_NAME=Peaks\n"
          "/OWNERS=ALL_FILES+ALL_FILES\n/SIGNAL_TYPES=METRIC+METRIC\n/SIGNAL_FOLDER=PROCESSED+PROCESSED\n"
          "/SIGNAL_NAMES=PEAK+PEAK\n/SIGNAL_COMPONENTS=X, Y\n/ROW=1+1\n/COLUMN=1+2\n;\n");
  const std::string table = (Folder() / "table.xml").string();
  ASSERT_TRUE(fs::exists(table));
  const std::string xml = ReadAll(table);
  EXPECT_EQ(xml.find("-999999"), std::string::npos) << xml;
  if (CommandOutput("command -v xmllint").empty()) GTEST_SKIP() << "xmllint is not installed";
  auto cellText = [&](int column) {
    return CommandOutput(
        "xmllint --nonet --xpath \"string(//*[local-name()='table-row'][not(ancestor::*[local-name()="
        "'table-header-rows'])]/*[local-name()='table-cell'][" +
        std::to_string(column) + "])\" '" + table + "' 2>&1");
  };
  EXPECT_EQ(cellText(1), "2990.000000\n");
  EXPECT_EQ(cellText(2), "\n");
}

// Set_Report_Options makes the report A4 portrait: the exported page (SVG, PNG) and the printed
// one are that paper, and keep the quarter-inch margins: the graph of column 1 starts inside the
// left margin, the page number ends inside the right one. rsvg-convert draws the SVG.
TEST_F(BatchSignalOutputsTest, AnExportedPageIsOnTheReportsPaperWithItsMargins) {
  WriteLongChannelTrial("paper.c3d");
  const std::string frames = "/X_DATA_TYPE=FRAME_NUMBERS\n/X_DATA_NAME=FRAMES\n";
  Run("paper.c3d", AnalogGraph(1, frames) + AnalogGraph(2, frames) +
                       "Set_Report_Options\n/PAGE_LAYOUT=PORTRAIT\n/PAPER_SIZE=A4\n/PAGE_TAG_LINE_2=-\n"
                       "/PAGE_TAG_LINE_3=-\n/PAGE_TAG_LINE_4=-\n;\n"
                       "Export_Graph\n/PAGE_NUMBER=2\n/EXPORT_FILENAME=page.svg\n;\n"
                       "Export_Graph\n/PAGE_NUMBER=2\n/EXPORT_FILENAME=page.png\n;\n"
                       "Print_Report\n;\n");
  const std::string svg = (Folder() / "page.svg").string();
  ASSERT_TRUE(fs::exists(svg));
  if (CommandOutput("command -v xmllint").empty()) GTEST_SKIP() << "xmllint is not installed";
  // A4 less half an inch each way, in 1/1440 inch.
  EXPECT_EQ(SvgValue(svg, "/*[local-name()='svg']/@viewBox"), "0 0 11088 15984");
  EXPECT_EQ(SvgValue(svg, "/*[local-name()='svg']/@width"), "19.6cm");
  EXPECT_EQ(SvgValue(svg, "/*[local-name()='svg']/@height"), "28.2cm");
  const std::string graphX = SvgValue(svg, "//*[local-name()='use'][@*[local-name()='href']='#item_1-1']/@x");
  ASSERT_FALSE(graphX.empty());
  EXPECT_GE(std::stoi(graphX), 300);
  const std::string numberX = SvgValue(svg, "//*[local-name()='text'][.='page 2']/@x");
  const std::string numberY = SvgValue(svg, "//*[local-name()='text'][.='page 2']/@y");
  ASSERT_FALSE(numberX.empty());
  EXPECT_LE(std::stoi(numberX), 11088 - 300);
  EXPECT_LE(std::stoi(numberY), 15984 - 300);

  ASSERT_EQ(std::system(
                ("rsvg-convert -w 196 '" + svg + "' -o '" + (Folder() / "drawn.png").string() + "'").c_str()),
            0);
  EXPECT_EQ(QImage(QString::fromStdString((Folder() / "drawn.png").string())).size(), QSize(196, 283));
  const QImage png(QString::fromStdString((Folder() / "page.png").string()));
  ASSERT_FALSE(png.isNull());
  EXPECT_NEAR(png.height() * 11088.0 / (png.width() * 15984.0), 1.0, 0.01)
      << png.width() << " x " << png.height();

  // The print: A4 portrait, nothing drawn in the outer half inch (the paper's and the page's
  // quarter inches) of page 2's right side.
  const std::string pdf = (Folder() / "paper.pdf").string();
  ASSERT_TRUE(fs::exists(pdf));
  if (CommandOutput("command -v pdftoppm").empty()) GTEST_SKIP() << "poppler's tools are not installed";
  CommandOutput("pdftoppm -png -r 40 -f 2 -l 2 -singlefile '" + pdf + "' '" +
                (Folder() / "printed").string() + "'");
  const QImage printed = QImage(QString::fromStdString((Folder() / "printed.png").string()))
                             .convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(printed.size(), QSize(331, 468));  // 8.27 x 11.69 inches
  int inked = 0;
  for (int y = 0; y < printed.height(); ++y)
    for (int x = printed.width() - 20; x < printed.width(); ++x)
      inked += qGray(printed.pixel(x, y)) < 200 ? 1 : 0;
  EXPECT_EQ(inked, 0);
}

// A1 holds 0 to 2999, ten samples a frame: graphed against the trial's frames or time, or against
// the marker, its curve reaches the channel's last samples, and the X axis spans the trial.
TEST_F(BatchSignalOutputsTest, AnAnalogChannelIsGraphedOverTheWholeTrial) {
  WriteLongChannelTrial("analog.c3d");
  struct Case {
    const char* name;
    const char* x;
    double lastX;  // the X axis' largest tick (automatic scale)
  } cases[] = {
      {"frames", "/X_DATA_TYPE=FRAME_NUMBERS\n/X_DATA_NAME=FRAMES\n", 2.999},
      {"time", "/X_DATA_TYPE=FRAME_NUMBERS\n/X_DATA_NAME=TIME\n", 2.999},
      {"marker", "/X_DATA_TYPE=TARGET\n/X_DATA_NAME=M\n/X_DATA_COMPONENT=X\n", 300.0},
  };
  std::string script;
  int page = 0;
  for (const Case& c : cases) {
    ++page;
    // Page 2k - 1 normalises X (the command's default), page 2k scales it from the data.
    script +=
        AnalogGraph(2 * page - 1, c.x) + AnalogGraph(2 * page, c.x, "/X_AXIS_SCALE=Global Min to Max\n");
    for (int k : {2 * page - 1, 2 * page})
      script += "Export_Graph\n/PAGE_NUMBER=" + std::to_string(k) +
                "\n/EXPORT_PAGE=FALSE\n/COLUMN_NUMBER=1\n"
                "/ROW_NUMBER=1\n/EXPORT_FILENAME=graph" +
                std::to_string(k) + ".svg\n;\n";
  }
  Run("analog.c3d", script);
  page = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++page;
    const std::string normalised = (Folder() / ("graph" + std::to_string(2 * page - 1) + ".svg")).string();
    const std::string scaled = (Folder() / ("graph" + std::to_string(2 * page) + ".svg")).string();
    EXPECT_GE(LargestTick(normalised, "end"), 2900.0);
    EXPECT_NEAR(LargestTick(normalised, "middle"), 100.0, 1e-9);
    EXPECT_GE(LargestTick(scaled, "end"), 2900.0);
    EXPECT_NEAR(LargestTick(scaled, "middle"), c.lastX, 0.01);
  }
}

// A number a float cannot hold, given to a signal, filter, event or metric command, is refused
// with the reason any bad number gets: an "Error!" naming the parameter and its text, the run
// ending with 1, and nothing made of it.
TEST_F(BatchSignalOutputsTest, NumbersAFloatCannotHoldAreRefused) {
  WriteLongChannelTrial("range.c3d");
  const std::string signal = "/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M\n/RESULT_SUFFIX=_c\n";
  const struct {
    std::string script, refusal;
  } cases[] = {
      {"Add_Constant_To_Signals\n" + signal + "/CONSTANT=1e39\n;\n", "CONSTANT holds \"1e39\""},
      {"Multiply_Signals_By_Constant\n" + signal + "/CONSTANT=1e400\n;\n", "CONSTANT holds \"1e400\""},
      {"Subtract_Constant_From_Signals\n" + signal + "/CONSTANT=nan\n;\n", "CONSTANT holds \"nan\""},
      {"Lowpass_Filter\n" + signal + "/FREQUENCY_CUTOFF=1e400\n;\n", "FREQUENCY_CUTOFF holds \"1e400\""},

      {"Highpass_Filter\n" + signal + "/FREQUENCY_CUTOFF=-1e39\n;\n", "FREQUENCY_CUTOFF holds \"-1e39\""},
      {"Event_Explicit\n/EVENT_NAME=E\n/TIME=1e39\n;\n", "TIME holds \"1e39\""},
      {"Metric_Explicit\n/RESULT_METRIC_NAME=M_c\n/METRIC_VALUE=1e39\n;\n", "METRIC_VALUE holds \"1e39\""},
      {"Metric_Event_Count\n/EVENT_NAME=E\n/TIME_INTERVAL=1e39\n/RESULT_METRIC_NAME=M_c\n;\n",
       "TIME_INTERVAL holds \"1e39\""},
      {"Metric_Explicit\n/RESULT_METRIC_NAME=M_c\n/METRIC_VALUE=2\n;\nRemove_Metrics_By_Threshold\n/METRIC_NAMES=M_c\n"
       "/REMOVE_METRICS_BELOW=1e39\n;\n",
       "REMOVE_METRICS_BELOW holds \"1e39\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const std::string out = Run("range.c3d", c.script, kw::app::kBatchLoggedErrors);
    EXPECT_NE(out.find("Error! " + c.refusal + ", which is not a number within a float's range"), std::string::npos)
        << out;
    EXPECT_EQ(out.find("Result Signal"), std::string::npos) << out;
    EXPECT_EQ(out.find("inf"), std::string::npos) << out;
  }
}

// An event command that made no event (a frame beyond every file) says so with an "Error!", the
// run ending with 1; a frame that is no number or below 1 is refused naming it.
TEST_F(BatchSignalOutputsTest, AnExplicitEventThatMadeNoEventIsAnError) {
  WriteLongChannelTrial("events.c3d");
  const std::string beyond = "99999";
  std::string out = Run("events.c3d", "Event_Explicit\n/EVENT_NAME=E\n/FRAME=" + beyond + "\n;\n", kw::app::kBatchLoggedErrors);
  EXPECT_NE(out.find("Error! No event E was made: FRAME " + beyond + " gives no frame of the files."), std::string::npos)
      << out;
  for (const std::string frame : {"abc", "0", "6,5", "EOF+1", "1.5"}) {
    SCOPED_TRACE(frame);
    out = Run("events.c3d", "Event_Explicit\n/EVENT_NAME=E\n/FRAME=" + frame + "\n;\n", kw::app::kBatchLoggedErrors);
    EXPECT_NE(out.find("Error! FRAME holds \"" + frame + "\""), std::string::npos) << out;
  }
  Run("events.c3d", "Event_Explicit\n/EVENT_NAME=E\n/FRAME=EOF\n;\n");
}

// A marker M of 50 frames (its X, Y and Z the values given) scaled by 1e38 into DERIVED M_c.
std::string ScaledMarker() {
  return "Multiply_Signals_By_Constant\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M\n/CONSTANT=1e38\n/RESULT_SUFFIX=_c\n;\n";
}
const std::string kScaled = "/SIGNAL_TYPES=DERIVED\n/SIGNAL_FOLDER=PROCESSED\n/SIGNAL_NAMES=M_c\n";

// A vector length at an event beyond a float's range is missing, with a Warning naming how many,
// never infinite: M_c is (3e38, 3e38, 3e38) at every frame, whose length is 5.2e38.
TEST_F(BatchSignalOutputsTest, AVectorLengthAtAnEventBeyondAFloatsRangeIsMissing) {
  WriteTrial(
      Folder() / "length.c3d", 50, 1, [](int) { return 3.0f; }, [](int) { return 0.0f; }, 3.0f);
  const std::string out = Run("length.c3d", ScaledMarker() + Explicit("ON", 10) + Explicit("ON", 20) +
                                                "Metric_Signal_Value_At_Event\n/RESULT_METRIC_NAME=LEN\n" + kScaled +
                                                "/EVENT_NAME=ON\n/GENERATE_VECTOR_LENGTH_METRIC=TRUE\n"
                                                "/RETAIN_NO_DATA_VALUES=TRUE\n/GENERATE_MEAN_AND_STDDEV=FALSE\n;\n"
                                                "Export_Data_To_Ascii_File\n/FILE_NAME=length.txt\n/SIGNAL_TYPES=METRIC\n"
                                                "/SIGNAL_FOLDER=PROCESSED\n/SIGNAL_NAMES=LEN\n;\n");
  EXPECT_NE(out.find("Warning! 2 values of METRIC::PROCESSED::LEN lie beyond a float's range and are missing."),
            std::string::npos)
      << out;
  const std::string text = ReadAll((Folder() / "length.txt").string());
  EXPECT_EQ(text.find("inf"), std::string::npos) << text;
}

// A standard deviation beyond a float's range is missing, with a Warning, never infinite: M_c's X
// goes between -3.4e38 and 3.4e38 frame by frame, whose deviation over 50 frames is 3.43e38.
TEST_F(BatchSignalOutputsTest, AStandardDeviationBeyondAFloatsRangeIsMissing) {
  WriteTrial(
      Folder() / "spread.c3d", 50, 1, [](int f) { return f % 2 == 0 ? 3.4f : -3.4f; }, [](int) { return 0.0f; });
  const std::string out = Run("spread.c3d", ScaledMarker() + Explicit("ON", 1) + Explicit("OFF", 50) +
                                                "Metric_StdDev\n/RESULT_METRIC_NAME=SD\n" + kScaled +
                                                "/SIGNAL_COMPONENTS=X\n/EVENT_SEQUENCE=ON+OFF\n"
                                                "/EXCLUDE_EVENTS=\n/GENERATE_MEAN_AND_STDDEV=FALSE\n;\n");
  EXPECT_NE(out.find("Warning! 1 values of METRIC::PROCESSED::SD lie beyond a float's range and are missing."),
            std::string::npos)
      << out;
}

// A constant times a signal beyond a float's range leaves those values missing, with a Warning
// naming how many, never infinite: M's X is the frame, and 1e37 x 35 is beyond the range.
TEST_F(BatchSignalOutputsTest, AProductBeyondAFloatsRangeIsMissing) {
  WriteLongChannelTrial("product.c3d");
  const std::string out = Run("product.c3d",
                              "Multiply_Signals_By_Constant\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M\n"
                              "/SIGNAL_COMPONENTS=X\n/CONSTANT=1e37\n/RESULT_SUFFIX=_c\n;\n"
                              "Export_Data_To_Ascii_File\n/FILE_NAME=product.txt\n/SIGNAL_TYPES=DERIVED\n"
                              "/SIGNAL_FOLDER=PROCESSED\n/SIGNAL_NAMES=M_c\n/COMPONENT_SEQUENCE=X\n;\n");
  EXPECT_NE(out.find("Warning! 266 values of DERIVED::PROCESSED::M_c lie beyond a float's range and are missing."),
            std::string::npos)
      << out;
  const auto rows = Cells(ReadAll((Folder() / "product.txt").string()));
  ASSERT_EQ(rows.size(), 5u + 300u);
  EXPECT_NEAR(std::stod(rows[5 + 33][1]), 3.4e38, 1e36);
  for (size_t f = 34; f < 300; ++f) EXPECT_EQ(rows[5 + f][1], "") << "frame " << f + 1;
  EXPECT_EQ(ReadAll((Folder() / "product.txt").string()).find("inf"), std::string::npos);
}

}  // namespace batch

namespace batch {

namespace {

// A trial of `frames` frames at 200 Hz without points, with one integer channel A1 of a sample a
// frame: its count in POINT:LONG_FRAMES (a float) and, exactly, in the TRIAL fields.
std::string PointlessTrial(int frames) {
  std::string header(512, '\0'), data;
  const auto word = [](std::string& to, int value) {
    to += static_cast<char>(value & 0xFF);
    to += static_cast<char>((value >> 8) & 0xFF);
  };
  const auto real = [](std::string& to, float value) {
    char bytes[4];
    std::memcpy(bytes, &value, 4);
    to.append(bytes, 4);
  };
  std::string records;
  // A record: its name's length and group id, the name, then the offset to the next record.
  const auto record = [&records, &word](int id, const std::string& name, const std::string& rest) {
    records += static_cast<char>(name.size());
    records += static_cast<char>(id);
    records += name;
    word(records, static_cast<int>(rest.size()) + 2);
    records += rest;
  };
  const auto integers = [&](int group, const std::string& name, std::initializer_list<int> values) {
    std::string rest{2, static_cast<char>(values.size() > 1 ? 1 : 0)};
    if (values.size() > 1) rest += static_cast<char>(values.size());
    for (int v : values) word(rest, v);
    record(group, name, rest + '\0');
  };
  const auto single = [&](int group, const std::string& name, float value) {
    std::string rest{4, 0};
    real(rest, value);
    record(group, name, rest + '\0');
  };
  for (const auto& [id, name] : {std::pair{1, "POINT"}, std::pair{2, "ANALOG"}, std::pair{3, "TRIAL"}})
    record(-id, name, std::string(1, '\0'));
  integers(1, "USED", {0});
  single(1, "SCALE", 1.0f);  // integer samples
  single(1, "RATE", 200.0f);
  integers(1, "DATA_START", {3});
  integers(1, "FRAMES", {-1});
  single(1, "LONG_FRAMES", static_cast<float>(frames));
  integers(2, "USED", {1});
  record(2, "LABELS", std::string{-1, 2, 2, 1} + "A1" + '\0');
  single(2, "SCALE", 1.0f);
  integers(2, "OFFSET", {0});
  single(2, "RATE", 200.0f);
  integers(3, "ACTUAL_START_FIELD", {1, 0});
  integers(3, "ACTUAL_END_FIELD", {frames % 65535, frames / 65535});
  std::string parameters = std::string{1, 80, 1, 84} + records;
  parameters.resize(512, '\0');
  header[0] = 2, header[1] = 80;
  std::string words;
  word(words, 0), word(words, 1), word(words, 1), word(words, 65535), word(words, 0);
  real(words, 1.0f);
  word(words, 3), word(words, 1);
  real(words, 200.0f);
  header.replace(2, words.size(), words);
  data.reserve(static_cast<size_t>(frames) * 2 + 512);
  for (int f = 0; f < frames; ++f) word(data, f % 30000);
  data.resize((data.size() + 511) / 512 * 512, '\0');
  return header + parameters + data;
}

// The two words of a TRIAL field as a C3D file written here holds them (its first such record).
std::vector<int> TrialField(const std::string& bytes, const std::string& name) {
  const size_t at = bytes.find(name);
  if (at == std::string::npos || at + name.size() + 9 > bytes.size()) return {};
  const auto word = [&bytes](size_t i) {
    return static_cast<int>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8);
  };
  const size_t values = at + name.size() + 5;  // past the offset, type, one dimension and its size
  return {word(values), word(values + 2)};
}

}  // namespace

// Frame numbers past a header word: a 70,000-frame trial exported from frames 40,000 and 66,000,
// another lab's copy whose POINT:FRAMES wrapped (its TRIAL fields whole), and a trial numbered
// from 40,000. M's X is the frame number: every frame comes back, under its own number.
TEST_F(BatchSignalOutputsTest, FrameNumbersPastAHeaderWordComeBackWhole) {
  WriteTrial(
      Folder() / "long.c3d", 70000, 1, [](int f) { return static_cast<float>(f); }, [](int) { return 0.0f; });
  const auto exported = [&](const std::string& trial) {
    Run(trial, "Export_Data_To_Ascii_File\n/FILE_NAME=m.txt\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M\n;\n");
    return ExportedColumn(ReadAll((Folder() / "m.txt").string()), "M");
  };
  for (const int start : {40000, 66000}) {
    const std::string part = "from" + std::to_string(start) + ".c3d";
    Run("long.c3d", "Export_C3DFile\n/OLD_FILE_NAME=ALL_FILES\n/NEW_FILE_NAME=" + part +
                        "\n/EXPORT_START_FRAME=" + std::to_string(start) + "\n;\n");
    const std::vector<double> x = exported(part);
    EXPECT_EQ(x.size(), static_cast<size_t>(70000 - start + 1)) << part;
    if (!x.empty()) EXPECT_NEAR(x.back() / x.front(), 70000.0 / start, 1e-6) << part;
    // The independent decoder: the frame numbers from the TRIAL fields and the last frame's X (in
    // millimetres).
    const std::string decoded =
        CommandOutput(std::string("python3 ") + KESTROVA_C3D_DECODER + " '" + (Folder() / part).string() + "'");
    EXPECT_NE(decoded.find("frames\t" + std::to_string(start) + "\t70000\t" + std::to_string(70000 - start + 1) + "\n"),
              std::string::npos)
        << part << ": " << decoded.substr(0, 200);
    EXPECT_NE(decoded.find("p\t" + std::to_string(70000 - start + 1) + "\t0\t70000000\t"), std::string::npos)
        << part << ": " << decoded.substr(decoded.size() - std::min<size_t>(decoded.size(), 200));
  }
  // Another lab's copies, without LONG_FRAMES (renamed) and with POINT:FRAMES the given word: of
  // the whole trial, 70,000 wrapped to 4,464; of the frames from 66,000, their count.
  const auto otherLabs = [&](const std::string& from, const std::string& to, int framesWord) {
    std::string bytes = ReadAll((Folder() / from).string());
    const size_t longFrames = bytes.find("LONG_FRAMES");
    ASSERT_NE(longFrames, std::string::npos) << from;
    bytes[longFrames + 10] = 'Z';
    size_t frames = bytes.find("FRAMES");
    while (frames != std::string::npos && (frames < 2 || bytes[frames - 2] != 6)) frames = bytes.find("FRAMES", frames + 1);
    ASSERT_NE(frames, std::string::npos) << from;
    ASSERT_EQ(bytes[frames + 8], 2) << from;  // an integer without dimensions
    bytes[frames + 10] = static_cast<char>(framesWord & 0xFF);
    bytes[frames + 11] = static_cast<char>(framesWord >> 8);
    Write(to, bytes);
  };
  otherLabs("long.c3d", "wrapped.c3d", 70000 & 0xFFFF);
  EXPECT_EQ(exported("wrapped.c3d").size(), 70000u);
  otherLabs("from66000.c3d", "later.c3d", 4001);
  EXPECT_EQ(exported("later.c3d").size(), 4001u);
  // The frames from 66,000 keep their numbers through a workspace saved and opened again.
  Run("from66000.c3d", "File_Save_As\n/FILE_NAME=later.kwo\n;\n");
  Run("later.kwo", "Export_C3DFile\n/OLD_FILE_NAME=ALL_FILES\n/NEW_FILE_NAME=reopened.c3d\n;\n");
  const std::string reopened = CommandOutput(std::string("python3 ") + KESTROVA_C3D_DECODER + " '" +
                                             (Folder() / "reopened.c3d").string() + "'");
  EXPECT_NE(reopened.find("frames\t66000\t70000\t4001\n"), std::string::npos) << reopened.substr(0, 200);
  std::string bytes;

  // 60 frames numbered 40,000 to 40,059 keep their numbers through an export.
  WriteTrial(
      Folder() / "late.c3d", 60, 1, [](int f) { return static_cast<float>(f); }, [](int) { return 0.0f; });
  bytes = ReadAll((Folder() / "late.c3d").string());
  bytes[6] = static_cast<char>(40000 & 0xFF), bytes[7] = static_cast<char>(40000 >> 8);
  bytes[8] = static_cast<char>(40059 & 0xFF), bytes[9] = static_cast<char>(40059 >> 8);
  Write("late.c3d", bytes);
  Run("late.c3d", "Export_C3DFile\n/OLD_FILE_NAME=ALL_FILES\n/NEW_FILE_NAME=late_export.c3d\n;\n");
  const std::string decoded = CommandOutput(std::string("python3 ") + KESTROVA_C3D_DECODER + " '" +
                                            (Folder() / "late_export.c3d").string() + "'");
  EXPECT_NE(decoded.find("frames\t40000\t40059\t60\n"), std::string::npos) << decoded.substr(0, 300);

  // A day at 200 Hz passes the 2^24 frames a float counts exactly: 16,777,219 frames, which
  // POINT:LONG_FRAMES rounds to 16,777,220, come back as 16,777,219.
  Write("day.c3d", PointlessTrial(16777219));
  Run("day.c3d", "Export_C3DFile\n/OLD_FILE_NAME=ALL_FILES\n/NEW_FILE_NAME=day_export.c3d\n;\n");
  EXPECT_EQ(TrialField(ReadAll((Folder() / "day_export.c3d").string()), "ACTUAL_END_FIELD"),
            (std::vector<int>{16777219 % 65535, 16777219 / 65535}));
}

}  // namespace batch

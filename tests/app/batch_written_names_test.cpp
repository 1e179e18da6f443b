// Names of any bytes, as other programs' trials and scripts give them, written by the batch run's
// writers and read back by the programs that read their files: every XML document (the signal,
// metric table and graph exports, the report page's SVG, the OpenDocument chart's parts) is well
// formed for xmllint whatever bytes a name holds, and a reader finds the name in it, its Latin-1
// letters as themselves and what XML cannot hold replaced; every signal text keeps each name in its
// column and on its line; a C3D file and a workspace keep every name and value as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "batch_fixture.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "kestrova_test_paths.h"
#include "support/command_output.h"

namespace batch {

namespace fs = std::filesystem;

namespace {

// A name of a lab's own bytes: a Latin-1 letter first, a control character among its letters and
// last, markup, a well-formed euro sign, and the bytes of a UTF-16 surrogate.
const std::string kName =
    "\xC4"
    "a\x01"
    "b<c&\xE2\x82\xAC"
    "d\xED\xA0\x80\x1F";
// The name as an XML reader gives it: the single bytes as their Latin-1 letters, the control
// characters as U+FFFD.
const std::string kNameRead =
    "\xC3\x84"
    "a\xEF\xBF\xBD"
    "b<c&\xE2\x82\xAC"
    "d\xC3\xAD\xC2\xA0\xC2\x80\xEF\xBF\xBD";

// For each file, a line "<file>\t<xmllint's exit status>\t<1 when a text or attribute value holds
// `sought`>"; an OpenDocument file's status is its XML parts' highest, and any part may hold it.
std::string XmlReadings(const std::vector<std::string>& files, const std::string& sought,
                        const std::string& scratch) {
  const std::string script = scratch + "/readings.py";
  std::ofstream(script, std::ios::binary)
      << "import subprocess, sys, zipfile\n"
         "import xml.etree.ElementTree as E\n"
         "sought = open(sys.argv[1], 'rb').read().decode('utf-8')\n"
         "for path in sys.argv[2:]:\n"
         "    parts = [(path, open(path, 'rb').read())] if not path.endswith('.odt') else \\\n"
         "        [(n, zipfile.ZipFile(path).read(n)) for n in zipfile.ZipFile(path).namelist() if "
         "n.endswith('.xml')]\n"
         "    lint, found = 0, 0\n"
         "    for name, data in parts:\n"
         "        lint = max(lint, subprocess.run(['xmllint', '--noout', '-'], input=data, "
         "capture_output=True).returncode)\n"
         "        try:\n"
         "            for e in E.fromstring(data).iter():\n"
         "                if any(sought in v for v in [e.text or '', e.tail or ''] + "
         "list(e.attrib.values())): found = 1\n"
         "        except E.ParseError:\n"
         "            pass\n"
         "    print('%s\\t%d\\t%d' % (path, lint, found))\n";
  const std::string soughtFile = scratch + "/sought.txt";
  std::ofstream(soughtFile, std::ios::binary) << sought;
  std::string command = "python3 '" + script + "' '" + soughtFile + "'";
  for (const std::string& file : files) command += " '" + file + "'";
  const std::string out = scratch + "/readings.txt";
  EXPECT_EQ(std::system((command + " > '" + out + "' 2>&1").c_str()), 0) << ReadAll(out);
  return ReadAll(out);
}

// The X of a marker at a frame (both counted from 0); the analog channel's sample is the X of marker 0.
using MarkerValues = std::function<float(size_t marker, int frame)>;
// 100 m + f + 1.
float CountedValue(size_t marker, int frame) {
  return static_cast<float>(100 * marker + frame + 1);
}

// A trial of another program at 100 Hz, 10 frames: markers of the names given (X as values gives
// it, Y and Z 0) and one analog channel of the name given.
void WriteNamedTrial(const fs::path& path, const std::vector<std::string>& markers,
                     const std::string& channel, const MarkerValues& values = CountedValue) {
  CDataTable table;
  std::unique_ptr<C3DFile> file = C3DFile::CreateEmpty(path.string(), &table, 5);
  table.AddFileEntry(file->m_FileName);
  file->SetPointRate(100.0f);
  file->SetAnalogToPointRatio(1);
  file->SetFrameRange(1, 10);
  file->SetPointScale(-1.0f);
  for (size_t m = 0; m < markers.size(); ++m) {
    file->CreateEmptyTarget(false, markers[m], "");
    CRow* marker = table.FindSignal(file->m_FileName, markers[m], SignalTypes::TARGET, false, "");
    ASSERT_NE(marker, nullptr) << markers[m];
    for (int f = 0; f < 10; ++f) {
      float* s = &marker->samples[static_cast<size_t>(f) * 5];
      s[0] = values(m, f);
      s[1] = s[2] = 0.0f;
      s[3] = 0.5f;
      s[4] = 1.0f;
    }
  }
  file->AddAnalogChannel(channel, "", "V", 1.0f);
  CRow* analog = table.FindSignal(file->m_FileName, channel, SignalTypes::ANALOG, false, "");
  ASSERT_NE(analog, nullptr);
  for (size_t i = 0; i < analog->samples.size(); ++i) analog->samples[i] = values(0, static_cast<int>(i));
  file->UpdateParameterGroups();
  ASSERT_TRUE(file->SaveC3D(path.string())) << path;
}

// The lines of a text, each split at its tabs (python's csv reader of tab-separated text, which
// takes a line end inside a cell as the end of its row).
std::vector<std::vector<std::string>> TabRows(const std::string& path, const std::string& scratch) {
  const std::string out = scratch + "/rows.txt";
  const std::string command =
      "python3 -c 'import csv, sys\nfor row in csv.reader(open(sys.argv[1], newline=\"\"), "
      "delimiter=\"\\t\", "
      "quoting=csv.QUOTE_NONE):\n    print(\"\\x1f\".join(row))' '" +
      path + "' > '" + out + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(ReadAll(out));
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> cells;
    std::stringstream cellsOf(line);
    for (std::string cell; std::getline(cellsOf, cell, '\x1f');) cells.push_back(cell);
    if (!line.empty() && line.back() == '\x1f') cells.emplace_back();
    rows.push_back(cells);
  }
  return rows;
}

class BatchWrittenNamesTest : public BatchTest {};

}  // namespace

// Every XML writer of the command table whose file shows a name, given the name: a signal's name
// (the signal XML), a metric table's name and its metric, a graph's legend (the four XML graph
// files, the OpenDocument chart), the report graph's title (the page's SVG). Each file is well
// formed, and the writer's files hold the name as a reader reads it.
TEST_F(BatchWrittenNamesTest, EveryXmlWriterWritesAnyNameWellFormed) {
  const fs::path folder = CopiedSamples("study");
  ASSERT_TRUE(WriteOdtDocument(folder / "chart.odt"));
  const std::string f = folder.string() + "/";
  const struct {
    const char* writer;
    std::string script;  // {N} is the name
    std::vector<std::string> files;
  } writers[] = {
      {"Export_Data_To_Ascii_File",
       "Export_Data_To_Ascii_File\n/FILE_NAME=" + f +
           "signal.xml\n/SIGNAL_TYPES=LINK_MODEL_BASED\n"
           "/SIGNAL_FOLDER=PROCESSED\n/SIGNAL_NAMES={N}\n/USE_XML_FORMAT=TRUE\n;\n",
       {f + "signal.xml"}},
      {"Export_Signals_To_XML_Metric_Table",
       "Export_Signals_To_XML_Metric_Table\n/FILE_NAME=" + f +
           "metric.xml\n/TABLE_NAME={N}\n/OWNERS=ALL_FILES\n"
           "/SIGNAL_TYPES=METRIC\n/SIGNAL_FOLDER=PROCESSED\n/SIGNAL_NAMES={N}\n/SIGNAL_COMPONENTS=X\n/"
           "ROW=1\n/COLUMN=1\n;\n",
       {f + "metric.xml"}},
      {"Export_Signals_To_XML_Graph",
       "Export_Signals_To_XML_Graph\n/FILE_NAME=" + f +
           "graph.xml\n/OWNERS=ALL_FILES\n/XSIGNAL_TYPE=FRAME_NUMBERS\n"
           "/XSIGNAL_NAME=TIME\n/XSIGNAL_COMPONENTS=X\n/YSIGNAL_TYPE=LINK_MODEL_BASED\n/"
           "YSIGNAL_NAME=RKNEE_ANGLE\n"
           "/YSIGNAL_COMPONENTS=X\n/LINE_LEGEND={N}\n;\n",
       {f + "graph_SS.xml", f + "graph_CA.xml", f + "graph_CS.xml", f + "graph_TT.xml"}},
      {"Export_Graph",
       "Make_Line_Graph\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n/GRAPH_TITLE={N}\n/"
       "X_DATA_TYPE=FRAME_NUMBERS\n"
       "/X_DATA_NAME=TIME\n/Y_DATA_TYPE=LINK_MODEL_BASED\n/Y_DATA_NAME=RKNEE_ANGLE\n/Y_DATA_COMPONENT=X\n;\n"
       "Export_Graph\n/PAGE_NUMBER=1\n/EXPORT_PAGE=TRUE\n/EXPORT_FORMAT=SVG\n/EXPORT_FILENAME=" +
           f + "page.svg\n;\n",
       {f + "page.svg"}},
      {"Export_Signals_To_ODT_Graph",
       "Export_Signals_To_ODT_Graph\n/FILE_NAME=" + f +
           "chart.odt\n/GRAPH_NAME=Knee\n/OWNERS=ALL_FILES\n"
           "/XSIGNAL_TYPE=FRAME_NUMBERS\n/XSIGNAL_NAME=TIME\n/XSIGNAL_COMPONENTS=X\n/"
           "YSIGNAL_TYPE=LINK_MODEL_BASED\n"
           "/YSIGNAL_NAME=RKNEE_ANGLE\n/YSIGNAL_COMPONENTS=X\n/LINE_LEGEND={N}\n;\n",
       {f + "chart.odt"}},
  };
  // The knee angle under the name, and a metric of that name, after the gait model.
  std::string script =
      SampleScript(folder) +
      "Evaluate_Expression\n/EXPRESSION=LINK_MODEL_BASED::ORIGINAL::RKNEE_ANGLE\n/RESULT_NAME={N}\n"
      "/RESULT_TYPE=LINK_MODEL_BASED\n;\n"
      "Metric_Maximum\n/RESULT_METRIC_NAME={N}\n/SIGNAL_TYPES=LINK_MODEL_BASED\n/SIGNAL_NAMES=RKNEE_ANGLE\n"
      "/SIGNAL_COMPONENTS=X\n;\n";
  std::vector<std::string> files;
  for (const auto& writer : writers) {
    script += writer.script;
    files.insert(files.end(), writer.files.begin(), writer.files.end());
  }
  std::ofstream(folder / "names.kss", std::ios::binary) << Replaced(script, "{N}", kName);
  std::string out;
  EXPECT_EQ(Batch("Walking_Hybrid_2.c3d Standing_Hybrid_2.c3d -s names.kss --batch", out, folder.string()), 0)
      << out;
  const std::string readings = XmlReadings(files, kNameRead, settings.folder.path());
  for (const auto& writer : writers) {
    SCOPED_TRACE(writer.writer);
    bool found = false;
    for (const std::string& file : writer.files) {
      const size_t at = readings.find(file + "\t");
      ASSERT_NE(at, std::string::npos) << file << " not read:\n" << readings;
      const std::string reading = readings.substr(at + file.size() + 1, 3);
      EXPECT_EQ(reading[0], '0') << file << " is not well formed";
      found = found || reading[2] == '1';
    }
    EXPECT_TRUE(found) << "no file holds the name";
  }
}

// A trial of another program whose labels hold a tab, a line feed, a carriage return and both line
// ends (the first, a middle and the last marker as the export orders them, and its channel), exported
// as signal text: every line has the cells its header names, a name's tab and line ends each a
// blank; the text opens again as a trial and exports the same text.
TEST_F(BatchWrittenNamesTest, ASignalTextKeepsEveryNameInItsColumn) {
  const fs::path folder = fs::path(settings.folder.path());
  const std::vector<std::string> markers = {"A\tB", "K1", "N\nO", "P\rQ", "Z\r\nY"};
  ASSERT_NO_FATAL_FAILURE(WriteNamedTrial(folder / "other.c3d", markers, "F\tZ"));
  const std::string script =
      "Export_Data_To_Ascii_File\n/FILE_NAME={F}\n/SIGNAL_TYPES=FRAME_NUMBERS+TARGET+ANALOG+"
      "FRAME_NUMBERS\n/SIGNAL_NAMES=TIME+++ANALOGTIME\n;\n";
  std::ofstream(folder / "first.kss", std::ios::binary)
      << Replaced(script, "{F}", (folder / "first.txt").string());
  std::ofstream(folder / "again.kss", std::ios::binary)
      << Replaced(script, "{F}", (folder / "again.txt").string());
  std::string out;
  ASSERT_EQ(Batch("other.c3d -s first.kss --batch", out), 0) << out;
  const std::vector<std::vector<std::string>> rows =
      TabRows((folder / "first.txt").string(), folder.string());
  ASSERT_EQ(rows.size(), 5u + 10u);
  const std::vector<std::string> names = {"",     "TIME", "A B",  "A B", "A B",       "K1",  "K1",
                                          "K1",   "N O",  "N O",  "N O", "P Q",       "P Q", "P Q",
                                          "Z  Y", "Z  Y", "Z  Y", "F Z", "ANALOGTIME"};
  EXPECT_EQ(rows[1], names);
  for (size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(rows[r].size(), names.size()) << "line " << r + 1;
  // Frame 10 of each marker: 10, 110, ... 410.
  const char* const tenth[] = {"10.000000", "110.000000", "210.000000", "310.000000", "410.000000"};
  for (size_t m = 0; m < markers.size(); ++m) EXPECT_EQ(rows.back()[2 + 3 * m], tenth[m]) << markers[m];
  ASSERT_EQ(Batch("first.txt -s again.kss --batch", out), 0) << out;
  const std::string first = ReadAll((folder / "first.txt").string()),
                    again = ReadAll((folder / "again.txt").string());
  EXPECT_EQ(again.substr(again.find('\n')), first.substr(first.find('\n')));  // the first line names the file
}

// A trial of another program whose names hold a separator, a quote, a UTF-8 and a Latin-1 letter,
// its values (in metres) a float's smallest normal and smallest value, values near its largest in
// millimetres and a negative zero on its first, middle and last frame, exported as C3D and saved as
// a workspace: the independent decoder reads every label as it was and every value in millimetres
// (a float's rounding apart, the sign of the zero kept), and the workspace and the C3D file opened
// again export the text the trial exported.
TEST_F(BatchWrittenNamesTest, AC3DFileAndAWorkspaceKeepEveryNameAndValue) {
  const fs::path folder = fs::path(settings.folder.path());
  const std::vector<std::string> markers = {"a,b", "M\"q", "s;c", "\xC3\x84rm", "\xC4lat"};
  const float special[] = {1.0e-39f, -0.0f, 3.0e35f, 1.401298e-45f, -3.0e35f};
  const MarkerValues values = [&](size_t m, int f) {
    return f == 0 || f == 4 || f == 9 ? special[(m + static_cast<size_t>(f)) % 5] : CountedValue(m, f);
  };
  ASSERT_NO_FATAL_FAILURE(WriteNamedTrial(folder / "other.c3d", markers, "F;\"\xC4", values));
  const std::string text =
      "Export_Data_To_Ascii_File\n/FILE_NAME={F}\n/SIGNAL_TYPES=FRAME_NUMBERS+TARGET+ANALOG+"
      "FRAME_NUMBERS\n/SIGNAL_NAMES=TIME+++ANALOGTIME\n;\n";
  std::ofstream(folder / "write.kss", std::ios::binary)
      << Replaced(text, "{F}", "first.txt") +
             "Export_C3DFile\n/OLD_FILE_NAME=*other.c3d\n/NEW_FILE_NAME=exported.c3d\n;\nFile_Save_As\n"
             "/FILE_NAME=saved.kwo\n;\n";
  std::ofstream(folder / "again.kss", std::ios::binary) << Replaced(text, "{F}", "again.txt");
  std::string out;
  ASSERT_EQ(Batch("other.c3d -s write.kss --batch", out), 0) << out;
  // The decoder's texts as their bytes.
  const std::string decoded =
      CommandOutput("PYTHONIOENCODING=latin-1 python3 " + std::string(KESTROVA_C3D_DECODER) + " '" +
                    (folder / "exported.c3d").string() + "'");
  std::map<std::string, std::string> pointOf;  // label -> its point number
  for (const auto& line : DecoderLines(decoded, "label")) pointOf[line.at(2)] = line.at(1);
  std::set<std::string> channels;
  for (const auto& line : DecoderLines(decoded, "channel")) channels.insert(line.at(2));
  EXPECT_EQ(channels, std::set<std::string>{"F;\"\xC4"});
  std::map<std::string, double> x;  // "<frame> <point>" -> X
  for (const auto& line : DecoderLines(decoded, "p"))
    x[line.at(1) + " " + line.at(2)] = std::stod(line.at(3));
  for (size_t m = 0; m < markers.size(); ++m) {
    SCOPED_TRACE(markers[m]);
    ASSERT_EQ(pointOf.count(markers[m]), 1u) << decoded.substr(0, 600);
    for (int f = 0; f < 10; ++f) {
      const double expected = static_cast<double>(values(m, f)) * 1000.0;
      const double read = x[std::to_string(f + 1) + " " + pointOf[markers[m]]];
      EXPECT_NEAR(read, expected, std::fabs(expected) * 1e-6) << "frame " << f + 1;
      EXPECT_EQ(std::signbit(read), std::signbit(expected)) << "frame " << f + 1;
    }
  }
  for (const std::string& trial : {"saved.kwo", "exported.c3d"}) {
    SCOPED_TRACE(trial);
    fs::remove(folder / "again.txt");
    ASSERT_EQ(Batch(trial + " -s again.kss --batch", out), 0) << out;
    const std::string first = ReadAll((folder / "first.txt").string()),
                      again = ReadAll((folder / "again.txt").string());
    ASSERT_NE(again.find('\n'), std::string::npos);
    EXPECT_EQ(again.substr(again.find('\n')), first.substr(first.find('\n')));
  }
}

// A name list holding a ";" written as the script's escape, given to commands of each kind that take
// a SIGNAL_NAMES list (an export, a per-signal math command, a filter, a removal): the ";" is part
// of the name, so the marker of that name alone is taken; a name the trial lacks (";c", which cut
// at its ";" left an empty name, every marker) takes none, and the export says which.
TEST_F(BatchWrittenNamesTest, AnEscapedSemicolonStaysInEveryCommandsSignalName) {
  const fs::path folder = fs::path(settings.folder.path());
  ASSERT_NO_FATAL_FAILURE(WriteNamedTrial(folder / "other.c3d", {"K1", "s;c", "Z9"}, "F1"));
  const std::string after =
      "Export_Data_To_Ascii_File\n/FILE_NAME=after.txt\n/SIGNAL_TYPES={T}\n/SIGNAL_FOLDER={D}\n;\n";
  const struct {
    const char* command;
    std::string script;  // {N} is the names list
    std::string type, folder;  // of the signals read afterwards
    bool removes;              // the named marker goes, the others stay
    bool saysMissing;          // a line names the name the trial lacks
  } commands[] = {
      {"Export_Data_To_Ascii_File",
       "Export_Data_To_Ascii_File\n/FILE_NAME=after.txt\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES={N}\n;\n", "", "", false, true},
      {"Multiply_Signals_By_Constant",
       "Multiply_Signals_By_Constant\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES={N}\n/CONSTANT=2\n;\n" + after, "DERIVED",
       "PROCESSED", false, false},
      {"Lowpass_Filter", "Lowpass_Filter\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES={N}\n;\n" + after, "TARGET", "PROCESSED", false,
       false},
      {"Remove_Signals", "Remove_Signals\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES={N}\n;\n" + after, "TARGET", "ORIGINAL", true,
       false},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command.command);
    for (const bool present : {true, false}) {
      SCOPED_TRACE(present ? "a name the trial has" : "a name the trial lacks");
      fs::remove(folder / "after.txt");
      std::string script =
          Replaced(Replaced(command.script, "{N}", present ? "s&::SEMICOLON&c" : "&::SEMICOLON&c"), "{D}",
                   command.folder);
      script = Replaced(script, "{T}", command.type);
      std::ofstream(folder / "names.kss", std::ios::binary) << script;
      std::string out;
      Batch("other.c3d -s names.kss --batch", out);
      std::set<std::string> names;
      if (fs::exists(folder / "after.txt")) {
        const std::vector<std::vector<std::string>> rows = TabRows((folder / "after.txt").string(), folder.string());
        ASSERT_GE(rows.size(), 2u);
        names.insert(rows[1].begin() + 1, rows[1].end());
      }
      std::set<std::string> expected;
      if (command.removes) expected = present ? std::set<std::string>{"K1", "Z9"} : std::set<std::string>{"K1", "Z9", "s;c"};
      else if (present) expected = {"s;c"};
      EXPECT_EQ(names, expected) << out;
      bool said = false;
      std::istringstream lines(out);
      for (std::string line; std::getline(lines, line);)
        said = said || (line.find(";c") != std::string::npos &&
                        (line.find("Error!") != std::string::npos || line.find("Warning!") != std::string::npos));
      if (command.saysMissing) EXPECT_EQ(said, !present) << out;
    }
  }
}

// A trial exported as C3D with what the file cannot hold: a marker value (in metres) whose
// millimetres are past a float's largest, on its first, a middle and its last frame (its processed
// signal, a hundred times the file's 3e34 m, exported as processed data), and a marker
// and a channel renamed past the 255 bytes a label holds, a UTF-8 letter across the 255th byte.
// The values are written missing and the labels cut before the letter (the decoder reads them as
// UTF-8), and the log says each loss, naming the file and the signal or label.
TEST_F(BatchWrittenNamesTest, WhatAC3DFileCannotHoldIsSaid) {
  const fs::path folder = fs::path(settings.folder.path());
  const MarkerValues values = [](size_t m, int f) {
    return m == 2 && (f == 0 || f == 4 || f == 9) ? 3.0e34f : CountedValue(m, f);
  };
  ASSERT_NO_FATAL_FAILURE(WriteNamedTrial(folder / "other.c3d", {"K1", "M2", "Z9"}, "F1", values));
  const std::string longName = std::string(254, 'a') + "\xC3\x84" + "b";
  std::ofstream(folder / "write.kss", std::ios::binary)
      << "Rename_Signals\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=K1\n/NEW_SIGNAL_NAME=" + longName +
             "\n;\nRename_Signals\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=F1\n/NEW_SIGNAL_NAME=c" + longName +
             "\n;\nEvaluate_Expression\n/EXPRESSION=TARGET::ORIGINAL::Z9*100\n/RESULT_NAME=Z9\n"
             "/RESULT_TYPE=TARGET\n;\nExport_C3DFile\n/OLD_FILE_NAME=*other.c3d\n/NEW_FILE_NAME=exported.c3d\n"
             "/EXPORT_PROCESSED_DATA=TRUE\n;\n";
  std::string out;
  ASSERT_EQ(Batch("other.c3d -s write.kss --batch", out), 0) << out;
  const std::string decoded =
      CommandOutput("PYTHONIOENCODING=latin-1 python3 " + std::string(KESTROVA_C3D_DECODER) + " '" +
                    (folder / "exported.c3d").string() + "'");  // the texts as their bytes
  std::map<std::string, std::string> pointOf;
  for (const auto& line : DecoderLines(decoded, "label")) pointOf[line.at(2)] = line.at(1);
  std::set<std::string> channels;
  for (const auto& line : DecoderLines(decoded, "channel")) channels.insert(line.at(2));
  EXPECT_EQ(pointOf.count(std::string(254, 'a')), 1u) << decoded.substr(0, 2000);
  EXPECT_EQ(channels, std::set<std::string>{"c" + std::string(254, 'a')});
  size_t missing = 0;  // frames of Z9 the decoder reads missing
  for (const auto& line : DecoderLines(decoded, "p"))
    if (line.at(2) == pointOf["Z9"] && std::stod(line.at(6)) < 0) ++missing;
  const std::string exported = (folder / "exported.c3d").string();
  const auto said = [&](const std::string& what) {
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
      if (line.find("Warning!") != std::string::npos && line.find(exported) != std::string::npos &&
          line.find(what) != std::string::npos)
        return true;
    return false;
  };
  EXPECT_TRUE(said("Z9 has 3 frames")) << out;
  EXPECT_TRUE(said("\"" + longName + "\"")) << out;
  EXPECT_TRUE(said("\"c" + longName + "\"")) << out;
  EXPECT_EQ(missing, 3u);
}

}  // namespace batch

// Names of any bytes, as other programs' trials and scripts give them, written by the batch run's
// writers and read back by the programs that read their files: every XML document (the signal,
// metric table and graph exports, the report page's SVG, the OpenDocument chart's parts) is well formed for xmllint whatever bytes a name holds, and a reader finds the name
// in it, its Latin-1 letters as themselves and what XML cannot hold replaced.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "batch_fixture.h"
#include "kestrova_test_paths.h"

namespace batch {

namespace fs = std::filesystem;

namespace {

// A name of a lab's own bytes: a Latin-1 letter first, a control character among its letters and
// last, markup, a well-formed euro sign, and the bytes of a UTF-16 surrogate.
const std::string kName = "\xC4" "a\x01" "b<c&\xE2\x82\xAC" "d\xED\xA0\x80\x1F";
// The name as an XML reader gives it: the single bytes as their Latin-1 letters, the control
// characters as U+FFFD.
const std::string kNameRead = "\xC3\x84" "a\xEF\xBF\xBD" "b<c&\xE2\x82\xAC" "d\xC3\xAD\xC2\xA0\xC2\x80\xEF\xBF\xBD";

// For each file, a line "<file>\t<xmllint's exit status>\t<1 when a text or attribute value holds
// `sought`>"; an OpenDocument file's status is its XML parts' highest, and any part may hold it.
std::string XmlReadings(const std::vector<std::string>& files, const std::string& sought, const std::string& scratch) {
  const std::string script = scratch + "/readings.py";
  std::ofstream(script, std::ios::binary)
      << "import subprocess, sys, zipfile\n"
         "import xml.etree.ElementTree as E\n"
         "sought = open(sys.argv[1], 'rb').read().decode('utf-8')\n"
         "for path in sys.argv[2:]:\n"
         "    parts = [(path, open(path, 'rb').read())] if not path.endswith('.odt') else \\\n"
         "        [(n, zipfile.ZipFile(path).read(n)) for n in zipfile.ZipFile(path).namelist() if n.endswith('.xml')]\n"
         "    lint, found = 0, 0\n"
         "    for name, data in parts:\n"
         "        lint = max(lint, subprocess.run(['xmllint', '--noout', '-'], input=data, capture_output=True).returncode)\n"
         "        try:\n"
         "            for e in E.fromstring(data).iter():\n"
         "                if any(sought in v for v in [e.text or '', e.tail or ''] + list(e.attrib.values())): found = 1\n"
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
       "Export_Data_To_Ascii_File\n/FILE_NAME=" + f + "signal.xml\n/SIGNAL_TYPES=LINK_MODEL_BASED\n"
       "/SIGNAL_FOLDER=PROCESSED\n/SIGNAL_NAMES={N}\n/USE_XML_FORMAT=TRUE\n;\n",
       {f + "signal.xml"}},
      {"Export_Signals_To_XML_Metric_Table",
       "Export_Signals_To_XML_Metric_Table\n/FILE_NAME=" + f + "metric.xml\n/TABLE_NAME={N}\n/OWNERS=ALL_FILES\n"
       "/SIGNAL_TYPES=METRIC\n/SIGNAL_FOLDER=PROCESSED\n/SIGNAL_NAMES={N}\n/SIGNAL_COMPONENTS=X\n/ROW=1\n/COLUMN=1\n;\n",
       {f + "metric.xml"}},
      {"Export_Signals_To_XML_Graph",
       "Export_Signals_To_XML_Graph\n/FILE_NAME=" + f + "graph.xml\n/OWNERS=ALL_FILES\n/XSIGNAL_TYPE=FRAME_NUMBERS\n"
       "/XSIGNAL_NAME=TIME\n/XSIGNAL_COMPONENTS=X\n/YSIGNAL_TYPE=LINK_MODEL_BASED\n/YSIGNAL_NAME=RKNEE_ANGLE\n"
       "/YSIGNAL_COMPONENTS=X\n/LINE_LEGEND={N}\n;\n",
       {f + "graph_SS.xml", f + "graph_CA.xml", f + "graph_CS.xml", f + "graph_TT.xml"}},
      {"Export_Graph",
       "Make_Line_Graph\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n/GRAPH_TITLE={N}\n/X_DATA_TYPE=FRAME_NUMBERS\n"
       "/X_DATA_NAME=TIME\n/Y_DATA_TYPE=LINK_MODEL_BASED\n/Y_DATA_NAME=RKNEE_ANGLE\n/Y_DATA_COMPONENT=X\n;\n"
       "Export_Graph\n/PAGE_NUMBER=1\n/EXPORT_PAGE=TRUE\n/EXPORT_FORMAT=SVG\n/EXPORT_FILENAME=" + f + "page.svg\n;\n",
       {f + "page.svg"}},
      {"Export_Signals_To_ODT_Graph",
       "Export_Signals_To_ODT_Graph\n/FILE_NAME=" + f + "chart.odt\n/GRAPH_NAME=Knee\n/OWNERS=ALL_FILES\n"
       "/XSIGNAL_TYPE=FRAME_NUMBERS\n/XSIGNAL_NAME=TIME\n/XSIGNAL_COMPONENTS=X\n/YSIGNAL_TYPE=LINK_MODEL_BASED\n"
       "/YSIGNAL_NAME=RKNEE_ANGLE\n/YSIGNAL_COMPONENTS=X\n/LINE_LEGEND={N}\n;\n",
       {f + "chart.odt"}},
  };
  // The knee angle under the name, and a metric of that name, after the gait model.
  std::string script = SampleScript(folder) +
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
  EXPECT_EQ(Batch("Walking_Hybrid_2.c3d Standing_Hybrid_2.c3d -s names.kss --batch", out, folder.string()), 0) << out;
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

}  // namespace batch

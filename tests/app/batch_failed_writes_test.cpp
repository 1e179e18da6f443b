// A writer that fails, or has nothing to write, keeps the old file and claims none: each case, run
// as a lab runs it on the sample walk over an old file of its output's name, ends with 1, says
// why in an "Error!" line, logs no "Exported File" for its file and leaves the old bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/batch_run.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "batch_fixture.h"
#include "kestrova_test_paths.h"

namespace batch {

namespace fs = std::filesystem;

namespace {




class BatchFailedWritesTest : public BatchTest {
 protected:
  void SetUp() override {
    BatchTest::SetUp();
    if (IsSkipped()) return;
    folder = fs::path(settings.folder.path()) / "failed";
    fs::create_directories(folder);
    for (const std::string& trial : {Walking(), Standing()}) {
      const fs::path copy = folder / fs::path(trial).filename();
      fs::copy_file(trial, copy);
      fs::permissions(copy, fs::perms::owner_write, fs::perm_options::add);
    }
    fs::copy_file(fs::path(KESTROVA_SAMPLES) / "lower_body.mdh", folder / "lower_body.mdh");
    // An Aurora file of a tool that recorded no sample.
    std::ofstream(folder / "empty_tool.txt", std::ios::binary)
        << "Port Tool Info T1 A B C\nsecond line\nFrame\tQ0\tQx\tQy\tQz\tTx\tTy\tTz\tError\tState\n";
  }
  fs::path folder;
};

}  // namespace

TEST_F(BatchFailedWritesTest, AWriterWithNothingToWriteKeepsTheOldFile) {
  const std::string model = SampleScript(fs::path(KESTROVA_SAMPLES));
  const std::string ascii =
      "Export_Data_To_Ascii_File\n/FILE_NAME={F}\n/SIGNAL_TYPES=LINK_MODEL_BASED\n/SIGNAL_NAMES=RKNEE_ANGLE\n";
  const std::string graph =
      "/OWNERS=ALL_FILES\n/XSIGNAL_TYPE=FRAME_NUMBERS\n/XSIGNAL_NAME=TIME\n/XSIGNAL_COMPONENTS=X\n/YSIGNAL_TYPE=TARGET\n"
      "/YSIGNAL_NAME=NO_SUCH\n/YSIGNAL_COMPONENTS=X\n/LINE_LEGEND=none\n;\n";
  const std::string table =
      "/TABLE_NAME=results\n/OWNERS=ALL_FILES\n/SIGNAL_TYPES=METRIC\n/SIGNAL_NAMES=NO_SUCH\n/SIGNAL_COMPONENTS=X\n"
      "/ROW=1\n/COLUMN=1\n;\n";
  const struct {
    const char* what;
    std::string script;  // {F} is the file written
    std::string file;    // the output's name in the folder
    bool document;       // the old file is an OpenDocument text the writer merges into
    bool needsModel;
    const char* said;    // what the "Error!" line says
  } cases[] = {
      {"a MAT file of a signal no file has", "Export_Data_To_Matfile\n/FILE_NAME={F}\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=NO_SUCH\n;\n",
       "a.mat", false, false, "none of the items named could be sent"},
      {"an XML graph of a signal no file has", "Export_Signals_To_XML_Graph\n/FILE_NAME={F}\n" + graph, "graph_SS.xml", false,
       false, "No line of the graph has data"},
      {"an XML metric table of a metric no file has", "Export_Signals_To_XML_Metric_Table\n/FILE_NAME={F}\n" + table,
       "metrics.xml", false, false, "No cell of the table has a value"},
      {"an ODT metric table of a metric no file has", "Export_Metric_Table_To_ODT\n/FILE_NAME={F}\n" + table,
       "report.odt", true, false, "No cell of the table has a value"},
      {"an ODT graph of a signal no file has", "Export_Signals_To_ODT_Graph\n/FILE_NAME={F}\n/GRAPH_NAME=Knee\n" + graph,
       "chart.odt", true, false, "No line of the graph has data"},
      {"a text of an event range no file has", ascii + "/EVENT_SEQUENCE=RHS+RHS+RHS+RHS+RHS+RHS+RHS+RHS+RHS+RHS\n;\n",
       "range.txt", false, true, "no selected file has a frame of the signals in the range"},
      {"a text between events no file has (a misspelt label)", ascii + "/EVENT_SEQUENCE=RHZ+RHZ\n;\n", "labels.txt",
       false, true, "no selected file has the event RHZ"},
      {"a text between a start and end label no file has", ascii + "/START_LABEL=RHS\n/END_LABEL=LTOO\n;\n",
       "startend.txt", false, true, "no selected file has the event LTOO"},
      {"a text of a component no signal has", ascii + "/SIGNAL_COMPONENTS=Q\n;\n", "component.txt", false, true, "which is no component"},
      {"a C3D file of frames after the trial's",
       "Export_C3DFile\n/OLD_FILE_NAME=*Walking_Hybrid_2.c3d\n/NEW_FILE_NAME={F}\n/EXPORT_START_FRAME=900\n;\n",
       "outside.c3d", false, false, "name no frames from 1 to 541"},
      {"a C3D file of a reversed range",
       "Export_C3DFile\n/OLD_FILE_NAME=*Walking_Hybrid_2.c3d\n/NEW_FILE_NAME={F}\n/EXPORT_START_FRAME=20\n"
       "/EXPORT_END_FRAME=10\n;\n",
       "reversed.c3d", false, false, "name no frames from 1 to 541"},
      {"a covariance matrix without an inverse kinematics run", "Covariance_Matrix\n/OUTPUT_FILE={F}\n;\n", "prior.txt",
       false, true, "no trial has the curves of an inverse kinematics run"},
      {"a merge of Aurora files that hold no sample",
       "Merge_Aurora_Files\n/INPUT_FILE_NAMES={D}/empty_tool.txt\n/OUTPUT_FILE_NAME={F}\n;\n", "merged.txt", false,
       false, "No Aurora file given holds a sample"},
      {"Acclaim files of an event range the trial lacks",
       "Export_Acclaim_File\n/C3D_FILE_NAME=*Walking_Hybrid_2.c3d\n/DESTINATION_FOLDER={D}\n/EVENT_START=NO_SUCH\n"
       "/EVENT_STOP=NO_SUCH\n;\n",
       "Walking_Hybrid_2.asf", false, true, "Export_Acclaim_File failed"},
      {"a Polygon export of an item whose signal no file has",
       "Export_Polygon_C3DFile\n/OLD_FILE_NAME=*Walking_Hybrid_2.c3d\n/NEW_FILE_NAME={F}\n"
       "/POLYGON_SIGNAL_ITEMS_ARRAY=RKneeAngles\n/KSX_SIGNAL_TYPES_ARRAY=LINK_MODEL_BASED\n"
       "/KSX_SIGNAL_FOLDERS_ARRAY=ORIGINAL\n/KSX_SIGNAL_NAMES_ARRAY=NO_SUCH_ANGLE\n;\n",
       "polygon.c3d", false, true, "cannot be exported"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = folder / c.file;
    if (c.document) {
      ASSERT_TRUE(WriteOdtDocument(file));
    } else {
      std::ofstream(file, std::ios::binary) << "the old file";
    }
    const std::string old = ReadAll(file.string());
    const std::string script = Write("failed.kss", (c.needsModel ? model : std::string()) +
                                                      Replaced(Replaced(c.script, "{F}", file.string()), "{D}",
                                                               folder.string()));
    std::string out;
    EXPECT_EQ(Batch("'" + (folder / "Walking_Hybrid_2.c3d").string() + "' -s '" + script + "' --batch", out,
                    folder.string()),
              kw::app::kBatchLoggedErrors)
        << out;
    EXPECT_TRUE(LineHolding(out, {"Error!", c.said})) << out;
    EXPECT_FALSE(LineHolding(out, {"Exported File", file.string()})) << out;
    EXPECT_FALSE(LineHolding(out, {"existed and was replaced"})) << out;
    EXPECT_TRUE(ReadAll(file.string()) == old) << "the old " << c.file << " was replaced";
  }
}

// A trial of another lab's name, exported to Acclaim files, whose skeleton is named after it by
// the one word after ":name": a name of separators that are no blank comes back from that line as
// it was; a name with a blank in it or at its end, which the line cannot hold as one word, is
// refused with an Error! line naming the file and the name, and neither file is written.
TEST_F(BatchFailedWritesTest, ATrialNameTheSkeletonLineCannotHoldIsRefused) {
  const std::string model = Replaced(SampleScript(fs::path(KESTROVA_SAMPLES)), "*Walking_Hybrid_2.c3d", "ALL_FILES");
  const struct {
    const char* trial;
    const char* refused;  // what the refusal says of the name, as it shows it; null: written
  } cases[] = {
      {"Walk,Hybrid;2#'x'.c3d", nullptr},
      {"Walk Hybrid.c3d", "\"Walk Hybrid\" holds a blank"},
      {"Walk\tHybrid.c3d", "\"Walk\\tHybrid\" holds a tab"},
      {"WalkHybrid .c3d", "\"WalkHybrid \" holds a blank"},
  };
  int k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.trial);
    const fs::path run = folder / ("named_" + std::to_string(++k));
    fs::create_directories(run);
    const fs::path trial = run / c.trial;
    fs::copy_file(folder / "Walking_Hybrid_2.c3d", trial);
    fs::copy_file(folder / "Standing_Hybrid_2.c3d", run / "Standing_Hybrid_2.c3d");
    fs::copy_file(folder / "lower_body.mdh", run / "lower_body.mdh");
    const std::string stem = trial.stem().string();
    const fs::path asf = run / (stem + ".asf"), amc = run / (stem + ".amc");
    const std::string script = Write("named.kss", model + "Export_Acclaim_File\n/C3D_FILE_NAME=ALL_FILES\n/DESTINATION_FOLDER=" +
                                                      run.string() + "\n;\n");
    std::string out;
    const int status = Batch("'" + Escaped(trial.string()) + "' -s '" + script + "' --batch", out, run.string());
    if (c.refused != nullptr) {
      EXPECT_EQ(status, kw::app::kBatchLoggedErrors) << out;
      EXPECT_TRUE(LineHolding(out, {"Error!", asf.string() + " was not written", c.refused}))
          << out;
      EXPECT_FALSE(fs::exists(asf));
      EXPECT_FALSE(fs::exists(amc));
      continue;
    }
    EXPECT_EQ(status, 0) << out;
    // The skeleton's name: the one word after ":name".
    std::istringstream lines(ReadAll(asf.string()));
    std::string name;
    for (std::string line; std::getline(lines, line);)
      if (line.rfind(":name", 0) == 0) std::istringstream(line.substr(5)) >> name;
    EXPECT_EQ(name, stem) << out;
  }
}

// A trial from another lab whose POINT:ANGLES names a quantity, exported for Polygon with its
// model: the marker set lists the name on a line of its own, and a name of separators comes back
// from that line as it was; one holding a line end, which would make two lines of it, is refused
// with an Error! line naming the marker set and the name, and neither it nor the C3D file is written.
TEST_F(BatchFailedWritesTest, AQuantityNameTheMarkerSetCannotHoldIsRefused) {
  const std::string model = SampleScript(fs::path(KESTROVA_SAMPLES));
  const struct {
    const char* angle;
    const char* refused;  // the name as the refusal shows it; null: written
  } cases[] = {
      {"RKnee,Angles=[x];#", nullptr},
      {"RKnee\rAngles", "\"RKnee\\rAngles\" holds a line end"},
      {"RKnee\nAngles", "\"RKnee\\nAngles\" holds a line end"},
  };
  int k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    const fs::path run = folder / ("angles_" + std::to_string(++k));
    fs::create_directories(run);
    {
      CDataTable table;
      C3DFile trial((folder / "Walking_Hybrid_2.c3d").string(), &table);
      trial.WriteStringArrayParameter({c.angle}, "POINT", "ANGLES", "Angles");
      ASSERT_TRUE(trial.SaveC3D((run / "Walking_Hybrid_2.c3d").string()));
    }
    fs::copy_file(folder / "Standing_Hybrid_2.c3d", run / "Standing_Hybrid_2.c3d");
    fs::copy_file(folder / "lower_body.mdh", run / "lower_body.mdh");
    const fs::path c3d = run / "polygon.c3d", markerSet = run / "polygon.mkr";
    const std::string script = Write("angles.kss", model + "Export_Polygon_C3DFile\n/OLD_FILE_NAME=*Walking_Hybrid_2.c3d\n"
                                                           "/NEW_FILE_NAME=" + c3d.string() + "\n;\n");
    std::string out;
    const int status = Batch("'" + (run / "Walking_Hybrid_2.c3d").string() + "' -s '" + script + "' --batch", out,
                             run.string());
    if (c.refused != nullptr) {
      EXPECT_EQ(status, kw::app::kBatchLoggedErrors) << out;
      EXPECT_TRUE(LineHolding(out, {"Error!", markerSet.string() + " was not written", c.refused})) << out;
      EXPECT_FALSE(fs::exists(markerSet));
      EXPECT_FALSE(fs::exists(c3d));
      continue;
    }
    EXPECT_EQ(status, 0) << out;
    // The lines of the marker set's [Angles] section, up to the next section.
    std::istringstream lines(ReadAll(markerSet.string()));
    std::vector<std::string> angles;
    bool inAngles = false;
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && line.front() == '[') inAngles = line == "[Angles]";
      else if (inAngles && !line.empty()) angles.push_back(line);
    }
    EXPECT_EQ(angles, std::vector<std::string>{c.angle}) << out;
  }
}

// File_Save_As of a workspace that holds nothing does not replace a workspace saved before.
TEST_F(BatchFailedWritesTest, AnEmptyWorkspaceIsNotSavedOverOne) {
  const std::string workspace = (folder / "study.kwo").string();
  std::string out;
  ASSERT_EQ(Batch("'" + (folder / "Walking_Hybrid_2.c3d").string() + "' -s '" +
                      Write("save.kss", "File_Save_As\n/FILE_NAME=" + workspace + "\n;\n") + "' --batch",
                  out, folder.string()),
            0)
      << out;
  const std::string saved = ReadAll(workspace), index = ReadAll(workspace + ".kwx");
  EXPECT_EQ(Batch("-s '" + Write("empty.kss", "File_Save_As\n/FILE_NAME=" + workspace + "\n;\n") + "' --batch", out,
                  folder.string()),
            kw::app::kBatchLoggedErrors)
      << out;
  EXPECT_TRUE(LineHolding(out, {"Error!", workspace, "empty"})) << out;
  EXPECT_TRUE(ReadAll(workspace) == saved);
  EXPECT_TRUE(ReadAll(workspace + ".kwx") == index);
}

// The four files of an XML graph are one graph: when the last of them cannot be written (the disk
// takes no more, or it is a file the run has read), none of the four replaces its old file.
TEST_F(BatchFailedWritesTest, AnXmlGraphIsWrittenWholeOrNotAtAll) {
  const std::string walk = (folder / "Walking_Hybrid_2.c3d").string();
  const std::string exportGraph =
      "Export_Signals_To_XML_Graph\n/FILE_NAME=" + (folder / "graph.xml").string() +
      "\n/OWNERS=ALL_FILES\n/XSIGNAL_TYPE=FRAME_NUMBERS\n/XSIGNAL_NAME=TIME\n/XSIGNAL_COMPONENTS=X\n"
      "/YSIGNAL_TYPE=TARGET\n/YSIGNAL_NAME=R_ASIS\n/YSIGNAL_COMPONENTS=X\n/LINE_LEGEND=hip\n;\n";
  // The signal text the second run reads under the name of the graph's table.
  std::string out;
  ASSERT_EQ(Batch("'" + walk + "' -s '" + Write("text.kss", "Export_Data_To_Ascii_File\n/FILE_NAME=" +
                                                                 (folder / "text.txt").string() +
                                                                 "\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_ASIS\n;\n") +
                      "' --batch",
                  out, folder.string()),
            0)
      << out;
  const std::string text = ReadAll((folder / "text.txt").string());
  for (const bool limited : {true, false}) {
    SCOPED_TRACE(limited ? "a file-size limit the table passes" : "a table the run has read");
    std::vector<std::pair<fs::path, std::string>> old;
    for (const char* part : {"_SS", "_CA", "_CS", "_TT"}) {
      const fs::path file = folder / (std::string("graph") + part + ".xml");
      const std::string bytes = limited || std::string(part) != "_TT" ? "the old file" : text;
      std::ofstream(file, std::ios::binary) << bytes;
      old.emplace_back(file, bytes);
    }
    const std::string script = Write(
        "graph.kss", (limited ? std::string()
                              : "Import_Data_From_Ascii_File\n/FILE_NAME=" + old.back().first.string() + "\n;\n") +
                         exportGraph);
    const std::string log = Home() + "/graph.txt", status = Home() + "/status.txt";
    // The limit (in blocks) holds every file of the graph but its table, and the program's log
    // goes through a pipe.
    Shell("(" + std::string(limited ? "trap '' XFSZ; ulimit -f 8; " : "") + "'" + std::string(KESTROVA_PROGRAM) + "' '" +
              walk + "' -s '" + script + "' --batch 2>&1; echo $? > '" + status + "') | cat > '" + log + "'",
          folder.string());
    out = ReadAll(log);
    EXPECT_EQ(std::atoi(ReadAll(status).c_str()), kw::app::kBatchLoggedErrors) << out;
    EXPECT_TRUE(LineHolding(out, {"Error!", old.back().first.string()})) << out;
    EXPECT_FALSE(LineHolding(out, {"Exported File"})) << out;
    for (const auto& [file, bytes] : old) EXPECT_TRUE(ReadAll(file.string()) == bytes) << file << " was replaced";
  }
}

// Export_Data_To_Matlab puts every variable into the session, each through the session's one
// exchange file: Octave holds them all, and each comes back as the signal it was.
TEST_F(BatchFailedWritesTest, EveryVariableOfAnExportToTheSessionReachesOctave) {
  if (std::system("command -v octave-cli > /dev/null 2>&1") != 0) GTEST_SKIP() << "octave-cli is not installed";
  const std::string back = (folder / "back.txt").string();
  const std::string script = Write(
      "session.kss",
      "Export_Data_To_Matlab\n/MATLAB_ITEM_NAME=walk\n/SIGNAL_TYPES=TARGET+TARGET+TARGET\n"
      "/SIGNAL_NAMES=R_ASIS+L_ASIS+SACRUM\n;\n"
      "Import_Data_From_Matlab\n/MATLAB_ITEM_NAME=walk\n/SIGNAL_TYPES=TARGET+TARGET+TARGET\n"
      "/SIGNAL_NAMES=BACK_R+BACK_L+BACK_S\n/INPUT_NAMES=R_ASIS+L_ASIS+SACRUM\n;\n"
      "Export_Data_To_Ascii_File\n/FILE_NAME=" + back + "\n/SIGNAL_TYPES=TARGET+TARGET+TARGET+TARGET+TARGET+TARGET\n"
      "/SIGNAL_NAMES=R_ASIS+L_ASIS+SACRUM+BACK_R+BACK_L+BACK_S\n"
      "/SIGNAL_FOLDER=ORIGINAL+ORIGINAL+ORIGINAL+PROCESSED+PROCESSED+PROCESSED\n;\n");
  std::string out;
  EXPECT_EQ(Batch("'" + (folder / "Walking_Hybrid_2.c3d").string() + "' -s '" + script + "' --batch", out,
                  folder.string()),
            0)
      << out;
  EXPECT_TRUE(LineHolding(out, {"3 variables of Walking_Hybrid_2.c3d put into the MATLAB session."})) << out;
  const std::string table = ReadAll(back);
  for (const auto& [sent, returned] : {std::pair{"R_ASIS", "BACK_R"}, {"L_ASIS", "BACK_L"}, {"SACRUM", "BACK_S"}}) {
    SCOPED_TRACE(sent);
    const std::vector<double> values = ExportedColumn(table, sent);
    ASSERT_GT(values.size(), 500u);
    EXPECT_EQ(ExportedColumn(table, returned), values);
  }
}

// The sample maker takes an option for no file: --help shows its usage and writes nothing, another
// option is refused, and the file named is written.
TEST_F(BatchFailedWritesTest, TheSampleMakerTakesNoOptionForItsFile) {
  const fs::path place = fs::path(settings.folder.path()) / "maker";
  fs::create_directories(place);
  const std::string tool = std::string("'") + KESTROVA_MAKE_SAMPLE + "'";
  const struct {
    const char* arguments;
    int status;
    std::vector<std::string> files;  // the folder's files after
  } cases[] = {
      {"--help > usage.txt", 0, {"usage.txt"}},
      {"-h > usage.txt", 0, {"usage.txt"}},
      {"--version 2> refused.txt", 2, {"refused.txt"}},
      {"./-walk.c3d", 0, {"-walk.c3d"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    fs::remove_all(place);
    fs::create_directories(place);
    EXPECT_EQ(Shell(tool + " " + c.arguments, place.string()), c.status);
    EXPECT_EQ(FilesIn(place.string()), c.files);
  }
  fs::remove_all(place);
  fs::create_directories(place);
  ASSERT_EQ(Shell(tool + " --help > usage.txt", place.string()), 0);
  EXPECT_EQ(ReadAll((place / "usage.txt").string()).rfind("usage: kestrova_make_sample <output.c3d>", 0), 0u);
}

}  // namespace batch

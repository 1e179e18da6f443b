// No output of a batch run replaces a file the run has read. Every writer of the command table
// (the rows that name what they write) is tried, through batch runs of the program, onto every
// kind of file a run reads, each read by its own road: a TRC's analog companion and a marker
// table's, a template applied, the script, an imported signal text, parameter file and C3D file,
// a workspace's index, a library's workspace and the Aurora files merged. Each writer is refused
// with an "Error!" naming the file, the run ends with 1 and every file read keeps its bytes; a run
// of the same writers onto new names writes each, so the refusals are the guard's.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "app/batch_run.h"
#include "batch_fixture.h"
#include "support/as_nobody.h"
#include "support/command_output.h"
#include "core/safe_write.h"
#include "exporters/acclaim_files.h"
#include "exporters/batch_3dsspp.h"
#include "exporters/odt_chart.h"
#include "exporters/polygon_export.h"
#include "pipeline/command_table.h"
#include "workspace/document/workspace_library.h"
#include "kestrova_test_paths.h"

namespace batch {

namespace fs = std::filesystem;

namespace {

// How the file a writer writes is named from the name it is given.
enum class Naming {
  given,       // the name itself
  xml,         // the name with the extension .xml
  graphSet,    // the name's stem and _SS.xml (the first of the set of four)
  trialNamed,  // the trial's name in the folder given (a tool export), or beside the trial
};

struct Writer {
  const char* command;
  Naming naming;
  const char* file;  // for trialNamed: the file written for the walk
  // The command's text; {T} is replaced by the name given, {D} by the folder.
  const char* script;
  // Every file it writes for the name given, the first the one it is named (none: that name
  // alone); {N} is the name, {S} the name without its extension, {D} the folder.
  std::vector<const char*> members = {};
  // Its files are each named for a file it was given (the Peak repair's copies of its two
  // sources): none is written beside another.
  bool eachNamed = false;
};

const Writer kWriters[] = {
    {"Export_Data_To_Ascii_File", Naming::given, nullptr,
     "Export_Data_To_Ascii_File\n/FILE_NAME={T}\n/SIGNAL_TYPES=LINK_MODEL_BASED\n/SIGNAL_NAMES=RKNEE_ANGLE\n;\n"},
    {"Export_Data_To_Matfile", Naming::given, nullptr,
     "Export_Data_To_Matfile\n/FILE_NAME={T}\n/SIGNAL_TYPES=LINK_MODEL_BASED\n/SIGNAL_NAMES=RKNEE_ANGLE\n;\n"},
    {"Call_EXE", Naming::given, nullptr,
     "Call_EXE\n/EXE_FILE_NAME=true\n/OUTPUT_FILE={T}\n/OUTPUT_SIGNAL_TYPES=TARGET\n/OUTPUT_SIGNAL_NAMES=R_ASIS\n"
     "/OUTPUT_SIGNAL_FOLDER=ORIGINAL\n;\n"},
    {"Export_C3DFile", Naming::given, nullptr,
     "Export_C3DFile\n/OLD_FILE_NAME=*Walking_Hybrid_2.c3d\n/NEW_FILE_NAME={T}\n;\n"},
    {"Fix_Hulbos_C3DFile", Naming::given, nullptr,
     "Fix_Hulbos_C3DFile\n/OLD_FILE_NAME=*Walking_Hybrid_2.c3d\n/NEW_FILE_NAME={T}\n;\n"},
    {"Export_Polygon_C3DFile", Naming::given, nullptr,
     "Export_Polygon_C3DFile\n/OLD_FILE_NAME=*Walking_Hybrid_2.c3d\n/NEW_FILE_NAME={T}\n;\n", {"{N}", "{S}.mkr"}},
    {"Save_Model_Template", Naming::given, nullptr, "Save_Model_Template\n/MODEL_TEMPLATE={T}\n;\n"},
    {"Save_Model_Template_XML", Naming::given, nullptr, "Save_Model_Template_XML\n/MODEL_TEMPLATE={T}\n;\n"},
    {"Export_Graph", Naming::given, nullptr,
     "Export_Graph\n/PAGE_NUMBER=1\n/EXPORT_PAGE=TRUE\n/EXPORT_FORMAT=SVG\n/EXPORT_FILENAME={T}\n;\n"},
    {"Test_Animation_Export", Naming::given, nullptr, "Test_Animation_Export\n/OUTPUT_FILE_NAME={T}\n;\n"},
    {"File_Save_As", Naming::given, nullptr, "File_Save_As\n/FILE_NAME={T}\n;\n", {"{N}", "{N}.kwx"}},
    {"Event_Save_TPR_Signal", Naming::given, nullptr,
     "Event_Save_TPR_Signal\n/FILE_NAME={T}\n/PATTERN_FILE={D}/Walking_Hybrid_2.c3d\n/PATTERN_TYPE=LINK_MODEL_BASED\n"
     "/PATTERN_SIGNAL=RKNEE_ANGLE\n/PATTERN_EVENT_NAME=RHS\n;\n"},
    {"Merge_Aurora_Files", Naming::given, nullptr,
     "Merge_Aurora_Files\n/INPUT_FILE_NAMES={D}/tool.txt\n/OUTPUT_FILE_NAME={T}\n;\n"},
    {"Save_Landmark_To_Qelvo_Database", Naming::given, nullptr,
     "Save_Landmark_To_Qelvo_Database\n/SAVE_QELVO_FILENAME={T}\n/LANDMARK_NAME=JC\n/CALIBRATION_FILE={D}/"
     "Standing_Hybrid_2.c3d\n/SEGMENT_NAME=RSK\n/LINKMODEL_MARKER_NAMES=R_SHANK_1+R_SHANK_2+R_SHANK_3\n;\n"},
    {"Export_Metric_Table_To_ODT", Naming::given, nullptr,
     "Export_Metric_Table_To_ODT\n/FILE_NAME={T}\n/TABLE_NAME=results\n/OWNERS=ALL_FILES\n/SIGNAL_TYPES=METRIC\n"
     "/SIGNAL_FOLDER=PROCESSED\n/SIGNAL_NAMES=KNEE_MAX\n/SIGNAL_COMPONENTS=X\n/ROW=1\n/COLUMN=1\n;\n"},
    {"Export_Signals_To_ODT_Graph", Naming::given, nullptr,
     "Export_Signals_To_ODT_Graph\n/FILE_NAME={T}\n/GRAPH_NAME=Knee\n/OWNERS=ALL_FILES\n/XSIGNAL_TYPE=FRAME_NUMBERS\n"
     "/XSIGNAL_NAME=TIME\n/XSIGNAL_COMPONENTS=X\n/YSIGNAL_TYPE=LINK_MODEL_BASED\n/YSIGNAL_NAME=RKNEE_ANGLE\n"
     "/YSIGNAL_COMPONENTS=X\n/LINE_LEGEND=knee\n;\n"},
    {"Export_Signals_To_XML_Metric_Table", Naming::xml, nullptr,
     "Export_Signals_To_XML_Metric_Table\n/FILE_NAME={T}\n/TABLE_NAME=results\n/OWNERS=ALL_FILES\n/SIGNAL_TYPES=METRIC\n"
     "/SIGNAL_FOLDER=PROCESSED\n/SIGNAL_NAMES=KNEE_MAX\n/SIGNAL_COMPONENTS=X\n/ROW=1\n/COLUMN=1\n;\n", {"{S}.xml"}},
    {"Export_Signals_To_XML_Graph", Naming::graphSet, nullptr,
     "Export_Signals_To_XML_Graph\n/FILE_NAME={T}\n/OWNERS=ALL_FILES\n/XSIGNAL_TYPE=FRAME_NUMBERS\n/XSIGNAL_NAME=TIME\n"
     "/XSIGNAL_COMPONENTS=X\n/YSIGNAL_TYPE=LINK_MODEL_BASED\n/YSIGNAL_NAME=RKNEE_ANGLE\n/YSIGNAL_COMPONENTS=X\n"
     "/LINE_LEGEND=knee\n;\n",
     {"{S}_SS.xml", "{S}_CA.xml", "{S}_CS.xml", "{S}_TT.xml"}},
    {"Export_HTR_File", Naming::trialNamed, "tools/Walking_Hybrid_2.htr",
     "Export_HTR_File\n/C3D_FILE_NAME=*Walking_Hybrid_2.c3d\n/DESTINATION_FOLDER={D}/tools\n;\n"},
    {"Export_FBX_File", Naming::trialNamed, "tools/Walking_Hybrid_2_skeleton.htr",
     "Export_FBX_File\n/C3D_FILE_NAME=*Walking_Hybrid_2.c3d\n/DESTINATION_FOLDER={D}/tools\n;\n"},
    {"Export_Acclaim_File", Naming::trialNamed, "tools/Walking_Hybrid_2.asf",
     "Export_Acclaim_File\n/C3D_FILE_NAME=*Walking_Hybrid_2.c3d\n/DESTINATION_FOLDER={D}/tools\n;\n",
     {"{D}/tools/Walking_Hybrid_2.asf", "{D}/tools/Walking_Hybrid_2.amc"}},
    {"Export_3DSSPP_Batch_File", Naming::trialNamed, "Walking_Hybrid_2_O.txt",
     "Export_3DSSPP_Batch_File\n/FILE_NAME=*Walking_Hybrid_2.c3d\n/EVENTS=RHS+RHS\n;\n",
     {"{D}/Walking_Hybrid_2_O.txt", "{D}/Walking_Hybrid_2_D.txt"}},
    {"Print_Report", Naming::trialNamed, "Walking_Hybrid_2.pdf", "Print_Report\n;\n"},
    // The capture repairs write a copy named after the source they are given (a copy of the walk;
    // the Peak repair its calibration's copy too), and put it in the workspace in the source's
    // place: last, so that no writer after them misses the source.
    {"Open_MAC_C3DFile", Naming::trialNamed, "mac_walka.c3d", "Open_MAC_C3DFile\n/FILE_NAME={D}/mac_walk.c3d\n;\n"},
    {"Open_Peak_C3DFile", Naming::trialNamed, "peak_walka.c3d",
     "Open_Peak_C3DFile\n/FILE_NAME={D}/peak_walk.c3d\n/CAL_FILE_NAME={D}/peak_static.c3d\n;\n",
     {"{D}/peak_walka.c3d", "{D}/peak_statica.c3d"}, true},
    {"Fix_MAC_Eva7_C3DFile", Naming::trialNamed, "eva7_walk_eva7.c3d",
     "Fix_MAC_Eva7_C3DFile\n/FILE_NAME={D}/eva7_walk.c3d\n/SUFFIX=_eva7\n;\n"},
};

// The writers of the command table a batch run cannot make write, and why; each is tried where it
// can write (the window's table, the tests of its own library).
const std::map<std::string, std::string> kNotInABatchRun = {
    {"Export_3D_Animation_To_Image", "a batch run has no 3D view (the window's table tries it)"},
    {"Export_3D_Animation_To_Video", "a batch run has no 3D view (the window's table tries it)"},
    {"Call_MFile", "it asks before it starts a program, which a batch run never answers"},
    {"Export_Data_To_Matlab", "it writes only its session's exchange file, in a folder of its own"},
    {"File_Save", "it writes only the workspace's own file, a write-back (its index made a link: "
                  "SavingAnOpenedWorkspaceKeepsTheFileItsIndexWasMadeALinkTo)"},
    {"Covariance_Matrix", "it needs an inverse kinematics run (its refusal is the common guard of every write)"},
    {"Export_Metric_Table", "it needs a report template's metric table"},
    {"Locate_Force_Platform_Corners", "it rewrites its corners file only once four landmarks place a force platform of "
                                      "the trial, which the trials here have none of (the rewrite's own tests: "
                                      "PlatformCornersTest, NdoMergeTest)"},
};


std::vector<std::string> LastLogs(const std::string& out, const std::vector<std::string>& commands);

// The first name of a command table row.
std::string FirstName(const char* names) {
  const std::string all = names;
  return all.substr(0, all.find('|'));
}

class BatchReadFilesTest : public BatchTest {
 protected:
  // The folder with the sample trials, the template, an Aurora file and the documents the ODT
  // writers merge into; the script's first part: the gait model, a graph, a metric and a landmark.
  void SetUp() override {
    BatchTest::SetUp();
    if (IsSkipped()) return;
    folder = fs::path(settings.folder.path()) / "study";
    fs::create_directories(folder / "tools");
    for (const std::string& trial : {Walking(), Standing()}) {
      const fs::path copy = folder / fs::path(trial).filename();
      fs::copy_file(trial, copy);
      fs::permissions(copy, fs::perms::owner_write, fs::perm_options::add);
    }
    // The sources of the capture repairs.
    for (const auto& [trial, copy] : {std::pair{Walking(), "mac_walk.c3d"}, {Walking(), "peak_walk.c3d"},
                                      {Standing(), "peak_static.c3d"}, {Walking(), "eva7_walk.c3d"}}) {
      fs::copy_file(trial, folder / copy);
      fs::permissions(folder / copy, fs::perms::owner_write, fs::perm_options::add);
    }
    fs::copy_file(fs::path(KESTROVA_SAMPLES) / "lower_body.mdh", folder / "lower_body.mdh");
    std::ofstream(folder / "tool.txt", std::ios::binary)
        << "Port Tool Info T1 A B C\nsecond line\nFrame\tQ0\tQx\tQy\tQz\tTx\tTy\tTz\tError\tState\n"
           "100\t1\t0\t0\t0\t10\t20\t30\t0.1\tOK\n110\t0.5\t0.5\t0.5\t0.5\t11\t21\t31\t0.1\tOK\n";
    prefix = SampleScript(fs::path(KESTROVA_SAMPLES));
    extras = "Make_Line_Graph\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n/X_DATA_TYPE=FRAME_NUMBERS\n"
             "/X_DATA_NAME=TIME\n/Y_DATA_TYPE=LINK_MODEL_BASED\n/Y_DATA_NAME=RKNEE_ANGLE\n/Y_DATA_COMPONENT=X\n;\n"
             "Metric_Maximum\n/RESULT_METRIC_NAME=KNEE_MAX\n/SIGNAL_TYPES=LINK_MODEL_BASED\n/SIGNAL_NAMES=RKNEE_ANGLE\n"
             "/SIGNAL_COMPONENTS=X\n;\n"
             "Add_Landmark\n/LANDMARK_NAME=JC\n/SEGMENT_NAME=RSK\n/USE_PERCENTAGE=FALSE\n/MCSX=0.01\n/MCSY=-0.02\n"
             "/MCSZ=0.15\n;\nBuild_Model\n;\n";
    // The hand and ankle targets of the lifting export, made of the walk's markers.
    for (const auto& [target, marker] : {std::pair{"RANK", "R_HEEL"}, {"LANK", "L_HEEL"}, {"RHAN", "R_ASIS"},
                                         {"LHAN", "L_ASIS"}})
      extras += std::string("Evaluate_Expression\n/EXPRESSION=TARGET::ORIGINAL::") + marker + "\n/RESULT_NAME=" + target +
                "\n/RESULT_TYPE=TARGET\n;\n";
  }
  // The file the writer writes when given name (a path in the folder).
  std::string Written(const Writer& writer, const std::string& name) const {
    const fs::path given(name);
    switch (writer.naming) {
      case Naming::given: return name;
      case Naming::xml: return (given.parent_path() / given.stem()).string() + ".xml";
      case Naming::graphSet: return (given.parent_path() / given.stem()).string() + "_SS.xml";
      case Naming::trialNamed: return (folder / writer.file).string();
    }
    return name;
  }
  // Every file the writer writes when given name, the one Written names first.
  std::vector<std::string> Members(const Writer& writer, const std::string& name) const {
    if (writer.members.empty()) return {Written(writer, name)};
    const fs::path given(name);
    std::vector<std::string> members;
    for (const char* member : writer.members)
      members.push_back(Replaced(Replaced(Replaced(member, "{N}", name), "{S}", (given.parent_path() / given.stem()).string()),
                                 "{D}", folder.string()));
    return members;
  }
  std::string Script(const Writer& writer, const std::string& name) const {
    return Replaced(Replaced(writer.script, "{T}", name), "{D}", folder.string());
  }
  // Runs the program in the folder on the trials and the files named, with the script; its exit
  // status, the output in out.
  int Run(const std::string& files, const std::string& script, std::string& out) {
    const std::string path = (folder / "run.kss").string();
    std::ofstream(path, std::ios::binary) << script;
    return Batch("'" + (folder / "Walking_Hybrid_2.c3d").string() + "' " + files + " -s '" + path + "' --batch", out,
                 folder.string());
  }
  // A signal text and a workspace with its index, as the program writes them (signals.txt, ws.kwo).
  void WriteSignalsAndWorkspace() {
    std::string out;
    ASSERT_EQ(Run("", "Export_Data_To_Ascii_File\n/FILE_NAME=" + (folder / "signals.txt").string() +
                          "\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_ASIS\n;\nFile_Save_As\n/FILE_NAME=" +
                          (folder / "ws.kwo").string() + "\n;\n",
                  out),
              0)
        << out;
  }
  // Runs the script, whose last commands are the writers tried, as a run that refuses them: it ends
  // with 1. The writers' logs, in their order.
  template <class Tried>
  std::vector<std::string> RefusedWritersLogs(const std::string& script, const std::vector<Tried>& tried) {
    std::string out;
    EXPECT_EQ(Run("", script, out), kw::app::kBatchLoggedErrors) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    std::vector<std::string> commands;
    for (const Tried& t : tried) commands.push_back(t.writer);
    return LastLogs(out, commands);
  }
  fs::path folder;
  std::string prefix;  // the gait model
  std::string extras;  // what some writers need: a graph, a metric, a landmark
};


// The log of each command of a batch run's output, in order: the lines between two rules, the
// command's name first.
std::vector<std::string> CommandLogs(const std::string& out) {
  std::vector<std::string> logs;
  std::istringstream lines(out);
  std::string block;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("-----", 0) == 0) {
      if (!block.empty()) logs.push_back(block);
      block.clear();
      continue;
    }
    if (block.empty() && line.empty()) continue;
    block += line + "\n";
  }
  if (!block.empty()) logs.push_back(block);
  return logs;
}

// The logs of the last commands of a run, one for each command named, in order (empty for one that
// is not where it should be, which fails the test).
std::vector<std::string> LastLogs(const std::string& out, const std::vector<std::string>& commands) {
  const std::vector<std::string> logs = CommandLogs(out);
  std::vector<std::string> last(commands.size());
  if (logs.size() < commands.size()) {
    ADD_FAILURE() << "the run logged " << logs.size() << " commands, fewer than the " << commands.size() << " tried";
    return last;
  }
  for (size_t i = 0; i < commands.size(); ++i) {
    const std::string& log = logs[logs.size() - commands.size() + i];
    if (log.rfind(commands[i], 0) == 0) last[i] = log;
    else ADD_FAILURE() << commands[i] << " is not where its log should be:\n" << log;
  }
  return last;
}

// Which file of a writer's n files a case tries: the first (slot 0), a middle one (1: of three or
// more) or the last (2: of two or more); none when the writer has no such file of its own.
std::optional<size_t> MemberAt(size_t n, int slot) {
  if ((slot == 1 && n < 3) || (slot == 2 && n < 2)) return std::nullopt;
  return slot == 0 ? 0 : slot == 1 ? n / 2 : n - 1;
}


}  // namespace

// The table's writers are the command table's: every row that writes a file has a case here, or
// a reason it cannot write in a batch run; no case names a command the table does not say writes.
TEST_F(BatchReadFilesTest, EveryWriterOfTheCommandTableHasItsCase) {
  std::set<std::string> table, cases;
  for (size_t i = 0; i < kw::pipeline::kCommandTableSize; ++i)
    if (kw::pipeline::kCommandTable[i].output != nullptr) table.insert(FirstName(kw::pipeline::kCommandTable[i].names));
  for (const Writer& writer : kWriters) cases.insert(writer.command);
  for (const auto& [command, why] : kNotInABatchRun) EXPECT_TRUE(cases.insert(command).second) << command;
  EXPECT_EQ(cases, table);
}

// Each writer writes its files under a new name, in the folder the name gives (another than the
// trial's), and nothing of them beside the trial: the refusals below are for the files read, not
// for a writer that cannot write.
TEST_F(BatchReadFilesTest, EveryWriterWritesItsFilesWhereItsNameSays) {
  const fs::path elsewhere = folder / "elsewhere";
  fs::create_directories(elsewhere);
  for (const char* document : {"report.odt", "chart.odt"}) ASSERT_TRUE(WriteOdtDocument(elsewhere / document));
  std::string script = prefix + extras;
  std::vector<std::vector<std::string>> written;
  for (const Writer& writer : kWriters) {
    const std::string command = writer.command;
    const std::string name = command == "Export_Metric_Table_To_ODT"    ? (elsewhere / "report.odt").string()
                             : command == "Export_Signals_To_ODT_Graph" ? (elsewhere / "chart.odt").string()
                                                                         : (elsewhere / ("new_" + command + ".out")).string();
    script += Script(writer, name);
    written.push_back(Members(writer, name));
  }
  std::string out;
  EXPECT_EQ(Run("", script, out), 0) << out;
  for (size_t i = 0; i < written.size(); ++i) {
    SCOPED_TRACE(kWriters[i].command);
    for (const std::string& file : written[i]) {
      EXPECT_TRUE(fs::exists(file)) << file;
      if (fs::path(file).parent_path() == elsewhere)
        EXPECT_FALSE(fs::exists(folder / fs::path(file).filename())) << "written beside the trial too";
    }
  }
}

// Every writer onto every kind of file read, one run a kind: refused, said, and the files kept.
TEST_F(BatchReadFilesTest, NoWriterReplacesAFileTheRunHasRead) {
  const std::string anc = (folder / "Gait.anc").string(), trc = (folder / "Gait.trc").string();
  const fs::path btk = fs::path(KESTROVA_TESTDATA) / "importers" / "btkdata";
  const bool gait = fs::exists(btk / "TRCSamples" / "Gait.trc") && fs::exists(btk / "ANCSamples" / "Gait.anc");
  if (gait) {
    fs::copy_file(btk / "TRCSamples" / "Gait.trc", trc);
    fs::copy_file(btk / "ANCSamples" / "Gait.anc", anc);
    fs::permissions(anc, fs::perms::owner_write, fs::perm_options::add);
  }
  // A marker table and its analog companion.
  std::string markers = "NO_OF_FRAMES\t3\nNO_OF_MARKERS\t1\nFREQUENCY\t100\nANALOG_FREQUENCY\t1000\nMARKER_NAMES\tHEEL\n";
  for (int f = 1; f <= 3; ++f) markers += std::to_string(f) + "\t2\t3\n";
  std::string analog = "NO_OF_SAMPLES\t30\nTOT_NO_OF_CHAN\t1\nFREQUENCY\t1000\nCHANNEL_NAMES\tFZ\nCHANNEL_UNITS\tN\n"
                       "CHANNEL_GAIN\t1\n";
  for (int s = 0; s < 30; ++s) analog += std::to_string(s) + ".5\n";
  std::ofstream(folder / "heel.tsv", std::ios::binary) << markers;
  std::ofstream(folder / "heel_a.tsv", std::ios::binary) << analog;
  // The trial's video, named with it: the run shows it with the trial.
  std::ofstream(folder / "Walking_Hybrid_2.avi", std::ios::binary) << "RIFF\x10\0\0\0AVI LIST";
  // A signal text, as the program exports it; a parameter file; a workspace with its index, and a
  // library of one workspace.
  ASSERT_NO_FATAL_FAILURE(WriteSignalsAndWorkspace());
  std::string out;
  // The library's workspace holds a trial of its own, so that the run's trial stays the one selected.
  const fs::path library = folder / "library";
  fs::create_directories(library);
  fs::copy_file(folder / "Walking_Hybrid_2.c3d", library / "Library_Walk.c3d");
  ASSERT_EQ(Batch("'" + (library / "Library_Walk.c3d").string() + "' -s '" + Write("library.kss", "File_Save_As\n/FILE_NAME=" +
                      (library / "lib.kwo").string() + "\n;\n") + "' --batch", out, folder.string()),
            0)
      << out;
  std::ofstream(ConfigFile(), std::ios::binary) << "[Recent Folder]\r\nKWOLibraryPath=" + library.string() + "\r\n";
  const std::string signalText = ReadAll((folder / "signals.txt").string());
  const std::string ini = "[TRIAL_INFO]\r\nNOTES=fast walk\r\n";
  const std::string aurora = ReadAll((folder / "tool.txt").string());
  const std::string c3d = ReadAll(Walking());
  const std::string mdh = ReadAll((folder / "lower_body.mdh").string());

  // A kind of file read: the files of the command line, the command that reads one named file
  // (empty for files the run reads by themselves), and the bytes each file is made of (empty:
  // the file is there already, under the one name the kind has).
  struct Kind {
    std::string name;
    std::string files;
    std::string read;          // {F} is the file read
    std::string bytes;         // of each file the run reads; empty: a file of its own name
    std::vector<std::string> fixed;  // the files read, when they have names of their own
    std::string writesBack;    // the writer of this kind of file, which writes one read back
  };
  std::vector<Kind> kinds = {
      {"a marker table's analog companion", "'" + (folder / "heel.tsv").string() + "'", "", "",
       {(folder / "heel_a.tsv").string()}},
      {"the template applied", "", "Apply_Model_Template\n/MODEL_TEMPLATE={F}\n;\n", mdh, {}, "Save_Model_Template"},
      {"the script", "", "", "", {(folder / "run.kss").string()}},
      {"the trial's video, named with it", "'" + (folder / "Walking_Hybrid_2.avi").string() + "'", "", "",
       {(folder / "Walking_Hybrid_2.avi").string()}},
      {"a signal text imported", "", "Import_Data_From_Ascii_File\n/FILE_NAME={F}\n;\n", signalText, {}},
      {"a parameter file imported", "", "Import_Parameters_From_INI_File\n/FILE_NAME={F}\n;\n", ini, {}},
      {"a C3D file whose signals are imported", "", "Import_Signals_From_C3D_File\n/IMPORT_FILE_NAME={F}\n;\n", c3d, {}},
      {"an Aurora file merged", "", "Merge_Aurora_Files\n/INPUT_FILE_NAMES={F}\n/OUTPUT_FILE_NAME={F}.merged\n;\n",
       aurora, {}},
      {"a workspace's index", "'" + (folder / "ws.kwo").string() + "'", "", "", {(folder / "ws.kwo.kwx").string()}},
      {"a library's workspace", "",
       "Load_KWO_Library\n;\nSelect_Active_File\n/FILE_NAME=" + (folder / "Walking_Hybrid_2.c3d").string() + "\n;\n", "",
       {(library / "lib.kwo").string()}},
  };
  if (gait) kinds.insert(kinds.begin(), {"a TRC file's analog companion", "'" + trc + "'", "", "", {anc}});
  else std::cout << "[ SKIPPED  ] the TRC and its analog companion: no Gait.trc and Gait.anc under " << btk << "\n";

  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    std::string reads, writes;
    std::map<std::string, std::string> kept;  // every file read, with its bytes
    std::vector<std::pair<std::string, std::string>> refusals;  // writer, the file it was turned from
    std::string writtenBack;  // the file the kind's own writer writes back
    for (const Writer& writer : kWriters) {
      std::string target;
      if (!kind.fixed.empty()) {
        // A file of its own name takes only the writers that write the name they are given (the
        // script: its own is run.kss).
        if (writer.naming != Naming::given) continue;
        target = kind.fixed.front();
      } else {
        target = Written(writer, (folder / (std::string("read_") + writer.command + ".txt")).string());
        std::ofstream(target, std::ios::binary) << kind.bytes;
        reads += Replaced(kind.read, "{F}", target);
      }
      // A tool export and the report write files named after the trial: given any name, the file
      // read is the one they write.
      writes += Script(writer, writer.naming == Naming::given ? target
                               : writer.naming == Naming::trialNamed ? std::string()
                                                                      : (folder / (std::string("read_") + writer.command + ".txt")).string());
      if (writer.command == kind.writesBack) {
        writtenBack = target;
        continue;
      }
      refusals.emplace_back(writer.command, target);
    }
    std::string script = prefix + reads;
    if (!kind.read.empty() && !kind.fixed.empty()) script += kind.read;
    script += extras + writes;
    for (const auto& [writer, target] : refusals) kept.emplace(target, "");
    // The files as they are before the run (the script as it will be written).
    for (auto& [path, bytes] : kept) bytes = path == (folder / "run.kss").string() ? script : ReadAll(path);
    const int status = Run(kind.files, script, out);
    EXPECT_EQ(status, kw::app::kBatchLoggedErrors) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
    // The writers' logs are the last of the run, in their order.
    const std::vector<std::string> logs = CommandLogs(out);
    ASSERT_GE(logs.size(), refusals.size() + (writtenBack.empty() ? 0 : 1));
    size_t at = logs.size() - refusals.size() - (writtenBack.empty() ? 0 : 1);
    for (const auto& [writer, target] : refusals) {
      SCOPED_TRACE(writer);
      std::string log = logs[at++];
      if (!writtenBack.empty() && log.rfind(kind.writesBack, 0) == 0) log = logs[at++];
      ASSERT_EQ(log.rfind(writer, 0), 0u) << log;
      EXPECT_TRUE(LineHolding(log, {"Error!", target})) << "no error line names " << target << ":\n" << log;
      EXPECT_FALSE(LineHolding(log, {"Exported File", target})) << log;
    }
    for (const auto& [path, bytes] : kept) EXPECT_TRUE(ReadAll(path) == bytes) << path << " was replaced";
    // A template read is written back by the writer of templates, as the model's editor saves it.
    if (!writtenBack.empty()) {
      EXPECT_FALSE(LineHolding(out, {"Error!", writtenBack})) << out;
      EXPECT_TRUE(LineHolding(out, {"The file " + writtenBack + " existed and was replaced."})) << kind.writesBack;
    }
    EXPECT_TRUE(LineHolding(out, {"Error!", "would replace"})) << "the guard's refusal";
  }
}

// Every writer, each file it writes (the one named, an index, a pair's other member, a graph's
// four) in turn made a symbolic link or a hard link to a file the run read, or its name stepping
// through "sub/..": refused with an "Error!" naming that file, none of its other files written, the
// run ending with 1 and every file read keeping its bytes. The files read: the trial, the
// template applied, the script, a signal text imported and a workspace's index (the trial's video
// is tried by its name in the table above and by the window's table).
TEST_F(BatchReadFilesTest, NoWriterReplacesAFileTheRunHasReadThroughAnotherName) {
  for (const char* document : {"report.odt", "chart.odt"}) ASSERT_TRUE(WriteOdtDocument(folder / document));
  ASSERT_NO_FATAL_FAILURE(WriteSignalsAndWorkspace());
  std::string out;
  const struct {
    const char* name;
    std::string files;  // named on the command line
    std::string read;   // what reads it
    fs::path file;
    // The writers that write this file back by its own name, its folder however spelt: an export
    // of the trial over itself, a template saved over the one read.
    std::set<std::string> writeBack = {};
  } kinds[] = {
      {"the trial", "", "", folder / "Walking_Hybrid_2.c3d", {"Export_C3DFile", "Fix_Hulbos_C3DFile"}},
      {"the template applied", "", "", folder / "lower_body.mdh", {"Save_Model_Template"}},
      {"the script", "", "", folder / "run.kss"},
      {"a signal text imported", "", "Import_Data_From_Ascii_File\n/FILE_NAME=" + (folder / "signals.txt").string() + "\n;\n",
       folder / "signals.txt"},
      {"a workspace's index", "'" + (folder / "ws.kwo").string() + "'", "", folder / "ws.kwo.kwx"},
  };
  enum class Way { symbolicLink, hardLink, stepsUp };
  fs::create_directories(folder / "sub");
  for (const auto& kind : kinds) {
    for (const Way way : {Way::symbolicLink, Way::hardLink, Way::stepsUp}) {
      for (int slot = 0; slot < 3; ++slot) {
        if (way == Way::stepsUp && slot != 0) continue;
        SCOPED_TRACE(std::string(kind.name) + (way == Way::symbolicLink ? ", a symbolic link" : way == Way::hardLink ? ", a hard link" : ", through sub/..") +
                     (slot == 0 ? ", the file named" : slot == 1 ? ", a middle file" : ", the last file"));
        for (const char* document : {"report.odt", "chart.odt"})
          if (!fs::exists(folder / document)) ASSERT_TRUE(WriteOdtDocument(folder / document));
        std::string script = prefix + kind.read + extras;
        struct Tried {
          const char* command;
          std::string linked;                // the file made another name of the file read
          std::vector<std::string> others;  // its other files, none there before
        };
        std::vector<Tried> tried;
        for (const Writer& writer : kWriters) {
          const std::string command = writer.command;
          std::string name = (folder / ("ln_" + command + ".out")).string();
          if (command == "Export_Metric_Table_To_ODT") name = (folder / "report.odt").string();
          if (command == "Export_Signals_To_ODT_Graph") name = (folder / "chart.odt").string();
          if (way == Way::stepsUp) {
            // The name given steps up to the file read: for the writers that write the name.
            if (!writer.members.empty() && std::string(writer.members.front()) != "{N}") continue;
            if (writer.naming != Naming::given || kind.writeBack.count(command) != 0) continue;
            name = (folder / "sub" / ".." / kind.file.filename()).string();
          }
          std::vector<std::string> members = Members(writer, name);
          // The report of a run with a workspace open is named after the workspace.
          if (command == "Print_Report" && !kind.files.empty()) members = {(folder / "ws.pdf").string()};
          const std::optional<size_t> at = MemberAt(members.size(), slot);
          if (!at) continue;
          Tried t{writer.command, members[*at], {}};
          for (size_t m = 0; m < members.size(); ++m) {
            if (m == *at) continue;
            t.others.push_back(members[m]);
            fs::remove(members[m]);
          }
          if (way != Way::stepsUp) {
            // An ODT document merged into stays the document read; the other names are made anew.
            fs::remove(t.linked);
            if (way == Way::symbolicLink) fs::create_symlink(kind.file, t.linked);
            else fs::create_hard_link(kind.file, t.linked);
          }
          script += Script(writer, writer.naming == Naming::trialNamed ? std::string() : name);
          tried.push_back(std::move(t));
        }
        std::map<std::string, std::string> kept;  // every file read, as it was
        for (const auto& other : kinds)
          kept[other.file.string()] = other.file == folder / "run.kss" ? script : ReadAll(other.file.string());
        for (const char* file : {"Standing_Hybrid_2.c3d", "tool.txt"}) kept[(folder / file).string()] = ReadAll((folder / file).string());
        EXPECT_EQ(Run(kind.files, script, out), kw::app::kBatchLoggedErrors) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
        std::vector<std::string> commands;
        for (const Tried& t : tried) commands.push_back(t.command);
        const std::vector<std::string> logs = LastLogs(out, commands);
        for (size_t i = 0; i < tried.size(); ++i) {
          const Tried& t = tried[i];
          const std::string& log = logs[i];
          SCOPED_TRACE(t.command);
          // A name through "sub/.." may be named as the file it is.
          const std::string normal = fs::path(t.linked).lexically_normal().string();
          EXPECT_TRUE(LineHolding(log, {"Error!", t.linked}) || LineHolding(log, {"Error!", normal}))
              << "no error line names " << t.linked << ":\n" << log;
          EXPECT_FALSE(LineHolding(log, {"Exported File"})) << log;
          EXPECT_FALSE(LineHolding(log, {"existed and was replaced"})) << log;
          for (const std::string& other : t.others) EXPECT_FALSE(fs::exists(other)) << other << " was written:\n" << log;
        }
        for (const auto& [path, bytes] : kept) EXPECT_TRUE(ReadAll(path) == bytes) << path << " was replaced";
        EXPECT_TRUE(LineHolding(out, {"Error!", "would replace", kind.file.filename().string()})) << "the guard's refusal";
        for (const Tried& t : tried)
          if (way != Way::stepsUp) fs::remove(t.linked);
      }
    }
  }
}

// Every file a writer writes beside the one it is named for (a workspace's index, the Polygon
// export's marker set, the Acclaim motion, the 3DSSPP data file, the XML graph's other three), a
// middle one and the last:
// - made a symbolic link to a file the run has not read (another workspace, any other file): the
//   link is not followed, as no one named the file it reaches; the writer is refused with an
//   "Error!" naming the link, none of its files is written and the file reached keeps its bytes;
// - made a hard link to such a file: it is another name only, so the file is written in its
//   place and the file it shared bytes with keeps them;
// - a file the run has read there (a signal text imported under that name): refused as the file
//   named is, none of its files written, the file read kept.
TEST_F(BatchReadFilesTest, AFileWrittenBesideTheOneNamedIsHeldAsTheOneNamed) {
  const fs::path elsewhere = folder / "elsewhere";
  fs::create_directories(elsewhere);
  std::string out;
  // Another workspace, which the run does not open, and a signal text as the program writes it.
  ASSERT_EQ(Run("", "File_Save_As\n/FILE_NAME=" + (elsewhere / "other.kwo").string() + "\n;\n", out), 0) << out;
  ASSERT_NO_FATAL_FAILURE(WriteSignalsAndWorkspace());
  const std::string signalText = ReadAll((folder / "signals.txt").string());
  enum class Way { symbolicLink, hardLink, readFile };
  for (const Way way : {Way::symbolicLink, Way::hardLink, Way::readFile}) {
    for (const bool lastFile : {false, true}) {
      SCOPED_TRACE(std::string(way == Way::symbolicLink ? "a symbolic link" : way == Way::hardLink ? "a hard link" : "a file read") +
                   (lastFile ? ", the last file" : ", a middle file"));
      std::string reads, writes;
      struct Tried {
        const char* command;
        std::string linked, reached;
        std::vector<std::string> others;  // its other files, none there before
      };
      std::vector<Tried> tried;
      size_t n = 0;
      for (const Writer& writer : kWriters) {
        const std::string name = (folder / (std::string("beside_") + writer.command + ".out")).string();
        const std::vector<std::string> members = Members(writer, name);
        if (members.size() < 2 || writer.eachNamed) continue;
        const size_t at = lastFile ? members.size() - 1 : members.size() / 2;
        if (!lastFile && at == members.size() - 1) continue;
        Tried t{writer.command, members[at], {}, {}};
        for (const std::string& member : members) {
          fs::remove(member);
          if (member != t.linked) t.others.push_back(member);
        }
        if (way == Way::readFile) {
          t.reached = t.linked;
          std::ofstream(t.linked, std::ios::binary) << signalText;
          reads += "Import_Data_From_Ascii_File\n/FILE_NAME=" + t.linked + "\n;\n";
        } else {
          // The workspace's index reaches another workspace; every other file a file of its own.
          if (std::string(writer.command) == "File_Save_As") {
            t.reached = (elsewhere / "other.kwo").string();
          } else {
            t.reached = (elsewhere / ("file" + std::to_string(n++) + ".txt")).string();
            std::ofstream(t.reached, std::ios::binary) << "the work of " << writer.command;
          }
          if (way == Way::symbolicLink) fs::create_symlink(t.reached, t.linked);
          else fs::create_hard_link(t.reached, t.linked);
        }
        writes += Script(writer, writer.naming == Naming::trialNamed ? std::string() : name);
        tried.push_back(std::move(t));
      }
      ASSERT_GE(tried.size(), lastFile ? 5u : 1u);
      // The signal texts are read on the walk, which the writers then write for.
      const std::string script = prefix + reads + "Select_Active_File\n/FILE_NAME=" +
                                 (folder / "Walking_Hybrid_2.c3d").string() + "\n;\n" + extras + writes;
      std::map<std::string, std::string> kept;
      for (const Tried& t : tried) kept[t.reached] = ReadAll(t.reached);
      const int status = Run("", script, out);
      std::vector<std::string> commands;
      for (const Tried& t : tried) commands.push_back(t.command);
      const std::vector<std::string> logs = LastLogs(out, commands);
      for (const auto& [path, bytes] : kept) EXPECT_TRUE(ReadAll(path) == bytes) << path << " was replaced";
      if (way == Way::hardLink) {
        EXPECT_EQ(status, 0) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
        for (const Tried& t : tried) {
          SCOPED_TRACE(t.command);
          EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(t.linked)) && fs::hard_link_count(t.linked) == 1) << t.linked;
          for (const std::string& other : t.others) EXPECT_TRUE(fs::exists(other)) << other;
          fs::remove(t.linked);
          for (const std::string& other : t.others) fs::remove(other);
        }
        continue;
      }
      EXPECT_EQ(status, kw::app::kBatchLoggedErrors) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
      for (size_t i = 0; i < tried.size(); ++i) {
        const Tried& t = tried[i];
        const std::string& log = logs[i];
        SCOPED_TRACE(t.command);
        EXPECT_TRUE(LineHolding(log, {"Error!", t.linked, way == Way::symbolicLink ? "symbolic link" : "would replace"}))
            << log;
        EXPECT_FALSE(LineHolding(log, {"Exported File"})) << log;
        EXPECT_FALSE(LineHolding(log, {"Workspace saved"})) << log;
        EXPECT_FALSE(LineHolding(log, {"existed and was replaced"})) << log;
        if (way == Way::symbolicLink) EXPECT_TRUE(fs::is_symlink(t.linked)) << t.linked;
        for (const std::string& other : t.others) EXPECT_FALSE(fs::exists(other)) << other << " was written:\n" << log;
        fs::remove(t.linked);
      }
    }
  }
}

// File_Save of a workspace the run opened writes its index beside it: an index made a symbolic link
// or a hard link to the trial, the template applied or the script is refused with an "Error!"
// naming it, the run ends with 1, and the file reached and the workspace keep their bytes.
TEST_F(BatchReadFilesTest, SavingAnOpenedWorkspaceKeepsTheFileItsIndexWasMadeALinkTo) {
  const std::string workspace = (folder / "ws.kwo").string(), index = workspace + ".kwx";
  std::string out;
  ASSERT_EQ(Run("", "File_Save_As\n/FILE_NAME=" + workspace + "\n;\n", out), 0) << out;
  const std::string script = (folder / "save.kss").string();
  const std::string text = prefix + "Event_Explicit\n/EVENT_NAME=SAVED\n/FRAME=10\n;\nFile_Save\n;\n";
  std::ofstream(script, std::ios::binary) << text;
  const std::string saved = ReadAll(workspace);
  for (const fs::path& file : {folder / "Walking_Hybrid_2.c3d", folder / "lower_body.mdh", fs::path(script)}) {
    for (const bool symbolic : {true, false}) {
      SCOPED_TRACE(file.filename().string() + (symbolic ? ", a symbolic link" : ", a hard link"));
      const std::string old = ReadAll(file.string());
      fs::remove(index);
      if (symbolic) fs::create_symlink(file, index);
      else fs::create_hard_link(file, index);
      EXPECT_EQ(Batch("'" + workspace + "' -s '" + script + "' --batch", out, folder.string()), kw::app::kBatchLoggedErrors)
          << out;
      EXPECT_TRUE(LineHolding(out, {"Error!", index, "would replace", file.filename().string()})) << out;
      EXPECT_TRUE(ReadAll(file.string()) == old) << file << " was replaced by the index";
      EXPECT_TRUE(ReadAll(workspace) == saved) << "the workspace was saved without its index";
    }
  }
}

// A workspace saved through a link is written into the file the link names, its index beside that
// file: that index made a link to the trial is refused, and the refusal names it, not an index
// beside the link, which nothing writes.
TEST_F(BatchReadFilesTest, AWorkspaceSavedThroughALinkNamesTheIndexItRefuses) {
  const fs::path far = folder / "far";
  fs::create_directories(far);
  const std::string trial = (folder / "Walking_Hybrid_2.c3d").string(), walk = ReadAll(trial);
  const fs::path index = far / "x.kwo.kwx", link = folder / "w.kwo";
  std::ofstream(far / "x.kwo", std::ios::binary) << "old workspace";
  fs::create_symlink(trial, index);
  fs::create_symlink(far / "x.kwo", link);
  std::string out;
  EXPECT_EQ(Run("", "File_Save_As\n/FILE_NAME=" + link.string() + "\n;\n", out), kw::app::kBatchLoggedErrors) << out;
  EXPECT_TRUE(LineHolding(out, {"Error! The workspace was not saved. Unable to write " + index.string() + ": it would replace the trial"}))
      << out;
  EXPECT_EQ(out.find(link.string() + ".kwx"), std::string::npos) << out;
  EXPECT_TRUE(ReadAll(trial) == walk);
  EXPECT_EQ(ReadAll((far / "x.kwo").string()), "old workspace");
}

// A workspace opened through a link has its index beside the file the link names: no output of the
// run replaces that index, which the workspace's own save replaces with it.
TEST_F(BatchReadFilesTest, AWorkspaceOpenedThroughALinkKeepsTheIndexBesideTheFileItNames) {
  const fs::path far = fs::path(settings.folder.path()) / "far";
  fs::create_directories(far);
  const std::string workspace = (far / "x.kwo").string(), index = workspace + ".kwx";
  std::string out;
  ASSERT_EQ(Run("", "File_Save_As\n/FILE_NAME=" + workspace + "\n;\n", out), 0) << out;
  const std::string link = (folder / "w.kwo").string(), saved = ReadAll(index);
  fs::create_symlink(workspace, link);
  const std::string script = (folder / "export.kss").string();
  std::ofstream(script, std::ios::binary) << "Export_Data_To_Ascii_File\n/FILE_NAME=" << index
                                          << "\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_ASIS\n;\n";
  EXPECT_EQ(Batch("'" + link + "' -s '" + script + "' --batch", out, folder.string()), kw::app::kBatchLoggedErrors) << out;
  EXPECT_TRUE(LineHolding(out, {"Error!", index, "would replace", "the index " + index + " of the workspace"})) << out;
  EXPECT_TRUE(ReadAll(index) == saved) << "the open workspace's index was replaced";
}

// Every writer of a set of files (the table's rows of two or more), its first file named through a
// link to a file in another folder (a lab's trials on a share, linked into a session folder): a
// plain link, a link to a link, a relative link and a link in a folder named with spaces and a
// decimal comma. The set is written beside the file the link names, each name made from that
// file's as from the link's, the log names where each went, and nothing appears beside the link;
// the program's own check of the set, reading the first file through the link and the others where
// the rule places them, takes them as one export's. A hard link is a name only: the file named is
// replaced there, its set beside it, and the file it shared keeps its bytes.
TEST_F(BatchReadFilesTest, ASetNamedThroughALinkIsWrittenBesideTheFileTheLinkNames) {
  using kw::exporters::PairCheck;
  // Each set's own reader: the program's check of its files (in the table's order) as one export's.
  const std::map<std::string, std::function<PairCheck(const std::vector<std::string>&)>> readers = {
      {"File_Save_As",
       [](const std::vector<std::string>& t) {
         const std::optional<kw::core::FileStamp> stamp = ReadIndexStamp(t[1]);
         return stamp && stamp->size == t[0].size() && stamp->hash == kw::core::ContentHashOf(t[0]) ? PairCheck::matches
                                                                                                     : PairCheck::differs;
       }},
      {"Export_Polygon_C3DFile", [](const std::vector<std::string>& t) { return kw::exporters::CheckPolygonPair(t[1], t[0]); }},
      {"Export_Signals_To_XML_Graph", [](const std::vector<std::string>& t) { return kw::exporters::CheckGraphXmlSet(t); }},
      {"Export_Acclaim_File", [](const std::vector<std::string>& t) { return kw::exporters::CheckAcclaimPair(t[0], t[1]); }},
      {"Export_3DSSPP_Batch_File", [](const std::vector<std::string>& t) { return kw::exporters::CheckBatchPair(t[0], t[1]); }},
  };
  // What a file of a set names of another, read as the set's readers read it (the C3D file by the
  // independent decoder), with the file named, which must lie beside it under that name: the Polygon
  // C3D file's marker set (SUBJECTS:MARKER_SETS and ".mkr"), the Acclaim motion's skeleton file.
  struct NamedFile {
    size_t named;
    std::function<std::string(const std::vector<std::string>& lies, const std::vector<std::string>& texts)> name;
  };
  const std::map<std::string, NamedFile> namedFiles = {
      {"Export_Polygon_C3DFile",
       {1,
        [](const std::vector<std::string>& lies, const std::vector<std::string>&) {
          std::istringstream decoded(
              CommandOutput(std::string("python3 ") + KESTROVA_C3D_DECODER + " '" + lies[0] + "' SUBJECTS"));
          for (std::string line; std::getline(decoded, line);) {
            if (line.rfind("param\tSUBJECTS:MARKER_SETS\t", 0) != 0) continue;
            std::string title = line.substr(line.rfind('\t') + 1);
            return title.substr(0, title.find_last_not_of(' ') + 1) + ".mkr";
          }
          return std::string("(no SUBJECTS:MARKER_SETS)");
        }}},
      {"Export_Acclaim_File",
       {0,
        [](const std::vector<std::string>&, const std::vector<std::string>& texts) {
          const std::string line = "# Skeleton file = ";
          const size_t at = texts[1].find(line);
          if (at == std::string::npos) return std::string("(no skeleton line)");
          const size_t end = texts[1].find_first_of("\r\n", at);
          return texts[1].substr(at + line.size(), end - at - line.size());
        }}},
  };
  enum class Way { link, linkToLink, relativeLink, spacedFolder, hardLink };
  const std::pair<Way, const char*> ways[] = {{Way::link, "a link"},
                                              {Way::linkToLink, "a link to a link"},
                                              {Way::relativeLink, "a relative link"},
                                              {Way::spacedFolder, "a link in a folder with spaces and a decimal comma"},
                                              {Way::hardLink, "a hard link"}};
  int k = 0;
  for (const auto& [way, what] : ways) {
    SCOPED_TRACE(what);
    const fs::path outside = fs::path(settings.folder.path());
    const fs::path share = outside / ("shared " + std::to_string(k) + ",5"), hops = outside / ("hops" + std::to_string(k));
    const fs::path session = way == Way::spacedFolder ? folder / "session 1,5" : folder;
    fs::create_directories(share);
    fs::create_directories(hops);
    fs::create_directories(session);
    struct Tried {
      const Writer* writer;
      std::vector<std::string> members;  // as the writer names them: the first the link
      std::string reached;               // the file the link names
    };
    std::vector<Tried> tried;
    std::string script = prefix + extras;
    for (const Writer& writer : kWriters) {
      if (writer.members.size() < 2 || writer.eachNamed) continue;
      // A trial's tool export is named beside the trial, whatever folder holds the link.
      if (way == Way::spacedFolder && writer.naming == Naming::trialNamed) continue;
      const std::string name = (session / ("w" + std::to_string(k) + "_" + writer.command + ".out")).string();
      Tried t{&writer, Members(writer, name), {}};
      for (const std::string& member : t.members) fs::remove(member);
      const fs::path link = t.members.front();
      t.reached = (share / ("far_" + link.filename().string())).string();
      std::ofstream(t.reached, std::ios::binary) << "old main";
      switch (way) {
        case Way::link:
        case Way::spacedFolder: fs::create_symlink(t.reached, link); break;
        case Way::linkToLink:
          fs::create_symlink(t.reached, hops / link.filename());
          fs::create_symlink(hops / link.filename(), link);
          break;
        case Way::relativeLink: fs::create_symlink(fs::relative(t.reached, link.parent_path()), link); break;
        case Way::hardLink: fs::create_hard_link(t.reached, link); break;
      }
      script += Script(writer, writer.naming == Naming::trialNamed ? std::string() : name);
      tried.push_back(std::move(t));
    }
    ASSERT_GE(tried.size(), way == Way::spacedFolder ? 3u : 5u);
    const auto listing = [](const fs::path& at) {
      std::set<std::string> names;
      for (const auto& entry : fs::recursive_directory_iterator(at)) names.insert(entry.path().string());
      return names;
    };
    const fs::path other = way == Way::hardLink ? share : session;  // where no file may appear
    std::set<std::string> before = listing(other);
    if (other == folder) before.insert((folder / "run.kss").string());  // the script the run reads
    std::string out;
    ASSERT_EQ(Run("", script, out), 0) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
    EXPECT_EQ(listing(other), before) << "a file appeared in " << other;
    for (const Tried& t : tried) {
      const std::string command = t.writer->command;
      SCOPED_TRACE(command);
      const fs::path link = t.members.front();
      std::vector<std::string> texts{ReadAll(link.string())};
      std::vector<std::string> lies{way == Way::hardLink ? link.string() : t.reached};  // where each file lies
      for (size_t i = 1; i < t.members.size(); ++i) {
        const fs::path asked = t.members[i];
        const std::string placed = way == Way::hardLink ? asked.string()
                                                        : (share / ("far_" + asked.filename().string())).string();
        EXPECT_EQ(kw::core::WrittenBesidePath(link.string(), asked.string()), placed);
        ASSERT_TRUE(fs::is_regular_file(placed)) << placed << " was not written:\n" << out;
        if (way != Way::hardLink) {
          EXPECT_FALSE(fs::exists(fs::symlink_status(asked))) << asked << " was written beside the link";
          EXPECT_EQ(out.find(asked.string()), std::string::npos) << "the log names " << asked;
          if (command != "File_Save_As") EXPECT_NE(out.find(placed), std::string::npos) << "the log does not name " << placed;
        }
        texts.push_back(ReadAll(placed));
        lies.push_back(placed);
      }
      if (way == Way::hardLink) {
        EXPECT_EQ(ReadAll(t.reached), "old main");
        EXPECT_EQ(fs::hard_link_count(link), 1u);
      } else {
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_NE(ReadAll(t.reached), "old main");
      }
      const auto reader = readers.find(command);
      if (reader == readers.end()) {
        ADD_FAILURE() << command << " writes a set that no reader here checks";
      } else {
        EXPECT_EQ(reader->second(texts), PairCheck::matches);
      }
      if (const auto named = namedFiles.find(command); named != namedFiles.end())
        EXPECT_EQ(named->second.name(lies, texts), fs::path(lies[named->second.named]).filename().string())
            << "a file of the set names another than the one beside it";
      for (const std::string& member : t.members) fs::remove(member);
    }
    ++k;
  }
}

// Every writer given a folder for one of its files (the one named, or a middle or last file of a
// set) refuses it as a folder, whatever writes it, writes none of its other files and leaves the
// folder as it was.
TEST_F(BatchReadFilesTest, AFolderNamedAsTheOutputIsRefusedAsAFolder) {
  for (size_t slot = 0; slot < 3; ++slot) {  // the first, a middle and the last file
    SCOPED_TRACE(slot == 0 ? "the file named" : slot == 1 ? "a middle file" : "the last file");
    std::string script = prefix + extras;
    struct Tried {
      std::string writer, target;       // the folder in the file's place
      std::vector<std::string> others;  // the writer's other files
    };
    std::vector<Tried> tried;
    for (const Writer& writer : kWriters) {
      const std::string name = (folder / (std::string("dir") + std::to_string(slot) + "_" + writer.command + ".txt")).string();
      const std::vector<std::string> members = Members(writer, name);
      const std::optional<size_t> at = MemberAt(members.size(), static_cast<int>(slot));
      if (!at) continue;
      Tried t{writer.command, members[*at], {}};
      for (size_t m = 0; m < members.size(); ++m) {
        fs::remove_all(members[m]);
        if (m != *at) t.others.push_back(members[m]);
      }
      fs::create_directories(t.target);
      std::ofstream(fs::path(t.target) / "inside.txt") << "kept";
      script += Script(writer, writer.naming == Naming::trialNamed ? std::string() : name);
      tried.push_back(std::move(t));
    }
    const std::vector<std::string> logs = RefusedWritersLogs(script, tried);
    for (size_t i = 0; i < tried.size(); ++i) {
      const Tried& t = tried[i];
      const std::string& log = logs[i];
      SCOPED_TRACE(t.writer);
      EXPECT_TRUE(LineHolding(log, {"Error!", t.target, "folder"})) << log;
      EXPECT_EQ(log.find("Is a directory"), std::string::npos) << log;
      EXPECT_FALSE(LineHolding(log, {"Exported File"})) << log;
      EXPECT_EQ(FilesIn(t.target), std::vector<std::string>{"inside.txt"});
      for (const std::string& other : t.others) EXPECT_FALSE(fs::exists(other)) << other << " was written:\n" << log;
      fs::remove_all(t.target);
    }
  }
}

// Every writer given, for one of its files (the one named, or a middle or last file of a set), a
// symbolic link in a loop of links (it names a second link, which names it): the link names no
// file, so the writer refuses it with an "Error!" naming it and the loop, writes none of its other
// files, and both links stay links.
TEST_F(BatchReadFilesTest, AnOutputNamedAsALinkInALoopOfLinksIsRefusedAndKept) {
  for (size_t slot = 0; slot < 3; ++slot) {  // the first, a middle and the last file
    SCOPED_TRACE(slot == 0 ? "the file named" : slot == 1 ? "a middle file" : "the last file");
    std::string script = prefix + extras;
    struct Tried {
      std::string writer, link, other;  // the link in the file's place, the link it names
      std::vector<std::string> others;  // the writer's other files
    };
    std::vector<Tried> tried;
    for (const Writer& writer : kWriters) {
      const std::string name = (folder / (std::string("loop") + std::to_string(slot) + "_" + writer.command + ".txt")).string();
      const std::vector<std::string> members = Members(writer, name);
      const std::optional<size_t> at = MemberAt(members.size(), static_cast<int>(slot));
      if (!at) continue;
      Tried t{writer.command, members[*at], members[*at] + ".loop", {}};
      for (size_t m = 0; m < members.size(); ++m) {
        fs::remove(members[m]);
        if (m != *at) t.others.push_back(members[m]);
      }
      fs::remove(t.other);
      fs::create_symlink(t.other, t.link);
      fs::create_symlink(fs::path(t.link).filename(), t.other);
      script += Script(writer, writer.naming == Naming::trialNamed ? std::string() : name);
      tried.push_back(std::move(t));
    }
    const std::vector<std::string> logs = RefusedWritersLogs(script, tried);
    for (size_t i = 0; i < tried.size(); ++i) {
      const Tried& t = tried[i];
      const std::string& log = logs[i];
      SCOPED_TRACE(t.writer);
      EXPECT_TRUE(LineHolding(log, {"Error!", t.link, "loop of links"})) << log;
      EXPECT_FALSE(LineHolding(log, {"Exported File"})) << log;
      EXPECT_TRUE(fs::is_symlink(t.link)) << t.link << " was replaced";
      EXPECT_TRUE(fs::is_symlink(t.other)) << t.other << " was replaced";
      for (const std::string& other : t.others) EXPECT_FALSE(fs::exists(other)) << other << " was written:\n" << log;
      fs::remove(t.link);
      fs::remove(t.other);
    }
  }
}

// Every writer of a set of files, one of them made a symbolic link to another (the last to the
// first, then the first to the last): the two names reach one file, which cannot hold both, so the
// set is refused with an "Error!", none of it is written, and the file reached keeps its bytes. A
// last file written beside the first is refused as a link, which it is not written through.
TEST_F(BatchReadFilesTest, ASetWhoseFilesReachOneFileIsRefusedWhole) {
  for (const bool lastToFirst : {true, false}) {
    SCOPED_TRACE(lastToFirst ? "the last file a link to the first" : "the first file a link to the last");
    std::string script = prefix + extras;
    struct Tried {
      std::string writer, linked, reached;
      std::vector<std::string> others;  // the writer's other files
      bool beside = false;              // the link is a file written beside the one named
    };
    std::vector<Tried> tried;
    for (const Writer& writer : kWriters) {
      const std::string name = (folder / (std::string("one") + (lastToFirst ? "L_" : "F_") + writer.command + ".txt")).string();
      const std::vector<std::string> members = Members(writer, name);
      if (members.size() < 2) continue;
      // A workspace saved through a link is written into the file the link names, its index beside
      // that file: its two files stay apart.
      if (!lastToFirst && std::string(writer.command) == "File_Save_As") continue;
      Tried t{writer.command, lastToFirst ? members.back() : members.front(), lastToFirst ? members.front() : members.back(), {},
              lastToFirst && !writer.eachNamed};
      for (const std::string& member : members) {
        fs::remove(member);
        if (member != t.linked && member != t.reached) t.others.push_back(member);
      }
      std::ofstream(t.reached, std::ios::binary) << "old " << writer.command << "\n";
      fs::create_symlink(t.reached, t.linked);
      script += Script(writer, writer.naming == Naming::trialNamed ? std::string() : name);
      tried.push_back(std::move(t));
    }
    ASSERT_GE(tried.size(), lastToFirst ? 5u : 4u);
    const std::vector<std::string> logs = RefusedWritersLogs(script, tried);
    for (size_t i = 0; i < tried.size(); ++i) {
      const Tried& t = tried[i];
      const std::string& log = logs[i];
      SCOPED_TRACE(t.writer);
      EXPECT_TRUE(LineHolding(log, {"Error!", t.linked, t.beside ? "is a symbolic link to" : "reach one file"})) << log;
      EXPECT_FALSE(LineHolding(log, {"Exported File"})) << log;
      EXPECT_FALSE(LineHolding(log, {"Workspace saved"})) << log;
      EXPECT_TRUE(ReadAll(t.reached) == "old " + t.writer + "\n") << t.reached << " was replaced";
      EXPECT_TRUE(fs::is_symlink(t.linked));
      for (const std::string& other : t.others) EXPECT_FALSE(fs::exists(other)) << other << " was written:\n" << log;
      fs::remove(t.linked);
      fs::remove(t.reached);
    }
  }
}

// A write-protected file (mode 0444) is not replaced by any writer, as the system refuses to write
// it, though a rename in a folder the user may write would pass: an "Error!" gives the system's
// reason and the file keeps its bytes. The run is made as a user who does not own the file: this
// user when it is not the superuser (whom the system lets write anything), else nobody.
TEST_F(BatchReadFilesTest, AWriteProtectedFileIsNotReplaced) {
  if (::geteuid() == 0 && std::system("command -v setpriv > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "no setpriv to run as nobody";
  // A folder every user may enter and write, outside the test's own (which only its user may
  // enter), removed at the end.
  std::string pattern = "/tmp/kestrova-protected-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path place = pattern;
  struct Removed {
    fs::path path;
    ~Removed() {
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
  } removed{place};
  fs::permissions(place, fs::perms::all);
  for (const char* file : {"Walking_Hybrid_2.c3d", "Standing_Hybrid_2.c3d", "lower_body.mdh", "tool.txt"})
    fs::copy_file(folder / file, place / file);
  fs::create_directories(place / "home" / "config" / "Kestrova");
  fs::create_directories(place / "tools");
  for (const auto& entry : fs::recursive_directory_iterator(place))
    fs::permissions(entry.path(), entry.is_directory() ? fs::perms::all : fs::perms::owner_read | fs::perms::owner_write |
                                                                        fs::perms::group_read | fs::perms::others_read | fs::perms::others_write);
  // The file each writer is given: a text, or for the writers that merge into a document, one.
  const fs::path protectedFile = place / "protected.txt", protectedDocument = place / "protected.odt";
  std::ofstream(protectedFile, std::ios::binary) << "the old file";
  ASSERT_TRUE(WriteOdtDocument(protectedDocument));
  const std::string document = ReadAll(protectedDocument.string());
  for (const fs::path& file : {protectedFile, protectedDocument})
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const auto protectedFor = [&](const Writer& writer) {
    return std::string(writer.command).find("_ODT") != std::string::npos ? protectedDocument : protectedFile;
  };
  std::string script = Replaced(prefix + extras, folder.string(), place.string());
  size_t writers = 0;
  for (const Writer& writer : kWriters) {
    if (writer.naming != Naming::given) continue;
    script += Replaced(Script(writer, protectedFor(writer).string()), folder.string(), place.string());
    ++writers;
  }
  std::ofstream(place / "run.kss", std::ios::binary) << script;
  fs::permissions(place / "run.kss", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string log = (place / "out.txt").string();
  const NobodyRun nobody = AsNobody(place, KESTROVA_PROGRAM);
  const std::string command = "cd '" + place.string() + "' && env -u DISPLAY HOME='" + (place / "home").string() +
                              "' XDG_CONFIG_HOME='" + (place / "home" / "config").string() +
                              "' ASAN_OPTIONS=detect_leaks=0 " + nobody.wrapper + " '" + nobody.program + "' '" +
                              (place / "Walking_Hybrid_2.c3d").string() + "' -s run.kss --batch > '" + log + "' 2>&1";
  const int raw = std::system(command.c_str());
  const std::string out = ReadAll(log);
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == kw::app::kBatchLoggedErrors) << out;
  const std::vector<std::string> logs = CommandLogs(out);
  ASSERT_GE(logs.size(), writers);
  size_t at = logs.size() - writers;
  for (const Writer& writer : kWriters) {
    if (writer.naming != Naming::given) continue;
    SCOPED_TRACE(writer.command);
    const std::string& entry = logs[at++];
    ASSERT_EQ(entry.rfind(writer.command, 0), 0u) << entry;
    const std::string file = protectedFor(writer).string();
    EXPECT_TRUE(LineHolding(entry, {"Error!", file, "Permission denied (the file is write-protected)"})) << entry;
    EXPECT_FALSE(LineHolding(entry, {"Exported File", file})) << entry;
  }
  EXPECT_EQ(ReadAll(protectedFile.string()), "the old file");
  EXPECT_TRUE(ReadAll(protectedDocument.string()) == document);
}

}  // namespace batch

namespace batch {

// A file of a writer's set that the system lets the user write but not replace: another user's
// in a shared folder where only a file's owner may replace it (the sticky bit, as of /tmp), or one
// marked immutable or append-only. The system would refuse its rename alone, after the files
// renamed before it. Each writer of several files is tried with that file first, in the middle and
// last of its set: an "Error!" names it and no file of the set is written, that file keeping its
// bytes. The runs are made as nobody (the superuser may replace another user's file).
TEST_F(BatchReadFilesTest, AFileOfASetThatMayNotBeReplacedStopsTheWholeSet) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser, to make a file of another user than the run's";
  if (std::system("command -v setpriv > /dev/null 2>&1") != 0) GTEST_SKIP() << "no setpriv to run as nobody";
  std::string pattern = "/tmp/kestrova-shared-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path place = pattern;
  struct Removed {
    fs::path path;
    ~Removed() {
      (void)std::system(("chattr -R -ia '" + path.string() + "' > /dev/null 2>&1").c_str());
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
  } removed{place};
  fs::permissions(place, fs::perms::all);
  const fs::perms everyone = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                             fs::perms::group_write | fs::perms::others_read | fs::perms::others_write;
  const NobodyRun nobody = AsNobody(place, KESTROVA_PROGRAM);
  const auto givenName = [](const Writer& writer) {
    const std::string command = writer.command;
    return command == "Export_Polygon_C3DFile" ? "polygon.c3d" : command == "File_Save_As" ? "saved.kwo" : "graph.xml";
  };
  const struct {
    const char* kind;
    bool sharedFolder;  // the folders have the sticky bit
    const char* flag;   // the file's attribute (chattr), if any
    const char* reason;
  } kinds[] = {
      {"another user's file", true, nullptr, "it belongs to another user, in a folder where only a file's owner may replace it"},
      {"an immutable file", false, "+i", "it is marked immutable, so that no one may replace it"},
      {"an append-only file", false, "+a", "it is marked append-only, so that no one may replace it"},
  };
  int study = 0;
  for (const auto& kind : kinds)
  for (int slot = 0; slot < 3; ++slot) {
    SCOPED_TRACE(std::string(kind.kind) + " at slot " + std::to_string(slot));
    const fs::path folderOfRun = place / ("study" + std::to_string(study++));
    fs::create_directories(folderOfRun / "tools");
    fs::create_directories(folderOfRun / "home" / "config" / "Kestrova");
    for (const char* file : {"Walking_Hybrid_2.c3d", "Standing_Hybrid_2.c3d", "lower_body.mdh"})
      fs::copy_file(folder / file, folderOfRun / file);
    const fs::perms folders = kind.sharedFolder ? fs::perms::all | fs::perms::sticky_bit : fs::perms::all;
    for (const auto& entry : fs::recursive_directory_iterator(folderOfRun))
      fs::permissions(entry.path(), entry.is_directory() ? folders : everyone);
    fs::permissions(folderOfRun, folders);
    struct Tried {
      std::string writer;
      std::vector<std::string> members;
      size_t kept;  // the file that may not be replaced
    };
    std::vector<Tried> tried;
    std::string script = Replaced(prefix + extras, folder.string(), folderOfRun.string());
    for (const Writer& writer : kWriters) {
      if (writer.members.size() < 2 || writer.eachNamed) continue;
      const std::string name = (folderOfRun / givenName(writer)).string();
      std::vector<std::string> members = Members(writer, name);
      for (std::string& member : members) member = Replaced(member, folder.string(), folderOfRun.string());
      const std::optional<size_t> at = MemberAt(members.size(), slot);
      if (!at) continue;
      // Made by the superuser, writable by everyone.
      std::ofstream(members[*at], std::ios::binary) << "the kept file";
      fs::permissions(members[*at], everyone);
      if (kind.flag != nullptr &&
          std::system(("chattr " + std::string(kind.flag) + " '" + members[*at] + "' > /dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << "this file system keeps no " << kind.kind << " (chattr " << kind.flag << ")";
      script += Replaced(Script(writer, name), folder.string(), folderOfRun.string());
      tried.push_back({writer.command, members, *at});
    }
    ASSERT_FALSE(tried.empty());
    std::ofstream(folderOfRun / "run.kss", std::ios::binary) << script;
    fs::permissions(folderOfRun / "run.kss", everyone);
    const std::string log = (place / ("out" + std::to_string(study) + ".txt")).string();
    const std::string command = "cd '" + folderOfRun.string() + "' && env -u DISPLAY HOME='" +
                                (folderOfRun / "home").string() + "' XDG_CONFIG_HOME='" +
                                (folderOfRun / "home" / "config").string() + "' ASAN_OPTIONS=detect_leaks=0 " +
                                nobody.wrapper + " '" + nobody.program + "' '" +
                                (folderOfRun / "Walking_Hybrid_2.c3d").string() + "' -s run.kss --batch > '" + log +
                                "' 2>&1";
    const int raw = std::system(command.c_str());
    const std::string out = ReadAll(log);
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == kw::app::kBatchLoggedErrors) << out;
    const std::vector<std::string> logs = CommandLogs(out);
    ASSERT_GE(logs.size(), tried.size()) << out;
    size_t at = logs.size() - tried.size();
    for (const Tried& t : tried) {
      SCOPED_TRACE(t.writer);
      const std::string& entry = logs[at++];
      ASSERT_EQ(entry.rfind(t.writer, 0), 0u) << entry;
      const std::string& kept = t.members[t.kept];
      EXPECT_TRUE(LineHolding(entry, {"Error!", kept, kind.reason})) << entry;
      EXPECT_FALSE(LineHolding(entry, {"written already"})) << entry;
      EXPECT_EQ(ReadAll(kept), "the kept file");
      for (const std::string& member : t.members) {
        if (member != kept) EXPECT_FALSE(fs::exists(member)) << member << " was written:\n" << entry;
        EXPECT_TRUE(kw::core::FindSafeWriteTemporaries(member).empty()) << member;
      }
    }
  }
}

}  // namespace batch

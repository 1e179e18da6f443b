// Names of what a command makes, through batch runs: every command of the catalogue with a
// required parameter naming its result (a metric, signal, event label or folder) refuses that name
// blank or only spaces, with an "Error!" naming the command and the parameter; the run ends with 1
// and the saved workspace holds no row without a name. A bare digitizing-wand statement leaves the
// model's wand as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/program_commands.h"
#include "batch_fixture.h"
#include "core/record_io.h"
#include "core/text_catalogue.h"
#include "pipeline/command_base.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/signal_3d_to_1d.h"
#include "commands/metric/generate_metric.h"
#include "commands/metric/metric_statistics.h"
#include "commands/signal_math/signal_math_base.h"
#include "platform/archive.h"
#include "workspace/document/workspace_library.h"

namespace batch {
namespace {

namespace fs = std::filesystem;

class BatchResultNamesTest : public BatchTest {
 protected:
  fs::path Folder() const { return fs::path(settings.folder.path()); }
  // The walk trial copied in, and the catalogue of every command the program registers.
  CCommandCatalogue& WalkAndEveryCommand() {
    fs::copy_file(Walking(), Folder() / "walk.c3d");
    CreateTextCatalogue();
    kw::app::AddProgramCommandFactories();
    catalogue_ = std::make_unique<CCommandCatalogue>();
    RegisterAllCommands(*catalogue_);
    return *catalogue_;
  }
  // The signals the index beside a saved workspace lists, read as the library reads it.
  std::vector<IndexedSignal> SavedSignals(const fs::path& workspace) const {
    const std::string bytes = ReadAll(workspace.string() + ".kwx");
    CMemFile file(bytes.data(), bytes.size());
    CKWO_Index_Doc document;
    CArchive ar(&file, CArchive::load, &document);
    EXPECT_TRUE(document.SerializeVersion(document.m_FileVersion, ar)) << workspace;
    WorkspaceIndex index;
    index.version = document.m_FileVersion;
    ArchiveRecordIo io(ar);
    SerializeIndexRecords(io, index);
    return index.signals;
  }
  // The names of the signals of the walk a batch run of script (ending with the status) leaves in
  // the saved workspace, as "FOLDER::NAME" (every folder; GLOBAL's as "GLOBAL::NAME").
  std::set<std::string> SavedAfter(const std::string& script, int status, std::string& log) {
    const fs::path workspace = Folder() / "saved.kwo";
    fs::remove(workspace);
    log = RunScript("walk.c3d", script + "File_Save_As\n/FILE_NAME=" + workspace.string() + "\n;\n", status);
    std::set<std::string> names;
    if (!fs::exists(workspace)) {
      ADD_FAILURE() << log;
      return names;
    }
    for (const IndexedSignal& signal : SavedSignals(workspace))
      names.insert((signal.fileName == "GLOBAL" ? std::string("GLOBAL") : signal.folder) + "::" + signal.name);
    return names;
  }

 private:
  std::unique_ptr<CCommandCatalogue> catalogue_;
};

// The walk's right heel strikes, the events the metrics below measure between.
const std::string kStrikes =
    "Event_Explicit\n/EVENT_NAME=RHS\n/FRAME=60\n;\nEvent_Explicit\n/EVENT_NAME=RHS\n/FRAME=170\n;\n";

TEST_F(BatchResultNamesTest, ABlankResultNameIsRefusedByEveryCommandThatMakesOne) {
  if (!fs::exists(Walking())) GTEST_SKIP() << "no sample trial " << Walking();
  CCommandCatalogue& catalogue = WalkAndEveryCommand();
  // (command, parameter) of every result name the catalogue's commands require.
  std::vector<std::pair<std::string, std::string>> named;
  std::set<std::string> commands;
  for (const auto& prototype : catalogue.Prototypes)
    for (const std::string& parameter : ResultNameParameters(*prototype)) {
      named.emplace_back(prototype->ScriptName(), parameter);
      commands.insert(prototype->ScriptName());
    }
  for (const char* member : {"Metric_Time_Between_Events", "Metric_Mean", "Evaluate_Expression", "Event_Explicit",
                             "Event_Copy", "Rename_Folder", "Metric_From_C3D_Parameter", "Create_Metric_Signal"})
    EXPECT_EQ(commands.count(member), 1u) << member << " is not of the class";
  // An optional name keeps the name the command derives (a suffix to its signals' names); the
  // metrics a removal names are what it reads; a model definition names model parts.
  for (const char* other : {"Metric_Compute_DFT_Coefficients", "Remove_Metrics_By_Threshold", "Get_Vicon_Model_Metric",
                            "Set_Model_Metric"})
    EXPECT_EQ(commands.count(other), 0u) << other;

  // Every member at once, the name blank and then only spaces: a line for each, none run.
  for (const char* blank : {"", "   "}) {
    std::string script;
    for (const auto& [command, parameter] : named) script += command + "\n/" + parameter + "=" + blank + "\n;\n";
    const std::string log = RunScript("walk.c3d", script, 1);
    for (const auto& [command, parameter] : named)
      EXPECT_NE(log.find("Error! " + command + ": " + parameter + " is blank; it names what the command makes"),
                std::string::npos)
          << command << " /" << parameter << "=\"" << blank << "\"";
  }

  // Commands that, given the rest, make their result: with a name it is saved; blank, the run
  // fails and the saved workspace has no row without a name.
  struct Making {
    const char* command;
    const char* name;   // the parameter naming the result
    std::string rest;   // what the command needs besides
  };
  const Making makings[] = {
      {"Metric_Time_Between_Events", "RESULT_METRIC_NAME", "/EVENT_SEQUENCE=RHS+RHS\n/GENERATE_MEAN_AND_STDDEV=FALSE\n"},
      {"Metric_Frames_Between_Events", "METRIC_NAME", "/EVENT_SEQUENCE=RHS+RHS\n/GENERATE_MEAN_AND_STDDEV=FALSE\n"},
      {"Evaluate_Expression", "RESULT_NAME", "/EXPRESSION=TARGET::ORIGINAL::R_HEEL\n"},
      {"Event_Explicit", "EVENT_NAME", "/FRAME=90\n"},
  };
  for (const Making& making : makings) {
    for (const char* given : {"NAMED", "", "  "}) {
      SCOPED_TRACE(std::string(making.command) + " /" + making.name + "=\"" + given + "\"");
      const fs::path workspace = Folder() / "saved.kwo";
      fs::remove(workspace);
      const bool blank = std::string(given) != "NAMED";
      const std::string log =
          RunScript("walk.c3d",
                    kStrikes + making.command + "\n/" + making.name + "=" + given + "\n" + making.rest +
                        ";\nFile_Save_As\n/FILE_NAME=" + workspace.string() + "\n;\n",
                    blank ? 1 : 0);
      if (blank)
        EXPECT_NE(log.find("Error! " + std::string(making.command) + ": "), std::string::npos) << log;
      ASSERT_TRUE(fs::exists(workspace)) << log;
      bool found = false;
      for (const IndexedSignal& signal : SavedSignals(workspace)) {
        EXPECT_FALSE(kw::pipeline::Trimmed(signal.name).empty())
            << "a row of type " << signal.type << " in " << signal.folder << " without a name";
        found = found || signal.name == "NAMED";
      }
      EXPECT_EQ(found, !blank);
    }
  }
}

TEST_F(BatchResultNamesTest, ABlankItemOfANameListIsRefusedByEveryCommandThatTakesOne) {
  if (!fs::exists(Walking())) GTEST_SKIP() << "no sample trial " << Walking();
  CCommandCatalogue& catalogue = WalkAndEveryCommand();
  // (command, parameter, how it is read) of every '+'-list of names the catalogue's commands take.
  struct List {
    std::string command, parameter;
    bool groups;   // an event list of a command that reads it as a group per signal selection
    bool openEnd;  // an event sequence, whose blank last name stands for the end of the file
  };
  std::vector<List> lists;
  std::set<std::string> members, grouped;
  for (const auto& prototype : catalogue.Prototypes)
    for (const std::string& parameter : NameListParameters(*prototype)) {
      const bool groups =
          prototype->ReadsEventListGroups() && (parameter == "EVENT_SEQUENCE" || parameter == "EXCLUDE_EVENTS");
      lists.push_back({prototype->ScriptName(), parameter, groups,
                       parameter == "EVENT_SEQUENCE" || parameter == "EVENT_SUBSEQUENCE"});
      members.insert(prototype->ScriptName() + "/" + parameter);
      if (groups) grouped.insert(prototype->ScriptName() + "/" + parameter);
    }
  for (const char* member : {"Evaluate_Expression/RESULT_NAME", "Metric_Time_Between_Events/EVENT_SEQUENCE",
                             "Metric_Mean/EXCLUDE_EVENTS", "Event_Copy/EVENT_SEQUENCE",
                             "Export_Data_To_Ascii_File/EVENT_SEQUENCE", "Metric_Frames_Between_Events/EXCLUDE_EVENTS",
                             "Metric_Mean/RESULT_METRIC_NAME", "Distance_Along_Path/RESULT_NAMES",
                             "Rename_Signals/NEW_SIGNAL_NAME"})
    EXPECT_EQ(members.count(member), 1u) << member;
  for (const char* member : {"Export_Data_To_Ascii_File/EVENT_SEQUENCE", "Global_Normalized_Signal_Mean/EXCLUDE_EVENTS",
                             "Export_Signals_To_XML_Graph/EVENT_SEQUENCE"})
    EXPECT_EQ(grouped.count(member), 1u) << member;
  // The selection's lists give an empty item a meaning (every signal; PROCESSED), as a signal
  // math command's result names do (the suffix rule) and an exchange's variable names (the
  // signal's own name); a frame is an expression.
  for (const char* other : {"Metric_Mean/SIGNAL_NAMES", "Metric_Mean/SIGNAL_FOLDER", "Signal_Magnitude/RESULT_NAMES",
                            "Export_Data_To_Matfile/OUTPUT_NAMES", "Event_Explicit/FRAME"})
    EXPECT_EQ(members.count(other), 0u) << other;

  // Every member at once, the blank item first, in the middle and last: a line for each naming its
  // place, none run. "++" between two groups, and ',' before one, are of an event list read as
  // groups; elsewhere "++" holds a blank item and ',' is of the name.
  const char* const values[] = {"+RHS", "RHS+ +RHS", "RHS+RHS+", "RHS++RHS", "RHS, RHS+"};
  // Where the blank item of value v is said for the list, empty when it is none.
  const auto where = [](const List& list, int v) -> std::string {
    switch (v) {
      case 0: return "item 1 of 2";
      case 1: return "item 2 of 3";
      case 2: return list.openEnd ? "" : "item 3 of 3";
      case 3: return list.groups ? "" : "item 2 of 3";
      default:
        if (list.openEnd) return "";
        return list.groups ? "item 2 of 2 of group 2" : "item 2 of 2";
    }
  };
  for (int v = 0; v < 5; ++v) {
    SCOPED_TRACE(values[v]);
    std::string script;
    for (const List& list : lists) script += list.command + "\n/" + list.parameter + "=" + values[v] + "\n;\n";
    const std::string log = RunScript("walk.c3d", script, 1);
    for (const List& list : lists) {
      const std::string head = "Error! " + list.command + ": " + list.parameter + " holds a blank item (";
      const std::string at = where(list, v);
      if (at.empty())
        EXPECT_EQ(log.find(head), std::string::npos) << list.command << " /" << list.parameter;
      else
        EXPECT_NE(log.find(head + at + ") in \"" + values[v] + "\""), std::string::npos)
            << list.command << " /" << list.parameter;
    }
  }

  // What the user gets: the results, or a refusal and nothing made; an open end, two event groups
  // ("++") and a result name left to the suffix rule are no blank item.
  struct Run {
    std::string text;
    int status;
    std::set<std::string> made;  // the names of the rows the run made that the saved workspace holds
  };
  const std::string magnitude = "Signal_Magnitude\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL+L_HEEL\n/RESULT_NAMES=";
  const std::string between = "Metric_Time_Between_Events\n/RESULT_METRIC_NAME=STRIDE\n/GENERATE_MEAN_AND_STDDEV=FALSE\n"
                              "/EVENT_SEQUENCE=";
  const std::string mean = "Metric_Mean\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL+L_HEEL\n/RESULT_METRIC_NAME=_MEAN\n"
                           "/APPLY_AS_SUFFIX_TO_SIGNAL_NAME=TRUE\n/EVENT_SEQUENCE=RHS+RHS\n";
  const std::string path = "Distance_Along_Path\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL+L_HEEL\n/RESULT_NAMES=";
  const Run runs[] = {
      {magnitude + "A+B\n;\n", 0, {"A", "B"}},
      {magnitude + "A+\n;\n", 0, {"A", "L_HEEL"}},
      {between + "RHS+RHS\n;\n", 0, {"STRIDE"}},
      {between + "RHS+RHS+\n;\n", 0, {"STRIDE"}},
      {between + "+RHS+RHS\n;\n", 1, {}},
      {between + "RHS+ +RHS\n;\n", 1, {}},
      {mean + ";\n", 0, {"R_HEEL_MEAN", "L_HEEL_MEAN"}},
      {"Metric_Mean\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL+L_HEEL\n/RESULT_METRIC_NAME=A+\n/EVENT_SEQUENCE=RHS+RHS\n"
       "/GENERATE_MEAN_AND_STDDEV=FALSE\n;\n",
       1,
       {}},
      {path + "A+B\n;\n", 0, {"A", "B"}},
      {path + "A+\n;\n", 1, {}},
      {mean + "/EXCLUDE_EVENTS=LTO+\n;\n", 1, {}},
      {"Metric_Mean\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL\n/RESULT_METRIC_NAME=M\n/EVENT_SEQUENCE=RHS++RHS\n;\n",
       1,
       {}},
      {"Global_Normalized_Signal_Mean\n/SIGNAL_TYPES=TARGET+TARGET\n/SIGNAL_NAMES=R_HEEL+L_HEEL\n/SIGNAL_COMPONENTS=X+X\n"
       "/RESULT_NAME=A\n/EVENT_SEQUENCE=RHS+RHS++RHS+RHS\n;\n",
       0,
       {"A"}},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.text);
    const fs::path workspace = Folder() / "saved.kwo";
    fs::remove(workspace);
    const std::string log =
        RunScript("walk.c3d", kStrikes + run.text + "File_Save_As\n/FILE_NAME=" + workspace.string() + "\n;\n",
                  run.status);
    ASSERT_TRUE(fs::exists(workspace)) << log;
    std::set<std::string> made;
    for (const IndexedSignal& signal : SavedSignals(workspace)) {
      EXPECT_FALSE(kw::pipeline::Trimmed(signal.name).empty())
          << "a row of type " << signal.type << " in " << signal.folder << " without a name";
      if (signal.folder != "ORIGINAL" || signal.fileName == "GLOBAL") made.insert(signal.name);
    }
    for (const std::string& name : {"A", "B", "L_HEEL", "R_HEEL", "M", "STRIDE", "R_HEEL_MEAN", "L_HEEL_MEAN"})
      EXPECT_EQ(made.count(name), run.made.count(name)) << name << "\n" << log;
  }
}

TEST_F(BatchResultNamesTest, ABlankSignalNameBesideNamedOnesOfItsTypeIsRefusedByEverySelection) {
  if (!fs::exists(Walking())) GTEST_SKIP() << "no sample trial " << Walking();
  CCommandCatalogue& catalogue = WalkAndEveryCommand();
  // (command, its parameter of signal names) of every command that selects signals by type and name.
  std::vector<std::pair<std::string, std::string>> selections;
  std::set<std::string> members;
  for (const auto& prototype : catalogue.Prototypes) {
    const CCommandParameter* names = prototype->Find("SIGNAL_NAMES");
    if (names == nullptr || prototype->Find("SIGNAL_TYPES") == nullptr) continue;
    selections.emplace_back(prototype->ScriptName(), names->CanonicalName());
    members.insert(prototype->ScriptName());
  }
  for (const char* member : {"Signal_Magnitude", "Metric_Mean", "Rename_Signals", "Distance_Along_Path",
                             "Export_Data_To_Ascii_File", "Global_Normalized_Signal_Mean"})
    EXPECT_EQ(members.count(member), 1u) << member;

  // One type and folder for every name: the blank item, first, in the middle or last, would stand
  // for every marker of the trial. Every member at once: a line for each naming the item, none run.
  const std::pair<const char*, const char*> values[] = {
      {"+R_HEEL", "item 1 of 2"}, {"R_HEEL++L_HEEL", "item 2 of 3"}, {"R_HEEL+L_HEEL+", "item 3 of 3"}};
  for (const auto& [value, where] : values) {
    SCOPED_TRACE(value);
    std::string script;
    for (const auto& [command, parameter] : selections)
      script += command + "\n/SIGNAL_TYPES=TARGET\n/" + parameter + "=" + value + "\n;\n";
    const std::string log = RunScript("walk.c3d", script, 1);
    for (const auto& [command, parameter] : selections)
      EXPECT_NE(log.find("Error! " + command + ": " + parameter + " holds a blank item (" + where + ") in \"" +
                         value + "\""),
                std::string::npos)
          << command << "\n" << log;
  }

  // What the user gets: nothing made; a blank item of a type and folder no name is given for still
  // stands for every signal of them.
  std::string log;
  std::set<std::string> saved = SavedAfter(
      "Signal_Magnitude\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL++L_HEEL\n/RESULT_SUFFIX=_MAG\n;\n", 1, log);
  for (const std::string& name : saved) EXPECT_EQ(name.find("_MAG"), std::string::npos) << name << "\n" << log;
  saved = SavedAfter(
      "Signal_Magnitude\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=L_HEEL\n/RESULT_SUFFIX=_M\n;\n"
      "Signal_Magnitude\n/SIGNAL_TYPES=TARGET+DERIVED\n/SIGNAL_FOLDER=ORIGINAL+PROCESSED\n/SIGNAL_NAMES=R_HEEL+\n"
      "/RESULT_SUFFIX=_N\n;\n",
      0, log);
  for (const char* made : {"PROCESSED::L_HEEL_M", "PROCESSED::R_HEEL_N", "PROCESSED::L_HEEL_M_N"})
    EXPECT_EQ(saved.count(made), 1u) << made << "\n" << log;
  // An export reads its selection as records, each with its own event group: a blank name with a
  // group of its own is a choice of its own too.
  log = RunScript("walk.c3d",
                  kStrikes + "Export_Data_To_Ascii_File\n/FILE_NAME=" + (Folder() / "records.txt").string() +
                      "\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL+\n/EVENT_SEQUENCE=RHS+RHS++BOF+EOF\n;\n",
                  0);
  EXPECT_EQ(log.find("holds a blank item"), std::string::npos) << log;
  EXPECT_TRUE(fs::exists(Folder() / "records.txt")) << log;
}

TEST_F(BatchResultNamesTest, ARenameThatRenamesNothingFails) {
  if (!fs::exists(Walking())) GTEST_SKIP() << "no sample trial " << Walking();
  fs::copy_file(Walking(), Folder() / "walk.c3d");
  const std::string rename = "Rename_Signals\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL+L_HEEL\n";
  const std::string invalid =
      "Warning! Processing aborted because there was an invalid number of NEW_SIGNAL_NAME entries to rename selected "
      "signals!";
  struct Case {
    std::string rest;
    int status;
    std::string said;  // a line the run logs
    std::set<std::string> renamed;  // the new names, none when the run renamed nothing
  };
  const Case cases[] = {
      {"/NEW_SIGNAL_NAME=\n", 1, invalid, {}},
      {"/NEW_SIGNAL_NAME=A\n", 1, invalid, {}},
      {"/NEW_SIGNAL_NAME=A+B+C\n", 1, invalid, {}},
      {"/NEW_SIGNAL_NAME=A++B\n", 1, "Error! Rename_Signals: NEW_SIGNAL_NAME holds a blank item (item 2 of 3)", {}},
      {"/NEW_SIGNAL_NAME=\n/APPEND_TO_OLD_SIGNAL_NAME=TRUE\n", 1,
       "Error! Command Aborted because New_Signal_Names was empty", {}},
      {"/NEW_SIGNAL_NAME=A+B\n", 0, "", {"A", "B"}},
      {"/NEW_SIGNAL_NAME=_X\n/APPEND_TO_OLD_SIGNAL_NAME=TRUE\n", 0, "", {"R_HEEL_X", "L_HEEL_X"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rest);
    std::string log;
    const std::set<std::string> saved = SavedAfter(rename + c.rest + ";\n", c.status, log);
    if (!c.said.empty()) EXPECT_NE(log.find(c.said), std::string::npos) << log;
    if (c.status != 0) EXPECT_NE(log.find("\tError! "), std::string::npos) << log;
    for (const char* old : {"R_HEEL", "L_HEEL"})
      EXPECT_EQ(saved.count(std::string("ORIGINAL::") + old), c.renamed.empty() ? 1u : 0u) << old << "\n" << log;
    for (const std::string& name : c.renamed) EXPECT_EQ(saved.count("ORIGINAL::" + name), 1u) << name << "\n" << log;
  }
}

TEST_F(BatchResultNamesTest, ResultNamesTheSelectionCannotTakeAreRefusedByEveryCommandNamingOnePerSignal) {
  if (!fs::exists(Walking())) GTEST_SKIP() << "no sample trial " << Walking();
  CCommandCatalogue& catalogue = WalkAndEveryCommand();
  // Every command naming a result for each selected signal from its RESULT_NAMES: those of signal
  // math (fewer names leave the others to the suffix rule, a blank one too) and those turning
  // positions into one value per frame (one name for every signal, or one each).
  std::vector<std::string> perSignal, oneForAll;
  for (const auto& prototype : catalogue.Prototypes) {
    if (dynamic_cast<const CCommandSignalMathBase*>(prototype.get()) != nullptr)
      perSignal.push_back(prototype->ScriptName());
    if (dynamic_cast<const CCommandSignal3Dto1DBase*>(prototype.get()) != nullptr)
      oneForAll.push_back(prototype->ScriptName());
  }
  for (const char* member : {"Signal_Magnitude", "First_Derivative", "Average_Filter"})
    EXPECT_NE(std::find(perSignal.begin(), perSignal.end(), member), perSignal.end()) << member;
  EXPECT_NE(std::find(oneForAll.begin(), oneForAll.end(), "Distance_Along_Path"), oneForAll.end());

  const std::string selection = "\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL+L_HEEL\n/RESULT_NAMES=";
  // The names, and what every member of each kind says of them for two signals (empty: nothing;
  // a text not starting with "Error!" follows "Error! <command>: ").
  struct Value {
    const char* names;
    std::string perSignal, oneForAll;
  };
  const Value values[] = {
      {"A+B+C", "RESULT_NAMES gives 3 names for 2 selected signals",
       "Error! The number of Result_Names does not equal the number of Signal_Names"},
      {"A++B", "RESULT_NAMES gives 3 names for 2 selected signals", "RESULT_NAMES holds a blank item (item 2 of 3)"},
      {"A+a", "RESULT_NAMES gives the name a to the results of signals 1 and 2",
       "RESULT_NAMES gives the name a to the results of signals 1 and 2"},
      {"A", "", "RESULT_NAMES gives the name A to the results of signals 1 and 2"},
  };
  for (const Value& value : values) {
    SCOPED_TRACE(value.names);
    std::string script;
    for (const std::string& command : perSignal) script += command + selection + value.names + "\n;\n";
    for (const std::string& command : oneForAll) script += command + selection + value.names + "\n;\n";
    const std::string log = RunScript("walk.c3d", script, 1);
    for (const std::string& command : perSignal) {
      const size_t at = log.find("Error! " + command + ": " + value.perSignal);
      if (value.perSignal.empty())
        EXPECT_EQ(log.find("Error! " + command + ": RESULT_NAMES"), std::string::npos) << command << "\n" << log;
      else
        EXPECT_NE(at, std::string::npos) << command << "\n" << log;
    }
    for (const std::string& command : oneForAll) {
      const bool own = value.oneForAll.rfind("Error!", 0) == 0;
      EXPECT_NE(log.find(own ? value.oneForAll : "Error! " + command + ": " + value.oneForAll), std::string::npos)
          << command << "\n" << log;
    }
  }

  // A metric for each signal, each named: two signals given one name in one folder are refused, as
  // every other count than one name each is.
  std::vector<std::string> metrics;
  for (const auto& prototype : catalogue.Prototypes)
    if (dynamic_cast<const CCommandMetricBase*>(prototype.get()) != nullptr ||
        dynamic_cast<const CCommandGenerateMetric*>(prototype.get()) != nullptr)
      metrics.push_back(prototype->ScriptName());
  for (const char* member : {"Metric_Mean", "Metric_Maximum", "Generate_Metric"})
    EXPECT_NE(std::find(metrics.begin(), metrics.end(), member), metrics.end()) << member;
  std::string script = kStrikes;
  for (const std::string& command : metrics)
    script += command + selection.substr(0, selection.find("/RESULT_NAMES=")) +
              "/EVENT_SEQUENCE=RHS+RHS\n/GENERATE_MEAN_AND_STDDEV=FALSE\n/METRIC_PROCESS=MEAN\n/RESULT_METRIC_NAME=A+a\n;\n";
  const std::string metricLog = RunScript("walk.c3d", script, 1);
  for (const std::string& command : metrics)
    EXPECT_NE(metricLog.find("Error! " + command + ": RESULT_METRIC_NAME gives the name a to the results of signals 1 and 2"),
              std::string::npos)
        << command << "\n" << metricLog;

  // What the user gets: every name a result, or nothing made.
  struct Run {
    std::string text;
    int status;
    std::set<std::string> made;
  };
  const std::string magnitude = "Signal_Magnitude" + selection;
  const std::string path = "Distance_Along_Path" + selection;
  const std::string mean = kStrikes + "Metric_Mean" + selection.substr(0, selection.find("/RESULT_NAMES=")) +
                           "/EVENT_SEQUENCE=RHS+RHS\n/GENERATE_MEAN_AND_STDDEV=FALSE\n/RESULT_METRIC_NAME=";
  const Run runs[] = {
      {magnitude + "A+B\n;\n", 0, {"A", "B"}},
      {magnitude + "A\n;\n", 0, {"A", "L_HEEL"}},
      {magnitude + "+B\n;\n", 0, {"R_HEEL", "B"}},
      {magnitude + "A++B\n;\n", 1, {}},
      {magnitude + "A+B+C\n;\n", 1, {}},
      {magnitude + "A+A\n;\n", 1, {}},
      {magnitude + "L_HEEL+\n;\n", 1, {}},  // the second signal's own name, taken by the first
      {path + "A+B\n;\n", 0, {"A", "B"}},
      {path + "A\n;\n", 1, {}},
      {path + "A\n/RESULT_FOLDERS=F1+F2\n;\n", 0, {"A"}},
      {path + "A+B+C\n;\n", 1, {}},
      {"Distance_Along_Path\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL+L_HEEL+L_MT_1\n/RESULT_NAMES=A+B\n;\n", 1, {}},
      {mean + "A+B\n;\n", 0, {"A", "B"}},
      {mean + "A+A\n;\n", 1, {}},
      {mean + "A+A\n/APPEND_TO_EXISTING_VALUES=TRUE\n;\n", 0, {"A"}},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.text);
    std::string log;
    std::set<std::string> made;
    for (const std::string& saved : SavedAfter(run.text, run.status, log))
      if (saved.rfind("ORIGINAL::", 0) != 0) made.insert(saved.substr(saved.find("::") + 2));
    for (const std::string& name : {"A", "B", "C", "R_HEEL", "L_HEEL"})
      EXPECT_EQ(made.count(name), run.made.count(name)) << name << "\n" << log;
  }
}

TEST_F(BatchResultNamesTest, ABareDigitizingWandLeavesTheModelsWandAsItWas) {
  const std::string model = "Create_Hybrid_Model\n/CALIBRATION_FILE=" + Standing() +
                            "\n;\nApply_Model_Template\n/MODEL_TEMPLATE=" + std::string(KESTROVA_SAMPLES) +
                            "/lower_body.mdh\n;\n";
  const std::string wand =
      "HYBRID_DIGITIZING_WAND\n/WAND_ORIENTATION_MARKER1=R_ASIS\n/WAND_ORIENTATION_MARKER2=L_ASIS\n/OFFSET_Z=-0.2\n;\n";
  const auto saved = [&](const std::string& file) {
    return "Save_Model_Template\n/MODEL_TEMPLATE=" + settings.folder.File(file) + "\n;\n";
  };
  // The wand statement of a saved template.
  const auto wandOf = [&](const std::string& file) {
    const std::string text = ReadAll(settings.folder.File(file));
    const size_t at = text.find("HYBRID_DIGITIZING_WAND\n");
    return at == std::string::npos ? std::string() : text.substr(at, text.find(";\n", at) - at);
  };
  // Nothing written, or only one orientation marker: refused, the wand kept.
  for (const std::string& bare : {std::string("HYBRID_DIGITIZING_WAND\n;\n"),
                                  std::string("HYBRID_DIGITIZING_WAND\n/OFFSET_Z=0.1\n;\n"),
                                  std::string("HYBRID_DIGITIZING_WAND\n/WAND_ORIENTATION_MARKER1=R_ASIS\n;\n")}) {
    SCOPED_TRACE(bare);
    const std::string log = RunScript("", model + wand + saved("before.mdh") + bare + saved("after.mdh"), 1);
    EXPECT_NE(log.find("Error! HYBRID_DIGITIZING_WAND: WAND_ORIENTATION_MARKER"), std::string::npos) << log;
    EXPECT_NE(log.find("not given; the model's digitizing wand is unchanged."), std::string::npos) << log;
    const std::string before = wandOf("before.mdh");
    ASSERT_NE(before.find("/WAND_ORIENTATION_MARKER1=R_ASIS\n/WAND_ORIENTATION_MARKER2=L_ASIS\n"), std::string::npos)
        << before;
    EXPECT_NE(before.find("\n/OFFSET_Z=-0.2\n"), std::string::npos) << before;
    EXPECT_EQ(wandOf("after.mdh"), before);
    EXPECT_EQ(ReadAll(settings.folder.File("after.mdh")).size(), ReadAll(settings.folder.File("before.mdh")).size());
  }
  // The statement a template writes for a model without a wand (both markers written empty) still
  // sets it: the shipped template itself holds one.
  const std::string log = RunScript(
      "", model + wand + "HYBRID_DIGITIZING_WAND\n/WAND_ORIENTATION_MARKER1=\n/WAND_ORIENTATION_MARKER2=\n;\n" +
              saved("cleared.mdh"),
      0);
  EXPECT_NE(wandOf("cleared.mdh").find("/WAND_ORIENTATION_MARKER1=\n/WAND_ORIENTATION_MARKER2=\n"), std::string::npos)
      << log;
}

}  // namespace
}  // namespace batch

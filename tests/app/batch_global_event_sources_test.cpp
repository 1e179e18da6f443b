// GLOBAL's signals and event labels hold no time of a trial. Every command of the program's catalogue
// that searches a signal for events (an event command with a signal list, and every command over
// the event-detection base, the metric twins among them), run in a batch run on the sample walk
// with a "GLOBAL::" signal, says so in an Error! line naming the signal and the trial, counts
// failed, and makes no event label or metric of the result's name, in the trial or in GLOBAL. Every
// command that takes a pattern around a trial's event refuses a GLOBAL pattern signal the same way.
// Every event command that makes the label it names, given a "GLOBAL::" name, fails likewise, its
// reason the first thing it says, the trial's events as they were. A command added later is in the
// tables: they are taken from the catalogue, its parameters given by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/batch_run.h"
#include "batch_fixture.h"
#include "commands/event_creation/event_detection.h"
#include "data/data_table.h"
#include "data/signal_types.h"
#include "pipeline/command_catalogue.h"

namespace batch {
namespace {

namespace fs = std::filesystem;

// The signal searched, made in GLOBAL and in the trial (and one component of it), an event the pattern
// commands take their pattern around, and a pattern file; %W stands for the trial.
const char* const kMakeSources =
    "Evaluate_Expression\n/EXPRESSION=TARGET::ORIGINAL::R_ASIS\n"
    "/RESULT_NAME=GLOBAL::G_D\n/RESULT_TYPE=DERIVED\n;\n"
    "Evaluate_Expression\n/EXPRESSION=TARGET::ORIGINAL::R_ASIS\n"
    "/RESULT_NAME=L_D\n/RESULT_TYPE=DERIVED\n;\n"
    "Evaluate_Expression\n/EXPRESSION=TARGET::ORIGINAL::R_ASIS::X\n"
    "/RESULT_NAME=S_D\n/RESULT_TYPE=DERIVED\n;\n"
    "Event_Explicit\n/EVENT_NAME=P\n/FRAME=100\n;\n"
    "Event_Save_TPR_Signal\n/FILE_NAME=pattern.tpr\n/PATTERN_FILE=%W\n/PATTERN_TYPE=DERIVED\n"
    "/PATTERN_FOLDER=PROCESSED\n/PATTERN_SIGNAL=L_D\n/PATTERN_EVENT_NAME=P\n;\n";

// The value each parameter a command of the tables may need is given, by parameter name; %F
// stands for the folder of the trial.
const std::map<std::string, std::string> kValues = {
    {"EVENT_NAME", "GX"},
    {"SELECT_X", "TRUE"},
    {"THRESHOLD", "0"},
    {"THRESHOLD_ABSOLUTE_VEL", "100000"},
    {"PATTERN_TYPE", "DERIVED"},
    {"PATTERN_FOLDER", "PROCESSED"},
    {"PATTERN_SIGNAL", "L_D"},
    {"PATTERN_EVENT_NAME", "P"},
    {"FILE_NAME", "%F/pattern.tpr"},
    {"FRAME", "100"},
    {"FRAME_OFFSET", "1"},
    {"EVENT_SEQUENCE", "BOF+EOF"},
};

bool HasParameter(const CCommandBase& command, const std::string& name) {
  for (const CCommandParameter& p : command.Parameters)
    for (const std::string& n : p.Names)
      if (n == name) return true;
  return false;
}

// The commands that search a signal for events.
bool SearchesForEvents(const CCommandBase& command) {
  if (!HasParameter(command, "SIGNAL_NAMES")) return false;
  return command.GetCategory() == "Event Creation" ||
         dynamic_cast<const CCommandEventBase*>(&command) != nullptr;
}

// The commands that make the label a parameter names (NEW_EVENT_NAME where they copy from
// EVENT_NAME; RESULT_NAME where RESULT_TYPE makes an event label of an expression). Movement_Stop
// makes only a label of its own naming.
bool MakesANamedLabel(const CCommandBase& command) {
  if (command.ScriptName() == "Movement_Stop") return false;
  if (HasParameter(command, "NEW_EVENT_NAME")) return true;
  if (HasParameter(command, "EXPRESSION") && HasParameter(command, "RESULT_TYPE")) return true;
  return command.GetCategory() == "Event Creation" &&
         (HasParameter(command, "EVENT_NAME") || HasParameter(command, "RESULT_EVENT_NAME"));
}

// The first line of the log that says something is wrong (an Error! or a Warning!), or empty.
std::string FirstCaveatLineOf(const std::string& out) {
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (line.find("Error!") != std::string::npos || line.find("Warning!") != std::string::npos) return line;
  return {};
}

// The walk, copied, opened in a batch session with the sources made.
class BatchGlobalEventSourcesTest : public BatchTest {
 protected:
  void SetUp() override {
    BatchTest::SetUp();
    if (IsSkipped()) return;
    folder = fs::path(settings.folder.path()) / "walk";
    fs::create_directories(folder);
    walk = folder / "w.c3d";
    script = folder / "case.kss";
    fs::copy_file(Walking(), walk, fs::copy_options::overwrite_existing);
    ASSERT_TRUE(run.OpenFiles({walk.string()})) << out;
    std::ofstream(script, std::ios::binary) << Replaced(kMakeSources, "%W", walk.string());
    ASSERT_EQ(run.RunScript(script.string()), kw::app::kBatchSucceeded) << out;
    ASSERT_TRUE(fs::exists(folder / "pattern.tpr")) << out;
    ASSERT_NE(g_pCommandCatalogue, nullptr);
    ASSERT_NE(g_pDataTable, nullptr);
  }
  // The command's text with the values of the parameters it has, and the ones given.
  static std::string TextOf(const CCommandBase& command, std::map<std::string, std::string> given) {
    for (const auto& [parameter, value] : kValues) given.emplace(parameter, value);
    std::string text = command.ScriptName() + "\n";
    for (const auto& [parameter, value] : given)
      if (HasParameter(command, parameter)) text += "/" + parameter + "=" + value + "\n";
    return text;
  }
  // Runs the text; the run's exit status, its log in out.
  int Run(const std::string& text) {
    std::ofstream(script, std::ios::binary | std::ios::trunc)
        << Replaced(text, "%F", folder.string()) << ";\n";
    out.clear();
    return run.RunScript(script.string());
  }

  std::string out;
  kw::app::BatchSession run{[this](const std::string& line) { out += line + "\n"; }};
  fs::path folder, walk, script;
};

TEST_F(BatchGlobalEventSourcesTest, NoEventIsSearchedInAGlobalSignalAndTheRunSaysWhy) {
  int commands = 0;
  for (const auto& prototype : g_pCommandCatalogue->Prototypes) {
    if (!SearchesForEvents(*prototype)) continue;
    ++commands;
    const std::string name = prototype->ScriptName();
    const std::string text =
        TextOf(*prototype, {{"SIGNAL_TYPES", "DERIVED"}, {"SIGNAL_FOLDER", "PROCESSED"}});
    // The prefix alone, and in another case before the trial's own signal.
    for (const char* names : {"GLOBAL::G_D", "global:: G_D+L_D"}) {
      SCOPED_TRACE(name + " " + names);
      EXPECT_EQ(Run(text + "/SIGNAL_NAMES=" + names + "\n"), kw::app::kBatchLoggedErrors) << out;
      EXPECT_NE(
          FirstErrorLineOf(out).find("G_D is a signal of GLOBAL, which has no time of " + walk.string() +
                                     " to place events by; nothing was searched in " + walk.string() + "."),
          std::string::npos)
          << out;
      EXPECT_NE(out.find("Running Command or Plugin failed"), std::string::npos) << out;
      const bool alone = std::string(names) == "GLOBAL::G_D";
      for (const std::string& file : {std::string("GLOBAL"), walk.string()}) {
        for (const auto& [type, processed] :
             {std::pair{SignalTypes::EVENT_LABEL, false}, {SignalTypes::METRIC, true}}) {
          CRow* made = g_pDataTable->FindSignal(file, "GX", type, processed, "");
          if (alone || file == "GLOBAL") EXPECT_EQ(made, nullptr) << file << " " << SignalTypeName(type);
          // What the trial's own signal made goes, for the next command.
          if (made != nullptr) made->DeleteFromTable(*g_pDataTable);
        }
      }
    }
  }
  EXPECT_GE(commands, 15);
}

TEST_F(BatchGlobalEventSourcesTest, NoTrialsEventIsMadeInAGlobalLabel) {
  int commands = 0;
  for (const auto& prototype : g_pCommandCatalogue->Prototypes) {
    if (!MakesANamedLabel(*prototype)) continue;
    ++commands;
    const std::string name = prototype->ScriptName();
    const bool copies = HasParameter(*prototype, "NEW_EVENT_NAME");
    const bool expression = HasParameter(*prototype, "RESULT_TYPE");
    // A name no label has, and one of the trial's own labels in another case of the prefix.
    for (const char* made : {"GLOBAL::GX", "global:: P"}) {
      SCOPED_TRACE(name + " " + made);
      std::map<std::string, std::string> given = {
          {"SIGNAL_TYPES", "DERIVED"}, {"SIGNAL_FOLDER", "PROCESSED"}, {"SIGNAL_NAMES", "S_D"}};
      given[copies ? "NEW_EVENT_NAME" : expression ? "RESULT_NAME" : "EVENT_NAME"] = made;
      if (copies) given["EVENT_NAME"] = "P";
      // An event at 1 s, within the trial.
      if (expression) given.insert({{"EXPRESSION", "1"}, {"RESULT_TYPE", "EVENT_LABEL"}});
      EXPECT_EQ(Run(TextOf(*prototype, given)), kw::app::kBatchLoggedErrors) << out;
      // The reason is the first thing the command says is wrong: no line of the work it did not do
      // comes before it.
      EXPECT_NE(FirstCaveatLineOf(out).find("Error! " + name + ": " + walk.string() +
                                            " is left with its events as they were: " + made +
                                            " names an event label of GLOBAL, which an event label of a "
                                            "file cannot take."),
                std::string::npos)
          << out;
      const CRow* own = g_pDataTable->FindSignal(walk.string(), "P", SignalTypes::EVENT_LABEL, false, "");
      ASSERT_NE(own, nullptr);
      EXPECT_EQ(own->samples, std::vector<float>{99.0f / own->GetFilePointRate()});
      EXPECT_TRUE(FileRows(g_pDataTable, "GLOBAL", SignalTypes::EVENT_LABEL).empty());
    }
  }
  EXPECT_GE(commands, 11);
}

// A label GLOBAL holds (as a workspace of an earlier version may) has no time of the trial: a trial's
// frame, time or range does not move or delete its events, and the command says so first. A whole
// label of that name is GLOBAL's to delete, the trial's labels kept.
TEST_F(BatchGlobalEventSourcesTest, NoGlobalLabelIsEditedByATrialsTime) {
  const auto label = [this](const std::string& file, const char* name) {
    const CRow* row = g_pDataTable->FindSignal(file, name, SignalTypes::EVENT_LABEL, false, "");
    return row != nullptr ? row->samples : std::vector<float>{-1.0f};
  };
  const std::vector<float> times = label(walk.string(), "P");
  ASSERT_EQ(times.size(), 1u);
  auto stray = std::make_unique<CRow>("GLOBAL", "GP", "", SignalTypes::EVENT_LABEL, 0);
  stray->componentsStored = stray->componentsUsed = 1;
  stray->samples = times;
  ASSERT_TRUE(g_pDataTable->AddSignal(stray.get()));
  stray.release();
  const std::string time = std::to_string(times[0]);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Event_Modify\n/EVENT_NAME=GLOBAL::GP\n/OLD_FRAME=100\n/NEW_FRAME=120\n", "GLOBAL::GP"},
      {"Event_Modify\n/EVENT_NAME=global:: GP\n/OLD_TIME=" + time + "\n/NEW_TIME=1\n", "global:: GP"},
      {"Event_Delete\n/EVENT_NAME=P+GLOBAL::GP\n/TIME=" + time + "\n", "GLOBAL::GP"},
      {"Event_Delete\n/EVENT_NAME=GLOBAL::GP+P\n/EVENT_SEQUENCE=BOF+EOF\n", "GLOBAL::GP"},
  };
  for (const auto& [text, name] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Run(text), kw::app::kBatchLoggedErrors) << out;
    EXPECT_NE(FirstCaveatLineOf(out).find(walk.string() + " is left with its events as they were: " + name +
                                          " names an event label of GLOBAL, which an event label of a file cannot take."),
              std::string::npos)
        << out;
    EXPECT_EQ(label("GLOBAL", "GP"), times);
    EXPECT_EQ(label(walk.string(), "P"), times);
  }
  EXPECT_EQ(Run("Event_Delete\n/EVENT_NAME=GLOBAL::GP\n"), kw::app::kBatchSucceeded) << out;
  EXPECT_TRUE(FileRows(g_pDataTable, "GLOBAL", SignalTypes::EVENT_LABEL).empty());
  EXPECT_EQ(label(walk.string(), "P"), times);
}

// A signal text whose trial's event column is named GLOBAL::... would put the trial's events, at
// its times, into GLOBAL's label: such a column is left out, said, and the others are read in.
TEST_F(BatchGlobalEventSourcesTest, NoTrialsEventIsReadIntoAGlobalLabel) {
  const std::string trial = walk.string();
  const std::string text = "\t" + trial + "\t" + trial + "\t" + trial + "\n" +
                           "\tGLOBAL::GX\tQ\tglobal:: GY\n\tEVENT_LABEL\tEVENT_LABEL\tEVENT_LABEL\n"
                           "\tORIGINAL\tORIGINAL\tORIGINAL\nFRAME\t0\t0\t0\n1\t0.5\t0.5\t0.5\n2\t0.7\t0.7\t0.7\n";
  std::ofstream(folder / "events.txt", std::ios::binary) << text;
  EXPECT_EQ(Run("Import_Data_From_Ascii_File\n/FILE_NAME=%F/events.txt\n"), kw::app::kBatchSucceeded) << out;
  for (const auto& [column, name] : {std::pair{2, "GLOBAL::GX"}, {4, "global:: GY"}})
    EXPECT_TRUE(LineHolding(out, {"Warning!", "column " + std::to_string(column) + " (" + trial,
                                  std::string(name) + " names an event label of GLOBAL, which an event label of a "
                                                      "file cannot take; its values are left out."}))
        << out;
  EXPECT_TRUE(FileRows(g_pDataTable, "GLOBAL", SignalTypes::EVENT_LABEL).empty());
  const CRow* read = g_pDataTable->FindSignal(trial, "Q", SignalTypes::EVENT_LABEL, false, "");
  ASSERT_NE(read, nullptr) << out;
  EXPECT_EQ(read->samples.size(), 2u);
}

// A C3D file of another program whose events are labelled GLOBAL::... (here written under a name
// of the same length, then relabelled in its bytes): opened, those events are left out, said, not
// put into GLOBAL's label at the trial's times; the trial's other events are read.
TEST_F(BatchGlobalEventSourcesTest, NoEventOfAC3DFileIsReadIntoAGlobalLabel) {
  const fs::path written = folder / "labelled.c3d";
  EXPECT_EQ(Run("Event_Explicit\n/EVENT_NAME=GXOBAL::Q\n/FRAME=120\n;\nEvent_Explicit\n/EVENT_NAME=gxobal::R\n"
                "/FRAME=140\n;\nExport_C3DFile\n/OLD_FILE_NAME=*w.c3d\n/NEW_FILE_NAME=" +
                written.string() + "\n"),
            kw::app::kBatchSucceeded)
      << out;
  std::string bytes;
  {
    std::ifstream in(written, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  for (const auto& [from, to] : {std::pair{"GXOBAL::Q", "GLOBAL::Q"}, {"gxobal::R", "global::R"}}) {
    const size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    bytes.replace(at, 9, to);
  }
  const fs::path relabelled = folder / "relabelled.c3d";
  std::ofstream(relabelled, std::ios::binary) << bytes;
  out.clear();
  ASSERT_TRUE(run.OpenFiles({relabelled.string()})) << out;
  for (const char* name : {"GLOBAL::Q", "global::R"})
    EXPECT_TRUE(LineHolding(out, {"Warning!", relabelled.string(), std::string(name) +
                                  " names an event label of GLOBAL, which an event label of a file cannot take"}))
        << out;
  EXPECT_TRUE(FileRows(g_pDataTable, "GLOBAL", SignalTypes::EVENT_LABEL).empty());
  EXPECT_NE(g_pDataTable->FindSignal(relabelled.string(), "P", SignalTypes::EVENT_LABEL, false, ""), nullptr);
}

// A pattern taken around the trial's event P from a GLOBAL signal would take the frame of P in a
// signal that has no time of the trial: the pattern commands refuse it, whether the pattern is
// looked up in each trial or in the one named, and save or place nothing.
TEST_F(BatchGlobalEventSourcesTest, NoPatternIsTakenFromAGlobalSignal) {
  int commands = 0;
  for (const auto& prototype : g_pCommandCatalogue->Prototypes) {
    if (!HasParameter(*prototype, "PATTERN_SIGNAL")) continue;
    ++commands;
    const std::string name = prototype->ScriptName();
    for (const char* pattern : {"GLOBAL::G_D", "global::G_D"}) {
      for (const std::string& file : {std::string(), walk.string()}) {
        SCOPED_TRACE(name + " " + pattern + " in " + (file.empty() ? "each trial" : file));
        std::map<std::string, std::string> given = {{"SIGNAL_TYPES", "DERIVED"},
                                                    {"SIGNAL_FOLDER", "PROCESSED"},
                                                    {"SIGNAL_NAMES", "L_D"},
                                                    {"PATTERN_SIGNAL", pattern},
                                                    {"FILE_NAME", "%F/global.tpr"}};
        // The pattern file is a parameter of the saving command always.
        if (!file.empty() || HasParameter(*prototype, "FILE_NAME")) given["PATTERN_FILE"] = walk.string();
        EXPECT_EQ(Run(TextOf(*prototype, given)), kw::app::kBatchLoggedErrors) << out;
        EXPECT_NE(FirstCaveatLineOf(out).find(std::string(pattern) + " is a signal of GLOBAL, which has no time of " +
                                              walk.string() + " to place events by; no pattern was taken from it for " +
                                              walk.string() + "."),
                  std::string::npos)
            << out;
        EXPECT_FALSE(fs::exists(folder / "global.tpr"));
        for (const std::string& in : {std::string("GLOBAL"), walk.string()})
          EXPECT_EQ(g_pDataTable->FindSignal(in, "GX", SignalTypes::EVENT_LABEL, false, ""), nullptr) << in;
      }
    }
  }
  EXPECT_GE(commands, 2);
}

}  // namespace
}  // namespace batch

// Every command of the program's catalogue that searches a signal for events (an event command
// with a signal list, and every command over the event-detection base, the metric twins among
// them), run in a batch run on the sample walk with a "GLOBAL::" signal: GLOBAL's signal has no
// time of the trial to place an event by, so the run says so in an Error! line naming the signal
// and the trial, the command counts failed, and no event label or metric of the result's name is
// made, in the trial or in GLOBAL. A command added later is in the table: it is taken from the
// catalogue, its parameters given by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "app/batch_run.h"
#include "batch_fixture.h"
#include "commands/event_creation/event_detection.h"
#include "data/data_table.h"
#include "data/signal_types.h"
#include "pipeline/command_catalogue.h"

namespace batch {
namespace {

namespace fs = std::filesystem;

// The signal searched, made in GLOBAL and in the trial, an event the pattern commands take their
// pattern around, and a pattern file; %W stands for the trial.
const char* const kMakeSources =
    "Evaluate_Expression\n/EXPRESSION=TARGET::ORIGINAL::R_ASIS\n/RESULT_NAME=GLOBAL::G_D\n/RESULT_TYPE=DERIVED\n;\n"
    "Evaluate_Expression\n/EXPRESSION=TARGET::ORIGINAL::R_ASIS\n/RESULT_NAME=L_D\n/RESULT_TYPE=DERIVED\n;\n"
    "Event_Explicit\n/EVENT_NAME=P\n/FRAME=100\n;\n"
    "Event_Save_TPR_Signal\n/FILE_NAME=pattern.tpr\n/PATTERN_FILE=%W\n/PATTERN_TYPE=DERIVED\n/PATTERN_FOLDER=PROCESSED\n"
    "/PATTERN_SIGNAL=L_D\n/PATTERN_EVENT_NAME=P\n;\n";

// The value each parameter a searching command may need is given, by parameter name; %F stands
// for the folder of the trial.
const std::map<std::string, std::string> kValues = {
    {"EVENT_NAME", "GX"},          {"SELECT_X", "TRUE"},           {"THRESHOLD", "0"},
    {"THRESHOLD_ABSOLUTE_VEL", "10"}, {"PATTERN_TYPE", "DERIVED"}, {"PATTERN_FOLDER", "PROCESSED"},
    {"PATTERN_SIGNAL", "L_D"},     {"PATTERN_EVENT_NAME", "P"},    {"FILE_NAME", "%F/pattern.tpr"},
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
  return command.GetCategory() == "Event Creation" || dynamic_cast<const CCommandEventBase*>(&command) != nullptr;
}

std::string FirstErrorLineOf(const std::string& out) {
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (line.find("Error!") != std::string::npos) return line;
  return {};
}

class BatchGlobalEventSourcesTest : public BatchTest {};

TEST_F(BatchGlobalEventSourcesTest, NoEventIsSearchedInAGlobalSignalAndTheRunSaysWhy) {
  const fs::path folder = fs::path(settings.folder.path()) / "walk";
  fs::create_directories(folder);
  const fs::path walk = folder / "w.c3d";
  fs::copy_file(Walking(), walk, fs::copy_options::overwrite_existing);
  std::string out;
  kw::app::BatchSession run([&out](const std::string& line) { out += line + "\n"; });
  ASSERT_TRUE(run.OpenFiles({walk.string()})) << out;
  const fs::path script = folder / "case.kss";
  std::ofstream(script, std::ios::binary) << Replaced(kMakeSources, "%W", walk.string());
  ASSERT_EQ(run.RunScript(script.string()), kw::app::kBatchSucceeded) << out;
  ASSERT_TRUE(fs::exists(folder / "pattern.tpr")) << out;
  ASSERT_NE(g_pCommandCatalogue, nullptr);
  ASSERT_NE(g_pDataTable, nullptr);

  int commands = 0;
  for (const auto& prototype : g_pCommandCatalogue->Prototypes) {
    if (!SearchesForEvents(*prototype)) continue;
    ++commands;
    const std::string name = prototype->ScriptName();
    std::string text = name + "\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_FOLDER=PROCESSED\n";
    for (const auto& [parameter, value] : kValues)
      if (HasParameter(*prototype, parameter)) text += "/" + parameter + "=" + value + "\n";
    // The prefix alone, and in another case before the trial's own signal.
    for (const char* names : {"GLOBAL::G_D", "global:: G_D+L_D"}) {
      SCOPED_TRACE(name + " " + names);
      std::ofstream(script, std::ios::binary | std::ios::trunc)
          << Replaced(text, "%F", folder.string()) << "/SIGNAL_NAMES=" << names << "\n;\n";
      out.clear();
      EXPECT_EQ(run.RunScript(script.string()), kw::app::kBatchLoggedErrors) << out;
      EXPECT_NE(FirstErrorLineOf(out).find("G_D is a signal of GLOBAL, which has no time of " + walk.string() +
                                           " to place events by; nothing was searched in " + walk.string() + "."),
                std::string::npos)
          << out;
      EXPECT_NE(out.find("Running Command or Plugin failed"), std::string::npos) << out;
      const bool alone = std::string(names) == "GLOBAL::G_D";
      for (const std::string& file : {std::string("GLOBAL"), walk.string()}) {
        for (const auto& [type, processed] : {std::pair{SignalTypes::EVENT_LABEL, false}, {SignalTypes::METRIC, true}}) {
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

}  // namespace
}  // namespace batch

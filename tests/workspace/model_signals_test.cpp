/*
 * Checks how recalculation commands are looked up for a signal, how the pipeline is rebuilt from
 * table rows, and how component and normalization words are read. FakeRecalc takes the place of
 * the current pipeline for its lifetime, so the functions under test change its command vector
 * while the tests inspect that same vector directly. The rebuild test also creates the global data
 * table and removes it at its end.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/processing_log.h"
#include "data/data_table.h"
#include "data/row.h"
#include "workspace/model_signals.h"
#include "workspace/object_list.h"

namespace {

using namespace SignalTypes;

struct FakeCommand : IRecalcCommand {
  FakeCommand(std::string n, std::string r) : name(std::move(n)), result(std::move(r)) {}
  std::string GetName() const override { return name; }
  std::string GetResultName() const override { return result; }
  void SetFromDefinition(const LinkModelSignalDefinition& d, const std::string& signalName) override {
    definition = d;
    result = signalName;
    ++updates;
  }
  std::string name, result;
  LinkModelSignalDefinition definition;
  int updates = 0;
};

// Construction installs the fake and keeps the pipeline it displaced; destruction puts that one
// back. Fakes that overlap must therefore end in reverse order, as scoped locals do.
struct FakeRecalc : IRecalcPipeline {
  FakeRecalc() { previous = kw::workspace::SetRecalcPipeline(this); }
  ~FakeRecalc() override { kw::workspace::SetRecalcPipeline(previous); }
  int32_t GetCommandCount() const override { return static_cast<int32_t>(commands.size()); }
  IRecalcCommand* GetCommandAt(int32_t i) override { return commands[static_cast<size_t>(i)].get(); }
  void DeleteCommandAt(int32_t i) override { commands.erase(commands.begin() + i); }
  void AppendModelCommand(const LinkModelSignalDefinition& d, const std::string& name) override {
    // The command starts with an empty result; SetFromDefinition fills it in and counts one
    // update, so a freshly appended command already shows updates == 1.
    commands.push_back(std::make_unique<FakeCommand>(kComputeModelBasedData, ""));
    commands.back()->SetFromDefinition(d, name);
  }
  void Add(const std::string& name, const std::string& result) {
    commands.push_back(std::make_unique<FakeCommand>(name, result));
  }
  std::vector<std::unique_ptr<FakeCommand>> commands;
  IRecalcPipeline* previous = nullptr;
};

TEST(RecalcLookup, KeepsTheFirstCommandAndDropsDuplicates) {
  FakeRecalc recalc;
  recalc.Add("Compute_Model_Based_Data", "LKNEE");
  recalc.Add("Lowpass_Filter", "LKNEE");
  // This differs from the first entry in letter case alone, yet counts as its duplicate.
  // Lowpass_Filter gives the same result under another command name, so it stays: three entries
  // become two.
  recalc.Add("compute_model_based_data", "lknee");
  CProcessingLog log;
  LinkModelSignalDefinition definition;
  definition.value0 = 5;
  FindRecalcCommandForSignal(log, definition, "LKNEE");
  ASSERT_EQ(recalc.commands.size(), 2u);
  EXPECT_EQ(recalc.commands[0]->updates, 1);
  EXPECT_EQ(recalc.commands[0]->definition.value0, 5);
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0].text, "Error! LKNEE has a duplicate resulting value in recalc pipline, removing duplicate entry!");
  EXPECT_EQ(log.entries[0].severity, 11);

  // No command yields RHIP, so one is appended behind the two that were kept.
  FindRecalcCommandForSignal(log, definition, "RHIP");
  ASSERT_EQ(recalc.commands.size(), 3u);
  EXPECT_EQ(recalc.commands[2]->result, "RHIP");
}

TEST(RecalcLookup, RebuildCoversOnlyUnprocessedRowsFromTheModelCommand) {
  FakeRecalc recalc;
  g_pDataTable = new CDataTable;
  auto add = [](const std::string& name, bool processed, std::vector<std::string> steps) {
    auto* row = new CRow("a.c3d", name, "", LINK_MODEL_BASED, processed ? 1 : 0);
    for (const std::string& step : steps) {
      CProcessingStep s;
      s.name = step;
      row->history.push_back(s);
    }
    EXPECT_TRUE(g_pDataTable->AddSignal(row));
    return row;
  };
  // A, with no history, and B, whose last step is the model command, get commands. C is processed,
  // and D and E end in a filter step, so they get none.
  CRow* plain = add("A", false, {});
  add("B", false, {"Compute_Model_Based_Data"});
  add("C", true, {});
  add("D", false, {"Lowpass_Filter"});
  add("E", false, {"Compute_Model_Based_Data", "Lowpass_Filter"});
  EXPECT_TRUE(IsModelSignalWithoutRecalcCommand(plain));
  RebuildRecalcPipelineFromSignals(nullptr);
  std::vector<std::string> results;
  for (const auto& command : recalc.commands) results.push_back(command->result);
  EXPECT_EQ(results, (std::vector<std::string>{"B", "A"}));  // each slot walked from its last row
  EXPECT_FALSE(IsModelSignalWithoutRecalcCommand(plain));
  EXPECT_FALSE(IsModelSignalWithoutRecalcCommand(nullptr));
  // The table is a global that outlives the test body; clearing the pointer keeps later code from
  // reaching the deleted table.
  delete g_pDataTable;
  g_pDataTable = nullptr;
}

TEST(ModelSignalWords, ComponentLabelsIndicesAndNormalization) {
  EXPECT_EQ(ComponentName(3, FORCE), "R");
  EXPECT_EQ(ComponentName(3, ANALOG), "3");
  EXPECT_EQ(ComponentName(4, TARGET), "");
  EXPECT_EQ(ComponentName(-1, ANALOG), "");
  EXPECT_EQ(ComponentIndexFromLetter(" 12 "), 12);
  EXPECT_EQ(ComponentIndexFromLetter("z"), 2);
  EXPECT_EQ(ComponentIndexFromLetter("Q"), -1);
  EXPECT_EQ(ComponentIndexFromLetter(""), -1);
  EXPECT_EQ(NormalizationMethodFromName("normalize_to_standing_posture"), 3);
  EXPECT_EQ(NormalizationMethodFromName("NORMALIZE_TO_GLOBAL_METRIC"), 2);
  EXPECT_EQ(NormalizationMethodFromName("other"), 0);
}

}  // namespace

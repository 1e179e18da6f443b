// The tree's own commands over two files: deleting data (and a model-based signal's recalc
// commands), metrics run only after OK, the sum, the normal-database export, target draw sizes.
#include "datatree/tree_commands.h"

#include <filesystem>
#include <fstream>

#include "commands/data_management/data_management_fixture.h"
#include "commands/metric/metric_dialogs.h"
#include "core/safe_write.h"
#include "pipeline/pipeline.h"
#include "pipeline/scripted_interaction.h"
#include "platform/scripted_user_interface.h"
#include "workspace/document/document_globals.h"

namespace {

using Strings = std::vector<std::string>;
using namespace kw::datatree;
namespace fs = std::filesystem;

class FakeModelSignalCommand : public CCommandBase {
 public:
  explicit FakeModelSignalCommand(const std::string& result) {
    SetNames({"Compute_Model_Based_Data"});
    AddParameter("RESULT_NAME", PARAM_TEXT, result, false);
  }
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  std::unique_ptr<CCommandBase> CreateInstance() const override { return nullptr; }
  bool Execute(CProcessingLog&, bool) override { return true; }
};

class TreeCommandsTest : public DataManagementTest {
 protected:
  TreeCommandsTest() {
    for (const char* file : {kA, kB}) {
      AddRow(file, "LKNE", SignalTypes::TARGET, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}});
      AddSeries(file, "ANGLE", SignalTypes::LINK_MODEL_BASED, {1, 2});
    }
    AddSeries(kA, "D", SignalTypes::DERIVED, {1, 2, 3}, 0, true);
    tree.Refresh();
  }
  int32_t Node(const Strings& path) const {
    for (size_t i = 0; i < tree.model.Nodes().size(); ++i)
      if (tree.model.PathTexts(static_cast<int32_t>(i)) == path) return static_cast<int32_t>(i);
    return -1;
  }

  kw::platform::ScriptedUserInterface boxes;
  DataTree tree;
};

TEST_F(TreeCommandsTest, DeleteDataAsksAndMayRemoveTheRecalcCommands) {
  CPipeline recalc;
  for (const char* name : {"angle", "OTHER", "ANGLE"}) recalc.Commands.push_back(std::make_unique<FakeModelSignalCommand>(name));
  CPipeline* saved = std::exchange(g_pRecalcPipeline, &recalc);
  boxes.boxAnswers = {kw::platform::IDNO};
  EXPECT_FALSE(RunTreeMenuCommand(tree, Node({"ANGLE", "ORIGINAL", "LINK_MODEL_BASED"}), kDeleteData));
  EXPECT_NE(Find(kA, "ANGLE", SignalTypes::LINK_MODEL_BASED, false), nullptr);
  // Yes, then No: the signals go from both files, the recalc commands stay.
  boxes.boxAnswers = {kw::platform::IDYES, kw::platform::IDNO};
  EXPECT_TRUE(RunTreeMenuCommand(tree, Node({"ANGLE", "ORIGINAL", "LINK_MODEL_BASED"}), kDeleteData));
  EXPECT_EQ(Find(kA, "ANGLE", SignalTypes::LINK_MODEL_BASED, false), nullptr);
  EXPECT_EQ(Find(kB, "ANGLE", SignalTypes::LINK_MODEL_BASED, false), nullptr);
  EXPECT_EQ(boxes.boxes[1].text, "Are you sure you want to remove data ANGLE from ALL_FILES?");
  EXPECT_EQ(recalc.Commands.size(), 3u);
  EXPECT_EQ(Node({"ANGLE", "ORIGINAL", "LINK_MODEL_BASED"}), -1);
  // Yes to both: both commands of that result name go (any case).
  AddSeries(kA, "ANGLE", SignalTypes::LINK_MODEL_BASED, {1, 2});
  tree.Refresh();
  boxes.boxAnswers = {kw::platform::IDYES, kw::platform::IDYES};
  EXPECT_TRUE(RunTreeMenuCommand(tree, Node({"ANGLE", "ORIGINAL", "LINK_MODEL_BASED"}), kDeleteData));
  ASSERT_EQ(recalc.Commands.size(), 1u);
  EXPECT_EQ(recalc.Commands[0]->GetValue("RESULT_NAME"), "OTHER");
  g_pRecalcPipeline = saved;
}

TEST_F(TreeCommandsTest, MetricsRunOnlyAfterOkAndTheSumNeedsTheSignal) {
  kw::pipeline::ScriptedCommandDialog<kw::metrics::MetricSimpleDialogValues> metric;
  const int32_t knee = Node({"LKNE", "ORIGINAL", "TARGET"});
  metric.Cancel();
  EXPECT_FALSE(RunTreeMenuCommand(tree, knee, kGenerateMean));
  ASSERT_EQ(metric.shown.size(), 1u);
  EXPECT_EQ(metric.shown[0].scriptName, "Metric_Mean");
  EXPECT_FALSE(metric.shown[0].meanAndStdDev);
  EXPECT_TRUE(FileRows(g_pDataTable, kA, SignalTypes::METRIC).empty());
  metric.Accept([](kw::metrics::MetricSimpleDialogValues& v) { v.metricName = "KNEE_MEAN"; });
  EXPECT_TRUE(RunTreeMenuCommand(tree, knee, kGenerateMean));
  EXPECT_EQ(metric.shown.size(), 2u);
  // One metric per file of the selection, of the node's signal.
  for (const char* file : {kA, kB}) EXPECT_EQ(Values(file, "KNEE_MEAN", SignalTypes::METRIC), (std::vector<float>{3})) << file;
  EXPECT_TRUE(interaction.results.empty());  // no error line, no results window
  // A run that logs an error opens the results window.
  metric.Accept([](kw::metrics::MetricSimpleDialogValues& v) { v.metricName.clear(); v.applyAsSuffix = true; });
  RunTreeMenuCommand(tree, knee, kGenerateMean);
  EXPECT_EQ(interaction.results.size(), 1u);

  // The sum: a file without the signal gets no metric; the same name replaces the values.
  kw::pipeline::ScriptedCommandDialog<MetricNameValues> name;
  name.Accept([](MetricNameValues& v) { v.metricName = "DSUM"; });
  name.Accept([](MetricNameValues& v) { v.metricName = "DSUM"; });
  const int32_t derived = Node({"D", "PROCESSED", "DERIVED"});
  ASSERT_TRUE(RunTreeMenuCommand(tree, derived, kSum));
  EXPECT_EQ(name.shown[0].dataItemName, "D");
  EXPECT_EQ(Values(kA, "DSUM", SignalTypes::METRIC), (std::vector<float>{6}));
  EXPECT_EQ(Find(kB, "DSUM", SignalTypes::METRIC), nullptr);
  ASSERT_TRUE(RunTreeMenuCommand(tree, Node({"D", "PROCESSED", "DERIVED"}), kSum));
  EXPECT_EQ(Values(kA, "DSUM", SignalTypes::METRIC), (std::vector<float>{6}));
  name.Cancel();
  EXPECT_FALSE(RunTreeMenuCommand(tree, Node({"D", "PROCESSED", "DERIVED"}), kSum));
}

// A sum a float cannot hold is stored as missing, not as an infinity, and the tree says so in its
// message; a sum that fits says nothing.
TEST_F(TreeCommandsTest, ASumBeyondAFloatIsMissingAndSaid) {
  AddSeries(kA, "BIG", SignalTypes::DERIVED, {3e38f, 3e38f, 1}, 0, true);
  AddSeries(kB, "BIG", SignalTypes::DERIVED, {3e38f, -3e38f, 1}, 0, true);
  tree.Refresh();
  kw::pipeline::ScriptedCommandDialog<MetricNameValues> name;
  name.Accept([](MetricNameValues& v) { v.metricName = "BIGSUM"; });
  ASSERT_TRUE(RunTreeMenuCommand(tree, Node({"BIG", "PROCESSED", "DERIVED"}), kSum));
  EXPECT_EQ(Values(kA, "BIGSUM", SignalTypes::METRIC), (std::vector<float>{kNo}));
  EXPECT_EQ(Values(kB, "BIGSUM", SignalTypes::METRIC), (std::vector<float>{1}));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text,
            "Warning! 1 values of METRIC::PROCESSED::BIGSUM lie beyond a float's range and are missing.");
}

TEST_F(TreeCommandsTest, NormalDatabaseExportAndDrawSizes) {
  AddSeries("GLOBAL", "NORM", SignalTypes::P2D, {1, 2}, 0, true, "Mine");
  AddSeries(kA, "NORM", SignalTypes::P2D, {1, 2}, 0, true, "Mine");
  tree.Refresh();
  const int32_t folder = Node({"Mine", "P2D"});
  ASSERT_GE(folder, 0);
  // Cancelled: nothing is written.
  EXPECT_FALSE(RunTreeMenuCommand(tree, folder, kExportNormalDatabase));
  const fs::path path = fs::temp_directory_path() / "kestrova_tree_export.knd";
  fs::remove(path);
  interaction.saveAnswers = {path.string()};
  ASSERT_TRUE(RunTreeMenuCommand(tree, folder, kExportNormalDatabase));
  EXPECT_GT(fs::file_size(path), 8u);
  // A failed write says so and leaves the old file.
  const auto size = fs::file_size(path);
  kw::core::InjectSafeWriteFault(kw::core::SafeWriteStage::rename);
  interaction.saveAnswers = {path.string()};
  EXPECT_FALSE(RunTreeMenuCommand(tree, folder, kExportNormalDatabase));
  kw::core::InjectSafeWriteFault(kw::core::SafeWriteStage::none);
  EXPECT_EQ(fs::file_size(path), size);
  EXPECT_NE(boxes.boxes.back().text.find("Error!"), std::string::npos);
  fs::remove(path);

  a->m_PointLabels = {"ORIGIN", "LKNE"};
  b->m_PointLabels = {"ORIGIN", "LKNE"};
  AddRow(kA, "LKNE", SignalTypes::TARGET, {{1, 0, 0}}, 0, true);
  tree.Refresh();
  ASSERT_TRUE(RunTreeMenuCommand(tree, Node({"LKNE", "ORIGINAL", "TARGET"}), kDrawTargetSmall));
  EXPECT_EQ(tree.model.Nodes()[static_cast<size_t>(Node({"LKNE", "PROCESSED", "TARGET"}))].image, kImageSmallTarget);
  EXPECT_EQ(a->GetPointDisplayMode("LKNE"), 1);
  EXPECT_EQ(b->GetPointDisplayMode("LKNE"), 1);
  ASSERT_TRUE(RunTreeMenuCommand(tree, Node({"LKNE", "PROCESSED", "TARGET"}), kDrawTargetMedium));
  EXPECT_EQ(a->GetPointDisplayMode("LKNE"), 0);
  // A window another library provides says it is not there yet.
  EXPECT_FALSE(RunTreeMenuCommand(tree, Node({"LKNE", "ORIGINAL", "TARGET"}), kMapColorToSignalOriginal));
  EXPECT_EQ(boxes.boxes.back().text, "Map Colors to Signal Values is not available yet.");
}

}  // namespace

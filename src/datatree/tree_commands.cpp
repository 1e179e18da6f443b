/*
 * Carries out a context-menu command id on a tree node. Ids listed in a small table run a
 * catalogue command; the others go through a switch to a function of their own or to an installed
 * window opener. The functions decode the node to a signal, or read its path when a folder will
 * do, and most then work through the selected files. Afterwards the tree is brought into step,
 * either by a full refresh with the table's index marked stale first, or by changing single nodes
 * and their images.
 */
#include "datatree/tree_commands.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "core/safe_write.h"
#include "core/strings.h"
#include "core/text_catalogue.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "data/row_statistics.h"
#include "data/signal_types.h"
#include "data/text_fold.h"
#include "datatree/graph_panes.h"
#include "pipeline/command_base.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_dialogs.h"
#include "pipeline/interaction.h"
#include "pipeline/pipeline.h"
#include "platform/archive.h"
#include "platform/user_interface.h"
#include "workspace/document/document_globals.h"
#include "workspace/file_list.h"

using kw::data::EqualsNoCase;

namespace kw::datatree {

namespace {

// PARAMETERS has a name like a signal but is not one, so it is ruled out by its text.
bool IsSignal(const DecodedItem& item) {
  return !item.name.empty() && item.name != "PARAMETERS";
}

// The index is marked stale before the refresh, so that the refresh does not run with an index
// from before the change.
void RebuildTree(DataTree& tree) {
  if (g_pDataTable != nullptr) g_pDataTable->IndexValid = false;
  tree.Refresh();
}

// A static inside the function is built on first use, so a setter called during program start
// finds it ready. It begins empty, which the dispatcher tests before calling it.
SignalWindowOpener& ColourMapOpener() {
  static SignalWindowOpener opener;
  return opener;
}

SignalWindowOpener& InsoleOpener() {
  static SignalWindowOpener opener;
  return opener;
}

// One menu id with the catalogue command it runs; metric is handed to RunTreeCommand as
// presetNoMeanAndStdDev, which switches GENERATE_MEAN_AND_STDDEV off.
struct TreeCommandRun {
  int32_t command;
  const char* scriptName;
  bool metric;
};

// The dispatcher searches this table before its switch, so an id entered here never reaches a case
// there. kSum is absent because it has its own dialog and writes its metric rows directly.
constexpr TreeCommandRun kTreeRuns[] = {
    {kGenerateMinimum, "Metric_Minimum", true}, {kGenerateMean, "Metric_Mean", true},
    {kGenerateStdDev, "Metric_StdDev", true},   {kGenerateMedian, "Metric_Median", true},
    {kGenerateMaximum, "Metric_Maximum", true}, {kGenerateRms, "Metric_Root_Mean_Squared", true},
    {kIntegrate, "Metric_Integrate", true},     {kLowpass, "Lowpass_Filter", false},
    {kHighpass, "Highpass_Filter", false},      {kDftFilter, "DFT_Filter", false},
    {kInterpolate, "Interpolate", false},       {kRectify, "Rectify", false},
};

// Upper-cases a copy of the line, so "Error!" and "ERROR!" both match wherever they stand in it; a
// line with only "Warning!" does not count.
bool HasErrorLine(const CProcessingLog& log) {
  return std::any_of(log.entries.begin(), log.entries.end(), [](const CProcessingLogEntry& entry) {
    std::string text = entry.text;
    MakeUpper(text);
    return text.find("ERROR!") != std::string::npos;
  });
}

}  // namespace

// Returns the opener that was installed before, so a caller can put it back later; an empty one
// makes the command report that it is not available.
SignalWindowOpener SetColourMapOpener(SignalWindowOpener opener) {
  return std::exchange(ColourMapOpener(), std::move(opener));
}

SignalWindowOpener SetInsoleWindowOpener(SignalWindowOpener opener) {
  return std::exchange(InsoleOpener(), std::move(opener));
}

bool DeleteContextData(DataTree& tree, int32_t node) {
  const DecodedItem item = tree.model.DecodeTreeItem(node);
  if (!IsSignal(item) || g_pDataTable == nullptr || g_pWorkspaceFileList == nullptr) return false;
  if (AskYesNo("Are you sure you want to remove data " + item.name + " from " +
               g_pWorkspaceFileList->GetSelectionText() + "?") != kw::platform::IDYES)
    return false;
  // Looked up anew in each file, with type, processed flag and folder as well as the name, so a
  // signal of the same name in another folder is not the one removed.
  for (const std::string& file : SelectedFileNames()) {
    if (CRow* row = g_pDataTable->FindSignal(file, item.name, item.type, item.processed, item.folder)) {
      row->samples.clear();
      g_pDataTable->DeleteSignal(item.name, item.type, file, item.processed, item.folder);
    }
  }
  // Asked after the rows are gone, so answering no keeps the recalc commands and report graphs but
  // does not bring the data back.
  if (item.type == SignalTypes::LINK_MODEL_BASED &&
      AskYesNo("Do you also want to remove the item from the report?") == kw::platform::IDYES) {
    if (CPipeline* recalc = g_pRecalcPipeline) {
      auto& commands = recalc->Commands;
      // Both the script name and RESULT_NAME must match, ignoring case, so commands computing
      // other signals stay. The list owns its commands through unique_ptr, and erasing an entry
      // destroys the command.
      commands.erase(std::remove_if(commands.begin(), commands.end(),
                                    [&](const std::unique_ptr<CCommandBase>& command) {
                                      return EqualsNoCase(command->ScriptName(),
                                                          "Compute_Model_Based_Data") &&
                                             EqualsNoCase(command->GetValue("RESULT_NAME"), item.name);
                                    }),
                     commands.end());
    }
    GraphPanes().RemoveReportGraphsOf(item.type, item.name);
  }
  // The node goes; the index stays stale until the next refresh.
  tree.model.RemoveNode(node);
  g_pDataTable->IndexValid = false;
  return true;
}

bool RunTreeCommand(DataTree& tree, int32_t node, const std::string& scriptName, bool presetNoMeanAndStdDev) {
  const CCommandBase* prototype =
      g_pCommandCatalogue ? g_pCommandCatalogue->FindPrototype(scriptName) : nullptr;
  if (prototype == nullptr) {
    TellUser("Error! The command " + scriptName + " is not available.");
    return false;
  }
  // Values are set on a new instance, so the catalogue's prototype keeps its defaults for the next
  // run.
  std::unique_ptr<CCommandBase> command = prototype->CreateInstance();
  if (presetNoMeanAndStdDev) command->SetBoolListValue("GENERATE_MEAN_AND_STDDEV", {false});
  const DecodedItem item = tree.model.DecodeTreeItem(node);
  const std::vector<std::string> path = tree.model.PathTexts(node);
  // Values go in through SetValue, never into script text, so no name can change the command.
  if (path.size() == 2 || path.size() == 3) {
    command->SetValue("SIGNAL_TYPE", SignalTypeName(item.type));
    if (path.size() == 3) command->SetValue("SIGNAL_NAME", item.name);
    command->SetValue("SIGNAL_FOLDER", FolderNameFromFlag(item.processed, item.folder));
  }
  // Has to follow the SetValue calls, so that the script text is made from the values just set.
  command->RefreshScriptText();
  CProcessingLog log;
  log.minimumSeverity = 1;
  log.catalogue = g_pTextCatalogue;
  // A false result with log entries means the command did run, so the code goes on to show an
  // error line and rebuild the tree, and returns true.
  if (!kw::pipeline::RunIfAccepted(*command, log)) {
    if (log.entries.empty()) return false;  // cancelled: nothing ran
  }
  if (HasErrorLine(log)) kw::pipeline::PipelineInteraction().ShowResults("Pipeline Processing Results", log);
  RebuildTree(tree);
  return true;
}

// Cancelling the dialog or leaving the metric name empty ends the command before the table is
// touched.
bool SumContextSignal(DataTree& tree, int32_t node) {
  const DecodedItem item = tree.model.DecodeTreeItem(node);
  if (!IsSignal(item) || g_pDataTable == nullptr) return false;
  MetricNameValues values;
  values.dataItemName = item.name;
  values.eventLabels = TableEventNames(g_pDataTable);
  if (!kw::pipeline::RunCommandDialog(values)) return false;
  const std::string& metric = values.metricName;
  if (metric.empty()) return false;
  // Without the range option both ends are emptied, whatever text the dialog left in them.
  const std::string start = values.useRange ? values.rangeStart : std::string();
  const std::string end = values.useRange ? values.rangeEnd : std::string();
  bool summed = false;
  std::size_t beyond = 0;
  for (const std::string& file : SelectedFileNames()) {
    // The signal first: a file without it gets no (empty) metric.
    const CRow* signal = g_pDataTable->FindSignal(file, item.name, item.type, item.processed, item.folder);
    if (signal == nullptr) continue;
    // A metric that already exists under this name is reused and computed again, so summing twice
    // gives no second row.
    CRow* row = g_pDataTable->FindSignal(file, metric, SignalTypes::METRIC, true, "");
    if (row == nullptr) {
      auto fresh = std::make_unique<CRow>(file, metric, "", SignalTypes::METRIC, 1);
      // The table takes the row over only when AddSignal returns true, and release then gives up
      // ownership. On false the unique_ptr frees the row and the file is skipped.
      if (!g_pDataTable->AddSignal(fresh.get())) continue;
      row = fresh.release();
    }
    // The same counter goes into the sum of each file, so there is one warning after the loop and
    // not one per file.
    ComputeWindowSum(start, end, *row, *signal, nullptr, &beyond);
    summed = true;
  }
  RebuildTree(tree);
  // A sum a float cannot hold is missing, and said as the commands say it.
  if (beyond > 0)
    TellUser("Warning! " + std::to_string(beyond) + " values of " + SignalTypeName(SignalTypes::METRIC) +
             "::" + FolderNameFromFlag(true, "") + "::" + metric + " lie beyond a float's range and are missing.");
  return summed;
}

bool ExportContextFolderToNormalDatabase(DataTree& tree, int32_t node) {
  const std::vector<std::string> path = tree.model.PathTexts(node);
  // Only a folder node has exactly two texts in its path: the folder first, then the signal type.
  if (path.size() != 2 || g_pDataTable == nullptr) return false;
  const SignalType type = SignalTypeFromName(path[1]);
  const std::string& folder = path[0];
  // The save dialog asks before it lets an existing file be replaced.
  const std::string target = kw::pipeline::PipelineInteraction().ChooseSaveFile(
      "Export Folder to Normal Database", "Normal Database File (*.knd)|*.knd|All Files (*.*)|*.*||", "");
  if (target.empty()) return false;
  // The whole export is built in memory first, so the chosen file is not touched until the data is
  // complete.
  CMemFile memory;
  {
    // The inner block ends the archive's life, after a flush, before the memory's bytes are read.
    CArchive archive(&memory, CArchive::store, nullptr);
    g_pDataTable->SerializeNormalData(folder, archive, type);
    archive.Flush();
  }
  const std::vector<std::uint8_t>& bytes = memory.Bytes();
  // The length is passed along because the data is binary and may hold zero bytes, at which a
  // plain C string would end.
  const kw::core::SafeWriteResult written = kw::core::SafeWriteBytes(
      target, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!written) {
    TellUser("Error! " + written.Describe(target));
    return false;
  }
  return true;
}

bool SetContextTargetDrawSize(DataTree& tree, int32_t node, int32_t size) {
  const DecodedItem item = tree.model.DecodeTreeItem(node);
  if (!IsSignal(item) || item.type != SignalTypes::TARGET) return false;
  // Any size other than 1, 2 or 3 shows the plain signal image; medium, which is 0, comes here.
  const int32_t image = size == 1   ? kImageSmallTarget
                        : size == 2 ? kImageLargeTarget
                        : size == 3 ? kImageNotDrawn
                                    : kImageSignal;
  tree.model.SetNodeImage(node, image);
  // The target's twin in the other folder shows the same size.
  tree.model.SetNodeImage(
      tree.model.FindSignalNode(SignalTypeName(item.type), FolderNameFromFlag(!item.processed, item.folder),
                                item.name),
      image);
  // The files get the size itself, not the image. A null list ends the loop at once, and a file
  // without this target is left alone.
  for (int32_t i = 0; g_pWorkspaceFileList != nullptr && i < g_pWorkspaceFileList->GetSelectedCount(); ++i) {
    ZIdCapDataFile* file = g_pWorkspaceFileList->GetSelectedFile(i);
    if (file != nullptr && file->FindTargetIndex(item.name) >= 0) file->SetPointDisplayMode(item.name, size);
  }
  return true;
}

// Each file flips its own state, so files that differed before still differ. With A drawn and B
// not, A is switched off and B on, and as B comes last both nodes show the drawn image.
bool ToggleContextForcePlatform(DataTree& tree, int32_t node) {
  const DecodedItem item = tree.model.DecodeTreeItem(node);
  if (!IsSignal(item)) return false;
  // The same signal in the folder with the opposite processed flag; it is found once, as it does
  // not depend on the file.
  const int32_t twin = tree.model.FindSignalNode(SignalTypeName(item.type),
                                                 FolderNameFromFlag(!item.processed, item.folder), item.name);
  bool toggled = false;
  for (int32_t i = 0; g_pWorkspaceFileList != nullptr && i < g_pWorkspaceFileList->GetSelectedCount(); ++i) {
    ZIdCapDataFile* file = g_pWorkspaceFileList->GetSelectedFile(i);
    if (file == nullptr) continue;
    file->ToggleForcePlatformDrawingByName(item.name);
    // The last file's state decides the images.
    const int32_t image = file->IsForcePlatformDrawn(item.name) ? kImageDrawnPlatform : kImageNotDrawn;
    tree.model.SetNodeImage(node, image);
    tree.model.SetNodeImage(twin, image);
    toggled = true;
  }
  return toggled;
}

// True for a window command means only that its opener was called; an id found neither in the
// table nor in the switch gives false.
bool RunTreeMenuCommand(DataTree& tree, int32_t node, int32_t command) {
  for (const TreeCommandRun& run : kTreeRuns) {
    if (run.command == command) return RunTreeCommand(tree, node, run.scriptName, run.metric);
  }
  switch (command) {
    case kDeleteData:
      return DeleteContextData(tree, node);
    case kSum:
      return SumContextSignal(tree, node);
    case kExportNormalDatabase:
      return ExportContextFolderToNormalDatabase(tree, node);
    case kDrawTargetSmall:
      return SetContextTargetDrawSize(tree, node, 1);
    case kDrawTargetMedium:
      // Medium is 0, not a value between small and large, since 0 is the size that falls to the
      // plain signal image.
      return SetContextTargetDrawSize(tree, node, 0);
    case kDrawTargetLarge:
      return SetContextTargetDrawSize(tree, node, 2);
    case kDontDrawTarget:
      return SetContextTargetDrawSize(tree, node, 3);
    case kDrawForcePlatform:
      return ToggleContextForcePlatform(tree, node);
    case kMapColorToSignal:
    case kMapColorToSignalOriginal:
      // An empty std::function converts to false, and calling it would throw, so it is tested
      // before the node is decoded.
      if (!ColourMapOpener()) {
        TellUser("Map Colors to Signal Values is not available yet.");
        return false;
      }
      ColourMapOpener()(tree.model.DecodeTreeItem(node));
      return true;
    case kViewPedarGraph:
      if (!InsoleOpener()) {
        TellUser("The insole display is not available yet.");
        return false;
      }
      InsoleOpener()(tree.model.DecodeTreeItem(node));
      return true;
    default:
      return false;
  }
}

}  // namespace kw::datatree

// The data tree's context commands beyond the signal and folder edits: deleting data (with the
// recalc commands and report graphs of a model-based signal), the metric and processing commands
// run once on the context node, the sum, the normal-database export of a folder, and the display
// commands (target draw size, force-platform drawing, the colour-map and insole windows).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "datatree/data_tree.h"

namespace kw::datatree {

// The context-menu commands of this file.
enum TreeCommand : int32_t {
  kDeleteData = 32849,
  kGenerateMinimum = 32863,
  kGenerateMean = 32861,
  kGenerateStdDev = 32862,
  kGenerateMedian = 33004,
  kGenerateMaximum = 32864,
  kGenerateRms = 32931,
  kIntegrate = 32865,
  kSum = 32949,
  kLowpass = 50001,
  kHighpass = 50002,
  kInterpolate = 50003,
  kRectify = 50004,
  kDftFilter = 50005,
  kExportNormalDatabase = 33046,
  kDrawTargetSmall = 32887,
  kDrawTargetMedium = 32888,
  kDrawTargetLarge = 32889,
  kDontDrawTarget = 32893,
  kDrawForcePlatform = 33250,
  kMapColorToSignal = 32885,
  kMapColorToSignalOriginal = 33251,  // the ORIGINAL force menu's item: the same command
  kViewPedarGraph = 33245,
};

// Dialog 228 ("Enter Metric Name") for the sum.
struct MetricNameValues {
  std::string dataItemName;                // in: the signal's name
  std::vector<std::string> eventLabels;    // in: the workspace's event names
  std::string metricName;                  // out: the whole name (with the signal's name when a suffix)
  bool useRange = false;                   // out
  std::string rangeStart;                  // out
  std::string rangeEnd;                    // out
};

// Carries out one of the commands above on a node; false when it did nothing.
bool RunTreeMenuCommand(DataTree& tree, int32_t node, int32_t command);

// Deletes the node's signal from every selected file after asking; for a model-based signal it
// may also remove its recalc commands and the report graphs that draw it.
bool DeleteContextData(DataTree& tree, int32_t node);
// Runs a fresh catalogue command on the node's signal or folder, only when its editor was
// accepted; the results window opens when an error line was logged. False when nothing ran.
bool RunTreeCommand(DataTree& tree, int32_t node, const std::string& scriptName, bool presetNoMeanAndStdDev);
// The window sum of the node's signal into a METRIC row of every selected file that holds it.
bool SumContextSignal(DataTree& tree, int32_t node);
// Writes the GLOBAL signals of the folder node's type and folder to a ".knd" file.
bool ExportContextFolderToNormalDatabase(DataTree& tree, int32_t node);
// Stores a target's draw size (0 medium, 1 small, 2 large, 3 not drawn) in every selected file.
bool SetContextTargetDrawSize(DataTree& tree, int32_t node, int32_t size);
// Flips the drawing of the signal's force platform in every selected file.
bool ToggleContextForcePlatform(DataTree& tree, int32_t node);

// The windows other libraries provide, opened on a signal; until one is installed the command
// says that it is not available yet. Each setter returns the previous opener.
using SignalWindowOpener = std::function<void(const DecodedItem& signal)>;
SignalWindowOpener SetColourMapOpener(SignalWindowOpener opener);
SignalWindowOpener SetInsoleWindowOpener(SignalWindowOpener opener);

}  // namespace kw::datatree

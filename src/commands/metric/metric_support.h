// What the metric commands share: the walk over the file selection, METRIC rows named and foldered
// one way, event-sequence instances as frame windows, and the mean and standard-deviation rows
// made by running Generate_Metric.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/row.h"
#include "commands/event_creation/event_command_support.h"
#include "data/signal_types.h"

class CCommandBase;
class CProcessingLog;
class ZIdCapDataFile;

namespace kw::metrics {

using kw::data::kMissing;
using kw::events::RangeEventsFound;

// One entry of the file selection: a motion file's name or a GLOBAL entry.
struct SelectionEntry {
  int32_t workspace = 0;
  int32_t entry = 0;
  std::string name;
};

// The library workspaces the selection spans (1 when it spans none).
int32_t SelectionWorkspaceCount();
// The entries of workspace i of the selection, in selection order.
std::vector<SelectionEntry> SelectionEntries(int32_t workspace);
// Every entry of every workspace of the selection.
std::vector<SelectionEntry> AllSelectionEntries();
// The GLOBAL entry of workspace i ("GLOBAL" unless the selection walks library workspaces).
std::string WorkspaceGlobalName(int32_t workspace);

bool IsGlobalEntry(const std::string& name);
// The open motion file of that name, read in first when it is only indexed; null for GLOBAL or
// a name that is not open.
ZIdCapDataFile* OpenMotionFile(const std::string& name);

// The METRIC row (processed, folder text normalised); null when missing.
CRow* FindMetric(const std::string& file, const std::string& name, const std::string& folderText);
// The same, added to the signal table when missing; null when the table refuses it.
CRow* FindOrAddMetric(const std::string& file, const std::string& name, const std::string& folderText,
                      bool* created = nullptr);
void DeleteMetric(const std::string& file, const std::string& name, const std::string& folderText);
// Empties samples and history and sets both component counts.
void ResetMetric(CRow& metric, int32_t components);
// Appends one frame of values (as many as the row's stored components).
void AppendFrame(CRow& metric, const std::vector<float>& values);

// "METRIC::FOLDER::NAME" (FOLDER is the folder text, PROCESSED when empty or TRUE), prefixed with
// "GLOBAL::" for a metric of a GLOBAL entry.
std::string MetricPath(const std::string& entry, const std::string& folderText, const std::string& name);

// The Error! line of a metric that its frames were too few for: "<command> of <signal> in <file>:
// the metric needs <needed> samples (<given>); <metric> was not made." given says what the frames
// were ("one frame was given"; FramesGivenText).
std::string TooFewSamplesLine(const std::string& command, const std::string& signal, const std::string& file,
                              int32_t needed, const std::string& given, const std::string& metric);
// "the metric needs <needed> samples (<given>)".
std::string TooFewSamplesReason(int32_t needed, const std::string& given);
// "one frame was given", "two frames were given", "<n> frames were given".
std::string FramesGivenText(size_t frames);

// The empty sequence becomes BOF, and a one-name sequence gets EOF appended.
std::vector<std::string> CompleteSequence(std::vector<std::string> sequence);
// Every instance of the sequence in the file (seconds), from the installed search, overlapping
// instances kept.
std::vector<std::pair<float, float>> SequenceInstances(ZIdCapDataFile& file, const std::vector<std::string>& sequence,
                                                       const std::vector<std::string>& exclusions);
// The frame of a time: integer part of rate x time + 1.5 (rate 1 when the file stores 0).
int32_t TimeToMetricFrame(const ZIdCapDataFile& file, float time);
float FilePointRate(const ZIdCapDataFile& file);

// Runs Generate_Metric (created by name from the catalogue) twice over the metric names: "_MEAN"
// with MEAN, then "_STDDEV" with STANDARD_DEVIATION, over the current selection; a non-empty
// heading is logged before its run.
void GenerateMeanAndStdDev(const std::vector<std::string>& metricNames, const std::string& folderText,
                           CProcessingLog& log, bool haltOnError, const std::string& meanHeading = {},
                           const std::string& stdDevHeading = {});
// Adds name unless it is there already (compared without regard to case).
void AddDistinctName(std::vector<std::string>& names, const std::string& name);

// A window given by a start and an end text (Generate_Metric's RANGE_START and RANGE_END, which the
// commands that run it fill too): two frames (a whole number, EOF or EOF-N), two event names, or
// both empty for the whole signal. The Error! line for texts that are no such window at all (an
// expression, a frame with an event name), empty for a window.
std::string WindowTextsFault(const std::string& command, const std::string& startText, const std::string& endText);
// The Warning! for a window given by one text alone (the other left empty), which names no window:
// the whole signal is measured. Empty when both or neither are given.
std::string LoneWindowTextWarning(const std::string& command, const std::string& startText,
                                  const std::string& endText);
// False, with a Warning! naming the events and the file, when the window's texts are event names
// of which the file lacks one (a trial without them), or naming the range and the file when they
// are frames whose window begins outside the file's frames or ends before it begins (EOF-20 of an
// 11-frame trial); true otherwise.
bool WindowEventsFound(const std::string& command, const std::string& fileName, const std::string& startText,
                       const std::string& endText, CProcessingLog& log);

}  // namespace kw::metrics

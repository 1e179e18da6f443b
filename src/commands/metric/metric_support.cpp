// The metric commands' shared walk, rows and instances.

#include "commands/metric/metric_support.h"

#include <algorithm>
#include <cmath>

#include "commands/event_creation/event_command_support.h"
#include "core/number_text.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/signal_types.h"
#include "expression/expression.h"
#include "pipeline/command_base.h"
#include "pipeline/parameter_numbers.h"
#include "workspace/file_list.h"

namespace kw::metrics {

namespace {
// Upper bound on the instances taken from one search, in case a search never advances.
constexpr size_t kMaximumInstances = 1000000;
}  // namespace

// Returns how many workspace indices AllSelectionEntries walks: the library's count in either
// multi-workspace mode, floored at zero, otherwise just index 0. Without a file list it is zero,
// so the walk does nothing.
int32_t SelectionWorkspaceCount() {
  const CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (!files) return 0;
  if (files->eachWorkspaceMode || files->allWorkspaceGlobalsMode)
    return std::max<int32_t>(files->GetLibraryWorkspaceCount(), 0);
  return 1;
}

// Each entry keeps its workspace and its position there beside the name, so a caller can go back
// to the selection it came from.
std::vector<SelectionEntry> SelectionEntries(int32_t workspace) {
  std::vector<SelectionEntry> entries;
  const CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (!files) return entries;
  const int32_t count = files->GetSelectionCount(workspace);
  for (int32_t j = 0; j < count; ++j) entries.push_back({workspace, j, files->GetSelectionName(workspace, j)});
  return entries;
}

// Entries come workspace by workspace, in selection order. Repeats are kept: a name selected in
// two workspaces appears twice.
std::vector<SelectionEntry> AllSelectionEntries() {
  std::vector<SelectionEntry> entries;
  for (int32_t i = 0; i < SelectionWorkspaceCount(); ++i) {
    std::vector<SelectionEntry> more = SelectionEntries(i);
    entries.insert(entries.end(), more.begin(), more.end());
  }
  return entries;
}

// Only eachWorkspaceMode gives a workspace its own global name; with allWorkspaceGlobalsMode
// alone, every index yields the plain "GLOBAL".
std::string WorkspaceGlobalName(int32_t workspace) {
  const CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files && files->eachWorkspaceMode) return files->GetLibraryGlobalName(workspace);
  return "GLOBAL";
}

bool IsGlobalEntry(const std::string& name) { return CompareNoCase(name, "GLOBAL") == 0; }

// Null means there is no motion file behind the name: no file list, the GLOBAL entry, or a name
// the sorted list does not hold. Callers must test for it.
ZIdCapDataFile* OpenMotionFile(const std::string& name) {
  int32_t index = 0;
  if (!g_pWorkspaceFileList || IsGlobalEntry(name) || !g_pWorkspaceFileList->FindSortedName(name, index))
    return nullptr;
  return g_pWorkspaceFileList->FindFile(name);
}

// The folder is normalized here exactly as in FindOrAddMetric and DeleteMetric, so all three
// address the same row for the same folder text.
CRow* FindMetric(const std::string& file, const std::string& name, const std::string& folderText) {
  if (!g_pDataTable) return nullptr;
  return g_pDataTable->FindSignal(file, name, SignalTypes::METRIC, true, NormalizeFolderName(folderText));
}

// Returns the existing row with its old samples untouched, so a caller that wants a fresh metric
// must call ResetMetric. Null means there is no table or the table refused the row.
CRow* FindOrAddMetric(const std::string& file, const std::string& name, const std::string& folderText,
                      bool* created) {
  if (created) *created = false;
  if (!g_pDataTable) return nullptr;
  if (CRow* row = FindMetric(file, name, folderText)) return row;
  auto* row = new CRow(file, name, NormalizeFolderName(folderText), SignalTypes::METRIC, 1);
  // Once added, the row is the table's. A refused row is still owned here and must be deleted, and
  // created stays false.
  if (!g_pDataTable->AddSignal(row)) {
    delete row;
    return nullptr;
  }
  if (created) *created = true;
  return row;
}

void DeleteMetric(const std::string& file, const std::string& name, const std::string& folderText) {
  if (g_pDataTable)
    g_pDataTable->DeleteSignal(name, SignalTypes::METRIC, file, true, NormalizeFolderName(folderText));
}

// Samples lie flat, frame after frame, so the old ones must go when the component count changes;
// otherwise they would be split at the wrong places. The row object itself stays, and pointers to
// it remain valid.
void ResetMetric(CRow& metric, int32_t components) {
  metric.samples.clear();
  metric.history.clear();
  metric.componentsStored = metric.componentsUsed = components;
}

// Adds exactly componentsStored values so that frames stay aligned: with three stored, {1, 2}
// becomes 1, 2, kMissing, and a fourth value would be dropped. Set the count with ResetMetric
// first; at zero nothing is added.
void AppendFrame(CRow& metric, const std::vector<float>& values) {
  const size_t stored = static_cast<size_t>(std::max(metric.componentsStored, 0));
  for (size_t c = 0; c < stored; ++c) metric.samples.push_back(c < values.size() ? values[c] : kMissing);
}

// An empty folder or "TRUE" reads as PROCESSED: GLOBAL, "" and PEAK give
// "GLOBAL::METRIC::PROCESSED::PEAK". For any other entry the entry name is left out of the path.
std::string MetricPath(const std::string& entry, const std::string& folderText, const std::string& name) {
  std::string folder = folderText;
  if (folder.empty() || CompareNoCase(folder, "TRUE") == 0) folder = "PROCESSED";
  std::string path = "METRIC::" + folder + "::" + name;
  return IsGlobalEntry(entry) ? "GLOBAL::" + path : path;
}

namespace {
std::string CountWord(size_t n) {
  static const char* const kWords[] = {"no", "one", "two", "three", "four"};
  return n < std::size(kWords) ? kWords[n] : std::to_string(n);
}
}  // namespace

std::string TooFewSamplesLine(const std::string& command, const std::string& signal, const std::string& file,
                              int32_t needed, const std::string& given, const std::string& metric) {
  return "\tError! " + command + " of " + signal + " in " + file + ": " + TooFewSamplesReason(needed, given) + "; " +
         metric + " was not made.";
}

// With needed 2 and the FramesGivenText of 1, this reads "the metric needs two samples (one frame
// was given)". Counts from five up are written in digits.
std::string TooFewSamplesReason(int32_t needed, const std::string& given) {
  return "the metric needs " + CountWord(static_cast<size_t>(std::max(needed, 0))) + " samples (" + given + ")";
}

std::string FramesGivenText(size_t frames) {
  return CountWord(frames) + (frames == 1 ? " frame was given" : " frames were given");
}

// Fills an open sequence out to at least a start and an end: {} becomes {BOF, EOF} and {X} becomes
// {X, EOF}. Longer sequences pass unchanged.
std::vector<std::string> CompleteSequence(std::vector<std::string> sequence) {
  if (sequence.empty()) sequence.push_back("BOF");
  if (sequence.size() == 1) sequence.push_back("EOF");
  return sequence;
}

// start and end carry over from one search to the next, so each call continues from the instance
// before. The result is ordered by strictly rising start time.
std::vector<std::pair<float, float>> SequenceInstances(ZIdCapDataFile& file, const std::vector<std::string>& sequence,
                                                       const std::vector<std::string>& exclusions) {
  std::vector<std::pair<float, float>> instances;
  float start = -1.0f;
  float end = -1.0f;
  while (instances.size() < kMaximumInstances) {
    const float previous = start;
    if (!file.FindEventSequenceTimes(start, end, sequence, exclusions, -1.0f)) break;
    // A search that finds the same or an earlier start has stopped advancing. Written as a
    // negation, the test also ends the loop on a NaN start.
    if (!(start > previous)) break;
    instances.emplace_back(start, end);
  }
  return instances;
}

// A rate of zero counts as one, so that times still convert to frames, one per unit of time.
float FilePointRate(const ZIdCapDataFile& file) { return file.m_PointRate == 0.0f ? 1.0f : file.m_PointRate; }

// Frames count from 1, and the extra half makes the truncating cast round to nearest: at rate 100,
// time 0.25 gives 26.5 and so frame 26; time 0 gives frame 1.
int32_t TimeToMetricFrame(const ZIdCapDataFile& file, float time) {
  const double frame = static_cast<double>(FilePointRate(file)) * time + 1.5;
  // Converting a double outside the int32_t range is undefined, so such values, and NaN, return 0,
  // which is before the first frame.
  if (!(frame > -2.0e9 && frame < 2.0e9)) return 0;
  return static_cast<int32_t>(frame);
}

// The named metrics must already hold their values, since they are the input signals of both runs.
void GenerateMeanAndStdDev(const std::vector<std::string>& metricNames, const std::string& folderText,
                           CProcessingLog& log, bool haltOnError, const std::string& meanHeading,
                           const std::string& stdDevHeading) {
  if (metricNames.empty()) return;
  std::unique_ptr<CCommandBase> generator = kw::events::CreateCommandByName("Generate_Metric");
  if (!generator) {
    log.AddString("\tError! Generate_Metric is not available.", LOG_ERROR);
    return;
  }
  // One run per statistic over every name: the generator treats the names one after another.
  std::string names;
  for (const std::string& name : metricNames) names += (names.empty() ? "" : "+") + name;
  generator->SetValue("METRIC_NAME", "_MEAN");
  generator->SetValue("APPEND_SUFFIX", "TRUE");
  generator->SetValue("METRIC_FOLDER", folderText);
  generator->SetValue("SIGNAL_TYPE", "METRIC");
  generator->SetValue("SIGNAL_NAME", names);
  generator->SetValue("SIGNAL_FOLDER", folderText);
  generator->SetValue("METRIC_PROCESS", "MEAN");
  generator->RefreshScriptText();
  if (!meanHeading.empty()) log.AddString(meanHeading, LOG_INFORMATION);
  generator->Execute(log, haltOnError);
  // Only the process and the name change; the signals and folders set for the mean run still
  // apply. The script text is refreshed again before the second run.
  generator->SetValue("METRIC_PROCESS", "STANDARD_DEVIATION");
  generator->SetValue("METRIC_NAME", "_STDDEV");
  generator->RefreshScriptText();
  if (!stdDevHeading.empty()) log.AddString(stdDevHeading, LOG_INFORMATION);
  generator->Execute(log, haltOnError);
}

// Compares without case and keeps the first spelling: adding "peak" after "PEAK" changes nothing.
void AddDistinctName(std::vector<std::string>& names, const std::string& name) {
  for (const std::string& n : names)
    if (CompareNoCase(n, name) == 0) return;
  names.push_back(name);
}

namespace {

bool IsWindowFrameText(const std::string& text) {
  return kw::core::ReadFrameText(text).kind != kw::core::FrameText::Kind::kNone;
}

// A text the expression language reads as something other than a bare name ("10+2", "1.5",
// "FRAME(3)"): no event is named so. A text it cannot read is taken as a name (labels may hold
// blanks).
bool IsExpressionText(const std::string& text) {
  CExpression expression;
  // Parse gives -1 when the whole text was read; any other result makes the text a possible event
  // label.
  if (expression.Parse(text) != -1 || expression.Root() == nullptr) return false;
  std::string name;
  return !kw::pipeline::IsBareName(text, name);
}

}  // namespace

// Returns an empty string when the pair is acceptable. A pair with one side empty passes here, as
// LoneWindowTextWarning deals with it.
std::string WindowTextsFault(const std::string& command, const std::string& startText, const std::string& endText) {
  if (startText.empty() || endText.empty()) return {};
  const auto quoted = [](const std::string& text) { return "\"" + text + "\""; };
  for (const auto& [parameter, text] : {std::pair{"RANGE_START", &startText}, std::pair{"RANGE_END", &endText}}) {
    // The frame test comes first because a plain number such as "10" also parses as an expression;
    // only texts like "10+2" should be turned away.
    if (!IsWindowFrameText(*text) && IsExpressionText(*text))
      return "\tError! " + command + ": " + parameter + " holds " + quoted(*text) +
             ", which is neither a frame (a whole number, EOF or EOF-N) nor an event name; no metric was made.";
  }
  // Past the loop each text is either a frame or a name, so differing answers mean one of each,
  // such as "EOF" with an event.
  if (IsWindowFrameText(startText) != IsWindowFrameText(endText))
    return "\tError! " + command + ": the range from " + quoted(startText) + " to " + quoted(endText) +
           " mixes a frame and an event name; a range is two frames or two events; no metric was made.";
  return {};
}

std::string LoneWindowTextWarning(const std::string& command, const std::string& startText,
                                  const std::string& endText) {
  // Equal emptiness means both or neither were given, and neither case needs a warning.
  if (startText.empty() == endText.empty()) return {};
  const bool startGiven = !startText.empty();
  return "\tWarning! " + command + ": " + (startGiven ? "RANGE_START" : "RANGE_END") + " is \"" +
         (startGiven ? startText : endText) + "\" but " + (startGiven ? "RANGE_END" : "RANGE_START") +
         " is empty; a range needs both, so the whole signal was measured.";
}

bool WindowEventsFound(const std::string& command, const std::string& fileName, const std::string& startText,
                       const std::string& endText, CProcessingLog& log) {
  if (startText.empty() || endText.empty() || IsGlobalEntry(fileName)) return true;
  // Testing the start alone is enough only after WindowTextsFault has ruled out a mixed pair.
  if (!IsWindowFrameText(startText)) return RangeEventsFound(command, fileName, {startText, endText}, log, true);
  int32_t index = 0;
  const ZIdCapDataFile* file = g_pWorkspaceFileList != nullptr && g_pWorkspaceFileList->FindSortedName(fileName, index)
                                   ? g_pWorkspaceFileList->FindFile(fileName)
                                   : nullptr;
  // With no motion file there is no length to check against, so the range passes.
  if (file == nullptr) return true;
  const int64_t frames = file->PointFrames();
  // Frame texts are resolved per file, because EOF and EOF-N depend on its length.
  const int64_t first = kw::core::ReadFrameText(startText).FrameIn(frames);
  const int64_t last = kw::core::ReadFrameText(endText).FrameIn(frames);
  // In a file of 500 frames, 10 to 900 passes, as only the start must lie inside; 600 to 700 and
  // 20 to 10 are refused. With zero frames every range is refused.
  if (first >= 1 && first <= frames && first <= last) return true;
  log.AddString("\tWarning! " + command + ": the range " + startText + " to " + endText + " is not within the frames of " +
                    fileName + " (1 to " + std::to_string(frames) + "); no metric was made for it.",
                LOG_WARNING);
  return false;
}

}  // namespace kw::metrics

/*
 * Searches a signal for its global extreme, its local extremes or its threshold crossings, and
 * stores the times found as events of a label or as values of a METRIC signal. Execute checks the
 * run-wide parameters and then visits the selected files; for each one ProcessFile turns the event
 * sequences into time windows, cuts out the samples and passes them to the command's own
 * FindEventsInSignal. The searches return sample indices counted from the window start, which
 * ProcessFile converts to times. They tell maximum from minimum by settings.commandName, so event
 * and metric commands can share them. The last part copies parameters between a command and the
 * values of its dialogs.
 */
#include "commands/event_creation/event_detection.h"

#include "pipeline/parameter_numbers.h"

#include <cmath>

#include "commands/event_creation/event_command_support.h"
#include "commands/event_creation/event_labels.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "expression/named_metrics.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_signals.h"
#include "pipeline/parameter_evaluation.h"
#include "pipeline/parameter_numbers.h"

using kw::events::kNoData;
using kw::events::kNoDataInt;

namespace {

// Where the found times go: into an event label or into a METRIC signal. With none, ProcessFile
// receives null for both and stores nothing.
enum class DetectionMode { none, event, metric };

bool IsOneOf(const std::string& name, std::initializer_list<const char*> names) {
  for (const char* n : names) {
    if (name == n) return true;
  }
  return false;
}

// The comparison is exact and case-sensitive, so a command that is to store its results must carry
// one of these script names letter for letter; any other name gives none.
DetectionMode ModeOf(const std::string& scriptName) {
  if (IsOneOf(scriptName, {"Event_Minimum", "Event_Maximum", "Event_Global_Minimum", "Event_Global_Maximum",
                           "Event_Threshold"}))
    return DetectionMode::event;
  if (IsOneOf(scriptName, {"Metric_Time_Of_Global_Maximum_From_Event", "Metric_Time_Of_Global_Minimum_From_Event",
                           "Metric_Time_Of_Maximum_From_Event", "Metric_Time_Of_Minimum_From_Event",
                           "Metric_Time_Of_Threshold_From_Event"}))
    return DetectionMode::metric;
  return DetectionMode::none;
}

// Decides two things in Execute: whether THRESHOLD is evaluated for each file, and whether a
// search without a direction is widened to both.
bool UsesThreshold(const std::string& scriptName) {
  return scriptName == "Event_Threshold" || scriptName == "Metric_Time_Of_Threshold_From_Event";
}

// The threshold of one file: a METRIC signal of that name, a number or an expression. False
// (after its log lines) when it has no value; the file is then passed over, with an Error! line
// when the text gives no number there or one a float cannot hold.
bool EvaluateThreshold(const CCommandProperties& command, const std::string& fileName, CProcessingLog& log,
                       float& value) {
  const std::string text = command.GetValue("THRESHOLD");
  // The metric lookup comes before the text is read as a number, so a METRIC signal named "20"
  // would be used in place of the number 20. Only its first sample counts, and a metric without
  // samples is treated as having no value.
  if (const CRow* metric = g_pDataTable->FindSignal(fileName, text, SignalTypes::METRIC, true, "")) {
    value = metric->samples.empty() ? kNoData : metric->samples[0];
    log.AddMessageArg(24071, FormatStdString("%s = %f", text.c_str(), value));
    return value != kNoData;
  }
  double number = 0.0;
  const kw::pipeline::NumberOutcome outcome =
      kw::pipeline::EvaluateNumberParameter(command, "THRESHOLD", fileName, number, log);
  // A refused text returns before message 24071, while a missing value goes on, is logged as
  // DATA_NOT_FOUND and fails at the final comparison with kNoData.
  if (outcome == kw::pipeline::NumberOutcome::kRefused) return false;
  value = outcome == kw::pipeline::NumberOutcome::kMissing ? kNoData : static_cast<float>(number);
  log.AddMessageArg(24071, value == kNoData ? std::string("DATA_NOT_FOUND") : FormatStdString("%f", value));
  return value != kNoData;
}

// Cuts toward zero: 41.9 gives 41 and -0.4 gives 0. Values outside the int32 range are clamped
// first, because converting them directly is undefined behaviour. The negated comparison also
// catches NaN, which ends up as INT32_MAX.
int32_t TruncateToFrame(double value) {
  if (!(std::fabs(value) < 2147483647.0)) return value < 0 ? INT32_MIN : INT32_MAX;
  return static_cast<int32_t>(value);
}

}  // namespace

// Instance 0 keeps the whole list, positive numbers count from 1 and negative ones from the end.
// With {10, 40, 75}, 2 gives {40}, -1 gives {75} (index 3 - 1 = 2) and 4 gives an empty list. The
// work is done in 64 bits so that negating INT32_MIN cannot overflow.
std::vector<int32_t> ChooseInstances(const std::vector<int32_t>& found, int32_t instance) {
  const auto count = static_cast<int64_t>(found.size());
  if (instance == 0) return found;
  const int64_t n = instance;
  if (n > 0 && n <= count) return {found[static_cast<size_t>(n - 1)]};
  if (n < 0 && -n <= count) return {found[static_cast<size_t>(count + n)]};
  return {};
}

// ============================== CCommandEventBase ==============================

CCommandEventBase::CCommandEventBase() {
  // The code below reads and writes this parameter as RESULT_NAME, whichever alias a script used.
  AddAliasedParameter({"RESULT_EVENT_NAME", "RESULT_NAME", "EVENT_NAME"}, "", PARAM_TEXT, false);
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalComponentsAliases, "", PARAM_TEXT, true);
  DescribeNumber("SIGNAL_COMPONENTS", kw::pipeline::SignalComponents().OrExpression());
  AddParameter("FRAME_OFFSET", PARAM_TEXT, "0", true);
  AddParameter("TIME_OFFSET", PARAM_TEXT, "", true);
  AddParameter("EVENT_SEQUENCE", PARAM_TEXT, "", true);
  AddParameter("EXCLUDE_EVENTS", PARAM_TEXT, "", true);
  AddParameter("EVENT_SEQUENCE_INSTANCE", PARAM_TEXT, "0", true);
  AddParameter("EVENT_SUBSEQUENCE", PARAM_TEXT, "", true);
  AddParameter("SUBSEQUENCE_EXCLUDE_EVENTS", PARAM_TEXT, "", true);
  AddParameter("EVENT_SUBSEQUENCE_INSTANCE", PARAM_TEXT, "0", true);
  AddParameter("EVENT_INSTANCE", PARAM_TEXT, "0", true);
  // The SELECT_ switches are the second way to name components: Execute looks at them only when
  // SIGNAL_COMPONENTS is empty.
  AddParameter("SELECT_X", PARAM_SWITCH, "", true);
  AddParameter("SELECT_Y", PARAM_SWITCH, "", true);
  AddParameter("SELECT_Z", PARAM_SWITCH, "", true);
  AddParameter("SELECT_RESIDUAL", PARAM_SWITCH, "", true);
  // These two matter only while EVENT_SEQUENCE is empty; Execute then builds the sequence from
  // them.
  AddParameter("START_AT_EVENT", PARAM_TEXT, "", true);
  AddParameter("END_AT_EVENT", PARAM_TEXT, "", true);
  using kw::pipeline::WholeNumber;
  // EmptyAllowed agrees with ProcessFile, which takes an empty frame offset or instance as 0
  // without evaluating it.
  DescribeNumber("FRAME_OFFSET", WholeNumber().OrExpression().EmptyAllowed());
  DescribeNumber("TIME_OFFSET", kw::pipeline::RealNumber().OrExpression());
  for (const char* instance : {"EVENT_SEQUENCE_INSTANCE", "EVENT_SUBSEQUENCE_INSTANCE", "EVENT_INSTANCE"})
    DescribeNumber(instance, WholeNumber().OrExpression().EmptyAllowed());
}

// The result is collected in ok instead of returning at the first problem, so a run with a bad
// signal selection and no result name gets past the first check and logs the missing name too.
bool CCommandEventBase::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  bool ok = CheckSignalParameters(properties, log, true);
  if (properties.GetValue("RESULT_NAME").empty()) {
    log.AddMessage(24140);
    ok = false;
  }
  std::vector<std::string> subsequence;
  properties.GetListValue("EVENT_SUBSEQUENCE", subsequence);
  // Logged without clearing ok: Execute replaces an empty sequence by START_AT_EVENT and
  // END_AT_EVENT or by BOF and EOF, so the subsequence still has a range to be looked for in.
  if (properties.GetValue("EVENT_SEQUENCE").empty() && !subsequence.empty()) log.AddMessage(24263);
  return ok;
}

// Returns false when the run cannot start or when a file's signal was refused as one of GLOBAL. A
// file that lacks the signal, a threshold value or the range's events is passed over and does not
// change the result.
bool CCommandEventBase::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return false;
  if (kw::events::SelectionIsGlobal()) {
    log.AddMessage(25038);
    return false;
  }
  const std::string scriptName = ScriptName();
  const DetectionMode mode = ModeOf(scriptName);
  // Only the event mode writes labels, so only it has these two refusals. They stand before the
  // file loop, ahead of the first FindOrAddEventLabel, so that a refused run does not stop halfway
  // through the selection.
  if (mode == DetectionMode::event &&
      kw::events::RefusedGlobalEventNames(kw::events::SelectionEntryNames(), {GetValue("RESULT_NAME")}))
    return false;
  if (mode == DetectionMode::event && kw::events::RefuseWhileEditorPending(log, false)) return false;

  const ResolvedSignals signals = kw::events::ResolveOwnSignals(*this, log);
  if (signals.size() == 0) {
    log.AddMessage(26013);
    return false;
  }

  std::vector<std::string> components;
  GetListValue("SIGNAL_COMPONENTS", components);
  // An explicit component list wins over the switches. If both are empty the list stays empty, and
  // ProcessFile returns before it searches anything.
  if (components.empty()) {
    if (GetBoolValue("SELECT_X")) components.push_back("X");
    if (GetBoolValue("SELECT_Y")) components.push_back("Y");
    if (GetBoolValue("SELECT_Z")) components.push_back("Z");
    if (GetBoolValue("SELECT_RESIDUAL")) components.push_back("3");
  }

  // Holds what is the same for the whole run. Frame window, frame offset and instance stay as text
  // here, because an expression in them can give a different number in each file.
  EventSearchSettings settings;
  settings.commandName = scriptName;
  settings.resultName = GetValue("RESULT_NAME");
  const std::string thresholdText = GetValue("THRESHOLD");
  const std::string frameWindowText = GetValue("FRAME_WINDOW");
  const std::string frameOffsetText = GetValue("FRAME_OFFSET");
  settings.onAscent = GetBoolValue("ON_ASCENT");
  settings.onDescent = GetBoolValue("ON_DESCENT");
  settings.ensureFramesBefore = GetBoolValue("ENSURE_FRAMES_BEFORE");
  settings.ensureFramesAfter = GetBoolValue("ENSURE_FRAMES_AFTER");
  // Without a direction a threshold search looks for crossings both ways.
  if (UsesThreshold(scriptName) && !settings.onAscent && !settings.onDescent)
    settings.onAscent = settings.onDescent = true;

  if (mode == DetectionMode::event) {
    // Only signal 0 is searched, as the index passed to FindSearchedSignal shows; with more than
    // one resolved, this line names the one that is used.
    if (signals.size() > 1) log.AddMessageArg(24245, kw::events::ResolvedSignalPath(log, 0, signals));
    log.AddMessageArg(24149, settings.resultName);
    // An event search works on one component, so a longer list ends the run before any file is
    // touched.
    if (components.size() > 1) {
      log.AddMessage(24249);
      return false;
    }
    if (scriptName == "Event_Minimum") log.AddMessage(24248);
    else if (scriptName == "Event_Maximum") log.AddMessage(24247);
    else if (scriptName == "Event_Global_Minimum") log.AddMessage(24265);
    else if (scriptName == "Event_Global_Maximum") log.AddMessage(24264);
    else log.AddMessageArg(24071, thresholdText);
  } else if (mode == DetectionMode::metric) {
    log.AddMessageArg(24256, settings.resultName);
  }

  std::vector<std::string> sequence;
  GetListValue("EVENT_SEQUENCE", sequence);
  // Whatever was given, the sequence ends up with at least two names. START_AT_EVENT "A" alone
  // gives {A, EOF}, EVENT_SEQUENCE "A" alone gives {A, EOF} as well, and nothing at all gives
  // {BOF, EOF}.
  if (sequence.empty()) {
    const std::string startName = GetValue("START_AT_EVENT");
    const std::string endName = GetValue("END_AT_EVENT");
    sequence = {startName.empty() ? "BOF" : startName, endName.empty() ? "EOF" : endName};
  } else if (sequence.size() == 1) {
    sequence.push_back("EOF");
  }
  std::vector<std::string> exclusions, subsequence, subExclusions;
  GetListValue("EXCLUDE_EVENTS", exclusions);
  GetListValue("EVENT_SUBSEQUENCE", subsequence);
  GetListValue("SUBSEQUENCE_EXCLUDE_EVENTS", subExclusions);
  const std::string sequenceInstanceText = GetValue("EVENT_SEQUENCE_INSTANCE");
  const std::string eventInstanceText = GetValue("EVENT_INSTANCE");

  // Lives outside the loop because the return value depends on it: one refused file makes the
  // command return false although the remaining files are still visited.
  bool refused = false;
  for (const std::string& fileName : kw::events::SelectionEntryNames()) {
    ZIdCapDataFile* file = kw::events::FindMotionFile(fileName);
    if (file == nullptr) {
      log.AddMessage(25038);
      continue;
    }
    log.AddMessageArg(24000, fileName);
    CRow* signal = kw::events::FindSearchedSignal(fileName, 0, signals, log, refused);
    if (signal == nullptr) {
      if (!refused) log.AddMessageArg(24016, kw::events::ResolvedSignalPath(log, 0, signals));
      continue;
    }
    // The file's threshold is read before anything of the file changes.
    float threshold = 0.0f;
    if (UsesThreshold(scriptName) && !EvaluateThreshold(*this, fileName, log, threshold)) continue;
    settings.threshold = threshold;
    CRow* label = nullptr;
    CRow* metric = nullptr;
    if (mode == DetectionMode::metric) {
      // The subsequence's events are required as well, so a trial that has the outer range but
      // lacks an inner event gets no metric either.
      std::vector<std::string> named = sequence;
      named.insert(named.end(), subsequence.begin(), subsequence.end());
      if (!kw::events::RangeEventsFound(scriptName, fileName, named, log)) {
        // A metric of the same name from an earlier run is deleted, otherwise its old times would
        // look like the result of this run.
        if (CRow* stale = g_pDataTable->FindSignal(fileName, settings.resultName, SignalTypes::METRIC, true, ""))
          stale->DeleteFromTable(*g_pDataTable);
        continue;
      }
    }
    if (mode == DetectionMode::event) {
      label = kw::events::FindOrAddEventLabel(fileName, settings.resultName);
    } else if (mode == DetectionMode::metric) {
      // An existing metric is reused and emptied, so running the command again replaces its times
      // instead of appending to them. The label branch above has no such clearing.
      metric = g_pDataTable->FindSignal(fileName, settings.resultName, SignalTypes::METRIC, true, "");
      if (metric == nullptr) {
        auto row = std::make_unique<CRow>(fileName, settings.resultName, "", SignalTypes::METRIC, 1);
        // Ownership passes to the table only when AddSignal succeeds. Otherwise the unique_ptr
        // still frees the row, metric stays null, and ProcessFile searches without storing
        // anything.
        if (g_pDataTable->AddSignal(row.get())) metric = row.release();
      }
      if (metric != nullptr) {
        metric->samples.clear();
        metric->componentsStored = metric->componentsUsed = 1;
        metric->rate = 0.0f;
      }
    }
    ProcessFile(*file, *signal, label, metric, components, settings, frameWindowText,
                frameOffsetText, sequence, exclusions, subsequence, subExclusions, sequenceInstanceText,
                eventInstanceText, log);
    // A label may have been added just above for a file in which nothing was found, or ProcessFile
    // may have returned early; without this an empty label would stay in the table.
    if (label != nullptr && label->samples.empty()) kw::events::RemoveEventLabelRow(*label);
  }
  if (mode == DetectionMode::event) kw::events::EventEditorState().Refresh();
  return !refused;
}

// Searches one file at two levels: the sequence gives outer windows, the subsequence gives inner
// windows within each of them, and each inner window is searched on its own. settings is taken by
// value, so the numbers evaluated for this file do not carry over to the next.
void CCommandEventBase::ProcessFile(ZIdCapDataFile& file, const CRow& signal, CRow* label, CRow* metric,
                                    const std::vector<std::string>& componentTexts, EventSearchSettings settings,
                                    const std::string& frameWindowText,
                                    const std::string& frameOffsetText, const std::vector<std::string>& sequence,
                                    const std::vector<std::string>& exclusions,
                                    const std::vector<std::string>& subsequence,
                                    const std::vector<std::string>& subExclusions,
                                    const std::string& sequenceInstanceText, const std::string& eventInstanceText,
                                    CProcessingLog& log) {
  const std::string fileName = file.GetFileName();
  settings.components.clear();
  for (const std::string& text : componentTexts) {
    // Component texts are evaluated against this file's signal, so the same text may resolve
    // differently from file to file. A negative index means unusable and is dropped; if none
    // remains, the file is left without a search.
    const int index = EvaluateComponentParameter(text, &signal, log);
    if (index >= 0) settings.components.push_back(index);
  }
  if (settings.components.empty()) return;
  // An empty window becomes kNoDataInt, which is below 1, so FindLocalExtrema finds nothing with
  // it. The global searches do not read the window.
  settings.frameWindow = frameWindowText.empty() ? kNoDataInt : EvaluateIntParameter(frameWindowText, fileName, log);
  // An empty offset is no offset.
  settings.frameOffset = frameOffsetText.empty() ? 0 : EvaluateIntParameter(frameOffsetText, fileName, log);

  SequenceRangeRequest request;
  request.Instance = sequenceInstanceText.empty() ? 0 : EvaluateIntParameter(sequenceInstanceText, fileName, log);
  request.Sequence = sequence;
  request.Exclusions = exclusions;
  std::vector<std::pair<float, float>> windows;
  ListEventSequenceRanges(request, fileName, windows);
  // The instance is applied inside the search, so it counts within each inner window and not over
  // the file: instance 1 with three windows can give three events.
  settings.eventInstance = eventInstanceText.empty() ? 0 : EvaluateIntParameter(eventInstanceText, fileName, log);

  // Rates for placing events: a row rate of 0 is the file's point rate.
  const float pointRate = file.GetPointRate();
  const float signalRate = signal.rate > 0.0f ? signal.rate : pointRate;
  const bool threshold = settings.commandName == "Event_Threshold";
  for (const auto& [a, b] : windows) {
    // The outer window's ends limit the inner request, so that subsequence ranges are looked for
    // only between a and b.
    SequenceRangeRequest inner;
    inner.MinTime = a;
    inner.MaxTime = b;
    inner.Sequence = subsequence;
    inner.Exclusions = subExclusions;
    std::vector<std::pair<float, float>> subWindows;
    ListEventSequenceRanges(inner, fileName, subWindows);
    for (const auto& [s, e] : subWindows) {
      std::vector<std::vector<float>> samples;
      if (!ExtractComponentSamples(samples, signal, settings.components, s, e)) continue;
      std::vector<int32_t> indices;
      FindEventsInSignal(samples, settings.components, indices, settings);
      for (int32_t n : indices) {
        // n is counted from 0 at the window start while frames are counted from 1, hence n + 1;
        // adding s moves the result from window time to file time.
        const float t = signal.FrameToTime(n + 1) + s;
        if (label != nullptr) {
          // Chooses how a signal time falls on a point frame. Take a signal at 1000 and points at
          // 100 per second, with t = 0.503. A threshold adds (10 - 0.5) / 1000 = 0.0095, giving
          // 51.25 and frame 51, the first at or after the crossing. An extreme adds 0.0005, giving
          // 50.35 and frame 50. At equal rates both shifts are half a frame, which rounds to the
          // nearest one.
          const double shift = threshold ? (signalRate / pointRate - 0.5) / signalRate : 0.5 / signalRate;
          const int32_t frame = TruncateToFrame((static_cast<double>(t) + shift) * pointRate);
          // Label times lie on whole point frames, counted from 0 here: frame 51 at 100 per second
          // becomes 0.51. The frame offset is handed to AddEventTime separately, so the logged
          // time does not include it.
          const float time = static_cast<float>(frame) / pointRate;
          if (AddEventTime(*label, time, settings.frameOffset) >= 0)
            log.AddMessageArg(24060, FormatStdString("%f", time));
        } else if (metric != nullptr) {
          // The found sample's own time, also when the window starts between frames.
          const float sampleTime = signal.FrameToTime(signal.TimeToFrame(s) + n);
          // Appends behind the last value, so the metric collects the times of all windows in the
          // order they are searched. They keep the signal's own rate and are not moved to point
          // frames as label times are.
          metric->SetValue(metric->GetFrameCount() + 1, 0, sampleTime);
          log.AddMetricFrameTime(signal.TimeToFrame(sampleTime), sampleTime);
        }
      }
    }
  }
}

// ============================== Searches ==============================

int32_t FindGlobalExtremum(const std::vector<float>& samples, const EventSearchSettings& settings,
                           std::vector<int32_t>& indices) {
  indices.clear();
  // Any name other than these two means a minimum, so a new maximum command must be added here or
  // it would search the wrong way.
  const bool maximum = settings.commandName == "Event_Global_Maximum" ||
                       settings.commandName == "Metric_Time_Of_Global_Maximum_From_Event";
  int32_t best = -1;
  for (size_t i = 0; i < samples.size(); ++i) {
    const float v = samples[i];
    // Missing samples hold -999999, which would win nearly any minimum search if they were
    // compared.
    if (v == kNoData) continue;
    // Seeded from the first valid sample, so any value can be the extreme one.
    if (best < 0 || (maximum ? v > samples[static_cast<size_t>(best)] : v < samples[static_cast<size_t>(best)]))
      best = static_cast<int32_t>(i);
  }
  // The comparison is strict, so the first of equal extremes is kept: the maximum of {3, 7, 7, 2}
  // is index 1. When all samples are missing, best is still -1 and the list stays empty.
  if (best >= 0) indices.push_back(best);
  return static_cast<int32_t>(indices.size());
}

// A sample qualifies when none of the a samples before it and the a - 1 after it is more extreme
// or missing, and at least one differs from it. With a = 2, the maximum search on {1, 2, 5, 3, 1}
// compares the 5 with 1, 2 and 3 and returns index 2.
int32_t FindLocalExtrema(const EventSearchSettings& settings, const std::vector<float>& samples,
                         std::vector<int32_t>& indices) {
  indices.clear();
  const int64_t a = settings.frameWindow;
  const auto n = static_cast<int64_t>(samples.size());
  // Fewer than 2a samples cannot hold one full neighbourhood. The 64-bit a keeps 2 * a from
  // overflowing for a large window.
  if (a < 1 || n < 2 * a) return 0;
  const bool maximum =
      settings.commandName == "Event_Maximum" || settings.commandName == "Metric_Time_Of_Maximum_From_Event";
  std::vector<int32_t> found;
  // These bounds keep e - a at 0 or above and e + a - 1 at n - 1 or below, so the inner loop needs
  // no range checks. Samples closer to the ends are not candidates.
  for (int64_t e = a; e <= n - a;) {
    const float v = samples[static_cast<size_t>(e)];
    if (v == kNoData) {
      ++e;
      continue;
    }
    bool disqualified = false;
    bool differs = false;
    for (int64_t j = e - a; j <= e + a - 1 && !disqualified; ++j) {
      if (j == e) continue;
      const float w = samples[static_cast<size_t>(j)];
      if (w == kNoData || (maximum ? w > v : w < v)) disqualified = true;
      else if (w != v) differs = true;
    }
    if (!disqualified && differs) {
      found.push_back(static_cast<int32_t>(e));
      // After a hit the next a samples are skipped, which stops one plateau from being reported
      // again: with a = 8 and a hit at 50 the search resumes at 59.
      e += a + 1;
    } else {
      ++e;
    }
  }
  indices = ChooseInstances(found, settings.eventInstance);
  return static_cast<int32_t>(indices.size());
}

// Walks the samples once with three counters. quiet is the run of samples since the last crossing,
// beforeCount is that run as it stood at the latest wanted crossing, and afterCount counts from 1
// at that crossing. The flags decide which of them must reach the frame window a. The returned
// number only says whether the range was long enough; the hits are in indices.
int32_t FindThresholdCrossings(const EventSearchSettings& settings, const std::vector<float>& samples,
                               std::vector<int32_t>& indices) {
  indices.clear();
  const int64_t a = settings.frameWindow;
  const auto n = static_cast<int64_t>(samples.size());
  if (n < 2 * a) return 0;
  // A window of 0 lets an empty range pass the test above, and samples[0] below needs at least one
  // sample.
  if (n == 0) return 1;
  const float b = settings.threshold;
  const bool before = settings.ensureFramesBefore, after = settings.ensureFramesAfter;
  // Starting from the first sample itself means that index 0 cannot be a crossing.
  float prev = samples[0];
  // afterCount starts beyond a and only grows until a crossing resets it to 1, so afterCount == a
  // cannot hold before there is a candidate.
  int64_t quiet = 0, beforeCount = 0, afterCount = a + 1;
  int32_t candidate = -1;
  std::vector<int32_t> found;
  for (int64_t i = 0; i < n; ++i) {
    const float h = samples[static_cast<size_t>(i)];
    // The sample that reaches the threshold is the crossing. With threshold 10, {9, 10, 11}
    // crosses upward at index 1 only, since at index 2 the previous value is no longer below 10.
    // {9, 10, 9} has no downward crossing.
    const bool up = prev < b && b <= h;
    const bool down = prev > b && b >= h;
    // A gap in the data also jumps past the threshold because missing samples are -999999. Such
    // jumps are not wanted here and fall into the next branch.
    const bool wanted = ((settings.onAscent && up) || (settings.onDescent && down)) && h != kNoData && prev != kNoData;
    if (wanted) {
      beforeCount = quiet;
      quiet = 1;
      afterCount = 1;
      candidate = static_cast<int32_t>(i);
    } else if (up || down) {
      // A crossing in the unwanted direction or at a gap breaks the run. With ensure-before it
      // restarts quiet; with ensure-after it puts afterCount beyond a, which discards a candidate
      // still waiting for its samples. Without the matching flag it counts like an ordinary
      // sample.
      beforeCount = 0;
      quiet = before ? 1 : quiet + 1;
      afterCount = after ? a + 1 : afterCount + 1;
    } else {
      ++quiet;
      ++afterCount;
    }
    bool accept = false;
    // Take a = 3, threshold 10, ascent, samples {0, 0, 0, 12, 13, 14}. At index 3 beforeCount is 3
    // and afterCount 1, so without ensure-after the crossing is accepted at once. With it,
    // afterCount reaches 3 at index 5, and the index stored is still the candidate 3. With neither
    // flag, a crossing needs a samples since the previous one unless a is 1 or less.
    if (before && after) accept = beforeCount >= a && afterCount == a;
    else if (before) accept = wanted && beforeCount >= a;
    else if (after) accept = afterCount == a;
    else accept = wanted && (afterCount == a || beforeCount >= a);
    if (accept && candidate >= 0) found.push_back(candidate);
    prev = h;
  }
  // The instance is chosen after the walk, so it counts accepted crossings, not those the window
  // conditions turned down.
  indices = ChooseInstances(found, settings.eventInstance);
  return 1;
}

// ============================== The commands ==============================

void AddFrameWindowParameter(CCommandProperties& properties) {
  properties.AddAliasedParameter({"FRAME_WINDOW", "RADIUS"}, "8", PARAM_TEXT, true);
  // 0 is an allowed window. FindLocalExtrema returns nothing for it, whereas a threshold search
  // with neither ensure flag then takes each wanted crossing regardless of spacing.
  properties.DescribeNumber("FRAME_WINDOW", kw::pipeline::WholeNumber().AtLeast(0).OrExpression().EmptyAllowed());
}

void AddThresholdParameters(CCommandProperties& properties) {
  properties.AddParameter("THRESHOLD", PARAM_TEXT, "", true);
  // A METRIC signal of the file by its name, a number or an expression (EvaluateThreshold).
  properties.DescribeNumber("THRESHOLD", kw::pipeline::RealNumber().EvaluatedByCommand().EmptyRefused());
  properties.AddAliasedParameter({"ON_ASCENT", "ASCENDING"}, "", PARAM_TEXT, true);
  properties.AddAliasedParameter({"ON_DESCENT", "DESCENDING"}, "", PARAM_TEXT, true);
  // FRAME_WINDOW comes with the threshold parameters, which is why the threshold constructor does
  // not add it separately as those for local extremes do.
  AddFrameWindowParameter(properties);
  // The long names are the ones the real-time editor and the commands that drive this one use.
  properties.AddAliasedParameter({"ENSURE_FRAMES_BEFORE", "ENSURE_RANGE_FRAMES_BEFORE_THRESHOLD_CROSSING"}, "",
                                 PARAM_TEXT, true);
  properties.AddAliasedParameter({"ENSURE_FRAMES_AFTER", "ENSURE_RANGE_FRAMES_AFTER_THRESHOLD_CROSSING"}, "",
                                 PARAM_TEXT, true);
}

CCommandEventGlobalMaximum::CCommandEventGlobalMaximum() {
  SetNames({"Event_Global_Maximum", "Global_Maximum"});
  Description = "Place an event label at the Global Maximum value of a signal.";
}

// Searches only the first extracted component. ProcessFile ignores the returned 0 and reads
// indices, which is cleared first so that an empty sample list yields no events.
int32_t CCommandEventGlobalMaximum::FindEventsInSignal(const std::vector<std::vector<float>>& samples,
                                                      const std::vector<int32_t>&, std::vector<int32_t>& indices,
                                                      EventSearchSettings settings) {
  indices.clear();
  if (!samples.empty()) FindGlobalExtremum(samples[0], settings, indices);
  return 0;
}

CCommandEventGlobalMinimum::CCommandEventGlobalMinimum() {
  SetNames({"Event_Global_Minimum", "Global_Minimum"});
  Description = "Place an event label at the Global Minimum value of a signal.";
}

// The call is the same as for the maximum; the direction comes from settings.commandName and not
// from the class, so renaming the command would change what it looks for.
int32_t CCommandEventGlobalMinimum::FindEventsInSignal(const std::vector<std::vector<float>>& samples,
                                                      const std::vector<int32_t>&, std::vector<int32_t>& indices,
                                                      EventSearchSettings settings) {
  indices.clear();
  if (!samples.empty()) FindGlobalExtremum(samples[0], settings, indices);
  return 0;
}

CCommandEventMaximum::CCommandEventMaximum() {
  SetNames({"Event_Maximum", "Maximum"});
  Description = "Place an event label at the specified local Maxima of a signal.";
  AddFrameWindowParameter(*this);
}

// The instance is already applied when indices comes back, because FindLocalExtrema passes its
// hits through ChooseInstances.
int32_t CCommandEventMaximum::FindEventsInSignal(const std::vector<std::vector<float>>& samples,
                                                const std::vector<int32_t>&, std::vector<int32_t>& indices,
                                                EventSearchSettings settings) {
  indices.clear();
  if (!samples.empty()) FindLocalExtrema(settings, samples[0], indices);
  return 0;
}

CCommandEventMinimum::CCommandEventMinimum() {
  SetNames({"Event_Minimum", "Minimum"});
  Description = "Place an event label at the specified local Minima of a signal.";
  AddFrameWindowParameter(*this);
}

int32_t CCommandEventMinimum::FindEventsInSignal(const std::vector<std::vector<float>>& samples,
                                                const std::vector<int32_t>&, std::vector<int32_t>& indices,
                                                EventSearchSettings settings) {
  indices.clear();
  if (!samples.empty()) FindLocalExtrema(settings, samples[0], indices);
  return 0;
}

CCommandEventThreshold::CCommandEventThreshold() {
  SetNames({"Event_Threshold", "Threshold"});
  InRecalcPipeline = true;
  Description = "Place an event label where a signal crosses a threshold value.";
  IsRealTimeCapable = true;
  AddThresholdParameters(*this);
}

// The number FindThresholdCrossings returns is dropped: it is 1 even when no crossing was
// accepted, so it cannot serve as a count of hits.
int32_t CCommandEventThreshold::FindEventsInSignal(const std::vector<std::vector<float>>& samples,
                                                  const std::vector<int32_t>&, std::vector<int32_t>& indices,
                                                  EventSearchSettings settings) {
  indices.clear();
  if (!samples.empty()) FindThresholdCrossings(settings, samples[0], indices);
  return 0;
}

// ============================== The dialogs' values ==============================

bool CCommandEventBase::EditParameters() {
  return kw::events::EditThroughDialog(*this, ReadEventCommandDialogValues(*this), ApplyEventCommandDialogValues);
}

bool CCommandEventThreshold::EditParametersDialog() {
  // The signal picker is meant for this one script name; under any other name the general event
  // editor opens, which also handles sequences and instances.
  if (ScriptName() != "Event_Threshold") return EditParameters();
  return kw::events::EditThroughDialog(*this, ReadThresholdPickerDialogValues(*this),
                                       ApplyThresholdPickerDialogValues);
}

EventCommandDialogValues::Rows EventCommandDialogValues::ShownRows() const {
  using kw::pipeline::EqualsNoCase;
  Rows rows;
  const auto is = [this](std::initializer_list<const char*> names) {
    for (const char* name : names)
      if (EqualsNoCase(commandName, name)) return true;
    return false;
  };
  rows.nameLabel = is({"Event_Global_Minimum", "Event_Global_Maximum", "Event_Minimum", "Event_Maximum",
                       "Event_Threshold"})
                       ? "Event_Name"
                       : "Metric_Name";
  // Rows are only switched off here, so a threshold command or an unknown name keeps the defaults
  // of Rows. Names are compared without regard to case, unlike in ModeOf.
  if (is({"Event_Global_Minimum", "Event_Global_Maximum", "Metric_Time_Of_Global_Maximum_From_Event",
          "Metric_Time_Of_Global_Minimum_From_Event"})) {
    rows.frameWindow = rows.eventInstance = rows.threshold = rows.directions = false;
  } else if (is({"Event_Minimum", "Event_Maximum", "Metric_Time_Of_Maximum_From_Event",
                 "Metric_Time_Of_Minimum_From_Event"})) {
    rows.threshold = rows.directions = false;
  }
  return rows;
}

// Returns a reference into this object, so it must not outlive the values.
// ReadEventCommandDialogValues and AcceptName set both names to the same text.
const std::string& EventCommandDialogValues::ShownName() const {
  using kw::pipeline::EqualsNoCase;
  const bool metric = EqualsNoCase(commandName, "Metric_Time_Of_Maximum_From_Event") ||
                      EqualsNoCase(commandName, "Metric_Time_Of_Minimum_From_Event") ||
                      EqualsNoCase(commandName, "Metric_Time_Of_Threshold_From_Event");
  return metric ? metricName : eventName;
}

std::string EventCommandDialogValues::ComponentsText() const {
  return kw::pipeline::JoinList(signalComponents, "+");
}

// The reverse of ComponentsText: "X+Y" gives {X, Y}. A doubled plus keeps an empty item, "X++Y"
// giving {X, "", Y}, while a trailing plus adds none, and an empty text gives an empty list.
std::vector<std::string> EventCommandDialogValues::SplitComponents(const std::string& text) {
  std::vector<std::string> items;
  std::string rest = text;
  while (!rest.empty()) {
    const size_t plus = rest.find('+');
    items.push_back(rest.substr(0, plus));
    rest = plus == std::string::npos ? std::string() : rest.substr(plus + 1);
  }
  return items;
}

// An empty return means accepted. Both names are overwritten even when the text is empty and the
// message is returned.
std::string EventCommandDialogValues::AcceptName(const std::string& nameText) {
  eventName = metricName = nameText;
  return nameText.empty() ? kNeedResultEventName : std::string();
}

EventCommandDialogValues ReadEventCommandDialogValues(const CCommandEventBase& command) {
  EventCommandDialogValues values;
  values.commandName = command.ScriptName();
  values.eventName = values.metricName = command.GetValue("RESULT_NAME");
  values.frameWindow = command.GetValue("FRAME_WINDOW");
  values.frameOffset = command.GetValue("FRAME_OFFSET");
  values.threshold = command.GetValue("THRESHOLD");
  command.GetListValue("SIGNAL_COMPONENTS", values.signalComponents);
  // Switches are turned into list items so that the dialog deals with one form of component
  // choice, in the same order and with the same texts as in Execute.
  if (values.signalComponents.empty()) {
    const std::pair<const char*, const char*> flags[] = {
        {"SELECT_X", "X"}, {"SELECT_Y", "Y"}, {"SELECT_Z", "Z"}, {"SELECT_RESIDUAL", "3"}};
    for (const auto& [flag, item] : flags)
      if (command.GetBoolValue(flag)) values.signalComponents.push_back(item);
  }
  values.sequence.SetLists(command.ListValue("EVENT_SEQUENCE"), command.ListValue("EXCLUDE_EVENTS"));
  values.subsequence.SetLists(command.ListValue("EVENT_SUBSEQUENCE"),
                              command.ListValue("SUBSEQUENCE_EXCLUDE_EVENTS"));
  values.eventSequenceInstance = command.GetValue("EVENT_SEQUENCE_INSTANCE");
  values.eventSubsequenceInstance = command.GetValue("EVENT_SUBSEQUENCE_INSTANCE");
  values.eventInstance = command.GetValue("EVENT_INSTANCE");
  values.onAscent = command.GetBoolValue("ON_ASCENT");
  values.onDescent = command.GetBoolValue("ON_DESCENT");
  values.ensureFramesBefore = command.GetBoolValue("ENSURE_FRAMES_BEFORE");
  values.ensureFramesAfter = command.GetBoolValue("ENSURE_FRAMES_AFTER");
  return values;
}

void ApplyEventCommandDialogValues(CCommandEventBase& command, const EventCommandDialogValues& values) {
  // The script name's prefix decides which of the two name fields is written back; a name not
  // starting with "Event" takes metricName.
  const bool event = kw::pipeline::StartsWithNoCase(command.ScriptName(), "Event");
  command.SetValue("RESULT_NAME", event ? values.eventName : values.metricName);
  command.SetValue("FRAME_WINDOW", values.frameWindow);
  command.SetValue("FRAME_OFFSET", values.frameOffset);
  command.SetValue("THRESHOLD", values.threshold);
  command.SetValue("SIGNAL_COMPONENTS", values.ComponentsText());
  // The component list now carries the choice. If the switches stayed on, emptying the list in the
  // dialog would bring the old components back in Execute.
  for (const char* flag : {"SELECT_X", "SELECT_Y", "SELECT_Z", "SELECT_RESIDUAL"}) command.SetValue(flag, "");
  command.SetValue("EVENT_INSTANCE", values.eventInstance);
  command.SetListValue("EVENT_SEQUENCE", values.sequence.sequence);
  command.SetListValue("EXCLUDE_EVENTS", values.sequence.excluded);
  command.SetListValue("EVENT_SUBSEQUENCE", values.subsequence.sequence);
  command.SetListValue("SUBSEQUENCE_EXCLUDE_EVENTS", values.subsequence.excluded);
  command.SetValue("EVENT_SEQUENCE_INSTANCE", values.eventSequenceInstance);
  command.SetValue("EVENT_SUBSEQUENCE_INSTANCE", values.eventSubsequenceInstance);
  const auto flag = [](bool on) { return std::string(on ? "TRUE" : "FALSE"); };
  command.SetValue("ON_ASCENT", flag(values.onAscent));
  command.SetValue("ON_DESCENT", flag(values.onDescent));
  command.SetValue("ENSURE_FRAMES_BEFORE", flag(values.ensureFramesBefore));
  command.SetValue("ENSURE_FRAMES_AFTER", flag(values.ensureFramesAfter));
  // Must follow the last SetValue: ResolveOwnSignals reads the script text back into the
  // parameters, so a stale text would undo the edit.
  command.RefreshScriptText();
}

// Lists the signals of all loaded files as type::folder::name and sets current to the command's
// own signal, or to -1 when it has none. A null table gives a list with just that signal, if there
// is one.
std::vector<std::string> ThresholdPickerDialogValues::PickerChoices(const CDataTable* table, int32_t& current) const {
  std::vector<std::string> choices;
  if (table != nullptr) {
    for (const auto& entry : table->FileEntries) {
      for (SignalType type = SignalTypes::FIRST_SLOT; type <= SignalTypes::LAST_SLOT; ++type) {
        const DataTableFileEntry::RowList* slot = entry->Slot(type);
        if (slot == nullptr) continue;
        for (const auto& row : *slot)
          choices.push_back(SignalTypeName(type) + "::" + FolderNameFromFlag(row->processed, row->folder) + "::" +
                            row->signalName);
      }
    }
  }
  choices = kw::events::SortedForListBox(std::move(choices));
  current = -1;
  if (!signalName.empty()) {
    const std::string text = signalType + "::" + signalFolder + "::" + signalName;
    for (size_t i = 0; i < choices.size() && current < 0; ++i)
      if (kw::pipeline::EqualsNoCase(choices[i], text)) current = static_cast<int32_t>(i);
    // The command may name a signal that no loaded file has. It is added so that opening the
    // dialog does not lose it, and the index is looked up again because sorting moves the entries.
    if (current < 0) {
      choices.push_back(text);
      choices = kw::events::SortedForListBox(std::move(choices));
      for (size_t i = 0; i < choices.size(); ++i)
        if (choices[i] == text) current = static_cast<int32_t>(i);
    }
  }
  return choices;
}

// Splits at the first two separators. "TARGET::ORIGINAL::HEEL" has them at 6 and 16, so the folder
// is the 16 - 6 - 2 = 8 characters from 8 and the name starts at 18; a further "::" stays in the
// name. An empty text clears the signal.
std::string ThresholdPickerDialogValues::AcceptPicker(const std::string& text) {
  if (text.empty()) {
    signalType.clear();
    signalFolder.clear();
    signalName.clear();
    return {};
  }
  const size_t i = text.find("::");
  const size_t j = i == std::string::npos ? std::string::npos : text.find("::", i + 1);
  // Returns before any field is assigned, so a refused text leaves the previous signal in place.
  if (j == std::string::npos) return kPickerNeedsSeparators;
  signalType = text.substr(0, i);
  signalFolder = text.substr(i + 2, j - i - 2);
  signalName = text.substr(j + 2);
  return {};
}

ThresholdPickerDialogValues ReadThresholdPickerDialogValues(const CCommandEventThreshold& command) {
  ThresholdPickerDialogValues values;
  values.eventName = command.GetValue("RESULT_NAME");
  values.threshold = command.GetValue("THRESHOLD");
  values.selectX = command.GetBoolValue("SELECT_X");
  values.selectY = command.GetBoolValue("SELECT_Y");
  values.selectZ = command.GetBoolValue("SELECT_Z");
  // Window and offset are held as integers here, not as text as in the general dialog.
  values.frameWindow = command.GetIntValue("FRAME_WINDOW");
  values.frameOffset = command.GetIntValue("FRAME_OFFSET");
  values.ascending = command.GetBoolValue("ON_ASCENT");
  values.descending = command.GetBoolValue("ON_DESCENT");
  values.ensureBefore = command.GetBoolValue("ENSURE_FRAMES_BEFORE");
  values.ensureAfter = command.GetBoolValue("ENSURE_FRAMES_AFTER");
  values.signalType = command.GetValue("SIGNAL_TYPES");
  values.signalFolder = command.GetValue("SIGNAL_FOLDER");
  values.signalName = command.GetValue("SIGNAL_NAMES");
  return values;
}

// Sets only what the picker shows; EVENT_SEQUENCE, the exclusions and the instances keep their
// values. Window and offset are written as plain digits, replacing whatever text, such as an
// expression, stood there.
void ApplyThresholdPickerDialogValues(CCommandEventThreshold& command, const ThresholdPickerDialogValues& values) {
  const auto flag = [](bool on) { return std::string(on ? "TRUE" : "FALSE"); };
  command.SetValue("RESULT_NAME", values.eventName);
  command.SetValue("SELECT_X", flag(values.selectX));
  command.SetValue("SELECT_Y", flag(values.selectY));
  command.SetValue("SELECT_Z", flag(values.selectZ));
  command.SetValue("FRAME_WINDOW", std::to_string(values.frameWindow));
  command.SetValue("THRESHOLD", values.threshold);
  command.SetValue("FRAME_OFFSET", std::to_string(values.frameOffset));
  command.SetValue("ON_ASCENT", flag(values.ascending));
  command.SetValue("ON_DESCENT", flag(values.descending));
  command.SetValue("ENSURE_FRAMES_BEFORE", flag(values.ensureBefore));
  command.SetValue("ENSURE_FRAMES_AFTER", flag(values.ensureAfter));
  command.SetValue("SIGNAL_FOLDER", values.signalFolder);
  command.SetValue("SIGNAL_TYPES", values.signalType);
  command.SetValue("SIGNAL_NAMES", values.signalName);
  command.RefreshScriptText();
}

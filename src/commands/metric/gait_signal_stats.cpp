// Metric_Compute_Gait_Signal_Stats.

#include "commands/metric/gait_signal_stats.h"

#include <algorithm>
#include <array>

#include "commands/event_creation/event_command_support.h"
#include "commands/event_creation/event_labels.h"
#include "commands/metric/metric_support.h"
#include "commands/signal_math/signal_command_support.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/signal_statistics.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_signals.h"
#include "pipeline/result_signals.h"
#include "workspace/file_list.h"
#include "workspace/model_signals.h"

using namespace kw::metrics;

// Summarises each selected signal over the support and swing phases of one or both sides, giving a
// row of 24 values per file and a GLOBAL row pooled over the files. Execute picks the component
// and sides for each signal and opens the files; Gather adds every measured value to both the
// file's statistics and the pooled ones; SideValues turns either set into a row. Support runs from
// strike to toe-off and swing from toe-off to the next strike. The function below reads the
// selection lists and repeats a single component once per name, while any other list length is
// left unchanged.
void GetSignalSelectionListsWithComponents(const CCommandProperties& properties, const std::string& scriptText,
                                           std::vector<std::string>& names, std::vector<std::string>& types,
                                           std::vector<std::string>& folders, std::vector<std::string>& components) {
  GetSignalSelectionLists(properties, scriptText, names, types, folders);
  components.clear();
  if (names.empty()) return;
  // The script text is parsed into a copy because the caller's properties are const and must not
  // pick up values from this text.
  CCommandProperties copy;
  CCommandProperties::CopyParameters(copy.Parameters, properties.Parameters);
  std::string text = scriptText;
  ParseCommandText(text, copy);
  copy.GetListValue("SIGNAL_COMPONENTS", components);
  // This must come before the resize: an empty list becomes one empty entry, which is then
  // repeated like any other single entry. With three names, {"X"} becomes {"X","X","X"}.
  if (components.empty()) components.emplace_back();
  if (components.size() == 1) components.resize(names.size(), components[0]);
}

CCommandMetricSignalStats::CCommandMetricSignalStats() {
  SetNames({"Metric_Compute_Gait_Signal_Stats"});
  Description = "Create user defined statistics for a set of signals.\n\nFor Suppor/Swing assumes signals start with L or R.";
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, false);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalComponentsAliases, "X", PARAM_TEXT, true);
  DescribeNumber("SIGNAL_COMPONENTS", kw::pipeline::SignalComponents());
  AddParameter("COMPUTE_LEFT_SIDE", PARAM_TEXT, "", false);
  AddParameter("COMPUTE_RIGHT_SIDE", PARAM_TEXT, "", false);
  AddParameter("RESULT_FOLDER", PARAM_TEXT, "SIGNAL_STATS", true);
  AddParameter("RHS_EVENT", PARAM_TEXT, "RHS", true);
  AddParameter("LHS_EVENT", PARAM_TEXT, "LHS", true);
  AddParameter("RTO_EVENT", PARAM_TEXT, "RTO", true);
  AddParameter("LTO_EVENT", PARAM_TEXT, "LTO", true);
  AddParameter("LEFT_SIDE_RESULT_NAME_PREFIX", PARAM_TEXT, "L_", true);
  AddParameter("RIGHT_SIDE_RESULT_NAME_PREFIX", PARAM_TEXT, "R_", true);
  AddParameter("RESULT_NAME_SUFFIX", PARAM_TEXT, "_Stats", true);
  AddParameter("APPEND_COMPONENT_TO_RESULT_NAME", PARAM_SWITCH, "FALSE", true);
}

bool CCommandMetricSignalStats::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  bool ok = CheckSignalParametersWithComponents(properties, log, false);
  if (!g_pWorkspaceFileList || g_pWorkspaceFileList->GetSelectedCount() == 0) {
    log.AddMessage(21025);
    ok = false;
  }
  std::vector<bool> left, right;
  properties.GetBoolListValue("COMPUTE_LEFT_SIDE", left);
  properties.GetBoolListValue("COMPUTE_RIGHT_SIDE", right);
  // Only the presence of a list counts here. A list holding just FALSE passes, and Execute then
  // writes no row for that side.
  if (left.empty() && right.empty()) {
    log.AddString("\tError! You must specify either to COMPUTE_LEFT_SIDE or COMPUTE_RIGHT_SIDE!", LOG_INFORMATION);
    ok = false;
  }
  // A side list names one flag for all signals or one per signal.
  std::vector<std::string> names;
  properties.GetListValue("SIGNAL_NAMES", names);
  for (const auto& [list, name] : {std::pair{&left, "COMPUTE_LEFT_SIDE"}, std::pair{&right, "COMPUTE_RIGHT_SIDE"}}) {
    // An absent list is accepted too, because the test above already ensures that at least one
    // side has one. For three signals, 0, 1 or 3 flags pass and 2 are refused.
    if (list->size() <= 1 || list->size() == names.size()) continue;
    log.AddString(FormatStdString("\tError! %s must hold one entry or one per signal (%zu signals, %zu entries)!", name,
                                  names.size(), list->size()),
                  LOG_INFORMATION);
    ok = false;
  }
  return ok;
}

namespace {

// The statistics come in by value, so Compute works on a copy and the caller's const object stays
// as gathered. Without any value the result is kMissing rather than a number that could pass for a
// mean.
double MeanOf(SignalStatistics s) {
  s.Compute();
  return s.count > 0 ? s.mean : kMissing;
}
// A deviation needs two values, so a file with a single stride gets means but missing deviations.
double DeviationOf(SignalStatistics s) {
  s.Compute();
  return s.count > 1 ? s.standardDeviation : kMissing;
}

// Each member receives one value per interval, so the mean here is a mean of interval means and a
// long stride weighs no more than a short one. The times are percentages of the phase itself;
// SideValues converts them to percentages of the cycle.
struct PhaseStatistics {
  SignalStatistics mean, minimum, maximum, minimumTime, maximumTime;
};

// Everything gathered for one side: durations, values at the two events and the two phases.
struct SideStatistics {
  SignalStatistics support, swing, atStrike, atToeOff;
  PhaseStatistics supportPhase, swingPhase;
};

std::vector<std::pair<float, float>> Intervals(ZIdCapDataFile& file, const std::string& from, const std::string& to) {
  std::vector<std::pair<float, float>> intervals;
  // Both times go into each call holding the previous interval, with -1 before the first, so they
  // must be declared outside the loop.
  float start = -1.0f, end = -1.0f;
  for (int guard = 0; guard < 1000000; ++guard) {
    const float previousStart = start, previousEnd = end;
    if (!file.GetEventBoundedTimes(from, to, start, end)) break;
    // An interval that comes back unchanged means the search no longer advances. Without this test
    // the same pair would be appended until the guard ran out.
    if (start == previousStart && end == previousEnd) break;
    intervals.emplace_back(start, end);
  }
  return intervals;
}

void Gather(ZIdCapDataFile& file, const CRow& signal, int32_t c, const std::string& strike, const std::string& toeOff,
            SideStatistics& own, SideStatistics& pooled) {
  // Feeding both sets with the same raw value makes GLOBAL a statistic over all strides, not over
  // file results: a file with ten strides counts five times as much as one with two.
  const auto add = [](SignalStatistics& a, SignalStatistics& b, double v) {
    a.AddValue(v);
    b.AddValue(v);
  };
  const auto support = Intervals(file, strike, toeOff), swing = Intervals(file, toeOff, strike);
  for (const auto& [s, e] : support) add(own.support, pooled.support, e - s);
  for (const auto& [s, e] : swing) add(own.swing, pooled.swing, e - s);
  for (const auto& [event, stats, pool] :
       {std::tuple{strike, &own.atStrike, &pooled.atStrike}, std::tuple{toeOff, &own.atToeOff, &pooled.atToeOff}}) {
    const CRow* label = kw::events::FindEventLabel(file.GetFileName(), event);
    // A file without this event leaves its mean and deviation at the event missing, while the
    // other event is still handled.
    if (!label) continue;
    // Every time stored under the label is sampled, including a strike or toe-off that bounds no
    // complete interval.
    for (float t : kw::events::EventTimes(*label)) add(*stats, *pool, signal.GetValue(signal.TimeToFrame(t), c));
  }
  for (const auto& [intervals, phase, pool] : {std::tuple{&support, &own.supportPhase, &pooled.supportPhase},
                                               std::tuple{&swing, &own.swingPhase, &pooled.swingPhase}}) {
    for (const auto& [ts, te] : *intervals) {
      // The extremes start far outside the expected range so that the first real sample replaces
      // both: a first value of 5 sets low and high to 5 together with their times.
      double sum = 0.0, low = 100000000.0, high = -100000000.0, lowTime = kMissing, highTime = kMissing;
      int32_t count = 0;
      // The frames of both bounding events belong to the interval, so a toe-off frame counts in
      // the support phase and again in the swing phase.
      for (int32_t f = signal.TimeToFrame(ts); f <= signal.TimeToFrame(te); ++f) {
        const float v = signal.GetValue(f, c);
        if (v == kMissing) continue;
        // For an interval from 1.0 to 1.6, a frame at 1.3 lies at 0.3 * 100 / 0.6 = 50 percent of
        // the phase.
        const double percent = (signal.FrameToTime(f) - ts) * 100.0 / (te - ts);
        sum += v;
        ++count;
        // The strict comparison keeps the time of the first frame when the same extreme occurs
        // again; the maximum below follows the same rule.
        if (v < low) {
          low = v;
          lowTime = percent;
        }
        if (v > high) {
          high = v;
          highTime = percent;
        }
      }
      // An interval without any value adds nothing, which avoids dividing by zero and keeps the
      // starting limits out of the statistics.
      if (count == 0) continue;
      add(phase->mean, pool->mean, sum / count);
      add(phase->minimum, pool->minimum, low);
      add(phase->maximum, pool->maximum, high);
      add(phase->minimumTime, pool->minimumTime, lowTime);
      add(phase->maximumTime, pool->maximumTime, highTime);
    }
  }
}

// The 24 values of one side from its statistics.
std::vector<float> SideValues(const SideStatistics& side) {
  const double s = MeanOf(side.support), w = MeanOf(side.swing);
  // Both mean durations are needed to place a phase within the cycle. If either is missing or
  // zero, only the time entries go missing and the other values are still written.
  const bool fractions = s != kMissing && w != kMissing && s != 0.0 && w != 0.0;
  const double supportFraction = fractions ? s / (s + w) : kMissing, swingFraction = fractions ? w / (s + w) : kMissing;
  std::vector<float> values;
  const auto push = [&](double v) { values.push_back(static_cast<float>(v)); };
  push(MeanOf(side.atStrike));
  push(DeviationOf(side.atStrike));
  push(MeanOf(side.atToeOff));
  push(DeviationOf(side.atToeOff));
  // The arguments p and q are the start and length of the phase as fractions of the cycle. With
  // support 0.6 and swing 0.4, a swing minimum at 50 percent of its phase lies at 100 * 0.6 + 0.4
  // * 50 = 80 percent of the cycle.
  const auto block = [&](const PhaseStatistics& phase, double p, double q) {
    const auto time = [&](const SignalStatistics& t) {
      const double mean = MeanOf(t), deviation = DeviationOf(t);
      const bool known = p != kMissing && q != kMissing && mean != kMissing;
      push(known ? std::clamp(100.0 * p + q * mean, 0.0, 100.0) : kMissing);
      // Shifting by p does not change a spread, so the deviation is only scaled: 5 percent of a
      // swing phase with q = 0.4 becomes 2 percent of the cycle.
      push(known && deviation != kMissing ? q * deviation : kMissing);
    };
    push(MeanOf(phase.mean));
    push(DeviationOf(phase.mean));
    push(MeanOf(phase.minimum));
    push(DeviationOf(phase.minimum));
    time(phase.minimumTime);
    push(MeanOf(phase.maximum));
    push(DeviationOf(phase.maximum));
    time(phase.maximumTime);
  };
  // The order of the pushes is the layout of the row: four event values at 0 to 3, the support
  // block at 4 to 13 and the swing block at 14 to 23. Reordering them changes the meaning of each
  // component.
  block(side.supportPhase, fractions ? 0.0 : kMissing, supportFraction);
  block(side.swingPhase, supportFraction, swingFraction);
  return values;
}

}  // namespace

bool CCommandMetricSignalStats::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  const CProcessingStep step = kw::commands::MakeProcessingStep(*this);
  std::string own = GetScriptText();
  ParseCommandText(own, *this);
  ResolvedSignals signals;
  ResolveSignalSelectionWithComponents(*this, signals);
  const std::string folder = GetValue("RESULT_FOLDER");
  const std::string suffix = GetValue("RESULT_NAME_SUFFIX");
  const bool appendComponent = GetBoolValue("APPEND_COMPONENT_TO_RESULT_NAME");
  std::vector<bool> leftFlags, rightFlags;
  GetBoolListValue("COMPUTE_LEFT_SIDE", leftFlags);
  GetBoolListValue("COMPUTE_RIGHT_SIDE", rightFlags);
  struct Side {
    std::string strike, toeOff, prefix;
    // This points to one of the two flag vectors declared above, which therefore have to exist,
    // already filled, for as long as the sides are used.
    const std::vector<bool>* flags;
  };
  const std::array<Side, 2> sides = {Side{GetValue("LHS_EVENT"), GetValue("LTO_EVENT"),
                                          GetValue("LEFT_SIDE_RESULT_NAME_PREFIX"), &leftFlags},
                                     Side{GetValue("RHS_EVENT"), GetValue("RTO_EVENT"),
                                          GetValue("RIGHT_SIDE_RESULT_NAME_PREFIX"), &rightFlags}};
  const auto writeRow = [&](const std::string& file, const std::string& name, const std::vector<float>& values) {
    CRow* row = kw::commands::FindOrAddRow(file, name, SignalTypes::METRIC, true, folder);
    if (!row) return;
    // An existing row is replaced as a whole, and its history becomes this one step, so repeated
    // runs do not accumulate entries. The value count becomes the component count, which makes the
    // row one frame of 24 components.
    row->samples = values;
    row->componentsStored = row->componentsUsed = static_cast<int32_t>(values.size());
    row->history.assign(1, step);
  };
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  for (size_t i = 0; i < signals.size(); ++i) {
    const std::string componentText = i < signals.components.size() ? signals.components[i] : std::string();
    const int32_t c = ComponentIndexFromLetter(componentText);
    // An invalid component drops only this signal; the remaining ones are still computed.
    if (c < 0) {
      log.AddString(FormatStdString("\tError! Component %s of signal %s is not a component!", componentText.c_str(),
                                    signals.names[i].c_str()),
                    LOG_ERROR);
      continue;
    }
    const std::string componentPart =
        appendComponent ? "_" + ComponentName(c, i < signals.types.size() ? signals.types[i] : 0) : std::string();
    // The pooled statistics are created anew for each signal, so no values carry over from one to
    // the next.
    std::array<SideStatistics, 2> pooled;
    std::array<bool, 2> on{};
    for (size_t s = 0; s < sides.size(); ++s) {
      const std::vector<bool>& flags = *sides[s].flags;
      // A list as long as the selection is read by index, and a single flag applies to all
      // signals. An absent list or any other length switches the side off.
      on[s] = flags.size() == signals.size() ? flags[i] : (flags.size() == 1 && flags[0]);
    }
    for (int32_t a = 0; files && a < files->GetSelectedCount(); ++a) {
      ZIdCapDataFile* file = OpenMotionFile(files->GetSelectedName(a));
      if (!file) continue;
      const CRow* signal = FindSelectedFileSignal(a, i, signals);
      if (!signal) continue;
      for (size_t s = 0; s < sides.size(); ++s) {
        if (!on[s]) continue;
        SideStatistics mine;
        Gather(*file, *signal, c, sides[s].strike, sides[s].toeOff, mine, pooled[s]);
        // The name is put together from its parts: prefix "L_", signal "Knee", no component part
        // and suffix "_Stats" give "L_Knee_Stats". The file's own signal name is used here,
        // whereas the GLOBAL row takes the name from the selection.
        writeRow(file->GetFileName(), sides[s].prefix + signal->signalName + componentPart + suffix, SideValues(mine));
      }
    }
    // The pooled rows can only be written once all files have been gathered. A side that is on but
    // found no data still gets its row, with all 24 values missing.
    for (size_t s = 0; s < sides.size(); ++s)
      if (on[s]) writeRow("GLOBAL", sides[s].prefix + signals.names[i] + componentPart + suffix, SideValues(pooled[s]));
  }
  return true;
}

// Metric_To_Fit_Signal_To_Line.

#include "commands/metric/line_fit_metric.h"

#include <cmath>

#include "commands/event_creation/event_command_support.h"
#include "commands/event_creation/event_labels.h"
#include "commands/metric/metric_support.h"
#include "commands/signal_math/signal_command_support.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/signal_types.h"
#include "pipeline/parameter_numbers.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_properties.h"
#include "pipeline/command_signals.h"
#include "pipeline/result_signals.h"
#include "workspace/file_list.h"

using namespace kw::metrics;

bool FitLineLeastSquares(const std::vector<float>& x, const std::vector<float>& y, LineFit& fit) {
  // The lists are paired by index, so unequal lengths are refused before fit is touched. The
  // points must number at least three and x must not be constant, as both n - 2 and the spread of
  // x are divisors below.
  if (x.size() != y.size()) return false;
  // Sums in double: over a long signal (time runs to 1e5 s in a day) float sums lose the line.
  const double n = static_cast<double>(x.size());
  double sx = 0.0, sy = 0.0;
  for (size_t i = 0; i < x.size(); ++i) {
    sx += x[i];
    sy += y[i];
  }
  const double mean = sx / n;
  // Measuring x from its mean makes the t values sum to zero, so the slope is sty / stt without
  // taking the mean off y. For x = 0, 1, 2 and y = 1, 3, 6 the mean is 1, stt is 2 and sty is 5,
  // which gives a slope of 2.5 and an intercept of (10 - 3 * 2.5) / 3, about 0.833.
  double stt = 0.0, sty = 0.0;
  for (size_t i = 0; i < x.size(); ++i) {
    const double t = x[i] - mean;
    stt += t * t;
    sty += t * y[i];
  }
  const double b = sty / stt;
  const double a = (sy - sx * b) / n;
  // Another pass over the points, since the residuals need the finished slope and intercept. In
  // the example they are about 0.167, -0.333 and 0.167, so chi2 is about 0.167.
  double chi2 = 0.0;
  for (size_t i = 0; i < x.size(); ++i) {
    const double r = y[i] - a - b * x[i];
    chi2 += r * r;
  }
  // The points carry no errors of their own, so their scatter about the line stands in for them.
  // Two degrees of freedom went into slope and intercept, hence n - 2. The example gives s of
  // about 0.408, and from it sigmaB of about 0.289 and sigmaA of about 0.373.
  const double s = std::sqrt(chi2 / (n - 2.0));
  fit.b = static_cast<float>(b);
  fit.a = static_cast<float>(a);
  fit.sigmaA = static_cast<float>(std::sqrt((1.0 + sx * sx / (n * stt)) / n) * s);
  fit.sigmaB = static_cast<float>(std::sqrt(1.0 / stt) * s);
  fit.chi2 = static_cast<float>(chi2);
  fit.q = 1.0f;
  return true;
}

// By default the signal is fitted against TIME of the FRAME_NUMBERS type, component 0, which makes
// the slope a rate of change per unit of time.
CCommandMetricFitSignalToLine::CCommandMetricFitSignalToLine() {
  SetNames({"Metric_To_Fit_Signal_To_Line", "Fit_Signal_To_Line"});
  Description = "Fit a signal to a line and create Metrics  for Slope (B), Intercept (A), Sigma A, Sigma B, CHI2 and Q.";
  AddAliasedParameter({"RESULT_METRIC_NAME", "METRIC_NAME"}, "", PARAM_TEXT, false);
  AddAliasedParameter({"RESULT_METRIC_FOLDER", "METRIC_FOLDER"}, "PROCESSED", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, false);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalComponentsAliases, "", PARAM_TEXT, false);
  AddParameter("X_SIGNAL_TYPE", PARAM_TEXT, "FRAME_NUMBERS", false);
  AddParameter("X_SIGNAL_NAME", PARAM_TEXT, "TIME", true);
  AddParameter("X_SIGNAL_FOLDER", PARAM_TEXT, "ORIGINAL", true);
  AddParameter("X_SIGNAL_COMPONENT", PARAM_TEXT, "0", false);
  DescribeNumbers({"SIGNAL_COMPONENTS", "X_SIGNAL_COMPONENT"}, kw::pipeline::SignalComponent());
  AddParameter("START_EVENT", PARAM_TEXT, "", false);
  AddParameter("END_EVENT", PARAM_TEXT, "", false);
}

bool CCommandMetricFitSignalToLine::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  // The result is kept and not returned at once, so a script with bad signal parameters and too
  // many names gets both errors in one run.
  bool ok = CheckSignalParameters(properties, log, false);
  std::vector<std::string> names;
  properties.GetListValue("SIGNAL_NAMES", names);
  if (names.size() > 1) {
    log.AddString("Only one SIGNAL_NAME is allowed for Fit_Signal_To_Line command!", LOG_ERROR);
    ok = false;
  }
  return ok;
}

namespace {

std::vector<float> LabelTimes(ZIdCapDataFile& file, const std::string& name) {
  // An absent label gives an empty list, so callers can treat "no such event" and "event without
  // times" alike.
  const CRow* label = kw::events::FindEventLabel(file.GetFileName(), name);
  return label ? kw::events::EventTimes(*label) : std::vector<float>{};
}

// The start/end windows of a file in the frames of a row: every start event to the following end
// event; without an end event from the last start to the last frame, without a start event from
// the first frame to the first end; none without either.
std::vector<std::pair<int32_t, int32_t>> StartEndFrameRanges(ZIdCapDataFile& file, const CRow& row,
                                                              const std::string& startEvent,
                                                              const std::string& endEvent) {
  std::vector<std::pair<int32_t, int32_t>> ranges;
  // The first frame is at time 0, so the last is FrameCount - 1 intervals later: 101 frames at 100
  // Hz end at 1.0 s. The max keeps an empty file from giving a negative time.
  const float lastTime = static_cast<float>(std::max(file.m_FrameCount - 1, 0)) / FilePointRate(file);
  std::vector<float> starts, ends;
  if (!startEvent.empty() && !endEvent.empty()) {
    float start = -1.0f, end = -1.0f;
    for (int guard = 0; guard < 1000000; ++guard) {
      const float previous = start;
      // Each call continues from the start and end of the window before, with -1 standing for
      // "before the file". The loop also stops when start does not move forward, as the same
      // window would otherwise be added over and over; the count caps it in any case.
      if (!file.GetEventBoundedTimes(startEvent, endEvent, start, end) || !(start > previous)) break;
      ranges.emplace_back(row.TimeToFrame(start), row.TimeToFrame(end));
    }
  } else if (!startEvent.empty()) {
    // Only the last start is used, so this case gives at most one window, running to the end of
    // the file.
    starts = LabelTimes(file, startEvent);
    if (!starts.empty())
      ranges.emplace_back(row.TimeToFrame(starts.back()), row.TimeToFrame(lastTime));
  } else if (!endEvent.empty()) {
    // The mirror case: only the first end event counts, with a window from time 0.
    ends = LabelTimes(file, endEvent);
    if (!ends.empty())
      ranges.emplace_back(row.TimeToFrame(0.0f), row.TimeToFrame(ends.front()));
  }
  return ranges;
}

}  // namespace

namespace {

// "\tError! X_SIGNAL_COMPONENT holds "3", which is no component of TARGET::ORIGINAL::R_HEEL (0 to 2); no
// line was fitted."
std::string NoComponentLine(const char* parameter, const std::string& text, CProcessingLog& log, const CRow& signal) {
  // Components count from 0, so the highest one allowed in the message is componentsUsed - 1.
  return kw::pipeline::NumberRefusalLine(
      parameter, text,
      "which is no component of " +
          log.FormatSignalPath(SignalTypeName(signal.type), FolderNameFromFlag(signal.processed, signal.folder),
                               signal.signalName) +
          " (0 to " + std::to_string(signal.componentsUsed - 1) + ")",
      "no line was fitted");
}

}  // namespace

bool CCommandMetricFitSignalToLine::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  CProcessingStep step;
  step.name = "Fit_Signal_To_Line";
  const ResolvedSignals signals = kw::events::ResolveOwnSignals(*this, log);
  const int yComponent = ComponentIndexFromName(GetValue("SIGNAL_COMPONENTS"));
  const std::string xName = GetValue("X_SIGNAL_NAME");
  std::string xTypeText = GetValue("X_SIGNAL_TYPE");
  // The type is put in upper case before it is looked up by name. The folder below is compared as
  // typed, with only the exact words FALSE and ORIGINAL meaning an unprocessed signal.
  MakeUpper(xTypeText);
  const std::string xFolder = GetValue("X_SIGNAL_FOLDER");
  const bool xProcessed = !(xFolder == "FALSE" || xFolder == "ORIGINAL");
  const int xComponent = ComponentIndexFromName(GetValue("X_SIGNAL_COMPONENT"));
  const std::string startEvent = GetValue("START_EVENT"), endEvent = GetValue("END_EVENT");
  const std::string name = GetValue("RESULT_METRIC_NAME");
  const std::string folderText = GetValue("RESULT_METRIC_FOLDER");
  log.AddMessageArg(24025, kw::commands::SignalPath(log, SignalTypes::METRIC, true, NormalizeFolderName(folderText), name));
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  // The ranges run between the events: without either there is nothing to fit, and a metric of the
  // name from before is no fit of these.
  if (startEvent.empty() && endEvent.empty()) {
    log.AddString("\tError! " + ScriptName() + ": START_EVENT and END_EVENT are both empty, so no range of frames "
                  "is given; no metric was made.",
                  LOG_ERROR);
    for (int32_t a = 0; files && a < files->GetSelectedCount(); ++a) DeleteMetric(files->GetSelectedName(a), name, folderText);
    return false;
  }
  bool anyMade = true;
  for (int32_t a = 0; files && a < files->GetSelectedCount(); ++a) {
    const std::string fileName = files->GetSelectedName(a);
    log.AddMessageArg(24000, fileName);
    // A global entry has no events to bound a window. It ends the whole command, and files earlier
    // in the selection keep the metrics already made.
    if (IsGlobalEntry(fileName)) {
      log.AddString("\tWarning! Events don't have a meaning for GLOBAL signals.", LOG_ERROR);
      return false;
    }
    ZIdCapDataFile* file = OpenMotionFile(fileName);
    if (!file) continue;
    if (!RangeEventsFound(ScriptName(), fileName, {startEvent, endEvent}, log)) {
      // A metric left from an earlier run would look like the result of this one, so it is
      // removed. The other files go on, but the command returns false.
      DeleteMetric(fileName, name, folderText);
      anyMade = false;
      continue;
    }
    for (size_t k = 0; k < signals.size(); ++k) {
      const CRow* y = FindSelectedFileSignal(a, k, signals);
      if (!y) continue;
      // An index must name a used component.
      if (yComponent < 0 || yComponent >= y->componentsUsed) {
        log.AddString(NoComponentLine("SIGNAL_COMPONENTS", GetValue("SIGNAL_COMPONENTS"), log, *y), LOG_ERROR);
        // A wrong component number ends the command instead of skipping the file. The check has to
        // wait until here because the number of components is known only once the signal is found.
        return false;
      }
      const CRow* x = g_pDataTable->FindSignal(fileName, xName, SignalTypeFromName(xTypeText), xProcessed,
                                               NormalizeFolderName(xFolder));
      if (!x) continue;
      if (xComponent < 0 || xComponent >= x->componentsUsed) {
        log.AddString(NoComponentLine("X_SIGNAL_COMPONENT", GetValue("X_SIGNAL_COMPONENT"), log, *x), LOG_ERROR);
        return false;
      }
      // The windows are worked out in the frames of y, and x is then read at the same frame
      // numbers.
      const std::vector<std::pair<int32_t, int32_t>> ranges = StartEndFrameRanges(*file, *y, startEvent, endEvent);
      if (ranges.empty()) {
        log.AddString("\tError! " + ScriptName() + ": no range from " + (startEvent.empty() ? "the first frame" : startEvent) +
                          " to " + (endEvent.empty() ? "the last frame" : endEvent) + " was found in " + fileName +
                          "; no metric was made for it.",
                      LOG_ERROR);
        DeleteMetric(fileName, name, folderText);
        anyMade = false;
        continue;
      }
      CRow* result = FindOrAddMetric(fileName, name, folderText);
      if (!result) continue;
      ResetMetric(*result, 6);
      for (const auto& [first, last] : ranges) {
        // A window running past the last frame of x is left out and adds no values, so the metric
        // can hold fewer frames than there were windows.
        if (last > x->GetFrameCount()) continue;
        std::vector<float> xs, ys;
        for (int32_t f = first; f <= last; ++f) {
          const float xv = x->GetValue(f, xComponent), yv = y->GetValue(f, yComponent);
          // Pairs with a missing value stay out of the fit.
          if (xv == kMissing || yv == kMissing) continue;
          xs.push_back(xv);
          ys.push_back(yv);
        }
        if (xs.size() < 3) {
          // Two points always lie on a line and leave no scatter to measure, so at least three
          // pairs are needed. The six missing values keep the window's place among the others.
          result->samples.insert(result->samples.end(), 6, kMissing);
          continue;
        }
        LineFit fit;
        // The return value can be ignored: xs and ys grow together in the loop above, so their
        // lengths are equal.
        FitLineLeastSquares(xs, ys, fit);
        // Slope before intercept: readers of the metric pick the values by component index, so
        // this order must stay as it is.
        result->samples.insert(result->samples.end(), {fit.b, fit.a, fit.sigmaA, fit.sigmaB, fit.chi2, fit.q});
      }
      result->history.push_back(step);
    }
  }
  // Despite its name this is true until a file lacks its events or a range. It stays true when no
  // file was selected at all.
  return anyMade;
}

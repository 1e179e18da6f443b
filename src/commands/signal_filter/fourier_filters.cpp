/*
 * Runs two commands that smooth signals in the frequency domain, and moves the DFT dialog's values
 * to and from a command. The DFT command turns each file's frames or events into time ranges, fits
 * a short Fourier series to each range of each chosen component, and writes the rebuilt curve into
 * a result row at the same frames. The FFT command filters whole signals: it first pairs each
 * source with its result row, then filters the pairs. Both work on the files selected in the
 * global workspace list, resolve their signals once before the file loop, and record a processing
 * step in the result's history.
 */
#include "commands/signal_filter/fourier_filters.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "commands/event_creation/event_command_support.h"
#include "commands/signal_filter/dft_cycle.h"
#include "commands/signal_math/signal_command_support.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "data/row_operation_helpers.h"
#include "numerics/filter_design.h"
#include "numerics/fourier.h"
#include "numerics/interpolation.h"
#include "pipeline/parameter_numbers.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_signals.h"
#include "pipeline/parameter_evaluation.h"
#include "pipeline/result_signals.h"
#include "workspace/file_list.h"

using namespace kw::commands;
using kw::pipeline::EqualsNoCase;

namespace {

const char* const kDftDescription =
    "Computing DFT coefficients (SIN and COS; 2 coefficients per frequency).\n"
    "If BASE_FREQUENCY is empty, Frequency= SamplingRate/NumberOfFrames (average per cycle per file)\n"
    "Else Frequency= Numerical value or Expression\n"
    "Define range using start and end frames or events";

// Returns null when there is no workspace list or the name is not in it; Execute then skips the
// file. The found index is not needed, because FindFile looks the file up by name.
ZIdCapDataFile* LoadedFile(const std::string& name) {
  int32_t index = 0;
  if (!g_pWorkspaceFileList || !g_pWorkspaceFileList->FindSortedName(name, index)) return nullptr;
  return g_pWorkspaceFileList->FindFile(name);
}

}  // namespace

// ---- DFT_Filter ----

CCommandSignalDftFilter::CCommandSignalDftFilter() {
  SetNames({"DFT_Filter", "Signal_DFT_Filter"});
  Description = kDftDescription;
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, false);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalComponentsAliases, "ALL_COMPONENTS", PARAM_TEXT, true);
  DescribeNumber("SIGNAL_COMPONENTS", kw::pipeline::SignalComponents("X|Y|Z|R|ALL_COMPONENTS"));
  AddParameter("RESULT_FOLDER", PARAM_TEXT, "PROCESSED", true);
  AddParameter("EVENT_SEQUENCE", PARAM_TEXT, "", true);
  AddParameter("EXCLUDE_EVENTS", PARAM_TEXT, "", true);
  // The defaults 1 and EOF stand for the whole trial. Execute drops them when an event sequence is
  // set and neither frame parameter was given, so a default must stay distinguishable from a given
  // value.
  AddParameter("START_FRAME", PARAM_TEXT, "1", true);
  AddParameter("END_FRAME", PARAM_TEXT, "EOF", true);
  // Left empty, the base frequency is derived from the ranges of each signal instead of being one
  // value per file.
  AddParameter("BASE_FREQUENCY", PARAM_TEXT, "", true);
  AddParameter("NUM_FREQUENCIES", PARAM_TEXT, "", true);
  AddParameter("FREQUENCY_CUTOFF", PARAM_TEXT, "6", true);
  AddParameter("MAXIMUM_GAP", PARAM_TEXT, "10", true);
  // A range of frames (or an event sequence), frequencies above 0; numbers or expressions.
  DescribeNumber("START_FRAME", kw::pipeline::FrameNumber().OrExpression().EmptyAllowed());
  DescribeNumber("END_FRAME", kw::pipeline::FrameNumber().OrExpression().EmptyAllowed());
  DescribeNumber("BASE_FREQUENCY", kw::pipeline::RealNumber().Above(0).OrExpression());
  DescribeNumber("NUM_FREQUENCIES", kw::pipeline::WholeNumber().AtLeast(1).OrExpression());
  DescribeNumber("FREQUENCY_CUTOFF", kw::pipeline::RealNumber().Above(0).OrExpression().EmptyAllowed());
  DescribeNumber("MAXIMUM_GAP", kw::pipeline::WholeNumber().AtLeast(0).OrExpression());
}

std::unique_ptr<CCommandBase> CCommandSignalDftFilter::CreateInstance() const {
  return std::make_unique<CCommandSignalDftFilter>();
}

// The true selects the filter mode of the shared dialog values, in which the frequency field
// stands for FREQUENCY_CUTOFF.
bool CCommandSignalDftFilter::EditParameters() {
  return kw::events::EditThroughDialog<DftDialogValues, CCommandBase>(*this, ReadDftDialogValues(*this, true), WriteDftDialogValues);
}

bool CCommandSignalDftFilter::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  bool ok = CheckSignalParameters(properties, log, false);
  // Called even when the signal check has failed, so one pass can report the problems of both.
  CheckRequiredParameters(ok, log, properties, *this);
  return ok;
}

// Fits a Fourier series to one component of row over [start, end) and writes the rebuilt curve to
// result. Here harmonics counts the constant term too, so the highest frequency kept is (harmonics
// - 1) * f0. Returns false, with result untouched, when the range holds no valid sample or the
// coefficients or the series cannot be computed.
bool CCommandSignalDftFilter::DftFilterRange(CProcessingLog& log, const CRow& row, int32_t component,
                                             CRow& result, float start, float end, int32_t harmonics,
                                             float f0, float rate) {
  // Frames are 1-based and last is left out. At 100 Hz, 0.10 s to 0.50 s gives frames 11 and 51,
  // so the 40 samples of frames 11 to 50 are fitted.
  const int32_t first = row.TimeToFrame(start);
  const int32_t last = row.TimeToFrame(end);
  const float t0 = row.FrameToTime(first);
  // Kept per thread: the ranges of every signal reuse the same storage.
  thread_local std::vector<float> values, times, sine, cosine, rebuilt;
  // The vectors outlive the call, so values of the previous range must go first. times stays empty
  // on the evenly spaced path, which does not use it.
  values.clear();
  times.clear();
  // The frames' times as FrameToTime gives them, the owning file looked up once: at the row's rate, or
  // the file's point rate for a row without one (the frames from TimeToFrame are within the row).
  const float frameRate = row.rate != 0.0f ? row.rate : row.GetFilePointRate();
  // False when the first frame has no usable time or lies before frame 1. The direct copy would
  // then start from a bad offset, so the loop with GetValue and FrameToTime takes over.
  const bool timed = t0 != kMissing && first >= 1;
  // Frames first .. last - 1 that lie in the row, read straight from its samples; a missing sample
  // is left out, and then the times of the others are kept with them.
  const std::size_t stride = static_cast<std::size_t>(std::max(row.componentsStored, 1));
  const int32_t stored = row.GetFrameCount();
  // Starts as the condition for reading the samples directly and ends as the answer to whether all
  // of them are valid. Any missing sample turns it false and sends the range through the slower
  // loop.
  bool evenlySpaced = timed && component >= 0 && component < row.componentsStored;
  if (evenlySpaced) {
    // One past the last stored frame, because frames count from 1 and the bound is exclusive. A
    // range that starts beyond the row gets count 0 and ends at the empty check below.
    const int32_t end = std::min(last, stored + 1);
    const std::size_t count = end > first ? static_cast<std::size_t>(end - first) : 0;
    values.resize(count);
    const float* x = row.samples.data() + static_cast<std::size_t>(first - 1) * stride + static_cast<std::size_t>(component);
    if (stride == 1)
      std::copy(x, x + count, values.begin());
    else
      for (std::size_t i = 0; i < count; ++i) values[i] = x[i * stride];
    // A single missing sample breaks the even spacing the fast coefficient routine relies on, so
    // the full count must pass.
    evenlySpaced = kw::data::rowops::ScanSamples(values.data(), 1, 0, count, true) == count;
  }
  if (!evenlySpaced) {
    // Discards the direct copy, which may contain missing samples, before the valid ones are
    // gathered with their times relative to t0.
    values.clear();
    for (int32_t f = first; f < last; ++f) {
      const float x = row.GetValue(f, component);
      if (x == kMissing) continue;
      values.push_back(x);
      times.push_back((timed ? static_cast<float>(f - 1) / frameRate : row.FrameToTime(f)) - t0);
    }
  }
  if (values.empty()) return false;
  // One period over the valid samples: 40 samples at 100 Hz give 2.5 Hz. Missing samples raise it,
  // so 30 valid ones of the 40 give 3.33 Hz. With 2.5 Hz the message below appears once f0 exceeds
  // 3.75 Hz.
  const float defaultFrequency = rate / static_cast<float>(values.size());
  if (f0 == kMissing) f0 = defaultFrequency;
  if (1.5f * defaultFrequency < f0 && !log.IsOff())
    log.AddString(
        FormatStdString("\tWarning! Base Frequency is much bigger than Default Base Frequency %f", f0),
        LOG_INFORMATION);
  // The series is built on the frequency nearest f0 whose periods the kept frames hold whole: the
  // harmonics of any other frequency are not orthogonal over these samples, and a constant would
  // leak into them (99 frames at 100 Hz fit 100/99 Hz, not 1 Hz).
  // Harmonics on that frequency are kept up to the cutoff: a range shorter than a period of f0 fits
  // one period of a higher frequency, and only its mean lies below the cutoff.
  const double cutoff = static_cast<double>(f0) * static_cast<double>(harmonics);
  // Uses the frame span, not the number of valid samples, since gaps do not shorten the time the
  // series covers.
  const double window = static_cast<double>(last - first) / static_cast<double>(rate);
  if (window > 0.0) {
    // At least one whole period. With f0 = 1 Hz, 6 harmonics and a 0.25 s window, round(0.25) is 0
    // and becomes 1, so f0 turns into 4 Hz. The loop then lowers harmonics from 6 to 2, as 2 * 4 =
    // 8 Hz exceeds the 6 Hz cutoff and 1 * 4 = 4 Hz does not. The small tolerance keeps a harmonic
    // that falls on the cutoff from being lost to rounding. The count is never raised.
    const double periods = std::max(1.0, std::round(static_cast<double>(f0) * window));
    f0 = static_cast<float>(periods / window);
    while (harmonics > 1 && static_cast<double>(harmonics - 1) * f0 > cutoff * (1.0 + 1e-6)) --harmonics;
  }
  // The even path needs just the time step, while the other passes a time for each value. Both get
  // half the rate as the upper frequency limit.
  const bool computed = evenlySpaced ? FourierCoefficientsEvenlySpaced(sine, cosine, f0, rate * 0.5f, harmonics,
                                                                       values, 1.0 / static_cast<double>(frameRate))
                                     : FourierCoefficients(sine, cosine, f0, rate * 0.5f, harmonics, values, times);
  if (!computed) return false;
  cosine[0] *= 0.5f;  // the series' constant term is half the zero-frequency coefficient
  // The series starts at time 0 because the sample times were taken relative to the first frame.
  // It yields a value for frames that were missing in the source as well.
  if (!FourierSeriesSignal(harmonics, f0, rate, 0.0f, end - start, sine, cosine, rebuilt)) return false;
  // The rebuilt values go to frames first, first + 1, ...: the samples grow with zeros to the last one.
  if (first < 1 || component < 0 || component >= result.componentsStored) {
    // Here the offsets computed below would fall outside the samples, so each value goes through
    // SetValue.
    for (size_t k = 0; k < rebuilt.size(); ++k) result.SetValue(first + static_cast<int32_t>(k), component, rebuilt[k]);
    return true;
  }
  const std::size_t width = static_cast<std::size_t>(result.componentsStored);
  // Target rows carry two more values per frame, at indexes 3 and 4, which must be kept in step
  // with the coordinates.
  const bool target = result.type == SignalTypes::TARGET && width > 4;
  // Index of the last element the loop writes. For a one-component row with first = 11 and 20
  // rebuilt values it is (10 + 20 - 1) * 1 + 0 = 29, so at least 30 samples are needed. A target
  // row is sized to index 4 of its last frame, whichever coordinate is written.
  const std::size_t lastElement = (static_cast<std::size_t>(first - 1) + rebuilt.size() - 1) * width +
                                  (target ? 4 : static_cast<std::size_t>(component));
  if (result.samples.size() <= lastElement) result.samples.resize(lastElement + 1, 0.0f);
  float* out = result.samples.data() + static_cast<std::size_t>(first - 1) * width;
  for (size_t k = 0; k < rebuilt.size(); ++k, out += width) {
    out[component] = rebuilt[k];
    if (target) {
      // Index 3 marks the frame: -1 for missing, 0 for valid. Execute fills new target rows with
      // the same -1, so a frame becomes valid once a range writes to it.
      out[3] = rebuilt[k] == kMissing ? -1.0f : 0.0f;
      out[4] = 0.0f;
    }
  }
  return true;
}

// Evaluates the frequencies per file, the harmonics and time ranges per signal, then filters each
// selected component range by range. A problem with one file or signal is logged and skipped,
// while the early checks end the whole run.
bool CCommandSignalDftFilter::Execute(CProcessingLog& log, bool) {
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files && files->allWorkspaceGlobalsMode) {
    log.AddMessage(25088);
    return false;
  }
  if (!files || files->GetSelectedCount() == 0) {
    log.AddMessage(21025);
    return true;
  }
  if (!ParametersAccepted(*this, log)) return true;
  const CProcessingStep step = MakeProcessingStep(*this);
  const ResolvedSignals signals = kw::events::ResolveOwnSignals(*this, log);
  std::vector<std::string> components, sequence, exclusions;
  GetListValue("SIGNAL_COMPONENTS", components);
  const std::string resultFolderText = GetValue("RESULT_FOLDER");
  GetListValue("EVENT_SEQUENCE", sequence);
  GetListValue("EXCLUDE_EVENTS", exclusions);
  std::string startText = GetValue("START_FRAME"), endText = GetValue("END_FRAME");
  // Without events the range can only come from the two frame texts, so both are needed.
  if (sequence.empty() && (startText.empty() || endText.empty())) {
    log.AddMessage(24041);
    return false;
  }
  // With an event sequence, the frame range is one of the ranges only when the text gives it: the
  // defaults (the whole trial) would overlap every instance.
  if (!sequence.empty() && !kw::pipeline::ParameterGiven(*this, "START_FRAME") &&
      !kw::pipeline::ParameterGiven(*this, "END_FRAME")) {
    startText.clear();
    endText.clear();
  }
  const std::string baseText = GetValue("BASE_FREQUENCY"), cutoffText = GetValue("FREQUENCY_CUTOFF");
  // The parameter description lets an empty cutoff through, so it is stopped here before any file
  // is worked on.
  if (cutoffText.empty()) {
    log.AddMessage(24220);
    return false;
  }
  const bool resultProcessed = IsProcessedFolderName(resultFolderText);
  const std::string resultFolder = NormalizeFolderName(resultFolderText);

  for (int32_t a = 0; a < files->GetSelectedCount(); ++a) {
    const std::string fileName = files->GetSelectedName(a);
    log.AddMessageArg(24000, fileName);
    const float cutoff = EvaluateCutoffFrequency(fileName, cutoffText, log);
    const float base = EvaluateBaseFrequency(fileName, baseText, log);
    if (cutoff <= 0.0f) {
      log.AddMessageFloat(24183, cutoff);
      continue;
    }
    // kMissing is let through on purpose: it means no base frequency was set, and each signal then
    // gets one computed from its cycles.
    if (base <= 0.0f && base != kMissing) {
      log.AddMessageFloat(24223, base);
      continue;
    }
    ZIdCapDataFile* file = LoadedFile(fileName);
    if (!file) continue;
    for (size_t k = 0; k < signals.size(); ++k) {
      // Uses the file's position in the selection, not its name, so a must stay the selection
      // index.
      CRow* row = FindSelectedFileSignal(a, k, signals);
      if (!row) {
        log.AddMessageArg(24017, signals.names[k]);
        continue;
      }
      const float rate = EffectiveRate(*row);
      // A fresh copy for each signal, since signals of one file can have different rates and a
      // computed frequency must not carry over to the next.
      float f0 = base;
      std::vector<float> starts, ends;
      if (f0 == kMissing)
        f0 = ComputeCycleBaseFrequency(fileName, rate, startText, endText, starts, ends, sequence, exclusions,
                                       log);
      // The nearest whole number of base periods in the cutoff. A cutoff of 6 Hz over 1.1 Hz is
      // 5.45, so 5; over 13 Hz it is 0.46, so 0, and the signal is skipped. An f0 of 0 or less
      // also gives 0, which avoids the division.
      const int32_t harmonics = f0 > 0.0f ? RoundHalfAway(cutoff / f0) : 0;
      if (harmonics < 1) {
        log.AddString(
            FormatStdString("\tWarning! %s was not filtered because the cutoff %f keeps no harmonic of the "
                            "base frequency %f",
                            row->signalName.c_str(), cutoff, f0),
            LOG_WARNING);
        continue;
      }
      // Shifts the base frequency so that the harmonics meet the cutoff exactly: 6 / 5 = 1.2 Hz in
      // place of 1.1 Hz. DftFilterRange multiplies the two again to recover the cutoff.
      const float adjusted = cutoff / static_cast<float>(harmonics);
      log.AddMessageFloat(24219, cutoff);
      log.AddMessageFloat(24222, adjusted);

      // Fills starts and ends as parallel lists of times in seconds, one pair per range.
      if (!ComputeEventFrameRanges({.FileName = fileName,
                                    .Rate = rate,
                                    .StartText = startText,
                                    .EndText = endText,
                                    .EndTimes = &ends,
                                    .Sequence = sequence,
                                    .Exclusions = exclusions},
                                   log, starts) ||
          starts.empty()) {
        log.AddMessageArg(25101, resultFolderText);
        continue;
      }
      if (EqualsNoCase(resultFolderText, row->folder)) {
        log.AddString(
            FormatStdString("\tWarning! %s was not filtered because RESULT_FOLDER is the folder it is in",
                            row->signalName.c_str()),
            LOG_WARNING);
        continue;
      }
      bool created = false;
      CRow* result =
          FindOrAddRow(fileName, row->signalName, row->type, resultProcessed, resultFolder, &created);
      if (!result) continue;
      // If the lookup hands back the source row itself, its attributes and samples are left alone.
      if (result != row) {
        // The result takes the input's attributes but keeps its own samples; a new one starts missing.
        std::vector<float> kept = std::move(result->samples);
        // The samples are set aside first and put back for an existing result, so frames outside
        // the current ranges keep what an earlier run wrote there.
        result->CopyAttributes(*row);
        if (created) {
          // Frames that no range covers stay missing rather than reading as zero.
          result->samples.assign(row->samples.size(), kMissing);
          if (row->type == SignalTypes::TARGET)
            for (int32_t f = 1; f <= result->GetFrameCount(); ++f) {
              result->SetValue(f, 3, -1.0f);
              result->SetValue(f, 4, 0.0f);
            }
        } else {
          result->samples = std::move(kept);
        }
      }
      const float lastTime = file->FrameTextToTime("EOF", rate);
      bool filtered = false, reported = false;
      for (int32_t c = 0; c < row->componentsUsed; ++c) {
        const int selects = ComponentListSelects(components, c);
        if (selects < 0) {
          if (!reported) log.AddMessageArg(24042, components.empty() ? std::string() : components[0]);
          // Limits the message about an invalid component list to one per signal, not one per
          // component.
          reported = true;
          continue;
        }
        if (selects == 0) continue;
        for (size_t r = 0; r < starts.size() && r < ends.size(); ++r) {
          float s = starts[r], e = ends[r];
          // Drops ranges that are empty, reversed or run past the end of the trial. Being a
          // negated test, it also drops times that are NaN.
          if (!(s >= 0.0f && e > 0.0f && e <= lastTime && s < e)) continue;
          if (!CRow::CheckRangeForGaps(log, *row, c, s, e)) continue;
          // Logged with component 0 so that the same range is not repeated for the other
          // components.
          if (c == 0)
            log.AddString(FormatStdString("\tData Rate=\t%f\tStart Time=\t%f\t\tEnd Time=\t%f", rate, s, e),
                          LOG_INFORMATION);
          DftFilterRange(log, *row, c, *result, s, e, harmonics, adjusted, rate);
          filtered = true;
        }
      }
      if (!filtered) {
        log.AddString(
            "\tWarning! No result was produced because there was no range of data with a valid DFT "
            "reconstruction",
            LOG_INFORMATION);
      } else {
        // One step per signal, however many components and ranges were filtered.
        result->history.push_back(step);
      }
    }
  }
  return true;
}

// ---- FFT_Filter ----

CCommandSignalFilter_FFT::CCommandSignalFilter_FFT() {
  SetNames({"FFT_Filter"});
  Description =
      "Filter (Lowpass or Highpass) a signal using a Fast Fourier Transform.The algorithm uses the Fourier "
      "harmonic "
      "closest to the requested cutoff frequency.";
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddParameter("RESULT_SUFFIX", PARAM_TEXT, "", true);
  AddParameter("RESULT_FOLDER", PARAM_TEXT, "PROCESSED", true);
  AddParameter("FREQUENCY_CUTOFF", PARAM_REAL, "6.0", true);
  AddParameter("LOWPASS", PARAM_SWITCH, "TRUE", true);
  DescribeNumber("FREQUENCY_CUTOFF", kw::pipeline::RealNumber().Above(0));
}

std::unique_ptr<CCommandBase> CCommandSignalFilter_FFT::CreateInstance() const {
  return std::make_unique<CCommandSignalFilter_FFT>();
}

bool CCommandSignalFilter_FFT::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return CheckSignalParameters(properties, log, false);
}

// Works in two passes per file: the first finds or creates the result rows, the second filters
// into them.
bool CCommandSignalFilter_FFT::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (!files || files->GetSelectedCount() == 0) {
    log.AddMessage(21025);
    return true;
  }
  const bool lowPass = GetBoolValue("LOWPASS");
  CProcessingStep step = MakeProcessingStep(*this);
  const double cutoff = GetRealValue("FREQUENCY_CUTOFF");
  // The negated comparison also catches NaN, and the second test catches infinity, before the
  // value is narrowed to float and recorded in the step.
  if (!(cutoff > 0.0) || !std::isfinite(cutoff)) {
    log.AddString("\tError! Processing aborted because FREQUENCY_CUTOFF must be greater than 0", LOG_ERROR);
    return false;
  }
  step.cutoffFrequency = static_cast<float>(cutoff);
  const ResolvedSignals signals = kw::events::ResolveOwnSignals(*this, log);
  std::string suffix = GetValue("RESULT_SUFFIX");
  // Only trailing blanks are cut from the suffix, so a leading space remains part of the result's
  // name; the folder is trimmed at both ends.
  TrimRightWhitespace(suffix);
  std::string folderText = GetValue("RESULT_FOLDER");
  TrimRightWhitespace(TrimLeftWhitespace(folderText));
  const std::string resultFolder = NormalizeFolderName(folderText);

  for (int32_t a = 0; a < files->GetSelectedCount(); ++a) {
    const std::string fileName = files->GetSelectedName(a);
    log.AddMessageArg(24000, fileName);
    std::vector<ResultOfSource> rows;
    for (size_t k = 0; k < signals.size(); ++k) {
      CRow* source = FindSelectedFileSignal(a, k, signals);
      if (!source) continue;
      CRow* result = FindOrAddRow(fileName, source->signalName + suffix, source->type, true, resultFolder);
      if (result) rows.push_back({result, source});
    }
    // Called once all pairs of the file are known and before any is filtered.
    ReserveResultSamples(rows);
    for (const auto& [result, source] : rows) {
      // Must come before this command's own step is appended, so that the history reads in
      // processing order.
      TakeSourceHistory(*result, *source);
      ZIdCapDataFile* file = OwningMotionFile(*source);
      if (!file) continue;
      float rate = file->GetPointRate();
      // The analog rate applies only to a signal that is not at point rate and whose length is
      // consistent; otherwise the point rate stands.
      if (!source->IsPointRateSignal() && source->IsLengthConsistent()) rate = file->GetAnalogRate();
      // The cutoff must lie inside the band the transform resolves.
      if (!(step.cutoffFrequency < rate / 2.0f)) {
        log.AddString(
            FormatStdString("\tError! FREQUENCY_CUTOFF = %f must be below half the sampling rate (%f) of %s",
                            step.cutoffFrequency, rate, source->signalName.c_str()),
            LOG_ERROR);
        continue;
      }
      // The same step object serves every signal, so the rate has to be set before the copy goes
      // into the history.
      step.samplingRate = rate;
      result->history.push_back(step);
      result->FftFilter(*source, lowPass ? kFilterModeLowPass : kFilterModeHighPass, log);
    }
  }
  return true;
}

// ---- The DFT dialog's values ----

DftDialogValues ReadDftDialogValues(const CCommandBase& command, bool filterMode) {
  DftDialogValues values;
  values.filterMode = filterMode;
  command.GetListValue("EVENT_SEQUENCE", values.sequence);
  command.GetListValue("EXCLUDE_EVENTS", values.excluded);
  values.resultFolder = command.GetValue("RESULT_FOLDER");
  values.resultSuffix = command.GetValue("RESULT_SUFFIX");
  values.startFrame = command.GetValue("START_FRAME");
  values.endFrame = command.GetValue("END_FRAME");
  values.baseFrequency = command.GetValue("BASE_FREQUENCY");
  values.frequencies = command.GetValue(filterMode ? "FREQUENCY_CUTOFF" : "NUM_FREQUENCIES");
  values.components = command.GetValue("SIGNAL_COMPONENTS");
  std::vector<std::string> items;
  command.GetListValue("SIGNAL_COMPONENTS", items);
  // One ALL_COMPONENTS entry anywhere in the list, in any letter case, is enough to set the flag.
  for (const std::string& item : items)
    values.allComponents = values.allComponents || EqualsNoCase(item, "ALL_COMPONENTS");
  return values;
}

void WriteDftDialogValues(CCommandBase& command, const DftDialogValues& values) {
  command.SetListValue("EVENT_SEQUENCE", values.sequence);
  command.SetListValue("EXCLUDE_EVENTS", values.excluded);
  command.SetValue("RESULT_FOLDER", values.resultFolder);
  // DFT_Filter declares no result suffix, so filter mode does not write one back.
  if (!values.filterMode) command.SetValue("RESULT_SUFFIX", values.resultSuffix);
  command.SetValue("START_FRAME", values.startFrame);
  command.SetValue("END_FRAME", values.endFrame);
  command.SetValue("BASE_FREQUENCY", values.baseFrequency);
  command.SetValue(values.filterMode ? "FREQUENCY_CUTOFF" : "NUM_FREQUENCIES", values.frequencies);
  // The flag overrides the component text: a list such as X and ALL_COMPONENTS is stored as
  // ALL_COMPONENTS alone.
  command.SetValue("SIGNAL_COMPONENTS", values.allComponents ? "ALL_COMPONENTS" : values.components);
  // Comes last so that the script text is rebuilt from the complete set of new values.
  command.RefreshScriptText();
}

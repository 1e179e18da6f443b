/*
 * Turns ranges of a sampled signal into stored Fourier coefficients, and works back from those to
 * a spectrum or a time signal. The three commands pass data to each other only through the global
 * data table: the first writes a row that the other two read, so they have to agree on its layout.
 * Each Execute checks its settings, resolves the signal selection, then goes file by file and
 * signal by signal, deleting an older result of the same identity. A file or signal that can't be
 * used is skipped and the run goes on with the next.
 */
#include "commands/metric/dft_metrics.h"
#include "commands/metric/metric_support.h"

#include <cmath>
#include <optional>
#include <vector>

#include "commands/event_creation/event_command_support.h"
#include "commands/signal_filter/dft_cycle.h"
#include "commands/signal_filter/fourier_filters.h"
#include "commands/signal_math/signal_command_support.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "numerics/fourier.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_signals.h"
#include "pipeline/parameter_evaluation.h"
#include "pipeline/parameter_numbers.h"
#include "pipeline/result_signals.h"
#include "workspace/file_list.h"

using namespace kw::commands;
using kw::pipeline::EqualsNoCase;

namespace {

// The largest rebuilt signal, in samples per component.
constexpr double kMaximumRebuiltSamples = 10000000.0;

// Null means that there is no file list or that the name isn't in it; the callers pass over such a
// file, except that two of them accept GLOBAL.
ZIdCapDataFile* LoadedFile(const std::string& name) {
  int32_t index = 0;
  if (!g_pWorkspaceFileList || !g_pWorkspaceFileList->FindSortedName(name, index)) return nullptr;
  return g_pWorkspaceFileList->FindFile(name);
}

// File, name, type, processed flag and folder together identify a row, so all five have to match
// those used when it was created. Without a data table this does nothing.
void DeleteIdentity(const std::string& file, const std::string& name, SignalType type, bool processed,
                    const std::string& folder) {
  if (g_pDataTable) g_pDataTable->DeleteSignal(name, type, file, processed, folder);
}

// The selection checks shared by the three commands.
bool CheckSelection(CCommandBase& command, CCommandProperties& properties, CProcessingLog& log) {
  bool ok = CheckSignalParameters(properties, log, false);
  CheckRequiredParameters(ok, log, properties, command);
  return ok;
}

void DeclareSelection(CCommandBase& command, const char* folder) {
  command.AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, false);
  command.AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  command.AddAliasedParameter(g_SignalFolderAliases, folder, PARAM_TEXT, true);
}

}  // namespace

// ---- Metric_Compute_DFT_Coefficients ----

CCommandComputeDftCoefficients::CCommandComputeDftCoefficients() {
  SetNames({"Metric_Compute_DFT_Coefficients", "Compute_DFT_Coefficients"});
  Description =
      "Computing DFT coefficients (SIN and COS; 2 coefficients per frequency).\n"
      "If BASE_FREQUENCY is empty, Frequency= SamplingRate/NumberOfFrames (average per cycle per file)\n"
      "Else Frequency= Numerical value or Expression\n"
      "Define range using start and end frames or events";
  DeclareSelection(*this, "ORIGINAL");
  AddAliasedParameter(g_SignalComponentsAliases, "ALL_COMPONENTS", PARAM_TEXT, true);
  DescribeNumber("SIGNAL_COMPONENTS", kw::pipeline::SignalComponents("X|Y|Z|R|ALL_COMPONENTS"));
  AddParameter("RESULT_SUFFIX", PARAM_TEXT, "_DFT", true);
  AddParameter("RESULT_FOLDER", PARAM_TEXT, "DFT", true);
  AddParameter("EVENT_SEQUENCE", PARAM_TEXT, "", true);
  AddParameter("EXCLUDE_EVENTS", PARAM_TEXT, "", true);
  AddParameter("START_FRAME", PARAM_TEXT, "", true);
  AddParameter("END_FRAME", PARAM_TEXT, "", true);
  AddParameter("BASE_FREQUENCY", PARAM_TEXT, "", true);
  AddParameter("NUM_FREQUENCIES", PARAM_TEXT, "4", true);
  for (const char* frame : {"START_FRAME", "END_FRAME"})
    DescribeNumber(frame, kw::pipeline::FrameNumber().OrExpression());
  DescribeNumber("BASE_FREQUENCY", kw::pipeline::RealNumber().AtLeast(0).OrExpression());
  DescribeNumber("NUM_FREQUENCIES", kw::pipeline::WholeNumber().AtLeast(1).EmptyAllowed());
}

std::unique_ptr<CCommandBase> CCommandComputeDftCoefficients::CreateInstance() const {
  return std::make_unique<CCommandComputeDftCoefficients>();
}

bool CCommandComputeDftCoefficients::EditParameters() {
  return kw::events::EditThroughDialog<DftDialogValues, CCommandBase>(*this, ReadDftDialogValues(*this, false), WriteDftDialogValues);
}

bool CCommandComputeDftCoefficients::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return CheckSelection(*this, properties, log);
}

std::string CCommandComputeDftCoefficients::ComponentSuffix(const CRow& row, int32_t component) {
  // The first three components of the listed types get letters, so component 1 of a TARGET becomes
  // _Y; everything else gets a number counted from 1, so component 3 of a FORCE becomes _4.
  // Execute uses this both to delete and to create rows, so after a change here the rows of
  // earlier runs are no longer found.
  if (row.componentsUsed == 1) return {};
  switch (row.type) {
    case SignalTypes::TARGET:
    case SignalTypes::FORCE:
    case SignalTypes::COFP:
    case SignalTypes::FREEMOMENT:
    case SignalTypes::LINK_MODEL_BASED:
      if (component <= 2) return std::string("_") + static_cast<char>('X' + component);
      break;
    default:
      break;
  }
  return FormatStdString("_%d", component + 1);
}

void CCommandComputeDftCoefficients::ComputeDftForRange(CProcessingLog& log, const CRow& row,
                                                        int32_t component, CRow& result, float start,
                                                        float end, int32_t frequencies, float f0,
                                                        int32_t index) {
  // Frames are counted from 1 and components from 0, so index 0 fills frame 1. Each frequency
  // takes two slots: 4 frequencies need 8 components, a width that Execute has already set on the
  // result.
  const int32_t frame = index + 1;
  const int32_t width = 2 * frequencies;
  // A counted range that cannot be computed is marked missing, not left as zeros.
  auto markMissing = [&] {
    for (int32_t c = 0; c < width; ++c) result.SetValue(frame, c, kMissing);
  };
  const int32_t first = row.TimeToFrame(start);
  const int32_t last = row.TimeToFrame(end);
  // Both end frames have to hold data for this component, or the whole range is given up. A
  // missing value between them doesn't stop the computation but enters it as 0.
  if (row.GetValue(first, component) == kMissing) {
    log.AddTextInt("\t\tWarning DFT not computed because there was no data at the Start Frame= ", first,
                   LOG_INFORMATION);
    markMissing();
    return;
  }
  if (row.GetValue(last, component) == kMissing) {
    log.AddTextInt("\t\tWarning DFT not computed because there was no data at the End Frame= ", last,
                   LOG_INFORMATION);
    markMissing();
    return;
  }
  std::vector<float> values, times;
  // Times are measured from the first frame of the range, so the phase of each harmonic is
  // relative to the start of the range and not of the file. Both end frames belong to the range:
  // frames 11 to 110 give 100 values.
  const float t0 = row.FrameToTime(first);
  for (int32_t f = first; f <= last; ++f) {
    const float x = row.GetValue(f, component);
    values.push_back(x == kMissing ? 0.0f : x);
    times.push_back(row.FrameToTime(f) - t0);
  }
  const float rate = EffectiveRate(row);
  // One cycle over the whole range: 100 values at 200 samples per second give 2 cycles per second.
  // The divisor is the number of values, not the 99 steps between them.
  const float defaultFrequency = rate / static_cast<float>(values.size());
  // Zero or less is replaced by the one-cycle default, so each range then has a base frequency
  // that fits its own length.
  if (f0 <= 0.0f) f0 = defaultFrequency;
  if (1.5f * defaultFrequency < f0 && !log.IsOff())
    log.AddString(
        FormatStdString("\tWarning! Base Frequency is much bigger than Default Base Frequency %f", f0),
        LOG_INFORMATION);
  std::vector<float> sine, cosine;
  // Consecutive frames are evenly spaced: their sums go the fast way (for every harmonic of a long
  // range, a transform of the range's length).
  double step = 0.0;
  // Both paths get half the sampling rate, the highest frequency that evenly spaced samples can
  // represent. They differ in the last argument: a single step for even spacing, otherwise the
  // list of times.
  const bool computed = EvenlySpacedTimes(times, step)
                            ? FourierCoefficientsEvenlySpaced(sine, cosine, f0, rate * 0.5f, frequencies, values, step)
                            : FourierCoefficients(sine, cosine, f0, rate * 0.5f, frequencies, values, times);
  if (!computed) {
    markMissing();
    return;
  }
  // The sine of the zero frequency is always 0, so its slot can carry the base frequency, which
  // readers need to place the harmonics. With 4 frequencies, i = 3 goes to slots 6 and 7. The
  // power and construction commands index the same way, so the layout can only be changed in all
  // three together.
  result.SetValue(frame, 0, f0);
  result.SetValue(frame, 1, cosine[0]);
  for (int32_t i = 1; i < frequencies; ++i) {
    result.SetValue(frame, 2 * i, sine[static_cast<size_t>(i)]);
    result.SetValue(frame, 2 * i + 1, cosine[static_cast<size_t>(i)]);
  }
}

bool CCommandComputeDftCoefficients::Execute(CProcessingLog& log, bool) {
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files && files->allWorkspaceGlobalsMode) {
    log.AddMessage(25088);
    return false;
  }
  if (!files || files->GetSelectedCount() == 0) {
    log.AddMessageArg(25002, "Warning!");
    return false;
  }
  // A refusal here ends the command with true, whereas the checks before and after it return
  // false. Nothing has been computed or deleted at that point.
  if (!ParametersAccepted(*this, log)) return true;
  const CProcessingStep step = MakeProcessingStep(*this);
  std::string own = GetScriptText();
  ParseCommandText(own, *this);
  ResolvedSignals signals;
  ResolveSignalSelectionWithComponents(*this, signals);
  std::vector<std::string> components, sequence, exclusions;
  GetListValue("SIGNAL_COMPONENTS", components);
  const std::string suffix = GetValue("RESULT_SUFFIX");
  const std::string folderText = GetValue("RESULT_FOLDER");
  GetListValue("EVENT_SEQUENCE", sequence);
  GetListValue("EXCLUDE_EVENTS", exclusions);
  const std::string startText = GetValue("START_FRAME"), endText = GetValue("END_FRAME");
  if (sequence.empty() && (startText.empty() || endText.empty())) {
    log.AddMessage(24041);
    return false;
  }
  const std::string frequenciesText = GetValue("NUM_FREQUENCIES");
  double number = 0;
  if (frequenciesText.empty()) {
    // The width of the coefficient signal is fixed by the number of frequencies.
    log.AddString("\tError! Processing Aborted because NUM_FREQUENCIES was not specified", LOG_ERROR);
    return false;
  }
  if (!ReadNumberText(frequenciesText, number)) return false;
  // Rounds to the nearest whole number, halves upward: 3.5 becomes 4, and 0.4 becomes 0, which is
  // refused. The test is written as a negation so that a NaN is refused as well.
  const double rounded = std::trunc(number + 0.5);
  if (!(rounded > 0.0)) return false;
  // The limit is tested on the double, before the cast, because converting a value outside the
  // range of int32_t is undefined. Twice this count becomes the width of the result.
  if (rounded > kMaximumCount) {
    log.AddString(FormatStdString("\tError! Processing Aborted because NUM_FREQUENCIES is greater than %d",
                                  kMaximumCount),
                  LOG_ERROR);
    return false;
  }
  const int32_t frequencies = static_cast<int32_t>(rounded);
  const std::string baseText = GetValue("BASE_FREQUENCY");
  if (baseText == "0") {
    log.AddString("\tError! Processing Aborted because BASE_FREQUENCY <= 0", LOG_ERROR);
    return false;
  }
  // The flag and the normalized name come from the same folder text and go together into each
  // delete and creation below, so that old and new rows match.
  const bool processed = IsProcessedFolderName(folderText);
  const std::string folder = NormalizeFolderName(folderText);

  for (int32_t a = 0; a < files->GetSelectedCount(); ++a) {
    const std::string fileName = files->GetSelectedName(a);
    log.AddMessageArg(24000, fileName);
    // A base frequency read as a frequency (an expression keeps its fraction).
    const float base = baseText.empty() ? kMissing : EvaluateBaseFrequency(fileName, baseText, log);
    ZIdCapDataFile* file = LoadedFile(fileName);
    if (!file) continue;
    const bool eventsFound = kw::metrics::RangeEventsFound(ScriptName(), fileName, sequence, log);
    for (size_t k = 0; k < signals.size(); ++k) {
      const CRow* row = FindSelectedFileSignal(a, k, signals);
      if (!row) {
        log.AddMessageArg(24017, signals.names[k]);
        continue;
      }
      // The loop covers every component of the signal, even those that SIGNAL_COMPONENTS leaves
      // out, so the results of an earlier run with a wider choice are cleared too.
      if (!eventsFound) {
        // No coefficients of a range the trial lacks: those of an earlier run go.
        for (int32_t c = 0; c < row->componentsUsed; ++c)
          DeleteIdentity(fileName, row->signalName + suffix + ComponentSuffix(*row, c), SignalTypes::METRIC, processed,
                         folder);
        continue;
      }
      const float rate = EffectiveRate(*row);
      std::vector<float> starts, ends;
      ComputeEventFrameRanges({.FileName = fileName,
                               .Rate = rate,
                               .StartText = startText,
                               .EndText = endText,
                               .EndTimes = &ends,
                               .AllowOverlap = true,
                               .Sequence = sequence,
                               .Exclusions = exclusions},
                              log, starts);
      if (starts.empty() || ends.empty()) {
        log.AddString("\tWarning! No ranges of frames were found, so no Metric was created.",
                      LOG_INFORMATION);
        continue;
      }
      std::vector<CRow*> created;
      bool reported = false;
      for (int32_t c = 0; c < row->componentsUsed; ++c) {
        // A negative answer means that the list can't be used, which is reported once per signal
        // and not once per component; 0 means that the component isn't wanted.
        const int selects = ComponentListSelects(components, c);
        if (selects < 0) {
          if (!reported) log.AddMessageArg(24042, components.empty() ? std::string() : components[0]);
          reported = true;
          continue;
        }
        if (selects == 0) continue;
        const std::string name = row->signalName + suffix + ComponentSuffix(*row, c);
        DeleteIdentity(fileName, name, SignalTypes::METRIC, processed, folder);
        CRow* result = FindOrAddRow(fileName, name, SignalTypes::METRIC, processed, folder);
        if (!result) continue;
        result->componentsStored = result->componentsUsed = 2 * frequencies;
        result->samples.clear();
        created.push_back(result);
        const float lastTime = file->FrameTextToTime("EOF", rate);
        int32_t accepted = 0;
        for (size_t r = 0; r < starts.size() && r < ends.size(); ++r) {
          float s = starts[r], e = ends[r];
          // Drops ranges that begin before time 0, run past the last frame or have no length: with
          // the last frame at 2.0, a range from 1.5 to 2.1 is skipped without a message. A NaN on
          // either side fails the test too.
          if (!(s >= 0.0f && e > 0.0f && e <= lastTime && s < e)) continue;
          if (!CRow::CheckRangeForGaps(log, *row, c, s, e)) continue;
          if (c == 0)
            log.AddString(FormatStdString("\tData Rate=\t%f\tStart Time=\t%f\t\tEnd Time=\t%f", rate, s, e),
                          LOG_INFORMATION);
          // The index grows only for ranges that passed both tests, so skipped ranges leave no
          // hole: if the second of three is dropped, the third fills frame 2. A range that passes
          // but can't be computed still uses up its frame.
          ComputeDftForRange(log, *row, c, *result, s, e, frequencies, base, accepted);
          ++accepted;
        }
        result->history.push_back(step);
      }
      for (CRow* result : created) {
        // A row stays only if at least one range was accepted; otherwise it is reported and taken
        // out of the table, so that no empty metric remains.
        if (result->GetFrameCount() > 0 && result->componentsStored >= 1) continue;
        log.AddMessageArg(25101,
                          "METRIC::" + FolderNameFromFlag(processed, folder) + "::" + result->signalName);
        result->DeleteFromTable(*g_pDataTable);
      }
    }
  }
  return true;
}

// ---- Metric_Compute_Power_From_DFT_Coefficients ----

CCommandComputePowerFromDftCoefficients::CCommandComputePowerFromDftCoefficients() {
  SetNames({"Metric_Compute_Power_From_DFT_Coefficients", "Compute_Power_From_DFT_Coefficients"});
  Description = "Compute Power from DFT coefficients.\n";
  DeclareSelection(*this, "DFT");
  AddParameter("RESULT_SUFFIX", PARAM_TEXT, "_POWER", true);
  AddParameter("RESULT_FOLDER", PARAM_TEXT, "DFT", true);
}

std::unique_ptr<CCommandBase> CCommandComputePowerFromDftCoefficients::CreateInstance() const {
  return std::make_unique<CCommandComputePowerFromDftCoefficients>();
}

bool CCommandComputePowerFromDftCoefficients::CheckParameters(CCommandProperties& properties,
                                                              CProcessingLog& log) {
  return CheckSelection(*this, properties, log);
}

bool CCommandComputePowerFromDftCoefficients::Execute(CProcessingLog& log, bool) {
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files && files->allWorkspaceGlobalsMode) {
    log.AddMessage(25100);
  } else if (!files || files->GetSelectedCount() == 0) {
    log.AddMessageArg(25002, "Warning!");
    return false;
  }
  if (!ParametersAccepted(*this, log)) return true;
  const CProcessingStep step = MakeProcessingStep(*this);
  const ResolvedSignals signals = kw::events::ResolveOwnSignals(*this, log);
  const std::string suffix = GetValue("RESULT_SUFFIX");
  const std::string folderText = GetValue("RESULT_FOLDER");
  const bool processed = IsProcessedFolderName(folderText);
  const std::string folder = NormalizeFolderName(folderText);

  for (int32_t a = 0; files && a < files->GetSelectedCount(); ++a) {
    const std::string fileName = files->GetSelectedName(a);
    log.AddMessageArg(24000, fileName);
    // GLOBAL has no loaded motion file but may hold coefficient signals, so it is let through;
    // another name without a loaded file is skipped.
    if (!LoadedFile(fileName) && !EqualsNoCase(fileName, "GLOBAL")) continue;
    for (size_t k = 0; k < signals.size(); ++k) {
      const CRow* input = FindSelectedFileSignal(a, k, signals);
      if (!input) {
        log.AddMessageArg(24017, signals.names[k]);
        continue;
      }
      const std::string name = input->signalName + suffix;
      const std::string file = input->fileName;
      const int32_t width = input->componentsUsed;
      // Two slots make one spectral line: 8 components give 4 lines, at 0, 1, 2 and 3 times the
      // base frequency. A width below 2 gives none, and the empty result is reported further down.
      const int32_t count = width / 2;
      const int32_t inputFrames = input->GetFrameCount();
      auto coefficient = [&](int32_t c) { return input->GetValue(1, c); };
      const float f0 = coefficient(0);
      auto power = std::make_unique<CRow>(file, name, folder, SignalTypes::METRIC, processed ? 1 : 0);
      power->componentsStored = power->componentsUsed = inputFrames + 1;
      power->samples.assign(static_cast<size_t>(count) * static_cast<size_t>(inputFrames + 1), 0.0f);
      for (int32_t i = 1; i <= count; ++i) {
        float p = kMissing;
        // The zero frequency has a single term, because slot 0 holds the base frequency and not a
        // sine.
        if (i == 1) {
          const float a0 = coefficient(1);
          if (a0 != kMissing) p = a0 * a0;
        } else {
          const float b = coefficient(2 * (i - 1)), c = coefficient(2 * (i - 1) + 1);
          if (b != kMissing && c != kMissing) p = b * b + c * c;
        }
        power->SetValue(i, 0, f0 == kMissing ? kMissing : static_cast<float>(i - 1) * f0);
        power->SetValue(i, 1, p);
      }
      // This has to come after the coefficients are read and the names copied. With an empty
      // RESULT_SUFFIX and the same folder, the result can have the identity of its input, and the
      // call then removes the input.
      DeleteIdentity(file, name, SignalTypes::METRIC, processed, folder);
      if (power->GetFrameCount() == 0) {
        log.AddMessageArg(25101, log.FormatSignalPath("METRIC", FolderNameFromFlag(processed, folder), name));
        continue;
      }
      power->history.push_back(step);
      // The spectrum's statistics; no usable power gives missing values.
      double total = 0.0, weighted = 0.0;
      for (int32_t i = 1; i <= count; ++i) {
        const float p = power->GetValue(i, 1), f = power->GetValue(i, 0);
        if (p == kMissing || f == kMissing) continue;
        total += p;
        weighted += static_cast<double>(f) * p;
      }
      float median = kMissing, mean = kMissing;
      // Powers 1, 4 and 5 at frequencies 0, 2 and 4 add up to 10. The running sum reaches 5 at the
      // second line, so the median is 2, always the frequency of a line and never a value between
      // two; the mean is (0 + 8 + 20) / 10 = 2.8. The zero-frequency line counts in both. If the
      // powers add up to 0, both stay missing, which also avoids a division by zero.
      if (total > 0.0) {
        double running = 0.0;
        median = 0.0f;
        for (int32_t i = 1; i <= count; ++i) {
          const float p = power->GetValue(i, 1), f = power->GetValue(i, 0);
          if (p == kMissing || f == kMissing) continue;
          running += p;
          if (running >= total / 2.0) {
            median = f;
            break;
          }
        }
        mean = static_cast<float>(weighted / total);
      }
      CRow* added = power.get();
      // Ownership passes to the table only when it takes the row; otherwise the unique_ptr keeps
      // it and frees it.
      if (g_pDataTable && g_pDataTable->AddSignal(added)) power.release();
      const std::string statsName = name + "_STATS";
      DeleteIdentity(file, statsName, SignalTypes::METRIC, processed, folder);
      if (CRow* stats = FindOrAddRow(file, statsName, SignalTypes::METRIC, processed, folder)) {
        stats->componentsStored = stats->componentsUsed = 2;
        stats->samples = {median, mean};
        stats->history.push_back(step);
      }
    }
  }
  return true;
}

// ---- Construct_Signal_From_DFT_Coefficients ----

CCommandConstructSignalFromDftCoefficients::CCommandConstructSignalFromDftCoefficients() {
  SetNames({"Construct_Signal_From_DFT_Coefficients"});
  Description = "Construct_Signal from a METRIC signal containing DFT coefficients.\n";
  IsHidden = true;
  DeclareSelection(*this, "DFT");
  AddParameter("RESULT_SUFFIX", PARAM_TEXT, "", true);
  AddParameter("RESULT_FOLDER", PARAM_TEXT, "DFT", true);
  AddParameter("RESULT_SAMPLING_RATE", PARAM_TEXT, "POINT", true);
  AddParameter("START_TIME", PARAM_TEXT, "", true);
  AddParameter("END_TIME", PARAM_TEXT, "", true);
  DescribeNumber("RESULT_SAMPLING_RATE", kw::pipeline::RealNumber().Above(0).OrWords("POINT|ANALOG").EmptyAllowed());
  for (const char* time : {"START_TIME", "END_TIME"}) DescribeNumber(time, kw::pipeline::RealNumber().AtLeast(0).OrExpression().OrWords("EOF"));
}

std::unique_ptr<CCommandBase> CCommandConstructSignalFromDftCoefficients::CreateInstance() const {
  return std::make_unique<CCommandConstructSignalFromDftCoefficients>();
}

bool CCommandConstructSignalFromDftCoefficients::CheckParameters(CCommandProperties& properties,
                                                                 CProcessingLog& log) {
  return CheckSelection(*this, properties, log);
}

bool CCommandConstructSignalFromDftCoefficients::Execute(CProcessingLog& log, bool) {
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files && files->allWorkspaceGlobalsMode) {
    log.AddString(GetMessageText(25100), LOG_INFORMATION);
  } else if (!files || files->GetSelectedCount() == 0) {
    log.AddString(FormatStdString("%s - Command is ignored because there is no Active File.", "Warning!"),
                  LOG_INFORMATION);
    return false;
  }
  const std::string rateText = GetValue("RESULT_SAMPLING_RATE");
  if (rateText.empty()) {
    log.AddString("\tError! Processing aborted because no output Sampling Rate was specified",
                  LOG_INFORMATION);
    return false;
  }
  const bool pointRate = EqualsNoCase(rateText, "POINT"), analogRate = EqualsNoCase(rateText, "ANALOG");
  if (pointRate) {
    log.AddString("\tThe result will be storead at the POINT Sampling Rate of the file will be used",
                  LOG_INFORMATION);
  } else if (analogRate) {
    log.AddString("\tThe result will be storead at the ANALOG Sampling Rate of the file will be used",
                  LOG_INFORMATION);
  } else {
    // The value isn't kept here. The text is evaluated again under each file's name in the loop,
    // and that result is the rate used.
    EvaluateOutputFrequency("", rateText, log);
  }
  const std::string startText = GetValue("START_TIME"), endText = GetValue("END_TIME");
  if (startText.empty() || endText.empty()) {
    log.AddString("\tError! Start and End Times are required but were not specified", LOG_ERROR);
    return false;
  }
  if (!ParametersAccepted(*this, log)) return true;
  const ResolvedSignals signals = kw::events::ResolveOwnSignals(*this, log);
  const std::string suffix = GetValue("RESULT_SUFFIX");
  const std::string folderText = GetValue("RESULT_FOLDER");
  const bool processed = IsProcessedFolderName(folderText);
  const std::string folder = NormalizeFolderName(folderText);

  for (int32_t a = 0; files && a < files->GetSelectedCount(); ++a) {
    const std::string fileName = files->GetSelectedName(a);
    log.AddMessageArg(24000, fileName);
    ZIdCapDataFile* file = LoadedFile(fileName);
    float rate = kMissing;
    if (!file) {
      // Only GLOBAL may go on without a file, and it then needs a rate of its own, because POINT
      // and ANALOG are read from a motion file.
      if (!EqualsNoCase(fileName, "GLOBAL")) continue;
      if (pointRate || analogRate) {
        log.AddString("\tError! Specifying POINT or ANALOG rate doesn't make sense in the Global Workspace",
                      LOG_INFORMATION);
      } else {
        rate = EvaluateOutputFrequency(fileName, rateText, log);
      }
    } else if (pointRate) {
      rate = file->GetPointRate();
    } else if (analogRate) {
      rate = file->GetAnalogRate();
    } else {
      rate = EvaluateOutputFrequency(fileName, rateText, log);
    }
    // Written as a negation so that a NaN fails along with zero and negative rates. Only this file
    // is skipped.
    if (!(rate > 0.0f)) {
      log.AddString(FormatStdString("\tWarning! A sampling rate of %f is not allowed", rate),
                    LOG_INFORMATION);
      continue;
    }
    // GLOBAL has no frames: only plain times, as the check took them.
    const std::optional<double> startNumber = kw::pipeline::NumberOf(*this, "START_TIME");
    const std::optional<double> endNumber = kw::pipeline::NumberOf(*this, "END_TIME");
    const float start = file ? file->TimeTextToTime(startText, 0.0f)
                             : (startNumber ? static_cast<float>(*startNumber) : kMissing);
    const float end = file ? file->TimeTextToTime(endText, 0.0f) : (endNumber ? static_cast<float>(*endNumber) : kMissing);
    // Equal times are allowed and ask for a single sample; an end before the start is refused, and
    // so is a NaN.
    if (start == kMissing || end == kMissing || !(end >= start)) {
      log.AddString("\tError! START_TIME and END_TIME give no time range for this file", LOG_ERROR);
      continue;
    }
    // Both end points count, hence the + 1: 0 to 10 seconds at 200 per second are 2001 samples,
    // while 1000 seconds at 10000 per second are 10000001 and go over the limit. The test comes
    // before the signal is built, and in double so that a large product keeps its last digits.
    if ((static_cast<double>(end) - start) * rate + 1.0 > kMaximumRebuiltSamples) {
      log.AddString(
          FormatStdString("\tError! The rebuilt signal would exceed %.0f samples; the file is skipped",
                          kMaximumRebuiltSamples),
          LOG_ERROR);
      continue;
    }
    const int64_t pointFrames = file ? file->PointFrames() : 0;
    // The length that the file itself has at the chosen rate. Shorter results are filled up to it
    // with missing values; a rate given as a number has no such length, and 0 means no filling.
    const int64_t tail = pointRate    ? pointFrames
                         : analogRate ? pointFrames * file->AnalogSamplesPerFrame()
                                      : 0;

    for (size_t k = 0; k < signals.size(); ++k) {
      const CRow* found = FindSelectedFileSignal(a, k, signals);
      if (!found) {
        log.AddMessageArg(24017, signals.names[k]);
        continue;
      }
      // Read from a copy: the result may take the input's identity and replace it.
      const CRow copy = *found;
      const CRow* input = &copy;
      const int32_t width = input->componentsUsed;
      if (width < 2) {
        log.AddString(
            FormatStdString(
                "\tWarning! The input signal has %d elements, but the algorithm requires 2 or more", width),
            LOG_INFORMATION);
        continue;
      }
      const std::string name = input->signalName + suffix;
      DeleteIdentity(input->fileName, name, SignalTypes::DERIVED, processed, folder);
      auto result =
          std::make_unique<CRow>(input->fileName, name, folder, SignalTypes::DERIVED, processed ? 1 : 0);
      const int32_t rows = input->GetFrameCount();
      // Frames turn into components: each frame of coefficients, one per analysed range, becomes
      // one component of the rebuilt signal, so 3 ranges give 3 components. The minimum of 1 keeps
      // the width above 0 when the input has no frames, a case that is dropped after the loop.
      result->componentsStored = result->componentsUsed = std::max(rows, 1);
      result->rate = rate;
      result->pointRate = input->pointRate;
      const int32_t count = width / 2;
      for (int32_t m = 0; m < rows; ++m) {
        const float f0 = input->GetValue(m + 1, 0);
        std::vector<float> sine(static_cast<size_t>(count), 0.0f), cosine(static_cast<size_t>(count), 0.0f);
        // In the usual form of the series the constant is half of the zero-order cosine
        // coefficient, so a stored 6 adds 3 to every sample.
        cosine[0] = input->GetValue(m + 1, 1) * 0.5f;  // the series' constant term
        // Reads the slots as ComputeDftForRange wrote them; sine[0] stays 0 because slot 0 is the
        // base frequency.
        for (int32_t i = 1; i < count; ++i) {
          sine[static_cast<size_t>(i)] = input->GetValue(m + 1, 2 * i);
          cosine[static_cast<size_t>(i)] = input->GetValue(m + 1, 2 * i + 1);
        }
        std::vector<float> rebuilt;
        FourierSeriesSignal(count, f0, rate, start, end, sine, cosine, rebuilt);
        for (size_t j = 0; j < rebuilt.size(); ++j)
          result->SetValue(static_cast<int32_t>(j) + 1, m, rebuilt[j]);
        // The row counts samples from 1, j from 0. With 201 rebuilt samples and a tail of 500,
        // samples 202 to 500 become missing; a result longer than the tail isn't cut.
        for (int64_t j = static_cast<int64_t>(rebuilt.size()); j < tail; ++j)
          result->SetValue(static_cast<int32_t>(j) + 1, m, kMissing);
      }
      if (result->GetFrameCount() == 0 || rows == 0) {
        log.AddString(FormatStdString("\tDERIVED::%s::%s was not created because there were no Results.",
                                      FolderNameFromFlag(processed, folder).c_str(), name.c_str()),
                      LOG_INFORMATION);
        continue;
      }
      if (g_pDataTable && g_pDataTable->AddSignal(result.get())) result.release();
    }
  }
  return true;
}

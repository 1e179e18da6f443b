/*
 * Turns the frequency texts of the DFT commands into numbers for one file and derives a base
 * frequency from a file's event cycles. Read sorts a text into an Outcome, and the Evaluate
 * functions map that outcome to log messages and a result. Two of them tell refused input from a
 * text without a value: the cutoff gives the missing mark or 0, the number of frequencies -1 or 0.
 * ComputeCycleBaseFrequency does not use Read; it works from the event ranges and the file's end
 * time.
 */
#include "commands/signal_filter/dft_cycle.h"

#include <algorithm>
#include <cmath>

#include "commands/signal_math/signal_command_support.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/motionfile/motion_file.h"
#include "expression/named_metrics.h"
#include "pipeline/command_properties.h"
#include "pipeline/parameter_evaluation.h"
#include "workspace/file_list.h"

namespace kw::commands {
namespace {

// Number is a text that is itself a number, so a typed 0 or negative is still Number and the
// callers test for it. Missing, Zero and Value come from an expression, and a Value may be
// negative. NoValue covers an expression without a single number and one that has no file to be
// evaluated in.
enum class Outcome { Number, NoValue, Missing, Zero, Value };

// A plain number, or the single number of the text's expression in the file.
Outcome Read(const std::string& fileName, const std::string& text, double& value) {
  if (ReadNumberText(text, value)) return Outcome::Number;
  if (fileName.empty()) return Outcome::NoValue;
  bool flag = true;
  const CValueData result = EvaluateExpressionWithValues(fileName, "", nullptr, text, &flag);
  // Exactly one number is accepted, so an expression that yields several values counts as no
  // value.
  if (result.kind != CValueData::kNumber || result.values.size() != 1 || result.values[0].size() != 1)
    return Outcome::NoValue;
  value = result.values[0][0];
  if (static_cast<float>(value) == kMissing) return Outcome::Missing;
  if (value == 0.0) return Outcome::Zero;
  return Outcome::Value;
}

// Add 0.5 and drop the fraction toward zero.
double RoundUp(double v) {
  // For positive values this is the nearest whole number: 6.4 gives 6, 6.5 gives 7 and 0.4 gives
  // 0. Below zero it leans upward, so -1.7 gives -1.
  return std::trunc(v + 0.5);
}

// The base and output frequencies share one rule with their own two messages.
float EvaluateFrequency(const std::string& fileName, const std::string& text, CProcessingLog& log,
                        int accepted, int refused) {
  // An empty text gives none: the caller derives the frequency, without a word about the missing mark.
  if (kw::pipeline::Trimmed(text).empty()) return kMissing;
  // Values are handed on unrounded: an expression that gives 1.25 stays 1.25, whereas
  // EvaluateCutoffFrequency would make it 1.
  double v = 0;
  switch (Read(fileName, text, v)) {
    case Outcome::Number:
    case Outcome::Value:
      // A value at or below 0 is refused (and handed back for the caller to refuse too).
      if (v <= 0.0) {
        log.AddMessageFloat(refused, static_cast<float>(v));
      } else {
        log.AddMessageFloat(accepted, static_cast<float>(v));
      }
      return static_cast<float>(v);
    case Outcome::Missing:
    case Outcome::Zero:
      log.AddMessageFloat(refused, kMissing);
      log.AddMessageFloat(accepted, kMissing);
      return kMissing;
    case Outcome::NoValue:
      if (!fileName.empty()) log.AddMessageFloat(accepted, kMissing);
      return kMissing;
  }
  return kMissing;
}

}  // namespace

float EvaluateCutoffFrequency(const std::string& fileName, const std::string& text, CProcessingLog& log) {
  if (text.empty()) {
    log.AddMessage(24220);
    return kMissing;
  }
  double v = 0;
  const Outcome outcome = Read(fileName, text, v);
  switch (outcome) {
    case Outcome::Number:
      if (v <= 0.0) {
        log.AddMessage(24197);
        return kMissing;
      }
      log.AddMessageFloat(24219, static_cast<float>(v));
      return static_cast<float>(v);
    case Outcome::Missing:
    case Outcome::Zero:
      log.AddString(
          FormatStdString("\tError! Command aborted because the FREQUENCY_CUTOFF expression gave %s",
                          outcome == Outcome::Missing ? "DATA_NOT_FOUND" : ""),
          LOG_ERROR);
      return kMissing;
    case Outcome::NoValue:
      if (!fileName.empty()) log.AddMessageFloat(24219, 0.0f);
      return 0.0f;
    case Outcome::Value: {
      // Only expression results are rounded; a typed 6.4 stays 6.4, while an expression giving 6.4
      // yields 6. The test below uses the rounded value, so 0.4 is refused although it is above 0,
      // and the message shows the unrounded number.
      const double rounded = RoundUp(v);
      // An expression gives a usable cutoff only above 0, as a plain number does.
      if (rounded <= 0.0) {
        log.AddString(
            FormatStdString("\tError! Command aborted because the FREQUENCY_CUTOFF expression gave %f", v),
            LOG_ERROR);
        return kMissing;
      }
      log.AddMessageFloat(24219, static_cast<float>(rounded));
      return static_cast<float>(rounded);
    }
  }
  return kMissing;
}

float EvaluateBaseFrequency(const std::string& fileName, const std::string& text, CProcessingLog& log) {
  return EvaluateFrequency(fileName, text, log, 24222, 24223);
}

float EvaluateOutputFrequency(const std::string& fileName, const std::string& text, CProcessingLog& log) {
  return EvaluateFrequency(fileName, text, log, 24182, 24225);
}

int EvaluateNumFrequencies(const std::string& fileName, const std::string& text, CProcessingLog& log) {
  if (text.empty()) {
    log.AddString("\tWarning! Processing Aborted because NUM_FREQUENCIES was not specified", LOG_INFORMATION);
    return -1;
  }
  double v = 0;
  switch (Read(fileName, text, v)) {
    case Outcome::Number: {
      // A typed number loses its fraction, so 7.9 counts as 7, while an expression giving 7.9
      // becomes 8 below. The clamp is needed because converting a double outside the range of int
      // is undefined.
      const int n = static_cast<int>(std::clamp(std::trunc(v), -2147483647.0, 2147483647.0));
      if (n < 1) {
        log.AddMessageInt(24221, n);
        return -1;
      }
      log.AddMessageInt(24224, n);
      return n;
    }
    case Outcome::Missing:
      log.AddMessageArg(24221, "DATA_NOT_FOUND");
      return -1;
    case Outcome::Zero:
      log.AddMessageArg(24221, "");
      return -1;
    case Outcome::NoValue:
      if (!fileName.empty()) log.AddMessageInt(24224, 0);
      return 0;
    case Outcome::Value: {
      const int n = RoundToInt(RoundUp(v));
      if (n < 1) {
        log.AddMessageInt(24221, n);
        return -1;
      }
      log.AddMessageInt(24224, n);
      return n;
    }
  }
  return -1;
}

float ComputeCycleBaseFrequency(const std::string& fileName, float rate, const std::string& startText,
                                const std::string& endText, std::vector<float>& starts,
                                std::vector<float>& ends, const std::vector<std::string>& sequence,
                                const std::vector<std::string>& exclusions, CProcessingLog& log) {
  int32_t index = 0;
  ZIdCapDataFile* file = g_pWorkspaceFileList && g_pWorkspaceFileList->FindSortedName(fileName, index)
                             ? g_pWorkspaceFileList->FindFile(fileName)
                             : nullptr;
  if (!file) return kMissing;
  const float endTime = file->FrameTextToTime("EOF", rate);
  if (!ComputeEventFrameRanges({.FileName = fileName,
                                .Rate = rate,
                                .StartText = startText,
                                .EndText = endText,
                                .EndTimes = &ends,
                                .Sequence = sequence,
                                .Exclusions = exclusions},
                               log, starts))
    return kMissing;

  float reference = 0.0f;
  double sum = 0.0;  // summed in double, as every mean of the program
  int count = 0;
  bool inconsistent = false;
  for (size_t i = 0; i < starts.size() && i < ends.size(); ++i) {
    const float s = starts[i], e = ends[i];
    // A range counts only if it starts at 0 or later, ends after its start and lies within the
    // file. Negated as a whole, the test also drops NaN times. Dropped ranges remain in starts and
    // ends for the caller.
    if (!(s >= 0.0f && e > 0.0f && e <= endTime && s < e)) continue;
    const float period = e - s;
    // The first usable period is the yardstick for the rest. Against a reference of 1.0, a period
    // of 1.1 passes, since 1.0 lies between 0.99 and 1.21, but 1.2 is flagged, since 1.0 is below
    // 1.08. Flagged periods still enter the mean; the flag only leads to a warning.
    if (count == 0)
      reference = period;
    else if (reference < 0.9 * period || reference > 1.1 * period)
      inconsistent = true;
    sum += period;
    ++count;
  }
  if (inconsistent)
    log.AddString("\tWarning! The Cycle Periods are inconsistent in length.", LOG_INFORMATION);
  float result = kMissing;
  // Periods of 1.0 and 1.2 have a mean of 1.1 and give about 0.909. A sum above 0 implies at least
  // one usable range, so count is not 0 here.
  if (sum > 0.0) result = static_cast<float>(1.0 / (sum / count));
  log.AddMessageFloat(24222, result);
  return result;
}

}  // namespace kw::commands

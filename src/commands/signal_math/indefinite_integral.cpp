#include "commands/signal_math/indefinite_integral.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "commands/event_creation/event_command_support.h"
#include "commands/signal_math/signal_command_support.h"
#include "core/number_text.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/row.h"
#include "expression/named_metrics.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_signals.h"
#include "pipeline/parameter_evaluation.h"
#include "pipeline/parameter_numbers.h"
#include "pipeline/result_signals.h"
#include "workspace/file_list.h"

using namespace kw::commands;

namespace {

// The initial values of the file; false, with an Error! line naming the item, when an expression
// gives no number for the file (nothing, or the missing value: the items after it would start the
// components before theirs) or a value a float cannot hold (nothing is computed for the file).
bool InitialValues(const std::vector<std::string>& items, const std::string& fileName, CProcessingLog& log,
                   std::vector<float>& values) {
  values.clear();
  for (const std::string& item : items) {
    // A plain number is the one the check took (a float's); any other item is an expression.
    if (const std::optional<double> number = kw::pipeline::PlainNumberOf(item)) {
      values.push_back(static_cast<float>(*number));
      continue;
    }
    bool flag = true;
    const CValueData result = EvaluateExpressionWithValues(fileName, "", nullptr, item, &flag);
    log.AddMessageArg(24019, item);
    const bool none = result.kind != CValueData::kNumber || result.values.empty() ||
                      std::any_of(result.values.begin(), result.values.end(), [](const std::vector<double>& component) {
                        return component.empty() || component[0] == kMissingValue;
                      });
    if (none) {
      log.AddString(kw::pipeline::NumberRefusalLine("INITIAL_VALUE", item, "which gives no number for " + fileName,
                                                    "nothing was computed for the file"),
                    LOG_ERROR);
      return false;
    }
    for (const auto& component : result.values) {
      if (!kw::core::FitsPrecision(component[0], kw::core::NumberPrecision::kSingle)) {
        log.AddString(UnfitNumberLine("INITIAL_VALUE", item) + "; nothing was computed for the file.", LOG_ERROR);
        return false;
      }
      values.push_back(static_cast<float>(component[0]));
    }
  }
  return true;
}

std::string ValueListText(const std::vector<float>& values) {
  std::string text;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i == 0)
      text += FormatStdString("%f", values[i]);
    else if (values[i] == kMissing)
      text += " , DATA_NOT_FOUND";
    else
      text += FormatStdString(" , %f", values[i]);
  }
  return text;
}

// Integrates every used component of source into result over frames first..last (1-based); an
// integral past a float's range is missing and counted in beyond (one an input's infinity gave
// stays what it is).
void IntegrateRange(const CRow& source, CRow& result, int32_t first, int32_t last, float rate,
                    const std::vector<float>& initial, size_t& beyond) {
  const int32_t frames = source.GetFrameCount();
  if (last > frames) last = frames;
  if (first < 1) first = 1;
  const bool target = source.type == SignalTypes::TARGET;
  const int32_t used = std::min(source.componentsUsed, source.componentsStored);
  for (int32_t c = 0; c < used; ++c) {
    // The running sum in double: a long trial's float sum loses the small steps of a large total.
    double value = c < static_cast<int32_t>(initial.size()) ? initial[static_cast<size_t>(c)] : 0.0f;
    bool fromInput = !std::isfinite(value);
    for (int32_t t = first; t <= last; ++t) {
      if (t == 1) {
        result.SetValue(1, c, static_cast<float>(value));
      } else if (t == first) {
        // Left as it is: missing, or the last value of an earlier range that ends on this frame.
      } else if (source.GetValue(t - 1, c) == kMissing || source.GetValue(t, c) == kMissing) {
        result.SetValue(t, c, kMissing);
      } else {
        const float before = source.GetValue(t - 1, c), here = source.GetValue(t, c);
        fromInput = fromInput || !std::isfinite(before) || !std::isfinite(here);
        value += (static_cast<double>(before) + here) / (2.0 * rate);
        // Past a float's range (unless an input's infinity made it so) the integral is missing.
        const bool fits = std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max();
        if (fits || fromInput) {
          result.SetValue(t, c, static_cast<float>(value));
        } else {
          result.SetValue(t, c, kMissing);
          ++beyond;
        }
      }
    }
  }
  if (!target) return;
  // A marker frame is valid (residual 0) where its position was integrated.
  for (int32_t t = first; t <= last; ++t) {
    result.SetValue(t, 3, result.GetValue(t, 0) == kMissing ? -1.0f : 0.0f);
    result.SetValue(t, 4, 0.0f);
  }
}

}  // namespace

CCommandSignalIndefiniteIntegral::CCommandSignalIndefiniteIntegral() {
  SetNames({"Indefinite_Integral"});
  Description =
      "Compute an indefinite integral from the start event to the stop event.\nint (t) = int (t-1) + x(t) * "
      "dt";
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddParameter("RESULT_SUFFIX", PARAM_TEXT, "", true);
  AddParameter("RESULT_FOLDER", PARAM_TEXT, "PROCESSED", true);
  AddParameter("START_AT_EVENT", PARAM_TEXT, "", true);
  AddParameter("END_AT_EVENT", PARAM_TEXT, "", true);
  AddParameter("INITIAL_VALUE", PARAM_TEXT, "0", true);
  DescribeNumber("INITIAL_VALUE", kw::pipeline::RealNumber().List().OrExpression());
}

std::unique_ptr<CCommandBase> CCommandSignalIndefiniteIntegral::CreateInstance() const {
  return std::make_unique<CCommandSignalIndefiniteIntegral>();
}

bool CCommandSignalIndefiniteIntegral::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  const CProcessingStep step = MakeProcessingStep(*this);
  std::vector<std::string> initialItems;
  GetTrimmedListValue("INITIAL_VALUE", initialItems);
  if (initialItems.empty()) {
    log.AddString("\tError! The Command was aborted because no Initial Values were specified",
                  LOG_INFORMATION);
    return false;
  }
  const std::string startEvent = GetValue("START_AT_EVENT");
  const std::string endEvent = GetValue("END_AT_EVENT");
  const ResolvedSignals signals = kw::events::ResolveOwnSignals(*this, log);
  std::string suffix = GetValue("RESULT_SUFFIX");
  TrimRightWhitespace(suffix);
  std::string folderText = GetValue("RESULT_FOLDER");
  TrimRightWhitespace(TrimLeftWhitespace(folderText));
  const std::string resultFolder = NormalizeFolderName(folderText);

  CWorkspaceFileList* files = g_pWorkspaceFileList;
  for (int32_t a = 0; files && a < files->GetSelectedCount(); ++a) {
    const std::string fileName = files->GetSelectedName(a);
    int32_t index = 0;
    if (!files->FindSortedName(fileName, index) || !files->FindFile(fileName)) {
      log.AddMessageArg(25092, fileName);
      continue;
    }
    log.AddMessageArg(24000, fileName);
    std::vector<float> initial;
    if (!InitialValues(initialItems, fileName, log, initial)) continue;
    log.AddMessageArg(24020, ValueListText(initial));

    std::vector<float> starts, ends;
    SequenceRanges(fileName, {startEvent.empty() ? "BOF" : startEvent, endEvent.empty() ? "EOF" : endEvent},
                   {}, log, starts, ends);

    for (size_t k = 0; k < signals.size(); ++k) {
      CRow* source = FindSelectedFileSignal(a, k, signals);
      if (!source || source->type == SignalTypes::EVENT_LABEL || source->type == SignalTypes::METRIC) {
        log.AddString(
            FormatStdString("WARNING!! Event Labels and Metrics signals can be used with this command. "
                            "Signal %s was not processed",
                            (source ? source->signalName : signals.names[k]).c_str()),
            LOG_INFORMATION);
        continue;
      }
      CRow* result = FindOrAddRow(fileName, source->signalName + suffix, source->type, true, resultFolder);
      if (!result) continue;
      const bool inPlace = result == source;
      // In place the integral is built in a working row that then replaces the source.
      CRow working(fileName, source->signalName, resultFolder, source->type, 1);
      CRow& target = inPlace ? working : *result;
      target.history = source->history;
      target.rate = source->rate;
      target.pointRate = source->pointRate;
      target.reservedRate = source->reservedRate;
      target.modelSignalDefinition = source->modelSignalDefinition;
      target.componentsStored = source->componentsStored;
      target.componentsUsed = source->componentsUsed;
      target.history.push_back(step);
      target.samples.assign(source->samples.size(), kMissing);
      if (source->type == SignalTypes::TARGET) {
        for (int32_t f = 1; f <= target.GetFrameCount(); ++f) {
          target.SetValue(f, 3, -1.0f);
          target.SetValue(f, 4, 0.0f);
        }
      }
      const float rate = EffectiveRate(*source);
      size_t beyond = 0;
      for (size_t r = 0; r < starts.size() && r < ends.size(); ++r) {
        const int32_t first = static_cast<int32_t>(std::trunc(starts[r] * rate + 1.5f));
        const int32_t last = static_cast<int32_t>(std::trunc(ends[r] * rate + 1.5f));
        IntegrateRange(*source, target, first, last, rate, initial, beyond);
      }
      if (inPlace) source->CopyAttributes(working);
      SayBeyondFloat(log, inPlace ? *source : *result, beyond);
    }
  }
  return true;
}

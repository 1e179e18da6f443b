/*
 * Overwrites samples of the selected signals with replacement values inside a frame range, the
 * instances of an event sequence, or both, and moves the settings to and from their dialog.
 * Execute reads the parameters once, then evaluates the value lists for each file and works
 * through that file's signals. A frame range is written from the source signal into the result
 * row; event ranges then edit the result in place. The frames travel in the last history entry of
 * the result, so that entry is pushed before SetDataToNewValues is called and popped when the call
 * returns false.
 */
#include "commands/signal_process/set_data_values.h"

#include <cmath>
#include <cstdlib>
#include <limits>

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
#include "pipeline/result_signals.h"
#include "workspace/file_list.h"
#include "pipeline/parameter_numbers.h"

using namespace kw::commands;
using kw::pipeline::EqualsNoCase;

namespace {

// The values of one list for a file; false when an item gives no single usable number.
bool ReadValueList(const std::vector<std::string>& items, bool thresholds, const std::string& fileName,
                   std::vector<float>& values) {
  // After a false return the vector still holds the values read before the bad item, so a caller
  // must not use it then.
  values.clear();
  if (items.empty()) return false;
  for (const std::string& item : items) {
    double number = 0;
    // Items arrive upper-cased from UpperItems, so plain comparison is enough. For replacements
    // NAN has no special meaning and goes on to the number and expression tests.
    if (thresholds && item == "NAN") {
      values.push_back(std::numeric_limits<float>::quiet_NaN());
    } else if (item == "DATA_NOT_FOUND" || item == "NO_DATA") {
      values.push_back(kMissing);
    } else if (ReadNumberText(item, number)) {
      values.push_back(static_cast<float>(number));
    } else {
      bool flag = true;
      // The file name is passed in, so an expression can give a different value for each file. The
      // result must hold exactly one value: an expression that yields several makes the whole list
      // fail.
      const CValueData result = EvaluateExpressionFromNames(nullptr, item, fileName, "", &flag);
      // A value a float cannot hold is no usable number: stored, it would be an infinity.
      if (result.kind != CValueData::kNumber || result.values.size() != 1 || result.values[0].size() != 1 ||
          !kw::core::FitsPrecision(result.values[0][0], kw::core::NumberPrecision::kSingle) ||
          static_cast<float>(result.values[0][0]) == kMissing)
        return false;
      values.push_back(static_cast<float>(result.values[0][0]));
    }
  }
  return true;
}

// Trims and upper-cases each item, so that no_data with a trailing blank matches NO_DATA in
// ReadValueList. Expressions pass through here too and are evaluated in upper case.
std::vector<std::string> UpperItems(const CCommandProperties& properties, const char* name) {
  std::vector<std::string> items;
  properties.GetListValue(name, items);
  for (std::string& item : items) {
    TrimRightWhitespace(TrimLeftWhitespace(item));
    MakeUpper(item);
  }
  return items;
}

// This is a range test and relies on the numeric order of the SignalTypes constants: a type
// numbered between the two ends counts as raw, and Execute then keeps its result out of the
// ORIGINAL folder.
bool IsRawType(SignalType type) {
  return type >= SignalTypes::TARGET && type <= SignalTypes::LINK_MODEL_BASED;
}

// The frames are left out of the comparison, so a history entry still matches after Execute has
// written another event range into it.
bool SameRun(const CProcessingStep& a, const CProcessingStep& b) {
  return a.name == b.name && a.scriptText == b.scriptText;
}

}  // namespace

// Three script names share this class. The NO_DATA defaults give each value list one item, where
// an empty list would make ReadValueList fail. Blank frames together with a blank sequence select
// the whole signal.
CCommandSetDataToNewValues::CCommandSetDataToNewValues() {
  SetNames({"Set_Data_To_New_Values", "Set_Frames_To_New_Values", "Set_Frames_To_Zero"});
  Description =
      "Set data to REPLACEMENT_VALUE (either NO_DATA, a FLOAT value, or an EXPRESSION) using ranges and "
      "threshold "
      "values.";
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, false);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalComponentsAliases, "ALL_COMPONENTS", PARAM_TEXT, true);
  DescribeNumber("SIGNAL_COMPONENTS", kw::pipeline::SignalComponents("X|Y|Z|R|ALL_COMPONENTS"));
  AddParameter("RESULT_SUFFIX", PARAM_TEXT, "", true);
  AddParameter("RESULT_FOLDER", PARAM_TEXT, "PROCESSED", true);
  AddParameter("EVENT_SEQUENCE", PARAM_TEXT, "", true);
  AddParameter("EXCLUDE_EVENTS", PARAM_TEXT, "", true);
  AddParameter("START_FRAME", PARAM_TEXT, "", true);
  AddParameter("END_FRAME", PARAM_TEXT, "", true);
  AddParameter("USE_POINT_RATE", PARAM_SWITCH, "TRUE", true);
  AddAliasedParameter({"REPLACEMENT_VALUES", "REPLACEMENT_VALUE"}, "NO_DATA", PARAM_TEXT, true);
  AddParameter("THRESHOLD_HIGH", PARAM_TEXT, "NO_DATA", true);
  AddParameter("THRESHOLD_LOW", PARAM_TEXT, "NO_DATA", true);
  // A frame range, and per component a value, a number, an expression or no data.
  DescribeNumber("START_FRAME", kw::pipeline::FrameNumber().OrExpression());
  DescribeNumber("END_FRAME", kw::pipeline::FrameNumber().OrExpression());
  // A threshold of NAN stands for the samples that are not a number.
  // The missing-value mark, as NO_DATA, makes the samples missing.
  DescribeNumber("REPLACEMENT_VALUES",
                 kw::pipeline::RealNumber().List().OrExpression().OrWords("NO_DATA|DATA_NOT_FOUND").MissingTaken());
  // NAN is a word for the thresholds alone, in line with the flag of ReadValueList. A word added
  // here needs a branch there, or it would be evaluated as an expression.
  for (const char* threshold : {"THRESHOLD_HIGH", "THRESHOLD_LOW"})
    DescribeNumber(threshold, kw::pipeline::RealNumber().List().OrExpression().OrWords("NO_DATA|DATA_NOT_FOUND|NAN").MissingTaken());
}

std::unique_ptr<CCommandBase> CCommandSetDataToNewValues::CreateInstance() const {
  return std::make_unique<CCommandSetDataToNewValues>();
}

// The parameters are copied into a struct before the dialog starts, and WriteSetDataDialogValues
// is handed over to put edited values back.
bool CCommandSetDataToNewValues::EditParameters() {
  return kw::events::EditThroughDialog<SetDataDialogValues, CCommandSetDataToNewValues>(*this, ReadSetDataDialogValues(*this), WriteSetDataDialogValues);
}

// Both checks run even when the first one fails, so the log can show the problems of both.
bool CCommandSetDataToNewValues::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  bool ok = CheckSignalParameters(properties, log, true);
  CheckRequiredParameters(ok, log, properties, *this);
  return ok;
}

// Returns true on every path: a problem skips the file or signal concerned, or the whole run when
// the parameters are not accepted, and is not reported through the return value.
bool CCommandSetDataToNewValues::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  const CProcessingStep step = MakeProcessingStep(*this);
  const std::string startText = kw::pipeline::Trimmed(GetValue("START_FRAME"));
  const std::string endText = kw::pipeline::Trimmed(GetValue("END_FRAME"));
  const bool usePointRate = GetBoolValue("USE_POINT_RATE");
  const std::vector<std::string> replacementItems = UpperItems(*this, "REPLACEMENT_VALUES");
  const std::vector<std::string> highItems = UpperItems(*this, "THRESHOLD_HIGH");
  const std::vector<std::string> lowItems = UpperItems(*this, "THRESHOLD_LOW");
  std::vector<std::string> componentItems;
  GetListValue("SIGNAL_COMPONENTS", componentItems);
  bool allComponents = false;
  std::vector<int32_t> namedComponents;
  // An item for which ComponentOf gives a negative number is dropped. ALL_COMPONENTS wins over
  // named components, which are then replaced for each signal below.
  for (const std::string& item : componentItems) {
    if (EqualsNoCase(item, "ALL_COMPONENTS"))
      allComponents = true;
    else if (const int32_t component = kw::pipeline::ComponentOf(item); component >= 0)
      namedComponents.push_back(component);
  }
  const ResolvedSignals signals = kw::events::ResolveOwnSignals(*this, log);
  std::vector<std::string> sequence, exclusions;
  GetListValue("EVENT_SEQUENCE", sequence);
  GetListValue("EXCLUDE_EVENTS", exclusions);
  // A frame range when either end is given, or neither end nor a sequence: the whole signal.
  const bool range = !startText.empty() || !endText.empty() || sequence.empty();
  std::string suffix = GetValue("RESULT_SUFFIX");
  TrimRightWhitespace(TrimLeftWhitespace(suffix));
  std::string folderText = GetValue("RESULT_FOLDER");
  TrimRightWhitespace(TrimLeftWhitespace(folderText));
  const bool toOriginal = EqualsNoCase(folderText, "ORIGINAL");
  const std::string resultFolder = NormalizeFolderName(folderText);

  CWorkspaceFileList* files = g_pWorkspaceFileList;
  for (int32_t a = 0; files && a < files->GetSelectedCount(); ++a) {
    const std::string fileName = files->GetSelectedName(a);
    log.AddMessageArg(24000, fileName);
    // Read anew for each file, as an expression may depend on it. One bad list skips the file
    // before a result row is touched.
    std::vector<float> replacements, high, low;
    if (!ReadValueList(replacementItems, false, fileName, replacements) ||
        !ReadValueList(highItems, true, fileName, high) || !ReadValueList(lowItems, true, fileName, low)) {
      log.AddString("\tWarning! The replacement value or threshold values were invalid", LOG_SEPARATOR);
      continue;
    }
    for (size_t k = 0; k < signals.size(); ++k) {
      CRow* source = FindSelectedFileSignal(a, k, signals);
      if (!source) {
        log.AddMessageArg(24017,
                          log.FormatSignalPath(SignalTypeName(signals.types[k]),
                                               FolderNameFromFlag(signals.processed[k], signals.folders[k]),
                                               signals.names[k]));
        continue;
      }
      // The frames of the range are the signal's own, or the trial's with USE_POINT_RATE on an analog
      // signal; EOF is the last of them, and a frame past them is refused.
      int64_t first = 1, last = 1;
      if (range) {
        // With a ratio of 10, an analog signal of 1005 samples has (1005 + 9) / 10 = 101 trial
        // frames, the last one only partly filled. The lower bound of 1 prevents a division by
        // zero when the ratio is 0.
        const int32_t ratio = usePointRate && source->type == SignalTypes::ANALOG ? std::max<int32_t>(source->GetFileAnalogRatio(), 1) : 1;
        const int64_t frames = (source->GetFrameCount() + ratio - 1) / ratio;
        // The frames are settled before FindOrAddRow runs, so a refused frame neither adds a new
        // row nor clears an existing result.
        if (!kw::pipeline::FrameOf(*this, "START_FRAME", fileName, frames, 1, first, log) ||
            !kw::pipeline::FrameOf(*this, "END_FRAME", fileName, frames, frames, last, log)) {
          continue;
        }
      }
      // With an empty suffix the name stays the same, so the result can turn out to be the source
      // row itself; the tests of result against source below handle that case.
      const std::string resultName = source->signalName + suffix;
      bool processed = true;
      if (toOriginal) {
        if (IsRawType(source->type)) {
          log.AddString(
              "\tWarning! It is not possible to over write the ORIGINAL folder for TARGET, ANALOG, FORCE, "
              "COFP, FREEMOMENT, LINK_MODEL_BASED, FRAME_NUMBERS.",
              LOG_INFORMATION);
          log.AddString("\t\tThe results will be saved in the PROCESSED folder", LOG_INFORMATION);
        } else {
          processed = false;
        }
      }
      bool created = false;
      CRow* result = FindOrAddRow(fileName, resultName, source->type, processed, resultFolder, &created);
      if (!result) continue;
      // A row that already existed is emptied, so old samples cannot pass for new ones and the
      // empty test at the end can notice a failure. The source is spared because its samples are
      // the input.
      if (!created && result != source) result->samples.clear();
      log.AddMessageArg(
          24014, log.FormatSignalPath(SignalTypeName(source->type),
                                      FolderNameFromFlag(source->processed, source->folder), resultName));
      if (result != source) {
        result->history = source->history;
        result->rate = source->rate;
        result->pointRate = source->pointRate;
        result->modelSignalDefinition = source->modelSignalDefinition;
        result->componentsStored = source->componentsStored;
        result->componentsUsed = source->componentsUsed;
      }
      // Built for each signal because the number of components in use can differ: with 3 in use,
      // ALL_COMPONENTS gives 0, 1 and 2.
      std::vector<int32_t> components = namedComponents;
      if (allComponents) {
        components.clear();
        for (int32_t c = 0; c < source->componentsUsed; ++c) components.push_back(c);
      }

      if (range) {
        // SetDataToNewValues gets no frame arguments; first and last are carried by this step,
        // which must be the last history entry during the call. It is removed again on false, so
        // the history does not list a change that failed.
        CProcessingStep rangeStep = step;
        rangeStep.startFrame = static_cast<int32_t>(first);
        rangeStep.endFrame = static_cast<int32_t>(last);
        result->history.push_back(rangeStep);
        if (!source->SetDataToNewValues(*result, usePointRate, replacements, high, low, components, log))
          result->history.pop_back();
      } else {
        // No frame range has written to the result on this path, so it takes over from the source
        // here, before the event loop uses the result as both input and output.
        result->CopyAttributes(*source);
      }

      if (!sequence.empty()) {
        std::vector<float> starts, ends;
        SequenceRanges(fileName, sequence, exclusions, log, starts, ends);
        const float rate = EffectiveRate(*result);
        for (size_t r = 0; r < starts.size() && r < ends.size(); ++r) {
          // The instances of one run share a history entry: once it is pushed SameRun holds, and
          // later instances rewrite its frames. The entry of a frame range is reused in the same
          // way.
          if (result->history.empty() || !SameRun(result->history.back(), step))
            result->history.push_back(step);
          // Times become one-based frames, rounded to the nearest: time 0 gives frame 1, and 0.254
          // at a rate of 100 gives 25.4 + 1.5 = 26.9, truncated to 26.
          result->history.back().startFrame = static_cast<int32_t>(std::trunc(starts[r] * rate + 1.5f));
          result->history.back().endFrame = static_cast<int32_t>(std::trunc(ends[r] * rate + 1.5f));
          // The frames were counted with the result's own effective rate, so the point-rate switch
          // is passed as false whatever the parameter says.
          if (!result->SetDataToNewValues(*result, false, replacements, high, low, components, log))
            result->history.pop_back();
        }
      }

      if (result->samples.empty()) {
        log.AddMessageArg(25067, log.FormatSignalPath(SignalTypeName(result->type),
                                                      FolderNameFromFlag(result->processed, result->folder),
                                                      result->signalName));
        // Copied so that the arguments do not refer to strings inside the row while that row is
        // being deleted.
        const std::string name = result->signalName, file = result->fileName, folder = result->folder;
        g_pDataTable->DeleteSignal(name, result->type, file, result->processed, folder);
      }
    }
  }
  return true;
}

SetDataDialogValues ReadSetDataDialogValues(const CCommandSetDataToNewValues& command) {
  SetDataDialogValues values;
  command.GetListValue("EVENT_SEQUENCE", values.sequence);
  command.GetListValue("EXCLUDE_EVENTS", values.excluded);
  values.startFrame = command.GetValue("START_FRAME");
  values.endFrame = command.GetValue("END_FRAME");
  values.usePointRate = command.GetBoolValue("USE_POINT_RATE");
  values.resultFolder = command.GetValue("RESULT_FOLDER");
  values.resultSuffix = command.GetValue("RESULT_SUFFIX");
  values.replacement = command.GetValue("REPLACEMENT_VALUES");
  values.thresholdHigh = command.GetValue("THRESHOLD_HIGH");
  values.thresholdLow = command.GetValue("THRESHOLD_LOW");
  // Execute upper-cases the same three lists, so the dialog shows the words in the form in which
  // they are compared.
  MakeUpperLocale(values.replacement);
  MakeUpperLocale(values.thresholdHigh);
  MakeUpperLocale(values.thresholdLow);
  values.components = command.GetValue("SIGNAL_COMPONENTS");
  std::vector<std::string> items;
  command.GetListValue("SIGNAL_COMPONENTS", items);
  for (const std::string& item : items)
    values.allComponents = values.allComponents || EqualsNoCase(item, "ALL_COMPONENTS");
  return values;
}

void WriteSetDataDialogValues(CCommandSetDataToNewValues& command, const SetDataDialogValues& values) {
  command.SetValue("RESULT_FOLDER", values.resultFolder);
  command.SetValue("RESULT_SUFFIX", values.resultSuffix);
  command.SetValue("START_FRAME", values.startFrame);
  command.SetValue("END_FRAME", values.endFrame);
  command.SetListValue("EVENT_SEQUENCE", values.sequence);
  command.SetListValue("EXCLUDE_EVENTS", values.excluded);
  command.SetValue("USE_POINT_RATE", values.usePointRate ? "TRUE" : "FALSE");
  // An empty field is stored as NO_DATA, the default of the parameter, because an empty list would
  // make ReadValueList fail and Execute skip the file.
  command.SetValue("REPLACEMENT_VALUES", values.replacement.empty() ? "NO_DATA" : values.replacement);
  command.SetValue("THRESHOLD_HIGH", values.thresholdHigh.empty() ? "NO_DATA" : values.thresholdHigh);
  command.SetValue("THRESHOLD_LOW", values.thresholdLow.empty() ? "NO_DATA" : values.thresholdLow);
  // The flag wins over the text, so component names entered beside it are not stored.
  command.SetValue("SIGNAL_COMPONENTS", values.allComponents ? "ALL_COMPONENTS" : values.components);
  // Comes last so that the script text is refreshed with all the new values in place.
  command.RefreshScriptText();
}

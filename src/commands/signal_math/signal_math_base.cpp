/*
 * Runs one signal-math command over the selected files and signals. Execute first settles
 * everything that does not depend on a file (selection, result folder, types, names, value texts),
 * so that a mistake there ends the run before any row is touched. Then, for each file, it
 * evaluates the values, and for each signal it finds or makes the result row, fills it with a copy
 * of the source and lets the derived class's ProcessSignal change it. Afterwards the row is kept,
 * retyped, deleted or restored. The two functions at the end move the parameters to and from the
 * dialog's value struct.
 */
#include "commands/signal_math/signal_math_base.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "commands/event_creation/event_command_support.h"
#include "commands/signal_math/signal_command_support.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "expression/named_metrics.h"
#include "pipeline/parameter_numbers.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_signals.h"
#include "pipeline/parameter_evaluation.h"
#include "pipeline/result_signals.h"
#include "workspace/file_list.h"

using kw::pipeline::EqualsNoCase;

namespace kw::commands {
namespace {

// Exchanges what CopyAttributes copies: samples, layout, rates, definition and history.
void SwapContents(CRow& a, CRow& b) {
  // The row's identity (file, name, type, folder) is not exchanged, so both rows keep their place
  // in the signal table. A second call with the same rows undoes the first, which is how Execute
  // puts back an earlier result.
  std::swap(a.componentsStored, b.componentsStored);
  std::swap(a.componentsUsed, b.componentsUsed);
  std::swap(a.rate, b.rate);
  std::swap(a.pointRate, b.pointRate);
  std::swap(a.reservedRate, b.reservedRate);
  std::swap(a.modelSignalDefinition, b.modelSignalDefinition);
  a.history.swap(b.history);
  a.samples.swap(b.samples);
}

// The value of every value text for one file; false when a text gave no value, or one a float
// cannot hold (refused: an "Error!" names it).
bool ReadValues(const std::vector<std::string>& texts, const std::string& fileName, CProcessingLog& log,
                std::vector<float>& values, bool& refused) {
  values.clear();
  refused = false;
  bool ok = true;
  for (const std::string& text : texts) {
    double number = 0;
    // plain tells a literal number from a text that had to be evaluated; only the latter has its
    // text logged beside its value.
    const bool plain = ReadNumberText(text, number);
    const kw::core::NumberReading read = ReadFloatParameter(text, fileName, number);
    if (read == kw::core::NumberReading::kUnfit) {
      log.AddString(UnfitNumberLine("CONSTANT", text) + "; nothing was computed for the file.", LOG_ERROR);
      refused = true;
      return false;
    }
    // The loop goes on after a text without a value, so the remaining texts are still evaluated
    // and logged; kMissing holds its place and keeps the later values at their index. An unfit
    // number above stops at once instead.
    if (read == kw::core::NumberReading::kNotANumber) {
      ok = false;
      values.push_back(kMissing);
      continue;
    }
    if (!plain) log.AddMessageArgs(24011, "Constant", text);
    const float value = static_cast<float>(number);
    if (!plain || value != kMissing) log.AddMessageArgs(24012, "Constant", FormatTrimmed(value));
    values.push_back(value);
  }
  return ok;
}

// The samples of a source that are no finite number (an infinity or not-a-number of the data).
std::vector<size_t> NonFiniteSamples(const CRow& source) {
  // The indices come out in ascending order, which the binary search in MarkOverflowMissing relies
  // on.
  std::vector<size_t> at;
  for (size_t i = 0; i < source.samples.size(); ++i)
    if (!std::isfinite(source.samples[i])) at.push_back(i);
  return at;
}

// Values an arithmetic result could not hold as a float (beyond its range) become missing; their
// count, for a Warning. A sample whose source sample was itself no finite number stays as it is.
size_t MarkOverflowMissing(CRow& result, const std::vector<size_t>& inputs) {
  size_t count = 0;
  for (size_t i = 0; i < result.samples.size(); ++i) {
    float& sample = result.samples[i];
    // Samples are matched by index, so result and source must share one layout. With inputs {4},
    // an infinity at sample 4 stays, while one at sample 7 becomes missing and is counted.
    if (std::isfinite(sample) || std::binary_search(inputs.begin(), inputs.end(), i)) continue;
    sample = kMissing;
    ++count;
  }
  return count;
}

// The folder of every result of the run (see the result-folder scan).
std::string ScanResultFolder(std::vector<std::string> folders, const ResolvedSignals& signals) {
  if (folders.empty()) folders.push_back("PROCESSED");
  // A single folder is spread over all signals so that the loop can pair it with each type. This
  // needs at least one signal, which Execute makes sure of before calling.
  if (folders.size() == 1) folders.resize(signals.size(), folders[0]);
  // Without a match the last entry decides: {"A", "B"} gives "B". The first ORIGINAL that stands
  // beside a TARGET or ANALOG signal wins over it, and then applies to every result of the run,
  // not just to that signal.
  size_t end = folders.size() - 1;
  for (size_t i = 0; i < folders.size(); ++i) {
    const SignalType type = i < signals.types.size() ? signals.types[i] : -1;
    if (EqualsNoCase(folders[i], "ORIGINAL") &&
        (type == SignalTypes::TARGET || type == SignalTypes::ANALOG)) {
      end = i;
      break;
    }
  }
  return NormalizeFolderName(folders[end]);
}

}  // namespace
}  // namespace kw::commands

using namespace kw::commands;

// CONSTANT and NUM_WINDOW_FRAMES are not added here, since only commands with usesValue set read
// them in Execute.
CCommandSignalMathBase::CCommandSignalMathBase() {
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddParameter("RESULT_TYPES", PARAM_TEXT, "", true);
  AddParameter("RESULT_FOLDER", PARAM_TEXT, "PROCESSED", true);
  AddAliasedParameter({"RESULT_NAMES", "RESULT_NAME"}, "", PARAM_TEXT, true);
  AddParameter("RESULT_SUFFIX", PARAM_TEXT, "", true);
}

bool CCommandSignalMathBase::EditParameters() {
  return kw::events::EditThroughDialog<SignalMathDialogValues, CCommandSignalMathBase>(*this, ReadSignalMathDialogValues(*this), WriteSignalMathDialogValues);
}

bool CCommandSignalMathBase::TakesBlankListItem(const std::string& parameter) const {
  return kw::pipeline::EqualsNoCase(parameter, "RESULT_NAMES");
}

bool CCommandSignalMathBase::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  bool ok = true;
  CheckRequiredParameters(ok, log, properties, *this);
  return ok;
}

bool CCommandSignalMathBase::Execute(CProcessingLog& log, bool) {
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  // Commands without this flag go on to the parameter checks and report the empty selection
  // further down, so their parameter errors still show when no file is selected.
  if (guardsEmptySelection && (!files || files->GetSelectedCount() == 0)) {
    log.AddMessage(21025);
    return true;
  }
  if (!ParametersAccepted(*this, log)) return true;
  const CProcessingStep step = MakeProcessingStep(*this);
  std::string own = GetScriptText();
  ParseCommandText(own, *this);
  ResolvedSignals signals;
  ResolveSignalSelectionWithComponents(*this, signals);
  if (signals.names.empty()) {
    log.AddMessage(26013);
    return false;
  }

  std::vector<std::string> folderList;
  GetListValue("RESULT_FOLDER", folderList);
  const std::string resultFolder = ScanResultFolder(folderList, signals);

  std::vector<std::string> typeList;
  GetListValue("RESULT_TYPES", typeList);
  // One type serves all signals. Any other count that differs from the number of signals leaves
  // resultTypes empty, and the default typing applies.
  if (typeList.size() == 1) typeList.resize(signals.size(), typeList[0]);
  std::vector<SignalType> resultTypes;
  if (typeList.size() == signals.size()) {
    std::set<std::string> reported;
    for (const std::string& name : typeList) {
      SignalType type = SignalTypeFromName(name);
      if (type <= 0) {
        // An unknown type name gives DERIVED, as Evaluate_Expression does.
        if (reported.insert(name).second)
          log.AddString("\tWarning! RESULT_TYPES " + name + " is not a signal type; DERIVED is used",
                        LOG_WARNING);
        type = SignalTypes::DERIVED;
      }
      resultTypes.push_back(type);
    }
  }

  const std::string suffix = GetValue("RESULT_SUFFIX");
  std::vector<std::string> resultNames;
  GetListValue("RESULT_NAMES", resultNames);
  // This pass looks at the names as given; the second one below looks at the names and types the
  // rows will really get.
  if (!ResultNamesFitSelection(*this, log, "RESULT_NAMES", resultNames, signals.size(), ResultNameCount::kFirstOnes))
    return false;
  // The names and types the results take, a derived name beside a given one: two alike would be one row.
  std::vector<std::string> madeNames;
  std::vector<int> madeTypes;
  for (size_t s = 0; s < signals.size(); ++s) {
    madeNames.push_back(s < resultNames.size() && !resultNames[s].empty() ? resultNames[s] : signals.names[s] + suffix);
    // This choice must stay in step with the one made per file below, or the check would judge
    // other rows than those written. For example, an ANALOG source becomes DERIVED by default and
    // a METRIC one stays METRIC.
    SignalType type = signals.types[s];
    if (!resultTypes.empty())
      type = resultTypes[s];
    else if (derivedResultType)
      type = type == SignalTypes::METRIC ? SignalTypes::METRIC : SignalTypes::DERIVED;
    madeTypes.push_back(type);
  }
  if (!ResultNamesFitSelection(*this, log, "RESULT_NAMES", madeNames, signals.size(), ResultNameCount::kFirstOnes,
                               {}, madeTypes))
    return false;

  std::vector<std::string> valueTexts;
  if (usesValue) {
    valueTexts = kw::pipeline::NumberItemsOf(*this, "CONSTANT");
    // The window length is consulted only when CONSTANT has no items, so a filled CONSTANT takes
    // precedence.
    if (valueTexts.empty()) {
      const std::string window = GetValue("NUM_WINDOW_FRAMES");
      if (!window.empty()) valueTexts.push_back(window);
    }
    if (valueTexts.empty()) {
      log.AddString("\tError! Processing aborted because CONSTANT was empty", LOG_ERROR);
      return false;
    }
  }

  if (!files || files->GetSelectedCount() == 0) log.AddMessage(21025);
  CGenerateSignalParameters settings;
  std::vector<float> values;
  bool firstFile = true;
  for (int32_t a = 0; files && a < files->GetSelectedCount(); ++a) {
    const std::string fileName = files->GetSelectedName(a);
    log.AddMessageArg(24000, fileName);
    if (usesValue) {
      if (bool refused = false; !ReadValues(valueTexts, fileName, log, values, refused)) {
        // A refused number has already logged its own error, so the general message is kept for
        // texts that gave no value. Either way only this file is skipped, and the next one
        // evaluates the texts afresh.
        if (!refused) log.AddMessage(24062);
        continue;
      }
      settings.value = values.back();
    }
    for (size_t s = 0; s < signals.size(); ++s) {
      CRow* source = FindSelectedFileSignal(a, s, signals);
      // A selected signal may be absent from a particular file; the others are still processed.
      if (!source) continue;
      const std::string name =
          s < resultNames.size() && !resultNames[s].empty() ? resultNames[s] : source->signalName + suffix;
      SignalType type = source->type;
      if (!resultTypes.empty()) {
        type = resultTypes[s];
      } else if (derivedResultType) {
        type = source->type == SignalTypes::METRIC ? SignalTypes::METRIC : SignalTypes::DERIVED;
      }
      const std::string& componentText =
          perComponent && signals.components.size() > s ? signals.components[s] : std::string();
      // An empty text means all used components. A named one is checked before the result row is
      // made, so a bad component leaves no new row behind.
      const int32_t component = ComponentIndexFromName(componentText);
      // A component the signal does not use (3 of a marker, its residual) is none of it: no result.
      if (!componentText.empty() && (component < 0 || component >= source->componentsUsed)) {
        log.AddMessageArg(24014, RowPath(log, *source));
        log.AddMessageArg(24042, componentText);
        continue;
      }
      bool created = false;
      // The row found can be the source itself when name, type and folder coincide; the signal is
      // then processed in place, with nothing set aside or copied.
      CRow* result = FindOrAddRow(fileName, name, type, true, resultFolder, &created);
      if (!result) continue;
      log.AddMessageArg(24014, RowPath(log, *source));
      // What an earlier run left under the result's name, put back when the member refuses the signal.
      CRow before;
      if (result != source) {
        // The old contents move into before, and the row then takes the source's samples, layout
        // and history, so ProcessSignal starts from the source and not from an earlier result.
        SwapContents(before, *result);
        result->CopyAttributes(*source);
      }

      // The log length before processing lets EnsureErrorLogged look at the entries of this signal
      // alone.
      const size_t mark = log.entries.size();
      // Taken before ProcessSignal, because in place the source's samples are overwritten and its
      // own infinities could no longer be told from overflow.
      const std::vector<size_t> nonFinite = NonFiniteSamples(*source);
      bool processed = true;
      if (perComponent) {
        if (!componentText.empty()) {
          settings.value = values.empty() ? kMissing : values.front();
          processed = ProcessSignal(*result, *source, 0.0f, 0.0f, component, settings, log);
        } else {
          const int32_t used = result->componentsUsed;
          for (int32_t c = 0; c < used; ++c) {
            // A single value serves all signals; otherwise the value goes by signal, not by
            // component. With values {2, 5}, all components of the second signal use 5 and a third
            // signal gets kMissing.
            if (values.size() == 1)
              settings.value = values[0];
            else
              settings.value = s < values.size() ? values[s] : kMissing;
            // The call stands before the && so that every component is processed even after one
            // has failed; a single failure still marks the whole signal as refused.
            processed = ProcessSignal(*result, *source, 0.0f, 0.0f, c, settings, log) && processed;
          }
        }
        // One step is recorded for the signal, however many components were handled. In the other
        // branch the base adds none, which leaves the history to ProcessSignal.
        if (processed) result->history.push_back(step);
      } else {
        processed = ProcessSignal(*result, *source, 0.0f, 0.0f, 0, settings, log);
      }
      if (!processed) {
        // A refused signal has no result: not a copy of its source under the result's name.
        EnsureErrorLogged(log, mark,
                          ScriptName() + ": no value for " + RowPath(log, *source) + " in " + fileName +
                              "; no result was written.");
        if (result != source) {
          // A row made for this signal is removed again, while one that existed before gets its
          // former contents back.
          if (created && g_pDataTable) {
            // The texts are copied because the row that owns them is about to be deleted.
            const std::string madeName = result->signalName, madeFile = result->fileName, madeFolder = result->folder;
            g_pDataTable->DeleteSignal(madeName, result->type, madeFile, result->processed, madeFolder);
          } else
            SwapContents(before, *result);
        }
        continue;
      }

      SayBeyondFloat(log, *result, MarkOverflowMissing(*result, nonFinite));
      // A result reduced to a single sample is filed as a METRIC, whatever type was chosen for it
      // above.
      if (result->samples.size() == 1 && g_pDataTable)
        g_pDataTable->MoveSignalToType(result, SignalTypes::METRIC);
      if (!result->samples.empty()) {
        if (firstFile) log.AddMessageArg(24025, RowPath(log, *result));
      } else {
        // An empty result is not kept. Its path is built before the deletion because the message
        // that follows still needs it.
        const std::string path = RowPath(log, *result);
        const std::string resultName = result->signalName;
        const std::string resultFile = result->fileName;
        const std::string folder = result->folder;
        const SignalType resultType = result->type;
        const bool processed = result->processed;
        if (g_pDataTable) g_pDataTable->DeleteSignal(resultName, resultType, resultFile, processed, folder);
        log.AddMessageArg(25067, path);
      }
    }
    // Reached only by a file whose values could be read, so a skipped first file does not use up
    // the listing of result paths; the next processed file logs them.
    firstFile = false;
  }
  return true;
}

SignalMathDialogValues ReadSignalMathDialogValues(const CCommandSignalMathBase& command) {
  SignalMathDialogValues values;
  GetSignalSelectionLists(command, command.GetScriptText(), values.names, values.types, values.folders);
  // The script text is parsed into a copy of the parameters, since the command is const and must
  // not change when its dialog merely opens.
  CCommandProperties copy;
  CCommandProperties::CopyParameters(copy.Parameters, command.Parameters);
  std::string text = command.GetScriptText();
  ParseCommandText(text, copy);
  copy.GetListValue("SIGNAL_COMPONENTS", values.components);
  // No component becomes one empty entry, and one entry is repeated per signal: {"X"} with three
  // names gives X three times. At least one entry remains even without names.
  if (values.components.empty()) values.components.push_back("");
  if (values.components.size() == 1)
    values.components.resize(std::max<size_t>(values.names.size(), 1), values.components[0]);
  command.GetListValue("RESULT_NAMES", values.resultNames);
  values.suffix = command.GetValue("RESULT_SUFFIX");
  values.folder = command.GetValue("RESULT_FOLDER");
  values.valueText = command.GetValue("CONSTANT");
  if (values.valueText.empty()) values.valueText = command.GetValue("NUM_WINDOW_FRAMES");
  values.valueLabel = command.valueLabel;
  values.title = command.ScriptName();
  values.showValue = command.usesValue;
  values.showComponents = command.perComponent;
  return values;
}

void WriteSignalMathDialogValues(CCommandSignalMathBase& command, const SignalMathDialogValues& values) {
  // With suffixMode off the suffix is cleared, so a blank entry among the result names then falls
  // back to the source's plain name.
  command.SetValue("RESULT_SUFFIX", values.suffixMode ? values.suffix : std::string());
  command.SetListValue("RESULT_NAMES", values.resultNames);
  command.SetValue("RESULT_FOLDER", values.folder);
  command.SetValue("CONSTANT", values.valueText);
  // The value goes to both parameters, matching the reader, which falls back from CONSTANT to
  // NUM_WINDOW_FRAMES. The signal selection and components are not written here.
  command.SetValue("NUM_WINDOW_FRAMES", values.valueText);
  // Comes last so that the script text is renewed from all the values set above.
  command.RefreshScriptText();
}

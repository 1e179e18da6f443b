/*
 * Folds the listed signals of each selected file into one result by adding, subtracting,
 * multiplying or dividing them from left to right. The four commands differ in their parameter
 * checks and in the Operation they hand to the shared base, whose Execute seeds a working row with
 * the first operand found, tests each later one with RatesAgree and merges it. The result reaches
 * the data table only after the last operand, and only if every listed signal was used. The
 * remaining functions move the Divide dialog's values out of and into the command and gather the
 * choices for its boxes.
 */
#include "commands/signal_math/two_signal_math.h"

#include <algorithm>

#include "commands/event_creation/event_command_support.h"
#include "commands/signal_math/signal_command_support.h"
#include "core/processing_log.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_signals.h"
#include "pipeline/result_signals.h"
#include "workspace/file_list.h"

using namespace kw::commands;
using kw::pipeline::StartsWithNoCase;
using kw::pipeline::EqualsNoCase;

namespace {

bool HasOneFrame(const CRow& row) {
  return row.componentsStored > 0 && row.GetFrameCount() == 1;
}

void DeclareParameters(CCommandBase& command) {
  command.AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, false);
  command.AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, false);
  command.AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  command.AddAliasedParameter({"RESULT_NAME", "RESULT_NAMES"}, "", PARAM_TEXT, false);
  command.AddParameter("RESULT_FOLDER", PARAM_TEXT, "PROCESSED", true);
}

// The required-parameter check followed by "only one RESULT_NAME" (Subtract and Multiply).
bool CheckOneResultName(CCommandBase& command, CCommandProperties& properties, CProcessingLog& log,
                        const char* tooMany) {
  bool ok = CheckSignalParameters(properties, log, true);
  CheckRequiredParameters(ok, log, properties, command);
  std::vector<std::string> names;
  properties.GetListValue("RESULT_NAME", names);
  // The count is looked at only while the earlier checks hold, so a failed check is not followed
  // by a second message about the names. An empty list is left to the checks above.
  if (ok && names.size() > 1) {
    log.AddString(tooMany, LOG_INFORMATION);
    ok = false;
  }
  return ok;
}

}  // namespace

CCommandTwoSignalMathBase::CCommandTwoSignalMathBase(Operation operation) : operation_(operation) {
  DeclareParameters(*this);
}

// Equal rates or equal sample counts are enough for every operation; the count covers all stored
// values, not frames. An operand at rate 200 with 300 samples therefore still joins a partial
// result at rate 100 with 300. Beyond that, Subtract accepts any one-frame operand, and Divide
// accepts one that uses as many components as the partial result. Add and Multiply make no such
// exception.
bool CCommandTwoSignalMathBase::RatesAgree(const CRow& partial, const CRow& operand) const {
  const bool plain = partial.rate == operand.rate || partial.samples.size() == operand.samples.size();
  switch (operation_) {
    case Operation::Subtract:
      return plain || HasOneFrame(operand);
    case Operation::Divide:
      if (HasOneFrame(operand) && operand.componentsUsed == partial.componentsUsed) return true;
      return plain;
    default:
      return plain;
  }
}

void CCommandTwoSignalMathBase::Combine(CRow& partial, const CRow& operand, size_t& beyond) const {
  // Subtraction is left to the row's own method, so the loop below never meets it and beyond is
  // not raised on this path.
  if (operation_ == Operation::Subtract) {
    partial.SubtractSignal(operand);
    return;
  }
  CRow shape;
  int32_t frames = 0;
  bool partialByComponent = false, operandByComponent = false, partialByFrame = false, operandByFrame = false;
  CRow::GetCombinedShape(shape, operand, partial, frames, partialByComponent, operandByComponent,
                         partialByFrame, operandByFrame);
  const int32_t used = shape.componentsUsed;
  std::vector<float> out;
  out.reserve(static_cast<size_t>(std::max(frames, 0)) * static_cast<size_t>(std::max(used, 0)));
  for (int32_t f = 1; f <= frames; ++f) {
    for (int32_t c = 0; c < used; ++c) {
      // Frames count from 1 and components from 0. A side flagged by frame is read at frame 1
      // throughout, one flagged by component at component 0. With Multiply, a partial frame of (1,
      // 2, 3) and a one-component operand of 2 give (2, 4, 6).
      const float a = partial.GetValue(partialByFrame ? 1 : f, partialByComponent ? 0 : c);
      const float b = operand.GetValue(operandByFrame ? 1 : f, operandByComponent ? 0 : c);
      float value = kMissing;
      // The marker is compared with ==, so it is a real number that arithmetic would turn into
      // believable data. One missing input therefore makes the output missing.
      if (a != kMissing && b != kMissing) {
        // In double, whose result rounded to a float is the float operation's own.
        const double x = a, y = b;
        switch (operation_) {
          case Operation::Add:
            value = StoredFloat(x + y, beyond);
            break;
          case Operation::Multiply:
            value = StoredFloat(x * y, beyond);
            break;
          // Divide is what arrives here, Subtract having returned at the top. A zero divisor
          // bypasses StoredFloat and so is not counted in beyond.
          default:
            // A zero divisor gives a missing sample, not an infinity or not-a-number that later
            // commands would take for data.
            value = b == 0.0f ? kMissing : StoredFloat(x / y, beyond);
            break;
        }
      }
      out.push_back(value);
    }
  }
  // The partial result is the left operand inside the loop, so its shape and samples are replaced
  // only after the last value has been read.
  partial.componentsStored = shape.componentsStored;
  partial.componentsUsed = shape.componentsUsed;
  partial.samples = std::move(out);
}

bool CCommandTwoSignalMathBase::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  CProcessingStep step = MakeProcessingStep(*this);
  const ResolvedSignals signals = kw::events::ResolveOwnSignals(*this, log);
  const std::string resultName = GetValue("RESULT_NAME");
  const std::string resultFolderText = GetValue("RESULT_FOLDER");
  if (operation_ == Operation::Add && (signals.types.empty() || signals.names.empty())) return false;

  // The result is a METRIC only if every source type is one; a single other type, or an empty
  // list, makes it DERIVED.
  bool allMetric = !signals.types.empty();
  for (SignalType type : signals.types) allMetric = allMetric && type == SignalTypes::METRIC;
  const SignalType resultType = allMetric ? SignalTypes::METRIC : SignalTypes::DERIVED;
  const std::string resultFolder = NormalizeFolderName(resultFolderText);

  if (operation_ == Operation::Subtract)
    log.AddMessageArg(24025, SignalPath(log, resultType, true, "", resultName));
  if (operation_ == Operation::Divide && resultFolderText == "ORIGINAL")
    log.AddString("\n***** Saving to an ORIGINAL folder is not allowed; result will be PROCESSED\n",
                  LOG_INFORMATION);

  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (!files || files->GetSelectedCount() == 0) log.AddMessage(21025);
  for (int32_t a = 0; files && a < files->GetSelectedCount(); ++a) {
    const std::string fileName = files->GetSelectedName(a);
    log.AddMessageArg(24000, fileName);
    // The result is computed into a row of its own and replaces the stored result only at the
    // end, so that a result that is also an operand is read before it is overwritten.
    CRow work(fileName, resultName, resultFolder, resultType, 1);
    // These start afresh for each file. The flag first holds until an operand has been found and
    // present while the fold is running; used counts the operands taken in, to be compared with
    // the number listed.
    int32_t used = 0;
    size_t beyond = 0;
    bool first = true, present = false, rateError = false;
    for (size_t i = 0; i < signals.size(); ++i) {
      const CRow* operand = FindSelectedFileSignal(a, i, signals);
      if (!operand) continue;
      // The first operand found seeds the partial result. For Subtract with A, B and C the fold is
      // (A - B) - C and used ends at 3; if the file lacks B, used ends at 2 and nothing is stored.
      if (first) {
        work.CopyAttributes(*operand);
        first = false;
        present = true;
        ++used;
        continue;
      }
      if (!present) continue;
      if (!RatesAgree(work, *operand)) {
        // A rate mismatch ends the fold for this file: with present cleared the remaining operands
        // are skipped, used stays short of the list, and the error below is chosen instead of the
        // warning.
        rateError = true;
        present = false;
        continue;
      }
      if (work.samples.empty()) {
        if (operation_ == Operation::Subtract)
          work.SubtractSignal(*operand);
        else
          work.CopyAttributes(*operand);
      } else if (!work.CanCombineWith(*operand)) {
        work.samples.clear();
      } else {
        Combine(work, *operand, beyond);
      }
      ++used;
    }

    // The lookup uses the name, type and folder the result would be stored under, because both
    // endings need the row: success overwrites it, failure deletes it.
    CRow* stored = g_pDataTable ? g_pDataTable->FindSignal(work.fileName, work.signalName, resultType, true,
                                                           resultFolder)
                                : nullptr;
    if (!work.samples.empty() && used == static_cast<int32_t>(signals.size())) {
      work.history.push_back(step);
      if (!stored) stored = FindOrAddRow(work.fileName, work.signalName, resultType, true, resultFolder);
      if (stored) stored->CopyAttributes(work);
      if (stored) SayBeyondFloat(log, *stored, beyond);
      continue;
    }
    if (rateError) {
      log.AddString("\tError! The Data Rate is not consistent between signals, result not generated!",
                    LOG_ERROR);
    } else {
      log.AddString("\tWarning! Not all signals found in the current file, result not generated!",
                    LOG_WARNING);
    }
    if (stored) {
      // The texts are copied first because the row that owns them goes away during the call.
      // Without the deletion, a result of an earlier run would stay in the table and pass for the
      // current one.
      const std::string name = stored->signalName, file = stored->fileName, folder = stored->folder;
      g_pDataTable->DeleteSignal(name, stored->type, file, stored->processed, folder);
    }
  }
  return true;
}

CCommandAddSignals::CCommandAddSignals() : CCommandTwoSignalMathBase(Operation::Add) {
  SetNames({"Add_Signals"});
  Description = "Add the components of the specified signals.";
}
std::unique_ptr<CCommandBase> CCommandAddSignals::CreateInstance() const {
  return std::make_unique<CCommandAddSignals>();
}
// Unlike the other three commands, this check does not call CheckRequiredParameters. It tests for
// an empty RESULT_NAME itself and reports missing or surplus names whatever CheckSignalParameters
// returned.
bool CCommandAddSignals::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  bool ok = CheckSignalParameters(properties, log, true);
  std::vector<std::string> names;
  properties.GetListValue("RESULT_NAME", names);
  if (names.empty()) {
    log.AddString("\tError! You must specify a RESULT_NAME for ADD_SIGNALS processing!", LOG_INFORMATION);
    ok = false;
  } else if (names.size() > 1) {
    log.AddString("\tError! You must specify only 1 RESULT_NAME for ADD_SIGNALS processing!",
                  LOG_INFORMATION);
    ok = false;
  }
  return ok;
}

CCommandSubtractSignals::CCommandSubtractSignals() : CCommandTwoSignalMathBase(Operation::Subtract) {
  SetNames({"Subtract_Signals"});
  Description = "Subtract the components of signal(s) from a specified signal.";
}
std::unique_ptr<CCommandBase> CCommandSubtractSignals::CreateInstance() const {
  return std::make_unique<CCommandSubtractSignals>();
}
bool CCommandSubtractSignals::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return CheckOneResultName(
      *this, properties, log,
      "\tError! You must specify only one RESULT_NAME for SUBTRACT_SIGNALS processing!");
}

CCommandMultiplySignals::CCommandMultiplySignals() : CCommandTwoSignalMathBase(Operation::Multiply) {
  SetNames({"Multiply_Signals"});
  Description = "Multiply the components of signal(s) from a specified signal.";
}
std::unique_ptr<CCommandBase> CCommandMultiplySignals::CreateInstance() const {
  return std::make_unique<CCommandMultiplySignals>();
}
bool CCommandMultiplySignals::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return CheckOneResultName(
      *this, properties, log,
      "\tError! You must specify only one RESULT_NAME for MULTIPLY_SIGNALS processing!");
}

CCommandDivideSignals::CCommandDivideSignals() : CCommandTwoSignalMathBase(Operation::Divide) {
  SetNames({"Divide_Signals"});
  Description = "Divide the components of signal(s) from a specified signal.";
}
std::unique_ptr<CCommandBase> CCommandDivideSignals::CreateInstance() const {
  return std::make_unique<CCommandDivideSignals>();
}
bool CCommandDivideSignals::EditParameters() {
  return kw::events::EditThroughDialog<DivideSignalsDialogValues, CCommandDivideSignals>(*this, ReadDivideSignalsDialogValues(*this), WriteDivideSignalsDialogValues);
}

bool CCommandDivideSignals::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  bool ok = CheckSignalParameters(properties, log, true);
  CheckRequiredParameters(ok, log, properties, *this);
  std::vector<std::string> names;
  properties.GetTrimmedListValue("RESULT_NAME", names);
  if (ok && names.size() > 1) {
    log.AddString("\tError! You must specify a RESULT_NAME for DIVIDE_SIGNALS!", LOG_ERROR);
    ok = false;
  }
  return ok;
}

namespace {

// Strips a "GLOBAL::" or "GLOBAL:&:&" prefix; true when there was one.
bool StripGlobal(std::string& name) {
  if (HasGlobalPrefix(name)) {
    name = std::string(WithoutGlobalPrefix(name));
    return true;
  }
  if (StartsWithNoCase(name, "GLOBAL:&:&")) {
    // Ten is the length of GLOBAL:&:&, so the name's own leading colons stay: GLOBAL:&:&::KNEE
    // becomes ::KNEE.
    name.erase(0, 10);
    return true;
  }
  return false;
}

// Inverse of StripGlobal. KNEE becomes GLOBAL::KNEE, while ::KNEE becomes GLOBAL:&:&::KNEE,
// because the plain prefix would run the colons together as GLOBAL::::KNEE.
std::string WithGlobal(const std::string& name, bool global) {
  if (!global) return name;
  return (name.rfind("::", 0) == 0 ? "GLOBAL:&:&" : "GLOBAL::") + name;
}

}  // namespace

DivideSignalsDialogValues ReadDivideSignalsDialogValues(const CCommandDivideSignals& command) {
  DivideSignalsDialogValues values;
  std::vector<std::string> names, types, folders;
  GetSignalSelectionLists(command, command.GetScriptText(), names, types, folders);
  // The type and folder lists may be shorter than the name list; an absent entry reads as empty
  // text instead of reaching past the end.
  auto at = [](const std::vector<std::string>& list, size_t i) {
    return i < list.size() ? list[i] : std::string();
  };
  if (!names.empty()) {
    values.numeratorName = names[0];
    values.numeratorType = at(types, 0);
    values.numeratorFolder = at(folders, 0);
    values.numeratorGlobal = StripGlobal(values.numeratorName);
  }
  if (names.size() > 1) {
    values.denominatorName = names[1];
    values.denominatorType = at(types, 1);
    values.denominatorFolder = at(folders, 1);
    values.denominatorGlobal = StripGlobal(values.denominatorName);
  }
  values.resultName = command.GetValue("RESULT_NAME");
  values.resultFolder = command.GetValue("RESULT_FOLDER");
  return values;
}

void WriteDivideSignalsDialogValues(CCommandDivideSignals& command, const DivideSignalsDialogValues& values) {
  // The three lists are matched by position, numerator first. The plus sign is written even when a
  // side is empty, so a denominator never slides into the numerator's place.
  command.SetValue("SIGNAL_NAME", WithGlobal(values.numeratorName, values.numeratorGlobal) + "+" +
                                      WithGlobal(values.denominatorName, values.denominatorGlobal));
  command.SetValue("SIGNAL_TYPE", values.numeratorType + "+" + values.denominatorType);
  command.SetValue("SIGNAL_FOLDER", values.numeratorFolder + "+" + values.denominatorFolder);
  command.SetValue("RESULT_NAME", values.resultName);
  command.SetValue("RESULT_FOLDER", values.resultFolder);
  command.RefreshScriptText();
}

DivideSideChoices DivideSignalsChoices(const CDataTable* table, const std::string& typeText, bool global) {
  DivideSideChoices choices;
  auto addOnce = [](std::vector<std::string>& list, const std::string& text) {
    if (std::none_of(list.begin(), list.end(), [&](const std::string& s) { return EqualsNoCase(s, text); }))
      list.push_back(text);
  };
  for (SignalType id = SignalTypes::FIRST_SLOT; id <= SignalTypes::LAST_SLOT; ++id) {
    const std::string name = SignalTypeName(id);
    if (!name.empty()) choices.types.push_back(name);
  }
  const SignalType type = SignalTypeFromName(typeText);
  // The type list is already filled at this point, even without a table. A type text without a
  // storage slot leaves folders and names empty, and Slot is asked only about types that have one.
  if (!table || !IsStorageSlot(type)) return choices;
  for (const auto& entry : table->FileEntries) {
    const DataTableFileEntry::RowList* slot = entry->Slot(type);
    if (!slot) continue;
    const bool isGlobal = EqualsNoCase(entry->FileName, "GLOBAL");
    for (const auto& row : *slot) {
      addOnce(choices.folders, FolderNameFromFlag(row->processed, row->folder));
      if (isGlobal == global) addOnce(choices.names, row->signalName);
    }
  }
  return choices;
}

/*
 * Provides the common frame of the signal filter commands, leaving the filtering itself to
 * FilterSignal. The table kParameters links each uses flag to a parameter, its log label and its
 * dialog field, and it drives the settings, the check for empty values and the dialog alike.
 * Execute takes the selected files in turn: it evaluates the settings for the file, finds the
 * event ranges, pairs sources with result rows and calls FilterSignal for each range.
 * ExtractValidRange cuts the usable samples out of a time range, and FilterDialogModel holds the
 * dialog's state between reading and writing the parameters.
 */
#include "commands/signal_filter/filter_base.h"

#include <algorithm>
#include <cmath>

#include "commands/signal_math/signal_command_support.h"
#include "core/float_copy.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/row.h"
#include "expression/named_metrics.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_dialogs.h"
#include "pipeline/command_signals.h"
#include "pipeline/parameter_evaluation.h"
#include "pipeline/result_signals.h"
#include "workspace/file_list.h"

using namespace kw::commands;
using kw::pipeline::EqualsNoCase;

namespace {

// IntTruncated differs from Int only for a typed number, whose fraction is cut before rounding;
// FloatList may give several values for one parameter.
enum class ValueKind { Int, IntTruncated, Float, FloatList, Bool };

// The member pointer lets one loop ask a command whether it uses a parameter. A new numeric
// parameter needs a row in the table, an entry in kOrder and a branch in EvaluateSettings.
struct FlaggedParameter {
  bool CCommandSignalFilterBase::*flag;
  const char* name;
  ValueKind kind;
  const char* logLabel;
  const char* dialogLabel;
  // Some parameters share their control numbers, for instance cutoff frequency and spline order,
  // so an id alone does not identify a parameter.
  int editId;
  int labelId;
};

// In the order of the dialog's fields.
const FlaggedParameter kParameters[] = {
    {&CCommandSignalFilterBase::usesCutoffFrequency, "CUTOFF_FREQUENCY", ValueKind::FloatList, "Cutoff Freq ",
     "Cutoff Frequency", 1467, 5168},
    {&CCommandSignalFilterBase::usesSplineOrder, "NUM_SPLINE_ORDER", ValueKind::IntTruncated, "Spline Order ",
     "Num Spline Order", 1467, 5168},
    {&CCommandSignalFilterBase::usesErrorVariance, "ERROR_VARIANCE", ValueKind::Float, "Variance ",
     "MSE : Error Variance", 1468, 5169},
    {&CCommandSignalFilterBase::usesReflectedFrames, "NUM_REFLECTED_FRAMES", ValueKind::Int,
     "Num Reflected Frames ", "Num Reflected Frames", 1468, 5169},
    {&CCommandSignalFilterBase::usesMaximumGap, "MAX_GAP", ValueKind::Int, "Max Gap Allowed ",
     "Maximum Gap Allowed", 1469, 5170},
    {&CCommandSignalFilterBase::usesBufferedFrames, "NUM_BUFFERED_FRAMES", ValueKind::Int,
     "Num Buffered Frames ", "Num Buffered Frames", 1469, 5170},
    {&CCommandSignalFilterBase::usesFillGaps, "FILL_GAPS", ValueKind::Bool, "", "Fill Allowed Gaps", 1470,
     5171},
    {&CCommandSignalFilterBase::usesOptimizationMode, "OPTIMIZATION_MODE", ValueKind::Int,
     "Optimization Mode ", "Optimization Mode", 1471, 5172},
    {&CCommandSignalFilterBase::usesDerivativeOrder, "DERIVATIVE_ORDER", ValueKind::Int, "Derivative Order ",
     "Derivative Order", 1472, 5173},
};

const FlaggedParameter& Parameter(const char* name) {
  for (const FlaggedParameter& p : kParameters)
    if (std::string(p.name) == name) return p;
  // An unknown name falls back to the first entry, the cutoff frequency, without a message, so the
  // names in kOrder must match the table exactly.
  return kParameters[0];
}

void DeleteRow(CRow& row) {
  const std::string name = row.signalName, file = row.fileName, folder = row.folder;
  if (g_pDataTable) g_pDataTable->DeleteSignal(name, row.type, file, row.processed, folder);
}

}  // namespace

CCommandSignalFilterBase::CCommandSignalFilterBase() {
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalComponentsAliases, "", PARAM_TEXT, true);
  DescribeNumber("SIGNAL_COMPONENTS", kw::pipeline::SignalComponents());
  AddParameter("RESULT_FOLDER", PARAM_TEXT, "PROCESSED", true);
  AddParameter("EVENT_SEQUENCE", PARAM_TEXT, "", true);
  AddParameter("EXCLUDE_EVENTS", PARAM_TEXT, "", true);
}

bool CCommandSignalFilterBase::EditParameters() {
  FilterDialogModel model = ReadFilterDialogModel(*this);
  return kw::pipeline::EditWithCheckedDialog(*this, model, &WriteFilterDialogModel);
}

bool CCommandSignalFilterBase::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  bool ok = true;
  CheckRequiredParameters(ok, log, properties, *this);
  return ok;
}

int32_t CCommandSignalFilterBase::FrameOfTime(float time, float rate) {
  // Frames count from 1, so time 0 is frame 1. At rate 100, a time of 0.104 gives 10.4 + 1.5 =
  // 11.9 and so frame 11, the nearest one. ExtractValidRange goes the other way with (frame - 1) /
  // rate.
  const double frame = std::trunc(static_cast<double>(time) * rate + 1.5);
  // The negated test also catches NaN. Both limits are checked in double because converting an
  // out-of-range value to int32_t is undefined.
  if (!(frame > -2147483648.0)) return INT32_MIN;
  if (frame > 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(frame);
}

bool CCommandSignalFilterBase::ExtractValidRange(const CRow& row, int32_t component, float rate, float& t0,
                                                 float& t1, int32_t maxGap, int32_t& longestGap, bool withTimes,
                                                 ValidPiece& piece) {
  // The piece is reset before the first test, so a caller that reuses one does not see old
  // contents after a false return.
  piece.data = nullptr;
  piece.count = 0;
  piece.first = 0;
  piece.run = true;
  piece.values.clear();
  piece.frames.clear();
  piece.times.clear();
  longestGap = 0;
  if (!(rate > 0.0f) || component < 0 || component >= row.componentsStored) return false;
  int32_t f0 = FrameOfTime(t0, rate);
  int32_t f1 = FrameOfTime(t1, rate);
  if (f0 >= f1) return false;
  // A range reaching beyond the row is cut to the row's frames. One lying wholly outside ends up
  // with f0 above f1, so the loops below read nothing and the range is refused.
  f0 = std::max(f0, 1);
  f1 = std::min(f1, row.GetFrameCount());
  const size_t stride = static_cast<size_t>(row.componentsStored);
  const float* x = row.samples.data() + component;  // frame f at x[(f - 1) * stride]
  auto value = [&](int32_t f) { return x[static_cast<size_t>(f - 1) * stride]; };
  while (f0 <= f1 && value(f0) == kMissing) ++f0;
  while (f1 >= f0 && value(f1) == kMissing) --f1;
  // Missing samples at both ends are gone now, so f0 and f1 are frames with data, and at least two
  // frames are required. The gap code below relies on this to find a first sample.
  if (f0 >= f1) return false;
  // The common case first: every sample of [f0, f1] present. A row of one component is then read
  // where it lies; the samples of a wider one are gathered while they are checked.
  size_t count = static_cast<size_t>(f1 - f0 + 1);
  const float* first = x + static_cast<size_t>(f0 - 1) * stride;
  size_t missing = 0;
  if (stride == 1) {
    missing = kw::core::CountFloatsEqual(first, count, kMissing);
  } else {
    piece.values.resize(count);
    float* values = piece.values.data();
    for (size_t k = 0; k < count; ++k) {
      values[k] = first[k * stride];
      missing += first[k * stride] == kMissing ? 1 : 0;
    }
  }
  if (missing == 0) {
    // With one component the piece points straight into the row, so it holds only while the row's
    // samples are neither resized nor changed; otherwise it points into piece.values. piece.frames
    // stays empty, since first and count describe an unbroken run.
    piece.data = stride == 1 ? first : piece.values.data();
    piece.first = f0;
    if (withTimes) {
      piece.times.resize(count);
      for (size_t k = 0; k < count; ++k)
        piece.times[k] = static_cast<float>(static_cast<int32_t>(k) + f0 - 1) / rate;
    }
  } else {
    // A gap is tolerated up to maxGap frames. With maxGap 2 and frames 20 to 23 missing, the run
    // reaches 3 at frame 22, longestGap becomes 3 and f1 is set to 22, so the samples used end at
    // frame 19.
    int32_t run = 0;
    for (int32_t f = f0; f <= f1; ++f) {
      if (value(f) != kMissing) {
        run = 0;
        continue;
      }
      ++run;
      longestGap = std::max(longestGap, run);
      if (run > maxGap) {
        f1 = f;
        break;
      }
    }
    piece.values.resize(count);
    piece.frames.resize(count);
    if (withTimes) piece.times.resize(count);
    size_t n = 0;
    for (int32_t f = f0; f <= f1; ++f) {
      const float v = value(f);
      if (v == kMissing) continue;
      piece.values[n] = v;
      if (withTimes) piece.times[n] = static_cast<float>(f - 1) / rate;
      piece.frames[n] = f;
      ++n;
    }
    count = n;
    piece.values.resize(n);
    piece.frames.resize(n);
    if (withTimes) piece.times.resize(n);
    piece.data = piece.values.data();
    piece.first = piece.frames[0];
    // The kept samples lie closed up, and piece.frames tells where each came from. Frames 5, 6 and
    // 9 span 5 frames but give 3 samples, so run is false; it is true when the series was cut at a
    // long gap with no shorter gap before it.
    piece.run = static_cast<size_t>(piece.frames[n - 1] - piece.frames[0]) + 1 == n;
  }
  piece.count = count;
  // On success the caller's times are overwritten from f0 and f1; after a false return they are as
  // they were passed in.
  t0 = static_cast<float>(f0 - 1) / rate;
  t1 = static_cast<float>(f1 - 1) / rate;
  return true;
}

bool CCommandSignalFilterBase::EvaluateSettings(const std::string& fileName,
                                                CGenerateSignalParameters& settings, CProcessingLog& log) {
  // The order of evaluation: spline order, maximum gap, variance, mode, derivative, cutoffs,
  // reflected and buffered frames.
  static const char* const kOrder[] = {
      "NUM_SPLINE_ORDER", "MAX_GAP",          "ERROR_VARIANCE",       "OPTIMIZATION_MODE",
      "DERIVATIVE_ORDER", "CUTOFF_FREQUENCY", "NUM_REFLECTED_FRAMES", "NUM_BUFFERED_FRAMES"};
  for (const char* name : kOrder) {
    const FlaggedParameter& p = Parameter(name);
    if (!(this->*p.flag)) continue;
    std::vector<std::string> texts;
    if (p.kind == ValueKind::FloatList)
      GetTrimmedListValue(p.name, texts);
    else
      texts.push_back(GetValue(p.name));
    if (std::string(p.name) == "MAX_GAP" && texts[0].empty()) continue;  // an empty MAX_GAP keeps 10
    for (const std::string& text : texts) {
      double value = 0;
      bool expression = false;
      if (!EvaluateNumberOrExpression(text, fileName, value, &expression)) {
        log.AddString(FormatStdString("\tError! %s = %s gives no number for this file; the file is skipped",
                                      p.name, text.c_str()),
                      LOG_ERROR);
        return false;
      }
      const bool whole = p.kind == ValueKind::Int || p.kind == ValueKind::IntTruncated;
      if (expression) {
        if (std::string(p.name) == "NUM_SPLINE_ORDER" || std::string(p.name) == "MAX_GAP")
          log.AddMessageArgs(24011, p.logLabel, text);
        else
          log.AddMessageArgs(24012, p.logLabel, text);
      }
      int32_t integer = 0;
      // A typed spline order of 3.7 becomes 3, as its fraction is cut first; the same number from
      // an expression goes to RoundToInt uncut.
      if (whole)
        integer = p.kind == ValueKind::IntTruncated && !expression ? RoundToInt(std::trunc(value)) : RoundToInt(value);
      log.AddMessageArgs(24012, p.logLabel,
                         whole ? FormatStdString("%d", integer) : FormatTrimmed(static_cast<float>(value)));
      const std::string parameter = p.name;
      if (parameter == "NUM_SPLINE_ORDER")
        settings.splineOrder = integer;
      else if (parameter == "MAX_GAP")
        settings.maximumGap = integer;
      else if (parameter == "OPTIMIZATION_MODE")
        settings.optimizationMode = integer;
      else if (parameter == "DERIVATIVE_ORDER")
        settings.derivativeOrder = integer;
      else if (parameter == "NUM_REFLECTED_FRAMES")
        settings.reflectedFrames = integer;
      else if (parameter == "NUM_BUFFERED_FRAMES")
        settings.bufferedFrames = integer;
      else if (parameter == "ERROR_VARIANCE")
        settings.errorVariance = static_cast<float>(value);
      else if (parameter == "CUTOFF_FREQUENCY") {
        // For values of 6 and 8 the list holds both, and the single cutoffFrequency ends as 8, the
        // last one.
        settings.cutoffFrequencies.push_back(static_cast<float>(value));
        settings.cutoffFrequency = static_cast<float>(value);
      }
    }
  }
  // FILL_GAPS is read as a plain yes or no, not as an expression, so it stays out of kOrder.
  if (usesFillGaps) settings.fillGaps = GetBoolValue("FILL_GAPS");
  return true;
}

bool CCommandSignalFilterBase::Execute(CProcessingLog& log, bool) {
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (!files || files->GetSelectedCount() == 0) {
    log.AddMessage(21025);
    return true;
  }
  if (!ParametersAccepted(*this, log)) return true;
  std::string own = GetScriptText();
  ParseCommandText(own, *this);
  ResolvedSignals signals;
  ResolveSignalSelectionWithComponents(*this, signals);

  std::string folderText = GetValue("RESULT_FOLDER");
  if (folderText.empty()) folderText = "PROCESSED";
  if (EqualsNoCase(folderText, "ORIGINAL")) {
    // The types are checked before the file loop, so a mixed selection is refused whole, with no
    // signal overwritten.
    for (SignalType type : signals.types) {
      if (type == SignalTypes::TARGET || type == SignalTypes::ANALOG) {
        log.AddString(
            "\tError! Processing aborted because the Result Folder cannot be ORIGINAL for TARGET and ANALOG "
            "data",
            LOG_ERROR);
        return false;
      }
    }
  }
  const std::string resultFolder = NormalizeFolderName(folderText);

  // Only the presence of a text is tested here; its value is evaluated per file. MAX_GAP may be
  // empty, because EvaluateSettings then keeps the default.
  for (const FlaggedParameter& p : kParameters) {
    if (!(this->*p.flag) || std::string(p.name) == "MAX_GAP") continue;
    if (GetValue(p.name).empty()) {
      log.AddMessageArg(24066, p.name);
      return false;
    }
  }

  std::vector<std::string> sequence, exclusions;
  GetListValue("EVENT_SEQUENCE", sequence);
  GetListValue("EXCLUDE_EVENTS", exclusions);
  if (sequence.empty()) sequence = {"BOF", "EOF"};

  for (int32_t a = 0; a < files->GetSelectedCount(); ++a) {
    const std::string fileName = files->GetSelectedName(a);
    log.AddMessageArg(24000, fileName);
    CGenerateSignalParameters settings;
    // Settings are evaluated per file because an expression can give a different value in each. A
    // failure skips this file only, while a negative variance below ends the command and leaves
    // the files already done as they are.
    if (!EvaluateSettings(fileName, settings, log)) continue;
    if (usesErrorVariance) {
      const float variance = settings.errorVariance;
      if (variance < 0.0f) {
        log.AddString(FormatStdString("\tError! Processing aborted because Variance = %f is < 0", variance),
                      LOG_ERROR);
        return false;
      }
      log.AddString(FormatStdString(
                        variance == 0.0f
                            ? "\tVariance = %f is = 0, so an interpolating spline is computed by the gcvspl "
                              "algorithm"
                            : "\tVariance = %f is > 0, so the variance is used by the gcvspl algorithm",
                        variance),
                    LOG_INFORMATION);
    }
    if (!AcceptSettings(settings, log)) continue;

    std::vector<float> starts, ends;
    SequenceRanges(fileName, sequence, exclusions, log, starts, ends);

    // Rows are paired first and filtered in a second loop, so ReserveResultSamples gets them all
    // at once. The pointers are held while FindOrAddRow adds further rows, so the table must keep
    // its rows at fixed addresses. rowSignals records each pair's signal index, since skipped
    // signals make the positions differ.
    std::vector<ResultOfSource> rows;
    std::vector<size_t> rowSignals;
    for (size_t k = 0; k < signals.size(); ++k) {
      CRow* source = FindSelectedFileSignal(a, k, signals);
      if (!source) continue;
      CRow* stored = FindOrAddRow(fileName, source->signalName, source->type, true, resultFolder);
      if (!stored) continue;
      rows.push_back({stored, source});
      rowSignals.push_back(k);
    }
    ReserveResultSamples(rows);
    for (size_t n = 0; n < rows.size(); ++n) {
      CRow* stored = rows[n].result;
      CRow* source = rows[n].source;
      const size_t k = rowSignals[n];
      // When the result is the source, writing straight into it would feed filtered samples to the
      // next range or component, hence the separate row.
      const bool inPlace = stored == source;
      // In place the result is built in a working row and copied back at the end.
      CRow working(fileName, source->signalName, resultFolder, source->type, 1);
      CRow& result = inPlace ? working : *stored;
      result.componentsStored = source->componentsStored;
      result.componentsUsed = source->componentsUsed;
      // Samples start as missing, also in a row left from an earlier run, so frames that
      // FilterSignal does not write stay missing. A row of the right size is refilled without a
      // new allocation.
      if (result.samples.size() == source->samples.size())
        kw::core::FillFloats(result.samples.data(), result.samples.size(), kMissing);
      else
        result.samples.assign(source->samples.size(), kMissing);
      if (source->type == SignalTypes::TARGET) {
        for (int32_t f = 1; f <= result.GetFrameCount(); ++f) {
          result.SetValue(f, 3, -1.0f);
          result.SetValue(f, 4, 0.0f);
        }
      }
      if (!inPlace) {
        TakeSourceHistory(result, *source);
      } else {
        // The working row must carry the source's history and rates, because its attributes are
        // copied over the source at the end.
        result.history = source->history;
        result.rate = source->rate;
        result.pointRate = source->pointRate;
        result.reservedRate = source->reservedRate;
        result.modelSignalDefinition = source->modelSignalDefinition;
      }
      // Added after the history has been taken over; in the other order the assignment above would
      // discard this step.
      result.history.push_back(MakeProcessingStep(*this));
      log.AddMessageArg(24014, RowPath(log, *source));

      const std::string& componentText =
          k < signals.components.size() ? signals.components[k] : std::string();
      for (size_t r = 0; r < starts.size() && r < ends.size(); ++r) {
        log.AddMessageArgs(24068, FormatStdString("%f", starts[r]), FormatStdString("%f", ends[r]));
        // Without perComponent a single call is made per range, with component 0. Otherwise an
        // empty component text means all components in use, and a named one outside them is logged
        // for each range.
        if (!perComponent) {
          FilterSignal(result, *source, starts[r], ends[r], 0, settings, log);
        } else if (!componentText.empty()) {
          const int32_t c = ComponentIndexFromName(componentText);
          if (c >= 0 && c < source->componentsUsed)
            FilterSignal(result, *source, starts[r], ends[r], c, settings, log);
          else
            log.AddMessageArg(24042, componentText);
        } else {
          for (int32_t c = 0; c < result.componentsUsed; ++c)
            FilterSignal(result, *source, starts[r], ends[r], c, settings, log);
        }
      }

      if (inPlace) {
        source->CopyAttributes(working);
        if (!source->samples.empty()) log.AddMessageArg(24025, RowPath(log, *source));
      } else if (result.samples.empty()) {
        // The row is gone after this, so result and stored must not be used again.
        DeleteRow(result);
      } else {
        log.AddMessageArg(24025, RowPath(log, result));
      }
    }
  }
  return true;
}

void FilterDialogModel::AddToSequence(size_t definedIndex) {
  if (definedIndex < definedEvents.size()) sequence.push_back(definedEvents[definedIndex]);
}

void FilterDialogModel::RemoveFromSequence(size_t index) {
  if (index < sequence.size()) sequence.erase(sequence.begin() + static_cast<long>(index));
}

// Returns a message only for an event already in the sequence; a bad index or an event excluded
// before gives an empty text, just like success. Names match without regard to case, so RHS and
// rhs are one event.
std::string FilterDialogModel::AddToExcluded(size_t definedIndex) {
  if (definedIndex >= definedEvents.size()) return {};
  const std::string& event = definedEvents[definedIndex];
  for (const std::string& entry : sequence)
    if (EqualsNoCase(entry, event))
      return "Cannot add to exclude list, it is already in the include event sequence list!";
  for (const std::string& entry : excluded)
    if (EqualsNoCase(entry, event)) return {};
  excluded.push_back(event);
  return {};
}

void FilterDialogModel::RemoveFromExcluded(size_t index) {
  if (index < excluded.size()) excluded.erase(excluded.begin() + static_cast<long>(index));
}

size_t FilterDialogModel::MoveSequenceEntry(size_t index, int delta) {
  if (index >= sequence.size() || delta == 0) return index;
  // Only the sign of delta counts, so each call moves one place. In a list of A, B, C, moving
  // index 2 with -5 swaps B and C and returns 1, the entry's new place. At index 0 the subtraction
  // wraps to a huge value, which the next test refuses.
  const size_t target = delta > 0 ? index + 1 : index - 1;
  if ((delta < 0 && index == 0) || target >= sequence.size()) return index;
  std::swap(sequence[index], sequence[target]);
  return target;
}

FilterDialogModel ReadFilterDialogModel(const CCommandSignalFilterBase& command) {
  FilterDialogModel model;
  model.title = command.ScriptName().empty() ? "Command Signal Math Base" : command.ScriptName();
  model.resultFolder = command.GetValue("RESULT_FOLDER");
  for (const FlaggedParameter& p : kParameters) {
    // Only parameters in use become fields, and WriteFilterDialogModel writes back just these
    // fields, so the table's other parameters stay untouched.
    if (command.*p.flag)
      model.fields.push_back({p.name, p.dialogLabel, command.GetValue(p.name), p.editId, p.labelId});
  }
  command.GetListValue("EVENT_SEQUENCE", model.sequence);
  command.GetListValue("EXCLUDE_EVENTS", model.excluded);
  if (g_pDataTable) {
    // Event names are gathered from every file in the data table, not only the selected ones, in
    // order of first appearance. The duplicate test is case-sensitive, unlike the one in
    // AddToExcluded, so RHS and rhs would both be listed.
    for (const auto& entry : g_pDataTable->FileEntries) {
      const DataTableFileEntry::RowList* rows = entry->Slot(SignalTypes::EVENT_LABEL);
      if (!rows) continue;
      for (const auto& row : *rows) {
        if (std::find(model.definedEvents.begin(), model.definedEvents.end(), row->signalName) ==
            model.definedEvents.end())
          model.definedEvents.push_back(row->signalName);
      }
    }
  }
  return model;
}

void WriteFilterDialogModel(CCommandSignalFilterBase& command, const FilterDialogModel& model) {
  for (const FilterDialogModel::Field& field : model.fields) command.SetValue(field.parameter, field.text);
  command.SetValue("RESULT_FOLDER", model.resultFolder);
  command.SetListValue("EVENT_SEQUENCE", model.sequence);
  command.SetListValue("EXCLUDE_EVENTS", model.excluded);
  command.RefreshScriptText();
}

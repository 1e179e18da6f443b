/*
 * Fills missing samples from polynomial fits, either in every short gap of a signal or inside one
 * named frame range. Both commands check their settings, resolve the chosen signals once, then
 * walk the selected files and look each signal up in each file. The settings travel in a
 * processing step that is appended to the result's history before the row method that does the
 * filling is called. Interpolate takes its numbers as texts that may be expressions, so it checks
 * them again for each file, while Replace works with plain whole numbers. The dialog helpers at
 * the end of each section copy parameters to and from a plain struct.
 */
#include "commands/signal_process/gap_filling.h"

#include <cstdint>
#include <cstdlib>

#include "commands/event_creation/event_command_support.h"
#include "commands/signal_math/signal_command_support.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/row.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_signals.h"
#include "pipeline/parameter_evaluation.h"
#include "pipeline/result_signals.h"
#include "workspace/file_list.h"
#include "pipeline/parameter_numbers.h"

using namespace kw::commands;

namespace {

// A polynomial of degree m needs m + 1 fit points; NUM_FIT frames are taken on each side.
bool FitIsDetermined(int numFit, int order, CProcessingLog& log) {
  // Widening to 64 bits keeps the doubling from overflowing for a very large NUM_FIT. With NUM_FIT
  // 2 there are 4 points, so order 3 passes (4 >= 4) and order 4 is refused (4 < 5).
  if (2 * static_cast<int64_t>(numFit) >= static_cast<int64_t>(order) + 1) return true;
  log.AddMessageArgs(24217, "2 x NUM_FIT", "POLYNOMIAL_ORDER");
  return false;
}

}  // namespace

// ---- Interpolate ----

CCommandInterpolate::CCommandInterpolate() {
  SetNames({"Interpolate"});
  Description = "Interpolate missing data points of a signal.";
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  // With the default empty suffix the result keeps the source's name, and the result folder is
  // what sets the two apart.
  AddParameter("RESULT_SUFFIX", PARAM_TEXT, "", true);
  AddParameter("RESULT_FOLDER", PARAM_TEXT, "PROCESSED", true);
  AddParameter("MAXIMUM_GAP", PARAM_TEXT, "10", true);
  AddParameter("NUM_FIT", PARAM_TEXT, "3", true);
  AddParameter("POLYNOMIAL_ORDER", PARAM_TEXT, "3", true);
  // Numbers or expressions; the command says when one is below what it needs.
  DescribeNumber("MAXIMUM_GAP", kw::pipeline::WholeNumber().AtLeast(1).OrExpression().RangeByCommand().EmptyAllowed());
  DescribeNumber("NUM_FIT", kw::pipeline::WholeNumber().AtLeast(1).OrExpression().RangeByCommand().EmptyAllowed());
  DescribeNumber("POLYNOMIAL_ORDER", kw::pipeline::WholeNumber().AtLeast(2).OrExpression().RangeByCommand().EmptyAllowed());
}

std::unique_ptr<CCommandBase> CCommandInterpolate::CreateInstance() const {
  return std::make_unique<CCommandInterpolate>();
}

bool CCommandInterpolate::EditParameters() {
  return kw::events::EditThroughDialog<InterpolateDialogValues, CCommandInterpolate>(*this, ReadInterpolateDialogValues(*this), WriteInterpolateDialogValues);
}

// Judges only what can be known without a file. A literal number must be above its limit, an empty
// text is an error, and an expression passes here because its value depends on the file; Execute
// applies the same limits once it is evaluated. All three parameters are examined even after a
// failure, so the log lists every problem at once.
bool CCommandInterpolate::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  bool ok = true;
  const std::pair<const char*, int> limits[] = {{"MAXIMUM_GAP", 0}, {"NUM_FIT", 0}, {"POLYNOMIAL_ORDER", 1}};
  // An entry stays -1 when its text is an expression, which marks it as not yet known for the
  // combined test below.
  int plain[3] = {-1, -1, -1};
  for (int i = 0; i < 3; ++i) {
    const std::string text = properties.GetValue(limits[i].first);
    double number = 0;
    if (text.empty()) {
      log.AddMessageArg(24066, limits[i].first);
      ok = false;
    } else if (ReadNumberText(text, number)) {
      plain[i] = properties.GetIntValue(limits[i].first);
      if (plain[i] <= limits[i].second) {
        log.AddMessageArgs(24217, limits[i].first, FormatStdString("%d", limits[i].second));
        ok = false;
      }
    }
  }
  // The two settings are compared only when both are literals. NUM_FIT 1 with order 3 fails here
  // (2 points for 4 coefficients), but if either is an expression the test waits for Execute.
  if (ok && plain[1] > 0 && plain[2] > 1 && !FitIsDetermined(plain[1], plain[2], log)) ok = false;
  return ok;
}

// Works file by file, because the three settings may evaluate differently for each one. Unusable
// settings skip that file alone, and a signal the file lacks is passed over. The return value is
// true in all these cases, also when the parameters are refused at the start.
bool CCommandInterpolate::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  CProcessingStep step = MakeProcessingStep(*this);
  const std::string gapText = GetValue("MAXIMUM_GAP"), fitText = GetValue("NUM_FIT"),
                    orderText = GetValue("POLYNOMIAL_ORDER");
  const ResolvedSignals signals = kw::events::ResolveOwnSignals(*this, log);
  std::string suffix = GetValue("RESULT_SUFFIX");
  // Only trailing blanks are cut from the suffix, so a leading blank stays part of the result
  // name, whereas the folder text is trimmed on both sides.
  TrimRightWhitespace(suffix);
  std::string folderText = GetValue("RESULT_FOLDER");
  TrimRightWhitespace(TrimLeftWhitespace(folderText));
  const std::string resultFolder = NormalizeFolderName(folderText);
  // Holds the values last written to the log, so a setting is reported again only when it changes
  // from one usable file to the next. The -1 start cannot equal a usable value, which must be
  // positive, so the first usable file reports all three.
  int logged[3] = {-1, -1, -1};
  static const char* const kNames[3] = {"MAXIMUM_GAP", "NUM_FIT", "POLY_ORDER"};

  CWorkspaceFileList* files = g_pWorkspaceFileList;
  for (int32_t a = 0; files && a < files->GetSelectedCount(); ++a) {
    const std::string fileName = files->GetSelectedName(a);
    log.AddMessageArg(24000, fileName);
    const int values[3] = {EvaluateIntParameter(gapText, fileName, log),
                           EvaluateIntParameter(fitText, fileName, log),
                           EvaluateIntParameter(orderText, fileName, log)};
    // One step object serves all files. Its settings are overwritten here for each file, and each
    // result's history receives its own copy.
    step.maximumGap = values[0];
    step.numFitPoints = values[1];
    step.polynomialOrder = values[2];
    bool usable = true;
    for (int i = 0; i < 3; ++i) {
      if (values[i] <= 0) {
        log.AddMessageArgs(24217, kNames[i], "0");
        usable = false;
      }
    }
    // An order of 1 or less, or too few fit frames for the order, has no sound fit.
    if (usable && values[2] <= 1) {
      log.AddMessageArgs(24217, kNames[2], "1");
      usable = false;
    }
    // The earlier tests must have passed first, so that one bad value gives one message and not a
    // second one about the fit.
    if (usable && !FitIsDetermined(values[1], values[2], log)) usable = false;
    if (!usable) continue;
    for (int i = 0; i < 3; ++i) {
      if (values[i] == logged[i]) continue;
      log.AddMessageArgs(24100, kNames[i], FormatStdString("%d", values[i]));
      logged[i] = values[i];
    }
    for (size_t k = 0; k < signals.size(); ++k) {
      const CRow* source = FindSelectedFileSignal(a, k, signals);
      if (!source) continue;
      CRow* result = FindOrAddRow(fileName, source->signalName + suffix, source->type, true, resultFolder);
      if (!result) continue;
      // The order matters: the source's history is taken over first, so the new step ends up last.
      // The filling call is given only the source and the log, so the step with this file's
      // settings has to be in the history before it.
      TakeSourceHistory(*result, *source);
      result->history.push_back(step);
      result->InterpolateGaps(*source, log);
    }
  }
  return true;
}

InterpolateDialogValues ReadInterpolateDialogValues(const CCommandInterpolate& command) {
  return {command.GetValue("MAXIMUM_GAP"), command.GetValue("NUM_FIT"), command.GetValue("POLYNOMIAL_ORDER")};
}

// The script text is refreshed once, after all three values are stored, so it never reflects a
// half-written set.
void WriteInterpolateDialogValues(CCommandInterpolate& command, const InterpolateDialogValues& values) {
  command.SetValue("MAXIMUM_GAP", values.maximumGap);
  command.SetValue("NUM_FIT", values.numFit);
  command.SetValue("POLYNOMIAL_ORDER", values.polynomialOrder);
  command.RefreshScriptText();
}

// ---- Replace ----

CCommandReplace::CCommandReplace() {
  SetNames({"Replace"});
  Description = "Replace missing data points of a signal.";
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, false);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, false);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  // The fit settings are whole numbers here, not texts as in Interpolate, so they are the same for
  // all files and can be judged completely before the run.
  AddParameter("NUM_FIT", PARAM_INT, "3", true);
  AddParameter("POLYNOMIAL_ORDER", PARAM_INT, "3", true);
  AddParameter("START_FRAME", PARAM_INT, "", false);
  AddParameter("END_FRAME", PARAM_INT, "", false);
  DescribeNumber("NUM_FIT", kw::pipeline::WholeNumber().AtLeast(1));
  DescribeNumber("POLYNOMIAL_ORDER", kw::pipeline::WholeNumber().AtLeast(2));
  for (const char* frame : {"START_FRAME", "END_FRAME"}) DescribeNumber(frame, kw::pipeline::FrameNumber());
}

std::unique_ptr<CCommandBase> CCommandReplace::CreateInstance() const {
  return std::make_unique<CCommandReplace>();
}

bool CCommandReplace::EditParameters() {
  return kw::events::EditThroughDialog<ReplaceDialogValues, CCommandReplace>(*this, ReadReplaceDialogValues(*this), WriteReplaceDialogValues);
}

// The range tests on the two fit settings run even if an earlier check failed, so their errors are
// logged together. The comparison between them waits until everything else is in order. The frame
// range is not measured against the data here, since that needs a signal's frame count.
bool CCommandReplace::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  bool ok = CheckSignalParameters(properties, log, true);
  CheckRequiredParameters(ok, log, properties, *this);
  const int fit = properties.GetIntValue("NUM_FIT");
  const int order = properties.GetIntValue("POLYNOMIAL_ORDER");
  if (fit <= 0) {
    log.AddString("\tError! NUM_FIT must be a positive value!", LOG_INFORMATION);
    ok = false;
  }
  if (order <= 1) {
    log.AddString("\tError! POLYNOMIAL_ORDER must be greater than 1!", LOG_INFORMATION);
    ok = false;
  }
  if (ok && !FitIsDetermined(fit, order, log)) ok = false;
  return ok;
}

// Handles each file and signal pair separately, because the frame range is resolved against that
// signal's own length. A pair whose signal or range cannot be used is skipped and the others still
// run.
bool CCommandReplace::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  CProcessingStep step = MakeProcessingStep(*this);
  step.numFitPoints = GetIntValue("NUM_FIT");
  step.polynomialOrder = GetIntValue("POLYNOMIAL_ORDER");
  const ResolvedSignals signals = kw::events::ResolveOwnSignals(*this, log);
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  for (int32_t a = 0; files && a < files->GetSelectedCount(); ++a) {
    log.AddMessageArg(24000, files->GetSelectedName(a));
    for (size_t k = 0; k < signals.size(); ++k) {
      CRow* source = nullptr;
      CRow* result = nullptr;
      // The frames of the signal the range names (EOF its last); a range past them is refused.
      source = FindSelectedFileSignal(a, k, signals);
      if (source == nullptr) continue;
      int64_t first = 0, last = 0;
      const std::string name = files->GetSelectedName(a);
      // The range is settled before a result is looked up or created, so a refused range leaves no
      // new row behind. If START_FRAME fails, END_FRAME is not evaluated.
      if (!kw::pipeline::FrameOf(*this, "START_FRAME", name, source->GetFrameCount(), 1, first, log) ||
          !kw::pipeline::FrameOf(*this, "END_FRAME", name, source->GetFrameCount(), source->GetFrameCount(), last, log))
        continue;
      step.startFrame = static_cast<int32_t>(first);
      step.endFrame = static_cast<int32_t>(last);
      FindOrCreateResultSignal(a, k, signals, source, result);
      // The lookup above fills in the result and is handed the source as well, so both pointers
      // are tested again before use.
      if (!source || !result) continue;
      result->history.push_back(step);
      // The call runs on the source and takes the result as its argument, the reverse of
      // Interpolate's call. The step with the range and fit settings is already in the result's
      // history by then.
      source->ReplaceFrames(*result, log);
    }
  }
  return true;
}

// The braces fill the struct by position, so this order must match the order of its fields.
ReplaceDialogValues ReadReplaceDialogValues(const CCommandReplace& command) {
  return {
      command.GetIntValue("NUM_FIT"), command.GetIntValue("POLYNOMIAL_ORDER"),
      command.GetIntValue("START_FRAME"), command.GetIntValue("END_FRAME")};
}

void WriteReplaceDialogValues(CCommandReplace& command, const ReplaceDialogValues& values) {
  command.SetIntListValue("NUM_FIT", {values.numFit});
  command.SetIntListValue("POLYNOMIAL_ORDER", {values.polynomialOrder});
  command.SetIntListValue("START_FRAME", {values.startFrame});
  command.SetIntListValue("END_FRAME", {values.endFrame});
  command.RefreshScriptText();
}

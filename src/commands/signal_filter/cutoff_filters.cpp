/*
 * Runs three filter commands through one base class, whose Kind decides which parameters exist,
 * which dialog opens and how Execute obtains the filter. Execute checks the settings first,
 * stopping at the first bad one, and gathers them in a processing step. For each selected file it
 * then finds or adds the result rows, appends the step to their histories and hands source and
 * result pairs to FilterJobs. The cutoff, rate and counts reach the row filter only through that
 * step, so the histories must be complete before filtering starts. The Read and Write functions
 * carry the parameters to the dialogs and back.
 */
#include "commands/signal_filter/cutoff_filters.h"

#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

#include "commands/event_creation/event_command_support.h"
#include "commands/signal_math/signal_command_support.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/row_filter.h"
#include "numerics/filter_design.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_signals.h"
#include "pipeline/dialog_fields.h"
#include "pipeline/parameter_evaluation.h"
#include "pipeline/result_signals.h"
#include "workspace/file_list.h"

using namespace kw::commands;
using kw::pipeline::EqualsNoCase;

namespace {

const char* const kBufferText =
    "Data is padded with at least BUFFER_SIZE points at the beginning and end of the signal. "
    "If NUM_REFLECTED < BUFFER_SIZE, padding is completed with linear extrapolation.";

// The order is shared: Execute takes B1 and B2 from positions 3 and 4, and the dialog functions
// pair their fields with these names by index.
const char* const kCoefficients[5] = {"A0", "A1", "A2", "B1", "B2"};

// A count above the accepted maximum is refused with an error.
bool CountAccepted(const char* name, int value, CProcessingLog& log) {
  if (value <= kMaximumCount) return true;
  log.AddString(FormatStdString("\tError! Processing aborted because %s = %d is greater than %d", name, value,
                                kMaximumCount),
                LOG_ERROR);
  return false;
}

// Filters the jobs of one file: side by side when no job's result is another job's source or
// result, else one after the other in list order.
void FilterJobs(const std::vector<RowFilterJob>& jobs, const double* coefficients, int32_t kind, int32_t mode,
                CProcessingLog& log) {
  // Rows are compared by address. A failed insert means two jobs write the same row; the second
  // loop finds a job that reads what another one writes. Jobs A to B and B to C are not distinct,
  // because what C receives depends on whether B is already written. A job from A to A alone stays
  // distinct, since it disturbs no other job.
  std::set<const CRow*> results;
  bool distinct = true;
  for (const RowFilterJob& job : jobs) distinct = distinct && results.insert(job.result).second;
  for (const RowFilterJob& job : jobs)
    if (job.source != job.result && results.count(job.source)) distinct = false;
  if (distinct) {
    ButterworthFilterRows(jobs, coefficients, kind, mode, log);
    return;
  }
  for (const RowFilterJob& job : jobs)
    job.result->ButterworthFilter(coefficients, *job.source, kind, mode, log);
}

}  // namespace

// Adds only the parameters the kind needs: five coefficients, or a filter class with a cutoff. The
// padding counts exist for both, with defaults of 50 and 6.
CCommandZeroLagFilterBase::CCommandZeroLagFilterBase(Kind kind) : kind_(kind) {
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddParameter("RESULT_SUFFIX", PARAM_TEXT, "", true);
  AddParameter("RESULT_FOLDER", PARAM_TEXT, "PROCESSED", true);
  if (kind == Kind::Coefficients) {
    for (const char* name : kCoefficients) AddParameter(name, PARAM_TEXT, "6.0", true);
    AddParameter("NUM_REFLECTED", PARAM_INT, "50", true);
    AddParameter("TOTAL_BUFFER_SIZE", PARAM_INT, "50", true);
  } else {
    AddParameter("FILTER_CLASS", PARAM_TEXT, "BUTTERWORTH", true);
    AddParameter("FREQUENCY_CUTOFF", PARAM_REAL, "6.0", true);
    AddParameter("NUM_REFLECTED", PARAM_INT, "6", true);
    AddParameter("TOTAL_BUFFER_SIZE", PARAM_INT, "6", true);
  }
  AddParameter("NUM_BIDIRECTIONAL_PASSES", PARAM_INT, "1", true);
  // Counts of frames and passes are whole numbers a 16-bit field holds; a cutoff is above 0.
  for (const char* name : kCoefficients) DescribeNumber(name, kw::pipeline::RealNumber());
  // The number rules are declared for both sets of names whatever the kind, so some describe a
  // parameter this command did not add.
  DescribeNumber("FREQUENCY_CUTOFF", kw::pipeline::RealNumber().Above(0));
  DescribeNumber("NUM_REFLECTED", kw::pipeline::WholeNumber().AtLeast(0).AtMost(32767));
  DescribeNumber("TOTAL_BUFFER_SIZE", kw::pipeline::WholeNumber().AtLeast(0).AtMost(32767));
  DescribeNumber("NUM_BIDIRECTIONAL_PASSES", kw::pipeline::WholeNumber().AtLeast(1).AtMost(32767));
}

bool CCommandZeroLagFilterBase::EditParameters() {
  if (kind_ == Kind::Coefficients)
    return kw::events::EditThroughDialog<ButterworthDialogValues, CCommandBase>(
        *this, ReadButterworthDialogValues(*this), WriteButterworthDialogValues);
  CutoffFilterDialogValues values = ReadCutoffFilterDialogValues(*this);
  // ReadCutoffFilterDialogValues sees only a command and leaves highpass false, so the kind has to
  // be filled in here before the dialog opens.
  values.highpass = kind_ == Kind::Highpass;
  return kw::events::EditThroughDialog<CutoffFilterDialogValues, CCommandBase>(*this, values,
                                                                                WriteCutoffFilterDialogValues);
}

bool CCommandZeroLagFilterBase::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return CheckSignalParameters(properties, log, false);
}

bool CCommandZeroLagFilterBase::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (!files || files->GetSelectedCount() == 0) {
    log.AddMessage(21025);
    return true;
  }
  CProcessingStep step = MakeProcessingStep(*this);
  // Case is ignored, and a class text other than CRITICALLY_DAMPED selects Butterworth without a
  // message.
  const int32_t family = EqualsNoCase(GetValue("FILTER_CLASS"), "CRITICALLY_DAMPED")
                             ? kFilterKindCriticallyDamped
                             : kFilterKindButterworth;
  double coefficients[5] = {0, 0, 0, 0, 0};
  if (kind_ == Kind::Coefficients) {
    step.cutoffFrequency = 0.0f;
    for (int i = 0; i < 5; ++i) {
      if (!ReadNumberText(GetValue(kCoefficients[i]), coefficients[i])) {
        log.AddString(FormatStdString("\tError! Processing aborted because coefficient %s is not a number",
                                      kCoefficients[i]),
                      LOG_ERROR);
        return false;
      }
    }
    // y[i] = ... + b1 y[i-1] + b2 y[i-2] is stable only inside the triangle |b2| < 1, |b1| < 1 - b2.
    const double b1 = coefficients[3], b2 = coefficients[4];
    // For example, B1 = 1.5 with B2 = -0.6 passes, as 1.5 is below 1.6, while B1 = 1.5 with B2 =
    // 0.6 is refused, as 1.5 is not below 0.4. The comparisons are negated so that a NaN
    // coefficient, for which they are false, is refused too.
    if (!(std::fabs(b2) < 1.0) || !(std::fabs(b1) < 1.0 - b2)) {
      log.AddString(
          "\tError! Processing aborted because B1 and B2 give an unstable filter "
          "(|B2| must be below 1 and |B1| below 1 - B2)",
          LOG_ERROR);
      return false;
    }
  } else {
    const std::string cutoffText = GetValue("FREQUENCY_CUTOFF");
    if (cutoffText.empty()) {
      log.AddString("\tError! Processing aborted because Frequency_Cutoff was empty", LOG_ERROR);
      return false;
    }
    if (kind_ == Kind::Lowpass) log.AddString("\t\tFrequency Cutoff " + cutoffText, LOG_SEPARATOR);
    double cutoff = 0.0;
    // The step stores the cutoff as a float, so the text must give a number that fits single
    // precision, not just a double.
    if (kw::core::ReadNumberIn(cutoffText, kw::core::NumberPrecision::kSingle, cutoff) != kw::core::NumberReading::kFits) {
      log.AddString(UnfitNumberLine("FREQUENCY_CUTOFF", cutoffText) + "; nothing was filtered.", LOG_ERROR);
      return false;
    }
    if (!(cutoff > 0.0)) {
      log.AddString("\tError! Processing aborted because Frequency_Cutoff must be greater than 0", LOG_ERROR);
      return false;
    }
    step.cutoffFrequency = static_cast<float>(cutoff);
  }
  step.reflectedPoints = GetIntValue("NUM_REFLECTED");
  step.totalBufferSize = GetIntValue("TOTAL_BUFFER_SIZE");
  // The total padding includes the reflected part and cannot be smaller: 50 reflected points with
  // a total of 10 give a total of 50. This comes before the count checks, so they judge the value
  // that will be used.
  if (step.totalBufferSize < step.reflectedPoints) step.totalBufferSize = step.reflectedPoints;
  step.bidirectionalPasses = GetIntValue("NUM_BIDIRECTIONAL_PASSES");
  if (step.bidirectionalPasses < 1) {
    if (kind_ == Kind::Highpass) {
      log.AddString(GetMessageText(24109), LOG_INFORMATION);
    } else {
      log.AddString("Warning. Command aborted. At least one bidirectional pass is required",
                    kind_ == Kind::Lowpass ? LOG_ERROR : LOG_INFORMATION);
    }
    return false;
  }
  // The checks stop at the first failure, so one error is logged. No result row has been added
  // yet, so returning here leaves no empty results behind.
  if (!CountAccepted("NUM_REFLECTED", step.reflectedPoints, log) ||
      !CountAccepted("TOTAL_BUFFER_SIZE", step.totalBufferSize, log) ||
      !CountAccepted("NUM_BIDIRECTIONAL_PASSES", step.bidirectionalPasses, log))
    return false;

  const ResolvedSignals signals = kw::events::ResolveOwnSignals(*this, log);
  // Only trailing blanks are cut from the suffix, so a leading one stays part of the result name;
  // the folder is trimmed at both ends before it is normalized.
  std::string suffix = GetValue("RESULT_SUFFIX");
  TrimRightWhitespace(suffix);
  std::string folderText = GetValue("RESULT_FOLDER");
  TrimRightWhitespace(TrimLeftWhitespace(folderText));
  const std::string resultFolder = NormalizeFolderName(folderText);
  const int32_t mode = kind_ == Kind::Highpass ? kFilterModeHighPass : kFilterModeLowPass;

  for (int32_t a = 0; a < files->GetSelectedCount(); ++a) {
    const std::string fileName = files->GetSelectedName(a);
    log.AddMessageArg(24000, fileName);
    std::vector<RowFilterJob> jobs;
    std::vector<CRow*> touched;
    for (size_t k = 0; k < signals.size(); ++k) {
      const CRow* source = FindSelectedFileSignal(a, k, signals);
      if (!source) continue;
      // With an empty suffix and the source's own folder the lookup can return the source row
      // itself, which is then filtered in place.
      CRow* result = FindOrAddRow(fileName, source->signalName + suffix, source->type, true, resultFolder);
      if (!result) continue;
      TakeSourceHistory(*result, *source);
      touched.push_back(result);
      // The rate follows the source, whose length a new result does not have yet.
      const float rate = ProcessingRate(*source);
      // Without a positive rate no step is recorded and no job queued. The row is already in
      // touched, so a newly added one that is still empty is removed below.
      if (!(rate > 0.0f)) continue;
      step.samplingRate = rate;
      // One step object serves all rows, and only the rate changes between them. It is pushed
      // after TakeSourceHistory so that it stands last in the history.
      result->history.push_back(step);
      jobs.push_back(RowFilterJob{result, source});
    }
    // The coefficient kind passes its five numbers; the others pass null, and their design rests
    // on the family and on the step at the end of each result's history.
    FilterJobs(jobs, kind_ == Kind::Coefficients ? coefficients : nullptr, family, mode, log);
    for (CRow* result : touched) {
      if (!result->samples.empty() || !g_pDataTable) continue;
      // The texts are copied first because the row they belong to disappears in the delete.
      const std::string name = result->signalName, file = result->fileName, folder = result->folder;
      g_pDataTable->DeleteSignal(name, result->type, file, result->processed, folder);
    }
  }
  return true;
}

CCommandLowpassFilter::CCommandLowpassFilter() : CCommandZeroLagFilterBase(Kind::Lowpass) {
  SetNames({"Lowpass_Filter"});
  Description =
      std::string(
          "Filter the points of a signal using a digital lowpass (BUTTERWORTH or CRITICALLY_DAMPED) "
          "filter.(2003) J EMG KIN 13:569-573. ") +
      kBufferText;
}
std::unique_ptr<CCommandBase> CCommandLowpassFilter::CreateInstance() const {
  return std::make_unique<CCommandLowpassFilter>();
}

CCommandHighpassFilter::CCommandHighpassFilter() : CCommandZeroLagFilterBase(Kind::Highpass) {
  SetNames({"Highpass_Filter"});
  Description = std::string(
                    "Filter the points of a signal using a digital highpass (BUTTERWORTH or "
                    "CRITICALLY_DAMPED) filter.(2003) J EMG KIN 13:569-573. ") +
                kBufferText;
}
std::unique_ptr<CCommandBase> CCommandHighpassFilter::CreateInstance() const {
  return std::make_unique<CCommandHighpassFilter>();
}

CCommandSignalButterworthFilter::CCommandSignalButterworthFilter()
    : CCommandZeroLagFilterBase(Kind::Coefficients) {
  SetNames({"Butterworth_Filter"});
  Description = std::string("Filter the points of a signal using a digital lowpass (BUTTERWORTH) filter.") +
                "Specified by the 5 filter coefficients" + kBufferText;
}
std::unique_ptr<CCommandBase> CCommandSignalButterworthFilter::CreateInstance() const {
  return std::make_unique<CCommandSignalButterworthFilter>();
}

CutoffFilterDialogValues ReadCutoffFilterDialogValues(const CCommandBase& command) {
  CutoffFilterDialogValues values;
  values.numberReflected = command.GetIntValue("NUM_REFLECTED");
  values.totalBufferSize = command.GetIntValue("TOTAL_BUFFER_SIZE");
  values.passes = command.GetIntValue("NUM_BIDIRECTIONAL_PASSES");
  values.cutoff = static_cast<float>(command.GetRealValue("FREQUENCY_CUTOFF"));
  values.criticallyDamped = EqualsNoCase(command.GetValue("FILTER_CLASS"), "CRITICALLY_DAMPED");
  return values;
}

void WriteCutoffFilterDialogValues(CCommandBase& command, const CutoffFilterDialogValues& values) {
  kw::pipeline::SetIntUnlessSame(command, "NUM_REFLECTED", values.numberReflected);
  kw::pipeline::SetIntUnlessSame(command, "TOTAL_BUFFER_SIZE", values.totalBufferSize);
  kw::pipeline::SetIntUnlessSame(command, "NUM_BIDIRECTIONAL_PASSES", values.passes);
  kw::pipeline::SetRealUnlessSame(command, "FREQUENCY_CUTOFF", values.cutoff);
  // The class is written each time, so a text that was neither name becomes BUTTERWORTH once the
  // dialog values are stored.
  command.SetValue("FILTER_CLASS", values.criticallyDamped ? "CRITICALLY_DAMPED" : "BUTTERWORTH");
  command.RefreshScriptText();
}

ButterworthDialogValues ReadButterworthDialogValues(const CCommandBase& command) {
  ButterworthDialogValues values;
  values.numberReflected = command.GetIntValue("NUM_REFLECTED");
  values.totalBufferSize = command.GetIntValue("TOTAL_BUFFER_SIZE");
  values.passes = command.GetIntValue("NUM_BIDIRECTIONAL_PASSES");
  // Addresses in the order of kCoefficients let one loop fill the named fields; changing the order
  // in just one of the two places would silently swap coefficients.
  double* fields[5] = {&values.a0, &values.a1, &values.a2, &values.b1, &values.b2};
  for (int i = 0; i < 5; ++i) *fields[i] = command.GetRealValue(kCoefficients[i]);
  return values;
}

void WriteButterworthDialogValues(CCommandBase& command, const ButterworthDialogValues& values) {
  kw::pipeline::SetIntUnlessSame(command, "NUM_REFLECTED", values.numberReflected);
  kw::pipeline::SetIntUnlessSame(command, "TOTAL_BUFFER_SIZE", values.totalBufferSize);
  kw::pipeline::SetIntUnlessSame(command, "NUM_BIDIRECTIONAL_PASSES", values.passes);
  const double fields[5] = {values.a0, values.a1, values.a2, values.b1, values.b2};
  // Unlike the counts, the coefficients are rewritten each time, in fixed notation with 15
  // decimals: 0.1 becomes 0.100000000000000, and a magnitude below about 5e-16 becomes zero.
  for (int i = 0; i < 5; ++i) command.SetValue(kCoefficients[i], FormatStdString("%2.15f", fields[i]));
  command.RefreshScriptText();
}

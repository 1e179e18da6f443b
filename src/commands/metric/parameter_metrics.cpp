// Metric_From_C3D_Parameter and Remove_Metrics_By_Threshold.

#include "commands/metric/parameter_metrics.h"

#include <algorithm>
#include <cmath>

#include "commands/event_creation/event_command_support.h"
#include "commands/metric/metric_support.h"
#include "commands/signal_math/signal_command_support.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "expression/named_metrics.h"
#include "pipeline/command_properties.h"
#include "pipeline/parameter_evaluation.h"
#include "workspace/file_list.h"
#include "pipeline/parameter_numbers.h"

using namespace kw::metrics;

// Fills and prunes METRIC rows from text lists read in parallel, where one index picks the entries
// that belong together. The first command walks the selected motion files and copies the numbers
// of a C3D parameter into the row named at the same index. The second evaluates its bounds for the
// file at hand and rebuilds a row from the frames whose tested component passes. Both Execute
// methods begin with ParametersAccepted and then make one processing step, which is added to the
// history of the rows they write. Rows are found through the helpers of metric_support.h.
CCommandMetricFromParameter::CCommandMetricFromParameter() {
  SetNames({"Metric_From_C3D_Parameter", "Metric_From_Parameter"});
  Description = "Creates a metric from a C3D parameter.";
  AddParameter("METRIC_NAME", PARAM_TEXT, "", false);
  AddParameter("PARAMETER_GROUP", PARAM_TEXT, "", false);
  AddParameter("PARAMETER_NAME", PARAM_TEXT, "", false);
}

// Compares only the lengths of the three lists, so that index j means the same entry in each.
// Three empty lists pass too; Execute then walks the files without making a row.
bool CCommandMetricFromParameter::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  std::vector<std::string> names, groups, parameters;
  properties.GetListValue("METRIC_NAME", names);
  properties.GetListValue("PARAMETER_GROUP", groups);
  properties.GetListValue("PARAMETER_NAME", parameters);
  if (names.size() == groups.size() && groups.size() == parameters.size()) return true;
  log.AddString("\tError! - There must be the same number of Metric_Name, Parameter_Group and Parameter_Name entries!",
                LOG_INFORMATION);
  return false;
}

// Refused parameters and an empty selection both end with true; a GLOBAL selection is the one case
// that returns false, since it has no motion file to read parameters from.
bool CCommandMetricFromParameter::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  const CProcessingStep step = kw::commands::MakeProcessingStep(*this);
  std::vector<std::string> names, groups, parameters;
  GetTrimmedListValue("METRIC_NAME", names);
  GetTrimmedListValue("PARAMETER_GROUP", groups);
  GetTrimmedListValue("PARAMETER_NAME", parameters);
  if (kw::events::SelectionIsGlobal()) {
    log.AddString("Warning! - Command has no meaning for GLOBAL workspace!", LOG_INFORMATION);
    return false;
  }
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (!files || files->GetSelectedCount() == 0) {
    log.AddMessageArg(25002, "\tWarning! ");
    return true;
  }
  for (int32_t a = 0; a < files->GetSelectedCount(); ++a) {
    const std::string fileName = files->GetSelectedName(a);
    // The cast gives null both for a name that is not open and for a motion file of another type.
    // The name is logged before the test, so a skipped file still shows in the log.
    auto* c3d = dynamic_cast<C3DFile*>(OpenMotionFile(fileName));
    log.AddMessageArg(24000, fileName);
    if (!c3d) continue;
    // The lists are read again here, trimmed, so the loop checks j against all three sizes instead
    // of relying on CheckParameters.
    for (size_t j = 0; j < parameters.size() && j < groups.size() && j < names.size(); ++j) {
      std::vector<float> values;
      std::vector<std::string> texts;
      int width = 0;
      const bool found = C3DFile::GetParameterValues(c3d, groups[j], parameters[j], values, texts, width);
      // Numbers decide first: a row is made only when the parameter was found with at least one
      // value. Texts without numbers get the string warning. The last branch also takes a
      // parameter that was found but holds neither, so its line reads "not found" there as well.
      if (found && !values.empty()) {
        CRow* row = FindOrAddMetric(fileName, names[j], "");
        if (!row) continue;
        // Must come before the two lines below, because it empties samples and history. The
        // parameter's width becomes the component count, at least 1: six values of width 3 make
        // two frames of three components, and width 0 makes one component per frame.
        ResetMetric(*row, std::max(width, 1));
        row->history.push_back(step);
        row->samples = values;
      } else if (!texts.empty()) {
        log.AddString("\tWarning! Metric values cannot contain string arrays", LOG_INFORMATION);
      } else {
        log.AddString(FormatStdString("\tWarning! PARAMETER::%s::%s not found. Metric %s not created for this file!",
                                      groups[j].c_str(), parameters[j].c_str(), names[j].c_str()),
                      LOG_INFORMATION);
      }
    }
  }
  return true;
}

CCommandRemoveMetricByThreshold::CCommandRemoveMetricByThreshold() {
  SetNames({"Remove_Metrics_By_Threshold"});
  Description =
      "Removes metrics above or below a threshold, allowing you to keep those within the range, or outside the "
      "range.";
  AddAliasedParameter({"METRIC_NAMES", "METRIC_NAME"}, "", PARAM_TEXT, false);
  AddAliasedParameter({"METRIC_FOLDERS", "METRIC_FOLDER"}, "PROCESSED", PARAM_TEXT, true);
  AddAliasedParameter({"METRIC_COMPONENTS", "METRIC_COMPONENT"}, "X", PARAM_TEXT, false);
  DescribeNumber("METRIC_COMPONENTS", kw::pipeline::SignalComponents());
  AddParameter("REMOVE_METRICS_ABOVE", PARAM_TEXT, "", true);
  AddParameter("REMOVE_METRICS_BELOW", PARAM_TEXT, "", true);
  // The bounds are text parameters because an entry may be an expression, which has a value only
  // once a file is known; EvaluateThreshold works it out file by file.
  for (const char* bound : {"REMOVE_METRICS_ABOVE", "REMOVE_METRICS_BELOW"})
    DescribeNumber(bound, kw::pipeline::RealNumber().List().OrExpression());
}

// Looks at the whole text of each bound, not at the list entries. With below given as {"5", ""}
// and above left empty the check passes, yet the second metric has no bound; Execute deals with
// that case per entry.
bool CCommandRemoveMetricByThreshold::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  if (!properties.GetValue("REMOVE_METRICS_BELOW").empty() || !properties.GetValue("REMOVE_METRICS_ABOVE").empty())
    return true;
  log.AddString("\tError! You must specify at least one threshold value (ABOVE or BELOW)!", LOG_INFORMATION);
  return false;
}

namespace {

// A threshold entry as a number or an expression of the file: kNotANumber when it has no value,
// kUnfit for one a float cannot hold.
kw::core::NumberReading EvaluateThreshold(std::string text, const std::string& fileName, float& value) {
  using kw::core::NumberReading;
  double number = 0.0;
  // A written number too large for a float is refused here, before any evaluation: 1e39 exceeds
  // the float limit of about 3.4e38. The value argument is written only on kFits, so the caller's
  // variable keeps its kMissing otherwise.
  if (kw::core::ReadNumberIn(text, kw::core::NumberPrecision::kSingle, number) == NumberReading::kUnfit)
    return NumberReading::kUnfit;
  if (const std::optional<double> plain = kw::pipeline::PlainNumberOf(text)) {
    number = *plain;
  } else {
    bool flag = false;
    // Evaluated with the file's name, so one expression can give each file its own bound. Just the
    // first value of the first component counts: a result of {{2.5, 3.0}} gives 2.5. Text, an
    // empty result or a missing value gives kNotANumber.
    const CValueData result = EvaluateExpressionWithValues(fileName, "", nullptr, text, &flag);
    if (result.IsText() || result.values.empty() || result.values[0].empty() || result.values[0][0] == kMissing)
      return NumberReading::kNotANumber;
    number = result.values[0][0];
  }
  // An expression's result has not been range-tested yet. The test has to precede the cast, as
  // converting a double outside the float range is undefined in C++.
  if (!kw::core::FitsPrecision(number, kw::core::NumberPrecision::kSingle)) return NumberReading::kUnfit;
  value = static_cast<float>(number);
  return NumberReading::kFits;
}

}  // namespace

bool CCommandRemoveMetricByThreshold::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  const CProcessingStep step = kw::commands::MakeProcessingStep(*this);
  std::vector<std::string> below, above, names, folders, components;
  GetListValue("REMOVE_METRICS_BELOW", below);
  GetListValue("REMOVE_METRICS_ABOVE", above);
  GetListValue("METRIC_NAMES", names);
  GetListValue("METRIC_FOLDERS", folders);
  GetListValue("METRIC_COMPONENTS", components);
  if (names.empty()) {
    log.AddString("\tError! Command Aborted because Metric_Names was empty", LOG_ERROR);
    return false;
  }
  if (folders.empty()) folders = {"PROCESSED"};
  // An empty list would fail the size test below, so it gets one empty entry first. For a bound,
  // that empty text means no limit on that side.
  for (auto* list : {&components, &below, &above})
    if (list->empty()) list->push_back("");
  size_t longest = 0;
  for (auto* list : {&names, &folders, &components, &below, &above}) longest = std::max(longest, list->size());
  // Each list must be as long as the longest or hold one entry, which is then repeated. Three
  // names with one folder, one component and one bound all become length 3; three names with two
  // folders abort before any row is touched.
  for (auto* list : {&names, &folders, &components, &below, &above}) {
    if (list->size() != longest && list->size() != 1) {
      log.AddString("\tError! Command aborted because the size of the parameters is inconsistent", LOG_ERROR);
      return false;
    }
    list->resize(longest, list->back());
  }
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  for (int32_t a = 0; files && a < files->GetSelectedCount(); ++a) {
    const std::string fileName = files->GetSelectedName(a);
    for (size_t i = 0; i < longest; ++i) {
      // The row is looked up anew for each entry. A metric listed twice, say once for X and once
      // for Y, is therefore tested the second time on the row that the first pass already trimmed.
      CRow* metric = FindMetric(fileName, names[i], folders[i]);
      const int c = ComponentIndexFromName(components[i]);
      // A missing metric or a component the row does not use is passed over without a log line;
      // the file name is logged only after this test.
      if (!metric || c < 0 || c >= metric->componentsUsed) continue;
      log.AddMessageArg(24000, fileName);
      const bool hasBelow = !below[i].empty(), hasAbove = !above[i].empty();
      float low = kMissing, high = kMissing;
      // A threshold without a value leaves the metric as it is; one a float cannot hold is refused.
      using kw::core::NumberReading;
      // A side without a bound counts as kFits while its number stays kMissing. That number is
      // never compared, because hasBelow and hasAbove guard both comparisons further down.
      const NumberReading lowRead = hasBelow ? EvaluateThreshold(below[i], fileName, low) : NumberReading::kFits;
      const NumberReading highRead = hasAbove ? EvaluateThreshold(above[i], fileName, high) : NumberReading::kFits;
      if (lowRead == NumberReading::kUnfit || highRead == NumberReading::kUnfit) {
        log.AddString((lowRead == NumberReading::kUnfit ? UnfitNumberLine("REMOVE_METRICS_BELOW", below[i])
                                                        : UnfitNumberLine("REMOVE_METRICS_ABOVE", above[i])) +
                          "; the metric " + names[i] + " is unchanged.",
                      LOG_ERROR);
        continue;
      }
      if (lowRead != NumberReading::kFits || highRead != NumberReading::kFits) {
        log.AddString(FormatStdString("\tWarning! A threshold of metric %s could not be evaluated; the metric is "
                                      "unchanged.",
                                      names[i].c_str()),
                      LOG_WARNING);
        continue;
      }
      if (!hasBelow && !hasAbove) continue;  // nothing to test against: every instance stays
      // The copy keeps the row's identity and earlier history, and only its samples are rebuilt.
      // The original stays in the table until the loop is done, because the loop reads the kept
      // frames from it.
      auto* rewritten = new CRow(*metric);
      rewritten->samples.clear();
      rewritten->history.push_back(step);
      const size_t stored = static_cast<size_t>(std::max(metric->componentsStored, 0));
      // Whole frames are kept or dropped on component c alone. With 3 stored components and c = 1,
      // frame 1 is tested at sample 4 and, if kept, samples 3 to 5 are copied. The comparisons are
      // strict: with low 2 and high 5, the values 1, 2, 5, 6 leave 2 and 5. A NaN is dropped
      // whatever the bounds.
      for (int32_t f = 0; f < metric->GetFrameCount(); ++f) {
        const size_t at = static_cast<size_t>(f) * stored + static_cast<size_t>(c);
        const float v = at < metric->samples.size() ? metric->samples[at] : kMissing;
        const bool remove = std::isnan(v) || (hasBelow && v < low) || (hasAbove && v > high);
        if (remove) continue;
        rewritten->samples.insert(rewritten->samples.end(), metric->samples.begin() + static_cast<std::ptrdiff_t>(at - c),
                                  metric->samples.begin() + static_cast<std::ptrdiff_t>(at - c + stored));
      }
      // The old row leaves the table before its replacement of the same identity goes in, and
      // metric is not read after this. An accepted replacement stays with the table; one that is
      // refused or has no frames left is deleted here. A metric with no passing frame thus
      // disappears instead of staying as an empty row.
      metric->DeleteFromTable(*g_pDataTable);
      if (rewritten->GetFrameCount() > 0 && g_pDataTable->AddSignal(rewritten)) continue;
      delete rewritten;
    }
  }
  return true;
}

// Metric_Explicit.

#include "commands/metric/explicit_metric.h"

#include <algorithm>

#include "commands/metric/metric_support.h"
#include "commands/signal_math/signal_command_support.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/row.h"
#include "expression/named_metrics.h"
#include "pipeline/parameter_evaluation.h"
#include "pipeline/parameter_numbers.h"
#include "workspace/file_list.h"

using namespace kw::metrics;

namespace {
// The selection as it was, put back when the command switched it to GLOBAL.
struct SavedSelection {
  // Copies the names, the text and the mode flags, so later changes to the list don't reach the
  // snapshot. It has to be built before SetSelection is called.
  explicit SavedSelection(const CWorkspaceFileList& files)
      : names(files.selectedNames),
        text(files.selectionText),
        allFiles(files.allFilesMode),
        tag(files.tagMode),
        global(files.globalMode),
        each(files.eachWorkspaceMode),
        allGlobals(files.allWorkspaceGlobalsMode),
        active(files.GetActiveFile()) {}
  // Writes the fields straight back instead of going through SetSelection, and sets the active
  // file last, once names and modes are in place again.
  void Restore(CWorkspaceFileList& files) const {
    files.selectedNames = names;
    files.selectionText = text;
    files.allFilesMode = allFiles;
    files.tagMode = tag;
    files.globalMode = global;
    files.eachWorkspaceMode = each;
    files.allWorkspaceGlobalsMode = allGlobals;
    files.SetActiveFile(active);
  }
  std::vector<std::string> names;
  std::string text;
  bool allFiles, tag, global, each, allGlobals;
  // A borrowed pointer, not a copy: the file object must still exist when Restore hands it back.
  ZIdCapDataFile* active;
};
}  // namespace

CCommandMetricExplicit::CCommandMetricExplicit() {
  SetNames({"Metric_Explicit", "Explicit_Metric"});
  Description = "Creates a metric explicitly.";
  AddAliasedParameter({"RESULT_METRIC_NAME", "METRIC_NAME"}, "", PARAM_TEXT, false);
  AddAliasedParameter({"RESULT_METRIC_FOLDER", "METRIC_FOLDER"}, "PROCESSED", PARAM_TEXT, true);
  AddParameter("METRIC_VALUE", PARAM_TEXT, "", false);
  // Numbers or expressions, '+'-joined; DATA_NOT_FOUND or -999999 for no value.
  // The missing-value mark stores no metric, and says so.
  DescribeNumber("METRIC_VALUE", kw::pipeline::RealNumber().List().OrExpression().EmptyAllowed().MissingTaken());
}

// The outer index is the component and the inner one the frame: {{1, 2}, {3}} makes a row of two
// components with (1, 3) in frame 1 and 2 as the first component of frame 2. Component lists may
// differ in length; no value is written where one has ended.
CRow* CCommandMetricExplicit::StoreExplicitMetric(const std::string& fileName, const std::string& name,
                                                  const std::string& folder,
                                                  const std::vector<std::vector<float>>& values) {
  const bool anyValue = std::any_of(values.begin(), values.end(), [](const std::vector<float>& component) {
    return std::any_of(component.begin(), component.end(), [](float v) { return v != kMissing; });
  });
  // Tested before the row is looked up, so a set of values that is empty or all missing neither
  // creates a row nor empties an existing one.
  if (!anyValue) return nullptr;
  CRow* row = FindOrAddMetric(fileName, name, folder);
  if (!row) return nullptr;
  ResetMetric(*row, static_cast<int32_t>(values.size()));
  for (size_t c = 0; c < values.size(); ++c)
    for (size_t k = 0; k < values[c].size(); ++k)
      row->SetValue(static_cast<int32_t>(k) + 1, static_cast<int32_t>(c), values[c][k]);
  return row;
}

// Returns true on every path; problems show up in the log, and a file that fails doesn't keep the
// next one from being handled.
bool CCommandMetricExplicit::Execute(CProcessingLog& log, bool) {
  const CProcessingStep step = kw::commands::MakeProcessingStep(*this);
  std::string name = GetValue("RESULT_METRIC_NAME");
  if (name.empty()) {
    log.AddMessage(24257);
    return true;
  }
  const std::string folder = GetValue("RESULT_METRIC_FOLDER");
  const std::vector<std::string> items = kw::pipeline::NumberItemsOf(*this, "METRIC_VALUE");
  std::string item;
  if (items.size() == 1) {
    item = items[0];
  } else if (items.size() > 1) {
    // Several items become one expression, so 1, 2 and 3 turn into "VECTOR(1,2,3)" and take the
    // expression branch below. A single item stays as typed and may be read as a plain number.
    item = FormatStdString("VECTOR(%s", items[0].c_str());
    for (size_t i = 1; i < items.size(); ++i) item += FormatStdString(",%s", items[i].c_str());
    item += ")";
  }
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (!files) return true;
  // A GLOBAL:: name with nothing selected writes into GLOBAL; the selection is restored after.
  const SavedSelection previousSelection(*files);
  bool switched = false;
  if (files->GetSelectedCount() == 0 && HasGlobalPrefix(name)) {
    files->SetSelection("GLOBAL", false);
    switched = true;
    // The prefix has done its work once GLOBAL is selected, so the row is stored under the bare
    // name. When files are selected, the name is used as given.
    name = std::string(WithoutGlobalPrefix(name));
  }
  // Counted again because the selection may have just been switched. If it is still empty, the old
  // selection has to be put back before leaving.
  if (files->GetSelectedCount() == 0) {
    log.AddMessageArg(25002, "\tWarning! ");
    if (switched) previousSelection.Restore(*files);
    return true;
  }
  log.AddMessageArg(24021, FormatStdString("METRIC::%s::%s", folder.c_str(), name.c_str()));
  for (const SelectionEntry& entry : AllSelectionEntries()) {
    log.AddMessageArg(24000, entry.name);
    OpenMotionFile(entry.name);  // reads an indexed library file
    std::vector<std::vector<float>> values;
    if (items.empty()) {
      log.AddString("\tInfo! Metric has no Value", LOG_INFORMATION);
      continue;
    }
    double number = 0.0;
    // Comes before the ordinary number reading so that a number too large for a float, such as
    // 1e39, is reported instead of being narrowed by the cast below.
    if (kw::core::ReadNumberIn(item, kw::core::NumberPrecision::kSingle, number) == kw::core::NumberReading::kUnfit) {
      log.AddString(UnfitNumberLine("METRIC_VALUE", item) + "; no metric was made.", LOG_ERROR);
      continue;
    }
    if (ReadNumberText(kw::pipeline::Trimmed(item), number)) {
      const float v = static_cast<float>(number);
      // Leaves values empty, which makes StoreExplicitMetric return null, and the message for a
      // metric that was not made follows.
      if (v == kMissing) {
        log.AddMessageArg(24020, "DATA_NOT_FOUND");
      } else {
        values.push_back({v});
        log.AddMessageArg(24020, FormatStdString("%f", v));
      }
    } else {
      bool flag = false;
      // Evaluated again for each entry with its name, so one expression can give a different
      // result per file.
      const CValueData result = EvaluateExpressionWithValues(entry.name, "", nullptr, item, &flag);
      if (result.IsText() || result.values.empty()) {
        log.AddMessageArg(24019, item + " Could Not Be Evaluated");
        log.AddMessage(24022);
        continue;
      }
      log.AddMessageArg(24019, item);
      size_t length = 0, unfit = 0;
      for (const std::vector<double>& component : result.values) {
        std::vector<float>& stored = values.emplace_back();
        for (const double v : component) {
          const bool fits = kw::core::FitsPrecision(v, kw::core::NumberPrecision::kSingle);
          unfit += fits ? 0 : 1;
          // A value outside the float range becomes missing on its own; the rest of the result is
          // still stored, and the count goes into one warning after the loop.
          stored.push_back(fits ? static_cast<float>(v) : kMissing);
        }
        length = std::max(length, component.size());
      }
      if (unfit > 0)
        log.AddString("\tWarning! " + std::to_string(unfit) + " values of " + item +
                          " lie beyond a float's range and are missing.",
                      LOG_WARNING);
      std::string text;
      // Builds the log text frame by frame, padding shorter components: {{1, 2}, {3}} reads
      // "1.000000 , 3.000000 ; 2.000000 , NO_DATA ; ".
      for (size_t k = 0; k < length; ++k) {
        for (size_t c = 0; c < values.size(); ++c) {
          const float v = k < values[c].size() ? values[c][k] : kMissing;
          if (c > 0) text += " , ";
          text += v == kMissing ? std::string("NO_DATA") : FormatStdString("%f", v);
        }
        text += " ; ";
      }
      log.AddMessageArg(24020, text);
    }
    // Null covers both a value set with nothing but missing marks and a row that could not be
    // made; the log message is the same.
    if (CRow* row = StoreExplicitMetric(entry.name, name, folder, values))
      row->history.push_back(step);
    else
      log.AddMessage(24022);
  }
  // Pairs with the switch to GLOBAL above, so that commands after this one see the user's
  // selection.
  if (switched) previousSelection.Restore(*files);
  return true;
}

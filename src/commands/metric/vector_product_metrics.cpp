// Cross and dot products of METRIC vectors.

#include "commands/metric/vector_product_metrics.h"

#include <cmath>

#include "commands/metric/metric_support.h"
#include "commands/signal_math/signal_command_support.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "core/text_catalogue.h"
#include "data/data_table.h"
#include "data/signal_types.h"
#include "workspace/file_list.h"

using namespace kw::metrics;

// The flag picks the operation in the shared Execute. The length option is registered for the
// cross product alone, which is why Execute tests cross_ before reading it.
CCommandMetricVectorProductBase::CCommandMetricVectorProductBase(bool cross) : cross_(cross) {
  AddAliasedParameter({"RESULT_METRIC_NAME", "METRIC_NAME"}, "", PARAM_TEXT, false);
  AddAliasedParameter({"RESULT_METRIC_FOLDER", "METRIC_FOLDER"}, "PROCESSED", PARAM_TEXT, true);
  // Gives both operands the same three parameters, such as METRIC1_FILE, METRIC1_NAME and
  // METRIC1_FOLDER.
  for (const char* operand : {"METRIC1", "METRIC2"}) {
    const std::string o = operand;
    AddParameter(o + "_FILE", PARAM_TEXT, "", true);
    AddParameter(o + "_NAME", PARAM_TEXT, "", false);
    AddParameter(o + "_FOLDER", PARAM_TEXT, "PROCESSED", true);
  }
  AddParameter("DIVIDE_BY_METRIC2_LENGTH", PARAM_SWITCH, "TRUE", true);
  AddParameter("GENERATE_MEAN_AND_STDDEV", PARAM_SWITCH, "TRUE", true);
  AddParameter("APPEND_TO_EXISTING_VALUES", PARAM_SWITCH, "FALSE", true);
  if (cross) AddParameter("GENERATE_VECTOR_LENGTH_METRIC", PARAM_SWITCH, "FALSE", true);
  AddParameter("RETAIN_NO_DATA_VALUES", PARAM_SWITCH, "FALSE", true);
}

CCommandMetricCrossProduct::CCommandMetricCrossProduct() : CCommandMetricVectorProductBase(true) {
  SetNames({"Metric_Cross_Product"});
  Description = "Creates a cross product of two metric vectors.  (Result = Metric1 cross Metric2)";
}

CCommandMetricDotProduct::CCommandMetricDotProduct() : CCommandMetricVectorProductBase(false) {
  SetNames({"Metric_Dot_Product"});
  Description = "Creates a dot product of two metric vectors.  (Result = Metric1 dot Metric2)";
}

bool CCommandMetricVectorProductBase::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  bool ok = true;
  // File and folder may stay empty, since Execute falls back to the current file and to PROCESSED.
  for (const char* name : {"METRIC1_NAME", "METRIC2_NAME", "RESULT_METRIC_NAME"}) {
    if (!properties.GetValue(name).empty()) continue;
    log.AddString(FormatStdString("\tError! - %s is a required parameter!", name), LOG_ERROR);
    ok = false;
  }
  return ok;
}

namespace {

std::string ProcessedFolder(std::string folder) {
  // ORIGINAL in any case is redirected like an empty folder, for both operands and the result.
  if (folder.empty() || CompareNoCase(folder, "ORIGINAL") == 0) folder = "PROCESSED";
  return folder;
}

std::string PathText(const std::string& folder, const std::string& name) {
  return "METRIC::" + FolderNameFromFlag(true, NormalizeFolderName(folder)) + "::" + name;
}

// Item i of a row as three components: an absent component reads 0, a sample outside the row
// -999999; false when a used one is missing.
bool Item(const CRow& row, int32_t i, double v[3]) {
  bool valid = true;
  for (int32_t c = 0; c < 3; ++c) {
    v[c] = 0.0;
    // A row of two components (3, 4) is read as (3, 4, 0) and still counts as valid, so the
    // product formulas can use three numbers throughout. Components after the third are ignored.
    if (c >= row.componentsUsed) continue;
    const int64_t at = static_cast<int64_t>(i) * row.componentsStored + c;
    const float sample = at >= 0 && at < static_cast<int64_t>(row.samples.size()) ? row.samples[static_cast<size_t>(at)]
                                                                                    : kMissing;
    // A missing sample is stored as a number too, so the caller must check the returned flag
    // before using the vector.
    v[c] = sample;
    valid = valid && sample != kMissing;
  }
  return valid;
}

}  // namespace

// For each selected file, finds both operands, refuses mismatched shapes, then appends one product
// per item of the first metric. A refusal skips that file and the loop goes on.
bool CCommandMetricVectorProductBase::Execute(CProcessingLog& log, bool haltOnError) {
  if (!ParametersAccepted(*this, log)) return true;
  const CProcessingStep step = kw::commands::MakeProcessingStep(*this);
  const std::string file1 = GetValue("METRIC1_FILE"), file2 = GetValue("METRIC2_FILE");
  const std::string name1 = GetValue("METRIC1_NAME"), name2 = GetValue("METRIC2_NAME");
  const std::string folder1 = ProcessedFolder(GetValue("METRIC1_FOLDER"));
  const std::string folder2 = ProcessedFolder(GetValue("METRIC2_FOLDER"));
  const std::string resultName = GetValue("RESULT_METRIC_NAME");
  const std::string resultFolder = ProcessedFolder(GetValue("RESULT_METRIC_FOLDER"));
  const bool divide = GetBoolValue("DIVIDE_BY_METRIC2_LENGTH");
  const bool generate = GetBoolValue("GENERATE_MEAN_AND_STDDEV");
  const bool append = GetBoolValue("APPEND_TO_EXISTING_VALUES");
  const bool lengthOnly = cross_ && GetBoolValue("GENERATE_VECTOR_LENGTH_METRIC");
  const bool retain = GetBoolValue("RETAIN_NO_DATA_VALUES");
  // The same refusals are logged as information for the cross product and as errors for the dot
  // product.
  const int32_t warningSeverity = cross_ ? LOG_INFORMATION : LOG_ERROR;
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  for (int32_t a = 0; files && a < files->GetSelectedCount(); ++a) {
    const std::string fileName = files->GetSelectedName(a);
    OpenMotionFile(fileName);
    log.AddMessageArg(24000, fileName);
    // An empty file means the file of this round. A global prefix on the name overrides even a
    // given file and is cut off before the search, so the name is taken by value.
    const auto lookup = [&](const std::string& file, std::string name, const std::string& folder, const char* label) {
      std::string entry = file.empty() ? fileName : file;
      if (HasGlobalPrefix(name)) {
        entry = "GLOBAL";
        name = std::string(WithoutGlobalPrefix(name));
      }
      const CRow* row = FindMetric(entry, name, folder);
      log.AddString(FormatStdString("\t%s %s\t%s\t%s", label, row ? "Found:\t" : "Not Found:", entry.c_str(),
                                    PathText(folder, name).c_str()),
                    LOG_INFORMATION);
      return row;
    };
    const CRow* m1 = lookup(file1, name1, folder1, "Signal1");
    const CRow* m2 = lookup(file2, name2, folder2, "Signal2");
    // A null warning logs just the closing line; for an absent operand the lookup has already said
    // which one.
    const auto refuse = [&](const char* warning, int32_t severity) {
      if (warning) log.AddString(warning, severity);
      log.AddString("\tResult NOT Created:\n", LOG_INFORMATION);
    };
    if (!m1 || !m2) {
      refuse(nullptr, 0);
      continue;
    }
    if (m1->componentsUsed != m2->componentsUsed) {
      refuse("\tWarning! The start and end signals must contain the same number of components!", warningSeverity);
      continue;
    }
    const int32_t na = m1->GetFrameCount(), nb = m2->GetFrameCount();
    // A single second vector is used against every item of the first, so 50 items with 1 are
    // accepted. The reverse, 1 item with 50, is refused.
    if (na != nb && nb != 1) {
      refuse("\tWarning! Either the two metrics need to have the same number of items, or, the second metric must be "
             "a single metric!",
             warningSeverity);
      continue;
    }
    const int32_t k = m1->componentsUsed;
    // Width of a result item: a dot product or a length is one number, a full cross product has as
    // many components as its operands.
    const int32_t r = cross_ && !lengthOnly ? k : 1;
    CRow* result = FindMetric(fileName, resultName, resultFolder);
    if (result && append) {
      if (result->componentsUsed != r) {
        refuse("\tWarning! Existing metric item and new metric items must both have the same number of elements to "
               "append signal values!",
               LOG_INFORMATION);
        continue;
      }
    } else {
      // Reached without append, or with append when there is no row yet, so a first append starts
      // a fresh row.
      if (!result) result = FindOrAddMetric(fileName, resultName, resultFolder);
      if (!result) continue;
      ResetMetric(*result, r);
      result->history.push_back(step);
    }
    log.AddString("\tResult Created:\t\t" + fileName + "\t" + PathText(resultFolder, resultName) + "\n", LOG_INFORMATION);
    size_t beyond = 0;
    for (int32_t i = 0; i < na; ++i) {
      double va[3], vb[3];
      const bool validA = Item(*m1, i, va);
      const bool validB = Item(*m2, nb == 1 ? 0 : i, vb);
      const bool valid = validA && validB;
      const double length = std::sqrt(vb[0] * vb[0] + vb[1] * vb[1] + vb[2] * vb[2]);
      // A missing component or a zero-length divisor gives no data.
      if (!valid || (divide && length == 0.0)) {
        // Filling with missing values keeps result item i in step with item i of the first metric;
        // without it later items move up.
        if (retain) result->samples.insert(result->samples.end(), static_cast<size_t>(r), kMissing);
        continue;
      }
      // With (2, 3, 0) and (0, 5, 0) the length is 5: the dot product 15 becomes 3, the part of
      // the first vector along the second, and the cross product (0, 0, 10) becomes (0, 0, 2).
      const double scale = divide ? 1.0 / length : 1.0;
      if (cross_) {
        const double c[3] = {(va[1] * vb[2] - va[2] * vb[1]) * scale, (va[2] * vb[0] - va[0] * vb[2]) * scale,
                             (va[0] * vb[1] - va[1] * vb[0]) * scale};
        if (lengthOnly) {
          result->samples.push_back(
              kw::commands::StoredFloat(std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]), beyond));
        } else {
          // Items keep all k components; those after the third have no cross product and are
          // written as 0.
          for (int32_t j = 0; j < k; ++j)
            result->samples.push_back(j < 3 ? kw::commands::StoredFloat(c[j], beyond) : 0.0f);
        }
      } else {
        result->samples.push_back(
            kw::commands::StoredFloat((va[1] * vb[1] + va[0] * vb[0] + va[2] * vb[2]) * scale, beyond));
      }
    }
    kw::commands::SayBeyondFloat(log, *result, beyond);
  }
  // Runs after the loop, when the rows of all selected files are complete, and finds them by the
  // result's name and folder.
  if (generate)
    GenerateMeanAndStdDev({resultName}, resultFolder, log, haltOnError, GetMessageText(24049), GetMessageText(24050));
  return true;
}

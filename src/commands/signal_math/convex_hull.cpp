// Convex-hull areas and volumes of vertex signals.

#include "commands/signal_math/convex_hull.h"

#include <algorithm>
#include <cmath>

#include "commands/event_creation/event_command_support.h"
#include "commands/signal_math/signal_command_support.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "expression/named_metrics.h"
#include "numerics/delaunay.h"
#include "numerics/rigid_body_fit.h"
#include "numerics/vector3.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_signals.h"
#include "pipeline/parameter_evaluation.h"
#include "pipeline/result_signals.h"
#include "workspace/file_list.h"

namespace kw::commands {

bool IsAnalogRateRow(const CRow& row) { return !row.IsPointRateSignal() && row.IsLengthConsistent(); }

size_t GatherHullVertices(const std::vector<const CRow*>& rows, int32_t start, int32_t end, bool clear,
                          bool requireAll, HullVertices& output, bool analogFrames) {
  if (clear) output.clear();
  HullVertices gathered;
  bool complete = true;
  const int32_t frames = rows.empty() ? 0 : rows[0]->GetFrameCount();
  if (start >= 1 && start <= frames && end >= start && end <= frames) {
    for (int32_t f = start; f <= end; ++f) {
      for (const CRow* row : rows) {
        int64_t sample = f;
        if (!analogFrames && IsAnalogRateRow(*row)) {
          const IMotionFileInfo* file = row->FindOwningFile();
          const int64_t ratio = file ? std::max<int16_t>(file->AnalogSamplesPerFrame(), 1) : 1;
          sample = ratio * (f - 1) + 1;
        }
        const int64_t first = (sample - 1) * row->componentsStored;
        std::array<float, 3> vertex{};
        bool valid = true;
        for (int c = 0; c < 3 && valid; ++c) {
          const int64_t at = first + c;
          const float v = at >= 0 && at < static_cast<int64_t>(row->samples.size())
                              ? row->samples[static_cast<size_t>(at)]
                              : kMissing;
          valid = v != kMissing;
          vertex[static_cast<size_t>(c)] = v;
        }
        if (valid)
          gathered.push_back(vertex);
        else
          complete = false;
      }
    }
  }
  if (complete || !requireAll) output = std::move(gathered);
  return output.size();
}

int32_t EvaluateDimensionExpression(const std::string& textIn, const std::string& fileName, CProcessingLog& log) {
  std::string text = TrimmedBlanks(textIn);
  double number = 0.0;
  if (ReadNumberText(text, number)) {
    const int32_t d = RoundToInt(number);
    log.AddMessageArg(24023, std::to_string(d));
    return d == 2 || d == 3 ? d : 0;
  }
  bool flag = false;
  const CValueData value = EvaluateExpressionWithValues(fileName, "", nullptr, text, &flag);
  if (value.IsText() || value.values.empty() || value.values[0].empty() || value.values[0][0] == kMissing) {
    log.AddString("\tDimension Expression could not be evaluated", LOG_INFORMATION);
    return 0;
  }
  const int32_t d = RoundToInt(value.values[0][0]);
  log.AddMessageArg(24023, FormatStdString("%s=\t%d", text.c_str(), d));
  return d == 2 || d == 3 ? d : 0;
}

float HullMeasureOfVertices(const HullVertices& vertices, int32_t dimensions) {
  std::vector<float> circumspheres;
  std::vector<int32_t> simplices;
  if (dimensions == 2) {
    if (vertices.size() < 3) return kMissing;
    const Vector3 p0(vertices[0][0], vertices[0][1], vertices[0][2]);
    const Vector3 p1(vertices[1][0], vertices[1][1], vertices[1][2]);
    const Vector3 p2(vertices[2][0], vertices[2][1], vertices[2][2]);
    Vector3 u = p1 - p0, v = p2 - p0;
    NormalizeVector3(u);
    NormalizeVector3(v);
    Vector3 n;
    CrossProduct3(u, v, n);
    const float n2 = n.x * n.x + n.y * n.y + n.z * n.z;
    if (std::sqrt(n2) < 1e-8f) return kMissing;
    Vector3 anchor = p2;
    for (size_t i = 3; i < vertices.size(); ++i) {
      const Vector3 p(vertices[i][0], vertices[i][1], vertices[i][2]);
      const Vector3 d = p - p1;
      if (std::fabs((d.x * n.x + d.y * n.y + d.z * n.z) / n2) > 0.01f) return kMissing;
      anchor = p;
    }
    Vector3 a = std::fabs(n.x) >= std::fabs(n.y) ? Vector3(n.z, 0.0f, -n.x) : Vector3(0.0f, n.z, -n.y);
    NormalizeVector3(a);
    Vector3 b;
    CrossProduct3(n, a, b);
    const float model[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const float measured[9] = {anchor.x, anchor.y, anchor.z, anchor.x + a.x, anchor.y + a.y,
                               anchor.z + a.z, anchor.x + b.x, anchor.y + b.y, anchor.z + b.z};
    float rotation[9], translation[3];
    if (FitRigidBody(3, measured, model, rotation, translation) == kMissing) return kMissing;
    std::vector<float> plane;
    plane.reserve(vertices.size() * 2);
    for (const auto& p : vertices) {
      plane.push_back(rotation[0] * p[0] + rotation[1] * p[1] + rotation[2] * p[2]);
      plane.push_back(rotation[3] * p[0] + rotation[4] * p[1] + rotation[5] * p[2]);
    }
    return DelaunayMeasure(circumspheres, simplices, 2, static_cast<int>(vertices.size()), plane.data());
  }
  if (vertices.size() < 4) return kMissing;
  std::vector<float> points;
  points.reserve(vertices.size() * 3);
  for (const auto& p : vertices) points.insert(points.end(), p.begin(), p.end());
  return DelaunayMeasure(circumspheres, simplices, dimensions, static_cast<int>(vertices.size()), points.data());
}

bool HullInputsGiven(const std::string& resultName, const std::string& resultFolder, const ResolvedSignals& signals,
                     CProcessingLog& log) {
  if (resultName.empty()) {
    log.AddMessage(25082);
    return false;
  }
  if (resultFolder.empty()) {
    log.AddMessage(25090);
    return false;
  }
  if (signals.types.empty()) {
    log.AddMessage(25062);
    return false;
  }
  if (signals.names.empty()) {
    log.AddMessage(25063);
    return false;
  }
  return true;
}

bool CheckHullParameters(CCommandProperties& properties, CProcessingLog& log, bool trimNames) {
  bool ok = CheckSignalParameters(properties, log, true);
  std::vector<std::string> names;
  if (trimNames)
    properties.GetTrimmedListValue("RESULT_NAME", names);
  else
    properties.GetListValue("RESULT_NAME", names);
  if (names.empty()) {
    log.AddMessage(25082);
    ok = false;
  } else if (names.size() > 1) {
    log.AddMessageArgs(25083, std::to_string(names.size()), "1");
    ok = false;
  }
  return ok;
}

}  // namespace kw::commands

using namespace kw::commands;

CCommandSignalMathConvexHull::CCommandSignalMathConvexHull() {
  SetNames({"Compute_Volume_Of_A_Convex_Hull"});
  Description =
      "Compute the volume of the convex hull surrounding a set of vertices (in 2D or 3D) at each frame of data "
      "containing all vertices.";
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, false);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddAliasedParameter({"RESULT_NAME", "RESULT_NAMES"}, "", PARAM_TEXT, false);
  AddParameter("RESULT_FOLDER", PARAM_TEXT, "PROCESSED", true);
  AddParameter("NUMBER_OF_DIMENSIONS", PARAM_TEXT, "3", true);
  DescribeNumber("NUMBER_OF_DIMENSIONS", kw::pipeline::WholeNumber().AtLeast(2).AtMost(3).OrExpression());
  AddParameter("REQUIRE_ALL_SIGNALS", PARAM_TEXT, "TRUE", true);
}

bool CCommandSignalMathConvexHull::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  const CProcessingStep step = MakeProcessingStep(*this);
  const ResolvedSignals signals = kw::events::ResolveOwnSignals(*this, log);
  const std::string resultName = GetValue("RESULT_NAME");
  const std::string resultFolder = GetValue("RESULT_FOLDER");
  if (!HullInputsGiven(resultName, resultFolder, signals, log)) return false;
  const std::string dimensionText = GetValue("NUMBER_OF_DIMENSIONS");
  const bool requireAll = GetBoolValue("REQUIRE_ALL_SIGNALS");
  const bool anyMetric = std::any_of(signals.types.begin(), signals.types.end(),
                                     [](SignalType t) { return t == SignalTypes::METRIC; });
  const bool allMetric = std::all_of(signals.types.begin(), signals.types.end(),
                                     [](SignalType t) { return t == SignalTypes::METRIC; });
  if (anyMetric && !allMetric) {
    log.AddMessage(25085);
    return false;
  }
  const SignalType resultType = allMetric ? SignalTypes::METRIC : SignalTypes::DERIVED;
  if (kw::events::SelectionIsGlobal()) {
    log.AddMessage(25038);
    return false;
  }
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (!files || files->GetSelectedCount() == 0) log.AddMessage(21025);
  const bool processed = true;
  const std::string folder = NormalizeFolderName(resultFolder);
  for (int32_t a = 0; files && a < files->GetSelectedCount(); ++a) {
    const std::string fileName = files->GetSelectedName(a);
    log.AddMessageArg(24000, fileName);
    log.AddMessageArg(24025, FormatStdString("DERIVED::%s::%s", resultFolder.c_str(), resultName.c_str()));
    int32_t index = 0;
    ZIdCapDataFile* file = files->FindSortedName(fileName, index) ? files->FindFile(fileName) : nullptr;
    if (!file) continue;  // results only for open motion files
    CRow* result = FindOrAddRow(fileName, resultName, resultType, processed, folder);
    if (!result) continue;
    result->samples.clear();
    result->history.clear();
    result->componentsStored = result->componentsUsed = 2;
    std::vector<const CRow*> accepted;
    bool missing = false;
    for (size_t k = 0; k < signals.size(); ++k) {
      const CRow* row = FindSelectedFileSignal(a, k, signals);
      if (!row) {
        log.AddMessageArg(24017, signals.names[k]);
        missing = true;
      } else if (row->componentsStored <= 0 || row->GetFrameCount() == 0) {
        log.AddMessageArg(25065, signals.names[k]);
        missing = true;
      } else if (row->componentsUsed < 3) {
        log.AddMessageArg(25091, signals.names[k]);
        missing = true;
      } else if (!accepted.empty() && row->GetFrameCount() != accepted[0]->GetFrameCount()) {
        log.AddMessageArgs(25066, signals.names[k], signals.names[0]);
        result->DeleteFromTable(*g_pDataTable);
        return false;
      } else {
        accepted.push_back(row);
      }
    }
    if (requireAll && missing) {
      log.AddMessage(25068);
      result->DeleteFromTable(*g_pDataTable);
      continue;
    }
    const int32_t dimensions = EvaluateDimensionExpression(dimensionText, fileName, log);
    const bool allAnalog = std::all_of(accepted.begin(), accepted.end(), [](const CRow* r) { return IsAnalogRateRow(*r); });
    const float pointRate = file->m_PointRate == 0.0f ? 1.0f : file->m_PointRate;
    if (!allAnalog) {
      log.AddMessage(24028);
      result->rate = pointRate;
    } else {
      log.AddMessage(24027);
      const float analog = file->m_PointRate * file->m_AnalogSamplesPerFrame;
      result->rate = analog == 0.0f ? file->m_AnalogRate : analog;
    }
    result->pointRate = pointRate;
    const int32_t frames = accepted.empty() ? 0 : accepted[0]->GetFrameCount();
    // All at the analog rate: the frames are the rows' own samples.
    const bool analogFrames = allAnalog && !accepted.empty();
    size_t largest = 0;
    bool anyValue = false;
    HullVertices vertices;
    result->samples.reserve(static_cast<size_t>(frames) * 2);
    for (int32_t f = 1; f <= frames; ++f) {
      const size_t n = GatherHullVertices(accepted, f, f, true, requireAll, vertices, analogFrames);
      largest = std::max(largest, n);
      const float value = n > 0 ? HullMeasureOfVertices(vertices, dimensions) : kMissing;
      anyValue = anyValue || value != kMissing;
      result->SetValue(f, 0, value);
      result->SetValue(f, 1, static_cast<float>(n));
    }
    if (!anyValue) log.AddMessage(25087);
    if (!result->samples.empty()) {
      result->history.push_back(step);
      log.AddMessageArg(24026, std::to_string(largest));
    } else {
      log.AddMessageArg(25067, FormatStdString("%s::%s::%s", SignalTypeName(resultType).c_str(),
                                               FolderNameFromFlag(processed, folder).c_str(), resultName.c_str()));
      result->DeleteFromTable(*g_pDataTable);
      return false;
    }
  }
  return true;
}

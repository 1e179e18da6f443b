#include "commands/signal_math/chest_wall_volume.h"

#include "commands/event_creation/event_command_support.h"
#include "commands/signal_math/signal_command_support.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/row.h"
#include "numerics/delaunay.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_signals.h"
#include "pipeline/result_signals.h"
#include "workspace/file_list.h"

using namespace kw::commands;

namespace {

constexpr int32_t kMarkers = 32;

// The nine cells: the corner marker a of grid A spans a, a + 1, a + 4, a + 5 and their partners in grid B.
const int32_t kCellCorners[9] = {1, 2, 3, 5, 6, 7, 9, 10, 11};

void DeleteRow(CRow& row) {
  const std::string name = row.signalName, file = row.fileName, folder = row.folder;
  if (g_pDataTable) g_pDataTable->DeleteSignal(name, row.type, file, row.processed, folder);
}

}  // namespace

CCommandSignalMathVolumeChestWall::CCommandSignalMathVolumeChestWall() {
  SetNames({"Compute_Volume_Of_Chest_Wall", "Compute_Volume_Chest_Wall"});
  Description =
      "Compute the volume of the chest wall. The markers form two corresponding four-by-four grids "
      "(markers 1 to 16 and 17 to 32); the volume is the sum of nine hexahedral cells (1994).";
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, false);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddAliasedParameter({"RESULT_NAME", "RESULT_NAMES"}, "", PARAM_TEXT, false);
  AddParameter("RESULT_FOLDER", PARAM_TEXT, "PROCESSED", true);
}

std::unique_ptr<CCommandBase> CCommandSignalMathVolumeChestWall::CreateInstance() const {
  return std::make_unique<CCommandSignalMathVolumeChestWall>();
}

bool CCommandSignalMathVolumeChestWall::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  bool ok = CheckSignalParameters(properties, log, true);
  std::vector<std::string> names;
  properties.GetTrimmedListValue("RESULT_NAME", names);
  if (names.empty()) {
    log.AddMessage(25082);
    ok = false;
  } else if (names.size() > 1) {
    log.AddMessageArgs(25083, FormatStdString("%d", static_cast<int>(names.size())), "1");
    ok = false;
  }
  return ok;
}

float CCommandSignalMathVolumeChestWall::Volume(int32_t frame, const std::vector<const CRow*>& markers,
                                                const int32_t (&corners)[8], CProcessingLog& log) {
  float points[24];
  for (int i = 0; i < 8; ++i) {
    const int32_t m = corners[i];
    if (m < 1 || m > static_cast<int32_t>(markers.size()) || !markers[static_cast<size_t>(m - 1)]) {
      log.AddString("\tError! CCommandSignalMathVolumeChestWall::Volume  Input Error", LOG_ERROR);
      return kMissing;
    }
    const CRow& row = *markers[static_cast<size_t>(m - 1)];
    for (int c = 0; c < 3; ++c) points[i * 3 + c] = row.GetValue(frame, c);
  }
  return ChestWallHullVolume(points);
}

bool CCommandSignalMathVolumeChestWall::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return false;
  const CProcessingStep step = MakeProcessingStep(*this);
  const ResolvedSignals signals = kw::events::ResolveOwnSignals(*this, log);
  const std::string resultName = GetValue("RESULT_NAME");
  const std::string folder = NormalizeFolderName(GetValue("RESULT_FOLDER"));
  if (signals.types.empty()) {
    log.AddMessage(25062);
    return false;
  }
  if (signals.names.empty()) {
    log.AddMessage(25063);
    return false;
  }
  if (signals.names.size() != kMarkers) {
    log.AddMessageArgs(25084, FormatStdString("%d", static_cast<int>(signals.names.size())), "32");
    return false;
  }
  bool anyMetric = false, allMetric = true;
  for (SignalType type : signals.types) {
    anyMetric = anyMetric || type == SignalTypes::METRIC;
    allMetric = allMetric && type == SignalTypes::METRIC;
  }
  if (anyMetric && !allMetric) {
    log.AddMessage(25085);
    return false;
  }
  const SignalType resultType = allMetric ? SignalTypes::METRIC : SignalTypes::DERIVED;

  CWorkspaceFileList* files = g_pWorkspaceFileList;
  for (int32_t a = 0; files && a < files->GetSelectedCount(); ++a) {
    const std::string fileName = files->GetSelectedName(a);
    log.AddMessageArg(24000, fileName);
    CRow* result = FindOrAddRow(fileName, resultName, resultType, true, folder);
    if (!result) continue;
    result->samples.clear();
    result->history.clear();

    std::vector<const CRow*> markers(kMarkers, nullptr);
    for (int32_t j = 0; j < kMarkers; ++j) {
      const CRow* row = FindSelectedFileSignal(a, static_cast<size_t>(j), signals);
      const std::string& name = signals.names[static_cast<size_t>(j)];
      int message = 0;
      if (!row)
        message = 24017;
      else if (row->componentsStored <= 0 || row->GetFrameCount() == 0)
        message = 25065;
      else if (j > 0 && row->GetFrameCount() != markers[0]->GetFrameCount())
        message = 25066;
      if (message != 0) {
        if (message == 25066)
          log.AddMessageArgs(message, name, signals.names[0]);
        else
          log.AddMessageArg(message, name);
        DeleteRow(*result);
        return false;
      }
      markers[static_cast<size_t>(j)] = row;
    }

    result->componentsStored = result->componentsUsed = 1;
    result->rate = markers[0]->rate;
    result->pointRate = markers[0]->pointRate;
    const int32_t frames = markers[0]->GetFrameCount();
    for (int32_t f = 1; f <= frames; ++f) {
      float value = 0.0f;
      for (const CRow* marker : markers)
        for (int c = 0; c < 3; ++c)
          if (marker->GetValue(f, c) == kMissing) value = kMissing;
      for (int cell = 0; cell < 9 && value != kMissing; ++cell) {
        const int32_t a0 = kCellCorners[cell];
        const int32_t corners[8] = {a0, a0 + 1, a0 + 4, a0 + 5, a0 + 16, a0 + 17, a0 + 20, a0 + 21};
        const float volume = Volume(f, markers, corners, log);
        value = volume == kMissing ? kMissing : value + volume;
      }
      result->SetValue(f, 0, value);
    }
    if (result->samples.empty()) {
      log.AddMessageArg(25067, log.FormatSignalPath(SignalTypeName(result->type),
                                                    FolderNameFromFlag(true, folder), result->signalName));
      DeleteRow(*result);
      return false;
    }
    result->history.push_back(step);
  }
  return true;
}

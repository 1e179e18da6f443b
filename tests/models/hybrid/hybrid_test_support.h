// Small hybrid models for the model tests: a signal table with a hand-made standing trial.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/processing_log.h"
#include "core/raw_stream.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/model_definitions.h"
#include "platform/archive.h"
#include "support/model_record_bytes.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"
#include "workspace/workspace_model.h"

namespace hybridtest {

// A standing (or moving) trial of named markers; each marker's position per frame comes from f.
struct Trial {
  std::string path = "/trials/static.c3d";
  std::vector<std::string> labels;
  int32_t frames = 10;
};

// A motion file registered with the table whose TARGET rows hold, per frame, the position the
// callback gives (x, y, z, residual 0, camera 0); a nan x marks the marker unseen at that frame.
template <typename PositionOf>
std::unique_ptr<ZIdCapDataFile> MakeTrial(CDataTable& table, const Trial& trial, PositionOf positionOf) {
  auto file = std::make_unique<ZIdCapDataFile>();
  file->m_pDataTable = &table;
  file->m_FileName = trial.path;
  file->m_FrameCount = trial.frames;
  file->m_PointRate = 100.0f;
  file->m_PointLabels.assign(1, "ORIGIN");
  for (const std::string& label : trial.labels) file->m_PointLabels.push_back(label);
  file->m_PointsUsed = static_cast<uint16_t>(trial.labels.size());
  table.AddFileEntry(trial.path);
  for (const std::string& label : trial.labels) {
    auto* row = new CRow(trial.path, label, "", SignalTypes::TARGET, 0);
    row->componentsStored = row->componentsUsed = 5;
    row->rate = row->pointRate = 100.0f;
    for (int32_t f = 1; f <= trial.frames; ++f) {
      const std::array<float, 3> p = positionOf(label, f);
      const bool seen = p[0] == p[0];
      row->samples.insert(row->samples.end(), {seen ? p[0] : -999999.0f, seen ? p[1] : -999999.0f,
                                               seen ? p[2] : -999999.0f, seen ? 0.0f : -1.0f, 0.0f});
    }
    table.AddSignal(row);
  }
  return file;
}

using recordtest::ArchiveBytes;
using recordtest::RawBytes;

// Where two byte strings first differ, with the printable text around it; empty when equal.
inline std::string FirstDifference(const std::string& a, const std::string& b) {
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  if (at == a.size() && at == b.size()) return {};
  const auto around = [at](const std::string& s) {
    std::string text;
    for (size_t i = at > 60 ? at - 60 : 0; i < s.size() && i < at + 60; ++i) text += s[i] >= 32 && s[i] < 127 ? s[i] : '.';
    return text;
  };
  return "byte " + std::to_string(at) + " of " + std::to_string(a.size()) + "/" + std::to_string(b.size()) + ":\n  " +
         around(a) + "\n  " + around(b);
}

// A workspace of hand-made trials: the signal table, the object list (which deletes the table
// and the files with itself) and the file list, published for the models.
class Workspace {
 public:
  Workspace() {
    g_pDataTable = new CDataTable;
    g_pWorkspaceFileList = &files;
    previous_ = kw::data::SetWorkspace(&files);
  }
  ~Workspace() {
    kw::data::SetWorkspace(previous_);
    g_pWorkspaceFileList = nullptr;
  }
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  template <typename PositionOf>
  ZIdCapDataFile* Add(const Trial& trial, PositionOf positionOf, bool calibration) {
    ZIdCapDataFile* file = MakeTrial(*g_pDataTable, trial, positionOf).release();
    if (calibration) SetCalibrationFileFlag(file, true);
    files.AddFileToWorkspace(file);
    return file;
  }

  CObjList objects;
  CWorkspaceModelList models{objects};
  CWorkspaceFileList files{objects, models};

 private:
  IWorkspaceServices* previous_ = nullptr;
};

inline SegmentProperty Property(const char* name, const char* kind, const std::string& value) {
  return {name, kind, value, false};
}

using Point = std::array<float, 3>;

// A shank standing upright: knee markers 0.5 m high, ankle markers 0.1 m high, and three tracking
// markers on the shank.
inline const std::map<std::string, Point>& StandingMarkers() {
  static const std::map<std::string, Point> markers = {
      {"KL", {0.05f, 0.0f, 0.5f}},  {"KM", {-0.05f, 0.0f, 0.5f}},  {"AL", {0.04f, 0.0f, 0.1f}},
      {"AM", {-0.04f, 0.0f, 0.1f}}, {"T1", {0.06f, 0.02f, 0.4f}}, {"T2", {0.06f, -0.02f, 0.3f}},
      {"T3", {0.0f, 0.06f, 0.35f}},
  };
  return markers;
}

inline Trial StandingTrial() {
  Trial trial;
  trial.path = "/trials/static.c3d";
  for (const auto& [name, p] : StandingMarkers()) trial.labels.push_back(name);
  return trial;
}

inline kw::models::HybridSegmentDefinition Shank() {
  kw::models::HybridSegmentDefinition shank;
  shank.type = "Kestrova";
  shank.name = "RSK";
  shank.referenceObjects = {Property("Lateral Proximal", "TARGET", "KL"), Property("Medial Proximal", "TARGET", "KM"),
                            Property("Lateral Distal", "TARGET", "AL"), Property("Medial Distal", "TARGET", "AM")};
  shank.useCalibrationTargetsForTracking = false;
  shank.trackingNames = {"T1", "T2", "T3"};
  shank.trackingTypes = {"TARGET", "TARGET", "TARGET"};
  return shank;
}

// A hybrid model of 70 kg named by the standing trial, calibrated from it, with the shank defined
// and the model built.
inline std::unique_ptr<LinkModel_Hybrid> BuiltShankModel(CDataTable* table, const Trial& trial,
                                                         ZIdCapDataFile* standing) {
  auto model = std::make_unique<LinkModel_Hybrid>(table);
  model->SetName(trial.path);
  model->calibrationFilePath = trial.path;
  CProcessingLog log;
  kw::models::SetModelMetric(*model, "Mass", "70", log);
  model->CalibrateFromStaticTrial(standing, 0);
  kw::models::DefineHybridSegment(*model, Shank(), log);
  model->BuildModel(log);
  return model;
}

}  // namespace hybridtest

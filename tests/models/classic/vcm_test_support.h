// A standing subject on the Helen Hayes markers for the conventional gait model's tests: a C3D
// trial built in memory (z up, the subject facing +y, its right side at +x), a workspace that holds
// it as the calibration file, and a model calibrated and built from it.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/raw_stream.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "models/classic/vcm_model.h"
#include "models/gait_subject.h"
#include "platform/archive.h"
#include "support/model_record_bytes.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"
#include "workspace/workspace_model.h"

namespace vcmtest {

using Point = std::array<float, 3>;

// The standing subject's markers.
inline std::map<std::string, Point> StandingMarkers() { return gaitsubject::StandingMarkers(); }

// The same subject wearing knee alignment devices (arm length 0.1): the device centres 2 cm
// outside the knee markers, the axis markers pointing outwards and the first markers backwards on
// the right (forwards on the left), as the device's canonical points lie.
inline std::map<std::string, Point> StandingMarkersWithKad() {
  std::map<std::string, Point> m = StandingMarkers();
  for (bool right : {true, false}) {
    const float s = right ? 1.0f : -1.0f;
    const Point o{s * 0.16f, -0.01f, 0.50f};
    const std::string side = right ? "R" : "L";
    const Point first = right ? Point{o[0], o[1] - 0.1f, o[2]} : Point{o[0], o[1], o[2] + 0.1f};
    const Point second = right ? Point{o[0], o[1], o[2] + 0.1f} : Point{o[0], o[1] + 0.1f, o[2]};
    m[side + "KAD1"] = first;
    m[side + "KAD2"] = second;
    m[side + "KAX"] = {o[0] + s * 0.1f, o[1], o[2]};
  }
  return m;
}

// A marker position per label and frame (nan x: unseen in that frame).
using PositionOf = std::function<Point(const std::string& label, int32_t frame)>;

// A C3D trial of the labels over the table, registered with it; every frame from positionOf.
inline std::unique_ptr<C3DFile> MakeC3DTrial(CDataTable& table, const std::string& path,
                                             const std::vector<std::string>& labels, int32_t frames,
                                             const PositionOf& positionOf) {
  std::unique_ptr<C3DFile> file = C3DFile::CreateEmpty(path, &table, 2);
  file->m_FileName = path;
  file->m_FrameCount = frames;
  file->m_PointRate = 100.0f;
  if (file->m_PointLabels.empty()) file->m_PointLabels.assign(1, "ORIGIN");
  table.AddFileEntry(path);
  for (const std::string& label : labels) {
    file->CreateEmptyTarget(false, label, "");
    CRow* row = table.FindSignal(path, label, SignalTypes::TARGET, false, "");
    for (int32_t f = 1; f <= frames && row != nullptr; ++f) {
      const Point p = positionOf(label, f);
      const bool seen = p[0] == p[0];
      for (int c = 0; c < 3; ++c) row->SetValue(f, c, seen ? p[static_cast<size_t>(c)] : -999999.0f);
      row->SetValue(f, 3, seen ? 0.0f : -1.0f);
      row->SetValue(f, 4, 0.0f);
    }
  }
  return file;
}

inline std::vector<std::string> Labels(const std::map<std::string, Point>& markers) {
  std::vector<std::string> labels;
  for (const auto& [name, p] : markers) labels.push_back(name);
  return labels;
}

// The workspace: table, lists and the standing trial (the calibration file).
class Workspace {
 public:
  static constexpr const char* kStanding = "/trials/standing.c3d";

  explicit Workspace(const std::map<std::string, Point>& markers = StandingMarkers()) {
    g_pDataTable = new CDataTable;
    g_pWorkspaceFileList = &files;
    g_pWorkspaceModelList = &models;
    previous_ = kw::data::SetWorkspace(&files);
    standing = AddTrial(kStanding, Labels(markers), 5, [markers](const std::string& label, int32_t) {
      return markers.at(label);
    });
    SetCalibrationFileFlag(standing, true);
  }
  ~Workspace() {
    kw::data::SetWorkspace(previous_);
    g_pWorkspaceModelList = nullptr;
    g_pWorkspaceFileList = nullptr;
  }
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  C3DFile* AddTrial(const std::string& path, const std::vector<std::string>& labels, int32_t frames,
                    const PositionOf& positionOf) {
    C3DFile* file = MakeC3DTrial(*g_pDataTable, path, labels, frames, positionOf).release();
    files.AddFileToWorkspace(file);
    return file;
  }

  // A conventional model of the standing trial, owned by the workspace; set up (names,
  // measurements, build) unless told otherwise.
  LinkModel_VCM* NewModel(bool setUp = true) {
    auto created = std::make_unique<LinkModel_VCM>(g_pDataTable);
    LinkModel_VCM* model = created.get();
    model->SetName(kStanding);
    model->SetCalibrationFilePath(kStanding);
    objects.Add(std::move(created));
    model->CalibrateFromStaticTrial(standing, 1);
    if (setUp) model->RunSetUpSteps();
    return model;
  }

  CObjList objects;
  CWorkspaceModelList models{objects};
  CWorkspaceFileList files{objects, models};
  C3DFile* standing = nullptr;

 private:
  IWorkspaceServices* previous_ = nullptr;
};

using recordtest::ArchiveBytes;
using recordtest::RawBytes;

}  // namespace vcmtest

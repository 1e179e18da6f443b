// A workspace for the conventional gait fuzz targets: signal table, lists and a standing trial on
// the Helen Hayes markers (with knee alignment devices) as the calibration file, made new for each
// input so that no run sees the joint-centre targets an earlier build added.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "data/c3d/c3d_file.h"
#include "data/row.h"
#include "models/classic/vcm_model.h"
#include "workspace_fuzz_support.h"

namespace fuzzing {

inline constexpr const char* kStanding = "/trials/standing.c3d";

struct ClassicWorkspace : WorkspaceLists {
  ClassicWorkspace() {
    using Marker = std::pair<const char*, std::array<float, 3>>;
    static const Marker kRight[] = {{"ASI", {0.12f, 0.06f, 0.95f}},  {"THI", {0.16f, -0.01f, 0.70f}},
                                    {"KNE", {0.14f, -0.01f, 0.50f}}, {"TIB", {0.13f, -0.01f, 0.30f}},
                                    {"ANK", {0.12f, -0.03f, 0.08f}}, {"TOE", {0.10f, 0.13f, 0.03f}},
                                    {"KAD1", {0.16f, -0.11f, 0.50f}}, {"KAD2", {0.16f, -0.01f, 0.60f}},
                                    {"KAX", {0.26f, -0.01f, 0.50f}}};
    std::unique_ptr<C3DFile> file = C3DFile::CreateEmpty(kStanding, g_pDataTable, 2);
    file->m_FileName = kStanding;
    file->m_FrameCount = 3;
    file->m_PointRate = 100.0f;
    if (file->m_PointLabels.empty()) file->m_PointLabels.assign(1, "ORIGIN");
    g_pDataTable->AddFileEntry(kStanding);
    const auto add = [&](const std::string& label, const std::array<float, 3>& p) {
      file->CreateEmptyTarget(false, label, "");
      CRow* row = g_pDataTable->FindSignal(kStanding, label, SignalTypes::TARGET, false, "");
      for (int32_t f = 1; f <= file->m_FrameCount && row != nullptr; ++f) {
        for (int c = 0; c < 3; ++c) row->SetValue(f, c, p[static_cast<size_t>(c)]);
        row->SetValue(f, 3, 0.0f);
        row->SetValue(f, 4, 0.0f);
      }
    };
    add("SACR", {0.0f, -0.12f, 0.97f});
    for (const auto& [name, p] : kRight) {
      add(std::string("R") + name, p);
      add(std::string("L") + name, {-p[0], p[1], p[2]});
    }
    standing = file.release();
    files->AddFileToWorkspace(standing);
    SetCalibrationFileFlag(standing, true);
  }
  // A conventional gait model of the standing trial, owned by the workspace, calibrated from it;
  // set up (names, measurements, build) when asked.
  LinkModel_VCM* NewModel(bool setUp) {
    auto created = std::make_unique<LinkModel_VCM>(g_pDataTable);
    LinkModel_VCM* model = created.get();
    model->SetName(kStanding);
    model->SetCalibrationFilePath(kStanding);
    objects->Add(std::move(created));
    model->CalibrateFromStaticTrial(standing, 1);
    if (setUp) model->RunSetUpSteps();
    return model;
  }

  C3DFile* standing = nullptr;
};

}  // namespace fuzzing

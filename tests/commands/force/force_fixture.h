// A workspace of small C3D trials with type-2 force platforms in a floor (z up, millimetres), the
// Force commands registered, and a link model fake for the commands that reach a file's model.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/force/force_commands.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/c3d/c3d_force_parameters.h"
#include "data/data_table.h"
#include "data/row.h"
#include "pipeline/pipeline_fixture.h"
#include "workspace/workspace_fixture.h"

// The raw type-2 channels (Fx, Fy, Fz, Mx, My, Mz in plate axes, N and N mm) of platform p (0-based)
// at analog sample s (0-based).
using PlateChannels = std::function<std::array<float, 6>(int platform, int sample)>;

// A vertical load of fz newtons (plate z points down, so the channel holds -fz) whose centre of
// pressure lies at (x, y) millimetres from the plate centre in laboratory axes.
inline std::array<float, 6> VerticalLoad(float fz, float x = 0.0f, float y = 0.0f) {
  // Plate axes: x along the laboratory x, y against the laboratory y, z down.
  const float plateX = x, plateY = -y, f = -fz;
  return {0.0f, 0.0f, f, plateY * f, -plateX * f, 0.0f};
}

// The parts of a link model the Force commands reach through the workspace seam.
class ForceModel : public FakeModel {
 public:
  explicit ForceModel(std::string name, std::vector<std::string> segments = {"LAB", "RFT", "LFT"})
      : FakeModel(std::move(name)), segments_(std::move(segments)) {}
  int32_t SegmentCount() const override { return static_cast<int32_t>(segments_.size()); }
  int32_t FindSegmentIndex(const std::string& name) const override {
    const std::string wanted = TrimmedBlanks(name);
    for (size_t i = 0; i < segments_.size(); ++i)
      if (CompareNoCase(segments_[i], wanted) == 0) return static_cast<int32_t>(i);
    return -1;
  }
  std::string GetSegmentName(int32_t index) const override {
    return index >= 0 && static_cast<size_t>(index) < segments_.size() ? segments_[static_cast<size_t>(index)] : "";
  }
  bool IsSegmentKinematicOnly(int32_t index) const override {
    for (int32_t k : kinematicOnly)
      if (k == index) return true;
    return false;
  }
  bool GetLandmarkStaticLocation(const std::string& name, std::array<float, 3>& location) const override {
    for (const auto& [landmark, at] : landmarks)
      if (CompareNoCase(landmark, name) == 0) {
        if (at[0] == -999999.0f) return false;
        location = at;
        return true;
      }
    return false;
  }
  std::vector<std::string> AllLandmarkNames() const override {
    std::vector<std::string> names;
    for (const auto& entry : landmarks) names.push_back(entry.first);
    return names;
  }
  void RecomputeFile(ZIdCapDataFile& file, CProcessingLog&) override { recomputed.push_back(file.GetFileName()); }
  void AssignForcesToFile(ZIdCapDataFile& file) override { forcesAssigned.push_back(file.GetFileName()); }

  std::vector<int32_t> kinematicOnly;
  std::vector<std::pair<std::string, std::array<float, 3>>> landmarks;
  std::vector<std::string> recomputed;
  std::vector<std::string> forcesAssigned;

 private:
  std::vector<std::string> segments_;
};

struct ForceFactoriesFirst {
  ForceFactoriesFirst() { kw::force::AddForceCommandFactories(); }
};

class ForceTest : private ForceFactoriesFirst, public PipelineTest {
 protected:
  ForceTest() {
    workspace.ResetWorkspace();
    g_pDataTable = new CDataTable;  // the object list deletes it
  }

  // A trial of `platforms` type-2 platforms of 400 x 600 mm, platform p centred at (500 p + 200,
  // 300, 0) mm, with `frames` frames at 100 Hz and spf analog samples per frame.
  C3DFile* AddPlateTrial(const std::string& name, int frames, int spf, int platforms, const PlateChannels& load,
                         bool select = true) {
    std::unique_ptr<C3DFile> owned = C3DFile::CreateEmpty(scratch.File(name), g_pDataTable, 5);
    C3DFile& f = *owned;
    g_pDataTable->AddFileEntry(f.m_FileName);
    f.SetPointRate(100.0f);
    f.SetAnalogToPointRatio(spf);
    f.SetFrameRange(1, frames);
    f.SetPointUnits("mm");
    f.SetAnalogRate(100.0f * static_cast<float>(spf));
    const char* labels[6] = {"Fx", "Fy", "Fz", "Mx", "My", "Mz"};
    for (int p = 0; p < platforms; ++p)
      for (int c = 0; c < 6; ++c) f.AddAnalogChannel(FormatStdString("%s%d", labels[c], p + 1), "", "N", 1.0f);
    for (int p = 0; p < platforms; ++p)
      for (int c = 0; c < 6; ++c) {
        CRow* row = g_pDataTable->FindSignal(f.m_FileName, FormatStdString("%s%d", labels[c], p + 1),
                                             SignalTypes::ANALOG, false, "");
        for (int s = 0; s < frames * spf; ++s) row->samples[static_cast<size_t>(s)] = load(p, s)[static_cast<size_t>(c)];
      }
    std::vector<int> types(static_cast<size_t>(platforms), 2), channels;
    std::vector<float> corners, origins;
    for (int p = 0; p < platforms; ++p) {
      for (int c = 0; c < 6; ++c) channels.push_back(6 * p + c + 1);
      const float cx = 500.0f * static_cast<float>(p) + 200.0f, cy = 300.0f;
      for (const auto& corner : PlateCorners(cx, cy)) corners.insert(corners.end(), corner.begin(), corner.end());
      origins.insert(origins.end(), {0.0f, 0.0f, 0.0f});
    }
    SetForcePlatformUsed(f, platforms);
    SetForcePlatformTypes(f, types);
    SetForcePlatformChannels(f, channels);
    SetForcePlatformCorners(f, corners);
    SetForcePlatformOrigins(f, origins);
    SetForcePlatformZero(f, {0, 0});
    f.UpdateParameterGroups();
    f.ComputeForcePlatformSignals();
    C3DFile* file = owned.release();
    workspace.files->AddFileToWorkspace(file);
    if (select) workspace.files->SetSelection("ALL_FILES", false);
    return file;
  }

  // A trial from a lab whose platforms come without FORCE_PLATFORM:CORNERS, its parameter section
  // filled to its last bytes (records of a group FILL): new corners have no room.
  static void DropCornersAndFillSection(C3DFile& f) {
    f.DeleteParameter("CORNERS", "FORCE_PLATFORM");
    f.ReadForcePlatformParameters();
    int part = 1;
    for (int rows = 255; rows > 0;) {
      const std::string bytes(static_cast<std::size_t>(255 * rows), 'f');
      const int dims[2] = {255, rows};
      if (f.WriteCharParameter("F" + std::to_string(part), "FILL", dims, bytes.data(), "", false)) ++part;
      else rows /= 2;
    }
    for (int n = 255; n > 0;) {
      const std::string bytes(static_cast<std::size_t>(n), 'f');
      const int dims[1] = {n};
      if (f.WriteCharParameter("F" + std::to_string(part), "FILL", dims, bytes.data(), "", false)) ++part;
      else n /= 2;
    }
  }

  // Corners 1 to 4 of a 400 x 600 mm floor plate centred at (cx, cy, 0), plate z down.
  static std::vector<std::array<float, 3>> PlateCorners(float cx, float cy) {
    return {{cx + 200, cy - 300, 0}, {cx - 200, cy - 300, 0}, {cx - 200, cy + 300, 0}, {cx + 200, cy + 300, 0}};
  }

  CRow* Signal(const ZIdCapDataFile& file, const std::string& name, SignalType type, bool processed = false) {
    return g_pDataTable->FindSignal(file.GetFileName(), name, type, processed, "");
  }

  ForceModel* AddForceModel(ZIdCapDataFile& file, const std::string& name = "model",
                            std::vector<std::string> segments = {"LAB", "RFT", "LFT"}) {
    auto* model = new ForceModel(name, std::move(segments));
    workspace.objects->Add(model);
    file.SetModelName(name);
    return model;
  }

  // Runs script text over a fresh log.
  void Run(const std::string& text) {
    log.entries.clear();
    RunText(text);
  }
  std::string LogText() const {
    std::string text;
    for (const auto& entry : log.entries) text += entry.text + "\n";
    return text;
  }

  WorkspaceFixture workspace;
};

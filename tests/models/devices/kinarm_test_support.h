// Synthetic KINARM trials written with our C3D writer, and a workspace to open them in.
#pragma once

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/scratch_folder.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "models/devices/device_models.h"
#include "models/devices/kinarm_model.h"
#include "models/devices/segment_kinarm.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"
#include "workspace/open_close.h"

namespace kinarmtest {

// One trial's contents: channels sampled at every analog sample time t (seconds) and the
// parameters by group.
struct TrialSpec {
  // With an empty session WriteTrial leaves the SESSION parameter out of the file altogether.
  std::string session = "visit1";
  int frames = 40;
  int samplesPerFrame = 1;
  float rate = 1000.0f;
  std::map<std::string, std::function<float(double)>> channels;
  // Group name to parameter name to value. WriteTrial writes each one as a float scalar, so text
  // parameters need a line of their own there.
  std::map<std::string, std::map<std::string, float>> parameters;
  std::string manufacturer = "BKIN Technologies Dexterit-E 3.9";
};

// The device and calibration parameters of a two-arm linkage.
inline void AddDeviceParameters(TrialSpec& spec, float linkMass = 0.5f) {
  for (const char* side : {"RIGHT", "LEFT"}) {
    auto& calibration = spec.parameters["CALIBRATION"];
    const std::string s = side;
    // The shoulders lie 0.4 apart, mirrored in x; the other values are the same for both arms.
    calibration[s + "_SHO_X"] = s == "RIGHT" ? 0.2f : -0.2f;
    calibration[s + "_SHO_Y"] = 0.35f;
    calibration[s + "_L1"] = 0.3f;
    calibration[s + "_L2"] = 0.45f;
    auto& device = spec.parameters[s + "_KINARM"];
    for (const char* link : {"L1", "L2", "L3", "L4", "TROUGH_L1", "TROUGH_L2"}) {
      device[std::string(link) + "_M"] = linkMass;
      // Mass and inertia both scale with linkMass: the default 0.5 gives an inertia of 0.005, and
      // 0 gives links with neither.
      device[std::string(link) + "_I"] = linkMass * 0.01f;
      device[std::string(link) + "_C_AXIAL"] = 0.1f;
      device[std::string(link) + "_C_ANTERIOR"] = 0.0f;
    }
    device["L3_L"] = 0.16f;
    device["L2_L5_ANGLE"] = 0.2f;
  }
  spec.parameters["EXPERIMENT"]["WEIGHT"] = 70.0f;
  spec.parameters["EXPERIMENT"]["HEIGHT"] = 1.75f;
}

// Joint angles of both arms and their exact rates, with zero motor commands.
inline void AddArmMotion(TrialSpec& spec) {
  // Velocity and acceleration are the analytic derivatives of the angle, not differences of
  // samples, so they carry no differentiation error. For Right_L1 (amplitude 0.3, 2 Hz) w is about
  // 12.57, the peak velocity about 3.77 and the peak acceleration about 47.4.
  const auto add = [&](const std::string& prefix, double base, double amplitude, double hz, double phase) {
    const double w = 2.0 * M_PI * hz;
    // The lambdas capture by value because they are called in WriteTrial, long after the
    // parameters of add are gone.
    spec.channels[prefix + "Ang"] = [=](double t) { return static_cast<float>(base + amplitude * std::sin(w * t + phase)); };
    spec.channels[prefix + "Vel"] = [=](double t) { return static_cast<float>(amplitude * w * std::cos(w * t + phase)); };
    spec.channels[prefix + "Acc"] = [=](double t) { return static_cast<float>(-amplitude * w * w * std::sin(w * t + phase)); };
  };
  add("Right_L1", 0.6, 0.3, 2.0, 0.0);
  add("Right_L2", 1.4, 0.4, 3.0, 0.3);
  add("Left_L1", 2.5, 0.2, 2.5, 0.1);
  add("Left_L2", 1.9, 0.3, 1.5, 0.7);
  for (const char* command : {"Right_M1TorCMD", "Right_M2TorCMD", "Left_M1TorCMD", "Left_M2TorCMD"})
    spec.channels[command] = [](double) { return 0.0f; };
}

// Returns the path on success and an empty string when the save fails, so a caller can test the
// result before opening it.
inline std::string WriteTrial(const std::string& path, const TrialSpec& spec) {
  // A table of the writer's own, apart from g_pDataTable. It is declared before the file that is
  // given its address, so it is destroyed after it.
  CDataTable table;
  std::unique_ptr<C3DFile> file = C3DFile::CreateEmpty(path, &table, 5);
  table.AddFileEntry(file->m_FileName);
  file->SetPointRate(spec.rate);
  file->SetAnalogToPointRatio(spec.samplesPerFrame);
  file->SetFrameRange(1, spec.frames);
  for (const auto& [label, value] : spec.channels) {
    file->AddAnalogChannel(label, "", "rad", 1.0f);
    CRow* row = table.FindSignal(file->m_FileName, label, SignalTypes::ANALOG, false, "");
    const double analogRate = static_cast<double>(spec.rate) * spec.samplesPerFrame;
    // Fills the samples the row already holds and never resizes it. Sample 0 is at t = 0; at 100
    // frames per second and 2 samples per frame, sample 3 is at 3 / 200 = 0.015 s.
    for (size_t i = 0; i < row->samples.size(); ++i) row->samples[i] = value(static_cast<double>(i) / analogRate);
  }
  file->UpdateParameterGroups();
  file->WriteTextParameter("SOFTWARE_VERSION", "MANUFACTURER", spec.manufacturer, "");
  if (!spec.session.empty()) file->WriteTextParameter("SESSION", "EXPERIMENT", spec.session, "");
  for (const auto& [group, values] : spec.parameters) {
    for (const auto& [name, value] : values) file->WriteFloatScalar(name, group, value, "");
  }
  return file->SaveC3D(path) ? path : std::string();
}

// A workspace whose readers read C3D trials from disk, with the device models installed.
struct KinarmWorkspace {
  KinarmWorkspace() {
    kw::models::InstallDeviceModels();
    previousTable = g_pDataTable;
    // The object list owns the signal table and deletes it with itself.
    g_pDataTable = new CDataTable;
    // Each list takes references to the ones made before it, so this order is fixed and the
    // destructor runs it backwards.
    objects = std::make_unique<CObjList>();
    models = std::make_unique<CWorkspaceModelList>(*objects);
    files = std::make_unique<CWorkspaceFileList>(*objects, *models);
    previousServices = kw::data::SetWorkspace(files.get());
    g_pWorkspaceFileList = files.get();
    g_pWorkspaceModelList = models.get();
    // The whole set of readers is copied before one of them is replaced, so the destructor can put
    // back all of them with one assignment.
    previousReaders = kw::workspace::Readers();
    kw::workspace::Readers().readC3DFileAs = [](const std::string& path, const std::string& name) -> ZIdCapDataFile* {
      // g_pDataTable is read when a file is opened, not when the lambda is made. The caller
      // receives a newly allocated file.
      auto* file = new C3DFile(path, g_pDataTable, name);
      return file;
    };
  }
  // The global hooks are undone first, so nothing reaches the lists through them while they are
  // torn down. Files go before models and models before objects, since the later ones hold
  // references to the earlier.
  ~KinarmWorkspace() {
    kw::workspace::Readers() = previousReaders;
    kw::data::SetWorkspace(previousServices);
    g_pWorkspaceFileList = nullptr;
    g_pWorkspaceModelList = nullptr;
    files.reset();
    models.reset();
    objects.reset();
    // Comes after objects.reset(), which deletes this workspace's table; until then the global
    // still points to the table being taken down.
    g_pDataTable = previousTable;
  }
  // Gives null when the model found is of another type, so tests should check the pointer first.
  LinkModel_HybridKinarm* Model(const std::string& name) const {
    return dynamic_cast<LinkModel_HybridKinarm*>(models->FindWorkspaceModel(name));
  }

  CDataTable& Table() const { return *g_pDataTable; }

  // Declared first and so destroyed last, after the lists whose files were read from it.
  ScratchFolder scratch;
  CDataTable* previousTable = nullptr;
  std::unique_ptr<CObjList> objects;
  std::unique_ptr<CWorkspaceModelList> models;
  std::unique_ptr<CWorkspaceFileList> files;
  IWorkspaceServices* previousServices = nullptr;
  WorkspaceReaders previousReaders;
};

}  // namespace kinarmtest

// A workspace of hand-made motion files and models for the registry and record tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"
#include "workspace/workspace_model.h"

// Keeps a trace of what is asked of it, as counters or as lists of file names in call order. The
// public fields let a test choose the answers beforehand.
class FakeModel : public KWObject, public IWorkspaceLinkModel {
 public:
  explicit FakeModel(std::string name) : name_(std::move(name)) {}
  std::string GetName() const override { return name_; }
  void SetName(const std::string& name) override { name_ = name; }
  void ClearFlags() override { ++flagClears; }
  bool IsLoaded() const override { return loaded; }
  bool IsCalibrated() const override { return calibrated; }
  void SetCalibrated(bool on) override { calibrated = on; }
  bool HasStaticBase() const override { return staticBase; }
  std::string GetCalibrationFilePath() const override { return calibrationPath; }
  void SetCalibrationFilePath(const std::string& path) override { calibrationPath = path; }
  // Only notes the file name; calibrated changes through SetCalibrated or a direct write by the
  // test.
  void CalibrateFromStaticTrial(ZIdCapDataFile& file) override { calibratedFrom.push_back(file.GetFileName()); }
  // Writes the model's present name into the file as well as noting the call. A later SetName
  // changes name_ alone and does not come back to the file.
  void AssignToMotionFile(ZIdCapDataFile& file) override {
    file.SetModelName(name_);
    assigned.push_back(file.GetFileName());
  }
  void BuildModel(CProcessingLog&) override { ++builds; }
  void RecomputeAssignedFiles(CProcessingLog&) override { ++recomputes; }

  int flagClears = 0;
  int builds = 0;
  int recomputes = 0;
  bool loaded = true;
  bool calibrated = false;
  bool staticBase = true;
  std::string calibrationPath;
  std::vector<std::string> calibratedFrom;
  std::vector<std::string> assigned;

 private:
  std::string name_;
};

struct WorkspaceFixture {
  // The order matters: the model list is built on the object list, and the file list on both. The
  // globals are set last, when all three exist.
  WorkspaceFixture() {
    objects = std::make_unique<CObjList>();
    models = std::make_unique<CWorkspaceModelList>(*objects);
    files = std::make_unique<CWorkspaceFileList>(*objects, *models);
    previousServices = kw::data::SetWorkspace(files.get());
    g_pWorkspaceFileList = files.get();
    g_pWorkspaceModelList = models.get();
  }
  // Unhooks the globals before anything is destroyed, then frees the lists in reverse order, so no
  // list outlives one it was built on. The earlier services come back, while the two list pointers
  // become null.
  ~WorkspaceFixture() {
    kw::data::SetWorkspace(previousServices);
    g_pWorkspaceFileList = nullptr;
    g_pWorkspaceModelList = nullptr;
    files.reset();
    models.reset();
    objects.reset();
  }

  // Returns a new file that is in no list yet; the caller has to hand it over or delete it. The
  // data table is the global one, shared by all files made here.
  static ZIdCapDataFile* MakeFile(const std::string& name, std::vector<std::string> tags = {}, bool library = false) {
    auto* file = new ZIdCapDataFile;
    file->m_FileName = name;
    file->m_Tags = std::move(tags);
    file->m_FromWorkspaceLibrary = library;
    file->m_pDataTable = g_pDataTable;
    return file;
  }
  ZIdCapDataFile* Add(const std::string& name, std::vector<std::string> tags = {}, bool library = false) {
    ZIdCapDataFile* file = MakeFile(name, std::move(tags), library);
    files->AddFileToWorkspace(file);
    return file;
  }
  // The flag is set before the file is added, so the workspace already meets it as a calibration
  // file.
  ZIdCapDataFile* AddCalibration(const std::string& name) {
    ZIdCapDataFile* file = MakeFile(name);
    SetCalibrationFileFlag(file, true);
    files->AddFileToWorkspace(file);
    return file;
  }
  // Goes straight into the object list, the one the model list was built on.
  FakeModel* AddModel(const std::string& name) {
    auto* model = new FakeModel(name);
    objects->Add(model);
    return model;
  }

  std::unique_ptr<CObjList> objects;
  std::unique_ptr<CWorkspaceModelList> models;
  std::unique_ptr<CWorkspaceFileList> files;
  IWorkspaceServices* previousServices = nullptr;
};

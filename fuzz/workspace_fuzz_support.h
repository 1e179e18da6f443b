// A workspace (object list, registry, model list and signal table) for the workspace fuzz targets,
// with item classes that read a path and a name the way real items read their records.
#pragma once

#include <memory>
#include <string>

#include "core/raw_stream.h"
#include "core/tagged_records.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "platform/archive.h"
#include "platform/scripted_user_interface.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"
#include "workspace/object_records.h"
#include "workspace/workspace_model.h"

namespace fuzzing {

inline constexpr int32_t kItemTag = 20110101;

class FuzzMotionFile : public ZIdCapDataFile {
 public:
  KW_DECLARE_DYNCREATE(FuzzMotionFile);
  void Serialize(CArchive& ar) override {
    bool calibration = false;
    ArchiveReadStringRecord(kw::kCurrentFileVersion, ar, kItemTag, m_FileName);
    ArchiveReadBoolRecord(kw::kCurrentFileVersion, ar, kItemTag, calibration);
    SetCalibrationFileFlag(this, calibration);
  }
  bool SerializeRaw(CRawStream& stream) override {
    bool calibration = false;
    stream.ReadStringRecord(kw::kCurrentFileVersion, kItemTag, m_FileName);
    stream.ReadBoolRecord(kw::kCurrentFileVersion, kItemTag, calibration);
    SetCalibrationFileFlag(this, calibration);
    return !stream.Failed();
  }
};

class FuzzModel : public KWObject, public IWorkspaceLinkModel {
 public:
  KW_DECLARE_DYNCREATE(FuzzModel);
  std::string GetName() const override { return name_; }
  void SetName(const std::string& name) override { name_ = name; }
  bool HasStaticBase() const override { return true; }
  void Serialize(CArchive& ar) override {
    ArchiveReadStringRecord(kw::kCurrentFileVersion, ar, kItemTag, name_);
  }
  bool SerializeRaw(CRawStream& stream) override {
    return stream.ReadStringRecord(kw::kCurrentFileVersion, kItemTag, name_);
  }

 private:
  std::string name_;
};

// The workspace's lists over a new signal table, installed as the process's while they live.
struct WorkspaceLists {
  WorkspaceLists() {
    g_pDataTable = new CDataTable;  // deleted by the object list
    objects = std::make_unique<CObjList>();
    models = std::make_unique<CWorkspaceModelList>(*objects);
    files = std::make_unique<CWorkspaceFileList>(*objects, *models);
    g_pWorkspaceFileList = files.get();
    g_pWorkspaceModelList = models.get();
    previous = kw::data::SetWorkspace(files.get());
  }
  ~WorkspaceLists() {
    kw::data::SetWorkspace(previous);
    g_pWorkspaceFileList = nullptr;
    g_pWorkspaceModelList = nullptr;
    files.reset();
    models.reset();
    objects.reset();
  }
  WorkspaceLists(const WorkspaceLists&) = delete;
  WorkspaceLists& operator=(const WorkspaceLists&) = delete;
  std::unique_ptr<CObjList> objects;
  std::unique_ptr<CWorkspaceModelList> models;
  std::unique_ptr<CWorkspaceFileList> files;
  IWorkspaceServices* previous = nullptr;
};

// The lists with the fuzz item classes and one open file, so that clashes happen.
struct FuzzWorkspace : WorkspaceLists {
  FuzzWorkspace() {
    kw::workspace::SetItemClass(kw::workspace::kC3DFile, RUNTIME_CLASS(FuzzMotionFile));
    kw::workspace::SetItemClass(kw::workspace::kLinkModelHybrid, RUNTIME_CLASS(FuzzModel));
    auto* open = new ZIdCapDataFile;
    open->m_FileName = "a.c3d";
    open->m_pDataTable = g_pDataTable;
    files->AddFileToWorkspace(open);
  }
  kw::platform::ScriptedUserInterface ui;
};

}  // namespace fuzzing

// What the C3D dialogs read of the workspace, as narrow interfaces, and their implementations over
// the workspace's file list, object list and signal table.
#pragma once

#include <string>
#include <vector>

#include "dialogs/export_c3d_choices.h"

class CObjList;
class CWorkspaceFileList;

// The MANUFACTURER texts of one C3D file.
struct C3DManufacturerTexts {
  std::string company;
  std::string software;
  std::string versionLabel;
};

// The manufacturer texts of the C3D files among the current file selection, in selection order.
class IManufacturerSelection {
 public:
  virtual ~IManufacturerSelection() = default;
  virtual std::vector<C3DManufacturerTexts> SelectedC3DManufacturers() = 0;
};

// Over the workspace file list; files only indexed in a workspace library are read first, files
// that are not C3D files are skipped.
class WorkspaceManufacturerSelection : public IManufacturerSelection {
 public:
  explicit WorkspaceManufacturerSelection(CWorkspaceFileList& files) : files_(files) {}
  std::vector<C3DManufacturerTexts> SelectedC3DManufacturers() override;

 private:
  CWorkspaceFileList& files_;
};

// The motion files of the workspace object list (calibration files included), listed by full path
// when longFilenames is on, else by short name; events from the files' EVENT_LABEL signals.
class WorkspaceExportFileSource : public IExportFileSource {
 public:
  WorkspaceExportFileSource(CObjList& objects, bool longFilenames) : objects_(objects), longFilenames_(longFilenames) {}
  std::vector<std::string> ListedFileNames() override;
  std::optional<ExportSourceFile> ListedFile(int index) override;
  // The active file's entry.
  int InitialFileIndex() override;

 private:
  CObjList& objects_;
  bool longFilenames_;
};

// Small modal questions of workspace work: files already open, a choice of workspace files and
// the OpenGL implementation in use (the file-name clash is dialogs/clash_action_dialog.h).
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QListWidget;

class CFilesAlreadyOpen : public QDialog {
 public:
  explicit CFilesAlreadyOpen(QWidget* parent = nullptr);
  bool closeFirst = false;
  bool merge = false;
  bool insert = true;
  int exec() override;

 private:
  void Choose(bool close, bool mergeFiles, bool insertFiles);
};

namespace kw::app {
struct WorkspaceFileChoice {
  std::string fullName;
  std::string shortName;
  bool indexedFromLibrary = false;  // only indexed from a workspace library
  bool isCalibration = false;
  void* file = nullptr;             // the caller's motion file
};
}  // namespace kw::app

class CSelectFilesFromWorkspaceDlg : public QDialog {
 public:
  // files: the motion files of the workspace file list in name order.
  CSelectFilesFromWorkspaceDlg(std::vector<kw::app::WorkspaceFileChoice> files, bool longFileNames,
                               QWidget* parent = nullptr);

  // True: calibration files are left out. False lists calibration files too.
  bool motionFilesOnly = true;
  std::vector<std::string> listedNames;
  std::vector<void*> listedFiles;
  std::vector<std::string> chosenNames;  // out
  std::vector<void*> chosenFiles;        // out

  int exec() override;
  // Nothing happens while no item is selected.
  void accept() override;

 private:
  std::vector<kw::app::WorkspaceFileChoice> files_;
  bool longFileNames_;
  QListWidget* list_ = nullptr;
};

namespace kw::app {
// The strings the 3D view read when it set up OpenGL.
struct OpenGLStrings {
  std::string vendor = "Some Vender";
  std::string renderer = "Some Renderer";
  std::string version = "Some GL Version";
  std::string gluVersion = "Some GLU Version";
};
}  // namespace kw::app

class CDlgAboutOGL : public QDialog {
 public:
  explicit CDlgAboutOGL(const kw::app::OpenGLStrings& strings, QWidget* parent = nullptr);
  // Closing ends the dialog with 0.
  void reject() override;
};

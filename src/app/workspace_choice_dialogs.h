// Small modal questions of workspace work: a file-name clash, files already open, a choice of
// workspace files and the OpenGL implementation in use.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace kw::app {

// What to do with a file whose name clashes with an open one (the engine's CClashActionDlg
// holds the clash rules).
class CClashActionDlg : public QDialog {
 public:
  explicit CClashActionDlg(QWidget* parent = nullptr);

  enum : int { kIgnore = 1, kAppendSuffix = 256 };
  int action = kIgnore;   // callers test the low byte: non-zero means ignore
  std::string suffix;     // out, with kAppendSuffix
  std::string fileName;   // in: the clashing name

  int exec() override;
  // With "Append Suffix " an empty suffix shows a message and keeps the dialog open. On success
  // the wait cursor is turned on for the loading that follows; the caller restores it.
  void accept() override;

 private:
  void ShowSuffix(bool show);
  QLabel* suffixLabel_ = nullptr;
  QLabel* name_ = nullptr;
  QLineEdit* suffixEdit_ = nullptr;
  QRadioButton* ignore_ = nullptr;
  QRadioButton* append_ = nullptr;
};

}  // namespace kw::app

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

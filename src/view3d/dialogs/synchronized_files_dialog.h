// The windows of the synchronised files: "Add/Modify Synchronized Motion Files" (dialog 300), a
// modeless window whose checked rows are the motion files the 3D view animates with the active
// one (offset, start frame and colour per file), and "Add/Modify Synchronized Video" (dialog 262),
// the modal dialog that gives a motion file its video.
#pragma once

#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "view3d/scene/synchronized_files.h"
#include "workspace/animation_view.h"

class QTableWidget;
class ZIdCapDataFile;

class CAddModifySynchronizedMotionFilesDlg : public QDialog, public kw::view3d::SynchronizedFilesRows {
  Q_OBJECT
 public:
  // list: the view's synchronised files; files: the open motion files in the workspace's sorted
  // order (the workspace file list when empty).
  explicit CAddModifySynchronizedMotionFilesDlg(std::vector<kw::view3d::SynchronizedFile>& list,
                                                QWidget* parent = nullptr,
                                                std::function<std::vector<kw::view3d::SyncFileName>()> files = {});

  void Show() override;
  // The row menu's item (1 to 5) for the row: asks the value and stores it. False when the row's
  // file is not synchronised or the question was cancelled.
  bool AskRowValue(int32_t row, int32_t item);
  // Asks the value of a modification (the generic value dialog; tests replace it). Empty: cancelled.
  std::function<std::optional<std::string>(const std::string& prompt, const std::string& value)> askValue;

  QTableWidget* Table() const { return table_; }

 protected:
  void RowsChanged() override;

 private:
  void RowMenu(const QPoint& at);

  QTableWidget* table_ = nullptr;
  bool filling_ = false;
};

class CAddModifyVideoFiles : public QDialog {
  Q_OBJECT
 public:
  // files: the motion files of the workspace that are no calibration files (the workspace's when
  // empty).
  explicit CAddModifyVideoFiles(QWidget* parent = nullptr, std::function<std::vector<ZIdCapDataFile*>()> files = {});

  void FillList();
  // The buttons on the selected row: choose a video for its file, or remove the file's video.
  void AssociateVideo();
  void RemoveVideo();
  // The video file chooser (a file dialog; tests replace it). Empty: cancelled.
  std::function<std::string()> chooseVideo;
  // The active motion file (the workspace's; tests replace it).
  std::function<ZIdCapDataFile*()> activeFile;

  QTableWidget* Table() const { return table_; }

 private:
  ZIdCapDataFile* SelectedFile() const;
  // The video window follows a change of the active file's video.
  void TellVideoWindow(ZIdCapDataFile* file);

  std::function<std::vector<ZIdCapDataFile*>()> files_;
  std::vector<ZIdCapDataFile*> rowFiles_;
  QTableWidget* table_ = nullptr;
};

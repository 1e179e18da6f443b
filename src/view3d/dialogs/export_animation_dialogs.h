// The menu's animation exports: "Export AVI File" (dialog 218) records a frame range of the active
// file's animation at a chosen rate and size, "Export BMP File" (dialog 219) writes the view's
// frame to an image file. Both work through the installed IAnimationView and IAnimationControl.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

class QComboBox;
class QLineEdit;
class ZIdCapDataFile;

class CExportAviFile : public QDialog {
  Q_OBJECT
 public:
  // file: the active motion file (null: none).
  CExportAviFile(ZIdCapDataFile* file, QWidget* parent = nullptr);

  // Fills the boxes and lists; false (after the message) without an active file.
  bool Initialize();
  // Runs the dialog when Initialize accepts; true when a recording was started.
  bool Run();
  // "Export": checks the frames and the rate, asks for the file and arms the recording.
  void Export();

  // The AVI file to write (a save dialog; tests replace it). Empty: cancelled.
  std::function<std::string()> chooseFile;
  int32_t outputWidth = 0, outputHeight = 0;  // the size chosen ("Window Size": the view's)

 private:
  ZIdCapDataFile* file_;
  QComboBox* sizes_ = nullptr;
  QComboBox* rates_ = nullptr;
  QLineEdit* start_ = nullptr;
  QLineEdit* end_ = nullptr;
};

class CExportOpenglToBmp : public QDialog {
  Q_OBJECT
 public:
  explicit CExportOpenglToBmp(QWidget* parent = nullptr);
  void Browse();
  // "Export": the view's frame at the view's size into the named file.
  void Export();
  // The image file (a file dialog; tests replace it). Empty: cancelled.
  std::function<std::string()> chooseFile;
  std::string written;  // the path the last export wrote

 private:
  QLineEdit* name_ = nullptr;
};

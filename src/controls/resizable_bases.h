// Resizable dialog and property-sheet bases: KWIDialog moves anchored controls by their modes
// and keeps a size grip and its initial size as minimum; CResizablePropertySheet stretches its
// tabs with the window and hides on close; CMyPropertySheet offers only "Close".
#pragma once

#include <QDialog>

#include <string>

#include "controls/anchor_layout.h"

class QDialogButtonBox;
class QPushButton;
class QSizeGrip;
class QTabWidget;

class KWIDialog : public QDialog {
  Q_OBJECT
 public:
  KWIDialog(int resource, QWidget* parent = nullptr);

  // Ties a child control (named "IDC_<id>") to the borders; see AnchorSet::AddAnchor.
  void AddAnchor(int controlId, int flags, int leftMode, int rightMode, int topMode, int bottomMode,
                 double hPosition = -1.0, double hSize = -1.0, double vPosition = -1.0, double vSize = -1.0);
  // Finishes set-up: the size grip and the minimum size (the present size).
  void InitResizing();
  // The border being dragged for the next size change (the window system does not say which).
  void SetSizingBorder(int code) { sizingBorder_ = code; }

  bool horizontalResizing = true;
  bool verticalResizing = true;
  const kw::controls::AnchorSet& Anchors() const { return anchors_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* Control(int id) const;
  kw::controls::AnchorSet anchors_;
  QSizeGrip* grip_ = nullptr;
  QSize initial_;
  QSize previous_;
  int sizingBorder_ = 8;
  bool initialised_ = false;
};

class CResizablePropertySheet : public QDialog {
  Q_OBJECT
 public:
  explicit CResizablePropertySheet(const std::string& caption, QWidget* parent = nullptr);
  void AddPage(QWidget* page, const std::string& title);
  // Hides the sheet; derived sheets do their own closing first.
  virtual void CloseSheet();
  QTabWidget* Tabs() const { return tabs_; }
  QPushButton* Button(int id) const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  QDialogButtonBox* buttons_ = nullptr;

 private:
  QTabWidget* tabs_ = nullptr;
  bool initialised_ = false;
};

// A sheet whose only button is "Close" (the cancel result).
class CMyPropertySheet : public CResizablePropertySheet {
  Q_OBJECT
 public:
  explicit CMyPropertySheet(const std::string& caption, QWidget* parent = nullptr);
  void CloseSheet() override { reject(); }
};

// Check-list controls with tool tips naming the checked items, the check list whose checks follow
// the selection, the report-list table style, the numeric edit, and the wizard page and sheet bases.
#pragma once

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include "controls/resizable_bases.h"

class KWICheckListCtrl : public QTreeWidget {
  Q_OBJECT
 public:
  explicit KWICheckListCtrl(QWidget* parent = nullptr);
  std::vector<std::string> CheckedNames() const;
  // The tip of a cell (item row, column).
  std::string CellToolTip(int row, int column) const;

 protected:
  bool viewportEvent(QEvent* event) override;
};

// Check marks follow the selection and the selection follows the check marks.
class CMacCompatibleListCtrl : public KWICheckListCtrl {
  Q_OBJECT
 public:
  explicit CMacCompatibleListCtrl(QWidget* parent = nullptr);

 private:
  bool guard_ = false;
};

class KWICheckListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit KWICheckListBox(QWidget* parent = nullptr);
  std::vector<std::string> CheckedNames() const;
  std::string ItemToolTip(int row) const;

 protected:
  bool viewportEvent(QEvent* event) override;
};

class CMacCompatibleListBox : public KWICheckListBox {
  Q_OBJECT
 public:
  using KWICheckListBox::KWICheckListBox;
};

// A read-only table shown as a report list: whole rows select, columns move, no row numbers.
void SetReportListStyle(QTableWidget& table);
// A spin box shown as its up and down arrows alone: the up-down control beside a list or a box.
void ShowArrowsOnly(QAbstractSpinBox& spin);

class CFloatNumEdit : public QLineEdit {
  Q_OBJECT
 public:
  using QLineEdit::QLineEdit;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

class CWizardPropertyPage;

class CWizardPropertySheet : public CResizablePropertySheet {
  Q_OBJECT
 public:
  using CResizablePropertySheet::CResizablePropertySheet;
  virtual void RequestClose(CWizardPropertyPage* page);
  virtual void PageNotify(CWizardPropertyPage* /*page*/) {}
};

class CWizardPropertyPage : public QWidget {
  Q_OBJECT
 public:
  CWizardPropertyPage(int resource, CWizardPropertySheet* sheet, QWidget* parent = nullptr);
  virtual void NotifyWizard();
  virtual void CloseWizard();
  CWizardPropertySheet* Sheet() const { return sheet_; }

 private:
  CWizardPropertySheet* sheet_;
};

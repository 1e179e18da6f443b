// The segment-to-force assignment windows over their widget-free editors: the list of the active
// file's assignments (231), one platform or structure assignment (322) and the custom force and
// COP assignment (325, also the editor of the two assignment commands); and their installation.
#pragma once

#include <array>
#include <functional>

#include <QWidget>

#include "dialogs/assignment_list_editor.h"
#include "dialogs/init_dialog.h"
#include "dialogs/segment_assignment_editors.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;

// The arrows of a spin control: up steps by -1, down by +1 (the arrow keys of its buddy edit
// alike). A spin with a buddy keeps the buddy's integer within its range.
class SpinArrows : public QWidget {
 public:
  explicit SpinArrows(QWidget* parent, std::function<void(int delta)> stepped);
  // The buddy edit whose integer the arrows and its arrow keys change (from low to high).
  void SetBuddy(QLineEdit* buddy, int low, int high);
  void SetRange(int low, int high);
  void Step(int delta);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void(int)> stepped_;
  QLineEdit* buddy_ = nullptr;
  int low_ = 0, high_ = 0;
};

class CViewModifySegmentFPAssignment : public CInitDialog {
 public:
  explicit CViewModifySegmentFPAssignment(const kw::dialogs::OneAssignmentValues& values, QWidget* parent = nullptr);
  const kw::dialogs::OneAssignmentValues& Values() const { return editor_.values; }
  kw::dialogs::OneAssignmentEditor& Editor() { return editor_; }
  void OnOK() override;

 protected:
  void OnInitDialog() override;

 private:
  void Refresh();
  kw::dialogs::OneAssignmentEditor editor_;
  QComboBox* segment_;
  QLineEdit* start_;
  QLineEdit* end_;
  SpinArrows* startSpin_;
  SpinArrows* endSpin_;
  QLabel* frameCount_;
  QPushButton* restore_;
  std::array<QLabel*, 4> texts_{};  // 1689, 1396, 1695, 1694
};

class CAddCustomForceAndCOPDlg : public CInitDialog {
 public:
  explicit CAddCustomForceAndCOPDlg(const SegmentForceDialogValues& values, QWidget* parent = nullptr);
  const SegmentForceDialogValues& Values() const { return editor_.values; }
  kw::dialogs::CustomAssignmentEditor& Editor() { return editor_; }
  void OnOK() override;

 protected:
  void OnInitDialog() override;

 private:
  void Refresh();
  void ReadTexts();
  kw::dialogs::CustomAssignmentEditor editor_;
  std::array<std::array<QComboBox*, 3>, 3> pickers_{};
  QCheckBox* automatic_;
  QComboBox* segment_;
  QLineEdit* start_;
  QLineEdit* end_;
  QListWidget* defined_;
  QListWidget* sequence_;
  QListWidget* excluded_;
  SpinArrows* move_;
  bool filling_ = false;
};

class CViewModifySegmentFPAssignments : public CInitDialog {
 public:
  explicit CViewModifySegmentFPAssignments(QWidget* parent = nullptr);
  kw::dialogs::AssignmentListEditor& Editor() { return editor_; }
  void OnOK() override;
  // Escape and the close box.
  void reject() override;

 protected:
  void OnInitDialog() override;

 private:
  void Refresh();
  std::vector<int> SelectedRows() const;
  kw::dialogs::AssignmentListEditor editor_;
  QTreeWidget* list_;
  QPushButton* update_;
  QPushButton* removeOverlaps_;
};

namespace kw::dialogs {

// The custom force and COP dialog for the two assignment commands.
void InstallSegmentAssignmentDialogs();
// File > ... > View/Edit Segment to Force assignments: the list dialog on the active file.
void RunSegmentAssignmentList(QWidget* parent);

}  // namespace kw::dialogs

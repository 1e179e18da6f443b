// The IK rotation order dialog (437): one segment of the active model with its IK parent and the
// three axes its IK rotations 1, 2 and 3 turn about, edited row by row. The dialog holds the
// segment's code and finds the segment anew whenever it needs it.
#pragma once

#include <QDialog>

#include <array>
#include <string>

class QLineEdit;

namespace kw::modelbuilder::ui {

class CDialogIKRotationOrder : public QDialog {
 public:
  explicit CDialogIKRotationOrder(std::string segment, QWidget* parent = nullptr);
  // The fields from the segment ("%7.4f"); typed values not yet stored are replaced.
  void Fill();
  // Stores the rows (each scaled to unit length) and closes; without the segment it stays open.
  void OnOK();

  QLineEdit* SegmentEdit() const { return segmentEdit_; }
  QLineEdit* ParentEdit() const { return parentEdit_; }
  QLineEdit* AxisEdit(int row, int column) const { return axes_[static_cast<size_t>(row * 3 + column)]; }

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  std::string segment_;
  QLineEdit* segmentEdit_ = nullptr;
  QLineEdit* parentEdit_ = nullptr;
  std::array<QLineEdit*, 9> axes_{};
};

}  // namespace kw::modelbuilder::ui

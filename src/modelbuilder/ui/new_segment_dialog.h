// "Create a New Segment": names a new segment of a classic link model from the segment codes the
// model does not use yet (or a typed three-letter code), with its kinematic-only flag.
#pragma once

#include <QDialog>

class CSegmentComboBox;
class QCheckBox;

namespace kw::modelbuilder::ui {

class CNewSegmentDialog : public QDialog {
 public:
  explicit CNewSegmentDialog(QWidget* parent = nullptr);
  // OK: the segment made and the dialog closed, or the refusal shown and the dialog kept.
  void OnOK();
  CSegmentComboBox* NameBox() const { return name_; }
  QCheckBox* KinematicOnly() const { return kinematicOnly_; }

 private:
  CSegmentComboBox* name_ = nullptr;
  QCheckBox* kinematicOnly_ = nullptr;
};

}  // namespace kw::modelbuilder::ui

// The laboratory orientation dialog (199): the laboratory's A/P and axial axes as two columns of
// six signed-axis buttons, the stored defaults marked, and an option to store the choice as the
// default.
#pragma once

#include <array>
#include <string>

#include "dialogs/init_dialog.h"
#include "dialogs/laboratory_orientation.h"

class QButtonGroup;
class QCheckBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QRadioButton;

class COrientationDLG : public CInitDialog {
 public:
  explicit COrientationDLG(kw::dialogs::ILaboratoryAxesTarget& target, QWidget* parent = nullptr);
  // Segment mode: the segment's directions relative to the laboratory.
  explicit COrientationDLG(kw::dialogs::ISegmentOrientationTarget& segment, QWidget* parent = nullptr);
  void OnOK() override;
  // OK of segment mode (button 3).
  void OnSegmentOK();
  // F1: opens the dialog's help topic.
  void OnHelp();

  // The program's help file path (its folder holds the Help folder).
  std::string helpFilePath;

 protected:
  void OnInitDialog() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  kw::dialogs::AxisButtons Checked(const std::array<QRadioButton*, 6>& buttons) const;

  kw::dialogs::ILaboratoryAxesTarget& target_;
  kw::dialogs::ISegmentOrientationTarget* segment_ = nullptr;
  QLabel* axialHeading_ = nullptr;
  QPushButton* laboratoryOk_ = nullptr;
  QPushButton* segmentOk_ = nullptr;
  kw::dialogs::AxisVector anteriorPosterior_{};
  kw::dialogs::AxisVector axial_{};
  std::array<QRadioButton*, 6> apButtons_{};
  std::array<QRadioButton*, 6> axialButtons_{};
  std::array<QLabel*, 6> apLabels_{};
  std::array<QLabel*, 6> axialLabels_{};
  QCheckBox* makeDefault_;
};

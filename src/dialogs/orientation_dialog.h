// The laboratory orientation dialog (199): the laboratory's A/P and axial axes as two columns of
// six signed-axis buttons, the stored defaults marked, and an option to store the choice as the
// default.
#pragma once

#include <array>
#include <string>

#include "dialogs/init_dialog.h"
#include "force/laboratory_orientation.h"

class QButtonGroup;
class QCheckBox;
class QKeyEvent;
class QLabel;
class QRadioButton;

class COrientationDLG : public CInitDialog {
 public:
  explicit COrientationDLG(kw::force::ILaboratoryAxesTarget& target, QWidget* parent = nullptr);
  void OnOK() override;
  // F1: opens the dialog's help topic.
  void OnHelp();

  // The program's help file path (its folder holds the Help folder).
  std::string helpFilePath;

 protected:
  void OnInitDialog() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  kw::force::AxisButtons Checked(const std::array<QRadioButton*, 6>& buttons) const;

  kw::force::ILaboratoryAxesTarget& target_;
  kw::force::AxisVector anteriorPosterior_{};
  kw::force::AxisVector axial_{};
  std::array<QRadioButton*, 6> apButtons_{};
  std::array<QRadioButton*, 6> axialButtons_{};
  std::array<QLabel*, 6> apLabels_{};
  std::array<QLabel*, 6> axialLabels_{};
  QCheckBox* makeDefault_;
};

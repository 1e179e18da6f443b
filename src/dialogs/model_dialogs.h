// The body mass dialog (212) and the calibration-interval dialog (153) over a link model. What
// they decide is in workspace/document/model_dialog_rules.h; these are the windows.
#pragma once

#include "dialogs/init_dialog.h"

class IWorkspaceLinkModel;
class QLineEdit;

inline constexpr const char* kTotalMassCaption = "Enter Body Mass and Height";
inline constexpr const char* kSubjectCalCaption = "Subject Calibration Interval";

class CTotalMassDialog : public CInitDialog {
 public:
  explicit CTotalMassDialog(IWorkspaceLinkModel& model, QWidget* parent = nullptr);
  void OnOK() override;

 protected:
  void OnInitDialog() override;

 private:
  IWorkspaceLinkModel& model_;
  QLineEdit* mass_;
  QLineEdit* height_;
};

class CSubjectCalDialog : public CInitDialog {
 public:
  explicit CSubjectCalDialog(IWorkspaceLinkModel& model, QWidget* parent = nullptr);
  void OnOK() override;

 protected:
  void OnInitDialog() override;

 private:
  IWorkspaceLinkModel& model_;
  QLineEdit* start_;
  QLineEdit* end_;
};

// "Real Time Graph Settings Dialog": the editor of Modify_RTGraph_Settings' parameters.
#pragma once

#include <QDialog>

#include "realtime/animation_commands.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace kw::realtime::ui {

class CCommandModifyRTGraphSettingsDlg : public QDialog {
  Q_OBJECT
 public:
  CCommandModifyRTGraphSettingsDlg(QWidget* parent, const GraphSettingsForm& form);
  const GraphSettingsForm& Form() const { return form_; }
  void accept() override;

  QRadioButton* Pane(int index) const { return panes_[index]; }  // X-Y, Y-Z, X-Z

 private:
  GraphSettingsForm form_;
  QRadioButton* panes_[3] = {};
  QCheckBox* fullScreen_ = nullptr;
  QCheckBox* sounds_ = nullptr;
  QCheckBox* vertical_ = nullptr;
  QCheckBox* horizontal_ = nullptr;
  QLineEdit* frames_ = nullptr;
  QLineEdit* gap_ = nullptr;
};

// Runs the dialog on the form: true on OK.
bool EditGraphSettings(QWidget* parent, GraphSettingsForm& form);

inline constexpr int kGraphSettingsDialogTemplate = 460;

}  // namespace kw::realtime::ui

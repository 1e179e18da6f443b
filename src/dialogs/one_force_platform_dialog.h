// "Modify One Force Platform Dialog" (491), the editor of Modify_One_Force_Platform, over the
// widget-free OneForcePlatformEditor.
#pragma once

#include <array>

#include "dialogs/force_platform_widgets.h"
#include "dialogs/init_dialog.h"
#include "dialogs/one_force_platform_editor.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CCommandModifyOneForcePlatformDlg : public CInitDialog {
 public:
  explicit CCommandModifyOneForcePlatformDlg(const OneForcePlatformDialogValues& values, QWidget* parent = nullptr);

  kw::dialogs::OneForcePlatformEditor& Editor() { return editor_; }
  // The values as Done left them (as handed in after Cancel).
  const OneForcePlatformDialogValues& Values() const { return editor_.values; }
  void OnOK() override;

 protected:
  void OnInitDialog() override;

 private:
  void Refresh();
  // A plain edit, or the value-or-expression edit.
  QLineEdit* Edit(int id, int x, int y, int w, bool expression = false);

  kw::dialogs::OneForcePlatformEditor editor_;
  QLineEdit* platformNumber_;
  QPushButton* getCurrent_;
  QCheckBox* update_;
  QCheckBox* scaled_;
  kw::dialogs::ForcePlatformWidgets platform_;
  bool filling_ = false;
};

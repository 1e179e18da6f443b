// "Modify Force Platform Parameters" (291), the editor of Modify_Force_Platform_Parameters and of
// the Force menu, over the widget-free ForcePlatformEditor; and its installation.
#pragma once

#include <array>

#include "dialogs/force_platform_editor.h"
#include "dialogs/force_platform_widgets.h"
#include "dialogs/init_dialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class CCommandFixForcePlatformDlg : public CInitDialog {
 public:
  explicit CCommandFixForcePlatformDlg(const ForcePlatformDialogValues& values, QWidget* parent = nullptr);

  kw::dialogs::ForcePlatformEditor& Editor() { return editor_; }
  // The values as Done left them (as handed in after Cancel).
  const ForcePlatformDialogValues& Values() const { return editor_.values; }
  void OnOK() override;

 protected:
  void OnInitDialog() override;

 private:
  // Shows the editor's state in every control.
  void Refresh();
  void RefreshList();
  QLineEdit* Edit(int id, int x, int y, int w);

  kw::dialogs::ForcePlatformEditor editor_;
  QTreeWidget* list_;
  kw::dialogs::ForcePlatformWidgets platform_;
  QCheckBox* update_;
  QCheckBox* scaled_;
  QLabel* unitLine_;
  QLineEdit* storageOrder_;
  QPushButton* reRead_;
  QPushButton* transpose_;
  QPushButton* pcs_;
  QPushButton* kyowa_;
  std::array<QLineEdit*, 2> zeroInterval_{};
  bool filling_ = false;
};

namespace kw::dialogs {

// Installs the all-platforms editor (ForcePlatformDialogValues) and the one-platform editor.
void InstallForcePlatformDialogs();

}  // namespace kw::dialogs

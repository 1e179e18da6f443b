// Dialog 443, "New Meta-command": asks for a name and writes the meta-command file of the
// given body into the meta-command folder.
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

class CNewMetaCmdDlg : public QDialog {
  Q_OBJECT
 public:
  // folder ends with a separator.
  CNewMetaCmdDlg(std::string body, std::string folder, QWidget* parent = nullptr);

  void OnSave();
  void OnOpenPluginFolder();
  QLineEdit* name() const { return name_; }

 private:
  std::string body_;
  std::string folder_;
  QLineEdit* name_;
  QPushButton* save_;
};

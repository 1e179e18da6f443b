// The "Filename Clash" dialog (233) over the rules of CClashActionDlg: a file being read has the
// name of one already open; the user ignores the duplicates or appends a suffix to their names.
#pragma once

#include <QDialog>

#include <optional>
#include <string>

#include "workspace/name_clash.h"

class QLabel;
class QLineEdit;
class QRadioButton;

class QtClashActionDlg : public QDialog {
 public:
  explicit QtClashActionDlg(const std::string& clashingName, QWidget* parent = nullptr);

  // The suffix to append, or nothing to ignore the duplicate files (also when closed without OK).
  std::optional<std::string> Answer() const { return rules_.Answer(); }
  // OK keeps the dialog open while "Append Suffix " has an empty suffix.
  void accept() override;

 private:
  void ShowState();
  CClashActionDlg rules_;
  QRadioButton* ignore_ = nullptr;
  QRadioButton* append_ = nullptr;
  QLineEdit* suffix_ = nullptr;
  QLabel* suffixLabel_ = nullptr;
};

// Runs the dialog modally for a clashing name (the program installs this with
// kw::workspace::SetClashDialog).
std::optional<std::string> RunClashActionDialog(const std::string& clashingName, QWidget* parent = nullptr);

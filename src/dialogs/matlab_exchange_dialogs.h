// The MATLAB exchange dialogs: "Call M-File Properties" (286) of Call_MFile, "Export Signals to
// Matfile" (290) of the two export commands and "Import Data from Matfile" (289) of the two import
// commands. Each edits a copy of its values (plugins/matlab_exchange_rows.h) and hands them back
// only on Done; InstallMatlabExchangeDialogs puts them behind the command-dialog seam.
#pragma once

#include <memory>
#include <string>

#include "dialogs/init_dialog.h"
#include "plugins/matlab_exchange_rows.h"

class DialogTemplateLayout;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace kw::dialogs {

// The sent half of the call and export dialogs: the choice box 1029, the variable edit 1480, the
// add button 1034 and the list 1475.
class MatlabSentHalf {
 public:
  MatlabSentHalf(QWidget& dialog, const DialogTemplateLayout& layout, int top, const char* addText,
                 kw::plugins::MatlabSentRows& rows, const kw::plugins::MatlabExchangeChoices& choices);
  void Refresh();
  // The index of the chosen entry, or -1 (text typed into the box chooses nothing).
  int ChosenIndex() const;
  void Add();
  void Rename(int row, const std::string& variable);
  void Delete(int row);

 private:
  kw::plugins::MatlabSentRows& rows_;
  const kw::plugins::MatlabExchangeChoices& choices_;
  QComboBox* choice_;
  QLineEdit* variable_;
  QTreeWidget* list_;
  bool refreshing_ = false;
};

// The returned half of the call and import dialogs: the type box 1477, the name 1478, the variable
// 1479, in the import dialog the folder 1480, the add button 1033 and the list 1476.
class MatlabReturnedHalf {
 public:
  MatlabReturnedHalf(QWidget& dialog, const DialogTemplateLayout& layout, int top, bool importDialog,
                     kw::plugins::MatlabReturnedRows& rows, const std::vector<std::string>& typeNames);
  void Refresh();
  // False (after the message) when no type is chosen.
  bool Add();
  void Rename(int row, const std::string& variable);
  void Delete(int row);

 private:
  bool importDialog_;
  kw::plugins::MatlabReturnedRows& rows_;
  QComboBox* type_;
  QLineEdit* name_;
  QLineEdit* variable_;
  QLineEdit* folder_ = nullptr;
  QTreeWidget* list_;
  bool refreshing_ = false;
};

}  // namespace kw::dialogs

class CCommandCallMFileDlg : public CInitDialog {
 public:
  explicit CCommandCallMFileDlg(kw::plugins::CallMFileDialogValues values, QWidget* parent = nullptr);
  ~CCommandCallMFileDlg() override;
  const kw::plugins::CallMFileDialogValues& Values() const { return values_; }
  void OnOK() override;

 protected:
  void OnInitDialog() override;

 private:
  kw::plugins::CallMFileDialogValues values_;
  std::unique_ptr<kw::dialogs::MatlabSentHalf> sent_;
  std::unique_ptr<kw::dialogs::MatlabReturnedHalf> returned_;
  QLineEdit* mfile_;
  QCheckBox* calibration_;
  QLineEdit* fileSent_;
  QLineEdit* fileReturned_;
};

class CCommandExportMatfileDlg : public CInitDialog {
 public:
  explicit CCommandExportMatfileDlg(kw::plugins::ExportMatfileDialogValues values, QWidget* parent = nullptr);
  ~CCommandExportMatfileDlg() override;
  const kw::plugins::ExportMatfileDialogValues& Values() const { return values_; }
  void OnOK() override;

 protected:
  void OnInitDialog() override;

 private:
  kw::plugins::ExportMatfileDialogValues values_;
  std::unique_ptr<kw::dialogs::MatlabSentHalf> sent_;
  QLineEdit* file_;
  QPushButton* browse_;
  QCheckBox* nan_;
};

class CCommandImportMatfileDlg : public CInitDialog {
 public:
  explicit CCommandImportMatfileDlg(kw::plugins::ImportMatfileDialogValues values, QWidget* parent = nullptr);
  ~CCommandImportMatfileDlg() override;
  const kw::plugins::ImportMatfileDialogValues& Values() const { return values_; }
  void OnOK() override;

 protected:
  void OnInitDialog() override;

 private:
  kw::plugins::ImportMatfileDialogValues values_;
  std::unique_ptr<kw::dialogs::MatlabReturnedHalf> returned_;
  QLineEdit* file_;
  QPushButton* browse_;
};

namespace kw::dialogs {
// Installs the three dialogs behind the command-dialog seam.
void InstallMatlabExchangeDialogs();
}  // namespace kw::dialogs

// The small modal input dialogs. A caller sets the public members, runs exec() and reads the
// members back only after QDialog::Accepted; Cancel leaves every member as it was. A check
// that fails in OK shows its message and keeps the dialog open.
#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Common frame: loads the members into the controls when shown, stores them on an accepted OK.
class KWInputDialog : public QDialog {
  Q_OBJECT
 public:
  KWInputDialog(int resource, const char* caption, QWidget* parent);
  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;
  // Members into controls.
  virtual void Load() = 0;
  // Checks the controls; an empty text accepts. Nothing is stored yet.
  virtual std::string Check() { return {}; }
  // Controls into members (only after Check accepted).
  virtual void Store() = 0;

  QLineEdit* AddLineEdit(int id);
  QLabel* AddLabel(int id, const QString& text);
  // OK (1) with okText and Cancel (2), in one row at the bottom.
  void AddButtons(const char* okText, bool cancelVisible);
  QPushButton* okButton = nullptr;
  QPushButton* cancelButton = nullptr;
};

class CEditTextDlg : public KWInputDialog {
  Q_OBJECT
 public:
  explicit CEditTextDlg(QWidget* parent = nullptr);
  std::string text;
  std::string title;

 protected:
  void Load() override;
  void Store() override;

 private:
  QPlainTextEdit* editor_ = nullptr;
};

class CEnterGenericValueDlg : public KWInputDialog {
  Q_OBJECT
 public:
  explicit CEnterGenericValueDlg(QWidget* parent = nullptr);
  std::string value;
  std::string prompt;

 protected:
  void Load() override;
  void Store() override;

 private:
  QLineEdit* value_ = nullptr;
  QLabel* prompt_ = nullptr;
};

class CEnterMetricName : public KWInputDialog {
  Q_OBJECT
 public:
  explicit CEnterMetricName(QWidget* parent = nullptr);
  void SetSignalName(const std::string& name) { signalName = name; }
  std::string dataItemName;                 // in
  std::string signalName;                   // in
  std::vector<std::string> eventLabels;     // in: the EVENT_LABEL names of the workspace
  std::string metricName;                   // out
  std::string rangeStart;                   // out
  std::string rangeEnd;                     // out
  bool useRange = false;                    // out

 protected:
  void Load() override;
  void Store() override;

 private:
  QCheckBox* useRange_ = nullptr;
  QCheckBox* suffix_ = nullptr;
  QComboBox* start_ = nullptr;
  QComboBox* end_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLabel* dataItem_ = nullptr;
};

class CEnterModelName : public KWInputDialog {
  Q_OBJECT
 public:
  // modelNames: the names of the workspace's link models.
  explicit CEnterModelName(std::vector<std::string> modelNames, QWidget* parent = nullptr);
  std::string modelName;  // out

 protected:
  void Load() override;
  std::string Check() override;
  void Store() override;

 private:
  std::vector<std::string> modelNames_;
  QLineEdit* name_ = nullptr;
};

class CEnterModelNameAndCalibration : public KWInputDialog {
  Q_OBJECT
 public:
  explicit CEnterModelNameAndCalibration(std::vector<std::string> modelNames, QWidget* parent = nullptr);
  std::string calibrationFile;  // out
  std::string modelName;        // out
  // The open-file dialog of "Browse"; replaceable for tests. Empty when cancelled.
  std::function<std::string(const std::string& startFolder)> choosePath;
  void OnBrowse();

 protected:
  void Load() override;
  std::string Check() override;
  void Store() override;

 private:
  std::vector<std::string> modelNames_;
  std::string browsed_;
  QLineEdit* path_ = nullptr;
};

class CInputBooleanDlg : public KWInputDialog {
  Q_OBJECT
 public:
  explicit CInputBooleanDlg(QWidget* parent = nullptr);
  int value = 0;
  std::string prompt;

 protected:
  void Load() override;
  void Store() override;

 private:
  QCheckBox* value_ = nullptr;
  QLabel* prompt_ = nullptr;
};

class CInputIntegerDlg : public KWInputDialog {
  Q_OBJECT
 public:
  explicit CInputIntegerDlg(QWidget* parent = nullptr);
  int minimum;
  int maximum;
  std::string prompt;
  int value = 0;

 protected:
  void Load() override;
  std::string Check() override;
  void Store() override;

 private:
  QLineEdit* value_ = nullptr;
  QLabel* prompt_ = nullptr;
  int checked_ = 0;
};

class CInputNameAndStringDlg : public KWInputDialog {
  Q_OBJECT
 public:
  explicit CInputNameAndStringDlg(QWidget* parent = nullptr);
  std::string name;
  std::string value;
  std::string valueLabel;
  std::string nameLabel;
  std::string title;
  bool nameFixed = false;

 protected:
  void Load() override;
  void Store() override;

 private:
  QLineEdit* name_ = nullptr;
  QPlainTextEdit* value_ = nullptr;
  QLabel* nameLabel_ = nullptr;
  QLabel* valueLabel_ = nullptr;
};

class CInputNameTypeValue : public KWInputDialog {
  Q_OBJECT
 public:
  explicit CInputNameTypeValue(QWidget* parent = nullptr);
  std::string title;
  std::string name;
  std::string value;
  std::string nameLabel;
  std::string typeLabel;
  std::string valueLabel;
  std::string type;
  bool nameAndTypeFixed = false;

 protected:
  void Load() override;
  void Store() override;

 private:
  QLineEdit* name_ = nullptr;
  QLineEdit* value_ = nullptr;
  QComboBox* type_ = nullptr;
  QLabel* nameLabel_ = nullptr;
  QLabel* typeLabel_ = nullptr;
  QLabel* valueLabel_ = nullptr;
};

class CInputStringDlg : public KWInputDialog {
  Q_OBJECT
 public:
  explicit CInputStringDlg(QWidget* parent = nullptr);
  std::string value;
  std::string prompt;

 protected:
  void Load() override;
  void Store() override;

 private:
  QLineEdit* value_ = nullptr;
  QLabel* prompt_ = nullptr;
};

class CRenameItemDlg : public KWInputDialog {
  Q_OBJECT
 public:
  explicit CRenameItemDlg(QWidget* parent = nullptr);
  std::string title;
  std::string acceptText;
  std::string newName;
  std::string oldName;

 protected:
  void Load() override;
  void Store() override;

 private:
  QLineEdit* newName_ = nullptr;
  QLabel* oldName_ = nullptr;
};

// Dialog 349, "Set pipeline parameters": rows of default value, name and type that define the
// parameters of a multiple-value prompt.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;

class CCommandCreateMultiGlobalParametersDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CCommandCreateMultiGlobalParametersDlg(QWidget* parent = nullptr);

  // Set by the caller before exec(); read after OK (the first rowCount entries).
  std::vector<std::string> types;
  std::vector<std::string> defaultValues;
  std::vector<std::string> names;
  int rowCount = 0;
  std::string lastType, lastDefaultValue, lastName;

  int exec() override;

  void OnAddParameter();
  void OnModifyParameter();
  void OnDeleteParameter();
  void OnDblClkList();
  // The end of an in-place edit of the marked row's default value (cancelled: nullptr).
  void OnEndLabelEditList(const std::string* text);

  QTreeWidget* list() const { return list_; }

 protected:
  void accept() override;

 private:
  void Init();
  void AppendRow(const std::string& name, const std::string& type, const std::string& value);
  int MarkedRow() const;
  QTreeWidget* list_;
  QPushButton* modify_;
  QPushButton* delete_;
  int initialRowCount_ = 0;
};

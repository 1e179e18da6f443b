// The dialogs of the prompt commands: one value (341, "Set pipeline parameter") and several
// named values (348, "Set the pipeline parameters"), and the parameter editor of the multiple
// prompt, which opens the definition dialog 349.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "pipeline/interaction.h"

class QComboBox;
class QLabel;
class QRadioButton;
class QTreeWidget;
struct MultiplePromptDefinitions;

class CCommandPromptGlobalParameterDlg : public QDialog {
  Q_OBJECT
 public:
  CCommandPromptGlobalParameterDlg(const kw::pipeline::ValuePrompt& prompt, QWidget* parent = nullptr);
  // The answer as the dialog stands (ok tells how it was closed).
  kw::pipeline::ValuePromptAnswer Answer() const;
  // OK with a text the prompt refuses keeps the dialog open with its box.
  void accept() override;

  QLabel* promptText;
  QRadioButton* trueButton;
  QRadioButton* falseButton;
  QComboBox* values;

 private:
  std::function<std::string(const std::string&)> refusal_;
};

class CCommandPromptMultipleGlobalParameterDlg : public QDialog {
  Q_OBJECT
 public:
  CCommandPromptMultipleGlobalParameterDlg(const std::vector<kw::pipeline::PromptRow>& rows,
                                           QWidget* parent = nullptr);
  std::vector<kw::pipeline::PromptRow> rows;

  void OnModifySelectedItem();
  QTreeWidget* list() const { return list_; }

 protected:
  void accept() override;

 private:
  int SelectedRow() const;
  QTreeWidget* list_;
};

namespace kw::pipeline::ui {

// The dialog of Prompt_For_Multiple_Pipeline_Parameter_Values (installed for
// MultiplePromptDefinitions): the definition dialog on the rows; true after OK, the rows then
// hold the dialog's rows.
bool EditMultiplePromptDefinitions(MultiplePromptDefinitions& rows, QWidget* parent = nullptr);

}  // namespace kw::pipeline::ui

// A modal dialog that prepares its controls once, when it is first shown (or when a caller asks
// for it directly), and whose OK button runs a check that may keep it open.
#pragma once

#include <QDialog>

class QPushButton;
class QShowEvent;

class CInitDialog : public QDialog {
 public:
  explicit CInitDialog(QWidget* parent = nullptr) : QDialog(parent) {}

  // Fills the controls from the members; runs once.
  void InitDialog();
  // Reads the controls back and accepts; a failed check keeps the dialog open.
  virtual void OnOK() = 0;

 protected:
  virtual void OnInitDialog() = 0;
  void showEvent(QShowEvent* event) override;
  // An "OK" (id 1, default) or "Cancel" (id 2) button wired to OnOK or reject.
  QPushButton* MakeOkButton();
  QPushButton* MakeCancelButton();

 private:
  bool initialised_ = false;
};

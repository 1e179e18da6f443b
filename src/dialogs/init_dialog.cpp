/*
 * Defers filling the controls until the derived object is complete, since a constructor could not
 * reach the derived OnInitDialog.
 */
#include "dialogs/init_dialog.h"

#include <QPushButton>
#include <QShowEvent>

void CInitDialog::InitDialog() {
  if (initialised_) return;
  // Set before the call, so a nested InitDialog cannot fill the controls twice.
  initialised_ = true;
  OnInitDialog();
}

void CInitDialog::showEvent(QShowEvent* event) {
  InitDialog();
  QDialog::showEvent(event);
}

QPushButton* CInitDialog::MakeOkButton() {
  auto* button = new QPushButton("OK", this);
  button->setDefault(true);
  connect(button, &QPushButton::clicked, this, [this] { OnOK(); });
  return button;
}

QPushButton* CInitDialog::MakeCancelButton() {
  auto* button = new QPushButton("Cancel", this);
  // Keeps Enter from triggering Cancel merely because it has the focus.
  button->setAutoDefault(false);
  connect(button, &QPushButton::clicked, this, &QDialog::reject);
  return button;
}

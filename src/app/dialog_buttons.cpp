/*
 * Builds a dialog's right-aligned OK and Cancel row, wired to accept and reject.
 */
#include "app/dialog_buttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace kw::app {

// The dialog owns the buttons, but the returned row has no parent until the caller adds it to a
// layout.
QHBoxLayout* OkCancelRow(QDialog* dialog) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  auto* ok = new QPushButton("OK", dialog);
  ok->setObjectName("IDC_1");
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  row->addWidget(ok);
  auto* cancel = new QPushButton("Cancel", dialog);
  cancel->setObjectName("IDC_2");
  // Otherwise Cancel would become the default button while focused, and Enter would reject.
  cancel->setAutoDefault(false);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  row->addWidget(cancel);
  return row;
}

}  // namespace kw::app

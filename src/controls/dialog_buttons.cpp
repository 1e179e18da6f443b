/*
 * Builds the button row that ends a dialog with accept or reject; the dialog owns the buttons,
 * while the caller must place the returned layout, which has no parent yet.
 */
#include "controls/dialog_buttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

#include "controls/object_names.h"

namespace kw::controls {

QHBoxLayout* OkCancelRow(QDialog* dialog) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  auto* ok = new QPushButton("OK", dialog);
  ok->setObjectName(QString::fromStdString(ControlName(kIdOk)));
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  row->addWidget(ok);
  auto* cancel = new QPushButton("Cancel", dialog);
  cancel->setObjectName(QString::fromStdString(ControlName(kIdCancel)));
  // Otherwise Qt would let Enter press Cancel while it has the focus.
  cancel->setAutoDefault(false);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  row->addWidget(cancel);
  return row;
}

}  // namespace kw::controls

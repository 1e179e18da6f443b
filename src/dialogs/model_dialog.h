// A Qt dialog that edits a command-dialog model in place (its constructor takes the model and the
// parent): shown on a copy, the edits go back only after OK.
#pragma once

#include <QApplication>
#include <QDialog>
#include <utility>

#include "pipeline/command_dialogs.h"

namespace kw::dialogs {

template <class Dialog, class Model>
bool EditModelWithDialog(Model& values, QWidget* parent) {
  Model edited = values;
  Dialog dialog(edited, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  values = std::move(edited);
  return true;
}

// Installs the dialog as the model's command dialog, over the active window.
template <class Dialog, class Model>
void InstallModelDialog() {
  kw::pipeline::SetCommandDialog<Model>(
      [](Model& values) { return EditModelWithDialog<Dialog>(values, QApplication::activeWindow()); });
}

}  // namespace kw::dialogs

// A loaded language module's texts on the program's dialogs: each widget named for a dialog
// template ("IDD_<resource>") takes the module's texts for that template when it is first shown.
#pragma once

#include <QObject>

#include "app/language_modules.h"

class QWidget;

namespace kw::app {

class ModuleDialogTexts : public QObject {
 public:
  explicit ModuleDialogTexts(const LanguageModules& languages) : languages_(languages) {}
  bool eventFilter(QObject* watched, QEvent* event) override;

  // Puts the texts on the dialog's caption and on its controls ("IDC_<id>" by control id, other
  // labels by their built-in text).
  static void Apply(QWidget& dialog, const DialogTexts& texts);

 private:
  const LanguageModules& languages_;
};

}  // namespace kw::app

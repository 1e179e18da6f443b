/*
 * Swaps the built-in texts of a dialog for those of a language module at the moment the dialog is
 * shown. The event filter reads the template number from the widget's object name, fetches the
 * texts for it and hands both to Apply, which works through the child widgets. It sees only events
 * of objects it has been installed on.
 */
#include "app/module_dialog_texts.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

namespace kw::app {

namespace {

constexpr const char* kTranslatedProperty = "kwModuleTexts";

// The number after prefix in an object name; -1 when the name is not of that form.
int NumberAfter(const QString& name, const QString& prefix) {
  // "IDC_1230" with prefix "IDC_" gives 1230; "IDC_", "IDC_12a" and "IDC_-5" all give -1.
  if (!name.startsWith(prefix)) return -1;
  bool ok = false;
  const int number = name.mid(prefix.size()).toInt(&ok);  // not the number rule: an object name the program gave
  return ok && number >= 0 ? number : -1;
}

void SetControlText(QWidget& control, const QString& text) {
  if (auto* label = qobject_cast<QLabel*>(&control)) {
    label->setText(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(&control)) {
    button->setText(text);
  } else if (auto* group = qobject_cast<QGroupBox*>(&control)) {
    group->setTitle(text);
  }
}

}  // namespace

void ModuleDialogTexts::Apply(QWidget& dialog, const DialogTexts& texts) {
  if (texts.caption) dialog.setWindowTitle(QString::fromStdString(*texts.caption));
  // The search is recursive, so controls inside group boxes and nested pages are reached too.
  for (QWidget* control : dialog.findChildren<QWidget*>()) {
    const int id = NumberAfter(control->objectName(), QStringLiteral("IDC_"));
    if (id >= 0) {
      auto text = texts.controls.find(id);
      if (text != texts.controls.end()) SetControlText(*control, QString::fromStdString(text->second));
      // A control with a numeric id is never matched by its text, even when the module has nothing
      // for that id.
      continue;
    }
    auto* label = qobject_cast<QLabel*>(control);
    if (label == nullptr) continue;
    auto text = texts.labels.find(label->text().toStdString());
    if (text != texts.labels.end()) label->setText(QString::fromStdString(text->second));
  }
}

bool ModuleDialogTexts::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && watched->isWidgetType() && !watched->property(kTranslatedProperty).toBool()) {
    const int resource = NumberAfter(watched->objectName(), QStringLiteral("IDD_"));
    if (resource >= 0) {
      auto* widget = static_cast<QWidget*>(watched);
      // The mark is set even when the module has no texts for the template, so later shows skip
      // the lookup. It also keeps labels from being matched by text that has already been
      // replaced.
      widget->setProperty(kTranslatedProperty, true);
      if (const DialogTexts* texts = languages_.Dialog(resource)) Apply(*widget, *texts);
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace kw::app

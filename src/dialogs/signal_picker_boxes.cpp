/*
 * Fills combo boxes, lists and a step control with workspace choices for other dialogs to use. The
 * signal picker and the owner box both go through ShowChoices, which redraws a box without
 * emitting its signals, so refilling it from a change handler does not trigger that handler again.
 * The picker works from type to folder to name, since each choice narrows the next.
 */
#include "dialogs/signal_picker_boxes.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSpinBox>

#include "controls/qt_text.h"

#include "exporters/signal_pickers.h"

namespace kw::dialogs {

void ShowChoices(QComboBox& box, const std::vector<std::string>& choices, const std::string& text, bool appendMissing) {
  const QSignalBlocker block(&box);
  box.clear();
  for (const std::string& choice : choices) box.addItem(QString::fromStdString(choice));
  if (text.empty()) {
    // Adding items to an empty combo box makes Qt select the first one, so "nothing selected" has
    // to be set explicitly.
    box.setCurrentIndex(-1);
    return;
  }
  int found = box.findText(QString::fromStdString(text), Qt::MatchFixedString);
  if (found < 0 && appendMissing) {
    box.addItem(QString::fromStdString(text));
    found = box.count() - 1;
  }
  box.setCurrentIndex(found);
  // Must follow setCurrentIndex, because index -1 clears the text of an editable box. The text
  // appears only if the box is editable.
  if (found < 0) box.setEditText(QString::fromStdString(text));
}

void ShowSignalPicker(const SignalPickerBoxes& boxes, bool withType, const std::string& type, const std::string& folder,
                      const std::string& name, const std::string& component) {
  // boxes.type is touched only when withType is set, so a caller without a type box may leave it
  // null.
  if (withType) ShowChoices(*boxes.type, kw::exporters::IndexTypeChoices(), type, true);
  const bool none = type == "NO_SELECTION";
  ShowChoices(*boxes.folder, none ? std::vector<std::string>{} : kw::exporters::IndexFolderChoices(type),
              none ? std::string() : folder, true);
  const bool folderListed = boxes.folder->findText(QString::fromStdString(folder), Qt::MatchFixedString) >= 0;
  const bool noNames = none || !folderListed;
  ShowChoices(*boxes.name, noNames ? std::vector<std::string>{} : kw::exporters::IndexNameChoices(type, folder),
              noNames ? std::string() : name, true);
  boxes.component->setText(none ? QString() : QString::fromStdString(component));
}

void ShowOwnerChoices(QComboBox& box, const std::string& owner) {
  ShowChoices(box, kw::exporters::OwnerChoices(), owner, false);
}

void ShowListItems(QListWidget& list, const std::vector<std::string>& items) {
  list.clear();
  for (const std::string& item : items) list.addItem(Q(item));
}

QSpinBox* StepSpin(QWidget* parent, const std::function<void(int)>& onStep) {
  auto* spin = new QSpinBox(parent);
  spin->setRange(-1, 1);
  // The parent is also the context of the connection, so it must not be null. The range allows one
  // step either way; without the return to 0, a second click upwards would be stuck at 1 and
  // report nothing.
  QObject::connect(spin, &QSpinBox::valueChanged, parent, [spin, onStep](int step) {
    if (step == 0) return;
    onStep(step);
    const QSignalBlocker block(spin);
    spin->setValue(0);
  });
  return spin;
}

}  // namespace kw::dialogs

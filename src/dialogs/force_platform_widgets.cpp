/*
 * Moves one platform's state between ForcePlatformControls and the Qt controls. Show pushes the
 * whole state out, and StoreTyped sets up connections that write typed texts back. Because setText
 * also emits textChanged, the two directions meet, and the caller's filling flag keeps a refresh
 * from being stored as typing.
 */
#include "dialogs/force_platform_widgets.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "controls/qt_text.h"

namespace kw::dialogs {

void SetEditText(QLineEdit* edit, const std::string& text) {
  if (edit->text() != Q(text)) edit->setText(Q(text));
}

// The type caption, COP caption and miscellaneous group may be null; every other pointer must be
// set before the call.
void ForcePlatformWidgets::Show(const ForcePlatformControls& c) const {
  if (typeCaption != nullptr) typeCaption->setText(Q(c.typeCaption));
  // An index of -1 clears the selection. A changed index emits currentIndexChanged here too, not
  // just on a user's choice.
  type->setCurrentIndex(c.typeIndex);
  type->setEnabled(c.enabled);
  for (QLineEdit* edit : zeros) edit->setEnabled(c.enabled);
  for (size_t i = 0; i < 2; ++i) SetEditText(zeros[i], c.zeros[i]);
  for (size_t i = 0; i < 3; ++i) {
    SetEditText(origin[i], c.origin[i]);
    origin[i]->setEnabled(c.enabled);
  }
  for (size_t row = 0; row < 4; ++row) {
    SetEditText(cornerOrder[row], c.cornerOrder[row]);
    cornerOrder[row]->setEnabled(c.enabled);
    for (size_t k = 0; k < 3; ++k) {
      SetEditText(corners[row][k], c.corners[row][k]);
      corners[row][k]->setEnabled(c.enabled);
    }
  }
  for (size_t k = 0; k < 12; ++k) {
    SetEditText(channels[k], c.channels[k]);
    // The edit needs both an enabled platform and a channel in use; its text is set either way.
    channels[k]->setEnabled(c.enabled && c.channelEnabled[k]);
    rowCaptions[k]->setText(Q(c.rowCaptions[k]));
    SetEditText(cop[k], c.cop[k]);
    cop[k]->setVisible(c.copShown);
    cop[k]->setEnabled(c.enabled);
  }
  for (size_t k = 0; k < 144; ++k) {
    SetEditText(cells[k], c.cells[k]);
    cells[k]->setEnabled(c.enabled && c.cellEnabled[k]);
  }
  copGroup->setVisible(c.copShown);
  if (copCaption != nullptr) copCaption->setVisible(c.copShown);
  // The COP section brings the translation and rotation edits with it, but they can also show
  // without it.
  const bool miscellaneous = c.copShown || c.copMiscellaneousShown;
  if (miscellaneousGroup != nullptr) miscellaneousGroup->setVisible(miscellaneous);
  translationCaption->setVisible(miscellaneous);
  translationCaption->setText(Q(c.copTranslationCaption));
  rotationCaption->setVisible(miscellaneous);
  for (size_t i = 0; i < 3; ++i) {
    SetEditText(copMiscellaneous[i], c.copMiscellaneous[i]);
    copMiscellaneous[i]->setVisible(miscellaneous);
    copMiscellaneous[i]->setEnabled(c.enabled);
  }
}

// Call once per set of edits. The connections hold references to filling and to the strings inside
// c, so both must outlive them; assigning new contents to c is fine, replacing the object is not.
// They end when owner or the edit is destroyed.
void ForcePlatformWidgets::StoreTyped(QObject& owner, ForcePlatformControls& c, const bool& filling) const {
  auto typed = [&owner, &filling](QLineEdit* edit, std::string& target) {
    QObject::connect(edit, &QLineEdit::textChanged, &owner, [&filling, &target](const QString& text) {
      // The flag is read at each signal, not at connection time. Each keystroke stores the raw
      // text, so c can hold a half-typed number such as "-".
      if (!filling) target = text.toStdString();
    });
  };
  for (size_t i = 0; i < 3; ++i) {
    typed(origin[i], c.origin[i]);
    typed(copMiscellaneous[i], c.copMiscellaneous[i]);
  }
  for (size_t row = 0; row < 4; ++row) {
    typed(cornerOrder[row], c.cornerOrder[row]);
    for (size_t k = 0; k < 3; ++k) typed(corners[row][k], c.corners[row][k]);
  }
  for (size_t k = 0; k < 12; ++k) typed(cop[k], c.cop[k]);
  for (size_t k = 0; k < 144; ++k) typed(cells[k], c.cells[k]);
}

}  // namespace kw::dialogs

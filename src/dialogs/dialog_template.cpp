#include "dialogs/dialog_template.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QFontMetrics>
#include <QWidget>

QString DialogObjectName(int resource) { return QStringLiteral("IDD_%1").arg(resource); }

QString ControlObjectName(int controlId) {
  return controlId == kStaticControlId ? QStringLiteral("IDC_STATIC") : QStringLiteral("IDC_%1").arg(controlId);
}

DialogTemplateLayout::DialogTemplateLayout(QWidget& dialog, int width, int height) {
  // The dialog base units as the templates were drawn for them: the average width of the 52
  // letters, rounded, and the line height. A font's own average width is narrower than its
  // letters, which left texts cut off in controls sized by the template.
  const QFontMetrics metrics(dialog.font());
  const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  charWidth_ = std::max(1, (letters / 26 + 1) / 2);
  charHeight_ = std::max(1, metrics.height());
  dialog.setFixedSize(ToPixelsX(width), ToPixelsY(height));
}

int DialogTemplateLayout::ToPixelsX(int units) const { return units * charWidth_ / 4; }
int DialogTemplateLayout::ToPixelsY(int units) const { return units * charHeight_ / 8; }

void DialogTemplateLayout::Place(QWidget& control, int controlId, int x, int y, int w, int h) const {
  control.setObjectName(ControlObjectName(controlId));
  const int height = qobject_cast<QComboBox*>(&control) != nullptr ? control.sizeHint().height() : ToPixelsY(h);
  int width = ToPixelsX(w);
  // A one-line label, check box or radio button is never narrower than its text: this font's
  // indicators and margins are wider than those the template was drawn for.
  const auto* label = qobject_cast<QLabel*>(&control);
  if ((label != nullptr && !label->wordWrap()) || qobject_cast<QCheckBox*>(&control) != nullptr ||
      qobject_cast<QRadioButton*>(&control) != nullptr)
    width = std::max(width, control.sizeHint().width());
  control.setGeometry(ToPixelsX(x), ToPixelsY(y), width, height);
}

QLineEdit* PlaceEdit(QWidget& dialog, const DialogTemplateLayout& layout, int id, int x, int y, int w) {
  auto* control = new QLineEdit(&dialog);
  layout.Place(*control, id, x, y, w, 12);
  return control;
}

QComboBox* PlaceEditableCombo(QWidget& dialog, const DialogTemplateLayout& layout, int id, int x, int y, int w) {
  auto* control = new QComboBox(&dialog);
  control->setEditable(true);
  control->setInsertPolicy(QComboBox::NoInsert);
  layout.Place(*control, id, x, y, w, 120);
  return control;
}

QPushButton* PlaceButton(QWidget& dialog, const DialogTemplateLayout& layout, int id, int x, int y, int w,
                         const char* text) {
  auto* control = new QPushButton(text, &dialog);
  control->setAutoDefault(false);
  layout.Place(*control, id, x, y, w, 14);
  return control;
}

QGroupBox* PlaceGroup(QWidget& dialog, const DialogTemplateLayout& layout, int id, int x, int y, int w, int h,
                      const char* text) {
  auto* control = new QGroupBox(text, &dialog);
  layout.Place(*control, id, x, y, w, h);
  control->lower();
  return control;
}

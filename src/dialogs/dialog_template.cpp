#include "dialogs/dialog_template.h"

#include <algorithm>

#include <QComboBox>
#include <QFontMetrics>
#include <QWidget>

QString DialogObjectName(int resource) { return QStringLiteral("IDD_%1").arg(resource); }

QString ControlObjectName(int controlId) {
  return controlId == kStaticControlId ? QStringLiteral("IDC_STATIC") : QStringLiteral("IDC_%1").arg(controlId);
}

DialogTemplateLayout::DialogTemplateLayout(QWidget& dialog, int width, int height) {
  const QFontMetrics metrics(dialog.font());
  charWidth_ = std::max(1, metrics.averageCharWidth());
  charHeight_ = std::max(1, metrics.height());
  dialog.setFixedSize(ToPixelsX(width), ToPixelsY(height));
}

int DialogTemplateLayout::ToPixelsX(int units) const { return units * charWidth_ / 4; }
int DialogTemplateLayout::ToPixelsY(int units) const { return units * charHeight_ / 8; }

void DialogTemplateLayout::Place(QWidget& control, int controlId, int x, int y, int w, int h) const {
  control.setObjectName(ControlObjectName(controlId));
  const int height = qobject_cast<QComboBox*>(&control) != nullptr ? control.sizeHint().height() : ToPixelsY(h);
  control.setGeometry(ToPixelsX(x), ToPixelsY(y), ToPixelsX(w), height);
}

/*
 * Reads the displayed text of Qt input widgets as UTF-8 strings.
 */
#include "controls/qt_text.h"

#include <QComboBox>
#include <QLineEdit>

std::string StdText(const QComboBox& box) { return box.currentText().toStdString(); }
std::string StdText(const QLineEdit& box) { return box.text().toStdString(); }

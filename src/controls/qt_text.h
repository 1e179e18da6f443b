// The program's byte strings as Qt strings.
#pragma once

#include <QString>

#include <string>

class QComboBox;
class QLineEdit;

inline QString Q(const std::string& text) { return QString::fromStdString(text); }

// The current text of a combo box or line edit as a byte string.
std::string StdText(const QComboBox& box);
std::string StdText(const QLineEdit& box);

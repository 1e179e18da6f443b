// The program's byte strings as Qt strings.
#pragma once

#include <QString>

#include <string>

inline QString Q(const std::string& text) { return QString::fromStdString(text); }

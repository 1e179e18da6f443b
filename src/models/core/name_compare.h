// Case-insensitive equality of names, one definition for the model files.
#pragma once

#include <string>

#include "core/strings.h"

inline bool EqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

// Case-insensitive equality of names, one definition for the model files.
#pragma once

#include <string>

#include "core/strings.h"

// Same answer as CompareNoCase(a, b) == 0 (ASCII letters folded), without copying either name:
// the pose passes compare names for every landmark on every frame.
inline bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x == y) continue;
    const unsigned char ux = x >= 'a' && x <= 'z' ? static_cast<unsigned char>(x - 'a' + 'A') : x;
    const unsigned char uy = y >= 'a' && y <= 'z' ? static_cast<unsigned char>(y - 'a' + 'A') : y;
    if (ux != uy) return false;
  }
  return true;
}

// The key under which names equal as EqualNoCase has them fall together: ASCII letters upper-cased.
inline std::string NameKey(const std::string& name) {
  std::string key = name;
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

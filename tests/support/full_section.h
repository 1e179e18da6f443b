// A C3D trial's parameter section of the format's 255 blocks filled with text records until only
// `free` bytes of it are left (each record takes about 20 bytes beside its texts).
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "data/c3d/c3d_file.h"

inline void FillParameterSection(C3DFile& file, std::size_t free) {
  file.CreateParameterSection(255, c3d::kIntel);
  // Texts of 255 characters, 255 a record, then one of the bytes left.
  std::size_t bytes = 255 * 512 - free;
  for (int part = 1; bytes > 20; ++part) {
    const std::size_t n = std::min<std::size_t>(255, (bytes - 20) / 255);
    const std::vector<std::string> texts = n > 0 ? std::vector<std::string>(n, std::string(255, 'f'))
                                                 : std::vector<std::string>{std::string(bytes - 20, 'f')};
    file.WriteStringArrayParameter(texts, "FILL", "F" + std::to_string(part), "");
    bytes -= (n > 0 ? n * 255 : bytes - 20) + 20;
  }
}

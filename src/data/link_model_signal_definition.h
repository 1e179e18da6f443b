// The definition record of a link-model-based signal, held by value in every signal row and
// stored with LINK_MODEL_BASED rows. Fields are kept by position, as the workspace file stores them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct LinkModelSignalDefinition {
  int32_t value0 = 0;
  std::string text1;
  std::string text2;
  std::string text3;
  std::array<int32_t, 3> firstGroup{0, 0, 0};
  int32_t value5 = 0;
  std::array<int32_t, 3> secondGroup{0, 1, 2};
  std::string text7;
  int32_t value8 = 0;
  int32_t value9 = 0;
  std::string text10;

  bool operator==(const LinkModelSignalDefinition&) const = default;
};

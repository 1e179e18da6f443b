// The hierarchy record of the HTR export: one entry per exported segment.
#pragma once

#include <array>
#include <string>

using HtrVector = std::array<float, 3>;
using HtrMatrix = std::array<std::array<float, 3>, 3>;  // [row][column]

struct CHtrHierarchyRecord {
  CHtrHierarchyRecord();

  int numbers[3] = {0, 0, 0};
  // names[1]: the segment's code; names[2]: its parent's code ("LAB" for the laboratory).
  std::string names[3];
  HtrVector vectors[3] = {};
  HtrMatrix matrix;  // identity at construction
};

// result = A * (transpose(B) * v + (P - Q)), computed in floats.
HtrVector HtrTransform(const HtrVector& v, const HtrMatrix& a, const HtrMatrix& b, const HtrVector& p,
                       const HtrVector& q);

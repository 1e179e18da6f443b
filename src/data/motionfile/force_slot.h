// TEMPORARY slot for the force-platform types that the force library defines. The motion file
// embeds them by value; this header is replaced by "force/force_items.h" once that exists.
// Only the fields the motion file itself reads are declared here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CForceItem {
  int16_t type = -1;
  float corners[4][3] = {};  // metres, laboratory coordinates
};

class CForceItems {
 public:
  int16_t count = 0;
  float minimumForce = 20.0f;
  std::vector<CForceItem> items;
};

struct CStructureSurface {
  float corners[4][3] = {};
};

struct CForceStructureItem {
  int16_t type = 0;
  std::vector<CStructureSurface> surfaces;
};

class CForceStructureItems {
 public:
  std::vector<CForceStructureItem> items;
};

class CSegmentForceAssignment {
 public:
  int32_t segmentIndex = -1;
  int32_t platformNumber = 0;
  int32_t structureNumber = 0;
  int32_t firstFrame = 0;
  int32_t lastFrame = 0;
};

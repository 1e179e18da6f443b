// A 3D view state that only keeps the pick ranges a drawing sets.
#pragma once

#include <array>
#include <cstdint>

#include "data/motionfile/draw_sink.h"

namespace drawtest {

class PickView : public IView3dState {
 public:
  bool IsTargetHighlighted(int32_t) const override { return false; }
  void SetPointNameRange(uint32_t, uint32_t, uint32_t) override {}
  float BackgroundRed() const override { return 0; }
  void SetPickRange(int32_t range, int32_t first, int32_t last) override { ranges[range] = {first, last}; }
  void GetPickRange(int32_t range, int32_t& first, int32_t& last) const override {
    first = ranges[range][0];
    last = ranges[range][1];
  }
  std::array<std::array<int32_t, 2>, 7> ranges{{{0, -1}, {0, -1}, {0, -1}, {0, -1}, {0, -1}, {0, -1}, {0, -1}}};
};

}  // namespace drawtest

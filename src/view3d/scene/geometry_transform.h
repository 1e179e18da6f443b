// The three modes of the segment geometry transform dialog without widgets: which geometry fields
// the horizontal (H), vertical (V) and clockwise (CW) sliders set, their ranges and labels, and
// the positions a geometry's fields give back.
#pragma once

#include <array>
#include <cstdint>

class GraphicsModel;

namespace kw::view3d {

enum class GeometryTransformMode { rotate, scale, move };

struct GeometryTransformRange {
  int32_t minimum, maximum;
  const char* horizontal;  // the labels under H, beside V and under CW
  const char* vertical;
  const char* clockwise;
};
GeometryTransformRange TransformRangeOf(GeometryTransformMode mode);

// Slider positions H, V, CW.
using TransformSliders = std::array<int32_t, 3>;
// The mode's fields as positions (rotate: H = about y, V = about x, CW = about z; scale:
// 100 x (x, z, y); move: 100 x (y, x, z)), truncated toward zero.
TransformSliders SlidersFromGeometry(GeometryTransformMode mode, const GraphicsModel& geometry);
// The mode's fields from the positions (rotations in degrees; scales and moves / 100).
void ApplyTransformSliders(GeometryTransformMode mode, const TransformSliders& sliders, GraphicsModel& geometry);
// Only the mode's fields back to none: rotations 0, scales 1, moves 0.
void ResetTransformMode(GeometryTransformMode mode, GraphicsModel& geometry);

}  // namespace kw::view3d

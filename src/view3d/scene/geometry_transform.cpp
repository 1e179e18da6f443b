/*
 * Converts between a geometry's placement fields and three integer slider positions, in both
 * directions. The mode picks one field array and the axis each slider stands for, so reading and
 * applying must use the same axis order. Reading drops fractions, so a read followed by an apply
 * can change the stored placement slightly.
 */
#include "view3d/scene/geometry_transform.h"

#include <cmath>

#include "geometry/graphics_model.h"

namespace kw::view3d {

GeometryTransformRange TransformRangeOf(GeometryTransformMode mode) {
  switch (mode) {
    case GeometryTransformMode::scale: return {1, 500, "Scale Width", "Scale Height", "Scale Depth"};
    case GeometryTransformMode::move: return {-100, 100, "Move Back/Forward", "Move Left/Right", "Move Up/Down"};
    case GeometryTransformMode::rotate: break;
  }
  return {-180, 180, "Horizontal Rotation", "Vertical Rotation", "Clockwise Rotation"};
}

TransformSliders SlidersFromGeometry(GeometryTransformMode mode, const GraphicsModel& g) {
  // Truncation works toward zero on both sides: an offset of -1.239 becomes -123, and 0.456
  // becomes 45.
  auto position = [](float value) { return static_cast<int32_t>(std::trunc(value)); };
  switch (mode) {
    case GeometryTransformMode::scale:
      // Depth (y) comes last here because the third slider carries it, so scales of (1, 2, 3) read
      // back as {100, 300, 200}.
      return {position(100 * g.placementScale[0]), position(100 * g.placementScale[2]), position(100 * g.placementScale[1])};
    case GeometryTransformMode::move:
      return {position(100 * g.placementOffset[1]), position(100 * g.placementOffset[0]), position(100 * g.placementOffset[2])};
    case GeometryTransformMode::rotate: break;
  }
  return {position(g.placementRotation[1]), position(g.placementRotation[0]), position(g.placementRotation[2])};
}

void ApplyTransformSliders(GeometryTransformMode mode, const TransformSliders& s, GraphicsModel& g) {
  const float h = static_cast<float>(s[0]), v = static_cast<float>(s[1]), cw = static_cast<float>(s[2]);
  switch (mode) {
    case GeometryTransformMode::rotate:
      g.placementRotation[0] = v, g.placementRotation[1] = h, g.placementRotation[2] = cw;
      break;
    case GeometryTransformMode::scale:
      g.placementScale[0] = h / 100.0f, g.placementScale[1] = cw / 100.0f, g.placementScale[2] = v / 100.0f;
      break;
    case GeometryTransformMode::move:
      // The first two sliders cross over to y and x: positions {50, -25, 10} give the offset
      // (-0.25, 0.5, 0.1).
      g.placementOffset[0] = v / 100.0f, g.placementOffset[1] = h / 100.0f, g.placementOffset[2] = cw / 100.0f;
      break;
  }
}

void ResetTransformMode(GeometryTransformMode mode, GraphicsModel& g) {
  float* fields = mode == GeometryTransformMode::rotate ? g.placementRotation
                  : mode == GeometryTransformMode::scale ? g.placementScale
                                                          : g.placementOffset;
  // Scale is a factor, so its neutral value is 1 where the other modes use 0.
  const float none = mode == GeometryTransformMode::scale ? 1.0f : 0.0f;
  for (int c = 0; c < 3; ++c) fields[c] = none;
}

}  // namespace kw::view3d

/*
 * Draws an axis triad and a cylinder between two points through the sink, each inside its own
 * matrix push so that the caller's frame is unchanged. Render state is not saved: the triad leaves
 * lighting on and the cylinder leaves culling off, whatever they were before.
 */
#include "geometry/draw_primitives.h"

#include <cmath>

#include "data/motionfile/draw_sink.h"
#include "data/motionfile/target_drawing.h"

namespace kw::geometry {

void DrawAxisTriad(IDrawSink& sink, float length, float lineWidth) {
  sink.SetLighting(false);
  sink.SetLineWidth(lineWidth);
  sink.PushMatrix();
  DrawAxisLines(sink, length);
  sink.PopMatrix();
  sink.SetLineWidth(1.0f);
  sink.SetLighting(true);
}

void DrawCylinderBetween(IDrawSink& sink, const float from[3], const float to[3], float radius, int slices) {
  sink.SetLighting(true);
  sink.SetSmoothShading(true);
  sink.SetBackFaceCulling(false);
  float d[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
  const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  if (length >= 1e-15f)
    for (float& x : d) x /= length;
  float a[3] = {1.0f - d[0] * d[0], -d[0] * d[1], -d[0] * d[2]};
  const float al = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  if (al >= 1e-15f)
    for (float& x : a) x /= al;
  const float c[3] = {d[1] * a[2] - d[2] * a[1], d[2] * a[0] - d[0] * a[2], d[0] * a[1] - d[1] * a[0]};
  // Columns are c, the direction d as y, a, and the start point; the -90 degree turn about x then
  // lays the cylinder's z axis along d. From the origin to (0, 0, 2), d is (0, 0, 1), a is (1, 0,
  // 0) and c is (0, 1, 0).
  const float m[16] = {c[0], c[1], c[2], 0, d[0], d[1], d[2], 0, a[0], a[1], a[2], 0, from[0], from[1], from[2], 1};
  sink.PushMatrix();
  sink.MultMatrix(m);
  sink.Rotate(-90.0f, 1, 0, 0);
  sink.Cylinder(radius, radius, length, slices, 1);
  sink.PopMatrix();
}

}  // namespace kw::geometry

// Small drawing primitives that the link models and the 3D scene share.
#pragma once

class IDrawSink;

namespace kw::geometry {
// Three lines from the current origin along x (red), y (green) and z (blue); lighting off while
// drawn, line width back to 1.
void DrawAxisTriad(IDrawSink& sink, float length, float lineWidth);
// A lit, smooth, unculled cylinder of the radius from `from` to `to` (a direction shorter than
// 1e-15 is used as it is).
void DrawCylinderBetween(IDrawSink& sink, const float from[3], const float to[3], float radius, int slices);
}  // namespace kw::geometry

// The pure decisions of marker and centre-of-mass drawing, and the axis triad.
#pragma once

#include "data/motionfile/draw_sink.h"

namespace kw::motionfile {
DrawMaterial DefaultPointMaterial();
DrawMaterial GapFilledPointMaterial();
DrawMaterial TrackedPointMaterial();
DrawMaterial HighlightPointMaterial();
DrawMaterial CenterOfMassMaterial();
// The material of a point coloured by its residual.
DrawMaterial ResidualPointMaterial(float residual);
// The trail vertex colour of a frame with residual >= 0.
void TrailColour(float residual, bool colourByResidual, float rgb[3]);
// Sphere radius of a display mode for a point size; 0 for a hidden point (mode 3).
float PointRadius(int32_t displayMode, float size);
// Axis length of the triad at a zoom value.
float LabelledAxisLength(float zoom);
// First and last frame of a trail window, clipped to 1 .. frames.
void TrailRange(const TrailOptions& trail, int32_t frame, int32_t frames, int32_t& first, int32_t& last);
}  // namespace kw::motionfile

// Three lines from the origin along x, y and z, red, green and blue, in the current line width.
void DrawAxisLines(IDrawSink& sink, float length);
// An axis triad at the origin with its letters, sized by the view's zoom value.
void DrawLabelledAxes(IDrawSink& sink, float zoom);

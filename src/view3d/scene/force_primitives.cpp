/*
 * Draws force platforms, force structure surfaces and force arrows through an IDrawSink. Arrows
 * share one path: a direction is turned into a frame by ArrowFrame, the frame is multiplied onto
 * the matrix stack, and DrawArrow builds the shape along the local y axis. Matrix pushes and pops
 * are balanced and the line width returns to 1, but lighting, culling and material stay as last
 * set, so the platform, surface and arrow drawing set the states they depend on first.
 */
#include "view3d/scene/force_primitives.h"

#include <cmath>
#include <initializer_list>

#include "core/strings.h"
#include "data/signal_types.h"
#include "force/force_items.h"
#include "force/force_structures.h"

namespace kw::view3d {

namespace {

using kw::data::kMissing;

// A surface quad, filled (corners 3 to 0) in its colour or light grey, with a grey outline.
void DrawOutlinedQuad(IDrawSink& sink, const float (&c)[4][3], bool fill, const float (&fillColour)[3],
                      std::initializer_list<int> outlineOrder) {
  fill ? sink.SetColor(fillColour[0], fillColour[1], fillColour[2]) : sink.SetColor(0.9f, 0.9f, 0.9f);
  sink.Begin(DrawPrimitive::Quads);
  // The corner order fixes which side is the front. DrawForcePlatform culls back faces, so
  // reversing it would show the platform from the opposite side only.
  for (int k : {3, 2, 1, 0}) sink.Vertex(c[k][0], c[k][1], c[k][2]);
  sink.End();
  sink.SetLineWidth(2.0f);
  sink.SetColor(0.4f, 0.4f, 0.4f);
  sink.Begin(DrawPrimitive::LineLoop);
  for (int k : outlineOrder) sink.Vertex(c[k][0], c[k][1], c[k][2]);
  sink.End();
  sink.SetLineWidth(1.0f);
}

// A radius under 0.005 selects the dull variant. The palette decides which names count: Vector
// ignores case and knows BLUE, GREEN and GRAY, Force matches BLUE and GRAY exactly, and
// ForceStructure only BLUE. Unmatched names fall back to orange for ForceStructure and red
// otherwise, so "GREEN" is green under Vector but red under Force.
DrawMaterial ArrowMaterial(const std::string& colour, float radius, ArrowPalette palette) {
  const bool dull = radius < 0.005f;
  auto is = [&](const char* name) {
    return palette == ArrowPalette::Vector ? CompareNoCase(colour, name) == 0 : colour == name;
  };
  DrawMaterial m;
  if (is("BLUE")) {
    SetRgba(m.ambient, 0, 0, 0.4f, 1);
    dull ? SetRgba(m.diffuse, 0.2f, 0.2f, 0.4f, 1) : SetRgba(m.diffuse, 0, 0, 1, 1);
  } else if (palette == ArrowPalette::Vector && is("GREEN")) {
    SetRgba(m.ambient, 0, 0.4f, 0, 1);
    dull ? SetRgba(m.diffuse, 0.2f, 0.4f, 0.2f, 1) : SetRgba(m.diffuse, 0, 1, 0, 1);
  } else if (palette != ArrowPalette::ForceStructure && is("GRAY")) {
    SetRgba(m.ambient, 0.7f, 0.7f, 0.7f, 1);
    dull ? SetRgba(m.diffuse, 0.3f, 0.3f, 0.3f, 1) : SetRgba(m.diffuse, 1, 1, 1, 1);
  } else if (palette == ArrowPalette::ForceStructure) {
    SetRgba(m.ambient, 0.4f, 0.2f, 0, 1);
    dull ? SetRgba(m.diffuse, 0.4f, 0.1f, 0.2f, 1) : SetRgba(m.diffuse, 1, 0.5f, 0, 1);
  } else {
    SetRgba(m.ambient, 0.4f, 0, 0, 1);
    dull ? SetRgba(m.diffuse, 0.4f, 0.2f, 0.2f, 1) : SetRgba(m.diffuse, 1, 0, 0, 1);
  }
  if (dull) {
    SetRgba(m.specular, 0.3f, 0.3f, 0.3f, 0);
    m.shininess = 1;
  } else {
    SetRgba(m.specular, 1, 1, 1, 1);
    m.shininess = 10;
  }
  SetRgba(m.emission, 0, 0, 0, 1);
  return m;
}

// Vectors shorter than the threshold are left unchanged, so with 1e-15 a zero vector stays zero
// and is not divided by zero. The length is computed in double, where squares of large floats do
// not overflow.
void Normalise(float v[3], double threshold) {
  const double n = std::sqrt(static_cast<double>(v[0]) * v[0] + static_cast<double>(v[1]) * v[1] +
                             static_cast<double>(v[2]) * v[2]);
  if (n >= threshold)
    for (int i = 0; i < 3; ++i) v[i] = static_cast<float>(v[i] / n);
}

float LengthOf(const float v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

}  // namespace

// The direction must have unit length, because the projection that removes its share from the x
// axis relies on it. The result is column by column: w, u, v, then the origin, so local y runs
// along the direction. For u = (0, 0, 1), v is (1, 0, 0) and w is (0, 1, 0).
void ArrowFrame(const float direction[3], const float origin[3], float frame[16]) {
  const float* u = direction;
  // The laboratory x axis made perpendicular to u; for a direction along x, the y axis.
  float v[3] = {1.0f - u[0] * u[0], -u[0] * u[1], -u[0] * u[2]};
  // For u = (1, 0, 0) the projected x axis vanishes and has no direction to normalise; the y axis
  // then gives v = (0, 1, 0).
  if (LengthOf(v) < 1e-6f) {
    v[0] = -u[1] * u[0];
    v[1] = 1.0f - u[1] * u[1];
    v[2] = -u[1] * u[2];
  }
  Normalise(v, 1e-15);
  // w is the cross product of u and v, which makes the frame right-handed. Swapping the factors
  // would mirror it and turn front faces into back faces.
  const float w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const float columns[4][3] = {{w[0], w[1], w[2]}, {u[0], u[1], u[2]}, {v[0], v[1], v[2]}, {origin[0], origin[1], origin[2]}};
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 3; ++r) frame[c * 4 + r] = columns[c][r];
    frame[c * 4 + 3] = c == 3 ? 1.0f : 0.0f;
  }
}

// The length is split into a tail cone, a shaft and a head, with tipFraction taken once at each
// end. Length 1 and fraction 0.1 give 0.1, 0.8 and 0.1. The fraction must stay below 0.5 for the
// shaft to have a positive length.
void DrawArrow(IDrawSink& sink, const std::string& colour, float length, float radius, float tipFraction,
               ArrowPalette palette) {
  sink.SetLighting(true);
  sink.SetSmoothShading(true);
  sink.SetBackFaceCulling(true);
  sink.SetCulledFace(CulledFace::Back);
  sink.SetMaterial(ArrowMaterial(colour, radius, palette));
  const float tip = tipFraction * length;
  const float shaft = (1.0f - 2.0f * tipFraction) * length;
  sink.PushMatrix();
  // Cylinders are built along z; this turn lays z onto y, the axis ArrowFrame aligns with the
  // direction.
  sink.Rotate(-90.0f, 1, 0, 0);
  sink.Cylinder(0.0f, radius, tip, 8, 8);
  sink.Translate(0, 0, tip);
  sink.Cylinder(radius, radius, shaft, 8, 8);
  sink.Translate(0, 0, shaft);
  // The head starts at twice the shaft's radius and narrows to a point at the full length.
  sink.Cylinder(2.0f * radius, 0.0f, tip, 8, 8);
  sink.PopMatrix();
}

void DrawArrowAlongVector(IDrawSink& sink, const float vector[3], const float origin[3], const std::string& colour,
                          float lengthScale, float radius, float tipFraction) {
  // The third component alone decides whether the vector is missing.
  if (vector[2] == kMissing) return;
  float u[3] = {vector[0], vector[1], vector[2]};
  // The length has to be taken before Normalise overwrites u, as it sets the arrow's size below.
  const float n = LengthOf(u);
  Normalise(u, 1e-15);
  float frame[16];
  ArrowFrame(u, origin, frame);
  sink.PushMatrix();
  sink.MultMatrix(frame);
  DrawArrow(sink, colour, lengthScale * n, radius, tipFraction, ArrowPalette::Vector);
  sink.PopMatrix();
}

void ForcePrimitives::DrawForcePlatform(const CForceItem& platform, int fill, const std::string& label) {
  sink_.SetLighting(false);
  sink_.SetBackFaceCulling(true);
  sink_.SetCulledFace(CulledFace::Back);
  sink_.SetDepthTest(true);
  const auto& c = platform.corners;
  // Taken as an unsigned 16-bit number, a type of -1 becomes 65535 and so fails the test for under
  // 100. Types that get no surface still get their label and corner spheres.
  const uint16_t type = static_cast<uint16_t>(platform.type);
  if (type < 100 || type == 666) DrawOutlinedQuad(sink_, c, fill != 0, {0.2f, 0.0f, 0.3f}, {0, 1, 2, 3});
  if (!label.empty()) {
    sink_.PushMatrix();
    // The midpoint of the diagonal between corners 0 and 2 places the label at the centre of a
    // rectangular platform.
    sink_.Translate((c[0][0] + c[2][0]) * 0.5f, (c[0][1] + c[2][1]) * 0.5f, (c[0][2] + c[2][2]) * 0.5f);
    sink_.DrawString(label, 0.0002f, false, false);
    sink_.PopMatrix();
  }
  sink_.SetLighting(true);
  const float colours[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // Corners 0, 1 and 2 get red, green and blue spheres and corner 3 none, which makes the corner
  // numbering visible in the scene.
  for (int k = 0; k < 3; ++k) {
    const float* colour = colours[k];
    sink_.SetMaterial(MaterialOf({0.3f * colour[0], 0.3f * colour[1], 0.3f * colour[2], 1},
                                 {0.6f * colour[0], 0.6f * colour[1], 0.6f * colour[2], 1}, {1, 1, 1, 1}, 100));
    sink_.PushMatrix();
    sink_.Translate(c[k][0], c[k][1], c[k][2]);
    sink_.Sphere(0.01f, 10, 10);
    sink_.PopMatrix();
  }
}

void ForcePrimitives::DrawForceStructureSurface(const CForceStructureItem& structure, int fill) {
  sink_.SetLighting(false);
  // With culling off the surface is seen from both sides, unlike a platform.
  sink_.SetBackFaceCulling(false);
  sink_.SetDepthTest(true);
  for (const CStructureSurface& surface : structure.surfaces) {
    DrawOutlinedQuad(sink_, surface.corners, fill != 0, {0.3f, 0.0f, 0.2f}, {3, 2, 1, 0});
  }
  sink_.SetLighting(true);
  // Puts the default material in place so that later lit drawing does not inherit an earlier one.
  sink_.SetMaterial(DrawMaterial{});
}

void ForcePrimitives::DrawVector(const float force[3], const float cop[3], float scale, float radius,
                                 float tipFraction, const std::string& colour, ArrowPalette palette) {
  // Undrawable forces leave before any state or matrix is touched.
  if (!IsDrawableForce(force)) return;
  sink_.SetLighting(true);
  sink_.SetDepthTest(true);
  float u[3] = {force[0], force[1], force[2]};
  const float length = LengthOf(u);
  Normalise(u, 0.0);
  float frame[16];
  ArrowFrame(u, cop, frame);
  sink_.PushMatrix();
  sink_.MultMatrix(frame);
  DrawArrow(sink_, colour, length * scale, radius, tipFraction, palette);
  sink_.PopMatrix();
}

void ForcePrimitives::DrawForceVector(const float force[3], const float cop[3], float scale, float radius,
                                      float tipFraction, const std::string& colour) {
  DrawVector(force, cop, scale, radius, tipFraction, colour, ArrowPalette::Force);
}

void ForcePrimitives::DrawForceStructureVector(const float force[3], const float cop[3], float scale, float radius,
                                               float tipFraction, const std::string& colour) {
  DrawVector(force, cop, scale, radius, tipFraction, colour, ArrowPalette::ForceStructure);
}

void ForcePrimitives::DrawForceArrow(const float origin[3], const float axes[9], const std::string& colour,
                                     float length, float radius, float tipFraction) {
  // The arrow runs along the first axis (axes row by row).
  float frame[16];
  // Only the first three values of axes are read, and they are not normalised here, so the first
  // row must already be a unit vector.
  ArrowFrame(axes, origin, frame);
  sink_.PushMatrix();
  sink_.MultMatrix(frame);
  DrawArrow(sink_, colour, length, radius, tipFraction, ArrowPalette::Force);
  sink_.PopMatrix();
}

// Uses whatever colour, width and lighting the sink has at the time, so the caller sets these
// beforehand.
void ForcePrimitives::Line(const float from[3], const float to[3]) {
  sink_.Begin(DrawPrimitive::Lines);
  sink_.Vertex(from[0], from[1], from[2]);
  sink_.Vertex(to[0], to[1], to[2]);
  sink_.End();
}

}  // namespace kw::view3d

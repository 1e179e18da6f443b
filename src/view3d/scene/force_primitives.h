// The force drawing of the 3D view: force platforms, force-structure surfaces and force arrows
// (cone, shaft, cone along the current y axis), in the colours of their colour names. The motion
// file decides what is drawn; these routines turn it into draw-sink primitives.
#pragma once

#include <string>

#include "data/motionfile/draw_sink.h"
#include "force/force_draw_sink.h"

namespace kw::view3d {

// The arrow colour sets: the force routines' (RED, BLUE, GRAY), the force structures' (BLUE and an
// orange rest) and the vector arrows' (BLUE, GREEN, GRAY, case ignored); any other name is red.
enum class ArrowPalette { Force, ForceStructure, Vector };

// An arrow of the length along the current +y axis from the current origin.
void DrawArrow(IDrawSink& sink, const std::string& colour, float length, float radius, float tipFraction,
               ArrowPalette palette);
// An arrow from origin along the vector, lengthScale x |vector| long; nothing when the vector's z
// is the missing value.
void DrawArrowAlongVector(IDrawSink& sink, const float vector[3], const float origin[3], const std::string& colour,
                          float lengthScale, float radius, float tipFraction);
// The column-major frame whose +y runs along the unit direction, x perpendicular to it (from the
// laboratory x axis, or the y axis when the direction lies along x), placed at origin.
void ArrowFrame(const float direction[3], const float origin[3], float frame[16]);

// IForceDrawSink over a draw sink and the stroke font.
class ForcePrimitives : public IForceDrawSink {
 public:
  explicit ForcePrimitives(IDrawSink& sink) : sink_(sink) {}

  // fill: the dark-background flag (dark quads and surfaces).
  void DrawForcePlatform(const CForceItem& platform, int fill, const std::string& label) override;
  void DrawForceStructureSurface(const CForceStructureItem& structure, int fill) override;
  void DrawForceVector(const float force[3], const float cop[3], float scale, float radius, float tipFraction,
                       const std::string& colour) override;
  void DrawForceStructureVector(const float force[3], const float cop[3], float scale, float radius,
                                float tipFraction, const std::string& colour) override;
  void DrawForceArrow(const float origin[3], const float axes[9], const std::string& colour, float length,
                      float radius, float tipFraction) override;
  void SetLighting(bool enabled) override { sink_.SetLighting(enabled); }
  void SetLineWidth(float width) override { sink_.SetLineWidth(width); }
  void SetColor(float r, float g, float b) override { sink_.SetColor(r, g, b); }
  void Line(const float from[3], const float to[3]) override;

 private:
  void DrawVector(const float force[3], const float cop[3], float scale, float radius, float tipFraction,
                  const std::string& colour, ArrowPalette palette);
  IDrawSink& sink_;
};

}  // namespace kw::view3d

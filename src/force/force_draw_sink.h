// The force drawing primitives as the 3D view provides them. The motion file decides what is
// drawn, in which colour and at which size; the view turns the calls into OpenGL.
#pragma once

#include <string>

class CForceItem;
class CForceStructureItem;

class IForceDrawSink {
 public:
  virtual ~IForceDrawSink() = default;

  // The platform quad with its outline, label and corner spheres.
  virtual void DrawForcePlatform(const CForceItem& platform, int flag, const std::string& label) = 0;
  // A structure surface (grey when inactive), its outline and reference points.
  virtual void DrawForceStructureSurface(const CForceStructureItem& structure, int flag) = 0;
  // An arrow at the COP along the force, of length scale x |force|.
  virtual void DrawForceVector(const float force[3], const float cop[3], float scale, float arrowSize1,
                               float arrowSize2, const std::string& colour) = 0;
  virtual void DrawForceStructureVector(const float force[3], const float cop[3], float scale,
                                        float arrowSize1, float arrowSize2, const std::string& colour) = 0;
  // An arrow of the given length along the first axis of the frame (axes row by row) placed at origin.
  virtual void DrawForceArrow(const float origin[3], const float axes[9], const std::string& colour,
                              float length, float arrowSize1, float arrowSize2) = 0;

  virtual void SetLighting(bool enabled) = 0;
  virtual void SetLineWidth(float width) = 0;
  virtual void SetColor(float red, float green, float blue) = 0;
  virtual void Line(const float from[3], const float to[3]) = 0;
};

// True when a force vector has something to draw: Z present and length above 1e-7.
bool IsDrawableForce(const float force[3]);
// An orthonormal frame (rows) whose first axis is the unit direction of v; false for |v| <= 1e-7.
bool ForceArrowFrame(const float v[3], float axes[9]);

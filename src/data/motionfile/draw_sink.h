// What the motion file's drawing code needs of the 3D view: an abstract sink of drawing primitives
// (the view implements it with OpenGL and GLU; tests record the calls) and the view state that the
// drawing reads or sets.
#pragma once

#include <cstdint>
#include <string>

// A front-face material (RGBA colours and shininess).
struct DrawMaterial {
  float ambient[4] = {0.3f, 0.3f, 0.3f, 1.0f};
  float diffuse[4] = {0.6f, 0.6f, 0.6f, 1.0f};
  float specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float shininess = 100.0f;
};

enum class DrawPrimitive { Lines, LineStrip, LineLoop, Quads, Triangles, Polygon };

class IDrawSink {
 public:
  virtual ~IDrawSink() = default;

  virtual void SetLighting(bool enabled) = 0;
  virtual void SetDepthTest(bool enabled) = 0;
  // Enables back-face culling (back faces culled) or disables culling.
  virtual void SetBackFaceCulling(bool enabled) = 0;
  virtual void SetLineWidth(float width) = 0;
  virtual void SetColor(float red, float green, float blue) = 0;
  virtual void SetMaterial(const DrawMaterial& material) = 0;

  virtual void PushMatrix() = 0;
  virtual void PopMatrix() = 0;
  virtual void Translate(float x, float y, float z) = 0;
  // Rotation by an angle in degrees about an axis.
  virtual void Rotate(float degrees, float x, float y, float z) = 0;

  // Selection mode: the name of what is drawn next.
  virtual void LoadName(uint32_t name) = 0;

  virtual void Sphere(float radius, int slices, int stacks) = 0;
  // A cylinder (or cone, top radius 0) along the local Z axis.
  virtual void Cylinder(float baseRadius, float topRadius, float height, int slices, int stacks) = 0;

  virtual void Begin(DrawPrimitive primitive) = 0;
  virtual void Vertex(float x, float y, float z) = 0;
  virtual void End() = 0;

  // Stroke-font text at the current position: lighting off, line width 1, uniform scale, and
  // turned to face the viewer when asked.
  virtual void DrawString(const std::string& text, float scale, bool faceViewer, bool depthTest) = 0;
};

enum class RenderMode { Normal, Selection };

// View state read or set while a motion file is drawn.
class IView3dState {
 public:
  virtual ~IView3dState() = default;
  // True when the point (1-based number) is among the highlighted targets.
  virtual bool IsTargetHighlighted(int32_t pointNumber) const = 0;
  // The pick-name range of the points drawn in selection mode.
  virtual void SetPointNameRange(uint32_t firstName, uint32_t lastName, uint32_t nextFreeName) = 0;
  // Red component of the background colour.
  virtual float BackgroundRed() const = 0;
};

// The trail window of a point or of the centre of mass.
struct TrailOptions {
  bool show = false;
  bool wholeTrial = false;
  int32_t framesAfter = 0;
  int32_t framesBefore = 0;
};

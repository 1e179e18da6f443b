// What the motion file's drawing code needs of the 3D view: an abstract sink of drawing primitives
// (the view implements it with OpenGL and GLU; tests record the calls) and the view state that the
// drawing reads or sets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// A front-face material (RGBA colours, shininess and emission).
struct DrawMaterial {
  float ambient[4] = {0.3f, 0.3f, 0.3f, 1.0f};
  float diffuse[4] = {0.6f, 0.6f, 0.6f, 1.0f};
  float specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float shininess = 100.0f;
  float emission[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

inline void SetRgba(float target[4], float r, float g, float b, float a) {
  target[0] = r;
  target[1] = g;
  target[2] = b;
  target[3] = a;
}

// A material from its colours, each red, green, blue and alpha.
using DrawRgba = std::array<float, 4>;
inline DrawMaterial MaterialOf(const DrawRgba& ambient, const DrawRgba& diffuse, const DrawRgba& specular,
                               float shininess, const DrawRgba& emission = {0, 0, 0, 1}) {
  DrawMaterial m;
  SetRgba(m.ambient, ambient[0], ambient[1], ambient[2], ambient[3]);
  SetRgba(m.diffuse, diffuse[0], diffuse[1], diffuse[2], diffuse[3]);
  SetRgba(m.specular, specular[0], specular[1], specular[2], specular[3]);
  m.shininess = shininess;
  SetRgba(m.emission, emission[0], emission[1], emission[2], emission[3]);
  return m;
}

enum class DrawPrimitive { Lines, LineStrip, LineLoop, Quads, Triangles, Polygon };

// One part of a mesh: faces of 3 or 4 corners (others are not drawn). Each face is five int32 (the
// corner count, then four vertex indices), each normal triple three int32 (the normals of the
// first three corners; a quad's fourth corner takes the third one's). Every index lies within the
// arrays (the geometry checks them after each load).
struct DrawMeshPart {
  const float* vertices = nullptr;  // 3 floats per vertex
  const float* normals = nullptr;   // 3 floats per normal
  const int32_t* faces = nullptr;
  const int32_t* faceNormals = nullptr;
  size_t faceCount = 0;
};

// Which faces culling removes.
enum class CulledFace { Back, Front };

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

  // --- State a layer sets for itself (each does nothing by default) ---
  // Blending of source alpha with one minus source alpha.
  virtual void SetBlending(bool /*enabled*/) {}
  virtual void SetDepthWrite(bool /*enabled*/) {}
  // The face culling removes (SetBackFaceCulling switches culling on and off).
  virtual void SetCulledFace(CulledFace /*face*/) {}
  // Two-sided lighting with materials and filled polygons on both faces; off: front faces only.
  virtual void SetTwoSidedLighting(bool /*enabled*/) {}
  // Normals rescaled to unit length after the model transform.
  virtual void SetNormalize(bool /*enabled*/) {}
  virtual void SetSmoothShading(bool /*enabled*/) {}

  // --- Matrices (column-major, as OpenGL keeps them) ---
  virtual void Scale(float /*x*/, float /*y*/, float /*z*/) {}
  virtual void MultMatrix(const float /*m*/[16]) {}
  virtual void LoadIdentity() {}
  virtual void LoadMatrix(const float /*m*/[16]) {}
  // The current modelview matrix; identity by default.
  virtual void GetModelview(float m[16]) const {
    for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
  }
  // Loads the projection (in selection mode the pick region comes first); the modelview matrix
  // stays the current one.
  virtual void SetProjection(const float /*m*/[16]) {}

  // --- Immediate mode beside Vertex ---
  virtual void Normal(float /*x*/, float /*y*/, float /*z*/) {}
  virtual void TexCoord(float /*s*/, float /*t*/) {}
  // Every face of one mesh part: triangles first, then quads.
  virtual void DrawMesh(const DrawMeshPart& /*part*/) {}

  // --- Display lists (normal rendering only: in selection mode none is made or called) ---
  // Draws the compiled list; false when it does not exist or lists are not used now.
  virtual bool CallList(uint32_t /*id*/) { return false; }
  // Starts compiling the list while drawing it; false (nothing started) when lists are not used
  // now. A true result is closed with EndList.
  virtual bool BeginList(uint32_t /*id*/) { return false; }
  virtual void EndList() {}
  // count new list ids in a row (the first; 0 when none).
  virtual uint32_t NewListIds(int32_t /*count*/) { return 0; }
  virtual void DeleteLists(uint32_t /*first*/, int32_t /*count*/) {}

  // --- Textures ---
  // A mipmapped RGBA texture of the pixels (rows bottom first); 0 when none can be made.
  virtual uint32_t CreateTexture(int32_t /*width*/, int32_t /*height*/, const uint8_t* /*rgba*/) { return 0; }
  // Draws with the texture in replace mode; 0 switches texturing off.
  virtual void SetTexture(uint32_t /*texture*/) {}

  // True while a selection pass runs.
  virtual bool IsSelectionMode() const { return false; }
  // Clears the colour (to the colour, alpha 1) and depth buffers.
  virtual void Clear(float /*red*/, float /*green*/, float /*blue*/) {}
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

  // --- The view's highlight and selection lists (each empty by default) ---
  // Targets (by number) in the first highlight list, which the segment bars fill.
  virtual bool IsSegmentHighlighted(int32_t /*target*/) const { return false; }
  // Targets (by number) in the second highlight list, which the model pages fill.
  virtual bool IsTargetMarked(int32_t /*target*/) const { return false; }
  virtual bool IsSegmentSelected(int32_t /*segment*/) const { return false; }
  virtual bool IsMuscleHighlighted(int32_t /*muscle*/) const { return false; }
  virtual bool IsLandmarkSelected(int32_t /*landmark*/) const { return false; }
  // The landmark sphere size and the label scale of selected targets.
  virtual float LandmarkSize() const { return 0.02f; }
  virtual float LabelScale() const { return 0.02f; }
  // Picking range (1 to 6) of a kind of item: its first and last name.
  virtual void SetPickRange(int32_t /*range*/, int32_t /*first*/, int32_t /*last*/) {}
  virtual void GetPickRange(int32_t /*range*/, int32_t& first, int32_t& last) const {
    first = 0;
    last = -1;
  }
};

// The trail window of a point or of the centre of mass.
struct TrailOptions {
  bool show = false;
  bool wholeTrial = false;
  int32_t framesAfter = 0;
  int32_t framesBefore = 0;
};

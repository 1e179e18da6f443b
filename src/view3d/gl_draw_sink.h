// The draw sink of the 3D view over OpenGL 1.1 and GLU in the current context: fixed-function
// state, the matrix stack, immediate-mode primitives, meshes, GLU quadrics (spheres cached as
// display lists for normal rendering), display lists, textures, the stroke font, and selection
// passes (which never call or make a display list: Mesa's selection mode does not survive them).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "data/motionfile/draw_sink.h"

struct GLUquadric;

namespace kw::view3d {

class GlDrawSink : public IDrawSink {
 public:
  GlDrawSink();
  ~GlDrawSink() override;
  GlDrawSink(const GlDrawSink&) = delete;
  GlDrawSink& operator=(const GlDrawSink&) = delete;

  // The context's first set-up: three directional lights, the depth test, lighting; and the
  // strings the driver reports. Run with the context current.
  void InitializeContext();
  // The current context's vendor, renderer and version texts, and GLU's version.
  void ReadContextStrings();
  // Forgets every list and texture (the context that held them is gone).
  void ContextLost();
  const std::string& Vendor() const { return vendor_; }
  const std::string& Renderer() const { return renderer_; }
  const std::string& Version() const { return version_; }
  const std::string& GluVersion() const { return gluVersion_; }

  // A frame of width x height pixels into the bound framebuffer.
  void BeginFrame(int32_t width, int32_t height);
  // A selection pass of one pixel at (x, y) (window pixels, y downwards); EndSelection gives the
  // hit count (-1 when the buffer overflowed) and the first name of the first hit.
  void BeginSelection(int32_t x, int32_t y, int32_t width, int32_t height);
  int32_t EndSelection(uint32_t& firstName);

  // --- IDrawSink ---
  void SetLighting(bool enabled) override;
  void SetDepthTest(bool enabled) override;
  void SetBackFaceCulling(bool enabled) override;
  void SetLineWidth(float width) override;
  void SetColor(float red, float green, float blue) override;
  void SetMaterial(const DrawMaterial& material) override;
  void PushMatrix() override;
  void PopMatrix() override;
  void Translate(float x, float y, float z) override;
  void Rotate(float degrees, float x, float y, float z) override;
  void LoadName(uint32_t name) override;
  void Sphere(float radius, int slices, int stacks) override;
  void Cylinder(float baseRadius, float topRadius, float height, int slices, int stacks) override;
  void Begin(DrawPrimitive primitive) override;
  void Vertex(float x, float y, float z) override;
  void End() override;
  void DrawString(const std::string& text, float scale, bool faceViewer, bool depthTest) override;
  void SetBlending(bool enabled) override;
  void SetDepthWrite(bool enabled) override;
  void SetCulledFace(CulledFace face) override;
  void SetTwoSidedLighting(bool enabled) override;
  void SetNormalize(bool enabled) override;
  void SetSmoothShading(bool enabled) override;
  void Scale(float x, float y, float z) override;
  void MultMatrix(const float m[16]) override;
  void LoadIdentity() override;
  void LoadMatrix(const float m[16]) override;
  void GetModelview(float m[16]) const override;
  void SetProjection(const float m[16]) override;
  void Normal(float x, float y, float z) override;
  void TexCoord(float s, float t) override;
  void DrawMesh(const DrawMeshPart& part) override;
  bool CallList(uint32_t id) override;
  bool BeginList(uint32_t id) override;
  void EndList() override;
  uint32_t NewListIds(int32_t count) override;
  void DeleteLists(uint32_t first, int32_t count) override;
  uint32_t CreateTexture(int32_t width, int32_t height, const uint8_t* rgba) override;
  void SetTexture(uint32_t texture) override;
  bool IsSelectionMode() const override { return selecting_; }
  void Clear(float red, float green, float blue) override;

 private:
  GLUquadric* quadric_ = nullptr;
  std::string vendor_, renderer_, version_, gluVersion_;
  float colour_[3] = {1, 1, 1};
  bool twoSided_ = false;
  bool selecting_ = false;
  int32_t pickX_ = 0, pickY_ = 0;
  int32_t width_ = 1, height_ = 1;
  std::vector<uint32_t> selectBuffer_;
  std::vector<uint32_t> compiledLists_;
  std::map<std::tuple<float, int, int>, uint32_t> sphereLists_;
};

}  // namespace kw::view3d

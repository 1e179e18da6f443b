// What the geometry fuzz targets share: a draw sink that reads every vertex and normal a mesh
// part names (so that an index outside the arrays is an address-sanitizer fault), and a routine
// that draws a model every way the 3D view does.
#pragma once

#include <cstdint>

#include "data/motionfile/draw_sink.h"
#include "geometry/graphics_model.h"

class MeshReadingSink : public IDrawSink {
 public:
  void SetLighting(bool) override {}
  void SetDepthTest(bool) override {}
  void SetBackFaceCulling(bool) override {}
  void SetLineWidth(float) override {}
  void SetColor(float, float, float) override {}
  void SetMaterial(const DrawMaterial& m) override { sum += m.shininess; }
  void PushMatrix() override { ++depth; }
  void PopMatrix() override { --depth; }
  void Translate(float, float, float) override {}
  void Rotate(float, float, float, float) override {}
  void LoadName(uint32_t) override {}
  void Sphere(float, int, int) override {}
  void Cylinder(float, float, float, int, int) override {}
  void Begin(DrawPrimitive) override {}
  void Vertex(float x, float, float) override { sum += x; }
  void End() override {}
  void DrawString(const std::string&, float, bool, bool) override {}
  void DrawMesh(const DrawMeshPart& part) override {
    for (size_t f = 0; f < part.faceCount; ++f) {
      const int32_t* face = part.faces + f * 5;
      const int32_t* normals = part.faceNormals + f * 3;
      if (face[0] != 3 && face[0] != 4) continue;
      for (int32_t c = 0; c < face[0]; ++c) {
        sum += part.vertices[face[1 + c] * 3 + 2];
        sum += part.normals[normals[c < 3 ? c : 2] * 3 + 2];
      }
    }
  }
  double sum = 0;
  int depth = 0;
};

inline void DrawEveryWay(GraphicsModel& model) {
  MeshReadingSink sink;
  model.Draw(sink);
  model.SetColorFromValue(sink, false, false, 0, true, 0.0f, 1.0f, 0.5f);
  model.DrawInColor(sink, true, true, 1, false, 0);
  for (int32_t p = 0; p < model.partCount; ++p) model.ComputeSmoothNormals(p);
  model.RotateGeometry();
  model.Draw(sink);
  if (sink.depth != 0) __builtin_trap();
}

// A draw sink that takes every drawing call and does nothing, so that a benchmark's figure is the
// drawing's own cost; it counts the primitives begun and the vertices.
#pragma once

#include <cstdint>
#include <string>

#include "data/motionfile/draw_sink.h"

namespace bench {

class NullDrawSink : public IDrawSink {
 public:
  void SetLighting(bool) override {}
  void SetDepthTest(bool) override {}
  void SetBackFaceCulling(bool) override {}
  void SetLineWidth(float) override {}
  void SetColor(float, float, float) override {}
  void SetMaterial(const DrawMaterial&) override {}
  void PushMatrix() override {}
  void PopMatrix() override {}
  void Translate(float, float, float) override {}
  void Rotate(float, float, float, float) override {}
  void LoadName(uint32_t) override {}
  void Sphere(float, int, int) override {}
  void Cylinder(float, float, float, int, int) override {}
  void Begin(DrawPrimitive) override { ++begins; }
  void Vertex(float, float, float) override { ++vertices; }
  void End() override {}
  void DrawString(const std::string&, float, bool, bool) override {}
  int64_t begins = 0;
  int64_t vertices = 0;
};

}  // namespace bench

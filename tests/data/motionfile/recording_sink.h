// A draw sink that records each call as a line of text, and a view state with fixed answers.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "core/strings.h"
#include "data/motionfile/draw_sink.h"

// Turns draw calls into text so that a test can check exact lines, their number and their order.
// Numbers go through %g, which keeps six significant digits, so a float such as 0.51f is written
// as 0.51 and matches the literal in the test.
class RecordingSink : public IDrawSink {
 public:
  void SetLighting(bool on) override { Add(on ? "lighting on" : "lighting off"); }
  void SetDepthTest(bool on) override { Add(on ? "depth on" : "depth off"); }
  void SetBackFaceCulling(bool on) override { Add(on ? "cull on" : "cull off"); }
  void SetLineWidth(float w) override { Add(FormatStdString("width %g", w)); }
  void SetColor(float r, float g, float b) override { Add(FormatStdString("color %g %g %g", r, g, b)); }
  void SetMaterial(const DrawMaterial& m) override {
    // The line carries the diffuse colour only; the full material is kept in materials for checks
    // on its other fields.
    Add(FormatStdString("material %g %g %g %g", m.diffuse[0], m.diffuse[1], m.diffuse[2], m.diffuse[3]));
    materials.push_back(m);
  }
  void PushMatrix() override { Add("push"), ++depth; }
  void PopMatrix() override { Add("pop"), --depth; }
  void Translate(float x, float y, float z) override { Add(FormatStdString("translate %g %g %g", x, y, z)); }
  void Rotate(float a, float x, float y, float z) override {
    Add(FormatStdString("rotate %g %g %g %g", a, x, y, z));
  }
  void LoadName(uint32_t name) override { Add(FormatStdString("name %u", name)); }
  void Sphere(float r, int slices, int stacks) override {
    Add(FormatStdString("sphere %g %d %d", r, slices, stacks));
  }
  // The slice and stack counts are left out of the line, unlike for spheres.
  void Cylinder(float b, float t, float h, int, int) override {
    Add(FormatStdString("cylinder %g %g %g", b, t, h));
  }
  void Begin(DrawPrimitive p) override { Add(FormatStdString("begin %d", static_cast<int>(p))); }
  void Vertex(float x, float y, float z) override { Add(FormatStdString("vertex %g %g %g", x, y, z)); }
  void End() override { Add("end"); }
  void DrawString(const std::string& text, float scale, bool face, bool) override {
    Add(FormatStdString("text [%s] %g%s", text.c_str(), scale, face ? " facing" : ""));
  }

  // Counts the calls that start with prefix: "sphere" matches any radius, and "name 1" would match
  // "name 10" as well. Has compares the whole line instead.
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const auto& c : calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
  bool Has(const std::string& call) const {
    for (const auto& c : calls)
      if (c == call) return true;
    return false;
  }

  std::vector<std::string> calls;
  std::vector<DrawMaterial> materials;
  // Pushes minus pops, so 0 after a draw means that they balance.
  int depth = 0;

 private:
  void Add(std::string call) { calls.push_back(std::move(call)); }
};

// Answers from plain fields that the test sets beforehand. The range stays empty and rangeSet
// false until a name range is reported, which lets a test show that a draw reported nothing.
class FakeView : public IView3dState {
 public:
  bool IsTargetHighlighted(int32_t point) const override { return highlighted.count(point) != 0; }
  void SetPointNameRange(uint32_t first, uint32_t last, uint32_t next) override {
    range = {first, last, next};
    rangeSet = true;
  }
  float BackgroundRed() const override { return backgroundRed; }

  std::set<int32_t> highlighted;
  std::vector<uint32_t> range;
  bool rangeSet = false;
  float backgroundRed = 0.0f;
};

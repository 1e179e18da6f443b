// A draw sink for headless tests of the 3D drawing: it records every call as a line of text and
// keeps the modelview matrix stack as OpenGL would (column-major), so that tests can ask where a
// point drawn now ends up.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/strings.h"
#include "data/motionfile/draw_sink.h"

// Turns drawing calls into data that tests can query afterwards. Transform calls change the top
// matrix of the stack, and vertices and sphere centres are stored already carried through that
// matrix, so a transform counts only for what is drawn after it. Count, Has and IndexOf search the
// call texts, whose order is the order of drawing. Display lists are only noted by id: their
// contents are neither kept apart nor replayed. Tests set the selection field themselves to see
// how drawing code behaves in selection mode.
class RecordingDrawSink : public IDrawSink {
 public:
  using Matrix = std::array<float, 16>;
  static Matrix Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

  // The bottom matrix stays for the object's whole life, so stack.back() is valid without a check.
  RecordingDrawSink() { stack.push_back(Identity()); }

  void SetLighting(bool on) override { Add(on ? "lighting on" : "lighting off"); }
  void SetDepthTest(bool on) override { Add(on ? "depth on" : "depth off"); }
  void SetBackFaceCulling(bool on) override { Add(on ? "cull on" : "cull off"); }
  void SetLineWidth(float w) override { Add(FormatStdString("width %g", w)); }
  void SetColor(float r, float g, float b) override {
    Add(FormatStdString("color %g %g %g", r, g, b));
    colour = {r, g, b};
  }
  void SetMaterial(const DrawMaterial& m) override {
    Add(FormatStdString("material %g %g %g %g", m.diffuse[0], m.diffuse[1], m.diffuse[2], m.diffuse[3]));
    materials.push_back(m);
    lastMaterial = m;
  }
  void PushMatrix() override {
    Add("push");
    stack.push_back(stack.back());
  }
  void PopMatrix() override {
    Add("pop");
    // An unmatched pop leaves the bottom matrix in place and is counted in underflows, so depth()
    // does not go negative and a test can still detect the imbalance.
    if (stack.size() > 1) stack.pop_back();
    else ++underflows;
  }
  void Translate(float x, float y, float z) override {
    Add(FormatStdString("translate %g %g %g", x, y, z));
    Matrix t = Identity();
    // Column-major storage keeps the translation in elements 12 to 14.
    t[12] = x, t[13] = y, t[14] = z;
    Multiply(t);
  }
  void Rotate(float a, float x, float y, float z) override {
    Add(FormatStdString("rotate %g %g %g %g", a, x, y, z));
    const double length = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
    // A zero axis cannot be normalised; the call stays recorded but the matrix is left as it was.
    if (length == 0) return;
    const double c = std::cos(a * M_PI / 180.0), s = std::sin(a * M_PI / 180.0);
    const double u = x / length, v = y / length, w = z / length;
    Matrix r = Identity();
    // The angle is in degrees and the axis is scaled to unit length first. Rotate(90, 0, 0, 1)
    // gives r[1] = 1 and r[4] = -1, with r[0] and r[5] about 0, so (1, 0, 0) lands on (0, 1, 0).
    r[0] = float(u * u * (1 - c) + c), r[4] = float(u * v * (1 - c) - w * s), r[8] = float(u * w * (1 - c) + v * s);
    r[1] = float(v * u * (1 - c) + w * s), r[5] = float(v * v * (1 - c) + c), r[9] = float(v * w * (1 - c) - u * s);
    r[2] = float(u * w * (1 - c) - v * s), r[6] = float(v * w * (1 - c) + u * s), r[10] = float(w * w * (1 - c) + c);
    Multiply(r);
  }
  void Scale(float x, float y, float z) override {
    Add(FormatStdString("scale %g %g %g", x, y, z));
    Matrix m = Identity();
    m[0] = x, m[5] = y, m[10] = z;
    Multiply(m);
  }
  void MultMatrix(const float m[16]) override {
    Add("multmatrix");
    Matrix n;
    std::copy_n(m, 16, n.begin());
    Multiply(n);
  }
  void LoadIdentity() override {
    Add("identity");
    // Replaces the top matrix only; those saved by earlier pushes come back with their pops.
    stack.back() = Identity();
  }
  void LoadMatrix(const float m[16]) override {
    Add("loadmatrix");
    std::copy_n(m, 16, stack.back().begin());
  }
  void GetModelview(float m[16]) const override { std::copy(stack.back().begin(), stack.back().end(), m); }
  void SetProjection(const float m[16]) override {
    Add("projection");
    // Kept apart from the modelview stack: Where does not apply it.
    std::copy_n(m, 16, projection.begin());
  }
  void LoadName(uint32_t name) override {
    Add(FormatStdString("name %u", name));
    names.push_back(name);
  }
  void Sphere(float r, int slices, int stacks) override {
    Add(FormatStdString("sphere %g %d %d", r, slices, stacks));
    // The centre is in scene coordinates but the radius is stored as passed, so a Scale in force
    // does not show in it.
    spheres.push_back({Where(0, 0, 0), r});
  }
  void Cylinder(float b, float t, float h, int slices, int stacks) override {
    Add(FormatStdString("cylinder %g %g %g %d %d", b, t, h, slices, stacks));
  }
  void Begin(DrawPrimitive p) override { Add(FormatStdString("begin %d", static_cast<int>(p))); }
  void Vertex(float x, float y, float z) override {
    Add(FormatStdString("vertex %g %g %g", x, y, z));
    vertices.push_back(Where(x, y, z));
  }
  void End() override { Add("end"); }
  void DrawString(const std::string& text, float scale, bool face, bool depth) override {
    Add(FormatStdString("text [%s] %g%s%s", text.c_str(), scale, face ? " facing" : "", depth ? " depth" : ""));
  }
  void SetBlending(bool on) override { Add(on ? "blend on" : "blend off"); }
  void SetDepthWrite(bool on) override { Add(on ? "depthwrite on" : "depthwrite off"); }
  void SetCulledFace(CulledFace f) override { Add(f == CulledFace::Front ? "cullface front" : "cullface back"); }
  void SetTwoSidedLighting(bool on) override { Add(on ? "twosided on" : "twosided off"); }
  void SetNormalize(bool on) override { Add(on ? "normalize on" : "normalize off"); }
  void SetSmoothShading(bool on) override { Add(on ? "smooth on" : "smooth off"); }
  void Normal(float x, float y, float z) override { Add(FormatStdString("normal %g %g %g", x, y, z)); }
  void TexCoord(float s, float t) override { Add(FormatStdString("texcoord %g %g", s, t)); }
  void DrawMesh(const DrawMeshPart& part) override {
    Add(FormatStdString("mesh %zu", part.faceCount));
    meshFaces += part.faceCount;
    meshMaterials.push_back(lastMaterial);
  }
  bool CallList(uint32_t id) override {
    Add(FormatStdString("calllist %u", id));
    // True only for an id that BeginList has accepted; an id merely handed out by NewListIds still
    // gives false.
    return lists.count(id) != 0 && !selection;
  }
  bool BeginList(uint32_t id) override {
    Add(FormatStdString("beginlist %u", id));
    // In selection mode the id is not entered, so a later CallList outside that mode still reports
    // the list as absent.
    if (selection) return false;
    lists.insert(id);
    return true;
  }
  void EndList() override { Add("endlist"); }
  uint32_t NewListIds(int32_t count) override {
    // Ids are consecutive and start at 1: a request for 3 returns 1, and the next request returns
    // 4. Nothing is added to calls.
    const uint32_t first = nextList;
    nextList += static_cast<uint32_t>(count);
    return first;
  }
  uint32_t CreateTexture(int32_t w, int32_t h, const uint8_t*) override {
    Add(FormatStdString("texture %d %d", w, h));
    // Every texture gets the same id, so bind lines cannot tell two textures apart.
    return 7;
  }
  void SetTexture(uint32_t t) override { Add(FormatStdString("bind %u", t)); }
  bool IsSelectionMode() const override { return selection; }
  void Clear(float r, float g, float b) override { Add(FormatStdString("clear %g %g %g", r, g, b)); }

  // Pushes not yet popped.
  int depth() const { return static_cast<int>(stack.size()) - 1; }

  // Where the point (x, y, z) of the current model frame lies in the scene.
  std::array<float, 3> Where(float x, float y, float z) const {
    // After Translate(1, 2, 3) and Scale(2, 2, 2), the point (1, 0, 0) gives (3, 2, 3). The bottom
    // row of the matrix is ignored, so there is no perspective divide.
    const Matrix& m = stack.back();
    return {m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
            m[2] * x + m[6] * y + m[10] * z + m[14]};
  }

  // Matches the start of the text, so a short prefix can take in other calls: "depth" also counts
  // "depthwrite on", and "text" also counts "texture 4 4".
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const auto& c : calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
  // Needs the whole text, with numbers as %g prints them: a width of 2.0 is "width 2".
  bool Has(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
  // Index of the first call starting with prefix, or -1.
  int IndexOf(const std::string& prefix, int from = 0) const {
    // A negative from starts at 0, and one past the end finds nothing. Passing the last result
    // plus 1 finds the next match.
    for (size_t i = static_cast<size_t>(std::max(from, 0)); i < calls.size(); ++i)
      if (calls[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    return -1;
  }
  // Clears the recordings only. The matrix stack, projection, current colour and material, known
  // lists, next list id, underflows and selection mode carry over to the next drawing.
  void Reset() {
    calls.clear();
    materials.clear();
    meshMaterials.clear();
    spheres.clear();
    vertices.clear();
    names.clear();
    meshFaces = 0;
  }

  struct PlacedSphere {
    std::array<float, 3> centre;
    float radius;
  };
  std::vector<std::string> calls;
  std::vector<DrawMaterial> materials;
  DrawMaterial lastMaterial;
  std::vector<DrawMaterial> meshMaterials;  // the material each mesh was drawn with
  std::vector<PlacedSphere> spheres;
  std::vector<std::array<float, 3>> vertices;
  std::vector<uint32_t> names;
  std::vector<Matrix> stack;
  Matrix projection = Identity();
  std::array<float, 3> colour{1, 1, 1};
  std::set<uint32_t> lists;
  uint32_t nextList = 1;
  size_t meshFaces = 0;
  int underflows = 0;
  bool selection = false;

 private:
  // Multiplies on the right (top = top * b), as OpenGL does, so the transform given last acts on a
  // point first.
  void Multiply(const Matrix& b) {
    const Matrix a = stack.back();
    Matrix r{};
    for (int col = 0; col < 4; ++col)
      for (int row = 0; row < 4; ++row) {
        float sum = 0;
        for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[col * 4 + k];
        r[col * 4 + row] = sum;
      }
    stack.back() = r;
  }
  void Add(std::string call) { calls.push_back(std::move(call)); }
};

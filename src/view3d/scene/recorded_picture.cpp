#include "view3d/scene/recorded_picture.h"

#include <algorithm>
#include <array>
#include <memory>

namespace kw::view3d {

namespace {

// A matrix the caller passes as an array, kept by value for the replay.
Mat4 Copied(const float m[16]) {
  Mat4 matrix;
  std::copy_n(m, 16, matrix.begin());
  return matrix;
}

uint32_t Mapped(const std::map<uint32_t, uint32_t>& ids, uint32_t id) {
  const auto found = ids.find(id);
  return found != ids.end() ? found->second : 0;
}

// A mesh part's arrays, copied as far as its drawn faces reach.
struct MeshCopy {
  std::vector<float> vertices, normals;
  std::vector<int32_t> faces, faceNormals;
  size_t faceCount = 0;

  explicit MeshCopy(const DrawMeshPart& part) : faceCount(part.faceCount) {
    if (part.faces == nullptr || part.faceNormals == nullptr || part.vertices == nullptr || part.normals == nullptr) {
      faceCount = 0;
      return;
    }
    faces.assign(part.faces, part.faces + part.faceCount * 5);
    faceNormals.assign(part.faceNormals, part.faceNormals + part.faceCount * 3);
    int32_t lastVertex = -1, lastNormal = -1;
    for (size_t f = 0; f < faceCount; ++f) {
      const int32_t corners = faces[f * 5];
      if (corners != 3 && corners != 4) continue;
      for (int32_t c = 0; c < corners; ++c) lastVertex = std::max(lastVertex, faces[f * 5 + 1 + static_cast<size_t>(c)]);
      for (int32_t c = 0; c < 3; ++c) lastNormal = std::max(lastNormal, faceNormals[f * 3 + static_cast<size_t>(c)]);
    }
    vertices.assign(part.vertices, part.vertices + (static_cast<size_t>(lastVertex) + 1) * 3);
    normals.assign(part.normals, part.normals + (static_cast<size_t>(lastNormal) + 1) * 3);
  }
  DrawMeshPart Part() const {
    DrawMeshPart part;
    part.vertices = vertices.data();
    part.normals = normals.data();
    part.faces = faces.data();
    part.faceNormals = faceNormals.data();
    part.faceCount = faceCount;
    return part;
  }
};

}  // namespace

void RecordedPicture::Replay(IDrawSink& sink, ReplayIds& ids) const {
  for (const auto& call : calls_) call(sink, ids);
}

PictureRecorder::PictureRecorder() { Start(false); }

void PictureRecorder::Start(bool selection) {
  picture_ = RecordedPicture();
  selection_ = selection;
  modelview_.assign(1, Identity4());
}

RecordedPicture PictureRecorder::Take() {
  RecordedPicture picture = std::move(picture_);
  Start(false);
  return picture;
}

void PictureRecorder::SetLighting(bool on) {
  Add([on](IDrawSink& s, ReplayIds&) { s.SetLighting(on); });
}
void PictureRecorder::SetDepthTest(bool on) {
  Add([on](IDrawSink& s, ReplayIds&) { s.SetDepthTest(on); });
}
void PictureRecorder::SetBackFaceCulling(bool on) {
  Add([on](IDrawSink& s, ReplayIds&) { s.SetBackFaceCulling(on); });
}
void PictureRecorder::SetLineWidth(float width) {
  Add([width](IDrawSink& s, ReplayIds&) { s.SetLineWidth(width); });
}
void PictureRecorder::SetColor(float r, float g, float b) {
  Add([r, g, b](IDrawSink& s, ReplayIds&) { s.SetColor(r, g, b); });
}
void PictureRecorder::SetMaterial(const DrawMaterial& material) {
  Add([material](IDrawSink& s, ReplayIds&) { s.SetMaterial(material); });
}

void PictureRecorder::PushMatrix() {
  modelview_.push_back(modelview_.back());
  Add([](IDrawSink& s, ReplayIds&) { s.PushMatrix(); });
}
void PictureRecorder::PopMatrix() {
  if (modelview_.size() > 1) modelview_.pop_back();
  Add([](IDrawSink& s, ReplayIds&) { s.PopMatrix(); });
}
void PictureRecorder::Translate(float x, float y, float z) {
  modelview_.back() = Translated(modelview_.back(), x, y, z);
  Add([x, y, z](IDrawSink& s, ReplayIds&) { s.Translate(x, y, z); });
}
void PictureRecorder::Rotate(float degrees, float x, float y, float z) {
  modelview_.back() = Rotated(modelview_.back(), degrees, x, y, z);
  Add([degrees, x, y, z](IDrawSink& s, ReplayIds&) { s.Rotate(degrees, x, y, z); });
}
void PictureRecorder::Scale(float x, float y, float z) {
  modelview_.back() = Scaled(modelview_.back(), x, y, z);
  Add([x, y, z](IDrawSink& s, ReplayIds&) { s.Scale(x, y, z); });
}
void PictureRecorder::MultMatrix(const float m[16]) {
  const Mat4 matrix = Copied(m);
  modelview_.back() = Multiply(modelview_.back(), matrix);
  Add([matrix](IDrawSink& s, ReplayIds&) { s.MultMatrix(matrix.data()); });
}
void PictureRecorder::LoadIdentity() {
  modelview_.back() = Identity4();
  Add([](IDrawSink& s, ReplayIds&) { s.LoadIdentity(); });
}
void PictureRecorder::LoadMatrix(const float m[16]) {
  const Mat4 matrix = Copied(m);
  modelview_.back() = matrix;
  Add([matrix](IDrawSink& s, ReplayIds&) { s.LoadMatrix(matrix.data()); });
}
void PictureRecorder::GetModelview(float m[16]) const { std::copy(modelview_.back().begin(), modelview_.back().end(), m); }
void PictureRecorder::SetProjection(const float m[16]) {
  const Mat4 matrix = Copied(m);
  Add([matrix](IDrawSink& s, ReplayIds&) { s.SetProjection(matrix.data()); });
}

void PictureRecorder::LoadName(uint32_t name) {
  Add([name](IDrawSink& s, ReplayIds&) { s.LoadName(name); });
}
void PictureRecorder::Sphere(float radius, int slices, int stacks) {
  Add([radius, slices, stacks](IDrawSink& s, ReplayIds&) { s.Sphere(radius, slices, stacks); });
}
void PictureRecorder::Cylinder(float base, float top, float height, int slices, int stacks) {
  Add([base, top, height, slices, stacks](IDrawSink& s, ReplayIds&) { s.Cylinder(base, top, height, slices, stacks); });
}
void PictureRecorder::Begin(DrawPrimitive primitive) {
  Add([primitive](IDrawSink& s, ReplayIds&) { s.Begin(primitive); });
}
void PictureRecorder::Vertex(float x, float y, float z) {
  Add([x, y, z](IDrawSink& s, ReplayIds&) { s.Vertex(x, y, z); });
}
void PictureRecorder::End() {
  Add([](IDrawSink& s, ReplayIds&) { s.End(); });
}
void PictureRecorder::DrawString(const std::string& text, float scale, bool faceViewer, bool depthTest) {
  Add([text, scale, faceViewer, depthTest](IDrawSink& s, ReplayIds&) { s.DrawString(text, scale, faceViewer, depthTest); });
}
void PictureRecorder::SetBlending(bool on) {
  Add([on](IDrawSink& s, ReplayIds&) { s.SetBlending(on); });
}
void PictureRecorder::SetDepthWrite(bool on) {
  Add([on](IDrawSink& s, ReplayIds&) { s.SetDepthWrite(on); });
}
void PictureRecorder::SetCulledFace(CulledFace face) {
  Add([face](IDrawSink& s, ReplayIds&) { s.SetCulledFace(face); });
}
void PictureRecorder::SetTwoSidedLighting(bool on) {
  Add([on](IDrawSink& s, ReplayIds&) { s.SetTwoSidedLighting(on); });
}
void PictureRecorder::SetNormalize(bool on) {
  Add([on](IDrawSink& s, ReplayIds&) { s.SetNormalize(on); });
}
void PictureRecorder::SetSmoothShading(bool on) {
  Add([on](IDrawSink& s, ReplayIds&) { s.SetSmoothShading(on); });
}
void PictureRecorder::Normal(float x, float y, float z) {
  Add([x, y, z](IDrawSink& s, ReplayIds&) { s.Normal(x, y, z); });
}
void PictureRecorder::TexCoord(float u, float v) {
  Add([u, v](IDrawSink& s, ReplayIds&) { s.TexCoord(u, v); });
}
void PictureRecorder::DrawMesh(const DrawMeshPart& part) {
  auto mesh = std::make_shared<const MeshCopy>(part);
  if (mesh->faceCount == 0) return;
  Add([mesh](IDrawSink& s, ReplayIds&) { s.DrawMesh(mesh->Part()); });
}

// Display lists as the OpenGL sink keeps them: none in a selection pass, and a list exists once a
// picture has begun compiling it.
bool PictureRecorder::CallList(uint32_t id) {
  if (selection_ || id == 0 || compiled_.count(id) == 0) return false;
  Add([id](IDrawSink& s, ReplayIds& ids) { s.CallList(Mapped(ids.lists, id)); });
  return true;
}
bool PictureRecorder::BeginList(uint32_t id) {
  if (selection_ || id == 0) return false;
  compiled_.insert(id);
  Add([id](IDrawSink& s, ReplayIds& ids) {
    // A list the sink cannot compile is still drawn: the calls up to EndList run either way.
    if (!s.BeginList(Mapped(ids.lists, id))) ids.lists.erase(id);
  });
  return true;
}
void PictureRecorder::EndList() {
  Add([](IDrawSink& s, ReplayIds&) { s.EndList(); });
}
uint32_t PictureRecorder::NewListIds(int32_t count) {
  if (count <= 0) return 0;
  const uint32_t first = nextList_;
  nextList_ += static_cast<uint32_t>(count);
  Add([first, count](IDrawSink& s, ReplayIds& ids) {
    const uint32_t made = s.NewListIds(count);
    for (int32_t k = 0; k < count; ++k)
      ids.lists[first + static_cast<uint32_t>(k)] = made != 0 ? made + static_cast<uint32_t>(k) : 0;
  });
  return first;
}
void PictureRecorder::DeleteLists(uint32_t first, int32_t count) {
  if (first == 0 || count <= 0) return;
  for (int32_t k = 0; k < count; ++k) compiled_.erase(first + static_cast<uint32_t>(k));
  Add([first, count](IDrawSink& s, ReplayIds& ids) {
    for (int32_t k = 0; k < count; ++k) {
      const uint32_t id = first + static_cast<uint32_t>(k);
      if (const uint32_t made = Mapped(ids.lists, id); made != 0) s.DeleteLists(made, 1);
      ids.lists.erase(id);
    }
  });
}

uint32_t PictureRecorder::CreateTexture(int32_t width, int32_t height, const uint8_t* rgba) {
  if (width <= 0 || height <= 0 || rgba == nullptr) return 0;
  const uint32_t id = nextTexture_++;
  auto pixels = std::make_shared<const std::vector<uint8_t>>(
      rgba, rgba + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  Add([id, width, height, pixels](IDrawSink& s, ReplayIds& ids) {
    ids.textures[id] = s.CreateTexture(width, height, pixels->data());
  });
  return id;
}
void PictureRecorder::SetTexture(uint32_t texture) {
  Add([texture](IDrawSink& s, ReplayIds& ids) { s.SetTexture(texture != 0 ? Mapped(ids.textures, texture) : 0); });
}

void PictureRecorder::Clear(float r, float g, float b) {
  Add([r, g, b](IDrawSink& s, ReplayIds&) { s.Clear(r, g, b); });
}

}  // namespace kw::view3d

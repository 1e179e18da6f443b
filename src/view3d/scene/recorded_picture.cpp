/*
 * Turns draw calls into a list of closures and runs that list against another sink. The recording
 * methods mix a tag and their arguments into the fingerprint, update whatever state a later
 * question to the recorder depends on, and append a closure that holds its arguments by value.
 * Start resets the picture, the matrix stack and the two mode flags, but nextList_, nextTexture_
 * and compiled_ live on, so that later pictures can use lists and textures made in earlier ones.
 * On replay, the closures that create lists and textures fill the ReplayIds maps which the later
 * closures read.
 */
#include "view3d/scene/recorded_picture.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace kw::view3d {

namespace {

// A matrix the caller passes as an array, kept by value for the replay.
Mat4 Copied(const float m[16]) {
  Mat4 matrix;
  std::copy_n(m, 16, matrix.begin());
  return matrix;
}

// Looks up with find, so that an unknown id gives 0 and adds no entry to the map.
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
    // With any array null the copy stays empty, and DrawMesh then records nothing.
    if (part.faces == nullptr || part.faceNormals == nullptr || part.vertices == nullptr || part.normals == nullptr) {
      faceCount = 0;
      return;
    }
    // A face takes five integers, its corner count and room for four vertex indices, while its
    // normals take three indices.
    faces.assign(part.faces, part.faces + part.faceCount * 5);
    faceNormals.assign(part.faceNormals, part.faceNormals + part.faceCount * 3);
    // The parts give no vertex or normal count, so the highest index used decides how much is
    // copied. A face of 4, 0, 2, 7, 5 reaches vertex 7, which means 8 vertices or 24 floats.
    // Starting at -1 makes a mesh without usable faces copy none.
    int32_t lastVertex = -1, lastNormal = -1;
    for (size_t f = 0; f < faceCount; ++f) {
      const int32_t corners = faces[f * 5];
      // Faces with another corner count stay in the copied array but do not extend the reach.
      if (corners != 3 && corners != 4) continue;
      for (int32_t c = 0; c < corners; ++c) lastVertex = std::max(lastVertex, faces[f * 5 + 1 + static_cast<size_t>(c)]);
      for (int32_t c = 0; c < 3; ++c) lastNormal = std::max(lastNormal, faceNormals[f * 3 + static_cast<size_t>(c)]);
    }
    vertices.assign(part.vertices, part.vertices + (static_cast<size_t>(lastVertex) + 1) * 3);
    normals.assign(part.normals, part.normals + (static_cast<size_t>(lastNormal) + 1) * 3);
  }
  // The returned part points into this object's vectors, so it is valid only while the MeshCopy
  // lives.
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

// The order matters beyond the drawing itself: a call that creates a list or texture must run
// before the calls that look its id up. The caller keeps ids from one picture of a recorder to the
// next, since later pictures refer to the same entries.
void RecordedPicture::Replay(IDrawSink& sink, ReplayIds& ids) const {
  for (const auto& call : calls_) call(sink, ids);
}

PictureRecorder::PictureRecorder() { Start(false); }

void PictureRecorder::Mix(const void* bytes, size_t size) {
  // Without fingerprinting the hash stays at the 0 that Start gave it.
  if (!fingerprinted_) return;
  // Eight bytes at a time (meshes are large), multiplied and folded; the rest byte by byte.
  const auto* byte = static_cast<const unsigned char*>(bytes);
  uint64_t hash = picture_.fingerprint_;
  size_t k = 0;
  // A block of 20 bytes is taken as two words of eight and then four single bytes. memcpy reads
  // each word without requiring alignment.
  for (; k + 8 <= size; k += 8) {
    uint64_t word = 0;
    std::memcpy(&word, byte + k, 8);
    hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
    // Multiplication carries changes only towards the higher bits, so the shift brings them back
    // down to the lower ones.
    hash ^= hash >> 29;
  }
  for (; k < size; ++k) hash = (hash ^ byte[k]) * 1099511628211ull;
  picture_.fingerprint_ = hash;
}

// A fresh RecordedPicture already holds the hash's starting value, which is replaced by 0 when no
// hashing is wanted. The matrix stack starts with one identity entry, as the matrix methods rely
// on it never being empty.
void PictureRecorder::Start(bool selection, bool fingerprinted) {
  picture_ = RecordedPicture();
  if (!fingerprinted) picture_.fingerprint_ = 0;
  selection_ = selection;
  fingerprinted_ = fingerprinted;
  modelview_.assign(1, Identity4());
}

RecordedPicture PictureRecorder::Take() {
  // The Start that follows replaces the moved-from picture. It also ends selection mode and
  // fingerprinting, so a caller who needs either must call Start again for the next picture.
  RecordedPicture picture = std::move(picture_);
  Start(false);
  return picture;
}

void PictureRecorder::SetLighting(bool on) {
  // The tag keeps calls with equal arguments apart: switching lighting on and switching the depth
  // test on would otherwise mix in the same bytes.
  Note('l', on);
  Add([on](IDrawSink& s, ReplayIds&) { s.SetLighting(on); });
}
void PictureRecorder::SetDepthTest(bool on) {
  Note('d', on);
  Add([on](IDrawSink& s, ReplayIds&) { s.SetDepthTest(on); });
}
void PictureRecorder::SetBackFaceCulling(bool on) {
  Note('b', on);
  Add([on](IDrawSink& s, ReplayIds&) { s.SetBackFaceCulling(on); });
}
void PictureRecorder::SetLineWidth(float width) {
  Note('w', width);
  Add([width](IDrawSink& s, ReplayIds&) { s.SetLineWidth(width); });
}
void PictureRecorder::SetColor(float r, float g, float b) {
  Note('c', r, g, b);
  Add([r, g, b](IDrawSink& s, ReplayIds&) { s.SetColor(r, g, b); });
}
void PictureRecorder::SetMaterial(const DrawMaterial& material) {
  Note('m', material);
  Add([material](IDrawSink& s, ReplayIds&) { s.SetMaterial(material); });
}

void PictureRecorder::PushMatrix() {
  Note('(');
  // The new top is a copy of the old one, as in OpenGL, so that drawing goes on from the current
  // matrix until PopMatrix.
  modelview_.push_back(modelview_.back());
  Add([](IDrawSink& s, ReplayIds&) { s.PushMatrix(); });
}
void PictureRecorder::PopMatrix() {
  Note(')');
  // The last entry stays even on an unmatched pop, which keeps modelview_.back() valid. The pop is
  // recorded either way.
  if (modelview_.size() > 1) modelview_.pop_back();
  Add([](IDrawSink& s, ReplayIds&) { s.PopMatrix(); });
}
void PictureRecorder::Translate(float x, float y, float z) {
  Note('t', x, y, z);
  // The matrix is followed here as well as recorded, because GetModelview must answer while the
  // scene is still drawing and no sink has run the calls yet.
  modelview_.back() = Translated(modelview_.back(), x, y, z);
  Add([x, y, z](IDrawSink& s, ReplayIds&) { s.Translate(x, y, z); });
}
void PictureRecorder::Rotate(float degrees, float x, float y, float z) {
  Note('r', degrees, x, y, z);
  modelview_.back() = Rotated(modelview_.back(), degrees, x, y, z);
  Add([degrees, x, y, z](IDrawSink& s, ReplayIds&) { s.Rotate(degrees, x, y, z); });
}
void PictureRecorder::Scale(float x, float y, float z) {
  Note('s', x, y, z);
  modelview_.back() = Scaled(modelview_.back(), x, y, z);
  Add([x, y, z](IDrawSink& s, ReplayIds&) { s.Scale(x, y, z); });
}
void PictureRecorder::MultMatrix(const float m[16]) {
  // The copy is what the closure keeps, since the caller's array may be gone or changed by the
  // time of the replay.
  const Mat4 matrix = Copied(m);
  Note('M', matrix);
  modelview_.back() = Multiply(modelview_.back(), matrix);
  Add([matrix](IDrawSink& s, ReplayIds&) { s.MultMatrix(matrix.data()); });
}
void PictureRecorder::LoadIdentity() {
  Note('i');
  modelview_.back() = Identity4();
  Add([](IDrawSink& s, ReplayIds&) { s.LoadIdentity(); });
}
void PictureRecorder::LoadMatrix(const float m[16]) {
  const Mat4 matrix = Copied(m);
  Note('L', matrix);
  modelview_.back() = matrix;
  Add([matrix](IDrawSink& s, ReplayIds&) { s.LoadMatrix(matrix.data()); });
}
// Copies out the top of the recorder's own stack, all 16 values, without recording a call.
void PictureRecorder::GetModelview(float m[16]) const { std::copy(modelview_.back().begin(), modelview_.back().end(), m); }
void PictureRecorder::SetProjection(const float m[16]) {
  // The projection is recorded only; it leaves the modelview stack as it is.
  const Mat4 matrix = Copied(m);
  Note('P', matrix);
  Add([matrix](IDrawSink& s, ReplayIds&) { s.SetProjection(matrix.data()); });
}

void PictureRecorder::LoadName(uint32_t name) {
  Note('n', name);
  Add([name](IDrawSink& s, ReplayIds&) { s.LoadName(name); });
}
void PictureRecorder::Sphere(float radius, int slices, int stacks) {
  Note('o', radius, slices, stacks);
  Add([radius, slices, stacks](IDrawSink& s, ReplayIds&) { s.Sphere(radius, slices, stacks); });
}
void PictureRecorder::Cylinder(float base, float top, float height, int slices, int stacks) {
  Note('y', base, top, height, slices, stacks);
  Add([base, top, height, slices, stacks](IDrawSink& s, ReplayIds&) { s.Cylinder(base, top, height, slices, stacks); });
}
void PictureRecorder::Begin(DrawPrimitive primitive) {
  Note('<', primitive);
  Add([primitive](IDrawSink& s, ReplayIds&) { s.Begin(primitive); });
}
void PictureRecorder::Vertex(float x, float y, float z) {
  Note('v', x, y, z);
  Add([x, y, z](IDrawSink& s, ReplayIds&) { s.Vertex(x, y, z); });
}
void PictureRecorder::End() {
  Note('>');
  Add([](IDrawSink& s, ReplayIds&) { s.End(); });
}
void PictureRecorder::DrawString(const std::string& text, float scale, bool faceViewer, bool depthTest) {
  // The length goes in ahead of the characters, which separates the text from the bytes of the
  // next call. The characters need their own Mix, because Note hashes an object's own bytes and a
  // string may hold its text elsewhere.
  Note('"', text.size(), scale, faceViewer, depthTest);
  Mix(text.data(), text.size());
  Add([text, scale, faceViewer, depthTest](IDrawSink& s, ReplayIds&) { s.DrawString(text, scale, faceViewer, depthTest); });
}
void PictureRecorder::SetBlending(bool on) {
  Note('B', on);
  Add([on](IDrawSink& s, ReplayIds&) { s.SetBlending(on); });
}
void PictureRecorder::SetDepthWrite(bool on) {
  Note('D', on);
  Add([on](IDrawSink& s, ReplayIds&) { s.SetDepthWrite(on); });
}
void PictureRecorder::SetCulledFace(CulledFace face) {
  Note('F', face);
  Add([face](IDrawSink& s, ReplayIds&) { s.SetCulledFace(face); });
}
void PictureRecorder::SetTwoSidedLighting(bool on) {
  Note('2', on);
  Add([on](IDrawSink& s, ReplayIds&) { s.SetTwoSidedLighting(on); });
}
void PictureRecorder::SetNormalize(bool on) {
  Note('N', on);
  Add([on](IDrawSink& s, ReplayIds&) { s.SetNormalize(on); });
}
void PictureRecorder::SetSmoothShading(bool on) {
  Note('S', on);
  Add([on](IDrawSink& s, ReplayIds&) { s.SetSmoothShading(on); });
}
void PictureRecorder::Normal(float x, float y, float z) {
  Note('u', x, y, z);
  Add([x, y, z](IDrawSink& s, ReplayIds&) { s.Normal(x, y, z); });
}
void PictureRecorder::TexCoord(float u, float v) {
  Note('x', u, v);
  Add([u, v](IDrawSink& s, ReplayIds&) { s.TexCoord(u, v); });
}
void PictureRecorder::DrawMesh(const DrawMeshPart& part) {
  // Held by a shared pointer, so that copying the closure shares one mesh instead of duplicating
  // its arrays.
  auto mesh = std::make_shared<const MeshCopy>(part);
  if (mesh->faceCount == 0) return;
  // The sizes come first, so that the boundaries between the four arrays count in the hash too.
  Note('#', mesh->faceCount, mesh->vertices.size(), mesh->normals.size());
  Mix(mesh->vertices.data(), mesh->vertices.size() * sizeof(float));
  Mix(mesh->normals.data(), mesh->normals.size() * sizeof(float));
  Mix(mesh->faces.data(), mesh->faces.size() * sizeof(int32_t));
  Mix(mesh->faceNormals.data(), mesh->faceNormals.size() * sizeof(int32_t));
  Add([mesh](IDrawSink& s, ReplayIds&) { s.DrawMesh(mesh->Part()); });
}

// Display lists as the OpenGL sink keeps them: none in a selection pass, and a list exists once a
// picture has begun compiling it.
bool PictureRecorder::CallList(uint32_t id) {
  // On false nothing is recorded, so the caller knows that no list was drawn.
  if (selection_ || id == 0 || compiled_.count(id) == 0) return false;
  Note('=', id);
  Add([id](IDrawSink& s, ReplayIds& ids) { s.CallList(Mapped(ids.lists, id)); });
  return true;
}
bool PictureRecorder::BeginList(uint32_t id) {
  if (selection_ || id == 0) return false;
  // Entered at the beginning and not at EndList, so that a CallList later in the same picture
  // already finds the list.
  compiled_.insert(id);
  Note('[', id);
  picture_.changesSink_ = true;
  Add([id](IDrawSink& s, ReplayIds& ids) {
    // A list the sink cannot compile is still drawn: the calls up to EndList run either way.
    if (!s.BeginList(Mapped(ids.lists, id))) ids.lists.erase(id);
  });
  return true;
}
void PictureRecorder::EndList() {
  Note(']');
  Add([](IDrawSink& s, ReplayIds&) { s.EndList(); });
}
uint32_t PictureRecorder::NewListIds(int32_t count) {
  if (count <= 0) return 0;
  // The ids are handed out before any sink has made a list. Starting from 1, a request for three
  // returns 1 and the next request starts at 4.
  const uint32_t first = nextList_;
  nextList_ += static_cast<uint32_t>(count);
  Note('+', first, count);
  picture_.changesSink_ = true;
  Add([first, count](IDrawSink& s, ReplayIds& ids) {
    // If the sink answers 40 for recorded ids 1 to 3, they map to 40, 41 and 42. If it answers 0,
    // they all map to 0.
    const uint32_t made = s.NewListIds(count);
    for (int32_t k = 0; k < count; ++k)
      ids.lists[first + static_cast<uint32_t>(k)] = made != 0 ? made + static_cast<uint32_t>(k) : 0;
  });
  return first;
}
void PictureRecorder::DeleteLists(uint32_t first, int32_t count) {
  if (first == 0 || count <= 0) return;
  // Forgotten at once, so that a CallList recorded after this returns false.
  for (int32_t k = 0; k < count; ++k) compiled_.erase(first + static_cast<uint32_t>(k));
  Note('-', first, count);
  picture_.changesSink_ = true;
  Add([first, count](IDrawSink& s, ReplayIds& ids) {
    // Deleted one by one, because a run of recorded ids may span several NewListIds calls whose
    // lists in the sink do not adjoin.
    for (int32_t k = 0; k < count; ++k) {
      const uint32_t id = first + static_cast<uint32_t>(k);
      if (const uint32_t made = Mapped(ids.lists, id); made != 0) s.DeleteLists(made, 1);
      ids.lists.erase(id);
    }
  });
}

uint32_t PictureRecorder::CreateTexture(int32_t width, int32_t height, const uint8_t* rgba) {
  // Returning 0 uses up no id and records nothing.
  if (width <= 0 || height <= 0 || rgba == nullptr) return 0;
  const uint32_t id = nextTexture_++;
  Note('*', id, width, height);
  picture_.changesSink_ = true;
  // Four bytes per pixel, so 2 by 3 pixels copy 24 bytes. The sides are widened before
  // multiplying, so that the product is not formed in 32 bits.
  auto pixels = std::make_shared<const std::vector<uint8_t>>(
      rgba, rgba + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  Add([id, width, height, pixels](IDrawSink& s, ReplayIds& ids) {
    // Only now does the recorded id gain a texture in the sink; SetTexture closures that run later
    // find it in the map.
    ids.textures[id] = s.CreateTexture(width, height, pixels->data());
  });
  return id;
}
void PictureRecorder::SetTexture(uint32_t texture) {
  Note('T', texture);
  // Texture 0 is passed on as 0 without a lookup, and an id with no entry becomes 0 as well.
  Add([texture](IDrawSink& s, ReplayIds& ids) { s.SetTexture(texture != 0 ? Mapped(ids.textures, texture) : 0); });
}

void PictureRecorder::Clear(float r, float g, float b) {
  Note('C', r, g, b);
  Add([r, g, b](IDrawSink& s, ReplayIds&) { s.Clear(r, g, b); });
}

}  // namespace kw::view3d

/*
 * Keeps a segment's mesh consistent and draws it. A load fills the arrays, RotateGeometry and
 * ComputeSmoothNormals can rework them, and ValidateMesh must run before drawing, because
 * DrawParts hands raw pointers to the sink without checking an index. Draw and DrawInColor set up
 * pose, segment scale and placement and leave the mesh to DrawParts, so a display list compiled in
 * DrawInColor holds only materials, part transforms and faces. RotateGeometry,
 * ComputeSmoothNormals, ClearMesh and ValidateMesh take a new meshSerial_, which tells a caller
 * that its lists are stale.
 */
#include "geometry/graphics_model.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

#include "data/motionfile/draw_sink.h"
#include "geometry/model_folder.h"

KW_IMPLEMENT_SERIAL(GraphicsModel, KWSerializeDocument, 1)

namespace {

constexpr float kMissing = -999999.0f;

// Shared by all models, so no two hold the same serial: if one model gets 1 and another 2, a
// change to the first gives it 3. Atomic, so increments from several threads still yield distinct
// numbers.
std::atomic<uint64_t> g_nextMeshSerial{1};

bool AnyDiffersFrom(const float v[3], float value) {
  return v[0] != value || v[1] != value || v[2] != value;
}

void AxisVector(int32_t longAxis, float a[3]) {
  a[0] = longAxis == 0 ? 1.0f : 0.0f;
  a[1] = longAxis == 1 ? 1.0f : 0.0f;
  a[2] = longAxis != 0 && longAxis != 1 ? 1.0f : 0.0f;
}

// The order of a VRML Transform. With OpenGL matrix calls the last one acts on a vertex first:
// center to origin, turn into the scale axes, scale, turn back, rotate, center back, translate.
// With center x = 1 and scale x = 2, a vertex at x = 3 goes to 2, then 4, then 5.
void ApplyPartTransform(IDrawSink& sink, const GeometryTransform& t) {
  if (GeometryTransform::IsSet(t.translation)) sink.Translate(t.translation[0], t.translation[1], t.translation[2]);
  if (GeometryTransform::IsSet(t.center)) sink.Translate(t.center[0], t.center[1], t.center[2]);
  if (t.rotationAngle != 0.0f)
    sink.Rotate(t.rotationAngle, t.rotationAxis[0], t.rotationAxis[1], t.rotationAxis[2]);
  if (t.scaleOrientationAngle != 0.0f)
    sink.Rotate(t.scaleOrientationAngle, t.scaleOrientationAxis[0], t.scaleOrientationAxis[1],
                t.scaleOrientationAxis[2]);
  if (GeometryTransform::IsSet(t.scale)) sink.Scale(t.scale[0], t.scale[1], t.scale[2]);
  if (t.scaleOrientationAngle != 0.0f)
    sink.Rotate(-t.scaleOrientationAngle, t.scaleOrientationAxis[0], t.scaleOrientationAxis[1],
                t.scaleOrientationAxis[2]);
  if (GeometryTransform::IsSet(t.center)) sink.Translate(-t.center[0], -t.center[1], -t.center[2]);
}

bool InRange(int32_t index, int32_t count) { return index >= 0 && index < count; }

}  // namespace

GraphicsModel::GraphicsModel() : meshSerial_(g_nextMeshSerial++) {}

GraphicsModel::~GraphicsModel() = default;

bool GraphicsModel::LoadGeometryFile(std::string /*geometryFile*/, std::string /*materialFile*/) { return true; }

// Needed after editing vertices, normals or faces directly, unless ValidateMesh follows.
// SetPlacement and the pose setters do without it, because their matrices are issued outside the
// display lists.
void GraphicsModel::MarkMeshChanged() { meshSerial_ = g_nextMeshSerial++; }

void GraphicsModel::AddLoadMessage(std::string text) {
  loadMessages.push_back(std::move(text));
  kw::geometry::ReportGeometry(loadMessages.back());
}

bool GraphicsModel::ReadGeometryBytes(const std::string& geometryFile, std::string& path, std::string& bytes,
                                      bool* inModelFolder) {
  path = kw::geometry::FindModelFile(geometryFile, inModelFolder);
  if (path.empty()) {
    AddLoadMessage("Error! The geometry file " + geometryFile + " was not found, in the model folder " +
                   kw::geometry::ModelFolder() + " or as given.");
    return false;
  }
  if (!kw::geometry::ReadWholeFile(path, bytes)) {
    AddLoadMessage("Error! The geometry file " + path + " cannot be read.");
    return false;
  }
  return true;
}

GeometryPlacement GraphicsModel::Placement() const {
  GeometryPlacement p;
  for (size_t i = 0; i < 3; ++i) {
    p.rotation[i] = placementRotation[i];
    p.scale[i] = placementScale[i];
    p.offset[i] = placementOffset[i];
  }
  p.uniformScale = placementUniformScale;
  return p;
}

void GraphicsModel::SetPlacement(const GeometryPlacement& p) {
  for (size_t i = 0; i < 3; ++i) {
    placementRotation[i] = p.rotation[i];
    placementScale[i] = p.scale[i];
    placementOffset[i] = p.offset[i];
  }
  placementUniformScale = p.uniformScale;
}

// OpenGL matrices run down the columns, so this copy transposes: r[5] (row 1, column 2) lands in
// poseMatrix[6], which is row 2, column 1. The translation elements are not touched, so the two
// setters can run in either order.
void GraphicsModel::SetPoseRotation(const float r[9]) {
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) poseMatrix[row * 4 + col] = r[row * 3 + col];
}

void GraphicsModel::SetPoseTranslation(float x, float y, float z) {
  poseMatrix[12] = x;
  poseMatrix[13] = y;
  poseMatrix[14] = z;
}

void GraphicsModel::SetLoadRotation(const float rotation[9]) { std::copy(rotation, rotation + 9, loadRotation); }

// Works in place and leaves loadRotation set, so a second call turns the mesh again. Normals take
// the same matrix as vertices, which is right only for a pure rotation. With rows (0, -1, 0), (1,
// 0, 0), (0, 0, 1) the vertex (1, 0, 0) becomes (0, 1, 0).
void GraphicsModel::RotateGeometry() {
  const float* L = loadRotation;
  auto rotate = [L](std::vector<float>& values, int32_t count) {
    const size_t n = std::min(values.size() / 3, static_cast<size_t>(std::max(count, 0)));
    for (size_t i = 0; i < n; ++i) {
      float* v = &values[i * 3];
      const float x = v[0], y = v[1], z = v[2];
      v[0] = L[0] * x + L[1] * y + L[2] * z;
      v[1] = L[3] * x + L[4] * y + L[5] * z;
      v[2] = L[6] * x + L[7] * y + L[8] * z;
    }
  };
  rotate(vertices, vertexCount);
  rotate(normals, normalCount);
  MarkMeshChanged();
}

// Averages unit face normals at each vertex, so large and small faces weigh the same. The normals
// array and normalCount must be sized beforehand; with no normals nothing happens. A vertex used
// by two parts ends with the normal of the part computed last.
void GraphicsModel::ComputeSmoothNormals(int32_t part) {
  if (part < 0 || static_cast<size_t>(part) >= faces.size()) return;
  const int32_t n = std::min<int32_t>(normalCount, static_cast<int32_t>(normals.size() / 3));
  const int32_t v = std::min<int32_t>(vertexCount, static_cast<int32_t>(vertices.size() / 3));
  const int32_t usable = std::min(n, v);
  if (usable <= 0) return;
  std::vector<double> sums(static_cast<size_t>(usable) * 3, 0.0);
  std::vector<int32_t> uses(static_cast<size_t>(usable), 0);
  std::vector<FaceNormals>& triples = faceNormals[static_cast<size_t>(part)];
  std::vector<GeometryFace>& list = faces[static_cast<size_t>(part)];
  if (triples.size() < list.size()) triples.resize(list.size(), FaceNormals{0, 0, 0});
  for (size_t f = 0; f < list.size(); ++f) {
    const int32_t i = list[f].index[0], j = list[f].index[1], k = list[f].index[2];
    if (!InRange(i, usable) || !InRange(j, usable) || !InRange(k, usable)) continue;
    // Swapping the outer corners flips the cross product: (0,0,0), (1,0,0), (0,1,0) gives +z one
    // way and -z the other.
    const FaceNormals e = counterClockwise ? FaceNormals{i, j, k} : FaceNormals{k, j, i};
    triples[f] = e;
    const float* a = &vertices[static_cast<size_t>(e[0]) * 3];
    const float* b = &vertices[static_cast<size_t>(e[1]) * 3];
    const float* c = &vertices[static_cast<size_t>(e[2]) * 3];
    const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    float cross[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    const float length = std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]);
    if (length != 0.0f)
      for (float& x : cross) x /= length;
    for (int32_t corner : {i, j, k}) {
      float* normal = &normals[static_cast<size_t>(corner) * 3];
      for (int c3 = 0; c3 < 3; ++c3) {
        normal[c3] = cross[c3];
        sums[static_cast<size_t>(corner) * 3 + static_cast<size_t>(c3)] += cross[c3];
      }
      ++uses[static_cast<size_t>(corner)];
    }
  }
  for (int32_t k = 0; k < usable; ++k) {
    // Vertices that no face of this part used keep their normals, so parts can be computed one
    // after another.
    if (uses[static_cast<size_t>(k)] == 0) continue;
    double mean[3];
    for (int c3 = 0; c3 < 3; ++c3) mean[c3] = sums[static_cast<size_t>(k) * 3 + static_cast<size_t>(c3)] / uses[static_cast<size_t>(k)];
    const double length = std::sqrt(mean[0] * mean[0] + mean[1] * mean[1] + mean[2] * mean[2]);
    float* normal = &normals[static_cast<size_t>(k) * 3];
    // Opposite normals can cancel out; the mean is then stored undivided. Normals (1, 0, 0) and
    // (0, 1, 0) give the mean (0.5, 0.5, 0), length 0.707, and the result (0.707, 0.707, 0).
    for (int c3 = 0; c3 < 3; ++c3) normal[c3] = static_cast<float>(length >= 1e-15 ? mean[c3] / length : mean[c3]);
  }
  MarkMeshChanged();
}

void GraphicsModel::ResizePartArrays() {
  if (partCount < 0) partCount = 0;
  const size_t p = static_cast<size_t>(partCount);
  ambient.resize(p * 4, 0.0f);
  diffuse.resize(p * 4, 0.0f);
  specular.resize(p * 4, 0.0f);
  emission.resize(p * 4, 0.0f);
  shininess.resize(p, 0.0f);
  faces.resize(p);
  faceNormals.resize(p);
  partFaceCounts.resize(p, 0);
}

// Clearing first matters because resize keeps existing entries. Vertices, normals, partTransforms
// and the serial stay as they were, so a load has to end with ValidateMesh.
void GraphicsModel::AllocateParts(int32_t parts) {
  for (auto* v : {&ambient, &diffuse, &specular, &emission, &shininess}) v->clear();
  partFaceCounts.clear();
  faces.clear();
  faceNormals.clear();
  partCount = parts;
  ResizePartArrays();
}

void GraphicsModel::ClearMesh() {
  AllocateParts(0);
  partTransforms.clear();
  vertexCount = 0;
  normalCount = 0;
  vertices.clear();
  normals.clear();
  MarkMeshChanged();
}

// DrawParts passes the sink neither a vertex count nor a normal count, so bad indices have to be
// removed here.
void GraphicsModel::ValidateMesh() {
  ResizePartArrays();
  const size_t p = static_cast<size_t>(partCount);
  // The arrays win over the stated counts: 10 vertices claimed with 24 floats present become 8.
  vertexCount = std::clamp<int32_t>(vertexCount, 0, static_cast<int32_t>(vertices.size() / 3));
  normalCount = std::clamp<int32_t>(normalCount, 0, static_cast<int32_t>(normals.size() / 3));
  size_t dropped = 0;
  for (size_t part = 0; part < p; ++part) {
    std::vector<GeometryFace>& list = faces[part];
    std::vector<FaceNormals>& triples = faceNormals[part];
    // Added triples point at normal 0, so with normalCount 0 all triangles and quads are dropped
    // below.
    triples.resize(list.size(), FaceNormals{0, 0, 0});
    size_t kept = 0;
    for (size_t f = 0; f < list.size(); ++f) {
      const GeometryFace& face = list[f];
      bool ok = true;
      if (face.count == 3 || face.count == 4) {
        for (int32_t c = 0; c < face.count; ++c) ok = ok && InRange(face.index[c], vertexCount);
        for (int32_t c = 0; c < 3; ++c) ok = ok && InRange(triples[f][static_cast<size_t>(c)], normalCount);
      }
      if (!ok) {
        ++dropped;
        continue;
      }
      // Survivors slide down in place. kept never exceeds f, so no unread face is overwritten, and
      // face and triple move together because they are paired by position.
      list[kept] = face;
      triples[kept] = triples[f];
      ++kept;
    }
    list.resize(kept);
    triples.resize(kept);
    partFaceCounts[part] = static_cast<int32_t>(kept);
  }
  if (dropped > 0) AddLoadMessage("Warning! " + std::to_string(dropped) + " faces of the geometry index outside its vertices or normals and are not drawn.");
  MarkMeshChanged();
}

size_t GraphicsModel::DrawnFaceCount() const {
  size_t n = 0;
  for (const auto& list : faces)
    for (const GeometryFace& f : list) n += (f.count == 3 || f.count == 4) ? 1 : 0;
  return n;
}

// Equal bounds are handled first to avoid dividing by zero. With 5 entries and bounds 0 to 10, the
// value 5 gives 4 x 0.5 = 2, 9.9 gives 3.96 and so entry 3, and 10 gives entry 4. Bounds in
// falling order work too, since both differences change sign.
uint32_t kw::geometry::ValueColour(const std::vector<uint32_t>& table, float minimum, float maximum, float value) {
  if (minimum == maximum) return 102u | (77u << 8);
  const size_t n = table.size();
  if (n == 0) return 0xFFFFFF;  // no table: white
  double index = 0.0;
  if (value != kMissing && !std::isnan(value)) {
    index = std::trunc((static_cast<double>(n) - 1.0) * (static_cast<double>(value) - minimum) /
                       (static_cast<double>(maximum) - minimum));
    if (std::isnan(index) || index < 0.0) index = 0.0;
  }
  // Compared as double before the cast, since a huge index may not fit size_t. In the example
  // above, 15 gives 6 and is held to entry 4.
  return table[index >= static_cast<double>(n) ? n - 1 : static_cast<size_t>(index)];
}

uint32_t GraphicsModel::ColorFromValue(bool useValueColor, float minimum, float maximum, float value) const {
  if (!useValueColor) return 0xFFFFFF;
  return kw::geometry::ValueColour(valueColors, minimum, maximum, value);
}

// Without useValueColor the white goes unused: the flag is passed on as overrideColor, so the
// parts keep their own materials.
void GraphicsModel::SetColorFromValue(IDrawSink& sink, bool useList, bool compileNow, uint32_t listId,
                                      bool useValueColor, float minimum, float maximum, float value) {
  DrawInColor(sink, useList, compileNow, listId, useValueColor, ColorFromValue(useValueColor, minimum, maximum, value));
}

// Leaves the matrix stack alone while EndDrawing pops once, so each caller must push exactly one
// matrix in between.
void GraphicsModel::BeginDrawing(IDrawSink& sink) const {
  sink.SetNormalize(true);
  if (oneSided) {
    sink.SetBackFaceCulling(true);
    sink.SetCulledFace(CulledFace::Back);
    sink.SetTwoSidedLighting(false);
  } else {
    sink.SetBackFaceCulling(false);
    sink.SetTwoSidedLighting(true);
  }
}

void GraphicsModel::EndDrawing(IDrawSink& sink) const {
  sink.PopMatrix();
  sink.SetBackFaceCulling(true);
  sink.SetTwoSidedLighting(false);
  sink.SetCulledFace(CulledFace::Back);
}

void GraphicsModel::DrawParts(IDrawSink& sink, bool ownMaterials) const {
  const size_t parts = std::min(faces.size(), static_cast<size_t>(std::max(partCount, 0)));
  for (size_t p = 0; p < parts; ++p) {
    // Testing ambient stands for all four colour arrays, which ResizePartArrays keeps at equal
    // length.
    if (ownMaterials && p * 4 + 3 < ambient.size() && p < shininess.size()) {
      DrawMaterial m;
      std::copy_n(&ambient[p * 4], 4, m.ambient);
      std::copy_n(&diffuse[p * 4], 4, m.diffuse);
      std::copy_n(&specular[p * 4], 4, m.specular);
      std::copy_n(&emission[p * 4], 4, m.emission);
      // OpenGL takes shininess 0 to 128 only; the stored value stays as read.
      const float s = shininess[p];
      m.shininess = std::isnan(s) ? 0.0f : std::clamp(s, 0.0f, 128.0f);
      sink.SetMaterial(m);
    }
    sink.PushMatrix();
    size_t pushed = 0;
    if (p < partTransforms.size()) {
      // Nothing is popped between transforms, so each works inside the one before it; pushed makes
      // the pops below match.
      for (const GeometryTransform& t : partTransforms[p]) {
        sink.PushMatrix();
        ++pushed;
        ApplyPartTransform(sink, t);
      }
    }
    const std::vector<GeometryFace>& list = faces[p];
    if (!list.empty() && p < faceNormals.size() && faceNormals[p].size() >= list.size()) {
      DrawMeshPart mesh;
      mesh.vertices = vertices.data();
      mesh.normals = normals.data();
      mesh.faces = &list[0].count;
      mesh.faceNormals = faceNormals[p][0].data();
      mesh.faceCount = list.size();
      sink.DrawMesh(mesh);
    }
    for (size_t i = 0; i < pushed; ++i) sink.PopMatrix();
    sink.PopMatrix();
  }
}

// With z as long axis and unit scale, a vertex moves by +0.5, turns about z, y, then x, and moves
// by -0.5, so (0, 0, -0.5) stays put. A 90 degree x turn alone takes (0, 0, 0) to (0, -0.5, -0.5).
void GraphicsModel::RotatePlacement(IDrawSink& sink, const float axis[3]) const {
  sink.Translate(-0.5f * axis[0], -0.5f * axis[1], -0.5f * axis[2]);
  sink.Rotate(placementRotation[0], 1, 0, 0);
  sink.Rotate(placementRotation[1], 0, 1, 0);
  sink.Rotate(placementRotation[2], 0, 0, 1);
  const float shift = 0.5f * placementScale[2];
  sink.Translate(shift * axis[0], shift * axis[1], shift * axis[2]);
}

void GraphicsModel::DrawInColor(IDrawSink& sink, bool useList, bool compileNow, uint32_t listId,
                                bool overrideColor, uint32_t color) {
  BeginDrawing(sink);
  float a[3];
  AxisVector(longAxis, a);
  sink.PushMatrix();
  sink.MultMatrix(poseMatrix);
  sink.Scale(segmentScale[0], segmentScale[1], segmentScale[2]);
  RotatePlacement(sink, a);
  sink.Scale(placementScale[0], placementScale[1], placementScale[2]);
  sink.Translate(placementOffset[0], placementOffset[1], placementOffset[2]);
  sink.Scale(placementUniformScale * placementScale[0], placementUniformScale * placementScale[1],
             placementUniformScale * placementScale[2]);
  // One material serves all parts here. A list cannot be used, since it would bring the parts' own
  // materials.
  if (overrideColor) {
    const float r = static_cast<float>(color & 0xFF), g = static_cast<float>((color >> 8) & 0xFF),
                b = static_cast<float>((color >> 16) & 0xFF);
    sink.SetMaterial(MaterialOf({r / 1020.0f, g / 1020.0f, b / 1020.0f, 0.0f}, {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f},
                                {0.5f, 0.5f, 0.5f, 0.5f}, 0.5f, {0.0f, 0.0f, 0.0f, 0.0f}));
    DrawParts(sink, false);
  } else if (useList && !compileNow && sink.CallList(listId)) {
    // drawn from the list
  } else {
    // If BeginList returns false, the parts are still drawn and EndList is skipped, so the two
    // stay paired.
    const bool compiling = useList && sink.BeginList(listId);
    DrawParts(sink, true);
    if (compiling) sink.EndList();
  }
  EndDrawing(sink);
}

void GraphicsModel::Draw(IDrawSink& sink) {
  BeginDrawing(sink);
  sink.SetLighting(true);
  float a[3];
  AxisVector(longAxis, a);
  sink.PushMatrix();
  sink.MultMatrix(poseMatrix);
  if (AnyDiffersFrom(segmentScale, 1.0f)) sink.Scale(segmentScale[0], segmentScale[1], segmentScale[2]);
  if (AnyDiffersFrom(placementRotation, 0.0f)) {
    RotatePlacement(sink, a);
  }
  if (AnyDiffersFrom(placementOffset, 0.0f))
    sink.Translate(placementOffset[0], placementOffset[1], placementOffset[2]);
  if (placementUniformScale != 1.0f || AnyDiffersFrom(placementScale, 1.0f))
    sink.Scale(placementUniformScale * placementScale[0], placementUniformScale * placementScale[1],
               placementUniformScale * placementScale[2]);
  DrawParts(sink, true);
  EndDrawing(sink);
}

// Does not call BeginDrawing but ends with EndDrawing, so it pushes the matrix popped there, even
// when no point is drawn.
void GraphicsModel::DrawPoints(IDrawSink& sink, const float* points, int32_t count, float radius) {
  sink.SetNormalize(true);
  sink.SetLighting(true);
  sink.SetMaterial(MaterialOf({0.8f, 0.0f, 0.8f, 1.0f}, {0.8f, 0.0f, 0.8f, 1.0f}, {1.0f, 0.0f, 1.0f, 1.0f}, 100.0f));
  sink.PushMatrix();
  sink.MultMatrix(poseMatrix);
  if (AnyDiffersFrom(segmentScale, 1.0f)) sink.Scale(segmentScale[0], segmentScale[1], segmentScale[2]);
  // A zero scale has no segment frame to place the points in.
  const bool placeable = segmentScale[0] != 0.0f && segmentScale[1] != 0.0f && segmentScale[2] != 0.0f;
  for (int32_t i = 0; placeable && points != nullptr && i < count; ++i) {
    const float* p = points + static_cast<size_t>(i) * 3;
    sink.PushMatrix();
    // The current matrix multiplies by segmentScale, so dividing cancels it: with scale 2, x = 3
    // is sent as 1.5 and appears at 3.
    sink.Translate(p[0] / segmentScale[0], p[1] / segmentScale[1], p[2] / segmentScale[2]);
    sink.Sphere(radius / segmentScale[0], 10, 10);
    sink.PopMatrix();
  }
  EndDrawing(sink);
}

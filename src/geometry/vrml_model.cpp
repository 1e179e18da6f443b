/*
 * Flattens the node tree that VRMLFile parses into the arrays of a part-based mesh, one part for
 * each collected shape. A load stops before the mesh is touched when the bytes cannot be read or
 * the parser reports an error. Otherwise BuildFromFile sizes the arrays, copies each point list
 * once, shifts the face indices to match and sets normals, colours and transforms. Vertices are
 * shared by the whole model, while faces, colours, names and transforms are held per part.
 */
#include "geometry/vrml_model.h"

#include <map>

#include "core/record_io.h"
#include "geometry/model_folder.h"
#include "geometry/part_names.h"
#include "geometry/vrml_reader.h"

KW_IMPLEMENT_SERIAL(GrModelVRML, GraphicsModel, 1)

GrModelVRML::GrModelVRML() { graphicsType = kGraphicsVrml; }

namespace {
// Cuts the folder off and keeps the last 34 characters, so a long name loses its start and not its
// end. BuildFromFile adds the part's number: "arm.wrl" gives "arm.wrl_0", "arm.wrl_1" as input to
// PartNameField.
std::string BaseName(const std::string& fileName) {
  const size_t cut = fileName.find_last_of("\\/");
  std::string base = cut == std::string::npos ? fileName : fileName.substr(cut + 1);
  if (base.size() >= 34) base = base.substr(base.size() - 34);
  return base;
}

void Set4(std::vector<float>& array, size_t part, float r, float g, float b, float a) {
  float* v = &array[part * 4];
  v[0] = r;
  v[1] = g;
  v[2] = b;
  v[3] = a;
}

// The reader leaves -1 where it found no number, so a colour is used only when none of its
// components carries that mark.
bool AllGiven(const float c[3]) { return c[0] != -1.0f && c[1] != -1.0f && c[2] != -1.0f; }
}  // namespace

bool GrModelVRML::LoadGeometryFile(std::string geometryFile, std::string /*materialFile*/) {
  graphicsType = kGraphicsVrml;
  loadMessages.clear();
  std::string path, bytes;
  if (!ReadGeometryBytes(geometryFile, path, bytes)) return false;
  VRMLFile file;
  file.ReadBytes(bytes);
  if (!file.readError.empty()) {
    AddLoadMessage("Error! The geometry file " + path + " is not read: " + file.readError);
    return false;
  }
  BuildFromFile(file, geometryFile);
  return true;
}

void GrModelVRML::BuildFromFile(const VRMLFile& file, const std::string& fileName) {
  graphicsType = kGraphicsVrml;
  const size_t parts = file.shapes.size();
  AllocateParts(static_cast<int32_t>(parts));
  partTransforms.assign(parts, {});
  partNames.assign(parts, std::string());
  partMaterialNames.assign(parts, std::string());
  const std::string base = BaseName(fileName);
  for (size_t i = 0; i < parts; ++i) partNames[i] = kw::geometry::PartNameField(base + "_" + std::to_string(i));

  const size_t total = file.CountPoints();
  vertexCount = static_cast<int32_t>(total);
  normalCount = vertexCount;
  vertices.assign(total * 3, 0.0f);
  normals.assign(total * 3, 0.0f);
  // Maps a point list to the index of its first vertex, so shapes that reach the same list through
  // USE share its vertices. With lists of 8 and 4 points the second starts at 8, and its face 0 1
  // 2 becomes 8 9 10.
  std::map<const VRMLNode*, int32_t> bases;
  size_t filled = 0;

  for (size_t i = 0; i < parts; ++i) {
    VRMLNode* shape = file.shapes[i];
    VRMLNode* geometry = file.FindGeometry(shape);
    VRMLNode* points = file.FindPointList(shape);
    const VRMLNode* material = file.FindMaterial(shape);
    VRMLNode* facesNode = file.FindCoordIndex(shape);
    // Without a material the defaults of VRMLNode apply: ambient becomes 0.4 * 0.6 = 0.24 and
    // shininess 0.7 * 128 = 89.6. The ambient and shininess preset below last only where the
    // reader left -1.
    VRMLNode colours;  // the shape's own material values
    if (material != nullptr) {
      std::copy_n(material->diffuseColor, 3, colours.diffuseColor);
      colours.ambientIntensity = material->ambientIntensity;
      std::copy_n(material->specularColor, 3, colours.specularColor);
      std::copy_n(material->emissiveColor, 3, colours.emissiveColor);
      colours.shininess = material->shininess;
      colours.transparency = material->transparency;
    }
    int32_t base = 0;
    // FindPointList answers with the shape itself when it finds no list; nothing is copied then.
    if (points != shape) {
      auto found = bases.find(points);
      if (found != bases.end()) {
        base = found->second;
      } else {
        base = static_cast<int32_t>(filled);
        bases.emplace(points, base);
        // Points of lists that CountPoints does not count find no room and are left out.
        for (const auto& p : points->points) {
          if (filled >= total) break;
          std::copy(p.begin(), p.end(), &vertices[filled * 3]);
          ++filled;
        }
      }
    }
    std::vector<GeometryFace>& list = faces[i];
    // FindCoordIndex also falls back to the shape, which holds no polygons, so such a part gets no
    // faces.
    list.reserve(facesNode->triangles.size() + facesNode->quads.size());
    for (const auto& t : facesNode->triangles)
      list.push_back(GeometryFace{3, {t[0] + base, t[1] + base, t[2] + base, 0}});
    for (const auto& q : facesNode->quads)
      list.push_back(GeometryFace{4, {q[0] + base, q[1] + base, q[2] + base, q[3] + base}});
    faceNormals[i].assign(list.size(), FaceNormals{0, 0, 0});
    partFaceCounts[i] = static_cast<int32_t>(list.size());
    oneSided = geometry->solid;
    counterClockwise = geometry->ccw;
    // Faces that index outside the points get no normals here and are dropped below.
    ComputeSmoothNormals(static_cast<int32_t>(i));

    Set4(ambient, i, 0.4f, 0.4f, 0.4f, 1.0f);
    Set4(diffuse, i, 0.6f, 0.6f, 0.6f, 1.0f);
    Set4(specular, i, 0.4f, 0.4f, 0.4f, 1.0f);
    shininess[i] = 0.7f;
    Set4(emission, i, 0.0f, 0.0f, 0.0f, 1.0f);
    // Opacity becomes the fourth value of each colour taken from the material: a transparency of
    // 0.25 gives 0.75.
    const float alpha = 1.0f - colours.transparency;
    const float* d = colours.diffuseColor;
    if (AllGiven(d)) Set4(diffuse, i, d[0], d[1], d[2], alpha);
    if (colours.ambientIntensity != -1.0f) {
      const float k = colours.ambientIntensity;
      Set4(ambient, i, k * d[0], k * d[1], k * d[2], alpha);
    }
    if (AllGiven(colours.specularColor))
      Set4(specular, i, colours.specularColor[0], colours.specularColor[1], colours.specularColor[2], alpha);
    if (AllGiven(colours.emissiveColor))
      Set4(emission, i, colours.emissiveColor[0], colours.emissiveColor[1], colours.emissiveColor[2], alpha);
    if (colours.shininess != -1.0f) shininess[i] = colours.shininess * 128.0f;
    // The transforms are stored with the part and not applied to the vertices here, which stay in
    // the shape's own coordinates.
    partTransforms[i] = shape->transforms;
  }
  segmentScale[0] = segmentScale[1] = segmentScale[2] = 1.0f;
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::copy_n(identity, 16, poseMatrix);
  ValidateMesh();
}

void GrModelVRML::Serialize(CArchive& ar) {
  if (!SerializeVersion(m_FileVersion, ar)) return;
  GraphicsModel::Serialize(ar);
  graphicsType = kGraphicsVrml;
  ArchiveRecordIo io(ar);
  // A negative count becomes 0 instead of a huge size_t. The order of base data, part names and
  // material names is the archive layout, so changing it would break reading of stored archives.
  const size_t parts = static_cast<size_t>(std::max(partCount, 0));
  kw::geometry::SerializePartNames(io, m_FileVersion, partNames, parts);
  kw::geometry::SerializePartNames(io, m_FileVersion, partMaterialNames, parts);
}

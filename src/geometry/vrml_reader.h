// The VRML 2.0 scene reader of segment geometry. The file is reduced to one line of text, its
// bracket blocks are taken apart from the innermost outwards (each block, once classified,
// collapses to one blank), and every block is classified by the keywords its text holds. Shapes
// with an IndexedFaceSet, DEF/USE references, materials and transforms are what the VRML
// graphics model takes from the tree.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/geometry_transform.h"

enum VRMLNodeKind : int32_t {
  kVrmlUnclassified = 0,
  kVrmlTransform = 1,
  kVrmlAppearance = 2,
  kVrmlMaterial = 3,
  kVrmlPointList = 4,
  kVrmlTextureCoordinate = 5,
  kVrmlTexCoordIndex = 6,
  kVrmlCoordinate = 7,
  kVrmlCoordIndex = 8,
  kVrmlShape = 9,
  kVrmlChildren = 11,
  kVrmlGeometry = 12,
  kVrmlSwitch = 13,
  kVrmlWhichChoice = 14,
};

struct VRMLNode {
  VRMLNode* parent = nullptr;
  std::vector<std::unique_ptr<VRMLNode>> children;
  std::vector<std::array<float, 3>> points;
  std::vector<std::array<int32_t, 3>> triangles;
  std::vector<std::array<int32_t, 4>> quads;
  int32_t kind = kVrmlUnclassified;
  float diffuseColor[3] = {0.6f, 0.6f, 0.6f};
  float ambientIntensity = 0.4f;
  float specularColor[3] = {0.4f, 0.4f, 0.4f};
  float emissiveColor[3] = {0.0f, 0.0f, 0.0f};
  float shininess = 0.7f;
  float transparency = 0.0f;
  std::vector<GeometryTransform> transforms;  // the ancestors' records first, then its own
  bool solid = false;
  bool ccw = true;
  int32_t choice = -1;
  // The block's text: a view of the file's reduced text, or of ownText for a block whose nested
  // blocks collapsed inside it.
  std::string_view text;
  std::string ownText;
};

class VRMLFile {
 public:
  static constexpr const char* kHeader = "#VRML V2.0 utf8";
  // Deepest nesting of blocks that is read; a deeper file is refused as malformed.
  static constexpr int32_t kMaxDepth = 256;

  VRMLFile() = default;
  // Opens the file in the model folder, else by its own name, and reads it; a file that opens
  // under neither name leaves everything empty.
  explicit VRMLFile(const std::string& fileName);
  // Reads a whole file's bytes.
  void ReadBytes(const std::string& bytes);

  bool valid = false;
  // Why the last read failed ("Error! ..."; empty when it did not): the bytes are no VRML, or a
  // block is not closed. The shapes read before the failure stay.
  std::string readError;
  std::vector<std::unique_ptr<VRMLNode>> topLevel;
  std::vector<VRMLNode*> shapes;

  // The nodes holding a shape's geometry, points and faces (the shape itself when none), and its
  // material (null when none).
  VRMLNode* FindGeometry(VRMLNode* shape) const;
  VRMLNode* FindPointList(VRMLNode* shape) const;
  VRMLNode* FindCoordIndex(VRMLNode* shape) const;
  VRMLNode* FindMaterial(VRMLNode* node) const;
  // Points of every point list whose parent is a Coordinate node.
  size_t CountPoints() const;
  // The first node under root (itself first, then children in order) whose text holds text.
  static VRMLNode* FindNodeWithText(VRMLNode* root, std::string_view text);
  // The first position at or after start whose character is in chars; -1 when none, or when start
  // is -1 or outside text.
  static int64_t FindFirstOfChars(const std::string& text, int64_t start, const std::string& chars);

 private:
  void CollectShapes();
  VRMLNode* FindInTrees(std::string_view text) const;
  // The reduced text the nodes' views point into.
  std::unique_ptr<std::string> scene_;
};

namespace kw::geometry {
// The scene text of a VRML file (one blank, then the file reduced as the reader does) and whether
// one of its comment chunks holds the header.
std::string ReduceVrmlText(const std::string& bytes, bool& valid);
}  // namespace kw::geometry

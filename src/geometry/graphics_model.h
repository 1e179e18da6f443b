// GraphicsModel: the geometry of one segment. A mesh in parts, each part with its RGBA material
// and a chain of local transforms, plus the placement the user gives the shape in the segment and
// the pose and segment scale that the 3D view sets before every draw. Subclasses differ in where
// the mesh comes from (graphics type codes below). Drawing goes through the view's draw sink;
// display-list ids and the record of which lists exist belong to the caller.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/persistent_object.h"
#include "geometry/geometry_transform.h"

class CRawStream;
class IDrawSink;
class RecordIo;

// One face: its corner count, then up to four 0-based vertex indices. Only faces of 3 or 4
// corners are drawn.
struct GeometryFace {
  int32_t count = 3;
  int32_t index[4] = {0, 0, 0, 0};
};
static_assert(sizeof(GeometryFace) == 5 * sizeof(int32_t), "faces are handed to the sink as int32 runs");

// The normal indices of a face's first three corners.
using FaceNormals = std::array<int32_t, 3>;
static_assert(sizeof(FaceNormals) == 3 * sizeof(int32_t), "normal triples are handed to the sink as int32 runs");

enum GraphicsTypeCode : int32_t {
  kGraphicsWavefront = 1,
  kGraphicsMaya = 2,
  kGraphicsVrml = 3,
  kGraphicsQuorvin = 4,
  kGraphicsTarvel = 5,
  kGraphicsKsxBinary = 6,
};

// The placement the user gives a shape inside its segment: rotation (degrees about x, y, z), scale
// per axis and an overall scale that multiplies it, and the offset.
struct GeometryPlacement {
  std::array<float, 3> rotation{0.0f, 0.0f, 0.0f};
  std::array<float, 3> scale{1.0f, 1.0f, 1.0f};
  std::array<float, 3> offset{0.0f, 0.0f, 0.0f};
  float uniformScale = 1.0f;
  bool operator==(const GeometryPlacement&) const = default;
};

namespace kw::geometry {
// The colour a value picks from a colour table (0x00BBGGRR entries, lowest value first): the fixed
// brown (102, 77, 0) for equal bounds, white for an empty table, else entry
// trunc((n - 1) x (value - minimum) / (maximum - minimum)) within the table (entry 0 for the
// missing value -999999 and for NaN).
uint32_t ValueColour(const std::vector<uint32_t>& table, float minimum, float maximum, float value);
}  // namespace kw::geometry

class GraphicsModel : public KWSerializeDocument {
 public:
  KW_DECLARE_DYNCREATE(GraphicsModel);

  GraphicsModel();
  ~GraphicsModel() override;
  GraphicsModel(const GraphicsModel&) = delete;
  GraphicsModel& operator=(const GraphicsModel&) = delete;

  // --- Virtual operations ---
  // Reads or builds the mesh. The base reads nothing and succeeds.
  virtual bool LoadGeometryFile(std::string geometryFile, std::string materialFile);
  // The geometry block in the raw workspace flavour (writes when the stream is open for writing).
  virtual void SerializeRaw(CRawStream& stream);
  // The geometry block in the archive flavour, after the object's version header.
  void Serialize(CArchive& ar) override;
  // The geometry block embedded in a workspace record of either flavour: the kind's archive
  // serialiser (with its own records) or the raw one; the version is the workspace's.
  void SerializeEmbedded(RecordIo& io);
  // Picks a colour (white; with useValueColor the value's entry of valueColors) and draws through
  // DrawInColor.
  virtual void SetColorFromValue(IDrawSink& sink, bool useList, bool compileNow, uint32_t listId,
                                 bool useValueColor, float minimum, float maximum, float value);
  // Draws under the pose and placement: with overrideColor in that colour (never through a list),
  // otherwise with the part materials, through list listId when useList says so.
  virtual void DrawInColor(IDrawSink& sink, bool useList, bool compileNow, uint32_t listId, bool overrideColor,
                           uint32_t color);
  // Draws with the part materials, skipping neutral transform steps; never through a list.
  virtual void Draw(IDrawSink& sink);
  // A sphere of the radius at each point (3 floats each, segment units), in the pose frame.
  virtual void DrawPoints(IDrawSink& sink, const float* points, int32_t count, float radius);

  // --- Non-virtual operations ---
  GeometryPlacement Placement() const;
  void SetPlacement(const GeometryPlacement& placement);
  // Row i of the row-major rotation becomes column i of the pose's rotation part.
  void SetPoseRotation(const float rotation[9]);
  void SetPoseTranslation(float x, float y, float z);
  void SetLoadRotation(const float rotation[9]);
  // Every vertex and normal multiplied by the load rotation.
  void RotateGeometry();
  // One normal per vertex for the faces of part p (normals indexed by vertex).
  void ComputeSmoothNormals(int32_t part);
  // Brings every per-part array to partCount entries and drops faces whose drawn corners or
  // normals index outside the vertex and normal lists; run after every read or load.
  void ValidateMesh();
  // Empties the mesh (no parts, vertices or normals).
  void ClearMesh();
  // The colour SetColorFromValue draws with (0x00BBGGRR).
  uint32_t ColorFromValue(bool useValueColor, float minimum, float maximum, float value) const;
  // A number that changes whenever the mesh does (display lists compiled from it are then stale).
  uint64_t MeshSerial() const { return meshSerial_; }
  void MarkMeshChanged();
  // Triangles and quads that would be drawn.
  size_t DrawnFaceCount() const;
  // Warnings of the last load or read (also given to the geometry reporter).
  std::vector<std::string> loadMessages;

  // --- Fields, in the order of the geometry document ---
  int32_t partCount = 0;
  std::vector<float> ambient;   // 4 per part
  std::vector<float> diffuse;   // 4 per part
  std::vector<float> specular;  // 4 per part
  std::vector<float> shininess;  // 1 per part
  std::vector<float> emission;  // 4 per part
  // For each part the chain of local transforms, outermost first; may hold fewer lists than parts.
  std::vector<std::vector<GeometryTransform>> partTransforms;
  int32_t vertexCount = 0;
  int32_t normalCount = 0;
  std::vector<int32_t> partFaceCounts;
  std::vector<float> vertices;  // 3 per vertex
  std::vector<float> normals;   // 3 per normal
  std::vector<std::vector<GeometryFace>> faces;
  std::vector<std::vector<FaceNormals>> faceNormals;
  float loadRotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  bool colorBySignal = false;
  std::vector<uint32_t> valueColors;
  std::string colorSignalName;
  int32_t colorSignalType = 0;
  int32_t colorSignalProcessed = 0;
  int32_t colorSignalComponent = 0;
  std::string colorSignalFolder;
  int32_t longAxis = 2;
  float placementOffset[3] = {0.0f, 0.0f, 0.0f};
  float placementRotation[3] = {0.0f, 0.0f, 0.0f};
  float placementScale[3] = {1.0f, 1.0f, 1.0f};
  float placementUniformScale = 1.0f;
  bool oneSided = true;
  bool counterClockwise = true;
  float segmentScale[3] = {1.0f, 1.0f, 1.0f};
  float storedMatrix[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  int32_t graphicsType = 0;
  float poseMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  uint16_t reservedWord = 0;

 protected:
  // The common geometry block (both flavours); the version header is the caller's.
  void SerializeBlock(RecordIo& io);
  void AddLoadMessage(std::string text);
  // Finds the geometry file (the model folder first, then the name as given) and reads it whole;
  // false with an "Error!" load message naming the file when it is not found or cannot be read.
  bool ReadGeometryBytes(const std::string& geometryFile, std::string& path, std::string& bytes,
                         bool* inModelFolder = nullptr);
  // Sizes the per-part arrays for parts (faces and materials empty, default colours 0).
  void AllocateParts(int32_t parts);

 private:
  // Sizes the per-part arrays for partCount (negative counts as 0), keeping what they hold.
  void ResizePartArrays();
  // The placement rotation about the middle of the long axis, then the shift by the placement scale.
  void RotatePlacement(IDrawSink& sink, const float axis[3]) const;
  void BeginDrawing(IDrawSink& sink) const;
  void EndDrawing(IDrawSink& sink) const;
  void DrawParts(IDrawSink& sink, bool ownMaterials) const;
  void ReadBlock(RecordIo& io);
  void WriteBlock(RecordIo& io);

  uint64_t meshSerial_ = 0;
};

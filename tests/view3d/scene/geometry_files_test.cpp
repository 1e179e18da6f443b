// Each kind of geometry file on a segment: loaded from the model folder, drawn at the segment's
// pose, and its geometry block written and read back byte for byte in both workspace flavours.
#include <memory>

#include "geometry/geometry_factory.h"
#include "geometry/geometry_io_support.h"
#include "geometry/vrml_model.h"
#include "geometry/wavefront_models.h"
#include "view3d/scene/scene_fixture.h"

namespace scene_test {
namespace {

// The first face carries normals and the second does not, and each uses its own material, so one
// small file covers both face forms and gives two drawn faces.
const char kObj[] =
    "v 0 0 0\nv 0.1 0 0\nv 0.1 0.1 0\nv 0 0.1 0\nvn 0 0 1\nvn 0 0 1\nvn 0 0 1\nvn 0 0 1\n"
    "usemtl skin\nf 1//1 2//2 3//3\nusemtl bone\nf 1 3 4\n";
const char kMtl[] = "newmtl skin\nKd 1 0.5 0.5\nNs 300\nnewmtl bone\nKd 0.9 0.9 0.8\n";
// This file describes only bone, while the mesh also uses skin; both faces must still load and
// draw.
const char kCol[] = "WIRESHADER: bone\ncolor, 200, 190, 170\nspecular, 0.2\nshininess, 10\nx, 0\ndiffuse, 1\nambient, 0.3\nalpha, 1\n";
// The index list 0 1 2 3 closed by -1 is one four-cornered face, which is counted as one and not
// as two triangles.
const char kWrl[] =
    "#VRML V2.0 utf8\nTransform { translation 0 0 -0.2 children [ Shape {\n"
    " appearance Appearance { material Material { diffuseColor 0.2 0.6 0.9 } }\n"
    " geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 0.1 0 0, 0.1 0.1 0, 0 0.1 0 ] }\n"
    "  coordIndex [ 0 1 2 3 -1 ] solid TRUE } } ] }\n";

// The base block alone, as the raw flavour carries it after its header.
std::string BaseArchiveBlock(GraphicsModel& m) {
  // The qualified call below bypasses virtual dispatch, so a derived model writes its base records
  // alone.
  KWSerializeDocument document;
  CMemFile file;
  {
    // The archive lives in an inner scope so that it is flushed and destroyed before the bytes of
    // the file are copied.
    CArchive ar(&file, CArchive::store, &document);
    m.GraphicsModel::Serialize(ar);
    ar.Flush();
  }
  return std::string(file.Bytes().begin(), file.Bytes().end());
}

class GeometryFileTest : public SceneTest {
 protected:
  GeometryFileTest() {
    // The tests pass bare file names, so the model folder has to be in the settings before
    // anything is loaded.
    WriteProfileStdString("Recent Folder", "ModelPath", models.path());
    models.Write("shank.obj", kObj);
    models.Write("shank.mtl", kMtl);
    models.Write("shank.col", kCol);
    models.Write("shank.wrl", kWrl);
    GraphicsModel mesh;
    FillTwoPartModel(mesh);
    models.Write("shank.ksg", KsgBytes(ArchiveBlock(mesh), 20130530, 20130530));
    workspace.model = &model;
    PoseTheShank();
  }
  ScratchFolder models;
};

TEST_F(GeometryFileTest, EveryKindLoadsDrawsOnTheSegmentAndKeepsItsBlock) {
  const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const struct {
    const char* geometry;
    const char* material;
    int32_t type;
    size_t faces;
  } files[] = {
      {"shank.obj", "shank.mtl", kGraphicsMaya, 2},
      {"shank.obj", "shank.col", kGraphicsMaya, 2},
      {"shank.wrl", "", kGraphicsVrml, 1},
      {"shank.ksg", "", kGraphicsKsxBinary, 3},
  };
  for (const auto& f : files) {
    std::unique_ptr<GraphicsModel> loaded = kw::geometry::LoadSegmentGeometry(f.geometry, f.material, identity);
    ASSERT_NE(loaded, nullptr) << f.geometry;
    EXPECT_EQ(loaded->graphicsType, f.type) << f.geometry;
    EXPECT_EQ(loaded->DrawnFaceCount(), f.faces) << f.geometry;
    // The segment only borrows the loaded model, which dies at the end of this pass; the fixture's
    // own geometry is put back before that.
    model.shank.geometry = loaded.get();
    Render();
    EXPECT_EQ(sink.meshFaces, f.faces) << f.geometry;
    // Either a display list was begun or the mesh was drawn directly; both count as drawn.
    EXPECT_TRUE(sink.Has("beginlist 1") || sink.Count("mesh") > 0) << f.geometry;
    // The block: the raw flavour holds the base block, the archive adds the kind's own records;
    // each reads back into the same kind and writes the same bytes again.
    const std::string archive = ArchiveBlock(*loaded);
    const std::string raw = RawStreamBytes(*loaded);
    ASSERT_GT(raw.size(), 14u);
    // The raw flavour starts with a 14-byte header, and what follows must equal the base block
    // exactly.
    EXPECT_EQ(raw.substr(14), BaseArchiveBlock(*loaded)) << f.geometry;
    // A block is read into an existing object, so an empty model of the right kind is created
    // first for each flavour.
    std::unique_ptr<GraphicsModel> fromArchive = kw::geometry::CreateGraphicsModel(f.type);
    std::unique_ptr<GraphicsModel> fromRaw = kw::geometry::CreateGraphicsModel(f.type);
    ASSERT_NE(fromArchive, nullptr);
    ReadArchiveBlock(*fromArchive, archive, kw::kCurrentFileVersion);
    ASSERT_TRUE(ReadRawStream(*fromRaw, raw));
    EXPECT_EQ(ArchiveBlock(*fromArchive), archive) << f.geometry;
    EXPECT_EQ(RawStreamBytes(*fromRaw), raw) << f.geometry;
    EXPECT_EQ(fromRaw->DrawnFaceCount(), f.faces) << f.geometry;
    model.shank.geometry = model.geometry.get();
  }
}

TEST_F(GeometryFileTest, AMissingObjBecomesItsBinaryStandIn) {
  // Only the binary file is written here; there is no thigh.obj in the folder.
  models.Write("thigh.ksg", KsgBytes(ArchiveBlock(*model.geometry), 20130530, 20130530));
  // These are plain strings rather than constants because the lookup rewrites them: the geometry
  // name changes to the file found and the material name is emptied.
  std::string geometry = "thigh.obj", material = "thigh.mtl";
  EXPECT_EQ(kw::geometry::GraphicsTypeForFile(geometry, material), kGraphicsKsxBinary);
  EXPECT_EQ(geometry, "thigh.ksg");
  EXPECT_EQ(material, "");
  const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // With neither the file nor a binary one of that name present, the loader returns null instead
  // of an empty model.
  EXPECT_EQ(kw::geometry::LoadSegmentGeometry("nowhere.wrl", "", identity), nullptr);
}

}  // namespace
}  // namespace scene_test

/*
 * Feeds short OBJ, MTL and COL texts to MayaModel and checks the parts, faces, normals and colours
 * that come out. ReadObjText picks a layout and fills the per-part arrays, then ParseMtlText or
 * ParseColText colours parts by matching material names, so geometry has to be read first. The
 * fixture tests run the same path through LoadGeometryFile, with files in scratch folders found
 * through a settings entry, and then through the archive.
 */
#include <gtest/gtest.h>

#include "core/record_io.h"
#include "core/scratch_folder.h"
#include "core/settings.h"
#include "geometry/geometry_io_support.h"
#include "geometry/text_numbers.h"
#include "geometry/wavefront_models.h"

namespace {

// The face ahead of the first usemtl makes an unnamed part, so two usemtl lines give three parts.
// The blanks after "blue" must be trimmed, and the last three faces have too many references, too
// few, and one past the five vertices.
const char kGeneral[] =
    "# Exported by UVMapper\n"
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\n"
    "f 5 1 2\n"
    "usemtl red\n"
    "f 1 2 3\nf 1/1/1 2/2/2 3/3/3 4/4/4\n"
    "usemtl blue  \n"
    "f 1 2 3 4 5\nf 1 2\nf 2 3 9\n";

TEST(WavefrontObj, NumberFieldsReadAsWrittenAndAnEmptyFieldIsZero) {
  using kw::geometry::ParseDouble;
  using kw::geometry::ParseInt;
  EXPECT_EQ(ParseDouble(std::string_view()), 0.0);
  EXPECT_EQ(ParseInt(std::string_view()), 0);
  // A leading plus is a case of its own because std::from_chars, for one, refuses it. Text that is
  // no number reads as 0 instead of failing.
  const struct {
    const char* text;
    double value;
  } cases[] = {{".5", 0.5}, {"+1", 1.0}, {"-2.25", -2.25}, {"1e3", 1000.0}, {"x", 0.0}};
  for (const auto& c : cases) EXPECT_EQ(ParseDouble(std::string_view(c.text)), c.value) << c.text;
  EXPECT_EQ(ParseInt(std::string_view("+7")), 7);
  // A value too large for 32 bits stops at the largest int and does not wrap to a wrong but
  // plausible index.
  EXPECT_EQ(ParseInt(std::string_view("99999999999")), 2147483647);
}

TEST(WavefrontObj, LayoutIsDetectedFromExporterNamesAndGroupPairs) {
  const struct {
    const char* text;
    bool crossroads, general;
    int parts;
  } cases[] = {
      {"# crossroads3d\nv 0 0 0\nv 1 0 0\nv 0 1 0\ng a\nf 1 2 3\n", true, false, 1},
      {"#\n\n# made with SketchUp\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", false, true, 1},
      {"g obj1\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nvn 0 0 1\nvn 0 0 1\ng obj1\nf 1 2 3\n"
       "g obj2\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nvn 0 0 1\nvn 0 0 1\ng obj2\nf 4 5 6\n",
       false, false, 2},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", false, true, 1},
  };
  for (const auto& c : cases) {
    MayaModel m;
    ASSERT_TRUE(m.ReadObjText(c.text)) << c.text;
    EXPECT_EQ(m.crossroadsLayout, c.crossroads) << c.text;
    EXPECT_EQ(m.generalLayout, c.general) << c.text;
    EXPECT_EQ(m.partCount, c.parts) << c.text;
    // Holds because each text gives every part exactly one drawable face.
    EXPECT_EQ(m.DrawnFaceCount(), static_cast<size_t>(c.parts)) << c.text;
  }
  MayaModel none;
  EXPECT_FALSE(none.ReadObjText("# nothing\nv 0 0 0\n"));
}

TEST(WavefrontObj, GeneralLayoutPartsFollowUsemtlLines) {
  MayaModel m;
  ASSERT_TRUE(m.ReadObjText(kGeneral));
  ASSERT_EQ(m.partCount, 3);
  EXPECT_EQ(m.partMaterialNames[0], "");
  EXPECT_EQ(m.partMaterialNames[1], "red");
  EXPECT_EQ(m.partMaterialNames[2], "blue");
  EXPECT_EQ(m.partFaceCounts, (std::vector<int32_t>{1, 2, 2}));  // the face indexing vertex 9 is dropped
  const GeometryFace& quad = m.faces[1][1];
  EXPECT_EQ(quad.count, 4);
  // References in the file count from 1 and stored indices from 0, so reference 4 becomes 3.
  EXPECT_EQ(quad.index[3], 3);
  EXPECT_EQ(m.faceNormals[1][1], (FaceNormals{0, 1, 2}));
  EXPECT_EQ(m.faces[2][0].count, 4);  // five references keep four
  EXPECT_EQ(m.faces[2][1].count, 2);  // kept, never drawn
  // The quad names normals, but the text has no vn line. The model then carries one normal per
  // vertex.
  EXPECT_TRUE(m.normalsMissing);
  EXPECT_EQ(m.normalCount, m.vertexCount);
  EXPECT_FLOAT_EQ(m.vertexStatistics[6 + 2], 1.0f);  // maximum z
}

TEST(WavefrontObj, TallModelsAreScaledToHeightOneWithTheTopAtZero) {
  MayaModel tall;
  // Heights run from 0 to 100, so z is divided by 100 and shifted down by 1: 0 becomes -1 and 100
  // becomes 0. The model below is only 10 high and keeps its z values.
  ASSERT_TRUE(tall.ReadObjText("v 2 4 0\nv 4 4 100\nv 2 6 50\nf 1 2 3\n"));
  EXPECT_FLOAT_EQ(tall.vertices[2], -1.0f);
  EXPECT_FLOAT_EQ(tall.vertices[5], 0.0f);
  EXPECT_NEAR(tall.vertices[0] + tall.vertices[3] + tall.vertices[6], 0.0f, 1e-6);  // centroid at x = 0
  MayaModel small;
  ASSERT_TRUE(small.ReadObjText("v 2 4 0\nv 4 4 10\nv 2 6 5\nf 1 2 3\n"));
  EXPECT_FLOAT_EQ(small.vertices[5], 10.0f);
}

TEST(WavefrontObj, GroupedLayoutFixesNormalsAndDropsFacesWithoutThem) {
  const std::string text =
      "g obj1\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 -1\nvn 0 0 1\nvn 0 0 1\ng obj1\n"
      "f 1//1 2//2 3//3\nf 1//1 2//7 3//3\nf 1//0 2//2 3//3\nusemtl skin\n";
  MayaModel m;
  ASSERT_TRUE(m.ReadObjText(text));
  EXPECT_FALSE(m.generalLayout);
  // Only the first face survives: the second names normal 7 of three, and the third names normal
  // 0.
  ASSERT_EQ(m.partFaceCounts[0], 1);
  EXPECT_EQ(m.partNames[0], "Obj_Obj_1#1");
  // The usemtl line follows the faces and still names their part, in capitals, unlike "red" in the
  // general layout.
  EXPECT_EQ(m.partMaterialNames[0], "SKIN");
  // Vertices 1, 2, 3 wind counterclockwise seen from +z, so the file's normal 0 0 -1 is flipped.
  EXPECT_FLOAT_EQ(m.normals[2], 1.0f);  // turned to the face's winding
  MayaModel noNormals;
  // Reading succeeds even when every face is dropped, so a true result does not promise anything
  // to draw.
  ASSERT_TRUE(noNormals.ReadObjText("g objA\nv 0 0 0\nv 1 0 0\nv 0 1 0\ng objA\nf 1 2 3\n"));
  EXPECT_EQ(noNormals.DrawnFaceCount(), 0u);
}

TEST(WavefrontObj, LongLinesAndFacesBeyondTheCountedPartsAreHarmless) {
  std::string text = "# 3DS\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3 " + std::string(100000, '7') + "\n";
  MayaModel m;
  ASSERT_TRUE(m.ReadObjText(text));
  EXPECT_EQ(m.faces[0][0].count, 4);
  EXPECT_EQ(m.DrawnFaceCount(), 0u);  // its fourth index lies outside the vertices
}

// A fuzz find: the least reference a number can give (a saturated -6666666666) made the index
// arithmetic overflow. Such a face reads, and is never drawn, in either layout.
TEST(WavefrontObj, ReferencesBeyondTheIntegerRangeAreHarmless) {
  for (const char* text : {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf -6666666666 2 3\nf 1 2 6666666666\n",
                           "g objA\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\ng objA\n"
                           "f -6666666666//1 2//-6666666666 3//1\n"}) {
    SCOPED_TRACE(text);
    MayaModel m;
    ASSERT_TRUE(m.ReadObjText(text));
    EXPECT_EQ(m.DrawnFaceCount(), 0u);
  }
}

TEST(MaterialFiles, LibraryAndColourFileSetTheMatchingParts) {
  MayaModel m;
  ASSERT_TRUE(m.ReadObjText(kGeneral));
  // Matching has to ignore case and trailing blanks for this name to meet "newmtl skin".
  m.partMaterialNames[2] = "SKIN  ";
  m.ParseMtlText(
      "# library\nKd 9 9 9\nnewmtl skin\nKa 1 1 1\nKd 1 0.5 0.5\nKs 0 0 0\nNs 20\nnewmtl red\nKd 1 0 0\n");
  // Colours take four floats a part, so part 2 starts at 8. Ka is scaled by 0.4 and Kd by 0.7: the
  // green 0.5 at diffuse[9] becomes 0.35.
  EXPECT_FLOAT_EQ(m.ambient[8], 0.4f);
  EXPECT_FLOAT_EQ(m.diffuse[9], 0.35f);
  EXPECT_FLOAT_EQ(m.specular[8], 0.0f);
  EXPECT_FLOAT_EQ(m.shininess[2], 20.0f);
  EXPECT_FLOAT_EQ(m.shininess[1], 20.0f);  // the second material keeps the first's Ns
  EXPECT_FLOAT_EQ(m.diffuse[4], 0.7f);
  EXPECT_FLOAT_EQ(m.diffuse[5], 0.0f);
  // The Kd 9 9 9 ahead of any newmtl must not reach this part.
  EXPECT_FLOAT_EQ(m.diffuse[0], 0.7f);  // no material: the default
  m.ParseColText(
      "WIRESHADER: red\ncolor, 255, 128, 0\nspecular, 0.5\nshininess, 30\nx, 0\ndiffuse, 1\nambient, 0.2\nalpha, 1\n"
      "WIRESHADER: blue\ncolor, 0, 0, 255\n");
  // 128 / 255 is 0.502, times the record's diffuse of 1. Ambient multiplies the same colour by
  // 0.2, giving 0.1004.
  EXPECT_NEAR(m.diffuse[5], 0.502f, 1e-3);
  EXPECT_NEAR(m.ambient[5], 0.1004f, 1e-4);
  EXPECT_NEAR(m.specular[4], 0.5f, 1e-6);
  EXPECT_FLOAT_EQ(m.shininess[1], 30.0f);
  EXPECT_FLOAT_EQ(m.diffuse[3], 1.0f);  // default part, unmatched
}

// Points the process-wide settings at a scratch file before writing ModelPath, so the entry lands
// there and tests can pass bare file names. The destructor body runs before the members are
// destroyed, so the path is reset while both folders still exist.
class MayaLoadTest : public ::testing::Test {
 protected:
  MayaLoadTest() {
    kw::core::SetSettingsFilePath(settings.File("settings.ini"));
    kw::core::SetSettingsApplicationPresent(true);
    WriteProfileStdString("Recent Folder", "ModelPath", models.path() + "/");
    models.Write("leg.obj", kGeneral);
    models.Write("leg.mtl", "newmtl red\nKd 0 1 0\n");
    // The 0 lines keep diffuse and alpha at the sixth and eighth lines of the record, as in the
    // full record of the colour test above.
    models.Write("LEG.COL", "WIRESHADER: red\ncolor, 0, 0, 255\n0\n0\n0\ndiffuse, 1\n0\nalpha, 1\n");
  }
  ~MayaLoadTest() override { kw::core::SetSettingsFilePath(""); }
  ScratchFolder settings;
  ScratchFolder models;
};

TEST_F(MayaLoadTest, TheMaterialFileIsTakenByItsEnding) {
  MayaModel mtl, col, none, missing;
  ASSERT_TRUE(mtl.LoadGeometryFile("leg.obj", "leg.mtl"));
  EXPECT_FLOAT_EQ(mtl.diffuse[5], 0.7f);
  ASSERT_TRUE(col.LoadGeometryFile("leg.obj", "LEG.COL"));
  // Part 1's blue is 255 / 255 times 1; the 0.7 applied to Kd plays no part here.
  EXPECT_FLOAT_EQ(col.diffuse[6], 1.0f);
  ASSERT_TRUE(none.LoadGeometryFile("leg.obj", ""));
  EXPECT_FLOAT_EQ(none.diffuse[4], 0.7f);
  // A missing material file keeps the geometry, with default colours and a warning.
  ASSERT_TRUE(missing.LoadGeometryFile("leg.obj", "gone.mtl"));
  EXPECT_EQ(missing.partCount, 3);
  EXPECT_FLOAT_EQ(missing.diffuse[4], 0.7f);
  // ASSERT stops the test here, since back() on an empty vector is undefined.
  ASSERT_FALSE(missing.loadMessages.empty());
  EXPECT_NE(missing.loadMessages.back().find("gone.mtl"), std::string::npos);
  MayaModel absent;
  EXPECT_FALSE(absent.LoadGeometryFile("nowhere.obj", ""));
}

TEST_F(MayaLoadTest, NamesFlagsAndStatisticsTravelInTheArchive) {
  MayaModel written;
  ASSERT_TRUE(written.LoadGeometryFile("leg.obj", "leg.mtl"));
  KWSerializeDocument document;
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store, &document);
    written.Serialize(ar);
    ar.Flush();
  }
  const std::string bytes(file.Bytes().begin(), file.Bytes().end());
  MayaModel read;
  ReadArchiveBlock(read, bytes, kw::kCurrentFileVersion);
  EXPECT_EQ(read.graphicsType, kGraphicsMaya);
  EXPECT_EQ(read.partMaterialNames, written.partMaterialNames);
  EXPECT_TRUE(read.generalLayout);
  EXPECT_TRUE(read.normalsMissing);
  EXPECT_FLOAT_EQ(read.vertexStatistics[8], 1.0f);
  // A block written by MayaModel also loads into WavefrontModel, and graphicsType then follows the
  // reading class.
  WavefrontModel restored;
  ReadArchiveBlock(restored, ArchiveBlock(written), kw::kCurrentFileVersion);
  EXPECT_EQ(restored.graphicsType, kGraphicsWavefront);
  EXPECT_EQ(restored.partCount, 3);
  // The fixture writes no file of this name, so success shows the restored model does not depend
  // on one.
  EXPECT_TRUE(restored.LoadGeometryFile("anything", ""));
}

}  // namespace

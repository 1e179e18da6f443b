/*
 * Checks the stored form of a mesh: the block is written through the archive and the raw stream,
 * read back and compared, including an older layout with one record per number. The version handed
 * to the reader selects the layout, so bytes and version have to be paired correctly. The fixture
 * tests then load geometry files through GrModelKSXBinary and look names up in the model folder,
 * which comes from a settings entry kept in a scratch folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/record_io.h"
#include "core/scratch_folder.h"
#include "core/settings.h"
#include "core/text_catalogue.h"
#include "geometry/geometry_io_support.h"
#include "geometry/ksg_model.h"
#include "geometry/model_folder.h"
#include "platform/scripted_user_interface.h"

namespace {

// Compares three corner indices per face, since the block stores three even for a quad. A failed
// ASSERT leaves just this helper, so the calling test goes on.
void ExpectSameMesh(const GraphicsModel& a, const GraphicsModel& b) {
  EXPECT_EQ(a.partCount, b.partCount);
  EXPECT_EQ(a.vertices, b.vertices);
  EXPECT_EQ(a.normals, b.normals);
  EXPECT_EQ(a.ambient, b.ambient);
  EXPECT_EQ(a.diffuse, b.diffuse);
  EXPECT_EQ(a.shininess, b.shininess);
  EXPECT_EQ(a.partFaceCounts, b.partFaceCounts);
  ASSERT_EQ(a.faces.size(), b.faces.size());
  for (size_t p = 0; p < a.faces.size(); ++p) {
    ASSERT_EQ(a.faces[p].size(), b.faces[p].size());
    for (size_t f = 0; f < a.faces[p].size(); ++f) {
      EXPECT_EQ(a.faces[p][f].count, b.faces[p][f].count);
      for (int i = 0; i < 3; ++i) EXPECT_EQ(a.faces[p][f].index[i], b.faces[p][f].index[i]);
    }
    EXPECT_EQ(a.faceNormals[p], b.faceNormals[p]);
  }
}

TEST(GeometryBlock, BothFlavoursWriteTheSameBytesAndReadEveryFieldBack) {
  GraphicsModel written;
  FillTwoPartModel(written);
  const std::string archive = ArchiveBlock(written);
  const std::string raw = RawStreamBytes(written);
  // The raw flavour starts with a 14-byte header, ten characters and a 4-byte version; after it
  // the two flavours agree byte for byte.
  ASSERT_EQ(raw.size(), archive.size() + 14);
  EXPECT_EQ(raw.substr(14), archive);

  GraphicsModel fromArchive, fromRaw;
  ReadArchiveBlock(fromArchive, archive, kw::kCurrentFileVersion);
  ASSERT_TRUE(ReadRawStream(fromRaw, raw));
  for (GraphicsModel* m : {&fromArchive, &fromRaw}) {
    ExpectSameMesh(*m, fromArchive);
    EXPECT_TRUE(m->colorBySignal);
    EXPECT_EQ(m->longAxis, 1);
    EXPECT_FALSE(m->oneSided);
    EXPECT_EQ(m->reservedWord, 7);
    EXPECT_EQ(m->graphicsType, kGraphicsMaya);
    EXPECT_EQ(m->poseMatrix[12], 0.25f);
    EXPECT_EQ(m->storedMatrix[4], 1.5f);
    EXPECT_EQ(m->segmentScale[1], 0.42f);
    EXPECT_EQ(m->vertices, written.vertices);
    // The quad was stored with three indices: it reads back drawing its triangle.
    EXPECT_EQ(m->faces[0][1].count, 4);
    EXPECT_EQ(m->faces[0][1].index[3], m->faces[0][1].index[2]);
    // One transform list for two parts: the second part has none.
    ASSERT_EQ(m->partTransforms.size(), 1u);
    ASSERT_EQ(m->partTransforms[0].size(), 1u);
    EXPECT_EQ(m->partTransforms[0][0].rotationAngle, 45.0f);
    EXPECT_EQ(m->partTransforms[0][0].scaleOrientationAngle, 10.0f);
    EXPECT_EQ(m->partTransforms[0][0].translation[2], 3.0f);
  }
  // Written again, the read-back model gives the same bytes.
  EXPECT_EQ(ArchiveBlock(fromArchive), archive);
  EXPECT_EQ(RawStreamBytes(fromRaw), raw);
}

TEST(GeometryBlock, AnglesAreReadOnlyFrom2009) {
  GraphicsModel written;
  FillTwoPartModel(written);
  GraphicsModel older;
  // Only the version in the header changes. The bytes still hold 45 degrees, but at 20070102 the
  // reader leaves the angle at 0 and still gets the translation right.
  ASSERT_TRUE(ReadRawStream(older, WithRawVersion(RawStreamBytes(written), 20070102)));
  EXPECT_EQ(older.vertices, written.vertices);
  ASSERT_EQ(older.partTransforms.size(), 1u);
  EXPECT_EQ(older.partTransforms[0][0].rotationAngle, 0.0f);
  EXPECT_EQ(older.partTransforms[0][0].translation[0], 1.0f);
}

// The pre-2007 layout: every number a record of its own.
std::string RecordLayoutBlock(GraphicsModel& m) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  ArchiveRecordIo io(ar);
  const int32_t tag = 20050128;
  io.WriteBool(tag, m.colorBySignal);
  io.WriteInt(tag, m.longAxis);
  io.WriteBool(tag, m.oneSided);
  io.WriteBool(tag, m.counterClockwise);
  io.WriteShort(tag, static_cast<int16_t>(m.reservedWord));
  io.WriteInt(tag, m.graphicsType);
  io.WriteInt(tag, m.partCount);
  io.WriteInt(tag, m.vertexCount);
  io.WriteInt(tag, m.normalCount);
  // The arrays carry no length of their own; the reader has to work it out from the counts above.
  // With 2 parts and 4 vertices that is 2 x 4 ambient values, 2 shininess values and 4 x 3
  // coordinates, so the counts must go first.
  for (auto* array : {&m.ambient, &m.diffuse, &m.specular, &m.emission, &m.shininess, &m.vertices, &m.normals})
    for (float v : *array) io.WriteFloat(tag, v);
  for (auto& list : m.faces) io.WriteInt(tag, static_cast<int32_t>(list.size()));
  for (auto& triples : m.faceNormals)
    for (auto& t : triples)
      for (int32_t i : t) io.WriteInt(tag, i);
  for (auto& list : m.faces)
    for (auto& f : list) {
      io.WriteInt(tag, f.count);
      for (int i = 0; i < 3; ++i) io.WriteInt(tag, f.index[i]);
    }
  for (float v : m.poseMatrix) io.WriteFloat(tag, v);
  for (float v : m.storedMatrix) io.WriteFloat(tag, v);
  for (float v : m.segmentScale) io.WriteFloat(tag, v);
  io.WriteInt(tag, 0);  // no transform lists
  ar.Flush();
  return std::string(file.Bytes().begin(), file.Bytes().end());
}

TEST(GeometryBlock, ThePerRecordLayoutOf2005ReadsLikeTheRawLayout) {
  GraphicsModel written;
  FillTwoPartModel(written);
  written.partTransforms.clear();
  GraphicsModel old, current;
  ReadArchiveBlock(old, RecordLayoutBlock(written), 20050128);
  ReadArchiveBlock(current, ArchiveBlock(written), 20070102);
  ExpectSameMesh(old, current);
  EXPECT_EQ(old.segmentScale[1], 0.42f);
}

TEST(GeometryBlock, CountsTheDataCannotHoldLeaveAnEmptyGeometry) {
  GraphicsModel written;
  FillTwoPartModel(written);
  std::string archive = ArchiveBlock(written);
  // The vertex count's value: after six records of 10 bytes, a short record of 8 and its own tag
  // and code.
  const size_t at = 6 * 10 + 8 + 6;
  // Confirms the offset 60 + 8 + 6 = 74 before patching, so that a changed layout fails here and
  // not by corrupting some other field.
  ASSERT_EQ(archive.substr(at, 4), Int32Bytes(4));
  archive.replace(at, 4, Int32Bytes(100000000));
  GraphicsModel huge;
  // The archive reports the impossible count by throwing, the raw stream below by its failure
  // state; in both cases the model is expected to come back empty.
  EXPECT_THROW(ReadArchiveBlock(huge, archive, kw::kCurrentFileVersion), CArchiveException);
  EXPECT_EQ(huge.partCount, 0);
  EXPECT_TRUE(huge.vertices.empty());

  std::string raw = RawStreamBytes(written);
  raw.replace(14 + at, 4, Int32Bytes(100000000));
  GraphicsModel hugeRaw;
  EXPECT_FALSE(ReadRawStream(hugeRaw, raw));
  EXPECT_EQ(hugeRaw.vertexCount, 0);

  // A negative count reads as none.
  GraphicsModel empty;
  empty.vertexCount = -5;
  empty.normalCount = -2;
  GraphicsModel back;
  ReadArchiveBlock(back, ArchiveBlock(empty), kw::kCurrentFileVersion);
  EXPECT_EQ(back.vertexCount, 0);
  EXPECT_EQ(empty.vertexCount, 0);  // the writer raised it
}

class KsgFileTest : public ::testing::Test {
 protected:
  KsgFileTest() {
    kw::core::SetSettingsFilePath(settings.File("settings.ini"));
    kw::core::SetSettingsApplicationPresent(true);
    CreateTextCatalogue();
  }
  // The settings path outlives a single test, so it is reset here, before the member folders are
  // destroyed.
  ~KsgFileTest() override { kw::core::SetSettingsFilePath(""); }
  ScratchFolder settings;
  ScratchFolder models;
  kw::platform::ScriptedUserInterface ui;
};

TEST_F(KsgFileTest, TheSecondHeaderGovernsAndTheFileComesFromTheModelFolder) {
  GraphicsModel written;
  FillTwoPartModel(written);
  const std::string block = ArchiveBlock(written);
  // The block has the newer layout, and only the second header says so: with 20050128 governing,
  // it would be read one record per number. The pair further down swaps the versions to test the
  // opposite case.
  models.Write("rfoot.ksg", KsgBytes(block, 20050128, 20130530));
  WriteProfileStdString("Recent Folder", "ModelPath", models.path());  // no separator at the end
  GrModelKSXBinary model;
  EXPECT_TRUE(model.LoadGeometryFile("rfoot.ksg", "ignored.mtl"));
  // The block itself stores kGraphicsMaya, but the loaded model keeps the type of its own class.
  EXPECT_EQ(model.graphicsType, kGraphicsKsxBinary);
  EXPECT_EQ(model.vertices, written.vertices);
  EXPECT_EQ(model.partTransforms[0][0].rotationAngle, 45.0f);

  GraphicsModel perRecord;
  FillTwoPartModel(perRecord);
  perRecord.partTransforms.clear();
  GrModelKSXBinary old;
  old.ReadFileBytes(KsgBytes(RecordLayoutBlock(perRecord), 20130530, 20050128), "old.ksg");
  EXPECT_EQ(old.vertices, written.vertices);
}

TEST_F(KsgFileTest, MissingTruncatedAndForeignFilesGiveAnEmptyModelWithAWarning) {
  GrModelKSXBinary missing;
  // Loading returns true even without a file, so callers learn of the failure from loadMessages
  // and the zero part count.
  EXPECT_TRUE(missing.LoadGeometryFile("nowhere.ksg", ""));
  EXPECT_EQ(missing.partCount, 0);
  ASSERT_EQ(missing.loadMessages.size(), 1u);
  EXPECT_NE(missing.loadMessages[0].find("not found"), std::string::npos);

  GraphicsModel written;
  FillTwoPartModel(written);
  const std::string file = KsgBytes(ArchiveBlock(written), 20130530, 20130530);
  GrModelKSXBinary truncated;
  // Cutting 40 bytes off the end leaves the counts at the front readable, yet the model is emptied
  // rather than left half filled.
  truncated.ReadFileBytes(file.substr(0, file.size() - 40), "cut.ksg");
  EXPECT_EQ(truncated.partCount, 0);
  EXPECT_TRUE(truncated.faces.empty());
  ASSERT_FALSE(truncated.loadMessages.empty());
  EXPECT_NE(truncated.loadMessages.back().find("ends early"), std::string::npos);

  GrModelKSXBinary foreign;
  foreign.ReadFileBytes("NOTAMODEL!" + file.substr(10), "x.ksg");
  EXPECT_EQ(foreign.partCount, 0);
  // The count covers the three loads above, which share the fixture's interface.
  EXPECT_EQ(ui.boxes.size(), 1u);
}

// A read or build looks each geometry file up once; a file that comes or goes is seen by the next
// one, and outside a lookup scope by the next lookup.
TEST_F(KsgFileTest, ALookupScopeAnswersEachNameOnceUntilItEnds) {
  WriteProfileStdString("Recent Folder", "ModelPath", models.path());
  const std::string inFolder = models.File("arm.ksg");
  EXPECT_EQ(kw::geometry::FindModelFile("arm.ksg"), "");
  models.Write("arm.ksg", "x");
  EXPECT_EQ(kw::geometry::FindModelFile("arm.ksg"), inFolder);
  {
    // Inside the scope the first answer for a name is kept, found or not. arm.ksg is remembered as
    // present and hand.ksg as missing, so removing the one and creating the other changes neither
    // answer until the scope ends.
    const kw::geometry::ModelFileLookupScope build;
    bool found = false;
    EXPECT_EQ(kw::geometry::FindModelFile("arm.ksg", &found), inFolder);
    EXPECT_TRUE(found);
    EXPECT_EQ(kw::geometry::FindModelFile("hand.ksg"), "");
    models.Write("hand.ksg", "x");
    std::filesystem::remove(inFolder);
    {
      // A nested scope shares the outer one's answers; were it to start afresh, hand.ksg would be
      // found here.
      const kw::geometry::ModelFileLookupScope nested;
      EXPECT_EQ(kw::geometry::FindModelFile("hand.ksg"), "");
    }
    found = false;
    EXPECT_EQ(kw::geometry::FindModelFile("arm.ksg", &found), inFolder);
    EXPECT_TRUE(found);
    // The folder is held for the scope as well, so the new setting shows up only after the closing
    // brace.
    WriteProfileStdString("Recent Folder", "ModelPath", settings.path());
    EXPECT_EQ(kw::geometry::ModelFolder(), models.path() + "/");
  }
  EXPECT_EQ(kw::geometry::ModelFolder(), settings.path() + "/");
  WriteProfileStdString("Recent Folder", "ModelPath", models.path());
  bool found = true;
  EXPECT_EQ(kw::geometry::FindModelFile("arm.ksg", &found), "");
  EXPECT_FALSE(found);
  EXPECT_EQ(kw::geometry::FindModelFile("hand.ksg"), models.File("hand.ksg"));
}

// Backslashes in the folder or the name become slashes, and a separator is added just when a
// non-empty folder lacks one, which keeps a bare a.ksg relative.
TEST(ModelFolder, NamesAreJoinedWithOneSeparator) {
  EXPECT_EQ(kw::geometry::JoinModelPath("/m", "a.ksg"), "/m/a.ksg");
  EXPECT_EQ(kw::geometry::JoinModelPath("/m/", "Kinarm\\a.ksg"), "/m/Kinarm/a.ksg");
  EXPECT_EQ(kw::geometry::JoinModelPath("C:\\m\\", "a.ksg"), "C:/m/a.ksg");
  EXPECT_EQ(kw::geometry::JoinModelPath("", "a.ksg"), "a.ksg");
}

}  // namespace

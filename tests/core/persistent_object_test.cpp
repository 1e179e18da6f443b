/*
 * Writes and reads the version header in its two forms, through a CArchive tied to a document and
 * through a CRawStream, and checks how workspace files are told apart on disk. In an archive the
 * document handles the header and other objects take its version; in a raw stream the first object
 * to serialise does so and becomes the owner. Either way the header passes once, and it has to
 * come before any object that relies on its version. Most reading tests keep a scripted user
 * interface alive to count the messages shown.
 */
#include "core/persistent_object.h"

#include <gtest/gtest.h>

#include "core/raw_stream.h"
#include "core/test_bytes.h"
#include "platform/scripted_user_interface.h"

using kw::test::Hex;
using kw::test::TempFile;

namespace {

// Ten letters of magic and four bytes of version, 14 bytes in all. The raw form differs from this
// one only in the last three letters.
const std::string kArchiveHeader = "BREVANTINC" + Hex("E22A3301");
const std::string kRawHeader = "BREVANTKWZ" + Hex("E22A3301");
const std::string kMixedMagic = "BREVANTKNZ";  // 'K' from the raw magic, 'N' from the archive magic

// Stands for any serialised object that is not the document.
struct Item : KWSerializeObject {};

TEST(ArchiveHeader, WrittenOnlyForTheDocumentsOwnVersion) {
  KWSerializeDocument document;
  // Neither this version nor the item's 1 reaches the file: the header written holds the same
  // version bytes whatever the objects carry.
  document.m_FileVersion = 20000101;
  Item item;
  item.m_FileVersion = 1;
  CMemFile file;
  CArchive ar(&file, CArchive::store, &document);
  EXPECT_TRUE(document.SerializeVersion(document.m_FileVersion, ar));
  EXPECT_TRUE(item.SerializeVersion(item.m_FileVersion, ar));
  EXPECT_EQ(std::string(file.Bytes().begin(), file.Bytes().end()), kArchiveHeader);
  EXPECT_EQ(document.m_FileVersion, 20000101);  // writing never changes a version
  EXPECT_EQ(item.m_FileVersion, 1);

  // With no document on the archive the item cannot be the one that owns the header, so nothing is
  // written and the call still succeeds.
  CMemFile bare;
  CArchive noDocument(&bare, CArchive::store);
  EXPECT_TRUE(item.SerializeVersion(item.m_FileVersion, noDocument));
  EXPECT_TRUE(bare.Bytes().empty());
}

TEST(ArchiveHeader, ReadAcceptsEitherMagicPerByteAndRemapsTheVersion) {
  struct Case {
    std::string bytes;
    std::int32_t version;
  };
  // The same four version bytes give the same version under all three magics, so the magic does
  // not influence the version.
  const Case cases[] = {{kArchiveHeader, 20130530},
                        {kRawHeader, 20130530},
                        {kMixedMagic + Hex("E22A3301"), 20130530},
                        {"BREVANTINC" + Hex("324CED0B"), 20100914},
                        {"BREVANTINC" + Hex("0A2F3101"), 20000522}};
  kw::platform::ScriptedUserInterface ui;
  for (const Case& c : cases) {
    KWSerializeDocument document;
    Item item;
    CMemFile file(c.bytes.data(), c.bytes.size());
    CArchive ar(&file, CArchive::load, &document);
    EXPECT_TRUE(document.SerializeVersion(document.m_FileVersion, ar));
    EXPECT_EQ(document.m_FileVersion, c.version);
    // The file holds one header and nothing more. The item must take its version from the
    // document, which therefore has to go first; reading a header of its own would run past the
    // end.
    EXPECT_TRUE(item.SerializeVersion(item.m_FileVersion, ar));
    EXPECT_EQ(item.m_FileVersion, c.version);  // other objects take the document's version
  }
  EXPECT_TRUE(ui.boxes.empty());
}

TEST(ArchiveHeader, AWrongMagicIsRefusedAndAShortFileRaisesEndOfFile) {
  kw::platform::ScriptedUserInterface ui;
  KWSerializeDocument document;
  // The first seven letters are right. "Z" would pass too, being the raw magic's last letter, but
  // "X" and "Y" fit neither magic at their places.
  const std::string wrong = "BREVANTXYZ" + Hex("E22A3301");
  CMemFile file(wrong.data(), wrong.size());
  CArchive ar(&file, CArchive::load, &document);
  std::int32_t before = document.m_FileVersion;
  EXPECT_FALSE(document.SerializeVersion(document.m_FileVersion, ar));
  EXPECT_EQ(document.m_FileVersion, before);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "This is not a Brevant Formatted File");

  // 12 of the 14 bytes: the magic is whole and the version is cut after two bytes, so this ends in
  // an exception and not in a refusal.
  CMemFile shortFile(kArchiveHeader.data(), 12);
  CArchive shortAr(&shortFile, CArchive::load, &document);
  EXPECT_THROW(document.SerializeVersion(document.m_FileVersion, shortAr), CArchiveException);
}

TEST(RawHeader, WrittenOncePerOpenWhateverSerialisesAfterIt) {
  CRawStream stream;
  Item first, second;
  second.m_FileVersion = 5;
  stream.OpenMemoryForWriting();
  EXPECT_TRUE(first.SerializeVersionRaw(first.m_FileVersion, stream));
  EXPECT_TRUE(second.SerializeVersionRaw(second.m_FileVersion, stream));
  EXPECT_TRUE(stream.WriteInt(1));
  // One header, then the integer 1 with its low byte first. The second object added nothing, and
  // its own version 5 is not in the bytes.
  EXPECT_EQ(stream.WrittenBytes(), kRawHeader + Hex("01000000"));
  EXPECT_EQ(second.m_FileVersion, 5);

  stream.OpenMemoryForWriting();  // a new open writes the header again
  EXPECT_TRUE(second.SerializeVersionRaw(second.m_FileVersion, stream));
  EXPECT_EQ(stream.WrittenBytes(), kRawHeader);
}

TEST(RawHeader, ReadGivesEveryLaterObjectTheHeadersVersion) {
  kw::platform::ScriptedUserInterface ui;
  const std::pair<std::string, std::int32_t> cases[] = {
      {kRawHeader, 20130530}, {kArchiveHeader, 20130530}, {kMixedMagic + Hex("324CED0B"), 20100914}};
  for (const auto& [bytes, version] : cases) {
    CRawStream stream;
    stream.OpenMemory(bytes);
    // A fresh pair for each case: the first to serialise reads the header and becomes the owner,
    // the other only receives the version.
    Item owner, later;
    EXPECT_TRUE(owner.SerializeVersionRaw(owner.m_FileVersion, stream));
    EXPECT_EQ(owner.m_FileVersion, version);
    EXPECT_EQ(stream.GetOwner(), &owner);
    EXPECT_TRUE(stream.IsHeaderDone());
    EXPECT_TRUE(later.SerializeVersionRaw(later.m_FileVersion, stream));
    EXPECT_EQ(later.m_FileVersion, version);
    // Still 14, the length of one header, after two objects have serialised.
    EXPECT_EQ(stream.GetPosition(), 14);
    // Closing forgets the header and the owner. The stream holds a plain pointer to owner, which
    // is destroyed before the stream at the end of each round.
    stream.Close();
    EXPECT_FALSE(stream.IsHeaderDone());
    EXPECT_EQ(stream.GetOwner(), nullptr);
  }
  EXPECT_TRUE(ui.boxes.empty());
}

TEST(RawHeader, AWrongMagicFailsTheStreamWithOneMessage) {
  kw::platform::ScriptedUserInterface ui;
  CRawStream stream;
  // Four more bytes follow the header, so the ReadInt below fails because the stream has already
  // failed, not because the data ran out.
  stream.OpenMemory("BREVANTXYZ" + Hex("E22A3301 09000000"));
  Item item;
  item.m_FileVersion = 3;
  EXPECT_FALSE(item.SerializeVersionRaw(item.m_FileVersion, stream));
  EXPECT_EQ(item.m_FileVersion, 3);
  EXPECT_TRUE(stream.Failed());
  std::int32_t value = 0;
  EXPECT_FALSE(stream.ReadInt(value));
  // The refused header and the failed read after it make one message between them.
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Error, This is not a Brevant Formatted File.");

  CRawStream shortStream;
  // Seven letters, less than the magic. The raw form reports this by returning false, where the
  // archive throws.
  shortStream.OpenMemory("BREVANT");
  EXPECT_FALSE(item.SerializeVersionRaw(item.m_FileVersion, shortStream));
}

TEST(WorkspaceFileTests, NeedTheExactMagicAndTheExtension) {
  struct Case {
    const char* name;
    std::string content;
    bool workspace;
    bool compressed;
  };
  // The extension is compared without regard to case and decides which magic is needed: raw for
  // kwz, archive for kwo, kwt and r3w. The ten letters are enough, as the r3w case has no version.
  // The mixed magic, which the header readers accept, is refused here.
  const Case cases[] = {
      {"kw_test_a.kwz", kRawHeader, true, true},
      {"kw_test_b.KWZ", kRawHeader, true, true},
      {"kw_test_c.kwo", kArchiveHeader, true, false},
      {"kw_test_d.KwT", kArchiveHeader, true, false},
      {"kw_test_e.r3w", "BREVANTINC", true, false},
      {"kw_test_f.kwo", kRawHeader, false, false},
      {"kw_test_g.kwz", kArchiveHeader, false, false},
      {"kw_test_h.kwz", kMixedMagic, false, false},
      {"kw_test_i.kwo", kMixedMagic, false, false},
      {"kw_test_j.kwo", "BREVANTIN", false, false},  // shorter than the magic
      {"kw_test_k.txt", kArchiveHeader, false, false},
  };
  for (const Case& c : cases) {
    TempFile file(c.name);
    file.Write(c.content);
    EXPECT_EQ(IsWorkspaceFile(file.Path()), c.workspace) << c.name;
    EXPECT_EQ(IsCompressedWorkspaceFile(file.Path()), c.compressed) << c.name;
  }
  EXPECT_FALSE(IsWorkspaceFile("/nonexistent/kestrova/x.kwo"));
  EXPECT_FALSE(IsCompressedWorkspaceFile("/nonexistent/kestrova/x.kwz"));
  EXPECT_FALSE(IsWorkspaceFile("kwz"));
}

TEST(KWObject, HasNoRawFormOfItsOwn) {
  KWObject object;
  CRawStream stream;
  EXPECT_FALSE(object.SerializeRaw(stream));
  EXPECT_TRUE(object.IsKindOf(RUNTIME_CLASS(CObject)));
  // The class can be found by its name at run time, and the lookup gives the same runtime class
  // object as the macro.
  EXPECT_EQ(CRuntimeClass::FromName("KWObject"), RUNTIME_CLASS(KWObject));
  KWSerializeDocument document;
  EXPECT_TRUE(document.IsKindOf(RUNTIME_CLASS(CDocument)));
  // A new object starts at the version that the current header bytes give on reading.
  EXPECT_EQ(Item().m_FileVersion, 20130530);
}

}  // namespace

// Archive-flavour reads from arbitrary bytes: the header and tagged records of every kind, then the
// framework string form from the start. Damaged data may only raise CArchiveException.
#include <cstdint>
#include <string>

#include "core/persistent_object.h"
#include "core/tagged_records.h"
#include "platform/scripted_user_interface.h"

namespace {

// Two passes run over the same input, each with its own file and archive, so an exception that
// ends the first still lets the second start from the first byte. The first reads a document
// version, then an object version, and only when both succeed does the object's version steer the
// record loop.
struct Reader : KWSerializeObject {};

void ReadRecords(CArchive& ar, std::int32_t version) {
  for (int round = 0; round < 200; ++round) {
    std::uint64_t before = ar.BytesLeft();
    bool flag = false;
    std::int32_t i = 0;
    std::int16_t s = 0;
    float f = 0;
    double d = 0;
    char chars[4] = {};
    std::string text;
    CRect rect;
    ArchiveReadIntRecord(version, ar, 20000522, i);
    ArchiveReadBoolRecord(version, ar, 20000711, flag);
    ArchiveReadLongRecord(version, ar, 20000718, i);
    ArchiveReadStringRecord(version, ar, 20021125, text);
    ArchiveReadFloatRecord(version, ar, 20050823, f);
    ArchiveReadRectRecord(version, ar, 20030402, rect);
    ArchiveReadShortRecord(version, ar, 20000727, s);
    ArchiveReadDoubleRecord(version, ar, 20040302, d);
    ArchiveReadCharArrayRecords(version, ar, chars, 4);
    // The count comes from the data; zero or less skips the loop, and each float read overwrites
    // the one before.
    std::int32_t count = ArchiveReadCount(ar, sizeof(float));
    for (std::int32_t k = 0; k < count; ++k) ar >> f;
    std::int16_t code = 0;
    ar >> code;
    ArchiveSkipValue(ar, code);
    // A round that consumed nothing would leave the next at the same byte, so the loop ends before
    // its 200 rounds.
    if (ar.BytesLeft() == before) break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kw::platform::ScriptedUserInterface ui;
  {
    // Declared before the archive that is given its address, so it is destroyed after it.
    KWSerializeDocument document;
    CMemFile file(data, size);
    CArchive ar(&file, CArchive::load, &document);
    try {
      Reader reader;
      if (document.SerializeVersion(document.m_FileVersion, ar) &&
          reader.SerializeVersion(reader.m_FileVersion, ar))
        ReadRecords(ar, reader.m_FileVersion);
    } catch (const CArchiveException&) {
    }
  }
  {
    CMemFile file(data, size);
    CArchive ar(&file, CArchive::load);
    try {
      std::string text;
      while (ar.BytesLeft() > 0) ar.ReadString(text);
    } catch (const CArchiveException&) {
    }
  }
  return 0;
}

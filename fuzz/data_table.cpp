// Reads arbitrary bytes as the signal table's part of a workspace file (archive and raw flavour)
// and as a normal database file. The first byte picks the reader.
#include "data/data_table.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/persistent_object.h"
#include "core/raw_stream.h"

namespace {

// The table is declared outside the try block, so after an archive exception the index is still
// built over whatever had been read by then. When the version step returns false, the function
// leaves before both the table and the index.
void ReadArchiveTable(const uint8_t* data, size_t size, bool withHeader) {
  CDataTable table;
  KWSerializeDocument document;
  CMemFile file(data, size);
  try {
    CArchive ar(&file, CArchive::load, &document);
    if (withHeader && !document.SerializeVersion(document.m_FileVersion, ar)) return;
    table.SerializeTable(ar);
  } catch (const CArchiveException&) {
  }
  table.BuildSignalIndex();
}

void ReadRawTable(const uint8_t* data, size_t size) {
  CDataTable table;
  CRawStream stream;
  stream.OpenMemory(std::string(reinterpret_cast<const char*>(data), size));
  table.SerializeTableRaw(stream);
}

// An archive exception simply ends the read, as a cut-off input is an expected case here.
void ReadNormalData(const uint8_t* data, size_t size) {
  CDataTable table;
  KWSerializeDocument document;
  CMemFile file(data, size);
  try {
    CArchive ar(&file, CArchive::load, &document);
    table.SerializeNormalData("", ar, 0);
  } catch (const CArchiveException&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The remainder picks the reader: a first byte of 6 gives 2, the raw flavour, and 7 gives 3,
  // which falls to the default.
  const uint8_t mode = data[0] % 4;
  // Pointer and size move together so that the readers get only the bytes after the selector,
  // possibly none.
  ++data;
  --size;
  switch (mode) {
    case 0:
      ReadArchiveTable(data, size, true);
      break;
    case 1:
      ReadArchiveTable(data, size, false);
      break;
    case 2:
      ReadRawTable(data, size);
      break;
    default:
      ReadNormalData(data, size);
      break;
  }
  return 0;
}

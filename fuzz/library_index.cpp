// A workspace library index read from arbitrary bytes into a workspace, in the flavour the first
// byte picks.
#include "workspace/library_index.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "workspace_fuzz_support.h"

namespace fuzzing {
KW_IMPLEMENT_DYNCREATE(FuzzMotionFile, ZIdCapDataFile)
KW_IMPLEMENT_DYNCREATE(FuzzModel, KWObject)
}  // namespace fuzzing

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  fuzzing::FuzzWorkspace workspace;
  // The low bit decides: a first byte of 0x03 reads raw, 0x02 reads as an archive, and both take
  // the bytes after it.
  const bool raw = data[0] & 1;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  // The one entry carries the same path string as the reader calls below, with its second member
  // empty.
  std::vector<LibraryWorkspace> library{{"Lib\\w.kwo\\", {}}};
  std::vector<ZIdCapDataFile*> built;
  CKWO_Index_Doc doc;
  if (raw) {
    CRawStream stream;
    stream.OpenMemory(bytes);
    doc.SerializeIndexRaw("Lib\\w.kwo\\", stream, "w.kwo", &library, &built);
  } else {
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load, &doc);
    // Only CArchiveException is an accepted outcome of a damaged archive index; another exception
    // type would escape and end the run.
    try {
      doc.SerializeIndex("Lib\\w.kwo\\", ar, "w.kwo", &library, &built);
    } catch (const CArchiveException&) {
    }
  }
  return 0;
}

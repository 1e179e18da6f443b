// Reading a model's workspace record from fuzz bytes, in either flavour.
#pragma once

#include <string>

#include "core/raw_stream.h"
#include "platform/archive.h"

namespace fuzzing {

// A model's record from bytes in either flavour: false when the raw stream fails or the archive
// raises CArchiveException (the only ways damage may show).
template <typename Model>
bool ReadRecordRaw(Model& model, const std::string& bytes) {
  CRawStream stream;
  stream.OpenMemory(bytes);
  return model.SerializeRaw(stream) && !stream.Failed();
}
template <typename Model>
bool ReadRecordArchive(Model& model, const std::string& bytes) {
  CMemFile file(bytes.data(), bytes.size());
  CArchive ar(&file, CArchive::load);
  try {
    model.Serialize(ar);
  } catch (const CArchiveException&) {
    return false;
  }
  return true;
}

}  // namespace fuzzing

// A model's workspace record as bytes, in the raw and the archive flavour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/raw_stream.h"
#include "platform/archive.h"

namespace recordtest {

template <typename Model>
std::string RawBytes(Model& model) {
  CRawStream stream;
  stream.OpenMemoryForWriting();
  model.SerializeRaw(stream);
  return stream.WrittenBytes();
}

template <typename Model>
std::vector<std::uint8_t> ArchiveBytes(Model& model) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    model.Serialize(ar);
    ar.Flush();
  }
  return file.Bytes();
}

}  // namespace recordtest

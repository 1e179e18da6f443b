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

// Reads the bytes into the model: false when the read failed (or the archive threw) or left
// bytes unread.
template <typename Model>
bool ReadWholeRaw(Model& model, const std::vector<std::uint8_t>& bytes) {
  CRawStream stream;
  stream.OpenMemory(std::string(bytes.begin(), bytes.end()));
  const bool read = model.SerializeRaw(stream) && !stream.Failed();
  return read && stream.BytesLeft() == 0;
}
template <typename Model>
bool ReadWholeArchive(Model& model, const std::vector<std::uint8_t>& bytes) {
  CMemFile file(bytes);
  CArchive ar(&file, CArchive::load);
  try {
    model.Serialize(ar);
  } catch (...) {
    return false;
  }
  return file.GetPosition() == bytes.size();
}

}  // namespace recordtest

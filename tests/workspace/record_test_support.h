// Writes and reads workspace blocks through memory in either flavour.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/raw_stream.h"
#include "platform/archive.h"
#include "core/record_io.h"

enum class Flavour { archive, raw };

inline std::string FlavourName(Flavour f) { return f == Flavour::raw ? "raw" : "archive"; }

// The callback gets a RecordIo over a fresh memory stream and must not keep it, since the stream
// ends with this call.
inline std::string WriteBlock(Flavour flavour, const std::function<void(RecordIo&)>& write) {
  if (flavour == Flavour::raw) {
    CRawStream stream;
    stream.OpenMemoryForWriting();
    RawRecordIo io(stream);
    write(io);
    return stream.WrittenBytes();
  }
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ArchiveRecordIo io(ar);
    write(io);
    // The archive buffers what it writes; it has to be closed before the file's bytes are read
    // below, or the tail could be lacking.
    ar.Close();
  }
  return std::string(file.Bytes().begin(), file.Bytes().end());
}

// Reads the bytes; false when the read failed (raw stream failed or archive exception).
inline bool ReadBlock(Flavour flavour, const std::string& bytes, const std::function<void(RecordIo&)>& read) {
  if (flavour == Flavour::raw) {
    CRawStream stream;
    stream.OpenMemory(bytes);
    RawRecordIo io(stream);
    read(io);
    // The raw form reports trouble through this flag after the read, while the archive form
    // throws. Other exceptions from the callback pass through to the test.
    return !stream.Failed();
  }
  CMemFile file(bytes.data(), bytes.size());
  CArchive ar(&file, CArchive::load);
  ArchiveRecordIo io(ar);
  try {
    read(io);
  } catch (const CArchiveException&) {
    return false;
  }
  return true;
}

// Tagged-record bytes for hand-made blocks (archive flavour: int32 tag, int16 code, value).
struct RecordBytes {
  std::string bytes;
  void Int32(int32_t v) {
    // Low byte first: 0x7FFFFFFF becomes FF FF FF 7F. The unsigned cast keeps the shift free of
    // sign bits.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
  }
  void Int16(int16_t v) {
    bytes.push_back(static_cast<char>(v & 0xFF));
    bytes.push_back(static_cast<char>((v >> 8) & 0xFF));
  }
  RecordBytes& IntRecord(int32_t tag, int32_t v) {
    Int32(tag);
    Int16(9);
    Int32(v);
    return *this;
  }
  RecordBytes& CharRecord(int32_t tag, char c) {
    Int32(tag);
    Int16(6);
    bytes.push_back(c);
    return *this;
  }
  RecordBytes& Chars(int32_t tag, const std::string& text) {
    // Each character is a record of its own, 7 bytes long, so "a9T8z" takes 35 bytes.
    for (char c : text) CharRecord(tag, c);
    return *this;
  }
  RecordBytes& StringRecord(int32_t tag, const std::string& text) {
    Int32(tag);
    Int16(7);
    // The length is a single byte, so the text must be shorter than 256 bytes.
    bytes.push_back(static_cast<char>(text.size()));
    bytes += text;
    return *this;
  }
};

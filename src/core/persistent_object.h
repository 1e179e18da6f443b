// Persistent bases of workspace items and the version header of both workspace flavours.
//
// Header (10-byte magic, then the int32 file version, little-endian):
//   archive flavour "BREVANTINC" (".kwo", ".kwt", ".r3w"), raw flavour "BREVANTKWZ" (".kwz").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/record_format.h"
#include "platform/archive.h"
#include "platform/runtime_class.h"

class CRawStream;

// Base of every workspace item created by class name while a workspace is read.
class KWObject : public CObject {
 public:
  KW_DECLARE_DYNAMIC(KWObject);
  void Serialize(CArchive& ar) override;
  // The raw flavour; a class that can be stored in it overrides this and returns true.
  virtual bool SerializeRaw(CRawStream& stream);
};

// Mixed into every persistent class: the version (YYYYMMDD) of the file the object was read from,
// which tells its readers which records the file holds. Writing never changes it.
class KWSerializeObject {
 public:
  std::int32_t m_FileVersion = kw::kCurrentFileVersion;

  // Archive flavour. When version is the archive document's own file version, the header is
  // written (storing) or read and checked (loading: false with "This is not a Brevant Formatted
  // File" on a wrong magic). Any other version: storing writes nothing; loading copies the
  // document's version. Without a KWSerializeDocument nothing is written or read. Returns true
  // unless the header is wrong.
  bool SerializeVersion(std::int32_t& version, CArchive& ar);
  // Raw flavour. The first object after Open writes or reads the stream's header (loading makes
  // this object the stream's owner); later objects write nothing and, loading, take the header's
  // version. False on a wrong magic ("Error, This is not a Brevant Formatted File.", stream
  // failed), a failed read or a failed write.
  bool SerializeVersionRaw(std::int32_t& version, CRawStream& stream);
};

// The framework document with a file version: the version an archive-flavour header sets, and
// that every other object read through an archive of the document takes.
class KWSerializeDocument : public CDocument, public KWSerializeObject {
 public:
  KW_DECLARE_DYNAMIC(KWSerializeDocument);
};

// True for a raw-flavour workspace: the file starts with "BREVANTKWZ" and the path ends in ".kwz"
// (letter case ignored).
bool IsCompressedWorkspaceFile(const std::string& path);
// True for a raw-flavour workspace, or a file starting with "BREVANTINC" whose path ends in
// ".kwo", ".kwt" or ".r3w" (letter case ignored).
bool IsWorkspaceFile(const std::string& path);
// The same two tests on a file's contents given as bytes.
bool IsCompressedWorkspaceBytes(const std::string& path, std::string_view bytes);
bool IsWorkspaceBytes(const std::string& path, std::string_view bytes);

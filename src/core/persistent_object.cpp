/*
 * Writes, reads and checks the header, a magic followed by a file version, that opens a workspace
 * in either flavour, and recognises such files by path ending plus leading magic. In the archive
 * flavour the document's own version field marks the one call that handles the header, and other
 * objects copy the version from there. In the raw flavour the stream remembers whether its header
 * is done and hands the version to later objects. The header must therefore come before any other
 * object's version is asked for.
 */
#include "core/persistent_object.h"

#include <fstream>
#include <initializer_list>

#include "core/message_boxes.h"
#include "core/raw_stream.h"
#include "core/strings.h"
#include "platform/files_read.h"

namespace kw {

void ShowPersistenceMessage(const std::string& text) {
  ShowMessageBox(text, nullptr, 0, platform::MB_OK);
}

}  // namespace kw

using namespace kw;

namespace {

// Accepts either flavour's byte at each position: at index 7 both 'I' and 'K' pass.
bool IsMagicByte(std::size_t index, char byte) {
  return byte == kArchiveMagic[index] || byte == kRawMagic[index];
}

bool EndsWithNoCase(const std::string& path, std::initializer_list<const char*> endings) {
  for (std::string_view ending : endings) {
    // The length test comes first because the unsigned subtraction would wrap for a path shorter
    // than the ending, such as 1 - 4.
    if (path.size() >= ending.size() &&
        CompareNoCase(path.substr(path.size() - ending.size()), std::string(ending)) == 0)
      return true;
  }
  return false;
}

bool FileStartsWith(const std::string& path, std::string_view magic) {
  std::ifstream file = kw::platform::OpenInputFile(path);
  if (!file) return false;
  std::string head(magic.size(), '\0');
  file.read(head.data(), static_cast<std::streamsize>(head.size()));
  // A file shorter than the magic gives a smaller gcount and so does not match.
  return file.gcount() == static_cast<std::streamsize>(magic.size()) && head == magic;
}

}  // namespace

KW_IMPLEMENT_DYNAMIC(KWObject, CObject)
KW_IMPLEMENT_DYNAMIC(KWSerializeDocument, CDocument)

void KWObject::Serialize(CArchive&) {}

bool KWObject::SerializeRaw(CRawStream&) {
  return false;
}

bool KWSerializeObject::SerializeVersion(std::int32_t& version, CArchive& ar) {
  auto* document = dynamic_cast<KWSerializeDocument*>(ar.m_pDocument);
  if (!document) return true;
  // Compared by address, not value: an object whose version merely equals the document's must not
  // touch the header.
  bool own = &version == &document->m_FileVersion;
  if (ar.IsStoring()) {
    if (own) {
      ar.Write(kArchiveMagic.data(), kMagicLength);
      ar << kCurrentFileVersion;
    }
    return true;
  }
  if (!own) {
    version = document->m_FileVersion;
    return true;
  }
  for (std::size_t i = 0; i < kMagicLength; ++i) {
    char byte = 0;
    ar >> byte;
    if (!IsMagicByte(i, byte)) {
      ShowPersistenceMessage(kTextNotWorkspaceFile);
      return false;
    }
  }
  std::int32_t stored = 0;
  ar >> stored;
  version = RemapFileVersion(stored);
  return true;
}

bool KWSerializeObject::SerializeVersionRaw(std::int32_t& version, CRawStream& stream) {
  if (stream.IsStoring()) {
    if (stream.IsHeaderDone()) return true;
    for (char byte : kRawMagic) {
      if (!stream.WriteChar(byte)) return false;
    }
    if (!stream.WriteInt(kCurrentFileVersion)) return false;
    // Marked only after magic and version are both written, so a failed write leaves the header
    // not done.
    stream.SetHeaderWritten();
    return true;
  }
  if (stream.IsHeaderDone()) {
    // Without an owner the caller's version stays as it was.
    if (stream.GetOwner()) version = stream.GetHeaderVersion();
    return true;
  }
  for (std::size_t i = 0; i < kMagicLength; ++i) {
    char byte = 0;
    if (!stream.ReadChar(byte)) return false;
    if (!IsMagicByte(i, byte)) return stream.Fail(kTextNotWorkspaceFileRaw);
  }
  std::int32_t stored = 0;
  if (!stream.ReadInt(stored)) return false;
  version = RemapFileVersion(stored);
  stream.SetHeaderRead(this, version);
  return true;
}

bool IsCompressedWorkspaceFile(const std::string& path) {
  // The ending is tested first, so a file with another ending is never opened here.
  return EndsWithNoCase(path, {".kwz"}) && FileStartsWith(path, kRawMagic);
}

bool IsWorkspaceFile(const std::string& path) {
  if (IsCompressedWorkspaceFile(path)) return true;
  return EndsWithNoCase(path, {".kwo", ".kwt", ".r3w"}) && FileStartsWith(path, kArchiveMagic);
}

bool IsCompressedWorkspaceBytes(const std::string& path, std::string_view bytes) {
  return EndsWithNoCase(path, {".kwz"}) && bytes.starts_with(kRawMagic);
}

bool IsWorkspaceBytes(const std::string& path, std::string_view bytes) {
  if (IsCompressedWorkspaceBytes(path, bytes)) return true;
  return EndsWithNoCase(path, {".kwo", ".kwt", ".r3w"}) && bytes.starts_with(kArchiveMagic);
}

// A motion file with a record of its own (name, frames, rates, tags), standing in for the C3D
// file class in the workspace and library tests; it records where it lies in the workspace file.
#pragma once

#include "core/raw_stream.h"
#include "core/tagged_records.h"
#include "data/motionfile/motion_file.h"
#include "platform/archive.h"
#include "workspace/object_records.h"

// Both serializers pass this one tag with each record they write or read, so writer and reader
// must go on sharing it.
inline constexpr int32_t kStoredTrialTag = 20110101;

// The field order is spelled out four times, for storing and loading in each serializer: name,
// frame count, two rates, tag count, tags, note. A new field has to go in the same place in all
// four.
class StoredTrial : public ZIdCapDataFile {
 public:
  KW_DECLARE_DYNCREATE(StoredTrial);
  void Serialize(CArchive& ar) override {
    // An archive buffers its data, so without the flush the file position could differ from the
    // archive's own place and the recorded position would be wrong.
    ar.Flush();
    m_StoredRecordPosition = static_cast<int32_t>(ar.GetFile()->GetPosition());
    int32_t tagCount = static_cast<int32_t>(m_Tags.size());
    if (ar.IsStoring()) {
      ArchiveWriteStringRecord(ar, m_FileName, kStoredTrialTag);
      ArchiveWriteIntRecord(ar, m_FrameCount, kStoredTrialTag);
      ArchiveWriteFloatRecord(ar, m_PointRate, kStoredTrialTag);
      ArchiveWriteFloatRecord(ar, m_AnalogRate, kStoredTrialTag);
      ArchiveWriteIntRecord(ar, tagCount, kStoredTrialTag);
      for (const std::string& tag : m_Tags) ArchiveWriteStringRecord(ar, tag, kStoredTrialTag);
      ArchiveWriteStringRecord(ar, m_WorkspaceNote, kStoredTrialTag);
      return;
    }
    const int32_t v = kw::kCurrentFileVersion;
    // The name is read even when it will be dropped, because the next read has to start at the
    // record after it.
    std::string name;
    ArchiveReadStringRecord(v, ar, kStoredTrialTag, name);
    if (!m_FromWorkspaceLibrary) m_FileName = name;  // an indexed file keeps its library name
    ArchiveReadIntRecord(v, ar, kStoredTrialTag, m_FrameCount);
    ArchiveReadFloatRecord(v, ar, kStoredTrialTag, m_PointRate);
    ArchiveReadFloatRecord(v, ar, kStoredTrialTag, m_AnalogRate);
    ArchiveReadIntRecord(v, ar, kStoredTrialTag, tagCount);
    // The count comes from the file, so it is checked before it sizes the vector: a damaged
    // 2000000000 in a short file throws here instead of allocating. The name, frame count and
    // rates already read stay changed, while m_Tags still holds its old content.
    if (tagCount < 0 || static_cast<uint64_t>(tagCount) > ar.BytesLeft()) throw CArchiveException(CArchiveException::endOfFile);
    m_Tags.assign(static_cast<size_t>(tagCount), {});
    for (std::string& tag : m_Tags) ArchiveReadStringRecord(v, ar, kStoredTrialTag, tag);
    ArchiveReadStringRecord(v, ar, kStoredTrialTag, m_WorkspaceNote);
  }
  // Follows the same record order as Serialize, but reports trouble through the return value and
  // the stream's failed state instead of throwing a CArchiveException itself.
  bool SerializeRaw(CRawStream& stream) override {
    m_StoredRecordPosition = stream.GetPosition();
    int32_t tagCount = static_cast<int32_t>(m_Tags.size());
    const int32_t v = kw::kCurrentFileVersion;
    if (stream.IsStoring()) {
      stream.WriteStringRecord(kStoredTrialTag, m_FileName);
      stream.WriteIntRecord(kStoredTrialTag, m_FrameCount);
      stream.WriteFloatRecord(kStoredTrialTag, m_PointRate);
      stream.WriteFloatRecord(kStoredTrialTag, m_AnalogRate);
      stream.WriteIntRecord(kStoredTrialTag, tagCount);
      for (const std::string& tag : m_Tags) stream.WriteStringRecord(kStoredTrialTag, tag);
      stream.WriteStringRecord(kStoredTrialTag, m_WorkspaceNote);
      return true;
    }
    std::string name;
    stream.ReadStringRecord(v, kStoredTrialTag, name);
    if (!m_FromWorkspaceLibrary) m_FileName = name;  // an indexed file keeps its library name
    stream.ReadIntRecord(v, kStoredTrialTag, m_FrameCount);
    stream.ReadFloatRecord(v, kStoredTrialTag, m_PointRate);
    stream.ReadFloatRecord(v, kStoredTrialTag, m_AnalogRate);
    stream.ReadIntRecord(v, kStoredTrialTag, tagCount);
    if (tagCount < 0 || tagCount > stream.BytesLeft()) return stream.Fail("ERROR - Attempting to read past EOF.");
    m_Tags.assign(static_cast<size_t>(tagCount), {});
    for (std::string& tag : m_Tags) stream.ReadStringRecord(v, kStoredTrialTag, tag);
    stream.ReadStringRecord(v, kStoredTrialTag, m_WorkspaceNote);
    // The single reads above are not checked one by one; an error in them shows up here.
    return !stream.Failed();
  }
};

// Makes StoredTrial the class of stored motion files while it lives.
struct StoredTrialClass {
  StoredTrialClass() { kw::workspace::SetItemClass(kw::workspace::kC3DFile, RUNTIME_CLASS(StoredTrial)); }
  // Sets null rather than the class that was there before, so two of these must not overlap: the
  // first to end would clear the entry for both.
  ~StoredTrialClass() { kw::workspace::SetItemClass(kw::workspace::kC3DFile, nullptr); }
};

// A C3D file inside the workspace file: the full record walk (header and parameter bytes and the
// workspace settings) and the reference walk of workspace-library files, in both flavours.
#include <algorithm>
#include <string>

#include "core/message_boxes.h"
#include "core/raw_stream.h"
#include "core/strings.h"
#include "core/tagged_records.h"
#include "data/c3d/c3d_file.h"

namespace {

// Serves twice: as the tag of the records in the reference walk, and as the lowest m_FileVersion
// whose files carry the flag that picks between the two walks.
constexpr int32_t kReferenceTag = 20060908;
// A lower bound for one record, before its value; BoundedCount judges a count by it.
constexpr int32_t kMinimumRecordBytes = 6;  // tag and type code

// The records of one flavour behind one interface. Reading keeps a field when its record is absent.
class ArchiveRecords {
 public:
  ArchiveRecords(CArchive& ar, int32_t version) : ar_(ar), version_(version) {}
  bool Storing() const { return ar_.IsStoring(); }
  bool HasReserved() const { return true; }
  void Flush() { ar_.Flush(); }
  int32_t Position() const { return ar_.GetFile() ? static_cast<int32_t>(ar_.GetFile()->GetPosition()) : 0; }
  // Capped before the cast, since a larger value could turn negative and BoundedCount takes a
  // negative rest as 0. With 3 GB left it gives 2147483647.
  int32_t BytesLeft() const { return static_cast<int32_t>(std::min<uint64_t>(ar_.BytesLeft(), 0x7FFFFFFF)); }
  // Ends the read for a stored value refused, saying why.
  void Refuse(const std::string& reason) {
    // Throws, so control does not come back to BoundedCount in this flavour.
    throw CArchiveException(CArchiveException::endOfFile, ar_.GetFile() ? ar_.GetFile()->GetFilePath() : "", reason);
  }
  void Bool(int32_t tag, bool& v) {
    // The result of the read is dropped: the caller cannot tell an absent record from one read, so
    // whatever v holds before the call is its default.
    Storing() ? ArchiveWriteBoolRecord(ar_, v, tag) : (void)ArchiveReadBoolRecord(version_, ar_, tag, v);
  }
  void Int(int32_t tag, int32_t& v) {
    Storing() ? ArchiveWriteIntRecord(ar_, v, tag) : (void)ArchiveReadIntRecord(version_, ar_, tag, v);
  }
  void Long(int32_t tag, int32_t& v) {
    Storing() ? ArchiveWriteLongRecord(ar_, v, tag) : (void)ArchiveReadLongRecord(version_, ar_, tag, v);
  }
  void Short(int32_t tag, int16_t& v) {
    Storing() ? ArchiveWriteShortRecord(ar_, v, tag) : (void)ArchiveReadShortRecord(version_, ar_, tag, v);
  }
  void Float(int32_t tag, float& v) {
    Storing() ? ArchiveWriteFloatRecord(ar_, v, tag) : (void)ArchiveReadFloatRecord(version_, ar_, tag, v);
  }
  void Char(int32_t tag, char& v) {
    Storing() ? ArchiveWriteCharRecord(ar_, v, tag) : (void)ArchiveReadCharRecord(version_, ar_, tag, v);
  }
  // One Char record a byte; stored in one write.
  void Chars(int32_t tag, std::vector<uint8_t>& bytes) {
    if (Storing()) return ArchiveWriteCharRecords(ar_, bytes, tag);
    // Reading takes as many records as the vector has bytes, so the caller sizes it first; a byte
    // without a record keeps its fill.
    for (auto& b : bytes) {
      char c = static_cast<char>(b);
      Char(tag, c);
      b = static_cast<uint8_t>(c);
    }
  }
  void String(int32_t tag, std::string& v) {
    Storing() ? ArchiveWriteStringRecord(ar_, v, tag) : (void)ArchiveReadStringRecord(version_, ar_, tag, v);
  }

 private:
  CArchive& ar_;
  int32_t version_;
};

// The same members over a raw stream, so that the walk templates compile against either class. A
// member added to one and used by a walk is needed in the other too.
class RawRecords {
 public:
  RawRecords(CRawStream& s, int32_t version) : s_(s), version_(version) {}
  bool Storing() const { return s_.IsStoring(); }
  bool HasReserved() const { return false; }
  void Flush() { s_.Flush(); }
  int32_t Position() const { return s_.GetPosition(); }
  int32_t BytesLeft() const { return s_.BytesLeft(); }
  void Refuse(const std::string& reason) { s_.Fail(reason); }
  void Bool(int32_t tag, bool& v) {
    Storing() ? (void)s_.WriteBoolRecord(tag, v) : (void)s_.ReadBoolRecord(version_, tag, v);
  }
  void Int(int32_t tag, int32_t& v) {
    Storing() ? (void)s_.WriteIntRecord(tag, v) : (void)s_.ReadIntRecord(version_, tag, v);
  }
  // Has no record type of its own here, unlike in ArchiveRecords: the frame count of the reference
  // walk goes out as an Int record.
  void Long(int32_t tag, int32_t& v) { Int(tag, v); }
  void Short(int32_t tag, int16_t& v) {
    if (Storing()) {
      // A short record written by hand: the tag, the type code 2, then the value. The order has to
      // stay as ReadShortRecord takes it.
      s_.WriteInt(tag);
      s_.WriteShort(2);
      s_.WriteShort(v);
    } else {
      s_.ReadShortRecord(version_, tag, v);
    }
  }
  void Float(int32_t tag, float& v) {
    Storing() ? (void)s_.WriteFloatRecord(tag, v) : (void)s_.ReadFloatRecord(version_, tag, v);
  }
  void Char(int32_t tag, char& v) {
    Storing() ? (void)s_.WriteCharRecord(tag, v) : (void)s_.ReadCharRecord(version_, tag, v);
  }
  void Chars(int32_t tag, std::vector<uint8_t>& bytes) {
    for (auto& b : bytes) {
      char c = static_cast<char>(b);
      Char(tag, c);
      b = static_cast<uint8_t>(c);
    }
  }
  void String(int32_t tag, std::string& v) {
    Storing() ? (void)s_.WriteStringRecord(tag, v) : (void)s_.ReadStringRecord(version_, tag, v);
  }

 private:
  CRawStream& s_;
  int32_t version_;
};

// A count read from the file: one that is negative (never written) or that the rest of the stream
// cannot hold ends the read, naming what it counts.
template <typename R>
int32_t BoundedCount(R& r, int32_t count, int32_t recordsPerItem, const std::string& what) {
  // Counts being stored come from the lists in memory and pass as they are; a count of 0 needs no
  // bytes.
  if (r.Storing() || count == 0) return count;
  const std::string refusal =
      kw::StoredCountRefusal(what, count, static_cast<uint64_t>(std::max(r.BytesLeft(), 0)),
                             static_cast<uint64_t>(kMinimumRecordBytes) * static_cast<uint64_t>(std::max(recordsPerItem, 1)));
  if (refusal.empty()) return count;
  r.Refuse(refusal);
  // Reached only where Refuse returns; the caller's loop then runs over nothing.
  return 0;
}

}  // namespace

// One body both reads and writes, so the order of the r calls is the layout in the file: a record
// added, moved or dropped changes both directions at once. A value goes through a local first
// where the one read must be checked before it may replace the member.
template <typename R>
void C3DFile::SerializeFullWalk(R& r) {
  const bool loading = !r.Storing();
  std::string path = m_FileName;
  r.String(20000522, path);
  if (loading) {
    TrimRightWhitespace(path);
    // A file of a workspace library keeps the name it already has. The stored path is read all the
    // same, to stay in step with the records after it; the model name below is treated alike.
    if (!m_FromWorkspaceLibrary) m_FileName = path;
  }
  int16_t blocks = static_cast<int16_t>(m_ParameterBlocks);
  r.Short(20000522, blocks);
  float threshold = m_ForceItems.threshold;
  r.Float(20021030, threshold);
  // A stored -1 leaves the threshold as it was.
  if (loading && threshold != -1.0f) m_ForceItems.threshold = threshold;
  r.Int(20000522, m_ModelAssignedMark);
  std::string model = m_ModelName;
  r.String(20000522, model);
  if (loading && !m_FromWorkspaceLibrary) m_ModelName = model;
  r.String(20010309, m_CalibrationFileName);
  r.String(20021008, m_WorkspaceNote);
  if (r.HasReserved()) {
    r.Int(20130530, m_Reserved[1]);
    r.Int(20130530, m_Reserved[2]);
    r.Int(20130530, m_Reserved[0]);
  }
  // The header and the parameter section, one record per byte.
  if (loading) {
    // The block count of a section is 1 to 255; anything else is damage, read as one block.
    if (blocks < 1 || blocks > kMaxBlocks) blocks = 1;
    // Sized before Chars, which reads one record for each byte of the vector.
    m_Header.assign(c3d::kBlockSize, 0);
  } else if (m_Header.size() < c3d::kBlockSize) {
    // Reading expects one whole block, so a shorter header is padded with zeros to keep the
    // records after it in step.
    m_Header.resize(c3d::kBlockSize, 0);
  }
  r.Chars(20000522, m_Header);
  // Flushed so that the position taken next counts the header records too; it marks where the
  // parameter bytes begin.
  r.Flush();
  m_ParameterRecordsPosition = r.Position();
  m_ParameterBlockCount = blocks;
  if (loading) m_ParameterSection.assign(static_cast<std::size_t>(blocks) * c3d::kBlockSize, 0);
  r.Chars(20000522, m_ParameterSection);
  m_ParameterBlocks = static_cast<int>(m_ParameterSection.size() / c3d::kBlockSize);
  {
    // The section is parsed into a local just to rebuild the name map, on saving as well as on
    // loading.
    C3DParameterSection parsed;
    parsed.Parse(m_ParameterSection);
    m_SignalNameMap.clear();
    for (const auto& p : parsed.m_Parameters) {
      std::string group;
      for (const auto& g : parsed.m_Groups)
        if (g.id == p.groupId) group = g.name;
      // Keyed as GROUP::NAME. A parameter whose group id matches no group gets an empty group
      // name, and a repeated key keeps the last position.
      m_SignalNameMap[group + "::" + p.name] = static_cast<uint32_t>(p.offsetPosition);
    }
  }
  if (loading) {
    m_OpenStatus = 1;
    m_HeaderStatus = 1;
    m_ParameterStatus = 1;
    // The fourth byte of a parameter section tells the processor kind. It is set ahead of the
    // interpretation because the kind decides how words and floats are laid out.
    const int kind = m_ParameterSection.size() > 3 ? m_ParameterSection[3] - c3d::kProcessorByteBase : 1;
    SetProcessors(kind, kind);
    InterpretHeader(false);
    InterpretParameters(nullptr);
    // Data cannot start inside the parameter section. With the first parameter block 2 and 10
    // blocks, the section fills 2 to 11, so a start of 5 is moved to 12, while a later start is
    // kept.
    if (m_HeaderCopy.dataStart < m_ParameterBlocks + m_HeaderCopy.firstParameterBlock)
      SetDataStart(m_ParameterBlocks + m_HeaderCopy.firstParameterBlock);
  }
  // Tags.
  int32_t count = static_cast<int32_t>(m_Tags.size());
  r.Int(20010216, count);
  count = BoundedCount(r, count, 1, "tags of " + m_FileName);
  if (loading) {
    for (int32_t i = 0; i < count; ++i) {
      std::string tag;
      r.String(20010216, tag);
      // Nothing here empties m_Tags first: the tags read are added to those the object already
      // has.
      AddTag(tag);
    }
  } else {
    for (auto& tag : m_Tags) r.String(20010216, tag);
  }
  // Segment force assignments.
  count = static_cast<int32_t>(m_SegmentForceAssignments.size());
  r.Int(20011102, count);
  // 20 is the number of records one assignment has in the loop below, and has to follow when one
  // is added. At 6 bytes each that is 120 bytes an item, so 1000 bytes left have room for 8 and
  // not for 9.
  count = BoundedCount(r, count, 20, "segment force assignments of " + m_FileName);
  if (loading) m_SegmentForceAssignments.resize(static_cast<std::size_t>(count));
  for (auto& a : m_SegmentForceAssignments) {
    r.Int(20011102, a.segmentIndex);
    r.Int(20040622, a.originalSegmentIndex);
    r.Int(20011102, a.platformNumber);
    r.Int(20091004, a.structureNumber);
    r.Int(20011102, a.firstFrame);
    // The default for a file without the next record: the original frame is then the one just
    // read. It has to stand between the two reads; the last frame works the same way.
    if (loading) a.originalFirstFrame = a.firstFrame;
    r.Int(20040622, a.originalFirstFrame);
    r.Int(20011102, a.lastFrame);
    if (loading) a.originalLastFrame = a.lastFrame;
    r.Int(20040622, a.originalLastFrame);
    if (loading) a.autoFlag = false;
    r.Bool(20040622, a.autoFlag);
    // An assignment with segment -1 is automatic whatever its record said, so this comes after the
    // read.
    if (loading && a.segmentIndex == -1) a.autoFlag = true;
    if (loading) a.customFlag = false;
    r.Bool(20050407, a.customFlag);
    // Without its own record the flag is derived, so both flags and the segment must be read by
    // now. Automatic, not custom and segment 3 gives true; segment -1 gives false.
    if (loading) a.modifiedFlag = a.autoFlag && !a.customFlag && a.segmentIndex != -1;
    r.Bool(20090924, a.modifiedFlag);
    r.Int(20041007, a.copType);
    r.String(20041007, a.copFolder);
    r.String(20041007, a.copName);
    r.Int(20041007, a.forceType);
    r.String(20041007, a.forceFolder);
    r.String(20041007, a.forceName);
    r.Int(20041007, a.freeMomentType);
    r.String(20041007, a.freeMomentFolder);
    r.String(20041007, a.freeMomentName);
  }
  // Force-platform display flags.
  count = static_cast<int32_t>(m_ForcePlatformDrawn.size());
  // Files before 20120802 have no count, so it is worked out and the next call keeps it: with two
  // platforms 3 in an archive, 2 in a raw stream.
  if (loading && m_FileVersion < 20120802)
    count = static_cast<int32_t>(m_ForceItems.items.size()) + (r.HasReserved() ? 1 : 0);
  r.Int(20120802, count);
  count = BoundedCount(r, count, 0, "force platforms drawn of " + m_FileName);
  // Platforms are drawn unless a record says otherwise.
  if (loading) m_ForcePlatformDrawn.assign(static_cast<std::size_t>(count), true);
  for (std::size_t i = 0; i < m_ForcePlatformDrawn.size(); ++i) {
    bool flag = m_ForcePlatformDrawn[i];
    r.Bool(20120802, flag);
    m_ForcePlatformDrawn[i] = flag;
  }
  // Point display modes, by label.
  count = static_cast<int32_t>(m_PointDisplayModes.size());
  r.Int(20020208, count);
  count = BoundedCount(r, count, 1, "point display modes of " + m_FileName);
  std::vector<int32_t> modes(static_cast<std::size_t>(count), 0);
  for (int32_t i = 0; i < count; ++i) {
    if (!loading) {
      // The modes go out in the order of the target names, not of m_PointDisplayModes; a target
      // without an entry there is written as 0.
      const int index = FindTargetIndex(GetTargetName(i));
      modes[i] =
          index >= 0 && index < static_cast<int>(m_PointDisplayModes.size()) ? m_PointDisplayModes[index] : 0;
    }
    r.Int(20020208, modes[i]);
  }
  if (loading)
    for (int32_t i = 0; i < count; ++i) {
      // Position i is turned back into a label, trimmed at both ends, and the mode is set by that
      // label. A mode whose label is blank is dropped.
      std::string label = GetTargetName(i);
      TrimRightWhitespace(TrimLeftWhitespace(label));
      if (!label.empty()) SetPointDisplayMode(label, modes[i]);
    }
  r.Bool(20030922, m_HasVirtualForcePlatform);
  r.String(20030922, m_VirtualForcePlatformName);
  if (loading && m_ModelAssignedMark == 0) UpdateParameterGroups();
  if (loading) {
    // A platform the parameters cannot compute has missing samples (whatever a workspace of an
    // earlier program stored for it), and the workspace's reader is told which and why.
    const std::vector<std::string> faults = ReportPlatformFaults();
    if (!faults.empty()) {
      // Runs only when a fault was reported; otherwise the signals are left alone and no message
      // is shown. Several faults share one box, a line each.
      ComputeForcePlatformSignals();
      std::string text;
      for (const std::string& line : faults) text += (text.empty() ? "" : "\n") + line;
      ShowMessageBox(text, nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONINFORMATION);
    }
  }
}

// Every record has the same tag, so only the order tells the fields apart. No header or parameter
// bytes are stored, which is why the frame count and the rates are written here.
template <typename R>
void C3DFile::SerializeReferenceWalk(R& r) {
  const bool loading = !r.Storing();
  std::string path = m_FileName;
  r.String(kReferenceTag, path);
  if (loading) {
    TrimRightWhitespace(path);
    m_FileName = path;
  }
  r.String(kReferenceTag, m_LibrarySource);
  r.Int(kReferenceTag, m_ModelAssignedMark);
  r.String(kReferenceTag, m_ModelName);
  r.String(kReferenceTag, m_CalibrationFileName);
  r.Long(kReferenceTag, m_FrameCount);
  r.Float(kReferenceTag, m_PointRate);
  r.Float(kReferenceTag, m_AnalogRate);
  // A point rate of 0 would divide by zero, so the samples per frame then stay as they were. 1000
  // over 100 gives 10, and 1000 over 120 gives 8, as the cast drops the fraction; the clamp keeps
  // the result within 16 bits.
  if (loading && m_PointRate > 0.0f && m_AnalogRate >= 0.0f) {
    const float spf = m_AnalogRate / m_PointRate;
    m_AnalogSamplesPerFrame = static_cast<uint16_t>(std::clamp(spf, 0.0f, 65535.0f));
  }
  int32_t count = static_cast<int32_t>(m_Tags.size());
  r.Int(kReferenceTag, count);
  count = BoundedCount(r, count, 1, "tags of " + m_FileName);
  if (loading) {
    for (int32_t i = 0; i < count; ++i) {
      std::string tag;
      r.String(kReferenceTag, tag);
      AddTag(tag);
    }
  } else {
    for (auto& tag : m_Tags) r.String(kReferenceTag, tag);
  }
}

void C3DFile::Serialize(CArchive& ar) {
  SerializeVersion(m_FileVersion, ar);
  // Flushed first so that the position is the one just after the version.
  ar.Flush();
  m_WorkspacePosition = ar.GetFile() ? static_cast<int32_t>(ar.GetFile()->GetPosition()) : 0;
  ArchiveRecords r(ar, m_FileVersion);
  if (ar.IsStoring()) {
    // A local, so that saving a library file does not change m_ReferenceFlag.
    bool reference = m_FromWorkspaceLibrary || m_ReferenceFlag;
    r.Bool(kReferenceTag, reference);
    reference ? SerializeReferenceWalk(r) : SerializeFullWalk(r);
    return;
  }
  // Cleared before the version test: an older file has no flag record and takes the full walk.
  m_ReferenceFlag = false;
  if (m_FileVersion >= kReferenceTag) r.Bool(kReferenceTag, m_ReferenceFlag);
  m_ReferenceFlag ? SerializeReferenceWalk(r) : SerializeFullWalk(r);
}

// The raw-stream counterpart of Serialize, with the same order of version, flag and walk. It
// returns true in both directions; a refused count is reported through the stream's Fail instead.
bool C3DFile::SerializeRaw(CRawStream& stream) {
  SerializeVersionRaw(m_FileVersion, stream);
  if (stream.IsStoring()) stream.Flush();
  m_WorkspacePosition = stream.GetPosition();
  RawRecords r(stream, m_FileVersion);
  if (stream.IsStoring()) {
    bool reference = m_FromWorkspaceLibrary || m_ReferenceFlag;
    r.Bool(kReferenceTag, reference);
    reference ? SerializeReferenceWalk(r) : SerializeFullWalk(r);
    return true;
  }
  m_ReferenceFlag = false;
  if (m_FileVersion >= kReferenceTag)
    r.Bool(kReferenceTag, m_ReferenceFlag);
  else
    ShowMessageBox("Read Error.", nullptr, 0, kw::platform::MB_OK);
  m_ReferenceFlag ? SerializeReferenceWalk(r) : SerializeFullWalk(r);
  return true;
}

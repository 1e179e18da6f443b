/*
 * Reads a C3D file, from a path or from bytes in memory, into the rows of a data table, builds
 * empty C3D objects for new files and changes the point rate of a loaded one. The reading
 * constructors set the defaults, attach the input and take the sections in a fixed order: header,
 * parameters, frame limit, sample data, then the remaining groups and the target table. The header
 * settles the byte order and the block positions that the later steps use. A header, parameter or
 * frame-limit failure ends the reading and leaves a status in the object. Reads past the input's
 * end deliver zeros.
 */
#include "data/c3d/c3d_file.h"
#include "data/c3d/c3d_frame_count.h"
#include "data/c3d/frame_rows.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>

#include "core/message_boxes.h"
#include "core/processing_log.h"
#include "core/settings.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/sample_memory.h"
#include "data/signal_types.h"
#include "force/platform_rule.h"
#include "platform/files_read.h"

KW_IMPLEMENT_DYNCREATE(C3DFile, ZIdCapDataFile)

CProcessingLog* C3DFile::s_pReadLog = nullptr;

// Runs first in every constructor, directly or through BeginReading, so that what a constructor
// sets afterwards is not overwritten by these defaults.
void C3DFile::InitialiseMembers() {
  m_PointUnitFactor = 0.001f;
  m_AngleUnitFactor = 57.29578f;
  m_ForceUnitFactor = 1.0f;
  m_PowerUnitFactor = 0.001f;
  m_MomentUnitFactor = 0.001f;
  m_FileFormatCode = 0;
}

C3DFile::C3DFile() {
  InitialiseMembers();
}

C3DFile::C3DFile(CDataTable* table) {
  InitialiseMembers();
  m_pDataTable = table;
}

// ReadOpenedInput has already closed the input of a finished reading. CloseInput leaves the
// descriptor at -1, so a second call closes nothing.
C3DFile::~C3DFile() {
  CloseInput();
}

namespace {
// What the reading's lines name the file by: the path it is read from, so that a trial registered
// under a workspace name of its own (a model's calibration trial) is told by its file; a file read
// from bytes, by its name.
std::string ReadingName(const C3DFile& file) {
  return file.InputPath().empty() ? file.GetFileName() : file.InputPath();
}
}  // namespace

// Only the first error is kept in the object, since later ones are often its consequences; the
// log, when one is set, gets every one. m_ReadReason holds the same error without the prefix and
// the file's name.
void C3DFile::ReportReadError(const std::string& what) {
  const std::string text = "Error! C3D file " + ReadingName(*this) + ": " + what;
  if (m_ReadError.empty()) {
    m_ReadError = text;
    m_ReadReason = what;
  }
  if (s_pReadLog) s_pReadLog->AddString(text, LOG_ERROR);
}

// The text is returned even when it was already reported, so a caller such as ReportPlatformFaults
// gets the full list on each call while the log gets each line once.
std::string C3DFile::ReportReadWarning(const std::string& what) {
  std::string text = "Warning! C3D file " + ReadingName(*this) + ": " + what;
  // A section read again (after an edit) finds the same damage again: it is reported once.
  if (std::find(m_ReadWarnings.begin(), m_ReadWarnings.end(), text) != m_ReadWarnings.end()) return text;
  m_ReadWarnings.push_back(text);
  if (s_pReadLog) s_pReadLog->AddString(text, LOG_WARNING);
  return text;
}

// Unlike errors and warnings, a note is kept in the object only and does not go to the log.
std::string C3DFile::ReportReadNote(const std::string& what) {
  std::string text = "Info! C3D file " + ReadingName(*this) + ": " + what;
  if (std::find(m_ReadNotes.begin(), m_ReadNotes.end(), text) == m_ReadNotes.end()) m_ReadNotes.push_back(text);
  return text;
}

std::vector<std::string> C3DFile::ReportPlatformFaults() {
  std::vector<std::string> texts;
  for (const std::string& line : kw::force::PlatformFaultLines(m_ForceItems, m_AnalogUsed))
    texts.push_back(ReportReadWarning(line));
  return texts;
}

// The byte view is emptied first because ReadInput takes memory as its source whenever that view
// is not empty. On failure the descriptor is negative again.
bool C3DFile::OpenInput(const std::string& path) {
  m_InputBytes = {};
  m_InputCut = false;
  m_InputFd = kw::platform::OpenInputDescriptor(path);
  if (m_InputFd < 0) return false;
  // Only a regular file has a size that bounds the reading (a pipe or a device could give
  // bytes without end).
  struct stat info {};
  if (::fstat(m_InputFd, &info) != 0 || !S_ISREG(info.st_mode)) {
    CloseInput();
    return false;
  }
  // The size is taken once, here. Later bounds checks use this value, and a file that shrinks
  // afterwards shows up as a short read in ReadInput.
  m_InputSize = static_cast<uint64_t>(info.st_size);
  return true;
}

void C3DFile::CloseInput() {
  if (m_InputFd >= 0) ::close(m_InputFd);
  m_InputFd = -1;
  m_InputBytes = {};
}

// Fills all count bytes of out whatever happens. The result is false only when offset is at or
// past the end; a range that is cut by the end still returns true. With 1000 bytes of input,
// offset 900 and count 512, the first 100 bytes are read, the other 412 are set to 0 and the
// result is true. Callers that need the whole range must compare it with m_InputSize themselves.
bool C3DFile::ReadInput(uint64_t offset, uint8_t* out, std::size_t count) {
  if (offset >= m_InputSize) {
    if (count != 0) std::memset(out, 0, count);
    return false;
  }
  // The minimum is taken in 64 bits before narrowing. The subtraction cannot wrap, as offset is
  // below the size here.
  const std::size_t available = static_cast<std::size_t>(std::min<uint64_t>(count, m_InputSize - offset));
  std::size_t got = 0;
  if (!m_InputBytes.empty()) {
    if (available != 0) std::memcpy(out, m_InputBytes.data() + offset, available);
    got = available;
  } else {
    // pread may deliver less than asked for, so the loop goes on from what it has. An interrupted
    // call is repeated; end of file or another error ends the loop.
    while (got < available) {
      const ssize_t n = ::pread(m_InputFd, out + got, available - got, static_cast<off_t>(offset + got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    // Fewer bytes than the file held when it was opened: it was shortened meanwhile, or the input
    // failed (ReadOpenedInput refuses the read).
    if (got < available) m_InputCut = true;
  }
  // Bytes past the end of the input (or that could not be read) are 0.
  if (got < count) std::memset(out + got, 0, count - got);
  return true;
}

// Avoids a copy when the input is in memory and holds the whole range. Otherwise scratch is filled
// and returned, so it must have room for count bytes. The caller must use the returned pointer, as
// scratch may be untouched.
const uint8_t* C3DFile::InputRange(uint64_t offset, std::size_t count, uint8_t* scratch) {
  // Testing offset first keeps the unsigned subtraction after it from wrapping.
  if (!m_InputBytes.empty() && offset <= m_InputSize && count <= m_InputSize - offset)
    return m_InputBytes.data() + offset;
  ReadInput(offset, scratch, count);
  return scratch;
}

// An empty name makes the path the file name under which the rows are registered. If the input
// cannot be opened, only m_OpenStatus tells: no error text is recorded and no section is read.
C3DFile::C3DFile(const std::string& path, CDataTable* table, const std::string& name, int analogRepairMode) {
  BeginReading(table, name.empty() ? path : name, analogRepairMode);
  if (!OpenInput(path)) {
    m_OpenStatus = -1;
    return;
  }
  m_InputPath = path;
  ReadOpenedInput();
}

// The bytes are viewed, not copied. They must stay alive until the constructor returns; by then
// ReadOpenedInput has dropped the view.
C3DFile::C3DFile(std::span<const uint8_t> bytes, CDataTable* table, const std::string& name,
                 int analogRepairMode) {
  BeginReading(table, name, analogRepairMode);
  m_InputBytes = bytes;
  m_InputSize = bytes.size();
  // An empty buffer is an empty file.
  ReadOpenedInput();
}

void C3DFile::BeginReading(CDataTable* table, const std::string& name, int analogRepairMode) {
  InitialiseMembers();
  // Only BYCOLUMN selects storage by columns; any other text in the setting counts as BYROW.
  const std::string storage = GetProfileStdStringDefault("ForcePlatform", "CalMatrixStore", "BYROW");
  SetCalMatrixStorage(CompareNoCase(storage, "BYCOLUMN") == 0 ? "BYCOLUMN" : "BYROW");
  m_pDataTable = table;
  m_AnalogRepairMode = analogRepairMode;
  m_FileName = name;
}

// A shortened input is judged after all sections, because any read on the way can set m_InputCut.
// What was read by then stays in the object beside the error. The closing call covers the early
// returns of ReadSections.
void C3DFile::ReadOpenedInput() {
  m_RotationsUsed = 0;
  m_EmgUsed = 0;
  m_PressureUsed = 0;
  m_EmgRatio = 1;
  m_AnalogLabelRecordSizes = {0, 4, 0, 4, 0, 4};
  m_RotationLabelRecordSizes = {0, 4, 4};
  ReadSections();
  if (m_InputCut)
    ReportReadError("the file could not be read whole: it was shortened, or its input failed, while it was read");
  CloseInput();
}

// The order matters: the parameters are located and decoded with what the header gave, and the
// rows are sized from the counts the parameters gave. Each early return leaves the table without
// frame and sample rows.
void C3DFile::ReadSections() {
  if (ReadHeader() != 0) return;
  // The data are where the header says they were written; writes during the interpretation may
  // move the data start of the next save.
  const int fileDataStart = m_HeaderCopy.dataStart;
  m_InputDataStart = fileDataStart;
  if (m_HeaderCopy.firstParameterBlock == 0) {
    m_ParameterStatus = -1;
    ReportReadError("the header names no parameter section");
    return;
  }
  int dataStart = 0;
  if (ReadParameterSection(dataStart) != 0) return;
  if (m_AnalogRateWarning) ShowInfoMessage(21041);
  // The data start obtained from the parameters is replaced by the one the header held before they
  // were interpreted, as that is where the samples lie in this input.
  dataStart = fileDataStart;
  if (!LimitFramesToFile(dataStart)) {
    m_ParameterStatus = -1;
    return;
  }

  // Where header and parameters disagree, the parameters win for the channel count and the scale,
  // and the header wins for the data start.
  if (m_HeaderCopy.analogChannels != m_AnalogUsed) m_HeaderCopy.analogChannels = m_AnalogUsed;
  if (m_HeaderCopy.scale != m_PointScale) m_HeaderCopy.scale = m_PointScale;
  if (m_PointDataStart != m_HeaderCopy.dataStart)
    m_PointDataStart = static_cast<uint16_t>(m_HeaderCopy.dataStart);

  {
    // The rows the data fill, the frame rows with them, in large pages made ready for them all.
    const kw::data::SampleArrayPlacement placement(SampleBytesOfData(dataStart));
    AddFrameSignals();
    // A data start of 0 names no block, so the frame rows stay but no samples are read.
    if (dataStart > 0) ReadPointAndAnalogData(dataStart);
  }
  ReadRotationData();
  ReadEmgData();
  ReadPressureData();
  CloseInput();

  // A used count without items, or items with a used count of 0, would leave the two at odds, so
  // both are emptied together.
  if (m_ForceItems.used == 0 || m_ForceItems.items.empty()) {
    // A file without the group keeps its records.
    if (FindGroupId("FORCE_PLATFORM") != 0)
      WriteIntScalar("USED", "FORCE_PLATFORM", 0, "Force Platform's Used");
    m_ForceItems.used = 0;
    m_ForceItems.items.clear();
  }
  ReadTargetTable();
  WriteOriginalFirstFrame();
}

// Keeps the first frame number the file came with, which renumbering to 1 would otherwise lose.
// Files that already start at frame 1 get no parameter.
void C3DFile::WriteOriginalFirstFrame() {
  if (m_OriginalFirstFrame <= 1) return;
  int highest = 0;
  // The highest group id has to be taken before the write below, because that write creates the
  // group and would then count itself.
  if (FindGroupId("KESTROVA") == 0) {
    m_KestrovaGroupAdded = true;
    C3DParameterSection section;
    section.Parse(ParameterBytes());
    for (const C3DGroupRecord& group : section.m_Groups) highest = std::max(highest, group.id);
  }
  // One word; past 65535 two, in the TRIAL fields' base 65535.
  if (m_OriginalFirstFrame <= 65535) {
    // The word is stored as a signed 16-bit value with the same bits: frame 40000 is held as
    // -25536, and a reader has to mask it with 0xFFFF to get 40000 back.
    WriteIntScalar("ORIGINAL_FIRST_FRAME", "KESTROVA", static_cast<int16_t>(m_OriginalFirstFrame & 0xFFFF),
                   "The original FIRST_FRAME from the header");
  } else {
    const std::array<int16_t, 2> words = c3d::TrialFieldWords(m_OriginalFirstFrame);
    WriteIntListParameter("ORIGINAL_FIRST_FRAME", "KESTROVA", 2, words.data(),
                          "The original FIRST_FRAME from the header");
  }
  // Added above the file's own groups, its id leaves no gap below the groups added after it once
  // a save takes it out again.
  m_KestrovaGroupOnTop = m_KestrovaGroupAdded && FindGroupId("KESTROVA") > highest;
}

// Checks size and key before anything is decoded, then finds the byte order, which lies in the
// parameter section and not in the header. For a file that is too short m_Header is left empty,
// which InterpretHeader takes as nothing to do.
int C3DFile::ReadHeader() {
  m_Header.assign(c3d::kBlockSize, 0);
  if (m_InputSize < c3d::kBlockSize) {
    m_Header.clear();
    m_HeaderStatus = -3;
    ReportReadError(m_InputSize == 0 ? "the file is empty" : "the file is shorter than a C3D header");
    return m_HeaderStatus;
  }
  ReadInput(0, m_Header.data(), c3d::kBlockSize);
  if (m_Header[c3d::header::kKeyByte] != c3d::kKey) {
    m_HeaderStatus = -3;
    ReportReadError("the header does not carry the C3D key");
    return m_HeaderStatus;
  }
  const int first = m_Header[c3d::header::kFirstParameterBlock];
  uint8_t processor = 0;
  if (first > 0) {
    // Block numbers count from 1 and the processor type is the fourth byte of the section. With
    // 512-byte blocks and a first block of 2 the byte is at (2 - 1) * 512 + 3 = 515.
    const uint64_t at = static_cast<uint64_t>(first - 1) * c3d::kBlockSize + 3;
    // A byte beyond the end counts as 0, which gives a type outside 1 to 3, so InterpretHeader
    // asks the user.
    if (!ReadInput(at, &processor, 1)) processor = 0;
  }
  SetProcessors(processor - c3d::kProcessorByteBase, processor - c3d::kProcessorByteBase);
  // Without a parameter section there is no type to ask about. Intel is assumed so that the header
  // can still be decoded, and ReadSections then reports the missing section.
  if (first == 0) SetProcessors(c3d::kIntel, c3d::kIntel);
  InterpretHeader(true);
  return m_HeaderStatus;
}

// The processors must be set before this runs, since ReadWord and ReadFloat decode by them. It
// fills the header copy from the raw block and leaves the block itself unchanged.
void C3DFile::InterpretHeader(bool makeEventSignals) {
  if (m_Header.size() < c3d::kBlockSize) return;
  m_OutputProcessor = m_InputProcessor;
  // An unknown type is the user's decision: yes reads the file as Intel, any other answer sets
  // status -2 and ends the reading.
  if (m_InputProcessor < 1 || m_InputProcessor > 3) {
    if (AskYesNoMessage(nullptr, 21042) != kw::platform::IDYES) {
      m_HeaderStatus = -2;
      return;
    }
    SetProcessors(c3d::kIntel, c3d::kIntel);
  }
  namespace h = c3d::header;
  const uint8_t* b = m_Header.data();
  C3DHeaderCopy& c = m_HeaderCopy;
  c.firstParameterBlock = b[h::kFirstParameterBlock];
  c.points = ReadWord(b + h::kPoints);
  c.analogPerFrame = ReadWord(b + h::kAnalogPerFrame);
  c.firstFrame = ReadWord(b + h::kFirstFrame);
  c.lastFrame = ReadWord(b + h::kLastFrame);
  c.maxGap = ReadWord(b + h::kMaxGap);
  c.scale = ReadFloat(b + h::kScale);
  // A negative scale means that the points are stored as floats, so an infinite or NaN scale falls
  // back to that form.
  if (!std::isfinite(c.scale)) c.scale = -1.0f;
  c.dataStart = ReadWord(b + h::kDataStart);
  c.samplesPerFrame = ReadWord(b + h::kSamplesPerFrame);
  c.rate = ReadFloat(b + h::kRate);
  if (!std::isfinite(c.rate) || c.rate < 0.0f) c.rate = 0.0f;
  m_OriginalFirstFrame = c.firstFrame;
  m_TimeOffset = 0.0f;
  // Frames are renumbered to start at 1, and the skipped time is kept. First frame 101, last frame
  // 300 and rate 100 become frames 1 to 200 with an offset of 100 / 100 = 1 second. A last frame
  // before the first gives 0, and a rate of 0 leaves the offset at 0.
  if (c.firstFrame > 1) {
    m_FramesRenumbered = true;
    c.lastFrame = std::max(c.lastFrame - c.firstFrame + 1, 0);
    if (c.rate > 0.0f) m_TimeOffset = static_cast<float>(c.firstFrame - 1) / c.rate;
    c.firstFrame = 1;
  }
  if (m_OriginalFirstFrame < 1) m_OriginalFirstFrame = 1;
  // The event count is believed only when the mark is present, and it is clamped because the loop
  // below indexes the header block and the event arrays with it.
  c.eventCount = 0;
  if (ReadWord(b + h::kEventsValid) == c3d::kEventsValidMark)
    c.eventCount = std::clamp<int>(ReadWord(b + h::kEventCount), 0, c3d::kMaxHeaderEvents);
  for (int i = 0; i < c.eventCount; ++i) {
    float t = ReadFloat(b + h::kEventTimes + 4 * i);
    // The header's times are on the file's own frame numbers, as EVENT:TIMES are.
    if (m_FramesRenumbered) t -= m_TimeOffset;
    m_HeaderEventTimes[i] = t;
    m_HeaderEventFlags[i] = b[h::kEventFlags + i];
    for (int k = 0; k < 4; ++k) {
      // isalnum is defined only for unsigned char values and EOF, hence the cast. Bytes that are
      // neither letters, digits nor blanks become blanks, so a label always has four printable
      // places.
      const auto ch = static_cast<unsigned char>(b[h::kEventLabels + 4 * i + k]);
      m_HeaderEventLabels[4 * i + k] = (std::isalnum(ch) || ch == ' ') ? static_cast<char>(ch) : ' ';
    }
  }
  if (makeEventSignals) MakeHeaderEventSignals();
  // The header counts analog values per frame over all channels: 160 values at 20 samples per
  // frame are 8 channels. ReadSections later replaces this by the count from the parameters.
  c.analogChannels = c.samplesPerFrame != 0 ? c.analogPerFrame / c.samplesPerFrame : 0;
}

float C3DFile::GetHeaderEventTime(int i) const {
  return i >= 0 && i < m_HeaderCopy.eventCount ? m_HeaderEventTimes[i] : c3d::kMissing;
}

// The four characters come back with their blanks; an index outside the valid events gives an
// empty string.
std::string C3DFile::GetHeaderEventLabel(int i) const {
  if (i < 0 || i >= m_HeaderCopy.eventCount) return {};
  return std::string(&m_HeaderEventLabels[4 * i], 4);
}

// Searches only among the rows registered under this file's name. Without a table the result is
// null, just as for a row that does not exist.
CRow* C3DFile::FindOwnSignal(int type, const std::string& name, bool processed) {
  if (!m_pDataTable) return nullptr;
  return m_pDataTable->FindSignal(m_FileName, name, type, processed, "");
}

void C3DFile::MakeHeaderEventSignals() {
  if (!m_pDataTable) return;
  for (int i = 0; i < m_HeaderCopy.eventCount; ++i) {
    std::string label = GetHeaderEventLabel(i);
    std::string trimmed = label;
    TrimLeftWhitespace(TrimRightWhitespace(trimmed));
    // An all-blank label gives no row, as there would be no name to find it by.
    if (trimmed.empty()) continue;
    const float t = m_HeaderEventTimes[i];
    CRow* row = FindOwnSignal(SignalTypes::EVENT_LABEL, trimmed, false);
    if (!row) {
      auto created = std::make_unique<CRow>(m_FileName, label, "", SignalTypes::EVENT_LABEL, 0);
      created->componentsStored = created->componentsUsed = 1;
      created->rate = created->pointRate = GetPointRate();
      created->samples.push_back(t);
      // The table takes over the row only when AddSignal accepts it. On refusal the unique_ptr
      // still owns the row and deletes it.
      if (m_pDataTable->AddSignal(created.get())) created.release();
      continue;
    }
    // The times in a row stay ascending and distinct: adding 0.4 to a row holding 1.2 gives 0.4,
    // 1.2, and adding 1.2 again changes nothing.
    auto& s = row->samples;
    if (std::find(s.begin(), s.end(), t) != s.end()) continue;
    s.insert(std::upper_bound(s.begin(), s.end(), t), t);
  }
}

// Replaces the section in memory by the given number of blocks from the input.
// ReadParameterSection hands it to the repair, which can thus ask for another length than the
// section declared. On false the present section is left as it was.
bool C3DFile::RereadParameterBlocks(int blocks) {
  if (blocks < 1 || blocks > kMaxBlocks || m_HeaderCopy.firstParameterBlock < 1) return false;
  const uint64_t start = static_cast<uint64_t>(m_HeaderCopy.firstParameterBlock - 1) * c3d::kBlockSize;
  const uint64_t bytes = static_cast<uint64_t>(blocks) * c3d::kBlockSize;
  // Never take more than the file holds.
  if (start + bytes > m_InputSize) return false;
  std::vector<uint8_t> section(bytes);
  ReadInput(start, section.data(), section.size());
  SetParameterSection(std::move(section));
  return true;
}

// Loads the section, repairs its chain of records, then interprets it. The result is 0 on success,
// otherwise the negative status that is also kept in m_ParameterStatus.
int C3DFile::ReadParameterSection(int& dataStart) {
  const uint64_t start = static_cast<uint64_t>(m_HeaderCopy.firstParameterBlock - 1) * c3d::kBlockSize;
  if (start + 4 > m_InputSize) {
    m_ParameterStatus = -1;
    ReportReadError("the parameter section lies beyond the end of the file");
    return m_ParameterStatus;
  }
  uint8_t count = 0;
  ReadInput(start + 2, &count, 1);
  // Blocks past the end of the file were never written: the section takes the ones it holds.
  const auto held = static_cast<int>(
      std::min<uint64_t>((m_InputSize - start + c3d::kBlockSize - 1) / c3d::kBlockSize, 255));
  int blocks = count == 0 ? 1 : count;
  // A partly filled last block counts as held, its tail read as zeros. In a file of 5000 bytes
  // with the section at 512, the 4488 bytes left make 9 blocks, so a declared count of 10 is cut
  // to 9. A declared count of 0 is read as 1.
  if (blocks > held) {
    ReportReadWarning(FormatStdString(
        "the parameter section declares %d blocks but the file holds %d; the %d it holds are read", blocks,
        held, held));
    blocks = held;
  }
  std::vector<uint8_t> section(static_cast<std::size_t>(blocks) * c3d::kBlockSize);
  ReadInput(start, section.data(), section.size());
  SetParameterSection(std::move(section));
  const auto reread = [this](int n) { return RereadParameterBlocks(n); };
  // Each break of the records' chain is said, once.
  const auto repair = [&]() {
    for (const std::string& note :
         RepairParameterSection(m_HeaderCopy.dataStart, m_HeaderCopy.firstParameterBlock, reread))
      ReportReadWarning("the parameter section is damaged: " + note);
  };
  repair();
  int needed = 0;
  // The repair always runs once. It runs a second time only if the records still have no end, and
  // a section that has none after that is refused.
  if (!FindEndOfRecords(needed)) repair();
  if (!FindEndOfRecords(needed)) {
    // Still no end: the records are cut where the walk fails so that new records can follow.
    ReportReadError("the parameter section is damaged beyond repair");
    m_ParameterStatus = -1;
    return m_ParameterStatus;
  }
  // The repair may have changed the length, so the count byte in the section is brought in line
  // with the blocks really held.
  m_ParameterSection[2] = static_cast<uint8_t>(m_ParameterBlocks);
  m_ParameterBlockCount = static_cast<int16_t>(m_ParameterBlocks);

  if (!InterpretParameters(&dataStart)) {
    m_ParameterStatus = -1;
    return m_ParameterStatus;
  }
  // Points are numbered from 1, with index 0 kept for the origin, hence one entry more than the
  // points used. The sizes here depend on the interpretation above.
  m_PointDisplayModes.assign(static_cast<std::size_t>(m_PointsUsed) + 1, 0);
  m_ForcePlatformDrawn.assign(m_ForceItems.items.size(), true);
  MarkTypeGroupPoints();
  return 0;
}

void C3DFile::AddFrameSignals() {
  if (m_pDataTable) c3d::AddFrameRows(*this, *m_pDataTable);
}

namespace c3d {

// Builds the three time-base rows of a file: frame numbers from 1, frame times from 0 and analog
// sample times. A negative frame count gives empty rows.
void AddFrameRows(C3DFile& file, CDataTable& table) {
  const float rate = file.GetPointRate();
  const int frames = std::max(file.m_FrameCount, 0);
  // At least one sample per frame, so that a file without analog data still gets an analog time
  // base, equal to its frame times.
  const int spf = std::max<int>(file.m_AnalogSamplesPerFrame, 1);
  auto add = [&](const std::string& name, std::vector<float> samples, float rowRate) {
    auto row = std::make_unique<CRow>(file.GetFileName(), name, "", SignalTypes::FRAME_NUMBERS, 0);
    row->componentsStored = row->componentsUsed = 1;
    row->samples = std::move(samples);
    row->rate = rowRate;
    row->pointRate = rate;
    if (table.AddSignal(row.get())) row.release();
  };
  std::vector<float> numbers(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) numbers[i] = static_cast<float>(i + 1);
  add("FRAMES", std::move(numbers), rate);
  std::vector<float> times(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) times[i] = static_cast<float>(i) / rate;
  // A sample's time is its frame's time plus its offset in the frame, each divided once.
  std::vector<float> within(static_cast<std::size_t>(spf));
  for (int s = 0; s < spf; ++s) within[s] = static_cast<float>(s) / (static_cast<float>(spf) * rate);
  std::vector<float> a(static_cast<std::size_t>(frames) * spf);
  // At a rate of 100 with 10 samples per frame, sample 3 of frame index 2 is at 2 / 100 + 3 / (10
  // * 100) = 0.023 seconds.
  for (int f = 0; f < frames; ++f)
    for (int s = 0; s < spf; ++s) a[static_cast<std::size_t>(f) * spf + s] = times[f] + within[s];
  // The frame times are moved away only now because the loop above still reads them.
  add(table.TimeSignalName, std::move(times), rate);
  add(table.AnalogTimeSignalName, std::move(a), file.GetAnalogRate());
}


// Works out from the header alone how many bytes the sample rows will take; 0 means that no
// estimate can be made. In the file a point has 4 words, in its row 5 floats. The 2 + spf stands
// for the frame number, the frame time and the analog times of AddFrameRows. For 1000 frames, 20
// points, 80 analog values and 10 samples per frame this gives 1000 * (100 + 80 + 2 + 10) * 4 =
// 768000.
std::size_t EstimatedSampleBytes(std::span<const uint8_t> headerBlock, int processorByte, uint64_t fileSize) {
  if (headerBlock.size() < kBlockSize || headerBlock[header::kKeyByte] != kKey) return 0;
  const int kind = processorByte - kProcessorByteBase;
  if (kind < kIntel || kind > kMips) return 0;
  const auto word = [&](std::size_t offset) -> uint64_t { return ReadWordAs(kind, headerBlock.data() + offset); };
  const uint64_t points = word(header::kPoints);
  const uint64_t analog = word(header::kAnalogPerFrame);
  const uint64_t spf = std::max<uint64_t>(word(header::kSamplesPerFrame), 1);
  const uint64_t first = word(header::kFirstFrame), last = word(header::kLastFrame);
  const uint64_t dataStart = word(header::kDataStart);
  // Refused before the unsigned subtractions below, which would otherwise wrap to huge counts.
  if (last < first || dataStart == 0) return 0;
  const float scale = ReadFloatAs(kind, headerBlock.data() + header::kScale);
  const uint64_t wordBytes = scale < 0.0f ? 4 : 2;
  const uint64_t perFrame = (4 * points + analog) * wordBytes;
  const uint64_t dataOffset = (dataStart - 1) * kBlockSize;
  if (perFrame == 0 || dataOffset >= fileSize) return 0;
  // The division counts whole frames only, so a header that claims more frames than the file holds
  // does not inflate the estimate.
  const uint64_t frames = std::min(last - first + 1, (fileSize - dataOffset) / perFrame);
  // Every count is at most 65535 and the frames at most the file's size over a frame's bytes.
  return static_cast<std::size_t>(frames * (5 * points + analog + 2 + spf) * sizeof(float));
}

// Reads just the header block and the first four bytes of the parameter section, through a
// descriptor of its own. A file that cannot be opened or read gives 0, the same as one without an
// estimate.
std::size_t EstimatedSampleBytesOfFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  std::array<uint8_t, kBlockSize> block{};
  uint8_t parameters[4] = {};
  struct stat info {};
  std::size_t bytes = 0;
  // The order of the conditions counts: block[0] is valid only after the first pread, and it must
  // be above 0 because block numbers start at 1 and 0 would give a negative offset.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
      ::pread(fd, block.data(), block.size(), 0) == static_cast<ssize_t>(block.size()) && block[0] > 0 &&
      ::pread(fd, parameters, sizeof parameters, static_cast<off_t>(block[0] - 1) * static_cast<off_t>(kBlockSize)) ==
          static_cast<ssize_t>(sizeof parameters))
    bytes = EstimatedSampleBytes(block, parameters[3], static_cast<uint64_t>(info.st_size));
  ::close(fd);
  return bytes;
}

}  // namespace c3d

std::unique_ptr<C3DFile> C3DFile::CreateEmpty(const std::string& path, CDataTable* table,
                                              int parameterBlocks) {
  // The cache below is keyed by the clamped count, so out-of-range requests share the entry of the
  // nearest limit. Each thread has its own cache, which is why no lock is needed.
  const int blocks = std::clamp(parameterBlocks, 1, kMaxBlocks);
  // Every new file of a block count has the same parameter section: it is written once (on a file
  // of its own) and copied, the steps then setting only the fields and the header. A count whose
  // parameters outgrow it is written for each file, as the growth moves the data start.
  thread_local std::map<int, std::optional<C3DParameterStore>> sections;
  auto made = sections.find(blocks);
  if (made == sections.end()) {
    std::unique_ptr<C3DFile> written = CreateEmpty(path, nullptr, blocks, true);
    std::optional<C3DParameterStore> section;
    // An unchanged block count shows that the parameters fitted. If they did not, the empty
    // optional is stored, so the trial is not repeated for the next file.
    if (written->GetParameterBlockCount() == blocks)
      section = static_cast<const C3DParameterStore&>(*written);
    made = sections.emplace(blocks, std::move(section)).first;
  }
  std::unique_ptr<C3DFile> file = CreateEmpty(path, table, blocks, !made->second.has_value());
  // Assigned after the steps have run, because it replaces the whole C3DParameterStore part of the
  // object. The parts outside that base keep what the steps set.
  if (made->second) static_cast<C3DParameterStore&>(*file) = *made->second;
  return file;
}

std::unique_ptr<C3DFile> C3DFile::CreateEmpty(const std::string& path, CDataTable* table, int blocks,
                                              bool writeParameters) {
  auto file = std::make_unique<C3DFile>(table);
  C3DFile& f = *file;
  f.m_FileName = path;
  f.m_HeaderCopy.maxGap = 10;
  f.m_HeaderCopy.firstFrame = 1;
  f.m_OriginalFirstFrame = 1;
  f.m_Header.assign(c3d::kBlockSize, 0);
  // The header is block 1, so the parameter section starts at block 2.
  f.m_Header[0] = 2;
  f.m_Header[1] = c3d::kKey;
  c3d::WriteWordAs(c3d::kIntel, &f.m_Header[c3d::header::kMaxGap], 10);
  // Without a section the parameter writes below write nothing.
  if (writeParameters) f.CreateParameterSection(blocks, c3d::kIntel);
  f.SetProcessors(c3d::kIntel, c3d::kIntel);
  f.m_HeaderCopy.firstParameterBlock = 2;
  // With the header in block 1 and the parameters in blocks 2 to blocks + 1, the data follow at
  // blocks + 2: for 10 parameter blocks that is block 12.
  f.SetDataStart(blocks + 2);
  f.SetPointScale(-1.0f);
  f.m_PointLabelLength = f.m_PointDescriptionLength = 4;
  f.m_AnalogLabelRecordSizes = {0, 4, 0, 4, 0, 4};
  f.SetPointUsed(0);
  f.SetAnalogUsed(0);
  f.SetFrameRange(0, 0);
  f.SetAnalogGenScale(1.0f);
  f.SetPointRate(1.0f);
  f.SetAnalogToPointRatio(1);
  f.WriteIntScalar("USED", "FORCE_STRUCTURE", 0, "Force Structures Used");
  f.WriteIntScalar("USED", "FORCE_PLATFORM", 0, "Force Platform's Used");
  f.m_ForceItems.used = 0;
  f.m_ForceItems.items.clear();
  // Index 0 is the origin and does not count as a used point; real points are appended from index
  // 1.
  f.m_PointLabels = {"ORIGIN"};
  f.m_PointDescriptions = {"ORIGIN"};
  return file;
}

namespace {

// The point rows at a new frame count: spline resampling (CRow::ResampleFrom); a row or a frame
// count too short for a spline keeps the first frame where there is one, the rest missing.
void ResampleTarget(const CRow& source, CRow& target, int frames) {
  target.componentsStored = source.componentsStored;
  target.componentsUsed = source.componentsUsed;
  const int oldFrames = source.GetFrameCount();
  if (frames >= 2 && oldFrames >= 2 && target.ResampleFrom(source, frames, 1, oldFrames)) return;
  const std::size_t comps = static_cast<std::size_t>(std::max(source.componentsStored, 1));
  target.samples.assign(static_cast<std::size_t>(std::max(frames, 0)) * comps, c3d::kMissing);
  // In rows of five components the fourth is set to -1 instead of the missing value in every
  // frame. The first frame may then be overwritten by the copy below.
  for (int f = 0; f < frames; ++f)
    if (comps == 5) target.samples[static_cast<std::size_t>(f) * 5 + 3] = -1.0f;
  if (frames >= 1 && oldFrames >= 1)
    std::copy(source.samples.begin(), source.samples.begin() + static_cast<std::ptrdiff_t>(comps),
              target.samples.begin());
}

}  // namespace

// Resamples the file's unprocessed targets to a new rate over the same duration, then brings frame
// range, rate and time rows into line. The frame count must be worked out first, since it uses the
// old rate and count that the setters replace.
void C3DFile::ChangePointRate(float newRate) {
  // Written as a negated comparison so that NaN is refused as well as 0 and negative rates.
  if (!(newRate > 0.0f) || !std::isfinite(newRate)) return;
  FreeSegmentPoseBuffers();
  const float oldRate = m_PointRate > 0.0f ? m_PointRate : 1.0f;
  // 200 frames at rate 100 become 100 frames at rate 50; fractions are cut off, so 101 frames
  // become 50. The clamp keeps the value within the range of an int before the cast.
  const int frames =
      static_cast<int>(std::clamp(static_cast<double>(m_FrameCount) * (newRate / oldRate), 0.0, 1.0e8));
  if (m_pDataTable) {
    for (std::size_t p = 1; p < m_PointLabels.size(); ++p) {
      CRow* old = FindOwnSignal(SignalTypes::TARGET, m_PointLabels[p], false);
      if (!old) continue;
      // The new row is finished while the old one still exists, as it takes its name and samples
      // from it. The old row is then removed before its successor of the same name is added.
      auto row = std::make_unique<CRow>(m_FileName, old->signalName, "", SignalTypes::TARGET, 0);
      ResampleTarget(*old, *row, frames);
      old->DeleteFromTable(*m_pDataTable);
      row->rate = row->pointRate = newRate;
      if (m_pDataTable->AddSignal(row.get())) row.release();
    }
  }
  SetPointRate(newRate);
  SetFrameRange(1, frames);
  SetAnalogToPointRatio(1);
  if (m_pDataTable) {
    // Processed targets are not resampled above, so they still have the old frame count. Renaming
    // their folder keeps them apart from results made at the new rate.
    m_pDataTable->RenameFolder("PROCESSED", "OLD_PROCESSED", m_FileName, SignalTypes::TARGET);
    // The time base of the new frames (the analog time base when the new rate is the analog rate).
    if (CRow* time = FindOwnSignal(SignalTypes::FRAME_NUMBERS, m_pDataTable->TimeSignalName, false)) {
      time->rate = time->pointRate = newRate;
      time->componentsStored = time->componentsUsed = 1;
      time->samples.resize(static_cast<std::size_t>(std::max(frames, 0)));
      for (int i = 0; i < frames; ++i) time->samples[i] = static_cast<float>(i) / newRate;
    }
    // The frame numbers again run from 1, as AddFrameRows first made them, now for the new count.
    if (CRow* fr = FindOwnSignal(SignalTypes::FRAME_NUMBERS, "FRAMES", false)) {
      fr->rate = fr->pointRate = newRate;
      fr->componentsStored = fr->componentsUsed = 1;
      fr->samples.resize(static_cast<std::size_t>(std::max(frames, 0)));
      for (int i = 0; i < frames; ++i) fr->samples[i] = static_cast<float>(i + 1);
    }
  }
}

// --- Accessors ---

namespace {
// The label, description and unit getters below rely on this: an index outside the list gives an
// empty string, so they need no check of their own.
std::string At(const std::vector<std::string>& list, int i) {
  return i >= 0 && i < static_cast<int>(list.size()) ? list[i] : std::string();
}
}  // namespace

std::string C3DFile::GetAnalogDescription(int i) const {
  return At(m_AnalogDescriptions, i);
}
std::string C3DFile::GetAnalogUnits(int i) const {
  return At(m_AnalogUnits, i);
}
std::string C3DFile::GetRotationLabel(int i) const {
  return At(m_RotationLabels, i);
}
std::string C3DFile::GetEmgLabel(int i) const {
  return At(m_EmgLabels, i);
}
std::string C3DFile::GetEmgDescription(int i) const {
  return At(m_EmgDescriptions, i);
}
std::string C3DFile::GetEmgUnits(int i) const {
  return At(m_EmgUnits, i);
}
std::string C3DFile::GetPressureLabel(int i) const {
  return At(m_PressureLabels, i);
}

// The ratio to the point rate takes precedence, so the EMG rate follows a changed point rate:
// ratio 10 at rate 100 gives 1000. The stored rate serves only when the ratio or the point rate is
// 0.
float C3DFile::GetEmgRate() const {
  if (m_PointRate != 0.0f && m_EmgRatio != 0) return static_cast<float>(m_EmgRatio) * m_PointRate;
  return m_EmgRate;
}

std::vector<std::string> C3DFile::GetManufacturerVersionTexts() const {
  std::vector<std::string> out;
  // The mask shows a value held as a negative 16-bit word as unsigned: -25536 is written as 40000.
  for (int v : m_ManufacturerVersion) out.push_back(FormatStdString("%d", v & 0xFFFF));
  return out;
}

// The outputs are cleared before the null check, so a caller does not see values of an earlier
// call. The call names the base class because this function hides the one of the same name there.
bool C3DFile::GetParameterValues(C3DFile* file, const std::string& group, const std::string& parameter,
                                 std::vector<float>& floats, std::vector<std::string>& texts, int& rowWidth) {
  floats.clear();
  texts.clear();
  rowWidth = 0;
  if (!file) return false;
  return file->C3DParameterStore::GetParameterValues(group, parameter, floats, texts, rowWidth);
}

// Force-platform parameter code lives in c3d_force_parameters.cpp; until it is there the
// force-platform groups are left as they are.
#if !__has_include("data/c3d/c3d_force_parameters.h")
void C3DFile::ReadForcePlatformParameters() {}
void C3DFile::ReadForceStructureParameters() {}
void C3DFile::WriteForceStructureParameters() {}
void C3DFile::SetCalMatrixStorage(const std::string& storage) {
  m_CalMatrixStorage = storage;
}
#endif

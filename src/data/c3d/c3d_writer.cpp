// Writing a C3D file: header, parameter section and data section from the file's signals.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>

#include "core/message_boxes.h"
#include "core/number_text.h"
#include "core/paths.h"
#include "core/safe_write.h"
#include "core/scoped_value.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/c3d/c3d_force_parameters.h"
#include "data/c3d/c3d_frame_count.h"
#include "data/c3d/c3d_samples.h"
#include "data/data_table.h"
#include "data/row.h"
#include "platform/files_read.h"
#include "data/signal_types.h"

namespace h = c3d::header;

namespace {

// The frame a frame text names in a trial whose last frame is last (core/number_text.h's rule);
// missing when it names none.
int FrameOfText(const std::string& text, int last, int missing) {
  const kw::core::FrameText frame = kw::core::ReadFrameText(text);
  if (frame.kind == kw::core::FrameText::Kind::kNone) return missing;
  return static_cast<int>(std::clamp<int64_t>(frame.FrameIn(last), -2147483647L, 2147483647L));
}

float Sample(const CRow* row, std::size_t index) {
  return row && index < row->samples.size() ? row->samples[index] : c3d::kMissing;
}

}  // namespace

void C3DFile::BackupHeaderAndParameters() {
  m_HeaderBackup = m_Header;
  m_ParameterBackup = m_ParameterSection;
  m_ParameterBackupBlocks = m_ParameterBlocks;
  m_HasBackup = true;
}

void C3DFile::RestoreHeaderAndParameters() {
  if (!m_HasBackup) return;
  m_Header = std::move(m_HeaderBackup);
  m_ParameterSection = std::move(m_ParameterBackup);
  m_ParameterBlocks = m_ParameterBackupBlocks;
  m_HeaderBackup.clear();
  m_ParameterBackup.clear();
  m_HasBackup = false;
}

namespace {

// A C3D file is whole 512-byte blocks: the last one is filled with zeros.
bool PadToWholeBlocks(std::ostream& out) {
  out.seekp(0, std::ios::end);
  const std::streamoff end = out.tellp();
  if (end < 0) return false;
  const std::streamoff rest = end % static_cast<std::streamoff>(c3d::kBlockSize);
  if (rest != 0) {
    const std::vector<char> zeros(static_cast<std::size_t>(c3d::kBlockSize - rest), 0);
    out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
  }
  return static_cast<bool>(out);
}

}  // namespace

bool C3DFile::IsSecondTrialOfInput() const {
  if (m_InputPath.empty()) return false;
  const std::string input = kw::platform::FileNameOf(NativePath(m_InputPath));
  const std::string name = NativePath(GetFileName());
  if (kw::platform::FileNameOf(name) == input) return false;
  // The name less one clash suffix after another ("walk.c3d Copy Copy").
  for (size_t blank = name.rfind(' '); blank != std::string::npos && blank > 0; blank = name.rfind(' ', blank - 1))
    if (kw::platform::FileNameOf(name.substr(0, blank)) == input) return true;
  return false;
}

bool C3DFile::WriteThroughTemporary(const std::string& path,
                                    const std::function<bool(std::ostream&)>& write) {
  m_WriteError.clear();
  if (m_SaveBytes) {
    std::ostringstream out(std::ios::binary);
    if (!write(out) || !out || !PadToWholeBlocks(out)) return false;
    *m_SaveBytes = std::move(out).str();
    return true;
  }
  // A save over the C3D file it was read from, by that name, is a write-back; a trial made from
  // another format's bytes has none (its file is never replaced by C3D data), nor has a second
  // trial of the file.
  std::optional<kw::core::ScopedWriteBack> readFrom;
  if (!IsSecondTrialOfInput()) readFrom.emplace(m_InputPath);
  const kw::core::SafeWriteResult result = kw::core::SafeWriteFile(path, [&](const std::string& temporary) {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out || !write(out) || !PadToWholeBlocks(out)) return false;
    out.close();
    return !out.fail();
  });
  if (!result) m_WriteError = result.Describe(path);
  return result.ok;
}

bool C3DFile::SaveC3DToBytes(std::string& bytes) {
  const kw::core::ScopedValue toBytes(m_SaveBytes, &bytes);
  const std::string savedPath = m_Save.savePath;
  return SaveC3D(savedPath);
}

bool C3DFile::SaveC3D(const std::string& path) {
  // The parameter section is edited in the file's own processor format and converted only as it
  // is written; an edit made in the output format would leave words the conversion misreads.
  const int output = m_OutputProcessor;
  const int frames = std::max(m_FrameCount, 0);
  // What the save changes of the file for its duration (frame range, events, header events, zero
  // baselines, landmark points, processor) is given back on every exit, a throw midway included.
  const int memoryHeaderEvents = m_HeaderCopy.eventCount;
  const auto memoryHeaderTimes = m_HeaderEventTimes;
  const auto memoryHeaderFlags = m_HeaderEventFlags;
  const auto memoryHeaderLabels = m_HeaderEventLabels;
  std::vector<float> eventTimes;  // as they are numbered in memory
  bool hadEventTimes = false, eventsRead = false, partial = false, landmarks = false;
  int first = 1;
  ZeroBaselineParameters zeroBaselines;
  const kw::core::AtScopeEnd giveBack([&] {
    m_OutputProcessor = m_InputProcessor;
    m_HeaderCopy.eventCount = memoryHeaderEvents;
    m_HeaderEventTimes = memoryHeaderTimes;
    m_HeaderEventFlags = memoryHeaderFlags;
    m_HeaderEventLabels = memoryHeaderLabels;
    m_Written = {};
    RestoreZeroBaselines(zeroBaselines);
    if (partial) WriteEventGroup();
    if (eventsRead && first <= 1) {
      if (hadEventTimes) WriteEventTimes(eventTimes);
      WriteOriginalFirstFrame();  // the workspace keeps the numbering by it
    }
    if (landmarks) RemoveLandmarkPoints();
    SetFrameRange(1, frames);
    m_Save.firstFrameText = "1";
    m_Save.lastFrameText = "EOF";
    m_OutputProcessor = output;
    m_LimitCut.clear();  // the groups rebuilt after the write
    m_TextCuts.clear();
  });
  m_OutputProcessor = m_InputProcessor;
  m_Save.savePath = path;
  // Without frames the range is 1 to 0: the header and POINT:FRAMES say no frame.
  first = std::clamp(FrameOfText(m_Save.firstFrameText, frames, 1), 1, std::max(frames, 1));
  int last = frames;
  if (CompareNoCase(TrimBothCopy(m_Save.lastFrameText), "EOF") != 0) {
    last = std::min(FrameOfText(m_Save.lastFrameText, frames, frames), frames);
    // A last frame below the first saves two frames from the first, never a frame past the data.
    if (last < first) last = std::min(first + 1, frames);
  }
  SetFrameRange(first, last);
  m_HeaderCopy.firstParameterBlock = 2;
  SetDataStart(m_ParameterBlocks + 2);
  landmarks = m_Save.landmarksAsPoints;
  if (landmarks) AddLandmarkPoints();
  EnsureAnalogRateParameter();
  EnsurePointParameters();
  hadEventTimes = ReadEventTimes(eventTimes, EventCount());
  eventsRead = true;
  {
    // Event times are seconds on the frame numbers the header is written with: a save from frame 1
    // gives the frames their original numbers, a later start keeps the numbers they have. Events
    // outside the frames saved are left out.
    const double rate = m_PointRate > 0.0f ? m_PointRate : 1.0;
    m_SavedEventTimes = SavedEventTimes();
    m_SavedEventTimes.rate = rate;
    m_SavedEventTimes.first = first;
    m_SavedEventTimes.last = last;
    if (first <= 1) m_SavedEventTimes.offset = static_cast<float>((std::max(m_OriginalFirstFrame, 1) - 1) / rate);
  }
  partial = first > 1 || last < frames;
  m_SavedEventTimes.ranged = partial;
  if (first <= 1)
    RestoreOriginalNumbering(partial);
  else
    m_OriginalFirstFrame = 1;
  if (partial) KeepEventsInRange();
  PlaceHeaderEvents();
  if (partial) zeroBaselines = KeepZeroBaselines(first, last);
  // A file read goes out with the blocks its section needs, never fewer than it was read with, so
  // that a save of an unedited file keeps its layout.
  const int kestrova = FindGroupId("KESTROVA");
  if (m_KestrovaGroupAdded && DeleteEmptyGroup("KESTROVA")) {
    m_KestrovaGroupAdded = false;
    // The groups added after it (an export's EVENT or SUBJECTS) move down into its id.
    if (m_KestrovaGroupOnTop) CloseGroupGap(kestrova);
  }
  if (m_ParameterBlockCount > 0) FitParameterBlocks(m_ParameterBlockCount);
  SetDataStart(m_ParameterBlocks + 2);
  // A save over the source makes the file written the source of the rows.
  std::error_code error;
  const bool overSource = m_SaveBytes == nullptr && !m_Source.path.empty() &&
                          std::filesystem::equivalent(path, m_Source.path, error);
  m_SavedEvents = m_EventLists;
  m_SaveWarnings.clear();
  if (m_SavedEvents.held < m_SavedEvents.total)
    m_SaveWarnings.push_back(FormatStdString(
        "Warning! %s: its parameter section holds %zu of the %zu events; the other %zu are not written.",
        path.c_str(), m_SavedEvents.held, m_SavedEvents.total, m_SavedEvents.total - m_SavedEvents.held));
  NoteLimitCut(path);
  // The 16-block limit names what it leaves out itself.
  const std::string roomless = m_Save.sixteenBlocks ? std::string() : RoomlessLabels(path);
  if (m_RoomProbe != nullptr) {
    *m_RoomProbe = m_RoomlessLists;
    return false;
  }
  const bool ok = roomless.empty() && WriteThroughTemporary(path, [&](std::ostream& out) {
    const kw::core::ScopedValue written(m_OutputProcessor, output);
    WriteHeader(out);
    WriteParameterSection(out);
    const int64_t position = WriteDataSection(out, std::max(first, 1), last);
    WriteRotationSection(out, position, std::max(first, 1), last);
    return position >= 0 && static_cast<bool>(out);
  });
  if (!roomless.empty()) m_WriteError = roomless;
  if (overSource) {
    if (ok && m_Written.perFrame > 0)
      RememberSource(path, output, m_Written.offset, m_Written.perFrame, m_Written.points, m_Written.channels,
                     m_Written.firstFrame);
    else if (ok)
      m_Source = DataSource();
  }
  return ok;
}

C3DFile::ZeroBaselineParameters C3DFile::KeepZeroBaselines(int first, int last) {
  ZeroBaselineParameters kept;
  const int used = static_cast<int>(std::min<std::size_t>(m_ForceItems.used, m_ForceItems.items.size()));
  if (used == 0) return kept;
  const int shift = first - 1, frames = last - first + 1;
  // The range in the frames saved; (0, 0) when the saved frames do not hold it whole.
  const auto moved = [&](int a, int b) -> std::pair<int, int> {
    if (a - shift >= 1 && b - shift <= frames && a <= b) return {a - shift, b - shift};
    return {0, 0};
  };
  const int savedOutput = m_OutputProcessor;
  m_OutputProcessor = m_InputProcessor;
  kept.hadZero = ReadZeroFrames(*this, "ZERO", kept.zero);
  kept.hadZeros = ReadZeroFrames(*this, "ZEROS", kept.zeros);
  kept.hadBaselines = ReadNumberChain("ANALOG", "BASELINES", kept.baselines);
  std::vector<float> baselines(m_AnalogBaselines);
  baselines.resize(std::max<std::size_t>(baselines.size(), m_AnalogUsed), 0.0f);
  std::vector<int> zeros;
  bool baselined = false;
  for (int p = 0; p < used; ++p) {
    const CForceItem& item = m_ForceItems.items[static_cast<std::size_t>(p)];
    const bool none = item.zeroRange[0] == 0 && item.zeroRange[1] == 0;
    const std::pair<int, int> range = none ? std::pair<int, int>{0, 0} : moved(item.zeroRange[0], item.zeroRange[1]);
    zeros.push_back(range.first);
    zeros.push_back(range.second);
    if (none || range.first != 0) continue;
    // The offsets the platform's force was computed with.
    for (int k = 0; k < ForcePlatformZeroChannelCount(item.type) && k < 12; ++k) {
      const int channel = item.channels[k];
      if (channel < 1 || static_cast<std::size_t>(channel) > baselines.size()) continue;
      baselines[static_cast<std::size_t>(channel - 1)] = item.zeroOffsets[k];
      baselined = true;
    }
  }
  if (kept.hadZeros) WriteZeroFrames(*this, "ZEROS", {2, used}, zeros);
  if (kept.hadZero && kept.zero.size() >= 2) {
    const std::pair<int, int> range = m_ForceItems.defaultZeroRange[0] == 0 && m_ForceItems.defaultZeroRange[1] == 0
                                          ? std::pair<int, int>{0, 0}
                                          : moved(m_ForceItems.defaultZeroRange[0], m_ForceItems.defaultZeroRange[1]);
    WriteZeroFrames(*this, "ZERO", {2}, std::vector<int>{range.first, range.second});
  }
  if (baselined) WriteFloatChain("BASELINES", "ANALOG", baselines, "Analog Baseline");
  m_OutputProcessor = savedOutput;
  kept.edited = true;
  return kept;
}

void C3DFile::RestoreZeroBaselines(const ZeroBaselineParameters& kept) {
  if (!kept.edited) return;
  const int savedOutput = m_OutputProcessor;
  m_OutputProcessor = m_InputProcessor;
  // The ranges as the file held them, in a kind that holds them.
  if (kept.hadZero && kept.zero.size() >= 2)
    WriteZeroFrames(*this, "ZERO", {static_cast<int>(kept.zero.size())}, kept.zero);
  if (kept.hadZeros && !kept.zeros.empty())
    WriteZeroFrames(*this, "ZEROS", {2, static_cast<int>(kept.zeros.size() / 2)}, kept.zeros);
  if (kept.hadBaselines)
    WriteFloatChain("BASELINES", "ANALOG", kept.baselines, "Analog Baseline");
  else
    DeleteChain("BASELINES", "ANALOG");
  m_OutputProcessor = savedOutput;
}

std::string C3DFile::TrimBothCopy(std::string text) {
  TrimRightWhitespace(text);
  TrimLeftWhitespace(text);
  return text;
}

void C3DFile::RestoreOriginalNumbering(bool eventsKeptInRange) {
  // A file that no reader numbered (created empty or by an importer) starts at frame 1.
  const int o = std::max(m_OriginalFirstFrame, 1);
  m_HeaderCopy.firstFrame += o - 1;
  m_HeaderCopy.lastFrame += o - 1;
  const int savedOutput = m_OutputProcessor;
  m_OutputProcessor = m_InputProcessor;
  // A save of every frame keeps every event: their times move by the original first frame.
  if (!eventsKeptInRange) {
    std::vector<float> times;
    ReadEventTimes(times, EventCount());
    for (float& t : times) t = m_SavedEventTimes.Place(t).value_or(t);  // a missing time stays missing
    if (!times.empty() || FindParameter("TIMES", "EVENT")) WriteEventTimes(times);
  }
  DeleteParameter("ORIGINAL_FIRST_FRAME", "KESTROVA");
  const int lastFrame = std::max(m_HeaderCopy.lastFrame, 0);
  // The TRIAL fields follow the frames written where the file has them or the header's words
  // cannot hold the frame numbers.
  const bool fields =
      FindParameter("ACTUAL_START_FIELD", "TRIAL") || FindParameter("ACTUAL_END_FIELD", "TRIAL");
  if (fields || lastFrame > 65535) {
    const c3d::FrameRangeRecords records = c3d::EncodeFrameRange(m_HeaderCopy.firstFrame, lastFrame);
    WriteIntListParameter("ACTUAL_START_FIELD", "TRIAL", 2, records.startField.data(), "Vicon Start Field");
    WriteIntListParameter("ACTUAL_END_FIELD", "TRIAL", 2, records.endField.data(), "Vicon End Field");
  }
  m_OutputProcessor = savedOutput;
}

std::optional<float> C3DFile::SavedEventTimes::Place(float t) const {
  if (!std::isfinite(t) || t == c3d::kMissing) return std::nullopt;
  // An event belongs to the frame nearest its time.
  const double frame = std::floor(static_cast<double>(t) * rate + 0.5) + 1.0;
  if (ranged && (frame < first || frame > last)) return std::nullopt;
  return t + offset;
}

void C3DFile::PlaceHeaderEvents() {
  int kept = 0;
  for (int i = 0; i < std::clamp(m_HeaderCopy.eventCount, 0, c3d::kMaxHeaderEvents); ++i) {
    const std::optional<float> t = m_SavedEventTimes.Place(m_HeaderEventTimes[i]);
    if (!t) continue;
    m_HeaderEventTimes[kept] = *t;
    m_HeaderEventFlags[kept] = m_HeaderEventFlags[i];
    std::copy_n(&m_HeaderEventLabels[4 * i], 4, &m_HeaderEventLabels[4 * kept]);
    ++kept;
  }
  m_HeaderCopy.eventCount = kept;
}

std::size_t C3DFile::EventCount() {
  int used = 0;
  if (!GetParameterInt("USED", "EVENT", used) && !GetParameterInt("USED", "EVENTS", used)) return 0;
  return static_cast<std::size_t>(std::max(c3d::UnsignedWord(used), 0));
}

void C3DFile::WriteEventTimes(const std::vector<float>& times) {
  std::vector<float> pairs;
  for (float t : times) {
    pairs.push_back(0.0f);
    pairs.push_back(t);
  }
  DeleteChain("TIMES", "EVENT");
  WriteFloatChain("TIMES", "EVENT", pairs, "Event Label Times", 2);
}

void C3DFile::KeepEventsInRange() {
  const int savedOutput = m_OutputProcessor;
  m_OutputProcessor = m_InputProcessor;
  m_PlaceSavedEvents = true;
  WriteEventGroup();
  if (m_Save.sixteenBlocks) LimitParameterBlocks();  // the events written anew stay inside the limit
  m_PlaceSavedEvents = false;
  m_OutputProcessor = savedOutput;
}

void C3DFile::WriteHeader(std::ostream& out) {
  if (m_Header.size() < c3d::kBlockSize) m_Header.assign(c3d::kBlockSize, 0), m_Header[1] = c3d::kKey;
  C3DHeaderCopy& c = m_HeaderCopy;
  if (c.firstParameterBlock < 2) c.firstParameterBlock = 2;
  uint8_t* b = m_Header.data();
  b[h::kFirstParameterBlock] = static_cast<uint8_t>(c.firstParameterBlock);
  WriteWord(b + h::kPoints, static_cast<uint16_t>(c.points));
  // The analog samples of a frame (channels x samples per frame) past a word: the word says the
  // most it holds, and the parameters (ANALOG:USED, the rates) the layout.
  if (c.analogPerFrame > 65535)
    m_SaveWarnings.push_back(FormatStdString(
        "Warning! %s: the header's word of analog samples a frame cannot hold %d (%d channels of %d samples); it is "
        "written as 65535, and ANALOG:USED and ANALOG:RATE give the layout.",
        m_Save.savePath.c_str(), c.analogPerFrame, static_cast<int>(m_AnalogUsed),
        static_cast<int>(m_AnalogSamplesPerFrame)));
  WriteWord(b + h::kAnalogPerFrame, static_cast<uint16_t>(std::clamp(c.analogPerFrame, 0, 65535)));
  const c3d::FrameRangeRecords frames = c3d::EncodeFrameRange(c.firstFrame, c.lastFrame);
  WriteWord(b + h::kFirstFrame, frames.headerFirst);
  WriteWord(b + h::kLastFrame, frames.headerLast);
  WriteWord(b + h::kMaxGap, static_cast<uint16_t>(c.maxGap));
  WriteFloat(b + h::kScale, m_PointScale);
  WriteWord(b + h::kDataStart, static_cast<uint16_t>(m_PointDataStart));
  WriteWord(b + h::kSamplesPerFrame, m_AnalogSamplesPerFrame);
  WriteFloat(b + h::kRate, m_PointRate);
  const int events = std::clamp(c.eventCount, 0, c3d::kMaxHeaderEvents);
  WriteWord(b + h::kEventsValid, c3d::kEventsValidMark);
  WriteWord(b + h::kEventCount, static_cast<uint16_t>(events));
  for (int i = 0; i < events; ++i) {
    WriteFloat(b + h::kEventTimes + 4 * i, m_HeaderEventTimes[i]);
    b[h::kEventFlags + i] = m_HeaderEventFlags[i];
  }
  std::memcpy(b + h::kEventLabels, m_HeaderEventLabels.data(), 4 * static_cast<std::size_t>(events));
  out.seekp(0);
  out.write(reinterpret_cast<const char*>(b), c3d::kBlockSize);
}

void C3DFile::WriteParameterSection(std::ostream& out) {
  if (!HasParameterSection()) CreateParameterSection(1, m_InputProcessor);
  m_ParameterSection[0] = 1;
  m_ParameterSection[1] = c3d::kKey;
  m_ParameterSection[2] = static_cast<uint8_t>(m_ParameterBlocks);
  c3d::ConvertParameterSection(m_ParameterSection, m_InputProcessor, m_OutputProcessor);
  out.seekp(static_cast<std::streamoff>(m_HeaderCopy.firstParameterBlock - 1) * 512);
  out.write(reinterpret_cast<const char*>(m_ParameterSection.data()),
            static_cast<std::streamsize>(m_ParameterSection.size()));
  c3d::ConvertParameterSection(m_ParameterSection, m_OutputProcessor, m_InputProcessor);
}

// The rows a save writes each data record from, with the point slot or channel each held in the
// source of the data (-1: none), and the source's record of the frame being built (null: none).
struct C3DFile::RecordSources {
  struct Slot {
    const CRow* row = nullptr;
    float factor = 1.0f;  // points
    float gain = 1.0f;    // channels
    float offset = 0.0f;
    int source = -1;
    // Frames of a point written missing (a coordinate past what its units and the scale hold), or
    // samples of a channel written clamped (past what its offset and gain hold in a word).
    int unheld = 0;
  };
  std::vector<Slot> points;
  std::vector<Slot> analogs;
  const uint8_t* sourceRecord = nullptr;
};

namespace {

// "Warning! <path>: the <kind> <label> has <count> <noun>s <reason>; they are written as <outcome>."
std::string UnheldValuesWarning(const std::string& path, const char* kind, const std::string& label, int count,
                                const char* noun, const char* reason, const char* outcome) {
  return FormatStdString("Warning! %s: the %s %s has %d %s%s %s; %s written as %s.", path.c_str(), kind, label.c_str(),
                         count, noun, count == 1 ? "" : "s", reason, count == 1 ? "it is" : "they are", outcome);
}

// The words of the source (in its processor kind) in the output's kind; true when they read there
// as the samples they were read as (a value the output kind cannot hold is encoded anew).
bool CarryWords(int from, int to, bool isFloat, const uint8_t* q, std::size_t words, uint8_t* p) {
  if (from == to) {
    std::memcpy(p, q, words * c3d::DataWordSize(isFloat));
    return true;
  }
  for (std::size_t i = 0; i < words; ++i) {
    if (isFloat) {
      const float v = c3d::ReadFloatAs(from, q + 4 * i);
      c3d::WriteFloatAs(to, p + 4 * i, v);
      const float back = c3d::ReadFloatAs(to, p + 4 * i);
      if (!c3d::SameBits(&v, &back, 1)) return false;
    } else {
      c3d::WriteWordAs(to, p + 2 * i, c3d::ReadWordAs(from, q + 2 * i));
    }
  }
  return true;
}

}  // namespace

void C3DFile::BuildFrameRecord(int frame, std::vector<uint8_t>& record, RecordSources& sources) {
  const bool isFloat = m_PointScale < 0.0f;
  const std::size_t word = c3d::DataWordSize(isFloat);
  const float scale = m_PointScale;
  const int kind = m_OutputProcessor;
  const int sourceKind = m_Source.kind;
  const std::size_t f = static_cast<std::size_t>(frame - 1);
  const uint8_t* source = sources.sourceRecord;
  uint8_t* p = record.data();
  float samples[5];
  float read[5];
  for (RecordSources::Slot& slot : sources.points) {
    const CRow* row = slot.row;
    const std::size_t stride =
        row && row->componentsStored > 0 ? static_cast<std::size_t>(row->componentsStored) : 5;
    for (std::size_t k = 0; k < 5; ++k) samples[k] = Sample(row, f * stride + k);
    // The source's record is written again while it reads as the samples.
    const uint8_t* original = source != nullptr && slot.source >= 0
                                  ? source + static_cast<std::size_t>(slot.source) * 4 * word
                                  : nullptr;
    if (original != nullptr) {
      c3d::DecodePointRecordAs(sourceKind, isFloat, original, scale, slot.factor, read);
      if (c3d::SameBits(read, samples, 5) && CarryWords(sourceKind, kind, isFloat, original, 4, p)) {
        p += 4 * word;
        continue;
      }
    }
    if (c3d::EncodePointRecord(kind, isFloat, scale, slot.factor, samples, p)) ++slot.unheld;
    p += 4 * word;
  }
  const std::size_t channels = sources.analogs.size();
  const std::size_t spf = static_cast<std::size_t>(std::max<int>(m_AnalogSamplesPerFrame, 1));
  const bool isUnsigned = CompareNoCase(m_AnalogFormat, "UNSIGNED") == 0;
  const uint8_t* sourceAnalog =
      source != nullptr ? source + 4 * static_cast<std::size_t>(m_Source.points) * word : nullptr;
  for (std::size_t s = 0; s < spf && channels > 0; ++s)
    for (RecordSources::Slot& slot : sources.analogs) {
      const float v = Sample(slot.row, f * spf + s);
      if (sourceAnalog != nullptr && slot.source >= 0) {
        const uint8_t* original =
            sourceAnalog +
            (s * static_cast<std::size_t>(m_Source.channels) + static_cast<std::size_t>(slot.source)) * word;
        const float again =
            c3d::DecodeAnalogWordAs(sourceKind, isFloat, original, isUnsigned, slot.gain, slot.offset);
        if (c3d::SameBits(&again, &v, 1) && CarryWords(sourceKind, kind, isFloat, original, 1, p)) {
          p += word;
          continue;
        }
      }
      if (c3d::EncodeAnalogWord(kind, isFloat, slot.gain, slot.offset, v, p, isUnsigned)) ++slot.unheld;
      p += word;
    }
}

int64_t C3DFile::WriteDataSection(std::ostream& out, int first, int last) {
  out.seekp(static_cast<std::streamoff>(std::max<int>(m_PointDataStart, 1) - 1) * 512);
  const bool isFloat = m_PointScale < 0.0f;
  const std::size_t word = c3d::DataWordSize(isFloat);
  const int spf = std::max<int>(m_AnalogSamplesPerFrame, 1);
  const std::size_t n =
      (4 * static_cast<std::size_t>(m_PointsUsed) + static_cast<std::size_t>(m_AnalogUsed) * spf) * word;
  m_Written = {};
  if (n > 0 && last >= first) {
    const bool processed = m_Save.writeProcessed;
    // The source's words are written where they still read as the samples; its records must have
    // the words of this file's (the samples per frame the same).
    std::ifstream in;
    // In another processor kind its words are carried over word by word (a byte swap, or the
    // exact VAX form of the same float), never decoded and scaled again.
    const bool fromSource = OpenSource(in, m_Source.kind, isFloat) && m_Source.spf == spf;
    RecordSources sources;
    for (int p = 0; p < m_PointsUsed; ++p) {
      const std::string label =
          p < static_cast<int>(m_Save.outputPoints.size()) ? m_Save.outputPoints[p] : GetTargetName(p + 1);
      CRow* row = m_pDataTable
                      ? m_pDataTable->FindSignal(m_FileName, label, SignalTypes::TARGET, processed, "")
                      : nullptr;
      if (!row && m_pDataTable)
        row = m_pDataTable->FindSignal(m_FileName, label, SignalTypes::TARGET, !processed, "");
      RecordSources::Slot slot;
      slot.row = row;
      slot.factor = GetLabelUnitsFactor(label);
      if (!(slot.factor != 0.0f) || !std::isfinite(slot.factor)) slot.factor = 1.0f;
      if (fromSource && row && row->componentsStored == 5)
        if (const auto it = m_Source.pointSlots.find(row); it != m_Source.pointSlots.end())
          slot.source = it->second;
      sources.points.push_back(slot);
      m_Written.points.push_back(row);
    }
    for (int c = 0; c < m_AnalogUsed; ++c) {
      std::string label = GetAnalogLabel(c);
      TrimRightWhitespace(label);
      CRow* row = m_pDataTable
                      ? m_pDataTable->FindSignal(m_FileName, label, SignalTypes::ANALOG, processed, "")
                      : nullptr;
      if (!row && processed && m_pDataTable)
        row = m_pDataTable->FindSignal(m_FileName, label, SignalTypes::ANALOG, false, "");
      RecordSources::Slot slot;
      slot.row = row;
      slot.gain = (c < static_cast<int>(m_AnalogScales.size()) ? m_AnalogScales[c] : 1.0f) * m_AnalogGenScale;
      slot.offset =
          c < static_cast<int>(m_AnalogOffsets.size()) ? static_cast<float>(m_AnalogOffsets[c]) : 0.0f;
      if (fromSource && row)
        if (const auto it = m_Source.channelOf.find(row); it != m_Source.channelOf.end())
          slot.source = it->second;
      sources.analogs.push_back(slot);
      m_Written.channels.push_back(row);
    }
    // Frames are built into one buffer of many records and written together.
    const std::size_t perChunk = std::max<std::size_t>(1, (4u << 20) / n);
    std::vector<uint8_t> buffer(std::min<std::size_t>(perChunk, static_cast<std::size_t>(last - first + 1)) *
                                n);
    std::vector<uint8_t> record(n);
    std::vector<uint8_t> sourceFrames;
    std::size_t sourceFirst = 0, sourceCount = 0;  // the source frames in sourceFrames
    std::size_t used = 0;
    for (int frame = first; frame <= last; ++frame) {
      sources.sourceRecord = nullptr;
      const std::size_t rowFrame = static_cast<std::size_t>(frame - 1);
      if (fromSource && rowFrame >= m_Source.firstFrame) {
        const std::size_t at = rowFrame - m_Source.firstFrame;
        if (at < sourceFirst || at >= sourceFirst + sourceCount) {
          sourceFirst = at;
          sourceCount = ReadSourceFrames(in, at, perChunk, sourceFrames);
        }
        if (at < sourceFirst + sourceCount)
          sources.sourceRecord = sourceFrames.data() + (at - sourceFirst) * m_Source.perFrame;
      }
      BuildFrameRecord(frame, record, sources);
      std::memcpy(buffer.data() + used, record.data(), n);
      used += n;
      if (used == buffer.size()) {
        out.write(reinterpret_cast<const char*>(buffer.data()), static_cast<std::streamsize>(used));
        used = 0;
      }
    }
    if (used) out.write(reinterpret_cast<const char*>(buffer.data()), static_cast<std::streamsize>(used));
    for (int p = 0; p < m_PointsUsed; ++p) {
      const int unheld = sources.points[static_cast<std::size_t>(p)].unheld;
      if (unheld == 0) continue;
      const std::string label =
          p < static_cast<int>(m_Save.outputPoints.size()) ? m_Save.outputPoints[p] : GetTargetName(p + 1);
      m_SaveWarnings.push_back(
          UnheldValuesWarning(m_Save.savePath, "point", TrimBothCopy(label), unheld, "frame", "with a value its units cannot hold", "missing"));
    }
    for (int c = 0; c < m_AnalogUsed; ++c) {
      const int unheld = sources.analogs[static_cast<std::size_t>(c)].unheld;
      if (unheld == 0) continue;
      m_SaveWarnings.push_back(UnheldValuesWarning(m_Save.savePath, "analog channel", TrimBothCopy(GetAnalogLabel(c)), unheld, "sample",
                                                   "past what its offset and scale hold in a word",
                                                   "the nearest value it holds"));
    }
    m_Written.offset = (static_cast<uint64_t>(std::max<int>(m_PointDataStart, 1)) - 1) * 512;
    m_Written.perFrame = n;
    m_Written.firstFrame = static_cast<std::size_t>(first - 1);
  }
  if (!out) return -1;
  return static_cast<int64_t>(out.tellp());
}

void C3DFile::WriteRotationSection(std::ostream& out, int64_t position, int first, int last) {
  if (m_RotationsUsed == 0) return;
  const int block = position >= 0 ? static_cast<int>(position / 512 + 1) : 0;
  // Records begin at the start of the block that ROTATION:DATA_START names.
  const int64_t start =
      position >= 0 ? static_cast<int64_t>(block - 1) * 512 + (position % 512 ? 512 : 0) : 0;
  const int startBlock = static_cast<int>(start / 512 + 1);
  DeleteParameter("DATA_START", "ROTATION");
  WriteIntScalar("DATA_START", "ROTATION", static_cast<int16_t>(startBlock), "Rotation Data Start");
  // The parameter is part of the section already written: write the section again.
  WriteParameterSection(out);
  if (position < 0) return;
  const bool isFloat = m_PointScale < 0.0f;
  const std::size_t word = isFloat ? 4 : 2;
  const std::size_t n = static_cast<std::size_t>(m_RotationsUsed) * 17 * word;
  std::vector<CRow*> rows;
  std::vector<float> factors;  // the reader's unit factors, undone
  for (int i = 0; i < m_RotationsUsed; ++i) {
    rows.push_back(m_pDataTable ? m_pDataTable->FindSignal(m_FileName, GetRotationLabel(i),
                                                           SignalTypes::ROTATION, m_Save.writeProcessed, "")
                                : nullptr);
    float factor = GetLabelUnitsFactor(GetRotationLabel(i));
    if (!(factor != 0.0f) || !std::isfinite(factor)) factor = 1.0f;
    factors.push_back(factor);
  }
  std::vector<uint8_t> record(n);
  // Zeros up to the block the records begin in (a stream in memory cannot seek past its end).
  out.seekp(static_cast<std::streamoff>(position));
  if (start > position) {
    const std::vector<char> zeros(static_cast<std::size_t>(start - position), 0);
    out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
  }
  // Integer records have no missing value: a value past what a word holds at the point scale is
  // written as the nearest one it holds, and counted per rotation.
  std::vector<int> unheld(static_cast<std::size_t>(m_RotationsUsed), 0);
  for (int frame = first; frame <= last; ++frame) {
    uint8_t* p = record.data();
    for (int i = 0; i < m_RotationsUsed; ++i)
      for (int k = 0; k < 17; ++k, p += word) {
        float v = Sample(rows[i], static_cast<std::size_t>(frame - 1) * 17 + k);
        if (k != 3 && v != c3d::kMissing) v /= factors[i];
        if (isFloat) {
          c3d::WriteFloatAs(m_OutputProcessor, p, v);
        } else {
          const float count = m_PointScale != 0.0f ? v / m_PointScale : 0.0f;
          if (v != c3d::kMissing && std::isfinite(v) && !c3d::WordHolds(count, false)) ++unheld[i];
          c3d::WriteShortAs(m_OutputProcessor, p, c3d::NearestShort(count));
        }
      }
    out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(n));
  }
  for (int i = 0; i < m_RotationsUsed; ++i) {
    const int count = unheld[static_cast<std::size_t>(i)];
    if (count == 0) continue;
    m_SaveWarnings.push_back(UnheldValuesWarning(m_Save.savePath, "rotation", TrimBothCopy(GetRotationLabel(i)), count, "value",
                                                 "past what the point scale holds in a word",
                                                 "the nearest value it holds"));
  }
}

void C3DFile::AddLandmarkPoints() {
  m_Save.temporaryPoints.clear();
  const auto landmarks = FileRows(m_pDataTable, m_FileName, SignalTypes::LANDMARK);
  if (landmarks.empty()) {
    UpdateParameterGroups();
    return;
  }
  for (CRow* lm : landmarks) {
    if (lm->processed) continue;
    const bool listed =
        std::any_of(m_Save.landmarkPoints.begin(), m_Save.landmarkPoints.end(),
                    [&](const std::string& n) { return CompareNoCase(n, lm->signalName) == 0; });
    if (!listed) continue;
    if (m_pDataTable->FindSignal(m_FileName, lm->signalName, SignalTypes::TARGET, m_Save.writeProcessed, ""))
      continue;
    const std::string name = lm->signalName;
    const std::vector<float> samples = lm->samples;
    const std::size_t stride = lm->componentsStored > 0 ? static_cast<std::size_t>(lm->componentsStored) : 3;
    m_Save.temporaryPoints.push_back(name);
    CreateEmptyTarget(m_Save.writeProcessed, name, "Created by Brevant's Kestrova");
    CRow* target = m_pDataTable->FindSignal(m_FileName, name, SignalTypes::TARGET, m_Save.writeProcessed, "");
    if (!target) continue;
    for (int f = 0; f < m_FrameCount; ++f)
      for (int c = 0; c < 3; ++c) {
        const std::size_t at = static_cast<std::size_t>(f) * stride + c;
        const float v = at < samples.size() ? samples[at] : c3d::kMissing;
        const std::size_t t = static_cast<std::size_t>(f) * 5;
        if (target->samples.size() < t + 5) target->samples.resize(t + 5, 0.0f);
        target->samples[t + c] = v;
        if (v != c3d::kMissing) target->samples[t + 3] = target->samples[t + 4] = 0.0f;
      }
  }
  UpdateParameterGroups();
}

void C3DFile::RemoveLandmarkPoints() {
  for (const auto& name : m_Save.temporaryPoints)
    if (m_pDataTable)
      m_pDataTable->DeleteSignal(name, SignalTypes::TARGET, m_FileName, m_Save.writeProcessed, "");
  UpdateParameterGroups();
}

void C3DFile::LimitParameterBlocks() {
  int needed = 0;
  const uint8_t* end = FindEndOfRecords(needed);
  if (!end) return;
  auto blocksFor = [&](const uint8_t* e) {
    return static_cast<int>((e - m_ParameterSection.data()) / 512 + 1);
  };
  int blocks = blocksFor(end);
  auto leaveOut = [&](const std::string& name) {
    if (std::find(m_LimitCut.begin(), m_LimitCut.end(), name) == m_LimitCut.end()) m_LimitCut.push_back(name);
  };
  if (blocks > 16) {
    for (const char* g : {"POINT", "ANALOG"})
      for (const char* p : {"DESCRIPTION", "DESCRIPTIONS"})
        if (DeleteParameter(p, g)) leaveOut(std::string(g) + ":" + p);
    end = FindEndOfRecords(needed);
    if (!end) return;
    blocks = blocksFor(end);
  }
  // Events past what 16 blocks hold go a whole part at a time, as past a full section, so that the
  // file keeps every list of the events it holds.
  while (blocks > 16 && m_EventLists.held > 0) {
    WriteEventGroup((m_EventLists.held - 1) / 255 * 255);
    end = FindEndOfRecords(needed);
    if (!end) return;
    blocks = blocksFor(end);
  }
  // The records of the whole section, to name the ones the cut leaves out.
  struct Record {
    std::size_t position;
    int id;
    std::string name;
  };
  std::vector<Record> records;
  if (blocks > 16) {
    ShowMessageBox(FormatStdString("There are %d parameter blocks being truncated to 16 parameter blocks\n"
                                   "Unexpected errors may occur",
                                   blocks),
                   nullptr, 0, kw::platform::MB_OK);
    blocks = 16;
    c3d::RecordView r;
    for (std::size_t pos = 4; pos < m_ParameterSection.size() &&
                              c3d::ParseRecord(m_ParameterSection, m_InputProcessor, pos, r);
         pos = r.Next()) {
      const auto* name = reinterpret_cast<const char*>(m_ParameterSection.data() + r.position + 2);
      records.push_back({r.position, r.id, std::string(name, static_cast<std::size_t>(r.nameSize))});
      if (r.offset == 0) break;
    }
  }
  m_ParameterBlocks = blocks;
  m_ParameterSection.resize(static_cast<std::size_t>(blocks) * 512);
  m_ParameterSection[2] = static_cast<uint8_t>(blocks);
  // Cut at the last record that fits whole, so the section still ends with a zero name length.
  {
    std::size_t pos = 4;
    c3d::RecordView r;
    std::size_t lastGood = 4;
    while (pos < m_ParameterSection.size() &&
           c3d::ParseRecord(m_ParameterSection, m_InputProcessor, pos, r)) {
      if (r.offset == 0 || r.Next() >= m_ParameterSection.size()) break;
      pos = r.Next();
      lastGood = pos;
    }
    if (lastGood < m_ParameterSection.size()) m_ParameterSection[lastGood] = 0;
    for (const Record& record : records) {
      if (record.id <= 0 || record.position < lastGood) continue;
      const auto group = std::find_if(records.begin(), records.end(),
                                      [&](const Record& g) { return g.id == -record.id; });
      leaveOut((group != records.end() ? group->name : std::to_string(record.id)) + ":" + record.name);
    }
  }
  const int dataStart = blocks + std::max(m_HeaderCopy.firstParameterBlock, 2);
  m_HeaderCopy.dataStart = dataStart;
  m_PointDataStart = static_cast<uint16_t>(dataStart);
  WriteHeaderWord(h::kDataStart, static_cast<uint16_t>(dataStart));
  DeleteParameter("DATA_START", "POINT");
  WriteIntScalar("DATA_START", "POINT", static_cast<int16_t>(dataStart), "Data Start");
}

void C3DFile::NoteLimitCut(const std::string& path) {
  for (const TextCut& cut : m_TextCuts)
    m_SaveWarnings.push_back(FormatStdString(
        "Warning! %s: %s (\"%s\") is longer than the 255 bytes a C3D text holds; its first %zu bytes are "
        "written.",
        path.c_str(), cut.what.c_str(), cut.text.c_str(), cut.kept));
  m_TextCuts.clear();
  // Labels cut to 4 characters that come out the same: no reader can tell those signals apart.
  if (m_Save.fourCharacterLabels)
    for (const auto& [group, kind] : {std::pair<const char*, const char*>{"POINT", "point"},
                                      {"ANALOG", "analog channel"},
                                      {"EMG", "EMG channel"}}) {
      std::vector<std::string> written;
      if (!ReadTextChain(group, "LABELS", nullptr, written, nullptr)) continue;
      std::vector<std::pair<std::string, int>> same;  // a label written more than once, in order
      for (std::size_t i = 0; i < written.size(); ++i) {
        const std::string label = TrimBothCopy(written[i]);
        if (label.empty()) continue;
        const auto it = std::find_if(same.begin(), same.end(), [&](const auto& s) { return s.first == label; });
        if (it != same.end()) {
          ++it->second;
        } else if (std::count_if(written.begin() + static_cast<std::ptrdiff_t>(i) + 1, written.end(),
                                 [&](const std::string& w) { return TrimBothCopy(w) == label; }) > 0) {
          same.emplace_back(label, 1);
        }
      }
      for (const auto& [label, count] : same)
        m_SaveWarnings.push_back(FormatStdString(
            "Warning! %s: labels cut to 4 characters write %d %ss as \"%s\"; no reader can tell them apart.",
            path.c_str(), count, kind, label.c_str()));
    }
  if (m_LimitCut.empty()) return;
  std::string names;
  for (const std::string& name : m_LimitCut) names += (names.empty() ? "" : ", ") + name;
  m_SaveWarnings.push_back("Warning! " + path + ": the parameter section limited to 16 blocks leaves out " +
                           names + ".");
  m_LimitCut.clear();
}

bool C3DFile::SaveC3DWithPointOrder(const std::string& path, const std::vector<int>& labelPositions) {
  m_Save.savePath = path;
  m_HeaderCopy.firstParameterBlock = 2;
  UpdateAnalogGroup();
  CleanPointUnits();
  EnsurePointParameters();
  std::size_t width =
      m_Save.fourCharacterLabels ? 4 : static_cast<std::size_t>(std::max(m_PointLabelLength, 1));
  std::string block;
  std::vector<std::string> chosen;
  for (int i = 0; i < m_PointsUsed && i < static_cast<int>(labelPositions.size()); ++i) {
    std::string label = GetTargetName(labelPositions[i]);  // empty outside the list
    TrimRightWhitespace(label);
    chosen.push_back(label);
    block += FittedText(label, width, "a text of POINT:LABELS");
  }
  WritePointLabelGroups(static_cast<int>(width), static_cast<int>(chosen.size()), block);
  if (m_Save.sixteenBlocks) LimitParameterBlocks();
  m_SaveWarnings.clear();
  NoteLimitCut(path);
  if (const std::string roomless = m_Save.sixteenBlocks ? std::string() : RoomlessLabels(path); !roomless.empty()) {
    m_WriteError = roomless;
    return false;
  }
  m_Save.outputPoints.clear();
  for (const auto& label : chosen)
    if (m_pDataTable && m_pDataTable->FindSignal(m_FileName, label, SignalTypes::TARGET, false, ""))
      m_Save.outputPoints.push_back(label);
  return WriteThroughTemporary(path, [&](std::ostream& out) {
    WriteHeader(out);
    WriteParameterSection(out);
    return WriteDataSection(out, 1, m_FrameCount) >= 0 && static_cast<bool>(out);
  });
}

void C3DFile::ApplyExportOptions(const C3DExportOptions& o) {
  m_Save.writeProcessed = o.exportProcessedData;
  m_Save.fourCharacterLabels = o.truncatePointLabels;
  m_Save.sixteenBlocks = o.truncateParameterSection;
  m_Save.keepEmptyPoints = o.exportJunkTargets || (m_Save.keepEmptyPoints && !o.omitEmptyTargets);
  m_Save.floatFormat = m_Save.floatFormat || o.floatPoints;
  m_Save.omitHeaderEvents = !o.exportOldEventLabels;
  m_Save.headerEventDefinitions = o.eventLabels;
  if (!o.startFrame.empty()) m_Save.firstFrameText = o.startFrame;
  if (!o.endFrame.empty()) m_Save.lastFrameText = o.endFrame;
  if (!o.keepProcessorType && o.processorType >= 1 && o.processorType <= 3)
    m_OutputProcessor = o.processorType;
}

void C3DFile::ApplyParameterWrite(const C3DParameterWrite& w) {
  while (DeleteParameter(w.name, w.group)) {
  }
  const char* description = w.description.c_str();
  // A parameter without values still gets a valid address.
  static const int16_t kNoInts[1] = {0};
  static const float kNoFloats[1] = {0.0f};
  const uint8_t* written = nullptr;
  switch (w.kind) {
    case C3DParameterWrite::kText:
    case C3DParameterWrite::kBytes:
      written = WriteCharParameter(w.name, w.group, w.dimensions, w.characters.empty() ? "" : w.characters.data(),
                                   description, w.kind == C3DParameterWrite::kBytes);
      break;
    case C3DParameterWrite::kInt16:
      written = WriteIntParameter(w.name, w.group, w.dimensions, w.ints.empty() ? kNoInts : w.ints.data(), description);
      break;
    case C3DParameterWrite::kFloat:
      written = WriteFloatParameter(w.name, w.group, w.dimensions, w.floats.empty() ? kNoFloats : w.floats.data(),
                                    description);
      break;
    default:
      return;
  }
  // Its entries: the last dimension of a list (of a text list, the one after the width), else one.
  const bool texts = w.kind == C3DParameterWrite::kText;
  const std::size_t entries = w.dimensions.size() > (texts ? 1u : 0u)
                                  ? static_cast<std::size_t>(std::max(w.dimensions.back(), 0))
                                  : 1;
  NoteListRoom(w.group + ":" + w.name, entries, written != nullptr);
}

bool C3DFile::ExportC3DToBytes(const C3DExportOptions& options, const std::string& path, std::string& bytes) {
  const kw::core::ScopedValue toBytes(m_SaveBytes, &bytes);
  return ExportC3D(options, path);
}

void C3DFile::ApplyParameterWrites(const std::vector<C3DParameterWrite>& writes, const std::string& path,
                                   std::vector<std::string>& warnings) {
  // Group by group, in the order the writes name them: a group the section has no room for whole
  // goes out as the file holds it.
  std::vector<std::string> groups;
  for (const C3DParameterWrite& w : writes)
    if (std::find(groups.begin(), groups.end(), w.group) == groups.end()) groups.push_back(w.group);
  for (const std::string& group : groups) {
    std::string unwritten;
    if (WriteTogether([&] {
          for (const C3DParameterWrite& w : writes)
            if (w.group == group) ApplyParameterWrite(w);
        }, unwritten))
      continue;
    warnings.push_back("Warning! " + path + ": " + unwritten + "; the group " + group +
                       " is written as the file holds it.");
  }
}

bool C3DFile::ExportC3D(const C3DExportOptions& options, const std::string& path) {
  const C3DSaveSettings saved = m_Save;
  const int savedOutput = m_OutputProcessor;
  const std::vector<uint8_t> header = m_Header;
  const std::vector<uint8_t> section = m_ParameterSection;
  const int blocks = m_ParameterBlocks;
  // The header's fields too: the save rebuilds them (its event records among them) for the export.
  const C3DHeaderCopy headerFields = m_HeaderCopy;
  const auto roomless = m_RoomlessLists;  // of the file's own section, which the export leaves
  // A library entry is exported as any trial: its section is given back below.
  const kw::core::ScopedValue writable(m_SectionWritable, true);
  BackupHeaderAndParameters();
  // The file keeps its own header, section and settings on every exit, a throw midway included.
  const kw::core::AtScopeEnd giveBack([&] {
    RestoreHeaderAndParameters();
    m_HeaderCopy = headerFields;
    m_RoomlessLists = roomless;
    m_OutputProcessor = savedOutput;
    m_Save = saved;
    InterpretParameters(nullptr);
    // Interpreting writes some parameters anew (in a new place); the file keeps its own bytes.
    m_Header = header;
    m_ParameterSection = section;
    m_ParameterBlocks = blocks;
  });
  m_LimitCut.clear();
  ApplyExportOptions(options);
  const int output = m_OutputProcessor;
  m_OutputProcessor = m_InputProcessor;  // edits stay in the file's own format
  if (options.floatPoints) {
    float scale = -std::fabs(m_HeaderCopy.scale);
    if (scale == 0.0f) scale = -1.0f;
    SetPointScale(scale);
  }
  std::vector<std::string> kept;
  for (const C3DPointTypeGroup& group : options.pointTypeGroups) AddPointTypeNames(group.type, group.names);
  ApplyParameterWrites(options.parameterWrites, path, kept);
  UpdateParameterGroups();
  for (const auto& [from, to] : options.pointRelabels) {
    const std::vector<std::string> points = m_Save.outputPoints;
    RenamePointLabel(from, to);
    m_Save.outputPoints = points;
  }
  ApplyParameterWrites(options.finalParameterWrites, path, kept);
  m_OutputProcessor = output;
  // The header is built anew in the output kind; the section is converted by the writer.
  const bool ok = SaveC3D(path);
  m_SaveWarnings.insert(m_SaveWarnings.end(), kept.begin(), kept.end());
  return ok;
}

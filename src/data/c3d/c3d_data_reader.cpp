// The data sections of a C3D file into signal rows.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <unordered_map>
#include <unordered_set>

#include "core/file_cells.h"
#include "core/float_copy.h"
#include "core/strings.h"
#include "data/c3d/c3d_block_decode.h"
#include "data/c3d/c3d_file.h"
#include "data/c3d/c3d_samples.h"
#include "data/data_table.h"
#include "data/motionfile/force_signals.h"
#include "data/row.h"
#include "data/sample_memory.h"
#include "data/signal_types.h"

namespace {

// The bytes of frames read and decoded at a time (ChunkFrames: a whole number of sixteen frames, the
// decoders' step): a block that stays in the caches while each row takes its values from it, large
// enough that each row's part of it is many whole lines, which go to memory past the caches
// (kw::data::StreamedAppend).
constexpr std::size_t kChunkBytes = 512u << 10;
constexpr int kMaxFramesWithoutData = 1 << 20;

std::string CleanLabel(std::string label) {
  ReplaceAll(label, " (", "_");
  ReplaceAll(label, "(", "_");
  ReplaceAll(label, ")", "");
  TrimRightWhitespace(label);
  return label;
}

bool InList(const std::vector<std::string>& list, const std::string& label) {
  for (const auto& e : list)
    if (CompareNoCase(e, label) == 0) return true;
  return false;
}

}  // namespace

namespace {

// The signal names of labels in order: each cleaned, an empty one named by fallback(i), and a name
// held before it (letter case ignored) followed by the first free "_2", "_3" ..., as the reader
// names the rows of a file it reads into an entry of its own. A label for which kept(i) holds is
// already the name of its signal and stays as it is (its name is taken first).
template <typename Fallback, typename Kept>
void GiveUniqueNames(std::vector<std::string>& labels, std::size_t first, std::size_t end, Fallback fallback,
                     Kept kept) {
  std::unordered_set<std::string> taken;
  std::unordered_map<std::string, int> next;
  const auto keyOf = [](std::string name) {
    MakeUpper(name);
    return name;
  };
  std::vector<bool> keep(labels.size(), false);
  for (std::size_t i = first; i < end && i < labels.size(); ++i) {
    if (!kept(i)) continue;
    keep[i] = true;
    TrimRightWhitespace(labels[i]);
    taken.insert(keyOf(labels[i]));
  }
  for (std::size_t i = first; i < end && i < labels.size(); ++i) {
    if (keep[i]) continue;
    std::string cleaned = CleanLabel(labels[i]);
    if (cleaned.empty()) cleaned = fallback(i);
    std::string key = keyOf(cleaned);
    if (taken.insert(key).second) {
      labels[i] = std::move(cleaned);
      continue;
    }
    int& n = next[key];
    if (n < 2) n = 2;
    std::string name;
    for (;; ++n) {
      name = NumberedName(cleaned + "_", n);
      if (taken.insert(keyOf(name)).second) break;
    }
    ++n;
    labels[i] = std::move(name);
  }
}

}  // namespace

void C3DFile::NamePointSlots() {
  GiveUniqueNames(
      m_PointLabels, 1, static_cast<std::size_t>(m_PointsUsed) + 1,
      [](std::size_t i) { return NumberedName("P", static_cast<int>(i)); }, [](std::size_t) { return false; });
}

void C3DFile::NameAnalogChannels() {
  // Every lookup of a channel's samples (the writer's, the force platforms') goes by its label: a
  // channel whose label is already the exact name of one of the file's analog signals (an import
  // added it, or an earlier reading named it) keeps it, however it is spelled.
  std::unordered_set<const CRow*> claimed;
  const auto named = [&](std::size_t c) {
    if (m_pDataTable == nullptr || c >= m_AnalogLabels.size()) return false;
    std::string label = m_AnalogLabels[c];
    TrimRightWhitespace(label);
    if (label.empty()) return false;
    const CRow* row = m_pDataTable->FindSignal(m_FileName, label, SignalTypes::ANALOG, false, "");
    if (row == nullptr || row->signalName != label || !claimed.insert(row).second) return false;
    return true;
  };
  GiveUniqueNames(m_AnalogLabels, 0, m_AnalogUsed, [](std::size_t) { return std::string("-"); }, named);
}

float C3DFile::GetLabelUnitsFactor(const std::string& name) const {
  if (m_AngleLabels.empty() && m_AngVelLabels.empty() && m_ForceLabels.empty() && m_GrfLabels.empty() &&
      m_CopLabels.empty() && m_MomentLabels.empty() && m_FreeMomentLabels.empty() && m_PowerLabels.empty() &&
      m_UnconvertedPointNames.empty())
    return m_PointUnitFactor;
  std::string label = name;
  TrimRightWhitespace(label);
  if (InList(m_AngleLabels, label) || InList(m_AngVelLabels, label)) return m_AngleUnitFactor;
  if (InList(m_ForceLabels, label) || InList(m_GrfLabels, label)) return m_ForceUnitFactor;
  if (InList(m_CopLabels, label)) return m_PointUnitFactor;
  if (InList(m_MomentLabels, label) || InList(m_FreeMomentLabels, label)) return m_MomentUnitFactor;
  if (InList(m_PowerLabels, label)) return m_PowerUnitFactor;
  for (const auto& e : m_UnconvertedPointNames)
    if (e == label) return 1.0f;
  return m_PointUnitFactor;
}

std::string C3DFile::UniqueSignalName(const std::string& label, int type, const std::string& fallback) {
  std::string cleaned = CleanLabel(label);
  return UniqueCleanedName(cleaned.empty() ? fallback : std::move(cleaned), type);
}

std::string C3DFile::UniqueCleanedName(std::string cleaned, int type) {
  int32_t entry = -1;
  if (cleaned.empty() || !m_pDataTable || !m_pDataTable->FindFileEntry(m_FileName, entry)) return cleaned;
  return UniqueCleanedName(std::move(cleaned), type, entry);
}

std::string C3DFile::UniqueCleanedName(std::string cleaned, int type, int32_t entry) {
  if (cleaned.empty()) return cleaned;
  char prefix[16];
  char* prefixEnd = std::to_chars(prefix, prefix + sizeof prefix - 1, type).ptr;
  *prefixEnd++ = ':';
  const std::string_view prefixText(prefix, static_cast<std::size_t>(prefixEnd - prefix));
  const auto keyOf = [&](const std::string& n) {
    std::string key;
    key.reserve(prefixText.size() + n.size());
    key.append(prefixText).append(n);
    MakeUpper(key);
    return key;
  };
  // Names given in this pass count as taken before their rows reach the table.
  const auto taken = [&](const std::string& n, const std::string& key) {
    return m_PendingNames.Contains(key) || m_pDataTable->FindSignalInFile(entry, type, n, false, "") != nullptr;
  };
  std::string key = keyOf(cleaned);
  if (!taken(cleaned, key)) {
    m_PendingNames.Insert(std::move(key));
    return cleaned;
  }
  // The next suffix to try for a label, so that many equal labels do not retry every number.
  int& next = m_NextSuffix[key];
  if (next < 2) next = 2;
  std::string name;
  for (;; ++next) {
    name = NumberedName(cleaned + "_", next);
    key = keyOf(name);
    if (!taken(name, key)) break;
  }
  ++next;
  m_PendingNames.Insert(std::move(key));
  return name;
}

int C3DFile::AnalogSamplesInData() const {
  return std::max<int>(m_AnalogSamplesPerFrame, m_AnalogUsed > 0 ? 1 : 0);
}

uint64_t C3DFile::PointAndAnalogBytesPerFrame() const {
  const uint64_t word = m_PointScale < 0.0f ? 4 : 2;
  return (4ull * m_PointsUsed + static_cast<uint64_t>(m_AnalogUsed) * AnalogSamplesInData()) * word;
}

std::vector<C3DFile::FrameSection> C3DFile::FrameSections(int dataStart) const {
  std::vector<FrameSection> sections;
  const uint64_t word = m_PointScale < 0.0f ? 4 : 2;
  const auto add = [&](const char* group, int items, uint64_t block, uint64_t perFrame) {
    if (items > 0 && block > 0 && perFrame > 0) sections.push_back({group, items, (block - 1) * c3d::kBlockSize, perFrame});
  };
  add("POINT", std::max<int>(m_PointsUsed, 0) + std::max<int>(m_AnalogUsed, 0), dataStart > 0 ? dataStart : 0,
      PointAndAnalogBytesPerFrame());
  add("ROTATION", m_RotationsUsed, m_RotationDataStart, m_RotationsUsed * 17ull * word);
  if (m_EmgRatio > 0)
    add("EMG", m_EmgUsed, m_EmgDataStart, static_cast<uint64_t>(m_EmgUsed) * static_cast<uint64_t>(m_EmgRatio) * word);
  add("PRESSURE", m_PressureUsed, m_PressureDataStart, m_PressureUsed * 16ull * word);
  return sections;
}

namespace {

bool IsPointSection(const C3DFile::FrameSection& section) { return std::strcmp(section.group, "POINT") == 0; }

std::string SectionItems(const C3DFile& file, const C3DFile::FrameSection& section) {
  const std::string group = section.group;
  if (group == "POINT")
    return FormatStdString("%d points and %d analog channels", static_cast<int>(file.m_PointsUsed),
                           static_cast<int>(file.m_AnalogUsed));
  const char* what = group == "ROTATION" ? "rotations" : group == "EMG" ? "EMG channels" : "pressure sensors";
  return std::to_string(section.items) + " " + what;
}

}  // namespace

bool C3DFile::LimitFramesToFile(int dataStart) {
  const std::vector<FrameSection> sections = FrameSections(dataStart);
  if (m_FrameCount <= 0) {
    ReportFramesPastCount(sections);
    return true;
  }
  // Without frame sections nothing bounds the frames but the input: the frame and time rows made
  // for them stay proportional to it.
  uint64_t limit = std::min<uint64_t>(kMaxFramesWithoutData, std::max<uint64_t>(m_InputSize, 1));
  // Every section holds the same frames: only the whole frames of the section that holds the
  // fewest are read (a writer stopped in the middle of one leaves its last frame cut short).
  const FrameSection* shortest = nullptr;
  uint64_t cutBytes = 0;
  for (const FrameSection& section : sections) {
    const uint64_t available = m_InputSize > section.offset ? m_InputSize - section.offset : 0;
    if (available < section.perFrame) {
      if (!IsPointSection(section) && available == 0)
        ReportReadError(FormatStdString("the %s data section starts beyond the end of the file", section.group));
      else
        ReportReadError(FormatStdString("the %sdata section cannot hold one frame of %s",
                                        IsPointSection(section) ? "" : (std::string(section.group) + " ").c_str(),
                                        SectionItems(*this, section).c_str()));
      return false;
    }
    const uint64_t whole = available / section.perFrame;
    if (shortest == nullptr || whole < limit) {
      shortest = &section;
      limit = whole;
      cutBytes = available % section.perFrame;
    }
  }
  if (m_FrameRoundingSlack > 0) {
    // A float past 2^24 names the count only to within its rounding: the frames the data hold
    // within it are the count.
    const uint64_t count = static_cast<uint64_t>(m_FrameCount);
    if (count > limit && count - limit <= static_cast<uint64_t>(m_FrameRoundingSlack)) {
      SetFrameRange(1, static_cast<int>(limit));
      return true;
    }
    ReportReadWarning(FormatStdString(
        "the frame count %d is stored as a float, which holds counts past 16777216 only to within %d frames, "
        "and no TRIAL field gives it exactly; %d frames are read",
        m_FrameCount, static_cast<int>(m_FrameRoundingSlack), static_cast<int>(std::min<uint64_t>(count, limit))));
  }
  if (static_cast<uint64_t>(m_FrameCount) <= limit) {
    ReportFramesPastCount(sections);
    return true;
  }
  // What the file holds is read; the rest of the declared frames was never written.
  const std::string holder =
      shortest == nullptr || IsPointSection(*shortest) ? "" : std::string("its ") + shortest->group + " data section ";
  const std::string which = holder.empty() ? "" : " of every section";
  if (cutBytes > 0)
    ReportReadWarning(FormatStdString(
        "the file declares %d frames but %sholds only %d whole frames, the next cut short after %llu of its %llu bytes; "
        "the %d whole frames%s are read",
        m_FrameCount, holder.c_str(), static_cast<int>(limit), static_cast<unsigned long long>(cutBytes),
        static_cast<unsigned long long>(shortest->perFrame), static_cast<int>(limit), which.c_str()));
  else
    ReportReadWarning(FormatStdString("the file declares %d frames but %sholds only %d; the %d frames it holds are read%s",
                                      m_FrameCount, holder.c_str(), static_cast<int>(limit), static_cast<int>(limit),
                                      holder.empty() ? "" : " in every section"));
  SetFrameRange(1, static_cast<int>(limit));
  return true;
}

void C3DFile::ReportFramesPastCount(const std::vector<FrameSection>& sections) {
  // The count rules (the format's header and POINT:FRAMES give it; the bytes past its frames may
  // be another section or a block's padding): whole frames past it are said, never read.
  if (sections.empty() || !IsPointSection(sections.front()) || m_FrameRoundingSlack > 0) return;
  const FrameSection& points = sections.front();
  const uint64_t declared = static_cast<uint64_t>(std::max(m_FrameCount, 0));
  const uint64_t end = points.offset + declared * points.perFrame;
  // The section ends at the next one written after its frames, or at the end of the input.
  uint64_t sectionEnd = m_InputSize;
  for (const FrameSection& section : sections)
    if (section.offset > points.offset && section.offset >= end) sectionEnd = std::min(sectionEnd, section.offset);
  if (sectionEnd <= end || sectionEnd - end < points.perFrame) return;
  // The zeros that fill the last block are no frames: the frames end with the last byte that is
  // not 0 (a frame whose own last values are 0 still counts whole).
  uint64_t dataEnd = sectionEnd;
  {
    constexpr std::size_t kStep = 4096;
    std::vector<uint8_t> scratch(kStep);
    bool found = false;
    while (dataEnd > end && !found) {
      const std::size_t count = static_cast<std::size_t>(std::min<uint64_t>(kStep, dataEnd - end));
      const uint8_t* bytes = InputRange(dataEnd - count, count, scratch.data());
      std::size_t k = count;
      while (k > 0 && bytes[k - 1] == 0) --k;
      found = k > 0;
      dataEnd -= count - k;
    }
  }
  // Nor are the bytes that fill the block the declared frames end in, whatever a writer left there.
  const uint64_t blockEnd = (end + c3d::kBlockSize - 1) / c3d::kBlockSize * c3d::kBlockSize;
  if (dataEnd <= blockEnd) return;
  const uint64_t frames =
      std::min((sectionEnd - end) / points.perFrame, (dataEnd - end + points.perFrame - 1) / points.perFrame);
  ReportReadWarning(FormatStdString(
      "the data section holds %llu whole frames past the %d frames the file declares; only the declared frames are read",
      static_cast<unsigned long long>(frames), static_cast<int>(declared)));
}

namespace {

std::size_t ChunkFrames(std::size_t perFrame) { return std::max<std::size_t>(16, kChunkBytes / perFrame / 16 * 16); }

}  // namespace

std::size_t C3DFile::SampleBytesOfData(int dataStart) const {
  const std::size_t frames = static_cast<std::size_t>(std::max(m_FrameCount, 0));
  const std::size_t spf = static_cast<std::size_t>(AnalogSamplesInData());
  const std::size_t perFrame = static_cast<std::size_t>(PointAndAnalogBytesPerFrame());
  // The frame rows: frame numbers, times and analog times.
  std::size_t bytes = frames * (2 + std::max<std::size_t>(spf, 1)) * sizeof(float);
  if (dataStart > 0 && perFrame > 0 && frames > 0) {
    const std::size_t points = static_cast<std::size_t>(std::max<int>(m_PointsUsed, 0));
    const std::size_t channels = static_cast<std::size_t>(std::max<int>(m_AnalogUsed, 0));
    const std::size_t chunk = std::min(ChunkFrames(perFrame), frames);
    // The rows (each up to 16 floats more: ReserveSamples), the block read and the decoders' staging
    // of a row's part of it (the analog samples are decoded in place).
    bytes += (frames * (5 * points + spf * channels) + 16 * (points + channels) +
              chunk * std::max<std::size_t>(5, spf)) * sizeof(float) +
             chunk * perFrame;
  }
  return bytes;
}

namespace {

// Reserves a row's samples without writing them: the decoder appends every value once. The rows
// reserved together lie at one place in a line (kw::data::LineMultipleCapacity).
void ReserveSamples(CRow& row, std::size_t count) {
  row.samples.clear();
  row.samples.reserve(kw::data::LineMultipleCapacity(count));
}

// Bytes from a 64-byte line's start, left unwritten: the decoders' wide loads from a block read
// there never straddle two lines.
struct LineAlignedDelete {
  void operator()(uint8_t* bytes) const { ::operator delete[](bytes, std::align_val_t{64}); }
};
using LineAlignedBytes = std::unique_ptr<uint8_t[], LineAlignedDelete>;
LineAlignedBytes AllocateLineAligned(std::size_t count) {
  return LineAlignedBytes(static_cast<uint8_t*>(::operator new[](count, std::align_val_t{64})));
}

// Decodes count frames of point and analog records (perFrame bytes each) into the rows, one
// row at a time: each row receives its values in order, appended once per chunk.
struct FrameDecoder {
  int points = 0;
  int channels = 0;
  int spf = 0;
  std::size_t perFrame = 0;
  float scale = 0.0f;
  bool isUnsigned = false;
  bool repairCounts = false;
  const std::vector<float>* factors = nullptr;
  const std::vector<float>* gains = nullptr;
  const std::vector<float>* offsets = nullptr;
  std::vector<CRow*>* pointRows = nullptr;
  std::vector<CRow*>* analogRows = nullptr;
  // The staging of one row's values of a block (AllocateStaging): written before each read.
  std::unique_ptr<float[]> staging;
  // Each row's appends, made part of it once every block is decoded (Finish).
  std::vector<std::optional<kw::data::StreamedAppend>> pointAppends, analogAppends;

  // The staging of a block's analog samples, made only where a row has too little reserved for them
  // to be decoded in place.
  std::unique_ptr<float[]> analogStaging;
  std::size_t blockFrames = 0;
  std::vector<float*> analogOut;
  std::vector<float*> pointOut;

  // The staging for blocks of up to `frames` frames, its values left unwritten: every value a
  // row takes from it is decoded there first.
  void AllocateStaging(std::size_t frames) {
    blockFrames = frames;
    staging = std::make_unique_for_overwrite<float[]>(frames * std::max<std::size_t>(5, static_cast<std::size_t>(spf)));
    analogOut.resize(static_cast<std::size_t>(channels));
    pointOut.resize(static_cast<std::size_t>(points));
  }

  // Intel words, read as they are (no counts repaired): a block of frames at a time, decoded
  // straight into each row's reserved storage (into the staging where a row has too little).
  template <bool IsFloat>
  void DecodeIntel(const uint8_t* records, std::size_t count) {
    constexpr std::size_t word = IsFloat ? 4 : 2;
    // The points whose rows have the storage reserved are decoded straight into it, all together;
    // the others one at a time through the staging.
    bool placed = false;
    for (int p = 0; p < points; ++p) {
      CRow* row = (*pointRows)[static_cast<std::size_t>(p)];
      float* place = row ? pointAppends[static_cast<std::size_t>(p)]->Place(count * 5) : nullptr;
      pointOut[static_cast<std::size_t>(p)] = place;
      placed = placed || place != nullptr;
      if (!row || place) continue;
      c3d::DecodeIntelPoints(IsFloat, records + static_cast<std::size_t>(p) * 4 * word, perFrame, count, scale,
                             (*factors)[static_cast<std::size_t>(p)], staging.get());
      pointAppends[static_cast<std::size_t>(p)]->Append(staging.get(), count * 5);
    }
    if (placed) {
      c3d::DecodeIntelPointRowsStreamed(IsFloat, records, perFrame, count, points, scale, factors->data(),
                                        pointOut.data());
      for (int p = 0; p < points; ++p)
        if (pointOut[static_cast<std::size_t>(p)]) pointAppends[static_cast<std::size_t>(p)]->Placed(count * 5);
    }
    if (channels == 0) return;
    const std::size_t samples = count * static_cast<std::size_t>(spf);
    // The decoders say whether a sample of the block came out missing: where none did, no value is
    // unfit and the block is not looked at again (CountUnfit).
    const uint8_t* analog = records + 4 * static_cast<std::size_t>(points) * word;
    // Where every row has the storage reserved, the samples are decoded straight into it.
    bool inPlace = true;
    for (int c = 0; c < channels && inPlace; ++c) {
      CRow* row = (*analogRows)[static_cast<std::size_t>(c)];
      float* place = row ? analogAppends[static_cast<std::size_t>(c)]->Place(samples) : nullptr;
      analogOut[static_cast<std::size_t>(c)] = place;
      inPlace = place != nullptr;
    }
    if (inPlace) {
      decodedUsual = !c3d::DecodeIntelAnalogStreamed(IsFloat, isUnsigned, analog, perFrame, count, spf, channels,
                                                     gains->data(), offsets->data(), analogOut.data());
      for (auto& append : analogAppends) append->Placed(samples);
      return;
    }
    if (!analogStaging)
      analogStaging = std::make_unique_for_overwrite<float[]>(blockFrames * static_cast<std::size_t>(spf) *
                                                              static_cast<std::size_t>(channels));
    for (int c = 0; c < channels; ++c) analogOut[static_cast<std::size_t>(c)] = analogStaging.get() + c * samples;
    decodedUsual = !c3d::DecodeIntelAnalog(IsFloat, isUnsigned, analog, perFrame, count, spf, channels,
                                           gains->data(), offsets->data(), analogOut.data());
    for (int c = 0; c < channels; ++c) {
      CRow* row = (*analogRows)[static_cast<std::size_t>(c)];
      if (row) analogAppends[static_cast<std::size_t>(c)]->Append(analogOut[c], samples);
    }
  }

  // The analog samples the decoding made missing because their value is no number (a word or a
  // scale that is nan or inf, or a product past a float's range), counted as the file-cell rule
  // counts cells, with the place of the first. Integer words at usual gains cannot give one, and
  // are not looked at.
  bool countUnfit = false;
  // Set by DecodeIntel for the block it decoded when no sample came out missing.
  bool decodedUsual = false;
  kw::core::FileCellTally unfit;
  int firstUnfitChannel = -1;
  std::size_t firstUnfitFrame = 0;

  // A sample's stored word and the value its channel's scale gives it.
  template <int Kind, bool IsFloat>
  std::pair<float, float> StoredAndValue(const uint8_t* q, int c) const {
    float stored;
    if constexpr (IsFloat) {
      stored = c3d::ReadFloatAs(Kind, q);
    } else if (repairCounts) {
      stored = static_cast<float>(c3d::ReadShortAs(Kind, q));
    } else {
      const uint16_t w = c3d::ReadWordAs(Kind, q);
      stored = isUnsigned ? static_cast<float>(w) : static_cast<float>(static_cast<int16_t>(w));
    }
    const float value = repairCounts ? stored * (*gains)[static_cast<std::size_t>(c)]
                                     : (stored - (*offsets)[static_cast<std::size_t>(c)]) *
                                           (*gains)[static_cast<std::size_t>(c)];
    return {stored, value};
  }

  // Whether any sample of the block is no number, looked at without a branch a sample, so that the
  // usual block (every value a number) costs a pass the compiler makes in vector steps. A value is
  // no number where its exponent's bits are all set (a nan or inf word gives such a value too):
  // only then does adding one to the exponent carry into the sign bit.
  template <int Kind, bool IsFloat>
  bool AnyUnfit(const uint8_t* analog, std::size_t count) const {
    constexpr std::size_t word = IsFloat ? 4 : 2;
    constexpr uint32_t kExponent = 0x7f800000u, kExponentOne = 0x00800000u;
    const std::size_t rowBytes = static_cast<std::size_t>(channels) * word;
    const float* gain = gains->data();
    const float* offset = offsets->data();
    const int n = channels;
    uint32_t carried = 0;
    for (std::size_t k = 0; k < count; ++k)
      for (int s = 0; s < spf; ++s) {
        const uint8_t* q = analog + k * perFrame + static_cast<std::size_t>(s) * rowBytes;
        uint32_t row = 0;
        if (IsFloat && Kind == c3d::kIntel && std::endian::native == std::endian::little && !repairCounts) {
          for (int c = 0; c < n; ++c) {
            float stored;
            std::memcpy(&stored, q + c * word, sizeof stored);
            row |= (std::bit_cast<uint32_t>((stored - offset[c]) * gain[c]) & kExponent) + kExponentOne;
          }
        } else {
          for (int c = 0; c < n; ++c)
            row |= (std::bit_cast<uint32_t>(StoredAndValue<Kind, IsFloat>(q + c * word, c).second) & kExponent) +
                   kExponentOne;
        }
        carried |= row;
      }
    return (carried & 0x80000000u) != 0;
  }

  template <int Kind, bool IsFloat>
  void CountUnfit(const uint8_t* records, std::size_t count, std::size_t firstFrame) {
    const bool usual = std::exchange(decodedUsual, false);
    if (!countUnfit || usual) return;
    constexpr std::size_t word = IsFloat ? 4 : 2;
    const uint8_t* analog = records + 4 * static_cast<std::size_t>(points) * word;
    if (!AnyUnfit<Kind, IsFloat>(analog, count)) return;
    const std::size_t rowBytes = static_cast<std::size_t>(channels) * word;
    for (std::size_t k = 0; k < count; ++k)
      for (int s = 0; s < spf; ++s) {
        const uint8_t* q = analog + k * perFrame + static_cast<std::size_t>(s) * rowBytes;
        for (int c = 0; c < channels; ++c, q += word) {
          const auto [stored, value] = StoredAndValue<Kind, IsFloat>(q, c);
          if (std::isfinite(value)) continue;
          // The word where it is no number itself, else the value its scale gives it.
          const float shown = std::isfinite(stored) ? value : stored;
          const std::string text = std::isnan(shown) ? "nan" : shown < 0 ? "-inf" : "inf";
          if (!unfit.Any()) {
            firstUnfitChannel = c;
            firstUnfitFrame = firstFrame + k + 1;
          }
          unfit.Count(kw::core::FileCell::unfit, text);
        }
      }
  }

  template <int Kind, bool IsFloat>
  void Decode(const uint8_t* records, std::size_t count) {
    if constexpr (Kind == c3d::kIntel) {
      if (!repairCounts) return DecodeIntel<IsFloat>(records, count);
    }
    constexpr std::size_t word = IsFloat ? 4 : 2;
    for (int p = 0; p < points; ++p) {
      CRow* row = (*pointRows)[static_cast<std::size_t>(p)];
      if (!row) continue;
      const float factor = (*factors)[static_cast<std::size_t>(p)];
      float* out = staging.get();
      const uint8_t* q = records + static_cast<std::size_t>(p) * 4 * word;
      for (std::size_t k = 0; k < count; ++k, q += perFrame, out += 5)
        c3d::DecodePointRecord<Kind, IsFloat>(q, scale, factor, out);
      pointAppends[static_cast<std::size_t>(p)]->Append(staging.get(), count * 5);
    }
    const uint8_t* analog = records + 4 * static_cast<std::size_t>(points) * word;
    for (int c = 0; c < channels; ++c) {
      CRow* row = (*analogRows)[static_cast<std::size_t>(c)];
      if (!row) continue;
      const float gain = (*gains)[static_cast<std::size_t>(c)];
      const float offset = (*offsets)[static_cast<std::size_t>(c)];
      float* out = staging.get();
      for (std::size_t k = 0; k < count; ++k) {
        const uint8_t* q = analog + k * perFrame + static_cast<std::size_t>(c) * word;
        for (int s = 0; s < spf; ++s, q += static_cast<std::size_t>(channels) * word)
          *out++ = c3d::DecodeAnalogWord<Kind, IsFloat>(q, isUnsigned, repairCounts, gain, offset);
      }
      analogAppends[static_cast<std::size_t>(c)]->Append(staging.get(),
                                                         static_cast<std::size_t>(out - staging.get()));
    }
  }

  void Begin() {
    pointAppends.resize(pointRows->size());
    for (std::size_t p = 0; p < pointRows->size(); ++p)
      if (CRow* row = (*pointRows)[p]) pointAppends[p].emplace(row->samples);
    analogAppends.resize(analogRows->size());
    for (std::size_t c = 0; c < analogRows->size(); ++c)
      if (CRow* row = (*analogRows)[c]) analogAppends[c].emplace(row->samples);
  }
  void Finish() {
    kw::core::FinishStreamedFloats();
    for (auto& append : pointAppends)
      if (append) append->Finish();
    for (auto& append : analogAppends)
      if (append) append->Finish();
  }
};

}  // namespace

void C3DFile::ReadPointAndAnalogData(int dataStart) {
  if (!m_pDataTable) return;
  int32_t entry = -1;
  if (!m_pDataTable->FindFileEntry(m_FileName, entry)) {
    m_pDataTable->AddFileEntry(m_FileName);
    m_pDataTable->FindFileEntry(m_FileName, entry);
  }
  const bool isFloat = m_PointScale < 0.0f;
  const int points = m_PointsUsed;
  const int channels = m_AnalogUsed;
  const int spf = AnalogSamplesInData();
  const std::size_t frames = static_cast<std::size_t>(std::max(m_FrameCount, 0));
  const std::size_t perFrame = static_cast<std::size_t>(PointAndAnalogBytesPerFrame());
  const float pointRate = GetPointRate();
  const bool isUnsigned = CompareNoCase(m_AnalogFormat, "UNSIGNED") == 0;
  // Rows are filled only when the data section is read; the frame count is bounded by the
  // input already (LimitFramesToFile).
  const bool reading = perFrame > 0 && frames > 0 && dataStart > 0;

  // Each point slot's signal takes the name its label gives (NamePointSlots); only a name the
  // table had taken already makes the POINT labels be written anew, in the file's own order.
  bool renamedPoint = false;
  m_PendingNames.Reserve(static_cast<std::size_t>(points) + static_cast<std::size_t>(channels));
  std::vector<std::unique_ptr<CRow>> pointRows(static_cast<std::size_t>(points));
  std::vector<float> factors(static_cast<std::size_t>(points), 1.0f);
  if (m_PointLabels.size() < static_cast<std::size_t>(points) + 1) m_PointLabels.resize(points + 1);
  for (int p = 0; p < points; ++p) {
    std::string& label = m_PointLabels[p + 1];
    const std::string cleaned = CleanLabel(label);
    factors[p] = GetLabelUnitsFactor(cleaned);
    const std::string name =
        UniqueCleanedName(cleaned.empty() ? NumberedName("P", p + 1) : cleaned, SignalTypes::TARGET, entry);
    auto row = std::make_unique<CRow>(m_FileName, name, "", SignalTypes::TARGET, 0);
    // X, Y and Z, with the residual and camera mask stored after them.
    row->componentsStored = FloatsStoredForType(SignalTypes::TARGET);
    row->componentsUsed = ComponentsUsedForType(SignalTypes::TARGET);
    row->rate = row->pointRate = pointRate;
    if (name != label) {
      renamedPoint = true;
      label = name;
    }
    pointRows[p] = std::move(row);
  }
  std::vector<CRow*> analogRows(static_cast<std::size_t>(channels), nullptr);
  std::vector<std::unique_ptr<CRow>> analogOwned(static_cast<std::size_t>(channels));
  bool renamedAnalog = false;
  if (m_AnalogLabels.size() < static_cast<std::size_t>(channels)) m_AnalogLabels.resize(channels);
  m_AnalogScales.resize(std::max<std::size_t>(m_AnalogScales.size(), channels), 1.0f);
  m_AnalogOffsets.resize(std::max<std::size_t>(m_AnalogOffsets.size(), channels), 0);
  for (int c = 0; c < channels; ++c) {
    std::string& label = m_AnalogLabels[c];
    const std::string cleaned = CleanLabel(label);
    const std::string name = UniqueCleanedName(cleaned.empty() ? std::string("-") : cleaned, SignalTypes::ANALOG, entry);
    auto row = std::make_unique<CRow>(m_FileName, name, "", SignalTypes::ANALOG, 0);
    row->componentsStored = row->componentsUsed = 1;
    row->rate = GetAnalogRate();
    row->pointRate = pointRate;
    if (name != label) {
      renamedAnalog = true;
      label = name;
    }
    analogOwned[c] = std::move(row);
    analogRows[c] = analogOwned[c].get();
  }
  m_PendingNames.Clear();
  std::vector<CRow*> pointPtrs(static_cast<std::size_t>(points), nullptr);
  for (int p = 0; p < points; ++p) pointPtrs[p] = pointRows[p].get();
  m_pDataTable->AddSignals(pointRows);
  m_pDataTable->AddSignals(analogOwned);
  // Rows the table refused are still owned here: nothing is decoded into them.
  for (int p = 0; p < points; ++p)
    if (pointRows[p]) pointPtrs[p] = nullptr;
  for (int c = 0; c < channels; ++c)
    if (analogOwned[c]) analogRows[c] = nullptr;

  if (reading) {
    // In the large pages the reading made ready (ReadSections), with the buffers of the decoding.
    for (CRow* row : pointPtrs)
      if (row) ReserveSamples(*row, frames * 5);
    for (CRow* row : analogRows)
      if (row) ReserveSamples(*row, frames * static_cast<std::size_t>(spf));
    std::vector<float> gains(static_cast<std::size_t>(channels));
    std::vector<float> offsets(static_cast<std::size_t>(channels));
    bool unusualGain = false;
    for (int c = 0; c < channels; ++c) {
      gains[c] = m_AnalogGenScale * m_AnalogScales[c];
      offsets[c] = static_cast<float>(m_AnalogOffsets[c]);
      unusualGain = unusualGain || !(std::fabs(gains[c]) <= 1e20f);
    }
    FrameDecoder decoder;
    decoder.points = points;
    decoder.channels = channels;
    decoder.spf = spf;
    decoder.perFrame = perFrame;
    decoder.scale = m_PointScale;
    decoder.isUnsigned = isUnsigned;
    decoder.repairCounts = m_AnalogRepairMode == 1;
    decoder.factors = &factors;
    decoder.gains = &gains;
    decoder.offsets = &offsets;
    decoder.pointRows = &pointPtrs;
    decoder.analogRows = &analogRows;
    decoder.countUnfit = channels > 0 && (isFloat || unusualGain);
    decoder.Begin();
    const uint64_t offset = (static_cast<uint64_t>(dataStart) - 1) * c3d::kBlockSize;
    const std::size_t chunkFrames = ChunkFrames(perFrame);
    // The block read: as the staging, only ever read where it was written (InputRange).
    const std::size_t blockFrames = std::min(chunkFrames, frames);
    const LineAlignedBytes scratch = AllocateLineAligned(blockFrames * perFrame);
    decoder.AllocateStaging(blockFrames);
    // Blocks of a multiple of sixteen frames, the first one shorter where the point rows start off
    // a line (all alike: ReserveSamples), so that every later block starts each row on a line's
    // start and the rows take whole lines only (c3d::PointFramesToLine).
    std::size_t firstFrames = chunkFrames;
    for (CRow* row : pointPtrs)
      if (row) {
        const std::size_t lead = c3d::PointFramesToLine(row->samples.data());
        if (lead > 0) firstFrames = chunkFrames - 16 + lead;
        break;
      }
    for (std::size_t f = 0, count = 0; f < frames; f += count) {
      count = std::min(f == 0 ? firstFrames : chunkFrames, frames - f);
      const uint8_t* records = InputRange(offset + f * perFrame, count * perFrame, scratch.get());
      switch (m_InputProcessor) {
        case c3d::kDec:
          isFloat ? decoder.Decode<c3d::kDec, true>(records, count) : decoder.Decode<c3d::kDec, false>(records, count);
          isFloat ? decoder.CountUnfit<c3d::kDec, true>(records, count, f)
                  : decoder.CountUnfit<c3d::kDec, false>(records, count, f);
          break;
        case c3d::kMips:
          isFloat ? decoder.Decode<c3d::kMips, true>(records, count)
                  : decoder.Decode<c3d::kMips, false>(records, count);
          isFloat ? decoder.CountUnfit<c3d::kMips, true>(records, count, f)
                  : decoder.CountUnfit<c3d::kMips, false>(records, count, f);
          break;
        default:
          isFloat ? decoder.Decode<c3d::kIntel, true>(records, count)
                  : decoder.Decode<c3d::kIntel, false>(records, count);
          isFloat ? decoder.CountUnfit<c3d::kIntel, true>(records, count, f)
                  : decoder.CountUnfit<c3d::kIntel, false>(records, count, f);
          break;
      }
    }
    decoder.Finish();
    if (decoder.unfit.Any())
      ReportReadWarning(decoder.unfit.Warning("analog samples") + ", the first in channel " +
                        TrimmedBlanks(GetAnalogLabel(decoder.firstUnfitChannel)) + " at frame " +
                        std::to_string(decoder.firstUnfitFrame));
    // The file is the source of the rows' words for the saves to come (words read for repair are
    // never written back as they were).
    if (!decoder.repairCounts)
      RememberSource(m_InputPath, m_InputProcessor, offset, perFrame, pointPtrs, analogRows);
  } else {
    for (CRow* row : pointPtrs)
      if (row) row->samples.assign(frames * 5, 0.0f);
    for (CRow* row : analogRows)
      if (row) row->samples.assign(frames * static_cast<std::size_t>(spf), 0.0f);
  }
  if (renamedPoint) WritePointLabels(m_PointLabels);
  // The writer takes each point slot's signal by the slot's name, in the file's own order.
  m_Save.outputPoints.assign(m_PointLabels.begin() + 1, m_PointLabels.begin() + 1 + points);
  if (renamedAnalog) WriteAnalogLabels();
  if (m_ForceItems.used > 0) ComputeForcePlatformSignals();
  ReportPlatformFaults();
  for (int p = 1; p <= static_cast<int>(m_ReversedPlatformLoads.size()); ++p) {
    const std::string reversed = ReversedPlatformLoadText(*this, p);
    if (!reversed.empty()) ReportReadWarning(reversed);
  }
}

bool C3DFile::ReadSectionFrames(const char* group, std::vector<uint8_t>& buffer, std::size_t& perFrame) {
  const std::size_t frames = static_cast<std::size_t>(std::max(m_FrameCount, 0));
  for (const FrameSection& section : FrameSections(0)) {
    if (std::strcmp(section.group, group) != 0) continue;
    perFrame = static_cast<std::size_t>(section.perFrame);
    // Without frames its rows are made empty where the section is in the file.
    if (frames == 0) {
      buffer.clear();
      return section.offset < m_InputSize;
    }
    // The frame count is that of the whole frames every section holds (LimitFramesToFile).
    if (section.offset > m_InputSize || frames > (m_InputSize - section.offset) / section.perFrame) {
      ReportReadError(FormatStdString("the %s data section is shorter than its frames", group));
      return false;
    }
    buffer.resize(frames * perFrame);
    ReadInput(section.offset, buffer.data(), buffer.size());
    return true;
  }
  return false;
}

void C3DFile::ReadRotationData() {
  if (m_RotationsUsed == 0 || !m_pDataTable || m_RotationDataStart == 0) return;
  const bool isFloat = m_PointScale < 0.0f;
  const std::size_t word = isFloat ? 4 : 2;
  const std::size_t frames = static_cast<std::size_t>(std::max(m_FrameCount, 0));
  std::size_t perFrame = 0;
  std::vector<uint8_t> buffer;
  if (!ReadSectionFrames("ROTATION", buffer, perFrame)) return;
  if (m_RotationLabels.size() < m_RotationsUsed) m_RotationLabels.resize(m_RotationsUsed);
  for (int r = 0; r < m_RotationsUsed; ++r) {
    std::string& label = m_RotationLabels[r];
    const float factor = GetLabelUnitsFactor(CleanLabel(label));
    const std::string name = UniqueSignalName(label, SignalTypes::ROTATION, NumberedName("R", r + 1));
    auto row = std::make_unique<CRow>(m_FileName, name, "", SignalTypes::ROTATION, 0);
    row->componentsStored = row->componentsUsed = 17;
    row->rate = row->pointRate = GetPointRate();
    row->samples.assign(frames * 17, 0.0f);
    for (std::size_t f = 0; f < frames; ++f)
      for (int i = 0; i < 17; ++i) {
        const uint8_t* q = buffer.data() + f * perFrame + (static_cast<std::size_t>(r) * 17 + i) * word;
        float v =
            isFloat ? ReadFloat(q) : static_cast<float>(static_cast<int16_t>(ReadWord(q))) * m_PointScale;
        if (i != 3) v *= factor;
        row->samples[f * 17 + i] = v;
      }
    if (name != label) label = name;
    if (m_pDataTable->AddSignal(row.get())) row.release();
  }
}

void C3DFile::ReadEmgData() {
  if (m_EmgUsed == 0 || !m_pDataTable || m_EmgDataStart == 0 || m_EmgRatio <= 0) return;
  const bool isFloat = m_PointScale < 0.0f;
  const std::size_t word = isFloat ? 4 : 2;
  const std::size_t frames = static_cast<std::size_t>(std::max(m_FrameCount, 0));
  const std::size_t ratio = static_cast<std::size_t>(m_EmgRatio);
  std::size_t perFrame = 0;
  std::vector<uint8_t> buffer;
  if (!ReadSectionFrames("EMG", buffer, perFrame)) return;
  const bool isUnsigned = CompareNoCase(m_AnalogFormat, "UNSIGNED") == 0;
  if (m_EmgLabels.size() < m_EmgUsed) m_EmgLabels.resize(m_EmgUsed);
  for (int c = 0; c < m_EmgUsed; ++c) {
    std::string& label = m_EmgLabels[c];
    const std::string name = UniqueSignalName(label, SignalTypes::EMG, NumberedName("EMG", c + 1));
    auto row = std::make_unique<CRow>(m_FileName, name, "", SignalTypes::EMG, 0);
    row->componentsStored = row->componentsUsed = 1;
    row->rate = GetEmgRate();
    row->pointRate = GetPointRate();
    row->samples.assign(frames * ratio, 0.0f);
    for (std::size_t f = 0; f < frames; ++f)
      for (std::size_t s = 0; s < ratio; ++s) {
        const uint8_t* q = buffer.data() + f * perFrame + (s * m_EmgUsed + c) * word;
        float v = 0.0f;
        if (isFloat)
          v = ReadFloat(q);
        else
          v = isUnsigned ? static_cast<float>(ReadWord(q))
                         : static_cast<float>(static_cast<int16_t>(ReadWord(q)));
        row->samples[f * ratio + s] = v;
      }
    if (name != label) label = name;
    if (m_pDataTable->AddSignal(row.get())) row.release();
  }
}

void C3DFile::ReadPressureData() {
  if (m_PressureUsed == 0 || !m_pDataTable || m_PressureDataStart == 0) return;
  const bool isFloat = m_PointScale < 0.0f;
  const std::size_t word = isFloat ? 4 : 2;
  const std::size_t frames = static_cast<std::size_t>(std::max(m_FrameCount, 0));
  std::size_t perFrame = 0;
  std::vector<uint8_t> buffer;
  if (!ReadSectionFrames("PRESSURE", buffer, perFrame)) return;
  const std::size_t values = static_cast<std::size_t>(std::clamp(m_PressureValuesPerSample, 1, 16));
  if (m_PressureLabels.size() < m_PressureUsed) m_PressureLabels.resize(m_PressureUsed);
  for (int k = 0; k < m_PressureUsed; ++k) {
    std::string& label = m_PressureLabels[k];
    const float factor = GetLabelUnitsFactor(CleanLabel(label));
    const std::string name = UniqueSignalName(label, SignalTypes::PRESSURE, NumberedName("S", k + 1));
    auto row = std::make_unique<CRow>(m_FileName, name, "", SignalTypes::PRESSURE, 0);
    row->componentsStored = row->componentsUsed = static_cast<int32_t>(values);
    row->rate = row->pointRate = GetPointRate();
    row->samples.assign(frames * values, 0.0f);
    for (std::size_t f = 0; f < frames; ++f)
      for (std::size_t v = 0; v < values; ++v) {
        const uint8_t* q = buffer.data() + f * perFrame + (static_cast<std::size_t>(k) * 16 + v) * word;
        const float x =
            isFloat ? ReadFloat(q) : static_cast<float>(static_cast<int16_t>(ReadWord(q))) * m_PointScale;
        row->samples[f * values + v] = x * factor;
      }
    if (name != label) label = name;
    if (m_pDataTable->AddSignal(row.get())) row.release();
  }
}

// Parameter editing: setters that keep the model field, the header word and the parameter in step,
// point label chains, type groups and the small list readers.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/c3d/c3d_frame_count.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"

namespace h = c3d::header;

namespace {

// Works on its own copy, so the caller's string keeps its blanks.
std::string TrimEditText(std::string t) {
  TrimRightWhitespace(t);
  TrimLeftWhitespace(t);
  return t;
}

// Callers declare the result as width by texts.size() characters, so entry i has to begin at byte
// i * width. Each text therefore goes through FittedText with the same width, and what names the
// list it belongs to.
std::string Block(C3DParameterStore& store, std::span<const std::string> texts, std::size_t width,
                  const std::string& what) {
  std::string block;
  block.reserve(width * texts.size());
  for (const std::string& text : texts) block += store.FittedText(text, width, what);
  return block;
}

// The texts after a leading "ORIGIN" entry.
std::span<const std::string> WithoutOrigin(const std::vector<std::string>& texts) {
  // Only the first entry is looked at, letter case ignored: {"Origin", "LASI"} gives {"LASI"}, and
  // an empty vector gives an empty span. The span points into the caller's vector, which must
  // outlive it and stay unchanged while it is used.
  const std::size_t skip = !texts.empty() && CompareNoCase(texts[0], "ORIGIN") == 0 ? 1 : 0;
  return std::span<const std::string>(texts).subspan(skip);
}

}  // namespace

void C3DFile::WriteHeaderWord(std::size_t byte, uint16_t value) {
  // With a header shorter than one block nothing is written, so the setters also work before a
  // header exists. The check covers the buffer's size only, so byte must be an offset inside the
  // block with room for the value.
  if (m_Header.size() >= c3d::kBlockSize) c3d::WriteWordAs(m_OutputProcessor, &m_Header[byte], value);
}

void C3DFile::WriteHeaderFloat(std::size_t byte, float value) {
  if (m_Header.size() >= c3d::kBlockSize) WriteFloat(&m_Header[byte], value);
}

void C3DFile::SetPointUsed(int count) {
  // The count is held as an unsigned word, while the parameter takes the same 16 bits as a signed
  // one: 40000 is stored as -25536 and has to be read back as unsigned.
  m_PointsUsed = static_cast<uint16_t>(std::clamp(count, 0, 65535));
  m_HeaderCopy.points = m_PointsUsed;
  WriteHeaderWord(h::kPoints, m_PointsUsed);
  WriteIntScalar("USED", "POINT", static_cast<int16_t>(m_PointsUsed), "Point Used");
}

void C3DFile::SetPointRate(float rate) {
  m_PointRate = rate;
  m_HeaderCopy.rate = rate;
  WriteHeaderFloat(h::kRate, rate);
  WriteFloatScalar("RATE", "POINT", rate, "Point Rate");
}

// Only the stored scale changes, sign included. Samples already in the data table are not rescaled
// here.
void C3DFile::SetPointScale(float scale) {
  m_PointScale = scale;
  m_HeaderCopy.scale = scale;
  WriteHeaderFloat(h::kScale, scale);
  WriteFloatScalar("SCALE", "POINT", scale, "Point Scale");
}

// The header word and POINT:DATA_START carry only the low 16 bits, so the block number has to fit
// an unsigned word for them to agree with m_SectionDataStart.
void C3DFile::SetDataStart(int block) {
  m_SectionDataStart = block;
  m_PointDataStart = static_cast<uint16_t>(block);
  m_HeaderCopy.dataStart = block;
  WriteHeaderWord(h::kDataStart, static_cast<uint16_t>(block));
  WriteIntScalar("DATA_START", "POINT", static_cast<int16_t>(block), "Point Data Start");
}

void C3DFile::SetPointUnits(const std::string& units) {
  // The parameter is four characters wide whatever is given: "mm" becomes "mm" and two blanks,
  // "inches" becomes "inch", and an empty text gives four blanks. Both lengths in the replace are
  // equal, so the slot keeps its size.
  std::string slot(4, ' ');
  slot.replace(0, std::min<std::size_t>(4, units.size()), units.substr(0, 4));
  const int dims[1] = {4};
  WriteCharParameter("UNITS", "POINT", dims, slot.data(), "Point Units", false);
}

void C3DFile::SetFrameRange(int first, int last) {
  if (first > 1) DeleteParameter("ORIGINAL_FIRST_FRAME", "KESTROVA");
  m_HeaderCopy.firstFrame = first;
  m_HeaderCopy.lastFrame = last;
  // Both ends are inclusive: 101 to 250 is 150 frames. A last frame before the first gives 0
  // rather than a negative count.
  m_FrameCount = std::max(last - first + 1, 0);
  // Records that hold these values already stay as they are (the store's writes leave them).
  const c3d::FrameRangeRecords records = c3d::EncodeFrameRange(first, last);
  WriteHeaderWord(h::kFirstFrame, records.headerFirst);
  WriteHeaderWord(h::kLastFrame, records.headerLast);
  WriteIntScalar("FRAMES", "POINT", static_cast<int16_t>(records.framesWord), "Point Frames");
  // LONG_FRAMES is removed when the encoding does not ask for it, otherwise the value of an
  // earlier, longer range would stay beside the new POINT:FRAMES.
  if (records.longFrames)
    WriteFloatScalar("LONG_FRAMES", "POINT", records.longFramesValue, "Point Frames");
  else
    DeleteParameter("LONG_FRAMES", "POINT");
  // The TRIAL fields are kept in step where the file has them or the header's words cannot hold
  // the frame numbers.
  if (!records.trialFieldsNeeded && !FindParameter("ACTUAL_START_FIELD", "TRIAL") &&
      !FindParameter("ACTUAL_END_FIELD", "TRIAL"))
    return;
  // Both fields are written together, as two words each, even if the file had only one of them, so
  // start and end describe the same range.
  WriteIntListParameter("ACTUAL_START_FIELD", "TRIAL", 2, records.startField.data(), "Vicon Start Field");
  WriteIntListParameter("ACTUAL_END_FIELD", "TRIAL", 2, records.endField.data(), "Vicon End Field");
}

// The header's analog word counts samples, not channels: 16 channels at 10 samples per frame give
// 160. It uses the ratio held at this moment, so when both change, SetAnalogToPointRatio has to be
// called first.
void C3DFile::SetAnalogUsed(int count) {
  m_AnalogUsed = static_cast<uint16_t>(std::clamp(count, 0, 65535));
  m_HeaderCopy.analogChannels = m_AnalogUsed;
  m_HeaderCopy.analogPerFrame = m_AnalogUsed * m_AnalogSamplesPerFrame;
  WriteHeaderWord(h::kAnalogPerFrame, static_cast<uint16_t>(std::clamp(m_HeaderCopy.analogPerFrame, 0, 65535)));
  WriteIntScalar("USED", "ANALOG", static_cast<int16_t>(m_AnalogUsed), "Analog Used");
}

// Only the field and the parameter hold this rate. The header expresses analog timing through the
// samples per frame that SetAnalogToPointRatio writes.
void C3DFile::SetAnalogRate(float rate) {
  m_AnalogRate = rate;
  WriteFloatScalar("RATE", "ANALOG", rate, "Analog Rate");
}

void C3DFile::SetAnalogToPointRatio(int samplesPerFrame) {
  m_AnalogSamplesPerFrame = static_cast<uint16_t>(std::clamp(samplesPerFrame, 0, 65535));
  m_HeaderCopy.samplesPerFrame = m_AnalogSamplesPerFrame;
  WriteHeaderWord(h::kSamplesPerFrame, m_AnalogSamplesPerFrame);
  WriteIntScalar("RATIO", "ANALOG", static_cast<int16_t>(m_AnalogSamplesPerFrame), "Analog to Point Ratio");
}

void C3DFile::SetAnalogGenScale(float scale) {
  m_AnalogGenScale = scale;
  WriteFloatScalar("GEN_SCALE", "ANALOG", scale, "Analog Gen Scale");
}

void C3DFile::SetAnalogScales(const std::vector<float>& scales) {
  m_AnalogScales = scales;
  // An empty list is stored as no parameter at all, which also removes the parts left from a
  // longer list.
  if (scales.empty()) return DeleteChain("SCALE", "ANALOG");
  WriteFloatChain("SCALE", "ANALOG", scales, "Analog Scale");
}

static std::vector<int16_t> Low16(const std::vector<int32_t>& values) {
  std::vector<int16_t> out;
  // Keeps the bit pattern, not the number: 32768 comes out as -32768, and a cast to uint16_t gives
  // 32768 again. Negative offsets such as -5 pass through unchanged.
  for (int32_t v : values) out.push_back(static_cast<int16_t>(v & 0xFFFF));
  return out;
}

void C3DFile::SetAnalogOffsets(const std::vector<int32_t>& offsets) {
  // The plural spelling goes, so that OFFSET is the one place a reader can find the offsets.
  DeleteParameter("OFFSETS", "ANALOG");
  const auto v = Low16(offsets);
  // A file without ANALOG:FORMAT has its sign told by the first offset; where the new one would
  // tell another sign, the sign the samples were read with is written down first.
  if (!m_AnalogFormat.empty() && !FindParameter("FORMAT", "ANALOG")) {
    // Read as unsigned, because Low16 has turned offsets from 32768 upwards negative and they
    // would fail the thresholds below.
    const int first = v.empty() ? 0 : static_cast<uint16_t>(v[0]);
    const bool told = (m_AnalogBits == 12 && first >= 2000) || (m_AnalogBits == 16 && first >= 32700);
    // For 16-bit samples held as SIGNED, a new first offset of 32768 tells unsigned, so FORMAT is
    // written. An offset of 0 agrees with SIGNED and the file stays without the parameter.
    if (told != (CompareNoCase(m_AnalogFormat, "UNSIGNED") == 0)) SetAnalogFormat(m_AnalogFormat);
  }
  WriteIntChain("OFFSET", "ANALOG", v, "Analog Offset");
}

void C3DFile::SetEmgOffsets(const std::vector<int32_t>& offsets) {
  DeleteParameter("OFFSETS", "EMG");
  const auto v = Low16(offsets);
  WriteIntChain("OFFSET", "EMG", v, "EMG Offset");
}

void C3DFile::SetAnalogFormat(const std::string& format) {
  m_AnalogFormat = format;
  // The parameter is exactly as long as the text, without padding: "UNSIGNED" is stored with a
  // dimension of 8.
  const int dims[1] = {static_cast<int>(format.size())};
  WriteCharParameter("FORMAT", "ANALOG", dims, format.data(), "Analog Sign", false);
}

void C3DFile::SetAnalogLabels(const std::vector<std::string>& labels) {
  // Replaces entries that exist and never grows the list: surplus labels are ignored, and channels
  // past the end of a shorter list keep their old label. SetAnalogUnits follows the same rule.
  for (std::size_t i = 0; i < labels.size() && i < m_AnalogLabels.size(); ++i) m_AnalogLabels[i] = labels[i];
  UpdateAnalogGroup();
}

void C3DFile::SetAnalogUnits(const std::vector<std::string>& units) {
  for (std::size_t i = 0; i < units.size() && i < m_AnalogUnits.size(); ++i) m_AnalogUnits[i] = units[i];
  UpdateAnalogGroup();
}

void C3DFile::SetCollectionDate(int year, int month, int day) {
  WriteIntScalar("YEAR", "KESTROVA", static_cast<int16_t>(year), "Data Collection Year");
  WriteIntScalar("MONTH", "KESTROVA", static_cast<int16_t>(month), "Data Collection Month");
  WriteIntScalar("DAY", "KESTROVA", static_cast<int16_t>(day), "Data Collection Day");
}

void C3DFile::GetCollectionDate(int& year, int& month, int& day) {
  auto get = [&](const char* name) {
    int v = 0;
    // A part of the date that is absent comes back as 0, so callers can tell an unknown year,
    // month or day from a stored one.
    return GetParameterInt(name, "KESTROVA", v) ? v : 0;
  };
  year = get("YEAR");
  month = get("MONTH");
  day = get("DAY");
}

void C3DFile::WriteTagsParameter() {
  // Leaves before the delete below, so for such a file the tag parameters stay exactly as they
  // were.
  if (m_FromWorkspaceLibrary) return;
  // The whole old chain goes first: fewer tags then leave no old parts behind, and an empty tag
  // list leaves no parameter.
  DeleteChain("TAGS", "KESTROVA");
  if (m_Tags.empty()) return;
  WriteTextChain("TAGS", "KESTROVA", m_Tags, 0, "Identification Tag");
}

bool C3DFile::AddTag(const std::string& tag) {
  // The base class decides whether the tag list changes. The parameter is rewritten only after it
  // reports success, since m_Tags would otherwise be written out again for nothing.
  if (!ZIdCapDataFile::AddTag(tag)) return false;
  WriteTagsParameter();
  return true;
}

bool C3DFile::RemoveTag(const std::string& tag) {
  if (!ZIdCapDataFile::RemoveTag(tag)) return false;
  WriteTagsParameter();
  return true;
}

// Takes the group before the name, the reverse of WriteIntScalar. Both are strings, so a swap
// would compile without complaint.
void C3DFile::WriteIntScalarParameter(const std::string& group, const std::string& name,
                                      const std::string& description, int16_t value) {
  WriteIntScalar(name, group, value, description.c_str());
}

void C3DFile::WriteByteListParameter(const std::vector<uint8_t>& bytes, const std::string& group,
                                     const std::string& name, const std::string& description) {
  const int dims[1] = {static_cast<int>(bytes.size())};
  WriteCharParameter(name, group, dims, reinterpret_cast<const char*>(bytes.data()), description.c_str(),
                     true);
}

void C3DFile::WriteStringArrayParameter(const std::vector<std::string>& texts, const std::string& group,
                                        const std::string& name, const std::string& description) {
  std::size_t w = 4;
  // The width is that of the longest text, at least 4 and at most 255, because a C3D dimension is
  // a single byte: "a" and "forceplate" give 10.
  for (const auto& t : texts) w = std::max(w, std::min<std::size_t>(t.size(), 255));
  WriteTextChain(name.c_str(), group.c_str(), texts, static_cast<int>(w), description.c_str());
}

bool C3DFile::ReadStringArrayParameter(std::vector<std::string>& out, const std::string& group,
                                       const std::string& name) {
  out.clear();
  // Past a part's entries the list goes on in <name>2, <name>3 ...
  for (int n = 1; n <= kMostChainParts; ++n) {
    const uint8_t* p = FindParameter(ChainPartName(name, n), group);
    // False is returned only when the first part is missing. A first part that is not text gives
    // true with an empty list, and a missing or non-text later part simply ends the list.
    // m_LastFound describes the latest FindParameter call, so it must be used before the next one.
    if (!p || m_LastFound.type != -1) return n > 1 || p != nullptr;
    const std::size_t w = m_LastFound.dimensions[0];
    // A zero width would never end the loop, hence the test of w. Only whole entries are taken: 10
    // characters at width 4 give 2 entries and the last 2 characters are dropped.
    for (std::size_t i = 0; w && (i + 1) * w <= m_LastFound.valueCount; ++i) {
      std::string t(reinterpret_cast<const char*>(p + i * w), w);
      // An entry ends at its first NUL. Padding blanks are kept here, and callers that compare
      // names trim them.
      const auto nul = t.find('\0');
      if (nul != std::string::npos) t.erase(nul);
      out.push_back(t);
    }
  }
  return true;
}

int C3DFile::CreateEmptyTarget(bool processed, const std::string& name, const std::string& description) {
  if (m_pDataTable) {
    auto row = std::make_unique<CRow>(m_FileName, name, "", SignalTypes::TARGET, processed ? 1 : 0);
    row->componentsStored = FloatsStoredForType(SignalTypes::TARGET);
    row->componentsUsed = ComponentsUsedForType(SignalTypes::TARGET);
    // Each frame has five floats. All start as missing, then the last two are set to -1 and 0, so
    // only the first three keep the missing mark.
    row->samples.assign(static_cast<std::size_t>(std::max(m_FrameCount, 0)) * 5, c3d::kMissing);
    for (int f = 0; f < m_FrameCount; ++f) {
      row->samples[static_cast<std::size_t>(f) * 5 + 3] = -1.0f;
      row->samples[static_cast<std::size_t>(f) * 5 + 4] = 0.0f;
    }
    row->rate = row->pointRate = GetPointRate();
    // The table owns the row only if AddSignal accepts it. Releasing before that check would leak
    // a refused row, which the unique_ptr otherwise destroys.
    if (m_pDataTable->AddSignal(row.get())) row.release();
  }
  // Points count from 1, since slot 0 of the point lists belongs to ORIGIN. With 10 points the new
  // one gets index 11 and the lists need 12 entries.
  const int n = m_PointsUsed + 1;
  // Only the fields in memory change here. The header word, POINT:USED and the label chain get the
  // new point through SetPointUsed and WritePointLabels.
  m_PointsUsed = static_cast<uint16_t>(n);
  if (m_PointLabels.size() <= static_cast<std::size_t>(n)) m_PointLabels.resize(n + 1);
  if (m_PointDescriptions.size() <= static_cast<std::size_t>(n)) m_PointDescriptions.resize(n + 1);
  if (m_PointDisplayModes.size() <= static_cast<std::size_t>(n)) m_PointDisplayModes.resize(n + 1, 0);
  m_PointLabels[n] = name;
  m_PointDescriptions[n] = description.empty() ? name : description;
  m_PointDisplayModes[n] = 0;
  return n;
}

int C3DFile::AddAnalogChannel(const AnalogChannelRecord& given) {
  AnalogChannelRecord record = given;
  // The channel's label names its signal: a label another signal of the file holds already (letter
  // case ignored) takes the first free "_2", "_3" ... so that each channel keeps samples of its own.
  TrimRightWhitespace(record.label);
  if (m_pDataTable && !record.label.empty() &&
      m_pDataTable->FindSignal(m_FileName, record.label, SignalTypes::ANALOG, false, "") != nullptr) {
    for (int n = 2;; ++n) {
      // record.label stays as given until a free name is found, so suffixes do not pile up: with
      // "EMG" and "EMG_2" taken the result is "EMG_3", not "EMG_2_3".
      const std::string name = NumberedName(record.label + "_", n);
      if (m_pDataTable->FindSignal(m_FileName, name, SignalTypes::ANALOG, false, "") == nullptr) {
        record.label = name;
        break;
      }
    }
  }
  if (m_pDataTable) {
    auto row = std::make_unique<CRow>(m_FileName, record.label, "", SignalTypes::ANALOG, 0);
    row->componentsStored = row->componentsUsed = 1;
    // The row starts as zeros, with at least one sample per frame even if the ratio is 0: 200
    // frames at a ratio of 10 give 2000 samples.
    row->samples.assign(static_cast<std::size_t>(std::max<int>(m_AnalogSamplesPerFrame, 1)) *
                            static_cast<std::size_t>(std::max(m_FrameCount, 0)),
                        0.0f);
    row->rate = GetAnalogRate();
    row->pointRate = GetPointRate();
    if (m_pDataTable->AddSignal(row.get())) row.release();
  }
  // n is the new channel count, so the channel sits at n - 1 in the analog lists. Unlike the point
  // lists these have no leading ORIGIN entry.
  const int n = m_AnalogUsed + 1;
  SetAnalogUsed(n);
  auto put = [n](std::vector<std::string>& list, const std::string& text) {
    if (list.size() < static_cast<std::size_t>(n)) list.resize(n);
    list[n - 1] = text;
  };
  put(m_AnalogLabels, record.label);
  const std::string description = record.description.empty() ? record.label : record.description;
  put(m_AnalogDescriptions, description);
  if (n == 1) m_AnalogLabelRecordSizes[3] = static_cast<int32_t>(description.size());
  // The max keeps a list that is already longer from being cut. Gaps below the new channel get
  // neutral values: scale 1, offset 0 and baseline 0.
  m_AnalogScales.resize(std::max<std::size_t>(m_AnalogScales.size(), n), 1.0f);
  m_AnalogOffsets.resize(std::max<std::size_t>(m_AnalogOffsets.size(), n), 0);
  m_AnalogBaselines.resize(std::max<std::size_t>(m_AnalogBaselines.size(), n), 0.0f);
  m_AnalogScales[n - 1] = record.scale;
  m_AnalogOffsets[n - 1] = record.offset;
  m_AnalogBaselines[n - 1] = 0.0f;
  // The list may hold more entries than there are channels, so exactly the first n are written.
  WriteFloatChain("SCALE", "ANALOG", std::vector<float>(m_AnalogScales.begin(), m_AnalogScales.begin() + n),
                  "Analog scale");
  SetAnalogOffsets(m_AnalogOffsets);
  WriteFloatChain("BASELINES", "ANALOG",
                  std::vector<float>(m_AnalogBaselines.begin(), m_AnalogBaselines.begin() + n),
                  "Analog Baselines");
  // Written as a negation so that NaN, as well as zero and negative values, is replaced by 1.
  if (!(m_AnalogGenScale > 0.0f)) SetAnalogGenScale(1.0f);
  put(m_AnalogUnits, record.units);
  return n;
}

int C3DFile::AddAnalogChannel(const std::string& label, const std::string& description,
                              const std::string& units, float scale) {
  AnalogChannelRecord r;
  r.label = label;
  r.description = description;
  r.units = units;
  r.scale = scale;
  return AddAnalogChannel(r);
}

namespace {
// Calls apply(channel, value) for each sample and stores the result in place, so running a scaling
// twice applies it twice. Channels without a row in the table are skipped. Channels need labels of
// their own, because two that found the same row would both scale it.
template <typename F>
void ForEachAnalogRow(C3DFile& f, F&& apply) {
  if (!f.m_pDataTable) return;
  for (int c = 0; c < f.m_AnalogUsed; ++c) {
    std::string label = f.GetAnalogLabel(c);
    // AddAnalogChannel trims trailing blanks before it names the row, so the label has to be
    // trimmed the same way to find it.
    TrimRightWhitespace(label);
    CRow* row = f.m_pDataTable->FindSignal(f.m_FileName, label, SignalTypes::ANALOG, false, "");
    if (!row) continue;
    for (float& v : row->samples) v = apply(c, v);
  }
}
// Lists may be shorter than the channel count; channels past the end get the default d.
float At(const std::vector<float>& v, int c, float d) {
  return c < static_cast<int>(v.size()) ? v[c] : d;
}
}  // namespace

void C3DFile::ScaleAnalogFromCounts(float gen, const std::vector<float>& scales,
                                    const std::vector<int32_t>& offsets) {
  ForEachAnalogRow(*this, [&](int c, float v) {
    // Takes the sample as an unsigned 16-bit count, so -32767 becomes 32769. With offset 32768,
    // gen 0.5 and scale 2 the result is -(1) * 0.5 * 2 = -1. NaN, infinities and values of 2.0e9
    // or more in size count as 0, because converting a float outside the int32_t range is
    // undefined.
    const auto u =
        static_cast<uint16_t>(std::isfinite(v) && std::fabs(v) < 2.0e9f ? static_cast<int32_t>(v) : 0);
    const int o = c < static_cast<int>(offsets.size()) ? offsets[c] : 0;
    return -(static_cast<float>(u) - static_cast<float>(o)) * gen * At(scales, c, 1.0f);
  });
}

// Flips the sign as ScaleAnalogFromCounts does, but subtracts no offset and does not wrap the
// value to 16 bits. ScaleAnalog below keeps the sign.
void C3DFile::ScaleAnalogNegated(float gen, const std::vector<float>& scales) {
  ForEachAnalogRow(*this, [&](int c, float v) { return -v * gen * At(scales, c, 1.0f); });
}

void C3DFile::ScaleAnalog(float gen, const std::vector<float>& scales) {
  ForEachAnalogRow(*this, [&](int c, float v) { return v * gen * At(scales, c, 1.0f); });
}

// --- Label chains ---

void C3DFile::WritePointLabels(const std::vector<std::string>& labels) {
  // The block is made before the chain is written, so labels may be m_PointLabels itself.
  const std::span<const std::string> list = WithoutOrigin(labels);
  // Every label shares one width, that of the longest, between 4 and 255. With
  // m_Save.fourCharacterLabels it stays at 4, so longer labels have to be fitted to four
  // characters.
  std::size_t w = 4;
  if (!m_Save.fourCharacterLabels)
    for (const auto& l : list) w = std::max(w, l.size());
  w = std::min<std::size_t>(w, 255);
  m_PointLabelLength = static_cast<int32_t>(w);
  WritePointLabelGroups(static_cast<int>(w), static_cast<int>(list.size()), Block(*this, list, w, "a text of POINT:LABELS"));
}

// False when the section had no room for some part; held counts the entries of the parts before
// the first it had no room for (a reader stops there, so no part is written after it).
static bool WriteChain(C3DFile& f, const char* base, const char* description, int width, int count,
                       const std::string& block, std::vector<std::string>& list, std::size_t& held) {
  held = 0;
  // Every part of the list written before goes, however many it had.
  f.DeleteChain(base, "POINT");
  // The list in memory is rebuilt from the block, with ORIGIN in slot 0, so that the first label
  // gets index 1.
  list.assign(1, "ORIGIN");
  const std::size_t w = static_cast<std::size_t>(std::max(width, 0));
  // Entries are split into parts of this size. If a part took 255, a list of 300 would go out as
  // 255 under the first name and 45 under the second.
  const int perPart = static_cast<int>(C3DFile::ChainPartEntries(w));
  for (int k = 0; k * perPart < count; ++k) {
    if (k >= C3DFile::kMostChainParts) return false;
    const int chunk = std::min(perPart, count - k * perPart);
    const std::string name = C3DFile::ChainPartName(base, k + 1);
    const std::size_t from = static_cast<std::size_t>(k) * static_cast<std::size_t>(perPart) * w;
    // substr throws when it starts past the end, so a part beyond a short block begins empty. The
    // resize then pads it with blanks to the size its dimensions declare.
    std::string part =
        from < block.size() ? block.substr(from, static_cast<std::size_t>(chunk) * w) : std::string();
    part.resize(static_cast<std::size_t>(chunk) * w, ' ');
    for (int j = 0; j < chunk; ++j) list.push_back(part.substr(static_cast<std::size_t>(j) * w, w));
    const int dims[2] = {width, chunk};
    if (f.WriteCharParameter(name, "POINT", dims, part.data(), description, false) == nullptr) {
      // The entries the list holds in memory stay whole, for a later write with more room.
      for (int j = (k + 1) * perPart; j < count; ++j) {
        // This part's entries were pushed before the write was tried, so the loop starts with the
        // next part; starting at this one would duplicate them.
        const std::size_t at = static_cast<std::size_t>(j) * w;
        std::string entry = at < block.size() ? block.substr(at, w) : std::string();
        entry.resize(w, ' ');
        list.push_back(std::move(entry));
      }
      return false;
    }
    // Counted only after the part was stored, so held never includes entries the file lacks.
    held += static_cast<std::size_t>(chunk);
  }
  return true;
}

void C3DFile::WritePointLabelGroups(int width, int count, const std::string& block) {
  std::size_t held = 0;
  OldList old;
  // WriteChain runs as a callback and fills both m_PointLabels and held, so held has a meaning
  // only after this call. A negative count is treated as 0.
  const bool written = WriteChainKeepingOld("LABELS", "POINT", static_cast<std::size_t>(std::max(count, 0)), true, [&] {
    return WriteChain(*this, "LABELS", "Point Labels", width, count, block, m_PointLabels, held);
  }, old);
  NoteListRoom("POINT:LABELS", static_cast<std::size_t>(std::max(count, 0)), written, held, old);
  // WriteChain leaves entries padded to the full width; without this trim the padding would become
  // part of the names in memory.
  for (auto& l : m_PointLabels) TrimRightWhitespace(l);
}

void C3DFile::WritePointDescriptions(const std::vector<std::string>& descriptions) {
  const std::span<const std::string> list = WithoutOrigin(descriptions);
  std::size_t w = 4;
  // Descriptions follow the same path as labels, but the four-character setting does not apply, so
  // the longest one sets the width up to 255.
  for (const auto& d : list) w = std::max(w, d.size());
  w = std::min<std::size_t>(w, 255);
  m_PointDescriptionLength = static_cast<int32_t>(w);
  WritePointDescriptionGroups(static_cast<int>(w), static_cast<int>(list.size()),
                              Block(*this, list, w, "a text of POINT:DESCRIPTIONS"));
}

void C3DFile::WritePointDescriptionGroups(int width, int count, const std::string& block) {
  std::size_t held = 0;
  OldList old;
  const bool written = WriteChainKeepingOld("DESCRIPTIONS", "POINT", static_cast<std::size_t>(std::max(count, 0)), true, [&] {
    return WriteChain(*this, "DESCRIPTIONS", "Point Descriptions", width, count, block, m_PointDescriptions, held);
  }, old);
  NoteListRoom("POINT:DESCRIPTIONS", static_cast<std::size_t>(std::max(count, 0)), written, held, old);
  for (auto& d : m_PointDescriptions) TrimRightWhitespace(d);
}

void C3DFile::CleanPointUnits() {
  const uint8_t* p = FindParameter("UNITS", "POINT");
  if (!p) return;
  char units[4] = {' ', ' ', ' ', ' '};  // character parameters are padded with blanks
  // A UNITS parameter that is not text counts as having no characters, so it is replaced by four
  // blanks.
  std::size_t n = m_LastFound.type == -1 ? m_LastFound.valueCount : 0;
  std::size_t i = 0;
  // Leading blanks are skipped, so " m" stays metres.
  while (i < n && p[i] == ' ') ++i;
  // Copies at most four characters from '.' to '~' and stops at the first one outside that range,
  // such as a blank or NUL: " mm" followed by a NUL becomes "mm" and two blanks.
  for (int k = 0; k < 4 && i < n && p[i] >= 46 && p[i] <= 126; ++k, ++i) units[k] = static_cast<char>(p[i]);
  const int dims[1] = {4};
  WriteCharParameter("UNITS", "POINT", dims, units, "Point Units", false);
}

void C3DFile::ReadTypeGroups(std::vector<std::vector<std::string>>& out) {
  out.clear();
  const uint8_t* p = FindParameter("TYPE_GROUPS", "POINT");
  // The dimensions are characters per entry, entries per group and groups. Anything but three
  // stored dimensions of text leaves the result empty.
  if (!p || m_LastFound.type != -1 || m_LastFound.storedDimensionCount != 3) return;
  const std::size_t w = m_LastFound.dimensions[0];
  const std::size_t e = m_LastFound.dimensions[1];
  const std::size_t g = m_LastFound.dimensions[2];
  for (std::size_t k = 0; k < g; ++k) {
    std::vector<std::string> group;
    for (std::size_t j = 0; j < e; ++j) {
      // Entries lie group after group: with w = 8 and e = 2, entry 1 of group 1 starts at byte (1
      // * 2 + 1) * 8 = 24.
      std::string t(reinterpret_cast<const char*>(p + (k * e + j) * w), w);
      const auto nul = t.find('\0');
      if (nul != std::string::npos) t.erase(nul);
      group.push_back(TrimEditText(t));
    }
    out.push_back(std::move(group));
  }
}

void C3DFile::ReadPointNameList(std::vector<std::string>& out, const std::string& name) {
  out.clear();
  std::vector<std::string> rows;
  if (!ReadStringArrayParameter(rows, "POINT", name)) return;
  const bool segments = CompareNoCase(name, "SEGMENTS") == 0;
  for (auto& r : rows) {
    const std::string t = TrimEditText(r);
    if (segments) {
      // SEGMENTS holds segment names, not point names, and each stands for four points: "Pelvis"
      // gives "PelvisO", "PelvisL", "PelvisP" and "PelvisA".
      for (const char* s : {"O", "L", "P", "A"}) out.push_back(t + s);
    } else {
      out.push_back(t);
    }
  }
}

void C3DFile::AddPointTypeNames(const std::string& type, const std::vector<std::string>& names) {
  const std::string typeName = TrimEditText(type);
  // The points of a type are kept in a parameter named after it with an S: type "ANGLE" has its
  // list in POINT:ANGLES.
  const std::string listName = typeName + "S";
  std::vector<std::vector<std::string>> groups;
  ReadTypeGroups(groups);
  bool registered = false;
  std::size_t width = 0;
  // Without existing groups a group has two entries, the list name and the type name. Otherwise
  // the existing count is kept, since the parameter is a rectangular array.
  std::size_t entries = 2;
  for (const auto& g : groups) {
    entries = g.size();
    for (const auto& e : g) {
      width = std::max(width, e.size());
      if (CompareNoCase(e, typeName) == 0) registered = true;
    }
  }
  if (!registered && !names.empty()) {
    std::vector<std::string> g(1, listName);
    // With two entries this gives {"ANGLES", "ANGLE"}; in wider groups the type name fills the
    // remaining places.
    g.resize(std::max<std::size_t>(entries, 1), typeName);
    groups.push_back(g);
    // listName is one character longer than typeName, so measuring it covers both.
    width = std::min<std::size_t>(std::max(width, listName.size()), 255);
    std::string block;
    for (const auto& gr : groups) {
      std::vector<std::string> padded(gr);
      padded.resize(entries);
      block += Block(*this, padded, width, "a text of POINT:TYPE_GROUPS");
    }
    // Repeats until none is found, so a duplicate TYPE_GROUPS cannot remain to be read instead of
    // the new one.
    while (DeleteParameter("TYPE_GROUPS", "POINT")) {
    }
    const int dims[3] = {static_cast<int>(width), static_cast<int>(entries), static_cast<int>(groups.size())};
    NoteListRoom("POINT:TYPE_GROUPS", groups.size(),
                 WriteCharParameter("TYPE_GROUPS", "POINT", dims, block.data(), "", false) != nullptr);
  }
  std::vector<std::string> merged;
  // The stored names are read before the deletes below, which would otherwise lose them. They keep
  // their order and new names follow.
  ReadPointNameList(merged, listName);
  for (const auto& n : names) {
    // Compares with the list as it grows, letter case ignored, so a name given twice in names is
    // added once.
    const bool present = std::any_of(merged.begin(), merged.end(), [&](const std::string& m) {
      return CompareNoCase(TrimEditText(m), n) == 0;
    });
    if (!present) merged.push_back(n);
  }
  while (DeleteParameter(listName, "POINT")) {
  }
  DeleteChain(listName.c_str(), "POINT", 2);
  std::size_t w = 1;
  for (const auto& m : merged) w = std::max(w, m.size());
  if (!merged.empty()) WriteTextChain(listName.c_str(), "POINT", merged, static_cast<int>(std::min<std::size_t>(w, 255)), "");
}

void C3DFile::MarkTypeGroupPoints() {
  std::vector<std::vector<std::string>> groups;
  ReadTypeGroups(groups);
  for (const auto& g : groups)
    for (const auto& entry : g) {
      if (entry.empty()) continue;
      std::vector<std::string> names;
      // Every entry of a group is tried as a list name. One that names no parameter, as a type
      // name may, gives an empty list and marks nothing.
      ReadPointNameList(names, entry);
      for (const auto& n : names) {
        const int index = FindTargetIndex(n);
        // Index 0 is the ORIGIN slot, so only positive indexes are points that can be marked.
        if (index <= 0) continue;
        if (m_PointDisplayModes.size() <= static_cast<std::size_t>(index))
          m_PointDisplayModes.resize(index + 1, 0);
        m_PointDisplayModes[index] = 3;
      }
    }
}

bool C3DFile::ReadStringListParameter(std::vector<std::string>& out, const std::string& group,
                                      const std::string& name) {
  out.clear();
  const uint8_t* p = FindParameter(name, group);
  if (!p) return false;
  for (std::string& t : CharParameterRows(p, m_LastFound)) {
    // Removes every NUL and joins what is around it, whereas ReadStringArrayParameter cuts at the
    // first: "AB", NUL, "C" gives "ABC" here and "AB" there. This reader also stays with the one
    // parameter and does not follow a chain.
    t.erase(std::remove(t.begin(), t.end(), '\0'), t.end());
    out.push_back(TrimEditText(t));
  }
  return true;
}

bool C3DFile::ReadIntListParameter(std::vector<int16_t>& out, const std::string& group,
                                   const std::string& name) {
  out.clear();
  const uint8_t* p = FindParameter(name, group);
  if (!p) return false;
  // True means the parameter exists, not that it held integers: another type gives true with an
  // empty list.
  if (m_LastFound.type == 2)
    for (std::size_t i = 0; i < m_LastFound.valueCount; ++i)
      out.push_back(static_cast<int16_t>(ReadWord(p + 2 * i)));
  return true;
}

bool C3DFile::ReadByteListParameter(std::vector<uint8_t>& out, const std::string& group,
                                    const std::string& name) {
  out.clear();
  const uint8_t* p = FindParameter(name, group);
  if (!p) return false;
  const int size = c3d::ValueSize(m_LastFound.type);
  // Copies the values as stored, without conversion, so the result counts bytes and not values:
  // three 16-bit integers give 6 bytes.
  out.assign(p, p + m_LastFound.valueCount * static_cast<std::size_t>(size));
  return true;
}

bool C3DFile::InsertEventTime(std::vector<float>& times, float t) const {
  const float r = GetPointRate();
  // The negated test also refuses NaN. The end is inclusive: 200 frames at 100 Hz accept times up
  // to 2.0 s.
  if (!(t >= 0.0f) || t > static_cast<float>(m_FrameCount) / r) return false;
  // Events closer than half a frame count as the same one. At 100 Hz that is 0.005 s, so with 1.0
  // in the list 1.003 is refused and 1.01 is accepted.
  for (float x : times)
    if (std::fabs(t - x) < 1.0f / (2.0f * r)) return false;
  // upper_bound needs times in ascending order on entry, and inserting at its position keeps them
  // so.
  times.insert(std::upper_bound(times.begin(), times.end(), t), t);
  return true;
}

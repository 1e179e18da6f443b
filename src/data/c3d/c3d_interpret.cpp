// Interpretation of the parameter groups into the motion-file model.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/number_text.h"
#include "core/strings.h"
#include "core/scoped_value.h"
#include "data/c3d/c3d_file.h"
#include "data/c3d/c3d_frame_count.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"

namespace {

constexpr uint16_t kMaxFrameWordCount = 65535;

std::string UpToNul(std::string text) {
  const auto nul = text.find('\0');
  if (nul != std::string::npos) text.erase(nul);
  return text;
}

std::string Trimmed(std::string text) {
  TrimRightWhitespace(text);
  TrimLeftWhitespace(text);
  return text;
}

// What a list of labels gave twice (letter case ignored) and the naming numbered, said once: the
// repeats, the first of them and the name a repeat took; empty when no label repeats another.
std::string RepeatedLabels(const std::vector<std::string>& given, const std::vector<std::string>& named,
                           std::size_t first, std::size_t end, const char* list) {
  std::unordered_map<std::string, std::size_t> seen;  // by upper-case label: how often
  std::size_t repeats = 0;
  std::string repeated;
  for (std::size_t i = first; i < end && i < given.size(); ++i) {
    std::string key = Trimmed(UpToNul(given[i]));
    if (key.empty()) continue;
    MakeUpper(key);
    if (seen[key]++ > 0 && repeats++ == 0) repeated = Trimmed(UpToNul(given[i]));
  }
  if (repeats == 0) return {};
  // The name the first renamed label of the repeated one took.
  std::string renamed;
  for (std::size_t i = first; i < end && i < given.size() && i < named.size() && renamed.empty(); ++i)
    if (CompareNoCase(Trimmed(UpToNul(given[i])), repeated) == 0 && named[i] != Trimmed(UpToNul(given[i])))
      renamed = named[i];
  if (repeats == 1)
    return FormatStdString("its %s give %s twice; the repeat is named %s", list, repeated.c_str(), renamed.c_str());
  return FormatStdString("its %s give %d labels again (the first %s); each repeat is named with a number, as %s",
                         list, static_cast<int>(repeats), repeated.c_str(), renamed.c_str());
}

std::string Lower(std::string text) {
  MakeLower(text);
  return text;
}

std::string DefaultPointName(int i) {
  return NumberedName(i < 10 ? "P00" : i < 100 ? "P0" : "P", i);
}

// The text without bytes that are not printable: control characters and bytes that are not part
// of a valid UTF-8 sequence are left out (a damaged label gives no binary signal name); trimmed.
std::string PrintableText(const std::string& text) {
  std::string out;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = s[i];
    if (c >= 0x20 && c < 0x7F) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    std::size_t length = 0;
    if (c >= 0xC2 && c <= 0xDF) length = 2;
    else if (c >= 0xE0 && c <= 0xEF) length = 3;
    else if (c >= 0xF0 && c <= 0xF4) length = 4;
    bool valid = length > 0 && i + length <= n;
    for (std::size_t k = 1; valid && k < length; ++k) valid = (s[i + k] & 0xC0) == 0x80;
    if (valid) {
      out.append(text, i, length);
      i += length;
    } else {
      ++i;
    }
  }
  return Trimmed(out);
}

// True when the text, without its trailing blanks and NUL padding, is printable text throughout
// (PrintableText keeps every byte of it): a label read from a damaged section is not.
bool IsPrintableText(const std::string& text) {
  std::string kept = text;
  while (!kept.empty() && (kept.back() == ' ' || kept.back() == '\0')) kept.pop_back();
  return PrintableText(kept) == Trimmed(kept) && kept.find('\0') == std::string::npos;
}

// Rounds half away from zero; values beyond the int range (and NaN) give the nearest limit or 0.
int RoundHalf(double x) {
  if (!std::isfinite(x)) return 0;
  const double r = x >= 0 ? x + 0.5 : x - 0.5;
  return static_cast<int>(std::clamp(r, -2147483647.0, 2147483647.0));
}

}  // namespace

void C3DFile::ReadLabelListParameter(const uint8_t* data, std::vector<std::string>& out) {
  out.clear();
  for (auto& row : CharParameterRows(data, m_LastFound)) out.push_back(Trimmed(UpToNul(row)));
}

static float LengthFactor(const std::string& units, float current) {
  const std::string u = Lower(Trimmed(UpToNul(units)));
  (void)current;
  if (u == "m" || u == "mete" || u == "meter" || u == "meters") return 1.0f;
  if (u == "cm") return 0.01f;
  return 0.001f;
}

static float PowerFactor(const std::string& units) {
  const std::string u = Lower(Trimmed(UpToNul(units)));
  if (u == "w" || u == "watts") return 1.0f;
  if (u == "cw" || u == "centiwatts") return 0.01f;
  if (u == "mw" || u == "milliwatts") return 0.001f;
  if (u == "kw" || u == "kilowatts") return 1000.0f;
  return 1.0f;
}

static float MomentFactor(const std::string& units) {
  const std::string u = Lower(Trimmed(UpToNul(units)));
  if (u == "nm") return 1.0f;
  if (u == "ncm") return 0.01f;
  if (u == "nmm") return 0.001f;
  return 1.0f;
}

void C3DFile::ReadPointLabelLists() {
  const int count = m_HeaderCopy.points;
  m_PointLabels.assign(static_cast<std::size_t>(count) + 1, std::string());
  m_PointDescriptions.assign(static_cast<std::size_t>(count) + 1, std::string());
  m_PointLabels[0] = m_PointDescriptions[0] = "ORIGIN";
  m_PointLabelCount = m_PointDescriptionCount = 0;
  m_PointLabelLength = m_PointDescriptionLength = 4;
  int nextLabel = 1;
  int nextDescription = 1;
  auto take = [&](const char* base, int n, std::vector<std::string>& list, int& next, int& total,
                  int& longest) {
    const std::string name = n == 1 ? std::string(base) : NumberedName(base, n);
    const uint8_t* p = FindParameter(name, "POINT");
    if (!p) return false;
    if (m_LastFound.type != -1) return true;
    total += m_LastFound.dimensions[1];
    longest = std::max(longest, m_LastFound.dimensions[0]);
    const std::size_t width = static_cast<std::size_t>(std::max(m_LastFound.dimensions[0], 0));
    const std::size_t rows = width > 0 ? m_LastFound.valueCount / width : 0;
    for (std::size_t i = 0; i < rows; ++i) {
      const std::string_view row(reinterpret_cast<const char*>(p) + i * width, width);
      std::string text(row.substr(0, row.find('\0')));
      TrimRightWhitespace(text);
      TrimLeftWhitespace(text);
      if (text.empty()) text = DefaultPointName(next);
      if (next >= static_cast<int>(list.size())) list.resize(static_cast<std::size_t>(next) + 1);
      list[next++] = std::move(text);
    }
    return true;
  };
  // Chains end at the first number with neither parameter; 65535 points need at most 258 chunks.
  for (int n = 1; n <= 300; ++n) {
    const bool a = take("LABELS", n, m_PointLabels, nextLabel, m_PointLabelCount, m_PointLabelLength);
    const bool b = take("DESCRIPTIONS", n, m_PointDescriptions, nextDescription, m_PointDescriptionCount,
                        m_PointDescriptionLength);
    if (!a && !b) break;
  }
  for (int i = nextLabel; i <= count; ++i) m_PointLabels[i] = DefaultPointName(i);
  for (int i = nextDescription; i <= count; ++i) m_PointDescriptions[i] = DefaultPointName(i);
  const std::vector<std::string> given = m_PointLabels;
  NamePointSlots();
  if (const std::string repeated =
          RepeatedLabels(given, m_PointLabels, 1, static_cast<std::size_t>(count) + 1, "POINT:LABELS");
      !repeated.empty())
    ReportReadNote(repeated);
}

bool C3DFile::InterpretParameters(int* dataStart) {
  // 1. MANUFACTURER
  std::string text;
  if (GetParameterString("COMPANY", "MANUFACTURER", text)) m_Company = Trimmed(UpToNul(text));
  if (GetParameterString("SOFTWARE", "MANUFACTURER", text)) m_Software = Trimmed(UpToNul(text));
  std::vector<int> ints;
  if (GetParameterInts("VERSION", "MANUFACTURER", ints))
    for (int i = 0; i < 3; ++i)
      m_ManufacturerVersion[i] = i < static_cast<int>(ints.size()) ? (ints[i] & 0xFFFF) : 0;
  if (GetParameterString("VERSION_LABEL", "MANUFACTURER", text)) m_VersionLabel = Trimmed(UpToNul(text));
  if (const uint8_t* p = FindParameter("FILE_REVISIONS", "MANUFACTURER"); p && m_LastFound.type == -1) {
    m_FileRevisions.clear();
    const std::size_t w = m_LastFound.dimensions[0];
    const std::size_t fields = m_LastFound.dimensions[1];
    const std::size_t revisions =
        m_LastFound.storedDimensionCount >= 3 ? static_cast<std::size_t>(m_LastFound.dimensions[2]) : 1;
    C3DManufacturerRecord own;
    for (std::size_t r = 0; r < revisions && w * fields * (r + 1) <= m_LastFound.valueCount; ++r) {
      C3DManufacturerRecord rec = own;
      rec.texts.clear();
      for (std::size_t k = 0; k < fields; ++k)
        rec.texts.push_back(UpToNul(std::string(reinterpret_cast<const char*>(p + (r * fields + k) * w), w)));
      m_FileRevisions.push_back(rec);
    }
  }
  // 2-4. POINT:USED, UNITS, RATE
  int value = 0;
  float fvalue = 0.0f;
  m_PointsUsed =
      static_cast<uint16_t>(GetParameterInt("USED", "POINT", value) ? c3d::UnsignedWord(value) : m_HeaderCopy.points);
  if (GetParameterString("UNITS", "POINT", text)) m_PointUnitFactor = LengthFactor(text, m_PointUnitFactor);
  // A rate that cannot be one (0, negative, NaN, infinite) gives way to the header's; the data
  // are laid out by the header's samples per frame either way (ReadAnalogParameters).
  const auto usableRate = [](float rate) { return std::isfinite(rate) && rate > 0.0f; };
  const bool reading = dataStart != nullptr;
  if (GetParameterFloat("RATE", "POINT", fvalue) && usableRate(fvalue)) {
    m_PointRate = fvalue;
    m_HeaderCopy.rate = fvalue;
  } else {
    const bool given = FindParameter("RATE", "POINT") != nullptr;
    m_PointRate = m_HeaderCopy.rate;
    if (reading && given && usableRate(m_HeaderCopy.rate))
      ReportReadWarning(FormatStdString("POINT:RATE of %g cannot be a frame rate; the header's %g Hz is used",
                                        static_cast<double>(fvalue), static_cast<double>(m_HeaderCopy.rate)));
    else if (reading && given)
      ReportReadWarning(FormatStdString(
          "neither POINT:RATE (%g) nor the header gives a frame rate; the frames are numbered one a second",
          static_cast<double>(fvalue)));
  }
  // 5. Data start: the header wins.
  m_PointDataStart = static_cast<uint16_t>(m_HeaderCopy.dataStart);
  if (GetParameterInt("DATA_START", "POINT", value) && c3d::UnsignedWord(value) != m_HeaderCopy.dataStart) {
    if (m_Header.size() >= c3d::kBlockSize)
      c3d::WriteWordAs(m_InputProcessor, &m_Header[c3d::header::kDataStart],
                       static_cast<uint16_t>(m_HeaderCopy.dataStart));
    WriteIntScalar("DATA_START", "POINT", static_cast<int16_t>(m_HeaderCopy.dataStart), "Point Data Start");
  }
  if (dataStart) *dataStart = m_HeaderCopy.dataStart;
  // TRIAL fields (base 65535), read before any edit of the range writes them.
  auto field = [](const std::vector<int>& words) {
    const int64_t value = c3d::TrialFieldValue(words[0], words.size() > 1 ? words[1] : 0);
    return static_cast<int>(std::min<int64_t>(value, c3d::kMostFrames));
  };
  int start = 0;
  if (GetParameterInts("ACTUAL_START_FIELD", "TRIAL", ints) && !ints.empty()) start = field(ints);
  // 6 and 8. Frames, from every record that states them (c3d_frame_count.h).
  // A header whose last frame word is full cannot number a longer or later trial.
  const c3d::ResolvedFrameCount resolved = c3d::ResolveFrameCount(
      FrameCountRecords(std::max(m_HeaderCopy.lastFrame - m_HeaderCopy.firstFrame + 1, 0),
                        m_Header.size() >= c3d::kBlockSize &&
                            ReadWord(&m_Header[c3d::header::kLastFrame]) == kMaxFrameWordCount));
  int frames = static_cast<int>(resolved.count);
  // Interpreted again (after an edit of its parameters too), a section that had no room for the
  // trial's frame count leaves the frames as the trial holds them (a save refuses to write them
  // short). A trial read anew has no such note yet.
  if (frames != m_FrameCount && FrameCountWithoutRoom()) frames = m_FrameCount;
  if (dataStart && !resolved.disagreement.empty())
    ReportReadWarning(resolved.disagreement + "; " + std::to_string(frames) + " frames are read");
  m_FrameRoundingSlack = resolved.roundingSlack;
  if (resolved.headerBound) SetFrameRange(1, frames);
  // 7. TRIAL fields (read above)
  if (m_FramesRenumbered) {
    // A first frame past one word: the header holds 65535 and the TRIAL field the number.
    if (m_OriginalFirstFrame == kMaxFrameWordCount && start > kMaxFrameWordCount) {
      m_OriginalFirstFrame = start;
      m_TimeOffset = m_HeaderCopy.rate > 0.0f ? static_cast<float>(start - 1) / m_HeaderCopy.rate : 0.0f;
    }
    start = m_OriginalFirstFrame;
    WriteOriginalFirstFrame();
  }
  // 9.
  SetFrameRange(1, frames);
  // 10.
  if (GetParameterInts("ORIGINAL_FIRST_FRAME", "KESTROVA", ints) && !ints.empty()) {
    // A word (frames 32768 to 65535 too), or two past it.
    m_OriginalFirstFrame = field(ints);
    if (m_OriginalFirstFrame < 1) m_OriginalFirstFrame = 1;
    m_TimeOffset =
        m_HeaderCopy.rate > 0.0f ? static_cast<float>(m_OriginalFirstFrame - 1) / m_HeaderCopy.rate : 0.0f;
  }
  // 11. Scale
  if (GetParameterFloat("SCALE", "POINT", fvalue) && std::isfinite(fvalue)) {
    m_PointScale = fvalue;
    m_HeaderCopy.scale = fvalue;
  } else {
    m_PointScale = m_HeaderCopy.scale;
  }
  // 12. Point count check
  if (FindParameter("LABELS", "POINT") && m_HeaderCopy.points != m_PointsUsed) {
    const int labelRows = m_LastFound.dimensions[1];
    if (m_HeaderCopy.points != labelRows) {
      m_HeaderCopy.points = m_PointsUsed;
    } else {
      m_PointsUsed = static_cast<uint16_t>(m_HeaderCopy.points);
      WriteIntScalar("USED", "POINT", static_cast<int16_t>(m_PointsUsed), "Number of Points Used");
    }
  }
  // Reading, the points must fit the input before a label is made for each.
  const uint64_t word = m_PointScale < 0.0f ? 4 : 2;
  m_CheckingInput = dataStart != nullptr;
  if (m_CheckingInput) {
    const uint16_t declared = m_PointsUsed;
    if (!CountFitsInput(m_PointsUsed, 4 * word, "points", "POINT")) return false;
    if (m_PointsUsed != declared)
      WriteIntScalar("USED", "POINT", static_cast<int16_t>(m_PointsUsed), "Number of Points Used");
  }
  // 13-16. Labels and descriptions
  m_HeaderCopy.points = m_PointsUsed;
  // The chains keep the file's own records: a point without a text gets a default one in the lists
  // only, and only edits write them.
  ReadPointLabelLists();
  // 17. Quantity lists
  struct ListName {
    const char* name;
    const char* alternative;
    std::vector<std::string>* list;
  };
  const ListName lists[] = {
      {"ANGLES", "ANGLE", &m_AngleLabels},    {"ANGVELS", nullptr, &m_AngVelLabels},
      {"MOMENTS", "MOMENT", &m_MomentLabels}, {"FORCES", "FORCE", &m_ForceLabels},
      {"POWERS", "POWER", &m_PowerLabels},    {"GRFS", "GRF", &m_GrfLabels},
      {"COPS", "COP", &m_CopLabels},          {"FREEMOMENTS", "FREEMOMENT", &m_FreeMomentLabels}};
  for (const auto& l : lists) {
    l.list->clear();
    const uint8_t* p = FindParameter(l.name, "POINT");
    if (!p && l.alternative) p = FindParameter(l.alternative, "POINT");
    if (!p) continue;
    ReadLabelListParameter(p, *l.list);
    // Past 255 names a list goes on in ANGLES2, ANGLES3 ...
    std::vector<std::string> part;
    for (int n = 2; n <= kMostChainParts && (p = FindParameter(ChainPartName(l.name, n), "POINT")); ++n) {
      ReadLabelListParameter(p, part);
      l.list->insert(l.list->end(), part.begin(), part.end());
    }
  }
  // 18. Units
  if (GetParameterString("ANGLE_UNITS", "POINT", text)) m_AngleUnitFactor = 1.0f;
  if (GetParameterString("FORCE_UNITS", "POINT", text)) m_ForceUnitFactor = 1.0f;
  if (GetParameterString("POWER_UNITS", "POINT", text)) m_PowerUnitFactor = PowerFactor(text);
  if (GetParameterString("MOMENT_UNITS", "POINT", text)) m_MomentUnitFactor = MomentFactor(text);
  // 19. Group readers
  if (!ReadAnalogParameters()) return false;
  ReadRotationParameters();
  ReadEmgParameters();
  ReadPressureParameters();
  ReadForcePlatformParameters();
  ReadForceStructureParameters();
  // 20. Tags
  std::vector<std::string> rows;
  if (ReadTextChain("KESTROVA", "TAGS", nullptr, rows, nullptr))
    for (auto& r : rows) ZIdCapDataFile::AddTag(Trimmed(r));
  // 21. Events
  ReadEventGroup();
  return true;
}

bool C3DFile::CountFitsInput(uint16_t& count, uint64_t bytesPerFrame, const char* what, const char* group) {
  if (m_FrameCount > 0) {
    const int start = m_InputDataStart > 0 ? m_InputDataStart : m_HeaderCopy.dataStart;
    const uint64_t offset = start > 0 ? (start - 1ull) * c3d::kBlockSize : 0;
    const uint64_t available = m_InputSize > offset ? m_InputSize - offset : 0;
    if (available >= bytesPerFrame * count) return true;
    ReportReadError(FormatStdString("the data section cannot hold one frame of %d %s", static_cast<int>(count), what));
    return false;
  }
  // Without frames each is only a name: one of the group's label or description rows, in at least
  // four bytes of the input.
  const uint64_t limit = std::min<uint64_t>(m_InputSize / 4, NamedRows(group));
  if (count <= limit) return true;
  ReportReadWarning(FormatStdString("the file declares %d %s without frames; %d are read", static_cast<int>(count),
                                    what, static_cast<int>(limit)));
  count = static_cast<uint16_t>(limit);
  return true;
}

uint64_t C3DFile::NamedRows(const char* group) {
  const auto rows = [this](const uint8_t* p) -> uint64_t {
    if (!p || m_LastFound.type != -1 || m_LastFound.dimensions[0] <= 0) return 0;
    return m_LastFound.valueCount / static_cast<std::size_t>(m_LastFound.dimensions[0]);
  };
  uint64_t labels = 0;
  uint64_t descriptions = 0;
  if (std::string_view(group) == "POINT" || std::string_view(group) == "ANALOG") {
    // As the labels are read: the chains end at the first number with neither parameter.
    for (int n = 1; n <= 300; ++n) {
      const uint8_t* label = FindParameter(n == 1 ? std::string("LABELS") : NumberedName("LABELS", n), group);
      labels += rows(label);
      const uint8_t* description =
          FindParameter(n == 1 ? std::string("DESCRIPTIONS") : NumberedName("DESCRIPTIONS", n), group);
      descriptions += rows(description);
      if (!label && !description) break;
    }
  } else {
    const uint8_t* label = FindParameter("LABELS", group);
    labels = rows(label ? label : FindParameter("LABEL", group));
    const uint8_t* description = FindParameter("DESCRIPTIONS", group);
    descriptions = rows(description ? description : FindParameter("DESCRIPTION", group));
  }
  return std::max(labels, descriptions);
}

bool C3DFile::ReadAnalogParameters() {
  int value = 0;
  float fvalue = 0.0f;
  m_AnalogUsed = static_cast<uint16_t>(
      GetParameterInt("USED", "ANALOG", value) ? std::max(c3d::UnsignedWord(value), 0) : m_HeaderCopy.analogChannels);
  if (m_AnalogUsed == 0) return true;
  const float pointRate = m_PointRate;
  const int headerSpf = m_HeaderCopy.samplesPerFrame;
  const bool rateGiven = GetParameterFloat("RATE", "ANALOG", fvalue);
  if (rateGiven && std::isfinite(fvalue) && fvalue > 0.0f) {
    m_AnalogRate = fvalue;
  } else {
    m_AnalogRate = static_cast<float>(headerSpf) * pointRate;
    if (m_CheckingInput && rateGiven)
      ReportReadWarning(FormatStdString(
          "ANALOG:RATE of %g cannot be a sampling rate; the header's %d samples a frame (%g Hz) are used",
          static_cast<double>(fvalue), headerSpf, static_cast<double>(m_AnalogRate)));
  }
  // Samples per point frame.
  if (!(pointRate > 0.0f) || !(m_AnalogRate > 0.0f)) {
    // Without rates the header's layout of the data stands: its samples per frame, or the analog
    // measurements of a frame shared among the channels.
    const int perFrame = m_HeaderCopy.analogPerFrame;
    const int spf = headerSpf > 0 ? headerSpf : perFrame > 0 && m_AnalogUsed > 0 ? perFrame / m_AnalogUsed : 1;
    m_AnalogSamplesPerFrame = static_cast<uint16_t>(std::clamp(spf, 1, 65535));
  } else {
    m_AnalogRateWarning = RoundHalf(static_cast<double>(headerSpf) * pointRate) != RoundHalf(m_AnalogRate);
    const int ra = RoundHalf(m_AnalogRate);
    const int rp = RoundHalf(pointRate);
    if (rp > 0 && ra % rp == 0 && ra / rp <= 65535) {
      const int quotient = ra / rp;
      m_AnalogSamplesPerFrame = static_cast<uint16_t>(quotient);
      // The header and ANALOG:RATIO are written only where they say otherwise.
      if (quotient != headerSpf || FindParameter("RATIO", "ANALOG")) SetAnalogToPointRatio(quotient);
      m_AnalogRateWarning = false;
    } else if (headerSpf > 0) {
      // The data are laid out by the header's samples per frame; a computed value would misalign
      // every frame after the first.
      m_AnalogSamplesPerFrame = static_cast<uint16_t>(headerSpf);
    } else {
      const double spf =
          std::trunc((static_cast<double>(m_AnalogRate) + 0.001) / pointRate) + (m_AnalogRateWarning ? 1 : 0);
      m_AnalogSamplesPerFrame = static_cast<uint16_t>(std::clamp(spf, 1.0, 65535.0));
    }
  }
  // Reading, the channels must fit the input before anything is made for each.
  if (m_CheckingInput) {
    const uint16_t declared = m_AnalogUsed;
    const uint64_t word = m_PointScale < 0.0f ? 4 : 2;
    if (!CountFitsInput(m_AnalogUsed, word * static_cast<uint64_t>(AnalogSamplesInData()), "analog channels",
                        "ANALOG"))
      return false;
    if (m_AnalogUsed != declared)
      WriteIntScalar("USED", "ANALOG", static_cast<int16_t>(m_AnalogUsed), "Number of Analog Channels Used");
  }
  const bool generalGiven = GetParameterFloat("GEN_SCALE", "ANALOG", fvalue);
  m_AnalogGenScale = generalGiven && std::isfinite(fvalue) ? fvalue : 1.0f;
  // A general scale that scales nothing is said: one of 0 makes every sample 0, one that is no
  // number is read as 1.
  if (m_CheckingInput && generalGiven && !std::isfinite(fvalue))
    ReportReadWarning(FormatStdString("ANALOG:GEN_SCALE of %g is no scale; the analog samples are read with a general "
                                      "scale of 1",
                                      static_cast<double>(fvalue)));
  if (m_CheckingInput && generalGiven && fvalue == 0.0f)
    ReportReadWarning("ANALOG:GEN_SCALE is 0, so every analog sample reads as 0");
  // Past 255 channels the scales, offsets and baselines go on in SCALE2, OFFSET2, BASELINES2 ...
  ReadNumberChain("ANALOG", "SCALE", m_AnalogScales);
  m_AnalogScales.resize(m_AnalogUsed, 1.0f);
  std::string text;
  m_AnalogFormat.clear();
  if (GetParameterString("FORMAT", "ANALOG", text)) m_AnalogFormat = Trimmed(text);
  if (CompareNoCase(m_Company, "Motion Lab Systems") == 0 && m_AnalogFormat.empty())
    m_AnalogFormat = "SIGNED";
  m_AnalogBits = GetParameterInt("BITS", "ANALOG", value) ? value : 12;
  m_AnalogOffsets.assign(m_AnalogUsed, 0);
  std::vector<int> raw;
  if (m_AnalogFormat.empty()) {
    int first = 0;
    if (FindParameter("OFFSET", "ANALOG") && m_LastFound.type == 2 && m_LastFound.valueCount > 0 &&
        GetParameterInts("OFFSET", "ANALOG", raw))
      first = raw[0] & 0xFFFF;
    const bool isUnsigned = (m_AnalogBits == 12 && first >= 2000) || (m_AnalogBits == 16 && first >= 32700);
    // Told by the offsets; ANALOG:FORMAT is written only when an edit of the offsets could tell
    // otherwise (SetAnalogOffsets).
    m_AnalogFormat = isUnsigned ? "UNSIGNED" : "SIGNED";
  }
  const bool unsignedFormat = CompareNoCase(m_AnalogFormat, "UNSIGNED") == 0;
  auto readOffsets = [&](const char* name) {
    std::size_t next = 0;
    for (int part = 1; part <= 300; ++part) {
      const uint8_t* p = FindParameter(part == 1 ? std::string(name) : NumberedName(name, part), "ANALOG");
      if (!p) return part > 1;
      const std::size_t n = std::min<std::size_t>(m_LastFound.valueCount,
                                                  m_AnalogUsed - std::min<std::size_t>(next, m_AnalogUsed));
      for (std::size_t i = 0; i < n; ++i) {
        if (m_LastFound.type == 4) {
          const float v = ReadFloat(p + 4 * i);
          m_AnalogOffsets[next + i] = std::isfinite(v) && std::fabs(v) < 2.0e9f ? static_cast<int32_t>(v) : 0;
        } else if (m_LastFound.type == 2) {
          const uint16_t w = ReadWord(p + 2 * i);
          m_AnalogOffsets[next + i] = unsignedFormat ? static_cast<int32_t>(w) : static_cast<int16_t>(w);
        }
      }
      next += m_LastFound.valueCount;
    }
    return true;
  };
  if (!readOffsets("OFFSET") && readOffsets("OFFSETS")) {
    DeleteParameter("OFFSETS", "ANALOG");
    SetAnalogOffsets(m_AnalogOffsets);
  }
  if (m_AnalogRepairMode == 1 || m_AnalogRepairMode == 2) {
    std::fill(m_AnalogOffsets.begin(), m_AnalogOffsets.end(), 0);
    SetAnalogOffsets(m_AnalogOffsets);
    WriteIntScalar("BITS", "ANALOG", 16, "Number of Analog Bits");
    m_AnalogBits = 16;
    SetAnalogFormat("SIGNED");
  }
  // Labels, descriptions, units.
  // Past 255 channels the lists go on in LABELS2, DESCRIPTIONS2, UNITS2 ...
  auto rows = [&](const char* name, const char* alternative, std::vector<std::string>& out, int32_t* sizes) {
    return ReadTextChain("ANALOG", name, alternative, out, sizes);
  };
  rows("LABELS", "LABEL", m_AnalogLabels, &m_AnalogLabelRecordSizes[0]);
  const std::vector<std::string> givenChannels = m_AnalogLabels;
  NameAnalogChannels();
  if (const std::string repeated = RepeatedLabels(givenChannels, m_AnalogLabels, 0,
                                                  static_cast<std::size_t>(std::max<int32_t>(m_AnalogUsed, 0)), "ANALOG:LABELS");
      !repeated.empty())
    ReportReadNote(repeated);
  // A channel's scale that is no number makes its every sample missing (counted with the others
  // when the data are read), and one of 0 makes each of them 0; the channels are named.
  if (m_CheckingInput) {
    for (const bool zero : {false, true}) {
      std::string unscaled;
      size_t count = 0;
      for (size_t c = 0; c < m_AnalogScales.size(); ++c) {
        if (zero ? m_AnalogScales[c] != 0.0f : std::isfinite(m_AnalogScales[c])) continue;
        if (++count <= 5) unscaled += (count == 1 ? "" : ", ") + Trimmed(GetAnalogLabel(static_cast<int>(c)));
      }
      if (count > 5) unscaled += " and " + std::to_string(count - 5) + " more";
      if (count > 0)
        ReportReadWarning("ANALOG:SCALE is " + std::string(zero ? "0" : "no number") + " for the channel" +
                          (count == 1 ? " " : "s ") + unscaled + ", so " + (count == 1 ? "its" : "their") +
                          (zero ? " samples read as 0" : " samples are missing"));
    }
  }
  rows("UNITS", nullptr, m_AnalogUnits, &m_AnalogLabelRecordSizes[4]);
  if (!rows("DESCRIPTIONS", "DESCRIPTION", m_AnalogDescriptions, &m_AnalogLabelRecordSizes[2]))
    m_AnalogDescriptions.assign(m_AnalogLabels.size(), std::string());
  m_AnalogBaselines.assign(m_AnalogUsed, 0.0f);
  std::vector<float> baselines;
  if (ReadNumberChain("ANALOG", "BASELINES", baselines)) {
    if (baselines.size() > m_AnalogBaselines.size()) m_AnalogBaselines.resize(baselines.size(), 0.0f);
    std::copy(baselines.begin(), baselines.end(), m_AnalogBaselines.begin());
  }
  return true;
}

bool C3DFile::ReadTextRows(const char* group, const char* name, const char* alternative,
                           std::vector<std::string>& out) {
  const uint8_t* p = FindParameter(name, group);
  if (!p && alternative) p = FindParameter(alternative, group);
  if (!p || m_LastFound.type != -1) return false;
  out.clear();
  for (auto& r : CharParameterRows(p, m_LastFound)) {
    r.erase(std::remove(r.begin(), r.end(), '\0'), r.end());
    out.push_back(r);
  }
  return true;
}

void C3DFile::ReadGroupLabels(const char* group, std::vector<std::string>& labels,
                              std::vector<std::string>& descriptions, std::array<int32_t, 3>& sizes) {
  // Past 255 channels the lists go on in LABELS2, DESCRIPTIONS2 ...
  ReadTextChain(group, "LABELS", "LABEL", labels, sizes.data());
  int32_t described[2] = {0, 0};
  if (ReadTextChain(group, "DESCRIPTIONS", "DESCRIPTION", descriptions, described)) sizes[2] = described[1];
}

void C3DFile::ReadRotationParameters() {
  int value = 0;
  float fvalue = 0.0f;
  if (!GetParameterInt("DATA_START", "ROTATION", value)) return;
  m_RotationDataStart = static_cast<uint16_t>(value);
  m_RotationsUsed = static_cast<uint16_t>(
      GetParameterInt("USED", "ROTATION", value) ? std::max(c3d::UnsignedWord(value), 0) : m_HeaderCopy.analogChannels);
  if (m_RotationsUsed == 0) return;
  m_RotationRate = GetParameterFloat("RATE", "ROTATION", fvalue) ? fvalue : m_PointRate;
  ReadGroupLabels("ROTATION", m_RotationLabels, m_RotationDescriptions, m_RotationLabelRecordSizes);
}

void C3DFile::ReadEmgParameters() {
  int value = 0;
  float fvalue = 0.0f;
  if (!GetParameterInt("DATA_START", "EMG", value)) return;
  m_EmgDataStart = static_cast<uint16_t>(value);
  m_EmgUsed = static_cast<uint16_t>(GetParameterInt("USED", "EMG", value) ? std::max(c3d::UnsignedWord(value), 0)
                                                                          : m_HeaderCopy.analogChannels);
  if (m_EmgUsed == 0) return;
  m_EmgRate = GetParameterFloat("RATE", "EMG", fvalue) && std::isfinite(fvalue) ? fvalue : m_AnalogRate;
  if (GetParameterInt("RATIO", "EMG", value) && value > 0) {
    m_EmgRatio = value;
  } else {
    const float rate = m_PointRate > 0.0f ? m_PointRate : 1.0f;
    m_EmgRatio = std::clamp(RoundHalf(static_cast<double>(m_EmgRate) / rate), 0, 65535);
  }
  ReadGroupLabels("EMG", m_EmgLabels, m_EmgDescriptions, m_EmgLabelRecordSizes);
  // The units, scales, offsets and baselines, so that a rewrite of the group keeps them.
  if (!ReadTextChain("EMG", "UNITS", "UNIT", m_EmgUnits, nullptr)) m_EmgUnits.clear();
  ReadNumberChain("EMG", "SCALE", m_EmgScales);
  std::vector<float> numbers;
  ReadNumberChain("EMG", "OFFSET", numbers);
  m_EmgOffsets.clear();
  for (float v : numbers) m_EmgOffsets.push_back(std::isfinite(v) && std::fabs(v) < 2.0e9f ? static_cast<int32_t>(v) : 0);
  ReadNumberChain("EMG", "BASELINES", m_EmgBaselines);
}

void C3DFile::ReadPressureParameters() {
  int value = 0;
  float fvalue = 0.0f;
  if (!GetParameterInt("DATA_START", "PRESSURE", value)) return;
  m_PressureDataStart = static_cast<uint16_t>(value);
  m_PressureUsed =
      static_cast<uint16_t>(GetParameterInt("USED", "PRESSURE", value) ? std::max(c3d::UnsignedWord(value), 0) : m_PointsUsed);
  if (m_PressureUsed == 0) return;
  m_PressureRate = GetParameterFloat("RATE", "PRESSURE", fvalue) ? fvalue : m_PointRate;
  ReadGroupLabels("PRESSURE", m_PressureLabels, m_PressureDescriptions, m_PressureLabelRecordSizes);
}

const EventDetail* C3DFile::FindEventDetail(const std::string& name, float time) const {
  for (const auto& [key, detail] : m_EventDetails)
    if (key.second == time && key.first == name) return &detail;
  return nullptr;
}

bool C3DFile::ReadEventTimes(std::vector<float>& times, std::size_t count) {
  times.clear();
  const char* group = "EVENT";
  const uint8_t* p = FindParameter("TIMES", group);
  if (!p) p = FindParameter("TIMES", group = "EVENTS");
  if (!p || m_LastFound.type != 4) return false;
  std::size_t step = m_LastFound.storedDimensionCount >= 2
                         ? static_cast<std::size_t>(std::max(m_LastFound.dimensions[0], 1))
                         : 1;
  // Past 255 events the pairs go on in TIMES2, TIMES3 ...
  std::vector<float> values(m_LastFound.valueCount);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = ReadFloat(p + 4 * i);
  std::vector<float> part;
  for (int n = 2; n <= kMostChainParts; ++n) {
    if (!GetParameterFloats(ChainPartName("TIMES", n), group, part) || m_LastFound.type != 4) break;
    values.insert(values.end(), part.begin(), part.end());
  }
  if (step == 1 && count > 0 && values.size() == 2 * count) step = 2;
  for (std::size_t i = 0; i + std::min<std::size_t>(step, 2) <= values.size(); i += step) {
    float t = values[i];
    if (step >= 2) t = t * 60.0f + values[i + 1];
    times.push_back(std::isfinite(t) ? t : std::nanf(""));
  }
  return true;
}

void C3DFile::ReadEventGroup() {
  m_EventDetails.clear();
  m_UnheldEvents.clear();
  // Only the first reading of a renumbered file moves the times to the new numbering; the
  // section holds moved times from then on.
  const bool shift = m_FramesRenumbered && !m_EventTimesMoved;
  m_EventTimesMoved = true;
  int used = 0;
  if (!GetParameterInt("USED", "EVENT", used) && !GetParameterInt("USED", "EVENTS", used)) return;
  if (c3d::UnsignedWord(used) < 1) return;
  // Each list with the parts that continue it past 255 events (LABELS2, CONTEXTS2 ...).
  auto chain = [&](const char* group, const char* name, auto& out, auto read) {
    if (!read(out, group, name)) return false;
    std::remove_reference_t<decltype(out)> part;
    for (int n = 2; n <= kMostChainParts && read(part, group, ChainPartName(name, n)); ++n)
      out.insert(out.end(), part.begin(), part.end());
    return true;
  };
  auto texts = [&](std::vector<std::string>& out, const char* group, const std::string& name) {
    return ReadStringListParameter(out, group, name);
  };
  // A list of numbers, one per event, whatever the type it is stored in (bytes, words or floats; a
  // character list's bytes each).
  auto numbers = [&](std::vector<int>& out, const char* group, const std::string& name) {
    if (GetParameterInts(name, group, out)) return true;
    std::vector<uint8_t> bytes;
    if (!ReadByteListParameter(bytes, group, name)) return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
  };
  std::vector<std::string> labels;
  if (!chain("EVENT", "LABELS", labels, texts) || labels.empty()) chain("EVENTS", "LABELS", labels, texts);
  if (labels.empty()) return;
  std::vector<std::string> contexts, subjects, descriptions;
  std::vector<int> icons, flags;
  chain("EVENT", "CONTEXTS", contexts, texts);
  chain("EVENT", "SUBJECTS", subjects, texts);
  chain("EVENT", "DESCRIPTIONS", descriptions, texts);
  chain("EVENT", "ICON_IDS", icons, numbers);
  chain("EVENT", "GENERIC_FLAGS", flags, numbers);
  // Any one of the lists makes the group an extended one: a save writes all five again (those the
  // file lacked with a blank or zero entry per event), so no event loses the lists it had.
  if (!contexts.empty() || !subjects.empty() || !descriptions.empty() || !icons.empty() || !flags.empty())
    m_EventShift = true;
  std::vector<float> times;
  ReadEventTimes(times, labels.size());
  if (shift)
    for (float& t : times) t -= m_TimeOffset;
  if (shift && !times.empty()) {
    SetFrameRange(m_HeaderCopy.firstFrame, m_HeaderCopy.lastFrame);
    m_FramesRenumbered = false;
    WriteEventTimes(times);
  }
  if (!m_pDataTable) return;
  // A library entry's rows come from its workspace: the group gives its events' lists, and the
  // events the trial does not hold, alone.
  const bool library = m_FromWorkspaceLibrary;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    // A label or context of binary bytes (a damaged parameter section) names no event.
    if (!IsPrintableText(labels[i]) || (i < contexts.size() && !IsPrintableText(contexts[i]))) {
      if (!library)
        ReportReadWarning(FormatStdString("the label of event %zu is not printable text; the event is left out", i + 1));
      continue;
    }
    const std::string label = PrintableText(labels[i]);
    const std::string context = i < contexts.size() ? PrintableText(contexts[i]) : std::string();
    std::string name = label;
    if (!context.empty()) name = context + " " + label;
    if (name.empty()) continue;
    const auto detailOf = [&]() {
      EventDetail d;
      d.label = label;
      d.context = context;
      if (i < descriptions.size()) d.description = descriptions[i];
      if (i < subjects.size()) d.subject = subjects[i];
      if (i < icons.size()) d.iconId = icons[i];
      if (i < flags.size()) d.genericFlag = flags[i];
      return d;
    };
    const bool listed = i < flags.size() || i < contexts.size() || i < descriptions.size() || i < subjects.size() ||
                        i < icons.size();
    // An event the trial cannot hold stays in the file's EVENT group, with every list it has.
    const auto keepUnheld = [&](bool ofLabel) { m_UnheldEvents.push_back({name, times[i], detailOf(), ofLabel}); };
    if (library) {
      if (i >= times.size() || !std::isfinite(times[i])) continue;
      const bool outside = !(times[i] >= 0.0f) || static_cast<double>(times[i]) > m_FrameCount / GetPointRate();
      if (!GlobalEventNameRefusal(m_FileName, name).empty())
        keepUnheld(false);
      else if (outside)
        keepUnheld(true);
      else if (listed)
        m_EventDetails.push_back({{name, times[i]}, detailOf()});
      continue;
    }
    // A "GLOBAL::" name would put the trial's event into GLOBAL's label, at the trial's time.
    if (const std::string refusal = GlobalEventNameRefusal(m_FileName, name); !refusal.empty()) {
      if (i >= times.size() || !std::isfinite(times[i])) {
        ReportReadWarning(FormatStdString("event %zu is left out: ", i + 1) + refusal + "; it has no time");
        continue;
      }
      keepUnheld(false);
      // Said once a name (the section read again after an edit holds them in another order).
      ReportReadWarning(refusal + ": its events are no events of the trial; they stay in the file's EVENT group, "
                                  "and an export or a save writes them as read");
      continue;
    }
    CRow* row = FindOwnSignal(SignalTypes::EVENT_LABEL, name, false);
    if (!row) {
      auto created = std::make_unique<CRow>(m_FileName, name, "", SignalTypes::EVENT_LABEL, 0);
      created->componentsStored = created->componentsUsed = 1;
      created->rate = created->pointRate = GetPointRate();
      row = created.get();
      if (m_pDataTable->AddSignal(row))
        created.release();
      else
        continue;
    }
    if (i >= times.size() || !std::isfinite(times[i])) continue;
    // An event read again (the group rewritten from the signals, then interpreted) is the one the
    // signal holds at that time: its lists are its own again.
    const bool inserted = InsertEventTime(row->samples, times[i]);
    const bool there = std::find(row->samples.begin(), row->samples.end(), times[i]) != row->samples.end();
    if (!inserted && !there) {
      // Named by its frame in the file's own numbering. One before the trial's first frame or after
      // its last stays in the file; one within half a frame of another of its label is that event.
      const double rate = GetPointRate();
      const int first = std::max(m_OriginalFirstFrame, 1);
      const double frame = std::floor(static_cast<double>(times[i]) * rate + 0.5) + first;
      const bool outside = !(times[i] >= 0.0f) || static_cast<double>(times[i]) > m_FrameCount / rate;
      if (outside) keepUnheld(true);
      ReportReadWarning(
          FormatStdString("the event %s at frame %.0f lies ", name.c_str(), frame) +
          (outside ? FormatStdString("outside the trial's frames (%d to %d): it is no event of the trial; it stays in "
                                     "the file's EVENT group, and an export or a save writes it as read",
                                     first, first + m_FrameCount - 1)
                   : std::string("within half a frame of another event of its label: the trial holds the other, and "
                                 "this one is left out")));
      continue;
    }
    const bool held = inserted || (there && FindEventDetail(name, times[i]) == nullptr);
    if (held && listed) m_EventDetails.push_back({{name, times[i]}, detailOf()});
  }
  if (library) return;
  if (m_PointDisplayModes.size() < static_cast<std::size_t>(m_PointsUsed) + 1)
    m_PointDisplayModes.resize(static_cast<std::size_t>(m_PointsUsed) + 1, 0);
  if (!m_ForcePlatformDrawn.empty()) m_ForcePlatformDrawn.resize(m_ForceItems.items.size(), true);
}

void C3DFile::ReadTargetTable() {
  std::string text;
  if (GetParameterString("SOFTWARE_VERSION", "MANUFACTURER", text) && text.size() >= 17 &&
      CompareNoCase(text.substr(0, 17), "BKIN Technologies") == 0)
    m_BkinFile = true;
  std::vector<std::string> rows;
  if (!GetParameterStrings("TARGET_TABLE", "TRIAL", rows) || rows.size() < 2) return;
  auto split = [](std::string row) {
    TrimRightWhitespace(row);
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
      const auto blank = row.find(' ', start);
      pieces.push_back(row.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
      if (blank == std::string::npos) break;
      start = blank + 1;
    }
    return pieces;
  };
  const auto columns = split(rows[0]);
  std::vector<std::vector<std::string>> cells;
  for (std::size_t r = 1; r < rows.size(); ++r) cells.push_back(split(rows[r]));
  // A column is made only when every row gives it a number read whole; a column a row gives
  // nothing or no number is left out and said, so that no target stands at a number not given.
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (columns[c].empty()) continue;
    std::vector<float> values;
    for (std::size_t r = 0; r < cells.size(); ++r) {
      const std::string piece = c < cells[r].size() ? cells[r][c] : std::string();
      double value = 0.0;
      if (!piece.empty() &&
          kw::core::ReadNumberIn(piece, kw::core::NumberPrecision::kSingle, value) == kw::core::NumberReading::kFits) {
        values.push_back(static_cast<float>(value));
        continue;
      }
      const std::string given = piece.empty() ? "no value" : "\"" + piece + "\"";
      ReportReadWarning("TRIAL:TARGET_TABLE row " + std::to_string(r + 1) + " has " + given + " for " + columns[c] +
                        (piece.empty() ? "" : ", which is no number") + "; TARGET_TABLE:" + columns[c] +
                        " is left out");
      values.clear();
      break;
    }
    if (values.size() != cells.size()) continue;
    const int dims[1] = {static_cast<int>(values.size())};
    WriteFloatParameter(columns[c], "TARGET_TABLE", dims, values.data(), "Target");
  }
}

c3d::FrameCountSources C3DFile::FrameCountRecords(int64_t headerCount, bool headerFull) {
  c3d::FrameCountSources sources;
  sources.headerCount = std::max<int64_t>(headerCount, 0);
  sources.headerFull = headerFull;
  int value = 0;
  float fvalue = 0.0f;
  if (FindParameter("FRAMES", "POINT") && m_LastFound.valueCount > 0) {
    if (m_LastFound.type == 4 && GetParameterFloat("FRAMES", "POINT", fvalue)) {
      sources.frames = fvalue;
      sources.framesFloat = true;
    } else if (GetParameterInt("FRAMES", "POINT", value)) {
      sources.frames = c3d::UnsignedWord(value);
    }
  }
  if (GetParameterFloat("LONG_FRAMES", "POINT", fvalue)) sources.longFrames = fvalue;
  std::vector<int> ints;
  const auto field = [&](const char* name) -> std::optional<int64_t> {
    if (!GetParameterInts(name, "TRIAL", ints) || ints.empty()) return std::nullopt;
    return std::min<int64_t>(c3d::TrialFieldValue(ints[0], ints.size() > 1 ? ints[1] : 0), c3d::kMostFrames);
  };
  const std::optional<int64_t> start = field("ACTUAL_START_FIELD"), end = field("ACTUAL_END_FIELD");
  if (start && end && *end >= *start) sources.trialCount = *end - *start + 1;
  return sources;
}

void C3DFile::TakeFramesOfRows() {
  if (m_pDataTable == nullptr || m_ReferenceFlag || (m_FromWorkspaceLibrary && !m_DataLoaded)) return;
  if (m_FrameCount != kMaxFrameWordCount || m_Header.size() < c3d::kBlockSize ||
      ReadWord(&m_Header[c3d::header::kLastFrame]) != kMaxFrameWordCount)
    return;
  // A record that states a longer count is the one the count was taken from.
  const c3d::FrameCountSources sources = FrameCountRecords(m_FrameCount, true);
  if (sources.framesFloat || sources.longFrames || sources.trialCount) return;
  int32_t entry = -1;
  if (!m_pDataTable->FindFileEntry(m_FileName, entry)) return;
  const DataTableFileEntry& rows = *m_pDataTable->FileEntries[static_cast<std::size_t>(entry)];
  const std::size_t spf = static_cast<std::size_t>(AnalogSamplesInData());
  int64_t held = 0;
  // The rows the data section was read into: those of the original folder, unprocessed.
  for (const SignalType type : {SignalTypes::TARGET, SignalTypes::ANALOG}) {
    const DataTableFileEntry::RowList* slot = rows.Slot(type);
    if (slot == nullptr) continue;
    for (const auto& row : *slot) {
      if (!row || row->processed || !row->folder.empty()) continue;
      // A library entry's rows are read from its workspace when first used.
      if (row->deferred && row->samples.empty()) row->LoadDeferredData(*m_pDataTable);
      if (row->componentsStored <= 0) continue;
      const std::size_t perFrame =
          static_cast<std::size_t>(row->componentsStored) * (type == SignalTypes::ANALOG ? spf : 1);
      if (perFrame > 0) held = std::max<int64_t>(held, static_cast<int64_t>(row->samples.size() / perFrame));
    }
  }
  if (held <= m_FrameCount) return;
  // A library entry's section takes the records as any trial's does, so that what it has no room
  // for is noted.
  const kw::core::ScopedValue writable(m_SectionWritable, true);
  SetFrameRange(1, static_cast<int>(std::min<int64_t>(held, c3d::kMostFrames)));
}

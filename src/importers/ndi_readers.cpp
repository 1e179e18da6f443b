#include "importers/ndi_readers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

#include "core/header_numbers.h"
#include "core/file_cells.h"
#include "core/ini_file.h"
#include "core/safe_write.h"
#include "data/c3d/c3d_file.h"
#include "data/c3d/frame_rows.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "importers/byte_cursor.h"
#include "importers/frame_signals.h"
#include "importers/text_bytes.h"
#include "pipeline/file_patterns.h"

namespace kw::importers {

namespace {

constexpr float kMissingValue = -999999.0f;
constexpr uint8_t kFloatingPointFile = 0x20;

bool IsMissingStored(float v) { return !(v >= kNdiMissingBelow) || !std::isfinite(v); }

// The header's common fields; false with the reason for a short header or another file type.
bool CheckNdiHeader(std::string_view bytes, std::string& error) {
  if (bytes.size() < kNdiHeaderBytes) {
    error = "its 256-byte header is cut short.";
    return false;
  }
  if (static_cast<uint8_t>(bytes[0]) != kFloatingPointFile) {
    error = "the file is not a floating point format";
    return false;
  }
  return true;
}

}  // namespace

// ===================================== Dudozazer =====================================

bool ParseDudozazerFile(std::string_view bytes, DudozazerRecording& recording, std::string& error) {
  recording = DudozazerRecording();
  if (!CheckNdiHeader(bytes, error)) return false;
  uint16_t markers = 0;
  int32_t frames = 0;
  float rate = 0.0f;
  ByteCursor::At(bytes, 1, markers);
  ByteCursor::At(bytes, 5, frames);
  ByteCursor::At(bytes, 9, rate);
  if (!std::isfinite(rate) || !(rate > 0.0f)) {
    error = "its frame rate is not a number above 0.";
    return false;
  }
  if (frames < 0) {
    error = "its frame count is negative.";
    return false;
  }
  const uint64_t frameBytes = uint64_t{markers} * 12;
  if (static_cast<uint64_t>(frames) * frameBytes > bytes.size() - kNdiHeaderBytes) {
    error = "it holds fewer frames than its header announces.";
    return false;
  }
  recording.markers = markers;
  recording.frames = frames;
  recording.rate = rate;
  recording.title = std::string(TrimmedView(TextUpToNul(bytes.substr(13, 60))));
  const size_t values = static_cast<size_t>(frames) * markers * 3;
  recording.coordinates.resize(values);
  const char* data = bytes.data() + kNdiHeaderBytes;
  for (size_t i = 0; i < values; ++i) {
    float v = 0.0f;
    std::memcpy(&v, data + i * 4, 4);
    recording.coordinates[i] = IsMissingStored(v) ? kMissingValue : v * 0.001f;
  }
  return true;
}

std::string DudozazerLabel(int32_t marker) {
  std::string digits = std::to_string(marker);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return "UP" + digits;
}

std::unique_ptr<C3DFile> MakeDudozazerMotionFile(const DudozazerRecording& recording, CDataTable* table,
                                                 const std::string& name) {
  std::unique_ptr<C3DFile> file = C3DFile::CreateEmpty(name, table, 9);
  file->SetPointScale(-1.0f);
  file->SetPointRate(recording.rate);
  file->SetFrameRange(1, recording.frames);
  file->SetAnalogRate(recording.rate);
  file->SetAnalogToPointRatio(1);
  file->m_PointLabelLength = file->m_PointDescriptionLength = 20;
  file->m_AnalogLabelRecordSizes[1] = file->m_AnalogLabelRecordSizes[3] = file->m_AnalogLabelRecordSizes[5] = 20;
  if (table != nullptr) {
    const size_t markers = static_cast<size_t>(recording.markers);
    for (int32_t m = 1; m <= recording.markers; ++m) {
      const std::string label = DudozazerLabel(m);
      file->CreateEmptyTarget(false, label, "");
      CRow* row = table->FindSignal(name, label, SignalTypes::TARGET, false, "");
      if (row == nullptr) continue;
      for (size_t f = 0; f < static_cast<size_t>(recording.frames); ++f) {
        float* frame = row->samples.data() + f * 5;
        const float* xyz = recording.coordinates.data() + (f * markers + static_cast<size_t>(m - 1)) * 3;
        frame[3] = 0.0f;
        frame[4] = 0.0f;
        for (int c = 0; c < 3; ++c) {
          frame[c] = xyz[c];
          if (xyz[c] == kMissingValue) frame[3] = -1.0f;
        }
      }
    }
    ::c3d::AddFrameRows(*file, *table);
  }
  file->SetPointUsed(recording.markers);
  file->UpdateParameterGroups();
  return file;
}

std::vector<std::string> DudozazerCompanionFiles(const std::string& markerPath, std::vector<std::string>* notes) {
  const std::filesystem::path path(markerPath);
  const std::string rest = path.filename().string().substr(1);
  std::vector<std::string> found;
  for (const char kind : {'V', 'O'}) {
    for (int k = 1; k <= 9; ++k) {
      kw::core::CompanionFile companion;
      std::vector<std::string> matches = kw::pipeline::ListCompanionMatches(
          markerPath, (path.parent_path() / (std::string(1, kind) + std::to_string(k) + rest)).string(), &companion);
      if (notes != nullptr && !companion.stale.empty())
        notes->push_back(kw::core::StaleCompanionNote(markerPath, companion, "analog file"));
      std::erase_if(matches, [](const std::string& m) {
        std::error_code code;
        return !std::filesystem::is_regular_file(m, code);
      });
      if (matches.empty()) break;
      found.push_back(matches.front());
    }
  }
  return found;
}

// ===================================== V# and O# =====================================

bool ParseNdiAnalogHeader(std::string_view bytes, NdiAnalogHeader& header, std::string& error) {
  header = NdiAnalogHeader();
  if (!CheckNdiHeader(bytes, error)) return false;
  int16_t items = 0, subframes = 0;
  ByteCursor::At(bytes, 1, items);
  ByteCursor::At(bytes, 3, subframes);
  if (subframes == 0) {
    ByteCursor::At(bytes, 193, subframes);
    header.shortSamples = true;
  }
  ByteCursor::At(bytes, 5, header.frames);
  ByteCursor::At(bytes, 9, header.rate);
  header.items = items;
  header.subframes = subframes;
  if (items <= 0 || subframes <= 0) {
    error = "its items and subframes per frame are not numbers above 0.";
    return false;
  }
  if (header.Channels() > 65535) {
    error = "it holds more channels than a C3D file can.";
    return false;
  }
  if (header.frames < 0) {
    error = "its frame count is negative.";
    return false;
  }
  if (!std::isfinite(header.rate) || !(header.rate > 0.0f)) {
    error = "its frequency is not a number above 0.";
    return false;
  }
  if (static_cast<uint64_t>(header.frames) * header.RecordBytes() > bytes.size() - kNdiHeaderBytes) {
    error = "it holds fewer records than its header announces.";
    return false;
  }
  return true;
}

std::vector<std::vector<float>> ReadNdiAnalogRecords(std::string_view bytes, const NdiAnalogHeader& header,
                                                     size_t count) {
  const size_t channels = static_cast<size_t>(std::max(header.Channels(), 0));
  std::vector<std::vector<float>> samples(channels, std::vector<float>(count, kMissingValue));
  const size_t recordBytes = header.RecordBytes();
  if (recordBytes == 0 || bytes.size() < kNdiHeaderBytes) return samples;
  const size_t present = std::min(count, (bytes.size() - kNdiHeaderBytes) / recordBytes);
  const char* data = bytes.data() + kNdiHeaderBytes;
  for (size_t s = 0; s < present; ++s) {
    const char* record = data + s * recordBytes;
    for (size_t c = 0; c < channels; ++c) {
      float v = 0.0f;
      if (header.shortSamples) {
        int16_t w = 0;
        std::memcpy(&w, record + c * 2, 2);
        v = static_cast<float>(w);
      } else {
        std::memcpy(&v, record + c * 4, 4);
      }
      samples[c][s] = IsMissingStored(v) ? kMissingValue : v;
    }
  }
  return samples;
}

// ===================================== Aurora =====================================

namespace {

// The whole field as a hexadecimal counter (an optional 0x, at most 13 digits); false for any
// other text.
bool ReadHexCounter(std::string_view field, double& value) {
  field = TrimmedView(field);
  if (field.size() > 2 && field[0] == '0' && (field[1] == 'x' || field[1] == 'X')) field.remove_prefix(2);
  if (field.empty() || field.size() > 13) return false;
  uint64_t number = 0;
  for (char c : field) {
    int digit = 0;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return false;
    number = number * 16 + static_cast<uint64_t>(digit);
  }
  value = static_cast<double>(number);
  return true;
}

// The fields of a port's frame line: the port, the quaternion, the origin, the error, a status
// word and the frame counter.
constexpr size_t kAuroraFields = 11;

struct AuroraLine {
  std::string_view text;
  std::string_view port;
  bool missing = false;
  std::vector<std::string_view> fields;
  bool blanksAlone = false;  // no tab cuts the line (an empty cell leaves no field)
  // The frame counter (field 3 of a MISSING line, field 10 of a frame line), when it is one.
  bool counted = false;
  // A MISSING line or a frame line of all its fields: its counter may set the first frame and the
  // rate (a line short of fields may have lost its counter, its last field then a value).
  bool whole = false;
  double counter = 0.0;
};

// The field of a line's frame counter: 3 of a MISSING line, 10 of a frame line, and the last of a
// frame line that blanks alone cut short of its fields (an empty cell among blanks leaves no field,
// and the counter still ends the line).
size_t CounterField(const AuroraLine& l) {
  if (l.missing) return 3;
  return l.blanksAlone && l.fields.size() < kAuroraFields && !l.fields.empty() ? l.fields.size() - 1 : 10;
}

}  // namespace

bool ParseAuroraText(std::string_view text, AuroraRecording& recording, std::string& error) {
  recording = AuroraRecording();
  std::vector<AuroraLine> lines;
  kw::core::UnplacedLines unplaced;
  // Each value by the rule for cells: an empty one and one no number holds are missing, counted; a
  // line short of the 11 fields of a port's line places none of its values where blanks alone cut
  // it (its values' columns are not known), said.
  SampleCells cells(text);
  TextLines reader(text);
  std::string_view line;
  while (reader.Next(line)) {
    AuroraLine parsed;
    parsed.text = line;
    // The tabs around a line enclose its first and last cells.
    SplitRowFields(text, line, NumberFormat{}, parsed.fields);
    parsed.blanksAlone = !cells.CutAtSeparators(line, NumberFormat{});
    parsed.port = FieldAt(parsed.fields, 0);
    parsed.missing = EqualsNoCase(FieldAt(parsed.fields, 1), "MISSING");
    // A last line the end of the file cut short of the fields of the port's lines before it (of
    // the same kind, missing or not) is left out.
    if (IsCutLastLine(text, line)) {
      size_t needed = 0;
      for (auto l = lines.rbegin(); l != lines.rend() && needed == 0; ++l)
        if (l->port == parsed.port && l->missing == parsed.missing) needed = l->fields.size();
      const LastRow last = CheckLastRow(
          text, line, parsed.fields.size() - std::min(parsed.fields.size(), TrailingTabs(text, line)), needed,
          "line " + std::to_string(reader.LinesRead()));
      recording.warnings.push_back(last.warning + ".");
      if (!last.keep) break;
    }
    // Only the lines of ports 00 and 01 are read; a line of no port tells no frame of either.
    if (parsed.port != "00" && parsed.port != "01") {
      unplaced.Add(text, line, "names no port 00 or 01");
      continue;
    }
    // The counter is a frame line's last field, the last one a line short of fields holds too.
    parsed.counted = ReadHexCounter(FieldAt(parsed.fields, CounterField(parsed)), parsed.counter);
    parsed.whole = parsed.missing || parsed.fields.size() >= kAuroraFields;
    lines.push_back(std::move(parsed));
  }
  auto usable = [&](std::string_view port) {
    for (const AuroraLine& l : lines)
      if (l.port == port && !l.missing) return true;
    return false;
  };
  const bool has00 = usable("00"), has01 = usable("01");
  if (!has00 && !has01) {
    error = "it holds no usable line of port 00 or 01.";
    return false;
  }
  // The rate: 1000 over the counter step between the first two usable lines of the port in use.
  const std::string_view inUse = has00 ? "00" : "01";
  int64_t first = -1;
  int64_t between = 0;
  double step = 0.0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].port != inUse) continue;
    if (first < 0) {
      if (!lines[i].missing && lines[i].counted && lines[i].whole) first = static_cast<int64_t>(i);
      continue;
    }
    ++between;
    if (lines[i].missing || !lines[i].counted || !lines[i].whole) continue;
    step = std::fabs(lines[i].counter - lines[static_cast<size_t>(first)].counter) / static_cast<double>(between);
    if (step > 0.0 && std::isfinite(1.0 / step)) recording.rate = static_cast<float>(1000.0 / step);
    break;
  }
  // Each line's frame: where its counter places it, counted in steps from the first counter (so
  // that a line passed over moves no other); by its place among its port's lines when the counters
  // give no step.
  const bool byCounter = step > 0.0 && std::isfinite(1000.0 / step);
  double origin = 0.0;
  for (const AuroraLine& l : lines)
    if (l.counted && l.whole) {
      origin = l.counter;
      break;
    }
  // The most frames the text may give: nine values of two ports a frame, at most 16 cells a byte.
  const size_t limit = static_cast<size_t>(std::min<uint64_t>((uint64_t{16} * text.size() + 4096) / 18, INT32_MAX));
  std::vector<size_t> frameOf(lines.size(), SIZE_MAX);
  std::vector<bool> byOrder(lines.size(), false);  // placed by its place, its counter no time
  size_t frames = 0;
  {
    size_t order[2] = {0, 0};
    std::vector<std::vector<bool>> taken(2);
    // A line short of fields whose counter places it on no frame (its counter lost with its end)
    // waits for the lines after it, with the reason it would be passed over.
    std::vector<std::pair<size_t, std::string>> waiting;
    for (size_t i = 0; i < lines.size(); ++i) {
      const AuroraLine& l = lines[i];
      const size_t port = l.port == "00" ? 0 : 1;
      size_t frame = order[port]++;
      if (byCounter) {
        std::string why;
        const double at = l.counted ? (l.counter - origin) / step : 0.0;
        const double nearest = std::round(at);
        if (!l.counted)
          why = "gives no frame counter (\"" + std::string(FieldAt(l.fields, CounterField(l)).substr(0, 20)) + "\")";
        else if (!(nearest >= 0.0) || std::fabs(at - nearest) > 0.25 || nearest >= static_cast<double>(limit))
          why = "gives a frame counter that falls on no frame after the first";
        if (!why.empty()) {
          if (l.whole)
            unplaced.Add(text, l.text, why);
          else
            waiting.emplace_back(i, why);
          continue;
        }
        frame = static_cast<size_t>(nearest);
      }
      if (frame >= limit) break;
      if (taken[port].size() <= frame) taken[port].resize(frame + 1, false);
      if (taken[port][frame]) {
        unplaced.Add(text, l.text, "gives the frame counter of a line of port " + std::string(l.port) + " before it");
        continue;
      }
      taken[port][frame] = true;
      frameOf[i] = frame;
      frames = std::max(frames, frame + 1);
    }
    // A waiting line takes the frame after its port's line before it, where that frame is free and
    // before the frame of its port's line after it: else it is passed over.
    for (const auto& [i, why] : waiting) {
      const AuroraLine& l = lines[i];
      const size_t port = l.port == "00" ? 0 : 1;
      size_t before = SIZE_MAX, after = SIZE_MAX;
      for (size_t j = i; j-- > 0 && before == SIZE_MAX;)
        if (lines[j].port == l.port && frameOf[j] != SIZE_MAX) before = frameOf[j];
      for (size_t j = i + 1; j < lines.size() && after == SIZE_MAX; ++j)
        if (lines[j].port == l.port && frameOf[j] != SIZE_MAX) after = frameOf[j];
      // The first line of the recording, before the first frame a counter gives: every frame moves
      // one on.
      if (before == SIZE_MAX && after == 0 && frames < limit) {
        for (size_t& f : frameOf)
          if (f != SIZE_MAX) ++f;
        for (std::vector<bool>& t : taken) t.insert(t.begin(), false);
        ++frames;
        after = 1;
      }
      const size_t frame = before == SIZE_MAX ? (after != SIZE_MAX ? after - 1 : SIZE_MAX) : before + 1;
      const bool free = frame < limit && (frame >= taken[port].size() || !taken[port][frame]) &&
                        (after == SIZE_MAX || frame < after);
      if (!free) {
        unplaced.Add(text, l.text, why);
        continue;
      }
      if (taken[port].size() <= frame) taken[port].resize(frame + 1, false);
      taken[port][frame] = true;
      frameOf[i] = frame;
      byOrder[i] = true;
      frames = std::max(frames, frame + 1);
    }
  }
  recording.frames = static_cast<int32_t>(frames);
  for (const std::string_view port : {std::string_view("00"), std::string_view("01")}) {
    if (port == "00" ? !has00 : !has01) continue;
    AuroraPort p;
    p.port = std::string(port);
    // A frame no line of the port gives is missing.
    p.origin.assign(frames * 3, kMissingValue);
    p.quaternion.assign(frames * 4, kMissingValue);
    p.error.assign(frames, kMissingValue);
    p.time.assign(frames, kMissingValue);
    size_t lacking = 0, firstLacking = 0;
    std::vector<bool> given(frames, false);
    for (size_t n = 0; n < lines.size(); ++n) {
      const AuroraLine& l = lines[n];
      if (l.port != port || frameOf[n] == SIZE_MAX) continue;
      const size_t i = frameOf[n];
      given[i] = true;
      if (l.counted && !byOrder[n]) p.time[i] = static_cast<float>(l.counter);
      if (l.missing) continue;
      const bool short_ = l.fields.size() < kAuroraFields;
      const bool unplacedCells = short_ && l.blanksAlone;
      if (short_) cells.CountShort(l.text, unplacedCells, l.fields.size());
      auto value = [&](size_t field, float scale) {
        if (unplacedCells || field >= l.fields.size()) return kMissingValue;
        const float v = cells.Read(l.fields[field], l.text, NumberFormat{}, kMissingValue, kMissingValue);
        if (v != kMissingValue) return v * scale;
        // The file's own missing mark is no number here.
        if (IsMissingField(l.fields[field]) && !TrimmedView(l.fields[field]).empty())
          cells.Count(kw::core::FileCell::notANumber, l.fields[field], l.text);
        return kMissingValue;
      };
      for (size_t c = 0; c < 4; ++c) p.quaternion[i * 4 + c] = value(c + 1, 1.0f);
      for (size_t c = 0; c < 3; ++c) p.origin[i * 3 + c] = value(c + 5, 0.001f);
      p.error[i] = value(8, 1.0f);
    }
    for (size_t i = 0; i < frames; ++i)
      if (!given[i] && lacking++ == 0) firstLacking = i;
    if (lacking > 0)
      recording.warnings.push_back(std::to_string(lacking) + (lacking == 1 ? " frame" : " frames") + " of port " +
                                   p.port + " (the first, frame " + std::to_string(firstLacking + 1) +
                                   ") " + (lacking == 1 ? "has" : "have") + " no line of the port: " +
                                   (lacking == 1 ? "its" : "their") + " values are missing.");
    recording.ports.push_back(std::move(p));
  }
  if (const std::string warning = unplaced.Warning(); !warning.empty()) recording.warnings.push_back(warning);
  for (const std::string& warning : cells.Warnings("values", kAuroraFields))
    recording.warnings.push_back(warning + ".");
  return true;
}

std::unique_ptr<C3DFile> MakeAuroraMotionFile(const AuroraRecording& recording, CDataTable* table,
                                              const std::string& name) {
  std::unique_ptr<C3DFile> file = C3DFile::CreateEmpty(name, table, 9);
  file->SetPointRate(recording.rate);
  file->SetAnalogRate(recording.rate);
  file->SetAnalogToPointRatio(1);
  file->SetPointUnits("mm");
  file->SetFrameRange(1, recording.frames);
  file->SetPointScale(-1.0f);
  file->SetAnalogGenScale(1.0f);
  file->m_PointLabelLength = file->m_PointDescriptionLength = 5;
  file->m_AnalogLabelRecordSizes[1] = file->m_AnalogLabelRecordSizes[3] = file->m_AnalogLabelRecordSizes[5] = 5;
  if (table != nullptr) {
    ::c3d::AddFrameRows(*file, *table);
    for (const AuroraPort& port : recording.ports) {
      AddFileRow(*file, *table, "ORIGIN", port.port, SignalTypes::LINK_MODEL_BASED, true, 3, port.origin);
      AddFileRow(*file, *table, "QUATERNION", port.port, SignalTypes::LINK_MODEL_BASED, true, 4, port.quaternion);
      AddFileRow(*file, *table, "ERROR", port.port, SignalTypes::LINK_MODEL_BASED, true, 1, port.error);
      AddFileRow(*file, *table, "TIME", port.port, SignalTypes::LINK_MODEL_BASED, true, 1, port.time);
    }
  }
  file->UpdateParameterGroups();
  return file;
}

AuroraToolFile ParseAuroraToolText(std::string_view text, float unitsFactor) {
  AuroraToolFile tool;
  TextLines reader(text);
  std::string_view line;
  std::vector<std::string_view> fields;
  std::string commas;
  // Commas become separators as blanks do.
  auto split = [&](std::string_view l) {
    commas.assign(l);
    std::replace(commas.begin(), commas.end(), ',', '\t');
    SplitFields(commas, FieldSplit::tabsAndBlanks, fields);
    return CountFilledFields(fields);
  };
  if (reader.Next(line)) {
    SplitFields(line, FieldSplit::tabsAndBlanks, fields);
    tool.tool = std::string(FieldAt(fields, 3)) + "_" + std::string(FieldAt(fields, 4)) + "_" +
                std::string(FieldAt(fields, 5)) + "_" + std::string(FieldAt(fields, 6));
  }
  reader.Next(line);
  if (!reader.Next(line)) return tool;
  tool.tenFields = split(line) == 10;
  std::string header;
  for (size_t i = 0; i < fields.size(); ++i) header += (i == 0 ? "" : "\t") + std::string(fields[i]);
  tool.headerRow = header;
  tool.headerOk = tool.tenFields && EqualsNoCase(FieldAt(fields, 0), "FRAME");
  if (!tool.headerOk) return tool;
  // The rows' form is what the first 16 share (tabs or blanks, or commas, between the fields); each
  // row is cut in it, each number by the rule for cells. A line that is no sample of ten fields (one
  // short of them, an empty cell among blanks; one of more, perhaps with a decimal comma among
  // commas) is passed over, said, and kept as a misfit, which holds its place where the samples
  // fill the rows in order; a sample with an empty cell or a value no number holds is missing,
  // counted and said.
  const TextLines data = reader;
  kw::core::FormProbe probe;
  while (probe.Wants() && reader.Next(line))
    if (!IsCutLastLine(text, line)) probe.Add(WholeRow(text, line));
  const NumberFormat form = probe.Decide(10).value_or(NumberFormat{});
  reader = data;
  SampleCells cells(text);
  kw::core::UnplacedLines passedOver;
  while (reader.Next(line)) {
    SplitRowFields(text, line, form, fields);
    const size_t count = CountFilledFields(fields);
    // A last line the end of the file cut short of its ten fields is left out.
    if (IsCutLastLine(text, line)) {
      const LastRow last = CheckLastRow(text, line, count, 10, "sample " + std::to_string(tool.samples.size() + 1));
      tool.warnings.push_back(last.warning);
      if (!last.keep) break;
    }
    AuroraToolSample sample;
    sample.line = LineNumberOf(text, line);
    sample.text = std::string(line.substr(0, 60));
    if (fields.size() < 10 || count > 10) {
      sample.misfit = true;
      sample.missing = true;
      // Its frame number, where its first field holds one, still places the tool's first sample.
      float frame = 0.0f;
      sample.framed = !fields.empty() && kw::core::ReadFormatCell(fields[0], form, frame) == kw::core::FileCell::number;
      sample.frame = sample.framed ? frame : 0.0f;
      passedOver.Add(text, line,
                     "holds " + std::to_string(fields.size() < 10 ? fields.size() : count) + " fields, not the 10 of a sample" +
                         (form.separator == ',' && count > 10 ? " (a number with a decimal comma among the commas perhaps)" : ""));
      tool.samples.push_back(std::move(sample));
      continue;
    }
    for (size_t i = 1; i <= 8; ++i) sample.missing = sample.missing || EqualsNoCase(fields[i], "MISSING");
    auto value = [&](size_t field, float scale) {
      if (field >= fields.size() || (sample.missing && field > 0)) return 0.0f;
      const float v = cells.Read(fields[field], line, form, kMissingValue, kMissingValue);
      if (v != kMissingValue) return v * scale;
      sample.missing = field > 0;
      return 0.0f;
    };
    {
      float frame = 0.0f;
      sample.framed = kw::core::ReadFormatCell(fields[0], form, frame) == kw::core::FileCell::number;
      sample.frame = sample.framed ? frame : 0.0f;
    }
    for (size_t c = 0; c < 4; ++c) sample.quaternion[c] = value(c + 1, 1.0f);
    for (size_t c = 0; c < 3; ++c) sample.position[c] = value(c + 5, unitsFactor);
    tool.samples.push_back(std::move(sample));
  }
  if (const std::string warning = passedOver.Warning(); !warning.empty()) tool.warnings.push_back(warning);
  for (const std::string& warning : cells.Warnings("values", 10)) tool.warnings.push_back(warning);
  return tool;
}

size_t PlaceAuroraToolSamples(std::vector<AuroraToolFile>& tools) {
  double step = 0.0;
  size_t longest = 0;
  for (const AuroraToolFile& tool : tools) {
    longest = std::max(longest, tool.samples.size());
    // Between consecutive samples, the rows of another count of fields left aside.
    const AuroraToolSample* before = nullptr;
    for (const AuroraToolSample& b : tool.samples) {
      if (b.misfit) continue;
      const double d = before != nullptr ? static_cast<double>(b.frame) - static_cast<double>(before->frame) : 0.0;
      if (before != nullptr && before->framed && b.framed && d > 0.0 && (step == 0.0 || d < step)) step = d;
      before = &b;
    }
  }
  // The earliest first frame of the tools is row 0.
  double origin = 0.0;
  bool found = false;
  for (const AuroraToolFile& tool : tools)
    for (const AuroraToolSample& sample : tool.samples)
      if (sample.framed) {
        if (!found || sample.frame < origin) origin = sample.frame;
        found = true;
        break;
      }
  const size_t limit = 2 * longest + 16;
  size_t rows = 0;
  for (AuroraToolFile& tool : tools) {
    kw::core::UnplacedLines unplaced;
    std::vector<bool> taken;
    size_t order = 0;
    for (AuroraToolSample& sample : tool.samples) {
      size_t row = order++;
      // A line of another count of fields, said already, keeps its place where the samples fill
      // the rows in order.
      if (sample.misfit) continue;
      if (step > 0.0) {
        const double at = (static_cast<double>(sample.frame) - origin) / step;
        const double nearest = std::round(at);
        if (!sample.framed) {
          unplaced.Add(sample.line, sample.text, "gives no frame number");
          continue;
        }
        if (!(nearest >= 0.0) || std::fabs(at - nearest) > 0.25 || nearest >= static_cast<double>(limit)) {
          unplaced.Add(sample.line, sample.text, "gives a frame number that falls on no row of the merge");
          continue;
        }
        row = static_cast<size_t>(nearest);
      }
      if (taken.size() <= row) taken.resize(row + 1, false);
      if (taken[row]) {
        unplaced.Add(sample.line, sample.text, "gives the frame number of a sample before it");
        continue;
      }
      taken[row] = true;
      sample.row = row;
      rows = std::max(rows, row + 1);
    }
    if (const std::string warning = unplaced.Warning(); !warning.empty()) tool.warnings.push_back(warning);
  }
  return rows;
}

// ===================================== NDO =====================================

namespace {

// The value of digits written as "%d" writes them (no sign, no leading zero); -1 for any other
// text.
int64_t CanonicalNumber(std::string_view digits) {
  if (digits.empty() || digits.size() > 9 || (digits.size() > 1 && digits[0] == '0')) return -1;
  int64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

NdoNames ReadNdoNames(std::string_view text, size_t markerLimit) {
  NdoNames names;
  // A UTF-8 byte-order mark before the first line is no part of it.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  CIniFile ini(true);
  std::vector<std::string> messages;
  ini.ParseText(std::string(text), messages);
  if (IniTextEmpty(std::string(text))) {
    names.error = "it is empty: it names no marker and no channel";
    return names;
  }
  // A line the INI reading passes over (one cut short of its "=") is said, and so is a last line
  // without its line end.
  if (const std::string why = IniTextRefusal(std::string(text)); !why.empty())
    names.warnings.push_back(why + "; such lines are passed over");
  if (const std::string cut = IniUnendedLastLine(std::string(text)); !cut.empty()) names.warnings.push_back(cut);
  // A count: a whole number of at least 0 (absent: 0).
  auto count = [&](const char* key) -> int64_t {
    const std::string text = ini.GetString("EXPERIMENT", key, "");
    if (TrimmedView(text).empty()) return 0;
    int64_t value = 0;
    if (kw::core::ReadHeaderCount(text, value)) return value;
    if (names.error.empty())
      names.error = kw::core::HeaderFieldReason(key, text.substr(0, 40), kw::core::HeaderKind::count);
    return 0;
  };
  const int64_t markerCount = count("NumberOfMarkers");
  const int64_t units = count("NumberOfOdaus");
  if (!names.error.empty()) return names;
  const int64_t markers = std::clamp<int64_t>(markerCount, 0, static_cast<int64_t>(markerLimit));
  for (int64_t n = 1; n <= markers; ++n) {
    const std::string number = std::to_string(n);
    names.markers.push_back(ini.GetString("Marker " + number, "MarkerName", "Marker_" + number));
  }
  // Each unit u from 1 to NumberOfOdaus and channel c from 0 to 17 takes the first section named
  // "ODAU<u>_A<c>" (any case): the sections are read once, whatever the count claims.
  std::map<std::pair<int64_t, int>, std::string> found;
  for (int s = 0; s < ini.GetSectionCount(); ++s) {
    const std::string section = ini.GetSectionName(s);
    const size_t mark = section.find('_');
    if (mark == std::string::npos || !StartsWithNoCase(section, "ODAU") ||
        !StartsWithNoCase(std::string_view(section).substr(mark), "_A"))
      continue;
    const std::string unitText = section.substr(4, mark - 4), channelText = section.substr(mark + 2);
    const int64_t unit = CanonicalNumber(unitText), channel = CanonicalNumber(channelText);
    if (unit < 1 || unit > units || channel < 0 || channel > 17) continue;
    const int key = ini.FindKey(s, "Description");
    found.try_emplace({unit, static_cast<int>(channel)}, key >= 0 ? ini.GetValue(s, key) : section);
  }
  for (auto& [at, description] : found) names.channels.push_back(std::move(description));
  return names;
}

}  // namespace kw::importers

#include "importers/parotec_reader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <span>

#include "core/file_cells.h"
#include "core/header_numbers.h"
#include "core/strings.h"
#include "importers/ascii_import.h"
#include "importers/c3d_model.h"
#include "importers/number_format.h"
#include "importers/text_bytes.h"

namespace kw::importers {

namespace {

constexpr float kParotecMissing = -999999.0f;
// Frame numbers may run this many times the data lines a file holds (a static and a dynamic
// recording numbered from 1 stay well inside); beyond, the numbers are not the file's frames.
constexpr uint64_t kFramesPerDataLine = 4;

// The fields of a Parotec line: tabs and runs of blanks separate.
class ParotecLines {
 public:
  explicit ParotecLines(std::string_view text) : lines_(text) {}
  bool Next() {
    if (!lines_.Next(line_)) {
      fields_.clear();
      return false;
    }
    SplitFields(line_, FieldSplit::tabsAndBlanks, fields_);
    return true;
  }
  std::string_view Line() const { return line_; }
  std::string_view Field(size_t i) const { return FieldAt(fields_, i); }
  bool Is(std::string_view first, std::string_view second = {}, std::string_view third = {}) const {
    return EqualsNoCase(Field(0), first) && (second.empty() || EqualsNoCase(Field(1), second)) &&
           (third.empty() || EqualsNoCase(Field(2), third));
  }
  // Reads on to the line that begins with the words; false at the end of the text.
  bool Seek(std::string_view first, std::string_view second = {}, std::string_view third = {}) {
    while (Next()) {
      if (Is(first, second, third)) return true;
    }
    return false;
  }
  bool Skip(int count) {
    for (int i = 0; i < count; ++i)
      if (!Next()) return false;
    return true;
  }
  const std::vector<std::string_view>& Fields() const { return fields_; }
  void Rewind() { lines_.Rewind(); }

 private:
  TextLines lines_;
  std::string_view line_;
  std::vector<std::string_view> fields_;
};

bool IsBar(std::string_view field) { return field == "|"; }

// A data line: its frame number, and the pressures by side as they stand.
struct ParotecDataLine {
  std::string_view text;
  int64_t frame = 0;
  std::vector<float> left;
  std::vector<float> right;
};

// The decimal mark of a text's pressures: its lines of numbers between bars (the sensor and data
// lines, a last line the end of the file cuts left aside) tell a point or a comma.
char ParotecDecimal(std::string_view text) {
  TextLines lines(text);
  kw::core::FormProbe probe;
  std::string_view line;
  while (probe.Wants() && lines.Next(line)) {
    if (!BeginsLikeANumber(line) || line.find('|') == std::string_view::npos || IsCutLastLine(text, line)) continue;
    std::string numbers(line);
    std::replace(numbers.begin(), numbers.end(), '|', ' ');
    probe.AddCopy(std::move(numbers));
  }
  const std::optional<NumberFormat> format = probe.Decide(3);
  return format && format->separator == '\t' ? format->decimal : '.';
}

// The data lines from the current line on, up to a line that is none; the current line is then
// that line. A data line is one whose first field is a number, or one that holds an insole's bar
// among values (its frame number unreadable: it takes the frame after the line before, or, before
// the section's first numbered line, the frame before the line after it, so that no other line
// moves; counted in tally). Pressures are read by the rule for cells: one no number holds is
// missing, counted. True when the text ended after the last data line.
bool ReadDataLines(ParotecLines& lines, char decimal, std::vector<ParotecDataLine>& out, std::string_view text,
                   kw::core::FileCellTally& tally) {
  auto count = [&](kw::core::FileCell kind, std::string_view field) {
    const bool first = kind == kw::core::FileCell::unfit ? tally.Unfit() == 0 : tally.NotNumbers() == 0;
    tally.Count(kind, field, first ? LineNumberOf(text, lines.Line()) : 0);
  };
  // The section's first lines that give no frame number, placed once a line does.
  const size_t start = out.size();
  size_t leading = 0;
  auto placeLeading = [&] {
    if (leading == 0) return;
    const int64_t next = start + leading < out.size() ? out[start + leading].frame : static_cast<int64_t>(leading) + 1;
    for (size_t j = 0; j < leading; ++j) out[start + j].frame = next - static_cast<int64_t>(leading - j);
    leading = 0;
  };
  do {
    double frame = 0.0;
    const std::vector<std::string_view>& fields = lines.Fields();
    // A row that begins with its tab has an empty frame number: its fields begin with the time.
    const std::string_view row = kw::core::WholeRow(text, lines.Line());
    const size_t lost = !row.empty() && row.front() == '\t' ? 1 : 0;
    const std::string_view frameField = lost != 0 ? std::string_view() : lines.Field(0);
    const kw::core::FileCell frameKind = kw::core::ReadFileCell(frameField, frame);
    if (frameKind != kw::core::FileCell::number) {
      if (std::find_if(fields.begin(), fields.end(), IsBar) == fields.end()) {
        placeLeading();
        return false;
      }
      if (kw::core::IsCountedMissing(frameKind)) count(frameKind, frameField);
      if (out.size() == start + leading) ++leading;
      frame = out.size() > start ? static_cast<double>(out.back().frame + 1) : 0.0;
    }
    ParotecDataLine& line = out.emplace_back();
    line.text = lines.Line();
    line.frame = static_cast<int64_t>(std::clamp(std::trunc(frame), -1.0, 4.0e9));
    bool right = false;
    for (size_t i = 2 - lost; i < fields.size(); ++i) {
      if (IsBar(fields[i])) {
        if (right) break;
        right = true;
        continue;
      }
      float value = 0.0f;
      const kw::core::FileCell kind = kw::core::ReadFileCell(fields[i], value, decimal);
      if (kind != kw::core::FileCell::number) {
        value = kParotecMissing;
        if (kw::core::IsCountedMissing(kind)) count(kind, fields[i]);
      }
      (right ? line.right : line.left).push_back(value);
    }
    if (out.size() > start + leading) placeLeading();
  } while (lines.Next());
  placeLeading();
  return true;
}

}  // namespace

bool IsParotecText(std::string_view text) {
  ParotecLines lines(text);
  return lines.Seek("Parotec");
}

bool ParseParotecText(std::string_view text, ParotecRecording& recording, std::string& error) {
  recording = ParotecRecording();
  ParotecLines lines(text);
  if (!lines.Seek("Parotec")) {
    error = "it has no Parotec line";
    return false;
  }
  lines.Rewind();
  if (!lines.Seek("Frequency", "Dynamic")) {
    error = "it has no \"Frequency Dynamic\" line";
    return false;
  }
  {
    // Written with the file's decimal mark ("100,5" where its pressures have decimal commas).
    double rate = 0.0;
    const bool read = ParotecDecimal(text) == ',' ? kw::core::ReadHeaderNumberEitherMark(
                                                        lines.Field(3), kw::core::HeaderKind::rate, rate)
                                                  : kw::core::ReadHeaderRate(lines.Field(3), rate);
    if (!read) {
      error = kw::core::HeaderFieldReason("dynamic frequency", lines.Field(3), kw::core::HeaderKind::rate);
      return false;
    }
    recording.rate = static_cast<float>(rate);
  }
  lines.Rewind();
  if (!lines.Seek("Insole", "Data") || !lines.Seek("Sensor") || !lines.Next()) {
    error = "it has no sensor line after an \"Insole Data\" line";
    return false;
  }
  bool right = false;
  for (std::string_view field : lines.Fields()) {
    if (IsBar(field)) {
      if (right) break;
      right = true;
      continue;
    }
    int64_t sensor = 0;
    if (!kw::core::ReadHeaderCount(field, sensor)) {
      error = kw::core::HeaderFieldReason("sensor number", field, kw::core::HeaderKind::count);
      return false;
    }
    (right ? recording.rightSensors : recording.leftSensors).push_back(static_cast<int32_t>(sensor));
  }
  if (recording.leftSensors.empty() && recording.rightSensors.empty()) {
    error = "its sensor line names no sensor";
    return false;
  }
  if (!lines.Seek("Koord.", "X(mm)") || !lines.Seek("Koord.", "Y(mm)") || !lines.Seek("Area") || !lines.Skip(1) ||
      !lines.Seek("Initial", "Values") || !lines.Skip(3) || !lines.Seek("Static", "Pressure", "Values") ||
      !lines.Skip(5)) {
    error = "it has no static pressure values after its sensor line";
    return false;
  }
  std::vector<ParotecDataLine> staticLines, dynamicLines;
  // Pressures written with decimal commas ("12,5") read whole.
  const char decimal = ParotecDecimal(text);
  kw::core::FileCellTally unreadable;
  bool ended = ReadDataLines(lines, decimal, staticLines, text, unreadable);
  if (!ended && lines.Is("Dynamic", "Pressure", "Values") && lines.Skip(5))
    ended = ReadDataLines(lines, decimal, dynamicLines, text, unreadable);
  if (unreadable.Any()) recording.warnings.push_back(unreadable.Warning("pressures") + ".");
  // A data line that the end of the file cut short of its sensors' pressures is left out; one
  // that holds them all is kept.
  std::vector<ParotecDataLine>& lastSection = dynamicLines.empty() ? staticLines : dynamicLines;
  if (ended && !lastSection.empty()) {
    const ParotecDataLine& row = lastSection.back();
    if (const LastRow last = CheckLastRow(text, row.text, row.left.size() + row.right.size(),
                                          recording.leftSensors.size() + recording.rightSensors.size(),
                                          "frame " + std::to_string(row.frame), false);
        last.unended) {
      recording.warnings.push_back(last.warning + ".");
      if (!last.keep) lastSection.pop_back();
    }
  }
  const size_t dataLines = staticLines.size() + dynamicLines.size();
  if (dataLines == 0) {
    error = "it holds no data line";
    return false;
  }
  int64_t last = 0;
  for (const auto* section : {&staticLines, &dynamicLines})
    for (const ParotecDataLine& line : *section) last = std::max(last, line.frame);
  if (last < 1) {
    error = "its data lines give no frame number above 0";
    return false;
  }
  const size_t channels = 2 * (recording.leftSensors.size() + recording.rightSensors.size());
  if (static_cast<uint64_t>(last) > kFramesPerDataLine * dataLines ||
      static_cast<uint64_t>(last) * channels > CellLimitForText(text.size())) {
    error = FormatStdString("its frame number %lld lies far beyond its %zu data lines", static_cast<long long>(last),
                            dataLines);
    return false;
  }
  recording.frames = static_cast<int32_t>(last);
  const size_t left = recording.leftSensors.size();
  for (const auto& [sensors, prefix] : {std::pair{&recording.leftSensors, "PL"}, std::pair{&recording.rightSensors, "PR"}})
    for (int32_t n : *sensors)
      for (const char* kind : {"static", ""}) {
        ParotecChannel& channel = recording.channels.emplace_back();
        channel.label = FormatStdString("%s%s%d", prefix, kind, n);
        channel.samples.assign(static_cast<size_t>(last), kParotecMissing);
      }
  bool dropped = false;
  // Blanks separate an insole's pressures: a side short of its sensors' pressures places none of
  // them (which one is absent is not known), said.
  SampleCells shortSides(text);
  // A line is placed at its frame number; one before the first frame, or of a frame a line before
  // it holds, is passed over and said.
  kw::core::UnplacedLines unplaced;
  for (size_t kind = 0; kind < 2; ++kind) {
    std::vector<bool> taken(static_cast<size_t>(last), false);
    for (const ParotecDataLine& line : kind == 0 ? staticLines : dynamicLines) {
      if (line.frame < 1) {
        unplaced.Add(text, line.text, "gives the frame number " + std::to_string(line.frame) + ", before the first frame");
        continue;
      }
      const size_t at = static_cast<size_t>(line.frame - 1);
      if (taken[at]) {
        unplaced.Add(text, line.text, "gives the frame number of a line before it");
        continue;
      }
      taken[at] = true;
      bool short_ = false;
      for (size_t side = 0; side < 2; ++side) {
        const std::vector<float>& values = side == 0 ? line.left : line.right;
        const size_t sensors = side == 0 ? left : recording.rightSensors.size();
        if (values.size() > sensors) dropped = true;
        if (values.size() < sensors) {
          short_ = true;
          continue;
        }
        for (size_t c = 0; c < values.size() && c < sensors; ++c)
          recording.channels[(side == 0 ? 0 : 2 * left) + 2 * c + kind].samples[at] = values[c];
      }
      if (short_) shortSides.CountShort(line.text, true);
    }
  }
  for (const std::string& warning :
       shortSides.Warnings("pressures", left + recording.rightSensors.size() + 2))
    recording.warnings.push_back(warning + ".");
  if (dropped) recording.warnings.push_back("values beyond an insole's sensors were dropped.");
  if (const std::string warning = unplaced.Warning(); !warning.empty()) recording.warnings.push_back(warning);
  return true;
}

void FillParotecModel(const ParotecRecording& recording, c3d& model) {
  const int32_t channels = static_cast<int32_t>(recording.channels.size());
  std::vector<std::string> labels;
  for (const ParotecChannel& channel : recording.channels) labels.push_back(channel.label);
  model.SetFloatParameter("POINT", "RATE", recording.rate);
  model.frameRate = recording.rate;
  model.SetIntParameter("ANALOG", "RATIO", 1);
  model.analogSamplesPerFrame = 1;
  model.analogValuesPerFrame = channels;
  model.SetFloatParameter("ANALOG", "RATE", recording.rate);
  c3dgroup analog;
  model.GetGroup("ANALOG", analog);
  analog.SetStringArrayParameter("LABELS", "Channel Labels", labels);
  analog.SetStringArrayParameter("DESCRIPTIONS", "Channel Descriptions", labels);
  analog.SetIntParameter("USED", "Num Analogs", channels);
  analog.SetFloatParameter("GEN_SCALE", "Global Scale Factor", 1.0f);
  analog.SetFloatArrayParameter("SCALE", "Analog Scale", std::vector<float>(static_cast<size_t>(channels), 1.0f),
                                {channels, 1});
  analog.SetIntArrayParameter("OFFSET", "Analog Offset", std::vector<int32_t>(static_cast<size_t>(channels), 0),
                              {channels, 1});
  model.SetGroup(analog);
  model.analogData.Reset(static_cast<size_t>(channels), 1);
  model.analogData.Resize(static_cast<size_t>(recording.frames));
  for (int32_t c = 0; c < channels; ++c) {
    const std::vector<float>& samples = recording.channels[static_cast<size_t>(c)].samples;
    std::vector<float>& values = model.analogData.Values(static_cast<size_t>(c));
    std::copy_n(samples.begin(), std::min(samples.size(), values.size()), values.begin());
  }
  model.SetFrameCount(recording.frames);
}

CParomedBasedC3DFile::Prepared CParomedBasedC3DFile::Prepare(const std::string& path) {
  Prepared prepared;
  std::string text;
  if (!ReadFileBytes(std::filesystem::path(path), text, prepared.error)) return prepared;
  ParotecRecording recording;
  if (!ParseParotecText(text, recording, prepared.error)) return prepared;
  prepared.warnings = recording.warnings;
  c3d model;
  model.fileName = path;
  FillParotecModel(recording, model);
  if (!model.WriteC3DBytes(prepared.bytes, prepared.error)) prepared.bytes.clear();
  return prepared;
}

CParomedBasedC3DFile::CParomedBasedC3DFile(const std::string& path, CDataTable* table, const std::string& name)
    : CParomedBasedC3DFile(Prepare(path), table, name.empty() ? path : name) {}

CParomedBasedC3DFile::CParomedBasedC3DFile(Prepared prepared, CDataTable* table, const std::string& name)
    : C3DFile(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(prepared.bytes.data()), prepared.bytes.size()),
              table, name),
      error_(std::move(prepared.error)),
      warnings_(std::move(prepared.warnings)) {
  if (error_.empty() && !GetReadError().empty()) error_ = GetReadError();
  if (error_.empty() && (m_OpenStatus != 0 || m_HeaderStatus != 0 || m_ParameterStatus != 0))
    error_ = "its data do not make a readable trial";
}

CParomedBasedC3DFile::~CParomedBasedC3DFile() = default;

}  // namespace kw::importers

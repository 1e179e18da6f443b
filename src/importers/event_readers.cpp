#include "importers/event_readers.h"

#include <algorithm>
#include <cmath>

#include "core/header_numbers.h"
#include "data/c3d/c3d_file.h"
#include "importers/number_format.h"
#include "importers/text_bytes.h"

namespace kw::importers {

namespace {

// The words of a header line: at tabs and blanks, or another locale's semicolons or commas.
std::vector<std::string_view> OrthotrakFields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (size_t at = line.find_first_not_of(" \t;,"); at != std::string_view::npos;
       at = line.find_first_not_of(" \t;,", at)) {
    const size_t end = std::min(line.find_first_of(" \t;,", at), line.size());
    fields.push_back(line.substr(at, end - at));
    at = end;
  }
  return fields;
}

// The event word of a line (RHS, LHS, RTO, LTO), at tabs, blanks or another locale's separators.
std::string_view EventWord(std::string_view line) { return line.substr(0, line.find_first_of(" \t;,")); }

// The fields after the event word (and after the FP of a heel line's force-platform form): a
// toe-off line's fields are all offsets, an FP among them too.
std::string_view EventOffsets(std::string_view line) {
  const std::string_view word = EventWord(line);
  std::string_view rest = line.substr(word.size());
  rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of(" \t;,")));
  const bool heel = EqualsNoCase(word, "RHS") || EqualsNoCase(word, "LHS");
  const std::string_view second = rest.substr(0, rest.find_first_of(" \t;,"));
  if (heel && EqualsNoCase(second, "FP")) {
    rest.remove_prefix(second.size());
    rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of(" \t;,")));
  }
  return rest;
}

// The offsets a line's numbers are probed in: its offsets with each FP written as the 0 it reads
// as, the separators as written.
std::string ProbedOffsets(std::string_view line) {
  std::string probed;
  std::string_view rest = EventOffsets(line);
  while (!rest.empty()) {
    const size_t end = std::min(rest.size(), rest.find_first_of(" \t;,"));
    const size_t next = std::min(rest.size(), rest.find_first_not_of(" \t;,", end));
    probed += EqualsNoCase(rest.substr(0, end), "FP") ? std::string("0") + std::string(rest.substr(end, next - end))
                                                     : std::string(rest.substr(0, next));
    rest.remove_prefix(next);
  }
  return probed;
}

bool IsEventWord(std::string_view word) {
  return EqualsNoCase(word, "RHS") || EqualsNoCase(word, "LHS") || EqualsNoCase(word, "RTO") ||
         EqualsNoCase(word, "LTO");
}

// The separators and decimal mark of a text's event offsets (those of its event lines).
NumberFormat OffsetFormat(std::string_view text) {
  TextLines lines(text);
  kw::core::FormProbe probe;
  std::string_view line;
  while (probe.Wants() && lines.Next(line))
    if (IsEventWord(EventWord(line)) && !IsCutLastLine(text, line))
      if (std::string offsets = ProbedOffsets(line); !offsets.empty()) probe.AddCopy(std::move(offsets));
  return probe.Decide(1).value_or(NumberFormat{});
}

// The first of the first 10 lines for which found holds.
template <typename Test>
bool AmongFirstLines(std::string_view text, Test found, std::vector<std::string_view>& fields) {
  TextLines lines(text);
  std::string_view line;
  for (int n = 0; n < 10 && lines.Next(line); ++n) {
    fields = OrthotrakFields(line);
    if (found(line, fields)) return true;
  }
  return false;
}

}  // namespace

OrthotrakEvents ReadOrthotrakEvents(std::string_view text) {
  OrthotrakEvents events;
  std::vector<std::string_view> fields;
  if (AmongFirstLines(
          text, [](std::string_view line, const auto&) { return StartsWithNoCase(line, "Version"); }, fields))
  {
    // The integer value of a number ("3.1" is version 3).
    double version = 0.0;
    if (!kw::core::ReadHeaderNumber(FieldAt(fields, 1), kw::core::HeaderKind::number, version, 0.0,
                                    2147483647.0) || std::fabs(version) > 2147483647.0) {
      events.versionText = "\"" + std::string(FieldAt(fields, 1)) + "\"";
      return events;
    }
    events.version = static_cast<int32_t>(std::trunc(version));
  }
  if (events.version <= 0) return events;
  if (AmongFirstLines(
          text,
          [](std::string_view, const auto& f) {
            return EqualsNoCase(FieldAt(f, 0), "Starting") && EqualsNoCase(FieldAt(f, 1), "Frame");
          },
          fields))
  {
    double start = -1.0;
    if (!kw::core::ReadHeaderNumber(FieldAt(fields, 2), kw::core::HeaderKind::number, start) ||
        std::fabs(start) > 2147483647.0) {
      events.startText = "\"" + std::string(FieldAt(fields, 2)) + "\"";
      events.outcome = OrthotrakEvents::Outcome::badStart;
      return events;
    }
    events.startFrame = static_cast<int64_t>(std::trunc(start)) + 1;
  }
  if (events.startFrame <= 0) {
    events.outcome = OrthotrakEvents::Outcome::badStart;
    return events;
  }
  // Offset v gives the frame S + R(v) + 1, R rounding halves away from zero.
  const NumberFormat format = OffsetFormat(text);
  auto frameOf = [&](std::string_view field, std::vector<int32_t>& into) {
    float number = 0.0f;
    // A field FP among the offsets reads as the offset 0.
    if (EqualsNoCase(field, "FP")) {
      number = 0.0f;
    } else if (!ParseFormatNumber(field, format, number)) {
      events.badOffset = std::string(field);
      return false;
    }
    const double v = number;
    const double rounded = v < 0.0 ? std::ceil(v - 0.5) : std::floor(v + 0.5);
    const double frame = static_cast<double>(events.startFrame) + rounded + 1.0;
    if (!(frame >= -2147483648.0 && frame <= 2147483647.0)) {
      events.badOffset = std::string(field);
      return false;
    }
    into.push_back(static_cast<int32_t>(frame));
    return true;
  };
  TextLines lines(text);
  std::string_view line;
  std::vector<std::string_view> offsets;
  while (lines.Next(line)) {
    const std::string_view word = EventWord(line);
    const bool right = EqualsNoCase(word, "RHS");
    const bool left = EqualsNoCase(word, "LHS");
    const bool rightToe = EqualsNoCase(word, "RTO");
    const bool leftToe = EqualsNoCase(word, "LTO");
    if (!right && !left && !rightToe && !leftToe) continue;
    // An event line holds any number of offsets: a last one without a line end is kept, named.
    if (const LastRow last = CheckLastRow(text, line, 0, 0, "the events " + std::string(word)); last.unended)
      events.warnings.push_back(last.warning);
    std::vector<int32_t>* into = rightToe ? &events.rto : leftToe ? &events.lto : right ? &events.rhs : &events.lhs;
    std::string_view rest = line.substr(word.size());
    rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of(" \t;,")));
    if ((right || left) && EqualsNoCase(rest.substr(0, rest.find_first_of(" \t;,")), "FP"))
      into = right ? &events.ron : &events.lon;
    SplitNumberFields(EventOffsets(line), format, offsets);
    for (size_t k = 0; k < offsets.size(); ++k) {
      if (offsets[k].empty()) continue;
      if (!frameOf(offsets[k], *into)) {
        events.outcome = OrthotrakEvents::Outcome::badOffset;
        events.rhs.clear();
        events.ron.clear();
        events.rto.clear();
        events.lhs.clear();
        events.lon.clear();
        events.lto.clear();
        return events;
      }
    }
  }
  events.outcome = OrthotrakEvents::Outcome::read;
  return events;
}

bool ReadParameterEvents(C3DFile& file, ParameterEvents& events) {
  events = ParameterEvents{};
  // Each list with the parts that continue it past 255 events (LABELS2, LABELS3 ...).
  auto parts = [&](const char* name, auto read) {
    for (int part = 1; part <= C3DFile::kMostChainParts; ++part) {
      const uint8_t* data = file.FindParameter(C3DFile::ChainPartName(name, part), "EVENT");
      if (data == nullptr) return;
      read(data, file.LastFound());
    }
  };
  auto texts = [&](const char* name, std::vector<std::string>& out) {
    parts(name, [&](const uint8_t* data, const C3DLastFoundParameter& found) {
      for (const std::string& text : CharParameterRows(data, found)) out.push_back(UpperCopy(text));
    });
  };
  texts("LABELS", events.labels);
  texts("CONTEXTS", events.contexts);
  parts("TIMES", [&](const uint8_t* data, const C3DLastFoundParameter& found) {
    if (found.type != 4) return;
    // One pair per event: the second value is the time in seconds.
    const size_t step = found.storedDimensionCount >= 2 ? static_cast<size_t>(std::max(found.dimensions[0], 1)) : 1;
    const size_t at = step >= 2 ? 1 : 0;
    for (size_t i = 0; step * (i + 1) <= found.valueCount; ++i)
      events.times.push_back(file.ReadFloat(data + 4 * (step * i + at)));
  });
  return events.labels.size() == events.times.size() && events.labels.size() == events.contexts.size();
}

}  // namespace kw::importers

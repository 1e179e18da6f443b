// Readers of the events other programs leave: the gait events of an Orthotrak spreadsheet (text)
// and the EVENT:LABELS, CONTEXTS and TIMES parameters of a C3D file. Each gives the events without
// touching the trial's labels; the event commands add them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class C3DFile;

namespace kw::importers {

struct OrthotrakEvents {
  enum class Outcome { read, badVersion, badStart, badOffset };
  Outcome outcome = Outcome::badVersion;
  int32_t version = 0;      // the version line's number (0 without one among the first 10 lines)
  int64_t startFrame = 0;   // S: the starting frame + 1 (0 without a start line among them)
  // The version's or the starting frame's text between quotes when it is no whole number
  // (badVersion, badStart); empty otherwise.
  std::string versionText, startText;
  std::string badOffset;    // the offset that gives no frame number (badOffset)
  // Frame numbers of the events, each list in file order.
  std::vector<int32_t> rhs, ron, rto, lhs, lon, lto;
  // A last event line without a line end, kept.
  std::vector<std::string> warnings;
};

// The spreadsheet's lines (tabs and runs of blanks separate fields; words in any letter case):
// "Version n" and "Starting Frame n" among the first 10 lines, then "RHS" / "RHS FP" / "LHS" /
// "LHS FP" / "RTO" / "LTO" lines of frame offsets v, each the frame S + round(v) + 1 (halves away
// from zero); the offsets may be written in another locale's separators and decimal mark (their
// lines tell which). A version or start that is not positive, or an offset whose frame lies
// outside the 32-bit frame numbers, stops the reading; so does a version, start or offset that is
// no number by the one rule for header numbers (core/header_numbers.h: "2abc" is none).
OrthotrakEvents ReadOrthotrakEvents(std::string_view text);

struct ParameterEvents {
  std::vector<std::string> labels;    // upper-cased, as wide as the parameter (trailing blanks kept)
  std::vector<std::string> contexts;  // the same
  std::vector<float> times;           // seconds: the second value of each pair of EVENT:TIMES
};

// EVENT:LABELS, EVENT:CONTEXTS and EVENT:TIMES of the file (an absent parameter has no entries);
// each holds as many entries as its data does. False when the three counts differ.
bool ReadParameterEvents(C3DFile& file, ParameterEvents& events);

}  // namespace kw::importers

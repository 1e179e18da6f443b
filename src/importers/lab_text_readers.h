// Readers of the laboratory analog text files that the analog import commands add to open
// trials: the ".anc" files of the time-column and NAME/RATE/RANGE layouts, Surrey force-platform
// files ("force.csv") and Winternet sectioned files ("_tsv.asc"). Lines are read trimmed
// (trimmed_lines.h). Each reader hands back the channels and their samples, at most sampleLimit
// per channel (what the trial can take), without touching a trial; a refusal carries the text
// the import reports.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kw::importers {

// ---- ".anc" time-column and NAME/RATE/RANGE files ----

struct QuenvarFile {
  bool timeColumn = false;  // the first line's first field is "time"
  // Every titled column, and the columns the first sample line holds past the titles; an unnamed
  // one is A001, A002 ... by its place.
  std::vector<std::string> names;
  double rate = 0.0;  // 1 ÷ (t1 − t0), or the RATE row's value
  std::vector<std::vector<float>> samples;  // per channel; 0 for DATA_NOT_FOUND and short lines
  std::vector<std::string> warnings;        // a last line without a line end; values not numbers
};
// A file written with semicolons or commas between fields, or with decimal commas, is read as the
// same file with tabs and points. Refused with "Couldn't read the file header rows", "Couldn't
// read the signal names", "Couldn't read the Rate row", "Couldn't read the Range row", or, for the
// time column, times that do not increase.
bool ParseQuenvarText(std::string_view text, size_t sampleLimit, QuenvarFile& file, std::string& error);

// ---- Surrey force-platform files ----

struct SurreyFile {
  int platforms = 0;
  bool hasRate = false;
  double rate = 0.0;                // the "sampling rate" line's value
  std::vector<std::string> labels;  // "<name>_<platform>", at most 6 per platform
  std::vector<std::vector<float>> samples;  // per label, from its column
  std::vector<std::string> warnings;        // a last line without a line end; values not numbers
};
// A line with its empty cells filled with DATA_NOT_FOUND and the empty column after each block of
// columnsPerPlatform columns removed, so that column i of the result is channel i.
std::string FillEmptyFields(std::string_view line, int platforms, int columnsPerPlatform);
// Rows written with semicolons or tabs between their values and decimal commas are read as the
// same rows with commas and points. Refused, with the reason, when no column-header line
// ("vertical force ...") or no "Platform" word comes before the data.
bool ParseSurreyText(std::string_view text, size_t sampleLimit, SurreyFile& file, std::string& error);

// ---- Winternet sectioned files ----

struct WinternetFile {
  int channels = 0;
  bool hasRate = false;
  double rate = 0.0;
  std::vector<std::string> labels;  // the source names ("UA<k>" where missing), side info first
  std::vector<std::string> units;   // "V" where missing
  std::vector<float> scales;        // V 1, mV 1000, uV 1000000; 1 for another unit
  std::vector<std::string> warnings;
  std::vector<std::vector<float>> samples;
};
// Data written with semicolons or commas between their values, or with decimal commas, are read
// as the same data with tabs and points. Refused with "Couldn't read the DEFINITIONS", "Couldn't
// read the COMMENT", "Couldn't find the start of the DATA", or when ChannelCount is not 1 to 65535.
bool ParseWinternetText(std::string_view text, size_t sampleLimit, WinternetFile& file, std::string& error);

}  // namespace kw::importers

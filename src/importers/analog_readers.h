// Readers of the analog, EMG and column files that the analog import commands add to open trials:
// each is a function over the file's bytes that hands back the channels (labels, descriptions,
// units, the file's own scale, the samples as written) and the rate the file gives, without
// touching a trial. The command checks the whole result against the trial before it changes it.
// Samples are read in the C locale; a value the file marks DATA_NOT_FOUND is NaN here, and the
// command stores its own missing value for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kw::importers {

// A line for the processing log that a reader hands back, with its severity.
struct ReaderNote {
  std::string text;
  int32_t severity = 9;
};

// One channel of a vendor file as the file describes it.
struct AnalogFileChannel {
  std::string label;
  std::string description;
  std::string units;
  float scale = 1.0f;          // the file's own multiplier or gain (Delsys system gain, FSV gain)
  std::vector<float> samples;  // as written; NaN where the file says DATA_NOT_FOUND
};

struct AnalogFileRead {
  // False when the file is refused: refusal says why, in the command's own words.
  bool ok = false;
  ReaderNote refusal;
  // The refusal ends the whole command (false) rather than only this trial's import.
  bool refusalEndsCommand = true;
  // Lines logged in order before the result (warnings that do not refuse, the refusal's lead-in).
  std::vector<ReaderNote> notes;
  std::vector<AnalogFileChannel> channels;
  // Samples per second the file gives; 0 when it gives none.
  double rate = 0.0;
  // Sample lines (rows, data lines, counters) read, as the command reports them.
  size_t sampleLines = 0;
};

// "A001" ... "A009", "A010" ... "A099", "A100" ...: the label of channel k (from 1) with a prefix.
std::string NumberedChannelLabel(const char* prefix, int64_t k);

// AMTI ASCII: no header; every line is one sample of every channel, the fields separated by tabs,
// runs of blanks or commas; the first line's fields give the channels A001, A002 ... (units V).
// A missing field is 0.
AnalogFileRead ReadAmtiAnalogText(std::string_view text);

// Arsalis ".afp": a tab-separated title line ("Time (ms)" in column 5, channels from column 6 with
// "name (units)" titles), then rows whose column 4 holds the rate (checked against the spacing of
// the column 5 times) and whose last fields hold the channels.
AnalogFileRead ReadArsalisAnalogText(std::string_view text);

// ADInstruments Chart text: "keyword=value" header lines (Interval in ms, Range with one entry per
// channel), then a time and one value per channel per line; channels A_1, A_2 ... A line with a
// negative time keeps its place with 0.
AnalogFileRead ReadChartAnalogText(std::string_view text);

// DASYLab text: the DASYLab, DELTA and NUMBER OF CHANNELS header lines, the "Elapsed Time" column
// titles ("name [units]" each), then the data lines (time first; commas separate fields too).
AnalogFileRead ReadDasylabAnalogText(std::string_view text);

// Delsys EMGworks text export, in either layout (a header with CHANNEL blocks, or "Label:" lines),
// then the comma-separated data lines from the first line whose first field is a number. A file
// in neither layout is refused with its reasons in notes and an empty refusal text (the command
// says it could not be read); a file that gives no sampling rate is refused (that refusal
// passes to the next trial).
AnalogFileRead ReadDelsysAnalogText(std::string_view text);

// Microstrain text: keyword lines (Port, Node, Channel Mask, Time, Applied Filters), the Channel
// lines, then after "Acquisition Attempt" one line per sample whose first field is its counter:
// the sample with counter c is stored at index c + 1 (counters skipped leave 0). A counter below
// 0 or above counterLimit refuses the file; a counter that goes back is warned.
AnalogFileRead ReadMicrostrainAnalogText(std::string_view text, int64_t counterLimit);

// FSV: keyword header lines (FREQUENCY, CHANNEL_NAMES, CHANNEL_UNITS, CHANNEL_GAIN ...), then one
// sample of every channel per line after the CHANNEL_GAIN line. A gain of 0 refuses the file.
AnalogFileRead ReadFsvAnalogText(std::string_view text);

// Plain columns of numbers, one line per point frame: the first line's fields give the columns
// D001, D002 ... A missing field is 0.
AnalogFileRead ReadDerivedColumnsText(std::string_view text);

// A Noraxon EMG file: signed 16-bit samples, least significant byte first (an odd last byte is
// no sample).
std::vector<float> ReadNoraxonEmgSamples(std::string_view bytes);

// Run Technologies tab-delimited text: nine header lines, channel lines (labels from field 2 on)
// up to the line whose field 1 is "#", then one line per analog sample (channel i in field
// i + 2). Raw values; a channel without a label refuses the file.
AnalogFileRead ReadRuntechAnalogText(std::string_view text);

}  // namespace kw::importers

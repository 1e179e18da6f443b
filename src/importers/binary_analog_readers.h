// Readers of binary analog files that the analog import commands add to open trials: Motion
// Analysis ANB files and Run Technologies DATAPAC recordings (a ".pbr" header beside a ".dat" of
// samples). Each checks every count and offset against the bytes present before it allocates,
// and refuses, with the reason, a file it cannot read whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kw::importers {

// ---- ANB ----

struct AnbFile {
  int32_t rate = 0;                   // samples per second of every channel
  std::vector<std::string> names;     // made unique: "EMG", "EMG (2)", "EMG (3)"
  std::vector<int32_t> rangesMv;      // the voltage range of each channel
  int64_t samplesPerChannel = 0;      // S
  std::string_view samples;           // S frames of one int16 per channel, channel 0 first
  size_t Channels() const { return names.size(); }
};
// The ANB volts per count of a range in millivolts: the range in volts ÷ 2048 (2500 mV gives
// 2.5 ÷ 2048, not the whole volts 2 ÷ 2048).
float AnbScaleForRange(int32_t rangeMv);
// A refusal of an ANB file: its text (the message the import shows) and whether the import passes
// to the next trial instead of ending.
struct AnbRefusal {
  std::string text;
  bool nextTrial = false;
};
// The leading word, the records by their type (types 0 to 6 in that order, the channel names as
// type 7; other types stepped over by their count) and the data record. The sample view points
// into bytes.
bool ParseAnbFile(std::string_view bytes, AnbFile& file, AnbRefusal& refusal);
// Every channel's first count samples (count at most S), each int16 times its channel's scale.
void ReadAnbSamples(const AnbFile& file, const std::vector<float>& scales, size_t count,
                    std::vector<std::vector<float>>& channels);

// ---- DATAPAC ----

inline constexpr size_t kDatapacHeaderBytes = 1208;
inline constexpr int kDatapacMaxChannels = 64;

struct DatapacHeader {
  std::vector<std::string> names;  // an empty name is A001, A002 ...
  std::vector<float> scales;
  uint64_t dataPosition = 0;
  bool shortHeader = false;  // the file is shorter than 1208 bytes (the rest reads as zeros)
};
// Refused: a channel count outside 1 to 64.
bool ParseDatapacHeader(std::string_view pbr, DatapacHeader& header, std::string& error);
// The interleaved unsigned 16-bit samples of the DAT file from the data position on (value i is
// sample i ÷ n of channel i mod n), as floats 0 to 65535. Refused: a data position past the end
// of the file.
bool ReadDatapacSamples(std::string_view dat, const DatapacHeader& header, std::vector<std::vector<float>>& channels,
                        std::string& error);

}  // namespace kw::importers

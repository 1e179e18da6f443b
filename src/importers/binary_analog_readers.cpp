/*
 * Turns two kinds of analog recording, held in memory as bytes, into one float vector per channel.
 * Each format takes two calls in order: a parse that checks the header and fills a struct, then a
 * read that uses that struct to split the interleaved 16-bit samples by channel. The ANB parse
 * keeps its samples as a view, so the caller's bytes must outlive the AnbFile. The DATAPAC header
 * and samples come from separate buffers, linked by the data position and the number of names.
 */
#include "importers/binary_analog_readers.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

#include "importers/analog_readers.h"
#include "importers/byte_cursor.h"
#include "importers/text_bytes.h"

namespace kw::importers {

// ===================================== ANB =====================================

namespace {

constexpr const char* kNotAnb = "This file may not be a Motion Analysis analog binary data (.ANB) file.";
constexpr const char* kBadCount = "Could not read number of data.  File may be incorrectly formatted or corrupt.";

struct AnbRecord {
  uint8_t type = 0;
  uint8_t flag = 0;
  int16_t count = 0;
  std::string_view body;  // count × 4 bytes
};

// The sign of the count is tested before the cast to size_t, which would turn a negative count
// into a huge one. After a false return the cursor may already stand inside the record, so callers
// stop reading there.
bool NextRecord(ByteCursor& cursor, AnbRecord& record) {
  if (!cursor.U8(record.type) || !cursor.U8(record.flag) || !cursor.I16(record.count) || record.count < 0)
    return false;
  return cursor.Bytes(static_cast<size_t>(record.count) * 4, record.body);
}

// The index counts 16-bit words: i = 1 reads bytes 2 and 3. Past the end it gives 0,
// indistinguishable from a stored 0, so callers check the body's size first.
int16_t Int16At(std::string_view body, size_t i) {
  int16_t v = 0;
  ByteCursor::At(body, i * 2, v);
  return v;
}

}  // namespace

float AnbScaleForRange(int32_t rangeMv) { return static_cast<float>(rangeMv) / 1000.0f * (1.0f / 2048.0f); }

bool ParseAnbFile(std::string_view bytes, AnbFile& file, AnbRefusal& refusal) {
  file = AnbFile();
  refusal = AnbRefusal();
  ByteCursor cursor(bytes);
  int32_t leading = -1;
  if (!cursor.I32(leading) || leading != 0) {
    refusal.text = kNotAnb;
    return false;
  }
  // Types 0 ... 6 in order, records of other types between them stepped over.
  AnbRecord record;
  // Indexed by record type; the views stay usable after record is overwritten by the next read.
  std::string_view bodies[7];
  int expected = 0;
  int32_t channels = 0;
  auto cutShort = [&] {
    refusal.text = "Could not read the ANB file: it ends before its header records.";
    return false;
  };
  while (expected < 7) {
    if (!NextRecord(cursor, record)) return cutShort();
    if (record.type >= 7) continue;
    // The expected type is also the next free index in bodies. After types 0 and 1, a type 9 is
    // stepped over, but a type 3 or a second type 1 refuses the file.
    if (record.type != expected) {
      refusal.text = kNotAnb;
      return false;
    }
    bodies[expected++] = record.body;
    if (record.type == 2) {
      if (record.body.size() < 4) return cutShort();
      channels = Int16At(record.body, 1);
      if (channels <= 0) {
        refusal.text = "\tProcessing for this file is aborted because there are no channels to import";
        refusal.nextTrial = true;
        return false;
      }
    }
  }
  if (bodies[4].size() < 4) return cutShort();
  file.rate = Int16At(bodies[4], 1);
  if (file.rate <= 0) {
    refusal.text = "\tError! Processing aborted because the ANB file's sampling rate is not above 0";
    return false;
  }
  if (bodies[6].size() < static_cast<size_t>(channels) * 2) {
    refusal.text = "Could not read the ANB file: its ranges record names fewer channels than it holds.";
    return false;
  }
  for (int32_t k = 0; k < channels; ++k) file.rangesMv.push_back(Int16At(bodies[6], static_cast<size_t>(k)));
  std::vector<std::string> raw;
  // Each type 7 record gives one name. The loop ends even on bad input, since every record read
  // consumes at least its 4 header bytes.
  while (raw.size() < static_cast<size_t>(channels)) {
    if (!NextRecord(cursor, record)) return cutShort();
    if (record.type != 7) continue;
    raw.push_back(TextUpToNul(record.body));
  }
  // A name equal to d earlier names (any case, as EqualsNoCase compares) becomes "name (d + 1)".
  // The earlier names are counted by their upper-case form: compared each with every earlier one,
  // the 32767 channels of one name a 256 KB file can hold took seconds to name.
  std::unordered_map<std::string, int64_t> seen;
  seen.reserve(raw.size());
  for (size_t k = 0; k < raw.size(); ++k) {
    // A new key starts at 0 and is incremented after the read, so "EMG" then "emg" give 0 and 1,
    // and the second becomes "emg (2)".
    const int64_t earlier = seen[UpperCopy(raw[k])]++;
    std::string name = raw[k];
    if (earlier > 0) {
      // For a name of blanks only, npos + 1 wraps to 0 and the whole name is erased before the
      // suffix.
      name.erase(name.find_last_not_of(" \t\r\n\f\v") + 1);
      name += " (" + std::to_string(earlier + 1) + ")";
    }
    file.names.push_back(std::move(name));
  }
  int32_t x = 0;
  uint8_t ignored = 0, y = 0;
  int16_t word = 0, high = 0;
  uint16_t low = 0;
  if (!cursor.I32(x) || !cursor.U8(ignored) || !cursor.U8(y) || !cursor.I16(word) || !cursor.I16(high) ||
      !cursor.U16(low)) {
    refusal.text = kBadCount;
    return false;
  }
  if (x != 0 && y != 0x81) {
    refusal.text = kNotAnb;
    return false;
  }
  // H and L are the halves of one count of 4-byte units of 16-bit samples.
  const int64_t units = int64_t{high} * 65536 + low;
  file.samplesPerChannel = 2 * units / channels;
  if (file.samplesPerChannel == 0) {
    refusal.text = "The data file was empty.";
    return false;
  }
  // The negative test must come before the unsigned casts. Passing this check also guarantees that
  // the Bytes call below succeeds.
  if (file.samplesPerChannel < 0 ||
      static_cast<uint64_t>(file.samplesPerChannel) * static_cast<uint64_t>(channels) * 2 > cursor.Left()) {
    refusal.text = kBadCount;
    return false;
  }
  cursor.Bytes(static_cast<size_t>(file.samplesPerChannel) * static_cast<size_t>(channels) * 2, file.samples);
  return true;
}

// Needs one scale per channel. The pointer moves through whole frames: with 2 channels, bytes 0 to
// 3 are frame 0 and bytes 4 to 7 frame 1.
void ReadAnbSamples(const AnbFile& file, const std::vector<float>& scales, size_t count,
                    std::vector<std::vector<float>>& channels) {
  const size_t n = file.Channels();
  count = std::min(count, static_cast<size_t>(file.samplesPerChannel));
  channels.assign(n, {});
  for (std::vector<float>& c : channels) c.resize(count);
  const char* p = file.samples.data();
  for (size_t s = 0; s < count; ++s) {
    for (size_t k = 0; k < n; ++k, p += 2) {
      int16_t v = 0;
      std::memcpy(&v, p, 2);
      channels[k][s] = static_cast<float>(v) * scales[k];
    }
  }
}

// ===================================== DATAPAC =====================================

bool ParseDatapacHeader(std::string_view pbr, DatapacHeader& header, std::string& error) {
  header = DatapacHeader();
  // The zero-filled block keeps every fixed offset below in range even for a short file, so the
  // results of At need no check.
  char block[kDatapacHeaderBytes] = {};
  std::memcpy(block, pbr.data(), std::min(pbr.size(), kDatapacHeaderBytes));
  header.shortHeader = pbr.size() < kDatapacHeaderBytes;
  const std::string_view head(block, kDatapacHeaderBytes);
  int8_t channels = 0;
  ByteCursor::At(head, 70, channels);
  // The count is a signed byte, so a stored 200 reads as -56 and is refused.
  if (channels < 1 || channels > kDatapacMaxChannels) {
    error = "its header gives " + std::to_string(channels) + " channels; 1 to 64 fit in it.";
    return false;
  }
  for (int c = 0; c < channels; ++c) {
    const char* slot = block + 144 + 15 * c;
    // A name may fill all 15 bytes without a NUL, so its length is bounded by the slot.
    std::string name(slot, strnlen(slot, 15));
    header.names.push_back(name.empty() ? NumberedChannelLabel("A", c + 1) : name);
    int8_t scale = 0;
    ByteCursor::At(head, 1106 + static_cast<size_t>(c), scale);
    header.scales.push_back(static_cast<float>(scale));
  }
  int16_t position16 = 0;
  int32_t position32 = 0;
  ByteCursor::At(head, 1184, position16);
  ByteCursor::At(head, 1188, position32);
  // The 16-bit position wins whenever it is not negative, 0 included. With -1 there and 40000 in
  // the 32-bit field, the result is 40000.
  header.dataPosition = position16 >= 0 ? static_cast<uint64_t>(position16)
                        : position32 >= 0 ? static_cast<uint64_t>(position32)
                                          : 0;
  return true;
}

bool ReadDatapacSamples(std::string_view dat, const DatapacHeader& header, std::vector<std::vector<float>>& channels,
                        std::string& error) {
  channels.assign(header.names.size(), {});
  // Tested before the subtraction below, which would otherwise wrap around.
  if (header.dataPosition > dat.size()) {
    error = "its data position " + std::to_string(header.dataPosition) + " lies past the end of the DAT file.";
    return false;
  }
  const size_t n = channels.size();
  if (n == 0) return true;
  // An odd last byte is dropped.
  const size_t values = (dat.size() - static_cast<size_t>(header.dataPosition)) / 2;
  // The extra place covers an incomplete last frame: 7 values over 3 channels give 3, 2 and 2.
  for (size_t c = 0; c < n; ++c) channels[c].reserve(values / n + 1);
  const char* p = dat.data() + header.dataPosition;
  for (size_t i = 0; i < values; ++i) {
    uint16_t v = 0;
    std::memcpy(&v, p + i * 2, 2);
    channels[i % n].push_back(static_cast<float>(v));
  }
  return true;
}

}  // namespace kw::importers

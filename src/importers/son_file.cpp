/*
 * Holds a whole SON file in memory and serves its ADC samples as scaled floats. Open loads the
 * bytes and passes them to OpenBytes, which drops the earlier state and lets Parse build the
 * channel table and, for ADC channels, the list of their blocks. The small getters look a channel
 * up through Find and answer from that table, while ReadAdc goes back to the bytes through the
 * block offsets, so bytes_ and channels_ must change together. ReadAdc also moves a cursor kept in
 * the reader, so calls on one reader must not overlap.
 */
#include "importers/son_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "importers/byte_cursor.h"
#include "importers/text_bytes.h"

namespace kw::importers {

namespace {

template <typename T>
T ValueAt(std::string_view bytes, size_t offset) {
  T v{};
  ByteCursor::At(bytes, offset, v);
  return v;
}

// A text stored as a length byte and at most capacity characters.
std::string PascalText(std::string_view bytes, size_t offset, size_t capacity) {
  if (offset >= bytes.size()) return {};
  // The cast to uint8_t keeps a length byte above 127 from turning negative: 200 with a capacity
  // of 9 gives 9 characters. A text cut by the end of the bytes comes back shorter.
  const size_t length = std::min<size_t>(static_cast<uint8_t>(bytes[offset]), capacity);
  return std::string(bytes.substr(offset + 1, length));
}

}  // namespace

double SonTimeUnit(const ISonFile& file) { return static_cast<double>(file.TimeUnitCount()) * file.TimeBase(0.0); }

int SonFileReader::Open(const std::string& path) {
  std::string bytes;
  // A file that cannot be read returns before OpenBytes closes anything, so the channels opened
  // earlier stay.
  if (!ReadFileBytes(path, bytes, error_)) return -1;
  std::string error;
  const int handle = OpenBytes(std::move(bytes), error);
  error_ = error;
  return handle;
}

int SonFileReader::OpenBytes(std::string bytes, std::string& error) {
  Close();
  bytes_ = std::move(bytes);
  if (!Parse(error)) {
    // Parse may stop with part of the channels filled; closing drops them, so a refused file shows
    // no channels.
    Close();
    return -1;
  }
  return 0;
}

bool SonFileReader::Parse(std::string& error) {
  const std::string_view bytes(bytes_);
  if (bytes.size() < kSonFileHeaderBytes) {
    error = "its file header is cut short.";
    return false;
  }
  const int16_t system = ValueAt<int16_t>(bytes, 0);
  usPerTime_ = ValueAt<uint16_t>(bytes, 20);
  const int16_t timePerAdc = ValueAt<int16_t>(bytes, 22);
  const int16_t count = ValueAt<int16_t>(bytes, 30);
  // Systems below 6 get a fixed microsecond tick; from 6 on the header's own double is used, which
  // is why it is tested for NaN, infinity and sign.
  timeBase_ = system < 6 ? 1e-6 : ValueAt<double>(bytes, 44);
  if (!std::isfinite(timeBase_) || !(timeBase_ > 0.0) || usPerTime_ == 0) {
    error = "its time unit is not a number above 0.";
    return false;
  }
  // Two channels need 512 + 2 × 140 = 792 bytes. The count is tested for a negative value before
  // the cast, which would otherwise make it huge.
  if (count < 0 || kSonFileHeaderBytes + static_cast<size_t>(count) * kSonChannelHeaderBytes > bytes.size()) {
    error = "its channel headers lie past the end of the file.";
    return false;
  }
  channels_.resize(static_cast<size_t>(count));
  for (size_t c = 0; c < channels_.size(); ++c) {
    const size_t at = kSonFileHeaderBytes + c * kSonChannelHeaderBytes;
    Channel& channel = channels_[c];
    channel.title = PascalText(bytes, at + 108, 9);
    channel.kind = static_cast<uint8_t>(bytes[at + 122]);
    channel.lastTime = ValueAt<int32_t>(bytes, at + 98);
    // Two int16 factors multiply to at most 2^30, so the older form of the interval cannot
    // overflow int32.
    channel.interval = system < 6 ? int32_t{ValueAt<int16_t>(bytes, at + 138)} * timePerAdc
                                  : ValueAt<int32_t>(bytes, at + 102);
    // Other kinds keep scale 1, offset 0 and no blocks.
    if (channel.kind != kSonAdc) continue;
    channel.scale = ValueAt<float>(bytes, at + 124);
    channel.offset = ValueAt<float>(bytes, at + 128);
    // The blocks, followed from the first by their links; each lies in the file, belongs to this
    // channel, holds the samples it counts and starts after the one before.
    int32_t block = ValueAt<int32_t>(bytes, at + 6);
    int32_t previousEnd = INT32_MIN;
    // Each head takes 20 bytes, so a file of 2000 bytes has room for 100 blocks. This bound ends a
    // ring of empty blocks, which the time check alone could let run forever.
    const size_t most = bytes.size() / kSonBlockHeadBytes;
    size_t visited = 0;
    while (block != -1 && block != 0) {
      const auto offset = static_cast<size_t>(static_cast<uint32_t>(block));
      // The offset is compared with the size before the subtraction, which is unsigned and would
      // wrap for an offset past the end.
      if (offset < kSonFileHeaderBytes || offset > bytes.size() || bytes.size() - offset < kSonBlockHeadBytes) {
        error = "a data block of channel " + std::to_string(c) + " lies outside the file.";
        return false;
      }
      Block b;
      b.start = ValueAt<int32_t>(bytes, offset + 8);
      const int16_t owner = ValueAt<int16_t>(bytes, offset + 16);
      b.items = ValueAt<int16_t>(bytes, offset + 18);
      b.data = offset + kSonBlockHeadBytes;
      if (owner != static_cast<int16_t>(c) || b.items < 0 ||
          static_cast<size_t>(b.items) * 2 > bytes.size() - b.data || ++visited > most ||
          (!channel.blocks.empty() && b.start <= previousEnd)) {
        error = "a data block of channel " + std::to_string(c) + " does not fit the file.";
        return false;
      }
      // Time of the block's last sample: start 100, 5 items and interval 10 give 140, and the next
      // block must start after that. The sum is made in 64 bits and then held to the int32 range.
      const int64_t end = int64_t{b.start} + int64_t{std::max(b.items - 1, 0)} * std::max(channel.interval, 0);
      previousEnd = static_cast<int32_t>(std::min<int64_t>(end, INT32_MAX));
      // Empty blocks are followed but not stored, so ReadAdc can count on at least one sample in
      // each block.
      if (b.items > 0) channel.blocks.push_back(b);
      block = ValueAt<int32_t>(bytes, offset + 4);
    }
  }
  return true;
}

// The pointer leads into channels_ and holds only until the next OpenBytes or Close.
const SonFileReader::Channel* SonFileReader::Find(int channel) const {
  return channel >= 0 && static_cast<size_t>(channel) < channels_.size() ? &channels_[static_cast<size_t>(channel)]
                                                                          : nullptr;
}

int32_t SonFileReader::SampleInterval(int channel) const {
  const Channel* c = Find(channel);
  return c != nullptr ? c->interval : 0;
}

std::string SonFileReader::Title(int channel) const {
  const Channel* c = Find(channel);
  return c != nullptr ? c->title : std::string();
}

int SonFileReader::Kind(int channel) const {
  const Channel* c = Find(channel);
  return c != nullptr ? c->kind : kSonOff;
}

void SonFileReader::Scaling(int channel, float& scale, float& offset) const {
  const Channel* c = Find(channel);
  scale = c != nullptr ? c->scale : 1.0f;
  offset = c != nullptr ? c->offset : 0.0f;
}

int32_t SonFileReader::LastTime(int channel) const {
  const Channel* c = Find(channel);
  return c != nullptr ? c->lastTime : 0;
}

int SonFileReader::ReadAdc(int channel, float* buffer, int capacity, int32_t start, int32_t end, int32_t& firstTime) {
  const Channel* c = Find(channel);
  // An interval of 0 or less must stop here, as it is the divisor below.
  if (c == nullptr || c->kind != kSonAdc || c->interval <= 0 || capacity <= 0 || start > end) return 0;
  const int64_t d = c->interval;
  const std::vector<Block>& blocks = c->blocks;
  // The first block whose last sample lies at or after start: from the last read's block when
  // start is not before it.
  size_t b = cursorChannel_ == channel && cursorBlock_ < blocks.size() && blocks[cursorBlock_].start <= start
                 ? cursorBlock_
                 : 0;
  while (b < blocks.size() && int64_t{blocks[b].start} + (blocks[b].items - 1) * d < start) ++b;
  if (b >= blocks.size()) return 0;
  // Rounds up to the first sample at or after start: for a block from 100 with interval 10, start
  // 125 gives (25 + 9) / 10 = 3, hence time 130. A start before the block gives index 0.
  int64_t i = std::max<int64_t>(0, (int64_t{start} - blocks[b].start + d - 1) / d);
  int64_t t = int64_t{blocks[b].start} + i * d;
  if (t > end) return 0;
  firstTime = static_cast<int32_t>(t);
  const float factor = c->scale / 6553.6f;
  int n = 0;
  while (n < capacity && t <= end) {
    if (i >= blocks[b].items) {
      // On into the next block only when it follows without a gap.
      if (b + 1 >= blocks.size() || blocks[b + 1].start != t) break;
      ++b;
      i = 0;
    }
    int16_t v = 0;
    // Copied rather than read through a pointer, since a block may begin at an odd offset; Parse
    // has checked that the samples lie in bytes_.
    std::memcpy(&v, bytes_.data() + blocks[b].data + static_cast<size_t>(i) * 2, 2);
    buffer[n++] = static_cast<float>(v) * factor + c->offset;
    ++i;
    t += d;
  }
  // Stored only after a read that gave values. When a gap ended the read, b is still the block
  // before it and the search above steps on next time.
  cursorChannel_ = channel;
  cursorBlock_ = b;
  return n;
}

void SonFileReader::Close() {
  bytes_.clear();
  bytes_.shrink_to_fit();
  channels_.clear();
  // The cursor indexes the blocks just dropped, so it must not outlive them.
  cursorChannel_ = -1;
  cursorBlock_ = 0;
}

}  // namespace kw::importers

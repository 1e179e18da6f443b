// SON data files (".smr"), read by our own reader of their on-disk layout behind the operations
// the SON data import calls. The layout: a file header at byte 0 (system id, time units per
// clock tick, the time base, the channel count), channel headers of 140 bytes from byte 512 (the
// first and last data block, the channel's last time, its sample interval, title, kind and, for
// ADC channels, scale and offset) and data blocks linked from each channel, each a 20-byte head
// (previous and next block, start and end time, channel, item count) followed by its int16
// samples. An ADC value is int16 × scale ÷ 6553.6 + offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kw::importers {

// Channel kinds.
enum SonKind : int {
  kSonOff = 0,
  kSonAdc = 1,
  kSonEventFall = 2,
  kSonEventRise = 3,
  kSonEventBoth = 4,
  kSonMarker = 5,
  kSonAdcMark = 6,
  kSonRealMark = 7,
  kSonTextMark = 8,
  kSonRealWave = 9,
};

inline constexpr size_t kSonFileHeaderBytes = 512;
inline constexpr size_t kSonChannelHeaderBytes = 140;
inline constexpr size_t kSonBlockHeadBytes = 20;

// The operations of a SON file the import relies on. Channels are numbered from 0.
class ISonFile {
 public:
  virtual ~ISonFile() = default;
  // 0 when the file opens (read only), negative when it does not.
  virtual int Open(const std::string& path) = 0;
  virtual uint16_t TimeUnitCount() const = 0;    // clock ticks per time unit
  virtual double TimeBase(double) const = 0;     // seconds per clock tick
  virtual int32_t SampleInterval(int channel) const = 0;  // time units between two samples
  virtual int ChannelCount() const = 0;
  virtual std::string Title(int channel) const = 0;
  virtual int Kind(int channel) const = 0;
  virtual void Scaling(int channel, float& scale, float& offset) const = 0;
  virtual int32_t LastTime(int channel) const = 0;
  // Up to capacity consecutive values (no gap between them) of an ADC channel whose times lie in
  // [start, end]; firstTime receives the time of the first. 0 when there are none: the data end,
  // and firstTime is left as it was.
  virtual int ReadAdc(int channel, float* buffer, int capacity, int32_t start, int32_t end, int32_t& firstTime) = 0;
  virtual void Close() = 0;
};

// Our reader of the layout above. Every size, offset and link is checked against the file: a
// header cut short, a channel header past the end, or a block that lies outside the file, belongs
// to another channel, holds more samples than its bytes or links back refuses the file on Open.
class SonFileReader : public ISonFile {
 public:
  int Open(const std::string& path) override;
  // Open over bytes held in memory (kept by the reader); the reason of a refusal in error.
  int OpenBytes(std::string bytes, std::string& error);
  const std::string& Error() const { return error_; }

  uint16_t TimeUnitCount() const override { return usPerTime_; }
  double TimeBase(double) const override { return timeBase_; }
  int32_t SampleInterval(int channel) const override;
  int ChannelCount() const override { return static_cast<int>(channels_.size()); }
  std::string Title(int channel) const override;
  int Kind(int channel) const override;
  void Scaling(int channel, float& scale, float& offset) const override;
  int32_t LastTime(int channel) const override;
  int ReadAdc(int channel, float* buffer, int capacity, int32_t start, int32_t end, int32_t& firstTime) override;
  void Close() override;

 private:
  struct Block {
    int32_t start = 0;
    int32_t items = 0;
    size_t data = 0;  // offset of the first sample
  };
  struct Channel {
    std::string title;
    int kind = 0;
    int32_t interval = 0;
    int32_t lastTime = 0;
    float scale = 1.0f;
    float offset = 0.0f;
    std::vector<Block> blocks;  // in time order
  };
  const Channel* Find(int channel) const;
  bool Parse(std::string& error);

  std::string bytes_;
  std::string error_;
  uint16_t usPerTime_ = 0;
  double timeBase_ = 1e-6;
  std::vector<Channel> channels_;
  // Where the last read of a channel ended: the next read of the time after it starts there.
  int cursorChannel_ = -1;
  size_t cursorBlock_ = 0;
};

// The time of one time unit in seconds (clock ticks × time base).
double SonTimeUnit(const ISonFile& file);

}  // namespace kw::importers

// The binary vendor readers over generated files of 100 MB: an ANB file of 28 channels and a SON
// file of 16 ADC channels, each parsed and read into one sample vector per channel, in bytes of
// file per second.
// Goal: at least 400 MB of file a second for each.
//
// BM_AnbChannelsOfOneName: the parse of ANB files of two frames whose channels all have one name
// (each numbered by the earlier ones), 4,096 and 32,767 channels (the most the count holds, a file
// of 256 KB). Anchor: linear time, the floor of naming each channel once; goal: the time per channel
// of the larger file at most 2 times the smaller's ("growth").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "importers/binary_analog_readers.h"
#include "importers/son_file.h"

namespace {

// Synthesises ANB and SON files in memory and times the readers on them, with no disk access. The
// two makers write headers and samples at fixed offsets through one helper, and the benchmarks
// call them before their timed loops. Two benchmarks measure throughput over parsing and sample
// reading together; the third times the parse alone at two channel counts and compares the cost
// per channel.
constexpr size_t kTarget = 100u << 20;

// Overwrites bytes that must already exist, since the string is not grown here. T sets the width
// written, which is why callers name it; the copy works at unaligned offsets and keeps the
// machine's byte order.
template <typename T>
void PutAt(std::string& bytes, size_t at, T value) {
  std::memcpy(&bytes[at], &value, sizeof(T));
}

// kChannels channels, named "Channel k" or, with oneName, all "EMG".
std::string MakeAnb(size_t targetBytes, int16_t kChannels = 28, bool oneName = false) {
  std::string bytes(4, '\0');
  // Appends a type byte, a zero byte, a 16-bit length and the words. The length counts pairs of
  // words, so an odd list gets a zero at its end: 32,767 channel ranges become 32,768 words and a
  // length of 16,384, which fits int16_t.
  auto record = [&](uint8_t type, std::vector<int16_t> words) {
    if (words.size() % 2 != 0) words.push_back(0);
    bytes += static_cast<char>(type);
    bytes += '\0';
    const auto count = static_cast<int16_t>(words.size() / 2);
    bytes.append(reinterpret_cast<const char*>(&count), 2);
    bytes.append(reinterpret_cast<const char*>(words.data()), words.size() * 2);
  };
  record(0, {0, 0});
  record(1, {0, 0});
  record(2, {0, kChannels});
  record(3, {0, 0});
  record(4, {0, 1000});
  record(5, {0, 0});
  record(6, std::vector<int16_t>(kChannels, 10000));
  for (int k = 0; k < kChannels; ++k) {
    std::string name = oneName ? "EMG" : "Channel " + std::to_string(k);
    // Padded with zeros to 16 bytes, which is the length of 4 units written before it.
    name.resize(16, '\0');
    const auto count = static_cast<int16_t>(4);
    bytes += '\7';
    bytes += '\0';
    bytes.append(reinterpret_cast<const char*>(&count), 2);
    bytes += name;
  }
  // Rounded down to whole frames: 104,857,600 bytes over 28 channels of two bytes give 1,872,457
  // frames.
  const size_t frames = targetBytes / (2 * kChannels);
  const int64_t units = static_cast<int64_t>(frames) * kChannels / 2;
  std::string head(12, '\0');
  head[5] = static_cast<char>(0x81);
  // The data length in four-byte units is split into a high and a low 16-bit word, high word
  // first. For 28 channels, 26,214,398 units become 399 and 65,534.
  PutAt<int16_t>(head, 8, static_cast<int16_t>(units / 65536));
  PutAt<uint16_t>(head, 10, static_cast<uint16_t>(units % 65536));
  bytes += head;
  const size_t at = bytes.size();
  bytes.resize(at + frames * kChannels * 2);
  for (size_t i = 0; i < frames * kChannels; ++i) PutAt<int16_t>(bytes, at + 2 * i, static_cast<int16_t>(i % 2000 - 1000));
  return bytes;
}

// 16 ADC channels, each in blocks of 4,000 samples that follow one another without a gap.
std::string MakeSon(size_t targetBytes) {
  constexpr int kChannels = 16;
  constexpr int kBlock = 4000;
  constexpr int32_t kInterval = 100;
  // The headers take 512 + 140 x 16 = 2,752 bytes. No block can therefore start at offset 0, which
  // lets 0 in previous mean that a channel has no block yet.
  std::string bytes(512 + 140 * kChannels, '\0');
  PutAt<int16_t>(bytes, 0, 6);
  PutAt<uint16_t>(bytes, 20, 1);
  PutAt<int16_t>(bytes, 30, kChannels);
  PutAt<double>(bytes, 44, 1e-5);
  // One round of 16 blocks takes 16 x 8,020 = 128,320 bytes, so the target holds 817 rounds.
  const size_t blocks = targetBytes / (kChannels * (20 + 2 * kBlock));
  std::vector<size_t> previous(kChannels, 0);
  for (size_t b = 0; b < blocks; ++b) {
    for (int c = 0; c < kChannels; ++c) {
      const size_t header = 512 + 140 * static_cast<size_t>(c);
      // Kept as an offset because the resize below may move the string's storage.
      const size_t block = bytes.size();
      bytes.resize(block + 20 + 2 * kBlock);
      const auto start = static_cast<int32_t>(b * kBlock * kInterval);
      // The blocks of a channel form a doubly linked list of file offsets, with -1 at both ends.
      // The forward link starts as -1 and is patched when the channel's next block is written.
      PutAt<int32_t>(bytes, block, previous[c] == 0 ? -1 : static_cast<int32_t>(previous[c]));
      PutAt<int32_t>(bytes, block + 4, -1);
      PutAt<int32_t>(bytes, block + 8, start);
      // Time of the last sample, not of the end of the block: the first block spans 0 to 399,900
      // and the next starts at 400,000, one interval later.
      PutAt<int32_t>(bytes, block + 12, start + (kBlock - 1) * kInterval);
      PutAt<int16_t>(bytes, block + 16, static_cast<int16_t>(c));
      PutAt<int16_t>(bytes, block + 18, kBlock);
      for (int i = 0; i < kBlock; ++i) PutAt<int16_t>(bytes, block + 20 + 2 * i, static_cast<int16_t>(i - 2000));
      // A channel's first block also fills in its header, including the offset where the list
      // starts.
      if (previous[c] == 0) {
        PutAt<int32_t>(bytes, header + 6, static_cast<int32_t>(block));
        bytes[header + 122] = 1;
        PutAt<int32_t>(bytes, header + 102, kInterval);
        PutAt<float>(bytes, header + 124, 6553.6f);
      } else {
        PutAt<int32_t>(bytes, previous[c] + 4, static_cast<int32_t>(block));
      }
      // Rewritten with each block, so the header ends up holding the time of the channel's last
      // sample.
      PutAt<int32_t>(bytes, header + 98, start + (kBlock - 1) * kInterval);
      previous[c] = block;
    }
  }
  return bytes;
}

void BM_Anb100MB(benchmark::State& state) {
  const std::string bytes = MakeAnb(kTarget);
  for (auto _ : state) {
    kw::importers::AnbFile file;
    kw::importers::AnbRefusal refusal;
    if (!kw::importers::ParseAnbFile(bytes, file, refusal)) state.SkipWithError(refusal.text.c_str());
    // One scale per channel, for the same range of 10000 that the generator writes.
    std::vector<float> scales(file.Channels(), kw::importers::AnbScaleForRange(10000));
    std::vector<std::vector<float>> channels;
    kw::importers::ReadAnbSamples(file, scales, static_cast<size_t>(file.samplesPerChannel), channels);
    benchmark::DoNotOptimize(channels.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_Anb100MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_AnbChannelsOfOneName(benchmark::State& state) {
  // Four bytes per channel are two 16-bit samples, hence two frames in each file; almost all the
  // parsing is of headers and names.
  const std::string small = MakeAnb(4 * 4096, 4096, true), large = MakeAnb(4 * 32767, 32767, true);
  const auto parse = [&](const std::string& bytes) {
    const auto start = std::chrono::steady_clock::now();
    kw::importers::AnbFile file;
    kw::importers::AnbRefusal refusal;
    if (!kw::importers::ParseAnbFile(bytes, file, refusal)) state.SkipWithError(refusal.text.c_str());
    benchmark::DoNotOptimize(file.names.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  // The fastest of the runs is kept for each size, which damps noise from the rest of the machine.
  double smallSeconds = 1e300, largeSeconds = 1e300;
  for (auto _ : state) {
    smallSeconds = std::min(smallSeconds, parse(small));
    largeSeconds = std::min(largeSeconds, parse(large));
  }
  const double smallPer = smallSeconds / 4096, largePer = largeSeconds / 32767;
  state.counters["ns_per_channel_4096"] = smallPer * 1e9;
  state.counters["ns_per_channel_32767"] = largePer * 1e9;
  // Linear parsing gives a growth near 1. Comparing each name with all earlier ones would give
  // about 8, as there are 8 times as many channels. A missed goal changes just the label and does
  // not fail the run.
  state.counters["growth"] = largePer / smallPer;
  state.SetLabel(largePer <= 2.0 * smallPer ? "goal met" : "goal NOT MET");
}
BENCHMARK(BM_AnbChannelsOfOneName)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Son100MB(benchmark::State& state) {
  const std::string bytes = MakeSon(kTarget);
  for (auto _ : state) {
    kw::importers::SonFileReader file;
    std::string error;
    if (file.OpenBytes(bytes, error) < 0) state.SkipWithError(error.c_str());
    std::vector<std::vector<float>> channels(static_cast<size_t>(file.ChannelCount()));
    float buffer[100];
    for (int c = 0; c < file.ChannelCount(); ++c) {
      const int32_t end = file.LastTime(c);
      std::vector<float>& values = channels[static_cast<size_t>(c)];
      // Times are inclusive, hence the + 1: a last time of 326,799,900 at interval 100 means
      // 3,268,000 samples, or 817 blocks of 4,000.
      values.reserve(static_cast<size_t>(end / file.SampleInterval(c)) + 1);
      // 64 bits, so that stepping past the last sample cannot overflow; the cast to 32 bits below
      // is reached with start no greater than end.
      int64_t start = 0;
      int32_t at = -1;
      while (start <= end) {
        const int n = file.ReadAdc(c, buffer, 100, static_cast<int32_t>(start), end, at);
        // Without this exit, a read that returns nothing would leave start unchanged and the loop
        // would not end.
        if (n <= 0) break;
        values.insert(values.end(), buffer, buffer + n);
        // Continues one interval after the last sample received: 100 samples from time 0 at
        // interval 100 put the next start at 10,000.
        start = static_cast<int64_t>(at) + int64_t{n} * file.SampleInterval(c);
      }
    }
    benchmark::DoNotOptimize(channels.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_Son100MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

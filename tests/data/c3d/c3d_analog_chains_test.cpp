// Analog channels past 255: their scales and offsets go on in SCALE2, OFFSET2 ... as the labels do
// in LABELS2, and a trial saved with them reads back with every channel's own values, checked by
// an independent decoder and by the program's reader.
#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <sstream>
#include <string>

#include "c3d_trial_fixture.h"
#include "support/command_output.h"

namespace {

constexpr int kChannels = 300;
constexpr int kFrames = 3;
constexpr int kSamplesPerFrame = 2;

float ChannelScale(int c) {
  return 0.001f * static_cast<float>(c + 1);
}
uint16_t ChannelOffset(int c) {
  return static_cast<uint16_t>(c % 7);
}
// The count stored for sample i of channel c, so that the value read back is exact.
int Count(int c, int i) {
  return (i + 1) * 10 + c % 50;
}

// 300 channels with a scale and an offset of their own, in 16-bit integer form.
Trial WideTrial() {
  Trial t = MakeTrial(0, 0, kFrames, kSamplesPerFrame, 0.1f);
  C3DFile& f = *t.file;
  for (int c = 0; c < kChannels; ++c) {
    C3DFile::AnalogChannelRecord record;
    record.label = "CH" + std::to_string(c + 1);
    record.scale = ChannelScale(c);
    record.offset = ChannelOffset(c);
    record.units = "V";
    f.AddAnalogChannel(record);
    CRow* row = t.table->FindSignal(f.m_FileName, record.label, SignalTypes::ANALOG, false, "");
    for (std::size_t i = 0; i < row->samples.size(); ++i)
      row->samples[i] = static_cast<float>(Count(c, static_cast<int>(i))) * ChannelScale(c);
  }
  return t;
}

TEST(C3DAnalogChains, ScalesAndOffsetsPast255ChannelsReadBackForEveryChannel) {
  Trial t = WideTrial();
  t.file->UpdateParameterGroups();
  std::string bytes;
  ASSERT_TRUE(t.file->SaveC3DToBytes(bytes));
  const fs::path path = TempPath("wide_scales.c3d");
  std::ofstream(path, std::ios::binary) << bytes;

  // The independent decoder: the chains' parts and every channel's value from its own scale.
  const std::string decoded = CommandOutput(std::string("python3 ") + KESTROVA_C3D_DECODER + " '" +
                                            path.string() + "' ANALOG values");
  for (const char* part : {"param\tANALOG:SCALE\t4\t255\t", "param\tANALOG:SCALE2\t4\t45\t",
                           "param\tANALOG:OFFSET\t2\t255\t", "param\tANALOG:OFFSET2\t2\t45\t"})
    EXPECT_NE(decoded.find(part), std::string::npos) << part;
  std::istringstream lines(decoded);
  int checked = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("v\t", 0) != 0) continue;
    int frame = 0, sample = 0, channel = 0;
    double value = 0.0;
    ASSERT_EQ(std::sscanf(line.c_str(), "v\t%d\t%d\t%d\t%lf", &frame, &sample, &channel, &value), 4) << line;
    const int i = (frame - 1) * kSamplesPerFrame + sample;
    ASSERT_NEAR(value, Count(channel, i) * ChannelScale(channel), 1e-4 * (channel + 1)) << line;
    ++checked;
  }
  EXPECT_EQ(checked, kChannels * kFrames * kSamplesPerFrame);

  // The program's reader.
  CDataTable table;
  C3DFile again(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                &table, "/lab/wide.c3d");
  ASSERT_EQ(again.m_AnalogUsed, kChannels) << again.GetReadError();
  for (int c : {0, 254, 255, 299}) {
    const std::string name = "CH" + std::to_string(c + 1);
    const CRow* row = table.FindSignal("/lab/wide.c3d", name, SignalTypes::ANALOG, false, "");
    ASSERT_NE(row, nullptr) << name;
    ASSERT_EQ(row->samples.size(), static_cast<std::size_t>(kFrames * kSamplesPerFrame));
    for (std::size_t i = 0; i < row->samples.size(); ++i)
      EXPECT_NEAR(row->samples[i], Count(c, static_cast<int>(i)) * ChannelScale(c), 1e-4 * (c + 1))
          << name << " " << i;
  }
}

}  // namespace

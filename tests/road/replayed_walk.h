// A trial into the replay data-capture plug-in of the tests: each frame's markers (metres, as
// the trial holds them, with the trial's own times), the first analog sample of the frame of
// every channel, and the trial's platforms. Sources that include it are compiled with
// KESTROVA_TEST_PLUGIN_FOLDER.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "realtime/replay_plugin.h"

namespace road {

// Turns an opened trial into frames the replay plug-in can serve. Labels are first resolved to
// rows of the global data table, so the trial's signals must already be there. Each frame then
// gathers markers and analog values under one time stamp, and the platforms follow once the frames
// are in. Whatever the replay held before is cleared.
inline void LoadTrialIntoReplay(const kw::realtime::testing::ReplayControls& replay, const ZIdCapDataFile& trial) {
  using kw::realtime::testing::PluginAnalog;
  using kw::realtime::testing::PluginTarget;
  const auto row = [&](const std::string& name, int32_t type) {
    return g_pDataTable->FindSignal(trial.GetFileName(), name, type, false, "");
  };
  replay.Clear();
  const float rate = trial.GetPointRate();
  replay.SetRate(rate);
  replay.SetConversion(trial.m_PointUnitFactor);
  std::vector<const CRow*> markers, channels;
  // A label without a row still pushes its null, so index m here keeps matching m_PointLabels[m];
  // the channels rely on the same pairing.
  for (const std::string& label : trial.m_PointLabels) markers.push_back(row(label, SignalTypes::TARGET));
  for (const std::string& label : trial.m_AnalogLabels) channels.push_back(row(label, SignalTypes::ANALOG));
  // At least 1, since a factor of 0 would make every frame read sample 0.
  const size_t perFrame = static_cast<size_t>(std::max<int32_t>(trial.m_AnalogSamplesPerFrame, 1));
  for (int32_t frame = 1; frame <= trial.m_FrameCount; ++frame) {
    const float time = static_cast<float>(frame - 1) / rate;
    std::vector<KestrovaTargetDataV2> targets;
    for (size_t m = 0; m < markers.size(); ++m) {
      const CRow* marker = markers[m];
      // A marker needs four stored values, s[0] to s[3]; one without them is left out of the
      // frame.
      if (marker == nullptr || marker->componentsStored < 4) continue;
      const size_t at = static_cast<size_t>(frame - 1) * static_cast<size_t>(marker->componentsStored);
      if (at + 4 > marker->samples.size()) continue;
      const float* s = &marker->samples[at];
      targets.push_back(PluginTarget(trial.m_PointLabels[m], s[0], s[1], s[2], s[3], time));
    }
    std::vector<KestrovaAnalogDataV2> analogs;
    for (size_t c = 0; c < channels.size(); ++c) {
      const CRow* channel = channels[c];
      // With 10 samples per frame and one component, frame 3 reads index 20. A missing channel
      // still gets an entry, with value 0, so channel positions stay the same in every frame.
      const size_t at =
          static_cast<size_t>(frame - 1) * perFrame * static_cast<size_t>(channel != nullptr ? channel->componentsStored : 1);
      const float value = channel != nullptr && at < channel->samples.size() ? channel->samples[at] : 0.0f;
      analogs.push_back(PluginAnalog(trial.m_AnalogLabels[c], value, time));
    }
    replay.AddFrame(targets, analogs);
  }
  std::vector<KestrovaForceItemParameters> platforms;
  for (const CForceItem& item : trial.m_ForceItems.items) {
    KestrovaForceItemParameters& record = platforms.emplace_back();
    const CForce_Item_Parameters& parameters = item;
    std::memcpy(&record, &parameters, sizeof record);
  }
  // Keeps only the platforms in use; the min stops resize from adding blank records.
  platforms.resize(std::min<size_t>(platforms.size(), static_cast<size_t>(trial.m_ForceItems.used)));
  replay.SetPlatforms(platforms);
}

}  // namespace road

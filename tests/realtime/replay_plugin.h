// The replay data-capture plug-in of the tests (tests/plugins/libraries/replay_capture.cpp) as a
// test drives it: a plug-in host over the folder the test plug-ins are built into, and the
// plug-in's test controls looked up in the loaded library. Sources that include it are compiled
// with KESTROVA_TEST_PLUGIN_FOLDER.
#pragma once

#include <dlfcn.h>

#include <memory>
#include <string>
#include <vector>

#include "plugins/data_capture.h"
#include "plugins/kestrova_plugin_abi.h"
#include "plugins/plugin_host.h"
#include "kestrova_test_paths.h"

namespace kw::realtime::testing {

inline std::string TestPluginFolder() { return KESTROVA_TEST_PLUGIN_FOLDER; }

// A host over the built test plug-ins.
inline std::unique_ptr<kw::plugins::CPluginHost> TestPluginHost() {
  return std::make_unique<kw::plugins::CPluginHost>(TestPluginFolder(), TestPluginFolder());
}

// The controls of the replay plug-in, found in the host's discovered library "ReplayCapture".
class ReplayControls {
 public:
  explicit ReplayControls(const kw::plugins::CPluginHost& host) {
    const kw::plugins::DiscoveredPlugin* plugin = host.FindPlugin("ReplayCapture");
    module_ = plugin != nullptr ? plugin->module : nullptr;
  }
  bool Found() const { return module_ != nullptr; }
  void Clear() const { Call<void (*)()>("TestReplayClear")(); }
  void AddFrame(const std::vector<KestrovaTargetDataV2>& targets, const std::vector<KestrovaAnalogDataV2>& analogs) const {
    Call<void (*)(const KestrovaTargetDataV2*, int32_t, const KestrovaAnalogDataV2*, int32_t)>("TestReplayAddFrame")(
        targets.data(), static_cast<int32_t>(targets.size()), analogs.data(), static_cast<int32_t>(analogs.size()));
  }
  void SetPlatforms(const std::vector<KestrovaForceItemParameters>& platforms) const {
    Call<void (*)(const KestrovaForceItemParameters*, int32_t)>("TestReplaySetPlatforms")(
        platforms.data(), static_cast<int32_t>(platforms.size()));
  }
  void SetConversion(float toMeters) const { Call<void (*)(float)>("TestReplaySetConversion")(toMeters); }
  void SetRate(float rate) const { Call<void (*)(float)>("TestReplaySetRate")(rate); }
  // The number of the first frame (1 unless set; Clear sets it back).
  void SetFirstNumber(int32_t number) const { Call<void (*)(int32_t)>("TestReplaySetFirstNumber")(number); }
  // The numbers of the first frames (Clear forgets them).
  void SetNumbers(const std::vector<int32_t>& numbers) const {
    Call<void (*)(const int32_t*, int32_t)>("TestReplaySetNumbers")(numbers.data(), static_cast<int32_t>(numbers.size()));
  }
  // Whether the frames are numbered, and where their times go (Clear sets both back).
  enum class TimePlace : int32_t { Records, FrameInformation, Nowhere };
  void SetFrameInfo(bool numbered, TimePlace place) const {
    Call<void (*)(int32_t, int32_t)>("TestReplaySetFrameInfo")(numbered ? 1 : 0, static_cast<int32_t>(place));
  }
  void FailNext(int32_t fetches) const { Call<void (*)(int32_t)>("TestReplayFailNext")(fetches); }
  int32_t FramesServed() const { return Call<int32_t (*)()>("TestReplayFramesServed")(); }
  std::string Calls() const { return Call<const char* (*)()>("TestReplayCalls")(); }

 private:
  template <typename F>
  F Call(const char* name) const {
    return reinterpret_cast<F>(dlsym(module_, name));
  }
  void* module_ = nullptr;
};

// One marker record of the plug-in's layout.
inline KestrovaTargetDataV2 PluginTarget(const std::string& name, float x, float y, float z, float residual,
                                         float timestamp) {
  KestrovaTargetDataV2 record{};
  std::snprintf(record.name, sizeof record.name, "%s", name.c_str());
  record.valid = residual >= 0.0f ? 1 : 0;
  record.x = x;
  record.y = y;
  record.z = z;
  record.residual = residual;
  record.timestamp = timestamp;
  record.rate = -1.0f;
  record.uniqueId = -1;
  return record;
}

inline KestrovaAnalogDataV2 PluginAnalog(const std::string& name, float value, float timestamp) {
  KestrovaAnalogDataV2 record{};
  std::snprintf(record.name, sizeof record.name, "%s", name.c_str());
  record.valid = 1;
  record.value = value;
  record.timestamp = timestamp;
  record.rate = -1.0f;
  record.uniqueId = -1;
  return record;
}

}  // namespace kw::realtime::testing

// A data-capture plug-in for the real-time tests: it replays the frames a test loads into it (the
// marker records, the analog records and the force parameters of a recorded trial), one frame per
// fetch with the trial's own times, and records every call it receives.
#include <cstring>
#include <string>
#include <vector>

#include "plugins/kestrova_plugin_abi.h"

namespace {
struct Frame {
  std::vector<KestrovaTargetDataV2> targets;
  std::vector<KestrovaAnalogDataV2> analogs;
};
std::vector<Frame> g_frames;
size_t g_next = 0;
// The number of the first frame (the numbers go on from it); whether the frames are numbered.
int32_t g_firstNumber = 1;
bool g_numbered = true;
// The numbers of the first frames, where a test gives them (the frames after go on from the first).
std::vector<int32_t> g_numbers;
// Where a frame's time goes: 0 its records (as loaded), 1 its frame information only (from its
// first record's), 2 nowhere.
int32_t g_timePlace = 0;
std::vector<KestrovaAnalogDataV2> g_lastAnalogs;
std::vector<KestrovaForceItemParameters> g_platforms;
bool g_platformsChanged = false;
float g_conversion = 0.001f;
float g_rate = 120.0f;
int g_failures = 0;
std::string g_calls;
}  // namespace

extern "C" {

int32_t KestrovaPluginGetType(void) { return KESTROVA_PLUGIN_DATA_CAPTURE; }

int32_t KestrovaPluginGetParameters(KestrovaPluginParameter* table, int32_t capacity) {
  if (capacity < 1) return 0;
  std::strcpy(table[0].name, "CAPTURE_UNITS");
  std::strcpy(table[0].defaultValue, "mm");
  table[0].type = KESTROVA_PLUGIN_PARAMETER_TEXT;
  table[0].optional = 1;
  return 1;
}

void KestrovaPluginDataCaptureStartStreaming(void) { g_calls += "start;"; }
void KestrovaPluginDataCaptureStopStreaming(void) { g_calls += "stop;"; }
void KestrovaPluginDataCaptureDisconnect(void) { g_calls += "disconnect;"; }
void KestrovaPluginDataCaptureConfigure(void) { g_calls += "configure;"; }
void KestrovaPluginDataCaptureSetUnits(float units) { g_calls += "units " + std::to_string(units) + ";"; }
void KestrovaPluginDataCaptureSetFPS(float rate) { g_calls += "fps " + std::to_string(rate) + ";"; }
float KestrovaPluginDataCaptureGetUnitConversionToMeters(void) { return g_conversion; }
float KestrovaPluginDataCaptureGetFPS(void) { return g_rate; }

int32_t KestrovaPluginDataCaptureGetFrameV2(KestrovaTargetFrameV2* frame, KestrovaFrameInfo* info) {
  if (g_failures > 0) {
    --g_failures;
    return 0;
  }
  frame->count = 0;
  info->frameNumber = -1;
  info->timestamp = -1.0f;
  info->rate = g_rate;
  // No new frame: no analog frame either.
  if (g_next >= g_frames.size()) {
    g_lastAnalogs.clear();
    return 1;
  }
  const Frame& next = g_frames[g_next];
  const size_t written = next.targets.size() < static_cast<size_t>(frame->capacity) ? next.targets.size()
                                                                                      : static_cast<size_t>(frame->capacity);
  for (size_t i = 0; i < written; ++i) frame->records[i] = next.targets[i];
  frame->count = static_cast<int32_t>(written);
  // A signed 32-bit counter: past 2^31 - 1 it goes on from -2^31.
  if (g_numbered) info->frameNumber = static_cast<int32_t>(static_cast<uint32_t>(g_firstNumber) + static_cast<uint32_t>(g_next));
  if (g_numbered && g_next < g_numbers.size()) info->frameNumber = g_numbers[g_next];
  g_lastAnalogs = next.analogs;
  if (g_timePlace == 1 && written > 0) info->timestamp = frame->records[0].timestamp;
  if (g_timePlace != 0) {
    for (size_t i = 0; i < written; ++i) frame->records[i].timestamp = -1.0f;
    for (KestrovaAnalogDataV2& analog : g_lastAnalogs) analog.timestamp = -1.0f;
  }
  ++g_next;
  return 1;
}

int32_t KestrovaPluginDataCaptureGetAnalogFrameV2(KestrovaAnalogFrameV2* frame) {
  const size_t written = g_lastAnalogs.size() < static_cast<size_t>(frame->capacity) ? g_lastAnalogs.size()
                                                                                       : static_cast<size_t>(frame->capacity);
  for (size_t i = 0; i < written; ++i) frame->records[i] = g_lastAnalogs[i];
  frame->count = static_cast<int32_t>(written);
  return 1;
}

int32_t KestrovaPluginDataCaptureGetForceParameters(KestrovaForceItemParameters* first, int32_t* count) {
  for (size_t i = 0; i < g_platforms.size() && i < KESTROVA_PLUGIN_MAX_FORCE_PLATFORMS; ++i) first[i] = g_platforms[i];
  *count = static_cast<int32_t>(g_platforms.size());
  const bool changed = g_platformsChanged;
  g_platformsChanged = false;
  return changed ? 1 : 0;
}

// --- The test's controls ---
void TestReplayClear(void) {
  g_frames.clear();
  g_next = 0;
  g_firstNumber = 1;
  g_numbered = true;
  g_numbers.clear();
  g_timePlace = 0;
  g_lastAnalogs.clear();
  g_platforms.clear();
  g_platformsChanged = false;
  g_failures = 0;
  g_calls.clear();
  // The library stays loaded from test to test: the units and rate are those it starts with.
  g_conversion = 0.001f;
  g_rate = 120.0f;
}
void TestReplayAddFrame(const KestrovaTargetDataV2* targets, int32_t targetCount, const KestrovaAnalogDataV2* analogs,
                        int32_t analogCount) {
  Frame frame;
  frame.targets.assign(targets, targets + targetCount);
  frame.analogs.assign(analogs, analogs + analogCount);
  g_frames.push_back(std::move(frame));
}
void TestReplaySetPlatforms(const KestrovaForceItemParameters* platforms, int32_t count) {
  g_platforms.assign(platforms, platforms + count);
  g_platformsChanged = true;
}
void TestReplaySetConversion(float toMeters) { g_conversion = toMeters; }
void TestReplaySetRate(float rate) { g_rate = rate; }
void TestReplaySetFirstNumber(int32_t number) { g_firstNumber = number; }
void TestReplaySetNumbers(const int32_t* numbers, int32_t count) { g_numbers.assign(numbers, numbers + count); }
void TestReplaySetFrameInfo(int32_t numbered, int32_t timePlace) {
  g_numbered = numbered != 0;
  g_timePlace = timePlace;
}
void TestReplayFailNext(int32_t fetches) { g_failures = fetches; }
int32_t TestReplayFramesServed(void) { return static_cast<int32_t>(g_next); }
const char* TestReplayCalls(void) { return g_calls.c_str(); }
}

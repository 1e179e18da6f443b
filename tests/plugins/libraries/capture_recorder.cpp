// A data-capture plug-in for the tests: it records the calls it receives (TestRecorderCalls) and
// hands back frames and force parameters of the sizes the test sets, names without terminators.
#include <cstring>
#include <string>

#include "plugins/kestrova_plugin_abi.h"

namespace {
std::string g_calls;
int32_t g_frameCount = 2;
int32_t g_forceCount = 1;
float g_conversion = 0.001f;
}  // namespace

extern "C" {

int32_t KestrovaPluginGetType(void) { return KESTROVA_PLUGIN_DATA_CAPTURE; }

int32_t KestrovaPluginGetParameters(KestrovaPluginParameter* table, int32_t capacity) {
  if (capacity < 1) return 0;
  std::strcpy(table[0].name, "CAPTURE_UNITS");
  std::strcpy(table[0].defaultValue, "MM");
  table[0].type = KESTROVA_PLUGIN_PARAMETER_TEXT;
  table[0].optional = 1;
  return 1;
}

void KestrovaPluginDataCaptureStartStreaming(void) { g_calls += "start;"; }
void KestrovaPluginDataCaptureStopStreaming(void) { g_calls += "stop;"; }
void KestrovaPluginDataCaptureSetUnits(float units) { g_calls += "units " + std::to_string(units) + ";"; }
float KestrovaPluginDataCaptureGetUnitConversionToMeters(void) { return g_conversion; }

int32_t KestrovaPluginDataCaptureGetFrameV2(KestrovaTargetFrameV2* frame, KestrovaFrameInfo* info) {
  const int32_t written = g_frameCount < frame->capacity ? g_frameCount : frame->capacity;
  for (int32_t i = 0; i < written; ++i) {
    KestrovaTargetDataV2& record = frame->records[i];
    std::memset(record.name, 'M', sizeof record.name);  // no terminator
    record.valid = 1;
    record.x = static_cast<float>(i);
  }
  frame->count = g_frameCount;  // may claim more than the room
  info->frameNumber = 7;
  return 1;
}

int32_t KestrovaPluginDataCaptureGetForceParameters(KestrovaForceItemParameters* first, int32_t* count) {
  const int32_t written = g_forceCount < KESTROVA_PLUGIN_MAX_FORCE_PLATFORMS ? g_forceCount : KESTROVA_PLUGIN_MAX_FORCE_PLATFORMS;
  for (int32_t i = 0; i < written; ++i) first[i].type = 2;
  *count = g_forceCount;
  return 1;
}

// The test's controls.
const char* TestRecorderCalls(void) { return g_calls.c_str(); }
void TestRecorderSetConversion(float toMeters) { g_conversion = toMeters; }
void TestRecorderSetCounts(int32_t frames, int32_t platforms) {
  g_frameCount = frames;
  g_forceCount = platforms;
}
}

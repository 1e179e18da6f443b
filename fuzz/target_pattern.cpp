// Fuzz target: a target pattern file read from arbitrary bytes, written back, and matched against a
// small signal.
#include <cstdint>
#include <string>
#include <string_view>

#include "commands/event_creation/target_patterns.h"
#include "data/row.h"

// Bytes the reader refuses end the run at once. An accepted pattern goes through the writer and
// then serves as the row that MatchTargetPattern looks for in a made-up signal.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string reason;
  const std::unique_ptr<CRow> pattern = ReadTargetPatternBytes(bytes, &reason);
  if (pattern == nullptr) return 0;
  const int32_t frames = pattern->GetFrameCount();
  if (TargetPatternBytes(*pattern, 1, frames) != bytes) __builtin_trap();  // bit for bit
  // The signal below has 300 frames, so a pattern that goes on to the matching is always shorter
  // than it.
  if (frames > 201) return 0;
  CRow signal;
  signal.componentsStored = signal.componentsUsed = pattern->componentsStored;
  // Samples go in frame by frame, with a frame's components side by side. Values stay within -11
  // to 11: frame 4, component 1 gives 31 % 23 = 8, stored as -3.
  for (int32_t f = 0; f < 300; ++f)
    for (int32_t c = 0; c < pattern->componentsStored; ++c)
      signal.samples.push_back(static_cast<float>((f * 7 + c * 3) % 23) - 11.0f);
  CRow label;
  EventCommandSettings settings;
  settings.patternRow = pattern.get();
  // With 5 frames the radius is 2 and the event frame 3, the middle one counted from 1.
  settings.patternRadius = frames / 2;
  settings.eventFrame = frames / 2 + 1;
  settings.patternTolerance = 20.0f;
  settings.componentX = settings.componentY = settings.componentZ = true;
  MatchTargetPattern(label, settings, signal);
  return 0;
}

// The frame count of a C3D file from every record that may state it, and the records a writer
// stores for a frame range. A header word holds no frame past 65535; past it a count is stored as
// POINT:FRAMES of type float (the format's own way), as POINT:LONG_FRAMES (a float) beside a full
// POINT:FRAMES of 65535, or as TRIAL:ACTUAL_START_FIELD and ACTUAL_END_FIELD (two words each,
// low + high x 65535). The reader, the writer, the editing operations and the importers' C3D model
// all take their counts from here.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace c3d {

inline constexpr int64_t kTrialFieldBase = 65535;
// Frames past which a float no longer holds every whole number.
inline constexpr int64_t kExactFloatFrames = int64_t{1} << 24;
// The most frames a count may name (what the TRIAL fields' two words reach is far more).
inline constexpr int64_t kMostFrames = 2000000000;

// The frame number of a TRIAL field: its two words, unsigned, low + high x 65535.
int64_t TrialFieldValue(int lowWord, int highWord);
// The two words of a TRIAL field holding a frame number (0 and up).
std::array<int16_t, 2> TrialFieldWords(int64_t frame);

// What a file says of its frame count.
struct FrameCountSources {
  int64_t headerCount = 0;  // last - first + 1 of the header's words
  bool headerFull = false;  // the header's last-frame word is 65535
  std::optional<double> frames;  // POINT:FRAMES: the unsigned word, or the float
  bool framesFloat = false;
  std::optional<double> longFrames;   // POINT:LONG_FRAMES
  std::optional<int64_t> trialCount;  // TRIAL end - start + 1, both fields given
};

struct ResolvedFrameCount {
  int64_t count = 0;
  // The header's count was taken because POINT:FRAMES named more frames than the header holds.
  bool headerBound = false;
  // The count came from a float past 2^24 frames that nothing exact confirmed: the data section
  // may bound it by up to this many frames (0: exact).
  int64_t roundingSlack = 0;
  // "POINT:FRAMES says 70000 but POINT:LONG_FRAMES says 69000 ..." where records that state the
  // count disagree; empty when they agree.
  std::string disagreement;
};

// The count a file's records give, by the format's order of authority: a float POINT:FRAMES, then
// a full POINT:FRAMES with LONG_FRAMES or the TRIAL fields, then a POINT:FRAMES word (taken as a
// wrapped count where LONG_FRAMES or the TRIAL fields name a longer count that it is the low 16 bits
// of), then the header. Past 2^24 frames the TRIAL fields give the exact count a float rounds.
ResolvedFrameCount ResolveFrameCount(const FrameCountSources& sources);

// What a file written with frames first..last stores.
struct FrameRangeRecords {
  uint16_t headerFirst = 0;  // low word of the first frame (65535 when it does not fit)
  uint16_t headerLast = 0;   // 65535 when the last frame does not fit a word
  uint16_t framesWord = 0;   // POINT:FRAMES: the count, 65535 past a word
  bool longFrames = false;   // POINT:LONG_FRAMES is written (the count as a float)
  float longFramesValue = 0.0f;
  bool trialFieldsNeeded = false;  // the header's words cannot hold the frame numbers
  std::array<int16_t, 2> startField{};
  std::array<int16_t, 2> endField{};
};
FrameRangeRecords EncodeFrameRange(int64_t first, int64_t last);

}  // namespace c3d

#include "data/c3d/c3d_frame_count.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace c3d {

namespace {

constexpr int64_t kFullWord = 65535;

// A float that names a frame count: finite, not negative, within the counts a file may name.
std::optional<int64_t> FloatCount(std::optional<double> value) {
  if (!value || !std::isfinite(*value) || *value < 0.0 || *value > static_cast<double>(kMostFrames))
    return std::nullopt;
  return static_cast<int64_t>(*value);
}

// Frames a float of about this size cannot tell apart.
int64_t FloatSlack(int64_t count) {
  if (count <= kExactFloatFrames) return 0;
  const float f = static_cast<float>(count);
  return static_cast<int64_t>(std::nextafter(f, 3.0e38f) - f);
}

// Whether a count from a float record names `count`: equal, or the float nearest to it.
bool FloatNames(int64_t fromFloat, int64_t count) {
  return fromFloat == count || static_cast<float>(fromFloat) == static_cast<float>(count);
}

std::string Count(int64_t n) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld", static_cast<long long>(n));
  return text;
}

}  // namespace

int64_t TrialFieldValue(int lowWord, int highWord) {
  return static_cast<int64_t>(lowWord & 0xFFFF) + static_cast<int64_t>(highWord & 0xFFFF) * kTrialFieldBase;
}

std::array<int16_t, 2> TrialFieldWords(int64_t frame) {
  frame = std::clamp<int64_t>(frame, 0, kTrialFieldBase * 65535 + 65534);
  return {static_cast<int16_t>(static_cast<uint16_t>(frame % kTrialFieldBase)),
          static_cast<int16_t>(static_cast<uint16_t>(frame / kTrialFieldBase))};
}

ResolvedFrameCount ResolveFrameCount(const FrameCountSources& s) {
  ResolvedFrameCount out;
  const std::optional<int64_t> longFrames = FloatCount(s.longFrames);
  const std::optional<int64_t> trial =
      s.trialCount && *s.trialCount > 0 && *s.trialCount <= kMostFrames ? s.trialCount : std::nullopt;
  const int64_t header = std::max<int64_t>(s.headerCount, 0);
  // The record the count is taken from: a name for the disagreement text.
  std::string from = "the header";
  int64_t count = header;
  bool fromFloat = false;
  // A longer count of LONG_FRAMES or the TRIAL fields, in that order.
  const auto longCount = [&]() -> bool {
    if (longFrames) {
      count = *longFrames, from = "POINT:LONG_FRAMES", fromFloat = true;
      return true;
    }
    if (trial) {
      count = *trial, from = "the TRIAL fields";
      return true;
    }
    return false;
  };
  const std::optional<int64_t> floatFrames = s.framesFloat ? FloatCount(s.frames) : std::nullopt;
  if (floatFrames) {
    // The format's own way of counting past a word.
    count = *floatFrames, from = "POINT:FRAMES", fromFloat = true;
  } else if (s.frames && !s.framesFloat) {
    const int64_t word = static_cast<int64_t>(*s.frames) & 0xFFFF;
    if (word == kFullWord) {
      if (!longCount()) count = std::min(word, header);
    } else {
      count = word, from = "POINT:FRAMES";
      // A count past one word that a writer wrapped into FRAMES: a longer count that it is the low
      // 16 bits of.
      const bool wrappedLong = longFrames && *longFrames > kFullWord && (*longFrames & 0xFFFF) == word;
      const bool wrappedTrial = trial && *trial > kFullWord && (*trial & 0xFFFF) == word;
      if (wrappedLong || wrappedTrial) {
        longCount();
        if (!wrappedLong) count = *trial, from = "the TRIAL fields", fromFloat = false;
      } else if (header < count && !(s.headerFull && trial && *trial == count)) {
        // The header's frames bound a count that fits its words.
        count = header, from = "the header";
        out.headerBound = true;
      }
    }
  } else if (s.headerFull) {
    longCount();
  }
  // Past 2^24 a float rounds the count; the TRIAL fields hold it exactly.
  if (fromFloat && count > kExactFloatFrames) {
    if (trial && FloatNames(*trial, count) && static_cast<float>(*trial) == static_cast<float>(count)) {
      count = *trial, from = "the TRIAL fields", fromFloat = false;
    } else {
      out.roundingSlack = FloatSlack(count);
    }
  }
  out.count = count;
  // Every other record that states a count past a word, or beside a full word, names the same.
  std::vector<std::string> others;
  const bool longTrial = count > kFullWord || s.headerFull || (trial && *trial > kFullWord) ||
                         (longFrames && *longFrames > kFullWord);
  if (floatFrames && from != "POINT:FRAMES" && !FloatNames(*floatFrames, count))
    others.push_back("POINT:FRAMES says " + Count(*floatFrames));
  if (s.frames && s.framesFloat && !floatFrames) others.push_back("POINT:FRAMES names no frame count");
  if (longFrames && from != "POINT:LONG_FRAMES" && !FloatNames(*longFrames, count) && longTrial)
    others.push_back("POINT:LONG_FRAMES says " + Count(*longFrames));
  if (trial && from != "the TRIAL fields" && *trial != count && longTrial &&
      !(fromFloat && static_cast<float>(*trial) == static_cast<float>(count)))
    others.push_back("the TRIAL fields say " + Count(*trial));
  if (!others.empty()) {
    std::string text = from + " gives " + Count(count) + " frames, but ";
    for (std::size_t i = 0; i < others.size(); ++i) text += (i ? " and " : "") + others[i];
    out.disagreement = text;
  }
  return out;
}

FrameRangeRecords EncodeFrameRange(int64_t first, int64_t last) {
  FrameRangeRecords r;
  first = std::max<int64_t>(first, 0);
  last = std::max<int64_t>(last, 0);
  const int64_t count = std::max<int64_t>(last - first + 1, 0);
  r.headerFirst = static_cast<uint16_t>(std::min(first, kFullWord));
  r.headerLast = static_cast<uint16_t>(std::min(last, kFullWord));
  if (last <= kFullWord) {
    r.framesWord = static_cast<uint16_t>(std::min(count, kFullWord));
  } else {
    r.framesWord = static_cast<uint16_t>(kFullWord);
    r.longFrames = true;
    r.longFramesValue = static_cast<float>(count);
  }
  r.trialFieldsNeeded = last > kFullWord;
  r.startField = TrialFieldWords(first);
  r.endField = TrialFieldWords(last);
  return r;
}

}  // namespace c3d

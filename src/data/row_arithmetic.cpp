/*
 * Changes a row's samples by a constant, a factor, noise or another row, keeping missing values
 * missing. Adding a constant and scaling both rebuild the row through one helper that drops stored
 * components beyond the used ones, whereas noise is written in place. Subtraction first checks
 * that the shapes fit, then lets a single component or single frame stand for all of the other
 * operand's, and replaces the row's samples only once the result is complete. The noise
 * generator's state is shared by all rows, so results depend on the seed and on earlier draws.
 */
#include <algorithm>
#include <functional>

#include "data/row.h"

using kw::data::kMissing;

namespace {

// The platform generator's sequence: integers 0 … 32767.
uint32_t g_noiseState = 1;

int NextNoiseInteger() {
  // Unsigned arithmetic wraps modulo 2^32 by definition. From state 1 the next state is 2745024,
  // and its bits 16 to 30 give 41.
  g_noiseState = g_noiseState * 214013u + 2531011u;
  return static_cast<int>((g_noiseState >> 16) & 0x7fff);
}

// Rewrites the row with its used components only, applying op to component c.
void RepackUsedComponents(CRow& row, int32_t component, const std::function<float(float)>& op) {
  const int32_t used = row.componentsUsed;
  const int32_t frames = row.GetFrameCount();
  std::vector<float> packed;
  packed.reserve(static_cast<size_t>(frames) * static_cast<size_t>(std::max(used, 0)));
  for (int32_t f = 1; f <= frames; ++f) {
    for (int32_t k = 0; k < used; ++k) {
      const float v = row.GetValue(f, k);
      // A component outside the used range changes no value, but the row is still repacked.
      packed.push_back((v == kMissing || k != component) ? v : op(v));
    }
  }
  // Samples and stride change together, after the last GetValue that needed the old stride. With 4
  // stored and 3 used, 10 frames shrink from 40 floats to 30.
  row.samples = std::move(packed);
  row.componentsStored = used;
}

}  // namespace

namespace kw::data {
void SeedRowNoise(uint32_t seed) {
  g_noiseState = seed;
}
}  // namespace kw::data

void CRow::AddConstantToComponent(float constant, int32_t component) {
  RepackUsedComponents(*this, component, [constant](float v) { return v + constant; });
}

void CRow::ScaleComponent(float factor, int32_t component) {
  RepackUsedComponents(*this, component, [factor](float v) { return v * factor; });
}

int32_t CRow::AddNoiseToComponent(float amplitude, int32_t component) {
  const int32_t frames = GetFrameCount();
  if (component < 0 || component >= componentsUsed) return frames;
  for (int32_t f = 1; f <= frames; ++f) {
    const float v = GetValue(f, component);
    // Missing frames draw no number, so they do not advance the generator.
    if (v == kMissing) continue;
    const int r = NextNoiseInteger();
    // Maps r from 0 … 32767 onto -amplitude … +amplitude: with amplitude 2, r = 0 adds -2 and r =
    // 32767 adds +2.
    SetValue(f, component, static_cast<float>(v + amplitude * 2.0 * (r / 32767.0 - 0.5)));
  }
  return frames;
}

bool CRow::CanCombineWith(const CRow& other) const {
  // Different component counts fit only if one of them is 1: 3 with 1 passes, 3 with 2 does not.
  // Frame counts follow the same rule below.
  if (componentsUsed != other.componentsUsed && componentsUsed != 1 && other.componentsUsed != 1)
    return false;
  const int32_t mine = GetFrameCount();
  const int32_t theirs = other.GetFrameCount();
  return mine == theirs || mine == 1 || theirs == 1;
}

// The second operand precedes the first in the parameter list. The first is not const because its
// rate may be reset here. A flag set to true tells the caller to read that operand's only
// component or frame throughout.
void CRow::GetCombinedShape(CRow& result, const CRow& second, CRow& first, int32_t& frames,
                            bool& firstByComponent, bool& secondByComponent, bool& firstByFrame,
                            bool& secondByFrame) {
  result.componentsUsed = std::max(first.componentsUsed, second.componentsUsed);
  result.componentsStored = result.componentsUsed;
  const int32_t firstFrames = first.GetFrameCount();
  const int32_t secondFrames = second.GetFrameCount();
  frames = std::max(firstFrames, secondFrames);
  firstByComponent = secondByComponent = firstByFrame = secondByFrame = false;
  if (first.componentsUsed != second.componentsUsed) {
    firstByComponent = first.componentsUsed == 1;
    secondByComponent = second.componentsUsed == 1;
  }
  if (firstFrames != secondFrames) {
    firstByFrame = firstFrames == 1;
    secondByFrame = secondFrames == 1;
  }
  // The first operand's rate falls back to the file's point rate.
  if (first.rate != second.rate && !firstByFrame && !secondByFrame) first.rate = 0.0f;
}

void CRow::SubtractSignal(const CRow& other) {
  // An empty row takes over the other's used components as they are, not negated.
  if (samples.empty()) {
    const int32_t used = other.componentsUsed;
    const int32_t frames = other.GetFrameCount();
    std::vector<float> copy;
    copy.reserve(static_cast<size_t>(frames) * static_cast<size_t>(std::max(used, 0)));
    for (int32_t f = 1; f <= frames; ++f)
      for (int32_t k = 0; k < used; ++k) copy.push_back(other.GetValue(f, k));
    componentsUsed = componentsStored = used;
    samples = std::move(copy);
    return;
  }
  if (!CanCombineWith(other)) {
    samples.clear();
    return;
  }
  CRow result;
  int32_t frames = 0;
  bool mineByComponent = false, otherByComponent = false, mineByFrame = false, otherByFrame = false;
  const CRow otherCopy = (&other == this) ? other : CRow();
  const CRow& second = (&other == this) ? otherCopy : other;
  GetCombinedShape(result, second, *this, frames, mineByComponent, otherByComponent, mineByFrame,
                   otherByFrame);
  const int32_t used = result.componentsUsed;
  result.samples.reserve(static_cast<size_t>(frames) * static_cast<size_t>(std::max(used, 0)));
  for (int32_t j = 1; j <= frames; ++j) {
    for (int32_t k = 0; k < used; ++k) {
      // A 100-frame, 3-component row minus a single value reads that value at frame 1, component 0
      // for all 300 results.
      const float a = GetValue(mineByFrame ? 1 : j, mineByComponent ? 0 : k);
      const float b = second.GetValue(otherByFrame ? 1 : j, otherByComponent ? 0 : k);
      // Without this test, -999999 minus 5 would pass for a real value.
      result.samples.push_back((a == kMissing || b == kMissing) ? kMissing : a - b);
    }
  }
  // Assigned only after the loop, because GetValue above still depends on this row's old stride.
  componentsUsed = result.componentsUsed;
  componentsStored = result.componentsStored;
  samples = std::move(result.samples);
}

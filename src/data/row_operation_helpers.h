#pragma once

// Small sample-access helpers shared by the row operations (filters, gaps, derivatives, statistics).

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "data/row.h"
#include "data/signal_types.h"

namespace kw::data::rowops {

inline constexpr int kResidualComponent = 3;
inline constexpr int kTargetExtraComponent = 4;

inline bool IsTarget(const CRow& row) {
  return row.type == SignalTypes::TARGET;
}

// Element index of (frame, component), or -1 when it lies outside the samples.
inline std::ptrdiff_t ElementIndex(const CRow& row, int32_t frame, int32_t component) {
  if (frame < 1 || component < 0 || row.componentsStored <= 0) return -1;
  const std::ptrdiff_t index = static_cast<std::ptrdiff_t>(frame - 1) * row.componentsStored + component;
  return index < static_cast<std::ptrdiff_t>(row.samples.size()) ? index : -1;
}

// Writes a value when the element exists (never grows the samples). The component must lie within
// the frame, so that a write never lands in the next frame.
inline void StoreIfPresent(CRow& row, int32_t frame, int32_t component, float value) {
  if (component >= row.componentsStored) return;
  const std::ptrdiff_t index = ElementIndex(row, frame, component);
  if (index >= 0) row.samples[static_cast<std::size_t>(index)] = value;
}

// Marks the residual of a TARGET frame: 0 for a frame holding a computed position, -1 for a missing
// one; the fifth float becomes 0 either way. Other rows are left alone.
inline void SetTargetFrameState(CRow& row, int32_t frame, bool valid) {
  if (!IsTarget(row)) return;
  StoreIfPresent(row, frame, kResidualComponent, valid ? 0.0f : -1.0f);
  StoreIfPresent(row, frame, kTargetExtraComponent, 0.0f);
}

// Sets one component of a frame missing (TARGET rows also get residual -1).
inline void SetFrameMissing(CRow& row, int32_t frame, int32_t component) {
  StoreIfPresent(row, frame, component, kMissing);
  SetTargetFrameState(row, frame, false);
}

// The components a row operation processes: the used ones, never more than are stored.
inline int32_t ProcessedComponents(const CRow& row) {
  return row.componentsUsed < row.componentsStored ? row.componentsUsed : row.componentsStored;
}

// The first index from i on (below n) whose sample is missing (wantMissing) or valid (otherwise).
inline std::size_t ScanSamples(const float* values, std::size_t stride, std::size_t i, std::size_t n,
                               bool wantMissing) {
  if (stride == 1 && wantMissing) {
    // Skip whole blocks of 16 without a marker, four lanes at a time.
    typedef float Lanes4 __attribute__((vector_size(16)));
    typedef int32_t Mask4 __attribute__((vector_size(16)));
    while (i + 16 <= n) {
      Mask4 any = {0, 0, 0, 0};
      for (std::size_t k = 0; k < 16; k += 4) {
        Lanes4 v;
        std::memcpy(&v, values + i + k, sizeof v);
        any |= v == kMissing;
      }
      // The four lanes' flags tested as two words, without taking the lanes out one by one.
      uint64_t words[2];
      std::memcpy(words, &any, sizeof words);
      if (words[0] | words[1]) break;
      i += 16;
    }
  }
  while (i < n && (values[i * stride] == kMissing) != wantMissing) ++i;
  return i;
}

// The settings step of a row: its last history entry, or a default step when it has none.
inline CProcessingStep LastStep(const CRow& row) {
  return row.history.empty() ? CProcessingStep{} : row.history.back();
}

}  // namespace kw::data::rowops

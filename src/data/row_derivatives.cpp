// Central-difference derivatives and rectification of a row.

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/row.h"
#include "data/row_operation_helpers.h"

using namespace kw::data;
using namespace kw::data::rowops;

namespace {

// A private copy of the source's samples and counts, so that the result may be the source.
struct SourceCopy {
  std::vector<float> samples;
  int32_t stored = 0;
  int32_t used = 0;

  // Whole frames only: a part frame at the end of the samples is not counted, and a row that
  // stores no components has none.
  int32_t Frames() const {
    return stored > 0 ? static_cast<int32_t>(samples.size() / static_cast<std::size_t>(stored)) : 0;
  }
  // Frames count from 1 and components from 0: with four stored, frame 3 of component 1 is index 2
  // * 4 + 1 = 9. An index past the end reads as missing.
  float At(int32_t frame, int32_t component) const {
    const std::size_t index = static_cast<std::size_t>(frame - 1) * static_cast<std::size_t>(stored) +
                              static_cast<std::size_t>(component);
    return index < samples.size() ? samples[index] : kMissing;
  }
};

// The copy is taken first, because filling the result overwrites the source when both are one row.
// The fill value stays wherever the caller writes nothing afterwards.
SourceCopy Prepare(CRow& result, const CRow& source, float fill) {
  SourceCopy copy{source.samples, source.componentsStored,
                  std::min(source.componentsUsed, source.componentsStored)};
  result.componentsStored = source.componentsStored;
  result.componentsUsed = source.componentsUsed;
  result.reservedRate = source.reservedRate;
  result.rate = source.rate;
  result.samples.assign(copy.samples.size(), fill);
  return copy;
}

// order 1: (x[j+1] - x[j-1]) * r / 2 from both neighbours; order 2: (x[j+1] - 2 x[j] + x[j-1]) * r^2
// from the frame and both neighbours.
void Differentiate(CRow& result, const CRow& source, int order) {
  // The rate comes from the result's last history entry, not from the source row.
  const float rate = LastStep(result).samplingRate;
  const SourceCopy copy = Prepare(result, source, 0.0f);
  const int32_t frames = copy.Frames();
  for (int32_t c = 0; c < copy.used; ++c) {
    for (int32_t j = 1; j <= frames; ++j) {
      float value = kMissing;
      // The first and last frames lack a neighbour and stay missing. For samples 1, 3, 7 at rate
      // 100 the middle frame gives (7 - 1) * 50 = 300 for order 1 and (7 - 6 + 1) * 10000 = 20000
      // for order 2.
      if (j > 1 && j < frames) {
        const float before = copy.At(j - 1, c);
        const float centre = copy.At(j, c);
        const float after = copy.At(j + 1, c);
        const bool valid = before != kMissing && after != kMissing && (order == 1 || centre != kMissing);
        if (valid) {
          if (order == 1) {
            const float difference = after - before;
            value = static_cast<float>(difference * (rate * 0.5));
          } else {
            const float bracket = after - 2.0f * centre + before;
            value = bracket * (rate * rate);
          }
        }
      }
      StoreIfPresent(result, j, c, value);
      SetTargetFrameState(result, j, value != kMissing);
    }
  }
}

}  // namespace

bool CRow::FirstDerivative(const CRow& source) {
  Differentiate(*this, source, 1);
  return true;
}

bool CRow::SecondDerivative(const CRow& source) {
  Differentiate(*this, source, 2);
  return true;
}

bool CRow::Rectify(const CRow& source) {
  const SourceCopy copy = Prepare(*this, source, kMissing);
  const int32_t frames = copy.Frames();
  for (int32_t c = 0; c < copy.used; ++c) {
    for (int32_t f = 1; f <= frames; ++f) {
      const float v = copy.At(f, c);
      // Missing samples are skipped, since an absolute value could turn the marker into an
      // ordinary number; Prepare has already filled their places with it.
      if (v != kMissing) StoreIfPresent(*this, f, c, std::fabs(v));
    }
  }
  // A rectified marker keeps its validity: residual 0 where the position is present, -1 where not.
  if (IsTarget(*this))
    for (int32_t f = 1; f <= frames; ++f) SetTargetFrameState(*this, f, copy.At(f, 0) != kMissing);
  return true;
}

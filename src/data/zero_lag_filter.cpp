#include "data/zero_lag_filter.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kw::data {
namespace {

struct RunLayout {
  int length;     // L
  int reflected;  // R = min(R0, L - 1)
  int padding;    // P = max(B, R)
  int total;      // T = L + 2P
};

RunLayout MakeLayout(int length, const ZeroLagSettings& settings) {
  RunLayout layout{};
  layout.length = length;
  layout.reflected = std::min(std::max(settings.reflected, 0), length - 1);
  layout.padding = std::max(settings.bufferSize, layout.reflected);
  layout.total = length + 2 * layout.padding;
  return layout;
}

// Lane-interleaved buffer: element i of lane k lives at buffer[i * K + k]. The lanes are independent
// recursions; they run side by side in vector registers (Vd/Vf: K doubles / K floats, or plain scalars
// for one lane). Products and sums are double, every output is stored as float.
template <int K>
struct Lanes;

template <>
struct Lanes<1> {
  using Vd = double;
  using Vf = float;
};

template <>
struct Lanes<4> {
  typedef double Vd __attribute__((vector_size(32)));
  typedef float Vf __attribute__((vector_size(16)));
};

template <>
struct Lanes<8> {
  typedef double Vd __attribute__((vector_size(64)));
  typedef float Vf __attribute__((vector_size(32)));
};

// Runs the recursion over the K lanes from one end of the buffer to the other. The first two elements
// seed the state: forwards y[0] = x[0] and y[1] = (x[0] + 2 x[1] + x[2]) / 4; backwards both are kept.
// Products and sums are double; every output is stored as float and fed back as stored. Vector values
// never cross a function boundary, so no vector calling convention is involved.
template <int K>
void RecursivePass(float* buffer, int total, const ::SecondOrderCoefficients& c, bool forward) {
  using Vd = typename Lanes<K>::Vd;
  using Vf = typename Lanes<K>::Vf;
  const std::ptrdiff_t step = forward ? K : -static_cast<std::ptrdiff_t>(K);
  float* row = forward ? buffer : buffer + static_cast<std::ptrdiff_t>(total - 1) * K;
  Vf e0, e1, e2;
  std::memcpy(&e0, row, sizeof e0);
  std::memcpy(&e1, row + step, sizeof e1);
  std::memcpy(&e2, row + 2 * step, sizeof e2);
  Vf y1 = e1;
  if (forward) {
    y1 = (e0 + 2.0f * e1 + e2) * 0.25f;
    std::memcpy(row + step, &y1, sizeof y1);
  }
  // Transposed form: z1 and z2 carry the parts of the next two outputs that are already known.
  const double a0 = c.a0, a1 = c.a1, a2 = c.a2, b1 = c.b1, b2 = c.b2;
  Vd z1, z2;
  if constexpr (K == 1) {
    z1 = a1 * double(e1) + a2 * double(e0) + b1 * double(y1) + b2 * double(e0);
    z2 = a2 * double(e1) + b2 * double(y1);
  } else {
    const Vd d0 = __builtin_convertvector(e0, Vd);
    const Vd d1 = __builtin_convertvector(e1, Vd);
    const Vd dy = __builtin_convertvector(y1, Vd);
    z1 = a1 * d1 + a2 * d0 + b1 * dy + b2 * d0;
    z2 = a2 * d1 + b2 * dy;
  }
  row += 2 * step;
  for (int i = 2; i < total; ++i, row += step) {
    Vf xf;
    std::memcpy(&xf, row, sizeof xf);
    Vd x, yd;
    Vf y;
    if constexpr (K == 1) {
      x = xf;
      y = static_cast<float>(a0 * x + z1);
      yd = y;
    } else {
      x = __builtin_convertvector(xf, Vd);
      y = __builtin_convertvector(a0 * x + z1, Vf);
      yd = __builtin_convertvector(y, Vd);
    }
    std::memcpy(row, &y, sizeof y);
    z1 = a1 * x + z2 + b1 * yd;
    z2 = a2 * x + b2 * yd;
  }
}

struct Trend {
  float slope = 0.0f;
  float offset = 0.0f;
};

// Fills the buffer with the detrended, reflected and extended runs, one element of every lane at a time.
template <int K>
void LoadLanes(float* buffer, const StridedRun* const* runs, const RunLayout& layout, bool removeTrend,
               Trend* trends) {
  const int length = layout.length;
  const int pad = layout.padding;
  for (int k = 0; k < K; ++k) {
    const StridedRun& run = *runs[k];
    trends[k] = Trend{};
    if (removeTrend) {
      const float first = run.source[0];
      const float last = run.source[static_cast<std::ptrdiff_t>(length - 1) * run.stride];
      trends[k].slope = (last - first) / static_cast<float>(length - 1);
      trends[k].offset = first;
    }
  }
  auto row = [&](int i) { return buffer + static_cast<std::ptrdiff_t>(i) * K; };
  for (int i = 0; i < length; ++i) {
    float* out = row(pad + i);
    const float position = static_cast<float>(i);
    for (int k = 0; k < K; ++k) {
      const float x = runs[k]->source[static_cast<std::ptrdiff_t>(i) * runs[k]->stride];
      out[k] = x - position * trends[k].slope - trends[k].offset;
    }
  }
  const float* first = row(pad);
  const float* last = row(pad + length - 1);
  for (int j = 1; j <= pad; ++j) {
    const int mirror = std::min(j, layout.reflected);
    float* before = row(pad - j);
    float* after = row(pad + length - 1 + j);
    const float* inner = row(pad + mirror);
    const float* innerEnd = row(pad + length - 1 - mirror);
    for (int k = 0; k < K; ++k) {
      before[k] = 2.0f * first[k] - inner[k];
      after[k] = 2.0f * last[k] - innerEnd[k];
    }
  }
}

template <int K>
void StoreLanes(const float* buffer, const StridedRun* const* runs, const RunLayout& layout,
                const Trend* trends) {
  for (int i = 0; i < layout.length; ++i) {
    const float* in = buffer + static_cast<std::ptrdiff_t>(layout.padding + i) * K;
    const float position = static_cast<float>(i);
    for (int k = 0; k < K; ++k)
      runs[k]->target[static_cast<std::ptrdiff_t>(i) * runs[k]->stride] =
          in[k] + position * trends[k].slope + trends[k].offset;
  }
}

template <int K>
void FilterLanes(const StridedRun* const* runs, const RunLayout& layout, const ZeroLagSettings& settings,
                 std::vector<float>& buffer) {
  buffer.resize(static_cast<std::size_t>(layout.total) * K);
  Trend trends[K];
  LoadLanes<K>(buffer.data(), runs, layout, settings.removeTrend, trends);
  const int passes = std::max(settings.passes, 1);
  for (int pass = 0; pass < passes; ++pass) {
    RecursivePass<K>(buffer.data(), layout.total, settings.coefficients, true);
    RecursivePass<K>(buffer.data(), layout.total, settings.coefficients, false);
  }
  StoreLanes<K>(buffer.data(), runs, layout, trends);
}

}  // namespace

void ZeroLagFilterRuns(std::span<const StridedRun> runs, const ZeroLagSettings& settings) {
  std::vector<const StridedRun*> order;
  order.reserve(runs.size());
  for (const StridedRun& run : runs)
    if (run.length >= 4 && run.source && run.target) order.push_back(&run);
  std::stable_sort(order.begin(), order.end(),
                   [](const StridedRun* a, const StridedRun* b) { return a->length < b->length; });

  std::vector<float> buffer;
  std::size_t i = 0;
  while (i < order.size()) {
    std::size_t same = i;
    while (same < order.size() && order[same]->length == order[i]->length) ++same;
    const RunLayout layout = MakeLayout(order[i]->length, settings);
    while (i < same) {
      const std::size_t left = same - i;
      if (left >= 8) {
        FilterLanes<8>(&order[i], layout, settings, buffer);
        i += 8;
      } else if (left >= 4) {
        FilterLanes<4>(&order[i], layout, settings, buffer);
        i += 4;
      } else {
        FilterLanes<1>(&order[i], layout, settings, buffer);
        i += 1;
      }
    }
  }
}

void ZeroLagFilterRun(std::span<float> values, const ZeroLagSettings& settings) {
  const StridedRun run{values.data(), values.data(), 1, static_cast<int>(values.size())};
  ZeroLagFilterRuns(std::span<const StridedRun>(&run, 1), settings);
}

}  // namespace kw::data

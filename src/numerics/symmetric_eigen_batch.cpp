// SymmetricEigen3 of many matrices at once. Each matrix goes through exactly the sweeps and
// rotations of SymmetricEigen3, in the same order of operations, in a lane of a vector: a lane whose
// matrix needs no rotation at a step, or is done, keeps its values (the step's results are chosen
// per lane). A rotation is a chain of two square roots and two divisions, so G vectors go side by
// side and their chains overlap. No multiply-add is fused (the entry points are not compiled for
// FMA), so that every lane rounds as the one-at-a-time code does.
#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "core/simd_level.h"
#include "numerics/rigid_body_fit.h"

// The lane helpers take four-double vectors by value without being compiled for AVX themselves:
// they are always inlined into the AVX2 entry point, so that no call passes such a vector.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace kw::numerics::eigen_batch {
namespace {

template <int W>
struct EigenLanes;

// W doubles (V), and the lane masks their comparisons give (M: all bits set where true).
template <>
struct EigenLanes<2> {
  typedef double V __attribute__((vector_size(16)));
  typedef unsigned long long U __attribute__((vector_size(16)));
  using M = decltype(V{} < V{});
  [[gnu::always_inline]] static V Sqrt(V x) {
#if defined(__SSE2__)
    return _mm_sqrt_pd(x);
#else
    return V{std::sqrt(x[0]), std::sqrt(x[1])};
#endif
  }
};

#if KW_SIMD_TARGETS
template <>
struct EigenLanes<4> {
  typedef double V __attribute__((vector_size(32)));
  typedef unsigned long long U __attribute__((vector_size(32)));
  using M = decltype(V{} < V{});
  // Lane by lane (each correctly rounded, as std::sqrt): inlined into the AVX2 entry point, where
  // the compiler makes one vector square root of it.
  [[gnu::always_inline]] static V Sqrt(V x) { return V{std::sqrt(x[0]), std::sqrt(x[1]), std::sqrt(x[2]), std::sqrt(x[3])}; }
};
#endif

template <int W>
[[gnu::always_inline]] inline typename EigenLanes<W>::V Select(typename EigenLanes<W>::M mask,
                                                               typename EigenLanes<W>::V yes,
                                                               typename EigenLanes<W>::V no) {
  using M = typename EigenLanes<W>::M;
  using V = typename EigenLanes<W>::V;
  M y, n;
  std::memcpy(&y, &yes, sizeof y);
  std::memcpy(&n, &no, sizeof n);
  const M chosen = (y & mask) | (n & ~mask);
  V out;
  std::memcpy(&out, &chosen, sizeof out);
  return out;
}

template <int W>
[[gnu::always_inline]] inline bool AnyLane(typename EigenLanes<W>::M mask) {
  bool any = false;
  for (int w = 0; w < W; ++w) any = any || mask[w] != 0;
  return any;
}

// std::fabs: the sign bit cleared.
template <int W>
[[gnu::always_inline]] inline typename EigenLanes<W>::V Abs(typename EigenLanes<W>::V x) {
  using U = typename EigenLanes<W>::U;
  using V = typename EigenLanes<W>::V;
  U bits;
  std::memcpy(&bits, &x, sizeof bits);
  bits &= U{} + 0x7fffffffffffffffULL;
  V out;
  std::memcpy(&out, &bits, sizeof out);
  return out;
}

// The rotation of JacobiRotate (rigid_body_fit.cpp) at pair (K, L), taken where `rotate` is set.
template <int W, int K, int L>
[[gnu::always_inline]] inline void RotateLanes(typename EigenLanes<W>::V* a, typename EigenLanes<W>::V* v,
                                               typename EigenLanes<W>::M rotate) {
  using V = typename EigenLanes<W>::V;
  const V akl = a[3 * K + L];
  const V o = (a[3 * K + K] - a[3 * L + L]) / 2.0;
  const V w = EigenLanes<W>::Sqrt(akl * akl + o * o);
  const V absO = Abs<W>(o);
  const V c = EigenLanes<W>::Sqrt(absO / w * 0.5 + 0.5);
  const V denominator = 2.0 * c * absO * w;
  const V s = Select<W>(denominator != 0.0, -o * akl / denominator, c);
  for (int r = 0; r < 3; ++r) {
    const V ark = a[3 * r + K], arl = a[3 * r + L];
    a[3 * r + K] = Select<W>(rotate, ark * c - arl * s, ark);
    a[3 * r + L] = Select<W>(rotate, ark * s + arl * c, arl);
    const V vrk = v[3 * r + K], vrl = v[3 * r + L];
    v[3 * r + K] = Select<W>(rotate, vrk * c - vrl * s, vrk);
    v[3 * r + L] = Select<W>(rotate, vrk * s + vrl * c, vrl);
  }
  for (int j = 0; j < 3; ++j) {
    const V akj = a[3 * K + j], alj = a[3 * L + j];
    a[3 * K + j] = Select<W>(rotate, c * akj - s * alj, akj);
    a[3 * L + j] = Select<W>(rotate, s * akj + c * alj, alj);
  }
}

// One pair of a sweep over the G vectors: each lane whose element (K, L) outweighs theta rotates.
template <int W, int G, int K, int L>
[[gnu::always_inline]] inline void PairStep(typename EigenLanes<W>::V (*a)[9], typename EigenLanes<W>::V (*v)[9],
                                            const typename EigenLanes<W>::V* theta,
                                            const typename EigenLanes<W>::M* active) {
  using M = typename EigenLanes<W>::M;
  M rotate[G];
  bool any = false;
  for (int g = 0; g < G; ++g) {
    const auto akl = a[g][3 * K + L];
    rotate[g] = active[g] & (theta[g] * theta[g] < akl * akl);
    any = any || AnyLane<W>(rotate[g]);
  }
  if (!any) return;
  for (int g = 0; g < G; ++g) RotateLanes<W, K, L>(a[g], v[g], rotate[g]);
}

// W G matrices, those of lanes past count left as the zero matrix (which needs no sweep).
template <int W, int G>
[[gnu::always_inline]] inline void EigenGroup(size_t count, const double* s, double* vOut, double* lambda) {
  using V = typename EigenLanes<W>::V;
  using M = typename EigenLanes<W>::M;
  V a[G][9], v[G][9], theta[G], epsilon[G];
  M active[G];
  for (int g = 0; g < G; ++g) {
    for (int e = 0; e < 9; ++e) {
      for (int w = 0; w < W; ++w) {
        const size_t lane = static_cast<size_t>(g * W + w);
        a[g][e][w] = lane < count ? s[9 * lane + static_cast<size_t>(e)] : 0.0;
        v[g][e][w] = e % 4 == 0 ? 1.0 : 0.0;
      }
    }
    // OffDiagonalScale, element by element in its order.
    V sum = {};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        if (r != c) sum += a[g][3 * r + c] * a[g][3 * r + c];
    theta[g] = EigenLanes<W>::Sqrt(sum) / 3.0;
    epsilon[g] = Select<W>((theta[g] > 0.0) & (theta[g] < 1e-9), theta[g] / 100000.0, V{} + 1e-11);
    active[g] = (theta[g] >= epsilon[g]) & (Abs<W>(theta[g]) < __builtin_inf());
  }
  while (true) {
    bool any = false;
    for (int g = 0; g < G; ++g) any = any || AnyLane<W>(active[g]);
    if (!any) break;
    PairStep<W, G, 0, 1>(a, v, theta, active);
    PairStep<W, G, 0, 2>(a, v, theta, active);
    PairStep<W, G, 1, 0>(a, v, theta, active);
    PairStep<W, G, 1, 2>(a, v, theta, active);
    PairStep<W, G, 2, 0>(a, v, theta, active);
    PairStep<W, G, 2, 1>(a, v, theta, active);
    for (int g = 0; g < G; ++g) {
      theta[g] = Select<W>(active[g], theta[g] / 3.0, theta[g]);
      active[g] = active[g] & (theta[g] >= epsilon[g]) & (Abs<W>(theta[g]) < __builtin_inf());
    }
  }
  for (int g = 0; g < G; ++g) {
    for (int w = 0; w < W; ++w) {
      const size_t lane = static_cast<size_t>(g * W + w);
      if (lane >= count) continue;
      for (int e = 0; e < 9; ++e) vOut[9 * lane + static_cast<size_t>(e)] = v[g][e][w];
      // std::max(d, 0.0): d unless it is below 0.
      for (int i = 0; i < 3; ++i) {
        const double d = a[g][4 * i][w];
        lambda[3 * lane + static_cast<size_t>(i)] = d < 0.0 ? 0.0 : d;
      }
    }
  }
}

template <int W, int G>
[[gnu::always_inline]] inline void EigenBatch(size_t count, const double* s, double* v, double* lambda) {
  constexpr size_t kLanes = static_cast<size_t>(W * G);
  for (size_t first = 0; first < count; first += kLanes)
    EigenGroup<W, G>(std::min(kLanes, count - first), s + 9 * first, v + 9 * first, lambda + 3 * first);
}

void EigenBatchPortable(size_t count, const double* s, double* v, double* lambda) {
  EigenBatch<2, 2>(count, s, v, lambda);
}
#if KW_SIMD_TARGETS
// AVX2 without FMA (see the file's head); a wider set takes this entry point too.
__attribute__((target("avx2"), flatten)) void EigenBatchAvx2(size_t count, const double* s, double* v,
                                                              double* lambda) {
  EigenBatch<4, 2>(count, s, v, lambda);
}
void EigenBatchAvx512(size_t count, const double* s, double* v, double* lambda) {
  EigenBatchAvx2(count, s, v, lambda);
}
#endif

}  // namespace
}  // namespace kw::numerics::eigen_batch

void SymmetricEigen3Batch(size_t count, const double* s, double* v, double* lambda) {
  using namespace kw::numerics::eigen_batch;
  KW_SIMD_DISPATCH(EigenBatch, count, s, v, lambda);
}

// Rigid-body fits and their eigen steps, many at once in vector lanes.
//
// SymmetricEigen3 of many matrices: each matrix goes through exactly the sweeps and rotations of
// SymmetricEigen3, in the same order of operations, in a lane of a vector: a lane whose matrix needs
// no rotation at a step, or is done, keeps its values (the step's results are chosen per lane). A
// rotation is a chain of two square roots and two divisions, so G vectors go side by side and their
// chains overlap.
//
// Whole fits on the AVX2 path: the sums, products and divisions of FitRigidBody's set-up and finish
// run lane by lane in the same order as the one-at-a-time code, each lane's sums taking only its own
// fit's points, and its weakest column chosen per lane.
//
// No multiply-add is fused (the entry points are not compiled for FMA), so that every lane rounds as
// the one-at-a-time code does.
#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "core/simd_level.h"
#include "numerics/missing_value.h"
#include "numerics/rigid_body_fit.h"
#include "numerics/rigid_body_lanes.h"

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
  // the compiler makes one vector square root of it (this file is compiled not to set errno).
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

#if KW_SIMD_TARGETS
// The four lanes' sign bits at once, rather than each lane taken out of the vector (this is asked
// at every pair of every sweep). Taken by reference, so that no AVX vector crosses into code
// compiled without AVX; inlined into the AVX2 entry points.
[[gnu::target("avx2")]] inline bool AnyOfFourLanes(const EigenLanes<4>::M& mask) {
  return _mm256_movemask_pd(reinterpret_cast<__m256d>(mask)) != 0;
}
#endif

template <int W>
[[gnu::always_inline]] inline bool AnyLane(typename EigenLanes<W>::M mask) {
#if KW_SIMD_TARGETS
  if constexpr (W == 4) return AnyOfFourLanes(mask);
#endif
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
// Rotations are few and far between in each matrix's sweeps, so a vector none of whose lanes
// rotates is passed over.
template <int W, int G, int K, int L>
[[gnu::always_inline]] inline void PairStep(typename EigenLanes<W>::V (*a)[9], typename EigenLanes<W>::V (*v)[9],
                                            const typename EigenLanes<W>::V* theta,
                                            const typename EigenLanes<W>::M* active) {
  for (int g = 0; g < G; ++g) {
    const auto akl = a[g][3 * K + L];
    const auto rotate = active[g] & (theta[g] * theta[g] < akl * akl);
    if (AnyLane<W>(rotate)) RotateLanes<W, K, L>(a[g], v[g], rotate);
  }
}

// The eigen step of W G matrices a (left as their diagonal forms) into the eigenvectors v.
template <int W, int G>
[[gnu::always_inline]] inline void DiagonaliseLanes(typename EigenLanes<W>::V (*a)[9], typename EigenLanes<W>::V (*v)[9]) {
  using V = typename EigenLanes<W>::V;
  using M = typename EigenLanes<W>::M;
  V theta[G], epsilon[G];
  M active[G];
  for (int g = 0; g < G; ++g) {
    for (int e = 0; e < 9; ++e) v[g][e] = V{} + (e % 4 == 0 ? 1.0 : 0.0);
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
}

// W G matrices, those of lanes past count left as the zero matrix (which needs no sweep).
template <int W, int G>
[[gnu::always_inline]] inline void EigenGroup(size_t count, const double* s, double* vOut, double* lambda) {
  using V = typename EigenLanes<W>::V;
  V a[G][9], v[G][9];
  for (int g = 0; g < G; ++g) {
    for (int e = 0; e < 9; ++e) {
      for (int w = 0; w < W; ++w) {
        const size_t lane = static_cast<size_t>(g * W + w);
        a[g][e][w] = lane < count ? s[9 * lane + static_cast<size_t>(e)] : 0.0;
      }
    }
  }
  DiagonaliseLanes<W, G>(a, v);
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
typedef float FloatVector4 __attribute__((vector_size(16)));

// Square roots of four floats, each correctly rounded (as std::sqrt of a float).
[[gnu::always_inline]] inline FloatVector4 FloatSqrt(FloatVector4 x) {
  return _mm_sqrt_ps(x);
}

// Points a fit group keeps in lanes for its four passes over them; a fit of more has the rest read
// again in each pass.
constexpr int kLanePoints = 8;

// The fits of up to W G lanes, each of at least one point (lanes past count hold none), from set-up
// to outputs as FitRigidBody makes them (rigid_body_fit.cpp: PrepareFit, FinishFit), step for step.
// Every output is written after all the group's points are read.
template <int W, int G>
[[gnu::always_inline]] inline void FitGroup(RigidBodyFit* const* fits, size_t count) {
  using V = typename EigenLanes<W>::V;
  using M = typename EigenLanes<W>::M;
  static_assert(W == 4, "the floats of four double lanes");
  using F = FloatVector4;
  const float* measured[G][W];
  const float* model[G][W];
  int n[G][W];
  V points[G];     // each lane's number of points (0 past count) ...
  V divisors[G];   // ... and what its sums are divided by (1 past count)
  int most[G];
  for (int g = 0; g < G; ++g) {
    most[g] = 0;
    for (int w = 0; w < W; ++w) {
      const size_t lane = static_cast<size_t>(g * W + w);
      const RigidBodyFit* fit = lane < count ? fits[lane] : nullptr;
      n[g][w] = fit != nullptr ? fit->n : 0;
      measured[g][w] = fit != nullptr ? fit->measured : nullptr;
      model[g][w] = fit != nullptr ? fit->model : nullptr;
      points[g][w] = double(n[g][w]);
      divisors[g][w] = fit != nullptr ? double(n[g][w]) : 1.0;
      most[g] = std::max(most[g], n[g][w]);
    }
  }
  // Point i of the lanes of vector g (0 where a lane has fewer points), measured q and model p.
  V kept[G][kLanePoints][6];
  const auto gather = [&](int g, int i, V* qp) {
    for (int w = 0; w < W; ++w) {
      const bool has = i < n[g][w];
      for (int c = 0; c < 3; ++c) {
        qp[c][w] = has ? double(measured[g][w][3 * i + c]) : 0.0;
        qp[3 + c][w] = has ? double(model[g][w][3 * i + c]) : 0.0;
      }
    }
  };
  const auto point = [&](int g, int i, V* qp) {
    if (i < kLanePoints) {
      for (int c = 0; c < 6; ++c) qp[c] = kept[g][i][c];
    } else {
      gather(g, i, qp);
    }
  };
  for (int g = 0; g < G; ++g)
    for (int i = 0; i < std::min(most[g], kLanePoints); ++i) gather(g, i, kept[g][i]);

  // The set-up: means, the cross-covariance m, and a = m^T m for the eigen step.
  V m[G][9], a[G][9], v[G][9];
  for (int g = 0; g < G; ++g) {
    V mean[6] = {};
    for (int i = 0; i < most[g]; ++i) {
      const M in = V{} + double(i) < points[g];
      V qp[6];
      point(g, i, qp);
      for (int c = 0; c < 6; ++c) mean[c] = Select<W>(in, mean[c] + qp[c], mean[c]);
    }
    for (int c = 0; c < 6; ++c) mean[c] = mean[c] / divisors[g];
    for (int e = 0; e < 9; ++e) m[g][e] = V{};
    for (int i = 0; i < most[g]; ++i) {
      const M in = V{} + double(i) < points[g];
      V qp[6];
      point(g, i, qp);
      V q[3], p[3];
      for (int c = 0; c < 3; ++c) {
        q[c] = qp[c] - mean[c];
        p[c] = qp[3 + c] - mean[3 + c];
      }
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m[g][3 * r + c] = Select<W>(in, m[g][3 * r + c] + q[r] * p[c], m[g][3 * r + c]);
    }
    for (int e = 0; e < 9; ++e) m[g][e] = m[g][e] / divisors[g];
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        a[g][3 * r + c] = m[g][r] * m[g][c] + m[g][3 + r] * m[g][3 + c] + m[g][6 + r] * m[g][6 + c];
  }

  DiagonaliseLanes<W, G>(a, v);

  // The finish: U S = m v, its weakest column made the cross product of the other two, R = U V^T.
  V rotation[G][9], translation[G][3];
  F residual[G];
  M refused[G];
  for (int g = 0; g < G; ++g) {
    V sigma[3];
    for (int k = 0; k < 3; ++k) {
      const V lambda = Select<W>(a[g][4 * k] < 0.0, V{}, a[g][4 * k]);
      sigma[k] = EigenLanes<W>::Sqrt(lambda);
    }
    V u[9];
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        u[3 * r + c] = m[g][3 * r] * v[g][c] + m[g][3 * r + 1] * v[g][3 + c] + m[g][3 * r + 2] * v[g][6 + c];
    V norms[3];
    for (int c = 0; c < 3; ++c) norms[c] = EigenLanes<W>::Sqrt(u[c] * u[c] + u[3 + c] * u[3 + c] + u[6 + c] * u[6 + c]);
    // weakest = norms[2] < std::min(norms[0], norms[1]) ? 2 : (norms[1] < norms[0] ? 1 : 0)
    const M oneBelowZero = norms[1] < norms[0];
    const M weakest2 = norms[2] < Select<W>(oneBelowZero, norms[1], norms[0]);
    const M weakest1 = ~weakest2 & oneBelowZero;
    const M weakest0 = ~weakest2 & ~oneBelowZero;
    // The other two columns in cyclic order: (1, 2), (2, 0) or (0, 1).
    V ca[3], cb[3];
    for (int r = 0; r < 3; ++r) {
      ca[r] = Select<W>(weakest0, u[3 * r + 1], Select<W>(weakest1, u[3 * r + 2], u[3 * r]));
      cb[r] = Select<W>(weakest0, u[3 * r + 2], Select<W>(weakest1, u[3 * r], u[3 * r + 1]));
    }
    const V cross[3] = {ca[1] * cb[2] - ca[2] * cb[1], ca[2] * cb[0] - ca[0] * cb[2], ca[0] * cb[1] - ca[1] * cb[0]};
    const M weakestIs[3] = {weakest0, weakest1, weakest2};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) u[3 * r + c] = Select<W>(weakestIs[c], cross[r], u[3 * r + c]);
    const V sa = Select<W>(weakest0, sigma[1], Select<W>(weakest1, sigma[2], sigma[0]));
    const V sb = Select<W>(weakest0, sigma[2], Select<W>(weakest1, sigma[0], sigma[1]));
    const V product = sa * sb;
    V divisor[3];
    refused[g] = M{};
    for (int c = 0; c < 3; ++c) {
      divisor[c] = Select<W>(weakestIs[c], product, sigma[c]);
      // Degenerate, or not a number in the input.
      refused[g] = refused[g] | (divisor[c] == 0.0) | ~(Abs<W>(divisor[c]) < __builtin_inf());
    }
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) u[3 * r + c] = u[3 * r + c] / divisor[c];
    V* rot = rotation[g];
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        rot[3 * r + c] = u[3 * r] * v[g][3 * c] + u[3 * r + 1] * v[g][3 * c + 1] + u[3 * r + 2] * v[g][3 * c + 2];

    V* t = translation[g];
    for (int r = 0; r < 3; ++r) t[r] = V{};
    for (int i = 0; i < most[g]; ++i) {
      const M in = V{} + double(i) < points[g];
      V qp[6];
      point(g, i, qp);
      for (int r = 0; r < 3; ++r)
        t[r] = Select<W>(in, t[r] + (qp[r] - (rot[3 * r] * qp[3] + rot[3 * r + 1] * qp[4] + rot[3 * r + 2] * qp[5])), t[r]);
    }
    for (int r = 0; r < 3; ++r) t[r] = t[r] / divisors[g];

    F sum = {};
    for (int i = 0; i < most[g]; ++i) {
      const M in = V{} + double(i) < points[g];
      V qp[6];
      point(g, i, qp);
      F diff[3];
      for (int r = 0; r < 3; ++r) {
        const V fitted = rot[3 * r] * qp[3] + rot[3 * r + 1] * qp[4] + rot[3 * r + 2] * qp[5] + t[r];
        diff[r] = __builtin_convertvector(qp[r] - fitted, F);
      }
      const F norm = FloatSqrt(diff[0] * diff[0] + diff[1] * diff[1] + diff[2] * diff[2]);
      const F added = sum + norm;
      for (int w = 0; w < W; ++w) sum[w] = in[w] != 0 ? added[w] : sum[w];
    }
    residual[g] = sum / __builtin_convertvector(points[g], F);
  }

  for (int g = 0; g < G; ++g) {
    F rot[9], t[3];
    for (int e = 0; e < 9; ++e) rot[e] = __builtin_convertvector(rotation[g][e], F);
    for (int r = 0; r < 3; ++r) t[r] = __builtin_convertvector(translation[g][r], F);
    for (int w = 0; w < W; ++w) {
      const size_t lane = static_cast<size_t>(g * W + w);
      if (lane >= count) break;
      RigidBodyFit& fit = *fits[lane];
      if (refused[g][w] != 0) {
        fit.residual = kw::numerics::kMissing;
        continue;
      }
      for (int r = 0; r < 3; ++r) {
        fit.translation[r] = t[r][w];
        for (int c = 0; c < 3; ++c) fit.rotation[3 * c + r] = rot[3 * r + c][w];
      }
      fit.residual = residual[g][w];
    }
  }
}
#endif

#if KW_SIMD_TARGETS
// AVX2 without FMA (see the file's head); a wider set takes these entry points too.
__attribute__((target("avx2"), flatten)) void EigenBatchAvx2(size_t count, const double* s, double* v,
                                                              double* lambda) {
  EigenBatch<4, 2>(count, s, v, lambda);
}
void EigenBatchAvx512(size_t count, const double* s, double* v, double* lambda) {
  EigenBatchAvx2(count, s, v, lambda);
}

// Groups of sixteen fits of at least one point (four vectors, whose eigen steps' chains of square
// roots and divisions overlap), the last one of as many vectors as it fills; a fit of none is
// refused at once.
__attribute__((target("avx2"), flatten)) void FitsAvx2(RigidBodyFit* fits, size_t count) {
  constexpr size_t kLanes = 16;
  RigidBodyFit* group[kLanes];
  size_t held = 0;
  for (size_t i = 0; i < count; ++i) {
    if (fits[i].n <= 0) {
      fits[i].residual = kw::numerics::kMissing;
      continue;
    }
    group[held++] = &fits[i];
    if (held == kLanes) {
      FitGroup<4, 4>(group, held);
      held = 0;
    }
  }
  if (held > 12) {
    FitGroup<4, 4>(group, held);
  } else if (held > 8) {
    FitGroup<4, 3>(group, held);
  } else if (held > 4) {
    FitGroup<4, 2>(group, held);
  } else if (held != 0) {
    FitGroup<4, 1>(group, held);
  }
}
#endif

}  // namespace
}  // namespace kw::numerics::eigen_batch

void SymmetricEigen3Batch(size_t count, const double* s, double* v, double* lambda) {
  using namespace kw::numerics::eigen_batch;
  KW_SIMD_DISPATCH(kw::core::SimdKernel::RigidBodyFits, EigenBatch, count, s, v, lambda);
}

bool kw::numerics::FitRigidBodiesInLanes(RigidBodyFit* fits, size_t count) {
#if KW_SIMD_TARGETS
  if (kw::core::SimdPathOf(kw::core::SimdKernel::RigidBodyFits).Active() == kw::core::SimdLevel::Portable)
    return false;
  eigen_batch::FitsAvx2(fits, count);
  return true;
#else
  (void)fits;
  (void)count;
  return false;
#endif
}

/*
 * Builds a Delaunay triangulation by inserting points one at a time into a large enclosing
 * simplex, then sums the simplices made of input points alone. DelaunayMeasure prepares jittered
 * points once and hands them to a DelaunayRun; Triangulate calls Insert for each point, which
 * removes the simplices whose circumsphere holds the point and refills the cavity from its
 * boundary facets. If a capacity runs out, the whole run is thrown away and repeated with a larger
 * one. Measure is called after a complete run.
 */
#include "numerics/delaunay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <new>
#include <random>

namespace {

constexpr float kFailure = -999999.0f;
constexpr int kMaxFacetFactor = 32000;
constexpr int kMaxDimension = 3;

enum class RunStatus { Done, FacetsFull, SlotsFull };

using Facet = std::array<int, kMaxDimension>;
using Vertices = std::array<int, kMaxDimension + 1>;

// Sized for three dimensions; in 2D the last vertex and centre entries stay unused. The vertex
// order is relied on: facets are compared position by position, and enclosing-simplex vertices
// (index n and up) stay in front.
struct Simplex {
  Vertices vertex{};  // inserted earlier first; vertex[0] < 0 marks a dead slot
  std::array<double, kMaxDimension> centre{};
  double radius2 = 0.0;
};

double Determinant(int d, const double m[kMaxDimension][kMaxDimension]) {
  if (d == 2) return m[0][0] * m[1][1] - m[0][1] * m[1][0];
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
         m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

class DelaunayRun {
 public:
  DelaunayRun(int d, int n, const std::vector<double>& points, int m, int f)
      : d_(d), n_(n), points_(points), perPoint_((d == 2 ? 2 : 6) * m) {
    // For eight points in 3D with m = 1 and f = 10, perPoint_ is 6, which allows 61 facets and (8
    // + 6) * 6 = 84 slots.
    facetCapacity_ = size_t(perPoint_) * f + 1;
    slotCapacity_ = size_t(n + perPoint_) * perPoint_;
  }

  RunStatus Triangulate() {
    simplices_.reserve(std::min<size_t>(slotCapacity_, 4096));
    Simplex first;
    for (int j = 0; j <= d_; ++j) first.vertex[j] = n_ + j;
    // The centre stays at the origin, and this huge squared radius makes the first simplex contain
    // the points without computing its sphere.
    first.radius2 = 1e37;
    simplices_.push_back(first);
    for (int p = 0; p < n_; ++p) {
      const RunStatus status = Insert(p);
      if (status != RunStatus::Done) return status;
    }
    return RunStatus::Done;
  }

  double Measure(std::vector<float>& circumspheres, std::vector<int32_t>& out) const {
    double sum = 0.0;
    for (const Simplex& s : simplices_) {
      // Enclosing vertices come first in the order, so testing vertex[0] is enough to find a
      // simplex that touches any of them.
      if (s.vertex[0] < 0 || s.vertex[0] >= n_) continue;
      double e[kMaxDimension][kMaxDimension];
      const double* last = Point(s.vertex[d_]);
      for (int f = 0; f < d_; ++f) {
        const double* v = Point(s.vertex[f]);
        for (int c = 0; c < d_; ++c) e[f][c] = v[c] - last[c];
      }
      const double det = Determinant(d_, e);
      // The determinant is twice the area or six times the volume; nearly flat simplices are left
      // out of both the sum and the outputs.
      if (std::fabs(det) <= 1e-5) continue;
      sum += std::fabs(det) / (d_ == 2 ? 2.0 : 6.0);
      Vertices v = s.vertex;
      // Swapping two vertices flips the sign of the determinant. It is done on a copy, since the
      // stored order must not change.
      if (det < 0) std::swap(v[d_ - 1], v[d_]);
      out.insert(out.end(), v.begin(), v.begin() + d_ + 1);
      for (int c = 0; c < d_; ++c) circumspheres.push_back(static_cast<float>(s.centre[c]));
      circumspheres.push_back(static_cast<float>(s.radius2));
    }
    return sum;
  }

 private:
  const double* Point(int index) const { return &points_[size_t(index) * d_]; }

  RunStatus Insert(int p) {
    const double* point = Point(p);
    facets_.clear();
    for (size_t slot = 0; slot < simplices_.size(); ++slot) {
      Simplex& s = simplices_[slot];
      if (s.vertex[0] < 0 || !InCircumsphere(s, point)) continue;
      // Facet f is the simplex without vertex f, with the others kept in order so that a neighbour
      // produces the identical array.
      for (int f = 0; f <= d_; ++f) {
        Facet facet{};
        for (int j = 0, k = 0; j <= d_; ++j)
          if (j != f) facet[k++] = s.vertex[j];
        if (!AddFacet(facet)) return RunStatus::FacetsFull;
      }
      // Marked dead after its facets are copied, because the marker overwrites a vertex index. The
      // slot is then reused for the new simplices.
      s.vertex[0] = -1;
      free_.push_back(slot);
    }
    for (const Facet& facet : facets_) {
      Simplex s;
      std::copy(facet.begin(), facet.begin() + d_, s.vertex.begin());
      // The new point goes last, which keeps the vertices in insertion order.
      s.vertex[d_] = p;
      Circumsphere(s);
      if (!free_.empty()) {
        simplices_[free_.back()] = s;
        free_.pop_back();
      } else {
        if (simplices_.size() >= slotCapacity_) return RunStatus::SlotsFull;
        simplices_.push_back(s);
      }
    }
    return RunStatus::Done;
  }

  bool InCircumsphere(const Simplex& s, const double* point) const {
    double dist2 = 0.0;
    for (int c = 0; c < d_; ++c) dist2 += (point[c] - s.centre[c]) * (point[c] - s.centre[c]);
    // A point exactly on the sphere counts as inside, and an infinite radius accepts any finite
    // point.
    return s.radius2 - dist2 >= 0.0;
  }

  // A facet shared by two cavity simplices is interior: it cancels instead of being added.
  bool AddFacet(const Facet& facet) {
    // The facets of one simplex differ from each other, so the first simplex adds its d + 1 facets
    // without a search.
    if (facets_.size() > size_t(d_)) {
      for (size_t i = 0; i < facets_.size(); ++i) {
        const Facet& other = facets_[i];
        bool same = true;
        for (int k = 0; k < d_ && same; ++k) same = facet[k] == other[k];
        if (same) {
          // Filling the gap with the last facet is cheap; the order of the list carries no
          // meaning.
          facets_[i] = facets_.back();
          facets_.pop_back();
          return true;
        }
      }
    }
    // Tested after the search, so a facet that cancels another succeeds even when the list is
    // full.
    if (facets_.size() >= facetCapacity_) return false;
    facets_.push_back(facet);
    return true;
  }

  // Centre c solves (v_k - p) . c = (|v_k|^2 - |p|^2) / 2 over the facet vertices (Cramer's rule).
  void Circumsphere(Simplex& s) const {
    // With p = (0,0) and facet vertices (2,0) and (0,2), both right-hand sides are 2 and the
    // determinant is 4, giving centre (1,1) and squared radius 2.
    const double* p = Point(s.vertex[d_]);
    double a[kMaxDimension][kMaxDimension];
    double rhs[kMaxDimension];
    double p2 = 0.0;
    for (int c = 0; c < d_; ++c) p2 += p[c] * p[c];
    for (int k = 0; k < d_; ++k) {
      const double* v = Point(s.vertex[k]);
      double v2 = 0.0;
      for (int c = 0; c < d_; ++c) {
        a[k][c] = v[c] - p[c];
        v2 += v[c] * v[c];
      }
      rhs[k] = (v2 - p2) / 2.0;
    }
    const double det = Determinant(d_, a);
    if (det == 0.0) {
      // A flat simplex: give it a sphere that every later point falls in, so it is replaced.
      std::copy(p, p + d_, s.centre.begin());
      s.radius2 = std::numeric_limits<double>::infinity();
      return;
    }
    for (int c = 0; c < d_; ++c) {
      double column[kMaxDimension][kMaxDimension] = {};
      for (int k = 0; k < d_; ++k)
        for (int j = 0; j < d_; ++j) column[k][j] = (j == c) ? rhs[k] : a[k][j];
      s.centre[c] = Determinant(d_, column) / det;
    }
    s.radius2 = 0.0;
    for (int c = 0; c < d_; ++c) s.radius2 += (p[c] - s.centre[c]) * (p[c] - s.centre[c]);
  }

  int d_;
  int n_;
  // Held by reference: the caller's vector must outlive the run.
  const std::vector<double>& points_;
  int perPoint_;
  size_t facetCapacity_ = 0;
  size_t slotCapacity_ = 0;
  std::vector<Simplex> simplices_;
  std::vector<size_t> free_;
  std::vector<Facet> facets_;
};

// The first count draws of the fixed-seed generator as fractions of its range, drawn once per
// thread and kept: every triangulation perturbs its points by the same sequence.
const std::vector<double>& JitterFractions(size_t count) {
  thread_local std::vector<double> fractions;
  thread_local std::mt19937 random(367);
  while (fractions.size() < count) fractions.push_back(random() / 4294967295.0);
  return fractions;
}

// The perturbed input points followed by the d + 1 vertices of an enclosing simplex.
std::vector<double> PreparePoints(int d, int n, const float* points) {
  std::vector<double> work(size_t(n + d + 1) * d);
  double lo[kMaxDimension], extent[kMaxDimension];
  double largest = 0.0;
  for (int c = 0; c < d; ++c) {
    // Reads point 0 unconditionally, so n must be at least 1; DelaunayMeasure returns earlier for
    // n <= 0.
    double mn = points[c], mx = points[c];
    for (int i = 1; i < n; ++i) {
      mn = std::min<double>(mn, points[size_t(i) * d + c]);
      mx = std::max<double>(mx, points[size_t(i) * d + c]);
    }
    lo[c] = mn;
    extent[c] = mx - mn;
    largest = std::max(largest, extent[c]);
  }
  const std::vector<double>& fractions = JitterFractions(size_t(n) * d);
  for (int i = 0; i < n; ++i) {
    for (int c = 0; c < d; ++c) {
      const double u = fractions[size_t(i) * d + c];
      // Shifts each coordinate by at most half of 1e-5 of the largest extent, e.g. 0.0005 for a
      // spread of 100. This breaks ties among points on a common circle or sphere, as in a regular
      // grid.
      work[size_t(i) * d + c] = points[size_t(i) * d + c] + (0.5 - u) * largest * 1e-5;
    }
  }
  // A flat direction would make the enclosing simplex flat too: give it the largest extent (or 1).
  for (int c = 0; c < d; ++c)
    if (extent[c] == 0.0) extent[c] = largest > 0.0 ? largest : 1.0;
  for (int j = 0; j <= d; ++j) {
    for (int c = 0; c < d; ++c) {
      // In 2D the factors are 50 and -10: a unit square at the origin gets the triangle (50,-10),
      // (-10,50), (-10,-10), which encloses it with a wide margin.
      const double scale = (j < d && c == j) ? (3.0 * d - 1.0) * 10.0 : -10.0;
      work[size_t(n + j) * d + c] = lo[c] + extent[c] * scale;
    }
  }
  return work;
}

}  // namespace

float DelaunayMeasure(std::vector<float>& circumspheres, std::vector<int32_t>& simplices, int d, int n,
                      const float* points) {
  circumspheres.clear();
  simplices.clear();
  if (d != 2 && d != 3) return kFailure;
  if (n <= 0) return 0.0f;
  try {
    const std::vector<double> work = PreparePoints(d, n, points);
    int m = (n == 8) ? 1 : 4;
    int f = (n == 8) ? 10 : 100;
    for (;;) {
      DelaunayRun run(d, n, work, m, f);
      const RunStatus status = run.Triangulate();
      if (status == RunStatus::Done) return static_cast<float>(run.Measure(circumspheres, simplices));
      if (status == RunStatus::FacetsFull) {
        // Starting at 100, the factor goes through 500, 2500 and 12500; the next step, 62500, is
        // over the limit and ends in failure.
        f *= 5;
        if (f > kMaxFacetFactor) return kFailure;
      } else {
        m *= 2;
      }
    }
  } catch (const std::bad_alloc&) {
    // Memory can run out while Measure is appending, so partial lists are removed.
    circumspheres.clear();
    simplices.clear();
    return kFailure;
  }
}

float ChestWallHullVolume(const float* points) {
  std::vector<float> circumspheres;
  std::vector<int32_t> simplices;
  return DelaunayMeasure(circumspheres, simplices, 3, 8, points);
}

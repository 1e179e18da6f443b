/*
 * Finds the rotation and translation that carry model points onto measured ones, for one fit or a
 * batch. PrepareFit reduces the points to the cross-covariance M and M^T M, the eigen step yields
 * V and the squared singular values, and FinishFit rebuilds U, forms R = U V^T and derives
 * translation and residual from it. The three-point functions first compute the position of model
 * point 2, then run the same fit. No state survives a call. The vector code in
 * rigid_body_lanes.cpp repeats this arithmetic operation by operation, so a change in order or
 * precision here has to be made there too.
 */
#include "numerics/rigid_body_fit.h"

#include <algorithm>
#include <cmath>

#include "numerics/missing_value.h"
#include "numerics/rigid_body_lanes.h"

namespace {

using kw::numerics::kMissing;

using Mat3 = double[9];  // element (r, c) at 3r + c

// The product is built in a local array, so result may be the same matrix as a or b.
void Multiply(const double* a, const double* b, double* result) {
  double p[9];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      p[3 * r + c] = a[3 * r] * b[c] + a[3 * r + 1] * b[3 + c] + a[3 * r + 2] * b[6 + c];
  std::copy(p, p + 9, result);
}

// Writes straight into result, which must not overlap a: in place, one triangle would overwrite
// the other before it is read.
void Transpose(const double* a, double* result) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) result[3 * c + r] = a[3 * r + c];
}

// One Jacobi rotation that brings element (k, l) to zero. The caller must pass a pair with a
// nonzero element, or w could be 0 and the divisions would give NaN. Example: akl = 4 and o = 3
// give w = 5, c = sqrt(0.8) = 0.894 and s = -0.447, and the new element is (c^2 - s^2) * 4 + 2 * c
// * s * 3 = 2.4 - 2.4 = 0.
void JacobiRotate(double* a, double* v, int k, int l) {
  const double akl = a[3 * k + l];
  const double o = (a[3 * k + k] - a[3 * l + l]) / 2.0;
  const double w = std::sqrt(akl * akl + o * o);
  const double c = std::sqrt(std::fabs(o) / (2.0 * w) + 0.5);
  const double denominator = 2.0 * c * std::fabs(o) * w;
  // With equal diagonal elements o is 0 and the quotient would be 0 / 0; s = c = sqrt(0.5), a turn
  // of 45 degrees, is then the rotation that clears the element.
  const double s = (denominator != 0.0) ? -o * akl / denominator : c;
  // A = P^T A P and V = V P, where P is the identity but for P(k,k) = P(l,l) = c, P(k,l) = s and
  // P(l,k) = -s: only rows and columns k and l change.
  for (int r = 0; r < 3; ++r) {
    const double ark = a[3 * r + k], arl = a[3 * r + l];
    a[3 * r + k] = ark * c - arl * s;
    a[3 * r + l] = ark * s + arl * c;
    const double vrk = v[3 * r + k], vrl = v[3 * r + l];
    v[3 * r + k] = vrk * c - vrl * s;
    v[3 * r + l] = vrk * s + vrl * c;
  }
  // The rows are combined from the values the column pass has just written; both passes together
  // make P^T A P.
  for (int j = 0; j < 3; ++j) {
    const double akj = a[3 * k + j], alj = a[3 * l + j];
    a[3 * k + j] = c * akj - s * alj;
    a[3 * l + j] = s * akj + c * alj;
  }
}

// Root of the summed squares over 3, which lies below the largest off-diagonal magnitude (six
// elements of 1 give 0.816), so a first sweep with this threshold finds something to rotate.
double OffDiagonalScale(const double* a) {
  double sum = 0.0;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      if (r != c) sum += a[3 * r + c] * a[3 * r + c];
  return std::sqrt(sum) / 3.0;
}

double ColumnNorm(const double* w, int c) {
  return std::sqrt(w[c] * w[c] + w[3 + c] * w[3 + c] + w[6 + c] * w[6 + c]);
}

// Measured and model points as one double 3-vector each.
Vector3d PointAt(const float* points, int i) {
  return Vector3d(points[3 * i], points[3 * i + 1], points[3 * i + 2]);
}

double Length(const Vector3d& v) {
  return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// A vector shorter than 1e-15 comes back unscaled, which avoids dividing by zero.
Vector3d Normalized(const Vector3d& v) {
  const double len = Length(v);
  return len >= 1e-15 ? v / len : v;
}

double Dot(const Vector3d& a, const Vector3d& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector3d ToDouble(const Vector3& v) {
  return Vector3d(v.x, v.y, v.z);
}

int Sign(double v) {
  return (v > 0) - (v < 0);
}

// Packs the pairs into the flat arrays FitRigidBody reads. Translation comes before rotation here,
// the reverse of FitRigidBody.
float FitThreePairs(float* translation, float* rotation, const Vector3& p0, const Vector3& p1,
                    const Vector3& p2, const Vector3& m0, const Vector3& m1, const Vector3& m2) {
  const float measured[9] = {p0.x, p0.y, p0.z, p1.x, p1.y, p1.z, p2.x, p2.y, p2.z};
  const float model[9] = {m0.x, m0.y, m0.z, m1.x, m1.y, m1.z, m2.x, m2.y, m2.z};
  return FitRigidBody(3, measured, model, rotation, translation);
}

}  // namespace

void SymmetricEigen3(const double* s, double* v, double* lambda) {
  Mat3 a;
  std::copy(s, s + 9, a);
  Mat3 vv = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double theta = OffDiagonalScale(a);
  // The sweeps stop at an absolute 1e-11, or at a hundred-thousandth of the start when that is
  // already tiny, so that small matrices are still diagonalised. A start of 1 takes 24 sweeps, a
  // start of 1e-10 takes 11.
  const double epsilon = (theta > 0.0 && theta < 1e-9) ? theta / 100000.0 : 1e-11;
  static constexpr int kPairs[6][2] = {{0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}};
  // A diagonal matrix skips the loop and keeps V as the identity. The finiteness test is needed
  // because an infinite theta stays infinite when divided by 3 and would never end the loop.
  while (theta >= epsilon && std::isfinite(theta)) {
    for (const auto& pair : kPairs) {
      const double akl = a[3 * pair[0] + pair[1]];
      // Comparing squares ignores the element's sign, and since theta is positive here, an element
      // that passes is nonzero, as JacobiRotate needs.
      if (theta * theta < akl * akl) JacobiRotate(a, vv, pair[0], pair[1]);
    }
    theta /= 3.0;
  }
  std::copy(vv, vv + 9, v);
  // Rounding can leave a zero eigenvalue slightly negative, which would break the square root in
  // FinishFit. A NaN passes through std::max in this argument order and is refused there.
  for (int i = 0; i < 3; ++i) lambda[i] = std::max(a[3 * i + i], 0.0);
}

namespace {

// A fit up to its eigen step: the cross-covariance M of the centred point sets, and S = M^T M.
struct FitSetup {
  // Rows follow the measured axes, columns the model axes. Kept beside S because FinishFit needs M
  // again to recover U.
  Mat3 m;
  Mat3 s;
};

// Needs n > 0, which both callers check. The means are taken in a first pass because centring
// removes the translation, leaving only the rotation to solve for.
[[gnu::always_inline]] inline void PrepareFit(int n, const float* measured, const float* model, FitSetup& setup) {
  Vector3d measuredMean, modelMean;
  for (int i = 0; i < n; ++i) {
    measuredMean = measuredMean + PointAt(measured, i);
    modelMean = modelMean + PointAt(model, i);
  }
  measuredMean = measuredMean / double(n);
  modelMean = modelMean / double(n);

  // Cross-covariance of the centred sets: M(a, b) = mean of q[a] * p[b].
  double* m = setup.m;
  std::fill(m, m + 9, 0.0);
  for (int i = 0; i < n; ++i) {
    const Vector3d q = PointAt(measured, i) - measuredMean;
    const Vector3d p = PointAt(model, i) - modelMean;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) m[3 * r + c] += q[r] * p[c];
  }
  for (int e = 0; e < 9; ++e) m[e] /= n;

  // M = U S V^T: V and S^2 from M^T M (the eigen step), then U S = M V.
  Mat3 mt;
  Transpose(m, mt);
  Multiply(mt, m, setup.s);
}

// The fit from its eigen step's V and S^2.
[[gnu::always_inline]] inline float FinishFit(int n, const float* measured, const float* model, const FitSetup& setup, const double* v,
                const double* lambda, float* rotation, float* translation) {
  const double* m = setup.m;
  Mat3 w;
  const double sigma[3] = {std::sqrt(lambda[0]), std::sqrt(lambda[1]), std::sqrt(lambda[2])};
  Multiply(m, v, w);

  const double norms[3] = {ColumnNorm(w, 0), ColumnNorm(w, 1), ColumnNorm(w, 2)};
  // The comparisons are strict, so on a tie between columns 0 and 1 column 0 is taken. Comparisons
  // with NaN are false, which still yields a valid index.
  const int weakest = (norms[2] < std::min(norms[0], norms[1])) ? 2 : (norms[1] < norms[0] ? 1 : 0);
  // The weakest column becomes the cross product of the other two (cyclic order), so U is a
  // right-handed basis and R a proper rotation even for coplanar points.
  const int a = (weakest + 1) % 3, b = (weakest + 2) % 3;
  const Vector3d ca(w[a], w[3 + a], w[6 + a]), cb(w[b], w[3 + b], w[6 + b]);
  const Vector3d cross = Vector3dCross(ca, cb);
  for (int r = 0; r < 3; ++r) w[3 * r + weakest] = cross[r];
  double divisor[3];
  divisor[a] = sigma[a];
  divisor[b] = sigma[b];
  // The cross product of two orthogonal columns has the product of their lengths. With singular
  // values 3, 2 and 0, column 2 is replaced by a vector of length 6 and divided by 6.
  divisor[weakest] = sigma[a] * sigma[b];
  for (double d : divisor)
    if (d == 0.0 || !std::isfinite(d)) return kMissing;  // degenerate, or not a number in the input
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) w[3 * r + c] /= divisor[c];

  Mat3 vt, rot;
  Transpose(v, vt);
  // V starts as the identity and is only ever rotated, so its determinant is +1; with a
  // right-handed U the product is a rotation, not a mirror image.
  Multiply(w, vt, rot);

  Vector3d t;
  for (int i = 0; i < n; ++i) {
    const Vector3d p = PointAt(model, i);
    for (int r = 0; r < 3; ++r)
      t[r] += measured[3 * i + r] - (rot[3 * r] * p.x + rot[3 * r + 1] * p.y + rot[3 * r + 2] * p.z);
  }
  t = t / double(n);

  float residual = 0.0f;
  for (int i = 0; i < n; ++i) {
    const Vector3d p = PointAt(model, i);
    float diff[3];
    for (int r = 0; r < 3; ++r) {
      const double fitted = rot[3 * r] * p.x + rot[3 * r + 1] * p.y + rot[3 * r + 2] * p.z + t[r];
      // The difference is taken in double and then narrowed; the lane code narrows at the same
      // point, which the bit-for-bit match depends on.
      diff[r] = static_cast<float>(measured[3 * i + r] - fitted);
    }
    residual += Vector3Norm(diff);
  }
  // Outputs are written only here, after the last refusal and the last read of the points. The
  // indices swap because rot is stored by rows and the output by columns.
  for (int r = 0; r < 3; ++r) {
    translation[r] = static_cast<float>(t[r]);
    for (int c = 0; c < 3; ++c) rotation[3 * c + r] = static_cast<float>(rot[3 * r + c]);
  }
  return residual / static_cast<float>(n);
}

}  // namespace

float FitRigidBody(int n, const float* measured, const float* model, float* rotation, float* translation) {
  if (n <= 0) return kMissing;
  FitSetup setup;
  PrepareFit(n, measured, model, setup);
  double v[9], lambda[3];
  SymmetricEigen3(setup.s, v, lambda);
  return FinishFit(n, measured, model, setup, v, lambda, rotation, translation);
}

void FitRigidBodies(RigidBodyFit* fits, size_t count) {
  // True means the lanes have handled the whole batch, including fits without points.
  if (kw::numerics::FitRigidBodiesInLanes(fits, count)) return;
  // In groups, whose eigen steps run side by side.
  constexpr size_t kGroup = 32;
  FitSetup setups[kGroup];
  double s[9 * kGroup], v[9 * kGroup], lambda[3 * kGroup];
  for (size_t first = 0; first < count; first += kGroup) {
    const size_t inGroup = std::min(kGroup, count - first);
    size_t solved = 0;
    size_t order[kGroup];
    for (size_t i = 0; i < inGroup; ++i) {
      RigidBodyFit& fit = fits[first + i];
      if (fit.n <= 0) {
        fit.residual = kMissing;
        continue;
      }
      PrepareFit(fit.n, fit.measured, fit.model, setups[i]);
      std::copy(setups[i].s, setups[i].s + 9, s + 9 * solved);
      // Fits without points leave no gap in s: for n = 4, 0, 5 the matrices of fits 0 and 2 fill
      // slots 0 and 1, and order holds {0, 2} to lead the results back.
      order[solved++] = i;
    }
    SymmetricEigen3Batch(solved, s, v, lambda);
    for (size_t j = 0; j < solved; ++j) {
      RigidBodyFit& fit = fits[first + order[j]];
      fit.residual = FinishFit(fit.n, fit.measured, fit.model, setups[order[j]], v + 9 * j, lambda + 3 * j,
                               fit.rotation, fit.translation);
    }
  }
}

// The model comes first here, the measured points second. Floats beyond the last full triple are
// ignored, and empty vectors give n = 0 and so kMissing.
float FitRigidBodyVectors(const std::vector<float>& model, const std::vector<float>& measured,
                          float* rotation, float* translation) {
  if (model.size() != measured.size()) return kMissing;
  return FitRigidBody(static_cast<int>(model.size() / 3), measured.data(), model.data(), rotation,
                      translation);
}

float FitThreePointModel(float* translation, float* rotation, int normalAxis, const Vector3& p0,
                         const Vector3& p1, const Vector3& p2, const Vector3& m0, const Vector3& m1,
                         Vector3& m2, int sineAxis, int cosineAxis, bool flag, float signFactor,
                         int sineMultiplier, int cosineMultiplier) {
  const Vector3d e1 = Normalized(ToDouble(p1) - ToDouble(p0));
  const Vector3d rawE2 = ToDouble(p2) - ToDouble(p0);
  const double d2 = Length(rawE2);
  const Vector3d e2 = Normalized(rawE2);
  // Rounding can push the dot product of two unit vectors just past 1, where acos would return
  // NaN.
  const double theta = std::acos(std::clamp(Dot(e1, e2), -1.0, 1.0));

  const Vector3d edge = Normalized(ToDouble(m1) - ToDouble(m0));
  Vector3d axis;
  axis[cosineAxis] = 1.0;
  // The unsigned angle between the model edge and the line of cosineAxis, 0 to 90 degrees; which
  // way the edge leans is settled by sigma.
  const double phi = std::asin(std::min(Length(Vector3dCross(edge, axis)), 1.0));

  const double factor = double(sineMultiplier) * double(signFactor);
  const int sigma = Sign(factor) * Sign(edge[sineAxis]);
  double turned;
  Vector3 placed = m2;
  // The flag picks the side of the edge on which m2 lands. With factor 1, theta = 60 and an edge
  // leaning phi = 20 degrees towards positive sineAxis, turned is 80 on the positive side or 40 on
  // the negative one, each 60 degrees from the edge.
  if (flag) {
    turned = theta + (sigma < 0 ? -phi : phi);
    placed[sineAxis] = static_cast<float>(m0[sineAxis] + factor * d2 * std::sin(turned));
  } else {
    turned = theta + (sigma > 0 ? -phi : phi);
    placed[sineAxis] = static_cast<float>(m0[sineAxis] - factor * d2 * std::sin(turned));
  }
  placed[normalAxis] = m0[normalAxis];
  // The cosine part is subtracted, so with cosineMultiplier 1 the angle is met when m1 lies on the
  // negative cosineAxis side of m0.
  placed[cosineAxis] = static_cast<float>(m0[cosineAxis] - cosineMultiplier * d2 * std::cos(turned));
  m2 = placed;
  return FitThreePairs(translation, rotation, p0, p1, p2, m0, m1, m2);
}

float FitThreePointModelByDistances(float* translation, float* rotation, int heightAxis, int sineAxis,
                                    int cosineAxis, const Vector3* measured, Vector3* model, bool flag,
                                    int sineSign, int cosineSign) {
  const float d0 = Distance3(measured[2], measured[0]);
  const float d1 = Distance3(measured[2], measured[1]);
  const float h0 = model[0][heightAxis], h1 = model[1][heightAxis];
  // A point nearer than its height cannot reach the plane; the test also keeps both square roots
  // below from negative arguments.
  if (d0 * d0 < h0 * h0 || d1 * d1 < h1 * h1) return kMissing;
  // In-plane distance from the foot of point 0 to point 2: a distance of 5 at height 3 gives 4.
  const double r0 = std::sqrt(double(d0 * d0 - h0 * h0));
  const double r1 = std::sqrt(double(d1 * d1 - h1 * h1));
  // Takes the foot of model point 0 as the origin and that of point 1 as lying on cosineAxis.
  const double span = std::fabs(double(model[1][cosineAxis]));
  // No triangle with sides span, r0 and r1: no placement can satisfy the measured distances.
  if (span == 0.0 || r0 == 0.0) return kMissing;
  // Law of cosines at the foot of point 0: span 5, r0 4 and r1 3 give 32 / 40 = 0.8, which puts
  // point 2 at 3.2 along cosineAxis and 2.4 along sineAxis, up to sign.
  const double cosAlpha = (span * span + r0 * r0 - r1 * r1) / (2.0 * r0 * span);
  // Written as a negation so that NaN, from coordinates that are not numbers, is refused as well.
  if (!(cosAlpha >= -1.0 && cosAlpha <= 1.0)) return kMissing;
  const double alpha = std::acos(cosAlpha);

  Vector3 placed = model[2];
  placed[heightAxis] = 0.0f;
  placed[sineAxis] = static_cast<float>(r0 * std::sin(alpha) * (flag ? sineSign : -sineSign));
  placed[cosineAxis] = static_cast<float>(-cosineSign * r0 * std::cos(alpha));
  model[2] = placed;
  return FitThreePairs(translation, rotation, measured[0], measured[1], measured[2], model[0], model[1],
                       model[2]);
}

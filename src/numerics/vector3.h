// Fixed-size 3-vectors and the free arithmetic on them.
//
// Vector3 holds three contiguous floats, so an array of n Vector3 is an array of 3n floats; every
// function that takes a point or direction as `const float*` accepts `v.data()` as well.
#pragma once

#include <vector>

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  float* data() { return &x; }
  const float* data() const { return &x; }
  float& operator[](int i) { return data()[i]; }
  float operator[](int i) const { return data()[i]; }
};

struct Vector3d {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  constexpr Vector3d() = default;
  constexpr Vector3d(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

  double* data() { return &x; }
  const double* data() const { return &x; }
  double& operator[](int i) { return data()[i]; }
  double operator[](int i) const { return data()[i]; }
};

static_assert(sizeof(Vector3) == 3 * sizeof(float), "Vector3 must be three packed floats");
static_assert(sizeof(Vector3d) == 3 * sizeof(double), "Vector3d must be three packed doubles");

// Element-wise operators; each returns a new vector.
Vector3 Vector3Add(const Vector3& a, const Vector3& b);
Vector3 Vector3Subtract(const Vector3& a, const Vector3& b);
Vector3 Vector3Negate(const Vector3& a);
Vector3 Vector3Cross(const Vector3& a, const Vector3& b);  // a x b
Vector3 Vector3Scale(const Vector3& v, float s);
Vector3 Vector3Scale(float s, const Vector3& v);
Vector3 Vector3Divide(const Vector3& v, float s);  // no test for s == 0

Vector3d Vector3dAdd(const Vector3d& a, const Vector3d& b);
Vector3d Vector3dSubtract(const Vector3d& a, const Vector3d& b);
Vector3d Vector3dCross(const Vector3d& a, const Vector3d& b);
Vector3d Vector3dScale(const Vector3d& v, double s);
Vector3d Vector3dScale(double s, const Vector3d& v);
Vector3d Vector3dDivide(const Vector3d& v, double s);

inline Vector3 operator+(const Vector3& a, const Vector3& b) {
  return Vector3Add(a, b);
}
inline Vector3 operator-(const Vector3& a, const Vector3& b) {
  return Vector3Subtract(a, b);
}
inline Vector3 operator-(const Vector3& a) {
  return Vector3Negate(a);
}
inline Vector3 operator*(const Vector3& v, float s) {
  return Vector3Scale(v, s);
}
inline Vector3 operator*(float s, const Vector3& v) {
  return Vector3Scale(s, v);
}
inline Vector3 operator/(const Vector3& v, float s) {
  return Vector3Divide(v, s);
}

inline Vector3d operator+(const Vector3d& a, const Vector3d& b) {
  return Vector3dAdd(a, b);
}
inline Vector3d operator-(const Vector3d& a, const Vector3d& b) {
  return Vector3dSubtract(a, b);
}
inline Vector3d operator-(const Vector3d& a) {
  return Vector3d(-a.x, -a.y, -a.z);
}
inline Vector3d operator*(const Vector3d& v, double s) {
  return Vector3dScale(v, s);
}
inline Vector3d operator*(double s, const Vector3d& v) {
  return Vector3dScale(s, v);
}
inline Vector3d operator/(const Vector3d& v, double s) {
  return Vector3dDivide(v, s);
}

// Functions on plain float 3-arrays.
float DotProduct3(const float* a, const float* b);
// Writes b x a (the second operand crossed with the first) into result.
void CrossProduct3(const float* a, const float* b, float* result);
float Vector3Norm(const float* v);
float Distance3(const float* a, const float* b);
// Square root of the sum of squares of n floats; 0 for n <= 0.
float VectorNorm(int n, const float* values);
float VectorNormOfFloats(std::vector<float> values);
// Divides by the length unless it is below 1e-15.
void NormalizeVector3(float* v);
// Divides by the length and returns it; returns 0 and leaves v when |length| < 1e-7.
float NormalizeVector3Length(float* v);
void NormalizeVector3d(Vector3d& v);

inline float DotProduct3(const Vector3& a, const Vector3& b) {
  return DotProduct3(a.data(), b.data());
}
inline void CrossProduct3(const Vector3& a, const Vector3& b, Vector3& result) {
  CrossProduct3(a.data(), b.data(), result.data());
}
inline float Vector3Norm(const Vector3& v) {
  return Vector3Norm(v.data());
}
inline float Distance3(const Vector3& a, const Vector3& b) {
  return Distance3(a.data(), b.data());
}
inline void NormalizeVector3(Vector3& v) {
  NormalizeVector3(v.data());
}
inline float NormalizeVector3Length(Vector3& v) {
  return NormalizeVector3Length(v.data());
}

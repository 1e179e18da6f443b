/*
 * Implements vector and matrix arithmetic in which sizes, orientations and indices are tested
 * before use. Binary operators check their operands first and then fill a fresh result, while the
 * assigning operators check before they write, so a size mismatch leaves the target as it was.
 * Matrix elements are reached through a column vector, so the row check is the vector's own.
 * Orientation is a flag on the vector that matters to the matrix-vector and outer products and is
 * ignored by sums and scalar_product.
 */
#include "numerics/checked_matrix.h"

#include <stdexcept>

namespace {

void Require(bool condition, const char* message) {
  if (!condition) throw std::invalid_argument(message);
}

constexpr const char* kIndexError = "Error! Index exceeds vector length.";

}  // namespace

// A negative length becomes 0 before the cast, which would otherwise turn it into a huge unsigned
// size.
CVector::CVector(int length) : values_(static_cast<std::size_t>(length < 0 ? 0 : length), 0.0) {}

CVector& CVector::operator=(const CVector& other) {
  // Assignment does not resize: even a default-constructed vector of length 0 rejects a longer
  // one. Use the copy constructor to take over a size.
  Require(length() == other.length(), "Error! Vectors must be equal size for assignment.");
  if (this != &other) values_ = other.values_;
  return *this;
}

CVector CVector::transpose() const {
  // The copy constructor brings the flag along with the values, so transposing twice restores the
  // orientation.
  CVector t(*this);
  t.column_ = !column_;
  return t;
}

double& CVector::operator[](int i) {
  // The sign is tested while the index is still an int; after the cast, -1 would be a very large
  // position.
  Require(i >= 0 && i < length(), kIndexError);
  return values_[static_cast<std::size_t>(i)];
}

double CVector::operator[](int i) const {
  Require(i >= 0 && i < length(), kIndexError);
  return values_[static_cast<std::size_t>(i)];
}

CVector operator+(const CVector& a, const CVector& b) {
  Require(a.length() == b.length(), "Error! Vectors must be equal size for addition.");
  CVector r(a.length());
  for (int i = 0; i < a.length(); ++i) r[i] = a[i] + b[i];
  return r;
}

CVector operator-(const CVector& a, const CVector& b) {
  Require(a.length() == b.length(), "Error! Vectors must be equal size for subtraction.");
  CVector r(a.length());
  for (int i = 0; i < a.length(); ++i) r[i] = a[i] - b[i];
  return r;
}

CVector operator*(const CVector& v, double s) {
  CVector r(v);
  for (int i = 0; i < r.length(); ++i) r[i] *= s;
  return r;
}

CVector operator*(double s, const CVector& v) {
  CVector r(v.length());
  for (int i = 0; i < r.length(); ++i) r[i] = v[i] * s;
  return r;
}

double scalar_product(const CVector& a, const CVector& b) {
  Require(a.length() == b.length(), "Error! Vectors must be equal length for scalar_product.");
  double sum = 0.0;
  for (int i = 0; i < a.length(); ++i) sum += a[i] * b[i];
  return sum;
}

// columnVectors_ is built from the clamped rows_ and columns_, so those two must stay declared
// before it in the class.
Matrix::Matrix(int rows, int columns)
    : rows_(rows < 0 ? 0 : rows),
      columns_(columns < 0 ? 0 : columns),
      columnVectors_(static_cast<std::size_t>(columns_), CVector(rows_)) {}

Matrix& Matrix::operator=(const Matrix& other) {
  Require(rows_ == other.rows_ && columns_ == other.columns_,
          "Error! Matricies must be equal size for assignment.");
  for (int j = 0; j < columns_; ++j)
    for (int i = 0; i < rows_; ++i) (*this)(i, j) = other(i, j);
  return *this;
}

Matrix& Matrix::operator+=(const Matrix& other) {
  Require(rows_ == other.rows_ && columns_ == other.columns_,
          "Error! Matricies must be equal size for addition.");
  for (int j = 0; j < columns_; ++j)
    for (int i = 0; i < rows_; ++i) (*this)(i, j) += other(i, j);
  return *this;
}

Matrix& Matrix::operator*=(double s) {
  for (int j = 0; j < columns_; ++j)
    for (int i = 0; i < rows_; ++i) (*this)(i, j) *= s;
  return *this;
}

void Matrix::setIdentity() {
  // Non-square matrices are accepted: a 2 x 3 one gets ones at (0,0) and (1,1) and a third column
  // of zeros.
  for (int j = 0; j < columns_; ++j)
    for (int i = 0; i < rows_; ++i) (*this)(i, j) = i == j ? 1.0 : 0.0;
}

double& Matrix::operator()(int i, int j) {
  Require(j >= 0 && j < columns_, "Error! Index exceeds matrix width.");
  // Just the column is checked here; a bad row throws from CVector's operator[] with the vector
  // message.
  return columnVectors_[static_cast<std::size_t>(j)][i];
}

double Matrix::operator()(int i, int j) const {
  Require(j >= 0 && j < columns_, "Error! Index exceeds matrix width.");
  return columnVectors_[static_cast<std::size_t>(j)][i];
}

Matrix operator+(const Matrix& a, const Matrix& b) {
  Require(a.rows() == b.rows() && a.columns() == b.columns(),
          "Error! Matricies must be equal size for addition.");
  Matrix r(a);
  r += b;
  return r;
}

Matrix operator-(const Matrix& a, const Matrix& b) {
  Require(a.rows() == b.rows() && a.columns() == b.columns(),
          "Error! Matricies must be equal size for subtraction.");
  Matrix r(a.rows(), a.columns());
  for (int j = 0; j < a.columns(); ++j)
    for (int i = 0; i < a.rows(); ++i) r(i, j) = a(i, j) - b(i, j);
  return r;
}

Matrix operator*(const Matrix& a, const Matrix& b) {
  Require(a.columns() == b.rows(),
          "Error! Matricies must meet (N x M) * (M x P) = (N x P) identity for multiplication.");
  // The product goes into its own matrix, so a and b may be the same object. A 2 x 3 times a 3 x 4
  // gives a 2 x 4.
  Matrix r(a.rows(), b.columns());
  for (int i = 0; i < a.rows(); ++i)
    for (int k = 0; k < b.columns(); ++k) {
      double sum = 0.0;
      for (int j = 0; j < a.columns(); ++j) sum += a(i, j) * b(j, k);
      r(i, k) = sum;
    }
  return r;
}

Matrix operator*(const Matrix& m, double s) {
  Matrix r(m);
  r *= s;
  return r;
}

CVector operator*(const Matrix& m, const CVector& v) {
  // A row vector is refused even when its length fits; the result is a column.
  Require(v.isColumn(), "Error! RVAL is not a column vector.");
  Require(m.columns() == v.length(), "Error! Inner dimensions must agree!");
  CVector r(m.rows());
  for (int i = 0; i < m.rows(); ++i) {
    double sum = 0.0;
    for (int j = 0; j < m.columns(); ++j) sum += m(i, j) * v[j];
    r[i] = sum;
  }
  return r;
}

Matrix operator*(const CVector& u, const CVector& w) {
  // The row operand comes from transpose(), as in u * w.transpose(). Lengths may differ: 3 and 2
  // give a 3 x 2 matrix.
  Require(u.isColumn() && !w.isColumn(), "Error! LVAL is not a col vector, or RVAL is not a row vector.");
  Matrix r(u.length(), w.length());
  for (int j = 0; j < w.length(); ++j)
    for (int i = 0; i < u.length(); ++i) r(i, j) = u[i] * w[j];
  return r;
}

#pragma once

#include <vector>

// Dynamically sized double vector whose every access and size precondition is checked; failures
// throw std::invalid_argument with a fixed text.
class CVector {
 public:
  CVector() = default;
  explicit CVector(int length);
  CVector(const CVector&) = default;
  virtual ~CVector() = default;

  // Copies the values; the orientation of this vector is kept. Lengths must agree.
  CVector& operator=(const CVector& other);

  CVector transpose() const;
  bool isColumn() const { return column_; }
  int length() const { return static_cast<int>(values_.size()); }

  double& operator[](int i);
  double operator[](int i) const;

 private:
  bool column_ = true;
  std::vector<double> values_;
};

CVector operator+(const CVector& a, const CVector& b);  // new column vector
CVector operator-(const CVector& a, const CVector& b);  // new column vector
CVector operator*(const CVector& v, double s);          // orientation kept
CVector operator*(double s, const CVector& v);          // always a column
double scalar_product(const CVector& a, const CVector& b);

// Column-major double matrix (one column vector per column) with checked access.
class Matrix {
 public:
  Matrix(int rows, int columns);
  Matrix(const Matrix&) = default;
  virtual ~Matrix() = default;

  Matrix& operator=(const Matrix& other);
  Matrix& operator+=(const Matrix& other);
  Matrix& operator*=(double s);
  void setIdentity();

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  double& operator()(int i, int j);
  double operator()(int i, int j) const;

 private:
  int rows_;
  int columns_;
  std::vector<CVector> columnVectors_;
};

Matrix operator+(const Matrix& a, const Matrix& b);
Matrix operator-(const Matrix& a, const Matrix& b);
Matrix operator*(const Matrix& a, const Matrix& b);
Matrix operator*(const Matrix& m, double s);
CVector operator*(const Matrix& m, const CVector& v);  // v must be a column
Matrix operator*(const CVector& u, const CVector& w);  // outer product: column times row

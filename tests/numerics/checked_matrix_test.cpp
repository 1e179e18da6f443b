/*
 * Checks the vector and matrix arithmetic against values worked out by hand, and the refusal of
 * mismatched operands by the exact text of the exception. Small helpers build vectors and compare
 * messages, so a changed wording fails here as surely as a changed result. The vector test also
 * pins down which operations keep a row's orientation and which give back a column.
 */
#include "numerics/checked_matrix.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

// The failure recorded after f() does not throw, so a missing exception is reported once. An
// exception of another type passes through the handler and fails the test in the framework.
void ExpectThrowText(const std::function<void()>& f, const std::string& text) {
  try {
    f();
    ADD_FAILURE() << "no exception, expected: " << text;
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(e.what(), text);
  }
}

CVector Make(std::initializer_list<double> values) {
  CVector v(static_cast<int>(values.size()));
  int i = 0;
  for (double x : values) v[i++] = x;
  return v;
}

TEST(CVector, ArithmeticOrientationAndChecks) {
  EXPECT_EQ(scalar_product(CVector(), CVector()), 0.0);
  EXPECT_EQ(scalar_product(Make({1, 2, 3}), Make({4, 5, 6})), 32.0);
  ExpectThrowText([] { scalar_product(CVector(3), CVector(4)); },
                  "Error! Vectors must be equal length for scalar_product.");
  ExpectThrowText([] { (void)(CVector(3) + CVector(4)); }, "Error! Vectors must be equal size for addition.");
  ExpectThrowText(
      [] {
        CVector a(3);
        a = CVector(2);
      },
      "Error! Vectors must be equal size for assignment.");
  ExpectThrowText(
      [] {
        CVector a(3);
        a[3] = 1.0;
      },
      "Error! Index exceeds vector length.");
  ExpectThrowText(
      [] {
        CVector a(3);
        (void)a[-1];
      },
      "Error! Index exceeds vector length.");

  CVector a = Make({1, 2}), b = Make({1, 2, 3});
  EXPECT_THROW((void)(a - b), std::invalid_argument);
  EXPECT_EQ(a[1], 2.0);
  EXPECT_EQ(b[2], 3.0);

  const CVector row = Make({7, 8}).transpose();
  EXPECT_FALSE(row.isColumn());
  EXPECT_EQ(row[1], 8.0);
  EXPECT_TRUE(row.transpose().isColumn());
  CVector column(2);
  // Assignment compares lengths, not orientation: the values are copied and the target stays a
  // column.
  column = row;
  EXPECT_TRUE(column.isColumn());
  EXPECT_EQ(column[0], 7.0);

  // The side of the scalar matters: vector times scalar keeps the row, while scalar times vector
  // and a sum return a column.
  EXPECT_FALSE((row * 2.0).isColumn());
  EXPECT_TRUE((2.0 * row).isColumn());
  EXPECT_EQ((2.0 * row)[1], 16.0);
  EXPECT_TRUE((row + row).isColumn());
}

TEST(Matrix, ProductsIdentityAndChecks) {
  Matrix id(2, 3);
  // A stray off-diagonal value shows that setIdentity also clears what was there.
  id(0, 1) = 5.0;
  id.setIdentity();
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(id(i, j), i == j ? 1.0 : 0.0);

  Matrix a(2, 3), b(3, 2);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) {
      a(i, j) = i * 3 + j + 1;  // 1 2 3 / 4 5 6
      b(j, i) = j * 2 + i + 1;  // 1 2 / 3 4 / 5 6
    }
  const Matrix p = a * b;
  // Row 1 2 3 times column 1 3 5: 1 + 6 + 15 = 22.
  EXPECT_EQ(p(0, 0), 22.0);
  EXPECT_EQ(p(0, 1), 28.0);
  EXPECT_EQ(p(1, 0), 49.0);
  EXPECT_EQ(p(1, 1), 64.0);
  ExpectThrowText([&] { (void)(a * a); },
                  "Error! Matricies must meet (N x M) * (M x P) = (N x P) identity for multiplication.");
  ExpectThrowText([&] { (void)(a + b); }, "Error! Matricies must be equal size for addition.");
  ExpectThrowText([&] { (void)(a - b); }, "Error! Matricies must be equal size for subtraction.");
  // Both hold six elements, so the shapes must be compared, not the element counts.
  ExpectThrowText([&] { a = b; }, "Error! Matricies must be equal size for assignment.");
  ExpectThrowText([&] { (void)a(2, 0); }, "Error! Index exceeds vector length.");

  const CVector v = a * Make({1, 0, -1});
  EXPECT_EQ(v[0], -2.0);
  EXPECT_EQ(v[1], -2.0);
  ExpectThrowText([&] { (void)(a * Make({1, 0, -1}).transpose()); }, "Error! RVAL is not a column vector.");
  ExpectThrowText([&] { (void)(a * Make({1, 0})); }, "Error! Inner dimensions must agree!");

  const Matrix outer = Make({1, 2}) * Make({3, 4, 5}).transpose();
  EXPECT_EQ(outer.rows(), 2);
  EXPECT_EQ(outer.columns(), 3);
  EXPECT_EQ(outer(1, 2), 10.0);
  ExpectThrowText([] { (void)(Make({1}) * Make({1})); },
                  "Error! LVAL is not a col vector, or RVAL is not a row vector.");

  // c becomes 2a + a, so its last element is 3 * 6 = 18, and taking a away leaves 12.
  Matrix c = a * 2.0;
  c += a;
  EXPECT_EQ(c(1, 2), 18.0);
  EXPECT_EQ((c - a)(1, 2), 12.0);
  EXPECT_EQ(a(1, 2), 6.0);  // operands untouched
}

}  // namespace

// The dense linear solvers of the multibody module: a symmetric L D L^T decomposition with a
// pivot tolerance and its three substitution steps, Householder QR with column pivoting, its
// rank-revealing solve, and the minimum-norm solve of an underdetermined system.
//
// Matrices are flat row-major arrays with a leading dimension na: element (r, c) at r * na + c.
// Every routine reaches rows and columns through index maps (position i of a map names the
// matrix row or column that plays the i-th role); right-hand sides are read at the row map's
// entries and solutions written at the column map's entries. No routine allocates or reports an
// error: work areas come from the caller and small pivots are handled as documented.
#pragma once

namespace kw::multibody {

// M = L D L^T in map order, reading only the upper triangle of M (in map order). L (leading
// dimension na) gets a unit lower triangle, dinv[map[e]] the reciprocal pivot, or 0 for a pivot
// whose magnitude is not above tol (its column of L is then 0). W (n * n) and v (n) are work.
void MbLduDecompose(int na, int n, const int* map, double tol, double* W, double* v, const double* M, double* L,
                    double* dinv);
// L y = b (forward substitution); x may be b. The mass-matrix system is 27 x 27 with row stride 27.
void MbLduSolveLower(double* x, const double* L, const int* map, const double* b, int n = 27, int na = 27);
// x = D^-1 b, componentwise; x may be b.
void MbLduSolveDiagonal(double* x, const double* dinv, const double* b, const int* map, int n = 27);
// L^T x = b (back substitution); x may be b.
void MbLduSolveUpper(double* x, const double* L, const int* map, const double* b, int n = 27, int na = 27);

// Householder QR with column pivoting, in place: R on and above the diagonal (map order), the
// Householder vectors below it, their scales in qraux[n], the pivoting in jpvt[n].
void MbQrDecompose(double* A, int na, int m, int n, const int* rowmap, const int* colmap, double* qraux, int* jpvt);
// Applies Q^T to b and solves the leading k x k block of R into x (at colmap[0..k-1]); w[m] is
// work. The factors are changed and restored while Q is applied.
void MbQrBackSolve(const double* b, double* QR, int na, double* x, int m, const int* rowmap, const int* colmap, int k,
                   double* w, const double* qraux);
// The rank-revealing solve: the rank counts the leading diagonal entries of R above
// tol * |R(0, 0)|; the components beyond it are 0 and the pivoting is undone. w[m] and perm[n]
// are work. Returns the rank (also into *rank).
int MbQrSolve(int na, int m, int n, const int* rowmap, const int* colmap, double tol, double* w, int* perm,
              double* QR, const double* qraux, const int* jpvt, const double* b, double* x, int* rank);
// The minimum-norm solution of J x = b (J m x n, m <= n) through the normal matrix J J^T, solved
// by pivoted QR with tolerance tol; dependent equations are dropped. P is m * m work, work holds
// 4 m doubles and iwork 3 m integers.
void MbMinNormSolve(const double* J, int na, int m, int n, const int* rowmap, const int* colmap, double* P,
                    double* work, int* iwork, const double* b, double* x, double tol);

}  // namespace kw::multibody

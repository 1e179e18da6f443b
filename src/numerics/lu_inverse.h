// Inverse of a square double matrix by LU decomposition without pivoting.
#pragma once

// source and target are n row pointers of n doubles each (they may be the same rows). A zero pivot
// (for example a zero top-left element) gives a meaningless result; covariance matrices, whose
// pivots are positive, are safe.
void InvertMatrixLU(int n, const double* const* source, double* const* target);

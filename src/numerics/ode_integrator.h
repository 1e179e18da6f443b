#pragma once

#include <vector>

// Integrator of linearly implicit systems A(t, y) dy/dt = g(t, y) (variable-order, variable-step
// Adams or backward-differentiation formulas in Nordsieck form). Derive from it and supply the
// residual r = g - A s and A; every argument passes by pointer and arrays are 1-based in the
// documented sense (element i at offset i - 1). Each object holds its own solver state.
class Lsodi {
 public:
  virtual ~Lsodi() = default;

  // Called after every successful internal step in task 4; a stop flag above zero ends the call at tn.
  virtual int CheckStop(double* y, double* rwork, double* tn, void* user, int* stop);
  // r = g(t, y) - A(t, y) s. ires is 1 (or -1 for a difference-quotient Jacobian); set it to 2 to
  // interrupt or 3 to reject y.
  virtual int Residual(int* neq, double* t, double* y, double* s, double* r, int* ires) = 0;
  // dr/dy into p (column-major, leading dimension nrowp); used by miter 1 and 4.
  virtual int Jacobian(int* neq, double* t, double* y, double* s, int* ml, int* mu, double* p, int* nrowp);
  // p += A(t, y).
  virtual int AddMatrixA(int* neq, double* t, double* y, int* ml, int* mu, double* p, int* nrowp) = 0;

  void lsodi(int* neq, double* y, double* ydoti, double* t, double* tout, int* itol, double* rtol,
             double* atol, int* itask, int* istate, int* iopt, double* rwork, int* lrw, int* iwork, int* liw,
             int* mf, void* user, int* stop);

  // k-th derivative of the interpolating polynomial at t into dky; iflag 0, -1 (bad k), -2 (bad t).
  void intdy(double* t, int* k, double* yh, int* nyh, double* dky, int* iflag);

 private:
  enum class Step { Ok, ErrorTest, Convergence, Interrupted, Rejected, Singular };

  bool CheckInputs(int* neq, double* y, double* t, double* tout, int itol, double* rtol, double* atol,
                   int itask, int istate, int iopt, double* rwork, int lrw, int* iwork, int liw, int mf);
  bool InitialDerivative(int* neq, double* y, double* ydot, double t);
  void SetErrorWeights(const double* ycur, int itol, const double* rtol, const double* atol,
                       double* ewt) const;
  double WeightedNorm(const double* v, const double* inverseWeights) const;
  Step Stodi(int* neq, double* y, double* yh, double* ewt, double* savr, double* acor);
  bool PrepareIterationMatrix(int* neq, double* y, double* s, double* savr, double* work);
  bool SolveIterationMatrix(double* b);
  void Coefficients();
  void RescaleHistory(double* yh, double rh);
  void ResetOrderCoefficients();
  void ResidualAtLastPoint(int* neq, double* y, double* ydoti, double* yh);
  void OutputCounters(double* rwork, int* iwork) const;

  // Method coefficients.
  double elco_[13][12] = {};
  double tesco_[3][12] = {};
  double el_[13] = {};
  // Step state, kept per object.
  double ccmax_ = 0.3, conit_ = 0.0, crate_ = 0.7, el0_ = 1.0, h_ = 0.0, hmin_ = 0.0, hmxi_ = 0.0, hu_ = 0.0;
  double hold_ = 0.0, rc_ = 0.0, rmax_ = 1e4, tn_ = 0.0, tolsf_ = 0.0;
  const double uround_ = 2e-16;
  int ialth_ = 0, ipup_ = 0, lmax_ = 0, meo_ = 0, nslp_ = 0, iret_ = 3;
  int icf_ = 0, ierpj_ = 0, iersl_ = 0, jcur_ = 0, jstart_ = 0, kflag_ = 0, l_ = 2, meth_ = 0, miter_ = 0;
  int maxord_ = 5, maxcor_ = 3, msbp_ = 20, mxncf_ = 10, n_ = 0, nq_ = 1, nst_ = 0, nfe_ = 0, nje_ = 0,
      nqu_ = 0;
  int mxstep_ = 500, mxhnil_ = 10, nhnil_ = 0, ntrep_ = 0, illin_ = 0, nslast_ = 0;
  int ml_ = 0, mu_ = 0, nyh_ = 0, init_ = 0;
  double tcrit_ = 0.0;
  std::vector<double> p_;  // iteration matrix, factorised in place
  std::vector<int> pivots_;
  double rh_ = 1.0;
  int iredo_ = 0;
};

// Dense LU with partial pivoting (column-major a, leading dimension lda) and the matching solve.
void dgefa(double* a, int lda, int n, int* ipvt, int* info);
void dgesl(const double* a, int lda, int n, const int* ipvt, double* b, int job);

/*
 * Drives the lsodi solver for implicit systems A y' = g(t, y) with small problems whose solutions
 * are known. The test classes derive from Lsodi and override its callbacks: the residual g - A s,
 * the addition of A to a matrix, and in places a stop test or a Jacobian. Call holds the argument
 * list and the work arrays, which carry the integration from one call to the next and from which
 * the tests read step counts, order and lengths. Error cases capture standard output, because the
 * messages are compared word for word.
 */
#include "numerics/ode_integrator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// y1' = -y1 written as 2 y1' = -2 y1, and y2' = y1: y1 = e^-t, y2 = 1 - e^-t.
class DecayChain : public Lsodi {
 public:
  // Residual g - A s for a trial derivative s, with A = diag(2, 1) and g = (-2 y1, y1); it is zero
  // exactly when s is y'.
  int Residual(int*, double*, double* y, double* s, double* r, int* ires) override {
    ++residualCalls;
    r[0] = -2.0 * y[0] - 2.0 * s[0];
    r[1] = y[0] - s[1];
    // Setting ires to 2 asks the solver to hand control back, which the caller sees as istate 3.
    // Calls that arrive with another ires are left alone.
    if (interruptAfter > 0 && residualCalls >= interruptAfter && *ires == 1) *ires = 2;
    return 0;
  }
  int AddMatrixA(int*, double*, double*, int*, int*, double* p, int* nrowp) override {
    // A is added, not assigned, because p can already hold the Jacobian part. In full storage by
    // columns with *nrowp rows, index *nrowp + 1 is row 2, column 2.
    p[0] += singular ? 0.0 : 2.0;
    p[*nrowp + 1] += 1.0;
    return 0;
  }
  // Setting *stop ends the lsodi call early; with stopAfter at 0 the calls are only counted.
  int CheckStop(double*, double*, double*, void*, int* stop) override {
    ++stopCalls;
    if (stopAfter > 0 && stopCalls >= stopAfter) *stop = 1;
    return 0;
  }
  int residualCalls = 0;
  int interruptAfter = 0;
  int stopCalls = 0;
  int stopAfter = 0;
  // Leaves A = diag(0, 1), so A y' = g cannot be solved for the initial derivative.
  bool singular = false;
};

// Stiff: y' = -1000 (y - cos t) - sin t, y(0) = 1, solution cos t.
class Stiff : public Lsodi {
 public:
  // Here A = 1. The factor 1000 vanishes on the solution itself, but any deviation from it decays
  // within about 1/1000 of a time unit, which is what makes the problem stiff.
  int Residual(int*, double* t, double* y, double* s, double* r, int*) override {
    r[0] = -1000.0 * (y[0] - std::cos(*t)) - std::sin(*t) - s[0];
    return 0;
  }
  int AddMatrixA(int*, double*, double*, int*, int*, double* p, int*) override {
    p[0] += 1.0;
    return 0;
  }
  int Jacobian(int*, double*, double*, double*, int*, int*, double* p, int*) override {
    ++jacobianCalls;
    // Derivative of the residual with respect to y at fixed s; the term in s is covered by
    // AddMatrixA.
    p[0] = -1000.0;
    return 0;
  }
  int jacobianCalls = 0;
};

// Arguments of one integration, passed by address so that t, istate and the arrays are updated in
// place and the next Run continues from them. istate 0 marks a first call in which the solver
// computes ydot itself, and 2 on return means success. mf 22 selects backward differences with a
// full difference-quotient Jacobian.
struct Call {
  int neq;
  std::vector<double> y, ydot;
  double t = 0.0;
  int itol = 1, itask = 4, istate = 0, iopt = 1, mf = 22;
  double rtol = 0.0, atol = 1e-9;
  std::vector<double> rwork;
  std::vector<int> iwork;
  int lrw, liw, stop = 0;

  // Members are initialised in declaration order, so neq reads the size of y0 before the move
  // empties it, and lrw and liw read the finished arrays. The length 22 + 9 neq + neq^2 fits
  // backward differences with a full matrix.
  explicit Call(std::vector<double> y0)
      : neq(static_cast<int>(y0.size())),
        y(std::move(y0)),
        ydot(y.size(), 0.0),
        rwork(static_cast<std::size_t>(22 + 9 * neq + neq * neq), 0.0),
        iwork(static_cast<std::size_t>(20 + neq), 0),
        lrw(static_cast<int>(rwork.size())),
        liw(static_cast<int>(iwork.size())) {}
  void Run(Lsodi& solver, double tout) {
    // With itask 4, rwork[0] is the critical time that no step may pass, so the integration lands
    // on tout instead of interpolating back from beyond it.
    rwork[0] = tout;
    solver.lsodi(&neq, y.data(), ydot.data(), &t, &tout, &itol, &rtol, &atol, &itask, &istate, &iopt,
                 rwork.data(), &lrw, iwork.data(), &liw, &mf, nullptr, &stop);
  }
};

TEST(Lsodi, MatchesTheAnalyticSolutionFrameByFrame) {
  DecayChain system;
  Call call({1.0, 0.0});
  for (int frame = 1; frame <= 50; ++frame) {
    const double tout = frame / 10.0;
    call.Run(system, tout);
    ASSERT_EQ(call.istate, 2) << frame;
    EXPECT_DOUBLE_EQ(call.t, tout);
    EXPECT_NEAR(call.y[0], std::exp(-tout), 2e-7) << frame;
    EXPECT_NEAR(call.y[1], 1.0 - std::exp(-tout), 2e-7) << frame;
  }
  EXPECT_GT(call.iwork[10], 10);  // steps taken
  EXPECT_GE(call.iwork[13], 2);   // the order rose above 1
}

TEST(Lsodi, BandedModeAcceptsItsShorterWorkArray) {
  DecayChain system;
  Call call({1.0, 0.0});
  call.mf = 25;
  call.iwork[0] = 1;  // ml
  call.iwork[1] = 1;  // mu
  // For two equations this is 20 + 12 + 6 + 8 + 2 = 48: fixed entries, six history columns, three
  // work vectors, the band matrix with room for fill-in, and two more. The last check requires the
  // solver to need exactly this length.
  call.rwork.resize(20 + 6 * 2 + 3 * 2 + (2 * 1 + 1 + 1) * 2 + 2);
  call.lrw = static_cast<int>(call.rwork.size());
  call.Run(system, 2.0);
  ASSERT_EQ(call.istate, 2);
  EXPECT_NEAR(call.y[0], std::exp(-2.0), 2e-7);
  EXPECT_EQ(call.iwork[16], call.lrw);  // length used
}

TEST(Lsodi, StiffProblemWithEachMethod) {
  struct Case {
    int mf, maxSteps;
    bool userJacobian;
  };
  // Backward differences with a difference-quotient or a supplied Jacobian, and Adams formulas.
  for (const Case c : {Case{22, 200, false}, Case{21, 200, true}, Case{12, 1000, false}}) {
    Stiff system;
    Call call({1.0});
    call.mf = c.mf;
    // Sized for the Adams case, whose history goes up to order 12: 13 columns and 3 work vectors
    // make 16 per equation, against 9 for backward differences.
    call.rwork.resize(22 + 16 + 1);
    call.lrw = static_cast<int>(call.rwork.size());
    // itask 1 allows steps past tout and interpolates back, so the value Run puts in rwork[0] sets
    // no limit here.
    call.itask = 1;
    call.atol = 1e-8;
    call.rtol = 1e-8;
    // Read because iopt is 1. The Adams case may take nearly 1000 steps in a single call, so the
    // limit per call is set well above that.
    call.iwork[5] = 5000;  // mxstep
    call.Run(system, 2.0);
    ASSERT_EQ(call.istate, 2) << c.mf;
    EXPECT_DOUBLE_EQ(call.t, 2.0);
    EXPECT_NEAR(call.y[0], std::cos(2.0), 1e-7) << c.mf;
    EXPECT_LT(call.iwork[10], c.maxSteps) << c.mf;
    EXPECT_EQ(system.jacobianCalls > 0, c.userJacobian) << c.mf;
  }
}

TEST(Lsodi, StopTestEndsTheCallAfterItsStep) {
  DecayChain system;
  // The first stop test already asks for the end, so the call returns short of tout, yet with
  // istate 2 as after a normal return.
  system.stopAfter = 1;
  Call call({1.0, 0.0});
  call.Run(system, 1.0);
  ASSERT_EQ(call.istate, 2);
  EXPECT_GT(call.t, 0.0);
  EXPECT_LT(call.t, 1.0);
  EXPECT_DOUBLE_EQ(call.t, call.rwork[12]);  // tcur
  EXPECT_NEAR(call.y[0], std::exp(-call.t), 1e-8);
}

TEST(Lsodi, IllegalInputMessagesAndRepeatCount) {
  DecayChain system;
  Call call({1.0, 0.0});
  // istate 2 claims a continuation, but this solver object has not been through a first call.
  call.istate = 2;
  testing::internal::CaptureStdout();
  call.Run(system, 1.0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "lsodi--  istate .gt. 1 but lsodi not initialized\n");
  EXPECT_EQ(call.istate, -3);

  call.istate = 0;
  call.mf = 23;
  testing::internal::CaptureStdout();
  call.Run(system, 1.0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "lsodi--  mf (=23) illegal\n");
  EXPECT_EQ(call.istate, -3);

  Call four({1.0, 0.0, 0.0, 0.0});
  // One entry short: four equations need 22 + 36 + 16 = 74.
  four.lrw = 73;
  testing::internal::CaptureStdout();
  four.Run(system, 1.0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "lsodi--  rwork length needed, lenrw (=74), exceeds lrw (=73)\n");
  EXPECT_EQ(four.istate, -3);  // third illegal call in a row

  // The count of illegal calls spans Call objects: two from call and one from four make three, so
  // this fourth one prints the abort text as well.
  call.istate = 0;
  testing::internal::CaptureStdout();
  call.Run(system, 1.0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "lsodi--  mf (=23) illegal\n"
            "lsodi--  repeated occurrences of illegal input\n"
            "lsodi--  run aborted.. apparent infinite loop\n");
  EXPECT_EQ(call.istate, 0);  // left as passed

  // The abort is not final: a legal mf lets the same solver start, with istate still 0 for a first
  // call.
  call.mf = 22;
  call.Run(system, 1.0);
  EXPECT_EQ(call.istate, 2);
}

TEST(Lsodi, InitialDerivativeFailuresAndInterrupts) {
  DecayChain singular;
  singular.singular = true;
  Call call({1.0, 0.0});
  testing::internal::CaptureStdout();
  call.Run(singular, 1.0);
  // info = 1 is the index of the zero pivot, the first diagonal element of A.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "lsodi--  attempt to initialize dy/dt failed because matrix a\n"
            "was singular.  dgefa or dgbfa returned info = (1)\n");
  EXPECT_EQ(call.istate, -8);

  DecayChain interrupted;
  interrupted.interruptAfter = 6;
  Call again({1.0, 0.0});
  again.Run(interrupted, 1.0);
  EXPECT_EQ(again.istate, 3);
  EXPECT_LT(again.t, 1.0);
  EXPECT_NEAR(again.y[0], std::exp(-again.t), 1e-8);
}

TEST(Lsodi, InterpolationChecksOrderAndTime) {
  DecayChain system;
  Call call({1.0, 0.0});
  call.Run(system, 0.5);
  ASSERT_EQ(call.istate, 2);
  // iwork[14] is the current order nq. The history, which starts at rwork + 20 with nyh rows,
  // holds derivatives 0 to nq, so k = nq + 1 is the first one intdy must refuse.
  const int nq = call.iwork[14];
  double dky[2] = {42.0, 42.0};
  int k = nq + 1, nyh = 2, iflag = 0;
  double t = call.rwork[12];
  testing::internal::CaptureStdout();
  system.intdy(&t, &k, call.rwork.data() + 20, &nyh, dky, &iflag);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "intdy--  k (=" + std::to_string(k) + ") illegal\n");
  EXPECT_EQ(iflag, -1);
  EXPECT_EQ(dky[0], 42.0);

  k = 1;  // dy/dt at the current internal time
  system.intdy(&t, &k, call.rwork.data() + 20, &nyh, dky, &iflag);
  EXPECT_EQ(iflag, 0);
  EXPECT_NEAR(dky[0], -std::exp(-t), 1e-5);
  EXPECT_NEAR(dky[1], std::exp(-t), 1e-5);

  // The history describes the solution only near the last step, so a time 10 units ahead is
  // refused with -2, where a bad k gave -1.
  double far = t + 10.0;
  testing::internal::CaptureStdout();
  system.intdy(&far, &k, call.rwork.data() + 20, &nyh, dky, &iflag);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(iflag, -2);
}

}  // namespace

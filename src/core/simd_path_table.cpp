// The kernels' vector paths measured on the kinds of processor the program has been timed on: each
// row one kernel's real work (the benchmark it names) on each path, milliseconds of CPU time, the
// paths run alternately on one core of the processor (scripts/simd-path-table prints the rows of
// the processor at hand). ChooseSimdPath takes the fastest, a wider path only by the margin.
#include "core/simd_level.h"

namespace kw::core {
namespace {

using K = SimdKernel;

// clang-format off
constexpr MeasuredSimdPaths kTable[] = {
  // AMD EPYC, family 26 model 2: AVX-512 and AVX2, L1d 48 KiB and L2 1 MiB a core, L3 32 MiB; 15 cpus
  // (scripts/simd-path-table --rounds 5, every kernel in one run, the machine quiet).
  {"AuthenticAMD", 26, 2, K::ZeroLagFilter, "data_bench BM_ButterworthAllSignalsInPlace", 4.88, 1.829, 1.666},
  {"AuthenticAMD", 26, 2, K::ZeroLagFilter, "data_bench BM_ButterworthAllSignalsIntoResults", 4.609, 1.673, 2.183},
  {"AuthenticAMD", 26, 2, K::ZeroLagFilter, "batch_bench BM_LowpassTrialFreshProcess", 20.72, 10.92, 15.1},
  {"AuthenticAMD", 26, 2, K::RealFft, "signal_commands_bench BM_FftFilter", 25.96, 18.49, 15.84},
  {"AuthenticAMD", 26, 2, K::FourierSums, "signal_commands_bench BM_DftFilter", 21.72, 8.909, 6.567},
  {"AuthenticAMD", 26, 2, K::FourierCoefficients, "numerics_bench BM_CoefficientsUnevenlySpaced", 0.09115, 0.05478, 0.0388},
  {"AuthenticAMD", 26, 2, K::RigidBodyFits, "numerics_bench BM_FitRigidBodiesOfABlock/1", 0.05499, 0.0316, 0},
  {"AuthenticAMD", 26, 2, K::FloatCopy, "signal_commands_bench BM_ShiftFramesCopiesOnly", 0.15, 0.2142, 0},
  {"AuthenticAMD", 26, 2, K::FloatCopy, "signal_commands_bench BM_ShiftFrames", 0.2092, 0.2877, 0},
  {"AuthenticAMD", 26, 2, K::C3dDecode, "data_c3d_bench BM_ReadC3DAgainstFloorFreshProcess/20000", 14.7, 11.09, 11.05},
  {"AuthenticAMD", 26, 2, K::C3dDecode, "data_c3d_bench BM_ReadC3DAgainstFloorFreshProcess/100000", 62.03, 41.52, 43},
};
// clang-format on

}  // namespace

std::span<const MeasuredSimdPaths> BuiltInSimdPathTable() {
  return kTable;
}

}  // namespace kw::core

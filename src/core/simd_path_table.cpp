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
  // (scripts/simd-path-table --rounds 5, the machine under load).
  {"AuthenticAMD", 26, 2, K::ZeroLagFilter, "data_bench BM_ButterworthAllSignalsInPlace", 5.621, 2.208, 2.375},
  {"AuthenticAMD", 26, 2, K::ZeroLagFilter, "data_bench BM_ButterworthAllSignalsIntoResults", 5.706, 2.162, 3.134},
  {"AuthenticAMD", 26, 2, K::ZeroLagFilter, "batch_bench BM_LowpassTrialFreshProcess", 26.98, 15.7, 26.12},
  {"AuthenticAMD", 26, 2, K::RealFft, "signal_commands_bench BM_FftFilter", 30.91, 24.55, 19.44},
  {"AuthenticAMD", 26, 2, K::FourierSums, "signal_commands_bench BM_DftFilter", 25.97, 9.924, 8.54},
  {"AuthenticAMD", 26, 2, K::FourierCoefficients, "numerics_bench BM_CoefficientsUnevenlySpaced", 0.1223, 0.06769, 0.05452},
  {"AuthenticAMD", 26, 2, K::RigidBodyFits, "numerics_bench BM_FitRigidBodiesOfABlock/1", 0.06086, 0.03614, 0},
  {"AuthenticAMD", 26, 2, K::FloatCopy, "signal_commands_bench BM_ShiftFramesCopiesOnly", 0.1763, 0.2318, 0},
  {"AuthenticAMD", 26, 2, K::FloatCopy, "signal_commands_bench BM_ShiftFrames", 0.2805, 0.3727, 0},
  // The C3D decode's two works: scripts/simd-path-table --rounds 5 C3dDecode, the machine quiet.
  {"AuthenticAMD", 26, 2, K::C3dDecode, "data_c3d_bench BM_ReadC3DAgainstFloorFreshProcess/20000", 20.58, 13.95, 11.51},
  {"AuthenticAMD", 26, 2, K::C3dDecode, "data_c3d_bench BM_ReadC3DAgainstFloorFreshProcess/100000", 90.4, 57.02, 45.92},
};
// clang-format on

}  // namespace

std::span<const MeasuredSimdPaths> BuiltInSimdPathTable() {
  return kTable;
}

}  // namespace kw::core

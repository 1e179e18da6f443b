// The signal-filter commands run through the pipeline against values computed with scipy and numpy
// (filter_reference.py): zero-lag filters of one and two passes, the one-pass filter, the FFT filter,
// moving windows, derivatives and the smoothing spline at a given smoothing.
#include <iterator>

#include "commands/signal_commands_fixture.h"

namespace {

#include "filter_reference.inc"

const std::string kFile = "/data/reference.c3d";

#define REFERENCE(name) std::vector<double>(std::begin(name), std::end(name))

class FilterReferenceTest : public SignalCommandTest {
 protected:
  FilterReferenceTest() {
    AddFile(kFile, 64, 100.0f);
    AddSeries(kFile, "SIG", SignalTypes::ANALOG, std::vector<float>(std::begin(kInput), std::end(kInput)),
              100.0f);
  }
  // Runs a command on SIG; its result is SIG in the processed folder `folder`, or SIG_R.
  std::vector<float> Run(const std::string& command, const std::string& parameters,
                         const std::string& folder = "") {
    const bool suffixed = folder.empty();
    RunText(command + "\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=SIG\n" +
            (suffixed ? "/RESULT_SUFFIX=_R\n" : "/RESULT_FOLDER=" + folder + "\n") + parameters + ";\n");
    EXPECT_EQ(ErrorCount(), 0) << command;
    return Values(kFile, suffixed ? "SIG_R" : "SIG", SignalTypes::ANALOG, 0, true, folder);
  }
  // Only the samples where the reference has a value.
  static void ExpectInterior(const std::vector<float>& actual, const std::vector<double>& expected,
                             double tolerance, const char* what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i)
      if (expected[i] != kNo) EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " sample " << i;
  }
};

TEST_F(FilterReferenceTest, ZeroLagFilters) {
  ExpectNear(Run("Lowpass_Filter", ""), REFERENCE(kLowpassOnePass), 1e-4, "one pass");
  ExpectNear(Run("Lowpass_Filter", "/NUM_BIDIRECTIONAL_PASSES=2\n/TOTAL_BUFFER_SIZE=10\n"),
             REFERENCE(kLowpassTwoPasses), 1e-4, "two passes");
  ExpectNear(Run("Lowpass_Filter", "/FILTER_CLASS=critically_damped\n"), REFERENCE(kLowpassCriticallyDamped),
             1e-4, "critically damped");
  ExpectNear(Run("Highpass_Filter", "/FREQUENCY_CUTOFF=10\n/NUM_REFLECTED=4\n/TOTAL_BUFFER_SIZE=8\n"),
             REFERENCE(kHighpassOnePass), 1e-4, "highpass");
  const CProcessingStep step = Find(kFile, "SIG_R", SignalTypes::ANALOG)->history.back();
  EXPECT_EQ(step.name, "Highpass_Filter");
  EXPECT_EQ(step.cutoffFrequency, 10.0f);
  EXPECT_EQ(step.totalBufferSize, 8);
  EXPECT_EQ(step.samplingRate, 100.0f);
}

TEST_F(FilterReferenceTest, OnePassAndFftFilters) {
  ExpectNear(Run("Butterworth_Filter_Onepass",
                 "/CUTOFF_FREQUENCY=6\n/NUM_REFLECTED_FRAMES=5\n/NUM_BUFFERED_FRAMES=8\n", "ONEPASS"),
             REFERENCE(kOnePass), 1e-4, "one pass");
  ExpectNear(Run("FFT_Filter", "/FREQUENCY_CUTOFF=6\n"), REFERENCE(kFftLowpass), 1e-4, "fft lowpass");
  ExpectNear(Run("FFT_Filter", "/FREQUENCY_CUTOFF=10\n/LOWPASS=no\n"), REFERENCE(kFftHighpass), 1e-4,
             "fft highpass");
}

TEST_F(FilterReferenceTest, MovingWindowsAndDerivatives) {
  const std::vector<float> average = Run("Average_Filter", "/NUM_WINDOW_FRAMES=5\n");
  ExpectInterior(average, REFERENCE(kAverage5), 1e-5, "average");
  // Analog end frames are 0; windows touching the gap are missing.
  EXPECT_EQ(average[0], 0.0f);
  EXPECT_EQ(average[63], 0.0f);
  EXPECT_EQ(average[38], kNo);
  EXPECT_EQ(average[44], kNo);
  ExpectInterior(Run("Moving_RMS", "/NUM_WINDOW_FRAMES=5\n"), REFERENCE(kRms5), 1e-5, "rms");
  ExpectInterior(Run("Median_Filter", "/NUM_WINDOW_FRAMES=4.6\n"), REFERENCE(kMedian5), 0, "median");
  ExpectNear(Run("First_Derivative", ""), REFERENCE(kFirstDerivative), 1e-3, "first derivative");
  ExpectNear(Run("Second_Derivative", ""), REFERENCE(kSecondDerivative), 0.05, "second derivative");
}

TEST_F(FilterReferenceTest, SmoothingSplineAtAGivenSmoothing) {
  // Mode 1 takes ERROR_VARIANCE as the smoothing parameter of sum (s - y)^2 + p * integral s''^2.
  ExpectNear(Run("GCVSPL", "/ERROR_VARIANCE=1e-5\n", "SPLINE"), REFERENCE(kSplineLambda1e5), 1e-4, "spline");
  ExpectNear(Run("GCVSPL", "/ERROR_VARIANCE=1e-5\n/DERIVATIVE_ORDER=1\n", "VELOCITY"),
             REFERENCE(kSplineVelocityLambda1e5), 2e-3, "velocity");
}

}  // namespace

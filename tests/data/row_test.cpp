/*
 * Checks a CRow on its own, with no file open: how it is built, how samples are addressed, and
 * what is computed or copied from them. The tests fill the row through SetValue or straight into
 * its samples vector, then read the results back. Samples lie frame after frame, componentsStored
 * values to a frame, with frames counted from 1 and components from 0. A cut-off last frame is
 * allowed, and much of what follows pins down how it is treated. The last test covers the defaults
 * and history text of the processing step.
 */
#include "data/row.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using kw::data::kMissing;

TEST(Row, ConstructionTrimsAndTakesTheGlobalPrefix) {
  // Spaces go before the prefix is matched and again after it is cut off, and the match ignores
  // case, so both spellings give GLOBAL and RKNE.
  const CRow global("C:\\walk.c3d", "  global::RKNE ", "", SignalTypes::TARGET, 0);
  EXPECT_EQ(global.fileName, "GLOBAL");
  EXPECT_EQ(global.signalName, "RKNE");
  const CRow blank("C:\\walk.c3d", "GLOBAL:: RKNE", "", SignalTypes::TARGET, 0);
  EXPECT_EQ(blank.fileName, "GLOBAL");
  EXPECT_EQ(blank.signalName, "RKNE");
  // Without the colons GLOBAL is an ordinary signal name, and the file path stays. The last
  // argument is a flag: 5 reads as processed.
  const CRow shortName("C:\\walk.c3d", "GLOBAL", "F", SignalTypes::METRIC, 5);
  EXPECT_EQ(shortName.fileName, "C:\\walk.c3d");
  EXPECT_EQ(shortName.signalName, "GLOBAL");
  EXPECT_TRUE(shortName.processed);
  EXPECT_EQ(shortName.folder, "F");
}

TEST(Row, ComponentCountsFollowTheType) {
  struct Case {
    SignalType type;
    int stored, used;
  };
  // A TARGET frame stores five values but only the first three enter the calculations. The bare
  // codes 0, 50 and 17 get one component.
  const Case cases[] = {{SignalTypes::TARGET, 5, 3},
                        {SignalTypes::ROTATION, 17, 17},
                        {SignalTypes::IAA, 3, 3},
                        {SignalTypes::FORCE, 3, 3},
                        {SignalTypes::ANALOG, 1, 1},
                        {0, 1, 1},
                        {50, 1, 1},
                        {17, 1, 1}};
  for (const Case& c : cases) {
    const CRow row("f", "s", "", c.type, 0);
    EXPECT_EQ(row.componentsStored, c.stored) << c.type;
    EXPECT_EQ(row.componentsUsed, c.used) << c.type;
  }
  // A default row stores no components, so the frame count must not divide by that zero.
  const CRow empty;
  EXPECT_EQ(empty.componentsStored, 0);
  EXPECT_EQ(empty.GetFrameCount(), 0);
}

TEST(Row, SetValueGrowsWithZerosAndIgnoresBadAddresses) {
  CRow analog("f", "a", "", SignalTypes::ANALOG, 0);
  analog.SetValue(3, 0, 7.0f);
  EXPECT_EQ(analog.samples, (std::vector<float>{0.0f, 0.0f, 7.0f}));
  CRow target("f", "t", "", SignalTypes::TARGET, 0);
  // Frame 3, component 1 is index (3 - 1) * 5 + 1 = 11, so the vector grows to 12 values, which
  // make only two whole frames.
  target.SetValue(3, 1, 1.0f);
  EXPECT_EQ(target.samples.size(), 12u);
  EXPECT_EQ(target.GetFrameCount(), 2);
  const std::vector<float> before = target.samples;
  target.SetValue(0, 0, 9.0f);
  target.SetValue(1, -1, 9.0f);
  EXPECT_EQ(target.samples, before);
  EXPECT_EQ(target.GetValue(0, 0), kMissing);
  // Reads are bounded by the sample index, not by the frame count: index 11 in the partial frame
  // is readable, index 12 is past the end.
  EXPECT_EQ(target.GetValue(3, 1), 1.0f);
  EXPECT_EQ(target.GetValue(3, 2), kMissing);
  // The index for this frame exceeds 32 bits, and a wrapped one could land inside the vector.
  EXPECT_EQ(target.GetValue(std::numeric_limits<int32_t>::max(), 4), kMissing);
}

TEST(Row, MinimumMaximumAndResultant) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  CRow invalid("f", "a", "", SignalTypes::ANALOG, 0);
  // With no usable value the minimum comes back as 1e8 and the maximum as the missing marker, so
  // callers can't test both alike.
  invalid.samples = {kMissing, nan, kMissing};
  EXPECT_EQ(invalid.GetComponentMinimum(0), 1e8f);
  EXPECT_EQ(invalid.GetComponentMaximum(0), kMissing);
  EXPECT_TRUE(invalid.IsComponentZeroAllMissing() == false);  // NaN is not the marker

  CRow force("f", "F", "", SignalTypes::FORCE, 0);
  // Three frames: (3, 4, 0) gives 5, the second has a missing component and so no resultant, and
  // (-1, 2, 2) gives 3. The extremes skip the second frame.
  force.samples = {3, 4, 0, kMissing, 4, 0, -1, 2, 2};
  EXPECT_FLOAT_EQ(force.GetResultantAtFrame(1), 5.0f);
  EXPECT_EQ(force.GetResultantAtFrame(2), kMissing);
  EXPECT_FLOAT_EQ(force.GetResultantAtFrame(3), 3.0f);
  EXPECT_EQ(force.GetResultantAtFrame(0), kMissing);
  EXPECT_EQ(force.GetResultantAtFrame(4), kMissing);
  EXPECT_FLOAT_EQ(force.GetResultantMinimum(), 3.0f);
  EXPECT_FLOAT_EQ(force.GetResultantMaximum(), 5.0f);
  EXPECT_FLOAT_EQ(force.GetComponentMinimum(0), -1.0f);
  EXPECT_FLOAT_EQ(force.GetComponentMaximum(1), 4.0f);

  CRow target("f", "T", "", SignalTypes::TARGET, 0);
  // The root of 9 + 0 + 16 is 5; the stored 0.5 and 9 stay out of it.
  target.samples = {3, 0, 4, 0.5f, 9};
  EXPECT_FLOAT_EQ(target.GetResultantAtFrame(1), 5.0f);
  CRow two("f", "T", "", SignalTypes::ANALOG, 0);
  // A resultant needs three components in use, and below, a frame with all three present.
  two.componentsStored = two.componentsUsed = 2;
  two.samples = {3, 4};
  EXPECT_EQ(two.GetResultantAtFrame(1), kMissing);
  CRow partial("f", "F", "", SignalTypes::FORCE, 0);
  partial.samples = {3, 4};
  EXPECT_EQ(partial.GetResultantAtFrame(1), kMissing);
}

TEST(Row, CopyAttributesKeepsIdentityAndReplacesHistory) {
  CRow source("a.c3d", "Src", "F1", SignalTypes::FORCE, 1);
  // 300 values make the 100 frames expected below only at three components a frame, as the FORCE
  // source has.
  source.samples.assign(300, 1.5f);
  source.rate = 1000.0f;
  source.pointRate = 100.0f;
  source.reservedRate = 3.0f;
  source.history.resize(2);
  source.history[1].name = "Lowpass Filter";
  source.modelSignalDefinition.text1 = "RKNE";
  CRow target("b.c3d", "Dst", "", SignalTypes::DERIVED, 0);
  target.samples.assign(10, 0.0f);
  // Five steps against the source's two show that the history is replaced, not appended to.
  target.history.resize(5);
  target.deferred = true;
  target.workspacePath = "w.kwo";
  target.CopyAttributes(source);
  EXPECT_EQ(target.GetFrameCount(), 100);
  EXPECT_EQ(target.signalName, "Dst");
  EXPECT_EQ(target.fileName, "b.c3d");
  EXPECT_EQ(target.type, SignalTypes::DERIVED);
  EXPECT_FALSE(target.processed);
  EXPECT_EQ(target.history, source.history);
  EXPECT_EQ(target.rate, 1000.0f);
  EXPECT_EQ(target.reservedRate, 3.0f);
  EXPECT_EQ(target.modelSignalDefinition, source.modelSignalDefinition);
  EXPECT_TRUE(target.deferred);
  EXPECT_EQ(target.workspacePath, "w.kwo");
  // Copying a row onto itself must not empty the samples before reading them.
  target.CopyAttributes(target);
  EXPECT_EQ(target.GetFrameCount(), 100);
}

TEST(Row, ValidTargetDataLooksAtResiduals) {
  CRow target("f", "T", "", SignalTypes::TARGET, 0);
  EXPECT_FALSE(target.HasValidTargetData());
  // The fourth value of each frame is the residual, and -1 marks the frame invalid. Index 8 is the
  // second frame's residual; setting it to 0 makes one frame valid, which is enough.
  target.samples = {1, 2, 3, -1, 0, 1, 2, 3, -1, 0};
  EXPECT_FALSE(target.HasValidTargetData());
  target.samples[8] = 0.0f;
  EXPECT_TRUE(target.HasValidTargetData());
  // Residuals matter only for targets, so this FORCE row passes even without samples.
  EXPECT_TRUE(CRow("f", "F", "", SignalTypes::FORCE, 0).HasValidTargetData());
}

TEST(Row, ComponentSeries) {
  CRow force("f", "F", "", SignalTypes::FORCE, 0);
  EXPECT_TRUE(force.IsComponentZeroAllMissing());
  const float values[] = {1, 2, 3};
  // Component 1 of frames 1 to 3 goes to indices 1, 4 and 7, with zeros in the gaps. Copying out
  // covers the two whole frames only, so the 3 at index 7 is left out.
  force.SetComponentSeries(values, 1, 3);
  EXPECT_EQ(force.samples.size(), 8u);  // the last frame is partial
  EXPECT_EQ(force.CopyComponentToArray(1), (std::vector<float>{1, 2}));
  EXPECT_EQ(force.CopyComponentToArray(2), (std::vector<float>{0, 0}));
  // Filled-in zeros count as data, not as missing.
  EXPECT_FALSE(force.IsComponentZeroAllMissing());
}

TEST(ProcessingStep, DefaultsAndHistoryText) {
  const CProcessingStep step;
  EXPECT_EQ(step.name, "Process");
  EXPECT_EQ(step.maximumGap, 10);
  EXPECT_EQ(step.numFitPoints, 3);
  EXPECT_EQ(step.polynomialOrder, 3);
  EXPECT_EQ(step.cutoffFrequency, 6.0f);
  EXPECT_EQ(step.reflectedPoints, 6);
  EXPECT_EQ(step.bidirectionalPasses, 1);
  EXPECT_EQ(step.totalBufferSize, 6);
  EXPECT_EQ(step.samplingRate, 0.0f);
  EXPECT_EQ(step.startFrame, 0);
  EXPECT_EQ(step.endFrame, 0);
  EXPECT_EQ(step.scriptText, "");
  // The text is built from scriptText, not from name, and each entry ends with a newline, the last
  // one included.
  std::vector<CProcessingStep> history(3);
  history[0].scriptText = "Interpolate";
  history[1].scriptText = "Lowpass_Filter";
  history[2].scriptText = "Replace";
  EXPECT_EQ(ProcessingHistoryText(history), "Interpolate\nLowpass_Filter\nReplace\n");
  // The two groups start out different, so zeroing a definition doesn't give its defaults.
  const LinkModelSignalDefinition definition;
  EXPECT_EQ(definition.secondGroup, (std::array<int32_t, 3>{0, 1, 2}));
  EXPECT_EQ(definition.firstGroup, (std::array<int32_t, 3>{0, 0, 0}));
}

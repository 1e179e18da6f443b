// Find_Representative_Signal: the instances of a sequence compared at 101 points.
#include "commands/data_management/representative_signal.h"

#include <cmath>

#include "commands/data_management/data_management_fixture.h"

namespace {

using kw::datamanagement::ChooseRepresentative;
using kw::datamanagement::CurveCorrelation;

TEST(CurveCorrelationTest, MissingPointsAndFlatCurves) {
  const std::vector<float> ramp = {1, 2, 3, 4};
  EXPECT_NEAR(CurveCorrelation(ramp, {2, 4, 6, 8}), 1.0, 1e-12);
  EXPECT_NEAR(CurveCorrelation(ramp, {4, 3, 2, 1}), -1.0, 1e-12);
  // A missing sample leaves the pair out instead of entering as -999999.
  EXPECT_NEAR(CurveCorrelation(ramp, {2, kNo, 6, 8}), 1.0, 1e-12);
  // A flat curve has no correlation (not NaN, which would never be the smallest).
  EXPECT_EQ(CurveCorrelation(ramp, {5, 5, 5, 5}), 0.0);
  EXPECT_EQ(CurveCorrelation({1, kNo}, {kNo, 2}), 0.0);
  // A, A and B: the odd one has the smallest sum of correlations.
  EXPECT_EQ(ChooseRepresentative({ramp, ramp, {1, 3, 2, 4}}), 2u);
  EXPECT_EQ(ChooseRepresentative({ramp}), 0u);
}

class RepresentativeTest : public DataManagementTest {
 protected:
  RepresentativeTest() {
    // Three cycles of ten frames at 10 Hz in file A: two ramps and a hump; component Y carries them.
    a->m_FrameCount = 30;
    a->m_PointRate = 10.0f;
    std::vector<std::vector<float>> frames;
    for (int f = 0; f < 30; ++f) {
      const int k = f % 10;
      const float y = f < 20 ? static_cast<float>(k) : static_cast<float>(std::sin(3.14159 * k / 9.0));
      frames.push_back({0.0f, y, 0.0f});
    }
    AddRow(kA, "S", SignalTypes::DERIVED, frames, 0, true);
    AddEvents(kA, "ON", {0.0f, 1.0f, 2.0f});
    AddEvents(kA, "OFF", {0.9f, 1.9f, 2.9f});
  }
  void Find(const std::string& extra) {
    log.entries.clear();
    RunText("Find_Representative_Signal\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=S\n/SIGNAL_FOLDER=PROCESSED\n"
            "/SIGNAL_COMPONENTS=Y\n/EVENT_SEQUENCE=ON+OFF\n/RESULT_NAME=R\n" + extra + ";\n");
  }
  static const CRow* Result() { return g_pDataTable->FindSignal("GLOBAL", "R", SignalTypes::P2D, false, ""); }
};

TEST_F(RepresentativeTest, TheOddInstanceOfTheChosenComponentAsRecorded) {
  Find("");
  EXPECT_TRUE(Logged("\tInfo! The representive signal:\n\tfile:\t/data/a.c3d from frame 21 to frame 30"));
  const CRow* result = Result();
  ASSERT_NE(result, nullptr);
  ASSERT_EQ(result->GetFrameCount(), 10);
  EXPECT_EQ(result->GetValue(1, 0), 1.0f);
  EXPECT_NEAR(result->GetValue(10, 1), 0.0f, 1e-5);
  EXPECT_NEAR(result->GetValue(5, 1), std::sin(3.14159 * 4 / 9.0), 1e-5);
  // Again: the samples are replaced and one processing step stays.
  Find("");
  EXPECT_EQ(Result()->GetFrameCount(), 10);
  EXPECT_EQ(Result()->history.size(), 1u);
}

TEST_F(RepresentativeTest, NormalisedResultKeepsTheRateOfItsPoints) {
  Find("/NORMALIZE_RESULT_POINTS=19\n");
  const CRow* result = Result();
  ASSERT_NE(result, nullptr);
  ASSERT_EQ(result->GetFrameCount(), 19);
  EXPECT_EQ(result->GetValue(19, 0), 19.0f);
  // Nineteen points over the nine frame steps of the instance: twice the frame rate, not scaled again.
  EXPECT_NEAR(result->GetValue(3, 1), std::sin(3.14159 * 1 / 9.0), 1e-4);
}

TEST_F(RepresentativeTest, NoInstanceAndBadResultNames) {
  RunText("Find_Representative_Signal\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=S\n/SIGNAL_FOLDER=PROCESSED\n"
          "/SIGNAL_COMPONENTS=Y\n/EVENT_SEQUENCE=NONE+OFF\n/RESULT_NAME=R\n;\n");
  EXPECT_TRUE(Logged("\tWarning! Cannot find representive signal!"));
  ASSERT_NE(Result(), nullptr);
  EXPECT_TRUE(Result()->samples.empty());
  RunText("Find_Representative_Signal\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=S\n/SIGNAL_FOLDER=PROCESSED\n"
          "/SIGNAL_COMPONENTS=Y\n/RESULT_NAME=R+Q\n;\n");
  EXPECT_TRUE(Logged("\tError! You must specify exactly one RESULT_NAME for Find_Representative_Signal!"));
}

}  // namespace

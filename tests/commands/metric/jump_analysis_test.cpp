// Jump_Analysis on a countermovement jump whose force is piecewise linear between samples, so that
// the motion it gives is known in closed form: velocity, height and times to 1e-6; then the
// command on a force-platform trial (metrics, events, the summed force) and its refusals.
#include "commands/metric/jump_analysis.h"

#include <gtest/gtest.h>

#include <cmath>

#include "commands/event_creation/event_labels.h"
#include "commands/force/force_fixture.h"
#include "commands/metric/metric_commands.h"
#include "commands/metric/metric_support.h"
#include "pipeline/command_catalogue.h"

namespace {

using kw::metrics::AnalyseJump;
using kw::metrics::JumpMeasures;
using kw::metrics::JumpSettings;

constexpr double kRate = 1000.0, kMass = 70.0, kG = 9.81, kWeight = kMass * kG;
// The known motion: at rest to 1.0 s; unweighting to weight - 300 N at 1.2 s and back at 1.4 s;
// up to weight + P at 1.6 s, held to 1.8 s; off the plate within the next sample; a flight of
// 0.5 s; landing and standing. P is chosen so that the take-off velocity is g x 0.5 / 2.
constexpr double kTakeoffVelocity = kG * 0.5 / 2.0;
// Net impulse: -300 x 0.4 / 2 + 0.2 P / 2 + 0.2 P + (P - weight) x 0.001 / 2 = m v.
const double kPush = (kMass * kTakeoffVelocity + 60.0 + kWeight * 0.0005) / 0.3005;

double Ramp(double t, double t0, double t1, double f0, double f1) { return f0 + (f1 - f0) * (t - t0) / (t1 - t0); }

double Force(int i) {
  const double t = i / kRate;
  if (i <= 1000) return kWeight;
  if (i <= 1200) return Ramp(t, 1.0, 1.2, kWeight, kWeight - 300.0);
  if (i <= 1400) return Ramp(t, 1.2, 1.4, kWeight - 300.0, kWeight);
  if (i <= 1600) return Ramp(t, 1.4, 1.6, kWeight, kWeight + kPush);
  if (i <= 1800) return kWeight + kPush;
  if (i < 2301) return 0.0;
  if (i <= 2400) return 2.0 * kWeight;
  return kWeight;
}

std::vector<double> Countermovement(int from = 0) {
  std::vector<double> force;
  for (int i = from; i < 3000; ++i) force.push_back(Force(i));
  return force;
}

}  // namespace

TEST(JumpAnalysis, ACountermovementOfKnownMotionGivesItsHeightVelocityAndTimes) {
  JumpMeasures m;
  std::string why;
  ASSERT_TRUE(AnalyseJump(Countermovement(), kRate, JumpSettings{}, m, why)) << why;
  const double height = kTakeoffVelocity * kTakeoffVelocity / (2.0 * kG);
  EXPECT_NEAR(m.bodyWeight, kWeight, 1e-9);
  EXPECT_NEAR(m.bodyWeightDeviation, 0.0, 1e-9);
  EXPECT_NEAR(m.bodyMass, kMass, 1e-9);
  EXPECT_NEAR(m.onsetTime, 1.0, 1e-6);
  EXPECT_NEAR(m.takeoffTime, 1.801, 1e-6);
  EXPECT_NEAR(m.landingTime, 2.301, 1e-6);
  EXPECT_NEAR(m.timeToTakeoff, 0.801, 1e-6);
  EXPECT_NEAR(m.flightTime, 0.5, 1e-6);
  EXPECT_NEAR(m.takeoffVelocity, kTakeoffVelocity, 1e-6);
  EXPECT_NEAR(m.heightFromVelocity, height, 1e-6);
  EXPECT_NEAR(m.heightFromFlightTime, height, 1e-6);
  EXPECT_NEAR(m.peakForce, kWeight + kPush, 1e-6);
  // The power peaks at the last sample of the push: velocity there is the impulse to 1.8 s over m.
  EXPECT_NEAR(m.peakPower, (kWeight + kPush) * (0.3 * kPush - 60.0) / kMass, 1e-6);
  EXPECT_NEAR(m.modifiedRsi, height / 0.801, 1e-6);
}

TEST(JumpAnalysis, RefusalsSayWhy) {
  const struct {
    const char* what;
    std::vector<double> force;
    const char* because;
  } cases[] = {
      {"moving from the start", Countermovement(1100), "no quiet second before the take-off"},
      {"a short trial", std::vector<double>(500, kWeight), "shorter than a quiet second"},
      {"standing still", std::vector<double>(3000, kWeight), "never leaves body weight"},
      {"no take-off", [] {
         std::vector<double> f = Countermovement();
         for (size_t i = 1800; i < f.size(); ++i) f[i] = kWeight;
         return f;
       }(),
       "never falls below 20 N"},
  };
  for (const auto& c : cases) {
    JumpMeasures m;
    std::string why;
    EXPECT_FALSE(AnalyseJump(c.force, kRate, JumpSettings{}, m, why)) << c.what;
    EXPECT_NE(why.find(c.because), std::string::npos) << c.what << ": " << why;
  }
  // Without a landing the flight measures are missing, the rest are there.
  std::vector<double> f = Countermovement();
  for (size_t i = 2301; i < f.size(); ++i) f[i] = 0.0;
  JumpMeasures m;
  std::string why;
  ASSERT_TRUE(AnalyseJump(f, kRate, JumpSettings{}, m, why));
  EXPECT_EQ(m.landing, -1);
  EXPECT_TRUE(std::isnan(m.heightFromFlightTime));
  EXPECT_NEAR(m.takeoffVelocity, kTakeoffVelocity, 1e-6);
}

struct MetricFactoriesFirst {
  MetricFactoriesFirst() { kw::commands::AddMetricCommandFactories(); }
};

class JumpCommandTest : private MetricFactoriesFirst, public ForceTest {
 protected:
  float Metric(const std::string& file, const std::string& name) {
    CRow* row = kw::metrics::FindMetric(file, name, "JUMP");
    return row != nullptr ? row->GetValue(1, 0) : -1.0f;
  }
};

// The same jump split over two platforms (60 / 40), with 10 analog samples per frame.
TEST_F(JumpCommandTest, TheCommandStoresMeasuresEventsAndTheSummedForce) {
  C3DFile* trial = AddPlateTrial("jump.c3d", 300, 10, 2, [](int platform, int sample) {
    return VerticalLoad(static_cast<float>(Force(sample) * (platform == 0 ? 0.6 : 0.4)));
  });
  Run("Jump_Analysis\n;\n");
  EXPECT_EQ(LogText().find("Error!"), std::string::npos) << LogText();
  const std::string name = trial->GetFileName();
  const double height = kTakeoffVelocity * kTakeoffVelocity / (2.0 * kG);
  EXPECT_NEAR(Metric(name, "BODY_MASS"), kMass, 1e-3);
  EXPECT_NEAR(Metric(name, "TAKEOFF_VELOCITY"), kTakeoffVelocity, 1e-3);
  EXPECT_NEAR(Metric(name, "JUMP_HEIGHT_TAKEOFF_VELOCITY"), height, 1e-3);
  EXPECT_NEAR(Metric(name, "JUMP_HEIGHT_FLIGHT_TIME"), height, 1e-4);
  EXPECT_NEAR(Metric(name, "TIME_TO_TAKEOFF"), 0.801, 1e-5);
  CRow* takeoff = kw::events::FindEventLabel(name, "TAKEOFF");
  ASSERT_NE(takeoff, nullptr);
  EXPECT_NEAR(kw::events::EventTimes(*takeoff).at(0), 1.801, 1e-5);
  ASSERT_NE(kw::events::FindEventLabel(name, "JUMP_ONSET"), nullptr);
  ASSERT_NE(kw::events::FindEventLabel(name, "LANDING"), nullptr);
  CRow* summed = g_pDataTable->FindSignal(name, "VERTICAL_FORCE", SignalTypes::DERIVED, true, "JUMP");
  ASSERT_NE(summed, nullptr);
  EXPECT_NEAR(summed->GetValue(1, 0), kWeight, 1e-2);
}

TEST_F(JumpCommandTest, ATrialWithNoQuietSecondIsRefusedWithTheReason) {
  C3DFile* trial = AddPlateTrial("moving.c3d", 190, 10, 1, [](int, int sample) {
    return VerticalLoad(static_cast<float>(Force(sample + 1100)));
  });
  Run("Jump_Analysis\n;\n");
  EXPECT_NE(LogText().find("Error! Jump_Analysis: no jump analysed in " + trial->GetFileName() +
                           ": no quiet second before the take-off"),
            std::string::npos)
      << LogText();
  EXPECT_EQ(kw::metrics::FindMetric(trial->GetFileName(), "BODY_MASS", "JUMP"), nullptr);
}

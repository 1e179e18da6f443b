#include "models/core/segment_kinetics.h"

#include <cmath>

#include "kinetics_fixture.h"

namespace {

Vec Cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec Sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec Add(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

class SegmentKineticsTest : public KineticsTest {
 protected:
  // Kinematics of a segment at rest at frames 3 .. N-2 (accelerations missing at the ends), centre
  // of gravity c and proximal end p.
  void AtRest(const std::string& segment, Vec c, Vec p, Vec angularVelocity = {0, 0, 0}) {
    const int n = file.m_FrameCount;
    auto inner = [n](int f) { return f >= 3 && f <= n - 2; };
    Kinematic(segment, "CGAcc", [=](int f) { return inner(f) ? Vec{0, 0, 0} : Vec{kNo, kNo, kNo}; });
    Kinematic(segment, "AngAcc", [=](int f) { return inner(f) ? Vec{0, 0, 0} : Vec{kNo, kNo, kNo}; });
    Kinematic(segment, "AngVel", [=](int) { return angularVelocity; });
    Kinematic(segment, "CGPos", [=](int) { return c; });
    Kinematic(segment, "ProxEndPos", [=](int) { return p; });
  }
  static constexpr float kG = 9.81f;

  // A thigh (segment thigh, 7 kg, from the hip) and a shank (segment shank, 3 kg, from the knee) at
  // rest, the shank's acceleration missing at frame 10: the thigh carries both weights, the shank
  // its own, and frame 10 has no loads on either.
  void ExpectThighAndShankLoads(int thigh, int shank) {
    model.segments[static_cast<size_t>(thigh)].mass = 7.0f;
    model.segments[static_cast<size_t>(shank)].mass = 3.0f;
    const Vec hip{0, 0, 0.9f}, knee{0, 0, 0.5f}, thighCentre{0, 0.02f, 0.7f}, shankCentre{0, 0.05f, 0.3f};
    Pose(thigh, hip, 1, 20);
    Pose(shank, knee, 1, 20);
    AtRest("THIGH", thighCentre, hip);
    AtRest("SHANK", shankCentre, knee);
    Kinematic("SHANK", "CGAcc", [](int f) { return f >= 3 && f <= 18 && f != 10 ? Vec{0, 0, 0} : Vec{kNo, kNo, kNo}; });
    kw::models::ComputeKinetics(model, file);
    const Vec thighWeight{0, 0, 7.0f * kG}, shankWeight{0, 0, 3.0f * kG};
    ExpectVec(At("THIGH", "ProxEndForce", 9), Add(thighWeight, shankWeight), 1e-3f);
    ExpectVec(At("THIGH", "ProxEndTorque", 9),
              Add(Cross(Sub(thighCentre, hip), thighWeight), Cross(Sub(shankCentre, hip), shankWeight)), 1e-4f);
    ExpectVec(At("SHANK", "ProxEndTorque", 9), Cross(Sub(shankCentre, knee), shankWeight), 1e-4f);
    for (const char* segment : {"THIGH", "SHANK"}) {
      ExpectVec(At(segment, "ProxEndForce", 10), {kNo, kNo, kNo});
      ExpectVec(At(segment, "ProxEndTorque", 10), {kNo, kNo, kNo});
    }
  }
};

TEST_F(SegmentKineticsTest, ASegmentAtRestCarriesItsWeight) {
  MakeModel({"LAB", "SHANK"});
  model.segments[1].mass = 3.0f;
  model.chains = {{0, 1}, {1}};
  const Vec c{0.1f, 0.2f, 0.3f}, p{0.1f, 0.25f, 0.5f};
  Pose(1, p, 1, 20);
  AtRest("SHANK", c, p);
  kw::models::ComputeKinetics(model, file);
  const Vec weight{0, 0, 3.0f * kG};  // -m g with g = (0, 0, -9.81)
  for (int f : {1, 2, 19, 20}) {
    SCOPED_TRACE(f);
    ExpectVec(At("SHANK", "ProxEndForce", f), {kNo, kNo, kNo});
    ExpectVec(At("SHANK", "ProxEndTorque", f), {kNo, kNo, kNo});
  }
  for (int f : {3, 10, 18}) {
    ExpectVec(At("SHANK", "ProxEndForce", f), weight);
    ExpectVec(At("SHANK", "ProxEndTorque", f), Cross(Sub(c, p), weight));
  }
}

TEST_F(SegmentKineticsTest, APlatformForceAtItsCentreOfPressureWithAFreeMoment) {
  MakeModel({"LAB", "FOOT"});
  model.segments[1].mass = 1.2f;
  model.chains = {{0, 1}, {1}};
  const Vec c{0.1f, 0.0f, 0.05f}, p{0.0f, 0.0f, 0.08f};
  Pose(1, p, 1, 20);
  AtRest("FOOT", c, p);
  const Vec ground{15.0f, -4.0f, 600.0f}, cop{0.15f, 0.02f, 0.0f}, free{0.0f, 0.0f, 1.5f};
  Platform(1, [&](int sample) {
    PlateSample s;
    if (sample >= 2 * 5 - 1 && sample <= 2 * 12) s = {ground, cop, free};  // frames 5 .. 12
    return s;
  });
  Assign(1, 1, 5, 12);
  kw::models::ComputeKinetics(model, file);
  const Vec weight{0, 0, 1.2f * kG};
  ExpectVec(At("FOOT", "ProxEndForce", 4), weight);
  ExpectVec(At("FOOT", "ProxEndForce", 5), Sub(weight, ground), 1e-3f);
  const Vec torque = Sub(Cross(Sub(c, p), weight), Add(Cross(Sub(cop, p), ground), free));
  ExpectVec(At("FOOT", "ProxEndTorque", 8), torque, 1e-3f);
  ExpectVec(At("FOOT", "ProxEndForce", 13), weight);
}

TEST_F(SegmentKineticsTest, AMissingAssignedForceOrFreeMomentBlanksTheFrame) {
  MakeModel({"LAB", "FOOT"});
  model.chains = {{0, 1}, {1}};
  Pose(1, {0, 0, 0}, 1, 20);
  AtRest("FOOT", {0, 0, 0}, {0, 0, 0});
  Platform(1, [](int sample) {
    PlateSample s{{0, 0, 100}, {0, 0, 0}, {0, 0, 0}};
    if (sample == 2 * 6 - 1) s.force = {kNo, kNo, kNo};   // frame 6
    if (sample == 2 * 8 - 1) s.moment = {kNo, kNo, kNo};  // frame 8
    return s;
  });
  Assign(1, 1, 5, 10);
  kw::models::ComputeKinetics(model, file);
  for (int f : {6, 8}) {
    ExpectVec(At("FOOT", "ProxEndForce", f), {kNo, kNo, kNo});
    ExpectVec(At("FOOT", "ProxEndTorque", f), {kNo, kNo, kNo});
  }
  ExpectVec(At("FOOT", "ProxEndForce", 7), {0, 0, kG - 100.0f}, 1e-3f);
}

TEST_F(SegmentKineticsTest, ASpinAboutANonPrincipalAxisNeedsAMoment) {
  MakeModel({"LAB", "BODY"});
  model.segments[1].mass = 0.0f;
  model.segments[1].inertia = {0.1f, 0.3f, 0.2f};
  model.chains = {{0, 1}, {1}};
  // The segment turned 90 degrees about the laboratory z: its x axis is the laboratory y.
  const float rotation[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  Pose(1, {0, 0, 0}, 1, 20, rotation);
  // 2 rad/s about the segment's (x + y) direction, in laboratory axes.
  const float w = 2.0f / std::sqrt(2.0f);
  const Vec omegaLab{-w, w, 0.0f};
  AtRest("BODY", {0, 0, 0}, {0, 0, 0}, omegaLab);
  kw::models::ComputeKinetics(model, file);
  // Segment axes: w_s = (w, w, 0), H = (0.1 w, 0.3 w, 0), w_s x H = (0, 0, 0.2 w^2): about the
  // segment's z, which is the laboratory z.
  ExpectVec(At("BODY", "ProxEndTorque", 10), {0, 0, 0.2f * w * w}, 1e-5f);
  ExpectVec(At("BODY", "ProxEndForce", 10), {0, 0, 0});
}

TEST_F(SegmentKineticsTest, AChainSumsItsDistalSegmentsAndAMissingDistalPoseBlanksTheFrame) {
  MakeModel({"LAB", "THIGH", "SHANK", "LOOSE"});
  model.chains = {{0, 1, 2}, {1, 2}, {2}};  // LOOSE has none
  ExpectThighAndShankLoads(1, 2);
  // A segment without a chain has no loads, not zero ones.
  ExpectVec(At("LOOSE", "ProxEndForce", 9), {kNo, kNo, kNo});
}

// A chain may list a segment before one of lower index (the distal segment first in the model):
// its sums are the same, member by member in the chain's order.
TEST_F(SegmentKineticsTest, AChainWhoseDistalSegmentComesFirstInTheModelSumsTheSame) {
  MakeModel({"LAB", "SHANK", "THIGH"});
  model.chains = {{0, 2, 1}, {1}, {2, 1}};
  ExpectThighAndShankLoads(2, 1);
}

}  // namespace

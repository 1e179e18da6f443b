// The conventional gait model on a hand-made standing subject: marker names and measurements, the
// hip regression, the chord construction, the build's refusals, the joints, the poses of a moved
// trial and the drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "models/classic/vcm_model.h"
#include "models/classic/vcm_test_support.h"
#include "models/core/gait_geometry.h"
#include "models/core/model_results.h"
#include "platform/scripted_user_interface.h"
#include "support/pick_range_view.h"
#include "support/recording_draw_sink.h"

namespace {

namespace gait = kw::models::gait;
using vcmtest::Point;

float Distance(const Point& a, const Point& b) { return gait::Distance(a, b); }

using drawtest::PickView;

// Checks the regression against numbers worked out beforehand. The hip offset comes to 0.0756125 -
// 0.0153 = 0.0603125 m, and the expected coordinates carry six decimals, hence the tolerance of
// 2e-6.
TEST(VcmGeometry, HipRegressionOfThePublishedConstants) {
  // All flags off with the lengths of the Part: hip offset 1.315 x 0.0575 - 0.0153.
  const double offset = 1.315 * 0.0575 - 0.0153;
  const gait::HipCentres hips = gait::HipRegression(0.155, 0.05, 0.0125, offset);
  const Point right{0.048814f, -0.043047f, -0.069771f};
  for (size_t c = 0; c < 3; ++c) {
    EXPECT_NEAR(hips.right[c], right[c], 2e-6) << c;
    // The two hips are mirror images across the pelvis's midline, so the left one differs from the
    // right in the sign of x alone: -0.048814 instead of 0.048814, with y and z equal.
    EXPECT_NEAR(hips.left[c], c == 0 ? -right[c] : right[c], 2e-6) << c;
  }
}

// The expected values follow from geometry, not from stored results. The proximal centre, the
// joint centre and the marker form a triangle with its right angle at the joint centre, so h
// squared is the marker's distance squared less half the width squared. In the knee case that is
// 0.1277 - 0.0025 = 0.1252, which gives h of about 0.354 m.
TEST(VcmGeometry, ChordPutsTheCentreHalfAWidthFromTheMarkerAtARightAngle) {
  struct Case {
    const char* what;
    Point proximal, marker, reference;
    // The width is the joint's full width, halved where it is used; extra is added along the chord
    // after the centre is found; side is 1 for the right limb and -1 for the left.
    float width, extra, side;
    // In the last case the marker is 0.04 m from the proximal centre while half the width is 0.05
    // m. No right-angled triangle has a leg longer than its hypotenuse, so the call has to return
    // false.
    bool fits;
  } cases[] = {
      {"knee", {0.08f, -0.05f, 0.85f}, {0.14f, -0.01f, 0.5f}, {0.16f, -0.01f, 0.7f}, 0.1f, 0.0f, 1.0f, true},
      {"left ankle", {-0.09f, -0.02f, 0.5f}, {-0.12f, -0.03f, 0.08f}, {-0.13f, -0.01f, 0.3f}, 0.07f, 0.0f, -1.0f, true},
      // The extra length moves the centre along the chord, past the right angle.
      {"adjusted", {0.09f, -0.02f, 0.5f}, {0.12f, -0.03f, 0.08f}, {0.13f, -0.01f, 0.3f}, 0.07f, 0.02f, 1.0f, true},
      // Half the width not below the distance: nothing is defined.
      {"too wide", {0.0f, 0.0f, 0.5f}, {0.0f, 0.0f, 0.46f}, {0.05f, 0.0f, 0.48f}, 0.1f, 0.0f, 1.0f, false},
  };
  for (const Case& c : cases) {
    gait::ChordResult chord;
    const Point direction = gait::Unit(gait::Subtract(c.reference, c.proximal));
    ASSERT_EQ(gait::ChordJointCentre(c.proximal, c.marker, c.reference, direction, c.width, c.extra, c.side, chord),
              c.fits)
        << c.what;
    // A refused case ends here, because chord then holds no centre to measure.
    if (!c.fits) continue;
    // The centre before the extra length: the chord point at h.
    const Point axis = gait::Unit(gait::Subtract(chord.centre, c.proximal));
    // The axis is taken from the finished centre, yet it still runs through the point at h, since
    // the extra length moves the centre along that same line. In the adjusted case the centre lies
    // 0.02 m beyond this point.
    const Point atH = gait::Add(c.proximal, gait::Scale(axis, chord.h));
    EXPECT_NEAR(Distance(atH, c.marker), c.width / 2.0f, 1e-5) << c.what;
    // Both vectors have unit length, so the dot product is the cosine of the angle at the chord
    // point and 0 means a right angle.
    EXPECT_NEAR(gait::Dot(gait::Unit(gait::Subtract(c.marker, atH)), axis), 0.0f, 1e-4) << c.what;
    EXPECT_NEAR(Distance(chord.centre, c.proximal), chord.h + c.extra, 1e-5) << c.what;
    // The centre lies in the plane of the proximal centre, the marker and the reference.
    const Point normal = gait::Unit(gait::Cross(gait::Subtract(c.marker, c.proximal), gait::Subtract(c.reference, c.proximal)));
    // With a unit normal the dot product is the centre's distance from the plane in metres, so the
    // tolerance is a hundredth of a millimetre.
    EXPECT_NEAR(gait::Dot(gait::Subtract(chord.centre, c.proximal), normal), 0.0f, 1e-5) << c.what;
  }
}

// Gives each test a scripted user interface. As a fixture member it exists before the test body
// makes its workspace and is destroyed after it, so a model can report to it during its whole
// life.
class VcmModel : public ::testing::Test {
 protected:
  kw::platform::ScriptedUserInterface ui;
};

// Each case gives the standing trial another set of labels, runs AssignMarkerNames directly and
// reads the names it left in the pelvis and the legs. No segment is built, so the markers'
// positions play no part in the checks.
TEST_F(VcmModel, MarkerNamesComeFromTheTrialsLabels) {
  struct Case {
    const char* what;
    std::map<std::string, Point> markers;
    std::function<void(const LinkModel_VCM&)> check;
  };
  // The alternative labels get the positions of the usual ones, which are then erased, so the
  // assignment can find the pelvis by the alternatives only. They differ in case and in a trailing
  // blank on purpose.
  std::map<std::string, Point> renamed = vcmtest::StandingMarkers();
  renamed["rasis"] = renamed.at("RASI");
  renamed["LASIS"] = renamed.at("LASI");
  renamed["SACRUM "] = renamed.at("SACR");
  for (const char* gone : {"RASI", "LASI", "SACR", "RTHI"}) renamed.erase(gone);
  // Five of the six device markers, with LKAX left out, to show that an incomplete device is not
  // switched on.
  std::map<std::string, Point> kad = vcmtest::StandingMarkers();
  for (const char* name : {"RKAD1", "RKAD2", "RKAX", "LKAD1", "LKAD2"}) kad[name] = {0.0f, 0.0f, 0.4f};
  // The sixth marker completes the device, and both knee markers go, as the device stands in their
  // place in this trial.
  std::map<std::string, Point> allKad = kad;
  allKad["LKAX"] = {0.0f, 0.0f, 0.4f};
  allKad.erase("RKNE");
  allKad.erase("LKNE");
  const Case cases[] = {
      {"pelvis as labelled, trailing blank gone; no thigh wand",
       renamed,
       [](const LinkModel_VCM& m) {
         // The match ignores case, but the name stored is the trial's own spelling: rasis stays in
         // lower case, and only the blank after SACRUM is dropped.
         EXPECT_EQ(m.pelvisMarkers, (CStringTriple{"rasis", "LASIS", "SACRUM"}));
         EXPECT_EQ(m.pelvisTracking, (std::vector<std::string>{"rasis", "LASIS", "SACRUM"}));
         // The missing wand is left out of the list instead of leaving an empty name in it. The
         // hip centre HH_RHIP is a tracking target of the thigh all the same.
         EXPECT_EQ(m.rightLeg.thighTracking, (std::vector<std::string>{"RKNE", "HH_RHIP"}));
         EXPECT_EQ(m.rightLeg.thigh.first, "");
         EXPECT_EQ(m.leftLeg.thighTracking, (std::vector<std::string>{"LKNE", "LTHI", "HH_LHIP"}));
       }},
      {"five device markers", kad,
       [](const LinkModel_VCM& m) {
         // The device names are filled in even though the device stays off: names and switch are
         // decided separately.
         EXPECT_FALSE(m.useKad);
         EXPECT_EQ(m.rightLeg.kadMarkers, (CStringTriple{"RKAD1", "RKAD2", "RKAX"}));
         EXPECT_EQ(m.leftLeg.kadMarkers.second, "LKAD2");
       }},
      {"six device markers, no knee marker", allKad,
       [](const LinkModel_VCM& m) {
         EXPECT_TRUE(m.useKad);
         // RKNE stays a tracking target although this trial has no such marker.
         EXPECT_EQ(m.rightLeg.thighTracking, (std::vector<std::string>{"RKNE", "RTHI", "HH_RHIP"}));
         EXPECT_EQ(m.leftLeg.thighTracking, (std::vector<std::string>{"LKNE", "LTHI", "HH_LHIP"}));
       }},
      {"the full set", vcmtest::StandingMarkers(),
       [](const LinkModel_VCM& m) {
         // The same pattern runs down the leg: a segment's own markers come first and the joint
         // centre at its upper end comes last.
         EXPECT_EQ(m.rightLeg.shankTracking, (std::vector<std::string>{"RANK", "RTIB", "HH_RKNEE"}));
         EXPECT_EQ(m.leftLeg.footTracking, (std::vector<std::string>{"LTOE", "LANK", "HH_LANKLE"}));
         EXPECT_EQ(m.rightLeg.foot, (CStringPair{"RANK", "RTOE"}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vcmtest::Workspace workspace(c.markers);
    LinkModel_VCM* model = workspace.NewModel(false);
    model->AssignMarkerNames();
    c.check(*model);
  }
}

// A cleared flag marks a value as entered by hand, which the computation keeps; a set flag lets it
// be overwritten. The cases also cover what the regressions do when one or both leg lengths are
// missing.
TEST_F(VcmModel, MeasurementsFollowTheirCalculatedFlags) {
  struct Case {
    const char* what;
    std::function<void(GaitMeasurements&)> set;
    std::vector<std::string> missing;
    std::function<void(const GaitMeasurements&)> check;
  };
  const Case cases[] = {
      {"left ankle missing", [](GaitMeasurements& m) { m.calculated[GaitMeasurements::kRightLegLength] = false, m.rightLegLength = 0.8f; },
       {"LANK"},
       [](const GaitMeasurements& m) {
         EXPECT_FLOAT_EQ(m.leftLegLength, 0.0f);
         // A leg without a length is left out of the mean. The single 0.8 m gives 0.10304 -
         // 0.04856 = 0.05448; averaging it with the left leg's 0 would use 0.4 m and give 0.00296.
         EXPECT_NEAR(m.apDistance, 0.1288 * 0.8 - 0.04856, 1e-6);
         EXPECT_NEAR(m.hipOffset, 0.115 * 0.8 - 0.0153, 1e-6);
       }},
      {"no leg lengths", [](GaitMeasurements&) {}, {"LANK", "RANK"},
       [](const GaitMeasurements& m) {
         // With no length at all the regressions run on 0 and leave their constant terms, which
         // are negative and are not clamped.
         EXPECT_NEAR(m.apDistance, -0.04856, 1e-6);
         EXPECT_NEAR(m.hipOffset, -0.0153, 1e-6);
       }},
      {"widths back to their defaults",
       [](GaitMeasurements& m) {
         // A negative width is not kept even with its flag cleared: the right knee goes back to
         // 0.087. The left knee's 0.1 is a usable width, but the case leaves its flag alone, so it
         // is overwritten too.
         m.rightKneeWidth = -1.0f;
         m.calculated[GaitMeasurements::kRightKneeWidth] = false;
         m.leftKneeWidth = 0.1f;
       },
       {},
       [](const GaitMeasurements& m) {
         EXPECT_FLOAT_EQ(m.rightKneeWidth, 0.087f);
         EXPECT_FLOAT_EQ(m.leftKneeWidth, 0.086f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<std::string, Point> markers = vcmtest::StandingMarkers();
    for (const std::string& name : c.missing) markers.erase(name);
    vcmtest::Workspace workspace(markers);
    LinkModel_VCM* model = workspace.NewModel(false);
    model->AssignMarkerNames();
    // The case's values go in after the names are assigned and before the computation, so
    // ComputeSubjectMeasurements meets them as it would meet a user's entries.
    c.set(model->gaitMeasurements);
    model->ComputeSubjectMeasurements();
    c.check(model->gaitMeasurements);
  }
}

// Follows a complete build of the standing subject from segments and joint centres to the joints
// and the chains made from them.
TEST_F(VcmModel, BuildPlacesTheJointCentresAndListsTheJoints) {
  vcmtest::Workspace workspace;
  LinkModel_VCM* model = workspace.NewModel();
  for (const char* code : {"RPV", "RTH", "LTH", "RSK", "LSK", "RFT", "LFT", "RMF", "LMF"}) {
    const CSegment_Base* segment = model->FindSegment(code);
    ASSERT_NE(segment, nullptr) << code;
    EXPECT_TRUE(segment->isBuilt) << code;
  }
  const std::map<std::string, Point> markers = vcmtest::StandingMarkers();
  const GaitMeasurements& m = model->gaitMeasurements;
  EXPECT_NEAR(m.asisDistance, 0.24f, 1e-6);
  for (bool right : {true, false}) {
    const VcmLeg& leg = model->Leg(right);
    const std::string side = right ? "R" : "L";
    // Mirror images on the two sides.
    EXPECT_NEAR(leg.hipLab[0], (right ? 1 : -1) * model->rightLeg.hipLab[0], 1e-5);
    // The knee and ankle centres come from the chord construction, which puts them half the
    // joint's width from the marker. The width is read from the model, so the check holds for
    // whatever default is in force.
    EXPECT_NEAR(Distance(leg.kneeLab, markers.at(side + "KNE")), (right ? m.rightKneeWidth : m.leftKneeWidth) / 2, 1e-5);
    EXPECT_NEAR(Distance(leg.ankleLab, markers.at(side + "ANK")), (right ? m.rightAnkleWidth : m.leftAnkleWidth) / 2,
                1e-5);
    // The joint centres are targets of the standing trial (frame 1).
    const CRow* knee = g_pDataTable->FindSignal(vcmtest::Workspace::kStanding, right ? "HH_RKNEE" : "HH_LKNEE",
                                                SignalTypes::TARGET, false, "");
    ASSERT_NE(knee, nullptr);
    // Frames count from 1 and components from 0, so this is the height z in the first frame.
    EXPECT_FLOAT_EQ(knee->GetValue(1, 2), leg.kneeLab[2]);
  }
  // Hips, knees and ankles as joints of the segment pairs; the lab-aligned feet take none.
  std::vector<std::string> joints;
  // Each joint becomes one string of name and segment pair, so a right name on a wrong pair fails
  // as well.
  for (const LinkModelJoint& joint : model->joints) joints.push_back(joint.name + ":" + joint.firstSegment + ">" + joint.secondSegment);
  for (const char* expected : {"RHIP:RPV>RTH", "LHIP:RPV>LTH", "RKNEE:RTH>RSK", "LKNEE:LTH>LSK", "RANKLE:RSK>RFT",
                               "LANKLE:LSK>LFT"})
    EXPECT_NE(std::find(joints.begin(), joints.end(), expected), joints.end()) << expected;
  // A code with no joint name of its own falls back to the code with _JOINT behind it.
  EXPECT_EQ(ClassicJointName("XYZ"), "XYZ_JOINT");
  // The chains: the pelvis carries the whole leg.
  const int32_t pelvis = model->FindSegmentIndex("RPV");
  // The six joints above link seven segments: the pelvis, two thighs, two shanks and two feet. RMF
  // and LMF have no joint and so are not counted.
  EXPECT_EQ(model->kineticChains[static_cast<size_t>(pelvis)].size(), 7u);
}

// Each case spoils one input and checks three things: which segments stay unbuilt, that the reason
// is logged as an error, and that the same report reaches the model's log and the results window.
TEST_F(VcmModel, BuildRefusalsSayWhyASegmentStaysUnbuilt) {
  struct Case {
    const char* what;
    // Changes the markers before the trial is made; settings changes the model after the names are
    // assigned. Either may be null, which leaves an empty function that the loop tests before
    // calling.
    std::function<void(std::map<std::string, Point>&)> markers;
    std::function<void(LinkModel_VCM&)> settings;
    std::vector<std::string> unbuilt;
    const char* error;
  };
  const Case cases[] = {
      // Without a pelvis no hip is placed: nothing below it is built on the hips it never placed.
      {"no sacrum", [](auto& m) { m.erase("SACR"); }, nullptr,
       {"RPV", "RTH", "LTH", "RSK", "LSK", "RFT", "LFT", "RMF", "LMF"},
       "The pelvis needs the sacrum marker labelled SACR or SACRUM in the standing trial."},
      {"no right knee marker", [](auto& m) { m.erase("RKNE"); }, nullptr, {"RTH", "RSK", "RFT", "RMF"},
       "The right ankle needs the right knee joint centre, which this build could not place."},
      {"knee wider than the thigh is long", nullptr,
       [](LinkModel_VCM& model) {
         // Without clearing the flag the build would compute the width again and the case would
         // test nothing. Half of 1 m is more than the distance from the hip to the knee marker, so
         // the chord has no solution.
         model.gaitMeasurements.calculated[GaitMeasurements::kRightKneeWidth] = false;
         model.gaitMeasurements.rightKneeWidth = 1.0f;
       },
       {"RTH"}, "right knee width does not fit"},
      // A pelvis turned 45 degrees about the vertical gives the laboratory-aligned feet no axes.
      {"turned pelvis",
       [](auto& m) {
         for (const char* name : {"RASI", "LASI", "SACR"}) {
           Point& p = m.at(name);
           // Both coordinates are copied first, because p[0] is overwritten before p[1] is
           // computed from the old x. The factor is the sine and cosine of 45 degrees: (0.12, 0)
           // becomes about (0.085, 0.085).
           const float x = p[0], y = p[1];
           p[0] = 0.7071068f * (x - y);
           p[1] = 0.7071068f * (x + y);
         }
       },
       nullptr, {"RMF", "LMF"}, "not aligned closely enough"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<std::string, Point> markers = vcmtest::StandingMarkers();
    if (c.markers) c.markers(markers);
    vcmtest::Workspace workspace(markers);
    LinkModel_VCM* model = workspace.NewModel(false);
    model->AssignMarkerNames();
    // The names have just been assigned by hand, so the mark that asks for an assignment is
    // cleared before the build.
    model->markerAssignmentPending = false;
    if (c.settings) c.settings(*model);
    CProcessingLog log;
    model->BuildModel(log);
    for (const std::string& code : c.unbuilt) {
      const CSegment_Base* segment = model->FindSegment(code);
      ASSERT_NE(segment, nullptr) << code;
      EXPECT_FALSE(segment->isBuilt) << code;
    }
    bool said = false;
    // Text and severity must meet in the same entry; the right words in a mere warning do not
    // count.
    for (const auto& entry : log.entries) said = said || (entry.text.find(c.error) != std::string::npos && entry.severity == LOG_ERROR);
    EXPECT_TRUE(said) << c.error;
    // The model's log and the results window end with the same report, texts and all.
    const auto endsWithReport = [&log](const CProcessingLog& whole) {
      // The size is compared first, since stepping back further than the log's start would be
      // undefined. Only the end is compared because both logs may hold entries from before this
      // build.
      return whole.entries.size() >= log.entries.size() &&
             std::equal(log.entries.begin(), log.entries.end(), whole.entries.end() - static_cast<std::ptrdiff_t>(log.entries.size()));
    };
    EXPECT_TRUE(endsWithReport(*model->modelLog));
    EXPECT_TRUE(endsWithReport(kw::models::LastResults()));
    // Each unbuilt segment is named in an error line and never reported built.
    for (const std::string& code : c.unbuilt) {
      // The success line is searched for as a part of an entry, while the failure line has to
      // match in full.
      bool created = false, failed = false;
      for (const auto& entry : log.entries) {
        created = created || entry.text.find("Created Successfully :\t" + code) != std::string::npos;
        failed = failed || entry.text == "\tError!\tSegment " + code + " could not be built.";
      }
      EXPECT_FALSE(created) << code;
      EXPECT_TRUE(failed) << code;
    }
  }
}

// The standing pose is the reference, and the walk is a known rigid motion of it, so each expected
// value follows from the standing one by swapping coordinates.
TEST_F(VcmModel, PosesOfAMovedTrialCarryTheStandingPoses) {
  vcmtest::Workspace workspace;
  LinkModel_VCM* model = workspace.NewModel();
  // The walk: the standing subject moved 1 m forward and turned 90 degrees about z; frame 3 lacks
  // the right thigh wand, frame 4 the sacrum.
  const std::map<std::string, Point> markers = vcmtest::StandingMarkers();
  const auto moved = [&markers](const std::string& label, int32_t frame) -> Point {
    // A marker counts as unseen when its x is not a number, whatever y and z hold.
    if ((frame == 3 && label == "RTHI") || (frame == 4 && label == "SACR")) return {NAN, 0.0f, 0.0f};
    const Point p = markers.at(label);
    // A quarter turn about z takes (x, y) to (-y, x); the metre forward is then added to y. Height
    // is unchanged.
    return {-p[1], p[0] + 1.0f, p[2]};
  };
  C3DFile* walk = workspace.AddTrial("/trials/walk.c3d", vcmtest::Labels(markers), 5, moved);
  // The trial is tied to the model by name, which is how RecomputeAssignedFiles finds it.
  walk->SetModelName(model->GetName());
  CProcessingLog log;
  model->RecomputeAssignedFiles(log);
  const int32_t thigh = model->FindSegmentIndex("RTH"), pelvis = model->FindSegmentIndex("RPV");
  const CSegment_Base* standingThigh = model->FindSegment("RTH");
  const float* rotation = walk->GetSegmentRotation(1, thigh);
  ASSERT_NE(rotation, nullptr);
  // Each axis turned: (x, y, z) -> (-y, x, z).
  for (int row = 0; row < 3; ++row) {
    // The rows of the matrix are the segment's axes in the laboratory, so each row turns like a
    // point but without the metre of translation.
    const auto& axis = standingThigh->currentRotation;
    EXPECT_NEAR(rotation[3 * row], -axis[3 * row + 1], 1e-4) << row;
    EXPECT_NEAR(rotation[3 * row + 1], axis[3 * row], 1e-4) << row;
    EXPECT_NEAR(rotation[3 * row + 2], axis[3 * row + 2], 1e-4) << row;
  }
  // The knee target follows the thigh; without the sacrum the pelvis and the hips are missing.
  const CRow* knee = g_pDataTable->FindSignal(walk->GetFileName(), "HH_RKNEE", SignalTypes::TARGET, false, "");
  const CRow* hip = g_pDataTable->FindSignal(walk->GetFileName(), "HH_RHIP", SignalTypes::TARGET, false, "");
  ASSERT_NE(knee, nullptr);
  ASSERT_NE(hip, nullptr);
  EXPECT_NEAR(knee->GetValue(1, 0), -model->rightLeg.kneeLab[1], 1e-4);
  EXPECT_NEAR(knee->GetValue(1, 1), model->rightLeg.kneeLab[0] + 1.0f, 1e-4);
  // -999999 is the value for missing data, used for residuals and coordinates alike.
  EXPECT_EQ(walk->GetSegmentResidual(4, pelvis), -999999.0f);
  EXPECT_EQ(hip->GetValue(4, 0), -999999.0f);
  // Component 3 of a target is its residual, and -1 marks the point as not seen.
  EXPECT_EQ(hip->GetValue(4, 3), -1.0f);
  // Without its wand the thigh has two of its three targets in frame 3: no pose, no knee.
  EXPECT_EQ(walk->GetSegmentResidual(3, thigh), -999999.0f);
  EXPECT_EQ(knee->GetValue(3, 0), -999999.0f);
  // The left thigh still has its three targets in this frame, so one lost marker costs only the
  // segment that uses it.
  EXPECT_NE(walk->GetSegmentResidual(3, model->FindSegmentIndex("LTH")), -999999.0f);
  // A second run gives the same poses (no joint centre of the first run is read back).
  const float before = walk->GetSegmentRotation(2, thigh)[4];
  model->RecomputeAssignedFiles(log);
  EXPECT_FLOAT_EQ(walk->GetSegmentRotation(2, thigh)[4], before);
}

// Pick names are handed out in sequence over the ranges, so the joints have to start right after
// the last name of the range before theirs.
TEST_F(VcmModel, DrawingPicksTheJointsAfterTheRunningName) {
  vcmtest::Workspace workspace;
  LinkModel_VCM* model = workspace.NewModel();
  // Cutting the list to three joints fixes the names to expect, 11 to 13.
  model->joints.resize(3);
  model->segments[static_cast<size_t>(model->FindSegmentIndex("LSK"))]->isBuilt = 0;
  RecordingDrawSink sink;
  PickView view;
  // Range 3 already holds the names 1 to 10; the model's joints are to fill range 4.
  view.SetPickRange(3, 1, 10);
  ModelDrawRequest request;
  request.mode = RenderMode::Selection;
  sink.selection = true;
  model->Drawing().Draw(sink, view, request);
  // The laboratory triad and one triad per built segment (the unbuilt shank gets none).
  int triads = 0;
  // The sink records one such call for each triad, which makes it a count of the triads drawn.
  for (const std::string& call : sink.calls) triads += call == "lighting off";
  int32_t first = 0, last = 0;
  view.GetPickRange(4, first, last);
  EXPECT_EQ(first, 11);
  EXPECT_EQ(last, 13);
  // Nine segments less the left shank are eight, and the laboratory makes nine.
  EXPECT_EQ(triads, 9);
  EXPECT_EQ(sink.spheres.size(), 3u);
  for (uint32_t name : {11u, 12u, 13u}) EXPECT_NE(std::find(sink.names.begin(), sink.names.end(), name), sink.names.end());
  request.mode = RenderMode::Normal;
  sink.selection = false;
  model->Drawing().Draw(sink, view, request);
  view.GetPickRange(4, first, last);
  // In normal mode no names are given out: range 4 ends at 10, where range 3 ends, and so is
  // empty.
  EXPECT_EQ(last, 10);
}

}  // namespace

// The landmark commands on the shank workspace: the texts they store, where the built model places
// what they define, and what they refuse before changing anything.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "commands/model_building/landmark_commands.h"
#include "model_config_fixture.h"
#include "models/core/landmark_item.h"

namespace {

using modelconfig::ExpectNear;
using modelconfig::Markers;
using modelconfig::ModelConfigTest;
using modelconfig::Point;

// Runs landmark statements on the shank workspace and compares the stored landmark records, and
// the positions the model gives them, with known marker positions. The helpers look a landmark up
// by name and return its record or its location. Success cases check offsets, targets and places.
// Refusal cases start from a fresh log and check both the message and that the model's landmarks
// are as they were, since a command has to validate everything before it writes.
class LandmarkCommands : public ModelConfigTest {
 protected:
  const CLandmarkItem* Landmark(const std::string& name) const { return model->FindLandmark(name); }
  // A landmark that does not exist gives an impossible position, so a comparison fails instead of
  // dereferencing null.
  Point Location(const std::string& name) const {
    const CLandmarkItem* landmark = Landmark(name);
    return landmark != nullptr ? landmark->location : Point{-999999.0f, 0.0f, 0.0f};
  }
};

// The second statement differs in the case of the name and still finds the first record. It
// replaces the spelling and the reference target too, so one landmark remains.
TEST_F(LandmarkCommands, VirtualTargetStoresSixDigitOffsetsAndUpdatesOneRecord) {
  RunText("VIRTUAL_TARGET\n/NAME=vKnee\n/REFERENCE_TARGET=KL\n/OFFSET_X=0.1234567\n/OFFSET_Y=0\n/OFFSET_Z=-0.05\n;\n");
  RunText("VIRTUAL_TARGET\n/NAME=VKNEE\n/REFERENCE_TARGET=KM\n/OFFSET_X=0.1234567\n/OFFSET_Y=0\n/OFFSET_Z=-0.05\n;\n");
  ASSERT_EQ(model->landmarks.size(), 1u);
  const CLandmarkItem& landmark = *model->landmarks[0];
  EXPECT_EQ(landmark.name, "VKNEE");
  EXPECT_EQ(landmark.segmentName, "LAB");
  EXPECT_TRUE(landmark.calibrationOnly);
  EXPECT_EQ(landmark.targetNames, std::vector<std::string>{"KM"});
  EXPECT_EQ(landmark.targetTypes, std::vector<std::string>{"TARGET"});
  // Only the long value changes: 0.1234567 becomes 0.123457, while 0 and -0.05 are kept without
  // padding.
  EXPECT_EQ(landmark.offsetExpressions, (std::array<std::string, 3>{"0.123457", "0", "-0.05"}));
  EXPECT_EQ(ErrorCount(), 0) << Errors();

  log = CProcessingLog();
  RunText("VIRTUAL_TARGET\n/NAME=\n/REFERENCE_TARGET=KL\n/OFFSET_X=1\n/OFFSET_Y=0\n/OFFSET_Z=0\n;\n");
  EXPECT_TRUE(Logged("\tError! You must specify a name for a virtual target!"));
  log = CProcessingLog();
  RunText("VIRTUAL_TARGET\n/MODEL_NAME=/trials/none.c3d\n/NAME=v2\n/REFERENCE_TARGET=KL\n/OFFSET_X=1\n/OFFSET_Y=0\n/OFFSET_Z=0\n;\n");
  EXPECT_TRUE(Logged("\tError! A model must be specified or active!"));
  // Neither refused statement added a record.
  EXPECT_EQ(model->landmarks.size(), 1u);
}

TEST_F(LandmarkCommands, ModifyLandmarkChangesOnlyWhatIsGiven) {
  // The starting record gives each field a recognisable value, so a change the case did not ask
  // for shows up in the comparison of whole records.
  CLandmarkItem start;
  start.name = "Knee";
  start.segmentName = "RSK";
  start.useTargets = true;
  start.targetNames = {"KL", "KM"};
  start.targetTypes = {"TARGET", "TARGET"};
  start.offsetExpressions = {"0.1", "0.2", "0.3"};
  struct Case {
    const char* parameters;
    std::function<void(CLandmarkItem&)> expected;
  };
  // Each function edits a copy of the start record into the expected one. A single
  // LANDMARK_LOCATION value sets X alone. When LANDMARK_LOCATION is present MCSZ is ignored, so
  // 1+2 with MCSZ=9 gives 1, 2 and the old 0.3. An empty list of names changes nothing, and one
  // type given for three names is stored as one type.
  const Case cases[] = {
      {"", [](CLandmarkItem&) {}},
      {"/USE_TARGETS=NO\n", [](CLandmarkItem& l) { l.useTargets = false; }},
      {"/LANDMARK_LOCATION=0.5\n", [](CLandmarkItem& l) { l.offsetExpressions[0] = "0.5"; }},
      {"/MCSZ= 0.7 \n", [](CLandmarkItem& l) { l.offsetExpressions[2] = "0.7"; }},
      {"/LANDMARK_LOCATION=1+2\n/MCSZ=9\n", [](CLandmarkItem& l) { l.offsetExpressions = {"1", "2", "0.3"}; }},
      {"/TARGET_NAMES=\n", [](CLandmarkItem&) {}},
      {"/TARGET_NAMES=T1+T2+T3\n/TARGET_TYPES=TARGET\n",
       [](CLandmarkItem& l) {
         l.targetNames = {"T1", "T2", "T3"};
         l.targetTypes = {"TARGET"};
       }},
      {"/SEGMENT_NAME=LAB\n/CALIBRATION_ONLY=yes\n",
       [](CLandmarkItem& l) {
         l.segmentName = "LAB";
         l.calibrationOnly = true;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters);
    // Starting again from a new copy keeps one case's edits out of the next.
    model->landmarks.clear();
    model->landmarks.push_back(std::make_unique<CLandmarkItem>(start));
    log = CProcessingLog();
    RunText(std::string("Modify_Landmark\n/LANDMARK_NAME=KNEE\n") + c.parameters + ";\n");
    CLandmarkItem expected = start;
    c.expected(expected);
    // The statement says KNEE, yet the stored name stays Knee: the lookup ignores case and does
    // not rename.
    EXPECT_EQ(*model->landmarks[0], expected);
    EXPECT_EQ(ErrorCount(), 0) << Errors();
  }
  *model->landmarks[0] = start;
  log = CProcessingLog();
  RunText("Modify_Landmark\n/LANDMARK_NAME=ANKLE\n/USE_TARGETS=NO\n;\n");
  EXPECT_TRUE(Logged("\tError! Processing aborted because landmark ANKLE was not found"));
  EXPECT_EQ(*model->landmarks[0], start);
}

TEST_F(LandmarkCommands, MarkersLandmarkAtAFrameLiesAtTheReferenceOnAStandingTrialOfThatFrame) {
  // Gives the event list below both forms it accepts, a label (STAND, at frame 2) and a plain
  // frame number (3). Events and new names pair up by position.
  AddEvent("STAND", 2);
  RunText(
      "Add_Landmark_Wrt_Markers_From_Event\n/SIGNAL_NAMES=KL+KM+T1\n/REFERENCE_LANDMARK_TYPE=target\n"
      "/REFERENCE_LANDMARK_NAME=REF\n/EVENT=STAND+3\n/NEW_LANDMARK=AT_STAND+AT_3\n;\n");
  EXPECT_EQ(ErrorCount(), 0) << Errors();
  const CLandmarkItem* landmark = Landmark("AT_STAND");
  ASSERT_NE(landmark, nullptr);
  // The landmark hangs on its three markers and not on a segment, so its segment name is empty.
  // The types were left out of the statement and are filled in as TARGET for each marker.
  EXPECT_TRUE(landmark->useTargets);
  EXPECT_TRUE(landmark->segmentName.empty());
  EXPECT_EQ(landmark->targetNames, (std::vector<std::string>{"KL", "KM", "T1"}));
  EXPECT_EQ(landmark->targetTypes, (std::vector<std::string>{"TARGET", "TARGET", "TARGET"}));
  // The standing trial repeats frame 2; frame 3 is moved rigidly along X and sheared, so only the
  // first lies exactly at the reference.
  ExpectNear(Location("AT_STAND"), Markers().at("REF"), 1e-5f, "AT_STAND");
  ASSERT_NE(Landmark("AT_3"), nullptr);
}

TEST_F(LandmarkCommands, MarkersLandmarkRefusesBeforeWritingAnything) {
  // Marker T1 unseen at frame 3.
  g_pDataTable->FindSignal(kWalk, "T1", SignalTypes::TARGET, false, "")->samples[10] = -999999.0f;
  // The lists that fail at their second event matter most: with 2+NONE and 2+3 the first event is
  // usable, so a command that wrote as it went would leave a landmark behind. One missing
  // coordinate of T1 is enough to refuse event 3.
  struct Case {
    const char* parameters;
    const char* line;
  } cases[] = {
      {"/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=KL+KM\n/REFERENCE_LANDMARK_NAME=REF\n/REFERENCE_LANDMARK_TYPE=TARGET\n/EVENT=2\n",
       "WARNING! Processing aborted because there must be 3 markers to define a coordinate system."},
      {"/SIGNAL_NAMES=KL+KM+T1\n/REFERENCE_LANDMARK_NAME=REF\n/REFERENCE_LANDMARK_TYPE=ANALOG\n/EVENT=2\n",
       "WARNING! Processing aborted because the reference landmark can only be LANDMARK or TARGET."},
      {"/SIGNAL_NAMES=KL+KM+T1\n/REFERENCE_LANDMARK_NAME=REF\n/REFERENCE_LANDMARK_TYPE=TARGET\n/EVENT=2+NONE\n",
       "\tWarning! EVENT label (NONE) could not be found!"},
      {"/SIGNAL_NAMES=KL+KM+T1\n/REFERENCE_LANDMARK_NAME=REF\n/REFERENCE_LANDMARK_TYPE=TARGET\n/EVENT=1+2\n"
       "/NEW_LANDMARK=ONE\n",
       "WARNING!! Processing aborted because the number of event names is no equal to the number of new landmark "
       "names"},
      {"/SIGNAL_NAMES=KL+KM+T1\n/REFERENCE_LANDMARK_NAME=REF\n/REFERENCE_LANDMARK_TYPE=TARGET\n/EVENT=2+3\n",
       "\tWarning! Processing aborted because the markers or the reference have no data, or the markers fix no "
       "coordinate system, at event 3."},
      {"/SIGNAL_NAMES=KL+KM+T1\n/REFERENCE_LANDMARK_NAME=REF\n/REFERENCE_LANDMARK_TYPE=TARGET\n/EVENT=2\n"
       "/LINK_MODEL_NAME=*none*\n",
       "WARNING! Processing aborted because LINK_MODEL_NAME was not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parameters);
    log = CProcessingLog();
    RunText(std::string("Add_Landmark_Wrt_Markers_From_Event\n") + c.parameters + ";\n");
    EXPECT_TRUE(Logged(c.line));
    EXPECT_GE(ErrorCount(), 1);
    // Holds after every case, so no refusal here leaves even part of its work in the model.
    EXPECT_TRUE(model->landmarks.empty());
  }
}

// A pattern is cut at its asterisks and a path has to contain each piece. Order is not required:
// static_c has trials before static and still matches *static*trials*. Matching is case-sensitive,
// so *STATIC* finds nothing, and a pattern of asterisks alone has no pieces and matches no model.
TEST_F(LandmarkCommands, ModelPatternsMatchEveryPieceAndTakeTheLastModel) {
  NewModel("/lab/other/static_b.c3d", {});
  NewModel("/lab/trials/static_c.c3d", {});
  bool none = false;
  EXPECT_EQ(kw::models::MatchModelByPieces("*static*trials*", none), "/lab/trials/static_c.c3d");
  EXPECT_EQ(kw::models::MatchModelByPieces("**other**", none), "/lab/other/static_b.c3d");
  EXPECT_EQ(kw::models::MatchModelByPieces("*STATIC*", none), "");
  EXPECT_EQ(kw::models::MatchModelByPieces("***", none), "");
  EXPECT_FALSE(none);
}

// Each row lists the offsets for the right and the left marker, and the left is the right one
// mirrored. A direction that names no axis, such as UP, gives zero offsets without an error.
TEST_F(LandmarkCommands, MarkerOffsetLandmarksLieLaterallyOnBothSides) {
  struct Case {
    const char* parameters;
    std::array<std::string, 3> right, left;
  } cases[] = {
      {"", {"0.02", "0.0", "0.0"}, {"-0.02", "0.0", "0.0"}},
      {"/RIGHT_LATERAL_DIRECTION=-y\n", {"0.0", "-0.02", "0.0"}, {"0.0", "0.02", "0.0"}},
      {"/RIGHT_LATERAL_DIRECTION=Z\n/OFFSET=0.01\n", {"0.0", "0.0", "-0.01"}, {"0.0", "0.0", "0.01"}},
      {"/RIGHT_LATERAL_DIRECTION=UP\n", {"0.0", "0.0", "0.0"}, {"0.0", "0.0", "0.0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parameters);
    log = CProcessingLog();
    RunText(std::string("Add_Landmarks_For_Marker_Offset\n/SIGNAL_NAMES=RKNE+LKNE\n") + c.parameters + ";\n");
    EXPECT_EQ(ErrorCount(), 0) << Errors();
    // The landmarks are not cleared between rows, so a count of two shows that a repeated run
    // updates vRKNE and vLKNE in place.
    ASSERT_EQ(model->landmarks.size(), 2u);
    EXPECT_EQ(Landmark("vRKNE")->offsetExpressions, c.right);
    EXPECT_EQ(Landmark("vLKNE")->offsetExpressions, c.left);
    EXPECT_EQ(Landmark("vRKNE")->targetNames, std::vector<std::string>{"RKNE"});
  }
  // An offset that is no number is refused before a landmark changes.
  log = CProcessingLog();
  RunText("Add_Landmarks_For_Marker_Offset\n/SIGNAL_NAMES=RKNE+LKNE\n/OFFSET=none\n;\n");
  EXPECT_TRUE(Logged("\tError! OFFSET holds \"none\", which is not a number; the command was not run.")) << Errors();
  // The zeros are what the last row, UP, left behind, which shows that the refused run wrote
  // nothing.
  EXPECT_EQ(Landmark("vRKNE")->offsetExpressions, (std::array<std::string, 3>{"0.0", "0.0", "0.0"}));
  // Runs once more with the defaults, because the stored offsets are zero at this point. The
  // positions below then include 0.02 outwards on each side.
  RunText("Add_Landmarks_For_Marker_Offset\n/SIGNAL_NAMES=RKNE+LKNE\n;\n");
  ExpectNear(Location("vRKNE"), {0.12f, 0.0f, 0.5f}, 1e-6f, "vRKNE");
  ExpectNear(Location("vLKNE"), {-0.12f, 0.0f, 0.5f}, 1e-6f, "vLKNE");
}

// No landmark name is given in the first run, so the event text 3 becomes the name. The second
// signal is ignored with a warning.
TEST_F(LandmarkCommands, LandmarkFromEventFreezesTheSignalInTheLaboratory) {
  RunText("Add_Landmark_From_Event\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=REF+KL\n/LINK_MODEL_NAME=/trials/static.c3d\n"
          "/EVENT=3\n;\n");
  EXPECT_TRUE(Logged("WARNING! This command only uses the first signal."));
  const CLandmarkItem* landmark = Landmark("3");
  ASSERT_NE(landmark, nullptr);
  EXPECT_EQ(landmark->segmentName, "LAB");
  EXPECT_FALSE(landmark->usePercentage);
  // The position is taken from the walking trial at frame 3 and stored as a fixed laboratory
  // point.
  ExpectNear(landmark->location, modelconfig::WalkPosition("REF", 3), 1e-6f, "landmark");

  log = CProcessingLog();
  // Blanks a coordinate of REF in the first frame, so event 1 has no position to freeze and no
  // landmark may be made.
  g_pDataTable->FindSignal(kWalk, "REF", SignalTypes::TARGET, false, "")->samples[0] = -999999.0f;
  RunText("Add_Landmark_From_Event\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=REF\n/LINK_MODEL_NAME=/trials/static.c3d\n"
          "/EVENT=1\n/LANDMARK=FIRST\n;\n");
  EXPECT_EQ(Landmark("FIRST"), nullptr);
  EXPECT_GE(ErrorCount(), 1);
  log = CProcessingLog();
  // Without LINK_MODEL_NAME the command stops, even though a model is active.
  RunText("Add_Landmark_From_Event\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=REF\n/EVENT=2\n;\n");
  EXPECT_TRUE(Logged("\tWarning! LINK_MODEL_NAME has not been specified"));
}

TEST_F(LandmarkCommands, AffineScalingCarriesTheReferenceLandmarkIntoTheSegment) {
  // Reference markers and landmark in the shank's frame as measured (millimetres): unscaled, the
  // rigid fit alone carries the landmark across.
  const CSegment_Base* shank = model->FindSegment("RSK");
  ASSERT_NE(shank, nullptr);
  // Takes a laboratory point into the shank's frame: the segment origin is subtracted first and
  // the rotation applied afterwards, row by row. Doing it the other way round would give a
  // different point.
  auto local = [&](const std::string& name) {
    const Point p = Markers().at(name);
    Point l{};
    for (size_t r = 0; r < 3; ++r)
      for (size_t c = 0; c < 3; ++c) l[r] += shank->currentRotation[3 * r + c] * (p[c] - shank->currentOrigin[c]);
    return l;
  };
  // Writes metres as millimetres in the x+y+z form the statement reads: (0.05, 0, 0.4) becomes
  // 50.000000+0.000000+400.000000.
  auto mm = [](const Point& p) {
    return std::to_string(p[0] * 1000) + "+" + std::to_string(p[1] * 1000) + "+" + std::to_string(p[2] * 1000);
  };
  const Point reference = local("REF");
  // The parameters of a run: the defaults below, with the case's own in place of any of them.
  auto text = [&](std::map<std::string, std::string> own) {
    std::map<std::string, std::string> all = {{"LANDMARK_NAME", "JC"},
                                              {"SEGMENT_NAME", "RSK"},
                                              {"LINKMODEL_MARKER_NAMES", "KL+KM+T1+T2"},
                                              {"QELVO_MARKER1", mm(local("KL"))},
                                              {"QELVO_MARKER2", mm(local("KM"))},
                                              {"QELVO_MARKER3", mm(local("T1"))},
                                              {"LANDMARK_LOCATION", mm(reference)}};
    for (const auto& [key, value] : own) all[key] = value;
    std::string script = "Add_Landmark_Using_Affine_Scaling\n";
    for (const auto& [key, value] : all) script += "/" + key + "=" + value + "\n";
    return script + ";\n";
  };
  // With scaling off, only the rigid fit between the reference markers and the model's markers
  // acts. The reference was measured on the same shank, so the landmark has to land on REF.
  RunText(text({{"SCALE_AXIAL", "FALSE"}}));
  EXPECT_EQ(ErrorCount(), 0) << Errors();
  ExpectNear(Location("JC"), Markers().at("REF"), 2e-5f, "JC");
  // A reference twice the subject's size, scaled with both ratios: the same landmark.
  auto twice = [&](const std::string& name) {
    // Doubling the markers and the landmark alike makes each ratio one half, so a coordinate of
    // 100 mm enters as 200 and is scaled back to 100.
    const Point l = local(name);
    return mm({2 * l[0], 2 * l[1], 2 * l[2]});
  };
  RunText(text({{"LANDMARK_NAME", "JC2"},
                {"LINKMODEL_MARKER_NAMES", "KL+KM+T1"},
                {"QELVO_MARKER1", twice("KL")},
                {"QELVO_MARKER2", twice("KM")},
                {"QELVO_MARKER3", twice("T1")},
                {"LANDMARK_LOCATION", mm({2 * reference[0], 2 * reference[1], 2 * reference[2]})},
                {"SCALE_ML", "TRUE"}}));
  ExpectNear(Location("JC2"), Markers().at("REF"), 2e-5f, "JC2");
  // A copy by value, not a pointer, so it still holds the old record if a refused run were to
  // alter the landmark.
  const CLandmarkItem before = *Landmark("JC");
  // Each entry overrides one or two defaults of an otherwise valid run. Four reference markers
  // against three names is too few names. Giving marker 2 the position of KL makes two reference
  // points coincide, and the zero distance between them leaves no ratio to compute.
  struct Refusal {
    std::map<std::string, std::string> parameters;
    const char* line;
  } refusals[] = {
      {{{"QELVO_MARKER4", "1+2"}}, "Warning! QELVO_MARKER4 does not have three (x+y+z) elements"},
      {{{"QELVO_MARKER4", "1+2+3"}, {"LINKMODEL_MARKER_NAMES", "KL+KM+T1"}},
       "LINKMODEL_MARKER_NAMES has not specified enough markers"},
      {{{"LINKMODEL_MARKER_NAMES", "KL+KM+NOWHERE"}},
       "Warning! The marker NOWHERE is neither a calibrated target, a landmark nor a virtual target of the model."},
      {{{"QELVO_MARKER2", mm(local("KL"))}}, "Warning! Two markers coincide, so the scaling ratios are undefined."},
      {{{"SEGMENT_NAME", "NOPE"}}, "WARNING! SEGMENT does not exist"},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.line);
    log = CProcessingLog();
    RunText(text(r.parameters));
    EXPECT_TRUE(Logged(r.line));
    // These runs keep the default name JC, so any write before the refusal would change this
    // record.
    EXPECT_EQ(*Landmark("JC"), before);
  }
}

// Three digitised markers fix the transform from the digitiser's frame to the laboratory, and the
// fourth is the point to carry across. It is given the coordinates of T1, so the expected result
// is known exactly: T1 itself.
TEST_F(LandmarkCommands, DigitisedLandmarkGoesToTheThirdSignalOnACongruentTriangle) {
  auto mm = [](const Point& p) {
    return std::to_string(p[0] * 1000) + "+" + std::to_string(p[1] * 1000) + "+" + std::to_string(p[2] * 1000);
  };
  // The digitiser's frame is the laboratory shifted by (1, 2, 3) m.
  auto digitised = [&](const std::string& name) {
    // Adding the same shift to each marker keeps the triangle congruent, so the fit can be exact
    // and the tolerance small.
    const Point p = Markers().at(name);
    return mm({p[0] + 1.0f, p[1] + 2.0f, p[2] + 3.0f});
  };
  RunText("Add_Optotrack_Landmark\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=KL+KM+T1\n/LANDMARK_NAME=TIP\n"
          "/LINK_MODEL_NAME=/trials/static.c3d\n/DIGITIZED_MARKER1=" +
          digitised("KL") + "\n/DIGITIZED_MARKER2=" + digitised("KM") + "\n/DIGITIZED_MARKER3=" + digitised("T1") +
          "\n/DIGITIZED_MARKER4=" + digitised("T1") + "\n;\n");
  EXPECT_EQ(ErrorCount(), 0) << Errors();
  const CLandmarkItem* tip = Landmark("TIP");
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(tip->calibrationOnly);
  ExpectNear(tip->location, Markers().at("T1"), 1e-5f, "TIP");
  log = CProcessingLog();
  // Two signals cannot fix a coordinate system, so the command stops before making TIP2.
  RunText("Add_Optotrack_Landmark\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=KL+KM\n/LANDMARK_NAME=TIP2\n"
          "/LINK_MODEL_NAME=/trials/static.c3d\n;\n");
  EXPECT_TRUE(Logged("Warning! Not enough motion capture targets have been specified"));
  EXPECT_EQ(Landmark("TIP2"), nullptr);
}

}  // namespace

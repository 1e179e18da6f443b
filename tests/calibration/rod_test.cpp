// The calibration rod: its definition file, the rod segment (tracking, build, workspace record),
// the tester's device model and the identification of the rod's markers in a trial.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calibration/calibration_install.h"
#include "calibration/rod_definition.h"
#include "calibration/rod_identification.h"
#include "calibration/rod_segment.h"
#include "calibration/tester_model.h"
#include "core/ini_file.h"
#include "core/raw_stream.h"
#include "core/record_io.h"
#include "core/scratch_folder.h"
#include "core/settings.h"
#include "core/text_catalogue.h"
#include "geometry/device_models.h"
#include "models/core/landmark_item.h"
#include "models/hybrid/hybrid_test_support.h"
#include "models/hybrid/segment_kinds.h"
#include "platform/scripted_user_interface.h"

namespace {

using kw::calibration::RodDefinition;
using kw::calibration::RodPoint;

// Counts entries of exactly this severity, so an error is not included when warnings are counted.
int CountEntries(const CProcessingLog& log, int32_t severity) {
  int n = 0;
  for (const auto& entry : log.entries) n += entry.severity == severity ? 1 : 0;
  return n;
}

// Parses the text without touching the disk. The parser's messages are dropped, so a test that
// uses this judges the resulting values alone.
CIniFile RodIni(const std::string& text) {
  CIniFile ini;
  std::vector<std::string> messages;
  ini.ParseText(text, messages);
  return ini;
}

// The 1e-6 tolerance leaves room for values that went through a text with six decimals, where
// rounding can shift a number by up to 5e-7.
void ExpectPoint(const RodPoint& actual, const RodPoint& expected, const std::string& what) {
  for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(actual[c], expected[c], 1e-6f) << what << " component " << c;
}

TEST(RodDefinitionFile, WrittenLayoutReadsBack) {
  RodDefinition rod = kw::calibration::BuiltInRod();
  // Seven decimals, one more than the sizes in the file are written with. Rounded to -0.123457 the
  // value is off by 3e-7, which ExpectPoint still accepts.
  rod.positions[kw::calibration::kLeftMiddle] = {-0.1234567f, 0.01f, 0.45f};
  const std::string text = kw::calibration::RodDefinitionIni(rod).ToText();
  // Position 0 means the comment block opens the file. The line ends are CR LF, so the expected
  // texts here must carry both characters.
  EXPECT_EQ(text.find("; Quorvin Rod\r\n; Mass is measured in kg\r\n"), 0u);
  EXPECT_NE(text.find("[Rod_size]\r\nMass=1.400000\r\nLength=1.000000\r\nPlate_Thickness=0.002400\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("[Marker_Locations]\r\nMarker1=Right_Top\r\nMarker2=Right_Bottom\r\nMarker3=Left_Top\r\n"
                      "Marker4=Left_Bottom\r\nMarker5=Left_Middle\r\n[Right_Bottom]"),
            std::string::npos);
  // The role sections do not follow the order of the marker list: Right_Bottom comes straight
  // after the list, and Left_Middle comes ahead of Right_Top. Reading back is not affected, since
  // sections are looked up by name.
  EXPECT_LT(text.find("[Left_Middle]"), text.find("[Right_Top]"));
  RodDefinition back;
  EXPECT_TRUE(kw::calibration::ParseRodDefinition(RodIni(text), back));
  EXPECT_FLOAT_EQ(back.mass, 1.4f);
  EXPECT_FLOAT_EQ(back.length, 1.0f);
  EXPECT_FLOAT_EQ(back.plateThickness, 0.0024f);
  for (int role = 0; role < kw::calibration::kRodRoleCount; ++role)
    ExpectPoint(back.positions[static_cast<size_t>(role)], rod.positions[static_cast<size_t>(role)],
                kw::calibration::kRodRoleNames[role]);
}

TEST(RodDefinitionFile, SectionsRolesAndMissingEntries) {
  // Every case gets the same sections for all five roles, so differences in the result come from
  // the marker list. No section has a Y key.
  const char* const kPositions =
      "[Right_Top]\nX=0.1\nZ=0.8\n[Right_Bottom]\nX=0.1\nZ=0.2\n[left_top]\nX=-0.1\nZ=0.8\n"
      "[Left_Bottom]\nX=-0.1\nZ=0.2\n[Left_Middle]\nX=-0.1\nZ=0.4\n";
  // The three numbers are one coordinate each of Left_Top, Left_Bottom and Left_Middle. A zero
  // means that the role was not taken from the file, as the sections themselves hold no zero for
  // these.
  const struct {
    const char* name;
    std::string markers;
    bool complete;
    float leftTopX, leftBottomZ, leftMiddleZ;
  } cases[] = {
      // A lower-case role with blanks around it reads the section of its own spelling.
      {"lower-case role", "Marker1= left_top \nMarker2=Right_Top\nMarker3=Right_Bottom\nMarker4=Left_Bottom\n", true,
       -0.1f, 0.2f, 0.0f},
      {"all five", "Marker1=Right_Top\nMarker2=Right_Bottom\nMarker3=Left_Top\nMarker4=Left_Bottom\nMarker5=Left_Middle\n",
       true, -0.1f, 0.2f, 0.4f},
      {"Left_Bottom missing", "Marker1=Right_Top\nMarker2=Right_Bottom\nMarker3=Left_Top\n", false, -0.1f, 0.0f, 0.0f},
      // Keys named otherwise than Marker<n> give empty roles.
      {"lettered keys", "MarkerA=Right_Top\nMarkerB=Left_Top\n", false, 0.0f, 0.0f, 0.0f},
  };
  for (const auto& c : cases) {
    RodDefinition rod;
    // The sizes sit in a section spelled in capitals, which shows that section names are matched
    // without regard to case.
    const bool complete = kw::calibration::ParseRodDefinition(
        RodIni("[ROD_SIZE]\nMass=2.5\nLength=1.2\n[Marker_Locations]\n" + c.markers + kPositions), rod);
    // Left_Middle is optional: the first case lists the other four roles and still counts as
    // complete, while leaving out Left_Bottom does not.
    EXPECT_EQ(complete, c.complete) << c.name;
    EXPECT_FLOAT_EQ(rod.mass, 2.5f) << c.name;
    EXPECT_FLOAT_EQ(rod.length, 1.2f) << c.name;
    // The text has no Plate_Thickness key, and a missing size reads as 0 without making the
    // definition incomplete.
    EXPECT_FLOAT_EQ(rod.plateThickness, 0.0f) << c.name;
    EXPECT_FLOAT_EQ(rod.positions[kw::calibration::kLeftTop][0], c.leftTopX) << c.name;
    // In the case without Left_Bottom in the list this is 0 even though the section gives Z=0.2: a
    // role's section is read when the list names the role.
    EXPECT_FLOAT_EQ(rod.positions[kw::calibration::kLeftBottom][2], c.leftBottomZ) << c.name;
    EXPECT_FLOAT_EQ(rod.positions[kw::calibration::kLeftMiddle][2], c.leftMiddleZ) << c.name;
  }
  RodDefinition lettered;
  kw::calibration::ParseRodDefinition(RodIni("[Marker_Locations]\nMarkerA=Right_Top\nMarkerB=Left_Top\n"), lettered);
  // Two keys in the section give two entries, both empty, so the length of the list follows the
  // number of keys and not the number of roles recognised.
  EXPECT_EQ(lettered.roles, (std::vector<std::string>{"", ""}));
}

// Gives each test its own settings file, a recording user interface whose message boxes can be
// inspected, and a workspace.
class RodTest : public ::testing::Test {
 protected:
  // The settings path is redirected first, so that what follows, including UseRodFile, works on
  // the scratch folder's file and not on a user's settings.
  RodTest() {
    kw::core::SetSettingsFilePath(folder.File("Kestrova.ini"));
    CreateTextCatalogue();
    kw::calibration::InstallCalibration();
  }
  ~RodTest() override { kw::core::SetSettingsFilePath(""); }

  // Changes the setting only; a rod takes on the new file at its next ReadRodDefinition.
  void UseRodFile(const std::string& path) {
    WriteProfileStdString(kw::calibration::kQuorvinSection, kw::calibration::kQuorvinIniKey, path);
  }

  ScratchFolder folder;
  kw::platform::ScriptedUserInterface ui;
  hybridtest::Workspace workspace;
};

TEST_F(RodTest, ReadingTheCurrentRodFile) {
  CSegment_Quorvin rod;
  // One unrelated property and one plate thickness in another letter case with an old value, to
  // see which of them a read replaces and which it keeps.
  rod.properties.push_back({"Other", "FLOAT", "1", false});
  rod.properties.push_back({"plate_thickness", "FLOAT", "9", true});
  // No file set: the built-in rod; the properties follow and keep their neighbours.
  EXPECT_TRUE(rod.ReadRodDefinition());
  EXPECT_FLOAT_EQ(rod.GetMass(), 1.4f);
  EXPECT_FLOAT_EQ(rod.rodLength, 1.0f);
  ExpectPoint(rod.markerPositions[kw::calibration::kRightTop], {0.16f, 0.0f, 0.8f}, "Right_Top");
  // Two properties grow to three: the unrelated one stays, the old plate thickness is matched
  // despite its spelling and rewritten in its place, and the file name is appended, empty for the
  // built-in rod.
  ASSERT_EQ(rod.properties.size(), 3u);
  EXPECT_EQ(rod.properties[1], (SegmentProperty{"Plate_Thickness", "FLOAT", "0.002400", false}));
  EXPECT_EQ(rod.properties[2], (SegmentProperty{"QuorvinIniFile", "STRING", "", false}));
  EXPECT_TRUE(ui.boxes.empty());
  // A file without Left_Bottom: the warning, the properties replaced, the missing role at 0.
  const std::string path = folder.Write(
      "rod.ini", "[Rod_Size]\nMass=2\nLength=1.5\nPlate_Thickness=0.01\n[Marker_Locations]\nMarker1=Right_Top\n"
                 "Marker2=Left_Top\nMarker3=Right_Bottom\n[Right_Top]\nX=1\nY=2\nZ=3\n");
  UseRodFile(path);
  // An incomplete list of roles is a warning and not a failure, so the read still succeeds and the
  // rod takes the file's values.
  EXPECT_TRUE(rod.ReadRodDefinition());
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_NE(ui.boxes[0].text.find("did not contain the four required positions"), std::string::npos) << ui.boxes[0].text;
  EXPECT_EQ(rod.rodFile, path);
  EXPECT_FLOAT_EQ(rod.GetMass(), 2.0f);
  EXPECT_FLOAT_EQ(rod.plateThickness, 0.01f);
  ExpectPoint(rod.markerPositions[kw::calibration::kRightTop], {1, 2, 3}, "Right_Top");
  // The built-in position from the first read must not linger in a role that the new file does not
  // list.
  ExpectPoint(rod.markerPositions[kw::calibration::kLeftBottom], {0, 0, 0}, "Left_Bottom");
  // With a file set, the list shrinks from three properties to two and the file name comes first,
  // unlike the built-in case above, where it was appended.
  ASSERT_EQ(rod.properties.size(), 2u);
  EXPECT_EQ(rod.properties[0], (SegmentProperty{"QuorvinIniFile", "STRING", path, false}));
  // The page's save writes a file that gives the same rod.
  const std::string saved = folder.File("saved.ini");
  ASSERT_TRUE(kw::calibration::WriteRodDefinitionFile(saved, rod.RodDefinitionOfSegment()));
  UseRodFile(saved);
  CSegment_Quorvin again;
  again.ReadRodDefinition();
  // Exact equality is possible here because the coordinates are the whole numbers 1, 2, 3 and
  // zeros, which lose nothing in the text.
  EXPECT_EQ(again.markerPositions, rod.markerPositions);
  EXPECT_FLOAT_EQ(again.rodLength, 1.5f);
}

// A rod file value that is no plain decimal number a float holds is named and the rod stays as it was.
TEST_F(RodTest, ARodFileWithAValueThatIsNoNumberLeavesTheRod) {
  // One rod serves all cases. It starts as the built-in rod, so anything a refused file managed to
  // change would show up in the checks that follow.
  CSegment_Quorvin rod;
  ASSERT_TRUE(rod.ReadRodDefinition());
  const auto positions = rod.markerPositions;
  // The four required roles are listed, so the incomplete-file warning cannot be the cause of a
  // box; the bad number is the one thing wrong.
  const char* const kMarkers = "[Marker_Locations]\nMarker1=Right_Top\nMarker2=Left_Top\nMarker3=Right_Bottom\n"
                               "Marker4=Left_Bottom\n";
  // The cases cover a decimal comma, hexadecimal, not-a-number, trailing letters, and 1e39, which
  // is a proper decimal number but exceeds the largest float of about 3.4e38.
  const struct {
    std::string text, named;
  } cases[] = {
      {"[Rod_Size]\nMass=1,5\nLength=1\n" + std::string(kMarkers), "[Rod_Size] Mass holds \"1,5\""},
      {"[Rod_Size]\nMass=1\nLength=0x10\n" + std::string(kMarkers), "[Rod_Size] Length holds \"0x10\""},
      {"[Rod_Size]\nMass=1\nPlate_Thickness=nan\n" + std::string(kMarkers), "[Rod_Size] Plate_Thickness holds \"nan\""},
      {"[Rod_Size]\nMass=1\n" + std::string(kMarkers) + "[Right_Top]\nX=1e39\n", "[Right_Top] X holds \"1e39\""},
      {"[Rod_Size]\nMass=1\n" + std::string(kMarkers) + "[Left_Top]\nZ=0.8abc\n", "[Left_Top] Z holds \"0.8abc\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    const std::string path = folder.Write("bad.ini", c.text);
    UseRodFile(path);
    ui.boxes.clear();
    EXPECT_FALSE(rod.ReadRodDefinition());
    ASSERT_EQ(ui.boxes.size(), 1u);
    // A match at position 0 makes this a prefix test: the message must open with the file's path,
    // then the section, the key and the offending text.
    EXPECT_EQ(ui.boxes[0].text.rfind("Error! The rod file " + path + ": " + c.named, 0), 0u) << ui.boxes[0].text;
    EXPECT_FLOAT_EQ(rod.GetMass(), 1.4f);
    EXPECT_FLOAT_EQ(rod.rodLength, 1.0f);
    EXPECT_EQ(rod.markerPositions, positions);
    // The setting already names the bad file, but the rod keeps the empty name of the built-in
    // definition it still holds.
    EXPECT_EQ(rod.rodFile, "");
  }
}

TEST_F(RodTest, TrackingBuildAndPose) {
  LinkModel_Hybrid model(g_pDataTable);
  CSegment_Quorvin rod;
  rod.ReadRodDefinition();
  // Names are stored by role: Left_Top, Right_Top, Left_Bottom, Right_Bottom, Left_Middle. The
  // empty last name is a rod without its optional fifth marker.
  rod.markerNames = {"LT", "RT", "LB", "RB", ""};
  EXPECT_EQ(rod.GetSegmentTypeText(), "QUORVIN");
  // The whole name must match, in either letter case; CAL followed by a digit is not the
  // reference.
  for (const auto& [text, reference] : {std::pair<const char*, bool>{"CAL", true}, {"cal", true}, {"CAL1", false}, {"", false}})
    EXPECT_EQ(CSegment_Quorvin::IsReferenceName(text), reference) << text;
  // Without mass the build fails with an error in the log.
  rod.SetMass(0.0f);
  CProcessingLog log;
  EXPECT_FALSE(rod.Calibrate(model, log));
  EXPECT_EQ(CountEntries(log, LOG_ERROR), 1);
  rod.SetMass(1.4f);
  EXPECT_TRUE(rod.Calibrate(model, log));
  EXPECT_TRUE(rod.isBuilt);
  // Five tracking markers in tracking order, the empty fifth name included.
  EXPECT_EQ(rod.trackingTargetNames, (std::vector<std::string>{"RT", "LT", "RB", "LB", ""}));
  ExpectPoint(rod.trackingLocalPositions[1], {-0.16f, 0.0f, 0.8f}, "Left_Top local");
  // Three markers found give the rod's pose; two give none.
  const float shift[3] = {0.5f, -0.2f, 0.0f};
  std::vector<TargetDataV2> frame;
  // The three markers are the rod's own positions moved by the shift without any rotation, so the
  // pose's origin must equal the shift.
  for (const auto& [name, role] : {std::pair<const char*, int>{"RT", kw::calibration::kRightTop},
                                   {"LT", kw::calibration::kLeftTop}, {"RB", kw::calibration::kRightBottom}}) {
    TargetDataV2 record{};
    record.SetName(name);
    record.valid = 1;
    record.x = rod.markerPositions[static_cast<size_t>(role)][0] + shift[0];
    record.y = rod.markerPositions[static_cast<size_t>(role)][1] + shift[1];
    record.z = rod.markerPositions[static_cast<size_t>(role)][2] + shift[2];
    frame.push_back(record);
  }
  float rotation[9] = {}, origin[3] = {};
  // The return value is near 0 for markers that fit the rod exactly, and -999999 marks a pose that
  // could not be computed.
  EXPECT_NEAR(rod.ComputeSegmentPose(frame, rotation, origin), 0.0f, 1e-5f);
  EXPECT_NEAR(origin[0], 0.5f, 1e-5f);
  EXPECT_NEAR(origin[1], -0.2f, 1e-5f);
  frame.pop_back();
  // A marker value that no fit would give here: finding it again afterwards shows that a failed
  // pose leaves the caller's origin untouched.
  origin[0] = 7.0f;
  EXPECT_EQ(rod.ComputeSegmentPose(frame, rotation, origin), -999999.0f);
  EXPECT_EQ(origin[0], 7.0f);
}

TEST_F(RodTest, WorkspaceRecordOfAFourMarkerRod) {
  CSegment_Quorvin rod;
  rod.ReadRodDefinition();
  rod.name = "CAL";
  rod.markerNames = {"LT", "RT", "LB", "RB", ""};
  // A position without a marker name. It is set to something other than zero so that its absence
  // from the record can be seen when the rod is read back.
  rod.markerPositions[kw::calibration::kLeftMiddle] = {-0.2f, 0.0f, 0.3f};
  rod.SetUpRodTracking();
  CRawStream out;
  out.OpenMemoryForWriting();
  {
    RawRecordIo io(out);
    rod.SerializeRecord(io);
  }
  // The record stores the four named markers only.
  EXPECT_EQ(rod.trackingTargetNames, (std::vector<std::string>{"RT", "LT", "RB", "LB"}));
  std::unique_ptr<CSegment_Hybrid_Base> read = kw::models::NewHybridSegmentOfKind(kKindCalibrationRod);
  // Confirms that the factory made a rod for this kind, which the static_cast further down depends
  // on.
  ASSERT_NE(dynamic_cast<CSegment_Quorvin*>(read.get()), nullptr);
  CRawStream in;
  in.OpenMemory(out.WrittenBytes());
  {
    RawRecordIo io(in);
    read->SerializeRecord(io);
    EXPECT_FALSE(io.Failed());
  }
  // Nothing left over means that reading consumes exactly what writing produced. A field added to
  // one direction and not the other would show up here.
  EXPECT_EQ(in.BytesLeft(), 0);
  auto& back = static_cast<CSegment_Quorvin&>(*read);
  EXPECT_EQ(back.name, "CAL");
  EXPECT_EQ(back.markerNames, rod.markerNames);
  ExpectPoint(back.markerPositions[kw::calibration::kRightTop], {0.16f, 0.0f, 0.8f}, "Right_Top");
  // The unnamed marker's position of (-0.2, 0, 0.3) was not stored, so the new rod has zeros
  // there.
  ExpectPoint(back.markerPositions[kw::calibration::kLeftMiddle], {0.0f, 0.0f, 0.0f}, "Left_Middle");
  EXPECT_FLOAT_EQ(back.plateThickness, 0.0024f);
  EXPECT_FLOAT_EQ(back.GetMass(), 1.4f);
  // A rod without marker names stores no tracking markers.
  CSegment_Quorvin unnamed;
  // Set-up alone may keep blank names, as the tracking test shows; rebuilding from the names
  // removes them, which for a rod with no names leaves an empty list.
  unnamed.SetUpRodTracking();
  unnamed.RebuildTrackingFromNames();
  EXPECT_TRUE(unnamed.trackingTargetNames.empty());
}

// A workspace's Plate_Thickness property is read whole by the number rule: written with "%f", and
// any text that is no number a float holds is a thickness of 0, never its leading digits or NaN.
TEST_F(RodTest, WorkspacePlateThicknessIsReadWhole) {
  // Blanks around a number, a plus sign and an exponent are accepted. Trailing letters, a decimal
  // comma, an unfinished exponent, and values that are not finite floats all give 0.
  const struct {
    const char* text;
    float thickness;
  } cases[] = {{"0.005000", 0.005f}, {"3e-3", 0.003f}, {" 7 ", 7.0f}, {"+4", 4.0f}, {"-0", 0.0f}, {"70000", 70000.0f},
               {"1.5abc", 0.0f},     {"1,5", 0.0f},    {"nan", 0.0f}, {"inf", 0.0f}, {"1e39", 0.0f}, {"", 0.0f},
               {"1e", 0.0f}};
  for (const auto& c : cases) {
    CSegment_Quorvin rod;
    rod.ReadRodDefinition();
    rod.name = "CAL";
    // The text is changed after the definition was read, so the property and the rod's
    // plateThickness member disagree. The value read back follows the property.
    for (SegmentProperty& property : rod.properties)
      if (property.name == "Plate_Thickness") property.value = c.text;
    CRawStream out;
    out.OpenMemoryForWriting();
    {
      RawRecordIo io(out);
      rod.SerializeRecord(io);
    }
    std::unique_ptr<CSegment_Hybrid_Base> read = kw::models::NewHybridSegmentOfKind(kKindCalibrationRod);
    CRawStream in;
    in.OpenMemory(out.WrittenBytes());
    {
      RawRecordIo io(in);
      read->SerializeRecord(io);
      ASSERT_FALSE(io.Failed()) << c.text;
    }
    // The read itself succeeds for every text: a bad thickness becomes 0 and does not make the
    // workspace record fail.
    EXPECT_FLOAT_EQ(static_cast<CSegment_Quorvin&>(*read).plateThickness, c.thickness) << c.text;
  }
}

// A rod with one blank role (the marker page allows one) reads back with every name in its role.
TEST_F(RodTest, WorkspaceRecordKeepsRolesAroundABlankOne) {
  using Names = std::array<std::string, kw::calibration::kRodRoleCount>;
  const Names full = {"LT", "RT", "LB", "RB", "LM"};
  // Each role is blanked in turn, since a blank in the middle is where names could slip into a
  // neighbouring role; a blank at the end would not reveal that.
  for (int blank = 0; blank < kw::calibration::kRodRoleCount; ++blank) {
    CSegment_Quorvin rod;
    rod.ReadRodDefinition();
    rod.name = "CAL";
    Names names = full;
    names[static_cast<size_t>(blank)].clear();
    rod.markerNames = names;
    rod.SetUpRodTracking();
    CRawStream out;
    out.OpenMemoryForWriting();
    {
      RawRecordIo io(out);
      rod.SerializeRecord(io);
    }
    EXPECT_EQ(rod.trackingTargetNames.size(), 4u) << blank;  // the live list keeps the named markers
    std::unique_ptr<CSegment_Hybrid_Base> read = kw::models::NewHybridSegmentOfKind(kKindCalibrationRod);
    CRawStream in;
    in.OpenMemory(out.WrittenBytes());
    {
      RawRecordIo io(in);
      read->SerializeRecord(io);
      EXPECT_FALSE(io.Failed()) << blank;
    }
    auto& back = static_cast<CSegment_Quorvin&>(*read);
    // With Right_Top blank, for example, the names must come back as LT, blank, LB, RB, LM and not
    // as LT, LB, RB, LM, blank.
    EXPECT_EQ(back.markerNames, names) << blank;
    EXPECT_EQ(back.trackingTargetNames, rod.trackingTargetNames) << blank;
    // The blank role is left out of the comparison because the position of an unnamed marker is
    // not kept in the record.
    for (int role = 0; role < kw::calibration::kRodRoleCount; ++role)
      if (role != blank)
        ExpectPoint(back.markerPositions[static_cast<size_t>(role)], rod.markerPositions[static_cast<size_t>(role)],
                    kw::calibration::kRodRoleNames[role]);
  }
}

TEST_F(RodTest, DeviceModel) {
  LinkModel_Quorvin model(g_pDataTable);
  // The mass of 1.0 is there from construction, before any segment exists.
  EXPECT_DOUBLE_EQ(model.GetSubjectMass(), 1.0);
  EXPECT_EQ(model.topLandmarkName, "CALTOP");
  model.initializeModel();
  ASSERT_EQ(model.segments.size(), 2u);
  EXPECT_EQ(model.segments[0]->name, "LAB");
  EXPECT_EQ(model.segments[1]->name, "CAL");
  // The separate count has to agree with the number of entries in the segment list.
  EXPECT_EQ(model.numSegments, 2u);
  EXPECT_EQ(model.RodSegment(), model.rod);
  EXPECT_EQ(model.rod->graphicsType, kGraphicsQuorvin);
  // Built, the rod's shape has its markers in drawing order, Right_Top first.
  CProcessingLog buildLog;
  ASSERT_TRUE(model.rod->Calibrate(model, buildLog));
  auto* shape = dynamic_cast<GrModelQuorvin*>(model.rod->graphicsModel.get());
  ASSERT_NE(shape, nullptr);
  ASSERT_EQ(shape->markerPoints.size(), 5u);
  // Drawing order is a third order beside role and tracking order: Right_Top is followed by
  // Right_Bottom, whereas tracking goes on to Left_Top.
  ExpectPoint(shape->markerPoints[0], {0.16f, 0.0f, 0.8f}, "first point");
  ExpectPoint(shape->markerPoints[1], {0.16f, 0.0f, 0.2f}, "second point");
  // The centre of gravity lies halfway along the rod, held as an expression text and not as a
  // number.
  EXPECT_EQ(model.rod->GetCGAxialExpression(), "0.5");
  EXPECT_FLOAT_EQ(model.rod->segmentLength, 1.0f);
  EXPECT_DOUBLE_EQ(model.modelMetrics.GetItemValue("CAL_Seg_Length"), 1.0);
  // The tip landmarks are defined once and changed in place.
  model.DefineTipLandmarks();
  model.landmarks[1]->offsetExpressions[2] = "0.7";
  // Two edits with different fates: the second definition puts the offset back to "1.0" but keeps
  // the changed percentage flag, and it adds no landmark.
  model.landmarks[0]->usePercentage = false;
  model.DefineTipLandmarks();
  ASSERT_EQ(model.landmarks.size(), 2u);
  EXPECT_EQ(model.landmarks[0]->name, "CALBOTTOM");
  EXPECT_FALSE(model.landmarks[0]->usePercentage);
  EXPECT_EQ(model.landmarks[1]->name, "CALTOP");
  EXPECT_EQ(model.landmarks[1]->offsetExpressions[2], "1.0");
  EXPECT_EQ(model.landmarks[1]->segmentName, "CAL");
  // The standing range is the first frame, or the first two.
  for (const auto& [frames, last] : {std::pair<int32_t, int32_t>{1, 1}, {30, 2}}) {
    ZIdCapDataFile file;
    file.m_FrameCount = frames;
    // The pointer is cleared to show that calibrating from the trial finds the rod again among the
    // segments. The range ends at the smaller of 2 and the trial's frame count: 1 for one frame, 2
    // for thirty.
    model.rod = nullptr;
    model.CalibrateFromStaticTrial(&file, 0);
    EXPECT_EQ(model.calibrationFirstFrame, 1);
    EXPECT_EQ(model.calibrationLastFrame, last);
    EXPECT_EQ(model.rod, model.segments[1].get());
  }
}

// A trial of the rod's markers placed by a rigid motion, with distractors.
struct RodMarkerTrial {
  std::vector<std::pair<std::string, int>> rodMarkers;  // label, role
  // Points with a fixed lab position that stay still while the rod moves.
  std::vector<std::pair<std::string, RodPoint>> distractors;
  int32_t frames = 5;
  std::vector<std::string> hidden;  // labels missing in every frame
};

RodPoint PlacedRodPoint(const RodPoint& local, int32_t frame) {
  // A rod tilted 20 degrees about x and moved, turning a little each frame.
  const double a = 0.35 + 0.02 * frame, b = 0.1 * frame;
  // Turns about x by a, then about z by b, and finally shifts. These steps are rigid, so the
  // distances between markers stay those of the rod in each frame.
  const double y = std::cos(a) * local[1] - std::sin(a) * local[2];
  const double z = std::sin(a) * local[1] + std::cos(a) * local[2];
  const double x = std::cos(b) * local[0] - std::sin(b) * y;
  const double y2 = std::sin(b) * local[0] + std::cos(b) * y;
  return {static_cast<float>(x + 0.3), static_cast<float>(y2 + 0.4), static_cast<float>(z + 0.01)};
}

// Every trial made here has the same path, so tests that build several give each one its own data
// table.
std::unique_ptr<ZIdCapDataFile> RodTrial(const RodMarkerTrial& shape) {
  hybridtest::Trial trial;
  trial.path = "/trials/rod.c3d";
  trial.frames = shape.frames;
  for (const auto& [label, role] : shape.rodMarkers) trial.labels.push_back(label);
  for (const auto& [label, point] : shape.distractors) trial.labels.push_back(label);
  const RodDefinition rod = kw::calibration::BuiltInRod();
  return hybridtest::MakeTrial(*g_pDataTable, trial, [&](const std::string& label, int32_t f) -> RodPoint {
    // Hidden labels are looked up first, so a rod marker can keep its label and role and still
    // have no position in any frame.
    for (const std::string& hidden : shape.hidden) {
      if (hidden == label) return {NAN, NAN, NAN};
    }
    for (const auto& [name, role] : shape.rodMarkers) {
      if (name == label) return PlacedRodPoint(rod.positions[static_cast<size_t>(role)], f);
    }
    for (const auto& [name, point] : shape.distractors) {
      if (name == label) return point;
    }
    return {NAN, NAN, NAN};
  });
}

TEST_F(RodTest, MarkerIdentification) {
  using namespace kw::calibration;
  // The labels are out of role order, and one has blanks around it, so a correct result shows both
  // the matching by geometry and the trimming of names.
  const std::vector<std::pair<std::string, int>> four = {
      {"M1", kRightBottom}, {" M2 ", kLeftTop}, {"M3", kLeftBottom}, {"M4", kRightTop}};
  std::vector<std::pair<std::string, int>> five = four;
  five.push_back({"M5", kLeftMiddle});
  // An empty expected list on an identified case means that no single assignment can be demanded,
  // and the looser checks at the end of the loop apply.
  const struct {
    const char* name;
    RodMarkerTrial shape;
    bool identified;
    std::vector<std::string> expected;  // fit order
    size_t boxes;
    const char* boxText;
  } cases[] = {
      // The fifth marker breaks the symmetry of the four: the roles come out right.
      {"five markers and distractors",
       {five, {{"D1", {2, 2, 2}}, {"D2", {-1, 0.5f, 0.1f}}}, 5, {}},
       true,
       {"M2", "M4", "M3", "M1", "M5"},
       0,
       ""},
      {"four markers alone", {four, {}, 5, {}}, true, {}, 0, ""},
      {"three markers", {{four.begin(), four.begin() + 3}, {}, 5, {}}, false, {}, 1, "At least 3"},
      {"a hidden target does not count", {four, {}, 5, {"M4"}}, false, {}, 1, "At least 3"},
      {"eleven targets",
       {five, {{"D1", {2, 2, 2}}, {"D2", {3, 2, 2}}, {"D3", {4, 2, 2}}, {"D4", {5, 2, 2}}, {"D5", {6, 2, 2}}, {"D6", {7, 2, 2}}}, 5, {}},
       false,
       {},
       1,
       "There are 11 seemingly"},
      {"a single frame", {four, {}, 1, {}}, false, {}, 0, ""},
  };
  for (const auto& c : cases) {
    CDataTable table;
    CDataTable* previous = g_pDataTable;
    // The global table is swapped just while the trial is built and put back at once. The local
    // table has to outlive the trial, so it is declared before it.
    g_pDataTable = &table;
    auto trial = RodTrial(c.shape);
    g_pDataTable = previous;
    CSegment_Quorvin rod;
    rod.ReadRodDefinition();
    // One-letter names that no target has, so a refused identification can be seen to leave the
    // old names alone.
    rod.markerNames = {"a", "b", "c", "d", "e"};
    ui.boxes.clear();
    CProcessingLog log;
    EXPECT_EQ(IdentifyRodMarkers(rod, *trial, &log), c.identified) << c.name;
    ASSERT_EQ(ui.boxes.size(), c.boxes) << c.name;
    if (c.boxes > 0) EXPECT_NE(ui.boxes[0].text.find(c.boxText), std::string::npos) << c.name << ": " << ui.boxes[0].text;
    if (!c.identified) {
      EXPECT_EQ(rod.markerNames[0], "a") << c.name;
      continue;
    }
    if (!c.expected.empty()) {
      EXPECT_EQ(std::vector<std::string>(rod.markerNames.begin(), rod.markerNames.end()), c.expected) << c.name;
    } else {
      // Four symmetric markers: some assignment of the four, Left_Middle empty, and a warning.
      EXPECT_EQ(rod.markerNames[kLeftMiddle], "") << c.name;
      // The guess between equally good assignments is reported in the log and not in a message
      // box, since this case expects no boxes.
      EXPECT_EQ(CountEntries(log, LOG_WARNING), 1) << c.name;
      // The old names have one character and the targets two, so a length of two shows that each
      // role was replaced and that the blanks around M2 were removed.
      for (size_t k = 0; k < 4; ++k) EXPECT_EQ(rod.markerNames[k].size(), 2u) << c.name;
    }
  }
}

TEST_F(RodTest, FailedFitsCostTheMaximum) {
  using namespace kw::calibration;
  // Four coincident targets cannot be fitted: the cost is the failure cost, never below a fit.
  RodMarkerTrial shape;
  // All four points coincide in every frame, so they carry no direction from which a rotation
  // could be found.
  shape.distractors = {{"P1", {1, 1, 1}}, {"P2", {1, 1, 1}}, {"P3", {1, 1, 1}}, {"P4", {1, 1, 1}}};
  CDataTable table;
  CDataTable* previous = g_pDataTable;
  g_pDataTable = &table;
  auto trial = RodTrial(shape);
  g_pDataTable = previous;
  CSegment_Quorvin rod;
  rod.ReadRodDefinition();
  const std::vector<RodCandidate> candidates = UsableRodCandidates(*trial);
  // Coinciding targets still count as usable candidates; it is the fit that has to reject them.
  ASSERT_EQ(candidates.size(), 4u);
  // Gives the candidate index for each of the four marker places, here simply in the order found.
  const int choice[4] = {0, 1, 2, 3};
  const float cost = RodFitCost(rod, 4, choice, candidates);
  // Compared exactly, as the failure cost is a fixed constant and not a computed residual. It has
  // to be no lower than the cost of a real fit, or a failed choice could win the search for the
  // cheapest one.
  EXPECT_EQ(cost, kRodFitFailed);
}

}  // namespace

// The pointer's files: definitions in our INI layout and rigid-body files, the landmarks INI file,
// the configured files through the settings, the model set up for a pointer, and the names of the
// trials the legacy page writes.
#include <gtest/gtest.h>

#include "core/ini_file.h"
#include "core/scratch_folder.h"
#include "core/settings.h"
#include "digitizing/pointer_files.h"
#include "digitizing/pointer_landmarks.h"
#include "digitizing/pointer_post_processing.h"
#include "models/core/landmark_item.h"
#include "models/hybrid/hybrid_test_support.h"
#include "platform/scripted_user_interface.h"

namespace {

using kw::digitizing::CDigitizingPointerLandmark;
using kw::digitizing::PointerDefinition;

// Parses text in memory, so these cases need no file on disk. The parser's messages are dropped,
// which means a case built on this sees bad text only through what it yields.
CIniFile Ini(const std::string& text) {
  CIniFile ini;
  std::vector<std::string> messages;
  ini.ParseText(text, messages);
  return ini;
}

TEST(PointerFiles, PointerDefinitions) {
  // One definition serves all the parses below on purpose: a value left over from an earlier text
  // would show up in a later check.
  PointerDefinition d;
  // A spring pointer with its own triggers, then one without: the triggers are its tip markers,
  // not the previous file's.
  ASSERT_TRUE(kw::digitizing::ParsePointerIni(
      Ini("[Pointer_Trigger]\nMarker1=B1\nMarker2=B2\n[Pointer_Tip_Landmark]\nMarker1=P1\nMarker2=P2\nZoffset=-0.12\n"), d));
  EXPECT_EQ(d.triggerMarkers, (std::vector<std::string>{"B1", "B2"}));
  EXPECT_TRUE(d.spring);
  EXPECT_EQ(d.type, "Spring");
  // The six offsets are X, Y, Z and then the second X, Y, Z. Zoffset=-0.12 lands at index 2, and
  // keys absent from the text read as 0.
  EXPECT_EQ(d.offsets, (std::vector<float>{0.0f, 0.0f, -0.12f, 0.0f, 0.0f, 0.0f}));
  ASSERT_TRUE(kw::digitizing::ParsePointerIni(Ini("[Pointer_Tip_Landmark]\nMarker1=P1\nMarker2=P2\n"), d));
  EXPECT_EQ(d.triggerMarkers, (std::vector<std::string>{"P1", "P2"}));
  // A rigid pointer: three tip markers, all six offsets, the tracking markers in order.
  ASSERT_TRUE(kw::digitizing::ParsePointerIni(
      Ini("[Pointer_Tip_Landmark]\nMarker1=P1\nMarker2=P2\nMarker3=P3\nXoffset=0.01\nYoffset=0.02\nZoffset=0.03\n"
          "Zoffset2=0.06\n[Pointer_Tracking_Markers]\nMarker1=P1\nMarker2=P4\n"),
      d));
  // The third tip marker is what turns the pointer rigid; the parse before, with two, gave a
  // spring. Zoffset2=0.06 goes to index 5 and leaves 3 and 4 at 0.
  EXPECT_FALSE(d.spring);
  EXPECT_EQ(d.tipMarkers, (std::vector<std::string>{"P1", "P2", "P3"}));
  EXPECT_EQ(d.offsets, (std::vector<float>{0.01f, 0.02f, 0.03f, 0.0f, 0.0f, 0.06f}));
  EXPECT_EQ(d.trackingMarkers, (std::vector<std::string>{"P1", "P4"}));
  EXPECT_EQ(d.tipName, "TEMPTIP");
  // One tip marker is too few even for a spring pointer, which needs two. Only the return value is
  // checked here, since d has been through the parses above.
  EXPECT_FALSE(kw::digitizing::ParsePointerIni(Ini("[Pointer_Tip_Landmark]\nMarker1=P1\n"), d));
  EXPECT_FALSE(kw::digitizing::ParsePointerIni(Ini(""), d));
}

TEST(PointerFiles, RigidBodyMarkerCounts) {
  // The count comes from the first line with text after a line reading "Real 3D", which is matched
  // with its case but without outer spaces. Lines before it and blank lines after it are skipped,
  // so the second case gives 3. Zero stands for no usable count, a negative one included, and 1e1
  // is a number in full and gives 10.
  const struct {
    const char* text;
    int32_t count;
  } cases[] = {
      {"NDI\n  Real 3D  \n 4  markers\n0 0 0\n", 4},
      {"Real 3D\n\n\n3\n", 3},
      {"real 3d\n4\n", 0},
      {"Real 3D\nfour\n", 0},
      {"Real 3D\n-2\n", 0},
      // The count is its whole first word by the number rule, never its leading digits.
      {"Real 3D\n12abc markers\n", 0},
      {"Real 3D\n4,5\n", 0},
      {"Real 3D\n1e1 markers\n", 10},
      {"Real 3D\n70000\n", 70000},
      {"Real 3D\n", 0},
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(kw::digitizing::RigMarkerCount(c.text), c.count) << c.text;
  // The ending decides, in upper or lower case; a file merely named rig does not count.
  EXPECT_TRUE(kw::digitizing::IsRigPath("/p/Pointer.RIG"));
  EXPECT_FALSE(kw::digitizing::IsRigPath("/p/rig.ini"));
}

// A written trial takes its extension from the file name only, and never replaces its source.
TEST(PointerFiles, WrittenTrialsBesideTheirSource) {
  const struct {
    const char* path;
    const char* suffix;
    // Empty means no path may be written: with an empty suffix, standing.c3d would come out as
    // standing.c3d, the source itself. The dot in the folder data.v2 must not be taken for the
    // start of an extension.
    std::optional<std::string> output;
  } cases[] = {
      {"/data/standing.c3d", "_Pointer", "/data/standing_Pointer.c3d"},
      {"/data.v2/standing", "_Pointer", "/data.v2/standing_Pointer.c3d"},
      {"C:\\data.v2\\walk.C3D", "_P", "C:\\data.v2\\walk_P.c3d"},
      {"/data/standing.c3d", "", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(kw::digitizing::SuffixedTrialPath(c.path, c.suffix), c.output) << c.path;
}

TEST(PointerFiles, LandmarksInSelectionOrder) {
  // The Ankle section stands first in the text, but Event1 names Knee, so Knee must come out at
  // index 0. Event numbers count from 1 in the file and from 0 in eventIndex.
  const std::vector<CDigitizingPointerLandmark> landmarks = kw::digitizing::ParseLandmarksIni(
      Ini("[Landmark_Selection_Order]\nEvent1=Knee\nEvent2=Ankle\n"
          "[Ankle]\nName=RANK\nMarker1=S1\nLandmark2=RKNE\nSoundPrompt=ankle.wav\n"
          "[Knee]\nName=RKNE\nName2=RKNE2\nMarker1=T1\nMarker2=T2\nMarker3=T3\n"));
  ASSERT_EQ(landmarks.size(), 2u);
  EXPECT_EQ(landmarks[0].name, "RKNE");
  EXPECT_EQ(landmarks[0].secondName, "RKNE2");
  // Without a SoundPrompt key the prompt is the landmark's name with .wav added.
  EXPECT_EQ(landmarks[0].soundPrompt, "RKNE.wav");
  EXPECT_EQ(landmarks[0].eventIndex, 0);
  // The digit in the key picks the slot and the word before it picks the kind: Marker1 fills slot
  // 0 as a target, Landmark2 fills slot 1 as a landmark. A slot without a key has kind 0.
  EXPECT_EQ(landmarks[1].references[0], "S1");
  EXPECT_EQ(landmarks[1].references[1], "RKNE");
  EXPECT_EQ(landmarks[1].referenceKinds[1], SignalTypes::LANDMARK);
  EXPECT_EQ(landmarks[1].referenceKinds[2], 0);
  EXPECT_EQ(landmarks[1].soundPrompt, "ankle.wav");
  // The detail lines name only the references present.
  EXPECT_EQ(kw::digitizing::LandmarkDefinitionLines(landmarks[1]),
            (std::vector<std::string>{"[Ankle]", "Name= RANK", "Marker1= S1", "Landmark2= RKNE"}));
}

// Gives each test its own settings file in a scratch folder, a scripted user interface that
// records message boxes, and an empty model. The settings path and the workspace model list are
// global, so they are set on entry and reset on exit.
class ConfiguredPointerTest : public ::testing::Test {
 protected:
  ConfiguredPointerTest() {
    kw::core::SetSettingsFilePath(folder.File("Kestrova.ini"));
    g_pWorkspaceModelList = &workspace.models;
  }
  ~ConfiguredPointerTest() override {
    // This body runs before the members are destroyed, so the global pointer is cleared while the
    // workspace it points into still exists.
    g_pWorkspaceModelList = nullptr;
    kw::core::SetSettingsFilePath("");
  }
  // Writes the bytes to the scratch folder and stores the resulting path as the chosen pointer
  // file, which is where ReadPointerDefinition looks.
  void Configure(const std::string& name, const std::string& bytes) {
    WriteProfileStdString(kw::digitizing::kPointerSection, kw::digitizing::kPointerFileKey, folder.Write(name, bytes));
  }
  std::string Configured() const {
    return GetProfileStdString(kw::digitizing::kPointerSection, kw::digitizing::kPointerFileKey);
  }

  ScratchFolder folder;
  kw::platform::ScriptedUserInterface ui;
  hybridtest::Workspace workspace;
  // Declared after workspace, so it is built later and destroyed earlier than the workspace.
  LinkModel_Hybrid model{g_pDataTable};
};

TEST_F(ConfiguredPointerTest, InvalidFilesAreForgottenAndRigidBodyFilesHaveNoGeometry) {
  PointerDefinition d;
  // With no file chosen the read fails, yet d still has room for three tip markers and six
  // offsets.
  EXPECT_FALSE(kw::digitizing::ReadPointerDefinition(d));
  EXPECT_EQ(d.tipMarkers.size(), 3u);
  EXPECT_EQ(d.offsets.size(), 6u);
  for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"bad.ini", "[Pointer_Tip_Landmark]\nMarker1=P1\n"},
                                    {"bad.rig", "NDI\n"}}) {
    // The first file has too few tip markers and the second no "Real 3D" line. Boxes are cleared
    // each round so that the count below belongs to this file alone. A rejected file is also
    // removed from the settings.
    Configure(name, bytes);
    ui.boxes.clear();
    EXPECT_FALSE(kw::digitizing::ReadPointerDefinition(d)) << name;
    ASSERT_EQ(ui.boxes.size(), 1u) << name;
    EXPECT_NE(ui.boxes[0].text.find(name), std::string::npos);
    EXPECT_EQ(Configured(), "") << name;
  }
  Configure("wand.rig", "Real 3D\n4\n");
  // A rigid-body file passes on its marker count alone. It gives no tip position, which noGeometry
  // tells the callers.
  EXPECT_TRUE(kw::digitizing::ReadPointerDefinition(d));
  EXPECT_TRUE(d.noGeometry);
  // Such a definition cannot set the model up: nothing is added.
  EXPECT_FALSE(kw::digitizing::SetUpModelForPointer(model, d));
  EXPECT_TRUE(model.landmarks.empty());
  // Choosing a rigid-body file asks for its starting marker.
  kw::digitizing::SetRigStartQuery([] { return std::optional<std::string>("M7"); });
  // The answer M7 goes to the settings, while the wand keeps its default values because the file
  // has no offsets to load. The query is a global hook and is cleared again so that it does not
  // outlive this test.
  CDigitizingWandConfig wand;
  kw::digitizing::LoadPointerFile(wand, Configured());
  kw::digitizing::SetRigStartQuery(nullptr);
  EXPECT_EQ(GetProfileStdString(kw::digitizing::kPointerSection, kw::digitizing::kPointerStartKey), "M7");
  EXPECT_EQ(wand, CDigitizingWandConfig());
}

TEST_F(ConfiguredPointerTest, ModelSetUpForSpringAndRigidPointers) {
  PointerDefinition spring;
  spring.tipMarkers = {"P1", "P2"};
  // The first three offsets belong to the tip and the last three to the extra landmark named by
  // offsetName. OFF therefore gets offsets[5], -0.2, written as text with six decimals.
  spring.offsets = {0.0f, 0.0f, -0.1f, 0.0f, 0.0f, -0.2f};
  spring.offsetName = "OFF";
  ASSERT_TRUE(kw::digitizing::SetUpModelForPointer(model, spring));
  for (const char* name : {"LAB_ORIGIN", "LAB_X", "LAB_Y", "LAB_Z", "TIP", "OFF"})
    EXPECT_NE(model.FindLandmark(name), nullptr) << name;
  EXPECT_EQ(model.FindLandmark("TIP")->targetNames, (std::vector<std::string>{"P1", "P2"}));
  EXPECT_EQ(model.FindLandmark("OFF")->offsetExpressions[2], "-0.200000");
  PointerDefinition rigid = spring;
  rigid.spring = false;
  rigid.tipMarkers = {"P1", "P2", "P3"};
  rigid.trackingMarkers = {"P1", "P2", "P3", "P4"};
  // A fresh model, so that landmarks left by the spring setup cannot satisfy the checks below.
  LinkModel_Hybrid rigidModel{g_pDataTable};
  ASSERT_TRUE(kw::digitizing::SetUpModelForPointer(rigidModel, rigid));
  EXPECT_EQ(rigid.tipName, "TIP");
  ASSERT_NE(rigidModel.FindBodySegment("Wand"), nullptr);
  // The rigid tip is placed in two steps: TEMPTIP exists for calibration only, and TIP takes its
  // location from it.
  EXPECT_EQ(rigidModel.FindLandmark("TIP")->referenceLocationName, "TEMPTIP");
  EXPECT_TRUE(rigidModel.FindLandmark("TEMPTIP")->calibrationOnly);
  // Too few tip markers or offsets: refused.
  rigid.tipMarkers.pop_back();
  EXPECT_FALSE(kw::digitizing::SetUpModelForPointer(rigidModel, rigid));
  spring.offsets.resize(3);
  EXPECT_FALSE(kw::digitizing::SetUpModelForPointer(model, spring));
}

TEST_F(ConfiguredPointerTest, LandmarksFromTheModelsDigitizingPoints) {
  // A tracking name is classed by looking it up in the model: RKNE exists as a landmark, so it
  // becomes a LANDMARK reference, while T1 is not found and becomes a TARGET.
  model.landmarks.push_back(std::make_unique<CLandmarkItem>());
  model.landmarks.back()->name = "RKNE";
  const auto point = [](const char* name, int32_t event) {
    CDigitizingPoint p;
    p.name = name;
    p.trackingTargets = {"T1", "RKNE"};
    p.eventIndex = event;
    return p;
  };
  // The second point waits but the third holds event 1; the first waits for event 0.
  model.digitizingPoints = {point("A", kPointWaiting), point("B", kPointWaiting), point("C", 1)};
  // The list already holds one entry, whose event 4 must survive: new landmarks are appended, not
  // written over it.
  std::vector<CDigitizingPointerLandmark> landmarks(1);
  landmarks[0].eventIndex = 4;
  kw::digitizing::BuildLandmarksFromDigitizingPoints(model, landmarks);
  ASSERT_EQ(landmarks.size(), 3u);
  EXPECT_EQ(landmarks[0].eventIndex, 4);
  EXPECT_EQ(landmarks[2].eventIndex, 2);
  EXPECT_EQ(landmarks[1].referenceKinds[0], SignalTypes::TARGET);
  EXPECT_EQ(landmarks[1].referenceKinds[1], SignalTypes::LANDMARK);
  EXPECT_EQ(landmarks[1].referenceKinds[2], 0);
  // A takes event 0, which is free. B, second in the list, would take event 1, but C holds that
  // already, so B ends up not associated and C is unchanged.
  EXPECT_EQ(model.digitizingPoints[0].eventIndex, 0);
  EXPECT_EQ(model.digitizingPoints[1].eventIndex, kPointNotAssociated);
  EXPECT_EQ(model.digitizingPoints[2].eventIndex, 1);
}

}  // namespace

// A pointer file's offset that is no number keeps its default of 0, and one box names the file and
// each such field (first, among and last of the offsets), where its leading digits once stood for it.
TEST_F(ConfiguredPointerTest, OffsetsAreReadWholeAndOnesThatAreNoneAreNamed) {
  // The values mix forms that are numbers as a whole (3e2 is 300, " 7 " is 7, +4 is 4) with forms
  // that are not (12abc, 1,5 and nan). The lines end in a carriage return and newline, which must
  // not become part of a value.
  Configure("tip.ini",
            "[Pointer_Tip_Landmark]\r\nMarker1=P1\r\nMarker2=P2\r\nMarker3=P3\r\nXoffset=12abc\r\nYoffset=3e2\r\n"
            "Zoffset=1,5\r\nXoffset2= 7 \r\nYoffset2=+4\r\nZoffset2=nan\r\n");
  const std::string path = Configured();
  // The expected text has one sentence per bad field in the order X, Z, second Z, joined by
  // newlines with none at the end.
  const std::string named = "Error! " + path + ": [Pointer_Tip_Landmark] Xoffset holds \"12abc\", which is not a "
                            "number; 0.000000 is used\nError! " + path +
                            ": [Pointer_Tip_Landmark] Zoffset holds \"1,5\", which is not a number; 0.000000 is used\n"
                            "Error! " + path +
                            ": [Pointer_Tip_Landmark] Zoffset2 holds \"nan\", which is not a number; 0.000000 is used";
  PointerDefinition d;
  ui.boxes.clear();
  // A bad offset does not make the file invalid, unlike a missing tip marker: the read succeeds
  // and the path stays in the settings.
  EXPECT_TRUE(kw::digitizing::ReadPointerDefinition(d));
  EXPECT_EQ(d.offsets, (std::vector<float>{0.0f, 300.0f, 0.0f, 7.0f, 4.0f, 0.0f}));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, named);
  EXPECT_EQ(Configured(), path);  // the file stays chosen

  // The wand is loaded by a second route that must agree with the first, zeros and message
  // included. Its secondOffset[2] corresponds to offsets[5].
  CDigitizingWandConfig wand;
  ui.boxes.clear();
  kw::digitizing::LoadPointerFile(wand, path);
  EXPECT_FLOAT_EQ(wand.tipOffset[0], 0.0f);
  EXPECT_FLOAT_EQ(wand.tipOffset[1], 300.0f);
  EXPECT_FLOAT_EQ(wand.secondOffset[2], 0.0f);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, named);
}

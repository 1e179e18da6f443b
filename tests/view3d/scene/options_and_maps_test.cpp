// The view-options record and drawing sizes, colour maps and colour files, and the saved camera.
#include <filesystem>

#include "core/ini_file.h"
#include "core/settings.h"
#include "platform/scripted_user_interface.h"
#include "view3d/scene/camera_store.h"
#include "view3d/scene/colour_maps.h"
#include "view3d/scene/scene_fixture.h"

namespace scene_test {
namespace {

using kw::view3d::PackColour;

// Reads a key straight from the settings, past the options object. A key that was never written
// comes back empty, which is how the tests see that nothing was stored.
std::string Stored(const char* key) { return GetProfileStdString("GUI_Properties", key); }

TEST_F(SceneTest, OptionsStartFromTheirKeysAndOnlyStoredOptionsAreWritten) {
  EXPECT_TRUE(options->Get(VIEW_OPTION_TARGETS));
  EXPECT_TRUE(options->Get(VIEW_OPTION_SEGMENT_COLORIZATION));
  EXPECT_FALSE(options->Get(VIEW_OPTION_SEGMENT_GEOMETRY));
  EXPECT_EQ(options->TrailFramesAhead(), 10);
  // These four options change for the running session only: Set leaves their keys untouched, while
  // for the targets below it writes the key at once.
  for (ViewOption run : {VIEW_OPTION_FORCE_PLATFORMS, VIEW_OPTION_LAB_AXES, VIEW_OPTION_CUSTOM_FORCES, VIEW_OPTION_GRF})
    options->Set(run, false);
  EXPECT_EQ(Stored("ViewGrfVector"), "");
  options->Set(VIEW_OPTION_TARGETS, false);
  EXPECT_EQ(Stored("ViewTargets"), "0");
  // SetStored writes the key even for an option that Set keeps to the session.
  options->SetStored(VIEW_OPTION_GRF, false);  // the option page
  EXPECT_EQ(Stored("ViewGrfVector"), "0");
  options->SetBackgroundColor(1, 1, 1);
  EXPECT_EQ(Stored("BackgroundGreen"), "1");
  options->SetTrailFramesBehind(250);
  // A second object built from the same settings stands for a restart. The force vector stays off
  // because it was stored, and the laboratory axes are on again because switching them off was
  // not.
  const CViewOptions restarted;
  EXPECT_FALSE(restarted.Get(VIEW_OPTION_GRF));
  EXPECT_TRUE(restarted.Get(VIEW_OPTION_LAB_AXES));
  EXPECT_EQ(restarted.TrailFramesBehind(), 250);
  EXPECT_FALSE(restarted.IsDarkBackground());
}

// A trail length the settings file holds that the option page does not take (negative) is said,
// naming the file, the key and the text, and the trail keeps its default; a long one is kept.
TEST_F(SceneTest, ANegativeTrailLengthOfTheSettingsIsRefusedAndSaid) {
  // The scripted interface collects message boxes. It has to exist before the options are built,
  // because their constructor reads the keys and gives the warning.
  kw::platform::ScriptedUserInterface ui;
  WriteProfileStdString("GUI_Properties", "TrailFramesAhead", "-5");
  WriteProfileStdString("GUI_Properties", "TrailFramesBehind", "2000000000");
  const CViewOptions read;
  EXPECT_EQ(read.TrailFramesAhead(), 10);
  EXPECT_EQ(read.TrailFramesBehind(), 2000000000);
  // A single box shows that the very long trail was accepted without a word.
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Warning! The settings file " + kw::core::SettingsFilePath() +
                                  " holds TrailFramesAhead=-5 in [GUI_Properties], which is negative, and a trail "
                                  "counts 0 frames or more; 10 is used in its place.");
}

TEST_F(SceneTest, DrawingSizesShareOneKeyTableWithTheSizesDialog) {
  const DrawingSizes defaults = DrawingSizes::Load();
  EXPECT_FLOAT_EQ(defaults.Get(DrawingSizes::kForceCylinderLength), 0.0025f);
  EXPECT_FLOAT_EQ(defaults.Get(DrawingSizes::kForceCylinderWidth), 0.01f);
  EXPECT_FLOAT_EQ(defaults.Get(DrawingSizes::kForceConeFraction), 0.15f);
  EXPECT_FLOAT_EQ(defaults.Get(DrawingSizes::kJoint), 0.02f);
  WriteProfileStdString("GUI_Properties", "ForceConeLength", "0.2");  // an older key, read alone
  WriteProfileStdString("GUI_Properties", "TargetSize", "0.05");
  // Text that is no number leaves the default size of 0.02 in place.
  WriteProfileStdString("GUI_Properties", "LandmarkSize", "huge");
  DrawingSizes sizes = DrawingSizes::Load();
  EXPECT_FLOAT_EQ(sizes.Get(DrawingSizes::kForceConeFraction), 0.2f);
  EXPECT_FLOAT_EQ(sizes.Get(DrawingSizes::kTarget), 0.05f);
  EXPECT_FLOAT_EQ(sizes.Get(DrawingSizes::kLandmark), 0.02f);
  // Saving goes to the newer key. The older one still holds 0.2 in the settings, and the reload
  // must prefer the new value of 0.3.
  sizes.Set(DrawingSizes::kForceConeFraction, 0.3f);
  EXPECT_EQ(Stored("ForceConePercentLength"), "0.300000");
  EXPECT_FLOAT_EQ(DrawingSizes::Load().Get(DrawingSizes::kForceConeFraction), 0.3f);
}

TEST(ColourMaps, TheDefaultTableAndColourMapFilesFollowTheRules) {
  const std::vector<uint32_t> table = kw::view3d::BuildColorTable(kw::view3d::DefaultColourMap());
  // The entries run from 0 to 254, while the expected values fit a last key colour at position
  // 255. Entry 191 is (191 - 127) / 128 = 0.5 of the way from green to blue, 127.5 cut to 127, and
  // entry 254 is 127 / 128 of the way, which leaves green at 1 and blue at 253.
  ASSERT_EQ(table.size(), 255u);
  EXPECT_EQ(table[0], PackColour(255, 0, 0));
  EXPECT_EQ(table[127], PackColour(0, 255, 0));
  EXPECT_EQ(table[191], PackColour(0, 127, 127));
  EXPECT_EQ(table[254], PackColour(0, 1, 253));
  const std::string text = kw::view3d::ColourMapFileText(table);
  // Each component is right-aligned in three characters, so a line is always 12 characters long
  // with its line end.
  EXPECT_EQ(text.substr(0, 12), "255   0   0\n");
  EXPECT_EQ(kw::view3d::ParseColourMapText(text), table);
  // Components are reduced to one byte: 300 - 256 = 44, and -1 becomes 255. The second line has
  // only two numbers and is dropped.
  EXPECT_EQ(kw::view3d::ParseColourMapText("300 20 -1\n1 2"), (std::vector<uint32_t>{PackColour(44, 20, 255)}));
  const kw::view3d::ColourMap derived = kw::view3d::DeriveColourMap(table);
  // Derived key positions are indices into the table, so the last one is 254. A table of a single
  // colour gives no such indices and gets the positions 0, 127 and 255.
  EXPECT_EQ(derived.positions, (std::vector<int32_t>{0, 127, 254}));
  EXPECT_EQ(kw::view3d::DeriveColourMap({PackColour(1, 2, 3)}).positions, (std::vector<int32_t>{0, 127, 255}));
  // One key colour leaves nothing to blend between, and the result is an empty table rather than a
  // plain one.
  EXPECT_TRUE(kw::view3d::BuildColorTable({{PackColour(1, 1, 1)}, {0}}).empty());
}

TEST_F(SceneTest, ColourAssignmentsRoundTripAndTrustNoCount) {
  model.geometry->colorBySignal = true;
  model.geometry->colorSignalName = "KNEE_ANGLE";
  model.geometry->colorSignalType = SignalTypes::LINK_MODEL_BASED;
  model.geometry->colorSignalProcessed = 1;
  model.geometry->colorSignalFolder = "Trials";
  model.geometry->colorSignalComponent = 3;
  model.geometry->valueColors = {PackColour(1, 2, 3), PackColour(4, 5, 6)};
  const std::string text = kw::view3d::ColourAssignmentText(model);
  // The section is named after the segment, and the names section at the end of the text repeats
  // the list so that a reader knows which sections to look for.
  EXPECT_EQ(text.substr(0, 17), "\n[Segment Shank]\n");
  EXPECT_NE(text.find("SIGNAL_FOLDER=Trials\n"), std::string::npos);
  EXPECT_NE(text.find("COLOR_1_GREEN=5\n"), std::string::npos);
  EXPECT_NE(text.find("\n[Segment Names]\nNumber_Of_Names=1\nSEGMENT_0=Shank\n"), std::string::npos);

  FakeModel other;
  CIniFile file(false);
  // The text goes through the same parser as a file on disk, so the round trip also covers the
  // layout of sections and keys.
  std::vector<std::string> messages;
  file.ParseText(text, messages);
  kw::view3d::ApplyColourAssignments(file, other);
  EXPECT_TRUE(other.geometry->colorBySignal);
  EXPECT_EQ(other.geometry->colorSignalFolder, "Trials");
  EXPECT_EQ(other.geometry->colorSignalProcessed, 1);
  EXPECT_EQ(other.geometry->colorSignalComponent, 3);
  EXPECT_EQ(other.geometry->valueColors, model.geometry->valueColors);

  // The folder words PROCESSED and ORIGINAL turn into the processed flag, 1 or 0, and leave the
  // folder empty; another name is kept as the folder with the flag at 1.
  const struct {
    const char* folder;
    int processed;
    const char* kept;
  } folders[] = {{"PROCESSED", 1, ""}, {"ORIGINAL", 0, ""}, {"Trials", 1, "Trials"}};
  for (const auto& f : folders) {
    CIniFile ini(false);
    // The counts claim far more names and colours than the section holds, so neither may be used
    // as it stands to size a vector or to run a loop.
    ini.ParseText(std::string("[Segment Names]\nNumber_Of_Names=99999999\nSEGMENT_0=Shank\nSEGMENT_1=Arm\n"
                              "[Segment Shank]\nCOLORMAP_ENTRIES=2000000000\nCOLOR_0_RED=300\nSIGNAL_FOLDER=") + f.folder + "\n",
                  messages);
    FakeModel target;
    kw::view3d::ApplyColourAssignments(ini, target);
    EXPECT_EQ(target.geometry->colorSignalProcessed, f.processed) << f.folder;
    EXPECT_EQ(target.geometry->colorSignalFolder, f.kept) << f.folder;
    EXPECT_LE(target.geometry->valueColors.size(), 1u);  // clamped to what the section holds
    // The red value wraps to one byte, 300 - 256 = 44, and the absent green and blue keys count as
    // 0.
    if (!target.geometry->valueColors.empty()) EXPECT_EQ(target.geometry->valueColors[0], PackColour(44, 0, 0));
  }
}

TEST_F(SceneTest, RestoringANeverSavedCameraKeepsTheDefaultRotation) {
  kw::view3d::SceneCamera& camera = scene->camera;
  camera.ResetCameraToDefault();
  // This has to be a copy, because the restore works on the same shared camera state.
  const std::vector<float> defaultRotation = state.camera.orientation;
  kw::view3d::CameraStore store;
  // The null argument means that no segment is tracked, so the centre can only come from the
  // settings.
  store.RestoreSavedCamera(camera, workspace, nullptr, 1);
  EXPECT_EQ(state.camera.orientation, defaultRotation);
  EXPECT_EQ(state.camera.zoom, 1.0f);
  EXPECT_EQ(state.camera.centre, (std::array<float, 3>{0, 0, 0}));
  // Saved, the seventeen numbers and the centre come back.
  state.camera.zoom = 3.0f;
  state.camera.centre = {0.5f, -1, 2};
  store.SaveCurrentCamera(camera);
  // The index in the key is padded to two characters, so element 3 has a space before it and
  // element 12 has none; a key spelled without the space would find nothing.
  EXPECT_EQ(Stored("Segment_Perspective_Matrix 3"), "0.000000");
  EXPECT_NE(Stored("Segment_Perspective_Matrix12"), "");
  EXPECT_EQ(Stored("Camera_Z_Center"), "2.000000");
  camera.ResetCameraToDefault();
  // A second store shows that the values come from the settings and not from something the first
  // one remembered.
  kw::view3d::CameraStore again;
  again.RestoreSavedCamera(camera, workspace, nullptr, 1);
  EXPECT_EQ(state.camera.zoom, 3.0f);
  EXPECT_EQ(state.camera.centre[0], 0.5f);
}

TEST_F(SceneTest, TrackingASegmentWithoutAPoseStaysAtTheSavedCentre) {
  // Stands in for the user's choice of a segment to follow; it names the shank on every call.
  struct Choice : kw::view3d::ICameraSegmentChoice {
    int32_t ChosenSegment(std::string& name) const override {
      name = "Shank";
      return 1;
    }
  } choice;
  workspace.model = &model;
  file.SetModelName("model");
  // This saved value is what the camera falls back to at frame 1, where the segment has no pose to
  // follow.
  WriteProfileStdString("GUI_Properties", "Camera_X_Center", "0.25");
  PoseTheShank(1);  // no pose at frame 1
  CRow* slot = nullptr;
  const float cg[3] = {1, 2, 3};
  file.SetSegmentSignalVector("CGPos", "Shank", 2, &slot, cg);
  kw::view3d::CameraStore store;
  store.RestoreSavedCamera(scene->camera, workspace, &choice, 1);
  EXPECT_EQ(state.camera.centre[0], 0.25f);
  store.RestoreSavedCamera(scene->camera, workspace, &choice, 2);
  // The centre is the negated segment position: moving the scene by (-1, -2, -3) brings the point
  // (1, 2, 3) to the origin the camera looks at.
  EXPECT_EQ(state.camera.centre, (std::array<float, 3>{-1, -2, -3}));
  // The centre-of-mass request does nothing without a file (and the rendering clears it).
  workspace.active = nullptr;
  options->centreOnCentreOfMassRequest = true;
  Render();
  EXPECT_FALSE(options->centreOnCentreOfMassRequest);
  EXPECT_EQ(state.camera.centre, (std::array<float, 3>{-1, -2, -3}));
}

}  // namespace
}  // namespace scene_test

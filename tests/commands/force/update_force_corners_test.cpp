/*
 * Runs Update_Force_Corners on trials whose plates take their corners from the landmarks of a
 * calibration model, and checks what is moved, reported or left alone. The fixture places four
 * landmark sets at known offsets, AddTrial makes a trial with its own model, and Script writes the
 * command text. Each set is shifted by a further 0.1 m, so the x of a plate's first corner tells
 * which set it received. The tests then look at the plates, the stored parameters, the signals and
 * the model's recorded force updates.
 */
#include "commands/force/update_force_corners.h"

#include <cstring>

#include "force_fixture.h"

namespace {

class UpdateForceCornersTest : public ForceTest {
 protected:
  UpdateForceCornersTest() {
    calibration = workspace.AddCalibration(scratch.File("standing.c3d"));
    landmarks = new ForceModel(calibration->GetFileName());
    workspace.objects->Add(landmarks);
    // Landmark set k lies 0.1 k m to the right of the first plate's place.
    for (int k = 0; k < 4; ++k) {
      const float dx = 0.1f * static_cast<float>(k);
      const std::string suffix = std::to_string(k + 1);
      // A to D are corners 1 to 4 of a plate 0.4 m by 0.6 m. The names count from 1 and k from 0,
      // so A3 has dx 0.2 and lies at x = 0.6.
      landmarks->landmarks.push_back({"A" + suffix, {0.4f + dx, 0.0f, 0.0f}});
      landmarks->landmarks.push_back({"B" + suffix, {0.0f + dx, 0.0f, 0.0f}});
      landmarks->landmarks.push_back({"C" + suffix, {0.0f + dx, 0.6f, 0.0f}});
      landmarks->landmarks.push_back({"D" + suffix, {0.4f + dx, 0.6f, 0.0f}});
    }
    // The command takes these coordinates as a landmark without a location.
    landmarks->landmarks.push_back({"NOWHERE", {-999999.0f, -999999.0f, -999999.0f}});
  }
  // own is overwritten by each call, so it refers to the model of the latest trial.
  C3DFile* AddTrial(const std::string& name, int platforms) {
    C3DFile* file = AddPlateTrial(name, 10, 1, platforms, [](int, int) { return VerticalLoad(400.0f, 10.0f, 0.0f); });
    own = AddForceModel(*file, "own");
    return file;
  }
  // Each letter fills the list of one corner: with two sets, C becomes /CORNER_LANDMARK_3=C1+C2.
  // The entries at position k of the four lists form set k, so the lists must be equally long.
  std::string Script(const std::string& objects, int sets = 3, const std::string& model = "*standing*",
                     const std::string& motion = "*walk*") const {
    std::string lists;
    for (const char* letter : {"A", "B", "C", "D"}) {
      lists += std::string("/CORNER_LANDMARK_") + std::to_string(letter[0] - 'A' + 1) + "=";
      for (int k = 1; k <= sets; ++k) lists += (k > 1 ? "+" : "") + std::string(letter) + std::to_string(k);
      lists += "\n";
    }
    return "Update_Force_Corners\n/CALIBRATION_FILE=" + model + "\n/MOTION_FILE_NAMES=" + motion +
           "\n/FORCE_OBJECT_NAMES=" + objects + "\n" + lists + ";\n";
  }
  // In metres: 0.4 after set 1, 0.5 after set 2 and 0.6 after set 3.
  static float FirstX(const CForceItem& item) { return item.corners[0][0]; }

  ZIdCapDataFile* calibration = nullptr;
  ForceModel* landmarks = nullptr;
  ForceModel* own = nullptr;
};

TEST_F(UpdateForceCornersTest, LandmarkSetsAreHandedOutInOrderOfUse) {
  C3DFile* file = AddTrial("walk.c3d", 4);
  file->m_ForceStructureItems.items.resize(1);
  file->m_ForceStructureItems.items[0].inputPlatforms = {1};
  file->m_ForceStructureItems.items[0].surfaces.resize(2);
  // Script offers three sets by default, fewer than the named objects need. Plate 4 is not named
  // and must keep its corners.
  const float fourth = FirstX(file->m_ForceItems.items[3]);
  // FP9 uses no set; FS1 takes sets 2 and 3; fp2 finds none left.
  Run(Script("FP9+FP1+FS1+fp2+FP02+XY3"));
  EXPECT_TRUE(Logged("\tError! FP9 is an invalid Force Object"));
  EXPECT_TRUE(Logged("\t\tInfo : Updated FP1 Corners using Landmarks :"));
  EXPECT_TRUE(Logged("\t\tInfo : Updated FS1_2 Corners"));
  EXPECT_TRUE(Logged("\tError! fp2 doesn't have any Landmarks"));
  EXPECT_TRUE(Logged("\tError! FP02 doesn't have any Landmarks"));
  EXPECT_TRUE(Logged("\tLinkModel Name :\t" + calibration->GetFileName()));
  EXPECT_NEAR(FirstX(file->m_ForceItems.items[0]), 0.4f, 1e-6f);
  // The second surface holds the third set handed out, so its x is 0.4 + 2 * 0.1 = 0.6.
  EXPECT_NEAR(file->m_ForceStructureItems.items[0].surfaces[1].corners[0][0], 0.6f, 1e-6f);
  EXPECT_EQ(FirstX(file->m_ForceItems.items[3]), fourth);
  std::vector<float> corners;
  file->GetParameterFloats("CORNERS", "FORCE_PLATFORM", corners);
  // The stored parameter is in millimetres while the plates in memory are in metres, so 0.4
  // becomes 400.
  EXPECT_NEAR(corners[0], 400.0f, 1e-3f);
  // The plate's signals follow its new corners (centre 0.2 m, COP 10 mm beside it).
  EXPECT_NEAR(Signal(*file, "FP1", SignalTypes::COFP)->GetValue(5, 0), 0.21f, 1e-5f);
  EXPECT_EQ(own->forcesAssigned, (std::vector<std::string>{file->GetFileName()}));
  // FP9, fp2 and FP02 make up the three errors; XY3 adds none to the count.
  EXPECT_EQ(ErrorCount(), 3) << LogText();
}

// Corners the trial's section has no room for: the command says so, naming itself and the trial,
// fails, and the trial keeps its platforms, records and forces, unsaved.
TEST_F(UpdateForceCornersTest, CornersWithoutRoomLeaveTheTrialAsItWas) {
  C3DFile* file = AddTrial("walk.c3d", 2);
  // With CORNERS gone and its section full, the command would have to create the parameter anew
  // and finds no room for it.
  DropCornersAndFillSection(*file);
  const float first = FirstX(file->m_ForceItems.items[0]), second = FirstX(file->m_ForceItems.items[1]);
  // FP2 takes set 1, FP1 set 2 (0.1 m to the right of its place).
  Run(Script("FP2+FP1", 2));
  EXPECT_TRUE(ErrorWith("Error! Update_Force_Corners: " + file->GetFileName() +
                        " is left unchanged: a C3D parameter section of at most 255 blocks has no room for "
                        "FORCE_PLATFORM:CORNERS"))
      << LogText();
  // Compared exactly, because unchanged means the very same floats. Had FP1 kept the corners of
  // set 2, its x would be off by 0.1.
  EXPECT_EQ(FirstX(file->m_ForceItems.items[0]), first);
  EXPECT_EQ(FirstX(file->m_ForceItems.items[1]), second);
  EXPECT_EQ(file->FindParameterByName("CORNERS", "FORCE_PLATFORM"), nullptr);
  EXPECT_TRUE(own->forcesAssigned.empty());
}

TEST_F(UpdateForceCornersTest, ALandmarkWithoutALocationRefusesItsPlate) {
  C3DFile* file = AddTrial("walk.c3d", 2);
  const float before = FirstX(file->m_ForceItems.items[0]);
  Run("Update_Force_Corners\n/CALIBRATION_FILE=" + calibration->GetFileName() +
      "\n/MOTION_FILE_NAMES=*walk*\n/FORCE_OBJECT_NAMES=FP1+FP2\n/CORNER_LANDMARK_1=NOWHERE+A2\n"
      "/CORNER_LANDMARK_2=B1+B2\n/CORNER_LANDMARK_3=C1+C2\n/CORNER_LANDMARK_4=D1+D2\n;\n");
  EXPECT_TRUE(Logged("\tError! Landmark NOWHERE has no location; the corners of FP1 were left unchanged"));
  EXPECT_EQ(FirstX(file->m_ForceItems.items[0]), before);
  // A refused plate uses up its set all the same: FP2 still takes set 2, with its first corner at
  // 0.5. One refusal does not stop the other plates of the file.
  EXPECT_NEAR(FirstX(file->m_ForceItems.items[1]), 0.5f, 1e-6f);
}

// Four landmarks at one place or on one line give a plate that carries no force: its corners stay,
// an error names them, and a file none of whose corners changed is neither rewritten nor saved.
TEST_F(UpdateForceCornersTest, LandmarksThatSpanNoPlaneRefuseTheirPlate) {
  landmarks->landmarks.push_back({"SAME", {0.2f, 0.3f, 0.0f}});
  // LINE1 to LINE4 are four different points on the line y = x / 2, so checking for coinciding
  // landmarks would not be enough to refuse them.
  landmarks->landmarks.push_back({"LINE1", {0.0f, 0.0f, 0.0f}});
  landmarks->landmarks.push_back({"LINE2", {0.2f, 0.1f, 0.0f}});
  landmarks->landmarks.push_back({"LINE3", {0.4f, 0.2f, 0.0f}});
  landmarks->landmarks.push_back({"LINE4", {0.6f, 0.3f, 0.0f}});
  C3DFile* file = AddTrial("walk.c3d", 2);
  // A copy of all parameter bytes, so a change outside CORNERS would show as well.
  const std::vector<uint8_t> parameters = file->ParameterBytes();
  for (const char* set : {"/CORNER_LANDMARK_1=SAME\n/CORNER_LANDMARK_2=SAME\n/CORNER_LANDMARK_3=SAME\n/CORNER_LANDMARK_4=SAME\n",
                          "/CORNER_LANDMARK_1=LINE1\n/CORNER_LANDMARK_2=LINE2\n/CORNER_LANDMARK_3=LINE3\n/CORNER_LANDMARK_4=LINE4\n"}) {
    log.entries.clear();
    Run("Update_Force_Corners\n/CALIBRATION_FILE=" + calibration->GetFileName() +
        "\n/MOTION_FILE_NAMES=*walk*\n/FORCE_OBJECT_NAMES=FP1\n" + set + ";\n");
    EXPECT_TRUE(ErrorWith("span no plane (they are at one place or on one line); the corners of FP1 were left unchanged"))
        << LogText();
    EXPECT_FALSE(Logged("\t\tInfo : Updated FP1 Corners using Landmarks :"));
    EXPECT_EQ(file->ParameterBytes(), parameters);
  }
}

// Landmarks that give the plate no plane (its axes run from corner 3 to corners 4 and 2) leave its
// corners, and the force they turn into the laboratory, as they were.
TEST_F(UpdateForceCornersTest, LandmarksThatGiveNoPlaneRefuseTheirPlate) {
  struct Case {
    const char* what;
    std::array<const char*, 4> set;
  };
  // Corner 1 takes no part in the axes. In the second case C1 lies off the line, but from B2 at x
  // = 0.1 the axes run to B3 at 0.2 and to B1 at 0, along one line, so they span nothing. In the
  // last two cases one axis has length zero.
  const Case cases[] = {{"four at one point", {"A1", "A1", "A1", "A1"}},
                        {"corners 2, 3 and 4 on one line", {"C1", "B1", "B2", "B3"}},
                        {"corners 3 and 4 at one point", {"A1", "B1", "C1", "C1"}},
                        {"corners 2 and 3 at one point", {"A1", "B1", "B1", "D1"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The corner names make the file name different in each case, so every case starts with a
    // fresh trial.
    C3DFile* file = AddTrial(std::string("walk_") + c.set[1] + c.set[2] + c.set[3] + ".c3d", 1);
    // A copy and not a reference, so it still holds the old corners after the run.
    const CForceItem before = file->m_ForceItems.items[0];
    ASSERT_NE(Signal(*file, "FP1", SignalTypes::FORCE), nullptr);
    const float fz = Signal(*file, "FP1", SignalTypes::FORCE)->GetValue(5, 2);
    Run("Update_Force_Corners\n/CALIBRATION_FILE=" + calibration->GetFileName() + "\n/MOTION_FILE_NAMES=" +
        file->GetFileName() + "\n/FORCE_OBJECT_NAMES=FP1\n/CORNER_LANDMARK_1=" + c.set[0] +
        "\n/CORNER_LANDMARK_2=" + c.set[1] + "\n/CORNER_LANDMARK_3=" + c.set[2] + "\n/CORNER_LANDMARK_4=" +
        c.set[3] + "\n;\n");
    EXPECT_TRUE(Logged(std::string("\tError! The landmarks ") + c.set[0] + ", " + c.set[1] + ", " + c.set[2] + " and " +
                       c.set[3] + " span no plane (they are at one place or on one line); the corners of FP1 were left "
                       "unchanged"))
        << LogText();
    EXPECT_FALSE(Logged("\t\tInfo : Updated FP1 Corners using Landmarks :")) << LogText();
    EXPECT_EQ(std::memcmp(file->m_ForceItems.items[0].corners, before.corners, sizeof(before.corners)), 0);
    EXPECT_EQ(Signal(*file, "FP1", SignalTypes::FORCE)->GetValue(5, 2), fz);
    // A force of zero would look the same under any corners; only a nonzero one gives the equality
    // above a meaning.
    EXPECT_NE(fz, 0.0f);
    // One error is expected in every round of the loop, so the count has to cover the latest Run
    // alone.
    EXPECT_EQ(ErrorCount(), 1) << LogText();
  }
}

TEST_F(UpdateForceCornersTest, RefusalsBeforeAnyFileChanges) {
  C3DFile* file = AddTrial("walk.c3d", 1);
  const float before = FirstX(file->m_ForceItems.items[0]);
  struct Case {
    std::string script;
    std::string line;
  };
  // The first three texts name no calibration file either, yet the message expected is about the
  // force objects or the landmark lists. The later ones have complete lists and fail on the
  // calibration file, the motion file or a landmark the model lacks.
  const Case cases[] = {
      {"Update_Force_Corners\n/CORNER_LANDMARK_1=A1\n;\n",
       "\tError! Processing aborted because no Force Ojects were specified"},
      {"Update_Force_Corners\n/FORCE_OBJECT_NAMES=FP1\n/CORNER_LANDMARK_1=A1\n;\n",
       "Error! Processing aborted because Landmark2 was not specified"},
      {"Update_Force_Corners\n/FORCE_OBJECT_NAMES=FP1\n/CORNER_LANDMARK_1=A1+A2\n/CORNER_LANDMARK_2=B1\n"
       "/CORNER_LANDMARK_3=C1\n/CORNER_LANDMARK_4=D1\n;\n",
       "Error! Processing aborted because the number of landmarks is inconsistent"},
      {Script("FP1", 1, ""), "\tError! Processing aborted because CALIBRATION_FILE_NAME was not specified"},
      {Script("FP1", 1, "elsewhere.c3d"), "\tError! Model : elsewhere.c3d does not exist in the Workspace"},
      {Script("FP1", 1, "*standing*", "*.trb"),
       "\tWarning! Processing aborted because motion file=\t*.trb could not be found."},
      {"Update_Force_Corners\n/CALIBRATION_FILE=*standing*\n/MOTION_FILE_NAMES=*walk*\n/FORCE_OBJECT_NAMES=FP1\n"
       "/CORNER_LANDMARK_1=A1\n/CORNER_LANDMARK_2=B1\n/CORNER_LANDMARK_3=C1\n/CORNER_LANDMARK_4=E1\n;\n",
       "Error! Processing aborted because Landmark E1 did not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Run(c.script);
    if (!c.line.empty()) EXPECT_TRUE(Logged(c.line)) << LogText();
    // This holds for the *.trb case too: its message is worded as a warning, but the run must
    // still count an error.
    EXPECT_GE(ErrorCount(), 1);
    EXPECT_EQ(FirstX(file->m_ForceItems.items[0]), before);
  }
}

TEST_F(UpdateForceCornersTest, ACalibrationFileIsUpdatedLikeAMotionFile) {
  AddTrial("walk.c3d", 1);
  // The calibration file gets its one plate by hand, with used and the length of items set to the
  // same number.
  calibration->m_ForceItems.used = 1;
  calibration->m_ForceItems.items.resize(1);
  // Here one file is both the source of the landmarks and the file to change; walk.c3d is in the
  // workspace but not named.
  Run(Script("FP1", 1, "*standing*", calibration->GetFileName()));
  EXPECT_EQ(ErrorCount(), 0) << LogText();
  EXPECT_NEAR(FirstX(calibration->m_ForceItems.items[0]), 0.4f, 1e-6f);
  EXPECT_FALSE(Logged("\t\t" + calibration->GetFileName()));
}

}  // namespace

/*
 * Tests how Set_Force_Platform_Threshold changes the selected files, the default minimum force and
 * the stored profile. The ramp makes the threshold visible as a frame: frame f carries 10 * (f -
 * 1) N, so 50 N is first reached at frame 6.
 */
#include "commands/force/force_threshold.h"

#include "core/settings.h"
#include "data/motionfile/motion_file_services.h"
#include "force_fixture.h"

namespace {

class ForceThresholdTest : public ForceTest {
 protected:
  // The default minimum force outlives a test's files, so it is put back to 20 N for the next
  // test.
  ~ForceThresholdTest() override { kw::motionfile::SetDefaultMinimumForce(20.0f); }
  // A load that rises by 10 N per frame from 0 at frame 1.
  C3DFile* AddRamp(const std::string& name) {
    return AddPlateTrial(name, 20, 1, 1, [](int, int s) { return VerticalLoad(10.0f * static_cast<float>(s)); });
  }
  // The first frame whose vertical force is not 0.
  int FirstLoadedFrame(const ZIdCapDataFile& file) {
    const CRow* force = Signal(file, "FP1", SignalTypes::FORCE);
    for (int f = 1; force && f <= force->GetFrameCount(); ++f)
      if (force->GetValue(f, 2) != 0.0f) return f;
    // Frames count from 1, so 0 means no loaded frame or no force signal.
    return 0;
  }
};

TEST_F(ForceThresholdTest, ANewThresholdMovesTheContactFramesOfTheSelectedFiles) {
  C3DFile* file = AddRamp("ramp.c3d");
  EXPECT_EQ(FirstLoadedFrame(*file), 3);  // 20 N at frame 3 reaches the default 20 N
  Run("Set_Force_Platform_Threshold\n/THRESHOLD=50\n;\n");
  EXPECT_EQ(ErrorCount(), 0) << LogText();
  EXPECT_EQ(FirstLoadedFrame(*file), 6);
  EXPECT_EQ(file->m_ForceItems.threshold, 50.0f);
  EXPECT_EQ(kw::motionfile::DefaultMinimumForce(), 50.0f);
  // Without SET_AS_DEFAULT the new default isn't stored in the profile.
  EXPECT_EQ(GetProfileStdString("ForcePlatform", "FPMin"), "");

  Run("Set_Force_Platform_Threshold\n/THRESHOLD=0\n/SET_AS_DEFAULT=YES\n;\n");
  EXPECT_EQ(FirstLoadedFrame(*file), 2);  // 10 N at frame 2
  EXPECT_EQ(GetProfileStdString("ForcePlatform", "FPMin"), "0.000000");
}

TEST_F(ForceThresholdTest, TextsThatAreNoNumbersAreRefusedAndNamesThatAreNoFilesSkippedWithAWarning) {
  C3DFile* file = AddRamp("ramp.c3d");
  // A word, a decimal comma, a number beyond float's range (about 3.4e38) and a negative force.
  for (const char* text : {"heavy", "6,5", "1e39", "-5"}) {
    Run(std::string("Set_Force_Platform_Threshold\n/THRESHOLD=") + text + "\n;\n");
    EXPECT_TRUE(ErrorWith(std::string("THRESHOLD holds \"") + text + "\"")) << LogText();
    EXPECT_EQ(file->m_ForceItems.threshold, 20.0f);
    EXPECT_EQ(kw::motionfile::DefaultMinimumForce(), 20.0f);
  }

  // With only GLOBAL selected the default still moves to 30, while the unselected trial keeps 20.
  workspace.files->SetSelection("GLOBAL", false);
  Run("Set_Force_Platform_Threshold\n/THRESHOLD=30\n;\n");
  EXPECT_TRUE(Logged("\tWarning! GLOBAL is not an open motion file; it was skipped.")) << LogText();
  EXPECT_EQ(kw::motionfile::DefaultMinimumForce(), 30.0f);
  EXPECT_EQ(file->m_ForceItems.threshold, 20.0f);
}

}  // namespace

#include "commands/force/modify_one_force_platform.h"

#include "commands/force/force_command_support.h"
#include "force_fixture.h"
#include "pipeline/scripted_interaction.h"

namespace {

class ModifyOneForcePlatformTest : public ForceTest {
 protected:
  C3DFile* AddTwoPlateTrial(const std::string& name = "trial.c3d", bool select = true) {
    return AddPlateTrial(name, 20, 2, 2, [](int, int) { return VerticalLoad(100.0f); }, select);
  }
  const CForceItem& Platform(const C3DFile& file, int number) {
    return file.m_ForceItems.items[static_cast<size_t>(number - 1)];
  }
  // Four corners of a 500 x 600 plate, in the file's millimetres.
  static constexpr const char* kCorners =
      "/FP_CORNER1=0+0+0\n/FP_CORNER2=500+0+0\n/FP_CORNER3=500+600+0\n/FP_CORNER4=0+600+0\n";
};

TEST_F(ModifyOneForcePlatformTest, WithoutAPlatformNumberNothingChanges) {
  C3DFile* file = AddTwoPlateTrial();
  const std::vector<uint8_t> before = file->ParameterBytes();
  const struct {
    const char* parameters;
    const char* line;
  } cases[] = {
      {"", "\tINFO! Command ignored because FP_SELECTED was empty"},
      {"/FP_SELECTED=0\n", "\tINFO! Processing apported because FP_SELECTED was less than 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parameters);
    Run(std::string("Modify_One_Force_Platform\n") + c.parameters + ";\n");
    EXPECT_TRUE(Logged(c.line)) << LogText();
    EXPECT_EQ(ErrorCount(), 0);
    EXPECT_EQ(file->ParameterBytes(), before);
  }
  Run("Modify_One_Force_Platform\n/FP_SELECTED=x\n;\n");
  EXPECT_TRUE(Logged("\tError! FP_SELECTED holds \"x\", which is not a number; the command was not run."));
  EXPECT_EQ(file->ParameterBytes(), before);
  // A platform number past what the file's count of platforms holds (16 bits) is refused: it grew
  // the list to that many platforms and wrote a count cut to 16 bits.
  Run("Modify_One_Force_Platform\n/FP_SELECTED=100000\n/FP_TYPE=2\n/FP_CHANNEL=1+2+3+4+5+6\n;\n");
  EXPECT_TRUE(Logged("\tError! FP_SELECTED holds \"100000\", which is above 32767; the command was not run."))
      << LogText();
  EXPECT_EQ(file->m_ForceItems.items.size(), 2u);
  EXPECT_EQ(file->ParameterBytes(), before);
  workspace.files->SetSelection("GLOBAL", false);
  Run("Modify_One_Force_Platform\n/FP_SELECTED=1\n;\n");
  EXPECT_TRUE(Logged("Warning! - Cannot modify force platforms in a GLOBAL workspace!"));
  EXPECT_EQ(file->ParameterBytes(), before);
}

// Only the platform named changes in the file's parameters: the other keeps what the file holds,
// an origin with its Z up (which the reader turns down) included.
TEST_F(ModifyOneForcePlatformTest, TheOtherPlatformKeepsItsParametersAsTheFileHoldsThem) {
  C3DFile* file = AddTwoPlateTrial();
  SetForcePlatformOrigins(*file, {1, 2, -3, 4, 5, 48});
  file->ReadForcePlatformParameters();
  ASSERT_FLOAT_EQ(Platform(*file, 2).origin[2], -0.048f);
  std::vector<float> corners;
  file->GetParameterFloats("CORNERS", "FORCE_PLATFORM", corners);
  Run("Modify_One_Force_Platform\n/FP_SELECTED=1\n/FP_TYPE=2\n/FP_CHANNEL=1+2+3+4+5+6\n/FP_ORIGIN=10+20+-30\n"
      "/FP_CORNER1=1+2+3\n/FP_CORNER2=500+2+3\n/FP_CORNER3=500+600+3\n/FP_CORNER4=1+600+3\n;\n");
  EXPECT_EQ(ErrorCount(), 0) << LogText();
  std::vector<float> origins, after;
  file->GetParameterFloats("ORIGIN", "FORCE_PLATFORM", origins);
  EXPECT_EQ(origins, (std::vector<float>{10, 20, -30, 4, 5, 48}));
  file->GetParameterFloats("CORNERS", "FORCE_PLATFORM", after);
  ASSERT_EQ(after.size(), 24u);
  EXPECT_EQ(std::vector<float>(after.begin() + 12, after.end()), std::vector<float>(corners.begin() + 12, corners.end()));
  EXPECT_FLOAT_EQ(after[0], 1.0f);
  EXPECT_FLOAT_EQ(Platform(*file, 2).origin[2], -0.048f);
}

// A number past the file's platforms grows the list with default platforms; the new platform
// carries what the parameters say, in metres, and the report shows every platform in millimetres.
TEST_F(ModifyOneForcePlatformTest, APlatformPastTheListAddsDefaultsUpToIt) {
  C3DFile* file = AddTwoPlateTrial();
  Run("Modify_One_Force_Platform\n/FP_SELECTED=4\n/FP_TYPE=2\n/FP_CHANNEL=1+2+3+4+5+6\n/FP_ORIGIN=100+200\n"
      "/FP_ZEROS=1+10\n/FP_CORNER1=2*50+0+0\n/FP_CORNER2=0+0+0\n/FP_CORNER3=0+600+0\n/FP_CORNER4=100+600\n;\n");
  EXPECT_EQ(ErrorCount(), 0) << LogText();
  ASSERT_EQ(file->m_ForceItems.used, 4);
  EXPECT_EQ(Platform(*file, 3).type, -1);
  const CForceItem& added = Platform(*file, 4);
  EXPECT_EQ(added.type, 2);
  EXPECT_EQ(std::vector<int>(added.channels, added.channels + 6), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_FLOAT_EQ(added.origin[0], 0.1f);
  EXPECT_FLOAT_EQ(added.origin[1], 0.2f);
  EXPECT_EQ(added.origin[2], 0.0f);
  std::vector<int> zeros;
  file->GetParameterInts("ZEROS", "FORCE_PLATFORM", zeros);
  ASSERT_EQ(zeros.size(), 8u);
  EXPECT_EQ(zeros[6], 1);
  EXPECT_EQ(zeros[7], 10);
  EXPECT_FLOAT_EQ(added.corners[0][0], 0.1f);
  EXPECT_EQ(added.corners[3][2], 0.0f);  // the missing item counts as "0"
  EXPECT_EQ(file->FindParameter("CAL_MATRIX", "FORCE_PLATFORM"), nullptr);  // type 2 has no matrix
  EXPECT_TRUE(Logged("\t\tNumber of Force Platforms=  4"));
  EXPECT_TRUE(Logged("\t\tForce Platform FP4"));
  EXPECT_TRUE(Logged("\t\t\tORIGIN=\t\t100.000000 ,\t200.000000 ,\t0.000000"));
  ASSERT_GE(file->m_ForcePlatformDrawn.size(), 4u);
  EXPECT_TRUE(file->m_ForcePlatformDrawn[3]);
}

// A corner or zero item written with an exponent is the number it writes, as everywhere else.
TEST_F(ModifyOneForcePlatformTest, CornerAndZeroItemsWithAnExponentAreTheirNumbers) {
  C3DFile* file = AddTwoPlateTrial();
  Run("Modify_One_Force_Platform\n/FP_SELECTED=1\n/FP_TYPE=2\n/FP_CHANNEL=1+2+3+4+5+6\n/FP_ZEROS=1e1+2E1\n"
      "/FP_CORNER1=1e1+0+0\n/FP_CORNER2=5e2+0+0\n/FP_CORNER3=500+6.0e2+0\n/FP_CORNER4=0+600+0\n;\n");
  EXPECT_EQ(ErrorCount(), 0) << LogText();
  std::vector<int> zeros;
  file->GetParameterInts("ZEROS", "FORCE_PLATFORM", zeros);
  ASSERT_GE(zeros.size(), 2u);
  EXPECT_EQ(zeros[0], 10);
  EXPECT_EQ(zeros[1], 20);
  const CForceItem& item = Platform(*file, 1);
  EXPECT_FLOAT_EQ(item.corners[0][0], 0.01f);
  EXPECT_FLOAT_EQ(item.corners[1][0], 0.5f);
  EXPECT_FLOAT_EQ(item.corners[2][1], 0.6f);
}

// Replacing a platform resets what the parameters do not carry; the matrix moment elements are
// converted from millimetres, a type outside 1 to 12 is written as type 1 with a warning.
TEST_F(ModifyOneForcePlatformTest, ReplacingAPlatformWritesOnlyWhatTheParametersCarry) {
  C3DFile* file = AddTwoPlateTrial();
  file->m_ForceItems.items[1].channelScales[0] = 3.0f;
  std::string matrix;
  for (int k = 0; k < 36; ++k) matrix += (k ? "+" : "") + std::to_string(k + 1);
  Run("Modify_One_Force_Platform\n/FP_SELECTED=2\n/FP_TYPE=4\n/FP_CHANNEL=7+8+9+10+11+12\n/FP_CALMATRIX=" + matrix +
      "\n" + kCorners + ";\n");
  EXPECT_EQ(ErrorCount(), 0) << LogText();
  const CForceItem& item = Platform(*file, 2);
  EXPECT_EQ(item.type, 4);
  EXPECT_EQ(item.channelScales[0], 1.0f);
  EXPECT_FLOAT_EQ(item.calMatrix[0], 1.0f);             // row 1, column 1: a force element
  EXPECT_FLOAT_EQ(item.calMatrix[3], 4.0f * 0.001f);    // row 1, column 4: a moment element
  EXPECT_FLOAT_EQ(item.calMatrix[12 * 5 + 5], 36.0f * 0.001f);
  EXPECT_FLOAT_EQ(item.calMatrix[12 * 5 + 2], 33.0f);
  EXPECT_EQ(Platform(*file, 1).type, 2);  // the other platform is kept

  Run("Modify_One_Force_Platform\n/FP_SELECTED=2\n/FP_TYPE=100\n/FP_CHANNEL=7+8+9+10+11+12\n" +
      std::string(kCorners) + ";\n");
  EXPECT_EQ(Platform(*file, 2).type, 1);
  EXPECT_TRUE(Logged("\tWarning! FP2: the type 100 is not one of 1 to 12; the platform is written as type 1."))
      << LogText();
}

// What no platform can take leaves every file as it was, with an error naming it: a corner or
// zero item without a number (a signal path, the missing value, a word), a channel the file does
// not have, fewer channels than the type has, a matrix of another size than the type's, and
// corners that are at one place or on one line (the plate would carry no force).
TEST_F(ModifyOneForcePlatformTest, WhatNoPlatformCanTakeLeavesEveryFileAsItWas) {
  C3DFile* first = AddTwoPlateTrial("a.c3d");
  C3DFile* second = AddTwoPlateTrial("b.c3d");
  const std::vector<uint8_t> firstBefore = first->ParameterBytes(), secondBefore = second->ParameterBytes();
  const std::string plate = "Modify_One_Force_Platform\n/FP_SELECTED=1\n/FP_TYPE=2\n/FP_CHANNEL=1+2+3+4+5+6\n";
  std::string matrix;
  for (int k = 0; k < 3; ++k) matrix += (k ? "+" : "") + std::to_string(k + 1);
  std::string matrix36;
  for (int k = 0; k < 36; ++k) matrix36 += (k ? "+" : "") + std::to_string(k % 6 == k / 6 ? 1 : 0);
  const struct {
    std::string script;
    std::string error;
  } cases[] = {
      {plate + "/FP_ZEROS=A::B::C+9\n" + kCorners, "FP_ZEROS holds \"A::B::C+9\", whose item \"A::B::C\" is no frame number"},
      {plate + "/FP_CORNER1=A::B::C+0+0\n/FP_CORNER2=500+0+0\n/FP_CORNER3=500+600+0\n/FP_CORNER4=0+600+0\n",
       "FP_CORNER1 holds \"A::B::C+0+0\", whose item \"A::B::C\" gives no coordinate for"},
      {plate + "/FP_CORNER1=0+0+0\n/FP_CORNER2=500+0+0\n/FP_CORNER3=500+600+0\n/FP_CORNER4=0+600+-999999\n",
       "FP_CORNER4 holds \"0+600+-999999\", whose item \"-999999\" is the missing-value mark, and a number is needed"},
      {plate + "/FP_CORNER1=abc+0+0\n/FP_CORNER2=500+0+0\n/FP_CORNER3=500+600+0\n/FP_CORNER4=0+600+0\n",
       "FP_CORNER1 holds \"abc+0+0\", whose item \"abc\" names no signal, metric or tag"},
      {"Modify_One_Force_Platform\n/FP_SELECTED=1\n/FP_TYPE=2\n/FP_CHANNEL=1+2+3+4+5+999\n" + std::string(kCorners),
       "FP_CHANNEL holds \"1+2+3+4+5+999\", whose item \"999\" is not an analog channel of"},
      {"Modify_One_Force_Platform\n/FP_SELECTED=1\n/FP_TYPE=2\n/FP_CHANNEL=1+2+3+4+5+0\n" + std::string(kCorners),
       "whose item \"0\" is not an analog channel of"},
      {"Modify_One_Force_Platform\n/FP_SELECTED=1\n/FP_TYPE=2\n/FP_CHANNEL=1+2+3\n" + std::string(kCorners),
       "FP_CHANNEL holds \"1+2+3\": 3 channel numbers, and a type-2 platform has 6"},
      // The values a type does not have are refused, not dropped.
      {"Modify_One_Force_Platform\n/FP_SELECTED=1\n/FP_TYPE=2\n/FP_CHANNEL=1+2+3+4+5+6+7+8+9+10+11+12+13+14\n" +
           std::string(kCorners),
       "FP_CHANNEL holds \"1+2+3+4+5+6+7+8+9+10+11+12+13+14\": 14 channel numbers, and a type-2 platform has 6"},
      {plate + "/FP_CALMATRIX=" + matrix36 + "\n" + kCorners,
       "FP_CALMATRIX holds 36 numbers, and a type-2 platform has no calibration matrix"},
      {plate + "/FP_COP_POLYNOMIAL=1+2+3+4+5+6+7+8+9+10+11+12\n" + kCorners,
       "FP_COP_POLYNOMIAL holds 12 numbers, and only a type-7 platform has a centre of pressure correction (this is "
       "type 2)"},
      {plate + "/FP_ZEROS=50+10\n" + kCorners, "FP_ZEROS holds \"50+10\", whose last frame 10 is before its first 50"},
      // Past what a float holds exactly, a frame read back could be another.
      {plate + "/FP_ZEROS=1+16777217\n" + kCorners,
       "FP_ZEROS holds \"1+16777217\", whose item \"16777217\" is above 16777216"},
      {plate + "/FP_ZEROS=1+2+3\n" + kCorners,
       "FP_ZEROS holds \"1+2+3\", which is not the first and last frame of the zeroing joined by '+'"},
      {"Modify_One_Force_Platform\n/FP_SELECTED=1\n/FP_TYPE=4\n/FP_CHANNEL=1+2+3+4+5+6\n/FP_CALMATRIX=" + matrix + "\n" +
           kCorners,
       "FP_CALMATRIX holds 3 numbers, and the calibration matrix of a type-4 platform has 36 (6 rows of 6)"},
      {plate, "span no plane (they are at one place or on one line)"},
      {plate + "/FP_CORNER1=0+0+0\n/FP_CORNER2=100+0+0\n/FP_CORNER3=200+0+0\n/FP_CORNER4=300+0+0\n",
       "span no plane (they are at one place or on one line)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    log.entries.clear();
    Run(c.script + ";\n");
    EXPECT_TRUE(ErrorWith(c.error)) << LogText();
    EXPECT_EQ(first->ParameterBytes(), firstBefore);
    EXPECT_EQ(second->ParameterBytes(), secondBefore);
  }
}

TEST_F(ModifyOneForcePlatformTest, TheCalibrationFileIsEditedAloneWhenAsked) {
  C3DFile* trial = AddTwoPlateTrial("trial.c3d");
  C3DFile* calibration = AddTwoPlateTrial("static.c3d");
  workspace.files->activeCalibrationFile = calibration;
  Run("Modify_One_Force_Platform\n/FP_SELECTED=1\n/FP_TYPE=3\n/FP_CHANNEL=1+2+3+4+5+6+7+8\n/MODIFY_CAL_FILE=TRUE\n" +
      std::string(kCorners) + ";\n");
  EXPECT_EQ(Platform(*calibration, 1).type, 3);
  EXPECT_EQ(Platform(*trial, 1).type, 2);
  workspace.files->activeCalibrationFile = nullptr;
  Run("Modify_One_Force_Platform\n/FP_SELECTED=1\n/MODIFY_CAL_FILE=TRUE\n;\n");
  EXPECT_EQ(ErrorCount(), 1) << LogText();
}

// The dialog's exchange: Cancel keeps the text; EditParameters opens on no platform for an empty
// number, EditParametersDialog on the first; OK writes the type's sizes back.
TEST_F(ModifyOneForcePlatformTest, TheDialogTakesAndGivesTheParameters) {
  kw::pipeline::ScriptedCommandDialog<OneForcePlatformDialogValues> dialog;
  CCommandModifyOneForcePlatform command;
  std::string text =
      "Modify_One_Force_Platform\n/FP_TYPE=7\n/FP_ZEROS=5\n/FP_CORNER2=1+2+3+4\n"
      "/FP_COP_POLYNOMIAL=1+1+1+1+1+1+1+1+1+1+1+1+2+2+2+2+2+2+2+2+2+2+2+2+3\n;\n";
  ParseCommandText(text, command);
  const std::string before = command.GetScriptText();
  dialog.Cancel();
  EXPECT_FALSE(command.EditParameters());
  EXPECT_EQ(command.GetScriptText(), before);
  EXPECT_EQ(dialog.shown[0].selectedPlatform, -1);
  const ForcePlatformDialogPlatform& shown = dialog.shown[0].record;
  EXPECT_EQ(shown.type, 7);
  EXPECT_EQ(shown.zeros, (std::vector<std::string>{"5", "0"}));
  EXPECT_EQ(shown.corners[1], (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(shown.copPolynomial[0], 2.0f);  // the last complete group of twelve
  EXPECT_TRUE(shown.calMatrixStore.empty());

  dialog.Accept([](OneForcePlatformDialogValues& v) { v.record.type = 100; });
  EXPECT_TRUE(command.EditParametersDialog());
  EXPECT_EQ(dialog.shown[1].selectedPlatform, 0);
  EXPECT_EQ(command.GetValue("FP_SELECTED"), "1");
  EXPECT_EQ(command.GetValue("FP_CHANNEL"), "0+0+0+0+0+0+0");
  std::vector<float> matrix;
  command.GetDoubleListValue("FP_CALMATRIX", matrix);
  EXPECT_EQ(matrix.size(), 49u);

  dialog.Accept([](OneForcePlatformDialogValues& v) {
    v.selectedPlatform = -1;
    v.record.type = 2;
  });
  EXPECT_TRUE(command.EditParameters());
  EXPECT_EQ(command.GetValue("FP_SELECTED"), "0");
  EXPECT_EQ(command.GetValue("FP_CALMATRIX"), "");
  EXPECT_EQ(command.GetValue("MODIFY_CAL_FILE"), "FALSE");
}

}  // namespace

/*
 * Tests the Modify_Force_Structure_Parameters command from its script text to the file. The text
 * is read into a command, the parser turns that into records whose corners and speeds are still
 * strings, and execution turns those into the file's numeric structures and its FORCE_STRUCTURE
 * group. Parse exercises only the step from text to records, while Run takes a whole script
 * through to the file. Coordinates are millimetres in scripts, records and the group but metres in
 * m_ForceStructureItems, so 900 in a script is checked as 0.9 there. Refusals are checked by
 * comparing the state before and after.
 */
#include "commands/force/force_structure_parameters.h"

#include "force_fixture.h"
#include "pipeline/scripted_interaction.h"

namespace {

class ForceStructureTest : public ForceTest {
 protected:
  // Wraps bare parameter lines in the command name and the closing ';', then calls the parser
  // directly, so no file is needed. Returns the parser's verdict; the records are the caller's,
  // and a fresh object keeps one parse from colouring the next.
  bool Parse(const std::string& parameters, CForceStructureParameterItems& records) {
    CCommandModifyForceStructure command;
    std::string text = "Modify_Force_Structure_Parameters\n" + parameters + "\n;\n";
    ParseCommandText(text, command);
    // Drops whatever reading the text logged, so that a later Logged check sees only the parser's
    // own lines.
    log.entries.clear();
    bool update = false;
    return ParseForceStructureParameters(command, log, records, update);
  }
  // One structure on both plates of a pair trial with one surface.
  static constexpr const char* kOneStructure =
      "Modify_Force_Structure_Parameters\n/USED=1\n/TYPE=3\n/NUM_FP_IN=2\n/FP_INDEX=1+2\n/NUM_SURFACES_OUT=1\n"
      "/CORNER1=900+0+100\n/CORNER2=0+0+100\n/CORNER3=0+600+100\n/CORNER4=900+600+100\n";
};

TEST_F(ForceStructureTest, TheParserChecksEachCountAgainstTheStructures) {
  struct Case {
    const char* parameters;
    const char* error;  // empty: the parse succeeds
  };
  // The expected counts are products or sums over the structures. NUM_SURFACES_OUT=1+1 makes two
  // surfaces, so each corner needs 2 * 3 = 6 values and the five of CORNER2 fail. NUM_FP_IN=2 for
  // two structures needs 4 platform indices, and 3 are given. An explicit NUM_SURFACES_OUT=0 gets
  // past the surface check, as the speed case shows, but leaving the parameter out for a used
  // structure is an error.
  const Case cases[] = {
      {"", ""},
      {"/USED=2\n/TYPE=1\n/NUM_SURFACES_OUT=1+1\n/CORNER1=1+2+3+4+5+6\n/CORNER2=1+2+3+4+5",
       "\tError! - Processing aborted. The number of Corner2 values is inconsistent with the number of structures (2)"},
      {"/USED=3\n/TYPE=4+5\n/NUM_SURFACES_OUT=0",
       "\tError! - Processing aborted. The number of structure types (2)  is inconsistent with the number of structures (3)"},
      {"/USED=2\n/TYPE=1\n/NUM_SURFACES_OUT=0\n/NUM_FP_IN=2\n/FP_INDEX=1+2+3",
       "\tError! - Processing aborted. The number of Force Platform ID's (3) is inconsistent with the number and types of "
       "structures (4)"},
      {"/USED=2\n/TYPE=1\n/NUM_FP_IN=0\n/NUM_SURFACES_OUT=0\n/SPEED_VALUES=1",
       "\tError! - Processing aborted. The number of Force Platform Speed Values (1) is inconsistent with the number of "
       "structures (2)"},
      {"/USED=1\n/TYPE=1", "\tError! - Processing aborted. NUM_SURFACES_OUT must be non-zero!"},
      {"/USED=3\n/TYPE=1\n/NUM_SURFACES_OUT=1+1",
       "\tError! - Processing aborted. The number of NUM_SURFACES_OUT values (2) is inconsistent with the number of "
       "structures (3)"},
      {"/USED=-2", "\tError! - Processing aborted. The number of structures (-2) cannot be negative"},
      {"/USED=2\n/TYPE=1\n/NUM_FP_IN=0\n/NUM_SURFACES_OUT=0\n/COMBINE_INPUT_FORCES=TRUE+TRUE+FALSE",
       "\tError! - Processing aborted. The number of COMBINE_ALL_FORCES items (3) is inconsistent with the number and of "
       "structures (2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters);
    CForceStructureParameterItems records;
    // An empty error text starts with its terminator, so the comparison is true exactly for the
    // rows that must parse.
    EXPECT_EQ(Parse(c.parameters, records), *c.error == 0);
    if (*c.error) EXPECT_TRUE(Logged(c.error)) << LogText();
  }
}

TEST_F(ForceStructureTest, SingleValuesServeEveryStructure) {
  CForceStructureParameterItems records;
  // One TYPE, NUM_FP_IN or NUM_SURFACES_OUT value applies to both structures, while lists are
  // dealt out in order. CORNER4 has seven values where six are needed: a surplus is accepted,
  // although a shortage is refused.
  ASSERT_TRUE(Parse("/USED=2\n/TYPE=4\n/NUM_FP_IN=2\n/FP_INDEX=1+2+3+4\n/NUM_SURFACES_OUT=1\n"
                    "/CORNER1=1+2+3+4+5+6\n/CORNER2=1+2+3+4+5+6\n/CORNER3=1+2+3+4+5+6\n/CORNER4=1+2+3+4+5+6+7\n"
                    "/USE_FORCES_FOR_KINETICS=TRUE+FALSE",
                    records))
      << LogText();
  ASSERT_EQ(records.items.size(), 2u);
  EXPECT_EQ(records.items[1].type, 4);
  // Structure 1 takes the first two of the four indices, so structure 2 starts at the third.
  EXPECT_EQ(records.items[1].inputPlatforms, (std::vector<int32_t>{3, 4}));
  // The second structure's surface takes the second triple of CORNER4, still as text.
  EXPECT_EQ(records.items[1].surfaces[0].corners[3], (std::vector<std::string>{"4", "5", "6"}));
  EXPECT_TRUE(records.items[0].useForKinetics);
  EXPECT_FALSE(records.items[1].useForKinetics);
  CForceStructureParameterItems fresh;
  // An empty USE_FORCES_FOR_KINETICS is accepted and reads as false.
  ASSERT_TRUE(Parse("/USED=2\n/TYPE=1\n/NUM_FP_IN=0\n/NUM_SURFACES_OUT=0\n/USE_FORCES_FOR_KINETICS=", fresh));
  EXPECT_FALSE(fresh.items[0].useForKinetics);
}

TEST_F(ForceStructureTest, ExecuteWritesTheStructuresTheGroupAndTheReport) {
  C3DFile* file = AddPlateTrial("pair.c3d", 10, 1, 2, [](int, int) { return VerticalLoad(300.0f); });
  ForceModel* model = AddForceModel(*file);
  // Gives the file a structure with speed figures before the run. The script has no speed lines,
  // so 7 and 2.5 can survive only if the command updates the existing structure instead of
  // starting from a blank one.
  file->m_ForceStructureItems.items.resize(1);
  file->m_ForceStructureItems.items[0].speedChannel = 7;
  file->m_ForceStructureItems.items[0].speedScale = 2.5f;
  Run(std::string(kOneStructure) + ";\n");
  EXPECT_EQ(ErrorCount(), 0) << LogText();
  ASSERT_EQ(file->m_ForceStructureItems.items.size(), 1u);
  const CForceStructureItem& structure = file->m_ForceStructureItems.items[0];
  EXPECT_EQ(structure.type, 3);
  EXPECT_EQ(structure.speedChannel, 7);  // an empty text keeps the value
  EXPECT_EQ(structure.speedScale, 2.5f);
  EXPECT_NEAR(structure.surfaces[0].corners[0][0], 0.9f, 1e-6f);
  std::vector<int> types;
  file->GetParameterInts("TYPE", "FORCE_STRUCTURE", types);
  EXPECT_EQ(types, (std::vector<int>{3}));
  std::vector<float> corners;
  file->GetParameterFloats("CORNERS", "FORCE_STRUCTURE", corners);
  // One surface with 4 corners of 3 coordinates makes 12 floats, kept in millimetres unlike the
  // structure in memory.
  ASSERT_EQ(corners.size(), 12u);
  EXPECT_NEAR(corners[0], 900.0f, 1e-3f);
  EXPECT_TRUE(Logged("\tForce Structure Parameters\n"));
  EXPECT_TRUE(Logged("\tFile=\t " + file->GetFileName()));
  EXPECT_TRUE(Logged("\n\tForce Structure\tFS1"));
  EXPECT_TRUE(Logged("\tSpeed Channel=\t\t7"));
  EXPECT_TRUE(Logged("\tForce Platform Indices=\t   1   2"));
  EXPECT_TRUE(Logged("\tCorner1=\t\t\t(0.900000,0.000000,0.100000)"));
  EXPECT_NE(Signal(*file, "FS1_1", SignalTypes::FORCE), nullptr);
  // The model is recomputed exactly once for the file by this run.
  EXPECT_EQ(model->recomputed, (std::vector<std::string>{file->GetFileName()}));

  // USED=0 is the way to remove the structures: the list empties, USED is written as 0 and CORNERS
  // is deleted rather than left with old values.
  Run("Modify_Force_Structure_Parameters\n/USED=0\n;\n");
  EXPECT_TRUE(file->m_ForceStructureItems.items.empty());
  // Starts at a value the file can't hold here, so the 0 expected below has to come from the
  // parameter.
  int used = -1;
  file->GetParameterInt("USED", "FORCE_STRUCTURE", used);
  EXPECT_EQ(used, 0);
  EXPECT_EQ(file->FindParameter("CORNERS", "FORCE_STRUCTURE"), nullptr);
  EXPECT_EQ(Lines(LOG_INFORMATION).size(), 2u) << LogText();
}

TEST_F(ForceStructureTest, ARefusedParseOrNoActiveFileChangesNothing) {
  C3DFile* file = AddPlateTrial("pair.c3d", 10, 1, 2, [](int, int) { return VerticalLoad(0.0f); });
  // A used structure without NUM_SURFACES_OUT fails in the parser, so execution stops before the
  // file is touched.
  Run("Modify_Force_Structure_Parameters\n/USED=1\n;\n");
  EXPECT_TRUE(Logged("\tError! Command aborted because parameters are not valid."));
  CCommandModifyForceStructure command;
  std::string text = std::string(kOneStructure) + ";\n";
  ParseCommandText(text, command);
  // Restricted to the active file when there is none, the command has nothing to do: it reports
  // success and logs nothing, even though an open trial exists.
  command.activeFileOnly = true;
  // The refused run above logged an error, and the last check needs an empty log.
  log.entries.clear();
  EXPECT_TRUE(command.Execute(log, false));
  EXPECT_TRUE(file->m_ForceStructureItems.items.empty());
  EXPECT_TRUE(log.entries.empty());
}

TEST_F(ForceStructureTest, TheDialogTakesAndGivesTheRecords) {
  kw::pipeline::ScriptedCommandDialog<CForceStructureParameterItems> dialog;
  CCommandModifyForceStructure command;
  std::string text = std::string(kOneStructure) + "/SPEED_VALUES=1.5\n;\n";
  ParseCommandText(text, command);
  // The edit runs on the records when the dialog is accepted, whereas dialog.shown keeps them as
  // they were on opening; that is why speedValue can still be checked there.
  dialog.Accept([](CForceStructureParameterItems& records) {
    records.items[0].speedChannel = "4";
    records.items[0].speedScale = "2";
    records.items[0].inputPlatforms = {2};
  });
  ASSERT_TRUE(command.EditParameters());
  ASSERT_EQ(dialog.shown.size(), 1u);
  EXPECT_EQ(dialog.shown[0].items[0].speedValue, "1.5");
  // The count follows from the edited list: two platforms became the single platform 2, so
  // NUM_FP_IN drops from 2 to 1.
  EXPECT_EQ(command.GetValue("NUM_FP_IN"), "1");
  EXPECT_EQ(command.GetValue("FP_INDEX"), "2");
  EXPECT_EQ(command.GetValue("CORNER4"), "900+600+100");
  // The speed channel and scale are written only because the dialog gave them; no offset, no line.
  EXPECT_EQ(command.GetValue("SPEED_CHANNELS"), "4");
  EXPECT_NE(command.GetScriptText().find("/SPEED_SCALES=2"), std::string::npos);
  EXPECT_EQ(command.GetValue("SPEED_OFFSETS"), "");
}

// The Force menu's round trip: the structures taken over from the file (type included), turned
// into a fresh command and run, give the file back the same type and speed figures, also after an
// earlier structure was removed.
TEST_F(ForceStructureTest, TakingOverAndRunningAgainKeepsTypeAndSpeedFigures) {
  C3DFile* file = AddPlateTrial("pair.c3d", 10, 1, 2, [](int, int) { return VerticalLoad(300.0f); });
  Run(std::string(kOneStructure) + ";\n");
  // The resize has to come before the reference to the second item is taken, since growing the
  // vector may move its elements.
  file->m_ForceStructureItems.items.resize(2);
  file->m_ForceStructureItems.items[1] = file->m_ForceStructureItems.items[0];
  CForceStructureItem& second = file->m_ForceStructureItems.items[1];
  // The second structure differs from the first in type and speed, so the checks after the removal
  // can tell which of the two was kept.
  second.type = 2;
  second.speedChannel = 7;
  second.speedScale = 2.5f;
  second.speedOffset = -0.25f;
  CForceStructureParameterItems records;
  // Turns the numbers back into text: the channel 7 becomes "7", the offset -0.25 becomes
  // "-0.250000" and the corner 0.9 m becomes about 900.
  TakeOverForceStructures(*file, records);
  ASSERT_EQ(records.items.size(), 2u);
  EXPECT_EQ(records.items[1].type, 2);
  EXPECT_EQ(records.items[1].speedChannel, "7");
  EXPECT_EQ(records.items[1].speedOffset, "-0.250000");
  const std::vector<std::string>& corner = records.items[0].surfaces[0].corners[0];  // in the file's millimetres
  ASSERT_EQ(corner.size(), 3u);
  EXPECT_NEAR(std::stod(corner[0]), 900.0, 1e-3);
  EXPECT_NEAR(std::stod(corner[2]), 100.0, 1e-3);
  // The second record moves to index 0, and the corner reference above must not be used from here
  // on.
  records.items.erase(records.items.begin());  // the dialog removed FS1

  CCommandModifyForceStructure command;
  WriteForceStructureCommandParameters(records, command);
  log.entries.clear();
  EXPECT_TRUE(command.Execute(log, false)) << LogText();
  ASSERT_EQ(file->m_ForceStructureItems.items.size(), 1u);
  const CForceStructureItem& kept = file->m_ForceStructureItems.items[0];
  EXPECT_EQ(kept.type, 2);
  EXPECT_EQ(kept.speedChannel, 7);
  EXPECT_FLOAT_EQ(kept.speedScale, 2.5f);
  EXPECT_FLOAT_EQ(kept.speedOffset, -0.25f);
  EXPECT_NEAR(kept.surfaces[0].corners[0][0], 0.9f, 1e-6f);

  CForceStructureParameterItems parsed;
  // Unlike TYPE, a single speed offset doesn't serve every structure: two structures need two
  // values.
  EXPECT_FALSE(Parse("/USED=2\n/TYPE=1\n/NUM_FP_IN=0\n/NUM_SURFACES_OUT=0\n/SPEED_OFFSETS=1", parsed));
  EXPECT_TRUE(Logged("\tError! - Processing aborted. The number of SPEED_OFFSETS values (1) is inconsistent with the "
                     "number of structures (2)"));
}

}  // namespace

namespace {

// An item of a structure's corner or speed that gives no number for the file (a landmark the file
// lacks, a word), wherever it stands: it was read as 0 and the command reported success. The file's
// structures and its FORCE_STRUCTURE group stay as they were, and the line names the item.
TEST_F(ForceStructureTest, AnItemThatGivesNoNumberForTheFileLeavesItsStructures) {
  C3DFile* file = AddPlateTrial("pair.c3d", 10, 1, 2, [](int, int) { return VerticalLoad(300.0f); });
  const std::string two =
      "Modify_Force_Structure_Parameters\n/USED=2\n/TYPE=3\n/NUM_FP_IN=1\n/FP_INDEX=1+2\n/NUM_SURFACES_OUT=1\n";
  // Each string holds one corner for both structures, the first three values for structure 1 and
  // the last three for structure 2.
  const std::string corners[4] = {"900+0+100+900+0+100", "0+0+100+0+0+100", "0+600+100+0+600+100",
                                  "900+600+100+900+600+100"};
  // A valid run first, so that there are two structures and a written group for the refused runs
  // to leave alone.
  Run(two + "/CORNER1=" + corners[0] + "\n/CORNER2=" + corners[1] + "\n/CORNER3=" + corners[2] + "\n/CORNER4=" +
      corners[3] + "\n/SPEED_VALUES=1+2\n;\n");
  ASSERT_EQ(ErrorCount(), 0) << LogText();
  const std::vector<uint8_t> bytes = file->ParameterBytes();
  // The bad item stands in either structure's share, as the first or last value of a list, and
  // also inside a product, where the whole item "2*NOSUCH::Y" is named.
  const struct {
    std::string parameter, value, item;
  } cases[] = {
      {"CORNER1", "NOSUCH::X+0+100+900+0+100", "NOSUCH::X"},
      {"CORNER4", "900+600+100+900+600+NOSUCH::Z", "NOSUCH::Z"},
      {"CORNER2", "0+0+100+0+abc+100", "abc"},
      {"SPEED_VALUES", "1+NOSUCH::V", "NOSUCH::V"},
      {"SPEED_CHANNELS", "NOSUCH::C+3", "NOSUCH::C"},
      {"SPEED_OFFSETS", "NOSUCH::W+1", "NOSUCH::W"},
      {"CORNER3", "0+600+100+0+2*NOSUCH::Y+100", "2*NOSUCH::Y"},  // the missing value
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parameter + "=" + c.value);
    // Rebuilds the complete script with one value swapped, so the bad item is the only reason for
    // a refusal.
    std::string script = two;
    for (int k = 0; k < 4; ++k) {
      const std::string name = "CORNER" + std::to_string(k + 1);
      script += "/" + name + "=" + (name == c.parameter ? c.value : corners[k]) + "\n";
    }
    // Speed parameters match no corner name in the loop above and need a line of their own.
    if (c.parameter.rfind("SPEED", 0) == 0) script += "/" + c.parameter + "=" + c.value + "\n";
    Run(script + ";\n");
    EXPECT_TRUE(ErrorWith(c.parameter)) << LogText();
    EXPECT_TRUE(ErrorWith("\"" + c.item + "\"")) << LogText();
    ASSERT_EQ(file->m_ForceStructureItems.items.size(), 2u);
    EXPECT_NEAR(file->m_ForceStructureItems.items[0].surfaces[0].corners[0][0], 0.9f, 1e-6f);
    EXPECT_NEAR(file->m_ForceStructureItems.items[1].surfaces[0].corners[3][2], 0.1f, 1e-6f);
    EXPECT_EQ(file->m_ForceStructureItems.items[1].speedValue, 2.0f);
    EXPECT_TRUE(file->ParameterBytes() == bytes);
  }
}

// A structure that lists one platform twice would take its force twice (combined, twice the force);
// refused wherever the second entry stands, the file's structures unchanged. Two structures may
// share a platform.
TEST_F(ForceStructureTest, AStructureThatListsAPlatformTwiceIsRefused) {
  C3DFile* file = AddPlateTrial("pair.c3d", 10, 1, 2, [](int, int) { return VerticalLoad(300.0f); });
  const std::string corners =
      "/CORNER1=900+0+100+900+0+100\n/CORNER2=0+0+100+0+0+100\n/CORNER3=0+600+100+0+600+100\n"
      "/CORNER4=900+600+100+900+600+100\n";
  // Two indices go to each structure: 1+1+1+2 gives {1,1} and {1,2}, 1+2+2+2 gives {1,2} and
  // {2,2}, and 2+1+1+1 gives {2,1} and {1,1}. The duplicate is thus in the first structure once
  // and in the second twice.
  for (const char* indices : {"1+1+1+2", "1+2+2+2", "2+1+1+1"}) {
    SCOPED_TRACE(indices);
    Run(std::string("Modify_Force_Structure_Parameters\n/USED=2\n/TYPE=3\n/NUM_FP_IN=2\n/NUM_SURFACES_OUT=1\n"
                    "/COMBINE_INPUT_FORCES=TRUE\n/FP_INDEX=") +
        indices + "\n" + corners + ";\n");
    EXPECT_TRUE(ErrorWith("FP_INDEX")) << LogText();
    EXPECT_TRUE(file->m_ForceStructureItems.items.empty());
  }
  // Here the split is {1,2} and {2,1}: both platforms are shared, but neither is repeated within a
  // structure.
  Run("Modify_Force_Structure_Parameters\n/USED=2\n/TYPE=3\n/NUM_FP_IN=2\n/NUM_SURFACES_OUT=1\n/FP_INDEX=1+2+2+1\n" +
      corners + ";\n");
  EXPECT_EQ(ErrorCount(), 0) << LogText();
  EXPECT_EQ(file->m_ForceStructureItems.items.size(), 2u);
}

}  // namespace


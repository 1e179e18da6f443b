#include "commands/file_management/trial_parameters_command.h"

#include <fstream>

#include "file_commands_fixture.h"
#include "raw_c3d.h"

namespace {

using kw::test::FileCommandsTest;

class TrialParametersTest : public FileCommandsTest {
 protected:
  std::vector<std::string> Rows(C3DFile& file, const char* name) {
    std::vector<std::string> rows;
    if (!file.ReadStringArrayParameter(rows, "TRIAL", name)) rows = {"<absent>"};
    for (std::string& row : rows) row.erase(row.find_last_not_of(' ') + 1);
    return rows;
  }
  // The description a parameter record ends with (character parameters only).
  static std::string Description(C3DFile& file, const char* name) {
    const uint8_t* data = file.FindParameter(name, "TRIAL");
    if (data == nullptr || file.LastFound().type != -1) return "<absent>";
    const uint8_t* length = data + file.LastFound().valueCount;
    return std::string(reinterpret_cast<const char*>(length + 1), *length);
  }
  void WriteText(const std::string& name, const std::string& text) {
    std::ofstream(scratch.File(name), std::ios::binary) << text;
  }
  // A trial holding TRIAL:NOTES, DESCRIPTION and SUBJECTS of one row each.
  C3DFile* OpenTrialWithLists(const std::string& name) {
    C3DFile* file = Open(Trial(name));
    file->WriteStringArrayParameter({"old note"}, "TRIAL", "NOTES", "");
    file->WriteStringArrayParameter({"old description"}, "TRIAL", "DESCRIPTION", "");
    file->WriteStringArrayParameter({"old subject"}, "TRIAL", "SUBJECTS", "");
    return file;
  }
};

// Without APPEND the lists replace the file's; with it, existing notes follow the new ones while
// existing descriptions and subjects come first, and the description text tells the two apart.
TEST_F(TrialParametersTest, ListsReplaceOrAppendInTheirOwnOrder) {
  C3DFile* file = OpenTrialWithLists("walk.c3d");
  Run("Modify_C3D_Trial_Parameters\n/NOTES=n1+n2\n/DESCRIPTIONS=d1\n/SUBJECTS=s1\n/CREATION_DATE=2024-03-01\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_EQ(Rows(*file, "NOTES"), (std::vector<std::string>{"n1", "n2"}));
  EXPECT_EQ(Rows(*file, "DESCRIPTION"), std::vector<std::string>{"d1"});
  EXPECT_EQ(Description(*file, "DESCRIPTION"), "Collection Descriptions");
  EXPECT_EQ(Rows(*file, "SUBJECTS"), std::vector<std::string>{"s1"});
  EXPECT_EQ(Rows(*file, "CREATION_DATE"), std::vector<std::string>{"2024-03-01"});
  EXPECT_EQ(Description(*file, "NOTES"), "Collection Notes");

  C3DFile* other = OpenTrialWithLists("run.c3d");
  Run("Modify_C3D_Trial_Parameters\n/NOTES=n3\n/DESCRIPTIONS=d2\n/SUBJECTS=s2\n/APPEND_TO_EXISTING_DATA=TRUE\n;\n");
  EXPECT_EQ(Rows(*other, "NOTES"), (std::vector<std::string>{"n3", "old note"}));
  EXPECT_EQ(Rows(*other, "DESCRIPTION"), (std::vector<std::string>{"old description", "d2"}));
  EXPECT_EQ(Rows(*other, "SUBJECTS"), (std::vector<std::string>{"old subject", "s2"}));
  EXPECT_EQ(Description(*other, "DESCRIPTION"), "Collection Description");
  EXPECT_EQ(Rows(*file, "NOTES"), (std::vector<std::string>{"n3", "n1", "n2"}));
  EXPECT_EQ(Rows(*file, "CREATION_DATE"), std::vector<std::string>{"2024-03-01"});  // no date: kept

  // Appending to a file without the parameter creates it.
  ASSERT_TRUE(other->DeleteParameter("DESCRIPTION", "TRIAL"));
  Run("Modify_C3D_Trial_Parameters\n/DESCRIPTIONS=d3\n/APPEND_TO_EXISTING_DATA=TRUE\n;\n");
  EXPECT_EQ(Rows(*other, "DESCRIPTION"), std::vector<std::string>{"d3"});
  EXPECT_EQ(Description(*other, "DESCRIPTION"), "Collection Description");
}

// Nothing to write leaves TRIAL as it was, but the file is still saved when asked.
TEST_F(TrialParametersTest, NothingToWriteKeepsTheListsAndStillSaves) {
  C3DFile* file = OpenTrialWithLists("walk.c3d");
  Run("Modify_C3D_Trial_Parameters\n/OVERWRITE_C3D_FILE=TRUE\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  const kw::test::RawC3D saved = kw::test::ReadRawC3D(file->GetFileName());
  ASSERT_TRUE(saved.ok);
  ASSERT_TRUE(saved.parameters.contains("TRIAL:NOTES"));
  EXPECT_EQ(saved.parameters.at("TRIAL:NOTES").data.substr(0, 8), "old note");
  EXPECT_EQ(Rows(*file, "SUBJECTS"), std::vector<std::string>{"old subject"});
}

// The ".enf" beside the trial: the exact name first (not t1_old.enf), else the sorted matches with
// a warning; a trial without one gets the parameter values and a warning naming the pattern; a key
// missing from TRIAL_INFO changes nothing.
TEST_F(TrialParametersTest, EnfFilesAddTheirTrialInfo) {
  C3DFile* t1 = OpenTrialWithLists("t1.c3d");
  C3DFile* t2 = OpenTrialWithLists("t2.c3d");
  C3DFile* t3 = OpenTrialWithLists("t3.c3d");
  WriteText("t1.enf", "[TRIAL_INFO]\r\nNOTES=from enf\r\nCREATIONDATEANDTIME=2024,3,1\r\n[NODE]\r\nX=1\r\n");
  WriteText("t1_old.enf", "[TRIAL_INFO]\r\nNOTES=old enf\r\nSUBJECTS=wrong\r\n");
  WriteText("t3_b.enf", "[TRIAL_INFO]\r\nDESCRIPTION=from b\r\n");
  WriteText("t3_a.enf", "[TRIAL_INFO]\r\nDESCRIPTION=from a\r\n");
  Run("Modify_C3D_Trial_Parameters\n/LOAD_ENF_FILE=TRUE\n/NOTES=given\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_EQ(Rows(*t1, "NOTES"), (std::vector<std::string>{"given", "from enf"}));
  EXPECT_EQ(Rows(*t1, "CREATION_DATE"), std::vector<std::string>{"2024,3,1"});
  EXPECT_EQ(Rows(*t1, "SUBJECTS"), std::vector<std::string>{"old subject"});
  EXPECT_EQ(Rows(*t2, "NOTES"), std::vector<std::string>{"given"});
  EXPECT_TRUE(Logged("\tWarning! Enf file not found:  " + scratch.File("t2*.enf")));
  EXPECT_EQ(Rows(*t3, "DESCRIPTION"), std::vector<std::string>{"from a"});
  EXPECT_TRUE(Logged("\tWarning! 2 enf files match " + scratch.File("t3*.enf") + "; " + scratch.File("t3_a.enf") +
                     " is used."));
  EXPECT_EQ(Lines(LOG_WARNING).size(), 2u);
}

// A malformed ".enf" or lists beyond what a parameter holds: an Error line, and that file keeps its
// bytes while the others are written.
TEST_F(TrialParametersTest, WhatCannotBeWrittenLeavesTheFileUnchanged) {
  C3DFile* bad = OpenTrialWithLists("bad.c3d");
  C3DFile* good = OpenTrialWithLists("good.c3d");
  WriteText("bad.enf", "NOTES=before any section\n[TRIAL_INFO]\n");
  WriteText("good.enf", "[TRIAL_INFO]\nNOTES=fine\n");
  const std::vector<uint8_t> before = bad->ParameterBytes();
  Run("Modify_C3D_Trial_Parameters\n/LOAD_ENF_FILE=TRUE\n;\n");
  EXPECT_EQ(ErrorCount(), 1);
  EXPECT_TRUE(LoggedContaining("\tError! The enf file " + scratch.File("bad.enf") +
                               " was not used: line 1 comes before the first section; " + bad->GetFileName() +
                               " was left unchanged."));
  EXPECT_EQ(bad->ParameterBytes(), before);
  EXPECT_EQ(Rows(*good, "NOTES"), std::vector<std::string>{"fine"});

  const std::vector<uint8_t> goodBefore = good->ParameterBytes();
  Run("Modify_C3D_Trial_Parameters\n/NOTES=" + std::string(256, 'x') + "\n;\n");
  EXPECT_EQ(ErrorCount(), 2);  // one per file
  EXPECT_TRUE(LoggedContaining("a TRIAL:NOTES text of " + good->GetFileName() + " has 256 characters (at most 255)"));
  EXPECT_EQ(good->ParameterBytes(), goodBefore);
  WriteText("good.enf", "[TRIAL_INFO]\nSUBJECTS=" + std::string(300, 's') + "\n");
  Run("Modify_C3D_Trial_Parameters\n/LOAD_ENF_FILE=TRUE\n;\n");
  EXPECT_TRUE(LoggedContaining("was not used: a TRIAL_INFO value has 300 characters"));
  EXPECT_EQ(good->ParameterBytes(), goodBefore);
}

TEST_F(TrialParametersTest, TheDialogValuesRoundTripThroughTheParameters) {
  CCommandModifyTrialParameters command;
  TrialParametersDialogValues values;
  values.notes = {"a", "b"};
  values.descriptions = {"d"};
  values.creationDate = "today";
  values.loadEnfFile = values.overwriteC3DFile = true;
  command.ApplyDialogValues(values);
  EXPECT_EQ(command.GetValue("NOTES"), "a+b");
  EXPECT_EQ(command.GetValue("LOAD_ENF_FILE"), "TRUE");
  EXPECT_EQ(command.GetValue("APPEND_TO_EXISTING_DATA"), "FALSE");
  const TrialParametersDialogValues back = command.DialogValues();
  EXPECT_EQ(back.notes, values.notes);
  EXPECT_EQ(back.descriptions, values.descriptions);
  EXPECT_TRUE(back.subjects.empty());
  EXPECT_EQ(back.creationDate, "today");
  EXPECT_TRUE(back.loadEnfFile && back.overwriteC3DFile && !back.appendToExistingData);
}

}  // namespace

#include "commands/force/ini_parameter_import.h"

#include <filesystem>
#include <fstream>

#include "force_fixture.h"

namespace {

class IniParameterImportTest : public ForceTest {
 protected:
  C3DFile* AddTrial(const std::string& name, bool select = true) {
    std::filesystem::create_directories(std::filesystem::path(scratch.File(name)).parent_path());
    return AddPlateTrial(name, 4, 1, 1, [](int, int) { return VerticalLoad(10.0f); }, select);
  }
  std::string WriteIni(const std::string& name, const std::string& text) {
    const std::string path = scratch.File(name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  static std::string Text(C3DFile& file, const char* group, const char* name) {
    std::string value = "<absent>";
    file.GetParameterString(name, group, value);
    return value;
  }
};

// One INI file and one selected file: every key lands there whatever the names, groups and
// names upper-cased, an empty value as a parameter of length 0, an old parameter replaced.
TEST_F(IniParameterImportTest, OneIniGoesIntoTheOneSelectedFile) {
  C3DFile* file = AddTrial("walk.c3d");
  file->WriteTextParameter("NOTES", "TRIAL_INFO", "old notes", "");
  const std::string ini = WriteIni("unrelated.ini",
                                   "; comment\r\n[Trial_Info]\r\nNotes = fast walk \r\nDate=\r\n"
                                   "[SUBJECTS]\r\nNAME=S01\r\n");
  Run("Import_Parameters_From_INI_File\n/FILE_NAME=" + ini + "\n;\n");
  EXPECT_EQ(ErrorCount(), 0) << LogText();
  EXPECT_EQ(Text(*file, "TRIAL_INFO", "NOTES"), "fast walk");
  EXPECT_EQ(Text(*file, "SUBJECTS", "NAME"), "S01");
  ASSERT_NE(file->FindParameter("DATE", "TRIAL_INFO"), nullptr);
  EXPECT_EQ(file->LastFound().type, -1);
  EXPECT_EQ(file->LastFound().storedDimensionCount, 1);
  EXPECT_EQ(file->LastFound().dimensions[0], 0);
  EXPECT_TRUE(file->DeleteParameter("NOTES", "TRIAL_INFO"));
  EXPECT_EQ(file->FindParameter("NOTES", "TRIAL_INFO"), nullptr);  // replaced, not duplicated
}

// GROUPS_TO_IGNORE and PARAMETERS_TO_IGNORE compare without case; a key ignored goes in every section.
TEST_F(IniParameterImportTest, IgnoredGroupsAndKeysAreLeftOut) {
  C3DFile* file = AddTrial("walk.c3d");
  const std::string ini =
      WriteIni("walk.enf", "[TRIAL_INFO]\nDATE=1\nNOTES=n\n[SUBJECTS]\nNAME=S01\n[OTHER]\nDate=2\nX=3\n");
  Run("Import_Parameters_From_INI_File\n/FILE_NAME=" + ini + "\n/GROUPS_TO_IGNORE=subjects\n"
      "/PARAMETERS_TO_IGNORE=Date\n;\n");
  EXPECT_EQ(Text(*file, "TRIAL_INFO", "NOTES"), "n");
  EXPECT_EQ(Text(*file, "OTHER", "X"), "3");
  EXPECT_EQ(file->FindGroupId("SUBJECTS"), 0);
  EXPECT_EQ(file->FindParameter("DATE", "TRIAL_INFO"), nullptr);
  EXPECT_EQ(file->FindParameter("DATE", "OTHER"), nullptr);
}

// With several files selected each INI file goes into the open file named by its prefix: the
// exact name first, else the single file starting with it. A '.' in a folder name does not cut the
// prefix short.
TEST_F(IniParameterImportTest, SeveralFilesAreMatchedByThePrefixOfEachIni) {
  C3DFile* t1 = AddTrial("lab/t1.c3d");
  C3DFile* t2 = AddTrial("lab/t2_walk.c3d");
  C3DFile* t3a = AddTrial("lab/t3a.c3d");
  C3DFile* t3b = AddTrial("lab/t3b.c3d");
  C3DFile* versioned = AddTrial("v1.2/trial.c3d");
  C3DFile* other = AddTrial("v1.2/other.c3d");
  for (const char* name : {"lab/t1.enf", "lab/t2.enf", "lab/t3.enf", "v1.2/trial.enf"})
    WriteIni(name, std::string("[TRIAL_INFO]\nFROM=") + name + "\n");
  const std::vector<uint8_t> t3aBefore = t3a->ParameterBytes(), t3bBefore = t3b->ParameterBytes(),
                             otherBefore = other->ParameterBytes();
  Run("Import_Parameters_From_INI_File\n/FILE_NAME=" + scratch.File("lab/*.enf") + "\n;\n");
  Run("Import_Parameters_From_INI_File\n/FILE_NAME=" + scratch.File("v1.2/trial.enf") + "\n;\n");
  EXPECT_EQ(ErrorCount(), 0) << LogText();
  EXPECT_EQ(Text(*t1, "TRIAL_INFO", "FROM"), "lab/t1.enf");
  EXPECT_EQ(Text(*t2, "TRIAL_INFO", "FROM"), "lab/t2.enf");
  EXPECT_EQ(Text(*versioned, "TRIAL_INFO", "FROM"), "v1.2/trial.enf");
  // t3.enf matches t3a and t3b: it goes nowhere, and the log says why.
  EXPECT_EQ(t3a->ParameterBytes(), t3aBefore);
  EXPECT_EQ(t3b->ParameterBytes(), t3bBefore);
  EXPECT_EQ(other->ParameterBytes(), otherBefore);
  EXPECT_EQ(kw::force::IniPrefix("/data/v1.2/trial.walk.enf"), "/data/v1.2/trial");
  EXPECT_EQ(kw::force::IniPrefix("/data/trial"), "/data/trial");
}

TEST_F(IniParameterImportTest, AMissingIniOrAMissingTargetImportsNothingAndSaysSo) {
  C3DFile* file = AddTrial("lab/walk.c3d");
  AddTrial("lab/run.c3d");
  const std::vector<uint8_t> before = file->ParameterBytes();
  Run("Import_Parameters_From_INI_File\n/FILE_NAME=" + scratch.File("lab/none*.enf") + "\n;\n");
  EXPECT_TRUE(Logged("\tInfo! No INI file matches " + scratch.File("lab/none*.enf") + "; nothing was imported."));
  const std::string ini = WriteIni("lab/jump.enf", "[A]\nB=1\n");
  Run("Import_Parameters_From_INI_File\n/FILE_NAME=" + ini + "\n;\n");
  EXPECT_TRUE(Logged("\tInfo! No single open C3D file matches the INI file " + ini + "; it was not imported."));
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_EQ(file->ParameterBytes(), before);
  Run("Import_Parameters_From_INI_File\n;\n");
  EXPECT_TRUE(Logged("\tError! Parameter FILE_NAME is not specified, and it is a required parameter!"));
}

// A text that is no INI file, or names and values beyond C3D's limits, give one Error line and
// leave the file as it was, also the sections before the faulty one.
TEST_F(IniParameterImportTest, AnIniBeyondTheLimitsIsRefusedWhole) {
  C3DFile* file = AddTrial("walk.c3d");
  const std::vector<uint8_t> before = file->ParameterBytes();
  const struct {
    std::string text;
    const char* reason;
  } cases[] = {
      {"KEY=1\n[A]\nB=2\n", "line 1 comes before the first section"},
      {"[A]\nB=1\njust text\n", "line 3 is neither a section nor key=value"},
      {"[A]\nB=1\n[]\n", "line 3 names no section"},
      {std::string("[A]\nB=1\0\n", 9), "it holds a zero byte (it is not a text file)"},
      {"[A]\nB=1\n[GROUP 2]\nC=1\n", "the section [GROUP 2] is no C3D group name (1 to 127 letters, digits or '_')"},
      {"[A]\nB=1\n[C]\nbad-key=1\n", "the key bad-key of [C] is no C3D parameter name (1 to 127 letters, digits or '_')"},
      {"[A]\nB=1\n[C]\nLONG=" + std::string(256, 'x') + "\n",
       "the value of C:LONG has 256 characters (at most 255 fit a parameter)"},
      {"[A]\nB=1\n[C]\n" + std::string(128, 'K') + "=1\n",
       "the key KKKKKKKK"},
  };
  const std::string ini = scratch.File("walk.ini");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    WriteIni("walk.ini", c.text);
    Run("Import_Parameters_From_INI_File\n/FILE_NAME=" + ini + "\n;\n");
    EXPECT_EQ(ErrorCount(), 1) << LogText();
    EXPECT_NE(LogText().find("\tError! The INI file " + ini + " was not imported: " + c.reason), std::string::npos)
        << LogText();
    EXPECT_EQ(file->ParameterBytes(), before);
  }
  WriteIni("walk.ini", "[A]\nB=" + std::string(255, 'x') + "\n[" + std::string(127, 'G') + "]\nC=1\n");
  Run("Import_Parameters_From_INI_File\n/FILE_NAME=" + ini + "\n;\n");
  EXPECT_EQ(ErrorCount(), 0) << LogText();
  EXPECT_EQ(Text(*file, "A", "B"), std::string(255, 'x'));
}

}  // namespace

// The exports that take DESTINATION_FOLDER, run without one on a trial whose name holds no folder on
// disk: the entry of a workspace library ("w.kwo\<the name it was saved under>"), and a trial of a
// workspace whose own folder has gone since. A library entry's files land beside its library's
// workspace file, and the run says nothing of a folder it never needed; an output named with its
// own folder goes there, whatever the trial's folder. Only where a name is placed in a folder that
// is gone is the folder asked for, which a batch run cannot answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/program_commands.h"
#include "batch_fixture.h"
#include "core/text_catalogue.h"
#include "pipeline/command_catalogue.h"
#include "kestrova_test_paths.h"

namespace batch {

namespace fs = std::filesystem;

namespace {

class BatchLibraryExportsTest : public BatchTest {
 protected:
  fs::path Folder() const { return fs::path(settings.folder.path()); }
  // The files below the scratch folder, by their paths from it.
  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Folder()))
      if (entry.is_regular_file()) names.insert(fs::relative(entry.path(), Folder()).string());
    return names;
  }
};

TEST_F(BatchLibraryExportsTest, AnExportWithoutADestinationFolderLandsWhereItsTrialLies) {
  const fs::path folder = Folder();
  const fs::path trials = CopiedSamples("trials");
  const fs::path cal = CopiedSamples("cal");
  fs::create_directories(folder / "lib");
  fs::create_directories(folder / "out");
  // The walk saved in the library's workspace and in a workspace of its own, under its full path.
  const std::string walk = (trials / "Walking_Hybrid_2.c3d").string();
  Write("save.kss", "File_Save_As\n/FILE_NAME=" + (folder / "lib" / "w.kwo").string() +
                        "\n;\nFile_Save_As\n/FILE_NAME=" + (folder / "own.kwo").string() + "\n;\n");
  std::string log;
  ASSERT_EQ(Batch("'" + walk + "' -s save.kss --batch", log), 0) << log;
  // The walk's own folder is gone: the workspace holds the trial.
  fs::remove_all(trials);
  const std::string model = (cal / "Standing_Hybrid_2.c3d").string();
  const std::string modelSteps = "Create_Hybrid_Model\n/CALIBRATION_FILE=" + model +
                                 "\n;\nApply_Model_Template\n/MODEL_TEMPLATE=" + (cal / "lower_body.mdh").string() +
                                 "\n;\nAssign_Model_File\n/MOTION_FILE_NAMES=*Walking_Hybrid_2.c3d\n;\n";
  const std::string named = (folder / "out" / "named.c3d").string();
  // Each command that takes DESTINATION_FOLDER, given none: its parameters, the files it writes
  // beside the trial (by name), or, for an output named with a folder of its own, there.
  struct Case {
    std::string command, parameters;
    std::vector<std::string> beside, named;
  };
  const std::vector<std::string> c3dNamed = {"out/named.c3d"}, polygonNamed = {"out/named.c3d", "out/named.mkr"};
  const Case cases[] = {
      {"Export_C3DFile", "/OLD_FILE_NAME=*Walking_Hybrid_2.c3d\n/NEW_FILE_NAME=" + named + "\n", {}, c3dNamed},
      {"Export_C3DFile", "/OLD_FILE_NAME=*Walking_Hybrid_2.c3d\n/SUFFIX=_lib\n", {"Walking_Hybrid_2_lib.c3d"}},
      {"Export_C3DFile", "/OLD_FILE_NAME=*Walking_Hybrid_2.c3d\n/NEW_FILE_NAME=plain.c3d\n", {"plain.c3d"}},
      {"Export_Polygon_C3DFile", "/OLD_FILE_NAME=*Walking_Hybrid_2.c3d\n",
       {"Walking_Hybrid_2_.c3d", "Walking_Hybrid_2_.mkr"}},
      {"Export_Polygon_C3DFile", "/OLD_FILE_NAME=*Walking_Hybrid_2.c3d\n/NEW_FILE_NAME=" + named + "\n", {},
       polygonNamed},
      {"Fix_Hulbos_C3DFile", "/OLD_FILE_NAME=*Walking_Hybrid_2.c3d\n", {"Walking_Hybrid_2_.c3d"}},
      {"Fix_Hulbos_C3DFile", "/OLD_FILE_NAME=*Walking_Hybrid_2.c3d\n/NEW_FILE_NAME=" + named + "\n", {}, c3dNamed},
      {"Export_HTR_File", "/C3D_FILE_NAME=*Walking_Hybrid_2.c3d\n", {"Walking_Hybrid_2.htr"}},
      {"Export_FBX_File", "/C3D_FILE_NAME=*Walking_Hybrid_2.c3d\n", {"Walking_Hybrid_2_skeleton.htr"}},
      {"Export_Acclaim_File", "/C3D_FILE_NAME=*Walking_Hybrid_2.c3d\n/LINK_MODEL_NAME=" + model + "\n",
       {"Walking_Hybrid_2.asf", "Walking_Hybrid_2.amc"}},
  };
  // Every command of the program that takes the parameter has a case.
  CreateTextCatalogue();
  kw::app::AddProgramCommandFactories();
  CCommandCatalogue catalogue;
  RegisterAllCommands(catalogue);
  int takers = 0;
  for (const auto& prototype : catalogue.Prototypes) {
    if (prototype->Find("DESTINATION_FOLDER") == nullptr) continue;
    ++takers;
    const std::string name = prototype->ScriptName();
    EXPECT_TRUE(std::any_of(std::begin(cases), std::end(cases), [&](const Case& c) { return c.command == name; }))
        << name << " takes DESTINATION_FOLDER: give it a case here";
  }
  EXPECT_GT(takers, 0);
  // The runs: the library's entry, and the trial of the workspace whose folder is gone, the workspace
  // named as given and by its full path (which the folder question would start in: no one answers
  // it, and nothing is written there).
  struct Route {
    std::string what, arguments, load;
    bool library;
  };
  const Route routes[] = {
      {"the library's entry", "-s export.kss --batch",
       "Set_Default_Folders\n/KWO_LIBRARY_PATH=" + (folder / "lib").string() + "/\n;\nLoad_KWO_Library\n;\n", true},
      {"the trial of a workspace whose folder is gone", "own.kwo -s export.kss --batch", "", false},
      {"the trial of a workspace whose folder is gone, opened by its full path",
       "'" + (folder / "own.kwo").string() + "' -s export.kss --batch", "", false},
  };
  for (const Route& route : routes) {
    for (const Case& c : cases) {
      SCOPED_TRACE(route.what + ": " + c.command + "\n" + c.parameters);
      for (const std::string& name : c.named) fs::remove(folder / name);
      for (const std::string& name : c.beside) fs::remove(folder / "lib" / name);
      const std::set<std::string> before = Files();
      Write("export.kss", route.load + "Select_Active_File\n/FILE_NAME=ALL_FILES\n;\n" + modelSteps + c.command +
                              "\n" + c.parameters + ";\n");
      const int status = Batch(route.arguments, log);
      std::set<std::string> made;
      for (const std::string& name : Files())
        if (before.count(name) == 0 && name != "export.kss" && !name.starts_with("home/")) made.insert(name);
      std::set<std::string> expected(c.named.begin(), c.named.end());
      if (route.library)
        for (const std::string& name : c.beside) expected.insert("lib/" + name);
      EXPECT_EQ(made, expected) << log;
      const bool asked = LineHolding(log, {"Error! " + c.command + ": DESTINATION_FOLDER names no folder"});
      if (route.library || !c.named.empty()) {
        EXPECT_EQ(status, 0) << log;
        EXPECT_FALSE(asked) << log;
        EXPECT_FALSE(LineHolding(log, {"Error!"})) << log;
      } else {
        // A name placed in the trial's folder, which is gone: the folder is asked for.
        EXPECT_EQ(status, 1) << log;
        EXPECT_TRUE(asked) << log;
      }
    }
  }
}

}  // namespace

}  // namespace batch

namespace batch {

namespace fs = std::filesystem;

namespace {

// A library entry ("w.kwo\<the name it was saved under>") has no C3D file of its own on disk. Every
// command that writes a trial back to its C3D file (a switch that updates it, a copy over the file
// it was read from), run on the entry, ends the run with 1 and an Error! naming the command and the
// trial, writes no file anywhere and asks for no folder, with or without a start folder set for the
// folder question; the library's workspace and index keep every byte.
TEST_F(BatchLibraryExportsTest, AWriteBackOfALibraryEntryWritesNothingAndSaysItHasNoFile) {
  const fs::path folder = Folder();
  const fs::path trials = CopiedSamples("trials");
  const fs::path cal = CopiedSamples("cal");
  fs::create_directories(folder / "lib");
  fs::create_directories(folder / "recent");
  const std::string walk = (trials / "Walking_Hybrid_2.c3d").string();
  const std::string entry = "w.kwo\\" + walk;
  Write("save.kss", "File_Save_As\n/FILE_NAME=" + (folder / "lib" / "w.kwo").string() + "\n;\n");
  std::string log;
  ASSERT_EQ(Batch("'" + walk + "' -s save.kss --batch", log), 0) << log;
  const std::string workspace = ReadAll((folder / "lib" / "w.kwo").string());
  const std::string index = ReadAll((folder / "lib" / "w.kwo.kwx").string());
  Write("x.ndo", "[EXPERIMENT]\nNumberOfMarkers=1\nNumberOfOdaus=1\n[Marker 1]\nMarkerName=Heel\n[ODAU1_A0]\nDescription=Hip\n");
  Write("V1#x.dat", ReadAll((fs::path(KESTROVA_FUZZ_SEEDS) / "importers_ndi" / "v1_analog.dat").string()));
  std::string corners = "Create_Hybrid_Model\n/CALIBRATION_FILE=" + (cal / "Standing_Hybrid_2.c3d").string() +
                        "\n;\nApply_Model_Template\n/MODEL_TEMPLATE=" + (cal / "lower_body.mdh").string() + "\n;\n";
  int corner = 1;
  for (const char* marker : {"R_ASIS", "L_ASIS", "R_HEEL", "L_HEEL"})
    corners += "Add_Landmark\n/LANDMARK_NAME=C" + std::to_string(corner++) +
               "\n/USE_TARGETS=TRUE\n/TARGET_TYPES=TARGET+TARGET+TARGET\n/TARGET_NAMES=" + marker + "+" + marker +
               "+" + marker + "\n;\n";
  corners += "Build_Model\n;\nAssign_Model_File\n/MOTION_FILE_NAMES=*Walking_Hybrid_2.c3d\n;\nUpdate_Force_Corners\n"
             "/CALIBRATION_FILE=*Standing_Hybrid_2.c3d\n/MOTION_FILE_NAMES=*Walking_Hybrid_2.c3d\n"
             "/FORCE_OBJECT_NAMES=FP2\n/CORNER_LANDMARK_1=C1\n/CORNER_LANDMARK_2=C2\n/CORNER_LANDMARK_3=C3\n"
             "/CORNER_LANDMARK_4=C4\n/UPDATE_C3D_FILE=TRUE\n";
  // Each command that writes back, by its script after the entry is selected; the Error! it ends
  // with: by default the write-back's refusal, else the refusal that comes first (of the trial's
  // own points, of a file that is not there, or of an edit refused before it is written, as
  // every edit of the entry's read-only parameters is).
  struct Case {
    std::string command, script;
    std::vector<std::string> error;
  };
  const std::vector<std::string> noFile = {"has no C3D file of its own to write back to; nothing was written"};
  // An edit of the entry's parameters, which are read-only, is refused before any write-back.
  const std::vector<std::string> readOnly = {entry, "the C3D parameters of a trial of a workspace library are read-only"};
  const Case cases[] = {
      {"Modify_Point_Parameters", "/POINT_LABELS=M1\n/OVERWRITE_C3D_FILE=TRUE\n", noFile},
      {"Modify_Point_Rate", "/POINT_RATE=120\n/OVERWRITE_C3D_FILE=TRUE\n",
       {"Error! Point rate data exists in the file, cannot change the point rate!"}},
      {"Modify_C3D_Subjects_Parameters", "/USED=1\n/NAMES=Sam\n/OVERWRITE_C3D_FILE=TRUE\n", readOnly},
      {"Modify_C3D_Trial_Parameters", "/NOTES=walk\n/OVERWRITE_C3D_FILE=TRUE\n", readOnly},
      {"Modify_Analog_Parameters", "/UPDATE_C3D_FILE=TRUE\n", noFile},
      {"Modify_C3D_Manufacturer", "/COMPANY=Lab\n/OVERWRITE_C3D_FILE=TRUE\n", readOnly},
      {"Copy_Point_Descriptions_To_Point_Labels", "/OVERWRITE_C3D_FILE=TRUE\n", noFile},
      {"Copy_Analog_Descriptions_To_Analog_Labels", "/OVERWRITE_C3D_FILE=TRUE\n", noFile},
      {"Remove_Prefix_From_Point_Labels", "/OVERWRITE_C3D_FILE=TRUE\n", noFile},
      {"Modify_Force_Platform_Parameters", "/FP_TYPE=2+2\n/UPDATE_C3D_FILE=TRUE\n", readOnly},
      {"Modify_One_Force_Platform", "/FP_SELECTED=1\n/FP_TYPE=2\n/FP_CHANNEL=1+2+3+4+5+6\n/UPDATE_C3D_FILE=TRUE\n",
       readOnly},
      {"Modify_Force_Structure_Parameters", "/UPDATE_C3D_FILE=TRUE\n", noFile},
      {"Update_Force_Corners", corners, {"Error! Landmark C1 has no location"}},
      {"Import_Analog_ANB_Signals", "/UPDATE_C3D_FILE=TRUE\n", {".anb could not be read: it does not exist"}},
      {"Import_Analog_NDI_Signals",
       "/C3D_FILE_NAME=" + entry + "\n/IMPORT_FILE_NAME=" + (folder / "V1#x.dat").string() + "\n/UPDATE_C3D_FILE=TRUE\n",
       noFile},
      {"Import_Info_From_NDO_File",
       "/C3D_FILE_NAME=" + entry + "\n/NDO_FILE_NAME=" + (folder / "x.ndo").string() + "\n/UPDATE_C3D_FILE=TRUE\n",
       noFile},
      {"Export_C3DFile", "/OLD_FILE_NAME=*Walking_Hybrid_2.c3d\n/SUFFIX=\n", noFile},
      {"Fix_Hulbos_C3DFile", "/OLD_FILE_NAME=*Walking_Hybrid_2.c3d\n/SUFFIX=\n", noFile},
      {"Export_Polygon_C3DFile", "/OLD_FILE_NAME=*Walking_Hybrid_2.c3d\n/SUFFIX=\n", noFile},
  };
  // Every command of the program with a switch that updates the trial's C3D file, or that copies
  // trials under a suffix (none: over themselves), has a case.
  CreateTextCatalogue();
  kw::app::AddProgramCommandFactories();
  CCommandCatalogue catalogue;
  RegisterAllCommands(catalogue);
  for (const auto& prototype : catalogue.Prototypes) {
    const bool writesBack = prototype->Find("OVERWRITE_C3D_FILE") != nullptr ||
                            prototype->Find("UPDATE_C3D_FILE") != nullptr ||
                            (prototype->Find("OLD_FILE_NAME") != nullptr && prototype->Find("SUFFIX") != nullptr);
    if (!writesBack) continue;
    const std::string name = prototype->ScriptName();
    EXPECT_TRUE(std::any_of(std::begin(cases), std::end(cases), [&](const Case& c) { return c.command == name; }))
        << name << " writes a trial back: give it a case here";
  }
  const std::string load = "Set_Default_Folders\n/KWO_LIBRARY_PATH=" + (folder / "lib").string() +
                           "/\n;\nLoad_KWO_Library\n;\nSelect_Active_File\n/FILE_NAME=EACH_KWO_WORKSPACE\n;\n";
  for (const bool startFolder : {false, true}) {
    if (startFolder)
      std::ofstream(ConfigFile(), std::ios::binary) << "[Recent Folder]\r\nFilePath=" + (folder / "recent").string() + "/\r\n";
    for (const Case& c : cases) {
      SCOPED_TRACE(c.command + (startFolder ? " with a start folder" : ""));
      Write("wb.kss", load + (c.command == "Update_Force_Corners" ? "" : c.command + "\n") + c.script + ";\n");
      const std::set<std::string> before = Files();
      EXPECT_EQ(Batch("-s wb.kss --batch", log), 1) << log;
      std::set<std::string> made;
      for (const std::string& name : Files())
        if (before.count(name) == 0 && !name.starts_with("home/")) made.insert(name);
      EXPECT_EQ(made, std::set<std::string>{}) << log;
      const std::string first = FirstErrorLineOf(log);
      EXPECT_TRUE(std::all_of(c.error.begin(), c.error.end(),
                              [&](const std::string& part) { return first.find(part) != std::string::npos; }))
          << first << "\n" << log;
      if (c.error == noFile) {
        EXPECT_TRUE(LineHolding(log, {"Error! " + c.command + ": " + entry + " is a trial of the workspace library " +
                                          (folder / "lib" / "w.kwo").string()}))
            << log;
      }
      EXPECT_FALSE(LineHolding(log, {"no one can"})) << log;
      EXPECT_EQ(ReadAll((folder / "lib" / "w.kwo").string()), workspace);
      EXPECT_EQ(ReadAll((folder / "lib" / "w.kwo.kwx").string()), index);
    }
  }
}

// EACH_KWO_WORKSPACE, the file bar's selection of the library's trials, as the list of trials of
// each command that takes DESTINATION_FOLDER (and of the NDI import's trial): a list that takes
// every file set as a tag exports the library's entry beside its workspace; the others take no such
// set. Where nothing is exported (also with no library loaded), the run ends with 1 and an Error!
// names the list, the value and why.
TEST_F(BatchLibraryExportsTest, EachKwoWorkspaceAsAListOfTrialsExportsTheLibraryOrSaysWhyNot) {
  const fs::path folder = Folder();
  const fs::path trials = CopiedSamples("trials");
  const fs::path cal = CopiedSamples("cal");
  fs::create_directories(folder / "lib");
  const std::string walk = (trials / "Walking_Hybrid_2.c3d").string();
  Write("save.kss", "File_Save_As\n/FILE_NAME=" + (folder / "lib" / "w.kwo").string() + "\n;\n");
  std::string log;
  ASSERT_EQ(Batch("'" + walk + "' -s save.kss --batch", log), 0) << log;
  Write("V1#x.dat", ReadAll((fs::path(KESTROVA_FUZZ_SEEDS) / "importers_ndi" / "v1_analog.dat").string()));
  const std::string model = (cal / "Standing_Hybrid_2.c3d").string();
  const std::string modelSteps = "Create_Hybrid_Model\n/CALIBRATION_FILE=" + model +
                                 "\n;\nApply_Model_Template\n/MODEL_TEMPLATE=" + (cal / "lower_body.mdh").string() +
                                 "\n;\nAssign_Model_File\n/MOTION_FILE_NAMES=*Walking_Hybrid_2.c3d\n;\n";
  // Each command, its list, its other parameters, and the files it writes of the library's entry
  // (none: the list takes no file set).
  struct Case {
    std::string command, list, parameters;
    std::vector<std::string> written;
  };
  const Case cases[] = {
      {"Export_C3DFile", "OLD_FILE_NAME", "", {}},
      {"Export_Polygon_C3DFile", "OLD_FILE_NAME", "", {}},
      {"Fix_Hulbos_C3DFile", "OLD_FILE_NAME", "", {"lib/Walking_Hybrid_2_.c3d"}},
      {"Export_HTR_File", "C3D_FILE_NAME", "", {}},
      {"Export_FBX_File", "C3D_FILE_NAME", "", {}},
      {"Export_Acclaim_File", "C3D_FILE_NAME", "/LINK_MODEL_NAME=" + model + "\n",
       {"lib/Walking_Hybrid_2.amc", "lib/Walking_Hybrid_2.asf"}},
      {"Import_Analog_NDI_Signals", "C3D_FILE_NAME", "/IMPORT_FILE_NAME=" + (folder / "V1#x.dat").string() + "\n", {}},
  };
  CreateTextCatalogue();
  kw::app::AddProgramCommandFactories();
  CCommandCatalogue catalogue;
  RegisterAllCommands(catalogue);
  for (const auto& prototype : catalogue.Prototypes) {
    if (prototype->Find("DESTINATION_FOLDER") == nullptr) continue;
    const std::string name = prototype->ScriptName();
    EXPECT_TRUE(std::any_of(std::begin(cases), std::end(cases), [&](const Case& c) { return c.command == name; }))
        << name << " takes DESTINATION_FOLDER: give it a case here";
  }
  const std::string library =
      "Set_Default_Folders\n/KWO_LIBRARY_PATH=" + (folder / "lib").string() + "/\n;\nLoad_KWO_Library\n;\n";
  for (const bool loaded : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.command + (loaded ? ", the library loaded" : ", no library"));
      for (const std::string& name : c.written) fs::remove(folder / name);
      Write("list.kss", (loaded ? library : std::string()) + modelSteps + c.command + "\n/" + c.list +
                            "=EACH_KWO_WORKSPACE\n" + c.parameters + ";\n");
      const std::set<std::string> before = Files();
      const int status = Batch((loaded ? "" : "'" + walk + "' ") + "-s list.kss --batch", log);
      std::set<std::string> made;
      for (const std::string& name : Files())
        if (before.count(name) == 0 && name != "list.kss" && !name.starts_with("home/")) made.insert(name);
      const bool fileSet = !c.written.empty();
      if (loaded && fileSet) {
        EXPECT_EQ(status, 0) << log;
        EXPECT_EQ(made, std::set<std::string>(c.written.begin(), c.written.end())) << log;
        continue;
      }
      EXPECT_EQ(status, 1) << log;
      EXPECT_EQ(made, std::set<std::string>{}) << log;
      const std::string named = "Error! " + c.command + ": " + c.list + " EACH_KWO_WORKSPACE names no trial: ";
      EXPECT_TRUE(LineHolding(log, {named + (fileSet ? "no open trial belongs to the file set EACH_KWO_WORKSPACE."
                                                     : "EACH_KWO_WORKSPACE is a selection of the active-file bar")}))
          << log;
    }
  }
}

// A folder parameter whose folder is missing asks for one; in a batch run no one answers, and the
// parameter is not set from the start folder of that question (the settings' recent folder), so a
// later export does not land in a folder nobody chose in the run.
TEST_F(BatchLibraryExportsTest, AFolderParameterNoOneChoseIsNotSetToTheStartFolder) {
  const fs::path folder = Folder();
  const fs::path trials = CopiedSamples("trials");
  fs::create_directories(folder / "lib");
  fs::create_directories(folder / "recent");
  Write("save.kss", "File_Save_As\n/FILE_NAME=" + (folder / "lib" / "w.kwo").string() + "\n;\n");
  std::string log;
  ASSERT_EQ(Batch("'" + (trials / "Walking_Hybrid_2.c3d").string() + "' -s save.kss --batch", log), 0) << log;
  std::ofstream(ConfigFile(), std::ios::binary) << "[Recent Folder]\r\nFilePath=" + (folder / "recent").string() + "/\r\n";
  Write("folder.kss", "Set_Default_Folders\n/KWO_LIBRARY_PATH=" + (folder / "lib").string() +
                          "/\n;\nLoad_KWO_Library\n;\nSelect_Active_File\n/FILE_NAME=EACH_KWO_WORKSPACE\n;\n"
                          "Set_Pipeline_Parameter_To_Folder_Path\n/PARAMETER_NAME=F\n/PARAMETER_VALUE=" +
                          (folder / "missing").string() +
                          "\n;\nExport_Data_To_Ascii_File\n/FILE_NAME=::F&out.txt\n/SIGNAL_TYPES=TARGET\n"
                          "/SIGNAL_NAMES=R_ASIS\n;\n");
  EXPECT_EQ(Batch("-s folder.kss --batch", log), 1) << log;
  EXPECT_TRUE(LineHolding(log, {"Error! Set_Pipeline_Parameter_To_Folder_Path: ", "no one can choose one"})) << log;
  EXPECT_FALSE(LineHolding(log, {"::F =", (folder / "recent").string()})) << log;
  EXPECT_EQ(FilesIn((folder / "recent").string()), std::vector<std::string>{}) << log;
}

}  // namespace

}  // namespace batch

namespace batch {

namespace fs = std::filesystem;

namespace {

// The lines of a log that start with "Error!" (after the indent), the library entry's name put back
// to the name of the trial as its own workspace holds it.
std::vector<std::string> EntryErrorLines(const std::string& log, const std::string& entry, const std::string& own) {
  std::vector<std::string> lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    const size_t at = line.find_first_not_of('\t');
    if (at == std::string::npos || line.compare(at, 6, "Error!") != 0) continue;
    for (size_t p = line.find(entry); p != std::string::npos; p = line.find(entry, p + own.size()))
      line.replace(p, entry.size(), own);
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

// What a command reads of a trial's C3D parameters (a PARAMETER reference, the platforms and analog
// channels of its section, its TRIAL and SUBJECTS groups) is the same whether the trial is a
// workspace library's entry, read on first use, or the trial of its own workspace. The section of a
// library entry is read-only: an edit of it is refused saying so, never for want of room. A library
// workspace cut short after its index was read says so naming the file, and nothing reads the
// entry as a trial without parameters.
TEST_F(BatchLibraryExportsTest, ALibraryEntrysC3DParametersAreThoseOfItsTrial) {
  const fs::path folder = Folder();
  const fs::path trials = CopiedSamples("trials");
  fs::create_directories(folder / "lib");
  const std::string walk = (trials / "Walking_Hybrid_2.c3d").string();
  const std::string library = (folder / "lib" / "w.kwo").string();
  Write("save.kss", "File_Save_As\n/FILE_NAME=" + library + "\n;\nFile_Save_As\n/FILE_NAME=" +
                        (folder / "own.kwo").string() + "\n;\n");
  std::string log;
  ASSERT_EQ(Batch("'" + walk + "' -s save.kss --batch", log), 0) << log;
  const std::string entry = "w.kwo\\" + walk;
  const std::string full = ReadAll(library);
  const std::string values = (folder / "values.txt").string();
  const std::string exportValues = "Export_Data_To_Ascii_File\n/FILE_NAME=" + values +
                                   "\n/SIGNAL_TYPES=METRIC\n/SIGNAL_NAMES=R\n/SIGNAL_FOLDER=PROCESSED\n;\n";
  const std::string platform = "Modify_One_Force_Platform\n/FP_SELECTED=1\n/FP_TYPE=2\n/FP_CHANNEL=1+2+3+4+5+6\n"
                               "/FP_CORNER1=0+0+0\n/FP_CORNER2=600+0+0\n/FP_CORNER3=600+400+0\n/FP_CORNER4=0+400+0\n;\n";
  const std::string readOnly = "the C3D parameters of a trial of a workspace library are read-only";
  struct Case {
    std::string what, script;
    std::string libraryError;  // what the entry's first Error! holds; empty: its run is the own trial's
  };
  const Case cases[] = {
      {"a PARAMETER reference",
       "Evaluate_Expression\n/EXPRESSION=PARAMETER::POINT::RATE*1000+PARAMETER::ANALOG::USED+"
       "PARAMETERS::FORCE_PLATFORM::ORIGIN::Z\n/RESULT_NAME=R\n/RESULT_TYPE=METRIC\n;\n" + exportValues, ""},
      {"the platform and its channels", platform, readOnly},
      {"the platforms", "Modify_Force_Platform_Parameters\n/FP_TYPE=2+2\n;\n", readOnly},
      {"the TRIAL group", "Modify_C3D_Trial_Parameters\n/NOTES=walk\n;\n", readOnly},
      {"the SUBJECTS group", "Modify_C3D_Subjects_Parameters\n/USED=1\n/NAMES=Sam\n;\n", readOnly},
  };
  const std::string load = "Set_Default_Folders\n/KWO_LIBRARY_PATH=" + (folder / "lib").string() +
                           "/\n;\nLoad_KWO_Library\n;\nSelect_Active_File\n/FILE_NAME=EACH_KWO_WORKSPACE\n;\n";
  const std::string own = "Select_Active_File\n/FILE_NAME=ALL_FILES\n;\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(values);
    Write("t.kss", own + c.script);
    const int ownStatus = Batch("own.kwo -s t.kss --batch", log);
    const std::vector<std::string> ownErrors = EntryErrorLines(log, entry, walk);
    const std::string ownValues = ReadAll(values);
    fs::remove(values);
    Write("t.kss", load + c.script);
    const int status = Batch("-s t.kss --batch", log);
    EXPECT_FALSE(LineHolding(log, {"has no room"})) << log;
    EXPECT_FALSE(LineHolding(log, {"(it has 0)"})) << log;
    if (c.libraryError.empty()) {
      EXPECT_EQ(status, ownStatus) << log;
      EXPECT_EQ(EntryErrorLines(log, entry, walk), ownErrors) << log;
      EXPECT_FALSE(ownValues.empty());
      // The values, under the trial's name as each run calls it.
      std::string got = ReadAll(values);
      for (size_t p = got.find(entry); p != std::string::npos; p = got.find(entry, p + walk.size()))
        got.replace(p, entry.size(), walk);
      EXPECT_EQ(got, ownValues);
    } else {
      EXPECT_EQ(ownStatus, 0) << ownErrors.size();
      EXPECT_EQ(status, 1) << log;
      const std::string first = FirstErrorLineOf(log);
      EXPECT_NE(first.find(entry), std::string::npos) << first;
      EXPECT_NE(first.find(c.libraryError), std::string::npos) << first << "\n" << log;
    }
  }
  // The library's workspace cut short after its index was read: said once, naming it; the
  // expression gives nothing and the platform edit finds no trial to change.
  Write("t.kss", load + "Call_EXE\n/EXE_FILE_NAME=truncate -s " + std::to_string(full.size() / 3) + " " + library +
                     "\n;\nEvaluate_Expression\n/EXPRESSION=PARAMETER::POINT::RATE\n/RESULT_NAME=R\n/RESULT_TYPE=METRIC\n;\n" +
                     platform);
  EXPECT_EQ(Batch("-s t.kss --batch", log), 1) << log;
  EXPECT_TRUE(LineHolding(log, {"Error! The library workspace " + library + " was not read"})) << log;
  EXPECT_FALSE(LineHolding(log, {"(it has 0)"})) << log;
  EXPECT_TRUE(LineHolding(log, {"Error! Modify_One_Force_Platform: there were no active files."})) << log;
}

}  // namespace batch

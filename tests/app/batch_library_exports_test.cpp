// The exports that take DESTINATION_FOLDER, run without one on a trial whose name holds no folder on
// disk: the entry of a workspace library ("w.kwo\<the name it was saved under>"), and a trial of a
// workspace whose own folder has gone since. A library entry's files land beside its library's
// workspace file, and the run says nothing of a folder it never needed; an output named with its
// own folder goes there, whatever the trial's folder. Only where a name is placed in a folder that
// is gone is the folder asked for, which a batch run cannot answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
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
  // The runs: the library's entry, and the trial of the workspace whose folder is gone.
  struct Route {
    std::string what, arguments, load;
    bool library;
  };
  const Route routes[] = {
      {"the library's entry", "-s export.kss --batch",
       "Set_Default_Folders\n/KWO_LIBRARY_PATH=" + (folder / "lib").string() + "/\n;\nLoad_KWO_Library\n;\n", true},
      {"the trial of a workspace whose folder is gone", "own.kwo -s export.kss --batch", "", false},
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

/*
 * Checks the adapters that feed the export and manufacturer dialogs from the open workspace. The
 * fixture builds a real object list, model list and file list, and registers the file list as the
 * global workspace for each test. Helpers then add C3D files, a plain data file without C3D
 * parameters, and event rows in the global signal table. The export source is asked by list
 * position and the manufacturer source by selected names, and the tests compare what comes back
 * with what was put in.
 */
#include <gtest/gtest.h>

#include <memory>

#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "dialogs/c3d_dialog_sources.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"
#include "workspace/workspace_model.h"

namespace {

using Texts = std::vector<std::string>;

// A workspace of hand-made files; the object list deletes the signal table when it goes.
class DialogSourcesTest : public ::testing::Test {
 protected:
  // The table must exist before a helper adds files or events, as both use the global pointer. The
  // former workspace is kept so that the destructor can put it back before files is destroyed.
  DialogSourcesTest() {
    g_pDataTable = new CDataTable;
    previous_ = kw::data::SetWorkspace(&files);
  }
  ~DialogSourcesTest() override { kw::data::SetWorkspace(previous_); }

  // The file list takes the raw pointer over from release(); the returned pointer is for further
  // setup and must not be deleted.
  C3DFile* AddC3D(const std::string& path, int processor = 1) {
    C3DFile* file = C3DFile::CreateEmpty(path, g_pDataTable, 4).release();
    file->SetProcessors(processor, processor);
    files.AddFileToWorkspace(file);
    return file;
  }
  ZIdCapDataFile* AddPlain(const std::string& path) {
    auto* file = new ZIdCapDataFile;
    file->m_FileName = path;
    file->m_pDataTable = g_pDataTable;
    files.AddFileToWorkspace(file);
    return file;
  }
  void AddEvents(const std::string& path, const std::string& name, const std::vector<float>& times) {
    auto row = std::make_unique<CRow>(path, name, "", SignalTypes::EVENT_LABEL, 0);
    row->componentsStored = row->componentsUsed = 1;
    row->samples = times;
    ASSERT_TRUE(g_pDataTable->AddSignal(row.get()));
    // Ownership is given up only after the table accepted the row; on a refusal the assertion
    // returns early and the unique_ptr frees it.
    row.release();
  }

  // The order of these three matters: models refers to objects, and files to both, so each must be
  // built after, and destroyed before, what it refers to.
  CObjList objects;
  CWorkspaceModelList models{objects};
  CWorkspaceFileList files{objects, models};

 private:
  IWorkspaceServices* previous_ = nullptr;
};

TEST_F(DialogSourcesTest, ExportSourceListsFilesAndDescribesTheChosenOne) {
  C3DFile* walk = AddC3D("/data/trials/walk.c3d", 3);
  walk->SetPointRate(100.0f);
  AddPlain("/data/trials/imported.trc");
  AddEvents("/data/trials/walk.c3d", "RHS", {0.5f, 1.5f});
  AddEvents("/data/trials/walk.c3d", "LHS", {1.0f});

  WorkspaceExportFileSource shortNames(objects, false);
  EXPECT_EQ(shortNames.ListedFileNames(), (Texts{"walk.c3d", "imported.trc"}));
  const std::optional<ExportSourceFile> found = shortNames.ListedFile(0);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->fullPath, "/data/trials/walk.c3d");
  EXPECT_EQ(found->processorType, 3);
  EXPECT_FLOAT_EQ(found->pointRate, 100.0f);
  ASSERT_EQ(found->events.size(), 2u);
  // Each entry is label, frame and time, with frame = time x rate + 1: at 100 per second, 0.5
  // gives 51 and 1.5 gives 151. LHS comes first although RHS was added first.
  EXPECT_EQ(ExportEventEntries(*found),
            (Texts{"LHS\t101\t1.000000", "RHS\t51\t0.500000", "RHS\t151\t1.500000"}));

  const std::optional<ExportSourceFile> plain = shortNames.ListedFile(1);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->processorType, 0);  // no parameter section: the endian choice stays
  EXPECT_TRUE(plain->events.empty());
  // Two files are listed, so 2 is just past the end; it and -1 give an empty optional.
  EXPECT_FALSE(shortNames.ListedFile(2));
  EXPECT_FALSE(shortNames.ListedFile(-1));

  WorkspaceExportFileSource longNames(objects, true);
  EXPECT_EQ(longNames.ListedFileNames(), (Texts{"/data/trials/walk.c3d", "/data/trials/imported.trc"}));
  EXPECT_EQ(longNames.ListedFile(0)->listedName, "/data/trials/walk.c3d");
}

TEST_F(DialogSourcesTest, FilesSharingAShortNameStayApart) {
  AddC3D("/data/monday/walk.c3d", 1);
  AddC3D("/data/tuesday/walk.c3d", 3);
  WorkspaceExportFileSource source(objects, false);
  // The two listed names are equal, so the row is the one thing that tells the files apart; a
  // lookup by short name could return Monday's file for row 1.
  EXPECT_EQ(source.ListedFileNames(), (Texts{"walk.c3d", "walk.c3d"}));
  EXPECT_EQ(source.ListedFile(1)->fullPath, "/data/tuesday/walk.c3d");
  EXPECT_EQ(source.ListedFile(1)->processorType, 3);
}

TEST_F(DialogSourcesTest, ManufacturerSelectionSkipsFilesThatAreNotC3D) {
  C3DFile* a = AddC3D("/data/a.c3d");
  a->SetCompany("Codamotion");
  a->SetSoftware("Codamotion");
  AddPlain("/data/b.trc");
  C3DFile* c = AddC3D("/data/c.c3d");
  c->SetCompany("BREVANT");
  c->SetSoftware("Kestrova");
  c->SetVersionLabel("4.XX");
  // Four names are selected, one a plain file and one not in the workspace. Both are passed over
  // without leaving a gap, so c.c3d becomes entry 1.
  files.selectedNames = {"/data/a.c3d", "/data/b.trc", "/data/c.c3d", "/data/missing.c3d"};

  WorkspaceManufacturerSelection selection(files);
  const std::vector<C3DManufacturerTexts> texts = selection.SelectedC3DManufacturers();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].company, "Codamotion");
  EXPECT_EQ(texts[1].company, "BREVANT");
  EXPECT_EQ(texts[1].software, "Kestrova");
  EXPECT_EQ(texts[1].versionLabel, "4.XX");
}

}  // namespace

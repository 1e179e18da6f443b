// The export dialog over a real workspace, handing its options to the workspace's C3D export.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <filesystem>

#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "dialog_test_support.h"
#include "dialogs/c3d_dialog_sources.h"
#include "dialogs/export_c3d_dialog.h"
#include "workspace/c3d_export.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"
#include "workspace/workspace_model.h"

namespace fs = std::filesystem;

namespace {

// Runs an export from file selection to written result: a sample C3D file is put into a real
// workspace, the dialog picks it by its short name, and the options it collects drive the export.
// The fixture builds the workspace lists and publishes them through globals. The test then reads
// the exported file back from the temporary folder. Where the sample is not on disk, the test is
// skipped.
const fs::path kSample = fs::path(KESTROVA_TESTDATA) / "c3d" / "c3d.org" / "sample02" / "pc_real.c3d";

class ExportWorkspaceTest : public ::testing::Test {
 protected:
  ExportWorkspaceTest() {
    g_pDataTable = new CDataTable;
    previous_ = kw::data::SetWorkspace(&files);
    g_pWorkspaceFileList = &files;
    g_pWorkspaceModelList = &models;
  }
  // The globals are cleared here because this body runs before the members they point to are
  // destroyed.
  ~ExportWorkspaceTest() override {
    g_pWorkspaceFileList = nullptr;
    g_pWorkspaceModelList = nullptr;
    kw::data::SetWorkspace(previous_);
    std::error_code error;
    fs::remove(output, error);
  }

  // Declaration order matters: models holds on to objects, and files is built from both.
  CObjList objects;
  CWorkspaceModelList models{objects};
  CWorkspaceFileList files{objects, models};
  std::string output = (fs::path(::testing::TempDir()) / "kw_export_dialog_test.c3d").string();

 private:
  IWorkspaceServices* previous_ = nullptr;
};

TEST_F(ExportWorkspaceTest, ShortListedNameExportsTheChosenFile) {
  if (!fs::exists(kSample)) GTEST_SKIP() << "sample C3D file not available";
  files.AddFileToWorkspace(new C3DFile(kSample.string(), g_pDataTable));
  WorkspaceExportFileSource source(objects, false);
  CExportC3DFileDlg dialog(source);
  dialog.OnInitDialog();
  QComboBox& file = *Control<QComboBox>(dialog, "IDC_1028");
  ASSERT_EQ(file.count(), 1);
  EXPECT_EQ(file.itemText(0), "pc_real.c3d");
  file.setCurrentIndex(0);
  EXPECT_EQ(Control<QComboBox>(dialog, "IDC_1089")->currentText(), "PC");
  Control<QLineEdit>(dialog, "IDC_1085")->setText(QString::fromStdString(output));
  dialog.OnExport();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  // The list shows only "pc_real.c3d", yet the options must carry the full path.
  EXPECT_EQ(dialog.options.sourceFileName, kSample.string());

  ASSERT_TRUE(ExportMotionFileToC3D(dialog.options));
  CDataTable table;
  C3DFile written(output, &table);
  EXPECT_TRUE(written.HasHeader());
  EXPECT_EQ(written.GetInputProcessor(), 1);
}

}  // namespace

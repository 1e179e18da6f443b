// The synchronised motion files (300) and video files (262) windows: rows from the open files and
// the view's list, checking rows, the colours by place, the row menu's values, and the video
// associations.
#include "view3d/dialogs/synchronized_files_dialog.h"

#include <gtest/gtest.h>

#include <QTableWidget>

#include "data/motionfile/motion_file.h"
#include "platform/scripted_user_interface.h"
#include "support/modal_dialog_driver.h"
#include "workspace/open_close.h"

namespace {

using kw::view3d::SynchronizedFile;
using kw::view3d::SyncFileName;

class SyncFilesTest : public ::testing::Test {
 protected:
  SyncFilesTest() : dialog(list, nullptr, [this] { return files; }) {}
  void Check(int row, bool on) {
    dialog.Table()->item(row, 0)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  }
  std::string Cell(int row, int column) const { return dialog.Table()->item(row, column)->text().toStdString(); }

  std::vector<SyncFileName> files{{"/t/a.c3d", "a"}, {"/t/b.c3d", "b"}, {"/t/c.c3d", "c"}, {"/t/d.c3d", "d"}};
  std::vector<SynchronizedFile> list;
  CAddModifySynchronizedMotionFilesDlg dialog;
};

TEST_F(SyncFilesTest, CheckedRowsAreTheListWithDefaultColoursByPlace) {
  EXPECT_EQ(dialog.objectName(), "IDD_300");
  dialog.FillList();
  ASSERT_EQ(dialog.Table()->rowCount(), 4);
  EXPECT_EQ(Cell(0, 0), "a");
  EXPECT_EQ(Cell(0, 1), "0");
  EXPECT_EQ(Cell(0, 4), "1");
  EXPECT_EQ(Cell(0, 5), "(0,0,0)");
  Check(1, true);
  Check(2, true);
  Check(3, true);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].name, "/t/b.c3d");
  EXPECT_EQ(list[0].colour, 0x0000FFu);
  EXPECT_EQ(list[1].colour, 0x00FF00u);
  EXPECT_EQ(list[2].colour, 0xFF0900u);
  Check(1, false);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "/t/c.c3d") << "the second checked file takes the first place's colour";
  EXPECT_EQ(list[0].colour, 0x0000FFu);

  // The start-frame entry of the multiple-files command colours by row.
  dialog.ClearSynchronizedFiles();
  EXPECT_TRUE(list.empty());
  dialog.SetFileStartFrame("/T/B.C3D", 10);
  dialog.SetFileStartFrame("/t/a.c3d", 4);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "/t/a.c3d");
  EXPECT_EQ(list[0].startFrame, 4);
  EXPECT_EQ(list[0].colour, 0x0000FFu);
  EXPECT_EQ(list[1].startFrame, 10);
  EXPECT_EQ(list[1].colour, 0x00FF00u);
  EXPECT_EQ(Cell(1, 4), "10");
  EXPECT_EQ(Cell(1, 5), "(0,255,0)");

  // A closed file's entry goes; the others keep their values in the files' order.
  files.erase(files.begin());
  dialog.RefreshList();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, "/t/b.c3d");
  EXPECT_EQ(list[0].startFrame, 10);
}

TEST_F(SyncFilesTest, TheRowMenuChangesOneValueOfASynchronisedFile) {
  kw::platform::ScriptedUserInterface ui;
  dialog.FillList();
  Check(0, true);
  std::vector<std::string> prompts;
  std::optional<std::string> answer = "(0, 0, 0)";
  dialog.askValue = [&](const std::string& prompt, const std::string&) {
    prompts.push_back(prompt);
    return answer;
  };
  EXPECT_FALSE(dialog.AskRowValue(1, 5)) << "a row that is not checked has no menu";
  EXPECT_TRUE(dialog.AskRowValue(0, 5));
  EXPECT_EQ(list[0].colour, 0u) << "black as entered";
  EXPECT_EQ(Cell(0, 5), "(0, 0, 0)");
  Check(1, true);
  EXPECT_EQ(list[0].colour, 0x0000FFu) << "the next click gives it its place's colour";
  answer = "2.5";
  EXPECT_TRUE(dialog.AskRowValue(0, 2));
  EXPECT_FLOAT_EQ(list[0].offset[1], 2.5f);
  answer = "12";
  EXPECT_TRUE(dialog.AskRowValue(0, 4));
  EXPECT_EQ(list[0].startFrame, 12);
  // A value that is no plain number is refused naming it, the entry and its cell as they were.
  for (const auto& [item, text] : {std::pair{4, "13abc"}, std::pair{4, "1.5"}, std::pair{2, "6,5"},
                                   std::pair{2, "0x10"}, std::pair{2, "1e39"}, std::pair{2, "nan"}}) {
    answer = text;
    ui.boxes.clear();
    EXPECT_FALSE(dialog.AskRowValue(0, item)) << text;
    ASSERT_EQ(ui.boxes.size(), 1u) << text;
    EXPECT_NE(ui.boxes[0].text.find(std::string("holds \"") + text + "\""), std::string::npos) << ui.boxes[0].text;
    EXPECT_EQ(list[0].startFrame, 12);
    EXPECT_FLOAT_EQ(list[0].offset[1], 2.5f);
    EXPECT_EQ(Cell(0, item), item == 4 ? "12" : "2.5");
  }
  // A colour is three whole numbers from 0 to 255, each read whole: "1e1" is 10, while 300 (once
  // 44, its low byte), "12abc" (once 12) and "0x10" (once 0) are refused and the colour stays.
  answer = "(1e1, +20, 30 )";
  EXPECT_TRUE(dialog.AskRowValue(0, 5));
  EXPECT_EQ(list[0].colour, 0x1E140Au);
  for (const char* text : {"(300,0,0)", "(0,300,0)", "(0,0,300)", "(12abc,0,0)", "(0,0x10,0)", "(0,0,-1)",
                           "(nan,0,0)", "(0,1.5,0)", "(0,0,70000)"}) {
    answer = text;
    ui.boxes.clear();
    EXPECT_FALSE(dialog.AskRowValue(0, 5)) << text;
    ASSERT_EQ(ui.boxes.size(), 1u) << text;
    EXPECT_NE(ui.boxes[0].text.find(std::string("holds \"") + text + "\", which is not a colour"), std::string::npos)
        << ui.boxes[0].text;
    EXPECT_EQ(list[0].colour, 0x1E140Au) << text;
  }
  // The list made again from the rows reads each cell by the rule that took it: frame 10, not 1.
  answer = "1e1";
  EXPECT_TRUE(dialog.AskRowValue(0, 4));
  Check(1, false);
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list[0].startFrame, 10);
  EXPECT_EQ(list[0].colour, 0x1E140Au);
  answer = std::nullopt;
  EXPECT_FALSE(dialog.AskRowValue(0, 1));
  EXPECT_FLOAT_EQ(list[0].offset[0], 0.0f);
  ASSERT_EQ(prompts.size(), 21u);
  EXPECT_EQ(prompts[1], "Enter the new Y Offset:");
  EXPECT_EQ(kw::view3d::ParseSyncColour("(255,9"), 0x0009FFu) << "one comma: blue from after it, less its last character";
  EXPECT_EQ(kw::view3d::ParseSyncColour("(255"), 0x0000FFu) << "no comma: red from after the parenthesis";
}

class VideoViews : public IWorkspaceViews {
 public:
  void SetVideoFile(const std::string& name) override { videos.push_back(name); }
  std::vector<std::string> videos;
};

TEST(SyncVideoFiles, AssociatingAndRemovingAVideoTellsTheVideoWindowForTheActiveFileOnly) {
  kw::platform::ScriptedUserInterface ui;
  VideoViews views;
  IWorkspaceViews* previous = kw::workspace::SetViews(&views);
  ZIdCapDataFile a, b;
  a.m_FileName = "/t/a.c3d";
  b.m_FileName = "/t/b.c3d";
  CAddModifyVideoFiles dialog(nullptr, [&] { return std::vector<ZIdCapDataFile*>{&a, &b}; });
  EXPECT_EQ(dialog.objectName(), "IDD_262");
  ASSERT_EQ(dialog.Table()->rowCount(), 2);
  std::string chosen = "/v/a.avi";
  dialog.chooseVideo = [&chosen] { return chosen; };
  kw::test::Click(dialog, "IDC_1367");
  EXPECT_EQ(a.GetVideoFileName(), "") << "no row selected";
  dialog.Table()->setCurrentCell(1, 0);
  kw::test::Click(dialog, "IDC_1367");
  EXPECT_EQ(b.GetVideoFileName(), "/v/a.avi");
  EXPECT_EQ(dialog.Table()->item(1, 1)->text(), "/v/a.avi");
  EXPECT_TRUE(views.videos.empty()) << "b is not the active file";
  chosen.clear();
  kw::test::Click(dialog, "IDC_1367");
  EXPECT_EQ(b.GetVideoFileName(), "/v/a.avi") << "a cancelled choice keeps the video";
  kw::test::Click(dialog, "IDC_1033");
  EXPECT_EQ(b.GetVideoFileName(), "");
  // The active file's video goes to the video window at once.
  dialog.activeFile = [&a] { return &a; };
  dialog.Table()->setCurrentCell(0, 0);
  chosen = "/v/walk.avi";
  kw::test::Click(dialog, "IDC_1367");
  kw::test::Click(dialog, "IDC_1033");
  EXPECT_EQ(views.videos, (std::vector<std::string>{"/v/walk.avi", ""}));
  EXPECT_EQ(kw::test::RunModal(dialog, [&] { kw::test::Click(dialog, "IDC_1"); }), QDialog::Accepted);
  kw::workspace::SetViews(previous);
}

}  // namespace

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "pipeline/ui/meta_command_file.h"
#include "pipeline/ui/new_meta_command_dialog.h"
#include "pipeline/ui/ui_fixture.h"
#include "pipeline/ui/workshop_logic.h"

using namespace kw::pipeline::ui;

namespace {

class MetaCommandTest : public UiTest {
 protected:
  MetaCommandTest() {
    folder = scratch.path() + "/meta/";
    std::filesystem::create_directories(folder);
    CPipeline p;
    p.LoadScriptText("**__Add_a_Comment__**\n/COMMENT=a\n;\n");
    body = MetaCommandBody({p.Commands[0].get()});
  }
  std::string ReadFile(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::string folder;
  std::string body;
};

}  // namespace

TEST(MetaCommandNames, OnlyNamesThatStayInTheFolder) {
  struct Case {
    const char* name;
    bool safe;
  } cases[] = {
      {"Lower_Body", true}, {"my meta 2", true}, {"v1.2", true},   {"", false},
      {"../evil", false},   {"a/b", false},      {"a\\b", false},  {"..", false},
      {"x..y", false},      {"...", false},      {" . ", false},   {"tab\there", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSafeMetaCommandName(c.name), c.safe) << c.name;
}

TEST_F(MetaCommandTest, FileHoldsTheHeaderTwoEmptyLinesAndTheBodyWithTextModeLineEnds) {
  ASSERT_EQ(WriteMetaCommandFile(folder, "One", body), MetaCommandSaveResult::Saved);
  const std::string bytes = ReadFile(folder + "One.ksm");
  const std::string rule = "! ----------------------------------------";
  EXPECT_EQ(bytes,
            "! BEGIN_META\r\r\n! META_CMD_NAME=One\r\r\n! META_PARAM=    MODEL_NAME  :    string ::yes\r\r\n"
            "! END_META\r\r\n\r\r\n\r\r\n" +
                rule + "\r\r\n! **__Add_a_Comment__**\r\r\n" + rule + "\r\r\n\r\r\n**__Add_a_Comment__**\r\r\n/COMMENT=a\r\r\n;"
                "\r\r\n\r\r\n");
  // Every line ends in CR CR LF.
  for (size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1)) {
    ASSERT_GE(at, 2u);
    EXPECT_EQ(bytes.substr(at - 2, 2), "\r\r");
  }
  // It reads back as a script with the body's command.
  CPipeline back;
  EXPECT_EQ(back.LoadScriptFile(folder + "One.ksm"), 1);
  EXPECT_EQ(back.Commands[0]->GetValue("COMMENT"), "a");

  EXPECT_EQ(WriteMetaCommandFile(folder, "../escape", body), MetaCommandSaveResult::RefusedName);
  EXPECT_FALSE(std::filesystem::exists(scratch.path() + "/escape.ksm"));
  EXPECT_EQ(WriteMetaCommandFile(folder + "missing/", "Two", body), MetaCommandSaveResult::NotSaved);
}

TEST_F(MetaCommandTest, DialogSavesAsksBeforeReplacingAndRefusesUnsafeNames) {
  CNewMetaCmdDlg dialog(body, folder);
  EXPECT_EQ(dialog.objectName(), "443");
  EXPECT_EQ(dialog.windowTitle(), "New Meta-command");
  EXPECT_EQ(dialog.findChild<QLabel*>("447")->text().toStdString(), "Location:  " + folder);
  auto* save = dialog.findChild<QPushButton*>("445");
  EXPECT_FALSE(save->isEnabled());
  dialog.name()->setText("M");
  EXPECT_TRUE(save->isEnabled());
  dialog.name()->clear();
  EXPECT_FALSE(save->isEnabled());

  dialog.name()->setText("Gait");
  save->click();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes.back().text, "New meta-command was saved.");
  const std::string first = ReadFile(folder + "Gait.ksm");
  EXPECT_EQ(first, MetaCommandFileBytes("Gait", body));

  // Saving again asks; No leaves the file as it was, Yes rewrites it with the same content.
  std::ofstream(folder + "Gait.ksm", std::ios::binary) << "user edits";
  ui.boxAnswers = {kw::platform::IDNO};
  save->click();
  EXPECT_NE(ui.boxes.back().text.find("already exists"), std::string::npos);
  EXPECT_EQ(ReadFile(folder + "Gait.ksm"), "user edits");
  ui.boxAnswers = {kw::platform::IDYES};
  save->click();
  EXPECT_EQ(ui.boxes.back().text, "New meta-command was saved.");
  EXPECT_EQ(ReadFile(folder + "Gait.ksm"), first);

  // A name with a path separator or ".." writes nothing.
  const size_t shown = ui.boxes.size();
  dialog.name()->setText("../../outside");
  save->click();
  ASSERT_EQ(ui.boxes.size(), shown + 1);
  EXPECT_NE(ui.boxes.back().text.find("may not contain"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(scratch.path() + "/outside.ksm"));

  // The folder button opens the folder through the desktop.
  dialog.findChild<QPushButton*>("448")->click();
  ASSERT_EQ(ui.openedAddresses.size(), 1u);
  EXPECT_EQ(ui.openedAddresses[0].second, folder);
}

TEST_F(MetaCommandTest, DialogReportsAFolderThatCannotBeWritten) {
  CNewMetaCmdDlg dialog(body, folder + "missing/");
  dialog.name()->setText("X");
  dialog.findChild<QPushButton*>("445")->click();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes.back().text, "New meta-command was not saved.  Check the destination location.");
}

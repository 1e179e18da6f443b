/*
 * Checks the dialog that saves commands as a named meta-command file: when saving is enabled, what
 * is written, when it asks first, and what it reports on failure. The fixture makes a folder in
 * the scratch directory and a body from a one-command script, and each test opens the dialog on
 * those two. Results are read back from the disk and from the message boxes recorded in ui.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "pipeline/meta_command_file.h"
#include "pipeline/ui/new_meta_command_dialog.h"
#include "pipeline/ui/ui_fixture.h"
#include "pipeline/ui/workshop_logic.h"

using namespace kw::pipeline::ui;

namespace {

class MetaCommandTest : public UiTest {
 protected:
  MetaCommandTest() {
    // The trailing slash is needed, since file paths are built by plain concatenation, as in
    // folder + "Gait.ksm".
    folder = scratch.path() + "/meta/";
    std::filesystem::create_directories(folder);
    CPipeline p;
    p.LoadScriptText("**__Add_a_Comment__**\n/COMMENT=a\n;\n");
    body = kw::pipeline::MetaCommandBody({p.Commands[0].get()});
  }
  // A file that cannot be opened reads as empty text, not as an error.
  std::string ReadFile(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::string folder;
  std::string body;
};

}  // namespace

TEST_F(MetaCommandTest, DialogSavesAsksBeforeReplacingAndRefusesUnsafeNames) {
  CNewMetaCmdDlg dialog(body, folder);
  EXPECT_EQ(dialog.objectName(), "443");
  EXPECT_EQ(dialog.windowTitle(), "New Meta-command");
  EXPECT_EQ(dialog.findChild<QLabel*>("447")->text().toStdString(), "Location:  " + folder);
  auto* save = dialog.findChild<QPushButton*>("445");
  // The button follows the name box: off while it is empty, on with one character, off again once
  // cleared.
  EXPECT_FALSE(save->isEnabled());
  dialog.name()->setText("M");
  EXPECT_TRUE(save->isEnabled());
  dialog.name()->clear();
  EXPECT_FALSE(save->isEnabled());

  dialog.name()->setText("Gait");
  save->click();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes.back().text, "New meta-command was saved.");
  // Kept as the reference for the later rewrite.
  const std::string first = ReadFile(folder + "Gait.ksm");
  EXPECT_EQ(first, kw::pipeline::MetaCommandFileBytes("Gait", body));

  // Saving again asks; No leaves the file as it was, Yes rewrites it with the same content.
  std::ofstream(folder + "Gait.ksm", std::ios::binary) << "user edits";
  ui.boxAnswers = {kw::platform::IDNO};
  save->click();
  EXPECT_NE(ui.boxes.back().text.find("exists already"), std::string::npos);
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
  EXPECT_NE(ui.boxes.back().text.find("cannot be used as a meta-command name"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(scratch.path() + "/outside.ksm"));

  // The folder button opens the folder through the desktop.
  dialog.findChild<QPushButton*>("448")->click();
  ASSERT_EQ(ui.openedAddresses.size(), 1u);
  EXPECT_EQ(ui.openedAddresses[0].second, folder);
}

TEST_F(MetaCommandTest, DialogReportsAFolderThatCannotBeWritten) {
  // This subfolder was never created, and the dialog does not create it, so opening the file
  // fails.
  CNewMetaCmdDlg dialog(body, folder + "missing/");
  dialog.name()->setText("X");
  dialog.findChild<QPushButton*>("445")->click();
  ASSERT_EQ(ui.boxes.size(), 1u);
  // rfind with position 0 matches only at the start, so this is a prefix test. The rest, with the
  // path and the system's reason, is left open.
  EXPECT_EQ(ui.boxes.back().text.rfind("New meta-command was not saved.  Check the destination location.\n\nUnable to write ", 0),
            0u);
  EXPECT_NE(ui.boxes.back().text.find("No such file or directory"), std::string::npos);
}

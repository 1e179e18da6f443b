// The one save-file prompt, over every save dialog of its registry, driven offscreen: the file
// dialog's own question is off, ours names the file a link reaches, No writes nothing, Yes lets
// the safe write replace the file the link names; a loop of links is refused.
#include "controls/save_file_prompt.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/safe_write.h"
#include "support/shell_test_support.h"

namespace fs = std::filesystem;
using kw::controls::SaveDialog;

namespace {

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class SaveFilePromptTest : public ShellTest {
 protected:
  // Runs the prompt, choosing chosen in its file dialog; the dialog's name and options are kept.
  QString Choose(const kw::controls::SaveFilePrompt& prompt, const std::string& chosen) {
    seen = {};
    OnNextModal([this, chosen](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (dialog == nullptr) return;
      seen.objectName = dialog->objectName();
      seen.title = dialog->windowTitle();
      seen.ownQuestionOff = dialog->testOption(QFileDialog::DontConfirmOverwrite);
      seen.saving = dialog->acceptMode() == QFileDialog::AcceptSave;
      dialog->selectFile(QString::fromStdString(chosen));
      QMetaObject::invokeMethod(dialog, "accept");
    });
    return kw::controls::PromptSaveFile(nullptr, prompt);
  }
  std::string Shown() const {
    std::string text;
    for (const auto& box : ui.boxes) text += box.text + "\n";
    return text;
  }
  struct Seen {
    QString objectName, title;
    bool ownQuestionOff = false, saving = false;
  } seen;
};

}  // namespace

TEST_F(SaveFilePromptTest, EverySaveDialogAsksAboutTheFileALinkNames) {
  const auto& dialogs = kw::controls::SaveDialogs();
  ASSERT_EQ(dialogs.size(), static_cast<size_t>(SaveDialog::reportExport) + 1);
  for (size_t i = 0; i < dialogs.size(); ++i) {
    const kw::controls::SaveDialogEntry& entry = dialogs[i];
    SCOPED_TRACE(entry.name);
    ASSERT_EQ(static_cast<size_t>(entry.dialog), i) << "the registry keeps the order of SaveDialog";
    const kw::controls::SaveFilePrompt prompt = kw::controls::PromptOf(entry.dialog);
    const std::string extension = prompt.defaultSuffix.isEmpty() ? "dat" : prompt.defaultSuffix.toStdString();
    const std::string folder = settings.folder.File(entry.name);
    fs::create_directories(folder + "/elsewhere");
    const std::string target = folder + "/elsewhere/kept." + extension;
    const std::string link = folder + "/chosen." + extension;
    std::ofstream(target, std::ios::binary) << "theirs";
    fs::create_symlink(target, link);

    // No: nothing is chosen, nothing written.
    ui.boxes.clear();
    ui.boxAnswers = {kw::platform::IDNO};
    const QString refused = Choose(prompt, link);
    EXPECT_EQ(seen.objectName, kw::controls::SaveDialogObjectName(entry.dialog));
    if (!prompt.title.isEmpty()) EXPECT_EQ(seen.title, prompt.title);
    EXPECT_TRUE(seen.ownQuestionOff);
    EXPECT_TRUE(seen.saving);
    if (prompt.callerAsks) {
      // The caller asks itself, with the link's file (the workspace's Save As).
      EXPECT_TRUE(ui.boxes.empty()) << Shown();
      EXPECT_EQ(refused.toStdString(), link);
      ui.boxAnswers.clear();
      continue;
    }
    EXPECT_TRUE(refused.isEmpty()) << refused.toStdString();
    ASSERT_EQ(ui.boxes.size(), 1u) << Shown();
    EXPECT_NE(ui.boxes[0].text.find(link + " already exists."), std::string::npos) << Shown();
    EXPECT_NE(ui.boxes[0].text.find("the file replaced is " + target + "."), std::string::npos) << Shown();
    EXPECT_EQ(FileText(target), "theirs");

    // Yes: the path chosen is the link, which the safe write follows, keeping the link.
    ui.boxes.clear();
    ui.boxAnswers = {kw::platform::IDYES};
    const QString accepted = Choose(prompt, link);
    ASSERT_EQ(accepted.toStdString(), link) << Shown();
    EXPECT_EQ(ui.boxes.size(), 1u) << Shown();
    ASSERT_TRUE(kw::core::SafeWriteBytes(accepted.toStdString(), "ours"));
    EXPECT_EQ(FileText(target), "ours");
    EXPECT_TRUE(fs::is_symlink(link));
  }
}

TEST_F(SaveFilePromptTest, TheQuestionFollowsWhatTheChosenNameIs) {
  const std::string folder = settings.folder.path();
  std::ofstream(folder + "/plain.txt", std::ios::binary) << "theirs";
  fs::create_symlink(folder + "/missing/none.txt", folder + "/dangling.txt");
  fs::create_symlink(folder + "/loop-b.txt", folder + "/loop-a.txt");
  fs::create_symlink(folder + "/loop-a.txt", folder + "/loop-b.txt");
  struct Case {
    std::string name;
    bool chosen;       // returned when every question is answered Yes
    std::string says;  // in the one box shown; empty: no box
  };
  const std::vector<Case> cases = {
      {"new.txt", true, ""},
      {"plain.txt", true, folder + "/plain.txt already exists.\nDo you want to replace it?"},
      {"dangling.txt", true, "the file replaced is " + folder + "/missing/none.txt."},
      {"loop-a.txt", false,
       "Error! Unable to write " + folder + "/loop-a.txt: it is a symbolic link in a loop of links"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.boxes.clear();
    const std::string path = folder + "/" + c.name;
    const QString result = Choose(kw::controls::PromptOf(SaveDialog::pipelineFile), path);
    EXPECT_EQ(result.toStdString(), c.chosen ? path : "");
    if (c.says.empty()) {
      EXPECT_TRUE(ui.boxes.empty()) << Shown();
      continue;
    }
    ASSERT_EQ(ui.boxes.size(), 1u) << Shown();
    EXPECT_NE(ui.boxes[0].text.find(c.says), std::string::npos) << Shown();
    if (c.name == "plain.txt")
      EXPECT_EQ(ui.boxes[0].text.find("symbolic link"), std::string::npos) << Shown();
  }
  EXPECT_EQ(FileText(folder + "/plain.txt"), "theirs");
}

// A save of several files, some written beside the one the set is named for: a link where one of
// those goes is refused before anything is asked, with the reason the write gives, whatever else
// the set replaces; a link at the named file is asked about with the file it names.
TEST_F(SaveFilePromptTest, ALinkWhereAFileIsWrittenBesideAnotherIsRefusedFirst) {
  const std::string folder = settings.folder.path();
  fs::create_directories(folder + "/elsewhere");
  const std::string theirs = folder + "/elsewhere/theirs.xml";
  std::ofstream(theirs, std::ios::binary) << "theirs";
  std::ofstream(folder + "/plain_SS.xml", std::ios::binary) << "old";
  std::ofstream(folder + "/plain_CA.xml", std::ios::binary) << "old";
  fs::create_symlink(theirs, folder + "/linked_SS.xml");
  fs::create_symlink(theirs, folder + "/linked_TT.xml");
  // The named file first, the others beside it, as a graph's set is written.
  kw::controls::SaveFilePrompt prompt = kw::controls::PromptOf(SaveDialog::pipelineFile);
  prompt.writes = [](const std::string& chosen) {
    const std::string base = chosen.substr(0, chosen.size() - 4);
    std::vector<kw::core::PlannedFile> files{{base + "_SS.xml", {}}};
    for (const char* suffix : {"_CA.xml", "_TT.xml"}) files.push_back({base + suffix, files.front().path});
    return files;
  };
  struct Case {
    std::string name;
    bool chosen;
    std::string says;
  };
  const std::vector<Case> cases = {
      {"plain.xml", true, folder + "/plain_SS.xml and " + folder + "/plain_CA.xml already exist."},
      {"linked.xml", false,
       "Error! Unable to write " + folder + "/linked_TT.xml: it is a symbolic link to " + theirs +
           ", and a file written beside " + folder + "/linked_SS.xml is written in its own place, never through a link"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.boxes.clear();
    ui.boxAnswers = {kw::platform::IDYES};
    const std::string path = folder + "/" + c.name;
    EXPECT_EQ(Choose(prompt, path).toStdString(), c.chosen ? path : "");
    ASSERT_EQ(ui.boxes.size(), 1u) << Shown();
    EXPECT_NE(ui.boxes[0].text.find(c.says), std::string::npos) << Shown();
  }
  // The named file alone a link: asked about, naming the file it reaches.
  fs::remove(folder + "/linked_TT.xml");
  ui.boxes.clear();
  ui.boxAnswers = {kw::platform::IDNO};
  EXPECT_EQ(Choose(prompt, folder + "/linked.xml").toStdString(), "");
  ASSERT_EQ(ui.boxes.size(), 1u) << Shown();
  EXPECT_NE(ui.boxes[0].text.find("the file replaced is " + theirs + "."), std::string::npos) << Shown();
  EXPECT_EQ(FileText(theirs), "theirs");
}

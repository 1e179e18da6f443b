// The window's writers never replace a file the program has read. The program is started and
// shown (offscreen) on the sample trials and a TRC file, whose analog companion it reads; every
// menu item that writes a file (kw::app::WritingMenuItems) is tried onto that companion through
// its own dialogs, as a user answers them (the file dialog's question to replace answered yes), and refuses it with
// a message that names it, the companion keeping its bytes. The list itself is checked against
// the menu: no item that saves, exports or prints is missing from it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <cstdio>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/kestrova_application.h"
#include "app/main_frame.h"
#include "app/main_menu.h"
#include "app/model_document_commands.h"
#include "app/parameter_values_window.h"
#include "controls/object_names.h"
#include "data/c3d/c3d_export_options.h"
#include "pipeline/ui/workshop_window.h"
#include "platform/files_read.h"
#include "program_session_fixture.h"
#include "support/sample26.h"
#include "support/shell_test_support.h"
#include "view3d/dialogs/synchronized_files_dialog.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/workspace_library.h"
#include "workspace/file_list.h"
#include "workspace/name_clash.h"
#include "kestrova_test_paths.h"

namespace {

namespace fs = std::filesystem;
using kw::app::CKestrovaApp;
using kw::app::ProgramSession;

const fs::path kSamples = KESTROVA_SAMPLES;

// Every file dialog of the window's writers answered with one path.
class TargetDialogs : public AnsweredFileDialogs<kw::app::ModelDocumentDialogs> {
 public:
  std::string target;
  std::string source;  // the trial the C3D export is of
  bool ChooseC3DExport(C3DExportOptions& options) override {
    options.sourceFileName = source;
    options.newFileName = target;
    return true;
  }
  std::optional<std::string> ChooseReportTemplate(bool saving, const std::string&) override {
    return saving ? std::optional<std::string>(target) : std::nullopt;
  }
  std::optional<std::string> ChooseModelFileToSave(const ModelFileDialogRequest&) override { return target; }
};

// The writers of the menu a window test does not try here, and where they are tried.
const std::map<int, std::string> kTriedElsewhere = {
    {57603, "Save Workspace writes the workspace's own file, a write-back (a workspace never saved: Save As); its "
            "index made a link is tried by SavingAnOpenedWorkspaceKeepsATrialItsIndexWasMadeALinkTo"},
    {32983, "it runs Export_Polygon_C3DFile, which the batch table tries"},
    {57607, "a PDF is named after the trial: Print_Report of the batch table writes through the same printer"},
    {33087, "the OpenSim files are named after the trial in a folder; they are written by the OpenSim writer's guard"},
    {33232, "the OpenSim files are named after the trial in a folder; they are written by the OpenSim writer's guard"},
    {32996, "it writes the library workspaces' own indexes, a write-back; an index made a link is tried by "
            "CataloguingKeepsATrialALibraryIndexWasMadeALinkTo"},
    {33239, "it writes copies into the new folder it is given"},
    {32850, "it needs the 3D view (OpenGL), which the program's tests have not offscreen: the view3d display "
            "tests record onto a file the program has read"},
    {32851, "it needs the 3D view (OpenGL): the view3d display tests capture onto a file the program has read"},
};

class WindowReadFilesTest : public ShellTest {
 protected:
  void SetUp() override {
    // A window no case answers (a dialog the writer opens that the case did not expect) is noted
    // and closed, so that the test never waits on it.
    watch.setInterval(200);
    QObject::connect(&watch, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr) return;
      if (modal != lastModal) {
        lastModal = modal;
        modalSince = 0;
        return;
      }
      if (++modalSince < 10) return;
      unexpected.push_back(modal->windowTitle().toStdString() + " (" + modal->objectName().toStdString() + ")");
      std::fprintf(stderr, "closing %s\n", unexpected.back().c_str());
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject(); else modal->close();
      lastModal = nullptr;
    });
    watch.start();
    const fs::path btk = fs::path(KESTROVA_TESTDATA) / "importers" / "btkdata";
    if (!fs::exists(btk / "TRCSamples" / "Gait.trc") || !fs::exists(btk / "ANCSamples" / "Gait.anc"))
      GTEST_SKIP() << "no Gait.trc and Gait.anc under " << btk;
    if (!fs::exists(sample26::Walking())) GTEST_SKIP() << "no sample26 trials under " << sample26::SampleFolder();
    folder = fs::path(settings.folder.path()) / "window";
    fs::create_directories(folder);
    for (const fs::path& file : {btk / "TRCSamples" / "Gait.trc", btk / "ANCSamples" / "Gait.anc",
                                 fs::path(sample26::Walking()), fs::path(sample26::Standing()),
                                 kSamples / "lower_body.mdh"}) {
      fs::copy_file(file, folder / file.filename());
      fs::permissions(folder / file.filename(), fs::perms::owner_write, fs::perm_options::add);
    }
    companion = (folder / "Gait.anc").string();
    bytes = Read(companion);
    frame = StartShownProgram(*app, *session, dialogs, settings.folder.path(),
                              {(folder / "Standing_Hybrid_2.c3d").string(), (folder / "Walking_Hybrid_2.c3d").string(),
                               (folder / "Gait.trc").string()});
    ASSERT_NE(frame, nullptr);
    // The gait model, for the model's template.
    kw::workspace::ScriptedClashDialog clash;
    clash.answers = {"Copy"};
    session->Adapter().SetSelection((folder / "Walking_Hybrid_2.c3d").string());
    std::ifstream gait(kSamples / "lower_body_gait.kss");
    const std::string script((std::istreambuf_iterator<char>(gait)), {});
    const std::string results = RunScriptInWorkshop(*session, settings.folder.File("gait.kss"),
                                                    Replaced(script, "::TRIAL_FOLDER&", folder.string() + "/"));
    if (CPipelineProcessingDlg* workshop = session->Adapter().Workshop()) workshop->hide();
    ASSERT_EQ(results.find("Error!"), std::string::npos) << results;
    session->Adapter().SetSelection((folder / "Walking_Hybrid_2.c3d").string());
    // A signal text read through the Workshop, under a workspace's extension: Save As keeps a name
    // of its own extension, so that is what it is tried onto.
    const std::string text = (folder / "signals.kwo").string();
    std::string run = RunScriptInWorkshop(*session, settings.folder.File("export.kss"),
                                          "Export_Data_To_Ascii_File\n/FILE_NAME=" + text +
                                              "\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_ASIS\n;\n");
    ASSERT_TRUE(fs::exists(text)) << run;
    run = RunScriptInWorkshop(*session, settings.folder.File("import.kss"),
                              "Import_Data_From_Ascii_File\n/FILE_NAME=" + text + "\n;\n");
    if (CPipelineProcessingDlg* workshop = session->Adapter().Workshop()) workshop->hide();
    ASSERT_EQ(run.find("Error!"), std::string::npos) << run;
    session->Adapter().SetSelection((folder / "Walking_Hybrid_2.c3d").string());
    signalText = text;
    signalBytes = Read(text);
    dialogs.target = companion;
    dialogs.savePath = companion;
    dialogs.source = (folder / "Walking_Hybrid_2.c3d").string();
  }
  void TearDown() override {
    if (app) app->ExitInstance();
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  static std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
    return text;
  }
  // The open workspace saved (File > Save Workspace As) as path, with its index beside it.
  void SaveWorkspaceAs(const fs::path& path) {
    fs::create_directories(path.parent_path());
    dialogs.savePath = path.string();
    Dispatched(57604);
    ASSERT_TRUE(fs::exists(path) && fs::exists(path.string() + ".kwx")) << Shown();
  }
  // The index of a workspace made anew a symbolic or a hard link to file.
  static void LinkIndex(const std::string& index, const std::string& file, bool symbolic) {
    fs::remove(index);
    if (symbolic) fs::create_symlink(file, index);
    else fs::create_hard_link(file, index);
  }
  // The menu item run, its events handled; the messages it showed.
  std::string Dispatched(int id) {
    ui.boxes.clear();
    frame->Router().Dispatch(id);
    QApplication::processEvents();
    return Shown();
  }
  // The messages shown while the menu command ran, joined.
  std::string Shown() const {
    std::string text;
    for (const auto& box : ui.boxes) text += box.text + "\n";
    return text;
  }

  QTimer watch;
  QWidget* lastModal = nullptr;
  int modalSince = 0;
  std::vector<std::string> unexpected;
  TargetDialogs dialogs;
  std::unique_ptr<ProgramSession> session = std::make_unique<ProgramSession>();
  std::unique_ptr<CKestrovaApp> app = std::make_unique<CKestrovaApp>();
  CMainFrame* frame = nullptr;
  fs::path folder;
  std::string companion, bytes;
  std::string signalText, signalBytes;
};

}  // namespace

// The list of the menu's writers is the menu's: each item of it is in the menu, and every item
// that saves, exports or prints something, with a handler, is in the list.
TEST(WindowWriters, TheListOfTheMenusWritersIsTheMenus) {
  std::map<int, std::string> titles;
  for (const kw::app::MenuItem& item : kw::app::MenuItems())
    if (item.id != 0 && item.owner != kw::app::CommandOwner::kNone) titles[item.id] = kw::app::MenuPlainText(item.text);
  std::set<int> listed;
  for (const kw::app::WritingMenuItem& writer : kw::app::WritingMenuItems()) {
    EXPECT_TRUE(titles.count(writer.id) == 1) << writer.id << " is no item of the menu";
    listed.insert(writer.id);
  }
  for (const auto& [id, title] : titles) {
    const bool writes = title.rfind("Save", 0) == 0 || (title.rfind("Export", 0) == 0 && title != "Export to SLF File") ||
                        title == "Print..." || title.rfind("Catalog", 0) == 0 || title.rfind("Create KWZ", 0) == 0;
    EXPECT_EQ(listed.count(id) == 1, writes) << title << " (" << id << ")";
  }
}

// Every writer of the menu onto the file read, named as it was read, through a symbolic link or a
// hard link to it, or through "sub/..": refused with a message naming it, and the file keeps its
// bytes. The workspace's saves, whose index is another file, are tried with the index alone made
// a link to the trial: neither file is written.
TEST_F(WindowReadFilesTest, NoWriterOfTheMenuReplacesAFileTheProgramHasRead) {
  const fs::path names = fs::path(settings.folder.path()) / "names";
  fs::create_directories(names);
  fs::create_directories(folder / "sub");
  enum class Way { itsName, symbolicLink, hardLink, stepsUp };
  for (const Way way : {Way::itsName, Way::symbolicLink, Way::hardLink, Way::stepsUp}) {
    SCOPED_TRACE(way == Way::itsName ? "its name" : way == Way::symbolicLink ? "a symbolic link" : way == Way::hardLink ? "a hard link" : "sub/..");
    for (const kw::app::WritingMenuItem& writer : kw::app::WritingMenuItems()) {
      if (kTriedElsewhere.count(writer.id) != 0) continue;
      SCOPED_TRACE(kw::app::CommandTitle(writer.id));
      ui.boxes.clear();
      // The workspace's saves name a workspace: they are tried onto the text read under that name.
      const bool workspace = writer.id == 57604 || writer.id == 32986;
      const std::string read = workspace ? signalText : companion, old = workspace ? signalBytes : bytes;
      std::string target = read;
      const fs::path other = names / ("other_" + fs::path(read).filename().string());
      fs::remove(other);
      if (way == Way::symbolicLink) fs::create_symlink(read, other);
      if (way == Way::hardLink) fs::create_hard_link(read, other);
      if (way == Way::symbolicLink || way == Way::hardLink) target = other.string();
      if (way == Way::stepsUp) target = (folder / "sub" / ".." / fs::path(read).filename()).string();
      dialogs.target = target;
      dialogs.savePath = target;
      frame->Router().Dispatch(writer.id);
      QApplication::processEvents();
      EXPECT_TRUE(Read(read) == old) << read << " was replaced";
      const std::string normal = fs::path(target).lexically_normal().string();
      EXPECT_TRUE(Shown().find(target) != std::string::npos || Shown().find(normal) != std::string::npos) << Shown();
      EXPECT_NE(Shown().find("which the program has read"), std::string::npos) << Shown();
      if (writer.id == 32819) EXPECT_NE(Shown().find("The report template was not saved."), std::string::npos) << Shown();
      if (!workspace || way == Way::itsName || way == Way::stepsUp) continue;
      // A new workspace whose index is another name of the trial.
      const std::string trial = (folder / "Walking_Hybrid_2.c3d").string(), walk = Read(trial);
      const fs::path fresh = names / "fresh.kwo";
      fs::remove(fresh.string() + ".kwx");
      if (way == Way::symbolicLink) fs::create_symlink(trial, fresh.string() + ".kwx");
      else fs::create_hard_link(trial, fresh.string() + ".kwx");
      ui.boxes.clear();
      dialogs.savePath = fresh.string();
      frame->Router().Dispatch(writer.id);
      QApplication::processEvents();
      EXPECT_TRUE(Read(trial) == walk) << "the trial was replaced by the index";
      EXPECT_FALSE(fs::exists(fresh));
      EXPECT_NE(Shown().find(fresh.string() + ".kwx"), std::string::npos) << Shown();
      EXPECT_NE(Shown().find("would replace the trial"), std::string::npos) << Shown();
      fs::remove(fresh.string() + ".kwx");
    }
  }
  EXPECT_TRUE(unexpected.empty()) << unexpected.front();
}

// File > Save of a workspace opened from disk writes its index beside it: an index made a symbolic
// link or a hard link to a trial the workspace has open is refused, saying so, and the trial and
// the workspace keep their bytes.
TEST_F(WindowReadFilesTest, SavingAnOpenedWorkspaceKeepsATrialItsIndexWasMadeALinkTo) {
  const fs::path workspace = fs::path(settings.folder.path()) / "names" / "opened.kwo";
  const std::string index = workspace.string() + ".kwx";
  SaveWorkspaceAs(workspace);
  EndProgram(app, session);
  kw::platform::ForgetFilesRead();
  frame = StartShownProgram(*app, *session, dialogs, settings.folder.path(), {workspace.string()});
  ASSERT_NE(frame, nullptr);
  const std::string trial = (folder / "Walking_Hybrid_2.c3d").string(), walk = Read(trial);
  const std::string saved = Read(workspace.string());
  for (const bool symbolic : {true, false}) {
    SCOPED_TRACE(symbolic ? "a symbolic link" : "a hard link");
    LinkIndex(index, trial, symbolic);
    const std::string shown = Dispatched(57603);
    EXPECT_TRUE(Read(trial) == walk) << "the trial was replaced by the index";
    EXPECT_TRUE(Read(workspace.string()) == saved) << "the workspace was saved without its index";
    EXPECT_NE(shown.find(index), std::string::npos) << shown;
    EXPECT_NE(shown.find("would replace the trial"), std::string::npos) << shown;
  }
  // An index of its own again, the save writes both.
  fs::remove(index);
  EXPECT_EQ(Dispatched(57603), "");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(index)) && fs::hard_link_count(index) == 1);
  EXPECT_TRUE(Read(trial) == walk);
  EXPECT_TRUE(unexpected.empty()) << unexpected.front();
}

// KWO Library > Catalog KWO Files writes each library workspace's index beside it: an index made a
// symbolic link or a hard link to a trial that workspace holds is refused, saying so, and the
// trial keeps its bytes.
TEST_F(WindowReadFilesTest, CataloguingKeepsATrialALibraryIndexWasMadeALinkTo) {
  const fs::path library = fs::path(settings.folder.path()) / "library";
  const std::string index = (library / "lib.kwo").string() + ".kwx";
  SaveWorkspaceAs(library / "lib.kwo");
  ASSERT_NE(g_pWorkspaceLibrary, nullptr);
  g_pWorkspaceLibrary->SetLibraryPath(library.string() + "/");
  const std::string trial = (folder / "Walking_Hybrid_2.c3d").string(), walk = Read(trial);
  for (const bool symbolic : {true, false}) {
    SCOPED_TRACE(symbolic ? "a symbolic link" : "a hard link");
    LinkIndex(index, trial, symbolic);
    ui.boxAnswers = {kw::platform::IDNO};  // the save question of the open workspace
    const std::string shown = Dispatched(32996);
    EXPECT_TRUE(Read(trial) == walk) << "the trial was replaced by the index";
    EXPECT_NE(shown.find("Error! The index " + index + " was not written"), std::string::npos) << shown;
    EXPECT_NE(shown.find("would replace the trial"), std::string::npos) << shown;
  }
  EXPECT_TRUE(unexpected.empty()) << unexpected.front();
}

// A workspace's index is written beside it, in its own place: File > Save Workspace As and KWO
// Library > Catalog KWO Files with the index a symbolic link to another workspace, which the
// program has not read, refuse it, saying so, and the other workspace keeps its bytes; the index
// a hard link to it, the index is written in its place and the other workspace keeps its bytes.
TEST_F(WindowReadFilesTest, AnIndexMadeALinkToAnotherWorkspaceIsNotWrittenThroughIt) {
  const fs::path names = fs::path(settings.folder.path()) / "names", library = fs::path(settings.folder.path()) / "library";
  SaveWorkspaceAs(names / "other.kwo");
  SaveWorkspaceAs(library / "lib.kwo");
  const std::string other = (names / "other.kwo").string(), theirs = Read(other);
  ASSERT_NE(g_pWorkspaceLibrary, nullptr);
  g_pWorkspaceLibrary->SetLibraryPath(library.string() + "/");
  for (const bool symbolic : {true, false}) {
    SCOPED_TRACE(symbolic ? "a symbolic link" : "a hard link");
    const fs::path fresh = names / "fresh.kwo";
    fs::remove(fresh);
    const std::string index = fresh.string() + ".kwx", libraryIndex = (library / "lib.kwo").string() + ".kwx";
    LinkIndex(index, other, symbolic);
    dialogs.savePath = fresh.string();
    const std::string saved = Dispatched(57604);
    EXPECT_TRUE(Read(other) == theirs) << "the other workspace was replaced by the index";
    LinkIndex(libraryIndex, other, symbolic);
    ui.boxAnswers = {kw::platform::IDNO};  // the save question of the open workspace
    const std::string catalogued = Dispatched(32996);
    EXPECT_TRUE(Read(other) == theirs) << "the other workspace was replaced by the library's index";
    if (symbolic) {
      EXPECT_FALSE(fs::exists(fresh));
      EXPECT_NE(saved.find("Unable to write " + index + ": it is a symbolic link to " + other), std::string::npos) << saved;
      EXPECT_NE(catalogued.find("Error! The index " + libraryIndex + " was not written"), std::string::npos) << catalogued;
      EXPECT_NE(catalogued.find("it is a symbolic link to " + other), std::string::npos) << catalogued;
      EXPECT_TRUE(fs::is_symlink(index) && fs::is_symlink(libraryIndex));
    } else {
      EXPECT_EQ(saved, "");
      EXPECT_TRUE(fs::exists(fresh));
      for (const std::string& written : {index, libraryIndex})
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(written)) && fs::hard_link_count(written) == 1) << written;
    }
    fs::remove(index);
    fs::remove(libraryIndex);
  }
  EXPECT_TRUE(unexpected.empty()) << unexpected.front();
}

// A video shown with the trial (File > Add/Modify Synchronized Video Files, its Associate button)
// is a file the program reads: an export of a script onto it is refused with an "Error!" naming
// it, and it keeps its bytes.
TEST_F(WindowReadFilesTest, AVideoAssociatedWithTheTrialIsNotReplacedByAnExport) {
  const std::string video = (folder / "Walking_Hybrid_2.avi").string();
  std::ofstream(video, std::ios::binary) << "RIFF\x10\0\0\0AVI LIST";
  const std::string old = Read(video);
  bool associated = false;
  OnNextModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<CAddModifyVideoFiles*>(modal);
    if (dialog == nullptr) return;
    dialog->chooseVideo = [&video] { return video; };
    QTableWidget* table = dialog->Table();
    for (int row = 0; row < table->rowCount(); ++row)
      if (table->item(row, 0)->text() == "Walking_Hybrid_2.c3d") table->setCurrentCell(row, 0);
    dialog->findChild<QPushButton*>(QString::fromStdString(kw::controls::ControlName(1367)))->click();
    associated = table->item(table->currentRow(), 1)->text().toStdString() == video;
    dialog->accept();
  });
  frame->Router().Dispatch(32944);
  QApplication::processEvents();
  ASSERT_TRUE(associated);
  const std::string results = RunScriptInWorkshop(*session, settings.folder.File("video.kss"),
                                                  "Export_Data_To_Ascii_File\n/FILE_NAME=::TRIAL_FOLDER&Walking_Hybrid_2.avi\n"
                                                  "/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_ASIS\n;\n");
  EXPECT_NE(results.find("Error! " + video + " would replace the video " + video), std::string::npos) << results;
  EXPECT_EQ(results.find("Exported File"), std::string::npos) << results;
  EXPECT_TRUE(Read(video) == old) << "the video was replaced";

  // The same video named with the trial on the program's command line, in a program that has read
  // nothing yet (as one started anew): it is shown with the trial, and so kept.
  EndProgram(app, session);
  kw::platform::ForgetFilesRead();
  frame = StartShownProgram(*app, *session, dialogs, settings.folder.path(), {(folder / "Walking_Hybrid_2.c3d").string(), video});
  ASSERT_NE(frame, nullptr);
  const std::string again = RunScriptInWorkshop(*session, settings.folder.File("video.kss"),
                                                "Export_Data_To_Ascii_File\n/FILE_NAME=::TRIAL_FOLDER&Walking_Hybrid_2.avi\n"
                                                "/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_ASIS\n;\n");
  EXPECT_NE(again.find("Error! " + video + " would replace the video " + video), std::string::npos) << again;
  EXPECT_TRUE(Read(video) == old) << "the video was replaced";
  EXPECT_TRUE(unexpected.empty()) << unexpected.front();
}

// The window's writers outside the menu (the Workshop's Save Pipeline As, the data tree's Data
// Values export, the parameter values list, the colour map dialog) refuse a file the program has
// read or the workspace has open, through their own buttons and file dialogs, and say why; a
// script the Workshop opened is still saved back over itself, unless someone else saved it since.
TEST_F(WindowReadFilesTest, TheWindowsOtherWritersKeepAFileTheProgramHasRead) {
  CPipelineProcessingDlg* workshop = session->Adapter().Workshop();
  ASSERT_NE(workshop, nullptr);
  workshop->show();
  std::string chosen;
  workshop->fileDialog = [&chosen](const WorkshopFileRequest&) { return chosen; };
  auto* save = workshop->findChild<QPushButton*>("5106");
  ASSERT_NE(save, nullptr);
  const std::string trial = (folder / "Walking_Hybrid_2.c3d").string();
  for (const std::string& target : {companion, trial}) {
    SCOPED_TRACE(target);
    const std::string old = Read(target);
    ui.boxes.clear();
    chosen = target;
    save->click();
    QApplication::processEvents();
    EXPECT_TRUE(Read(target) == old) << target << " was replaced";
    EXPECT_NE(Shown().find(target), std::string::npos) << Shown();
    EXPECT_NE(Shown().find("which the"), std::string::npos) << Shown();
  }
  // The data tree's Data Values export and the pipeline parameter values list, through their
  // buttons and their file dialogs (the question to replace answered yes).
  auto* values = frame->findChild<QWidget*>(QString::fromStdString(kw::controls::DialogName(297)));
  ASSERT_NE(values, nullptr);
  auto* exportValues = values->findChild<QPushButton*>(QString::fromStdString(kw::controls::ControlName(1572)));
  ASSERT_NE(exportValues, nullptr);
  CParameterValuesModelessDlg* parameters = frame->ParameterValues();
  ASSERT_NE(parameters, nullptr);
  parameters->chooseSavePath = [&chosen](const std::string&) { return chosen; };
  // A row as a run that records its parameter values leaves it.
  parameters->AddCommandRow("Set_Pipeline_Parameter");
  parameters->SetParameterValue("1", "STEP");
  auto* saveParameters = parameters->findChild<QPushButton*>(QString::fromStdString(kw::controls::ControlName(5148)));
  ASSERT_NE(saveParameters, nullptr);
  for (QPushButton* button : {exportValues, saveParameters}) {
    for (const std::string& target : {companion, trial}) {
      SCOPED_TRACE(button->text().toStdString() + " onto " + target);
      const std::string old = Read(target);
      ui.boxes.clear();
      chosen = target;
      if (button == exportValues) OnNextModal([&target](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog == nullptr) return;
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
        dialog->selectFile(QString::fromStdString(target));
        QMetaObject::invokeMethod(dialog, "accept");
      });
      button->click();
      QApplication::processEvents();
      EXPECT_TRUE(Read(target) == old) << target << " was replaced";
      EXPECT_NE(Shown().find(target), std::string::npos) << Shown();
      EXPECT_NE(Shown().find("which the"), std::string::npos) << Shown();
    }
  }
  // A script opened in the Workshop is saved back over itself.
  const std::string script = settings.folder.File("opened.kss");
  std::ofstream(script, std::ios::binary) << "Select_Active_File\n/FILE_NAME=" << trial << "\n;\n";
  auto* open = workshop->findChild<QPushButton*>("5104");
  ASSERT_NE(open, nullptr);
  chosen = script;
  open->click();
  QApplication::processEvents();
  ui.boxes.clear();
  save->click();
  QApplication::processEvents();
  EXPECT_TRUE(ui.boxes.empty()) << Shown();
  EXPECT_NE(Read(script).find("Select_Active_File\r\n"), std::string::npos) << Read(script);
  // Saved by someone else meanwhile (a colleague's save in a shared folder), it is not saved over.
  const std::string theirs = "Select_Active_File\n/FILE_NAME=theirs.c3d\n;\n";
  std::ofstream(script + ".new", std::ios::binary) << theirs;
  fs::rename(script + ".new", script);
  save->click();
  QApplication::processEvents();
  EXPECT_EQ(Read(script), theirs);
  EXPECT_NE(Shown().find(script + ": it was changed on disk since the program read it"), std::string::npos) << Shown();
  EXPECT_TRUE(unexpected.empty()) << unexpected.front();
}

// A second trial of the walk (the tree's "Walking_Hybrid_2.c3d Copy", the walk opened again)
// exported from the window over the walk's file is refused as another trial's export over it
// would be: the message says why, and the walk keeps its bytes.
TEST_F(WindowReadFilesTest, ASecondTrialOfAFileIsNotExportedOverThatFile) {
  const std::string walk = (folder / "Walking_Hybrid_2.c3d").string();
  const std::string before = Read(walk);
  kw::workspace::ScriptedClashDialog clash;
  clash.answers = {"Copy"};
  dialogs.motionFiles = {walk};
  ui.boxAnswers = {kw::platform::IDNO};  // "close all open files?" No: the file is added
  Dispatched(kw::app::ID_FILE_OPEN);
  ASSERT_NE(g_pWorkspaceFileList->FindFileNoLoad(walk + " Copy"), nullptr) << Shown();
  dialogs.source = walk + " Copy";
  dialogs.target = walk;
  const std::string shown = Dispatched(kw::app::kCmdExportC3DFile);
  EXPECT_NE(shown.find("would replace the trial " + walk + ", which the workspace has open"), std::string::npos)
      << shown;
  EXPECT_TRUE(Read(walk) == before);
  EXPECT_TRUE(unexpected.empty()) << unexpected.front();
}

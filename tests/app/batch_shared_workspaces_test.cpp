// Workspaces that more than one run uses, through the batch program: a library read by one run
// while another replaces it, a workspace two runs save, a trial that reaches a run under two
// names. Every "Error!" a run says, whoever says it, ends the run with the status 1.
// The library's header first: Qt's keywords would take its words.
#include "workspace/document/workspace_library.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "batch_fixture.h"
#include "core/safe_write.h"
#include "core/settings.h"
#include "platform/user_interface.h"
#include "platform_qt/qt_user_interface.h"
#include "program_session_fixture.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "app/main_menu.h"
#include "workspace/file_list.h"
#include "workspace/name_clash.h"
#include "kestrova_test_paths.h"

namespace batch {

namespace fs = std::filesystem;

namespace {

class BatchSharedWorkspaceTest : public BatchTest {
 protected:
  // A library folder holding walks.kwo, a workspace of the walking trial, and the settings that
  // name it as the library.
  std::string MakeLibrary() {
    const std::string library = settings.folder.File("lib") + "/";
    fs::create_directories(library);
    const std::string workspace = library + "walks.kwo";
    const std::string save = Write("save_library.kss", "File_Save_As\n/FILE_NAME=" + workspace + "\n;\n");
    std::string out;
    EXPECT_EQ(Batch("'" + Walking() + "' -s '" + save + "' --batch", out), 0) << out;
    std::ofstream(ConfigFile(), std::ios::binary) << "[Recent Folder]\r\nKWOLibraryPath=" + library + "\r\n";
    return workspace;
  }
  // The program's path, for a command line inside a script.
  static std::string Program() { return KESTROVA_PROGRAM; }
};

// A child that holds the lock of the folder of file and stops; returned once it has stopped.
pid_t StoppedLockHolder(const std::string& file) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t holder = fork();
  if (holder == 0) {
    // Out of reach of the hang-up and continue the system sends a stopped process in a group left
    // without a parent outside it: either would free the lock.
    setpgid(0, 0);
    signal(SIGHUP, SIG_IGN);
    const kw::core::FolderLock lock(file, true);
    (void)!write(ready[1], "x", 1);
    for (;;) raise(SIGSTOP);
  }
  char byte = 0;
  (void)!read(ready[0], &byte, 1);
  close(ready[0]);
  close(ready[1]);
  int status = 0;
  waitpid(holder, &status, WUNTRACED);
  return holder;
}

// The window's file dialogs, answered by the test.
class FileDialogs : public IDocumentDialogs {
 public:
  std::optional<std::string> ChooseSavePath(const std::string&) override { return savePath; }
  std::vector<std::string> ChooseMotionFiles(const std::string&, int32_t, const std::string&) override {
    return motionFiles;
  }
  std::optional<std::string> savePath;
  std::vector<std::string> motionFiles;
};

void EndHolder(pid_t holder) {
  if (holder <= 0) return;
  ::kill(holder, SIGKILL);
  int status = 0;
  waitpid(holder, &status, 0);
}

}  // namespace

// The "Error!" lines that no command logs (the library's, its workspace reader's) count as a
// command's do: each of these runs ends with 1 and says why once; the same run over an intact
// library ends with 0.
TEST_F(BatchSharedWorkspaceTest, EveryErrorLineOfARunGivesTheStatusOne) {
  const std::string workspace = MakeLibrary();
  const std::string intact = settings.folder.File("intact.kwo");
  fs::copy_file(workspace, intact);
  fs::copy_file(workspace + ".kwx", intact + ".kwx");
  auto restore = [&] {
    fs::copy_file(intact, workspace, fs::copy_options::overwrite_existing);
    fs::copy_file(intact + ".kwx", workspace + ".kwx", fs::copy_options::overwrite_existing);
  };
  const std::string load = Write("load.kss", "Load_KWO_Library\n;\n");
  const std::string cut = settings.folder.File("cut.kwo");
  {
    const std::string bytes = ReadAll(intact);
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  }
  struct Case {
    const char* what;
    std::function<pid_t()> arrange;  // a process to end afterwards, or 0
    std::string script;
    std::string said;  // the start of the line that says why; empty for a run without an error
  };
  const std::string folder = fs::path(workspace).parent_path().string();
  const std::vector<Case> cases = {
      {"an intact library", [] { return pid_t{0}; }, load, ""},
      {"a library folder held by a stopped program", [&] { return StoppedLockHolder(workspace); }, load,
       "Error! The index " + workspace + ".kwx was not loaded: the folder lock of " + folder + " is held by process "},
      {"a library workspace cut short",
       [&] {
         fs::copy_file(cut, workspace, fs::copy_options::overwrite_existing);
         return pid_t{0};
       },
       load, "Error! The index " + workspace + ".kwx was not loaded: it did not describe the workspace file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restore();
    const pid_t holder = c.arrange();
    std::string out;
    const int status = Batch("-s '" + c.script + "' --batch", out);
    EndHolder(holder);
    EXPECT_EQ(status, c.said.empty() ? 0 : 1) << out;
    if (c.said.empty()) {
      EXPECT_EQ(out.find("Error!"), std::string::npos) << out;
      continue;
    }
    const size_t at = out.find(c.said);
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.find(c.said, at + 1), std::string::npos) << "said twice:\n" << out;
  }
}

// Two runs that read one workspace and each add an event: the second to save finds the first's
// save and is refused with an Error! naming the file (status 1), the file as the first left it.
// The second run starts the first from its script (Call_EXE), after it has read the workspace.
TEST_F(BatchSharedWorkspaceTest, ASaveOverAWorkspaceAnotherRunSavedMeanwhileIsRefused) {
  const std::string workspace = settings.folder.File("walks.kwo");
  const std::string save = Write("save.kss", "File_Save_As\n/FILE_NAME=" + workspace + "\n;\n");
  std::string out;
  ASSERT_EQ(Batch("'" + Walking() + "' -s '" + save + "' --batch", out), 0) << out;
  const std::string first = Write("first.kss", "Event_Explicit\n/EVENT_NAME=FIRST\n/FRAME=10\n;\nFile_Save\n;\n");
  const std::string second =
      Write("second.kss", "Event_Explicit\n/EVENT_NAME=SECOND\n/FRAME=20\n;\nCall_EXE\n/EXE_FILE_NAME=" + Program() +
                              " " + workspace + " -s " + first + " --batch\n;\nFile_Save\n;\n");
  ASSERT_EQ(Batch("'" + workspace + "' -s '" + second + "' --batch", out), 1) << out;
  const std::string refusal = "\tError! The workspace was not saved. Unable to write " + workspace +
                              ": it changed on disk after this workspace was read from it or saved to it (another "
                              "program or run has saved it since); it was left as it is";
  EXPECT_NE(out.find(refusal + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find("The outside program ended with exit status 0"), std::string::npos) << out;
  // The first run's event is in the file, the second's is not.
  const std::string events = Write("events.kss",
                                   "Export_Data_To_Ascii_File\n/FILE_NAME=" + settings.folder.File("events.txt") +
                                       "\n/SIGNAL_TYPES=EVENT_LABEL+EVENT_LABEL\n/SIGNAL_NAMES=FIRST+SECOND\n;\n");
  Batch("'" + workspace + "' -s '" + events + "' --batch", out);
  EXPECT_NE(out.find("no selected file has the signal EVENT_LABEL::ORIGINAL::SECOND"), std::string::npos) << out;
  EXPECT_EQ(out.find("EVENT_LABEL::ORIGINAL::FIRST"), std::string::npos) << out;

  // Saved through a link in another folder, the workspace it names is written, with its index
  // beside it: none is left beside the link.
  fs::create_directories(settings.folder.File("links"));
  const std::string link = settings.folder.File("links") + "/walks.kwo";
  fs::create_symlink(workspace, link);
  const std::string index = ReadAll(workspace + ".kwx");
  ASSERT_EQ(Batch("'" + link + "' -s '" + first + "' --batch", out), 0) << out;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_FALSE(fs::exists(link + ".kwx"));
  EXPECT_NE(ReadAll(workspace + ".kwx"), index);
}

// A model template two runs apply and save back: the run that saves second finds the file saved
// by the other since it read it, and refuses to write over that work with an Error! (status 1);
// the file holds the first run's landmark, not the second's. A run that saves the template it
// applied, twice, writes both times.
TEST_F(BatchSharedWorkspaceTest, ASaveOverATemplateAnotherRunSavedMeanwhileIsRefused) {
  const std::string shared = settings.folder.File("shared.mdh");
  fs::copy_file(std::string(KESTROVA_SAMPLES) + "/lower_body.mdh", shared);
  const auto script = [&](const std::string& landmark, const std::string& middle) {
    return "Create_Hybrid_Model\n/CALIBRATION_FILE=" + Standing() + "\n;\nApply_Model_Template\n/MODEL_TEMPLATE=" + shared +
           "\n;\nAdd_Landmark\n/LANDMARK_NAME=" + landmark +
           "\n/SEGMENT_NAME=RSK\n/USE_PERCENTAGE=FALSE\n/MCSX=0.01\n/MCSY=0\n/MCSZ=0\n;\n" + middle +
           "Save_Model_Template\n/MODEL_TEMPLATE=" + shared + "\n;\n";
  };
  const std::string first =
      Write("first.kss", script("FIRST_LM", "") + "Save_Model_Template\n/MODEL_TEMPLATE=" + shared + "\n;\n");
  const std::string second = Write(
      "second.kss", script("SECOND_LM", "Call_EXE\n/EXE_FILE_NAME=" + Program() + " " + Walking() + " -s " + first +
                                            " --batch\n;\n"));
  std::string out;
  ASSERT_EQ(Batch("'" + Walking() + "' -s '" + second + "' --batch", out), 1) << out;
  EXPECT_NE(out.find("The outside program ended with exit status 0"), std::string::npos) << out;
  EXPECT_NE(out.find("\tError! Unable to write " + shared +
                     ": it was changed on disk since the program read it (another program or run saved it meanwhile)"),
            std::string::npos)
      << out;
  const std::string saved = ReadAll(shared);
  EXPECT_NE(saved.find("FIRST_LM"), std::string::npos);
  EXPECT_EQ(saved.find("SECOND_LM"), std::string::npos);
}

// Ctrl+S in the window over a workspace that a batch run saved after the window opened it: the
// window asks first. Return (Cancel is the default), Cancel and Save As... leave the run's file
// byte for byte; Overwrite replaces it, and the next Ctrl+S asks nothing.
TEST_F(BatchSharedWorkspaceTest, TheWindowAsksBeforeReplacingAWorkspaceARunSavedMeanwhile) {
  const std::string workspace = settings.folder.File("walks.kwo");
  const std::string other = settings.folder.File("mine.kwo");
  const std::string save = Write("save.kss", "File_Save_As\n/FILE_NAME=" + workspace + "\n;\n");
  std::string out;
  ASSERT_EQ(Batch("'" + Walking() + "' -s '" + save + "' --batch", out), 0) << out;
  const std::string event = Write("event.kss", "Event_Explicit\n/EVENT_NAME=RUN\n/FRAME=10\n;\nFile_Save\n;\n");

  kw::app::ProgramSession session;
  kw::app::CKestrovaApp app;
  FileDialogs dialogs;
  CMainFrame* frame = StartShownProgram(app, session, dialogs, settings.folder.path(), {workspace});
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(session.Document().GetPathName(), workspace);
  ASSERT_EQ(Batch("'" + workspace + "' -s '" + event + "' --batch", out), 0) << out;
  const std::string runs = ReadAll(workspace);
  const std::string question = workspace +
                               " has changed on disk since this workspace was read from it: another program or run "
                               "has saved it meanwhile.\n\nOverwrite replaces what was saved there with this "
                               "workspace; Save As saves this workspace under another name and leaves that file as "
                               "it is.";
  auto pressSave = [&](int answer) {
    ui.boxes.clear();
    ui.boxAnswers = {answer};
    session.Document().SetModifiedFlag(true);
    KeyClick(frame, Qt::Key_S, Qt::ControlModifier);
  };

  // Return on the question as the window shows it presses its default button, Cancel.
  {
    kw::platform::QtUserInterface qt;
    kw::platform::IUserInterface* scripted = kw::platform::SetUserInterface(&qt);
    std::string shown, pressed;
    OnNextModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (box == nullptr) return;
      shown = box->text().toStdString();
      pressed = box->defaultButton() != nullptr ? box->defaultButton()->text().toStdString() : "";
      KeyClick(box, Qt::Key_Return);
    });
    session.Document().SetModifiedFlag(true);
    KeyClick(frame, Qt::Key_S, Qt::ControlModifier);
    kw::platform::SetUserInterface(scripted);
    EXPECT_EQ(shown, question);
    EXPECT_EQ(pressed, "Cancel");
    EXPECT_EQ(ReadAll(workspace), runs);
    EXPECT_TRUE(session.Document().IsModified());
  }

  pressSave(kw::platform::IDCANCEL);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, question);
  EXPECT_EQ(ui.boxes[0].yesCaption, "Overwrite");
  EXPECT_EQ(ui.boxes[0].noCaption, "Save As...");
  EXPECT_EQ(ui.boxes[0].style & 0xF, kw::platform::MB_YESNOCANCEL);
  EXPECT_EQ(ReadAll(workspace), runs);
  EXPECT_TRUE(session.Document().IsModified());

  dialogs.savePath = other;
  pressSave(kw::platform::IDNO);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ReadAll(workspace), runs);
  EXPECT_TRUE(fs::exists(other));
  EXPECT_EQ(session.Document().GetPathName(), other);

  // The window's file is saved by a run in its turn; Overwrite replaces it with the window's.
  ASSERT_EQ(Batch("'" + other + "' -s '" + event + "' --batch", out), 0) << out;
  const std::string runsOther = ReadAll(other);
  pressSave(kw::platform::IDYES);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text.rfind(other + " has changed on disk", 0), 0u) << ui.boxes[0].text;
  EXPECT_NE(ReadAll(other), runsOther);
  EXPECT_FALSE(session.Document().IsModified());
  pressSave(kw::platform::IDCANCEL);
  EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.front().text;
  app.ExitInstance();
}

// After a save under a new name, a save writes that file: File_Save after File_Save_As in a run,
// and the window's File > Save after File > Save Workspace As, which asks for no name again. The
// event added between the two saves is in the file.
TEST_F(BatchSharedWorkspaceTest, ASaveAfterASaveAsWritesTheFileSavedAs) {
  const auto hasEvent = [&](const std::string& workspace, const std::string& label) {
    const std::string table = settings.folder.File(label + ".txt");
    const std::string script = Write("read_" + label + ".kss", "Export_Data_To_Ascii_File\n/FILE_NAME=" + table +
                                                                   "\n/SIGNAL_TYPES=EVENT_LABEL\n/SIGNAL_NAMES=" +
                                                                   label + "\n;\n");
    std::string out;
    return Batch("'" + workspace + "' -s '" + script + "' --batch", out) == 0 && fs::exists(table);
  };
  const std::string run = settings.folder.File("run.kwo");
  const std::string saves = Write("saves.kss", "File_Save_As\n/FILE_NAME=" + run +
                                                   "\n;\nEvent_Explicit\n/EVENT_NAME=RUN\n/FRAME=10\n;\nFile_Save\n;\n");
  std::string out;
  EXPECT_EQ(Batch("'" + Walking() + "' -s '" + saves + "' --batch", out), 0) << out;
  EXPECT_EQ(out.find("has not been saved"), std::string::npos) << out;
  EXPECT_TRUE(hasEvent(run, "RUN")) << out;

  const std::string window = settings.folder.File("window.kwo");
  kw::app::ProgramSession session;
  kw::app::CKestrovaApp app;
  FileDialogs dialogs;
  CMainFrame* frame = StartShownProgram(app, session, dialogs, settings.folder.path(), {Walking()});
  ASSERT_NE(frame, nullptr);
  dialogs.savePath = window;
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::ID_FILE_SAVE_AS));
  ASSERT_TRUE(fs::exists(window));
  const std::string results = RunScriptInWorkshop(session, settings.folder.File("event.kss"),
                                                  "Event_Explicit\n/EVENT_NAME=WINDOW\n/FRAME=10\n;\n");
  ASSERT_EQ(results.find("Error!"), std::string::npos) << results;
  // A save dialog now would be answered with another file.
  dialogs.savePath = settings.folder.File("asked.kwo");
  ui.boxes.clear();
  KeyClick(frame, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.front().text;
  EXPECT_FALSE(fs::exists(settings.folder.File("asked.kwo")));
  EXPECT_EQ(session.Document().GetPathName(), window);
  EXPECT_FALSE(session.Document().IsModified());
  app.ExitInstance();
  EXPECT_TRUE(hasEvent(window, "WINDOW"));
}

// A lab's shared library re-saved by a colleague, moved away during the run, or gone before it:
// the run that read the library's index reads nothing from that workspace file. One Error! names
// the file, the export writes nothing and says nothing was written, and the run ends with 1.
TEST_F(BatchSharedWorkspaceTest, ALibraryWorkspaceReplacedOrGoneAfterItsIndexWasReadIsReadFromNoMore) {
  const std::string workspace = MakeLibrary();
  const std::string kept = settings.folder.File("kept.kwo");
  fs::copy_file(workspace, kept);
  fs::copy_file(workspace + ".kwx", kept + ".kwx");
  const std::string colleague =
      Write("colleague.kss", "Event_Explicit\n/EVENT_NAME=COLLEAGUE\n/FRAME=5\n;\nFile_Save\n;\n");
  const std::string exported = settings.folder.File("walk.txt");
  struct Case {
    const char* what;
    std::string between;  // what happens after the index was read, as the script's Call_EXE
    bool goneBefore;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"re-saved by a colleague", Program() + " " + workspace + " -s " + colleague + " --batch", false,
       "it changed on disk after its index was read (another program or run has saved it since)"},
      {"moved away during the run", "mv " + workspace + " " + workspace + ".moved", false,
       "it cannot be opened (No such file or directory)"},
      {"gone before the run", "", true, "it cannot be opened (No such file or directory)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::copy_file(kept, workspace, fs::copy_options::overwrite_existing);
    fs::copy_file(kept + ".kwx", workspace + ".kwx", fs::copy_options::overwrite_existing);
    fs::remove(exported);
    if (c.goneBefore) fs::remove(workspace);
    const std::string script = Write(
        "library.kss", "Load_KWO_Library\n;\nSelect_Active_File\n/FILE_NAME=EACH_KWO_WORKSPACE\n;\n" +
                           (c.between.empty() ? std::string() : "Call_EXE\n/EXE_FILE_NAME=" + c.between + "\n;\n") +
                           "Export_Data_To_Ascii_File\n/FILE_NAME=" + exported +
                           "\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=L_ASIS\n;\n"
                           "Export_Data_To_Ascii_File\n/FILE_NAME=" + exported +
                           "\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_ASIS\n;\n");
    std::string out;
    EXPECT_EQ(Batch("-s '" + script + "' --batch", out), 1) << out;
    const std::string said = "Error! The library workspace " + workspace + " was not read: " + c.reason +
                             "; none of its trials and signals is read from it until the library is loaded again.\n";
    const size_t at = out.find(said);
    EXPECT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.find("Error! The library", at + 1), std::string::npos) << "said twice:\n" << out;
    EXPECT_EQ(out.find("Fatal Read Error"), std::string::npos) << out;
    EXPECT_EQ(out.find("Exported File"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(exported));
    fs::remove(workspace + ".moved");
  }
  // The library as it was: the same run exports the walk, also with the library's folder given by
  // the script (Set_Default_Folders) and none in the settings.
  fs::copy_file(kept, workspace, fs::copy_options::overwrite_existing);
  fs::copy_file(kept + ".kwx", workspace + ".kwx", fs::copy_options::overwrite_existing);
  fs::remove(ConfigFile());
  const std::string script =
      Write("intact.kss", "Set_Default_Folders\n/KWO_LIBRARY_PATH=" + fs::path(workspace).parent_path().string() +
                              "/\n;\nLoad_KWO_Library\n;\nSelect_Active_File\n/FILE_NAME=EACH_KWO_WORKSPACE\n;\n"
                              "Export_Data_To_Ascii_File\n/FILE_NAME=" + exported +
                              "\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=L_ASIS\n;\n");
  std::string out;
  EXPECT_EQ(Batch("-s '" + script + "' --batch", out), 0) << out;
  EXPECT_GT(ExportedColumn(ReadAll(exported), "L_ASIS").size(), 400u);
}

// A library workspace whose index is missing, is one line of garbage, or is a link to a trial is
// still in the library: a warning names the index and why it was not used, the run indexes the
// workspace from its own file for itself (writing no index, never through the link) and exports
// its trial, ending with 0; the trial the link reaches keeps its bytes.
TEST_F(BatchSharedWorkspaceTest, ALibraryWorkspaceWithoutAUsableIndexIsIndexedFromItsFileWithAWarning) {
  const std::string workspace = MakeLibrary();
  const std::string index = workspace + ".kwx", kept = ReadAll(index);
  const std::string trial = settings.folder.File("linked.c3d");
  fs::copy_file(Walking(), trial);
  const std::string walk = ReadAll(trial);
  const std::string exported = settings.folder.File("walk.txt");
  const std::string script = Write("library.kss", "Load_KWO_Library\n;\nSelect_Active_File\n/FILE_NAME=EACH_KWO_WORKSPACE\n;\n"
                                                  "Export_Data_To_Ascii_File\n/FILE_NAME=" + exported +
                                                  "\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=L_ASIS\n;\n");
  const struct {
    const char* what;
    std::function<void()> arrange;
    const char* why;
  } cases[] = {
      {"missing", [&] { fs::remove(index); }, "it is missing"},
      {"one line of garbage", [&] { std::ofstream(index, std::ios::binary) << "not an index\n"; }, "it is not an index"},
      {"a link to a trial",
       [&] {
         fs::remove(index);
         fs::create_symlink(trial, index);
       },
       "it is a link to another file, which is not followed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(index);
    std::ofstream(index, std::ios::binary) << kept;
    fs::remove(exported);
    c.arrange();
    const std::string before = fs::is_symlink(index) || !fs::exists(index) ? std::string() : ReadAll(index);
    std::string out;
    EXPECT_EQ(Batch("-s '" + script + "' --batch", out), 0) << out;
    EXPECT_NE(out.find("Warning! The index " + index + " was not used: " + c.why +
                       "; it was rebuilt from the workspace file for this run only; the index file is left as it is."),
              std::string::npos)
        << out;
    EXPECT_GT(ExportedColumn(ReadAll(exported), "L_ASIS").size(), 400u) << out;
    EXPECT_TRUE(ReadAll(trial) == walk) << "the trial the link reaches was replaced";
    if (!before.empty()) EXPECT_TRUE(ReadAll(index) == before);
    EXPECT_EQ(fs::exists(fs::symlink_status(index)), std::string(c.what) != "missing");
  }
}

// The window over a library whose workspace a colleague re-saved after the library was opened: one
// box, an Error! naming the file, however often the Workshop and the views ask for its trial again;
// nothing is exported from it.
TEST_F(BatchSharedWorkspaceTest, TheWindowSaysOnceThatALibraryWorkspaceWasReplaced) {
  const std::string workspace = MakeLibrary();
  kw::app::ProgramSession session;
  kw::app::CKestrovaApp app;
  FileDialogs dialogs;
  CMainFrame* frame = StartShownProgram(app, session, dialogs, settings.folder.path(), {});
  ASSERT_NE(frame, nullptr);
  // KWO Library > Set KWO Library Path, then Browse KWO Library (answered Yes).
  const std::string previousLibrary = g_pWorkspaceLibrary->libraryPath;
  ui.textAnswers = {fs::path(workspace).parent_path().string()};
  ASSERT_TRUE(frame->Router().Dispatch(32998));
  ui.boxAnswers = {kw::platform::IDYES};
  ASSERT_TRUE(frame->Router().Dispatch(32999));
  ASSERT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 1);
  const std::string script = settings.folder.File("window.kss");
  std::string out;
  const std::string colleague =
      Write("colleague.kss", "Event_Explicit\n/EVENT_NAME=COLLEAGUE\n/FRAME=5\n;\nFile_Save\n;\n");
  ASSERT_EQ(Batch("'" + workspace + "' -s '" + colleague + "' --batch", out), 0) << out;

  ui.boxes.clear();
  ui.boxAnswers.clear();
  const std::string exported = settings.folder.File("walk.txt");
  for (int again = 0; again < 3; ++again) {
    const std::string results = RunScriptInWorkshop(
        session, script,
        "Select_Active_File\n/FILE_NAME=EACH_KWO_WORKSPACE\n;\nExport_Data_To_Ascii_File\n/FILE_NAME=" + exported +
            "\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=L_ASIS\n;\n");
    EXPECT_EQ(results.find("Exported File"), std::string::npos) << results;
    frame->grab();  // every view drawn
    QApplication::processEvents();
  }
  ASSERT_EQ(ui.boxes.size(), 1u) << ui.boxes.back().text;
  EXPECT_EQ(ui.boxes[0].text, "Error! The library workspace " + workspace +
                                  " was not read: it changed on disk after its index was read (another program or "
                                  "run has saved it since); none of its trials and signals is read from it until "
                                  "the library is loaded again.");
  EXPECT_FALSE(fs::exists(exported));
  EXPECT_EQ(g_pWorkspaceFileList->GetActiveFile(), nullptr);
  app.ExitInstance();
  g_pWorkspaceLibrary->SetLibraryPath(previousLibrary);
}

// The trials an export over ALL_FILES wrote: the file names in the first line of its table.
std::vector<std::string> ExportedTrials(const std::string& table) {
  std::vector<std::string> trials;
  std::istringstream first(table.substr(0, table.find('\n')));
  for (std::string cell; std::getline(first, cell, '\t');)
    if (!cell.empty()) trials.push_back(cell);
  return trials;
}

// The standing trial named on the command line from its folder, and reached again by the script
// under every other name of it (its full path, "..", a link, a hard link), or by a workspace read
// into the open one that holds it by its full path: it is open once, the second open is the "Filename Clash" it would be under
// its own name (an Error! in a batch run, which no one can answer), and a command over ALL_FILES
// runs on it once. Opened deliberately with a SUFFIX, it is a second trial, as under its own name.
TEST_F(BatchSharedWorkspaceTest, OneTrialReachingARunUnderAnotherNameIsOpenedOnce) {
  const fs::path folder = fs::path(settings.folder.File("trials"));
  fs::create_directories(folder / "sub");
  const std::string trial = (folder / "Standing_Hybrid_2.c3d").string();
  fs::copy_file(Standing(), trial);
  fs::create_symlink(trial, folder / "linked.c3d");
  fs::create_hard_link(trial, folder / "hard.c3d");
  const std::string holding = (folder / "holding.kwo").string();
  const std::string save = Write("hold.kss", "File_Save_As\n/FILE_NAME=" + holding + "\n;\n");
  std::string out;
  ASSERT_EQ(Batch("'" + trial + "' -s '" + save + "' --batch", out), 0) << out;
  const std::string exported = (folder / "frames.txt").string();
  const std::string exportAll = "Select_Active_File\n/FILE_NAME=ALL_FILES\n;\nExport_Data_To_Ascii_File\n/FILE_NAME=" +
                                exported + "\n/SIGNAL_TYPES=FRAME_NUMBERS\n/SIGNAL_NAMES=FRAMES\n;\n";
  struct Case {
    std::string opened;  // the name the script opens
    std::string suffix;
    std::vector<std::string> trials;  // the trials of the export
  };
  const std::vector<Case> cases = {
      {trial, "", {"Standing_Hybrid_2.c3d"}},
      {(folder / "sub" / ".." / "Standing_Hybrid_2.c3d").string(), "", {"Standing_Hybrid_2.c3d"}},
      {"sub/../Standing_Hybrid_2.c3d", "", {"Standing_Hybrid_2.c3d"}},
      {(folder / "linked.c3d").string(), "", {"Standing_Hybrid_2.c3d"}},
      {(folder / "hard.c3d").string(), "", {"Standing_Hybrid_2.c3d"}},
      {"Standing_Hybrid_2.c3d", "", {"Standing_Hybrid_2.c3d"}},  // its own name, as before
      {trial, "_again", {trial + " _again", "Standing_Hybrid_2.c3d"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opened + c.suffix);
    fs::remove(exported);
    const std::string script =
        Write("open.kss", "File_Open\n/FILE_NAME=" + c.opened + (c.suffix.empty() ? "" : "\n/SUFFIX=" + c.suffix) +
                              "\n;\n" + exportAll);
    const int status = Batch("Standing_Hybrid_2.c3d -s '" + script + "' --batch", out, folder.string());
    EXPECT_EQ(ExportedTrials(ReadAll(exported)), c.trials) << out;
    if (!c.suffix.empty()) {
      EXPECT_EQ(status, 0) << out;
      continue;
    }
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("\tError! Batch run: the window \"Filename Clash\" for "), std::string::npos) << out;
  }
  // A workspace named after the trial on the command line holds it by its full path: read into
  // the open workspace, it brings no second trial.
  fs::remove(exported);
  const std::string script = Write("export.kss", exportAll);
  EXPECT_EQ(Batch("Standing_Hybrid_2.c3d holding.kwo -s '" + script + "' --batch", out, folder.string()), 1) << out;
  EXPECT_EQ(ExportedTrials(ReadAll(exported)), std::vector<std::string>{"Standing_Hybrid_2.c3d"}) << out;
  EXPECT_NE(out.find("Error! Batch run: the window \"Filename Clash\" for " + trial), std::string::npos) << out;
}

// The window started on a trial named by a relative path: File > Open/Add of its full path (the open
// files kept), and File > Recent File of it, ask the "Filename Clash" question (answered Ignore
// Duplicate Files) and leave one row.
TEST_F(BatchSharedWorkspaceTest, TheWindowOpensATrialOnceWhateverNameReachesIt) {
  const fs::path folder = fs::path(settings.folder.File("trials"));
  fs::create_directories(folder);
  const std::string trial = (folder / "Standing_Hybrid_2.c3d").string();
  fs::copy_file(Standing(), trial);
  struct WorkingFolder {
    explicit WorkingFolder(const fs::path& to) : before(fs::current_path()) { fs::current_path(to); }
    ~WorkingFolder() { fs::current_path(before); }
    fs::path before;
  } working(folder);
  kw::app::ProgramSession session;
  kw::app::CKestrovaApp app;
  FileDialogs dialogs;
  CMainFrame* frame = StartShownProgram(app, session, dialogs, settings.folder.path(), {"Standing_Hybrid_2.c3d"});
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 1);
  kw::workspace::ScriptedClashDialog clashes;
  dialogs.motionFiles = {trial};
  ui.boxAnswers = {kw::platform::IDNO};  // "close all open files?" No: the file is added
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::ID_FILE_OPEN));
  EXPECT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 1);
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::ID_FILE_MRU_FIRST));  // the trial, by its full path
  EXPECT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 1);
  EXPECT_EQ(g_pWorkspaceFileList->sortedNames, std::vector<std::string>{"Standing_Hybrid_2.c3d"});
  EXPECT_EQ(clashes.names, (std::vector<std::string>{trial, trial}));
  app.ExitInstance();
}

// File > Save Workspace As... answered with another name of the open workspace (from the working
// folder, through "..", a symbolic or a hard link to it) saves the workspace itself: nothing asks
// whether to replace it, and the workspace keeps its name. A file of its own of the chosen name
// is asked about, and No leaves it as it was.
TEST_F(BatchSharedWorkspaceTest, SaveAsUnderAnotherNameOfTheOpenWorkspaceSavesItWithoutAsking) {
  const fs::path folder = fs::path(settings.folder.File("saved"));
  fs::create_directories(folder / "sub");
  const std::string workspace = (folder / "window.kwo").string();
  const std::string foreign = (folder / "foreign.kwo").string();
  std::ofstream(foreign, std::ios::binary) << "kept";
  struct WorkingFolder {
    explicit WorkingFolder(const fs::path& to) : before(fs::current_path()) { fs::current_path(to); }
    ~WorkingFolder() { fs::current_path(before); }
    fs::path before;
  } working(folder);
  kw::app::ProgramSession session;
  kw::app::CKestrovaApp app;
  FileDialogs dialogs;
  CMainFrame* frame = StartShownProgram(app, session, dialogs, settings.folder.path(), {Walking()});
  ASSERT_NE(frame, nullptr);
  dialogs.savePath = workspace;
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::ID_FILE_SAVE_AS));
  ASSERT_TRUE(fs::exists(workspace));
  const struct {
    std::string chosen;
    bool open;  // names the open workspace
  } cases[] = {
      {"window.kwo", true},
      {"./window.kwo", true},
      {(folder / "sub" / ".." / "window.kwo").string(), true},
      {(folder / "link.kwo").string(), true},
      {(folder / "hard.kwo").string(), true},
      {foreign, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    // The links made again: a save replaces the workspace's file, which a hard link then no longer reaches.
    for (const char* name : {"link.kwo", "hard.kwo"}) fs::remove(folder / name);
    fs::create_symlink(workspace, folder / "link.kwo");
    fs::create_hard_link(workspace, folder / "hard.kwo");
    ui.boxes.clear();
    ui.boxAnswers = {kw::platform::IDNO};
    session.Document().SetModifiedFlag(true);
    dialogs.savePath = c.chosen;
    ASSERT_TRUE(frame->Router().Dispatch(kw::app::ID_FILE_SAVE_AS));
    EXPECT_EQ(session.Document().GetPathName(), workspace);
    if (c.open) {
      EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.front().text;
      EXPECT_FALSE(session.Document().IsModified());
    } else {
      ASSERT_EQ(ui.boxes.size(), 1u);
      EXPECT_EQ(ui.boxes[0].text, foreign + " already exists.\nDo you want to replace it?");
      EXPECT_EQ(ReadAll(foreign), "kept");
      EXPECT_TRUE(session.Document().IsModified());
    }
  }
  EXPECT_TRUE(fs::is_symlink(folder / "link.kwo"));

  // A link to a file elsewhere: the question names the file that would be replaced, not only the
  // name chosen; No leaves both as they were.
  const fs::path elsewhere = fs::path(settings.folder.File("elsewhere"));
  fs::create_directories(elsewhere);
  const std::string theirs = (elsewhere / "theirs.kwo").string(), pointer = (folder / "pointer.kwo").string();
  std::ofstream(theirs, std::ios::binary) << "theirs";
  fs::create_symlink(theirs, pointer);
  ui.boxes.clear();
  ui.boxAnswers = {kw::platform::IDNO};
  dialogs.savePath = pointer;
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::ID_FILE_SAVE_AS));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, pointer + " already exists.\nDo you want to replace it?\n\n" + pointer +
                                  " is a symbolic link: the file replaced is " + theirs + ".");
  EXPECT_EQ(ReadAll(theirs), "theirs");
  EXPECT_TRUE(fs::is_symlink(pointer));
  EXPECT_EQ(session.Document().GetPathName(), workspace);

  // A workspace there whose index is a link: the save would refuse the link (the index is written
  // in its own place), so the refusal is said and nothing asked or written, whatever the answer.
  const std::string other = (folder / "other.kwo").string();
  std::ofstream(other, std::ios::binary) << "other";
  fs::create_symlink(theirs, other + ".kwx");
  for (const int answer : {kw::platform::IDNO, kw::platform::IDYES}) {
    ui.boxes.clear();
    ui.boxAnswers = {answer};
    dialogs.savePath = other;
    ASSERT_TRUE(frame->Router().Dispatch(kw::app::ID_FILE_SAVE_AS));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Error! The workspace was not saved. Unable to write " + other +
                                    ".kwx: it is a symbolic link to " + theirs + ", and a file written beside " + other +
                                    " is written in its own place, never through a link; the workspace file and its "
                                    "index were left as they were");
    EXPECT_EQ(ReadAll(other), "other");
    EXPECT_EQ(ReadAll(theirs), "theirs");
    EXPECT_TRUE(fs::is_symlink(other + ".kwx"));
    EXPECT_EQ(session.Document().GetPathName(), workspace);
  }
  app.ExitInstance();
}

}  // namespace batch

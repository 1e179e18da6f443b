/*
 * Drives the document's commands with no user present and checks the settings, files and messages
 * that result. DocumentFixture supplies a document whose message boxes take their replies from
 * boxAnswers and whose file dialogs return preset paths; both record what they were asked. Much of
 * the state checked lives in process-wide objects such as g_pDataTable and g_pWorkspaceFileList
 * and in the stored settings, so the order of steps within a test matters. The display settings
 * tests point the settings file at a temporary folder before they read or write anything.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "core/ini_file.h"
#include "core/program_messages.h"
#include "core/settings.h"
#include "core/text_catalogue.h"
#include "document_fixture.h"
#include "force/laboratory_axes.h"
#include "pipeline/pipeline.h"
#include "workspace/document/display_settings.h"
#include "workspace/document/report_section.h"
#include "workspace/workspace_model.h"

using kw::platform::IDCANCEL;
using kw::platform::IDNO;
using kw::platform::IDYES;

TEST(DisplaySettings, TextConversions) {
  // Of the texts tried here only "FALSE" turns the check off; "no", "0" and an empty text leave it
  // on.
  EXPECT_FALSE(CheckFpOffsetFromText("FALSE"));
  EXPECT_TRUE(CheckFpOffsetFromText("no"));
  EXPECT_TRUE(CheckFpOffsetFromText("0"));
  EXPECT_TRUE(CheckFpOffsetFromText(""));
  // The text is in millimetres and the result in metres; an empty text counts as 0.
  EXPECT_DOUBLE_EQ(FpOffsetMetresFromText("35"), 0.035);
  EXPECT_DOUBLE_EQ(FpOffsetMetresFromText(""), 0.0);
  EXPECT_EQ(CalMatrixStoreFromText("bycolumn"), "BYCOLUMN");
  // The word must match whole, though in either case: the shortened "BYCOL" is not taken for
  // columns and falls back to rows.
  EXPECT_EQ(CalMatrixStoreFromText("BYCOL"), "BYROW");
}

// The number settings read at start are read whole by the number rule, each of them: "3e2" is
// 300, and a text that is no number ("1,5", "12abc", "nan") leaves the setting's default, never its
// leading digits.
TEST(DisplaySettings, StoredNumbersAreReadWhole) {
  TempFolder temp;
  kw::core::SetSettingsApplicationPresent(true);
  kw::core::SetSettingsFilePath(temp.Path("settings.ini"));
  setenv("KESTROVA_DATA_DIR", temp.Folder().c_str(), 1);
  const struct {
    const char* section;
    const char* key;
    double whenNoNumber;  // the value without one
    double scale;         // read value per stored number
    // A lambda without captures converts to this plain function pointer. The casts to double let
    // float and double settings share one table.
    double (*read)();
  } settings[] = {
      {"ForcePlatform", "FPMin", 20.0, 1.0, [] { return double(GetDisplaySettings().minimumForcePlatformValue); }},
      {"ForcePlatform", "Segment_Distance", 0.2, 1.0, [] { return double(GetDisplaySettings().segmentDistance); }},
      {"dimensions", "fpOffset", 0.0, 0.001, [] { return GetDisplaySettings().objectHeightOnForcePlatforms; }},
  };
  // Blanks around a number and a leading plus are accepted. Hexadecimal, infinity and an exponent
  // without digits are not, although strtod would take at least part of each.
  const struct {
    const char* stored;
    double number;  // NAN: no number
  } cases[] = {{"3e2", 300.0}, {" 7 ", 7.0},  {"+4", 4.0},   {"1.5", 1.5},   {"1,5", NAN}, {"12abc", NAN},
               {"1e", NAN},    {"0x10", NAN}, {"nan", NAN},  {"inf", NAN},   {"", NAN},    {"70000", 70000.0}};
  for (const auto& setting : settings)
    for (const auto& c : cases) {
      WriteProfileStdString(setting.section, setting.key, c.stored);
      // GetDisplaySettings returns the values of the last read, so a stored text has no effect
      // until this call.
      ReadDisplaySettings();
      // For example "3e2" gives 300 for FPMin but 0.3 for fpOffset, whose scale is 0.001, and "1e"
      // leaves FPMin at 20.
      const double expected = std::isnan(c.number) ? setting.whenNoNumber : c.number * setting.scale;
      // The tolerance grows with the value, since some settings are held as float: 70000 may be
      // off by 0.07, while values up to 1 must agree to a millionth.
      EXPECT_NEAR(setting.read(), expected, 1e-6 * std::max(1.0, expected))
          << setting.key << "=\"" << c.stored << '"';
      WriteProfileStdString(setting.section, setting.key, "");
    }
  // The environment and the settings path belong to the whole process, so they are put back for
  // the tests that follow.
  unsetenv("KESTROVA_DATA_DIR");
  kw::core::SetSettingsFilePath("");
}

TEST(DisplaySettings, FirstStartStoresTheConfigurationFolderAndOpensItsIniFiles) {
  TempFolder temp;
  kw::core::SetSettingsApplicationPresent(true);
  kw::core::SetSettingsFilePath(temp.Path("settings.ini"));
  setenv("KESTROVA_DATA_DIR", temp.Folder().c_str(), 1);
  // The folder has to exist before the settings are read, because the first read looks for it and
  // stores its path.
  std::filesystem::create_directories(temp.Path("config"));
  {
    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the file before it is read below.
    std::ofstream(temp.Path("config/segment_names.ini")) << "[Segment Names]\nRFT=Right Foot\n";
  }
  WriteProfileStdString("ForcePlatform", "FPMin", "12.5");
  WriteProfileStdString("dimensions", "fpOffset", "35");
  WriteProfileIntStd("GUI_Properties", "UseEuropean", 1);
  ReadDisplaySettings();
  const std::string stored = GetProfileStdString("Recent Folder", "ConfigurationPath");
  EXPECT_EQ(stored, temp.Folder() + "config/");
  const DisplaySettings& s = GetDisplaySettings();
  EXPECT_FLOAT_EQ(s.minimumForcePlatformValue, 12.5f);
  // Nothing was stored for the segment distance, so this is its default, next to the values that
  // were stored above.
  EXPECT_FLOAT_EQ(s.segmentDistance, 0.2f);
  EXPECT_DOUBLE_EQ(s.objectHeightOnForcePlatforms, 0.035);
  EXPECT_TRUE(s.useEuropeanDates);
  EXPECT_TRUE(s.useBiomechanicsConventions);
  OpenConfigurationIniFiles(stored);
  ASSERT_NE(g_pSegmentNamesIni, nullptr);
  EXPECT_EQ(g_pSegmentNamesIni->GetString("Segment Names", "RFT", ""), "Right Foot");
  // The setter takes metres but stores millimetres as text with six decimals, so 0.02 becomes
  // "20.000000".
  SetObjectHeightOnForcePlatforms(0.02);
  EXPECT_EQ(GetProfileStdString("dimensions", "fpOffset"), "20.000000");
  SetCheckForcePlatformOffset(false);
  EXPECT_EQ(GetProfileStdString("laboratory", "checkFpOffset"), "false");
  unsetenv("KESTROVA_DATA_DIR");
}

TEST(WorkspaceDocument, ClearWorkspaceKeepsTheSingletons) {
  DocumentFixture f;
  f.AddTrial("/data/a.c3d", 5);
  // The addresses are kept to show that clearing empties these objects and does not replace them.
  // Code that holds one of the pointers can go on using it after a clear.
  CDataTable* table = g_pDataTable;
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  CPipeline* recalc = g_pRecalcPipeline;
  CReport* report = g_pReport;
  f.document->SetModifiedFlag(true);
  f.document->ClearWorkspace();
  EXPECT_EQ(g_pDataTable, table);
  EXPECT_EQ(g_pWorkspaceFileList, files);
  EXPECT_EQ(g_pRecalcPipeline, recalc);
  EXPECT_EQ(g_pReport, report);
  EXPECT_TRUE(f.document->m_ObjList.IsEmpty());
  EXPECT_EQ(g_pWorkspaceFileList->GetSelectionText(), "ALL_FILES");
  EXPECT_FALSE(f.document->IsModified());
  EXPECT_EQ(f.document->GetTitle(), "Untitled");
  EXPECT_TRUE(f.document->IsWorkspaceEmpty());
  // The table is not left wholly bare: the global frame numbers must be found in it after a clear.
  EXPECT_NE(g_pDataTable->FindSignal("GLOBAL", "FRAMES", SignalTypes::FRAME_NUMBERS, false, ""), nullptr);
}

// The process keeps the laboratory axes and the workspace library from one document to the next;
// each new document takes them again from the settings, as a new process would, and the
// configuration files a document opened go with it.
TEST(WorkspaceDocument, ANewDocumentTakesTheProcessObjectsFromItsSettings) {
  CTextCatalogue* kept = nullptr;  // as a caller that restores the catalogue it found keeps it
  {
    // The inner block ends the first document before the second is made, so the checks between
    // them see what its destruction leaves behind.
    DocumentFixture first;
    kept = g_pTextCatalogue;
    ASSERT_NE(g_pWorkspaceLibrary, nullptr);
    EXPECT_EQ(kw::force::LaboratoryAxes().anteriorPosterior, (LaboratoryAxis{0, 1, 0}));
    // As Set_Laboratory_Coordinate_System without MAKE_DEFAULT leaves them, and a library chosen.
    kw::force::LaboratoryAxes().SetAnteriorPosterior({1, 0, 0}, false);
    // A path that must not carry over: the second document is expected to start with an empty one.
    g_pWorkspaceLibrary->SetLibraryPath(first.temp.Folder());
    ASSERT_NE(g_pSegmentNamesIni, nullptr);
  }
  EXPECT_EQ(g_pSegmentNamesIni, nullptr);
  EXPECT_EQ(g_pCustomTextIni, nullptr);
  DocumentFixture second;
  EXPECT_EQ(kw::force::LaboratoryAxes().anteriorPosterior, (LaboratoryAxis{0, 1, 0}));
  EXPECT_EQ(g_pWorkspaceLibrary->libraryPath, "");
  // The last document's catalogue is the new one, fresh, not a freed one.
  EXPECT_EQ(g_pTextCatalogue, kept);
  EXPECT_EQ(kept->GetText(kw::messages::kFileReplaced), "\tThe file %1 existed and was replaced.");
}

TEST(WorkspaceDocument, NewTitleNamesTheLaboratory) {
  DocumentFixture f;
  // The name is a static member, set before OnNewDocument because the title is built from it
  // there. ClearWorkspace, by contrast, leaves the title "Untitled".
  CKestrovaDoc::laboratoryDisplayName = "Gait Lab";
  EXPECT_TRUE(f.document->OnNewDocument());
  EXPECT_EQ(f.document->GetTitle(), "Kestrova (Gait Lab)");
}

// Closing, File > New and opening over a modified workspace ask to save first.
TEST(SavePrompt, AnswersDecideWhatHappens) {
  DocumentFixture f;
  f.AddTrial("/data/a.c3d", 5);
  f.document->SetModifiedFlag(true);
  f.document->SetTitle("walk.kwo");

  // Each entry answers one message box, in the order the boxes appear. Cancel must stop the close
  // and keep the document modified.
  f.ui.boxAnswers = {IDCANCEL};
  EXPECT_FALSE(f.document->CanCloseFrame());
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].text, "Save changes to walk.kwo?");
  EXPECT_EQ(f.ui.boxes[0].yesCaption, "Save");
  EXPECT_EQ(f.ui.boxes[0].noCaption, "Don't Save");
  EXPECT_TRUE(f.document->IsModified());

  // Declining to save lets the frame close but does not reset the modified flag, which is why the
  // next call asks again.
  f.ui.boxAnswers = {IDNO};
  EXPECT_TRUE(f.document->CanCloseFrame());

  // Save with no path asks for one; a cancelled dialog keeps everything.
  f.ui.boxAnswers = {IDYES};
  f.dialogs.savePath.reset();
  EXPECT_FALSE(f.document->CanCloseFrame());
  EXPECT_TRUE(f.document->IsModified());

  f.ui.boxAnswers = {IDYES};
  // The chosen name has no extension. The save adds .kwo, and the full name becomes the document's
  // path.
  f.dialogs.savePath = f.temp.Path("chosen");
  EXPECT_TRUE(f.document->CanCloseFrame());
  EXPECT_EQ(f.document->GetPathName(), f.temp.Path("chosen.kwo"));
  EXPECT_TRUE(std::filesystem::exists(f.temp.Path("chosen.kwo")));
  EXPECT_FALSE(f.document->IsModified());

  // Unmodified: no question.
  f.ui.boxes.clear();
  EXPECT_TRUE(f.document->CanCloseFrame());
  EXPECT_TRUE(f.ui.boxes.empty());
}

TEST(SavePrompt, FileNewAsksBothQuestionsAndCancelKeepsTheFiles) {
  DocumentFixture f;
  f.AddTrial("/data/a.c3d", 5);
  f.document->SetModifiedFlag(true);
  // The first question is about closing the files. Answering No ends the command before the save
  // question comes up.
  f.ui.boxAnswers = {IDNO};
  f.document->OnFileNew();
  EXPECT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 1);
  EXPECT_EQ(f.ui.boxes.back().text, "Are you sure you want to close all open files?");

  // The files are closed only after the save question is settled, so a cancel there still finds
  // the trial registered.
  f.ui.boxAnswers = {IDYES, IDCANCEL};
  f.document->OnFileNew();
  EXPECT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 1);
  EXPECT_TRUE(f.document->IsModified());

  // Yes to closing and No to saving: the files go, the changes are dropped and the document counts
  // as unmodified.
  f.ui.boxAnswers = {IDYES, IDNO};
  f.document->OnFileNew();
  EXPECT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 0);
  EXPECT_EQ(g_ApplicationMode, kModeWorkspace);
  EXPECT_FALSE(f.document->IsModified());

  // Empty workspace without a path: nothing is asked.
  f.ui.boxes.clear();
  f.document->OnFileNew();
  EXPECT_TRUE(f.ui.boxes.empty());
}

TEST(SavePrompt, OpeningOverAModifiedWorkspace) {
  // Both tests here that read a saved workspace back create this object first.
  StoredTrialClass storedTrials;
  DocumentFixture f;
  f.AddTrial("/data/other.c3d", 5);
  const std::string path = f.temp.Path("other.kwo");
  ASSERT_TRUE(f.document->SaveWorkspaceFile(path));
  // The first trial now exists only in the saved file, so finding two files later proves that the
  // file was read and its content added.
  f.document->ClearWorkspace();

  f.AddTrial("/data/a.c3d", 5);
  f.document->SetModifiedFlag(true);
  f.dialogs.motionFiles = {path};
  // Keep the open files: the workspace read is added to them and stays modified.
  f.ui.boxAnswers = {IDNO};
  f.document->OnFileOpen();
  EXPECT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 2);
  EXPECT_TRUE(f.document->IsModified());
  EXPECT_EQ(f.dialogs.captions.back(), "Open Motion Trials");
  EXPECT_EQ(f.dialogs.kindFlags.back(), 0x1687);  // the open kinds with MRI knee data

  // Close them, but cancel the save question: nothing changes, nothing is read.
  f.ui.boxAnswers = {IDYES, IDCANCEL};
  // The list is emptied so that it shows whether this call opens the file dialog. A cancelled save
  // question must end the command before that point.
  f.dialogs.captions.clear();
  f.document->OnFileOpen();
  EXPECT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 2);
  EXPECT_TRUE(f.dialogs.captions.empty());

  // Close and save: the merged workspace went to the document's path (the workspace read last),
  // and reading it back brings both files.
  f.ui.boxAnswers = {IDYES, IDYES};
  f.document->OnFileOpen();
  // The document already has a path, so saving must not ask for one.
  EXPECT_TRUE(f.dialogs.proposedPaths.empty());
  EXPECT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 2);
  EXPECT_FALSE(f.document->IsModified());
}

TEST(FileClose, EmptyWorkspaceWithoutPathAsksNothing) {
  DocumentFixture f;
  f.document->OnFileClose();
  EXPECT_TRUE(f.ui.boxes.empty());
  f.AddTrial("/data/a.c3d", 5);
  // The command works on the selection, so the trial has to be selected before it can be closed.
  g_pWorkspaceFileList->SetSelection("ALL_FILES", false);
  f.ui.boxAnswers = {IDYES};
  f.document->OnFileClose();
  EXPECT_EQ(f.ui.boxes.back().text,
            "Are you sure you want to close the selected file(s)?  (Unsaved information in those files will be lost)");
  EXPECT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 0);
}

TEST(DocumentCommands, HelpZoomAndSplit) {
  EXPECT_EQ(HelpTopicForMode(1, true), "\\Help\\Kestrova.chm::/editeventlabels.htm");
  EXPECT_EQ(HelpTopicForMode(1, false), "\\Help\\Kestrova.chm::index.htm");
  EXPECT_EQ(HelpTopicForMode(3, false), "\\Help\\Kestrova.chm::/report.htm");
  // Zooming moves to the next fixed step, also from a value between two steps: 99 goes to 100 and
  // 31 goes down to 30. At 100 zooming in changes nothing, and at 30 or below zooming out changes
  // nothing, so 25 stays 25.
  const std::vector<std::pair<int, int>> in = {{29, 30}, {75, 100}, {99, 100}, {100, 100}};
  for (auto [from, to] : in) EXPECT_EQ(ReportZoomIn(from), to) << from;
  const std::vector<std::pair<int, int>> out = {{150, 100}, {100, 75}, {31, 30}, {30, 30}, {25, 25}};
  for (auto [from, to] : out) EXPECT_EQ(ReportZoomOut(from), to) << from;
  EXPECT_EQ(EventProcessingSplit(400, 300, 201), 450);
  // The split never goes negative here: an input of -400 gives 0.
  EXPECT_EQ(EventProcessingSplit(-400, 0, 0), 0);
}

namespace {
// A model that only keeps the centre-of-pressure distance it is given.
class DistanceModel : public KWObject, public IWorkspaceLinkModel {
 public:
  // The trial's model name has to be this same text for the document to find the model.
  std::string GetName() const override { return "walker"; }
  void SetName(const std::string&) override {}
  void SetSegmentToCopDistance(float metres) override { distance = metres; }
  // A negative start value cannot be mistaken for a distance that was set.
  float distance = -1.0f;
};

// Stands in for the user in the force settings dialogs. It notes what a command offers and returns
// the preset reply; an unset optional plays the part of Cancel.
class ForceDialogs : public ScriptedDialogs {
 public:
  std::optional<double> ChooseNumber(const std::string& caption, const std::string&, double initial) override {
    captionsShown.push_back(caption);
    initials.push_back(initial);
    return number;
  }
  bool ChooseMinimumForce(MinimumForceDialog& dialog) override {
    // The copy is taken before the reply is filled in, so it holds what the command offered and
    // not what was chosen.
    shown = dialog;
    if (!minimum) return false;
    dialog.newMinimum = *minimum;
    dialog.makeDefault = makeDefault;
    return true;
  }
  std::optional<double> number;
  std::optional<float> minimum;
  bool makeDefault = true;
  MinimumForceDialog shown;
  std::vector<std::string> captionsShown;
  std::vector<double> initials;
};
}  // namespace

TEST(ForceSettings, MinimumValueShowsVaryingValuesAndAppliesToTheSelection) {
  DocumentFixture f;
  ForceDialogs dialogs;
  f.document->SetDialogs(&dialogs);
  // The minimum is still unset, so this dialog is cancelled; only the text shown without files
  // matters.
  f.document->OnModifyMinimumPlatformValue();
  EXPECT_EQ(dialogs.shown.currentText, "No active files");

  std::vector<ZIdCapDataFile*> files = {f.AddTrial("/d/a.c3d", 5), f.AddTrial("/d/b.c3d", 5), f.AddTrial("/d/c.c3d", 5)};
  files[0]->m_ForceItems.threshold = 10.0f;
  files[1]->m_ForceItems.threshold = 10.0f;
  // One differing value among the three is enough for the "varying" text. The dialog then offers 0
  // as its start value, since no single value fits all files.
  files[2]->m_ForceItems.threshold = 20.0f;
  g_pWorkspaceFileList->SetSelection("ALL_FILES", false);
  dialogs.minimum = 15.0f;
  // The new minimum goes to the selected files alone, and the stored default must stay empty.
  dialogs.makeDefault = false;
  f.document->OnModifyMinimumPlatformValue();
  EXPECT_EQ(dialogs.shown.currentText, "Varying Values for active files");
  EXPECT_FLOAT_EQ(dialogs.shown.newMinimum, 0.0f);
  for (ZIdCapDataFile* file : files) EXPECT_FLOAT_EQ(file->m_ForceItems.threshold, 15.0f);
  EXPECT_EQ(GetProfileStdString("ForcePlatform", "FPMin"), "");

  dialogs.minimum = 12.0f;
  dialogs.makeDefault = true;
  f.document->OnModifyMinimumPlatformValue();
  // The three files now agree on 15, so the dialog shows that value with three decimals.
  EXPECT_EQ(dialogs.shown.currentText, "15.000");
  EXPECT_EQ(GetProfileStdString("ForcePlatform", "FPMin"), "12.000000");
}

TEST(ForceSettings, HeightInMillimetresAndCancelledDistanceChangesNothing) {
  DocumentFixture f;
  ForceDialogs dialogs;
  f.document->SetDialogs(&dialogs);
  // The height is entered and stored in millimetres but kept in metres in memory: 35 becomes
  // 0.035.
  dialogs.number = 35.0;
  f.document->OnModifyObjectHeightOnPlatforms();
  EXPECT_EQ(GetProfileStdString("dimensions", "fpOffset"), "35.000000");
  EXPECT_DOUBLE_EQ(GetDisplaySettings().objectHeightOnForcePlatforms, 0.035);

  dialogs.number.reset();
  f.document->OnModifyCopDistanceToSegment();
  // The default distance was offered, and cancelling stored nothing. Unlike the height, this value
  // is in metres throughout.
  EXPECT_DOUBLE_EQ(dialogs.initials.back(), 0.2);
  EXPECT_EQ(GetProfileStdString("ForcePlatform", "Segment_Distance"), "");
  dialogs.number = 0.3;
  f.document->OnModifyCopDistanceToSegment();
  EXPECT_EQ(GetProfileStdString("ForcePlatform", "Segment_Distance"), "0.300000");
  // The current model takes the new distance too.
  auto* model = new DistanceModel;
  f.document->m_ObjList.Add(model);
  ZIdCapDataFile* trial = f.AddTrial("/d/walk.c3d", 5);
  trial->SetModelName("walker");
  // The current model is reached through the active file: its model name "walker" leads to the
  // model in m_ObjList. Without an active file the new distance would have no model to go to.
  g_pWorkspaceFileList->SetActiveFile(trial);
  dialogs.number = 0.25;
  f.document->OnModifyCopDistanceToSegment();
  EXPECT_FLOAT_EQ(model->distance, 0.25f);
  // With no active file the view command below can only show its message.
  g_pWorkspaceFileList->SetActiveFile(nullptr);

  f.document->OnViewSegmentForceAssignments();
  EXPECT_EQ(f.ui.boxes.back().text,
            "You must have an active motion capture file and link model to view force platform assignments!");
}

TEST(FileOpen, ReadOnlyAsksTwiceOverFilesAndBlocksSavingUntilCleared) {
  StoredTrialClass storedTrials;
  DocumentFixture f;
  f.AddTrial("/d/x.c3d", 5);
  const std::string path = f.temp.Path("x.kwo");
  ASSERT_TRUE(f.document->SaveWorkspaceFile(path));
  f.dialogs.motionFiles = {path};

  // Refusing the first question ends the command at once, with no second question and no change to
  // read-only mode.
  f.ui.boxAnswers = {IDNO};
  f.document->OnFileOpen(true);
  EXPECT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_FALSE(g_bReadOnlyWorkspace);

  f.ui.boxes.clear();
  // One answer for each of the two questions; read-only mode is set only after both are accepted.
  f.ui.boxAnswers = {IDYES, IDYES};
  f.document->OnFileOpen(true);
  EXPECT_EQ(f.ui.boxes.size(), 2u);
  EXPECT_EQ(f.ui.boxes[0].text,
            "Opening files for read only requires closing all open files.\n\nDo you want to close all open files?");
  // A wider choice than in an ordinary open: this value contains every bit of the 0x1687 used
  // there.
  EXPECT_EQ(f.dialogs.kindFlags.back(), 0x77FF);
  EXPECT_TRUE(g_bReadOnlyWorkspace);
  // Saving reports failure for as long as the workspace is read-only.
  EXPECT_FALSE(f.document->OnFileSave());
  // One file and not two: the open trial was closed before the saved one was read.
  EXPECT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 1);

  // Starting a new workspace is what lifts the read-only state, so later saves are possible again.
  f.ui.boxAnswers = {IDYES};
  f.document->OnFileNew();
  EXPECT_FALSE(g_bReadOnlyWorkspace);
}

TEST(DocumentCommands, HelpOpensTheModesTopicBesideTheProgram) {
  DocumentFixture f;
  // The program folder ends in a slash and the topic begins with a backslash. The address expected
  // below has a single forward slash where they meet and no backslashes.
  CKestrovaDoc::programFolder = "/opt/kestrova/";
  g_ApplicationMode = kModeReport;
  f.document->OnHelpContents(false);
  // The scripted interface only records the address, so the test starts no viewer.
  ASSERT_EQ(f.ui.openedAddresses.size(), 1u);
  EXPECT_EQ(f.ui.openedAddresses[0].second, "/opt/kestrova/Help/Kestrova.chm::/report.htm");
}

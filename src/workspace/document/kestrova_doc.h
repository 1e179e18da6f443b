// The application's document: the workspace document plus the GLOBAL::FRAMES signal, the start
// mode, the serialisation wrappers that keep the windows in step, the mode switch, the refresh of
// the modeless windows and the document's menu commands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "workspace/document/brevant_doc.h"
#include "workspace/link_model_kind.h"

class CProcessingLog;
class IWorkspaceLinkModel;

// Application modes.
enum ApplicationMode : int32_t {
  kModeEventProcessing = 1,
  kModeModelBuilder = 2,
  kModeReport = 3,
  kModeRealTime = 4,
  kModeKinarm = 5,
  kModeSimulation = 6,
  kModeWorkspace = 7,
  kModeQuorvin = 8,
  kModeTarvel = 9,
  kModePca = 10,
};

// The current application mode (7 after the document is constructed).
extern int32_t g_ApplicationMode;

// The split of the main splitter in modes 1, 8 and 9: half of the data tree bar's width plus both
// column widths (truncated), never negative.
int32_t EventProcessingSplit(int32_t c0, int32_t c1, int32_t dataTreeWidth);
// The report zoom ladders; the result equals the input when the command does nothing.
int32_t ReportZoomIn(int32_t percent);
int32_t ReportZoomOut(int32_t percent);
// The help topic of a mode (the Edit Events window matters in mode 1).
std::string HelpTopicForMode(int32_t mode, bool editEventsVisible);

namespace kw::document {
// The ids of controls of other windows that reach the document and do nothing there.
inline constexpr int32_t kSharedEmptyCommandIds[] = {
    33243, 1246, 1256, 1588, 1072, 1244, 1074,  1174, 1175, 1176, 1177, 1297, 1136, 1665, 1699, 1033, 1705,
    1888,  1713, 1718, 1719, 1762, 1763, 32997, 1785, 1306, 1035, 1355, 1359, 1079, 1358, 2066, 2065};
// The tutorials page's web host ("Settings" "TutorialsHost") and its page.
inline constexpr const char* kTutorialsHostSection = "Settings";
inline constexpr const char* kTutorialsHostKey = "TutorialsHost";
inline constexpr const char* kTutorialsPage = "/support/tutorials.htm";
// What Model > Create > Hybrid Model from Real Time Streaming says when no live frames came.
inline constexpr const char* kNeedsLiveStreamText =
    "\"Hybrid Model from Real Time Streaming\" needs a live stream: in real-time mode, connect to the "
    "streaming server or start streaming from a data-capture plug-in, have the subject stand still, then "
    "create the model.";
// A host name of letters, digits, '-' and '.', 1 to 253 characters (no scheme, port or path).
bool IsPlainHostName(const std::string& host);
// The calibration tester's share of its mode switch, installed by the calibration library: the
// report pages turned portrait, and the trial shown in the mode's panes (null for none).
struct TesterModeHooks {
  void (*setReportPortrait)() = nullptr;
  void (*selectTrial)(ZIdCapDataFile* trial) = nullptr;
};
TesterModeHooks& TesterMode();
}  // namespace kw::document

class CKestrovaDoc : public CBrevantDoc {
 public:
  CKestrovaDoc();
  ~CKestrovaDoc() override;

  // --- Framework overrides ---
  void Serialize(CArchive& ar) override;
  bool SerializeRaw(CRawStream& stream) override;
  void SetPathName(const std::string& path, bool addToRecentList) override;
  bool OnNewDocument();
  // The framework's open of a path (recent files, command line): the file dispatcher; false when
  // the file was not read.
  bool OpenFromCommandLine(const std::string& path);
  // The files of the command line, opened in order with the workspace and its windows brought up
  // to date once, after the last; a file that fails leaves the workspace as it was (its modified
  // state included). The number read.
  int OpenCommandLineFiles(const std::vector<std::string>& paths);
  // Asks to save a modified workspace first: true when the caller may go on (saved, or the user
  // chose not to save), false on Cancel or a failed save. A read-only workspace asks nothing.
  bool SaveModified();
  void ClearWorkspace() override;

  // --- Modes ---
  void SwitchToMode(int32_t mode, bool force);
  void ShowEventProcessingPanes(bool show);
  void ShowModelBuilderPanes(bool show);
  void ShowReportPanes(bool show);
  void ShowRealTimePanes(bool show);
  void ShowKinarmPanes(bool show);
  void ShowSimulationPanes(bool show);
  void ShowWorkspacePanes(bool show);
  void ShowQuorvinPanes(bool show);
  void ShowTarvelPanes(bool show);
  // The tester mode's set-up: its report pages portrait, then the trial shown: the active file,
  // else the workspace's first tester trial made active (none when there is none).
  void SetUpQuorvinMode();
  // The locator mode's trial: the active file, else the workspace's only locator trial made active.
  void SetUpTarvelMode();
  // Shows the locator's sheet with its pages refreshed and readies the trial (none: nothing to
  // play) for playback at its last frame.
  void SelectTarvelTrial(ZIdCapDataFile* trial);
  void ShowPcaPanes(bool show);
  void OnSwitchToEventProcessingMode() { SwitchToMode(kModeEventProcessing, false); }
  void OnSwitchToReportModeKey() { SwitchToMode(kModeReport, false); }
  void OnSwitchToReportMode();
  // Makes the file named by the selection the active file (none for a keyword).
  void SetActiveFileFromSelection();

  // --- Refresh of the modeless windows ---
  void UpdateModelessDialogs();
  // Step 8 of the refresh alone: the "Report Viewer" tab follows the report items.
  void UpdateReportViewerTab();

  // --- File commands ---
  // False when the user cancelled the save question (nothing changed).
  bool OnFileNew();
  // The open road of File > Open/Add; readOnly for File > Open Read Only.
  void OnFileOpen(bool readOnly = false);
  void OnFileClose();
  // Save and Save As; false when cancelled or failed. A workspace file that another program or run
  // saved after this workspace was read from it (or saved to it) is replaced only when the user
  // answers Overwrite; Save As chooses another file, Cancel keeps both as they are.
  bool OnFileSave();
  bool OnFileSaveAs();
  // File > View Workspace History: the history of the open workspace file.
  void OnViewWorkspaceHistory();
  // Closing the main window and Exit_Workspace: true when the application may close.
  bool CanCloseFrame() { return SaveModified(); }
  void OnHelpContents(bool editEventsVisible);
  void OnReportZoomIn();
  void OnReportZoomOut();

  // --- Workspace library commands ---
  void OnCatalogKwoFiles();
  void OnCreateKwzLibrary();
  void OnBrowseKwoLibrary();
  void OnSetKwoLibraryPath();
  void OnUnloadKwoLibrary();

  // --- Force-platform and laboratory settings ---
  void OnUseCorrectPlatformOrigin();
  void OnModifyObjectHeightOnPlatforms();
  void OnModifyMinimumPlatformValue();
  void OnModifyCopDistanceToSegment();
  void OnViewSegmentForceAssignments();

  // --- Export ---
  // Writes one motion file as C3D with the dialog's options; the workspace's file is left as it
  // was. False when cancelled or nothing was written.
  bool OnExportC3DFile();

  // ============ Window, view, report-script and OpenSim export commands ============
  // Windows of the main frame.
  void OnToggleEditEvents();
  void OnHideEditEvents();
  void OnToggleCreateEvent();
  void OnSetCameraPerspective();
  void OnSynchronizedMotionFiles();
  void OnSynchronizedVideoFiles();
  void OnViewActiveFiles();
  void OnPreferences();
  void OnToggleRealTimeFullScreen();
  // The 3D view.
  void OnResetCamera();
  void OnToggleTargetLabels();
  void OnIncreaseForceVectorSize();
  void OnDecreaseForceVectorSize();
  // The calibration tester's report pages 1 to 3.
  void OnQuorvinReportPage(int32_t page);
  void OnSetPluginPath();
  void OnHelpTutorials();
  // The handler of the ids that reach the document and do nothing there.
  void OnSharedEmptyCommand() {}
  // KWO Library > Create Normal Database Script for Graphed Report Means.
  void OnCreateNormalDatabaseScript();
  // File > Export > Export OpenSim Motion File (with and without clean-up): the lines of the
  // inverse-kinematics pass and of the files it wrote or replaced go into log when one is given.
  void OnExportOpenSimMotion(CProcessingLog* log = nullptr);
  void OnExportOpenSimMotionNoCleanUp(CProcessingLog* log = nullptr);
  // ============ End of window, view, report-script and OpenSim export commands ============

  // ===================== Model commands (model_commands.cpp) =====================
  // Model menu, on the model list's current model.
  void OnAppendModelTemplate();
  void OnApplyModelTemplate();
  void OnSaveModelTemplate();
  void OnCloseModel();
  void OnAssignModelToMotionFiles();
  void OnComputeModelBasedData();
  void OnConvertToHybridModel();
  void OnModifySubjectMassAndHeight();
  void OnModifyCalibrationFrameRange();
  void OnEditMuscles();
  // The same muscle window under the Model menu's "Edit Lines", which names itself when the
  // window is not available.
  void OnEditLines();
  void OnToggleTargetTree();
  void OnSetDefaultModelsFolder();
  void OnShowStaticModelSheet();
  // After a template was read into the model: the model-builder post-processing pages.
  void RefreshModelPostProcessingPages(IWorkspaceLinkModel& model);
  // Model > Create.
  // The calibration trial of a new model: the chosen path, or empty when nothing usable was chosen.
  std::string SelectCalibrationFileForNewModel();
  void OnCreateHybridModel();
  // The hybrid model of a standing trial (what Create Hybrid Model does after its file choice):
  // the model, or null when the trial could not be read.
  IWorkspaceLinkModel* CreateHybridModelFromTrial(const std::string& path);
  void OnCreateHybridKinarmModel();
  void OnModelFromRealTimeStream();
  void OnCreate6DofModel();
  void OnCreate2DModel();
  void OnCreateVcmModel();
  void OnCreateKinArmModel();
  void OnCreateJumpModel();
  void OnCreateBalanceModel();
  void OnCreateArmModel();
  // ================================================================================

  // --- Fields added to the workspace document ---
  float m_LastVirtualTargetOffset[3] = {0.0f, 0.0f, 0.0f};
  int32_t m_RememberedFirstColumnWidth = -1;
  bool m_EventProcessingLayout = false;
  int32_t m_ReportZoom = 100;
  // The laboratory display name of the application (shown in a new workspace's title).
  static std::string laboratoryDisplayName;
  // The help file's folder (the program's folder).
  static std::string programFolder;

 private:
  void AfterSerialize(bool loading);
  // SaveWorkspaceFile of path; a file changed on disk since it was read asks Overwrite, Save As
  // or Cancel (what the user chose to do next).
  enum class AskedSave { saved, notSaved, saveAs };
  AskedSave SaveAskingOverChanges(const std::string& path);
  void ShowFullWidth3dView();
  void ApplyEventProcessingSplit();
  // The switch's last steps, whoever laid the panes out: the tool bar's state, the scene-ready flag
  // back (modes 8 and 9 keep what their set-up left).
  void FinishModeSwitch(int32_t mode, bool sceneReady);
  // Makes a file carrying the tag active while none is: the only one, or with firstOfMany the
  // first one in workspace order.
  void ChooseTaggedActiveFile(const std::string& tag, bool firstOfMany = false);
  void ShowReportZoom();
};

// ===================== Model commands (model_commands.cpp) =====================
// The model list's current model (null when none).
IWorkspaceLinkModel* CurrentLinkModel();
// The template file filter for a model kind (append: the extended filter of Append for hybrids).
std::string ModelTemplateFilter(LinkModelKind kind, bool append);
// The name proposed for a model captured from the live stream: "Capture_<YYYYMMDD>_<HHMMSS>.c3d".
std::string LiveCaptureModelName(int32_t date, int32_t time);
// ================================================================================

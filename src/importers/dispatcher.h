// Opening motion files: the file-type masks with the open dialog's filter text, the one
// dispatcher that picks each file's reader by its extension and the caller's mask, and the open
// pass that opens chosen files one by one and attaches chosen videos to their motion files.
//
// A file joins the workspace only when its reader succeeded. A failure says why: through the
// caller's log when it gives one (pipeline runs), else in a message box.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class C3DFile;
class CDataTable;
class CProcessingLog;

namespace kw::importers {

// File-type mask bits. 0x23E8 and 0x47D0 are sets: any of their bits enables PBR or XML files.
inline constexpr uint32_t kMaskC3D = 0x1;
inline constexpr uint32_t kMaskWorkspace = 0x2;
inline constexpr uint32_t kMaskNormalData = 0x4;
inline constexpr uint32_t kMaskSimm = 0x40;
inline constexpr uint32_t kMaskText = 0x80;
inline constexpr uint32_t kMaskSkillTech = 0x100;
inline constexpr uint32_t kMaskAurora = 0x200;  // also the Dudozazer files (names beginning c#)
inline constexpr uint32_t kMaskGcd = 0x400;
inline constexpr uint32_t kMaskMri = 0x1000;
inline constexpr uint32_t kMaskPbr = 0x23E8;
inline constexpr uint32_t kMaskXml = 0x47D0;
// File > Open/Add and File > Open Read Only, File_Open, the command line and the recent files
// (MRI knee data included: without its bit no caller could reach it).
inline constexpr uint32_t kOpenKinds = 0x687 | kMaskMri;
inline constexpr uint32_t kOpenAllKinds = 0x67FF | kMaskMri;

// The open dialog's filter text for a mask: "Desc|p1; p2|" entries, closed by "All Files
// (*.*)|*.*||".
std::string MotionFileFilter(uint32_t mask);
// The same list as a Qt file dialog's filter: "Desc (p1 p2);;...".
std::string MotionDialogFilter(uint32_t mask);

// Which reader takes a file, by the dispatch table's rows.
enum class ImportRoute {
  workspace,
  normalDataText,
  normalDataArchive,
  dudozazer,
  text,
  plantarPressure,
  mvnx,
  gcd,
  pbr,
  aurora,
  skillTech,
  simm,
  mri,
  video,
  c3d,
  unrecognised,
};
// Every route of the dispatch table, in the order its rows are tried.
std::vector<ImportRoute> ImportRoutes();
// The route of path under mask (looks at the file's first bytes for the workspace and C3D rows).
ImportRoute RouteFor(const std::string& path, uint32_t mask);
// The format name a route's messages use ("TRC", "C3D", ...).
std::string RouteFormatName(ImportRoute route);

// .mpg, .mpeg, .avi, .mov, .qt and .m1v, in any case.
bool IsVideoPath(const std::string& path);
// The file opens and its second byte is the C3D header key 0x50.
bool IsC3DFile(const std::string& path);

class c3d;

// How a text import's model becomes a motion file: the C3D reader reads the parameters the model
// writes and the samples move from the model into the rows (direct; models of points and analog
// channels), or the model is written as whole C3D bytes and read back (the form every model takes).
enum class ModelReading { direct, throughC3DBytes };
// The motion file of the model registered under name (the model's data are taken); null with the
// reason when the model makes no readable trial.
std::unique_ptr<C3DFile> MotionFileFromModel(c3d& model, CDataTable* table, const std::string& name,
                                             std::string& error, ModelReading reading = ModelReading::direct);

// Reads a text motion or analog file (with the ANC companion of a TRC file) as a C3D motion file
// registered under name; null with the reason when it cannot be read. Warnings of a successful
// reading are appended to warnings.
std::unique_ptr<C3DFile> ImportTextMotionFile(const std::string& path, CDataTable* table, const std::string& name,
                                              std::string& error, std::vector<std::string>& warnings);
// The same for text held in memory (the companion is looked for beside path).
std::unique_ptr<C3DFile> ImportTextMotionBytes(std::string_view text, const std::string& path, CDataTable* table,
                                               const std::string& name, std::string& error,
                                               std::vector<std::string>& warnings);

// What is said of a file that is not there, after "<path> failed to open!  ": the system's reason
// beside the customary words.
inline constexpr const char* kMissingFileReason = "File may have been deleted! (No such file or directory)";

// Opens one file. The clash action (0 ask, 1 rename with suffix, 2 ignore) and suffix go to the
// workspace's clash check; name receives the name the file was entered under. With a log,
// failures are "Error!" lines of the log, else message boxes. analogRepairMode is the C3D
// reader's (the repair commands' modes).
bool OpenFileByExtension(const std::string& path, uint32_t mask, std::string& name, int32_t clashAction,
                         const std::string& suffix, CProcessingLog* log = nullptr, int analogRepairMode = 0);

// Shows each video with the open motion file of its name with the extension .c3d (the same file
// however the two are named: relative, absolute, through a link to the folder), so that the player
// finds it and no output replaces it; a video no open motion file takes is said (an "Error!" line
// of the log, else a message box) and attached to none. The count attached.
int AttachVideos(const std::vector<std::string>& videos, CProcessingLog* log = nullptr);

// Opens every chosen path in order (videos last, attached by AttachVideos); opened receives the
// names of the files taken. With exactly one path the file registered under it becomes the active
// file. True when a path was taken in hand.
bool OpenMotionFiles(std::vector<std::string>& opened, uint32_t mask, const std::vector<std::string>& chosen,
                     int32_t clashAction, const std::string& suffix, CProcessingLog* log = nullptr);

// Called with each C3D trial a KINARM recorded once it is in the workspace (the device models
// install it); null for none.
using KinarmTrialHook = void (*)(C3DFile& trial);
void SetKinarmTrialHook(KinarmTrialHook hook);

// Called with each C3D trial opened, its path and the application mode once it is in the
// workspace and before the recent-file list is updated (the calibration tester and locator set
// up their trials in modes 8 and 9); null for none.
using DeviceTrialHook = void (*)(C3DFile& trial, const std::string& path, int32_t mode);
void SetDeviceTrialHook(DeviceTrialHook hook);

// Imports one analog companion file (an NDI V# or O# file) into the open motion file registered
// as trialName, with a log of its own; answers the error lines of a refused import, or the warning
// lines of one imported. Installed by the analog import commands. A Dudozazer marker file opened runs it
// for each of its companions and reports those lines as warnings of the marker file.
using CompanionAnalogImport =
    std::function<std::vector<std::string>(const std::string& trialName, const std::string& companionPath)>;
// Installs the import (an empty function removes it).
void SetCompanionAnalogImport(CompanionAnalogImport import);

// Installs the dispatcher as the workspace's file readers; Remove takes it out again.
void InstallImporters();
void RemoveImporters();

}  // namespace kw::importers

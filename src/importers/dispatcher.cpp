#include "importers/dispatcher.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/message_boxes.h"
#include "core/persistent_object.h"
#include "core/processing_log.h"
#include "core/settings.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/normal_data_import.h"
#include "importers/ascii_import.h"
#include "importers/ndi_readers.h"
#include "importers/tracked_item_readers.h"
#include "importers/parotec_reader.h"
#include "importers/vendor_readers.h"
#include "importers/text_bytes.h"
#include "platform/archive.h"
#include "platform/user_interface.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/file_list.h"
#include "workspace/name_clash.h"
#include "workspace/open_close.h"

namespace kw::importers {

namespace {

KinarmTrialHook g_kinarmTrialHook = nullptr;
DeviceTrialHook g_deviceTrialHook = nullptr;

namespace fs = std::filesystem;

std::string ExtensionOf(const std::string& path) {
  const std::string name = fs::path(path).filename().string();
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : LowerCopy(TrimmedView(name.substr(dot)));
}

std::string PrefixOf(const std::string& path) {
  return LowerCopy(TrimmedView(fs::path(path).filename().string().substr(0, 2)));
}

bool IsAny(const std::string& value, std::initializer_list<const char*> options) {
  for (const char* o : options)
    if (value == o) return true;
  return false;
}

// Where the dispatcher's messages go: the caller's log, else a message box that begins as the
// program's other open failures do ("Unable to open <path>") and then gives the message.
class Reporter {
 public:
  Reporter(CProcessingLog* log, std::string path) : log_(log), path_(std::move(path)) {}
  void Error(const std::string& text) const { Say("Error! " + text); }
  // The dispatcher's own fixed texts ("... is not a recognized file format!").
  void Plain(const std::string& text) const {
    if (log_ != nullptr) {
      log_->AddString("\tError! " + text, LOG_ERROR);
    } else {
      Box(text, kw::platform::MB_ICONEXCLAMATION);
    }
  }
  void Warnings(const std::vector<std::string>& warnings) const {
    if (warnings.empty()) return;
    if (log_ != nullptr) {
      for (const std::string& w : warnings) log_->AddString("\tWarning! " + path_ + ": " + w, LOG_WARNING);
      return;
    }
    std::string text = path_ + ":";
    for (const std::string& w : warnings) text += "\n" + w;
    ShowMessageBox(text, nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONINFORMATION);
  }

 private:
  void Say(const std::string& text) const {
    if (log_ != nullptr) {
      log_->AddString("\t" + text, LOG_ERROR);
    } else {
      Box(text, kw::platform::MB_ICONEXCLAMATION);
    }
  }
  void Box(const std::string& text, unsigned icon) const {
    ShowMessageBox("Unable to open " + path_ + "\n\n" + text, nullptr, 0, kw::platform::MB_OK | icon);
  }
  CProcessingLog* log_;
  std::string path_;
};

void RememberOpened(const std::string& path) {
  if (kw::workspace::Readers().addToRecentFiles) kw::workspace::Readers().addToRecentFiles(path);
  const fs::path folder = fs::path(path).parent_path();
  WriteProfileStdString("Recent Folder", "FilePath", folder.empty() ? std::string() : folder.string() + "/");
}

// The C3D motion file read from the model bytes of a text import.
std::unique_ptr<C3DFile> ReadModel(c3d& model, CDataTable* table, const std::string& name, std::string& error) {
  std::string bytes;
  if (!model.WriteC3DBytes(bytes, error)) return nullptr;
  auto file = std::make_unique<C3DFile>(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), table, name);
  if (!file->ReadSucceeded()) {
    error = file->GetReadError().empty() ? "its data do not make a readable trial" : file->GetReadError();
    return nullptr;
  }
  return file;
}

CompanionAnalogImport& CompanionImport() {
  static CompanionAnalogImport import;
  return import;
}

// The motion file of a vendor recording read whole by its parser; null, with the reason, when
// the file cannot be read or the parser refuses it.
template <typename Recording, typename Parse, typename Make>
std::unique_ptr<C3DFile> ReadVendorMotionFile(const std::string& path, CDataTable* table, const std::string& name,
                                              Parse parse, Make make, std::string& error) {
  std::string bytes;
  if (!ReadFileBytes(fs::path(path), bytes, error)) return nullptr;
  Recording recording;
  if (!parse(bytes, recording, error)) return nullptr;
  return make(recording, table, name);
}

}  // namespace

void SetCompanionAnalogImport(CompanionAnalogImport import) { CompanionImport() = std::move(import); }

std::string MotionFileFilter(uint32_t mask) {
  std::string filter;
  if ((mask & 0x3) == 0x3)
    filter += "Motion Files (*.c3d, *.kwo)|*.c3d; *.smt; *.kwo;  *.kwt; *.avi; *.qt; *.mov; *.mpg; *.mpeg; *.m1v|";
  if (mask & kMaskC3D) filter += "Capture File (*.c3d)|*.c3d; *.smt; *.avi; *.qt; *.mov; *.mpg; *.mpeg; *.m1v|";
  if (mask & kMaskWorkspace) filter += "Brevant Document (*.kwo)|*.kwo|";
  if (mask & kMaskNormalData) filter += "Normal Data (*.p2d, *.avg, *.knd)|*.p2d; *.avg; *.knd|";
  if (mask & kMaskSimm) filter += "SIMM Data File (*.motion)|*.motion|";
  if (mask & kMaskText) filter += "Ascii File (*.txt,*.ascii,*fsv,*tsv,*trc)|*.txt; *.ascii; *.fsv; *.tsv; *.trc|";
  if (mask & kMaskGcd) filter += "Vicon GCD File (*.gcd)|*.gcd|";
  if (mask & kMaskPbr) filter += "RunTech PBR File (*.pbr)|*.pbr|";
  if (mask & kMaskAurora) filter += "NDI Aurora File (*.ndi)|*.ndi|";
  if (mask & kMaskSkillTech) filter += "Skill Technologies Ascii File (*.rw3, *sm3)|*.rw3; *sm3|";
  if (mask & kMaskMri) filter += "MRI Data (*.dat)|*.dat|";
  if (mask & kMaskXml) filter += "Xml File (*.xml,*.mvnx)|*.xml; *.mvnx|";
  filter += "All Files (*.*)|*.*||";
  return filter;
}

std::string MotionDialogFilter(uint32_t mask) {
  const std::string filter = MotionFileFilter(mask);
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t bar = filter.find('|'); bar != std::string::npos; bar = filter.find('|', start)) {
    parts.push_back(filter.substr(start, bar - start));
    start = bar + 1;
  }
  std::string result;
  for (size_t i = 0; i + 1 < parts.size() && !parts[i].empty(); i += 2) {
    std::string description = parts[i];
    const size_t open = description.rfind(" (");
    if (open != std::string::npos && description.back() == ')') description.erase(open);
    std::string patterns;
    for (char c : parts[i + 1]) {
      const bool separator = c == ';' || c == ' ';
      if (separator) {
        if (!patterns.empty() && patterns.back() != ' ') patterns += ' ';
      } else {
        patterns += c;
      }
    }
    while (!patterns.empty() && patterns.back() == ' ') patterns.pop_back();
    if (!result.empty()) result += ";;";
    result += description + " (" + patterns + ")";
  }
  return result;
}

bool IsVideoPath(const std::string& path) {
  return IsAny(ExtensionOf(path), {".mpg", ".mpeg", ".avi", ".mov", ".qt", ".m1v"});
}

bool IsC3DFile(const std::string& path) {
  std::ifstream in(fs::path(path), std::ios::binary);
  char bytes[2] = {0, 0};
  return in && in.read(bytes, 2) && static_cast<unsigned char>(bytes[1]) == 0x50;
}

ImportRoute RouteFor(const std::string& path, uint32_t mask) {
  const std::string extension = ExtensionOf(path);
  if (!IsAny(extension, {".p2d", ".avg", ".c3d"}) && (mask & kMaskWorkspace) && IsWorkspaceFile(path))
    return ImportRoute::workspace;
  if (IsAny(extension, {".avg", ".p2d"}) && (mask & kMaskNormalData)) return ImportRoute::normalDataText;
  if (extension == ".knd" && (mask & kMaskNormalData)) return ImportRoute::normalDataArchive;
  if (extension != ".c3d" && PrefixOf(path) == "c#" && (mask & kMaskAurora)) return ImportRoute::dudozazer;
  if (IsAny(extension, {".txt", ".trc", ".anc", ".fsv", ".tsv"}) && (mask & kMaskText)) return ImportRoute::text;
  if (extension == ".ascii" && (mask & kMaskText)) return ImportRoute::plantarPressure;
  if (extension == ".mvnx" && (mask & kMaskXml)) return ImportRoute::mvnx;
  if (extension == ".gcd" && (mask & kMaskGcd)) return ImportRoute::gcd;
  if (extension == ".pbr" && (mask & kMaskPbr)) return ImportRoute::pbr;
  if (extension == ".ndi" && (mask & kMaskAurora)) return ImportRoute::aurora;
  if (IsAny(extension, {".rw3", ".sm3"}) && (mask & kMaskSkillTech)) return ImportRoute::skillTech;
  if (extension == ".motion" && (mask & kMaskSimm)) return ImportRoute::simm;
  if (extension == ".dat" && (mask & kMaskMri)) return ImportRoute::mri;
  if (IsVideoPath(path)) return ImportRoute::video;
  if ((mask & kMaskC3D) && IsC3DFile(path)) return ImportRoute::c3d;
  return ImportRoute::unrecognised;
}

std::string RouteFormatName(ImportRoute route) {
  switch (route) {
    case ImportRoute::workspace: return "workspace";
    case ImportRoute::normalDataText:
    case ImportRoute::normalDataArchive: return "normal data";
    case ImportRoute::dudozazer: return "Dudozazer";
    case ImportRoute::text: return "text motion data";
    case ImportRoute::plantarPressure: return "plantar pressure";
    case ImportRoute::mvnx: return "MVNX";
    case ImportRoute::gcd: return "GCD";
    case ImportRoute::pbr: return "PBR";
    case ImportRoute::aurora: return "Aurora";
    case ImportRoute::skillTech: return "SkillTech";
    case ImportRoute::simm: return "SIMM motion";
    case ImportRoute::mri: return "MRI knee";
    case ImportRoute::video: return "video";
    case ImportRoute::c3d: return "C3D";
    case ImportRoute::unrecognised: break;
  }
  return "unknown";
}

std::unique_ptr<C3DFile> ImportTextMotionBytes(std::string_view text, const std::string& path, CDataTable* table,
                                               const std::string& name, std::string& error,
                                               std::vector<std::string>& warnings) {
  KWAsciiBasedC3DFile frame(text, path);
  if (!frame.Succeeded()) {
    error = (frame.Format().empty() ? std::string() : "(" + frame.Format() + ") ") + frame.Error();
    return nullptr;
  }
  warnings.insert(warnings.end(), frame.Warnings().begin(), frame.Warnings().end());
  if (!frame.GetCompanionPath().empty()) {
    KWAsciiBasedC3DFile companion(frame.GetCompanionPath());
    std::string reason = companion.Error();
    if (companion.Succeeded() && companion.Format() == "ANC" && frame.AnalogRateFits(companion, reason)) {
      frame.Merge(companion);
    } else {
      if (reason.empty()) reason = "it is not read as an ANC file.";
      warnings.push_back("its analog file " + frame.GetCompanionPath() + " was not merged: " + reason);
    }
  }
  return ReadModel(frame, table, name, error);
}

std::unique_ptr<C3DFile> ImportTextMotionFile(const std::string& path, CDataTable* table, const std::string& name,
                                              std::string& error, std::vector<std::string>& warnings) {
  std::string bytes;
  if (!ReadFileBytes(fs::path(path), bytes, error)) return nullptr;
  return ImportTextMotionBytes(bytes, path, table, name, error, warnings);
}

bool OpenFileByExtension(const std::string& path, uint32_t mask, std::string& name, int32_t clashAction,
                         const std::string& suffix, CProcessingLog* log, int analogRepairMode) {
  const Reporter report(log, path);
  name = path;
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files == nullptr || g_pDataTable == nullptr) {
    report.Plain(path + " failed to open!  There is no workspace.");
    return false;
  }
  std::error_code code;
  if (!fs::is_regular_file(fs::path(path), code)) {
    report.Plain(path + " failed to open!  File may have been deleted!");
    return false;
  }
  const ImportRoute route = RouteFor(path, mask);
  const std::string format = RouteFormatName(route);
  // Files that become motion files go through the clash check first.
  const bool motionFile =
      IsAny(format, {"text motion data", "MVNX", "SIMM motion", "C3D", "Dudozazer", "Aurora", "SkillTech", "MRI knee"}) ||
      route == ImportRoute::plantarPressure;
  if (motionFile) {
    CObjList& list = files->objectList;
    const WorkspaceClashState saved = list.clash;
    list.clashMode = clashAction;
    list.clashSuffix = suffix;
    std::string entered = path;
    const bool keep = CClashActionDlg::FindClash(list, entered, false);
    list.clash = saved;
    if (!keep) {
      report.Plain(path + " was not opened: a file of that name is open already.");
      return false;
    }
    name = entered;
  }
  // A C3D trial is handed to the device hook between joining the workspace and the recent files.
  auto addMotionFile = [&](std::unique_ptr<C3DFile> file, const std::vector<std::string>& warnings,
                           bool deviceTrial = false) {
    report.Warnings(warnings);
    C3DFile* added = file.release();
    files->AddFileToWorkspace(added);
    if (deviceTrial && g_deviceTrialHook != nullptr) g_deviceTrialHook(*added, path, g_ApplicationMode);
    RememberOpened(path);
    return true;
  };
  switch (route) {
    case ImportRoute::workspace: {
      if (g_pDocument == nullptr) {
        report.Error(path + " could not be read as a workspace: there is no workspace document.");
        return false;
      }
      if (!g_pDocument->CBrevantDoc::OnOpenDocument(path)) return false;  // the document told why
      g_pDocument->SetPathName(path, true);
      RememberOpened(path);
      return true;
    }
    case ImportRoute::normalDataText:
      ImportNormalDataFile(path);
      RememberOpened(path);
      return true;
    case ImportRoute::normalDataArchive: {
      std::string bytes, reason;
      if (!ReadFileBytes(fs::path(path), bytes, reason)) {
        report.Error(path + " could not be read as normal data: " + reason);
        return false;
      }
      try {
        CMemFile memory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        CArchive archive(&memory, CArchive::load, g_pDocument);
        g_pDataTable->SerializeNormalData("", archive, 0);
      } catch (const std::exception&) {
        report.Error(path + " could not be read as normal data: the file ends early or is damaged.");
        return false;
      }
      RememberOpened(path);
      return true;
    }
    case ImportRoute::text: {
      std::string error;
      std::vector<std::string> warnings;
      std::unique_ptr<C3DFile> file = ImportTextMotionFile(path, g_pDataTable, name, error, warnings);
      if (file == nullptr) {
        // A normal-data export that no motion reader takes is read as normal data.
        std::string bytes, reason;
        if (ReadFileBytes(fs::path(path), bytes, reason) && KWAsciiBasedC3DFile(bytes, path).Format() == "normal data") {
          ImportNormalDataFile(path);
          RememberOpened(path);
          return true;
        }
        report.Error(path + " could not be read as text motion data: " + error);
        return false;
      }
      return addMotionFile(std::move(file), warnings);
    }
    case ImportRoute::mvnx:
    case ImportRoute::simm: {
      std::string error;
      std::vector<std::string> warnings;
      std::unique_ptr<C3DFile> file;
      if (route == ImportRoute::mvnx) {
        file = ReadMvnxMotionFile(path, g_pDataTable, name, error);
      } else {
        // The SIMM table drives the model of the motion file the selection names.
        ZIdCapDataFile* source = files->FindFile(files->GetSelectionText());
        if (source == nullptr) {
          report.Error("Cannot open file until a motion file is selected.");
          return false;
        }
        file = ReadSimmMotionFile(path, g_pDataTable, name, *source, *files, error, warnings);
      }
      if (file == nullptr) {
        report.Error(path + " could not be read as " + format + ": " + error);
        return false;
      }
      return addMotionFile(std::move(file), warnings);
    }
    case ImportRoute::gcd:
    case ImportRoute::pbr: {
      std::string error;
      const bool read = route == ImportRoute::gcd ? ImportGcdFile(path, &error) : ImportPbrFile(path, &error);
      if (!read) {
        report.Error(path + " could not be read as " + format + ": " + error);
        return false;
      }
      RememberOpened(path);
      return true;
    }
    case ImportRoute::plantarPressure: {
      auto file = std::make_unique<CParomedBasedC3DFile>(path, g_pDataTable, name);
      if (!file->Succeeded()) {
        const std::string reason = file->Error();
        file.reset();  // takes its signals out of the table again
        report.Error(path + " could not be read as " + format + ": " + reason);
        return false;
      }
      const std::vector<std::string> warnings = file->Warnings();
      return addMotionFile(std::move(file), warnings);
    }
    case ImportRoute::dudozazer:
    case ImportRoute::aurora:
    case ImportRoute::skillTech: {
      std::string error;
      std::unique_ptr<C3DFile> file;
      if (route == ImportRoute::dudozazer) {
        file = ReadVendorMotionFile<DudozazerRecording>(path, g_pDataTable, name, ParseDudozazerFile,
                                                        MakeDudozazerMotionFile, error);
      } else if (route == ImportRoute::aurora) {
        file = ReadVendorMotionFile<AuroraRecording>(path, g_pDataTable, name, ParseAuroraText, MakeAuroraMotionFile,
                                                     error);
      } else {
        file = ReadVendorMotionFile<SkillTechRecording>(path, g_pDataTable, name, ParseSkillTechText,
                                                        MakeSkillTechMotionFile, error);
      }
      if (file == nullptr) {
        report.Error(path + " could not be read as " + format + " data: " + error);
        return false;
      }
      const std::string registered = file->GetFileName();
      addMotionFile(std::move(file), {});
      // The V# and O# analog files beside a marker file join it, each imported with a log of its own;
      // a refused one is reported with the marker file.
      if (route == ImportRoute::dudozazer && CompanionImport())
        for (const std::string& companion : DudozazerCompanionFiles(path))
          report.Warnings(CompanionImport()(registered, companion));
      return true;
    }
    case ImportRoute::mri: {
      std::string bytes, error;
      MriKneePoses poses;
      if (!ReadFileBytes(fs::path(path), bytes, error) || !ParseMriKneeText(bytes, poses, error)) {
        report.Error(path + " could not be read as " + format + " data: " + error);
        return false;
      }
      const MriKneeModelMaker& maker = InstalledMriKneeModelMaker();
      if (!maker) {
        report.Error(path + " could not be opened: the MRI knee model is not available in this build.");
        return false;
      }
      // The model is made for the file in the workspace; when it cannot be, the file goes again.
      C3DFile* file = MakeMriKneeMotionFile(poses, g_pDataTable, name).release();
      const std::string registered = file->GetFileName();
      files->AddFileToWorkspace(file);
      std::string modelName = LowerCopy(path);
      modelName.erase(modelName.find_last_not_of(" \t\r\n\f\v") + 1);
      if (!maker(*file, poses, modelName, error)) {
        files->RemoveFile(registered);
        report.Error(path + " could not be opened: its knee model could not be made: " + error);
        return false;
      }
      RememberOpened(path);
      return true;
    }
    case ImportRoute::video:
      return true;  // attached by the open pass, never read as motion data
    case ImportRoute::c3d: {
      auto file = std::make_unique<C3DFile>(path, g_pDataTable, name, analogRepairMode);
      if (!file->ReadSucceeded()) {
        const std::string reason = file->GetReadError();
        file.reset();  // takes its signals out of the table again
        report.Plain(path + " failed to open!  " + (reason.empty() ? "It is not a readable C3D file." : reason));
        return false;
      }
      const std::vector<std::string> warnings = file->GetReadWarnings();
      C3DFile* opened = file.get();
      if (!addMotionFile(std::move(file), warnings, true)) return false;
      if (opened->IsBkinFile() && g_kinarmTrialHook != nullptr) g_kinarmTrialHook(*opened);
      return true;
    }
    case ImportRoute::unrecognised: break;
  }
  report.Plain(path + " is not a recognized file format!");
  return false;
}

bool OpenMotionFiles(std::vector<std::string>& opened, uint32_t mask, const std::vector<std::string>& chosen,
                     int32_t clashAction, const std::string& suffix, CProcessingLog* log) {
  opened.clear();
  std::vector<std::string> videos;
  int counted = 0;
  for (const std::string& path : chosen) {
    ++counted;
    if (IsVideoPath(path)) {
      videos.push_back(path);
      continue;
    }
    if (path.empty()) continue;
    std::string name;
    if (OpenFileByExtension(path, mask, name, clashAction, suffix, log)) opened.push_back(name);
  }
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files == nullptr) return counted > 0;
  for (const std::string& video : videos) {
    const std::string motion = fs::path(video).replace_extension(".c3d").string();
    for (int32_t i = 0; i < files->objectList.GetSize(); ++i) {
      auto* file = dynamic_cast<ZIdCapDataFile*>(files->objectList.GetAt(i));
      if (file == nullptr || !EqualsNoCase(file->GetFileName(), motion)) continue;
      ZIdCapDataFile* loaded = files->FindFile(file->GetFileName());
      (loaded != nullptr ? loaded : file)->SetVideoFileName(video);
      break;
    }
  }
  // One path: its motion file becomes the active file (none when it was not read), except a
  // workspace, which brings the selection it was saved with. Several: none is active.
  if (counted == 1 && RouteFor(chosen.front(), mask) != ImportRoute::workspace)
    files->SetActiveFile(files->FindFileNoLoad(chosen.front()));
  if (counted > 1) files->SetActiveFile(nullptr);
  return counted > 0;
}

void SetKinarmTrialHook(KinarmTrialHook hook) { g_kinarmTrialHook = hook; }
void SetDeviceTrialHook(DeviceTrialHook hook) { g_deviceTrialHook = hook; }

void InstallImporters() {
  WorkspaceReaders& readers = kw::workspace::Readers();
  readers.openFileWithMask = [](const std::string& path, uint32_t mask) {
    std::string name;
    return OpenFileByExtension(path, mask, name, 0, "");
  };
  readers.openMotionFiles = [](const std::vector<std::string>& paths, uint32_t mask) {
    std::vector<std::string> opened;
    OpenMotionFiles(opened, mask, paths, 0, "");
    return opened;
  };
  InstallVendorImporters();
}

void RemoveImporters() {
  WorkspaceReaders& readers = kw::workspace::Readers();
  readers.openFileWithMask = nullptr;
  readers.openMotionFiles = nullptr;
  RemoveVendorImporters();
}

}  // namespace kw::importers

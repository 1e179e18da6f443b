#include "importers/dispatcher.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

#include "core/message_boxes.h"
#include "core/persistent_object.h"
#include "core/processing_log.h"
#include "core/settings.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/workspace_services.h"
#include "importers/ascii_import.h"
#include "importers/ndi_readers.h"
#include "importers/normal_data_import.h"
#include "importers/tracked_item_readers.h"
#include "importers/parotec_reader.h"
#include "importers/vendor_readers.h"
#include "importers/text_bytes.h"
#include "platform/archive.h"
#include "platform/file_access.h"
#include "platform/files_read.h"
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
  // Whether the messages go to a log (a pipeline run) rather than to message boxes.
  bool Logs() const { return log_ != nullptr; }
  void Error(const std::string& text) const { Say("Error! " + text); }
  // The dispatcher's own fixed texts ("... is not a recognized file format!").
  void Plain(const std::string& text) const {
    if (log_ != nullptr) {
      log_->AddString("\tError! " + text, LOG_ERROR);
    } else {
      Box(text, kw::platform::MB_ICONEXCLAMATION);
    }
  }
  // In the log, or among the notes of the open where none is kept (kw::workspace::TellReadWarnings).
  void Warnings(const std::vector<std::string>& warnings) const {
    if (warnings.empty()) return;
    if (log_ == nullptr) {
      kw::workspace::TellReadWarnings(path_, warnings);
      return;
    }
    for (const std::string& w : warnings) log_->AddString("\t" + kw::workspace::ReadWarningLine(path_, w), LOG_WARNING);
  }
  // Notes of what a reader did that is no damage ("Info! ..."): in the log as information, else
  // gathered into the one message of the open (kw::workspace::TellReadNotes).
  void Notes(const std::vector<std::string>& notes) const {
    if (log_ == nullptr) {
      kw::workspace::TellReadNotes(notes);
      return;
    }
    for (const std::string& n : notes) log_->AddString("\t" + n, LOG_INFORMATION);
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

// The warnings of a merge that filled frames in or dropped samples.
void MergeWarnings(const c3d::MergeFill& fill, const std::string& companion, std::vector<std::string>& warnings) {
  if (fill.zeroAnalogFrames > 0)
    warnings.push_back("its analog file " + companion + " ends " + std::to_string(fill.zeroAnalogFrames) +
                       " frames before the markers; the samples of those frames are 0");
  if (fill.missingPointFrames > 0)
    warnings.push_back("the markers end " + std::to_string(fill.missingPointFrames) + " frames before its analog file " +
                       companion + "; the markers of those frames are missing");
  if (fill.droppedSamples > 0)
    warnings.push_back(std::to_string(fill.droppedSamples) + " samples of its analog file " + companion +
                       " after the last whole frame were left out");
}

// A text import from its filled frame: the companion merged, the model read as a motion file.
std::unique_ptr<C3DFile> ImportFrame(KWAsciiBasedC3DFile& frame, CDataTable* table, const std::string& name,
                                     std::string& error, std::vector<std::string>& warnings) {
  if (!frame.Succeeded()) {
    error = (frame.Format().empty() ? std::string() : "(" + frame.Format() + ") ") + frame.Error();
    return nullptr;
  }
  warnings.insert(warnings.end(), frame.Warnings().begin(), frame.Warnings().end());
  if (!frame.GetCompanionPath().empty()) {
    const std::string companionPath = frame.GetCompanionPath();
    KWAsciiBasedC3DFile companion(companionPath, KWAsciiBasedC3DFile::AsFormat{frame.CompanionFormat()});
    companion.ForgetText();
    std::string reason = companion.Error();
    if (companion.Succeeded() && frame.CompanionFits(companion, reason)) {
      // Said of the companion, whose lines they count.
      for (const std::string& warning : companion.Warnings())
        warnings.push_back("its analog file " + companionPath + ": " + warning);
      MergeWarnings(frame.Merge(companion), companionPath, warnings);
    } else {
      if (reason.empty()) reason = "it is not read as its analog file.";
      warnings.push_back("its analog file " + companionPath + " was not merged: " + reason);
    }
  }
  return MotionFileFromModel(frame, table, name, error);
}

CompanionAnalogImport& CompanionImport() {
  static CompanionAnalogImport import;
  return import;
}

// The motion file of a vendor recording read whole by its parser; null, with the reason, when
// the file cannot be read or the parser refuses it.
template <typename Recording, typename Parse, typename Make>
std::unique_ptr<C3DFile> ReadVendorMotionFile(const std::string& path, CDataTable* table, const std::string& name,
                                              Parse parse, Make make, std::string& error,
                                              std::vector<std::string>* warnings = nullptr) {
  std::string bytes;
  if (!ReadFileBytes(fs::path(path), bytes, error)) return nullptr;
  Recording recording;
  if (!parse(bytes, recording, error)) return nullptr;
  if constexpr (requires { recording.warnings; })
    if (warnings != nullptr) *warnings = recording.warnings;
  return make(recording, table, name);
}

}  // namespace

void SetCompanionAnalogImport(CompanionAnalogImport import) { CompanionImport() = std::move(import); }

std::string MotionFileFilter(uint32_t mask) {
  std::string filter;
  if ((mask & 0x3) == 0x3)
    filter += std::string("Motion Files (*.c3d, *.kwo)|*.c3d; *.smt; *.kwo;  *.kwt; *.avi; *.qt; *.mov; *.mpg; *.mpeg; *.m1v") + (mask & kMaskText ? "; *.trc|" : "|");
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
  // Only a regular file is looked into (a FIFO would hold the caller).
  if (!kw::platform::WhyFileUnreadable(path).empty()) return false;
  std::ifstream in(fs::path(path), std::ios::binary);  // not an input: its first bytes tell its kind
  char bytes[2] = {0, 0};
  return in && in.read(bytes, 2) && static_cast<unsigned char>(bytes[1]) == 0x50;
}

std::unique_ptr<C3DFile> ImportTextMotionBytes(std::string_view text, const std::string& path, CDataTable* table,
                                               const std::string& name, std::string& error,
                                               std::vector<std::string>& warnings) {
  KWAsciiBasedC3DFile frame(text, path);
  return ImportFrame(frame, table, name, error, warnings);
}

std::unique_ptr<C3DFile> ImportTextMotionFile(const std::string& path, CDataTable* table, const std::string& name,
                                              std::string& error, std::vector<std::string>& warnings) {
  FileText text;
  if (!text.Open(fs::path(path), error)) return nullptr;
  KWAsciiBasedC3DFile frame(text, path);
  // The model holds what the text gave.
  frame.ForgetText();
  text.Close();
  return ImportFrame(frame, table, name, error, warnings);
}

namespace {

// What a route looks at: the file's extension (from its last ".", lower case) and the first two
// characters of its name (lower case), its path and the caller's mask.
struct FileKey {
  const std::string& path;
  std::string extension;
  std::string prefix;
  uint32_t mask;
  bool Is(std::initializer_list<const char*> extensions) const { return IsAny(extension, extensions); }
  bool Any(uint32_t bits) const { return (mask & bits) != 0; }
};

struct Route;

// One file in hand: where it is entered, where its messages go.
struct Opening {
  const std::string& path;
  const std::string& name;  // the name the clash check gave
  const Reporter& report;
  CWorkspaceFileList& files;
  const Route& route;
  int analogRepairMode;

  // "Error! <path> could not be read as <format>: <reason>"; false.
  bool Refuse(const std::string& reason) const;
  // Adds a read motion file to the workspace with its warnings, hands a C3D trial to the device
  // hook and remembers the path; true.
  bool AddMotionFile(std::unique_ptr<C3DFile> file, const std::vector<std::string>& warnings,
                     bool deviceTrial = false) const {
    report.Warnings(warnings);
    C3DFile* added = file.release();
    files.AddFileToWorkspace(added);
    if (deviceTrial && g_deviceTrialHook != nullptr) g_deviceTrialHook(*added, path, g_ApplicationMode);
    RememberOpened(path);
    return true;
  }
  // A file read into the signal table: remembered, the document modified.
  bool Read() const {
    kw::data::Workspace().SetModifiedFlag(true);
    RememberOpened(path);
    return true;
  }
};

// A row of the dispatch table: the first row that takes a file reads it.
struct Route {
  ImportRoute kind;
  const char* format;  // as refusals name it: "could not be read as <format>"
  bool motionFile;     // it becomes a motion file: the clash check runs first
  bool (*takes)(const FileKey&);
  bool (*open)(const Opening&);
};

bool Opening::Refuse(const std::string& reason) const {
  report.Error(path + " could not be read as " + route.format + ": " + reason);
  return false;
}

// ---- The readers of the rows ----

// Records the boxes shown while it is installed and passes every request on to the interface
// installed before (the headless one only when none was): the user sees the reader's boxes and
// answers its questions. A notice (an OK box) that the caller logs itself is only recorded.
class RecordingUserInterface : public kw::platform::IUserInterface {
 public:
  explicit RecordingUserInterface(bool noticesLogged)
      : previous_(kw::platform::SetUserInterface(nullptr)),
        answering_(&kw::platform::UserInterface()),
        noticesLogged_(noticesLogged) {
    if (previous_ != nullptr) answering_ = previous_;
    kw::platform::SetUserInterface(this);
  }
  ~RecordingUserInterface() override { kw::platform::SetUserInterface(previous_); }
  RecordingUserInterface(const RecordingUserInterface&) = delete;
  RecordingUserInterface& operator=(const RecordingUserInterface&) = delete;
  int ShowMessageBox(const kw::platform::MessageBoxRequest& request) override {
    texts.push_back(request.text);
    if (noticesLogged_ && (request.style & 0xF) == kw::platform::MB_OK) return kw::platform::IDOK;
    return answering_->ShowMessageBox(request);
  }
  bool OpenAddress(const std::string& verb, const std::string& address) override {
    return answering_->OpenAddress(verb, address);
  }
  void Beep(unsigned sound) override { answering_->Beep(sound); }
  bool PlaySoundFile(const std::string& file) override { return answering_->PlaySoundFile(file); }
  bool PlayNamedSound(const std::string& sound) override { return answering_->PlayNamedSound(sound); }
  bool SetClipboardText(const std::string& text) override { return answering_->SetClipboardText(text); }
  std::string GetClipboardText() override { return answering_->GetClipboardText(); }
  std::optional<std::string> BrowseForFolder(const std::string& title, const std::string& start) override {
    return answering_->BrowseForFolder(title, start);
  }
  std::optional<std::string> PromptText(const std::string& title, const std::string& label,
                                        const std::string& initial) override {
    return answering_->PromptText(title, label, initial);
  }
  std::vector<std::string> texts;

 private:
  kw::platform::IUserInterface* previous_;
  kw::platform::IUserInterface* answering_;
  bool noticesLogged_;
};

bool OpenWorkspace(const Opening& o) {
  if (g_pDocument == nullptr) return o.Refuse("there is no workspace document.");
  bool opened = false;
  std::vector<std::string> shown;
  {
    RecordingUserInterface recording(o.report.Logs());
    opened = g_pDocument->CBrevantDoc::OnOpenDocument(o.path);
    shown = std::move(recording.texts);
  }
  if (!opened) {
    // The document's boxes say why; a pipeline run's log names it too.
    if (!shown.empty() && !o.report.Logs()) return false;
    std::string reason;
    for (std::string& text : shown) reason += (reason.empty() ? "" : " ") + text;
    if (reason.empty()) reason = "it ends early or is damaged.";
    // The document's own refusal already names the file and why: it is logged as it stands.
    constexpr std::string_view kError = "Error! ";
    if (reason.rfind(kError, 0) == 0 && reason.find(o.path) != std::string::npos) {
      o.report.Error(reason.substr(kError.size()));
      return false;
    }
    return o.Refuse(reason);
  }
  // What the document said about a workspace it did open stays in the log of a pipeline run.
  if (o.report.Logs()) o.report.Warnings(shown);
  g_pDocument->SetPathName(o.path, true);
  RememberOpened(o.path);
  return true;
}

bool OpenNormalDataText(const Opening& o) {
  std::string error;
  std::vector<std::string> warnings;
  if (!ImportNormalDataFile(o.path, error, &warnings)) return o.Refuse(error);
  o.report.Warnings(warnings);
  return o.Read();
}

bool OpenNormalDataArchive(const Opening& o) {
  std::string bytes, reason;
  if (!ReadFileBytes(fs::path(o.path), bytes, reason)) return o.Refuse(reason);
  try {
    CMemFile memory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    CArchive archive(&memory, CArchive::load, g_pDocument);
    g_pDataTable->SerializeNormalData("", archive, 0);
  } catch (const std::exception&) {
    return o.Refuse("the file ends early or is damaged.");
  }
  RememberOpened(o.path);
  return true;
}

bool OpenText(const Opening& o) {
  std::string error;
  std::vector<std::string> warnings;
  std::unique_ptr<C3DFile> file = ImportTextMotionFile(o.path, g_pDataTable, o.name, error, warnings);
  if (file != nullptr) return o.AddMotionFile(std::move(file), warnings);
  // A normal-data export that no motion reader takes is read as normal data.
  std::string bytes, reason;
  if (ReadFileBytes(fs::path(o.path), bytes, reason) && KWAsciiBasedC3DFile(bytes, o.path).Format() == "normal data") {
    std::vector<std::string> warnings;
    if (!ImportNormalDataFile(o.path, reason, &warnings)) return o.Refuse(reason);
    o.report.Warnings(warnings);
    return o.Read();
  }
  return o.Refuse(error);
}

bool OpenPlantarPressure(const Opening& o) {
  auto file = std::make_unique<CParomedBasedC3DFile>(o.path, g_pDataTable, o.name);
  if (!file->Succeeded()) {
    const std::string reason = file->Error();
    file.reset();  // takes its signals out of the table again
    return o.Refuse(reason);
  }
  const std::vector<std::string> warnings = file->Warnings();
  return o.AddMotionFile(std::move(file), warnings);
}

bool OpenMvnx(const Opening& o) {
  std::string error;
  std::unique_ptr<C3DFile> file = ReadMvnxMotionFile(o.path, g_pDataTable, o.name, error);
  return file != nullptr ? o.AddMotionFile(std::move(file), {}) : o.Refuse(error);
}

bool OpenSimm(const Opening& o) {
  // The SIMM table drives the model of the motion file the selection names.
  ZIdCapDataFile* source = o.files.FindFile(o.files.GetSelectionText());
  if (source == nullptr) {
    o.report.Error("Cannot open file until a motion file is selected.");
    return false;
  }
  std::string error;
  std::vector<std::string> warnings;
  std::unique_ptr<C3DFile> file = ReadSimmMotionFile(o.path, g_pDataTable, o.name, *source, o.files, error, warnings);
  return file != nullptr ? o.AddMotionFile(std::move(file), warnings) : o.Refuse(error);
}

bool OpenGcd(const Opening& o) {
  std::string error;
  std::vector<std::string> warnings;
  if (!ReadGcdIntoTable(o.path, *g_pDataTable, error, &warnings)) return o.Refuse(error);
  o.report.Warnings(warnings);
  return o.Read();
}

bool OpenPbr(const Opening& o) {
  std::string error;
  return ReadPbrIntoTable(o.path, *g_pDataTable, error) ? o.Read() : o.Refuse(error);
}

template <typename Recording, auto Parse, auto Make>
bool OpenVendorMotionFile(const Opening& o) {
  std::string error;
  std::vector<std::string> warnings;
  std::unique_ptr<C3DFile> file =
      ReadVendorMotionFile<Recording>(o.path, g_pDataTable, o.name, Parse, Make, error, &warnings);
  return file != nullptr ? o.AddMotionFile(std::move(file), warnings) : o.Refuse(error);
}

bool OpenDudozazer(const Opening& o) {
  std::string error;
  std::unique_ptr<C3DFile> file = ReadVendorMotionFile<DudozazerRecording>(
      o.path, g_pDataTable, o.name, ParseDudozazerFile, MakeDudozazerMotionFile, error);
  if (file == nullptr) return o.Refuse(error);
  const std::string registered = file->GetFileName();
  o.AddMotionFile(std::move(file), {});
  // The V# and O# analog files beside a marker file join it, each imported with a log of its own;
  // what a refused one says, and the warnings of one imported, are reported with the marker file.
  if (CompanionImport()) {
    std::vector<std::string> left;
    for (const std::string& companion : DudozazerCompanionFiles(o.path, &left))
      o.report.Warnings(CompanionImport()(registered, companion));
    o.report.Warnings(left);
  }
  return true;
}

bool OpenMri(const Opening& o) {
  std::string bytes, error;
  MriKneePoses poses;
  if (!ReadFileBytes(fs::path(o.path), bytes, error) || !ParseMriKneeText(bytes, poses, error)) return o.Refuse(error);
  const MriKneeModelMaker& maker = InstalledMriKneeModelMaker();
  if (!maker) {
    o.report.Error(o.path + " could not be opened: the MRI knee model is not available in this build.");
    return false;
  }
  // The model is made for the file in the workspace; when it cannot be, the file goes again.
  C3DFile* file = MakeMriKneeMotionFile(poses, g_pDataTable, o.name).release();
  const std::string registered = file->GetFileName();
  o.files.AddFileToWorkspace(file);
  std::string modelName = LowerCopy(o.path);
  modelName.erase(modelName.find_last_not_of(" \t\r\n\f\v") + 1);
  if (!maker(*file, poses, modelName, error)) {
    o.files.RemoveFile(registered);
    o.report.Error(o.path + " could not be opened: its knee model could not be made: " + error);
    return false;
  }
  o.report.Warnings(poses.warnings);
  RememberOpened(o.path);
  return true;
}

bool OpenVideo(const Opening&) { return true; }  // attached by the open pass, never read as motion data

bool OpenC3D(const Opening& o) {
  auto file = std::make_unique<C3DFile>(o.path, g_pDataTable, o.name, o.analogRepairMode);
  if (!file->ReadSucceeded()) {
    std::string reason = file->GetReadReason();
    if (!reason.empty()) reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
    file.reset();  // takes its signals out of the table again
    o.report.Plain(o.path + " failed to open!  " + (reason.empty() ? "It is not a readable C3D file." : reason + "."));
    return false;
  }
  const std::vector<std::string> warnings = file->GetReadWarnings();
  o.report.Notes(file->GetReadNotes());
  C3DFile* opened = file.get();
  o.AddMotionFile(std::move(file), warnings, true);
  if (opened->IsBkinFile() && g_kinarmTrialHook != nullptr) g_kinarmTrialHook(*opened);
  return true;
}

// The dispatch table, in the order its rows are tried. A format joins with one row.
const Route kRoutes[] = {
    {ImportRoute::workspace, "a workspace", false,
     [](const FileKey& k) {
       // Only a regular file is looked into (a FIFO would hold the caller).
       return !k.Is({".p2d", ".avg", ".c3d"}) && k.Any(kMaskWorkspace) &&
              kw::platform::WhyFileUnreadable(k.path).empty() && IsWorkspaceFile(k.path);
     },
     OpenWorkspace},
    {ImportRoute::normalDataText, "normal data", false,
     [](const FileKey& k) { return k.Is({".avg", ".p2d"}) && k.Any(kMaskNormalData); }, OpenNormalDataText},
    {ImportRoute::normalDataArchive, "normal data", false,
     [](const FileKey& k) { return k.Is({".knd"}) && k.Any(kMaskNormalData); }, OpenNormalDataArchive},
    {ImportRoute::dudozazer, "Dudozazer data", true,
     [](const FileKey& k) { return !k.Is({".c3d"}) && k.prefix == "c#" && k.Any(kMaskAurora); }, OpenDudozazer},
    {ImportRoute::text, "text motion data", true,
     [](const FileKey& k) { return k.Is({".txt", ".trc", ".anc", ".fsv", ".tsv"}) && k.Any(kMaskText); }, OpenText},
    {ImportRoute::plantarPressure, "plantar pressure", true,
     [](const FileKey& k) { return k.Is({".ascii"}) && k.Any(kMaskText); }, OpenPlantarPressure},
    {ImportRoute::mvnx, "MVNX", true, [](const FileKey& k) { return k.Is({".mvnx"}) && k.Any(kMaskXml); }, OpenMvnx},
    {ImportRoute::gcd, "GCD", false, [](const FileKey& k) { return k.Is({".gcd"}) && k.Any(kMaskGcd); }, OpenGcd},
    {ImportRoute::pbr, "PBR", false, [](const FileKey& k) { return k.Is({".pbr"}) && k.Any(kMaskPbr); }, OpenPbr},
    {ImportRoute::aurora, "Aurora data", true, [](const FileKey& k) { return k.Is({".ndi"}) && k.Any(kMaskAurora); },
     OpenVendorMotionFile<AuroraRecording, ParseAuroraText, MakeAuroraMotionFile>},
    {ImportRoute::skillTech, "SkillTech data", true,
     [](const FileKey& k) { return k.Is({".rw3", ".sm3"}) && k.Any(kMaskSkillTech); },
     OpenVendorMotionFile<SkillTechRecording, ParseSkillTechText, MakeSkillTechMotionFile>},
    {ImportRoute::simm, "SIMM motion", true, [](const FileKey& k) { return k.Is({".motion"}) && k.Any(kMaskSimm); },
     OpenSimm},
    {ImportRoute::mri, "MRI knee data", true, [](const FileKey& k) { return k.Is({".dat"}) && k.Any(kMaskMri); },
     OpenMri},
    {ImportRoute::video, "video", false, [](const FileKey& k) { return IsVideoPath(k.path); }, OpenVideo},
    // A file named .c3d goes to the C3D reader even when it is not one, so that its refusal says why.
    {ImportRoute::c3d, "C3D", true,
     [](const FileKey& k) { return k.Any(kMaskC3D) && (k.Is({".c3d"}) || IsC3DFile(k.path)); }, OpenC3D},
};

const Route* FindRoute(const std::string& path, uint32_t mask) {
  const FileKey key{path, ExtensionOf(path), PrefixOf(path), mask};
  for (const Route& route : kRoutes)
    if (route.takes(key)) return &route;
  return nullptr;
}

}  // namespace

std::vector<ImportRoute> ImportRoutes() {
  std::vector<ImportRoute> routes;
  for (const Route& route : kRoutes) routes.push_back(route.kind);
  return routes;
}

ImportRoute RouteFor(const std::string& path, uint32_t mask) {
  const Route* route = FindRoute(path, mask);
  return route != nullptr ? route->kind : ImportRoute::unrecognised;
}

std::string RouteFormatName(ImportRoute kind) {
  for (const Route& route : kRoutes)
    if (route.kind == kind) return route.format;
  return "unknown";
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
  // The system's reason for a file that does not open as a regular file (a directory, a FIFO,
  // no permission, a loop of links); nothing that is not a regular file is opened.
  if (const std::string why = kw::platform::WhyFileUnreadable(path); !why.empty()) {
    report.Plain(path + " failed to open!  " +
                 (why == "does not exist" ? kw::importers::kMissingFileReason : "It " + why + "."));
    return false;
  }
  const Route* route = FindRoute(path, mask);
  if (route == nullptr) {
    report.Plain(path + " is not a recognized file format!");
    return false;
  }
  // Files that become motion files go through the clash check first.
  if (route->motionFile) {
    CObjList& list = files->objectList;
    const WorkspaceClashState saved = list.clash;
    list.clashMode = clashAction;
    list.clashSuffix = suffix;
    std::string entered = path;
    const bool keep = CClashActionDlg::FindClash(list, entered, false);
    list.clash = saved;
    if (!keep) {
      const ZIdCapDataFile* same = files->FindOpenFileByPath(path);
      report.Plain(same != nullptr && same->GetFileName() != path
                       ? path + " was not opened: it is the file " + same->GetFileName() + ", which is open already."
                       : path + " was not opened: a file of that name is open already.");
      return false;
    }
    name = entered;
  }
  return route->open(Opening{path, name, report, *files, *route, analogRepairMode});
}

int AttachVideos(const std::vector<std::string>& videos, CProcessingLog* log) {
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files == nullptr) return 0;
  int attached = 0;
  for (const std::string& video : videos) {
    const std::string motion = fs::path(video).replace_extension(".c3d").string();
    const std::string motionName = kw::platform::FileNameOf(motion);
    ZIdCapDataFile* found = nullptr;
    for (int32_t i = 0; i < files->objectList.GetSize() && found == nullptr; ++i) {
      auto* file = dynamic_cast<ZIdCapDataFile*>(files->objectList.GetAt(i));
      if (file != nullptr && (EqualsNoCase(file->GetFileName(), motion) ||
                              EqualsNoCase(kw::platform::FileNameOf(file->GetFileName()), motionName)))
        found = file;
    }
    if (found == nullptr) {
      Reporter(log, video).Plain(video + " was not opened: a video is shown with the trial of its name, " +
                                 fs::path(motion).filename().string() + ", which is not open.");
      continue;
    }
    ZIdCapDataFile* loaded = files->FindFile(found->GetFileName());
    (loaded != nullptr ? loaded : found)->SetVideoFileName(video);
    ++attached;
  }
  return attached;
}

bool OpenMotionFiles(std::vector<std::string>& opened, uint32_t mask, const std::vector<std::string>& chosen,
                     int32_t clashAction, const std::string& suffix, CProcessingLog* log) {
  opened.clear();
  // Where no log is kept, what the readings noted is told in one message once all are read.
  std::optional<kw::workspace::GatheredReadNotes> notes;
  if (log == nullptr) notes.emplace();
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
  AttachVideos(videos, log);
  // One path: its motion file becomes the active file (none when it was not read), except a
  // workspace, which brings the selection it was saved with. Several: none is active.
  if (counted == 1 && RouteFor(chosen.front(), mask) != ImportRoute::workspace)
    files->SetActiveFile(files->FindOpenFileByPath(chosen.front(), true, false));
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
  readers.isVideo = IsVideoPath;
  readers.attachVideos = [](const std::vector<std::string>& videos) { return AttachVideos(videos); };
}

void RemoveImporters() {
  WorkspaceReaders& readers = kw::workspace::Readers();
  readers.openFileWithMask = nullptr;
  readers.openMotionFiles = nullptr;
  readers.isVideo = nullptr;
  readers.attachVideos = nullptr;
}

}  // namespace kw::importers

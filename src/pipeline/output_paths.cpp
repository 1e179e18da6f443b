#include "pipeline/output_paths.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "core/paths.h"
#include "core/processing_log.h"
#include "core/safe_write.h"
#include "data/c3d/c3d_file.h"
#include "data/motionfile/motion_file.h"
#include "pipeline/command_base.h"
#include "pipeline/command_properties.h"
#include "pipeline/parameter_commands.h"
#include "pipeline/pipeline.h"
#include "platform/files_read.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"

namespace fs = std::filesystem;

namespace kw::pipeline {

namespace {

bool IsDriveName(const std::string& native) {
  return native.size() >= 2 && native[1] == ':' && std::isalpha(static_cast<unsigned char>(native[0])) != 0;
}

bool StepsUp(const fs::path& path) {
  for (const fs::path& part : path) {
    if (part == "..") return true;
  }
  return false;
}

// Whether ResolveOutputPath takes a name as given: absolute (a drive name included), or one that
// steps up with "..".
bool TakenAsGiven(const std::string& native) {
  if (IsDriveName(native)) return true;
  const fs::path path(native);
  return path.is_absolute() || StepsUp(path);
}

std::string AbsoluteFolder(const std::string& folder) {
  if (folder.empty()) return {};
  std::error_code error;
  fs::path absolute = fs::absolute(fs::path(NativePath(folder)), error);
  if (error) return {};
  std::string text = absolute.lexically_normal().string();
  if (text.empty() || text.back() != '/') text += '/';
  return text;
}

}  // namespace

std::string RunTrialName() {
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files == nullptr) return {};
  if (ZIdCapDataFile* active = files->GetActiveFile()) return active->GetFileName();
  for (int32_t i = 0; i < files->GetRegisteredFileCount(); ++i) {
    const std::string name = files->GetRegisteredNameAt(i);
    if (!name.empty()) return name;
  }
  return {};
}

std::string OutputFolderFor(const std::string& forFile) {
  const std::string trial = forFile.empty() ? RunTrialName() : forFile;
  if (trial.empty()) return AbsoluteFolder(FolderOfPath(WorkspaceDocumentPath()));
  // A library entry ("w.kwo\walk.c3d") lies in its library's workspace file, not in a folder of
  // its name: the folder is the one that holds that file.
  if (const CWorkspaceFileList* files = g_pWorkspaceFileList) {
    const ZIdCapDataFile* file = files->FindFileNoLoad(trial);
    if (IsLibraryFile(file) && !file->m_LibraryWorkspacePath.empty())
      return FolderOfFileOrWorking(file->m_LibraryWorkspacePath);
  }
  // A name with a suffix from a clash ("walk.c3d Copy") lies in the folder of the file read.
  return FolderOfFileOrWorking(trial);
}

bool OutputFolderGone(const std::string& fileName, const std::string& forFile) {
  const std::string native = NativePath(fileName);
  if (!native.empty() && TakenAsGiven(native)) return false;
  const std::string folder = OutputFolderFor(forFile);
  return !folder.empty() && !PathFolderExists(folder);
}

std::string ResolveOutputPath(const std::string& fileName, const std::string& forFile) {
  const std::string native = NativePath(fileName);
  if (native.empty() || TakenAsGiven(native)) return native;
  const std::string folder = OutputFolderFor(forFile);
  if (folder.empty()) return native;
  return (fs::path(folder) / fs::path(native)).lexically_normal().string();
}

std::string CopyOutputPath(const std::string& trial, const std::string& newFileName, const std::string& suffix,
                           const std::string& destinationFolder) {
  std::string output = NameWithoutFolder(NativePath(trial));
  if (!newFileName.empty()) {
    output = newFileName;
  } else if (!suffix.empty()) {
    output = fs::path(output).stem().string() + suffix + ".c3d";
  }
  if (!destinationFolder.empty())
    output = (fs::path(NativePath(destinationFolder)) / NameWithoutFolder(output)).string();
  return ResolveOutputPath(output, trial);
}

std::optional<std::string> ChooseOutputFolder(const std::string& start, const std::string& parameter) {
  const FileQuestion question(parameter);
  std::string chosen = BrowseForFolder(start);
  if (question.SaidUnanswerable()) return std::nullopt;
  return chosen;
}

bool TrialHasOwnFile(const ZIdCapDataFile& trial, CProcessingLog& log) {
  if (!IsLibraryFile(&trial)) return true;
  const std::string& command = RunningCommandName();
  log.AddEntry("\tError! " + (command.empty() ? std::string() : command + ": ") + trial.GetFileName() +
                   " is a trial of the workspace library " + trial.m_LibraryWorkspacePath +
                   " and has no C3D file of its own to write back to; nothing was written, and the trial keeps "
                   "its data in the workspace.",
               LOG_ERROR);
  return false;
}

bool CopyReplacesTrial(const std::string& newFileName, const std::string& suffix,
                       const std::string& destinationFolder) {
  return newFileName.empty() && suffix.empty() && destinationFolder.empty();
}

namespace {

// The trial, workspace, video or script of the run a write of path would replace (see
// OpenFileReplacedBy). A write-back (kw::core::IsWriteBack) passes over the file it names as its
// own, by that name: the same file reached by another name (a link, a hard link) is still kept.
std::string WorkspaceFileReplacedBy(const std::string& path) {
  const std::string own = kw::core::IsWriteBack(path) ? kw::platform::FileNameOf(path) : std::string();
  const auto ownName = [&own](const std::string& name) {
    return !own.empty() && !name.empty() && kw::platform::FileNameOf(NativePath(name)) == own;
  };
  const auto same = [&path](const std::string& open) { return kw::core::SameFileOnDisk(path, NativePath(open)); };
  if (const CWorkspaceFileList* files = g_pWorkspaceFileList) {
    const auto trial = [](const std::string& name) { return "the trial " + name + ", which the workspace has open"; };
    // A trial's names: the one it is open under, and the file it was read from (a name with a
    // clash suffix).
    const auto trialReplaced = [&](const ZIdCapDataFile& file) {
      const auto* c3d = dynamic_cast<const C3DFile*>(&file);
      const std::string read = c3d != nullptr ? c3d->InputPath() : std::string();
      if (ownName(file.GetFileName()) || ownName(read)) return false;
      return same(file.GetFileName()) || same(read);
    };
    for (const std::string& name : files->sortedNames) {
      const ZIdCapDataFile* file = files->FindFileNoLoad(name);
      if (file != nullptr ? trialReplaced(*file) : !ownName(name) && same(name)) return trial(name);
    }
    // Calibration files, and the files the trials were read from.
    for (int32_t i = 0; i < files->objectList.GetSize(); ++i) {
      const auto* file = dynamic_cast<const ZIdCapDataFile*>(files->objectList.GetAt(i));
      if (file != nullptr && trialReplaced(*file)) return trial(file->GetFileName());
    }
    // The videos the trials are shown with: the player reads them by name.
    for (int32_t i = 0; i < files->objectList.GetSize(); ++i) {
      const auto* file = dynamic_cast<const ZIdCapDataFile*>(files->objectList.GetAt(i));
      if (file == nullptr) continue;
      const std::string video = file->GetVideoFileName();
      if (!video.empty() && same(video))
        return "the video " + video + " of the trial " + file->GetFileName() + ", which the workspace has open";
    }
  }
  if (const std::string workspace = WorkspaceDocumentPath(); !workspace.empty()) {
    if (!ownName(workspace) && same(workspace)) return "the workspace " + workspace + ", which is open";
    // Its index belongs to it (beside the file a link names): the workspace's own save replaces the
    // two together.
    const std::string index = kw::core::WrittenBesidePath(workspace, workspace + ".kwx");
    if (!ownName(index) && same(index)) return "the index " + index + " of the workspace, which is open";
  }
  for (const std::string& script : RunningScriptPaths())
    if (same(script)) return "the script " + script + ", which the run is reading";
  return {};
}

}  // namespace

std::string OpenFileReplacedBy(const std::string& path) {
  std::error_code error;
  if (path.empty() || !fs::exists(fs::path(path), error)) return {};
  if (std::string open = WorkspaceFileReplacedBy(path); !open.empty()) return open;
  // Every other file read: a trial's companion, a template, an imported text, an index.
  if (const std::string read = kw::platform::FileReadAt(path, kw::core::IsWriteBack(path) ? path : std::string());
      !read.empty())
    return "the file " + read + ", which the program has read";
  return {};
}

std::string RefuseReplacingOpenFile(const std::string& path, CProcessingLog& log) {
  const std::string open = OpenFileReplacedBy(path);
  if (open.empty()) return {};
  log.AddString("\tError! " + path + " would replace " + open + "; it was not written.", LOG_ERROR);
  return "it would replace " + open;
}

ScopedSameKindWriteBack::ScopedSameKindWriteBack(const std::string& path, const std::string& kind, bool keepOthersWork) {
  const std::vector<std::string> kinds = kw::platform::FileReadKinds(path);
  // A file read as another kind too, or one the workspace has open or the run is reading, stays
  // refused.
  if (kinds.empty() || std::any_of(kinds.begin(), kinds.end(), [&kind](const std::string& k) { return k != kind; }))
    return;
  std::error_code error;
  if (fs::exists(fs::path(path), error) && !WorkspaceFileReplacedBy(path).empty()) return;
  if (keepOthersWork) {
    if (const std::string changed = kw::platform::ChangedSinceRead(path); !changed.empty()) {
      refusal_ = std::make_unique<kw::core::ScopedWriteRefusal>(
          path, changed + " (another program or run saved it meanwhile), so it is not written over; save under "
                          "another name, or read the file again");
      return;
    }
  }
  back_ = std::make_unique<kw::core::ScopedWriteBack>(path);
}

ScopedSameKindWriteBack::~ScopedSameKindWriteBack() = default;

namespace {
std::string OpenFileRefusal(const std::string& path) {
  const std::string open = OpenFileReplacedBy(path);
  return open.empty() ? std::string() : "it would replace " + open;
}
}  // namespace

ScopedOpenFileGuard::ScopedOpenFileGuard() {
  if (kw::core::WriteGuardInstalled()) return;
  guard_ = std::make_unique<kw::core::ScopedWriteGuard>(OpenFileRefusal);
}

ScopedOpenFileGuard::~ScopedOpenFileGuard() = default;

ScopedWindowWriteGuard::ScopedWindowWriteGuard() { kw::core::SetProcessWriteGuard(OpenFileRefusal); }

ScopedWindowWriteGuard::~ScopedWindowWriteGuard() { kw::core::SetProcessWriteGuard(nullptr); }

namespace {
thread_local ScopedExchangeFile* t_exchangeFile = nullptr;
}  // namespace

ScopedExchangeFile::ScopedExchangeFile(std::string path)
    : path_(std::move(path)),
      previous_(t_exchangeFile),
      readBack_(std::make_unique<ScopedSameKindWriteBack>(path_, kExchangeFileKind, false)) {
  t_exchangeFile = this;
}

ScopedExchangeFile::~ScopedExchangeFile() { t_exchangeFile = previous_; }

std::string RefuseReplacingWrittenFile(const std::string& path, const std::vector<std::string>& written,
                                       CProcessingLog& log) {
  // A write-back replaces its own file, which the command may have written already.
  if (kw::core::IsWriteBack(path)) return {};
  for (const ScopedExchangeFile* exchange = t_exchangeFile; exchange != nullptr; exchange = exchange->previous_)
    if (kw::core::SameFileOnDisk(exchange->path_, path)) return {};
  if (std::none_of(written.begin(), written.end(),
                   [&path](const std::string& file) { return kw::core::SameFileOnDisk(file, path); }))
    return {};
  log.AddString("\tError! " + path + " would replace the file this command has just written; it was not written.",
                LOG_ERROR);
  return "it would replace the file this command has just written";
}

void AddTrialParameters(CCommandProperties& block, const std::string& trial) {
  if (trial.empty()) return;
  const std::string name = fs::path(NameWithoutFolder(NativePath(trial))).stem().string();
  block.AddParameter(kTrialNameParameter, PARAM_TEXT, name, true);
  block.AddParameter(kTrialFolderParameter, PARAM_TEXT, OutputFolderFor(trial), true);
}

}  // namespace kw::pipeline

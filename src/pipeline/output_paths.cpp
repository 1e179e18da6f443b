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
  // A name with a suffix from a clash ("walk.c3d Copy") lies in the folder of the file read.
  if (!trial.empty()) return FolderOfFileOrWorking(trial);
  return AbsoluteFolder(FolderOfPath(WorkspaceDocumentPath()));
}

std::string ResolveOutputPath(const std::string& fileName, const std::string& forFile) {
  const std::string native = NativePath(fileName);
  if (native.empty() || IsDriveName(native)) return native;
  const fs::path path(native);
  if (path.is_absolute() || StepsUp(path)) return native;
  const std::string folder = OutputFolderFor(forFile);
  if (folder.empty()) return native;
  return (fs::path(folder) / path).lexically_normal().string();
}

namespace {

// The trial, workspace or script of the run a write of path would replace (see OpenFileReplacedBy).
std::string WorkspaceFileReplacedBy(const std::string& path) {
  const auto same = [&path](const std::string& open) { return kw::core::SameFileOnDisk(path, NativePath(open)); };
  if (const CWorkspaceFileList* files = g_pWorkspaceFileList) {
    const auto trial = [](const std::string& name) { return "the trial " + name + ", which the workspace has open"; };
    for (const std::string& name : files->sortedNames)
      if (same(name)) return trial(name);
    // Calibration files, and the files the trials were read from (a name with a clash suffix).
    for (int32_t i = 0; i < files->objectList.GetSize(); ++i) {
      const auto* file = dynamic_cast<const ZIdCapDataFile*>(files->objectList.GetAt(i));
      if (file == nullptr) continue;
      if (same(file->GetFileName())) return trial(file->GetFileName());
      if (const auto* c3d = dynamic_cast<const C3DFile*>(file); c3d != nullptr && same(c3d->InputPath()))
        return trial(file->GetFileName());
    }
  }
  if (const std::string workspace = WorkspaceDocumentPath(); !workspace.empty()) {
    if (same(workspace)) return "the workspace " + workspace + ", which is open";
    // Its index belongs to it: the workspace's own save replaces the two together.
    if (same(workspace + ".kwx")) return "the index " + workspace + ".kwx of the workspace, which is open";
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
  if (const std::string read = kw::platform::FileReadAt(path); !read.empty())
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

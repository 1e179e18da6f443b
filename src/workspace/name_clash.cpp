#include "workspace/name_clash.h"

#include "data/motionfile/motion_file.h"
#include "platform/user_interface.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"
#include "workspace/workspace_model.h"

namespace {
constexpr const char* kCaption = "Filename Clash";
constexpr const char* kExplanation =
    "A file being loaded has the same file name as a file already open.  \n\nYou may choose to either:\n\n"
    "     Ignore the duplicate files (keep the version of the file already opened), \nor\n"
    "     Append a suffix to the file name of the duplicate files being opened.";
constexpr const char* kEmptySuffix = "You must specify a suffix to append to filenames!!!";

void UseExisting(CObjList& list, ZIdCapDataFile* file) {
  list.useExistingFile = true;
  list.existingFile = file;
  list.clash.foundFile = file;
}

// True when the name clashes with an object of the workspace; false when the object is kept as it is.
bool IsClash(CObjList& list, const std::string& name, bool isModel) {
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (isModel) {
    if (g_pWorkspaceModelList == nullptr) return false;
    return g_pWorkspaceModelList->FindWorkspaceModel(name) != nullptr;
  }
  if (files == nullptr) return false;
  int32_t index = 0;
  if (files->FindSortedName(name, index)) {
    if (ZIdCapDataFile* file = files->sortedFiles[static_cast<size_t>(index)]) {
      if (!IsLibraryFile(file)) return true;
      UseExisting(list, file);
      return false;
    }
  }
  ZIdCapDataFile* calibration = files->FindCalibrationFileByPath(name);
  if (calibration == nullptr) return false;
  if (!IsLibraryFile(calibration)) return true;
  UseExisting(list, calibration);
  return false;
}
}  // namespace

bool CClashActionDlg::FindClash(CObjList& list, std::string& name, bool isModel) {
  // A suffixed name is checked again, so a taken one gets another suffix; each round makes the
  // name longer, and the workspace holds finitely many names.
  for (;;) {
    list.useExistingFile = false;
    list.existingFile = nullptr;
    if (!IsClash(list, name, isModel)) return true;
    if (list.clashMode == WorkspaceClashState::ask) {
      std::optional<std::string> suffix = AskClashAction(name);
      if (!suffix) {
        list.clashMode = WorkspaceClashState::ignore;
      } else {
        list.clashMode = WorkspaceClashState::appendSuffix;
        list.clashSuffix = *suffix;
      }
    }
    if (list.clashMode != WorkspaceClashState::appendSuffix) {
      name = kIgnoredFileName;
      return false;
    }
    name += " " + list.clashSuffix;
  }
}

std::optional<std::string> CClashActionDlg::AskClashAction(const std::string& name) {
  auto& ui = kw::platform::UserInterface();
  for (;;) {
    std::optional<std::string> suffix = ui.PromptText(kCaption, std::string("File Name : ") + name + "\n\n" + kExplanation,
                                                      "Copy");
    if (!suffix || !suffix->empty()) return suffix;
    kw::platform::MessageBoxRequest box;
    box.text = kEmptySuffix;
    ui.ShowMessageBox(box);
  }
}

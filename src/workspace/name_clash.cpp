/*
 * Settles name clashes for objects joining the workspace: FindClash tests a name and, on a clash,
 * either appends a suffix and tests again or replaces the name with the ignored marker. The
 * decision is stored in the caller's list, so one answer also serves later clashes while the list
 * keeps its mode. Library files do not count as clashes. The question goes through a replaceable
 * process-wide dialog, which ScriptedClashDialog swaps for queued answers during its lifetime.
 */
#include "workspace/name_clash.h"

#include "core/message_boxes.h"
#include "data/motionfile/motion_file.h"
#include "platform/user_interface.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"
#include "workspace/workspace_model.h"

namespace {
kw::workspace::ClashDialog g_clashDialog;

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
    // A null entry in the sorted list is passed over, and the path searches below decide.
    if (ZIdCapDataFile* file = files->sortedFiles[static_cast<size_t>(index)]) {
      if (!IsLibraryFile(file)) return true;
      UseExisting(list, file);
      return false;
    }
  }
  ZIdCapDataFile* calibration = files->FindCalibrationFileByPath(name);
  if (calibration == nullptr) {
    // One file is open once, whatever name reaches it: the same file under another name clashes.
    ZIdCapDataFile* same = files->FindOpenFileByPath(name);
    // A library file open under another name is no clash either, but here it is not recorded as
    // the existing file.
    return same != nullptr && !IsLibraryFile(same);
  }
  if (!IsLibraryFile(calibration)) return true;
  UseExisting(list, calibration);
  return false;
}
}  // namespace

bool CClashActionDlg::FindClash(CObjList& list, std::string& name, bool isModel) {
  // A suffixed name is checked again, so a taken one gets another suffix; each round makes the
  // name longer, and the workspace holds finitely many names.
  for (;;) {
    // Cleared first, so a library file recorded by an earlier call is not taken for this name's.
    list.useExistingFile = false;
    list.existingFile = nullptr;
    if (!IsClash(list, name, isModel)) return true;
    if (list.clashMode == WorkspaceClashState::ask) {
      std::optional<std::string> suffix = AskClashAction(name);
      // No dialog, no answer and an empty suffix all end in ignoring the object.
      if (!suffix || suffix->empty()) {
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
    // With the suffix "Copy", a taken "Walk" becomes "Walk Copy", and if that is taken too, "Walk
    // Copy Copy".
    name += " " + list.clashSuffix;
  }
}

std::optional<std::string> CClashActionDlg::AskClashAction(const std::string& name) {
  if (!g_clashDialog) return std::nullopt;
  return g_clashDialog(name);
}

CClashActionDlg::CClashActionDlg(std::string clashingName) : name(std::move(clashingName)) {}

void CClashActionDlg::OnInitDialog() {
  ignoreChecked = true;
  suffix = "Copy";
  suffixShown = false;
  ignoreChoice = appendChoice = false;
}

void CClashActionDlg::OnIgnore() {
  ignoreChecked = true;
  suffixShown = false;
}

void CClashActionDlg::OnAppend() {
  ignoreChecked = false;
  suffixShown = true;
}

bool CClashActionDlg::OnOK(const std::string& editText) {
  if (ignoreChecked) {
    ignoreChoice = true;
    appendChoice = false;
    return true;
  }
  ignoreChoice = false;
  appendChoice = true;
  suffix = editText;
  if (suffix.empty()) {
    ShowMessageBox(kClashEmptySuffixMessage, nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
    // appendChoice is already set here, but Answer gives nothing while the suffix is empty.
    return false;
  }
  return true;
}

std::optional<std::string> CClashActionDlg::Answer() const {
  if (appendChoice && !suffix.empty()) return suffix;
  return std::nullopt;
}

namespace kw::workspace {

ClashDialog SetClashDialog(ClashDialog dialog) {
  ClashDialog previous = std::move(g_clashDialog);
  g_clashDialog = std::move(dialog);
  return previous;
}

// The installed function captures this, so the object must stay at its address until the
// destructor puts the previous dialog back. Nested instances must end in reverse order, or a
// finished one's function is reinstalled.
ScriptedClashDialog::ScriptedClashDialog()
    : previous_(SetClashDialog([this](const std::string& name) -> std::optional<std::string> {
        names.push_back(name);
        if (answers.empty()) return std::nullopt;
        std::optional<std::string> answer = answers.front();
        answers.pop_front();
        return answer;
      })) {}

ScriptedClashDialog::~ScriptedClashDialog() { SetClashDialog(std::move(previous_)); }

}  // namespace kw::workspace

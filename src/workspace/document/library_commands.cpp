// The "KWO Library" menu: the library folder, the catalogue, the compressed copy, browsing and
// unloading the library's indexes.
#include <optional>
#include <string>

#include "core/paths.h"
#include "core/settings.h"
#include "platform/user_interface.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/folder_choice.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/document/mode_frame.h"
#include "workspace/document/workspace_library.h"
#include "workspace/file_list.h"
#include "workspace/open_close.h"

using kw::document::ChooseFolder;
using kw::document::Frame;
using kw::document::ShowDocumentMessage;

namespace {
// Carries out the library commands on one shared library object and one remembered folder setting.
// Choosing a folder updates both together, so the setting and the live library name the same path.
// Commands that read workspaces into this document first pass the save question, and a refusal
// there ends them with nothing changed. Browsing and unloading ask for confirmation instead, then
// change the indexes under a wait cursor and refresh the file list and the modeless windows.
constexpr const char* kLibraryRecentFolder = "Recent Folder";
constexpr const char* kLibraryKey = "KWOLibraryPath";

// The setting is written even when no library object exists; only the live update depends on one.
void UseLibraryPath(const std::string& folder) {
  WriteProfileStdString(kLibraryRecentFolder, kLibraryKey, folder);
  if (g_pWorkspaceLibrary != nullptr) g_pWorkspaceLibrary->SetLibraryPath(folder);
}

bool AskLibraryYesNo(const std::string& text) {
  return ShowDocumentMessage(text, kw::platform::MB_YESNO | kw::platform::MB_ICONEXCLAMATION) == kw::platform::IDYES;
}
}  // namespace

// The result is either empty, when nothing was chosen, or ends in a separator, so callers test
// only for empty: "D:/Lib" comes back as "D:/Lib/", while "D:/Lib/" is left as it is.
std::string kw::document::ChooseFolder(const std::string& title, const std::string& start) {
  std::optional<std::string> chosen = kw::platform::UserInterface().BrowseForFolder(title, NativePath(start));
  if (!chosen || chosen->empty()) return {};
  std::string folder = *chosen;
  if (folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

void CKestrovaDoc::OnCatalogKwoFiles() {
  if (g_pWorkspaceLibrary == nullptr) return;
  // Tested before the save question, so nobody is asked to close a workspace for a catalogue that
  // cannot be made.
  if (g_pWorkspaceLibrary->libraryPath.empty()) {
    ShowDocumentMessage("There is no KWO Library to catalog: choose its folder with KWO Library > Set KWO Library Path.",
                        kw::platform::MB_OK | kw::platform::MB_ICONINFORMATION);
    return;
  }
  // Cataloguing reads every library workspace into this document: the open one is closed first,
  // after the save question (Cancel stops).
  if (!SaveModified()) return;
  g_pWorkspaceLibrary->CatalogFiles(*this);
}

void CKestrovaDoc::OnSetKwoLibraryPath() {
  const std::string folder = ChooseFolder("Select the location of the KWO Library directory",
                                          GetProfileStdString(kLibraryRecentFolder, kLibraryKey));
  if (!folder.empty()) UseLibraryPath(folder);
}

void CKestrovaDoc::OnCreateKwzLibrary() {
  const std::string source = ChooseFolder("Select the location of the KWO/KWZ Library directory to copy",
                                          GetProfileStdString(kLibraryRecentFolder, kLibraryKey));
  // The second dialog opens only after the first gave a folder; cancelling either one ends in the
  // same message below.
  const std::string destination =
      source.empty() ? std::string()
                     : ChooseFolder("Select the location and name of the new folder to copy KWZ library into", "");
  if (source.empty() || destination.empty()) {
    ShowDocumentMessage("You must select where to copy from and where to copy to!", kw::platform::MB_OK);
    return;
  }
  // Asked in both orders, because either folder may contain the other: copying between "/lib/" and
  // "/lib/kwz/" is refused in both directions.
  if (FolderWithinFolder(source, destination) || FolderWithinFolder(destination, source)) {
    ShowDocumentMessage(
        "You cannot copy libraries within each other!  Select unique folder locations to copy from and to.",
        kw::platform::MB_OK);
    return;
  }
  // The copy reads each library workspace into this document: the open one is closed first, after
  // the save question (Cancel stops).
  if (!SaveModified()) return;
  // The destination becomes the library path before the copy starts, so the source has to be
  // passed on explicitly and cannot be read back from the setting.
  UseLibraryPath(destination);
  if (g_pWorkspaceLibrary != nullptr) g_pWorkspaceLibrary->CopyToKwzLibrary(*this, source, destination);
}

void CKestrovaDoc::OnBrowseKwoLibrary() {
  if (!AskLibraryYesNo("Do you want to browse the KWO Library catalog?")) return;
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files == nullptr || g_pWorkspaceLibrary == nullptr) return;
  kw::workspace::Views().ShowWaitCursor(true);
  files->SetSelection("ALL_FILES", false);
  g_pWorkspaceLibrary->LoadAllIndexes();
  Frame().UpdateFileList();
  // Selected again after the refresh, so the command ends on all files whatever loading the
  // indexes did to the selection.
  files->SetSelection("ALL_FILES", false);
  UpdateModelessDialogs();
  kw::workspace::Views().ShowWaitCursor(false);
}

void CKestrovaDoc::OnUnloadKwoLibrary() {
  if (!AskLibraryYesNo("Do you want to unload (remove) all the KWO DB Indices?")) return;
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files == nullptr || g_pWorkspaceLibrary == nullptr) return;
  kw::workspace::Views().ShowWaitCursor(true);
  // The selection names the library workspaces during the unload and returns to all files once the
  // list has been refreshed.
  files->SetSelection("EACH_KWO_WORKSPACE", false);
  g_pWorkspaceLibrary->UnloadLibraryFiles();
  Frame().UpdateFileList();
  files->SetSelection("ALL_FILES", false);
  UpdateModelessDialogs();
  kw::workspace::Views().ShowWaitCursor(false);
}

// The document's commands on the main frame's windows, the 3D view and the report view, the
// plug-in folder and the tutorials page.
#include <string>

#include "core/settings.h"
#include "core/strings.h"
#include "platform/user_interface.h"
#include "workspace/document/folder_choice.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/document/mode_frame.h"
#include "workspace/document/view_state.h"
#include "workspace/file_list.h"

using kw::document::Frame;
using kw::document::ShowDocumentMessage;

namespace {
// Section and key under which OnSetPluginPath reads and writes the plug-in folder; both must stay
// the same for a stored choice to be found again.
constexpr const char* kWindowRecentFolder = "Recent Folder";
constexpr const char* kPluginKey = "PluginPath";
}  // namespace

namespace kw::document {
// Accepts a host by its characters alone, with no lookup. Since '/', ':', '@', blanks and
// non-ASCII bytes are refused, the setting cannot add a port, path or user name to the address
// OnHelpTutorials builds: "example.org" passes, "example.org:8080" fails at the colon.
bool IsPlainHostName(const std::string& host) {
  // The empty test comes first because front() needs at least one character. A length of 253 still
  // passes, 254 does not.
  if (host.empty() || host.size() > 253 || host.front() == '.' || host.front() == '-') return false;
  for (char c : host) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}
}  // namespace kw::document

// ============================== Windows of the main frame ==============================

void CKestrovaDoc::OnToggleEditEvents() {
  IModeFrame& frame = Frame();
  // Visibility is asked of the frame at each call, so no flag here can fall out of step with the
  // bar. The argument is a number, not a bool: 0 when the bar is visible, 3 when it is not, while
  // OnHideEditEvents passes 1.
  frame.ShowEditEventsBar(frame.IsVisible(FrameWindow::EditEventsBar) ? 0 : 3);
}

void CKestrovaDoc::OnHideEditEvents() {
  Frame().ShowEditEventsBar(1);
}

void CKestrovaDoc::OnToggleCreateEvent() {
  IModeFrame& frame = Frame();
  frame.Show(FrameWindow::CreateEventWindow, !frame.IsVisible(FrameWindow::CreateEventWindow));
}

void CKestrovaDoc::OnSetCameraPerspective() {
  IModeFrame& frame = Frame();
  // Runs on every call, also when the window is already visible, and before the window is shown.
  frame.RefreshCameraPerspectiveWindow();
  frame.Show(FrameWindow::CameraPerspectiveWindow, true);
}

void CKestrovaDoc::OnSynchronizedMotionFiles() {
  IModeFrame& frame = Frame();
  frame.RefreshSynchronizedMotionFilesWindow();
  frame.Show(FrameWindow::SynchronizedMotionFilesWindow, true);
}

void CKestrovaDoc::OnSynchronizedVideoFiles() {
  Frame().RunSynchronizedVideoFilesDialog();
}

void CKestrovaDoc::OnViewActiveFiles() {
  std::vector<std::string> names;
  // Without a file list the names stay empty and the window is still shown.
  if (CWorkspaceFileList* files = g_pWorkspaceFileList) {
    for (int32_t i = 0; i < files->GetSelectedCount(); ++i) names.push_back(files->GetSelectedName(i));
  }
  Frame().ShowActiveFilesWindow(names, "Active Motion Files");
}

void CKestrovaDoc::OnPreferences() {
  Frame().Show(FrameWindow::OptionsSheet, true);
}

void CKestrovaDoc::OnToggleRealTimeFullScreen() {
  IModeFrame& frame = Frame();
  // Does nothing outside real-time mode or while the basic bar does not exist; the bar toggled
  // below is the biofeedback one.
  if (g_ApplicationMode != kModeRealTime || !frame.Exists(FrameWindow::RealTimeBasicBar)) return;
  frame.Show(FrameWindow::RealTimeBiofeedbackBar, !frame.IsVisible(FrameWindow::RealTimeBiofeedbackBar));
}

// ============================== The 3D view ==============================

void CKestrovaDoc::OnResetCamera() {
  if (g_pView3dState != nullptr) kw::document::ResetViewCamera(*g_pView3dState);
}

void CKestrovaDoc::OnToggleTargetLabels() {
  if (g_pView3dState != nullptr) kw::document::StepTargetLabels(g_pView3dState->targetLabels);
}

void CKestrovaDoc::OnIncreaseForceVectorSize() {
  // The two factors are not inverses: from 1.0, one increase gives 1.2 and a decrease after it
  // 0.96.
  kw::document::ScaleForceVectors(kw::document::kForceVectorGrowth);
}

void CKestrovaDoc::OnDecreaseForceVectorSize() {
  kw::document::ScaleForceVectors(kw::document::kForceVectorShrink);
}

// ============================== The report view ==============================

void CKestrovaDoc::OnQuorvinReportPage(int32_t page) {
  IModeFrame& frame = Frame();
  frame.Set2dPage(page);
  frame.Layout2dPage(page);
}

// ============================== Plug-in folder and tutorials ==============================

void CKestrovaDoc::OnSetPluginPath() {
  // Kept both as the folder handed to the chooser and as the value to compare with after the
  // write.
  const std::string before = GetProfileStdString(kWindowRecentFolder, kPluginKey);
  const std::string chosen =
      kw::document::ChooseFolder("Select the location of the plugins directory", before);
  // An empty result leaves the stored folder as it was.
  if (!chosen.empty()) WriteProfileStdString(kWindowRecentFolder, kPluginKey, chosen);
  // The setting is read back instead of testing the choice, so the message appears only when the
  // stored value differs: not after an empty result or the same folder chosen again.
  if (GetProfileStdString(kWindowRecentFolder, kPluginKey) != before) {
    ShowDocumentMessage("New plugin path will take effect the next time you start Kestrova.",
                        kw::platform::MB_OK);
  }
}

void CKestrovaDoc::OnHelpTutorials() {
  std::string host =
      GetProfileStdString(kw::document::kTutorialsHostSection, kw::document::kTutorialsHostKey);
  // Trimmed before both checks, so a setting of blanks alone counts as not set and " example.org "
  // is accepted.
  TrimLeftWhitespace(host);
  TrimRightWhitespace(host);
  if (host.empty()) {
    ShowDocumentMessage(
        "The tutorials page has no web host set (setting \"TutorialsHost\" of section \"Settings\").",
        kw::platform::MB_OK | kw::platform::MB_ICONINFORMATION);
    return;
  }
  if (!kw::document::IsPlainHostName(host)) {
    ShowDocumentMessage("The tutorials web host \"" + host + "\" is not a plain host name.",
                        kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
    return;
  }
  // No separator is put between host and page, so the page constant has to bring its own leading
  // slash.
  const std::string address = "https://" + host + kw::document::kTutorialsPage;
  if (!kw::platform::UserInterface().OpenAddress("open", address)) {
    ShowDocumentMessage("Unable to open " + address, kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
  }
}

// The Force menu's settings: origin correction, object height on the platforms, the minimum
// force platform value and the centre-of-pressure distance to the nearest segment.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/settings.h"
#include "platform/user_interface.h"
#include "data/c3d/c3d_file.h"
#include "data/motionfile/motion_file.h"
#include "data/motionfile/motion_file_services.h"
#include "workspace/document/display_settings.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/document/workspace_library.h"
#include "workspace/file_list.h"
#include "workspace/open_close.h"
#include "workspace/workspace_model.h"

using kw::document::ShowDocumentMessage;

namespace {
// Both markers share a float with real thresholds and are compared exactly, so they must stay
// values that no file's threshold takes.
constexpr float kNoFiles = -999999.0f;
constexpr float kVarying = -1.0f;

std::string Format(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// The open files named by the selection, read first when only indexed.
std::vector<ZIdCapDataFile*> SelectedOpenFiles() {
  std::vector<ZIdCapDataFile*> files;
  CWorkspaceFileList* list = g_pWorkspaceFileList;
  if (list == nullptr) return files;
  // Selected names for which FindFile returns null are skipped, so the result can be shorter than
  // the selection, or empty.
  for (int32_t i = 0; i < list->GetSelectedCount(); ++i) {
    if (ZIdCapDataFile* file = list->FindFile(list->GetSelectedName(i))) files.push_back(file);
  }
  return files;
}

// For changes that move the platform geometry: it is recomputed first, then the signals. A new
// threshold needs only the second step.
void RecomputeForces(ZIdCapDataFile& file) {
  file.m_ForceItems.ComputeGeometry();
  file.ComputeForcePlatformSignals();
}
}  // namespace

void CKestrovaDoc::OnUseCorrectPlatformOrigin() {
  const std::optional<bool> chosen = Dialogs().ChooseCorrectOrigin(GetDisplaySettings().checkForcePlatformOffset);
  if (!chosen) return;
  // Stored before the loop, so the recomputation runs with the new choice already in place.
  SetCheckForcePlatformOffset(*chosen);
  for (ZIdCapDataFile* file : m_ObjList.MotionFiles()) {
    if (dynamic_cast<C3DFile*>(file) != nullptr && file->m_ForceItems.used > 0) RecomputeForces(*file);
  }
}

void CKestrovaDoc::OnModifyObjectHeightOnPlatforms() {
  const std::optional<double> chosen =
      Dialogs().ChooseNumber("Set the Vertical Height of Objects on the Force platform", "Vertical Height (mm)",
                             GetDisplaySettings().objectHeightOnForcePlatforms * 1000.0);
  if (!chosen) return;
  // The dialog works in millimetres, the setting and the files in metres: a stored 0.05 is shown
  // as 50, and an entered 120 is stored as 0.12.
  const double metres = *chosen / 1000.0;
  SetObjectHeightOnForcePlatforms(metres);
  for (ZIdCapDataFile* file : m_ObjList.MotionFiles()) {
    if (dynamic_cast<C3DFile*>(file) == nullptr) continue;
    // Set even on a C3D file with no force items in use; only the recomputation depends on them.
    file->m_ForceItems.originZOffset = metres;
    if (file->m_ForceItems.used > 0) RecomputeForces(*file);
  }
}

void CKestrovaDoc::OnModifyMinimumPlatformValue() {
  MinimumForceDialog dialog;
  dialog.defaultValue = GetProfileStdStringDefault("ForcePlatform", "FPMin", "20.0");
  const std::vector<ZIdCapDataFile*> files = SelectedOpenFiles();
  float common = kNoFiles;
  for (ZIdCapDataFile* file : files) {
    const float own = file->m_ForceItems.threshold;
    // The first file replaces the marker, and a differing one turns the result to kVarying, which
    // then sticks: 20, 20, 10, 10 gives 20, 20, -1, -1.
    common = common == kNoFiles ? own : (common == own ? common : kVarying);
  }
  if (common == kVarying) {
    dialog.currentText = "Varying Values for active files";
  } else if (common == kNoFiles) {
    dialog.currentText = "No active files";
  } else {
    dialog.currentText = Format("%5.3f", common);
  }
  // With no single common value the dialog starts at 0, while currentText tells the user why.
  dialog.newMinimum = common == kVarying || common == kNoFiles ? 0.0f : common;
  dialog.makeDefault = true;
  if (!Dialogs().ChooseMinimumForce(dialog)) return;
  // Without makeDefault only the selected files change; with it, the stored setting and the
  // motion-file default are updated together.
  if (dialog.makeDefault) {
    SetMinimumForcePlatformValue(dialog.newMinimum);
    kw::motionfile::SetDefaultMinimumForce(dialog.newMinimum);
  }
  // These are the files gathered before the dialog opened, of whatever type, unlike the C3D-only
  // loops of the other commands.
  for (ZIdCapDataFile* file : files) {
    file->m_ForceItems.threshold = dialog.newMinimum;
    file->ComputeForcePlatformSignals();
  }
}

void CKestrovaDoc::OnModifyCopDistanceToSegment() {
  // Metres throughout, with no conversion; 0.2 is offered when no distance is stored.
  const double initial = GetProfileNumberStd("ForcePlatform", "Segment_Distance").value_or(0.2);
  const std::optional<double> chosen = Dialogs().ChooseNumber(
      "Set the distance of FP Center of Force Presure to nearest segment", "Distance (m)", initial);
  if (!chosen) return;
  SetSegmentDistance(static_cast<float>(*chosen));
  // Models copy the distance when they are made; the current one takes the new value as well.
  if (IWorkspaceLinkModel* model = GetCurrentModel()) model->SetSegmentToCopDistance(static_cast<float>(*chosen));
}

void CKestrovaDoc::OnViewSegmentForceAssignments() {
  // A null file list is handled like a list without an active file: the message appears and the
  // window stays closed.
  if (g_pWorkspaceFileList == nullptr || g_pWorkspaceFileList->GetActiveFile() == nullptr) {
    ShowDocumentMessage("You must have an active motion capture file and link model to view force platform assignments!",
                        kw::platform::MB_OK);
    return;
  }
  Dialogs().ViewSegmentForceAssignments();
}

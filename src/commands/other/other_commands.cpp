/*
 * Carries out workspace-wide settings commands and registers them together with the two
 * inverse-kinematics commands. Setting the laboratory axes updates the 3D view, the shared axes
 * object and the current link model from one checked orientation, so that the three agree. The
 * processed-data commands set flags on the global data table; the analog one also recomputes the
 * loaded motion files, first the force platform signals and then the model results that depend on
 * them.
 */
#include "commands/other/other_commands.h"

#include "commands/other/ik_analysis_commands.h"

#include "core/message_boxes.h"
#include "core/settings.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "force/laboratory_axes.h"
#include "force/laboratory_orientation.h"
#include "models/core/link_model_base.h"
#include "pipeline/command_catalogue.h"
#include "workspace/document/view_state.h"
#include "workspace/file_list.h"
#include "workspace/workspace_model.h"

namespace kw::commands {
namespace {

using kw::force::AxisVector;

// "X", "-X", ... "-Z" (letter case ignored); the fallback for any other text.
AxisVector Direction(const std::string& text, const AxisVector& fallback) {
  // An unknown or empty word is not reported; the caller's fallback axis is used instead.
  static const std::pair<const char*, AxisVector> kAxes[] = {{"X", {1, 0, 0}},  {"-X", {-1, 0, 0}},
                                                             {"Y", {0, 1, 0}},  {"-Y", {0, -1, 0}},
                                                             {"Z", {0, 0, 1}},  {"-Z", {0, 0, -1}}};
  for (const auto& [word, axis] : kAxes) {
    if (CompareNoCase(text, word) == 0) return axis;
  }
  return fallback;
}

template <typename T>
void AddFactory() {
  // The prototype exists only to supply the script name; the factory makes a fresh command on each
  // call. A const object without an initialiser needs T to have a user-provided default
  // constructor.
  const T prototype;
  SetCommandFactory(prototype.ScriptName(), [] { return std::make_unique<T>(); });
}

}  // namespace

CCommandSetLaboratoryCoordinateSystem::CCommandSetLaboratoryCoordinateSystem() {
  SetNames({"Set_Laboratory_Coordinate_System"});
  Description = "Set the Laboratory Coordinate System.";
  // These defaults match the fallback axes used in Execute, +Y and +Z.
  AddParameter("AP_DIRECTION", PARAM_TEXT, "Y", true);
  AddParameter("AXIAL_DIRECTION", PARAM_TEXT, "Z", true);
  AddParameter("MAKE_DEFAULT", PARAM_SWITCH, "FALSE", true);
}

bool CCommandSetLaboratoryCoordinateSystem::CheckParameters(CCommandProperties& /*properties*/,
                                                            CProcessingLog& /*log*/) {
  return true;
}

bool CCommandSetLaboratoryCoordinateSystem::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  const bool makeDefault = GetBoolValue("MAKE_DEFAULT");
  const AxisVector ap = Direction(GetValue("AP_DIRECTION"), {0, 1, 0});
  const AxisVector axial = Direction(GetValue("AXIAL_DIRECTION"), {0, 0, 1});
  std::string error;
  // The third axis and the view matrix come from the two given directions. The view, the axes
  // object and the model are set only after this has succeeded.
  const auto orientation = kw::force::OrientationFromAxes(ap, axial, makeDefault, error);
  if (!orientation) {
    ShowMessageBox(error, nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
    log.AddString("\tError! " + error + ": AP_DIRECTION " + GetValue("AP_DIRECTION") + ", AXIAL_DIRECTION " +
                      GetValue("AXIAL_DIRECTION") + ".",
                  LOG_ERROR);
    return false;
  }
  if (g_pView3dState != nullptr) g_pView3dState->laboratoryOrientation = orientation->matrix;
  CLaboratoryAxes& axes = kw::force::LaboratoryAxes();
  axes.SetAnteriorPosterior(ap, makeDefault);
  axes.SetGravity(axial, makeDefault);
  axes.SetMediolateral(orientation->third);
  // The axes still apply to this run, so this is information and the command succeeds.
  if (makeDefault && !kw::core::SettingsPersisted())
    log.AddString("\tThe laboratory axes are not kept as the default: this run writes no settings.", LOG_INFORMATION);
  // Only the current model receives the new axes here. With no current model, or one of another
  // type, the cast gives null and the step is skipped.
  IWorkspaceLinkModel* active = g_pWorkspaceModelList != nullptr ? g_pWorkspaceModelList->currentModel : nullptr;
  if (auto* model = dynamic_cast<LinkModelBase*>(active)) {
    model->SetLabMLAxis(orientation->third.data());
    model->SetLabAPAxis(ap.data());
    model->SetLabAxialAxis(axial.data());
  }
  return true;
}

CCommandSetUseProcessedTargets::CCommandSetUseProcessedTargets() {
  SetNames({"Set_Use_Processed_Targets"});
  Description = "Set Use Processed Target Data for Link_Model_Based Calculations.";
  AddParameter("USE_PROCESSED", PARAM_SWITCH, "TRUE", true);
}

bool CCommandSetUseProcessedTargets::CheckParameters(CCommandProperties& /*properties*/, CProcessingLog& /*log*/) {
  return true;
}

bool CCommandSetUseProcessedTargets::Execute(CProcessingLog& /*log*/, bool /*haltOnError*/) {
  // Only sets the flag; unlike the analog command, it recomputes nothing.
  if (g_pDataTable != nullptr) g_pDataTable->UseProcessedTargets = GetBoolValue("USE_PROCESSED") ? 1 : 0;
  return true;
}

CCommandSetUseProcessedAnalog::CCommandSetUseProcessedAnalog() {
  SetNames({"Set_Use_Processed_Analog"});
  Description = "Set Use Processed Analog Data for Force Platform Calculations.";
  AddParameter("USE_PROCESSED", PARAM_SWITCH, "FALSE", true);
}

bool CCommandSetUseProcessedAnalog::CheckParameters(CCommandProperties& /*properties*/,
                                                    CProcessingLog& /*log*/) {
  return true;
}

bool CCommandSetUseProcessedAnalog::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  const bool processed = GetBoolValue("USE_PROCESSED");
  // The flag has to be set before the loop, because the platform signals are recomputed according
  // to it.
  if (g_pDataTable != nullptr) g_pDataTable->UseProcessedAnalogs = processed ? 1 : 0;
  if (g_pWorkspaceFileList == nullptr || g_pDataTable == nullptr) return true;
  // The switch is the workspace's: every loaded motion file's platforms follow it at once (a file
  // loaded later reads it then).
  const std::vector<std::string> names = g_pWorkspaceFileList->sortedNames;
  // The loop runs over a copy of the names, so it does not depend on the file list staying
  // unchanged while files are recomputed.
  for (const std::string& name : names) {
    ZIdCapDataFile* file = g_pWorkspaceFileList->FindFileNoLoad(name);
    // Files that are not loaded are passed over, as is a file found under a name other than its
    // own.
    if (file == nullptr || file->GetFileName() != name) continue;
    // The platform signals come first, since the model's recomputation below builds on them.
    file->ComputeForcePlatformSignals();
    if (processed && file->m_ForceItems.used > 0) {
      bool any = false;
      // Looks for at least one platform channel with a processed analog signal. Channels count
      // from 1, so channel 1 reads label 0; numbers below 1 or beyond the labels are ruled out
      // before the label is indexed.
      for (const CForceItem& item : file->m_ForceItems.items)
        for (const int16_t channel : item.channels)
          any = any || (channel >= 1 && static_cast<size_t>(channel) <= file->m_AnalogLabels.size() &&
                        g_pDataTable->FindSignal(name, file->m_AnalogLabels[static_cast<size_t>(channel - 1)],
                                                 SignalTypes::ANALOG, true, "") != nullptr);
      // Only a warning: the file's model is still recomputed.
      if (!any)
        log.AddString(
            "\tWarning! " + name +
                ": no analog channel of its force platforms is processed, so they read the original "
                "channels.",
            LOG_WARNING);
    }
    // The forces the model applies and its kinetics follow the platforms.
    if (g_pWorkspaceModelList != nullptr && !file->GetModelName().empty())
      if (IWorkspaceLinkModel* model = g_pWorkspaceModelList->FindWorkspaceModel(file->GetModelName()))
        model->RecomputeFile(*file, log);
  }
  return true;
}

// A command can be created by its script name only after this has run; a new command needs its own
// line here.
void AddOtherCommandFactories() {
  AddFactory<CCommandSetLaboratoryCoordinateSystem>();
  AddFactory<CCommandSetUseProcessedTargets>();
  AddFactory<CCommandComputeInverseKinematicsResiduals>();
  AddFactory<CCommandCovarianceMatrix>();
  AddFactory<CCommandSetUseProcessedAnalog>();
}

}  // namespace kw::commands

#include "commands/model_building/muscle_commands.h"

#include "commands/model_building/model_command_support.h"
#include "core/strings.h"
#include "models/core/link_model_base.h"
#include "models/core/muscle.h"
#include "workspace/file_list.h"

namespace kw::models {

namespace {

// The model of a muscle command: the template's or the active one for an empty value (a pattern
// takes the first workspace model it matches), else the model of the open calibration file of that
// path. Null after a warning and an "Error!" line.
LinkModelBase* MuscleCommandModel(const std::string& value, CProcessingLog& log) {
  std::string name = value;
  if (name.find('*') != std::string::npos) name = FirstModelName(name);
  IWorkspaceLinkModel* model = nullptr;
  if (name.empty()) {
    model = ActiveModelForCommand();
  } else if (g_pWorkspaceFileList != nullptr && g_pWorkspaceFileList->FindCalibrationFileByPath(name) != nullptr) {
    model = WorkspaceModelNamed(name);
  }
  auto* link = dynamic_cast<LinkModelBase*>(model);
  if (link == nullptr) {
    const size_t mark = log.entries.size();
    log.AddString(name.empty() ? std::string("\tWarning! There is no current link model for the muscle.")
                               : "\tWarning! The link model " + name + " is not open.",
                  LOG_WARNING);
    EnsureErrorLogged(log, mark, "The muscle was not defined: no link model.");
  }
  return link;
}

}  // namespace

CCommandModelHybridMuscleKSX::CCommandModelHybridMuscleKSX() {
  SetNames({"Muscle_KSX"});
  Description = "Create or Modify a KSX Muscle definition.\nIf no LINK_MODEL is specified, the current model is used.\n";
  AddAliasedParameter(kModelNames5, "", PARAM_TEXT, true);
  AddAliasedParameter({"MUSCLE_NAME", "MUS_NAME"}, "", PARAM_TEXT, false);
  AddParameter("ORI_LAN", PARAM_TEXT, "", true);
  AddParameter("TETHER_LAN", PARAM_TEXT, "", true);
  AddParameter("INS_LAN", PARAM_TEXT, "", true);
  AddParameter("MUSCLES_IN_GROUP", PARAM_TEXT, "", true);
}

std::unique_ptr<CCommandBase> CCommandModelHybridMuscleKSX::CreateInstance() const {
  return std::make_unique<CCommandModelHybridMuscleKSX>();
}

bool CCommandModelHybridMuscleKSX::CheckParameters(CCommandProperties& /*properties*/, CProcessingLog& /*log*/) {
  return true;
}

bool CCommandModelHybridMuscleKSX::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  LinkModelBase* model = MuscleCommandModel(GetValue("LINK_MODEL_NAME"), log);
  if (model == nullptr) return false;
  std::vector<std::string> tethers, members;
  GetListValue("TETHER_LAN", tethers);
  GetListValue("MUSCLES_IN_GROUP", members);
  return DefineMuscle(*model, GetValue("MUSCLE_NAME"), GetValue("ORI_LAN"), tethers, GetValue("INS_LAN"), members,
                      log) != nullptr;
}

void AddMuscleCommandFactories() { AddModelCommandFactory<CCommandModelHybridMuscleKSX>(); }

}  // namespace kw::models

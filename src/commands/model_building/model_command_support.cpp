#include "commands/model_building/model_command_support.h"

#include <vector>

#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/model_template.h"
#include "pipeline/result_signals.h"
#include "workspace/file_list.h"

namespace kw::models {

IWorkspaceLinkModel* ActiveModelForCommand() {
  if (LinkModel_Hybrid* target = TemplateLoadTarget()) return target;
  return g_pWorkspaceModelList != nullptr ? g_pWorkspaceModelList->currentModel : nullptr;
}

IWorkspaceLinkModel* ActiveOrSingleModel() {
  if (IWorkspaceLinkModel* model = ActiveModelForCommand()) return model;
  return g_pWorkspaceModelList != nullptr ? g_pWorkspaceModelList->GetSingleModel() : nullptr;
}

std::string FirstModelName(const std::string& value) {
  if (value.empty()) return {};
  std::vector<std::string> names;
  ExpandFileNamesModels(value, names);
  return names.empty() ? std::string() : names.front();
}

IWorkspaceLinkModel* WorkspaceModelNamed(const std::string& name) {
  if (g_pWorkspaceModelList == nullptr || name.empty()) return nullptr;
  return g_pWorkspaceModelList->FindWorkspaceModel(name);
}

LinkModel_Hybrid* AsHybrid(IWorkspaceLinkModel* model) { return dynamic_cast<LinkModel_Hybrid*>(model); }

}  // namespace kw::models

// What the model commands share: choosing the model a command acts on, and the hybrid model of a
// workspace entry. A command whose model parameter is empty acts on the model a template is being
// loaded into, else on the active model.
#pragma once

#include <memory>
#include <string>

#include "pipeline/command_catalogue.h"

class IWorkspaceLinkModel;
class LinkModel_Hybrid;

namespace kw::models {

// The template's load target, else the workspace's active model (null when none).
IWorkspaceLinkModel* ActiveModelForCommand();
// ActiveModelForCommand, else the workspace's only model.
IWorkspaceLinkModel* ActiveOrSingleModel();
// The first name the model value expands to among the workspace's models; empty when none.
std::string FirstModelName(const std::string& value);
// The workspace model of that name, read in first when it is only indexed; null when none.
IWorkspaceLinkModel* WorkspaceModelNamed(const std::string& name);
LinkModel_Hybrid* AsHybrid(IWorkspaceLinkModel* model);

// Gives the command class to the catalogue under its script name.
template <typename T>
void AddModelCommandFactory() {
  const T prototype;
  SetCommandFactory(prototype.ScriptName(), [] { return std::make_unique<T>(); });
}

}  // namespace kw::models

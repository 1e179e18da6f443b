// The start-up call of the link-model layers: installs the model factory of the workspace, the
// link models of the expression language, the active model that motion files read and the force
// steps of the per-file pipeline, and keeps the model classes that workspaces create by class name
// linked into the program.
#pragma once

class ILinkModelFactory;

namespace kw::models {
// The hybrid layer's model factory, the last of the chain (the layers above hand it the kinds
// they do not make).
ILinkModelFactory& HybridLinkModelFactory();
// Idempotent.
void InstallLinkModels();
// Restores the empty seams.
void RemoveLinkModels();
}  // namespace kw::models

// Where new link models come from. The model layers register a factory; until one is registered
// (or for a kind it does not make) the model commands say the kind is not available.
#pragma once

#include <memory>

#include "workspace/link_model_kind.h"

class IWorkspaceLinkModel;
class KWObject;

class ILinkModelFactory {
 public:
  virtual ~ILinkModelFactory() = default;
  // A new model of the kind over the workspace signal table (an arm model already initialised,
  // with its three segments); null for a kind this factory does not make. The object is a
  // workspace item that is also an IWorkspaceLinkModel.
  virtual std::unique_ptr<KWObject> Create(LinkModelKind kind) = 0;
  // Whether Create makes models of the kind (asked before the user is asked anything).
  virtual bool Makes(LinkModelKind /*kind*/) const { return true; }
  // A new hybrid model that took over the old six-degree-of-freedom model; null when the
  // conversion failed.
  virtual std::unique_ptr<KWObject> ConvertToHybrid(IWorkspaceLinkModel& old) = 0;
};

namespace kw::workspace {
// The registered factory, or null.
ILinkModelFactory* ModelFactory();
// True when a registered factory makes models of the kind.
bool CanCreateModel(LinkModelKind kind);
// Registers factory (not owned; null removes it) and returns the previous one.
ILinkModelFactory* SetModelFactory(ILinkModelFactory* factory);
// The link model of a workspace item, or null when the item is none.
IWorkspaceLinkModel* AsLinkModel(KWObject* item);
// The name users see for a kind ("Hybrid", "6 Degree of Freedom", ...).
const char* LinkModelKindName(LinkModelKind kind);
}  // namespace kw::workspace

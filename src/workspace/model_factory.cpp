/*
 * Keeps one process-wide pointer to the link model factory and answers from it whether a kind can
 * be created. The pointer is not owned, so a registered factory must stay alive until it is
 * replaced or removed.
 */
#include "workspace/model_factory.h"

#include "core/persistent_object.h"
#include "workspace/workspace_model.h"

namespace kw::workspace {
namespace {
ILinkModelFactory* g_factory = nullptr;
}  // namespace

ILinkModelFactory* ModelFactory() {
  return g_factory;
}

bool CanCreateModel(LinkModelKind kind) {
  return g_factory != nullptr && g_factory->Makes(kind);
}

ILinkModelFactory* SetModelFactory(ILinkModelFactory* factory) {
  ILinkModelFactory* previous = g_factory;
  g_factory = factory;
  return previous;
}

IWorkspaceLinkModel* AsLinkModel(KWObject* item) {
  // A null item gives null, as dynamic_cast does for a null pointer.
  return dynamic_cast<IWorkspaceLinkModel*>(item);
}

const char* LinkModelKindName(LinkModelKind kind) {
  switch (kind) {
    case LinkModelKind::Hybrid:
      return "Hybrid";
    case LinkModelKind::HybridKinarm:
      return "Hybrid Kinarm";
    case LinkModelKind::KSX:
      return "6 Degree of Freedom";
    case LinkModelKind::K2D:
      return "2D";
    case LinkModelKind::VCM:
      return "Conventional Gait";
    case LinkModelKind::KinArm:
      return "KinArm";
    case LinkModelKind::Jump:
      return "2D Jumping";
    case LinkModelKind::Balance:
      return "2D Balance";
    case LinkModelKind::Arm:
      return "2D Arm";
    // Listed instead of a default label, so a compiler can warn when a new kind is left out.
    case LinkModelKind::Other:
      break;
  }
  return "Link";
}
}  // namespace kw::workspace

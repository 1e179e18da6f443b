// The head of the chain of link-model factories: the classic layer makes the conventional gait,
// six-degree-of-freedom, planar, jumping, balance and arm models and hands every other kind, and the conversion to a hybrid model,
// to the hybrid layer.
#include "data/data_table.h"
#include "importers/tracked_item_readers.h"
#include "models/classic/chain_models.h"
#include "models/classic/k2d_model.h"
#include "models/classic/ksx_model.h"
#include "models/classic/mri_model.h"
#include "models/classic/vcm_model.h"
#include "models/hybrid/link_models.h"
#include "workspace/model_factory.h"

namespace kw::models {

namespace {

class ClassicModelFactory : public ILinkModelFactory {
 public:
  std::unique_ptr<KWObject> Create(LinkModelKind kind) override {
    if (kind == LinkModelKind::VCM) return std::make_unique<LinkModel_VCM>(g_pDataTable);
    if (kind == LinkModelKind::KSX) return std::make_unique<LinkModel_KSX>(g_pDataTable);
    if (kind == LinkModelKind::K2D) return std::make_unique<LinkModel_K2D>(g_pDataTable);
    if (kind == LinkModelKind::Jump) return std::make_unique<LinkModel_Jump>(g_pDataTable);
    if (kind == LinkModelKind::Balance) return std::make_unique<LinkModel_2dBalance>(g_pDataTable);
    if (kind == LinkModelKind::Arm) return std::make_unique<LinkModel_Arm>(g_pDataTable);
    return HybridLinkModelFactory().Create(kind);
  }
  bool Makes(LinkModelKind kind) const override {
    return kind == LinkModelKind::VCM || kind == LinkModelKind::KSX || kind == LinkModelKind::K2D ||
           kind == LinkModelKind::Jump || kind == LinkModelKind::Balance || kind == LinkModelKind::Arm ||
           HybridLinkModelFactory().Makes(kind);
  }
  std::unique_ptr<KWObject> ConvertToHybrid(IWorkspaceLinkModel& old) override {
    return HybridLinkModelFactory().ConvertToHybrid(old);
  }
};

ClassicModelFactory g_classicFactory;
bool g_classicInstalled = false;

}  // namespace

void InstallClassicModels() {
  // The classes a workspace creates by name.
  static const CRuntimeClass* const linked[] = {RUNTIME_CLASS(LinkModel_VCM), RUNTIME_CLASS(LinkModel_KSX), RUNTIME_CLASS(LinkModel_K2D), RUNTIME_CLASS(LinkModel_2dBalance),
                                                     RUNTIME_CLASS(LinkModel_Jump), RUNTIME_CLASS(LinkModel_Arm),
                                                     RUNTIME_CLASS(LinkModel_MRI)};
  (void)linked;
  InstallLinkModels();
  // Once: a layer installed over this one (the devices' factory) keeps its place.
  if (g_classicInstalled) return;
  g_classicInstalled = true;
  kw::workspace::SetModelFactory(&g_classicFactory);
  kw::importers::SetMriKneeModelMaker(kw::models::classic::MakeMriKneeModel);
}

void RemoveClassicModels() {
  g_classicInstalled = false;
  if (kw::workspace::ModelFactory() == &g_classicFactory) kw::workspace::SetModelFactory(&HybridLinkModelFactory());
  kw::importers::SetMriKneeModelMaker({});
  RemoveLinkModels();
}

}  // namespace kw::models

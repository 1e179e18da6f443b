/*
 * Connects hybrid link models to the workspace, expression and motion-file code through small
 * adapter objects that hold no state. InstallLinkModels hands out their addresses and
 * RemoveLinkModels takes them back, with one flag pairing the two calls. The expression and
 * motion-file adapters look the model up in the workspace list on each query, so a change of
 * current model needs no new installation.
 */
#include "models/hybrid/link_models.h"

#include "data/data_table.h"
#include "data/motionfile/motion_file_services.h"
#include "expression/workspace_references.h"
#include "models/core/kinetics_adapter.h"
#include "models/core/model_drawing.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/model_operations.h"
#include "models/hybrid/segment_hh.h"
#include "models/hybrid/segment_ksx.h"
#include "workspace/file_list.h"
#include "workspace/model_factory.h"

namespace kw::models {

namespace {

class HybridModelFactory : public ILinkModelFactory {
 public:
  std::unique_ptr<KWObject> Create(LinkModelKind kind) override {
    // Makes tests the same kind, so the two must change together; any other kind yields null here.
    if (kind != LinkModelKind::Hybrid) return nullptr;
    return std::make_unique<LinkModel_Hybrid>(g_pDataTable);
  }
  bool Makes(LinkModelKind kind) const override { return kind == LinkModelKind::Hybrid; }
  // A classic model converts when it offers its values for reading.
  std::unique_ptr<KWObject> ConvertToHybrid(IWorkspaceLinkModel& old) override {
    const auto* classic = dynamic_cast<const IClassicModelSource*>(&old);
    if (classic == nullptr) return nullptr;
    // The file is looked up under the classic model's name. Without a match the conversion still
    // runs, with a null file and no labels.
    ZIdCapDataFile* calibration = g_pWorkspaceFileList != nullptr
                                      ? g_pWorkspaceFileList->FindCalibrationFileByPath(classic->ClassicModelName())
                                      : nullptr;
    // Labels {origin, A, B} become {A, B}. A file with only the origin, or with no labels, leaves
    // this empty, and the size test keeps begin() + 1 within the vector.
    std::vector<std::string> labels;
    // Entry 0 of the file's labels is its origin, not a target.
    if (calibration != nullptr && calibration->m_PointLabels.size() > 1)
      labels.assign(calibration->m_PointLabels.begin() + 1, calibration->m_PointLabels.end());
    auto model = std::make_unique<LinkModel_Hybrid>(g_pDataTable);
    // On failure the partly filled model is destroyed with its unique_ptr, and the caller gets
    // null just as for a model that is not classic.
    if (!ConvertClassicToHybrid(*model, *classic, labels, calibration)) return nullptr;
    return model;
  }
};

LinkModelBase* CurrentModel() {
  // Null covers three cases: no list, no current model, or a current model not derived from
  // LinkModelBase.
  return g_pWorkspaceModelList != nullptr ? dynamic_cast<LinkModelBase*>(g_pWorkspaceModelList->currentModel) : nullptr;
}

class ExpressionModels : public IExpressionModels {
 public:
  IExpressionLinkModel* ActiveModel() override { return dynamic_cast<IExpressionLinkModel*>(CurrentModel()); }
  IExpressionLinkModel* FindModel(const std::string& name) override {
    IWorkspaceLinkModel* model = g_pWorkspaceModelList != nullptr ? g_pWorkspaceModelList->FindWorkspaceModel(name) : nullptr;
    return dynamic_cast<IExpressionLinkModel*>(model);
  }
};

// The active model as motion files see it.
class ActiveMotionModel : public IMotionLinkModel {
 public:
  int32_t FindSegmentIndex(const std::string& segmentName) const override {
    const LinkModelBase* model = CurrentModel();
    // The qualified name calls LinkModelBase's own version, bypassing any override in a derived
    // class.
    return model != nullptr ? model->LinkModelBase::FindSegmentIndex(segmentName) : -1;
  }
  bool GetSegmentTrackingTargets(const std::string& segmentName, std::vector<std::string>& targets) const override {
    const LinkModelBase* model = CurrentModel();
    // Testing the segment first separates an unknown name (false, targets untouched) from a known
    // segment, which returns true whatever its target list holds.
    if (model == nullptr || model->FindSegment(segmentName) == nullptr) return false;
    targets = model->SegmentTrackingTargets(segmentName);
    return true;
  }
  std::vector<std::vector<std::string>> GetInverseKinematicsLinks() const override {
    std::vector<std::vector<std::string>> links;
    if (const LinkModelBase* model = CurrentModel()) {
      // Every entry of ikLinks must be non-null, as it is dereferenced unchecked.
      for (const auto& link : model->ikLinks) links.push_back(link->segmentNames);
    }
    return links;
  }
  bool GetSegmentLskScale(const std::string& /*segmentName*/, float& /*value*/) const override { return false; }
};

HybridModelFactory g_factory;
ExpressionModels g_expressionModels;
ActiveMotionModel g_activeModel;
bool g_installed = false;

}  // namespace

ILinkModelFactory& HybridLinkModelFactory() { return g_factory; }

void InstallLinkModels() {
  // The classes a workspace creates by name.
  static const CRuntimeClass* const linked[] = {RUNTIME_CLASS(LinkModel_Hybrid), RUNTIME_CLASS(CSegment_KSX),
                                                RUNTIME_CLASS(CSegment_HH),      RUNTIME_CLASS(CSegment_Coda),
                                                RUNTIME_CLASS(LinkModelWithStaticBase)};
  (void)linked;
  if (g_installed) return;
  g_installed = true;
  kw::workspace::SetModelFactory(&g_factory);
  kw::expression::SetExpressionModels(&g_expressionModels);
  kw::motionfile::SetActiveLinkModel(&g_activeModel);
  InstallModelKinetics();
  kw::workspace::SetDrawableModelLookup(&kw::models::DrawingOf);
}

void RemoveLinkModels() {
  if (!g_installed) return;
  g_installed = false;
  // A factory that another layer has set since installation stays in place; the active motion
  // model below is treated alike, whereas the expression models and drawing lookup are cleared
  // unconditionally.
  if (kw::workspace::ModelFactory() == &g_factory) kw::workspace::SetModelFactory(nullptr);
  kw::expression::SetExpressionModels(nullptr);
  if (kw::motionfile::ActiveLinkModel() == &g_activeModel) kw::motionfile::SetActiveLinkModel(nullptr);
  RemoveModelKinetics();
  kw::workspace::SetDrawableModelLookup(nullptr);
}

}  // namespace kw::models

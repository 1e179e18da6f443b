/*
 * Connects the KINARM and Lokomat devices to the rest of the program and builds a KINARM model
 * when a trial calls for one. Installing runs the classic layer first, then registers the two
 * segment kinds and the model classes, and puts a factory in front of the current one that passes
 * on the kinds it does not make. The importer hook leads to the trial function, which finds or
 * builds a model through the global file list, model list and data table. Removal takes the
 * registrations out again and needs the install flag and the factory pointer kept here.
 */
#include "models/devices/device_models.h"

#include <filesystem>

#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "importers/dispatcher.h"
#include "models/classic/kinarm_arm_model.h"
#include "models/classic/vcm_model.h"
#include "models/core/model_results.h"
#include "models/devices/kinarm_model.h"
#include "models/devices/segment_kinarm.h"
#include "models/devices/segment_lokomat.h"
#include "models/hybrid/link_models.h"
#include "models/hybrid/segment_kinds.h"
#include "workspace/document/document_globals.h"
#include "workspace/file_list.h"
#include "workspace/model_factory.h"
#include "workspace/object_list.h"
#include "workspace/object_records.h"
#include "workspace/open_close.h"

namespace kw::models {

namespace {

class DeviceModelFactory : public ILinkModelFactory {
 public:
  // The next factory is borrowed, not owned, so it has to outlive this one; null marks the end of
  // the chain.
  explicit DeviceModelFactory(ILinkModelFactory* next) : next_(next) {}
  std::unique_ptr<KWObject> Create(LinkModelKind kind) override {
    if (kind == LinkModelKind::HybridKinarm) return std::make_unique<LinkModel_HybridKinarm>(g_pDataTable);
    if (kind == LinkModelKind::KinArm) return std::make_unique<LinkModel_KinArm>(g_pDataTable);
    return next_ != nullptr ? next_->Create(kind) : nullptr;
  }
  bool Makes(LinkModelKind kind) const override {
    // Has to name the same kinds as Create, or callers would be told of a kind that then comes
    // back null.
    return kind == LinkModelKind::HybridKinarm || kind == LinkModelKind::KinArm || (next_ != nullptr && next_->Makes(kind));
  }
  std::unique_ptr<KWObject> ConvertToHybrid(IWorkspaceLinkModel& old) override {
    return next_ != nullptr ? next_->ConvertToHybrid(old) : nullptr;
  }
  ILinkModelFactory* next_ = nullptr;
};

// Owns the factory while the workspace holds only a raw pointer to it, so it is reset only after
// that pointer has been replaced.
std::unique_ptr<DeviceModelFactory> g_deviceFactory;
bool g_devicesInstalled = false;

std::unique_ptr<CSegment_Hybrid_Base> MakeDefaultKinarm() { return std::make_unique<CSegment_KINARM>(); }

std::unique_ptr<CSegment_Hybrid_Base> MakeDefaultLokomat() { return std::make_unique<CSegment_LOKOMAT>(); }

std::unique_ptr<CSegment_Hybrid_Base> MakeNamedLokomat(LinkModel_Hybrid& model, const std::string& name, float mass,
                                                       const float* axes) {
  std::string upper = name;
  MakeUpperLocale(upper);
  return std::make_unique<CSegment_LOKOMAT>(&model, upper, mass, axes);
}

std::unique_ptr<CSegment_Hybrid_Base> MakeNamedKinarm(LinkModel_Hybrid& model, const std::string& name, float mass,
                                                      const float* axes) {
  std::string upper = name;
  MakeUpperLocale(upper);
  return std::make_unique<CSegment_KINARM>(&model, upper, mass, axes);
}

}  // namespace

// Candidate order outranks label order: candidates {"B", "A"} with labels {"a", " b "} give "b",
// although "a" comes first among the labels. The result is the trimmed text, so it can differ from
// the stored label by its outer blanks.
std::string FindFirstAnalogLabel(const std::vector<const char*>& candidates,
                                 const std::vector<std::string>& labels) {
  for (const char* candidate : candidates) {
    for (const std::string& label : labels) {
      const std::string trimmed = TrimmedBlanks(label);
      if (CompareNoCase(trimmed, candidate) == 0) return trimmed;
    }
  }
  return {};
}

void CreateKinarmModelFromTrial(C3DFile& trial) {
  if (g_pWorkspaceFileList == nullptr || g_pWorkspaceModelList == nullptr) return;
  // The model's name: the trial's first two letters and its session.
  // The name without its folder and extension.
  const std::string shortName = std::filesystem::path(trial.GetShortFileName()).stem().string();
  std::string session;
  trial.GetParameterString("SESSION", "EXPERIMENT", session);
  // A file "ab_001.c3d" with session "3" gives "ab_kinarm_3". The name is also the lookup key
  // below, so trials that share their first two letters and session share one model.
  const std::string modelName = shortName.substr(0, 2) + "_kinarm_" + session;
  float weight = 0.0f, height = 0.0f;
  const bool hasWeight = trial.GetParameterFloat("WEIGHT", "EXPERIMENT", weight);
  const bool hasHeight = trial.GetParameterFloat("HEIGHT", "EXPERIMENT", height);
  CWorkspaceModelList& models = *g_pWorkspaceModelList;
  auto* model = dynamic_cast<LinkModelBase*>(models.FindWorkspaceModel(modelName));
  if (model == nullptr) {
    auto created = std::make_unique<LinkModel_HybridKinarm>(g_pDataTable);
    // Ownership moves to the model list at Add, so this raw pointer is the way to reach the model
    // afterwards.
    LinkModel_HybridKinarm* kinarm = created.get();
    if (hasWeight) kinarm->SetSubjectMass(weight);
    if (hasHeight) kinarm->SetSubjectHeight(height);
    kinarm->SetName(modelName);
    models.objectList.Add(std::move(created));
    // The trial is the model's calibration trial before the linkages are added, so that their
    // segments take their channels from it.
    std::string usedPath = trial.GetFileName();
    const bool opened = OpenCalibrationFile(*kinarm, trial.GetFileName(), usedPath, modelName);
    // Both a successful opening and a calibration entry found under the model's name are required.
    // Otherwise the model just added is deleted again, so no model without segments stays in the
    // list.
    if (!opened || g_pWorkspaceFileList->FindCalibrationFileByPath(kinarm->GetName()) == nullptr) {
      models.objectList.RemoveAndDelete(kinarm);
      return;
    }
    models.currentModel = kinarm;
    for (const char* linkage : {"RIGHT KINARM LINKAGE", "LEFT KINARM LINKAGE"}) {
      auto segment = std::make_unique<CSegment_KINARM>(kinarm, linkage, static_cast<float>(kinarm->GetSubjectMass()),
                                                       kinarm->labOrientation.data());
      segment->kinematicOnly = 1;
      kinarm->segments.push_back(std::move(segment));
    }
    CProcessingLog log = NewModelLog();
    // Built once, after both linkages are in place; a model found by name skips this whole block
    // and keeps its segments, mass and height.
    kinarm->BuildModel(log);
    model = kinarm;
  }
  models.currentModel = model;
  auto* kinarm = dynamic_cast<LinkModel_HybridKinarm*>(model);
  // Full computation is off only around the assignment below; a found model of another class has
  // no such switch and skips both steps.
  if (kinarm != nullptr) kinarm->fullComputation = false;
  CDataTable* table = g_pDataTable;
  // The setting belongs to the shared table, so it is saved, set to 0 for the assignment and put
  // back for everyone else.
  const int32_t processed = table != nullptr ? table->UseProcessedAnalogs : 0;
  if (table != nullptr) table->UseProcessedAnalogs = 0;
  if (g_bAutoKinarmSegments) model->AssignToMotionFile(trial);
  if (table != nullptr) table->UseProcessedAnalogs = processed;
  if (kinarm != nullptr) kinarm->fullComputation = true;
  trial.SetModelName(model->GetName());
  trial.AddTag("Kinarm");
}

void InstallDeviceModels() {
  // Referring to the classes here makes the linker keep their object files when they come from a
  // static library.
  static const CRuntimeClass* const linked[] = {RUNTIME_CLASS(LinkModel_HybridKinarm), RUNTIME_CLASS(CSegment_KINARM),
                                                RUNTIME_CLASS(CSegment_LOKOMAT), RUNTIME_CLASS(LinkModel_KinArm)};
  (void)linked;
  // Stands before the guard, so it runs on every call, and before ModelFactory() is read, so a
  // factory it sets ends up behind the device factory.
  InstallClassicModels();
  if (g_devicesInstalled) return;
  g_devicesInstalled = true;
  // The registry receives the addresses of these prototypes; as function statics they stay valid
  // through later removals and installs.
  static const CSegment_KINARM kinarmPrototype;
  static const CSegment_LOKOMAT lokomatPrototype;
  RegisterHybridSegmentKind({kKinarmKindCode, {"KINARM"}, &MakeDefaultKinarm, &MakeNamedKinarm, &kinarmPrototype});
  RegisterHybridSegmentKind({kLokomatKindCode, {"LOKOMAT"}, &MakeDefaultLokomat, &MakeNamedLokomat, &lokomatPrototype});
  kw::workspace::SetItemClass(kw::workspace::kLinkModelHybridKinarm, RUNTIME_CLASS(LinkModel_HybridKinarm));
  kw::workspace::SetItemClass(kw::workspace::kLinkModelKinArm, RUNTIME_CLASS(LinkModel_KinArm));
  // The current factory is read before the new one is set; the other way round the new factory
  // would be its own successor and recurse without end.
  g_deviceFactory = std::make_unique<DeviceModelFactory>(kw::workspace::ModelFactory());
  kw::workspace::SetModelFactory(g_deviceFactory.get());
  kw::importers::SetKinarmTrialHook(&CreateKinarmModelFromTrial);
}

void RemoveDeviceModels() {
  if (!g_devicesInstalled) return;
  g_devicesInstalled = false;
  kw::importers::SetKinarmTrialHook(nullptr);
  UnregisterHybridSegmentKind(kKinarmKindCode);
  UnregisterHybridSegmentKind(kLokomatKindCode);
  kw::workspace::SetItemClass(kw::workspace::kLinkModelHybridKinarm, nullptr);
  kw::workspace::SetItemClass(kw::workspace::kLinkModelKinArm, nullptr);
  // The earlier factory is put back only while ours is still at the head, and before the reset
  // below destroys the object.
  if (kw::workspace::ModelFactory() == g_deviceFactory.get()) kw::workspace::SetModelFactory(g_deviceFactory->next_);
  g_deviceFactory.reset();
  RemoveClassicModels();
}

}  // namespace kw::models

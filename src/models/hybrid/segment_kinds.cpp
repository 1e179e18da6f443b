#include "models/hybrid/segment_kinds.h"

#include "core/strings.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/segment_hh.h"
#include "models/hybrid/segment_ksx.h"

namespace kw::models {

namespace {

std::string Normalised(std::string type) {
  type = TrimmedBlanks(type);
  for (char& c : type) {
    if (c == ' ') c = '_';
  }
  MakeUpperLocale(type);
  return type;
}

}  // namespace

int32_t HybridKindOfType(const std::string& type) {
  const std::string text = Normalised(type);
  if (text == "KESTROVA") return kKindGeneric;
  if (text == "HELEN_HAYES") return kKindHelenHayes;
  if (text == "CODA") return kKindCoda;
  return 0;
}

const char* HybridTemplateType(int32_t kind) {
  switch (kind) {
    case kKindGeneric: return "Kestrova";
    case kKindHelenHayes: return "Helen_Hayes";
    case kKindCoda: return "Coda";
    default: return "";
  }
}

std::unique_ptr<CSegment_Hybrid_Base> NewHybridSegmentOfKind(int32_t kind) {
  switch (kind) {
    case kKindGeneric: return std::make_unique<CSegment_KSX>();
    case kKindHelenHayes: return std::make_unique<CSegment_HH>();
    case kKindCoda: return std::make_unique<CSegment_Coda>();
    default: return nullptr;
  }
}

std::unique_ptr<CSegment_Hybrid_Base> NewNamedHybridSegment(LinkModel_Hybrid& model, int32_t kind,
                                                            const std::string& name) {
  const float mass = static_cast<float>(model.GetSubjectMass());
  const float* axes = model.labOrientation.data();
  switch (kind) {
    case kKindGeneric: return std::make_unique<CSegment_KSX>(&model, name, mass, axes);
    case kKindHelenHayes: return std::make_unique<CSegment_HH>(&model, name, mass, axes);
    case kKindCoda: return std::make_unique<CSegment_Coda>(&model, name, mass, axes);
    default: return nullptr;
  }
}

CSegment_Hybrid_Base* AddHybridSegment(LinkModel_Hybrid& model, int32_t kind, const std::string& name) {
  std::unique_ptr<CSegment_Hybrid_Base> segment = NewNamedHybridSegment(model, kind, name);
  if (segment == nullptr) return nullptr;
  CSegment_Hybrid_Base* added = segment.get();
  model.segments.push_back(std::move(segment));
  if (auto* pelvis = dynamic_cast<CSegment_HH*>(added); pelvis != nullptr && pelvis->SetVariant() != 0)
    pelvis->BuildSet(model);
  return added;
}

const std::vector<const CSegment_Hybrid_Base*>& HybridSegmentPrototypes() {
  static const CSegment_KSX generic;
  static const CSegment_HH helenHayes;
  static const CSegment_Coda coda;
  static const std::vector<const CSegment_Hybrid_Base*> prototypes = {&generic, &helenHayes, &coda};
  return prototypes;
}

}  // namespace kw::models

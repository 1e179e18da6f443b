/*
 * Keeps one list of segment kinds for the whole program and answers lookups by searching it from
 * the front. A type text is turned into a kind code, the code finds an entry, and the entry's
 * function pointers make the segment, which may then join a model's list. The list has no lock, so
 * registering or removing a kind must not overlap with other calls. Pointers handed out from it
 * point into the vector and hold only until the next registration or removal.
 */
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

template <class Segment>
std::unique_ptr<CSegment_Hybrid_Base> MakeDefault() {
  return std::make_unique<Segment>();
}

template <class Segment>
std::unique_ptr<CSegment_Hybrid_Base> MakeNamed(LinkModel_Hybrid& model, const std::string& name, float mass,
                                                const float* axes) {
  return std::make_unique<Segment>(&model, name, mass, axes);
}

// Must equal the number of entries Kinds() starts with, because registering and unregistering take
// it as the index where replaceable entries begin.
size_t BuiltInCount() { return 3; }

std::vector<HybridSegmentKind>& Kinds() {
  // The prototypes are constructed before the list and so destroyed after it; the entries point to
  // them without owning them.
  static const CSegment_KSX generic;
  static const CSegment_HH helenHayes;
  static const CSegment_Coda coda;
  static std::vector<HybridSegmentKind> kinds = [] {
    std::vector<HybridSegmentKind> list;
    list.push_back({kKindGeneric, {"Kestrova"}, &MakeDefault<CSegment_KSX>, &MakeNamed<CSegment_KSX>, &generic});
    list.push_back(
        {kKindHelenHayes, {"Helen_Hayes"}, &MakeDefault<CSegment_HH>, &MakeNamed<CSegment_HH>, &helenHayes});
    list.push_back({kKindCoda, {"Coda"}, &MakeDefault<CSegment_Coda>, &MakeNamed<CSegment_Coda>, &coda});
    return list;
  }();
  return kinds;
}

}  // namespace

void RegisterHybridSegmentKind(HybridSegmentKind kind) {
  std::vector<HybridSegmentKind>& kinds = Kinds();
  for (size_t i = 0; i < kinds.size(); ++i) {
    if (kinds[i].code != kind.code) continue;
    // An entry before that index is a built-in kind, and a registration under its code is dropped
    // without any change.
    if (i >= BuiltInCount()) kinds[i] = std::move(kind);
    return;
  }
  kinds.push_back(std::move(kind));
}

void UnregisterHybridSegmentKind(int32_t code) {
  std::vector<HybridSegmentKind>& kinds = Kinds();
  for (size_t i = BuiltInCount(); i < kinds.size(); ++i) {
    if (kinds[i].code == code) {
      kinds.erase(kinds.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

const HybridSegmentKind* FindHybridSegmentKind(int32_t code) {
  for (const HybridSegmentKind& kind : Kinds()) {
    if (kind.code == code) return &kind;
  }
  return nullptr;
}

int32_t HybridKindOfType(const std::string& type) {
  const std::string text = Normalised(type);
  for (const HybridSegmentKind& kind : Kinds()) {
    for (const std::string& name : kind.typeTexts) {
      // Both sides are normalised, so "helen hayes" and the listed "Helen_Hayes" meet as
      // "HELEN_HAYES"; the first match wins.
      if (Normalised(name) == text) return kind.code;
    }
  }
  return 0;
}

const char* HybridTemplateType(int32_t kind) {
  const HybridSegmentKind* found = FindHybridSegmentKind(kind);
  return found == nullptr || found->typeTexts.empty() ? "" : found->typeTexts.front().c_str();
}

std::unique_ptr<CSegment_Hybrid_Base> NewHybridSegmentOfKind(int32_t kind) {
  const HybridSegmentKind* found = FindHybridSegmentKind(kind);
  return found == nullptr || found->makeDefault == nullptr ? nullptr : found->makeDefault();
}

std::unique_ptr<CSegment_Hybrid_Base> NewNamedHybridSegment(LinkModel_Hybrid& model, int32_t kind,
                                                            const std::string& name) {
  const HybridSegmentKind* found = FindHybridSegmentKind(kind);
  if (found == nullptr || found->makeNamed == nullptr) return nullptr;
  return found->makeNamed(model, name, static_cast<float>(model.GetSubjectMass()), model.labOrientation.data());
}

CSegment_Hybrid_Base* AddHybridSegment(LinkModel_Hybrid& model, int32_t kind, const std::string& name) {
  std::unique_ptr<CSegment_Hybrid_Base> segment = NewNamedHybridSegment(model, kind, name);
  if (segment == nullptr) return nullptr;
  // Moving the unique_ptr does not move the segment, so this pointer stays valid after the push.
  // BuildSet runs after the push because it needs the pelvis in the model's list.
  CSegment_Hybrid_Base* added = segment.get();
  model.segments.push_back(std::move(segment));
  if (auto* pelvis = dynamic_cast<CSegment_HH*>(added); pelvis != nullptr && pelvis->SetVariant() != 0)
    pelvis->BuildSet(model);
  return added;
}

std::vector<const CSegment_Hybrid_Base*> HybridSegmentPrototypes() {
  std::vector<const CSegment_Hybrid_Base*> prototypes;
  for (const HybridSegmentKind& kind : Kinds()) {
    if (kind.prototype != nullptr) prototypes.push_back(kind.prototype);
  }
  return prototypes;
}

}  // namespace kw::models

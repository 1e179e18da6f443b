// The kinds of hybrid segment the model makes: their type texts in commands, templates and the
// builder, their workspace kind codes, and the one way a segment of a kind is made and added to a
// model. Generic, Helen Hayes and Coda segments are built in; libraries above this one register
// further kinds (devices, calibration rods) by code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CSegment_Hybrid_Base;
class LinkModel_Hybrid;

namespace kw::models {

// One registered kind of hybrid segment.
struct HybridSegmentKind {
  int32_t code = 0;
  // Type texts naming the kind in commands (matched with letter case ignored and a blank taken as
  // an underscore), the first also its TYPE text in model templates; empty when no text names it.
  std::vector<std::string> typeTexts;
  // A default-constructed segment, which a workspace record fills.
  std::unique_ptr<CSegment_Hybrid_Base> (*makeDefault)() = nullptr;
  // A segment under the name with the subject mass and laboratory axes, not yet in the model.
  std::unique_ptr<CSegment_Hybrid_Base> (*makeNamed)(LinkModel_Hybrid& model, const std::string& name, float mass,
                                                     const float* axes) = nullptr;
  // The segment the builder offers for the kind; null when the builder does not offer it.
  const CSegment_Hybrid_Base* prototype = nullptr;
};

// Registers a kind, replacing any earlier registration of its code; the built-in kinds come first.
void RegisterHybridSegmentKind(HybridSegmentKind kind);
// Removes a registered kind (a built-in kind cannot be removed).
void UnregisterHybridSegmentKind(int32_t code);
// The registered kind of the code; null when none is.
const HybridSegmentKind* FindHybridSegmentKind(int32_t code);

// The kind code a type text names: "Kestrova", "Helen Hayes" or "Helen_Hayes", "Coda" or a
// registered kind's text (letter case ignored, a blank and an underscore alike); 0 for a kind that
// is not made.
int32_t HybridKindOfType(const std::string& type);
// The kind's TYPE text in model templates ("Kestrova", "Helen_Hayes", "Coda", a registered kind's
// first text; empty for others).
const char* HybridTemplateType(int32_t kind);
// A default-constructed segment of the kind, which a workspace record fills; null for a kind
// that is not made.
std::unique_ptr<CSegment_Hybrid_Base> NewHybridSegmentOfKind(int32_t kind);
// A segment of the kind under the name (a set name is not built), not yet in the model; null for
// a kind that is not made.
std::unique_ptr<CSegment_Hybrid_Base> NewNamedHybridSegment(LinkModel_Hybrid& model, int32_t kind,
                                                            const std::string& name);
// A segment of the kind under the name, appended to the model with the model's subject mass and
// laboratory axes. A Helen Hayes set name builds the whole set and gives its pelvis. Null for a
// kind that is not made.
CSegment_Hybrid_Base* AddHybridSegment(LinkModel_Hybrid& model, int32_t kind, const std::string& name);
// One prototype per kind the builder offers, in the order of registration.
std::vector<const CSegment_Hybrid_Base*> HybridSegmentPrototypes();

}  // namespace kw::models

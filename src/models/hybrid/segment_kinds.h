// The kinds of hybrid segment the model makes (generic, Helen Hayes, Coda): their type texts in
// commands, templates and the builder, their workspace kind codes, and the one way a segment of a
// kind is made and added to a model.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CSegment_Hybrid_Base;
class LinkModel_Hybrid;

namespace kw::models {

// The kind code a type text names: "Kestrova", "Helen Hayes" or "Helen_Hayes", "Coda" (letter
// case ignored, a blank and an underscore alike); 0 for a kind that is not made.
int32_t HybridKindOfType(const std::string& type);
// The kind's TYPE text in model templates ("Kestrova", "Helen_Hayes", "Coda"; empty for others).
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
// One prototype per kind made, in the order the builder offers them.
const std::vector<const CSegment_Hybrid_Base*>& HybridSegmentPrototypes();

}  // namespace kw::models

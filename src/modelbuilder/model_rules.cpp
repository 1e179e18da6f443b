/*
 * Applies the model builder's editing rules to a model's segments, landmarks, metrics, linkages
 * and muscles, and builds the text rows that list them. An edit checks its input first and answers
 * a refusal with null, false or an unchanged index, in many cases with a reason to show. The rules
 * build on each other: both ways of copying a segment go through CreateSegment, DeleteMuscle asks
 * CanDeleteLandmark about the points it leaves behind, and AddSegmentToLinkage tries its change
 * with CheckIKLinkage before it makes it. The model passed in holds the state being edited.
 */
#include "modelbuilder/model_rules.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "core/ini_file.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "expression/named_metrics.h"
#include "expression/value_data.h"
#include "models/core/classic_segment.h"
#include "models/core/inverse_kinematics.h"
#include "models/core/landmark_item.h"
#include "models/core/muscle.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/model_definitions.h"
#include "models/hybrid/segment_kinds.h"
#include "models/hybrid/segment_ksx.h"
#include "modelbuilder/segment_guesser.h"

namespace kw::modelbuilder {

namespace {

bool SameName(const std::string& a, const std::string& b) { return CompareNoCase(a, b) == 0; }

// Both the missing-value marker and 0 count as not entered. Creating, duplicating and reflecting a
// segment all depend on this test.
bool MassEntered(const LinkModel_Hybrid& model) {
  const double mass = model.GetSubjectMass();
  return mass != -999999.0 && mass != 0.0;
}

// The new segment's radius properties name metrics of its own, holding the source's expressions.
void OwnRadiusMetrics(LinkModel_Hybrid& model, CSegment_Hybrid_Base& segment, bool mirror, bool toRight) {
  // Copied properties still name the source's metrics, so without this step a radius edit on the
  // copy would change the source as well. Duplicating "RTH" as "RTH_2" gives the copy a metric
  // "RTH_2_Proximal_Radius" with the source's expression.
  for (SegmentProperty& property : segment.properties) {
    if (CompareNoCase(property.kind, "METRIC") != 0) continue;
    // The expression must be read before the property's value is replaced, because that value is
    // the only link to the old metric. A property naming no existing metric gives an empty
    // expression.
    const std::string expression =
        model.modelMetrics.FindItem(property.value) >= 0 ? model.modelMetrics.GetItemExpression(property.value) : "";
    std::string own;
    if (SameName(property.name, "Proximal Radius")) own = segment.GetName() + "_Proximal_Radius";
    else if (SameName(property.name, "Distal Radius")) own = segment.GetName() + "_Distal_Radius";
    else if (mirror) own = MirrorSideName(property.value, toRight);
    // Without mirroring, a metric that is not one of the two radii gets no name of its own and
    // stays shared with the source.
    if (own.empty() || own == property.value) continue;
    property.value = own;
    model.modelMetrics.SetItemText("", model.GetName(), own, mirror ? MirrorSideName(expression, toRight) : expression);
  }
}

// Expressions, properties and tracking targets are taken over, so the copy is computed from the
// same definition. The name, the kinematic-only flag and the inverse-kinematics settings are left
// as the target has them.
void CopyDefinition(const CSegment_Hybrid_Base& source, CSegment_Hybrid_Base& target) {
  target.massExpression = source.massExpression;
  target.ixxExpression = source.ixxExpression;
  target.iyyExpression = source.iyyExpression;
  target.izzExpression = source.izzExpression;
  target.cgAxialExpression = source.cgAxialExpression;
  target.cgAPExpression = source.cgAPExpression;
  target.cgMLExpression = source.cgMLExpression;
  target.segmentDepth = source.segmentDepth;
  target.properties = source.properties;
  target.trackingTargetNames = source.trackingTargetNames;
  target.trackingTargetKinds = source.trackingTargetKinds;
  target.useCalibrationTargetsForTracking = source.useCalibrationTargetsForTracking;
  target.builderFlag = source.builderFlag;
}

}  // namespace

std::string UniqueSegmentName(const LinkModel_Hybrid& model, const std::string& name) {
  std::string candidate = name;
  // Each try starts from the original name: if "Foot" and "Foot_2" exist the result is "Foot_3",
  // not "Foot_2_2".
  for (int counter = 2; model.FindSegment(candidate) != nullptr; ++counter)
    candidate = FormatStdString("%s_%d", name.c_str(), counter);
  return candidate;
}

CSegment_Hybrid_Base* CreateSegment(LinkModel_Hybrid& model, const std::string& name, const std::string& kind,
                                    bool kinematicOnly) {
  // These checks come before anything is added, so a null result leaves the model without a
  // half-made segment.
  if (!MassEntered(model) || TrimmedBlanks(name).empty() || !kw::models::IsStorableName(name)) return nullptr;
  const int32_t code = kw::models::HybridKindOfType(kind);
  if (code == 0) return nullptr;
  // The segment may get another name than the one asked for, so a caller has to read the name from
  // the result.
  CSegment_Hybrid_Base* made = kw::models::AddHybridSegment(model, code, UniqueSegmentName(model, name));
  // A kind that makes a device kinematic only keeps it so.
  if (made != nullptr && kinematicOnly) made->kinematicOnly = 1;
  return made;
}

CSegment_Hybrid_Base* DuplicateSegment(LinkModel_Hybrid& model, const std::string& source) {
  auto* from = dynamic_cast<CSegment_Hybrid_Base*>(model.FindBodySegment(source));
  if (from == nullptr || !MassEntered(model)) return nullptr;
  // The source's own name is passed on purpose, since it is taken and CreateSegment then numbers
  // the copy. The last argument makes the duplicate kinematic only, whatever the source is.
  CSegment_Hybrid_Base* copy = CreateSegment(model, from->GetName(), from->GetSegmentTypeText(), true);
  if (copy == nullptr) return nullptr;
  // The definition has to be copied first: it overwrites the properties, and with them any metric
  // names the next step had given the copy.
  CopyDefinition(*from, *copy);
  OwnRadiusMetrics(model, *copy, false, false);
  return copy;
}

CSegment_Hybrid_Base* CopyAndReflectSegment(LinkModel_Hybrid& model, const std::string& source) {
  auto* from = dynamic_cast<CSegment_Hybrid_Base*>(model.FindBodySegment(source));
  if (from == nullptr || !MassEntered(model)) return nullptr;
  const std::string mirrored = MirrorSegmentCode(from->GetName());
  // An empty result means the name has no counterpart on the other side, so there is nothing to
  // reflect to.
  if (mirrored.empty()) return nullptr;
  // If the mirrored segment exists already, the reflection gets a numbered name beside it and the
  // existing one is not replaced. Passing false leaves the kinematic-only flag as the segment's
  // kind sets it.
  CSegment_Hybrid_Base* copy = CreateSegment(model, mirrored, from->GetSegmentTypeText(), false);
  if (copy == nullptr) return nullptr;
  CopyDefinition(*from, *copy);
  // Names turn to the copy's side (towards the right when the copy is a right segment).
  const bool toRight = !copy->GetName().empty() && (copy->GetName()[0] == 'R' || copy->GetName()[0] == 'r');
  OwnRadiusMetrics(model, *copy, true, toRight);
  for (SegmentProperty& property : copy->properties) {
    // Metric properties were already turned by OwnRadiusMetrics and must not be turned a second
    // time.
    if (CompareNoCase(property.kind, "METRIC") == 0 || property.value.empty()) continue;
    const std::string other = OppositeSideName(property.value);
    // An empty answer means the name belongs to neither side; it is kept, so the copy shares that
    // item with the source.
    if (!other.empty()) property.value = other;
  }
  // The kinds of the tracking targets need no change, because each name is replaced at its own
  // position and the two lists stay parallel.
  for (std::string& tracking : copy->trackingTargetNames) {
    const std::string other = OppositeSideName(tracking);
    if (!other.empty()) tracking = other;
  }
  return copy;
}

int MoveSegment(LinkModel_Hybrid& model, int index, int delta) {
  const int count = static_cast<int>(model.segments.size());
  // Entry 0 keeps its place: it cannot be moved, and the check on the target below keeps others
  // from taking its position.
  if (index <= 0 || index >= count || delta == 0) return index;
  // Only the sign of delta counts. With 4 segments, index 2 and delta 5 give 3, while index 3 and
  // delta 1 would give 4 and so stays 3.
  const int target = index + (delta > 0 ? 1 : -1);
  if (target <= 0 || target >= count) return index;
  // The entries are owning pointers, so the swap changes the order while pointers to the segments
  // themselves remain valid.
  std::swap(model.segments[static_cast<size_t>(index)], model.segments[static_cast<size_t>(target)]);
  return target;
}

std::vector<std::vector<std::string>> SegmentRows(const LinkModel_Hybrid& model) {
  std::vector<std::vector<std::string>> rows;
  for (size_t i = 0; i < model.segments.size(); ++i) {
    const CSegment_Base* segment = model.segments[i].get();
    // Null entries give no row, so a row number can be smaller than the segment's index.
    if (segment == nullptr) continue;
    const auto* hybrid = dynamic_cast<const CSegment_Hybrid_Base*>(segment);
    const std::string name = segment->GetName();
    // The display name from the names file is used only if the key lookup returns the segment's
    // own name and the file is loaded; otherwise the name itself is shown. The last column is the
    // flag turned round: "YES" stands for a segment that is not kinematic only.
    rows.push_back({GetSegmentNamesKey("Segment Names", name, name) == name && g_pSegmentNamesIni != nullptr
                        ? g_pSegmentNamesIni->GetString("Segment Names", name, name)
                        : name,
                    hybrid != nullptr ? hybrid->GetSegmentTypeText() : "",
                    i == 0 ? "N/A" : (segment->isBuilt != 0 ? "YES" : "NO"), segment->kinematicOnly != 0 ? "NO" : "YES"});
  }
  return rows;
}

// An empty text means the name is accepted. The side letter is compared with its case, so "RTH"
// passes, "rth" is refused for its first letter and "RTHI" for its length.
std::string NewClassicSegmentRefusal(const std::string& name) {
  if (name.size() != 3) return "Segment names must be 3 characters";
  if (name[0] != 'R' && name[0] != 'L') return "Segment name must start with R or L";
  return {};
}

CSegment_Base* CreateClassicSegment(LinkModelBase& model, const std::string& name, bool kinematicOnly) {
  const double mass = model.GetSubjectMass();
  if (mass == 0.0 || mass == -999999.0 || !NewClassicSegmentRefusal(name).empty()) return nullptr;
  auto segment = std::make_unique<CSegment>(name, static_cast<float>(mass));
  segment->kinematicOnly = kinematicOnly ? 1 : 0;
  // The pointer is taken before the move, which leaves the local owner empty. The model owns the
  // segment from then on, and the caller gets a pointer it must not delete.
  CSegment_Base* made = segment.get();
  model.segments.push_back(std::move(segment));
  return made;
}

// Collects each place that refers to the landmark by name, as a text such as "segment RTH" or
// "metric Width". CanDeleteLandmark relies on the list being empty exactly when no such reference
// is found.
std::vector<std::string> LandmarkUsers(const LinkModel_Hybrid& model, const std::string& landmark) {
  std::vector<std::string> users;
  // Text search respects letter case, so the name and each metric expression are both upper-cased
  // before they are compared.
  std::string upper = landmark;
  MakeUpper(upper);
  // The search starts behind entry 0, the one SegmentRows shows as "N/A".
  for (size_t i = 1; i < model.segments.size(); ++i) {
    const auto* segment = dynamic_cast<const CSegment_Hybrid_Base*>(model.segments[i].get());
    if (segment == nullptr) continue;
    bool uses = false;
    for (const SegmentProperty& property : segment->properties)
      uses = uses || (CompareNoCase(property.kind, "LANDMARK") == 0 && SameName(property.value, landmark));
    for (size_t k = 0; k < segment->trackingTargetNames.size(); ++k) {
      // Names and kinds are parallel lists, but the kinds may be fewer; a name without a kind is
      // not taken for a landmark.
      const bool isLandmark = k < segment->trackingTargetKinds.size() &&
                              CompareNoCase(segment->trackingTargetKinds[k], "LANDMARK") == 0;
      uses = uses || (isLandmark && SameName(segment->trackingTargetNames[k], landmark));
    }
    if (uses) users.push_back("segment " + segment->GetName());
  }
  for (const auto& other : model.landmarks) {
    // A landmark's references to itself do not count as use, or such a landmark could not be
    // deleted.
    if (other == nullptr || SameName(other->name, landmark)) continue;
    // No kind is looked at here: the reference location and the targets are compared by name
    // alone.
    bool uses = SameName(other->referenceLocationName, landmark);
    for (size_t k = 0; k < other->targetNames.size(); ++k) uses = uses || SameName(other->targetNames[k], landmark);
    if (uses) users.push_back("landmark " + other->name);
  }
  for (const auto& muscle : model.muscles) {
    if (muscle == nullptr) continue;
    if (std::any_of(muscle->path.begin(), muscle->path.end(), [&](const std::string& p) { return SameName(p, landmark); }))
      users.push_back("muscle " + muscle->name);
  }
  // A metric expression naming it as a whole word.
  for (const CNamedMetric& metric : model.modelMetrics.items) {
    std::string expression = metric.expression;
    MakeUpper(expression);
    // The search moves on by one character after a hit that is only part of a word, since a whole
    // word may follow.
    for (size_t at = expression.find(upper); at != std::string::npos; at = expression.find(upper, at + 1)) {
      const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.'; };
      // Letters, digits, "_" and "." continue a word. "HIP" is found in "2*HIP+1", between "*" and
      // "+", but not in "HIP_R" or "RHIP".
      const bool before = at == 0 || !word(expression[at - 1]);
      const bool after = at + upper.size() >= expression.size() || !word(expression[at + upper.size()]);
      if (before && after) {
        users.push_back("metric " + metric.name);
        // One hit is enough; going on would list the same metric once for each occurrence.
        break;
      }
    }
  }
  return users;
}

bool CanDeleteLandmark(const LinkModel_Hybrid& model, const std::string& landmark) {
  return LandmarkUsers(model, landmark).empty();
}

bool RenameLandmark(LinkModel_Hybrid& model, const std::string& from, const std::string& to, std::string& reason) {
  CLandmarkItem* item = model.FindLandmark(from);
  // The trimmed name is the one checked and stored, so outer blanks neither hide a clash nor get
  // into the model.
  const std::string name = TrimmedBlanks(to);
  if (item == nullptr) {
    reason = "There is no landmark " + from + ".";
  } else if (name.empty()) {
    reason = "A landmark needs a name.";
  } else if (!kw::models::IsStorableName(name) || !kw::models::IsMuscleItemName(name)) {
    // This one message covers two checks: the text must be storable in a statement, and it must
    // also fit as an item of a muscle path.
    reason = "A landmark name cannot hold \";\", \"!\", \"/\", \"+\", a quote or a line end.";
  } else if (const CLandmarkItem* other = model.FindLandmark(name); other != nullptr && other != item) {
    // Finding the landmark itself is no clash, so confirming the name it already has succeeds.
    reason = "Another landmark is named " + name + ".";
  } else {
    item->name = name;
    return true;
  }
  return false;
}

bool SetSubjectMetric(LinkModel_Hybrid& model, const std::string& name, const std::string& expression,
                      std::string& reason) {
  if (name.empty() || name.find(' ') != std::string::npos) {
    reason = "The name of a metric cannot hold spaces.";
    return false;
  }
  if (!kw::models::IsStorableName(name) || !kw::models::IsStorableName(expression)) {
    reason = "A metric cannot hold \";\", \"!\", a quote or a line end.";
    return false;
  }
  // The problem comes back as a clause without a capital or a full stop, and both are added for
  // display. The cast to unsigned char is needed because toupper is undefined for negative values.
  if (std::string problem = kw::models::MetricValueProblem(model, name, expression); !problem.empty()) {
    problem[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(problem[0])));
    reason = problem + ".";
    return false;
  }
  // Mass and height belong to the subject, so they go through the model's setters and return
  // before the metric list is reached.
  if (SameName(name, "Mass") || SameName(name, "Height")) {
    double value = 0.0;  // an empty value leaves it to be entered
    kw::models::ModelNumberOf(model, expression, value);
    if (SameName(name, "Mass")) model.SetSubjectMass(value);
    else model.SetSubjectHeight(value);
    return true;
  }
  const int index = model.modelMetrics.FindItem(name);
  // An edit must not unlock a metric, so the present flag is read and handed back. A new metric
  // has index -1 and starts unlocked.
  const bool locked = index >= 0 && model.modelMetrics.items[static_cast<size_t>(index)].locked;
  model.modelMetrics.SetItemExpression("", model.GetName(), name, expression, locked, true);
  return true;
}

std::vector<std::vector<std::string>> SubjectDataRows(const LinkModel_Hybrid& model) {
  std::vector<std::vector<std::string>> rows;
  for (const CNamedMetric& metric : model.modelMetrics.items) {
    std::string value;
    // The marker -999999 is held exactly by a float, so the comparison below still works after the
    // narrowing.
    const double number = metric.value != nullptr ? static_cast<float>(metric.value->First()) : -999999.0;
    // The order of the cases matters: text is recognised first, because its number says nothing
    // about whether it has a value. An expression 'Left with a leading apostrophe shows as Left.
    if (!metric.expression.empty() && metric.expression[0] == '\'') {
      value = metric.expression.substr(1);
    } else if (metric.value != nullptr && metric.value->IsText()) {
      value = metric.value->text;
    } else if (metric.expression.empty() || metric.expression == "-1.#INF00" || number == -999999.0) {
      value = "No Data";
    } else {
      // Six significant digits are shown, so 72.5 stays "72.5" and 1234567 becomes "1.23457e+06".
      value = FormatStdString("%.6g", static_cast<float>(number));
    }
    rows.push_back({metric.expression, metric.name, metric.renamable ? "YES" : "NO", value});
  }
  return rows;
}

bool DeleteSubjectMetric(LinkModel_Hybrid& model, const std::string& name) {
  const int index = model.modelMetrics.FindItem(name);
  // An unknown metric and a locked one give the same false; the index is tested first because it
  // is used to reach the lock flag.
  if (index < 0 || model.modelMetrics.items[static_cast<size_t>(index)].locked) return false;
  model.modelMetrics.RemoveItemAt(index);
  return true;
}

bool AddIKLinkage(LinkModel_Hybrid& model, std::string name, std::string& reason) {
  // Blanks are replaced before the checks, so the name compared is the name stored: "Left Leg"
  // clashes with an existing "left_leg".
  std::replace(name.begin(), name.end(), ' ', '_');
  if (name.empty() || !kw::models::IsStorableName(name)) {
    reason = "A linkage needs a name without \";\", \"!\", a quote or a line end.";
    return false;
  }
  for (const auto& link : model.ikLinks) {
    if (SameName(link->name, name)) {
      reason = "There is a linkage named " + name + " already.";
      return false;
    }
  }
  model.AddIKLink(name);
  return true;
}

bool RenameIKLinkage(LinkModel_Hybrid& model, int link, std::string name, std::string& reason) {
  std::replace(name.begin(), name.end(), ' ', '_');
  if (link < 0 || link >= static_cast<int>(model.ikLinks.size())) return false;
  if (name.empty() || !kw::models::IsStorableName(name)) {
    reason = "A linkage needs a name without \";\", \"!\", a quote or a line end.";
    return false;
  }
  for (size_t i = 0; i < model.ikLinks.size(); ++i) {
    // The linkage being renamed is passed over, which allows a change of letter case only.
    if (static_cast<int>(i) != link && SameName(model.ikLinks[i]->name, name)) {
      reason = "There is a linkage named " + name + " already.";
      return false;
    }
  }
  model.ikLinks[static_cast<size_t>(link)]->name = name;
  return true;
}

// Tries the change on the live model, undoes it, and makes it for real only if the check passed. A
// segment belongs to one place, so adding Shank to a link [Pelvis, Thigh] while another holds
// [Shank] is tested as [Pelvis, Thigh, Shank] and [].
bool AddSegmentToLinkage(LinkModel_Hybrid& model, int link, const std::string& segment, const std::string& parent,
                         std::string& reason) {
  CSegment_Base* member = model.FindBodySegment(segment);
  if (link < 0 || link >= static_cast<int>(model.ikLinks.size()) || member == nullptr) {
    reason = "Choose a linkage and a body segment.";
    return false;
  }
  // The links as they would be: the segment out of every place it has, at the end of this link.
  std::vector<std::vector<std::string>> kept;
  for (const auto& chain : model.ikLinks) {
    // The names are saved before the removal, in link order, so that each list can be put back by
    // its index.
    kept.push_back(chain->segmentNames);
    std::erase_if(chain->segmentNames, [&](const std::string& name) { return SameName(name, member->GetName()); });
  }
  const std::string keptParent = member->ikParentName;
  CIKLink& chain = *model.ikLinks[static_cast<size_t>(link)];
  // The segment's own name is stored rather than the caller's spelling, which may differ in letter
  // case.
  chain.segmentNames.push_back(member->GetName());
  member->ikParentName = parent;
  // The trial passes no log, so a refusal is told only through the reason.
  const bool valid = CheckIKLinkage(model, chain, nullptr);
  // The restore runs before the result is looked at, so both outcomes start from the unchanged
  // links. The two model calls at the end then do the removal and the addition themselves.
  for (size_t i = 0; i < kept.size(); ++i) model.ikLinks[i]->segmentNames = kept[i];
  member->ikParentName = keptParent;
  if (!valid) {
    reason = "The linkage would be invalid with " + segment + " under " + parent + ".";
    return false;
  }
  model.RemoveSegmentFromIK(*member);
  model.AddSegmentToIKLink(link, member->GetName(), parent);
  return true;
}

void ResetLinkage(LinkModel_Hybrid& model, int link) {
  if (link < 0 || link >= static_cast<int>(model.ikLinks.size())) return;
  CIKLink& chain = *model.ikLinks[static_cast<size_t>(link)];
  // The member names are the only way to the segments, so the segments are reset before the list
  // is cleared. The link itself stays in the model, empty.
  for (const std::string& member : chain.segmentNames) {
    if (CSegment_Base* segment = model.FindSegment(member)) {
      segment->ikDegreesOfFreedom = {};
      segment->ikParentName.clear();
    }
  }
  chain.segmentNames.clear();
  chain.dofCount = 0;
}

bool DeleteMuscle(LinkModel_Hybrid& model, const std::string& name) {
  const int index = model.FindMuscleIndex(name);
  if (index < 0) return false;
  // The path is copied because the erase below destroys the muscle that holds it.
  const std::vector<std::string> path = model.muscles[static_cast<size_t>(index)]->path;
  // The muscle has to be gone before its points are tested; otherwise it would count as a user of
  // each of them and no landmark could be removed.
  model.muscles.erase(model.muscles.begin() + index);
  for (const std::string& point : path) {
    // A point that is used elsewhere is kept. A point that occurs twice in the path is no longer
    // found the second time and is passed over.
    if (point.empty() || model.FindLandmark(point) == nullptr || !CanDeleteLandmark(model, point)) continue;
    model.RemoveLandmark(point);
  }
  return true;
}

bool NameMuscle(LinkModel_Hybrid& model, CMuscle& muscle, const std::string& name, bool newMuscle, std::string& reason) {
  if (newMuscle && name == "Unnamed") {
    reason = kNameTheNewMuscleMessage;
    return false;
  }
  // Keeping the name is accepted before the other checks, so a muscle whose present name would now
  // be refused can still be confirmed.
  if (!name.empty() && name == muscle.name) return true;
  const CMuscle* other = model.FindMuscle(name);
  // The address comparison lets a muscle take a name that finds only itself.
  if (other != nullptr && other != &muscle) {
    reason = kMuscleNameTakenMessage;
    return false;
  }
  if (name.empty() || !kw::models::IsMuscleItemName(name)) {
    reason = kUnstorableMuscleNameMessage;
    return false;
  }
  // Groups refer to their members by name, so they must follow the rename, and they must do so
  // before the old name is overwritten. An unnamed muscle has no such references.
  if (!muscle.name.empty())
    for (const auto& group : model.muscles)
      for (std::string& member : group->groupMembers)
        if (member == muscle.name) member = name;
  muscle.name = name;
  return true;
}

std::vector<std::vector<std::string>> MuscleEditorRows(const LinkModel_Hybrid& model) {
  std::vector<std::vector<std::string>> rows;
  for (const auto& muscle : model.muscles) {
    const std::vector<std::string>& path = muscle->path;
    // A path of one point has an origin but no insertion, so the last column stays empty until
    // there are two.
    rows.push_back({muscle->name, path.empty() ? "" : path.front(), path.size() >= 2 ? path.back() : ""});
  }
  return rows;
}

std::vector<std::vector<std::string>> MusclePathRows(const std::vector<std::string>& path) {
  std::vector<std::vector<std::string>> rows;
  // The origin is tested first, so a single point is "Origin". Three points give "Origin",
  // "Tether" and "Insertion".
  for (size_t i = 0; i < path.size(); ++i)
    rows.push_back({i == 0 ? "Origin" : i + 1 == path.size() ? "Insertion" : "Tether", path[i]});
  return rows;
}

bool SetMusclePathEntry(std::vector<std::string>& path, int marked, const std::string& name) {
  if (name.empty() || !kw::models::IsMuscleItemName(name)) return false;
  // A mark outside the path, such as -1 for none, adds the point at the end and thereby makes it
  // the new insertion.
  if (marked >= 0 && marked < static_cast<int>(path.size())) {
    path[static_cast<size_t>(marked)] = name;
  } else {
    path.push_back(name);
  }
  return true;
}

bool DeleteMusclePathEntry(std::vector<std::string>& path, int marked) {
  if (marked < 0 || marked >= static_cast<int>(path.size())) return false;
  path.erase(path.begin() + marked);
  return true;
}

int MoveMusclePathEntry(std::vector<std::string>& path, int marked, int delta) {
  // Only the sign of delta counts, so one call moves the entry by one place at most.
  const int to = marked + (delta < 0 ? -1 : delta > 0 ? 1 : 0);
  // At either end the mark is returned unchanged, so the caller can take the result as the new
  // mark without a test.
  if (marked < 0 || marked >= static_cast<int>(path.size()) || to < 0 || to >= static_cast<int>(path.size()))
    return marked;
  std::swap(path[static_cast<size_t>(marked)], path[static_cast<size_t>(to)]);
  return to;
}

void TogglePickedMusclePoint(std::vector<std::string>& path, const std::string& name) {
  if (name.empty()) return;
  // Only the last point can be taken back by picking it again. With A, B in the path, picking A
  // gives A, B, A, and picking A once more gives A, B.
  if (!path.empty() && path.back() == name) {
    path.pop_back();
  } else {
    path.push_back(name);
  }
}

// The log may be null, as in the trial made by AddSegmentToLinkage.
bool CheckIKLinkage(const LinkModelBase& model, const CIKLink& link, CProcessingLog* log) {
  return kw::models::ValidateIKLink(log, &model, &link);
}

bool CheckAllIKLinkages(const LinkModelBase& model, CProcessingLog* log) {
  return kw::models::ValidateIKLinks(log, &model);
}

void AssignRequiredTrackingTargets(LinkModelBase& model) {
  for (const auto& link : model.ikLinks) {
    for (const std::string& name : link->segmentNames) {
      CSegment_Base* segment = model.FindSegment(name);
      if (segment == nullptr) continue;
      // A non-zero number marks a free degree of freedom, so the numbers have to be set before
      // this runs.
      const auto free = std::count_if(segment->ikDegreesOfFreedom.begin(), segment->ikDegreesOfFreedom.end(),
                                      [](int32_t number) { return number != 0; });
      // One free degree needs 1 target, two or three need 2, and any other count needs 3. With
      // relaxed targets the minimum is 0 for each segment.
      segment->ikMinTrackingMarkers = model.ikRelaxedTargets ? 0 : free == 1 ? 1 : free == 2 || free == 3 ? 2 : 3;
    }
  }
}

// A fixed degree of freedom shows as "0" in place of its letter: with only the first one free, the
// first text is "X   0   0 ".
std::array<std::string, 2> ChainTexts(const CSegment_Base& segment) {
  const auto& f = segment.ikDegreesOfFreedom;
  return {std::string(f[0] ? "X " : "0 ") + (f[1] ? "  Y " : "  0 ") + (f[2] ? "  Z " : "  0 "),
          std::string(f[3] ? "R1 " : "0  ") + (f[4] ? " R2 " : "   0  ") + (f[5] ? " R3 " : "   0  ")};
}

std::array<float, 3> NormalizedAxisRow(std::array<float, 3> row) {
  // The squares are summed in double, so large or tiny float components neither overflow nor
  // vanish. The row {3, 0, 4} has length 5 and becomes {0.6, 0, 0.8}.
  const double length = std::sqrt(static_cast<double>(row[0]) * row[0] + static_cast<double>(row[1]) * row[1] +
                                  static_cast<double>(row[2]) * row[2]);
  // A zero row has no direction; it is returned as it is, which avoids a division by zero.
  if (length < 1e-15) return row;
  for (float& value : row) value = static_cast<float>(value / length);
  return row;
}

}  // namespace kw::modelbuilder

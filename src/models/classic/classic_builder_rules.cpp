/*
 * Checks and applies what is picked for a model's segments, and turns its target table into tree
 * entries and back. The checks answer with the message to show, an empty string meaning accepted;
 * those for ends and tracking targets depend on the BarRules that BarRulesOf derives from the
 * model's kind. ApplyPickedEnds writes picks into the segment, from which ResetWorkingCopies and
 * then HighlightedEndTargets derive the targets to highlight. In the target table, 0 is the
 * origin, 1 to staticTargetCount are real targets, and higher numbers index virtualTargets.
 */
#include "models/classic/classic_builder_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/number_text.h"
#include "core/strings.h"
#include "models/core/classic_segment.h"
#include "models/core/static_model.h"
#include "pipeline/parameter_numbers.h"

namespace kw::models::classic {

namespace {

constexpr const char* kTextSameTargetTwice = "You cannot use the same target twice!";

// Other models get an empty text, so missing ends are accepted for them.
std::string MissingEndsText(BarRules rules) {
  if (rules == BarRules::kSixDof) return "You must specify three or four endpoint targets!";
  if (rules == BarRules::kPlanar) return "You must specify two lateral endpoint targets!";
  return {};
}

void AddOnce(std::vector<int32_t>& list, int32_t value) {
  if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

// The standing position of a picked number plus the offsets of its virtual chain; false when it
// reaches no real target with a standing position.
bool StandingPointOf(const LinkModelWithStaticBase& model, int32_t number, float point[3]) {
  float offset[3] = {0.0f, 0.0f, 0.0f};
  int root = number;
  // A real number is its own root with a zero offset; a virtual one is reduced to the real target
  // its chain starts from.
  if (number > model.staticTargetCount && !model.ResolveVirtualTarget(number, offset, root)) return false;
  if (!model.IsStaticTargetValid(root)) return false;
  const auto& p = model.staticTargetPositions[static_cast<size_t>(root)];
  for (int c = 0; c < 3; ++c) point[c] = p[static_cast<size_t>(c)] + offset[c];
  return true;
}

}  // namespace

BarRules BarRulesOf(const LinkModelBase* model) {
  if (model == nullptr) return BarRules::kOther;
  if (model->Kind() == LinkModelKind::KSX) return BarRules::kSixDof;
  if (model->Kind() == LinkModelKind::K2D) return BarRules::kPlanar;
  return BarRules::kOther;
}

std::string CheckPickedEnds(BarRules rules, const PickedEnds& e) {
  const std::string missing = MissingEndsText(rules);
  const int32_t ld = e.lateralDistal, md = e.medialDistal, lp = e.lateralProximal, mp = e.medialProximal;
  // Missing ends show up as two equal picks of 0, so one empty end passes under kSixDof: 5, 0, 7,
  // 9 is accepted and 5, 0, 7, 0 gets the missing text. Under kPlanar the two medial ends are not
  // compared with each other, so 5, 0, 7, 0 is accepted.
  if (ld == md || ld == lp || ld == mp) return ld != 0 ? kTextSameTargetTwice : missing;
  if (lp == md || lp == mp) return lp != 0 ? kTextSameTargetTwice : missing;
  if (rules == BarRules::kSixDof && md == mp) return md != 0 ? kTextSameTargetTwice : missing;
  return {};
}

std::string CheckTrackingCount(BarRules rules, int count) {
  const int needed = rules == BarRules::kSixDof ? 3 : rules == BarRules::kPlanar ? 2 : 0;
  if (count >= needed) return {};
  return std::to_string(count) + " Tracking targets have been identified, Kestrova requires " + std::to_string(needed) +
         " or more";
}

std::string CheckCylinderDepth(const std::string& text, float& depth) {
  const std::string trimmed = TrimmedBlanks(text);
  double value = 0.0;
  const kw::core::NumberReading reading = kw::core::ReadNumberIn(trimmed, kw::core::NumberPrecision::kSingle, value);
  // Empty text and a value within 1e-9 of 0 count as no depth given. The depth is written after
  // both checks, so a refusal leaves the caller's value as it was.
  if ((reading == kw::core::NumberReading::kFits && std::fabs(value) < 1e-9) || trimmed.empty())
    return "Cylinder requires segment depth to continue";
  // A depth is a plain decimal number above 0 that a float holds.
  const std::string refused = kw::pipeline::RefusedNumberText(kw::pipeline::RealNumber().Above(0), trimmed, "");
  if (!refused.empty()) return "The segment depth \"" + trimmed + "\" " + refused.substr(6) + ".";
  depth = static_cast<float>(value);
  return {};
}

void ApplyPickedEnds(CSegment& segment, const PickedEnds& e) {
  const int32_t picks[4] = {e.lateralDistal, e.medialDistal, e.lateralProximal, e.medialProximal};
  // A pick of -1 keeps the end's definition and 0 empties it. Picks of 5, -1, 0, 7 set ends 0 and
  // 3, leave end 1 and mark end 2 undefined with definition 0.
  for (size_t end = 0; end < 4; ++end) {
    if (picks[end] == 0) segment.endTargetIndices[end] = CSegment::kEndUndefined;
    if (picks[end] != -1) segment.endTargetDefinitions[end] = picks[end];
  }
}

void ResetWorkingCopies(CSegment& segment) {
  for (size_t end = 0; end < 4; ++end)
    segment.endTargetWorkingCopies[end] =
        segment.endTargetIndices[end] == CSegment::kEndUndefined ? 0 : segment.endTargetDefinitions[end];
}

std::vector<int32_t> HighlightedEndTargets(const CSegment& segment) {
  std::vector<int32_t> list;
  for (int32_t copy : segment.endTargetWorkingCopies) {
    if (copy != -1) AddOnce(list, copy);
  }
  return list;
}

bool EndRadiusFromTargets(const LinkModelWithStaticBase& model, int32_t lateral, int32_t medial, float& radius) {
  if (lateral == 0 || medial == 0) return false;
  float a[3], b[3];
  if (!StandingPointOf(model, lateral, a) || !StandingPointOf(model, medial, b)) return false;
  // Half the distance between the two: points 0.06 apart in x and 0.08 in y give 0.05. On failure
  // the radius is left untouched.
  radius = 0.5f * std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
  return true;
}

std::string FormatBarNumber(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%7.3f", static_cast<double>(value));
  return text;
}

void SelectTrackingTargets(CSegment& segment, const std::vector<int32_t>& selectedItems, std::vector<int32_t>& highlighted) {
  segment.ClearTrackingTargets();
  highlighted.clear();
  for (int32_t item : selectedItems) {
    // Items count from 0 and targets from 1. A target the segment does not take is not highlighted
    // either.
    if (segment.AddTrackingTarget(item + 1)) highlighted.push_back(item + 1);
  }
}

bool DeleteClassicSegment(LinkModelBase& model, int32_t index, CProcessingLog& log) {
  if (index <= 0 || static_cast<size_t>(index) >= model.segments.size() || !model.segments[static_cast<size_t>(index)])
    return false;
  // The segment is moved out, not destroyed, so that it outlives its removal from the IK, the
  // rebuild and the recomputing of files. Index 0 is refused above, so the first segment stays.
  std::unique_ptr<CSegment_Base> segment = std::move(model.segments[static_cast<size_t>(index)]);
  model.RemoveSegmentFromIK(*segment);
  const std::string name = segment->GetName();
  // Joints that name the segment go before BuildModel runs, so the rebuild does not meet a joint
  // to a segment that is gone.
  std::erase_if(model.joints, [&name](const LinkModelJoint& joint) {
    return joint.firstSegment == name || joint.secondSegment == name;
  });
  model.numSegments = 0;
  model.segments.erase(model.segments.begin() + index);
  model.BuildModel(log);
  model.RecomputeAssignedFiles(log);
  segment.reset();
  model.segmentFlags.assign(model.segmentFlags.size(), false);
  return true;
}

std::vector<TargetTreeItem> BuildTargetTreeItems(const LinkModelWithStaticBase& model, const std::vector<std::string>& labels,
                                                 const std::vector<int32_t>& highlighted) {
  std::vector<TargetTreeItem> items;
  const auto isHighlighted = [&highlighted](int32_t number) {
    return std::find(highlighted.begin(), highlighted.end(), number) != highlighted.end();
  };
  const auto used = [&model](int32_t number) {
    return number >= 0 && static_cast<size_t>(number) < model.targetInUse.size() &&
           model.targetInUse[static_cast<size_t>(number)] != 0;
  };
  const int32_t n = model.staticTargetCount;
  for (size_t j = 0; j < labels.size(); ++j) {
    const auto number = static_cast<int32_t>(j);
    items.push_back({number, -1, 0, labels[j], isHighlighted(number) ? 2 : 0, used(number)});
  }
  // The level of each virtual target: steps through the table to a real target (0: none within
  // the table's size, a chain that loops or leads nowhere).
  const size_t v = model.virtualTargets.size();
  std::vector<int32_t> levels(v, 0);
  for (size_t k = 0; k < v; ++k) {
    int32_t parent = model.virtualTargets[k].parentTarget;
    // A chain without a loop has at most v steps, so the bound stops one that loops. With 3 real
    // targets, 4 on 5 and 5 on 2, target 5 gets level 1 and target 4 level 2.
    for (size_t step = 1; step <= v; ++step) {
      if (parent >= 0 && parent <= n) {
        levels[k] = static_cast<int32_t>(step);
        break;
      }
      // The 64-bit type keeps the subtraction from overflowing on an extreme parent number.
      const int64_t next = static_cast<int64_t>(parent) - n - 1;
      if (next < 0 || static_cast<size_t>(next) >= v) break;
      parent = model.virtualTargets[static_cast<size_t>(next)].parentTarget;
    }
  }
  bool inserted = true;
  // A target above level 1 has its parent one level lower, so levels have no gaps and the first
  // empty pass ends the loop. Virtual targets left at level 0 get no entry.
  for (int32_t level = 1; inserted; ++level) {
    inserted = false;
    for (size_t k = 0; k < v; ++k) {
      if (levels[k] != level) continue;
      const int32_t number = n + 1 + static_cast<int32_t>(k);
      items.push_back({number, model.virtualTargets[k].parentTarget, level, model.virtualTargets[k].name,
                       isHighlighted(number) ? 2 : 1, used(number)});
      inserted = true;
    }
  }
  if (highlighted.empty() && !items.empty()) items.front().image = 2;
  return items;
}

bool WriteTreeChecks(LinkModelWithStaticBase& model, const std::vector<TargetTreeItem>& items) {
  const int32_t n = model.staticTargetCount;
  int32_t realItems = 0;
  for (const TargetTreeItem& item : items) realItems += item.level == 0 && item.number >= 1 && item.number <= n;
  if (realItems < n) return false;
  // Slot 0 is the origin's, so 3 real and 2 virtual targets need 6 slots. A larger array is not
  // shrunk.
  const size_t size = static_cast<size_t>(n) + 1 + model.virtualTargets.size();
  if (model.targetInUse.size() < size) model.targetInUse.resize(size, 0);
  for (const TargetTreeItem& item : items) {
    if (item.number < 1 || static_cast<size_t>(item.number) >= size) continue;
    model.targetInUse[static_cast<size_t>(item.number)] = item.checked ? 1 : 0;
  }
  return true;
}

bool SelectTreeTarget(int32_t target, std::vector<int32_t>& highlighted) {
  // False tells the caller that nothing changed, which covers a target that is already
  // highlighted.
  if (target < 0 || std::find(highlighted.begin(), highlighted.end(), target) != highlighted.end()) return false;
  highlighted.clear();
  if (target != 0) highlighted.push_back(target);
  return true;
}

}  // namespace kw::models::classic

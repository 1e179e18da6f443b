/*
 * Fills in the definition of a segment from the landmarks and static targets the model has.
 * GuessSegmentProperties is the entry: it mirrors the built segment of the other side when there
 * is one, else it applies the recipe found for the segment's name. The recipe path resolves each
 * role to the first candidate present, writes the roles and the tracking list, and then derives
 * width and radius metrics from the number of proximal and distal points found. Roles are resolved
 * before any is written, because the segment's present values serve as the last candidates outside
 * the pelvis path. The name mirroring functions work on text alone and need no model.
 */
#include "modelbuilder/segment_guesser.h"

#include <array>
#include <cctype>

#include "core/strings.h"
#include "expression/named_metrics.h"
#include "models/core/landmark_item.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/segment_ksx.h"

namespace kw::modelbuilder {

namespace {

bool StartsNoCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

// Names that carry no body side although they start like one.
bool IsSideNeutral(const std::string& upper) {
  // Compared exactly, so the caller passes upper-case text. Without this list "LATERAL" would turn
  // into "RATERAL" by the single-letter rule.
  static const char* const neutral[] = {"LAB", "LATERAL", "MEDIAL", "ANTERIOR", "POSTERIOR", "LENGTH", "LEFT", "RIGHT"};
  for (const char* word : neutral)
    if (upper == word) return true;
  return StartsNoCase(upper, "LAB_");
}

// Takes an upper-case identifier and changes it only when it is on the side being left: with
// toRight, "LEFT_KNEE" becomes "RIGHT_KNEE" while "RKNE" stays as it is.
std::string MirrorIdentifier(const std::string& id, bool toRight) {
  if (IsSideNeutral(id)) return id;
  // The prefix is set aside and the remainder mirrored by the same rules, so "F_LHIP" becomes
  // "F_RHIP". The size test keeps a bare prefix from recursing on an empty name.
  for (const char* prefix : {"F_", "HH_"}) {
    if (StartsNoCase(id, prefix) && id.size() > std::string(prefix).size())
      return prefix + MirrorIdentifier(id.substr(std::string(prefix).size()), toRight);
  }
  const char from = toRight ? 'L' : 'R';
  const char to = toRight ? 'R' : 'L';
  if (id.size() > 2 && id[0] == 'V' && id[1] == from) return std::string("V") + to + id.substr(2);
  const std::string fromWord = toRight ? "LEFT" : "RIGHT";
  const std::string toWord = toRight ? "RIGHT" : "LEFT";
  // The whole word has to be tried before the single letter, which would make "REFT_KNEE" of
  // "LEFT_KNEE".
  if (StartsNoCase(id, fromWord)) return toWord + id.substr(fromWord.size());
  if (!id.empty() && id[0] == from) return to + id.substr(1);
  return id;
}

// The dot counts as part of an identifier, so decimals and dotted names stay in one piece. The
// cast is needed because isalnum is undefined for negative char values.
bool IdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.'; }

// The value of the first property with the name, case ignored; empty when the segment has none,
// which callers treat as no current value.
std::string PropertyValue(const CSegment_Hybrid_Base& segment, const std::string& name) {
  for (const SegmentProperty& property : segment.properties)
    if (CompareNoCase(property.name, name) == 0) return property.value;
  return {};
}

// True for a metric that does not exist as well as for one with an empty expression. Callers test
// it before writing a width, so that an expression already there is kept.
bool MetricEmpty(const LinkModel_Hybrid& model, const std::string& name) {
  return model.modelMetrics.FindItem(name) < 0 || model.modelMetrics.GetItemExpression(name).empty();
}

void SetMetric(LinkModel_Hybrid& model, const std::string& name, const std::string& expression) {
  model.modelMetrics.SetItemText("", model.GetName(), name, expression);
}

// The format must hold exactly two %s, filled by a and then b; the result is expression text, not
// a computed distance.
std::string Distance(const std::string& format, const std::string& a, const std::string& b) {
  return FormatStdString(format.c_str(), a.c_str(), b.c_str());
}

// The current value goes last, so it is used only when no candidate of the recipe is present in
// the model.
std::vector<std::string> WithCurrent(std::vector<std::string> candidates, const std::string& current) {
  if (!current.empty()) candidates.push_back(current);
  return candidates;
}

// Writes kind and name only; a role's plane has to be stored separately, as the additional
// object's is.
void SetRole(CSegment_KSX& segment, const char* property, const ResolvedRole& role) {
  segment.SetProperty(property, role.kind, role.name);
}

// The thigh's hip width: always rewritten from the proximal joint found, else the lateral marker.
void ThighHipWidth(LinkModel_Hybrid& model, CSegment_KSX& segment, const SegmentRecipe& recipe,
                   const std::string& previousJoint, const std::string& lateral) {
  const bool right = CompareNoCase(recipe.segment, "RTH") == 0;
  // The joint is looked up again with the value it had before the recipe ran, since the segment's
  // own property may have been cleared by now.
  const std::string p = FindFirstPresentItem(model, WithCurrent(recipe.proximalJoint, previousJoint)).name;
  std::string width;
  if (CompareNoCase(p, right ? "RIGHT_HIP" : "LEFT_HIP") == 0) {
    // With the hip joint of this side found, the width is the full distance to the joint of the
    // other side, as in "DISTANCE(RIGHT_HIP, LEFT_HIP)" for RTH.
    width = Distance("DISTANCE(%s, %s)", p, right ? "LEFT_HIP" : "RIGHT_HIP");
  } else if (CompareNoCase(p, right ? "F_RHIP" : "F_LHIP") == 0) {
    width = Distance("DISTANCE(%s, %s)", p, right ? "F_LHIP" : "F_RHIP");
  } else if (!p.empty()) {
    // A proximal joint with another name has no known counterpart, so a fixed width is used.
    width = "0.18";
  } else if (!lateral.empty()) {
    width = Distance("0.5*DISTANCE(%s, %s)", lateral, OppositeSideName(lateral));
  }
  // Written without a MetricEmpty test, so an earlier expression is replaced, even by an empty one
  // when neither a joint nor a lateral marker was found.
  SetMetric(model, right ? "RIGHT_HIP_WIDTH" : "LEFT_HIP_WIDTH", width);
  (void)segment;
}

// Unlike the general recipe, this one resolves roles from the recipe's candidates alone and does
// not fall back on the segment's present values.
void ApplyPelvisRecipe(LinkModel_Hybrid& model, CSegment_KSX& segment, const SegmentRecipe& recipe) {
  const ResolvedRole lp = FindFirstPresentItem(model, recipe.lateralProximal);
  const ResolvedRole mp = FindFirstPresentItem(model, recipe.medialProximal);
  const ResolvedRole pj = FindFirstPresentItem(model, recipe.proximalJoint);
  const ResolvedRole ld = FindFirstPresentItem(model, recipe.lateralDistal);
  const ResolvedRole md = FindFirstPresentItem(model, recipe.medialDistal);
  const ResolvedRole dj = FindFirstPresentItem(model, recipe.distalJoint);
  SelectTrackingItems(model, recipe.tracking, segment);
  // n counts the proximal points set and m the distal ones; neither can pass 2, because a joint is
  // added only while its end has fewer than two.
  int n = 0, m = 0;
  if (lp.Found()) SetRole(segment, "Lateral Proximal", lp), ++n;
  if (mp.Found()) SetRole(segment, "Medial Proximal", mp), ++n;
  // Here 2 means lateral and medial were both found, so the joint is cleared. Further down, 2 may
  // also mean one of them plus the joint.
  if (n == 2) {
    segment.SetProperty("Proximal Joint", pj.kind, "");
  } else if (pj.Found()) {
    SetRole(segment, "Proximal Joint", pj), ++n;
  }
  if (ld.Found()) SetRole(segment, "Lateral Distal", ld), ++m;
  if (md.Found()) SetRole(segment, "Medial Distal", md), ++m;
  if (m < 2 && dj.Found()) SetRole(segment, "Distal Joint", dj), ++m;
  const std::string name = segment.GetName();
  // An end with a single point gives no width of its own, so its radius is taken from the end that
  // has two.
  if (n == 1 && m == 2) {
    segment.SetProximalRadiusProperty(name + "_Proximal_Radius", "METRIC");
    SetMetric(model, name + "_Proximal_Radius", "RPV_DISTAL_RADIUS");
  } else if (n == 2 && m == 1) {
    segment.SetDistalRadiusProperty(name + "_Distal_Radius", "METRIC");
    SetMetric(model, name + "_Distal_Radius", "RPV_PROXIMAL_RADIUS");
  }
  segment.segmentDepth = 0.1f;
}

// Mirrors the built other-side segment O into S.
void MirrorSegment(LinkModel_Hybrid& model, CSegment_KSX& segment, const CSegment_KSX& other, bool toRight) {
  // The other segment must not be this one, or its properties would be lost before they are
  // copied; GuessSegmentProperties checks that.
  segment.properties.clear();
  for (const SegmentProperty& property : other.properties) {
    SegmentProperty copy = property;
    copy.value = MirrorSideName(property.value, toRight);
    segment.properties.push_back(copy);
    if (CompareNoCase(property.kind, "METRIC") == 0) {
      // The expression is read under the source's name and stored under the mirrored one. A metric
      // the model lacks gives an empty expression.
      const std::string expression =
          model.modelMetrics.FindItem(property.value) >= 0 ? model.modelMetrics.GetItemExpression(property.value) : "";
      SetMetric(model, copy.value, MirrorSideName(expression, toRight));
    }
  }
  std::vector<std::string> names;
  for (const std::string& tracking : other.trackingTargetNames) names.push_back(MirrorSideName(tracking, toRight));
  // The kinds are passed on unchanged, which works because the mirrored names keep the order of
  // the source list.
  segment.SetTrackingTargets(names, other.trackingTargetKinds);
  // Each row holds a segment name and then two pairs of target metric and source metric, which is
  // why the loop below steps k through 1 and 3.
  static const std::array<std::array<const char*, 5>, 10> widths = {{
      {"RTH", "RIGHT_HIP_WIDTH", "LEFT_HIP_WIDTH", "RIGHT_KNEE_WIDTH", "LEFT_KNEE_WIDTH"},
      {"LTH", "LEFT_HIP_WIDTH", "RIGHT_HIP_WIDTH", "LEFT_KNEE_WIDTH", "RIGHT_KNEE_WIDTH"},
      {"RSK", "RIGHT_KNEE_WIDTH", "LEFT_KNEE_WIDTH", "RIGHT_ANKLE_WIDTH", "LEFT_ANKLE_WIDTH"},
      {"LSK", "LEFT_KNEE_WIDTH", "RIGHT_KNEE_WIDTH", "LEFT_ANKLE_WIDTH", "RIGHT_ANKLE_WIDTH"},
      {"RFT", "RIGHT_ANKLE_WIDTH", "LEFT_ANKLE_WIDTH", "RIGHT_TOE_WIDTH", "LEFT_TOE_WIDTH"},
      {"LFT", "LEFT_ANKLE_WIDTH", "RIGHT_ANKLE_WIDTH", "LEFT_TOE_WIDTH", "RIGHT_TOE_WIDTH"},
      {"RAR", "RIGHT_SHOULDER_WIDTH", "LEFT_SHOULDER_WIDTH", "RIGHT_ELBOW_WIDTH", "LEFT_ELBOW_WIDTH"},
      {"LAR", "LEFT_SHOULDER_WIDTH", "RIGHT_SHOULDER_WIDTH", "LEFT_ELBOW_WIDTH", "RIGHT_ELBOW_WIDTH"},
      {"RFA", "RIGHT_ELBOW_WIDTH", "LEFT_ELBOW_WIDTH", "RIGHT_WRIST_WIDTH", "LEFT_WRIST_WIDTH"},
      {"LFA", "LEFT_ELBOW_WIDTH", "RIGHT_ELBOW_WIDTH", "LEFT_WRIST_WIDTH", "RIGHT_WRIST_WIDTH"},
  }};
  for (const auto& row : widths) {
    if (CompareNoCase(segment.GetName(), row[0]) != 0) continue;
    for (size_t k = 1; k < 5; k += 2) {
      const std::string target = row[k], source = row[k + 1];
      const std::string expression =
          model.modelMetrics.FindItem(source) >= 0 ? model.modelMetrics.GetItemExpression(source) : "";
      // A width this side already has is kept. Otherwise "DISTANCE(LEFT_KNEE, LEFT_ANKLE)" arrives
      // as "DISTANCE(RIGHT_KNEE, RIGHT_ANKLE)" when mirroring to the right.
      if (MetricEmpty(model, target) && !expression.empty()) SetMetric(model, target, MirrorSideName(expression, toRight));
    }
  }
}

}  // namespace

// Swaps whichever side the name starts with, case ignored, and leaves the remainder as typed:
// "Right_Hip" gives "LEFT_Hip". Empty for a side-neutral name or one that starts with neither
// side. Longer prefixes are tested first so that "Right" is not handled as a plain "R".
std::string OppositeSideName(const std::string& name) {
  std::string upper = name;
  MakeUpper(upper);
  if (IsSideNeutral(upper) || StartsNoCase(upper, "LAB ")) return {};
  if (StartsNoCase(name, "Right")) return "LEFT" + name.substr(5);
  if (StartsNoCase(name, "RT")) return "LT" + name.substr(2);
  if (StartsNoCase(name, "R")) return "L" + name.substr(1);
  if (StartsNoCase(name, "Left")) return "RIGHT" + name.substr(4);
  if (StartsNoCase(name, "LT")) return "RT" + name.substr(2);
  if (StartsNoCase(name, "L")) return "R" + name.substr(1);
  return {};
}

// Mirrors every identifier in a name or a whole expression, in one direction only. The text is
// split into numbers, identifiers and other characters, and the result is upper-case throughout.
std::string MirrorSideName(const std::string& text, bool toRight) {
  std::string upper = text;
  MakeUpper(upper);
  std::string out;
  size_t i = 0;
  while (i < upper.size()) {
    const char c = upper[i];
    if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
      const size_t start = i;
      // A sign directly after E belongs to the number, so "1.5E-3" is copied whole. Reading
      // upper[i - 1] is within bounds because the first character is a digit and passes the
      // earlier test.
      while (i < upper.size() && (IdentifierChar(upper[i]) || ((upper[i] == '-' || upper[i] == '+') && upper[i - 1] == 'E')))
        ++i;
      out += upper.substr(start, i - start);
    } else if (IdentifierChar(c)) {
      const size_t start = i;
      while (i < upper.size() && IdentifierChar(upper[i])) ++i;
      const std::string id = upper.substr(start, i - start);
      size_t next = i;
      while (next < upper.size() && upper[next] == ' ') ++next;
      // An identifier followed by "(", with or without blanks between, is a function name and is
      // left alone; its arguments are still mirrored.
      const bool function = next < upper.size() && upper[next] == '(';
      out += function ? id : MirrorIdentifier(id, toRight);
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

// Mirrors the three-letter code and keeps what follows, so "RTH_2" gives "LTH_2". An empty result
// means the name has no other side.
std::string MirrorSegmentCode(const std::string& name) {
  const std::string code = name.substr(0, std::min<size_t>(3, name.size()));
  const std::string rest = name.substr(code.size());
  // These codes start with R but have no counterpart. They must be ruled out first, or the "RT"
  // rule below would turn "RTA" into "LTA".
  for (const char* none : {"RPV", "RTA", "RTK", "RHE"})
    if (CompareNoCase(code, none) == 0) return {};
  static const char* const pairs[][2] = {{"RTH", "LTH"}, {"RSK", "LSK"}, {"RFT", "LFT"},
                                         {"RAR", "LAR"}, {"RFA", "LFA"}, {"RHA", "LHA"}};
  for (const auto& pair : pairs) {
    if (CompareNoCase(code, pair[0]) == 0) return pair[1] + rest;
    if (CompareNoCase(code, pair[1]) == 0) return pair[0] + rest;
  }
  if (StartsNoCase(name, "Right")) return "LEFT" + name.substr(5);
  if (StartsNoCase(name, "RT")) return "LT" + name.substr(2);
  if (StartsNoCase(name, "Left")) return "RIGHT" + name.substr(4);
  if (StartsNoCase(name, "LT")) return "RT" + name.substr(2);
  return {};
}

// Returns the first candidate that is a landmark or a static target with a known location, or a
// default role when there is none. A landmark wins over a target of the same name.
ResolvedRole FindFirstPresentItem(const LinkModel_Hybrid& model, const std::vector<std::string>& candidates,
                                  const std::vector<std::string>& planes) {
  for (size_t i = 0; i < candidates.size(); ++i) {
    const std::string& candidate = candidates[i];
    if (candidate.empty()) continue;
    ResolvedRole role;
    if (model.FindLandmark(candidate) != nullptr) {
      role.kind = "LANDMARK";
    } else {
      std::string found;
      std::array<float, 3> location{};
      if (!model.GetStaticItemLocation(candidate, found, "TARGET", location) || found != "TARGET" ||
          location[0] == kLandmarkMissing)
        continue;
      role.kind = "TARGET";
    }
    role.name = candidate;
    // Planes match candidates by index, and skipped candidates do not shift it. Candidates beyond
    // the end of planes get no plane from the list.
    if (i < planes.size()) role.plane = planes[i];
    return role;
  }
  return {};
}

// Picks at most four items, targets before landmarks whatever their order in the list: three
// targets and two landmarks give the three targets and the first landmark. The segment's previous
// list is replaced.
void SelectTrackingItems(const LinkModel_Hybrid& model, const std::vector<std::string>& candidates,
                         CSegment_KSX& segment) {
  std::vector<std::string> names, kinds, landmarks;
  for (const std::string& candidate : candidates) {
    if (names.size() >= 4) break;
    if (model.FindLandmark(candidate) != nullptr) {
      landmarks.push_back(candidate);
      continue;
    }
    std::string found;
    std::array<float, 3> location{};
    if (model.GetStaticItemLocation(candidate, found, "TARGET", location) && found == "TARGET" &&
        location[0] != kLandmarkMissing) {
      names.push_back(candidate);
      kinds.push_back("TARGET");
    }
  }
  for (const std::string& landmark : landmarks) {
    if (names.size() >= 4) break;
    names.push_back(landmark);
    kinds.push_back("LANDMARK");
  }
  segment.SetTrackingTargets(names, kinds);
}

void ApplyDefinitionRecipe(LinkModel_Hybrid& model, CSegment_KSX& segment, const SegmentRecipe& recipe) {
  if (recipe.special == RecipeSpecialStep::Pelvis) {
    ApplyPelvisRecipe(model, segment, recipe);
    return;
  }
  // Read before anything is written, because the property may be cleared below while the thigh's
  // hip width still needs the old joint.
  const std::string previousJoint = PropertyValue(segment, "Proximal Joint");
  std::vector<std::string> orientation, planes;
  for (const OrientationCandidate& candidate : recipe.orientation) {
    orientation.push_back(candidate.name);
    planes.push_back(candidate.plane);
  }
  const std::string object = PropertyValue(segment, "Additional Object");
  // Added to orientation but not to planes, so the segment's present object is the last choice and
  // brings no plane along.
  if (!object.empty()) orientation.push_back(object);
  const ResolvedRole lp = FindFirstPresentItem(model, WithCurrent(recipe.lateralProximal, PropertyValue(segment, "Lateral Proximal")));
  const ResolvedRole mp = FindFirstPresentItem(model, WithCurrent(recipe.medialProximal, PropertyValue(segment, "Medial Proximal")));
  const ResolvedRole pj = FindFirstPresentItem(model, WithCurrent(recipe.proximalJoint, previousJoint));
  const ResolvedRole ld = FindFirstPresentItem(model, WithCurrent(recipe.lateralDistal, PropertyValue(segment, "Lateral Distal")));
  const ResolvedRole md = FindFirstPresentItem(model, WithCurrent(recipe.medialDistal, PropertyValue(segment, "Medial Distal")));
  const ResolvedRole dj = FindFirstPresentItem(model, WithCurrent(recipe.distalJoint, PropertyValue(segment, "Distal Joint")));
  const ResolvedRole ao = FindFirstPresentItem(model, orientation, planes);
  SelectTrackingItems(model, recipe.tracking, segment);
  int n = 0, m = 0;
  std::string pjName;
  if (lp.Found()) SetRole(segment, "Lateral Proximal", lp), ++n;
  if (mp.Found()) SetRole(segment, "Medial Proximal", mp), ++n;
  if (n == 2) {
    // Lateral and medial together define this end, so the joint is cleared. pjName then stays
    // empty, which makes the distal width below fall back on the recipe's default.
    segment.SetProperty("Proximal Joint", "", "");
  } else if (pj.Found()) {
    SetRole(segment, "Proximal Joint", pj), ++n;
    pjName = pj.name;
  } else {
    pjName = previousJoint;
  }
  if (ld.Found()) SetRole(segment, "Lateral Distal", ld), ++m;
  if (md.Found()) SetRole(segment, "Medial Distal", md), ++m;
  if (m < 2 && dj.Found()) SetRole(segment, "Distal Joint", dj), ++m;
  const std::string djName = dj.Found() ? dj.name : std::string();
  const std::string wp = recipe.proximalWidthBase + "_WIDTH";
  const std::string wd = recipe.distalWidthBase + "_WIDTH";
  const std::string rp = segment.GetName() + "_PROXIMAL_RADIUS";
  const std::string rd = segment.GetName() + "_DISTAL_RADIUS";
  // Gives the expression of the first option whose two names are both known, or an empty text. The
  // options run from the full lateral to medial distance to twice the distance from one side to
  // the joint.
  const auto firstPair = [](const std::vector<std::array<std::string, 3>>& options) -> std::string {
    for (const auto& o : options)
      if (!o[1].empty() && !o[2].empty()) return Distance(o[0], o[1], o[2]);
    return {};
  };
  // One proximal and two distal points: the proximal width is estimated and the distal one
  // measured. With joints LEFT_HIP and LEFT_KNEE the estimate is "DISTANCE(LEFT_HIP,
  // LEFT_KNEE)/3".
  if (n == 1 && m == 2) {
    if (MetricEmpty(model, wp))
      SetMetric(model, wp, !pjName.empty() && !djName.empty() ? Distance("DISTANCE(%s, %s)/3", pjName, djName)
                                                              : recipe.defaultProximalWidth);
    // The radius is rewritten on each run as half the width metric, by name, so it follows later
    // changes to the width.
    SetMetric(model, rp, wp + "/2");
    const std::string width = firstPair({{"DISTANCE(%s, %s)", ld.name, md.name},
                                         {"2*DISTANCE(%s, %s)", ld.name, djName},
                                         {"2*DISTANCE(%s, %s)", md.name, djName}});
    if (!width.empty() && MetricEmpty(model, wd)) SetMetric(model, wd, width);
  } else if (n == 2 && m == 1) {
    if (MetricEmpty(model, wd))
      SetMetric(model, wd, !pjName.empty() && !djName.empty() ? Distance("DISTANCE(%s, %s)/3.5", pjName, djName)
                                                              : recipe.defaultDistalWidth);
    SetMetric(model, rd, wd + "/2");
    const std::string width = firstPair({{"DISTANCE(%s, %s)", lp.name, mp.name},
                                         {"2*DISTANCE(%s, %s)", lp.name, pjName},
                                         {"2*DISTANCE(%s, %s)", mp.name, pjName}});
    if (!width.empty() && MetricEmpty(model, wp)) SetMetric(model, wp, width);
  } else if (n == 1 && m == 1 && ao.Found()) {
    segment.SetAdditionalObject(ao.kind, ao.name);
    segment.SetAdditionalPlane("", ao.plane);
    if (MetricEmpty(model, wp)) SetMetric(model, wp, recipe.defaultProximalWidth);
    SetMetric(model, rp, wp + "/2");
    if (MetricEmpty(model, wd)) SetMetric(model, wd, recipe.defaultDistalWidth);
    SetMetric(model, rd, wd + "/2");
  }
  // Has to come after the width steps, because it replaces the hip width they may have set.
  if (recipe.special == RecipeSpecialStep::ThighHipWidth) ThighHipWidth(model, segment, recipe, previousJoint, lp.name);
  if (recipe.special == RecipeSpecialStep::TrunkDepth) segment.segmentDepth = 0.1f;
}

// Returns false, with the segment untouched, when there is neither a built other side nor a recipe
// for the name.
bool GuessSegmentProperties(LinkModel_Hybrid& model, CSegment_KSX& segment) {
  const std::string name = segment.GetName();
  if (!name.empty() && (name[0] == 'R' || name[0] == 'L')) {
    const std::string otherName = (name[0] == 'R' ? "L" : "R") + name.substr(1);
    auto* other = dynamic_cast<CSegment_KSX*>(model.FindBodySegment(otherName));
    // Only a built segment of the same class serves as the source; in any other case the recipe is
    // used. For "RTH" the source is "LTH", mirrored to the right.
    if (other != nullptr && other != &segment && other->isBuilt != 0) {
      MirrorSegment(model, segment, *other, name[0] == 'R');
      return true;
    }
  }
  const SegmentRecipe* recipe = FindSegmentRecipe(name);
  if (recipe == nullptr) return false;
  ApplyDefinitionRecipe(model, segment, *recipe);
  return true;
}

}  // namespace kw::modelbuilder

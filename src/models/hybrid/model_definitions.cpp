/*
 * Turns definitions of segments, landmarks, metrics, virtual targets, pose settings,
 * inverse-kinematics links, digitizing points and functional joints into changes of a hybrid
 * model, and reads segments, pose settings and links back into definitions. The Define functions
 * check their names first and return false on a refusal, before the model is touched; after that
 * they update the item of that name or append a new one. Segments are the exception: an old one is
 * erased and its successor goes to the end of the list. Segment and landmark lookups share a name
 * index when the model has one, so code that erases a segment has to tell that index. Metric
 * values and segment numbers pass through one common check, which accepts a number, refuses a text
 * with a reason, or defers an expression that has no value yet.
 */
#include "models/hybrid/model_definitions.h"

#include <cmath>

#include "core/ini_file.h"
#include "core/strings.h"
#include "expression/named_metrics.h"
#include "models/core/model_text_stream.h"
#include "models/core/name_compare.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/segment_hh.h"
#include "models/hybrid/segment_kinds.h"
#include "models/hybrid/segment_ksx.h"
#include "pipeline/parameter_evaluation.h"
#include "pipeline/parameter_numbers.h"

namespace kw::models {

namespace {


// Matches the six texts exactly, so "+x" or "X" fails. On failure the direction is left as it was;
// DefineHybridSegment relies on this to keep the kind's axis when a definition gives none.
bool DirectionOf(const std::string& text, std::array<float, 3>& direction) {
  static const char* const kTexts[6] = {"+X", "-X", "+Y", "-Y", "+Z", "-Z"};
  for (int i = 0; i < 6; ++i) {
    if (text != kTexts[i]) continue;
    direction = {0.0f, 0.0f, 0.0f};
    // Each axis has two neighbouring entries, plus first. "-Y" is entry 3: 3 / 2 gives component
    // 1, and the odd index gives -1, so the direction becomes {0, -1, 0}.
    direction[static_cast<size_t>(i / 2)] = i % 2 == 0 ? 1.0f : -1.0f;
    return true;
  }
  return false;
}

// The reverse of DirectionOf for the six axis directions. The comparison is exact, so a direction
// that has no component of exactly 1 or -1 gives an empty text, which DirectionOf in turn takes as
// no direction.
std::string DirectionText(const std::array<float, 3>& direction) {
  static const char* const kAxes[3] = {"X", "Y", "Z"};
  for (size_t k = 0; k < 3; ++k) {
    if (direction[k] == 1.0f) return std::string("+") + kAxes[k];
    if (direction[k] == -1.0f) return std::string("-") + kAxes[k];
  }
  return {};
}

// Segment definitions and the segment named by a landmark both go through this conversion, so that
// a landmark refers to a segment by the same spelling under which the segment was stored.
std::string SegmentKey(const std::string& name) {
  std::string key = GetSegmentNamesKey("Segment Names", name, name);
  ConvertLegacyParameterNames(key);
  return key;
}

// Returns true when the name is refused, so callers can chain checks with || and stop at the first
// bad name, with one error logged. An empty name passes here; RefuseDefinedName is the check for
// names that must not be blank.
bool RefuseName(const std::string& what, const std::string& name, CProcessingLog& log) {
  if (IsStorableName(name)) return false;
  log.AddString("\tError! The " + what + " name \"" + name +
                    "\" holds a character that model files cannot hold (\";\", \"!\", a double quote or a line end).",
                LOG_ERROR);
  return true;
}

// The name of what a definition makes (a segment, a landmark, a metric, a virtual target): refused,
// said, when it is blank, as no statement could name what it made, or when RefuseName refuses it.
bool RefuseDefinedName(const std::string& what, const std::string& name, const LinkModel_Hybrid& model,
                       CProcessingLog& log) {
  // Trimming serves the blank test alone. A name with blanks around it goes on to RefuseName, and
  // later into the model, as it was given.
  if (!TrimmedBlanks(name).empty()) return RefuseName(what, name, log);
  log.AddString("\tError! The " + what + " has no name: nothing is defined, and the model " + model.GetName() +
                    " is unchanged.",
                LOG_ERROR);
  return true;
}

}  // namespace

// The length 6 is needed because the set ends in a NUL character: built from the bare literal, the
// string would stop before it and names holding a NUL would pass.
bool IsStorableName(const std::string& name) { return name.find_first_of(std::string(";!\"\n\r\0", 6)) == std::string::npos; }

// Stricter than IsStorableName: in a '+' list these further characters would split the name or end
// it early, so "A+B" is storable as a name but not as a list entry.
bool IsStorableListName(const std::string& name) {
  return IsStorableName(name) && name.find_first_of("+/='") == std::string::npos;
}

// Adds the segments appended since the last call and then looks the name up, so a run of
// definitions does not scan the whole list each time. The scan starts at 1, so the laboratory at
// index 0 is not found here. Because emplace keeps an existing key, the first of several segments
// with equal keys wins. Returns -1 when there is none.
int32_t ModelNameIndex::BodySegment(const std::string& name) {
  const auto& segments = model_.segments;
  // Notices a removal by the list being shorter than at the last call. A removal followed by an
  // append before the next call goes unnoticed here, which is why the code that erases must call
  // SegmentRemoved itself.
  if (segments.size() < segmentsTaken_) SegmentRemoved();
  for (size_t i = std::max<size_t>(segmentsTaken_, 1); i < segments.size(); ++i)
    if (segments[i]) segments_.emplace(NameKey(segments[i]->GetName()), static_cast<int32_t>(i));
  segmentsTaken_ = segments.size();
  const auto found = segments_.find(NameKey(name));
  return found != segments_.end() ? found->second : -1;
}

// The same scheme as BodySegment, but from index 0. A landmark is keyed by the name it has at the
// first lookup after it was added, so a new landmark must be given its name before the next
// lookup.
int32_t ModelNameIndex::Landmark(const std::string& name) {
  const auto& landmarks = model_.landmarks;
  // A shorter list means that stored indexes may be wrong, so the map is built again from the
  // start by the loop below.
  if (landmarks.size() < landmarksTaken_) {
    landmarksTaken_ = 0;
    landmarks_.clear();
  }
  for (size_t i = landmarksTaken_; i < landmarks.size(); ++i)
    landmarks_.emplace(NameKey(landmarks[i]->name), static_cast<int32_t>(i));
  landmarksTaken_ = landmarks.size();
  const auto found = landmarks_.find(NameKey(name));
  return found != landmarks_.end() ? found->second : -1;
}

// Drops the whole map, not one entry, because erasing a segment shifts the index of those behind
// it. The next BodySegment call builds it again.
void ModelNameIndex::SegmentRemoved() {
  segmentsTaken_ = 0;
  segments_.clear();
}

namespace {
// FindHybridSegment, through the index when one is given; at is then its index in segments.
CSegment_Hybrid_Base* ExistingSegment(LinkModel_Hybrid& model, ModelNameIndex* index, const std::string& name,
                                      int32_t& at) {
  // Stays -1 when the model is searched without an index; DefineHybridSegment then finds the
  // position itself.
  at = -1;
  if (index == nullptr) return model.FindHybridSegment(name);
  at = index->BodySegment(name);
  return at < 0 ? nullptr : model.HybridSegmentAt(static_cast<size_t>(at));
}
// FindLandmark, through the index when one is given.
CLandmarkItem* ExistingLandmark(LinkModel_Hybrid& model, const std::string& name) {
  // The index may be null, in which case the model's own search is used. Both ways give null when
  // no landmark has the name.
  ModelNameIndex* index = TemplateNameIndex(model);
  if (index == nullptr) return model.FindLandmark(name);
  const int32_t at = index->Landmark(name);
  return at < 0 ? nullptr : model.landmarks[static_cast<size_t>(at)].get();
}
}  // namespace

// Works in a fixed order: check names, marker count and kind; remove a segment of the same name;
// create the new one and append it; then fill it from the definition. The early returns with false
// come before the first change, so a refused definition leaves the old segment in place. Later
// problems, such as unusable axes or ignored inertia values, are logged and the definition still
// succeeds.
bool DefineHybridSegment(LinkModel_Hybrid& model, const HybridSegmentDefinition& definition, CProcessingLog& log) {
  const std::string name = SegmentKey(definition.name);
  if (RefuseDefinedName("segment", name, model, log)) return false;
  for (const SegmentProperty& property : definition.referenceObjects) {
    if (RefuseName("reference object", property.name, log) || RefuseName("reference object", property.value, log))
      return false;
  }
  for (const std::string& target : definition.trackingNames) {
    if (RefuseName("tracking marker", target, log)) return false;
  }
  // Exactly kMaxTrackingTargets markers are accepted; one more refuses the whole definition and
  // does not shorten the list.
  if (definition.trackingNames.size() > kMaxTrackingTargets) {
    log.AddString(FormatStdString("\tError! Segment %s has %zu tracking markers; a segment has at most %zu.", name.c_str(),
                                  definition.trackingNames.size(), kMaxTrackingTargets),
                  LOG_ERROR);
    return false;
  }
  // The kind is checked before anything changes.
  const int32_t kind = HybridKindOfType(definition.type);
  // Kind 0 means that the type text was not recognised. The three names listed here are refused as
  // well and differ only in the message, which says that they are not supported yet.
  if (kind == 0) {
    static const char* const kKnown[] = {"KINARM", "LOKOMAT", "QUORVIN"};
    bool known = false;
    for (const char* kind : kKnown) known = known || CompareNoCase(definition.type, kind) == 0;
    log.AddString(known ? "\tError! Segments of the kind " + definition.type + " are not supported yet; segment " + name +
                              " was not defined."
                        : "\tError! Unknown segment kind \"" + definition.type + "\"; segment " + name + " was not defined.",
                  LOG_ERROR);
    return false;
  }
  ModelNameIndex* names = TemplateNameIndex(model);
  int32_t existingAt = -1;
  if (CSegment_Hybrid_Base* existing = ExistingSegment(model, names, name, existingAt)) {
    // Looks for a radius among the replaced segment's own, non-internal properties. The break
    // makes this one notice, even if both the distal and the proximal radius are present.
    for (const SegmentProperty& property : existing->properties) {
      if (property.internal) continue;
      if (CompareNoCase(property.name, "distal radius") != 0 && CompareNoCase(property.name, "proximal radius") != 0)
        continue;
      log.AddString(FormatMessageText1(24121, existing->GetName()), LOG_INFORMATION);
      log.AddString("\tYou may have to set the Metrics expressions", LOG_INFORMATION);
      break;
    }
    // A Helen Hayes pelvis that is replaced leaves its set's subject data to its successor.
    if (dynamic_cast<CSegment_HH*>(existing) != nullptr) existing->DetachFromModel();
    // The first segment of its name (FindSegmentIndex), which is the one found unless the
    // laboratory has that name or the name ends in blanks.
    const std::string existingName = existing->GetName();
    const bool foundFirst = existingAt > 0 && existingName.find_last_not_of(" \t\n\r\f\v") + 1 == existingName.size() &&
                            !(model.segments[0] && EqualNoCase(model.segments[0]->GetName(), existingName));
    // A position from the index saves this search, but it is used only when the search would give
    // the same answer; otherwise the list is scanned by name.
    const int index = foundFirst ? existingAt : model.FindSegmentIndex(existingName);
    // Leaves out both -1, not found, and 0, the laboratory, which must stay first in the list.
    if (index > 0) {
      // From here on the existing pointer must not be used, as its segment has left the model;
      // this is why the name was copied beforehand.
      model.segments.erase(model.segments.begin() + index);
      // Has to happen at the erase. With 5 segments indexed, the erase leaves 4 and the push_back
      // below makes 5 again, so the size test in BodySegment would see no change and would go on
      // using shifted indexes.
      if (names != nullptr) names->SegmentRemoved();
    }
  }
  // Tests the name as given in the definition, not the converted key.
  if (kind == kKindHelenHayes && HelenHayesSetVariant(definition.name) != 0) {
    // A set name builds the whole set; the other parameters describe one segment and do not apply.
    AddHybridSegment(model, kind, definition.name);
    return true;
  }
  std::unique_ptr<CSegment_Hybrid_Base> created = NewNamedHybridSegment(model, kind, name);
  // The reference stays valid after the move below, because the move hands over ownership and
  // leaves the segment object where it is.
  CSegment_Hybrid_Base& segment = *created;
  model.segments.push_back(std::move(created));
  // Removes the properties the new segment came with, so that afterwards it holds just those the
  // definition lists, marked as not internal.
  segment.properties.clear();
  for (const SegmentProperty& reference : definition.referenceObjects) {
    SegmentProperty property = reference;
    // Virtual targets are stored as landmarks (see DefineVirtualTarget), so a reference to one
    // becomes a reference to a landmark.
    if (CompareNoCase(property.kind, "VIRTUAL TARGET") == 0) property.kind = "LANDMARK";
    ConvertLegacyParameterNames(property.value);
    property.internal = false;
    segment.properties.push_back(property);
  }
  segment.useCalibrationTargetsForTracking = definition.useCalibrationTargetsForTracking;
  std::vector<std::string> kinds = definition.trackingTypes;
  // Makes the two lists equally long: missing kinds become empty texts and surplus ones are
  // dropped. With three names and one type, the second and third kinds are empty.
  kinds.resize(definition.trackingNames.size());
  segment.SetTrackingTargets(definition.trackingNames, kinds);
  segment.useOptimalTracking = definition.useOptimalTracking;
  segment.kinematicOnly = definition.kinematicOnly ? 1 : 0;
  segment.useFixedPose = definition.staticModel;
  // Without a file in the definition the segment keeps the one from its kind, except that a
  // kinematic-only segment is left without any. The material file below follows the same rule.
  if (!definition.objFile.empty()) {
    // A file other than the one the segment's kind gave it is the user's.
    if (CompareNoCase(definition.objFile, segment.graphicsFile) != 0)
      segment.graphicsFileNamed = CompareNoCase(definition.objFile, segment.GetDefaultGraphicsFile()) != 0;
    // Must come after the comparison above, which needs graphicsFile to still hold the file that
    // the kind gave.
    segment.graphicsFile = definition.objFile;
  } else if (segment.kinematicOnly) {
    segment.graphicsFile.clear();
  }
  if (!definition.colFile.empty()) {
    segment.materialFile = definition.colFile;
  } else if (segment.kinematicOnly) {
    segment.materialFile.clear();
  }
  // A geometry text shorter than four characters sets shape 0 without being parsed. An empty text
  // leaves the shape of the kind, and the warning further down depends on that difference.
  if (!definition.geometry.empty())
    segment.inertiaShape = definition.geometry.size() < 4 ? 0 : ParseSegmentGeometry(definition.geometry);
  // The kind's default inertial definition, so that the explicit values below override it.
  segment.SetMassFromBodyMass(static_cast<float>(model.GetSubjectMass()));
  segment.UpdateCGFromGeometry(&model.modelMetrics, model.GetName());
  if (!definition.mass.empty()) {
    segment.massExpression = definition.mass;
    segment.AttachToModel(&model);
  }
  // Takes the text by value because the name conversion edits it in place. An empty text calls no
  // setter, so the value that the geometry set stays.
  const auto setExpression = [](std::string text, auto setter) {
    ConvertSegmentParameterNames(text);
    if (!text.empty()) setter(text);
  };
  // What the geometry set, to tell which given values it will set again.
  const std::string geometryCG[3] = {segment.GetCGAxialExpression(), segment.GetCGMLExpression(),
                                     segment.GetCGAPExpression()};
  setExpression(definition.cgAxial, [&](const std::string& t) { segment.SetCGAxialExpression(t); });
  setExpression(definition.cgML, [&](const std::string& t) { segment.SetCGMLExpression(t); });
  setExpression(definition.cgAP, [&](const std::string& t) { segment.SetCGAPExpression(t); });
  // Unlike the centre of mass above, an empty moment does not keep what was there: it becomes
  // "0.0".
  const auto moment = [](std::string text) {
    ConvertSegmentParameterNames(text);
    return text.empty() ? std::string("0.0") : text;
  };
  segment.ixxExpression = moment(definition.ixx);
  segment.iyyExpression = moment(definition.iyy);
  segment.izzExpression = moment(definition.izz);
  if (definition.geometry.empty() && segment.inertiaShape != kShapeCustom) {
    // Without a GEOMETRY the segment keeps its kind's, which sets the centre of mass and the
    // moments itself: given values that differ from what it sets are not used.
    std::vector<std::string> ignored;
    // Read back after the setters have run. A parameter that was left empty still equals its
    // geometryCG entry and is therefore not reported, nor is a given value with the same text.
    const std::string givenCG[3] = {segment.GetCGAxialExpression(), segment.GetCGMLExpression(),
                                    segment.GetCGAPExpression()};
    const char* const cgNames[3] = {"PROX_TO_CG_AXIAL", "PROX_TO_CG_ML", "PROX_TO_CG_AP"};
    for (size_t k = 0; k < 3; ++k)
      if (givenCG[k] != geometryCG[k]) ignored.push_back(cgNames[k]);
    // Points at the texts of the definition, because in the segment an empty moment has already
    // become "0.0" and could no longer be told from a given one.
    const std::pair<const char*, const std::string*> moments[3] = {
        {"IXX", &definition.ixx}, {"IYY", &definition.iyy}, {"IZZ", &definition.izz}};
    for (const auto& [parameter, text] : moments) {
      double value = 0.0;
      // An empty moment or a plain zero such as "0.0" is no loss and is not reported. Any other
      // number counts as ignored, and so does a text that does not read as a number.
      if (!text->empty() && !(ReadNumberText(*text, value) && value == 0.0)) ignored.push_back(parameter);
    }
    if (!ignored.empty()) {
      std::string list;
      // Joins the names as in a sentence: one gives "IXX", two give "IXX and IYY", three give
      // "PROX_TO_CG_ML, IXX and IYY".
      for (size_t i = 0; i < ignored.size(); ++i)
        list += (i == 0 ? "" : i + 1 == ignored.size() ? " and " : ", ") + ignored[i];
      const char* keyword = SegmentGeometryKeyword(segment.inertiaShape);
      log.AddString(
          "\tWarning! Segment " + name +
              (keyword != nullptr ? " takes the " + std::string(keyword) +
                                        " geometry of its kind (no GEOMETRY is given), which sets its "
                                        "centre of mass and moments of inertia"
                                  : std::string(" has no geometry (no GEOMETRY is given)")) +
              ": the given " + list + (ignored.size() == 1 ? " is" : " are") +
              " not used. GEOMETRY=CUSTOM_SEGMENT keeps given values.",
          LOG_WARNING);
    }
  }
  // Starts from the kind's axes, so a text that DirectionOf does not know changes nothing. If one
  // axis is given, it is tested against the kind's other axis.
  std::array<float, 3> ap = segment.apDirection, axial = segment.axialDirection;
  DirectionOf(definition.apDirection, ap);
  DirectionOf(definition.axialDirection, axial);
  // The square makes the sign irrelevant; the limit 1e-6 lets the dot product deviate from 0 by up
  // to about 0.001. An A/P direction of "+Z" with an axial direction of "+Z" gives 1 and is
  // rejected.
  const float dot = ap[0] * axial[0] + ap[1] * axial[1] + ap[2] * axial[2];
  if (dot * dot >= 1e-6f) {
    // Axes that are not at right angles keep the kind's axes; the definition goes on.
    log.AddString("Select an Axial Axis at Right Angle to A/P", LOG_INFORMATION);
    log.AddString("\tSegment " + name + " keeps the A/P and axial axes of its kind.", LOG_INFORMATION);
    ap = segment.apDirection;
    axial = segment.axialDirection;
  }
  // The third axis is the cross product A/P x axial. With A/P +Y and axial +Z it comes out as +X.
  // The order of the operands matters: swapped, the axis would point the other way.
  const std::array<float, 3> ml{ap[1] * axial[2] - ap[2] * axial[1], ap[2] * axial[0] - ap[0] * axial[2],
                                ap[0] * axial[1] - ap[1] * axial[0]};
  float matrix[9];
  // Stores the matrix row by row with the three axes as its columns, in the order M/L, A/P, axial.
  // For A/P +Y and axial +Z this is the identity matrix.
  for (int r = 0; r < 3; ++r) {
    matrix[3 * r] = ml[static_cast<size_t>(r)];
    matrix[3 * r + 1] = ap[static_cast<size_t>(r)];
    matrix[3 * r + 2] = axial[static_cast<size_t>(r)];
  }
  // In this function the chosen axes reach the segment through this matrix alone. The call also
  // has to come before the test of graphicsModel, since the placement applies to the model that
  // exists afterwards.
  segment.SetGraphicsFile(matrix);
  // When the segment has no graphics model, the rotation, scale and offset of the definition are
  // not kept.
  if (segment.graphicsModel) {
    GeometryPlacement placement;
    placement.rotation = definition.graphicsRotation;
    placement.scale = definition.graphicsScale;
    placement.offset = definition.graphicsTranslation;
    placement.uniformScale = definition.graphicsUnitScale;
    segment.graphicsModel->SetPlacement(placement);
  }
  segment.segmentDepth = definition.depth;
  return true;
}

// The reverse of DefineHybridSegment. Inertia, axes and graphics are optional groups: each is
// filled in together with its has... flag, and is otherwise left at the defaults of the
// definition.
HybridSegmentDefinition DescribeHybridSegment(const LinkModel_Hybrid& model, const CSegment_Hybrid_Base& segment) {
  HybridSegmentDefinition definition;
  definition.type = HybridTemplateType(segment.KindCode());
  definition.name = segment.GetName();
  for (const SegmentProperty& property : segment.properties) {
    // Internal properties are left out; DefineHybridSegment marks the ones it reads as not
    // internal.
    if (property.internal) continue;
    SegmentProperty reference = property;
    // A FLOAT property is described by a reference to a metric and not by its stored value: for
    // segment RTH and property Radius the text is "::RTH_Radius".
    if (CompareNoCase(property.kind, "FLOAT") == 0)
      reference.value = FormatStdString("::%s_%s", segment.GetName().c_str(), property.name.c_str());
    definition.referenceObjects.push_back(reference);
  }
  definition.useCalibrationTargetsForTracking = segment.useCalibrationTargetsForTracking;
  definition.trackingTypes = segment.trackingTargetKinds;
  definition.trackingNames = segment.trackingTargetNames;
  // Standard mass and geometry are not written out, because DefineHybridSegment sets the kind's
  // defaults again when the definition is silent about them.
  if (!segment.UsesStandardMassAndGeometry(static_cast<float>(model.GetSubjectMass()))) {
    definition.hasInertialDefinition = true;
    definition.mass = segment.massExpression;
    // A shape without a keyword leaves the geometry text empty.
    if (const char* keyword = SegmentGeometryKeyword(segment.inertiaShape)) definition.geometry = keyword;
    definition.cgAxial = segment.GetCGAxialExpression();
    definition.cgAP = segment.GetCGAPExpression();
    definition.cgML = segment.GetCGMLExpression();
    definition.ixx = segment.ixxExpression;
    definition.iyy = segment.iyyExpression;
    definition.izz = segment.izzExpression;
  }
  definition.useOptimalTracking = segment.useOptimalTracking;
  // The comparison is with the laboratory's axes. If either axis differs, both are described, so
  // that the pair can be checked for a right angle together.
  if (segment.apDirection != model.labAPAxis || segment.axialDirection != model.labAxialAxis) {
    definition.hasAxes = true;
    definition.apDirection = DirectionText(segment.apDirection);
    definition.axialDirection = DirectionText(segment.axialDirection);
  }
  definition.objFile = segment.graphicsFile;
  definition.colFile = segment.materialFile;
  definition.kinematicOnly = segment.kinematicOnly != 0;
  definition.depth = segment.segmentDepth;
  definition.staticModel = segment.useFixedPose;
  if (segment.graphicsModel) {
    const GeometryPlacement placement = segment.graphicsModel->Placement();
    definition.hasGraphics = true;
    definition.graphicsRotation = placement.rotation;
    definition.graphicsScale = placement.scale;
    definition.graphicsTranslation = placement.offset;
    definition.graphicsUnitScale = placement.uniformScale;
  }
  return definition;
}

// An existing landmark is updated in place, so its position in the list, and with it the name
// index, stays valid. A new one is appended and gets its name below, before any further lookup.
// The computed location is not touched here.
bool DefineLandmark(LinkModel_Hybrid& model, const CLandmarkItem& definition, CProcessingLog& log) {
  if (RefuseDefinedName("landmark", definition.name, model, log)) return false;
  for (const std::string& target : definition.targetNames) {
    if (RefuseName("landmark target", target, log)) return false;
  }
  CLandmarkItem* landmark = ExistingLandmark(model, definition.name);
  if (landmark == nullptr) {
    model.landmarks.push_back(std::make_unique<CLandmarkItem>());
    landmark = model.landmarks.back().get();
  }
  for (size_t k = 0; k < 3; ++k) landmark->offsetExpressions[k] = TrimmedBlanks(definition.offsetExpressions[k]);
  landmark->userGenerated = definition.userGenerated;
  landmark->usePercentage = definition.usePercentage;
  landmark->calibrationOnly = definition.calibrationOnly;
  landmark->useTargets = definition.useTargets;
  landmark->targetTypes = definition.targetTypes;
  landmark->targetNames = definition.targetNames;
  landmark->name = definition.name;
  // Uses the same conversion as DefineHybridSegment, so that the name matches the stored
  // segment's.
  landmark->segmentName = SegmentKey(definition.segmentName);
  landmark->useReferenceLocation = definition.useReferenceLocation;
  landmark->referenceLocationName = definition.referenceLocationName;
  landmark->referenceLocationType = definition.referenceLocationType;
  return true;
}

// Sorts the outcome of ModelNumberRefusal into three: blank text and expressions without a value
// yet are kNotANumber, other refused texts are kUnfit, and the rest is kFits. The value is written
// for kFits alone.
kw::core::NumberReading ModelNumberOf(const LinkModel_Hybrid& model, const std::string& text, double& value) {
  using kw::core::NumberReading;
  bool deferred = false;
  // A local variable receives the number because ModelNumberRefusal can write its result before it
  // refuses it; the caller's value must not change in that case.
  double number = 0.0;
  if (!ModelNumberRefusal(model, kw::pipeline::RealNumber(), text, number, deferred).empty())
    return TrimmedBlanks(text).empty() || deferred ? NumberReading::kNotANumber : NumberReading::kUnfit;
  if (deferred) return NumberReading::kNotANumber;
  value = number;
  return NumberReading::kFits;
}

// An empty result means that the text is taken: either the value holds its number, or deferred is
// true and the value is not to be used. Otherwise the result is a clause such as "which names no
// metric of the model", to be put after the quoted text in a message.
std::string ModelNumberRefusal(const LinkModel_Hybrid& model, const kw::pipeline::NumberRule& given,
                               const std::string& text, double& value, bool& deferred, bool bareNameDeferred) {
  deferred = false;
  kw::pipeline::NumberRule rule = given;
  // Works on a copy, as the caller's rule is const. Blank text counts as refused here, so callers
  // that allow it, such as MetricValueRefusal, return before they call.
  rule.EvaluatedByCommand().EmptyRefused();
  const std::string trimmed = TrimmedBlanks(text);
  // A plain number, or an expression that may give one; then what the expression gives.
  if (std::string refused = kw::pipeline::RefusedNumberText(rule, trimmed, ""); !refused.empty()) return refused;
  // A plain number is settled here, without evaluating anything.
  if (kw::core::ReadNumberIn(trimmed, rule.precision, value) == kw::core::NumberReading::kFits) {
    const std::string refused = kw::pipeline::RefusedNumberValue(rule, value);
    return refused.empty() ? refused : "which " + refused;
  }
  bool ok = true;
  const CValueData result = EvaluateExpressionFromNames(&model.modelMetrics, trimmed, "", model.GetName(), &ok);
  std::string name;
  // Has to come before the deferral below: a lone name that matches no metric evaluates to a text
  // and would otherwise be deferred, so a misspelt name would go unreported. With bareNameDeferred
  // it is deferred on purpose, as the metric may be made later.
  if (!bareNameDeferred && result.IsText() && kw::pipeline::IsBareName(trimmed, name) &&
      model.modelMetrics.FindItem(name) < 0)
    return "which names no metric of the model";
  // An expression over metrics that have no value yet is taken, to be evaluated when they have one.
  if (!ok || result.IsText() || result.Length() == 0 || result.First() == kMissingValue) {
    deferred = true;
    return {};
  }
  // Just the first value is handed back, while the rule judges the whole result.
  value = result.First();
  return kw::pipeline::RefusedNumberResult(rule, result);
}

// Returns an empty text when the metric may hold the value, and blank always may. Limits depend on
// the metric's name, compared without regard to case or surrounding blanks; a metric with no
// special name may hold any real number, a quoted text or an expression still without a value.
std::string MetricValueRefusal(const LinkModel_Hybrid& model, const std::string& name, const std::string& value) {
  if (TrimmedBlanks(value).empty()) return {};
  const std::string trimmedName = TrimmedBlanks(name);
  const bool mass = CompareNoCase(trimmedName, "Mass") == 0;
  const bool height = CompareNoCase(trimmedName, "Height") == 0;
  const bool gravity = CompareNoCase(trimmedName, "Gravity") == 0;
  // A segment's radius (RTH_Proximal_Radius, ...) is a length.
  const bool radius = trimmedName.size() > 7 && CompareNoCase(trimmedName.substr(trimmedName.size() - 7), "_Radius") == 0;
  // The subject's mass, height, gravity and distance to the centre of pressure are numbers the
  // model takes at once; another metric may name metrics that the model's segments make later.
  const bool atOnce = mass || height || gravity || CompareNoCase(trimmedName, "Segment_to_COFP_Distance") == 0;
  // A value after a quote is a text (a label), which any other metric may hold.
  if (!atOnce && TrimmedBlanks(value).front() == '\'') return {};
  // A number is never the missing-value mark (the number rule's own refusal).
  kw::pipeline::NumberRule rule = kw::pipeline::RealNumber();
  // The limits differ at zero: a mass of 0 is refused, while a height or radius of 0 is accepted.
  if (mass) rule.Above(0);
  if (height || radius) rule.AtLeast(0);
  // Gravity in m/s², above 0 and at most ten times the earth's.
  if (gravity) rule.Above(0).AtMost(100);
  double number = 0.0;
  bool deferred = false;
  // For the subject's own numbers an unknown bare name is refused at once. For other metrics it is
  // deferred: a value naming a metric that does not exist yet is accepted.
  std::string refused = ModelNumberRefusal(model, rule, value, number, deferred, !atOnce);
  // An expression that is still without a value is no use for a number the model takes at once, so
  // the deferral is turned into a refusal.
  if (refused.empty() && deferred && atOnce) refused = "which gives no number";
  return refused;
}

// Wraps the clause from MetricValueRefusal into a full statement, for example: the subject mass
// (metric Mass) is given as "x", followed by the reason. It stays empty when there is nothing to
// report.
std::string MetricValueProblem(const LinkModel_Hybrid& model, const std::string& name, const std::string& value) {
  const std::string refused = MetricValueRefusal(model, name, value);
  if (refused.empty()) return {};
  const bool mass = CompareNoCase(TrimmedBlanks(name), "Mass") == 0;
  const bool height = CompareNoCase(TrimmedBlanks(name), "Height") == 0;
  const std::string what = mass ? "the subject mass (metric Mass)" : height ? "the subject height (metric Height)"
                                                                           : "the metric " + TrimmedBlanks(name);
  return what + " is given as \"" + value + "\", " + refused;
}

// Gives an empty text when the parameter is blank or acceptable. The expression flag chooses
// between evaluating the text against the model's metrics and checking the text alone.
std::string SegmentNumberProblem(const LinkModel_Hybrid& model, const std::string& segment, const std::string& what,
                                 const std::string& parameter, const std::string& text, bool expression,
                                 bool zeroOrMore) {
  if (TrimmedBlanks(text).empty()) return {};
  kw::pipeline::NumberRule rule = kw::pipeline::RealNumber();
  if (zeroOrMore) rule.AtLeast(0);
  std::string refused;
  if (expression) {
    double number = 0.0;
    bool deferred = false;
    // The deferred result is deliberately not looked at: an expression that has no value yet is no
    // problem for a segment.
    refused = ModelNumberRefusal(model, rule, text, number, deferred);
  } else {
    refused = kw::pipeline::RefusedNumberText(rule, text, "");
  }
  if (refused.empty()) return {};
  return parameter + " holds \"" + TrimmedBlanks(text) + "\", " + refused + ": it cannot be the " + what +
         " of segment " + segment;
}

// Takes both texts by value because the conversions edit them in place. The name is converted
// before it is checked, but the value only after its check, so that an error message quotes it as
// it was given.
bool SetModelMetric(LinkModel_Hybrid& model, std::string name, std::string value, CProcessingLog& log) {
  ConvertLegacyParameterNames(name);
  if (RefuseDefinedName("metric", name, model, log)) return false;
  if (const std::string refused = MetricValueRefusal(model, name, value); !refused.empty()) {
    log.AddString("\tError! METRIC_VALUE holds \"" + value + "\", " + refused + "; the metric " + name + " of the model " +
                      model.GetName() + " keeps its value.",
                  LOG_ERROR);
    return false;
  }
  // An empty value is not an error: it is stored like any other, and the model is flagged as
  // having metric values missing.
  if (value.empty()) model.metricValuesMissing = true;
  ConvertSegmentParameterNames(value);
  log.AddMessageName(24010, model.GetName());
  log.AddMessageArgs(26050, name, value);
  model.modelMetrics.SetItemText("", model.GetName(), name, value);
  // Comes after the new text is stored, so that the subject metrics are applied with it and not
  // with the previous value.
  model.ApplySubjectMetrics();
  return true;
}

// An algorithm name that matches none of the branches leaves the pose method and optimizer as they
// were, but the tolerances and the calibration setting are still taken over and the Bayesian flag
// is cleared.
void ApplyPoseAlgorithm(LinkModel_Hybrid& model, const PoseAlgorithmDefinition& definition) {
  model.fTolerance = definition.fTolerance;
  model.fitCalibrationFile = definition.fitCalibrationFile;
  model.useBayesianPose = false;
  model.xTolerance = definition.xTolerance;
  model.gTolerance = definition.gTolerance;
  // An empty name keeps the prior file the model already has.
  if (!definition.priorFile.empty()) model.bayesianPriorFile = definition.priorFile;
  const std::string& algorithm = definition.algorithm;
  if (CompareNoCase(algorithm, "6DOF") == 0) {
    // The optimizer and the annealing setting keep their earlier values, as this branch does not
    // set them.
    model.poseMethod = 0;
  } else if (CompareNoCase(algorithm, "Inverse Kinematics") == 0) {
    model.poseMethod = 1;
    // Both named optimizers select 1; any other text, an empty one included, selects 0. Whether
    // annealing comes first is decided by the separate flag below, not by the optimizer's name.
    model.ikOptimizer = CompareNoCase(definition.optimizer, "QUASI_NEWTON") == 0 ||
                                CompareNoCase(definition.optimizer, "SIMULATED_ANNEALING") == 0
                            ? 1
                            : 0;
    model.startWithSimulatedAnnealing = definition.startWithSimulatedAnnealing;
  } else if (CompareNoCase(algorithm, "Global_Optimization_Newton") == 0 || CompareNoCase(algorithm, "Bayesian") == 0) {
    model.poseMethod = 1;
    // Both algorithms fix the optimizer, so the one named in the definition is not read here.
    model.ikOptimizer = 1;
    model.useBayesianPose = CompareNoCase(algorithm, "Bayesian") == 0;
    model.startWithSimulatedAnnealing = definition.startWithSimulatedAnnealing;
  }
}

// Global_Optimization_Newton does not come back under its own name: it reads as "Inverse
// Kinematics" with QUASI_NEWTON, which ApplyPoseAlgorithm turns into the same method and
// optimizer.
PoseAlgorithmDefinition DescribePoseAlgorithm(const LinkModel_Hybrid& model) {
  PoseAlgorithmDefinition definition;
  if (model.poseMethod == 0) {
    definition.algorithm = "6DOF";
  } else if (model.poseMethod == 1) {
    definition.algorithm = model.useBayesianPose ? "Bayesian" : "Inverse Kinematics";
  } else {
    // An empty name matches no branch in ApplyPoseAlgorithm, so applying this description does not
    // change the pose method.
    definition.algorithm.clear();
  }
  definition.optimizer = model.ikOptimizer == 1 ? "QUASI_NEWTON" : "LEVENBERG_MARQUARDT";
  definition.fitCalibrationFile = model.fitCalibrationFile;
  definition.startWithSimulatedAnnealing = model.startWithSimulatedAnnealing;
  definition.fTolerance = model.fTolerance;
  definition.xTolerance = model.xTolerance;
  definition.gTolerance = model.gTolerance;
  definition.priorFile = model.bayesianPriorFile;
  return definition;
}

// A virtual target is a landmark with one target, so both share their names: defining one over a
// landmark of the same name turns that landmark into the virtual target.
bool DefineVirtualTarget(LinkModel_Hybrid& model, const std::string& name, const std::string& referenceTarget,
                         const std::array<float, 3>& offset, CProcessingLog& log) {
  if (RefuseDefinedName("virtual target", name, model, log) || RefuseName("reference target", referenceTarget, log))
    return false;
  CLandmarkItem* landmark = ExistingLandmark(model, name);
  if (landmark == nullptr) {
    model.landmarks.push_back(std::make_unique<CLandmarkItem>());
    landmark = model.landmarks.back().get();
  }
  landmark->userGenerated = true;
  landmark->calibrationOnly = true;
  landmark->usePercentage = false;
  landmark->useTargets = false;
  landmark->name = name;
  landmark->segmentName = "LAB";
  landmark->targetNames = {referenceTarget};
  landmark->targetTypes = {"TARGET"};
  // Landmark offsets are expressions, so the numbers are stored as text, trimmed as in
  // DefineLandmark.
  for (size_t k = 0; k < 3; ++k) landmark->offsetExpressions[k] = TrimmedBlanks(FormatModelNumber(offset[k]));
  return true;
}

// Returns false without a message when the model has no such segment; the other refusals are
// logged. The checks come before the segment is moved to its link, so a refusal keeps its earlier
// place.
bool DefineIKDegreesOfFreedom(LinkModel_Hybrid& model, const IKSegmentDefinition& definition, CProcessingLog& log) {
  std::string segmentName = definition.segmentName;
  ConvertLegacyParameterNames(segmentName);
  CSegment_Base* segment = model.FindSegment(segmentName);
  if (segment == nullptr) return false;
  if (RefuseName("inverse-kinematics link", definition.linkName, log)) return false;
  if (EqualNoCase(TrimmedBlanks(definition.parentName), segment->GetName())) {
    log.AddString(FormatStdString("\tError! Segment %s cannot be its own inverse kinematics parent.",
                                  segment->GetName().c_str()),
                  LOG_ERROR);
    return false;
  }
  // An empty link name is a valid way to ask for the link called DEFAULT.
  const std::string linkName = definition.linkName.empty() ? "DEFAULT" : definition.linkName;
  // A segment defined again replaces its earlier place and numbers.
  const int32_t linkIndex = model.ReplaceSegmentInIKLink(segmentName, definition.parentName, linkName);
  CIKLink& link = *model.ikLinks[static_cast<size_t>(linkIndex)];
  // Free directions take numbers from the link in the order 0 to 5, and a fixed one gets 0.
  // DescribeIKDegreesOfFreedom reads any number other than 0 as free.
  for (size_t k = 0; k < 6; ++k) segment->ikDegreesOfFreedom[k] = definition.free[k] ? link.NextDegreeOfFreedom() : 0;
  for (size_t r = 0; r < 3; ++r) {
    float axis[3] = {definition.rotationAxes[3 * r], definition.rotationAxes[3 * r + 1], definition.rotationAxes[3 * r + 2]};
    // Each row of three is an axis that is scaled to length 1: (0, 3, 4) has length 5 and becomes
    // (0, 0.6, 0.8). The sum is taken in double to keep precision.
    const double length = std::sqrt(static_cast<double>(axis[0]) * axis[0] + static_cast<double>(axis[1]) * axis[1] +
                                    static_cast<double>(axis[2]) * axis[2]);
    for (size_t c = 0; c < 3; ++c) {
      // A row of practically no length is stored unchanged, which avoids a division by zero.
      segment->ikRotationAxes[3 * r + c] = length < 1e-15 ? axis[c] : static_cast<float>(axis[c] / length);
    }
  }
  segment->ikWeightFactor = definition.weightFactor;
  segment->ikFilterFrequency = definition.filterFrequency;
  return true;
}

// The reverse of DefineIKDegreesOfFreedom, except that the axes come back in their scaled form and
// a link name left empty comes back as DEFAULT.
IKSegmentDefinition DescribeIKDegreesOfFreedom(const LinkModel_Hybrid& model, const CSegment_Base& segment) {
  IKSegmentDefinition definition;
  definition.segmentName = segment.GetName();
  definition.parentName = segment.ikParentName;
  definition.linkName.clear();
  for (const auto& link : model.ikLinks) {
    for (const std::string& member : link->segmentNames) {
      // The search goes on after a match, so the last link that holds the segment gives the name.
      // A segment in no link keeps the empty name.
      if (EqualNoCase(member, segment.GetName())) definition.linkName = link->name;
    }
  }
  for (size_t k = 0; k < 6; ++k) definition.free[k] = segment.ikDegreesOfFreedom[k] != 0;
  definition.rotationAxes = segment.ikRotationAxes;
  definition.weightFactor = segment.ikWeightFactor;
  definition.filterFrequency = segment.ikFilterFrequency;
  return definition;
}

namespace {
// Refuses the first name of the list a statement's '+' list cannot hold.
bool RefuseListNames(const std::string& what, const std::vector<std::string>& names, CProcessingLog& log) {
  for (const std::string& name : names) {
    // Empty names pass, so a marker slot without a name does not refuse the whole list.
    if (IsStorableListName(name)) continue;
    log.AddString("\tError! The " + what + " name \"" + name +
                      "\" holds a character that these statements cannot hold (\";\", \"!\", \"+\", \"/\", \"=\", a quote "
                      "or a line end).",
                  LOG_ERROR);
    return true;
  }
  return false;
}
}  // namespace

bool DefineDigitizingWand(LinkModel_Hybrid& model, const CDigitizingWandConfig& wand, CProcessingLog& log) {
  // Collects the three marker groups so that one check covers them before the wand is replaced as
  // a whole.
  std::vector<std::string> names(wand.orientationMarkers.begin(), wand.orientationMarkers.end());
  names.insert(names.end(), wand.triggerMarkers.begin(), wand.triggerMarkers.end());
  names.insert(names.end(), wand.trackingMarkers.begin(), wand.trackingMarkers.end());
  if (RefuseListNames("wand marker", names, log)) return false;
  model.digitizingWand = wand;
  return true;
}

// The point's name and targets must fit a '+' list; the sound prompt has the looser check, so it
// may contain "/" or "=". A point that already exists keeps its stored name and has its other
// fields replaced.
bool DefineDigitizingPoint(LinkModel_Hybrid& model, const CDigitizingPoint& definition, CProcessingLog& log) {
  if (RefuseListNames("digitizing point", {definition.name}, log) ||
      RefuseListNames("tracking target", definition.trackingTargets, log) ||
      RefuseName("sound prompt", definition.soundPrompt, log))
    return false;
  CDigitizingPoint* point = model.FindDigitizingPoint(definition.name);
  if (point == nullptr) {
    model.digitizingPoints.emplace_back();
    point = &model.digitizingPoints.back();
    point->name = definition.name;
  }
  point->trackingTargets = definition.trackingTargets;
  point->calibrationOnly = definition.calibrationOnly;
  point->soundPrompt = definition.soundPrompt;
  return true;
}

// The first definition of a joint also makes a landmark of the same name. A repeated definition
// only replaces the joint's settings and does not look at the landmark.
bool DefineFunctionalJoint(LinkModel_Hybrid& model, const CFunctionalJoint& d, CProcessingLog& log) {
  if (RefuseListNames("functional joint", {d.name}, log) ||
      RefuseListNames("segment", {d.trackingSegmentName, d.otherSegmentName}, log) ||
      RefuseListNames("tracking marker", d.trackingMarkerNames, log) ||
      RefuseListNames("other marker", d.otherMarkerNames, log))
    return false;
  CFunctionalJoint* joint = model.FindFunctionalJoint(d.name);
  if (joint == nullptr) {
    model.functionalJoints.emplace_back();
    joint = &model.functionalJoints.back();
    joint->name = d.name;
    // A landmark that already has this name is left exactly as it is.
    if (ExistingLandmark(model, d.name) == nullptr) {
      auto landmark = std::make_unique<CLandmarkItem>();
      landmark->name = d.name;
      landmark->userGenerated = true;
      landmark->useTargets = true;
      landmark->usePercentage = false;
      landmark->calibrationOnly = true;
      landmark->offsetExpressions = {"", "", ""};
      // The new landmark starts with its locations marked as missing, since nothing here computes
      // them.
      landmark->location = {kLandmarkMissing, kLandmarkMissing, kLandmarkMissing};
      landmark->secondLocation = {kLandmarkMissing, kLandmarkMissing, kLandmarkMissing};
      model.landmarks.push_back(std::move(landmark));
    }
  }
  joint->useTrackingSegment = d.useTrackingSegment;
  joint->trackingSegmentName = d.trackingSegmentName;
  joint->trackingMarkerNames = d.trackingMarkerNames;
  joint->useOtherSegment = d.useOtherSegment;
  joint->otherSegmentName = d.otherSegmentName;
  joint->otherMarkerNames = d.otherMarkerNames;
  joint->computeAxis = d.computeAxis;
  joint->axisDistance = d.axisDistance;
  joint->minimumHelicalAngle = d.minimumHelicalAngle;
  joint->searchRadius = d.searchRadius;
  joint->rateOfVolumeReduction = d.rateOfVolumeReduction;
  joint->approximateCombinations = d.approximateCombinations;
  joint->iterations = d.iterations;
  joint->minimumValuesInRadius = d.minimumValuesInRadius;
  // Must stay last: it works on the marker lists just copied, and an assignment after it would
  // overwrite what it filled in.
  joint->FillMarkerDefaults();
  return true;
}

}  // namespace kw::models

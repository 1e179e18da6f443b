/*
 * Carries a segment's properties between the model and an editing form: ViewSegmentProperties
 * fills the form's texts, and ApplySegmentProperties writes an edit back. The apply checks the
 * numbers of a hybrid segment first, then sets shape, mass, centre of mass and inertia in that
 * order, and last reloads the graphics if a file name changed. The edit also carries the texts
 * that were shown, so unchanged inertia expressions and file names can be told from edited ones.
 * The browse functions turn a chosen path into the names to store, and SegmentOrientationTarget
 * reads and stores a segment's axes.
 */
#include "modelbuilder/segment_properties.h"

#include <filesystem>
#include <system_error>

#include "core/scoped_value.h"
#include "core/strings.h"
#include "models/core/link_model_base.h"
#include "models/core/name_compare.h"
#include "models/core/segment_base.h"
#include "pipeline/parameter_numbers.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/model_definitions.h"
#include "models/hybrid/hybrid_segment.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"

namespace kw::modelbuilder {
namespace {

// kSegmentMissing marks a value that was never set, so it is compared exactly; Shown displays such
// a value as 0.
bool Present(float value) { return value != kSegmentMissing; }

std::string Shown(float value) { return FormatModelNumber(Present(value) ? value : 0.0f); }

std::string Trailing(std::string text) {
  TrimRightWhitespace(text);
  return text;
}

// The error_code form reports an unreadable or missing path as false instead of throwing.
bool IsFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// The last three characters of a path, lower-cased.
std::string Extension3(const std::string& path) {
  std::string tail = path.size() >= 3 ? path.substr(path.size() - 3) : path;
  MakeLower(tail);
  return tail;
}

void SetSceneReady(bool ready) {
  if (g_pDocument != nullptr) g_pDocument->m_bSceneReady = ready;
}

}  // namespace

SegmentPropertiesView ViewSegmentProperties(const CSegment_Base& segment) {
  SegmentPropertiesView view;
  // The form's index is the shape code less one, and ApplySegmentProperties adds the one back. A
  // code outside the cone to custom range shows as -1, no choice.
  view.geometryIndex = segment.inertiaShape >= kShapeCone && segment.inertiaShape <= kShapeCustom ? segment.inertiaShape - 1 : -1;
  view.length = FormatModelNumber(segment.segmentLength);
  const auto* hybrid = dynamic_cast<const CSegment_Hybrid_Base*>(&segment);
  if (hybrid != nullptr) view.massExpression = hybrid->massExpression;
  view.massValue = Shown(segment.mass);
  const float moments[3] = {segment.inertiaXX, segment.inertiaYY, segment.inertiaZZ};
  // The centre of mass and inertia are shown only when all three moments are set and above zero.
  // One missing or zero moment leaves the expressions and values of both groups at their defaults.
  bool inertial = true;
  for (float moment : moments) inertial = inertial && Present(moment) && moment > 0.0f;
  if (inertial) {
    if (hybrid != nullptr) {
      view.cgExpressions = {hybrid->cgAxialExpression, hybrid->cgMLExpression, hybrid->cgAPExpression};
      view.inertiaExpressions = {hybrid->ixxExpression, hybrid->iyyExpression, hybrid->izzExpression};
    }
    for (size_t k = 0; k < 3; ++k) view.inertiaValues[k] = Shown(moments[k]);
    // Each component of the centre of mass goes to the axis that has it.
    for (size_t k = 0; k < 3; ++k) {
      const std::string value = FormatModelNumber(segment.pointA[k]);
      // The first non-zero direction in the order ML, AP, axial claims component k. With AP along
      // 0, 1, 0 the second component of pointA goes to cgValues[1]. Note the order: cgValues runs
      // ML, AP, axial, while cgExpressions runs axial, ML, AP.
      if (segment.mlDirection[k] != 0.0f) {
        view.cgValues[0] = value;
      } else if (segment.apDirection[k] != 0.0f) {
        view.cgValues[1] = value;
      } else if (segment.axialDirection[k] != 0.0f) {
        view.cgValues[2] = value;
      }
    }
  }
  view.expressionsEnabled = segment.inertiaShape == kShapeCustom;
  view.kinematicOnly = segment.kinematicOnly != 0;
  view.geometryFile = segment.graphicsFile;
  view.materialFile = segment.materialFile;
  return view;
}

// Returns the message for the first refused number and sets field to its position, 0 for the mass
// to 6 for IZZ; an empty result comes with field -1. The model is only read, so this can run
// before any change.
std::string SegmentPropertiesRefusal(const LinkModel_Hybrid& model, const SegmentPropertiesEdit& edit, int& field) {
  struct Number {
    int field;
    const char* name;
    const std::string& text;
    kw::pipeline::NumberRule rule;
    // False takes the number out of the check: mass and inertia do not count for a kinematic-only
    // segment, and an inertia text that equals the shown one was not edited.
    bool read;
  };
  using kw::pipeline::RealNumber;
  // The mass must be above 0, while an inertia of exactly 0 passes. The centre of mass may have
  // either sign and is checked for kinematic-only segments too.
  const Number numbers[7] = {
      {0, "Segment Mass", edit.mass, RealNumber().Above(0), !edit.kinematicOnly},
      {1, "Center of Mass Axial", edit.cgExpressions[0], RealNumber(), true},
      {2, "Center of Mass ML", edit.cgExpressions[1], RealNumber(), true},
      {3, "Center of Mass AP", edit.cgExpressions[2], RealNumber(), true},
      {4, "IXX", edit.inertiaExpressions[0], RealNumber().AtLeast(0),
       !edit.kinematicOnly && edit.inertiaExpressions[0] != edit.shownInertiaExpressions[0]},
      {5, "IYY", edit.inertiaExpressions[1], RealNumber().AtLeast(0),
       !edit.kinematicOnly && edit.inertiaExpressions[1] != edit.shownInertiaExpressions[1]},
      {6, "IZZ", edit.inertiaExpressions[2], RealNumber().AtLeast(0),
       !edit.kinematicOnly && edit.inertiaExpressions[2] != edit.shownInertiaExpressions[2]}};
  for (const Number& number : numbers) {
    // An empty text leaves the value as it is (an empty mass is said apart).
    if (!number.read || TrimmedBlanks(number.text).empty()) continue;
    double value = 0.0;
    bool deferred = false;
    const std::string refused = kw::models::ModelNumberRefusal(model, number.rule, number.text, value, deferred);
    if (refused.empty()) continue;
    field = number.field;
    return TrimmedBlanks(
        kw::pipeline::NumberRefusalLine(number.name, TrimmedBlanks(number.text), refused, "nothing was changed"));
  }
  field = -1;
  return {};
}

SegmentPropertiesOutcome ApplySegmentProperties(LinkModel_Hybrid& model, const std::string& segmentName,
                                                const SegmentPropertiesEdit& edit) {
  SegmentPropertiesOutcome outcome;
  const int index = model.FindSegmentIndex(segmentName);
  if (index < 0) return outcome;
  CSegment_Base& segment = *model.segments[static_cast<size_t>(index)];
  outcome.found = true;
  // This check stands before the first write, so a refused number leaves the segment untouched.
  if (index > 0 && dynamic_cast<CSegment_Hybrid_Base*>(&segment) != nullptr) {
    if (std::string refused = SegmentPropertiesRefusal(model, edit, outcome.refusedField); !refused.empty()) {
      outcome.messages.push_back(std::move(refused));
      outcome.stopped = true;
      return outcome;
    }
  }
  // The segment at index 0 takes only the graphics and material files from the edit.
  if (index > 0) {
    segment.kinematicOnly = edit.kinematicOnly ? 1 : 0;
    if (static_cast<size_t>(index) < model.segmentFlags.size()) model.segmentFlags[static_cast<size_t>(index)] = false;
    // Without a geometry type only a kinematic-only segment goes on, with shape 0. For others the
    // apply ends here, before shape, mass, centre of mass, inertia and files are written.
    if (edit.geometryIndex < 0) {
      if (!edit.kinematicOnly) {
        outcome.messages.push_back(kNoGeometryTypeMessage);
        outcome.stopped = true;
        return outcome;
      }
      segment.inertiaShape = 0;
    } else {
      segment.inertiaShape = edit.geometryIndex + 1;
    }
    auto* hybrid = dynamic_cast<CSegment_Hybrid_Base*>(&segment);
    if (!edit.kinematicOnly && hybrid != nullptr) {
      // A missing mass adds a message but does not stop the apply; the centre of mass, inertia and
      // files still follow.
      if (edit.mass.empty()) {
        outcome.messages.push_back(kSegmentNeedsMassMessage);
      } else {
        hybrid->massExpression = edit.mass;
        hybrid->AttachToModel(&model);
        // The mass is tested after AttachToModel, once the new expression is in place. The negated
        // comparison also catches a mass that is not a number.
        if (!(segment.mass > 0.0f)) outcome.messages.push_back(kSegmentNeedsMassMessage);
      }
    }
    if (hybrid != nullptr) {
      if (!edit.cgExpressions[0].empty()) hybrid->SetCGAxialExpression(edit.cgExpressions[0]);
      if (!edit.cgExpressions[1].empty()) hybrid->SetCGMLExpression(edit.cgExpressions[1]);
      if (!edit.cgExpressions[2].empty()) hybrid->SetCGAPExpression(edit.cgExpressions[2]);
      // Runs once after all three expressions are in, and for kinematic-only segments as well. An
      // empty text above leaves the earlier expression standing.
      hybrid->UpdateCGFromGeometry(&model.modelMetrics, model.GetName());
      if (!edit.kinematicOnly) {
        std::string* expressions[3] = {&hybrid->ixxExpression, &hybrid->iyyExpression, &hybrid->izzExpression};
        // Unlike the centre of mass, an emptied inertia text counts as a change and is stored as
        // empty.
        for (size_t k = 0; k < 3; ++k)
          if (edit.inertiaExpressions[k] != edit.shownInertiaExpressions[k]) *expressions[k] = edit.inertiaExpressions[k];
        // Comes last because shape, mass and expressions have to be set before the inertia is
        // computed from them; it runs even when no expression changed.
        hybrid->ComputeInertiaFromGeometry(&model);
      }
    }
  }
  // Names are compared as the file system compares them.
  if (edit.geometryFile != edit.shownGeometryFile || edit.materialFile != edit.shownMaterialFile) {
    SetSceneReady(false);
    const kw::core::AtScopeEnd ready([] { SetSceneReady(true); });  // a reload that throws included
    // Both names and the reload flag are set before ReloadGraphicsModel is called, even if only
    // one name changed.
    segment.graphicsFile = edit.geometryFile;
    segment.materialFile = edit.materialFile;
    segment.graphicsNeedsReload = true;
    segment.ReloadGraphicsModel();
    outcome.geometryReloaded = true;
  }
  return outcome;
}

std::string StoredModelFileName(const std::string& path, const std::string& modelFolder) {
  const std::string file = Trailing(path);
  std::string folder = modelFolder;
  // The closing slash keeps a sibling folder from matching: with "/data/models",
  // "/data/models/leg/foot.obj" becomes "leg/foot.obj", but "/data/models2/foot.obj" stays whole.
  // The comparison is case-sensitive, and an empty folder shortens nothing.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  if (!folder.empty() && file.size() > folder.size() && file.compare(0, folder.size(), folder) == 0)
    return file.substr(folder.size());
  return file;
}

std::optional<BrowsedGeometry> BrowseGeometryFile(const std::string& path, const std::string& modelFolder) {
  const std::string chosen = Trailing(path);
  const std::string extension = Extension3(chosen);
  BrowsedGeometry browsed;
  if (extension == "obj") {
    browsed.geometryFile = StoredModelFileName(chosen, modelFolder);
    // The extension matched, so the path has at least three characters and the subtraction cannot
    // wrap. The stem keeps its dot.
    const std::string stem = chosen.substr(0, chosen.size() - 3);
    const bool upper = chosen.compare(chosen.size() - 3, 3, "OBJ") == 0;
    // A partner in the same letter case as the chosen file is tried first, and mtl before col:
    // "leg.OBJ" looks for leg.MTL, leg.mtl, leg.COL, then leg.col. Mixed case such as "Obj" is
    // treated as lower case. When none exists, the material name stays empty.
    for (const char* partner : {"mtl", "col"}) {
      std::string own = partner, other = partner;
      MakeUpper(other);
      if (upper) std::swap(own, other);
      for (const std::string& candidate : {stem + own, stem + other}) {
        // The file is looked up by its full path; only the stored name is shortened to the model
        // folder.
        if (!IsFile(candidate)) continue;
        browsed.materialFile = StoredModelFileName(candidate, modelFolder);
        return browsed;
      }
    }
    return browsed;
  }
  if (extension == "wrl" || extension == "ksg") {
    browsed.geometryFile = StoredModelFileName(chosen, modelFolder);
    return browsed;
  }
  return std::nullopt;
}

std::optional<std::string> BrowseMaterialFile(const std::string& path, const std::string& modelFolder) {
  const std::string chosen = Trailing(path);
  const std::string extension = Extension3(chosen);
  // Letter case does not matter here, and whether the file exists is not checked.
  if (extension != "col" && extension != "mtl") return std::nullopt;
  return StoredModelFileName(chosen, modelFolder);
}

CSegment_Base* SegmentOrientationTarget::Segment() const {
  // A given finder takes full precedence: if it returns null, the model is not searched instead.
  // The lookup is repeated on each call, so no segment pointer is kept here.
  if (find_) return find_();
  return model_ != nullptr ? model_->FindBodySegment(segment_) : nullptr;
}

kw::force::AxisVector SegmentOrientationTarget::AnteriorPosterior() const {
  const CSegment_Base* segment = Segment();
  // Without a segment this gives the Y axis and Axial gives the Z axis, so the two fallbacks are
  // perpendicular.
  return segment != nullptr ? segment->apDirection : kw::force::AxisVector{0, 1, 0};
}

kw::force::AxisVector SegmentOrientationTarget::Axial() const {
  const CSegment_Base* segment = Segment();
  return segment != nullptr ? segment->axialDirection : kw::force::AxisVector{0, 0, 1};
}

// True only when the segment itself is found; a model without it does not count.
bool SegmentOrientationTarget::HasActiveModel() const { return Segment() != nullptr; }

void SegmentOrientationTarget::Store(const kw::force::SegmentOrientation& orientation) {
  CSegment_Base* segment = Segment();
  if (segment == nullptr) return;
  segment->apDirection = orientation.anteriorPosterior;
  segment->axialDirection = orientation.axial;
  // The orientation's third axis is the ML direction. All three directions are replaced together,
  // and stored turns true only once a segment has been written.
  segment->mlDirection = orientation.third;
  segment->SetGraphicsFile(orientation.matrix.data());
  stored = true;
}

}  // namespace kw::modelbuilder

// What the Segment Properties page shows of a segment and what its Apply writes, without widgets:
// the inertial expressions and values, the geometry type, the kinematic-only flag and the geometry
// and material files; the names a browsed geometry or material file is stored under; the
// segment's orientation as the orientation dialog edits it.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "force/laboratory_orientation.h"

class CSegment_Base;
class LinkModel_Hybrid;

namespace kw::modelbuilder {

// The page's texts of one segment. Expressions and values in the order axial, medio-lateral,
// anterior-posterior for the centre of mass, xx, yy, zz for the inertia.
struct SegmentPropertiesView {
  int geometryIndex = -1;  // the geometry type minus 1; -1 for none
  std::string length;
  std::string massExpression;
  std::string massValue;
  std::array<std::string, 3> cgExpressions;
  std::array<std::string, 3> inertiaExpressions;
  std::array<std::string, 3> inertiaValues;
  // The centre of mass along the segment's medio-lateral, anterior-posterior and axial axes.
  std::array<std::string, 3> cgValues;
  bool expressionsEnabled = false;  // only a custom geometry lets the user type them
  bool kinematicOnly = false;
  std::string geometryFile;
  std::string materialFile;
};
// The inertial fields are shown only when Ixx, Iyy and Izz are all present and above 0.
SegmentPropertiesView ViewSegmentProperties(const CSegment_Base& segment);

// What the page holds when Apply runs, and what it showed before (an inertia expression is
// written only when its text changed since the page was filled; the geometry is reloaded only
// when a file name changed).
struct SegmentPropertiesEdit {
  bool kinematicOnly = false;
  int geometryIndex = -1;
  std::string mass;
  std::array<std::string, 3> cgExpressions;
  std::array<std::string, 3> inertiaExpressions;
  std::string geometryFile;
  std::string materialFile;
  std::array<std::string, 3> shownInertiaExpressions;
  std::string shownGeometryFile;
  std::string shownMaterialFile;
};
struct SegmentPropertiesOutcome {
  bool found = false;            // the segment is in the model
  bool stopped = false;          // no geometry type for a segment that is not kinematic only, or a number refused
  // The field whose text was refused (nothing was changed): 0 the mass, 1 to 3 the centre of mass
  // (axial, medio-lateral, anterior-posterior), 4 to 6 the inertia (xx, yy, zz); -1 for none.
  int refusedField = -1;
  bool geometryReloaded = false;
  std::vector<std::string> messages;  // the message boxes, in order
};
inline constexpr const char* kNoGeometryTypeMessage = "Error selecting geometry type";
inline constexpr const char* kSegmentNeedsMassMessage = "Warning: Segment requires a mass to continue";
// The first number of the page the model cannot take, "" when it takes them all: the mass (above
// 0), the centre of mass and, when changed, the inertia (0 or more), each a number or an expression
// over the model's metrics (model_definitions.h). "Error! Segment Mass holds "1,5", which is not
// one number (decimals are written with a point); nothing was changed." field: which one.
std::string SegmentPropertiesRefusal(const LinkModel_Hybrid& model, const SegmentPropertiesEdit& edit, int& field);
// Writes the page into the segment of the name: the laboratory segment takes only its files; a
// number SegmentPropertiesRefusal refuses stops it before anything is written. The model is not
// rebuilt.
SegmentPropertiesOutcome ApplySegmentProperties(LinkModel_Hybrid& model, const std::string& segmentName,
                                                const SegmentPropertiesEdit& edit);

// The names a browsed file is stored under: the path relative to the model folder when it lies
// inside that folder (the folder a leading part of the path), else the whole path; trailing blanks
// trimmed, letter case kept.
std::string StoredModelFileName(const std::string& path, const std::string& modelFolder);
struct BrowsedGeometry {
  std::string geometryFile;
  std::string materialFile;  // the ".mtl" partner, else the ".col" one, else empty
};
// A chosen geometry file: ".obj" seeks its material partner beside the chosen file; ".wrl" and
// ".ksg" have none. Nothing for any other extension.
std::optional<BrowsedGeometry> BrowseGeometryFile(const std::string& path, const std::string& modelFolder);
// A chosen material file (".col" or ".mtl"); nothing for any other extension.
std::optional<std::string> BrowseMaterialFile(const std::string& path, const std::string& modelFolder);

// The orientation dialog's view of a body segment of the active model, found by name each time.
class SegmentOrientationTarget : public kw::force::ISegmentOrientationTarget {
 public:
  SegmentOrientationTarget(LinkModel_Hybrid& model, std::string segment) : model_(&model), segment_(std::move(segment)) {}
  // A segment of another model, found by `find` each time (null: none).
  explicit SegmentOrientationTarget(std::function<CSegment_Base*()> find) : find_(std::move(find)) {}
  kw::force::AxisVector AnteriorPosterior() const override;
  kw::force::AxisVector Axial() const override;
  bool HasActiveModel() const override;
  // The directions and axis matrix become the segment's; its geometry is placed by them again.
  void Store(const kw::force::SegmentOrientation& orientation) override;
  bool stored = false;

 private:
  CSegment_Base* Segment() const;
  LinkModel_Hybrid* model_ = nullptr;
  std::string segment_;
  std::function<CSegment_Base*()> find_;
};

}  // namespace kw::modelbuilder

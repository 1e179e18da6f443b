/*
 * Holds a body segment's defaults, its graphics model, its five-pose live history and the moments
 * of inertia derived from its shape. A segment's name selects a row of the standard table, which
 * supplies type, shape, mass fraction and geometry file. The file name then decides the graphics
 * type, and the type decides which model is created and loaded. The three anatomical directions,
 * taken from the columns of a matrix, tell ComputeInertia which of the segment's axes gets which
 * moment. Because SetDefaults clears most of this state, it has to run before a name's standard
 * values are applied.
 */
#include "models/core/segment_base.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string_view>

#include "core/processing_log.h"
#include "core/strings.h"
#include "core/untraced.h"
#include "geometry/geometry_factory.h"
#include "models/core/model_results.h"

namespace {

// Each row gives code, type code, shape, fraction of the total mass and geometry file. Type codes
// aren't unique (RPV and RTK share 17), so a row can be looked up by its code but not by its type.
constexpr StandardSegmentCode kStandardCodes[] = {
    {"RFT", 1, kShapeCone, 0.0145f, "rfoot.ksg"},
    {"LFT", 1, kShapeCone, 0.0145f, "lfoot.ksg"},
    {"RSK", 2, kShapeCone, 0.0465f, "rshank.ksg"},
    {"LSK", 2, kShapeCone, 0.0465f, "lshank.ksg"},
    {"RTH", 3, kShapeCone, 0.1f, "rthigh.ksg"},
    {"LTH", 3, kShapeCone, 0.1f, "lthigh.ksg"},
    {"RHA", 9, kShapeSphere, 0.006f, "rhand.ksg"},
    {"LHA", 9, kShapeSphere, 0.006f, "lhand.ksg"},
    {"RFA", 10, kShapeCone, 0.016f, "RForeArm.ksg"},
    {"LFA", 10, kShapeCone, 0.016f, "LForeArm.ksg"},
    {"RAR", 11, kShapeCone, 0.028f, "RUpperArm.ksg"},
    {"LAR", 11, kShapeCone, 0.028f, "LUpperArm.ksg"},
    {"RPV", 17, kShapeCylinder, 0.142f, "pelvis.ksg"},
    {"RTA", 18, kShapeCylinder, 0.355f, "thoraxab.ksg"},
    {"RHE", 19, kShapeEllipsoid, 0.081f, "head.ksg"},
    {"RTK", 17, kShapeCylinder, 0.497f, "headthoraxpelvis.ksg"},
};

constexpr const char* kBlanks = " \t\n\r\f\v";

// Without trimBothEnds only leading spaces go, so "RFT " keeps its trailing space and doesn't
// equal the code RFT. A name of spaces alone becomes empty, since erasing up to npos removes
// everything.
std::string UpperCode(std::string name, bool trimBothEnds) {
  if (trimBothEnds) {
    TrimBlanks(name);
  } else {
    name.erase(0, name.find_first_not_of(' '));
  }
  MakeUpper(name);
  return name;
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  // The length is compared first because the subtraction is unsigned and would wrap round for a
  // text shorter than the suffix.
  return text.size() >= suffix.size() && CompareNoCase(text.substr(text.size() - suffix.size()), suffix) == 0;
}

// Reads a row-major matrix by columns: elements 0, 3 and 6 form ml, 1, 4 and 7 form ap, and 2, 5
// and 8 form axial.
void ColumnsToDirections(const float* m, std::array<float, 3>& ml, std::array<float, 3>& ap,
                         std::array<float, 3>& axial) {
  for (int r = 0; r < 3; ++r) {
    ml[static_cast<size_t>(r)] = m[3 * r];
    ap[static_cast<size_t>(r)] = m[3 * r + 1];
    axial[static_cast<size_t>(r)] = m[3 * r + 2];
  }
}

// The load of a geometry file the user named as lines of the running command's log (none outside
// a command): a file that did not load is an error naming it with why; a loaded one's warnings are
// warnings. The program's own choices (the default files, which need not be installed) and a
// binary geometry file's missing-file warning are left unsaid.
void ReportGeometryLoad(const CSegment_Base& segment, const GraphicsModel& model, bool loaded) {
  CProcessingLog* log = kw::models::NoticeLog();
  if (log == nullptr || !segment.graphicsFileNamed || segment.graphicsFile.empty()) return;
  // Skips a line the log already holds. ReloadGraphicsModel tries again after a failed load, which
  // would otherwise repeat the same error each time.
  const auto once = [log](const std::string& text, int32_t severity) {
    for (const CProcessingLogEntry& entry : log->entries)
      if (entry.text == text) return;
    log->AddString(text, severity);
  };
  const std::string prefix = "\tError! Segment " + segment.GetName() + ": ";
  if (!loaded) {
    std::string why;
    for (const std::string& message : model.loadMessages) why += (why.empty() ? "" : " ") + message;
    once(prefix + "its geometry file " + segment.graphicsFile + " was not loaded" + (why.empty() ? "." : ": " + why),
         LOG_ERROR);
    return;
  }
  if (model.graphicsType == kGraphicsKsxBinary) return;
  for (const std::string& message : model.loadMessages) {
    // "Warning! text" becomes "Warning! Segment <name>: text".
    const size_t space = message.find(' ');
    if (space == std::string::npos) continue;
    // A message that begins with "Error!" keeps that severity even though the geometry loaded;
    // others are logged as warnings.
    once("\t" + message.substr(0, space) + " Segment " + segment.GetName() + ": " + message.substr(space + 1),
         message.rfind("Error!", 0) == 0 ? LOG_ERROR : LOG_WARNING);
  }
}

std::array<float, 3> Cross(const std::array<float, 3>& a, const std::array<float, 3>& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

}  // namespace

// The match is exact and case-sensitive, so callers pass upper-case text. The result points into a
// constant table and needs no release; null means the code isn't standard.
KW_UNTRACED const StandardSegmentCode* FindStandardSegmentCode(const std::string& code) {
  for (const StandardSegmentCode& row : kStandardCodes) {
    if (code == row.code) return &row;
  }
  return nullptr;
}

void CopyMatrix9(const float* from, float* to) { std::copy(from, from + 9, to); }

CSegment_Base::CSegment_Base() {
  // SetDefaults sets ikMinTrackingMarkers to 3, so the zero assigned below must come after this
  // call.
  SetDefaults(nullptr);
  proximalRadius = distalRadius = 0.0f;
  isBuilt = 0;
  createdByFunctionalJoint = false;
  graphicsNeedsReload = true;
  ikMinTrackingMarkers = 0;
  ResetRealTimeHistory();
}

CSegment_Base::CSegment_Base(const std::string& segmentName, float totalMass, const float* matrix) {
  proximalRadius = distalRadius = 0.0f;
  createdByFunctionalJoint = false;
  graphicsNeedsReload = true;
  ResetRealTimeHistory();
  // Must come before the name lookup, because it zeroes the mass, unsets the shape and clears both
  // file names.
  SetDefaults(matrix);
  name = segmentName;
  name.erase(0, name.find_first_not_of(' '));
  // A standard code's shape, mass and geometry file are set before the one load of the geometry:
  // the code is the name's first three letters, and only a name that is the code alone takes its
  // mass (as SetDefaultMass and GetDefaultGraphicsFile find them, looked up once here).
  const std::string code = UpperCode(name, false);
  // With a total mass of 70, "RFT" gets 0.0145 * 70 = 1.015, while "RFT2" gets the same cone and
  // rfoot.ksg but keeps a mass of 0.
  const StandardSegmentCode* standard = FindStandardSegmentCode(code.substr(0, 3));
  if (standard != nullptr) {
    segmentTypeCode = standard->typeCode;
    inertiaShape = standard->shape;
    if (code.size() == 3) mass = standard->massFraction * totalMass;
    graphicsFile = standard->geometryFile;
    materialFile = GetDefaultMaterialFile();
  }
  SetGraphicsFile(matrix);
}

CSegment_Base::~CSegment_Base() = default;

// Copies in rising order so that each pose is read before it is overwritten. Index 4 keeps its old
// pose as well, until the caller writes the new one.
void CSegment_Base::ShiftRealTimeHistory() {
  for (int i = 0; i < 4; ++i) {
    recentOrigins[i] = recentOrigins[i + 1];
    recentRotations[i] = recentRotations[i + 1];
    recentResiduals[i] = recentResiduals[i + 1];
  }
}

// Rotations become zero matrices, which are no valid rotation; the missing residual is what marks
// a pose as unusable.
void CSegment_Base::ResetRealTimeHistory() {
  for (int i = 0; i < 5; ++i) {
    recentOrigins[i] = {kSegmentMissing, kSegmentMissing, kSegmentMissing};
    recentRotations[i] = {};
    recentResiduals[i] = kSegmentMissing;
  }
}

// Leaves the radii and the name alone, so constructors set those themselves. A null matrix gives
// ml, ap and axial along x, y and z.
void CSegment_Base::SetDefaults(const float* matrix) {
  useFixedPose = false;
  DetermineGraphicsType();
  ikWeightFactor = 1.0f;
  ikDegreesOfFreedom = {};
  ikFilterFrequency = 6.0f;
  ikRotationAxes = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  ikMinTrackingMarkers = 3;
  ikJointLocation = {};
  ikReservedVector = {};
  ikIntList.clear();
  mass = 0.0f;
  segmentTypeCode = 0;
  inertiaXX = inertiaYY = inertiaZZ = 0.0f;
  inertiaShape = kShapeUnset;
  graphicsModel.reset();
  segmentDepth = 0.0f;
  segmentLength = 1.0f;
  pointA = pointB = pointC = {};
  graphicsFile.clear();
  materialFile.clear();
  isBuilt = 0;
  kinematicOnly = 0;
  if (matrix != nullptr) {
    ColumnsToDirections(matrix, mlDirection, apDirection, axialDirection);
  } else {
    mlDirection = {1, 0, 0};
    apDirection = {0, 1, 0};
    axialDirection = {0, 0, 1};
  }
}

// Here the whole name must be the code, not just its first three letters. The type code is set in
// any case, but the mass only while the shape is still the standard one, so a segment given
// another shape keeps its mass.
void CSegment_Base::SetDefaultMass(float totalMass) {
  const StandardSegmentCode* standard = FindStandardSegmentCode(UpperCode(name, false));
  if (standard == nullptr) return;
  segmentTypeCode = standard->typeCode;
  if (inertiaShape == standard->shape) mass = standard->massFraction * totalMass;
}

bool SameMass(float a, float b) { return std::fabs(a - b) <= 1e-6f * std::max(1.0f, std::fabs(b)); }

bool CSegment_Base::HasDefaultMass(float totalMass) const {
  const StandardSegmentCode* standard = FindStandardSegmentCode(UpperCode(name, false));
  return standard != nullptr && inertiaShape == standard->shape && SameMass(mass, standard->massFraction * totalMass);
}

// Goes by the first three letters after trimming blanks of every kind, in any case, so "rft_2"
// gives rfoot.ksg. Other names, empty ones included, get the thin cylinder.
std::string CSegment_Base::GetDefaultGraphicsFile() const {
  std::string code = GetName();
  const size_t first = code.find_first_not_of(kBlanks);
  code = first == std::string::npos ? std::string() : code.substr(first);
  code.erase(code.find_last_not_of(kBlanks) + 1);
  MakeUpper(code);
  const StandardSegmentCode* standard = FindStandardSegmentCode(code.substr(0, 3));
  return standard != nullptr ? standard->geometryFile : "cylinderThin.ksg";
}

void CSegment_Base::DetermineGraphicsType() {
  int32_t type = 0;
  if (EndsWithNoCase(graphicsFile, ".qrm")) {
    type = kGraphicsQuorvin;
  } else if (EndsWithNoCase(graphicsFile, ".tvl")) {
    type = kGraphicsTarvel;
  } else {
    type = kw::geometry::GraphicsTypeForFile(graphicsFile, materialFile);
  }
  // A model built for another type can't serve the new file, so it is dropped here and the load
  // functions create one that fits.
  if (graphicsModel && graphicsType != type) graphicsModel.reset();
  graphicsType = type;
}

// A null matrix keeps the present axes. An existing model of the right type is reused, and a
// failed load leaves the segment without a model.
void CSegment_Base::SetGraphicsFile(const float* matrix) {
  if (matrix != nullptr) {
    CopyMatrix9(matrix, axisMatrix.data());
    ColumnsToDirections(matrix, mlDirection, apDirection, axialDirection);
  }
  DetermineGraphicsType();
  // No file names no geometry: a load of it could only fail and drop the model.
  if (graphicsFile.empty()) {
    graphicsModel.reset();
    return;
  }
  if (!graphicsModel) graphicsModel = kw::geometry::CreateGraphicsModel(graphicsType);
  if (!graphicsModel) return;
  // Set ahead of the load, as in ReloadGraphicsModel, so that the rotation is already in place
  // when the file is read.
  graphicsModel->SetLoadRotation(axisMatrix.data());
  const bool loaded = graphicsModel->LoadGeometryFile(graphicsFile, materialFile);
  ReportGeometryLoad(*this, *graphicsModel, loaded);
  if (!loaded) graphicsModel.reset();
}

// Rebuilds the model from its file while keeping its placement. Does nothing unless
// graphicsNeedsReload is set.
void CSegment_Base::ReloadGraphicsModel() {
  if (!graphicsNeedsReload) return;
  std::optional<GeometryPlacement> saved;
  // The placement is copied out first because the reset destroys the model that holds it.
  if (graphicsModel) saved = graphicsModel->Placement();
  graphicsModel.reset();
  DetermineGraphicsType();
  if (graphicsFile.empty() || !(graphicsModel = kw::geometry::CreateGraphicsModel(graphicsType))) {
    graphicsModel.reset();
    graphicsNeedsReload = false;
    return;
  }
  graphicsModel->SetLoadRotation(axisMatrix.data());
  // The placement survives a failed load too, so that a missing file loses nothing.
  if (saved) graphicsModel->SetPlacement(*saved);
  const bool loaded = graphicsModel->LoadGeometryFile(graphicsFile, materialFile);
  ReportGeometryLoad(*this, *graphicsModel, loaded);
  // After a failed load the flag stays set and the model, with its placement, is kept, so the next
  // call tries again.
  if (loaded) graphicsNeedsReload = false;
}

// Finds which coordinate each direction lies along, and its sign. An ap of (0, -1, 0) gives index
// 1 and sign -1. The directions are passed by reference because one that can't be found is
// replaced by the cross product of the other two.
bool AxisOrderOf(std::array<float, 3>& axialDirection, std::array<float, 3>& mlDirection,
                 std::array<float, 3>& apDirection, int& axialIndex, int& axialSign, int& mlIndex, int& mlSign,
                 int& apIndex, int& apSign) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    axialIndex = mlIndex = apIndex = -1;
    axialSign = mlSign = apSign = 1;
    std::array<float, 3>* directions[3] = {&axialDirection, &mlDirection, &apDirection};
    int* indices[3] = {&axialIndex, &mlIndex, &apIndex};
    int* signs[3] = {&axialSign, &mlSign, &apSign};
    // For each coordinate the first direction with a non-zero component claims it, in the order
    // axial, ml, ap. An oblique direction can claim several, and the last one stays.
    for (int c = 0; c < 3; ++c) {
      for (int d = 0; d < 3; ++d) {
        const float value = (*directions[d])[static_cast<size_t>(c)];
        if (value != 0.0f) {
          *indices[d] = c;
          *signs[d] = value > 0.0f ? 1 : -1;
          break;
        }
      }
    }
    const int missing = (axialIndex < 0) + (mlIndex < 0) + (apIndex < 0);
    // A single missing direction can be rebuilt, once; with two missing there is nothing to cross.
    // With axial z and ml x, a missing ap becomes (0, 1, 0) and the second pass finds it.
    if (missing != 1 || attempt == 1) break;
    if (mlIndex < 0) {
      mlDirection = Cross(apDirection, axialDirection);
    } else if (apIndex < 0) {
      apDirection = Cross(axialDirection, mlDirection);
    } else {
      axialDirection = Cross(mlDirection, apDirection);
    }
  }
  // Three different indices are required, so that a caller can use them to address three separate
  // axes.
  return axialIndex >= 0 && mlIndex >= 0 && apIndex >= 0 && axialIndex != mlIndex && axialIndex != apIndex &&
         mlIndex != apIndex;
}

// Not const, since the search may rewrite one of the segment's own directions.
bool CSegment_Base::GetAxisOrder(int& axialIndex, int& axialSign, int& mlIndex, int& mlSign, int& apIndex,
                                 int& apSign) {
  return AxisOrderOf(axialDirection, mlDirection, apDirection, axialIndex, axialSign, mlIndex, mlSign, apIndex, apSign);
}

// Moments about the centre of mass for a uniform solid. An unknown or unset shape returns false
// and leaves out untouched.
bool ComputeShapeMoments(int32_t shape, double m, double length, double r1, double r2, double depth,
                         ShapeMoments& out) {
  const double l2 = length * length;
  switch (shape) {
    case kShapeCone: {
      // Solid frustum about its centre of mass, written in the radii so that it holds down to
      // the full cone: S = r1^2 + r1 r2 + r2^2, P = sum r1^(4-i) r2^i, Q = P with weights 1 4 10 4 1.
      const double s = r1 * r1 + r1 * r2 + r2 * r2;
      const double p = r1 * r1 * r1 * r1 + r1 * r1 * r1 * r2 + r1 * r1 * r2 * r2 + r1 * r2 * r2 * r2 +
                       r2 * r2 * r2 * r2;
      const double q = r1 * r1 * r1 * r1 + 4 * r1 * r1 * r1 * r2 + 10 * r1 * r1 * r2 * r2 +
                       4 * r1 * r2 * r2 * r2 + r2 * r2 * r2 * r2;
      const double radial = s > 0.0 ? 0.15 * m * p / s : 0.0;
      // The length factor runs from 0.0375 for a full cone to 1/12 for equal radii, where q / s^2
      // is 20/9, which is the cylinder's value. Two zero radii would divide by zero and take the
      // cone's factor.
      const double lengthTerm = s > 0.0 ? 0.0375 * q / (s * s) : 0.0375;
      out.ml = out.ap = lengthTerm * m * l2 + radial;
      out.axial = 2.0 * radial;
      return true;
    }
    // An elliptical cylinder with semi-axes depth and r2; r1 plays no part. With both equal to r
    // the axial moment is 0.5 m r^2, that of a round cylinder.
    case kShapeCylinder:
      out.ml = m * (l2 + 3.0 * depth * depth) / 12.0;
      out.ap = m * (l2 + 3.0 * r2 * r2) / 12.0;
      out.axial = 0.25 * m * (depth * depth + r2 * r2);
      return true;
    case kShapeSphere:
      out.ml = out.ap = out.axial = 0.4 * m * r2 * r2;
      return true;
    case kShapeEllipsoid:
      out.ml = out.ap = 0.2 * m * (l2 + r2 * r2);
      out.axial = 0.4 * m * r2 * r2;
      return true;
    default:
      return false;
  }
}

double FrustumCentreFraction(double r1, double r2) {
  if (std::isnan(r1) || std::isnan(r2)) return 0.5;
  // An infinite radius outweighs any finite one: the limit of the cone on that end.
  if (std::isinf(r1) || std::isinf(r2)) return std::isinf(r1) == std::isinf(r2) ? 0.5 : (std::isinf(r1) ? 0.25 : 0.75);
  // Written in the radii rather than in their ratio, which a zero radius makes infinite: the
  // denominator r1^2 + r1 r2 + r2^2 is above zero unless both are zero, and a float's square
  // stays finite in a double.
  const double s = r1 * r1 + r1 * r2 + r2 * r2;
  if (!(s > 0.0)) return 0.5;
  return (r1 * r1 + 2.0 * r1 * r2 + 3.0 * r2 * r2) / (4.0 * s);
}

// Leaves the stored moments as they were when the axes can't be told apart or the shape has no
// formula. The signs from GetAxisOrder aren't needed, because a moment of inertia is the same for
// either sense of an axis.
void CSegment_Base::ComputeInertia() {
  int axial = -1, axialSign = 1, ml = -1, mlSign = 1, ap = -1, apSign = 1;
  if (!GetAxisOrder(axial, axialSign, ml, mlSign, ap, apSign)) return;
  ShapeMoments moments;
  if (!ComputeShapeMoments(inertiaShape, mass, segmentLength, proximalRadius, distalRadius, segmentDepth, moments))
    return;
  // Maps a coordinate index to its field. With ml along x, ap along y and axial along z, the three
  // results go to XX, YY and ZZ, which the real-time balance reads as the diagonal of the inertia.
  float* byAxis[3] = {&inertiaXX, &inertiaYY, &inertiaZZ};
  *byAxis[ml] = static_cast<float>(moments.ml);
  *byAxis[ap] = static_cast<float>(moments.ap);
  *byAxis[axial] = static_cast<float>(moments.axial);
}

/*
 * Calibrates a segment from the static locations that define its two ends, then gives its pose in
 * motion frames. Calibrate checks that each end has at least two definitions and hands over to
 * ComputeCalibration, which settles the radii, then the length, then pairs lab points with their
 * places in the segment frame and fits one set to the other. In that frame the proximal end is the
 * origin and the distal end lies at minus the length along the axial direction. isBuilt is cleared
 * at the start, and an unbuilt segment without a fixed pose gives a missing result.
 */
#include "models/hybrid/segment_ksx.h"

#include <algorithm>
#include <cmath>

#include "core/number_text.h"
#include "core/strings.h"
#include "models/hybrid/hybrid_model.h"
#include "numerics/rigid_body_fit.h"
#include "workspace/document/display_settings.h"
#include "numerics/missing_value.h"

KW_IMPLEMENT_DYNCREATE(CSegment_KSX, CObject)

namespace {

using kw::numerics::kMissing;
constexpr const char* kStandardCodes[] = {"RPV", "LFT", "RFT", "LSK", "RSK", "LTH", "RTH", "RHA",
                                          "RFA", "RAR", "LHA", "LFA", "LAR", "RTK", "RTA", "RHE"};

struct Point {
  double v[3] = {kMissing, kMissing, kMissing};
  // Only the first coordinate is tested, so a point counts as wholly present or wholly absent.
  bool Present() const { return v[0] != kMissing; }
};

Point Make(double x, double y, double z) {
  Point p;
  p.v[0] = x;
  p.v[1] = y;
  p.v[2] = z;
  return p;
}
Point Add(const Point& a, const Point& b) { return Make(a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2]); }
Point Sub(const Point& a, const Point& b) { return Make(a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2]); }
Point Scale(const Point& a, double s) { return Make(a.v[0] * s, a.v[1] * s, a.v[2] * s); }
double Dot(const Point& a, const Point& b) { return a.v[0] * b.v[0] + a.v[1] * b.v[1] + a.v[2] * b.v[2]; }
double Length(const Point& a) { return std::sqrt(Dot(a, a)); }
// A zero vector comes back unchanged, which avoids a division by zero; a dot product with it is
// then 0.
Point Unit(const Point& a) {
  const double l = Length(a);
  return l > 0.0 ? Scale(a, 1.0 / l) : a;
}
Point Midpoint(const Point& a, const Point& b) { return Scale(Add(a, b), 0.5); }
Point FromDirection(const std::array<float, 3>& d) { return Make(d[0], d[1], d[2]); }
// Rounding can carry the cosine of two parallel unit vectors just past 1, where acos would give
// NaN.
double SafeAcos(double c) { return std::acos(std::clamp(c, -1.0, 1.0)); }

// The static location of the item a definition property names.
struct Location {
  std::string kind;
  std::string value;
  bool defined = false;  // the property is set
  Point point;
};

// Keeps two outcomes apart: an unset property leaves defined false, while a set property whose
// item has no static location leaves defined true and the point absent. Callers test the point,
// and the log uses kind and value to name what was not found.
Location LookUp(const CSegment_KSX& segment, LinkModel_Hybrid& model, const char* property) {
  Location location;
  location.defined = segment.GetProperty(property, location.kind, location.value);
  if (!location.defined) return location;
  std::string found;
  std::array<float, 3> p;
  if (model.GetStaticItemLocation(location.value, found, location.kind, p) && p[0] != kMissing)
    location.point = Make(p[0], p[1], p[2]);
  return location;
}

std::string KindValue(const Location& location) { return location.kind + "::" + location.value; }

void LogEndDefinitions(CProcessingLog& log, const Location* locations, const int* ids) {
  for (int i = 0; i < 3; ++i) {
    // A location without a kind is left out, so DATA_NOT_FOUND is logged only for an item that was
    // named.
    if (locations[i].kind.empty()) continue;
    log.AddMessageArgs(ids[i], KindValue(locations[i]), locations[i].point.Present() ? "FOUND" : "DATA_NOT_FOUND");
  }
}

}  // namespace

CSegment_KSX::CSegment_KSX() {
  currentOrigin = {kMissing, kMissing, kMissing};
  useCalibrationTargetsForTracking = false;
}

CSegment_KSX::CSegment_KSX(LinkModel_Hybrid* owner, const std::string& segmentName, float subjectMass, const float* axes)
    : CSegment_Hybrid_Base(owner, segmentName, subjectMass, axes) {
  currentOrigin = {kMissing, kMissing, kMissing};
  useCalibrationTargetsForTracking = false;
  graphicsNeedsReload = true;
  // Each radius starts as a reference to a metric named after the segment; a segment named LAB or
  // without a name gets none. The destructor forms the same names to remove the metrics.
  if (name != "LAB" && !name.empty()) {
    SetProximalRadiusProperty(SegmentMetricName(name, "_Proximal_Radius"), "METRIC");
    SetDistalRadiusProperty(SegmentMetricName(name, "_Distal_Radius"), "METRIC");
  }
}

CSegment_KSX::~CSegment_KSX() {
  if (LinkModel_Hybrid* owner = Model()) {
    owner->modelMetrics.RemoveItem(SegmentMetricName(name, "_Proximal_Radius"));
    owner->modelMetrics.RemoveItem(SegmentMetricName(name, "_Distal_Radius"));
    owner->modelMetrics.RemoveItem(SegmentMetricName(name, "_Seg_Length"));
  }
}

std::unique_ptr<CSegment_Hybrid_Base> CSegment_KSX::CreateSegment(LinkModel_Hybrid* owner, const std::string& segmentName,
                                                                  float subjectMass, const float* axes) const {
  return std::make_unique<CSegment_KSX>(owner, segmentName, subjectMass, axes);
}

// Only the first three characters count, with letter case ignored: "rth_2" passes as RTH, while
// "RT" fails on its length.
bool CSegment_KSX::AcceptsSegmentName(const std::string& segmentName) const {
  if (segmentName.size() < 3) return false;
  const std::string code = segmentName.substr(0, 3);
  for (const char* standard : kStandardCodes) {
    if (CompareNoCase(code, standard) == 0) return true;
  }
  return false;
}

float CSegment_KSX::ComputeSegmentPose(const std::vector<TargetDataV2>& targets, float rotation[9], float origin[3]) {
  return ComputeSegmentPose(targets, rotation, origin, nullptr);
}

float CSegment_KSX::ComputeSegmentPose(const std::vector<TargetDataV2>& targets, float rotation[9], float origin[3],
                                       int32_t* hints) {
  // The fixed pose comes before the isBuilt test, so it is returned even for a segment that was
  // never calibrated, with a residual of 0 and without reading the markers.
  if (useFixedPose) {
    std::copy(currentOrigin.begin(), currentOrigin.end(), origin);
    std::copy(currentRotation.begin(), currentRotation.end(), rotation);
    return 0.0f;
  }
  if (!isBuilt) return kMissing;
  return FitTrackingMarkers(targets, rotation, origin, 3, hints);
}

void CSegment_KSX::LogSegmentDefinition(CProcessingLog& log) const {
  static const char* const kProperties[6] = {"Lateral Proximal", "Medial Proximal", "Proximal Joint",
                                             "Lateral Distal",   "Medial Distal",   "Distal Joint"};
  // The two arrays run in parallel by index: a property moved in one must move in the other, or
  // its value is logged under the wrong message.
  static const int kIds[6] = {23003, 23004, 23005, 23007, 23008, 23009};
  for (int i = 0; i < 6; ++i) {
    std::string kind, value;
    GetProperty(kProperties[i], kind, value);
    if (!kind.empty()) log.AddMessageArgs(kIds[i], kind, value);
  }
  std::string kind, value, planeKind, plane;
  GetProperty("Additional Object", kind, value);
  GetProperty("Additional Plane", planeKind, plane);
  if (!kind.empty()) log.AddSegmentOrientation(plane, kind, value);
}

// Measured locations win over the stored radius. An end with a lateral and a medial marker gets
// half the distance between them, so markers 0.10 apart give 0.05. With one marker and the joint
// centre the radius is the distance between those two. With neither pair it comes from the radius
// property.
void CSegment_KSX::ComputeRadiiFromMarkers(LinkModel_Hybrid* owner) {
  if (owner == nullptr) return;
  const auto halfWidth = [&](const char* lateral, const char* medial, const char* joint, bool& found) {
    const Location l = LookUp(*this, *owner, lateral);
    const Location m = LookUp(*this, *owner, medial);
    const Location j = LookUp(*this, *owner, joint);
    found = true;
    if (l.point.Present() && m.point.Present()) return Length(Scale(Sub(l.point, m.point), 0.5));
    if (l.point.Present() && j.point.Present()) return Length(Sub(l.point, j.point));
    if (m.point.Present() && j.point.Present()) return Length(Sub(m.point, j.point));
    found = false;
    return 0.0;
  };
  float proximal = kMissing, distal = kMissing;
  std::string text;
  bool found = false;
  const double rd = halfWidth("Lateral Distal", "Medial Distal", "Distal Joint", found);
  if (found) {
    SetDistalRadiusMetric(owner, static_cast<float>(rd), true);
    distal = static_cast<float>(rd);
  } else {
    // The value is read again after its expression is written back, so the radius kept is the one
    // the stored expression yields.
    GetDistalRadiusValue(distal, text, owner);
    SetDistalRadiusExpression(owner, text, false);
    GetDistalRadiusValue(distal, text, owner);
  }
  const double rp = halfWidth("Lateral Proximal", "Medial Proximal", "Proximal Joint", found);
  if (found) {
    SetProximalRadiusMetric(owner, static_cast<float>(rp), true);
    proximal = static_cast<float>(rp);
  } else {
    GetProximalRadiusValue(proximal, text, owner);
    SetProximalRadiusExpression(owner, text, false);
    GetProximalRadiusValue(proximal, text, owner);
  }
  // ComputeSegmentLength reads these members, so this method has to run before it.
  SetProximalRadius(proximal);
  SetDistalRadius(distal);
}

// Each end is reduced to one point: the joint centre if present, else the midpoint of both
// markers, else a single marker standing its radius off the axis. The line between the two points
// is then the long side of a right triangle whose short side is the total offset, and the length
// is the remaining side.
void CSegment_KSX::ComputeSegmentLength(LinkModel_Hybrid* owner) {
  if (owner == nullptr) return;
  const Location pl = LookUp(*this, *owner, "Lateral Proximal");
  const Location pm = LookUp(*this, *owner, "Medial Proximal");
  const Location pj = LookUp(*this, *owner, "Proximal Joint");
  const Location dl = LookUp(*this, *owner, "Lateral Distal");
  const Location dm = LookUp(*this, *owner, "Medial Distal");
  const Location dj = LookUp(*this, *owner, "Distal Joint");
  const double rp = proximalRadius, rd = distalRadius;
  Point proximal, distal;
  double proximalOffset = 0.0, distalOffset = 0.0;
  enum Side { none, lateral, medial } side = none;
  if (pj.point.Present()) {
    proximal = pj.point;
  } else if (pl.point.Present() && pm.point.Present()) {
    proximal = Midpoint(pl.point, pm.point);
  } else if (pl.point.Present()) {
    proximal = pl.point;
    proximalOffset = rp;
    side = lateral;
  } else if (pm.point.Present()) {
    proximal = pm.point;
    proximalOffset = rp;
    side = medial;
  }
  if (dj.point.Present()) {
    distal = dj.point;
  } else if (dl.point.Present() && dm.point.Present()) {
    distal = Midpoint(dl.point, dm.point);
  } else if (dl.point.Present()) {
    distal = dl.point;
    // Offsets on the same side cancel and offsets on opposite sides add up. With radii 0.06 and
    // 0.04 and markers 0.40 apart, two lateral markers give an offset of 0.02 and a length of
    // about 0.3995; a lateral and a medial one give 0.10 and about 0.3873.
    distalOffset = side == lateral ? -rd : rd;
  } else if (dm.point.Present()) {
    distal = dm.point;
    distalOffset = side == medial ? -rd : rd;
  }
  // The length stays missing unless both ends are located and the radii used are known. Magnitudes
  // are compared because a missing distal radius may have had its sign turned above.
  float length = kMissing;
  if (proximal.Present() && distal.Present() && std::fabs(proximalOffset) != -kMissing &&
      std::fabs(distalOffset) != -kMissing) {
    const double d = Length(Sub(proximal, distal));
    const double o = proximalOffset + distalOffset;
    const double squared = d * d - o * o;
    // Offsets that exceed the distance between the ends leave no length.
    if (squared >= 0.0) length = static_cast<float>(std::sqrt(squared));
  }
  SetSegmentLengthMetric(length, owner);
}

bool CSegment_KSX::ComputeCalibration(CProcessingLog& log, LinkModel_Hybrid& owner) {
  isBuilt = 0;
  // Each coordinate axis goes to at most one role, tried in the order axial, medio-lateral,
  // anterior-posterior. With axial (0, 0, 1), medio-lateral (1, 0, 0) and anterior-posterior (0,
  // 1, 0) the indexes become 2, 0 and 1. If the axial and medio-lateral directions share an axis,
  // ml stays -1 and calibration stops.
  int axial = -1, ml = -1, ap = -1;
  for (int k = 0; k < 3; ++k) {
    if (axialDirection[static_cast<size_t>(k)] != 0.0f && axial < 0) {
      axial = k;
    } else if (mlDirection[static_cast<size_t>(k)] != 0.0f && ml < 0) {
      ml = k;
    } else if (apDirection[static_cast<size_t>(k)] != 0.0f && ap < 0) {
      ap = k;
    }
  }
  if (axial < 0 || ml < 0 || ap < 0) {
    log.AddString(FormatStdString("\tError! Segment %s needs three different axis directions (axial, medio-lateral "
                                  "and anterior-posterior).",
                                  name.c_str()),
                  LOG_ERROR);
    return false;
  }
  // s turns the lateral side round. It is -1 for a name starting with L while the biomechanics
  // conventions are on, so lateral points then lie against the medio-lateral direction instead of
  // along it.
  const double s = GetDisplaySettings().useBiomechanicsConventions && !name.empty() && (name[0] == 'L' || name[0] == 'l')
                       ? -1.0
                       : 1.0;
  ComputeRadiiFromMarkers(&owner);
  // Working copies: the end corrections below may change the radii, and the members take the
  // result only once a length is confirmed.
  double rp = proximalRadius, rd = distalRadius;
  ComputeSegmentLength(&owner);
  double length = segmentLength;
  const Location pl = LookUp(*this, owner, "Lateral Proximal");
  const Location pm = LookUp(*this, owner, "Medial Proximal");
  const Location pj = LookUp(*this, owner, "Proximal Joint");
  const Location dl = LookUp(*this, owner, "Lateral Distal");
  const Location dm = LookUp(*this, owner, "Medial Distal");
  const Location dj = LookUp(*this, owner, "Distal Joint");
  // An absent marker is filled in by mirroring the other one through the joint centre: a joint at
  // 0 and a lateral marker at 0.05 give a medial one at -0.05. Filled-in points serve the
  // distinctness check and the end corrections; the fit uses only located points.
  const auto completed = [](const Point& own, const Point& other, const Point& joint) {
    if (own.Present()) return own;
    if (other.Present() && joint.Present()) return Sub(Scale(joint, 2.0), other);
    return Point();
  };
  const Point plc = completed(pl.point, pm.point, pj.point);
  const Point pmc = completed(pm.point, pl.point, pj.point);
  const Point dlc = completed(dl.point, dm.point, dj.point);
  const Point dmc = completed(dm.point, dl.point, dj.point);
  // Anatomical locations must be distinct.
  const std::pair<const Point*, const Location*> named[4] = {{&plc, &pl}, {&pmc, &pm}, {&dlc, &dl}, {&dmc, &dm}};
  // The test is for exact equality, so it catches one location used in two roles, not markers that
  // are merely close. A joint centre lying on its end's single marker is caught too, because
  // mirroring lands on the same point.
  for (int i = 0; i < 4; ++i) {
    for (int j = i + 1; j < 4; ++j) {
      const Point& a = *named[i].first;
      const Point& b = *named[j].first;
      if (!a.Present() || !b.Present()) continue;
      if (a.v[0] == b.v[0] && a.v[1] == b.v[1] && a.v[2] == b.v[2]) {
        log.AddMessage(23010);
        log.AddMessageArgs(23011, KindValue(*named[i].second), KindValue(*named[j].second));
        return false;
      }
    }
  }
  const Point A = FromDirection(axialDirection);
  const Point M = FromDirection(mlDirection);
  std::vector<float> measured, model;
  // The two lists grow together, three floats per point, so a lab point and its local partner
  // share an index and the size divided by 3 is the number of points.
  const auto addPair = [&](const Point& lab, const Point& local) {
    for (int c = 0; c < 3; ++c) measured.push_back(static_cast<float>(lab.v[c]));
    for (int c = 0; c < 3; ++c) model.push_back(static_cast<float>(local.v[c]));
  };
  const bool fourMarkers = pl.point.Present() && pm.point.Present() && dl.point.Present() && dm.point.Present();
  // With four markers located the joint centres take no part. The length is set again from the
  // marker midpoints, because ComputeSegmentLength prefers a joint centre where there is one.
  if (fourMarkers) {
    const Point pMid = Midpoint(pl.point, pm.point);
    const Point dMid = Midpoint(dl.point, dm.point);
    const Point a = Sub(pMid, dMid);
    length = Length(a);
    SetSegmentLengthMetric(static_cast<float>(length), &owner);
    const Point aHat = Unit(a);
    // The angle between the segment axis and the lateral marker preserves a marker line that is
    // not square to the axis. At 90 degrees the marker sits on the medio-lateral direction alone;
    // at 80 degrees with a radius of 0.05 it sits about 0.0087 up the axis and 0.0492 out.
    const double thetaP = SafeAcos(Dot(aHat, Unit(Sub(pl.point, pMid))));
    const double thetaD = SafeAcos(Dot(aHat, Unit(Sub(dl.point, dMid))));
    const Point proximalLateral = Add(Scale(A, std::cos(thetaP) * rp), Scale(M, std::sin(thetaP) * rp * s));
    addPair(pl.point, proximalLateral);
    // The origin is the midpoint of the two proximal markers, so the medial one is the exact
    // opposite of the lateral one.
    addPair(pm.point, Scale(proximalLateral, -1.0));
    // The distal pair is built the same way around the point at minus the length on the axis.
    addPair(dl.point, Add(Scale(A, std::cos(thetaD) * rd - length), Scale(M, std::sin(thetaD) * rd * s)));
    addPair(dm.point, Sub(Scale(A, -length - std::cos(thetaD) * rd), Scale(M, std::sin(thetaD) * rd * s)));
  } else {
    // op and od shift an end's markers along the axis. They stay 0 for an end without both a
    // lateral and a medial point, whose marker is then taken as square to the axis.
    double t = -1.0, op = 0.0, od = 0.0;
    // The end corrections: the radius and axial offset of an end seen from the other end.
    const auto correct = [&](const Point& mid, const Point& u0, const Point& v0, double c, double& radius, double& offset,
                             const char* which) {
      const Point u = Sub(mid, u0);
      const Point v = Sub(mid, v0);
      const double lu = Length(u), lv = Length(v);
      // If the far reference coincides with this centre there is no direction to measure from, and
      // radius and offset keep their values.
      if (lu == 0.0) return true;
      // A far radius larger than the distance to the far reference has no arcsine, so the
      // segment's definition is logged and calibration ends.
      if (Dot(u, v) > lu * lv || c > lu) {
        LogSegmentDefinition(log);
        log.AddMessageArgs(23035, name, which);
        return false;
      }
      // theta is the angle at this end between the far reference and the near marker, plus the
      // tilt caused by a far marker standing c off the axis. With c 0.04 and lu 0.40 the tilt is
      // about 5.74 degrees, so a measured angle of 84.26 adds up to 90 and gives radius lv and no
      // offset. For a far joint centre, which lies on the axis, c is 0.
      const double theta = SafeAcos(lv > 0.0 ? Dot(u, v) / (lu * lv) : 1.0) + std::asin(std::clamp(c / lu, -1.0, 1.0));
      radius = lv * std::sin(theta);
      offset = lv * std::cos(theta) * t;
      return true;
    };
    if (plc.Present() && pmc.Present()) {
      const Point pMid = Midpoint(plc, pmc);
      bool ok = true;
      // The far marker is compared with the near marker of its own side, lateral with lateral or
      // medial with medial. The far joint centre is used only when neither far marker is known.
      if (dlc.Present()) {
        t = 1.0;
        ok = correct(pMid, dlc, plc, rd, rp, op, "distal");
      } else if (dmc.Present()) {
        ok = correct(pMid, dmc, pmc, rd, rp, op, "distal");
      } else if (dj.point.Present()) {
        ok = correct(pMid, dj.point, pmc, 0.0, rp, op, "distal");
      }
      if (!ok) return false;
    }
    // This block builds on the one before it: rp may already be corrected and t may already be 1,
    // so the two cannot simply be swapped.
    if (dlc.Present() && dmc.Present()) {
      const Point dMid = Midpoint(dlc, dmc);
      bool ok = true;
      if (plc.Present()) {
        ok = correct(dMid, plc, dlc, rp, rd, od, "proximal");
      } else if (pmc.Present()) {
        t = 1.0;
        ok = correct(dMid, pmc, dmc, rp, rd, od, "proximal");
      } else if (pj.point.Present()) {
        t = 1.0;
        ok = correct(dMid, pj.point, dmc, 0.0, rd, od, "proximal");
      }
      if (!ok) return false;
    }
    // A radius beyond the distance between the ends was reported above; any other end
    // definition that leaves no length is reported here.
    if (!(length > 0.0) || length == kMissing) {
      log.AddString(FormatStdString("\tError! Segment %s: no segment length follows from its end locations and radii.",
                                    name.c_str()),
                    LOG_ERROR);
      return false;
    }
    SetProximalRadius(static_cast<float>(rp));
    SetDistalRadius(static_cast<float>(rd));
    int proximalPoints = 0, distalPoints = 0;
    // The proximal markers are placed evenly about the origin, the lateral one s * rp along the
    // medio-lateral direction and op down the axis, the medial one opposite; the joint centre is
    // the origin itself.
    if (pl.point.Present()) addPair(pl.point, Sub(Scale(M, s * rp), Scale(A, op))), ++proximalPoints;
    if (pm.point.Present()) addPair(pm.point, Add(Scale(M, -s * rp), Scale(A, op))), ++proximalPoints;
    if (pj.point.Present()) addPair(pj.point, Make(0, 0, 0)), ++proximalPoints;
    const bool proximalUsable = proximalPoints == 2 || (proximalPoints == 1 && rp != kMissing && rp > 0.0);
    if (!proximalUsable) {
      const Location ends[3] = {pl, pm, pj};
      const int ids[3] = {23003, 23004, 23005};
      log.AddMessageName(23000, name);
      LogEndDefinitions(log, ends, ids);
      std::string text, kind;
      GetProximalRadiusProperty(text, kind);
      log.AddMessageArg(23001, rp != kMissing ? FormatStdString("%s= %f", text.c_str(), rp)
                                              : FormatStdString("%s= DATA_NOT_FOUND", text.c_str()));
      return false;
    }
    // The distal markers lie evenly about the distal end: with length 0.40 and od 0.01 the lateral
    // one is at -0.41 and the medial one at -0.39 along the axial direction.
    if (dl.point.Present()) addPair(dl.point, Sub(Scale(M, s * rd), Scale(A, length + od))), ++distalPoints;
    if (dm.point.Present()) addPair(dm.point, Sub(Scale(M, -s * rd), Scale(A, length - od))), ++distalPoints;
    if (dj.point.Present()) addPair(dj.point, Scale(A, -length)), ++distalPoints;
    const bool distalUsable = distalPoints == 2 || (distalPoints == 1 && rd != kMissing && rd > 0.0);
    if (!distalUsable) {
      const Location ends[3] = {dl, dm, dj};
      const int ids[3] = {23007, 23008, 23009};
      log.AddMessageName(23006, name);
      LogEndDefinitions(log, ends, ids);
      std::string text, kind;
      GetDistalRadiusProperty(text, kind);
      log.AddMessageArg(23002, rd != kMissing ? FormatStdString("%s= %f", text.c_str(), rd)
                                              : FormatStdString("%s= DATA_NOT_FOUND", text.c_str()));
      return false;
    }
  }
  // The additional object orients a segment of two points.
  std::string plane = "LATERAL";
  bool additional = false;
  Point object;
  // Six floats are two points, one from each end. They leave the turn about the line through them
  // open, so a third location is needed; with three or more points the additional object is not
  // looked up.
  if (measured.size() <= 6) {
    const Location extra = LookUp(*this, owner, "Additional Object");
    if (extra.point.Present()) {
      additional = true;
      object = extra.point;
      std::string kind, value;
      GetProperty("Additional Plane", kind, value);
      // Text that matches none of the four choices leaves the default, LATERAL.
      for (const char* choice : {"LATERAL", "MEDIAL", "ANTERIOR", "POSTERIOR"}) {
        if (CompareNoCase(value, choice) == 0) {
          plane = choice;
          break;
        }
      }
    }
    if (measured.size() / 3 + (additional ? 1 : 0) < 3) {
      log.AddMessageName(23016, name);
      return false;
    }
  }
  LogSegmentDefinition(log);
  // rotation takes lab vectors into the segment frame, its rows being the segment axes in the lab;
  // origin is the proximal end in the lab.
  float rotation[9], origin[3];
  float residual = kMissing;
  if (!additional) {
    residual = FitRigidBody(static_cast<int>(measured.size() / 3), measured.data(), model.data(), rotation, origin);
  } else {
    // p0 is the proximal point and p1 the distal one, because the proximal end was added first;
    // the additional object is the third point.
    const Vector3 p0(measured[0], measured[1], measured[2]), p1(measured[3], measured[4], measured[5]);
    const Vector3 p2(static_cast<float>(object.v[0]), static_cast<float>(object.v[1]), static_cast<float>(object.v[2]));
    const Vector3 m0(model[0], model[1], model[2]), m1(model[3], model[4], model[5]);
    // The fits take axis indexes and signs instead of vectors, so an axial direction of (0, 0, -1)
    // is passed as index 2 and sign -1.
    const int mlSign = mlDirection[static_cast<size_t>(ml)] > 0.0f ? 1 : -1;
    const int apSign = apDirection[static_cast<size_t>(ap)] > 0.0f ? 1 : -1;
    const int axialSign = axialDirection[static_cast<size_t>(axial)] > 0.0f ? 1 : -1;
    if (plane == "LATERAL" || plane == "MEDIAL") {
      Vector3 m2;
      residual = FitThreePointModel(origin, rotation, ap, p0, p1, p2, m0, m1, m2, ml, axial, plane == "LATERAL",
                                    static_cast<float>(s), mlSign, axialSign);
    } else {
      Vector3 points[3] = {p0, p1, p2};
      Vector3 models[3] = {m0, m1, Vector3()};
      residual = FitThreePointModelByDistances(origin, rotation, ml, ap, axial, points, models, plane == "ANTERIOR",
                                               apSign, axialSign);
    }
  }
  // A fit reports failure through a missing residual, and its rotation and origin must not be used
  // then.
  if (residual == kMissing) {
    log.AddString(FormatStdString("\tError! Segment %s could not be calibrated properly.  Calibration locations may "
                                  "not be valid.",
                                  name.c_str()),
                  LOG_INFORMATION);
    return false;
  }
  // A check that fails further down does not restore the earlier pose; isBuilt, still 0 at this
  // point, is what marks the segment as not calibrated.
  std::copy(origin, origin + 3, currentOrigin.begin());
  std::copy(rotation, rotation + 9, currentRotation.begin());
  UpdateCGFromGeometry(&owner.modelMetrics, owner.GetName());
  // Gaps in the centre-of-mass distances lead to a warning only, and calibration goes on. A
  // kinematic segment is not asked for them.
  if (!kinematicOnly) {
    const std::vector<std::string> gaps = CentreOfMassGaps(&owner.modelMetrics, owner.GetName());
    // Joins the entries as in a sentence: "a", "a and b" or "a, b and c".
    std::string list;
    for (size_t i = 0; i < gaps.size(); ++i)
      list += (i == 0 ? "" : i + 1 == gaps.size() ? " and " : ", ") + gaps[i];
    if (!gaps.empty())
      log.AddString(
          "\tWarning! Segment " + name + ": the centre-of-mass distance" + (gaps.size() == 1 ? " " : "s ") +
              list + " of its CUSTOM_SEGMENT geometry give" + (gaps.size() == 1 ? "s" : "") +
              " no number, so the segment has no centre of mass: no force is assigned to it, and no "
              "segment whose kinetic chain holds it has kinetics. Give every distance (0 for none).",
          LOG_WARNING);
  }
  // The tracking markers in the segment frame.
  bool markersComplete = true;
  // Both lists are sized to the target names, so one index means the same marker in all three, and
  // positions from an earlier calibration are dropped.
  trackingLocalPositions.assign(trackingTargetNames.size(), {0.0f, 0.0f, 0.0f});
  trackingStandingPositions.assign(trackingTargetNames.size(), {0.0f, 0.0f, 0.0f});
  for (size_t i = 0; i < trackingTargetNames.size(); ++i) {
    // The kind list may be shorter than the name list; a target beyond its end is looked up with
    // an empty kind.
    const std::string kind = i < trackingTargetKinds.size() ? trackingTargetKinds[i] : std::string();
    const std::string label = kind + "::" + trackingTargetNames[i];
    std::string found;
    std::array<float, 3> p;
    // A target the model cannot find ends calibration at once. One with a missing coordinate only
    // marks the set as incomplete, so several of them can be logged before the failure after the
    // loop.
    if (!owner.GetStaticItemLocation(trackingTargetNames[i], found, kind, p)) {
      log.AddMessageName(23013, label);
      log.AddMessageName(23027, label);
      return false;
    }
    if (p[0] == kMissing || p[1] == kMissing || p[2] == kMissing) {
      log.AddMessageName(23028, label);
      markersComplete = false;
    }
    trackingStandingPositions[i] = p;
    // Subtracting the origin before rotating gives a marker at the proximal end the local position
    // (0, 0, 0).
    for (int r = 0; r < 3; ++r) {
      trackingLocalPositions[i][static_cast<size_t>(r)] =
          rotation[3 * r] * (p[0] - origin[0]) + rotation[3 * r + 1] * (p[1] - origin[1]) +
          rotation[3 * r + 2] * (p[2] - origin[2]);
    }
    log.AddMessageName(23013, label);
  }
  if (!markersComplete) return false;
  // Going from segment to lab uses the transposed rotation, which is why c picks a column here
  // while r picked a row above.
  for (int c = 0; c < 3; ++c) {
    proximalEndPosition[static_cast<size_t>(c)] = origin[c] + rotation[c] * pointC[0] + rotation[3 + c] * pointC[1] +
                                                  rotation[6 + c] * pointC[2];
    distalEndPosition[static_cast<size_t>(c)] = origin[c] + rotation[c] * pointB[0] + rotation[3 + c] * pointB[1] +
                                                rotation[6 + c] * pointB[2];
  }
  AttachToModel(&owner);
  // A mass that gives no kilograms above 0 is named as what fails, not the inertia it leaves.
  if (!kinematicOnly && !(kw::core::FitsPrecision(mass, kw::core::NumberPrecision::kSingle) && mass > 0.0f)) {
    log.AddString("\tError! The mass of segment " + name + " (MASS=" + massExpression +
                      ") is not a number of kilograms above 0 the model can hold: the segment is not built.",
                  LOG_ERROR);
    return false;
  }
  ComputeInertiaFromGeometry(&owner);
  // Inertia is derived from mass and shape, so the mass was checked first. All three moments must
  // be above 0 unless the segment is kinematic only.
  if (kinematicOnly || (inertiaXX > 0.0f && inertiaYY > 0.0f && inertiaZZ > 0.0f)) {
    isBuilt = 1;
    return true;
  }
  log.AddString(FormatStdString("\tError! Error buiding segment %s", name.c_str()) +
                    "\nCUSTOM geometry requires the inertia values to be greater than zero",
                LOG_INFORMATION);
  return false;
}

bool CSegment_KSX::Calibrate(LinkModel_Hybrid& owner, CProcessingLog& log) {
  isBuilt = 0;
  log.AddMessageName(23021, name);
  if (kinematicOnly) log.AddMessage(23029);
  // A bad depth or a poorly defined proximal end is only noted here, so one run also logs the
  // state of the distal end before giving up.
  bool error = false;
  // Only a cylinder keeps a depth; other shapes have it reset to 0. The negated comparison also
  // turns away NaN.
  if (inertiaShape != kShapeCylinder) {
    segmentDepth = 0.0f;
  } else if (!(segmentDepth > 0.0f) || !std::isfinite(segmentDepth)) {
    log.AddMessageName(23015, name);
    error = true;
  }
  // Counts what is defined, not what is found: a lateral marker and a radius text make 2 even when
  // the marker has no static location. Such gaps come to light in ComputeCalibration.
  const auto definitions = [&](const char* lateral, const char* medial, const char* joint, bool proximal) {
    int count = 0;
    std::string kind, value;
    for (const char* property : {lateral, medial, joint}) count += GetProperty(property, kind, value) ? 1 : 0;
    float radius = kMissing;
    std::string text;
    const bool read = proximal ? GetProximalRadiusValue(radius, text, &owner) : GetDistalRadiusValue(radius, text, &owner);
    if (read && !text.empty()) ++count;
    return count;
  };
  const int proximalDefinitions = definitions("Lateral Proximal", "Medial Proximal", "Proximal Joint", true);
  const int distalDefinitions = definitions("Lateral Distal", "Medial Distal", "Distal Joint", false);
  // The targets have to be in place before ComputeCalibration, which works out a local position
  // for each of them. Properties that are not set are skipped.
  if (useCalibrationTargetsForTracking) {
    std::vector<std::string> names, kinds;
    for (const char* property : {"Medial Proximal", "Lateral Proximal", "Proximal Joint", "Medial Distal",
                                 "Lateral Distal", "Distal Joint", "Additional Object"}) {
      std::string kind, value;
      if (!GetProperty(property, kind, value)) continue;
      names.push_back(value);
      kinds.push_back(kind);
    }
    SetTrackingTargets(names, kinds);
  }
  // Looks the locations up itself, because it runs before ComputeCalibration has read them.
  const auto reportEnd = [&](bool proximal) {
    const char* props[3] = {proximal ? "Lateral Proximal" : "Lateral Distal", proximal ? "Medial Proximal" : "Medial Distal",
                            proximal ? "Proximal Joint" : "Distal Joint"};
    const int proximalIds[3] = {23003, 23004, 23005};
    const int distalIds[3] = {23007, 23008, 23009};
    Location locations[3];
    for (int i = 0; i < 3; ++i) locations[i] = LookUp(*this, owner, props[i]);
    log.AddMessageName(proximal ? 23000 : 23006, name);
    LogEndDefinitions(log, locations, proximal ? proximalIds : distalIds);
    float radius = kMissing;
    std::string text;
    if (proximal) {
      GetProximalRadiusValue(radius, text, &owner);
    } else {
      GetDistalRadiusValue(radius, text, &owner);
    }
    log.AddMessageArg(proximal ? 23001 : 23002, text.empty() ? "DATA_NOT_FOUND" : text);
  };
  if (proximalDefinitions < 2) {
    error = true;
    reportEnd(true);
  }
  if (distalDefinitions < 2) {
    reportEnd(false);
    return false;
  }
  if (error) return false;
  if (!ComputeCalibration(log, owner)) {
    isBuilt = 0;
    log.AddMessageName(24216, name);
    return false;
  }
  // Under these two pose methods a segment may have fewer than three tracking targets.
  const bool inverseKinematics = owner.poseMethod == 1 || owner.poseMethod == 2;
  // Three points are the least that fix the pose of a rigid body. ComputeCalibration has already
  // set isBuilt to 1, so a check that fails from here on has to clear it again.
  if (!inverseKinematics && trackingTargetNames.size() <= 2) {
    log.AddMessageName(23012, name);
    isBuilt = 0;
    return false;
  }
  // A segment with a role in the mass needs a mass.
  if (!kinematicOnly && !(mass > 0.0f && mass != kMissing)) {
    log.AddMessageName(23014, name);
    isBuilt = 0;
    return false;
  }
  // The graphics are reloaded only after the last check, when radii, length and pose are final.
  ReloadGraphicsModel();
  isBuilt = 1;
  log.AddString(FormatStdString("\tSegment Length :\t\t%f", static_cast<double>(segmentLength)), LOG_INFORMATION);
  log.AddString(FormatStdString("\tProximal Radius :\t\t%f", static_cast<double>(proximalRadius)), LOG_INFORMATION);
  log.AddString(FormatStdString("\tDistal Radius :\t\t%f", static_cast<double>(distalRadius)), LOG_INFORMATION);
  log.AddMessageName(23022, name);
  return true;
}

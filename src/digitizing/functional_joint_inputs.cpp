/*
 * Prepares the marker rows that the joint centre search reads and turns its results into landmarks
 * of the model. Markers of the other side, or three fixed laboratory points, are carried frame by
 * frame into the tracking segment through the trial's segment poses. ChooseTrackingTriad has to
 * run before BuildTrackingSegment if the widest triangle is to define the temporary segment,
 * because the builder takes the first three names as they come. After the search each result point
 * becomes offsets along the segment's axes or from its tracking markers, and the landmarks are
 * written once all offsets are known.
 */
#include "digitizing/functional_joint_inputs.h"

#include <cmath>

#include "core/processing_log.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "models/core/landmark_item.h"
#include "models/core/name_compare.h"
#include "models/core/static_model.h"
#include "models/hybrid/functional_joint.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/model_operations.h"
#include "models/hybrid/segment_ksx.h"
#include "numerics/missing_value.h"
#include "numerics/permutations.h"

namespace kw::digitizing {

namespace {

using kw::numerics::kMissing;

// A three-component row filled with missing values, so a frame that a caller skips stays missing.
// A negative frame count is taken as 0, since the cast to size_t would otherwise ask for a huge
// buffer.
std::unique_ptr<CRow> ScratchRow(const ZIdCapDataFile& file, const std::string& name, float rate, int32_t frames) {
  auto row = std::make_unique<CRow>(file.GetFileName(), name, "", SignalTypes::DERIVED, 0);
  row->componentsStored = row->componentsUsed = 3;
  row->rate = rate;
  row->pointRate = file.m_PointRate;
  row->samples.assign(static_cast<size_t>(3) * static_cast<size_t>(std::max(frames, 0)), kMissing);
  return row;
}

// The point in the segment's coordinates at the frame: R (p - o); false without a pose.
bool InSegment(ZIdCapDataFile& file, int32_t frame, int trackingIndex, const float p[3], float out[3]) {
  const float* rotation = file.GetSegmentRotation(frame, trackingIndex);
  const float* origin = file.GetSegmentPosition(frame, trackingIndex);
  if (rotation == nullptr || origin == nullptr || file.GetSegmentResidual(frame, trackingIndex) < 0.0f) return false;
  // The rows of the rotation are the segment's axes in the laboratory. With an identity rotation
  // and the origin at (1, 0, 0), the point (1.1, 0, 0) comes out as (0.1, 0, 0).
  for (int r = 0; r < 3; ++r) {
    out[r] = rotation[3 * r] * (p[0] - origin[0]) + rotation[3 * r + 1] * (p[1] - origin[1]) +
             rotation[3 * r + 2] * (p[2] - origin[2]);
  }
  return std::isfinite(out[0]) && std::isfinite(out[1]) && std::isfinite(out[2]);
}

// An empty type is looked up as TARGET. An item that is found but has a missing coordinate counts
// as not found, so callers need no check of their own; position is not to be read after false.
bool StaticPosition(const LinkModel_Hybrid& model, const std::string& name, const std::string& type,
                    std::array<float, 3>& position) {
  std::string found;
  if (!model.GetStaticItemLocation(name, found, type.empty() ? std::string("TARGET") : type, position)) return false;
  return position[0] != kMissing && position[1] != kMissing && position[2] != kMissing;
}

float Distance(const std::array<float, 3>& a, const std::array<float, 3>& b) {
  const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

CLandmarkItem& FindOrAppendLandmark(LinkModel_Hybrid& model, const std::string& name) {
  if (CLandmarkItem* landmark = model.FindLandmark(name)) return *landmark;
  model.landmarks.push_back(std::make_unique<CLandmarkItem>());
  model.landmarks.back()->name = name;
  return *model.landmarks.back();
}

// How one point of the search becomes a landmark definition.
class LandmarkWriter {
 public:
  LandmarkWriter(LinkModel_Hybrid& model, const std::string& trackingSegment, bool useTrackingSegment)
      : model_(model), segmentName_(trackingSegment), useSegment_(useTrackingSegment) {}

  // False when the point cannot be expressed (the segment or its references are missing).
  bool Prepare() {
    // Prepare comes before Offsets and Write, which use the name, axis order, references and pose
    // it stores.
    CSegment_Base* segment = model_.FindSegment(segmentName_);
    if (segment == nullptr) return false;
    segmentName_ = segment->GetName();
    if (useSegment_) {
      if (!EqualNoCase(segmentName_, "LAB")) {
        int axial = 2, axialSign = 1, ml = 0, mlSign = 1, ap = 1, apSign = 1;
        // order_ lists which local component goes to each of the three offsets. With ml = 1, ap =
        // 0 and axial = 2, the local point (x, y, z) is written as (y, x, z). The laboratory, or a
        // segment that reports no order, keeps x, y, z.
        if (segment->GetAxisOrder(axial, axialSign, ml, mlSign, ap, apSign)) order_ = {ml, ap, axial};
      }
      return true;
    }
    // On the temporary segment's first three tracking markers: the point is placed in the
    // standing trial through the segment's standing pose, then expressed by those markers.
    auto* ksx = dynamic_cast<CSegment_Hybrid_Base*>(segment);
    if (ksx == nullptr || ksx->trackingTargetNames.size() < 3) return false;
    // Names, kinds and standing positions are collected in step, because Write stores the names
    // and kinds while Offsets measures against the positions; a different marker order in one of
    // them would move the landmark.
    for (size_t k = 0; k < 3; ++k) {
      targetNames_.push_back(ksx->trackingTargetNames[k]);
      targetTypes_.push_back(k < ksx->trackingTargetKinds.size() && !ksx->trackingTargetKinds[k].empty()
                                 ? ksx->trackingTargetKinds[k]
                                 : std::string("TARGET"));
      std::array<float, 3> p;
      if (!StaticPosition(model_, targetNames_[k], targetTypes_[k], p)) return false;
      std::copy(p.begin(), p.end(), references_ + 3 * k);
    }
    origin_ = segment->currentOrigin;
    rotation_ = segment->currentRotation;
    return origin_[0] != kMissing;
  }

  bool Offsets(const JointPoint& local, std::array<float, 3>& offsets) const {
    if (useSegment_) {
      for (size_t k = 0; k < 3; ++k) offsets[k] = local[static_cast<size_t>(order_[k])];
      return true;
    }
    float lab[3];
    // The inverse of InSegment: lab = o + R^T local, hence the index 3 * r + c summed over the
    // rows. An identity rotation, an origin of (1, 2, 3) and a local point (0.1, 0, 0) give (1.1,
    // 2, 3).
    for (int c = 0; c < 3; ++c) {
      lab[c] = origin_[static_cast<size_t>(c)];
      for (int r = 0; r < 3; ++r) lab[c] += rotation_[static_cast<size_t>(3 * r + c)] * local[static_cast<size_t>(r)];
    }
    return TargetFrameOffsets(references_, lab, offsets);
  }

  // The landmark may already exist with another definition, so both ways of placing it are set.
  // The segment name and the target lists exclude each other: the one not in use is emptied, and
  // nothing of an earlier placement remains.
  void Write(const std::string& name, const std::array<float, 3>& offsets) {
    CLandmarkItem& landmark = FindOrAppendLandmark(model_, name);
    landmark.userGenerated = true;
    landmark.calibrationOnly = false;
    landmark.usePercentage = false;
    landmark.useReferenceLocation = false;
    landmark.referenceLocationName.clear();
    landmark.referenceLocationType.clear();
    if (useSegment_) {
      landmark.segmentName = segmentName_;
      landmark.useTargets = false;
      landmark.targetNames.clear();
      landmark.targetTypes.clear();
    } else {
      landmark.segmentName.clear();
      landmark.useTargets = true;
      landmark.targetNames = targetNames_;
      landmark.targetTypes = targetTypes_;
    }
    for (size_t k = 0; k < 3; ++k) landmark.offsetExpressions[k] = FormatStdString("%f", static_cast<double>(offsets[k]));
    // The old location no longer fits the new offsets, so it is marked missing.
    landmark.location[0] = kLandmarkMissing;
  }

 private:
  LinkModel_Hybrid& model_;
  std::string segmentName_;
  bool useSegment_;
  std::array<int, 3> order_{0, 1, 2};
  std::vector<std::string> targetNames_, targetTypes_;
  float references_[9] = {};
  std::array<float, 3> origin_{};
  std::array<float, 9> rotation_{};
};

}  // namespace

void TransformOtherTargetsToSegment(ZIdCapDataFile& file, const std::vector<JointMarker>& markers, int trackingIndex,
                                    std::vector<std::unique_ptr<CRow>>& rows) {
  if (g_pDataTable == nullptr) return;
  for (const JointMarker& marker : markers) {
    const CRow* source =
        g_pDataTable->FindSignal(file.GetFileName(), marker.name, marker.type, marker.processed, marker.folder);
    if (source == nullptr) continue;
    if (source->type != SignalTypes::TARGET && source->type != SignalTypes::DERIVED &&
        source->type != SignalTypes::LANDMARK)
      return;
    const int32_t frames = source->GetFrameCount();
    auto row = ScratchRow(file, marker.name + "_temp", source->rate, frames);
    // Frames count from 1. A skipped frame keeps the missing value ScratchRow put there, so the
    // row has the same length as its source.
    for (int32_t f = 1; f <= frames; ++f) {
      const float p[3] = {source->GetValue(f, 0), source->GetValue(f, 1), source->GetValue(f, 2)};
      if (p[0] == kMissing || p[1] == kMissing || p[2] == kMissing) continue;
      float local[3] = {p[0], p[1], p[2]};
      if (trackingIndex != 0 && !InSegment(file, f, trackingIndex, p, local)) continue;
      for (int c = 0; c < 3; ++c) row->SetValue(f, c, local[c]);
    }
    rows.push_back(std::move(row));
  }
}

// Fixed laboratory points seen from a moving segment move like markers, which lets the laboratory
// serve as the other side of the joint. The three points do not lie on one line, so a rigid body
// fit can find a full orientation from them.
void CreateLabAxisSignals(ZIdCapDataFile& file, int trackingIndex, std::vector<std::unique_ptr<CRow>>& rows) {
  static const char* const kNames[3] = {"TEMP_FJ_LAB_X", "TEMP_FJ_LAB_Y", "TEMP_FJ_LAB_Z"};
  const int32_t frames = file.m_FrameCount;
  for (int axis = 0; axis < 3; ++axis) {
    auto row = ScratchRow(file, kNames[axis], 0.0f, frames);
    float p[3] = {0.0f, 0.0f, 0.0f};
    p[axis] = 0.1f;
    for (int32_t f = 1; f <= frames; ++f) {
      float local[3];
      if (!InSegment(file, f, trackingIndex, p, local)) continue;
      for (int c = 0; c < 3; ++c) row->SetValue(f, c, local[c]);
    }
    rows.push_back(std::move(row));
  }
}

bool ChooseTrackingTriad(std::vector<std::string>& names, std::vector<std::string>& types,
                         const LinkModel_Hybrid& model) {
  if (names.size() != types.size() || names.size() < 3) return false;
  std::vector<std::array<float, 3>> positions(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    if (!StaticPosition(model, names[i], types[i], positions[i])) return false;
  }
  int chosen[3] = {1, 2, 3};
  if (names.size() > 3) {
    CCombination combination(static_cast<int>(names.size()));
    int set[3];
    // Starts below zero so that the first set is taken even when its markers lie on one line and
    // the area is 0.
    float best = -1.0f;
    while (combination.Next(set)) {
      const auto& a = positions[static_cast<size_t>(set[0] - 1)];
      const auto& b = positions[static_cast<size_t>(set[1] - 1)];
      const auto& c = positions[static_cast<size_t>(set[2] - 1)];
      const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
      const float v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
      // The length of u x v is twice the triangle's area, which ranks the sets just as well.
      const float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
      const float area = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      if (area >= best) {
        best = area;
        std::copy(set, set + 3, chosen);
      }
    }
  }
  // Indices u < v < w; the longest side's ends first (ties go to the earlier pair).
  int u = chosen[0] - 1, v = chosen[1] - 1, w = chosen[2] - 1;
  if (u > v) std::swap(u, v);
  if (v > w) std::swap(v, w);
  if (u > v) std::swap(u, v);
  const float a = Distance(positions[static_cast<size_t>(u)], positions[static_cast<size_t>(v)]);
  const float b = Distance(positions[static_cast<size_t>(u)], positions[static_cast<size_t>(w)]);
  const float c = Distance(positions[static_cast<size_t>(v)], positions[static_cast<size_t>(w)]);
  int order[3];
  // For u = (0, 0, 0), v = (1, 0, 0) and w = (0, 2, 0) the sides are a = 1, b = 2 and c = 2.24; c
  // is the longest, so the order is v, w, u.
  if (a >= b && a >= c) {
    order[0] = u, order[1] = v, order[2] = w;
  } else if (b >= c) {
    order[0] = u, order[1] = w, order[2] = v;
  } else {
    order[0] = v, order[1] = w, order[2] = u;
  }
  std::vector<std::string> newNames, newTypes;
  for (int k : order) {
    newNames.push_back(names[static_cast<size_t>(k)]);
    newTypes.push_back(types[static_cast<size_t>(k)]);
  }
  for (size_t i = 0; i < names.size(); ++i) {
    if (static_cast<int>(i) == order[0] || static_cast<int>(i) == order[1] || static_cast<int>(i) == order[2]) continue;
    newNames.push_back(names[i]);
    newTypes.push_back(types[i]);
  }
  names = std::move(newNames);
  types = std::move(newTypes);
  return true;
}

CSegment_Base& DefineMarkerTriadSegment(LinkModel_Hybrid& model, const std::string& name, const std::string triad[3],
                                        const std::vector<std::string>& tracking,
                                        const std::vector<std::string>& trackingKinds) {
  auto* segment = dynamic_cast<CSegment_Hybrid_Base*>(model.FindBodySegment(name));
  if (segment == nullptr) {
    auto created = std::make_unique<CSegment_KSX>(&model, name, static_cast<float>(model.GetSubjectMass()),
                                                  model.labOrientation.data());
    // The raw pointer is taken before the move, since created is empty afterwards; the model owns
    // the segment from here on.
    segment = created.get();
    model.segments.push_back(std::move(created));
    model.numSegments = static_cast<uint32_t>(model.segments.size());
    segment->graphicsFile.clear();
    segment->materialFile.clear();
    segment->properties.clear();
  }
  std::vector<std::string> kinds = trackingKinds;
  // Brings the kinds to the length of the marker list, so that kindOf can use one index for both;
  // a short list is filled with TARGET, a long one cut.
  kinds.resize(tracking.size(), "TARGET");
  const auto kindOf = [&](const std::string& marker) {
    for (size_t i = 0; i < tracking.size(); ++i) {
      if (tracking[i] == marker && !kinds[i].empty()) return kinds[i];
    }
    return std::string("TARGET");
  };
  segment->kinematicOnly = 1;
  segment->SetProperty("Proximal Joint", kindOf(triad[0]), triad[0]);
  segment->SetProximalRadiusProperty("0.001", "FLOAT");
  segment->SetProperty("Distal Joint", kindOf(triad[1]), triad[1]);
  segment->SetDistalRadiusProperty("0.001", "FLOAT");
  // The two ends of the segment fix only a line; the third marker gives the plane that settles the
  // turn about it.
  segment->SetProperty("Additional Object", kindOf(triad[2]), triad[2]);
  segment->SetProperty("Additional Plane", "", "LATERAL");
  segment->useCalibrationTargetsForTracking = false;
  segment->SetTrackingTargets(tracking, kinds);
  return *segment;
}

CSegment_Base* BuildTrackingSegment(LinkModel_Hybrid& model, const std::string& name,
                                    const std::vector<std::string>& names, const std::vector<std::string>& types) {
  std::vector<std::string> kinds = types;
  kinds.resize(names.size(), "TARGET");
  if (CSegment_Base* existing = model.FindBodySegment(name)) {
    // A segment that is already there keeps its definition and is not built again; only its
    // tracking markers change.
    if (auto* hybrid = dynamic_cast<CSegment_Hybrid_Base*>(existing)) hybrid->SetTrackingTargets(names, kinds);
    return existing;
  }
  if (names.size() < 3) return nullptr;
  const std::string triad[3] = {names[0], names[1], names[2]};
  auto& segment = dynamic_cast<CSegment_Hybrid_Base&>(DefineMarkerTriadSegment(model, name, triad, names, kinds));
  segment.createdByFunctionalJoint = true;
  // The build's messages go to a log that is dropped on return, so they do not reach the user's
  // log.
  CProcessingLog scratch;
  model.BuildSegment(segment, scratch);
  return &segment;
}

void RemoveTrackingSegment(LinkModel_Hybrid& model, const std::string& name, CProcessingLog& log) {
  // Ends for index 0 too, the laboratory, which is not to be removed.
  if (model.FindSegmentIndex(name) <= 0) return;
  kw::models::RemoveSegment(model, name, log);
}

bool CreateFunctionalLandmarks(LinkModel_Hybrid& model, const std::string& trackingSegment, const CFunctionalJoint& joint,
                               const std::vector<JointPoint>& points, const std::vector<JointPoint>& directions) {
  if (points.empty()) return false;
  LandmarkWriter writer(model, trackingSegment, joint.useTrackingSegment);
  if (!writer.Prepare()) return false;
  // Every offset is found before any landmark is written.
  std::vector<std::pair<std::string, std::array<float, 3>>> landmarks;
  std::array<float, 3> offsets{};
  if (!writer.Offsets(points.front(), offsets)) return false;
  landmarks.emplace_back(joint.name, offsets);
  if (joint.createRepresentativeLandmarks) {
    // Starts at 1 since points[0] is the centre. Three points of a joint named HIP give HIP, HIP_1
    // and HIP_2.
    for (size_t k = 1; k < points.size(); ++k) {
      if (!writer.Offsets(points[k], offsets)) return false;
      landmarks.emplace_back(FormatStdString("%s_%d", joint.name.c_str(), static_cast<int>(k)), offsets);
    }
  }
  if (joint.computeAxis && !directions.empty()) {
    const JointPoint& c = points.front();
    const JointPoint& a = directions.front();
    const float d = joint.axisDistance;
    // A direction from FunctionalAxis has unit length, so d is a true distance: centre (0.1, 0,
    // 0), direction (0, 0, 1) and d = 0.2 give (0.1, 0, 0.2).
    const JointPoint axisPoint{c[0] + d * a[0], c[1] + d * a[1], c[2] + d * a[2]};
    if (!writer.Offsets(axisPoint, offsets)) return false;
    landmarks.emplace_back(joint.name + "_X", offsets);
  }
  for (const auto& [name, values] : landmarks) writer.Write(name, values);
  return true;
}

}  // namespace kw::digitizing

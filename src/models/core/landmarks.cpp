// Landmarks: their location in the standing trial (CalibrateLandmarks) and in every frame of a
// motion file (the LANDMARK signals, folder ORIGINAL, and the frame's target records), in passes
// until a pass places nothing, so that landmarks may rest on other landmarks.
#include <cmath>

#include "core/strings.h"
#include "core/text_catalogue.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "models/core/frame_targets.h"
#include "models/core/static_model.h"
#include "numerics/rigid_body_fit.h"
#include "workspace/document/kestrova_doc.h"
#include "models/core/name_compare.h"

namespace {

// The mark of a coordinate without a value. CLandmarkItem::HasLocation tests against
// kLandmarkMissing while this code writes kMissing into location, so the two constants must stay
// the same number. Positions are mostly judged by their first component alone, so a missing
// position must have at least x set to the mark.
constexpr float kMissing = kModelMissing;


// An empty segment name counts as the laboratory, so a landmark without a segment is placed in
// laboratory axes and not skipped.
bool IsLaboratoryName(const std::string& name) { return name.empty() || EqualNoCase(name, "LAB"); }

void SetMissing(float* v) { v[0] = v[1] = v[2] = kMissing; }

// Fits the planar three-point frame of a target-based landmark: origin at reference 0, axial axis
// from reference 1 towards reference 0, medio-lateral axis towards reference 2 in their plane.
// The origin is missing when fewer than two references are valid or the fit fails.
void FitTargetFrame(const float references[12], int& valid, float rotation[9], float origin[3], float& distance) {
  // Counts the leading valid references and stops at the first gap: with 0 and 2 valid but 1
  // missing, valid is 1 and no frame results. Callers therefore pack the references they found
  // without gaps. The count ends at 3; a fourth reference is not looked at here.
  valid = 0;
  while (valid < 3 && references[3 * valid] != kMissing) ++valid;
  // Set before any way out, so that too few references and a failed fit both leave the origin
  // missing. Callers judge success by the origin, because distance may already be filled in when
  // the fit fails.
  SetMissing(origin);
  distance = 0.0f;
  if (valid < 2) return;
  const Vector3 p0(references[0], references[1], references[2]);
  const Vector3 p1(references[3], references[4], references[5]);
  // With two references a fixed point completes the triple the fit needs. The axial axis still
  // comes from the two references, but the other two axes then depend on this constant and not on
  // a target.
  const Vector3 p2 = valid >= 3 ? Vector3(references[6], references[7], references[8])
                                : Vector3(0.1111111f, 0.2222222f, 3e-07f);
  distance = Distance3(p0, p1);
  // The model has reference 0 at its origin and reference 1 at -distance on the third axis, which
  // makes that axis run from reference 1 to reference 0. References 0.4 apart give m1 = (0, 0,
  // -0.4).
  const Vector3 m0(0.0f, 0.0f, 0.0f), m1(0.0f, 0.0f, -distance);
  Vector3 m2(0.0f, 0.0f, 0.0f);
  float fitted[3];
  if (FitThreePointModel(fitted, rotation, 1, p0, p1, p2, m0, m1, m2, 0, 2, true, 1.0f, 1, 1) < 0.0f) return;
  std::copy(fitted, fitted + 3, origin);
}

// The landmark's LANDMARK row of the file: found, or made with every frame missing (in `storage`'s
// samples, taken from it, when given).
CRow* LandmarkRow(CDataTable& table, ZIdCapDataFile& file, int fileEntry, const std::string& name,
                  std::vector<float>* storage = nullptr) {
  // A file entry of 0 or more names the file's place in the table directly; a negative one means
  // it is unknown, and the search goes by file name.
  CRow* row = fileEntry >= 0 ? table.FindSignalInFile(fileEntry, SignalTypes::LANDMARK, name, false, "")
                             : table.FindSignal(file.GetFileName(), name, SignalTypes::LANDMARK, false, "");
  if (row != nullptr) return row;
  auto created = std::make_unique<CRow>(file.GetFileName(), name, "", SignalTypes::LANDMARK, 0);
  created->componentsStored = 3;
  created->componentsUsed = 3;
  created->rate = file.GetPointRate();
  created->pointRate = file.GetPointRate();
  // The swap hands the prepared buffer to the row and leaves the caller's vector with the row's
  // former, empty one. The assign that follows reuses the buffer when it is large enough.
  // FileLandmarkPasses recognises a used buffer by its capacity of 0, so the buffer must be moved
  // out, not copied.
  if (storage != nullptr) created->samples.swap(*storage);
  // Three values per frame, so 100 frames take 300 samples. A negative frame count is treated as
  // 0. Giving the row its full length now means that StoreAtFrame need not grow it for frames of
  // the file.
  created->samples.assign(static_cast<size_t>(3) * static_cast<size_t>(std::max(file.m_FrameCount, 0)), kMissing);
  // Ownership passes to the table only when it accepts the row. On refusal the unique_ptr still
  // holds the row and deletes it, and the caller gets null; releasing before the call would leak
  // it.
  if (!table.AddSignal(created.get())) return nullptr;
  return created.release();
}

// Frames count from 1 and take three samples each, so frame 2 starts at index 3. A frame past the
// end of the samples has no location. Only x is tested.
bool RowHasLocation(const CRow& row, int frame) {
  const size_t index = static_cast<size_t>(3) * static_cast<size_t>(frame - 1);
  return index < row.samples.size() && row.samples[index] != kMissing;
}

// Writes one frame and lengthens a row that is too short, filling the gap with the missing mark:
// storing frame 4 in an empty row gives 12 samples, the first 9 missing. Growing can move the
// samples, so pointers into them do not outlive this call.
void StoreAtFrame(CRow& row, int frame, const float v[3]) {
  const size_t index = static_cast<size_t>(3) * static_cast<size_t>(frame - 1);
  if (row.samples.size() < index + 3) row.samples.resize(index + 3, kMissing);
  for (int c = 0; c < 3; ++c) row.samples[index + static_cast<size_t>(c)] = v[c];
}

void AddTargetRecord(std::vector<TargetDataV2>& targets, const std::string& name, const float v[3]) {
  float existing[3];
  // A record that already has this name is kept, so a landmark placed again does not replace it or
  // appear twice. A missing position gets no record, which keeps landmarks that rest on it
  // waiting.
  if (FindTargetPosition(targets, name, existing) || v[0] == kMissing) return;
  TargetDataV2 record;
  record.valid = 1;
  record.SetName(name);
  record.x = v[0];
  record.y = v[1];
  record.z = v[2];
  record.residual = 0.0f;
  InsertSortedTargetData(targets, record);
}

// The positions of the landmark's named targets among the frame's records, at most four, in
// order; named counts the names given, found those with a position.
void GatherFrameReferences(const std::vector<TargetDataV2>& targets, const CLandmarkItem& landmark, float references[12],
                           size_t& named, size_t& found) {
  for (const std::string& target : landmark.targetNames) {
    // An empty name counts in neither named nor found, so a blank slot does not hold the landmark
    // back when the caller compares the two counts.
    if (target.empty()) continue;
    ++named;
    float position[3];
    // The result is judged by the position and not by the return value, so FindTargetPosition has
    // to leave the missing mark in position when it finds nothing. The limit of four keeps the
    // copy within the 12 floats; a fifth name would still raise named, and the counts would then
    // differ.
    FindTargetPosition(targets, target, position);
    if (position[0] != kMissing && found < 4) {
      std::copy(position, position + 3, references + 3 * found);
      ++found;
    }
  }
}

// Visits the indices of two ascending lists (either may be null) in ascending order, each once,
// telling each visit whether the index is in the first list.
template <typename Visit>
void VisitInOrder(const std::vector<uint32_t>* a, const std::vector<uint32_t>* b, const Visit& visit) {
  // Stands in for a list that is null, so the merge below needs no special case. It holds no state
  // and can be shared by all calls.
  static const std::vector<uint32_t> none;
  const std::vector<uint32_t>& x = a != nullptr ? *a : none;
  const std::vector<uint32_t>& y = b != nullptr ? *b : none;
  size_t i = 0, j = 0;
  while (i < x.size() || j < y.size()) {
    // Takes the smaller head of the two lists. For {1, 4} and {2, 4} the visits are 1 (true), 2
    // (false) and 4 (true): an index in both lists is visited once and counts as being in the
    // first. Both lists must ascend, or duplicates would slip through.
    if (j == y.size() || (i < x.size() && x[i] < y[j])) {
      visit(x[i++], true);
    } else if (i == x.size() || y[j] < x[i]) {
      visit(y[j++], false);
    } else {
      visit(x[i], true);
      ++i;
      ++j;
    }
  }
}

}  // namespace

// ------------------------------------------------------------------------------------------------
// The static model

void LinkModelWithStaticBase::ComputeLandmarkLocation(float rotation[9], const CSegment_Base* segment,
                                                      const float references[12], const float originIn[3],
                                                      CLandmarkItem& landmark, float location[3],
                                                      bool evaluateAfresh, const float* heldOffsets) const {
  // These name the row of rotation each anatomical direction uses. A frame fitted to targets has
  // the fixed order 0, 1, 2; otherwise the model's laboratory axes are the start, which the
  // segment's own directions may replace below.
  int ml = 0, ap = 1, axial = 2;
  if (!landmark.useTargets) {
    ml = labMLAxisIndex;
    ap = labAPAxisIndex;
    axial = labAxialAxisIndex;
  }
  // Offsets.
  const bool notPlaced = !landmark.HasLocation();
  // With heldOffsets given, nothing is evaluated and the landmark's offsets are left unwritten,
  // which the concurrent passes need because they share the landmark. Otherwise an axis is
  // evaluated while the landmark has no location or when its last evaluation failed; for a placed
  // landmark the offsets from the calibration are used again.
  for (size_t k = 0; heldOffsets == nullptr && k < 3; ++k) {
    const bool evaluate = notPlaced || !landmark.offsetEvaluated[k];
    if (!evaluate) continue;
    bool ok = true;
    const double value = EvaluateExpressionToFloat(&modelMetrics, landmark.offsetExpressions[k], modelName, &ok);
    // A failed or non-finite expression becomes the missing mark, which the branches below turn
    // into a failure or, for some target landmarks, into 0.
    landmark.offsets[k] = ok && std::isfinite(value) ? static_cast<float>(value) : kMissing;
    // Only a calibration of an unplaced landmark records whether the expression could be
    // evaluated. Frame passes leave the flag alone, so an axis that failed there is evaluated
    // again each time.
    if (evaluateAfresh && notPlaced) landmark.offsetEvaluated[k] = ok;
  }
  float origin[3];
  std::copy(originIn, originIn + 3, origin);
  float targetDistance = 0.0f;
  int validReferences = 0;
  if (!landmark.useTargets) {
    if (segment != nullptr && segment->GetName() == "LAB") {
      ml = 0;
      ap = 1;
      axial = 2;
    } else if (segment != nullptr) {
      // Finds the local axis each direction lies along by its non-zero component; the sign is not
      // used. With ml = (0, 1, 0), ap = (1, 0, 0) and axial = (0, 0, 1) the indices become ml 1,
      // ap 0, axial 2. When two directions share a component, the first in the order ml, ap, axial
      // takes that axis.
      const std::array<float, 3>* directions[3] = {&segment->mlDirection, &segment->apDirection, &segment->axialDirection};
      int* indices[3] = {&ml, &ap, &axial};
      for (int k = 0; k < 3; ++k) {
        for (int d = 0; d < 3; ++d) {
          if ((*directions[d])[static_cast<size_t>(k)] != 0.0f) {
            *indices[d] = k;
            break;
          }
        }
      }
    }
    // A segment landmark with reference items starts from the first of them instead of the
    // segment's origin, while the axes stay the segment's. If the list holds only blank names, the
    // reference is missing and so is the location.
    if (!landmark.targetNames.empty()) std::copy(references, references + 3, origin);
  } else {
    FitTargetFrame(references, validReferences, rotation, origin, targetDistance);
  }
  float local[3] = {0.0f, 0.0f, 0.0f};
  bool ok = true;
  const float* off = heldOffsets != nullptr ? heldOffsets : landmark.offsets.data();
  const bool fewTargets = landmark.targetNames.size() < 3;
  // With four names the offsets are not used: the landmark is the projection of the fourth
  // reference. Here it is brought into the fitted frame and its ap part dropped, which puts it in
  // the plane of the first three references.
  if (landmark.useTargets && landmark.targetNames.size() == 4) {
    const float* p3 = references + 9;
    if (validReferences == 3 && p3[0] != kMissing && origin[0] != kMissing) {
      for (int r = 0; r < 3; ++r) {
        local[r] = rotation[3 * r] * (p3[0] - origin[0]) + rotation[3 * r + 1] * (p3[1] - origin[1]) +
                   rotation[3 * r + 2] * (p3[2] - origin[2]);
      }
      local[ap] = 0.0f;
    } else if (validReferences == 2 && p3[0] != kMissing && origin[0] != kMissing) {
      const float a[3] = {references[3] - origin[0], references[4] - origin[1], references[5] - origin[2]};
      const float b[3] = {p3[0] - origin[0], p3[1] - origin[1], p3[2] - origin[2]};
      const float length = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
      if (length > 0.0f) {
        // Projects the fourth point on the line through the first two. The axial axis points
        // against a, hence the minus sign: a = (0, 0, -2) and b = (1, 0, -0.5) give a product of 1
        // and a local value of -0.5, half a unit from reference 0 towards reference 1.
        local[axial] = -(a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / length;
      } else {
        ok = false;
      }
      landmark.usePercentage = false;
    } else {
      ok = false;
    }
  } else if (landmark.usePercentage) {
    float scale[3];
    if (!landmark.useTargets) {
      // Offsets are fractions of the segment's size: the mean radius across, the depth (or the
      // mean radius when the depth is 0) front to back, the length along. Radii 0.06 and 0.04 give
      // 0.05, and an axial offset of 0.5 on a length of 0.4 gives 0.2. Without a segment the
      // scales are 0 and the landmark falls on the origin.
      const float meanRadius = segment != nullptr ? 0.5f * (segment->proximalRadius + segment->distalRadius) : 0.0f;
      scale[axial] = segment != nullptr ? segment->segmentLength : 0.0f;
      scale[ap] = segment != nullptr && segment->segmentDepth != 0.0f ? segment->segmentDepth : meanRadius;
      scale[ml] = meanRadius;
    } else {
      // Negative because the axial axis points from reference 1 to reference 0, while a positive
      // offset is to run towards reference 1. With the references 0.4 apart, an axial offset of
      // 0.5 gives -0.2, the middle between them.
      scale[0] = scale[1] = scale[2] = -targetDistance;
    }
    // With fewer than three target names, a missing medio-lateral or anterior-posterior offset
    // counts as 0, since such a landmark can be given by its axial offset alone. With three names
    // it fails the landmark. A missing axial offset fails it in either case.
    const bool targetFew = landmark.useTargets && fewTargets;
    local[ml] = off[0] == kMissing ? (targetFew ? 0.0f : (ok = false, 0.0f)) : scale[ml] * off[0];
    local[ap] = off[1] == kMissing ? (targetFew ? 0.0f : (ok = false, 0.0f)) : scale[ap] * off[1];
    if (off[2] == kMissing) {
      ok = false;
    } else {
      local[axial] = scale[axial] * off[2];
    }
  } else if (!landmark.useTargets) {
    if (off[0] == kMissing || off[1] == kMissing || off[2] == kMissing) ok = false;
    local[ml] = off[0];
    local[ap] = off[1];
    local[axial] = off[2];
  } else {
    // Offsets in length units from a target frame are negated like the scaled ones, so both kinds
    // run the same way. TargetFrameOffsets relies on this sign.
    for (int k = 0; k < 2; ++k) {
      if (off[k] == kMissing) {
        if (!fewTargets) ok = false;
        local[k] = 0.0f;
      } else {
        local[k] = -off[k];
      }
    }
    if (off[2] == kMissing) {
      ok = false;
    } else {
      local[2] = -off[2];
    }
  }
  // Set to missing before the test, so each failure noted in ok ends in one recognisable result.
  SetMissing(location);
  if (!ok || origin[0] == kMissing || local[0] == kMissing) return;
  for (int c = 0; c < 3; ++c) {
    // The rows of rotation are the frame's axes in the laboratory, so each local coordinate
    // multiplies a row. Reading rotation by columns would apply the inverse turn.
    location[c] = origin[c] + local[0] * rotation[c] + local[1] * rotation[3 + c] + local[2] * rotation[6 + c];
  }
}

// Gives the offsets ComputeLandmarkLocation would use, without writing to the landmark, so the
// result can serve as its heldOffsets. The choice of axes to evaluate must match the one made
// there: a placed landmark with offsetEvaluated {true, false, true} has only its second expression
// evaluated again.
std::array<float, 3> LinkModelWithStaticBase::LandmarkOffsetsToPlace(const CLandmarkItem& landmark) const {
  std::array<float, 3> offsets = landmark.offsets;
  const bool notPlaced = !landmark.HasLocation();
  for (size_t k = 0; k < 3; ++k) {
    if (!notPlaced && landmark.offsetEvaluated[k]) continue;
    bool ok = true;
    const double value = EvaluateExpressionToFloat(&modelMetrics, landmark.offsetExpressions[k], modelName, &ok);
    offsets[k] = ok && std::isfinite(value) ? static_cast<float>(value) : kMissing;
  }
  return offsets;
}

// The inverse of placing a target landmark with offsets in length units: from three references and
// a point it finds the offsets that put the landmark on that point. With the frame at the
// laboratory's origin and axes, the point (0.1, 0, -0.2) gives (-0.1, 0, 0.2). When it returns
// false, offsets may be partly written and must not be used.
bool TargetFrameOffsets(const float references[9], const float point[3], std::array<float, 3>& offsets) {
  for (int k = 0; k < 9; ++k) {
    if (references[k] == kMissing || !std::isfinite(references[k])) return false;
  }
  for (int k = 0; k < 3; ++k) {
    if (point[k] == kMissing || !std::isfinite(point[k])) return false;
  }
  float all[12];
  std::copy(references, references + 9, all);
  all[9] = all[10] = all[11] = kMissing;
  int valid = 0;
  float rotation[9], origin[3], distance = 0.0f;
  FitTargetFrame(all, valid, rotation, origin, distance);
  // All three references must enter the fit, because two leave the sideways axes to a constant.
  // References 0 and 1 in the same place give distance 0 and no axial direction, and are refused.
  if (valid < 3 || origin[0] == kMissing || !(distance > 0.0f)) return false;
  // The placement puts the landmark at origin + R * (-offsets) (R column by column), so the
  // offsets are the negated point in the frame: -R^T (point - origin).
  for (int r = 0; r < 3; ++r) {
    float local = 0.0f;
    for (int c = 0; c < 3; ++c) local += rotation[3 * r + c] * (point[c] - origin[c]);
    offsets[static_cast<size_t>(r)] = -local;
    if (!std::isfinite(offsets[static_cast<size_t>(r)])) return false;
  }
  return true;
}

int LinkModelWithStaticBase::CalibrateLandmarks(const std::string& segmentName, CProcessingLog* log,
                                                bool reportFailures) {
  int placed = 0;
  if (landmarks.empty()) return 0;
  CalibrateLandmarkPasses(segmentName, log, reportFailures, placed);
  return placed;
}

// Goes over the landmarks again as long as a pass places one, since each new location may be the
// reference another waits for. If A rests on B and B comes later in the list, pass 1 places B,
// pass 2 places A and pass 3 places nothing and ends the loop. Landmarks that rest on each other
// stay unplaced without looping forever.
void LinkModelWithStaticBase::CalibrateLandmarkPasses(const std::string& segmentName, CProcessingLog* log,
                                                      bool reportFailures, int& placed) {
  const bool logging = log != nullptr && !log->IsOff();
  // Only landmarks placed from targets, on the laboratory or on this segment are placed here: with
  // the groups prepared, the others are not visited at all.
  const bool grouped = CurrentLandmarkGroups();
  // Stays null when the segment has no landmarks; the passes then visit only the free group, those
  // on targets or on the laboratory.
  const std::vector<uint32_t>* own = nullptr;
  if (grouped) {
    const auto found = landmarkGroups.bySegmentName.find(NameKey(segmentName));
    if (found != landmarkGroups.bySegmentName.end()) own = &found->second;
  }
  bool progress = true;
  bool attempted = true;
  const auto visit = [&](size_t index, bool = false) {
    CLandmarkItem& landmark = *landmarks[index];
    // A location once found is kept, which also ends the passes. To calibrate a landmark anew, its
    // location must first be set back to missing.
    if (landmark.HasLocation()) return;
    float references[12];
    for (float& r : references) r = kMissing;
    size_t named = 0, found = 0;
    for (size_t j = 0; j < landmark.targetNames.size(); ++j) {
      // Blank names are left out of both counts, and the positions found are packed from the
      // front, as FitTargetFrame needs them. A type list shorter than the names gives an empty
      // type.
      if (landmark.targetNames[j].empty()) continue;
      ++named;
      std::string kind;
      std::array<float, 3> position;
      const std::string type = j < landmark.targetTypes.size() ? landmark.targetTypes[j] : std::string();
      if (GetStaticItemLocation(landmark.targetNames[j], kind, type, position) && found < 4) {
        std::copy(position.begin(), position.end(), references + 3 * found);
        ++found;
      }
    }
    const CSegment_Base* segment = nullptr;
    float origin[3] = {0.0f, 0.0f, 0.0f};
    float rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // A target landmark needs no segment. One on the laboratory keeps the zero origin and unit
    // axes set above; the first segment of the model is passed along for its axes and sizes.
    if (!landmark.useTargets) {
      if (IsLaboratoryName(landmark.segmentName)) {
        segment = segments.empty() ? nullptr : segments[0].get();
      } else {
        if (!EqualNoCase(landmark.segmentName, segmentName)) return;
        if (grouped) {
          // FindSegment's answer, from the groups.
          const auto first = landmarkGroups.firstSegmentOfName.find(NameKey(TrimmedBlanks(landmark.segmentName)));
          segment = first != landmarkGroups.firstSegmentOfName.end() ? segments[static_cast<size_t>(first->second)].get()
                                                                     : nullptr;
        } else {
          segment = FindSegment(landmark.segmentName);
        }
        // A segment that is not built or has no origin yet ends the visit without a report, so the
        // landmark remains open for a later call.
        if (segment == nullptr || !segment->isBuilt || segment->currentOrigin[0] == kMissing) return;
        std::copy(segment->currentOrigin.begin(), segment->currentOrigin.end(), origin);
        std::copy(segment->currentRotation.begin(), segment->currentRotation.end(), rotation);
      }
    }
    // All named references must be known. With none named both counts are 0 and the landmark goes
    // on, placed from its segment alone.
    if (found == named) {
      // Turns the place of the reference item into offsets and stores them as expression texts.
      // This has to come before ComputeLandmarkLocation, which evaluates those texts because the
      // landmark has no location yet. If the frame or the item is missing, the texts stay as they
      // were and are used as such.
      if (landmark.useReferenceLocation) {
        float frameOrigin[3];
        std::copy(origin, origin + 3, frameOrigin);
        float frameRotation[9];
        std::copy(rotation, rotation + 9, frameRotation);
        if (landmark.useTargets) {
          int valid = 0;
          float distance = 0.0f;
          FitTargetFrame(references, valid, frameRotation, frameOrigin, distance);
        }
        std::string kind;
        std::array<float, 3> item3;
        if (frameOrigin[0] != kMissing &&
            GetStaticItemLocation(landmark.referenceLocationName, kind, landmark.referenceLocationType, item3)) {
          float v[3];
          for (int r = 0; r < 3; ++r) {
            v[r] = frameRotation[3 * r] * (item3[0] - frameOrigin[0]) + frameRotation[3 * r + 1] * (item3[1] - frameOrigin[1]) +
                   frameRotation[3 * r + 2] * (item3[2] - frameOrigin[2]);
          }
          float offsets[3] = {v[0], v[1], v[2]};
          if (segment != nullptr && !landmark.useTargets) {
            auto* mutableSegment = const_cast<CSegment_Base*>(segment);
            int axialIndex = 2, axialSign = 1, mlIndex = 0, mlSign = 1, apIndex = 1, apSign = 1;
            if (mutableSegment->GetAxisOrder(axialIndex, axialSign, mlIndex, mlSign, apIndex, apSign)) {
              // Puts the coordinates, found per local axis, into the offsets' order ml, ap, axial.
              // With mlIndex 1, apIndex 0 and axialIndex 2, v = (0.01, 0.05, 0.2) becomes (0.05,
              // 0.01, 0.2).
              offsets[0] = v[mlIndex];
              offsets[1] = v[apIndex];
              offsets[2] = v[axialIndex];
            }
          }
          for (size_t k = 0; k < 3; ++k) {
            // Target offsets are negated when the landmark is placed, so they are negated here as
            // well; the two cancel and the landmark lands on the item.
            landmark.offsetExpressions[k] = FormatModelNumber(landmark.useTargets ? -offsets[k] : offsets[k]);
          }
        }
      }
      attempted = true;
      float location[3];
      ComputeLandmarkLocation(rotation, segment, references, origin, landmark, location, true);
      std::copy(location, location + 3, landmark.location.begin());
      if (landmark.HasLocation()) {
        ++placed;
        progress = true;
        if (logging) {
          log->AddMessageName(26053, landmark.name);
          log->AddString(FormatStdString("\tLocation (GCS):\t%f , %f, %f", static_cast<double>(location[0]),
                                         static_cast<double>(location[1]), static_cast<double>(location[2])),
                         LOG_INFORMATION);
          log->AddMessageName(24092, landmark.name);
        }
        return;
      }
    }
    // A landmark can fail in several passes and calls, so the log is searched before a line is
    // added and each text appears once. A known reason for waiting takes precedence over the plain
    // failure message.
    const std::string pending = reportFailures && logging ? PendingLandmarkReason(landmark) : std::string();
    if (!pending.empty()) {
      const std::string note = "\tLandmark\t\tNot computed yet :\t" + landmark.name + " (" + pending + ")";
      bool already = false;
      for (const CProcessingLogEntry& entry : log->entries) already = already || entry.text == note;
      if (!already) log->AddString(note, LOG_INFORMATION);
    } else if (reportFailures && logging) {
      const std::string text = FormatMessageText1(26053, landmark.name);
      bool already = false;
      for (const CProcessingLogEntry& entry : log->entries) already = already || CompareNoCase(entry.text, text) == 0;
      if (!already) {
        log->AddMessageName(26053, landmark.name);
        log->AddMessageName(24093, landmark.name);
      }
    }
  };
  while (progress && attempted) {
    progress = false;
    attempted = false;
    if (grouped) {
      // The merged order is ascending, as in the loop over all landmarks below, so landmarks are
      // placed in the same order with or without groups.
      VisitInOrder(&landmarkGroups.free, own, visit);
    } else {
      for (size_t index = 0; index < landmarks.size(); ++index) visit(index);
    }
  }
}

// Sorts the landmarks' indices into lists by segment name, on the laboratory, and free of any
// segment. The indices are added in rising order, which VisitInOrder depends on. A target landmark
// that names a segment stands both in free and in that segment's list.
void LinkModelWithStaticBase::PrepareLandmarkGroups() {
  LandmarkGroups& groups = landmarkGroups;
  groups.bySegmentName.clear();
  groups.onLaboratory.clear();
  groups.free.clear();
  for (size_t index = 0; index < landmarks.size(); ++index) {
    const CLandmarkItem& landmark = *landmarks[index];
    const auto i = static_cast<uint32_t>(index);
    groups.bySegmentName[NameKey(landmark.segmentName)].push_back(i);
    const bool onLaboratory = IsLaboratoryName(landmark.segmentName);
    if (onLaboratory) groups.onLaboratory.push_back(i);
    if (onLaboratory || landmark.useTargets) groups.free.push_back(i);
  }
  groups.bySegmentIndex.assign(segments.size(), nullptr);
  groups.segmentOnLaboratory.assign(segments.size(), false);
  groups.firstSegmentOfName.clear();
  for (size_t k = 0; k < segments.size(); ++k) {
    if (!segments[k]) continue;
    const std::string name = segments[k]->GetName();
    // emplace keeps the entry already there, so of several segments with one name the first is
    // found, as a search from the front would.
    groups.firstSegmentOfName.emplace(NameKey(name), static_cast<int32_t>(k));
    groups.segmentOnLaboratory[k] = IsLaboratoryName(name);
    const auto found = groups.bySegmentName.find(NameKey(name));
    // Points at a list held in bySegmentName, so that map must not be rebuilt while such a pointer
    // is in use.
    if (found != groups.bySegmentName.end()) groups.bySegmentIndex[k] = &found->second;
  }
  // The count and the array's address are what CurrentLandmarkGroups compares to notice that
  // landmarks were added, removed or moved.
  groups.count = landmarks.size();
  groups.storage = landmarks.data();
  groups.active = true;
}

void LinkModelWithStaticBase::ReleaseLandmarkGroups() {
  landmarkGroups = LandmarkGroups();
}

// False when no groups were prepared, and callers then compare names. Groups that no longer fit
// the landmark array or the number of segments are made again. A landmark given another
// segmentName in place changes none of these values, so PrepareLandmarkGroups must be called after
// such an edit.
bool LinkModelWithStaticBase::CurrentLandmarkGroups() {
  if (!landmarkGroups.active) return false;
  if (landmarkGroups.count != landmarks.size() || landmarkGroups.storage != landmarks.data() ||
      landmarkGroups.bySegmentIndex.size() != segments.size())
    PrepareLandmarkGroups();
  return true;
}

// Looks up each landmark's segment once, ahead of the frame passes. A cache as long as the
// landmark list is the sign by which those passes know that it is prepared.
void LinkModelWithStaticBase::PrepareLandmarkSegments() {
  landmarkSegmentCache.assign(landmarks.size(), LandmarkSegmentLookup{});
  PrepareLandmarkGroups();
  // The first segment of each name, as FindSegment and FindSegmentIndex find it.
  const std::unordered_map<std::string, int32_t>& firstOfName = landmarkGroups.firstSegmentOfName;
  const auto first = [&firstOfName](const std::string& name) {
    const auto found = firstOfName.find(NameKey(name));
    return found != firstOfName.end() ? found->second : -1;
  };
  for (size_t index = 0; index < landmarks.size(); ++index) {
    const std::string& name = landmarks[index]->segmentName;
    LandmarkSegmentLookup& lookup = landmarkSegmentCache[index];
    lookup.onLaboratory = IsLaboratoryName(name);
    if (lookup.onLaboratory) continue;
    // The pointer and the index are looked up apart because the two searches they replace trim the
    // name differently, and both results are needed: the pointer for sizes and axes, the index for
    // the pose in the file.
    const int32_t segment = first(TrimmedBlanks(name));
    lookup.segment = segment >= 0 ? segments[static_cast<size_t>(segment)].get() : nullptr;
    std::string indexName = name;  // FindSegmentIndex trims only the end
    // For a name of blanks alone the search gives npos, and npos + 1 is 0, so the whole name is
    // erased.
    indexName.erase(indexName.find_last_not_of(" \t\n\r\f\v") + 1);
    lookup.index = first(indexName);
  }
}

// Emptying the cache sends later calls back to the search by name. Clearing the filter as well
// means that every landmark placed in a file's frame is again offered to the target records.
void LinkModelWithStaticBase::ReleaseLandmarkSegments() {
  landmarkSegmentCache.clear();
  ReleaseLandmarkGroups();
  frameRecordLandmarks.clear();
  frameRecordsFiltered = false;
}

// With a file, checks the frame (1 to m_FrameCount) and hands over to FileLandmarkPasses. Without
// one it places landmarks for a live frame, where the pose comes from the caller and the results
// go into frameTargets alone. Returns the number of placements.
int LinkModelWithStaticBase::ComputeLandmarkSignals(ZIdCapDataFile* file, int fileEntry, const std::string& segmentName,
                                                    int frame, std::vector<TargetDataV2>* frameTargets,
                                                    const float* segmentOrigin, const float* segmentRotation) {
  if (landmarks.empty()) return 0;
  if (file != nullptr && (frame < 1 || frame > file->m_FrameCount)) return 0;
  CDataTable* table = file == nullptr ? nullptr : SignalTableFor(file);
  if (file != nullptr && table == nullptr) return 0;
  if (file != nullptr) {
    const std::vector<uint32_t>* group = nullptr;
    const bool grouped = landmarkSegmentCache.size() == landmarks.size() && CurrentLandmarkGroups();
    if (grouped) {
      // An empty list and a null one mean different things to FileLandmarkPasses: empty says the
      // segment has no landmarks, null says that all landmarks must be visited and compared by
      // name.
      static const std::vector<uint32_t> none;
      const auto found = landmarkGroups.bySegmentName.find(NameKey(segmentName));
      group = found != landmarkGroups.bySegmentName.end() ? &found->second : &none;
    }
    return FileLandmarkPasses(*file, fileEntry, &segmentName, IsLaboratoryName(segmentName), group, frame, frameTargets);
  }
  const bool callOnLaboratory = IsLaboratoryName(segmentName);
  int placed = 0;
  bool progress = true;
  bool attempted = true;
  for (int pass = 1; progress && attempted; ++pass) {
    progress = false;
    attempted = false;
    for (size_t index = 0; index < landmarks.size(); ++index) {
      CLandmarkItem& landmark = *landmarks[index];
      if (landmark.calibrationOnly && g_ApplicationMode != 2) continue;
      const bool onLaboratory = IsLaboratoryName(landmark.segmentName);
      float references[12];
      for (float& r : references) r = kMissing;
      size_t named = 0, found = 0;
      // Live frames: landmarks of the segment (or the laboratory) not yet among the records.
      if (!onLaboratory && !EqualNoCase(landmark.segmentName, segmentName)) continue;
      float existing[3];
      // In a live frame the records are the memory between passes: the record added at the end of
      // a visit makes the next pass skip the landmark and lets others refer to it.
      if (frameTargets != nullptr && FindTargetPosition(*frameTargets, landmark.name, existing)) continue;
      if (frameTargets != nullptr) GatherFrameReferences(*frameTargets, landmark, references, named, found);
      const CSegment_Base* segment = segments.empty() ? nullptr : segments[0].get();
      float origin[3] = {0.0f, 0.0f, 0.0f};
      float rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
      if (!landmark.useTargets && !callOnLaboratory) {
        const CSegment_Base* own = FindSegment(landmark.segmentName);
        if (own != nullptr && segmentOrigin != nullptr && segmentRotation != nullptr) {
          // Without a pose of the segment in this frame, the landmark gets no record.
          if (segmentOrigin[0] == kMissing) continue;
          segment = own;
          std::copy(segmentOrigin, segmentOrigin + 3, origin);
          std::copy(segmentRotation, segmentRotation + 9, rotation);
        }
      }
      // A landmark whose references are not all among the records waits for the next pass, which
      // comes only if this one places something.
      if (found != named) continue;
      attempted = true;
      float location[3];
      ComputeLandmarkLocation(rotation, segment, references, origin, landmark, location, false);
      if (location[0] != kMissing) {
        ++placed;
        progress = true;
        if (frameTargets != nullptr) AddTargetRecord(*frameTargets, landmark.name, location);
      }
    }
  }
  return placed;
}

int LinkModelWithStaticBase::ComputeSegmentLandmarkSignals(ZIdCapDataFile* file, int fileEntry, int32_t segmentIndex,
                                                           int frame, std::vector<TargetDataV2>* frameTargets) {
  const auto k = static_cast<size_t>(segmentIndex);
  if (file == nullptr || segmentIndex < 0 || k >= segments.size() || !segments[k]) return 0;
  // Without a current cache and groups the call goes the slower way by name, so preparing changes
  // the speed and is no precondition.
  if (landmarkSegmentCache.size() != landmarks.size() || !CurrentLandmarkGroups())
    return ComputeLandmarkSignals(file, fileEntry, segments[k]->GetName(), frame, frameTargets, nullptr, nullptr);
  if (landmarks.empty()) return 0;
  // A segment without landmarks, not the laboratory, has nothing to place (the laboratory's
  // landmarks are visited only in a second pass, after one that placed some of its own).
  const std::vector<uint32_t>* group = landmarkGroups.bySegmentIndex[k];
  const bool callOnLaboratory = landmarkGroups.segmentOnLaboratory[k];
  if (group == nullptr && !callOnLaboratory) return 0;
  if (frame < 1 || frame > file->m_FrameCount) return 0;
  CDataTable* table = SignalTableFor(file);
  if (table == nullptr) return 0;
  static const std::vector<uint32_t> none;
  // The landmarks visited are the group's and the laboratory's, so that no name is compared.
  return FileLandmarkPasses(*file, fileEntry, nullptr, callOnLaboratory, group != nullptr ? group : &none,
                            frame, frameTargets);
}

// Places landmarks in one frame of a file, in passes as CalibrateLandmarkPasses does. Each result
// goes into the landmark's row and, when given, the frame's records, where the next pass finds it
// as a reference. segmentName may be null only together with a group, which then decides
// membership. With concurrentLandmarkPasses set, several threads may be in here at once.
int LinkModelWithStaticBase::FileLandmarkPasses(ZIdCapDataFile& file, int fileEntry, const std::string* segmentName,
                                                bool callOnLaboratory, const std::vector<uint32_t>* group, int frame,
                                                std::vector<TargetDataV2>* frameTargets) {
  CDataTable* table = SignalTableFor(&file);
  // Passes at once on several threads share a cache made for their file before they start.
  if (concurrentLandmarkPasses == nullptr && landmarkRowCacheFile != file.m_FileName) {
    landmarkRowCache.clear();
    landmarkRowCacheFile = file.m_FileName;
  }
  const bool prepared = landmarkSegmentCache.size() == landmarks.size();
  int placed = 0;
  bool progress = true;
  bool attempted = true;
  for (int pass = 1; progress && attempted; ++pass) {
    progress = false;
    attempted = false;
    // A call on the laboratory takes the laboratory's landmarks in pass 1. A call on a segment
    // takes its own first and the laboratory's in pass 2, which happens only if pass 1 placed
    // something.
    const bool laboratoryTurn = (pass == 1 && callOnLaboratory) || pass == 2;
    // A landmark of the group is the segment's (the groups fall together by name as EqualNoCase
    // has it): its name is not compared again.
    const auto visit = [&](size_t index, bool ofGroup) {
      ConcurrentLandmarkPasses* concurrent = concurrentLandmarkPasses;
      // A landmark whose row is known and holds the frame is passed over at once: every way below
      // to that test returns with nothing done.
      CRow* row = nullptr;
      if (concurrent != nullptr) {
        // The acquire pairs with the release store made after a row is created, so a thread that
        // sees the pointer also sees the finished row. The index is not checked here: the cache
        // must have its full length before concurrent passes start.
        row = std::atomic_ref<CRow*>(landmarkRowCache[index]).load(std::memory_order_acquire);
      } else if (index < landmarkRowCache.size()) {
        row = landmarkRowCache[index];
      }
      // A location already in the row is not computed again; to renew a frame, its samples must
      // first be set to missing.
      if (row != nullptr && RowHasLocation(*row, frame)) return;
      CLandmarkItem& landmark = *landmarks[index];
      if (landmark.calibrationOnly) return;
      const bool onLaboratory =
          prepared ? landmarkSegmentCache[index].onLaboratory : IsLaboratoryName(landmark.segmentName);
      if (!(onLaboratory && laboratoryTurn) && !ofGroup &&
          (segmentName == nullptr || !EqualNoCase(landmark.segmentName, *segmentName)))
        return;
      if (row == nullptr && concurrent != nullptr) {
        std::atomic_ref<CRow*> cached(landmarkRowCache[index]);
        row = cached.load(std::memory_order_acquire);
        if (row == nullptr) {
          // Only one thread may create the row and add it to the table. The pointer is read again
          // under the lock because another thread may have stored it in the meantime; without
          // that, two threads could each go on to make the row. Relaxed order is enough there,
          // since the lock already orders the accesses.
          const std::lock_guard<std::mutex> hold(concurrent->rowLock);
          row = cached.load(std::memory_order_relaxed);
          if (row == nullptr) {
            std::vector<float>* storage = concurrent->rowStorageUsed < concurrent->rowStorage.size()
                                              ? &concurrent->rowStorage[concurrent->rowStorageUsed]
                                              : nullptr;
            row = LandmarkRow(*table, file, fileEntry, landmark.name, storage);
            // The buffer counts as used only if LandmarkRow took it, which shows in its capacity
            // of 0. When the row already existed, the buffer is kept for the next landmark.
            if (storage != nullptr && storage->capacity() == 0) ++concurrent->rowStorageUsed;
            cached.store(row, std::memory_order_release);
          }
        }
      } else if (row == nullptr) {
        if (landmarkRowCache.size() <= index) landmarkRowCache.resize(index + 1, nullptr);
        CRow*& cached = landmarkRowCache[index];
        if (cached == nullptr) cached = LandmarkRow(*table, file, fileEntry, landmark.name);
        row = cached;
      }
      // Tested once more because the row may just have been found in the file's table with this
      // frame already filled.
      if (row == nullptr || RowHasLocation(*row, frame)) return;
      float references[12];
      for (float& r : references) r = kMissing;
      size_t named = 0, found = 0;
      if (frameTargets != nullptr) GatherFrameReferences(*frameTargets, landmark, references, named, found);
      const CSegment_Base* segment = nullptr;
      float origin[3] = {0.0f, 0.0f, 0.0f};
      float rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
      if (!landmark.useTargets) {
        if (onLaboratory) {
          segment = segments.empty() ? nullptr : segments[0].get();
        } else {
          segment = prepared ? landmarkSegmentCache[index].segment : FindSegment(landmark.segmentName);
          const int s = prepared ? landmarkSegmentCache[index].index : FindSegmentIndex(landmark.segmentName);
          // The pose is read only for a built segment with a valid index and a residual in this
          // frame. Otherwise the frame is written as missing and the visit ends without counting
          // as an attempt.
          const float* pose = segment != nullptr && segment->isBuilt && s >= 0 && file.GetSegmentResidual(frame, s) != kMissing
                                  ? file.GetSegmentPosition(frame, s)
                                  : nullptr;
          if (pose == nullptr || pose[0] == kMissing) {
            float missing[3];
            SetMissing(missing);
            StoreAtFrame(*row, frame, missing);
            return;
          }
          std::copy(pose, pose + 3, origin);
          const float* r = file.GetSegmentRotation(frame, s);
          std::copy(r, r + 9, rotation);
        }
      }
      float location[3];
      if (found == named) {
        attempted = true;
        // Concurrent passes read the offsets prepared for each landmark instead of evaluating
        // them, since evaluating writes into the landmark the threads share. The placed mark needs
        // no ordering: it is a plain flag that guards no other data.
        if (concurrent != nullptr) {
          concurrent->placed[index].store(1, std::memory_order_relaxed);
          ComputeLandmarkLocation(rotation, segment, references, origin, landmark, location, false,
                                  concurrent->offsets[index].data());
        } else {
          ComputeLandmarkLocation(rotation, segment, references, origin, landmark, location, false);
        }
        if (location[0] != kMissing) {
          ++placed;
          progress = true;
        }
        StoreAtFrame(*row, frame, location);
        // With the filter on, only flagged landmarks become target records; the others are kept in
        // their rows alone. A landmark that serves as a reference for another must therefore be
        // flagged, or the other does not find it.
        if (frameTargets != nullptr &&
            (!frameRecordsFiltered || (index < frameRecordLandmarks.size() && frameRecordLandmarks[index] != 0)))
          AddTargetRecord(*frameTargets, landmark.name, location);
      } else {
        // Written as missing for now. A later pass in which the references are known replaces it,
        // because RowHasLocation is still false for this frame.
        SetMissing(location);
        StoreAtFrame(*row, frame, location);
      }
    };
    if (group != nullptr) {
      // Being in the first list is passed on as ofGroup, so the segment's landmarks are visited in
      // each pass and the laboratory's only on its turn. A landmark in both lists is visited once.
      VisitInOrder(group, laboratoryTurn ? &landmarkGroups.onLaboratory : nullptr, visit);
    } else {
      for (size_t index = 0; index < landmarks.size(); ++index) visit(index, false);
    }
  }
  return placed;
}

// ------------------------------------------------------------------------------------------------
// The base model: a landmark only at an offset from its segment

namespace {
// Uses the stored offsets without evaluating their expressions. Here they are indexed by local
// axis and not in the order ml, ap, axial. Fractions are scaled by the segment's size and negated,
// so 0.5 along a length of 0.4 gives -0.2, while offsets in length units are taken with their own
// sign.
void BaseLocal(const LinkModelBase& model, const CSegment_Base& segment, const CLandmarkItem& landmark, float local[3]) {
  for (int k = 0; k < 3; ++k) local[k] = landmark.offsets[static_cast<size_t>(k)];
  if (!landmark.usePercentage) return;
  float scale[3] = {0.0f, 0.0f, 0.0f};
  scale[model.labAxialAxisIndex] = segment.segmentLength;
  scale[model.labAPAxisIndex] = segment.segmentDepth;
  scale[model.labMLAxisIndex] = 0.5f * (segment.proximalRadius + segment.distalRadius);
  for (int k = 0; k < 3; ++k) local[k] = -landmark.offsets[static_cast<size_t>(k)] * scale[k];
}
}  // namespace

// One round is enough, because no landmark rests on another here. All landmarks with a known
// segment are placed, whichever segment the call names; the rest keep the location they had. The
// result is 0 even when locations were written.
int LinkModelBase::CalibrateLandmarks(const std::string& /*segmentName*/, CProcessingLog* /*log*/,
                                      bool /*reportFailures*/) {
  for (const auto& item : landmarks) {
    CLandmarkItem& landmark = *item;
    const CSegment_Base* segment = FindSegment(landmark.segmentName);
    if (segment == nullptr) continue;
    float local[3];
    BaseLocal(*this, *segment, landmark, local);
    for (size_t c = 0; c < 3; ++c) {
      landmark.location[c] = segment->currentOrigin[c] + local[0] * segment->currentRotation[c] +
                             local[1] * segment->currentRotation[3 + c] + local[2] * segment->currentRotation[6 + c];
    }
  }
  return 0;
}

int LinkModelBase::ComputeLandmarkSignals(ZIdCapDataFile* file, int fileEntry, const std::string& segmentName, int frame,
                                          std::vector<TargetDataV2>* frameTargets, const float* /*segmentOrigin*/,
                                          const float* /*segmentRotation*/) {
  if (file == nullptr) return 0;
  CDataTable* table = SignalTableFor(file);
  if (table == nullptr) return 0;
  // Frame 0 stands for the whole file, 1 to m_FrameCount; another value limits the work to that
  // one frame.
  const int first = frame != 0 ? frame : 1;
  const int last = frame != 0 ? frame : file->m_FrameCount;
  for (const auto& item : landmarks) {
    CLandmarkItem& landmark = *item;
    CRow* row = LandmarkRow(*table, *file, fileEntry, landmark.name);
    if (row == nullptr) continue;
    const CSegment_Base* segment = nullptr;
    int s = -1;
    if (EqualNoCase(landmark.segmentName, segmentName) && !(landmark.useTargets && segmentName.empty())) {
      segment = FindSegment(landmark.segmentName);
      s = FindSegmentIndex(landmark.segmentName);
    }
    for (int f = first; f <= last; ++f) {
      float location[3];
      SetMissing(location);
      // A missing residual means the segment has no pose in this frame, and the location then
      // stays missing.
      if (segment != nullptr && s >= 0 && file->GetSegmentResidual(f, s) != kMissing) {
        const float* origin = file->GetSegmentPosition(f, s);
        const float* rotation = file->GetSegmentRotation(f, s);
        float local[3];
        BaseLocal(*this, *segment, landmark, local);
        for (int c = 0; c < 3; ++c)
          location[c] = origin[c] + local[0] * rotation[c] + local[1] * rotation[3 + c] + local[2] * rotation[6 + c];
      }
      StoreAtFrame(*row, f, location);
      if (frameTargets != nullptr) AddTargetRecord(*frameTargets, landmark.name, location);
    }
  }
  return 0;
}

int LinkModelBase::ComputeLandmarkSignalsForFile(ZIdCapDataFile* file, const std::string& segmentName, int frame,
                                                 std::vector<TargetDataV2>* frameTargets, const float* segmentOrigin,
                                                 const float* segmentRotation) {
  // An entry of -1 is a valid outcome: with a file, its rows are then searched by file name, and
  // without a file the call goes on as one for a live frame.
  int entry = -1;
  if (file != nullptr) {
    CDataTable* table = SignalTableFor(file);
    if (table == nullptr || !table->FindFileEntry(file->GetFileName(), entry)) entry = -1;
  }
  return ComputeLandmarkSignals(file, entry, segmentName, frame, frameTargets, segmentOrigin, segmentRotation);
}

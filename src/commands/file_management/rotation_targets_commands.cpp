/*
 * Writes three points per frame that carry the pose of a link model signal, so that it can be
 * tracked like markers. Both commands walk the listed signals and the selected files, get their
 * rows from PoseTargetRows, turn axes and origin into points with PoseTargets and store them with
 * SetTargetFrame. The first reads the pose directly, as a matrix or quaternion with an origin; the
 * second accumulates it from frame-to-frame changes. A history step marks the rows made here, so a
 * second run can overwrite its own rows while recorded targets are left alone.
 */
#include "commands/file_management/rotation_targets_commands.h"

#include <cmath>

#include "commands/file_management/file_command_support.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "numerics/quaternion.h"

namespace {

// Stands for a missing value in what is read and what is written. A float holds it exactly, so the
// tests can compare with ==.
constexpr float kGone = -999999.0f;
// The history step that marks a target as made by these commands (others are never overwritten).
constexpr const char* kMadeFromRotations = "Targets From Rotations";

// Ends both command descriptions and has to agree with PoseTargets: target 2 lies on the negative
// z axis, target 3 on the positive y axis.
const char* const kTargetTail = "\n target 1= origin\n target 2= origin - (0 , 0 , marker_distance)\n target 3= origin + (0 , marker_distance , 0)";

// Prefers the file's own table to the global one. The result can be null, which the callers test.
CDataTable* TableOfFile(ZIdCapDataFile& file) { return file.m_pDataTable != nullptr ? file.m_pDataTable : g_pDataTable; }

bool MadeHere(const CRow& row) {
  for (const CProcessingStep& step : row.history)
    if (step.name == kMadeFromRotations) return true;
  return false;
}

// The three target rows prefix + 1..3, made when missing; false (with a warning) when one of
// them is a recorded target these commands did not make.
bool PoseTargetRows(ZIdCapDataFile& file, const std::string& prefix, std::array<CRow*, 3>& rows, CProcessingLog& log) {
  CDataTable* table = TableOfFile(file);
  if (table == nullptr) return false;
  for (int k = 0; k < 3; ++k) {
    const std::string name = prefix + std::to_string(k + 1);
    CRow* row = table->FindSignal(file.GetFileName(), name, SignalTypes::TARGET, false, "");
    if (row != nullptr && !MadeHere(*row)) {
      kw::files::LogWarning(log, "The target " + name + " of " + file.GetFileName() +
                                     " holds recorded data and is not overwritten.");
      return false;
    }
    if (row == nullptr) {
      // A C3D file makes the target itself. For other files the row is built here and its label
      // entered by hand: the count goes up first and the name goes to that index, as labels start
      // at 1. After 4 points the fifth name lands in m_PointLabels[5], so the vector needs 6
      // entries.
      if (auto* c3d = dynamic_cast<C3DFile*>(&file)) {
        c3d->CreateEmptyTarget(false, name, "");
      } else {
        auto created = std::make_unique<CRow>(file.GetFileName(), name, "", SignalTypes::TARGET, 0);
        created->componentsStored = FloatsStoredForType(SignalTypes::TARGET);
        created->componentsUsed = ComponentsUsedForType(SignalTypes::TARGET);
        created->rate = created->pointRate = file.GetPointRate();
        if (table->AddSignal(created.get())) {
          created.release();
          file.m_PointsUsed = static_cast<uint16_t>(file.m_PointsUsed + 1);
          if (file.m_PointLabels.size() <= file.m_PointsUsed) file.m_PointLabels.resize(file.m_PointsUsed + 1u);
          file.m_PointLabels[file.m_PointsUsed] = name;
        }
      }
      // Looked up again to cover both ways of making the row; null means it did not reach the
      // table. The mark is added to new rows, and a later run recognizes them by it and reuses
      // them.
      row = table->FindSignal(file.GetFileName(), name, SignalTypes::TARGET, false, "");
      if (row == nullptr) return false;
      CProcessingStep step;
      step.name = kMadeFromRotations;
      row->history.push_back(step);
    }
    rows[static_cast<size_t>(k)] = row;
  }
  return true;
}

// Writes one frame, counted from 1, of a row with five floats a frame: X, Y, Z, residual and
// camera mask. A null position stores a missing point with residual -1. A row that is too short
// grows, with its new frames set to missing first: frame 3 of an empty row makes 15 floats, leaves
// frames 1 and 2 invalid and is written from offset 10.
void SetTargetFrame(CRow& row, int32_t frame, const std::array<float, 3>* position) {
  const size_t need = static_cast<size_t>(frame) * 5;
  if (row.samples.size() < need) {
    const size_t from = row.samples.size() / 5;
    row.samples.resize(need, kGone);
    for (size_t f = from; f < need / 5; ++f) {
      row.samples[f * 5 + 3] = -1.0f;
      row.samples[f * 5 + 4] = 0.0f;
    }
  }
  // Taken after the resize, which may move the samples in memory.
  float* at = row.samples.data() + static_cast<size_t>(frame - 1) * 5;
  if (position == nullptr) {
    at[0] = at[1] = at[2] = kGone;
    at[3] = -1.0f;
  } else {
    for (size_t c = 0; c < 3; ++c) at[c] = (*position)[c];
    at[3] = 0.0f;
  }
  at[4] = 0.0f;
}

// Value i of frame f of a row (-999999 outside its data).
float FrameValue(const CRow& row, int32_t frame, int32_t i) {
  // With 9 floats a frame, element 3 of frame 2 is at 9 + 3 = 12. An origin row shorter than the
  // rotation reads as missing past its end, so the callers can loop over the rotation's frame
  // count alone. The 64-bit index keeps the product from overflowing.
  const int64_t at = static_cast<int64_t>(frame - 1) * std::max(row.componentsStored, 1) + i;
  return at >= 0 && at < static_cast<int64_t>(row.samples.size()) ? row.samples[static_cast<size_t>(at)] : kGone;
}

void FinishFile(ZIdCapDataFile& file) {
  // Only a C3D file has a point group to rewrite.
  if (auto* c3d = dynamic_cast<C3DFile*>(&file)) c3d->UpdatePointGroup(false);
}

}  // namespace

namespace kw::files {

// The rows of r are the axes: r[3..5] is y and r[6..8] is z. With an identity matrix, o = (1, 2,
// 3) and d = 0.05, the points are (1, 2, 3), (1, 2, 2.95) and (1, 2.05, 3). They fix a pose as
// long as d is above 0; at 0 all three would coincide.
std::array<std::array<float, 3>, 3> PoseTargets(const std::array<float, 9>& r, const std::array<float, 3>& o, float d) {
  return {{o, {o[0] - d * r[6], o[1] - d * r[7], o[2] - d * r[8]}, {o[0] + d * r[3], o[1] + d * r[4], o[2] + d * r[5]}}};
}

}  // namespace kw::files

CCommandFileCreateTrackingTargetsForLinkModelBasedRotations::CCommandFileCreateTrackingTargetsForLinkModelBasedRotations() {
  SetNames({"Create_Targets_For_LinkModelBased_Rotations"});
  Description = std::string("Creates 3 targets in a LinkModelBased rotation coordinate system.") + kTargetTail;
  AddParameter("SIGNAL_FOLDERS", PARAM_TEXT, "", false);
  AddParameter("MARKER_DISTANCE", PARAM_REAL, "0.05", true);
  DescribeNumber("MARKER_DISTANCE", kw::pipeline::RealNumber().Above(0));
}

bool CCommandFileCreateTrackingTargetsForLinkModelBasedRotations::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  std::vector<std::string> poses;
  GetListValue("SIGNAL_FOLDERS", poses);
  const float d = static_cast<float>(GetDoubleValue("MARKER_DISTANCE"));
  for (const std::string& pose : poses) {
    for (const std::string& name : kw::files::SelectedNames()) {
      ZIdCapDataFile* file = kw::files::FindMotionFile(name);
      CDataTable* table = file != nullptr ? TableOfFile(*file) : nullptr;
      if (table == nullptr) continue;
      // The SIGNAL_FOLDERS entry serves as the signal name here and the folder tells the kind of
      // data; the velocity command uses the entry as the folder. A matrix is preferred to a
      // quaternion, and a file with neither is passed over.
      const CRow* rotation = table->FindSignal(name, pose, SignalTypes::LINK_MODEL_BASED, true, "ROTATION");
      const CRow* quaternionRow = table->FindSignal(name, pose, SignalTypes::LINK_MODEL_BASED, true, "QUATERNION");
      const CRow* origin = table->FindSignal(name, pose, SignalTypes::LINK_MODEL_BASED, true, "ORIGIN");
      if (rotation == nullptr && quaternionRow == nullptr) continue;
      const bool added = kw::files::AddToC3DTrial(*file, log, [&] {
      std::array<CRow*, 3> targets{};
      // This return leaves the lambda and not Execute, so the loops go on with the next file.
      if (!PoseTargetRows(*file, pose, targets, log)) return;
      const int32_t frames = rotation != nullptr ? rotation->GetFrameCount() : quaternionRow->GetFrameCount();
      for (int32_t f = 1; f <= frames; ++f) {
        std::array<float, 9> r{};
        bool missing = false;
        if (rotation != nullptr) {
          for (int32_t i = 0; i < 9; ++i) r[static_cast<size_t>(i)] = FrameValue(*rotation, f, i);
          // The first element speaks for the whole matrix, whereas a quaternion is missing when
          // one of its four values is.
          missing = r[0] == kGone;
        } else {
          float q[4];
          for (int32_t i = 0; i < 4; ++i) {
            q[i] = FrameValue(*quaternionRow, f, i);
            missing = missing || q[i] == kGone;
          }
          // A zero quaternion has no rotation.
          missing = missing || (q[0] == 0.0f && q[1] == 0.0f && q[2] == 0.0f && q[3] == 0.0f);
          if (!missing) {
            // The rotation part of the 4x4 matrix, row by row (it is applied transposed to points).
            const Matrix4x4 m = quaternion(q[0], q[1], q[2], q[3]).ToMatrix4x4();
            for (size_t row = 0; row < 3; ++row)
              for (size_t c = 0; c < 3; ++c) r[3 * row + c] = m.m[4 * row + c];
          }
        }
        // An absent origin row or a missing coordinate makes all three targets missing in this
        // frame. The loop then stops with o partly filled, which does no harm because the points
        // computed from it are not stored.
        std::array<float, 3> o{};
        for (int32_t c = 0; c < 3 && !missing; ++c) {
          o[static_cast<size_t>(c)] = origin != nullptr ? FrameValue(*origin, f, c) : kGone;
          missing = o[static_cast<size_t>(c)] == kGone;  // no origin: no targets
        }
        const auto points = kw::files::PoseTargets(r, o, d);
        for (size_t k = 0; k < 3; ++k) SetTargetFrame(*targets[k], f, missing ? nullptr : &points[k]);
      }
      });
      if (added) FinishFile(*file);
    }
  }
  return true;
}

CCommandFileCreateTrackingTargetsForLinkModelBasedRotationsFromVelocity::
    CCommandFileCreateTrackingTargetsForLinkModelBasedRotationsFromVelocity() {
  SetNames({"Create_Targets_For_LinkModelBased_Rotations_From_Velocity"});
  Description = std::string("Creates 3 targets in a LinkModelBased rotation coordinate system based on the frame to "
                            "frame change in a rotation matrix.") +
                kTargetTail;
  AddParameter("SIGNAL_FOLDERS", PARAM_TEXT, "", false);
  AddParameter("MARKER_DISTANCE", PARAM_REAL, "0.05", true);
  DescribeNumber("MARKER_DISTANCE", kw::pipeline::RealNumber().Above(0));
}

bool CCommandFileCreateTrackingTargetsForLinkModelBasedRotationsFromVelocity::Execute(CProcessingLog& log,
                                                                                    bool /*haltOnError*/) {
  std::vector<std::string> folders;
  GetListValue("SIGNAL_FOLDERS", folders);
  const float d = static_cast<float>(GetRealValue("MARKER_DISTANCE"));
  for (const std::string& folder : folders) {
    for (const std::string& name : kw::files::SelectedNames()) {
      ZIdCapDataFile* file = kw::files::FindMotionFile(name);
      CDataTable* table = file != nullptr ? TableOfFile(*file) : nullptr;
      if (table == nullptr) continue;
      const CRow* origin = table->FindSignal(name, "ORIGIN", SignalTypes::LINK_MODEL_BASED, true, folder);
      const CRow* rotation = table->FindSignal(name, "ROTATION", SignalTypes::LINK_MODEL_BASED, true, folder);
      const bool added = kw::files::AddToC3DTrial(*file, log, [&] {
      std::array<CRow*, 3> targets{};
      if (origin != nullptr && rotation != nullptr && PoseTargetRows(*file, folder, targets, log)) {
        // The time step of one frame (0.003 s when the file has no rate).
        const float rate = file->GetPointRate();
        // At 100 Hz the step is 0.01 s, so an origin row holding (2, 0, 0) in the first two frames
        // puts p at 0.02 and then 0.04 along x.
        const float step = rate > 0.0f ? 1.0f / rate : 0.003f;
        bool started = false;
        // The accumulated rotation and position belong to one file and one folder; the next pair
        // starts afresh.
        std::array<float, 9> r{};
        std::array<float, 3> p{};
        for (int32_t f = 1; f <= rotation->GetFrameCount(); ++f) {
          std::array<float, 9> delta{};
          for (int32_t i = 0; i < 9; ++i) delta[static_cast<size_t>(i)] = FrameValue(*rotation, f, i);
          const std::array<float, 3> v{FrameValue(*origin, f, 0), FrameValue(*origin, f, 1), FrameValue(*origin, f, 2)};
          // A missing frame gets missing targets and leaves r and p untouched, so the next valid
          // frame continues from the pose before the gap.
          if (delta[0] == kGone || v[0] == kGone) {
            for (CRow* target : targets) SetTargetFrame(*target, f, nullptr);
            continue;
          }
          // The first valid frame starts from no rotation and a zero position, so its own change
          // is the pose.
          if (!started) {
            r = delta;
            for (size_t c = 0; c < 3; ++c) p[c] = step * v[c];
            started = true;
          } else {
            // The new change multiplies from the left. The product needs its own array, since each
            // element reads three elements of the old r.
            std::array<float, 9> product{};
            for (size_t row = 0; row < 3; ++row)
              for (size_t c = 0; c < 3; ++c)
                product[3 * row + c] =
                    delta[3 * row] * r[c] + delta[3 * row + 1] * r[3 + c] + delta[3 * row + 2] * r[6 + c];
            r = product;
            for (size_t c = 0; c < 3; ++c) p[c] += step * v[c];
          }
          const auto points = kw::files::PoseTargets(r, p, d);
          for (size_t k = 0; k < 3; ++k) SetTargetFrame(*targets[k], f, &points[k]);
        }
      }
      });
      if (added) FinishFile(*file);
    }
  }
  return true;
}

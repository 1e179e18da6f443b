// A small inverse-kinematics fixture: a pelvis (six degrees of freedom from LAB), a thigh (three
// rotations) and a shank (the knee's Rot1) with three markers each, and a motion file whose
// markers follow known degree-of-freedom values.
#pragma once

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "models/core/classic_segment.h"
#include "models/core/inverse_kinematics.h"
#include "models/core/link_model_base.h"

namespace iktest {

// A segment with named tracking markers at fixed positions in its frame.
class MarkerSegment : public CSegment {
 public:
  // `markers` and `locals` are paired by index, so both need the same length: the count and the
  // names come from one list, the positions from the other.
  MarkerSegment(const std::string& name, std::vector<std::string> markers, std::vector<std::array<float, 3>> locals)
      : CSegment(name, 70.0f), names(std::move(markers)), local(std::move(locals)) {
    // Sized from the member, because the parameter `markers` has already been moved from here. The
    // zeros give each marker a standing position, so the lookup of one succeeds.
    standing.assign(names.size(), {0.0f, 0.0f, 0.0f});
  }
  int GetTrackingTargetCount() const override { return static_cast<int>(names.size()); }
  std::string GetTrackingTargetName(int i) const override {
    return i >= 0 && static_cast<size_t>(i) < names.size() ? names[static_cast<size_t>(i)] : std::string();
  }
  bool GetTrackingTargetLocal(int i, std::array<float, 3>& out) const override {
    // On a bad index `out` keeps what the caller put there; only the return value tells.
    if (i < 0 || static_cast<size_t>(i) >= local.size()) return false;
    out = local[static_cast<size_t>(i)];
    return true;
  }
  bool GetTrackingTargetStanding(int i, std::array<float, 3>& out) const override {
    if (i < 0 || static_cast<size_t>(i) >= standing.size()) return false;
    out = standing[static_cast<size_t>(i)];
    return true;
  }
  void SetTrackingTargetLocal(int i, const std::array<float, 3>& value) override {
    // An index outside the list is ignored; the list does not grow.
    if (i >= 0 && static_cast<size_t>(i) < local.size()) local[static_cast<size_t>(i)] = value;
  }

  std::vector<std::string> names;
  std::vector<std::array<float, 3>> local;
  std::vector<std::array<float, 3>> standing;
};

// Six for the pelvis, three for the thigh and one for the knee. Degree-of-freedom numbers start at
// 1 and this array at 0, so number 10, the knee, is element 9.
constexpr int32_t kChainValues = 10;
using ChainValues = std::array<double, kChainValues>;

// The chain model over the table: RPV (1-6), RTH (7-9 rotations) at the hip, RSK (10: Rot1) at
// the knee, all in one link "Leg".
inline std::unique_ptr<LinkModelBase> MakeChainModel(CDataTable* table) {
  auto model = std::make_unique<LinkModelBase>();
  model->initializeModel();
  model->CreateLabSegment();
  // The model only points at the table, so the caller must keep the table alive as long as the
  // model.
  model->dataTable = table;
  model->segments.push_back(std::make_unique<MarkerSegment>(
      "RPV", std::vector<std::string>{"P1", "P2", "P3"},
      std::vector<std::array<float, 3>>{{0.12f, 0.0f, 0.0f}, {-0.12f, 0.0f, 0.01f}, {0.0f, 0.1f, 0.05f}}));
  model->segments.push_back(std::make_unique<MarkerSegment>(
      "RTH", std::vector<std::string>{"T1", "T2", "T3"},
      std::vector<std::array<float, 3>>{{0.05f, 0.0f, -0.1f}, {-0.03f, 0.04f, -0.2f}, {0.0f, -0.05f, -0.3f}}));
  model->segments.push_back(std::make_unique<MarkerSegment>(
      "RSK", std::vector<std::string>{"S1", "S2", "S3"},
      std::vector<std::array<float, 3>>{{0.04f, 0.0f, -0.1f}, {-0.04f, 0.02f, -0.25f}, {0.0f, -0.04f, -0.35f}}));
  // The count is held apart from the vector and has to be set again after the last segment is
  // added.
  model->numSegments = static_cast<uint32_t>(model->segments.size());
  model->AddIKLink("Leg");
  model->AddSegmentToIKLink(0, "RPV", "LAB");
  model->AddSegmentToIKLink(0, "RTH", "RPV");
  model->AddSegmentToIKLink(0, "RSK", "RTH");
  // The slots are X, Y, Z, Rot1, Rot2, Rot3; 0 marks a fixed one. The numbers run on along the
  // chain without a gap, and `dofCount` below must equal the last of them.
  model->FindSegment("RPV")->ikDegreesOfFreedom = {1, 2, 3, 4, 5, 6};
  model->FindSegment("RTH")->ikDegreesOfFreedom = {0, 0, 0, 7, 8, 9};
  model->FindSegment("RSK")->ikDegreesOfFreedom = {0, 0, 0, 10, 0, 0};
  // A joint is given in the parent's frame: the hip in the pelvis, and the knee 0.4 straight down
  // the thigh from the hip.
  model->FindSegment("RTH")->ikJointLocation = {0.08f, 0.0f, -0.05f};
  model->FindSegment("RSK")->ikJointLocation = {0.0f, 0.0f, -0.4f};
  // Each segment has exactly three markers, so hiding a single one puts it below its minimum. The
  // tests with hidden markers depend on this.
  for (const char* name : {"RPV", "RTH", "RSK"}) model->FindSegment(name)->ikMinTrackingMarkers = 3;
  model->ikLinks[0]->dofCount = kChainValues;
  model->isCalibrated = true;
  model->poseMethod = 1;
  return model;
}

// A walking-like motion of the chain at frame f (rotations in radians).
inline ChainValues ChainMotion(int32_t f) {
  // At frame 10, t is 0.5, X is 0.1 and the knee is -0.6 - 0.4 * 0.479 = -0.79. The knee stays
  // between -1.0 and -0.2, so it never passes through straight.
  const double t = f / 20.0;
  return {0.01 * f, 0.02 * std::sin(t), 0.9 + 0.01 * std::cos(2 * t), 0.05 * std::sin(t), 0.03 * std::cos(t), 0.1 * t,
          0.4 * std::sin(t), 0.1 * std::cos(t), 0.05 * std::sin(2 * t), -0.6 - 0.4 * std::sin(t)};
}

// The laboratory position of a marker for the values (forward kinematics of the model's link 0).
inline std::array<float, 3> MarkerAt(const LinkModelBase& model, const std::string& marker, const ChainValues& v) {
  const auto& names = model.ikLinks[0]->segmentNames;
  for (size_t m = 0; m < names.size(); ++m) {
    // The cast gives null for a segment of another type, and the loop below then passes over it.
    const auto* segment = dynamic_cast<const MarkerSegment*>(model.FindSegment(names[m]));
    for (size_t t = 0; segment != nullptr && t < segment->names.size(); ++t) {
      if (segment->names[t] != marker) continue;
      float rotation[9], origin[3];
      // The pose is asked for by the place in the link, `m`, not by the index in the model's
      // segments.
      kw::models::ComputeIKSegmentPose(model, 0, static_cast<int32_t>(m), v.data(), kChainValues, rotation, origin);
      const auto& l = segment->local[t];
      std::array<float, 3> p{};
      // The rows of the rotation are the segment's axes in the laboratory, so the local position
      // is multiplied by the transpose: a marker at (1, 0, 0) lands at the origin plus the first
      // row.
      for (int c = 0; c < 3; ++c)
        p[static_cast<size_t>(c)] = rotation[c] * l[0] + rotation[3 + c] * l[1] + rotation[6 + c] * l[2] + origin[c];
      return p;
    }
  }
  // A marker no segment has gives NaN, which fails any comparison made with it.
  return {NAN, NAN, NAN};
}

// A motion file of the table whose markers follow values(f); seen(marker, f) false leaves it out.
inline std::unique_ptr<ZIdCapDataFile> MakeChainTrial(
    CDataTable& table, const LinkModelBase& model, int32_t frames, const std::function<ChainValues(int32_t)>& values,
    const std::function<bool(const std::string&, int32_t)>& seen = nullptr, const std::string& path = "/trials/walk.c3d") {
  const std::vector<std::string> labels{"P1", "P2", "P3", "T1", "T2", "T3", "S1", "S2", "S3"};
  auto file = std::make_unique<ZIdCapDataFile>();
  file->m_pDataTable = &table;
  file->m_FileName = path;
  file->m_FrameCount = frames;
  file->m_PointRate = 100.0f;
  // The extra first label puts the first marker at index 1; `m_PointsUsed` counts the nine markers
  // without it.
  file->m_PointLabels.assign(1, "ORIGIN");
  for (const std::string& label : labels) file->m_PointLabels.push_back(label);
  file->m_PointsUsed = static_cast<uint16_t>(labels.size());
  table.AddFileEntry(path);
  for (const std::string& label : labels) {
    auto* row = new CRow(path, label, "", SignalTypes::TARGET, 0);
    // Five values per frame: x, y, z, then 0 for a visible or -1 for a hidden marker, then 0.
    // Frame f therefore starts at sample 5 * (f - 1).
    row->componentsStored = row->componentsUsed = 5;
    row->rate = row->pointRate = 100.0f;
    for (int32_t f = 1; f <= frames; ++f) {
      const bool visible = !seen || seen(label, f);
      const std::array<float, 3> p = MarkerAt(model, label, values(f));
      row->samples.insert(row->samples.end(), {visible ? p[0] : -999999.0f, visible ? p[1] : -999999.0f,
                                               visible ? p[2] : -999999.0f, visible ? 0.0f : -1.0f, 0.0f});
    }
    table.AddSignal(row);
  }
  // The six-degree-of-freedom poses the solve starts from: the true ones.
  file->AllocateSegmentPoseBuffers(static_cast<int32_t>(model.segments.size()));
  for (int32_t f = 1; f <= frames; ++f) {
    // Written for hidden markers too, so a test can tell whether unsolved frames lose these start
    // poses.
    const ChainValues v = values(f);
    for (int32_t m = 0; m < 3; ++m) {
      // The buffers go by segment index, which differs from the place in the link because the
      // laboratory segment is in the model but not in the link.
      const int32_t index = model.FindSegmentIndex(model.ikLinks[0]->segmentNames[static_cast<size_t>(m)]);
      kw::models::ComputeIKSegmentPose(model, 0, m, v.data(), kChainValues, file->GetSegmentRotation(f, index),
                                       file->GetSegmentPosition(f, index));
      file->SetSegmentResidual(f, index, 0.0f);
    }
  }
  return file;
}

// The whole text has to match, leading tab included; part of a line does not count.
inline bool HasLine(const CProcessingLog& log, const std::string& text) {
  for (const auto& entry : log.entries)
    if (entry.text == text) return true;
  return false;
}

}  // namespace iktest

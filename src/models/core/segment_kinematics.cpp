// The segment pose queries (points, origin and angular velocity from the pose buffers) and the
// segment kinematic signals of a motion file.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "core/parallel_for.h"

#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "models/core/link_model_base.h"
#include "models/core/segment_kinematics.h"
#include "models/core/segment_rows.h"

namespace {

constexpr std::array<float, 3> kMissing3{kModelMissing, kModelMissing, kModelMissing};

bool IsMissing(const float v[3]) { return v[0] == kModelMissing; }

}  // namespace

std::array<float, 3> TransformSegmentPoint(const float* rotation, const float* point, const float* origin,
                                           float residual) {
  if (residual == kModelMissing || point[0] == kModelMissing) return kMissing3;
  return TransformSegmentPointUnchecked(rotation, point, origin, residual);
}

std::array<float, 3> TransformSegmentPointUnchecked(const float* r, const float* p, const float* o, float residual) {
  if (residual == kModelMissing) return kMissing3;
  std::array<float, 3> out;
  for (int c = 0; c < 3; ++c) {
    out[static_cast<size_t>(c)] = static_cast<float>(static_cast<double>(r[c]) * p[0] +
                                                     static_cast<double>(r[3 + c]) * p[1] +
                                                     static_cast<double>(r[6 + c]) * p[2] + o[c]);
  }
  return out;
}

namespace {

// The angular velocity of a rotation from r1 to r2 over `span` = 2 / rate seconds.
inline std::array<float, 3> AngularVelocityOverSpan(const float* r1, const float* r2, double span) {
  double q[9];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      double sum = 0.0;
      for (int k = 0; k < 3; ++k) sum += static_cast<double>(r2[3 * i + k]) * r1[3 * j + k];
      q[3 * i + j] = sum;
    }
  }
  for (int d = 0; d < 3; ++d) q[4 * d] = std::min(q[4 * d], 1.0);
  const double g = (q[0] + q[4] + q[8] - 1.0) / 2.0;
  const double theta = std::fabs(g) > 1.0 ? 0.0 : std::acos(g);
  const double w = theta / span;
  if (w == 0.0) return {0.0f, 0.0f, 0.0f};
  double axis[3];
  const double s = std::sin(theta);
  if (s > 1e-9) {
    axis[0] = (q[5] - q[7]) / (2.0 * s);
    axis[1] = (q[6] - q[2]) / (2.0 * s);
    axis[2] = (q[1] - q[3]) / (2.0 * s);
  } else {
    // A half turn: Q = 2 a a^T - I gives the axis up to its sign, which the off-diagonal terms fix.
    int largest = 0;
    for (int d = 1; d < 3; ++d) {
      if (q[4 * d] > q[4 * largest]) largest = d;
    }
    axis[largest] = std::sqrt(std::max(0.0, (q[4 * largest] + 1.0) / 2.0));
    for (int d = 0; d < 3; ++d) {
      if (d != largest) axis[d] = axis[largest] > 0.0 ? (q[3 * largest + d] + q[3 * d + largest]) / (4.0 * axis[largest]) : 0.0;
    }
  }
  std::array<float, 3> out;
  for (int c = 0; c < 3; ++c) {
    out[static_cast<size_t>(c)] =
        static_cast<float>(w * (r1[c] * axis[0] + r1[3 + c] * axis[1] + r1[6 + c] * axis[2]));
  }
  return out;
}

}  // namespace

bool PoseBuffersHoldEveryFrame(const ZIdCapDataFile& file, size_t segments) {
  if (!file.HasSegmentPoseBuffers() || file.m_PoseFrames < file.m_FrameCount ||
      segments > static_cast<size_t>(file.m_SegmentCount) || file.m_SegmentCount > file.m_PoseCapacity)
    return false;
  const size_t cells = (static_cast<size_t>(file.m_PoseFrames) + 1) * static_cast<size_t>(file.m_PoseCapacity);
  return file.m_PoseRotations.size() >= 9 * cells && file.m_PosePositions.size() >= 3 * cells &&
         file.m_PoseResiduals.size() >= cells;
}

std::array<float, 3> ComputeAngularVelocityFromRotations(const float* r1, const float* r2, float rate) {
  return AngularVelocityOverSpan(r1, r2, 2.0 / rate);
}

std::array<float, 3> LinkModelBase::GetSegmentPointA(ZIdCapDataFile& file, int frame, int segment) {
  if (frame < 1 || frame > file.m_FrameCount || segment < 0 || static_cast<size_t>(segment) >= segments.size())
    return kMissing3;
  const float* rotation = file.GetSegmentRotation(frame, segment);
  const float* origin = file.GetSegmentPosition(frame, segment);
  if (rotation == nullptr || origin == nullptr) return kMissing3;
  return TransformSegmentPoint(rotation, segments[static_cast<size_t>(segment)]->pointA.data(), origin,
                               file.GetSegmentResidual(frame, segment));
}

std::array<float, 3> LinkModelBase::GetSegmentPointB(ZIdCapDataFile& file, int frame, int segment) {
  if (frame < 1 || frame > file.m_FrameCount || segment < 0 || static_cast<size_t>(segment) >= segments.size())
    return kMissing3;
  const float* rotation = file.GetSegmentRotation(frame, segment);
  const float* origin = file.GetSegmentPosition(frame, segment);
  if (rotation == nullptr || origin == nullptr) return kMissing3;
  return TransformSegmentPointUnchecked(rotation, segments[static_cast<size_t>(segment)]->pointB.data(), origin,
                                        file.GetSegmentResidual(frame, segment));
}

std::array<float, 3> LinkModelBase::GetSegmentOrigin(ZIdCapDataFile& file, int frame, int segment) {
  if (file.GetSegmentResidual(frame, segment) == kModelMissing) return kMissing3;
  const float* origin = file.GetSegmentPosition(frame, segment);
  if (origin == nullptr) return kMissing3;
  return {origin[0], origin[1], origin[2]};
}

std::array<float, 3> LinkModelBase::GetSegmentAngularVelocity(ZIdCapDataFile& file, int frame, int segment) {
  if (frame <= 1 || frame >= file.m_FrameCount) return kMissing3;
  if (file.GetSegmentResidual(frame - 1, segment) == kModelMissing ||
      file.GetSegmentResidual(frame + 1, segment) == kModelMissing)
    return kMissing3;
  const float* before = file.GetSegmentRotation(frame - 1, segment);
  const float* after = file.GetSegmentRotation(frame + 1, segment);
  if (before == nullptr || after == nullptr) return kMissing3;
  return ComputeAngularVelocityFromRotations(before, after, file.GetPointRate());
}

namespace {

// The kinematic rows as the first sample written to each would make it.
void KinematicRowShape(CRow& row, size_t quantity, size_t frames) {
  if (quantity == 0) {  // SegResidual
    row.componentsStored = 1;
    row.componentsUsed = 1;
    row.samples.assign(frames, 0.0f);
  } else {
    row.samples.assign(3 * frames, 0.0f);
  }
}

// The same rows with room for their samples but none yet: the passes in place append every
// sample (each written once, not zeroed first).
void KinematicRowRoom(CRow& row, size_t quantity, size_t frames) {
  if (quantity == 0) {
    row.componentsStored = 1;
    row.componentsUsed = 1;
    row.samples.reserve(frames);
  } else {
    row.samples.reserve(3 * frames);
  }
}

// The pose buffers of frames 0 .. frames and segments below `segments`, read in place.
struct PoseView {
  const float* rotations = nullptr;
  const float* positions = nullptr;
  const float* residuals = nullptr;
  size_t stride = 0;  // segments per frame
  const float* Rotation(int32_t f, size_t s) const { return rotations + 9 * (static_cast<size_t>(f) * stride + s); }
  const float* Position(int32_t f, size_t s) const { return positions + 3 * (static_cast<size_t>(f) * stride + s); }
  float Residual(int32_t f, size_t s) const { return residuals[static_cast<size_t>(f) * stride + s]; }
  // Asks for the cache lines of frame f's poses of segments `from` .. `to`.
  void Prefetch(int32_t f, size_t from, size_t to) const {
    const auto lines = [](const float* begin, const float* end) {
      for (const char* p = reinterpret_cast<const char*>(begin); p < reinterpret_cast<const char*>(end); p += 64)
        __builtin_prefetch(p);
      __builtin_prefetch(end - 1);
    };
    lines(Rotation(f, from), Rotation(f, to) + 9);
    lines(Position(f, from), Position(f, to) + 3);
    lines(residuals + static_cast<size_t>(f) * stride + from, residuals + static_cast<size_t>(f) * stride + to + 1);
  }
};

// Whether the buffers hold every frame of the file for the segments below `segments`.
bool ViewPoses(const ZIdCapDataFile& file, size_t segments, PoseView& view) {
  if (!PoseBuffersHoldEveryFrame(file, segments)) return false;
  view.stride = static_cast<size_t>(file.m_PoseCapacity);
  view.rotations = file.m_PoseRotations.data();
  view.positions = file.m_PosePositions.data();
  view.residuals = file.m_PoseResiduals.data();
  return true;
}

// Whether a segment's kinematic rows hold every frame as the accessors make them (one float a
// frame for the residual, three for the others), or were made here with room for them, so that
// their samples may be written in place from the first frame to the last.
bool RowsInPlace(const kw::models::SegmentSignalRows& rows, size_t segment, size_t quantities, size_t frames) {
  for (size_t q = 0; q < quantities; ++q) {
    const CRow* row = rows.At(segment, q);
    const int32_t components = q == 0 ? 1 : 3;
    const size_t samples = static_cast<size_t>(components) * frames;
    if (row == nullptr || row->componentsStored != components) return false;
    if (row->samples.size() != samples &&
        !(rows.Made(segment, q) && row->samples.empty() && row->samples.capacity() >= samples))
      return false;
  }
  return true;
}

// Both passes of ComputeKinematics on rows and poses read and written in place, a block of
// segments at a time: the first pass a chunk of frames at a time (frame by frame, the segments of
// a frame side by side as the pose buffers hold them), the second over the same chunk's rows
// while they are still in the cache.
void KinematicsInPlace(ZIdCapDataFile& file, const std::vector<std::unique_ptr<CSegment_Base>>& segments,
                       const std::vector<size_t>& eligible, const kw::models::SegmentSignalRows& rows,
                       const PoseView& poses) {
  const int32_t frames = file.m_FrameCount;
  const float rate = file.GetPointRate();
  const double span = 2.0 / rate;
  const double dt = 1.0 / rate;
  const double twoDt = 2.0 * dt;
  const double dtSquared = dt * dt;
  constexpr size_t kBlock = 64;   // segments
  constexpr int32_t kChunk = 16;  // frames
  // Pass 2 on frames lo .. hi of one segment's rows (pass 1 has written them up to hi + 1, or to
  // the last frame): centred differences over three-sample windows, appended to its rows.
  const auto differences = [&](size_t e, int32_t lo, int32_t hi) {
    const float* in[4];
    for (size_t q = 0; q < 4; ++q) in[q] = rows.At(e, 1 + q)->samples.data();
    float out[5][3 * (kChunk + 1)];
    const size_t base = 3 * static_cast<size_t>(lo - 1);
    const size_t length = 3 * static_cast<size_t>(hi - lo + 1);
    // Frames with both neighbours; the first and last frames have none.
    const int32_t from = std::max(lo, 2), to = std::min(hi, frames - 1);
    const size_t begin = 3 * static_cast<size_t>(from - 1) - base;
    const size_t end = from <= to ? 3 * static_cast<size_t>(to) - base : begin;
    for (size_t j = 0; j < length; ++j) {
      if (j >= begin && j < end) continue;
      for (auto& quantity : out) quantity[j] = kModelMissing;
    }
    // Sample k of the frames from .. to, with those of the frames before and after it.
    const size_t n = end - begin;
    const size_t previous = 3 * static_cast<size_t>(from - 2), next = previous + 6;
    const size_t velocity[4] = {0, 1, 3, 4};  // AngAcc, CGVel, ProxEndVel, DistEndVel
    for (size_t q = 0; n > 0 && q < 4; ++q) {
      const float* before = in[q] + previous;
      const float* after = in[q] + next;
      float* v = out[velocity[q]] + begin;
      for (size_t k = 0; k < n; ++k) v[k] = static_cast<float>((static_cast<double>(after[k]) - before[k]) / twoDt);
      for (size_t k = 0; k < n; k += 3) {
        if (before[k] == kModelMissing || after[k] == kModelMissing) v[k] = v[k + 1] = v[k + 2] = kModelMissing;
      }
    }
    if (n > 0) {
      const float* before = in[1] + previous;
      const float* at = before + 3;
      const float* after = in[1] + next;
      float* a = out[2] + begin;  // CGAcc
      for (size_t k = 0; k < n; ++k)
        a[k] = static_cast<float>((static_cast<double>(before[k]) - 2.0 * at[k] + after[k]) / dtSquared);
      for (size_t k = 0; k < n; k += 3) {
        if (before[k] == kModelMissing || at[k] == kModelMissing || after[k] == kModelMissing)
          a[k] = a[k + 1] = a[k + 2] = kModelMissing;
      }
    }
    for (size_t q = 0; q < 5; ++q) {
      std::vector<float>& samples = rows.At(e, 5 + q)->samples;
      samples.insert(samples.end(), out[q], out[q] + length);
    }
  };
  kw::core::ParallelFor((eligible.size() + kBlock - 1) / kBlock, [&](size_t block) {
    const size_t first = block * kBlock;
    const size_t count = std::min(first + kBlock, eligible.size()) - first;
    const size_t lowest = eligible[first], highest = eligible[first + count - 1];
    const bool near = highest - lowest < 2 * kBlock;
    const float* pointA[kBlock];
    const float* pointB[kBlock];
    for (size_t i = 0; i < count; ++i) {
      const CSegment_Base& segment = *segments[eligible[first + i]];
      pointA[i] = segment.pointA.data();
      pointB[i] = segment.pointB.data();
      // Each row is emptied (its room kept) and its samples appended in frame order: every
      // sample is written once, within the room.
      for (size_t q = 0; q < 10; ++q) rows.At(first + i, q)->samples.clear();
    }
    // Pass 1's samples of a chunk: the residual, then angular velocity, CGPos, ProxEndPos and
    // DistEndPos, three floats a frame.
    float residuals[kBlock][kChunk];
    float vectors[4][kBlock][3 * kChunk];
    int32_t differenced = 0;  // frames pass 2 has appended
    for (int32_t start = 1; start <= frames; start += kChunk) {
      const int32_t stop = std::min(frames, start + kChunk - 1);
      // Pass 1, as GetSegmentAngularVelocity, GetSegmentPointA, GetSegmentOrigin and
      // GetSegmentPointB give it.
      for (int32_t f = start; f <= stop; ++f) {
        const bool inside = f > 1 && f < frames;
        // The poses a frame's stride ahead, which the next frame reads first.
        if (f + 2 <= frames && near) poses.Prefetch(f + 2, lowest, highest);
        const size_t at = static_cast<size_t>(f - start);
        for (size_t i = 0; i < count; ++i) {
          const size_t s = eligible[first + i];
          const float residual = poses.Residual(f, s);
          const float* rotation = poses.Rotation(f, s);
          const float* origin = poses.Position(f, s);
          residuals[i][at] = residual;
          std::array<float, 3> angular = kMissing3;
          if (inside && poses.Residual(f - 1, s) != kModelMissing && poses.Residual(f + 1, s) != kModelMissing)
            angular = AngularVelocityOverSpan(poses.Rotation(f - 1, s), poses.Rotation(f + 1, s), span);
          const std::array<float, 3> values[4] = {
              angular, TransformSegmentPoint(rotation, pointA[i], origin, residual),
              residual == kModelMissing ? kMissing3 : std::array<float, 3>{origin[0], origin[1], origin[2]},
              TransformSegmentPointUnchecked(rotation, pointB[i], origin, residual)};
          for (size_t q = 0; q < 4; ++q) std::copy(values[q].begin(), values[q].end(), vectors[q][i] + 3 * at);
        }
      }
      const size_t inChunk = static_cast<size_t>(stop - start + 1);
      // Pass 2 reaches the frame before the chunk's last, or the last frame of all.
      const int32_t reach = stop < frames ? stop - 1 : frames;
      for (size_t i = 0; i < count; ++i) {
        std::vector<float>& residual = rows.At(first + i, 0)->samples;
        residual.insert(residual.end(), residuals[i], residuals[i] + inChunk);
        for (size_t q = 0; q < 4; ++q) {
          std::vector<float>& samples = rows.At(first + i, 1 + q)->samples;
          samples.insert(samples.end(), vectors[q][i], vectors[q][i] + 3 * inChunk);
        }
        if (reach > differenced) differences(first + i, differenced + 1, reach);
      }
      differenced = std::max(differenced, reach);
    }
  });
}

}  // namespace

void LinkModelBase::ComputeKinematics(ZIdCapDataFile& file) {
  if (segments.size() < 2 || file.m_pDataTable == nullptr) return;
  const int32_t frames = file.m_FrameCount;
  const double dt = 1.0 / file.GetPointRate();
  std::vector<size_t> eligible;
  for (size_t i = 1; i < segments.size(); ++i) {
    if (segments[i] && !segments[i]->ComputesOwnKinematics()) eligible.push_back(i);
  }
  std::vector<std::string> names;
  names.reserve(eligible.size());
  for (size_t i : eligible) names.push_back(segments[i]->GetName());
  // With every pose in the buffers, the rows made here get room for their samples only, which the
  // passes in place then write (below); otherwise they are made as the accessors make them.
  PoseView poses;
  const bool posesInPlace = ViewPoses(file, eligible.empty() ? 0 : eligible.back() + 1, poses);
  // Every row is made before the first is written (a frame count below 1 writes none).
  std::unique_ptr<kw::models::SegmentSignalRows> rows;
  constexpr size_t kQuantities = 10;
  if (frames >= 1)
    rows = std::make_unique<kw::models::SegmentSignalRows>(
        file, names,
        std::vector<const char*>{"SegResidual", "AngVel", "CGPos", "ProxEndPos", "DistEndPos", "AngAcc", "CGVel",
                                 "CGAcc", "ProxEndVel", "DistEndVel"},
        posesInPlace ? KinematicRowRoom : KinematicRowShape, std::vector<size_t>{1, 3, 3, 3, 3, 3, 3, 3, 3, 3});
  // Each segment writes only its own rows, so that segments go through both passes at once on the
  // cores there are, with results as one thread makes them.
  const bool parallel = rows && rows->Separate();
  const auto forEach = [parallel](size_t count, const std::function<void(size_t)>& task) {
    if (parallel) {
      kw::core::ParallelFor(count, task);
    } else {
      for (size_t i = 0; i < count; ++i) task(i);
    }
  };
  // With every row as the accessors make it (or made with room) and every pose in the buffers,
  // both passes read and write in place what the accessors would (the same values in the same order).
  bool inPlace = parallel && posesInPlace;
  for (size_t e = 0; inPlace && e < eligible.size(); ++e)
    inPlace = RowsInPlace(*rows, e, kQuantities, static_cast<size_t>(frames));
  if (inPlace) {
    KinematicsInPlace(file, segments, eligible, *rows, poses);
    return;
  }
  // The rows made with room only are shaped as the accessors expect them.
  for (size_t e = 0; rows && posesInPlace && e < eligible.size(); ++e) {
    for (size_t q = 0; q < kQuantities; ++q) {
      CRow* row = rows->At(e, q);
      if (row != nullptr && rows->Made(e, q) && row->samples.empty()) KinematicRowShape(*row, q, static_cast<size_t>(frames));
    }
  }
  // Pass 1: residual, angular velocity and the three positions, a block of segments at a time
  // frame by frame (the pose buffers hold a frame's segments side by side).
  constexpr size_t kBlock = 64;
  forEach((eligible.size() + kBlock - 1) / kBlock, [&](size_t block) {
    const size_t first = block * kBlock;
    const size_t last = std::min(first + kBlock, eligible.size());
    for (int32_t f = 1; f <= frames; ++f) {
      for (size_t e = first; e < last; ++e) {
        const std::string& name = names[e];
        CRow* residualRow = rows->At(e, 0);
        CRow* slots[4] = {rows->At(e, 1), rows->At(e, 2), rows->At(e, 3), rows->At(e, 4)};
        const int s = static_cast<int>(eligible[e]);
        file.SetKineticKinematicSample(&residualRow, f, name, "SegResidual", file.GetSegmentResidual(f, s));
        file.SetAngVel(name, f, &slots[0], GetSegmentAngularVelocity(file, f, s).data());
        file.SetCGPos(name, f, &slots[1], GetSegmentPointA(file, f, s).data());
        file.SetProxEndPos(name, f, &slots[2], GetSegmentOrigin(file, f, s).data());
        file.SetDistEndPos(name, f, &slots[3], GetSegmentPointB(file, f, s).data());
      }
    }
  });
  // Pass 2: centred differences over three-sample windows of the rows just written.
  const auto difference = [dt](const float* previous, const float* next, float out[3]) {
    if (IsMissing(previous) || IsMissing(next)) {
      out[0] = out[1] = out[2] = kModelMissing;
      return;
    }
    for (int c = 0; c < 3; ++c) out[c] = static_cast<float>((static_cast<double>(next[c]) - previous[c]) / (2.0 * dt));
  };
  forEach(eligible.size(), [&](size_t e) {
    const std::string& name = names[e];
    CRow* in[4] = {nullptr, nullptr, nullptr, nullptr};
    CRow* out[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    if (rows) {
      for (size_t q = 0; q < 4; ++q) in[q] = rows->At(e, 1 + q);
      for (size_t q = 0; q < 5; ++q) out[q] = rows->At(e, 5 + q);
    }
    float window[4][3][3];
    for (auto& w : window)
      for (auto& sample : w) sample[0] = sample[1] = sample[2] = kModelMissing;
    const auto read = [&](int q, int32_t f, float v[3]) {
      switch (q) {
        case 0: file.GetAngVel(name, f, &in[0], v); break;
        case 1: file.GetCGPos(name, f, &in[1], v); break;
        case 2: file.GetProxEndPos(name, f, &in[2], v); break;
        default: file.GetDistEndPos(name, f, &in[3], v); break;
      }
    };
    for (int32_t f = 1; f <= frames; ++f) {
      for (int q = 0; q < 4; ++q) {
        if (f == 1) {
          read(q, 1, window[q][1]);
        } else {
          std::copy(window[q][1], window[q][1] + 3, window[q][0]);
          std::copy(window[q][2], window[q][2] + 3, window[q][1]);
        }
        if (f < frames) {
          read(q, f + 1, window[q][2]);
        } else {
          window[q][2][0] = window[q][2][1] = window[q][2][2] = kModelMissing;
        }
      }
      float angAcc[3], cgVel[3], cgAcc[3], proxVel[3], distVel[3];
      if (f == 1 || f == frames) {
        for (float* v : {angAcc, cgVel, cgAcc, proxVel, distVel}) v[0] = v[1] = v[2] = kModelMissing;
      } else {
        difference(window[0][0], window[0][2], angAcc);
        difference(window[1][0], window[1][2], cgVel);
        if (IsMissing(window[1][0]) || IsMissing(window[1][1]) || IsMissing(window[1][2])) {
          cgAcc[0] = cgAcc[1] = cgAcc[2] = kModelMissing;
        } else {
          for (int c = 0; c < 3; ++c) {
            cgAcc[c] = static_cast<float>((static_cast<double>(window[1][0][c]) - 2.0 * window[1][1][c] +
                                           window[1][2][c]) /
                                          (dt * dt));
          }
        }
        difference(window[2][0], window[2][2], proxVel);
        difference(window[3][0], window[3][2], distVel);
      }
      file.SetAngAcc(name, f, &out[0], angAcc);
      file.SetCGVel(name, f, &out[1], cgVel);
      file.SetCGAcc(name, f, &out[2], cgAcc);
      file.SetProxEndVel(name, f, &out[3], proxVel);
      file.SetDistEndVel(name, f, &out[4], distVel);
    }
  });
}

void SetLaboratoryPose(ZIdCapDataFile& file, int32_t frame) {
  float* rotation = file.GetSegmentRotation(frame, 0);
  if (rotation == nullptr) return;
  const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::copy(identity, identity + 9, rotation);
  float* origin = file.GetSegmentPosition(frame, 0);
  origin[0] = origin[1] = origin[2] = 0.0f;
  file.SetSegmentResidual(frame, 0, 0.0f);
}

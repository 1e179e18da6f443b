#include "models/core/segment_kinetics.h"

#include <algorithm>

#include "data/data_table.h"
#include "data/motionfile/force_signals.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "force/segment_force_assignment.h"
#include "models/core/force_signal_rows.h"

namespace kw::models {

namespace {

using kw::data::kMissing;

struct V3 {
  double x = 0.0, y = 0.0, z = 0.0;
};
V3 operator+(const V3& a, const V3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(const V3& a, const V3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(double s, const V3& a) { return {s * a.x, s * a.y, s * a.z}; }
V3 Cross(const V3& a, const V3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// R a and R^T a for a row-major 3 x 3 of floats.
V3 Times(const float* r, const V3& a) {
  return {r[0] * a.x + r[1] * a.y + r[2] * a.z, r[3] * a.x + r[4] * a.y + r[5] * a.z,
          r[6] * a.x + r[7] * a.y + r[8] * a.z};
}
V3 TransposeTimes(const float* r, const V3& a) {
  return {r[0] * a.x + r[3] * a.y + r[6] * a.z, r[1] * a.x + r[4] * a.y + r[7] * a.z,
          r[2] * a.x + r[5] * a.y + r[8] * a.z};
}

// Three components of a row at a sample (1-based), read straight from its storage.
struct Series {
  const float* data = nullptr;
  int64_t count = 0;  // samples
  int32_t stride = 0;
  int32_t step = 1;  // samples per frame

  Series() = default;
  Series(const CRow* row, int32_t samplesPerFrame = 1) : step(samplesPerFrame) {
    if (row == nullptr || row->componentsStored < 3) return;
    data = row->samples.data();
    stride = row->componentsStored;
    count = static_cast<int64_t>(row->samples.size()) / stride;
  }
  bool present() const { return data != nullptr; }
  // The value of frame f; false when the row lacks the sample or its x is missing.
  bool At(int32_t frame, V3& out) const {
    const int64_t i = static_cast<int64_t>(frame - 1) * step;
    if (data == nullptr || i < 0 || i >= count) return false;
    const float* p = data + i * stride;
    if (p[0] == kMissing) return false;
    out = {p[0], p[1], p[2]};
    return true;
  }
};

// The step of a row that holds the file's analog samples; 1 for a row of point frames.
int32_t StepOf(const CRow* row, const ZIdCapDataFile& file) {
  const int32_t spf = std::max<int32_t>(file.m_AnalogSamplesPerFrame, 1);
  if (row == nullptr) return 1;
  return static_cast<int64_t>(row->GetFrameCount()) == static_cast<int64_t>(spf) * file.m_FrameCount ? spf : 1;
}

struct Applied {
  int32_t first = 0, last = 0;
  bool custom = false;
  Series force, cop, moment;
};

struct Member {
  bool valid = false;
  int32_t index = 0;
  double mass = 0.0;
  V3 inertia;
  Series cgAcc, angAcc, angVel, cgPos;
  std::vector<Applied> applied;
};

CRow* OutputRow(CDataTable& table, ZIdCapDataFile& file, const std::string& quantity, const std::string& folder) {
  CRow* row = table.FindSignal(file.GetFileName(), quantity, SignalTypes::KINETIC_KINEMATIC, true, folder);
  if (row == nullptr) {
    auto fresh = std::make_unique<CRow>(file.GetFileName(), quantity, folder, SignalTypes::KINETIC_KINEMATIC, 1);
    fresh->rate = fresh->pointRate = file.GetPointRate();
    if (!table.AddSignal(fresh.get())) return nullptr;
    row = fresh.release();
  }
  row->componentsStored = row->componentsUsed = 3;
  row->samples.assign(3 * static_cast<size_t>(std::max(file.m_FrameCount, 0)), kMissing);
  return row;
}

}  // namespace

void ComputeKinetics(const KineticsModel& model, ZIdCapDataFile& file) {
  CDataTable* table = file.m_pDataTable;
  if (table == nullptr || model.segments.size() < 2) return;
  const size_t count = model.segments.size();
  const V3 g{-model.gravity * model.labAxialAxis[0], -model.gravity * model.labAxialAxis[1],
             -model.gravity * model.labAxialAxis[2]};
  const int32_t frames = file.m_FrameCount;
  auto find = [&](const std::string& quantity, const std::string& folder) {
    return table->FindSignal(file.GetFileName(), quantity, SignalTypes::KINETIC_KINEMATIC, true, folder);
  };

  // The rows of every segment, looked up once.
  std::vector<Member> members(count);
  for (size_t k = 1; k < count; ++k) {
    const KineticsSegment& segment = model.segments[k];
    Member& m = members[k];
    m.valid = true;
    m.index = static_cast<int32_t>(k);
    m.mass = segment.mass == kMissing ? 0.0 : segment.mass;
    auto moment = [](float i) { return i == kMissing ? 0.0 : static_cast<double>(i); };
    m.inertia = {moment(segment.inertia[0]), moment(segment.inertia[1]), moment(segment.inertia[2])};
    m.cgAcc = Series(find("CGAcc", segment.name));
    m.angAcc = Series(find("AngAcc", segment.name));
    m.angVel = Series(find("AngVel", segment.name));
    m.cgPos = Series(find("CGPos", segment.name));
    for (const CSegmentForceAssignment& a : file.m_SegmentForceAssignments) {
      if (a.segmentIndex != m.index) continue;
      Applied applied;
      applied.first = a.firstFrame;
      applied.last = a.lastFrame;
      applied.custom = a.modifiedFlag && !a.forceName.empty() && !a.copName.empty();
      const CRow* rows[3] = {};
      if (applied.custom) {
        rows[0] = NamedRow(*table, file, a.forceType, a.forceFolder, a.forceName);
        rows[1] = NamedRow(*table, file, a.copType, a.copFolder, a.copName);
        rows[2] = NamedRow(*table, file, a.freeMomentType, a.freeMomentFolder, a.freeMomentName);
      } else if (a.platformNumber != 0) {
        const std::string name = a.structureNumber > 0 ? ForceStructureSignalName(a.structureNumber, a.platformNumber)
                                                       : ForcePlatformSignalName(a.platformNumber);
        rows[0] = PlatformRow(*table, file, name, SignalTypes::FORCE, true);
        rows[1] = PlatformRow(*table, file, name, SignalTypes::COFP, true);
        rows[2] = PlatformRow(*table, file, name, SignalTypes::FREEMOMENT, true);
      } else {
        continue;
      }
      applied.force = Series(rows[0], StepOf(rows[0], file));
      applied.cop = Series(rows[1], StepOf(rows[1], file));
      applied.moment = Series(rows[2], StepOf(rows[2], file));
      m.applied.push_back(applied);
    }
  }

  // Each segment's chain of member indices; an empty chain: no loads.
  std::vector<std::vector<int32_t>> chains(count);
  std::vector<CRow*> forceOut(count), torqueOut(count);
  std::vector<Series> proximal(count);
  for (size_t s = 1; s < count; ++s) {
    const std::string& folder = model.segments[s].name;
    forceOut[s] = OutputRow(*table, file, "ProxEndForce", folder);
    torqueOut[s] = OutputRow(*table, file, "ProxEndTorque", folder);
    proximal[s] = Series(find("ProxEndPos", folder));
    size_t found = model.chains.size();
    for (size_t c = 0; c < model.chains.size(); ++c)
      if (!model.chains[c].empty() && model.chains[c][0] == static_cast<int32_t>(s)) {
        found = c;
        break;
      }
    // None, or only the laboratory's chain: the frames stay missing.
    if (found == 0 || found == model.chains.size()) continue;
    const std::vector<int32_t>& chain = model.chains[found];
    if (std::all_of(chain.begin(), chain.end(), [count](int32_t k) { return k >= 1 && static_cast<size_t>(k) < count; }))
      chains[s] = chain;
  }

  // Per frame, each member's share of the balance about the laboratory origin: B = m (a - g) minus
  // its external forces, A = its inertial moment + c x m (a - g) minus the moments of its external
  // forces. A chain's loads about a point P are then F = sum B and M = sum A - P x sum B.
  struct Share {
    V3 a, b;
    bool forceMissing = false, momentMissing = false;
  };
  std::vector<Share> shares(count);
  for (int32_t f = 1; f <= frames; ++f) {
    for (size_t k = 1; k < count; ++k) {
      const Member& m = members[k];
      Share& share = shares[k];
      share = Share{};
      V3 a, alpha, omega, c;
      const float* r = file.GetSegmentRotation(f, m.index);
      if (!m.cgAcc.At(f, a) || !m.angAcc.At(f, alpha) || r == nullptr) {
        share.forceMissing = share.momentMissing = true;
        continue;
      }
      if (!m.angVel.At(f, omega) || !m.cgPos.At(f, c)) share.momentMissing = true;
      const V3 W = m.mass * (a - g);
      share.b = W;
      const V3 ws = Times(r, omega), as = Times(r, alpha);
      const V3 H{m.inertia.x * ws.x, m.inertia.y * ws.y, m.inertia.z * ws.z};
      const V3 J{m.inertia.x * as.x, m.inertia.y * as.y, m.inertia.z * as.z};
      share.a = TransposeTimes(r, J) + TransposeTimes(r, Cross(ws, H)) + Cross(c, W);
      for (const Applied& e : m.applied) {
        if (f < e.first || f > e.last) continue;
        V3 external, cop, free;
        const bool hasForce = e.force.At(f, external), hasCop = e.cop.At(f, cop);
        const bool hasFree = e.moment.At(f, free);
        if (e.custom) {
          // A custom force without a sample acts on no frame; one without a free moment leaves the
          // moment unknown.
          if (!hasForce || !hasCop) continue;
          if (!hasFree) share.momentMissing = true;
        } else if (!hasForce || !hasFree) {
          share.forceMissing = share.momentMissing = true;
          continue;
        } else if (!hasCop) {
          share.momentMissing = true;
        }
        share.b = share.b - external;
        share.a = share.a - (Cross(cop, external) + free);
      }
    }
    for (size_t s = 1; s < count; ++s) {
      if (chains[s].empty() || forceOut[s] == nullptr || torqueOut[s] == nullptr) continue;
      V3 A, B, P;
      bool forceMissing = false, momentMissing = !proximal[s].At(f, P);
      for (int32_t k : chains[s]) {
        const Share& share = shares[static_cast<size_t>(k)];
        forceMissing = forceMissing || share.forceMissing;
        momentMissing = momentMissing || share.momentMissing;
        A = A + share.a;
        B = B + share.b;
      }
      if (forceMissing) continue;
      float* pf = forceOut[s]->samples.data() + 3 * static_cast<size_t>(f - 1);
      pf[0] = static_cast<float>(B.x);
      pf[1] = static_cast<float>(B.y);
      pf[2] = static_cast<float>(B.z);
      if (momentMissing) continue;
      const V3 M = A - Cross(P, B);
      float* pm = torqueOut[s]->samples.data() + 3 * static_cast<size_t>(f - 1);
      pm[0] = static_cast<float>(M.x);
      pm[1] = static_cast<float>(M.y);
      pm[2] = static_cast<float>(M.z);
    }
  }
}

}  // namespace kw::models

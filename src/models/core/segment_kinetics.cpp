#include "models/core/segment_kinetics.h"

#include <algorithm>
#include <memory>

#include "core/parallel_for.h"
#include "data/data_table.h"
#include "data/motionfile/force_signals.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "force/segment_force_assignment.h"
#include "models/core/force_signal_rows.h"
#include "models/core/segment_rows.h"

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

// The output rows start with every frame missing.
void ClearOutputRow(CRow* row, size_t frames) {
  if (row == nullptr) return;
  row->componentsStored = row->componentsUsed = 3;
  row->samples.assign(3 * frames, kMissing);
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

  // Each segment's chain of member indices (the first chain that begins with it); an empty chain:
  // no loads.
  std::vector<size_t> firstChain(count, model.chains.size());
  for (size_t c = model.chains.size(); c-- > 0;) {
    const std::vector<int32_t>& chain = model.chains[c];
    if (!chain.empty() && chain[0] >= 0 && static_cast<size_t>(chain[0]) < count)
      firstChain[static_cast<size_t>(chain[0])] = c;
  }
  std::vector<const std::vector<int32_t>*> chains(count, nullptr);
  std::vector<CRow*> forceOut(count), torqueOut(count);
  std::vector<Series> proximal(count);
  std::vector<std::string> folders;
  folders.reserve(count - 1);
  for (size_t s = 1; s < count; ++s) folders.push_back(model.segments[s].name);
  const SegmentSignalRows outputs(file, folders, {"ProxEndForce", "ProxEndTorque"}, [](CRow&, size_t, size_t) {}, {3, 3});
  const size_t frameCount = static_cast<size_t>(std::max(frames, 0));
  // Rows of one segment alone are cleared on the cores there are.
  const auto clearRows = [&](size_t s) {
    ClearOutputRow(outputs.At(s - 1, 0), frameCount);
    ClearOutputRow(outputs.At(s - 1, 1), frameCount);
  };
  if (outputs.Separate()) {
    kw::core::ParallelFor(count - 1, [&](size_t i) { clearRows(i + 1); });
  } else {
    for (size_t s = 1; s < count; ++s) clearRows(s);
  }
  for (size_t s = 1; s < count; ++s) {
    const std::string& folder = model.segments[s].name;
    forceOut[s] = outputs.At(s - 1, 0);
    torqueOut[s] = outputs.At(s - 1, 1);
    proximal[s] = Series(find("ProxEndPos", folder));
    const size_t found = firstChain[s];
    // None, or only the laboratory's chain: the frames stay missing.
    if (found == 0 || found == model.chains.size()) continue;
    const std::vector<int32_t>& chain = model.chains[found];
    if (std::all_of(chain.begin(), chain.end(), [count](int32_t k) { return k >= 1 && static_cast<size_t>(k) < count; }))
      chains[s] = &chain;
  }

  // Per frame, each member's share of the balance about the laboratory origin: B = m (a - g) minus
  // its external forces, A = its inertial moment + c x m (a - g) minus the moments of its external
  // forces. A chain's loads about a point P are then F = sum B and M = sum A - P x sum B.
  struct Share {
    V3 a, b;
    bool forceMissing = false, momentMissing = false;
  };
  const auto shareAt = [&](const Member& m, int32_t f, Share& share) {
    share = Share{};
    V3 a, alpha, omega, c;
    const float* r = file.GetSegmentRotation(f, m.index);
    if (!m.cgAcc.At(f, a) || !m.angAcc.At(f, alpha) || r == nullptr) {
      share.forceMissing = share.momentMissing = true;
      return;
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
  };
  // A chain's sums over the frames of a block, member by member in the chain's order.
  constexpr int32_t kLongBlock = 64;
  struct ChainSums {
    V3 A[kLongBlock], B[kLongBlock], P[kLongBlock];
    bool forceMissing[kLongBlock], momentMissing[kLongBlock];
  };
  const auto startSums = [&](size_t s, int32_t first, int32_t inBlock, ChainSums& sums) {
    for (int32_t b = 0; b < inBlock; ++b) {
      sums.A[b] = V3{};
      sums.B[b] = V3{};
      sums.forceMissing[b] = false;
      sums.momentMissing[b] = !proximal[s].At(first + b, sums.P[b]);
    }
  };
  const auto addShares = [](ChainSums& sums, const Share* member, int32_t inBlock) {
    for (int32_t b = 0; b < inBlock; ++b) {
      const Share& share = member[b];
      sums.forceMissing[b] = sums.forceMissing[b] || share.forceMissing;
      sums.momentMissing[b] = sums.momentMissing[b] || share.momentMissing;
      sums.A[b] = sums.A[b] + share.a;
      sums.B[b] = sums.B[b] + share.b;
    }
  };
  const auto writeSums = [&](size_t s, int32_t first, int32_t inBlock, const ChainSums& sums) {
    for (int32_t b = 0; b < inBlock; ++b) {
      if (sums.forceMissing[b]) continue;
      const size_t at = 3 * static_cast<size_t>(first + b - 1);
      float* pf = forceOut[s]->samples.data() + at;
      pf[0] = static_cast<float>(sums.B[b].x);
      pf[1] = static_cast<float>(sums.B[b].y);
      pf[2] = static_cast<float>(sums.B[b].z);
      if (sums.momentMissing[b]) continue;
      const V3 M = sums.A[b] - Cross(sums.P[b], sums.B[b]);
      float* pm = torqueOut[s]->samples.data() + at;
      pm[0] = static_cast<float>(M.x);
      pm[1] = static_cast<float>(M.y);
      pm[2] = static_cast<float>(M.z);
    }
  };
  const auto written = [&](size_t s) { return chains[s] != nullptr && forceOut[s] != nullptr && torqueOut[s] != nullptr; };

  // Where every chain lists its members in ascending order, a block's shares go into the chains
  // segment by segment as they are made, and only the chains of several members keep sums between
  // segments: blocks of many frames then cost no buffer of every segment's shares, and each
  // segment's rows are visited once for many frames. Otherwise every segment's shares of a shorter
  // block are kept until the chains are summed.
  std::vector<size_t> chainsOfStart(count + 1, 0), chainsOf;  // the chains each segment is in
  std::vector<size_t> slotOf(count, 0);
  size_t longChains = 0;
  bool ascending = true;
  for (size_t s = 1; s < count && ascending; ++s) {
    if (!written(s)) continue;
    const std::vector<int32_t>& chain = *chains[s];
    for (size_t i = 1; i < chain.size(); ++i) ascending = ascending && chain[i] > chain[i - 1];
    if (chain.size() > 1) slotOf[s] = longChains++;
  }
  constexpr size_t kMostLongChains = 1024;
  const bool streamed = ascending && longChains <= kMostLongChains;
  if (streamed) {
    for (size_t s = 1; s < count; ++s)
      if (written(s))
        for (int32_t k : *chains[s]) ++chainsOfStart[static_cast<size_t>(k) + 1];
    for (size_t k = 1; k <= count; ++k) chainsOfStart[k] += chainsOfStart[k - 1];
    chainsOf.resize(chainsOfStart[count]);
    std::vector<size_t> filled(chainsOfStart.begin(), chainsOfStart.end() - 1);
    for (size_t s = 1; s < count; ++s)
      if (written(s))
        for (int32_t k : *chains[s]) chainsOf[filled[static_cast<size_t>(k)]++] = s;
  }
  // The frames of a block side by side, so that each segment's rows are read in order.
  const int32_t block = streamed ? kLongBlock : 16;
  // Frames depend on no other frame: blocks go at once on the cores there are, taken one at a time
  // so that the threads finish together, each thread with sums and shares of its own.
  const int32_t blocks = frames > 0 ? (frames + block - 1) / block : 0;
  struct Scratch {
    // Buffered: the shares of segment k at the block's frame b are shares[k * block + b].
    std::vector<Share> shares;
    std::vector<ChainSums> longSums;
    std::unique_ptr<ChainSums> single;
  };
  std::vector<Scratch> scratch(static_cast<size_t>(std::max(kw::core::ParallelThreads(), 1)));
  kw::core::ParallelFor(static_cast<size_t>(blocks), [&](size_t blockIndex, size_t thread) {
    Scratch& own = scratch.at(thread);
    if (!own.single) {
      own.shares.resize(streamed ? static_cast<size_t>(block) : count * static_cast<size_t>(block));
      own.longSums.resize(streamed ? longChains : 0);
      own.single = std::make_unique<ChainSums>();
    }
    std::vector<Share>& shares = own.shares;
    std::vector<ChainSums>& longSums = own.longSums;
    ChainSums& single = *own.single;
    const int32_t first = 1 + static_cast<int32_t>(blockIndex) * block;
    const int32_t inBlock = std::min(block, frames - first + 1);
    if (streamed) {
      for (size_t k = 1; k < count; ++k) {
        if (chainsOfStart[k] == chainsOfStart[k + 1]) continue;  // in no chain: its shares are not used
        for (int32_t b = 0; b < inBlock; ++b) shareAt(members[k], first + b, shares[static_cast<size_t>(b)]);
        for (size_t i = chainsOfStart[k]; i < chainsOfStart[k + 1]; ++i) {
          const size_t s = chainsOf[i];
          const std::vector<int32_t>& chain = *chains[s];
          ChainSums& sums = chain.size() > 1 ? longSums[slotOf[s]] : single;
          if (k == s) startSums(s, first, inBlock, sums);
          addShares(sums, shares.data(), inBlock);
          if (static_cast<size_t>(chain.back()) == k) writeSums(s, first, inBlock, sums);
        }
      }
      return;
    }
    for (size_t k = 1; k < count; ++k)
      for (int32_t b = 0; b < inBlock; ++b)
        shareAt(members[k], first + b, shares[k * static_cast<size_t>(block) + static_cast<size_t>(b)]);
    for (size_t s = 1; s < count; ++s) {
      if (!written(s)) continue;
      startSums(s, first, inBlock, single);
      for (int32_t k : *chains[s]) addShares(single, &shares[static_cast<size_t>(k) * static_cast<size_t>(block)], inBlock);
      writeSums(s, first, inBlock, single);
    }
  });
}

}  // namespace kw::models

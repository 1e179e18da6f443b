// Segment pose buffers and inverse-kinematics results of a motion file.
#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/lsk_offsets.h"
#include "data/motionfile/motion_file.h"
#include "data/motionfile/motion_file_services.h"
#include "data/row.h"
#include "data/sample_memory.h"
#include "data/signal_types.h"
#include "numerics/interpolation.h"
#include "numerics/lu_inverse.h"

namespace {
using kw::data::kMissing;
const char kInverseKinematicsFolder[] = "INVERSE_KINEMATICS";
}  // namespace

// Discards all earlier poses and sizes the blocks from the current frame count. Frame numbers run
// from 0 to the count inclusive, hence the extra frame: 100 frames and 15 segments give 1515
// cells, 13635 rotation floats and 4545 position floats.
void ZIdCapDataFile::AllocateSegmentPoseBuffers(int32_t segments) {
  const int32_t n = std::max(segments, 0);
  const int32_t frames = std::max(m_FrameCount, 0);
  const size_t cells = static_cast<size_t>(frames + 1) * static_cast<size_t>(n);
  // Zero pages, mapped at once on the cores there are before the poses' threads write them.
  kw::core::AssignZeroed(m_PoseRotations, cells * 9);
  kw::core::AssignZeroed(m_PosePositions, cells * 3);
  kw::data::MapPagesOnAllCores(m_PoseRotations.data(), m_PoseRotations.size() * sizeof(float));
  kw::data::MapPagesOnAllCores(m_PosePositions.data(), m_PosePositions.size() * sizeof(float));
  const std::pair<std::vector<float>*, size_t> residuals(&m_PoseResiduals, cells);
  kw::data::ReserveSampleArraysOnAllCores(std::span(&residuals, 1));
  // Every residual starts as missing, which tells a pose not yet solved from its zeroed rotation.
  // This block also serves as the allocation mark: with 0 segments it stays empty and the buffers
  // count as absent.
  m_PoseResiduals.assign(cells, kMissing);
  m_PoseFrames = frames;
  m_PoseCapacity = n;
  m_SegmentCount = n;
}

// Changes the number of segments in use while keeping the stored poses. Only a number above the
// capacity moves data; going from 15 to 12 and back to 15 just changes the count, and segments 12
// to 14 reappear with their old values. The frame range stays that of the last allocation, even if
// the file's frame count has changed since.
void ZIdCapDataFile::GrowSegmentPoseBuffers(int32_t segments) {
  if (m_SegmentCount == 0 || !HasSegmentPoseBuffers()) {
    AllocateSegmentPoseBuffers(segments);
    return;
  }
  if (segments > m_PoseCapacity) {
    // Copy through the old stride, so segments hidden by an earlier shrink keep their data too.
    const int32_t m = m_PoseCapacity;
    const size_t frames = static_cast<size_t>(m_PoseFrames) + 1;
    const size_t n = static_cast<size_t>(segments);
    kw::core::ZeroedVector<float> rotations(frames * n * 9);
    kw::core::ZeroedVector<float> positions(frames * n * 3);
    std::vector<float> residuals(frames * n, kMissing);
    for (size_t f = 0; f < frames; ++f) {
      for (size_t j = 0; j < static_cast<size_t>(m); ++j) {
        const size_t from = f * static_cast<size_t>(m) + j;
        // The stride changes, so each cell moves: growing from 2 to 3 segments takes frame 1,
        // segment 0 from cell 2 to cell 3. Added segments keep zero poses and missing residuals.
        const size_t to = f * n + j;
        std::copy_n(m_PoseRotations.begin() + static_cast<std::ptrdiff_t>(from * 9), 9,
                    rotations.begin() + static_cast<std::ptrdiff_t>(to * 9));
        std::copy_n(m_PosePositions.begin() + static_cast<std::ptrdiff_t>(from * 3), 3,
                    positions.begin() + static_cast<std::ptrdiff_t>(to * 3));
        residuals[to] = m_PoseResiduals[from];
      }
    }
    // The members change only after all three new blocks are filled. Pointers obtained earlier
    // from the rotation and position getters are invalid from here on.
    m_PoseRotations.swap(rotations);
    m_PosePositions.swap(positions);
    m_PoseResiduals.swap(residuals);
    m_PoseCapacity = segments;
  }
  m_SegmentCount = segments;
}

// The segment count is left as it was; the emptied residuals alone make the getters refuse every
// cell and the next grow call allocate afresh.
void ZIdCapDataFile::FreeSegmentPoseBuffers() {
  m_PoseRotations.clear();
  m_PoseRotations.shrink_to_fit();
  m_PosePositions.clear();
  m_PosePositions.shrink_to_fit();
  m_PoseResiduals.clear();
  m_PoseResiduals.shrink_to_fit();
  m_PoseFrames = 0;
  m_PoseCapacity = 0;
}

namespace {
// Index of (frame, segment) in the blocks, or -1 outside them.
std::ptrdiff_t PoseCell(int32_t frame, int32_t segment, int32_t frames, int32_t segmentsUsed,
                        int32_t capacity, bool allocated) {
  // The last frame is itself valid, while the segment limit is exclusive. Testing the count in use
  // as well as the capacity hides segments cut off by a shrink. With capacity 15, frame 2 and
  // segment 4 give cell 34.
  if (!allocated || frame < 0 || frame > frames || segment < 0 || segment >= segmentsUsed ||
      segment >= capacity)
    return -1;
  return static_cast<std::ptrdiff_t>(frame) * capacity + segment;
}
}  // namespace

float* ZIdCapDataFile::GetSegmentRotation(int32_t frame, int32_t segment) {
  const std::ptrdiff_t cell =
      PoseCell(frame, segment, m_PoseFrames, m_SegmentCount, m_PoseCapacity, HasSegmentPoseBuffers());
  return cell < 0 ? nullptr : m_PoseRotations.data() + cell * 9;
}

float* ZIdCapDataFile::GetSegmentPosition(int32_t frame, int32_t segment) {
  const std::ptrdiff_t cell =
      PoseCell(frame, segment, m_PoseFrames, m_SegmentCount, m_PoseCapacity, HasSegmentPoseBuffers());
  return cell < 0 ? nullptr : m_PosePositions.data() + cell * 3;
}

float ZIdCapDataFile::GetSegmentResidual(int32_t frame, int32_t segment) const {
  const std::ptrdiff_t cell =
      PoseCell(frame, segment, m_PoseFrames, m_SegmentCount, m_PoseCapacity, HasSegmentPoseBuffers());
  return cell < 0 ? kMissing : m_PoseResiduals[static_cast<size_t>(cell)];
}

void ZIdCapDataFile::SetSegmentResidual(int32_t frame, int32_t segment, float residual) {
  const std::ptrdiff_t cell =
      PoseCell(frame, segment, m_PoseFrames, m_SegmentCount, m_PoseCapacity, HasSegmentPoseBuffers());
  if (cell >= 0) m_PoseResiduals[static_cast<size_t>(cell)] = residual;
}

void ZIdCapDataFile::ClearInverseKinematicsSignals() {
  // The cached row pointers go first, before the table that owns the rows deletes them, and they
  // go even when no table or file entry is found.
  m_InverseKinematicsWorkList.clear();
  m_InverseKinematicsRows.clear();
  CDataTable* table = m_pDataTable != nullptr ? m_pDataTable : g_pDataTable;
  if (table == nullptr) return;
  int32_t entryIndex = 0;
  if (!table->FindFileEntry(m_FileName, entryIndex)) return;
  const DataTableFileEntry::RowList& slot =
      *table->FileEntries[static_cast<size_t>(entryIndex)]->Slot(SignalTypes::DERIVED);
  // Runs backwards so that a deletion shifts only entries already visited.
  for (size_t i = slot.size(); i-- > 0;) {
    if (CompareNoCase(slot[i]->folder, kInverseKinematicsFolder) == 0)
      table->DeleteSignalAt(static_cast<int32_t>(i), entryIndex, SignalTypes::DERIVED);
  }
}

namespace {
float SecondFloatOfSample(const CRow& row, int32_t sample) {
  // Computed in 64 bits so that a large sample number cannot overflow before the range test. With
  // 2 stored components, sample 3 reads index 7.
  const int64_t index = static_cast<int64_t>(sample) * row.componentsStored + 1;
  if (sample < 0 || index < 0 || index >= static_cast<int64_t>(row.samples.size())) return kMissing;
  return row.samples[static_cast<size_t>(index)];
}
}  // namespace

// Returns a smoothed value of one inverse-kinematics curve at a sample. LSK_Y and LSK_Z are not
// fitted but derived from the LSK_ROT1 curve and the model's scale, though their own row must
// still exist.
float ZIdCapDataFile::FitInverseKinematicsPolynomial(const std::string& name, int32_t sample) {
  CDataTable* table = m_pDataTable != nullptr ? m_pDataTable : g_pDataTable;
  if (table == nullptr) return kMissing;
  CRow* row = table->FindSignal(m_FileName, name, SignalTypes::P2D, true, kInverseKinematicsFolder);
  if (row == nullptr) return kMissing;
  const bool lskY = CompareNoCase(name, "LSK_Y") == 0;
  if (lskY || CompareNoCase(name, "LSK_Z") == 0) {
    CRow* rotation =
        table->FindSignal(m_FileName, "LSK_ROT1", SignalTypes::P2D, true, kInverseKinematicsFolder);
    IMotionLinkModel* model = kw::motionfile::ActiveLinkModel();
    float scale = 0.0f;
    if (rotation == nullptr || model == nullptr || !model->GetSegmentLskScale("LSK", scale)) return kMissing;
    float offsets[3] = {};
    ComputeLskOffsets(offsets, SecondFloatOfSample(*rotation, sample), scale);
    return (lskY ? offsets[1] : offsets[2]) * 1000.0f;
  }
  // The fit covers the 101 points 0 to 100 only; the LSK branch above has returned already and is
  // not bound by this limit.
  if (sample < 0 || sample > 100) return kMissing;
  // The least-squares quintic over the curve's present points, in double precision over the
  // percent divided by 100: over the percent itself in single precision the normal equations hold
  // powers up to 1e20 and the fit is lost.
  constexpr int kTerms = 6;
  double normal[kTerms][kTerms] = {}, right[kTerms] = {};
  int used = 0;
  for (int32_t i = 0; i <= 100; ++i) {
    const float y = SecondFloatOfSample(*row, i);
    if (y == kMissing) continue;
    ++used;
    // Powers 0 to 10 are needed, since the matrix entry at row r, column c sums power r + c and
    // both reach 5. Point 50 gives x = 0.5 and a second power of 0.25.
    double powers[2 * kTerms - 1];
    powers[0] = 1.0;
    for (int p = 1; p < 2 * kTerms - 1; ++p) powers[p] = powers[p - 1] * (i / 100.0);
    for (int r = 0; r < kTerms; ++r) {
      right[r] += y * powers[r];
      for (int c = 0; c < kTerms; ++c) normal[r][c] += powers[r + c];
    }
  }
  // Six coefficients need at least six present points, or the matrix has no inverse.
  if (used < kTerms) return kMissing;
  double inverse[kTerms][kTerms] = {};
  const double* source[kTerms];
  double* target[kTerms];
  for (int r = 0; r < kTerms; ++r) {
    source[r] = normal[r];
    target[r] = inverse[r];
  }
  InvertMatrixLU(kTerms, source, target);
  const double k = sample / 100.0;
  double value = 0.0;
  // Horner's scheme from the highest power down: each pass forms coefficient r as row r of the
  // inverse times the right side, then folds it in, so no coefficient is stored.
  for (int r = kTerms - 1; r >= 0; --r) {
    double coefficient = 0.0;
    for (int c = 0; c < kTerms; ++c) coefficient += inverse[r][c] * right[c];
    value = value * k + coefficient;
  }
  return std::isfinite(value) ? static_cast<float>(value) : kMissing;
}

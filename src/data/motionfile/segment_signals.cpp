// Segment signals of a motion file (processed KINETIC_KINEMATIC rows, folder = segment) and the
// single-sample accessors of points, landmarks and analog channels.
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "data/signal_types.h"

namespace {
using kw::data::kMissing;

// Turns an out-of-range index into kMissing instead of an illegal read. The index is signed 64-bit
// so that a negative position, as frame 0 produces, is caught before the cast to size_t would make
// it huge.
float ElementOrMissing(const CRow& row, int64_t position) {
  if (position < 0 || position >= static_cast<int64_t>(row.samples.size())) return kMissing;
  return row.samples[static_cast<size_t>(position)];
}

// A null row, meaning the signal was not found, gives three missing values, so callers can pass
// the result of a lookup straight in.
void ReadVector(const CRow* row, int32_t frame, float out[3]) {
  if (row == nullptr) {
    out[0] = out[1] = out[2] = kMissing;
    return;
  }
  // Frames count from 1 and a frame's components lie side by side. With 3 stored components, frame
  // 4 starts at (4 - 1) * 3 = 9 and fills out from samples 9, 10 and 11.
  const int64_t base = (static_cast<int64_t>(frame) - 1) * row->componentsStored;
  for (int c = 0; c < 3; ++c) out[c] = ElementOrMissing(*row, base + c);
}
}  // namespace

// The caller keeps the slot between calls, and once it is filled neither quantity nor segment is
// looked at again. A slot must therefore serve one quantity of one segment in one file, and be
// reset to null if its row goes away.
void ZIdCapDataFile::GetSegmentSignalVector(const std::string& quantity, const std::string& segment,
                                            int32_t frame, CRow** slot, float out[3]) {
  // A failed search leaves the slot null, so the next call searches again and will find a row
  // added in the meantime.
  if (m_pDataTable != nullptr && *slot == nullptr)
    *slot = m_pDataTable->FindSignal(m_FileName, quantity, SignalTypes::KINETIC_KINEMATIC, true, segment);
  ReadVector(*slot, frame, out);
}

// Does the same job as GetSegmentSignalVector but searches by the file's entry index instead of
// its name, and has its own short path for a filled slot.
void ZIdCapDataFile::GetSegmentSignalVectorAt(const std::string& quantity, const std::string& segment,
                                              int32_t frame, int32_t entryIndex, CRow** slot, float out[3]) {
  if (*slot != nullptr) {
    const CRow& row = **slot;
    const int64_t base = (static_cast<int64_t>(frame) - 1) * row.componentsStored;
    // One test covers all three components, so a cached row yields either a whole vector or three
    // missing values, never a mixture. With 9 samples and 3 components, frame 3 passes (6 + 2 < 9)
    // and frame 4 does not.
    if (base >= 0 && base + 2 < static_cast<int64_t>(row.samples.size())) {
      for (int c = 0; c < 3; ++c) out[c] = row.samples[static_cast<size_t>(base + c)];
    } else {
      out[0] = out[1] = out[2] = kMissing;
    }
    return;
  }
  // Reached only while the slot is empty; the row found here serves this call through ReadVector
  // and later calls through the branch above.
  if (m_pDataTable != nullptr)
    *slot =
        m_pDataTable->FindSignalInFile(entryIndex, SignalTypes::KINETIC_KINEMATIC, quantity, true, segment);
  ReadVector(*slot, frame, out);
}

// Writes one frame's vector, creating the processed row on first use and lengthening it when the
// frame lies past its end. There is no return value: without a table, with a frame below 1, or
// when the table refuses the new row, nothing is stored.
void ZIdCapDataFile::SetSegmentSignalVector(const std::string& quantity, const std::string& segment,
                                            int32_t frame, CRow** slot, const float values[3]) {
  if (m_pDataTable == nullptr || frame < 1) return;
  if (*slot == nullptr)
    *slot = m_pDataTable->FindSignal(m_FileName, quantity, SignalTypes::KINETIC_KINEMATIC, true, segment);
  if (*slot == nullptr) {
    auto* row = new CRow(m_FileName, quantity, segment, SignalTypes::KINETIC_KINEMATIC, 1);
    // Sized for the whole file up front, so that filling it frame by frame needs no reallocation.
    // Frames not yet written read as 0, not as missing. The max keeps a negative frame count from
    // turning into an enormous size_t.
    row->samples.assign(static_cast<size_t>(3) * static_cast<size_t>(std::max(m_FrameCount, 0)), 0.0f);
    row->rate = GetPointRate();
    row->pointRate = GetPointRate();
    // A refused row still belongs to this function and has to be deleted here. The slot is set
    // only after success, so it never points at a deleted row.
    if (!m_pDataTable->AddSignal(row)) {
      delete row;
      return;
    }
    *slot = row;
  }
  CRow& row = **slot;
  // The end of the frame's three values, counted from 1: frame 4 needs 12 samples and is written
  // at 9, 10 and 11.
  const size_t needed = static_cast<size_t>(3) * static_cast<size_t>(frame);
  // The row only ever grows. Frames skipped between the old end and this one become 0.
  if (needed > row.samples.size()) row.samples.resize(needed, 0.0f);
  const size_t base = needed - 3;
  for (int c = 0; c < 3; ++c) row.samples[base + static_cast<size_t>(c)] = values[c];
}

// The quantity's text is made once (these run for every segment and frame).
#define KW_SEGMENT_GET(Function, Quantity)                                                          \
  void ZIdCapDataFile::Function(const std::string& seg, int32_t frame, CRow** slot, float out[3]) { \
    static const std::string quantity(Quantity);                                                    \
    GetSegmentSignalVector(quantity, seg, frame, slot, out);                                        \
  }
#define KW_SEGMENT_GET_AT(Function, Quantity)                                                      \
  void ZIdCapDataFile::Function(const std::string& seg, int32_t frame, int32_t entry, CRow** slot, \
                                float out[3]) {                                                    \
    static const std::string quantity(Quantity);                                                   \
    GetSegmentSignalVectorAt(quantity, seg, frame, entry, slot, out);                              \
  }
#define KW_SEGMENT_SET(Function, Quantity)                                                              \
  void ZIdCapDataFile::Function(const std::string& seg, int32_t frame, CRow** slot, const float v[3]) { \
    static const std::string quantity(Quantity);                                                        \
    SetSegmentSignalVector(quantity, seg, frame, slot, v);                                              \
  }

// The quantity text is what ties a setter to its getters: SetAngVel, GetAngVel and GetAngVelAt
// meet in the same row only because all three say "AngVel". A changed spelling on one side would
// split them without a compile error.
KW_SEGMENT_GET(GetProxEndForce, "ProxEndForce")
KW_SEGMENT_GET(GetProxEndTorque, "ProxEndTorque")
KW_SEGMENT_GET(GetAngVel, "AngVel")
KW_SEGMENT_GET(GetAngAcc, "AngAcc")
KW_SEGMENT_GET(GetCGPos, "CGPos")
KW_SEGMENT_GET(GetCGVel, "CGVel")
KW_SEGMENT_GET(GetProxEndPos, "ProxEndPos")
KW_SEGMENT_GET(GetProxEndVel, "ProxEndVel")
KW_SEGMENT_GET(GetDistEndPos, "DistEndPos")
KW_SEGMENT_GET(GetDistEndVel, "DistEndVel")
KW_SEGMENT_GET_AT(GetAngleAt, "Angle")
KW_SEGMENT_GET_AT(GetAngVelAt, "AngVel")
KW_SEGMENT_GET_AT(GetAngAccAt, "AngAcc")
KW_SEGMENT_GET_AT(GetCGPosAt, "CGPos")
KW_SEGMENT_GET_AT(GetCGAccAt, "CGAcc")
KW_SEGMENT_GET_AT(GetProxEndPosAt, "ProxEndPos")
KW_SEGMENT_GET_AT(GetDistEndPosAt, "DistEndPos")
KW_SEGMENT_SET(SetProxEndForce, "ProxEndForce")
KW_SEGMENT_SET(SetProxEndTorque, "ProxEndTorque")
KW_SEGMENT_SET(SetAngle, "Angle")
KW_SEGMENT_SET(SetAngVel, "AngVel")
KW_SEGMENT_SET(SetAngAcc, "AngAcc")
KW_SEGMENT_SET(SetCGPos, "CGPos")
KW_SEGMENT_SET(SetCGVel, "CGVel")
KW_SEGMENT_SET(SetCGAcc, "CGAcc")
KW_SEGMENT_SET(SetProxEndPos, "ProxEndPos")
KW_SEGMENT_SET(SetProxEndVel, "ProxEndVel")
KW_SEGMENT_SET(SetDistEndPos, "DistEndPos")
KW_SEGMENT_SET(SetDistEndVel, "DistEndVel")

#undef KW_SEGMENT_GET
#undef KW_SEGMENT_GET_AT
#undef KW_SEGMENT_SET

void ZIdCapDataFile::GetModelCenterOfMass(int32_t frame, CRow** slot, float out[3]) {
  // The whole-body centre is stored like a segment signal, under the segment name "Model".
  GetSegmentSignalVector("CenterOfMass", "Model", frame, slot, out);
}

void ZIdCapDataFile::SetModelCenterOfMass(int32_t frame, CRow** slot, const float v[3]) {
  SetSegmentSignalVector("CenterOfMass", "Model", frame, slot, v);
}

// Point numbers count from 1, and point 0 stands for the origin, which reads as 0 in every
// component from 0 to 4. The origin test follows the range checks, so a bad frame or component is
// missing even there.
float ZIdCapDataFile::GetTargetSample(int32_t point, int32_t frame, int32_t component, bool processedFirst) {
  if (m_pDataTable == nullptr || frame < 1 || point < 0 || component < 0 || component > 4) return kMissing;
  if (point == 0) return 0.0f;
  const std::string name = GetTargetName(point);
  if (name.empty()) return kMissing;
  CRow* row = nullptr;
  return m_pDataTable->GetSignalSample(m_FileName, name, SignalTypes::TARGET, processedFirst, "", frame, 1, 0,
                                       component, row);
}

// Here the origin is recognised by its name, and the processed signal is requested first without a
// choice for the caller.
float ZIdCapDataFile::GetTargetSampleByName(const std::string& name, int32_t frame, int32_t component) {
  if (m_pDataTable == nullptr || frame < 1 || name.empty() || component < 0 || component > 4) return kMissing;
  if (name == "ORIGIN") return 0.0f;
  CRow* row = nullptr;
  return m_pDataTable->GetSignalSample(m_FileName, name, SignalTypes::TARGET, true, "", frame, 1, 0,
                                       component, row);
}

float ZIdCapDataFile::GetLandmarkSample(const std::string& name, int32_t frame, int32_t component,
                                        bool processedFirst) {
  if (m_pDataTable == nullptr || frame < 1 || name.empty() || component < 0 || component > 4) return kMissing;
  if (name == "ORIGIN") return 0.0f;
  CRow* row = nullptr;
  return m_pDataTable->GetSignalSample(m_FileName, name, SignalTypes::LANDMARK, processedFirst, "", frame, 1,
                                       0, component, row);
}

// Channels count from 1 but labels from 0, so channel 1 uses label 0. Sub-frames count from 0, and
// only their lower bound is checked here.
float ZIdCapDataFile::GetAnalogSample(int32_t channel, int32_t frame, int32_t subFrame, bool processedFirst) {
  if (m_pDataTable == nullptr || frame < 1 || channel < 1 || subFrame < 0) return kMissing;
  const std::string label = GetAnalogLabel(channel - 1);
  if (label.empty()) return kMissing;
  CRow* row = nullptr;
  return m_pDataTable->GetSignalSample(m_FileName, label, SignalTypes::ANALOG, processedFirst, "", frame,
                                       m_AnalogSamplesPerFrame, subFrame, 0, row);
}

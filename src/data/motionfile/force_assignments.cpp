/*
 * Keeps the frame ranges in which forces act on segments, and gathers force signals into numbered
 * slots of the signal table. AddSegmentForceAssignment merges a new range into the file's list,
 * and FindPlatformSignalsOfAssignment works out which platform or structure an assignment's
 * signals belong to. A slot is three rows, FORCE_n, COP_n and FREEMOMENT_n, held at index n − 1 of
 * three parallel lists that the caller passes in. AccumulatePlatformForceIntoSlots adds a source
 * to what a slot holds, while CopyCustomForceIntoSlot overwrites a slot that is still free over
 * the range.
 */
#include "data/motionfile/force_assignments.h"

#include <algorithm>
#include <memory>

#include "core/processing_log.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/force_signals.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "data/signal_types.h"

namespace {

using kw::data::kMissing;
const float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

bool EqualNoCase(const std::string& a, const std::string& b) {
  return CompareNoCase(a, b) == 0;
}

// A numbered source gets a short name, such as FP2 for platform 2. Without a number it is spelled
// out as type::folder::name, with folder TRUE printed as PROCESSED.
std::string SourceText(const CSegmentForceAssignment& a, int32_t type, const std::string& folder,
                       const std::string& name) {
  if (a.platformNumber > 0) return FormatStdString("FP%d", a.platformNumber);
  if (a.structureNumber > 0) return FormatStdString("FS%d", a.structureNumber);
  return FormatStdString("%s::%s::%s", SignalTypeName(type).c_str(), CanonicalForceFolderName(folder).c_str(),
                         name.c_str());
}

void LogAssignment(CProcessingLog& log, const char* lead, const std::string& segment,
                   const CSegmentForceAssignment& a) {
  const std::string force = SourceText(a, a.forceType, a.forceFolder, a.forceName);
  const std::string cop = SourceText(a, a.copType, a.copFolder, a.copName);
  const std::string moment = SourceText(a, a.freeMomentType, a.freeMomentFolder, a.freeMomentName);
  log.AddString(
      FormatStdString("%s\t%s\tAssign Frames: %d to %d\n\t\tForce:\t%s\tCOP:\t%s\tFreeMoment:\t%s", lead,
                      segment.c_str(), a.firstFrame, a.lastFrame, force.c_str(), cop.c_str(), moment.c_str()),
      9);
}

// The three signals have to agree in name and folder: a force from ORIGINAL with a centre of
// pressure from PROCESSED is no platform's own triple.
bool IsOwnTriple(const CSegmentForceAssignment& a, const std::string& name) {
  if (a.forceType != SignalTypes::FORCE || a.copType != SignalTypes::COFP ||
      a.freeMomentType != SignalTypes::FREEMOMENT)
    return false;
  if (!EqualNoCase(a.forceName, name) || !EqualNoCase(a.copName, name) ||
      !EqualNoCase(a.freeMomentName, name))
    return false;
  for (const char* folder : {"ORIGINAL", "PROCESSED"})
    if (EqualNoCase(a.forceFolder, folder) && EqualNoCase(a.copFolder, folder) &&
        EqualNoCase(a.freeMomentFolder, folder))
      return true;
  return false;
}

float ReadSample(const CRow* row, int t, int component) {
  return row == nullptr ? kMissing : row->GetValue(t, component);
}

// Sample t's first three components; the common case (a row of three or more holding the sample)
// read in place.
inline Vector3 ReadVector(const CRow* row, int t) {
  if (row != nullptr && t >= 1 && row->componentsStored >= 3) {
    // Samples are numbered from 1 and stored one after another: sample 3 of a row storing 4
    // components starts at index 8. The check that follows keeps all three reads inside the
    // vector.
    const size_t at = static_cast<size_t>(t - 1) * static_cast<size_t>(row->componentsStored);
    if (at + 3 <= row->samples.size()) {
      const float* p = row->samples.data() + at;
      return Vector3(p[0], p[1], p[2]);
    }
  }
  // Short rows and samples out of range go through GetValue, and a null row gives kMissing in all
  // three components.
  return Vector3(ReadSample(row, t, 0), ReadSample(row, t, 1), ReadSample(row, t, 2));
}

// Out of line so that the rare case does not swell WriteVector, which is inlined into the sample
// loops. The row must not be null here; WriteVector has checked it.
[[gnu::noinline]] void SetVector(CRow* row, int t, const Vector3& v) {
  for (int c = 0; c < 3; ++c) row->SetValue(t, c, v[c]);
}

// Sample t's first three components; the common case written in place, the rest through SetValue.
inline void WriteVector(CRow* row, int t, const Vector3& v) {
  if (row == nullptr || t < 1) return;
  if (row->componentsStored >= 3) {
    const size_t at = static_cast<size_t>(t - 1) * static_cast<size_t>(row->componentsStored);
    if (at + 3 <= row->samples.size()) {
      const float x = v[0], y = v[1], z = v[2];  // read before the stores, which may alias v
      float* p = row->samples.data() + at;
      p[0] = x;
      p[1] = y;
      p[2] = z;
      return;
    }
  }
  SetVector(row, t, v);
}

std::string SlotName(const char* stem, int n) {
  return FormatStdString("%s%d", stem, n);
}

// A new PROCESSED KINETIC_KINEMATIC row of 3 components, initialised over `samples` samples.
CRow* AddSlotRow(CDataTable& table, const std::string& file, const std::string& name,
                 const std::string& folder, size_t samples, float value, float rate, float pointRate) {
  auto row = std::make_unique<CRow>(file, name, folder, SignalTypes::KINETIC_KINEMATIC, 1);
  row->componentsStored = 3;
  row->componentsUsed = 3;
  row->samples.assign(samples * 3, value);
  row->rate = rate;
  row->pointRate = pointRate;
  // The table owns the row once AddSignal succeeds, so the pointer is released only then. On
  // failure the unique_ptr frees the row and the caller gets null.
  if (!table.AddSignal(row.get())) return nullptr;
  return row.release();
}

CRow* FindSlotRow(CDataTable& table, const std::string& file, const std::string& name,
                  const std::string& folder) {
  return table.FindSignal(file, name, SignalTypes::KINETIC_KINEMATIC, true, folder);
}

// The rotation of the surface that carries the force. The result points into the file's own items
// or at kIdentity, so it must not be kept across a change of those lists.
const float* SourceOrientation(const ZIdCapDataFile& file, int structure, int platform, int surface) {
  if (structure != 0 && surface >= 0) {
    const CForceStructureItem* s = file.m_ForceStructureItems.GetStructure(structure);
    if (s != nullptr && static_cast<size_t>(surface) < s->surfaces.size())
      return s->surfaces[static_cast<size_t>(surface)].rotation;
    // A structure without that surface gives the identity; it does not fall back to the platform's
    // rotation.
    return kIdentity;
  }
  if (platform >= 1) {
    const CForceItem* p = file.m_ForceItems.GetPlatform(platform);
    if (p != nullptr) return p->rotationCopy;
  }
  return kIdentity;
}

// The length decides, not the row's rate: with 100 frames of 10 samples, a row of 1000 samples
// counts as analog. The product is taken in 64 bits so that it cannot overflow.
bool HasAnalogLength(const CRow& row, const ZIdCapDataFile& file) {
  return static_cast<int64_t>(row.GetFrameCount()) ==
         static_cast<int64_t>(file.m_AnalogSamplesPerFrame) * static_cast<int64_t>(file.m_FrameCount);
}

// Samples of a row covering frames first..last.
void SampleRange(const CRow& row, const ZIdCapDataFile& file, int first, int last, int& from, int& to) {
  if (HasAnalogLength(row, file)) {
    const int k = file.m_AnalogSamplesPerFrame;
    // Frame f begins at sample (f − 1) * k + 1. Frames 3 to 5 at 10 samples per frame give samples
    // 21 to 41, ending with the first sample of frame 5.
    from = (first - 1) * k + 1;
    to = (last - 1) * k + 1;
  } else {
    from = first;
    to = last;
  }
}

// Free means that no centre of pressure has been written in the range. The force rows cannot tell
// this, because they start at 0, which is also a valid force, while COP rows start at kMissing.
// The rates have to be equal too, or the sample numbers of slot and source would not mean the same
// times.
bool SlotIsFree(const CRow* force, const CRow* cop, const CRow* moment, const CRow& sourceForce,
                const CRow& sourceCop, const CRow& sourceMoment, int from, int to) {
  if (force == nullptr || cop == nullptr || moment == nullptr) return false;
  if (force->rate != sourceForce.rate || cop->rate != sourceCop.rate || moment->rate != sourceMoment.rate)
    return false;
  for (int t = from; t <= to; ++t)
    if (cop->GetValue(t, 0) != kMissing) return false;
  return true;
}

}  // namespace

// The words TRUE and FALSE, in any case, stand for the two folders; other names come back
// unchanged.
std::string CanonicalForceFolderName(const std::string& folder) {
  if (EqualNoCase(folder, "FALSE")) return "ORIGINAL";
  if (EqualNoCase(folder, "TRUE")) return "PROCESSED";
  return folder;
}

// True means that the assignment is covered by the list afterwards, even when it added nothing and
// was only logged as existing. False means that its range is not usable.
bool ZIdCapDataFile::AddSegmentForceAssignment(const CSegmentForceAssignment& assignment, CProcessingLog& log,
                                               const std::string& segmentName) {
  CSegmentForceAssignment a = assignment;
  if (a.firstFrame <= 0 || a.lastFrame <= 0) return false;
  // Clamping comes before the order test: in a file of 100 frames, 150 to 200 becomes 150 to 100
  // and is refused with a message, while 50 to 200 becomes 50 to 100.
  if (a.lastFrame > m_FrameCount) a.lastFrame = m_FrameCount;
  if (a.firstFrame > a.lastFrame) {
    log.AddMessage(24120);
    return false;
  }

  bool resolved = false;
  for (CSegmentForceAssignment& b : m_SegmentForceAssignments) {
    // The code returned by Matches picks the action: 0 is unrelated, 1 and 5 change nothing, 2
    // replaces the range, 3 moves its first frame and the remaining code its last frame. The first
    // related entry settles it; the merge below deals with further ones.
    const int match = CSegmentForceAssignment::Matches(a, b);
    if (match == 0) continue;
    resolved = true;
    if (match == 1 || match == 5) {
      LogAssignment(log, "\tWarning assignment already exists for Segment:", segmentName, a);
    } else if (match == 2) {
      b.firstFrame = a.firstFrame;
      b.lastFrame = a.lastFrame;
      LogAssignment(log, "\tWarning assignment supercedes existing assignment for Segment:", segmentName, a);
    } else {
      if (match == 3)
        b.firstFrame = a.firstFrame;
      else
        b.lastFrame = a.lastFrame;
      LogAssignment(log, "\tWarning assignment extends existing assignment for Segment:", segmentName, a);
    }
    break;
  }
  if (!resolved) {
    m_SegmentForceAssignments.push_back(a);
    LogAssignment(log, "\tSegment:", segmentName, a);
  }

  // A range that was just widened may now match another entry, so the list is merged again. Where
  // Matches relates 1 to 50 and 40 to 80, they become one entry, 1 to 80.
  auto& list = m_SegmentForceAssignments;
  if (list.size() > 1) {
    SortSegmentForceAssignments();
    // Runs from the back so that erasing entry i leaves the positions still to be visited as they
    // are. The earlier entry j takes in the range before i is erased.
    for (size_t i = list.size() - 1; i >= 1; --i) {
      for (size_t j = 0; j < i; ++j) {
        if (CSegmentForceAssignment::Matches(list[j], list[i]) == 0) continue;
        list[j].firstFrame = std::min(list[j].firstFrame, list[i].firstFrame);
        list[j].lastFrame = std::max(list[j].lastFrame, list[i].lastFrame);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
  }
  return true;
}

// Stable, so entries with the same first frame stay in the order in which they were added.
void ZIdCapDataFile::SortSegmentForceAssignments() {
  std::stable_sort(m_SegmentForceAssignments.begin(), m_SegmentForceAssignments.end(),
                   [](const CSegmentForceAssignment& x, const CSegmentForceAssignment& y) {
                     return x.firstFrame < y.firstFrame;
                   });
}

// Both numbers are worked out afresh from the signal names, so values from an earlier call do not
// survive. An assignment that matches no platform or structure ends with 0 in both.
void FindPlatformSignalsOfAssignment(const ZIdCapDataFile& file, CSegmentForceAssignment& a) {
  a.platformNumber = 0;
  a.structureNumber = 0;
  const int platforms = file.m_ForceItems.used;
  for (int p = 1; p <= platforms; ++p)
    if (IsOwnTriple(a, ForcePlatformSignalName(p))) a.platformNumber = p;
  const int structures = static_cast<int>(file.m_ForceStructureItems.items.size());
  for (int s = 1; s <= structures; ++s)
    for (int n = 1; n <= platforms; ++n)
      if (IsOwnTriple(a, ForceStructureSignalName(s, n))) {
        // A structure's signal name is built from the structure and a platform number, so a match
        // sets both.
        a.platformNumber = n;
        a.structureNumber = s;
      }
}

// Each sample chooses its slot by itself, so one source can land in different slots over time. Two
// platforms in one plane are summed in the same slot; if their planes differ, the second goes to
// the next slot.
void AccumulatePlatformForceIntoSlots(const std::string& folder, ZIdCapDataFile& file,
                                      std::vector<CRow*>& forceRows, std::vector<CRow*>& copRows,
                                      std::vector<CRow*>& freeMomentRows, ForceSlotKeys& keys,
                                      const CRow* sourceForce, const CRow* sourceCop,
                                      const CRow* sourceFreeMoment, int structure, int platform,
                                      int firstSample, int lastSample) {
  CDataTable* table = file.m_pDataTable;
  if (table == nullptr) return;
  // New slot rows get the full analog length, whatever range is asked for. A negative frame count
  // is taken as 0 before the conversion to size_t.
  const size_t slotSamples =
      static_cast<size_t>(file.m_AnalogSamplesPerFrame) * static_cast<size_t>(std::max(file.m_FrameCount, 0));
  const float pointRate = file.GetPointRate();
  // The keys are indexed by the 1-based sample number itself, so the length is one more than the
  // sample count and entry 0 is unused.
  const size_t keyLength = static_cast<size_t>(sourceForce ? sourceForce->GetFrameCount() : 0) + 1;
  const int firstT = std::max(firstSample, 1);

  for (int t = firstT; t <= lastSample; ++t) {
    int surface = 0;
    if (structure > 0) {
      // For a structure, the fourth component of the centre of pressure holds the index of the
      // loaded surface. The range is tested before the cast, and the negated comparison also drops
      // NaN.
      const float s = ReadSample(sourceCop, t, 3);
      if (!(s >= 0.0f) || s > 1.0e6f) continue;  // no surface carries the force (or no sample)
      surface = static_cast<int>(s);
    } else if (platform == 0) {
      continue;
    }
    const std::array<float, 3> key = {static_cast<float>(structure), static_cast<float>(platform),
                                      static_cast<float>(surface)};

    size_t slot = forceRows.size();
    if (platform != 0) {
      for (size_t k = 0; k < forceRows.size(); ++k) {
        if (k >= keys.size()) keys.resize(k + 1);
        // A sample past the end of a slot's keys has not been written yet and counts as free.
        const std::array<float, 3> held = static_cast<size_t>(t) < keys[k].size()
                                              ? keys[k][static_cast<size_t>(t)]
                                              : std::array<float, 3>{};
        const bool free = held[0] == 0.0f && held[1] == 0.0f && held[2] == 0.0f;
        // The cheap tests come first; the planes are compared only when another source already
        // holds this sample. The first slot that fits is taken.
        if (free || held == key ||
            AreForceSurfacesCoplanar(file.m_ForceStructureItems, file.m_ForceItems, static_cast<int>(held[0]),
                                     static_cast<int>(held[1]), static_cast<int>(held[2]), structure,
                                     platform, surface)) {
          slot = k;
          break;
        }
      }
    }
    if (slot == forceRows.size()) {
      const int n = static_cast<int>(forceRows.size()) + 1;
      CRow* rows[3] = {FindSlotRow(*table, file.m_FileName, SlotName("FORCE_", n), folder),
                       FindSlotRow(*table, file.m_FileName, SlotName("COP_", n), folder),
                       FindSlotRow(*table, file.m_FileName, SlotName("FREEMOMENT_", n), folder)};
      const char* stems[3] = {"FORCE_", "COP_", "FREEMOMENT_"};
      // Existing rows of this name are reused. If the FORCE row is missing, all three are made, so
      // that a new force row is not paired with an old COP or moment row.
      const bool fresh = rows[0] == nullptr;
      for (int r = 0; r < 3; ++r)
        if (fresh || rows[r] == nullptr)
          rows[r] = AddSlotRow(*table, file.m_FileName, SlotName(stems[r], n), folder, slotSamples,
                               r == 0 ? 0.0f : kMissing, pointRate * file.m_AnalogSamplesPerFrame, pointRate);
      // A row that could not be made is still appended, as null: the three lists must stay equally
      // long for slot to index them all. ReadVector and WriteVector accept null.
      forceRows.push_back(rows[0]);
      copRows.push_back(rows[1]);
      freeMomentRows.push_back(rows[2]);
    }
    if (keys.size() < forceRows.size()) keys.resize(forceRows.size());
    auto& slotKeys = keys[slot];
    // Sized for the whole source at once, so that the keys do not grow sample by sample.
    const size_t needed = std::max(keyLength, static_cast<size_t>(t) + 1);
    if (slotKeys.size() < needed) slotKeys.resize(needed);  // value-initialised: free (all zero)
    // The latest source replaces the key held here. It matched that key or lies in the same plane,
    // so the key still stands for the slot's plane.
    slotKeys[static_cast<size_t>(t)] = key;

    const float* rotation = SourceOrientation(file, structure, platform, surface);
    Vector3 force = ReadVector(forceRows[slot], t);
    Vector3 cop = ReadVector(copRows[slot], t);
    Vector3 moment = ReadVector(freeMomentRows[slot], t);
    // The slot's present values go in and come back combined with the source's, so running the
    // same source twice over a range feeds it in twice. Source and slot are read at the same
    // sample number t.
    CombineForces(force, cop, moment, ReadVector(sourceForce, t), ReadVector(sourceCop, t),
                  ReadVector(sourceFreeMoment, t), rotation);
    WriteVector(forceRows[slot], t, force);
    WriteVector(copRows[slot], t, cop);
    WriteVector(freeMomentRows[slot], t, moment);
  }
}

// For forces that are copied rather than summed: the values are written over the slot, so it must
// be free over the range. Without a free slot from firstSlotIndex on, a new one is opened at the
// end.
void CopyCustomForceIntoSlot(bool skip, const std::string& folder, ZIdCapDataFile& file,
                             std::vector<CRow*>& forceRows, std::vector<CRow*>& copRows,
                             std::vector<CRow*>& freeMomentRows, const CRow* sourceForce,
                             const CRow* sourceCop, const CRow* sourceFreeMoment, int firstSlotIndex,
                             int firstFrame, int lastFrame) {
  CDataTable* table = file.m_pDataTable;
  if (skip || table == nullptr || sourceForce == nullptr || sourceCop == nullptr ||
      sourceFreeMoment == nullptr)
    return;
  const CRow* sources[3] = {sourceForce, sourceCop, sourceFreeMoment};
  int copFrom = 0, copTo = 0;
  // Freedom is judged on the centre of pressure, so the range is counted in that row's samples.
  SampleRange(*sourceCop, file, firstFrame, lastFrame, copFrom, copTo);

  // One past the last slot, which stays the choice when the search finds none free.
  size_t slot = forceRows.size();
  for (size_t k = static_cast<size_t>(std::max(firstSlotIndex, 0)); k < forceRows.size(); ++k) {
    // Stops where a parallel list is shorter, as such a slot is not complete.
    if (k >= copRows.size() || k >= freeMomentRows.size()) break;
    if (SlotIsFree(forceRows[k], copRows[k], freeMomentRows[k], *sourceForce, *sourceCop, *sourceFreeMoment,
                   copFrom, copTo)) {
      slot = k;
      break;
    }
  }

  const int n = static_cast<int>(slot) + 1;
  const char* stems[3] = {"FORCE_", "COP_", "FREEMOMENT_"};
  std::vector<CRow*>* lists[3] = {&forceRows, &copRows, &freeMomentRows};
  CRow* rows[3] = {};
  for (int r = 0; r < 3; ++r) {
    rows[r] = FindSlotRow(*table, file.m_FileName, SlotName(stems[r], n), folder);
    if (rows[r] == nullptr) {
      const CRow& source = *sources[r];
      // A new row takes the length of its own source: for 100 frames of 10 samples, 1000 samples
      // for an analog source and 100 otherwise.
      const size_t samples = HasAnalogLength(source, file)
                                 ? static_cast<size_t>(file.m_AnalogSamplesPerFrame) *
                                       static_cast<size_t>(std::max(file.m_FrameCount, 0))
                                 : static_cast<size_t>(std::max(file.m_FrameCount, 0));
      rows[r] = AddSlotRow(*table, file.m_FileName, SlotName(stems[r], n), folder, samples,
                           r == 0 ? 0.0f : kMissing, source.rate, source.pointRate);
    }
    // Appends only for a new slot; a reused one is in the lists already.
    if (slot >= lists[r]->size()) lists[r]->push_back(rows[r]);
  }

  for (int r = 0; r < 3; ++r) {
    if (rows[r] == nullptr) continue;
    int from = 0, to = 0;
    // The range is taken per signal, since the force may be analog while the centre of pressure
    // has one sample per frame. Source and slot row then share the same sample numbers.
    SampleRange(*sources[r], file, firstFrame, lastFrame, from, to);
    for (int t = std::max(from, 1); t <= to; ++t) WriteVector(rows[r], t, ReadVector(sources[r], t));
  }
}

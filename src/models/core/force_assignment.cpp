/*
 * Decides which segment each force source acts on and turns the decisions into force rows per
 * segment. AssignForcePlates sorts the file's old entries by their flags, follows every source
 * through the frames, and gives each finished contact to the nearest segment. It ends by storing
 * the model's segment names, through which the next run translates the indices.
 * ComputeAssignedForces then reads that list, so it has to run afterwards, and widens the frame
 * ranges to analog samples. Both find their data through PlatformRow and NamedRow. Frames and
 * samples count from 1, and segment 0 never receives a force.
 */
#include "models/core/force_assignment.h"

#include <algorithm>
#include <cmath>

#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/force_assignments.h"
#include "data/motionfile/force_signals.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "force/segment_force_assignment.h"
#include "models/core/force_signal_rows.h"

// Only the wanted name is trimmed, not the segments' own names. Case is ignored, the first match
// wins, and -1 means that no segment has the name.
int32_t KineticsModel::FindSegmentIndex(const std::string& name) const {
  const std::string wanted = TrimmedBlanks(name);
  for (size_t i = 0; i < segments.size(); ++i)
    if (CompareNoCase(segments[i].name, wanted) == 0) return static_cast<int32_t>(i);
  return -1;
}

// The last non-zero component wins: (0, 1, 0) gives 1 and (0, 0, -1) gives 2. An axis of zeros
// keeps the default 2.
int32_t KineticsModel::VerticalComponent() const {
  int32_t v = 2;
  for (int32_t c = 0; c < 3; ++c)
    if (labAxialAxis[static_cast<size_t>(c)] != 0.0f) v = c;
  return v;
}

// The sign is taken at labAxialAxisIndex, while VerticalComponent scans the axis itself, so the
// two describe the same direction only when the index names the last non-zero component. The clamp
// keeps an index such as -1 inside the array, and a zero component counts as upward.
float KineticsModel::UpwardSign() const {
  const int32_t axial = std::clamp<int32_t>(labAxialAxisIndex, 0, 2);
  return labAxialAxis[static_cast<size_t>(axial)] < 0.0f ? -1.0f : 1.0f;
}

namespace kw::models {

namespace {

using kw::data::kMissing;
// The order matters: ComputeAssignedForces fills rows[0] to rows[2] from it and treats rows[0] as
// the force.
const SignalType kTypes[3] = {SignalTypes::FORCE, SignalTypes::COFP, SignalTypes::FREEMOMENT};

bool EqualNoCase(const std::string& a, const std::string& b) { return CompareNoCase(a, b) == 0; }

// The signals a force source of the contact detection reads.
struct Source {
  // For a structure, platform holds the output number within that structure. For a plain platform,
  // structure stays 0, and templateIndex is -1 unless the source came from a hand-over.
  FrameReader force, cop;
  int32_t platform = 0;
  int32_t structure = 0;
  int32_t templateIndex = -1;  // into the template list
};

// The state of one source's contact.
struct Contact {
  // Both vectors are indexed by segment: sums holds the absolute distances per axis added over the
  // contact, counts the frames that contributed. The count differs between segments when a pose is
  // missing in some frames.
  bool open = false;
  int32_t first = 0;
  std::vector<std::array<double, 3>> sums;
  std::vector<int32_t> counts;
};

// Segment and frames are left out of the comparison, so hand-overs that name the same three
// signals collapse into one source.
bool SameTemplate(const CSegmentForceAssignment& a, const CSegmentForceAssignment& b) {
  return a.forceType == b.forceType && a.copType == b.copType && a.freeMomentType == b.freeMomentType &&
         EqualNoCase(a.forceFolder, b.forceFolder) && EqualNoCase(a.forceName, b.forceName) &&
         EqualNoCase(a.copFolder, b.copFolder) && EqualNoCase(a.copName, b.copName) &&
         EqualNoCase(a.freeMomentFolder, b.freeMomentFolder) && EqualNoCase(a.freeMomentName, b.freeMomentName);
}

// The structure's output numbers: its surfaces when it combines their forces, else its platforms.
std::vector<int32_t> StructureOutputs(const CForceStructureItem& structure) {
  std::vector<int32_t> outputs;
  // Surfaces are numbered from 1, so three combined surfaces give 1, 2, 3. Otherwise the platform
  // numbers are used as they stand, for example 2 and 4.
  if (structure.combineForces) {
    for (size_t k = 0; k < structure.surfaces.size(); ++k) outputs.push_back(static_cast<int32_t>(k) + 1);
  } else {
    outputs.assign(structure.inputPlatforms.begin(), structure.inputPlatforms.end());
  }
  return outputs;
}

}  // namespace

// The row length decides how it is read. With 10 samples per frame and 200 frames, a row of 2000
// values gets step 10, and one of 200 values keeps step 1. The product is taken in 64 bits so that
// long files cannot overflow it.
FrameReader::FrameReader(const CRow* r, const ZIdCapDataFile& file) : row(r) {
  const int32_t spf = std::max<int32_t>(file.m_AnalogSamplesPerFrame, 1);
  if (r != nullptr &&
      static_cast<int64_t>(r->GetFrameCount()) == static_cast<int64_t>(spf) * file.m_FrameCount)
    step = spf;
}

float FrameReader::At(int32_t frame, int32_t component) const {
  // With step 10, frame 1 reads sample 1 and frame 3 reads sample 21.
  return row == nullptr ? kMissing : row->GetValue((frame - 1) * step + 1, component);
}

const CRow* PlatformRow(CDataTable& table, const ZIdCapDataFile& file, const std::string& name, SignalType type,
                        bool processedFirst) {
  // A missing processed row is no failure: the search falls back to the unprocessed one.
  const CRow* row = processedFirst ? table.FindSignal(file.GetFileName(), name, type, true, "") : nullptr;
  return row != nullptr ? row : table.FindSignal(file.GetFileName(), name, type, false, "");
}

const CRow* NamedRow(CDataTable& table, const ZIdCapDataFile& file, SignalType type, const std::string& folder,
                     const std::string& name) {
  if (name.empty()) return nullptr;
  const bool processed = IsProcessedFolderName(folder);
  return table.FindSignal(file.GetFileName(), name, type, processed, FolderNameFromFlag(processed, folder));
}

void AssignForcePlates(const KineticsModel& model, ZIdCapDataFile& file) {
  CDataTable* table = file.m_pDataTable;
  const float threshold = file.m_ForceItems.threshold;
  const int32_t v = model.VerticalComponent();
  const float sign = model.UpwardSign();
  const double maximum = model.segmentToCopDistance;

  // The flagged entries, their segment indices translated through the names they were made with.
  const std::vector<std::string>& oldNames = file.m_AssignmentSegmentNames;
  // An index outside the old name list yields an empty name, which leaves the entry untranslated.
  auto named = [&oldNames](int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < oldNames.size() ? oldNames[static_cast<size_t>(index)]
                                                                       : std::string();
  };
  // A name the model no longer has turns the index into -1. If the old names were Pelvis, RFT, LFT
  // and the model now lists Pelvis, LFT, RFT, index 1 becomes 2.
  auto translate = [&](int32_t& index) {
    if (index < 0 || static_cast<size_t>(index) >= oldNames.size()) return;
    index = model.FindSegmentIndex(oldNames[static_cast<size_t>(index)]);
  };
  std::vector<CSegmentForceAssignment> templates, manual, kept;
  // Entries are copied by value because their indices are changed here and the file's list is
  // cleared below.
  for (CSegmentForceAssignment a : file.m_SegmentForceAssignments) {
    if (a.autoFlag || a.customFlag) {
      if (!named(a.segmentIndex).empty()) {
        translate(a.segmentIndex);
        translate(a.originalSegmentIndex);
      }
    } else if (a.modifiedFlag) {
      const bool emptyName = a.segmentIndex >= 0 && static_cast<size_t>(a.segmentIndex) < oldNames.size() &&
                             oldNames[static_cast<size_t>(a.segmentIndex)].empty();
      if (!emptyName) {
        // An edited entry may have no segment (-1) and keeps that. Its original index is still
        // translated, because the comparison in close relies on it.
        if (a.segmentIndex != -1) translate(a.segmentIndex);
        translate(a.originalSegmentIndex);
      }
    }
    // The flags are tested in the order auto, custom, modified, and the first one set decides.
    // Entries with none of them are dropped here, and their contacts are detected anew.
    if (a.autoFlag) {
      if (std::none_of(templates.begin(), templates.end(),
                       [&a](const CSegmentForceAssignment& t) { return SameTemplate(t, a); }))
        templates.push_back(a);
    } else if (a.customFlag) {
      manual.push_back(a);
    } else if (a.modifiedFlag) {
      kept.push_back(a);
    }
  }
  std::vector<CSegmentForceAssignment>& list = file.m_SegmentForceAssignments;
  // The list is a reference into the file, so it may be emptied only now that all entries worth
  // keeping are copied.
  list.clear();

  // The sources: enabled platforms, the outputs of enabled structures, then the templates.
  std::vector<Source> sources;
  // Without a data table there are no sources and no contacts, but the kept, handed-over and
  // manual entries still return to the list below.
  if (table != nullptr) {
    const bool processedFirst = table->UseProcessedForces != 0;
    for (int32_t p = 1; p <= file.m_ForceItems.used; ++p) {
      const CForceItem* item = file.m_ForceItems.GetPlatform(p);
      if (item == nullptr || !item->useForKinetics) continue;
      const std::string name = ForcePlatformSignalName(p);
      Source s;
      s.force = FrameReader(PlatformRow(*table, file, name, SignalTypes::FORCE, processedFirst), file);
      s.cop = FrameReader(PlatformRow(*table, file, name, SignalTypes::COFP, processedFirst), file);
      s.platform = p;
      sources.push_back(s);
    }
    for (size_t si = 0; si < file.m_ForceStructureItems.items.size(); ++si) {
      const CForceStructureItem& structure = file.m_ForceStructureItems.items[si];
      if (!structure.useForKinetics) continue;
      for (int32_t output : StructureOutputs(structure)) {
        const std::string name = ForceStructureSignalName(static_cast<int>(si) + 1, output);
        Source s;
        // Structure outputs are looked up only among the unprocessed rows, whatever the table's
        // UseProcessedForces says.
        s.force = FrameReader(PlatformRow(*table, file, name, SignalTypes::FORCE, false), file);
        s.cop = FrameReader(PlatformRow(*table, file, name, SignalTypes::COFP, false), file);
        s.platform = output;
        s.structure = static_cast<int32_t>(si) + 1;
        sources.push_back(s);
      }
    }
    for (size_t t = 0; t < templates.size(); ++t) {
      const CSegmentForceAssignment& a = templates[t];
      Source s;
      s.force = FrameReader(NamedRow(*table, file, a.forceType, a.forceFolder, a.forceName), file);
      s.cop = FrameReader(NamedRow(*table, file, a.copType, a.copFolder, a.copName), file);
      s.templateIndex = static_cast<int32_t>(t);
      sources.push_back(s);
    }
  }

  // The segments that can take a force.
  std::vector<int32_t> candidates;
  // The loop starts at 1, which excludes segment 0, and kinematic-only segments are left out too.
  for (size_t s = 1; s < model.segments.size(); ++s)
    if (!model.segments[s].kinematicOnly) candidates.push_back(static_cast<int32_t>(s));
  std::vector<Contact> contacts(sources.size());
  for (Contact& c : contacts) {
    c.sums.assign(model.segments.size(), {0.0, 0.0, 0.0});
    c.counts.assign(model.segments.size(), 0);
  }
  std::vector<bool> templateUsed(templates.size(), false);

  // Ends the contact of source k at frame last. For each candidate the sums are divided by its own
  // frame count and combined into one length: sums of 0.2, 0.1 and 0.2 over 10 frames give means
  // 0.02, 0.01, 0.02 and a distance of 0.03. Segments without a frame are skipped, which also
  // avoids dividing by zero. On a tie the lower segment index stays.
  auto close = [&](size_t k, int32_t last) {
    Contact& c = contacts[k];
    int32_t chosen = -1;
    double best = 0.0;
    for (int32_t s : candidates) {
      const int32_t n = c.counts[static_cast<size_t>(s)];
      if (n == 0) continue;
      const auto& sum = c.sums[static_cast<size_t>(s)];
      const double d = std::sqrt((sum[0] / n) * (sum[0] / n) + (sum[1] / n) * (sum[1] / n) + (sum[2] / n) * (sum[2] / n));
      if (d < 999999.0 && d < maximum && (chosen < 0 || d < best)) {
        chosen = s;
        best = d;
      }
    }
    const Source& source = sources[k];
    if (chosen >= 0) {
      // An edited entry stands in for the contact it was made from. If platform 2 was detected on
      // segment 5 for frames 40 to 95 and then edited, finding that same contact again adds
      // nothing; otherwise it would be listed twice. The original fields are compared, since the
      // current ones hold the edit.
      const bool vetoed = std::any_of(kept.begin(), kept.end(), [&](const CSegmentForceAssignment& e) {
        return e.platformNumber == (source.templateIndex >= 0 ? 0 : source.platform) &&
               e.originalFirstFrame == c.first && e.originalLastFrame == last && e.originalSegmentIndex == chosen;
      });
      if (!vetoed) {
        CSegmentForceAssignment record;
        if (source.templateIndex >= 0) {
          // Copying the template carries over its signal names and flags. The zero platform and
          // structure numbers make ComputeAssignedForces treat the record as a custom one.
          record = templates[static_cast<size_t>(source.templateIndex)];
          record.platformNumber = record.structureNumber = 0;
          templateUsed[static_cast<size_t>(source.templateIndex)] = true;
        } else {
          record.platformNumber = source.platform;
          record.structureNumber = source.structure;
        }
        // The original fields record what was detected, so that a later run can recognise the
        // contact after an edit.
        record.segmentIndex = record.originalSegmentIndex = chosen;
        record.firstFrame = record.originalFirstFrame = c.first;
        record.lastFrame = record.originalLastFrame = last;
        list.push_back(record);
      }
    }
    // The reset also runs when no segment was chosen, so the next contact of this source starts
    // from zero.
    c.open = false;
    std::fill(c.sums.begin(), c.sums.end(), std::array<double, 3>{0.0, 0.0, 0.0});
    std::fill(c.counts.begin(), c.counts.end(), 0);
  };

  const int32_t frames = file.m_FrameCount;
  // Frames form the outer loop, so detected entries are listed by the frame at which their contact
  // closes, then by source.
  for (int32_t f = 1; f <= frames; ++f) {
    for (size_t k = 0; k < sources.size(); ++k) {
      Contact& c = contacts[k];
      const float vertical = sign * sources[k].force.At(f, v);
      // The row test is needed because a reader without a row returns the negative missing value,
      // which a downward axis would turn into a large positive load.
      const bool loaded = sources[k].force.row != nullptr && vertical >= threshold;
      if (loaded && !c.open) {
        c.open = true;
        c.first = f;
      }
      if (loaded) {
        const float cop[3] = {sources[k].cop.At(f, 0), sources[k].cop.At(f, 1), sources[k].cop.At(f, 2)};
        for (int32_t s : candidates) {
          // A segment without a pose in this frame is skipped for this frame only; its sum and
          // count stay in step.
          if (file.GetSegmentResidual(f, s) == kMissing) continue;
          const float* r = file.GetSegmentRotation(f, s);
          const float* o = file.GetSegmentPosition(f, s);
          if (r == nullptr || o == nullptr) continue;
          const auto& a = model.segments[static_cast<size_t>(s)].pointA;
          auto& sum = c.sums[static_cast<size_t>(s)];
          for (int i = 0; i < 3; ++i) {
            // Takes the local point A into the lab: component i uses elements i, 3 + i and 6 + i
            // of the rotation, then adds the position. With an identity rotation, A = (0, 0, -0.1)
            // and position (1, 2, 0.5) give (1, 2, 0.4).
            const double centre = r[i] * a[0] + r[3 + i] * a[1] + r[6 + i] * a[2] + o[i];
            // Absolute values keep offsets to opposite sides from cancelling: +0.1 and -0.1 add up
            // to 0.2.
            sum[static_cast<size_t>(i)] += std::fabs(centre - cop[i]);
          }
          ++c.counts[static_cast<size_t>(s)];
        }
      }
      // A contact ends at the first frame below the threshold, or at the last frame of the file
      // while it is still loaded.
      if (c.open && !loaded) close(k, f - 1);
      else if (c.open && f == frames) close(k, f);
    }
  }

  list.insert(list.end(), kept.begin(), kept.end());
  // A hand-over that met no contact stays, so that a later run still finds it.
  for (size_t t = 0; t < templates.size(); ++t)
    if (!templateUsed[t]) list.push_back(templates[t]);

  // Manual entries come last because they are matched against everything already listed, including
  // the kept ones. Only the first match counts: result 3 takes over the manual first frame, 4 the
  // manual last frame, and any other non-zero result leaves the listed entry as it is.
  for (const CSegmentForceAssignment& m : manual) {
    bool merged = false;
    for (CSegmentForceAssignment& existing : list) {
      const int match = CSegmentForceAssignment::Matches(m, existing);
      if (match == 0) continue;
      if (match == 3) existing.firstFrame = m.firstFrame;
      if (match == 4) existing.lastFrame = m.lastFrame;
      merged = true;
      break;
    }
    if (!merged) list.push_back(m);
  }

  // This has to stay at the end, because oldNames refers to this same vector and the translation
  // above needs its former content.
  file.m_AssignmentSegmentNames.clear();
  for (const KineticsSegment& segment : model.segments) file.m_AssignmentSegmentNames.push_back(segment.name);
}

void ComputeAssignedForces(const KineticsModel& model, ZIdCapDataFile& file) {
  CDataTable* table = file.m_pDataTable;
  int32_t entry = 0;
  if (table == nullptr || !table->FindFileEntry(file.GetFileName(), entry)) return;
  // The applied forces of an earlier run, processed or not (the new ones are summed into their rows).
  for (CRow* row : FileRows(table, file.GetFileName(), SignalTypes::KINETIC_KINEMATIC)) {
    const std::string& name = row->signalName;
    // The name and folder belong to the row being deleted, so the call is given copies of them.
    if (name.rfind("FORCE", 0) == 0 || name.rfind("COP", 0) == 0 || name.rfind("FREEMOMENT", 0) == 0)
      table->DeleteSignal(std::string(name), SignalTypes::KINETIC_KINEMATIC, file.GetFileName(), row->processed,
                          std::string(row->folder));
  }
  const int32_t frames = file.m_FrameCount;
  const int32_t spf = std::max<int32_t>(file.m_AnalogSamplesPerFrame, 1);
  const int64_t lastSample = static_cast<int64_t>(spf) * frames;
  for (size_t s = 1; s < model.segments.size(); ++s) {
    const std::string& folder = model.segments[s].name;
    // These rows and keys live for one segment and are passed to every call for it, so several
    // platforms on the same segment build up one common set of slots.
    std::vector<CRow*> forceRows, copRows, momentRows;
    ForceSlotKeys keys;
    const CSegmentForceAssignment* custom = nullptr;
    for (CSegmentForceAssignment& a : file.m_SegmentForceAssignments) {
      if (a.segmentIndex != static_cast<int32_t>(s)) continue;
      // An entry with neither number is a custom force. Only the first one of a segment is used,
      // and it waits until the platforms are done.
      if (a.structureNumber <= 0 && a.platformNumber <= 0) {
        if (custom == nullptr) custom = &a;
        continue;
      }
      const bool structure = a.structureNumber > 0;
      const std::string name = structure ? ForceStructureSignalName(a.structureNumber, a.platformNumber)
                                         : ForcePlatformSignalName(a.platformNumber);
      const CRow* rows[3];
      for (int t = 0; t < 3; ++t) rows[t] = PlatformRow(*table, file, name, kTypes[t], !structure);
      if (rows[0] == nullptr) continue;
      // The limits are written back into the file's entry. With 200 frames, 0 to 250 becomes 1 to
      // 200. The upper bound is at least firstFrame, because std::clamp needs its bounds in order.
      a.firstFrame = std::max(a.firstFrame, 1);
      a.lastFrame = std::clamp(a.lastFrame, a.firstFrame, std::max(frames, a.firstFrame));
      // Each frame becomes its first sample, and the bounds limit how far the range may grow. With
      // 10 samples per frame, frames 5 to 8 start as 41 to 71 and may widen to 32 to 80: back to
      // just after the first sample of frame 4, and on to the last sample of frame 8.
      int64_t s0 = static_cast<int64_t>(a.firstFrame - 1) * spf + 1;
      int64_t s1 = static_cast<int64_t>(a.lastFrame - 1) * spf + 1;
      const int64_t lower = std::max<int64_t>(static_cast<int64_t>(a.firstFrame - 2) * spf + 2, 1);
      const int64_t upper = std::min<int64_t>(static_cast<int64_t>(spf) * a.lastFrame, rows[0]->GetFrameCount());
      if (spf > 1) {
        // Contacts are detected from one sample per frame, so their true edges lie between frames.
        // The range grows sample by sample while the force is not exactly zero.
        auto loaded = [&rows](int64_t sample) {
          const int32_t i = static_cast<int32_t>(sample);
          const float x = rows[0]->GetValue(i, 0), y = rows[0]->GetValue(i, 1), z = rows[0]->GetValue(i, 2);
          return x * x + y * y + z * z > 0.0f;
        };
        while (s0 > lower && loaded(s0 - 1)) --s0;
        if (s1 != lastSample)
          while (s1 < upper && loaded(s1 + 1)) ++s1;
      }
      AccumulatePlatformForceIntoSlots(folder, file, forceRows, copRows, momentRows, keys, rows[0], rows[1], rows[2],
                                       a.structureNumber, a.platformNumber, static_cast<int>(s0), static_cast<int>(s1));
    }
    // The custom force goes in after the platforms, using the same rows. It is passed frame
    // numbers, not the widened sample range used above.
    if (custom != nullptr && custom->structureNumber == 0) {
      const CRow* force = NamedRow(*table, file, custom->forceType, custom->forceFolder, custom->forceName);
      if (force != nullptr)
        CopyCustomForceIntoSlot(false, folder, file, forceRows, copRows, momentRows, force,
                                NamedRow(*table, file, custom->copType, custom->copFolder, custom->copName),
                                NamedRow(*table, file, custom->freeMomentType, custom->freeMomentFolder,
                                         custom->freeMomentName),
                                0, custom->firstFrame, custom->lastFrame);
    }
  }
}

}  // namespace kw::models

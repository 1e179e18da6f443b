/*
 * Explains in the log, as warnings, why a motion file has no kinetics or unassigned platform
 * loads. It runs on the results of the earlier steps, reading the force assignments and the stored
 * proximal torques, so it must come after them. Reversed platforms are named first, then segments
 * without a centre of mass, uncovered platform contacts and finally segments without kinetics. The
 * list of segments without a centre gathered early also serves to explain the uncovered contacts.
 * Neither the model nor the file's assignments are changed.
 */
#include "models/core/kinetics_report.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/processing_log.h"
#include "core/strings.h"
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

std::string NameList(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : ", ") + names[i];
  return text;
}

// The frame ranges (first, last) of a platform's loaded contacts.
std::vector<std::pair<int32_t, int32_t>> LoadedRanges(const KineticsModel& model, const ZIdCapDataFile& file,
                                                      const CRow* force) {
  std::vector<std::pair<int32_t, int32_t>> ranges;
  const FrameReader reader(force, file);
  const int32_t v = model.VerticalComponent();
  const float sign = model.UpwardSign();
  int32_t first = 0;
  // Runs one frame past the end so that a contact still open at the last frame gets closed. With 5
  // frames loaded from 3 on, frame 6 counts as unloaded and stores (3, 5); the frame test comes
  // first, so the reader is not asked for frame 6.
  for (int32_t f = 1; f <= file.m_FrameCount + 1; ++f) {
    const bool loaded = f <= file.m_FrameCount && sign * reader.At(f, v) >= file.m_ForceItems.threshold;
    if (loaded && first == 0) first = f;
    if (!loaded && first != 0) {
      ranges.emplace_back(first, f - 1);
      first = 0;
    }
  }
  return ranges;
}

// One shared frame is enough: an assignment of frames 50-80 covers a contact of 10-50. Entries
// with a non-zero structure number or a negative segment index do not count.
bool Covered(const ZIdCapDataFile& file, int32_t platform, int32_t first, int32_t last) {
  for (const CSegmentForceAssignment& a : file.m_SegmentForceAssignments)
    if (a.structureNumber == 0 && a.platformNumber == platform && a.segmentIndex >= 0 &&
        a.firstFrame <= last && a.lastFrame >= first)
      return true;
  return false;
}

bool HasValue(const CRow* row) {
  // A component count below 1 must leave here, since it is the step of the loop and 0 would never
  // end it.
  if (row == nullptr || row->componentsStored < 1) return false;
  // Looks at the first component of each frame only.
  for (size_t i = 0; i < row->samples.size(); i += static_cast<size_t>(row->componentsStored))
    if (row->samples[i] != kMissing) return true;
  return false;
}

}  // namespace

bool LacksCentreOfMass(const KineticsSegment& segment) {
  // One bad coordinate is enough. The finite test catches NaN, which would pass the comparison of
  // magnitudes.
  for (const float c : segment.pointA)
    if (!std::isfinite(c) || std::fabs(c) >= std::fabs(kMissing)) return true;
  return false;
}

void ReportKineticsGaps(const KineticsModel& model, const ZIdCapDataFile& file, CProcessingLog& log) {
  CDataTable* table = file.m_pDataTable;
  // Index 0 is the laboratory, so a model with fewer than two segments has nothing to report on.
  if (table == nullptr || model.segments.size() < 2) return;
  const std::string& path = file.GetFileName();
  const auto warn = [&](const std::string& text) {
    log.AddString("\tWarning! " + path + ": " + text, LOG_WARNING);
  };

  for (int32_t p = 1; p <= static_cast<int32_t>(file.m_ReversedPlatformLoads.size()); ++p) {
    const std::string reversed = ReversedPlatformLoadText(file, p);
    if (!reversed.empty()) warn(reversed + ".");
  }

  // Kinematic-only segments are left out, as they take no forces and need no centre of mass.
  std::vector<std::string> withoutCentre;
  bool anyTakesForces = false;
  for (size_t s = 1; s < model.segments.size(); ++s) {
    const KineticsSegment& segment = model.segments[s];
    if (segment.kinematicOnly) continue;
    anyTakesForces = true;
    if (LacksCentreOfMass(segment)) withoutCentre.push_back(segment.name);
  }
  for (const std::string& name : withoutCentre)
    warn("segment " + name +
         " has no centre of mass (a centre-of-mass distance of its geometry gives no number): no force is "
         "assigned to it, and no segment whose kinetic chain holds it has kinetics.");

  // Loaded contacts of a platform that no assignment covers.
  const bool processedFirst = table->UseProcessedForces != 0;
  for (int32_t p = 1; p <= file.m_ForceItems.used; ++p) {
    const CForceItem* item = file.m_ForceItems.GetPlatform(p);
    // Platforms excluded from the kinetics may be loaded without a warning.
    if (item == nullptr || !item->useForKinetics) continue;
    const CRow* force =
        PlatformRow(*table, file, ForcePlatformSignalName(p), SignalTypes::FORCE, processedFirst);
    std::vector<std::string> missed;
    // Frames are counted from 1 and both ends are included, so a contact from 12 to 40 reads
    // "12-40".
    for (const auto& [first, last] : LoadedRanges(model, file, force))
      if (!Covered(file, p, first, last)) missed.push_back(FormatStdString("%d-%d", first, last));
    if (missed.empty()) continue;
    // The distance is given as a reason only if some segment can take forces at all; otherwise no
    // distance would have helped.
    std::string why = anyTakesForces ? FormatStdString(
                                           "no segment's centre of gravity stays within %g m of the "
                                           "centre of pressure",
                                           static_cast<double>(model.segmentToCopDistance))
                                     : std::string("every segment of the model is kinematic only");
    if (anyTakesForces && !withoutCentre.empty())
      why += " (" + NameList(withoutCentre) + " without a centre of mass)";
    warn(FormatStdString("force platform %d is loaded at frames %s but assigned to no segment: ", p,
                         NameList(missed).c_str()) +
         why + ".");
  }

  // Segments whose kinetics are missing at every frame, grouped by the reason.
  std::map<std::string, std::vector<std::string>> byReason;
  for (size_t s = 1; s < model.segments.size(); ++s) {
    const KineticsSegment& segment = model.segments[s];
    if (segment.kinematicOnly) continue;
    // A single stored torque value takes the segment off the list, so gaps at some of the frames
    // are not reported.
    if (HasValue(
            table->FindSignal(path, "ProxEndTorque", SignalTypes::KINETIC_KINEMATIC, true, segment.name)))
      continue;
    const std::vector<int32_t>* chain = nullptr;
    // A chain is found by its first entry, the segment it belongs to, not by its position. The
    // search starts at 1 to pass over the laboratory's chain.
    for (size_t c = 1; c < model.chains.size() && chain == nullptr; ++c)
      if (!model.chains[c].empty() && model.chains[c][0] == static_cast<int32_t>(s)) chain = &model.chains[c];
    std::string reason = "their kinetic chains' poses or kinematics are missing at every frame";
    if (chain == nullptr) {
      reason = "they have no kinetic chain";
    } else {
      std::vector<std::string> lacking;
      // The whole chain is checked, because a distal segment without a centre of mass also stops
      // the kinetics of those proximal to it.
      for (const int32_t k : *chain)
        if (k >= 1 && static_cast<size_t>(k) < model.segments.size() &&
            LacksCentreOfMass(model.segments[static_cast<size_t>(k)]))
          lacking.push_back(model.segments[static_cast<size_t>(k)].name);
      if (!lacking.empty())
        reason = "their kinetic chains hold " + NameList(lacking) + ", without a centre of mass";
    }
    // The reason text is the key, so segments with the same reason share one warning and keep
    // their model order in it.
    byReason[reason].push_back(segment.name);
  }
  for (const auto& [reason, names] : byReason)
    warn("no kinetics at any frame for " + NameList(names) + ": " + reason + ".");
}

}  // namespace kw::models

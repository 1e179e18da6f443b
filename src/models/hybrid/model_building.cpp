// Building a hybrid model: every segment built from its definition in passes (segments and
// landmarks depend on one another), the landmarks computed as their segments become available,
// the joints found from the closeness of segment ends, the inverse-kinematics links checked and
// the kinetic chains rebuilt. The report goes to the processing-results window.
#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "core/strings.h"
#include "models/core/model_results.h"
#include "models/hybrid/hybrid_model.h"
#include "workspace/file_list.h"
#include "models/core/name_compare.h"

namespace {

struct JointName {
  const char* distal;
  const char* joint;
};
constexpr JointName kJointNames[] = {
    {"RFT", "RANKLE"},    {"RSK", "RKNEE"}, {"RTH", "RHIP"},      {"LFT", "LANKLE"},    {"LSK", "LKNEE"},
    {"LTH", "LHIP"},      {"RHA", "RWRIST"}, {"RFA", "RELBOW"},   {"RAR", "RSHOULDER"}, {"LHA", "LWRIST"},
    {"LFA", "LELBOW"},    {"LAR", "LSHOULDER"}, {"RPV", "WAIST"}, {"RTK", "WAIST_RTK"}, {"RTA", "WAIST_RTA"},
    {"RHE", "NECK"},      {"RFH", "RELBOW"}, {"LFH", "LELBOW"},   {"RPA", "RPA_JOINT"}, {"LPA", "LPA_JOINT"},
};

struct DefaultProximal {
  const char* segment;
  const char* proximal;
};
constexpr DefaultProximal kDefaultProximals[] = {
    {"RPV", "RTA"}, {"RTH", "RPV"}, {"RSK", "RTH"}, {"RFT", "RSK"}, {"LTH", "RPV"}, {"LSK", "LTH"}, {"LFT", "LSK"},
    {"RAR", "RTA"}, {"RFA", "RAR"}, {"RHA", "RFA"}, {"LAR", "RTA"}, {"LFA", "LAR"}, {"LHA", "LFA"}, {"RHE", "RTA"},
};


bool IsDistalCode(const std::string& name, bool ignoreCase) {
  for (const JointName& row : kJointNames) {
    if (ignoreCase ? EqualNoCase(name, row.distal) : name == row.distal) return true;
  }
  return false;
}

std::string JointNameOf(const std::string& distal) {
  for (const JointName& row : kJointNames) {
    if (distal == row.distal) return row.joint;
  }
  return distal + "_JOINT";
}

float Distance(const std::array<float, 3>& a, const std::array<float, 3>& b) {
  const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A build of this many segments or more logs its progress every this many segments.
constexpr int32_t kBuildProgressSegments = 1000;

bool Usable(const CSegment_Base* segment) { return segment != nullptr && segment->isBuilt && !segment->kinematicOnly; }

// The segments whose distal end may be close enough to a segment's proximal end to make a joint:
// distal ends in cells of half the largest joint distance, so that the cells within two of a
// proximal end's hold every distal end within that distance. Without such a bound (a radius or position that is
// not a finite number) every usable segment is a candidate. Candidates come in segment order.
class JointCandidates {
 public:
  explicit JointCandidates(const LinkModel_Hybrid& model) : model_(model) {
    const size_t n = model.segments.size();
    float largestDistal = 0.0f, largestProximal = 0.0f;
    bool finite = true;
    for (size_t j = 1; j < n && finite; ++j) {
      const CSegment_Base* s = model.segments[j].get();
      if (!Usable(s)) continue;
      finite = std::isfinite(s->distalRadius) && std::isfinite(s->proximalRadius);
      for (size_t c = 0; c < 3 && finite; ++c)
        finite = std::isfinite(s->distalEndPosition[c]) && std::isfinite(s->proximalEndPosition[c]);
      largestDistal = std::max(largestDistal, s->distalRadius);
      largestProximal = std::max(largestProximal, s->proximalRadius);
    }
    // No pair's limit (tolerance + 1.1 times the larger radius) exceeds this one.
    const double bound = static_cast<double>(model.jointTolerance) +
                         static_cast<double>(1.1f) * static_cast<double>(std::max(largestDistal, largestProximal));
    cell_ = 0.5 * std::max(bound, 1e-6) * (1.0 + 1e-6);
    if (!finite || !std::isfinite(cell_) || !std::isfinite(model.jointTolerance)) {
      all_ = true;
      return;
    }
    for (size_t j = 1; j < n && !all_; ++j) {
      const CSegment_Base* s = model.segments[j].get();
      if (!Usable(s)) continue;
      Key key;
      if (!CellOf(s->distalEndPosition, key)) all_ = true;
      else cells_[key].push_back(j);
    }
  }

  // The candidate proximal segments for distal's proximal end, ascending.
  void Near(const CSegment_Base& distal, std::vector<size_t>& out) const {
    out.clear();
    Key centre;
    if (all_ || !CellOf(distal.proximalEndPosition, centre)) {
      for (size_t j = 1; j < model_.segments.size(); ++j) out.push_back(j);
      return;
    }
    for (int64_t dx = -2; dx <= 2; ++dx)
      for (int64_t dy = -2; dy <= 2; ++dy)
        for (int64_t dz = -2; dz <= 2; ++dz) {
          const auto found = cells_.find(Key{centre.x + dx, centre.y + dy, centre.z + dz});
          if (found != cells_.end()) out.insert(out.end(), found->second.begin(), found->second.end());
        }
    std::sort(out.begin(), out.end());
  }

 private:
  struct Key {
    int64_t x, y, z;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return std::hash<int64_t>()(k.x * 73856093 ^ k.y * 19349663 ^ k.z * 83492791);
    }
  };
  bool CellOf(const std::array<float, 3>& p, Key& key) const {
    double c[3];
    for (size_t i = 0; i < 3; ++i) {
      c[i] = std::floor(static_cast<double>(p[i]) / cell_);
      if (!(std::fabs(c[i]) < 1e15)) return false;
    }
    key = Key{static_cast<int64_t>(c[0]), static_cast<int64_t>(c[1]), static_cast<int64_t>(c[2])};
    return true;
  }

  const LinkModel_Hybrid& model_;
  double cell_ = 1.0;
  bool all_ = false;
  std::unordered_map<Key, std::vector<size_t>, KeyHash> cells_;
};

void Copy(CProcessingLog& to, const CProcessingLog& from, int onlySeverity = -1, int exceptSeverity = -1) {
  for (const CProcessingLogEntry& entry : from.entries) {
    if (onlySeverity >= 0 && entry.severity != onlySeverity) continue;
    if (exceptSeverity >= 0 && entry.severity == exceptSeverity) continue;
    to.entries.push_back(entry);
  }
}

// A warning for every marker a segment or landmark names (as a TARGET) that the standing trial
// does not hold: what uses it is then left without it, in every frame.
void WarnOfMissingMarkers(const LinkModel_Hybrid& model, CProcessingLog& log) {
  std::set<std::string> warned;
  const auto check = [&](const std::string& name, const std::string& user) {
    const std::string marker = TrimmedBlanks(name);
    std::string kind;
    std::array<float, 3> at{};
    if (marker.empty() || model.GetStaticItemLocation(marker, kind, "TARGET", at)) return;
    if (!warned.insert(user + "\n" + marker).second) return;
    log.AddString("\tWarning! " + user + " names the marker " + marker + ", which the standing trial " +
                      model.GetCalibrationFilePath() + " does not hold.",
                  LOG_WARNING);
  };
  for (size_t i = 1; i < model.segments.size(); ++i) {
    const CSegment_Hybrid_Base* segment = model.HybridSegmentAt(i);
    if (segment == nullptr || segment->useFixedPose) continue;
    const std::string user = "Segment " + segment->GetName();
    for (const SegmentProperty& property : segment->properties)
      if (!property.internal && CompareNoCase(property.kind, "TARGET") == 0) check(property.value, user);
    for (size_t k = 0; k < segment->trackingTargetNames.size(); ++k)
      if (k < segment->trackingTargetKinds.size() && CompareNoCase(segment->trackingTargetKinds[k], "TARGET") == 0)
        check(segment->trackingTargetNames[k], user);
  }
  for (const auto& landmark : model.landmarks) {
    if (!landmark->useTargets || !model.PendingLandmarkReason(*landmark).empty()) continue;
    for (size_t k = 0; k < landmark->targetNames.size() && k < landmark->targetTypes.size(); ++k)
      if (CompareNoCase(landmark->targetTypes[k], "TARGET") == 0) check(landmark->targetNames[k], "Landmark " + landmark->name);
  }
}

}  // namespace

bool SegmentPairExists(const LinkModel_Hybrid& model, const std::string& segment, const std::string& proximal) {
  if (!IsDistalCode(segment, true) || !IsDistalCode(proximal, true) || EqualNoCase(segment, proximal)) return false;
  return Usable(model.FindBodySegment(segment)) && Usable(model.FindBodySegment(proximal));
}

bool HasDefaultProximalSegment(const LinkModel_Hybrid& model, const std::string& segment) {
  for (const DefaultProximal& row : kDefaultProximals) {
    if (EqualNoCase(segment, row.segment)) return SegmentPairExists(model, segment, row.proximal);
  }
  return false;
}

bool LinkModel_Hybrid::BuildSegment(CSegment_Hybrid_Base& segment, CProcessingLog& log) {
  return segment.Calibrate(*this, log);
}

void LinkModel_Hybrid::BuildModel(CProcessingLog& log) {
  // The landmarks grouped by segment for the passes below (each pass places a segment's own).
  struct Groups {
    explicit Groups(LinkModel_Hybrid& m) : model(m) { model.PrepareLandmarkGroups(); }
    ~Groups() { model.ReleaseLandmarkGroups(); }
    LinkModel_Hybrid& model;
  } groups(*this);
  CProcessingLog report = kw::models::NewModelLog();
  CProcessingLog failures = kw::models::NewModelLog();
  CProcessingLog scratch = kw::models::NewModelLog();
  CProcessingLog buildNotes = kw::models::NewModelLog();
  log.AddMessageName(24226, modelName);
  modelLog->entries.clear();
  report.AddString(FormatStdString("%s %s", "Building Model\t\t\n", modelName.c_str()), LOG_SEPARATOR);
  modelMetrics.EvaluateAll("", modelName);
  // A mass never entered (0, or an empty metric) is built with 1 kg, which is not the subject's.
  if (!(GetSubjectMass() > 0.0)) {
    buildNotes.AddMessage(23017);
    AssumeSubjectMass(1.0);
  }
  if (!HasSubjectMass()) {
    buildNotes.AddString(kw::models::NoSubjectMassText(*this), LOG_WARNING);
  }
  for (const auto& landmark : landmarks) {
    landmark->location[0] = kModelMissing;
    landmark->offsetEvaluated = {true, true, true};
  }
  scratch.entries.clear();
  if (CalibrateLandmarks("", &scratch, false) != 0) {
    report.AddMessage(24228);
    Copy(report, scratch, -1, LOG_ERROR);
  }
  const int32_t n = static_cast<int32_t>(segments.size());
  int32_t pass = 0;
  while (pass < 2 * n) {
    ++pass;
    bool changed = false;
    failures.entries = buildNotes.entries;
    bool header = true;
    for (int32_t i = 1; i < n; ++i) {
      // A long build says how far it is.
      if (pass == 1 && i % kBuildProgressSegments == 0)
        kw::models::ProgressLog(log).AddString(
            FormatStdString("\tBuilding model %s: segment %d of %d.", modelName.c_str(), i, n - 1), LOG_INFORMATION);
      CSegment_Base* base = segments[static_cast<size_t>(i)].get();
      if (base == nullptr) continue;
      auto* segment = dynamic_cast<CSegment_Hybrid_Base*>(base);
      if (pass == 1 || !base->isBuilt) {
        if (base->useFixedPose) {
          base->isBuilt = 1;
        } else if (segment != nullptr) {
          scratch.entries.clear();
          if (!BuildSegment(*segment, scratch)) {
            Copy(failures, scratch);
          } else {
            if (header) {
              report.AddMessage(25111);
              header = false;
            }
            Copy(report, scratch);
            changed = true;
          }
        }
      }
      scratch.entries.clear();
      if (CalibrateLandmarks(base->GetName(), &scratch, false) != 0) {
        report.AddString("\nLandmarks computed using Segment " + base->GetName(), LOG_INFORMATION);
        Copy(report, scratch, -1, LOG_ERROR);
        changed = true;
        header = true;
      }
    }
    if (modelMetrics.EvaluateAll("", modelName)) changed = true;
    scratch.entries.clear();
    if (CalibrateLandmarks("", &scratch, false) != 0) {
      report.AddMessage(24228);
      Copy(failures, scratch, LOG_ERROR);
      Copy(report, scratch, -1, LOG_ERROR);
      continue;
    }
    Copy(failures, scratch, LOG_ERROR);
    if (!changed) break;
  }
  scratch.entries.clear();
  CalibrateLandmarks("", &scratch, true);
  for (int32_t i = 1; i < n; ++i) {
    if (segments[static_cast<size_t>(i)]) CalibrateLandmarks(segments[static_cast<size_t>(i)]->GetName(), &scratch, true);
  }
  Copy(failures, scratch);
  if (pass >= 2 * n) report.AddString("\tWarning! Build Model has performed the maximum number of iterations", LOG_ERROR);
  scratch.entries.clear();
  FindJoints(scratch);
  report.AddString("\nJoints Found\n", LOG_SEPARATOR);
  Copy(report, scratch);
  scratch.entries.clear();
  if (UpdateIKProperties(&scratch)) {
    report.AddString("\nInverse Kinematics\n", LOG_INFORMATION);
    Copy(report, scratch);
  }
  BuildKineticChains();
  const bool hasCalibration =
      g_pWorkspaceFileList != nullptr && g_pWorkspaceFileList->FindCalibrationFileByPath(modelName) != nullptr;
  if (!hasCalibration && std::any_of(segments.begin() + 1, segments.end(), [](const auto& segment) {
        return segment != nullptr && !segment->isBuilt;
      })) {
    failures.AddString("\tError! The model " + modelName +
                           " has no calibration trial: its segments are built from the markers of a standing trial.",
                       LOG_ERROR);
  }
  // Markers the definitions name and the standing trial lacks are named.
  if (hasCalibration) {
    scratch.entries.clear();
    WarnOfMissingMarkers(*this, scratch);
    Copy(buildNotes, scratch);
    Copy(failures, scratch);
  }
  // What kept segments from being built (not the inverse-kinematics checks below) goes to the
  // caller's log as well, so that a run counts it; without such a failure the build's warnings
  // (no subject mass, markers the trial lacks) do.
  const CProcessingLog& toCaller =
      std::any_of(failures.entries.begin(), failures.entries.end(),
                  [](const CProcessingLogEntry& entry) { return entry.severity == LOG_ERROR; })
          ? failures
          : buildNotes;
  for (const CProcessingLogEntry& entry : toCaller.entries) log.AddEntry(entry.text, entry.severity);
  if (hasCalibration && (poseMethod == 1 || poseMethod == 2)) {
    if (!ValidateIKModel()) {
      // The build's report is shown even though the inverse-kinematics model cannot be used.
      failures.AddString("\tError! The inverse kinematics links of the model are not valid (a link names a missing "
                         "segment, a segment its own parent, or a cycle of parents).",
                         LOG_ERROR);
    } else if (poseMethod == 2) {
      FitCalibrationForInverseKinematics(true);
    } else if (fitCalibrationFile && !ikLinks.empty()) {
      FitCalibrationForInverseKinematics(false);
    }
  }
  ClearFlags();
  kw::models::AppendEntries(*modelLog, report);
  kw::models::AppendEntries(*modelLog, failures);
  IModelResultsWindow& results = kw::models::ModelResults();
  results.Clear();
  results.Append(report);
  results.Append(failures);
  // A segment that built with a warning (a value it does not use) is shown as a failure is.
  if (!failures.entries.empty() || kw::models::HasWarningsOrErrors(report)) results.Show();
}

int32_t LinkModel_Hybrid::FindJoints(CProcessingLog& log) {
  joints.clear();
  const bool logging = !log.IsOff();
  int32_t found = 0;
  const size_t n = segments.size();
  const JointCandidates candidates(*this);
  std::vector<size_t> near;
  for (size_t i = 1; i < n; ++i) {
    const CSegment_Base* distal = segments[i].get();
    if (!Usable(distal)) continue;
    std::string firstProximal;
    candidates.Near(*distal, near);
    for (size_t j : near) {
      const CSegment_Base* proximal = segments[j].get();
      if (j == i || !Usable(proximal)) continue;
      const float a = Distance(distal->proximalEndPosition, proximal->distalEndPosition);
      const float b = Distance(distal->proximalEndPosition, proximal->proximalEndPosition);
      const float limit = jointTolerance + 1.1f * std::max(distal->proximalRadius, proximal->distalRadius);
      if (!(b > a && a <= limit)) continue;
      LinkModelJoint joint{JointNameOf(distal->GetName()), proximal->GetName(), distal->GetName()};
      joints.push_back(joint);
      ++found;
      if (logging) {
        log.AddMessageName(23030, joint.name);
        log.AddMessageName(23031, joint.firstSegment);
        log.AddMessageName(23032, joint.secondSegment);
      }
      if (firstProximal.empty()) {
        firstProximal = proximal->GetName();
      } else {
        log.AddString(FormatStdString("\tWarning! Segment %s has more than one proximal joint (%s and %s): its loads "
                                      "are counted at each.",
                                      distal->GetName().c_str(), firstProximal.c_str(), proximal->GetName().c_str()),
                      LOG_WARNING);
      }
    }
  }
  CheckMissingJoints(log);
  return found;
}

int32_t LinkModel_Hybrid::CheckMissingJoints(CProcessingLog& log) {
  int32_t warnings = 0;
  std::unordered_set<std::string> joined;
  for (const LinkModelJoint& joint : joints) joined.insert(NameKey(joint.secondSegment));
  for (size_t i = 1; i < segments.size(); ++i) {
    const CSegment_Base* segment = segments[i].get();
    if (!Usable(segment) || !IsDistalCode(segment->GetName(), false)) continue;
    if (joined.count(NameKey(segment->GetName())) != 0 || !HasDefaultProximalSegment(*this, segment->GetName())) continue;
    if (!log.IsOff()) {
      log.AddMessage(24108);
      log.AddMessageName(23033, segment->GetName());
    }
    ++warnings;
  }
  return warnings;
}

void LinkModel_Hybrid::BuildKineticChains() {
  kineticChains.clear();
  // The first segment of each name, and per segment the joints that start at it, in joint order.
  std::unordered_map<std::string, int32_t> firstOfName;
  for (size_t i = 0; i < segments.size(); ++i)
    if (segments[i]) firstOfName.emplace(NameKey(segments[i]->GetName()), static_cast<int32_t>(i));
  const auto indexOf = [&firstOfName](const std::string& name) -> int32_t {
    const auto found = firstOfName.find(NameKey(name));
    return found != firstOfName.end() ? found->second : -1;
  };
  std::vector<std::vector<int32_t>> distalOf(segments.size());
  for (const LinkModelJoint& joint : joints) {
    const int32_t from = indexOf(joint.firstSegment);
    if (from >= 0) distalOf[static_cast<size_t>(from)].push_back(indexOf(joint.secondSegment));
  }
  // The segments reached from s, breadth first; a segment is marked with the s that reached it.
  std::vector<size_t> reachedFrom(segments.size(), segments.size());
  for (size_t s = 0; s < segments.size(); ++s) {
    std::vector<int32_t> chain{static_cast<int32_t>(s)};
    std::vector<int32_t> frontier{static_cast<int32_t>(s)};
    while (!frontier.empty()) {
      std::vector<int32_t> next;
      for (int32_t f : frontier) {
        for (int32_t t : distalOf[static_cast<size_t>(f)]) {
          if (t < 0 || t == static_cast<int32_t>(s)) continue;
          if (reachedFrom[static_cast<size_t>(t)] != s) {
            reachedFrom[static_cast<size_t>(t)] = s;
            next.push_back(t);
            chain.push_back(t);
          }
        }
      }
      frontier = std::move(next);
    }
    kineticChains.push_back(std::move(chain));
  }
}

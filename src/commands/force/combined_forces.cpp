/*
 * Adds the forces of several platforms frame by frame into one processed force with its own centre
 * of pressure and free moment, and separately raises a counter stored in C3D files. The combining
 * command first gathers each platform's three signals and tests that the plates face the same
 * axis, and only then touches the result rows. It writes the summed force first, because the
 * second pass reads that sum back when CombineFrame works out each frame's centre of pressure and
 * moment. The finished signals are then entered in the file's force assignments, and the file's
 * link model, when it has one, assigns forces from them. A file that fails a test is logged and
 * skipped while the loop goes on with the next.
 */
#include "commands/force/combined_forces.h"

#include <cmath>
#include <cstdlib>

#include "commands/force/force_command_support.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "numerics/geometry.h"
#include "workspace/workspace_model.h"

namespace kw::force {

namespace {

// The smallest normal force, as an absolute value, that CombineFrame accepts as a divisor;
// anything below it gives missing results instead of a huge centre of pressure.
constexpr float kTiny = 1e-7f;

void SetMissing(Vec3& v) { v = {kNoData, kNoData, kNoData}; }

Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

}  // namespace

// Folds the platforms in one at a time: F, P and T hold the force, centre of pressure and normal
// moment of those joined so far, and each step replaces them with the equivalent for one platform
// more. Both outputs are set on every path, either to values or to missing.
void CombineFrame(const std::vector<PlatformSample>& platforms, const Vec3& totalForce, int w,
                  const Vec3& planePoint, Vec3& cop, Vec3& freeMoment) {
  std::vector<const PlatformSample*> present;
  // Only the w-component of the COP decides presence, so a platform that is unloaded in this frame
  // drops out and the others are still combined.
  for (const PlatformSample& p : platforms)
    if (p.cop[static_cast<size_t>(w)] != kNoData) present.push_back(&p);
  const size_t W = static_cast<size_t>(w);
  if (present.empty() || std::fabs(totalForce[W]) < kTiny) {
    SetMissing(cop);
    SetMissing(freeMoment);
    return;
  }
  // A lone platform's values are copied as they are: the COP is not moved to the common plane, and
  // the free moment keeps all three components, where the combined one has only its w-component.
  if (present.size() == 1) {
    cop = present[0]->cop;
    freeMoment = present[0]->freeMoment;
    return;
  }
  // The two in-plane axes: w = 0 gives 1 and 2, w = 1 gives 0 and 2, w = 2 gives 0 and 1.
  const size_t a = w == 0 ? 1 : 0, b = w == 2 ? 1 : 2;
  Vec3 n{0.0f, 0.0f, 0.0f};
  n[W] = 1.0f;

  // The first platform seeds the running values, so the loop below starts at index 1.
  Vec3 F = present[0]->force;
  Vector3 P(present[0]->cop[0], present[0]->cop[1], present[0]->cop[2]);
  float T = present[0]->freeMoment[W];
  // The first COP moved along its force's line of action onto the common plane.
  Vector3 normal(n[0], n[1], n[2]);
  Vector3 direction(F[0], F[1], F[2]);
  NormalizeVector3(direction);
  Vector3 hit;
  const int intersection =
      IntersectLinePlaneSimple(P, normal, direction, Vector3(planePoint[0], planePoint[1], planePoint[2]), hit);
  if (intersection == 0) {  // a force parallel to the plane and off it: no point to start from
    SetMissing(cop);
    SetMissing(freeMoment);
    return;
  }
  // With any other non-zero result P stays at the first COP.
  if (intersection == 1) P = hit;

  for (size_t k = 1; k < present.size(); ++k) {
    const Vec3& fk = present[k]->force;
    // Measured from the running P, not from the origin, so the moments below are taken about the
    // COP found so far.
    const Vec3 r{present[k]->cop[0] - P.x, present[k]->cop[1] - P.y, present[k]->cop[2] - P.z};
    for (size_t c = 0; c < 3; ++c) F[c] += fk[c];
    // Tested at each step and not just for the total, because d divides by the running sum: normal
    // forces of 100, -100 and 50 add to 50, yet the second step has nothing to divide by and the
    // frame is missing.
    if (std::fabs(F[W]) < kTiny) {
      SetMissing(cop);
      SetMissing(freeMoment);
      return;
    }
    Vec3 d{0.0f, 0.0f, 0.0f};
    // The running COP never leaves the plane P started on, since d has no component along w.
    cop[W] = P[static_cast<int>(W)];
    for (size_t c : {a, b}) {
      // The r[W] term slides the new force along its own line of action to P's height, then the
      // shift is weighted by its share of the normal force. With w = 2, 300 at x = 0 joined by 100
      // at x = 0.4 and the same height gives d = 100 * 0.4 / 400 = 0.1, so the combined COP is at
      // x = 0.1.
      d[c] = (fk[W] * r[c] - fk[c] * r[W]) / F[W];
      cop[c] = P[static_cast<int>(c)] + d[c];
    }
    // Keeps the moment about the normal equal to that of the separate platforms: the new force's
    // moment about the old P is added, and the part the combined force already produces by acting
    // at the shifted COP is taken off. F must therefore already include the new force here.
    T = T + present[k]->freeMoment[W] + Cross(r, fk)[W] - Cross(d, F)[W];
    freeMoment = {0.0f, 0.0f, 0.0f};
    freeMoment[W] = T;
    P = Vector3(cop[0], cop[1], cop[2]);
    T = freeMoment[W];
  }
}

}  // namespace kw::force

namespace {

using kw::force::kNoData;
using kw::force::Vec3;

// The order fixes the index used throughout Execute: 0 is the force, 1 the centre of pressure and
// 2 the free moment, in the platform rows and the result rows alike.
const SignalType kTypes[3] = {SignalTypes::FORCE, SignalTypes::COFP, SignalTypes::FREEMOMENT};

// RESULT_NAME holds exactly one name and FORCE_PLATFORM_NAMES at least two; each failure logs its line.
bool CheckCombineParameters(const CCommandProperties& p, CProcessingLog& log, const char* command,
                            const char* suffix, bool trimmedPlatforms) {
  // The name and count tests both run before the result is returned, so one pass can log a fault
  // in each list.
  bool ok = true;
  std::vector<std::string> names;
  p.GetListValue("RESULT_NAME", names);
  if (names.empty()) {
    log.AddString(FormatStdString("\tError! You must specify a RESULT_NAME for %s%s!", command, suffix), LOG_ERROR);
    ok = false;
  } else if (names.size() >= 2) {
    log.AddString(FormatStdString("\tError! You must specify only one RESULT_NAME for %s%s!", command, suffix),
                  LOG_ERROR);
    ok = false;
  }
  std::vector<std::string> platforms;
  if (trimmedPlatforms)
    p.GetTrimmedListValue("FORCE_PLATFORM_NAMES", platforms);
  else
    p.GetListValue("FORCE_PLATFORM_NAMES", platforms);
  if (platforms.size() < 2) {
    log.AddString("\tError! At least two force platforms must be specified!", LOG_ERROR);
    ok = false;
  }
  // A platform named twice would be added to the combined force twice.
  for (size_t i = 0; i < platforms.size(); ++i)
    for (size_t j = 0; j < i; ++j) {
      // Compared without blanks or case, so "FP1" and " fp1" count as the same platform. The first
      // repeat ends the check.
      if (CompareNoCase(TrimmedBlanks(platforms[i]), TrimmedBlanks(platforms[j])) != 0) continue;
      log.AddString("\tError! FORCE_PLATFORM_NAMES holds \"" + p.GetValue("FORCE_PLATFORM_NAMES") + "\", which names " +
                        TrimmedBlanks(platforms[i]) + " twice; its force would be added twice.",
                    LOG_ERROR);
      return false;
    }
  return ok;
}

// The platform number of a name "FP<n>": the whole number after its first two characters.
int PlatformNumber(const std::string& name) { return kw::force::ForceObjectNumber(name); }

// Frames count from 1. A null row or a frame past the row's end reads as missing, so platforms
// with rows of different lengths can be walked with one frame counter.
Vec3 Sample(const CRow* row, int frame) {
  if (row == nullptr || frame > row->GetFrameCount()) return {kNoData, kNoData, kNoData};
  return {row->GetValue(frame, 0), row->GetValue(frame, 1), row->GetValue(frame, 2)};
}

// The PROCESSED result row of a type: refilled in place, or made like the last platform's row.
CRow* ResultRow(ZIdCapDataFile& file, const std::string& name, SignalType type, const CRow& model,
                const CProcessingStep& step) {
  CDataTable& table = *file.m_pDataTable;
  CRow* row = table.FindSignal(file.GetFileName(), name, type, true, "");
  if (row != nullptr) {
    // Old samples go first, so a result that was longer before leaves no stale frames behind the
    // new end. The history is cleared too, so that it describes only this run.
    row->samples.clear();
    row->history.clear();
  } else {
    auto fresh = std::make_unique<CRow>(file.GetFileName(), name, "", type, 1);
    fresh->componentsStored = model.componentsStored;
    fresh->componentsUsed = model.componentsUsed;
    fresh->rate = model.rate;
    fresh->pointRate = model.pointRate;
    // The row is handed over only once the table has accepted it; on refusal the unique_ptr still
    // owns it and frees it.
    if (!table.AddSignal(fresh.get())) return nullptr;
    row = fresh.release();
  }
  row->history.push_back(step);
  return row;
}

void SetSample(CRow* row, int frame, const Vec3& v) {
  for (int c = 0; c < 3; ++c) row->SetValue(frame, c, v[static_cast<size_t>(c)]);
}

}  // namespace

CCommandCombineForcePlatformSignals::CCommandCombineForcePlatformSignals() {
  SetNames({"Combine_Force_Platform_Signals"});
  Description =
      "Combine any number of ORIGINAL force platform signals into a single vector.  (Default name VFP will be "
      "animated)";
  // RESULT_NAMES is accepted as another name for the parameter, but CheckParameters still insists
  // on a single name in it.
  AddAliasedParameter({"RESULT_NAME", "RESULT_NAMES"}, "VFP", PARAM_TEXT, true);
  AddParameter("FORCE_PLATFORM_NAMES", PARAM_TEXT, "FP1+FP2", true);
  AddParameter("AUTO_ASSIGN_SEGMENTS", PARAM_SWITCH, "TRUE", true);
  IsHidden = true;
}

std::unique_ptr<CCommandBase> CCommandCombineForcePlatformSignals::CreateInstance() const {
  return std::make_unique<CCommandCombineForcePlatformSignals>();
}

bool CCommandCombineForcePlatformSignals::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return CheckCombineParameters(properties, log, "Combine_Force_Platform_Signals", " processing", false);
}

// Returns false only when the parameters are refused. Files that are not open, lack a platform or
// have plates facing different ways are logged and passed over, and the command still returns
// true.
bool CCommandCombineForcePlatformSignals::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  if (!ParametersAccepted(*this, log)) return false;
  const CProcessingStep step = kw::force::MakeProcessingStep(*this);
  std::vector<std::string> platformNames;
  GetListValue("FORCE_PLATFORM_NAMES", platformNames);
  const bool autoAssign = GetBoolValue("AUTO_ASSIGN_SEGMENTS");
  const std::string result = GetValue("RESULT_NAME");

  for (const std::string& name : kw::force::SelectedNames()) {
    ZIdCapDataFile* file = kw::force::FindOpenFile(name);
    if (file == nullptr || file->m_pDataTable == nullptr) {
      log.AddString("\tWarning! " + name + " is not an open motion file; it was skipped.", LOG_WARNING);
      continue;
    }
    log.AddMessageArg(24000, name);
    CDataTable& table = *file->m_pDataTable;

    // Every platform and its three signals first, so that a file that lacks one is left alone.
    std::vector<const CForceItem*> items;
    std::vector<std::array<const CRow*, 3>> rows;
    std::string missing;
    for (const std::string& platform : platformNames) {
      const int number = PlatformNumber(platform);
      // Platform numbers start at 1, and the range is tested before the lookup, so a name whose
      // number is 0 or above the file's count is reported as missing.
      const CForceItem* item = number >= 1 && number <= file->m_ForceItems.used ? file->m_ForceItems.GetPlatform(number)
                                                                                 : nullptr;
      std::array<const CRow*, 3> triple{};
      for (size_t t = 0; t < 3; ++t) triple[t] = table.FindSignal(file->GetFileName(), platform, kTypes[t], false, "");
      if (item == nullptr || triple[0] == nullptr || triple[1] == nullptr || triple[2] == nullptr) {
        missing = platform;
        break;
      }
      items.push_back(item);
      rows.push_back(triple);
    }
    if (!missing.empty()) {
      log.AddString(FormatStdString("\tWarning! Force platform (%s) specified could not be found", missing.c_str()),
                    LOG_WARNING);
      continue;
    }

    // All plates must share one normal axis, because CombineFrame works with a single w. One that
    // differs turns axis into -1, which the test below rejects together with any result under 1.
    int axis = items[0]->GetDominantNormalAxis();
    for (const CForceItem* item : items)
      if (item->GetDominantNormalAxis() != axis) axis = -1;
    if (axis < 1) {
      log.AddString("\tWarning File=\n! The Force platforms specified are not aligned. No Combined Force Created",
                    LOG_INFORMATION);
      continue;
    }
    // The axis is numbered 1 to 3 and the components 0 to 2, so axis 3 becomes w = 2.
    const int w = axis - 1;
    const size_t W = static_cast<size_t>(w);
    Vec3 planePoint{0.0f, 0.0f, 0.0f};
    planePoint[W] = items[0]->GetPlateCenter()[W];
    // The common plane lies at the smallest plate centre along the axis: centres at 0.0 and -0.02
    // put it at -0.02. The other two coordinates stay 0, as they do not affect a plane with this
    // normal.
    for (const CForceItem* item : items) planePoint[W] = std::min(planePoint[W], item->GetPlateCenter()[W]);

    const int frames = rows.front()[0]->GetFrameCount();
    if (frames < 1) {
      log.AddString("\tWarning! Not all signals found in the current file, result not generated!", LOG_WARNING);
      continue;
    }

    // Made only after every test has passed, so a skipped file keeps its earlier result untouched.
    std::array<CRow*, 3> out{};
    for (size_t t = 0; t < 3; ++t) out[t] = ResultRow(*file, result, kTypes[t], *rows.back()[t], step);
    if (out[0] == nullptr || out[1] == nullptr || out[2] == nullptr) {
      log.AddString("\tError! The result signals " + result + " could not be made.", LOG_ERROR);
      continue;
    }
    for (int f = 1; f <= frames; ++f) {
      // Missing components are left out of the sum, so (missing, 500) gives 500. When all are
      // missing the force is 0, and CombineFrame turns that frame's COP and moment into missing
      // values.
      Vec3 sum{0.0f, 0.0f, 0.0f};
      for (const auto& triple : rows) {
        const Vec3 v = Sample(triple[0], f);
        for (size_t c = 0; c < 3; ++c)
          if (v[c] != kNoData) sum[c] += v[c];
      }
      SetSample(out[0], f, sum);
    }
    const int copFrames = rows.back()[0]->GetFrameCount();
    // One buffer serves all frames; each of its entries is overwritten before CombineFrame reads
    // it.
    std::vector<kw::force::PlatformSample> samples(rows.size());
    for (int f = 1; f <= copFrames; ++f) {
      for (size_t k = 0; k < rows.size(); ++k)
        samples[k] = {Sample(rows[k][0], f), Sample(rows[k][1], f), Sample(rows[k][2], f)};
      Vec3 cop{}, moment{};
      kw::force::CombineFrame(samples, Sample(out[0], f), w, planePoint, cop, moment);
      SetSample(out[1], f, cop);
      SetSample(out[2], f, moment);
    }

    // The combined force as a custom force item of the file's assignments.
    CSegmentForceAssignment entry;
    entry.forceType = SignalTypes::FORCE;
    entry.forceName = result;
    entry.forceFolder = "Processed";
    entry.copType = SignalTypes::COFP;
    entry.copFolder = "Processed";
    entry.copName = result;
    entry.freeMomentType = SignalTypes::FREEMOMENT;
    entry.freeMomentName = result;
    entry.freeMomentFolder = "Processed";
    entry.autoFlag = autoAssign;
    // Marks the entry as a custom one; the search below accepts only entries with this flag, so a
    // later run finds it by this and its result name.
    entry.modifiedFlag = true;
    bool updated = false;
    // An entry left by an earlier run with the same result name is updated in place, so running
    // the command again does not list the force twice.
    for (CSegmentForceAssignment& a : file->m_SegmentForceAssignments) {
      if (!a.modifiedFlag || a.forceType != SignalTypes::FORCE || a.forceFolder != "Processed" || a.forceName != result)
        continue;
      a.forceName = entry.forceName;
      a.copType = entry.copType;
      a.copFolder = entry.copFolder;
      a.copName = entry.copName;
      a.freeMomentType = entry.freeMomentType;
      a.freeMomentName = entry.freeMomentName;
      a.freeMomentFolder = entry.freeMomentFolder;
      a.autoFlag = autoAssign;
      // With automatic assignment off, a segment kept from an earlier run is dropped; with it on,
      // the index is left for the model to deal with.
      if (!autoAssign) a.segmentIndex = -1;
      updated = true;
      break;
    }
    if (!updated) file->m_SegmentForceAssignments.push_back(entry);
    // Comes last, since the model needs both the new signals and the assignment entry in place.
    if (IWorkspaceLinkModel* model = kw::force::ModelOfFile(*file)) model->AssignForcesToFile(*file);
  }
  return true;
}

CCommandModifyCombinedForces::CCommandModifyCombinedForces() {
  SetNames({"Modify_Combined_Forces"});
  Description = "Modify the C3D parameters to create a Combined Force Signal.";
  AddAliasedParameter({"RESULT_NAME", "RESULT_NAMES"}, "CFP", PARAM_TEXT, true);
  AddParameter("FORCE_PLATFORM_NAMES", PARAM_TEXT, "FP1+FP2", true);
  AddParameter("AUTO_ASSIGN_SEGMENTS", PARAM_SWITCH, "TRUE", true);
  IsHidden = true;
}

std::unique_ptr<CCommandBase> CCommandModifyCombinedForces::CreateInstance() const {
  return std::make_unique<CCommandModifyCombinedForces>();
}

bool CCommandModifyCombinedForces::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return CheckCombineParameters(properties, log, "Modify_Combined_Forces", "", true);
}

bool CCommandModifyCombinedForces::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  if (!ParametersAccepted(*this, log)) return false;
  for (const std::string& name : kw::force::SelectedNames()) {
    ZIdCapDataFile* file = kw::force::FindOpenFile(name);
    if (file == nullptr) {
      log.AddString(FormatStdString("\tWarning! Could not locate file : %s", name.c_str()), LOG_INFORMATION);
      continue;
    }
    log.AddMessageArg(24000, name);
    auto* c3d = dynamic_cast<C3DFile*>(file);
    // An open file of another format has no such parameter and is passed over without a message.
    if (c3d == nullptr) continue;
    int current = 0;
    c3d->GetParameterInt("USED", "COMBINED_FORCES", current);
    // The stored 16-bit value is read as unsigned so that counts above 32767 go on rising: 40000
    // is held as -25536, reads as 40000 here, and 40001 is written back as -25535.
    const int count = static_cast<uint16_t>(current) + 1;
    // The parameter's own name comes first and its group second. The old one is removed before the
    // new one is written.
    c3d->DeleteParameter("USED", "COMBINED_FORCES");
    c3d->WriteIntScalar("USED", "COMBINED_FORCES", static_cast<int16_t>(count), "Combined Force's Used");
  }
  return true;
}

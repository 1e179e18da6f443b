/*
 * Supplies the maths and bookkeeping around muscles: default parameter sets, storage, statement
 * text, solver equations, a registry of kinds and path length. Definitions enter through
 * DefineMuscle, which checks the names, finds or makes the muscle in the model's list and sets its
 * path and members. The solver hooks take their constants not from the muscle but from one
 * process-wide block, which a caller fills, variant included, before integrating. Residual,
 * Jacobian and AddMatrixA describe the same equations under one sign convention, so a change to a
 * variant has to be carried through them together.
 */
#include "models/core/muscle.h"

#include <cmath>
#include <utility>
#include <vector>

#include "core/record_io.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "models/core/link_model_base.h"
#include "models/core/model_text_stream.h"
#include "models/core/record_refusal.h"

KW_IMPLEMENT_DYNCREATE(CMuscle, CObject)

namespace {

// The tags are written with the records and are also compared with the file's version on reading:
// a list whose tag is above that version is taken as not stored. Changing a value therefore
// changes which files are read.
constexpr int32_t kMuscleTag = 20010711;
constexpr int32_t kPathTag = 20020724;
constexpr int32_t kColourTag = 20030430;
constexpr int32_t kGroupTag = 20050118;
// Every stored name takes at least a record head and a length; every colour a whole record.
constexpr uint64_t kNameRecordBytes = 10;
constexpr uint64_t kIntRecordBytes = 10;

MuscleParameters TypeOneDefaults() {
  MuscleParameters p;
  p.tendonElasticity = {27.8, 0.0047, 0.964, 1.0};
  p.parallelElasticity = {23.0, 0.046, 1.17, 18.0, -0.01, 1.0, 1.0};
  p.thickFilamentCompression = {-0.02, -21.0, 0.7, 1.0};
  p.forceLength = {1.26, 2.3, 0.79, 1.0};
  p.forceVelocity = {-4.06, 5.88, 0.0, 0.18, -4.7, 8.41, -5.34, 1.0, 0.5, 1.0, 0.0};
  p.modelOption = 0;
  p.effectiveActivation = {0.56, 2.1, 5.0, 1.0, 1.0, 1.0, 1.0};
  p.sag = {1.0, 1.0, 0.0};
  p.activationDelay = {0.088, 1.0, 0.5};
  p.yield = {0.35, 0.1, 0.2, 10.0};
  p.riseAndFall = {0.0484, 0.032, 0.0664, 0.0356, 1.0, 1.0, 0.5};
  return p;
}

// Each element is a record of its own and no count is stored, so the array's size is part of the
// file layout: a longer array would shift the records after it.
template <size_t N>
void SerializeDoubles(RecordIo& io, int32_t version, std::array<double, N>& values) {
  for (double& value : values) {
    if (io.IsStoring()) {
      io.WriteDouble(kMuscleTag, value);
    } else {
      io.ReadDouble(version, kMuscleTag, value);
    }
  }
}

void SerializeName(RecordIo& io, int32_t version, int32_t tag, std::string& text) {
  if (io.IsStoring()) {
    io.WriteString(tag, text);
  } else {
    io.ReadString(version, tag, text);
  }
}

void SerializeInt(RecordIo& io, int32_t version, int32_t tag, int32_t& value) {
  if (io.IsStoring()) {
    io.WriteInt(tag, value);
  } else {
    io.ReadInt(version, tag, value);
  }
}

void SerializeFlag(RecordIo& io, int32_t version, int32_t tag, bool& value) {
  if (io.IsStoring()) {
    io.WriteBool(tag, value);
  } else {
    io.ReadBool(version, tag, value);
  }
}

// A list of names: its count, then the names; the count is bounded by the bytes left.
bool SerializeNames(RecordIo& io, int32_t version, int32_t tag, std::vector<std::string>& names, bool append) {
  if (io.IsStoring()) {
    io.WriteInt(tag, static_cast<int32_t>(names.size()));
    for (const std::string& n : names) io.WriteString(tag, n);
    return true;
  }
  int32_t count = 0;
  // An older file has no such list; that counts as success, and the names already held stay.
  if (version < tag) return true;
  if (!io.ReadBoundedCount(version, tag, kNameRecordBytes, count)) return false;
  // Replacing sizes the list first and fills the slots, so a read that fails midway through five
  // names still leaves five entries, the unreached ones empty. Appending grows the list name by
  // name behind what is there.
  if (!append) names.assign(static_cast<size_t>(count), std::string());
  for (int32_t i = 0; i < count && !io.Failed(); ++i) {
    std::string text;
    io.ReadString(version, tag, text);
    if (append) {
      names.push_back(std::move(text));
    } else {
      names[static_cast<size_t>(i)] = std::move(text);
    }
  }
  return !io.Failed();
}

// A double overflows just above exp(709). The cap sits where the curve already is, as exp(700) is
// about 1.01e304, so there is no visible jump.
double Exp(double x) { return x > 700.0 ? 1e304 : std::exp(x); }
// ln(exp(x) + 1) with the overflow guard on the whole sum.
double SoftPlus(double x) { return std::log(x > 700.0 ? 1e304 : std::exp(x) + 1.0); }

// A smooth ramp: near zero well below LrT, cT * kT * ln 2 at LrT, and close to the line cT * (x -
// LrT) far above it. The guard also keeps kT = 0 out of the division. Once SoftPlus reaches its
// cap of about 700, the force stops growing.
double TendonForce(const MuscleDynamicsBlock& b, double x) {
  if (b.cT <= 0.0 || b.kT <= 0.0) return 0.0;
  return b.cT * b.kT * SoftPlus((x - b.LrT) / b.kT);
}

// The same ramp over length / Lmax plus a viscous term. With c1 or k1 not positive the whole
// result is zero, the eta term included.
double ParallelForce(const MuscleDynamicsBlock& b, double length, double velocity) {
  if (b.c1 <= 0.0 || b.k1 <= 0.0) return 0.0;
  return b.c1 * b.k1 * SoftPlus((length / b.Lmax - b.Lr1) / b.k1) + b.eta * velocity;
}

// Takes the length in units of the optimum: at 1 the inner term vanishes and the result is its
// peak, 1. The absolute value is needed because pow gives NaN for a negative base with a
// fractional rho.
double ForceLength(const MuscleDynamicsBlock& b, double length) {
  return Exp(-std::pow(std::fabs((std::pow(length, b.beta) - 1.0) / b.omega), b.rho));
}

// Negative velocity is shortening, positive is lengthening. Both branches give 1 at velocity 0
// (Vmax / Vmax and bv / bv), so the force does not jump where they meet. The first falls to zero
// at velocity = Vmax, which is reached only when Vmax is negative.
double ForceVelocity(const MuscleDynamicsBlock& b, double length, double velocity) {
  if (velocity <= 0.0) return (b.Vmax - velocity) / (b.Vmax + velocity * (b.cv0 + b.cv1 * length));
  return (b.bv - velocity * (b.av0 + b.av1 * length + b.av2 * length * length)) / (velocity + b.bv);
}

// The time constant of variant 3.
double TwoStateTime(const MuscleDynamicsBlock& b, const double* y) {
  // Rising while y[1] has not passed y[0], falling otherwise. With X = 1, u = 0.5, Tf1 = 0.0484
  // and Tf2 = 0.032 the rising time is 0.0484 + 0.016 = 0.0644. The falling branch divides by X,
  // so X must not be zero there.
  return y[1] <= y[0] ? b.Tf1 * b.X * b.X + b.Tf2 * b.u : (b.Tf3 + b.Tf4 * b.Af) / b.X;
}

}  // namespace

// Type 2 starts from the type 1 set and replaces what differs. Tendon and parallel elasticity, the
// model option and the activation delay stay shared, so editing them in TypeOneDefaults changes
// both types.
MuscleParameters MuscleParameters::ForType(int32_t type) {
  if (type != 1 && type != 2) return {};
  MuscleParameters p = TypeOneDefaults();
  if (type == 2) {
    p.thickFilamentCompression = {-0.02, -18.7, 0.79, 1.0};
    p.forceLength = {0.81, 1.55, 2.12, 1.0};
    p.forceVelocity = {-14.0, -5.7, 9.18, 1.05, -1.53, 0.0, 0.0, 1.0, 0.5, 1.0, 0.0};
    p.effectiveActivation = {0.56, 2.1, 3.31, 1.0, 1.0, 1.0, 1.0};
    p.sag = {1.76, 0.96, 0.043};
    p.yield = {1.0, 1.0, 1.0, 10.0};
    p.riseAndFall = {0.0121, 0.008, 0.0166, 0.0089, 1.0, 1.0, 0.5};
  }
  return p;
}

// Muscles share this block, and Residual also writes to it, so integrations with different
// constants must run one after another.
MuscleDynamicsBlock& MuscleDynamics() {
  static MuscleDynamicsBlock block;
  return block;
}

CMuscle::CMuscle(const std::string& muscleName, int32_t type)
    : name(muscleName), muscleType(type), parameters(MuscleParameters::ForType(type)) {}

// As the parameters stay behind, copying a type 2 muscle onto a type 1 muscle gives muscleType 2
// with the type 1 values still in place.
void CMuscle::Assign(const CMuscle& source) {
  path = source.path;
  colourTable = source.colourTable;
  colourMapped = source.colourMapped;
  mapSignalName = source.mapSignalName;
  mapSignalType = source.mapSignalType;
  mapProcessed = source.mapProcessed;
  mapComponent = source.mapComponent;
  mapSignalFolder = source.mapSignalFolder;
  name = source.name;
  muscleType = source.muscleType;
  isGroup = source.isGroup;
  groupMembers = source.groupMembers;
}

std::unique_ptr<CMuscle> CMuscle::Create(const std::string& muscleName, int32_t type, LinkModelBase* /*model*/) const {
  return std::make_unique<CMuscle>(muscleName, type);
}

// Storing and loading run through the same sequence of calls, so the order of the lines is the
// file layout. A new field needs its own version condition, or older files would be read out of
// step.
void CMuscle::SerializeRecords(RecordIo& io) {
  if (!io.SerializeVersion(*this)) return;
  const int32_t v = m_FileVersion;
  if (!io.IsStoring()) {
    isGroup = false;
    muscleType = 0;
    name.clear();
  }
  SerializeName(io, v, kMuscleTag, name);
  SerializeInt(io, v, kMuscleTag, muscleType);
  SerializeFlag(io, v, kGroupTag, isGroup);
  if (!SerializeNames(io, v, kGroupTag, groupMembers, true)) return;
  SerializeDoubles(io, v, parameters.tendonElasticity);
  SerializeDoubles(io, v, parameters.parallelElasticity);
  SerializeDoubles(io, v, parameters.thickFilamentCompression);
  SerializeDoubles(io, v, parameters.forceLength);
  SerializeDoubles(io, v, parameters.forceVelocity);
  SerializeInt(io, v, kMuscleTag, parameters.modelOption);
  SerializeDoubles(io, v, parameters.effectiveActivation);
  SerializeDoubles(io, v, parameters.sag);
  SerializeDoubles(io, v, parameters.activationDelay);
  SerializeDoubles(io, v, parameters.yield);
  SerializeDoubles(io, v, parameters.riseAndFall);
  if (!SerializeNames(io, v, kPathTag, path, false)) return;
  SerializeFlag(io, v, kColourTag, colourMapped);
  // Without a colour map nothing further is stored, so the flag has to be handled before this
  // test. Loading such a muscle leaves its colour table and signal fields as they were.
  if (!colourMapped || io.Failed()) return;
  if (io.IsStoring()) {
    io.WriteInt(kColourTag, static_cast<int32_t>(colourTable.size()));
    for (uint32_t colour : colourTable) io.WriteInt(kColourTag, static_cast<int32_t>(colour));
  } else if (v >= kColourTag) {
    int32_t count = 0;
    // The count is checked before the table is sized, so a damaged count cannot ask for a huge
    // allocation.
    if (!io.ReadBoundedCount(v, kColourTag, kIntRecordBytes, count)) return;
    colourTable.assign(static_cast<size_t>(count), 0u);
    for (int32_t i = 0; i < count && !io.Failed(); ++i) {
      int32_t colour = 0;
      io.ReadInt(v, kColourTag, colour);
      // The casts in both directions keep the 32 bits: a colour of 0x80000000 or above is stored
      // as a negative integer and comes back unchanged.
      colourTable[static_cast<size_t>(i)] = static_cast<uint32_t>(colour);
    }
  }
  SerializeName(io, v, kColourTag, mapSignalName);
  SerializeInt(io, v, kColourTag, mapProcessed);
  SerializeName(io, v, kColourTag, mapSignalFolder);
  SerializeInt(io, v, kColourTag, mapSignalType);
  SerializeInt(io, v, kColourTag, mapComponent);
}

// For the path A, B, C, D this gives /ori_lan=A, /TETHER_LAN=B+C and /INS_LAN=D. Two points leave
// the tether item present but empty; a single point is written as origin only.
std::string CMuscle::MuscleText() const {
  const auto joined = [](auto first, auto last) {
    std::string text;
    for (auto it = first; it != last; ++it) text += (it != first ? "+" : "") + *it;
    return text;
  };
  std::string text = "Muscle_KSX\n/mus_name=" + name + "\n";
  if (!path.empty()) text += "/ori_lan=" + path.front() + "\n";
  text += "/TETHER_LAN=";
  if (path.size() >= 3) text += joined(path.begin() + 1, path.end() - 1);
  text += "\n";
  if (path.size() > 1) text += "/INS_LAN=" + path.back() + "\n";
  if (!groupMembers.empty()) text += "/MUSCLES_IN_GROUP=" + joined(groupMembers.begin(), groupMembers.end()) + "\n";
  return text;
}

bool CMuscle::WriteMuscleText(ModelTextStream& stream) const {
  // The names are checked one by one because the finished text cannot show the difference: a "/"
  // or "+" inside a name would look like a new item or a further list entry.
  bool usable = kw::models::IsMuscleItemName(name);
  for (const std::string& point : path) usable = usable && kw::models::IsMuscleItemName(point);
  for (const std::string& member : groupMembers) usable = usable && kw::models::IsMuscleItemName(member);
  const std::string text = MuscleText();
  if (!usable || static_cast<int32_t>(text.size()) >= ModelTextStream::kStatementLimit) return false;
  return stream.WriteCommandText(text);
}

// Each r is the right-hand side of an equation minus the derivative s the solver proposes, so it
// is zero when s satisfies the equation. Time is not used: inputs that vary have to reach the
// equations through the block.
int CMuscle::Residual(int* /*neq*/, double* /*t*/, double* y, double* s, double* r, int* /*ires*/) {
  MuscleDynamicsBlock& b = MuscleDynamics();
  switch (b.variant) {
    case 0:
      r[0] = (b.u0 - y[0]) / b.tau0 - s[0];
      break;
    case 1: {
      const double d = b.X - y[0];
      r[0] = d * d * d / ((1.0 - b.a) * b.k) - s[0];
      break;
    }
    // The level y[0] settles at is 1 when q is 0 and approaches 1 - c2 as |q| grows, whichever
    // sign q has.
    case 2: {
      const double e = Exp(-std::fabs(b.q) / b.tau2);
      r[0] = (1.0 - (1.0 - e) * b.c2 - y[0]) / b.tau1 - s[0];
      break;
    }
    // Two stages in a chain: y[0] follows u and y[1] follows y[0], both with the same time
    // constant.
    case 3: {
      const double time = TwoStateTime(b, y);
      r[0] = (b.u - y[0]) / time - s[0];
      r[1] = (y[0] - y[1]) / time - s[1];
      break;
    }
    case 4: {
      // Derived anew on each call, so a caller sets Lmax alone. Lengths and velocities are divided
      // by it for the force curves, which puts the optimum at half of Lmax; ParallelForce gets the
      // raw length and divides by Lmax itself.
      b.halfLmax = 0.5 * b.Lmax;
      const double length = y[0], velocity = y[1];
      r[0] = velocity - s[0];
      r[1] = TendonForce(b, b.X - length) -
             b.Fscale * b.a * ForceLength(b, length / b.halfLmax) *
                 ForceVelocity(b, length / b.halfLmax, velocity / b.halfLmax) -
             ParallelForce(b, length, velocity) - s[1];
      break;
    }
    default:
      break;
  }
  return 0;
}

// Derivatives of r with respect to y, with s held fixed. In variant 1, for a = 0, k = 1 and d =
// 0.5, r[0] is 0.125 - s[0] and its derivative is -0.75.
int CMuscle::Jacobian(int* /*neq*/, double* /*t*/, double* y, double* /*s*/, int* /*ml*/, int* /*mu*/, double* p,
                      int* nrowp) {
  const MuscleDynamicsBlock& b = MuscleDynamics();
  const int n = *nrowp;
  switch (b.variant) {
    case 0:
      p[0] = -1.0 / b.tau0;
      break;
    case 1: {
      const double d = b.X - y[0];
      p[0] = -3.0 * d * d / ((1.0 - b.a) * b.k);
      break;
    }
    case 2:
      p[0] = -1.0 / b.tau1;
      break;
    case 3: {
      // Column-major: dr1/dy0 is element 1, dr1/dy1 element n + 1.
      const double time = TwoStateTime(b, y);
      // The time constant depends on y only through the choice of branch, so it is treated as
      // constant here. Element n, dr0/dy1, is zero and is not written.
      p[0] = -1.0 / time;
      p[1] = 1.0 / time;
      p[n + 1] = -1.0 / time;
      break;
    }
    default:
      break;
  }
  return 0;
}

// The matrix multiplying s is the identity. It is added to what p already holds, since assigning
// would wipe out the solver's terms; with two rows the second diagonal element is p[3]. The
// one-equation variants must not touch it.
int CMuscle::AddMatrixA(int* /*neq*/, double* /*t*/, double* /*y*/, int* /*ml*/, int* /*mu*/, double* p,
                        int* nrowp) {
  const int variant = MuscleDynamics().variant;
  if (variant >= 0 && variant <= 2) {
    p[0] += 1.0;
  } else if (variant == 3 || variant == 4) {
    p[0] += 1.0;
    p[*nrowp + 1] += 1.0;
  }
  return 0;
}

ColourMappingRecord CMuscle::ColourMapping() const {
  ColourMappingRecord r;
  r.mappingOn = colourMapped;
  r.colours = colourTable;
  r.signalName = mapSignalName;
  r.signalType = mapSignalType;
  // The record holds a yes or no, so a stored 2 comes back from SetColourMapping as 1.
  r.processed = mapProcessed != 0;
  r.folder = mapSignalFolder;
  r.component = mapComponent;
  return r;
}

void CMuscle::SetColourMapping(const ColourMappingRecord& r) {
  colourMapped = r.mappingOn;
  colourTable = r.colours;
  mapSignalName = r.signalName;
  mapSignalType = r.signalType;
  mapProcessed = r.processed ? 1 : 0;
  mapSignalFolder = r.folder;
  mapComponent = r.component;
}

namespace kw::models {

bool IsMuscleItemName(const std::string& name) {
  // The explicit length of 8 brings the final NUL into the set; without it the string would end
  // before it. An empty name passes, which lets DefineMuscle keep empty path ends.
  return name.find_first_of(std::string(";!/+\"\n\r\0", 8)) == std::string::npos;
}

namespace {
// Built on first use, so a kind may be registered during static initialisation of another source
// file.
std::vector<std::pair<std::string, MuscleKindCreator>>& MuscleKinds() {
  static std::vector<std::pair<std::string, MuscleKindCreator>> kinds;
  return kinds;
}
}  // namespace

void RegisterMuscleKind(const std::string& kind, MuscleKindCreator create) {
  auto& kinds = MuscleKinds();
  // Removing the old entry first keeps one creator per kind: the latest registration wins.
  std::erase_if(kinds, [&kind](const auto& entry) { return entry.first == kind; });
  if (create != nullptr) kinds.emplace_back(kind, create);
}

std::unique_ptr<CMuscle> CreateMuscleOfKind(const std::string& kind) {
  for (const auto& [name, create] : MuscleKinds()) {
    if (name == kind) return create();
  }
  // This fallback has type 0 and zero parameters, unlike the type 1 muscle DefineMuscle makes by
  // default.
  return std::make_unique<CMuscle>();
}

CMuscle* DefineMuscle(LinkModelBase& model, const std::string& muscleName, const std::string& origin,
                      const std::vector<std::string>& tethers, const std::string& insertion,
                      const std::vector<std::string>& groupMembers, CProcessingLog& log,
                      const std::function<std::unique_ptr<CMuscle>(const std::string&)>& create) {
  // The names are checked together before the model is touched, so a refusal here leaves it as it
  // was.
  std::vector<std::string> names = {muscleName, origin, insertion};
  names.insert(names.end(), tethers.begin(), tethers.end());
  names.insert(names.end(), groupMembers.begin(), groupMembers.end());
  for (const std::string& n : names) {
    if (IsMuscleItemName(n)) continue;
    log.AddString("\tError! The muscle item \"" + n +
                      "\" holds a character that muscle statements cannot hold (\";\", \"!\", \"/\", \"+\", a "
                      "double quote or a line end).",
                  LOG_ERROR);
    return nullptr;
  }
  if (TrimmedBlanks(muscleName).empty()) {
    log.AddString("\tError! A muscle needs a name.", LOG_ERROR);
    return nullptr;
  }
  CMuscle* muscle = model.FindMuscle(muscleName);
  bool created = false;
  if (muscle == nullptr) {
    std::unique_ptr<CMuscle> made = create ? create(muscleName) : std::make_unique<CMuscle>(muscleName, 1);
    if (made == nullptr) return nullptr;
    model.muscles.push_back(std::move(made));
    // The model owns the muscle and the caller gets a plain pointer, which survives growth of the
    // list because the list holds pointers, but not removal of the muscle.
    muscle = model.muscles.back().get();
    created = true;
  }
  // A muscle its database has just built keeps the path and members it brought, unless the
  // statement names others.
  const bool givesPath = !origin.empty() || !insertion.empty() || !tethers.empty();
  // An existing muscle is rewritten even when no names are given. A new one without a path then
  // gets two empty names, origin and insertion.
  if (!created || givesPath || muscle->path.empty()) {
    muscle->path.clear();
    muscle->AddPathLandmark(origin);
    for (const std::string& tether : tethers) muscle->AddPathLandmark(tether);
    muscle->AddPathLandmark(insertion);
  }
  if (!created || !groupMembers.empty() || muscle->groupMembers.empty()) muscle->groupMembers = groupMembers;
  return muscle;
}

// For points (0,0,0), (3,4,0) and (3,4,12) the result is 5 + 12 = 17. One missing point makes the
// whole length missing rather than shortening the path.
float MusclePathLength(const CMuscle& muscle, ZIdCapDataFile& file, int32_t frame) {
  constexpr float kLengthMissing = -999999.0f;
  if (muscle.path.size() < 2 || file.m_pDataTable == nullptr) return kLengthMissing;
  double length = 0.0;
  float previous[3] = {0, 0, 0};
  for (size_t k = 0; k < muscle.path.size(); ++k) {
    const CRow* row = file.m_pDataTable->FindSignal(file.GetFileName(), muscle.path[k], SignalTypes::LANDMARK, false, "");
    // Frames count from 1, and the range is tested for each point's own row before its samples are
    // read.
    if (row == nullptr || frame < 1 || frame > row->GetFrameCount()) return kLengthMissing;
    float p[3];
    for (int c = 0; c < 3; ++c) p[c] = row->GetValue(frame, c);
    if (p[0] == kLengthMissing) return kLengthMissing;
    if (k > 0) {
      const double dx = p[0] - previous[0], dy = p[1] - previous[1], dz = p[2] - previous[2];
      length += std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    std::copy(p, p + 3, previous);
  }
  return static_cast<float>(length);
}

}  // namespace kw::models
